/*
 * Backs boss 7's owner helpers with the boss's work: removal counts as requested once the work is
 * gone, and sounds play only through it.
 */
#include "game/boss/boss07/iBs07Owner.h"

bool iBs07Owner::isRemoveRequested()
{
    const cWork* work = getOwnerWork();
    return work == nullptr || work->isEndRequested();
}

void iBs07Owner::play(std::span<const cSound> sounds)
{
    cWork* work = getOwnerWork();
    if (work == nullptr)
    {
        return;
    }
    for (const cSound& s : sounds)
    {
        IceSSoundEng::IcePlayer::SPtr dropped;
        work->playSound(dropped, s.hash, s.voice, 0.0f, static_cast<int32_t>(cWork::kGroupAction));
    }
}

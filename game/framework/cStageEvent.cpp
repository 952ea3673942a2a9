/*
 * Starts a sound cue from a packed flag word: the low byte picks the channel and the high byte the
 * priority, and a missing sound engine or an out-of-range channel returns an empty player.
 */
#include "game/framework/cStageEvent.h"

IceSSoundEng::IcePlayer::SPtr cStageEvent::playSe(uint32_t soundId, uint16_t flags)
{
    IceSSoundEng::IcePlayer::SPtr player;
    const uint32_t channel = flags & kChannelMask;
    IceSSoundEng* sound = IceSSoundEng::instance();
    if (sound == nullptr || channel >= IceSSoundEng::kChannelCount)
    {
        return player;
    }
    const auto priority = static_cast<uint8_t>(flags >> kPriorityShift);
    sound->play(player, channel, priority, soundId, 1.0f, 1.0f, 0);
    return player;
}

/*
 * Torhaven's charge aura, full-charge flash and dash after-images, with the kind fixed at
 * construction. The kind decides what the constructor plays and when move ends the effect. main
 * clears the action task groups, launches move in kGroupAction and then idles. Once a frame move
 * follows the player for the aura, plays its hum and spawns the flash once. The aura ends when the
 * charge time drops to zero, the flash when its motion ends, and an after-image after
 * kAfterImageTime frames or when the player is inactive. move then hands over to disappear, which
 * requests the end.
 */
#include "game/actor/cEffPlTor.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceObjMotion.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"
#include "game/player/cPlBase.h"

#include <cmath>

// The order here must match kMotionCharge…kMotionFlash2, since playMotion indexes this array with
// them.
const std::array<uint32_t, 4> cEffPlTor::kMotions = {
    IceNameHash("charge_eff0"),
    IceNameHash("charge_eff1"),
    IceNameHash("chargefin_eff0"),
    IceNameHash("chargefin_eff1"),
};

namespace
{
constexpr int32_t kSoundGroup = static_cast<int32_t>(cWork::kGroupAction);
} // namespace

cEffPlTor* cEffPlTor::create(const cCreate& record)
{
    if (IceWorkBase::getLayerHost() == nullptr)
    {
        // Unattached, nothing would ever run or free the effect.
        return nullptr;
    }
    auto* effect = new cEffPlTor(record);
    (void)effect->attachToEffectLayer();
    return effect;
}

cEffPlTor::cEffPlTor(const cCreate& record) : cEffWork(record.owner), mLabel("main"), mKind(record.kind)
{
    cWork::setTypeIndex(kTypeIndex);
    setPos(record.position);
    mSeq = createObjSeq(kSpriteSet);
    mSeq->setLayer(kDrawLayer);
    bindObjSeqHits(*mSeq);
    // Every kind starts with the charge motion on the "main" label; the branches below add to it
    // by kind.
    playMotion(kMotionCharge);
    if (mKind == kKindFullCharge)
    {
        playMotion(kMotionFlash);
        // `released` is a local handle that goes out of scope at once, so this code keeps no hold
        // on the flash sound.
        IceSSoundEng::IcePlayer::SPtr released;
        playSound(released, kFlashSound, kFlashSoundFlags, 0.0f, kSoundGroup);
    }
    else if (mKind == kKindAfterImage || mKind == kKindAfterImage2)
    {
        const cPlWork::Link player = cPlWork::getPlayerLink();
        IceObjMotion& motion = getMotion();
        // The after-image copies the player's horizontal scale and current motion, so it matches
        // the pose it was left in, mirrored the same way.
        motion.setValue(IceObjMotion::kScaleX, cPlWork::getScaleX(player));
        motion.apply();
        (void)mSeq->play(cPlWork::getCurrentMotion(player), mLabel, 0.0f);
        mSeq->setLayer(kAfterImageDrawLayer);
        // The picture stands still; the effect's own time runs on, so its 6 frames pass.
        mSeq->setTimeScale(0.0f);
        mSeq->setModColor(kAfterImageColor);
    }
}

cEffPlTor::~cEffPlTor() = default;

void cEffPlTor::playMotion(uint8_t index)
{
    mMotionIndex = index;
    (void)mSeq->play(kMotions[index], mLabel, 0.0f);
}

bool cEffPlTor::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Both groups are cleared before move is launched, so no earlier action task of this work runs
    // beside it.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cEffPlTor::move, new IceCoArgs, kGroupAction);
    // main never finishes on its own; the work ends only through disappear's requestEnd.
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEffPlTor::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        // Only the after-image kinds count this timer down.
        float timer = kAfterImageTime;
        uint8_t flashSpawned = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            const cPlWork::Link player = cPlWork::getPlayerLink();
            const IceObjSeq::IcePlayer* seqPlayer = mSeq->getPlayer();
            bool over = false;
            if (mKind == kKindCharge)
            {
                setPos(cPlWork::getPositionAt(player, -1.0f));
                if (mMotionIndex == kMotionFlash || mMotionIndex == kMotionFlash2)
                {
                    over = seqPlayer == nullptr || seqPlayer->isEnded();
                }
                else
                {
                    const float time = seqPlayer != nullptr ? seqPlayer->getPlayTime() : -1.0f;
                    // Example: play time 34.5 gives fmod 0.5, truncated to 0, so the hum plays;
                    // 35.2 gives 1.2, truncated to 1, so it stays silent.
                    if (time >= 0.0f && std::trunc(std::fmod(time, kHumPeriod)) == 0.0f)
                    {
                        IceSSoundEng::IcePlayer::SPtr released;
                        playSound(released, kHumSound, kHumSoundFlags, 0.0f, kSoundGroup);
                    }
                    // A charge time of zero ends the aura before any flash check in the same
                    // frame.
                    if (cPlWork::getChargeTime(player) == 0.0f)
                    {
                        over = true;
                    }
                    else if (cPlWork::isFullyCharged(player) && lo->flashSpawned == 0)
                    {
                        cCreate flash;
                        flash.position = getPos();
                        flash.kind = kKindFullCharge;
                        (void)create(flash);
                        lo->flashSpawned = 1;
                    }
                }
            }
            else if (mKind == kKindFullCharge)
            {
                over = seqPlayer == nullptr || seqPlayer->isEnded();
            }
            else if (mKind == kKindAfterImage || mKind == kKindAfterImage2)
            {
                // At a time step of 1 the timer reads 5, 4, … 0, and the after-image ends in its
                // sixth update.
                lo->timer -= getTimeStep();
                over = lo->timer <= 0.0f || cPlWork::isInactive(player);
            }
            if (over)
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    // move itself runs in kGroupAction. After clearing the groups it launches disappear in that
    // group and ends.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cEffPlTor::disappear, new IceCoArgs, kGroupAction);
    ICE_CO_END();
    ICE_CO_FINISH();
}

bool cEffPlTor::disappear(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    requestEnd();
    ICE_CO_FINISH();
}

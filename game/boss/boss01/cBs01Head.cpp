/*
 * Implements the boss's head as a part that follows the linked boss body. Its position, center and
 * ice-break rectangle come from the body, mirrored by the body's X scale. Kill hits are passed on
 * to the boss. Freezing switches the head's motion to its frozen variant while keeping the play
 * time. Thawing starts a coroutine that alternates the two variants until endFreeze stops the
 * blinking and restores the normal motion.
 */
#include "game/boss/boss01/cBs01.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IcePlayer.h"

cBs01::cHeadWork::cHeadWork(cBs01* owner, uint32_t spawnParam)
    : cBs01PartBase(IceVector3(), 0, 0, 0, 0, spawnParam, cBs01Names::kHeadMotions.data(),
                    static_cast<int>(cBs01Names::kHeadMotions.size()), kParams),
      mBossLink(owner)
{
    setHitEffectKind(kEffectSpark);
}

IceVector3 cBs01::cHeadWork::getPos()
{
    cBs01* boss = mBossLink.get();
    // Without a boss, the head falls back to its own stored position.
    return boss != nullptr ? boss->getPos() : cBsCommonBaseWork::getPos();
}

IceVector3 cBs01::cHeadWork::getCenter()
{
    cBs01* boss = mBossLink.get();
    if (boss == nullptr)
    {
        // With the boss gone, the center is the zero vector, not the head's own position.
        return IceVector3();
    }
    const float scaleX = boss->getMotion().getValue(IceObjMotion::kScaleX);
    // The X offset follows the boss's facing: a scale of -1 puts the center at -kCenterX.
    return boss->getPos() + IceVector3(kCenterX * scaleX, kCenterY, 0.0f);
}

IceVector3 cBs01::cHeadWork::getIceBreakPos()
{
    return getPos();
}

IceObjAdjust::Shape cBs01::cHeadWork::getIceBreakRect()
{
    // A body facing left turns the head's ice to its front.
    IceObjAdjust::Shape rect = kIceBreakRect;
    cBs01* boss = mBossLink.get();
    if (boss != nullptr)
    {
        // Only the X offset is mirrored. The rest of kIceBreakRect is used as stored.
        rect.offsetX = kCenterX * boss->getMotion().getValue(IceObjMotion::kScaleX);
    }
    return rect;
}

void cBs01::cHeadWork::onKilled(const LastHit& lastHit)
{
    if (cBs01* boss = mBossLink.get())
    {
        // The boss handles the kill itself. The head then only records its vital loss and stops
        // taking active hits.
        boss->onKilled(lastHit);
    }
    cActWork::onVitalDecreased();
    clearHitFlags(kHitActive);
}

void cBs01::cHeadWork::playMotion(int32_t index, bool frozenAllowed, bool keepTime)
{
    // The unfrozen index is stored so that freeze, thaw and the blink can replay the same motion.
    mHeadMotionIndex = index;
    const IceObjSeq::IcePlayer* before = getSeq().getPlayer();
    // The play time is read before the switch so the new entry can resume at the same point.
    const float time = keepTime && before != nullptr ? before->getPlayTime() : 0.0f;
    // Frozen variants sit kHeadNormalCount entries after the normal ones. For example, index 2
    // while frozen plays 2 + kHeadNormalCount. Indices at or past that count are played as given.
    const int32_t entry =
        frozenAllowed && isFrozen() && index < cBs01Names::kHeadNormalCount ? index + cBs01Names::kHeadNormalCount
                                                                            : index;
    IceObjSeq::IcePlayer* player = playMotionIndex(entry, true);
    if (player != nullptr && keepTime)
    {
        player->setTime(time);
    }
}

void cBs01::cHeadWork::beginFreeze(FreezeParams& /*record*/)
{
    // No ice block and no pause: the frozen variant plays on from where the motion was.
    getHitParams().attackActive = 0;
    playMotion(mHeadMotionIndex, true, true);
    mThawBlink = 0;
    setFrozenVulnerable(true);
}

void cBs01::cHeadWork::beginThaw(FreezeParams& /*record*/)
{
    mThawBlink = 1;
    launchCoroutine(&cHeadWork::frozenBlinkProc, new IceCoArgs, kGroupThawBlink);
}

void cBs01::cHeadWork::endFreeze(FreezeParams& /*record*/)
{
    setFrozen(false);
    // Attacks come back on only once the freeze has fully ended, matching the switch-off in
    // beginFreeze.
    getHitParams().attackActive = 1;
    playMotion(mHeadMotionIndex, false, true);
    // Zeroing the blink flag ends frozenBlinkProc on its next frame.
    mThawBlink = 0;
    setFrozenVulnerable(false);
}

bool cBs01::cHeadWork::init(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    applyCommonSetup(*this);
    // Marks that the shared setup has run.
    mInitDone = 1;
    ICE_CO_FINISH();
}

bool cBs01::cHeadWork::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setVitalByGameType(kVitals);
    ICE_CO_FINISH();
}

bool cBs01::cHeadWork::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_FINISH();
}

bool cBs01::cHeadWork::frozenBlinkProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
        bool frozenVariant = false;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The loop runs while the head is still frozen and mThawBlink is set.
    while (isFrozen() && mThawBlink != 0)
    {
        // The timer starts at 0, so the first frame plays the normal variant. After that, the
        // variant flips every kThawBlinkFrames.
        lo->timer -= getTimeStep();
        if (lo->timer <= 0.0f)
        {
            playMotion(mHeadMotionIndex, lo->frozenVariant, true);
            lo->timer = kThawBlinkFrames;
            lo->frozenVariant = !lo->frozenVariant;
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

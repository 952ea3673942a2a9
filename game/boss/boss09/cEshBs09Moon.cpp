/*
 * Runs the moon as one coroutine that the boss steers through flags. main plays the four growth
 * motions while bootEff, in its own task group, keeps creating charge sparks. It then raises the
 * ready flag and polls the boss every frame for kFlagMoonFalling. On that signal the moon falls at
 * a constant speed to a point derived from the camera, eases down with shakes, and bursts with a
 * repeating sound. It then plays its closing motion and finishes. mBurst and mBurstOver are shared
 * with limitMove in the header, which stops all movement from the burst on.
 */
#include "game/boss/boss09/cEshBs09Moon.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "engine/world/IceObjSeq.h"
#include "game/boss/boss09/cBs09Names.h"
#include "game/boss/boss09/cEffBs09.h"
#include "game/boss/cBsKit.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/sApplication.h"
#include "game/hud/cHudScreenMask.h"

#include <cstdio>
#include <limits>

cEshBs09Moon* cEshBs09Moon::create(cBs09* boss, const Record& record)
{
    return cBsShotFrame::create<cEshBs09Moon>(boss, record);
}

cEshBs09Moon::cEshBs09Moon(cBs09* boss, const Record& record)
    : cBsShotFrame(0, boss != nullptr ? boss->getPlacement() : 0u, 0, boss, cBs09::kShotSpriteFile, kDrawLayer),
      mRecord(record)
{
    // Any variant other than 0 is logged and replaced, so the rest of the code only ever sees
    // variant 0.
    if (mRecord.variant != kVariantPlain)
    {
        std::fprintf(stderr, "game: cEshBs09Moon: variant %d is not made; the moon runs as variant 0.\n",
                     static_cast<int>(mRecord.variant));
        mRecord.variant = kVariantPlain;
    }
    setTypeIndex(kTypeIndex);
    setParamId(kHitParamId);
    playEntry(kMoon1, true);
    setPos(mRecord.position);
    // The moon's own veil: never shown by the moon, it goes with it.
    auto* mask = new cHudScreenMask(kMaskDrawLayer);
    addChildTask(mask);
    mMask = mask;
}

cEshBs09Moon::~cEshBs09Moon()
{
    // The weak link gives null once the mask is gone, and only a live mask is asked to end.
    if (cWork* mask = mMask.get())
    {
        mask->requestEnd();
    }
    mMask = nullptr;
}

cHudScreenMask* cEshBs09Moon::getMask() const
{
    return static_cast<cHudScreenMask*>(mMask.get());
}

void cEshBs09Moon::playEntry(int32_t entry, bool restart)
{
    // The entry indexes kEffects without a range check; every caller here passes a constant
    // between 64 and 74.
    const uint32_t hash = cBs09Names::kEffects[static_cast<size_t>(entry)];
    IceObjSeq* seq = getSeq();
    // Without restart, asking again for the motion already playing does nothing, so it does not
    // jump back to its first frame.
    if (!restart && seq != nullptr && seq->getCurrentHash() == hash)
    {
        return;
    }
    (void)playCreatorMotion(hash);
}

void cEshBs09Moon::shake(float amplitude, float frames)
{
    if (cStageEvent* event = getStageEvent())
    {
        event->cameraShake(amplitude, frames);
    }
}

bool cEshBs09Moon::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mBurst = 0;
    mChargeStage = 0;
    playEntry(kMoon1, false);
    // The sparks run only during the three growth waits (3 × 30 = 90 frames) and are killed once
    // the fourth motion starts.
    launchCoroutine(&cEshBs09Moon::bootEff, new IceCoArgs, kGroupSparks);
    ICE_CO_CALL(&cEshBs09Moon::waitProc, new IceCoArgswaitProc(kGrowFrames));
    playEntry(kMoon1 + 1, true);
    ICE_CO_CALL(&cEshBs09Moon::waitProc, new IceCoArgswaitProc(kGrowFrames));
    // Sparks created from here on take stage 1.
    mChargeStage = 1;
    playEntry(kMoon1 + 2, true);
    ICE_CO_CALL(&cEshBs09Moon::waitProc, new IceCoArgswaitProc(kGrowFrames));
    playEntry(kMoon1 + 3, true);
    killTaskGroup(kGroupSparks);
    // The boss waits for this flag, so it is raised only after the last growth motion has started.
    mReady = 1;
    for (;;)
    {
        {
            const cBs09* boss = owner();
            // A null owner does not break the loop, so the moon keeps waiting.
            if (boss != nullptr && boss->hasFlag(cBs09::kFlagMoonFalling))
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    // The fall: straight down at a constant speed until it is within its half height of the target.
    mTarget = cBsKit::cameraPos();
    // Example: a camera y of 300 gives a target y of 300 − 120 + 32 = 212.
    mTarget.y = mTarget.y - 120.0f + kLandAboveBottom;
    playEntry(kMoon5, false);
    // The velocity is constant and its duration is endless, so only the loop below ends the fall.
    setMotionChannelEntry(IceObjMotion::kPosY, -mRecord.fallSpeed, std::numeric_limits<float>::max());
    // The test is on the bottom edge (y − 16). With a target of 212, the fall goes on while y ≥
    // 228.
    while (getPos().y - kHalfHeight >= mTarget.y)
    {
        ICE_CO_YIELD();
    }
    {
        IceSSoundEng::IcePlayer::SPtr dropped;
        playSound(dropped, kSoundLand, kVoice1, 0.0f, static_cast<int32_t>(kGroupAction));
    }
    getMotion().stopMove();
    shake(kLandShake, mRecord.quakeTime);
    // The eased move covers target − (y + 16). Example: y = 226 with target 212 moves −30 over
    // quakeTime frames, which is 90 by default.
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveDecelerate,
                          mTarget.y - (getPos().y + kHalfHeight), mRecord.quakeTime);
    // The heavy shake is followed halfway through by a light one for the remaining half.
    ICE_CO_CALL(&cEshBs09Moon::waitProc, new IceCoArgswaitProc(mRecord.quakeTime * 0.5f));
    shake(kSinkShake, mRecord.quakeTime * 0.5f);
    // The sinking ends once the moon's centre drops below the target.
    while (getPos().y >= mTarget.y)
    {
        ICE_CO_YIELD();
    }
    // The burst, at the camera's x.
    mBurst = 1;
    // The snap to the target holds, because from here on limitMove returns a zero move.
    setPos(mTarget);
    getMotion().stopMove();
    playEntry(kBurst, false);
    shake(kBurstShake, kBurstFrames);
    {
        auto* sound = new IceCoArgscoFrameSound;
        sound->interval = kBurstSoundInterval;
        sound->sound = kSoundBurst;
        sound->flags = kVoice1;
        sound->repeat = true;
        // The sound repeats every 15 frames in group 400 until it is killed after the burst.
        launchCoroutine(&cEshBs09Moon::coFrameSound, sound, kGroupBurstSound);
    }
    mBurstTimer = kBurstFrames;
    // The timer counts down by the time step, so slowed time lengthens the burst.
    while (mBurstTimer > 0.0f)
    {
        mBurstTimer -= getTimeStep();
        ICE_CO_YIELD();
    }
    killTaskGroup(kGroupBurstSound);
    mBurst = 0;
    // mBurstOver keeps the moon still after mBurst is reset.
    mBurstOver = true;
    playEntry(kBurstEnd, false);
    ICE_CO_CALL(&cEshBs09Moon::playOut, new IceCoArgs);
    ICE_CO_FINISH();
}

bool cEshBs09Moon::bootEff(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            sApplication* app = sApplication::instance();
            // Without an application no sparks are made that round; the loop still waits and
            // retries.
            const uint32_t n = app != nullptr ? app->random(kSparkChoices) : 0u;
            for (uint32_t i = 0; i < n; ++i)
            {
                (void)cEffBs09MoonCharge::create(*this, mChargeStage);
            }
        }
        ICE_CO_CALL(&cEshBs09Moon::waitProc, new IceCoArgswaitProc(kSparkInterval));
    }
    ICE_CO_FINISH();
}

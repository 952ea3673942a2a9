/*
 * Runs boss 6's bloody storm as a chain of states that share mFlags, mSign and the run fields.
 * appear waits for kStart, plays the front and back storm motions, sets kActive, and after the
 * rise and the kGo bit hands over to MovePLDirWall. That state runs toward the player's side and
 * stops short of its wall. MovePLFarWall then turns and runs to the opposite wall, and MoveAttack
 * turns again, crosses at a fixed speed and ends in an impact that tells the boss kStormDone. Both
 * runs go through run(), whose steps limitMove clamps and whose covered distance onMovedOnMap adds
 * up.
 */
#include "game/boss/boss06/cEshBs06BloodyStorm.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "engine/world/IcePlayer.h"
#include "game/actor/cMapProbe.h"
#include "game/boss/boss06/cBs06ShotNames.h"
#include "game/framework/cWaitLimit.h"
#include "game/framework/sApplication.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
constexpr cActWork::ViewRect kStormBodyRect = {0, 0, 32, 32};
// This is used as a channel's duration, so accelerating and constant moves never run out by
// themselves.
constexpr float kStormEndless = std::numeric_limits<float>::max();
/// The move law of the runs' second parts: decelerating, never ending.
constexpr int32_t kDecelerateEndless = IceObjMotion::kMoveDecelerate + IceObjMotion::kMoveEndless;
constexpr uint32_t kImpactVoices[4] = {0x8002, 0x8003, 0x8004, 0x8001};

/// Frames the first run's accelerating part takes over its longest plan, half the wall search's reach: up to
/// its step limit, then at it. The run to the far wall plans a quarter and accelerates faster.
constexpr float kStormFirstLimitFrames =
    cEshBs06BloodyStorm::kFirstStepLimit / cEshBs06BloodyStorm::kFirstAcceleration;
// This is the distance covered while reaching the step limit from rest: limit × frames ÷ 2.
constexpr float kStormFirstLimitReach = cEshBs06BloodyStorm::kFirstStepLimit * kStormFirstLimitFrames * 0.5f;
// The rest of the longest plan, crossed at the step limit, is added to the accelerating frames.
constexpr float kStormLongestFirstRun =
    kStormFirstLimitFrames +
    (cMapProbe::kWallScanReach * 0.5f - kStormFirstLimitReach) / cEshBs06BloodyStorm::kFirstStepLimit;
// Changing the first run's acceleration, its step limit or kRunLimit can fail this compile-time
// check.
static_assert(kStormLongestFirstRun < static_cast<float>(cEshBs06BloodyStorm::kRunLimit),
              "a run the map leaves free covers its plan before its limit");

uint32_t stormMotion(cBs06ShotNames::Crimson index)
{
    return cBs06ShotNames::crimsonMotion(index);
}
} // namespace

cEshBs06BloodyStorm* cEshBs06BloodyStorm::create(iBs06Owner* owner)
{
    return cBsShotFrame::create<cEshBs06BloodyStorm>(owner);
}

cEshBs06BloodyStorm::cEshBs06BloodyStorm(iBs06Owner* owner)
    : cBsShotFrame(0, iBs06Owner::placementOf(owner), 0, owner, iBs06Owner::kSpriteFile, kFrontLayer)
{
    setTypeIndex(kTypeIndex);
    setParamId(kHitParamId);
    setMoveBody(kMoveBody);
    setCenterOffset(IceVector3());
    setViewRect(&kStormBodyRect);
    setFlipOnTurn(true);
    setDirection(0);
    addHitFlags(kHitActive | kHitLowersVital);
    // The storm stands on the ground under the boss; with no ground it keeps the boss's height,
    // and with no boss it starts at the origin.
    const IceVector3 at = owner != nullptr ? owner->getOwnerPos(IceVector3()) : IceVector3();
    bool found = false;
    float ground = findGroundUnderBox(at, kMoveBody, found);
    if (!found)
    {
        ground = at.y;
    }
    setPos(IceVector3(at.x, ground, at.z));
    // Until a player is found, the run's direction is judged against the storm's starting x.
    mTargetX = at.x;
    mBefore = getPos();
    setMoveOnMap(true);
    const char* sprite = owner != nullptr ? owner->getShotSpriteFile() : iBs06Owner::kSpriteFile;
    // The back sequence is drawn on kBackLayer, behind the frame's own front sequence, and shares
    // its hits.
    mBack = createObjSeq(sprite != nullptr ? sprite : iBs06Owner::kSpriteFile);
    mBack->setLayer(kBackLayer);
    bindObjSeqHits(*mBack);
}

IceVector3 cEshBs06BloodyStorm::limitMove(const IceVector3& move)
{
    // Records the position before the map move, so onMovedOnMap can measure what the map let
    // through.
    mBefore = getPos();
    IceVector3 out = move;
    // A limit of 0 leaves moves unclamped; e.g. with mStepLimit -4, a move of -6 becomes -4 and a
    // move of -3 passes unchanged.
    if (mStepLimit != 0.0f && std::fabs(out.x) > std::fabs(mStepLimit))
    {
        out.x = mStepLimit;
    }
    return out;
}

void cEshBs06BloodyStorm::onMovedOnMap(const IceVector3& /*move*/)
{
    // Only x counts, and only what the map allowed, so a blocked step adds 0 and run's wait then
    // ends on its time limit.
    mTravelled += std::fabs(mBefore.x - getPos().x);
}

bool cEshBs06BloodyStorm::touchesWall(float sign) const
{
    // A sign of 0 counts as moving right.
    return sign >= 0.0f ? isWallRight() != 0 : isWallLeft() != 0;
}

void cEshBs06BloodyStorm::playPair(uint32_t front, uint32_t back)
{
    (void)playCreatorMotion(front);
    (void)playShotSeq(mBack, getLabel(), back);
}

bool cEshBs06BloodyStorm::hasRisen() const
{
    const IceObjSeq::IcePlayer* player = getSeq()->getPlayer();
    if (player == nullptr)
    {
        // Nothing to watch rise (its set is not loaded): the storm goes on.
        return true;
    }
    return player->getPlayTime() >= kRiseTime;
}

bool cEshBs06BloodyStorm::reactToDamage(const IceHitRecord& /*record*/, bool /*newContact*/,
                                        HitResult& result)
{
    // Zero damage, or a face that is already broken, changes nothing.
    if (result.damage <= 0 || (mFlags & kFaceDestroyed) != 0)
    {
        return false;
    }
    // The flag is set first, so MoveAttack later skips replaying the face end motion.
    mFlags = static_cast<uint8_t>(mFlags | kFaceDestroyed);
    (void)playCreatorMotion(stormMotion(cBs06ShotNames::kStormFaceEnd));
    shakeCameraVertical(kFaceShake, kShakeFrames);
    IceSSoundEng::IcePlayer::SPtr dropped;
    playSound(dropped, kBrokenSoundA, 0x8002, 0.0f, static_cast<int32_t>(kGroupAction));
    playSound(dropped, kBrokenSoundB, 0x8003, 0.0f, static_cast<int32_t>(kGroupAction));
    // It returns false whether or not the face broke.
    return false;
}

bool cEshBs06BloodyStorm::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // This is launched before the first state, and its loop never exits by itself.
    launchCoroutine(&cEshBs06BloodyStorm::loopSound, new IceCoArgs, kGroupTablePostProc);
    startState(&cEshBs06BloodyStorm::appear);
    ICE_CO_FINISH();
}

bool cEshBs06BloodyStorm::loopSound(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if ((mFlags & kActive) != 0)
        {
            // The timer starts at 0 and only counts while kActive is set, so the loop sound plays
            // on the first active frame and then once each kLoopPeriod.
            mLoopTimer -= getTimeStep();
            if (mLoopTimer <= 0.0f)
            {
                mLoopTimer = kLoopPeriod;
                IceSSoundEng::IcePlayer::SPtr dropped;
                playSound(dropped, kLoopSoundA, 0x8004, 0.0f, static_cast<int32_t>(kGroupAction));
                playSound(dropped, kLoopSoundB, 0x8001, 0.0f, static_cast<int32_t>(kGroupAction));
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshBs06BloodyStorm::appear(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while ((mFlags & kStart) == 0)
    {
        ICE_CO_YIELD();
    }
    playPair(stormMotion(cBs06ShotNames::kStormFront), stormMotion(cBs06ShotNames::kStormBack));
    // kActive is raised together with the front motion, so loopSound starts with it.
    mFlags = static_cast<uint8_t>(mFlags | kActive);
    while (!hasRisen())
    {
        ICE_CO_YIELD();
    }
    // kGo is only honoured after the rise; a kGo set earlier simply waits for it.
    while ((mFlags & kGo) == 0)
    {
        ICE_CO_YIELD();
    }
    startState(&cEshBs06BloodyStorm::MovePLDirWall);
    ICE_CO_FINISH();
}

bool cEshBs06BloodyStorm::run(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        cWaitLimit planned;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsrun);
    // Accelerating from rest until the planned part is covered, timed...
    mStepLimit = mSign * args->stepLimit;
    setMotionChannel(IceObjMotion::kPosX, 0.0f, mSign * args->acceleration, kStormEndless);
    mTravelled = 0.0f;
    // mTimer counts the accelerating frames, and that count sizes the decelerating part.
    mTimer = 0.0f;
    // The plan is measured at one height; a block lower or higher on the way stops the tall body short of it.
    lo->planned.start(kRunLimit, "cEshBs06BloodyStorm", "its run's planned distance");
    // The loop stops when the distance the map let through reaches the plan, or when kRunLimit
    // runs out while the body is blocked.
    while (std::fabs(mPlanned) > mTravelled && !lo->planned.expired())
    {
        mTimer += getTimeStep();
        ICE_CO_YIELD();
    }
    // ...then decelerating over the stretched time and distance.
    mTimer = (mTimer + getTimeStep()) * args->stretch;
    mPlanned *= args->stretch;
    mTravelled = 0.0f;
    // The channel starts fast and slows over mTimer, covering the signed mPlanned in that time. It
    // does not stop by itself, so the callers stop the channel.
    getMotion().startMove(IceObjMotion::kPosX, kDecelerateEndless, mPlanned, mTimer);
    ICE_CO_CALL(&cEshBs06BloodyStorm::waitProc, new IceCoArgswaitProc(mTimer));
    // Reset so the next measure starts from 0.
    mTravelled = 0.0f;
    ICE_CO_FINISH();
}

bool cEshBs06BloodyStorm::MovePLDirWall(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        const IceVector3 at = getPos();
        const IceVector3 probe(at.x, at.y + kProbeRaise, at.z);
        // If a player is found, the storm faces them and runs toward their x; otherwise mTargetX
        // keeps its last value.
        if (iBs06Owner::findPlayerX(mTargetX))
        {
            setDirection(getDirectionToPlayer());
        }
        // An equal x counts as right.
        mSign = at.x > mTargetX ? -1.0f : 1.0f;
        bool tooNear = false;
        if (mSign > 0.0f)
        {
            // The run aims kWallMargin short of the wall, and anything closer than one more margin
            // leaves no room to run.
            mDistance = findWallRightOfBox(probe, kMoveBody) - kWallMargin - at.x;
            tooNear = mDistance < kWallMargin;
        }
        else
        {
            mDistance = findWallLeftOfBox(probe, kMoveBody) + kWallMargin - at.x;
            tooNear = mDistance > -kWallMargin;
        }
        // kWallTooNear is set, and the storm goes straight to the far-wall run.
        if (tooNear)
        {
            mFlags = static_cast<uint8_t>(mFlags | kWallTooNear);
            startState(&cEshBs06BloodyStorm::MovePLFarWall);
            ICE_CO_END();
        }
        // Half the distance is covered accelerating and, with stretch 1, the same half
        // decelerating, so the run ends near the margin line.
        mPlanned = mDistance * 0.5f;
    }
    ICE_CO_CALL(&cEshBs06BloodyStorm::run, new IceCoArgsrun(kFirstAcceleration, kFirstStepLimit, 1.0f));
    // The endless decelerating channel is stopped before the storm turns.
    getMotion().stopChannel(IceObjMotion::kPosX);
    startState(&cEshBs06BloodyStorm::MovePLFarWall);
    ICE_CO_FINISH();
}

bool cEshBs06BloodyStorm::MovePLFarWall(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        cWaitLimit wall;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        const IceVector3 at = getPos();
        const IceVector3 probe(at.x, at.y + kProbeRaise, at.z);
        // The sign is reversed from the first run, so this run heads for the opposite wall; after
        // a too-near wall, mSign still points toward the player, so the flip sends it away.
        mSign = -mSign;
        const float wall =
            mSign > 0.0f ? findWallRightOfBox(probe, kMoveBody) : findWallLeftOfBox(probe, kMoveBody);
        mDistance = wall - at.x;
        // A quarter accelerating plus three quarters decelerating (stretch 3) spans the whole way
        // to the wall; e.g. 200 pixels plans 50, which is stretched to 150.
        mPlanned = mDistance * 0.25f;
    }
    ICE_CO_CALL(&cEshBs06BloodyStorm::run, new IceCoArgsrun(kFarAcceleration, kFarStepLimit, 3.0f));
    if (!touchesWall(mSign))
    {
        // The planned move is over short of the wall (or there was none in reach): on to it at the step
        // limit; the decelerating move would turn back before it.
        getMotion().stopChannel(IceObjMotion::kPosX);
        // mStepLimit still holds the far run's signed limit.
        setMotionChannel(IceObjMotion::kPosX, mStepLimit, 0.0f, kStormEndless);
    }
    // The wait is capped at kFarWallLimit, so a wall the body never touches does not hold the
    // storm.
    lo->wall.start(kFarWallLimit, "cEshBs06BloodyStorm", "the far wall");
    while (!touchesWall(mSign) && !lo->wall.expired())
    {
        ICE_CO_YIELD();
    }
    getMotion().stopChannel(IceObjMotion::kPosX);
    startState(&cEshBs06BloodyStorm::MoveAttack);
    ICE_CO_FINISH();
}

bool cEshBs06BloodyStorm::MoveAttack(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        cWaitLimit wall;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cEshBs06BloodyStorm::waitProc, new IceCoArgswaitProc(kFacePause));
    playPair(stormMotion(cBs06ShotNames::kStormFace), stormMotion(cBs06ShotNames::kStormSplit));
    {
        IceSSoundEng::IcePlayer::SPtr dropped;
        playSound(dropped, kFaceSoundA, 0x8003, 0.0f, static_cast<int32_t>(kGroupAction));
        playSound(dropped, kFaceSoundB, 0x8002, 0.0f, static_cast<int32_t>(kGroupAction));
    }
    ICE_CO_CALL(&cEshBs06BloodyStorm::waitProc, new IceCoArgswaitProc(kSplitFrames));
    // The storm turns back once more, so the crossing heads toward the wall the first run aimed
    // at.
    mSign = -mSign;
    setMotionChannel(IceObjMotion::kPosX, 0.0f, mSign * kCrossAcceleration, kStormEndless);
    // The clamp is set to the cross speed, so limitMove caps each step while accelerating.
    mStepLimit = mSign * kCrossSpeed;
    while (std::fabs(getMotionVelocity(IceObjMotion::kPosX)) < kCrossSpeed)
    {
        ICE_CO_YIELD();
    }
    getMotion().stopChannel(IceObjMotion::kPosX);
    // Once at speed, the channel is replaced by a constant-speed one, so the crossing no longer
    // accelerates.
    setMotionChannel(IceObjMotion::kPosX, mSign * kCrossSpeed, 0.0f, kStormEndless);
    // A crossing that meets no wall (none in the room on that side) still comes to its impact.
    lo->wall.start(kCrossLimit, "cEshBs06BloodyStorm", "the wall its crossing ends at");
    // The wall is tested on the side the storm is moving; a velocity of 0 tests the right wall.
    while (!touchesWall(getMotionVelocity(IceObjMotion::kPosX) < 0.0f ? -1.0f : 1.0f) && !lo->wall.expired())
    {
        ICE_CO_YIELD();
    }
    {
        IceSSoundEng::IcePlayer::SPtr dropped;
        for (size_t i = 0; i < 4; ++i)
        {
            playSound(dropped, kImpactSounds[i], kImpactVoices[i], 0.0f, static_cast<int32_t>(kGroupAction));
        }
    }
    // Clearing kActive stops loopSound's timer, so no loop sounds play after the impact.
    mFlags = static_cast<uint8_t>(mFlags & ~kActive);
    // The music fades only when a stage event is present.
    if (getStageEvent() != nullptr)
    {
        if (sApplication* app = sApplication::instance(); app != nullptr)
        {
            app->fadeOutBgm(0.0f);
        }
    }
    shakeCameraVertical(kImpactShake, kShakeFrames);
    getMotion().stopChannel(IceObjMotion::kPosX);
    // A face already broken by damage has played its end motion.
    if ((mFlags & kFaceDestroyed) == 0)
    {
        (void)playCreatorMotion(stormMotion(cBs06ShotNames::kStormFaceEnd));
    }
    (void)playShotSeq(mBack, getLabel(), stormMotion(cBs06ShotNames::kStormSplitEnd));
    // Only the back's split end motion is waited on before the boss hears kStormDone.
    ICE_CO_CALL(&cEshWork::motionEndWait, new IceCoArgsmotionEndWait(mBack));
    if (iBs06Owner* boss = owner(); boss != nullptr)
    {
        boss->getStatusB().set(cBs06Status::kStormDone);
    }
    ICE_CO_FINISH();
}

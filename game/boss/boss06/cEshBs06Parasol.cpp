/*
 * Runs one parasol as a small action machine. setAct looks up the current action in kActs and
 * starts its action coroutine as the state; each action coroutine then calls setPostAct to launch
 * the matching post coroutine, which polls the flag byte and calls changeAct to move on. main
 * starts in Appear and launches two watchdogs: chkDie ends the work once the die request is
 * raised, and chkRidePl plays a step motion when the player lands on top, then resumes the
 * interrupted motion. The boss steers it only through request bits (re-appear, hold, release, end,
 * die), while reactToDamage raises the struck bit itself. place puts it at a random x between the
 * walls, at the height of its index.
 */
#include "game/boss/boss06/cEshBs06Parasol.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "game/boss/boss06/cBs06ShotNames.h"
#include "game/framework/sApplication.h"
#include "game/player/cPlBase.h"

#include <cstdio>
#include <limits>

namespace
{
// Duration given to the x channel, so a spin speed holds until the channel is stopped or replaced.
constexpr float kEshBs06ParasolEndless = std::numeric_limits<float>::max();
constexpr cActWork::ViewRect kParasolViewRect = {0, 0, 32, 32};

using ActFn = bool (cEshBs06Parasol::*)(IceTask::IceContext&, IceTask::IceContext::Stack&);

/// One row of the action table: the action, its post coroutine.
struct cActRow
{
    ActFn action;
    ActFn post;
};
// Indexed directly by mAction in setAct and setPostAct, so the row order must follow the Action
// values kReady to kEnd (0-5).
constexpr cActRow kActs[cEshBs06Parasol::kActionCount] = {
    {&cEshBs06Parasol::actionReady, &cEshBs06Parasol::postReady},
    {&cEshBs06Parasol::actionAppear, &cEshBs06Parasol::postAppear},
    {&cEshBs06Parasol::actionStay, &cEshBs06Parasol::postStay},
    {&cEshBs06Parasol::actionMove, &cEshBs06Parasol::postMove},
    {&cEshBs06Parasol::actionSkillStop, &cEshBs06Parasol::postSkillStop},
    {&cEshBs06Parasol::actionEnd, &cEshBs06Parasol::postEnd},
};

// Guards both table lookups: kNone (-1) and any id from 6 up start nothing.
bool isAction(int32_t id)
{
    return id >= 0 && id < cEshBs06Parasol::kActionCount;
}
} // namespace

cEshBs06Parasol* cEshBs06Parasol::create(const Desc& desc)
{
    return cBsShotFrame::create<cEshBs06Parasol>(desc);
}

cEshBs06Parasol::cEshBs06Parasol(const Desc& desc)
    : cBsShotFrame(0, desc.spawnParam, 0, desc.owner, iBs06Owner::kSpriteFile, kDrawLayer)
{
    setTypeIndex(kTypeIndex);
    setMoveBody(kMoveBody);
    setCenterOffset(IceVector3(0.0f, 16.0f, 0.0f));
    setDirection(0);
    setFlipOnTurn(false);
    setViewRect(&kParasolViewRect);
    addHitFlags(kHitActive | kHitLowersVital);
    // Without an owner the record's own position is used; that point serves as both the ground
    // probe and the wall probe.
    const IceVector3 boss = desc.owner != nullptr ? desc.owner->getOwnerPos(desc.position) : desc.position;
    place(desc, boss, boss, boss.z);
    // The platform is linked when the appearance ends.
    setObjAdjust(kPlatformShape, kPlatformAttribute);
    // The platform stays off until postAppear switches it on after the appear motion has finished.
    enableObjAdjust(false);
    setHitEffectKind(kEffectSpark);
    setMoveOnMap(true);
}

void cEshBs06Parasol::resummon(const Desc& desc)
{
    const IceVector3 at = getPos();
    // The parasol moves at once, but kReappear is polled only by postReady, so a parasol outside
    // Ready keeps the new place and reappears only after it reaches Ready.
    place(desc, at, at + IceVector3(0.0f, kResummonProbeRaise, 0.0f), at.z);
    raise(kReappear);
}

void cEshBs06Parasol::place(const Desc& desc, const IceVector3& probe, const IceVector3& wallProbe, float z)
{
    mIndex = desc.index;
    // The index is clamped so that the kHeights and kSpeeds lookups stay inside their three
    // entries.
    if (mIndex < 0 || mIndex >= kIndexCount)
    {
        std::fprintf(stderr,
                     "game: boss 6 parasol of index %d: there are only indices 0-2; index 0 is taken.\n",
                     static_cast<int>(mIndex));
        mIndex = 0;
    }
    const MoveBody plain = kMoveBody;
    bool found = false;
    float ground = findGroundUnderBox(probe, plain, found);
    // With no ground under the probe, the probe's own y serves as the ground.
    if (!found)
    {
        ground = probe.y;
    }
    // Example: index 1 over ground at 100 gives y = 100 + 33 = 133.
    const float y = ground + kHeights[static_cast<size_t>(mIndex)];
    // The limits are where the box's centre can stand: each wall moved inward by half the 32-pixel
    // width. For example, walls at 0 and 320 give limits 16 and 304.
    mLeftLimit = findWallLeftOfBox(wallProbe, plain) + plain.width * 0.5f;
    mRightLimit = findWallRightOfBox(wallProbe, plain) - plain.width * 0.5f;
    float x = mRightLimit;
    // When the limits meet or cross, x stays at the right limit and no random number is drawn.
    // Without an application u is 0, so x is the left limit.
    if (mRightLimit - mLeftLimit > 0.0f)
    {
        sApplication* app = sApplication::instance();
        const float u = app != nullptr ? app->randomFloat() : 0.0f;
        x = mLeftLimit + u * (mRightLimit - mLeftLimit);
    }
    setPos(IceVector3(x, y, z));
    mDirection = desc.direction < 0.0f ? -1.0f : 1.0f;
    // Placed against the wall it is aimed at: it starts the other way.
    if ((mDirection < 0.0f && x <= mLeftLimit) || (mDirection > 0.0f && x >= mRightLimit))
    {
        mDirection = -mDirection;
    }
}

bool cEshBs06Parasol::isPlatformLinked() const
{
    const IceObjAdjust* body = getObjAdjust();
    // A body whose next link points to itself counts as unlinked.
    return body != nullptr && body->getNext() != body;
}

void cEshBs06Parasol::sound(uint32_t hash)
{
    // The player handle is dropped at once, so the sound cannot be stopped from here.
    IceSSoundEng::IcePlayer::SPtr dropped;
    playSound(dropped, hash, kSoundVoice, 0.0f, static_cast<int32_t>(kGroupAction));
}

IceObjSeq::IcePlayer* cEshBs06Parasol::playMotion(int32_t index)
{
    // The shift happens even when the same index is played again, which makes previous equal
    // current; chkRidePl relies on previous holding the motion that the step interrupted.
    mPreviousMotion = mCurrentMotion;
    mCurrentMotion = index;
    const uint32_t hash = cBs06ShotNames::kShotMotions[static_cast<size_t>(index)];
    IceObjSeq* seq = getSeq();
    // The running player is reused only when the sequence already plays this hash and its setup
    // still holds it; otherwise the creator motion starts over.
    if (seq != nullptr && seq->getCurrentHash() == hash && seq->getPlayer() != nullptr &&
        seq->getSetup() != nullptr && seq->getSetup()->hasSequence(*seq, hash))
    {
        return seq->getPlayer();
    }
    return playCreatorMotion(hash);
}

void cEshBs06Parasol::setAct()
{
    // The request is consumed even when invalid. An invalid id stays in mAction, and then no state
    // starts and setPostAct launches nothing.
    mAction = mRequested;
    mRequested = kNone;
    if (!isAction(mAction))
    {
        return;
    }
    startState(kActs[mAction].action);
}

void cEshBs06Parasol::changeAct(int32_t action)
{
    mRequested = action;
    setAct();
}

void cEshBs06Parasol::setPostAct()
{
    if (isAction(mAction))
    {
        // Each launch gets fresh arguments and runs in kGroupActionHelpers, alongside the action's
        // own coroutine.
        launchCoroutine(kActs[mAction].post, new IceCoArgs, kGroupActionHelpers);
    }
}

bool cEshBs06Parasol::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Appear is the first action; Ready is reached only through End.
    changeAct(kAppear);
    launchCoroutine(&cEshBs06Parasol::chkDie, new IceCoArgs, kGroupWatchdog);
    launchCoroutine(&cEshBs06Parasol::chkRidePl, new IceCoArgs, kGroupWatchdog);
    ICE_CO_FINISH();
}

bool cEshBs06Parasol::actionReady(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // setPostAct chooses the post coroutine by mAction, so mAction is set before the call here and
    // in every action.
    mAction = kReady;
    setPostAct();
    // Clears a struck bit left from before End, which would otherwise send the next Move straight
    // into Stay.
    lower(kStruck);
    ICE_CO_FINISH();
}

bool cEshBs06Parasol::postReady(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Idles until resummon raises kReappear; the bit is lowered so it triggers only once.
    while ((mFlags & kReappear) == 0)
    {
        ICE_CO_YIELD();
    }
    lower(kReappear);
    mTimer = 0.0f;
    changeAct(kAppear);
    ICE_CO_END();
    ICE_CO_FINISH();
}

bool cEshBs06Parasol::actionAppear(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mAction = kAppear;
    (void)playMotion(cBs06ShotNames::kParasolAppear);
    sound(kAppearSoundA);
    setPostAct();
    // The second part of the appear sound follows the first after kAppearSoundGap (28) frames.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kAppearSoundGap));
    sound(kAppearSoundB);
    ICE_CO_FINISH();
}

bool cEshBs06Parasol::postAppear(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (!isCreatorMotionDone())
    {
        ICE_CO_YIELD();
    }
    // The platform is linked only after the appear motion, so the player cannot stand on a parasol
    // that is still appearing.
    enableObjAdjust(true);
    changeAct(kMove);
    ICE_CO_END();
    ICE_CO_FINISH();
}

bool cEshBs06Parasol::actionStay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mTimer = kStayFrames;
    mAction = kStay;
    setPostAct();
    (void)playMotion(cBs06ShotNames::kParasolStop);
    // Clears the strike that led here, so postStay treats any later kStruck as a new hit.
    lower(kStruck);
    ICE_CO_FINISH();
}

bool cEshBs06Parasol::postStay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Each new strike restarts the full 480-frame wait. For example, a hit with 100 frames
        // left sets the timer back to 480.
        if ((mFlags & kStruck) != 0)
        {
            mTimer = kStayFrames;
            lower(kStruck);
        }
        mTimer -= getTimeStep();
        // The order of the checks sets the priority: end request, then timeout or release, then
        // hold. A parasol that is both released and held goes back to Move.
        if ((mFlags & kEndRequest) != 0)
        {
            mTimer = 0.0f;
            lower(kStruck);
            changeAct(kEnd);
            ICE_CO_END();
        }
        if (mTimer <= 0.0f || (mFlags & kRelease) != 0)
        {
            lower(kStruck | kRelease);
            mTimer = 0.0f;
            changeAct(kMove);
            ICE_CO_END();
        }
        if ((mFlags & kHold) != 0)
        {
            mTimer = 0.0f;
            lower(kStruck);
            changeAct(kSkillStop);
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshBs06Parasol::actionMove(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mAction = kMove;
    setPostAct();
    {
        const IceObjSeq::IcePlayer* player = playMotion(cBs06ShotNames::kParasolSpinStart);
        // The length of the spin-start motion sets the first wait; without a player the wait is 0
        // frames.
        mTimer = player != nullptr ? player->getLength() : 0.0f;
    }
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(mTimer));
    mTimer = kSpinPause;
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kSpinPause));
    // Spinning starts only after the spin-start motion and the 30-frame pause.
    startMoveX();
    for (;;)
    {
        // Runs every frame until a post coroutine replaces the state.
        reflectOnWall();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshBs06Parasol::postMove(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Same priority as in Stay: end first, then struck, then hold.
        if ((mFlags & kEndRequest) != 0)
        {
            getMotion().stopChannel(IceObjMotion::kPosX);
            changeAct(kEnd);
            ICE_CO_END();
        }
        if ((mFlags & kStruck) != 0)
        {
            // The direction is stored before the channel stops, so startMoveX can fall back on it
            // when the velocity later reads 0.
            storeDirection();
            getMotion().stopChannel(IceObjMotion::kPosX);
            changeAct(kStay);
            ICE_CO_END();
        }
        if ((mFlags & kHold) != 0)
        {
            storeDirection();
            getMotion().stopChannel(IceObjMotion::kPosX);
            changeAct(kSkillStop);
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshBs06Parasol::actionSkillStop(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mAction = kSkillStop;
    setPostAct();
    (void)playMotion(cBs06ShotNames::kParasolStop);
    ICE_CO_FINISH();
}

bool cEshBs06Parasol::postSkillStop(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if ((mFlags & kEndRequest) != 0)
        {
            mTimer = 0.0f;
            lower(kHold);
            changeAct(kEnd);
            ICE_CO_END();
        }
        // Moves again when the boss drops the hold or raises release. All three bits are cleared
        // so that no stale bit stops the next Move at once.
        if ((mFlags & kHold) == 0 || (mFlags & kRelease) != 0)
        {
            lower(kStruck | kHold | kRelease);
            mTimer = 0.0f;
            changeAct(kMove);
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshBs06Parasol::actionEnd(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The platform is unlinked before the end motion, so nothing rides the parasol while it
    // leaves.
    enableObjAdjust(false);
    (void)playMotion(cBs06ShotNames::kParasolEnd);
    sound(kEndSound);
    mAction = kEnd;
    setPostAct();
    ICE_CO_FINISH();
}

bool cEshBs06Parasol::postEnd(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (!isCreatorMotionDone())
    {
        ICE_CO_YIELD();
    }
    // The end request is cleared only after the motion ends; Ready then waits for the next
    // resummon.
    lower(kEndRequest);
    changeAct(kReady);
    ICE_CO_END();
    ICE_CO_FINISH();
}

void cEshBs06Parasol::startMoveX()
{
    float s = getMotionVelocity(IceObjMotion::kPosX);
    // The current velocity's sign is kept, and only from rest does mDirection decide. Example:
    // index 0 at rest with mDirection −1 gives −1.6 pixels a frame.
    s = s > 0.0f ? 1.0f : s < 0.0f ? -1.0f : mDirection;
    setMotionChannelEntry(IceObjMotion::kPosX, kSpeeds[static_cast<size_t>(mIndex)] * s,
                          kEshBs06ParasolEndless);
}

void cEshBs06Parasol::reflectOnWall()
{
    // Only the wall ahead counts, and a velocity of 0 tests the right wall. A blocked speed of 1.3
    // becomes −1.3.
    const float v = getMotionVelocity(IceObjMotion::kPosX);
    const bool blocked = v < 0.0f ? isWallLeft() != 0 : isWallRight() != 0;
    if (blocked)
    {
        getMotion().stopChannel(IceObjMotion::kPosX);
        setMotionChannelEntry(IceObjMotion::kPosX, -v, kEshBs06ParasolEndless);
    }
}

void cEshBs06Parasol::storeDirection()
{
    // A velocity of 0 is stored as +1.
    mDirection = getMotionVelocity(IceObjMotion::kPosX) >= 0.0f ? 1.0f : -1.0f;
}

bool cEshBs06Parasol::reactToDamage(const IceHitRecord& record, bool /*newContact*/, HitResult& /*result*/)
{
    // Only Stay and Move take strikes, but every hit shows a spark.
    if (mAction == kStay || mAction == kMove)
    {
        raise(kStruck);
    }
    spawnHitEffect(kEffectSpark, getHitOverlapCenter(record));
    return false;
}

bool cEshBs06Parasol::chkDie(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while ((mFlags & kDieRequest) == 0)
    {
        ICE_CO_YIELD();
    }
    // The platform, the attack and body hits and the movement are all switched off before the work
    // ends.
    enableObjAdjust(false);
    getHitParams().attackActive = 0;
    getHitParams().bodyActive = 0;
    getMotion().stopMove();
    endSelf();
    ICE_CO_FINISH();
}

bool cEshBs06Parasol::isPlayerOnTop() const
{
    // Only a cPlBase that stands on the ground can ride.
    auto* player = dynamic_cast<cPlBase*>(getPlayer());
    if (player == nullptr || !player->isOnGround())
    {
        return false;
    }
    const IceVector3 at = const_cast<cEshBs06Parasol*>(this)->getPos();
    const IceVector3 feet = player->getPos();
    // top = y + 16 + 16 = y + 32. Example: a parasol at (100, 50) accepts feet with y from 82 to
    // 83 and x within 100 ± (24 + half the player's width).
    const float top = at.y + kPlatformShape.offsetY + kPlatformShape.height * 0.5f;
    const float reach = kPlatformShape.width * 0.5f + player->getBodyBox().width * 0.5f;
    return feet.y >= top && feet.y <= top + 1.0f && feet.x >= at.x - reach && feet.x <= at.x + reach;
}

bool cEshBs06Parasol::isStepDone() const
{
    // Any other current motion, such as End taking over, ends the step wait.
    if (mCurrentMotion != cBs06ShotNames::kParasolStep)
    {
        return true;
    }
    const IceObjSeq* seq = getSeq();
    const IceObjSeq::IcePlayer* player = seq != nullptr ? seq->getPlayer() : nullptr;
    // A missing player counts as time 0: a set without the step motion shows it as over at once.
    return player == nullptr || isCreatorMotionDone() || player->getPlayTime() >= player->getLength();
}

bool cEshBs06Parasol::chkRidePl(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Leaving the top clears kRidden, so the next landing plays the step again.
        if (!isPlayerOnTop())
        {
            lower(kRidden);
        }
        else if (mCurrentMotion != cBs06ShotNames::kParasolStep &&
                 mCurrentMotion != cBs06ShotNames::kParasolEnd && (mFlags & kRidden) == 0)
        {
            // The step plays once for each landing, and never during End or while a step is
            // already playing.
            raise(kRidden);
            {
                const IceObjSeq* seq = getSeq();
                const IceObjSeq::IcePlayer* player = seq != nullptr ? seq->getPlayer() : nullptr;
                // Keeps the play time of the motion being interrupted; with no player it is 0.
                mSavedTime = player != nullptr ? player->getPlayTime() : 0.0f;
            }
            (void)playMotion(cBs06ShotNames::kParasolStep);
            while (!isStepDone())
            {
                ICE_CO_YIELD();
            }
            // The interrupted motion goes on where it was; before any motion there is none to resume.
            if (mCurrentMotion == cBs06ShotNames::kParasolStep && mPreviousMotion >= 0)
            {
                if (IceObjSeq::IcePlayer* resumed = playMotion(mPreviousMotion); resumed != nullptr)
                {
                    resumed->setTime(mSavedTime);
                }
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

/*
 * Drives the pacing walkers as a chain of coroutine states. app snaps the walker to the ground,
 * records its home x and a random starting walk kind, then hands off to decideMove. decideMove
 * alternates between a walk (chooseWalk, then setMove) and the variant's action, using mActionNext
 * as a toggle, and sends an airborne walker to fall. move plays walk frames until the way is
 * blocked, the ground runs out or mWalkDistance is covered, then stays and decides again. cEm09a
 * pauses between walks and cEm09b plays an attack with a sound; the unit sheet at the end lists
 * both types.
 */
#include "game/enemy/cEm09.h"

#include "engine/core/IceCoroutine.h"
#include "game/actor/cCellMove.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"

#include <cmath>
#include <limits>

namespace
{
// The largest float, passed as the walk's x-channel length so the channel does not end by itself;
// decideMove and move stop it.
constexpr float kEm09Endless = std::numeric_limits<float>::max();
// An empty shape handed to makeFreezeBlock as these walkers' ice box.
const IceObjAdjust::Shape kNoIceBox = {};
} // namespace

// ---- cEm09 ----

cEm09::cEm09(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
             const uint32_t* motionTable, int motionCount, const Record& record)
    : cEmCommonBaseWork(pos, flags, p1, p2, p3, layerData, motionTable, motionCount, &record)
{
    setPrevPos(pos);
    setHitEffectKind(kEffectBlood);
    startChkDieScreenOut();
}

// Reads the variant's freeze and thaw indices from its own motion table, so cEm09a uses entries 3
// and 4 and cEm09b entries 6 and 7.
void cEm09::makeFreezeInfo(FreezeParams& record)
{
    captureFreezeState(record, cEmKit::makeFreezeBlock(getObjSeq(), getMotionTable()[freezeMotion()],
                                                       getMotionTable()[thawMotion()], kNoIceBox));
}

float cEm09::walkSpeed() const
{
    // Converts the per-second speed to pixels per frame: at time step 1 this is 1/60 × 104 ≈ 1.733
    // px, and at time step 2 it is ≈ 3.467 px.
    return getTimeStep() / 60.0f * kWalkSpeed;
}

void cEm09::setMove(int32_t sign, float distance)
{
    // Any negative sign means left and zero or positive means right, so mMoveSign only ever holds
    // ±1.
    mMoveSign = static_cast<int8_t>(sign < 0 ? -1 : 1);
    mWalkDistance = distance;
    // Set to 1 when the walk goes the way it faces and 0 when it backs away; chooseWalk and move
    // read it as a flag.
    mForward = mMoveSign == facing() ? 1.0f : 0.0f;
    // move measures the covered distance from this point.
    mWalkStart = getPos();
    // The walk keeps the speed of its start.
    setMotionChannel(IceObjMotion::kPosX, walkSpeed() * static_cast<float>(mMoveSign), 0.0f, kEm09Endless);
}

int32_t cEm09::checkBlocked()
{
    // Probes one frame's step plus half the 8 px body width ahead, about 1.733 + 4 = 5.733 px at
    // time step 1.
    return cEmKit::blockedSideAhead(*this, mMoveSign, facing(), walkSpeed() + kMoveBody.width * 0.5f);
}

void cEm09::chooseWalk()
{
    const float s = walkSpeed();
    // Ledges win over the player and home: with no ground one step to the left it walks right a
    // short stretch, and the mirror case follows.
    if (!isGroundAhead(-1, s))
    {
        setMove(1, kShortWalk);
        return;
    }
    if (!isGroundAhead(1, s))
    {
        setMove(-1, kShortWalk);
        return;
    }
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player))
    {
        // Without a player the walks alternate.
        setMove(facing() * (mForward == 0.0f ? 1 : -1), kShortWalk);
        return;
    }
    // d is positive when the player is to its left; h is positive when it stands right of home.
    const float d = getPos().x - player.bodyCenter.x;
    const float h = getCenterPos().x - mHomeX;
    const int32_t before = facing();
    if ((d > 0.0f && before > 0) || (d < 0.0f && before < 0))
    {
        // The player got behind it: it turns to face the player and backs away.
        setDirection(1 - getDirection());
        setMove(before, kShortWalk);
        return;
    }
    // Past 400 px from home it walks back, e.g. h = 450 gives sign −1.
    if (std::fabs(h) >= kHomeRange)
    {
        setMove(h > 0.0f ? -1 : 1, kShortWalk);
        return;
    }
    // After a backing walk it backs again: 56 px when the player is within 48 px, 40 px otherwise.
    if (mForward == 0.0f)
    {
        setMove(-before, std::fabs(d) <= kBackNear ? kLongWalk : kShortWalk);
        return;
    }
    // After a forward walk it walks forward again: 40 px while the player is under 80 px away, 56
    // px from 80 px on.
    setMove(before, std::fabs(d) < kForwardFar ? kShortWalk : kLongWalk);
}

bool cEm09::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // When leaveWithoutSprites reports true, the coroutine ends without entering decideMove.
    if (leaveWithoutSprites("cEm09"))
    {
        ICE_CO_END();
    }
    {
        // Snapped onto the ground it stands there before its first move.
        setOnGroundFlag(cEmKit::snapToGround(*this, kMoveBody) ? 1 : 0);
    }
    (void)playMotionIndex(stayMotion(), true);
    // Taken after the ground snap; chooseWalk measures its 400 px home range from here.
    mHomeX = getCenterPos().x;
    // Starting at 0 makes the first decision a walk.
    mActionNext = 0;
    // If the top bit of a random word is clear, mForward becomes 1 (forward); if it is set,
    // mForward becomes 0 (backing).
    mForward = (sApplication::instance()->random(0) & 0x80000000u) == 0 ? 1.0f : 0.0f;
    startState(&cEm09::decideMove);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm09::decideMove(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Ends the previous walk's x channel first, so a walker that falls or acts does not keep
    // sliding.
    getMotion().stopChannel(IceObjMotion::kPosX);
    if (isOnGroundFlag() == 0)
    {
        startFallMotion();
        ICE_ENTER_STATE(&cEm09::fall);
    }
    // The toggle makes decisions go walk, action, walk; a fall leaves it unchanged.
    if (mActionNext != 0)
    {
        mActionNext = 0;
        ICE_ENTER_STATE(&cEm09::action);
    }
    mActionNext = 1;
    chooseWalk();
    ICE_ENTER_STATE(&cEm09::move);
    ICE_CO_FINISH();
}

bool cEm09::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (isOnGroundFlag() == 0)
        {
            startFallMotion();
            ICE_ENTER_STATE(&cEm09::fall);
        }
        {
            const bool groundAhead = isGroundAhead(mMoveSign, walkSpeed());
            (void)playMotionIndex(mMoveSign == facing() ? forwardMotion() : backwardMotion(), false);
            const int32_t blocked = checkBlocked();
            // The walk ends on a block on the side it walks toward: +1 ends a forward walk and −1
            // a backing one. It also ends with no ground ahead, or once |x − start x| reaches the
            // distance, e.g. a 40 px walk takes 24 frames at 1.733 px a frame.
            const bool over = (blocked > 0 && mForward != 0.0f) || (blocked < 0 && mForward == 0.0f) ||
                              !groundAhead || std::fabs(getPos().x - mWalkStart.x) >= mWalkDistance;
            if (over)
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    // The channel's last step ends it.
    setMotionChannel(IceObjMotion::kPosX, 0.0f, 0.0f, 0.0f);
    (void)playMotionIndex(stayMotion(), true);
    // Holds the stay motion for 5 frames.
    ICE_CO_SLEEP(kStaySleep);
    ICE_ENTER_STATE(&cEm09::decideMove);
    ICE_CO_FINISH();
}

bool cEm09::fall(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (isOnGroundFlag() != 0)
        {
            // Landed: the endless fall would only grow against the floor.
            getMotion().stopChannel(IceObjMotion::kPosY);
            ICE_ENTER_STATE(&cEm09::decideMove);
        }
        // A step of its own: with the post-process's, the fall moves twice a frame.
        cEmKit::stepAgain(*this, kMoveBody);
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// Returns straight to decideMove, which walks next because it cleared mActionNext.
bool cEm09::action(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_ENTER_STATE(&cEm09::decideMove);
    ICE_CO_FINISH();
}

// ---- cEm09a ----

cEm09a::cEm09a(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cEm09(pos, flags, p1, p2, p3, layerData, cEm09aNames::kMotions.data(),
            static_cast<int>(cEm09aNames::kMotions.size()), kRecord)
{
}

bool cEm09a::action(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Stands still, still showing the stay motion that move played at its end.
    ICE_CO_SLEEP(kPauseSleep);
    ICE_ENTER_STATE(&cEm09::decideMove);
    ICE_CO_FINISH();
}

// ---- cEm09b ----

cEm09b::cEm09b(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cEm09(pos, flags, p1, p2, p3, layerData, cEm09bNames::kMotions.data(),
            static_cast<int>(cEm09bNames::kMotions.size()), kRecord)
{
}

// Wind-up, strike, recovery and rest last 5 + 17 + 3 + 9 = 34 frames in all; the sound starts with
// the strike.
bool cEm09b::action(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playMotionIndex(kMotionAttackStart, true);
    ICE_CO_SLEEP(kStartSleep);
    (void)playMotionIndex(kMotionAttack, true);
    cEmKit::playSound(*this, {kSoundAttack, kSoundFlags});
    ICE_CO_SLEEP(kAttackSleep);
    (void)playMotionIndex(kMotionAttackEnd, true);
    ICE_CO_SLEEP(kEndSleep);
    (void)playMotionIndex(kMotionStay, true);
    ICE_CO_SLEEP(kRestSleep);
    ICE_ENTER_STATE(&cEm09::decideMove);
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kEm09Types[] = {cEm09a::kType, cEm09b::kType};
constexpr uint32_t kEm09Sounds[] = {cEm09b::kSoundAttack};
constexpr const cUnitSheet* kEm09Uses[] = {&cUnitSheets::kActorBase};
} // namespace

// Names the unit, its two enemy types, its attack sound and the base actor sheet it uses.
const cUnitSheet cUnitSheets::kEm09 = {"enemy 09", kEm09Types, kEm09Sounds, kEm09Uses, {}};

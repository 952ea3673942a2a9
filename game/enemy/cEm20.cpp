/*
 * Runs enemy 20's two variants as coroutine state machines. app settles the body and hands over to
 * stay, which each frame picks a head attack when the player is within reach on the facing side,
 * or a back jump when the player is behind. Each attack chains sub-coroutines: a wind-up swing,
 * then a throw or overhead swing that spawns the head shot through spawnHead, a wait on the head,
 * and a pull back. These steps share the weak link mHead and the flags mRetracting and
 * mFreezeEnding, which getNeckPos reads for the chain's body end. cEm20b adds a drop-in entrance,
 * a close-range swing test and a death motion, and the unit sheet at the end lists the types and
 * sounds to load.
 */
#include "game/enemy/cEm20.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/enemy/shot/cEshEm20.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/cWaitLimit.h"
#include "game/framework/sApplication.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace
{
// Degrees to radians, for the debris angles below and the straight-down base angle in onKilled.
constexpr float kEm20Degree = std::numbers::pi_v<float> / 180.0f;
// Passed as a channel duration where a move must not run out on its own, such as a fall that only
// a landing ends.
constexpr float kEm20Endless = std::numeric_limits<float>::max();
// Same lift as the record's centerOffset; headSwing adds it so the swung head starts from the
// body's middle rather than its feet.
const IceVector3 kEm20CentreOffset(0.0f, 32.0f, 0.0f);

/// Where each debris piece starts (x toward the back when facing right) and its spread off straight down,
/// which the floor's normal turns upward.
const std::array<IceVector3, 8> kEm20PieceOffsets = {{
    {3.0f, 41.0f, 0.0f},
    {-16.0f, 47.0f, 0.0f},
    {19.0f, 45.0f, 0.0f},
    {-24.0f, 26.0f, 0.0f},
    {22.0f, 10.0f, 0.0f},
    {10.0f, 10.0f, 0.0f},
    {0.0f, 22.0f, 0.0f},
    {-34.0f, 10.0f, 0.0f},
}};
// One spread per piece of kEm20PieceOffsets, paired by index, so both tables must keep eight
// entries in the same order as cEm20Names::kDebris.
const std::array<float, 8> kEm20PieceAngles = {-10.0f * kEm20Degree, 10.0f * kEm20Degree, -15.0f * kEm20Degree,
                                               15.0f * kEm20Degree,  -20.0f * kEm20Degree, -10.0f * kEm20Degree,
                                               0.0f,                 20.0f * kEm20Degree};
// Launch speed and per-frame downward pull handed to cEmKit::spawnDebris for each piece.
constexpr float kEm20PieceSpeed = 6.0f;
constexpr float kEm20Gravity = -0.45351475f;
} // namespace

// Variant a's identity under the shared body record: head type 6 and hit parameters 53, with no
// overhead swing.
const cEm20a::Row cEm20a::kRow = {.record = kRecord.withIdentity(kIndex, 51, kPreload),
                                  .headTypeIndex = 6,
                                  .headHitParamId = 53,
                                  .swings = false};
// Defined in cEm20b's scope, so kIndex and kPreload here resolve to cEm20b's own values (15 and
// its sprite file), not cEm20a's.
const cEm20a::Row cEm20b::kRow = {.record = kRecord.withIdentity(kIndex, 52, kPreload),
                                  .headTypeIndex = 7,
                                  .headHitParamId = 54,
                                  .swings = true};

// ---- cEm20a ----

cEm20a::cEm20a(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData, const Row& row)
    : cEmCommonBaseWork(pos, flags, p1, p2, p3, layerData, cEm20Names::kMotions.data(),
                        static_cast<int>(cEm20Names::kMotions.size()), &row.record),
      mRow(row), mPlacementFlags(flags)
{
    setHitEffectKind(1);
}

cEm20a::~cEm20a() = default;

bool cEm20a::canSwingAttack()
{
    // Variant a never swings overhead, so stay always takes horizontaAttack; cEm20b overrides this
    // with a range test.
    return false;
}

uint32_t cEm20a::getMotionHash(int32_t index) const
{
    // An index outside the motion table yields hash 0 instead of reading past the array.
    return index >= 0 && static_cast<size_t>(index) < cEm20Names::kMotions.size()
               ? cEm20Names::kMotions[static_cast<size_t>(index)]
               : 0u;
}

// Returns the chain's body end. It sits 32 px on the -facingSign side at height 24 by default, and
// moves to the +facingSign side at height 16 while the head is pulled back, frozen or thawing.
IceVector3 cEm20a::getNeckPos()
{
    const float s = facingSign();
    IceVector3 offset(-s * 32.0f, 24.0f, 0.0f);
    if (mRetracting != 0)
    {
        const IceObjSeq::IcePlayer* player = getObjSeq().getPlayer();
        // While retracting, the neck sits only 8 px out for the first 8 frames of the pull-back
        // motion (or when there is no player), then 32 px.
        offset = IceVector3(s * (player == nullptr || player->getPlayTime() <= 8.0f ? 8.0f : 32.0f), 16.0f, 0.0f);
    }
    else if (isFrozen() || mFreezeEnding != 0)
    {
        offset = IceVector3(s * 32.0f, 16.0f, 0.0f);
    }
    return getPos() + offset;
}

IceVector3 cEm20a::getHeadReturnPos()
{
    return getPos() + IceVector3(facingSign() * 32.0f, 0.0f, 0.0f);
}

IceVector3 cEm20a::getSwingEndPos()
{
    return getPos() + IceVector3(-facingSign() * kSwingReach, 0.0f, 0.0f);
}

// The player counts as ahead when on the side the direction points to (direction 1 means toward
// smaller x) and no farther than kAttackReach. For example, body x 500, direction 1 and player x
// 350 give toward 1 and distance 150 ≤ 192, so the result is true.
bool cEm20a::isPlayerAhead() const
{
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player))
    {
        return false;
    }
    const float x = getLocalMatrix().getTranslation().x;
    const int32_t toward = player.bodyCenter.x < x ? 1 : 0;
    return toward == getDirection() && std::fabs(player.bodyCenter.x - x) <= kAttackReach;
}

bool cEm20a::isPlayerBehind()
{
    // Any nonzero placement flags turn off the back jump entirely.
    if (mPlacementFlags != 0)
    {
        return false;
    }
    cEmPlayerView::cView player;
    int32_t toward = 0;
    if (cEmPlayerView::look(player))
    {
        // Without a player view, toward stays 0, so a body with direction 1 still reports the
        // player behind.
        toward = player.bodyCenter.x < getLocalMatrix().getTranslation().x ? 1 : 0;
    }
    return getDirection() != toward;
}

void cEm20a::freezeHead()
{
    // Only a head that has not already asked to end is frozen, so a dying head is not revived into
    // a frozen one.
    if (cEshEm20* head = mHead.get(); head != nullptr && !head->isEndRequested())
    {
        head->reqFreeze();
    }
}

float cEm20a::loopTime() const
{
    const IceObjSeq::IcePlayer* player = getSeq().getPlayer();
    if (player == nullptr)
    {
        return 0.0f;
    }
    // A motion of length 0 stands at its start: no remainder by 0.
    const float length = player->getLength();
    // Example: a loop of length 40 at play time 95 gives 15.
    return length > 0.0f ? std::fmod(player->getPlayTime(), length) : 0.0f;
}

// Builds the head shot from the variant's row and the caller's start point, mode, distance and
// time, then keeps only a weak link to it. The chain effect is created only when the head exists,
// since it needs both ends.
void cEm20a::spawnHead(const IceVector3& position, int32_t mode, float distance, float time)
{
    cEshEm20::cCreateParam param;
    param.typeIndex = getHeadTypeIndex();
    param.hitParamId = getHeadHitParamId();
    param.spawnParam = getPlacement();
    param.position = position;
    param.direction = getDirection();
    param.mode = mode;
    param.distance = distance;
    param.time = time;
    param.returnTime = 128.0f;
    cEshEm20* head = cEshEm20::create(this, param);
    mHead = head;
    if (head != nullptr)
    {
        (void)cEffEm20::createChain(this, head, getPlacement());
    }
}

// Reads frozen state, position and facing before stop(0) and the reward step, which may change
// them. A frozen body spawns no debris, because its death is handled by the ice.
void cEm20a::onKilled(const LastHit& /*lastHit*/)
{
    // Ends any coroutine in the death group, such as the looping swing sound launched by
    // horizonAttackReady.
    killTaskGroup(kGroupDeath);
    const bool frozen = isFrozen();
    const IceVector3 pos = getPos();
    const float s = facingSign();
    stop(0);
    onDefeated(makeRewardBlock());
    if (frozen)
    {
        return;
    }
    cEmKit::Debris debris;
    debris.spriteSet = mRow.record.spriteFile;
    debris.motions = cEm20Names::kDebris;
    debris.offsets = kEm20PieceOffsets;
    debris.angles = kEm20PieceAngles;
    debris.baseAngle = -90.0f * kEm20Degree;
    debris.speed = kEm20PieceSpeed;
    debris.gravity = IceVector3(0.0f, kEm20Gravity, 0.0f);
    // Pieces are mirrored when facing direction 0, and the launch uses -facingSign, so the table's
    // x offsets land on the correct side whichever way the body faced.
    debris.mirrorX = getDirection() == 0 ? 1 : 0;
    debris.reflect = true;
    (void)cEmKit::spawnDebris(debris, pos, -s, getPlacement());
}

// Freezes the head too when one is out, and picks the head-out or standing pair of frozen motions
// to match what the body looks like at that moment.
void cEm20a::makeFreezeInfo(FreezeParams& record)
{
    killTaskGroup(kGroupDeath);
    const bool headOut = mHead.get() != nullptr;
    if (headOut)
    {
        freezeHead();
    }
    captureFreezeState(record,
                       cEmKit::makeFreezeBlock(getObjSeq(), getMotionHash(headOut ? kMotionFrozen0 : kMotionStayFrozen0),
                                               getMotionHash(headOut ? kMotionFrozen1 : kMotionStayFrozen1), kIceBox));
}

// After the base thaw, FreezeEnd takes over to finish any head that was out when the freeze began.
void cEm20a::endFreeze(FreezeParams& record)
{
    cEmCommonBaseWork::endFreeze(record);
    startState(&cEm20a::FreezeEnd);
}

bool cEm20a::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    // A missing sprite set ends the coroutine at once, before any motion is played.
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (leaveWithoutSprites("cEm20a"))
    {
        ICE_CO_END();
    }
    (void)cEmKit::snapToGround(*this, kMoveBody);
    playMotion(kMotionStay);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(30.0f));
    startState(&cEm20a::stay);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

// Polls once per frame; the ahead test runs first, so a player who is ahead never triggers the
// back jump.
bool cEm20a::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    playMotion(kMotionStay);
    for (;;)
    {
        if (isPlayerAhead())
        {
            if (canSwingAttack())
            {
                startState(&cEm20a::SwingAttack);
            }
            else
            {
                startState(&cEm20a::horizontaAttack);
            }
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        if (isPlayerBehind())
        {
            startState(&cEm20a::BackJump);
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// Winds up for 90 frames (twice 45), then throws high or low on an even random draw, and returns
// to stay.
bool cEm20a::horizontaAttack(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cEm20a::horizonAttackReady, new IceCoArgshorizonAttackReady(45.0f));
    if (drawUpperThrow())
    {
        ICE_CO_CALL(&cEm20a::horizonAttackUp, new IceCoArgs);
    }
    else
    {
        ICE_CO_CALL(&cEm20a::horizonAttackDown, new IceCoArgs);
    }
    startState(&cEm20a::stay);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm20a::drawUpperThrow()
{
    sApplication* application = sApplication::instance();
    // Draws of 50 to 99 out of 0 to 99 pick the upper throw; without an application the lower
    // throw is always chosen.
    return application != nullptr && application->random(0) % 100u > 49u;
}

// Winds up twice as long as the horizontal attack (180 frames), swings the head over, holds 60
// frames, then pulls it back.
bool cEm20a::SwingAttack(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cEm20a::horizonAttackReady, new IceCoArgshorizonAttackReady(90.0f));
    ICE_CO_CALL(&cEm20a::headSwing, new IceCoArgs);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(60.0f));
    ICE_CO_CALL(&cEm20a::headBack, new IceCoArgs);
    startState(&cEm20a::stay);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

// Starts the looping swing sound in the death group, waits 2 × halfWait frames, then lets the
// current loop run back to kSwingSoundEnd or earlier before killing that group. This makes the
// wind-up end at a consistent point in the motion.
bool cEm20a::horizonAttackReady(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgshorizonAttackReady);
    playMotion(kMotionSwing);
    {
        auto* sound = new IceCoArgscoSeqSound;
        sound->player = getObjSeq().getPlayer();
        sound->trigger = 0.0f;
        sound->sound = kSoundSwing;
        sound->flags = kSoundFlags;
        sound->repeat = true;
        launchCoroutine(&cActWork::coSeqSound, sound, kGroupDeath);
    }
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(2.0f * args->halfWait));
    while (loopTime() > kSwingSoundEnd)
    {
        ICE_CO_YIELD();
    }
    killTaskGroup(kGroupDeath);
    ICE_CO_FINISH();
}

// The upper throw starts the head 25 px up; the lower one (horizonAttackDown) starts it 2 px up.
// Otherwise the two sequences are the same.
bool cEm20a::horizonAttackUp(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    playMotion(kMotionStandbyUpper);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(25.0f));
    ICE_CO_CALL(&cEm20a::headThrow, new IceCoArgsheadThrow(32.0f, 25.0f, 192.0f));
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(30.0f));
    ICE_CO_CALL(&cEm20a::headBack, new IceCoArgs);
    ICE_CO_FINISH();
}

bool cEm20a::horizonAttackDown(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    playMotion(kMotionStandbyLower);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(25.0f));
    ICE_CO_CALL(&cEm20a::headThrow, new IceCoArgsheadThrow(32.0f, 2.0f, 192.0f));
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(30.0f));
    ICE_CO_CALL(&cEm20a::headBack, new IceCoArgs);
    ICE_CO_FINISH();
}

bool cEm20a::headThrow(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsheadThrow);
    // Clearing mRetracting puts the neck back at its default side for the new throw.
    mRetracting = 0;
    playMotion(kMotionThrow);
    {
        const IceVector3 pos = getPos();
        // The head starts offsetX on the -facingSign side and travels reach − offsetX: 192 − 32 =
        // 160 px over 56 frames.
        spawnHead(IceVector3(pos.x - facingSign() * args->offsetX, pos.y + args->offsetY, pos.z),
                  cEshEm20::kModeThrow, args->reach - args->offsetX, 56.0f);
    }
    ICE_CO_CALL(&cEm20a::waitHeadTrhowEnd, new IceCoArgs);
    ICE_CO_FINISH();
}

bool cEm20a::headSwing(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mRetracting = 0;
    playMotion(kMotionStandbyUpper);
    ICE_CO_CALL(&cEmCommonBaseWork::seqEndWait, new IceCoArgs);
    // Start point is body + (0, 32) + (24 × facingSign, 16), which is 48 px up and 24 px on the
    // +facingSign side, from which the swing runs 64 over 8 frames.
    spawnHead(getPos() + kEm20CentreOffset + IceVector3(facingSign() * 24.0f, 16.0f, 0.0f), cEshEm20::kModeSwing,
              64.0f, 8.0f);
    playMotion(kMotionSlam);
    ICE_CO_CALL(&cEm20a::waitHeadTrhowEnd, new IceCoArgs);
    ICE_CO_FINISH();
}

// Ends when the head is gone or marks itself done, so a head destroyed mid-flight cannot leave the
// body waiting for ever.
bool cEm20a::waitHeadTrhowEnd(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            const cEshEm20* head = mHead.get();
            if (head == nullptr || (head->getStateFlags() & cEshEm20::kStateDone) != 0)
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm20a::headBack(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    cEmKit::playSound(*this, {kSoundBack, kSoundFlags});
    // Set before the head is told to return, so getNeckPos moves the chain end to the pull-back
    // pose from the first frame; it stays set until the next throw or swing clears it.
    mRetracting = 1;
    playMotion(kMotionBack1);
    if (cEshEm20* head = mHead.get(); head != nullptr)
    {
        head->setStateBits(cEshEm20::kStateReturn);
    }
    for (;;)
    {
        {
            const cEshEm20* head = mHead.get();
            if (head == nullptr || head->isEndRequested())
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    playMotion(kMotionBack2);
    ICE_CO_CALL(&cEmCommonBaseWork::seqEndWait, new IceCoArgs);
    ICE_CO_FINISH();
}

// Turns to face the player first, so the jump's negative distance carries the body away from the
// player.
bool cEm20a::BackJump(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setDirection(getDirectionToPlayer());
    playMotion(kMotionJumpStandby);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(24.0f));
    ICE_CO_CALL(&cEm20a::jump, new IceCoArgsjump(-144.0f, 16.0f, 30.0f));
    startState(&cEm20a::stay);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

// Splits the jump into a fixed horizontal move and a ballistic vertical one. For distanceX −144,
// height 16 and time 30: half is 15, g = 32 / 225 ≈ 0.142, vx = 4.8 × facingSign per frame, and vy
// = 16/15 + 0.142 × 7.5 ≈ 2.13. This peaks at 16 px after 15 frames.
bool cEm20a::jump(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t frames = 0;
        bool left = false;
        cWaitLimit landing;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsjump);
    {
        getMotion().stopMove();
        const float t = args->time;
        const float half = t * 0.5f;
        const float g = t > 0.0f ? 2.0f * args->height / (half * half) : 0.0f;
        const float vx = t > 0.0f ? -facingSign() * args->distanceX / t : 0.0f;
        const float vy = t > 0.0f ? args->height / half + g * half * 0.5f : 0.0f;
        setMotionChannel(IceObjMotion::kPosX, vx, 0.0f, t);
        setMotionChannel(IceObjMotion::kPosY, vy, -g, kEm20Endless);
        setOnGroundFlag(0);
    }
    ICE_CO_YIELD();
    // The move a channel hands out reaches the body a frame late: the feet still stand on the floor the
    // frame after the take-off, which is no landing yet.
    lo->landing.start(kFallLimit, "cEm20a", "its jump to land");
    // Keeps looping while airborne. For the first three frames it also keeps looping on ground
    // until the feet have left the floor once. kFallLimit frames end the wait regardless, for
    // example over a pit.
    while ((isOnGroundFlag() == 0 || (!lo->left && lo->frames < 3)) && !lo->landing.expired())
    {
        lo->left = lo->left || isOnGroundFlag() == 0;
        ++lo->frames;
        playMotion(getMotionVelocity(IceObjMotion::kPosY) >= 0.0f ? kMotionJumpRise : kMotionJumpDown);
        ICE_CO_YIELD();
    }
    getMotion().stopMove();
    shakeCameraVertical(1.0f, 4.0f);
    playMotion(kMotionLanding, true);
    ICE_CO_CALL(&cEmCommonBaseWork::seqEndWait, new IceCoArgs);
    ICE_CO_FINISH();
}

// mFreezeEnding holds the neck in its frozen pose while the thaw motion plays. A head that was out
// is waited for and pulled back before the body returns to stay.
bool cEm20a::FreezeEnd(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mFreezeEnding = 1;
    playMotion(kMotionFrozenBack);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(4.0f));
    if (mHead.get() != nullptr)
    {
        ICE_CO_CALL(&cEm20a::waitHeadTrhowEnd, new IceCoArgs);
        ICE_CO_CALL(&cEm20a::headBack, new IceCoArgs);
    }
    mFreezeEnding = 0;
    startState(&cEm20a::stay);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

// ---- cEm20b ----

cEm20b::cEm20b(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cEm20a(pos, flags, p1, p2, p3, layerData, kRow)
{
}

// The close-range swing works on either side: only the absolute x distance to the player is
// compared with kSwingReach (112).
bool cEm20b::canSwingAttack()
{
    cEmPlayerView::cView player;
    return cEmPlayerView::look(player) &&
           std::fabs(player.bodyCenter.x - getLocalMatrix().getTranslation().x) <= kSwingReach;
}

void cEm20b::onDefeated(const RewardBlock& block)
{
    // Score and item drop only happen when the reward block enables them. The death effect is
    // spawned only when no ice was shattered, so a frozen boss does not get both.
    if (block.rewardsOn != 0)
    {
        addScore(0, 0);
        dropItem(-1, 1, 0, 0, false);
    }
    if (!shatterIceIfFrozen())
    {
        spawnDeadEffect(getHitEffectKind(), getCenterPos());
    }
}

void cEm20b::onKilled(const LastHit& /*lastHit*/)
{
    killTaskGroup(kGroupDeath);
    const bool frozen = isFrozen();
    stop(0);
    onDefeated(makeRewardBlock());
    // A frozen boss ends immediately after the boss state change; otherwise the dead state plays
    // its motion first.
    setBossState9();
    if (frozen)
    {
        requestEnd();
        return;
    }
    startState(&cEm20b::dead);
}

bool cEm20b::dead(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The head is told to end before the death motion, so the chain does not outlive the body.
    if (cEshEm20* head = getHead(); head != nullptr)
    {
        head->requestEnd();
    }
    playMotion(kMotionDead, true);
    ICE_CO_CALL(&cEmCommonBaseWork::seqEndWait, new IceCoArgs);
    requestEnd();
    ICE_CO_FINISH();
}

bool cEm20b::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        cWaitLimit landing;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (leaveWithoutSprites("cEm20b"))
    {
        ICE_CO_END();
    }
    playMotion(kMotionAppearStart, true);
    setOnGroundFlag(0);
    // Falls from rest with no time limit; only the landing check below stops it.
    setMotionChannel(IceObjMotion::kPosY, 0.0f, kFallAcceleration, kEm20Endless);
    ICE_CO_YIELD();
    lo->landing.start(kFallLimit, "cEm20b", "its first fall to land");
    while (isOnGroundFlag() == 0 && !lo->landing.expired())
    {
        ICE_CO_YIELD();
    }
    getMotion().stopMove();
    playMotion(kMotionAppearLanding, true);
    // The camera shakes only when the stage has an event object; the landing sound plays either
    // way.
    if (cStageEvent* event = getStageEvent())
    {
        event->cameraShake(4.0f, 8.0f);
    }
    cEmKit::playSound(*this, {kSoundLand, kSoundFlags});
    ICE_CO_CALL(&cEmCommonBaseWork::seqEndWait, new IceCoArgs);
    playMotion(kMotionAppearEnd, true);
    ICE_CO_CALL(&cEmCommonBaseWork::seqEndWait, new IceCoArgs);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(30.0f));
    startState(&cEm20a::stay);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

namespace
{
// Lists both variants, the body and head sounds, and the shared actor sheet, so everything is
// loaded as one unit.
constexpr uint32_t kEm20Types[] = {cEm20a::kType, cEm20b::kType};
constexpr uint32_t kEm20Sounds[] = {cEm20a::kSoundLand, cEm20a::kSoundSwing, cEm20a::kSoundBack,
                                    cEshEm20::kSoundThrow, cEshEm20::kSoundImpact};
constexpr const cUnitSheet* kEm20Uses[] = {&cUnitSheets::kActorBase};
} // namespace

const cUnitSheet cUnitSheets::kEm20 = {"enemy 20", kEm20Types, kEm20Sounds, kEm20Uses, {}};

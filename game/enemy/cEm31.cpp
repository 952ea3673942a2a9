/*
 * Drives a walking shell-thrower as a chain of state coroutines: app snaps it to the ground and
 * hands over to decideAction, which picks fall, an attack (attackStart, attack, afterAttack) or a
 * walk (move); each state ends by starting the next and most return to decideAction. A separate
 * timer coroutine adds elapsed seconds to mAttackTimer every frame whatever the state, and
 * canAttack compares that against the interval set by resetAttack. cEm31a fires and forgets a
 * cEshEm31a shell; cEm31b must hold its shell to attack, gets it back by catching it or after
 * kRegainTime away, and plays a receive state on a catch. The unit sheet at the end registers both
 * types and their sounds.
 */
#include "game/enemy/cEm31.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceScroll.h"
#include "game/actor/cCellMove.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/enemy/shot/cEshEm31.h"
#include "game/framework/TitleUtil.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"

#include <cmath>
#include <numbers>

namespace
{
// Degrees-to-radians factor for the debris angles below.
constexpr float kEm31Degree = std::numbers::pi_v<float> / 180.0f;

/// The application's next draw, as a signed value; 0 without an application.
int32_t em31Draw()
{
    // Only the sign of the draw is used, as a coin flip. With no application the result is 0,
    // which counts as non-negative: a high attack in decideAction and a backward walk at its
    // fallback.
    sApplication* application = sApplication::instance();
    return application != nullptr ? static_cast<int32_t>(application->random(0)) : 0;
}
} // namespace

// ---- cEm31BorkenPiece ----

const std::array<IceVector3, cEm31::cEm31BorkenPiece::kCount> cEm31::cEm31BorkenPiece::kOffsets = {{
    {0.0f, 34.0f, 0.0f},
    {-8.0f, 18.0f, 0.0f},
    {8.0f, 14.0f, 0.0f},
    {1.0f, 21.0f, 0.0f},
}};
// One tilt in radians per debris offset (±10° and ±15°), added to the base angle.
const std::array<float, cEm31::cEm31BorkenPiece::kCount> cEm31::cEm31BorkenPiece::kAngles = {
    -10.0f * kEm31Degree, 10.0f * kEm31Degree, -15.0f * kEm31Degree, 15.0f * kEm31Degree};

int32_t cEm31::cEm31BorkenPiece::burst(cEm31& owner)
{
    cEmKit::Debris debris;
    debris.spriteSet = owner.getSpriteFile();
    debris.motions = cEm31Names::kDebris;
    debris.offsets = kOffsets;
    debris.angles = kAngles;
    // atan2(-1, 0) is −π/2, the direction along negative y that every piece tilts away from.
    debris.baseAngle = std::atan2(-1.0f, 0.0f);
    debris.speed = kSpeed;
    debris.gravity = IceVector3(0.0f, kGravity, 0.0f);
    // Pieces thrown downward are turned up off the floor.
    debris.reflect = true;
    // Facing direction 1 mirrors the pieces with −1; any other direction uses +1.
    return cEmKit::spawnDebris(debris, owner.getPos(), owner.getDirection() == 1 ? -1.0f : 1.0f,
                               owner.getPlacement());
}

// ---- cEm31 ----

cEm31::cEm31(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
             const uint32_t* motionTable, int motionCount, const Record& record)
    : cEmCommonBaseWork(pos, flags, p1, p2, p3, layerData, motionTable, motionCount, &record)
{
    // Starts in the fall motion because it may be placed in the air; the timer coroutine runs in
    // the post-process group so the attack clock advances during every state.
    setHitEffectKind(kEffectSpark);
    startChkDieScreenOut();
    startFallMotion();
    launchCoroutine(&cEm31::timer, new IceCoArgs, kGroupTablePostProc);
}

bool cEm31::canAttack()
{
    // Both values are in seconds: the timer adds time step / 60 per frame.
    return mAttackTimer >= mAttackInterval;
}

void cEm31::resetAttack(float interval)
{
    mAttackTimer = 0.0f;
    mAttackInterval = interval;
}

float cEm31::getWalkSpeed() const
{
    // kWalkRate is per second; dividing by 60 gives one frame's worth, scaled by the time step.
    return kWalkRate / 60.0f * getTimeStep();
}

void cEm31::setWalk(int8_t sign)
{
    // Zero counts as positive, so the walk sign is always ±1.
    mWalkSign = sign < 0 ? -1 : 1;
    cEmKit::startWalkChannel(*this, kWalkRate, mWalkSign);
}

// Returns false with no player, or when the player is between the back-off and approach distances;
// then the walk direction is left as it was. It always turns to face a player it sees first.
bool cEm31::turnAndChooseWalk()
{
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player))
    {
        return false;
    }
    faceTowardWork(player.work);
    const float d = std::fabs(getPos().x - player.bodyCenter.x);
    if (d <= kBackOffDistance)
    {
        setWalk(static_cast<int8_t>(-frontSign()));
        return true;
    }
    if (d >= kApproachDistance)
    {
        setWalk(frontSign());
        return true;
    }
    return false;
}

int32_t cEm31::checkWallAhead()
{
    // The non-zero answer tells whether the blocked walk was forward (1) or backward (−1); 0 means
    // the way is clear.
    const int32_t answer = mWalkSign == frontSign() ? 1 : -1;
    const IceVector3 pos = getPos();
    const float sign = static_cast<float>(mWalkSign);
    const float speed = getWalkSpeed();
    // First probe: the adjust map one and a half body widths plus this frame's step ahead.
    if (getAdjustAttrAt(IceVector3(pos.x + sign * (speed + 1.5f * kMoveBody.width), pos.y, pos.z)) != 0)
    {
        return answer;
    }
    if (const IceScroll* scroll = cCellMove::currentScroll(); scroll != nullptr)
    {
        const float x = pos.x + sign * (speed + 0.6f * kMoveBody.width);
        // Second probe: solid chips 0.6 widths ahead, one pixel at a time up the body; a height of
        // 16 checks 16 rows starting a sub-pixel above the feet.
        for (int32_t step = 0; static_cast<float>(step) < kMoveBody.height; ++step)
        {
            const IceVector3 probe(x, pos.y + TitleUtil::kSubPixel + static_cast<float>(step), pos.z);
            if (cCellMove::shapeOf(scroll->getChipAttr(probe)) == cCellMove::kShapeSolid)
            {
                return answer;
            }
        }
    }
    return cEmKit::isBlockedAhead(*this, mWalkSign) ? answer : 0;
}

bool cEm31::canWalk()
{
    // Needs both ground under the next step and no wall, so it stops at ledges as well as walls.
    return isGroundAhead(mWalkSign, getWalkSpeed()) && checkWallAhead() == 0;
}

void cEm31::onKilled(const LastHit& /*lastHit*/)
{
    // A frozen kill skips the death effect and the debris burst; the effect kind is changed only
    // after the effect has spawned.
    if (!isFrozen())
    {
        spawnDeadEffect(getHitEffectKind(), getCenterPos());
        setHitEffectKind(2);
        (void)cEm31BorkenPiece::burst(*this);
    }
    stop(0);
    onDefeated(makeRewardBlock());
    mDead = true;
}

void cEm31::makeFreezeInfo(FreezeParams& record)
{
    const auto motion = [this](int32_t index)
    {
        // Out-of-range indices, such as −1, give hash 0 instead of reading past the table.
        return index >= 0 && static_cast<uint32_t>(index) < getMotionCount() ? getMotionTable()[index] : 0u;
    };
    captureFreezeState(record, cEmKit::makeFreezeBlock(getObjSeq(), motion(getFreezeMotion()),
                                                       motion(getThawMotion()), kIceBox));
}

bool cEm31::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (leaveWithoutSprites("cEm31"))
    {
        ICE_CO_END();
    }
    // The first attack waits kFirstInterval from spawn.
    resetAttack(kFirstInterval);
    {
        (void)cEmKit::snapToGround(*this, kMoveBody);
    }
    playMotion(getStayMotion());
    startState(&cEm31::decideAction);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm31::timer(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        mAttackTimer += getTimeStep() / 60.0f;
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm31::decideAction(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    stopWalk();
    // Priority: airborne first, then a ready attack, otherwise a walk.
    if (isOnGroundFlag() == 0)
    {
        startFallMotion();
        startState(&cEm31::fall);
    }
    else if (canAttack())
    {
        // Zeroing here starts the clock at the attack; afterAttack sets the real interval later.
        mAttackTimer = 0.0f;
        mAttackHigh = em31Draw() >= 0;
        startState(&cEm31::attackStart);
    }
    else
    {
        if (!turnAndChooseWalk())
        {
            // Random direction when the player is in the middle band or absent: a negative draw
            // walks forward.
            setWalk(em31Draw() < 0 ? frontSign() : static_cast<int8_t>(-frontSign()));
        }
        startState(&cEm31::move);
    }
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm31::move(IceContext& ctx, IceContext::Stack& st)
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
            startState(&cEm31::fall);
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        {
            // Stays true when the walk is blocked; when it can walk, the walk stops only once an
            // attack is ready.
            bool stopping = true;
            if (canWalk())
            {
                stopping = canAttack();
                playMotion(mWalkSign == frontSign() ? getWalkForwardMotion() : getWalkBackMotion());
            }
            if (stopping || isShellCaught())
            {
                break;
            }
        }
        (void)turnAndChooseWalk();
        ICE_CO_YIELD();
    }
    stopWalk();
    // A caught shell takes priority over the usual pause and decision.
    if (isShellCaught())
    {
        startState(&cEm31::receiveShell);
        ICE_CO_GUARD();
        ICE_CO_END();
    }
    playMotion(getStayMotion());
    ICE_CO_SLEEP(kStopFrames);
    startState(&cEm31::decideAction);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm31::fall(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (isOnGroundFlag() != 0)
        {
            startState(&cEm31::decideAction);
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        // A second step on top of the post-process's: a falling thrower drops twice as fast.
        cEmKit::stepAgain(*this, kMoveBody);
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm31::attackStart(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // mAttackHigh, drawn in decideAction, picks the upper or lower pair for both standby and
    // attack.
    playMotion(mAttackHigh ? getStandbyUpperMotion() : getStandbyLowerMotion());
    ICE_CO_SLEEP(kStandbyFrames);
    startState(&cEm31::attack);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm31::attack(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    playMotion(mAttackHigh ? getAttackUpperMotion() : getAttackLowerMotion());
    // The muzzle comes from the sprite set's kShellPos; throwShell is the variant's own, a plain
    // shell for cEm31a or a returning one for cEm31b.
    throwShell(getPlacement(), cEmKit::muzzleOrLog(getObjSeq(), cEm31Names::kShellPos, *this, getSpriteFile()),
               getDirection());
    startState(&cEm31::afterAttack);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm31::afterAttack(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_SLEEP(kAfterFrames);
    // From here the spacing is the variant's interval, not kFirstInterval.
    resetAttack(getAttackInterval());
    startState(&cEm31::decideAction);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm31::receiveShell(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The base form has nothing to receive and goes straight back to deciding.
    startState(&cEm31::decideAction);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

// ---- cEm31a ----

cEm31a::cEm31a(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cEm31(pos, flags, p1, p2, p3, layerData, cEm31Names::kMotionsA.data(),
            static_cast<int>(cEm31Names::kMotionsA.size()), kRecord)
{
}

void cEm31a::throwShell(uint32_t layerData, const IceVector3& position, int32_t direction)
{
    cEmKit::playSound(*this, {kSoundThrow, kSoundThrowFlags});
    cEshEm31::cCreateParam param;
    param.layerData = layerData;
    param.position = position;
    param.direction = direction;
    (void)cEshEm31a::create(param);
}

// ---- cEm31b ----

cEm31b::cEm31b(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cEm31(pos, flags, p1, p2, p3, layerData, cEm31Names::kMotionsB.data(),
            static_cast<int>(cEm31Names::kMotionsB.size()), kRecord)
{
    // Adds the regain clock beside the base's attack timer.
    launchCoroutine(&cEm31b::throwShellTimer, new IceCoArgs, kGroupTablePostProc);
}

bool cEm31b::canAttack()
{
    // Without its shell in hand cEm31b cannot attack, however long the timer runs.
    return mHolding && cEm31::canAttack();
}

void cEm31b::throwShell(uint32_t layerData, const IceVector3& position, int32_t direction)
{
    // Keeps the throw point relative to the body so a catch is judged against that same point as
    // the enemy moves.
    mThrowOffset = IceVector3(position.x - getPos().x, position.y - getPos().y, 0.0f);
    mCaught = false;
    mHolding = false;
    cEmKit::playSound(*this, {kSoundThrow, kSoundThrowFlags});
    cEshEm31b::cCreateParamB param;
    param.layerData = layerData;
    param.position = position;
    param.direction = direction;
    param.thrower = this;
    (void)cEshEm31b::create(param);
}

bool cEm31b::tryCatchShell(const IceVector3& shellPos, float forward)
{
    const IceVector3 pos = getPos();
    // Rejects a shell still ahead of the throw point: facing +1, offset 10, body at 100, a shell
    // at 112 gives 2 > 0 and is refused; at 108 it gives −2 and may be caught.
    if ((shellPos.x - pos.x - mThrowOffset.x) * forward > 0.0f)
    {
        return false;
    }
    if (std::fabs(shellPos.y - pos.y - mThrowOffset.y) > kCatchTolerance || isDead() || isFrozen())
    {
        return false;
    }
    // A catch both flags the receive state for move and restores the shell for attacking.
    mCaught = true;
    mHolding = true;
    resetAttack(kFirstInterval);
    return true;
}

void cEm31b::giveShellBack()
{
    // Gives the shell back without setting mCaught, so no receive state follows.
    resetAttack(kGivenBackInterval);
    mHolding = true;
}

bool cEm31b::receiveShell(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mCaught = false;
    // Plays the back motion that matches the height of the last attack.
    playMotion(isAttackHigh() ? kMotionUpperBack : kMotionLowerBack);
    ICE_CO_SLEEP(kStopFrames);
    resetAttack(kFirstInterval);
    startState(&cEm31::decideAction);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm31b::throwShellTimer(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Away time restarts whenever the shell is held, so each throw gets the full kRegainTime.
        if (mHolding)
        {
            mAwayTime = 0.0f;
        }
        else
        {
            mAwayTime += getTimeStep() / 60.0f;
            if (mAwayTime >= kRegainTime)
            {
                // Once given back the shell is held, and the next frame zeroes the away time.
                giveShellBack();
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kEm31Types[] = {cEm31a::kType, cEm31b::kType};
constexpr uint32_t kEm31Sounds[] = {cEm31a::kSoundThrow, cEm31b::kSoundThrow, cEshEm31b::kSoundBack};
constexpr const cUnitSheet* kEm31Uses[] = {&cUnitSheets::kActorBase};
} // namespace

// Lists both enemy types, the throw sounds and the returning shell's sound, and depends on the
// actor base sheet.
const cUnitSheet cUnitSheets::kEm31 = {"enemy 31", kEm31Types, kEm31Sounds, kEm31Uses, {}};

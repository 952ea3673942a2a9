/*
 * Runs enemy 27, a jumper. Every state is a coroutine that ends by starting the next one with
 * startState. The enemy waits until it sights the player, then walks toward them. When the player
 * is within jump reach ahead, or a wall or a gap lies ahead, it winds up and jumps past the
 * player. If it passes over the player in the air, it hangs there, drops straight down, throws two
 * shells sideways on landing, rests and backs off before walking again. A damaging hit taken while
 * airborne knocks it back once. Variant a (also built with the c record) hops back instead of
 * walking back, and b only brings its own motions, record and landing sound.
 */
#include "game/enemy/cEm27.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/enemy/shot/cEshEm27.h"
#include "game/framework/cUnitSheet.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Passed as the channel time in backMove and bendBack, where the horizontal speed must hold until
// the state stops the move itself.
constexpr float kEm27Endless = std::numeric_limits<float>::max();
/// A move that starts from the ground reaches the body a frame late: the feet still stand on the floor
/// the frame after the take-off, which is no landing yet.
constexpr int32_t kEm27TakeOffFrames = 3;
} // namespace

// ---- cEm27 ----

cEm27::cEm27(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
             const uint32_t* motionTable, int motionCount, const Record& record)
    : cEmCommonBaseWork(pos, flags, p1, p2, p3, layerData, motionTable, motionCount, &record)
{
    setHitEffectKind(kEffectBlood);
    startChkDieScreenOut();
}

// Bounds-checked lookup: a negative index or one at or past the motion count yields 0 instead of
// reading outside the table.
uint32_t cEm27::motionHash(int32_t index) const
{
    return index >= 0 && static_cast<uint32_t>(index) < getMotionCount() ? getMotionTable()[index] : 0u;
}

float cEm27::getWalkSpeed() const
{
    // Turns the walk rate, in pixels a second, into pixels a frame; for example, a rate of 120 at
    // a time step of 1 gives 2 px. The const_cast lets this const getter call getWalkRate.
    return const_cast<cEm27*>(this)->getWalkRate() / 60.0f * getTimeStep();
}

void cEm27::startWalk()
{
    cEmKit::startWalkChannel(*this, getWalkRate(), static_cast<int32_t>(frontSign()));
}

// Flips only when the player's body centre lies on the side it does not face, which means
// direction 1 ends up facing lower x. With no player, or with the player at exactly its x, it
// keeps its direction.
void cEm27::turnToPlayer()
{
    cEmPlayerView::cView player;
    if (cEmPlayerView::look(player))
    {
        const float d = getPos().x - player.bodyCenter.x;
        if ((d > 0.0f && getDirection() == 0) || (d < 0.0f && getDirection() == 1))
        {
            setDirection(1 - getDirection());
        }
    }
}

// False without a player; otherwise the player must be in front and horizontally within kJumpReach
// of the body's translation.
bool cEm27::isPlayerAhead() const
{
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player))
    {
        return false;
    }
    const float x = getLocalMatrix().getTranslation().x;
    return cEmPlayerView::isInFront(x, getDirection(), getDirection() == 0) &&
           std::fabs(player.bodyCenter.x - x) <= kJumpReach;
}

// An active flag counts as sighted without looking at the player; otherwise the test matches
// isPlayerAhead, using kSightReach and getPos.
bool cEm27::isPlayerSighted()
{
    if (isFlagActive())
    {
        return true;
    }
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player))
    {
        return false;
    }
    const float x = getPos().x;
    return cEmPlayerView::isInFront(x, getDirection(), getDirection() == 0) &&
           std::fabs(player.bodyCenter.x - x) <= kSightReach;
}

bool cEm27::isOverPlayer() const
{
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player))
    {
        return false;
    }
    const float x = getLocalMatrix().getTranslation().x;
    // The 8 px it must have moved from mTakeOffX keeps a jump that starts right under the player's
    // centre from turning straight into a drop.
    return std::fabs(player.bodyCenter.x - x) <= kMoveBody.width * 0.5f && std::fabs(x - mTakeOffX) >= 8.0f;
}

void cEm27::throwShells()
{
    const IceVector3 pos = getPos();
    // Each shell starts half the body width plus kShellGap to one side; direction 0 takes the +x
    // side and direction 1 the −x side.
    const float side = kMoveBody.width * 0.5f + kShellGap;
    cEshEm27::cCreateParam param;
    param.layerData = getPlacement();
    param.spriteFile = getSpriteFile();
    param.hitParamId = getShellHitParamId();
    for (const int32_t direction : {0, 1})
    {
        param.position = IceVector3(pos.x + (direction == 0 ? side : -side), pos.y, pos.z);
        param.direction = direction;
        (void)cEshEm27::create(param);
    }
}

bool cEm27::reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result)
{
    // Knock-back is armed only in the air, during jump and fall. The first damaging hit disarms it
    // even when that hit freezes, so it bends back at most once per airborne phase.
    if (mKnockBackArmed && result.damage > 0)
    {
        mKnockBackArmed = false;
        if (!isFreezingHit(record))
        {
            startState(&cEm27::bendBack);
        }
    }
    // The base reaction runs in every case, after the knock-back decision.
    return cActWork::reactToDamage(record, newContact, result);
}

void cEm27::onKilled(const LastHit& /*lastHit*/)
{
    // A frozen kill skips the death sequence and ends the work at once with its reward.
    if (isFrozen())
    {
        stop(0);
        onDefeated(makeRewardBlock());
        return;
    }
    getMotion().stopMove();
    // The death runs from the next frame; the body stops hurting and being hit now.
    clearHitFlags(kHitActive);
    startState(&cEm27::dieSeq);
}

void cEm27::makeFreezeInfo(FreezeParams& record)
{
    captureFreezeState(record, cEmKit::makeFreezeBlock(getObjSeq(), motionHash(getFreezeMotion()),
                                                       motionHash(getThawMotion()), kIceBox));
}

bool cEm27::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Without its sprites the work ends before any state starts.
    if (leaveWithoutSprites("cEm27"))
    {
        ICE_CO_END();
    }
    startFallMotion();
    // Turns first so the first walk heads toward the player; the ground snap then moves it onto
    // the floor and resets the previous position to match.
    turnToPlayer();
    {
        (void)cEmKit::snapToGround(*this, kMoveBody);
        setPrevPos(getPos());
    }
    startState(&cEm27::stay);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm27::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            cEmPlayerView::cView player;
            // Both tests must pass: an active flag alone does not wake it while look finds no
            // player.
            if (cEmPlayerView::look(player) && isPlayerSighted())
            {
                startState(&cEm27::move);
                ICE_CO_GUARD();
                ICE_CO_END();
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm27::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    turnToPlayer();
    playMotion(kMotionWalk);
    startWalk();
    for (;;)
    {
        // Any of the four conditions starts a jump: the player ahead within reach, a wall on
        // either side, or no ground one walk step ahead.
        if (isPlayerAhead() || isWallLeft() != 0 || isWallRight() != 0 ||
            !isGroundAhead(static_cast<int8_t>(frontSign()), getWalkSpeed()))
        {
            startState(&cEm27::startJump);
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm27::startJump(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float distance = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        cEmPlayerView::cView player;
        // The distance is measured before the wind-up and clamped after it. Without a player it is
        // kMaxJumpWidth; a player nearer than kMinJumpWidth still gets the minimum width.
        lo->distance = cEmPlayerView::look(player) ? std::fabs(player.bodyCenter.x - getPos().x) : kMaxJumpWidth;
    }
    getMotion().stopChannel(IceObjMotion::kPosX);
    turnToPlayer();
    playMotion(kMotionJump);
    // A player already within reach gets the shorter wind-up.
    if (isPlayerAhead())
    {
        ICE_CO_SLEEP(kQuickWindUp);
    }
    else
    {
        ICE_CO_SLEEP(kSlowWindUp);
    }
    mJumpWidth = std::clamp(lo->distance, kMinJumpWidth, kMaxJumpWidth);
    startState(&cEm27::jump);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm27::jump(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t frames = 0;
        bool left = false;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Over 2 × the width in kJumpFrames, kJumpHeight high: it lands past the player at the take-off height.
    (void)cEmKit::startHopChannel(*this, static_cast<int32_t>(frontSign()), 2.0f * mJumpWidth, kJumpHeight,
                                  kJumpFrames);
    setOnGroundFlag(0);
    playMotion(kMotionJump, true);
    // Armed for the whole flight; the landing and over-player branches disarm or hand over to
    // fall, which re-arms.
    mKnockBackArmed = true;
    mTakeOffX = getPos().x;
    // Nothing to check in the take-off frame: the ground byte was just cleared, and the take-off x is here.
    ICE_CO_YIELD();
    for (;;)
    {
        // A landing counts once the feet have left the ground, or after kEm27TakeOffFrames checks.
        // Checks at counts 0, 1 and 2 that still find ground are ignored, and count 3 accepts the
        // ground.
        lo->left = lo->left || isOnGroundFlag() == 0;
        if (isOnGroundFlag() != 0 && (lo->left || lo->frames >= kEm27TakeOffFrames))
        {
            mKnockBackArmed = false;
            getMotion().stopMove();
            playMotion(kMotionLanding, true);
            startState(&cEm27::endJump);
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        // The over-player test runs only after the landing test fails, so it is never reached on
        // the frame it lands.
        if (isOverPlayer())
        {
            getMotion().stopMove();
            // It hangs still for kHangFrames before the drop.
            ICE_CO_SLEEP(kHangFrames);
            startState(&cEm27::fall);
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        ++lo->frames;
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm27::endJump(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    turnToPlayer();
    playMotion(kMotionJump);
    ICE_CO_SLEEP(kEndJumpFrames);
    startState(&cEm27::move);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm27::fall(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    playMotion(kMotionDrop);
    // An accelerating move on Y marked endless; the loop below ends it on ground, not on time.
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate + IceObjMotion::kMoveEndless,
                          kDropDistance, kFallFrames);
    mKnockBackArmed = true;
    while (isOnGroundFlag() == 0)
    {
        // A second step on top of the post-process's: the drop is stepped twice a frame.
        cEmKit::stepAgain(*this, kMoveBody);
        ICE_CO_YIELD();
    }
    mKnockBackArmed = false;
    getMotion().stopMove();
    turnToPlayer();
    // Shells are thrown after turning, so the directions match the player's side at landing.
    throwShells();
    playMotion(kMotionLanding);
    playLandingSound();
    ICE_CO_SLEEP(kLandingFrames);
    playMotion(kMotionHipcare);
    // The hip-care wait comes from the variant, then it backs off.
    ICE_CO_SLEEP(getHipcareWait());
    startState(&cEm27::backMove);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm27::backMove(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float distance = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    turnToPlayer();
    playMotion(getBackMotion());
    // Its speed is the back-off's distance over its frames, while the distance counted is the walk's.
    setMotionChannel(IceObjMotion::kPosX, -frontSign() * getBackDistance() / getBackFrames() * getTimeStep(), 0.0f,
                     kEm27Endless);
    for (;;)
    {
        // The counted distance grows by the walk speed each frame, not by the back speed, so the
        // back-off ends when the walk would have covered getBackDistance.
        lo->distance += getWalkSpeed();
        // The ground test looks behind it, in the direction it is moving.
        if (isWallLeft() != 0 || isWallRight() != 0 ||
            !isGroundAhead(static_cast<int8_t>(-frontSign()), getWalkSpeed()) || lo->distance >= getBackDistance())
        {
            break;
        }
        ICE_CO_YIELD();
    }
    getMotion().stopMove();
    playMotion(kMotionJump);
    ICE_CO_SLEEP(getBackWait());
    startState(&cEm27::move);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm27::bendBack(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    turnToPlayer();
    playMotion(kMotionDamage);
    // It is pushed away from the player at kBendSpeed while falling, until the ground flag is set.
    setMotionChannel(IceObjMotion::kPosX, -frontSign() * kBendSpeed * getTimeStep(), 0.0f, kEm27Endless);
    startFallMotion();
    while (isOnGroundFlag() == 0)
    {
        ICE_CO_YIELD();
    }
    getMotion().stopMove();
    playMotion(kMotionLanding);
    ICE_CO_SLEEP(kLandingFrames);
    playMotion(kMotionHipcare);
    ICE_CO_SLEEP(kBendHipcareFrames);
    playMotion(kMotionJump);
    startState(&cEm27::move);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm27::dieSeq(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Out of the hit pass while it dies: no more kills, and no contact damage from the dying body.
    clearHitFlags(kHitActive);
    if (hasDeadMotion())
    {
        // The dead effect uses the current effect kind before it is switched to 2.
        spawnDeadEffect(getHitEffectKind(), getCenterPos());
        setHitEffectKind(2);
        playMotion(getDeadMotion());
        ICE_CO_CALL(&cEmCommonBaseWork::seqEndWait, new IceCoArgs);
    }
    // Without a dead motion it ends at once with its reward.
    stop(0);
    onDefeated(makeRewardBlock());
    ICE_CO_FINISH();
}

// ---- cEm27a ----

cEm27a::cEm27a(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData, bool spriteA)
    : cEm27(pos, flags, p1, p2, p3, layerData, cEm27Names::kMotionsA.data(),
            static_cast<int>(cEm27Names::kMotionsA.size()), spriteA ? kRecordA : kRecordC),
      mSpriteA(spriteA)
{
}

// Both factories build the same class; the flag picks record A or C and is kept in mSpriteA.
IceWorkBase* cEm27a::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                            uint32_t p3, uint32_t layerHash)
{
    return new cEm27a(pos, flags, p1, p2, p3, layerHash, true);
}

IceWorkBase* cEm27a::createC(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                             uint32_t p3, uint32_t layerHash)
{
    return new cEm27a(pos, flags, p1, p2, p3, layerHash, false);
}

// Starts from typeRow and replaces only the type, the preload and the factory, so layer and spawn
// margin stay shared.
IceSetObjInfo cEm27a::typeRowC()
{
    IceSetObjInfo info = typeRow();
    info.type = kTypeC;
    info.preload = kPreloadC;
    info.create = &createC;
    return info;
}

void cEm27a::playLandingSound()
{
    cEmKit::playSound(*this, {kSoundLanding, kSoundLandingFlags});
}

bool cEm27a::backMove(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t frames = 0;
        bool left = false;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    turnToPlayer();
    (void)cEmKit::startHopChannel(*this, static_cast<int32_t>(-frontSign()), getBackDistance(), 16.0f,
                                  getBackFrames());
    setOnGroundFlag(0);
    playMotion(getBackMotion(), true);
    ICE_CO_YIELD();
    for (;;)
    {
        lo->left = lo->left || isOnGroundFlag() == 0;
        if (isOnGroundFlag() != 0 && (lo->left || lo->frames >= kEm27TakeOffFrames))
        {
            break;
        }
        ++lo->frames;
        ICE_CO_YIELD();
    }
    // Only the X channel is stopped here, unlike the base backMove, which stops the whole move.
    getMotion().stopChannel(IceObjMotion::kPosX);
    playMotion(kMotionJump);
    ICE_CO_SLEEP(getBackWait());
    startState(&cEm27::move);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

// ---- cEm27b ----

cEm27b::cEm27b(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cEm27(pos, flags, p1, p2, p3, layerData, cEm27Names::kMotionsB.data(),
            static_cast<int>(cEm27Names::kMotionsB.size()), kRecord)
{
}

void cEm27b::playLandingSound()
{
    cEmKit::playSound(*this, {kSoundLanding, kSoundLandingFlags});
}

namespace
{
constexpr uint32_t kEm27Types[] = {cEm27a::kType, cEm27a::kTypeC, cEm27b::kType};
constexpr uint32_t kEm27Sounds[] = {cEm27a::kSoundLanding, cEm27b::kSoundLanding};
constexpr const cUnitSheet* kEm27Uses[] = {&cUnitSheets::kActorBase};
} // namespace

// The unit sheet gathers the three registered types and the two landing sounds, and depends on the
// actor base sheet.
const cUnitSheet cUnitSheets::kEm27 = {"enemy 27", kEm27Types, kEm27Sounds, kEm27Uses, {}};

/*
 * Runs the homing flyer variants and the generators of three of them. A variant is set up at
 * construction, out of the hit pass. app then leaves at once without sprites, or stays hidden
 * until the player enters the appear range, then shows, becomes hittable and plays its appearance
 * before chase. chase makes the per-axis decisions each frame through chaseStepX and chaseStepY,
 * which keep their sign, timer and count in Axis records, and then advances the animator. A touch
 * or a defeat sets mDying and leads to die, which plays the death and ends.
 */
#include "game/enemy/cEm06.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEm07.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/framework/cUnitSheet.h"

#include <array>
#include <limits>

namespace
{
// Used as the channel duration, so a set velocity or ramp does not run out on its own.
constexpr float kEndless = std::numeric_limits<float>::max();

// Generators place the flyer anywhere, with its own move body.
const std::array<cGntWork::StartRecord, 1> kEm06Starts = []
{
    std::array<cGntWork::StartRecord, 1> out{};
    out[0].placementMode = cGntWork::kPlaceAnywhere;
    out[0].moveBody = cEm06::kMoveBody;
    return out;
}();
} // namespace

// Generated flyers face the player and show at once (flags 4), and go once off screen.
const cGntSetup kEm06GeneratorSetup = {kEm06Starts, 4, true};

cEm06::cEm06(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cEmCommonBaseWork(pos, flags, p1, p2, p3, layerData, cEm06Names::kMotions.data(),
                        static_cast<int>(cEm06Names::kMotions.size()), &kRecord)
{
}

void cEm06::setupAtPosition(const IceVector3& pos, uint32_t /*unused0*/, uint32_t /*unused1*/,
                            uint32_t /*unused2*/, uint32_t /*unused3*/, uint32_t /*unused4*/)
{
    applyCommonSetup(*this);
    (void)playMotionIndex(kMotionStay, true);
    setPos(pos);
    setHitEffectKind(kEffectSpark);
    // Facing comes from the placement flags, as the generator setup's flags 4 use it.
    faceByFlags();
    // Harmless until it shows.
    clearHitFlags(kHitActive);
}

float cEm06::getChaseTargetY() const
{
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player))
    {
        return 0.0f;
    }
    const float height = getChaseParams().height;
    // With a homing height of 22: a player body 30 high gives feet + 22; a body 20 high gives its
    // centre.
    return height > player.bodyHeight ? player.bodyCenter.y : player.position.y + height;
}

void cEm06::chaseStepX()
{
    cEmPlayerView::cView player;
    if (mChaseX.timer > 0.0f || !cEmPlayerView::look(player))
    {
        return;
    }
    const ChaseParams& c = getChaseParams();
    const int32_t before = mChaseX.sign;
    mChaseX.sign = getPos().x > player.position.x ? -1 : 1;
    // The first decision waits twice the period: 60 frames for periodX 30, then 30 between later
    // decisions.
    mChaseX.timer = mChaseX.count == 0 ? 2.0f * c.periodX : c.periodX;
    mChaseX.count = 1;
    const float target = c.speedX * static_cast<float>(mChaseX.sign);
    if (mChaseX.sign * before <= 0)
    {
        // A turn (or the first decision) eases: the animator runs twice a frame while chasing, so the ramp
        // reaches the new velocity as the timer runs out.
        const float now = getMotionVelocity(IceObjMotion::kPosX);
        // From 1.3 toward −1.3 with a 60-frame timer, the step is −2.6 / 120; applied twice per
        // frame for 60 frames, it reaches −1.3 as the timer ends.
        setMotionChannel(IceObjMotion::kPosX, now, (target - now) / (2.0f * mChaseX.timer), kEndless);
        return;
    }
    // Keeping its way, it takes the speed at once.
    setMotionChannel(IceObjMotion::kPosX, target, 0.0f, kEndless);
}

void cEm06::chaseStepY()
{
    cEmPlayerView::cView player;
    if (mChaseY.timer > 0.0f || !cEmPlayerView::look(player))
    {
        return;
    }
    const ChaseParams& c = getChaseParams();
    const int32_t before = mChaseY.sign;
    const float target = getChaseTargetY();
    const float y = getPos().y;
    float speed = 0.0f;
    mChaseY.sign = 0;
    // Outside the dead zone it climbs or sinks; inside it, the sign and speed are 0.
    if (target > y + kDeadZone)
    {
        mChaseY.sign = 1;
        speed = c.climb;
    }
    else if (target < y - kDeadZone)
    {
        mChaseY.sign = -1;
        speed = c.sink;
    }
    mChaseY.timer = c.periodY;
    // The hover applies to a reversal and also to leaving a level decision (before 0), but never
    // to the first decision.
    if (mChaseY.count != 0 && mChaseY.sign != 0 && mChaseY.sign * before <= 0)
    {
        // It hovers before it reverses.
        mChaseY.timer = kReversePause;
        speed = 0.0f;
    }
    ++mChaseY.count;
    setMotionChannel(IceObjMotion::kPosY, static_cast<float>(mChaseY.sign) * speed, 0.0f, kEndless);
}

bool cEm06::init(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_FINISH();
}

bool cEm06::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Without its sprites the flyer leaves before it ever shows.
    if (cEmKit::leaveWithoutSprites(*this, getObjSeq().getObjSeq(), "cEm06", getSpriteFile()))
    {
        ICE_CO_END();
    }
    getMotion().stopMove();
    (void)playMotionIndex(kMotionStay, true);
    setVisible(false);
    // Polled each frame while invisible and harmless.
    while (!cEm07::isPlayerInAppearRange(*this))
    {
        ICE_CO_YIELD();
    }
    setVisible(true);
    addHitFlags(kHitActive);
    getMotion().stopMove();
    cEmKit::playSound(*this, {kSoundAppear, kSoundAppearFlags});
    (void)playMotionIndex(kMotionAppearLoop, true);
    // A 30-frame appear loop, then the appear motion plays to its end.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kAppearPause));
    (void)playMotionIndex(kMotionAppear, true);
    ICE_CO_CALL(&cEmCommonBaseWork::seqEndWait, new IceCoArgs);
    startState(&cEm06::chase);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm06::chase(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playMotionIndex(kMotionStay, true);
    setVelocity(IceVector3());
    // Fresh axes make the first X decision take the doubled period and keep the first Y decision
    // from hovering.
    mChaseX = Axis();
    mChaseY = Axis();
    for (;;)
    {
        chaseStepX();
        chaseStepY();
        // The work's post-process advances the animator again this frame: every acceleration acts twice.
        getMotion().update();
        // Faces 1 while the last X sign is negative, and 0 otherwise, including before the first
        // decision.
        setDirection(mChaseX.sign < 0 ? 1 : 0);
        // Decisions fire on the first frame a timer is no longer above zero.
        mChaseX.timer -= getTimeStep();
        mChaseY.timer -= getTimeStep();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm06::die(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    (void)playMotionIndex(kMotionDead, true);
    ICE_CO_CALL(&cEmCommonBaseWork::seqEndWait, new IceCoArgs);
    requestEnd();
    ICE_CO_FINISH();
}

bool cEm06::onAttackHit(const IceHitRecord& record, bool newContact)
{
    // Only the first new contact, and never while dying, starts die; the result is false in every
    // case.
    if (newContact && mDying == 0)
    {
        // Touching the player spends it: it dies unpaid, and out of the hit pass so that no later blow can
        // pay for it.
        mDying = 1;
        clearHitFlags(kHitActive);
        startState(&cEm06::die);
    }
    (void)cActWork::onAttackHit(record, newContact);
    return false;
}

void cEm06::onDefeated(const RewardBlock& block)
{
    // Score and item come only when the block allows rewards. mDying is set either way, so a later
    // touch starts no second death.
    if (block.rewardsOn != 0)
    {
        addScore(1, 0);
        dropItem(-1, 1, 0, 0, false);
    }
    mDying = 1;
    if (shatterIceIfFrozen())
    {
        // The ice took its body with it: nothing is left to play its death.
        requestEnd();
        return;
    }
    spawnDeadEffect(kEffectSpark, getCenterPos());
    startState(&cEm06::die);
}

void cEm06::makeFreezeInfo(FreezeParams& record)
{
    // The freeze poses are frozen0 and frozen1 from the table, with the 16 px ice block as the
    // shape.
    captureFreezeState(record, cEmKit::makeFreezeBlock(getObjSeq(), cEm06Names::kMotions[kMotionFrozen0],
                                                       cEm06Names::kMotions[kMotionFrozen1], kIceBlock));
}

namespace
{
constexpr uint32_t kEm06Types[] = {cEm06a::kType, cEm06b::kType, cEm06c::kType, cEm06d::kType};
constexpr uint32_t kEm06Sounds[] = {cEm06::kSoundAppear};
constexpr const cUnitSheet* kEm06Uses[] = {&cUnitSheets::kActorBase};
constexpr uint32_t kGnt06Types[] = {cGnt06aTemp::kType, cGnt06cTemp::kType, cGnt06dTemp::kType};
// Generators exist only for variants a, c and d, in the order of kGnt06Types.
constexpr uint32_t kGnt06Makes[] = {cEm06a::kType, cEm06c::kType, cEm06d::kType};
} // namespace

const cUnitSheet cUnitSheets::kEm06 = {"enemy 06", kEm06Types, kEm06Sounds, kEm06Uses, {}};
const cUnitSheet cUnitSheets::kGnt06 = {"enemy 06's generators", kGnt06Types, {}, {}, kGnt06Makes};

/*
 * Builds and runs Corvia's shots. The constructor takes each shot's motion, hit parameters and
 * constant flight velocity from a per-kind row, and main hands the flight to the move coroutine.
 * move steps the shot every frame until mEndRequest is raised by a hit callback, then swaps itself
 * for disappear, which stops the shot and asks for its end. The spread controller makes the three
 * spread shots, puts each into a game manager shot slot, and keeps the volley's hit targets that
 * modifyDamageDealt consults. Only the returning shot brakes near the view edge, turns back and is
 * caught through isAlwaysHit; a freeze saves its velocity in FreezeParams, and endFreeze restores
 * it with the kept mBrake.
 */
#include "game/player/cPshCorvia.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceObjMotion.h"
#include "game/framework/sApplication.h"
#include "game/framework/sGameManager.h"

#include <cmath>
#include <limits>

// The order follows the kMotion constants, not the kinds: spread 45 is at 1 and spread 30 at 3, so
// always index this through those constants.
const std::array<uint32_t, 7> cPshCorvia::kMotions = {
    IceNameHash("corvia_w1"), IceNameHash("corvia_w2_45"),      IceNameHash("corvia_w2_60"),
    IceNameHash("corvia_w2_30"), IceNameHash("corvia_w3"), IceNameHash("corvia_w3_frozen0"),
    IceNameHash("corvia_w3_frozen1"),
};

namespace
{
/// What differs between the kinds: the motion, the hit parameters and the flight, at `speed` pixels per
/// frame rising `angle` radians above the horizontal.
struct cKindRow
{
    uint8_t motion;
    int32_t paramId;
    float angle;
    float speed;
};
using S = cPshCorvia;
// Indexed by kind, so the rows must stay in kKind order 0 to 4. The angles are π/6, π/4 and π/3.
// For example, spread 45 at 5.5 flies about 3.89 across and 3.89 up per frame.
constexpr std::array<cKindRow, S::kKindCount> kKinds = {{
    {S::kMotionStraight, S::kParamStraight, 0.0f, S::kStraightSpeed},
    {S::kMotionSpread30, S::kParamSpread, 0.5235988f, S::kSpreadSpeed},
    {S::kMotionSpread45, S::kParamSpread, 0.7853982f, S::kSpreadSpeed},
    {S::kMotionSpread60, S::kParamSpread, 1.0471976f, S::kSpreadSpeed},
    {S::kMotionReturn, S::kParamReturn, 0.0f, S::kReturnSpeed},
}};

// Used as the length of every motion channel entry, so a velocity holds for the whole flight.
constexpr float kEndless = std::numeric_limits<float>::max();

bool isSpread(int32_t kind)
{
    return kind >= S::kKindSpread30 && kind <= S::kKindSpread60;
}

/// −1 facing right, +1 facing left: forward is −s.
float sideOf(int32_t direction)
{
    return 2.0f * static_cast<float>(direction) - 1.0f;
}

cHitWork* ownerOf(const IceSHitEng::IceHitSide& side)
{
    return side.params != nullptr ? static_cast<cHitWork*>(side.params->getOwner()) : nullptr;
}
} // namespace

float cPshCorvia::spreadAngle(int32_t kind)
{
    // Gives 0 for the straight, returning and unknown kinds.
    return isSpread(kind) ? kKinds[static_cast<size_t>(kind)].angle : 0.0f;
}

// ---- The spread's controller ----

cPshCorvia::cControl* cPshCorvia::cControl::create(const cCreate& record)
{
    // With no layer host, neither the controller nor any shot is made.
    if (IceWorkBase::getLayerHost() == nullptr)
    {
        return nullptr;
    }
    auto* control = new cControl;
    cCreate shot = record;
    // Each shot copied from `shot` points back at this controller, which modifyDamageDealt relies
    // on for the volley's shared target record.
    shot.controller = control;
    sGameManager* game = sGameManager::instance();
    for (size_t i = 0; i < kSpreadSlots.size(); ++i)
    {
        // The loop's i of 0, 1 and 2 gives kinds 1, 2 and 3 and, in step, slots 4, 5 and 6.
        shot.kind = kKindSpread30 + static_cast<int32_t>(i);
        cPshCorvia* made = cPshCorvia::create(shot);
        control->addShot(made);
        if (game != nullptr)
        {
            game->setShotSlot(kSpreadSlots[i], made);
        }
    }
    return attachToShotLayer(control) ? control : nullptr;
}

// ---- The shots ----

cPshCorvia* cPshCorvia::create(const cCreate& record)
{
    auto* shot = new cPshCorvia(record);
    return attachToShotLayer(shot) ? shot : nullptr;
}

cPshCorvia::cPshCorvia(const cCreate& record)
    : cPshWork(static_cast<uint32_t>(record.kind), kPlayerOwner), mController(record.controller)
{
    loadParams(1, static_cast<int32_t>(kKindPlayerShot));
    // Starts on the straight motion; a known kind replaces it a few lines below.
    setUpShot(kSpriteSet, kMotions[kMotionStraight], record.position, record.direction);
    setMoveBody(kMoveBody);
    setViewRect(&kViewRect);
    setCenterOffset({0.0f, 0.0f, 0.0f});
    setViewMargins(kViewMargin, kViewMargin);
    if (record.kind >= 0 && record.kind < kKindCount)
    {
        // An unknown kind keeps the set-up above and never moves.
        const cKindRow& row = kKinds[static_cast<size_t>(record.kind)];
        playMotion(row.motion);
        setParamId(row.paramId);
        const float s = sideOf(record.direction);
        // Example: a straight shot facing right (direction 0) has s = −1, so x is +4.5 and y is 0.
        // A 60° spread facing left has s = 1, so x is −2.75 and y is about 4.76.
        setMotionChannelEntry(IceObjMotion::kPosX, -s * std::cos(row.angle) * row.speed, kEndless);
        setMotionChannelEntry(IceObjMotion::kPosY, std::sin(row.angle) * row.speed, kEndless);
        if (record.kind == kKindReturn)
        {
            getHitParams().attackGroup = kReturnHitGroup;
            getHitParams().bodyGroup = kReturnHitGroup;
            setFreezable(true);
            setViewMargins(kReturnViewMargin, kReturnViewMargin);
            setMoveBody(kReturnBody);
            setViewRect(&kReturnViewRect);
            // Thrown next to the edge it never slows: it flies straight out of the view.
            mEdgeReached = isNearViewEdge(record.position.x) ? 1 : 0;
        }
    }
    startChkDieScreenOut();
}

cPshCorvia::~cPshCorvia() = default;

void cPshCorvia::playMotion(uint8_t index)
{
    // An index past the table plays nothing.
    if (index < kMotions.size())
    {
        (void)playMotionHash(kMotions[index], index);
    }
}

bool cPshCorvia::isNearViewEdge(float x)
{
    const sApplication* app = sApplication::instance();
    IceVector3 camera;
    // Without an application or camera position, no x counts as near the edge, so the returning
    // shot never starts to brake through this test.
    if (app == nullptr || !app->findCameraPos(camera))
    {
        return false;
    }
    // inner = 200 − 40 = 160. With the camera at x 500, any x at or below 340, or at or above 660,
    // is near the edge.
    const float inner = kHalfViewWidth - kEdgeMargin;
    return x <= camera.x - inner || x >= camera.x + inner;
}

// ---- The hit flow ----

bool cPshCorvia::isAlwaysHit(const IceHitRecord& record)
{
    const cHitWork* victim = ownerOf(record.own);
    if (victim == nullptr || victim->getType() != kKindPlayer || getKind() != kKindReturn || isFrozen() ||
        mTurned == 0)
    {
        return false;
    }
    // The attack is switched off and the end is requested before returning true: move leaves its
    // loop on its next pass, and disappear ends the shot.
    clearHitFlags(kHitActive);
    mEndRequest = 1;
    return true;
}

bool cPshCorvia::onAttackHit(const IceHitRecord& /*record*/, bool /*newContact*/)
{
    // Kinds 0 to 3 switch their attack off so each lands only once. The returning shot keeps its
    // attack on, and every kind answers false.
    if (getKind() >= kKindStraight && getKind() <= kKindSpread60)
    {
        clearHitFlags(kHitActive);
        mEndRequest = 1;
    }
    return false;
}

int32_t cPshCorvia::modifyDamageDealt(const IceHitRecord& record, int32_t damage)
{
    if (getKind() == kKindReturn)
    {
        // The returning shot deals its full damage and leaves its attack on.
        return damage;
    }
    int32_t dealt = damage;
    // The first shot of a volley to hit a victim records it. Any later hit on that victim from the
    // same volley deals 2 instead. Example: the 30° and 45° shots both hit one enemy for 8, so it
    // takes 8 and then 2.
    if (isSpread(getKind()) && mController != nullptr)
    {
        cHitWork* victim = ownerOf(record.own);
        if (mController->hasHitTarget(victim))
        {
            dealt = kSpreadRepeatDamage;
        }
        else
        {
            mController->addHitTarget(victim);
        }
    }
    clearHitFlags(kHitActive);
    return dealt;
}

bool cPshCorvia::reactToDamage(const IceHitRecord& record, bool /*newContact*/, HitResult& /*result*/)
{
    const cHitWork* attacker = ownerOf(record.other);
    return isFrozen() && attacker != nullptr && attacker->getType() == kKindPlayer;
}

void cPshCorvia::onKilled(const LastHit& lastHit)
{
    // The base handling runs first; only then are the motion stopped and the shot ended.
    cPshWork::onKilled(lastHit);
    // Broken ice leaves nothing to thaw and fly on.
    getMotion().stopMove();
    endShot();
}

void cPshCorvia::beginFreeze(FreezeParams& record)
{
    // The flight stands still; its speed is kept for the thaw.
    record.savedVelocity = {getMotionVelocity(IceObjMotion::kPosX), getMotionVelocity(IceObjMotion::kPosY), 0.0f};
    setVelocity(IceVector3());
    getMotion().stopMove();
    // seq and label are kept in the record so that the base thaw can return the shot to where it
    // was.
    record.seq = getSeq();
    record.label = getLabel();
    record.savedMotion = kMotions[kMotionReturn];
    record.freezeMotion = kMotions[kMotionFrozen];
    record.thawMotion = kMotions[kMotionThaw];
    playMotion(kMotionFrozen);
    setObjAdjust(kIceShape, getIceBlockShape());
    setStateBit(kStateFrozen, true);
}

void cPshCorvia::endFreeze(FreezeParams& record)
{
    // The base thaw runs first. Then x gets back the saved velocity with mBrake, so a shot frozen
    // while braking keeps braking; y gets no acceleration.
    cPshWork::endFreeze(record);
    playMotion(kMotionReturn);
    setMotionChannel(IceObjMotion::kPosX, record.savedVelocity.x, mBrake, kEndless);
    setMotionChannelEntry(IceObjMotion::kPosY, record.savedVelocity.y, kEndless);
}

// ---- The flight ----

bool cPshCorvia::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Both action groups are cleared before move is launched, so only one flight coroutine runs.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cPshCorvia::move, new IceCoArgs, kGroupAction);
    // main only idles from here; the flight lives in move.
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cPshCorvia::stepReturn()
{
    // +1 when facing right and −1 when facing left.
    const float forward = -sideOf(getDirection());
    if (mEdgeReached != 0)
    {
        const float v = getMotionVelocity(IceObjMotion::kPosX);
        // A velocity of 0 reads as +1. Facing right with brake −0.25, v goes 3.5, 3.25 … 0.25, 0,
        // then −0.25, and mTurned is set only at that last value.
        if ((v < 0.0f ? -1.0f : 1.0f) != forward)
        {
            mTurned = 1;
        }
        // After the turn, v first exceeds 3.5 in size at −3.75, 29 frames after braking began.
        // From then on the brake is 0 and that speed holds.
        if (std::fabs(v) > kReturnSpeed && mBrake != 0.0f)
        {
            // Back up to speed: it keeps it from here on.
            mBrake = 0.0f;
            setMotionChannel(IceObjMotion::kPosX, v, 0.0f, kEndless);
        }
    }
    else if (isNearViewEdge(getPos().x))
    {
        // Entering the edge zone resets x to forward × 3.5 and starts braking against the flight,
        // at −forward × 0.25 per frame.
        mEdgeReached = 1;
        mBrake = -forward * kReturnBrake;
        setMotionChannel(IceObjMotion::kPosX, forward * kReturnSpeed, mBrake, kEndless);
    }
}

bool cPshCorvia::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            const IceVector3 d = getMotion().getDelta();
            const int32_t kind = getKind();
            if (kind >= kKindStraight && kind <= kKindSpread60)
            {
                movePosWithParams(d, getMoveBody(), isOnGroundFlag() != 0, true);
            }
            else if (kind == kKindReturn)
            {
                movePosWithParams(d, getMoveBody(), isOnGroundFlag() != 0, false);
                // Runs after the move, so the edge test sees this frame's position.
                stepReturn();
            }
        }
        // Checked after the move, so a frame that raised the request still moves once.
        if (mEndRequest != 0)
        {
            break;
        }
        ICE_CO_YIELD();
    }
    clearHitFlags(kHitActive);
    // move's own group is killed before disappear is launched into it, so disappear is not killed
    // along with move.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cPshCorvia::disappear, new IceCoArgs, kGroupAction);
    ICE_CO_END();
    ICE_CO_FINISH();
}

bool cPshCorvia::disappear(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    requestEnd();
    ICE_CO_FINISH();
}

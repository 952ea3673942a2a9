/*
 * Runs the shell sentry in two kinds, one that bites (cEm13a) and one that shoots (cEm13b), on a
 * shared cycle of coroutine states. After app, commonApp stands it on the ground closed. stayClose
 * then waits closed, falling if it loses the ground, until the kind's detectPlayer sees the player
 * while it is on screen; the sentry opens, runs the kind's action and goes through closeShell back
 * to stayClose. mShellClosed ties the shell's state to freezing and to the platform body, and
 * mRest makes each stayClose after an action rest first. Each kind's Variant row supplies its
 * motions, shapes, timings and per-flags facing.
 */
#include "game/enemy/cEm13.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceSceneContext.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/shot/cEshEm13b.h"
#include "game/framework/cScene.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

namespace
{

// A linear search; an empty list never matches.
bool isAmong(int32_t id, std::span<const int32_t> ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

/// Whether `position` lies on the running scene's screen; false without a scene.
bool isOnScreen(const IceVector3& position)
{
    const sApplication* app = sApplication::instance();
    const cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    return scene != nullptr && scene->isPointOnScreen(position);
}
} // namespace

// ---- the kinds' rows ----

const cEm13::Variant cEm13a::kVariant = {
    "cEm13a",
    kIndex,
    97,
    kSpriteSet,
    {},
    {},
    0,
    kMotionStay0,
    kMotionAtackStart,
    kMotionClose,
    {kMotionFrozen2, kMotionFrozen3},
    {kMotionFrozen0, kMotionFrozen1},
    6,
    90,
    {{{kFacePlayer, 0}, {1, 0}, {0, 0}, {kFacePlayer, 0}, {kFacePlayer, 0}, {kFacePlayer, 0}}},
};

// Unlike cEm13a's row, this one has a non-zero adjust attribute and two shapes, so the shell gets
// a platform body; in its last table some placement flags set a fixed facing and a back-turned
// switch in place of facing the player.
const cEm13::Variant cEm13b::kVariant = {
    "cEm13b",
    kIndex,
    98,
    kSpriteSet,
    {0.0f, 12.0f, 32.0f, 24.0f},
    {0.0f, 12.0f, 24.0f, 24.0f},
    0x08000010u,
    kMotionStay0,
    kMotionShotStart,
    kMotionClose,
    {kMotionFrozen2, kMotionFrozen3},
    {kMotionFrozen0, kMotionFrozen1},
    30,
    120,
    {{{kFacePlayer, 0}, {kFacePlayer, 1}, {1, 0}, {0, 0}, {1, 1}, {0, 1}}},
};

// ---- cEm13 ----

cEm13::cEm13(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
             const Variant& variant, const uint32_t* motions, int motionCount)
    : cEmCommonBaseWork(pos, flags, p1, p2, p3, layerData, motions, motionCount, &kRecord), mVariant(variant)
{
    setHitEffectKind(kEffectBlood);
    startChkDieScreenOut();
    // The facing from the flags row is set here at making and again in app.
    applyFlagsFacing();
}

const cEm13::FlagsRow& cEm13::flagsRow() const
{
    static const FlagsRow kFacesPlayer;
    // The placement flags pick a row of the variant's table; kFacesPlayer is the fallback row
    // handed to tableAt, together with the variant's name.
    return cEmKit::tableAt(getFlags(), mVariant.flags, kFacesPlayer, mVariant.name);
}

void cEm13::applyFlagsFacing()
{
    const int8_t facing = flagsRow().facing;
    // A row of kFacePlayer turns it toward the player; any other value is used as the direction
    // itself.
    setDirection(facing == kFacePlayer ? getDirectionToPlayer() : facing);
}

void cEm13::setShellPlatform(bool closed)
{
    // A zero attribute, as in cEm13a's row, means no platform body at all.
    if (mVariant.adjustAttr != 0)
    {
        setObjAdjust(closed ? mVariant.closedShape : mVariant.openShape, mVariant.adjustAttr);
    }
}

float cEm13::dxToPlayer(const cEmPlayerView::cView& player)
{
    return player.bodyCenter.x - getPos().x;
}

bool cEm13::isAtSeeingHeight(const cEmPlayerView::cView& player)
{
    const float dy = player.bodyCenter.y - getPos().y;
    // Both bounds are strict, and a player at exactly the same height is never seen: with
    // kSeeAbove at, say, 40, a dy of 39 is seen, but 40 and 0 are not.
    return (dy > 0.0f && dy < kSeeAbove) || (dy < 0.0f && dy > -kSeeBelow);
}

bool cEm13::isGuardEffective(const IceHitRecord& record)
{
    // The shell holds against everything but the heaviest blows, whatever their side or guard-break flag.
    return !isAmong(cEmKit::attackerParamId(record), kGuardPassIds);
}

void cEm13::spawnGuardEffectOnPartner(const IceHitRecord& record)
{
    const IceSceneContext* context = IceSSceneContext::current();
    const auto* params = static_cast<const cHitParams*>(record.other.params);
    // The attacker's work comes from the hit's parameters; without parameters there is no
    // attacker.
    cHitWork* attacker = params != nullptr ? params->getWork() : nullptr;
    // Without a scene root or an attacker, no effect is spawned.
    if (context == nullptr || context->getRootTransform() == nullptr || attacker == nullptr)
    {
        return;
    }
    const IceVector3 at = attacker->getCenterPos();
    const IceVector3 centre = getCenterPos();
    const float d = at.x - centre.x;
    if (isAmong(params->paramId, kEdgeSparkIds))
    {
        // Blades spark on the edge of the shell that faces them.
        const float edge = centre.x + kMoveBody.width * 0.5f * (d < 0.0f ? -1.0f : 1.0f);
        // d still gives the side; only the effect's x moves to the edge, and it keeps the
        // attacker's height.
        spawnGuardEffect(d, IceVector3(edge, at.y, centre.z));
        return;
    }
    // Other attackers get the effect at their own centre.
    spawnGuardEffect(d, at);
}

void cEm13::makeFreezeInfo(FreezeParams& record)
{
    const bool closed = mShellClosed != 0;
    // Closed and open shells freeze with different motion pairs and ice boxes; each pair holds
    // indices into this kind's own motion table.
    const int32_t(&motions)[2] = closed ? mVariant.closedFrozen : mVariant.openFrozen;
    const uint32_t* table = getMotionTable();
    captureFreezeState(record, cEmKit::makeFreezeBlock(getObjSeq(), table[motions[0]], table[motions[1]],
                                                       closed ? kClosedIceBox : kOpenIceBox));
}

bool cEm13::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Without its sprites it could neither be seen nor hit: it leaves, to be placed again later.
    if (cEmKit::leaveWithoutSprites(*this, getObjSeq().getObjSeq(), mVariant.name, getSpriteFile(), "the sentry"))
    {
        ICE_CO_END();
    }
    // The set-up turned it towards the player; the placement's facing comes first.
    applyFlagsFacing();
    // commonApp does the set-up that both kinds share.
    startState(&cEm13::commonApp);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm13::commonApp(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        (void)cEmKit::snapToGround(*this, kMoveBody);
    }
    // It starts closed and unfreezable, the same state closeShell ends in.
    mShellClosed = 1;
    setFreezable(false);
    (void)playMotionIndex(mVariant.closedMotion, false);
    // Cleared so that there is no rest before the first watch.
    mRest = 0;
    startState(&cEm13::stayClose);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm13::stayClose(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The closed shell acts as a platform for the whole closed wait.
    setShellPlatform(true);
    // mRest is set only on opening, so the closed rest follows each action but not the set-up.
    if (mRest != 0)
    {
        ICE_CO_SLEEP(mVariant.closedRest);
        mRest = 0;
    }
    for (;;)
    {
        // Checked every frame, so ground lost under a closed sentry makes it fall even in the
        // middle of a watch.
        if (isOnGroundFlag() == 0)
        {
            startFallMotion();
            startState(&cEm13::fall);
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        {
            cEmPlayerView::cView player;
            // Seeing the player is not enough: the sentry must also be on screen, and that test
            // fails when no scene is running.
            if (cEmPlayerView::look(player) && detectPlayer(player) && isOnScreen(getPos()))
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    // Opening removes the platform and allows freezing; after the opening wait it marks the next
    // closed stay to rest first.
    onOpen();
    (void)playMotionIndex(mVariant.openingMotion, false);
    mShellClosed = 0;
    setFreezable(true);
    setShellPlatform(false);
    ICE_CO_SLEEP(mVariant.openingWait);
    mRest = 1;
    startState(&cEm13::action);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm13::closeShell(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playMotionIndex(mVariant.closingMotion, false);
    // A fixed closing time for both kinds, before the shell counts as closed again.
    ICE_CO_SLEEP(kClosingWait);
    (void)playMotionIndex(mVariant.closedMotion, false);
    mShellClosed = 1;
    setFreezable(false);
    startState(&cEm13::stayClose);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm13::fall(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // The table post-process moves it by the fall channel every frame.
        if (isOnGroundFlag() != 0)
        {
            // Landed, the fall stops: a channel left to speed up against the floor would in the end carry
            // the sentry through it.
            getMotion().stopMove();
            startState(&cEm13::stayClose);
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// ---- cEm13a ----

cEm13a::cEm13a(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cEm13(pos, flags, p1, p2, p3, layerData, kVariant, cEm13aNames::kMotions.data(),
            static_cast<int>(cEm13aNames::kMotions.size()))
{
}

bool cEm13a::detectPlayer(const cEmPlayerView::cView& player)
{
    if (!isAtSeeingHeight(player))
    {
        return false;
    }
    const float dx = dxToPlayer(player);
    // Direction 0 faces right; a player at dx 0 counts as in front only in that direction.
    const bool inFront = getDirection() == 0 ? dx >= 0.0f : dx < 0.0f;
    // For cEm13a the distance is bounded by kReach alone.
    return inFront && std::fabs(dx) <= kReach;
}

void cEm13a::onOpen()
{
    cEmKit::playSound(*this, {kSoundOpen, kSoundOpenFlags});
}

bool cEm13a::action(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playMotionIndex(kMotionAtack, false);
    ICE_CO_SLEEP(kBiteWait);
    (void)playMotionIndex(kMotionAtackEnd, false);
    ICE_CO_SLEEP(kBiteEndWait);
    (void)playMotionIndex(kMotionStay1, false);
    ICE_CO_SLEEP(kAfterBiteWait);
    startState(&cEm13::closeShell);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

// ---- cEm13b ----

cEm13b::cEm13b(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cEm13(pos, flags, p1, p2, p3, layerData, kVariant, cEm13bNames::kMotions.data(),
            static_cast<int>(cEm13bNames::kMotions.size()))
{
}

bool cEm13b::detectPlayer(const cEmPlayerView::cView& player)
{
    if (!isAtSeeingHeight(player))
    {
        return false;
    }
    // Measured from its rear edge.
    const float s = getDirection() == 0 ? 1.0f : -1.0f;
    // With a body 32 wide facing right, a player 10 pixels behind the position gives dx -10 + 16 =
    // 6 and is still in front.
    const float dx = dxToPlayer(player) + s * kMoveBody.width * 0.5f;
    const bool inFront = getDirection() == 0 ? dx >= 0.0f : dx < 0.0f;
    const bool backTurned = flagsRow().backTurned != 0;
    // A back-turned row widens the limit to kBackReach.
    if (!inFront || std::fabs(dx) > (backTurned ? kBackReach : kReach))
    {
        return false;
    }
    // In a back-turned row it fires only when the player faces the same way as the sentry.
    return !backTurned || player.direction == getDirection();
}

bool cEm13b::action(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playMotionIndex(kMotionStay0, false);
    ICE_CO_SLEEP(kAimWait);
    (void)playMotionIndex(kMotionShot, false);
    {
        cEshEm13b::cCreateParam shot;
        shot.spawnParam = getPlacement();
        // The shot starts at the sprite's kShellPos point, found through muzzleOrLog with the
        // variant's name.
        shot.position = cEmKit::muzzleOrLog(getObjSeq(), kShellPos, *this, variant().name);
        shot.direction = getDirection();
        (void)cEshEm13b::create(shot);
    }
    cEmKit::playSound(*this, {kSoundShot, kSoundShotFlags});
    ICE_CO_SLEEP(kShotWait);
    (void)playMotionIndex(kMotionStay1, false);
    ICE_CO_SLEEP(kAfterShotWait);
    startState(&cEm13::closeShell);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

void cEm13b::makeFreezeInfo(FreezeParams& record)
{
    cEm13::makeFreezeInfo(record);
    // The thaw does not give back the platform as it was: endFreeze sets the one of the shell's state.
    record.hadBody = 0;
}

void cEm13b::endFreeze(FreezeParams& record)
{
    cEm13::endFreeze(record);
    // The platform is set to match the shell as it is at the thaw, open or closed.
    setShellPlatform(isShellClosed());
}

namespace
{
constexpr uint32_t kEm13Types[] = {cEm13a::kType, cEm13b::kType};
// Lists the open and shot sounds of the two kinds and the end sound of cEshEm13b's shot.
constexpr uint32_t kEm13Sounds[] = {cEm13a::kSoundOpen, cEm13b::kSoundShot, cEshEm13b::kSoundEnd};
constexpr const cUnitSheet* kEm13Uses[] = {&cUnitSheets::kActorBase};
} // namespace

const cUnitSheet cUnitSheets::kEm13 = {"enemy 13", kEm13Types, kEm13Sounds, kEm13Uses, {}};

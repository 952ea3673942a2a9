/*
 * Runs the water swimmers and their generators. A new swimmer is snapped to the ground and ended
 * at once if its spot is dry. waterAttrAt reads a water attribute from an overlapping body or the
 * map chip, and waterAt and isLandingWater classify it. In two-frame cycles, move checks the water
 * (leaveByWater sends frozen swimmers to iceDie and dry ones to suicide), then swims, turns at
 * walls, falls when off the ground and, for cEm10b only, jumps when the cooldown is zero and
 * wantsToJump agrees. jumpWait starts a cooldown that the separate wait coroutine clears; cGnt10m
 * picks a variant by a random bit.
 */
#include "game/enemy/cEm10.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceScroll.h"
#include "game/actor/cCellMove.h"
#include "game/actor/cEffVfxCmm.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/framework/TitleUtil.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
/// Chips the jump's ceiling probe reads up (and down from inside a block).
constexpr int32_t kCeilingChips = 3;

// One start record that places on the ground with the swimmer's move body; cGnt10m::create passes
// it to selectStart with its flags.
const std::array<cGntWork::StartRecord, 1> kEm10Starts = []
{
    std::array<cGntWork::StartRecord, 1> out{};
    out[0].placementMode = cGntWork::kPlaceOnGround;
    out[0].moveBody = cEm10::kMoveBody;
    return out;
}();
} // namespace

const cGntSetup kEm10GeneratorSetup = {kEm10Starts, 0, true};

// ---- cEm10 ----

cEm10::cEm10(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
             const Record& record)
    : cEmCommonBaseWork(pos, flags, p1, p2, p3, layerData, cEm10Names::kMotions.data(),
                        static_cast<int>(cEm10Names::kMotions.size()), &record)
{
    // Runs before the water test, so the test reads the water at the snapped position.
    setUpAtPlacement();
    // Only kDry ends it; a swimmer placed in ice stays.
    if (waterAt(getPos()) == kDry)
    {
        // A swimmer is never seen outside water or ice.
        requestEnd();
    }
}

void cEm10::setUpAtPlacement()
{
    setFlipOnTurn(true);
    cEmKit::mirrorToFacing(*this);
    setDirection(cEmPlayerView::facingFrom(getPos().x));
    setHitEffectKind(kEffectBlood);
    startChkDieScreenOut();
    // jumpWait restores these same jump values after each jump.
    mJumpWidth = kJumpWidth;
    mJumpHeight = kJumpHeight;
    mJumpFrames = kJumpFrames;
    {
        const IceVector3 p = getPos();
        // Keeps x and z and moves the feet to groundUnder for the move body.
        setPos(IceVector3(p.x, cEmKit::groundUnder(*this, p, kMoveBody), p.z));
    }
    mCooldown = 0.0f;
    // Marked grounded, so the first move cycle does not fall.
    setOnGroundFlag(1);
}

uint32_t cEm10::waterAttrAt(const IceVector3& point) const
{
    // An overlapping body wins only with a nonzero attribute. Otherwise the map chip decides; with
    // no ring and no scroll the result is 0, which reads as dry.
    if (const IceObjAdjustRoot* ring = cCellMove::currentRing(); ring != nullptr)
    {
        const IceObjAdjust* body =
            ring->findOverlap(cCellMove::ownerKey(*this), point.x, point.y, 0.0f, 0.0f, 0);
        if (body != nullptr && body->getAttribute() != 0)
        {
            return body->getAttribute();
        }
    }
    const IceScroll* scroll = cCellMove::currentScroll();
    return scroll != nullptr ? scroll->getChipAttr(point) : 0;
}

cEm10::Water cEm10::waterAt(const IceVector3& point) const
{
    const uint32_t attribute = waterAttrAt(point);
    // Frozen is tested first, so a word with both bits reads as ice.
    if ((attribute & kAttrFrozen) != 0)
    {
        return kInIce;
    }
    return (attribute & kAttrWater) != 0 ? kInWater : kDry;
}

bool cEm10::isLandingWater(const IceVector3& point) const
{
    return (waterAttrAt(point) & kAttrLandingWater) != 0;
}

bool cEm10::canJump()
{
    // Decided by type index, so only index 22 (cEm10b) jumps.
    return getTypeIndex() == cEm10b::kIndex;
}

// Checks the water right after building the block, so a swimmer whose water is ice or gone leaves
// through iceDie or suicide; the returned bool is unused here.
void cEm10::makeFreezeInfo(FreezeParams& record)
{
    captureFreezeState(record, cEmKit::makeFreezeBlock(getObjSeq(), cEm10Names::kMotions[kMotionFrozen0],
                                                       cEm10Names::kMotions[kMotionFrozen1], kIceBlock));
    (void)leaveByWater();
}

bool cEm10::leaveByWater()
{
    // kInWater returns false and leaves the current state running.
    switch (waterAt(getPos()))
    {
        case kInIce:
            startState(&cEm10::iceDie);
            return true;
        case kDry:
            startState(&cEm10::suicide);
            return true;
        default:
            return false;
    }
}

bool cEm10::wantsToJump()
{
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player))
    {
        return false;
    }
    const IceVector3 centre = getCenterPos();
    // The sight box centre lies 36 px ahead and 24 px above the centre. For example, centre (100,
    // 50) facing left (direction 1) gives (64, 74), a box from x 40 to 88 and y 42 to 106.
    const float sightX = centre.x + (getDirection() == 1 ? -kSightAhead : kSightAhead);
    const float sightY = centre.y + kSightAbove;
    // The player's box is bodyWidth wide around its x and bodyHeight tall up from its feet.
    const float left = player.position.x - player.bodyWidth * 0.5f;
    const float right = player.position.x + player.bodyWidth * 0.5f;
    const float bottom = player.position.y;
    const float top = player.position.y + player.bodyHeight;
    // Boxes that only touch count.
    const bool seen = left <= sightX + kSightWidth * 0.5f && right >= sightX - kSightWidth * 0.5f &&
                      bottom <= sightY + kSightHeight * 0.5f && top >= sightY - kSightHeight * 0.5f;
    if (!seen)
    {
        return false;
    }
    // Looks for the ceiling over a box 2 px wider than the body.
    MoveBody wide = kMoveBody;
    wide.width += kCeilingWiden;
    bool found = false;
    const IceVector3 feet = getPos();
    const float ceiling = findCeilingOverBox(feet, wide, kCeilingChips, kCeilingChips, found);
    // With no ceiling found it jumps. Otherwise the ceiling plus one sub-pixel must be at least 32
    // px above the feet; a ceiling 40 px up passes.
    return !found || ceiling + TitleUtil::kSubPixel - feet.y >= kJumpHeadroom;
}

bool cEm10::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (leaveWithoutSprites("cEm10"))
    {
        ICE_CO_END();
    }
    // Waits a frame before swimming, and a second frame when flags equals 1.
    ICE_CO_YIELD();
    if (getFlags() == 1)
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cEm10::move);
    ICE_CO_FINISH();
}

bool cEm10::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // The first frame of a cycle looks at the water, the second swims.
        if (leaveByWater())
        {
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        ICE_CO_YIELD();
        if (cEmKit::blockedSide(*this) != 0)
        {
            // A wall on either side turns it.
            setDirection(1 - getDirection());
        }
        // The swim channel is restarted each cycle toward the facing side; direction 1 swims
        // toward −x.
        cEmKit::startWalkChannel(*this, kSwimSpeed, getDirection() == 1 ? -1 : 1);
        if (isOnGroundFlag() == 0)
        {
            // The swim stops before the fall, so it drops straight down.
            getMotion().stopChannel(IceObjMotion::kPosX);
            ICE_ENTER_STATE(&cEm10::fall);
        }
        // Counted once per two-frame cycle: at time step 1, the 120 cooldown alone would last 240
        // frames, but wait clears it after 31.
        mCooldown = std::max(0.0f, mCooldown - getTimeStep());
        // canJump comes first, so cEm10a never looks for the player.
        if (canJump() && mCooldown == 0.0f && wantsToJump())
        {
            ICE_ENTER_STATE(&cEm10::jump);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm10::fall(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // All motion is cleared; a frame later an accelerating endless y channel starts, covering −50
    // px over 21 frames from rest.
    getMotion().stopMove();
    ICE_CO_YIELD();
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate + IceObjMotion::kMoveEndless,
                          kLandingFallDistance, kLandingFallFrames);
    ICE_CO_YIELD();
    while (isOnGroundFlag() == 0)
    {
        ICE_CO_YIELD();
    }
    // Landed: the endless fall would only grow against the floor.
    getMotion().stopMove();
    (void)playMotionIndex(kMotionSwim, false);
    // Pauses 10 frames on the bottom before swimming again.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kLandingPause));
    ICE_ENTER_STATE(&cEm10::move);
    ICE_CO_FINISH();
}

bool cEm10::jump(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        // Splashes 16 px above the feet and starts a hop toward the facing side, 48 px across, 48
        // px up, over 40 frames.
        const IceVector3 p = getPos();
        (void)cEffVfxCmm::spawnAt(cEffVfxCmm::kSplash, getPlacement(),
                                  IceVector3(p.x, p.y + kSplashRise, p.z), 1.0f, 0.0f);
        (void)cEmKit::startHopChannel(*this, getDirection() == 1 ? -1 : 1, mJumpWidth, mJumpHeight,
                                      mJumpFrames);
    }
    ICE_CO_YIELD();
    // Clearing the flag after the hop's first frame makes the loop below wait for a fresh landing.
    setOnGroundFlag(0);
    (void)playMotionIndex(kMotionJumpUp, true);
    cEmKit::playSound(*this, {kSoundJump, kSoundJumpFlags});
    cEmKit::playSound(*this, {kSoundLeap, kSoundLeapFlags});
    // Shows jump_down while the y channel moves downward, and jump_up otherwise.
    while (isOnGroundFlag() == 0)
    {
        (void)playMotionIndex(hasMotionChannel(IceObjMotion::kPosY) &&
                                      getMotionVelocity(IceObjMotion::kPosY) < 0.0f
                                  ? kMotionJumpDown
                                  : kMotionJumpUp,
                              false);
        // A ceiling hit switches to jump_down and a fall; the loop still ends only on landing.
        if (isCeiling() != 0)
        {
            (void)playMotionIndex(kMotionJumpDown, false);
            startFallMotion();
        }
        ICE_CO_YIELD();
    }
    {
        const IceVector3 p = getPos();
        // Splashes only when it lands in water or a stream.
        if (isLandingWater(p))
        {
            (void)cEffVfxCmm::spawnAt(cEffVfxCmm::kSplash, getPlacement(),
                                      IceVector3(p.x, p.y + kSplashRise, p.z), 1.0f, 0.0f);
        }
    }
    // Landed: the arc's endless channels would only grow against the floor.
    getMotion().stopMove();
    (void)playMotionIndex(kMotionSwim, true);
    ICE_ENTER_STATE(&cEm10::jumpWait);
    ICE_CO_FINISH();
}

bool cEm10::jumpWait(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // A landing outside water and streams ends it before the jump values are reset.
    if (!isLandingWater(getPos()))
    {
        ICE_ENTER_STATE(&cEm10::suicide);
    }
    mJumpWidth = kJumpWidth;
    mJumpHeight = kJumpHeight;
    mJumpFrames = kJumpFrames;
    mCooldown = kJumpCooldown;
    // Beside the states: the next switch leaves it running.
    launchCoroutine(&cEm10::wait, new IceCoArgs, kGroupTablePostProc);
    ICE_ENTER_STATE(&cEm10::move);
    ICE_CO_FINISH();
}

// Runs in the post-process group beside move: it plays swim, waits 30 frames, then zeroes the
// cooldown so a new jump can start.
bool cEm10::wait(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playMotionIndex(kMotionSwim, true);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kJumpRest));
    mCooldown = 0.0f;
    ICE_CO_FINISH();
}

bool cEm10::suicide(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Stops all motion, then spawns dead blood at the centre, facing −1 when direction is 1, on
    // draw layer 19.
    getMotion().stopMove();
    {
        cEffVfxCmm::Spawn request;
        request.kind = cEffVfxCmm::kDeadBlood;
        request.owner = getPlacement();
        request.position = getCenterPos();
        request.facing = getDirection() == 1 ? -1.0f : 1.0f;
        request.drawLayer = kBloodDrawLayer;
        (void)cEffVfxCmm::spawn(request);
    }
    // Clears kHitActive before the end so it stops taking part in hits.
    clearHitFlags(kHitActive);
    requestEnd();
    ICE_CO_YIELD();
    ICE_CO_FINISH();
}

bool cEm10::iceDie(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The same end as suicide, without blood.
    getMotion().stopMove();
    clearHitFlags(kHitActive);
    requestEnd();
    ICE_CO_YIELD();
    ICE_CO_FINISH();
}

// ---- cEm10a ----

cEm10a::cEm10a(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cEm10(pos, flags, p1, p2, p3, layerData, kRecord)
{
    // Not freezable; its makeFreezeInfo override omits the water check.
    setFreezable(false);
}

void cEm10a::makeFreezeInfo(FreezeParams& record)
{
    captureFreezeState(record, cEmKit::makeFreezeBlock(getObjSeq(), cEm10Names::kMotions[kMotionFrozen0],
                                                       cEm10Names::kMotions[kMotionFrozen1], kIceBlock));
}

// ---- cEm10b ----

cEm10b::cEm10b(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cEm10(pos, flags, p1, p2, p3, layerData, kRecord)
{
}

// ---- cGnt10m ----

cGnt10m::cGnt10m(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                 uint32_t spawnParam)
    : cGntWork(pos, flags, p1, p2, p3, spawnParam, kIndex)
{
}

IceWorkBase* cGnt10m::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1,
                             uint32_t p2, uint32_t p3, uint32_t layerHash)
{
    auto* generator = new cGnt10m(pos, flags, p1, p2, p3, layerHash);
    // Starts the generator with the start record that selectStart picks for these flags.
    generator->start(selectStart(kEm10Starts, flags));
    return generator;
}

IceSetObjInfo cGnt10m::row()
{
    // Fills the placement row with this generator's type, layer, preload list, factory and spawn
    // margin.
    IceSetObjInfo info;
    info.type = kType;
    info.layer = kLayer;
    info.preload = kPreload;
    info.create = &create;
    info.spawnMargin = kSpawnMargin;
    return info;
}

cWork* cGnt10m::spawnEnemy(const SpawnRecord& record)
{
    // An odd raw random word makes a cEm10b and an even one a cEm10a, built with flags, p1 and p2
    // at 0.
    const bool leaping = (sApplication::instance()->random(0) & 1u) != 0;
    cHitWork* enemy =
        leaping ? static_cast<cHitWork*>(new cEm10b(record.position, 0, 0, 0, record.p3, record.spawnParam))
                : static_cast<cHitWork*>(new cEm10a(record.position, 0, 0, 0, record.p3, record.spawnParam));
    enemy->startChkDieScreenOut();
    return enemy;
}

namespace
{
constexpr uint32_t kEm10Types[] = {cEm10a::kType, cEm10b::kType};
constexpr uint32_t kEm10Sounds[] = {cEm10::kSoundJump, cEm10::kSoundLeap};
constexpr const cUnitSheet* kEm10Uses[] = {&cUnitSheets::kActorBase};
constexpr uint32_t kGnt10Types[] = {cGnt10aTemp::kType, cGnt10bTemp::kType, cGnt10m::kType};
constexpr uint32_t kGnt10Makes[] = {cEm10a::kType, cEm10b::kType};
} // namespace

const cUnitSheet cUnitSheets::kEm10 = {"enemy 10", kEm10Types, kEm10Sounds, kEm10Uses, {}};
// Lists the three generator types, no sounds or uses, and the two swimmer types they make.
const cUnitSheet cUnitSheets::kGnt10 = {"enemy 10's generators", kGnt10Types, {}, {}, kGnt10Makes};

/*
 * A ground enemy that waits hidden until the player comes near, then plays an appear motion and
 * two walk motions, accelerates up to a top speed and walks, turning at walls and ledges, and
 * falling when there is no ground under it. All movement goes through motion channels. postProc
 * applies them each frame through moveFree and restarts the vertical fall channel from rest
 * whenever the enemy stands. The constructor creates the hidden side blocks as child works, and
 * frozen2 turns them on only while the enemy is frozen.
 */
#include "game/enemy/cEm02.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/framework/cUnitSheet.h"

#include <cmath>
#include <limits>

namespace
{
// The duration given to motion channels so that they never run out.
constexpr float kEm02Endless = std::numeric_limits<float>::max();

const std::array<cGntWork::StartRecord, 1> kEm02Starts = []
{
    std::array<cGntWork::StartRecord, 1> out{};
    out[0].placementMode = cGntWork::kPlaceOnGround;
    out[0].moveBody = cEm02::kMoveBody;
    return out;
}();

/// The acceleration of a fall from rest that covers `depth` pixels in `frames`.
float fallAcceleration(float depth, float frames)
{
    // Solves depth = ½·a·frames² for a, with the sign turned downward. For example, a depth of 32
    // over 16 frames gives -64/256, which is -0.25 px per frame squared.
    return -2.0f * depth / (frames * frames);
}
} // namespace

// The enemy starts its screen-out check itself; the generator starts it once more, which is harmless.
const cGntSetup kEm02GeneratorSetup = {kEm02Starts, 1, true};

// ---- cEm02::cObjAdjust ----

cEm02::cObjAdjust::cObjAdjust(uint32_t ownerIndex, const IceObjAdjust::Shape& shape)
    : cEmWork(0, 0, 0, 0, ownerIndex)
{
    // The side blocks are created disabled, hidden and unhittable; linkSides() switches their
    // adjust bodies on and off.
    setObjAdjust(shape, kSideAttribute);
    enableObjAdjust(false);
    setVisible(false);
    clearHitFlags(kHitActive);
}

// ---- cEm02 ----

cEm02::cEm02(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cEmCommonBaseWork(pos, flags, p1, p2, p3, layerData, cEm02Names::kMotions.data(),
                        static_cast<int>(cEm02Names::kMotions.size()), &kRecord)
{
    setFlipOnTurn(true);
    IceObjMotion& motion = getMotion();
    // The scale is forced positive before the facing is set, because flip-on-turn does the
    // mirroring from there.
    motion.setValue(IceObjMotion::kScaleX, std::fabs(motion.getValue(IceObjMotion::kScaleX)));
    motion.apply();
    setDirection(getInitialDirection());
    enableObjAdjust(false);
    setHitEffectKind(kEffectBlood);
    // Flags outside the appear-range table fall back to kNoAppearRange.
    mAppearRange = cEmKit::tableAt(flags, kAppearRanges, kNoAppearRange, "cEm02");
    setVisible(false);
    (void)cEmKit::snapToGround(*this, kMoveBody);
    startChkDieScreenOut();
    for (size_t i = 0; i < mSides.size(); ++i)
    {
        // kSideShapes must hold at least as many shapes as mSides has slots; each side takes its
        // owner's layer data.
        auto* side = new cObjAdjust(layerData, kSideShapes[i]);
        addChildWork(side, nullptr);
        mSides[i] = side;
    }
}

cEm02::~cEm02()
{
    for (IceWeakLink<cObjAdjust>& side : mSides)
    {
        // Clears the weak links to the child blocks.
        side = nullptr;
    }
}

void cEm02::makeFreezeInfo(FreezeParams& record)
{
    captureFreezeState(record, cEmKit::makeFreezeBlock(getSeq(), cEm02Names::kMotions[kMotionFrozen0],
                                                       cEm02Names::kMotions[kMotionFrozen1], kIceBox));
    // The earlier frozen watcher is killed first, so only one frozen2 runs at a time.
    killTaskGroup(kGroupFrozen);
    launchCoroutine(&cEm02::frozen2, new IceCoArgs, kGroupFrozen);
}

bool cEm02::shouldAppear()
{
    cEmPlayerView::cView player;
    // A negative range means the enemy never appears.
    if (mAppearRange < 0.0f || !cEmPlayerView::look(player))
    {
        return false;
    }
    const float x = getCenterPos().x;
    const float p = player.bodyCenter.x;
    const float r = mAppearRange;
    const bool left = getDirection() == 1;
    if (getFlags() == 2)
    {
        // From behind: it turns to face the player as it emerges.
        if ((left && p > x + r) || (!left && p < x - r))
        {
            turnBack();
            return true;
        }
        return false;
    }
    // Flags 3 and above never appear from the front.
    if (getFlags() > 1)
    {
        return false;
    }
    // Flags 0 and 1 need the player in front of the enemy and within the range of its centre x.
    return left ? (x - r < p && p < x) : (x < p && p < x + r);
}

bool cEm02::isEdgeAhead()
{
    return !cEmKit::isGroundAhead(*this, kEdgeProbe);
}

bool cEm02::isBlockedOrEdge()
{
    // Either wall, or a ledge under the probe point, counts as blocked.
    return isWallLeft() != 0 || isWallRight() != 0 || isEdgeAhead();
}

bool cEm02::startFallOffGround()
{
    if (isOnGroundFlag() != 0)
    {
        return false;
    }
    startFall(kFirstFallDepth);
    return true;
}

void cEm02::startFall(float depth)
{
    // The fall starts from rest with an acceleration sized for depth over kFallFrames and never
    // ends.
    setMotionChannel(IceObjMotion::kPosY, 0.0f, fallAcceleration(depth, kFallFrames), kEm02Endless);
}

void cEm02::linkSides(bool on)
{
    for (IceWeakLink<cObjAdjust>& side : mSides)
    {
        if (cObjAdjust* block = side.get(); block != nullptr)
        {
            block->enableObjAdjust(on);
            // The adjust body is updated at once, so that toggling takes effect in the same frame.
            if (block->getObjAdjust() != nullptr)
            {
                block->getObjAdjust()->update();
            }
        }
    }
}

bool cEm02::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Moves by the motion channels using the enemy's body each frame, whatever the state.
        cEmKit::moveFree(*this, kMoveBody);
        // Standing, the fall channel starts again from rest: left to grow, its step would one day carry the
        // enemy through the floor.
        if (isOnGroundFlag() != 0 && getMotionVelocity(IceObjMotion::kPosY) < 0.0f)
        {
            startFall(kFallDepth);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm02::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // An enemy without sprites leaves here.
    if (leaveWithoutSprites("cEm02"))
    {
        ICE_CO_END();
    }
    ICE_CO_YIELD();
    {
        (void)cEmKit::snapToGround(*this, kMoveBody);
        // The previous position is set to the snapped one, so the next move starts from where the
        // enemy now stands.
        setPrevPos(getPos());
    }
    // A standing enemy keeps a fall from rest under it, so that every move probes for the ground.
    startFall(kFallDepth);
    ICE_ENTER_STATE(&cEm02::wait);
    ICE_CO_FINISH();
}

bool cEm02::wait(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (!shouldAppear())
    {
        ICE_CO_YIELD();
    }
    setVisible(true);
    setHitFlags(getHitFlags() | kHitActive);
    (void)playMotionIndex(kMotionAppear, true);
    cEmKit::playSound(*this, {kSoundAppear, kSoundFlags});
    ICE_CO_CALL(&cEmCommonBaseWork::seqEndWait, new IceCoArgs);
    // Except in the flags 2 case, one frame passes between each motion and the next.
    if (getFlags() != 2)
    {
        ICE_CO_YIELD();
    }
    (void)playMotionIndex(kMotionWalk1, true);
    ICE_CO_CALL(&cEmCommonBaseWork::seqEndWait, new IceCoArgs);
    if (getFlags() != 2)
    {
        ICE_CO_YIELD();
    }
    (void)playMotionIndex(kMotionWalk0, true);
    ICE_ENTER_STATE(&cEm02::accMove);
    ICE_CO_FINISH();
}

bool cEm02::accMove(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Accelerates from rest in the facing direction until the speed check below moves to the
    // constant walk.
    setMotionChannel(IceObjMotion::kPosX, 0.0f, getDirection() == 1 ? -kAcceleration : kAcceleration,
                     kEm02Endless);
    for (;;)
    {
        if (startFallOffGround())
        {
            ICE_ENTER_STATE(&cEm02::fall);
        }
        if (isBlockedOrEdge())
        {
            turnBack();
            ICE_ENTER_STATE(&cEm02::move);
        }
        // kTopSpeed is in pixels per second, so it is divided by 60 to compare with the channel's
        // per-frame velocity.
        if (std::fabs(getMotionVelocity(IceObjMotion::kPosX)) >= kTopSpeed / 60.0f)
        {
            ICE_ENTER_STATE(&cEm02::move);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm02::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (startFallOffGround())
        {
            ICE_ENTER_STATE(&cEm02::fall);
        }
        if (isBlockedOrEdge())
        {
            turnBack();
        }
        // Each frame resets the horizontal channel to a constant top speed along the current
        // facing, so a turn takes effect at once.
        setMotionChannel(IceObjMotion::kPosX, (getDirection() == 1 ? -kTopSpeed : kTopSpeed) / 60.0f, 0.0f,
                         kEm02Endless);
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm02::fall(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    startFall(kFallDepth);
    for (;;)
    {
        if (isOnGroundFlag() != 0)
        {
            // Landing clears the velocity before the constant walk takes over.
            setVelocity(IceVector3(0.0f, 0.0f, 0.0f));
            ICE_ENTER_STATE(&cEm02::move);
        }
        // In the air the ledge probe usually finds nothing, so the facing flips every frame of the fall.
        if (isBlockedOrEdge())
        {
            turnBack();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm02::frozen2(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The side blocks become solid only while the enemy is frozen, after one frame and for as long
    // as isFrozen() stays true.
    linkSides(true);
    ICE_CO_YIELD();
    while (isFrozen())
    {
        ICE_CO_YIELD();
    }
    linkSides(false);
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kEm02Types[] = {cEm02::kType};
constexpr uint32_t kEm02Sounds[] = {cEm02::kSoundAppear};
constexpr const cUnitSheet* kEm02Uses[] = {&cUnitSheets::kActorBase};
constexpr uint32_t kGnt02Types[] = {cGnt02Temp::kType};
// The generator makes only cEm02.
constexpr uint32_t kGnt02Makes[] = {cEm02::kType};
} // namespace

const cUnitSheet cUnitSheets::kEm02 = {"enemy 02", kEm02Types, kEm02Sounds, kEm02Uses, {}};
const cUnitSheet cUnitSheets::kGnt02 = {"enemy 02's generator", kGnt02Types, {}, {}, kGnt02Makes};

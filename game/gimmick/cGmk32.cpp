/*
 * The boss-room mast and its halves. The standing mast (flags 0) runs mast, which waits for the
 * stage event's boss states in kSteps order and switches between lit and dark motions. At the last
 * state 3 it makes the two halves and a debris burst, then ends itself. The constructor gives a
 * half (flags 1 or 2) a sideways drift and a fall on its motion animator. postProc runs for every
 * flags and applies the animator's delta each frame through a move against the map.
 */
#include "game/gimmick/cGmk32.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"

#include <limits>

const cActWork::ViewRect cGmk32::kViewRect = {0, 0, 128, 128};

cGmk32BrokenPiece::cGmk32BrokenPiece(const IceVector3& pos, uint32_t layerData) : cGmkBrokenPiece(layerData)
{
    // The burst takes one piece for each motion in kMotions, with a jitter of 8 and a downward
    // gravity, and scatters them around an upward normal.
    Desc desc;
    desc.count = static_cast<uint32_t>(kMotions.size());
    desc.spriteSet = cGmk32::kSpriteSet;
    desc.motions = kMotions;
    desc.position = pos;
    desc.jitterX = kJitter;
    desc.jitterY = kJitter;
    desc.gravity = IceVector3(0.0f, kGravity, 0.0f);
    desc.cullDistance = kCullDistance;
    desc.mode = kModeFree;
    desc.mirrorX = 1;
    Scatter scatter;
    scatter.spread = kSpread;
    scatter.speedVariance = kSpeedVariance;
    scatter.normal = IceVector3(0.0f, 1.0f, 0.0f);
    (void)setup(desc, scatter);
}

cGmk32::cGmk32(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cGmkWork(flags, p1, p2, p3, layerData)
{
    setTypeIndex(kIndex);
    addHitFlags(kHitActive);
    setDirection(0);
    if (flags == kLeftHalf || flags == kRightHalf)
    {
        // The drift is fixed by the time step of the moment the mast broke.
        const float side = flags == kLeftHalf ? -1.0f : 1.0f;
        // With a time step of 1, a left half drifts 10 / 60 ≈ -0.167 pixels a frame. A doubled
        // step gives twice that, and the value stays fixed afterwards.
        setMotionChannel(IceObjMotion::kPosX, side * getTimeStep() / 60.0f * kDriftPerSecond, 0.0f,
                         std::numeric_limits<float>::max());
        // This is an accelerating fall from rest; it is downward because the distance is negative.
        getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate + IceObjMotion::kMoveEndless,
                              kFallDistance, kFallFrames);
    }
    if (!mSeq.setWithHit({.osbName = kSpriteSet, .owner = this, .layer = kDrawLayer, .bindHits = true}))
    {
        cMissingData::report("cGmk32", "sprite set", kSpriteSet, "the mast is not drawn");
    }
    // Flags other than 1 and 2 show Wait.
    setMotion(flags == kLeftHalf ? kBreakLeft : flags == kRightHalf ? kBreakRight : kWait);
    setPos(pos);
    // Flags outside 0 to 2 start no state, so only postProc runs for them.
    if (flags == kStanding)
    {
        startState(&cGmk32::mast);
    }
    else if (flags == kLeftHalf || flags == kRightHalf)
    {
        startState(&cGmk32::mastBreak);
    }
    launchCoroutine(&cGmk32::postProc, new IceCoArgs, kGroupTablePostProc);
    setViewRect(&kViewRect);
    startChkDieScreenOut();
}

cGmk32::~cGmk32()
{
    mSeq.release();
}

IceWorkBase* cGmk32::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                            uint32_t p3, uint32_t layerHash)
{
    return new cGmk32(pos, flags, p1, p2, p3, layerHash);
}

IceSetObjInfo cGmk32::typeRow()
{
    return makeRow(kType, kSpriteSet, &cGmk32::create, kSpawnMargin);
}

cGmk32* cGmk32::createHalf(const IceVector3& pos, uint32_t flags, uint32_t layerData)
{
    auto* half = new cGmk32(pos, flags, 0, 0, 0, layerData);
    // Returns null when the attach fails. mast ignores the result either way.
    return attachToLayerOrFree(half, kLayer) ? half : nullptr;
}

void cGmk32::createBrokenPiece(const IceVector3& pos, uint32_t layerData)
{
    // Without a layer host no debris is made.
    if (IceWorkBase::getLayerHost() == nullptr)
    {
        return;
    }
    IceTSharedPointer<cGmk32BrokenPiece> burst(new cGmk32BrokenPiece(pos, layerData));
    // A burst that set up no pieces is never attached to the effect layer.
    if (!burst->getPieces().empty())
    {
        (void)burst->attachToEffectLayer();
    }
}

void cGmk32::setMotion(Motion m)
{
    // mMotion records the index even when the sprite set lacks the motion.
    mMotion = m;
    (void)mSeq.play(kMotions[m], true);
}

bool cGmk32::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cGmk32::mast(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // One step a frame at most; without an event the state reads kBossNone and the mast waits.
    while (mStep < static_cast<int32_t>(kSteps.size()))
    {
        while (getBossState() != kSteps[static_cast<size_t>(mStep)].state)
        {
            ICE_CO_YIELD();
        }
        setMotion(kSteps[static_cast<size_t>(mStep)].motion);
        ++mStep;
        ICE_CO_YIELD();
    }
    // This waits for the second state 3, which comes after the three steps.
    while (getBossState() != cStageEvent::kBossStep3)
    {
        ICE_CO_YIELD();
    }
    (void)createHalf(getPos(), kLeftHalf, getPlacement());
    (void)createHalf(getPos(), kRightHalf, getPlacement());
    createBrokenPiece(getPos(), getPlacement());
    // mStep becomes 4, one past the steps, which marks the mast as broken.
    mStep = static_cast<int32_t>(kSteps.size()) + 1;
    // Broken for good: the set layer does not stand it up again.
    setFinished();
    // The halves and the debris now stand in the mast's place.
    requestEnd();
    ICE_CO_FINISH();
}

bool cGmk32::mastBreak(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // A half does nothing in its state; its drift and fall come from postProc.
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cGmk32::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        getMotion().update();
        // Moves by this frame's animator delta against the map, with a 16 × 16 terrain body.
        movePos(getMotion().getDelta(), kTerrainSize, 2, kTerrainSize, 2, kTerrainFlags, false, false);
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kGmk32Types[] = {cGmk32::kType};
} // namespace

// Registers the mast's one type; it has no sounds.
const cUnitSheet cUnitSheets::kGmk32 = {"gimmick 32", kGmk32Types, {}, {}, {}};

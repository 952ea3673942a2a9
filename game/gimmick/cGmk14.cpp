/*
 * Places a decoration that never changes. The constructor sets the x-scale sign from the
 * direction, then setupSprite creates the sequence and plays the motion that lookOf picks for the
 * flags, turning the direction for mirrored looks. main only yields, so nothing changes after
 * construction.
 */
#include "game/gimmick/cGmk14.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceObjSeq.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cUnitSheet.h"

#include <cmath>
#include <cstdio>

cGmk14::cGmk14(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cGmkWork(flags, p1, p2, p3, layerData), mLabel("main")
{
    loadParams(kIndex, static_cast<int32_t>(kKindGimmick));
    setFlipOnTurn(true);
    IceObjMotion& motion = getMotion();
    const float scale = std::fabs(motion.getValue(IceObjMotion::kScaleX));
    // Direction 1 gets a negative x-scale and any other direction a positive one, whatever sign
    // the loaded value had.
    motion.setValue(IceObjMotion::kScaleX, getDirection() == 1 ? -scale : scale);
    motion.apply();
    setupSprite(flags);
    setPos(pos);
}

cGmk14::~cGmk14() = default;

IceWorkBase* cGmk14::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                            uint32_t p3, uint32_t layerHash)
{
    return new cGmk14(pos, flags, p1, p2, p3, layerHash);
}

IceSetObjInfo cGmk14::typeRow()
{
    return makeRow(kType, kSpriteSet, &cGmk14::create, kSpawnMargin);
}

cGmk14::cLook cGmk14::lookOf(uint32_t flags)
{
    // kCount is 7, so flags of 12 and up fall back to look 0 unmirrored.
    constexpr auto kCount = static_cast<uint32_t>(cGmk14Names::kMotions.size());
    if (flags >= kMirroredFrom + kCount)
    {
        return {0, false};
    }
    if (flags >= kMirroredFrom)
    {
        // Examples: flags 8 gives motion 3 mirrored, flags 11 gives motion 6 mirrored, and flags 3
        // gives motion 3 unmirrored.
        return {static_cast<int32_t>(flags - kMirroredFrom), true};
    }
    return {static_cast<int32_t>(flags), false};
}

void cGmk14::setupSprite(uint32_t flags)
{
    if (flags >= kMirroredFrom + cGmk14Names::kMotions.size())
    {
        std::fprintf(stderr, "game: cGmk14: look %u does not exist; look 0 is shown.\n", flags);
    }
    if (!isResourceLoaded(kSpriteSet))
    {
        cMissingData::report("cGmk14", "sprite set", kSpriteSet);
    }
    IceObjSeq* seq = createObjSeq(kSpriteSet);
    mSeq = seq;
    // The label is reset to "main" before playing, so every call plays on that label.
    mLabel = "main";
    const cLook look = lookOf(flags);
    if (look.mirrored)
    {
        // A mirrored look flips the direction between 0 and 1.
        setDirection(1 - getDirection());
    }
    if (seq == nullptr)
    {
        return;
    }
    seq->setLayer(kDrawLayer);
    // lookOf already replaced out-of-range flags, so the motion index here is always below 7.
    if (seq->play(cGmk14Names::kMotions[static_cast<size_t>(look.motion)], mLabel) == nullptr &&
        isResourceLoaded(kSpriteSet))
    {
        std::fprintf(stderr, "game: cGmk14: %s lacks motion %d.\n", kSpriteSet, look.motion);
    }
}

bool cGmk14::main(IceContext& ctx, IceContext::Stack& st)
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

namespace
{
constexpr uint32_t kGmk14Types[] = {cGmk14::kType};
} // namespace

const cUnitSheet cUnitSheets::kGmk14 = {"gimmick 14", kGmk14Types, {}, {}, {}};

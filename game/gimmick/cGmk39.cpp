/*
 * A stone the player can touch. Its sprite sequences are loaded on main's first run rather than in
 * the constructor, and only the back sequence supplies hit boxes. During the hit pass, isAlwaysHit
 * admits contacts whose partner is a player. onAlwaysHit then latches mTouched. From then on,
 * main's loop calls setBossState2 every frame.
 */
#include "game/gimmick/cGmk39.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cUnitSheet.h"


cGmk39::cGmk39(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cGmkWork(flags, p1, p2, p3, layerData)
{
    loadParams(kIndex, static_cast<int32_t>(kKindGimmick));
    setPos(pos);
}

cGmk39::~cGmk39()
{
    mFront.release();
    mBack.release();
}

IceWorkBase* cGmk39::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                            uint32_t p3, uint32_t layerHash)
{
    return new cGmk39(pos, flags, p1, p2, p3, layerHash);
}

IceSetObjInfo cGmk39::typeRow()
{
    return makeRow(kType, kSpriteSet, &create, kSpawnMargin);
}

bool cGmk39::isAlwaysHit(const IceHitRecord& record)
{
    // The record may be either side's: the partner is the side that is not this trigger.
    const IceSHitEng::IceHitParams* partner =
        record.own.params != nullptr && record.own.params->getOwner() == static_cast<cHitWork*>(this)
            ? record.other.params
            : record.own.params;
    const auto* work = partner != nullptr ? static_cast<const cHitWork*>(partner->getOwner()) : nullptr;
    // A null partner or owner, or any non-player type, does not count.
    return work != nullptr && work->getType() == kKindPlayer;
}

bool cGmk39::onAlwaysHit(const IceHitRecord& /*record*/, bool /*newContact*/)
{
    // Never cleared, so one contact keeps the state forced for the rest of the trigger's life.
    mTouched = 1;
    return true;
}

bool cGmk39::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        // The front sequence is decoration only; if it fails to load, it is skipped without a
        // report.
        if (mFront.set(kSpriteSet, this, kFrontDrawLayer))
        {
            (void)mFront.play(kWait, true);
        }
        // bindHits makes the back animation's boxes the trigger's own, which is why touching
        // depends on this set succeeding.
        if (mBack.setWithHit(
                {.osbName = kSpriteSet, .owner = this, .layer = kBackDrawLayer, .bindHits = true}))
        {
            (void)mBack.play(kWaitBack, true);
        }
        else
        {
            // Without its boxes nothing can touch it; the trigger stays, harmless.
            cMissingData::report("cGmk39", "sprite set", kSpriteSet, "the trigger cannot be touched");
        }
        // Set whether or not the sequences loaded.
        setParamId(kHitParamId);
    }
    for (;;)
    {
        if (mTouched != 0)
        {
            // Repeated every frame, not once, so the state keeps being set to 2.
            setBossState2();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kGmk39Types[] = {cGmk39::kType};
} // namespace

const cUnitSheet cUnitSheets::kGmk39 = {"gimmick 39, the boss rush's warp", kGmk39Types, {}, {}, {}};

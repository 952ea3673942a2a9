#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/world/IceSSetEng.h"
#include "game/framework/TitleUtil.h"
#include "game/gimmick/cGmkWork.h"

#include <cstdint>

/// A touch trigger: a decorated stone the player can touch. From the first touch on it holds the stage
/// event's boss-battle state at 2 every frame, for as long as it lives.
///
/// The touch reaches it through the hit pass, which records only pairs of an attack box and a body box:
/// the trigger's boxes come from its back sequence's data, and that data must give it an attack box (the
/// player's body box then meets it). A trigger whose data has body boxes only is never touched.
class cGmk39 : public cGmkWork
{
public:
    static constexpr int32_t kIndex = 36;
    static constexpr uint32_t kType = kKindGimmick << 16 | kIndex;
    static constexpr int32_t kLayer = 2;
    static constexpr const char* kSpriteSet = "Set39_01.osb";
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr int32_t kFrontDrawLayer = 19;
    static constexpr int32_t kBackDrawLayer = 14;
    static constexpr int32_t kHitParamId = 5;
    static constexpr uint32_t kWait = IceNameHash("Wait");
    static constexpr uint32_t kWaitBack = IceNameHash("Wait_Back");

    cGmk39(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cGmk39() override;

    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo typeRow();

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Contact with the player counts whatever the hit groups say.
    bool isAlwaysHit(const IceHitRecord& record) override;
    /// A touch: remembered for good.
    bool onAlwaysHit(const IceHitRecord& record, bool newContact) override;

    bool isTouched() const { return mTouched != 0; }

private:
    TitleUtil::cObjSeq mFront;
    /// Bound to the hit parameters: its animation's boxes are the trigger's.
    TitleUtil::cObjSeq mBack;
    uint8_t mTouched = 0;
};

#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/world/IceSSetEng.h"
#include "game/framework/TitleUtil.h"
#include "game/gimmick/cGmkWork.h"

#include <array>
#include <cstdint>

/// A curtain of mist in front of (flags 0) or behind (flags 1) a boss. It shows its Wait motion from
/// creation; once the stage event's boss battle enters its intro it plays Wait again, announces the boss
/// when Wait ends (state 4), clears away with its Out motion and then sets the state to 3.
class cGmk38 : public cGmkWork
{
public:
    static constexpr int32_t kIndex = 35;
    static constexpr uint32_t kType = kKindGimmick << 16 | kIndex;
    static constexpr int32_t kLayer = 2;
    static constexpr const char* kSpriteSet = "Set38_01.osb";
    static constexpr float kSpawnMargin = 32.0f;
    /// The layer word of a mist the stage's opening makes itself.
    static constexpr uint32_t kOwnLayerData = 1;
    static constexpr uint32_t kFront = 0;
    static constexpr uint32_t kBack = 1;

    /// One layer of mist: its two motions and its draw layer.
    struct Layer
    {
        uint32_t wait;
        uint32_t out;
        int32_t drawLayer;
    };
    static constexpr std::array<Layer, 2> kLayers = {{
        {IceNameHash("Kiri_Front_Wait"), IceNameHash("Kiri_Front_Out"), 20},
        {IceNameHash("Kiri_Back_Wait"), IceNameHash("Kiri_Back_Out"), 14},
    }};

    cGmk38(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cGmk38() override;

    /// The mist a stage's own sequence makes: attached under scene layer 2 with that layer's transform as
    /// its parent; `flags` as the placement's. Null without a scene to attach to.
    static cGmk38* create(const IceVector3& pos, uint32_t flags);
    /// The row's create function; the type identifier is not read.
    static IceWorkBase* createFromSet(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1,
                                      uint32_t p2, uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo typeRow();

    bool main(IceContext& ctx, IceContext::Stack& st) override;

    /// The mist's layer: the front one for any flags but kBack.
    const Layer& layer() const { return kLayers[mMist]; }
    uint32_t getMotionName() const { return mMotionName; }

private:
    /// Plays `hash` from its start; its length in frames, 0 when the sprite set lacks it.
    float playMotion(uint32_t hash);

    TitleUtil::cObjSeq mSeq;
    uint32_t mMotionName = 0;
    size_t mMist = 0;
};

#pragma once

// The name hashes the code of enemy 12 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 12 and its variants a and b.
namespace cEm12Names
{
/// Motions by index.
inline constexpr std::array<uint32_t, 6> kMotions = {
    IceNameHash("carry"),   IceNameHash("move"),    IceNameHash("frozen0"),
    IceNameHash("frozen1"), IceNameHash("frozen2"), IceNameHash("frozen3"),
};
} // namespace cEm12Names

#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEm11.h"
#include "game/enemy/cEmCommonBaseWork.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cGntTemp.h"

/// The hopper carriers: each flies level the way it faces with one hopper, drops it when the player comes
/// just ahead, and flies on empty until it leaves the screen. Placed or generated while four or more hoppers
/// are alive, it leaves before it flies. The variants differ only in their `Variant` record.
class cEm12 : public cEmCommonBaseWork
{
public:
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 32.0f;

    enum Motion : int32_t
    {
        kMotionCarry,
        kMotionMove,
        kMotionFrozen0,
        kMotionFrozen1,
        kMotionFrozen2,
        kMotionFrozen3,
    };
    /// Pixels per frame.
    static constexpr float kSpeed = 3.0f;
    /// How near ahead the player makes it drop, pixels.
    static constexpr float kDropRange = 64.0f;
    /// How far below it the hopper starts, pixels.
    static constexpr float kDropDepth = 16.0f;
    /// With this many hoppers alive a counting carrier leaves.
    static constexpr int32_t kHopperLimit = 4;
    /// The placement flags that count hoppers.
    static constexpr uint32_t kFlagsCounting = 0;
    static constexpr uint32_t kSoundDrop = 0xA9C9F5B9u;
    static constexpr uint32_t kSoundDropFlags = 0x8003u;
    static constexpr MoveBody kMoveBody = {0.0f, 0.0f, 0, 0, 0x28020010u};
    static constexpr ViewRect kViewRect = {0, 0, 32, 64};
    /// The body; the identity comes from the variant.
    static constexpr Record kRecord = {.moveBody = kMoveBody, .viewRect = kViewRect};
    /// The platform body, kept out of the ring of solid bodies.
    static constexpr IceObjAdjust::Shape kBodyShape = {8.0f, 0.0f, 32.0f, 16.0f};
    static constexpr uint32_t kBodyAttribute = 16;
    static constexpr IceObjAdjust::Shape kIceBlock = {0.0f, 0.0f, 48.0f, 24.0f};

    struct Variant
    {
        int32_t index = 0;
        int32_t hitParamId = 0;
        const char* spriteSet = "";
        /// Its sprite set and its hopper's, as its row preloads them.
        const char* preload = "";
    };
    static constexpr std::array<Variant, 2> kVariants = {{
        {25, 45, "Em12_a.osb", "Em12_a.osb/Em11_a.osb"},
        {26, 46, "Em12_b.osb", "Em12_b.osb/Em11_b.osb"},
    }};

    cEm12(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
          const Variant& variant);
    ~cEm12() override = default;

    int32_t getTypeIndex() override { return mVariant.index; }
    int32_t getHitParamId() override { return mVariant.hitParamId; }
    const char* getSpriteFile() override { return mVariant.spriteSet; }
    void makeFreezeInfo(FreezeParams& record) override;

    bool postProc(IceContext& ctx, IceContext::Stack& st) override;
    bool app(IceContext& ctx, IceContext::Stack& st) override;
    bool move(IceContext& ctx, IceContext::Stack& st);

    /// Hoppers (type indices 23 and 24) in the game manager's enemy group; kept as the hopper count.
    int32_t countHoppers();
    /// The player's mid-height x lies strictly ahead of the centre and nearer than kDropRange.
    bool isPlayerAhead();
    /// Makes the variant's hopper below it, falling first; none in the base.
    virtual void releaseHopper() {}

    bool hasDropped() const { return mDropped != 0; }
    uint8_t getHopperCount() const { return mHopperCount; }

protected:
    /// Puts `hopper` 16 pixels below, under the enemy layer of the current scene.
    void attachHopper(cEm11* hopper);

private:
    const Variant& mVariant;
    uint8_t mHopperCount = 0;
    uint8_t mDropped = 0;
};

/// Variant `V` of the carrier (an index into cEm12::kVariants), carrying hopper class `Hopper`.
template <size_t V, class Hopper> class cEm12Kind : public cEm12
{
public:
    static constexpr uint32_t kType = kKindEnemy << 16 | static_cast<uint32_t>(kVariants[V].index);
    static constexpr const char* kPreload = kVariants[V].preload;

    cEm12Kind(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
        : cEm12(pos, flags, p1, p2, p3, layerData, kVariants[V])
    {
    }
    static IceWorkBase* create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash)
    {
        return new cEm12Kind(pos, flags, p1, p2, p3, layerHash);
    }
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm12Kind>;

    void releaseHopper() override
    {
        IceVector3 p = getPos();
        p.y -= kDropDepth;
        attachHopper(new Hopper(p, cEm11::kFlagsFallFirst, 0, 0, 0, getPlacement()));
    }
};
using cEm12a = cEm12Kind<0, cEm11a>;
using cEm12b = cEm12Kind<1, cEm11b>;

extern const cGntSetup kEm12GeneratorSetup;
using cGnt12aTemp = cGntTemp<cEm12a, 10, kEm12GeneratorSetup>;
using cGnt12bTemp = cGntTemp<cEm12b, 11, kEm12GeneratorSetup>;

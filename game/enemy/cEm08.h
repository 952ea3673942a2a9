#pragma once

// The name hashes the code of enemy 08 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <cstdint>

/// Enemy 08.
namespace cEm08Names
{
inline constexpr uint32_t kUp = IceNameHash("up");
inline constexpr uint32_t kDown = IceNameHash("down");
inline constexpr uint32_t kFrozen0 = IceNameHash("frozen0");
inline constexpr uint32_t kFrozen1 = IceNameHash("frozen1");
} // namespace cEm08Names

/// Enemy 08a.
namespace cEm08aNames
{
inline constexpr uint32_t kFrozen0 = IceNameHash("frozen0");
inline constexpr uint32_t kFrozen1 = IceNameHash("frozen1");
} // namespace cEm08aNames

/// Enemy 08b plays the names of enemy 08a.
namespace cEm08bNames = cEm08aNames;

/// Enemy 08c plays the names of enemy 08a.
namespace cEm08cNames = cEm08aNames;

#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmWork.h"
#include "game/enemy/cGntTemp.h"
#include "game/framework/TitleUtil.h"

#include <array>
#include <numbers>

/// The wave flyers: each crosses the screen on x in a sine wave, setting its position itself (no walls, no
/// floors), the way it faced at its making, and goes once off screen. Generators make them at the player's
/// height. The variants differ only in their `Variant` record.
class cEm08 : public cEmWork
{
public:
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr int32_t kDrawPriority = 16;
    /// Pixels per second on x.
    static constexpr float kSpeed = 96.0f;
    /// The wave starts here and advances by kPhaseStep a unit time step, radians.
    static constexpr float kStartPhase = 3.0f * std::numbers::pi_v<float> / 4.0f;
    static constexpr float kPhaseStep = std::numbers::pi_v<float> / 32.0f;
    /// The placement flags that put it at the player's height.
    static constexpr uint32_t kFlagsAtPlayer = 1;
    /// The platform body, kept out of the ring of solid bodies.
    static constexpr IceObjAdjust::Shape kBodyShape = {8.0f, 0.0f, 32.0f, 16.0f};
    static constexpr uint32_t kBodyAttribute = 16;
    static constexpr float kIceWidth = 32.0f;
    static constexpr float kIceHeight = 16.0f;

    struct Variant
    {
        int32_t index = 0;
        int32_t hitParamId = 0;
        const char* spriteSet = "";
        /// Pixels of the wave either side of its base line.
        float amplitude = 0.0f;
        /// Pixels over the player's mid-height where a generator makes it.
        float spawnHeight = 0.0f;
    };
    static constexpr std::array<Variant, 3> kVariants = {{
        {18, 38, "Em_08_a.osb", 32.0f, 8.0f},
        {19, 39, "Em_08_b.osb", 8.0f, 18.0f},
        {20, 40, "Em_08_c.osb", 32.0f, 8.0f},
    }};

    /// Made whole at construction: sprites playing "up", the place (at the player's height for flags 1), the
    /// facing toward the player, and the wave running.
    cEm08(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
          const Variant& variant);
    ~cEm08() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool move(IceContext& ctx, IceContext::Stack& st);
    void makeFreezeInfo(FreezeParams& record) override;

    const Variant& getVariant() const { return mVariant; }
    float getPhase() const { return mPhase; }
    float getBaseHeight() const { return mBaseHeight; }
    TitleUtil::cObjSeq& getObjSeq() { return mSeq; }

private:
    void facePlayer();

    const Variant& mVariant;
    TitleUtil::cObjSeq mSeq;
    float mPhase = kStartPhase;
    float mBaseHeight = 0.0f;
};

/// Variant `V` of the wave flyer (an index into cEm08::kVariants).
template <size_t V> class cEm08Kind : public cEm08
{
public:
    static constexpr uint32_t kType = kKindEnemy << 16 | static_cast<uint32_t>(kVariants[V].index);
    static constexpr const char* kPreload = kVariants[V].spriteSet;

    cEm08Kind(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
        : cEm08(pos, flags, p1, p2, p3, layerData, kVariants[V])
    {
    }
    static IceWorkBase* create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash)
    {
        return new cEm08Kind(pos, flags, p1, p2, p3, layerHash);
    }
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm08Kind>;
};
using cEm08a = cEm08Kind<0>;
using cEm08b = cEm08Kind<1>;
using cEm08c = cEm08Kind<2>;

extern const cGntSetup kEm08GeneratorSetup;
using cGnt08aTemp = cGntTemp<cEm08a, 7, kEm08GeneratorSetup>;
using cGnt08bTemp = cGntTemp<cEm08b, 8, kEm08GeneratorSetup>;
using cGnt08cTemp = cGntTemp<cEm08c, 9, kEm08GeneratorSetup>;

#pragma once

// The name hashes the code of enemy 11 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 11.
namespace cEm11Names
{
/// Motions by index.
inline constexpr std::array<uint32_t, 6> kMotions = {
    IceNameHash("drop"),      IceNameHash("stay"),    IceNameHash("jump_up"),
    IceNameHash("jump_down"), IceNameHash("frozen0"), IceNameHash("frozen1"),
};
} // namespace cEm11Names

#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEmCommonBaseWork.h"
#include "game/enemy/cEmKit.h"

/// The hoppers: each sits still until the player comes near, then bounds toward the player in ballistic
/// hops, low or high, turning to face the player after each landing. Made in the air (by a carrier, flags 2)
/// it falls to the ground first and starts hopping at once. The variants differ only in their `Variant`.
class cEm11 : public cEmCommonBaseWork
{
public:
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 32.0f;

    enum Motion : int32_t
    {
        kMotionDrop,
        kMotionStay,
        kMotionJumpUp,
        kMotionJumpDown,
        kMotionFrozen0,
        kMotionFrozen1,
    };
    /// Placement flags: wait and open with a high hop, wait and open with a low one, fall first.
    static constexpr uint32_t kFlagsHighFirst = 0;
    static constexpr uint32_t kFlagsLowFirst = 1;
    static constexpr uint32_t kFlagsFallFirst = 2;

    /// A hop: pixels wide and high, frames long.
    struct Hop
    {
        float width = 0.0f;
        float height = 0.0f;
        float time = 0.0f;
    };
    static constexpr Hop kLowHop = {68.0f, 8.0f, 20.0f};
    static constexpr Hop kHighHop = {72.0f, 48.0f, 34.0f};
    /// How near the player wakes it, and how near makes its hop a random one, pixels.
    static constexpr float kWakeRange = 192.0f;
    static constexpr float kNearRange = 96.0f;
    /// Frames before its first hop, and between a landing (or a carrier's drop) and the next hop.
    static constexpr float kWakeDelay = 40.0f;
    static constexpr float kLandingRest = 10.0f;
    static constexpr uint32_t kSoundHop = 0x6F45C122u;
    static constexpr uint32_t kSoundHopFlags = 0x8004u;
    /// The map-chip attribute below its body that it lands on.
    static constexpr uint32_t kLandingAttribute = 0x10;
    /// Which side the last landing was blocked on.
    static constexpr uint8_t kWallNone = 0;
    static constexpr uint8_t kWallRight = 1;
    static constexpr uint8_t kWallLeft = 2;
    static constexpr MoveBody kMoveBody = {24.0f, 16.0f, 2, 2, 0x20030000u};
    static constexpr ViewRect kViewRect = {0, 0, 32, 64};
    /// The body; the identity comes from the variant.
    static constexpr Record kRecord = {
        .moveBody = kMoveBody, .centerOffset = {0.0f, 8.0f, 0.0f}, .viewRect = kViewRect};
    static constexpr IceObjAdjust::Shape kIceBlock = {0.0f, 8.0f, 24.0f, 16.0f};

    struct Variant
    {
        int32_t index = 0;
        int32_t hitParamId = 0;
        const char* spriteSet = "";
    };
    static constexpr std::array<Variant, 2> kVariants = {{
        {23, 43, "Em11_a.osb"},
        {24, 44, "Em11_b.osb"},
    }};

    cEm11(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
          const Variant& variant);
    ~cEm11() override = default;

    int32_t getTypeIndex() override { return mVariant.index; }
    int32_t getHitParamId() override { return mVariant.hitParamId; }
    const char* getSpriteFile() override { return mVariant.spriteSet; }
    void makeFreezeInfo(FreezeParams& record) override;

    /// Moves by the animator's change without the standing and bodies switches.
    bool postProc(IceContext& ctx, IceContext::Stack& st) override;
    bool app(IceContext& ctx, IceContext::Stack& st) override;
    bool wait(IceContext& ctx, IceContext::Stack& st);
    bool bootFall(IceContext& ctx, IceContext::Stack& st);
    bool jump(IceContext& ctx, IceContext::Stack& st);
    bool jumpWait(IceContext& ctx, IceContext::Stack& st);

    /// The player's mid-height x lies strictly within `range` of the centre's x; false without a player.
    bool isPlayerWithin(float range);
    /// Takes the low bit of the game's next random value as the hop choice: 0 the low hop, 1 the high one.
    void pickHop();
    /// Turns toward the player when the player is strictly on the other side of the centre.
    void facePlayer();
    /// Ends its moves on landing, the change still to be applied included.
    void stopOnGround();
    /// Stands it on the highest ground under its body, when there is any.
    void snapToGround();
    /// The high hop when the last landing was blocked on the side it faces with the player beyond.
    void wallHop();

    const Hop& getCurrentHop() const { return mCurrent; }
    uint8_t getWallSide() const { return mWallSide; }
    uint8_t getHopChoice() const { return mChoice; }

private:
    const Variant& mVariant;
    Hop mLow = kLowHop;
    Hop mHigh = kHighHop;
    uint8_t mChoice = 0;
    Hop mCurrent;
    uint8_t mWallSide = kWallNone;
};

/// Variant `V` of the hopper (an index into cEm11::kVariants).
template <size_t V> class cEm11Kind : public cEm11
{
public:
    static constexpr uint32_t kType = kKindEnemy << 16 | static_cast<uint32_t>(kVariants[V].index);
    static constexpr const char* kPreload = kVariants[V].spriteSet;

    cEm11Kind(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
        : cEm11(pos, flags, p1, p2, p3, layerData, kVariants[V])
    {
        setParamId(kVariants[V].hitParamId);
    }
    static IceWorkBase* create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash)
    {
        return new cEm11Kind(pos, flags, p1, p2, p3, layerHash);
    }
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm11Kind>;
};
using cEm11a = cEm11Kind<0>;
using cEm11b = cEm11Kind<1>;

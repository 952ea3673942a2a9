#pragma once

// The name hashes the code of enemy 06 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 06 and its variants a-d.
namespace cEm06Names
{
/// Motions by index.
inline constexpr std::array<uint32_t, 7> kMotions = {
    IceNameHash("appear_loop"), IceNameHash("appear"),  IceNameHash("stay"),    IceNameHash("hitstop"),
    IceNameHash("dead"),        IceNameHash("frozen0"), IceNameHash("frozen1"),
};
} // namespace cEm06Names

#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEmCommonBaseWork.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cGntTemp.h"

/// The homing flyers: each waits invisible and harmless at its placement until the player comes into the
/// window its placement flags name, rises into view, then homes in on the player: on x with inertia, deciding
/// its way only every 30 frames, on y in small steps toward a height a little over the player's feet. Touching
/// the player ends it without reward. The variants differ only in their `Variant` record.
class cEm06 : public cEmCommonBaseWork
{
public:
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr int32_t kDrawPriority = 16;

    enum Motion : int32_t
    {
        kMotionAppearLoop,
        kMotionAppear,
        kMotionStay,
        kMotionHitStop,
        kMotionDead,
        kMotionFrozen0,
        kMotionFrozen1,
    };

    /// The chase: speeds in pixels per frame, decision periods in frames, the homing height over the feet.
    struct ChaseParams
    {
        float speedX = 0.0f;
        float climb = 0.0f;
        float sink = 0.0f;
        float periodX = 0.0f;
        float periodY = 0.0f;
        float height = 0.0f;
    };

    /// What sets one flyer apart.
    struct Variant
    {
        int32_t index = 0;
        int32_t hitParamId = 0;
        const char* spriteSet = "";
        ViewRect viewRect;
        ChaseParams chase;
    };
    /// cEm06 itself (as variant a without a sprite set), then variants a-d.
    static constexpr std::array<Variant, 5> kVariants = {{
        {8, 34, "", {0, 0, 32, 32}, {1.3f, 0.5f, 0.5f, 30.0f, 1.0f, 22.0f}},
        {8, 34, "Em_06_a.osb", {0, 0, 32, 32}, {1.3f, 0.5f, 0.5f, 30.0f, 1.0f, 22.0f}},
        {9, 35, "Em_06_b.osb", {0, 0, 32, 32}, {1.0f, 0.5f, 0.5f, 30.0f, 1.0f, 22.0f}},
        {10, 36, "Em_06_c.osb", {0, 0, 32, 48}, {1.3f, 0.5f, 0.5f, 30.0f, 1.0f, 16.0f}},
        {11, 37, "Em_06_d.osb", {0, 0, 32, 48}, {1.3f, 0.5f, 0.5f, 30.0f, 1.0f, 16.0f}},
    }};

    static constexpr uint32_t kSoundAppear = 0x3086440Au;
    static constexpr uint32_t kSoundAppearFlags = 0x8001u;
    /// Frames of the appear pause, and of the hover before a vertical reversal.
    static constexpr float kAppearPause = 30.0f;
    static constexpr float kReversePause = 30.0f;
    /// Height differences within this are no reason to climb or sink, pixels.
    static constexpr float kDeadZone = 0.001f;
    /// The appear windows, pixels from the flyer's x.
    static constexpr float kNearWindow = 88.0f;
    static constexpr float kFarWindowFrom = 72.0f;
    static constexpr float kFarWindowTo = 176.0f;
    static constexpr MoveBody kMoveBody = {16.0f, 16.0f, 2, 2, 0x20020010u};
    /// The body; the identity and view come from the variant.
    static constexpr Record kRecord = {.moveBody = kMoveBody};
    static constexpr IceObjAdjust::Shape kIceBlock = {0.0f, 0.0f, 16.0f, 16.0f};

    /// Only the base's construction: no record, hit parameter or sprites; the variants and generators do
    /// the rest through setupAtPosition.
    cEm06(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cEm06() override = default;

    /// The set-up at `pos`: sprites playing "stay", move body, centre, view, position, the spark effects, the
    /// facing of the placement flags; out of the hit pass until it shows. The other words are not read.
    void setupAtPosition(const IceVector3& pos, uint32_t unused0 = 0, uint32_t unused1 = 0, uint32_t unused2 = 0,
                         uint32_t unused3 = 0, uint32_t unused4 = 0);

    virtual const Variant& variant() const { return kVariants[0]; }
    const ChaseParams& getChaseParams() const { return variant().chase; }
    /// The height it homes on: the homing height over the player's feet, or the body centre of a body lower
    /// than that; 0 without a player.
    float getChaseTargetY() const;

    int32_t getTypeIndex() override { return variant().index; }
    int32_t getHitParamId() override { return variant().hitParamId; }
    const char* getSpriteFile() override { return variant().spriteSet; }
    const ViewRect& getViewRect() override { return variant().viewRect; }

    bool onAttackHit(const IceHitRecord& record, bool newContact) override;
    void onDefeated(const RewardBlock& block) override;
    void makeFreezeInfo(FreezeParams& record) override;

    /// The set-up was done at construction.
    bool init(IceContext& ctx, IceContext::Stack& st) override;
    /// The appearance.
    bool app(IceContext& ctx, IceContext::Stack& st) override;
    bool chase(IceContext& ctx, IceContext::Stack& st);
    bool die(IceContext& ctx, IceContext::Stack& st);

    /// One frame's decisions of the chase, each only when its timer has run out; nothing without a player.
    void chaseStepX();
    void chaseStepY();

    bool isDying() const { return mDying != 0; }
    int32_t getChaseSignX() const { return mChaseX.sign; }
    float getChaseTimerX() const { return mChaseX.timer; }
    float getChaseTimerY() const { return mChaseY.timer; }

private:
    /// A chase axis: the sign last decided, frames to the next decision, decisions made (a byte).
    struct Axis
    {
        int32_t sign = 0;
        float timer = 0.0f;
        uint8_t count = 0;
    };
    Axis mChaseX;
    Axis mChaseY;
    uint8_t mDying = 0;
};

/// Variant `V` of the flyer (an index into cEm06::kVariants), as set layers and generators build it.
template <size_t V> class cEm06Kind : public cEm06
{
public:
    static constexpr uint32_t kType = kKindEnemy << 16 | static_cast<uint32_t>(kVariants[V].index);
    static constexpr const char* kPreload = kVariants[V].spriteSet;

    cEm06Kind(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
        : cEm06(pos, flags, p1, p2, p3, layerData)
    {
        setupAtPosition(pos);
    }
    static IceWorkBase* create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash)
    {
        return new cEm06Kind(pos, flags, p1, p2, p3, layerHash);
    }
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm06Kind>;

    const Variant& variant() const override { return kVariants[V]; }
};
using cEm06a = cEm06Kind<1>;
using cEm06b = cEm06Kind<2>;
using cEm06c = cEm06Kind<3>;
using cEm06d = cEm06Kind<4>;

extern const cGntSetup kEm06GeneratorSetup;
using cGnt06aTemp = cGntTemp<cEm06a, 3, kEm06GeneratorSetup>;
using cGnt06cTemp = cGntTemp<cEm06c, 5, kEm06GeneratorSetup>;
using cGnt06dTemp = cGntTemp<cEm06d, 6, kEm06GeneratorSetup>;

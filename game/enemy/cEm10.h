#pragma once

// The name hashes the code of enemy 10 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 10.
namespace cEm10Names
{
/// Motions by index.
inline constexpr std::array<uint32_t, 5> kMotions = {
    IceNameHash("swim"),    IceNameHash("jump_up"), IceNameHash("jump_down"),
    IceNameHash("frozen0"), IceNameHash("frozen1"),
};
} // namespace cEm10Names

#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEmCommonBaseWork.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cGntTemp.h"

/// The water swimmers: they swim along the bottom of their water, turning at walls, and live only there: a
/// swimmer whose water drains bursts in blood, one whose water freezes vanishes, and one placed outside
/// water and ice is gone before its first frame. The leaping variant (cEm10b) jumps out at a player in front
/// of it. The family holds the behaviour; the variants differ only in their getters and canJump.
class cEm10 : public cEmCommonBaseWork
{
public:
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr MoveBody kMoveBody = {15.0f, 15.0f, 2, 2, 0x20420000u};
    static constexpr ViewRect kViewRect = {0, 0, 32, 64};
    static constexpr int32_t kDrawPriority = 23;
    /// The swimmers' body; a variant adds its identity (Record::withIdentity).
    static constexpr Record kRecord = {.moveBody = kMoveBody,
                                       .centerOffset = {0.0f, 8.0f, 0.0f},
                                       .viewRect = kViewRect,
                                       .drawPriority = kDrawPriority};
    /// Water bits of a chip or body attribute: still water, frozen water, and the streams that count as water
    /// for a landing.
    static constexpr uint32_t kAttrWater = cHitWork::kAttrWater;
    static constexpr uint32_t kAttrFrozen = 0x400000u;
    static constexpr uint32_t kAttrLandingWater = cHitWork::kAttrWater | cHitWork::kAttrCurrents;
    /// Swim speed, pixels per second at time step 1.
    static constexpr float kSwimSpeed = 80.0f;
    /// The jump: pixels across, pixels up, frames; the frames after a landing in water before the next.
    static constexpr float kJumpWidth = 48.0f;
    static constexpr float kJumpHeight = 48.0f;
    static constexpr float kJumpFrames = 40.0f;
    static constexpr float kJumpCooldown = 120.0f;
    static constexpr float kJumpRest = 30.0f;
    /// The box the player must touch for a jump: its size and its centre ahead of and above the centre.
    static constexpr float kSightWidth = 48.0f;
    static constexpr float kSightHeight = 64.0f;
    static constexpr float kSightAhead = 36.0f;
    static constexpr float kSightAbove = 24.0f;
    /// The ceiling a jump needs over the feet, pixels, and the widening of the box it is looked for over.
    static constexpr float kJumpHeadroom = 32.0f;
    static constexpr float kCeilingWiden = 2.0f;
    /// The landing fall: from rest, that many pixels over kFallFrames; the pause after it.
    static constexpr float kLandingFallDistance = -50.0f;
    static constexpr float kLandingFallFrames = 21.0f;
    static constexpr float kLandingPause = 10.0f;
    static constexpr float kSplashRise = 16.0f;
    static constexpr int32_t kBloodDrawLayer = 19;
    static constexpr uint32_t kSoundJump = 0x025C5AF5u;
    static constexpr uint32_t kSoundJumpFlags = 0x8004u;
    static constexpr uint32_t kSoundLeap = 0x13822E64u;
    static constexpr uint32_t kSoundLeapFlags = 0x8001u;
    static constexpr IceObjAdjust::Shape kIceBlock = {0.0f, 8.0f, 24.0f, 16.0f};

    enum Motion : int32_t
    {
        kMotionSwim,
        kMotionJumpUp,
        kMotionJumpDown,
        kMotionFrozen0,
        kMotionFrozen1,
    };

    /// Where a swimmer stands: in water, in ice, or in neither.
    enum Water : int32_t
    {
        kDry,
        kInWater,
        kInIce,
    };

    cEm10(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
          const Record& record);
    ~cEm10() override = default;

    /// The water attribute of `point`: the first body overlapping it (not the swimmer's own) when its word is
    /// not 0, else the map chip's.
    uint32_t waterAttrAt(const IceVector3& point) const;
    /// Frozen water wins over water.
    Water waterAt(const IceVector3& point) const;
    /// A landing at `point` counts still water and the streams.
    bool isLandingWater(const IceVector3& point) const;

    void makeFreezeInfo(FreezeParams& record) override;
    /// Only the leaping variant jumps.
    virtual bool canJump();

    bool app(IceContext& ctx, IceContext::Stack& st) override;
    bool move(IceContext& ctx, IceContext::Stack& st);
    virtual bool fall(IceContext& ctx, IceContext::Stack& st);
    bool jump(IceContext& ctx, IceContext::Stack& st);
    bool jumpWait(IceContext& ctx, IceContext::Stack& st);
    bool wait(IceContext& ctx, IceContext::Stack& st);
    bool suicide(IceContext& ctx, IceContext::Stack& st);
    bool iceDie(IceContext& ctx, IceContext::Stack& st);

    /// The player's body box touches the sight box ahead and the ceiling leaves room to jump.
    bool wantsToJump();
    float getCooldown() const { return mCooldown; }

protected:
    /// Faces the player, marks blood effects, watches the screen edge, takes the jump values and snaps to the
    /// ground under the move body; a variant's constructor repeats it with its own body.
    void setUpAtPlacement();
    /// Ends the swimmer by the water at its position: frozen → iceDie, dry → suicide. False in water.
    bool leaveByWater();

private:
    float mJumpWidth = kJumpWidth;
    float mJumpHeight = kJumpHeight;
    float mJumpFrames = kJumpFrames;
    float mCooldown = 0.0f;
};

/// The swimmer that never leaves the water; freezing attacks hurt it but never ice it.
class cEm10a : public cEm10
{
public:
    static constexpr int32_t kIndex = 21;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kSpriteSet = "Em10_a.osb";
    static constexpr const char* kPreload = kSpriteSet;
    static constexpr int32_t kHitParamId = 41;
    static constexpr Record kRecord = cEm10::kRecord.withIdentity(kIndex, kHitParamId, kSpriteSet);

    cEm10a(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm10a>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm10a>;

    void makeFreezeInfo(FreezeParams& record) override;
};

/// The swimmer that leaps at a player in front of it.
class cEm10b : public cEm10
{
public:
    static constexpr int32_t kIndex = 22;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kSpriteSet = "Em10_b.osb";
    static constexpr const char* kPreload = kSpriteSet;
    static constexpr int32_t kHitParamId = 42;
    static constexpr Record kRecord = cEm10::kRecord.withIdentity(kIndex, kHitParamId, kSpriteSet);

    cEm10b(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm10b>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm10b>;
};

/// The swimmers' generators: one start record (ground below, the swimmer's box ignoring water and ice),
/// swimmers built with flags 0 that leave once off screen.
extern const cGntSetup kEm10GeneratorSetup;
using cGnt10aTemp = cGntTemp<cEm10a, 16, kEm10GeneratorSetup>;
using cGnt10bTemp = cGntTemp<cEm10b, 17, kEm10GeneratorSetup>;

/// The mixed swimmers' generator: a leaping swimmer when the next raw random word is odd, else a plain one.
class cGnt10m : public cGntWork
{
public:
    static constexpr uint16_t kIndex = 18;
    static constexpr uint32_t kType = kKindGenerator << 16 | kIndex;
    /// Both swimmers' sprite sets.
    static constexpr const char* kPreload = "Em10_a.osb/Em10_b.osb";

    cGnt10m(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
            uint32_t spawnParam);
    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo row();

    cWork* spawnEnemy(const SpawnRecord& record) override;
};

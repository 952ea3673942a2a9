#pragma once

// The name hashes the code of enemy 21 plays its motions and nodes by, fixed at compile time. Every name is
// spelled exactly as the sprite sets key it, lower-case node name included, since the data is looked up by
// these hashes.

#include "engine/core/IceNameHash.h"

#include <cstdint>

/// Enemy 21 (a and b).
namespace cEm21Names
{
inline constexpr uint32_t kStay = IceNameHash("stay");
inline constexpr uint32_t kJumpStart = IceNameHash("jump_start");
inline constexpr uint32_t kJump = IceNameHash("jump");
inline constexpr uint32_t kJumpEnd = IceNameHash("jump_end");
inline constexpr uint32_t kShotStart0 = IceNameHash("shot_start0");
inline constexpr uint32_t kShotStart1 = IceNameHash("shot_start1");
inline constexpr uint32_t kShot = IceNameHash("shot");
inline constexpr uint32_t kShellPos = IceNameHash("shell_pos");
inline constexpr uint32_t kFrozen0 = IceNameHash("frozen0");
inline constexpr uint32_t kFrozen1 = IceNameHash("frozen1");
} // namespace cEm21Names

#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmWork.h"
#include "game/enemy/cGntTemp.h"
#include "game/framework/TitleUtil.h"

#include <array>
#include <cstdint>

/// The leaping ambusher: a small ground enemy that either stands at its place from the start or waits hidden
/// under the view's bottom edge until the player enters its trigger area (flags 1-3) or at once (flags 4),
/// then leaps up through the floor to 32 px above its place and drops onto whatever ground lies below. While
/// it stands, each variant's action (`tryAction`) takes over whenever it has one.
class cEm21Base : public cEmWork
{
public:
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr int32_t kDrawLayer = 16;
    static constexpr MoveBody kMoveBody = {24.0f, 24.0f, 3, 3, 0x20020000u};
    static constexpr ViewRect kViewRect = {0, 0, 32, 48};
    static constexpr IceObjAdjust::Shape kIceBox = {0.0f, 24.0f, 32.0f, 48.0f};
    /// Pixels per frame² of every leap and fall.
    static constexpr float kGravity = 0.4f;
    /// A hidden enemy waits this far under the view's bottom edge; its leap peaks this far above its place.
    static constexpr float kHiddenDepth = 48.0f;
    static constexpr float kApexAbove = 32.0f;
    static constexpr cEmKit::SoundRecord kSoundLand = {0x6BD1BFA7u, 0x8003u};

    /// moveMode values.
    static constexpr int32_t kGrounded = 1;
    static constexpr int32_t kAirborne = 2;
    /// Placement flags: standing from the start; hidden with an area (1-3); hidden, leaping at once.
    static constexpr uint32_t kFlagsStanding = 0;
    static constexpr uint32_t kFlagsLeapAtOnce = 4;

    /// A trigger area {x1, y1, x2, y2}, relative to the home position of an enemy facing right.
    struct Area
    {
        float x1 = 0.0f;
        float y1 = 0.0f;
        float x2 = 0.0f;
        float y2 = 0.0f;
    };
    static constexpr size_t kAreaCount = 5;

    cEm21Base(const char* spriteSet, const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
              uint32_t layerData);
    ~cEm21Base() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    void makeFreezeInfo(FreezeParams& record) override;
    /// The wince holds the animation.
    void makeWinceInfo(FreezeParams& record) override;

    /// 0 for the base; 1 and 2 for the variants.
    virtual int32_t getVariant() { return 0; }
    /// The trigger area of the start flags; the base answers {0, 0, 128, 128} whatever the flags.
    virtual const Area& getAppearArea();
    /// Starts an action and answers true; the base has none.
    virtual bool tryAction() { return false; }

    bool postProc(IceContext& ctx, IceContext::Stack& st);
    bool stayState(IceContext& ctx, IceContext::Stack& st);
    bool appearState(IceContext& ctx, IceContext::Stack& st);
    bool appearJumpState(IceContext& ctx, IceContext::Stack& st);
    bool fallState(IceContext& ctx, IceContext::Stack& st);
    bool landingState(IceContext& ctx, IceContext::Stack& st);

    /// The placement flags as the start reads them: flags past the tables stand like flags 0, with one log
    /// line.
    uint32_t startFlags() const;
    const IceVector3& getHomePos() const { return mHomePos; }
    /// The trigger area in world coordinates (hidden start only).
    const Area& getTriggerArea() const { return mAppearArea; }
    int32_t getMoveMode() const { return mMoveMode; }
    float getActionCooldown() const { return mActionCooldown; }
    uint8_t getMapCollision() const { return mMapCollision; }
    TitleUtil::cObjSeq& getObjSeq() { return mSeq; }

protected:
    /// Plays `hash` from its start; null when the set lacks it.
    IceObjSeq::IcePlayer* playMotion(uint32_t hash) { return mSeq.play(hash, true); }
    /// Frames of `hash` in the sprite set; 0 for a motion it lacks.
    float lengthOf(uint32_t hash) const { return cEmKit::motionLength(mSeq.getObjSeq(), hash); }
    /// Faces the player's body centre (right without a player).
    void facePlayer();
    /// The player's body middle, when there is an active player.
    static bool activePlayerMiddle(IceVector3& out);
    void setMoveMode(int32_t mode) { mMoveMode = mode; }
    void setActionCooldown(float frames) { mActionCooldown = frames; }

    const char* mSpriteSet;

private:
    TitleUtil::cObjSeq mSeq;
    IceVector3 mHomePos;
    Area mAppearArea;
    int32_t mMoveMode = kGrounded;
    float mActionCooldown = 0.0f;
    uint8_t mMapCollision = 1;
};

/// The hopper: hops 48 px toward the player every 30 frames of standing.
class cEm21a : public cEm21Base
{
public:
    static constexpr int32_t kIndex = 37;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kPreload = "Em_21_a.osb";
    static constexpr int32_t kHitParamId = 55;
    static constexpr float kCooldown = 30.0f;
    /// The hop: 48 px forward and 48 px high, landing after 2 × √240 frames.
    static constexpr float kHopWidth = 48.0f;
    static constexpr float kHopHeight = 48.0f;
    static const float kHopFrames;
    static constexpr std::array<Area, kAreaCount> kAreas = {{
        {0.0f, -120.0f, 0.0f, 120.0f},
        {0.0f, -120.0f, 128.0f, 120.0f},
        {0.0f, -120.0f, 184.0f, 120.0f},
        {-128.0f, -120.0f, -32.0f, 120.0f},
        {0.0f, -120.0f, 0.0f, 120.0f},
    }};

    cEm21a(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm21a>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm21a>;

    int32_t getVariant() override { return 1; }
    const Area& getAppearArea() override;
    bool tryAction() override;
    bool jumpState(IceContext& ctx, IceContext::Stack& st);
};

/// The lobber: stands, turns toward the player and lobs a volley of three shots at a player in front of it.
class cEm21b : public cEm21Base
{
public:
    static constexpr int32_t kIndex = 38;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kPreload = "Em_21_b.osb";
    static constexpr int32_t kHitParamId = 56;
    /// Frames it stands after each volley.
    static constexpr float kCooldown = 40.0f;
    /// Frames of each of the two turning windups.
    static constexpr float kWindupFrames = 15.0f;
    static constexpr int32_t kVolley = 3;
    /// The box the player's body middle must lie in: this far in front, this far below and above.
    static constexpr float kRangeAhead = 128.0f;
    static constexpr float kRangeBelow = 120.0f;
    static constexpr float kRangeAbove = 80.0f;
    static constexpr cEmKit::SoundRecord kSoundShot = {0xA7B922ABu, 0x8003u};
    static constexpr std::array<Area, kAreaCount> kAreas = {{
        {0.0f, -120.0f, 0.0f, 120.0f},
        {0.0f, -120.0f, 144.0f, 120.0f},
        {0.0f, -120.0f, 184.0f, 120.0f},
        {-128.0f, -120.0f, -32.0f, 120.0f},
        {0.0f, -120.0f, 0.0f, 120.0f},
    }};

    cEm21b(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm21b>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm21b>;

    int32_t getVariant() override { return 2; }
    const Area& getAppearArea() override;
    bool tryAction() override;
    bool shotState(IceContext& ctx, IceContext::Stack& st);
    /// Shots fired in the current volley.
    int32_t getShotsFired() const { return mShotsFired; }

private:
    int32_t mShotsFired = 0;
};

/// Enemy 21's generator: hoppers that leap at once (flags 4) and leave once off screen.
extern const cGntSetup kEm21GeneratorSetup;
using cGnt21a = cGntTemp<cEm21a, 13, kEm21GeneratorSetup>;

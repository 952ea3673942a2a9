#pragma once

// The name hashes the code of enemy 13 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 13a.
namespace cEm13aNames
{
/// Motions by index.
inline constexpr std::array<uint32_t, 10> kMotions = {
    IceNameHash("stay0"),     IceNameHash("stay1"),   IceNameHash("atack_start"), IceNameHash("atack"),
    IceNameHash("atack_end"), IceNameHash("close"),   IceNameHash("frozen0"),     IceNameHash("frozen1"),
    IceNameHash("frozen2"),   IceNameHash("frozen3"),
};
} // namespace cEm13aNames

/// Enemy 13b.
namespace cEm13bNames
{
/// Motions by index.
inline constexpr std::array<uint32_t, 11> kMotions = {
    IceNameHash("stay0"),   IceNameHash("stay1"),   IceNameHash("shot_start"), IceNameHash("shot"),
    IceNameHash("close"),   IceNameHash("shell"),   IceNameHash("shell_end"),  IceNameHash("frozen0"),
    IceNameHash("frozen1"), IceNameHash("frozen2"), IceNameHash("frozen3"),
};
} // namespace cEm13bNames

#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEmCommonBaseWork.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmPlayerView.h"

/// The shell sentries: they sit shut on the floor, their shell turning aside everything but the heaviest
/// blows, and open only for a player in front of them, within reach, while they are on screen. After the
/// attack the shell shuts and they rest before they watch again. A shut shell cannot be frozen. What differs
/// between the two kinds (sprites, motions, waits, the platform of the shell) is one row of constants; the
/// attack and the watch are each kind's own.
class cEm13 : public cEmCommonBaseWork
{
public:
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 32.0f;

    static constexpr MoveBody kMoveBody = {31.0f, 32.0f, 3, 3, 0x20020000u};
    static constexpr ViewRect kViewRect = {0, 0, 32, 32};
    /// The body; the identity comes from the variant.
    static constexpr Record kRecord = {
        .moveBody = kMoveBody, .centerOffset = {0.0f, 16.0f, 0.0f}, .viewRect = kViewRect};
    static constexpr IceObjAdjust::Shape kClosedIceBox = {0.0f, 12.0f, 32.0f, 24.0f};
    static constexpr IceObjAdjust::Shape kOpenIceBox = {0.0f, 16.0f, 32.0f, 32.0f};

    /// Only attacks of these hit parameters break through the guard.
    static constexpr int32_t kGuardPassIds[] = {8, 15};
    /// Attacks of these hit parameters spark on the shell's edge instead of at the attacker.
    static constexpr int32_t kEdgeSparkIds[] = {6, 12, 17};

    /// The player is seen when its body centre lies less than kSeeAbove over the feet or less than kSeeBelow
    /// under them (level with the feet it is not).
    static constexpr float kSeeAbove = 64.0f;
    static constexpr float kSeeBelow = 48.0f;

    /// What a placement's flags make of the facing: a side, or towards the player (kFacePlayer); and whether
    /// the player must turn its back on the sentry to be seen.
    static constexpr int8_t kFacePlayer = -1;
    struct FlagsRow
    {
        int8_t facing = kFacePlayer;
        uint8_t backTurned = 0;
    };

    /// One kind's constants.
    struct Variant
    {
        const char* name;
        int32_t typeIndex;
        int32_t hitParamId;
        const char* spriteSet;
        /// The shut and the open platform of the shell; attribute 0: no platform.
        IceObjAdjust::Shape closedShape;
        IceObjAdjust::Shape openShape;
        uint32_t adjustAttr;
        /// Motion-table indices.
        int32_t closedMotion;
        int32_t openingMotion;
        int32_t closingMotion;
        int32_t openFrozen[2];
        int32_t closedFrozen[2];
        /// Frames (each wait of n lasts n + 1).
        int32_t openingWait;
        int32_t closedRest;
        /// The facing of placement flags 0-5; other flags face the player.
        std::array<FlagsRow, 6> flags;
    };

    /// Frames of the closing motion before the shell counts as shut.
    static constexpr int32_t kClosingWait = 12;

    ~cEm13() override = default;

    bool isGuardEffective(const IceHitRecord& record) override;
    void spawnGuardEffectOnPartner(const IceHitRecord& record) override;
    void makeFreezeInfo(FreezeParams& record) override;

    int32_t getTypeIndex() override { return mVariant.typeIndex; }
    int32_t getHitParamId() override { return mVariant.hitParamId; }
    const char* getSpriteFile() override { return mVariant.spriteSet; }
    const IceObjAdjust::Shape& getAdjustShape() override { return mVariant.closedShape; }
    const uint32_t& getAdjustAttr() override { return mVariant.adjustAttr; }
    int32_t getFirstMotion() override { return mVariant.closedMotion; }

    bool app(IceContext& ctx, IceContext::Stack& st) override;
    bool commonApp(IceContext& ctx, IceContext::Stack& st);
    bool stayClose(IceContext& ctx, IceContext::Stack& st);
    bool closeShell(IceContext& ctx, IceContext::Stack& st);
    bool fall(IceContext& ctx, IceContext::Stack& st);
    /// The attack, each kind its own; it ends by shutting the shell.
    virtual bool action(IceContext& ctx, IceContext::Stack& st) = 0;

    /// The player's body centre's x less the sentry's.
    float dxToPlayer(const cEmPlayerView::cView& player);
    /// Whether the sentry sees `player` (height first, then each kind's reach).
    virtual bool detectPlayer(const cEmPlayerView::cView& player) = 0;
    /// Run just before the shell opens.
    virtual void onOpen() {}

    const Variant& variant() const { return mVariant; }
    const FlagsRow& flagsRow() const;
    bool isShellClosed() const { return mShellClosed != 0; }
    bool isResting() const { return mRest != 0; }

protected:
    cEm13(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
          const Variant& variant, const uint32_t* motions, int motionCount);

    /// The height test both kinds begin with.
    bool isAtSeeingHeight(const cEmPlayerView::cView& player);
    /// Faces as the placement flags say.
    void applyFlagsFacing();
    /// The platform of the shell as it stands (shut or open); nothing for a kind without one.
    void setShellPlatform(bool closed);

private:
    const Variant& mVariant;
    /// 1 while the shell is shut.
    uint8_t mShellClosed = 1;
    /// Set when it leaves to attack: the next watch begins with the closed rest.
    uint8_t mRest = 0;
};

/// The biting sentry: it opens and bites in front of itself.
class cEm13a : public cEm13
{
public:
    static constexpr int32_t kIndex = 46;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kSpriteSet = "Em_13_a.osb";
    static constexpr float kReach = 96.0f;
    static constexpr uint32_t kSoundOpen = 0x52A3D587u;
    static constexpr uint32_t kSoundOpenFlags = 0x8003u;
    /// The bite: "atack", "atack_end" and "stay1" in frames.
    static constexpr int32_t kBiteWait = 70;
    static constexpr int32_t kBiteEndWait = 6;
    static constexpr int32_t kAfterBiteWait = 10;

    enum Motion : int32_t
    {
        kMotionStay0,
        kMotionStay1,
        kMotionAtackStart,
        kMotionAtack,
        kMotionAtackEnd,
        kMotionClose,
        kMotionFrozen0,
        kMotionFrozen1,
        kMotionFrozen2,
        kMotionFrozen3,
    };
    static const Variant kVariant;

    cEm13a(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cEm13a() override = default;
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm13a>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm13a>;

    bool action(IceContext& ctx, IceContext::Stack& st) override;
    /// In front of its centre, kReach at most.
    bool detectPlayer(const cEmPlayerView::cView& player) override;
    void onOpen() override;
};

/// The shooting sentry: it opens and fires one slow shell; its shut shell is a platform.
class cEm13b : public cEm13
{
public:
    static constexpr int32_t kIndex = 47;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kSpriteSet = "Em_13_b.osb";
    /// Reach from its rear edge: for the flags that want a back turned to it, and for the others.
    static constexpr float kBackReach = 160.0f;
    static constexpr float kReach = 128.0f;
    static constexpr uint32_t kShellPos = IceNameHash("Shell_pos");
    static constexpr uint32_t kSoundShot = 0x87032A63u;
    static constexpr uint32_t kSoundShotFlags = 0x8001u;
    /// "stay0" before the shot, "shot" after it and "stay1" before the shell shuts, in frames.
    static constexpr int32_t kAimWait = 6;
    static constexpr int32_t kShotWait = 6;
    static constexpr int32_t kAfterShotWait = 120;

    enum Motion : int32_t
    {
        kMotionStay0,
        kMotionStay1,
        kMotionShotStart,
        kMotionShot,
        kMotionClose,
        kMotionShell,
        kMotionShellEnd,
        kMotionFrozen0,
        kMotionFrozen1,
        kMotionFrozen2,
        kMotionFrozen3,
    };
    static const Variant kVariant;

    cEm13b(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cEm13b() override = default;
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm13b>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm13b>;

    bool action(IceContext& ctx, IceContext::Stack& st) override;
    /// In front of its rear edge, within its reach; for some flags only a player turned away.
    bool detectPlayer(const cEmPlayerView::cView& player) override;
    void makeFreezeInfo(FreezeParams& record) override;
    /// The shell's platform comes back in the shape of its state (shut or open).
    void endFreeze(FreezeParams& record) override;
};

#pragma once

// The name hashes the code of enemy 15 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 15 and all its variants: the part the shots start from.
namespace cEm15Names
{
inline constexpr uint32_t kShellPos = IceNameHash("Shell_pos");
} // namespace cEm15Names

/// Enemy 15a (and 15f).
namespace cEm15aNames
{
/// Motions by index.
inline constexpr std::array<uint32_t, 11> kMotions = {
    IceNameHash("stay"),     IceNameHash("shot_start0"),     IceNameHash("shot_start1"),
    IceNameHash("shot"),     IceNameHash("downshot_start0"), IceNameHash("downshot_start1"),
    IceNameHash("downshot"), IceNameHash("shell"),           IceNameHash("shell1"),
    IceNameHash("frozen0"),  IceNameHash("frozen1"),
};
} // namespace cEm15aNames

/// Enemy 15b.
namespace cEm15bNames
{
/// Motions by index.
inline constexpr std::array<uint32_t, 7> kMotions = {
    IceNameHash("guard"), IceNameHash("shot_start0"), IceNameHash("shot_start1"), IceNameHash("shot"),
    IceNameHash("shell"), IceNameHash("frozen0"),     IceNameHash("frozen1"),
};
} // namespace cEm15bNames

/// Enemy 15c (and 15g) plays the same eleven names as enemy 15a.
namespace cEm15cNames = cEm15aNames;

#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEmCommonBaseWork.h"
#include "game/enemy/cEmKit.h"

#include <functional>
#include <utility>

/// The stationary shooters: each stands where it is placed, watches a window in front of it (one kind also
/// one below it) and fires volleys of shells into it. Every action is a pair of coroutines: the action in
/// the action group plays the motions and fires, its watcher in the helper group counts the timers, reads
/// the player and asks for the next action, which the dispatcher SetAct starts (SetPostAct starts the
/// watcher beside a new action). Derived shooters rely on the fields and the virtual operations as they stand
/// here, in this order; the fall actions are kept for them and end at once.
class cEm15 : public cEmCommonBaseWork
{
public:
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 32.0f;

    /// Action numbers.
    enum Action : int32_t
    {
        kActionApp = 0,
        kActionStay = 1,
        kActionShot = 2,
        kActionDownShot = 3,
    };
    /// Motion indices shared by every table of the family: the shot and its start motions.
    enum Motion : int32_t
    {
        kMotionStay = 0,
        kMotionShotStart0 = 1,
        kMotionShotStart1 = 2,
        kMotionShot = 3,
        kMotionDownShotStart0 = 4,
        kMotionDownShotStart1 = 5,
        kMotionDownShot = 6,
        kMotionFrozen0 = 9,
        kMotionFrozen1 = 10,
    };

    static constexpr int32_t kIndex = 32;
    static constexpr int32_t kHitParamId = 82;
    static constexpr const char* kSpriteSet = "Em_15_a.osb";
    static constexpr int32_t kShellParamId = 83;
    static constexpr MoveBody kMoveBody = {24.0f, 32.0f, 1, 1, 0x28020000u};
    static constexpr IceObjAdjust::Shape kAdjustShape = {0.0f, 16.0f, 24.0f, 32.0f};
    static constexpr IceObjAdjust::Shape kIceBox = {0.0f, 16.0f, 24.0f, 32.0f};
    static constexpr ViewRect kViewRect = {0, 0, 32, 64};
    /// The plain shooter's answers; the other variants take its body under their own identity
    /// (Record::withIdentity).
    static constexpr Record kRecord = {.typeIndex = kIndex,
                                       .hitParamId = kHitParamId,
                                       .spriteFile = kSpriteSet,
                                       .moveBody = kMoveBody,
                                       .adjustShape = kAdjustShape,
                                       .centerOffset = {0.0f, 16.0f, 0.0f},
                                       .viewRect = kViewRect,
                                       .firstMotion = kMotionStay};

    /// The shot window's reach: range mode 1, and the others.
    static constexpr float kLongRange = 384.0f;
    static constexpr float kShortRange = 178.0f;
    /// Frames after a turn (placement flags 3) before it may shoot.
    static constexpr float kTurnDelay = 10.0f;
    /// Shells of a volley, and the rest after it (down shots: kDownVolleyRest), frames.
    static constexpr uint8_t kVolleyShells = 3;
    static constexpr float kVolleyRest = 90.0f;
    static constexpr float kDownVolleyRest = 60.0f;
    /// The wait before each later down shot, frames.
    static constexpr float kDownShotGap = 0.5f;
    /// Shells leave at this speed, pixels per frame; alternately kShellStagger to either side of the muzzle,
    /// horizontal ones kShellSetBack behind it.
    static constexpr float kShellSpeed = 4.5f;
    static constexpr float kShellStagger = 4.0f;
    static constexpr float kShellSetBack = 12.0f;
    static constexpr uint32_t kSoundShot = 0xFB70EC13u;
    static constexpr uint32_t kSoundShotFlags = 0x8001u;

    ~cEm15() override = default;

    void makeFreezeInfo(FreezeParams& record) override;
    /// The thaw also stops a running volley.
    void endFreeze(FreezeParams& record) override;
    bool app(IceContext& ctx, IceContext::Stack& st) override;

    // ---- the family's own operations, in order ----

    /// Start the requested action and its watcher (nested on the caller's context).
    virtual bool SetAct(IceContext& ctx, IceContext::Stack& st);
    virtual bool SetPostAct(IceContext& ctx, IceContext::Stack& st);
    virtual bool SetActFall(IceContext& ctx, IceContext::Stack& st);
    virtual bool SetPostActFall(IceContext& ctx, IceContext::Stack& st);
    /// Off the ground (its floor gone); also clears the fall flag.
    virtual bool chkLeaveGround();
    virtual bool isLanded();
    /// Counts the fall timer down while the fall flag is set; answers the flag.
    virtual bool updateFallTime();
    /// Fires one shell from "Shell_pos"; false when none could be made.
    virtual bool shotShell();
    virtual int32_t getShellTypeIndex() { return 0; }
    virtual int32_t getShellParamId() { return kShellParamId; }
    virtual bool postApp(IceContext& ctx, IceContext::Stack& st);
    virtual bool actionStay(IceContext& ctx, IceContext::Stack& st);
    virtual bool postStay(IceContext& ctx, IceContext::Stack& st);
    virtual bool actionStayFall(IceContext& ctx, IceContext::Stack& st);
    virtual bool postStayFall(IceContext& ctx, IceContext::Stack& st);
    virtual bool actionShot(IceContext& ctx, IceContext::Stack& st);
    virtual bool postShot(IceContext& ctx, IceContext::Stack& st);
    virtual bool actionShotFall(IceContext& ctx, IceContext::Stack& st);
    virtual bool postShotFall(IceContext& ctx, IceContext::Stack& st);
    virtual bool actionDownShot(IceContext& ctx, IceContext::Stack& st);
    virtual bool postDownShot(IceContext& ctx, IceContext::Stack& st);
    virtual bool actionDownShotFall(IceContext& ctx, IceContext::Stack& st);
    virtual bool postDownShotFall(IceContext& ctx, IceContext::Stack& st);
    /// The player is in the shot window (the base window unless a shooter has its own).
    virtual bool chkShotRange();
    /// Stay's choice of attack: the shot ahead while the player is in the shot window.
    virtual int32_t pickAttack();
    /// The shot volley fires while the player stays instead of three shells and a rest.
    virtual bool isSteadyShooter() const { return false; }

    int32_t getCurrentAction() const { return mCurrentAction; }
    int32_t getRequestedAction() const { return mRequestedAction; }
    float getActionTimer() const { return mActionTimer; }
    uint8_t getVolleyCount() const { return mVolleyCount; }
    int32_t getShellSide() const { return mShellSide; }
    int32_t getRangeMode() const { return mRangeMode; }
    bool isThawed() const { return mThawFlag != 0; }
    /// The shot window's reach of the range mode.
    float getRange() const { return mRangeMode == 1 ? kLongRange : kShortRange; }

    // The shared bodies the shooters' own coroutines nest.

    /// Which attack the player's place asks for (kActionShot, kActionDownShot), −1 for none.
    using AttackPick = std::function<int32_t()>;
    struct IceCoArgsPick : IceCoArgs
    {
        explicit IceCoArgsPick(AttackPick p) : pick(std::move(p)) {}
        AttackPick pick;
    };
    /// Stay's action and watcher, asking `pick` (nested from the shooters' own).
    bool stayAction(IceContext& ctx, IceContext::Stack& st);
    bool stayWatch(IceContext& ctx, IceContext::Stack& st);
    /// Once the action timer is out, requests and starts the attack `pick` asks for (nested).
    bool startPickedAttack(IceContext& ctx, IceContext::Stack& st);
    /// The volley of the shooters that fire three shells (`down`: the down shots), or shells while the
    /// player stays (`steady`). Nested from the volley actions.
    struct IceCoArgsVolley : IceCoArgs
    {
        IceCoArgsVolley(bool d, bool s) : down(d), steady(s) {}
        bool down;
        bool steady;
    };
    bool volley(IceContext& ctx, IceContext::Stack& st);
    /// The watcher of a three-shell volley (nested).
    bool postVolley(IceContext& ctx, IceContext::Stack& st);
    /// A watcher's first step: false once the shooter has left the ground, the timer cleared (the watcher
    /// then ends and the shooter idles).
    bool isWatching();

protected:
    /// For the family's shooters and the derived ones: `motions` (`motionCount` entries) is the shooter's
    /// table, `record` its answers.
    cEm15(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
          const uint32_t* motions, int motionCount, const Record& record);

    /// The player's body centre lies within x from `left` to `right` and y from `bottom` to `top` of the
    /// shooter, ends included; false without a player.
    bool isPlayerInBox(float left, float right, float bottom, float top);
    /// The shot window in front, `bottom` to `top` over the feet, and the down-shot window of half width
    /// `halfWidth` under the feet.
    bool isPlayerInShotWindow(float bottom, float top);
    bool isPlayerInDownShotWindow(float halfWidth);
    /// The base shot window.
    bool chkBaseShotRange();

    /// Stores `action` as the request; the caller then runs SetAct.
    void request(int32_t action) { mRequestedAction = action; }
    /// The turn of placement flags 3 towards the player, which delays the next shot.
    void turnIfBehind();
    /// The ice block of frozen motions `freeze` and `thaw` (indices).
    void freezeWith(FreezeParams& record, int32_t freeze, int32_t thaw);

    /// The current action.
    int32_t mCurrentAction = 0;
    /// What SetAct starts next; −1 once taken.
    int32_t mRequestedAction = 0;
    /// Kept for the falling shooters: nothing here sets the flag.
    uint8_t mFallFlag = 0;
    float mFallTime = 0.0f;
    /// Frames before the next action may start.
    float mActionTimer = 0.0f;
    /// Shells of the running volley.
    uint8_t mVolleyCount = 0;
    /// 0 or 1, flipped at every shell: which side of the muzzle it leaves.
    int32_t mShellSide = 0;
    /// 1: the long shot window.
    int32_t mRangeMode = 0;
    /// Set when a freeze ends, cleared when Stay starts.
    uint8_t mThawFlag = 0;
};

/// The plain shooter: three shells ahead, then a rest.
class cEm15a : public cEm15
{
public:
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;

    cEm15a(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
           const Record& record = kRecord);
    ~cEm15a() override = default;
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm15a>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm15a>;
};

/// The guarding shooter: it fires without pause while the player stays in its window; its guard holds
/// against all but a few attacks, and never against the ray of kRayParamId.
class cEm15b : public cEm15
{
public:
    static constexpr int32_t kIndex = 33;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr int32_t kHitParamId = 84;
    static constexpr const char* kSpriteSet = "Em_15_b.osb";
    static constexpr Record kRecord = cEm15::kRecord.withIdentity(kIndex, kHitParamId, kSpriteSet);
    static constexpr int32_t kShellParamId = 85;
    static constexpr int32_t kRayParamId = 20;
    /// Its own frozen motions.
    static constexpr int32_t kMotionFrozen0 = 5;
    static constexpr int32_t kMotionFrozen1 = 6;

    cEm15b(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cEm15b() override = default;
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm15b>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm15b>;

    int32_t getShellParamId() override { return kShellParamId; }
    void makeFreezeInfo(FreezeParams& record) override;
    bool isGuardEffective(const IceHitRecord& record) override;
    bool isSteadyShooter() const override { return true; }

    bool postShot(IceContext& ctx, IceContext::Stack& st) override;
};

/// The shooter over a drop: three shells ahead or, for a player below it, three straight down.
class cEm15c : public cEm15
{
public:
    static constexpr int32_t kIndex = 34;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr int32_t kHitParamId = 86;
    static constexpr Record kRecord = cEm15::kRecord.withIdentity(kIndex, kHitParamId, kSpriteSet);
    static constexpr int32_t kShellParamId = 87;
    /// Its shot window, over the feet; its down-shot window's half width.
    static constexpr float kShotBottom = -24.0f;
    static constexpr float kShotTop = 80.0f;
    static constexpr float kDownHalfWidth = 56.0f;

    cEm15c(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
           const Record& record = kRecord);
    ~cEm15c() override = default;
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm15c>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm15c>;

    int32_t getShellParamId() override { return kShellParamId; }

    bool chkShotRange() override;
    virtual bool chkDownShotRange();
    /// Asks for the shot ahead or, failing that, the down shot (nested).
    virtual bool ChkAttackRange(IceContext& ctx, IceContext::Stack& st);

private:
    int32_t pickAttack() override;
};

/// The harder plain shooter: cEm15a in another dress, with more vital and score and harder body and shells.
class cEm15f : public cEm15a
{
public:
    static constexpr int32_t kIndex = 64;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr int32_t kHitParamId = 88;
    static constexpr const char* kSpriteSet = "Em_15_f.osb";
    static constexpr Record kRecord = cEm15::kRecord.withIdentity(kIndex, kHitParamId, kSpriteSet);
    static constexpr int32_t kShellParamId = 89;

    cEm15f(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
        : cEm15a(pos, flags, p1, p2, p3, layerData, kRecord)
    {
    }
    ~cEm15f() override = default;
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm15f>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm15f>;

    int32_t getShellParamId() override { return kShellParamId; }
};

/// The harder shooter over a drop: cEm15c in cEm15f's dress.
class cEm15g : public cEm15c
{
public:
    static constexpr int32_t kIndex = 65;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr int32_t kHitParamId = 90;
    static constexpr const char* kSpriteSet = cEm15f::kSpriteSet;
    static constexpr Record kRecord = cEm15::kRecord.withIdentity(kIndex, kHitParamId, kSpriteSet);
    static constexpr int32_t kShellParamId = 91;

    cEm15g(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
        : cEm15c(pos, flags, p1, p2, p3, layerData, kRecord)
    {
    }
    ~cEm15g() override = default;
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm15g>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm15g>;

    int32_t getShellParamId() override { return kShellParamId; }
};

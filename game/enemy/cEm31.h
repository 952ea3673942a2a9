#pragma once

// The name hashes the code of enemy 31 plays its motions, debris and muzzle by, fixed at compile time. A
// table is played by index, so its order belongs to the unit; every name is spelled exactly as the sprite
// sets key it, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 31 (a and b).
namespace cEm31Names
{
/// Motions of 31a by index.
inline constexpr std::array<uint32_t, 9> kMotionsA = {
    IceNameHash("stay"),         IceNameHash("walk0"),         IceNameHash("walk1"),
    IceNameHash("attack_standby_upper"), IceNameHash("attack_standby_lower"), IceNameHash("attack_upper"),
    IceNameHash("attack_lower"), IceNameHash("frozen0"),       IceNameHash("frozen1"),
};

/// Motions of 31b by index.
inline constexpr std::array<uint32_t, 16> kMotionsB = {
    IceNameHash("stay"),
    IceNameHash("stay1"),
    IceNameHash("walk0"),
    IceNameHash("walk1"),
    IceNameHash("walk2"),
    IceNameHash("walk3"),
    IceNameHash("attack_standby_upper"),
    IceNameHash("attack_standby_lower"),
    IceNameHash("attack_upper"),
    IceNameHash("attack_lower"),
    IceNameHash("attack_upper_back"),
    IceNameHash("attack_lower_back"),
    IceNameHash("frozen0"),
    IceNameHash("frozen1"),
    IceNameHash("frozen2"),
    IceNameHash("frozen3"),
};

/// Debris motions, one a piece.
inline constexpr std::array<uint32_t, 4> kDebris = {
    IceNameHash("fragment1"),
    IceNameHash("fragment2"),
    IceNameHash("fragment3"),
    IceNameHash("fragment4"),
};

/// The node the shell leaves from.
inline constexpr uint32_t kShellPos = IceNameHash("Shell_pos");
} // namespace cEm31Names

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEmCommonBaseWork.h"
#include "game/enemy/cEmKit.h"

#include <span>

/// The shell thrower: a ground enemy that keeps its distance from the player, backing away within
/// kBackOffDistance and closing in from kApproachDistance, and throws a shell high or low at random once its
/// attack timer (seconds of the work's time) reaches the interval. Placed in the air it falls (stepped twice
/// a frame) and decides only on the ground. Killed, it bursts into four pieces unless it is frozen.
class cEm31 : public cEmCommonBaseWork
{
public:
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr MoveBody kMoveBody = {16.0f, 31.0f, 2, 3, 0x20020000u};
    static constexpr ViewRect kViewRect = {0, 0, 16, 32};
    /// The throwers' body; a variant adds its identity (Record::withIdentity).
    static constexpr Record kRecord = {.moveBody = kMoveBody,
                                       .centerOffset = {0.0f, 16.0f, 0.0f},
                                       .viewRect = kViewRect,
                                       .moveBodyOffset = {-2.0f, 0.0f, 0.0f}};
    static constexpr IceObjAdjust::Shape kIceBox = {0.0f, 24.0f, 32.0f, 48.0f};
    /// Pixels a second.
    static constexpr float kWalkRate = 40.0f;
    /// Within this distance of the player (on x) it backs off; from the other it approaches.
    static constexpr float kBackOffDistance = 128.0f;
    static constexpr float kApproachDistance = 176.0f;
    /// Seconds before the first throw, and after a catch.
    static constexpr float kFirstInterval = 1.0f;
    /// Frames of the throw's wind-up, of the pause after it and of a stop.
    static constexpr int32_t kStandbyFrames = 40;
    static constexpr int32_t kAfterFrames = 10;
    static constexpr int32_t kStopFrames = 10;

    /// The four debris pieces: one-piece bursts of the kit's debris helper, piece i playing "fragment<i+1>"
    /// from the thrower's position plus kOffsets[i] (x mirrored facing left), thrown at kSpeed straight down
    /// turned by kAngles[i], falling under kGravity.
    class cEm31BorkenPiece
    {
    public:
        static constexpr int32_t kCount = 4;
        static constexpr float kSpeed = 6.0f;
        /// Pixels per frame², y up.
        static constexpr float kGravity = -0.22675738f;
        static const std::array<IceVector3, kCount> kOffsets;
        static const std::array<float, kCount> kAngles;

        /// Bursts the pieces of `owner` (its sprite set, position and facing); answers how many were made.
        static int32_t burst(cEm31& owner);
    };

    cEm31(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
          const uint32_t* motionTable, int motionCount, const Record& record);
    ~cEm31() override = default;

    virtual bool canAttack();
    virtual int32_t getStayMotion() = 0;
    virtual int32_t getWalkForwardMotion() = 0;
    virtual int32_t getWalkBackMotion() = 0;
    virtual int32_t getStandbyUpperMotion() = 0;
    virtual int32_t getStandbyLowerMotion() = 0;
    virtual int32_t getAttackUpperMotion() = 0;
    virtual int32_t getAttackLowerMotion() = 0;
    virtual int32_t getFreezeMotion() = 0;
    virtual int32_t getThawMotion() = 0;
    /// Seconds between throws.
    virtual float getAttackInterval() = 0;
    /// Makes the shell at `position` flying toward `direction` (0 right, 1 left).
    virtual void throwShell(uint32_t layerData, const IceVector3& position, int32_t direction) = 0;
    virtual bool isShellCaught() { return false; }
    /// What follows a caught shell: straight back to deciding.
    virtual bool receiveShell(IceContext& ctx, IceContext::Stack& st);

    void onKilled(const LastHit& lastHit) override;
    void makeFreezeInfo(FreezeParams& record) override;
    bool app(IceContext& ctx, IceContext::Stack& st) override;

    bool decideAction(IceContext& ctx, IceContext::Stack& st);
    bool move(IceContext& ctx, IceContext::Stack& st);
    bool fall(IceContext& ctx, IceContext::Stack& st);
    bool attackStart(IceContext& ctx, IceContext::Stack& st);
    bool attack(IceContext& ctx, IceContext::Stack& st);
    bool afterAttack(IceContext& ctx, IceContext::Stack& st);
    /// Adds the work's seconds to the attack timer every frame, for the enemy's whole life.
    bool timer(IceContext& ctx, IceContext::Stack& st);

    /// Pixels this frame's walk covers.
    float getWalkSpeed() const;
    /// Walks on x toward `sign` (±1) until the walk is changed.
    void setWalk(int8_t sign);
    /// Turns to face the player, then backs off within kBackOffDistance or approaches from
    /// kApproachDistance (true); false in between and without a player, the walk unchanged.
    bool turnAndChooseWalk();
    /// +1 when something blocks the walk and the walk goes the way it faces, −1 when it blocks a walk
    /// backward, 0 for a free way: a solid body ahead, a full-block chip ahead within the body's height, or
    /// the last move stopped on that side.
    int32_t checkWallAhead();
    /// Ground ahead for this frame's step and nothing in the way.
    bool canWalk();

    int8_t getWalkSign() const { return mWalkSign; }
    float getAttackTimer() const { return mAttackTimer; }
    float getAttackIntervalNow() const { return mAttackInterval; }
    bool isAttackHigh() const { return mAttackHigh; }
    bool isDead() const { return mDead; }
    /// Sets the timer and the interval of the next throw (a shell handed back, a catch).
    void resetAttack(float interval);

protected:
    /// +1 facing right, −1 facing left.
    int8_t frontSign() const { return getDirection() == 1 ? -1 : 1; }
    void playMotion(int32_t index) { (void)playMotionIndex(index, false); }
    void stopWalk() { getMotion().stopChannel(IceObjMotion::kPosX); }

private:
    int8_t mWalkSign = 1;
    float mAttackTimer = 0.0f;
    float mAttackInterval = kFirstInterval;
    bool mAttackHigh = false;
    bool mDead = false;
};

/// 31a: its shell flies straight on.
class cEm31a : public cEm31
{
public:
    static constexpr int32_t kIndex = 0x3b;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kPreload = "Em_31_a.osb";
    static constexpr int32_t kHitParamId = 111;
    static constexpr Record kRecord = cEm31::kRecord.withIdentity(kIndex, kHitParamId, kPreload);
    static constexpr uint32_t kSoundThrow = 0x69FA30F8u;
    static constexpr uint32_t kSoundThrowFlags = 0x8001u;

    enum Motion : int32_t
    {
        kMotionStay = 0,
        kMotionWalk0 = 1,
        kMotionWalk1 = 2,
        kMotionStandbyUpper = 3,
        kMotionStandbyLower = 4,
        kMotionAttackUpper = 5,
        kMotionAttackLower = 6,
        kMotionFrozen0 = 7,
        kMotionFrozen1 = 8,
    };

    cEm31a(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm31a>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm31a>;

    int32_t getStayMotion() override { return kMotionStay; }
    int32_t getWalkForwardMotion() override { return kMotionWalk0; }
    int32_t getWalkBackMotion() override { return kMotionWalk1; }
    int32_t getStandbyUpperMotion() override { return kMotionStandbyUpper; }
    int32_t getStandbyLowerMotion() override { return kMotionStandbyLower; }
    int32_t getAttackUpperMotion() override { return kMotionAttackUpper; }
    int32_t getAttackLowerMotion() override { return kMotionAttackLower; }
    int32_t getFreezeMotion() override { return kMotionFrozen0; }
    int32_t getThawMotion() override { return kMotionFrozen1; }
    float getAttackInterval() override { return 1.5f; }
    void throwShell(uint32_t layerData, const IceVector3& position, int32_t direction) override;
};

/// 31b: its shell flies out and back, and it cannot throw until it has the shell again (caught at the
/// height it was thrown from, handed back when the shell is destroyed or frozen, or regained kRegainTime
/// seconds after the throw).
class cEm31b : public cEm31
{
public:
    static constexpr int32_t kIndex = 0x3c;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kPreload = "Em_31_b.osb";
    static constexpr int32_t kHitParamId = 113;
    static constexpr Record kRecord = cEm31::kRecord.withIdentity(kIndex, kHitParamId, kPreload);
    static constexpr uint32_t kSoundThrow = 0x668800E6u;
    static constexpr uint32_t kSoundThrowFlags = 0x8003u;
    /// Seconds after a throw at which it has a shell again, caught or not.
    static constexpr float kRegainTime = 6.0f;
    /// Seconds to the next throw after a shell handed back or regained.
    static constexpr float kGivenBackInterval = 2.0f;
    /// How far (pixels) the returning shell's height may lie from the throw height and still be caught: the
    /// thrower's feet are put on the ground every frame, so an exact test of floats could miss.
    static constexpr float kCatchTolerance = 0.5f;

    enum Motion : int32_t
    {
        kMotionStay = 0,
        kMotionStay1 = 1,
        kMotionWalk0 = 2,
        kMotionWalk1 = 3,
        kMotionWalk2 = 4,
        kMotionWalk3 = 5,
        kMotionStandbyUpper = 6,
        kMotionStandbyLower = 7,
        kMotionAttackUpper = 8,
        kMotionAttackLower = 9,
        kMotionUpperBack = 10,
        kMotionLowerBack = 11,
        kMotionFrozen0 = 12,
        kMotionFrozen1 = 13,
        kMotionFrozen2 = 14,
        kMotionFrozen3 = 15,
    };

    cEm31b(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm31b>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm31b>;

    bool canAttack() override;
    int32_t getStayMotion() override { return mHolding ? kMotionStay : kMotionStay1; }
    int32_t getWalkForwardMotion() override { return mHolding ? kMotionWalk0 : kMotionWalk2; }
    int32_t getWalkBackMotion() override { return mHolding ? kMotionWalk1 : kMotionWalk3; }
    int32_t getStandbyUpperMotion() override { return kMotionStandbyUpper; }
    int32_t getStandbyLowerMotion() override { return kMotionStandbyLower; }
    int32_t getAttackUpperMotion() override { return kMotionAttackUpper; }
    int32_t getAttackLowerMotion() override { return kMotionAttackLower; }
    int32_t getFreezeMotion() override { return mHolding ? kMotionFrozen0 : kMotionFrozen2; }
    int32_t getThawMotion() override { return mHolding ? kMotionFrozen1 : kMotionFrozen3; }
    float getAttackInterval() override { return kGivenBackInterval; }
    void throwShell(uint32_t layerData, const IceVector3& position, int32_t direction) override;
    bool isShellCaught() override { return mCaught; }
    bool receiveShell(IceContext& ctx, IceContext::Stack& st) override;
    /// Counts the seconds the shell is away and hands a shell back after kRegainTime.
    bool throwShellTimer(IceContext& ctx, IceContext::Stack& st);

    /// Offered the returning shell at `shellPos`, thrown toward `forward` (+1 right, −1 left): caught once it
    /// is back at or behind the throw point, within kCatchTolerance of the throw height, while the thrower
    /// is neither dead nor frozen.
    bool tryCatchShell(const IceVector3& shellPos, float forward);
    /// The shell is back in hand (destroyed or frozen away from it): the next throw kGivenBackInterval later.
    void giveShellBack();

    bool isHolding() const { return mHolding; }
    const IceVector3& getThrowOffset() const { return mThrowOffset; }

private:
    bool mCaught = false;
    /// Shell spawn point less the position at the throw (x and y).
    IceVector3 mThrowOffset;
    bool mHolding = true;
    float mAwayTime = 0.0f;
};

#pragma once

// The name hashes the code of enemy 09 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 09a.
namespace cEm09aNames
{
/// Motions by index.
inline constexpr std::array<uint32_t, 5> kMotions = {
    IceNameHash("stay"),    IceNameHash("walk0"),   IceNameHash("walk1"),
    IceNameHash("frozen0"), IceNameHash("frozen1"),
};
} // namespace cEm09aNames

/// Enemy 09b.
namespace cEm09bNames
{
/// Motions by index.
inline constexpr std::array<uint32_t, 8> kMotions = {
    IceNameHash("stay"),  IceNameHash("walk0"),     IceNameHash("walk1"),   IceNameHash("atack_start"),
    IceNameHash("atack"), IceNameHash("atack_end"), IceNameHash("frozen0"), IceNameHash("frozen1"),
};
} // namespace cEm09bNames

#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEmCommonBaseWork.h"
#include "game/enemy/cEmKit.h"

/// The pacing walkers: they walk a short stretch near their home, stop, act and walk again, keeping an eye
/// on the player and never stepping off a ledge. The family holds the walking; a variant gives its getters,
/// its motion indices and its action between walks.
class cEm09 : public cEmCommonBaseWork
{
public:
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr MoveBody kMoveBody = {8.0f, 31.0f, 2, 3, 0x20020000u};
    static constexpr ViewRect kViewRect = {0, 0, 16, 32};
    /// The walkers' body; a variant adds its identity (Record::withIdentity).
    static constexpr Record kRecord = {.moveBody = kMoveBody,
                                       .centerOffset = {0.0f, 16.0f, 0.0f},
                                       .viewRect = kViewRect,
                                       .moveBodyOffset = {-2.0f, 0.0f, 0.0f}};
    /// Walk speed, pixels per second at time step 1.
    static constexpr float kWalkSpeed = 104.0f;
    /// Walk lengths, pixels.
    static constexpr float kShortWalk = 40.0f;
    static constexpr float kLongWalk = 56.0f;
    /// A backing walk grows long with the player this near; a forward one with the player this far, pixels.
    static constexpr float kBackNear = 48.0f;
    static constexpr float kForwardFar = 80.0f;
    /// This far from home, pixels, it walks back.
    static constexpr float kHomeRange = 400.0f;
    /// Frames of "stay" after a walk (a sleep of n lasts n + 1 frames).
    static constexpr int32_t kStaySleep = 4;

    cEm09(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
          const uint32_t* motionTable, int motionCount, const Record& record);
    ~cEm09() override = default;

    void makeFreezeInfo(FreezeParams& record) override;
    int32_t getFirstMotion() override { return stayMotion(); }

    /// Motion-table indices of the variant.
    virtual int32_t stayMotion() const = 0;
    virtual int32_t forwardMotion() const = 0;
    virtual int32_t backwardMotion() const = 0;
    virtual int32_t freezeMotion() const = 0;
    virtual int32_t thawMotion() const = 0;

    bool app(IceContext& ctx, IceContext::Stack& st) override;
    virtual bool decideMove(IceContext& ctx, IceContext::Stack& st);
    virtual bool move(IceContext& ctx, IceContext::Stack& st);
    virtual bool fall(IceContext& ctx, IceContext::Stack& st);
    /// What it does between walks; the family's goes straight back to the decision.
    virtual bool action(IceContext& ctx, IceContext::Stack& st);

    /// Pixels a frame at the work's time step.
    float walkSpeed() const;
    /// Starts a walk of `distance` pixels toward `sign` (±1) from where it stands.
    void setMove(int32_t sign, float distance);
    /// One step ahead in the walking direction: a solid body there, or else the last move's wall, answers +1
    /// on the facing side and −1 on the back side; 0 when the way is free.
    int32_t checkBlocked();
    /// The next walk, as the decision chooses it (the ledges, the player, home).
    void chooseWalk();

    /// +1 facing right, −1 facing left.
    int32_t facing() const { return getDirection() == 1 ? -1 : 1; }
    int32_t getMoveSign() const { return mMoveSign; }
    float getWalkDistance() const { return mWalkDistance; }
    float getHomeX() const { return mHomeX; }
    bool isWalkingForward() const { return mForward != 0.0f; }
    /// The next decision acts instead of walking.
    bool isActionNext() const { return mActionNext != 0; }

private:
    uint8_t mActionNext = 0;
    int8_t mMoveSign = 1;
    float mWalkDistance = 0.0f;
    IceVector3 mWalkStart;
    float mHomeX = 0.0f;
    float mForward = 0.0f;
};

/// The pacer that pauses between walks.
class cEm09a : public cEm09
{
public:
    static constexpr int32_t kIndex = 35;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kSpriteSet = "Em09_a.osb";
    static constexpr int32_t kHitParamId = 92;
    static constexpr Record kRecord = cEm09::kRecord.withIdentity(kIndex, kHitParamId, kSpriteSet);
    /// The pause, a sleep of 30 (31 frames).
    static constexpr int32_t kPauseSleep = 30;

    enum Motion : int32_t
    {
        kMotionStay,
        kMotionWalk0,
        kMotionWalk1,
        kMotionFrozen0,
        kMotionFrozen1,
    };

    cEm09a(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm09a>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm09a>;

    int32_t stayMotion() const override { return kMotionStay; }
    int32_t forwardMotion() const override { return kMotionWalk0; }
    int32_t backwardMotion() const override { return kMotionWalk1; }
    int32_t freezeMotion() const override { return kMotionFrozen0; }
    int32_t thawMotion() const override { return kMotionFrozen1; }

    bool action(IceContext& ctx, IceContext::Stack& st) override;
};

/// The pacer that attacks between walks.
class cEm09b : public cEm09
{
public:
    static constexpr int32_t kIndex = 36;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kSpriteSet = "Em09_b.osb";
    static constexpr int32_t kHitParamId = 93;
    static constexpr Record kRecord = cEm09::kRecord.withIdentity(kIndex, kHitParamId, kSpriteSet);
    static constexpr uint32_t kSoundAttack = 0x86F21B0Du;
    static constexpr uint32_t kSoundFlags = 0x8001u;
    /// The attack's sleeps: wind-up, strike, recovery and rest (each lasts one frame more).
    static constexpr int32_t kStartSleep = 4;
    static constexpr int32_t kAttackSleep = 16;
    static constexpr int32_t kEndSleep = 2;
    static constexpr int32_t kRestSleep = 8;

    enum Motion : int32_t
    {
        kMotionStay,
        kMotionWalk0,
        kMotionWalk1,
        kMotionAttackStart,
        kMotionAttack,
        kMotionAttackEnd,
        kMotionFrozen0,
        kMotionFrozen1,
    };

    cEm09b(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm09b>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm09b>;

    int32_t stayMotion() const override { return kMotionStay; }
    int32_t forwardMotion() const override { return kMotionWalk0; }
    int32_t backwardMotion() const override { return kMotionWalk1; }
    int32_t freezeMotion() const override { return kMotionFrozen0; }
    int32_t thawMotion() const override { return kMotionFrozen1; }

    bool action(IceContext& ctx, IceContext::Stack& st) override;
};

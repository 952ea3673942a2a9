#pragma once

// The name hashes the code of enemy 20 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 20 (a and b).
namespace cEm20Names
{
/// Motions by index.
inline constexpr std::array<uint32_t, 39> kMotions = {
    IceNameHash("stay"),
    IceNameHash("stay_frozen0"),
    IceNameHash("stay_frozen1"),
    IceNameHash("jump_standby"),
    IceNameHash("jump_rise"),
    IceNameHash("jump_down"),
    IceNameHash("landing"),
    IceNameHash("swing"),
    IceNameHash("_swing_head"),
    IceNameHash("_swing_chain1"),
    IceNameHash("_swing_chain2"),
    IceNameHash("_swing_chain3"),
    IceNameHash("attack_standby_upper"),
    IceNameHash("attack_standby_lower"),
    IceNameHash("attack_throw"),
    IceNameHash("attack_slam"),
    IceNameHash("chain"),
    IceNameHash("attack_back1"),
    IceNameHash("attack_back2"),
    IceNameHash("frozen0"),
    IceNameHash("frozen1"),
    IceNameHash("frozen_back"),
    IceNameHash("head"),
    IceNameHash("head_throw"),
    IceNameHash("frozen_head0"),
    IceNameHash("frozen_head1"),
    IceNameHash("shockwave"),
    IceNameHash("fragment1"),
    IceNameHash("fragment2"),
    IceNameHash("fragment3"),
    IceNameHash("fragment4"),
    IceNameHash("fragment5"),
    IceNameHash("fragment6"),
    IceNameHash("fragment7"),
    IceNameHash("fragment8"),
    IceNameHash("appear_start"),
    IceNameHash("appear_landing"),
    IceNameHash("appear_end"),
    IceNameHash("dead"),
};

/// Debris motions, one a piece.
inline constexpr std::array<uint32_t, 8> kDebris = {
    IceNameHash("fragment1"), IceNameHash("fragment2"), IceNameHash("fragment3"), IceNameHash("fragment4"),
    IceNameHash("fragment5"), IceNameHash("fragment6"), IceNameHash("fragment7"), IceNameHash("fragment8"),
};
} // namespace cEm20Names

#include "engine/core/IceShared.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/actor/cEffEm20.h"
#include "game/enemy/cEmCommonBaseWork.h"
#include "game/enemy/cEmKit.h"

class cEshEm20;

/// The head thrower: it stands its ground and fights with its own head on a chain. While the player stays
/// out of reach ahead of it, it waits; within reach it swings the head over its body, then throws it along
/// the floor or through the air (a thrown head slows to rest, drops and waits to be pulled back), or, when
/// the variant may and the player is close, slams it down in an overhead swing that sends a shock wave on.
/// With the player behind it (and placement flags 0) it jumps back, facing the player. The head and the
/// body hold weak links to each other; every wait on the head ends when the head is gone.
class cEm20a : public cEmCommonBaseWork, public iEm20ChainEnds
{
public:
    static constexpr int32_t kIndex = 14;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kPreload = "Em_20_a.osb";
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr MoveBody kMoveBody = {32.0f, 64.0f, 2, 2, 0u};
    static constexpr ViewRect kViewRect = {0, 0, 32, 64};
    static constexpr IceObjAdjust::Shape kIceBox = {0.0f, 24.0f, 48.0f, 48.0f};
    /// The body; the identity comes from the variant.
    static constexpr Record kRecord = {.moveBody = kMoveBody,
                                       .adjustShape = kIceBox,
                                       .centerOffset = {0.0f, 32.0f, 0.0f},
                                       .viewRect = kViewRect,
                                       .moveBodyOffset = {0.0f, -1.0f, 0.0f}};
    /// Attack reach ahead, and the reach of the overhead swing (either side), pixels.
    static constexpr float kAttackReach = 192.0f;
    static constexpr float kSwingReach = 112.0f;
    static constexpr uint32_t kSoundFlags = 0x8001u;
    static constexpr uint32_t kSoundLand = 0x4C89622Bu;
    static constexpr uint32_t kSoundSwing = 0x20584C5Du;
    static constexpr uint32_t kSoundBack = 0x715DB642u;
    /// The swing sound stops once a loop of "swing" is back at or before this time.
    static constexpr float kSwingSoundEnd = 12.0f;
    /// The most frames a fall (the boss form's first one, a jump's way down) waits to land: over a pit it
    /// never does, and the battle the boss form closes would wait on it for good.
    static constexpr int32_t kFallLimit = 300;

    enum Motion : int32_t
    {
        kMotionStay = 0,
        kMotionStayFrozen0 = 1,
        kMotionStayFrozen1 = 2,
        kMotionJumpStandby = 3,
        kMotionJumpRise = 4,
        kMotionJumpDown = 5,
        kMotionLanding = 6,
        kMotionSwing = 7,
        kMotionStandbyUpper = 12,
        kMotionStandbyLower = 13,
        kMotionThrow = 14,
        kMotionSlam = 15,
        kMotionChain = 16,
        kMotionBack1 = 17,
        kMotionBack2 = 18,
        kMotionFrozen0 = 19,
        kMotionFrozen1 = 20,
        kMotionFrozenBack = 21,
        kMotionHead = 22,
        kMotionHeadThrow = 23,
        kMotionFrozenHead0 = 24,
        kMotionFrozenHead1 = 25,
        kMotionShockwave = 26,
        kMotionAppearStart = 35,
        kMotionAppearLanding = 36,
        kMotionAppearEnd = 37,
        kMotionDead = 38,
    };

    /// What sets a variant apart, read through the getters.
    struct Row
    {
        /// The variant's answers to the getters: the family's body under its own identity.
        Record record{};
        int32_t headTypeIndex = 0;
        int32_t headHitParamId = 0;
        /// It may swing overhead when the player is close.
        bool swings = false;
    };
    static const Row kRow;

    cEm20a(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
           const Row& row = kRow);
    ~cEm20a() override;
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm20a>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm20a>;

    const Row& getRow() const { return mRow; }
    virtual bool canSwingAttack();
    int32_t getHeadTypeIndex() const { return mRow.headTypeIndex; }
    int32_t getHeadHitParamId() const { return mRow.headHitParamId; }
    uint32_t getMotionHash(int32_t index) const;

    // The body's end of the chain.
    IceVector3 getNeckPos() override;
    IceVector3 getMoveDir() override { return IceVector3(); }
    const char* getChainSpriteFile() override { return mRow.record.spriteFile; }
    uint32_t getChainMotion() override { return getMotionHash(kMotionChain); }

    /// Where a returning head is pulled to: 32 px behind; the end point of a swing: 112 px ahead.
    IceVector3 getHeadReturnPos();
    IceVector3 getSwingEndPos();
    bool isPlayerAhead() const;
    bool isPlayerBehind();
    void freezeHead();
    cEshEm20* getHead() const { return mHead.get(); }
    bool isRetracting() const { return mRetracting != 0; }
    bool isFreezeEnding() const { return mFreezeEnding != 0; }
    uint32_t getPlacementFlags() const { return mPlacementFlags; }

    void onKilled(const LastHit& lastHit) override;
    void makeFreezeInfo(FreezeParams& record) override;
    void endFreeze(FreezeParams& record) override;
    bool app(IceContext& ctx, IceContext::Stack& st) override;

    bool stay(IceContext& ctx, IceContext::Stack& st);
    bool horizontaAttack(IceContext& ctx, IceContext::Stack& st);
    bool SwingAttack(IceContext& ctx, IceContext::Stack& st);
    bool BackJump(IceContext& ctx, IceContext::Stack& st);
    bool FreezeEnd(IceContext& ctx, IceContext::Stack& st);

    struct IceCoArgshorizonAttackReady : IceCoArgs
    {
        explicit IceCoArgshorizonAttackReady(float w) : halfWait(w) {}
        float halfWait;
    };
    struct IceCoArgsheadThrow : IceCoArgs
    {
        IceCoArgsheadThrow(float x, float y, float r) : offsetX(x), offsetY(y), reach(r) {}
        float offsetX;
        float offsetY;
        uint32_t spare = 0;
        float reach;
    };
    struct IceCoArgsjump : IceCoArgs
    {
        IceCoArgsjump(float x, float h, float t) : distanceX(x), height(h), time(t) {}
        float distanceX;
        float height;
        float time;
    };
    bool horizonAttackReady(IceContext& ctx, IceContext::Stack& st);
    bool horizonAttackUp(IceContext& ctx, IceContext::Stack& st);
    bool horizonAttackDown(IceContext& ctx, IceContext::Stack& st);
    bool headThrow(IceContext& ctx, IceContext::Stack& st);
    bool headSwing(IceContext& ctx, IceContext::Stack& st);
    bool waitHeadTrhowEnd(IceContext& ctx, IceContext::Stack& st);
    bool headBack(IceContext& ctx, IceContext::Stack& st);
    bool jump(IceContext& ctx, IceContext::Stack& st);

    /// The time of the current loop of the sprite's player (its play time less whole lengths); 0 without a
    /// player, and the play time itself for a motion of length 0.
    float loopTime() const;
    /// The application's draw for the next throw: true (one half) for the upper one.
    static bool drawUpperThrow();

protected:
    void playMotion(int32_t index, bool restart = false) { (void)playMotionIndex(index, restart); }
    /// The head's creation record of a throw (mode 0) or a swing (mode 1) from `position`.
    void spawnHead(const IceVector3& position, int32_t mode, float distance, float time);

private:
    const Row& mRow;
    IceWeakLink<cEshEm20> mHead;
    uint8_t mRetracting = 0;
    uint8_t mFreezeEnding = 0;
    uint32_t mPlacementFlags = 0;
};

/// The member boss form: drops in from above, may swing overhead when the player is close, dies with a
/// motion and moves the boss battle to its death demo on every defeat.
class cEm20b : public cEm20a
{
public:
    static constexpr int32_t kIndex = 15;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kPreload = "Em_20_b.osb";
    static constexpr float kFallAcceleration = -0.45351475f;
    static const Row kRow;

    cEm20b(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm20b>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm20b>;

    bool canSwingAttack() override;
    void onKilled(const LastHit& lastHit) override;
    void onDefeated(const RewardBlock& block) override;
    bool app(IceContext& ctx, IceContext::Stack& st) override;
    bool dead(IceContext& ctx, IceContext::Stack& st);
};

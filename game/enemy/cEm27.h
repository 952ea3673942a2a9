#pragma once

// The name hashes the code of enemy 27 plays its motions by, fixed at compile time. A table is played by
// index, so its order belongs to the unit; every name is spelled exactly as the sprite sets key it, since
// the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 27 (a, b and c).
namespace cEm27Names
{
/// Motions of 27a and 27c by index.
inline constexpr std::array<uint32_t, 12> kMotionsA = {
    IceNameHash("stay"),    IceNameHash("walk"),   IceNameHash("jump"),    IceNameHash("drop"),
    IceNameHash("landing"), IceNameHash("hipcare"), IceNameHash("damage"), IceNameHash("dead"),
    IceNameHash("frozen0"), IceNameHash("frozen1"), IceNameHash("shell"),  IceNameHash("backjump"),
};

/// Motions of 27b by index.
inline constexpr std::array<uint32_t, 11> kMotionsB = {
    IceNameHash("stay"),    IceNameHash("walk"),    IceNameHash("jump"),   IceNameHash("drop"),
    IceNameHash("landing"), IceNameHash("hipcare"), IceNameHash("damage"), IceNameHash("frozen0"),
    IceNameHash("frozen1"), IceNameHash("shell"),   IceNameHash("back"),
};
} // namespace cEm27Names

#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEmCommonBaseWork.h"
#include "game/enemy/cEmKit.h"

/// The hip-drop jumper: it waits until it sees the player (or walks at once with placement flags 1), walks
/// at it and jumps over it; passing over the player it hangs a moment, drops and, landing, leaves two
/// shells beside itself, rubs its hip and backs off. Blocked or at a ledge it jumps anyway. A damaging hit
/// while it is in the air knocks it back.
class cEm27 : public cEmCommonBaseWork
{
public:
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr MoveBody kMoveBody = {16.0f, 32.0f, 2, 3, 0x20020000u};
    static constexpr ViewRect kViewRect = {0, 0, 32, 32};
    /// The hoppers' body; a variant adds its identity (Record::withIdentity).
    static constexpr Record kRecord = {
        .moveBody = kMoveBody, .centerOffset = {0.0f, 16.0f, 0.0f}, .viewRect = kViewRect};
    static constexpr IceObjAdjust::Shape kIceBox = {0.0f, 16.0f, 16.0f, 32.0f};
    /// Reach of the player in front that starts a jump, and of the sight that wakes it, pixels.
    static constexpr float kJumpReach = 128.0f;
    static constexpr float kSightReach = 144.0f;
    /// The jump: its width (the distance to the player) clamped to this range, its height and its frames.
    static constexpr float kMinJumpWidth = 48.0f;
    static constexpr float kMaxJumpWidth = 128.0f;
    static constexpr float kJumpHeight = 112.0f;
    static constexpr float kJumpFrames = 45.0f;
    /// Frames of the jump's wind-up with the player ahead and without; of the hang over the player; of the
    /// pause after a landing without a drop; of the landing before the hip rub; of the knock-back's rub.
    static constexpr int32_t kQuickWindUp = 10;
    static constexpr int32_t kSlowWindUp = 60;
    static constexpr int32_t kHangFrames = 3;
    static constexpr int32_t kEndJumpFrames = 8;
    static constexpr int32_t kLandingFrames = 15;
    static constexpr int32_t kBendHipcareFrames = 90;
    /// The drop's fall: distance over kFallFrames (slow, from rest).
    static constexpr float kDropDistance = -18.0f;
    /// The knock-back's speed on x, pixels a frame.
    static constexpr float kBendSpeed = 1.92f;
    /// How far beside the body's edge the shells stand, pixels.
    static constexpr float kShellGap = 12.0f;

    enum Motion : int32_t
    {
        kMotionStay = 0,
        kMotionWalk = 1,
        kMotionJump = 2,
        kMotionDrop = 3,
        kMotionLanding = 4,
        kMotionHipcare = 5,
        kMotionDamage = 6,
    };

    cEm27(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
          const uint32_t* motionTable, int motionCount, const Record& record);
    ~cEm27() override = default;

    virtual int32_t getDeadMotion() { return kMotionStay; }
    virtual int32_t getFreezeMotion() = 0;
    virtual int32_t getThawMotion() = 0;
    virtual int32_t getBackMotion() = 0;
    virtual int32_t getShellHitParamId() = 0;
    virtual int32_t getHipcareWait() = 0;
    virtual int32_t getBackWait() = 0;
    virtual bool hasDeadMotion() { return false; }
    /// Pixels of the back-off, and its frames.
    virtual float getBackDistance() { return 48.0f; }
    virtual float getBackFrames() = 0;
    /// Pixels a second.
    virtual float getWalkRate() = 0;
    virtual void playLandingSound() {}
    /// Sees the player: always with placement flags 1, else within kSightReach in front.
    bool isPlayerSighted();
    bool isFlagActive() const { return getFlags() == 1; }

    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;
    void onKilled(const LastHit& lastHit) override;
    void makeFreezeInfo(FreezeParams& record) override;
    bool app(IceContext& ctx, IceContext::Stack& st) override;

    bool stay(IceContext& ctx, IceContext::Stack& st);
    bool move(IceContext& ctx, IceContext::Stack& st);
    bool startJump(IceContext& ctx, IceContext::Stack& st);
    bool jump(IceContext& ctx, IceContext::Stack& st);
    bool endJump(IceContext& ctx, IceContext::Stack& st);
    bool fall(IceContext& ctx, IceContext::Stack& st);
    /// The back-off after the hip rub: a slide kept up while the walk speed adds up to getBackDistance.
    virtual bool backMove(IceContext& ctx, IceContext::Stack& st);
    bool bendBack(IceContext& ctx, IceContext::Stack& st);
    bool dieSeq(IceContext& ctx, IceContext::Stack& st);

    /// Pixels this frame's walk covers.
    float getWalkSpeed() const;
    void startWalk();
    /// Turns to face the player's body centre; nothing without a player or straight above or below it.
    void turnToPlayer();
    /// The player stands in front within kJumpReach.
    bool isPlayerAhead() const;
    /// Over the player in a jump: its body centre within half the body's width on x, at least 8 px from
    /// the take-off.
    bool isOverPlayer() const;
    /// The two shells, 20 px to each side, facing out.
    void throwShells();

    float getJumpWidth() const { return mJumpWidth; }
    bool isKnockBackArmed() const { return mKnockBackArmed; }
    float getTakeOffX() const { return mTakeOffX; }

protected:
    /// +1 facing right, −1 facing left.
    float frontSign() const { return getDirection() == 1 ? -1.0f : 1.0f; }
    void playMotion(int32_t index, bool restart = false) { (void)playMotionIndex(index, restart); }
    uint32_t motionHash(int32_t index) const;

private:
    float mJumpWidth = kMaxJumpWidth;
    bool mKnockBackArmed = false;
    float mTakeOffX = 0.0f;
};

/// 27a (type 0x43, sprite set a) and 27c (type 0x45, sprite set c): a hop back, and a death motion.
class cEm27a : public cEm27
{
public:
    static constexpr int32_t kIndex = 0x43;
    static constexpr int32_t kIndexC = 0x45;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr uint32_t kTypeC = kKindEnemy << 16 | kIndexC;
    static constexpr const char* kPreload = "Em_27_a.osb";
    static constexpr const char* kPreloadC = "Em_27_c.osb";
    /// 27a's and 27c's answers, chosen by the sprite set at construction.
    static constexpr Record kRecordA = cEm27::kRecord.withIdentity(kIndex, 115, kPreload);
    static constexpr Record kRecordC = cEm27::kRecord.withIdentity(kIndexC, 119, kPreloadC);
    static constexpr uint32_t kSoundLanding = 0x291BE5E3u;
    static constexpr uint32_t kSoundLandingFlags = 0x8003u;

    cEm27a(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
           bool spriteA);
    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceWorkBase* createC(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                                uint32_t p3, uint32_t layerHash);
    /// The rows of 0x43 and 0x45.
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm27a>;
    static IceSetObjInfo typeRowC();

    int32_t getDeadMotion() override { return 7; }
    int32_t getFreezeMotion() override { return 8; }
    int32_t getThawMotion() override { return 9; }
    int32_t getBackMotion() override { return 11; }
    int32_t getShellHitParamId() override { return mSpriteA ? 116 : 120; }
    int32_t getHipcareWait() override { return 45; }
    int32_t getBackWait() override { return 45; }
    bool hasDeadMotion() override { return true; }
    float getBackFrames() override { return 25.0f; }
    float getWalkRate() override { return 80.0f; }
    void playLandingSound() override;
    /// The hop back: 16 px high, getBackDistance back, getBackFrames long.
    bool backMove(IceContext& ctx, IceContext::Stack& st) override;

    bool isSpriteA() const { return mSpriteA; }

private:
    bool mSpriteA;
};

/// 27b: faster, slides back, no death motion.
class cEm27b : public cEm27
{
public:
    static constexpr int32_t kIndex = 0x44;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kPreload = "Em_27_b.osb";
    static constexpr Record kRecord = cEm27::kRecord.withIdentity(kIndex, 117, kPreload);
    static constexpr uint32_t kSoundLanding = 0x25A8A387u;
    static constexpr uint32_t kSoundLandingFlags = 0x8001u;

    cEm27b(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm27b>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm27b>;

    int32_t getFreezeMotion() override { return 7; }
    int32_t getThawMotion() override { return 8; }
    int32_t getBackMotion() override { return 10; }
    int32_t getShellHitParamId() override { return 118; }
    int32_t getHipcareWait() override { return 10; }
    int32_t getBackWait() override { return 30; }
    float getBackFrames() override { return 12.0f; }
    float getWalkRate() override { return 120.0f; }
    void playLandingSound() override;
};

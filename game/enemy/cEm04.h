#pragma once

// The name hashes the code of enemy 04 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>
#include <span>

/// Enemy 04a.
namespace cEm04aNames
{
inline constexpr uint32_t kStay = IceNameHash("stay");
inline constexpr uint32_t kAttackStandby = IceNameHash("attack_standby");
inline constexpr uint32_t kAttack = IceNameHash("attack");
inline constexpr uint32_t kFrozen0 = IceNameHash("frozen0");
inline constexpr uint32_t kFrozen1 = IceNameHash("frozen1");

/// Debris motions, one a piece.
inline constexpr std::array<uint32_t, 5> kDebris = {
    IceNameHash("fragment0"), IceNameHash("fragment1"), IceNameHash("fragment2"),
    IceNameHash("fragment3"), IceNameHash("fragment4"),
};
} // namespace cEm04aNames

/// Enemy 04b.
namespace cEm04bNames
{
inline constexpr uint32_t kStay = IceNameHash("stay");
inline constexpr uint32_t kAttackStanby = IceNameHash("attack_stanby");
inline constexpr uint32_t kAttack = IceNameHash("attack");
inline constexpr uint32_t kFrozen0 = IceNameHash("frozen0");
inline constexpr uint32_t kFrozen1 = IceNameHash("frozen1");

/// The debris of enemy 04a.
inline constexpr const auto& kDebris = cEm04aNames::kDebris;
} // namespace cEm04bNames

/// Enemy 04c plays the names of enemy 04a.
namespace cEm04cNames = cEm04aNames;

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmWork.h"
#include "game/framework/TitleUtil.h"

/// The shell throwers: they stand where they are placed, turn to the player and throw shells (cEsh01) while
/// the player is near; what a variant does differently is its `Variant` record. They rest 180 frames after
/// every throw and break into pieces of their own sprite set when defeated.
class cEm04Base : public cEmWork
{
public:
    enum State : int32_t
    {
        kStateWait = 0,
        kStateAtkWait = 1,
        kStateFrozen = 2,
        kStateHitBack = 3,
        kStateDead = 4,
    };
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr int32_t kDrawLayer = 16;
    static constexpr int32_t kMaxShells = 3;
    static constexpr MoveBody kMoveBody = {24.0f, 16.0f, 2, 2, 0};
    /// The platform body (kept out of the ring of solid bodies) and the ice block share one shape.
    static constexpr IceObjAdjust::Shape kBodyShape = {0.0f, 8.0f, 16.0f, 16.0f};
    static constexpr uint32_t kBodyAttribute = 0x10;
    /// Frames: the pause around a throw, the rest after it, and the key-driven freeze and hit-back.
    static constexpr int32_t kThrowPause = 5;
    static constexpr int32_t kRestFrames = 180;
    static constexpr float kFrozenFrames = 600.0f;
    static constexpr float kThawFrames = 60.0f;
    static constexpr int32_t kHitBackFrames = 10;
    /// Debris: pieces of a burst (one more on an odd draw), their distance from the enemy, speed and pull.
    static constexpr int32_t kDebrisPieces = 3;
    static constexpr float kDebrisReach = 32.0f;
    static constexpr float kDebrisSpeed = 12.0f;
    static constexpr float kDebrisGravity = -0.45351475f;
    static constexpr int32_t kDeathEffectLayer = 19;
    static constexpr uint32_t kSoundFlags = 0x8001u;

    /// What sets one thrower apart from the others.
    struct Variant
    {
        const char* spriteSet = nullptr;
        int32_t paramIndex = 0;
        int32_t hitParamId = 0;
        uint32_t standbyMotion = 0;
        /// Wake range, pixels from the centre on x.
        float range = 0.0f;
        /// The height of the strip the player must stand in before it throws; 0: it throws once awake.
        float stripHeight = 0.0f;
        int32_t shells = 1;
        uint8_t shellType = 0;
        int32_t shellHitParamId = 0;
        /// Where the shell starts: x toward the player (aimed) or 0, and y above the feet.
        IceVector3 shellStart;
        /// Throws toward the player from its side; otherwise along its facing.
        bool aims = false;
        uint32_t throwSound = 0;
        /// The throw sound follows the shell instead of coming first.
        bool soundAfterThrow = false;
    };

    cEm04Base(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cEm04Base() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Remembers the side the hit came from; no hit effect.
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;
    void onKilled(const LastHit& lastHit) override;
    void makeFreezeInfo(FreezeParams& record) override;

    bool wait(IceContext& ctx, IceContext::Stack& st);
    bool atk(IceContext& ctx, IceContext::Stack& st);
    bool atkWait(IceContext& ctx, IceContext::Stack& st);
    bool frozen(IceContext& ctx, IceContext::Stack& st);
    bool hitBack(IceContext& ctx, IceContext::Stack& st);
    bool actionDead(IceContext& ctx, IceContext::Stack& st);
    /// Frees the slot of every shell that is gone or defeated, every frame of the enemy's life.
    bool shellCheck(IceContext& ctx, IceContext::Stack& st);

    virtual const Variant& variant() const = 0;
    /// Throws the variant's debris.
    virtual void spawnDebris() = 0;

    /// Stores the state, ends groups 128 and 384 and starts the state's coroutine; other numbers do nothing.
    void changeState(int32_t state);
    /// The player's middle lies strictly within the range of the centre on x; false without a player.
    bool isPlayerAwake();
    /// Turns to the player and answers whether its body box overlaps the strip in front (range wide, strip
    /// height high, centred range / 2 ahead of the centre); false without a player.
    bool isPlayerInStrip();
    /// The variant's attack test: the strip, or the wake test when it has none.
    bool isAttackReady();
    /// Throws a shell when a slot is free.
    void fire();
    int32_t liveShells() const;

    int32_t getState() const { return mState; }
    float getHitSide() const { return mHitSide; }
    bool isNoDebris() const { return mNoDebris != 0; }
    uint32_t getMotionName() const { return mMotionName; }
    TitleUtil::cObjSeq& getObjSeq() { return mSeq; }
    /// Pieces of `spriteSet` playing `motions` (one a piece), thrown away from the last hit, `step` radians
    /// off the vertical.
    void throwDebris(const char* spriteSet, std::span<const uint32_t> motions, float step);

protected:
    /// Sprites, rows and bodies of the variant; then its first state.
    void setup(const IceVector3& pos);
    IceObjSeq::IcePlayer* playMotion(uint32_t hash);

private:
    void playPlainSound(uint32_t hash);
    void faceThePlayer();

    TitleUtil::cObjSeq mSeq;
    int32_t mState = kStateWait;
    float mHitSide = 1.0f;
    uint8_t mNoDebris = 0;
    uint32_t mMotionName = 0;
    std::array<IceWeakLink<cWork>, kMaxShells> mShells;
};

/// Throws up to three straight shells along the ground, once the player stands in the strip in front.
class cEm04a : public cEm04Base
{
public:
    static constexpr int32_t kIndex = 4;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kSpriteSet = "Em_04_a.osb";

    /// Its debris: pieces of its sprite set.
    class cEm04aBorkenPiece
    {
    public:
        static constexpr float kStep = 0.39269908f;
        static void spawn(cEm04Base& enemy);
    };

    cEm04a(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm04a>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm04a>;
    const Variant& variant() const override;
    void spawnDebris() override;
};

/// Lobs one shell at a time that rests where it lands, then bursts.
class cEm04b : public cEm04Base
{
public:
    static constexpr int32_t kIndex = 5;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kSpriteSet = "Em_04_b.osb";

    class cEm04bBorkenPiece
    {
    public:
        static constexpr float kStep = 0.31415927f;
        static void spawn(cEm04Base& enemy);
    };

    cEm04b(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm04b>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm04b>;
    const Variant& variant() const override;
    void spawnDebris() override;
};

/// Lobs one fire shell at a time that bursts into two chains of flames where it lands.
class cEm04c : public cEm04Base
{
public:
    static constexpr int32_t kIndex = 6;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kSpriteSet = "Em_04_c.osb";

    class cEm04cBorkenPiece
    {
    public:
        static constexpr float kStep = 0.31415927f;
        static void spawn(cEm04Base& enemy);
    };

    cEm04c(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm04c>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm04c>;
    const Variant& variant() const override;
    void spawnDebris() override;
};

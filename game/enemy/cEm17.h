#pragma once

// The name hashes the code of enemy 17 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 17a.
namespace cEm17aNames
{
/// Motions by index.
inline constexpr std::array<uint32_t, 7> kMotions = {
    IceNameHash("stay"),  IceNameHash("attack_standby"), IceNameHash("attack"),  IceNameHash("attack_back"),
    IceNameHash("shell"), IceNameHash("frozen0"),        IceNameHash("frozen1"),
};

/// Debris motions, one a piece.
inline constexpr std::array<uint32_t, 8> kDebris = {
    IceNameHash("fragment1"), IceNameHash("fragment2"), IceNameHash("fragment3"), IceNameHash("fragment4"),
    IceNameHash("fragment5"), IceNameHash("fragment6"), IceNameHash("fragment7"), IceNameHash("fragment8"),
};
} // namespace cEm17aNames

/// Enemy 17b.
namespace cEm17bNames
{
/// Motions by index.
inline constexpr std::array<uint32_t, 5> kMotions = {
    IceNameHash("stay"),        IceNameHash("attack_standby"), IceNameHash("attack"),
    IceNameHash("attack_back"), IceNameHash("shell"),
};

/// The debris of enemy 17a.
inline constexpr const auto& kDebris = cEm17aNames::kDebris;
} // namespace cEm17bNames

/// Enemy 17c.
namespace cEm17cNames
{
/// Motions by index.
inline constexpr std::array<uint32_t, 6> kMotions = {
    IceNameHash("stay"),        IceNameHash("attack_standby"), IceNameHash("attack"),
    IceNameHash("attack_back"), IceNameHash("frozen0"),        IceNameHash("frozen1"),
};

/// The debris of enemy 17a.
inline constexpr const auto& kDebris = cEm17aNames::kDebris;
} // namespace cEm17cNames

/// Enemy 17d.
namespace cEm17dNames
{
/// Motions by index.
inline constexpr std::array<uint32_t, 9> kMotions = {
    IceNameHash("stay"),       IceNameHash("attack_standby"), IceNameHash("attack"),
    IceNameHash("attack_end"), IceNameHash("shell"),          IceNameHash("shell_end"),
    IceNameHash("dead"),       IceNameHash("frozen0"),        IceNameHash("frozen1"),
};
} // namespace cEm17dNames

/// Enemy 17e plays the names of enemy 17d.
namespace cEm17eNames = cEm17dNames;

/// Enemy 17g.
namespace cEm17gNames
{
/// Motions by index.
inline constexpr std::array<uint32_t, 7> kMotions = {
    IceNameHash("stay"),  IceNameHash("attack_standby"), IceNameHash("attack"),  IceNameHash("attack_back"),
    IceNameHash("shell"), IceNameHash("frozen0"),        IceNameHash("frozen1"),
};

/// Debris motions, one a piece.
inline constexpr std::array<uint32_t, 6> kDebris = {
    IceNameHash("coineff"), IceNameHash("coineff"), IceNameHash("coineff"),
    IceNameHash("coineff"), IceNameHash("coineff"), IceNameHash("coineff"),
};
} // namespace cEm17gNames

#include "engine/core/IceVector3.h"
#include "engine/platform/IceSSoundEng.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEmCommonBaseWork.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/shot/cEshEm17.h"

#include <span>

/// The ground pounder: it stands where it was placed (falling only when the ground under it goes), waits
/// until the player comes within its reach in front of it, winds up for 90 frames and strikes the ground,
/// sending a chain of shock waves along the floor; then it recovers and waits again. Six variants share the
/// behaviour; what sets each apart is its row (`Row`), read through the getters. 17b cannot be frozen and
/// breaks like ice; 17c holds its strike pose instead of sending waves; 17d and 17e wind up with a charge
/// sound, send fast endless chains and die with a motion instead of debris; 17g ends by itself after 1200
/// frames and breaks into coins.
class cEm17 : public cEmCommonBaseWork
{
public:
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr MoveBody kMoveBody = {48.0f, 64.0f, 4, 5, 0x20020000u};
    static constexpr ViewRect kViewRect = {0, 0, 80, 68};
    /// The body; the identity comes from the variant.
    static constexpr Record kRecord = {
        .moveBody = kMoveBody, .centerOffset = {8.0f, 24.0f, 0.0f}, .viewRect = kViewRect};
    static constexpr IceObjAdjust::Shape kIceBox = {0.0f, 28.0f, 80.0f, 56.0f};
    /// Detection reach, pixels: near, and far for placement flags 3-5 (17g always).
    static constexpr float kNearReach = 176.0f;
    static constexpr float kFarReach = 336.0f;
    /// 17c keeps its pose until the player is more than this far behind it, pixels.
    static constexpr float kHoldBehind = 56.0f;
    /// The first wave stands this far ahead, pixels.
    static constexpr float kFirstShock = 48.0f;
    /// Frames of the wind-up and of the recovery motion.
    static constexpr float kWindUpFrames = 90.0f;
    static constexpr float kRecoveryFrames = 30.0f;
    static constexpr uint32_t kSoundFlags = 0x8001u;
    static constexpr uint32_t kSoundHold = 0x4C95FAD3u;
    /// Death-effect kinds; kDeathNone shows none.
    static constexpr int32_t kDeathBlood = 0;
    static constexpr int32_t kDeathSpark = 1;
    static constexpr int32_t kDeathNone = 2;

    /// Motions by index; each variant's table keeps these four first.
    enum Motion : int32_t
    {
        kMotionStay = 0,
        kMotionWindUp = 1,
        kMotionStrike = 2,
        kMotionRecover = 3,
    };

    /// Everything that sets a variant apart; the defaults are those most variants share.
    struct Row
    {
        /// The variant's answers to the getters: the family's body under its own identity.
        Record record{};
        std::span<const uint32_t> motions;
        /// The motion `die` plays when the pounder does not break.
        int32_t deathMotion = kMotionStay;
        bool shockShortLife = false;
        /// 0: the chain has no limit.
        float shockReach = kNearReach;
        std::span<const uint32_t> pieceMotions{};
        bool shockShake = true;
        int32_t attackWait = 60;
        int32_t recoverWait = 30;
        bool shockFast = false;
        int32_t frozenMotion0 = 0;
        int32_t frozenMotion1 = 0;
        int32_t shockHitParamId = 101;
        bool shockEndMotion = false;
        bool breakOnDeath = true;
        /// 17g: far reach whatever the flags, no facing from the flags, coins for debris.
        bool coinForm = false;
        int32_t deathEffect = kDeathSpark;
        /// The charge sound of the wind-up (17d, 17e).
        cEmKit::SoundRecord chargeSound{};
        /// The strike's sounds (17e).
        cEmKit::SoundRecord strikeSound0{};
        cEmKit::SoundRecord strikeSound1{};
    };

    cEm17(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
          const Row& row);
    /// Stops the charge sound.
    ~cEm17() override;

    /// The variant's row.
    const Row& getRow() const { return mRow; }

    const IceObjAdjust::Shape& getIceBox() const { return kIceBox; }
    int32_t getDeathMotion() const { return mRow.deathMotion; }
    bool getShockShortLife() const { return mRow.shockShortLife; }
    float getShockReach() const { return mRow.shockReach; }
    int32_t getPieceCount() const { return static_cast<int32_t>(mRow.pieceMotions.size()); }
    bool getShockShake() const { return mRow.shockShake; }
    bool isDieWhenFrozen() const { return false; }
    int32_t getAttackWait() const { return mRow.attackWait; }
    int32_t getRecoverWait() const { return mRow.recoverWait; }
    bool getShockFast() const { return mRow.shockFast; }
    int32_t getShockHitParamId() const { return mRow.shockHitParamId; }
    bool getShockEndMotion() const { return mRow.shockEndMotion; }
    bool isBreakOnDeath() const { return mRow.breakOnDeath; }
    int32_t getDeathEffect() const { return mRow.deathEffect; }
    /// 336 for placement flags 3, 4 and 5 (17g always), else 176.
    float getReach() const;
    /// The player's body centre's x less the own x; 0 without a player.
    float getPlayerDx() const;
    /// Placement flags 1 or 4 face it left, 2 or 5 right; 17g takes neither.
    bool isFlagFaceLeft() const;
    bool isFlagFaceRight() const;
    /// The family's own detection: an active player on the facing side (x itself counts as right), no
    /// farther on x than the reach. It hides cEmWork::isPlayerInReach, the enemies' common ±168 test.
    virtual bool isPlayerInReach() const;

    /// Stops the charge sound at once if it still plays.
    void stopChargeSound();
    bool isChargeSoundOn() const { return mChargeSoundOn != 0; }
    /// Its death has begun (or it was defeated frozen).
    bool isDying() const { return mDying != 0; }

    void onKilled(const LastHit& lastHit) override;
    void makeFreezeInfo(FreezeParams& record) override;
    bool app(IceContext& ctx, IceContext::Stack& st) override;

    bool stay(IceContext& ctx, IceContext::Stack& st);
    bool fall(IceContext& ctx, IceContext::Stack& st);
    bool beforeAttack(IceContext& ctx, IceContext::Stack& st);
    virtual bool attack(IceContext& ctx, IceContext::Stack& st);
    bool afterAttack(IceContext& ctx, IceContext::Stack& st);
    virtual bool die(IceContext& ctx, IceContext::Stack& st);

    /// The creation record of the first wave of a strike.
    cEshEm17::cCreateParam makeShockParam();

protected:
    /// Plays motion `index` of the variant's table from its start.
    void playMotion(int32_t index) { (void)playMotionIndex(index, true); }
    /// Hooks of the variants.
    virtual void onWindUp();
    virtual void onStrike();
    virtual void onLanded() {}
    virtual void onPiecesSpawned() {}

private:
    const Row& mRow;
    uint8_t mChargeSoundOn = 0;
    IceSSoundEng::IcePlayer::SPtr mChargeSound;
    uint8_t mDying = 0;
};

class cEm17a : public cEm17
{
public:
    static constexpr int32_t kIndex = 53;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kSpriteSet = "Em_17_a.osb";
    static const Row kRow;

    cEm17a(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm17a>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm17a>;
};

/// Not freezable; killed, it breaks like an ice block.
class cEm17b : public cEm17
{
public:
    static constexpr int32_t kIndex = 54;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kSpriteSet = "Em_17_b.osb";
    static const Row kRow;

    cEm17b(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm17b>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm17b>;
    bool die(IceContext& ctx, IceContext::Stack& st) override;
};

/// Holds its strike pose, without waves, while the player stays in front of it (or less than 56 px behind);
/// a thaw releases the hold.
class cEm17c : public cEm17
{
public:
    static constexpr int32_t kIndex = 55;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kSpriteSet = "Em_17_c.osb";
    static const Row kRow;

    cEm17c(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm17c>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm17c>;
    /// True unless the player's body centre lies more than 56 px behind it; false without a player.
    bool isPlayerInReach() const override;
    bool attack(IceContext& ctx, IceContext::Stack& st) override;
    void endFreeze(FreezeParams& record) override;
    bool isHoldReleased() const { return mHoldReleased != 0; }

private:
    uint8_t mHoldReleased = 0;
};

class cEm17d : public cEm17
{
public:
    static constexpr int32_t kIndex = 56;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kSpriteSet = "Em_17_d.osb";
    static const Row kRow;

    cEm17d(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm17d>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm17d>;
};

class cEm17e : public cEm17
{
public:
    static constexpr int32_t kIndex = 57;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kSpriteSet = "Em_17_e.osb";
    static const Row kRow;

    cEm17e(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm17e>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm17e>;
};

/// The coin form: always the far reach, falls to the ground with a landing sound, ends by itself after
/// kLife frames (a defeat like any other) and breaks into six coins.
class cEm17g : public cEm17
{
public:
    static constexpr int32_t kIndex = 58;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kSpriteSet = "Em_17_g.osb";
    static constexpr float kLife = 1200.0f;
    static constexpr int32_t kCoinCount = 6;
    static constexpr uint32_t kSoundBreak = 0x22F792ADu;
    static constexpr uint32_t kSoundLand = 0x0204DAD5u;
    static const Row kRow;

    cEm17g(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm17g>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm17g>;
    bool timer(IceContext& ctx, IceContext::Stack& st);
    float getAge() const { return mAge; }

protected:
    void onLanded() override;
    void onPiecesSpawned() override;

private:
    float mAge = 0.0f;
};

#pragma once

// The name hashes the code of enemy 25 plays its motions by, fixed at compile time. Every name is spelled
// exactly as the sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <cstdint>

/// Enemy 25 (a, b, c) and the shot of 25c.
namespace cEm25Names
{
inline constexpr uint32_t kAppear = IceNameHash("appear");
inline constexpr uint32_t kMove0 = IceNameHash("move0");
inline constexpr uint32_t kMove1 = IceNameHash("move1");
inline constexpr uint32_t kMove = IceNameHash("move");
inline constexpr uint32_t kStay = IceNameHash("stay");
inline constexpr uint32_t kChargeEff = IceNameHash("chargeeff");
inline constexpr uint32_t kShotEff = IceNameHash("shoteff");
inline constexpr uint32_t kDead = IceNameHash("dead");
inline constexpr uint32_t kFrozen0 = IceNameHash("frozen0");
inline constexpr uint32_t kFrozen1 = IceNameHash("frozen1");
inline constexpr uint32_t kShell = IceNameHash("shell");
inline constexpr uint32_t kShellend = IceNameHash("shellend");
} // namespace cEm25Names

#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmWork.h"
#include "game/framework/TitleUtil.h"

#include <array>

/// The drifters: each waits unseen at its placement until the player comes within its range on x (at any
/// height), appears facing the middle of the screen, and then drifts at 9° off the horizontal, turned back
/// by every screen edge (the top one 32 px inside the screen). The drift ignores the map. What a variant
/// does differently is its `Variant` record and, for cEm25c, a few overrides.
class cEm25Base : public cEmWork
{
public:
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr int32_t kDrawLayer = 16;
    /// The drift's angle off the horizontal, degrees.
    static constexpr float kDriftDegrees = 9.0f;
    /// The top edge turns a drifter this far inside the screen, pixels.
    static constexpr float kTopMargin = 32.0f;
    /// The appear range of a variant that takes no range from its flags, and of flags past the table.
    static constexpr float kNearRange = 160.0f;
    static constexpr float kFarRange = 400.0f;

    /// What sets one drifter apart from the others.
    struct Variant
    {
        int32_t variant = 0;
        const char* spriteSet = nullptr;
        int32_t paramIndex = 0;
        int32_t hitParamId = 0;
        /// The edge length the screen bounce uses, pixels.
        float size = 0.0f;
        /// Pixels per frame along the drift.
        float speed = 0.0f;
        /// Appear range on x by placement flags (0 and 1); a variant without `rangeByFlags` takes entry 0.
        std::array<float, 2> ranges = {kNearRange, kFarRange};
        bool rangeByFlags = true;
        /// Frames between the end of "appear" and the start of the drift.
        float appearWait = 0.0f;
        ViewRect viewRect = {0, 0, 0, 0};
        /// The picture mirrors when the drift turns.
        bool mirror = false;
        /// Motions started by the turns to the left and to the right; 0 keeps the motion that plays.
        uint32_t leftMotion = 0;
        uint32_t rightMotion = 0;
        uint32_t freezeMotion = cEm25Names::kFrozen0;
        uint32_t thawMotion = cEm25Names::kFrozen1;
        /// Heard with "appear", also off screen.
        std::array<cEmKit::SoundRecord, 2> appearSounds = {};
    };

    cEm25Base(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
              const Variant& variant);
    ~cEm25Base() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    void makeFreezeInfo(FreezeParams& record) override;
    void makeWinceInfo(FreezeParams& record) override;

    virtual int32_t getVariant() const { return mVariant.variant; }
    virtual float getSize() const { return mVariant.size; }
    virtual float getSpeed() const { return mVariant.speed; }
    /// Flags past 0 and 1 take kNearRange, with one log line.
    virtual float getAppearRange();
    virtual float getAppearWait() const { return mVariant.appearWait; }
    virtual void onStart() {}
    /// Every frame of the enemy's life, from `main`.
    virtual void onUpdate() {}
    virtual void bounceAtScreenEdge();
    virtual void moveLeft();
    virtual void moveRight();
    virtual void moveUp();
    virtual void moveDown();
    /// The appear sounds and "appear"; its player (null without one).
    virtual IceObjSeq::IcePlayer* playAppear();
    virtual void onAppeared() {}
    virtual void aimAtScreenCentre();

    bool postProc(IceContext& ctx, IceContext::Stack& st);
    bool appearState(IceContext& ctx, IceContext::Stack& st);
    bool moveState(IceContext& ctx, IceContext::Stack& st);

    const Variant& variant() const { return mVariant; }
    bool isMoving() const { return mMoving != 0; }
    /// Drifting now: moving, neither frozen nor wincing.
    bool isDrifting() const { return mMoving != 0 && !isFrozen() && !isWincing(); }
    TitleUtil::cObjSeq& getObjSeq() { return mSeq; }
    /// The name hash of the motion the body plays; 0 without one.
    uint32_t currentMotion() const;

protected:
    TitleUtil::cObjSeq mSeq;

private:
    const Variant& mVariant;
    uint8_t mMoving = 0;
};

/// The small drifter: "move0" drifting left, "move1" drifting right; range by its flags.
class cEm25a : public cEm25Base
{
public:
    static constexpr int32_t kIndex = 0x2b;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kPreload = "Em_25_a.osb";
    static const Variant kVariant;

    cEm25a(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm25a>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm25a>;
};

/// The fast little drifter: one "move" motion, mirrored by its turns; range by its flags.
class cEm25b : public cEm25Base
{
public:
    static constexpr int32_t kIndex = 0x2c;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kPreload = "Em_25_b.osb";
    static const Variant kVariant;

    cEm25b(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm25b>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm25b>;
};

/// The large drifter, a member boss: it waits a second after appearing, charges and fires an aimed shot
/// (cEsh25c) as it starts drifting and every kShotInterval frames after, and dies with its "dead" motion,
/// moving the boss battle to its death demo on every defeat.
class cEm25c : public cEm25Base
{
public:
    static constexpr int32_t kIndex = 0x2d;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kPreload = "Em_25_c.osb";
    static constexpr int32_t kEffectDrawLayer = 19;
    /// Frames between shots, and of the charge before each.
    static constexpr float kShotInterval = 360.0f;
    static constexpr float kChargeFrames = 60.0f;
    static constexpr cEmKit::SoundRecord kSoundShot = {0xB1242607u, 0x8001u};
    static const Variant kVariant;

    cEm25c(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cEm25c() override;
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm25c>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm25c>;

    /// The shot timer.
    void onUpdate() override;
    void onAppeared() override;
    void onDefeated(const RewardBlock& block) override;

    bool shotState(IceContext& ctx, IceContext::Stack& st);
    bool deadState(IceContext& ctx, IceContext::Stack& st);

    float getShotTimer() const { return mShotTimer; }
    TitleUtil::cObjSeq& getEffect() { return mEffect; }
    /// The effect shows (a shot is being charged or fired).
    bool isEffectShown() const { return mEffectShown != 0; }

private:
    void showEffect(bool shown);

    TitleUtil::cObjSeq mEffect;
    /// Starts at 0: the first charge begins as the drift starts.
    float mShotTimer = 0.0f;
    uint8_t mEffectShown = 0;
};

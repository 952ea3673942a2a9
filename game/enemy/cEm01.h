#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/actor/cEffVfxCmm.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmWork.h"
#include "game/enemy/cGntTemp.h"
#include "game/framework/TitleUtil.h"

#include <array>
#include <cstdint>

/// The name hashes the walkers play their motions by.
namespace cEm01Names
{
inline constexpr uint32_t kWalk = IceNameHash("walk");
inline constexpr uint32_t kAppear = IceNameHash("appear");
inline constexpr uint32_t kFrozen0 = IceNameHash("frozen0");
inline constexpr uint32_t kFrozen1 = IceNameHash("frozen1");
} // namespace cEm01Names

/// The small ground walker and its kin: it waits hidden and harmless at its placement until the player comes
/// near, emerges, then walks one way at a constant speed, turning at walls, dropping off ledges, falling
/// until it lands, and removes itself once far from the camera. What a variant does differently is its
/// `Variant` record.
class cEm01Base : public cEmWork
{
public:
    enum State : uint8_t
    {
        kStateWait = 0,
        kStateApp = 1,
        kStateMove = 2,
        kStateDead = 5,
        kStateFall = 6,
    };
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr int32_t kDrawPriority = 16;
    static constexpr MoveBody kMoveBody = {16.0f, 16.0f, 2, 2, 0x20020000};
    /// The platform body (kept out of the ring of solid bodies) and the ice block share one shape.
    static constexpr IceObjAdjust::Shape kBodyShape = {0.0f, 16.0f, 16.0f, 32.0f};
    static constexpr ViewRect kViewRect = {0, 0, 128, 0};
    /// The emerging sound and its voice flags.
    static constexpr uint32_t kSoundAppear = 0xAF76DDA6u;
    static constexpr uint32_t kSoundAppearFlags = 0x8003u;
    /// The falls: from rest, that many pixels over kFallFrames, never ending.
    static constexpr float kWalkFallDistance = -100.0f;
    static constexpr float kFallDistance = -50.0f;
    static constexpr float kFallFrames = 21.0f;
    static constexpr float kWideViewMargin = 216.0f;

    /// What sets one walker apart from the others.
    struct Variant
    {
        const char* spriteSet = nullptr;
        int32_t paramIndex = 0;
        int32_t hitParamId = 0;
        /// Appear range by flags 0-3, pixels.
        std::array<float, 4> ranges{};
        /// The flags value that widens the out-of-view half width; -1 for none.
        int32_t wideFlags = -1;
        /// Pixels per second.
        float speed = 0.0f;
        /// Turns back when blocked sideways while walking or falling.
        bool turnsAtWalls = false;
        /// Flags 3 shows it at once and walks without the appear animation.
        bool flags3AtOnce = false;
        /// Starts visible and falling instead of waiting hidden.
        bool dropsIn = false;
        int32_t hitEffectKind = kEffectBlood;
    };

    cEm01Base(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cEm01Base() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    void makeFreezeInfo(FreezeParams& record) override;

    virtual bool wait(IceContext& ctx, IceContext::Stack& st);
    virtual bool app(IceContext& ctx, IceContext::Stack& st);
    virtual bool move(IceContext& ctx, IceContext::Stack& st);
    virtual bool actionDead(IceContext& ctx, IceContext::Stack& st);
    virtual bool fall(IceContext& ctx, IceContext::Stack& st);
    /// The start-up: sprites, position on the ground, facing the player, the first state.
    virtual void setup(const IceVector3& pos, uint32_t flags);
    virtual bool shouldAppear();
    virtual void setAppearRange(uint32_t flags);
    virtual const Variant& variant() const = 0;

    /// Stores the state, ends groups 128 and 384 and starts the state's coroutine; a number without one is
    /// only stored.
    void changeState(uint8_t state);
    bool isBlockedSideways() const { return isWallLeft() != 0 || isWallRight() != 0; }
    /// Faces the other way, mirroring the sprite.
    void turnBack() { setDirection(getDirection() == 0 ? 1 : 0); }

    uint8_t getState() const { return mState; }
    float getAppearRange() const { return mAppearRange; }
    uint32_t getMotionName() const { return mMotionName; }
    TitleUtil::cObjSeq& getObjSeq() { return mSeq; }

protected:
    /// Plays `hash` under the label and remembers it; null when the sprite set lacks it.
    IceObjSeq::IcePlayer* playMotion(uint32_t hash);
    /// Shown, hittable, walking with the fall channel armed, then state 2.
    void startWalking();
    /// Shown and hittable, plays the appear motion with its sound for the motion's length, then walks.
    bool emerge(IceContext& ctx, IceContext::Stack& st);
    /// One walking step along the facing; the variants add their own rules after it.
    void walkStep();
    virtual void afterWalkStep() {}

private:
    TitleUtil::cObjSeq mSeq;
    uint32_t mMotionName = 0;
    float mAppearRange = 0.0f;
    uint8_t mState = kStateWait;
};

/// The plain walker: turns at walls, drops off ledges; flags 3 emerges through the appear animation.
class cEm01 : public cEm01Base
{
public:
    static constexpr int32_t kIndex = 1;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kSpriteSet = "Em_01.osb";
    static constexpr const char* kPreload = kSpriteSet;

    cEm01(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm01>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm01>;
    const Variant& variant() const override;
};

/// The patroller: walks slowly between 192 px ahead of and 64 px behind its placement point, turning earlier
/// at walls and ledges.
class cEm01a : public cEm01Base
{
public:
    static constexpr int32_t kIndex = 27;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kSpriteSet = "Em_01_b.osb";
    static constexpr float kPatrolAhead = 192.0f;
    static constexpr float kPatrolBehind = -64.0f;
    /// How far ahead of its x the ledge probe looks, pixels.
    static constexpr float kEdgeProbe = 8.0f;

    cEm01a(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm01a>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm01a>;
    const Variant& variant() const override;

    /// True when neither a platform body nor a map chip just under the feet 8 px ahead is ground.
    bool isEdgeAhead();
    void updatePatrol();
    float getPatrolDistance() const { return mPatrolDistance; }
    bool isReturning() const { return mReturning != 0; }

protected:
    void afterWalkStep() override;

private:
    float mPatrolDistance = 0.0f;
    uint8_t mReturning = 0;
};

/// The coin walker: drops in visibly at once, walks slowly without turning and bursts into coins when it
/// runs into a wall or is killed; it gives no score and drops nothing.
class cEm01g : public cEm01Base
{
public:
    static constexpr int32_t kIndex = 28;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kSpriteSet = "Em_01_g.osb";
    static constexpr uint32_t kSoundLand = 0x0204DAD5u;
    static constexpr uint32_t kSoundBreak = 0x22F792ADu;
    static constexpr uint32_t kSoundFlags = 0x8001u;
    /// Coins of its burst.
    static constexpr int32_t kCoinCount = 5;
    static constexpr int32_t kDeathEffectLayer = 19;

    cEm01g(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm01g>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm01g>;
    const Variant& variant() const override;

    /// Watches the broken flag and breaks once it is set.
    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool actionDead(IceContext& ctx, IceContext::Stack& st) override;
    void onKilled(const LastHit& lastHit) override;
    /// No score and no item: the death effect unless the ice shatters, then the end.
    void onDefeated(const RewardBlock& block) override;
    bool isBroken() const { return mBroken != 0; }

protected:
    void afterWalkStep() override;

private:
    void burst();
    uint8_t mBroken = 0;
};

/// Enemy 01's generator: its walkers start with flags 1 and are left out of the screen-out check.
extern const cGntSetup kEm01GeneratorSetup;
using cGnt01Temp = cGntTemp<cEm01, 1, kEm01GeneratorSetup>;

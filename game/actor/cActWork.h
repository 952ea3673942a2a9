#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"
#include "game/actor/cHitWork.h"
#include "game/hud/cHudMiniVital.h"

#include <array>
#include <cstdint>

/// The base of every in-stage actor with vital: the player, enemies, bosses, gimmicks, shots and items. It
/// adds to the hittable work a facing direction, the vital, resistances and score of its parameter record,
/// a mini vital gauge, hit, guard and death effects, item drops and score awards, and the reactions that
/// follow a hit: wincing (a short hit-stun) and freezing into a block of ice that others can stand on and
/// that shatters into debris.
class cActWork : public cHitWork
{
public:
    /// Task groups: the freeze and wince coroutines, and the coroutines a death stops (paused while frozen).
    static constexpr uint32_t kGroupFreeze = 64;
    static constexpr uint32_t kGroupNoAttack = 144;
    static constexpr uint32_t kGroupDeath = 400;
    /// The groups a freeze or a wince pauses.
    static constexpr std::array<uint32_t, 3> kPausedGroups = {kGroupAction, kGroupNoAttack,
                                                              kGroupTablePostProc};

    /// State bits.
    static constexpr int32_t kStateGroupsPaused = 0;
    static constexpr int32_t kStateWincing = 1;
    static constexpr int32_t kStateFrozen = 2;

    /// Hit-effect kinds; any other value shows no effect.
    static constexpr int32_t kEffectBlood = 0;
    static constexpr int32_t kEffectSpark = 1;

    /// Attack flags read here beyond those of the hittable work.
    static constexpr uint32_t kAttackShatter = 0x20;
    static constexpr uint32_t kAttackNoReward = 0x40;
    static constexpr uint32_t kAttackRecoil = 0x80;
    static constexpr uint32_t kAttackDropFallback = 0x2000;

    /// The enemies' side of the hit pass: the attack and body group of enemies, bosses, gimmicks, items and
    /// enemy shots.
    static constexpr int32_t kEnemySideHitGroup = 1;

    /// The platform attribute of an ice block: a full block with a one-way top.
    static constexpr uint32_t kIceBlockAttribute = 0x10010;
    /// Wince durations by wince level, frames.
    static constexpr std::array<float, 3> kWinceDurations = {0.0f, 10.0f, 30.0f};
    static constexpr float kFrozenTime = 600.0f;
    static constexpr float kThawTime = 180.0f;

    /// The drop table rolled when an attack with kAttackDropFallback kills an actor that drops nothing.
    static constexpr int32_t kFallbackDropTable = 53;
    /// Item spawn modes: dropped from an actor, or from inside an object.
    static constexpr int32_t kItemSpawnDropped = 2;
    static constexpr int32_t kItemSpawnInObject = 6;
    static constexpr int32_t kItemLayer = 10;

    /// The draw layer of the actors' effects.
    static constexpr int32_t kEffectDrawLayer = 19;

    /// A view rectangle around the position: integer offset and size.
    struct ViewRect
    {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
    };

    /// The last-hit fields, as onKilled receives them.
    struct LastHit
    {
        uint8_t lastHit = 0;
        uint32_t attributes = 0;
        uint32_t attackFlags = 0;
    };

    /// What a family asks of a freeze or a wince (makeFreezeInfo, makeWinceInfo).
    struct FreezeBlock
    {
        /// The actor's sequence to drive; none leaves the animation alone.
        IceObjSeq* seq = nullptr;
        IceVariant label;
        uint32_t freezeMotion = 0;
        uint32_t thawMotion = 0;
        IceObjAdjust::Shape iceShape = {0.0f, 9.0f, 16.0f, 14.0f};
        uint8_t setFrozenBit = 1;
    };

    /// The state a freeze or a wince restores when it ends.
    struct FreezeParams
    {
        IceVector3 savedVelocity;
        IceWeakLink<IceObjSeq> seq;
        IceVariant label;
        uint32_t savedMotion = 0;
        uint32_t freezeMotion = 0;
        uint32_t thawMotion = 0;
        float savedTime = 0.0f;
        uint8_t savedAttackBoxes = 1;
        /// The work had a platform body at capture, linked or not; its shape, attribute and link state are
        /// what the thaw gives back, so an ice block never stays behind as the body.
        uint8_t hadBody = 0;
        uint8_t bodyLinked = 0;
        IceObjAdjust::Shape bodyShape = {0.0f, 0.0f, 0.0f, 0.0f};
        uint32_t bodyAttribute = 0;
        IceObjAdjust::Shape iceShape = {0.0f, 9.0f, 16.0f, 14.0f};
        uint8_t setFrozenBit = 1;
    };

    /// What dropItem asks the item factory for.
    struct ItemRequest
    {
        int32_t id = 0;
        IceVector3 position;
        int32_t spawnMode = kItemSpawnDropped;
        int32_t a = 0;
        int32_t b = 0;
        int32_t c = 0;
        uint32_t owner = 0;
    };
    /// Makes an item work, unattached; null when it cannot. One function for the whole game, so tests can
    /// watch every drop; the game's pickups (cItmItem) unless a test replaces it.
    using ItemFactory = cWork* (*)(const ItemRequest& request);
    static void setItemFactory(ItemFactory factory) { sItemFactory = factory; }
    static ItemFactory getItemFactory() { return sItemFactory; }

    struct IceCoArgsbezier2Curve : IceCoArgs
    {
        IceVector3 p0;
        IceVector3 control;
        IceVector3 p2;
        /// Frames.
        float duration = 0.0f;
        bool passThrough = false;
    };
    struct IceCoArgsbezier3Curve : IceCoArgs
    {
        IceVector3 p0;
        IceVector3 p1;
        IceVector3 p2;
        IceVector3 p3;
        float duration = 0.0f;
    };
    struct IceCoArgscoSeqSound : IceCoArgs
    {
        IceObjSeq::IcePlayer::SPtr player;
        /// Sequence time at which the sound plays, frames.
        float trigger = 0.0f;
        uint32_t sound = 0;
        uint32_t flags = 0;
        bool repeat = false;
    };
    struct IceCoArgscoFrameSound : IceCoArgs
    {
        /// Frames between plays.
        float interval = 0.0f;
        uint32_t sound = 0;
        uint32_t flags = 0;
        bool repeat = false;
    };

    cActWork(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3);

    /// Puts the work on the enemies' side: object kind `kind` carrying the placement word `placement`, on the
    /// enemies' hit group, taking part in the hit pass; with `enemyGroup` it joins the game manager's enemy
    /// group (when there is a game manager). Enemies, bosses, gimmicks, items and enemy shots start so.
    void joinEnemySide(uint32_t kind, uint32_t placement, bool enemyGroup);
    /// An attached gauge is told to end and forgets its owner.
    ~cActWork() override;

    /// The running scene's player; null without a scene or outside a stage.
    static cWork* getPlayer();
    /// Stores the direction (0 right, 1 left); with flip-on-turn a change mirrors the horizontal scale.
    void setDirection(int32_t direction);
    /// 1 when the player stands strictly left of this actor, else 0 (also without a player).
    int32_t getDirectionToPlayer();
    /// Sets or clears a state bit; the action groups are paused while the actor winces or is frozen.
    void setStateBit(int32_t bit, bool on);
    /// The middle of the overlap of the record's two boxes (z = 0).
    static IceVector3 getHitOverlapCenter(const IceHitRecord& record);
    /// The actors' effects: kind 0 blood, 1 spark; any other kind spawns nothing.
    void spawnHitEffect(int32_t kind, const IceVector3& position);
    /// Faces left for a negative value.
    void spawnGuardEffect(float facing, const IceVector3& position);
    void spawnDeadEffect(int32_t kind, const IceVector3& position);
    /// Flashes the alpha for `duration` frames.
    void startBlink(float duration);
    void setGaugeOffset(const IceVector3& offset);
    /// Sets the attached gauge up for `maximum` (at least 1) showing `vital`.
    void initGauge(int32_t vital, int32_t maximum);
    /// View tests against the running scene's camera view; axis 1 x, 2 y, 3 both.
    bool isPosInView(int32_t axis);
    bool isWhollyInView(int32_t axis);
    bool isPartlyInView(int32_t axis);
    bool isInView() { return isWhollyInView(3); }
    /// Fills the record a freeze or wince restores from this actor and the family's request.
    void captureFreezeState(FreezeParams& record, const FreezeBlock& request);

    // ---- Overrides of the hittable work ----

    bool isHitActive() override;
    /// Without a gauge flag: the gauge shows no hit mark.
    int32_t damage(int32_t value) override;
    /// Vital less value (0 when it is larger); a gauge flag marks the hit on the gauge.
    int32_t damage(int32_t value, int32_t gaugeFlag);
    int32_t damageKeepMin(int32_t value, int32_t gaugeFlag, int32_t minimum) override;
    bool onAttackHit(const IceHitRecord& record, bool newContact) override;
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;
    bool onGuard(const IceHitRecord& record, bool newContact) override;
    int32_t modifyDamageDealt(const IceHitRecord& record, int32_t damage) override;
    void onHitDead() override;
    void onHitReaction(const HitResult& result) override;
    void markHitResult(const IceHitRecord& record, bool newContact, HitResult& result) override;
    void storeLastHit(const IceHitRecord& record, uint8_t value) override;
    void onVitalDecreased() override;

    // ---- Operations of the actor families ----

    /// Stores the type index and loads vital, resistances and gauge from the parameter record of
    /// kind << 16 | index; vital 1 without a record.
    virtual void loadParams(int32_t index, int32_t kind);
    virtual bool frozenProc(IceContext& ctx, IceContext::Stack& st);
    virtual bool winceProc(IceContext& ctx, IceContext::Stack& st);
    virtual void onGuardDone(const IceHitRecord& /*record*/, bool /*noEffect*/) {}
    virtual void spawnHitEffectAtContact(const IceHitRecord& record, bool weakPoint);
    virtual void spawnHitEffectAtCenter(const IceHitRecord& record, bool weakPoint);
    virtual void spawnGuardEffectOnPartner(const IceHitRecord& record);
    virtual void spawnGuardEffectOnSelf(const IceHitRecord& record);
    virtual IceVector3 getGuardEffectPos() { return getCenter(); }
    /// Families spawn death effects, drop and score here.
    virtual void onKilled(const LastHit& /*lastHit*/) {}
    virtual void setGaugeValue(bool gaugeFlag, int32_t vital, float time);
    virtual bool isRewardingHit(const IceHitRecord& record);
    virtual bool isNotBoss() { return true; }
    virtual void startFrozen();
    virtual void startWince();
    virtual bool isBreakableWhenFrozen() { return false; }
    /// Frames of the whole freeze, thaw included.
    virtual float getFrozenTime() { return kFrozenTime; }
    virtual float getThawTime() { return kThawTime; }
    /// The attribute of the ice block's platform body; 0 makes no ice block.
    virtual uint32_t getIceBlockShape() { return kIceBlockAttribute; }
    virtual void makeFreezeInfo(FreezeParams& /*record*/) {}
    virtual void beginFreeze(FreezeParams& record);
    virtual void beginThaw(FreezeParams& record);
    virtual void endFreeze(FreezeParams& record);
    /// Pauses or resumes the death-sensitive group.
    virtual void setFrozenPause(bool on);
    virtual IceVector3 getIceBreakPos() { return getPos(); }
    virtual void shatterIce(const IceObjAdjust::Shape& shape);
    virtual bool shatterIceIfFrozen();
    virtual void makeWinceInfo(FreezeParams& /*record*/) {}
    virtual void beginWince(FreezeParams& record);
    virtual void endWince(FreezeParams& record);
    /// Drops item `id` (−1: roll the actor's drop table) at the centre.
    virtual void dropItem(int32_t id, int32_t a, int32_t b, int32_t c, bool inObject);
    virtual void addScore(int32_t ignored0, int32_t ignored1);
    virtual bool checkHitRecoil(const IceHitRecord& record);
    virtual void startHitRecoil(const IceHitRecord& record);
    virtual bool bezier2Curve(IceContext& ctx, IceContext::Stack& st);
    virtual bool bezier3Curve(IceContext& ctx, IceContext::Stack& st);
    virtual bool coSeqSound(IceContext& ctx, IceContext::Stack& st);
    virtual bool coFrameSound(IceContext& ctx, IceContext::Stack& st);

    /// Feeds the attached gauge every frame.
    bool postProc(IceContext& ctx, IceContext::Stack& st);

    int32_t getDirection() const { return mDirection; }
    /// The facing sign of the boss units' offsets: +1 facing left (direction 1), −1 facing right, so that
    /// "forward" is −x times the sign.
    float facingSign() const { return 2.0f * static_cast<float>(mDirection) - 1.0f; }
    void setFlipOnTurn(bool on) { mFlipOnTurn = on ? 1 : 0; }
    void setViewRect(const ViewRect* rect) { mViewRect = rect; }
    cHudMiniVital* getGauge() const { return mGauge.get(); }
    void setGauge(cHudMiniVital* gauge);
    const IceVector3& getGaugeOffset() const { return mGaugeOffset; }
    bool isFrozen() const { return mFrozen != 0; }
    bool isWincing() const { return mWincing != 0; }
    uint32_t getStateBits() const { return mStateBits; }
    void setFreezable(bool on) { mFreezable = on ? 1 : 0; }
    bool isFreezable() const { return mFreezable != 0; }
    int32_t getWinceLevel() const { return mWinceLevel; }
    /// Levels outside 0-2 are refused (kept as they were).
    void setWinceLevel(int32_t level);
    int32_t getHitEffectKind() const { return mHitEffectKind; }
    void setHitEffectKind(int32_t kind) { mHitEffectKind = kind; }
    int32_t getSecondEffectKind() const { return mSecondEffectKind; }
    void setHitEffectsOn(bool on) { mHitEffectsOn = on ? 1 : 0; }
    bool isRewardsOn() const { return mRewardsOn != 0; }
    void setRewardsOn(bool on) { mRewardsOn = on ? 1 : 0; }
    const IceVector3& getLastAttackerCenter() const { return mLastAttackerCenter; }
    const IceVector3& getLastAttackerVelocity() const { return mLastAttackerVelocity; }
    uint8_t isAttackerPositionStored() const { return mAttackerPositionStored; }

protected:
    void setFrozen(bool on) { mFrozen = on ? 1 : 0; }
    void setWincing(bool on) { mWincing = on ? 1 : 0; }

private:
    struct IceCoLocalFreeze;

    /// The view rectangle against the view on an axis (1 x, 2 y, 3 both): wholly inside, or touching it.
    bool isViewRectInView(int32_t axis, bool wholly);

    static ItemFactory sItemFactory;

    /// Spawns a common effect of the actor on the actors' draw layer.
    void spawnCommonEffect(int32_t kind, const IceVector3& position, float facing);
    /// Gives the work back the platform body of a freeze record, linked as it was; without one, unlinks the
    /// ice block.
    void restoreBody(const FreezeParams& record);

    int32_t mDirection = 0;
    uint8_t mFlipOnTurn = 0;
    const ViewRect* mViewRect = nullptr;
    IceWeakLink<cHudMiniVital> mGauge;
    IceVector3 mGaugeOffset = {0.0f, 48.0f, 0.0f};
    uint8_t mHitEffectsOn = 1;
    uint8_t mFrozen = 0;
    uint8_t mWincing = 0;
    uint8_t mFreezable = 0;
    int32_t mWinceLevel = 0;
    int32_t mHitEffectKind = kEffectBlood;
    int32_t mSecondEffectKind = 0;
    uint8_t mAttackerPositionStored = 0;
    uint8_t mRewardsOn = 1;
    IceVector3 mLastAttackerCenter;
    IceVector3 mLastAttackerVelocity;
    uint32_t mStateBits = 0;
};

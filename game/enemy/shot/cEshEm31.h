#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjSeq.h"
#include "game/enemy/shot/cEshWork.h"

#include <cstdint>

class cEm31b;

/// What the shells of the shell throwers share: the thrower's sprite set played through the shots' own
/// sequence, a 32 x 32 body, the player and the player's shots as their only partners, and the end that a
/// kill or a freeze brings (a spark, then gone).
class cEshEm31 : public cEshWork
{
public:
    static constexpr int32_t kDrawLayer = 16;
    static constexpr MoveBody kMoveBody = {32.0f, 32.0f, 3, 3, 0x28020010u};
    static constexpr ViewRect kViewRect = {0, 0, 32, 32};
    static constexpr uint32_t kMotionShell = IceNameHash("shell");

    /// The creation record.
    struct cCreateParam
    {
        uint32_t layerData = 0;
        IceVector3 position;
        /// 0 right, 1 left.
        int32_t direction = 0;
    };

    cEshEm31(const cCreateParam& param, const char* spriteSet, int32_t typeIndex, int32_t hitParamId);
    ~cEshEm31() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    virtual bool move(IceContext& ctx, IceContext::Stack& st) = 0;
    bool disappear(IceContext& ctx, IceContext::Stack& st);

    bool canReceiveHit(cHitWork* victim, const HitPartner& entry) override;
    void onKilled(const LastHit& lastHit) override;
    void startFrozen() override;

    IceObjSeq* getSeq() const { return mSeq; }
    /// +1 thrown to the right, −1 to the left.
    float forwardSign() const { return getDirection() == 1 ? -1.0f : 1.0f; }

protected:
    /// Plays `hash` from its start on the shell's sequence.
    void playShell(uint32_t hash) { (void)playShotSeq(mSeq, mLabel, hash); }
    /// The move of one frame: the change the work's post-process handed out, against the map.
    void stepMove() { movePosWithParams(getMotion().getDelta(), getMoveBody(), false, true); }
    /// What a destroyed or frozen shell does before it goes; nothing by default.
    virtual void onLost() {}
    /// The spark, the lost-shell hook and the end.
    void endLost();

private:
    IceObjSeq* mSeq = nullptr;
    IceVariant mLabel;
    const char* mSpriteSet;
};

/// 31a's shell: it flies straight on at kSpeed until its hit lands, it is destroyed or frozen, or it leaves
/// the screen.
class cEshEm31a : public cEshEm31
{
public:
    static constexpr const char* kSpriteSet = "Em_31_a.osb";
    static constexpr int32_t kTypeIndex = 3;
    static constexpr int32_t kHitParamId = 99;
    /// Pixels a second.
    static constexpr float kSpeed = 160.0f;

    /// The shell under the shot layer of the current scene; null without one.
    static cEshEm31a* create(const cCreateParam& param);
    explicit cEshEm31a(const cCreateParam& param);

    bool move(IceContext& ctx, IceContext::Stack& st) override;
    /// A hit that lands uses it up: it disappears (the hit goes on as the hit pass says).
    bool consumeOnHit(bool newContact) override;
};

/// 31b's shell: it flies out kReach pixels, slowing to rest, hangs kHangFrames, then flies back faster and
/// faster; on the way back it is offered to its living thrower every frame. A hit on the player does not
/// stop it. Destroyed or frozen, it hands its thrower the shell back at once.
class cEshEm31b : public cEshEm31
{
public:
    static constexpr const char* kSpriteSet = "Em_31_b.osb";
    static constexpr int32_t kTypeIndex = 16;
    static constexpr int32_t kHitParamId = 114;
    /// Pixels from the throw point at which it turns.
    static constexpr float kReach = 192.0f;
    static constexpr int32_t kHangFrames = 30;
    static constexpr uint32_t kMotionStandby = IceNameHash("shell_back_standby");
    static constexpr uint32_t kMotionBack = IceNameHash("shell_back");
    static constexpr uint32_t kSoundBack = 0x2140CB26u;
    static constexpr uint32_t kSoundBackFlags = 0x8003u;

    struct cCreateParamB : cCreateParam
    {
        cEm31b* thrower = nullptr;
    };

    /// The shell under the shot layer of the current scene; null without one.
    static cEshEm31b* create(const cCreateParamB& param);
    explicit cEshEm31b(const cCreateParamB& param);

    bool move(IceContext& ctx, IceContext::Stack& st) override;
    /// A hit that lands on a box flagged 2 (a guard) is taken without any reaction.
    bool onAttackHit(const IceHitRecord& record, bool newContact) override;

    bool isTurned() const { return mTurned; }
    cEm31b* getThrower() const { return mThrower.get(); }

protected:
    void onLost() override;

private:
    IceWeakLink<cEm31b> mThrower;
    bool mTurned = false;
};

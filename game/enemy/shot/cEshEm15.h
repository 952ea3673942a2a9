#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/enemy/shot/cEshWork.h"
#include "game/framework/TitleUtil.h"

#include <cstdint>

/// The shooters' shell: it flies straight at a constant speed, level or down, hurts the player, can be
/// destroyed by the player and its shots, and bursts with a spark after kLife frames. It plays its picture
/// from the sprite set of the shooter that fired it; nothing but the player and its shots touches it, and it
/// cannot be frozen.
class cEshEm15 : public cEshWork
{
public:
    static constexpr const char* kFallbackSpriteSet = "Em_15_a.osb";
    static constexpr int32_t kDrawLayer = 16;
    static constexpr float kLife = 180.0f;
    static constexpr uint32_t kMotionShell = IceNameHash("shell");
    static constexpr uint32_t kMotionShellDown = IceNameHash("shell1");
    static constexpr MoveBody kMoveBody = {32.0f, 8.0f, 1, 1, 0x28020010u};
    static constexpr ViewRect kViewRect = {0, 0, 32, 32};

    /// The shooter's creation record.
    struct cCreateParam
    {
        /// The shell's parameter record (kind 4).
        int32_t typeIndex = 0;
        int32_t hitParamId = 0;
        uint32_t spawnParam = 0;
        IceVector3 position;
        /// 0 right, 1 left.
        int32_t direction = 0;
        /// Pixels per frame.
        IceVector3 velocity;
        /// 1: fired downward.
        int32_t downward = 0;
    };

    /// `shooter` may be null; its sprite set is the shell's. The shooter attaches the shell.
    cEshEm15(cWork* shooter, const cCreateParam& param);
    ~cEshEm15() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Moves by its channels every frame, walls or not.
    bool postProc(IceContext& ctx, IceContext::Stack& st);
    /// The spark, then the end.
    bool actionDie(IceContext& ctx, IceContext::Stack& st);

    /// Only the player and its shots.
    bool canApplyHit(cHitWork* partner, const HitPartner& entry) override;
    bool canReceiveHit(cHitWork* victim, const HitPartner& entry) override;
    void onKilled(const LastHit& lastHit) override;
    /// A shell is never encased.
    void startFrozen() override {}

    float getLife() const { return mLife; }
    /// −1 flying, 1 its life ran out, 0 killed.
    int32_t getEndRequest() const { return mEndRequest; }
    const TitleUtil::cObjSeq& getObjSeq() const { return mSeq; }

private:
    TitleUtil::cObjSeq mSeq;
    IceWeakLink<cWork> mOwner;
    float mLife = kLife;
    int32_t mEndRequest = -1;
    int32_t mDownward = 0;
};

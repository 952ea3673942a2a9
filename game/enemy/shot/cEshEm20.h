#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/actor/cEffEm20.h"
#include "game/enemy/shot/cEshWork.h"
#include "game/framework/TitleUtil.h"

#include <cstdint>

class cEm20a;

/// The head of enemy 20 off its body: thrown along the floor or through the air (mode 0), swung overhead
/// until it slams into the ground or a wall (mode 1, making a shock wave), or the shock wave itself (mode
/// 2). A thrown or swung head sets its done bit when it lies still and returns to its owner once the owner
/// sets the return bit; it ends the frame its owner is gone. A hit never uses it up.
class cEshEm20 : public cEshWork, public iEm20ChainEnds
{
public:
    static constexpr MoveBody kMoveBody = {20.0f, 20.0f, 1, 1, 0x20020000u};
    static constexpr ViewRect kViewRect = {0, 0, 32, 32};
    static constexpr int32_t kDrawLayer = 16;
    static constexpr float kGravity = -0.45351475f;
    /// The vertical move per frame is limited to this, pixels.
    static constexpr float kSpeedLimitY = 32.0f;
    static constexpr uint32_t kSoundFlags = 0x8001u;
    static constexpr uint32_t kSoundThrow = 0x768C5A81u;
    static constexpr uint32_t kSoundImpact = 0x4C89622Bu;
    /// The shock wave stands this far ahead of the impact point.
    static constexpr float kShockAhead = 24.0f;
    /// State bits.
    static constexpr uint8_t kStateDone = 0x01;
    static constexpr uint8_t kStateReturn = 0x02;

    enum Mode : int32_t
    {
        kModeThrow = 0,
        kModeSwing = 1,
        kModeShockwave = 2,
    };

    struct cCreateParam
    {
        int32_t typeIndex = 6;
        int32_t hitParamId = 53;
        uint32_t spawnParam = 0;
        IceVector3 position;
        int32_t direction = 0;
        int32_t mode = kModeThrow;
        float distance = 64.0f;
        /// Frames of a throw, or steps of a swing's arc.
        float time = 16.0f;
        float returnTime = 16.0f;
    };

    /// The new head under the shot layer of the current scene; null without one.
    static cEshEm20* create(cEm20a* owner, const cCreateParam& param);
    cEshEm20(cEm20a* owner, const cCreateParam& param);
    ~cEshEm20() override;

    IceVector3 getNeckPos() override { return getCenter(); }
    /// Straight down on the ground; else the last move's direction, zero when it hardly moved.
    IceVector3 getMoveDir() override;

    uint32_t getOwnerMotion(int32_t index) const;
    void reqFreeze();
    bool getReturnPos(IceVector3& out);
    bool getSwingEndPos(IceVector3& out);
    bool getSwingPivot(IceVector3& out);

    uint8_t getStateFlags() const { return mStateFlags; }
    void setStateBits(uint8_t bits) { mStateFlags = static_cast<uint8_t>(mStateFlags | bits); }
    int32_t getMode() const { return mMode; }
    cEm20a* getOwner() const { return mOwner.get(); }
    TitleUtil::cObjSeq& getSprite() { return mSprite; }

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    void makeFreezeInfo(FreezeParams& record) override;
    bool postProc(IceContext& ctx, IceContext::Stack& st);
    bool trhow(IceContext& ctx, IceContext::Stack& st);
    bool swing(IceContext& ctx, IceContext::Stack& st);
    bool shockwave(IceContext& ctx, IceContext::Stack& st);
    bool back(IceContext& ctx, IceContext::Stack& st);
    bool freeze(IceContext& ctx, IceContext::Stack& st);

private:
    /// The head's type and hit rows and its owner's sprite set (the head of the lead one without an owner).
    void loadLook();
    void playOwnerMotion(int32_t index);
    void impactSound();
    /// Kills the action groups and starts `back`.
    void launchBack();
    bool isStopped() const { return isOnGroundFlag() != 0 || isBlockedByMap(); }

    TitleUtil::cObjSeq mSprite;
    uint8_t mStateFlags = 0;
    IceWeakLink<cEm20a> mOwner;
    int32_t mMode;
    float mDistance;
    float mTime;
    float mReturnTime;
    cCreateParam mParam;
    /// The swing's arc: angle, radius and their steps, and the point last reached.
    float mAngle = 0.0f;
    float mRadius = 0.0f;
    float mAngleStep = 0.0f;
    float mRadiusStep = 0.0f;
    float mTurned = 0.0f;
    IceVector3 mArcPoint;
    IceVector3 mPivot;
};

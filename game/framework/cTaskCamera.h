#pragma once

#include "engine/core/IceObjParams.h"
#include "engine/core/IceRand.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceTask.h"
#include "engine/core/IceVector3.h"
#include "engine/core/IceWorkBase.h"
#include "game/framework/TitleUtil.h"

#include <cstdint>

/// The task that moves a scene's view. Every frame it aims at the work it follows (or a fixed point), keeps
/// the 400 × 240 screen inside the current area of the scroll map, approaches the aim smoothly, reports area
/// changes, adds a decaying shake and writes the result into its transform, the view offset of the scene.
class cTaskCamera : public IceTask, public IceObjParams
{
public:
    /// Half the logical screen. The positive-side corners stop 1/256 short, so a screen exactly filling an
    /// area does not touch the next one.
    static constexpr float kHalfWidth = 200.0f;
    static constexpr float kHalfHeight = 120.0f;
    static constexpr float kHalfWidthInside = kHalfWidth - TitleUtil::kSubPixel;
    static constexpr float kHalfHeightInside = kHalfHeight - TitleUtil::kSubPixel;
    static_assert(kHalfWidthInside == 199.99609375f && kHalfHeightInside == 119.99609375f);
    /// The area code the camera centre may not stay in.
    static constexpr uint8_t kAreaForbidden = 15;
    static constexpr float kDefaultFollowRate = 0.25f;
    /// A jump farther than this (pixels) is caught up in steps of at most kMaxStep; fixed x uses its own.
    static constexpr float kCatchUpDistance = 8.0f;
    static constexpr float kMaxStep = 8.0f;
    static constexpr float kFixedXCatchUpDistance = 5.0f;
    static constexpr float kFixedXMaxStep = 5.0f;
    static constexpr float kFixedXStepDivisor = 8.0f;
    /// Within this distance the camera sits on its aim.
    static constexpr float kSnapDistance = 1.0f;
    /// The enemy and enemy-shot bits of the remove-request mask.
    static constexpr uint32_t kEnemyRemoveMask = 0x12;

    cTaskCamera();
    ~cTaskCamera() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Asks every enemy and enemy shot to remove itself for one frame; a sub-coroutine of main.
    virtual bool setEnemyRemove(IceContext& ctx, IceContext::Stack& st);

    /// The point the camera aims at this frame, snapped to the area edges; answers the area code there.
    uint8_t calcTargetPos(IceVector3& out) const;
    /// Moves the camera (or, in fixed mode, the fixed point); unless `noRecalc` the camera jumps onto its
    /// aim at once and the transform follows.
    void setPosition(const IceVector3& p, bool noRecalc);
    /// Shakes with amplitude `amplitude` (pixels) for `duration` frames, the sign drawn at random.
    void shakeHorizontal(float amplitude, float duration);
    void shakeVertical(float amplitude, float duration);
    void shake(float amplitude, float duration);
    /// Told of every shake started on any camera: axis 0 horizontal, 1 vertical, the amplitude as asked
    /// (before its sign is drawn) and the frames.
    using cShakeObserver = void (*)(int32_t axis, float amplitude, float duration);

    /// The area code at a world point; 0 without a scroll map.
    static uint8_t areaCodeAt(const IceVector3& point);

    const IceVector3& getPosition() const { return mPosition; }
    void setFollowed(IceWorkBase* work) { mFollowed = work; }
    IceWorkBase* getFollowed() const { return mFollowed.get(); }
    const IceVector3& getFollowOffset() const { return mFollowOffset; }
    void setFollowOffset(const IceVector3& offset) { mFollowOffset = offset; }
    const IceVector3& getFixedPoint() const { return mFixedPoint; }
    void setFixedPoint(const IceVector3& p) { mFixedPoint = p; }
    void setRotation(const IceVector3& radians) { mRotation = radians; }
    void setZoom(float zoom) { mZoom = zoom; }
    float getFollowRate() const { return mFollowRate; }
    void setFollowRate(float rate) { mFollowRate = rate; }
    bool isFixedMode() const { return mFixedMode; }
    void setFixedMode(bool fixed) { mFixedMode = fixed; }
    bool isFixedX() const { return mFixedX; }
    void setFixedX(bool fixed) { mFixedX = fixed; }
    bool isHold() const { return hold; }
    bool isClearOnAreaChange() const { return clearOnAreaChange; }
    /// An area change is being caught up; the scene freezes its objects meanwhile.
    bool isInTransition() const { return mInTransition; }
    /// The horizontal and the vertical glide onto the aim are still running (each ends within 1 px of the
    /// aim).
    bool isScrollingX() const { return mCatchingUpX; }
    bool isScrollingY() const { return mCatchingUpY; }
    uint8_t getLastAreaCode() const { return mLastAreaCode; }
    /// The shake offset of the last frame, pixels.
    const IceVector3& getShakeOffset() const { return mShakeOffset; }
    /// The amplitude of the running shake on each axis (its sign flips every frame); 0 when none runs.
    const IceVector3& getShakeAmplitude() const { return mShakeAmplitude; }

    /// While set an area change does not clear enemies (stairs, stage tasks).
    bool hold = false;
    /// Raised by the stage event's start; an area change then clears enemies and enemy shots.
    bool clearOnAreaChange = false;

private:
    friend class cTestSeams;
    /// Null stops it.
    static void setShakeObserver(cShakeObserver observer) { sShakeObserver = observer; }

    inline static cShakeObserver sShakeObserver = nullptr;

    void approach();
    float shakeAxis(float& amplitude, float& duration, float& elapsed);
    void writeTransform();

    IceVector3 mShakeAmplitude;
    IceVector3 mShakeDuration;
    IceVector3 mShakeElapsed;
    IceVector3 mShakeOffset;
    IceVector3 mPosition;
    IceVector3 mFollowOffset = {0.0f, 16.0f, 0.0f};
    IceVector3 mFixedPoint;
    IceVector3 mRotation;
    float mZoom = 1.0f;
    IceWeakLink<IceWorkBase> mFollowed;
    IceRand mRand;
    uint8_t mLastAreaCode = 0;
    bool mInTransition = false;
    bool mCatchingUpX = false;
    bool mCatchingUpY = false;
    bool mFixedMode = false;
    bool mFixedX = false;
    float mFollowRate = kDefaultFollowRate;
    // The aim of the current frame, kept for the sub-coroutine that runs within it.
    IceVector3 mTarget;
};

#pragma once

#include "engine/core/IceVector3.h"

#include <cstdint>
#include <map>

class IceObjParams;

/// The animator a work embeds next to its transform. It holds position, scale, rotation and the two colours
/// as seventeen numbered components, runs timed moves on them in the owner's time step, and writes them into
/// the owner's local matrix and colours. The position is not moved by the update: the frame's displacement is
/// handed out as the delta, which the owner adds (directly, or after map collision has cut it down).
class IceObjMotion
{
public:
    enum Component : int32_t
    {
        kPosX = 0,
        kPosY = 1,
        kPosZ = 2,
        kScaleX = 3,
        kScaleY = 4,
        kScaleZ = 5,
        kRotX = 6,
        kRotY = 7,
        kRotZ = 8,
        kModR = 9,
        kModG = 10,
        kModB = 11,
        kModA = 12,
        kAddR = 13,
        kAddG = 14,
        kAddB = 15,
        kAddA = 16,
        kComponentCount = 17,
    };

    /// Move kinds. A kind plus kMoveEndless follows the same law for ever.
    enum Kind : int32_t
    {
        /// Constant speed, covering the distance in the time.
        kMoveLinear = 0,
        /// From rest, accelerating, covering the distance in the time.
        kMoveAccelerate = 1,
        /// Decelerating to rest, covering the distance in the time.
        kMoveDecelerate = 2,
        /// Out to the distance at half the time and back to the start at the end.
        kMoveOutAndBack = 3,
        kMoveEndless = 4,
        kKindCount = 8,
    };

    /// `owner` is borrowed and must outlive the animator.
    explicit IceObjMotion(IceObjParams* owner);

    /// Starts or replaces the move of `component`: `distance` covered in `frames` (at time step 1, above 0)
    /// by the law of `kind`. A component, kind or time out of range starts nothing.
    void startMove(int32_t component, int32_t kind, float distance, float frames);
    /// Starts or replaces the move of `component` with the law given directly: `velocity` per unit step,
    /// `acceleration` per unit step squared, ending after `duration` unit steps (the largest float never
    /// ends; 0 or less ends after one update). A component out of range starts nothing.
    void setChannel(int32_t component, float velocity, float acceleration, float duration);
    /// Ends the component's move, if any; the value stays where it is.
    void stopChannel(int32_t component);
    /// Ends the moves of the position.
    void stopMove();

    /// Integrates one frame in the owner's time step, then hands every change of the position since the
    /// last apply out as the delta and puts the position back.
    void update();
    /// Writes scale, rotation and position into the owner's local matrix and the colours into its colours.
    void apply();

    /// The current speed of the component's move per unit step; 0 without one.
    float getVelocity(int32_t component) const;
    bool isMoving(int32_t component) const { return mChannels.count(component) != 0; }

    float getValue(int32_t component) const { return mValues[component]; }
    void setValue(int32_t component, float value) { mValues[component] = value; }
    IceVector3 getPosition() const { return vectorAt(kPosX); }
    void setPosition(const IceVector3& p);
    /// The position's change handed out by the last update.
    const IceVector3& getDelta() const { return mDelta; }

private:
    struct Channel
    {
        float velocity;
        float acceleration;
        float elapsed;
        float duration;
    };

    IceVector3 vectorAt(int32_t first) const
    {
        return {mValues[first], mValues[first + 1], mValues[first + 2]};
    }

    IceObjParams* mOwner;
    IceVector3 mDelta;
    IceVector3 mPrevPosition;
    float mValues[kComponentCount] = {0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0};
    std::map<int32_t, Channel> mChannels;
};

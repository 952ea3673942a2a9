#pragma once

#include "engine/core/IceVector3.h"
#include "game/framework/TitleUtil.h"
#include "game/gimmick/cGmkWork.h"

#include <cstdint>
#include <span>
#include <utility>

/// The action sequencer of the stage-8 ending figures. A director raises request bits in the figure's
/// action flags; the figure, idle in its Ready action (0), takes the lowest request, runs that row's
/// action (a motion, a sound, a move), raises the row's completion bit, clears both bits and goes back to
/// Ready. The director sees an action through when `getAction` reads 0 again.
///
/// Each figure is a table of rows over this one engine. Every action runs in task group 128 beside its post
/// coroutine in group 384 (which clears the bits and hands on to Ready); the figure's own post-process
/// moves it against the map in group 256.
class cGmkDemo02Sequencer : public cGmkWork
{
public:
    /// The placement word of a figure made by code.
    static constexpr uint32_t kOwnLayerData = 1;
    static constexpr int32_t kDrawLayer = 16;
    static constexpr int32_t kBurstDrawLayer = 24;
    /// Completion bits kept in the second status byte are written in a row shifted up by this.
    static constexpr uint32_t kDoneShift = 16;
    /// The attribute bits the figures' bodies pass through.
    static constexpr uint32_t kBodyIgnoreMask = 0x28020010u;
    /// The body sits this far below the figure's origin.
    static constexpr float kBodyOffsetY = -48.0f;

    /// The soul core's flight: launched along the unit vector of (1, 2) for kLaunchDistance at
    /// kFlightSpeed px a frame, then homing on flightTarget(), each frame faster and turning more. Per frame,
    /// whatever the time step.
    static constexpr float kFlightTargetX = 7400.0f;
    static constexpr float kFlightTargetY = 2392.0f;
    static IceVector3 flightTarget() { return {kFlightTargetX, kFlightTargetY, 0.0f}; }
    static constexpr float kLaunchDistance = 100.0f;
    static constexpr float kFlightSpeed = 6.0f;
    static constexpr float kFlightSpeedGain = 0.15f;
    /// Radians a frame.
    static constexpr float kTurnLimit = 0.1f;
    static constexpr float kTurnLimitGain = 0.005f;
    /// The drift: px a frame to the left, and the fall it makes meanwhile (px over frames).
    static constexpr float kDriftSpeedX = -8.0f;
    static constexpr float kDriftFallY = -24.0f;
    static constexpr float kDriftFallFrames = 48.0f;
    /// The core held above the screen's bottom edge, px.
    static constexpr float kHoldHeight = 48.0f;

    /// What moves the figure while an action runs; its post coroutine raises the completion bit.
    enum class cMove : uint8_t
    {
        /// Nothing: the action raises its completion bit when its motion has played to its end.
        kNone,
        /// Leftwards until left edge + `stopX`.
        kDrift,
        /// The flight to flightTarget().
        kFlight,
    };
    /// Where the post coroutine puts the figure's y when it starts.
    enum class cPlace : uint8_t
    {
        kStay,
        kScreenBottom,
        kAboveScreenBottom,
    };

    /// One action: the row of action n is rows[n − 1].
    struct cRow
    {
        uint32_t request = 0;
        /// A bit of the action flags, or of the second status byte shifted up by kDoneShift.
        uint32_t done = 0;
        const char* motion = nullptr;
        uint32_t sound = 0;
        uint32_t soundFlags = 0;
        /// Whether the action waits for its request bit before it starts its motion.
        bool waitRequest = true;
        /// Played right before the completion bit is raised; null for none.
        const char* lastMotion = nullptr;
        cMove move = cMove::kNone;
        /// The drift's stop, px right of the screen's left edge.
        float stopX = 0.0f;
        cPlace place = cPlace::kStay;
        /// The draw layer the sequence is raised to after the motion starts; 0 leaves it.
        int32_t drawLayer = 0;
        /// The move switch of the post-process is 1 while the action runs.
        bool hold = false;
    };

    /// What makes one figure.
    struct cFigure
    {
        /// The class name for missing-data lines.
        const char* owner = nullptr;
        const char* spriteSet = nullptr;
        const char* firstMotion = nullptr;
        std::span<const cRow> rows;
        float bodyWidth = 0.0f;
        float bodyHeight = 0.0f;
        /// Turns to the player at creation; otherwise it faces right.
        bool facePlayer = true;
    };

    /// The flight's state between frames.
    struct cFlight
    {
        IceVector3 direction;
        float travelled = 0.0f;
        float speed = kFlightSpeed;
        float turnLimit = kTurnLimit;
    };
    /// The flight's start: the unit vector of (1, 2), nothing travelled.
    static cFlight startFlight();
    /// One frame of the flight from `pos`: true when the target lies within this frame's step (no step is
    /// taken); otherwise `step` is the frame's move and the state is advanced.
    static bool stepFlight(cFlight& flight, const IceVector3& pos, IceVector3& step);

    /// A figure made by code: `T(args…)` attached under scene layer 2 with that layer's transform as its
    /// parent; null, nothing made, without a current scene.
    template <class T, class... A> static T* makeOnLayer(A&&... args)
    {
        if (IceWorkBase::getLayerHost() == nullptr)
        {
            return nullptr;
        }
        auto* work = new T(std::forward<A>(args)...);
        work->attachToLayer(kLayer, nullptr, true);
        return work;
    }

    /// Faces left, mirrored, when the player's body centre lies left of `work`; right otherwise (also
    /// without a player).
    static void facePlayer(cActWork& work);

    /// Raises request bits; the director never clears them (the figure does when the action is through).
    void requestActions(uint16_t bits) { mActFlags = static_cast<uint16_t>(mActFlags | bits); }
    uint16_t getActFlags() const { return mActFlags; }
    uint8_t getActDone() const { return mActDone; }
    uint8_t getMoveSwitch() const { return mMoveSwitch; }
    int32_t getAction() const { return mAction; }
    int32_t getLastAction() const { return mLastAction; }
    int32_t getNextAction() const { return mNextAction; }
    /// No action runs and none is asked for: a request raised this frame is not taken up until the
    /// figure's next frame, and until then the figure is not at rest.
    bool isAtRest() const { return mAction == 0 && lowestRequest() == 0; }
    void setNextAction(int32_t action) { mNextAction = action; }
    TitleUtil::cObjSeq& getSeq() { return mSeq; }
    int32_t actionCount() const { return static_cast<int32_t>(mFigure.rows.size()); }

    /// Starts `getNextAction` (Ready for 0) after stopping groups 128 and 384 and leaves −1 as the next; a
    /// number outside the table starts nothing and stays the action. A coroutine of group 128 or 384 that
    /// calls this has ended with its group.
    void SetAct();
    /// Starts the post coroutine of the current action in group 384; nothing outside the table.
    void SetPostAct();

    /// Starts the lowest requested action, or Ready; then ends.
    bool main(IceContext& ctx, IceContext::Stack& st) override;

protected:
    cGmkDemo02Sequencer(const IceVector3& pos, const cFigure& figure);
    ~cGmkDemo02Sequencer() override;

private:
    struct IceCoArgsAction : IceCoArgs
    {
        explicit IceCoArgsAction(int32_t n) : number(n) {}
        int32_t number;
    };

    const cRow& rowOf(int32_t action) const { return mFigure.rows[static_cast<size_t>(action - 1)]; }
    bool inTable(int32_t action) const { return action >= 0 && action <= actionCount(); }
    /// The lowest requested action's number; 0 for none.
    int32_t lowestRequest() const;
    bool isSet(uint32_t bits) const;
    void setBits(uint32_t bits);
    void clearBits(uint32_t bits);
    void playMotion(const char* name);
    /// The running motion's play time has reached its length (at once without one).
    bool isMotionOver() const;
    /// One frame of the drift's check; raises the completion bit at the stop.
    void checkDrift(const cRow& row);

    bool actionReady(IceContext& ctx, IceContext::Stack& st);
    bool postReady(IceContext& ctx, IceContext::Stack& st);
    bool actionRow(IceContext& ctx, IceContext::Stack& st);
    bool postRow(IceContext& ctx, IceContext::Stack& st);
    bool postProc(IceContext& ctx, IceContext::Stack& st);

    cFigure mFigure;
    TitleUtil::cObjSeq mSeq;
    uint16_t mActFlags = 0;
    uint8_t mActDone = 0;
    uint8_t mMoveSwitch = 0;
    int32_t mLastAction = -1;
    int32_t mAction = -1;
    int32_t mNextAction = -1;
};

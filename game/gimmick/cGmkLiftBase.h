#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceObjSeq.h"
#include "game/gimmick/cGmkWork.h"

#include <cstdint>

/// The base of the lifts: a solid platform, one-way from below, that the player and other actors stand on
/// and that carries them as it moves. It owns the sprite sequence (whose frames give the lift its hit
/// boxes), the platform body, the start-up order, the per-frame movement slot (task group kGroupLift, after
/// the current action and before the base post-process), the phase slot that starts the lift's action, and
/// the step that moves it by whole pixels while keeping the fractions. Each lift gives its parameters through
/// the four getters and plays its motions through setMotion.
///
/// A lift whose flags have no row (the getters answer null) logs one line and ends at once, before it makes
/// a sequence or a body; it does not report itself used up.
class cGmkLiftBase : public cGmkWork
{
public:
    /// The lift's movement runs here each frame.
    static constexpr uint32_t kGroupLift = 255;
    static constexpr int32_t kDrawLayer = 14;
    /// A one-way floor: it stops a mover only when it comes down onto its top.
    static constexpr uint32_t kBodyAttribute = 0x10000;
    /// Sums of fractions within this of a whole pixel count as reaching it: the move the animator hands out
    /// is the difference of two positions and carries their rounding (4/3 reads 1.33331 near x 1,000), which
    /// three frames' fractions would otherwise fall short of by a hair.
    static constexpr float kSnapTolerance = 1.0f / 1024.0f;
    /// Motion numbers of setMotion.
    static constexpr int32_t kMotionWait = 0;
    static constexpr int32_t kMotionMove = 1;

    /// The waiting and moving motions of a lift's row, by name and hash.
    struct cMotionNames
    {
        const char* wait;
        const char* move;
        uint32_t waitHash;
        uint32_t moveHash;
    };
    static constexpr cMotionNames motionNames(const char* wait, const char* move)
    {
        return {wait, move, IceNameHash(wait), IceNameHash(move)};
    }

    ~cGmkLiftBase() override;

    // ---- What each lift gives ----

    /// The index its parameter record is found under.
    virtual int32_t getTypeIndex() = 0;
    virtual const char* getSpriteFile() = 0;
    /// The platform body of `flags`; null when the flags name no lift.
    virtual const IceObjAdjust::Shape* getAdjustShape(uint32_t flags) = 0;
    /// The rectangle of the in-view tests of `flags`; null when the flags name no lift.
    virtual const ViewRect* getViewRect(uint32_t flags) = 0;
    /// Plays kMotionMove's motion, or for any other number the waiting one.
    virtual void setMotion(int32_t motion) = 0;

    // ---- Coroutines ----

    /// Runs start, then starts syncCycleTime as the action.
    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Every frame (kGroupLift): by default advances the animator and moves the lift by its move with map
    /// collision; every lift replaces it.
    virtual bool postProc(IceContext& ctx, IceContext::Stack& st);
    /// Brings the lift into its phase and starts its action; by default ends at once.
    virtual bool syncCycleTime(IceContext& ctx, IceContext::Stack& st);

    // ---- Steps ----

    /// Record, sequence (hit boxes bound, draw layer kDrawLayer), waiting motion, platform body, view
    /// rectangle. False, with nothing made, when the flags name no lift.
    bool start();
    /// Rounds `move` to whole pixels on x and y, each axis's integer part taken toward zero and its fraction
    /// carried in `remainder`, which keeps its sign; z is left as it is.
    static IceVector3 snapToPixels(const IceVector3& move, IceVector3& remainder);
    /// snapToPixels with the lift's own remainders.
    IceVector3 snapMoveToPixels(const IceVector3& move) { return snapToPixels(move, mRemainder); }
    void clearRemainders() { mRemainder = IceVector3(); }
    /// After the lift has moved by `move` this frame: keeps it as the velocity, which the riders' movement
    /// reads, and carries the riders by it.
    void carryAlong(const IceVector3& move);

    IceObjSeq* getSeq() const { return mSeq.get(); }
    const IceVariant& getMotionLabel() const { return mMotionLabel; }
    const IceVector3& getHome() const { return mHome; }
    const IceVector3& getRemainders() const { return mRemainder; }

protected:
    /// The base steps of a gimmick, then: home, position and previous position at `pos`, the movement
    /// started in kGroupLift.
    cGmkLiftBase(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                 uint32_t layerData);

    /// Plays the moving motion of `names` for kMotionMove, the waiting one for any other number; the first
    /// time a loaded sprite set lacks it, `owner` says so once.
    void playMotion(const char* owner, const cMotionNames& names, int32_t motion);
    /// Plays the motion `name` (of hash `hash`) and answers its player; null, and the first time a loaded
    /// sprite set lacks it a line from `owner`, when it does not play.
    IceObjSeq::IcePlayer* playNamedMotion(const char* owner, const char* name, uint32_t hash);

private:
    IceWeakLink<IceObjSeq> mSeq;
    IceVariant mMotionLabel;
    IceVector3 mHome;
    IceVector3 mRemainder;
    ViewRect mViewRect;
};

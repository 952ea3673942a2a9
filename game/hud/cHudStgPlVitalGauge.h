#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjSeq.h"
#include "game/hud/cHudStgParts.h"

#include <cstdint>
#include <vector>

/// The player's life gauge: up to 16 cells between two end caps, a cell lit while its index is below the
/// value shown. A new value is shown at once or walked toward, two cells a frame.
class cHudStgPlVitalGauge : public cHudStgParts
{
public:
    /// One picture of the gauge, a work of its own whose sequence it holds.
    class cHudGaugeParts : public cHudWork
    {
    public:
        cHudGaugeParts();
        ~cHudGaugeParts() override = default;

        /// Each clears the busy flag and ends.
        virtual bool fadeIn(IceContext& ctx, IceContext::Stack& st);
        virtual bool fadeOut(IceContext& ctx, IceContext::Stack& st);

        /// Position relative to the gauge, pixels.
        void setPos(const IceVector3& pos);

        IceObjSeq* getSeq() const { return mSeq.get(); }
        void setSeq(IceObjSeq* seq) { mSeq = seq; }
        bool isBusy() const { return mBusy != 0; }
        void setBusy(bool busy) { mBusy = busy ? 1 : 0; }

    private:
        bool endBusy(IceContext& ctx, IceContext::Stack& st);

        IceObjSeq::SPtr mSeq;
        uint8_t mBusy = 0;
    };

    static constexpr const char* kSpriteSet = "LifeGauge00.osb";
    static constexpr const char* kLeftCapMotion = "Base_Left";
    static constexpr const char* kRightCapMotion = "Base_Right";
    static constexpr const char* kLitMotion = "LifeGauge";
    static constexpr const char* kUnlitMotion = "Base";
    static constexpr int32_t kMaxCells = 16;
    static constexpr int32_t kInitialDrawLayer = 10;
    /// Layout, pixels: the first cell's x and the step from one cell to the next.
    static constexpr float kFirstCellX = 12.0f;
    static constexpr float kCellStep = 4.0f;
    /// Cells the walk moves in one step; one step a frame at the normal time step.
    static constexpr int32_t kStepCells = 2;

    /// `cells` clamped to 1..16, showing `value` (at most the cell count) at once.
    cHudStgPlVitalGauge(int32_t value, int32_t cells);
    ~cHudStgPlVitalGauge() override;

    void setDrawLayer(int32_t layer) override;
    /// Walks the shown value toward the target while animating.
    bool main(IceContext& ctx, IceContext::Stack& st) override;

    /// Lights the cells below `value` (at most the cell count) and unlights the others, restarting each.
    void showValue(int32_t value);
    /// Changes the cell count to `cells` clamped to 1..16 and shows `value` at once, ending any walk; nothing
    /// when the count stays.
    void setCellCount(int32_t cells, int32_t value);

    int32_t getCellCount() const { return mCellCount; }
    int32_t getTarget() const { return mTarget; }
    void setTarget(int32_t value) { mTarget = value; }
    int32_t getShown() const { return mShown; }
    void setShown(int32_t value) { mShown = value; }
    bool isAnimating() const { return mAnimating; }
    void setAnimating(bool animating) { mAnimating = animating; }
    float getTimer() const { return mTimer; }
    void setTimer(float timer) { mTimer = timer; }
    int32_t getDrawLayer() const { return mDrawLayer; }
    cHudGaugeParts* getLeftCap() const { return mLeftCap.get(); }
    cHudGaugeParts* getRightCap() const { return mRightCap.get(); }
    /// Cells made so far, those beyond the cell count hidden; null past them.
    cHudGaugeParts* getCell(int32_t i) const;
    int32_t getMadeCellCount() const { return static_cast<int32_t>(mCells.size()); }

private:
    /// A new part playing `motionName`, a child work of the gauge in its draw layer.
    cHudGaugeParts* createGaugePart(const char* motionName);
    /// Appends cells up to `count`, unlit, at their places.
    void makeCells(int32_t count);
    void placeRightCap();
    /// One step of the walk toward the target.
    void stepShown();

    IceWeakLink<cHudGaugeParts> mLeftCap;
    IceWeakLink<cHudGaugeParts> mRightCap;
    std::vector<IceWeakLink<cHudGaugeParts>> mCells;
    int32_t mCellCount = 1;
    int32_t mTarget = 0;
    int32_t mShown = 0;
    bool mAnimating = false;
    float mTimer = 0.0f;
    int32_t mDrawLayer = kInitialDrawLayer;
};

/*
 * Builds the life gauge as child works: a left cap, one cell per unit and a right cap, each a
 * cHudGaugeParts holding its own sequence and placed along x from the gauge. Cells are only
 * appended, never removed, so a smaller count hides the extra ones and a later growth shows them
 * again. showValue replays the lit or unlit motion on every made cell. main walks mShown toward
 * mTarget, kStepCells at a time, whenever a caller sets mAnimating.
 */
#include "game/hud/cHudStgPlVitalGauge.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"

#include <algorithm>

namespace
{
int32_t clampCells(int32_t cells)
{
    return std::clamp(cells, 1, cHudStgPlVitalGauge::kMaxCells);
}

// Cell i sits at 12 + 4*i, so cell 3 is at 24; the right cap takes the slot after the last cell,
// at 76 for 16 cells.
float hudStgPlVitalGaugeCellX(int32_t i)
{
    return cHudStgPlVitalGauge::kFirstCellX + cHudStgPlVitalGauge::kCellStep * static_cast<float>(i);
}
} // namespace

cHudStgPlVitalGauge::cHudGaugeParts::cHudGaugeParts() : cHudWork(0) {}

bool cHudStgPlVitalGauge::cHudGaugeParts::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    return endBusy(ctx, st);
}

bool cHudStgPlVitalGauge::cHudGaugeParts::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    return endBusy(ctx, st);
}

// Both fades share this body: it clears the busy flag on its first run and ends at once, with no
// animation.
bool cHudStgPlVitalGauge::cHudGaugeParts::endBusy(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setBusy(false);
    ICE_CO_FINISH();
}

void cHudStgPlVitalGauge::cHudGaugeParts::setPos(const IceVector3& pos)
{
    getMotion().setPosition(pos);
    getMotion().apply();
}

cHudStgPlVitalGauge::cHudStgPlVitalGauge(int32_t value, int32_t cells)
    : cHudStgParts(kSpriteSet), mCellCount(clampCells(cells))
{
    // The target and shown value start equal, so no walk runs until a caller changes them.
    mTarget = std::min(value, mCellCount);
    mShown = mTarget;
    mCells.reserve(kMaxCells);
    mLeftCap = createGaugePart(kLeftCapMotion);
    makeCells(mCellCount);
    mRightCap = createGaugePart(kRightCapMotion);
    placeRightCap();
    showValue(mTarget);
}

cHudStgPlVitalGauge::~cHudStgPlVitalGauge()
{
    const auto release = [](IceWeakLink<cHudGaugeParts>& part)
    {
        if (part)
        {
            // Each part is a work of its own rather than a member, so it is detached from the
            // gauge and asked to end.
            part->setTransformParent(nullptr);
            part->requestEnd();
        }
        part = nullptr;
    };
    release(mLeftCap);
    release(mRightCap);
    for (IceWeakLink<cHudGaugeParts>& cell : mCells)
    {
        release(cell);
    }
    mCells.clear();
}

cHudStgPlVitalGauge::cHudGaugeParts* cHudStgPlVitalGauge::getCell(int32_t i) const
{
    return i >= 0 && i < getMadeCellCount() ? mCells[static_cast<size_t>(i)].get() : nullptr;
}

cHudStgPlVitalGauge::cHudGaugeParts* cHudStgPlVitalGauge::createGaugePart(const char* motionName)
{
    cHudGaugeParts* part = new cHudGaugeParts;
    IceObjSeq* seq = part->createObjSeq(getOsbName().getText());
    // The part draws in the gauge's current layer; setDrawLayer later updates the parts that
    // exist.
    seq->setLayer(mDrawLayer);
    (void)seq->play(IceNameHash(motionName), getLabel(), 0.0f);
    part->setSeq(seq);
    addChildWork(part, nullptr);
    return part;
}

void cHudStgPlVitalGauge::makeCells(int32_t count)
{
    // Starts at the made count, so a count at or below it adds nothing.
    for (int32_t i = getMadeCellCount(); i < count; ++i)
    {
        cHudGaugeParts* cell = createGaugePart(kUnlitMotion);
        cell->setPos({hudStgPlVitalGaugeCellX(i), 0.0f, 0.0f});
        mCells.emplace_back(cell);
    }
}

void cHudStgPlVitalGauge::placeRightCap()
{
    if (mRightCap)
    {
        mRightCap->setPos({hudStgPlVitalGaugeCellX(mCellCount), 0.0f, 0.0f});
    }
}

void cHudStgPlVitalGauge::setDrawLayer(int32_t layer)
{
    mDrawLayer = layer;
    for (cHudGaugeParts* part : {getLeftCap(), getRightCap()})
    {
        if (part != nullptr && part->getSeq() != nullptr)
        {
            part->getSeq()->setLayer(layer);
        }
    }
    for (int32_t i = 0; i < mCellCount; ++i)
    {
        cHudGaugeParts* cell = getCell(i);
        if (cell != nullptr && cell->getSeq() != nullptr)
        {
            cell->getSeq()->setLayer(layer);
        }
    }
}

void cHudStgPlVitalGauge::showValue(int32_t value)
{
    static const uint32_t kLit = IceNameHash(kLitMotion);
    static const uint32_t kUnlit = IceNameHash(kUnlitMotion);
    // Cells whose index is below the clamped value light. Value 5 on 8 cells lights 0..4 and
    // unlights 5..7, and hidden cells are replayed too.
    const int32_t lit = std::min(value, mCellCount);
    for (int32_t i = 0; i < getMadeCellCount(); ++i)
    {
        cHudGaugeParts* cell = getCell(i);
        if (cell != nullptr && cell->getSeq() != nullptr)
        {
            (void)cell->getSeq()->play(i < lit ? kLit : kUnlit, getLabel(), 0.0f);
        }
    }
}

void cHudStgPlVitalGauge::setCellCount(int32_t cells, int32_t value)
{
    const int32_t n = clampCells(cells);
    // An unchanged count returns before `value` is shown or the walk is stopped.
    if (n == mCellCount)
    {
        return;
    }
    for (int32_t i = 0; i < getMadeCellCount(); ++i)
    {
        if (cHudGaugeParts* cell = getCell(i))
        {
            cell->setVisible(i < n);
        }
    }
    makeCells(n);
    mCellCount = n;
    placeRightCap();
    showValue(value);
    mTarget = value;
    mShown = value;
    mAnimating = false;
    mTimer = 0.0f;
}

void cHudStgPlVitalGauge::stepShown()
{
    if (mShown > mTarget)
    {
        // Downward steps stop at the target and never go below 0: shown 7 with target 2 gives 5,
        // 3, 2.
        mShown = std::max(mShown <= kStepCells ? 0 : mShown - kStepCells, mTarget);
    }
    else if (mShown < mTarget)
    {
        // Upward: shown 3 with target 8 gives 5, 7, 8.
        mShown = std::min(mShown + kStepCells, mTarget);
    }
    showValue(mShown);
}

bool cHudStgPlVitalGauge::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (mAnimating)
        {
            // A long frame catches up with several steps at once.
            mTimer += getTimeStep();
            // Each whole unit of accumulated time is one step. With a time step of 2.5, two steps
            // run this frame and 0.5 carries over.
            while (mTimer >= 1.0f)
            {
                stepShown();
                if (mShown == mTarget)
                {
                    // Reaching the target drops the leftover time, so the next walk starts from
                    // zero.
                    mTimer = 0.0f;
                    mAnimating = false;
                    break;
                }
                mTimer -= 1.0f;
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

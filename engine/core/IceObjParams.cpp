/*
 * Computes an object's effective world matrix, colours, visibility and time scale from its own
 * values and its parent's. Each cache is stamped with the frame clock's counter, so later requests
 * in the same frame return the cached value. Colours and time scale recurse up the parent chain,
 * and each ancestor caches on the way. Visibility walks the chain in a loop and writes its answer
 * into every object passed. The world matrix also recurses, but it ignores its stamp while the
 * clock reports an update.
 */
#include "engine/core/IceObjParams.h"

#include "engine/core/IceFrameClock.h"

namespace
{
// A row keeping the direction of one row and taking the length of another; w stays as the direction row's.
void setRowFrom(IceMatrix& m, int row, const IceMatrix& direction, const IceMatrix& length)
{
    // With rotation inherited, a product row (0, 2, 0) and a local row (3, 0, 0) give direction
    // (0, 1, 0) at length 3, so the row becomes (0, 3, 0).
    const IceVector3 v = direction.getRow(row).normalized() * length.getRow(row).length();
    m.setRow(row, v.x, v.y, v.z, direction(row, 3));
}

void setRowCopy(IceMatrix& m, int row, const IceMatrix& from)
{
    m.setRow(row, from(row, 0), from(row, 1), from(row, 2), from(row, 3));
}
} // namespace

// Members start from their defaults and are then overwritten by the assignment.
IceObjParams::IceObjParams(const IceObjParams& o)
{
    *this = o;
}

IceObjParams& IceObjParams::operator=(const IceObjParams& o)
{
    // Returning early keeps self-assignment from bumping the matrices' counters.
    if (this == &o)
    {
        return *this;
    }
    // The parent pointer itself is copied, so both objects borrow the same parent.
    mParent = o.mParent;
    mLocal.assign(o.mLocal);
    mWorld.assign(o.mWorld);
    for (int k = 0; k < 2; ++k)
    {
        mColor[k] = o.mColor[k];
        mEffColor[k] = o.mEffColor[k];
        mEffColorNeutral[k] = o.mEffColorNeutral[k];
        mColorStamp[k] = o.mColorStamp[k];
    }
    mVisible = o.mVisible;
    mEffVisible = o.mEffVisible;
    mTimeScale = o.mTimeScale;
    mEffTimeScale = o.mEffTimeScale;
    mInheritMask = o.mInheritMask;
    mWorldStamp = o.mWorldStamp;
    mVisibleStamp = o.mVisibleStamp;
    mTimeScaleStamp = o.mTimeScaleStamp;
    return *this;
}

const IceMatrix& IceObjParams::getWorldMatrix() const
{
    const IceFrameClock& clock = IceFrameClock::get();
    // Outside the update, a stamp equal to this frame's counter means the matrix was already
    // computed this frame. During the update the matrix is always rebuilt.
    if (!clock.isInUpdate() && mWorldStamp == clock.getFrameCounter())
    {
        return mWorld;
    }
    if (mParent == nullptr)
    {
        mWorld.assign(mLocal);
    }
    else
    {
        // The parent's world is resolved first, recursively, so a chain is computed from the top
        // down and each ancestor caches its own.
        const IceMatrix& parentWorld = mParent->getWorldMatrix();
        // Only the three matrix bits matter here; the colour, visibility and time-scale bits are
        // masked off.
        const uint16_t parts = mInheritMask & (kInheritScale | kInheritRotation | kInheritTranslation);
        const bool scale = (parts & kInheritScale) != 0;
        const bool rotation = (parts & kInheritRotation) != 0;
        const bool translation = (parts & kInheritTranslation) != 0;
        if (parts == 0)
        {
            // With no part inherited, the world is the local matrix alone and the parent is
            // ignored.
            mWorld.assign(mLocal);
        }
        else if (scale && rotation)
        {
            // Scale and rotation together always carry the parent's translation along.
            mWorld.assign(mLocal.multiply(parentWorld));
        }
        else if (!scale && !rotation)
        {
            mWorld.assign(mLocal);
            // Translation only: the axes stay local, and row 3 becomes the local position carried
            // through the parent's world. With the parent scaled by 2 and moved by (5, 0, 0), a
            // local position (1, 0, 0) lands at (7, 0, 0).
            setRowCopy(mWorld, 3, mLocal.multiply(parentWorld));
        }
        else
        {
            mWorld.assign(mLocal.multiply(parentWorld));
            // The part not inherited is taken back from the local rows: with rotation only, each axis keeps
            // the product's direction at the local length; with scale only, the local direction at the
            // product's length.
            const IceMatrix product = mWorld;
            for (int row = 0; row < 3; ++row)
            {
                if (rotation)
                {
                    setRowFrom(mWorld, row, product, mLocal);
                }
                else
                {
                    setRowFrom(mWorld, row, mLocal, product);
                }
            }
            if (!translation)
            {
                // Without the translation bit, the local row 3 replaces the product's, so the
                // position stays in local terms.
                setRowCopy(mWorld, 3, mLocal);
            }
        }
    }
    // Stamped even during the update, so the first request after the update can answer from the
    // cache.
    mWorldStamp = clock.getFrameCounter();
    return mWorld;
}

const IceColor& IceObjParams::resolveColor(ColorKind kind) const
{
    const uint32_t frame = IceFrameClock::get().getFrameCounter();
    // Unlike the world matrix, the colour cache also answers during the update; invalidateColors
    // is what forces a recompute.
    if (mColorStamp[kind] == frame)
    {
        return mEffColor[kind];
    }
    const uint16_t inheritBit = kind == kMod ? kInheritModColor : kInheritAddColor;
    const IceColor& own = mColor[kind];
    IceColor& eff = mEffColor[kind];
    eff = own;
    if (mParent != nullptr && (mInheritMask & inheritBit) != 0)
    {
        // The parent is resolved before its neutral flag is read, so the flag read belongs to this
        // frame.
        const IceColor& p = mParent->resolveColor(kind);
        if (!mParent->mEffColorNeutral[kind])
        {
            if (kind == kMod)
            {
                // Example: own (1, 0.5, 1, 1) under a parent at (0.5, 1, 1, 1) gives (0.5, 0.5, 1,
                // 1).
                eff = {own.r * p.r, own.g * p.g, own.b * p.b, own.a * p.a};
            }
            else
            {
                eff = {own.r + p.r, own.g + p.g, own.b + p.b, own.a + p.a};
            }
        }
    }
    // An exact comparison; a set flag lets children skip the combine.
    mEffColorNeutral[kind] = eff == (kind == kMod ? kWhite : kZero);
    mColorStamp[kind] = frame;
    return eff;
}

void IceObjParams::invalidateColors() const
{
    // One less than the current frame never equals it, including at frame 0, where the unsigned
    // subtraction wraps.
    const uint32_t stale = IceFrameClock::get().getFrameCounter() - 1u;
    mColorStamp[kMod] = stale;
    mColorStamp[kAdd] = stale;
}

const IceColor& IceObjParams::getModColor() const
{
    return resolveColor(kMod);
}

const IceColor& IceObjParams::getAddColor() const
{
    return resolveColor(kAdd);
}

bool IceObjParams::isVisible() const
{
    const uint32_t frame = IceFrameClock::get().getFrameCounter();
    // end finishes as the last object the walk settles: the hidden one, the top of inheritance, or
    // the child of an ancestor whose cache is fresh.
    const IceObjParams* end = this;
    bool visible = true;
    for (;;)
    {
        // A hidden object decides for itself and for every inheriting object below it.
        if (!end->mVisible)
        {
            visible = false;
            break;
        }
        if (end->mParent == nullptr || (end->mInheritMask & kInheritVisible) == 0)
        {
            break;
        }
        // An ancestor already settled this frame answers for the rest of the chain.
        if (end->mParent->mVisibleStamp == frame)
        {
            visible = end->mParent->mEffVisible;
            break;
        }
        end = end->mParent;
    }
    // Every object passed on the way shares the answer, so siblings further down stop early.
    for (const IceObjParams* o = this;; o = o->mParent)
    {
        // Example: for child, hidden parent and grandparent, the walk stops at the parent and both
        // are stamped false, so the child's sibling stops at the parent's cache.
        o->mEffVisible = visible;
        o->mVisibleStamp = frame;
        if (o == end)
        {
            break;
        }
    }
    return visible;
}

float IceObjParams::getTimeScale() const
{
    const uint32_t frame = IceFrameClock::get().getFrameCounter();
    if (mTimeScaleStamp == frame)
    {
        return mEffTimeScale;
    }
    // Own scale times the parent's effective scale, recursively: 0.5 under a parent at 2, under a
    // top at 1.5, gives 1.5.
    mEffTimeScale = mTimeScale;
    if (mParent != nullptr && (mInheritMask & kInheritTimeScale) != 0)
    {
        mEffTimeScale *= mParent->getTimeScale();
    }
    mTimeScaleStamp = frame;
    return mEffTimeScale;
}

void IceObjParams::accumulateMatrix(const IceObjParams* stop, IceMatrix& matrix) const
{
    // Runs to the top when stop is not an ancestor. multiplyBy skips identity locals, and over a
    // matrix that starts as a known identity the first other local is simply copied in.
    for (const IceObjParams* o = this; o != nullptr && o != stop; o = o->mParent)
    {
        matrix.multiplyBy(o->mLocal);
    }
}

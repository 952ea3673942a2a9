#include "engine/world/IceObjAdjust.h"

#include "engine/core/IceMatrix.h"
#include "engine/world/IceSceneContext.h"

#include <cmath>

namespace
{
/// The push along one axis: against the move relative to the body (`backward` for a positive move,
/// `forward` for a negative one); without relative motion the shorter of the two, `forward` on a tie.
float backOut(float relativeMove, float backward, float forward)
{
    if (relativeMove > 0.0f || (relativeMove == 0.0f && std::fabs(backward) < std::fabs(forward)))
    {
        return backward;
    }
    return forward;
}
} // namespace

void IceObjAdjustRoot::unlink()
{
    mPrev->mNext = mNext;
    mNext->mPrev = mPrev;
    mPrev = this;
    mNext = this;
}

void IceObjAdjustRoot::linkBefore(IceObjAdjustRoot& head)
{
    if (&head == this)
    {
        return;
    }
    unlink();
    mPrev = head.mPrev;
    mNext = &head;
    head.mPrev->mNext = this;
    head.mPrev = this;
}

void IceObjAdjustRoot::linkAfter(IceObjAdjustRoot& head)
{
    if (&head == this)
    {
        return;
    }
    unlink();
    mPrev = &head;
    mNext = head.mNext;
    head.mNext->mPrev = this;
    head.mNext = this;
}

template <class F>
IceObjAdjust* IceObjAdjustRoot::findAfter(const IceObjAdjustRoot* from, const void* ownerKey,
                                          uint32_t excludeMask, F&& overlaps) const
{
    // The walk also stops on coming back to `from`, so a start element that has left this ring (and may be
    // alone in a ring of its own) ends the walk instead of circling forever.
    for (IceObjAdjustRoot* link = from->mNext; link != this && link != from; link = link->mNext)
    {
        IceObjAdjust* body = link->asBody();
        if (body != nullptr && body->getOwnerKey() != ownerKey && (body->getAttribute() & excludeMask) == 0 &&
            overlaps(*body))
        {
            return body;
        }
    }
    return nullptr;
}

IceObjAdjust* IceObjAdjustRoot::findOverlap(const void* ownerKey, float x, float y, float w, float h,
                                            uint32_t excludeMask) const
{
    const float left = x - w * 0.5f;
    const float right = x + w * 0.5f;
    const float bottom = y - h * 0.5f;
    const float top = y + h * 0.5f;
    return findAfter(this, ownerKey, excludeMask,
                     [&](const IceObjAdjust& body) { return body.overlaps(left, bottom, right, top); });
}

IceObjAdjust* IceObjAdjustRoot::resolveContact(const void* ownerKey, const IceObjAdjust* start, float x,
                                               float y, float w, float h, float dx, float dy,
                                               uint32_t excludeMask, IceVector3& push) const
{
    push = IceVector3(0.0f, 0.0f, 0.0f);
    const float oldLeft = x - w * 0.5f;
    const float oldRight = x + w * 0.5f;
    const float oldBottom = y - h * 0.5f;
    const float oldTop = y + h * 0.5f;
    const float left = oldLeft + dx;
    const float right = oldRight + dx;
    const float bottom = oldBottom + dy;
    const float top = oldTop + dy;
    const IceObjAdjustRoot* from = start != nullptr ? static_cast<const IceObjAdjustRoot*>(start) : this;
    IceObjAdjust* body =
        findAfter(from, ownerKey, excludeMask,
                  [&](const IceObjAdjust& b) { return b.overlaps(left, bottom, right, top); });
    if (body == nullptr)
    {
        return nullptr;
    }
    const IceObjAdjust::Rect& r = body->getRect();

    const float rx = dx - body->getMovement().x;
    const float ry = dy - body->getMovement().y;
    const float across = backOut(rx, r.left - right - kBackOutMargin, r.right - left);
    const float along = backOut(ry, r.bottom - top - kBackOutMargin, r.top - bottom);

    if (across == 0.0f && along == 0.0f)
    {
        return body;
    }
    if (across == 0.0f)
    {
        push.y = along;
        return body;
    }
    if (along == 0.0f)
    {
        push.x = across;
        return body;
    }
    if (std::fabs(along) <= std::fabs(across))
    {
        push.y = along;
        return body;
    }
    // The sideways push is the shorter, yet a box that came down onto the body from above, over it, lands
    // on top: a fast fall must not be turned into a sideways shove at the body's corner.
    const bool wasApart = oldTop < r.bottom || oldBottom >= r.top;
    const bool wasOver = oldRight >= r.left && oldLeft < r.right;
    if (wasApart && wasOver && ry < 0.0f && -ry > along)
    {
        push.y = along;
    }
    else
    {
        push.x = across;
    }
    return body;
}

IceObjAdjust::IceObjAdjust(const void* ownerKey, const Shape& shape, uint32_t attribute)
    : mOwnerKey(ownerKey), mShape(shape), mAttribute(attribute)
{
}

void IceObjAdjust::update()
{
    const IceVector3 old = mPosition;
    const IceSceneContext* scene = IceSSceneContext::current();
    IceMatrix world;
    accumulateMatrix(scene != nullptr ? scene->getRootTransform() : nullptr, world);
    const IceVector3 origin = world.getTranslation();
    mPosition = IceVector3(origin.x + mShape.offsetX, origin.y + mShape.offsetY, origin.z);
    mMovement = mPosition - old;
    mRect.left = mPosition.x - mShape.width * 0.5f;
    mRect.right = mPosition.x + mShape.width * 0.5f;
    mRect.bottom = mPosition.y - mShape.height * 0.5f;
    mRect.top = mPosition.y + mShape.height * 0.5f;
}

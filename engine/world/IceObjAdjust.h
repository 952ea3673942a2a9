#pragma once

// Solid bodies: axis-aligned boxes that follow their owners' transforms (lifts, blocks, doors, large
// enemies) and that other objects stand on or bump into. The bodies of a scene form a ring headed by the
// scene's ring head; the queries walk it in link order. World coordinates, y up.

#include "engine/core/IceObjParams.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"

#include <cstdint>

class IceObjAdjust;

/// A link of a circular ring of bodies. A ring head is a plain IceObjAdjustRoot; every other element is an
/// IceObjAdjust. A lone element links to itself.
class IceObjAdjustRoot : public IceTSharedInstance<IceObjAdjustRoot>
{
public:
    using SPtr = IceTSharedPointer<IceObjAdjustRoot>;

    /// Extra push past a body's left or bottom side, in world units: touching those sides counts as overlap,
    /// so a box backed out by exactly the overlap would still overlap.
    static constexpr float kBackOutMargin = 1.0f / 256.0f;

    IceObjAdjustRoot() = default;
    /// Leaves the ring.
    ~IceObjAdjustRoot() override { unlink(); }
    IceObjAdjustRoot(const IceObjAdjustRoot&) = delete;
    IceObjAdjustRoot& operator=(const IceObjAdjustRoot&) = delete;

    /// Leaves the ring it is in and links to itself.
    void unlink();

    /// Called on a ring head. The first body in ring order that is not `ownerKey`'s, shares no bit of its
    /// attribute with `excludeMask` and overlaps the box of centre (x, y) and size (w, h); null when none.
    IceObjAdjust* findOverlap(const void* ownerKey, float x, float y, float w, float h,
                              uint32_t excludeMask) const;

    /// Called on a ring head. Moves the box of centre (x, y) and size (w, h) by (dx, dy) and finds the first
    /// body after `start` (null: after the head) that the moved box overlaps, skipping `ownerKey`'s bodies
    /// and those sharing a bit with `excludeMask`. Writes into `push` the move that takes the box out of it
    /// (zero when none is needed) and returns the body; passing it as `start` continues the search. Returns
    /// null, with a zero push, when no body is in the way.
    IceObjAdjust* resolveContact(const void* ownerKey, const IceObjAdjust* start, float x, float y, float w,
                                 float h, float dx, float dy, uint32_t excludeMask, IceVector3& push) const;

    IceObjAdjustRoot* getNext() const { return mNext; }
    IceObjAdjustRoot* getPrev() const { return mPrev; }

protected:
    /// This element as a body; null for a ring head.
    virtual IceObjAdjust* asBody() { return nullptr; }
    /// Leaves any ring and links just before `head`, which is the end of head's ring.
    void linkBefore(IceObjAdjustRoot& head);
    /// Leaves any ring and links just after `head`, the first place the queries look.
    void linkAfter(IceObjAdjustRoot& head);

private:
    /// The first body after `from` that passes the key, the mask and `overlaps`.
    template <class F>
    IceObjAdjust* findAfter(const IceObjAdjustRoot* from, const void* ownerKey, uint32_t excludeMask,
                            F&& overlaps) const;

    IceObjAdjustRoot* mPrev = this;
    IceObjAdjustRoot* mNext = this;
};

/// A solid body. Its transform parent is its owner's transform; it never moves on its own.
class IceObjAdjust : public IceObjAdjustRoot, public IceObjParams
{
public:
    using SPtr = IceTSharedPointer<IceObjAdjust>;

    /// Offset of the box centre from the transform's origin, and the box size.
    struct Shape
    {
        float offsetX = 0.0f;
        float offsetY = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };

    struct Rect
    {
        float left = 0.0f;
        float bottom = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
    };

    /// `ownerKey` (borrowed, never read) identifies the owner; `attribute` holds the game's flags. The body
    /// starts alone in a ring of its own, at the origin, with no movement.
    IceObjAdjust(const void* ownerKey, const Shape& shape, uint32_t attribute);
    ~IceObjAdjust() override = default;

    /// Links the body at the end of the ring headed by `head`, leaving any ring it was in.
    void linkTo(IceObjAdjustRoot& head) { linkBefore(head); }
    /// Links the body at the front of the ring headed by `head`, leaving its place in any ring: of several
    /// bodies a query could find, it is then found first.
    void linkToFront(IceObjAdjustRoot& head) { linkAfter(head); }

    /// Once a frame, from the owner's post-process: follows the transform chain up to, not including, the
    /// current scene's root transform, and updates position, rectangle and movement since the last update.
    void update();

    /// Overlap with the box of edges left, bottom, right, top: touching the body's left or bottom side
    /// counts, touching its right or top side does not.
    bool overlaps(float left, float bottom, float right, float top) const
    {
        return right >= mRect.left && left < mRect.right && top >= mRect.bottom && bottom < mRect.top;
    }

    const void* getOwnerKey() const { return mOwnerKey; }
    const Shape& getShape() const { return mShape; }
    void setShape(const Shape& shape) { mShape = shape; }
    const IceVector3& getMovement() const { return mMovement; }
    const IceVector3& getPosition() const { return mPosition; }
    const Rect& getRect() const { return mRect; }
    uint32_t getAttribute() const { return mAttribute; }
    void setAttribute(uint32_t attribute) { mAttribute = attribute; }

protected:
    IceObjAdjust* asBody() override { return this; }

private:
    const void* mOwnerKey;
    Shape mShape;
    IceVector3 mMovement;
    IceVector3 mPosition;
    Rect mRect;
    uint32_t mAttribute;
};

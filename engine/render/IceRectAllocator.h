#pragma once

#include "engine/core/IceShared.h"

#include <cstdint>
#include <map>

/// Hands out rectangles of a fixed-size area (a texture atlas) and takes them back when their last handle
/// goes.
///
/// The area is a tree of rectangles. A node is split into at most three children: slot 0 at the node's
/// origin, slot 1 to its right and slot 2 below it. Nodes with free area sit in a free list ordered by that
/// area, so small requests fill gaps before large regions are cut. A child holds its parent counted; a
/// parent points at its children without a count. When the last handle of a handed-out rectangle goes, its
/// space returns to its parent, and containers left empty fold back upwards (the root never folds).
class IceRectAllocator : public IceTSharedInstance<IceRectAllocator>
{
public:
    using SPtr = IceTSharedPointer<IceRectAllocator>;

    class IceRect : public IceTSharedInstance<IceRect>
    {
    public:
        using SPtr = IceTSharedPointer<IceRect>;

        static constexpr int32_t kSlotCount = 3;

        IceRect(uint32_t x, uint32_t y, uint32_t width, uint32_t height);
        /// A handed-out rectangle gives its space back to its parent here.
        ~IceRect() override;
        IceRect(const IceRect&) = delete;
        IceRect& operator=(const IceRect&) = delete;

        /// Position and size in pixels of the atlas.
        uint32_t x() const { return mX; }
        uint32_t y() const { return mY; }
        uint32_t width() const { return mWidth; }
        uint32_t height() const { return mHeight; }

        const IceRect* parent() const { return mParent.get(); }
        /// The child in slot (0 origin, 1 right, 2 below), or null.
        const IceRect* child(int32_t slot) const;
        /// Which slot of its parent this node occupies; -1 for the root.
        int32_t slotIndex() const { return mSlotIndex; }
        /// Set only on rectangles handed out to a caller.
        const IceRectAllocator* allocator() const { return mAllocator.get(); }
        bool inFreeList() const { return mInFreeList; }

    private:
        friend class IceRectAllocator;

        uint64_t area() const { return uint64_t{mWidth} * mHeight; }

        uint32_t mX;
        uint32_t mY;
        uint32_t mWidth;
        uint32_t mHeight;
        SPtr mParent;
        IceRect* mChildren[kSlotCount] = {};
        IceRectAllocator::SPtr mAllocator;
        std::multimap<uint64_t, SPtr>::iterator mFreePos;
        bool mInFreeList = false;
        int32_t mSlotIndex = -1;
    };

    /// Free area in pixels (ascending) to the node that has it; equal areas keep their order of entry.
    /// Areas are 64-bit so that no atlas size can wrap them.
    using FreeList = std::multimap<uint64_t, IceRect::SPtr>;

    /// An empty area of width × height pixels.
    IceRectAllocator(uint32_t width, uint32_t height);
    ~IceRectAllocator() override;
    IceRectAllocator(const IceRectAllocator&) = delete;
    IceRectAllocator& operator=(const IceRectAllocator&) = delete;

    /// A rectangle of w × h pixels, or null when no free region is large enough. The space stays taken
    /// while the caller holds a counted handle to the rectangle.
    [[nodiscard]] IceRect::SPtr allocate(uint32_t w, uint32_t h);

    const FreeList& freeList() const { return mFreeList; }

private:
    struct Region
    {
        int32_t slot;
        uint32_t x;
        uint32_t y;
        uint32_t width;
        uint32_t height;
    };

    /// The one region of node where a w × h request may go, if any.
    static bool findRegion(const IceRect& node, uint32_t w, uint32_t h, Region& out);
    /// Attaches child in slot of parent.
    static void attach(IceRect& parent, IceRect& child, int32_t slot);

    void enterFreeList(IceRect& node, uint64_t key);
    void leaveFreeList(IceRect& node);
    /// Brings node's free-list entry up to date after its children changed, folding emptied containers
    /// back into their parents.
    void recompute(IceRect* node);

    FreeList mFreeList;
};

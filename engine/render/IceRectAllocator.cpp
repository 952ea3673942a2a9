#include "engine/render/IceRectAllocator.h"

#include <cassert>

namespace
{
bool fits(uint32_t w, uint32_t h, uint32_t width, uint32_t height)
{
    return w <= width && h <= height;
}
} // namespace

IceRectAllocator::IceRect::IceRect(uint32_t x, uint32_t y, uint32_t width, uint32_t height)
    : mX(x), mY(y), mWidth(width), mHeight(height)
{
}

IceRectAllocator::IceRect::~IceRect()
{
    // Only handed-out rectangles carry the allocator; containers die after they have already been taken
    // out of their parent by the fold-back.
    if (mAllocator && mParent)
    {
        mParent->mChildren[mSlotIndex] = nullptr;
        mAllocator->recompute(mParent.get());
    }
}

const IceRectAllocator::IceRect* IceRectAllocator::IceRect::child(int32_t slot) const
{
    assert(slot >= 0 && slot < kSlotCount);
    if (slot < 0 || slot >= kSlotCount)
    {
        return nullptr;
    }
    return mChildren[slot];
}

IceRectAllocator::IceRectAllocator(uint32_t width, uint32_t height)
{
    IceRect::SPtr root(new IceRect(0, 0, width, height));
    enterFreeList(*root, root->area());
}

IceRectAllocator::~IceRectAllocator()
{
    // Handed-out rectangles hold the allocator, so only free containers remain; each releases its parent.
    mFreeList.clear();
}

IceRectAllocator::IceRect::SPtr IceRectAllocator::allocate(uint32_t w, uint32_t h)
{
    for (const auto& [key, nodeHandle] : mFreeList)
    {
        IceRect& node = *nodeHandle;
        Region region;
        if (!findRegion(node, w, h, region))
        {
            continue;
        }

        IceRect::SPtr container(new IceRect(region.x, region.y, region.width, region.height));
        attach(node, *container, region.slot);
        IceRect::SPtr result = container;
        if (w < region.width || h < region.height)
        {
            enterFreeList(*container, container->area() - uint64_t{w} * h);
            result = new IceRect(region.x, region.y, w, h);
            attach(*container, *result, 0);
        }
        // The new child holds node, so node outlives its trip out of and back into the free list.
        recompute(&node);
        result->mAllocator = this;
        return result;
    }
    return {};
}

bool IceRectAllocator::findRegion(const IceRect& node, uint32_t w, uint32_t h, Region& out)
{
    const IceRect* c0 = node.mChildren[0];
    const IceRect* c1 = node.mChildren[1];
    const IceRect* c2 = node.mChildren[2];

    if (c0 == nullptr)
    {
        out = {0, node.mX, node.mY, node.mWidth - (c1 != nullptr ? c1->mWidth : 0),
               node.mHeight - (c2 != nullptr ? c2->mHeight : 0)};
        return fits(w, h, out.width, out.height);
    }
    if (c1 != nullptr && c2 != nullptr)
    {
        return false;
    }

    Region right = {1, node.mX + c0->mWidth, node.mY, node.mWidth - c0->mWidth, node.mHeight};
    Region bottom = {2, node.mX, node.mY + c0->mHeight, node.mWidth, node.mHeight - c0->mHeight};
    if (c1 == nullptr && c2 == nullptr)
    {
        // The smaller strip first, so the larger stays whole for larger requests; on a tie the bottom one.
        const uint64_t rightArea = uint64_t{right.width} * right.height;
        const uint64_t bottomArea = uint64_t{bottom.width} * bottom.height;
        const Region& first = bottomArea <= rightArea ? bottom : right;
        const Region& second = bottomArea <= rightArea ? right : bottom;
        for (const Region* candidate : {&first, &second})
        {
            if (fits(w, h, candidate->width, candidate->height))
            {
                out = *candidate;
                return true;
            }
        }
        return false;
    }

    if (c1 == nullptr)
    {
        // A full-width bottom strip already covers the space below slot 0 on the right as well.
        if (c2->mWidth == node.mWidth)
        {
            right.height = c0->mHeight;
        }
        out = right;
    }
    else
    {
        if (c1->mHeight == node.mHeight)
        {
            bottom.width = c0->mWidth;
        }
        out = bottom;
    }
    return fits(w, h, out.width, out.height);
}

void IceRectAllocator::attach(IceRect& parent, IceRect& child, int32_t slot)
{
    child.mParent = &parent;
    child.mSlotIndex = slot;
    parent.mChildren[slot] = &child;
}

void IceRectAllocator::enterFreeList(IceRect& node, uint64_t key)
{
    node.mFreePos = mFreeList.emplace(key, IceRect::SPtr(&node));
    node.mInFreeList = true;
}

void IceRectAllocator::leaveFreeList(IceRect& node)
{
    if (node.mInFreeList)
    {
        node.mInFreeList = false;
        mFreeList.erase(node.mFreePos);
    }
}

void IceRectAllocator::recompute(IceRect* node)
{
    // Each node on the way up is held by the child it was reached from, so none dies inside the loop.
    while (node != nullptr)
    {
        uint64_t used = 0;
        bool hasChildren = false;
        for (const IceRect* child : node->mChildren)
        {
            if (child != nullptr)
            {
                hasChildren = true;
                used += child->area();
            }
        }

        if (!hasChildren && node->mParent)
        {
            leaveFreeList(*node);
            IceRect* parent = node->mParent.get();
            parent->mChildren[node->mSlotIndex] = nullptr;
            node = parent;
            continue;
        }

        leaveFreeList(*node);
        const uint64_t free = node->area() - used;
        if (free != 0)
        {
            enterFreeList(*node, free);
        }
        return;
    }
}

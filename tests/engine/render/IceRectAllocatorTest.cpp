#include "engine/render/IceRectAllocator.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
using IceRect = IceRectAllocator::IceRect;

constexpr uint32_t kAtlas = 2048;

void expectRect(const IceRect::SPtr& r, uint32_t x, uint32_t y, uint32_t w, uint32_t h)
{
    ASSERT_TRUE(r);
    EXPECT_EQ(r->x(), x);
    EXPECT_EQ(r->y(), y);
    EXPECT_EQ(r->width(), w);
    EXPECT_EQ(r->height(), h);
}

/// The free list holds exactly the root, with its whole area.
void expectFoldedBack(const IceRectAllocator& a, uint32_t w, uint32_t h)
{
    ASSERT_EQ(a.freeList().size(), 1u);
    const auto& [key, root] = *a.freeList().begin();
    EXPECT_EQ(key, uint64_t{w} * h);
    EXPECT_EQ(root->parent(), nullptr);
    for (int32_t slot = 0; slot < IceRect::kSlotCount; ++slot)
    {
        EXPECT_EQ(root->child(slot), nullptr);
    }
}

bool overlap(const IceRect& a, const IceRect& b)
{
    return a.x() < b.x() + b.width() && b.x() < a.x() + a.width() && a.y() < b.y() + b.height() &&
           b.y() < a.y() + a.height();
}

TEST(IceRectAllocator, WorkedExampleFillsContainerThenStrips)
{
    IceRectAllocator::SPtr a(new IceRectAllocator(kAtlas, kAtlas));
    ASSERT_EQ(a->freeList().size(), 1u);
    const IceRect* root = a->freeList().begin()->second.get();

    IceRect::SPtr first = a->allocate(10, 12);
    expectRect(first, 0, 0, 10, 12);
    EXPECT_EQ(first->allocator(), a.get());
    EXPECT_FALSE(first->inFreeList());

    // The root is now fully covered by a container in slot 0 and leaves the free list.
    const IceRect* container = first->parent();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->parent(), root);
    EXPECT_EQ(root->child(0), container);
    EXPECT_EQ(container->slotIndex(), 0);
    EXPECT_EQ(container->width(), kAtlas);
    EXPECT_EQ(container->height(), kAtlas);
    EXPECT_EQ(container->allocator(), nullptr);
    EXPECT_FALSE(root->inFreeList());
    ASSERT_EQ(a->freeList().size(), 1u);
    EXPECT_EQ(a->freeList().begin()->first, uint64_t{kAtlas} * kAtlas - 120);
    EXPECT_EQ(a->freeList().begin()->second.get(), container);

    // The bottom strip (2048 x 2036) is smaller than the right one (2038 x 2048).
    IceRect::SPtr second = a->allocate(10, 12);
    expectRect(second, 0, 12, 10, 12);
    EXPECT_EQ(second->parent()->slotIndex(), 2);
    EXPECT_EQ(second->parent()->parent(), container);

    // The bottom strip spans the full width, so the right strip is only as high as slot 0.
    IceRect::SPtr third = a->allocate(10, 12);
    expectRect(third, 10, 0, 10, 12);
    EXPECT_EQ(third->parent()->slotIndex(), 1);
    EXPECT_EQ(third->parent()->height(), 12u);
    EXPECT_EQ(third->parent()->width(), kAtlas - 10);

    // The first container now has all three slots and no free area of its own.
    EXPECT_FALSE(container->inFreeList());
}

TEST(IceRectAllocator, ReleaseFoldsBackIntoParent)
{
    IceRectAllocator::SPtr a(new IceRectAllocator(kAtlas, kAtlas));
    IceRect::SPtr first = a->allocate(10, 12);
    IceRect::SPtr second = a->allocate(10, 12);
    IceRect::SPtr third = a->allocate(10, 12);
    const IceRect* container = first->parent();
    const IceRect* bottom = second->parent();

    // Releasing the rectangle in the bottom strip empties its container, which leaves its parent's slot.
    second.reset();
    EXPECT_EQ(container->child(2), nullptr);
    EXPECT_NE(container->child(0), nullptr);
    EXPECT_NE(container->child(1), nullptr);
    EXPECT_TRUE(container->inFreeList());
    for (const auto& [key, node] : a->freeList())
    {
        EXPECT_NE(node.get(), bottom);
    }

    // The smallest free area is tried first: the right strip's container still has room for 10 x 12.
    IceRect::SPtr small = a->allocate(10, 12);
    expectRect(small, 20, 0, 10, 12);
    // A taller request only fits the freed bottom strip, found again in the same place.
    IceRect::SPtr tall = a->allocate(10, 13);
    expectRect(tall, 0, 12, 10, 13);
    small.reset();
    tall.reset();

    first.reset();
    third.reset();
    expectFoldedBack(*a, kAtlas, kAtlas);
}

TEST(IceRectAllocator, ExactFitHandsOutTheRegionItself)
{
    IceRectAllocator::SPtr a(new IceRectAllocator(64, 32));
    IceRect::SPtr whole = a->allocate(64, 32);
    expectRect(whole, 0, 0, 64, 32);
    EXPECT_EQ(whole->slotIndex(), 0);
    EXPECT_TRUE(a->freeList().empty());
    EXPECT_FALSE(a->allocate(1, 1));
    whole.reset();
    expectFoldedBack(*a, 64, 32);
}

TEST(IceRectAllocator, RequestLargerThanEveryRegionFails)
{
    IceRectAllocator::SPtr a(new IceRectAllocator(512, 512));
    EXPECT_FALSE(a->allocate(513, 1));
    EXPECT_FALSE(a->allocate(1, 513));
    expectFoldedBack(*a, 512, 512);

    IceRect::SPtr big = a->allocate(300, 300);
    ASSERT_TRUE(big);
    // Both strips are 212 wide or high: room for 212 but not for 213.
    EXPECT_FALSE(a->allocate(300, 213));
    EXPECT_FALSE(a->allocate(213, 300));
    EXPECT_TRUE(a->allocate(512, 212));
}

TEST(IceRectAllocator, FillsUntilFullThenFailsAndRecoversAfterRelease)
{
    IceRectAllocator::SPtr a(new IceRectAllocator(64, 64));
    std::vector<IceRect::SPtr> held;
    for (int i = 0; i < 64 * 64 / 64 + 1; ++i)
    {
        IceRect::SPtr r = a->allocate(8, 8);
        if (!r)
        {
            break;
        }
        held.push_back(r);
    }
    // Equal cells tile the area without waste.
    EXPECT_EQ(held.size(), 64u);
    EXPECT_FALSE(a->allocate(8, 8));
    EXPECT_FALSE(a->allocate(1, 1));

    held.erase(held.begin() + 20);
    EXPECT_TRUE(a->allocate(8, 8));
    held.clear();
    expectFoldedBack(*a, 64, 64);
}

TEST(IceRectAllocator, RandomTrafficNeverOverlapsAndFoldsBack)
{
    constexpr uint32_t kSide = 256;
    IceRectAllocator::SPtr a(new IceRectAllocator(kSide, kSide));
    std::mt19937 rng(1234);
    std::uniform_int_distribution<uint32_t> size(1, 40);
    std::vector<IceRect::SPtr> held;
    int handedOut = 0;
    for (int step = 0; step < 3000; ++step)
    {
        if (!held.empty() && rng() % 3 == 0)
        {
            held.erase(held.begin() + static_cast<std::ptrdiff_t>(rng() % held.size()));
            continue;
        }
        const uint32_t w = size(rng);
        const uint32_t h = size(rng);
        IceRect::SPtr r = a->allocate(w, h);
        if (!r)
        {
            continue;
        }
        ++handedOut;
        ASSERT_EQ(r->width(), w);
        ASSERT_EQ(r->height(), h);
        ASSERT_LE(r->x() + w, kSide);
        ASSERT_LE(r->y() + h, kSide);
        for (const IceRect::SPtr& other : held)
        {
            ASSERT_FALSE(overlap(*r, *other)) << "step " << step;
        }
        held.push_back(r);
    }
    EXPECT_GT(handedOut, 500);
    held.clear();
    expectFoldedBack(*a, kSide, kSide);
}

TEST(IceRectAllocator, RectangleKeepsAllocatorAlive)
{
    IceRect::SPtr r;
    {
        IceRectAllocator::SPtr a(new IceRectAllocator(32, 32));
        r = a->allocate(4, 4);
        ASSERT_TRUE(r);
    }
    ASSERT_NE(r->allocator(), nullptr);
    EXPECT_EQ(r->allocator()->freeList().size(), 1u);
    // Dropping the last rectangle frees the allocator and the whole tree (checked by the leak sanitizer).
    r.reset();
}
} // namespace

/*
 * Tests the intrusive reference-counting pieces. These are IceTSharedPointer over
 * IceTSharedInstance and its atomic variant, IceWeakLink references that clear when their target
 * dies, IceSharedBuffer and the create/instance/destroy lifecycle of IceTSingleton. Plain and
 * Shared count their destructions, so each test can check that an object is deleted exactly once
 * and only at its last release.
 */
#include "engine/core/IceShared.h"
#include "engine/core/IceSharedBuffer.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// Counts destructions so a test can see an object die exactly once.
struct Plain : IceTSharedInstance<Plain>
{
    explicit Plain(int* deaths) : mDeaths(deaths) {}
    ~Plain() override { ++*mDeaths; }
    int* mDeaths;
};

struct PlainChild : Plain
{
    using Plain::Plain;
};

struct Shared : IceTSharedInstanceAtomic<Shared>
{
    explicit Shared(int* deaths) : mDeaths(deaths) {}
    ~Shared() override { ++*mDeaths; }
    int* mDeaths;
};

TEST(IceTSharedPointer, LastReleaseDeletesOnce)
{
    int deaths = 0;
    {
        IceTSharedPointer<Plain> a(new Plain(&deaths));
        IceTSharedPointer<Plain> b = a;
        EXPECT_EQ(a->refCount(), 2);
        a.reset();
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(b->refCount(), 1);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(IceTSharedPointer, SelfAssignmentKeepsTheObject)
{
    int deaths = 0;
    IceTSharedPointer<Plain> a(new Plain(&deaths));
    Plain* raw = a.get();
    // Assigning the raw pointer the smart pointer already holds must not drop the count to zero on
    // the way and delete the object.
    a = raw;
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(a->refCount(), 1);
    const IceTSharedPointer<Plain>& alias = a;
    a = alias;
    EXPECT_EQ(deaths, 0);
    a = nullptr;
    EXPECT_EQ(deaths, 1);
}

TEST(IceTSharedPointer, MoveAndUpcastKeepCounts)
{
    int deaths = 0;
    IceTSharedPointer<PlainChild> child(new PlainChild(&deaths));
    IceTSharedPointer<Plain> base = child;
    EXPECT_EQ(base->refCount(), 2);
    // A move transfers the reference without touching the count, so it stays at 2: child and
    // moved.
    IceTSharedPointer<Plain> moved = std::move(base);
    EXPECT_FALSE(base);
    EXPECT_EQ(moved->refCount(), 2);
    child.reset();
    moved.reset();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(moved.getInstance(), nullptr);
}

TEST(IceTSharedPointer, ObjectNeverCountedIsNeverDeleted)
{
    int deaths = 0;
    {
        Plain member(&deaths);
        // An object never given to a shared pointer has count 0.
        EXPECT_EQ(member.refCount(), 0);
    }
    EXPECT_EQ(deaths, 1); // only its own scope ends it
}

TEST(IceWeakLink, ClearedWhenTheTargetDies)
{
    int deaths = 0;
    IceTSharedPointer<Plain> strong(new Plain(&deaths));
    IceWeakLink<Plain> first(strong.get());
    IceWeakLink<Plain> second;
    second.set(strong.get());
    IceWeakLink<Plain> third;
    third.assign(first);
    EXPECT_EQ(third.get(), strong.get());

    IceTSharedPointer<Plain> locked;
    // lock fills a strong pointer and raises the count to 2 while it is held.
    first.lock(locked);
    EXPECT_EQ(locked->refCount(), 2);
    locked.reset();

    strong.reset();
    EXPECT_EQ(deaths, 1);
    // All three links were made differently: constructor, set and assign. Each one is cleared by
    // the one death.
    for (IceWeakLink<Plain>* link : {&first, &second, &third})
    {
        EXPECT_EQ(link->get(), nullptr);
        EXPECT_FALSE(link->lock());
    }
    first.unlink(); // harmless after the death
}

TEST(IceWeakLink, LinksMadeInAnyOrderAllClear)
{
    int deaths = 0;
    IceTSharedPointer<Plain> strong(new Plain(&deaths));
    std::vector<IceWeakLink<Plain>> links(5);
    // Attach in one order, detach one in the middle, re-attach it: the list stays consistent.
    for (auto& link : links)
    {
        link.set(strong.get());
    }
    // The unlinked middle entry must leave the other links intact. Setting links[0] again must not
    // add it to the list twice.
    links[2].unlink();
    links[0].set(strong.get());
    // operator= with a raw pointer links like set does.
    links[2] = strong.get();
    strong.reset();
    for (const auto& link : links)
    {
        EXPECT_EQ(link.get(), nullptr);
    }
}

TEST(IceWeakLink, LinkDestroyedBeforeTheTarget)
{
    int deaths = 0;
    IceTSharedPointer<Plain> strong(new Plain(&deaths));
    {
        IceWeakLink<Plain> shortLived(strong.get());
    }
    // The earlier link removed itself on destruction, so the target's death clears only this one.
    IceWeakLink<Plain> kept(strong.get());
    strong.reset();
    EXPECT_EQ(kept.get(), nullptr);
    EXPECT_EQ(deaths, 1);
}

// 8 threads each make and drop copies 20000 times. A lost update in the count would leave it
// different from 1 at the end.
TEST(IceTSharedInstanceAtomic, CountsStayExactAcrossThreads)
{
    int deaths = 0;
    IceTSharedPointer<Shared> root(new Shared(&deaths));
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&root] {
            for (int i = 0; i < kRounds; ++i)
            {
                IceTSharedPointer<Shared> copy = root;
                IceTSharedPointer<Shared> other;
                other = copy;
                copy.reset();
            }
        });
    }
    for (auto& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(root->refCount(), 1);
    root.reset();
    EXPECT_EQ(deaths, 1);
}

TEST(IceSharedBuffer, HoldsItsBytesUntilTheLastRelease)
{
    IceSharedBuffer::SPtr buffer(new IceSharedBuffer(16));
    ASSERT_EQ(buffer->size(), 16u);
    for (uint32_t i = 0; i < buffer->size(); ++i)
    {
        buffer->data()[i] = static_cast<uint8_t>(i);
    }
    IceSharedBuffer::SPtr other = buffer;
    buffer.reset();
    EXPECT_EQ(other->data()[15], 15);
    // A zero-size buffer is allowed.
    IceSharedBuffer::SPtr empty(new IceSharedBuffer(0));
    EXPECT_EQ(empty->size(), 0u);
}

struct Service : IceTSingleton<Service>
{
    static int sBuilt;
    Service() { ++sBuilt; }
};
int Service::sBuilt = 0;

TEST(IceTSingleton, CreatedOnceDestroyedOnce)
{
    // No instance exists before create.
    EXPECT_EQ(Service::instance(), nullptr);
    Service* first = Service::create();
    // A second create returns the existing instance without constructing another.
    EXPECT_EQ(Service::create(), first);
    EXPECT_EQ(Service::sBuilt, 1);
    Service::destroy();
    EXPECT_EQ(Service::instance(), nullptr);
    // destroy with no instance present is allowed.
    Service::destroy();
}
} // namespace

#include "engine/world/IceObjAdjust.h"

#include "engine/core/IceTask.h"
#include "tests/engine/world/IceWorldServices.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr float kMargin = IceObjAdjustRoot::kBackOutMargin;

/// A solid body on a transform of its own, linked into a ring.
struct Solid
{
    Solid(IceObjAdjustRoot& ring, const void* key, const IceObjAdjust::Shape& shape, uint32_t attribute = 0)
        : body(new IceObjAdjust(key, shape, attribute))
    {
        body->setParent(&owner);
        body->linkTo(ring);
    }

    /// Moves the owner to (x, y) and updates the body, as the owner's post-process does.
    void moveTo(float x, float y)
    {
        owner.getLocalMatrix().setTranslation({x, y, 0.0f});
        body->update();
    }

    IceObjParams owner;
    IceObjAdjust::SPtr body;
};

std::vector<IceObjAdjust*> ringOrder(const IceObjAdjustRoot& head)
{
    std::vector<IceObjAdjust*> out;
    for (IceObjAdjustRoot* link = head.getNext(); link != &head; link = link->getNext())
    {
        out.push_back(static_cast<IceObjAdjust*>(link));
    }
    return out;
}

class IceObjAdjustTest : public ::testing::Test
{
protected:
    IceObjAdjustRoot::SPtr ring{new IceObjAdjustRoot()};
    int ownerA = 0;
    int ownerB = 0;
    int mover = 0;
};

TEST_F(IceObjAdjustTest, RingKeepsLinkOrderAndBodiesLeaveItWhenDestroyed)
{
    Solid a(*ring, &ownerA, {0, 0, 10, 10});
    Solid b(*ring, &ownerB, {0, 0, 10, 10});
    {
        Solid c(*ring, &mover, {0, 0, 10, 10});
        EXPECT_EQ(ringOrder(*ring), (std::vector<IceObjAdjust*>{a.body.get(), b.body.get(), c.body.get()}));
    }
    EXPECT_EQ(ringOrder(*ring), (std::vector<IceObjAdjust*>{a.body.get(), b.body.get()}));

    // Relinking moves a body to the end; unlinking leaves it alone in a ring of its own.
    a.body->linkTo(*ring);
    EXPECT_EQ(ringOrder(*ring), (std::vector<IceObjAdjust*>{b.body.get(), a.body.get()}));
    b.body->unlink();
    EXPECT_EQ(b.body->getNext(), b.body.get());
    EXPECT_EQ(ringOrder(*ring), (std::vector<IceObjAdjust*>{a.body.get()}));

    // Bodies outlive a released ring head and keep each other.
    b.body->linkTo(*ring);
    ring.reset();
    EXPECT_EQ(a.body->getNext(), b.body.get());
    EXPECT_EQ(b.body->getNext(), a.body.get());
}

TEST_F(IceObjAdjustTest, ABodyMovedToTheFrontIsFoundFirst)
{
    Solid a(*ring, &ownerA, {0, 0, 10, 10});
    Solid b(*ring, &ownerB, {0, 0, 10, 10});
    Solid c(*ring, &ownerB, {0, 0, 10, 10});
    for (Solid* s : {&a, &b, &c})
    {
        s->moveTo(0.0f, 0.0f);
    }
    EXPECT_EQ(ring->findOverlap(&mover, 0, 0, 4, 4, 0), a.body.get());

    // From the end of the ring, from the front itself, and from outside any ring.
    c.body->linkToFront(*ring);
    EXPECT_EQ(ringOrder(*ring), (std::vector<IceObjAdjust*>{c.body.get(), a.body.get(), b.body.get()}));
    EXPECT_EQ(ring->findOverlap(&mover, 0, 0, 4, 4, 0), c.body.get());
    c.body->linkToFront(*ring);
    EXPECT_EQ(ringOrder(*ring), (std::vector<IceObjAdjust*>{c.body.get(), a.body.get(), b.body.get()}));
    b.body->unlink();
    b.body->linkToFront(*ring);
    EXPECT_EQ(ringOrder(*ring), (std::vector<IceObjAdjust*>{b.body.get(), c.body.get(), a.body.get()}));
    IceVector3 push;
    EXPECT_EQ(ring->resolveContact(&mover, nullptr, 20, 0, 4, 4, -20, 0, 0, push), b.body.get());

    // A body taken from another ring leaves it whole.
    IceObjAdjustRoot::SPtr other(new IceObjAdjustRoot());
    a.body->linkToFront(*other);
    EXPECT_EQ(ringOrder(*ring), (std::vector<IceObjAdjust*>{b.body.get(), c.body.get()}));
    EXPECT_EQ(ringOrder(*other), (std::vector<IceObjAdjust*>{a.body.get()}));
    a.body->unlink();
}

TEST_F(IceObjAdjustTest, UpdateFollowsTheOwnerBelowTheSceneRoot)
{
    IceWorldServices services;
    IceSceneContext scene;
    IceTask::SPtr sceneTask(new IceTask());
    IceObjParams camera;
    camera.getLocalMatrix().setTranslation({-500.0f, 0.0f, 0.0f});
    scene.createLayerTasks(*sceneTask, nullptr, nullptr, &camera, 400.0f, 240.0f);
    services.scenes().setCurrent(&scene);

    Solid lift(*ring, &ownerA, {2.0f, 8.0f, 32.0f, 16.0f});
    lift.owner.setParent(&camera);
    lift.moveTo(100.0f, 50.0f);
    // The camera, as the scene's root, is left out: the body stays in world coordinates.
    EXPECT_EQ(lift.body->getPosition(), IceVector3(102.0f, 58.0f, 0.0f));
    const IceObjAdjust::Rect& r = lift.body->getRect();
    EXPECT_FLOAT_EQ(r.left, 86.0f);
    EXPECT_FLOAT_EQ(r.right, 118.0f);
    EXPECT_FLOAT_EQ(r.bottom, 50.0f);
    EXPECT_FLOAT_EQ(r.top, 66.0f);

    lift.moveTo(103.0f, 46.0f);
    EXPECT_EQ(lift.body->getMovement(), IceVector3(3.0f, -4.0f, 0.0f));
    lift.moveTo(103.0f, 46.0f);
    EXPECT_EQ(lift.body->getMovement(), IceVector3(0.0f, 0.0f, 0.0f));
}

TEST_F(IceObjAdjustTest, OverlapCountsTheLeftAndBottomSidesOnly)
{
    // The block covers [0, 32] × [0, 32].
    Solid block(*ring, &ownerA, {0, 0, 32, 32});
    block.moveTo(16.0f, 16.0f);
    struct Case
    {
        const char* what;
        float x;
        float y;
        bool overlaps;
    };
    const Case cases[] = {
        {"right edge on the block's left side", -5.0f, 16.0f, true},
        {"left edge on the block's right side", 37.0f, 16.0f, false},
        {"top edge on the block's bottom side", 16.0f, -5.0f, true},
        {"bottom edge on the block's top side", 16.0f, 37.0f, false},
        {"a margin left of the block", -5.0f - kMargin, 16.0f, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ring->findOverlap(&mover, c.x, c.y, 10.0f, 10.0f, 0) == block.body.get(), c.overlaps)
            << c.what;
    }
}

TEST_F(IceObjAdjustTest, FindOverlapSkipsTheOwnerAndExcludedBodies)
{
    Solid own(*ring, &ownerA, {0, 0, 32, 32});
    Solid excluded(*ring, &ownerB, {0, 0, 32, 32}, 0x4);
    Solid plain(*ring, &ownerB, {0, 0, 32, 32}, 0x1);
    for (Solid* s : {&own, &excluded, &plain})
    {
        s->moveTo(0.0f, 0.0f);
    }
    EXPECT_EQ(ring->findOverlap(&ownerA, 0, 0, 4, 4, 0x4), plain.body.get());
    EXPECT_EQ(ring->findOverlap(&ownerA, 0, 0, 4, 4, 0x5), nullptr);
    EXPECT_EQ(ring->findOverlap(&mover, 0, 0, 4, 4, 0), own.body.get());
    EXPECT_EQ(ring->findOverlap(&mover, 100, 0, 4, 4, 0), nullptr);
}

TEST_F(IceObjAdjustTest, ResolveContactPushesOutOfTheFirstBody)
{
    // A static block over [0, 32] × [0, 32]; the moving box is 16 × 16.
    Solid block(*ring, &ownerA, {0, 0, 32, 32});
    block.moveTo(16.0f, 16.0f);
    block.moveTo(16.0f, 16.0f);
    struct Case
    {
        const char* what;
        float x, y, dx, dy;
        IceVector3 push;
    };
    const Case cases[] = {
        // Falling 4 onto the top, passing it by 3, over the block's left corner by 1: lands although the
        // sideways push is shorter.
        {"lands on top", -7.0f, 41.0f, 0.0f, -4.0f, {0.0f, 3.0f, 0.0f}},
        // The same with the box already level with the block before the move: shoved out sideways.
        {"pushed out sideways", -7.0f, 39.0f, 0.0f, -4.0f, {-1.0f - kMargin, 0.0f, 0.0f}},
        {"shorter way is up", 16.0f, 41.0f, 0.0f, -2.0f, {0.0f, 1.0f, 0.0f}},
        {"walking right into the side", -9.0f, 16.0f, 2.0f, 0.0f, {-1.0f - kMargin, 0.0f, 0.0f}},
        {"jumping into the underside", 16.0f, -9.0f, 0.0f, 3.0f, {0.0f, -2.0f - kMargin, 0.0f}},
        {"walking left into the right side", 41.0f, 16.0f, -2.0f, 0.0f, {1.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        IceVector3 push(9.0f, 9.0f, 9.0f);
        EXPECT_EQ(ring->resolveContact(&mover, nullptr, c.x, c.y, 16.0f, 16.0f, c.dx, c.dy, 0, push),
                  block.body.get())
            << c.what;
        EXPECT_FLOAT_EQ(push.x, c.push.x) << c.what;
        EXPECT_FLOAT_EQ(push.y, c.push.y) << c.what;
        EXPECT_EQ(push.z, 0.0f) << c.what;
    }

    IceVector3 push(9.0f, 9.0f, 9.0f);
    EXPECT_EQ(ring->resolveContact(&mover, nullptr, 100.0f, 16.0f, 16.0f, 16.0f, 2.0f, 0.0f, 0, push),
              nullptr);
    EXPECT_EQ(push, IceVector3(0.0f, 0.0f, 0.0f));
}

TEST_F(IceObjAdjustTest, PushFollowsTheMoveRelativeToTheBody)
{
    // The block moves right by 5 this frame; a box moving right by 2 falls behind it, so it is pushed out
    // of the block's right side rather than its left.
    Solid block(*ring, &ownerA, {0, 0, 32, 32});
    block.moveTo(11.0f, 16.0f);
    block.moveTo(16.0f, 16.0f);
    IceVector3 push;
    // Box [28, 44] × [8, 24] after the move: 4 into the block from the right.
    ASSERT_EQ(ring->resolveContact(&mover, nullptr, 34.0f, 16.0f, 16.0f, 16.0f, 2.0f, 0.0f, 0, push),
              block.body.get());
    EXPECT_FLOAT_EQ(push.x, 4.0f);
    EXPECT_FLOAT_EQ(push.y, 0.0f);
}

TEST_F(IceObjAdjustTest, SearchContinuesAfterTheBodyFound)
{
    Solid first(*ring, &ownerA, {0, 0, 32, 32});
    Solid second(*ring, &ownerB, {0, 0, 32, 32});
    first.moveTo(16.0f, 16.0f);
    second.moveTo(20.0f, 16.0f);
    IceVector3 push;
    IceObjAdjust* hit =
        ring->resolveContact(&mover, nullptr, 16.0f, 40.0f, 16.0f, 16.0f, 0.0f, -10.0f, 0, push);
    ASSERT_EQ(hit, first.body.get());
    hit = ring->resolveContact(&mover, hit, 16.0f, 40.0f, 16.0f, 16.0f, 0.0f, -10.0f, 0, push);
    ASSERT_EQ(hit, second.body.get());
    EXPECT_EQ(ring->resolveContact(&mover, hit, 16.0f, 40.0f, 16.0f, 16.0f, 0.0f, -10.0f, 0, push), nullptr);

    // A start body that has left the ring ends the search instead of circling its own ring forever.
    first.body->unlink();
    EXPECT_EQ(
        ring->resolveContact(&mover, first.body.get(), 16.0f, 40.0f, 16.0f, 16.0f, 0.0f, -10.0f, 0, push),
        nullptr);
}
} // namespace

/*
 * Tests IceSceneContext, which holds one scene's hit tables, its scroll slot with a ring of
 * bodies, its set data, layer tasks and value trees, and the scene service that makes a context
 * current. setCurrent repoints the hit, scroll and set engines and IceWorkBase's static layer host
 * and solid-body source at that context. The layer host follows only once the context's layers
 * exist, so a context that is built after becoming current must be made current again. Destroying
 * the current context clears every one of those pointers, and further cases cover body attributes
 * under a point, distance outside the screen, named set layers and start-up and shutdown.
 */
#include "engine/world/IceSceneContext.h"

#include "engine/core/IceNameHash.h"
#include "engine/core/IceTask.h"
#include "engine/core/IceVector3.h"
#include "engine/core/IceWorkBase.h"
#include "engine/platform/IceProgramMain.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceWorldFrameLink.h"
#include "tests/engine/world/IceWorldServices.h"
#include "tests/support/IceEngineFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Each test gets its own services, a scene task to hang layer tasks under, and a camera that
// becomes the layers' transform parent and the hit root.
class IceSceneContextTest : public ::testing::Test
{
protected:
    /// A scene's set-up: its layer tasks under `sceneTask`, the camera as root transform, 400 × 240.
    void buildLayers(IceSceneContext& context)
    {
        // The 400 × 240 size is the screen that distanceOutsideScreen measures against.
        context.createLayerTasks(*sceneTask, nullptr, nullptr, &camera, 400.0f, 240.0f);
    }

    IceWorldServices services;
    IceTask::SPtr sceneTask{new IceTask()};
    IceObjParams camera;
};

TEST_F(IceSceneContextTest, StartsWithEmptyTablesARingAndTwoValueTrees)
{
    IceSceneContext context;
    EXPECT_EQ(context.getHitTables().attackMask, 0xF0000000u);
    EXPECT_EQ(context.getHitTables().bodyMask, 0xF0000000u);
    EXPECT_TRUE(context.getHitTables().attackGroups.empty());
    IceObjAdjustRoot* ring = context.getScrollSlot().ring.get();
    ASSERT_NE(ring, nullptr);
    // An empty ring's next link is the ring itself.
    EXPECT_EQ(ring->getNext(), ring);
    EXPECT_FALSE(context.getScrollSlot().scroll);
    EXPECT_FALSE(context.getSetData());
    EXPECT_FALSE(context.isImmediateRun());
    EXPECT_FALSE(context.hasLayerTasks());
    for (int32_t i = 0; i < IceSceneContext::kValueTreeCount; ++i)
    {
        ASSERT_NE(context.getValueTree(i), nullptr);
        EXPECT_EQ(context.getValueTree(i)->getChildCount(), 0u);
    }
    EXPECT_NE(context.getValueTree(0), context.getValueTree(1));
}

TEST_F(IceSceneContextTest, LayerTasksHangUnderTheSceneAndFollowTheCamera)
{
    IceSceneContext context;
    buildLayers(context);
    ASSERT_EQ(sceneTask->getChildCount(), static_cast<uint32_t>(IceSceneContext::kLayerCount));
    EXPECT_EQ(context.getHitTables().hitRoot, &camera);
    EXPECT_EQ(context.getRootTransform(), &camera);
    // A layer is both a task under the scene task and a transform; the qualified call reads its
    // transform parent, the camera.
    EXPECT_EQ(context.getLayer(31)->IceObjParams::getParent(), &camera);

    // Without a current context the service answers null; with one, the current scene's layers.
    EXPECT_EQ(services.scenes().getLayerParams(6), nullptr);
    services.scenes().setCurrent(&context);
    EXPECT_EQ(services.scenes().getLayerParams(6), context.getLayer(6));

    // Works attach under the current scene's layers.
    IceWorkBase::SPtr work(new IceWorkBase());
    // attachToLayer returns the layer it chose, here layer 10 of the current context.
    EXPECT_EQ(work->attachToLayer(10, nullptr, true), context.getLayer(10));
    EXPECT_EQ(work->getParent(), context.getLayer(10));
    // Detached before the context goes out of scope at the end of the test.
    work->detach();
}

TEST_F(IceSceneContextTest, SetCurrentRepointsEveryEngine)
{
    IceSceneContext a;
    IceSceneContext b;
    buildLayers(a);
    services.scenes().setCurrent(&a);
    // B is still being built: it becomes current, but works attach nowhere until its layers exist.
    services.scenes().setCurrent(&b);

    EXPECT_EQ(services.scenes().getCurrent(), &b);
    EXPECT_EQ(IceSSceneContext::current(), &b);
    EXPECT_EQ(services.hit().getTables(), &b.getHitTables());
    EXPECT_EQ(services.scroll().getSlot(), &b.getScrollSlot());
    EXPECT_EQ(services.scroll().getRing(), b.getScrollSlot().ring.get());
    EXPECT_EQ(services.set().getSetData(), &b.getSetData());
    // The solid-body source follows b at once because b's ring exists without layers, but the
    // layer host stays null until b has layer tasks.
    EXPECT_EQ(IceWorkBase::getSolidBodies(), &b) << "its ring exists from the start";
    EXPECT_EQ(IceWorkBase::getLayerHost(), nullptr);

    buildLayers(b);
    // Making b current a second time, after its layers exist, is what gives works a layer host.
    services.scenes().setCurrent(&b);
    EXPECT_EQ(IceWorkBase::getLayerHost(), &b);
    services.scenes().setCurrent(nullptr);
    EXPECT_EQ(services.hit().getTables(), nullptr);
    EXPECT_EQ(IceWorkBase::getLayerHost(), nullptr);
}

TEST_F(IceSceneContextTest, AWorkReadsTheAttributeOfTheFirstOtherBodyUnderAPoint)
{
    IceSceneContext context;
    buildLayers(context);
    IceWorkBase::SPtr lift(new IceWorkBase());
    IceWorkBase::SPtr door(new IceWorkBase());
    IceWorkBase::SPtr walker(new IceWorkBase());
    lift->getLocalMatrix().setTranslation({100.0f, 50.0f, 0.0f});
    door->getLocalMatrix().setTranslation({110.0f, 50.0f, 0.0f});
    // Each body is keyed by its work as the work base, as the game's bodies are.
    const auto keyOf = [](const IceWorkBase::SPtr& work)
    { return static_cast<const IceWorkBase*>(work.get()); };
    // The last argument is the attribute a hit returns: 0x11 for the lift, 0x22 for the door.
    IceObjAdjust::SPtr liftBody(new IceObjAdjust(keyOf(lift), {0.0f, 0.0f, 40.0f, 20.0f}, 0x11));
    IceObjAdjust::SPtr doorBody(new IceObjAdjust(keyOf(door), {0.0f, 0.0f, 40.0f, 20.0f}, 0x22));
    liftBody->setParent(lift.get());
    doorBody->setParent(door.get());

    EXPECT_EQ(walker->getAdjustAttrAt({100.0f, 50.0f, 0.0f}), 0u) << "no scene";
    services.scenes().setCurrent(&context);
    // The bodies join the ring of whichever context is current now; the lift is linked before the
    // door, and the overlap case expects the lift's 0x11.
    liftBody->linkTo(*services.scroll().getRing());
    doorBody->linkTo(*services.scroll().getRing());
    liftBody->update();
    doorBody->update();

    struct Case
    {
        const IceWorkBase* asker;
        IceVector3 point;
        uint32_t attribute;
    };
    // The lift spans x 80..120, y 40..60; the door x 90..130 over the same rows.
    const Case cases[] = {
        {walker.get(), {100.0f, 50.0f, 0.0f}, 0x11}, // both contain it: the first in ring order
        {walker.get(), {125.0f, 50.0f, 0.0f}, 0x22}, // only the door
        {walker.get(), {80.0f, 40.0f, 0.0f}, 0x11},  // left and bottom edges are inside
        {walker.get(), {130.0f, 50.0f, 0.0f}, 0},    // the right edge is outside
        {walker.get(), {100.0f, 60.0f, 0.0f}, 0},    // so is the top edge
        {walker.get(), {50.0f, 50.0f, 0.0f}, 0},     // beside both
        {lift.get(), {100.0f, 50.0f, 0.0f}, 0x22},   // the lift passes over its own body
        {lift.get(), {85.0f, 50.0f, 0.0f}, 0},
    };
    // Each case asks from the given work; a work never matches the body keyed to itself, as the
    // lift's cases show.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(c.asker->getAdjustAttrAt(c.point), c.attribute);
    }

    // The question follows the current scene and ends with it.
    IceSceneContext other;
    // A fresh context has its own empty ring, so the same point finds nothing.
    services.scenes().setCurrent(&other);
    EXPECT_EQ(walker->getAdjustAttrAt({100.0f, 50.0f, 0.0f}), 0u) << "another scene, another ring";
    services.scenes().setCurrent(&context);
    EXPECT_EQ(walker->getAdjustAttrAt({100.0f, 50.0f, 0.0f}), 0x11u);
    // Releasing the lift's body unlinks it, leaving the door as the first match.
    liftBody.reset();
    EXPECT_EQ(walker->getAdjustAttrAt({100.0f, 50.0f, 0.0f}), 0x22u) << "a released body leaves the ring";
    services.scenes().setCurrent(nullptr);
    // With no current context the work has no body source and answers 0.
    EXPECT_EQ(IceWorkBase::getSolidBodies(), nullptr);
    EXPECT_EQ(walker->getAdjustAttrAt({100.0f, 50.0f, 0.0f}), 0u);
}

TEST_F(IceSceneContextTest, DestroyedCurrentContextLeavesNoDanglingPointer)
{
    IceSceneContext other;
    auto dying = std::make_unique<IceSceneContext>();
    buildLayers(*dying);

    // A context that is not current leaves the current one alone.
    services.scenes().setCurrent(&other);
    dying.reset();
    EXPECT_EQ(services.scenes().getCurrent(), &other);
    EXPECT_EQ(services.hit().getTables(), &other.getHitTables());

    dying = std::make_unique<IceSceneContext>();
    buildLayers(*dying);
    services.scenes().setCurrent(dying.get());
    // Destroying the current context must null every pointer the services held to it, or they
    // would point into freed memory.
    dying.reset();
    EXPECT_EQ(services.scenes().getCurrent(), nullptr);
    EXPECT_EQ(services.hit().getTables(), nullptr);
    EXPECT_EQ(services.scroll().getSlot(), nullptr);
    EXPECT_EQ(services.set().getSetData(), nullptr);
    EXPECT_EQ(IceWorkBase::getLayerHost(), nullptr);
    EXPECT_EQ(IceWorkBase::getSolidBodies(), nullptr);
    // The engines answer as without a scene.
    EXPECT_EQ(services.scenes().distanceOutsideScreen({1000.0f, 0.0f, 0.0f}), 0.0f);
    // Clearing groups with no hit tables must still run without a scene.
    services.hit().clearAllGroups();
}

TEST_F(IceSceneContextTest, DistanceOutsideScreen)
{
    EXPECT_EQ(services.scenes().distanceOutsideScreen({1000.0f, 1000.0f, 0.0f}), 0.0f) << "no scene";

    IceSceneContext context;
    buildLayers(context);
    services.scenes().setCurrent(&context);
    // The camera looks at world point (100, 50): the view transform moves it to the screen centre.
    camera.getLocalMatrix().setTranslation({-100.0f, -50.0f, 0.0f});
    struct Case
    {
        IceVector3 point;
        float distance;
    };
    // The distance is the larger per-axis overshoot, not a diagonal: (310, 200) is 10 past on x
    // and 30 on y, giving 30; (-150, -120) is 50 past on both, giving 50; (100, -75) is 5 below
    // -70.
    const Case cases[] = {
        {{100.0f, 50.0f, 0.0f}, 0.0f},   {{300.0f, 50.0f, 0.0f}, 0.0f},     {{-100.0f, 170.0f, 0.0f}, 0.0f},
        {{310.0f, 200.0f, 0.0f}, 30.0f}, {{310.0f, 50.0f, 0.0f}, 10.0f},    {{-110.0f, 50.0f, 0.0f}, 10.0f},
        {{100.0f, -75.0f, 0.0f}, 5.0f},  {{-150.0f, -120.0f, 0.0f}, 50.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(services.scenes().distanceOutsideScreen(c.point), c.distance)
            << c.point.x << ", " << c.point.y;
    }
}

TEST_F(IceSceneContextTest, SetLayersAreEnteredByNameAndHangUnderTheLastLayer)
{
    IceSceneContext context;
    buildLayers(context);
    IceTask::SPtr early(new IceTask());
    // With no current scene, entering a set layer returns null and registers nothing.
    EXPECT_EQ(services.scenes().enterSetLayer(IceNameHash("Layer2"), early.get()), nullptr) << "no scene";

    services.scenes().setCurrent(&context);
    EXPECT_EQ(services.scenes().getSetLayer2(), nullptr);
    IceTask::SPtr first(new IceTask());
    IceTask::SPtr second(new IceTask());
    EXPECT_EQ(services.scenes().enterSetLayer(IceNameHash("Layer2"), first.get()), first.get());
    // Entering the same name again returns the new task and replaces the old entry.
    EXPECT_EQ(services.scenes().enterSetLayer(IceNameHash("Layer2"), second.get()), second.get());

    // Only the second is entered; the first stays in the task tree until it ends.
    EXPECT_EQ(services.scenes().getSetLayer2(), second.get());
    EXPECT_EQ(context.getSetLayers().size(), 1u);
    // Both tasks are parented to the kSetLayer layer even though only one is registered.
    EXPECT_EQ(first->getParent(), context.getLayer(IceSceneContext::kSetLayer));
    EXPECT_EQ(second->getParent(), context.getLayer(IceSceneContext::kSetLayer));

    // Removing an unknown name leaves the registered set layers as they were.
    services.scenes().removeSetLayer("Layer1");
    EXPECT_EQ(context.getSetLayers().size(), 1u);
    // Removing Layer2 drops its entry and detaches only the registered task; the earlier one keeps
    // its parent.
    services.scenes().removeSetLayer("Layer2");
    EXPECT_EQ(services.scenes().getSetLayer2(), nullptr);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(first->getParent(), context.getLayer(IceSceneContext::kSetLayer));
}

/// Start-up with the world's rows filled.
class IceWorldStartupTest : public IceEngineFixture
{
protected:
    void SetUp() override
    {
        pickStandIns();
        IceWorldFrameLink::install();
        engineStartup();
    }
};

TEST_F(IceWorldStartupTest, StartupMakesAndShutdownEndsTheWorldServices)
{
    EXPECT_NE(IceSHitEng::instance(), nullptr);
    EXPECT_NE(IceSScrollEng::instance(), nullptr);
    EXPECT_NE(IceSSetEng::instance(), nullptr);
    ASSERT_NE(IceSSceneContext::instance(), nullptr);
    EXPECT_EQ(IceSSceneContext::current(), nullptr);
    // stopEngine tears down all four singletons, so their instances read null again.
    stopEngine();
    EXPECT_EQ(IceSHitEng::instance(), nullptr);
    EXPECT_EQ(IceSScrollEng::instance(), nullptr);
    EXPECT_EQ(IceSSetEng::instance(), nullptr);
    EXPECT_EQ(IceSSceneContext::instance(), nullptr);
}
} // namespace

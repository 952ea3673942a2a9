/*
 * Tests works: task-tree nodes that run coroutines, wait in scaled time, tell handlers when they
 * leave a parent and belong to groups. A frame is the shared clock's begin/end pair around one
 * update of a tree, and that update is what steps launched coroutines. A wait counts time as time
 * step times effective scale, which a work takes from its transform parents unless its inherit
 * mask drops the time-scale bit. Works leave every group when removed from a parent or destroyed,
 * attachToLayer reaches layer roots through a process-wide host, and assignment copies values but
 * keeps the destination's tree links.
 */
#include "engine/core/IceWorkBase.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceFrameClock.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace
{
// A work whose coroutine calls the scaled wait and notes the frames of the call and of the resume.
class Waiter : public IceWorkBase
{
public:
    // Arguments and results of run; called and resumed start at -1, so a step that never ran shows
    // up in the expectations, and isEnd is read to stop the loop.
    struct IceCoArgsrun : IceCoArgs
    {
        explicit IceCoArgsrun(float d) : duration(d) {}
        float duration;
        int called = -1;
        int resumed = -1;
    };

    // Coroutine written with the engine macros over ctx and st: it stamps called on the frame it
    // starts, suspends inside waitProc until the scaled duration has passed, then stamps resumed
    // and finishes.
    bool run(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgsrun);
        args->called = frame;
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(args->duration));
        args->resumed = frame;
        ICE_CO_FINISH();
    }

    // Set by the test before each update so the coroutine can stamp the iteration it ran in.
    int frame = 0;
};

/// Observes works and notes "removed:<tag>" per call.
class Recorder : public IceWorkBase::IceHandler
{
public:
    explicit Recorder(std::vector<std::string>* log) : mLog(log) {}
    // The tag is getP1, so a work built as (0, 7, 0, 0) logs removed:7.
    void onWorkRemoved(IceWorkBase* work) override
    {
        mLog->push_back("removed:" + std::to_string(work->getP1()));
    }

private:
    std::vector<std::string>* mLog;
};

/// Layer roots for the works; stands in for the scene context.
class FakeLayers : public IceWorkBase::IceLayerHost
{
public:
    // Each layer gets its own empty root task, held by shared pointer for as long as the fake
    // lives.
    FakeLayers()
    {
        for (auto& root : roots)
        {
            root = new IceTask;
        }
    }
    // The layer indexes the arrays directly, so callers must pass values below kLayerCount.
    IceTaskNode* getLayerTask(int32_t layer) override { return roots[layer].get(); }
    IceObjParams* getLayerParams(int32_t layer) override { return &params[layer]; }

    std::array<IceTask::SPtr, IceWorkBase::kLayerCount> roots;
    std::array<IceObjParams, IceWorkBase::kLayerCount> params;
};

// Every test starts in a frame past the first, so stamps of new objects are stale and effective values are
// computed afresh.
struct IceWorkBaseTest : ::testing::Test
{
    void SetUp() override
    {
        clock.reset();
        clock.setFrameCounter(10);
    }
    void TearDown() override
    {
        // The layer host is process-wide, so it is cleared after each test and later tests cannot
        // reach a FakeLayers from an earlier test's stack.
        IceWorkBase::setLayerHost(nullptr);
        clock.reset();
    }
    void runFrame(IceTaskNode* root)
    {
        // The tree update between beginUpdate and endUpdate is what advances the coroutines under
        // root by one step.
        clock.beginUpdate();
        IceTaskNode::updateTree(root);
        clock.endUpdate();
    }

    // The clock is a singleton shared by every test, hence the reset in both SetUp and TearDown.
    IceFrameClock& clock = IceFrameClock::get();
};

struct WaitCase
{
    // Measured in the work's scaled time; frames is the loop index at which run is expected to
    // resume.
    float duration;
    float timeStep;
    float ancestorScale;
    bool inherit;
    int frames;
};

struct IceWorkBaseWait : IceWorkBaseTest, ::testing::WithParamInterface<WaitCase>
{
};

TEST_P(IceWorkBaseWait, ResumesAfterTheDurationInTheWorksTime)
{
    const WaitCase& c = GetParam();
    clock.setTimeStep(c.timeStep);
    // A transform two levels up carries the scale; the parent work between inherits it at 1.0.
    IceObjParams top;
    top.setTimeScale(c.ancestorScale);
    IceWorkBase::SPtr parent(new IceWorkBase);
    parent->setTransformParent(&top);
    IceTSharedPointer<Waiter> work(new Waiter);
    parent->addChildWork(work.get(), nullptr);
    if (!c.inherit)
    {
        // Clearing only the time-scale bit leaves the work at its own scale of 1.0 rather than the
        // ancestor's 0.5, so the first 60-unit wait takes 60 frames instead of 120.
        work->setInheritMask(IceObjParams::kInheritAll & ~IceObjParams::kInheritTimeScale);
    }
    IceTSharedPointer<Waiter::IceCoArgsrun> args(new Waiter::IceCoArgsrun(c.duration));
    work->launchCoroutine(&Waiter::run, args, 1);

    // The cap of 1000 keeps a coroutine that never ends from hanging the test; frame is set before
    // each update, so called is 0.
    for (int i = 0; i < 1000 && !args->isEnd; ++i)
    {
        work->frame = i;
        runFrame(parent.get());
    }
    EXPECT_EQ(args->called, 0);
    EXPECT_EQ(args->resumed, c.frames);
}

// Each frame adds time step times effective scale: 60 at 1 * 0.5 takes 120 frames, 60 at the
// work's own 1.0 takes 60, and 30 at 2 * 0.5 takes 30; zero and negative durations resume in the
// frame of the call.
INSTANTIATE_TEST_SUITE_P(
    Cases, IceWorkBaseWait,
    ::testing::Values(WaitCase{60.0f, 1.0f, 0.5f, true, 120}, WaitCase{60.0f, 1.0f, 0.5f, false, 60},
                      WaitCase{30.0f, 1.0f, 1.0f, true, 30}, WaitCase{30.0f, 2.0f, 0.5f, true, 30},
                      // The remainder is carried: 0.4, 0.8, 1.2 reaches 1 after 3.
                      WaitCase{1.0f, 1.0f, 0.4f, true, 3}, WaitCase{0.0f, 1.0f, 1.0f, true, 0},
                      WaitCase{-5.0f, 1.0f, 1.0f, true, 0}));

TEST_F(IceWorkBaseTest, WaitAtTimeScaleZeroLastsUntilTheScaleIsPositive)
{
    IceTSharedPointer<Waiter> work(new Waiter);
    // At scale 0 no time accumulates, so a 2.0 wait stays pending through all 50 frames.
    work->setTimeScale(0.0f);
    IceTSharedPointer<Waiter::IceCoArgsrun> args(new Waiter::IceCoArgsrun(2.0f));
    work->launchCoroutine(&Waiter::run, args, 1);
    for (work->frame = 0; work->frame < 50; ++work->frame)
    {
        runFrame(work.get());
    }
    EXPECT_FALSE(args->isEnd);
    work->setTimeScale(1.0f);
    for (; work->frame < 100 && !args->isEnd; ++work->frame)
    {
        runFrame(work.get());
    }
    // Resumption comes only after the scale turns positive, at iteration 52; the 50 frames spent
    // at scale 0 count for nothing.
    EXPECT_EQ(args->resumed, 52);
}

TEST_F(IceWorkBaseTest, ClampByTimeStepLimitsBothSignsByTheScaledLimit)
{
    struct Case
    {
        float timeScale;
        float value;
        float clamped;
    };
    // The limit is 4 times the time scale, in both signs: at 1.0 the value 7.5 becomes 4 and -9
    // becomes -4, at 0.5 the bound is 2, so 3 becomes 2 while -1.5 is kept.
    for (const Case& c : {Case{1.0f, 7.5f, 4.0f}, Case{1.0f, -9.0f, -4.0f}, Case{1.0f, 2.0f, 2.0f},
                          Case{1.0f, -4.0f, -4.0f}, Case{0.5f, 3.0f, 2.0f}, Case{0.5f, -1.5f, -1.5f}})
    {
        IceWorkBase::SPtr work(new IceWorkBase);
        work->setTimeScale(c.timeScale);
        float value = c.value;
        work->clampByTimeStep(value, 4.0f);
        EXPECT_EQ(value, c.clamped) << "scale " << c.timeScale << " value " << c.value;
    }
}

TEST_F(IceWorkBaseTest, WorkRemovedFromItsLayerLeavesEveryGroupBeforeItIsDestroyed)
{
    // Declared before the layers, which hold the works, so they outlive every work.
    std::vector<uint32_t> countsAtDestruction;
    IceWorkGroup first;
    IceWorkGroup second;
    FakeLayers layers;
    IceWorkBase::setLayerHost(&layers);

    class Dying : public IceWorkBase
    {
    public:
        Dying(uint32_t id, IceWorkGroup* a, IceWorkGroup* b, std::vector<uint32_t>* out)
            : IceWorkBase(0, id, 0, 0), mA(a), mB(b), mOut(out)
        {
        }
        // Records both group counts at destruction; getting {1, 1} shows work 1 had already left
        // both groups when it was deleted.
        ~Dying() override
        {
            mOut->push_back(mA->getCount());
            mOut->push_back(mB->getCount());
        }

    private:
        IceWorkGroup* mA;
        IceWorkGroup* mB;
        std::vector<uint32_t>* mOut;
    };

    IceWorkBase* works[3];
    for (uint32_t i = 0; i < 3; ++i)
    {
        works[i] = new Dying(i, &first, &second, &countsAtDestruction);
        works[i]->attachToLayer(6, nullptr, true);
    }
    first.add(works[0]);
    first.add(works[1]);
    second.add(works[1]);
    second.add(works[2]);

    // requestEnd only marks the work; its removal from layer 6 and its destruction happen inside
    // the frame update, leaving two children.
    works[1]->requestEnd();
    runFrame(layers.roots[6].get());

    EXPECT_EQ(countsAtDestruction, (std::vector<uint32_t>{1, 1}));
    ASSERT_EQ(first.getCount(), 1u);
    EXPECT_EQ(first.getEntries().front().work, works[0]);
    ASSERT_EQ(second.getCount(), 1u);
    EXPECT_EQ(second.getEntries().front().work, works[2]);
    EXPECT_EQ(layers.roots[6]->getChildCount(), 2u);
}

TEST_F(IceWorkBaseTest, HandlersHearOnlyDetachmentsFromAParentAndGroupsLoseAWorkOnce)
{
    std::vector<std::string> log;
    IceTask::SPtr root(new IceTask);
    IceWorkBase::SPtr work(new IceWorkBase(0, 7, 0, 0));
    IceWorkBase::SPtr other(new IceWorkBase(0, 8, 0, 0));
    IceWorkGroup group;
    group.add(work.get());
    group.add(other.get());
    work->addHandler(new Recorder(&log));

    work->detach(); // no parent: nobody hears it, the group keeps it
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(group.getCount(), 2u);

    // Detaching from a real parent both tells the handlers and drops the work from each group it
    // belongs to.
    root->addChildTask(work.get());
    work->detach();
    EXPECT_EQ(log, (std::vector<std::string>{"removed:7"}));
    ASSERT_EQ(group.getCount(), 1u);

    // A second departure is heard again but takes nothing more out of the group.
    root->addChildTask(work.get());
    work->detach();
    EXPECT_EQ(log.size(), 2u);
    ASSERT_EQ(group.getCount(), 1u);
    EXPECT_EQ(group.getEntries().front().work, other.get());
}

TEST_F(IceWorkBaseTest, GroupAndWorkMayGoInEitherOrder)
{
    IceTask::SPtr root(new IceTask);
    IceWorkBase::SPtr survivor(new IceWorkBase);
    root->addChildTask(survivor.get());
    {
        IceWorkGroup gone;
        // The group is destroyed while its member is still alive in the tree.
        gone.add(survivor.get());
    }
    // The group is gone; the work's observer must not reach it when the work leaves.
    survivor->detach();

    IceWorkGroup group;
    IceWorkBase::SPtr loose(new IceWorkBase);
    group.add(loose.get());
    group.add(survivor.get());
    // A work destroyed without ever leaving a parent does not stay behind as a dangling member.
    loose.reset();
    ASSERT_EQ(group.getCount(), 1u);
    EXPECT_EQ(group.getEntries().front().work, survivor.get());
}

TEST_F(IceWorkBaseTest, AttachToLayerWithoutAHostAttachesNothing)
{
    IceWorkBase::SPtr work(new IceWorkBase);
    // Without a host there is no root: the layer number is stored, nothing becomes the parent, and
    // the returned transform parent is null unless one was given.
    EXPECT_EQ(work->attachToLayer(6, nullptr, true), nullptr);
    EXPECT_EQ(work->getLayer(), 6);
    EXPECT_EQ(work->getParent(), nullptr);
    EXPECT_EQ(work->getTransformParent(), nullptr);

    IceObjParams given;
    // A given transform parent is returned and kept even when no host exists.
    EXPECT_EQ(work->attachToLayer(2, &given, true), &given);
    EXPECT_EQ(work->getTransformParent(), &given);
    EXPECT_EQ(work->getParent(), nullptr);
}

TEST_F(IceWorkBaseTest, AttachToLayerAppendsOrPrependsAndTakesTheLayerTransform)
{
    FakeLayers layers;
    IceWorkBase::setLayerHost(&layers);
    IceTaskNode* root = layers.roots[10].get();
    IceWorkBase::SPtr existing(new IceWorkBase);
    IceWorkBase::SPtr appended(new IceWorkBase);
    IceWorkBase::SPtr prepended(new IceWorkBase);
    IceObjParams given;

    // Returns the transform parent it set: the layer's params unless one is given.
    EXPECT_EQ(existing->attachToLayer(10, nullptr, true), &layers.params[10]);
    EXPECT_EQ(appended->attachToLayer(10, &given, true), &given);
    // false puts the work at the front of the layer's children; true appends it after the existing
    // ones.
    EXPECT_EQ(prepended->attachToLayer(10, nullptr, false), &layers.params[10]);

    EXPECT_EQ(existing->getTransformParent(), &layers.params[10]);
    EXPECT_EQ(appended->getTransformParent(), &given);
    EXPECT_EQ(prepended->getParent(), root);
    // Walk order: the prepended work right after the root, the appended one after the existing one.
    EXPECT_EQ(root->getNext(), prepended.get());
    EXPECT_EQ(prepended->getNext(), existing.get());
    EXPECT_EQ(existing->getNext(), appended.get());
    EXPECT_EQ(root->getLast(), appended.get());
}

TEST_F(IceWorkBaseTest, ChildWorkTakesPlacementLayerAndTransformParent)
{
    IceWorkBase::SPtr parent(new IceWorkBase);
    // The parent's placement and layer are copied to children added through addChildWork.
    parent->setPlacement(0xABCD1234u);
    parent->attachToLayer(6, nullptr, true);
    IceWorkBase::SPtr child(new IceWorkBase);
    IceWorkBase::SPtr other(new IceWorkBase);
    IceObjParams given;

    parent->addChildWork(child.get(), nullptr);
    parent->addChildWork(other.get(), &given);

    EXPECT_EQ(child->getPlacement(), 0xABCD1234u);
    EXPECT_EQ(child->getLayer(), 6);
    EXPECT_EQ(child->getParent(), parent.get());
    // With no transform given, the parent work itself becomes the child's transform parent.
    EXPECT_EQ(child->getTransformParent(), parent.get());
    EXPECT_EQ(other->getTransformParent(), &given);
    EXPECT_EQ(parent->getLast(), other.get());
}

TEST_F(IceWorkBaseTest, ConstructionValuesAndAssignment)
{
    IceWorkBase::SPtr plain(new IceWorkBase);
    // The OR of the four values is zero only if each of them is zero.
    EXPECT_EQ(plain->getFlags() | plain->getP1() | plain->getP2() | plain->getP3(), 0u);
    EXPECT_EQ(plain->getStatus(), 0u);
    EXPECT_EQ(plain->getLayer(), 0);
    EXPECT_TRUE(plain->getHandlers().empty());
    EXPECT_TRUE(plain->isRemovable());
    EXPECT_EQ(plain->getScript(), nullptr);
    EXPECT_TRUE(plain->getValueMap().empty());
    EXPECT_EQ(plain->getSharedObject(), nullptr);

    std::vector<std::string> log;
    IceTask::SPtr root(new IceTask);
    IceWorkBase::SPtr source(new IceWorkBase(1, 2, 3, 4));
    source->setStatus(IceWorkBase::kStatusFinished);
    source->attachToLayer(5, nullptr, true);
    source->setTimeScale(0.25f);
    source->setType(9);
    source->getValueMap()[1] = 2;
    source->addHandler(new Recorder(&log));
    root->addChildTask(plain.get());

    *plain = *source;
    EXPECT_EQ(plain->getFlags(), 1u);
    EXPECT_EQ(plain->getP3(), 4u);
    EXPECT_EQ(plain->getStatus(), IceWorkBase::kStatusFinished);
    EXPECT_EQ(plain->getLayer(), 5);
    EXPECT_EQ(plain->getOwnTimeScale(), 0.25f);
    EXPECT_EQ(plain->getType(), 9u);
    EXPECT_EQ(plain->getValueMap().at(1), 2u);
    ASSERT_EQ(plain->getHandlers().size(), 1u);
    EXPECT_EQ(plain->getHandlers().front(), source->getHandlers().front());
    // The tree links stay the destination's own.
    EXPECT_EQ(plain->getParent(), root.get());
    EXPECT_EQ(source->getParent(), nullptr);

    *source = *source;
    EXPECT_EQ(source->getHandlers().size(), 1u);
}
} // namespace

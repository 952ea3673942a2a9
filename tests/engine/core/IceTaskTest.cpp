/*
 * Exercises IceTask's coroutine scheduler through Rec, a LogTask whose small coroutines write
 * "frame:what" entries with note. Each test builds a Rec, launches coroutines into numbered groups
 * and calls step once per frame; step runs update and then advances frame. The test then compares
 * the log against the expected order. The cases cover when main and launched coroutines first run,
 * nested calls, killing and pausing groups, end requests with onEnd, and the last-in first-out
 * reuse of context slots. Every coroutine body follows the ICE_CO_BEGIN to ICE_CO_FINISH pattern,
 * and its IceCoLocalImpl holds the locals it reads through lo.
 */
#include "engine/core/IceTask.h"
#include "engine/core/IceCoroutine.h"
#include "IceTaskTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using icetest::Log;

namespace
{
/// A task with a set of small coroutines that log what they do.
class Rec : public icetest::LogTask
{
public:
    using SPtr = IceTSharedPointer<Rec>;

    // Arguments of noter: the name it logs, the frames it sleeps between entries and how many
    // entries it makes before ending.
    struct IceCoArgsnoter : IceCoArgs
    {
        std::string name;
        int32_t sleep = 0;
        int32_t times = -1; // entries before it ends; -1 never
    };
    struct IceCoArgsnest : IceCoArgs
    {
        int32_t depth = 0;
    };
    struct IceCoArgslauncher : IceCoArgs
    {
        uint32_t target = 0;
    };

    // Builds the arguments without launching anything, so a caller can hand them to ICE_CO_CALL as
    // well as to launchCoroutine.
    IceTSharedPointer<IceCoArgsnoter> makeNoter(const std::string& name, int32_t sleep = 0,
                                                int32_t times = -1)
    {
        IceTSharedPointer<IceCoArgsnoter> a(new IceCoArgsnoter);
        a->name = name;
        a->sleep = sleep;
        a->times = times;
        return a;
    }
    // Returns the arguments so a test can still read isEnd and refCount after the coroutine has
    // ended or been killed.
    IceTSharedPointer<IceCoArgsnoter> launchNoter(uint32_t group, const std::string& name, int32_t sleep = 0,
                                                  int32_t times = -1)
    {
        IceTSharedPointer<IceCoArgsnoter> a = makeNoter(name, sleep, times);
        launchCoroutine(&Rec::noter, a, group);
        return a;
    }

    // Static because it touches no member, so a test can build nest arguments before launching.
    static IceTSharedPointer<IceCoArgsnest> makeNest(int32_t depth)
    {
        IceTSharedPointer<IceCoArgsnest> a(new IceCoArgsnest);
        a->depth = depth;
        return a;
    }

    // Notes "main" at its first run. With mainEnds set it ends at once, so the task lives only as
    // long as its launched coroutines; otherwise it yields every frame and keeps the task running.
    bool main(IceContext& ctx, IceContext::Stack& st) override
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        note("main");
        if (mainEnds)
        {
            ICE_CO_END();
        }
        for (;;)
        {
            ICE_CO_YIELD();
        }
        ICE_CO_FINISH();
    }

    /// Notes its name at every entry and sleeps between; its clean-up notes "~name", with "!" when isEnd
    /// was not yet set.
    bool noter(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
            int32_t count = 0;
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgsnoter);
        for (;;)
        {
            note(args->name);
            // Pre-increment makes the first entry count 1, so times 1 ends right after the first
            // note, and -1 is never matched by a positive count.
            if (++lo->count == args->times)
            {
                ICE_CO_END();
            }
            // A sleep of N resumes N+1 frames later: with 2, an entry at frame 0 is followed by
            // one at frame 3.
            ICE_CO_SLEEP(args->sleep);
        }
        ICE_CO_CLEANUP();
        // Runs both when the coroutine ends and when its group is killed; in the kill tests isEnd
        // is already set here, so those logs show no "!".
        note("~" + args->name + (args->isEnd ? "" : "!"));
        ICE_CO_FINISH();
    }

    /// Launches a one-shot noter "probe" into the target group, then ends.
    bool launcher(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgslauncher);
        // Whether the probe runs in this frame or the next depends on the target group's id
        // relative to the launcher's group; IceTaskLaunch checks each case.
        launchNoter(args->target, "probe", 0, 1);
        ICE_CO_END();
        ICE_CO_FINISH();
    }

    /// Calls itself down to depth 0, then every level yields forever. Clean-up notes "~depth", with "!"
    /// unless every level's isEnd was already set.
    bool nest(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgsnest);
        // Every level's arguments are kept, so the clean-up can check all levels and tests can
        // check that each was released.
        nestArgs.push_back(args);
        note("in" + std::to_string(args->depth));
        if (args->depth > 0)
        {
            // The callee starts at once in the same frame, so a depth of 2 logs in2, in1 and in0
            // all at frame 0.
            ICE_CO_CALL(&Rec::nest, makeNest(args->depth - 1));
        }
        for (;;)
        {
            ICE_CO_YIELD();
        }
        ICE_CO_CLEANUP();
        // In the kill test no level logs "!", even the outermost one, which cleans up first: the
        // kill marks every level ended before any clean-up runs.
        bool allEnded = true;
        for (const auto& a : nestArgs)
        {
            allEnded = allEnded && a->isEnd;
        }
        note("~" + std::to_string(args->depth) + (allEnded ? "" : "!"));
        ICE_CO_FINISH();
    }

    /// Pauses its own group, then yields forever.
    bool pauser(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        note("pause");
        // Group 1 is fixed here; the test launches the pauser into group 1, so this pauses its own
        // group.
        setTaskGroupPause(1, true);
        for (;;)
        {
            ICE_CO_YIELD();
        }
        ICE_CO_FINISH();
    }

    /// Records its context's address and ends.
    bool where(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        // The addresses show which context slots the task hands out and in what order they come
        // back.
        contexts.push_back(&ctx);
        ICE_CO_END();
        ICE_CO_FINISH();
    }

    // When true, main ends at its first run.
    bool mainEnds = false;
    std::vector<IceTSharedPointer<IceCoArgsnest>> nestArgs;
    std::vector<const IceContext*> contexts;
};

// A new task holds main's context before any update, but main first runs only at the first update;
// step returns false while main keeps yielding.
TEST(IceTask, MainFirstRunsAtTheFirstUpdateAndTheOverrideRuns)
{
    Rec::SPtr rec(new Rec);
    EXPECT_TRUE(rec->log.empty());
    EXPECT_EQ(rec->getLiveContextCount(), 1);
    EXPECT_FALSE(rec->step());
    EXPECT_FALSE(rec->step());
    EXPECT_EQ(rec->log, Log{"0:main"});

    // The base main yields forever: only an end request finishes a plain task.
    IceTask::SPtr plain(new IceTask);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(plain->update());
    }
    EXPECT_EQ(plain->getLiveContextCount(), 1);
    plain->requestEnd();
    EXPECT_TRUE(plain->update());
}

// expectedFrame is the frame at which the launched probe notes its name and ends.
struct LaunchCase
{
    uint32_t launcherGroup;
    uint32_t targetGroup;
    bool targetExists;
    int expectedFrame;
};

class IceTaskLaunch : public ::testing::TestWithParam<LaunchCase>
{
};

// Reading the cases, groups run in ascending unsigned id within a frame. A launch into the
// launcher's group or a higher one runs this frame; a launch into a lower group runs next frame,
// whether that group existed before or not.
TEST_P(IceTaskLaunch, RunsThisFrameUnlessTheGroupWasAlreadyPassed)
{
    const LaunchCase& c = GetParam();
    Rec::SPtr rec(new Rec);
    if (c.targetExists)
    {
        rec->killTaskGroup(c.targetGroup); // creates it, empty
    }
    IceTSharedPointer<Rec::IceCoArgslauncher> args(new Rec::IceCoArgslauncher);
    args->target = c.targetGroup;
    rec->launchCoroutine(&Rec::launcher, args, c.launcherGroup);
    // Two frames, so a probe deferred to frame 1 has also run.
    rec->step();
    rec->step();
    const std::string at = std::to_string(c.expectedFrame);
    EXPECT_EQ(rec->log, (Log{"0:main", at + ":probe", at + ":~probe"}));
}

// The name generator makes test names such as From5To2Existing.
INSTANTIATE_TEST_SUITE_P(Cases, IceTaskLaunch,
                         ::testing::Values(LaunchCase{5, 5, false, 0}, LaunchCase{5, 9, false, 0},
                                           LaunchCase{5, 9, true, 0}, LaunchCase{5, 2, false, 1},
                                           LaunchCase{5, 2, true, 1}, LaunchCase{5, 0, false, 1},
                                           // Ids are compared unsigned.
                                           LaunchCase{5, 0x80000000u, false, 0}),
                         [](const auto& info)
                         {
                             const LaunchCase& c = info.param;
                             return "From" + std::to_string(c.launcherGroup) + "To" +
                                    std::to_string(c.targetGroup) + (c.targetExists ? "Existing" : "New");
                         });

// Checks that ICE_CO_CALL runs the callee at once and that the callee's end resumes the caller
// within the same frame.
TEST(IceTask, CalleeRunsAtOnceAndItsEndResumesTheCallerInTheSameFrame)
{
    struct Caller : Rec
    {
        bool caller(IceContext& ctx, IceContext::Stack& st)
        {
            struct IceCoLocalImpl : IceCoLocal
            {
            };
            ICE_CO_BEGIN(ctx, st, IceCoArgs);
            note("a");
            ICE_CO_CALL(&Rec::noter, makeNoter("b", 0, 1));
            note("c");
            ICE_CO_YIELD();
            note("d");
            ICE_CO_FINISH();
        }
    };
    IceTSharedPointer<Caller> rec(new Caller);
    rec->launchCoroutine(&Caller::caller, new IceTask::IceCoArgs, 1);
    rec->step();
    // The callee's clean-up runs inside its end, with isEnd already set.
    EXPECT_EQ(rec->log, (Log{"0:main", "0:a", "0:b", "0:~b", "0:c"}));
    // Main and the caller; the callee adds no context of its own (the kill test shows nested calls
    // share one context).
    EXPECT_EQ(rec->getLiveContextCount(), 2);
    rec->step();
    EXPECT_EQ(rec->log.back(), "1:d");
    // Frame 1 resumes after the yield, notes "d" and reaches ICE_CO_FINISH, which ends the caller
    // and frees its context.
    EXPECT_EQ(rec->getLiveContextCount(), 1); // falling off the end ended the caller
}

// Nest runs three levels deep in one context of group 3. The late noter joins that group but never
// runs before the kill.
TEST(IceTask, KillCleansUpOutermostFirstAndSkipsFramesThatNeverRan)
{
    Rec::SPtr rec(new Rec);
    rec->launchCoroutine(&Rec::nest, Rec::makeNest(2), 3);
    rec->step();
    EXPECT_EQ(rec->log, (Log{"0:main", "0:in2", "0:in1", "0:in0"}));

    IceTSharedPointer<Rec::IceCoArgsnoter> late = rec->launchNoter(3, "late");
    rec->log.clear();
    // The kill runs the clean-ups at once, outermost level first. The late noter never ran, so it
    // logs nothing, but it is still marked ended and its arguments are released.
    rec->killTaskGroup(3);
    EXPECT_EQ(rec->log, (Log{"1:~2", "1:~1", "1:~0"}));
    EXPECT_TRUE(late->isEnd);
    EXPECT_EQ(late->refCount(), 1); // the frame released it
    for (const auto& a : rec->nestArgs)
    {
        EXPECT_EQ(a->refCount(), 1);
    }

    // The emptied contexts stay until the update reaches them.
    EXPECT_EQ(rec->getLiveContextCount(), 3);
    EXPECT_FALSE(rec->step());
    EXPECT_EQ(rec->getLiveContextCount(), 1);
}

// setTaskGroupPause takes effect only on a group that exists. killTaskGroup on a missing group
// creates it, so with killFirst group 7 is paused and the noter never runs: the log holds only
// "0:main" instead of also "0:n".
TEST(IceTask, KillingAMissingGroupCreatesItEmpty)
{
    for (const bool killFirst : {false, true})
    {
        Rec::SPtr rec(new Rec);
        if (killFirst)
        {
            rec->killTaskGroup(7);
        }
        rec->setTaskGroupPause(7, true); // only an existing group can be paused
        rec->launchNoter(7, "n");
        rec->step();
        EXPECT_EQ(rec->log.size(), killFirst ? 1u : 2u) << killFirst;
    }
}

// main ends at frame 0, so only the sleeper keeps the task alive. It was put to sleep for 5 frames
// at frame 0; it is killed at frame 1, where its clean-up logs at once. Its context, however, is
// reached only at frame 6, when the wait would have ended. The task finishes there and onEnd logs
// "6:onEnd".
TEST(IceTask, KilledSleeperIsFreedAtItsSixthVisitAndKeepsTheTaskAliveTillThen)
{
    Rec::SPtr rec(new Rec);
    rec->mainEnds = true;
    rec->launchNoter(1, "s", 5);
    EXPECT_FALSE(rec->step());
    rec->killTaskGroup(1);
    int visits = 0;
    bool done = false;
    while (!done && visits < 20)
    {
        done = rec->step();
        ++visits;
    }
    // Six steps, frames 1 through 6.
    EXPECT_EQ(visits, 6);
    EXPECT_EQ(rec->log, (Log{"0:main", "0:s", "1:~s", "6:onEnd"}));
}

// A paused group's sleep countdown stops and resumes where it left off, which moves the noter's
// entries from frames 3 and 6 to 7 and 10.
TEST(IceTask, PauseFreezesWaits)
{
    Rec::SPtr rec(new Rec);
    rec->launchNoter(1, "p", 2);
    rec->step();
    rec->step();
    rec->setTaskGroupPause(1, true);
    for (int i = 0; i < 4; ++i)
    {
        rec->step();
    }
    rec->setTaskGroupPause(1, false);
    for (int i = 0; i < 5; ++i)
    {
        rec->step();
    }
    // Runs at 0, counts down at 1, frozen 2-5, counts down at 6, runs at 7 and 10.
    EXPECT_EQ(rec->log, (Log{"0:main", "0:p", "7:p", "10:p"}));
}

// A pause set by a coroutine of the group being run does not stop the rest of that group in this
// frame; "after" still runs at frame 0, and nothing in group 1 runs at frame 1.
TEST(IceTask, GroupPausedByItsOwnCoroutineFinishesThisFrame)
{
    Rec::SPtr rec(new Rec);
    rec->launchCoroutine(&Rec::pauser, new IceTask::IceCoArgs, 1);
    rec->launchNoter(1, "after");
    rec->step();
    rec->step();
    EXPECT_EQ(rec->log, (Log{"0:main", "0:pause", "0:after"}));
}

// The task is updated as a child through updateTree rather than step, so frame is advanced by
// hand.
TEST(IceTask, EndRequestRunsOnEndOnceAndNoCoroutine)
{
    IceTask::SPtr root(new IceTask);
    Rec::SPtr rec(new Rec);
    root->addChildTask(rec.get());
    IceTSharedPointer<Rec::IceCoArgsnoter> n = rec->launchNoter(1, "n");
    IceTaskNode::updateTree(root.get());
    ++rec->frame;

    // After the end request the next update runs onEnd and no coroutine: "n" would otherwise note
    // again at frame 1. The second updateTree shows that onEnd runs once and that the finished
    // task has left its parent.
    rec->requestEnd();
    IceTaskNode::updateTree(root.get());
    IceTaskNode::updateTree(root.get());
    EXPECT_EQ(rec->log, (Log{"0:main", "0:n", "1:onEnd"}));
    EXPECT_EQ(root->getChildCount(), 0u);

    // Destroyed with the task: no clean-up entry, no isEnd.
    rec.reset();
    EXPECT_FALSE(n->isEnd);
    EXPECT_EQ(n->refCount(), 1);
}

// The noter ends at its second entry in frame 1; its clean-up, then onEnd, run in that same
// update, which returns true.
TEST(IceTask, TaskWhoseLastCoroutineEndsFinishesInThatUpdate)
{
    Rec::SPtr rec(new Rec);
    rec->mainEnds = true;
    rec->launchNoter(1, "n", 0, 2);
    EXPECT_FALSE(rec->step());
    EXPECT_TRUE(rec->step());
    EXPECT_EQ(rec->log, (Log{"0:main", "0:n", "1:n", "1:~n", "1:onEnd"}));
}

// Ten where coroutines plus main make 11 live contexts. All ten end in one frame, and each records
// a distinct address in the order they ran.
TEST(IceTask, ContextSlotsComeBackLastInFirstOut)
{
    Rec::SPtr rec(new Rec);
    for (int i = 0; i < 10; ++i) // the main context and these fill more than one block
    {
        rec->launchCoroutine(&Rec::where, new IceTask::IceCoArgs, 1);
    }
    EXPECT_EQ(rec->getLiveContextCount(), 11);
    rec->step();
    EXPECT_EQ(rec->getLiveContextCount(), 1);
    std::vector<const IceTask::IceContext*> first = rec->contexts;
    for (size_t i = 0; i < first.size(); ++i)
    {
        for (size_t j = i + 1; j < first.size(); ++j)
        {
            EXPECT_NE(first[i], first[j]);
        }
    }
    rec->contexts.clear();
    rec->launchCoroutine(&Rec::where, new IceTask::IceCoArgs, 1);
    rec->launchCoroutine(&Rec::where, new IceTask::IceCoArgs, 1);
    rec->step();
    // The two new launches get the slots freed last: first[9], then first[8].
    EXPECT_EQ(rec->contexts, (std::vector<const IceTask::IceContext*>{first[9], first[8]}));
}
} // namespace

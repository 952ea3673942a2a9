#include "engine/core/IceCoroutine.h"
#include "IceTaskTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using icetest::Log;
using icetest::LogTask;
using icetest::Tracker;

namespace
{
// A coroutine whose locals survive its yields and sleeps, and whose result travels back in its block.
class Counter : public LogTask
{
public:
    struct IceCoArgscount : IceCoArgs
    {
        int* alive = nullptr;
        int32_t sum = 0; // result
    };

    bool count(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
            int32_t i = 0;
            int32_t sum = 0;
            std::string trail;
            IceTSharedPointer<Tracker> held;
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgscount);
        lo->held = new Tracker(args->alive);
        for (lo->i = 0; lo->i < 4; ++lo->i)
        {
            lo->sum += lo->i;
            lo->trail += char('a' + lo->i);
            note(lo->trail);
            ICE_CO_SLEEP(lo->i);
        }
        args->sum = lo->sum;
        ICE_CO_FINISH();
    }
};

TEST(IceCoroutine, LocalsSurviveYieldsAndGoWithTheFrame)
{
    int alive = 0;
    IceTSharedPointer<Counter> task(new Counter);
    IceTSharedPointer<Counter::IceCoArgscount> args(new Counter::IceCoArgscount);
    args->alive = &alive;
    task->launchCoroutine(&Counter::count, args, 1);
    for (int i = 0; i <= 10; ++i)
    {
        task->step();
        if (i == 9)
        {
            EXPECT_EQ(alive, 1);
        }
    }
    // Sleep n resumes n + 1 frames later: entries at 0, 1, 3 and 6, the end at 10.
    EXPECT_EQ(task->log, (Log{"0:a", "1:ab", "3:abc", "6:abcd"}));
    EXPECT_TRUE(args->isEnd);
    EXPECT_EQ(args->sum, 6);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(task->getLiveContextCount(), 1);
}

// A coroutine that calls itself three levels deep; each level returns its depth through its block.
class Diver : public LogTask
{
public:
    struct IceCoArgsdive : IceCoArgs
    {
        explicit IceCoArgsdive(int32_t d) : depth(d) {}
        int32_t depth;
        int32_t reached = -1; // result
    };

    bool dive(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
            IceTSharedPointer<IceCoArgsdive> deeper;
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgsdive);
        note("down" + std::to_string(args->depth));
        if (args->depth == 0)
        {
            args->reached = 0;
            ICE_CO_END();
        }
        lo->deeper = new IceCoArgsdive(args->depth - 1);
        ICE_CO_CALL(&Diver::dive, lo->deeper);
        args->reached = lo->deeper->reached + 1;
        note("up" + std::to_string(args->depth));
        ICE_CO_END();
        ICE_CO_FINISH();
    }
};

TEST(IceCoroutine, NestedCallsThreeDeepRunWithinOneFrame)
{
    IceTSharedPointer<Diver> task(new Diver);
    IceTSharedPointer<Diver::IceCoArgsdive> args(new Diver::IceCoArgsdive(3));
    task->launchCoroutine(&Diver::dive, args, 1);
    task->step();
    EXPECT_EQ(task->log, (Log{"0:down3", "0:down2", "0:down1", "0:down0", "0:up1", "0:up2", "0:up3"}));
    EXPECT_TRUE(args->isEnd);
    EXPECT_EQ(args->reached, 3);
    EXPECT_EQ(task->getLiveContextCount(), 1);
}

// A boss-like task whose finishing move, called from its fight coroutine, kills the fight's own group.
class Fighter : public LogTask
{
public:
    static constexpr uint32_t kGroupFight = 144;
    static constexpr uint32_t kGroupOther = 2;

    struct IceCoArgsfinale : IceCoArgs
    {
        bool guard = true; // false: the body forgets the guard and just yields
    };

    bool fight(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgsfinale);
        note("fight");
        {
            IceTSharedPointer<IceCoArgsfinale> finaleArgs(new IceCoArgsfinale);
            finaleArgs->guard = args->guard;
            callee = finaleArgs;
        }
        ICE_CO_CALL(&Fighter::finale, callee);
        note("fight resumed");
        ICE_CO_CLEANUP();
        note("~fight");
        ICE_CO_FINISH();
    }

    bool finale(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
            IceTSharedPointer<Tracker> held;
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgsfinale);
        lo->held = new Tracker(&alive);
        note("finale");
        killTaskGroup(kGroupFight);
        // The frame is gone, but this entry still holds the blocks, so they stay readable.
        note(lo->held ? "locals held" : "locals lost");
        if (args->guard)
        {
            ICE_CO_GUARD();
            note("unreachable");
        }
        ICE_CO_YIELD();
        note("unreachable");
        ICE_CO_CLEANUP();
        note("~finale");
        ICE_CO_FINISH();
    }

    bool flash(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        for (;;)
        {
            ICE_CO_SLEEP(3);
        }
        ICE_CO_CLEANUP();
        note("~" + std::to_string(ctx.getWait()) + "flash");
        ICE_CO_FINISH();
    }

    IceTask::IceCoArgs::SPtr callee;
    int alive = 0;
};

TEST(IceCoroutine, KillingItsOwnGroupCleansUpInsideTheKillAndFreesTheContextAfter)
{
    for (const bool guard : {true, false})
    {
        IceTSharedPointer<Fighter> task(new Fighter);
        IceTSharedPointer<Fighter::IceCoArgsfinale> args(new Fighter::IceCoArgsfinale);
        args->guard = guard;
        task->launchCoroutine(&Fighter::flash, new IceTask::IceCoArgs, Fighter::kGroupFight);
        task->launchCoroutine(&Fighter::fight, args, Fighter::kGroupFight);
        task->launchCoroutine(&Fighter::flash, new IceTask::IceCoArgs, Fighter::kGroupOther);
        EXPECT_EQ(task->getLiveContextCount(), 4);

        task->step();
        // The sleeping sibling and then both frames of the killing context, outermost first, clean up inside
        // the kill; the finale's entry then leaves without touching its frame.
        EXPECT_EQ(task->log,
                  (Log{"0:fight", "0:finale", "0:~3flash", "0:~fight", "0:~finale", "0:locals held"}))
            << guard;
        EXPECT_TRUE(args->isEnd);
        EXPECT_TRUE(task->callee->isEnd);
        EXPECT_EQ(task->alive, 0);
        // The killing context is freed as soon as its body returned; the sibling killed in its sleep waits
        // out its count first. The other group's coroutine goes on.
        EXPECT_EQ(task->getLiveContextCount(), 3);
        for (int i = 0; i < 4; ++i)
        {
            task->step();
        }
        EXPECT_EQ(task->getLiveContextCount(), 2);
        EXPECT_EQ(task->log.size(), 6u);
    }
}
// A caller whose callee leaves in one of several ways; the log shows in which frame the caller resumes.
class Leaver : public LogTask
{
public:
    static constexpr uint32_t kGroup = 3;

    enum class Way
    {
        End,                 // ICE_CO_END
        HelperEndsThenEnd,   // a helper ends the frame on the body's way to its own end
        HelperEnds,          // a helper ends the frame; the guard leaves
        HelperEndsThenYield, // the same without a guard: the yield writes nothing
        HelperEndsThenCall,  // the same: the call pushes nothing
        KillsOwnGroup,       // killTaskGroup of its own group; the guard leaves
    };

    struct IceCoArgsleave : IceCoArgs
    {
        explicit IceCoArgsleave(Way w) : way(w) {}
        Way way;
    };

    bool caller(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgsleave);
        ICE_CO_CALL(&Leaver::leave, new IceCoArgsleave(args->way));
        note("caller resumed");
        ICE_CO_YIELD();
        note("caller again");
        ICE_CO_FINISH();
    }

    bool leave(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgsleave);
        note("leave");
        switch (args->way)
        {
            case Way::End:
                break;
            case Way::HelperEndsThenEnd:
                finishUp(ctx);
                break;
            case Way::HelperEnds:
                finishUp(ctx);
                ICE_CO_GUARD();
                note("unreachable");
                break;
            case Way::HelperEndsThenYield:
            case Way::HelperEndsThenCall:
                finishUp(ctx);
                break;
            case Way::KillsOwnGroup:
                killTaskGroup(kGroup);
                ICE_CO_GUARD();
                note("unreachable");
                break;
        }
        if (args->way == Way::HelperEndsThenYield)
        {
            ICE_CO_YIELD();
            note("unreachable");
        }
        if (args->way == Way::HelperEndsThenCall)
        {
            ICE_CO_CALL(&Leaver::stray, new IceCoArgs);
            note("unreachable");
        }
        ICE_CO_END();
        ICE_CO_FINISH();
    }

    // Pushed only by a body that forgot its frame was gone.
    bool stray(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        note("stray");
        ICE_CO_FINISH();
    }

    // Called code that ends the running coroutine, as a helper shared by several bodies would.
    void finishUp(IceContext& ctx)
    {
        note("helper ends it");
        ctx.endCoroutine();
    }
};

TEST(IceCoroutine, ACallerResumesInTheNextFrameWhenItsCalleeWasEndedUnderItsFeet)
{
    using Way = Leaver::Way;
    struct Case
    {
        Way way;
        Log log;
    };
    // Only an entry that was about to end anyway hands on to the caller at once; every other entry whose
    // frame is gone answers false, and the caller waits for the next frame. A killed group has no caller
    // left to resume.
    const Case cases[] = {
        {Way::End, {"0:leave", "0:caller resumed", "1:caller again"}},
        {Way::HelperEndsThenEnd, {"0:leave", "0:helper ends it", "0:caller resumed", "1:caller again"}},
        {Way::HelperEnds, {"0:leave", "0:helper ends it", "1:caller resumed", "2:caller again"}},
        {Way::HelperEndsThenYield, {"0:leave", "0:helper ends it", "1:caller resumed", "2:caller again"}},
        {Way::HelperEndsThenCall, {"0:leave", "0:helper ends it", "1:caller resumed", "2:caller again"}},
        {Way::KillsOwnGroup, {"0:leave"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.way));
        IceTSharedPointer<Leaver> task(new Leaver);
        IceTSharedPointer<Leaver::IceCoArgsleave> args(new Leaver::IceCoArgsleave(c.way));
        task->launchCoroutine(&Leaver::caller, args, Leaver::kGroup);
        for (int i = 0; i < 4; ++i)
        {
            task->step();
        }
        EXPECT_EQ(task->log, c.log);
        EXPECT_TRUE(args->isEnd);
        EXPECT_EQ(task->getLiveContextCount(), 1) << "only the main coroutine is left";
    }
}

// A coroutine that starts a parallel one and waits for it by watching its block.
class CoroutineWaiter : public LogTask
{
public:
    bool watch(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
            IceTask::IceCoArgs::SPtr worker;
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        lo->worker = new IceCoArgs;
        launchCoroutine(&CoroutineWaiter::work, lo->worker, workerGroup);
        while (!lo->worker->isEnd)
        {
            ICE_CO_YIELD();
        }
        note("worker done");
        ICE_CO_FINISH();
    }

    bool work(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        note("work");
        ICE_CO_SLEEP(1);
        note("work ends");
        ICE_CO_FINISH();
    }

    uint32_t workerGroup = 0;
};

TEST(IceCoroutine, ALauncherSeesIsEndInTheFrameTheParallelCoroutineEnded)
{
    struct Case
    {
        uint32_t workerGroup;
        int killAfterFrame; // -1: the worker ends by itself
        Log log;
    };
    const Case cases[] = {
        // A smaller group: the worker first runs next frame, and ends before the watcher runs.
        {0, -1, {"1:work", "3:work ends", "3:worker done"}},
        // A greater group: the worker runs after the watcher, which sees the end one frame later.
        {9, -1, {"0:work", "2:work ends", "3:worker done"}},
        // Killed from outside between frames: seen in the next frame.
        {9, 0, {"0:work", "1:worker done"}},
    };
    for (const Case& c : cases)
    {
        IceTSharedPointer<CoroutineWaiter> task(new CoroutineWaiter);
        task->workerGroup = c.workerGroup;
        task->launchCoroutine(&CoroutineWaiter::watch, new IceTask::IceCoArgs, 5);
        for (int i = 0; i < 6; ++i)
        {
            task->step();
            if (i == c.killAfterFrame)
            {
                task->killTaskGroup(c.workerGroup);
            }
        }
        EXPECT_EQ(task->log, c.log) << c.workerGroup << " " << c.killAfterFrame;
    }
}

// Virtual coroutines are reached through the object's virtual table, and bodies of a class whose task part
// is not its first base still see their own object.
class Actor : public LogTask
{
public:
    virtual bool act(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        note("actor acts");
        ICE_CO_FINISH();
    }
};

struct Extra
{
    virtual ~Extra() = default;
    int32_t value = 7;
};

class Enemy : public Extra, public Actor
{
public:
    bool act(IceContext& ctx, IceContext::Stack& st) override
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        note("enemy acts " + std::to_string(value));
        ICE_CO_CALL(&Enemy::own, new IceCoArgs);
        ICE_CO_FINISH();
    }

    bool own(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        note("own " + std::to_string(value));
        ICE_CO_FINISH();
    }

    bool main(IceContext& ctx, IceContext::Stack& st) override
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        note("enemy main " + std::to_string(value));
        ICE_CO_FINISH();
    }
};

TEST(IceCoroutine, VirtualBodiesRunTheOverride)
{
    IceTSharedPointer<Enemy> enemy(new Enemy);
    enemy->launchCoroutine(&Actor::act, new IceTask::IceCoArgs, 1);
    EXPECT_TRUE(enemy->step());
    EXPECT_EQ(enemy->log, (Log{"0:enemy main 7", "0:enemy acts 7", "0:own 7", "0:onEnd"}));

    IceTSharedPointer<Actor> actor(new Actor);
    actor->launchCoroutine(&Actor::act, new IceTask::IceCoArgs, 1);
    actor->step();
    EXPECT_EQ(actor->log, (Log{"0:actor acts"}));
}
} // namespace

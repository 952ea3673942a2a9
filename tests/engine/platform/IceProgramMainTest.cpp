#include "engine/platform/IceProgramMain.h"

#include "engine/core/IceSResPool.h"
#include "engine/core/IceTaskNode.h"
#include "engine/platform/IceGameHooks.h"
#include "engine/platform/IceSApplication.h"
#include "engine/platform/IceSFrameWindow.h"
#include "engine/platform/IceSInputEng.h"
#include "engine/platform/IceSSoundEng.h"
#include "engine/platform/IceSStorageEng.h"
#include "engine/platform/IceSSystemServices.h"
#include "engine/platform/IceStopwatch.h"
#include "engine/render/IceSGraEng.h"
#include "tests/support/FakeGame.h"
#include "tests/support/IceEngineFixture.h"
#include "tests/support/IceProgramRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The orders as the engine defines them, written out independently of the table.
const std::vector<std::string> kStartupNames = {
    "IceSFrameWindow", "IceSGraEng",     "IceSResPool",         "IceSFontEng",
    "IceSSoundEng",    "IceSWndEng",     "IceSInputEng",        "IceSCursor",
    "IceSClipboard",   "IceSStorageEng", "IceSPlatformUtility", "IceSApplication",
    "IceSHitEng",      "IceSScrollEng",  "IceSSetEng",          "IceSSceneContext",
};
const std::vector<std::string> kShutdownNames = {
    "IceSSceneContext", "IceSSetEng",          "IceSScrollEng",  "IceSHitEng",
    "IceSApplication",  "IceSPlatformUtility", "IceSStorageEng", "IceSClipboard",
    "IceSCursor",       "IceSInputEng",        "IceSWndEng",     "IceSSoundEng",
    "IceSFontEng",      "IceSGraEng",          "IceSResPool",    "IceSFrameWindow",
};

/// Replaces every row with one that only notes its creation and destruction, so the order of all sixteen
/// services shows, built or not.
class IceServiceOrderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sTrace.clear();
        sExisting.clear();
        for (IceServiceRow& row : engineServiceTable())
        {
            const std::string name = row.name;
            row.exists = [name] { return sExisting.count(name) != 0; };
            row.create = [name]
            {
                sTrace.push_back("+" + name);
                sExisting.insert(name);
            };
            row.destroy = [name]
            {
                sTrace.push_back("-" + name);
                sExisting.erase(name);
            };
        }
        IceGameHooks hooks;
        hooks.finalize = [] { sTrace.push_back("gameFinalize"); };
        IceGameHooks::set(hooks);
    }
    void TearDown() override
    {
        engineServiceTableReset();
        IceGameHooks::clear();
    }

    static std::vector<std::string> marked(char mark, const std::vector<std::string>& names)
    {
        std::vector<std::string> out;
        for (const std::string& name : names)
        {
            out.push_back(mark + name);
        }
        return out;
    }

    inline static std::vector<std::string> sTrace;
    inline static std::set<std::string> sExisting;
};

TEST_F(IceServiceOrderTest, StartupAndShutdownFollowTheFixedOrders)
{
    engineStartup();
    EXPECT_EQ(sTrace, marked('+', kStartupNames));

    sTrace.clear();
    engineShutdown();
    std::vector<std::string> expected = {"gameFinalize"};
    for (const std::string& name : marked('-', kShutdownNames))
    {
        expected.push_back(name);
    }
    EXPECT_EQ(sTrace, expected);
    EXPECT_TRUE(sExisting.empty());
}

TEST_F(IceServiceOrderTest, StartupCreatesOnlyWhatIsMissingAndShutdownOnlyWhatIsThere)
{
    sExisting = {"IceSResPool", "IceSApplication"};
    engineStartup();
    EXPECT_EQ(std::count(sTrace.begin(), sTrace.end(), "+IceSResPool"), 0);
    EXPECT_EQ(sTrace.size(), kStartupNames.size() - 2);

    sTrace.clear();
    engineStartup();
    EXPECT_TRUE(sTrace.empty());

    sExisting.erase("IceSInputEng");
    sExisting.erase("IceSGraEng");
    engineShutdown();
    EXPECT_EQ(sTrace.size(), 1 + kShutdownNames.size() - 2);
    EXPECT_EQ(std::count(sTrace.begin(), sTrace.end(), "-IceSInputEng"), 0);
    EXPECT_TRUE(sExisting.empty());
}

class IceEngineStartupTest : public IceEngineFixture
{
protected:
    /// Which of the services built so far exist, in start-up order.
    static std::vector<bool> builtServices()
    {
        return {IceSFrameWindow::instance() != nullptr,     IceSGraEng::instance() != nullptr,
                IceSResPool::instance() != nullptr,         IceSSoundEng::instance() != nullptr,
                IceSInputEng::instance() != nullptr,        IceSCursor::instance() != nullptr,
                IceSClipboard::instance() != nullptr,       IceSStorageEng::instance() != nullptr,
                IceSPlatformUtility::instance() != nullptr, IceSApplication::instance() != nullptr};
    }
};

TEST_F(IceEngineStartupTest, StartsEveryBuiltServiceAndStopsThemAllRepeatedly)
{
    const std::vector<bool> all(10, true);
    const std::vector<bool> none(10, false);
    for (int32_t round = 0; round < 3; ++round)
    {
        startEngine();
        ASSERT_EQ(builtServices(), all);
        runFrames(3);
        EXPECT_EQ(framesStepped(), 3);
        stopEngine();
        EXPECT_EQ(builtServices(), none);
    }
}

TEST_F(IceEngineStartupTest, ASecondStartupKeepsTheServicesItFinds)
{
    IceSApplication* application = IceSApplication::instance();
    IceSGraEng* graphics = IceSGraEng::instance();
    engineStartup();
    EXPECT_EQ(IceSApplication::instance(), application);
    EXPECT_EQ(IceSGraEng::instance(), graphics);
}

TEST_F(IceEngineStartupTest, ShutdownAfterTheGameIsGoneStillStopsTheEngine)
{
    FakeGame::install();
    runFrames(1);
    IceGameHooks::get().finalize();
    IceSInputEng::destroy();
    engineShutdown();
    EXPECT_EQ(FakeGame::finalizeCalls, 2);
    EXPECT_EQ(IceSApplication::instance(), nullptr);
    EXPECT_EQ(IceSGraEng::instance(), nullptr);
    EXPECT_EQ(IceSResPool::instance(), nullptr);
}

TEST(IceProgramMain, PumpMessagesReportsAPostedQuitOnce)
{
    int32_t exitCode = -5;
    EXPECT_FALSE(pumpMessages(exitCode));
    EXPECT_EQ(exitCode, -5);
    postQuitMessage(7);
    EXPECT_TRUE(pumpMessages(exitCode));
    EXPECT_EQ(exitCode, 7);
    EXPECT_FALSE(pumpMessages(exitCode));
}

/// Takes `durations[i]` microseconds of fake time in frame i, notes when each frame began and posts the
/// quit in the last one.
class FrameTimer final : public IceTaskNode
{
public:
    FrameTimer(FakeHostClock& clock, std::vector<int64_t> durations)
        : mClock(clock), mDurations(std::move(durations))
    {
    }
    bool update() override
    {
        starts.push_back(mClock.ticks);
        mClock.advanceMicroseconds(mDurations[starts.size() - 1]);
        if (starts.size() == mDurations.size())
        {
            postQuitMessage(0);
            return true;
        }
        return false;
    }

    std::vector<int64_t> starts;

private:
    FakeHostClock& mClock;
    std::vector<int64_t> mDurations;
};

class IceMainLoopTest : public IceEngineFixture
{
protected:
    /// Runs the loop over frames of the given durations; the frames' start times, with the loop starting at
    /// time 0, and the yields and sleeps it took.
    std::vector<int64_t> runLoop(std::vector<int64_t> durations, int32_t& yields, int32_t& sleeps)
    {
        IceStopwatch stopwatch(clock());
        stopwatch.start();
        initFrame();
        auto* timer = new FrameTimer(clock(), durations);
        IceTaskNode::SPtr keep(timer);
        app().rootTask()->addChildTask(timer);
        clock().yields = 0;
        clock().sleeps = 0;
        EXPECT_EQ(runMainLoop(stopwatch), 0);
        yields = clock().yields;
        sleeps = clock().sleeps;
        return timer->starts;
    }

    static std::vector<int64_t> gaps(const std::vector<int64_t>& starts)
    {
        std::vector<int64_t> out;
        for (size_t i = 1; i < starts.size(); ++i)
        {
            out.push_back(starts[i] - starts[i - 1]);
        }
        return out;
    }
};

// One period is 16,666.7 µs. The fake loop sleeps to 2 ms before the frame is due (14,666.7 µs, rounded up
// to 14,667), then yields in steps of 1,000 µs: 15,667, 16,667, which is past the period.
TEST_F(IceMainLoopTest, FastFramesSleepUntilMoreThanOnePeriodHasPassedSinceTheLastBegan)
{
    int32_t yields = 0;
    int32_t sleeps = 0;
    const std::vector<int64_t> starts = runLoop({2000, 2000, 2000, 2000}, yields, sleeps);
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_EQ(starts[0], 16667);
    // The frame's own 2 ms count towards the next period: the sleep after it is 2 ms shorter.
    EXPECT_EQ(gaps(starts), (std::vector<int64_t>{16667, 16667, 16667}));
    // One sleep per wait, and only the last 2 ms spent yielding.
    EXPECT_EQ(sleeps, 4);
    EXPECT_EQ(yields, 4 * 2);
}

TEST_F(IceMainLoopTest, SlowFramesRunBackToBackWithoutCatchingUp)
{
    int32_t yields = 0;
    int32_t sleeps = 0;
    const std::vector<int64_t> starts = runLoop({40000, 40000, 100000, 2000, 2000}, yields, sleeps);
    ASSERT_EQ(starts.size(), 5u);
    // After the 100 ms frame one frame follows at once, then the pace is one period again: the five
    // missed periods are not made up.
    EXPECT_EQ(gaps(starts), (std::vector<int64_t>{40000, 40000, 100000, 16667}));
    // Waits only before the first frame and after the short one.
    EXPECT_EQ(sleeps, 2);
    EXPECT_EQ(yields, 2 * 2);
}

TEST_F(IceMainLoopTest, ProgramMainRunsTheGameUntilItQuitsAndStopsEverything)
{
    stopEngine();
    pickStandIns();
    FakeGame::install();
    FakeGame::onInitialize = [this] {
        IceSApplication::instance()->rootTask()->addChildTask(new FrameTimer(clock(), {1000, 1000, 1000}));
    };
    EXPECT_EQ(iceRunProgramMainKeepingSignals(), 0);
    EXPECT_EQ(FakeGame::initializeCalls, 1);
    // Once after the loop and once at the start of the shutdown.
    EXPECT_EQ(FakeGame::finalizeCalls, 2);
    EXPECT_EQ(IceSApplication::instance(), nullptr);
    EXPECT_EQ(IceSGraEng::instance(), nullptr);
    EXPECT_EQ(iceStartupSettings().storePlatform, 0);
}

TEST_F(IceMainLoopTest, AQuitPostedBeforeTheProgramStartsEndsNothingOfIt)
{
    stopEngine();
    pickStandIns();
    FakeGame::install();
    IceTaskNode::SPtr timer;
    FakeGame::onInitialize = [this, &timer]
    {
        timer = new FrameTimer(clock(), {1000, 1000, 1000});
        IceSApplication::instance()->rootTask()->addChildTask(timer.get());
    };
    // A window destroyed while no loop ran posted a quit that nobody took.
    postQuitMessage(5);
    EXPECT_EQ(iceRunProgramMainKeepingSignals(), 0);
    FakeGame::onInitialize = nullptr;
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(static_cast<FrameTimer*>(timer.get())->starts.size(), 3u) << "the run went on to its own quit";
}

TEST(IceProgramMainDeathTest, CrashSignalsSayWhichAndEndWithCodeOneWithoutExitHandlers)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<std::pair<int, std::string>> cases = {
        {SIGABRT, "fatal signal SIGABRT (abort); the program ends\n"},
        {SIGILL, "fatal signal SIGILL (illegal instruction); the program ends\n"},
        {SIGSEGV, "fatal signal SIGSEGV (segmentation fault); the program ends\n"},
        {SIGFPE, "fatal signal SIGFPE (arithmetic error); the program ends\n"},
    };
    for (const auto& [signal, line] : cases)
    {
        EXPECT_EXIT(
            {
                std::atexit([] { std::fputs("exit handler ran\n", stderr); });
                installCrashSignalHandlers();
                std::raise(signal);
            },
            ::testing::ExitedWithCode(1),
            ::testing::AllOf(::testing::HasSubstr(line),
                             ::testing::Not(::testing::HasSubstr("exit handler ran")),
                             ::testing::Not(::testing::HasSubstr("Sanitizer"))))
            << "signal " << signal;
    }
}
} // namespace

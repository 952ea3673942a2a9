// The game executable as a player's system starts it: its own process, its exit code, what it prints.

#include "tests/support/IceTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

/// How long a run that should end by itself may take: the sanitised build with a software renderer is
/// slow to start on a busy machine.
constexpr auto kStartLimit = std::chrono::seconds(60);
/// How soon the program must be gone after SIGTERM: a second. The sanitised build the tests run allocates
/// and frees at a fraction of the speed, with the software renderer on the same thread, and is given three.
#if defined(__SANITIZE_ADDRESS__)
constexpr auto kQuitLimit = std::chrono::seconds(3);
#else
constexpr auto kQuitLimit = std::chrono::seconds(1);
#endif

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// One run of the game with its output in files of a scratch folder that is also its home, so the
/// player's own settings are never touched.
class IceGameProcess
{
public:
    /// Runs the game in `workingFolder` with the test's environment changed: `set` variables set, `unset`
    /// ones removed.
    IceGameProcess(const std::string& folder, const std::string& workingFolder,
                   std::vector<std::string> arguments, const std::map<std::string, std::string>& set,
                   const std::vector<std::string>& unset)
        : mOut(folder + "/stdout.txt"), mErr(folder + "/stderr.txt")
    {
        // Everything is prepared before the fork: the child of a process with threads may only make calls
        // that take no locks until it execs.
        std::map<std::string, std::string> variables;
        for (char** entry = environ; *entry != nullptr; ++entry)
        {
            const std::string text = *entry;
            const size_t equals = text.find('=');
            if (equals != std::string::npos)
            {
                variables[text.substr(0, equals)] = text.substr(equals + 1);
            }
        }
        for (const auto& [name, value] : set)
        {
            variables[name] = value;
        }
        for (const std::string& name : unset)
        {
            variables.erase(name);
        }
        variables["HOME"] = folder;
        variables["XDG_DATA_HOME"] = folder;
        std::vector<std::string> environment;
        for (const auto& [name, value] : variables)
        {
            environment.push_back(name + "=" + value);
        }
        std::vector<char*> envp;
        for (std::string& entry : environment)
        {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        std::string program = ICE_GAME_EXECUTABLE;
        std::vector<char*> argv = {program.data()};
        for (std::string& argument : arguments)
        {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        const int out = ::open(mOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(mErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

        mPid = fork();
        if (mPid == 0)
        {
            if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0 ||
                chdir(workingFolder.c_str()) != 0)
            {
                _exit(127);
            }
            execve(program.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        ::close(out);
        ::close(err);
    }
    ~IceGameProcess()
    {
        if (mPid > 0 && !mEnded)
        {
            kill(mPid, SIGKILL);
            int status = 0;
            waitpid(mPid, &status, 0);
        }
    }

    /// Waits until the program has written a line, or until `limit`; false when it ended or wrote nothing.
    bool waitForFirstLine(Clock::duration limit)
    {
        const Clock::time_point end = Clock::now() + limit;
        while (Clock::now() < end)
        {
            if (readAll(mOut).find('\n') != std::string::npos)
            {
                return true;
            }
            if (poll())
            {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    /// Waits up to `limit` for the program to end; true when it did.
    bool waitForEnd(Clock::duration limit)
    {
        const Clock::time_point end = Clock::now() + limit;
        while (!poll())
        {
            if (Clock::now() >= end)
            {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    void signal(int number) const { kill(mPid, number); }

    bool exited() const { return mEnded && WIFEXITED(mStatus); }
    int exitCode() const { return WEXITSTATUS(mStatus); }
    std::string out() const { return readAll(mOut); }
    std::string err() const { return readAll(mErr); }

private:
    bool poll()
    {
        if (!mEnded && waitpid(mPid, &mStatus, WNOHANG) == mPid)
        {
            mEnded = true;
        }
        return mEnded;
    }

    std::string mOut;
    std::string mErr;
    pid_t mPid = -1;
    int mStatus = 0;
    bool mEnded = false;
};

/// The folder the program is started from in the build: beside the test data set.
std::string stageBinFolder()
{
    return std::filesystem::path(ICE_GAME_EXECUTABLE).parent_path().string();
}

/// Until the game has written its first line of output, or has run for a while without one. A line seen
/// here was written while the game ran, which only line-buffered output does when it goes to a file.
void waitUntilRunning(IceGameProcess& game)
{
    constexpr auto kQuietStart = std::chrono::seconds(5);
    if (!game.waitForFirstLine(kQuietStart))
    {
        ASSERT_FALSE(game.waitForEnd(std::chrono::seconds(0))) << "the game ended while starting\n"
                                                               << game.out() << game.err();
    }
}

TEST(IceGameProcess, QuitSignalsEndARunningGameCleanlyWithinASecond)
{
    // A machine busy with other work can stretch one ending past the second; an ending slow by itself is slow
    // every time. So the quickest of a few runs must make it, and every run must end cleanly.
    constexpr int kAttempts = 3;
    for (int signal : {SIGTERM, SIGINT})
    {
        auto quickest = Clock::duration::max();
        for (int attempt = 0; attempt < kAttempts && quickest > kQuitLimit; ++attempt)
        {
            IceTempFolder folder;
            // Measured is the program's own ending. The sanitiser's leak search at exit takes longer than
            // that (the in-process program tests search the same shutdown for leaks), and the OpenGL driver,
            // in a home without its shader cache, writes the cache before its context goes.
            IceGameProcess game(folder.path(), stageBinFolder(), {},
                                {{"SDL_VIDEODRIVER", "offscreen"},
                                 {"ASAN_OPTIONS", "detect_leaks=0"},
                                 {"MESA_SHADER_CACHE_DISABLE", "true"}},
                                {});
            waitUntilRunning(game);
            // Past start-up's own loading, so what is measured is the ending alone.
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const Clock::time_point sent = Clock::now();
            game.signal(signal);
            ASSERT_TRUE(game.waitForEnd(std::chrono::seconds(30)))
                << "the game did not end on signal " << signal;
            quickest = std::min(quickest, Clock::now() - sent);
            ASSERT_TRUE(game.exited()) << "signal " << signal << " killed the game\n" << game.err();
            EXPECT_EQ(game.exitCode(), 0) << "signal " << signal << "\n" << game.err();
        }
        EXPECT_LE(quickest, kQuitLimit)
            << "signal " << signal << ": the quickest ending took "
            << std::chrono::duration_cast<std::chrono::milliseconds>(quickest).count() << " ms";
    }
}

// Without a display the program must not run on, invisible: it says why and ends with a failure.
TEST(IceGameProcess, WithoutADisplayItSaysSoAndFails)
{
    const std::vector<std::map<std::string, std::string>> displays = {
        {},                     // none set
        {{"DISPLAY", ":4711"}}, // one nobody serves
    };
    for (const auto& display : displays)
    {
        IceTempFolder folder;
        IceGameProcess game(folder.path(), stageBinFolder(), {}, display,
                            {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"});
        ASSERT_TRUE(game.waitForEnd(kStartLimit)) << "the game ran on without a display";
        ASSERT_TRUE(game.exited());
        EXPECT_NE(game.exitCode(), 0);
        const std::string err = game.err();
        const size_t at = err.find("cannot open a display: ");
        ASSERT_NE(at, std::string::npos) << err;
        // SDL's reason follows on the same line.
        EXPECT_GT(err.find('\n', at), at + std::string("cannot open a display: ").size()) << err;
    }
}

TEST(IceGameProcess, AMissingDataFolderIsNamedWithThePathSearchedAndTheGameEndsSayingSo)
{
    IceTempFolder folder;
    const std::string bin = folder.file("bin");
    ASSERT_TRUE(std::filesystem::create_directory(bin));
    IceGameProcess game(folder.path(), bin, {}, {{"SDL_VIDEODRIVER", "offscreen"}}, {});
    // Without its common resources the game cannot go past the logo: it says so and ends by itself.
    ASSERT_TRUE(game.waitForEnd(kStartLimit));
    EXPECT_NE(game.err().find("data folder not found: " + folder.file("Data")), std::string::npos)
        << game.err();
    EXPECT_NE(game.err().find("Data missing"), std::string::npos) << game.err();
    ASSERT_TRUE(game.exited());
    EXPECT_EQ(game.exitCode(), 0);
}

TEST(IceGameProcess, HelpPrintsTheUsageAndAnythingElseIsRefused)
{
    IceTempFolder folder;
    IceGameProcess help(folder.path(), stageBinFolder(), {"--help"}, {}, {"DISPLAY", "SDL_VIDEODRIVER"});
    ASSERT_TRUE(help.waitForEnd(kStartLimit));
    ASSERT_TRUE(help.exited());
    EXPECT_EQ(help.exitCode(), 0);
    EXPECT_EQ(help.out().rfind("usage: game", 0), 0u) << help.out();
    EXPECT_NE(help.out().find("F11"), std::string::npos);

    IceGameProcess wrong(folder.path(), stageBinFolder(), {"--fullscreen"}, {},
                         {"DISPLAY", "SDL_VIDEODRIVER"});
    ASSERT_TRUE(wrong.waitForEnd(kStartLimit));
    ASSERT_TRUE(wrong.exited());
    EXPECT_EQ(wrong.exitCode(), 2);
    EXPECT_NE(wrong.err().find("unknown argument \"--fullscreen\""), std::string::npos) << wrong.err();
    EXPECT_EQ(wrong.out(), "");
}
} // namespace

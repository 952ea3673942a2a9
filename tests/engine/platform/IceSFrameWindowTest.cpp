/*
 * Drives IceSFrameWindow through a FakeHostWindow and a FakeDisplay. The tests cover window
 * creation, the placement kept in a settings file, F11 with the mode and size requests, and host
 * key, text, mouse, drop and focus events turned into IceSInputEng queues. They also cover the
 * close path, up to whole program runs ended by the game or by a quit signal. The fixture's
 * creation step makes a new fake host on each start and records it in mHost, while the settings
 * file in the test's temporary folder survives restart(). Error boxes and close requests land in
 * file-level statics that SetUp resets, because their handlers are plain functions or captureless
 * lambdas.
 */
#include "engine/platform/IceSFrameWindow.h"

#include "engine/platform/IceGameHooks.h"
#include "engine/platform/IceProgramMain.h"
#include "engine/platform/IceSInputEng.h"
#include "engine/platform/host/IceHostMessageBox.h"
#include "engine/platform/host/IceHostSettings.h"
#include "tests/support/FakeHostWindow.h"
#include "tests/support/IceEngineFixture.h"
#include "tests/support/IceProgramRun.h"
#include "tests/support/IceTempFolder.h"

#include "engine/core/IceTaskNode.h"
#include "engine/platform/IceSApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using Kind = IceHostWindowEvent::Kind;
using IceKeyEvent = IceSInputEng::IceKeyEvent;
using IceMouseEvent = IceSInputEng::IceMouseEvent;
using IceTextEvent = IceSInputEng::IceTextEvent;

/// The graphics side as the window sees it: notes every reset; a back buffer only once the test gives one.
class FakeDisplay final : public IceSFrameWindow::IceDisplay
{
public:
    // One resetDevice call's arguments; the defaulted equality lets tests compare whole lists of
    // resets.
    struct Reset
    {
        int32_t width;
        int32_t height;
        uint8_t windowed;
        bool operator==(const Reset&) const = default;
    };

    void resetDevice(int32_t width, int32_t height, uint8_t windowed) override
    {
        resets.push_back({width, height, windowed});
    }
    // Returns false until a test sets a positive backWidth; the mouse and drop tests set a size
    // before pushing events.
    bool backBufferSize(int32_t& width, int32_t& height) const override
    {
        width = backWidth;
        height = backHeight;
        return backWidth > 0;
    }

    std::vector<Reset> resets;
    int32_t backWidth = 0;
    int32_t backHeight = 0;
};

struct ErrorBox
{
    std::string title;
    std::string message;
};
// File-level state, because the handlers registered in SetUp are a captureless lambda and a plain
// function pointer.
std::vector<ErrorBox> sErrorBoxes;
int32_t sCloseRequests = 0;

bool countCloseRequest()
{
    // Returning false leaves the window in place, as the close tests show; only the count records
    // the request.
    ++sCloseRequests;
    return false;
}

/// The engine with a fake window host whose placement lives in a settings file of the test's own folder.
class IceSFrameWindowTest : public IceEngineFixture
{
protected:
    void SetUp() override
    {
        // The statics are cleared and the display is set before start, so a window made after
        // start already talks to mDisplay.
        sErrorBoxes.clear();
        sCloseRequests = 0;
        IceHostSetErrorBoxHandler(
            [](const char* title, const char* message) {
                sErrorBoxes.push_back({title, message});
            });
        IceSFrameWindow::setDisplay(&mDisplay);
        start();
    }
    void TearDown() override
    {
        stopEngine();
        // A quit left posted by a destroyed window would end the next test's loop.
        int32_t exitCode = 0;
        (void)pumpMessages(exitCode);
        // The display is unset after the engine stops, since mDisplay dies with the fixture.
        IceSFrameWindow::setDisplay(nullptr);
        IceHostSetErrorBoxHandler(nullptr);
    }

    /// Starts the engine with a new fake host and a game that only counts close requests; the settings file
    /// stays.
    void start()
    {
        pickStandIns();
        // Each start replaces the frame window's creation step: a new FakeHostWindow goes to the
        // window and mHost follows it, while the same settings path is used, so restart() keeps
        // the stored placement.
        engineServiceRow(IceEngineService::FrameWindow).create = [this]
        {
            auto host = std::make_unique<FakeHostWindow>();
            mHost = host.get();
            IceSFrameWindow::create(std::move(host), settingsPath());
        };
        // These hooks hold only requestAppClose; tests that need other hooks set a new set after
        // start, which replaces this one.
        IceGameHooks hooks;
        hooks.requestAppClose = &countCloseRequest;
        IceGameHooks::set(hooks);
        engineStartup();
    }
    void restart()
    {
        stopEngine();
        start();
    }

    std::string settingsPath() const { return mFolder.file("settings.txt"); }
    static IceSFrameWindow& window() { return *IceSFrameWindow::instance(); }
    static IceSInputEng& inputEng() { return *IceSInputEng::instance(); }

    void open()
    {
        ASSERT_TRUE(window().createWindow());
        // Creation events are cleared so each test sees only the events it pushes.
        mHost->events.clear();
    }

    /// The placement as the settings file holds it.
    IceHostRect storedPlacement() const
    {
        IceHostSettings settings(settingsPath());
        EXPECT_TRUE(settings.load());
        uint32_t v[4] = {};
        EXPECT_TRUE(settings.readDword("WinPosX", v[0]));
        EXPECT_TRUE(settings.readDword("WinPosY", v[1]));
        EXPECT_TRUE(settings.readDword("WinWidth", v[2]));
        EXPECT_TRUE(settings.readDword("WinHeight", v[3]));
        // readDword gives unsigned words; the casts bring back negative positions stored with a
        // sign.
        return {static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]), static_cast<int32_t>(v[2]),
                static_cast<int32_t>(v[3])};
    }

    IceTempFolder mFolder;
    FakeDisplay mDisplay;
    FakeHostWindow* mHost = nullptr;
};

TEST_F(IceSFrameWindowTest, FirstStartIs1024By700AtTheOriginAndResizable)
{
    // No settings file exists yet, so the window takes the default size at the origin.
    ASSERT_TRUE(window().createWindow());
    ASSERT_EQ(mHost->created.size(), 1u);
    EXPECT_EQ(mHost->created[0].rect, (IceHostRect{0, 0, 1024, 700}));
    EXPECT_EQ(mHost->created[0].title, "Varnholt");
    EXPECT_TRUE(mHost->created[0].resizable);
    EXPECT_FALSE(mHost->created[0].fullScreen) << "a game that says nothing gets a window";
    EXPECT_TRUE(window().hasWindow());
    EXPECT_TRUE(sErrorBoxes.empty());
}

namespace
{
bool startsFullScreen()
{
    // Answering false to startsWindowed asks for full screen.
    return false;
}
} // namespace

// Settings that ask for full screen get it from the window's first picture on, never an empty window first;
// the placement stays the window to come back to (F11) and the one saved.
TEST_F(IceSFrameWindowTest, SettingsThatAskForFullScreenOpenTheWindowFullScreenKeepingItsPlacement)
{
    open();
    // A first run with the default hooks stores the client area of this frame rectangle.
    mHost->restore({120, 80, 808, 508});
    mHost->pushClose();
    window().dispatchEvents();
    restart();
    IceGameHooks hooks;
    hooks.requestAppClose = &countCloseRequest;
    hooks.startsWindowed = &startsFullScreen;
    IceGameHooks::set(hooks);
    // The restart above installed the default hooks; the ones set here replace them before the
    // window is made.
    ASSERT_TRUE(window().createWindow());
    ASSERT_EQ(mHost->created.size(), 1u);
    EXPECT_TRUE(mHost->created[0].fullScreen);
    // The stored client area is {120+4, 80+24, 808-8, 508-28}, with the fake's frame of 4, 24, 4,
    // 4.
    EXPECT_EQ(mHost->created[0].rect, (IceHostRect{124, 104, 800, 480}));
    EXPECT_EQ(IceSFrameWindow::s_isWindowed, 0);
    EXPECT_EQ(mHost->rect, IceHostWindow::kDefaultDesktop);

    mHost->pushClose();
    window().dispatchEvents();
    EXPECT_EQ(storedPlacement(), (IceHostRect{124, 104, 800, 480})) << "the placement, not the desktop";
    mHost->pushKey(IceSFrameWindow::kVkF11);
    window().dispatchEvents();
    EXPECT_EQ(IceSFrameWindow::s_isWindowed, 1);
    // F11 returns to the frame rectangle around the stored client area, the one restored before
    // the first close.
    EXPECT_EQ(mHost->rect, (IceHostRect{120, 80, 808, 508}));
}

TEST_F(IceSFrameWindowTest, WithTheStorePlatformTheWindowHasAFixedSize)
{
    iceStartupSettings().storePlatform = 1;
    const bool made = window().createWindow();
    // The flag is cleared before the assertion, so a failed assertion cannot leave it set for
    // later tests.
    iceStartupSettings().storePlatform = 0;
    ASSERT_TRUE(made);
    EXPECT_FALSE(mHost->created.at(0).resizable);
}

// The placement is the client area: a window with a frame of 4, 24, 4, 4 at {120, 80, 808, 508} keeps
// {124, 104, 800, 480}, and every start makes the same window again, never one grown by the frame.
TEST_F(IceSFrameWindowTest, PlacementIsWrittenAtCloseAndEveryStartMakesTheSameWindow)
{
    open();
    const IceHostRect placed = {120, 80, 808, 508};
    // restore places the frame rectangle; the window stores only its client part.
    mHost->restore(placed);
    mHost->pushClose();
    window().dispatchEvents();
    EXPECT_EQ(sCloseRequests, 1);
    EXPECT_EQ(storedPlacement(), (IceHostRect{124, 104, 800, 480}));

    for (int start = 0; start < 3; ++start)
    {
        // Each restart makes a new host that reads the same file, so neither the created client
        // rectangle nor the resulting frame rectangle may drift.
        restart();
        ASSERT_TRUE(window().createWindow());
        EXPECT_EQ(mHost->created.at(0).rect, (IceHostRect{124, 104, 800, 480})) << "start " << start;
        EXPECT_EQ(mHost->rect, placed) << "start " << start;
        mHost->pushClose();
        window().dispatchEvents();
        EXPECT_EQ(storedPlacement(), (IceHostRect{124, 104, 800, 480})) << "start " << start;
    }
}

TEST_F(IceSFrameWindowTest, NegativePositionsAreWrittenWithTheirSign)
{
    open();
    mHost->restore({-300, -20, 808, 508});
    mHost->pushClose();
    window().dispatchEvents();
    std::ifstream in(settingsPath());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Keys come out sorted, one key=value line each: -300+4 gives -296 and -20+24 gives 4, written
    // as signed text.
    EXPECT_EQ(text, "WinHeight=480\nWinPosX=-296\nWinPosY=4\nWinWidth=800\n");
}

TEST_F(IceSFrameWindowTest, ASettingsFileThatCannotBeWrittenIsSaidOnce)
{
    // A folder stands where the file should be, so the file can never replace it.
    ASSERT_TRUE(std::filesystem::create_directory(settingsPath()));
    open();
    ::testing::internal::CaptureStderr();
    // Three closes try three saves, and the error must still appear once.
    for (int close = 0; close < 3; ++close)
    {
        mHost->pushClose();
        window().dispatchEvents();
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(sCloseRequests, 3);
    EXPECT_EQ(said.find("the window's placement cannot be kept in " + settingsPath() + ": "), 0u) << said;
    // One newline means the message was printed a single time.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST_F(IceSFrameWindowTest, AClosingRequestWhileMinimisedShowsTheWindowFirst)
{
    open();
    // When the close arrives while the window is minimised, the window is restored once and the
    // game is still asked.
    mHost->minimize();
    mHost->pushClose();
    window().dispatchEvents();
    EXPECT_EQ(mHost->restoreCalls, 1);
    EXPECT_FALSE(mHost->minimized);
    EXPECT_EQ(sCloseRequests, 1);

    // A window in view is left as it is.
    mHost->pushClose();
    window().dispatchEvents();
    EXPECT_EQ(mHost->restoreCalls, 1);
}

TEST_F(IceSFrameWindowTest, AMaximisedOrFullScreenWindowSavesItsRestoredPlacement)
{
    open();
    mHost->restore({200, 100, 640, 480});
    // Dispatching lets the window note the restored rectangle before it is maximised.
    window().dispatchEvents();
    mHost->maximize();
    mHost->pushClose();
    window().dispatchEvents();
    // When maximised, the saved placement is the client area of the restored rectangle: {200+4,
    // 100+24, 640-8, 480-28}.
    EXPECT_EQ(storedPlacement(), (IceHostRect{204, 124, 632, 452}));

    mHost->restore({300, 150, 640, 480});
    mHost->pushKey(IceSFrameWindow::kVkF11);
    window().dispatchEvents();
    // The device takes the whole screen.
    mHost->maximize();
    // maximized is set back to false so the host looks full screen rather than maximised; the save
    // still uses the client area of {300, 150, 640, 480}.
    mHost->maximized = false;
    mHost->pushClose();
    window().dispatchEvents();
    EXPECT_EQ(storedPlacement(), (IceHostRect{304, 174, 632, 452}));
}

TEST_F(IceSFrameWindowTest, StoredPlacementIsClampedToTheUsableDesktop)
{
    IceHostSettings settings(settingsPath());
    ASSERT_TRUE(settings.writeDword("WinPosX", 1800));
    // writeInt keeps the negative Y; the other values are written as unsigned words.
    ASSERT_TRUE(settings.writeInt("WinPosY", -50));
    ASSERT_TRUE(settings.writeDword("WinWidth", 800));
    ASSERT_TRUE(settings.writeDword("WinHeight", 5000));
    ASSERT_TRUE(settings.save());
    mHost->desktop = {0, 30, 1920, 1050};
    ASSERT_TRUE(window().createWindow());
    // 1800+800 runs past 1920, so x becomes 1920-800 = 1120; y -50 rises to the desktop top, 30;
    // height 5000 shrinks to the desktop's 1050.
    EXPECT_EQ(mHost->created.at(0).rect, (IceHostRect{1120, 30, 800, 1050}));
}

TEST(IceSFrameWindowPlacement, ClampsIntoTheDesktop)
{
    const IceHostRect desktop = {100, 30, 1820, 1050};
    // Past the right edge, 1500+1024 > 100+1820, so x = 1920-1024 = 896. Past the bottom, 900+700
    // > 30+1050, so y = 1080-700 = 380. Sizes are raised to at least 400 by 240.
    const std::vector<std::pair<IceHostRect, IceHostRect>> cases = {
        {{200, 100, 1024, 700}, {200, 100, 1024, 700}},  // inside: untouched
        {{0, 0, 1024, 700}, {100, 30, 1024, 700}},       // above and left of it
        {{1500, 900, 1024, 700}, {896, 380, 1024, 700}}, // past its right and bottom edges
        {{0, 0, 4000, 3000}, {100, 30, 1820, 1050}},     // larger than the desktop
        {{300, 300, 0, -5}, {300, 300, 400, 240}},       // sizes no window can have: the smallest usable
        {{300, 300, 1, 700}, {300, 300, 400, 700}},      // one side too small
        {{300, 300, -1, -1}, {300, 300, 400, 240}},      // 4294967295 as read from a 32-bit word
    };
    for (const auto& [stored, expected] : cases)
    {
        EXPECT_EQ(IceSFrameWindow::clampToDesktop(stored, desktop), expected);
    }
    // A desktop smaller than the smallest usable size is taken whole.
    EXPECT_EQ(IceSFrameWindow::clampToDesktop({0, 0, 0, 0}, {0, 0, 320, 200}), (IceHostRect{0, 0, 320, 200}));
    // Without a desktop the position stays; the size is kept usable.
    EXPECT_EQ(IceSFrameWindow::clampToDesktop({5, 6, 7, 8}, {}), (IceHostRect{5, 6, 400, 240}));
    // Even without a desktop the height is capped at 16384.
    EXPECT_EQ(IceSFrameWindow::clampToDesktop({5, 6, 1024, 100000}, {}), (IceHostRect{5, 6, 1024, 16384}));
}

TEST_F(IceSFrameWindowTest, F11TwiceComesBackToTheSameWindowRectangle)
{
    open();
    const IceHostRect rect = {150, 90, 808, 508};
    mHost->restore(rect);
    window().dispatchEvents();
    // Only the resets caused by F11 and what follows it are kept.
    mDisplay.resets.clear();

    mHost->pushKey(IceSFrameWindow::kVkF11);
    window().dispatchEvents();
    EXPECT_EQ(IceSFrameWindow::s_isWindowed, 0);
    ASSERT_EQ(mDisplay.resets.size(), 1u);
    // Going full screen resets the device to the current client size, 808-8 by 508-28, with
    // windowed 0.
    EXPECT_EQ(mDisplay.resets[0], (FakeDisplay::Reset{800, 480, 0}));
    // Full screen, the device covers the screen; the size change is reset in full-screen mode.
    mHost->maximize();
    mHost->maximized = false;
    window().dispatchEvents();
    EXPECT_EQ(mDisplay.resets.back(), (FakeDisplay::Reset{1912, 1052, 0}));

    // The F11 toggle itself clears this pending mode request.
    IceSFrameWindow::s_modeRequest = 1;
    mHost->pushKey(IceSFrameWindow::kVkF11);
    window().dispatchEvents();
    EXPECT_EQ(IceSFrameWindow::s_isWindowed, 1);
    EXPECT_EQ(IceSFrameWindow::s_modeRequest, 0);
    EXPECT_EQ(mHost->rect, rect);
    // Back in a window, the frame rectangle is the one from before F11, and the device is reset to
    // its client size with windowed 1.
    EXPECT_EQ(mDisplay.resets.back(), (FakeDisplay::Reset{800, 480, 1}));
}

namespace
{
std::vector<bool> sToldModes;
void recordWindowMode(bool windowed)
{
    sToldModes.push_back(windowed);
}
} // namespace

TEST_F(IceSFrameWindowTest, F11BringsBackTheSameInsideWhateverFrameIsReportedAndTellsTheGame)
{
    // recordWindowMode keeps each mode the game is told, in order.
    sToldModes.clear();
    IceGameHooks hooks;
    hooks.windowModeChanged = &recordWindowMode;
    IceGameHooks::set(hooks);
    open();
    mHost->restore({150, 90, 808, 508});
    window().dispatchEvents();

    mHost->pushKey(IceSFrameWindow::kVkF11);
    window().dispatchEvents();
    // Some window managers report no frame until the window is decorated again.
    mHost->borders = {};
    // With zero borders reported, the window restores the stored client area {150+4, 90+24, 800,
    // 480} as it stands.
    mHost->pushKey(IceSFrameWindow::kVkF11);
    window().dispatchEvents();
    EXPECT_EQ(mHost->rect, (IceHostRect{154, 114, 800, 480})) << "the inside, not the old frame's size";
    mHost->pushClose();
    window().dispatchEvents();
    EXPECT_EQ(storedPlacement(), (IceHostRect{154, 114, 800, 480}));
    // The game is told once per switch: full screen, then windowed.
    EXPECT_EQ(sToldModes, (std::vector<bool>{false, true}));
    // This test set its own hooks, so it clears them.
    IceGameHooks::clear();
}

TEST_F(IceSFrameWindowTest, F11TwiceKeepsAMaximisedWindowMaximisedOverItsRestoredRectangle)
{
    open();
    const IceHostRect rect = {150, 90, 808, 508};
    mHost->restore(rect);
    // The window is maximised over the restored rectangle before F11.
    mHost->maximize();
    window().dispatchEvents();

    mHost->pushKey(IceSFrameWindow::kVkF11);
    window().dispatchEvents();
    EXPECT_EQ(IceSFrameWindow::s_isWindowed, 0);
    mHost->pushKey(IceSFrameWindow::kVkF11);
    window().dispatchEvents();
    EXPECT_EQ(IceSFrameWindow::s_isWindowed, 1);
    EXPECT_TRUE(mHost->maximized);
    // Back from full screen it is maximised again and covers the desktop, and the device is reset
    // to that client size with windowed 1.
    EXPECT_EQ(mHost->rect, mHost->desktop);
    EXPECT_EQ(mDisplay.resets.back(), (FakeDisplay::Reset{1912, 1052, 1}));

    // Restoring goes back to the rectangle from before it was maximised.
    mHost->restore();
    window().dispatchEvents();
    EXPECT_EQ(mHost->rect, rect);
}

TEST_F(IceSFrameWindowTest, ModeRequestSwitchesOnlyWhenTheWantedModeDiffers)
{
    open();
    IceSFrameWindow::s_modeRequest = 1;
    // The wanted mode equals the current one, windowed, so the request is only cleared.
    window().applyWindowMode();
    EXPECT_EQ(IceSFrameWindow::s_modeRequest, 0);
    EXPECT_TRUE(mDisplay.resets.empty());

    IceSFrameWindow::s_wantWindowed = 0;
    IceSFrameWindow::s_modeRequest = 1;
    window().applyWindowMode();
    EXPECT_EQ(IceSFrameWindow::s_isWindowed, 0);
    EXPECT_EQ(IceSFrameWindow::s_modeRequest, 0);
    ASSERT_EQ(mDisplay.resets.size(), 1u);
    // Switching to full screen resets the device to the current client size, the first start's
    // 1024 by 700.
    EXPECT_EQ(mDisplay.resets[0], (FakeDisplay::Reset{1024, 700, 0}));
}

TEST(IceSFrameWindowSize, RequestCentresTheClientAreaOnTheWorkAreaSize)
{
    // Worked case: (1920-800)/2 = 560, less the left border 4, gives x 556; (1040-480)/2 = 280,
    // less the top 24, gives y 256; the size adds the frame, 800+8 by 480+28.
    const IceHostFrameBorders frame = {4, 24, 4, 4};
    // work area, requested client size, expected window rectangle
    const std::vector<std::tuple<IceHostRect, int32_t, int32_t, IceHostRect>> cases = {
        {{0, 0, 1920, 1040}, 800, 480, {556, 256, 808, 508}},
        {{0, 0, 1920, 1040}, 1200, 720, {356, 136, 1208, 748}},
        // The work area's origin does not move the window.
        {{1920, 40, 1920, 1040}, 800, 480, {556, 256, 808, 508}},
        // Larger than the work area: the frame's top-left stays on the screen.
        {{0, 0, 1280, 720}, 1600, 960, {0, 0, 1608, 988}},
        // A work area wider than 16 bits can centre on wraps as it always has.
        {{0, 0, 65536 + 1920, 1040}, 800, 480, {0, 256, 808, 508}},
    };
    for (const auto& [workArea, width, height, expected] : cases)
    {
        EXPECT_EQ(IceSFrameWindow::sizeRequestRect(workArea, frame, width, height), expected)
            << width << " x " << height << " on " << workArea.width << " x " << workArea.height;
    }
}

TEST_F(IceSFrameWindowTest, SizeRequestMovesTheWindowAndResetsTheDeviceToTheClientSize)
{
    open();
    mHost->desktop = {0, 0, 1920, 1040};
    IceSFrameWindow::s_sizeRequest = 1;
    IceSFrameWindow::s_requestWidth = 1200;
    IceSFrameWindow::s_requestHeight = 720;
    // applyWindowMode moves the window at once; the device reset follows only when the resulting
    // host events are dispatched.
    window().applyWindowMode();
    EXPECT_EQ(IceSFrameWindow::s_sizeRequest, 0);
    // The same numbers as the 1200 by 720 case of sizeRequestRect: 360-4, 160-24, 1208, 748.
    EXPECT_EQ(mHost->rectsSet.back(), (IceHostRect{356, 136, 1208, 748}));
    window().dispatchEvents();
    ASSERT_FALSE(mDisplay.resets.empty());
    EXPECT_EQ(mDisplay.resets.back(), (FakeDisplay::Reset{1200, 720, 1}));
}

TEST_F(IceSFrameWindowTest, KeysGiveKeyNumbersModifiersAndEditingEvents)
{
    open();
    struct Case
    {
        const char* what;
        int32_t virtualKey;
        int32_t modifiers;
        std::vector<IceKeyEvent> keys;
        std::vector<int32_t> textKinds;
    };
    // Each case gives a virtual key and modifier bits, then the expected key events (kind, key
    // number, modifiers) and text kinds. 'A' is key number 1 whatever the modifiers, Backspace and
    // Delete also give an editing text event, Insert and virtual key 0 give key number 0, and Alt
    // alone gives no key event.
    const std::vector<Case> cases = {
        {"Alt+A", 'A', 4, {{0, 1, 4}}, {}},
        {"Shift+Ctrl+Alt+A", 'A', 7, {{0, 1, 7}}, {}},
        {"a", 'A', 0, {{0, 1, 0}}, {}},
        {"Backspace", 8, 0, {{0, 35, 0}}, {IceTextEvent::kBackspaceKey}},
        {"Delete", 46, 0, {{0, IceSInputEng::keyIndexFromVirtualKey(46), 0}}, {IceTextEvent::kDeleteKey}},
        {"Insert", 45, 0, {{0, 0, 0}}, {}},
        {"Alt alone", 18, 4, {}, {}},
        {"a key without a number", 0, 0, {{0, 0, 0}}, {}},
    };
    for (const Case& c : cases)
    {
        mHost->pushKey(c.virtualKey, c.modifiers);
        window().dispatchEvents();
        // Both queues are drained for each case, so the next case starts empty.
        const std::vector<IceKeyEvent> keys = inputEng().takeKeyEvents();
        ASSERT_EQ(keys.size(), c.keys.size()) << c.what;
        for (size_t i = 0; i < keys.size(); ++i)
        {
            EXPECT_EQ(keys[i].kind, c.keys[i].kind) << c.what;
            EXPECT_EQ(keys[i].key, c.keys[i].key) << c.what;
            EXPECT_EQ(keys[i].modifiers, c.keys[i].modifiers) << c.what;
        }
        std::vector<int32_t> textKinds;
        for (const IceTextEvent& text : inputEng().takeTextEvents())
        {
            textKinds.push_back(text.kind);
        }
        EXPECT_EQ(textKinds, c.textKinds) << c.what;
    }
}

TEST_F(IceSFrameWindowTest, TypedTextBecomesTextEventsUnlessAChordMadeIt)
{
    open();
    mHost->pushText("a");
    mHost->pushText("\t");
    // Text marked false came from a chord and is dropped; 0x7f is dropped too, while a tab is kept
    // as text.
    mHost->pushText("s", false);
    mHost->pushText("\x7f");
    window().dispatchEvents();
    const std::vector<IceTextEvent> texts = inputEng().takeTextEvents();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].kind, IceTextEvent::kText);
    EXPECT_EQ(texts[0].text, "a");
    EXPECT_EQ(texts[1].text, "\t");
}

TEST_F(IceSFrameWindowTest, CompositionSelectionCountsUtf16UnitsAndTheEndIsToldOnce)
{
    open();
    auto editing = [this](const std::string& text, int32_t start, int32_t length)
    {
        IceHostWindowEvent event;
        event.kind = Kind::TextEditing;
        event.text = text;
        event.editStart = start;
        event.editLength = length;
        mHost->push(event);
    };
    // Start and length are given in characters and come out in UTF-16 units; each kana is one
    // unit, so 2,0 and 2,2 stay as they are.
    editing("かな", 2, 0);
    editing("漢字かな", 2, 2);
    editing("\xF0\x9F\x98\x80"
            "ab",
            1, 1); // the face is a surrogate pair
    // Two empty compositions in a row give a single end event.
    editing("", 0, 0);
    editing("", 0, 0);
    window().dispatchEvents();
    const std::vector<IceTextEvent> texts = inputEng().takeTextEvents();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].kind, IceTextEvent::kCompositionUpdate);
    EXPECT_EQ(texts[0].text, "かな");
    EXPECT_EQ(std::make_pair(texts[0].selectionStart, texts[0].selectionLength), std::make_pair(2, 0));
    EXPECT_EQ(std::make_pair(texts[1].selectionStart, texts[1].selectionLength), std::make_pair(2, 2));
    // The face takes two units, so a start of 1 just after it becomes 2, while a length of 1 over
    // the single unit a stays 1.
    EXPECT_EQ(std::make_pair(texts[2].selectionStart, texts[2].selectionLength), std::make_pair(2, 1));
    EXPECT_EQ(texts[3].kind, IceTextEvent::kCompositionEnd);
}

TEST_F(IceSFrameWindowTest, ADragReportsItsOffsetFromThePressPointWhileCaptured)
{
    open();
    // Coordinates are centred on the 640 by 480 back buffer with y up, as x-320 and 240-y, so (10,
    // 20) becomes (-310, 220).
    mDisplay.backWidth = 640;
    mDisplay.backHeight = 480;
    mHost->pushMouse(Kind::MouseMove, 0, 0);
    mHost->pushMouse(Kind::MouseButtonDown, 10, 20);
    mHost->pushMouse(Kind::MouseMove, 15, 30);
    mHost->pushMouse(Kind::MouseMove, 20, 10);
    mHost->pushMouse(Kind::MouseButtonUp, 25, 25);
    mHost->pushMouse(Kind::MouseMove, 30, 30);
    mHost->pushMouse(Kind::MouseMove, 31, 28);
    window().dispatchEvents();
    const std::vector<IceMouseEvent> mouse = inputEng().takeMouseEvents();
    // kind, x, y, dx, dy
    const std::vector<std::tuple<int32_t, float, float, float, float>> expected = {
        {IceMouseEvent::kMove, -320, 240, 0, 0},     {IceMouseEvent::kLeftDown, -310, 220, 0, 0},
        {IceMouseEvent::kMove, -305, 210, 5, -10},   {IceMouseEvent::kMove, -300, 230, 10, 10},
        {IceMouseEvent::kLeftUp, -295, 215, 15, -5}, {IceMouseEvent::kMove, -290, 210, 20, -10},
        {IceMouseEvent::kMove, -289, 212, 1, 2},
    };
    // From the press at (10, 20), dx and dy stay offsets from that point up to the first move
    // after release, so (30, 30) gives 20, -10; the next move gives 1, 2 from (30, 30).
    ASSERT_EQ(mouse.size(), expected.size());
    for (size_t i = 0; i < mouse.size(); ++i)
    {
        EXPECT_EQ(std::make_tuple(mouse[i].kind, mouse[i].x, mouse[i].y, mouse[i].dx, mouse[i].dy),
                  expected[i])
            << "event " << i;
    }
    // The press captures the mouse and the release frees it.
    EXPECT_EQ(mHost->captureCalls, (std::vector<bool>{true, false}));
}

TEST_F(IceSFrameWindowTest, ButtonsWheelAndModifiers)
{
    open();
    mDisplay.backWidth = 5;
    mDisplay.backHeight = 5;
    // Button 1 is middle and button 2 right; the last argument's 7, 3, 1, 0 come out as the
    // modifiers 4, 2, 1, 0 expected below.
    mHost->pushMouse(Kind::MouseButtonDown, 0, 0, 1, 7);
    mHost->pushMouse(Kind::MouseButtonUp, 0, 0, 1, 3);
    mHost->pushMouse(Kind::MouseButtonDown, 0, 0, 2, 1);
    mHost->pushMouse(Kind::MouseButtonUp, 0, 0, 2, 0);
    IceHostWindowEvent wheel;
    wheel.kind = Kind::MouseWheel;
    wheel.x = 4;
    wheel.y = 4;
    wheel.wheel = -2.0f;
    mHost->push(wheel);
    window().dispatchEvents();
    const std::vector<IceMouseEvent> mouse = inputEng().takeMouseEvents();
    ASSERT_EQ(mouse.size(), 5u);
    const int32_t kinds[] = {IceMouseEvent::kMiddleDown, IceMouseEvent::kMiddleUp, IceMouseEvent::kRightDown,
                             IceMouseEvent::kRightUp, IceMouseEvent::kWheel};
    const int32_t modifiers[] = {4, 2, 1, 0, 0};
    for (size_t i = 0; i < mouse.size(); ++i)
    {
        EXPECT_EQ(mouse[i].kind, kinds[i]);
        EXPECT_EQ(mouse[i].modifier, modifiers[i]);
    }
    // An odd back buffer: the centre's column is x 2 and its row y 2, counted from the top.
    EXPECT_EQ(mouse[0].x, -2.0f);
    // y is the height less half of it, less y: y 0 gives 5-2-0 = 3 and y 4 gives -1.
    EXPECT_EQ(mouse[0].y, 3.0f);
    EXPECT_EQ(mouse[4].x, 2.0f);
    EXPECT_EQ(mouse[4].y, -1.0f);
    // The wheel's -2 comes out as dy -240, 120 for each step.
    EXPECT_EQ(mouse[4].dx, 0.0f);
    EXPECT_EQ(mouse[4].dy, -240.0f);
}

TEST_F(IceSFrameWindowTest, DroppedFilesArriveAsEnterAndDropAtTheDropPoint)
{
    open();
    mDisplay.backWidth = 100;
    mDisplay.backHeight = 100;
    IceHostWindowEvent event;
    event.kind = Kind::DropBegin;
    mHost->push(event);
    event.kind = Kind::DropFile;
    // Files arrive one event each between DropBegin and DropComplete, and the complete event
    // carries the drop point.
    event.text = "/home/player/a picture.png";
    mHost->push(event);
    event.text = "/tmp/b";
    mHost->push(event);
    event.kind = Kind::DropComplete;
    event.x = 60;
    event.y = 40;
    mHost->push(event);
    // Something that is not a file: the events come all the same, with no files.
    event.kind = Kind::DropBegin;
    mHost->push(event);
    event.kind = Kind::DropComplete;
    mHost->push(event);
    window().dispatchEvents();
    const std::vector<IceMouseEvent> mouse = inputEng().takeMouseEvents();
    // Each DropBegin to DropComplete run gives one drag-enter event and one drop event.
    ASSERT_EQ(mouse.size(), 4u);
    const std::vector<std::string> files = {"/home/player/a picture.png", "/tmp/b"};
    EXPECT_EQ(mouse[0].kind, IceMouseEvent::kDragEnter);
    EXPECT_EQ(mouse[1].kind, IceMouseEvent::kDrop);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(mouse[i].files, files);
        // (60, 40) on the 100 by 100 buffer gives 60-50 = 10 and 50-40 = 10, and enter and drop
        // share that point.
        EXPECT_EQ(mouse[i].x, 10.0f);
        EXPECT_EQ(mouse[i].y, 10.0f);
    }
    EXPECT_EQ(mouse[2].kind, IceMouseEvent::kDragEnter);
    EXPECT_EQ(mouse[3].kind, IceMouseEvent::kDrop);
    EXPECT_TRUE(mouse[2].files.empty());
    EXPECT_TRUE(mouse[3].files.empty());
}

TEST_F(IceSFrameWindowTest, ResizeResetsTheDeviceAndFocusSetsInputActivity)
{
    open();
    IceHostWindowEvent event;
    event.kind = Kind::Resized;
    // Even a zero-size resize resets the device, in windowed mode.
    event.width = 0;
    event.height = 0;
    mHost->push(event);
    event.kind = Kind::FocusLost;
    mHost->push(event);
    window().dispatchEvents();
    EXPECT_EQ(mDisplay.resets, (std::vector<FakeDisplay::Reset>{{0, 0, 1}}));
    EXPECT_FALSE(inputEng().isActive());
    event.kind = Kind::FocusGained;
    mHost->push(event);
    window().dispatchEvents();
    EXPECT_TRUE(inputEng().isActive());
}

TEST_F(IceSFrameWindowTest, CursorIndicesBelowEightPickAShape)
{
    open();
    // Indices 1, 7 and 0 set shapes; 8 sets none; -1 sets none but is still the index kept.
    for (int32_t index : {1, 7, 8, 0, -1})
    {
        window().setCursorIndex(index);
    }
    EXPECT_EQ(mHost->cursorShapes, (std::vector<int32_t>{1, 7, 0}));
    EXPECT_EQ(window().cursorIndex(), -1);
}

TEST_F(IceSFrameWindowTest, ClosingAsksTheGameAndTheLoopGoesOnUntilTheWindowIsDestroyed)
{
    open();
    mHost->pushClose();
    int32_t exitCode = -1;
    // The game only counts the close, so the loop goes on and the window stays.
    EXPECT_FALSE(pumpMessages(exitCode));
    EXPECT_EQ(sCloseRequests, 1);
    EXPECT_TRUE(window().hasWindow());
    EXPECT_EQ(mHost->destroyCalls, 0);
    EXPECT_FALSE(pumpMessages(exitCode));

    window().destroyWindow();
    EXPECT_EQ(mHost->destroyCalls, 1);
    EXPECT_FALSE(window().hasWindow());
    // Destroying the window posts the quit that ends the pump, with exit code 0.
    EXPECT_TRUE(pumpMessages(exitCode));
    EXPECT_EQ(exitCode, 0);
    // Gone is gone: no second quit.
    window().destroyWindow();
    EXPECT_FALSE(pumpMessages(exitCode));
}

TEST_F(IceSFrameWindowTest, WithoutAGameClosingDestroysTheWindow)
{
    // Without hooks there is no game to ask, so the close destroys the window and the same pump
    // ends.
    IceGameHooks::clear();
    open();
    mHost->pushClose();
    int32_t exitCode = -1;
    EXPECT_TRUE(pumpMessages(exitCode));
    EXPECT_EQ(mHost->destroyCalls, 1);
}

// Without a display there is nothing to show a box on: one line says why. A window the display refuses
// shows the reason in a box.
TEST_F(IceSFrameWindowTest, StartupFailuresSayWhy)
{
    // SystemFailed gives one line on stderr and no box.
    mHost->failWith = IceHostWindowStatus::SystemFailed;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(window().createWindow());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "cannot open a display: no display in this test\n");
    EXPECT_FALSE(window().hasWindow());
    EXPECT_TRUE(sErrorBoxes.empty());

    // WindowFailed shows the host's reason in an error box with the title below.
    mHost->failWith = IceHostWindowStatus::WindowFailed;
    EXPECT_FALSE(window().createWindow());
    EXPECT_FALSE(window().hasWindow());
    ASSERT_EQ(sErrorBoxes.size(), 1u);
    EXPECT_EQ(sErrorBoxes[0].title, "Create window error");
    EXPECT_EQ(sErrorBoxes[0].message, "no display in this test");
}

/// The whole program: start-up makes the window, the loop runs frames until the game destroys the window.
class IceSFrameWindowProgramTest : public IceSFrameWindowTest
{
protected:
    // The counter is a class member because the initialize hook is a captureless lambda.
    inline static int32_t sInitializeCalls = 0;
};

TEST_F(IceSFrameWindowProgramTest, DestroyingTheWindowEndsTheLoop)
{
    sInitializeCalls = 0;
    IceGameHooks hooks;
    hooks.initialize = [] { ++sInitializeCalls; };
    // The game's confirmation, agreed to at once.
    hooks.requestAppClose = []
    {
        IceSFrameWindow::instance()->destroyWindow();
        return false;
    };
    IceGameHooks::set(hooks);
    // The close is queued before the program runs, so the running loop finds it.
    mHost->pushClose();
    EXPECT_EQ(iceRunProgramMainKeepingSignals(), 0);
    EXPECT_EQ(sInitializeCalls, 1);
    EXPECT_EQ(IceSFrameWindow::instance(), nullptr);
    // Nothing moved the window, so the saved placement is the first start's default.
    EXPECT_EQ(storedPlacement(), (IceHostRect{0, 0, 1024, 700}));
}

TEST_F(IceSFrameWindowProgramTest, AWindowThatCannotBeMadeEndsTheProgramWithoutAFrame)
{
    sInitializeCalls = 0;
    IceGameHooks hooks;
    hooks.initialize = [] { ++sInitializeCalls; };
    IceGameHooks::set(hooks);
    for (IceHostWindowStatus failure : {IceHostWindowStatus::WindowFailed, IceHostWindowStatus::SystemFailed})
    {
        sErrorBoxes.clear();
        // A run ends with the window instance gone, so later cases start the engine again.
        if (IceSFrameWindow::instance() == nullptr)
        {
            start();
        }
        mHost->failWith = failure;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(iceRunProgramMainKeepingSignals(), 1);
        (void)::testing::internal::GetCapturedStderr();
        // When the window cannot be made, the game is never initialised and the run returns 1;
        // only WindowFailed shows a box.
        EXPECT_EQ(sInitializeCalls, 0);
        EXPECT_EQ(sErrorBoxes.size(), failure == IceHostWindowStatus::WindowFailed ? 1u : 0u);
        EXPECT_EQ(IceSFrameWindow::instance(), nullptr);
    }
}

/// Raises `signal` in the given frame, after pushing a close request in frame 1 when asked.
class IceSignalInFrame final : public IceTaskNode
{
public:
    IceSignalInFrame(FakeHostWindow& host, int signal, bool closeFirst)
        : mHost(host), mSignal(signal), mCloseFirst(closeFirst)
    {
    }
    // Frames are counted from 1, one per update.
    bool update() override
    {
        ++mFrame;
        if (mFrame == 1 && mCloseFirst)
        {
            // The close goes to the game, which counts it and leaves its question open.
            mHost.pushClose();
        }
        if (mFrame == 2)
        {
            // The player has moved the window; nothing has saved the placement since.
            mHost.setWindowRect(kMovedWindow);
        }
        if (mFrame == 3)
        {
            // The signal is raised from inside an update.
            std::raise(mSignal);
        }
        // A loop the signal did not end fails instead of running for ever.
        if (mFrame == 100)
        {
            IceSFrameWindow::instance()->destroyWindow();
            // The flag fails the test if the loop had to be ended this way.
            sLoopOutlivedTheSignal = true;
        }
        return false;
    }

    inline static bool sLoopOutlivedTheSignal = false;
    /// The window's rectangle with its frame (the fake's borders are 4, 24, 4, 4).
    static constexpr IceHostRect kMovedWindow = {36, 16, 808, 628};
    // The client area of kMovedWindow is 36+4, 16+24, 808-8, 628-28.
    static constexpr IceHostRect kMovedClient = {40, 40, 800, 600};

private:
    FakeHostWindow& mHost;
    int mSignal;
    bool mCloseFirst;
    int32_t mFrame = 0;
};

// SIGTERM and SIGINT are the system ending the program, not the player closing the window: the game is not
// asked, also when its question is already up, and the program ends as after a normal close, with the
// window's placement kept as a close keeps it.
TEST_F(IceSFrameWindowProgramTest, QuitSignalsEndTheProgramWithoutAskingTheGame)
{
    // Each pair gives a signal and whether a close question is already open when it arrives.
    const std::vector<std::pair<int, bool>> cases = {{SIGTERM, false}, {SIGINT, false}, {SIGTERM, true}};
    for (const auto& [signal, closeFirst] : cases)
    {
        // A run ends with the window gone, so each later case starts the engine again.
        if (IceSFrameWindow::instance() == nullptr)
        {
            start();
        }
        sCloseRequests = 0;
        IceSignalInFrame::sLoopOutlivedTheSignal = false;
        // With the file removed, the saved placement can only come from this run.
        std::filesystem::remove(settingsPath());
        FakeHostWindow* host = mHost;
        // A static pointer, so the captureless initialize hook can reach the task.
        static IceSignalInFrame* sTask = nullptr;
        sTask = new IceSignalInFrame(*host, signal, closeFirst);
        IceGameHooks hooks;
        // The task joins the tree when the game initialises, which happens only once the window
        // exists.
        hooks.initialize = [] { IceSApplication::instance()->rootTask()->addChildTask(sTask); };
        // The game's question goes up and stays: the player never answers.
        hooks.requestAppClose = &countCloseRequest;
        IceGameHooks::set(hooks);
        EXPECT_EQ(iceRunProgramMainKeepingSignals(), 0) << "signal " << signal;
        EXPECT_FALSE(IceSignalInFrame::sLoopOutlivedTheSignal) << "signal " << signal;
        EXPECT_EQ(sCloseRequests, closeFirst ? 1 : 0) << "signal " << signal;
        // The moved window's client area is saved even though no close was completed.
        EXPECT_EQ(storedPlacement(), IceSignalInFrame::kMovedClient) << "signal " << signal;
        // The run consumes the pending quit.
        EXPECT_FALSE(quitSignalPending());
        EXPECT_EQ(IceSFrameWindow::instance(), nullptr);
        EXPECT_EQ(IceSApplication::instance(), nullptr);
    }
}
} // namespace

/*
 * Tests the SDL window host in two layers. Translation tests feed hand-built SDL events through
 * iceHostWindowEventsFromSDL and either inspect the host window events directly or push them into
 * a fake host window. In the second case the frame window dispatches them into the input engine's
 * key and text queues. Smoke tests build a real SDL window with an OpenGL context through engine
 * startup, then drive it with queued SDL events and pumpMessages. They also check that the
 * window's inside size round-trips through the settings file across restarts.
 */
#include "engine/platform/host/sdl/IceHostWindowSDL.h"

#include "engine/platform/IceGameHooks.h"
#include "engine/platform/IceProgramMain.h"
#include "engine/platform/IceSFrameWindow.h"
#include "engine/platform/IceSInputEng.h"
#include "engine/platform/host/IceHostSettings.h"
#include "tests/support/FakeHostWindow.h"
#include "tests/support/IceEngineFixture.h"
#include "tests/support/IceTempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using Kind = IceHostWindowEvent::Kind;
using IceKeyEvent = IceSInputEng::IceKeyEvent;
using IceTextEvent = IceSInputEng::IceTextEvent;

// The modifier state travels on the event itself. Unlike the helper in the input test, the scan
// code is left at zero.
SDL_Event keyDown(SDL_Keycode key, uint16_t mod)
{
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    return event;
}

// The copy is bounded to one byte short of the buffer, and the zero-initialised event keeps the
// terminator.
SDL_Event textInput(const char* text)
{
    SDL_Event event = {};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
    return event;
}

// The translator writes at most kMaxEventsFromSDL events and returns how many it wrote. keymod is
// the modifier state passed alongside, and it supplies the modifiers for text and wheel events.
std::vector<IceHostWindowEvent> translate(const SDL_Event& event, uint16_t keymod = 0)
{
    IceHostWindowEvent out[kMaxEventsFromSDL];
    const int32_t count = iceHostWindowEventsFromSDL(event, keymod, out);
    return {out, out + count};
}

/// SDL's events, translated as the SDL host does, handed to a frame window on a fake host.
class IceHostWindowSDLTranslationTest : public IceEngineFixture
{
protected:
    void SetUp() override
    {
        pickStandIns();
        pickFakeWindow();
        engineStartup();
        ASSERT_TRUE(IceSFrameWindow::instance()->createWindow());
    }

    struct Result
    {
        std::vector<IceKeyEvent> keys;
        std::vector<IceTextEvent> texts;
    };

    // Each case drains both queues after dispatch, so the next case starts from empty queues.
    Result handle(const SDL_Event& event, uint16_t keymod = 0)
    {
        for (const IceHostWindowEvent& translated : translate(event, keymod))
        {
            windowHost()->push(translated);
        }
        IceSFrameWindow::instance()->dispatchEvents();
        return {IceSInputEng::instance()->takeKeyEvents(), IceSInputEng::instance()->takeTextEvents()};
    }
};

TEST_F(IceHostWindowSDLTranslationTest, KeysCarryVirtualKeyNumbersAndModifiers)
{
    struct Case
    {
        const char* what;
        SDL_Event event;
        uint16_t keymod;
        int32_t keyIndex; // −1: no key event
        int32_t modifiers;
        std::vector<int32_t> textKinds;
        std::string text;
    };
    // A plain key down never makes text, since text comes only from SDL_TEXTINPUT. Tab with Shift
    // is the exception and also types "\t". Text arriving while Ctrl is held is dropped, AltGr
    // text is kept, and Shift alone produces neither kind of event.
    const std::vector<Case> cases = {
        {"Alt+A", keyDown(SDLK_a, KMOD_LALT), 0, 1, 4, {}, ""},
        {"right Alt+Ctrl+Shift+A", keyDown(SDLK_a, KMOD_RALT | KMOD_LCTRL | KMOD_RSHIFT), 0, 1, 7, {}, ""},
        {"Backspace", keyDown(SDLK_BACKSPACE, 0), 0, 35, 0, {IceTextEvent::kBackspaceKey}, ""},
        {"a", keyDown(SDLK_a, 0), 0, 1, 0, {}, ""},
        {"the a typed", textInput("a"), 0, -1, 0, {IceTextEvent::kText}, "a"},
        {"Insert", keyDown(SDLK_INSERT, 0), 0, 0, 0, {}, ""},
        {"Tab",
         keyDown(SDLK_TAB, KMOD_LSHIFT),
         0,
         IceSInputEng::keyIndexFromVirtualKey(9),
         1,
         {IceTextEvent::kText},
         "\t"},
        {"Ctrl+Tab", keyDown(SDLK_TAB, KMOD_LCTRL), 0, IceSInputEng::keyIndexFromVirtualKey(9), 2, {}, ""},
        {"text of a Ctrl chord", textInput("s"), KMOD_LCTRL, -1, 0, {}, ""},
        {"text typed with AltGr", textInput("@"), KMOD_RALT, -1, 0, {IceTextEvent::kText}, "@"},
        {"Shift alone", keyDown(SDLK_LSHIFT, KMOD_LSHIFT), 0, -1, 0, {}, ""},
    };
    for (const Case& c : cases)
    {
        const Result result = handle(c.event, c.keymod);
        if (c.keyIndex < 0)
        {
            EXPECT_TRUE(result.keys.empty()) << c.what;
        }
        else
        {
            ASSERT_EQ(result.keys.size(), 1u) << c.what;
            EXPECT_EQ(result.keys[0].key, c.keyIndex) << c.what;
            EXPECT_EQ(result.keys[0].modifiers, c.modifiers) << c.what;
        }
        // The text count is asserted before indexing, because c.textKinds[0] exists only when the
        // counts match and are nonzero.
        ASSERT_EQ(result.texts.size(), c.textKinds.size()) << c.what;
        if (!result.texts.empty())
        {
            EXPECT_EQ(result.texts[0].kind, c.textKinds[0]) << c.what;
            EXPECT_EQ(result.texts[0].text, c.text) << c.what;
        }
    }
}

TEST(IceHostWindowSDL, WindowMouseAndDropEventsTranslate)
{
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    event.window.data1 = 800;
    event.window.data2 = 480;
    std::vector<IceHostWindowEvent> out = translate(event);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, Kind::Resized);
    EXPECT_EQ(out[0].width, 800);
    EXPECT_EQ(out[0].height, 480);
    // The player's resize is reported again as a size change: taken once.
    event.window.event = SDL_WINDOWEVENT_RESIZED;
    EXPECT_TRUE(translate(event).empty());
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_EQ(translate(event).at(0).kind, Kind::Close);

    event = {};
    event.type = SDL_QUIT;
    // Quitting the application translates to the same Close as closing the window.
    EXPECT_EQ(translate(event).at(0).kind, Kind::Close);

    event = {};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.preciseY = 1.0f;
    // A flipped wheel direction negates the amount, so 1.0 becomes −1.0. The modifiers, 4 for Alt,
    // come from keymod.
    event.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    event.wheel.mouseX = 12;
    event.wheel.mouseY = 34;
    out = translate(event, KMOD_LALT);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].wheel, -1.0f);
    EXPECT_EQ(out[0].x, 12);
    EXPECT_EQ(out[0].y, 34);
    EXPECT_EQ(out[0].modifiers, 4);

    event = {};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_RIGHT;
    // The right button becomes 2, and X1 has no counterpart, so nothing is emitted for it.
    EXPECT_EQ(translate(event).at(0).button, 2);
    event.button.button = SDL_BUTTON_X1;
    EXPECT_TRUE(translate(event).empty());

    char path[] = "/home/player/a picture.png";
    event = {};
    event.type = SDL_DROPFILE;
    event.drop.file = path;
    out = translate(event);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, Kind::DropFile);
    // A dropped file carries its path as the event text, while dropped text produces no event.
    EXPECT_EQ(out[0].text, path);
    event.type = SDL_DROPTEXT;
    EXPECT_TRUE(translate(event).empty());
}

/// A real window, headless: SDL's offscreen driver with an OpenGL context through EGL.
class IceHostWindowSDLSmokeTest : public IceEngineFixture
{
protected:
    void SetUp() override
    {
        pickStandIns();
        // The frame window service is replaced so that it builds on the SDL host, with its
        // settings file in the temporary folder.
        engineServiceRow(IceEngineService::FrameWindow).create = [this]
        { IceSFrameWindow::create(iceCreateHostWindowSDL(), mFolder.file("settings.txt")); };
        IceGameHooks hooks;
        hooks.requestAppClose = [] { return false; };
        IceGameHooks::set(hooks);
        engineStartup();
    }
    void TearDown() override
    {
        // After the engine stops, the queue is pumped once to drain whatever the window left on
        // it, and the result is ignored.
        stopEngine();
        int32_t exitCode = 0;
        (void)pumpMessages(exitCode);
    }

    // The same folder holds the settings file across every SetUp call of one test.
    IceTempFolder mFolder;
};

TEST_F(IceHostWindowSDLSmokeTest, OpensAnOpenGLWindowTakesItsEventsAndEndsTheLoopWhenDestroyed)
{
    IceSFrameWindow& window = *IceSFrameWindow::instance();
    ASSERT_TRUE(window.createWindow()) << SDL_GetError();
    SDL_Window* sdlWindow = iceHostSDLWindow();
    ASSERT_NE(sdlWindow, nullptr);
    // The GL context is current on this window and has a core profile of version 3 or later.
    EXPECT_EQ(SDL_GL_GetCurrentWindow(), sdlWindow);
    int major = 0;
    int profile = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_GE(major, 3);
    EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_CORE);
    EXPECT_STREQ(SDL_GetWindowTitle(sdlWindow), "Varnholt");
    // A fresh folder has no saved placement, so the window opens at 1024 × 700.
    const IceHostRect rect = window.host().windowRect();
    EXPECT_EQ(rect.width, 1024);
    EXPECT_EQ(rect.height, 700);
    window.setCursorIndex(1);

    // These static request fields are what applyWindowMode reads to resize the window to 800 ×
    // 480.
    IceSFrameWindow::s_sizeRequest = 1;
    IceSFrameWindow::s_requestWidth = 800;
    IceSFrameWindow::s_requestHeight = 480;
    window.applyWindowMode();
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(sdlWindow, &width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 480);

    SDL_Event key = keyDown(SDLK_a, KMOD_LALT);
    // The window ID routes the event to this window.
    key.key.windowID = SDL_GetWindowID(sdlWindow);
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    SDL_Event close = {};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(sdlWindow);
    ASSERT_EQ(SDL_PushEvent(&close), 1);
    int32_t exitCode = -1;
    // A close event alone neither ends the loop nor destroys the window. The Alt+A key arrives as
    // index 1 with modifiers 4.
    EXPECT_FALSE(pumpMessages(exitCode));
    const std::vector<IceKeyEvent> keys = IceSInputEng::instance()->takeKeyEvents();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].key, 1);
    EXPECT_EQ(keys[0].modifiers, 4);
    EXPECT_TRUE(window.hasWindow());

    window.destroyWindow();
    // Only after destroyWindow does the pump report the end, with exit code 0.
    EXPECT_TRUE(pumpMessages(exitCode));
    EXPECT_EQ(exitCode, 0);
    // The window and its context stay for a device made on them until the service goes.
    EXPECT_EQ(iceHostSDLWindow(), sdlWindow);
    stopEngine();
    EXPECT_EQ(iceHostSDLWindow(), nullptr);
}
// The placement kept is the window's inside: every start makes a window with the same client area, however
// large the frame around it.
TEST_F(IceHostWindowSDLSmokeTest, ASavedPlacementRestoresTheSameInsideSizeEveryStart)
{
    // The placement is written before the first createWindow, which reads it from the same file
    // SetUp gave the service.
    IceHostSettings settings(mFolder.file("settings.txt"));
    ASSERT_TRUE(settings.writeInt("WinPosX", 40));
    ASSERT_TRUE(settings.writeInt("WinPosY", 30));
    ASSERT_TRUE(settings.writeInt("WinWidth", 800));
    ASSERT_TRUE(settings.writeInt("WinHeight", 480));
    ASSERT_TRUE(settings.save());
    // Every start after the first stops the engine, drains the queue and reruns SetUp. Each
    // createWindow therefore reads the placement the previous start saved.
    for (int start = 0; start < 3; ++start)
    {
        if (start > 0)
        {
            stopEngine();
            int32_t exitCode = 0;
            (void)pumpMessages(exitCode);
            SetUp();
        }
        IceSFrameWindow& window = *IceSFrameWindow::instance();
        ASSERT_TRUE(window.createWindow()) << SDL_GetError();
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(iceHostSDLWindow(), &width, &height);
        EXPECT_EQ(width, 800) << "start " << start;
        EXPECT_EQ(height, 480) << "start " << start;
        // The saved width and height must stay 800 × 480, the inside size, on every start.
        window.savePlacement();
        IceHostSettings saved(mFolder.file("settings.txt"));
        ASSERT_TRUE(saved.load());
        int32_t value = 0;
        ASSERT_TRUE(saved.readInt("WinWidth", value));
        EXPECT_EQ(value, 800) << "start " << start;
        ASSERT_TRUE(saved.readInt("WinHeight", value));
        EXPECT_EQ(value, 480) << "start " << start;
    }
}
} // namespace

// F11 in the running program on SDL's offscreen driver: into full screen over the desktop and back to the
// window as it was, with the OpenGL device's back buffer following the window each way.

#include "app/IceGameMain.h"

#include "engine/core/IceTaskNode.h"
#include "engine/platform/IceFile.h"
#include "game/framework/cSaveFile.h"
#include "game/framework/cSystemData.h"
#include "engine/platform/IceGameHooks.h"
#include "engine/platform/IceProgramMain.h"
#include "engine/platform/IceSApplication.h"
#include "engine/platform/IceSFrameWindow.h"
#include "engine/platform/host/sdl/IceHostWindowSDL.h"
#include "engine/render/IceSGraEng.h"
#include "engine/render/backend/IceGraBackEnd.h"
#include "tests/support/IceProgramRun.h"
#include "tests/support/IceTempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace
{
/// Frames between the steps, so each switch and the resizes it brings have been handled.
constexpr int32_t kFramesPerStep = 5;
constexpr int32_t kFullScreenFrameLimit = 600;

/// The window and the device at one moment.
struct IceWindowState
{
    int32_t width = 0;
    int32_t height = 0;
    uint32_t flags = 0;
    uint8_t windowed = 1;
    uint32_t backWidth = 0;
    uint32_t backHeight = 0;
};

struct IceFullScreenRun
{
    IceWindowState before;
    IceWindowState full;
    IceWindowState after;
    int32_t desktopWidth = 0;
    int32_t desktopHeight = 0;
    bool frameLimitReached = false;
};
IceFullScreenRun sRun;
void (*sFullScreenInitialize)() = nullptr;

IceWindowState readState()
{
    IceWindowState state;
    SDL_Window* window = iceHostSDLWindow();
    SDL_GetWindowSize(window, &state.width, &state.height);
    state.flags = SDL_GetWindowFlags(window);
    state.windowed = IceSFrameWindow::s_isWindowed;
    state.backWidth = IceSGraEng::instance()->backEnd().backBufferWidth();
    state.backHeight = IceSGraEng::instance()->backEnd().backBufferHeight();
    return state;
}

void pressF11()
{
    SDL_Event key = {};
    key.type = SDL_KEYDOWN;
    key.key.state = SDL_PRESSED;
    key.key.keysym.sym = SDLK_F11;
    key.key.keysym.scancode = SDL_SCANCODE_F11;
    key.key.windowID = SDL_GetWindowID(iceHostSDLWindow());
    SDL_PushEvent(&key);
}

/// Presses F11 twice, noting the window before, between and after, then destroys the window.
class IceFullScreenProbe final : public IceTaskNode
{
public:
    bool update() override
    {
        ++mFrame;
        if (mFrame > kFullScreenFrameLimit)
        {
            sRun.frameLimitReached = true;
            postQuitMessage(1);
            return false;
        }
        switch (mFrame)
        {
            case kFramesPerStep:
            {
                sRun.before = readState();
                SDL_DisplayMode desktop;
                if (SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(iceHostSDLWindow()), &desktop) == 0)
                {
                    sRun.desktopWidth = desktop.w;
                    sRun.desktopHeight = desktop.h;
                }
                pressF11();
                break;
            }
            case 2 * kFramesPerStep:
                sRun.full = readState();
                pressF11();
                break;
            case 3 * kFramesPerStep:
                sRun.after = readState();
                IceSFrameWindow::instance()->destroyWindow();
                break;
            default:
                break;
        }
        return false;
    }

private:
    int32_t mFrame = 0;
};

class IceFullScreenTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        IceFile::clearBasePathOverride();
        IceGameHooks::clear();
        engineServiceTableReset();
    }
};

/// A settings file that keeps the game in a window: without one the game starts in full screen.
void writeWindowedSettings(const IceTempFolder& folder)
{
    cSystemData settings;
    settings.setWindowed(true);
    std::vector<uint8_t> body(cSystemData::kImageSize);
    ASSERT_TRUE(settings.writeSaveImage(body));
    const std::vector<uint8_t> file = cSaveFile::build(cSaveFile::kSystem, body, false);
    std::ofstream(folder.file("SystemData.bin"), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    IceFile::setBasePathOverride((std::filesystem::current_path() / "Data").string(), folder.path());
}

TEST_F(IceFullScreenTest, F11CoversTheDesktopWithoutAModeChangeAndComesBackToTheSameWindow)
{
    IceTempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    writeWindowedSettings(folder);
    iceInstallGame(folder.file("settings.txt"));
    IceGameHooks hooks = IceGameHooks::get();
    sFullScreenInitialize = hooks.initialize;
    hooks.initialize = []
    {
        sFullScreenInitialize();
        IceSApplication::instance()->rootTask()->addChildTask(new IceFullScreenProbe);
    };
    IceGameHooks::set(hooks);
    sRun = {};

    EXPECT_EQ(iceRunProgramMainKeepingSignals(), 0);
    ASSERT_FALSE(sRun.frameLimitReached);

    const IceWindowState& before = sRun.before;
    const IceWindowState& full = sRun.full;
    const IceWindowState& after = sRun.after;
    ASSERT_GT(before.width, 0);
    EXPECT_EQ(before.windowed, 1);
    EXPECT_EQ(before.flags & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_EQ(before.backWidth, static_cast<uint32_t>(before.width));
    EXPECT_EQ(before.backHeight, static_cast<uint32_t>(before.height));

    // Full screen is the desktop's: no mode of its own, and the back buffer is the desktop's size.
    EXPECT_EQ(full.windowed, 0);
    EXPECT_EQ(full.flags & SDL_WINDOW_FULLSCREEN_DESKTOP,
              static_cast<uint32_t>(SDL_WINDOW_FULLSCREEN_DESKTOP));
    ASSERT_GT(sRun.desktopWidth, 0);
    EXPECT_EQ(full.backWidth, static_cast<uint32_t>(sRun.desktopWidth));
    EXPECT_EQ(full.backHeight, static_cast<uint32_t>(sRun.desktopHeight));

    // Back to the window it was, and the device to its size.
    EXPECT_EQ(after.windowed, 1);
    EXPECT_EQ(after.flags & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    EXPECT_EQ(after.backWidth, static_cast<uint32_t>(before.width));
    EXPECT_EQ(after.backHeight, static_cast<uint32_t>(before.height));
}
} // namespace

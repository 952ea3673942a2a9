#include "app/IceGameMain.h"
#include "app/IceStandInGame.h"

#include "engine/core/IceTaskNode.h"
#include "engine/platform/IceGameHooks.h"
#include "engine/platform/IceProgramMain.h"
#include "engine/platform/IceSApplication.h"
#include "engine/platform/IceSFrameWindow.h"
#include "engine/platform/host/IceHostSettings.h"
#include "engine/platform/host/sdl/IceHostWindowSDL.h"
#include "engine/render/IceSGraEng.h"
#include "engine/render/IceSWndEng.h"
#include "tests/support/IceProgramRun.h"
#include "tests/support/IceTempFolder.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
/// Frames the program runs before the window is read, so the first frame's set-up is behind it.
constexpr int32_t kFramesBeforeReading = 5;
/// Frames after which the run is given up: a program that never ends fails instead of blocking.
constexpr int32_t kFrameLimit = 600;

/// What the run saw, written from inside the program's frames.
struct IceProgramObservation
{
    int32_t frames = 0;
    bool frameLimitReached = false;
    int32_t width = 0;
    int32_t height = 0;
    /// Red, green, blue, alpha bytes, top row first.
    std::vector<uint8_t> pixels;
};
IceProgramObservation sSeen;
void (*sGameInitialize)() = nullptr;

/// Ends the program the way the player does, one call per frame from the frame the request goes out.
/// The game's confirmation box, once it exists, is answered here.
void closeGame(int32_t framesSinceRequest)
{
    if (framesSinceRequest == 0)
    {
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        event.window.windowID = SDL_GetWindowID(iceHostSDLWindow());
        SDL_PushEvent(&event);
    }
}

/// Reads the whole window as the last frame left it.
void readWindow()
{
    SDL_GL_GetDrawableSize(iceHostSDLWindow(), &sSeen.width, &sSeen.height);
    const size_t rowBytes = static_cast<size_t>(sSeen.width) * 4u;
    std::vector<uint8_t> bottomUp(rowBytes * static_cast<size_t>(sSeen.height));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, sSeen.width, sSeen.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    sSeen.pixels.resize(bottomUp.size());
    for (int32_t row = 0; row < sSeen.height; ++row)
    {
        std::copy_n(bottomUp.begin() + static_cast<ptrdiff_t>(row * rowBytes), rowBytes,
                    sSeen.pixels.begin() + static_cast<ptrdiff_t>((sSeen.height - 1 - row) * rowBytes));
    }
}

/// Runs beside the game: reads the window once the program has drawn a few frames, then closes it.
/// Its update comes before the frame draws, so the window still holds the previous frame.
class IceProgramProbe final : public IceTaskNode
{
public:
    bool update() override
    {
        ++sSeen.frames;
        if (sSeen.frames > kFrameLimit)
        {
            sSeen.frameLimitReached = true;
            postQuitMessage(1);
            return false;
        }
        if (sSeen.frames == kFramesBeforeReading)
        {
            readWindow();
        }
        if (sSeen.frames >= kFramesBeforeReading)
        {
            closeGame(sSeen.frames - kFramesBeforeReading);
        }
        return false;
    }
};

/// A window-space rectangle, pixels, top row first; x1 and y1 one past the last.
struct IcePixelBox
{
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
};

/// Where the logical screen, scaled by min(width / 400, height / 239) about the window's centre with y up,
/// puts the test square.
IcePixelBox expectedSquare(int32_t width, int32_t height)
{
    const float scale = std::min(static_cast<float>(width) / IceStandInGame::kLogicalWidth,
                                 static_cast<float>(height) / IceStandInGame::kScaleHeight);
    const float cx = static_cast<float>(width) / 2.0f + IceStandInGame::kSquareX * scale;
    const float cy = static_cast<float>(height) / 2.0f - IceStandInGame::kSquareY * scale;
    const float half = IceStandInGame::kSquareSize * scale / 2.0f;
    return {static_cast<int32_t>(std::lround(cx - half)), static_cast<int32_t>(std::lround(cy - half)),
            static_cast<int32_t>(std::lround(cx + half)), static_cast<int32_t>(std::lround(cy + half))};
}

bool isSquareColour(const uint8_t* p)
{
    const uint8_t* c = IceStandInGame::kSquareColor;
    return p[0] == c[0] && p[1] == c[1] && p[2] == c[2];
}

class IceGameMainTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        IceGameHooks::clear();
        engineServiceTableReset();
    }
};

TEST_F(IceGameMainTest, TheProgramShowsTheSquareWhereTheScaledScreenPutsItAndEndsWhenTheWindowCloses)
{
    IceTempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string settingsPath = folder.file("settings.ini");
    iceInstallGame(settingsPath);
    // The probe joins the program's own task tree once the game has built its screen.
    IceGameHooks hooks = IceGameHooks::get();
    sGameInitialize = hooks.initialize;
    hooks.initialize = []
    {
        sGameInitialize();
        IceSApplication::instance()->rootTask()->addChildTask(new IceProgramProbe);
    };
    IceGameHooks::set(hooks);
    sSeen = {};

    iceRunProgramMainKeepingSignals();

    ASSERT_FALSE(sSeen.frameLimitReached) << "the window did not close within " << kFrameLimit << " frames";
    ASSERT_GE(sSeen.frames, kFramesBeforeReading);
    ASSERT_GT(sSeen.width, 0);
    ASSERT_GT(sSeen.height, 0);

    // Every pixel of the square's colour lies in one solid box, the one the scale rule predicts, give or
    // take the edge pixel the rounding of the scaled edges may add or drop.
    IcePixelBox found = {sSeen.width, sSeen.height, 0, 0};
    int64_t count = 0;
    for (int32_t y = 0; y < sSeen.height; ++y)
    {
        for (int32_t x = 0; x < sSeen.width; ++x)
        {
            if (isSquareColour(&sSeen.pixels[(static_cast<size_t>(y) * sSeen.width + x) * 4u]))
            {
                found = {std::min(found.x0, x), std::min(found.y0, y), std::max(found.x1, x + 1),
                         std::max(found.y1, y + 1)};
                ++count;
            }
        }
    }
    const IcePixelBox expected = expectedSquare(sSeen.width, sSeen.height);
    ASSERT_GT(count, 0) << "no square in the " << sSeen.width << " x " << sSeen.height << " window";
    EXPECT_NEAR(found.x0, expected.x0, 1);
    EXPECT_NEAR(found.y0, expected.y0, 1);
    EXPECT_NEAR(found.x1, expected.x1, 1);
    EXPECT_NEAR(found.y1, expected.y1, 1);
    EXPECT_EQ(count, int64_t{found.x1 - found.x0} * (found.y1 - found.y0));
    // The rest of the window is the main view's black.
    const uint8_t* corner = sSeen.pixels.data();
    EXPECT_EQ((std::vector<int>{corner[0], corner[1], corner[2]}), (std::vector<int>{0, 0, 0}));

    // The close ended the loop, and shutdown took every service and the window with it.
    EXPECT_EQ(IceSFrameWindow::instance(), nullptr);
    EXPECT_EQ(IceSApplication::instance(), nullptr);
    EXPECT_EQ(IceSGraEng::instance(), nullptr);
    EXPECT_EQ(IceSWndEng::instance(), nullptr);
    EXPECT_EQ(iceHostSDLWindow(), nullptr);
    // The window's placement went to the test's settings file, not the player's.
    IceHostSettings settings(settingsPath);
    EXPECT_TRUE(settings.load());
}
} // namespace

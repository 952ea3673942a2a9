#include "app/IceGameMain.h"

#include "game/framework/cAppCloseConfirm.h"
#include "game/framework/sApplication.h"

#include "engine/core/IceTaskNode.h"
#include "engine/platform/IceGameHooks.h"
#include "engine/platform/IceProgramMain.h"
#include "engine/platform/IceSApplication.h"
#include "engine/platform/IceSFrameWindow.h"
#include "engine/platform/IceSInputEng.h"
#include "engine/platform/host/IceHostSettings.h"
#include "engine/platform/host/sdl/IceHostWindowSDL.h"
#include "engine/render/IceMessageBox.h"
#include "engine/render/IceSGraEng.h"
#include "engine/render/IceSWndEng.h"
#include "engine/render/IceWnd.h"
#include "engine/render/IceWndFrame.h"
#include "engine/render/IceWndView.h"
#include "tests/support/IceProgramRun.h"
#include "tests/support/IceTempFolder.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
/// Frames the program runs before the window is read, so the first frame's set-up is behind it.
constexpr int32_t kFramesBeforeReading = 5;
/// Frames the confirmation box is up before the window is read, so the window holds a frame that drew it.
constexpr int32_t kFramesBoxShownBeforeReading = 3;
/// Frames after which the run is given up: a program that never ends fails instead of blocking.
constexpr int32_t kFrameLimit = 600;
/// Frames within which the common resources must have loaded from the data set.
constexpr int32_t kResourceFrameLimit = 120;

/// A window-space rectangle, pixels, top row first; x1 and y1 one past the last.
struct IcePixelBox
{
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;

    bool contains(int32_t x, int32_t y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

/// The window's contents as one frame left them.
struct IceWindowPicture
{
    int32_t width = 0;
    int32_t height = 0;
    /// Red, green, blue, alpha bytes, top row first.
    std::vector<uint8_t> pixels;

    const uint8_t* at(int32_t x, int32_t y) const
    {
        return &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4u];
    }
};

/// What the run saw, written from inside the program's frames.
struct IceProgramObservation
{
    int32_t frames = 0;
    bool frameLimitReached = false;
    /// The game's screen before the close request.
    IceWindowPicture game;
    /// The window while the confirmation box is up, just before "Yes" is clicked.
    IceWindowPicture withBox;
    /// Where the box's frame and its client view lie in the window, from their widgets, read with `withBox`.
    IcePixelBox boxFrame;
    IcePixelBox boxClient;
    /// Frames since the close request at which the box was first seen open; -1 while none was.
    int32_t boxSeenAt = -1;
    /// The close request brought up the game's confirmation, and its "Yes" was clicked.
    bool yesClicked = false;
    /// The game layer was up in the first frame: the application object and its main view.
    bool gameStarted = false;
    /// The frame in which every common resource reported ready; -1 while not; and whether one failed.
    int32_t resourcesLoadedAt = -1;
    bool resourceFailed = false;
    /// Wall-clock times from the program's start, for the figures the run prints.
    std::chrono::steady_clock::time_point launched;
    std::chrono::steady_clock::duration toFirstFrame{};
    std::chrono::steady_clock::duration toResourcesLoaded{};
};
IceProgramObservation sSeen;
void (*sGameInitialize)() = nullptr;

/// Reads the whole window as the last frame left it.
IceWindowPicture readWindow()
{
    IceWindowPicture picture;
    SDL_GL_GetDrawableSize(iceHostSDLWindow(), &picture.width, &picture.height);
    const size_t rowBytes = static_cast<size_t>(picture.width) * 4u;
    std::vector<uint8_t> bottomUp(rowBytes * static_cast<size_t>(picture.height));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    picture.pixels.resize(bottomUp.size());
    for (int32_t row = 0; row < picture.height; ++row)
    {
        std::copy_n(bottomUp.begin() + static_cast<ptrdiff_t>(row * rowBytes), rowBytes,
                    picture.pixels.begin() + static_cast<ptrdiff_t>((picture.height - 1 - row) * rowBytes));
    }
    return picture;
}

/// A widget's rectangle in window pixels: widget coordinates have their origin at the window's centre
/// and y up.
IcePixelBox windowBox(const IceWnd& widget, int32_t width, int32_t height)
{
    const IceVector3 centre = widget.getWorldMatrix().getTranslation();
    const float left = static_cast<float>(width) / 2.0f + centre.x - widget.getWidth() / 2.0f;
    const float top = static_cast<float>(height) / 2.0f - centre.y - widget.getHeight() / 2.0f;
    return {static_cast<int32_t>(std::lround(left)), static_cast<int32_t>(std::lround(top)),
            static_cast<int32_t>(std::lround(left + widget.getWidth())),
            static_cast<int32_t>(std::lround(top + widget.getHeight()))};
}

/// Ends the program the way the player does, one call per frame from the frame the request goes out: the
/// window is asked to close, and once the game's confirmation box has been up for a few frames, the window
/// is read and "Yes" is clicked through the input engine's mouse queue at the button's centre.
void closeGame(int32_t framesSinceRequest)
{
    if (framesSinceRequest == 0)
    {
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        event.window.windowID = SDL_GetWindowID(iceHostSDLWindow());
        SDL_PushEvent(&event);
        return;
    }
    IceWnd* box = cAppCloseConfirm::openBox();
    if (sSeen.yesClicked || box == nullptr)
    {
        return;
    }
    if (sSeen.boxSeenAt < 0)
    {
        sSeen.boxSeenAt = framesSinceRequest;
    }
    if (framesSinceRequest < sSeen.boxSeenAt + kFramesBoxShownBeforeReading)
    {
        return;
    }
    IceWnd* yes = nullptr;
    IceWndFrame* frame = nullptr;
    box->forEachInSubtree(
        [&yes, &frame](IceWnd& widget)
        {
            const char* name = widget.getName().getText();
            if (yes == nullptr && name != nullptr && std::strcmp(name, "Yes") == 0)
            {
                yes = &widget;
            }
            if (frame == nullptr)
            {
                frame = dynamic_cast<IceWndFrame*>(&widget);
            }
        });
    if (yes == nullptr || frame == nullptr || frame->getClientView() == nullptr)
    {
        return;
    }
    sSeen.withBox = readWindow();
    sSeen.boxFrame = windowBox(*frame, sSeen.withBox.width, sSeen.withBox.height);
    sSeen.boxClient = windowBox(*frame->getClientView(), sSeen.withBox.width, sSeen.withBox.height);
    const IceVector3 at = yes->getWorldMatrix().getTranslation();
    for (const int32_t kind : {IceSInputEng::IceMouseEvent::kLeftDown, IceSInputEng::IceMouseEvent::kLeftUp})
    {
        IceSInputEng::IceMouseEvent event;
        event.kind = kind;
        event.x = at.x;
        event.y = at.y;
        IceSInputEng::instance()->pushMouseEvent(event);
    }
    sSeen.yesClicked = true;
}

/// Runs beside the game: waits for the common resources, reads the window, then closes it. Its update comes
/// before the frame draws, so the window still holds the previous frame.
class IceProgramProbe final : public IceTaskNode
{
public:
    bool update() override
    {
        ++sSeen.frames;
        if (sSeen.frames == 1)
        {
            sSeen.toFirstFrame = std::chrono::steady_clock::now() - sSeen.launched;
        }
        if (sSeen.frames > kFrameLimit)
        {
            sSeen.frameLimitReached = true;
            postQuitMessage(1);
            return false;
        }
        const sApplication* app = sApplication::instance();
        if (sSeen.resourcesLoadedAt < 0 && app != nullptr && app->isCommonResourceLoaded())
        {
            sSeen.resourcesLoadedAt = sSeen.frames;
            sSeen.toResourcesLoaded = std::chrono::steady_clock::now() - sSeen.launched;
        }
        sSeen.resourceFailed = sSeen.resourceFailed || (app != nullptr && app->hasCommonResourceFailed());
        // The player closes the game once it is ready, or once it never will be.
        const bool ready =
            sSeen.resourcesLoadedAt >= 0 || sSeen.resourceFailed || sSeen.frames >= kResourceFrameLimit;
        if (!ready)
        {
            return false;
        }
        if (mReadyAt < 0)
        {
            mReadyAt = sSeen.frames;
        }
        const int32_t since = sSeen.frames - mReadyAt;
        if (since == kFramesBeforeReading)
        {
            sSeen.game = readWindow();
        }
        if (since >= kFramesBeforeReading)
        {
            closeGame(since - kFramesBeforeReading);
        }
        return false;
    }

private:
    int32_t mReadyAt = -1;
};

using IceRgb = std::array<int, 3>;

IceRgb colourOf(const uint8_t* p)
{
    return {p[0], p[1], p[2]};
}

/// A colour as the window stores it.
IceRgb toRgb(float r, float g, float b)
{
    return {static_cast<int>(std::lround(r * 255.0f)), static_cast<int>(std::lround(g * 255.0f)),
            static_cast<int>(std::lround(b * 255.0f))};
}

IceRgb toRgb(const IceColor& c)
{
    return toRgb(c.r, c.g, c.b);
}

/// Within a few steps per channel: the rasteriser's rounding and blending are not exact.
bool isNear(const uint8_t* p, const IceRgb& c)
{
    constexpr int kTolerance = 3;
    return std::abs(p[0] - c[0]) <= kTolerance && std::abs(p[1] - c[1]) <= kTolerance &&
           std::abs(p[2] - c[2]) <= kTolerance;
}

int64_t countNear(const IceWindowPicture& picture, const IcePixelBox& area, const IceRgb& c)
{
    int64_t n = 0;
    for (int32_t y = area.y0; y < area.y1; ++y)
    {
        for (int32_t x = area.x0; x < area.x1; ++x)
        {
            n += isNear(picture.at(x, y), c) ? 1 : 0;
        }
    }
    return n;
}

/// The window while the confirmation box was up: its frame and client view where their widgets say, in
/// the theme's colours, over the game's black screen.
void checkBoxShown(const IceWindowPicture& game)
{
    const IceWindowPicture& shown = sSeen.withBox;
    ASSERT_EQ(shown.width, game.width);
    ASSERT_EQ(shown.height, game.height);
    const IcePixelBox& frame = sSeen.boxFrame;
    const IcePixelBox& client = sSeen.boxClient;
    ASSERT_TRUE(frame.x0 >= 0 && frame.y0 >= 0 && frame.x1 <= shown.width && frame.y1 <= shown.height &&
                frame.x0 < frame.x1 && frame.y0 < frame.y1)
        << "the box's frame [" << frame.x0 << ", " << frame.y0 << ") - [" << frame.x1 << ", " << frame.y1
        << ") is not inside the " << shown.width << " x " << shown.height << " window";
    ASSERT_TRUE(client.x0 >= frame.x0 && client.y0 >= frame.y0 && client.x1 <= frame.x1 &&
                client.y1 <= frame.y1 && client.x0 < client.x1 && client.y0 < client.y1);

    const IceWndTheme theme;
    const int64_t clientArea = int64_t{client.x1 - client.x0} * (client.y1 - client.y0);
    const IceRgb viewClear = toRgb(theme.colors[IceWndTheme::kColorViewClear]);
    const IceRgb titleBar = toRgb(theme.colors[IceWndTheme::kColorTitleBar]);
    const IceRgb border = toRgb(theme.colors[IceWndTheme::kColorBorder]);
    // The client view is cleared to the view colour, which only the message, icon and buttons draw over;
    // the game's screen had none of it there.
    EXPECT_GE(countNear(shown, client, viewClear) * 2, clientArea);
    EXPECT_EQ(countNear(game, client, viewClear), 0);
    // The title bar, a strip 32 pixels high across the frame, and the border lines along it.
    const int64_t lineLength = frame.x1 - frame.x0 - 24;
    EXPECT_GE(countNear(shown, frame, titleBar), lineLength * 16);
    EXPECT_GE(countNear(shown, frame, border), lineLength);

    // The backdrop darkens the game's screen behind the box, and black stays black.
    EXPECT_EQ(colourOf(shown.at(0, 0)), (IceRgb{0, 0, 0}));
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

/// The staged program folder beside this test binary: stage/bin holds the program, stage/Data the test data
/// set the build made.
std::filesystem::path stageFolder()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path() / "stage";
}

/// Runs the test from the stage folder, as the program runs from stage/bin after moving to its parent, and
/// goes back afterwards.
class IceStageFolder
{
public:
    IceStageFolder() : mPrevious(std::filesystem::current_path())
    {
        std::filesystem::current_path(stageFolder(), mError);
    }
    ~IceStageFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(mPrevious, ignored);
    }
    bool entered() const { return !mError; }

private:
    std::filesystem::path mPrevious;
    std::error_code mError;
};

TEST_F(IceGameMainTest, TheGameStartsLoadsItsCommonResourcesFromTheStageAndYesToACloseEndsTheProgram)
{
    ASSERT_TRUE(std::filesystem::is_directory(stageFolder() / "Data")) << "no data set in " << stageFolder();
    IceStageFolder stage;
    ASSERT_TRUE(stage.entered());
    IceTempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string settingsPath = folder.file("settings.ini");
    iceInstallGame(settingsPath);
    // The probe joins the program's own task tree once the game has started.
    IceGameHooks hooks = IceGameHooks::get();
    sGameInitialize = hooks.initialize;
    hooks.initialize = []
    {
        sGameInitialize();
        const sApplication* app = sApplication::instance();
        sSeen.gameStarted = app != nullptr && app->getMainView() != nullptr;
        IceSApplication::instance()->rootTask()->addChildTask(new IceProgramProbe);
    };
    IceGameHooks::set(hooks);
    sSeen = {};
    sSeen.launched = std::chrono::steady_clock::now();

    EXPECT_EQ(iceRunProgramMainKeepingSignals(), 0);

    ASSERT_FALSE(sSeen.frameLimitReached) << "the window did not close within " << kFrameLimit << " frames";
    EXPECT_TRUE(sSeen.gameStarted);
    EXPECT_FALSE(sSeen.resourceFailed) << "a common resource is missing from the data set";
    ASSERT_GE(sSeen.resourcesLoadedAt, 1)
        << "the common resources did not load within " << kResourceFrameLimit << " frames";
    EXPECT_LE(sSeen.resourcesLoadedAt, kResourceFrameLimit);
    EXPECT_TRUE(sSeen.yesClicked) << "the close request brought up no confirmation";
    const IceWindowPicture& game = sSeen.game;
    ASSERT_GT(game.width, 0);
    ASSERT_GT(game.height, 0);
    // The road has reached the logo: its board in the middle, the main view's black around it.
    EXPECT_EQ(colourOf(game.at(0, 0)), (IceRgb{0, 0, 0}));
    EXPECT_NE(colourOf(game.at(game.width / 2, game.height / 2)), (IceRgb{0, 0, 0}));

    checkBoxShown(game);

    // "Yes" ended the loop; shutdown took the game's objects, every service and the window with it.
    EXPECT_EQ(sApplication::instance(), nullptr);
    EXPECT_EQ(IceSFrameWindow::instance(), nullptr);
    EXPECT_EQ(IceSApplication::instance(), nullptr);
    EXPECT_EQ(IceSGraEng::instance(), nullptr);
    EXPECT_EQ(IceSWndEng::instance(), nullptr);
    EXPECT_EQ(iceHostSDLWindow(), nullptr);
    // The window's placement went to the test's settings file, not the player's.
    IceHostSettings settings(settingsPath);
    EXPECT_TRUE(settings.load());

    using Ms = std::chrono::duration<double, std::milli>;
    std::printf("launch to first frame: %.1f ms; to common resources loaded: %.1f ms (frame %d)\n",
                Ms(sSeen.toFirstFrame).count(), Ms(sSeen.toResourcesLoaded).count(), sSeen.resourcesLoadedAt);
}
} // namespace

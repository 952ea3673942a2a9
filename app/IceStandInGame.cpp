#include "app/IceStandInGame.h"

#include "engine/core/IceNameHash.h"
#include "engine/core/IceObjParams.h"
#include "engine/core/IceTaskNode.h"
#include "engine/platform/IceGameHooks.h"
#include "engine/platform/IceResUpdaterLoadSound.h"
#include "engine/platform/IceSApplication.h"
#include "engine/platform/IceSFrameWindow.h"
#include "engine/platform/IceSSoundEng.h"
#include "engine/render/IceSOSprite.h"
#include "engine/render/IceSWndEng.h"
#include "engine/render/IceWndView.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
/// Side of the square's picture in the widget texture, pixels; the sprite stretches it.
constexpr int32_t kSquareTexels = 8;
/// Above the view's own sprite, which sits on level 0.
constexpr int32_t kSquareLevel = 1;

int sFramesRun = 0;
bool sRunning = false;
/// The game's root transform: the logical screen, scaled to the main view.
IceObjParams sGameRoot;
IceWndView* sMainView = nullptr;
IceSOSprite::SPtr sSquare;
IceResUpdaterLoadSound::SPtr sCommonSounds;

/// The game's task tree so far: it counts the frames the main view runs it.
class IceStandInFrameCounter final : public IceTaskNode
{
public:
    bool update() override
    {
        ++sFramesRun;
        return false;
    }
};

/// Plays the start sound once its group has loaded, so a run shows that sounds get from the data set to
/// the speakers; then ends.
class IceStandInStartSound final : public IceTaskNode
{
public:
    bool update() override
    {
        if (!sCommonSounds || sCommonSounds->resource()->ready() == 0)
        {
            return !sCommonSounds;
        }
        IceSSoundEng::IcePlayer::SPtr player;
        if (IceSSoundEng* sound = IceSSoundEng::instance())
        {
            sound->play(player, IceStandInGame::kStartSoundChannel, 0,
                        IceNameHash(IceStandInGame::kStartSound), IceStandInGame::kStartSoundVolume, 1.0f, 0);
        }
        std::printf("game: sound group %s %s; start sound %s.\n", IceStandInGame::kCommonSoundGroup,
                    sCommonSounds->failed() != 0 ? "missing" : "loaded", player ? "playing" : "not played");
        return true;
    }
};

/// Brings up the sound output before any sound is loaded (without a device the game goes on silent), then
/// loads the common group in the background.
void startSound()
{
    if (IceSSoundEng* sound = IceSSoundEng::instance())
    {
        sound->impl().initXAudio2(nullptr);
    }
    sCommonSounds = new IceResUpdaterLoadSound(IceStandInGame::kCommonSoundGroup);
    if (IceSApplication* application = IceSApplication::instance())
    {
        application->rootTask()->addChildTask(new IceStandInStartSound);
    }
}

/// Fits the logical screen into the main view whenever its size changes.
class IceStandInMainViewHandler final : public IceWnd::IceHandler
{
public:
    void onResize(IceWnd& widget) override
    {
        const float scale = std::min(widget.getWidth() / IceStandInGame::kLogicalWidth,
                                     widget.getHeight() / IceStandInGame::kScaleHeight);
        sGameRoot.getLocalMatrix().setScaling({scale, scale, 1.0f});
    }
};

void createMainView()
{
    IceWndView::SPtr view(new IceWndView(nullptr));
    view->setStretch(true, true);
    view->setMargins(0.0f, 0.0f, 0.0f, 0.0f);
    view->getPass()->setClearColor({0.0f, 0.0f, 0.0f, 1.0f});
    view->addHandler(new IceStandInMainViewHandler);
    view->notifyResize();
    sGameRoot.setParent(view.get());
    sMainView = view.get();
}

void createSquare(IceSWndEng& widgets)
{
    const uint8_t* c = IceStandInGame::kSquareColor;
    std::vector<uint8_t> pixels;
    for (int32_t i = 0; i < kSquareTexels * kSquareTexels; ++i)
    {
        pixels.insert(pixels.end(), {c[0], c[1], c[2], c[3]});
    }
    const IceSWndEng::IceRect* rect =
        widgets.addTextureSwapRB("IceStandInSquare", pixels.data(), kSquareTexels, kSquareTexels);
    const IceSOSprite::IceQuad quad = {rect,
                                       IceStandInGame::kSquareX,
                                       IceStandInGame::kSquareY,
                                       IceStandInGame::kSquareSize,
                                       IceStandInGame::kSquareSize,
                                       IceObjParams::kWhite};
    sSquare = new IceSOSprite;
    sSquare->setQuads({&quad, 1}, widgets.getTexture());
    sSquare->setMinFilter(IceSOSprite::kFilterPoint);
    sSquare->setMagFilter(IceSOSprite::kFilterPoint);
    sSquare->setParent(&sGameRoot);
    sMainView->getSceneGraph()->addToPass(sSquare.get(), kSquareLevel);
}

void initialize()
{
    std::printf(
        "game: engine started; the game itself is not built yet, so it shows a test square. Close the "
        "window to end.\n");
    sFramesRun = 0;
    sRunning = true;
    startSound();
    IceSWndEng* widgets = IceSWndEng::instance();
    if (widgets == nullptr || widgets->getRootView() == nullptr)
    {
        return;
    }
    createMainView();
    createSquare(*widgets);
    sMainView->getContentRoot()->addChildTask(new IceStandInFrameCounter);
}

// The game asks "Close the game?" in a Yes/No box, which needs the widget toolkit's message boxes; until
// they exist the window goes at once.
bool requestAppClose()
{
    std::printf("game: close requested; there is no confirmation box yet, so the window goes at once.\n");
    if (IceSFrameWindow* window = IceSFrameWindow::instance())
    {
        window->destroyWindow();
    }
    return false;
}

void finalize()
{
    if (!sRunning)
    {
        return;
    }
    sRunning = false;
    std::printf("game: %d frames run, shutting down.\n", sFramesRun);
    sSquare.reset();
    sCommonSounds.reset();
    sGameRoot.setParent(nullptr);
    sMainView = nullptr;
}
} // namespace

void IceStandInGame::install()
{
    IceGameHooks hooks;
    hooks.initialize = &initialize;
    hooks.finalize = &finalize;
    hooks.requestAppClose = &requestAppClose;
    IceGameHooks::set(hooks);
}

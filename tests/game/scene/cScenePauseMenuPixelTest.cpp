// What the pause menu shows, read back from the OpenGL device: it is pushed over a stage that stays drawn
// and draws into that stage's picture.

#include "game/scene/cScenePauseMenu.h"

#include "engine/core/IceCoroutine.h"
#include "engine/platform/IceResUpdater.h"
#include "engine/world/IceResObjSeq.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/sApplication.h"
#include "game/hud/cHudScreenMask2.h"
#include "game/scene/cSceneParams.h"
#include "tests/game/support/cRoomRunner.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/// Frames for the menu to cover the stage, load, build and fade in, with room to spare.
constexpr int32_t kPixelMenuUp = 160;

/// A work of the stage that pushes the pause menu from inside the stage's frame, as the stage's event does.
class cPauser : public cWork
{
public:
    cPauser() : cWork(0, 0, 0, 0) {}
    bool main(IceContext& ctx, IceContext::Stack& st) override
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        (void)sApplication::instance()->getMainSceneManager()->push(
            cScenePauseMenu::kSceneId, new cScenePauseMenuParams(0, 1, nullptr, nullptr), false, true);
        for (;;)
        {
            ICE_CO_YIELD();
        }
        ICE_CO_FINISH();
    }
};

class cScenePauseMenuPixelTest : public cRoomRunner
{
protected:
    void SetUp() override
    {
        cOptions options;
        options.openGL = true;
        startGame(options);
    }
    void TearDown() override
    {
        mLoaders.clear();
        stopGame();
    }

    /// Loads a sprite set of the data set and keeps it loaded for the test, as the program keeps its masks'.
    void load(const char* name)
    {
        betweenFrames([&] { mLoaders.emplace_back(new IceResUpdaterLoadOSB(name, false)); });
        ASSERT_EQ(mLoaders.back()->failed(), 0) << name;
    }

    /// The share of a grid of points over the logical screen that are not black.
    double litShare()
    {
        int32_t lit = 0;
        int32_t probes = 0;
        for (float x = -180.0f; x <= 180.0f; x += 20.0f)
        {
            for (float y = -100.0f; y <= 100.0f; y += 20.0f)
            {
                ++probes;
                lit += (screenPixel(x, y) & 0x00FFFFFFu) != 0 ? 1 : 0;
            }
        }
        return static_cast<double>(lit) / probes;
    }

    std::vector<IceResUpdater::SPtr> mLoaders;
};

TEST_F(cScenePauseMenuPixelTest, TheMenuOverAStageKeptDrawnShowsItsPicture)
{
    load(cHudScreenMask2::kSpriteSet);
    lookAt(0.0f, 0.0f);
    step(2);
    cSceneManager* manager = sApplication::instance()->getMainSceneManager();
    ASSERT_EQ(manager->getTopId(), cScenePauseMenu::kStageSceneId);
    betweenFrames([] { (new cPauser)->attachToLayer(6, nullptr, true); });
    step(kPixelMenuUp);
    ASSERT_EQ(manager->getTopId(), cScenePauseMenu::kSceneId);
    captureNextFrame();
    step(1);
    ASSERT_GT(frameWidth(), 0);
    EXPECT_GT(litShare(), 0.5) << "the menu's wallpaper covers the screen, its mask hidden";
}
} // namespace

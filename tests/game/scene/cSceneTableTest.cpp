// The table of the game's scenes against the scenes it builds: each id from 1 to 22 builds the scene of
// its row in the running game, an id outside them none, and a slot a test filled is kept.

#include "game/framework/cSceneManager.h"
#include "game/scene/cSceneAutoSave.h"
#include "game/scene/cSceneBoot.h"
#include "game/scene/cSceneCalibration.h"
#include "game/scene/cSceneColor.h"
#include "game/scene/cSceneCongratulations.h"
#include "game/scene/cSceneCredit.h"
#include "game/scene/cSceneDialog.h"
#include "game/scene/cSceneEpilogue.h"
#include "game/scene/cSceneGameOver.h"
#include "game/scene/cSceneLogo.h"
#include "game/scene/cSceneLogoUnder.h"
#include "game/scene/cSceneMapDemo.h"
#include "game/scene/cSceneOption.h"
#include "game/scene/cScenePauseMenu.h"
#include "game/scene/cSceneSaveSelect.h"
#include "game/scene/cSceneStage.h"
#include "game/scene/cSceneStartup.h"
#include "game/scene/cSceneTitle.h"
#include "game/scene/cSceneTrialThank.h"
#include "game/scene/cSceneTrialTitle.h"
#include "game/scene/cSceneTwirightRegret.h"
#include "game/scene/cSceneWallpaper.h"
#include "tests/game/framework/cGameSceneTestFixture.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
cScene* makeNoScene(cSceneManager*, IceWndView*, cSceneParams*, cScene*)
{
    return nullptr;
}

template <class S> bool isScene(const cScene* scene)
{
    return dynamic_cast<const S*>(scene) != nullptr;
}

/// The running game with the scene table as the game registers it, whatever an earlier test put in a slot;
/// the slots are given back afterwards.
class cSceneTableTest : public cGameSceneTest
{
protected:
    void SetUp() override
    {
        cGameSceneTest::SetUp();
        for (int32_t id = cSceneManager::kFirstSceneId; id <= cSceneManager::kLastSceneId; ++id)
        {
            mSlots[static_cast<size_t>(id)] = cSceneManager::findFactory(id);
            (void)cSceneManager::registerScene(id, nullptr);
        }
    }
    void TearDown() override
    {
        for (int32_t id = cSceneManager::kFirstSceneId; id <= cSceneManager::kLastSceneId; ++id)
        {
            (void)cSceneManager::registerScene(id, mSlots[static_cast<size_t>(id)]);
        }
        cGameSceneTest::TearDown();
    }

    /// Builds the scene of `id` between frames, as a push would, and tells whether `is` knows it; the scene
    /// is never attached and goes at once.
    bool builds(int32_t id, bool (*is)(const cScene*))
    {
        bool answer = false;
        betweenFrames(
            [&]
            {
                IceTSharedPointer<cScene> scene(manager()->createScene(id, nullptr, nullptr));
                answer = is(scene.get());
            });
        return answer;
    }

    std::array<cSceneManager::cSceneFactory, 23> mSlots = {};
};

TEST_F(cSceneTableTest, EachIdBuildsTheSceneOfItsRowAndAnIdOutsideTheTableBuildsNone)
{
    struct cRow
    {
        int32_t id;
        const char* scene;
        bool (*is)(const cScene*);
    };
    const cRow rows[] = {
        {1, "cSceneBoot", &isScene<cSceneBoot>},
        {2, "cSceneLogo", &isScene<cSceneLogo>},
        {3, "cSceneStartup", &isScene<cSceneStartup>},
        {4, "cSceneTitle", &isScene<cSceneTitle>},
        {5, "cSceneOption", &isScene<cSceneOption>},
        {6, "cSceneCredit", &isScene<cSceneCredit>},
        {7, "cSceneSaveSelect", &isScene<cSceneSaveSelect>},
        {8, "cSceneTwirightRegret", &isScene<cSceneTwirightRegret>},
        {9, "cSceneStage", &isScene<cSceneStage>},
        {10, "cScenePauseMenu", &isScene<cScenePauseMenu>},
        {11, "cSceneGameOver", &isScene<cSceneGameOver>},
        {12, "cSceneMapDemo", &isScene<cSceneMapDemo>},
        {13, "cSceneEpilogue", &isScene<cSceneEpilogue>},
        {14, "cSceneDialog", &isScene<cSceneDialog>},
        {15, "cSceneCongratulations", &isScene<cSceneCongratulations>},
        {16, "cSceneTrialTitle", &isScene<cSceneTrialTitle>},
        {17, "cSceneTrialThank", &isScene<cSceneTrialThank>},
        {18, "cSceneAutoSave", &isScene<cSceneAutoSave>},
        {19, "cSceneWallpaper", &isScene<cSceneWallpaper>},
        {20, "cSceneColor", &isScene<cSceneColor>},
        {21, "cSceneLogoUnder", &isScene<cSceneLogoUnder>},
        {22, "cSceneCalibration", &isScene<cSceneCalibration>},
    };
    cSceneManager::registerGameScenes();
    for (const cRow& row : rows)
    {
        EXPECT_TRUE(builds(row.id, row.is)) << "scene " << row.id << " is not a " << row.scene;
    }
    for (const int32_t outside : {0, 23, -1})
    {
        EXPECT_TRUE(builds(outside, [](const cScene* scene) { return scene == nullptr; })) << outside;
    }
}

TEST_F(cSceneTableTest, ASlotATestFilledIsKeptAndAnEmptiedSlotIsFilledAgain)
{
    (void)cSceneManager::registerScene(2, &makeNoScene);
    cSceneManager::registerGameScenes();
    EXPECT_EQ(cSceneManager::findFactory(2), &makeNoScene);
    EXPECT_TRUE(builds(3, &isScene<cSceneStartup>)) << "the other slots are filled";

    (void)cSceneManager::registerScene(2, nullptr);
    cSceneManager::registerGameScenes();
    EXPECT_TRUE(builds(2, &isScene<cSceneLogo>));
}
} // namespace

#include "game/framework/cSceneManager.h"
#include "game/scene/cSceneAutoSave.h"
#include "game/scene/cSceneBoot.h"
#include "game/scene/cSceneColor.h"
#include "game/scene/cSceneCongratulations.h"
#include "game/scene/cSceneCredit.h"
#include "game/scene/cSceneDialog.h"
#include "game/scene/cSceneEpilogue.h"
#include "game/scene/cSceneLogo.h"
#include "game/scene/cSceneLogoUnder.h"
#include "game/scene/cSceneMapDemo.h"
#include "game/scene/cSceneSaveSelect.h"
#include "game/scene/cSceneStage.h"
#include "game/scene/cSceneTrialThank.h"
#include "game/scene/cSceneTrialTitle.h"
#include "game/scene/cSceneTwirightRegret.h"
#include "game/scene/cSceneWallpaper.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace
{
cScene* makeNothing(cSceneManager*, IceWndView*, cSceneParams*, cScene*)
{
    return nullptr;
}

TEST(cSceneTable, EveryBuiltSceneIsRegisteredUnderItsIdAndASlotATestFilledIsKept)
{
    std::array<cSceneManager::cSceneFactory, cSceneManager::kLastSceneId + 1> saved = {};
    for (int32_t id = cSceneManager::kFirstSceneId; id <= cSceneManager::kLastSceneId; ++id)
    {
        saved[static_cast<size_t>(id)] = cSceneManager::findFactory(id);
        (void)cSceneManager::registerScene(id, nullptr);
    }
    (void)cSceneManager::registerScene(cSceneLogo::kSceneId, &makeNothing);

    cSceneManager::registerGameScenes();

    EXPECT_EQ(cSceneManager::findFactory(cSceneBoot::kSceneId), &cSceneBoot::make);
    EXPECT_EQ(cSceneManager::findFactory(cSceneLogo::kSceneId), &makeNothing);
    EXPECT_EQ(cSceneManager::findFactory(cSceneStage::kSceneId), &cSceneStage::make);
    EXPECT_EQ(cSceneManager::findFactory(cSceneAutoSave::kSceneId), &cSceneAutoSave::make);
    EXPECT_EQ(cSceneManager::findFactory(cSceneTwirightRegret::kSceneId), &cSceneTwirightRegret::make);
    EXPECT_EQ(cSceneManager::findFactory(cSceneMapDemo::kSceneId), &cSceneMapDemo::make);
    EXPECT_EQ(cSceneManager::findFactory(cSceneSaveSelect::kSceneId), &cSceneSaveSelect::make);
    // The screens after a win.
    EXPECT_EQ(cSceneManager::findFactory(cSceneCredit::kSceneId), &cSceneCredit::make);
    EXPECT_EQ(cSceneManager::findFactory(cSceneEpilogue::kSceneId), &cSceneEpilogue::make);
    EXPECT_EQ(cSceneManager::findFactory(cSceneCongratulations::kSceneId), &cSceneCongratulations::make);
    // The scenes no scene of the game pushes, and the under screen's, have their rows all the same.
    const std::array<std::pair<int32_t, cSceneManager::cSceneFactory>, 6> unreached = {{
        {14, &cSceneDialog::make},
        {16, &cSceneTrialTitle::make},
        {17, &cSceneTrialThank::make},
        {19, &cSceneWallpaper::make},
        {20, &cSceneColor::make},
        {21, &cSceneLogoUnder::make},
    }};
    for (const auto& [id, make] : unreached)
    {
        EXPECT_EQ(cSceneManager::findFactory(id), make) << id;
    }
    (void)cSceneManager::registerScene(cSceneLogo::kSceneId, nullptr);
    cSceneManager::registerGameScenes();
    EXPECT_EQ(cSceneManager::findFactory(cSceneLogo::kSceneId), &cSceneLogo::make);

    for (int32_t id = cSceneManager::kFirstSceneId; id <= cSceneManager::kLastSceneId; ++id)
    {
        (void)cSceneManager::registerScene(id, saved[static_cast<size_t>(id)]);
    }
}
} // namespace

#include "game/framework/cSceneManager.h"
#include "game/scene/cSceneAutoSave.h"
#include "game/scene/cSceneBoot.h"
#include "game/scene/cSceneLogo.h"
#include "game/scene/cSceneMapDemo.h"
#include "game/scene/cSceneSaveSelect.h"
#include "game/scene/cSceneStage.h"
#include "game/scene/cSceneTwirightRegret.h"

#include <gtest/gtest.h>

#include <array>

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
    (void)cSceneManager::registerScene(cSceneLogo::kSceneId, nullptr);
    cSceneManager::registerGameScenes();
    EXPECT_EQ(cSceneManager::findFactory(cSceneLogo::kSceneId), &cSceneLogo::make);

    for (int32_t id = cSceneManager::kFirstSceneId; id <= cSceneManager::kLastSceneId; ++id)
    {
        (void)cSceneManager::registerScene(id, saved[static_cast<size_t>(id)]);
    }
}
} // namespace

// The scenes the game has built, by scene id; an id without a row runs the placeholder.

#include "game/framework/cSceneManager.h"
#include "game/scene/cSceneAutoSave.h"
#include "game/scene/cSceneBoot.h"
#include "game/scene/cSceneLogo.h"
#include "game/scene/cSceneOption.h"
#include "game/scene/cSceneStartup.h"
#include "game/scene/cSceneStage.h"
#include "game/scene/cSceneTitle.h"

namespace
{
struct cSceneRow
{
    int32_t id;
    cSceneManager::cSceneFactory make;
};

constexpr cSceneRow kScenes[] = {
    {cSceneBoot::kSceneId, &cSceneBoot::make},
    {cSceneLogo::kSceneId, &cSceneLogo::make},
    {cSceneStartup::kSceneId, &cSceneStartup::make},
    {cSceneTitle::kSceneId, &cSceneTitle::make},
    {cSceneStage::kSceneId, &cSceneStage::make},
    {cSceneAutoSave::kSceneId, &cSceneAutoSave::make},
    {cSceneOption::kSceneId, &cSceneOption::make},
};
} // namespace

void cSceneManager::registerGameScenes()
{
    for (const cSceneRow& row : kScenes)
    {
        if (findFactory(row.id) == nullptr)
        {
            (void)registerScene(row.id, row.make);
        }
    }
}

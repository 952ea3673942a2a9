// The scenes the game has built, by scene id; an id without a row runs the placeholder.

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
#include "game/scene/cScenePauseMenu.h"
#include "game/scene/cSceneMapDemo.h"
#include "game/scene/cSceneSaveSelect.h"
#include "game/scene/cSceneOption.h"
#include "game/scene/cSceneStartup.h"
#include "game/scene/cSceneStage.h"
#include "game/scene/cSceneTitle.h"
#include "game/scene/cSceneTrialThank.h"
#include "game/scene/cSceneTrialTitle.h"
#include "game/scene/cSceneTwirightRegret.h"
#include "game/scene/cSceneWallpaper.h"

namespace
{
// One row of the table: a scene id and the factory the manager calls to build that scene.
struct cSceneRow
{
    // Taken from each scene's own kSceneId, so a row follows its scene's id when that changes.
    int32_t id;
    // All the factories share the signature of the scene classes' static make.
    cSceneManager::cSceneFactory make;
};

// The order of the rows sets only the order of registration.
constexpr cSceneRow kScenes[] = {
    {cSceneBoot::kSceneId, &cSceneBoot::make},
    {cSceneLogo::kSceneId, &cSceneLogo::make},
    {cSceneStartup::kSceneId, &cSceneStartup::make},
    {cSceneTitle::kSceneId, &cSceneTitle::make},
    {cSceneSaveSelect::kSceneId, &cSceneSaveSelect::make},
    {cSceneTwirightRegret::kSceneId, &cSceneTwirightRegret::make},
    {cSceneStage::kSceneId, &cSceneStage::make},
    {cScenePauseMenu::kSceneId, &cScenePauseMenu::make},
    {cSceneGameOver::kSceneId, &cSceneGameOver::make},
    {cSceneMapDemo::kSceneId, &cSceneMapDemo::make},
    {cSceneAutoSave::kSceneId, &cSceneAutoSave::make},
    {cSceneCalibration::kSceneId, &cSceneCalibration::make},
    {cSceneOption::kSceneId, &cSceneOption::make},
    {cSceneDialog::kSceneId, &cSceneDialog::make},
    {cSceneTrialTitle::kSceneId, &cSceneTrialTitle::make},
    {cSceneTrialThank::kSceneId, &cSceneTrialThank::make},
    {cSceneWallpaper::kSceneId, &cSceneWallpaper::make},
    {cSceneColor::kSceneId, &cSceneColor::make},
    {cSceneLogoUnder::kSceneId, &cSceneLogoUnder::make},
    {cSceneCredit::kSceneId, &cSceneCredit::make},
    {cSceneEpilogue::kSceneId, &cSceneEpilogue::make},
    {cSceneCongratulations::kSceneId, &cSceneCongratulations::make},
};
} // namespace

// Each row is registered unless findFactory already knows its id, so a factory registered before
// this call keeps its place.
void cSceneManager::registerGameScenes()
{
    for (const cSceneRow& row : kScenes)
    {
        // The check keeps an existing factory for the id from being replaced by the table's. The
        // register's result is ignored, so a failed registration goes unreported.
        if (findFactory(row.id) == nullptr)
        {
            (void)registerScene(row.id, row.make);
        }
    }
}

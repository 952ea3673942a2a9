#include "tests/game/support/cStartPoint.h"

#include "game/event/cEvent01.h"
#include "game/framework/cScene.h"
#include "game/framework/sApplication.h"
#include "game/player/cPlBase.h"
#include "game/scene/cSceneSaveSelect.h"
#include "game/scene/cSceneStage.h"
#include "game/scene/cSceneStartup.h"
#include "tests/game/support/cRoadRunner.h"

#include <cmath>

namespace
{
constexpr int32_t kDecide = 10;
/// Frames for the title or the save selection to settle before the next press.
constexpr int32_t kSettle = 40;
/// How close the camera must be to the point (it may stop short at a room's scroll limit).
constexpr float kCameraNear = 400.0f;

void press(cRoadRunner& road, int32_t button, int32_t frames)
{
    road.press(button);
    road.waitFrames(frames);
}
} // namespace

cEvent01* cStartPoint::stageOne()
{
    const sApplication* app = sApplication::instance();
    const cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    return scene != nullptr ? dynamic_cast<cEvent01*>(scene->getStageEvent()) : nullptr;
}

cPlBase* cStartPoint::stagePlayer()
{
    const cEvent01* event = stageOne();
    return event != nullptr ? dynamic_cast<cPlBase*>(event->getPlayer()) : nullptr;
}

bool cStartPoint::isStageOnePlaying()
{
    const cEvent01* event = stageOne();
    return event != nullptr && event->getPhase() == cEvent01::kPhasePlay &&
           event->getStageState() == cEventBase::kStagePlay && stagePlayer() != nullptr;
}

void cStartPoint::stageOneAt(cRoadRunner& road, const char* save, const IceVector3& at)
{
    road.startWithSave(save);
    road.passFirstStart();
    road.waitForScene(cSceneStartup::kTitleSceneId, 400);
    road.waitFrames(60);
    press(road, kDecide, 10);
    press(road, kDecide, 3);
    road.waitForScene(cSceneSaveSelect::kSceneId);
    road.waitFrames(kSettle);
    press(road, kDecide, kSettle);
    press(road, kDecide, 3);
    road.waitForScene(cSceneStage::kSceneId, 1500);
    road.waitUntil(&isStageOnePlaying, 1500);
    placeAt(road, at);
}

void cStartPoint::placeAt(cRoadRunner& road, const IceVector3& at)
{
    road.call([at] { stageOne()->placePlayer(at, 1.0f); });
    // The scroll map sees the camera's new room in its next frame: then the rooms' tasks are made and their
    // set layers start loading; the player has landed by the time they are in.
    road.waitFrames(2);
    road.waitUntil(
        [at]
        {
            const cEvent01* event = stageOne();
            cPlBase* player = stagePlayer();
            if (player == nullptr || event->getPendingSetLayers() != 0 || !player->isOnGround())
            {
                return false;
            }
            IceVector3 camera;
            event->getCameraPosition(camera);
            return std::fabs(camera.x - at.x) < kCameraNear && std::fabs(player->getPos().x - at.x) < 1.0f;
        },
        120);
}

#include "tests/game/support/cStartPoint.h"

#include "game/event/cEvent01.h"
#include "game/player/cPlBase.h"
#include "tests/game/support/cRoadRunner.h"

#include <cmath>

namespace
{
/// How close the camera must be to the point (it may stop short at a room's scroll limit).
constexpr float kCameraNear = 400.0f;
/// Frames the placement may take: the new rooms' loads and the landing.
constexpr int32_t kPlacementFrames = 120;
} // namespace

void cStartPoint::stageOneAt(cRoadRunner& road, cStageOneRoad::cSaveWatch& saves, const char* save,
                             const cStageOneRoad::cSlot& stored, const IceVector3& at)
{
    cStageOneRoad::continueFrom(road, saves, save, stored);
    placeAt(road, at);
}

void cStartPoint::placeAt(cRoadRunner& road, const IceVector3& at)
{
    road.call([at] { cStageOneRoad::stageOne()->placePlayer(at, 1.0f); });
    // The scroll map sees the camera's new room in its next frame: then the rooms' tasks are made and their
    // set layers start loading; the player has landed by the time they are in.
    road.waitFrames(2);
    road.waitUntil(
        [at]
        {
            const cEvent01* event = cStageOneRoad::stageOne();
            cPlBase* player = cStageOneRoad::stagePlayer();
            if (player == nullptr || event->getPendingSetLayers() != 0 || !player->isOnGround())
            {
                return false;
            }
            IceVector3 camera;
            event->getCameraPosition(camera);
            return std::fabs(camera.x - at.x) < kCameraNear && std::fabs(player->getPos().x - at.x) < 1.0f;
        },
        kPlacementFrames);
}

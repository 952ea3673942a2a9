/*
 * Binds the first stage to the stage road kit: each function either checks that the running
 * scene's event is a cEvent01 or passes kStageOne, and forwards to the matching cStageRoad
 * function.
 */
#include "tests/game/support/cStageOneRoad.h"

#include "game/event/cEvent01MapTask.h"

#include <utility>

namespace cStageOneRoad
{
cEvent01* stageOne()
{
    return cStageRoad::stageEventAs<cEvent01>();
}

bool isPlaying()
{
    return stageOne() != nullptr && cStageRoad::isPlaying(kStageOne);
}

cEvent01MapTaskBoss* bossRoad()
{
    // Null unless the running event is stage 1's and the current task of the scroll's first
    // map-task layer is a cEvent01MapTaskBoss.
    return stageOne() != nullptr ? dynamic_cast<cEvent01MapTaskBoss*>(cStageRoad::bossRoad()) : nullptr;
}

void continueFrom(cRoadRunner& road, cSaveWatch& saves, const char* save, const cSlot& stored)
{
    cStageRoad::continueFrom(road, saves, save, stored, kStageOne);
}

void watchStageOne(cRoadRunner& road)
{
    cStageRoad::watchStage(road);
}

void walkRightTo(cRoadRunner& road, float x, int32_t limit, const cWalk& walk)
{
    cStageRoad::walkRightTo(road, kStageOne, x, limit, walk);
}

void walkRightUntil(cRoadRunner& road, std::function<bool()> done, int32_t limit, const cWalk& walk)
{
    cStageRoad::walkRightUntil(road, kStageOne, std::move(done), limit, walk);
}
} // namespace cStageOneRoad

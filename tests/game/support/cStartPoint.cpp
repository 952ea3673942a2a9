/*
 * Enters stage 1 at a chosen point by passing kStageOne to cStageRoad::stageAt.
 */
#include "tests/game/support/cStartPoint.h"

void cStartPoint::stageOneAt(cRoadRunner& road, cStageOneRoad::cSaveWatch& saves, const char* save,
                             const cStageOneRoad::cSlot& stored, const IceVector3& at)
{
    cStageRoad::stageAt(road, saves, save, stored, cStageOneRoad::kStageOne, at);
}

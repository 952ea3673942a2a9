#pragma once

#include "engine/core/IceVector3.h"
#include "tests/game/support/cStageOneRoad.h"

#include <cstdint>

class cRoadRunner;

/// The first stage's points for the kit's way into a stage at a chosen point (cStageRoad::stageAt), for
/// roads that need not walk the upper corridor and the ride: slot 0 continued from one of the data set's
/// saves that has seen the opening, and the player put at the point once stage 1 is in play.
namespace cStartPoint
{
/// The lower corridor's floor, and a point on it before the one-way gate (x 3456) and the boss road's
/// trigger line (x 3490).
inline constexpr float kLowerFloorY = 272.0f;
inline constexpr float kBeforeGateX = 3300.0f;
/// A player is put this far above a floor and lands on it.
inline constexpr float kAboveFloor = 8.0f;

using cStageRoad::kToStageFrames;
using cStageRoad::placeAt;

/// Scripts the road from the first start, with the data set's save file `save` (a path in its save folder,
/// such as "Casual/GameData00.bin") in slot 0 and its save on the way checked against `stored`, to stage 1
/// in play with the player's feet at `at`, facing right.
void stageOneAt(cRoadRunner& road, cStageOneRoad::cSaveWatch& saves, const char* save,
                const cStageOneRoad::cSlot& stored, const IceVector3& at);
} // namespace cStartPoint

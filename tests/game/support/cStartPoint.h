#pragma once

#include "engine/core/IceVector3.h"

#include <cstdint>

class cEvent01;
class cPlBase;
class cRoadRunner;

/// A test-only way into the first stage at a chosen point, for roads that need not walk the upper corridor
/// and the ride: the program starts with slot 0's file taken from the data set's saves (one that has seen
/// the opening, so no opening plays), the title's GAME_START continues slot 0 in the style it was saved in,
/// and once stage 1 is in play the player is put at the point. The camera goes with him at once, so the
/// rooms under it make their map tasks, camera locks and set layers as if he had walked there, and the stage
/// event's own per-frame rules (the way back closed past the boss room's edge) see him there; the steps go
/// on once the new rooms' set layers have loaded. Checkpoints on the skipped way are not passed: a death
/// restarts where the stage begins.
namespace cStartPoint
{
/// The lower corridor's floor, and a point on it before the one-way gate (x 3456) and the boss road's
/// trigger line (x 3490).
inline constexpr float kLowerFloorY = 272.0f;
inline constexpr float kBeforeGateX = 3300.0f;
/// A player is put this far above a floor and lands on it.
inline constexpr float kAboveFloor = 8.0f;

/// Frames the way from the first start to stage 1 in play may take, and the placement.
inline constexpr int32_t kToStageFrames = 3000;

/// Scripts the road from the first start, with the data set's save file `save` (a path in its save folder,
/// such as "Casual/GameData00.bin") in slot 0, to stage 1 in play with the player's feet at `at`, facing
/// right.
void stageOneAt(cRoadRunner& road, const char* save, const IceVector3& at);
/// Scripts the placement alone, for a road already in stage 1's play.
void placeAt(cRoadRunner& road, const IceVector3& at);
/// Stage 1's event of the running scene and its player, or null.
cEvent01* stageOne();
cPlBase* stagePlayer();
/// Whether stage 1's event is in play with a player.
bool isStageOnePlaying();
} // namespace cStartPoint

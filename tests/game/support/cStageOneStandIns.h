#pragma once

// The first stage's stand-ins: the stage kit's scripted boss registered as boss 1 in a test-only object
// table, so the stage's placements make it in place of the real one, and the real boss 1 weakened.

#include "engine/world/IceSSetEng.h"
#include "game/framework/cWork.h"
#include "tests/game/support/cStageRoad.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

/// The real boss 1, as the game places it, whose head is left with a few points of vital once it has set its
/// own: the whole fight, intro, attacks, meltdown and defeat as the game plays them, over in a few blows, so
/// a scripted player gets past it. A keeper beside the boss lowers the head's vital once (and, when asked,
/// lands the last blow), then ends.
namespace cWeakBoss
{
/// The head's vital after the lowering (3 unless set); clears the last blow.
void setVital(int32_t vital);
/// With `frames` 0 or more, the keeper lands the last blow itself once the fight (bossState 5) has gone on
/// that many frames: the head dies as a hit that empties its vital kills it, and the boss's defeat follows
/// as the game plays it. For roads past the fight that do not fight it.
void setFinishAfter(int32_t frames);
int32_t vital();
/// The object-type row's factory: boss 1's own, with the keeper.
IceWorkBase* make(const IceVector3& position, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                  uint32_t layerHash);
/// Whether a keeper has lowered a head's vital since the last setVital.
bool lowered();
} // namespace cWeakBoss

/// The test-only object table: the game's rows with the stand-ins in place of the real works.
namespace cStageOneStandIns
{
/// Boss 1, as the scripted boss stands in for it.
extern const cScriptedBoss::cBossType kBossOne;
/// Only the stand-ins' rows.
std::span<const IceSetObjInfo> standIns();
/// The whole table.
std::span<const IceSetObjInfo> rows();
/// Only the weakened real boss's row, and the game's whole table with it.
std::span<const IceSetObjInfo> weakBoss();
std::span<const IceSetObjInfo> rowsWithWeakBoss();
} // namespace cStageOneStandIns

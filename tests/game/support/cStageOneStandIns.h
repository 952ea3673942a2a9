#pragma once

// The first stage's stand-ins: the stage kit's scripted boss registered as boss 1 in a test-only object
// table, so the stage's placements make it in place of the real one, and the real boss 1 weakened.

#include "engine/world/IceSSetEng.h"
#include "game/framework/cWork.h"
#include "tests/game/support/cBossKeeper.h"
#include "tests/game/support/cStageRoad.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

/// The real boss 1, as the game places it, kept short by the boss keeper (cBossKeeper): its head is left with a
/// few points of vital once it has set its own, so the whole fight, intro, attacks, meltdown and defeat as the
/// game plays them, is over in a few blows and a scripted player gets past it; asked to, the keeper lands the
/// last blow itself (for roads past the fight that do not fight it).
namespace cWeakBoss
{
/// Boss 1 as the keeper knows it: its row, its head as the work whose death counts.
cBossKeeper::cBoss boss();
using cBossKeeper::lowered;
using cBossKeeper::setFinishAfter;
using cBossKeeper::setVital;
using cBossKeeper::vital;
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

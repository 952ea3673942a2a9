#pragma once

// The second stage's stand-in: the real boss 2, as the game places it, kept short by the boss keeper
// (cBossKeeper), so a road gets past the whole boss, intro, fight and defeat as the game plays them, in a few
// hundred frames.

#include "engine/world/IceSSetEng.h"
#include "tests/game/support/cBossKeeper.h"

#include <span>

namespace cWeakBossTwo
{
/// Boss 2 as the keeper knows it: its row; the boss itself as the work whose death counts, once it shows
/// itself in its intro (its vital of the game type is set by then); its blows from a player shot, as boss 2
/// refuses enemy shots.
cBossKeeper::cBoss boss();
using cBossKeeper::blows;
using cBossKeeper::lowered;
using cBossKeeper::setFinishAfter;
using cBossKeeper::setVital;
/// Only the kept boss's row, and the game's whole table with it.
std::span<const IceSetObjInfo> weakBoss();
std::span<const IceSetObjInfo> rowsWithWeakBoss();
} // namespace cWeakBossTwo

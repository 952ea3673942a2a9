#pragma once

// The bosses of the stages 1 to 8 as the boss keeper knows them (cBossKeeper), one place for the roads that
// must get past several of them in one run: the boss rush fights them all.

#include "engine/world/IceSSetEng.h"
#include "tests/game/support/cBossKeeper.h"

#include <cstdint>
#include <vector>

namespace cKeptBosses
{
/// Bosses 1 to 9: stage n's boss is boss n, and stage 8 fights bosses 8 and 9.
inline constexpr int32_t kFirstBoss = 1;
inline constexpr int32_t kLastBoss = 9;

/// Boss `number` (kFirstBoss..kLastBoss) as the keeper knows it: its row, the works whose deaths count once
/// the boss has shown itself (its vital of the game type is set by then) and the kind of shot its blows come
/// from (a player shot for the bosses that refuse enemy shots).
cBossKeeper::cBoss boss(int32_t number);

/// Bosses 5 to 9, for the roads of their stages.
cBossKeeper::cBoss bossFive();
cBossKeeper::cBoss bossSix();
cBossKeeper::cBoss bossSeven();
cBossKeeper::cBoss bossEight();
cBossKeeper::cBoss bossNine();

/// The game's whole object table with every boss kept.
std::vector<IceSetObjInfo> gameRowsWithEveryBoss();
} // namespace cKeptBosses

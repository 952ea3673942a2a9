#pragma once

// A real boss kept short, for the roads that must get past it: its own row, whose factory makes the boss as
// the game does and sets a keeper beside it. Once the boss has set its own vital, the keeper lowers the vital
// of the works whose deaths count (a head, several heads) to a few points; asked to, it lands the last blows
// itself, through each work's hit flow, once the fight (boss state 5) has gone on a number of frames. The
// boss then plays its own defeat, as it would after a player's blows. A road that fights the boss scripts
// the few blows left; a road that only passes it lets the keeper finish it.

#include "engine/world/IceSSetEng.h"
#include "tests/game/support/cBossTestKit.h"

#include <cstdint>
#include <span>
#include <vector>

class cHitWork;

namespace cBossKeeper
{
/// The works of a made boss whose deaths count; empty while it has none (yet, or any more).
using cCounted = std::vector<cHitWork*> (*)(IceWorkBase& boss);

/// One kept boss.
struct cBoss
{
    /// The boss's own row, as the game registers it.
    IceSetObjInfo row;
    cCounted counted = nullptr;
    /// The hit parameter of the last blows; every blow is delivered through the work's hit flow.
    int32_t blowParam = 23;
    /// The object kind the blows come from: an enemy shot, or a player shot for the bosses that refuse
    /// enemy shots.
    uint32_t blowKind = cHitInjector::kEnemyShotKind;
    /// Works the boss makes that a player must shoot down (a boss's shots after its defeat, say); empty when
    /// there are none. Asked to land the last blows, the keeper strikes each of them that has vital, every
    /// frame until it has none, through its hit flow, with the parameter and kind below.
    cCounted shotDown = nullptr;
    int32_t shotDownParam = 23;
    uint32_t shotDownKind = cHitInjector::kEnemyShotKind;
};

/// The row that makes `boss` with a keeper beside it: the boss's own row with the keeper's factory. Rows of
/// several bosses may be kept at once; a later call for the same type replaces the earlier one.
IceSetObjInfo keep(const cBoss& boss);

/// The vital the counted works are lowered to (3 unless set); clears the last blows and lowered().
void setVital(int32_t vital);
int32_t vital();
/// With `frames` 0 or more, the keeper lands the last blows once boss state 5 has gone on that many frames:
/// each frame, one blow on every counted work that still has vital, until none has or the boss leaves the
/// fight. Negative: never (the default after setVital).
void setFinishAfter(int32_t frames);
/// Whether a keeper lowered a work's vital since the last setVital.
bool lowered();
/// Blows the keepers delivered since the last setVital.
int32_t blows();
/// Blows the keepers delivered on works to shoot down since the last setVital.
int32_t shotDownBlows();
/// The game's whole object table with `extra` after it: a later row of the same type is the one the set
/// engine keeps.
std::vector<IceSetObjInfo> gameRowsWith(std::span<const IceSetObjInfo> extra);
} // namespace cBossKeeper

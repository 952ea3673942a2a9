#pragma once

// Scripted stand-ins for the works the first stage's boss road meets: boss 1 as its hand-shake goes, and the
// recruitable character of the fellow-select scene. They are registered in a test-only object table under
// the types they stand in for, so the stage's placements make them in place of the real ones.

#include "engine/world/IceSSetEng.h"
#include "game/framework/cWork.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

/// Boss 1's side of the hand-shake on a timetable: on the intro (1) it appears (4, with the reward flag)
/// after `appear` frames; on the fight (5) it is defeated after `fight` frames (6, then 7); on the
/// acknowledgement (8) it starts its death scene (9) and the soul-out (10), and after `deathScene` frames
/// ends it (11); it removes itself on the fellow scene's 12, and otherwise idles until removed. Each state it
/// writes and each it saw is journalled.
class cScriptedBoss : public cWork
{
public:
    /// The type it stands in for: boss 1.
    static constexpr uint32_t kType = 0x00020001u;

    struct cTimetable
    {
        int32_t appear = 40;
        int32_t fight = 60;
        int32_t deathScene = 120;
        /// With false it never appears: a boss that stays in its intro.
        bool appears = true;
    };

    cScriptedBoss(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3);
    ~cScriptedBoss() override;

    static cTimetable& timetable() { return sTimetable; }
    /// The boss made last, while it lives.
    static cScriptedBoss* current() { return sCurrent; }
    static IceWorkBase* make(const IceVector3& position, uint32_t type, uint8_t flags, uint32_t p1,
                             uint32_t p2, uint32_t p3, uint32_t layerHash);

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool acceptsRemoveRequest() override { return false; }

    /// The states it wrote, in order.
    std::vector<int32_t> written;

private:
    void write(int32_t state);

    static cTimetable sTimetable;
    static inline cScriptedBoss* sCurrent = nullptr;
};

/// The recruitable character's side of the fellow-select scene: once the event is ready (1) it lets the
/// player act (2) after `ready` frames, then after `choose` frames writes its choice: 3 (no choice), 4 then 5
/// once the player's walk up to it is done (a member joins), or 6 then, after the event's 7, 8 (refused).
/// Its tutorial waits for the covered screen (9 or 10) and writes 11 after `tutorial` frames.
class cScriptedFellow : public cWork
{
public:
    enum class cChoice
    {
        kNoChoice,
        kJoin,
        kRefuse,
    };

    struct cScript
    {
        cChoice choice = cChoice::kJoin;
        int32_t ready = 20;
        int32_t choose = 30;
        int32_t tutorial = 40;
    };

    explicit cScriptedFellow(const cScript& script);
    ~cScriptedFellow() override;

    /// Makes one under scene layer 6 of the running scene at (x, y).
    static cScriptedFellow* spawn(const cScript& script, float x, float y);

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool acceptsRemoveRequest() override { return false; }

    std::vector<int32_t> written;

private:
    void write(int32_t state);

    cScript mScript;
};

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
/// Only the stand-ins' rows.
std::span<const IceSetObjInfo> standIns();
/// The whole table.
std::span<const IceSetObjInfo> rows();
/// Only the weakened real boss's row, and the game's whole table with it.
std::span<const IceSetObjInfo> weakBoss();
std::span<const IceSetObjInfo> rowsWithWeakBoss();
} // namespace cStageOneStandIns

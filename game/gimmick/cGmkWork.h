#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/world/IceSSetEng.h"
#include "game/actor/cActWork.h"

#include <cstdint>

/// The base of every stage gimmick: object kind 6 on the enemies' side of the hit pass, its parameter record
/// found under kind 6, and the two scene-wide timers that keep the periodic gimmicks of a room in step.
/// Everything else a gimmick does is its own; `main` stays the actor's do-nothing default, so every concrete
/// gimmick writes one.
class cGmkWork : public cActWork
{
public:
    /// The scene layer every gimmick lives under.
    static constexpr int32_t kLayer = 2;
    /// The sync timers, by the hash of their names. They belong to the scene, count its frames and stand
    /// still while its area change runs.
    static constexpr uint32_t kSyncCtrlTimer = IceNameHash("cGmkWorkSyncCtrlTimer");
    static constexpr uint32_t kSyncCtrlBoonBookTimer = IceNameHash("cGmkWorkSyncCtrlBoonBookTimer");

    /// Loads the parameter record of kind 6 (vital 1 and resistances 1.0 where the index has none).
    void setTypeIndex(int32_t index) override;

    /// Makes the running scene's timer at 0.0 unless it has one already, so every gimmick that asks later
    /// reads the one running clock. Nothing without a running scene.
    static void ensureSyncCtrlTimer();
    static void ensureSyncCtrlBoonBookTimer();

    /// A walk the player was set on (a door, a gate) that has not reached its target after this many frames
    /// ends there: the way was blocked, or the walk stopped a fraction short.
    static constexpr int32_t kWalkFrameLimit = 120;
    /// Arguments of waitPlayerWalk: the walk's target x.
    struct IceCoArgswaitPlayerWalk : IceCoArgs
    {
        explicit IceCoArgswaitPlayerWalk(float x) : target(x) {}
        float target;
    };
    /// Yields until the player's demo walk is done, at most kWalkFrameLimit frames; then the player is set
    /// on the target instead. The player is asked anew every frame: a character change makes a new one.
    bool waitPlayerWalk(IceContext& ctx, IceContext::Stack& st);

    /// A gimmick's row of the object-type table, under scene layer kLayer; `preload` null for none.
    static IceSetObjInfo makeRow(uint32_t type, const char* preload, IceSetObjInfo::Factory create,
                                 float spawnMargin);

protected:
    /// The steps every gimmick constructor runs first. `flags` and p1-p3 are the creation values, read as
    /// each gimmick likes; `layerData` the name hash of the set layer that placed it (or the creator's own
    /// word), kept for every object the gimmick makes.
    cGmkWork(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
};

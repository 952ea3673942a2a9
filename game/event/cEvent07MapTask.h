#pragma once

#include "game/event/cEventMapTask.h"
#include "game/event/cEventMapTaskBoss.h"

#include <cstdint>

/// The seventh stage's book rooms: entering a run of them restarts the book timer, when the scene has one,
/// once; the task then idles.
class cEvent07MapTaskBook : public cEventMapTask
{
public:
    cEvent07MapTaskBook(IceScroll* scroll, cEventBase* event, uint8_t code);

    bool main(IceContext& ctx, IceContext::Stack& st) override;
};

/// The seventh stage's boss road: no boss-rush gate; from the trigger the player is walked into place while
/// play is held, the music goes out and the boss's intro starts with the approach's music; the fight leaves
/// the screen's edges open; the clear follows the end of the boss's death scene at once, with no fellow
/// scene.
class cEvent07MapTaskBoss : public cEventMapTaskBoss
{
public:
    static const cRoad kRoad;
    /// The approach's waits, frames: after the walk starts, after the music has gone.
    static constexpr float kAfterWalk = 40.0f;
    static constexpr float kAfterMusicOut = 20.0f;

    cEvent07MapTaskBoss(IceScroll* scroll, cEventBase* event, uint8_t code);

protected:
    bool approach(IceContext& ctx, IceContext::Stack& st) override;
};

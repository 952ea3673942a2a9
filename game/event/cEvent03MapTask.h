#pragma once

#include "game/event/cEventMapTaskBoss.h"

#include <cstdint>

/// The third stage's ambient sound: played once as the camera enters a run of the marked rooms from a room of
/// another code; the task then ends, so moving between marked rooms plays nothing. It plays on every entry,
/// in a boss rush too.
class cEvent03MapTaskEnvSe : public cEventMapTask
{
public:
    cEvent03MapTaskEnvSe(IceScroll* scroll, cEventBase* event, uint8_t code);

    bool main(IceContext& ctx, IceContext::Stack& st) override;
};

/// The third stage's boss road: the road of every stage with this stage's numbers, and its own trigger (the
/// player dropped into the boss room, then standing), approach (one walk, the intro started only once play
/// has stopped) and the camera held where it stands once the boss has appeared. The defeat leaves play
/// running; the fellow scene stops it.
class cEvent03MapTaskBoss : public cEventMapTaskBoss
{
public:
    static const cRoad kRoad;
    /// The trigger: the player at most this far east, or his body's middle at least this high.
    static constexpr float kTriggerMaxX = 400.0f;
    static constexpr float kTriggerMinY = 480.0f;
    /// The wait after the walk, frames; shorter in a boss rush.
    static constexpr float kAfterWalk = 90.0f;
    static constexpr float kAfterWalkBossRush = 4.0f;

    cEvent03MapTaskBoss(IceScroll* scroll, cEventBase* event, uint8_t code);

protected:
    bool trigger(IceContext& ctx, IceContext::Stack& st) override;
    bool approach(IceContext& ctx, IceContext::Stack& st) override;
    bool appeared(IceContext& ctx, IceContext::Stack& st) override;
};

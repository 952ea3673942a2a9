#pragma once

#include "engine/core/IceTask.h"
#include "engine/platform/IceSSoundEng.h"

#include <cstdint>

/// The stage event: the task that runs a stage's rooms, phases and boss battles.
class cEventBase : public IceTask
{
public:
    /// Play flags of a sound cue: priority in the high byte, channel in the low byte.
    static constexpr uint16_t kChannelMask = 0x00FF;
    static constexpr int32_t kPriorityShift = 8;

    /// Plays a cue at full volume and normal pitch on the channel and priority that `flags` packs. Null
    /// when the channel is 16 or above, there is no sound engine, or the cue cannot start.
    static IceSSoundEng::IcePlayer::SPtr playSe(uint32_t soundId, uint16_t flags);
};

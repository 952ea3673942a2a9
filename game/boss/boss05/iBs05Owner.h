#pragma once

// What boss 5's shots and effects ask of the boss: its sprite set, its spawn parameter, and the byte the
// tornado raises while it is on screen. Boss 5 implements it; the tests' stand-in boss does too.

#include "game/boss/cBsOwner.h"

#include <cstdint>

class iBs05Owner : public iBsWorkOwner
{
public:
    /// The boss's sprite set.
    static constexpr const char* kSpriteFile = "Bs_05.osb";

    const char* getShotSpriteFile() override { return kSpriteFile; }
    /// The spawn parameter the boss hands its works: its work's; 0 once the work is gone.
    uint32_t getSpawnParam()
    {
        const cWork* work = getOwnerWork();
        return work != nullptr ? work->getPlacement() : 0;
    }

    /// Set by the tornado in every frame it is left of the screen's right edge; the boss plays its storm
    /// sound while it finds it set, and clears it every frame.
    uint8_t tornadoSoundRequest = 0;
};

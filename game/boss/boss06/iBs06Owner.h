#pragma once

// What boss 6's shots and effects ask of the boss that made them: its two status bytes (read and written as
// one flag word), the motion hashes of its motion table, its sprite set and its three parasols. Boss 6
// implements it; the parasols' shelter query is answered here from the parasols the boss holds.

#include "engine/core/IceVector3.h"
#include "game/boss/cBsOwner.h"
#include "game/boss/cBsStatusBits.h"

#include <cstdint>

class cEshBs06Parasol;

class iBs06Owner : public iBsWorkOwner
{
public:
    /// The boss's sprite set.
    static constexpr const char* kSpriteFile = "Bs_06.osb";
    /// The boss's parasol slots.
    static constexpr int32_t kParasolSlots = 3;

    /// A parasol's shelter: its platform's rectangle, by its centre and size.
    struct cShelter
    {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };

    /// The status bytes.
    virtual cBs06Status::A& getStatusA() = 0;
    virtual cBs06Status::B& getStatusB() = 0;
    /// The hash of entry `index` of the boss's motion table; 0 for an index it does not have.
    virtual uint32_t getMotionHash(int32_t index) const = 0;
    /// The parasol in slot `slot` (0-2); null when the slot is empty or the parasol has gone.
    virtual cEshBs06Parasol* getParasol(int32_t slot) = 0;

    const char* getShotSpriteFile() override { return kSpriteFile; }

    /// Where the boss stands (where its works start); `fallback` when its work is no hittable work.
    IceVector3 getOwnerPos(const IceVector3& fallback);
    /// Whether slot `slot` (0-2; any other answers false) holds a parasol that is out (staying, moving or
    /// held); its platform rectangle then goes to `out`.
    bool getParasolShelter(int32_t slot, cShelter& out);

    /// The placement data `owner`'s work hands on to its shots; 0 without an owner or its work.
    static uint32_t placementOf(iBs06Owner* owner);
    /// The running scene's player's x, into `out`; false (and `out` untouched) without a player.
    static bool findPlayerX(float& out);
};

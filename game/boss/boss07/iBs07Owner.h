#pragma once

// What boss 7's shots and effects ask of the boss that made them: its two status bytes (read as one flag
// word), whether it has asked to go, and the sounds it plays for them. Boss 7 implements it; the sound
// operations play the boss's sounds through its work unless an implementation says otherwise.

#include "game/boss/cBsOwner.h"
#include "game/boss/cBsStatusBits.h"

#include <cstdint>
#include <span>

class iBs07Owner : public iBsWorkOwner
{
public:
    /// The boss's sprite set.
    static constexpr const char* kSpriteFile = "Bs_07.osb";

    /// One sound of a helper: its name hash and voice flags.
    struct cSound
    {
        uint32_t hash;
        uint32_t voice;
    };
    static constexpr cSound kEarthShotSounds[] = {{0x16E83AB1u, 0x8001}};
    static constexpr cSound kShotASounds[] = {{0x6302E5EFu, 0x8003}};
    static constexpr cSound kNeedleMoveSounds[] = {{0xC6DAF4ABu, 0x8003}};
    static constexpr cSound kEffectASounds[] = {{0x018E66FFu, 0x8002}};
    static constexpr cSound kEffectBSounds[] = {{0x7D734370u, 0x8003}};
    static constexpr cSound kLightningShotSounds[] = {{0x5DD5CD10u, 0x8003}, {0x5DD543EBu, 0x8001}};
    static constexpr cSound kGroundCrossSounds[] = {
        {0x89E9DA76u, 0x8004}, {0x89E891A5u, 0x8002}, {0x89E89232u, 0x8003}, {0x89E8090Du, 0x8001}};

    /// The status bytes.
    virtual const cBs07Status::A& getStatusA() const = 0;
    virtual const cBs07Status::B& getStatusB() const = 0;
    /// Whether the boss's work has asked to go.
    bool isRemoveRequested();

    const char* getShotSpriteFile() override { return kSpriteFile; }

    /// The earth shot's tick.
    virtual void seEarthShot() { play(kEarthShotSounds); }
    /// A needle's bounce.
    virtual void seShotA() { play(kShotASounds); }
    /// A needle's end.
    virtual void seNeedleMove() { play(kNeedleMoveSounds); }
    /// The lightning tail's tick.
    virtual void seLightningShot() { play(kLightningShotSounds); }
    /// The ground cross's splash.
    virtual void seGroundCross() { play(kGroundCrossSounds); }
    /// A warning marker's beep.
    virtual void seEffectA() { play(kEffectASounds); }
    /// The speed effect's rush.
    virtual void seEffectB() { play(kEffectBSounds); }

protected:
    /// Plays `sounds` through the boss's work, now, in its action group; nothing without the work.
    void play(std::span<const cSound> sounds);
};

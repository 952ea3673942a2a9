#pragma once

#include "engine/core/IceVector3.h"
#include "game/actor/cEffVfxBase.h"

#include <array>
#include <cstdint>

/// The common effects of the game on "EffCmm.osb": hit sparks and blood, death bursts, fires, explosions,
/// souls, crushed ice, splashes, the character-change flash and the guard flash. The kind picks the motion
/// and, for some kinds, a sound.
class cEffVfxCmm : public cEffVfxBase
{
public:
    static constexpr const char* kSpriteSet = "EffCmm.osb";

    enum : int32_t
    {
        kHitBlood = 0,
        kHitSpark = 1,
        kDeadBlood = 2,
        kDeadSpark = 3,
        kFire = 4,
        kFireEnd = 5,
        kBigFire = 6,
        kBigFireEnd = 7,
        kBombS = 8,
        kBombM = 9,
        kBombL = 10,
        kSoul1 = 11,
        kSoul2 = 12,
        kSoul3 = 13,
        kSoulEffect = 14,
        kCrushIce1 = 15,
        kCrushIce5 = 19,
        kSplash = 20,
        kChange = 21,
        kGuard = 22,
        kKindCount = 23,
    };

    /// The draw layer of the short form and of the actors' hit, guard and death effects.
    static constexpr int32_t kDefaultDrawLayer = 19;
    /// Sound flags of the kinds' sounds: priority 0x80, channel 1.
    static constexpr uint32_t kSoundFlags = 0x8001;
    /// Task group of a delayed sound.
    static constexpr int32_t kSoundGroup = 128;

    /// A spawn request.
    struct Spawn
    {
        /// Row of the kind table.
        int32_t kind = 0;
        /// The effect's placement word; a parent's replaces it.
        uint32_t owner = 0;
        IceVector3 position;
        /// Rotation about z, radians.
        float angle = 0.0f;
        /// Its sign (−1, 0 or +1) becomes the horizontal scale.
        float facing = 1.0f;
        /// When given, the effect becomes its child, follows its transform and takes its layer.
        cWork* parent = nullptr;
        int32_t drawLayer = kDefaultDrawLayer;
        /// Frames before the kind's sound plays.
        float soundDelay = 0.0f;
    };

    /// Spawns the effect and answers its handle without an added reference: a caller that wants the effect
    /// to outlive its motion takes one. Null when the sprite set is not loaded, the kind is not a row of the
    /// table, or there is neither a parent nor a current scene to attach the effect to.
    static cEffVfxPlayer* spawn(const Spawn& request);
    /// Spawn without a parent, on the default draw layer, the sound at once.
    static cEffVfxPlayer* spawnAt(int32_t kind, uint32_t owner, const IceVector3& position, float facing,
                                  float angle);

    /// The row of a kind; null out of range.
    static const Kind* kindRow(int32_t kind);
    /// The sound of a kind; 0 for none.
    static uint32_t kindSound(int32_t kind);

    cEffVfxCmm(const Kind& kind, int32_t drawLayer, uint32_t owner);
    ~cEffVfxCmm() override = default;
};

#pragma once

// The character game tests play with: a player on the character motion control with a small motion table
// over the test data set's "TestPlayer00.osb", a motion for every motion getter of the common player logic,
// and voices on the common sound group.

#include "game/player/cPlMotionBase.h"

#include <array>
#include <cstdint>

class cTestPlayer : public cPlMotionBase
{
public:
    static constexpr const char* kSpriteSet = "TestPlayer00.osb";

    /// Motion indices into the table; the names are the sprite set's sequence names.
    enum cMotion : int32_t
    {
        kStand,
        kWalk,
        kCrouch,
        kAir,
        kStairsUp,
        kStairsDown,
        kDamage,
        kDead,
        kEntry,
        kChange,
        kClear,
        kSlide,
        kAttack,
        kAirJump,
        kMotionCount,
    };
    static const std::array<uint32_t, kMotionCount> kMotions;

    /// Frames.
    static constexpr int32_t kEntryWait = 10;
    static constexpr int32_t kClearPoseWait = 12;

    /// Plays on the common sound group: channel 0 landing, 1 damage, 7 death, 8 entry, 9 clear pose; the
    /// other channels have no voice.
    static const std::array<cVoice, kVoiceCount> kVoices;

    /// A character of index `character` (its type index); `entry` asks for the entry action.
    explicit cTestPlayer(int32_t character = kCharTorhaven, bool entry = false);
    /// The player factory that makes this character for every index.
    static cWork* create(int32_t character, bool entry) { return new cTestPlayer(character, entry); }

    int32_t getStandMotion() override { return kStand; }
    cVoice getVoice(int32_t n) override;

    /// Counts the frames the player's main update ran (updateFrame calls).
    bool updateFrame() override;
    int32_t updatedFrames = 0;
};

#pragma once

// Stand-in characters for game tests: a player on the player base for every party index, with motions
// that are only recorded, so the common player logic runs in rooms before the real characters exist.

#include "game/player/cPlBase.h"

#include <cstdint>
#include <vector>

class cTestCharacter : public cPlBase
{
public:
    /// The motion indices the common logic asks for, as the real characters number them.
    static constexpr int32_t kMotionStand = 1;
    static constexpr int32_t kMotionWalk = 2;
    static constexpr int32_t kMotionAir = 4;
    static constexpr int32_t kMotionCrouch = 5;
    static constexpr int32_t kMotionStairsUp = 6;
    static constexpr int32_t kMotionStairsDown = 7;
    static constexpr int32_t kMotionDamage = 29;
    static constexpr int32_t kMotionDead = 30;
    static constexpr int32_t kMotionEntry = 31;
    static constexpr int32_t kMotionChange = 32;
    static constexpr int32_t kMotionClear = 33;

    /// Character `index` (0-3); with `entry` it starts in the entry pose.
    explicit cTestCharacter(int32_t index, bool entry = false);

    /// The player factory the test stage event makes characters with.
    static cWork* create(int32_t index, bool entry);
    /// Characters made since the last reset, in order.
    static std::vector<cTestCharacter*>& made();

    void playMotion(int32_t index, int32_t restart, float startTime, int32_t flag) override;
    uint32_t getCurrentMotion() override { return static_cast<uint32_t>(motion); }
    bool isMotionEnded() override { return motionEnded; }
    int32_t getWeaponPoints() override;
    int32_t getEntryMotion() override { return kMotionEntry; }
    int32_t getChangeMotion() override { return kMotionChange; }
    int32_t getClearMotion() override { return kMotionClear; }
    int32_t getStandMotion() override { return kMotionStand; }
    int32_t getWalkMotion() override { return kMotionWalk; }
    int32_t getStairsUpMotion() override { return kMotionStairsUp; }
    int32_t getStairsDownMotion() override { return kMotionStairsDown; }
    int32_t getCrouchMotion() override { return kMotionCrouch; }
    int32_t getAirMotion() override { return kMotionAir; }
    int32_t getDeadMotion() override { return kMotionDead; }
    int32_t getDamageMotion() override { return kMotionDamage; }
    int32_t getEntryWait() override { return 13; }
    int32_t getClearPoseWait() override { return 12; }

    int32_t motion = 0;
    bool motionEnded = true;
    /// Every motion request that changed the motion, in order.
    std::vector<int32_t> motions;
};

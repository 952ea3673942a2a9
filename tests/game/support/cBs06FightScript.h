#pragma once

// Boss 6's fight by input alone: the script that plays Torhaven through it in a boss room (cRoomFight), on
// the shared moves of cFightMoves (cFightScript.h).

#include "tests/game/support/cFightScript.h"

#include <cstdint>
#include <vector>

class cBs06;
class cEshBs06Parasol;

/// Boss 6's script: he stands under the hovering boss and jump-slashes its body (waiting ahead of it on its
/// step walk); he jump-slashes the crimson drops that sink onto him and steps out from under a falling needle
/// ball; before its blood rain he strikes a spinning parasol to stop it and takes shelter under it (parasol 1,
/// else 0: parasol 2 lies on the floor). Everything is read from the boss, its shots and its parasols.
class cBs06Script final : public cBossScript
{
public:
    /// How high his feet are when he slashes in a jump under the boss.
    static constexpr float kSlashHeight = 24.0f;
    /// Frames between his jumps at the boss.
    static constexpr int32_t kSlashPeriod = 8;
    /// Under the boss: this near across; how far ahead of its step walk he waits for it.
    static constexpr float kUnderBoss = 12.0f;
    static constexpr float kLeadStep = 40.0f;
    /// The boss coming on its step walk is met with a jump-slash this far from him.
    static constexpr float kMeetStep = 20.0f;
    /// A crimson drop this near across, and at most this high over his feet, is slashed, at most once in this
    /// many frames (the slash strikes some frames after the press, the drop sinking into it).
    static constexpr float kDropReach = 36.0f;
    static constexpr float kDropSlashHeight = 60.0f;
    /// Frames from the press to the slash's middle: a drop is met where it will be by then.
    static constexpr float kDropLead = 12.0f;
    static constexpr int32_t kDropSlashPeriod = 6;
    /// How high his feet are when he slashes a drop or a spinning parasol in a jump.
    static constexpr float kDropJumpSlash = 8.0f;
    /// A crimson drop this near (across, and above his feet) keeps him on the ground.
    static constexpr float kDropWatch = 120.0f;
    /// A parasol this near across counts as over him; a spinning one this near in front is struck.
    static constexpr float kShelterNear = 8.0f;
    static constexpr float kParasolStrike = 30.0f;
    /// A parasol is struck only with this many frames left before the rain (the jump, and the walk under it);
    /// the rain's stand-by motion lasts this long.
    static constexpr int32_t kStrikeTime = 64;
    static constexpr int32_t kRainStandbyMotion = 30;
    /// This many frames before the rain he keeps with his parasol, whatever else comes.
    static constexpr int32_t kShelterTime = 50;
    /// How far from a falling needle ball he keeps.
    static constexpr float kNeedleBallClear = 48.0f;

    /// Once a frame, fight or not: notes the boss's vital and the rain's frames spent sheltered.
    void watch(cFightRecord& record) override;
    void play(cFightMoves& moves) override;

    /// The boss's vital when the fight began.
    int32_t vitalAtStart() const { return mVitalAtStart; }
    /// Frames the rain fell, and of those the frames he stood under a parasol.
    int32_t rainFrames() const { return mRainFrames; }
    int32_t shelteredFrames() const { return mShelteredFrames; }
    /// Jumps at the boss.
    int32_t slashes() const { return mSlashes; }

    /// The boss, while it has not asked to go; null before it is made.
    static cBs06* findBoss();
    /// Whether the boss's blood rain is falling.
    static bool isRainFalling();

private:
    /// The parasol out he takes shelter under: one standing still, else parasol 1, else parasol 0; null when
    /// neither is out.
    static cEshBs06Parasol* shelter();

    int32_t mVitalAtStart = -1;
    int32_t mLastVital = -1;
    int32_t mLastLife = -1;
    /// The boss's action in the last frame played, and the frame its blood rain's action began.
    int32_t mLastAction = 0;
    int32_t mRainActionFrame = 0;
    int32_t mRainFrames = 0;
    int32_t mShelteredFrames = 0;
    int32_t mSlashes = 0;
    int32_t mLastSlash = -1000;
};

#pragma once

// Boss 2's fight by input alone: the script that plays Torhaven through it in a boss room (cRoomFight), on
// the shared moves of cFightMoves (cFightScript.h).

#include "tests/game/support/cFightScript.h"

#include <cstdint>
#include <map>
#include <vector>

class cBs02;

/// Boss 2's script: he never stands under what falls (hanging or falling icicles, stones), steps out from
/// under the press as it drops, to the side the boss will not return by, and slashes it while it spins on the
/// floor; he jump-slashes the boss's body while it rests at a home corner without its ring of shells, keeps
/// away from the boss while the ring circles it, stands still (no jump into the shells) while it fires from
/// its laser corner, and slashes the last dash as it comes. The tackle, its splashes, the shock waves and the
/// ring's last spread he takes. Everything is read from the boss, its shots and the screen.
class cBs02Script final : public cBossScript
{
public:
    /// Where he slashes the landed press from and jumps under a resting boss from, from the boss's x.
    static constexpr float kPressOffset = 40.0f;
    static constexpr float kJumpOffset = 40.0f;
    /// How high his feet are when he slashes in a jump under a resting boss.
    static constexpr float kSlashHeight = 24.0f;
    /// Frames between slashes at the landed press.
    static constexpr int32_t kSlashPeriod = 22;
    /// What falls is kept this far from his x; the press (its attack box and his body) farther.
    static constexpr float kFallingReach = 20.0f;
    static constexpr float kPressReach = 36.0f;
    /// Where the last dash is slashed: this far from him (it comes 16 pixels a frame and the slash strikes
    /// 7 frames after the press, when the body is about 50 pixels from him).
    static constexpr float kDashSlashReach = 165.0f;

    /// Once a frame, fight or not: notes the boss's vital, counts the rondo ring's shells and the shock waves.
    void watch(cFightRecord& record) override;
    void play(cFightMoves& moves) override;

    /// The boss's vital when the fight began.
    int32_t vitalAtStart() const { return mVitalAtStart; }
    /// The most rondo shells seen at once, and the shock waves seen.
    int32_t rondoShells() const { return mRondoShells; }
    int32_t shockWaves() const { return mShockWaves; }
    /// Slashes struck at the landed press and jumps under a resting boss.
    int32_t pressSlashes() const { return mPressSlashes; }
    int32_t restingJumps() const { return mRestingJumps; }

    /// The boss, while it has not asked to go; null before it is made.
    static cBs02* findBoss();
    /// Whether the boss's rondo ring circles it (the ring moving, not yet spread).
    static bool isRondoRingCircling();

private:
    /// The x nearest `wanted`, on the screen and clear of everything falling and of the press.
    float safeX(float wanted) const;

    int32_t mVitalAtStart = -1;
    int32_t mLastVital = -1;
    int32_t mRondoShells = 0;
    int32_t mShockWaves = 0;
    int32_t mPressSlashes = 0;
    int32_t mRestingJumps = 0;
    int32_t mLastSlash = -1000;
    bool mDashSlashed = false;
    std::vector<uint64_t> mShocksSeen;
    /// The falling stones' heights and how far each fell in the last frame, by creation serial.
    struct cStoneHeight
    {
        float y = 0.0f;
        float down = 0.0f;
    };
    std::map<uint64_t, cStoneHeight> mStoneHeights;
};

#pragma once

// Boss 3's fight as the player meets it in stage 3's boss room: the room's shape for a cBossRoom, the boss as
// the boss keeper keeps it for the roads, and the script that plays Torhaven through the fight by input
// alone, on the shared moves of cFightMoves (tests/game/support/cFightScript.h).

#include "engine/world/IceSSetEng.h"
#include "tests/game/support/cBossKeeper.h"
#include "tests/game/support/cBossRoom.h"
#include "tests/game/support/cFightScript.h"

#include <cstdint>
#include <deque>
#include <vector>

class cBs03;
class cEshBs03Coin;

namespace cBs03FightRoom
{
/// Stage 3's boss room (1, 2) as the fight sees it: one screen (x 0-400, y 0-240), 25 × 15 chips, the floor
/// three chips high, walled at both edges; the camera over it, the boss placed at its middle and the player
/// where the fight starts him.
constexpr float kCameraX = 200.0f;
constexpr float kCameraY = 120.0f;
constexpr float kPlaceX = 200.0f;
constexpr float kPlayerX = 80.0f;

/// The boss room with `row` as its boss, the map's background animations the death plays ("Boss25" …
/// "Clear", "Boss_Reset") in it.
cBossRoom::cBossSetup setup(const IceSetObjInfo& row);
/// Boss 3 as the boss keeper knows it: its row; the boss itself as the work whose death counts, once the
/// fight has begun (its vital of the game type is set by then). Boss 3 refuses enemy shots: the blows are a
/// player shot's.
cBossKeeper::cBoss keptBoss();
} // namespace cBs03FightRoom

/// Boss 3's script: he stands beside the boss's head and slashes it; when a hand sweeps its coin stacks at
/// him he climbs the stacks toward the hand, rides their top and jumps back over the hand; out from under
/// the hammer once it falls; and in the last attack he keeps inside the coin-free zone under the boss.
class cBs03Script final : public cBossScript
{
public:
    /// Where he slashes the head from, from the boss's x.
    static constexpr float kStrikeOffset = 44.0f;
    static constexpr int32_t kSlashPeriod = 16;
    /// How high his feet are when he slashes in a jump at the head.
    static constexpr float kSlashHeight = 24.0f;
    /// The highest step of coins he jumps onto; a higher one he cuts, a jump-slash every kCutPeriod frames.
    static constexpr float kStepReach = 28.0f;
    /// How high his feet are when he slashes at a step's top coins (a full jump lifts them about 33 px).
    static constexpr float kTopCutHeight = 32.0f;
    static constexpr int32_t kCutPeriod = 12;
    /// How far ahead he looks for a step to cut, and how near a step too high may come before he gives way.
    static constexpr float kCutReach = 24.0f;
    static constexpr float kGiveWay = 14.0f;
    /// How far from the falling hammer he keeps.
    static constexpr float kHammerReach = 64.0f;
    /// Frames a falling coin of the last attack takes from above the view to his height.
    static constexpr int32_t kRainLag = 30;

    void watch(cFightRecord& record) override;
    void play(cFightMoves& moves) override;

    int32_t vitalAtStart() const { return mVitalAtStart; }
    /// Coin stacks seen, and frames he stood on one.
    int32_t stacksSeen() const { return mStacksSeen; }
    int32_t framesOnStacks() const { return mFramesOnStacks; }
    /// The most falling coins seen at once.
    int32_t fallingCoins() const { return mFallingCoins; }
    /// Slashes at coin steps too high to jump.
    int32_t cuts() const { return mCuts; }
    /// The pattern of each coin attack the boss made, in order.
    const std::vector<int32_t>& coinPatterns() const { return mCoinPatterns; }

    /// The boss, while it has not asked to go; null before it is made.
    static cBs03* findBoss();
    /// Falling coins in view that make the rain worth a picture.
    static constexpr int32_t kRainInView = 10;
    /// Whether the last attack's coins are falling, kRainInView of them well inside the view.
    static bool isCoinRainFalling();
    /// Coin stacks in view that make a hand's sweep worth a picture.
    static constexpr int32_t kStacksInView = 10;
    /// Whether a hand sweeps its coin stacks across the floor, kStacksInView of them inside the view.
    static bool isCoinSweeping();
    /// The coin stacks of a sweep inside the view.
    static std::vector<cEshBs03Coin*> sweptStacksInView();

private:
    int32_t mVitalAtStart = -1;
    int32_t mLastVital = -1;
    int32_t mLastLife = -1;
    int32_t mStacksSeen = 0;
    int32_t mFramesOnStacks = 0;
    int32_t mFallingCoins = 0;
    int32_t mLastSlash = -1000;
    int32_t mCuts = 0;
    std::vector<uint64_t> mStacks;
    uint64_t mLastCoinManager = 0;
    std::vector<int32_t> mCoinPatterns;
    /// The rain's safe centre over the last kRainLag frames, oldest first.
    std::deque<float> mRainCentres;
};

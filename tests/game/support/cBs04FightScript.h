#pragma once

// Boss 4's fight as the player meets it in stage 4's boss room: the room's shape for a cBossRoom (one screen
// between walls of rock, the floor of breakable chips 48-52 over the rock, the ceiling open over the drop),
// and the script that plays Torhaven through the fight by input alone.

#include "engine/world/IceSSetEng.h"
#include "tests/game/support/cBossKeeper.h"
#include "tests/game/support/cBossRoom.h"
#include "tests/game/support/cFightScript.h"

#include <cstdint>
#include <set>
#include <vector>

class cBs04Ctrl;
class cBs04Head;
class cEshBs04;

namespace cBs04FightRoom
{
/// The room in chips: the screen's 25 columns between a wall column on each side, 16 rows: one row of rock
/// under the floor's three rows of breakable chips, the ceiling's row at the top.
constexpr int32_t kWidth = 27;
constexpr int32_t kHeight = 16;
constexpr int32_t kFloorRows = 4;
/// The camera over the screen between the walls: x 16-416, y 16-256; the floor's top at y 64.
constexpr float kCameraX = 216.0f;
constexpr float kCameraY = 136.0f;
constexpr float kFloorY = 64.0f;
/// The controller placed at the middle of the floor, as in the stage; the player where the boss road's walk
/// leaves him, 112 into the room.
constexpr float kPlaceX = 216.0f;
constexpr float kPlayerX = 128.0f;

/// The chips the breaker turns the floor's chips into, as the stage's tiles have them: chip 2 solid (what 51
/// and 52 become), chip 5 empty (what 48 becomes); 49 and 50 become the empty chip 0. A fixture gives them
/// with cRoomRunner::tile in its editRoom.
struct cBrokenTile
{
    char character;
    uint32_t attribute;
    uint16_t chip;
};
constexpr cBrokenTile kBrokenTiles[] = {{'=', cBossRoom::kSolidAttribute, 2}, {'k', 0, 5}};

/// The boss room with `row` as its boss.
cBossRoom::cBossSetup setup(const IceSetObjInfo& row);
/// Boss 4 as the boss keeper knows it: the controller's row; the heads whose deaths count, each while it can be
/// struck and is not yet killed (the lower and upper head, then the merged head), struck as the player strikes.
cBossKeeper::cBoss keptBoss();
/// The ceiling opened over the drop (chips 10-20 of the screen), as the stage's room has it.
void openTheDrop(cRoomRunner::cRoom& room);
} // namespace cBs04FightRoom

/// Boss 4's script: he goes for one head at a time, the lower head first, then the upper head, then the merged
/// head, with standing slashes: the lower head from its left at striking distance, the upper and merged heads
/// from nearly under them, where their jaws hang within a slash's reach and their contact stays above him (a
/// jump would lift him into it). Everything is read from the controller and its heads.
class cBs04Script final : public cBossScript
{
public:
    /// Where he strikes a low head from: this far left of its x, on the nearest plateau of the broken floor;
    /// how near counts as there before the last steps. A high head he strikes from nearly under it, this far
    /// left of its x.
    static constexpr float kStrikeOffset = 46.0f;
    static constexpr float kNearEnough = 12.0f;
    static constexpr float kHighStrikeOffset = 16.0f;
    /// Frames on the ground before he moves again.
    static constexpr int32_t kJumpAfterLanding = 2;
    /// Frames between standing slashes.
    static constexpr int32_t kSlashPeriod = 16;
    /// A head above this many pixels over the floor is struck from under it.
    static constexpr float kHighHead = 40.0f;
    /// The floor's top over the screen's bottom edge. Once the breaker has broken the floor, its full height
    /// stands only in plateaus two chips wide, one every five chips from the screen's third chip; he keeps
    /// this far inside them, and hops the pits between.
    static constexpr float kFloorAboveBottom = 48.0f;
    static constexpr int32_t kPlateaus = 5;
    static constexpr float kPlateauFrom = 16.0f;
    static constexpr float kPlateauEvery = 80.0f;
    static constexpr float kPlateauWidth = 32.0f;
    static constexpr float kPlateauMargin = 6.0f;

    /// Once a frame, fight or not: notes each head's vital when first seen, counts the shots.
    void watch(cFightRecord& record) override;
    void play(cFightMoves& moves) override;

    /// The controller while it has not asked to go; null before it is made.
    static cBs04Ctrl* findController();
    /// The head he goes for: the first of lower, upper and merged head that lives and is not killed.
    static cBs04Head* target();
    /// The point of a plateau's stand span nearest to `want`.
    static float onPlateau(float want);
    /// The x he strikes a head at `headX` from, a high one or a low one.
    static float strikeX(float headX, bool high);
    /// Whether he stands on a plateau within its margin of the edge toward `x`.
    static bool isAtEdgeToward(float px, float x);
    /// Whether the merged head's flame pillar burns.
    static bool isPillarBurning();
    /// The head of part `part` (cBs04Ctrl::kLowerHead …) while it lives; null otherwise.
    static cBs04Head* head(int32_t part);
    /// Fire balls in the air that make a breath worth a picture.
    static constexpr size_t kFireBallsInAir = 4;
    /// Whether both heads are out, the one whose turn it is breathing fire (the controller gives the heads
    /// their turns one at a time), kFireBallsInAir of its fire balls in the air.
    static bool isAHeadBreathingBesideTheOther();
    /// The fire balls in the air.
    static std::vector<cEshBs04*> fireBallsInAir();

    int32_t lowerVitalAtStart() const { return mVitals[0]; }
    int32_t upperVitalAtStart() const { return mVitals[1]; }
    int32_t mergedVitalAtStart() const { return mVitals[3]; }
    int32_t fireBalls() const { return mFireBalls; }
    int32_t painShells() const { return mPainShells; }
    int32_t pillars() const { return mPillars; }
    /// Frames from the end of each turn of both heads (both attacks done) to the lower head's next request,
    /// while neither head is killed.
    const std::vector<int32_t>& turnPauses() const { return mTurnPauses; }

private:
    int32_t mVitals[4] = {-1, -1, -1, -1};
    int32_t mFireBalls = 0;
    int32_t mPainShells = 0;
    int32_t mPillars = 0;
    int32_t mLastSlash = -1000;
    /// The frame he last landed (or stood first); −1 in the air.
    int32_t mLanded = -1;
    int32_t mFrame = 0;
    int32_t mTurnEnded = -1;
    bool mLowerDone = false;
    std::vector<int32_t> mTurnPauses;
    /// Shots already counted, by address while they live.
    /// The shots of the last frame, by creation serial.
    std::set<uint64_t> mSeen;
};

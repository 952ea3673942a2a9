#pragma once

// Boss 7's fight script (a cBossScript): what a player of boss 7's room does, read from the boss, its blocks,
// its markers and its shots, answered with buttons through the shared moves.

#include "tests/game/support/cFightScript.h"

#include <cstdint>
#include <vector>

class cBs07;
class cGmkBs07;

/// He keeps to the side of the boss toward the screen's centre and slashes it while it stands on the floor;
/// once it raises its blocks he fights from the block next to it, so the earth that erupts over the floor
/// passes under him; when the room break's markers show, he remembers the one spot without a marker and
/// hops from block to block onto it, stays there through the break, and steps off to the floor once the boss
/// reappears over it, on the side the boss will not jump to. After the killing blow he waits at the screen's
/// centre, clear of the ground crosses' paths, and climbs onto the centre block from a block beside the
/// middle one as soon as the final attack raises them.
class cBs07Script final : public cBossScript
{
public:
    /// Where he slashes from: this far from the boss's x.
    static constexpr float kStrikeOffset = 40.0f;
    /// Frames between slashes.
    static constexpr int32_t kSlashPeriod = 16;
    /// How far from the safe spot he waits while the boss falls onto it.
    static constexpr float kFallClearance = 56.0f;
    /// How far a jump carries him before he lands on something as high as he took off, 16 higher, 32 higher
    /// and 16 lower.
    static constexpr float kHopLevel = 48.0f;
    static constexpr float kHopUp = 40.0f;
    static constexpr float kHopHigh = 30.0f;
    static constexpr float kHopDown = 56.0f;
    /// How far from the x of the block he stands on he takes off for the next.
    static constexpr float kBlockEdge = 18.0f;
    /// A needle this near his body's middle on either axis is slashed; the middle stands this high over his
    /// feet.
    static constexpr float kNeedleReach = 40.0f;
    static constexpr float kBodyMiddle = 12.0f;
    /// How near a block's x he stands once he has got onto it.
    static constexpr float kOnBlockReach = 12.0f;

    /// Once a frame, fight or not: notes the boss's vital, the safe spot of each break and whether the player
    /// stood safe through every frame of it, and counts the needles in the air.
    void watch(cFightRecord& record) override;
    void play(cFightMoves& moves) override;

    int32_t vitalAtStart() const { return mVitalAtStart; }
    /// The room breaks that ran before the killing blow, and those in which the player stood inside the safe
    /// zone in every frame; the final attack's breaks.
    int32_t breaks() const { return mBreaks; }
    int32_t safeBreaks() const { return mSafeBreaks; }
    int32_t finalBreaks() const { return mFinalBreaks; }
    int32_t safeFinalBreaks() const { return mSafeFinalBreaks; }
    /// The safe spot of each break, as the boss chose it.
    const std::vector<int32_t>& safeSpots() const { return mSafeSpots; }
    int32_t slashes() const { return mSlashes; }
    /// The most needles seen at once, and the slashes struck at needles.
    int32_t needles() const { return mNeedles; }
    int32_t needleSlashes() const { return mNeedleSlashes; }

    /// The boss, while it has not asked to go; null before it is made.
    static cBs07* findBoss();
    /// Whether the large marker shows the safe spot (the boss reappearing over it after a break).
    static bool isSafeSpotMarked();

private:
    /// The spot the small markers leave out (0-4), or the centre when all five others are marked; −1 while
    /// the markers do not show.
    static int32_t unmarkedSpot();
    /// The standing block at room spot `spot`; null when there is none or it is not solid.
    static cGmkBs07* blockAt(int32_t spot);
    /// Gets him onto the block of room spot `spot` (walking, then a jump toward it); true once he stands on
    /// it.
    bool getOnBlock(cFightMoves& moves, int32_t spot);
    /// Slashes at a needle near him, facing it; he stays where he stands.
    void slashNeedles(cFightMoves& moves);
    /// Faces `x` and slashes, unless the last slash was too recent; true when he struck.
    bool slashToward(cFightMoves& moves, float x);
    /// Walks to `x` and slashes toward the boss at `bossX` when he is there and faces it.
    void strike(cFightMoves& moves, float x, float bossX);
    /// The spot of the block he stands on; −1 on the floor or in the air.
    static int32_t blockUnderfoot();

    int32_t mVitalAtStart = -1;
    int32_t mLastVital = -1;
    int32_t mBreaks = 0;
    int32_t mSafeBreaks = 0;
    int32_t mFinalBreaks = 0;
    int32_t mSafeFinalBreaks = 0;
    bool mInBreak = false;
    bool mSafeThrough = true;
    std::vector<int32_t> mSafeSpots;
    /// The spot the markers left out, kept from when they show until the boss has fallen onto it.
    int32_t mSafe = -1;
    /// The last break's safe spot, where the boss stands after it.
    int32_t mLastSafe = -1;
    /// Whether the boss has held its beam since it fell onto the last safe spot.
    bool mBeamSeen = false;
    int32_t mLastSlash = -1000;
    int32_t mSlashes = 0;
    int32_t mNeedles = 0;
    int32_t mNeedleSlashes = 0;
};

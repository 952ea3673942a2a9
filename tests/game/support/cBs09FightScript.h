#pragma once

// Boss 9's fight script (a cBossScript): what a player on the tower's top does against boss 9, read from the
// boss and answered with buttons through the shared moves.

#include "engine/core/IceVector3.h"
#include "tests/game/support/cFightScript.h"

#include <cstdint>
#include <map>

class cBs09;
class cEshBs09DisasterJavelin;

/// He keeps beside the boss, out of reach of the attack box over its body, and jump-slashes it whenever it
/// hovers low enough (its body's underside 32 over the tower's top, above a standing slash); he never strikes
/// from under the platform a struck javelin leaves, whose solid would stop his jump. He walks clear of the spot
/// the scythes set off for (away from the boss), and of a falling javelin's line or a landed javelin; he is
/// still hit by some of them. Beams and pellets he steps off the line of, and clear of a pellet's explosion; a
/// landed javelin near him he breaks with a standing slash; he strikes from either side, whichever is clear.
class cBs09Script final : public cBossScript
{
public:
    /// Where he slashes from: this far from the boss's x.
    static constexpr float kStrikeOffset = 64.0f;
    /// How high his feet are when he slashes in a jump: the boss hovers 32 over the tower's top.
    static constexpr float kSlashHeight = 16.0f;
    /// Nearer than this to a javelin's line (or to a landed one) he walks to the clearest spot of the tower's
    /// top, looked for in steps of this, clear enough at this, and stays there until this many frames after
    /// none threatens him.
    static constexpr float kLineClearance = 32.0f;
    /// A javelin farther than this along its line does not threaten him yet.
    static constexpr float kThreatReach = 200.0f;
    /// The same for a beam or a pellet, faster than a javelin.
    static constexpr float kBeamReach = 320.0f;
    static constexpr float kSpotStep = 8.0f;
    static constexpr float kEnoughClearance = 64.0f;
    /// Half the width a landed javelin hurts over.
    static constexpr float kLandedHalf = 16.0f;
    static constexpr int32_t kDodgeFrames = 8;
    /// A landed javelin this near he breaks, slashing from this far beside it.
    static constexpr float kBreakReach = 48.0f;
    static constexpr float kBreakOffset = 24.0f;
    /// A scythe that moved less than this last frame is still; one that comes this much nearer, within this
    /// reach, sets off. He then walks this far aside and keeps there this many frames.
    static constexpr float kStill = 0.5f;
    static constexpr float kSetOff = 1.0f;
    static constexpr float kScytheReach = 200.0f;
    static constexpr float kScytheStep = 40.0f;
    static constexpr int32_t kScytheDodgeFrames = 36;
    /// His body: half its width, its height; a platform this much higher than his head still stops a jump.
    static constexpr float kBodyHalf = 6.0f;
    static constexpr float kBodyHeight = 24.0f;
    static constexpr float kJumpClearance = 24.0f;
    /// Frames between slashes.
    static constexpr int32_t kSlashPeriod = 16;
    /// The boss is within a slash's reach while it is no higher than this over his feet.
    static constexpr float kReachUp = 48.0f;
    /// The tower's top he keeps to: this far either side of its middle.
    static constexpr float kTopHalf = 100.0f;

    void watch(cFightRecord& record) override;
    void play(cFightMoves& moves) override;

    int32_t vitalAtStart() const { return mVitalAtStart; }
    int32_t slashes() const { return mSlashes; }
    /// Steps off a javelin's line.
    int32_t dodges() const { return mDodges; }

    /// The boss, while it has not asked to go; null before it is made.
    static cBs09* findBoss();

private:
    /// Whether a struck javelin's platform hangs over `x` low enough to stop his jump.
    static bool underPlatform(float x);
    /// Whether a scythe near him, still until now, has set off toward him; keeps where every scythe is.
    bool scythesSetOff();
    /// How far his body's middle would stand at `x` from the nearest line of a javelin, beam or pellet not yet
    /// landed and still coming toward him, or from a landed javelin or a pellet's explosion; very far without
    /// one.
    static float javelinClearance(float x);

    int32_t mVitalAtStart = -1;
    int32_t mLastVital = -1;
    int32_t mLastSlash = -1000;
    int32_t mSlashes = 0;
    int32_t mWatched = 0;
    int32_t mDodges = 0;
    int32_t mDodgeUntil = -1;
    float mDodgeX = 0.0f;
    std::map<const void*, IceVector3> mScythes;
    std::map<const void*, float> mScytheMoves;
    bool mScythesPending = false;
};

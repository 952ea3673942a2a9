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
/// hovers low enough (its body's underside 32 over the tower's top, above a standing slash); he never jumps
/// under the platform a struck javelin leaves, whose solid would stop his jump, nor into a scythe at rest, nor
/// while the scythes are about to lunge. He walks clear of the spot the lunging scythes set off for (away from
/// the boss), of a scythe at rest low over the tower's top and of the line of one flung or arcing, which he
/// meets with a low jump slash when it comes at his height; before the scythes are flung he breaks the low
/// ones and waits as far from the rest as he can. He keeps off a falling javelin's line and the spot it will
/// land on, and clear of a landed javelin, which he breaks when it fences him and nothing falls on him. Beams
/// and pellets he steps off the line of, and clear of a pellet's explosion. While the satellite sweeps and the
/// moon falls he keeps far out on his side, past the reach of the sweep, the beam streams and the moon.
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
    /// Half the width a landed javelin hurts over, and a falling one's landing spot.
    static constexpr float kLandedHalf = 16.0f;
    static constexpr int32_t kDodgeFrames = 8;
    /// A landed javelin or a low scythe this near he breaks, slashing from this far beside it (farther in a
    /// jump).
    static constexpr float kBreakReach = 48.0f;
    static constexpr float kBreakOffset = 24.0f;
    static constexpr float kHighBreakOffset = 32.0f;
    /// A scythe whose middle is higher than this over his feet is broken in a jump.
    static constexpr float kStandReach = 28.0f;
    /// A spot this near him counts as where he stands.
    static constexpr float kNearEnough = 4.0f;
    /// A scythe that moved less than this last frame is still; one that comes this much nearer, within this
    /// reach, sets off. He then walks this far aside and keeps there this many frames.
    static constexpr float kStill = 0.5f;
    static constexpr float kSetOff = 1.0f;
    static constexpr float kScytheReach = 200.0f;
    static constexpr float kScytheStep = 40.0f;
    /// A scythe that moves this much faster than the frame before, this many frames in a row, is flung.
    static constexpr float kSpeedUp = 0.05f;
    static constexpr int32_t kFlungAfter = 3;
    static constexpr int32_t kScytheDodgeFrames = 36;
    /// The scythes lunge this many frames after the boss's signal; a jump keeps him in the air this long.
    static constexpr int32_t kLungeAfter = 90;
    static constexpr int32_t kLungeMargin = 8;
    static constexpr int32_t kJumpFrames = 40;
    /// Waiting for the scythes to be flung, this far from every scythe is far enough.
    static constexpr float kFlingRoom = 100.0f;
    /// The scythes are flung this many frames after the second lunge's signal falls; until this many frames
    /// before, he breaks the low ones.
    static constexpr int32_t kFlingAfter = 80;
    static constexpr int32_t kBreakTime = 30;
    /// A flung scythe at his height is met with a slash low in a jump: the slash's blade reaches 32 ahead and
    /// the scythe's body 16 either side; the blade is out this many frames after the press.
    static constexpr float kParryReach = 44.0f;
    static constexpr float kParryLead = 7.0f;
    static constexpr int32_t kParryPeriod = 8;
    static constexpr float kParryHeight = 2.0f;
    /// Half a scythe's attack box, with a margin.
    static constexpr float kScytheHalf = 18.0f;
    /// His body: half its width, its height; a platform this much higher than his head still stops a jump,
    /// and his jump lifts his head this much.
    static constexpr float kBodyHalf = 6.0f;
    static constexpr float kBodyHeight = 24.0f;
    static constexpr float kJumpClearance = 24.0f;
    static constexpr float kJumpRise = 36.0f;
    /// Frames between slashes.
    static constexpr int32_t kSlashPeriod = 16;
    /// The boss is within a slash's reach while it is no higher than this over his feet.
    static constexpr float kReachUp = 48.0f;
    /// The tower's top he keeps to while he strikes: this far either side of its middle; and the room he
    /// has, the screen's edges less a margin.
    static constexpr float kTopHalf = 100.0f;
    static constexpr float kRoomHalf = 180.0f;
    /// While the satellite sweeps or the moon falls he keeps this far out from the boss on his side.
    static constexpr float kRefugeOffset = 150.0f;

    void watch(cFightRecord& record) override;
    void play(cFightMoves& moves) override;

    int32_t vitalAtStart() const { return mVitalAtStart; }
    int32_t slashes() const { return mSlashes; }
    /// Frames he kept to his refuge while the satellite swept or the moon fell.
    int32_t refugeFrames() const { return mRefugeFrames; }

    /// The boss's attacks seen, as bits: the scythes' lunges and arcs, the javelins, the satellite's pellets
    /// and the moon.
    static constexpr uint32_t kSawLunges = 1u << 0;
    static constexpr uint32_t kSawArcs = 1u << 1;
    static constexpr uint32_t kSawJavelins = 1u << 2;
    static constexpr uint32_t kSawSatellite = 1u << 3;
    static constexpr uint32_t kSawMoon = 1u << 4;
    uint32_t attacksSeen() const { return mAttacksSeen; }

    /// The boss, while it has not asked to go; null before it is made.
    static cBs09* findBoss();
    /// The disaster javelins stuck in the tower's top (not struck), and those not landed yet; whether the
    /// moon is out.
    static int32_t landedJavelins();
    static int32_t fallingJavelins();
    static bool isMoonOut();

private:
    /// A scythe as he last saw it: where, and how far it moved in the last frame.
    struct cScythe
    {
        IceVector3 at;
        IceVector3 step;
        /// Frames in a row it moved faster than the frame before.
        int32_t speedUps;
        /// Flung or arcing: it flies on along its line (a lunge brakes to rest).
        bool flung;
    };

    /// Whether a struck javelin's platform hangs over `x` low enough to stop his jump.
    static bool underPlatform(float x);
    /// Keeps where every scythe is and how it moves (while `arcs`, the boss's arc and sweep signals are up:
    /// every moving scythe flies on); whether one near him, still until now, has set off toward him.
    bool trackScythes(bool arcs);
    /// How far his body's middle would stand at `x` from the nearest line of a javelin, beam, pellet or flung
    /// scythe still coming toward him, or from a falling javelin's landing spot, a landed javelin, a scythe at
    /// rest at his height or a pellet's explosion; very far without one.
    float clearance(float x) const;
    /// Whether a landed javelin, or a scythe at rest lower than `band` over his feet, stands between `from`
    /// and `to`.
    bool wallBetween(float from, float to, float band) const;
    /// The flung scythe nearest him within reach; null without one.
    const cScythe* nearestFlung() const;
    /// Whether a jump at `x` is clear: no platform over it, no scythe at rest in its way, nothing coming.
    bool jumpClear(float x) const;
    /// Whether something falls or flies at him: a javelin not yet landed, a beam or pellet, a moving scythe.
    bool somethingComing(float x) const;
    /// Whether the satellite charges or sweeps, or the moon fall charges or falls.
    static bool refugeTime(cBs09& boss);

    uint32_t mAttacksSeen = 0;
    int32_t mVitalAtStart = -1;
    int32_t mLastVital = -1;
    int32_t mLastSlash = -1000;
    int32_t mSlashes = 0;
    int32_t mWatched = 0;
    int32_t mDodgeUntil = -1;
    int32_t mRefugeFrames = 0;
    float mDodgeX = 0.0f;
    /// The side of the boss he keeps to while in refuge (0: not in refuge).
    float mRefugeSide = 0.0f;
    /// The scythes of the last frame, by creation serial.
    std::map<uint64_t, cScythe> mScythes;
    bool mScythesPending = false;
    /// Whether the boss's lunge signal is up, how often it rose in this scythe attack, and when last.
    bool mLunging = false;
    int32_t mLunges = 0;
    int32_t mLungeFrame = -1000;
    int32_t mLungeEndFrame = -1000;
};

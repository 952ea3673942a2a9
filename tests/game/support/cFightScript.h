#pragma once

// Scripted fights against the real bosses, by input alone, on the road runner (the whole program) or in a boss
// room (cRoomFight): a per-boss script reads the boss and its shots as a player reads the screen and answers
// with buttons, through moves every script shares; a record keeps what the fight did.

#include "engine/core/IceTaskNode.h"
#include "tests/game/support/cInputScript.h"
#include "tests/game/support/cRoadRunner.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class cBs01;
class cBs02;
class cPlBase;

/// Where a script's buttons go: the road's input of the frame being played, or the room's of the next frame.
class cFightPad
{
public:
    virtual ~cFightPad() = default;
    /// The frame being played.
    virtual int32_t frame() const = 0;
    virtual void input(int32_t button, cInputScript::cAction action) = 0;
};

/// What a fight did: every boss state with the frame it was first seen, the frame the boss removed itself, the
/// player's life lost, and a trace, one line an event or decision, for a failure's message.
class cFightRecord
{
public:
    struct cState
    {
        int32_t frame = 0;
        int32_t state = 0;
    };

    explicit cFightRecord(const cFightPad& pad) : mPad(pad) {}

    /// Once a frame: the boss state, the player's life, whether the boss (under scene layer `bossLayer`) is
    /// there. Once it is, a watch beside it records the states it writes and has answered within a frame.
    void look(int32_t bossLayer, bool bossThere);
    void note(const std::string& line);

    const std::vector<cState>& states() const { return mStates; }
    std::vector<int32_t> stateValues() const;
    /// The first frame of `state`; −1 when it never came.
    int32_t frameOf(int32_t state) const;
    int32_t removedFrame() const { return mRemovedFrame; }
    int32_t lifeLost() const { return mLifeLost; }
    /// The most life lost from one frame to the next.
    int32_t largestLoss() const { return mLargestLoss; }
    const std::vector<std::string>& lines() const { return mTrace; }
    std::string traceText() const;

private:
    class cStateWatch;
    void recordState(int32_t state);

    const cFightPad& mPad;
    std::vector<cState> mStates;
    std::vector<std::string> mTrace;
    int32_t mRemovedFrame = -1;
    int32_t mLastLife = -1;
    /// The boss's action in the last frame played, and the frame its blood rain's action began.
    int32_t mLastAction = 0;
    int32_t mRainActionFrame = 0;
    int32_t mLifeLost = 0;
    int32_t mLargestLoss = 0;
    bool mBossSeen = false;
};

class cFightMoves;

/// A boss's fight script: it reads the boss and its shots and answers with buttons through the shared moves.
class cBossScript
{
public:
    virtual ~cBossScript() = default;
    /// Once a frame, fight or not: what the script keeps of the boss besides the record's states.
    virtual void watch(cFightRecord& /*record*/) {}
    /// One frame of the fight (the boss fighting, the player in play, input open).
    virtual void play(cFightMoves& moves) = 0;
};

/// The moves fight scripts are made of, on the player in play: walk to an x, face a point, jump, jump-slash
/// at a height, stand under a point, back off, crouch. Buttons stay held until a move lets go of them.
class cFightMoves
{
public:
    /// How close counts as there, and how much farther he may be once he got there: a tap that turns him
    /// takes him a step.
    static constexpr float kNear = 2.0f;
    static constexpr float kTurnStep = 3.0f;
    /// Frames the jump button is held (the full height), and frames before a landing ends the jump.
    static constexpr int32_t kJumpHold = 20;
    static constexpr int32_t kLandingAfter = 4;

    cFightMoves(cFightPad& pad, cFightRecord& record) : mPad(pad), mRecord(record) {}

    /// One frame of the fight: the jump's bookkeeping, then the script's answer; with no player or input
    /// locked, every button let go instead.
    void play(cBossScript& script);

    /// The player in play; null when there is none.
    static cPlBase* player();
    /// Whether the running scene takes no input.
    static bool isInputLocked();
    int32_t frame() const { return mPad.frame(); }
    void note(const std::string& line) { mRecord.note(line); }

    /// Holds the button toward `x`; true once he is there (both buttons let go).
    bool walkTo(float x);
    /// Taps toward `x` when he faces away from it; true once he faces it.
    bool face(float x);
    /// Walks under the point's x; true once he is there on the ground.
    bool standUnder(float x);
    /// Walks away from `x` until he is `distance` from it on the side he stands; true once he is.
    bool backOff(float x, float distance);
    /// A full jump from where he stands.
    void jump();
    /// A jump with one slash, pressed once his feet have risen `height` above the take-off.
    void jumpSlash(float height);
    void crouch();
    void standUp();
    /// Lets go of the walk's buttons.
    void stand();
    /// Lets go of everything and forgets the jump.
    void stop();

    /// In the air or in a jump he began.
    bool airborne() const;
    int32_t jumpFrames() const { return mJumpFrames; }
    int32_t jumps() const { return mJumps; }

    /// Logical buttons (cStageRoad::kLeft …).
    void hold(int32_t button);
    void release(int32_t button);
    void tap(int32_t button);
    void releaseAll();

private:
    void update();

    cFightPad& mPad;
    cFightRecord& mRecord;
    /// Buttons held now, by logical number.
    uint32_t mHeld = 0;
    /// Frames since the jump began (−1 on the ground), its slash height (negative: none) and take-off.
    int32_t mJumpFrames = -1;
    float mSlashHeight = -1.0f;
    float mTakeOffY = 0.0f;
    int32_t mJumps = 0;
    /// The x the last walk got him to, while he stays there.
    bool mArrived = false;
    float mArrivedX = 0.0f;
};

/// Boss 1's script: he stands just short of the boss's body and jump-slashes at its head, jumps the shells as
/// they come (timed from the charge he sees), and once the head is gone backs off and jumps or ducks the last
/// fires that would hit him. Everything is read relative to where the boss stands.
class cBs01Script final : public cBossScript
{
public:
    /// Where he strikes from (his body just left of the boss's, his slash reaching the head) and where he
    /// waits out the meltdown, from the boss's x.
    static constexpr float kStrikeOffset = 114.0f;
    static constexpr float kRetreatOffset = 260.0f;

    /// Once a frame, fight or not: counts the shells and ground fires, notes the head's vital.
    void watch(cFightRecord& record) override;
    void play(cFightMoves& moves) override;

    /// The head's vital when the fight began.
    int32_t headVitalAtStart() const { return mHeadVitalAtStart; }
    /// The long shells and hard ground fires seen.
    int32_t longShells() const { return mLongShells; }
    int32_t groundFires() const { return mGroundFires; }

    /// The boss, while it has not asked to go; null before it is made.
    static cBs01* findBoss();
    /// Whether the boss's arm has landed and a fire is in the air.
    static bool isArmLandedWithFireInAir();

private:
    void dodgeLastFires(cFightMoves& moves, float bossX);

    int32_t mHeadVitalAtStart = -1;
    int32_t mLastHeadVital = -1;
    int32_t mLongShells = 0;
    int32_t mGroundFires = 0;
    /// The charge the head began and the frame it was first seen (0 none).
    int32_t mCharge = 0;
    int32_t mChargeFrame = 0;
    /// The shells already seen, by address, so each is counted once.
    /// By creation serial.
    std::vector<uint64_t> mShellsSeen;
    std::vector<uint64_t> mGroundFiresSeen;
};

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

/// A scripted Torhaven that fights boss 1 on a road, by input alone: he walks right into the boss road, and
/// once the fight begins plays boss 1's script. It keeps what happened: every boss state with the frame it was
/// first seen, the frame the stage clear began, the frame the boss removed itself, and a trace.
class cFightScript
{
public:
    using cState = cFightRecord::cState;

    explicit cFightScript(cRoadRunner& road);

    /// Scripts the walk into the boss road and the fight up to the boss's removal, within `limit` frames
    /// from the walk's start. With `pictureWhen` set, the fight stops once for a picture when it answers
    /// true (its frame is pictureFrame()); `look` runs with the picture (cRoadRunner::shoot).
    void fight(int32_t limit);
    void fightWithPicture(int32_t limit, bool (*pictureWhen)(), int32_t pictureLimit,
                          std::function<void(const cRoadRunner::cShot&)> look = nullptr);

    /// The boss states in the order they were seen, each once where it changed.
    const std::vector<cState>& states() const { return mRecord.states(); }
    std::vector<int32_t> stateValues() const { return mRecord.stateValues(); }
    int32_t clearFrame() const { return mClearFrame; }
    int32_t removedFrame() const { return mRecord.removedFrame(); }
    int32_t pictureFrame() const { return mPictureFrame; }
    int32_t headVitalAtStart() const { return mBoss.headVitalAtStart(); }
    int32_t lifeLost() const { return mRecord.lifeLost(); }
    int32_t jumps() const { return mMoves.jumps(); }
    int32_t longShells() const { return mBoss.longShells(); }
    int32_t groundFires() const { return mBoss.groundFires(); }
    std::string traceText() const { return mRecord.traceText(); }

    static cBs01* findBoss() { return cBs01Script::findBoss(); }
    static bool isArmLandedWithFireInAir() { return cBs01Script::isArmLandedWithFireInAir(); }

private:
    class cRoadPad final : public cFightPad
    {
    public:
        explicit cRoadPad(cRoadRunner& road) : mRoad(road) {}
        int32_t frame() const override;
        void input(int32_t button, cInputScript::cAction action) override;

    private:
        cRoadRunner& mRoad;
    };
    enum class cPhase
    {
        kWalkIn,
        kWaitFight,
        kFight,
        kDone,
    };

    /// One frame of play: reads the game, records, presses. True once the boss has removed itself.
    bool play();

    cRoadRunner& mRoad;
    cRoadPad mPad;
    cFightRecord mRecord;
    cFightMoves mMoves;
    cBs01Script mBoss;
    cPhase mPhase = cPhase::kWalkIn;
    int32_t mLastFrame = -1;
    int32_t mClearFrame = -1;
    int32_t mPictureFrame = -1;
};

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

/// The tasks directly under scene task layer `layer` of the running scene; none without a scene or that
/// layer. Scripts find the boss and its shots among them.
std::vector<IceTaskNode*> fightLayerTasks(int32_t layer);

/// Those of class W that have not asked to end.
template <class W> std::vector<W*> fightWorksOn(int32_t layer)
{
    std::vector<W*> out;
    for (IceTaskNode* task : fightLayerTasks(layer))
    {
        auto* w = dynamic_cast<W*>(task);
        if (w != nullptr && !w->isEndRequested())
        {
            out.push_back(w);
        }
    }
    return out;
}

/// Once a frame, the boss's `vital`: the first seen once the fight began (state 5 on) is kept in `atStart`,
/// every change from `last` (−1: none seen yet) is noted in `record`; `last` becomes `vital`.
void noteBossVital(cFightRecord& record, int32_t vital, int32_t& atStart, int32_t& last);

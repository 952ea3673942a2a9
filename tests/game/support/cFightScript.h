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
    /// The opening of a frame for a script that chooses its moves on the ground: with no boss
    /// (`bossThere` false) every button let go, in the air the walk's buttons let go (the jump goes on); true
    /// when neither, for the script to choose a move.
    bool readyOnGround(bool bossThere);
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

/// Once a frame, the boss's `vital`: the first seen once the fight began (state 5 on) is kept in `atStart`
/// and noted, every change from `last` (−1: none seen yet) is noted in `record`, followed by `detail`;
/// `last` becomes `vital`.
void noteBossVital(cFightRecord& record, int32_t vital, int32_t& atStart, int32_t& last,
                   const std::string& detail = {});

#pragma once

#include <cstdint>
#include <string>
#include <vector>

class cBs01;
class cRoadRunner;

/// A scripted Torhaven that fights boss 1 on a road, by input alone. It reads the game as a player reads the
/// screen (where he and the boss stand, what the boss's head is doing, which shots fly where) and answers
/// with the buttons a player has: he walks right into the boss road, and once the fight begins he stands
/// just short of the boss's body and jump-slashes at its head, jumps the shells as they come (timed from
/// the charge he sees), and once the head is gone backs off to the room's far side and jumps the last
/// fires that would hit him. It keeps what happened: every boss state with the frame it was first seen, the
/// frame the stage clear began, the frame the boss removed itself, and a trace for a failure's message.
class cFightScript
{
public:
    /// Where he strikes from: his body just left of the boss's, his slash reaching the head.
    static constexpr float kStrikeX = 3766.0f;
    /// Where he waits out the meltdown.
    static constexpr float kRetreatX = 3620.0f;

    struct cState
    {
        int32_t frame = 0;
        int32_t state = 0;
    };

    explicit cFightScript(cRoadRunner& road);

    /// Scripts the walk into the boss road and the fight up to the boss's removal, within `limit` frames
    /// from the walk's start. With `pictureWhen` set, the fight stops once for a picture when it answers
    /// true (its frame is pictureFrame()).
    void fight(int32_t limit);
    void fightWithPicture(int32_t limit, bool (*pictureWhen)(), int32_t pictureLimit);

    /// The boss states in the order they were seen, each once where it changed.
    const std::vector<cState>& states() const { return mStates; }
    std::vector<int32_t> stateValues() const;
    int32_t clearFrame() const { return mClearFrame; }
    int32_t removedFrame() const { return mRemovedFrame; }
    int32_t pictureFrame() const { return mPictureFrame; }
    /// The head's vital when the fight began, and the player's life lost.
    int32_t headVitalAtStart() const { return mHeadVitalAtStart; }
    int32_t lifeLost() const { return mLifeLost; }
    int32_t jumps() const { return mJumps; }
    /// The long shells and hard ground fires seen.
    int32_t longShells() const { return mLongShells; }
    int32_t groundFires() const { return mGroundFires; }
    /// What happened, one line an event, for a failure's message.
    std::string traceText() const;

    /// The boss the stage's placement made, while it has not asked to go; null before it is made.
    static cBs01* findBoss();
    /// Whether the boss's arm has landed and a fire is in the air.
    static bool isArmLandedWithFireInAir();

private:
    class cStateWatch;
    enum class cPhase
    {
        kWalkIn,
        kWaitFight,
        kFight,
        kDone,
    };

    /// One frame of play: reads the game, records, presses. True once the boss has removed itself.
    bool play();
    void record();
    void recordState(int32_t state);
    void fightFrame();
    /// Holds the button toward `x`; true once he is there (and faces right when `faceRight`).
    bool moveTo(float x, bool faceRight);
    void startJump();
    void releaseAll();
    void hold(int32_t button);
    void release(int32_t button);
    void note(const std::string& line);

    cRoadRunner& mRoad;
    cPhase mPhase = cPhase::kWalkIn;
    int32_t mLastFrame = -1;
    std::vector<cState> mStates;
    std::vector<std::string> mTrace;
    int32_t mClearFrame = -1;
    int32_t mRemovedFrame = -1;
    int32_t mPictureFrame = -1;
    int32_t mHeadVitalAtStart = -1;
    int32_t mLastHeadVital = -1;
    int32_t mLastLife = -1;
    int32_t mLifeLost = 0;
    int32_t mJumps = 0;
    int32_t mLongShells = 0;
    int32_t mGroundFires = 0;
    bool mBossSeen = false;
    /// Buttons held now, by logical number.
    uint32_t mHeld = 0;
    /// Frames since the jump began (−1 on the ground), and whether this jump has slashed.
    int32_t mJumpFrames = -1;
    bool mSlashed = false;
    /// The charge the head began and the frame it was first seen (0 none).
    int32_t mCharge = 0;
    int32_t mChargeFrame = 0;
    /// The shells already seen, by address, so each is counted once.
    std::vector<const void*> mShellsSeen;
    std::vector<const void*> mGroundFiresSeen;
};

#pragma once

// Boss 1's fight by input alone: the script that plays Torhaven through it, in a boss room (cRoomFight) or on
// the whole program's road (cFightScript), on the shared moves of cFightMoves (cFightScript.h).

#include "tests/game/support/cFightScript.h"
#include "tests/game/support/cRoadRunner.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class cBs01;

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

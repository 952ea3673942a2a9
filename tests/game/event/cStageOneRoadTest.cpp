// The whole program through the first stage after its opening, as a player walks it: from "Start0" along the
// upper corridor onto the ride, down to the lower corridor, over the trigger line into the boss road, the
// fight with boss 1 (the real boss, whose last blow its test keeper lands), the clear, the fellow scene
// with Corvia, the walk-off and the map demo toward stage 2 with its save. The fellow scene is taken each of
// its three ways: Corvia recruited (on the whole road), refused with four slashes, or walked past to the
// screen's right edge (both from the lower corridor before the one-way gate).

#include "game/event/cEvent01.h"
#include "game/event/cEvent01MapTask.h"

#include "engine/world/IceSSetEng.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/sApplication.h"
#include "game/framework/sGameManager.h"
#include "game/hud/cHudStage.h"
#include "game/hud/cHudStgPlCharacterIcon.h"
#include "game/player/cPlBase.h"
#include "game/scene/cSceneMapDemo.h"
#include "game/scene/cSceneStage.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cStageOneRoad.h"
#include "tests/game/support/cStageOneStandIns.h"
#include "tests/game/support/cStartPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace cStageOneRoad;

/// Frames the whole road may take.
constexpr int32_t kRoadLimit = 12000;
/// Where the ride leaves the player.
constexpr float kArrivalX = cEvent01MapTaskBoarding::kArrivalX;
/// Frames of the fight before boss 1's keeper lands the last blow.
constexpr int32_t kFightFrames = 120;
/// Beside Corvia (she stands at x 4704): Up and the slashes reach her from here.
constexpr float kBesideCorviaX = 4668.0f;
/// The member index of the first character and of Corvia in the party.
constexpr int32_t kTorhaven = 0;
constexpr int32_t kCorvia = 1;
/// Progress bits: Corvia joined; Corvia refused, and the first character's extra weapon won from her.
constexpr int32_t kFlagCorviaJoined = cGameData::kFlagFirstMember;
constexpr int32_t kFlagCorviaRefused = 9;
constexpr int32_t kFlagCorviaWeapon = cHudStgPlCharacterIcon::kFlagFirstExtraWeapon;

/// What a road saw on its way, read inside its frames.
struct cSeen
{
    std::vector<int32_t> bossStates;
    std::vector<int32_t> fellowStates;
    /// The ride's end: where the player stood once play came back in the lower corridor.
    IceVector3 arrival;
    /// The left scroll limit over the fight's frames (bossState 5), lowest and highest.
    float fightMinXLow = 1e9f;
    float fightMinXHigh = -1e9f;
    int32_t fightFrames = 0;
    /// The road's end wipe, once it was over.
    int32_t endWipe = -1;
    /// The party row once the fellow scene was over, and the record's flags then.
    std::vector<int32_t> partyRow;
    uint32_t flagsAfterScene = 0;
    bool headLowered = false;
};

void note(std::vector<int32_t>& values, int32_t v)
{
    if (values.empty() || values.back() != v)
    {
        values.push_back(v);
    }
}

std::vector<int32_t> partyRow()
{
    std::vector<int32_t> row;
    const cEvent01* event = stageOne();
    const auto* hud = event != nullptr ? dynamic_cast<const cHudStage*>(event->getHud()) : nullptr;
    for (int32_t slot = 0; hud != nullptr && slot < cHudStage::kPartySlots; ++slot)
    {
        if (const cHudStgPlCharacterIcon* icon = hud->getPartyIcon(slot))
        {
            row.push_back(icon->getCharacter());
        }
    }
    return row;
}

/// A road of the whole program from slot 0's "OpeningSeen" play-through, with the weakened real boss.
class cStageOneRoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cWeakBoss::setVital(3);
        cWeakBoss::setFinishAfter(kFightFrames);
        mSeen = std::make_shared<cSeen>();
        // The weakened boss's row, once the program has registered its own.
        mRoad.call([] { IceSSetEng::instance()->registerObjectTypes(cStageOneStandIns::rowsWithWeakBoss()); });
        watchStageOne(mRoad);
        mRoad.watch("cameraMinX",
                    []
                    {
                        const cScene* scene = sApplication::instance()->getCurrentScene();
                        return scene != nullptr ? static_cast<double>(scene->getContext().cameraMinX) : 0.0;
                    });
        continueFrom(mRoad, mSaves, kOpeningSeenSave, {4, 0, 0, 1, false});
    }

    /// Records what the road shows once a frame, inside a wait's condition: `done` ends the wait.
    void watchUntil(std::function<bool()> done, int32_t limit)
    {
        std::shared_ptr<cSeen> seen = mSeen;
        mRoad.waitUntil(
            [seen, done]
            {
                look(*seen);
                return done();
            },
            limit);
    }

    static void look(cSeen& seen)
    {
        note(seen.bossStates, bossState());
        note(seen.fellowStates, fellowState());
        const cScene* scene = sApplication::instance()->getCurrentScene();
        if (bossState() == cEventBase::kBossFight && scene != nullptr)
        {
            const float minX = scene->getContext().cameraMinX;
            seen.fightMinXLow = std::min(seen.fightMinXLow, minX);
            seen.fightMinXHigh = std::max(seen.fightMinXHigh, minX);
            ++seen.fightFrames;
        }
        if (const cEvent01MapTaskBoss* boss = bossRoad(); boss != nullptr && boss->isRoadDone())
        {
            seen.endWipe = boss->getEndWipe();
        }
        seen.headLowered = seen.headLowered || cWeakBoss::lowered();
    }

    /// From "Start0" to the ride's arrival in the lower corridor with play given back.
    void rideDown()
    {
        // Along the upper corridor, up the step and onto the ride's deck: the ride then starts (1) and
        // arrives (4).
        walkRight([] { return bossState() >= cEventBase::kBossIntro; }, 4800);
        watchUntil([] { return bossState() >= cEventBase::kBossIntro; }, 300);
        watchUntil([] { return bossState() == cEventBase::kBossAppeared; }, 1500);
        watchUntil([] { return isPlaying() && !sApplication::instance()->getCurrentScene()->getContext().isInputLock(); },
                   600);
        std::shared_ptr<cSeen> seen = mSeen;
        mRoad.call([seen] { seen->arrival = stagePlayer()->getPos(); });
    }

    /// Along the lower corridor over the trigger line, the boss road's walk, the intro, and the fight to the
    /// boss's defeat and its death scene's end (11).
    void fightTheBoss()
    {
        walkRight([] { return bossRoad() != nullptr && bossState() == cEventBase::kBossIntro; }, 3000);
        watchUntil([] { return bossState() == cEventBase::kBossFight; }, 3000);
        // The fight itself is another road's: here the boss's keeper lands the last blow after a while.
        watchUntil([] { return bossState() >= cEventBase::kBossDying || bossState() == cEventBase::kBossNone; },
                   kFightFrames + 600);
        watchUntil([] { return bossState() == cEventBase::kBossFellowSelect || bossRoad() == nullptr; }, 2000);
    }

    /// Until the fellow scene lets the player act (2).
    void untilCorviaWaits()
    {
        watchUntil([] { return fellowState() == cEventBase::kFellowActing; }, 1200);
        mRoad.waitFrames(10);
    }

    /// Walks up beside Corvia without striking, and stands.
    void walkUpToCorvia()
    {
        walkRight([] { return stagePlayer()->getPos().x >= kBesideCorviaX; }, 300, false);
        mRoad.waitFrames(10);
    }

    /// Presses `button` once every `every` frames (the first at once) until `done`; the presses are counted
    /// into the answer as the road runs.
    std::shared_ptr<int32_t> pressEveryUntil(int32_t button, int32_t every, std::function<bool()> done, int32_t limit)
    {
        auto presses = std::make_shared<int32_t>(0);
        auto tick = std::make_shared<int32_t>(0);
        cRoadRunner* road = &mRoad;
        watchUntil(
            [road, tick, presses, button, every, done]
            {
                if (done())
                {
                    return true;
                }
                if ((*tick)++ % every == 0)
                {
                    road->inputNow(button, cInputScript::cAction::kPress);
                    ++*presses;
                }
                return false;
            },
            limit);
        return presses;
    }

    /// From the end of the fellow scene: the party row and the record's flags, the walk-off to the stage end,
    /// the map demo and its save.
    void walkOffToTheMapDemo()
    {
        // The messages of the scene's end (a refusal's page, the tutorial) are read through.
        (void)pressEveryUntil(
            kDecide, 20,
            [] {
                return fellowState() == cEventBase::kFellowDone &&
                       stageOne()->getStageState() == cEventBase::kStagePlay;
            },
            2400);
        std::shared_ptr<cSeen> seen = mSeen;
        mRoad.call(
            [seen]
            {
                seen->partyRow = partyRow();
                seen->flagsAfterScene = sGameManager::instance()->getGameData()->getFlags();
            });
        untilTheMapDemo();
    }

    void untilTheMapDemo()
    {
        walkRight([] { return topSceneId() != cSceneStage::kSceneId || (bossRoad() != nullptr && bossRoad()->isRoadDone()); },
                  2000, false);
        watchUntil([] { return topSceneId() == cSceneMapDemo::kSceneId; }, 1500);
        mSaves.keepNextSave(mSaved, 2000);
    }

    /// Holds right (jumping when stuck, striking at enemies unless `strike` is off) while recording, until
    /// `done`.
    void walkRight(std::function<bool()> done, int32_t limit, bool strike = true)
    {
        cWalk walk;
        walk.strike = strike;
        std::shared_ptr<cSeen> seen = mSeen;
        mRoad.call([seen] { look(*seen); });
        walkRightUntil(
            mRoad,
            [seen, done]
            {
                look(*seen);
                return done();
            },
            limit, walk);
    }

    /// Runs the road and checks what every road shares: the ride, the fight, the end at the map demo with a
    /// save that has stage 1 cleared and stage 2 reached.
    /// A shorter road: from the continued save straight to the lower corridor before the one-way gate.
    void startBeforeTheGate()
    {
        mRodeDown = false;
        cStartPoint::placeAt(mRoad, {cStartPoint::kBeforeGateX, cStartPoint::kLowerFloorY + cStartPoint::kAboveFloor, 0.0f});
    }

    void runAndCheckTheCommonRoad()
    {
        ASSERT_TRUE(runRoad(mRoad, kRoadLimit));
        mSaves.verify();
        const cSeen& seen = *mSeen;
        if (mRodeDown)
        {
            EXPECT_NEAR(seen.arrival.x, kArrivalX, 1.0f) << "the ride leaves the player at the lower corridor's west end";
            EXPECT_NEAR(seen.arrival.y, cStartPoint::kLowerFloorY, 1.0f) << "put at y 288, landed on the floor";
            EXPECT_TRUE(inOrder(seen.bossStates, {0, 1, 4, 0, 1, 4, 5, 8, 11, 12})) << text(seen.bossStates);
        }
        EXPECT_TRUE(seen.headLowered);
        EXPECT_TRUE(inOrder(seen.bossStates, {0, 1, 4, 5, 8, 11, 12})) << text(seen.bossStates);
        EXPECT_GT(seen.fightFrames, 30);
        EXPECT_EQ(seen.fightMinXLow, 3608.0f) << "the fight's left scroll limit holds while it goes on";
        EXPECT_EQ(seen.fightMinXHigh, 3608.0f);
        ASSERT_NE(mSaved, nullptr) << "the map demo's save reads back";
        EXPECT_TRUE((mSaved->getStageWord(1) >> cGameData::kStageCleared & 1u) != 0) << "stage 1 cleared";
        EXPECT_TRUE((mSaved->getStageWord(2) >> cGameData::kStageReached & 1u) != 0) << "stage 2 reached";
        EXPECT_EQ(mSaved->getCurrentStage(), 2);
    }

    cRoadRunner mRoad;
    cSaveWatch mSaves{mRoad};
    std::shared_ptr<cSeen> mSeen;
    std::shared_ptr<cGameData> mSaved;
    bool mRodeDown = true;
};
} // namespace

TEST_F(cStageOneRoadTest, StageOneFromStartToTheMapDemoWithCorviaRecruited)
{
    rideDown();
    fightTheBoss();
    untilCorviaWaits();
    // Up beside her, then the dialogue read through.
    walkUpToCorvia();
    press(mRoad, kUp, 10);
    pressEveryUntil(kDecide, 20, [] { return fellowState() >= cEventBase::kFellowJoinWalked; }, 2400);
    walkOffToTheMapDemo();

    runAndCheckTheCommonRoad();
    const cSeen& seen = *mSeen;
    EXPECT_TRUE(inOrder(seen.fellowStates, {1, 2, 4, 5, 9, 11})) << text(seen.fellowStates);
    EXPECT_EQ(seen.endWipe, cEventMapTaskBoss::kEndWipeWalkedOff);
    EXPECT_EQ(seen.partyRow, (std::vector<int32_t>{kTorhaven, kCorvia}));
    EXPECT_TRUE((seen.flagsAfterScene >> kFlagCorviaJoined & 1u) != 0) << "in the record in play";
    ASSERT_NE(mSaved, nullptr);
    EXPECT_TRUE(mSaved->isFlag(kFlagCorviaJoined)) << "and in the map demo's save";
    EXPECT_TRUE(mSaved->isMemberAvailable(kCorvia));
}

TEST_F(cStageOneRoadTest, CorviaRefusedWithFourSlashes)
{
    startBeforeTheGate();
    fightTheBoss();
    untilCorviaWaits();
    walkUpToCorvia();
    const std::shared_ptr<int32_t> slashes =
        pressEveryUntil(kAttack, 30, [] { return fellowState() >= cEventBase::kFellowRefusing; }, 900);
    walkOffToTheMapDemo();

    runAndCheckTheCommonRoad();
    const cSeen& seen = *mSeen;
    // The refusal (6) is seen (7) within the frame it was written.
    EXPECT_TRUE(inOrder(seen.fellowStates, {1, 2, 7, 8, 10, 11})) << text(seen.fellowStates);
    // A slash that lands while the last one's reaction is pending is not counted.
    EXPECT_GE(*slashes, 4) << "the fourth counted slash refuses her";
    EXPECT_EQ(seen.endWipe, cEventMapTaskBoss::kEndWipeWalkedOff);
    EXPECT_EQ(seen.partyRow, (std::vector<int32_t>{kTorhaven})) << "the party stays as it was";
    EXPECT_TRUE((seen.flagsAfterScene >> kFlagCorviaRefused & 1u) != 0);
    EXPECT_TRUE((seen.flagsAfterScene >> kFlagCorviaWeapon & 1u) != 0);
    ASSERT_NE(mSaved, nullptr);
    EXPECT_TRUE(mSaved->isFlag(kFlagCorviaRefused));
    EXPECT_TRUE(mSaved->isFlag(kFlagCorviaWeapon));
    EXPECT_FALSE(mSaved->isFlag(kFlagCorviaJoined));
}

TEST_F(cStageOneRoadTest, WalkingPastCorviaToTheRightEdgeEndsTheStageCovered)
{
    startBeforeTheGate();
    fightTheBoss();
    untilCorviaWaits();
    walkRight([] { return fellowState() == cEventBase::kFellowNoChoice; }, 900, false);
    untilTheMapDemo();

    runAndCheckTheCommonRoad();
    const cSeen& seen = *mSeen;
    EXPECT_TRUE(inOrder(seen.fellowStates, {1, 2, 3})) << text(seen.fellowStates);
    EXPECT_EQ(seen.endWipe, cEventMapTaskBoss::kEndWipeCovered);
    ASSERT_NE(mSaved, nullptr);
    EXPECT_FALSE(mSaved->isFlag(kFlagCorviaJoined));
    EXPECT_FALSE(mSaved->isFlag(kFlagCorviaRefused));
}

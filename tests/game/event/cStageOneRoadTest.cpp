// The whole program through the first stage, as a player walks it: from the title's GAME_START and a new game
// in slot 0 through the opening told with decide held, along the upper corridor onto the ride, down to the
// lower corridor past the checkpoint, over the trigger line into the boss road, the fight with boss 1 (the
// real boss, whose last blow its test keeper lands), the clear's tally, the fellow scene with Corvia, the
// walk-off, the map demo toward stage 2 with its save and stage 2 in play, with the HUD read at the road's
// key frames. The nightmare game type walks the same road with its own story and without the fellow scene.
// From the play-through that has seen the opening, the fellow scene is taken each of its three ways: Corvia
// recruited, refused with four slashes, or walked past to the screen's right edge (both from the lower
// corridor before the one-way gate).

#include "game/event/cEvent01.h"
#include "game/event/cEvent01MapTask.h"
#include "game/event/cEvent02.h"
#include "game/event/cGmkDemoOp.h"

#include "engine/world/IceSSetEng.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/gimmick/cGmk38.h"
#include "game/hud/cHudStage.h"
#include "game/hud/cHudStart.h"
#include "game/hud/cHudStgPlCharacterIcon.h"
#include "game/player/cPlBase.h"
#include "game/scene/cSceneAutoSave.h"
#include "game/scene/cSceneMapDemo.h"
#include "game/scene/cSceneSaveSelect.h"
#include "game/scene/cSceneStage.h"
#include "game/scene/cSceneStartup.h"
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
#include <utility>
#include <vector>

namespace
{
using namespace cStageOneRoad;

/// Frames a road from the save that has seen the opening may take, and one from the title's new game.
constexpr int32_t kRoadLimit = 12000;
constexpr int32_t kWholeRoadLimit = 30000;
/// Along the upper corridor to here before the HUD is read.
constexpr float kUpperCorridorX = 900.0f;
/// Into the clear before its picture is taken.
constexpr int32_t kIntoTheTally = 30;
/// What the clear's tally gives for each weapon point left, the lives it raises the stock to, its cue.
constexpr uint32_t kPointsPerWeaponPoint = 100;
constexpr uint32_t kClearLives = 4;
constexpr const char* kTallyCueText = "0x7a2b6f76";
/// The checkpoint before the boss rooms: its priority and where it puts the player back.
constexpr int32_t kCheckpointPriority = 4;
constexpr float kCheckpointX = 3000.0f;
/// The music: the opening's, the stage's, the boss road's approach and fight, the clear's and the walk-off's.
constexpr int32_t kApproachBgm = 21;
constexpr int32_t kFightBgm = 18;
constexpr int32_t kClearBgm = 9;
constexpr int32_t kWalkOffBgm = 12;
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
struct cStageSeen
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

    /// The character in play.
    int32_t player = -1;
    /// The opening: its text screen's variant, the mist, the banner.
    uint32_t textVariant = 99;
    bool mist = false;
    bool banner = false;
    /// The respawn point once the boss road had begun: the checkpoint's.
    int32_t respawnPriority = -1;
    float respawnX = 0.0f;
    /// The clear's tally: the game's score and lives and the record's weapon points on the frame before it
    /// began, and the score and lives once it was over.
    bool inTally = false;
    bool tallied = false;
    uint32_t scoreBefore = 0;
    uint32_t livesBefore = 0;
    int32_t pointsBefore = -1;
    uint32_t scoreAfter = 0;
    uint32_t livesAfter = 0;
    /// The HUD at the road's key frames.
    std::vector<std::pair<std::string, cHudSeen>> huds;
};

void note(std::vector<int32_t>& values, int32_t v)
{
    if (values.empty() || values.back() != v)
    {
        values.push_back(v);
    }
}

/// A road of the whole program with the weakened real boss.
class cStageOneRoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cWeakBoss::setVital(3);
        cWeakBoss::setFinishAfter(kFightFrames);
        mSeen = std::make_shared<cStageSeen>();
        // The weakened boss's row, once the program has registered its own.
        mRoad.call(
            [] {
                EXPECT_TRUE(
                    IceSSetEng::instance()->registerObjectTypes(cStageOneStandIns::rowsWithWeakBoss()));
            });
        watchStageOne(mRoad);
        mRoad.watch("cameraMinX",
                    []
                    {
                        const cScene* scene = sApplication::instance()->getCurrentScene();
                        return scene != nullptr ? static_cast<double>(scene->getContext().cameraMinX) : 0.0;
                    });
        mRoad.watch("bgm", [] { return static_cast<double>(sApplication::instance()->getBgmNumber()); });
    }

    /// From a first start with slot 0's "OpeningSeen" play-through to stage 1 in play.
    void fromTheOpeningSeenSave() { continueFrom(mRoad, mSaves, kOpeningSeenSave, kNewVeteranSlot); }

    /// From a first start without a play-through file: the title's GAME_START, slot 0 (empty: a new game),
    /// NORMAL, VETERAN and the new game's save, to the stage scene.
    void newGameFromTheTitle()
    {
        mRoad.passFirstStart();
        mRoad.waitForScene(cSceneStartup::kTitleSceneId, 400);
        mSaves.checkEmptyAtFirstStart();
        toTheSaveSelection(mRoad);
        press(mRoad, kDecide, kSettle);
        press(mRoad, kDecide, kPopupSwitch);
        press(mRoad, kDecide);
        mSaves.checkNextSave(kNewVeteranSlot);
        mRoad.waitForScene(cSceneStage::kSceneId, 1500);
    }

    /// The opening's text with decide held until the story has been told, then until the stage is in play.
    void tellTheOpening()
    {
        watchUntil([] { return layerHolds<cGmkDemoOp>(cGmkDemoOp::kSceneLayer); }, 900);
        mRoad.hold(kDecide);
        watchUntil(
            [] {
                return stageOne()->getPhase() != cEventBase::kPhaseSetUp ||
                       bossState() == cEventBase::kBossAppeared;
            },
            1500);
        mRoad.release(kDecide);
        watchUntil(&isPlaying, 1500);
    }

    /// The HUD now, kept as `where`.
    void readHudAs(const std::string& where)
    {
        std::shared_ptr<cStageSeen> seen = mSeen;
        mRoad.call([seen, where] { seen->huds.emplace_back(where, readHud()); });
    }

    /// From the title's new game (or the nightmare play-through's continue) through the opening, the upper
    /// corridor, the ride and the lower corridor to the boss's defeat and the clear's tally.
    void theRoadToTheClear()
    {
        tellTheOpening();
        walkRight([] { return stagePlayer()->getPos().x >= kUpperCorridorX; }, 900);
        mRoad.waitFrames(30);
        readHudAs("the upper corridor");
        rideDown();
        readHudAs("the lower corridor");
        fightTheBoss(true);
    }

    /// From the map demo's save: stage 2's scene, until its event is in play; slot 0's file as it is then.
    void intoStageTwo()
    {
        mRoad.waitForScene(cSceneStage::kSceneId, 1500);
        mRoad.waitUntil(
            []
            {
                const cEvent02* stage = cStageRoad::stageEventAs<cEvent02>();
                return stage != nullptr && stage->getPhase() == cEvent02::kPhasePlay;
            },
            1500);
        mRoad.waitFrames(2);
        mRoad.call([this] { mFinal = readSlotZero(mRoad); });
    }

    /// What the whole road leaves in slot 0's file: stage 1 cleared, stage 2 reached, the score and lives as
    /// the clear tallied them, the opening seen.
    void expectTheWholeRoadSaved(int32_t gameType)
    {
        const cStageSeen& seen = *mSeen;
        ASSERT_NE(mFinal, nullptr) << "slot 0 reads back in stage 2";
        EXPECT_TRUE((mFinal->getStageWord(1) >> cGameData::kStageCleared & 1u) != 0) << "stage 1 cleared";
        EXPECT_TRUE((mFinal->getStageWord(2) >> cGameData::kStageReached & 1u) != 0) << "stage 2 reached";
        EXPECT_EQ(mFinal->getCurrentStage(), 2);
        EXPECT_EQ(mFinal->getScore(), seen.scoreAfter) << "the score as tallied";
        EXPECT_EQ(mFinal->getLives(), seen.livesAfter) << "the lives as tallied";
        EXPECT_TRUE(mFinal->isFlag(cEvent01::kFlagOpeningSeen));
        EXPECT_EQ(mFinal->getGameType(), gameType);
        EXPECT_EQ(mFinal->getMode(), 0) << "veteran";
        ASSERT_NE(mSaved, nullptr);
        EXPECT_EQ(mSaved->getScore(), mFinal->getScore()) << "nothing saved after the map demo's save";
    }

    /// The scenes on top in order: the title, the save selection, the save, the stage, the map demo with its
    /// save and stage 2's scene, where the road ends.
    void expectTheWholeRoadsScenes() const
    {
        EXPECT_TRUE(
            inOrder(topIds(), {cSceneStartup::kTitleSceneId, cSceneSaveSelect::kSceneId,
                               cSceneAutoSave::kSceneId, cSceneStage::kSceneId, cSceneMapDemo::kSceneId,
                               cSceneAutoSave::kSceneId, cSceneStage::kSceneId}))
            << mRoad.traceText();
        EXPECT_EQ(mRoad.trace().back().id, cSceneStage::kSceneId) << mRoad.traceText();
    }

    /// The clear's tally: every weapon point left became 100 points with its cue, and the stock was raised.
    void expectTheTally()
    {
        const cStageSeen& seen = *mSeen;
        ASSERT_TRUE(seen.tallied) << "the clear ran and ended";
        ASSERT_GE(seen.pointsBefore, 0);
        EXPECT_EQ(seen.scoreAfter,
                  seen.scoreBefore + kPointsPerWeaponPoint * static_cast<uint32_t>(seen.pointsBefore));
        EXPECT_EQ(seen.livesAfter, std::max(seen.livesBefore, kClearLives));
        int32_t cues = 0;
        for (const std::string& line : mRoad.records())
        {
            cues += line.find(" sound ") != std::string::npos &&
                            line.find(kTallyCueText) != std::string::npos &&
                            line.find(" started") != std::string::npos
                        ? 1
                        : 0;
        }
        EXPECT_EQ(cues, seen.pointsBefore) << "a tally cue for each weapon point";
    }

    /// The HUD showed the game's values at each key frame read; the party row had `first` at the first and
    /// `last` at the last.
    void expectTheHud(const std::vector<std::string>& where, const std::vector<int32_t>& first,
                      const std::vector<int32_t>& last)
    {
        const cStageSeen& seen = *mSeen;
        std::vector<std::string> read;
        for (const auto& [name, hud] : seen.huds)
        {
            read.push_back(name);
            expectShowsTheGame(hud, name);
        }
        EXPECT_EQ(read, where);
        ASSERT_FALSE(seen.huds.empty());
        EXPECT_EQ(seen.huds.front().second.faces, first);
        EXPECT_EQ(seen.huds.front().second.gameLives, 4u);
        EXPECT_EQ(seen.huds.back().second.faces, last);
    }

    /// Records what the road shows once a frame, inside a wait's condition: `done` ends the wait.
    void watchUntil(std::function<bool()> done, int32_t limit)
    {
        std::shared_ptr<cStageSeen> seen = mSeen;
        mRoad.waitUntil(
            [seen, done]
            {
                look(*seen);
                return done();
            },
            limit);
    }

    static void look(cStageSeen& seen)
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
        if (const cGmkDemoOp* text = firstOn<cGmkDemoOp>(cGmkDemoOp::kSceneLayer))
        {
            seen.textVariant = text->getFlags();
        }
        seen.mist = seen.mist || layerHolds<cGmk38>(cGmk38::kLayer);
        seen.banner = seen.banner || layerHolds<cHudStart>(cHudStart::kSceneLayer);
        if (cPlBase* player = stagePlayer())
        {
            seen.player = player->getCharacter();
        }
        const cEvent01* event = stageOne();
        if (event != nullptr && bossRoad() != nullptr && seen.respawnPriority < 0)
        {
            seen.respawnPriority = event->getRespawnPriority();
            seen.respawnX = event->getRespawnPos().x;
        }
        lookAtTheTally(seen, event);
    }

    static void lookAtTheTally(cStageSeen& seen, const cEvent01* event)
    {
        const sGameManager* game = sGameManager::instance();
        if (event == nullptr || game == nullptr || game->getGameData() == nullptr || seen.tallied)
        {
            return;
        }
        const bool clear = event->getStageState() == cEventBase::kStageClear;
        if (!clear && !seen.inTally)
        {
            seen.scoreBefore = game->getScore();
            seen.livesBefore = static_cast<uint32_t>(game->getLives());
            seen.pointsBefore = game->getGameData()->getWeaponPoints();
        }
        else if (!clear)
        {
            seen.inTally = false;
            seen.tallied = true;
            seen.scoreAfter = game->getScore();
            seen.livesAfter = static_cast<uint32_t>(game->getLives());
            seen.huds.emplace_back("after the clear", readHud());
        }
        seen.inTally = seen.inTally || clear;
    }

    /// From "Start0" to the ride's arrival in the lower corridor with play given back.
    void rideDown()
    {
        // Along the upper corridor, up the step and onto the ride's deck: the ride then starts (1) and
        // arrives (4).
        // (The opening leaves its own hand-shake value; the ride's room starts it afresh.)
        walkRight([] { return bossState() == cEventBase::kBossIntro; }, 4800);
        watchUntil([] { return bossState() == cEventBase::kBossAppeared; }, 1500);
        watchUntil(
            [] {
                return isPlaying() &&
                       !sApplication::instance()->getCurrentScene()->getContext().isInputLock();
            },
            600);
        std::shared_ptr<cStageSeen> seen = mSeen;
        mRoad.call([seen] { seen->arrival = stagePlayer()->getPos(); });
    }

    /// Along the lower corridor over the trigger line, the boss road's walk, the intro, and the fight to the
    /// boss's defeat, the clear and the fellow scene's start (12), or the road's end without it. With
    /// `keyFrames` the HUD is read in the fight and the clear's tally photographed.
    void fightTheBoss(bool keyFrames = false)
    {
        walkRight([] { return bossRoad() != nullptr && bossState() == cEventBase::kBossIntro; }, 3000);
        watchUntil([] { return bossState() == cEventBase::kBossFight; }, 3000);
        if (keyFrames)
        {
            mRoad.waitFrames(20);
            readHudAs("the fight");
        }
        // The fight itself is another road's: here the boss's keeper lands the last blow after a while.
        watchUntil([]
                   { return bossState() >= cEventBase::kBossDying || bossState() == cEventBase::kBossNone; },
                   kFightFrames + 600);
        if (keyFrames)
        {
            watchUntil([] { return stageOne()->getStageState() == cEventBase::kStageClear; }, 2000);
            mRoad.waitFrames(kIntoTheTally);
            mRoad.call([this] { mTallyShot = mRoad.shots().size(); });
            mRoad.shoot();
        }
        watchUntil(
            [] {
                return bossState() == cEventBase::kBossFellowSelect || bossRoad() == nullptr ||
                       bossRoad()->isRoadDone();
            },
            2000);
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
    std::shared_ptr<int32_t> pressEveryUntil(int32_t button, int32_t every, std::function<bool()> done,
                                             int32_t limit)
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
        std::shared_ptr<cStageSeen> seen = mSeen;
        mRoad.call(
            [seen]
            {
                seen->partyRow = partyRow();
                seen->flagsAfterScene = sGameManager::instance()->getGameData()->getFlags();
                seen->huds.emplace_back("after the fellow scene", readHud());
            });
        untilTheMapDemo();
    }

    void untilTheMapDemo()
    {
        walkRight(
            [] {
                return topSceneId() != cSceneStage::kSceneId ||
                       (bossRoad() != nullptr && bossRoad()->isRoadDone());
            },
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
        std::shared_ptr<cStageSeen> seen = mSeen;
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

    /// A shorter road: from the continued save straight to the lower corridor before the one-way gate.
    void startBeforeTheGate()
    {
        fromTheOpeningSeenSave();
        mRodeDown = false;
        cStartPoint::placeAt(
            mRoad, {cStartPoint::kBeforeGateX, cStartPoint::kLowerFloorY + cStartPoint::kAboveFloor, 0.0f});
    }

    /// Up beside Corvia once she waits, and her dialogue read through until she has walked into the party.
    void recruitCorvia()
    {
        untilCorviaWaits();
        walkUpToCorvia();
        press(mRoad, kUp, 10);
        pressEveryUntil(
            kDecide, 20, [] { return fellowState() >= cEventBase::kFellowJoinWalked; }, 2400);
    }

    /// Runs the road and checks what every road shares: the ride, the fight, the end at the map demo with a
    /// save that has stage 1 cleared and stage 2 reached. Without `fellowScene` the road ends after the
    /// boss's death scene.
    void runAndCheckTheCommonRoad(int32_t limit = kRoadLimit, bool fellowScene = true)
    {
        ASSERT_TRUE(runRoad(mRoad, limit));
        mSaves.verify();
        const cStageSeen& seen = *mSeen;
        std::vector<int32_t> boss = {0, 1, 4, 5, 8, 11};
        if (fellowScene)
        {
            boss.push_back(cEventBase::kBossFellowSelect);
        }
        if (mRodeDown)
        {
            EXPECT_NEAR(seen.arrival.x, kArrivalX, 1.0f)
                << "the ride leaves the player at the lower corridor's west end";
            EXPECT_NEAR(seen.arrival.y, cStartPoint::kLowerFloorY, 1.0f)
                << "put at y 288, landed on the floor";
            std::vector<int32_t> ride = {0, 1, 4};
            ride.insert(ride.end(), boss.begin(), boss.end());
            EXPECT_TRUE(inOrder(seen.bossStates, ride)) << text(seen.bossStates);
        }
        EXPECT_TRUE(seen.headLowered);
        EXPECT_TRUE(inOrder(seen.bossStates, boss)) << text(seen.bossStates);
        EXPECT_GT(seen.fightFrames, 30);
        EXPECT_EQ(seen.fightMinXLow, 3608.0f) << "the fight's left scroll limit holds while it goes on";
        EXPECT_EQ(seen.fightMinXHigh, 3608.0f);
        ASSERT_NE(mSaved, nullptr) << "the map demo's save reads back";
        EXPECT_TRUE((mSaved->getStageWord(1) >> cGameData::kStageCleared & 1u) != 0) << "stage 1 cleared";
        EXPECT_TRUE((mSaved->getStageWord(2) >> cGameData::kStageReached & 1u) != 0) << "stage 2 reached";
        EXPECT_EQ(mSaved->getCurrentStage(), 2);
    }

    /// The order of the scenes on top from the first start on, as the trace's ids.
    std::vector<int32_t> topIds() const { return cStageRoad::topIds(mRoad); }

    cRoadRunner mRoad;
    cSaveWatch mSaves{mRoad};
    std::shared_ptr<cStageSeen> mSeen;
    std::shared_ptr<cGameData> mSaved;
    std::unique_ptr<cGameData> mFinal;
    size_t mTallyShot = 0;
    bool mRodeDown = true;
};
} // namespace

TEST_F(cStageOneRoadTest, StageOneFromStartToTheMapDemoWithCorviaRecruited)
{
    fromTheOpeningSeenSave();
    rideDown();
    fightTheBoss();
    recruitCorvia();
    walkOffToTheMapDemo();

    runAndCheckTheCommonRoad();
    const cStageSeen& seen = *mSeen;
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
    const std::shared_ptr<int32_t> slashes = pressEveryUntil(
        kAttack, 30, [] { return fellowState() >= cEventBase::kFellowRefusing; }, 900);
    walkOffToTheMapDemo();

    runAndCheckTheCommonRoad();
    const cStageSeen& seen = *mSeen;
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
    const cStageSeen& seen = *mSeen;
    EXPECT_TRUE(inOrder(seen.fellowStates, {1, 2, 3})) << text(seen.fellowStates);
    EXPECT_EQ(seen.endWipe, cEventMapTaskBoss::kEndWipeCovered);
    ASSERT_NE(mSaved, nullptr);
    EXPECT_FALSE(mSaved->isFlag(kFlagCorviaJoined));
    EXPECT_FALSE(mSaved->isFlag(kFlagCorviaRefused));
}

// The play-through's first stage (the chain's first road, cmake/IceTestGroups.cmake): a new game from the
// title, the opening, the stage and its boss, Corvia walked past so that the party stays Torhaven alone as
// the true ending asks, and the map demo's save, which the next road goes on from.
TEST_F(cStageOneRoadTest, ThePlayThroughBeginsWithANewGameAndLeavesStageOneWithTorhavenAlone)
{
    mRoad.describeFailuresWith([this] { return "stage 1 of the play-through, " + mSaves.lastSave(); });
    newGameFromTheTitle();
    theRoadToTheClear();
    untilCorviaWaits();
    walkRight([] { return fellowState() == cEventBase::kFellowNoChoice; }, 900, false);
    untilTheMapDemo();

    runAndCheckTheCommonRoad(kWholeRoadLimit);
    const cStageSeen& seen = *mSeen;
    EXPECT_TRUE(inOrder(seen.fellowStates, {1, 2, 3})) << text(seen.fellowStates);
    expectTheTally();
    ASSERT_NE(mSaved, nullptr);
    EXPECT_FALSE(mSaved->isFlag(kFlagCorviaJoined));
    EXPECT_FALSE(mSaved->isFlag(kFlagCorviaRefused));
    EXPECT_GT(mSaved->getPlayTime(), 0u);
}

TEST_F(cStageOneRoadTest, TheWholeRoadFromTheTitlesNewGameThroughStageOneAndTheMapDemoIntoStageTwo)
{
    const cEnglishLocale english;
    newGameFromTheTitle();
    theRoadToTheClear();
    recruitCorvia();
    walkOffToTheMapDemo();
    intoStageTwo();

    runAndCheckTheCommonRoad(kWholeRoadLimit);
    const cStageSeen& seen = *mSeen;
    expectTheWholeRoadsScenes();
    // The opening's hand-shake (the text scrolls at 2, the mist comes at 1, rises with 4 and clears with 3),
    // then the ride's and the boss road's.
    EXPECT_TRUE(inOrder(seen.bossStates, {0, 2, 1, 4, 3, 0, 1, 4, 0, 1, 4, 5, 8, 11, 12}))
        << text(seen.bossStates);
    EXPECT_TRUE(inOrder(seen.fellowStates, {1, 2, 4, 5, 9, 11})) << text(seen.fellowStates);
    const std::vector<int32_t> stage = watchedValues(mRoad, "stageState");
    EXPECT_TRUE(inOrder(stage, {cEventBase::kStagePlay, cEventBase::kStageClear, cEventBase::kStagePlay,
                                cEventBase::kStageFellow, cEventBase::kStagePlay}))
        << text(stage);
    const std::vector<int32_t> music = watchedValues(mRoad, "bgm");
    EXPECT_TRUE(inOrder(
        music, {cEvent01::kOpeningBgm, cEvent01::kStageBgm, kApproachBgm, kFightBgm, kClearBgm, kWalkOffBgm}))
        << text(music);
    EXPECT_EQ(seen.textVariant, cGmkDemoOp::kVariantNormal);
    EXPECT_TRUE(seen.mist);
    EXPECT_TRUE(seen.banner);
    EXPECT_EQ(seen.respawnPriority, kCheckpointPriority) << "the checkpoint was passed on the way";
    EXPECT_NEAR(seen.respawnX, kCheckpointX, 16.0f);
    expectTheTally();
    expectTheHud({"the upper corridor", "the lower corridor", "the fight", "after the clear",
                  "after the fellow scene"},
                 {kTorhaven}, {kTorhaven, kCorvia});
    EXPECT_EQ(seen.endWipe, cEventMapTaskBoss::kEndWipeWalkedOff);
    expectTheWholeRoadSaved(0);
    ASSERT_NE(mFinal, nullptr);
    EXPECT_TRUE(mFinal->isFlag(kFlagCorviaJoined));
    ASSERT_GT(mRoad.shots().size(), mTallyShot);
    const cRoadRunner::cShot& tally = mRoad.shots()[mTallyShot];
    EXPECT_EQ(tally.sceneId, cSceneStage::kSceneId);
    EXPECT_GT(tally.middleLitShare(), 0.3) << "the clear is drawn, not a black screen";
    EXPECT_TRUE(tally.keepFor("stage1-after-the-clear")) << tally.file;
}

TEST_F(cStageOneRoadTest, TheNightmareGameTypeWalksTheSameRoadWithItsOwnStoryAndNoFellowScene)
{
    continueToTheStage(mRoad, mSaves, kNightmareSave, kNightmareSlot);
    theRoadToTheClear();
    untilTheMapDemo();
    intoStageTwo();

    runAndCheckTheCommonRoad(kWholeRoadLimit, false);
    const cStageSeen& seen = *mSeen;
    expectTheWholeRoadsScenes();
    const std::vector<int32_t> music = watchedValues(mRoad, "bgm");
    EXPECT_TRUE(
        inOrder(music, {cEvent01::kOpeningBgm, cEvent01::kStageBgm, kApproachBgm, kFightBgm, kClearBgm}))
        << text(music);
    EXPECT_EQ(seen.textVariant, cGmkDemoOp::kVariantNightmare);
    EXPECT_FALSE(seen.mist);
    EXPECT_EQ(std::find(seen.bossStates.begin(), seen.bossStates.end(), cEventBase::kBossFellowSelect),
              seen.bossStates.end())
        << text(seen.bossStates);
    EXPECT_TRUE(std::none_of(seen.fellowStates.begin(), seen.fellowStates.end(),
                             [](int32_t state) { return state >= cEventBase::kFellowReady; }))
        << text(seen.fellowStates);
    EXPECT_EQ(seen.endWipe, cEventMapTaskBoss::kEndWipeCovered);
    expectTheTally();
    // The party of the nightmare type: the three who joined at its start, the second in play.
    const std::vector<int32_t> party = {1, 2, 3};
    expectTheHud({"the upper corridor", "the lower corridor", "the fight", "after the clear"}, party, party);
    EXPECT_EQ(seen.player, kCorvia);
    expectTheWholeRoadSaved(1);
    ASSERT_NE(mFinal, nullptr);
    EXPECT_EQ(mFinal->getCurrentMember(), kCorvia);
}

// The boss rush whole, as a player plays it, in three roads that each stay within a test's budget: the program
// started with the data set's settings save (the boss rush open) and no other file, the title's BOSS RUSH, the
// hub, and for each round the walk into the hub's warp, the round's stage entered at its boss road, its real
// bosses from their placements kept short by the boss keeper (their vital lowered, their last blows landed by
// the keeper) through intro, fight, defeat and death scene, and the hub back with the next boss. Rounds 1 to 4
// from the title; rounds 6 to 8 (the player sheltering from boss 6's blood storm against the room's wall) to
// the congratulations, which decide closes, and the title; round 5 (the player sheltering from boss 5's last
// attack) and a death in round 6, where an idle player does not live through the beaten boss's blood storm:
// the hub comes back with the same boss, whose stage the warp opens again. The later roads reach their first
// round by setting the rush's boss number in the hub, as the wins before leave it.

#include "game/event/cEvent01.h"
#include "game/event/cEvent02.h"
#include "game/event/cEvent03.h"
#include "game/event/cEvent04.h"
#include "game/event/cEvent05.h"
#include "game/event/cEvent06.h"
#include "game/event/cEvent07.h"
#include "game/event/cEvent08.h"
#include "game/event/cEvent10.h"

#include "game/framework/cGameData.h"
#include "game/framework/sGameManager.h"
#include "game/player/cPlBase.h"
#include "game/player/cPlWork.h"
#include "game/scene/cSceneCongratulations.h"
#include "game/scene/cSceneStage.h"
#include "game/scene/cSceneTitle.h"
#include "tests/game/support/cBossKeeper.h"
#include "tests/game/support/cKeptBosses.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cStageRoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace cStageRoad;

/// The data set's settings save with the boss rush open.
constexpr const char* kSettingsSave = "BossRushOpen/SystemData.bin";
constexpr int32_t kHubStage = 10;
constexpr int32_t kRounds = 8;
/// Frames of each fight before the keeper lands the last blows.
constexpr int32_t kFightFrames = 30;
/// Frames a round may take from the warp to the hub back (or the congratulations), and the way from the
/// first start to the hub in play.
constexpr int32_t kRoundLimit = 4000;
constexpr int32_t kToHubLimit = 2000;
constexpr int32_t kRushLimit = 30000;
/// The round an idle player dies in: boss 6's blood storm, after its vital is gone, takes his life, and in a
/// rush no dying state spares him.
constexpr int32_t kDeathRound = 6;
/// The round the second part of the rush starts at.
constexpr int32_t kFirstLateRound = 6;

/// A round of the rush: the stage the warp opens, the phase it is played in, the way its boss road lies from
/// the rush's entry (the logical button that walks there), and where the player must stand through the boss's
/// last attack, walked to rightwards once the boss state `shelterFrom` is reached (shelterX 0: anywhere).
struct cRound
{
    int32_t stage;
    int32_t playPhase;
    int32_t walk;
    float shelterX;
    int32_t shelterFrom;
};
/// Boss 5's last attack, after its vital is gone, lays thunders over the floor on both sides of x 6800 and at
/// x 6800 itself; the player lives through it only between them (in a rush no dying state spares him).
constexpr float kBossFiveShelterX = 6740.0f;
/// Boss 6's blood storm, after its vital is gone, first runs toward the player and stops short of the wall
/// behind him, then crosses the whole room until it meets the other wall: a player against the room's right
/// wall (it stops him at x 3578) is out of reach of both runs; an idle one in the room takes both blows.
constexpr float kBossSixShelterX = 3576.0f;
constexpr cRound kRoundsTable[kRounds] = {
    {1, cEvent01::kPhasePlay, kRight, 0.0f, 0},
    {2, cEvent02::kPhasePlay, kRight, 0.0f, 0},
    {3, cEvent03::kPhasePlay, kRight, 0.0f, 0},
    {4, cEvent04::kPhasePlay, kRight, 0.0f, 0},
    {5, cEvent05::kPhasePlay, kRight, kBossFiveShelterX, cEventBase::kBossStep3},
    {6, cEvent06::kPhasePlay, kLeft, kBossSixShelterX, cEventBase::kBossFight},
    {7, cEvent07::kPhasePlay, kRight, 0.0f, 0},
    {8, cEvent08::kPhasePlay, kRight, 0.0f, 0},
};

int32_t rushBoss()
{
    const sGameManager* game = sGameManager::instance();
    return game != nullptr ? game->getBossRushBossNumber() : -1;
}

/// The stage number of the running stage event: 10 in the hub; -1 without one.
int32_t stageNo()
{
    const cEventBase* event = stageEvent();
    return event != nullptr ? event->getStageNo() : -1;
}

/// The record the rush plays on, as the game keeps it (no file holds it): its stage number is the last the
/// warp or a round's end wrote.
const cGameData* rushRecord()
{
    const sGameManager* game = sGameManager::instance();
    return game != nullptr ? game->getGameData() : nullptr;
}

/// Where a rush is at one frame, for a failure to name: the boss of the round, the frame, the scene on top and
/// the last thing saved (the rush's record: the stage number the warp or the round's end wrote in it).
struct cRushSeen
{
    int32_t frame = 0;
    int32_t boss = 0;
    int32_t stage = 0;
    int32_t top = 0;
    int32_t recordStage = 0;
};

class cRushWatch
{
public:
    explicit cRushWatch(cRoadRunner& road) : mSeen(std::make_shared<cRushSeen>())
    {
        watchStage(road);
        road.watch("rushBoss", [] { return static_cast<double>(rushBoss()); });
        road.watch("stageNo", [] { return static_cast<double>(stageNo()); });
        road.watch("vital",
                   []
                   {
                       const cPlBase* player = stagePlayer();
                       return player != nullptr ? static_cast<double>(player->getVital()) : -1.0;
                   });
        road.watch("recordStage",
                   []
                   {
                       const cGameData* record = rushRecord();
                       return record != nullptr ? static_cast<double>(record->getCurrentStage()) : -1.0;
                   });
        std::shared_ptr<cRushSeen> seen = mSeen;
        cRoadRunner* runner = &road;
        road.watch("rushSeen",
                   [seen, runner]
                   {
                       const cGameData* record = rushRecord();
                       *seen = {runner->frames(), rushBoss(), stageNo(), topSceneId(),
                                record != nullptr ? record->getCurrentStage() : -1};
                       return 0.0;
                   });
    }

    /// Runs the road; on a failure says where the rush was.
    bool run(cRoadRunner& road, int32_t limit) const
    {
        const bool ran = runRoad(road, limit);
        if (!ran)
        {
            ADD_FAILURE() << "the rush stopped at boss " << mSeen->boss << " (stage " << mSeen->stage
                          << "), frame " << mSeen->frame << ", scene " << mSeen->top
                          << " on top; the last save: the rush's record at stage " << mSeen->recordStage;
        }
        return ran;
    }

private:
    std::shared_ptr<cRushSeen> mSeen;
};

/// Whether the hub is in play: its event past its start, the player in it.
bool hubInPlay()
{
    const auto* hub = stageEventAs<cEvent10>();
    return hub != nullptr && hub->getPhase() == cEvent10::kPhasePlay &&
           hub->getStageState() == cEventBase::kStagePlay && stagePlayer() != nullptr;
}

/// From the first start with the settings save alone to the hub in play: the title's BOSS RUSH (the second
/// entry of its menu with the rush open).
void toTheHub(cRoadRunner& road)
{
    road.startWithSave(kSettingsSave);
    road.waitForScene(cSceneTitle::kSceneId, kToHubLimit);
    road.waitFrames(60);
    press(road, kDecide, 10);
    press(road, kDown, 5);
    press(road, kDecide);
    road.waitForScene(cSceneStage::kSceneId, kToHubLimit);
    road.waitUntil(&hubInPlay, kToHubLimit);
}

/// From the hub in play, walked right into the warp, to the round's stage in play with its bosses' road
/// reached (the boss's intro begun).
void warpTo(cRoadRunner& road, const cRound& round)
{
    road.hold(kRight);
    road.waitUntil([] { return stageEvent() != nullptr && stageNo() != kHubStage; }, kRoundLimit);
    road.release(kRight);
    road.call(
        [round, &road]
        {
            EXPECT_EQ(stageNo(), round.stage)
                << "the warp opens the round's stage: boss " << rushBoss() << ", frame " << road.frames();
        });
    const cStage stage = {round.playPhase, {}};
    road.waitUntil([stage] { return isPlaying(stage); }, kRoundLimit);
    road.call([round] { expectShowsTheGame(readHud(), "stage " + std::to_string(round.stage) + " in the rush"); });
    if (round.walk == kRight)
    {
        walkRightUntil(
            road, stage, [] { return bossState() >= cEventBase::kBossIntro; }, kRoundLimit);
    }
    else
    {
        road.hold(round.walk);
        road.waitUntil([] { return bossState() >= cEventBase::kBossIntro; }, kRoundLimit);
        road.release(round.walk);
    }
}

/// Into the fight to where the round's shelter is walked to (for boss 5 its last attack, which the storm of its
/// room comes back with), then the walk right to the shelter.
void shelterFromTheLastAttack(cRoadRunner& road, const cRound& round)
{
    waitForBossState(road, cEventBase::kBossFight, kRoundLimit);
    waitForBossState(road, round.shelterFrom, kRoundLimit);
    road.hold(kRight);
    road.waitUntil([round] { return stagePlayer() != nullptr && stagePlayer()->getPos().x >= round.shelterX; }, 300);
    road.release(kRight);
}

/// The boss states a round's stage passed, in order, each once in a row, from the watched records of the
/// frames it was the stage in play.
std::vector<int32_t> bossStatesOf(const cRoadRunner& road, int32_t stage)
{
    std::vector<int32_t> states;
    int32_t at = -1;
    const auto valueAfter = [](const std::string& line, const std::string& key, int32_t& value)
    {
        const size_t found = line.find(key);
        if (found != std::string::npos)
        {
            value = std::stoi(line.substr(found + key.size()));
        }
        return found != std::string::npos;
    };
    for (const std::string& line : road.records())
    {
        int32_t value = 0;
        if (valueAfter(line, " stageNo = ", value))
        {
            at = value;
        }
        else if (valueAfter(line, " bossState = ", value) && at == stage && (states.empty() || states.back() != value))
        {
            states.push_back(value);
        }
    }
    return states;
}

/// Every boss of the rush kept short on the road (the keeper's last blows after kFightFrames of each fight):
/// their rows, once the program has registered its own.
void keepEveryBoss(cRoadRunner& road)
{
    cBossKeeper::setVital(3);
    cBossKeeper::setFinishAfter(kFightFrames);
    road.call([] { EXPECT_TRUE(IceSSetEng::instance()->registerObjectTypes(cKeptBosses::gameRowsWithEveryBoss())); });
}

/// The rounds `first` to `last` of the rush, from the hub in play with boss `first` next: each walked into
/// through the warp, its bosses kept short, and the hub back with the next boss, or after the last round the
/// congratulations, which decide closes, and the title. The frame each round began at goes to `began`.
void playRounds(cRoadRunner& road, int32_t first, int32_t last, std::vector<int32_t>& began)
{
    for (int32_t r = first; r <= last; ++r)
    {
        const cRound& round = kRoundsTable[r - 1];
        road.call([&began, &road] { began.push_back(road.frames()); });
        warpTo(road, round);
        if (round.shelterX > 0.0f)
        {
            shelterFromTheLastAttack(road, round);
        }
        if (round.stage == kRounds)
        {
            break;
        }
        // The round's clear: the hub back, with the next boss.
        road.waitUntil([] { return stageNo() == kHubStage; }, kRoundLimit);
        road.call(
            [round, &road]
            {
                EXPECT_EQ(rushBoss(), round.stage + 1)
                    << "a win brings the next boss: round " << round.stage << ", frame " << road.frames();
                ASSERT_NE(rushRecord(), nullptr);
                EXPECT_EQ(rushRecord()->getCurrentStage(), kHubStage) << "the record is back in the hub";
            });
        road.waitUntil(&hubInPlay, kRoundLimit);
    }
    if (last < kRounds)
    {
        road.call([&began, &road] { began.push_back(road.frames()); });
        return;
    }
    // The last round's clear: the congratulations over the stage, decide, and the title.
    road.waitForScene(cSceneCongratulations::kSceneId, kRoundLimit);
    road.call([&began, &road] { began.push_back(road.frames()); });
    road.waitFrames(60);
    road.shoot();
    press(road, kDecide);
    road.waitForScene(cSceneTitle::kSceneId, 600);
    road.waitFrames(10);
}

/// After the run: every boss of the rounds `first` to `last` went through its intro, its fight and its handled
/// defeat (stage 8's two bosses each), and what each round cost.
void expectRoundsWon(const cRoadRunner& road, int32_t first, int32_t last, const std::vector<int32_t>& began)
{
    const std::vector<int32_t> one = {cEventBase::kBossIntro, cEventBase::kBossFight,
                                      cEventBase::kBossDefeatHandled};
    for (int32_t r = first; r <= last; ++r)
    {
        const std::vector<int32_t> states = bossStatesOf(road, r);
        std::vector<int32_t> wanted = one;
        if (r == kRounds)
        {
            wanted.insert(wanted.end(), one.begin(), one.end());
        }
        EXPECT_TRUE(inOrder(states, wanted)) << "stage " << r << ": " << text(states);
    }
    ASSERT_GE(began.size(), static_cast<size_t>(last - first + 2));
    for (int32_t r = first; r <= last; ++r)
    {
        const auto at = static_cast<size_t>(r - first);
        std::printf("round %d: %d frames\n", r, began[at + 1] - began[at]);
    }
}

TEST(cBossRushRoad, FromTheTitleThroughTheHubsWarpBossesOneToFourAreWonAndTheHubWaitsWithTheFifth)
{
    cRoadRunner road;
    keepEveryBoss(road);
    const cRushWatch watch(road);
    std::vector<int32_t> began;

    toTheHub(road);
    road.call([] { EXPECT_EQ(rushBoss(), 1) << "the rush starts at the first boss"; });
    playRounds(road, 1, 4, began);
    road.call([] { EXPECT_EQ(rushBoss(), 5); });

    ASSERT_TRUE(watch.run(road, kRushLimit));
    expectRoundsWon(road, 1, 4, began);
    EXPECT_GE(cBossKeeper::blows(), 4) << "the keeper's blows land on every boss";
    cBossKeeper::setVital(3);
}

TEST(cBossRushRoad, FromTheHubWithTheSixthBossNextBossesSixToNineAreWonToTheCongratulationsAndTheTitle)
{
    // The congratulations' picture in English, whatever the machine's language.
    const cEnglishLocale english;
    cRoadRunner road;
    keepEveryBoss(road);
    const cRushWatch watch(road);
    std::vector<int32_t> began;

    toTheHub(road);
    // A test-only way to a later round: the rush's boss number as five wins leave it, set in the hub. Boss 6's
    // blood storm is lived through against the wall (an idle player elsewhere dies in it: the death test below).
    road.call([] { sGameManager::instance()->setBossRushBossNumber(kFirstLateRound); });
    playRounds(road, kFirstLateRound, kRounds, began);

    ASSERT_TRUE(watch.run(road, kRushLimit));
    expectRoundsWon(road, kFirstLateRound, kRounds, began);
    EXPECT_GE(cBossKeeper::blows(), 4) << "the keeper's blows land on every boss";
    // The congratulations came over the last stage and left for the title, through the scenes under it.
    const std::vector<cRoadRunner::cTopScene>& trace = road.trace();
    const auto congratulations =
        std::find_if(trace.begin(), trace.end(),
                     [](const cRoadRunner::cTopScene& top) { return top.id == cSceneCongratulations::kSceneId; });
    ASSERT_NE(congratulations, trace.end()) << road.traceText();
    EXPECT_EQ(trace.back().id, cSceneTitle::kSceneId) << road.traceText();
    EXPECT_EQ(std::count_if(congratulations, trace.end(),
                            [](const cRoadRunner::cTopScene& top) { return top.id == cSceneStage::kSceneId; }),
              1)
        << "the stage is left for good " << road.traceText();
    ASSERT_EQ(road.shots().size(), 1u);
    EXPECT_GT(road.shots()[0].middleLitShare(), 0.2) << "the congratulations drawn";
    EXPECT_TRUE(road.shots()[0].keepFor("boss-rush-congratulations"));
    cBossKeeper::setVital(3);
}

TEST(cBossRushRoad, BossFiveIsWonThenAnIdlePlayerDiesInBossSixsDeathAndTheHubComesBackWithTheSameBoss)
{
    cRoadRunner road;
    keepEveryBoss(road);
    const cRushWatch watch(road);
    int32_t diedAs = -1;
    std::vector<int32_t> began;

    toTheHub(road);
    // A test-only way to a later round: the rush's boss number as four wins leave it, set in the hub. Boss 5
    // is won, the player sheltering from its last attack; boss 6 is not.
    road.call([] { sGameManager::instance()->setBossRushBossNumber(kDeathRound - 1); });
    playRounds(road, kDeathRound - 1, kDeathRound - 1, began);
    warpTo(road, kRoundsTable[kDeathRound - 1]);
    road.call([&diedAs] { diedAs = rushRecord() != nullptr ? rushRecord()->getCurrentMember() : -1; });
    // The player idles through the fight and the boss's death.
    road.waitUntil([] { return stageNo() == kHubStage; }, kRoundLimit);
    road.call(
        [&diedAs]
        {
            EXPECT_EQ(rushBoss(), kDeathRound) << "a death keeps the boss";
            ASSERT_NE(rushRecord(), nullptr);
            EXPECT_EQ(rushRecord()->getCurrentStage(), kHubStage);
            EXPECT_NE(rushRecord()->getCurrentMember(), diedAs) << "the next member with life takes over";
            EXPECT_EQ(rushRecord()->getMember(diedAs).life, 0) << "the member who died has no life left";
        });
    road.waitUntil(&hubInPlay, kRoundLimit);
    warpTo(road, kRoundsTable[kDeathRound - 1]);
    road.waitFrames(10);

    ASSERT_TRUE(watch.run(road, kRushLimit));
    expectRoundsWon(road, kDeathRound - 1, kDeathRound - 1, began);
    const std::vector<int32_t> stages = watchedValues(road, "stageNo");
    EXPECT_TRUE(inOrder(stages, {kHubStage, kDeathRound - 1, kHubStage, kDeathRound, kHubStage, kDeathRound}))
        << text(stages);
    // The boss was beaten all the same: its defeat came after the player's death, and counted for nothing.
    EXPECT_TRUE(inOrder(bossStatesOf(road, kDeathRound), {cEventBase::kBossFight, cEventBase::kBossDefeated}))
        << text(bossStatesOf(road, kDeathRound));
    const std::vector<int32_t> boss = watchedValues(road, "rushBoss");
    EXPECT_TRUE(inOrder(boss, {1, kDeathRound - 1, kDeathRound})) << text(boss);
    EXPECT_EQ(boss.back(), kDeathRound) << text(boss);
}
} // namespace

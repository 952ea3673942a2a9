// The flows that carry a stage to its end, on a plain stage event in the room runner's stage scene: the
// death with its take-over, lost life and game over; the pause's answers; the clear's tallies; the stage's
// end and the next scene. The scenes the flows open are stand-ins that answer as a test tells them.

#include "game/event/cEventBase.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/world/IceResObjSeq.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/hud/cHudPlayerDead.h"
#include "game/hud/cHudStage.h"
#include "game/hud/cHudStgDigit.h"
#include "game/hud/cHudStgPlCharacterIcon.h"
#include "game/hud/cHudStgPlVitalGauge.h"
#include "game/player/cPlBase.h"
#include "game/scene/cSceneParams.h"
#include "tests/game/event/cCallRecorder.h"
#include "tests/game/support/cRoomRunner.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using cFlowEvent = cCallRecorder<cEventBase>;

// Scene ids the flows ask the manager for; begin maps each of them to one of the factories below.
constexpr int32_t kStageScene = 9;
constexpr int32_t kPauseScene = 10;
constexpr int32_t kGameOverScene = 11;
constexpr int32_t kMapDemoScene = 12;
constexpr int32_t kCongratulationsScene = 15;
// Cue hashes that cueFrames looks for in the record lines: the first sounds once per tallied
// weapon point, the second once for the refill.
constexpr uint32_t kTallyCue = 0x7A2B6F76u;
constexpr uint32_t kRefillCue = 0x7BF00474u;

/// A scene the flows opened: its id and the record it came with.
struct cOpened
{
    int32_t id = 0;
    cSceneParams::SPtr params;
};
// Every scene the factories built, in creation order; begin clears it for each game and openedIds
// reads its ids.
std::vector<cOpened> sOpened;
/// What the pause menu and the game-over screen answer, and what happens while they are up.
int32_t sPauseAnswer = cScenePauseMenuParams::kResultResume;
int32_t sPauseStage = 1;
int32_t sGameOverAnswer = 0;
// Run by cAnswerScene in its first frame, so a test can change the world while the stage waits
// under the pause.
std::function<void()> sWhileOpen;
// The runner's own stage factory, saved by begin before makeStage takes its id and cleared by end.
cSceneManager::cSceneFactory sRunnerStage = nullptr;

/// The stand-in of a screen over the stage: in its first frame, while the stage stands still, it runs the
/// test's hook and pops itself.
class cAnswerScene final : public cScene
{
public:
    cAnswerScene(cSceneManager* manager, IceWndView* view, cScene* parent) : cScene(manager, view, parent)
    {
        launchCoroutine(&cAnswerScene::answer, new IceCoArgs, 0);
    }
    bool answer(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        if (sWhileOpen)
        {
            sWhileOpen();
        }
        // Pops only while it is still the top scene, so a hook that pushed or popped scenes itself
        // does not lead to a pop of the wrong scene.
        if (cSceneManager* manager = getOwner(); manager != nullptr && manager->getTopScene() == this)
        {
            manager->pop(1);
        }
        ICE_CO_FINISH();
    }
};

/// The pause menu and the game-over screen: they write their answer and pop themselves.
cScene* makeAnswering(int32_t id, cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
{
    // The answers are written into the record the flow passed in, before the scene exists, so the
    // flow finds them once the scene pops.
    sOpened.push_back({id, params});
    // The dynamic_casts choose by record type: a pause record takes sPauseAnswer and sPauseStage,
    // a game-over record takes sGameOverAnswer, and any other record, null included, is only
    // logged in sOpened.
    if (auto* pause = dynamic_cast<cScenePauseMenuParams*>(params))
    {
        pause->result = sPauseAnswer;
        pause->stageNo = sPauseStage;
    }
    if (auto* over = dynamic_cast<cSceneGameOverParams*>(params))
    {
        over->result = sGameOverAnswer;
    }
    return new cAnswerScene(manager, view, parent);
}
cScene* makePause(cSceneManager* m, IceWndView* v, cSceneParams* p, cScene* parent)
{
    return makeAnswering(kPauseScene, m, v, p, parent);
}
cScene* makeGameOver(cSceneManager* m, IceWndView* v, cSceneParams* p, cScene* parent)
{
    return makeAnswering(kGameOverScene, m, v, p, parent);
}
cScene* makeCongratulations(cSceneManager* m, IceWndView* v, cSceneParams* p, cScene* parent)
{
    return makeAnswering(kCongratulationsScene, m, v, p, parent);
}
/// The map demo stays on top once made.
class cStayScene final : public cScene
{
public:
    cStayScene(cSceneManager* manager, IceWndView* view, cScene* parent) : cScene(manager, view, parent) {}
};
cScene* makeMapDemo(cSceneManager* m, IceWndView* v, cSceneParams* p, cScene* parent)
{
    // Unlike the answering scenes it never pops, so it stays last in the opened list and on top of
    // the flow that opened it.
    sOpened.push_back({kMapDemoScene, p});
    return new cStayScene(m, v, parent);
}
/// The stage scene again: recorded, then the runner's own.
cScene* makeStage(cSceneManager* m, IceWndView* v, cSceneParams* p, cScene* parent)
{
    sOpened.push_back({kStageScene, p});
    // Delegates to the saved runner factory, so a flow that reopens the stage gets a real stage
    // scene; begin sets sRunnerStage before registering this.
    return sRunnerStage(m, v, p, parent);
}

cEventBase* makeFlowEvent(const cSceneStageParams& params)
{
    return new cFlowEvent(params);
}

std::vector<int32_t> openedIds()
{
    std::vector<int32_t> ids;
    for (const cOpened& opened : sOpened)
    {
        ids.push_back(opened.id);
    }
    return ids;
}

class cEventFlowTest : public cRoomRunner
{
protected:
    void SetUp() override { begin(); }
    void TearDown() override { end(); }

    // Order matters: the event factory is set before startGame builds the stage, and findFactory
    // reads the runner's stage factory before makeStage replaces it, or makeStage would call
    // itself.
    void begin(const cOptions& options = {})
    {
        // All five answer statics are reset here, so one game's settings do not reach the next.
        sOpened.clear();
        sPauseAnswer = cScenePauseMenuParams::kResultResume;
        sPauseStage = 1;
        sGameOverAnswer = 0;
        sWhileOpen = nullptr;
        setEventFactory(&makeFlowEvent);
        startGame(options);
        mGameScenes.put(kPauseScene, &makePause);
        mGameScenes.put(kGameOverScene, &makeGameOver);
        mGameScenes.put(kMapDemoScene, &makeMapDemo);
        mGameScenes.put(kCongratulationsScene, &makeCongratulations);
        sRunnerStage = cSceneManager::findFactory(kStageScene);
        mGameScenes.put(kStageScene, &makeStage);
    }
    void end()
    {
        // Before the game stops: the stage id's stand-in reaches the runner's stage scene, which goes with it.
        mGameScenes.restore();
        sRunnerStage = nullptr;
        stopGame();
        setEventFactory(nullptr);
        sWhileOpen = nullptr;
    }

    cEventBase& event() { return *stageEvent(); }
    sGameManager& game() { return *sGameManager::instance(); }

    /// A new game of `type` and `mode` in slot 0, the slot in use, with member 1 in the party.
    cGameData& newGame(int32_t type = 0, int32_t mode = 0)
    {
        // The returned reference is how the test reads back what the flows write into the record.
        cGameData& record = startNewGame(type, mode);
        sDataManager::instance()->getSystemData()->setCurrentSlot(0);
        record.setFlag(cGameData::kFlagFirstMember);
        return record;
    }

    /// Member 0 in play and fallen; member 1 alive unless the party is wiped; members 2 and 3 fallen.
    static void setParty(cGameData& record, bool wiped)
    {
        record.setCurrentMember(0);
        for (int32_t m : {0, 2, 3})
        {
            record.setMemberLife(m, 0);
        }
        // Member 1 is the only possible survivor; a record with maxLife 0 would leave it nothing
        // to take over with, so 10 is set first.
        if (record.getMember(1).maxLife == 0)
        {
            record.setMemberMaxLife(1, 10);
        }
        // Not wiped puts member 1 at full life, so a death hands play to member 1; wiped leaves
        // all four members at 0.
        record.setMemberLife(1, wiped ? 0 : record.getMember(1).maxLife);
    }

    /// The defeated screen's start count and form, when one was seen.
    struct cSeenScreen
    {
        // -1 means no defeated screen appeared; runDeath fills these from the first screen it
        // sees.
        int32_t lives = -1;
        bool infinite = false;
    };

    /// Runs frames until the death flow is over (the event may be gone with its scene), watching for the
    /// defeated screen.
    cSeenScreen runDeath()
    {
        cSeenScreen seen;
        // A weak link, because a game over or a boss rush can replace the stage and delete the
        // event mid-run; a null link ends the wait.
        IceWeakLink<cEventBase> flow(stageEvent());
        EXPECT_TRUE(runUntil(
            [&]
            {
                // The layer is read only while a stage scene exists; once the scene is gone
                // context() is not consulted.
                if (const IceSceneTaskRoot* layer = scene() != nullptr
                                                        ? context().getLayer(cHudPlayerDead::kSceneLayer)
                                                        : nullptr)
                {
                    for (const auto& child : layer->getChildren())
                    {
                        // The seen.lives < 0 guard keeps the values of the first reading and
                        // ignores every later frame.
                        if (auto* screen = dynamic_cast<cHudPlayerDead*>(child.get()); screen != nullptr && seen.lives < 0)
                        {
                            seen.lives = screen->getLives();
                            seen.infinite = screen->isInfinite();
                        }
                    }
                }
                // Done when the event is gone or its death flow has stopped; after 1500 frames the
                // EXPECT fails instead.
                return flow.get() == nullptr || !flow->isDeathFlowRunning();
            },
            1500));
        return seen;
    }

    /// The scenes the flows open, for as long as each game runs.
    cSceneSlots mGameScenes;
};

TEST_F(cEventFlowTest, ADeathTakesOverLosesALifeOrEndsTheGameByLivesPartyModeAndBossRush)
{
    struct cRow
    {
        const char* name;
        uint8_t lives;
        bool wiped;
        int32_t mode;
        bool bossRush;
        /// The defeated screen's first count; −1 for none.
        int32_t screen;
        int32_t member;
        uint8_t livesAfter;
        std::vector<int32_t> opened;
    };
    // Worked rows: with three lives, wiped, in story mode a screen starts at 2 and 2 lives remain;
    // one life shows no screen, drops to 0 and opens game over, then the stage; a living member 1
    // takes over with no life lost; casual mode keeps the count and shows the infinite form; a
    // boss rush reopens the stage directly, or through game over when wiped, without spending a
    // life.
    const cRow rows[] = {
        {"three lives", 3, true, 0, false, 2, 0, 2, {}},
        {"two lives show one", 2, true, 0, false, 1, 0, 1, {}},
        {"the last life", 1, true, 0, false, -1, 0, 0, {kGameOverScene, kStageScene}},
        {"a survivor takes over", 1, false, 0, false, -1, 1, 1, {}},
        {"casual, one life", 1, true, 1, false, -1, 0, 1, {}},
        {"casual, three lives", 3, true, 1, false, 2, 0, 3, {}},
        {"boss rush, a survivor", 1, false, 0, true, -1, 1, 1, {kStageScene}},
        {"boss rush, wiped", 1, true, 0, true, -1, 0, 1, {kGameOverScene, kStageScene}},
    };
    for (const cRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Each row starts a fresh game, since end() and begin() close every iteration.
        cGameData* record = &newGame(0, row.mode);
        if (row.bossRush)
        {
            // In a boss rush the flows work on the boss-rush record, so it becomes the record
            // checked in place of slot 0.
            record = &sDataManager::instance()->bossRushRecord();
            record->startBossRush(0, false);
            game().setGameData(record);
            game().setBossRush(true, false, false);
        }
        setParty(*record, row.wiped);
        game().setLives(row.lives);
        cEventBase* flow = stageEvent();
        betweenFrames([&] { flow->launchPlayerDead(); });
        const cSeenScreen seen = runDeath();
        EXPECT_EQ(seen.lives, row.screen);
        // The infinite form is expected only in casual mode, and only when a screen was shown at
        // all.
        EXPECT_EQ(seen.infinite, row.mode == cGameData::kModeCasual && row.screen >= 0);
        EXPECT_EQ(record->getCurrentMember(), row.member);
        EXPECT_EQ(game().getLives(), row.livesAfter);
        EXPECT_EQ(openedIds(), row.opened);
        if (!row.bossRush && row.opened.empty())
        {
            // The stage is built again by the phase loop: from its marker with a full party after a lost
            // life, where it was left with the survivor.
            EXPECT_EQ(flow->getPhase(), cEventBase::kPhaseSetUp);
            EXPECT_EQ(flow->isFreshStart(), row.wiped);
        }
        if (row.bossRush)
        {
            // The last scene opened is the hub: its stage record points at the hub's stage and
            // index, and the record's weapon points are back at their maximum.
            const auto* hub = dynamic_cast<const cSceneStageParams*>(sOpened.back().params.get());
            ASSERT_NE(hub, nullptr);
            EXPECT_EQ(hub->stageNo, cSceneStageParams::kBossRushHubStage);
            EXPECT_EQ(hub->stageIndex, cSceneStageParams::kBossRushHubIndex);
            EXPECT_EQ(record->getWeaponPoints(), record->getMaxWeaponPoints());
            EXPECT_EQ(record->getCurrentStage(), cSceneStageParams::kBossRushHubStage);
        }
        // Tears down and rebuilds the runner so that rows share no record, lives or opened scenes.
        end();
        begin();
    }
}

TEST_F(cEventFlowTest, AGameOverContinuesInTheCasualStyleOrLeaves)
{
    {
        SCOPED_TRACE("continue as it was");
        cGameData& record = newGame();
        setParty(record, true);
        record.setScore(5000);
        game().setLives(1);
        betweenFrames([&] { event().launchPlayerDead(); });
        (void)runDeath();
        EXPECT_EQ(openedIds(), (std::vector<int32_t>{kGameOverScene, kStageScene}));
        // Continuing from the last life with answer 0 gives 4 lives, resets the score from 5000 to
        // 0 and leaves the mode as it was.
        EXPECT_EQ(record.getLives(), 4);
        EXPECT_EQ(record.getScore(), 0u);
        EXPECT_EQ(record.getMode(), 0);
    }
    end();
    begin();
    {
        SCOPED_TRACE("the casual style");
        // Answer 1 picks the casual style: the mode switches, lives become unlimited and, with the
        // first weapon-up flag set, weapon points come out at 10 of 50; the stage reopens at stage
        // 1, index 0.
        sGameOverAnswer = 1;
        cGameData& record = newGame();
        record.setFlag(cGameData::kFlagFirstWeaponUp);
        setParty(record, true);
        game().setLives(1);
        betweenFrames([&] { event().launchPlayerDead(); });
        (void)runDeath();
        EXPECT_EQ(openedIds(), (std::vector<int32_t>{kGameOverScene, kStageScene}));
        EXPECT_EQ(record.getMode(), cGameData::kModeCasual);
        EXPECT_EQ(record.getLives(), cGameData::kUnlimitedLives);
        EXPECT_EQ(record.getWeaponPoints(), 10);
        EXPECT_EQ(record.getMaxWeaponPoints(), 50);
        const auto* again = dynamic_cast<const cSceneStageParams*>(sOpened.back().params.get());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->stageNo, 1);
        EXPECT_EQ(again->stageIndex, 0);
    }
    end();
    begin();
    {
        SCOPED_TRACE("end");
        // Answer 2 leaves: only game over opens, and two frames later the stage scene is gone.
        sGameOverAnswer = 2;
        cGameData& record = newGame();
        setParty(record, true);
        game().setLives(1);
        betweenFrames([&] { event().launchPlayerDead(); });
        (void)runDeath();
        step(2);
        EXPECT_EQ(openedIds(), (std::vector<int32_t>{kGameOverScene}));
        EXPECT_EQ(scene(), nullptr) << "the stage is left with the scene below it";
    }
}

TEST_F(cEventFlowTest, ASecondDeathReportIsIgnoredAlsoInABossRush)
{
    {
        SCOPED_TRACE("story stage, boss just defeated");
        cGameData& record = newGame();
        setParty(record, true);
        game().setLives(3);
        // Boss defeated with the phase ended: unlike the plain ended phase in the next test, a
        // death here is still taken.
        event().setBossState(cEventBase::kBossDefeated);
        event().setPhase(cEventBase::kPhaseEnded);
        betweenFrames(
            [&]
            {
                // Two reports in one frame start one flow; 200 frames later it is still running,
                // and the third report adds nothing, so only one life goes (3 to 2).
                event().launchPlayerDead();
                event().launchPlayerDead();
            });
        step(200);
        EXPECT_TRUE(event().isDeathFlowRunning());
        betweenFrames([&] { event().launchPlayerDead(); });
        (void)runDeath();
        EXPECT_EQ(game().getLives(), 2);
        EXPECT_FALSE(event().isDeathFlowRunning());
    }
    end();
    begin();
    {
        SCOPED_TRACE("boss rush");
        cGameData& record = sDataManager::instance()->bossRushRecord();
        record.startBossRush(0, false);
        game().setGameData(&record);
        game().setBossRush(true, false, false);
        setParty(record, false);
        betweenFrames(
            [&]
            {
                // The same three reports in a boss rush: a single kStageScene entry shows that the
                // extra reports built no second way back.
                event().launchPlayerDead();
                event().launchPlayerDead();
            });
        step(100);
        betweenFrames([&] { event().launchPlayerDead(); });
        (void)runDeath();
        step(2);
        EXPECT_EQ(openedIds(), (std::vector<int32_t>{kStageScene})) << "one removal, one way to the hub";
    }
}

TEST_F(cEventFlowTest, ADeathWhileThePhaseIsEndedIsIgnoredInAStoryStage)
{
    newGame();
    game().setLives(3);
    event().setPhase(cEventBase::kPhaseEnded);
    // With the phase ended and no boss defeated, the report starts nothing, and 300 frames later
    // no life has been taken.
    event().launchPlayerDead();
    EXPECT_FALSE(event().isDeathFlowRunning());
    step(300);
    EXPECT_EQ(game().getLives(), 3);
}

TEST_F(cEventFlowTest, ThePauseIsRefusedWhileThePhaseIsEnded)
{
    newGame();
    event().setPhase(cEventBase::kPhaseEnded);
    // Refused at once: nothing opens within 3 frames, and input is not left locked.
    event().startGamePause();
    step(3);
    EXPECT_TRUE(sOpened.empty());
    EXPECT_FALSE(scene()->getContext().isInputLock());
}

TEST_F(cEventFlowTest, PlayOnRefillsTheGaugeAtOnceAndRebuildsTheLivesRowAfterALanguageChange)
{
    newGame();
    game().setLives(3);
    // Language 0 before the lives row is built, so the hook's switch to 1 is a real change that
    // play-on must rebuild the row for.
    sDataManager::instance()->getSystemData()->setLanguage(0);
    auto* player = dynamic_cast<cPlBase*>(addPlayer(0, 80.0f, 48.0f));
    ASSERT_NE(player, nullptr);
    cHudStage* hud = nullptr;
    betweenFrames(
        [&]
        {
            // A stage HUD with a gauge at the player's vital and a lives row showing 2, attached
            // to the scene and handed to the event so the pause flow can refresh it.
            hud = new cHudStage;
            hud->createLifeGauge(player->getVital(), player->getMaxVital());
            hud->createLivesCounter(2, false);
            hud->attachToLayer(cHudStage::kSceneLayer, scene(), true);
            event().setHud(hud);
        });
    step(2);
    // The row's digit object is kept to see whether play-on replaces it.
    const cHudStgDigit* before = hud->getLivesDigits();
    ASSERT_NE(before, nullptr);
    const int32_t lowered = player->getMaxVital() / 2;
    // While the pause menu is up the language changes and the vital drops to half, which are the
    // changes play-on must pick up.
    sWhileOpen = [&]
    {
        sDataManager::instance()->getSystemData()->setLanguage(1);
        player->setVital(lowered);
    };
    betweenFrames([&] { event().startGamePause(); });
    // Input locks in the same frame the pause starts; runUntil then waits for the menu to open and
    // the lock to lift.
    EXPECT_TRUE(scene()->getContext().isInputLock());
    ASSERT_TRUE(runUntil([&] { return !sOpened.empty() && !scene()->getContext().isInputLock(); }, 60));
    EXPECT_EQ(openedIds(), (std::vector<int32_t>{kPauseScene}));
    const auto* params = dynamic_cast<const cScenePauseMenuParams*>(sOpened[0].params.get());
    ASSERT_NE(params, nullptr);
    // The pause record carries the player and the HUD that the event holds.
    EXPECT_EQ(params->player.get(), player);
    EXPECT_EQ(params->hud.get(), hud);
    ASSERT_NE(hud->getLifeGauge(), nullptr);
    EXPECT_EQ(hud->getLifeGauge()->getShown(), lowered) << "at once, not walked down";
    EXPECT_NE(hud->getLivesDigits(), before) << "the row's word is the new language's";
    ASSERT_NE(hud->getLivesDigits(), nullptr);
    EXPECT_EQ(hud->getLivesDigits()->getValue(), 2u);
    EXPECT_TRUE(game().isCounting());
}

TEST_F(cEventFlowTest, LeavingForAStageWritesItIntoTheRecordAndPopsTheStage)
{
    cGameData& record = newGame();
    record.setStage(2);
    // Leaving for stage 5 writes 5 as the record's current stage, and the stage scene is popped.
    sPauseAnswer = cScenePauseMenuParams::kResultLeaveForStage;
    sPauseStage = 5;
    betweenFrames([&] { event().startGamePause(); });
    ASSERT_TRUE(runUntil([&] { return scene() == nullptr; }, 60));
    EXPECT_EQ(record.getCurrentStage(), 5);
    end();
    begin();
    {
        SCOPED_TRACE("a stage number out of range is not written");
        cGameData& again = newGame();
        again.setStage(2);
        sPauseAnswer = cScenePauseMenuParams::kResultLeaveForStage;
        // Stage 12 is not taken while 5 is, so the record keeps stage 2.
        sPauseStage = 12;
        betweenFrames([&] { event().startGamePause(); });
        ASSERT_TRUE(runUntil([&] { return scene() == nullptr; }, 60));
        EXPECT_EQ(again.getCurrentStage(), 2);
    }
}

/// The frames of the records' lines that report `hash` started on a channel.
std::vector<int32_t> cueFrames(const std::vector<std::string>& records, uint32_t hash)
{
    // "0x" and eight hex digits make 10 characters, which fit with the terminator in 16.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", hash);
    std::vector<int32_t> frames;
    for (const std::string& line : records)
    {
        // A line counts only when the sound tag, this hash and "started" all appear in it.
        if (line.find(" sound ") != std::string::npos && line.find(text) != std::string::npos &&
            line.find("started") != std::string::npos)
        {
            // std::stoi reads the line's leading number as the frame; a line with no leading
            // number would throw std::invalid_argument.
            frames.push_back(std::stoi(line));
        }
    }
    return frames;
}

TEST_F(cEventFlowTest, TheClearTalliesWeaponPointsRefillsAndRaisesTheLives)
{
    struct cRow
    {
        uint8_t livesBefore;
        uint8_t livesAfter;
    };
    // Rows: 2 lives rise to 4, while 6 stays at 6.
    for (const cRow row : {cRow{2, 4}, cRow{6, 6}})
    {
        SCOPED_TRACE(row.livesBefore);
        cGameData& record = newGame();
        // 7 weapon points tally to a score of 700, 100 each, with one tally cue per point 6 frames
        // apart, and the record's points end at 0.
        record.setWeaponPoints(7);
        // Member 1 at 1 life checks that the refill also reaches a member who is not in play.
        record.setMemberLife(1, 1);
        game().setScore(0);
        game().setLives(row.livesBefore);
        betweenFrames([&] { event().startStageClear(); });
        EXPECT_EQ(event().getStageState(), cEventBase::kStageClear);
        // The clear state holds from the start of the clear until the tallies finish; 900 frames
        // is the limit.
        ASSERT_TRUE(runUntil([&] { return event().getStageState() == cEventBase::kStagePlay; }, 900));
        EXPECT_EQ(game().getScore(), 700u);
        EXPECT_EQ(record.getWeaponPoints(), 0);
        EXPECT_EQ(game().getLives(), row.livesAfter);
        EXPECT_EQ(record.getMember(1).life, record.getMember(1).maxLife);
        const std::vector<int32_t> tally = cueFrames(records(), kTallyCue);
        ASSERT_EQ(tally.size(), 7u);
        for (size_t i = 1; i < tally.size(); ++i)
        {
            EXPECT_EQ(tally[i] - tally[i - 1], 6);
        }
        EXPECT_EQ(cueFrames(records(), kRefillCue).size(), 1u);
        end();
        begin();
    }
}

TEST_F(cEventFlowTest, TheClearRefillsThePlayerInPlay)
{
    cGameData& record = newGame();
    record.setWeaponPoints(0);
    auto* player = dynamic_cast<cPlBase*>(addPlayer(0, 80.0f, 48.0f));
    ASSERT_NE(player, nullptr);
    step(1);
    // Both the vital and member 0's record life are set to 1, so that both refills can be seen.
    player->setVital(1);
    record.setMemberLife(0, 1);
    betweenFrames([&] { event().startStageClear(); });
    ASSERT_TRUE(runUntil([&] { return event().getStageState() == cEventBase::kStagePlay; }, 900));
    EXPECT_EQ(player->getVital(), player->getMaxVital());
    EXPECT_EQ(record.getMember(0).life, record.getMember(0).maxLife);
    EXPECT_NE(player->controlFlags & cPlBase::kControlClearPose, 0u) << "the pose stays for the boss task";
}

TEST_F(cEventFlowTest, AMissingJingleDoesNotHoldTheClear)
{
    // SetUp already began with default options, so the game is ended and begun again with the file
    // missing.
    end();
    cOptions options;
    options.missingFiles = {"GROUP_COMMON.bigrp"};
    begin(options);
    cGameData& record = newGame();
    record.setWeaponPoints(1);
    betweenFrames([&] { event().startStageClear(); });
    // The tallies' own 6 + 3 × 30 frames, and nothing for the music.
    ASSERT_TRUE(runUntil([&] { return event().getStageState() == cEventBase::kStagePlay; }, 100));
}

TEST_F(cEventFlowTest, LeavingForTheStageMapGoesToTheNextStagesDemo)
{
    struct cRow
    {
        int32_t type;
        int32_t stage;
        int32_t next;
    };
    // Rows: type 0 at stage 3 leads to demo stage 4; type 1 at stage 7 skips to 9, while types 0
    // and 2 at stage 7 go to 8.
    for (const cRow row : {cRow{0, 3, 4}, cRow{1, 7, 9}, cRow{0, 7, 8}, cRow{2, 7, 8}})
    {
        SCOPED_TRACE(std::to_string(row.type) + " " + std::to_string(row.stage));
        cGameData& record = newGame(row.type);
        record.setStage(row.stage);
        betweenFrames([&] { event().startStageEndSeqFade(8, cEventBase::kWipeCount); });
        ASSERT_TRUE(runUntil([&] { return !sOpened.empty(); }, 60));
        ASSERT_EQ(openedIds(), (std::vector<int32_t>{kMapDemoScene}));
        const auto* demo = dynamic_cast<const cSceneMapDemoParams*>(sOpened[0].params.get());
        ASSERT_NE(demo, nullptr);
        EXPECT_EQ(demo->stageNo, row.next);
        EXPECT_EQ(demo->gameType, row.type);
        // saveFirst 1 and the cleared bit in the stage's word show that the run is recorded before
        // the demo.
        EXPECT_EQ(demo->saveFirst, 1);
        EXPECT_NE(record.getStageWord(row.stage) & (1u << cGameData::kStageCleared), 0u)
            << "the run is written into the record";
        end();
        begin();
    }
}

TEST_F(cEventFlowTest, ABossRushStageEndGoesBackToTheHubWithoutTouchingTheSaveSlots)
{
    // The slot record stands at stage 3 and is clean, to show that the boss-rush end leaves it
    // untouched.
    cGameData& slot = newGame();
    slot.setStage(3);
    slot.setDirty(false);
    cGameData& rush = sDataManager::instance()->bossRushRecord();
    rush.startBossRush(0, false);
    rush.setWeaponPoints(1);
    rush.setSubWeapon(0, 2);
    game().setGameData(&rush);
    game().setBossRush(true, false, false);
    game().setBossRushBossNumber(3);
    // After boss 3 the number moves to 4, the stage scene reopens at the hub, weapon points refill
    // and member 0's sub weapon goes back to 0.
    betweenFrames([&] { event().startStageEndSeqFade(8, cEventBase::kWipeCount); });
    ASSERT_TRUE(runUntil([&] { return !sOpened.empty(); }, 60));
    EXPECT_EQ(openedIds(), (std::vector<int32_t>{kStageScene}));
    EXPECT_EQ(game().getBossRushBossNumber(), 4);
    EXPECT_EQ(rush.getCurrentStage(), cSceneStageParams::kBossRushHubStage);
    EXPECT_EQ(rush.getWeaponPoints(), rush.getMaxWeaponPoints());
    EXPECT_EQ(rush.getMember(0).subWeapon, 0);
    // No slot is marked dirty, so the end wrote nothing into the save slots.
    for (int32_t i = 0; i < sDataManager::kSlotCount; ++i)
    {
        EXPECT_FALSE(sDataManager::instance()->getGameData(i)->isDirty()) << "slot " << i;
    }
    EXPECT_EQ(slot.getCurrentStage(), 3);
    end();
    begin();
    {
        SCOPED_TRACE("the last boss: the congratulations, then two scenes go");
        cGameData& last = sDataManager::instance()->bossRushRecord();
        last.startBossRush(0, false);
        game().setGameData(&last);
        game().setBossRush(true, false, false);
        // Boss number 8 is the last: congratulations opens with no record, then the stage scene
        // and the scene below it go.
        game().setBossRushBossNumber(8);
        betweenFrames([&] { event().startStageEndSeqFade(8, cEventBase::kWipeCount); });
        ASSERT_TRUE(runUntil([&] { return scene() == nullptr; }, 60));
        EXPECT_EQ(openedIds(), (std::vector<int32_t>{kCongratulationsScene}));
        EXPECT_EQ(sOpened[0].params.get(), nullptr);
    }
}

TEST_F(cEventFlowTest, TheDefeatedScreenCountsDownAndBringsThePartyBack)
{
    // Held in sets so the loaded resources stay loaded for the whole test.
    std::vector<IceResUpdaterLoadOSB::SPtr> sets;
    betweenFrames(
        [&]
        {
            for (const char* name : {"WallPaper00.osb", "WallPaper01.osb", "IconFace00.osb", "Patch:GraphicText00.osb"})
            {
                sets.emplace_back(new IceResUpdaterLoadOSB(name, false));
            }
        });
    struct cRow
    {
        int32_t members;
        bool infinite;
        std::vector<float> faces;
    };
    // Faces sit 48 apart around -8: one face at -8, four at -80, -32, 16 and 64.
    const cRow rows[] = {{1, false, {-8.0f}}, {4, true, {-80.0f, -32.0f, 16.0f, 64.0f}}};
    for (const cRow& row : rows)
    {
        SCOPED_TRACE(row.members);
        cGameData& record = startNewGame();
        for (int32_t m = 1; m < row.members; ++m)
        {
            // m = 1 sets kFlagFirstMember and m = 3 sets kFlagFirstMember + 2, so members 1 to
            // members - 1 join.
            record.setFlag(cGameData::kFlagFirstMember + m - 1);
        }
        cHudPlayerDead* screen = nullptr;
        betweenFrames(
            [&]
            {
                // A screen for 3 lives, plain or infinite, attached to the player-dead layer.
                screen = new cHudPlayerDead(3, row.infinite);
                screen->attachToLayer(cHudPlayerDead::kSceneLayer, scene(), true);
            });
        // The weak link shows when the screen deletes itself after kCommandRemove.
        IceWeakLink<cHudPlayerDead> held(screen);
        step(5);
        ASSERT_EQ(screen->getFaceCount(), row.members);
        for (int32_t i = 0; i < row.members; ++i)
        {
            cHudStgPlFaceIcon* face = screen->getFace(i);
            ASSERT_NE(face, nullptr);
            EXPECT_EQ(face->getCharacter(), i);
            ASSERT_NE(face->getFace(), nullptr);
            EXPECT_FLOAT_EQ(face->getFace()->getLocalMatrix().getRow(3).x, row.faces[static_cast<size_t>(i)]);
            EXPECT_FALSE(face->getOwnVisible());
        }
        EXPECT_FALSE(screen->isDone()) << "nothing runs before the start";
        ASSERT_NE(screen->getCounter(), nullptr);
        // The infinite form shows its sign whatever the count.
        EXPECT_EQ(screen->getCounter()->getValue(), row.infinite ? 0u : 3u);
        screen->setCommand(cHudPlayerDead::kCommandStart);
        // 61 frames after the start, face 0 is dead with the count still at 3; 50 more frames
        // bring the count to 2 and face 0 back to living.
        step(61);
        EXPECT_EQ(screen->getFace(0)->getState(), cHudPlayerDead::kFaceDead);
        EXPECT_EQ(screen->getLives(), 3);
        step(50);
        EXPECT_EQ(screen->getLives(), 2);
        EXPECT_EQ(screen->getCounter()->getValue(), row.infinite ? 0u : 2u);
        EXPECT_EQ(screen->getFace(0)->getState(), cHudPlayerDead::kFaceLiving);
        // The finite form's digit at the highest index shows 2; the infinite form's digit 0 shows
        // its sign sequence instead.
        const IceObjSeq* first = screen->getCounter()->getDigit(screen->getCounter()->getDigitCount() - 1);
        ASSERT_NE(first, nullptr);
        if (row.infinite)
        {
            EXPECT_EQ(screen->getCounter()->getDigit(0)->getCurrentHash(), IceNameHash("Mugen"));
        }
        else
        {
            EXPECT_EQ(first->getCurrentHash(), IceNameHash("2"));
        }
        // Once done, face 0 is in its out state; ten frames later the screen still waits, and it
        // is gone within 3 frames of the remove command.
        ASSERT_TRUE(runUntil([&] { return screen->isDone(); }, 100));
        EXPECT_EQ(screen->getFace(0)->getState(), cHudPlayerDead::kFaceLivingOut);
        step(10);
        EXPECT_NE(held.get(), nullptr) << "it waits for its removal";
        screen->setCommand(cHudPlayerDead::kCommandRemove);
        step(3);
        EXPECT_EQ(held.get(), nullptr);
    }
}
} // namespace

TEST_F(cEventFlowTest, AFellowSceneWithNoRecruitableLogsOnceAfter1800FramesAndGoesOnWaiting)
{
    // No recruitable drives the scene: the stage stands with input locked after the clear, and one line
    // says what did not come.
    newGame();
    ASSERT_NE(addPlayer(0, 80.0f, 48.0f), nullptr);
    step(1);
    betweenFrames([&] { event().startFellowSelectDemo(); });
    ASSERT_TRUE(runUntil([&] { return event().getFellowState() == cEventBase::kFellowReady; }, 200));
    const std::string line = "game: the recruitable's scene has not come after 1800 frames";
    testing::internal::CaptureStderr();
    // 1790 frames show no line; the next 20 frames span frame 1800 and must hold the line; 600
    // more frames must not repeat it.
    step(1790);
    const std::string before = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    step(20);
    const std::string at = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    step(600);
    const std::string after = testing::internal::GetCapturedStderr();
    EXPECT_EQ(before.find(line), std::string::npos);
    EXPECT_NE(at.find(line), std::string::npos) << at;
    EXPECT_EQ(after.find(line), std::string::npos) << "once only";
    // Still waiting: both the fellow state and the stage state are unchanged after the log line.
    EXPECT_EQ(event().getFellowState(), cEventBase::kFellowReady);
    EXPECT_EQ(event().getStageState(), cEventBase::kStageFellow);
}

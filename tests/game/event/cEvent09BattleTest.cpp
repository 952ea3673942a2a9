// The ninth stage's battles on its own map of the data set, in the room runner, the bosses scripted: each
// member's room at and out of its turn, the hand-over after a member's boss writes 9 (traced frame by frame),
// a death in a member's battle, a death in the final room, a member's boss that never writes 9; the stage
// boss's road from its trigger in the arena to the soul-release ending and the one stage end into the credits.

#include "game/event/cEvent09.h"
#include "game/event/cEvent09MapTask.h"

#include "engine/core/IceNameHash.h"
#include "game/boss/boss10/cBs10.h"
#include "game/event/cGmkDemo09.h"
#include "game/framework/IceSAchievement.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/sApplication.h"
#include "game/framework/sGameManager.h"
#include "game/hud/cHudScreenMask2.h"
#include "game/player/cPlBase.h"
#include "game/player/cPlWork.h"
#include "game/scene/cSceneParams.h"
#include "tests/game/event/cStageRoadRoom.h"
#include "tests/game/support/cStageRoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
/// The progress the next stage-9 event is made with.
int32_t sBattleNineProgress = 0;
cEventBase* makeBattleNine(const cSceneStageParams& /*params*/)
{
    static cSceneStageParams stage(9, 8);
    auto* event = new cEvent09(stage);
    event->progress = sBattleNineProgress;
    return event;
}

/// A point on the floor of each member's battle room: Corvia's (10, 10), Ostric's (12, 10), Vekkel's (6, 6).
const IceVector3 kBattleNineRooms[] = {{4100.0f, 2432.0f, 0.0f}, {5000.0f, 2464.0f, 0.0f}, {2600.0f, 1568.0f, 0.0f}};
/// In the arena (11, 3), past the trigger line, on its floor.
const IceVector3 kBattleNineArena{4460.0f, 768.0f, 0.0f};
constexpr int32_t kBattleNineButtonDecide = 10;
/// Boss 10 of the arena's placement stands still: the tests' scripted boss plays its part.
const IceSetObjInfo kBattleNineStandIns[] = {{cBs10::kType, 1, "", &cStillStandIn::make, 64.0f}};

/// The achievements unlocked, by name.
class cNineAchievements final : public IceAchievementStore
{
public:
    void setAchievement(const char* name) override { names.emplace_back(name); }
    void storeStats() override {}
    std::vector<std::string> names;
};

class cEvent09BattleTest : public cStageRoadRoom<cEvent09, cEvent09MapTaskBoss>
{
protected:
    void SetUp() override {}
    void TearDown() override
    {
        stopGame();
        setEventFactory(nullptr);
        sBattleNineProgress = 0;
        cScriptedBoss::timetable() = {};
        IceSAchievement::setStore(nullptr);
        if (mMadeAchievements)
        {
            IceSAchievement::destroy();
            mMadeAchievements = false;
        }
    }

    void begin(int32_t progress)
    {
        sBattleNineProgress = progress;
        beginStage({.factory = &makeBattleNine,
                    .stage = 9,
                    .playPhase = cEvent09::kPhasePlay,
                    .types = kBattleNineStandIns});
    }
    cEvent09MapTaskMember* member() { return dynamic_cast<cEvent09MapTaskMember*>(mapTask()); }
    int32_t character() { return cPlWork::getCharacter(cPlWork::getPlayerLink()); }
    bool inputLocked() { return scene()->getContext().isInputLock(); }

    /// The player into room `row`'s battle room, until its task is there.
    void enterMemberRoom(size_t row)
    {
        stage()->placePlayer(kBattleNineRooms[row], 1.0f);
        // (From another member's room its task is the current one until the camera has moved.)
        ASSERT_TRUE(runUntil(
            [&] { return member() != nullptr && &member()->getMember() == &cEvent09MapTaskMember::kMembers[row]; },
            60))
            << "the battle room's task";
    }

    /// The player killed, until the stage has been built again after the death and is in play.
    void dieAndBuildAgain()
    {
        betweenFrames([] { cPlWork::kill(cPlWork::getPlayerLink()); });
        ASSERT_TRUE(runUntil([&] { return stage()->getPhase() == cEventBase::kPhaseEnded; }, 600)) << "the death";
        ASSERT_TRUE(runUntil([&] { return stage()->getPhase() == cEvent09::kPhasePlay && isPlaying(); }, 1500))
            << "the stage built again";
        step(2);
    }

    /// What the hand-over did, frame by frame: "<frame> <what>" for each change of input lock, camera
    /// hold, character, character lock, solo flag, play time, the player's place, and each wipe and sound
    /// started.
    void traceHandOver()
    {
        afterEachFrame(
            [this]
            {
                if (stage() == nullptr || player() == nullptr)
                {
                    return;
                }
                const auto note = [this](const char* name, int32_t value)
                {
                    auto [at, fresh] = mLast.try_emplace(name, value);
                    if (!fresh && at->second != value)
                    {
                        at->second = value;
                        mTrace.push_back({frame(), std::string(name) + " " + std::to_string(value)});
                    }
                };
                note("lock", inputLocked() ? 1 : 0);
                note("hold", scene()->getCamera()->isHold() ? 1 : 0);
                note("character", character());
                note("charlock", (player()->controlFlags & cPlBase::kControlNoChange) != 0 ? 1 : 0);
                note("solo", (sGameManager::instance()->getRunFlags() & sGameManager::kRunFlagPartyWiped) != 0);
                note("counting", sGameManager::instance()->isCounting() ? 1 : 0);
                note("x", static_cast<int32_t>(player()->getPos().x));
            });
    }
    /// The frame `what` was first traced at or after `from`; −1 if never.
    int32_t tracedAt(const std::string& what, int32_t from = 0) const
    {
        for (const auto& [at, text] : mTrace)
        {
            if (at >= from && text == what)
            {
                return at;
            }
        }
        return -1;
    }
    /// The frame wipe `index` / sound `hash` was first started at or after `from`; −1 if never.
    int32_t startedAt(const char* kind, uint32_t hash, int32_t from) const
    {
        char started[48];
        std::snprintf(started, sizeof started, "0x%08x started", hash);
        for (const std::string& line : records())
        {
            int32_t at = -1;
            if (line.find(kind) != std::string::npos && line.find(started) != std::string::npos &&
                std::sscanf(line.c_str(), "%d", &at) == 1 && at >= from)
            {
                return at;
            }
        }
        return -1;
    }
    int32_t wipeAt(int32_t index, int32_t from) const
    {
        return startedAt("seq", IceNameHash(cHudScreenMask2::getWipeName(index)), from);
    }

    /// The boss's defeat as its death flow writes it: play time stopped, then 9.
    void defeatMemberBoss()
    {
        betweenFrames(
            [this]
            {
                sGameManager::instance()->pause();
                stage()->setBossState(cEventBase::kBossDeathDemo);
            });
    }

    cNineAchievements* useAchievements()
    {
        if (IceSAchievement::instance() == nullptr)
        {
            IceSAchievement::create();
            mMadeAchievements = true;
        }
        IceSAchievement::setStore(&mStore);
        return &mStore;
    }

    std::map<std::string, int32_t> mLast;
    std::vector<std::pair<int32_t, std::string>> mTrace;
    cNineAchievements mStore;
    bool mMadeAchievements = false;
};
} // namespace

TEST_F(cEvent09BattleTest, ARoomEnteredOutOfTurnStagesNoFight)
{
    struct cCase
    {
        size_t row;
        int32_t progress;
    };
    // Before and after each member's turn; Corvia's code also marks Ostric's start room (17, 10).
    for (const cCase c : {cCase{0, 2}, cCase{1, 1}, cCase{1, 3}, cCase{2, 2}, cCase{0, 3}})
    {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " at progress " << c.progress);
        begin(c.progress);
        enterMemberRoom(c.row);
        step(30);
        EXPECT_FALSE(member()->isStaged());
        EXPECT_EQ(stage()->getBossState(), cEventBase::kBossIdle);
        // A 9 written now (a stray boss) hands nothing over.
        betweenFrames([this] { stage()->setBossState(cEventBase::kBossDeathDemo); });
        step(200);
        EXPECT_EQ(stage()->progress, c.progress);
        EXPECT_FALSE(member()->isHandedOver());
        EXPECT_FALSE(inputLocked());
        TearDown();
    }
}

TEST_F(cEvent09BattleTest, EachHandOverRunsInItsOrderAfterNineIsTurnedBackToFive)
{
    // The hand-over's cue pair.
    const uint32_t cueA = 0x908C9BA4u;
    const uint32_t cueB = 0x908DE3E8u;
    for (size_t row = 0; row < cEvent09MapTaskMember::kMembers.size(); ++row)
    {
        const cEvent09MapTaskMember::cMember& m = cEvent09MapTaskMember::kMembers[row];
        SCOPED_TRACE(m.name);
        begin(m.needs);
        enterMemberRoom(row);
        ASSERT_TRUE(member()->isStaged());
        EXPECT_EQ(stage()->getBossState(), cEventBase::kBossFight) << "the fight starts without an intro";
        step(20);
        mLast.clear();
        mTrace.clear();
        traceHandOver();
        step(1);
        const int32_t defeat = frame();
        defeatMemberBoss();
        step(1);
        EXPECT_EQ(stage()->getBossState(), cEventBase::kBossFight) << "9 turned back to 5 at once";
        if (m.nextCharacter < 0)
        {
            ASSERT_TRUE(runUntil([&] { return stage()->progress != m.needs; }, 400));
            // The last member: covered, the music off, and the door scene takes over from there (the stage
            // moves the progress on to the door's in the same frame).
            EXPECT_TRUE(stage()->progress == m.after || stage()->progress == cEvent09::kProgressDoor)
                << stage()->progress;
            const int32_t lock = tracedAt("lock 1", defeat);
            ASSERT_GE(lock, 0);
            const int32_t cover = wipeAt(4, lock);
            ASSERT_GE(cover, lock + 120);
            EXPECT_GE(startedAt("sound", cueA, cover), cover);
            EXPECT_GE(startedAt("sound", cueB, cover), cover);
            EXPECT_TRUE(inputLocked());
            EXPECT_FALSE(sApplication::instance()->isBgmPlaying());
            EXPECT_EQ(wipeAt(5, cover), -1) << "not revealed";
            EXPECT_NE(stage()->getWipeMask(), nullptr) << "the cover stays";
            ASSERT_TRUE(runUntil([&] { return stage()->getPhase() == cEvent09::kPhaseDoor; }, 5))
                << "the door scene follows";
            TearDown();
            continue;
        }
        ASSERT_TRUE(runUntil([&] { return member()->isHandedOver(); }, 400));
        step(2);
        // lock, wait 120, wipe 4, (hold,) placement, character, lock, solo flag, the cue pair, wipe 5,
        // resume, unlock.
        const int32_t lock = tracedAt("lock 1", defeat);
        ASSERT_GE(lock, 0);
        const int32_t cover = wipeAt(4, lock);
        ASSERT_GE(cover, lock + 120) << "the wait of 120 frames";
        const int32_t placed = tracedAt("x " + std::to_string(static_cast<int32_t>(m.nextStart.x)), cover);
        ASSERT_GT(placed, cover);
        const int32_t changed = tracedAt("character " + std::to_string(m.nextCharacter), cover);
        ASSERT_GE(changed, placed - 1);
        if (m.holdCamera)
        {
            EXPECT_EQ(tracedAt("hold 1", cover), placed) << "held across the placement";
            EXPECT_EQ(tracedAt("hold 0", placed), placed + 1) << "and let go the next frame";
            EXPECT_GT(changed, placed) << "the character after the placement";
        }
        else
        {
            EXPECT_EQ(tracedAt("hold 1", cover), -1);
            EXPECT_LE(changed, placed + 1) << "the character with the placement";
        }
        // (The stage made the member play alone already; a new character comes with the lock set again.)
        const int32_t charlock = tracedAt("charlock 1", changed);
        const int32_t cues = startedAt("sound", cueA, changed);
        ASSERT_GE(cues, changed);
        EXPECT_LE(charlock, cues) << "the character lock before the cue pair";
        EXPECT_EQ(startedAt("sound", cueB, changed), cues) << "the pair together";
        const int32_t reveal = wipeAt(5, cues);
        ASSERT_GE(reveal, cues);
        const int32_t resumed = tracedAt("counting 1", reveal);
        const int32_t unlocked = tracedAt("lock 0", reveal);
        ASSERT_GT(resumed, reveal);
        EXPECT_EQ(unlocked, resumed) << "resume and unlock together, after the reveal";
        // Where it leaves the stage.
        EXPECT_EQ(stage()->progress, m.after);
        EXPECT_EQ(character(), m.nextCharacter);
        EXPECT_NEAR(player()->getPos().x, m.nextStart.x, 1.0f);
        EXPECT_NEAR(player()->getPos().y, m.nextStart.y, 1.0f);
        EXPECT_EQ(player()->getDirection() != 0, m.nextFacing < 0.0f) << "facing";
        EXPECT_TRUE((player()->controlFlags & cPlBase::kControlNoChange) != 0);
        EXPECT_TRUE((sGameManager::instance()->getRunFlags() & sGameManager::kRunFlagPartyWiped) != 0);
        EXPECT_FALSE(scene()->getCamera()->isHold());
        EXPECT_EQ(stage()->getBossState(), cEventBase::kBossFight);
        TearDown();
    }
}

TEST_F(cEvent09BattleTest, ADeathInAMemberBattleRebuildsWithTheSameMemberWhereTheStageLeftThem)
{
    struct cRow
    {
        int32_t progress;
        /// Where the stage left the member: its checkpoint.
        IceVector3 start;
    };
    const cRow kRows[] = {{1, cEvent09MapTaskWarp::kLanding},
                          {2, cEvent09MapTaskMember::kMembers[0].nextStart},
                          {3, cEvent09MapTaskMember::kMembers[1].nextStart}};
    for (const cRow& row : kRows)
    {
        SCOPED_TRACE(row.progress);
        const size_t room = static_cast<size_t>(row.progress - 1);
        begin(row.progress);
        stage()->placePlayer(row.start, 1.0f);
        ASSERT_TRUE(runUntil([&] { return stage()->getRespawnPriority() != 0; }, 120)) << "the checkpoint";
        enterMemberRoom(room);
        ASSERT_TRUE(member()->isStaged());
        ASSERT_NO_FATAL_FAILURE(dieAndBuildAgain());
        EXPECT_EQ(stage()->progress, row.progress);
        EXPECT_EQ(character(), row.progress) << "the same member again";
        EXPECT_TRUE((player()->controlFlags & cPlBase::kControlNoChange) != 0);
        EXPECT_NEAR(player()->getPos().x, row.start.x, 1.0f);
        EXPECT_NEAR(player()->getPos().y, row.start.y, 1.0f);
        // The member's room stages the fight again.
        enterMemberRoom(room);
        EXPECT_TRUE(member()->isStaged());
        TearDown();
    }
}

// The final room's death (a broken chant kills the player, and the room makes any death there the whole
// party's): the defeated screen's life, then the stage built again at the checkpoint where the door scene left
// the player, before the way to the boss, so the fight can be fought again.
TEST_F(cEvent09BattleTest, ADeathInTheFinalRoomBuildsTheStageAgainBeforeTheWayToTheBoss)
{
    begin(cEvent09::kProgressDoor);
    stage()->placePlayer(cEvent09::kDoorEnd, 1.0f);
    ASSERT_TRUE(runUntil([&] { return stage()->getRespawnPriority() != 0; }, 120)) << "the checkpoint recorded";
    // On the landing west of the arena, short of the trigger line.
    stage()->placePlayer({4200.0f, 768.0f, 0.0f}, 1.0f);
    ASSERT_TRUE(runUntil([&] { return bossTask() != nullptr; }, 60)) << "the arena's task";
    const int32_t lives = sGameManager::instance()->getLives();
    sGameManager* game = sGameManager::instance();
    game->setRunFlags(game->getRunFlags() | sGameManager::kRunFlagPartyWiped);
    ASSERT_NO_FATAL_FAILURE(dieAndBuildAgain());
    EXPECT_EQ(sGameManager::instance()->getLives(), lives - 1) << "the defeated screen's way";
    EXPECT_EQ(stage()->progress, cEvent09::kProgressDoor);
    EXPECT_EQ(character(), 1);
    EXPECT_NEAR(player()->getPos().x, cEvent09::kDoorEnd.x, 1.0f);
    EXPECT_NEAR(player()->getPos().y, cEvent09::kDoorEnd.y, 1.0f);
    EXPECT_FALSE(inputLocked());
}

TEST_F(cEvent09BattleTest, AMemberBossThatNeverWritesNineIsLoggedOnceAndWaitedFor)
{
    begin(1);
    enterMemberRoom(0);
    testing::internal::CaptureStderr();
    step(cEventBase::kMissingWorkLogFrames + 100);
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string line = "the member's boss's defeat has not come after 1800 frames";
    const size_t first = log.find(line);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "once";
    EXPECT_EQ(stage()->getBossState(), cEventBase::kBossFight);
    EXPECT_FALSE(inputLocked()) << "input free";
    EXPECT_TRUE(sGameManager::instance()->isCounting());
    EXPECT_EQ(stage()->progress, 1);
    // A 9 even now hands over.
    defeatMemberBoss();
    ASSERT_TRUE(runUntil([&] { return member()->isHandedOver(); }, 400));
    EXPECT_EQ(stage()->progress, 2);
}

TEST_F(cEvent09BattleTest, TheBossRoadEndsInTheSoulReleaseEndingAndOneStageEnd)
{
    cNineAchievements* store = useAchievements();
    begin(cEvent09::kProgressDoor);
    watch("bgm", [] { return sApplication::instance()->getBgmNumber(); });
    watch("counting", [] { return sGameManager::instance()->isCounting() ? 1.0 : 0.0; });
    stage()->placePlayer(kBattleNineArena, 1.0f);
    ASSERT_TRUE(runUntil([&] { return bossTask() != nullptr; }, 60)) << "the arena's task";
    cEvent09MapTaskBoss* task = bossTask();
    IceTSharedPointer<IceTask> held(task);
    cScriptedBoss::spawn(4776.0f, 768.0f);
    ASSERT_TRUE(runUntil([&] { return mTriggerFrame >= 0; }, 30)) << "the trigger";
    // Music 41 thirty frames after the trigger (the wait's frames counted down to below 0), while play time
    // still stands.
    ASSERT_TRUE(runUntil([&] { return mStates.back() == cEventBase::kBossFight; }, 600));
    int32_t music41 = -1;
    bool stoodUntilMusic = true;
    for (const std::string& line : records())
    {
        int32_t at = -1;
        if (music41 < 0 && line.find(" bgm = 41") != std::string::npos && std::sscanf(line.c_str(), "%d", &at) == 1)
        {
            music41 = at;
        }
    }
    for (const std::string& line : records())
    {
        int32_t at = -1;
        if (line.find(" counting = 1") != std::string::npos && std::sscanf(line.c_str(), "%d", &at) == 1 &&
            at > mTriggerFrame && at <= music41)
        {
            stoodUntilMusic = false;
        }
    }
    EXPECT_GE(music41 - mTriggerFrame, 30) << text(mBgms);
    EXPECT_LE(music41 - mTriggerFrame, 31);
    EXPECT_TRUE(stoodUntilMusic) << "play time stood until the music";
    EXPECT_FALSE(mTriggerSeen.counting);
    EXPECT_EQ(mAt[cEventBase::kBossIntro].counting, false);
    EXPECT_EQ(mAt[cEventBase::kBossFight].bgm, cEvent09MapTaskBoss::kFightBgm);
    EXPECT_FALSE(mAt[cEventBase::kBossFight].locked);
    // The arena is one screen: the camera stands still on it.
    EXPECT_NEAR(mAt[cEventBase::kBossFight].cameraX, 4600.0f, 1.0f);
    // The walk up to the boss is over before the defeat is acknowledged.
    ASSERT_TRUE(runUntil([&] { return mStates.back() >= cEventBase::kBossDefeatHandled; }, 600));
    const cRoadSnapshot& at8 = mAt[cEventBase::kBossDefeatHandled];
    EXPECT_NEAR(at8.player.x, stage()->roomLeftEdge(at8.player.x) + cEvent09MapTaskBoss::kDefeatWalk, 4.0f);
    EXPECT_FALSE(cPlWork::isDemoControl(cPlWork::getPlayerLink()));
    EXPECT_FALSE(at8.counting);
    // The ending: each request after the status before it, the stage end in the frame of the last request.
    std::vector<std::pair<int32_t, uint16_t>> bits;
    int32_t endFrame = -1;
    afterEachFrame(
        [&]
        {
            if (auto* picture = dynamic_cast<cGmkDemo09*>(task->picture.get()))
            {
                for (const uint16_t bit : {cGmkDemoStoryBits::kReqStart, cGmkDemoStoryBits::kInDone,
                                           cGmkDemoStoryBits::kReqSlide, cGmkDemoStoryBits::kSlideDone,
                                           cGmkDemoStoryBits::kReqAnime, cGmkDemoStoryBits::kTextDone,
                                           cGmkDemoStoryBits::kReqOut})
                {
                    const bool had = std::any_of(bits.begin(), bits.end(), [&](auto& b) { return b.second == bit; });
                    if (!had && picture->hasDemoFlags(bit))
                    {
                        bits.push_back({frame(), bit});
                    }
                }
            }
            if (endFrame < 0 && task->getStageEnds() > 0)
            {
                endFrame = frame();
            }
        });
    script(frame() + 1, kBattleNineButtonDecide, cAction::kHold);
    ASSERT_TRUE(runUntil([&] { return task->getStageEnds() > 0; }, 4000)) << "the stage end";
    ASSERT_EQ(bits.size(), 7u);
    const uint16_t order[] = {cGmkDemoStoryBits::kReqStart, cGmkDemoStoryBits::kInDone,
                              cGmkDemoStoryBits::kReqSlide, cGmkDemoStoryBits::kSlideDone,
                              cGmkDemoStoryBits::kReqAnime, cGmkDemoStoryBits::kTextDone,
                              cGmkDemoStoryBits::kReqOut};
    for (size_t i = 0; i < bits.size(); ++i)
    {
        EXPECT_EQ(bits[i].second, order[i]) << i;
    }
    EXPECT_GE(bits[2].first, bits[1].first + 30) << "the hold after the intro";
    EXPECT_GE(bits[4].first, bits[3].first + 35) << "after the slide";
    EXPECT_GE(bits[6].first, bits[5].first + 60) << "after the text";
    EXPECT_EQ(endFrame, bits[6].first) << "the stage end in the frame of the last request";
    EXPECT_EQ(store->names, std::vector<std::string>{"NEW_ACHIEVEMENT_1_2"});
    EXPECT_TRUE(task->isEndingDone());
    step(60);
    EXPECT_EQ(task->getStageEnds(), 1) << "once";
    EXPECT_FALSE(task->isHoldingPlay());
    EXPECT_FALSE(task->isHoldingInput());
}

TEST_F(cEvent09BattleTest, ARoadCutOffMidWayGivesBackPlayTimeInputAndTheHitsDuringThePause)
{
    begin(cEvent09::kProgressDoor);
    stage()->placePlayer(kBattleNineArena, 1.0f);
    ASSERT_TRUE(runUntil([&] { return bossTask() != nullptr; }, 60));
    cEvent09MapTaskBoss* task = bossTask();
    IceTSharedPointer<IceTask> held(task);
    ASSERT_TRUE(runUntil([&] { return task->isHoldingPlay() && task->isHoldingInput(); }, 30));
    // No boss comes: the road stays in the intro, the hits kept during the pause.
    ASSERT_TRUE(runUntil([&] { return stage()->getBossState() == cEventBase::kBossIntro; }, 200));
    EXPECT_TRUE(scene()->getContext().isHitsDuringPause());
    // The camera leaves the arena's code: the task goes.
    stage()->placePlayer(kBattleNineRooms[2], 1.0f);
    step(3);
    EXPECT_FALSE(task->isHoldingPlay());
    EXPECT_FALSE(task->isHoldingInput());
    EXPECT_FALSE(inputLocked());
    EXPECT_TRUE(sGameManager::instance()->isCounting());
    EXPECT_FALSE(scene()->getContext().isHitsDuringPause());
    EXPECT_EQ(task->getStageEnds(), 0);
}

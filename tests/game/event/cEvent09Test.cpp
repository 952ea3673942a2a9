// The ninth stage's event on its own map of the data set, in the room runner, its progress given to the event
// as the stage makes it: the character, music, character lock and solo flag of each progress, and again after
// a restart; the warp scene from the drop off the start's ledge, its skip, and a warp room at a later
// progress; the door scene once the third member has won, its skip, the stage built again at the door's end
// after it, and the cast gone after every scene and with the event; a gate's sprite set that does not load.

#include "game/event/cEvent09.h"
#include "game/event/cEvent09MapTask.h"

#include "engine/core/IceNameHash.h"
#include "game/framework/cGameData.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/gimmick/cGmkBs10Character.h"
#include "game/hud/cHudScreenMask2.h"
#include "game/player/cPlBase.h"
#include "game/player/cPlWork.h"
#include "game/scene/cSceneParams.h"
#include "tests/game/event/cStageRoadRoom.h"
#include "tests/game/support/cStageRoad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using cStageRoad::inOrder;
using cStageRoad::text;

constexpr int32_t kNineButtonRight = 1;
/// Frames a scene may take: the warp runs some 700, the door some 600.
constexpr int32_t kNineSceneLimit = 1500;

/// The progress the next stage-9 event is made with.
int32_t sNineProgress = 0;
cEventBase* makeStageNine(const cSceneStageParams& /*params*/)
{
    static cSceneStageParams stage(9, 8);
    auto* event = new cEvent09(stage);
    event->progress = sNineProgress;
    return event;
}

class cEvent09Test : public cStageRoadRoom<cEvent09, cEvent09MapTaskWarp>
{
protected:
    // Each test starts the game itself (beginStage).
    void SetUp() override {}
    void TearDown() override
    {
        stopGame();
        setEventFactory(nullptr);
        sNineProgress = 0;
    }

    /// Stage 9 at `progress` for a new game of `type`, until it is in `phase` with a player.
    void begin(int32_t progress, int32_t type = 0, int32_t phase = cEvent09::kPhasePlay,
               std::vector<std::string> missing = {})
    {
        sNineProgress = progress;
        beginStage({.factory = &makeStageNine,
                    .stage = 9,
                    .playPhase = phase,
                    .type = type,
                    .missingFiles = std::move(missing)});
    }

    cEvent09MapTaskWarp* warp() { return bossTask(); }
    cGameData* record() { return sDataManager::instance()->getGameData(sDataManager::kCurrentSlot); }
    int32_t character() { return cPlWork::getCharacter(cPlWork::getPlayerLink()); }
    bool locked() { return player() != nullptr && (player()->controlFlags & cPlBase::kControlNoChange) != 0; }
    bool solo() { return (sGameManager::instance()->getRunFlags() & sGameManager::kRunFlagPartyWiped) != 0; }
    bool inputLocked() { return scene()->getContext().isInputLock(); }
    float feetY() { return cPlWork::getPositionAt(cPlWork::getPlayerLink(), -1.0f).y; }

    /// The stage built again as a death does it: play ended, then set-up with the stage entered.
    void restart()
    {
        betweenFrames([this] { stage()->setPhase(cEventBase::kPhaseEnded); });
        step(2);
        betweenFrames([this] { stage()->setPhase(cEventBase::kPhaseSetUp); });
        ASSERT_TRUE(
            runUntil([&] { return stage()->getPhase() == cEvent09::kPhasePlay && isPlaying(); }, 1500));
        step(2);
    }

    /// Off the start's ledge into the shaft, until the feet have dropped past y 2410.
    void dropIntoTheShaft()
    {
        script(frame() + 1, kNineButtonRight, cAction::kHold);
        ASSERT_TRUE(runUntil([&] { return feetY() <= 2410.0f; }, 300)) << "fell off the ledge";
        script(frame() + 1, kNineButtonRight, cAction::kRelease);
    }
    void holdPause() { script(frame() + 1, cEvent09::kButtonPause, cAction::kHold); }
    void releasePause() { script(frame() + 1, cEvent09::kButtonPause, cAction::kRelease); }

    /// The wipes played since the test began, by index, in order.
    std::vector<int32_t> wipes() const
    {
        std::vector<int32_t> seen;
        for (const std::string& line : records())
        {
            for (int32_t index = 0; index < 8; ++index)
            {
                char started[40];
                std::snprintf(started, sizeof started, "seq 0x%08x started",
                              IceNameHash(cHudScreenMask2::getWipeName(index)));
                if (line.find(started) != std::string::npos)
                {
                    seen.push_back(index);
                }
            }
        }
        return seen;
    }
    /// How often music `n`'s clip started.
    size_t musicStarts(int32_t n) const
    {
        char clip[16];
        std::snprintf(clip, sizeof clip, "BGM_%02d_0", n);
        char started[40];
        std::snprintf(started, sizeof started, "0x%08x started", IceNameHash(clip));
        size_t count = 0;
        for (const std::string& line : records())
        {
            count += line.find(started) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    /// The cast of a scene as it stands now.
    std::vector<IceWeakLink<cWork>> castOf(const cEvent09Cast& cast)
    {
        return {cast.copyCorvia, cast.copyOstric, cast.copyVekkel, cast.gate};
    }
    /// Whether every link of `cast` has emptied.
    static bool allGone(const std::vector<IceWeakLink<cWork>>& cast)
    {
        for (const IceWeakLink<cWork>& link : cast)
        {
            if (link.get() != nullptr)
            {
                return false;
            }
        }
        return true;
    }
};
} // namespace

TEST_F(cEvent09Test, EachProgressPutsItsCharacterItsMusicItsLockAndItsSoloFlagAlsoAfterARestart)
{
    struct cRow
    {
        int32_t progress;
        int32_t character;
        int32_t music;
        bool solo;
    };
    // Progress 0 keeps the new game's Torhaven; 4 starts the door scene at once, which moves it on to 5.
    const cRow kRows[] = {{0, 0, 11, false}, {1, 1, 29, true}, {2, 2, 29, true},
                          {3, 3, 29, true},  {4, 1, 12, true}, {5, 1, 12, false}};
    for (const cRow& row : kRows)
    {
        SCOPED_TRACE(row.progress);
        begin(row.progress, 0,
              row.progress == cEvent09::kProgressThirdWon ? cEvent09::kPhaseDoor : cEvent09::kPhasePlay);
        EXPECT_EQ(character(), row.character);
        EXPECT_EQ(record()->getCurrentMember(), row.character);
        EXPECT_TRUE(inOrder(mBgms, {row.music})) << text(mBgms);
        EXPECT_EQ(locked(), row.solo);
        EXPECT_EQ(solo(), row.solo);
        // Built again after a death, the stage puts the same member in front (4 has moved on to 5).
        if (row.progress == cEvent09::kProgressThirdWon)
        {
            ASSERT_TRUE(
                runUntil([&] { return stage()->getPhase() == cEvent09::kPhasePlay; }, kNineSceneLimit));
        }
        restart();
        const int32_t after = stage()->progress;
        EXPECT_EQ(after,
                  row.progress == cEvent09::kProgressThirdWon ? cEvent09::kProgressDoor : row.progress);
        EXPECT_EQ(character(), cEvent09::characterFor(after) < 0 ? 0 : cEvent09::characterFor(after));
        EXPECT_EQ(sApplication::instance()->getBgmNumber(), cEvent09::musicFor(after));
        EXPECT_EQ(locked(), cEvent09::isSolo(after));
        EXPECT_EQ(solo(), cEvent09::isSolo(after));
        TearDown();
    }
}

TEST_F(cEvent09Test, TheWarpWaitsForTheFeetAtTwoThousandFourHundredTenThenPlaysAndLeavesCorvia)
{
    begin(0);
    ASSERT_NE(warp(), nullptr) << "the start's room is a warp room";
    // On the ledge the feet stand above the line: nothing begins.
    step(30);
    EXPECT_GT(feetY(), 2410.0f);
    EXPECT_FALSE(inputLocked());
    EXPECT_EQ(warp()->gate.get(), nullptr);
    dropIntoTheShaft();
    ASSERT_TRUE(runUntil([&] { return warp()->gate.get() != nullptr; }, 120)) << "the scene began";
    EXPECT_TRUE(inputLocked());
    EXPECT_EQ(stage()->progress, cEvent09::kProgressStart);
    const std::vector<IceWeakLink<cWork>> cast = castOf(*warp());
    ASSERT_TRUE(runUntil([&] { return warp()->demoDone != 0; }, kNineSceneLimit));
    step(2);
    EXPECT_EQ(stage()->progress, cEvent09::kProgressWarped);
    EXPECT_EQ(character(), 1) << "Corvia";
    EXPECT_NEAR(player()->getPos().x, 2040.0f, 1.0f);
    EXPECT_NEAR(player()->getPos().y, 2432.0f, 1.0f);
    EXPECT_TRUE(allGone(cast)) << "the copies and the gate went at the scene's end";
    EXPECT_EQ(sApplication::instance()->getBgmNumber(), 29);
    EXPECT_FALSE(inputLocked());
    EXPECT_TRUE(sGameManager::instance()->isCounting());
    EXPECT_TRUE(locked());
    EXPECT_TRUE(solo());
    EXPECT_EQ(stage()->getBossState(), 3) << "the gate's finish";
}

TEST_F(cEvent09Test, HeldPauseSkipsTheWarpToTheSameEndAsTheWholeScene)
{
    begin(0);
    dropIntoTheShaft();
    ASSERT_TRUE(runUntil([&] { return warp()->gate.get() != nullptr; }, 120));
    step(60);
    const std::vector<IceWeakLink<cWork>> cast = castOf(*warp());
    holdPause();
    ASSERT_TRUE(runUntil([&] { return sApplication::instance()->getBgmNumber() == 29; }, 300));
    releasePause();
    step(30);
    EXPECT_EQ(warp()->demoDone, 0) << "the scene did not run to its end";
    EXPECT_EQ(stage()->progress, cEvent09::kProgressWarped) << "set by the scene's clean-up";
    EXPECT_EQ(character(), 1);
    EXPECT_NEAR(player()->getPos().x, 2040.0f, 1.0f);
    EXPECT_NEAR(player()->getPos().y, 2432.0f, 1.0f);
    EXPECT_TRUE(allGone(cast));
    EXPECT_FALSE(inputLocked());
    EXPECT_TRUE(sGameManager::instance()->isCounting());
    EXPECT_TRUE(locked());
    EXPECT_TRUE(solo());
    EXPECT_EQ(player()->controlFlags & cPlBase::kControlHidden, 0u) << "shown";
}

TEST_F(cEvent09Test, AfterTheWarpAWarpRoomTouchesNothingAndPauseSkipsNothing)
{
    struct cCase
    {
        const char* name;
        bool farRoom;
    };
    for (const cCase c : {cCase{"the start's shaft, pause held", false}, cCase{"the far warp room", true}})
    {
        SCOPED_TRACE(c.name);
        begin(cEvent09::kProgressWarped);
        const int32_t music = sApplication::instance()->getBgmNumber();
        const size_t wipesBefore = wipes().size();
        if (c.farRoom)
        {
            stage()->placePlayer({4200.0f, 520.0f, 0.0f}, 1.0f);
            ASSERT_TRUE(runUntil([&] { return warp() != nullptr; }, 60));
        }
        else
        {
            // Held once the feet are past the line, where the first time it would skip; here it only opens
            // the game's own pause menu.
            dropIntoTheShaft();
            holdPause();
        }
        step(120);
        releasePause();
        step(2);
        EXPECT_EQ(stage()->progress, cEvent09::kProgressWarped);
        EXPECT_EQ(sApplication::instance()->getBgmNumber(), music);
        // (The pause menu stands over the stage now: the record says who plays.)
        EXPECT_EQ(record()->getCurrentMember(), 1);
        EXPECT_GT(std::abs(player()->getPos().x - 2040.0f), 400.0f) << "not moved on";
        if (c.farRoom)
        {
            EXPECT_EQ(wipes().size(), wipesBefore);
            EXPECT_FALSE(inputLocked());
            EXPECT_TRUE(sGameManager::instance()->isCounting());
        }
        ASSERT_NE(warp(), nullptr);
        EXPECT_EQ(warp()->gate.get(), nullptr);
        EXPECT_EQ(warp()->demoDone, 0);
        TearDown();
    }
}

TEST_F(cEvent09Test, TheThirdWinPlaysTheDoorSceneAndPlayGoesOnBeforeTheWayToTheBoss)
{
    begin(3);
    const size_t wipesBefore = wipes().size();
    betweenFrames([this] { stage()->progress = cEvent09::kProgressThirdWon; });
    ASSERT_TRUE(runUntil([&] { return stage()->gate.get() != nullptr; }, 300)) << "the door scene began";
    EXPECT_EQ(stage()->progress, cEvent09::kProgressDoor);
    EXPECT_EQ(stage()->getPhase(), cEvent09::kPhaseDoor);
    const std::vector<IceWeakLink<cWork>> cast = castOf(*stage());
    ASSERT_TRUE(runUntil([&] { return stage()->doorDone != 0; }, kNineSceneLimit));
    ASSERT_TRUE(runUntil([&] { return stage()->getPhase() == cEvent09::kPhasePlay; }, 120));
    step(2);
    EXPECT_TRUE(inOrder(mPhases, {cEvent09::kPhasePlay, cEvent09::kPhaseDoor, cEvent09::kPhasePlay}))
        << text(mPhases);
    // The scene's own wipes, then only the wrapper's reveal.
    const std::vector<int32_t> all = wipes();
    EXPECT_EQ(std::vector<int32_t>(all.begin() + static_cast<std::ptrdiff_t>(wipesBefore), all.end()),
              (std::vector<int32_t>{5, 4, 5}));
    EXPECT_EQ(character(), 1);
    EXPECT_NEAR(player()->getPos().x, 3240.0f, 1.0f);
    EXPECT_NEAR(player()->getPos().y, 1472.0f, 1.0f);
    EXPECT_TRUE(inOrder(mBgms, {12})) << text(mBgms);
    EXPECT_EQ(musicStarts(12), 1u);
    EXPECT_TRUE(allGone(cast));
    EXPECT_FALSE(inputLocked());
    EXPECT_TRUE(sGameManager::instance()->isCounting());
    EXPECT_EQ(stage()->getBossState(), cEventBase::kBossIdle);
    EXPECT_EQ(player()->controlFlags & cPlBase::kControlHidden, 0u) << "shown";
    // The stage's checkpoint there: built again after a death, the stage puts character 1 back before the
    // way to the boss, not on the start's ledge walled off from it.
    ASSERT_TRUE(runUntil([&] { return stage()->getRespawnPriority() != 0; }, 120)) << "the checkpoint recorded";
    restart();
    EXPECT_EQ(stage()->progress, cEvent09::kProgressDoor);
    EXPECT_EQ(character(), 1);
    EXPECT_NEAR(player()->getPos().x, 3240.0f, 1.0f);
    EXPECT_NEAR(player()->getPos().y, 1472.0f, 1.0f);
}

TEST_F(cEvent09Test, HeldPauseSkipsTheDoorAndLeavesPlayTimeInputAndDoneToThePlayPhase)
{
    struct cCase
    {
        const char* name;
        /// Frames into the scene the skip comes: before its music, or after it.
        int32_t at;
    };
    for (const cCase c : {cCase{"before the music", 20}, cCase{"after the music", 300}})
    {
        SCOPED_TRACE(c.name);
        begin(3);
        // As the third battle leaves the stage: play stopped and input locked.
        betweenFrames(
            [this]
            {
                sGameManager::instance()->pause();
                stage()->setInputLock(true);
                stage()->progress = cEvent09::kProgressThirdWon;
            });
        ASSERT_TRUE(runUntil([&] { return stage()->gate.get() != nullptr; }, 300));
        const std::vector<IceWeakLink<cWork>> cast = castOf(*stage());
        step(c.at);
        const bool hadMusic = stage()->doorMusic != 0;
        EXPECT_EQ(hadMusic, c.at > 200);
        holdPause();
        ASSERT_TRUE(runUntil(
            [&]
            {
                return std::abs(player()->getPos().x - 3240.0f) < 1.0f &&
                       std::abs(player()->getPos().y - 1472.0f) < 1.0f;
            },
            120));
        releasePause();
        // Until the play phase is entered again the skip has given nothing back.
        EXPECT_EQ(stage()->doorDone, 0);
        EXPECT_TRUE(inputLocked());
        EXPECT_FALSE(sGameManager::instance()->isCounting());
        ASSERT_TRUE(runUntil([&] { return stage()->getPhase() == cEvent09::kPhasePlay; }, 300));
        step(2);
        EXPECT_EQ(stage()->doorDone, 0);
        EXPECT_FALSE(inputLocked());
        EXPECT_TRUE(sGameManager::instance()->isCounting());
        EXPECT_EQ(stage()->getBossState(), cEventBase::kBossIdle);
        EXPECT_EQ(character(), 1);
        EXPECT_NEAR(player()->getPos().x, 3240.0f, 1.0f);
        EXPECT_TRUE(inOrder(mBgms, {12})) << text(mBgms);
        EXPECT_EQ(musicStarts(12), 1u) << "started once, by the scene or by the skip";
        EXPECT_TRUE(allGone(cast));
        TearDown();
    }
}

TEST_F(cEvent09Test, AnEventThatGoesDismissesItsCopiesAndEndsItsGate)
{
    begin(cEvent09::kProgressWarped);
    static cSceneStageParams params(9, 8);
    IceTSharedPointer<cEvent09> other(new cEvent09(params));
    betweenFrames([&] { other->placeCast(nullptr); });
    step(2);
    const std::vector<IceWeakLink<cWork>> cast = castOf(*other);
    ASSERT_FALSE(allGone(cast));
    other.reset();
    for (const IceWeakLink<cWork>& link : cast)
    {
        ASSERT_NE(link.get(), nullptr);
        EXPECT_TRUE(link.get()->isEndRequested());
        if (auto* copy = dynamic_cast<cGmkBs10Character*>(link.get()))
        {
            EXPECT_NE(copy->flags & cGmkBs10Character::kReleaseRequest, 0) << "dismissed";
        }
    }
    ASSERT_TRUE(runUntil([&] { return allGone(cast); }, 10));
}

TEST_F(cEvent09Test, WithoutTheGatesSpriteSetBothScenesLogItAndStillEnd)
{
    testing::internal::CaptureStderr();
    begin(0, 0, cEvent09::kPhasePlay, {"Set30_01.osb"});
    dropIntoTheShaft();
    ASSERT_TRUE(runUntil([&] { return warp()->demoDone != 0; }, kNineSceneLimit));
    betweenFrames([this] { stage()->progress = cEvent09::kProgressThirdWon; });
    ASSERT_TRUE(runUntil([&] { return stage()->doorDone != 0; }, kNineSceneLimit));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Set30_01.osb"), std::string::npos) << log;
    EXPECT_EQ(stage()->progress, cEvent09::kProgressDoor);
}

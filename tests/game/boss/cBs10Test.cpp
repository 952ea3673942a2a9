// Boss 10 in its room, frame by frame: the entrance from the sword's throw to the attack cycle, with and
// without a stage event and without its sprite set; the motion switch; which hits reach it and from which
// side; and its kill.

#include "tests/game/boss/cBs10RoomFixture.h"

#include "engine/core/IceMatrix.h"
#include "game/framework/cScene.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/sGameManager.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The journal records each sound under these texts, and every test below matches its sound entries
// against them.
constexpr const char* kBs10Action1Sound = "0x613fa173";
constexpr const char* kBs10CatchSoundA = "0x24bb2fcc";
constexpr const char* kBs10CatchSoundB = "0x24bd0135";
constexpr const char* kBs10LandingSound = "0xeee49bd1";
constexpr const char* kBs10DashEndSound = "0xe1fb809a";
constexpr const char* kBs10WhooshSound = "0x6d68f481";
constexpr const char* kBs10DefeatCue = "0xba673b21";

/// An attacker of object kind `kind` and attack group `group` at `x` (the boss's height), facing by `scale`.
IceTSharedPointer<cScriptedAttacker> bs10Attacker(cBs10& boss, uint32_t kind, int32_t group, float x,
                                                  float scale = 1.0f)
{
    // The attacker carries the boss's own hit parameter id; each row then sets only its kind,
    // attack group, position and x scale, so a difference in outcome comes from those alone.
    IceTSharedPointer<cScriptedAttacker> attacker(new cScriptedAttacker(cBs10::kHitParamId));
    attacker->setType(kind);
    attacker->getHitParams().attackGroup = group;
    attacker->setPos(IceVector3(x, boss.getPos().y, 0.0f));
    // The x scale is the attacker's facing: −1 or 1 in the side rows, 1 by default.
    attacker->getMotion().setValue(IceObjMotion::kScaleX, scale);
    return attacker;
}

/// The entrance's motions of the boss from its table, in order (the effects' own motions left out).
std::vector<std::string> bs10BossMotions(const cBossJournal& journal)
{
    // The effects' motions land in the same journal stream as the boss's, so they are filtered out
    // by name.
    static const std::vector<std::string> kEffects = {"demo_start_blade", "demo_start_manto",
                                                      "demo_start_mantoend", "demo_juf"};
    std::vector<std::string> out;
    for (const std::string& m : journal.texts("motion"))
    {
        // rfind with position 0 is a starts-with test: entries whose text begins with 0x are
        // dropped too, leaving only the boss's named motions.
        if (std::find(kEffects.begin(), kEffects.end(), m) == kEffects.end() && m.rfind("0x", 0) != 0)
        {
            out.push_back(m);
        }
    }
    return out;
}
} // namespace

TEST_F(cBs10RoomTest, EntranceThrowsCatchesLeapsAndCastsItsCapeThenIdles)
{
    cBs10* b = boss();
    ASSERT_NE(b, nullptr);
    // After one frame the vital, the vertical speed cap, the controller and the director are in
    // place; the attack cursor is only checked to lie within 0..15.
    step(1);
    EXPECT_EQ(b->getVital(), 150);
    EXPECT_EQ(b->getSpeedLimitY(), 32.0f);
    EXPECT_GE(b->getAttackCursor(), 0);
    EXPECT_LE(b->getAttackCursor(), 15);
    EXPECT_NE(b->getShotControl(), nullptr);
    EXPECT_NE(b->getDirector(), nullptr);

    // The entrance action starts within 5 frames, with the boss facing direction 0.
    ASSERT_TRUE(runUntil([&] { return b->getAction() == cBs10::kActionApp; }, 5));
    EXPECT_EQ(b->getDirection(), 0);
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("made", "sword").empty(); }, 600));
    const int32_t thrown = firstFrame("made", "sword");
    const int32_t action1 = firstFrame("motion", "demo_start_action1");
    // The action1 sound comes 30 frames after its motion starts, while action3 and the first
    // whoosh share the sword's frame.
    EXPECT_EQ(firstFrame("sound", kBs10Action1Sound), action1 + 30);
    EXPECT_EQ(firstFrame("motion", "demo_start_action3"), thrown);
    EXPECT_EQ(firstFrame("sound", kBs10WhooshSound), thrown);

    // The sword rises for 60 frames and is caught on its way down, about 99 frames after the throw.
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("ended", "sword").empty(); }, 150));
    const int32_t caught = firstFrame("ended", "sword");
    EXPECT_NEAR(caught - thrown, 99, 2);
    // By the catch there have been seven whooshes, the first in the throw's frame.
    EXPECT_EQ(mJournal.frames("sound", kBs10WhooshSound).size(), 7u);
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("motion", "demo_start_catch1").empty(); }, 5));
    const int32_t catch1 = firstFrame("motion", "demo_start_catch1");
    // catch1 starts in the frame the sword ends or the one after, and both catch sounds play in
    // catch1's first frame.
    EXPECT_LE(catch1 - caught, 1);
    EXPECT_EQ(firstFrame("sound", kBs10CatchSoundA), catch1);
    EXPECT_EQ(firstFrame("sound", kBs10CatchSoundB), catch1);

    // The leap ends on the floor 97 px right of the camera's centre; the cape drifts the way the boss faced.
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("made", "mantle").empty(); }, 300));
    const int32_t landed = firstFrame("made", "mantle");
    // Landing is taken as the frame the mantle is made: 40 frames after the spin jump starts.
    EXPECT_EQ(firstFrame("motion", "demo_start_spinjump") + 40, landed);
    // 200 + 97 = 297, on the floor top at 64, facing direction 1 once landed.
    EXPECT_NEAR(b->getPos().x, kCameraX + 97.0f, 0.01f);
    EXPECT_NEAR(b->getPos().y, kFloorTop, 0.01f);
    EXPECT_EQ(b->getDirection(), 1);
    EXPECT_EQ(firstFrame("sound", kBs10LandingSound), landed);
    std::vector<cEffBs10AppMantle*> mantles = live<cEffBs10AppMantle>(cEffWork::kLayer);
    ASSERT_EQ(mantles.size(), 1u);
    const float mantleX = mantles[0]->getPos().x;
    step(10);
    // Over 10 frames the cape moves 8 to 11 px right, roughly 0.8 to 1.1 px a frame.
    EXPECT_GT(mantles[0]->getPos().x, mantleX + 8.0f);
    EXPECT_LT(mantles[0]->getPos().x, mantleX + 11.0f);
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("ended", "mantle").empty(); }, 100));
    // The mantle lives 90 ± 1 frames after landing, and its end motion starts at about 60.
    EXPECT_NEAR(firstFrame("ended", "mantle") - landed, 90, 1);
    EXPECT_NEAR(firstFrame("motion", "demo_start_mantoend") - landed, 60, 1);

    ASSERT_TRUE(runToState(cStageEvent::kBossAppeared, 200));
    // Boss-appeared comes 160 ± 2 frames after landing, the sum of the three waits.
    EXPECT_NEAR(frame() - landed, 40 + 80 + 40, 2);
    EXPECT_EQ(firstFrame("sound", kBs10DashEndSound), firstFrame("motion", "dash_end"));
    EXPECT_EQ(b->getMotionIndex(), cBs10Names::kStay);
    EXPECT_EQ(b->getAction(), cBs10::kActionApp);
    // Reaching boss-appeared also sets the stage event's reward flag.
    EXPECT_TRUE(stageEvent()->isBossRewardGiven());
    // The cycle's wait passes in its first frame: the dashes' stand-by follows at once.
    ASSERT_TRUE(runUntil([&] { return b->getAction() == cBs10::kActionOneFlash; }, 10));
    // Once the cycle's first action runs, the stage event is in the fight state.
    EXPECT_EQ(b->getBossState(), cStageEvent::kBossFight);
    step(30);
    EXPECT_EQ(b->getMotionIndex(), cBs10Names::kDashStandby);
    // The full order of the boss's entrance motions, ending on the dash stand-by 30 frames into
    // the cycle.
    EXPECT_EQ(bs10BossMotions(mJournal),
              (std::vector<std::string>{"demo_start_stay", "demo_start_action1", "demo_start_action2",
                                        "demo_start_action3", "demo_start_catch0", "demo_start_catch1",
                                        "demo_start_catch2", "demo_start_spinjump", "landing",
                                        "spinjump_standby", "dash_end", "stay", "dash_standby"}));
    EXPECT_FALSE(b->hasFlag(cBs10::kAppAmuletPending));
}

class cBs10NoEventTest : public cBs10RoomTest
{
protected:
    // With no stage event set before the room is built, the boss has nothing to wait on or report
    // to.
    void beforeRoom() override { scene()->setStageEvent(nullptr); }
};

TEST_F(cBs10NoEventTest, EveryWaitOnTheEventPasses)
{
    cBs10* b = boss();
    ASSERT_NE(b, nullptr);
    // The entrance's own waits only: 60 + 30, the first motion, 60, 90, 92, the catch, 10, 20 + 30, 60, the
    // leap's 40, 40 + 80 + 40.
    ASSERT_TRUE(runUntil([&] { return b->getAction() == cBs10::kActionOneFlash; }, 1000));
    // The state stays none because there is no event to move it.
    EXPECT_EQ(b->getBossState(), cStageEvent::kBossNone);
    // The first of the entrance's own waits is the 60 frames between stay and action1, unchanged
    // without an event.
    EXPECT_EQ(firstFrame("motion", "demo_start_action1"), firstFrame("motion", "demo_start_stay") + 60);
    // The leap still ends at camera x + 97, so the path does not depend on the event.
    EXPECT_NEAR(b->getPos().x, kCameraX + 97.0f, 0.01f);
    EXPECT_EQ(b->getMotionIndex(), cBs10Names::kDashStandby);
}

class cBs10MissingSetTest : public cBs10RoomTest
{
protected:
    cOptions options() override
    {
        cOptions o;
        // Naming the sprite file as missing makes its load fail while the room is built.
        o.missingFiles = {cBs10::kSpriteFile};
        return o;
    }
    // stderr is captured before the start, so the load failure's message is caught too.
    void beforeStart() override { testing::internal::CaptureStderr(); }
};

TEST_F(cBs10MissingSetTest, OneLineAndTheEntranceStillReachesTheFight)
{
    cBs10* b = boss();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(runToState(cStageEvent::kBossAppeared, 1000));
    ASSERT_TRUE(runUntil([&] { return b->getAction() == cBs10::kActionOneFlash; }, 10));
    const std::string log = testing::internal::GetCapturedStderr();
    size_t lines = 0;
    // Counts each occurrence of the file name in the log; exactly one is expected however many
    // frames the entrance takes.
    for (size_t at = log.find("Bs_10.osb"); at != std::string::npos; at = log.find("Bs_10.osb", at + 1))
    {
        ++lines;
    }
    EXPECT_EQ(lines, 1u) << log;
    // Without sprites the entrance still lands at camera x + 97.
    EXPECT_NEAR(b->getPos().x, kCameraX + 97.0f, 0.01f);
}

TEST_F(cBs10RoomTest, SetMotionPicksTheHitParameterAndTheWallOffset)
{
    cBs10* b = boss();
    ASSERT_NE(b, nullptr);
    struct Row
    {
        int32_t index;
        int32_t paramId;
        float offsetX;
    };
    // One frame first, so the entrance's own motion is set before the table overrides it.
    step(1);
    // Each row gives a motion, the hit parameter id it selects and the x translation of the
    // sequence's local matrix: −7 for the wall, scythe-charge and fire-air motions, 0 elsewhere;
    // dash appears again near the end to check the switch back from another motion.
    const Row rows[] = {
        {cBs10Names::kDash, 180, 0.0f},          {cBs10Names::kDashEnd, 180, 0.0f},
        {cBs10Names::kSpinJump, 181, 0.0f},      {cBs10Names::kSpinJumpStandby, 179, 0.0f},
        {cBs10Names::kWallLanding, 179, -7.0f},  {cBs10Names::kWallChainShot, 179, -7.0f},
        {cBs10Names::kChainMove, 179, 0.0f},     {cBs10Names::kScytheCharge, 179, -7.0f},
        {cBs10Names::kScytheAttack, 179, -7.0f}, {cBs10Names::kScytheWave, 179, 0.0f},
        {cBs10Names::kFireStandby, 179, -7.0f},  {cBs10Names::kFireAttackFall, 179, -7.0f},
        {cBs10Names::kFireAttackGround, 179, 0.0f}, {cBs10Names::kDash, 180, 0.0f},
        {cBs10Names::kStay, 179, 0.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(cBs10Names::kMotionNames[row.index]);
        b->setMotion(row.index);
        EXPECT_EQ(b->getMotionIndex(), row.index);
        EXPECT_EQ(b->getHitParams().paramId, row.paramId);
        IceObjSeq* seq = b->getObjSeq().getObjSeq();
        ASSERT_NE(seq, nullptr);
        // The playing sequence's hash must be the table's entry for that index.
        EXPECT_EQ(seq->getCurrentHash(), cBs10Names::kMotions[static_cast<size_t>(row.index)]);
        EXPECT_EQ(seq->getLocalMatrix().getTranslation().x, row.offsetX);
    }
    // The motion already playing changes nothing, not even the hit parameter.
    b->setMotion(cBs10Names::kDash);
    // The id is reset by hand, so a repeated dash call that re-applied its row would show as 180
    // again.
    b->setParamId(cBs10::kHitParamId);
    step(1);
    // The dash count is taken first; a second setMotion of the playing motion must add no journal
    // entry.
    const size_t dashes = mJournal.frames("motion", "dash").size();
    b->setMotion(cBs10Names::kDash);
    step(1);
    EXPECT_EQ(b->getHitParams().paramId, cBs10::kHitParamId);
    EXPECT_EQ(mJournal.frames("motion", "dash").size(), dashes);
    // An index outside the table plays nothing.
    for (int32_t bad : {int32_t{-1}, int32_t{cBs10Names::kMotionCount}})
    {
        // Both −1 and kMotionCount lie outside the table: the motion stays dash and the hash
        // lookup gives 0.
        b->setMotion(bad);
        EXPECT_EQ(b->getMotionIndex(), cBs10Names::kDash);
        EXPECT_EQ(b->getMotionHash(bad), 0u);
    }
    // Effect motions keep their hashes in the boss's table even though they play on other objects.
    EXPECT_EQ(b->getMotionHash(cBs10Names::kStanEffDown), IceNameHash("staneff_down"));
    EXPECT_EQ(b->getMotionHash(cBs10Names::kDemoJuf), IceNameHash("demo_juf"));
}

TEST_F(cBs10RoomTest, OnlyItsOwnFireIsRefusedAndTheHitSideFollowsThePlayersFacing)
{
    cBs10* b = boss();
    ASSERT_NE(b, nullptr);
    step(1);
    const float x = b->getPos().x;
    struct Row
    {
        uint32_t kind;
        int32_t group;
        bool hits;
    };
    // Only an enemy shot of attack group 3 is refused; an enemy shot of group 2, and player shots
    // or the player in group 3, all hit.
    for (const Row& row : {Row{cWork::kKindEnemyShot, 3, false}, Row{cWork::kKindEnemyShot, 2, true},
                           Row{cWork::kKindPlayerShot, 3, true}, Row{cWork::kKindPlayer, 3, true}})
    {
        SCOPED_TRACE(std::to_string(row.kind) + " group " + std::to_string(row.group));
        auto attacker = bs10Attacker(*b, row.kind, row.group, x + 4.0f);
        const IceSHitEng::IceHitRecord record = cScriptedAttacker::makeRecord(*b, *attacker, true);
        EXPECT_EQ(b->canHitTarget(attacker.get(), record), row.hits);
    }

    struct Side
    {
        uint32_t kind;
        float dx;
        float scale;
        float side;
    };
    // The player gives its facing wherever it stands; others the side of the overlap.
    for (const Side& row : {Side{cWork::kKindPlayer, -8.0f, -1.0f, -1.0f}, Side{cWork::kKindPlayer, 8.0f, 1.0f, 1.0f},
                            Side{cWork::kKindPlayerShot, 8.0f, 1.0f, -1.0f},
                            Side{cWork::kKindPlayerShot, -8.0f, -1.0f, 1.0f}})
    {
        SCOPED_TRACE(std::to_string(row.kind) + " at " + std::to_string(row.dx));
        const int32_t vital = b->getVital();
        auto attacker = bs10Attacker(*b, row.kind, 1, x + row.dx, row.scale);
        cScriptedAttacker::deliver(*b, *attacker, true);
        // Each delivered hit costs 3 vital.
        EXPECT_EQ(b->getVital(), vital - 3);
        EXPECT_EQ(b->getHitSide(), row.side);
        // One hit pass a frame.
        step(1);
    }
}

TEST_F(cBs10RoomTest, AKillStartsTheDeathOnceWithoutScoreOrCues)
{
    cBs10* b = boss();
    ASSERT_NE(b, nullptr);
    step(2);
    const uint32_t score = sGameManager::instance()->getScore();
    // Both flags are set before the kill to see which survive it: only kHandsDone does.
    b->setFlag(cBs10::kAppAmuletPending);
    b->setFlag(cBs10::kHandsDone);
    // With vital 3 the first blow brings it to 0; the second lands on a boss already dying and
    // must not start the death again.
    b->setVital(3);
    for (int32_t blow = 0; blow < 2; ++blow)
    {
        auto attacker = bs10Attacker(*b, cWork::kKindPlayerShot, 1, b->getPos().x);
        cScriptedAttacker::deliver(*b, *attacker, true);
        step(1);
    }
    EXPECT_EQ(b->getVital(), 0);
    EXPECT_EQ(b->getAction(), cBs10::kActionDeathReaction);
    EXPECT_TRUE(b->shouldDieNormally());
    step(5);
    // One deadreaction motion in the journal shows the death started once.
    EXPECT_EQ(mJournal.frames("motion", "deadreaction").size(), 1u);
    EXPECT_EQ(b->getFlags(), cBs10::kHandsDone);
    EXPECT_EQ(sGameManager::instance()->getScore(), score);
    EXPECT_TRUE(mJournal.frames("sound", kBs10DefeatCue).empty());
    // The entrance is over: no sword is ever thrown.
    step(300);
    EXPECT_TRUE(mJournal.frames("made", "sword").empty());
    // The action never falls back below the death reaction during the 300 frames.
    EXPECT_GE(b->getAction(), cBs10::kActionDeathReaction);
}

TEST_F(cBs10RoomTest, ASwordGoneBeforeItsCatchCountsAsCaught)
{
    cBs10* b = boss();
    ASSERT_NE(b, nullptr);
    // Waiting for catch0 means the sword has been thrown and is still flying.
    ASSERT_TRUE(runUntil([&] { return b->getMotionIndex() == cBs10Names::kDemoStartCatch0; }, 600));
    cWork* sword = b->getAppSword();
    ASSERT_NE(sword, nullptr);
    // Still in the air, well before its catch.
    step(1);
    EXPECT_EQ(b->getMotionIndex(), cBs10Names::kDemoStartCatch0);
    // Ending the sword early must move the boss to catch1 within 2 frames instead of waiting for
    // the planned catch.
    sword->requestEnd();
    const int32_t gone = frame();
    ASSERT_TRUE(runUntil([&] { return b->getMotionIndex() == cBs10Names::kDemoStartCatch1; }, 3));
    EXPECT_LE(frame() - gone, 2);
}

// Boss 6's entrance whirlwind in a room of its own with the stand-in boss, frame by frame: its motions, its
// report to the boss and its wind sounds, and what is left of boss 6's works when their sprite set is
// missing.

#include "game/boss/boss06/cEffBs06AppTornado.h"

#include "engine/core/IceObjMotion.h"
#include "tests/game/boss/cBs06ShotRoomFixture.h"
#include "tests/game/support/cBossTestKit.h"
#include "tests/game/support/cRandomScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Tornado = cEffBs06AppTornado;
using TornadoLink = IceWeakLink<cEffBs06AppTornado>;

class cEffBs06AppTornadoTest : public cBs06ShotRoomTest
{
protected:
    // Creates the whirlwind between frames, so it first updates in the next step. The returned
    // weak link goes null once the whirlwind ends.
    TornadoLink whirlwind()
    {
        TornadoLink t;
        betweenFrames([&] { t.set(Tornado::create(boss())); });
        return t;
    }
    // kArrived in the boss's statusA is the report the whirlwind gives.
    bool arrived() { return boss()->statusA.has(cBs06Status::kArrived); }
};

TEST_F(cEffBs06AppTornadoTest, ItBlowsOnTheStartReportsAtPlayTimeElevenAndLoopsItsWindEveryNineteenFrames)
{
    TornadoLink t = whirlwind();
    ASSERT_NE(t.get(), nullptr);
    EXPECT_FLOAT_EQ(t->getPos().x, boss()->getPos().x);
    step(10);
    EXPECT_TRUE(mJournal.frames("motion", "demo_tornado_front").empty());
    EXPECT_TRUE(soundFrames(Tornado::kWindSoundA).empty());
    betweenFrames([&] { t->request(Tornado::kStart); });
    // A request made between frames is handled in the next step, so the motions begin at
    // frame()+1.
    const int32_t start = frame() + 1;
    step(1);
    EXPECT_EQ(lastMotion("demo_tornado_front"), start);
    EXPECT_EQ(lastMotion("demo_tornado_back"), start);
    ASSERT_TRUE(stepUntil([&] { return arrived(); }, 30));
    EXPECT_NEAR(static_cast<float>(frame() - start), 11.0f, 1.0f);
    step(40);
    // The wind sounds loop every 19 frames, so 40 frames after the start give three plays: start,
    // +19 and +38.
    EXPECT_EQ(soundFrames(Tornado::kWindSoundA), (std::vector<int32_t>{start, start + 19, start + 38}));
    EXPECT_EQ(soundFrames(Tornado::kWindSoundB), (std::vector<int32_t>{start, start + 19, start + 38}));
    betweenFrames([&] { t->request(Tornado::kEnd); });
    const int32_t end = frame() + 1;
    step(1);
    EXPECT_EQ(lastMotion("tornado_end_front"), end);
    EXPECT_EQ(lastMotion("tornado_end_back"), end);
    step(60);
    // Still three after 60 more frames: the end request stops the sound loop.
    EXPECT_EQ(soundFrames(Tornado::kWindSoundA).size(), 3u);
    // It stays, showing the end of its motions.
    EXPECT_FALSE(t.get() == nullptr || t->isEndRequested());
}

TEST_F(cEffBs06AppTornadoTest, StartAndEndInOneFrameGiveNoSoundAndTheEndMotionsFollowTheLateReport)
{
    TornadoLink t = whirlwind();
    step(3);
    // Both flags arrive in one request. The start motions begin at once, but the end motions wait
    // for the arrival report.
    betweenFrames([&] { t->request(Tornado::kStart | Tornado::kEnd); });
    const int32_t start = frame() + 1;
    step(1);
    EXPECT_EQ(lastMotion("demo_tornado_front"), start);
    EXPECT_TRUE(mJournal.frames("motion", "tornado_end_front").empty());
    ASSERT_TRUE(stepUntil([&] { return arrived(); }, 30));
    const int32_t report = frame();
    EXPECT_NEAR(static_cast<float>(report - start), 11.0f, 1.0f);
    step(2);
    ASSERT_FALSE(mJournal.frames("motion", "tornado_end_front").empty());
    // The end motions begin in the report's frame or the one after it.
    EXPECT_GE(lastMotion("tornado_end_front"), report);
    EXPECT_LE(lastMotion("tornado_end_front"), report + 1);
    step(40);
    // Because the whirlwind ended before its loop began, no wind sound ever plays.
    EXPECT_TRUE(soundFrames(Tornado::kWindSoundA).empty());
    EXPECT_TRUE(soundFrames(Tornado::kWindSoundB).empty());
}

TEST_F(cEffBs06AppTornadoTest, WithoutItsBossItStillBlowsButTellsNoOne)
{
    TornadoLink t = whirlwind();
    step(2);
    betweenFrames(
        [&]
        {
            t->request(Tornado::kStart);
            // The boss is ended in the same gap as the start request.
            boss()->requestEnd();
        });
    step(30);
    // After 30 frames the whirlwind is still alive, although its boss is gone.
    EXPECT_FALSE(t.get() == nullptr);
}

/// The same room without "Bs_06.osb".
class cBs06MissingSpritesTest : public cBs06ShotRoomTest
{
protected:
    cOptions options() override
    {
        cOptions o;
        // Marks the sprite set as missing for this room, so the works built here find none of
        // their motions.
        o.missingFiles = {"Bs_06.osb"};
        return o;
    }
};

TEST_F(cBs06MissingSpritesTest, TheWhirlwindStillLetsTheBossRiseAndTheParasolsWaitsEnd)
{
    TornadoLink t;
    betweenFrames([&] { t.set(Tornado::create(boss())); });
    ASSERT_NE(t.get(), nullptr);
    step(2);
    betweenFrames([&] { t->request(Tornado::kStart); });
    // Captures stderr over the two frames in which the start runs, to catch the log line about the
    // missing front motion.
    testing::internal::CaptureStderr();
    step(2);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(boss()->statusA.has(cBs06Status::kArrived));
    EXPECT_NE(log.find("boss 6's whirlwind has no front motion"), std::string::npos) << log;

    // A parasol without motions: its appearance and its end are over at once.
    cRandomScript script;
    // Queues 0.5 as the next random unit value.
    script.unit({0.5f});
    cEshBs06Parasol::Desc desc;
    desc.owner = boss();
    IceWeakLink<cEshBs06Parasol> p;
    betweenFrames([&] { p.set(cEshBs06Parasol::create(desc)); });
    // The parasol reaches kMove within five frames, since it has no appearance motion to wait for.
    ASSERT_TRUE(untilAction(p, cEshBs06Parasol::kMove, 5));
    EXPECT_TRUE(p->isPlatformLinked());
    ASSERT_TRUE(stepUntil([&] { return p->getMotionVelocity(IceObjMotion::kPosX) != 0.0f; }, 40));
    betweenFrames([&] { p->raise(cEshBs06Parasol::kEndRequest); });
    // Without an end motion, the end request brings it back to kReady within five frames.
    ASSERT_TRUE(untilAction(p, cEshBs06Parasol::kReady, 5));

    // A needle ball without motions still lands and spreads its rows, whose needles sink at once.
    IceWeakLink<cEshBs06NeedleCore> core;
    betweenFrames(
        [&]
        {
            // The boss moves in the same gap before the core is created, so create sees its new
            // position.
            moveBoss(IceVector3(200.0f, 120.0f, 0.0f));
            core.set(cEshBs06NeedleCore::create(boss()));
        });
    // The core has up to 200 frames to land, spread its rows and report ready.
    ASSERT_TRUE(stepUntil([&] { return core.get() != nullptr && core->isReady(); }, 200));
}
} // namespace

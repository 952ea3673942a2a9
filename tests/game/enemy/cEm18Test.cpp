// Enemy 18, the leaper from below the view, in a flat room with the view pinned: its leap, hang and fall, its
// period, its sound, its kill that sends it home, and its area controller with the box of two named points.

#include "game/enemy/cEm18.h"

#include "game/framework/sApplication.h"
#include "tests/game/enemy/cEmRoomFixture.h"
#include "tests/game/support/cBossTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Drives cEm18 leapers frame by frame in a flat twelve-row room with the camera pinned at (320,
// 112), and reads their position, motion, timers, hit flags and sound counts. SetUp builds the
// room and its two named points before each test. make creates a work on the leaper layer, and
// leapers lists the live ones. leapStarts finds each leap by the leap timer rising from one frame
// to the next. The tests check start heights per flags, rise, hang and fall, the wait between
// leaps, the sound, kills, bad flags, marker names, the controller's clamp and a missing sprite
// set.
constexpr float kEm18CameraX = 320.0f;
constexpr float kEm18CameraY = 112.0f;
/// The view's bottom and top edges with the camera pinned.
constexpr float kEm18ScreenMin = kEm18CameraY - 120.0f;
constexpr float kEm18ScreenMax = kEm18CameraY + 120.0f;

class cEm18Test : public cEmFamilyRoom
{
protected:
    void SetUp() override
    {
        cEmFamilyRoom::SetUp();
        const std::vector<IceSetObjInfo> rows = {cEm18::typeRow()};
        cRoom room;
        // Eleven empty rows of 40 chips over one solid row make a floor under the whole view.
        room.rows.assign(11, std::string(40, '.'));
        room.rows.push_back(std::string(40, '#'));
        // These two points form box 1, with left top (100, 200) and right bottom (500, 40); the
        // controller test asks for p2 1, and the missing-marker test asks for 5, which has no
        // points here.
        room.positions = {{"cEm18_LT_1", 100.0f, 200.0f}, {"cEm18_RB_1", 500.0f, 40.0f}};
        setUpFamily(rows, {cEm18::kPreload}, room, kEm18CameraX, kEm18CameraY);
    }

    IceWorkBase* make(float x, uint8_t flags, uint32_t p1, uint32_t p2 = 0)
    {
        // The result is kept as IceWorkBase because create can also return a cEm18Controller, as
        // the controller tests show.
        IceWorkBase* w = cEm18::create(IceVector3(x, 0.0f, 0.0f), cEm18::kType, flags, p1, p2, 0, 0x55);
        w->attachToLayer(cEm18::kLayer, nullptr, true);
        return w;
    }

    // The static_cast holds only for flags that make a leaper; the tests call it only with flags
    // 0, 3, 5 and 12.
    cEm18* leaper(float x, uint8_t flags, uint32_t p1) { return static_cast<cEm18*>(make(x, flags, p1)); }

    std::vector<cEm18*> leapers()
    {
        return live<cEm18>(cEm18::kLayer);
    }

    /// The frames (from now) on which a leap began, over `frames` frames: the leap timer is set anew.
    std::vector<int32_t> leapStarts(cEm18* e, int32_t frames)
    {
        std::vector<int32_t> out;
        // Frames are counted from 1, so a leap that begins on the first step is reported as frame
        // 1.
        float before = e->getLeapTimer();
        for (int32_t f = 1; f <= frames; ++f)
        {
            step(1);
            if (e->getLeapTimer() > before)
            {
                out.push_back(f);
            }
            before = e->getLeapTimer();
        }
        return out;
    }
};

TEST_F(cEm18Test, ALeapRisesAScreenHeightToItsTableHeightHangsAndFallsUpsideDown)
{
    struct cCase
    {
        uint8_t flags;
        float below;
    };
    // Each case pairs flags with the drop below the view's bottom edge; flags 0 starts at -8 - 160
    // = -168.
    for (const cCase& c : std::vector<cCase>{{0, 160.0f}, {3, 112.0f}, {5, 80.0f}})
    {
        IceTSharedPointer<cEm18> e(leaper(300.0f, c.flags, 400));
        step(1);
        // It starts its leap from its table height below the view's bottom.
        EXPECT_FLOAT_EQ(e->getPos().y, kEm18ScreenMin - c.below) << "flags " << int(c.flags);
        EXPECT_EQ(motionOf(e.get()), cEm18Names::kAtack);
        int32_t rising = 0;
        // The rise lasts while the position-Y motion channel is active; the cap of 100 frames
        // stops the loop if it never ends.
        while (e->hasMotionChannel(IceObjMotion::kPosY) && rising < 100)
        {
            step(1);
            ++rising;
        }
        // sqrt(2 × 240 / 0.15) ≈ 56.6 frames.
        EXPECT_NEAR(rising, 57, 1) << "flags " << int(c.flags);
        step(1);
        // The top of the leap is one view height (240) above the start: -168 + 240 = 72, which is
        // 232 - 160.
        EXPECT_NEAR(e->getPos().y, kEm18ScreenMax - c.below, 0.5f);
        EXPECT_FLOAT_EQ(e->getVerticalSign(), 1.0f);
        // Four frames into the hang it turns over, so the vertical sign and the Y scale both go to
        // -1 for the fall.
        step(4);
        EXPECT_FLOAT_EQ(e->getVerticalSign(), -1.0f);
        EXPECT_FLOAT_EQ(e->getMotion().getValue(IceObjMotion::kScaleY), -1.0f);
        // The fall ends once the leaper is hidden and out of the hit pass, and the Y scale is back
        // to 1.
        ASSERT_TRUE(stepUntil(
            [&] { return !e->IceObjParams::isVisible() && (e->getHitFlags() & cHitWork::kHitActive) == 0; }, 120));
        EXPECT_LE(e->getPos().y, kEm18ScreenMin - c.below);
        EXPECT_FLOAT_EQ(e->getMotion().getValue(IceObjMotion::kScaleY), 1.0f);
        // Each case ends its leaper, so the next case starts with a clean layer.
        e->requestEnd();
        step(1);
    }
}

TEST_F(cEm18Test, TheNextLeapWaitsForThePeriod)
{
    IceTSharedPointer<cEm18> slow(leaper(200.0f, 0, 240));
    step(1);
    const std::vector<int32_t> slowStarts = leapStarts(slow.get(), 500);
    ASSERT_GE(slowStarts.size(), 2u);
    // A 240-frame period is longer than one leap of about 120 frames, so the gap between starts is
    // the period itself.
    EXPECT_NEAR(slowStarts[1] - slowStarts[0], 240, 2);
}

TEST_F(cEm18Test, AShortPeriodLeapsAgainAsSoonAsTheLeaperIsBack)
{
    IceTSharedPointer<cEm18> e(leaper(300.0f, 0, 10));
    step(1);
    const std::vector<int32_t> starts = leapStarts(e.get(), 400);
    ASSERT_GE(starts.size(), 3u);
    // Rise 57, hang 3, fall about 60: one leap follows the other with no wait.
    const int32_t gap = starts[1] - starts[0];
    // 57 + 3 + 60 = 120 frames per leap, which sets the bounds of 100 and 140.
    EXPECT_GT(gap, 100);
    EXPECT_LT(gap, 140);
    EXPECT_NEAR(starts[2] - starts[1], gap, 2);
}

TEST_F(cEm18Test, TheRiseSoundPlaysOncePerLeapAndOnlyOnScreen)
{
    IceTSharedPointer<cEm18> seen(leaper(300.0f, 0, 10));
    step(1);
    const int32_t before = soundRequests(cEm18::kSoundRise.hash);
    const std::vector<int32_t> starts = leapStarts(seen.get(), 300);
    ASSERT_GE(starts.size(), 2u);
    const int32_t heard = soundRequests(cEm18::kSoundRise.hash) - before;
    // The 300-frame window can cut a leap at either end, so the count of sounds may differ from
    // the count of starts by one.
    EXPECT_GE(heard, static_cast<int32_t>(starts.size()) - 1);
    EXPECT_LE(heard, static_cast<int32_t>(starts.size()) + 1);
    seen->requestEnd();
    step(1);
    // At x 920, 600 px right of the camera, it is off screen, and 300 frames pass with no rise
    // sound.
    IceTSharedPointer<cEm18> unseen(leaper(kEm18CameraX + 600.0f, 0, 10));
    const int32_t quiet = soundRequests(cEm18::kSoundRise.hash);
    step(300);
    EXPECT_EQ(soundRequests(cEm18::kSoundRise.hash), quiet);
}

TEST_F(cEm18Test, AKillPlaysItsDeathSendsItHomeAndItLeapsAgainWithFullVital)
{
    IceTSharedPointer<cEm18> e(leaper(300.0f, 0, 200));
    step(30);
    ASSERT_NE(e->getHitFlags() & cHitWork::kHitActive, 0u);
    // Setting vital to zero and calling onKilled kills it directly, without going through a hit.
    e->setVital(0);
    e->onKilled({});
    step(1);
    // Out of the hit pass: no later blow during its death pays again.
    EXPECT_EQ(e->getHitFlags() & cHitWork::kHitActive, 0u);
    EXPECT_EQ(motionOf(e.get()), cEm18Names::kAtackEnd);
    EXPECT_FALSE(e->isFinished());
    ASSERT_TRUE(stepUntil([&] { return !e->IceObjParams::isVisible(); }, 40));
    // Once hidden it sits at its home height; with a period of 200, 220 frames hold exactly one
    // new leap.
    EXPECT_FLOAT_EQ(e->getPos().y, e->getHome().y);
    const std::vector<int32_t> starts = leapStarts(e.get(), 220);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(e->getVital(), e->getMaxVital());
    EXPECT_NE(e->getHitFlags() & cHitWork::kHitActive, 0u);
}

TEST_F(cEm18Test, AKillByBlowsPaysOnceAndTheBlowsDuringItsDeathPayNothing)
{
    // Its row pays no score and drops nothing: the kill shows in its sound, one a kill.
    IceTSharedPointer<cEm18> e(leaper(300.0f, 0, 200));
    step(30);
    const int32_t before = soundRequests(cEm18::kSoundKilled.hash);
    e->setVital(1);
    // At vital 1, one blow of 23 kills it through the hit path, which plays the killed sound once.
    cHitInjector::hit(*e, 23);
    step(1);
    ASSERT_EQ(motionOf(e.get()), cEm18Names::kAtackEnd);
    EXPECT_EQ(soundRequests(cEm18::kSoundKilled.hash), before + 1);
    // The hit pass registers only active works: out of it for the whole death, no later blow lands or pays.
    int32_t deathFrames = 0;
    for (; deathFrames < 60 && motionOf(e.get()) == cEm18Names::kAtackEnd; ++deathFrames)
    {
        ASSERT_EQ(e->getHitFlags() & cHitWork::kHitActive, 0u) << "frame " << deathFrames << " of its death";
        step(1);
    }
    // The death lasts more than four frames, so the per-frame hit-flag check covers a real stretch
    // of time.
    EXPECT_GT(deathFrames, 4);
    EXPECT_EQ(soundRequests(cEm18::kSoundKilled.hash), before + 1);
    EXPECT_FALSE(e->isFinished());
}

TEST_F(cEm18Test, AKillThatShattersItsIceSkipsItsDeathMotion)
{
    IceTSharedPointer<cEm18> e(leaper(300.0f, 0, 200));
    step(30);
    e->setVital(50);
    // At vital 50 a freezing blow only freezes it; the next plain blow at vital 1 then kills it
    // while it is frozen.
    cHitInjector::hit(*e, 23, cHitParams::kAttackFreezes);
    ASSERT_TRUE(stepUntil([&] { return e->isFrozen(); }, 5));
    const int32_t before = soundRequests(cEm18::kSoundKilled.hash);
    e->setVital(1);
    cHitInjector::hit(*e, 23);
    bool died = false;
    for (int32_t f = 0; f < 40; ++f)
    {
        step(1);
        died = died || motionOf(e.get()) == cEm18Names::kAtackEnd;
    }
    EXPECT_FALSE(died);
    EXPECT_FALSE(e->isFrozen());
    // The shattered leaper ends up hidden and no longer frozen, yet still counts one killed sound
    // and is not finished.
    EXPECT_FALSE(e->IceObjParams::isVisible());
    EXPECT_EQ(soundRequests(cEm18::kSoundKilled.hash), before + 1);
    EXPECT_FALSE(e->isFinished());
}

TEST_F(cEm18Test, FlagsPastTheHeightTableLogOnceAndLeapAsRowZero)
{
    testing::internal::CaptureStderr();
    // Two leapers share the out-of-range flags 12; both start 160 below the view like flags 0, and
    // find equal to rfind shows the log names cEm18 exactly once.
    IceTSharedPointer<cEm18> a(leaper(200.0f, 12, 400));
    IceTSharedPointer<cEm18> b(leaper(260.0f, 12, 400));
    step(1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NEAR(a->getPos().y, kEm18ScreenMin - 160.0f, 9.0f);
    EXPECT_FLOAT_EQ(a->getPos().y, b->getPos().y);
    EXPECT_NE(log.find("cEm18"), std::string::npos);
    EXPECT_EQ(log.find("cEm18"), log.rfind("cEm18"));
}

TEST_F(cEm18Test, MarkerNamesTakeTheNumberInDecimal)
{
    struct cCase
    {
        uint32_t p2;
        const char* name;
    };
    // The largest uint32_t gives the bare prefix with no number.
    for (const cCase& c : std::vector<cCase>{{7, "cEm18_LT_7"}, {0, "cEm18_LT_0"}, {120, "cEm18_LT_120"},
                                            {999999, "cEm18_LT_999999"}, {0xFFFFFFFFu, "cEm18_LT_"}})
    {
        EXPECT_EQ(cEm18Controller::markerName(cEm18Controller::kMarkerLeftTop, c.p2), c.name);
    }
    EXPECT_EQ(cEm18Controller::markerName(cEm18Controller::kMarkerRightBottom, 120), "cEm18_RB_120");
}

TEST_F(cEm18Test, TheControllerKeepsToItsBoxAndTakesItsLeaperWithIt)
{
    standInPlayer(40.0f, 16.0f);
    // Flags 8 with p2 1 make a controller on box 1, and the leaper it holds reads flags 2.
    IceTSharedPointer<IceWorkBase> made(make(300.0f, 6 + 2, 400, 1));
    auto* controller = dynamic_cast<cEm18Controller*>(made.get());
    ASSERT_NE(controller, nullptr);
    EXPECT_FLOAT_EQ(controller->getLeftTop().x, 100.0f);
    EXPECT_FLOAT_EQ(controller->getLeftTop().y, 200.0f);
    EXPECT_FLOAT_EQ(controller->getRightBottom().x, 500.0f);
    EXPECT_FLOAT_EQ(controller->getRightBottom().y, 40.0f);
    IceTSharedPointer<cEm18> enemy(controller->getEnemy());
    ASSERT_NE(enemy.get(), nullptr);
    EXPECT_EQ(enemy->getFlags(), 2u);
    step(2);
    ASSERT_EQ(leapers().size(), 1u);
    struct cCase
    {
        float px;
        float py;
        float x;
        float y;
    };
    // The player's body centre, clamped into the box.
    for (const cCase& c : std::vector<cCase>{{40.0f, 16.0f, 100.0f, 40.0f}, {300.0f, 100.0f, 300.0f, 100.0f},
                                            {600.0f, 300.0f, 500.0f, 200.0f}})
    {
        cTestActor* p = standInPlayer(c.px, c.py);
        const IceVector3 centre = p->getCenterPos();
        step(1);
        const IceVector3 at = controller->getLocalMatrix().getTranslation();
        EXPECT_FLOAT_EQ(at.x, std::clamp(centre.x, 100.0f, 500.0f));
        EXPECT_FLOAT_EQ(at.y, std::clamp(centre.y, 40.0f, 200.0f));
        (void)c.x;
        (void)c.y;
    }
    // Ending the controller and dropping every pointer to it ends its leaper within two frames.
    made->requestEnd();
    made.reset();
    controller = nullptr;
    step(2);
    EXPECT_TRUE(enemy->isEndRequested());
    EXPECT_TRUE(leapers().empty());
}

TEST_F(cEm18Test, AMissingMarkerLeavesItsCornerAtTheOrigin)
{
    testing::internal::CaptureStderr();
    // p2 5 asks for cEm18_LT_5, which the room lacks, so the corners stay at zero and the log
    // names that point.
    IceTSharedPointer<IceWorkBase> made(make(300.0f, 6, 400, 5));
    const std::string log = testing::internal::GetCapturedStderr();
    auto* controller = dynamic_cast<cEm18Controller*>(made.get());
    ASSERT_NE(controller, nullptr);
    EXPECT_FLOAT_EQ(controller->getLeftTop().x, 0.0f);
    EXPECT_FLOAT_EQ(controller->getRightBottom().y, 0.0f);
    EXPECT_NE(log.find("cEm18_LT_5"), std::string::npos);
}

TEST_F(cEm18Test, WithoutItsSpriteSetItLogsOnceAndLeavesUndefeated)
{
    // Clearing the sprite list and stepping once unloads the set before any leaper is made.
    mSprites.clear();
    step(1);
    testing::internal::CaptureStderr();
    IceTSharedPointer<cEm18> a(leaper(200.0f, 0, 60));
    IceTSharedPointer<cEm18> b(leaper(260.0f, 0, 60));
    step(2);
    const std::string log = testing::internal::GetCapturedStderr();
    // Without its set, each leaper requests its end without being finished, and the log names the
    // file once for both.
    EXPECT_TRUE(a->isEndRequested());
    EXPECT_FALSE(a->isFinished());
    EXPECT_NE(log.find("Em_18.osb"), std::string::npos);
    EXPECT_EQ(log.find("Em_18.osb"), log.rfind("Em_18.osb"));
}
} // namespace

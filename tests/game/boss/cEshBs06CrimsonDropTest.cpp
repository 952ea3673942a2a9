// Boss 6's crimson drops in a room of their own with the stand-in boss, frame by frame: the manager's timing
// and placement away from the player, a drop's hang, sink and homing with its reversal, and its bursts.

#include "game/boss/boss06/cEshBs06CrimsonDrop.h"

#include "engine/core/IceObjMotion.h"
#include "tests/game/boss/cBs06ShotRoomFixture.h"
#include "tests/game/support/cBossTestKit.h"
#include "tests/game/support/cRandomScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace
{
using Mng = cEshBs06CrimsonDropMng;
using Drop = cEshBs06CrimsonDrop;
using DropLink = IceWeakLink<cEshBs06CrimsonDrop>;

// Fixture that creates the drop manager and single drops between frames, and counts drops through
// the journal's "drop_shell" plays rather than live objects, so drops that are already gone still
// count.
class cEshBs06CrimsonDropTest : public cBs06ShotRoomTest
{
protected:
    /// The view's top edge with the camera at the room's centre.
    static constexpr float kViewTop = kCameraY + 120.0f;

    // The manager starts at the boss's position. It is created inside betweenFrames, so its first
    // drop comes in the next step, which is why callers step once before checking.
    IceWeakLink<Mng> manager(float interval)
    {
        IceWeakLink<Mng> made;
        betweenFrames(
            [&]
            {
                Mng::Desc desc;
                desc.position = boss()->getPos();
                desc.interval = interval;
                made.set(Mng::create(boss(), desc));
            });
        return made;
    }
    DropLink drop(const IceVector3& at)
    {
        DropLink made;
        betweenFrames(
            [&]
            {
                Drop::Desc desc;
                desc.position = at;
                made.set(Drop::create(boss(), desc));
            });
        return made;
    }
    std::vector<Drop*> drops() { return live<Drop>(cEshWork::kLayer); }
    // This is a running total since the fixture began, so tests compare it against a `before`
    // taken at the start of each case.
    size_t dropsMade() const { return mJournal.frames("motion", "drop_shell").size(); }
};

TEST_F(cEshBs06CrimsonDropTest, TheManagerDropsAtOnceThenEveryIntervalAndNoneWhileTheDropsAreStopped)
{
    // Both intervals run one after the other in the same room. Counts are therefore taken relative
    // to `before`, and each pass ends its manager.
    for (const float interval : {500.0f, 300.0f})
    {
        SCOPED_TRACE(interval);
        const size_t before = dropsMade();
        player(200.0f);
        IceWeakLink<Mng> mng = manager(interval);
        ASSERT_NE(mng.get(), nullptr);
        // The manager is made between frames and drops in the next step, so that step is frame() +
        // 1.
        const int32_t first = frame() + 1;
        step(1);
        EXPECT_EQ(dropsMade(), before + 1);
        EXPECT_EQ(lastOf(soundFrames(Mng::kSoundA)), first);
        EXPECT_EQ(lastOf(soundFrames(Mng::kSoundB)), first);
        const int32_t period = static_cast<int32_t>(interval);
        // With interval 500, the first drop is at F. After 499 more steps there is still one drop,
        // and the step after that, F + 500, brings the second.
        step(period - 1);
        EXPECT_EQ(dropsMade(), before + 1);
        step(1);
        EXPECT_EQ(dropsMade(), before + 2);
        EXPECT_EQ(lastMotion("drop_shell"), first + period);
        // Stopped over the next one: nothing until the bit clears, then at once.
        betweenFrames([&] { boss()->statusA.set(cBs06Status::kKilledDrops); });
        step(period + 20);
        EXPECT_EQ(dropsMade(), before + 2);
        betweenFrames([&] { boss()->statusA.clear(cBs06Status::kKilledDrops); });
        step(1);
        EXPECT_EQ(dropsMade(), before + 3);
        // The manager is ended and one frame is stepped, so the next interval's manager runs
        // alone.
        betweenFrames([&] { mng->requestEnd(); });
        step(1);
    }
}

TEST_F(cEshBs06CrimsonDropTest, ADropIsNeverPlacedWithin112OfThePlayer)
{
    // `units` feeds the script's unit draws and `side` one raw draw. `x` is the expected drop x,
    // or empty where no drop may be placed.
    struct cCase
    {
        const char* name;
        float bossX;
        float playerX;
        std::vector<float> units;
        uint32_t side;
        std::optional<float> x;
    };
    // Walls seen from the room's middle: 16 and the pillar's 320; from the pocket: 336 and 368.
    const std::vector<cCase> cases = {
        {"near the left wall, left preferred: the right range", 200.0f, 100.0f, {0.5f}, 1, 266.0f},
        {"in the open, left preferred", 200.0f, 200.0f, {0.5f, 0.25f}, 1, 52.0f},
        {"in the open, right preferred", 200.0f, 200.0f, {0.5f, 0.25f}, 2, 314.0f},
        {"near the pillar: the left range", 200.0f, 250.0f, {0.0f}, 2, 16.0f},
        {"near both walls: none", 352.0f, 352.0f, {}, 1, std::nullopt},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        betweenFrames([&] { moveBoss(IceVector3(c.bossX, 100.0f, 0.0f)); });
        player(c.playerX);
        const size_t before = dropsMade();
        cRandomScript script;
        for (float u : c.units)
        {
            script.unit({u});
        }
        // The side draw is queued after the units, matching the order the manager consumes them,
        // as the pending() check at the end confirms.
        script.raw({c.side});
        IceWeakLink<Mng> mng = manager(500.0f);
        step(1);
        if (!c.x.has_value())
        {
            EXPECT_EQ(dropsMade(), before);
        }
        else
        {
            ASSERT_EQ(dropsMade(), before + 1);
            Drop* made = drops().back();
            EXPECT_NEAR(made->getPos().x, *c.x, 0.01f);
            EXPECT_FLOAT_EQ(made->getPos().y, kViewTop - Mng::kDropDepth);
            EXPECT_GE(std::fabs(made->getPos().x - c.playerX), 112.0f);
        }
        // No scripted value may be left over. So even the no-drop case must consume its side draw.
        EXPECT_EQ(script.pending(), 0u);
        // The manager and every drop are ended, so the next case starts with an empty drop layer
        // and `drops().back()` is that case's drop.
        betweenFrames(
            [&]
            {
                mng->requestEnd();
                for (Drop* d : drops())
                {
                    d->requestEnd();
                }
            });
        step(1);
    }
}

TEST_F(cEshBs06CrimsonDropTest, ADropHangsSinksHomesUpTo2Point6AndKeepsItsWayOnAReversalUntilItTurns)
{
    player(300.0f);
    DropLink d = drop(IceVector3(60.0f, 180.0f, 0.0f));
    ASSERT_NE(d.get(), nullptr);
    step(1);
    // The start is taken after one step, once the drop has had its first update.
    const IceVector3 start = d->getPos();
    step(11);
    EXPECT_FLOAT_EQ(d->getPos().x, start.x);
    EXPECT_FLOAT_EQ(d->getPos().y, start.y);
    // Sinking 1 a frame; homing to the right, 0.1 more a frame, never more than 2.6 a frame.
    std::vector<float> steps;
    float lastX = d->getPos().x;
    float lastY = d->getPos().y;
    // The sink is held to 1 a frame only from the third step on. The x steps are collected for the
    // ramp checks that follow.
    for (int32_t i = 0; i < 40; ++i)
    {
        step(1);
        steps.push_back(d->getPos().x - lastX);
        if (i >= 2)
        {
            EXPECT_NEAR(lastY - d->getPos().y, 1.0f, 0.001f) << i;
        }
        lastX = d->getPos().x;
        lastY = d->getPos().y;
    }
    EXPECT_EQ(d->getHomingDirection(), 1);
    float top = 0.0f;
    // Each x step must be no smaller than the one before and never above kTopSpeed. The
    // acceleration therefore only ever rises to the cap.
    for (size_t i = 1; i < steps.size(); ++i)
    {
        EXPECT_GE(steps[i] + 0.001f, steps[i - 1]);
        EXPECT_LE(steps[i], Drop::kTopSpeed + 0.001f);
        top = std::fmax(top, steps[i]);
    }
    EXPECT_NEAR(top, Drop::kTopSpeed, 0.001f);
    // Steps 9 and 10 still differ by 0.1, so the ramp toward 2.6 is still under way ten frames in.
    EXPECT_NEAR(steps[10] - steps[9], 0.1f, 0.001f);
    // The player passes to its left: it goes on right, slower by 0.1 a frame, and turns only when its motion
    // has.
    player(20.0f);
    lastX = d->getPos().x;
    std::vector<float> back;
    for (int32_t i = 0; i < 70; ++i)
    {
        step(1);
        back.push_back(d->getPos().x - lastX);
        lastX = d->getPos().x;
    }
    EXPECT_GT(back[2], 0.0f);
    EXPECT_NEAR(back[2] - back[3], 0.1f, 0.001f);
    // `turned` counts the frames before the x step first stops being positive. At 2.6 a frame,
    // slowing by 0.1 a frame, that takes about 26 frames, hence the 25 to 28 window.
    size_t turned = 0;
    while (turned < back.size() && back[turned] > 0.0f)
    {
        ++turned;
    }
    EXPECT_GE(turned, 25u);
    EXPECT_LE(turned, 28u);
    EXPECT_EQ(d->getHomingDirection(), -1);
    EXPECT_NEAR(back.back(), -Drop::kTopSpeed, 0.001f);
}

TEST_F(cEshBs06CrimsonDropTest, ADropBurstsOnAHitOrTheBossDefeatAndGoesOnceOutOfView)
{
    player(300.0f);
    // A hit: killed, the burst plays out (10 frames) with its sound and the drop goes.
    DropLink hit = drop(IceVector3(100.0f, 180.0f, 0.0f));
    step(3);
    // A 20-point hit kills the drop in that frame. It turns dying and finished, and its hit flag
    // goes inactive at once.
    betweenFrames([&] { cHitInjector::hit(*hit.get(), 20); });
    step(1);
    EXPECT_TRUE(hit->isDying());
    EXPECT_TRUE(hit->isFinished());
    EXPECT_EQ(hit->getHitFlags() & cHitWork::kHitActive, 0u);
    step(1);
    // The burst motion is looked up after one more step, so it may have started in either of the
    // last two frames. Its sound shares its frame.
    const int32_t burst = lastMotion("drop_shell_end");
    EXPECT_GE(burst, frame() - 2);
    EXPECT_EQ(lastOf(soundFrames(Drop::kBurstSound)), burst);
    ASSERT_TRUE(stepUntil([&] { return gone(hit); }, 14));
    EXPECT_GE(frame() - burst, 10);

    // The boss defeated: every drop bursts.
    DropLink a = drop(IceVector3(100.0f, 180.0f, 0.0f));
    DropLink b = drop(IceVector3(150.0f, 170.0f, 0.0f));
    step(20);
    const size_t bursts = mJournal.frames("motion", "drop_shell_end").size();
    // kKilled in statusB bursts every live drop within two frames. It is cleared afterwards, so
    // the drops made later live normally.
    betweenFrames([&] { boss()->statusB.set(cBs06Status::kKilled); });
    step(2);
    EXPECT_EQ(mJournal.frames("motion", "drop_shell_end").size(), bursts + 2);
    ASSERT_TRUE(stepUntil([&] { return gone(a) && gone(b); }, 14));
    betweenFrames([&] { boss()->statusB.clear(cBs06Status::kKilled); });

    // Below the view: it goes without a burst.
    const size_t before = mJournal.frames("motion", "drop_shell_end").size();
    // A drop made at y -150, well below the view, goes within five frames without adding a
    // "drop_shell_end" play.
    DropLink low = drop(IceVector3(100.0f, -150.0f, 0.0f));
    ASSERT_TRUE(stepUntil([&] { return gone(low); }, 5));
    EXPECT_EQ(mJournal.frames("motion", "drop_shell_end").size(), before);
}

TEST_F(cEshBs06CrimsonDropTest, WithoutAPlayerTheManagerDropsNothingAndADropHomesFromItsOwnX)
{
    // No player is placed in this test. Over 40 frames, against a 300-frame interval whose first
    // drop would otherwise come at once, the manager makes no drop.
    IceWeakLink<Mng> mng = manager(300.0f);
    DropLink d = drop(IceVector3(150.0f, 180.0f, 0.0f));
    const size_t made = dropsMade();
    step(40);
    EXPECT_EQ(dropsMade(), made);
    // Its own x is its target: it goes right.
    EXPECT_FLOAT_EQ(d->getTargetX(), 150.0f);
    EXPECT_EQ(d->getHomingDirection(), 1);
    EXPECT_GT(d->getPos().x, 150.0f);
}
} // namespace

// Boss 10's shot streams with a scripted director: the entrance's two amulets at the top of its leap (and
// fewer or none when the director finds fewer copies or there is none), the five drops at the marks the
// crossing boss passes (fewer when it stops early), and the fire that turns at most 5 degrees a shot toward
// the aim point and locks on, or locks on at once with nothing to aim at.

#include "tests/game/boss/cBs10RoomFixture.h"

#include "engine/core/IceObjMotion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace
{
constexpr const char* kStreamThrowSound = "0x12c10eee";
constexpr const char* kStreamFireSound = "0x297cb0da";
constexpr float kStreamTurn = 0.08726646f;

/// a − b, brought into (−π, π].
float streamAngleGap(float a, float b)
{
    return std::atan2(std::sin(a - b), std::cos(a - b));
}
} // namespace

class cBs10StreamTest : public cBs10RoomTest
{
protected:
    /// The flight angle of `fire`, from its velocity.
    static float flightAngle(const cEshBs10Fire& fire)
    {
        const IceObjMotion& m = const_cast<cEshBs10Fire&>(fire).getMotion();
        return std::atan2(m.getVelocity(IceObjMotion::kPosY), m.getVelocity(IceObjMotion::kPosX));
    }

    /// The x of the dropped amulets alive, in slot order.
    static std::vector<float> dropXs(cEshBs10Control& control)
    {
        std::vector<float> out;
        control.getAmulets().forEach([&](cWork& w) { out.push_back(static_cast<cHitWork&>(w).getPos().x); });
        return out;
    }

    /// Runs the fire stream until `shots` fireballs were made; their flight angles and whether the lock-on
    /// bit was set after each.
    void fireShots(int32_t shots, std::vector<float>& angles, std::vector<bool>& locked)
    {
        cBs10* b = boss();
        // The fireballs of an earlier run are not this run's.
        std::vector<uint64_t> seen;
        for (const cEshBs10Fire* f : live<cEshBs10Fire>(cEshWork::kLayer))
        {
            seen.push_back(f->getCreationSerial());
        }
        b->startStream(&cBs10::fireShot);
        for (int32_t frames = 0; static_cast<int32_t>(angles.size()) < shots && frames < 4 * shots + 4; ++frames)
        {
            step(1);
            for (cEshBs10Fire* f : live<cEshBs10Fire>(cEshWork::kLayer))
            {
                if (std::find(seen.begin(), seen.end(), f->getCreationSerial()) == seen.end())
                {
                    seen.push_back(f->getCreationSerial());
                    angles.push_back(flightAngle(*f));
                    locked.push_back(b->hasFlag(cBs10::kFireLockedOn));
                }
            }
        }
        b->clearFlag(cBs10::kFireActive);
        step(1);
    }
};

TEST_F(cBs10StreamTest, TheEntranceThrowsAnAmuletAtEachCopyAtTheTopOfItsLeap)
{
    cBs10* b = boss();
    ASSERT_NE(b, nullptr);
    cBs10ScriptedDirector* director = scriptedDirector();
    ASSERT_NE(director, nullptr);
    director->ostric = IceVector3(kCameraX - 100.0f, kFloorTop + 12.0f, 0.0f);
    director->vekkel = IceVector3(kCameraX - 60.0f, kFloorTop + 12.0f, 0.0f);
    float topY = 0.0f;
    int32_t topFrame = -1;
    ASSERT_TRUE(runUntil(
        [&]
        {
            if (b->getMotionIndex() == cBs10Names::kDemoStartSpinJump && b->getPos().y > topY)
            {
                topY = b->getPos().y;
                topFrame = frame();
            }
            return !mJournal.frames("made", "mantle").empty();
        },
        1200));
    const std::vector<int32_t> made = mJournal.frames("made", "app amulet");
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0], made[1]);
    // In the frame the leap stops rising, or the one after.
    EXPECT_GE(made[0], topFrame);
    EXPECT_LE(made[0], topFrame + 1);
    EXPECT_EQ(mJournal.frames("sound", kStreamThrowSound), std::vector<int32_t>{made[0]});
    EXPECT_FALSE(b->hasFlag(cBs10::kAppAmuletPending));
}

TEST_F(cBs10StreamTest, FewerCopiesFewerAmuletsAndNoDirectorNoThrow)
{
    cEshBs10Control* control = stillControl(kCameraX, 1);
    ASSERT_NE(control, nullptr);
    cBs10* b = boss();
    // The boss's own director goes.
    b->getDirectorWork()->requestEnd();
    step(1);
    ASSERT_EQ(b->getDirector(), nullptr);
    // No director: the bit clears, nothing is thrown, no sound.
    b->startStream(&cBs10::appAmuletShot);
    step(2);
    EXPECT_FALSE(b->hasFlag(cBs10::kAppAmuletPending));
    EXPECT_TRUE(mJournal.frames("made", "app amulet").empty());
    EXPECT_TRUE(mJournal.frames("sound", kStreamThrowSound).empty());
    // Only the Vekkel copy found: one amulet, at it.
    cBs10ScriptedDirector* director = scriptedDirector();
    ASSERT_NE(director, nullptr);
    director->vekkel = b->getCenterPos() + IceVector3(-80.0f, 0.0f, 0.0f);
    b->startStream(&cBs10::appAmuletShot);
    step(2);
    ASSERT_EQ(mJournal.frames("made", "app amulet").size(), 1u);
    const std::vector<cEshBs10AppAmulet*> thrown = live<cEshBs10AppAmulet>(cEshWork::kLayer);
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_EQ(thrown[0]->getDirection(), 1);
    EXPECT_EQ(mJournal.frames("sound", kStreamThrowSound).size(), 1u);
}

TEST_F(cBs10StreamTest, DropsFallAtTheMarksTheCrossingBossPasses)
{
    struct cCase
    {
        const char* what;
        int32_t direction;
        float from;
        float to;
        std::vector<float> marks;
    };
    // s is −1 facing right, +1 facing left: the marks camera x + 120 s, + 56 s, − 8 s, − 72 s, − 136 s.
    const std::vector<cCase> cases = {
        {"rightward", 0, 40.0f, 360.0f, {80.0f, 144.0f, 208.0f, 272.0f, 336.0f}},
        {"leftward", 1, 360.0f, 40.0f, {320.0f, 256.0f, 192.0f, 128.0f, 64.0f}},
        {"stopping early", 0, 40.0f, 150.0f, {80.0f, 144.0f}},
    };
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    cBs10* b = boss();
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        b->setPos(IceVector3(c.from, kFloorTop + 100.0f, 0.0f));
        b->setDirection(c.direction);
        const size_t sounds = mJournal.frames("sound", kStreamThrowSound).size();
        b->startStream(&cBs10::amuletShot);
        const float v = c.to > c.from ? 6.0f : -6.0f;
        for (float x = c.from; v > 0.0f ? x <= c.to : x >= c.to; x += v)
        {
            b->setPos(IceVector3(x, kFloorTop + 100.0f, 0.0f));
            step(1);
        }
        step(5);
        EXPECT_EQ(dropXs(*control), c.marks);
        EXPECT_EQ(mJournal.frames("sound", kStreamThrowSound).size(), sounds + c.marks.size());
        EXPECT_EQ(b->hasFlag(cBs10::kAmuletDropping), c.marks.size() < 5);
        b->clearFlag(cBs10::kAmuletDropping);
        control->getAmulets().forEach([](cWork& w) { w.requestEnd(); });
        step(2);
    }
}

TEST_F(cBs10StreamTest, TheFireTurnsFiveDegreesAShotAndLocksOn)
{
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    cBs10* b = boss();
    const IceVector3 muzzle = b->getMuzzlePos();
    // The first aim: near the floor behind the camera's centre, toward the boss's own wall.
    const IceVector3 first = IceVector3(kCameraX + 168.0f * b->facingSign(), cBs10Room::kCameraY - 88.0f, 0.0f) - muzzle;
    const float start = std::atan2(first.y, first.x);
    // The aim point 20 degrees and a little from there: four full turns, then the lock.
    const float target = start - 0.35f;
    cBs10ScriptedDirector* director = scriptedDirector();
    ASSERT_NE(director, nullptr);
    director->aim = muzzle + IceVector3(100.0f * std::cos(target), 100.0f * std::sin(target), 0.0f);
    std::vector<float> angles;
    std::vector<bool> locked;
    fireShots(6, angles, locked);
    ASSERT_EQ(angles.size(), 6u);
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(streamAngleGap(angles[i], start - kStreamTurn * static_cast<float>(i + 1)), 0.0f, 1e-4f);
        EXPECT_FALSE(locked[i]);
    }
    EXPECT_NEAR(streamAngleGap(angles[4], target), 0.0f, 1e-4f);
    EXPECT_TRUE(locked[4]);
    EXPECT_NEAR(streamAngleGap(angles[5], target), 0.0f, 1e-4f);
    // A shot every 4 frames, the first at once, each with its sound.
    const std::vector<int32_t> made = mJournal.frames("made", "fire");
    ASSERT_GE(made.size(), 6u);
    for (size_t i = 1; i < 6; ++i)
    {
        EXPECT_EQ(made[i] - made[i - 1], 4);
    }
    EXPECT_EQ(mJournal.frames("sound", kStreamFireSound).size(), made.size());
}

TEST_F(cBs10StreamTest, WithNothingToAimAtTheFireLocksOnAtOnceAndFiresStraight)
{
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    cBs10* b = boss();
    // The boss's own director goes.
    b->getDirectorWork()->requestEnd();
    step(1);
    ASSERT_EQ(b->getDirector(), nullptr);
    const IceVector3 first = IceVector3(kCameraX + 168.0f * b->facingSign(), cBs10Room::kCameraY - 88.0f, 0.0f) - b->getMuzzlePos();
    const float start = std::atan2(first.y, first.x);
    // No director, then a director that finds nobody.
    for (bool withDirector : {false, true})
    {
        SCOPED_TRACE(withDirector);
        if (withDirector)
        {
            ASSERT_NE(scriptedDirector(), nullptr);
        }
        std::vector<float> angles;
        std::vector<bool> locked;
        fireShots(3, angles, locked);
        ASSERT_EQ(angles.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(streamAngleGap(angles[i], start), 0.0f, 1e-4f);
            EXPECT_TRUE(locked[i]);
        }
    }
}

// The shuttle lift: its cycle as pure functions of flags, distance and cycle time, and in an open room its
// phase taken from the scene's sync timer, shared by every shuttle of equal settings however late it was
// made, and a rider carried through eases and rests.

#include "game/gimmick/cGmk04.h"

#include "game/framework/cScene.h"
#include "tests/game/gimmick/cGmkLiftRoomFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
TEST(cGmk04Cycle, ThePeriodOfEachSpeedClassAndDistance)
{
    struct cCase
    {
        uint32_t flags;
        uint32_t p1;
        float frames;
        bool cruise;
    };
    // Below 32 counts as 32; the fast class at 32 eases out and straight back in.
    for (const cCase& c : {cCase{0, 64, 248.0f, true}, cCase{3, 64, 248.0f, true}, cCase{4, 64, 108.0f, true},
                           cCase{7, 64, 108.0f, true}, cCase{6, 32, 84.0f, false}, cCase{5, 0, 84.0f, false},
                           cCase{1, 12, 2.0f * 48.0f + 2.0f * 8.0f + 2.0f * 36.0f, true}})
    {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " p1 " << c.p1);
        const float d = cGmk04::distanceOf(c.p1);
        const float period = cGmk04::period(c.flags, d);
        EXPECT_NEAR(period * 60.0f, c.frames, 1e-3f);
        bool cruised = false;
        for (float tau = 0.0f; tau < period; tau += 1.0f / 240.0f)
        {
            const int32_t segment = cGmk04::segmentAt(c.flags, d, tau);
            cruised = cruised || segment == 1 || segment == 5;
        }
        EXPECT_EQ(cruised, c.cruise);
    }
    EXPECT_EQ(cGmk04::period(8, 64.0f), 0.0f) << "no row, no cycle";
}

TEST(cGmk04Cycle, TheOffsetRunsContinuouslyThroughEverySegmentEndWithinHomeAndTheFarEnd)
{
    for (const uint32_t flags : {0u, 2u, 4u, 6u})
    {
        for (const float d : {32.0f, 64.0f, 100.0f})
        {
            SCOPED_TRACE(testing::Message() << "flags " << flags << " D " << d);
            const cGmk04::cSpeedClass& c = cGmk04::kSpeedClasses[flags < 4 ? 0 : 1];
            const float period = cGmk04::period(flags, d);
            const float cruise = (d - 2.0f * c.ease) / c.speed;
            const float half = c.easeTime * 0.5f;
            // The ends of the segments and the offset each reaches there.
            const std::vector<std::pair<float, float>> ends = {{half, c.ease},
                                                               {half + cruise, d - c.ease},
                                                               {2.0f * half + cruise, d},
                                                               {2.0f * half + cruise + c.rest, d},
                                                               {3.0f * half + cruise + c.rest, d - c.ease},
                                                               {3.0f * half + 2.0f * cruise + c.rest, c.ease},
                                                               {4.0f * half + 2.0f * cruise + c.rest, 0.0f}};
            for (const auto& [end, e] : ends)
            {
                EXPECT_NEAR(cGmk04::offset(flags, d, end - 1e-4f), e, 0.02f) << end;
                EXPECT_NEAR(cGmk04::offset(flags, d, end + 1e-4f), e, 0.02f) << end;
            }
            // Small steps move it little, and it never leaves [0, D].
            float last = cGmk04::offset(flags, d, 0.0f);
            EXPECT_EQ(last, 0.0f);
            for (float tau = 0.0f; tau < 2.0f * period; tau += 1.0f / 600.0f)
            {
                const float e = cGmk04::offset(flags, d, tau);
                ASSERT_GE(e, 0.0f) << tau;
                ASSERT_LE(e, d) << tau;
                ASSERT_LT(std::fabs(e - last), 0.3f) << tau;
                last = e;
            }
        }
    }
}

TEST(cGmk04Cycle, ASyncTimerReadingFoldsIntoTheCycle)
{
    const float slow = cGmk04::period(0, 64.0f);
    // 1,000 frames less four periods of 248.
    EXPECT_NEAR(cGmk04::foldCycleTime(1000.0f, slow), 8.0f / 60.0f, 1e-4f);
    EXPECT_EQ(cGmk04::segmentAt(0, 64.0f, cGmk04::foldCycleTime(1000.0f, slow)), 0);
    // A reading of one whole period is the start of the next cycle, where the offset is home's.
    const float fast = cGmk04::period(4, 64.0f);
    EXPECT_EQ(cGmk04::offset(4, 64.0f, cGmk04::foldCycleTime(108.0f, fast)), 0.0f);
    EXPECT_EQ(cGmk04::foldCycleTime(fast * 60.0f, fast), 0.0f);
    EXPECT_EQ(cGmk04::offset(4, 64.0f, fast), 0.0f);
    EXPECT_EQ(cGmk04::foldCycleTime(0.0f, fast), 0.0f);
    EXPECT_NEAR(cGmk04::foldCycleTime(30.0f, fast), 0.5f, 1e-6f);
}

using cGmk04Test = cGmkLiftRoomTest;

TEST_F(cGmk04Test, ShuttlesOfEqualSettingsStayInPhaseHoweverLateTheyAreMadeOrMadeAgain)
{
    ASSERT_TRUE(openRoom());
    cGmk04* first = place<cGmk04>({64.0f, kLiftY, 0.0f}, 0, 64);
    step(137);
    // Another one far off, made late, and one of other settings that keeps its own cycle.
    cGmk04* late = place<cGmk04>({320.0f, 48.0f, 0.0f}, 0, 64);
    cGmk04* other = place<cGmk04>({200.0f, 160.0f, 0.0f}, 6, 32);
    step(3);
    ASSERT_GT(late->getPeriod(), 0.0f);
    EXPECT_NEAR(other->getPeriod() * 60.0f, 84.0f, 1e-3f);
    float worst = 0.0f;
    for (int32_t i = 0; i < 300; ++i)
    {
        step(1);
        worst = std::max(worst, std::fabs(late->getOffset() - first->getOffset()));
        ASSERT_NEAR(other->getOffset(), cGmk04::offset(6, 32.0f, other->getCycleTime()), 1e-3f);
    }
    EXPECT_LT(worst, 1e-3f);
    // Ended and made again where it was: it reappears where the cycle has got to.
    late->requestEnd();
    step(45);
    late = place<cGmk04>({320.0f, 48.0f, 0.0f}, 0, 64);
    step(3);
    for (int32_t i = 0; i < 60; ++i)
    {
        step(1);
        ASSERT_NEAR(late->getOffset(), first->getOffset(), 1e-3f) << i;
    }
}

TEST_F(cGmk04Test, MadeWhenTheTimerReadsAThousandASlowShuttleStartsEightSixtiethsIntoItsFirstEase)
{
    ASSERT_TRUE(openRoom());
    cGmk04* lift = place<cGmk04>({kLiftX, kLiftY, 0.0f}, 2, 64);
    // The scene adds its frame before the lift reads the timer in its first update.
    scene()->setSyncTimer(cGmkWork::kSyncCtrlTimer, 999.0f);
    // The timer as the lift reads it in its first update of the phase.
    float read = -1.0f;
    float cycle = -1.0f;
    afterEachFrame(
        [&]
        {
            if (read < 0.0f && lift->getPeriod() > 0.0f)
            {
                read = cWork::getSyncTimer(cGmkWork::kSyncCtrlTimer);
                cycle = lift->getCycleTime();
            }
        });
    step(1);
    ASSERT_EQ(read, 1000.0f);
    // It reads 8/60 and runs on by its first frame at once, in the frame it read the timer.
    EXPECT_NEAR(cycle, 9.0f / 60.0f, 1e-4f);
    EXPECT_EQ(cGmk04::segmentAt(2, 64.0f, cycle), 0);
    EXPECT_NEAR(lift->getOffset(), cGmk04::offset(2, 64.0f, 9.0f / 60.0f), 1e-3f);
    EXPECT_GT(lift->getOffset(), 0.0f);
}

TEST_F(cGmk04Test, ARiderIsCarriedThroughBothEasesAndStaysOnThroughBothRests)
{
    ASSERT_TRUE(openRoom());
    struct cCase
    {
        uint8_t flags;
        uint32_t p1;
    };
    cTestCharacter* p = spawn(0, 40.0f, kFloorY);
    ASSERT_NE(p, nullptr);
    for (const cCase& c : {cCase{2, 64}, cCase{3, 48}, cCase{4, 96}})
    {
        SCOPED_TRACE(testing::Message() << "flags " << int(c.flags));
        cGmk04* lift = place<cGmk04>({kLiftX + 64.0f, kLiftY, 0.0f}, c.flags, c.p1);
        step(3);
        // Boarded at home, at the start of a cycle.
        ASSERT_TRUE(stepUntil([&] { return lift->getCycleTime() < 1.0f / 60.0f; }, 300));
        putPlayer(lift->getPos().x + 4.0f, lift->getPos().y);
        step(2);
        const float dx = playerFeet().x - lift->getPos().x;
        int32_t frames = 0;
        const int32_t cycle = static_cast<int32_t>(std::lround(lift->getPeriod() * 60.0f));
        for (; frames < cycle + 2; ++frames)
        {
            step(1);
            ASSERT_TRUE(playerOnGround()) << frames;
            // Carried by whole pixels: never more than a pixel off the deck or its place on it.
            ASSERT_LT(std::fabs(playerFeet().y - lift->getPos().y), 1.0f) << frames;
            ASSERT_LT(std::fabs(playerFeet().x - lift->getPos().x - dx), 1.0f) << frames;
        }
        p->setPos({40.0f, kFloorY, 0.0f});
        lift->requestEnd();
        step(2);
    }
}
} // namespace

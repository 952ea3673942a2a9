/*
 * Tests a date-time value built from seconds since the epoch: setLocal breaks a raw time into
 * local year, month, day, time of day, weekday and a zero-padded text form, and setLocalNow does
 * the same for the current time. The fixture forces the zone to UTC so the expected values are
 * fixed, and it restores the previous TZ afterwards.
 */
#include "engine/platform/IceDateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace
{
// Local time is pinned to UTC so the breakdown is known, and the zone put back afterwards.
class IceDateTimeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        mHadTz = tz != nullptr;
        mTz = mHadTz ? tz : "";
        // UTC0 is a POSIX zone string, and tzset makes the C library read TZ again.
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    void TearDown() override
    {
        if (mHadTz)
        {
            setenv("TZ", mTz.c_str(), 1);
        }
        else
        {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool mHadTz = false;
    std::string mTz;
};

TEST_F(IceDateTimeTest, BreaksDownAndFormatsWithLeadingZeros)
{
    struct Case
    {
        int64_t raw;
        const char* text;
        // Counted from Sunday as 0, so 4 is Thursday and 5 is Friday.
        int dayOfWeek;
    };
    const Case cases[] = {
        {1527145389, "2018-05-24 07:03:09", 4},
        {946684799, "1999-12-31 23:59:59", 5},
        {0, "1970-01-01 00:00:00", 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        IceDateTime dt;
        ASSERT_TRUE(dt.setLocal(c.raw));
        EXPECT_EQ(dt.text, c.text);
        EXPECT_EQ(dt.dayOfWeek, c.dayOfWeek);
        EXPECT_EQ(dt.rawTime, c.raw);
    }
    IceDateTime dt;
    ASSERT_TRUE(dt.setLocal(1527145389));
    EXPECT_EQ(dt.year, 2018);
    EXPECT_EQ(dt.month, 5);
    EXPECT_EQ(dt.day, 24);
    EXPECT_EQ(dt.hour, 7);
    EXPECT_EQ(dt.minute, 3);
    EXPECT_EQ(dt.second, 9);
}

TEST_F(IceDateTimeTest, NowIsTheCurrentTime)
{
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    IceDateTime dt;
    ASSERT_TRUE(dt.setLocalNow());
    EXPECT_GE(dt.rawTime, before);
    // Five seconds of slack cover a clock tick between the two reads.
    EXPECT_LE(dt.rawTime, before + 5);
    EXPECT_GE(dt.year, 2024);
}
} // namespace

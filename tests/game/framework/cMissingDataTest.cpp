/*
 * Tests that missing-data reports reach stderr once per owner, kind and name, and that free lines
 * reach it once per key. forget() clears both memories, so the second test calls it first and last
 * to keep other tests' keys from hiding or adding lines.
 */
#include "game/framework/cMissingData.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Counts newline characters, which is one per reported line, since every expected message ends in
// one.
size_t linesIn(const std::string& text)
{
    size_t lines = 0;
    for (const char c : text)
    {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

TEST(cMissingData, EachOwnerKindAndNameIsToldOnceHoweverOftenItIsMissed)
{
    testing::internal::CaptureStderr();
    for (int respawn = 0; respawn < 5; ++respawn)
    {
        cMissingData::report("cTestOwnerA", "sprite set", "Gone.osb", "it is not drawn");
    }
    // Four distinct owner, kind and name keys make four lines: A sprite Gone, A motion Gone, B
    // sprite Gone, A sprite Other; the second B report adds none.
    cMissingData::report("cTestOwnerA", "motion", "Gone.osb");
    cMissingData::report("cTestOwnerB", "sprite set", "Gone.osb");
    cMissingData::report("cTestOwnerA", "sprite set", "Other.osb");
    cMissingData::report("cTestOwnerB", "sprite set", "Gone.osb");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(linesIn(said), 4u) << said;
    EXPECT_NE(said.find("cTestOwnerA: sprite set \"Gone.osb\" is missing; it is not drawn."), std::string::npos);
    EXPECT_NE(said.find("cTestOwnerB: sprite set \"Gone.osb\" is missing; it goes on without it."),
              std::string::npos);
}

TEST(cMissingData, AFreeLineIsToldOncePerKeyUntilForgottenAlongWithTheReports)
{
    cMissingData::forget();
    testing::internal::CaptureStderr();
    for (int respawn = 0; respawn < 3; ++respawn)
    {
        // Three passes give one free line and one report; after forget the same pair is told
        // again, so 2 + 2 = 4 lines.
        cMissingData::logOnce("cTestOwnerC flags 9", "cTestOwnerC: flags 9 lie past its table.");
        cMissingData::report("cTestOwnerC", "sprite set", "Gone.osb");
    }
    cMissingData::forget();
    cMissingData::logOnce("cTestOwnerC flags 9", "cTestOwnerC: flags 9 lie past its table.");
    cMissingData::report("cTestOwnerC", "sprite set", "Gone.osb");
    const std::string said = testing::internal::GetCapturedStderr();
    cMissingData::forget();
    EXPECT_EQ(linesIn(said), 4u) << said;
    EXPECT_NE(said.find("game: cTestOwnerC: flags 9 lie past its table.\n"), std::string::npos) << said;
}
} // namespace

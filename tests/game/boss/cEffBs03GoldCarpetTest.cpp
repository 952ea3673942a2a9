// Boss 3's gold carpet in the boss's room: a column's rise and fall, the two fronts spreading one column
// every four frames, when the wave counts as finished (an impact outside the row included), a second build,
// and Torhaven carried up by a column.

#include "tests/game/boss/cBs03TorhavenRoomFixture.h"

#include "engine/core/IceObjMotion.h"
#include "game/boss/boss03/cEffBs03GoldCarpet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace
{
/// Each column's first frame with a rise running, by column.
void noteStarts(cEffBs03GoldCarpet& carpet, int32_t frame, std::map<int32_t, int32_t>& starts)
{
    for (int32_t i = 0; i < cEffBs03GoldCarpet::kColumnCount; ++i)
    {
        const cEffBs03GoldCarpetChild* column = carpet.getColumn(i);
        if (column != nullptr && column->hasMotionChannel(IceObjMotion::kPosY) && !starts.contains(i))
        {
            starts[i] = frame;
        }
    }
}
} // namespace

/// The held room: the boss has no home yet, so its carpet's row lies under x 0 (column 0 at −168).
class cEffBs03GoldCarpetTest : public cBs03HeldRoomTest
{
protected:
    cEffBs03GoldCarpet* carpet() { return boss() != nullptr ? boss()->getGoldCarpet() : nullptr; }
    /// The world x of column `i`'s floor point.
    float columnX(int32_t i)
    {
        return carpet()->getOrigin().x + cEffBs03GoldCarpet::kColumnStep * static_cast<float>(i);
    }
};

TEST_F(cEffBs03GoldCarpetTest, AColumnRises76PixelsInHalfTheTimeAndSinksBack36BelowItsFloorPoint)
{
    ASSERT_NE(carpet(), nullptr);
    carpet()->buildChildren();
    step(1);
    EXPECT_FLOAT_EQ(carpet()->getOrigin().x, -168.0f);
    const IceWeakLink<cEffBs03GoldCarpetChild> column(carpet()->getColumn(11));
    ASSERT_NE(column.get(), nullptr);
    const float floorY = column.get()->getBase().y;
    EXPECT_FLOAT_EQ(column.get()->getPos().y, floorY - 36.0f);
    EXPECT_EQ(column.get()->getMotionIndex(), 42);

    // An impact in column 11 (just right of its floor point).
    carpet()->startWave(IceVector3(columnX(10) + 8.0f, 0.0f, 0.0f), 112.0f, 60.0f);
    EXPECT_NEAR(carpet()->getStartSpeed(), 7.4666667f, 1e-5f);
    EXPECT_NEAR(carpet()->getAcceleration(), -0.24888889f, 1e-6f);
    EXPECT_FALSE(carpet()->isWaveFinished());
    std::map<int32_t, int32_t> starts;
    std::vector<float> heights;
    std::vector<int32_t> motions;
    afterEachFrame(
        [&]
        {
            if (carpet() != nullptr)
            {
                noteStarts(*carpet(), frame(), starts);
            }
            if (column.get() != nullptr && starts.contains(11))
            {
                heights.push_back(column.get()->getPos().y - floorY);
                motions.push_back(column.get()->getMotionIndex());
            }
        });
    ASSERT_TRUE(runUntil([&] { return column.get() == nullptr; }, 200)) << "the column ends after its rise";
    ASSERT_GE(heights.size(), 61u);
    // The move of a frame is made in the next (the post-process steps the animator after the column moved).
    const auto peak = std::max_element(heights.begin(), heights.end());
    EXPECT_NEAR(*peak, 76.0f, 0.2f);
    EXPECT_NEAR(static_cast<float>(peak - heights.begin()), 30.0f, 1.0f);
    EXPECT_NEAR(heights.back(), -36.0f, 1e-3f);
    // Up, turn, down, then the end held on the floor line.
    std::vector<int32_t> order;
    for (const int32_t m : motions)
    {
        if (order.empty() || order.back() != m)
        {
            order.push_back(m);
        }
    }
    EXPECT_EQ(order, (std::vector<int32_t>{42, 43, 44, 45}));
    EXPECT_EQ(mJournal.frames("sound", "0x05dda811").size(), 23u) << "each column sounds as it starts";

    // The fronts: columns 11 and 10 together, then one more each way every four frames.
    ASSERT_TRUE(runUntil([&] { return carpet()->isWaveFinished(); }, 300));
    ASSERT_EQ(starts.size(), 23u);
    const int32_t first = starts.at(11);
    EXPECT_EQ(starts.at(10), first);
    for (int32_t j = 0; 11 + j < cEffBs03GoldCarpet::kColumnCount; ++j)
    {
        EXPECT_EQ(starts.at(11 + j), first + 4 * j) << 11 + j;
    }
    for (int32_t j = 0; 10 - j >= 0; ++j)
    {
        EXPECT_EQ(starts.at(10 - j), first + 4 * j) << 10 - j;
    }
    // Finished once the last column (22, started 44 frames after the first) is gone.
    for (int32_t i = 0; i < cEffBs03GoldCarpet::kColumnCount; ++i)
    {
        EXPECT_EQ(carpet()->getColumn(i), nullptr) << i;
    }
}

TEST_F(cEffBs03GoldCarpetTest, TheWaveIsFinishedWithoutARequestWhenItsColumnsAreGoneAndWhenItStartsNone)
{
    ASSERT_NE(carpet(), nullptr);
    EXPECT_TRUE(carpet()->isWaveFinished()) << "no wave asked for";
    carpet()->buildChildren();
    step(1);
    EXPECT_TRUE(carpet()->isWaveFinished()) << "built, no wave asked for";

    // An impact far right of the row: neither front reaches a column, yet the wave is over at once.
    std::vector<IceWeakLink<cEffBs03GoldCarpetChild>> columns;
    for (int32_t i = 0; i < cEffBs03GoldCarpet::kColumnCount; ++i)
    {
        columns.emplace_back(carpet()->getColumn(i));
    }
    carpet()->startWave(IceVector3(columnX(40), 0.0f, 0.0f), 112.0f, 60.0f);
    EXPECT_FALSE(carpet()->isWaveFinished());
    EXPECT_TRUE(runUntil([&] { return carpet()->isWaveFinished(); }, 10));
    step(10);
    for (const auto& column : columns)
    {
        ASSERT_NE(column.get(), nullptr);
        EXPECT_FALSE(column.get()->hasMotionChannel(IceObjMotion::kPosY));
    }

    // A second build takes the row over; the first row's columns stay where they are, out of its reach.
    carpet()->buildChildren();
    step(1);
    for (int32_t i = 0; i < cEffBs03GoldCarpet::kColumnCount; ++i)
    {
        ASSERT_NE(carpet()->getColumn(i), nullptr);
        EXPECT_NE(carpet()->getColumn(i), columns[static_cast<size_t>(i)].get());
        EXPECT_NE(columns[static_cast<size_t>(i)].get(), nullptr);
    }
    // A wave over the new row: it ends once its columns are gone, the old row's still standing.
    carpet()->startWave(IceVector3(columnX(0), 0.0f, 0.0f), 112.0f, 60.0f);
    ASSERT_TRUE(runUntil([&] { return carpet()->isWaveFinished(); }, 300));
    EXPECT_EQ(carpet()->getColumn(0), nullptr);
    EXPECT_NE(columns[0].get(), nullptr);
    // The carpet goes with the boss, and ends the columns it still reaches.
    carpet()->buildChildren();
    step(1);
    const IceWeakLink<cEffBs03GoldCarpetChild> last(carpet()->getColumn(0));
    boss()->requestEnd();
    step(3);
    EXPECT_EQ(last.get(), nullptr);
}

/// The carpet under Torhaven.
class cEffBs03GoldCarpetRideTest : public cBs03TorhavenRoomTest
{
};

TEST_F(cEffBs03GoldCarpetRideTest, AColumnCarriesTorhavenUpAndLetsHimDownOnTheFloor)
{
    cEffBs03GoldCarpet* carpet = boss()->getGoldCarpet();
    ASSERT_NE(carpet, nullptr);
    carpet->buildChildren();
    // Torhaven over column 17 (x 96 to 112).
    const float x = carpet->getOrigin().x + 16.0f * 17.0f;
    placeTorhaven(x, kFloorTop);
    step(3);
    ASSERT_FLOAT_EQ(mTorhaven->getPos().y, kFloorTop);
    carpet->startWave(IceVector3(x, 0.0f, 0.0f), 112.0f, 60.0f);
    float highest = mTorhaven->getPos().y;
    afterEachFrame([&] { highest = std::max(highest, mTorhaven->getPos().y); });
    ASSERT_TRUE(runUntil([&] { return carpet->isWaveFinished(); }, 300));
    // The column's top reaches 108 above its floor point (y 0).
    EXPECT_GT(highest, 100.0f);
    ASSERT_TRUE(runUntil([&] { return mTorhaven->getPos().y == kFloorTop; }, 120));
}

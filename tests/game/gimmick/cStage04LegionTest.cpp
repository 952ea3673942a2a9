// The legion of the fourth stage as its data set places it, met by Torhaven steered with the pad's buttons
// only: walking east through the corridor (4, 7) he passes the controller, whose spawner starts the column
// when he comes into its check rectangle; he outruns it to the live rectangle's edge, where the spawner goes,
// and behind him the leader rises through the rock and breaks through the corridor's floor.

#include "engine/world/IceSScrollEng.h"
#include "engine/world/IceScroll.h"
#include "game/gimmick/cGmk26.h"

#include "tests/game/gimmick/cStage01Fixture.h"

#include <gtest/gtest.h>

namespace
{
using cStage04LegionTest = cStage01TorhavenTest;

constexpr const char* kLegionStage04Placements = "Patch:map04.stb";
constexpr const char* kLegionStage04Map = "map04.scb";
constexpr float kLegionStage04FloorY = 1712.0f;
/// Where he starts, west of the swath's mouth (x 1792-1840), and the rectangles' edges he crosses.
constexpr float kLegionStage04StartX = 1700.0f;
constexpr float kLegionCheckLeft = 1880.0f;
constexpr float kLegionLiveRight = 1990.0f;
/// A chip of the corridor's floor over the swath.
constexpr int32_t kLegionFloorColumn = 113;
constexpr int32_t kLegionFloorRow = 106;
/// The run's frame limit: measured at 228 frames, with a margin.
constexpr int32_t kLegionRunLimit = 250;

IceScroll& legionStage04Map()
{
    return *dynamic_cast<IceScroll*>(IceSScrollEng::instance()->getSlot()->scroll.get());
}

TEST_F(cStage04LegionTest, TorhavenSetsOffTheSwarmOutrunsItToTheLiveEdgeAndItsLeaderBreaksThroughTheFloorBehindHim)
{
    cGmk26::resetShared();
    ASSERT_NE(enterStage(kLegionStage04StartX, kLegionStage04FloorY, kLegionStage04Placements, kLegionStage04Map),
              nullptr);
    const int32_t start = frame();
    const int32_t vital = mPlayer->getVital();
    IceScroll& map = legionStage04Map();
    ASSERT_NE(map.getChipIndex(0, kLegionFloorColumn, kLegionFloorRow), 0) << "the floor is whole";

    // He walks east: the controller met on the way makes the spawner, which starts the column once he is in
    // its check rectangle.
    IceTSharedPointer<cGmk26> spawner;
    ASSERT_TRUE(walkUntil(
        kRight,
        [&]
        {
            if (spawner.get() == nullptr)
            {
                spawner = cGmk26::shared().controllerSpawner.get();
            }
            return spawner.get() != nullptr && spawner->getMadeCount() > 0;
        },
        200))
        << "he at " << x();
    EXPECT_GT(x(), kLegionCheckLeft);

    // He walks on and out of the live rectangle; the spawner goes, the members out go on.
    ASSERT_TRUE(walkUntil(kRight, [&] { return spawner->isEndRequested(); }, 200)) << "he at " << x();
    EXPECT_GT(x(), kLegionLiveRight - 1.0f);
    EXPECT_EQ(mPlayer->getVital(), vital) << "the column never caught him";
    EXPECT_GT(spawner->getMadeCount(), 1);

    // The leader breaks through the floor where the swath's copy has it broken.
    ASSERT_TRUE(runUntil([&] { return map.getChipIndex(0, kLegionFloorColumn, kLegionFloorRow) == 0; }, 60));
    EXPECT_EQ(map.getChipIndex(0, kLegionFloorColumn, kLegionFloorRow - 1), 0);
    EXPECT_EQ(mPlayer->getVital(), vital);
    EXPECT_LE(frame() - start, kLegionRunLimit);
}
} // namespace

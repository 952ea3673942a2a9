// Stage 1's breakables as the data set places them, met by Torhaven walking the stage: the breakable door in
// the start room's west wall, the walls of the tunnel behind it, the hard block before the bonus item, and
// the crumbling blocks over the corridor's dip.

#include "game/gimmick/cGmk02.h"
#include "game/gimmick/cGmk05.h"
#include "game/gimmick/cGmk08.h"
#include "game/gimmick/cGmk27.h"

#include "engine/world/IceScroll.h"
#include "game/framework/cGameData.h"
#include "game/gimmick/cGmkChips.h"
#include "tests/game/gimmick/cStage01Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using cStage01BreakablesTest = cStage01TorhavenTest;

/// The start room's west wall, whose doorway the breakable door fills, and the pocket west of it.
constexpr float kWestWallEastX = 432.0f;
constexpr float kBreakablesDoorX = 416.0f;
/// The tunnel's east end (the kind-0 wall's east face) and its west end (the pocket's east side).
constexpr float kTunnelEastX = 224.0f;
constexpr float kTunnelWestX = 176.0f;
/// The hard block's east face and the heal item behind it.
constexpr float kBlockEastX = 144.0f;
constexpr float kItemX = 64.0f;
/// The dip under the crumbling blocks.
constexpr float kDipWestX = 2528.0f;
constexpr float kDipEastX = 2592.0f;

TEST_F(cStage01BreakablesTest, FromTheStartTorhavenBreaksTheDoorTheTunnelsWallsAndWithHisChargeTheHardBlock)
{
    record().setFlag(cPlBase::kFlagCharge);
    ASSERT_NE(enterStage(kStartX, kUpperFloorY), nullptr);
    ASSERT_TRUE(runUntil([&] { return standing<cGmk08>().size() == 1; }, 60));
    EXPECT_FLOAT_EQ(standing<cGmk08>()[0]->getPos().x, kBreakablesDoorX);

    // West from the start: the door stops him in the doorway, one slash breaks it.
    ASSERT_TRUE(walkUntilStopped(kLeft));
    EXPECT_GT(x(), kWestWallEastX) << "held at the door";
    EXPECT_LT(x(), kWestWallEastX + 16.0f);
    slash();
    EXPECT_TRUE(standing<cGmk08>().empty()) << "broken by the slash";

    // Through the doorway and the passage to the tunnel's walls (the camera moves into the pocket's room).
    ASSERT_TRUE(walkUntilStopped(kLeft));
    EXPECT_LT(x(), kWestWallEastX - 16.0f) << "through the doorway";
    EXPECT_FLOAT_EQ(y(), kUpperFloorY);
    ASSERT_TRUE(runUntil([&] { return standing<cGmk02>().size() == 3; }, 60));
    std::vector<int32_t> kinds;
    for (cGmk02* w : standing<cGmk02>())
    {
        kinds.push_back(w->getVariant());
    }
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<int32_t>{0, 2, 2}));
    EXPECT_NEAR(x(), kTunnelEastX + 6.0f, 1.0f) << "held at the first wall";

    // Slash, walk on, slash again until the walls are gone and the tunnel is open.
    IceScroll& map = *cGmkChips::currentMap();
    for (int32_t tries = 0; tries < 6 && !standing<cGmk02>().empty(); ++tries)
    {
        slash();
        (void)walkUntilStopped(kLeft);
    }
    EXPECT_TRUE(standing<cGmk02>().empty());
    for (const float cx : {184.0f, 200.0f, 216.0f})
    {
        EXPECT_EQ(map.getChipAttr(IceVector3(cx, 1720.0f, 0.0f)), 0u) << cx;
        EXPECT_EQ(map.getChipAttr(IceVector3(cx, 1736.0f, 0.0f)), 0u) << cx;
    }

    // Out of the tunnel the hard block holds him; a plain slash leaves it, his charged slash breaks it.
    EXPECT_LT(x(), kTunnelWestX);
    EXPECT_NEAR(x(), kBlockEastX + 6.0f, 1.0f) << "held at the hard block";
    ASSERT_EQ(standing<cGmk27>().size(), 1u);
    slash();
    EXPECT_EQ(standing<cGmk27>().size(), 1u) << "a plain slash does not break it";
    chargedSlash();
    EXPECT_TRUE(standing<cGmk27>().empty()) << "the charged slash does";

    // The bonus item behind it is his to take.
    ASSERT_TRUE(walkUntil(kLeft, [&] { return x() <= kItemX; }, 240));
}

TEST_F(cStage01BreakablesTest, TheCrumblingBlocksCarryAWalkerAcrossAndGiveWayUnderOneWhoStands)
{
    ASSERT_NE(enterStage(kDipWestX - 120.0f, kUpperFloorY), nullptr);
    ASSERT_TRUE(runUntil([&] { return standing<cGmk05>().size() == 4; }, 60));
    for (cGmk05* b : standing<cGmk05>())
    {
        EXPECT_FLOAT_EQ(b->getPos().y, kUpperFloorY) << "their tops at the floor's";
        EXPECT_GT(b->getPos().x, kDipWestX);
        EXPECT_LT(b->getPos().x, kDipEastX);
    }

    // Walked over, the blocks hold: he never leaves the floor's height and they all stand.
    float lowest = y();
    hold(kRight);
    ASSERT_TRUE(runUntil(
        [&]
        {
            lowest = std::min(lowest, y());
            return x() >= kDipEastX + 40.0f;
        },
        300));
    release(kRight);
    EXPECT_FLOAT_EQ(lowest, kUpperFloorY);
    EXPECT_EQ(standing<cGmk05>().size(), 4u);

    // Back onto the middle blocks, standing still: they give way and he drops into the dip.
    ASSERT_TRUE(walkUntil(kLeft, [&] { return x() <= (kDipWestX + kDipEastX) / 2.0f; }, 240));
    step(4);
    ASSERT_TRUE(runUntil([&] { return y() < kUpperFloorY - 8.0f; }, 400)) << "standing wears them away";
    EXPECT_LT(standing<cGmk05>().size(), 4u);
    ASSERT_TRUE(runUntil([&] { return mPlayer->isOnGround(); }, 60));
    EXPECT_FLOAT_EQ(y(), kUpperFloorY - 16.0f) << "on the dip's floor";

    // A jump takes him out on the east side.
    hold(kRight);
    press(kJump);
    ASSERT_TRUE(runUntil([&] { return x() >= kDipEastX + 16.0f && mPlayer->isOnGround(); }, 240));
    release(kRight);
    EXPECT_FLOAT_EQ(y(), kUpperFloorY);
}
} // namespace

// The falling boxes of the fourth stage as its data set places them, met by Torhaven steered with the pad's
// buttons only: the box hanging in the corridor before the boss's rooms drops when he comes under it and
// breaks on the floor he has just left; the plain box in the corridor west of the gaps breaks under his
// slash, and the score gem behind it is his.

#include "game/gimmick/cGmk20.h"
#include "game/item/cItmItem.h"

#include "tests/game/gimmick/cStage01Fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using cStage04BoxesTest = cStage01TorhavenTest;

constexpr const char* kStage04Placements = "Patch:map04.stb";
constexpr const char* kStage04Map = "map04.scb";
/// Row 7's floor, the hanging box's place and where he starts west of it.
constexpr float kStage04FloorY = 1712.0f;
constexpr float kHangingBoxX = 2600.0f;
constexpr float kHangingBoxY = 1856.0f;
constexpr float kBeforeHangingBoxX = 2480.0f;
/// The plain box, the gem behind it, and where he starts west of them.
constexpr float kPlainBoxX = 600.0f;
constexpr float kGemX = 648.0f;
constexpr float kBeforePlainBoxX = 480.0f;
/// How near the box's middle he stops to slash it.
constexpr float kStage04SlashReach = 40.0f;
/// The runs' frame limits: measured at 131 and 147 frames, with a margin.
constexpr int32_t kDropRunLimit = 160;
constexpr int32_t kBreakRunLimit = 175;

TEST_F(cStage04BoxesTest, TheHangingBoxDropsAsTorhavenPassesUnderItAndBreaksWhereHeStoodAfterHeStepsBack)
{
    ASSERT_NE(enterStage(kBeforeHangingBoxX, kStage04FloorY, kStage04Placements, kStage04Map), nullptr);
    const int32_t start = frame();
    const int32_t vital = mPlayer->getVital();

    // The box is made as the camera nears it, hanging under the ceiling; he walks east until it starts its
    // drop, which it does only once he is under it.
    IceTSharedPointer<cGmk20> box;
    ASSERT_TRUE(walkUntil(
        kRight,
        [&]
        {
            if (box.get() == nullptr)
            {
                const std::vector<cGmk20*> boxes = standing<cGmk20>();
                for (cGmk20* b : boxes)
                {
                    if (std::fabs(b->getPos().x - kHangingBoxX) < 1.0f)
                    {
                        box = b;
                    }
                }
                return false;
            }
            return std::fabs(x() - kHangingBoxX) <= 13.0f;
        },
        240))
        << "he at " << x();
    EXPECT_NEAR(box->getPos().y, kHangingBoxY, 0.01f) << "it hangs until he comes under it";

    // He turns back at once and walks west; the box falls the delay later and breaks on the floor.
    float landedAt = 0.0f;
    ASSERT_TRUE(walkUntil(
        kLeft,
        [&]
        {
            landedAt = box->getPos().y;
            return box->isEndRequested();
        },
        120))
        << "box at " << box->getPos().x << ", " << box->getPos().y << "; he at " << x();
    EXPECT_TRUE(box->isFinished()) << "a landed box is used up";
    EXPECT_NEAR(landedAt, kStage04FloorY, 1.0f) << "it broke on the floor";
    EXPECT_LT(x(), kHangingBoxX - 24.0f) << "he stepped out from under it";
    EXPECT_EQ(mPlayer->getVital(), vital) << "it missed him";
    EXPECT_LE(frame() - start, kDropRunLimit);
}

TEST_F(cStage04BoxesTest, TorhavenBreaksThePlainBoxWithASlashAndTakesTheGemBehindIt)
{
    ASSERT_NE(enterStage(kBeforePlainBoxX, kStage04FloorY, kStage04Placements, kStage04Map), nullptr);
    const int32_t start = frame();

    IceTSharedPointer<cGmk20> box;
    ASSERT_TRUE(walkUntil(
        kRight,
        [&]
        {
            for (cGmk20* b : standing<cGmk20>())
            {
                if (std::fabs(b->getPos().x - kPlainBoxX) < 1.0f)
                {
                    box = b;
                }
            }
            return box.get() != nullptr && box->getPos().x - x() <= kStage04SlashReach;
        },
        240))
        << "he at " << x();
    const std::vector<cItmItem*> gems = live<cItmItem>(cItmItem::kLayer);
    ASSERT_EQ(gems.size(), 1u) << "the gem lies behind the box";
    IceTSharedPointer<cItmItem> gem(gems.front());
    EXPECT_NEAR(gem->getPos().x, kGemX, 1.0f);

    slash();
    ASSERT_TRUE(runUntil([&] { return box->isEndRequested(); }, 30)) << "box at " << box->getPos().x << "; he at " << x();
    EXPECT_TRUE(box->isFinished());
    EXPECT_NEAR(box->getPos().y, kStage04FloorY, 0.01f) << "a plain box never falls";

    ASSERT_TRUE(walkUntil(kRight, [&] { return gem->isEndRequested(); }, 120)) << "he at " << x();
    EXPECT_LE(frame() - start, kBreakRunLimit);
}
} // namespace

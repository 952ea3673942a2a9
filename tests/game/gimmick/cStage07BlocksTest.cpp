// The switch blocks of the seventh stage as its data set places them, with the stage's own event running
// their book timer: Torhaven, steered with the jump button only, climbs book room (5, 2)'s six rows, the red
// ones while red stands, the blue ones while both colours stand, and the top red ones once red is back.

#include "game/event/cEvent07.h"
#include "game/event/cEvent07MapTask.h"
#include "game/gimmick/cGmk29.h"

#include "game/player/cPlTorhaven.h"
#include "game/scene/cSceneParams.h"
#include "tests/game/event/cStageRoadRoom.h"
#include "tests/game/gimmick/cStage01Fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
/// Row 2's floor, where he stands under the rows, and the rows' tops from the bottom.
constexpr float kStage07FloorY = 528.0f;
constexpr float kStage07ClimbX = 2112.0f;
constexpr float kStage07RowStep = 24.0f;
constexpr int32_t kStage07Rows = 6;
constexpr int32_t kStage07Jump = 4;
/// Frames the jump button is held for each jump: the whole rise.
constexpr int32_t kStage07JumpHold = 20;
/// The climb's frame limit: the measured run (624 frames) with a margin.
constexpr int32_t kStage07ClimbLimit = 700;

cEventBase* makeStage07Blocks(const cSceneStageParams& /*params*/)
{
    static cSceneStageParams stage(7, 6);
    return new cEvent07(stage);
}

class cStage07BlocksTest : public cStageRoadRoom<cEvent07, cEvent07MapTaskBoss>
{
protected:
    void SetUp() override {}
    void TearDown() override
    {
        stopGame();
        setEventFactory(nullptr);
    }

    /// The colour of the row whose top is at `top`, or -1 for none.
    static int32_t rowAt(float top)
    {
        const float n = (top - kStage07FloorY) / kStage07RowStep;
        if (n < 1.0f || n > static_cast<float>(kStage07Rows) || std::fabs(n - std::round(n)) > 0.01f)
        {
            return -1;
        }
        return static_cast<int32_t>(std::round(n));
    }
};

TEST_F(cStage07BlocksTest, TorhavenClimbsTheBookRoomsRowsOnBothColoursInTime)
{
    beginStage({.factory = &makeStage07Blocks,
                .stage = 7,
                .playPhase = cEvent07::kPhasePlay,
                .type = 0,
                .bossRush = false,
                .member = 0,
                .gameCharacters = true,
                .types = {}});
    auto* torhaven = dynamic_cast<cPlTorhaven*>(player());
    ASSERT_NE(torhaven, nullptr);
    stage()->placePlayer({kStage07ClimbX, kStage07FloorY + 8.0f, 0.0f}, 1.0f);
    step(2);
    const int32_t start = frame();

    // He jumps whenever he stands: through a row that does not stand yet he falls back onto the one he left.
    int32_t highest = 0;
    std::vector<int32_t> rowsStoodOn;
    int32_t heldSince = -1;
    const bool climbed = runUntil(
        [&]
        {
            if (torhaven->isOnGround())
            {
                const int32_t row = rowAt(torhaven->getPos().y);
                if (row > highest)
                {
                    highest = row;
                    rowsStoodOn.push_back(row);
                }
                if (heldSince < 0)
                {
                    script(frame() + 1, kStage07Jump, cAction::kHold);
                    heldSince = frame();
                }
            }
            if (heldSince >= 0 && frame() - heldSince >= kStage07JumpHold)
            {
                script(frame() + 1, kStage07Jump, cAction::kRelease);
                heldSince = -1;
            }
            return highest == kStage07Rows;
        },
        kStage07ClimbLimit);
    ASSERT_TRUE(climbed) << "highest row " << highest << " at frame " << frame() - start << ", he at "
                         << torhaven->getPos().x << ", " << torhaven->getPos().y;
    EXPECT_EQ(rowsStoodOn, (std::vector<int32_t>{1, 2, 3, 4, 5, 6})) << "a row at a time";
    // The rows he took are blocks of both colours, every one of them where the data set put it.
    int32_t red = 0;
    int32_t blue = 0;
    for (cGmk29* block : standingIn<cGmk29>(context()))
    {
        if (std::fabs(block->getPos().x - kStage07ClimbX) < 40.0f)
        {
            (block->getFlags() == cGmk29::kRed ? red : blue) += 1;
        }
    }
    EXPECT_EQ(red, 16);
    EXPECT_EQ(blue, 8);
}
} // namespace

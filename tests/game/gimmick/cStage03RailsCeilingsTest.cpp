// The third stage's rail line and crushing ceilings as its data set places them, on its own map: the rail
// line's creator traces the track chips over the pit of (3, 11) and Torhaven, steered with the pad's
// buttons, rides a lift across the pit; each crushing ceiling's controller, made from its placement as the
// player comes into its row, builds its layout's blocks at the layout's world points under the row's fixed
// ceiling, and a block's landing sound is one the stage's sound group holds.

#include "engine/platform/IceResUpdaterLoadSound.h"
#include "game/gimmick/cGmk07.h"
#include "game/gimmick/cGmk17.h"

#include "tests/game/gimmick/cStage01Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
/// Row 11's floor and the pit of (3, 11), the track's row and its creator's place.
constexpr float kRowElevenY = 2672.0f;
constexpr float kPitWestX = 1296.0f;
constexpr float kPitEastX = 1504.0f;
constexpr float kCreatorX = 1248.0f;
constexpr float kTrackY = 2680.0f;
/// Row 7's floor under the first ceiling, row 5's under the second.
constexpr float kRowSevenY = 1760.0f;
constexpr float kRowFiveY = 1280.0f;

class cStage03RailsCeilingsTest : public cStage01TorhavenTest
{
protected:
    cPlTorhaven* enterStageThree(float x, float y) { return enterStage(x, y, "Patch:map03.stb", "map03.scb"); }

    /// The stage's sound group, loaded between frames and kept for the test.
    void loadStageSounds()
    {
        betweenFrames([&] { mSounds = new IceResUpdaterLoadSound("GROUP_ST_03", false); });
        ASSERT_TRUE(runUntil([&] { return mSounds->resource()->ready() != 0; }, 120));
    }

    void TearDown() override
    {
        cStage01TorhavenTest::TearDown();
        mSounds.reset();
    }

    IceTSharedPointer<IceResUpdaterLoadSound> mSounds;
};

TEST_F(cStage03RailsCeilingsTest, TheRailLineTracesItsTrackOverThePitAndTorhavenRidesALiftAcross)
{
    ASSERT_NE(enterStageThree(1216.0f, kRowElevenY), nullptr);
    cGmk07Creator* creator = nullptr;
    ASSERT_TRUE(runUntil(
        [&]
        {
            const auto made = standing<cGmk07Creator>();
            creator = made.empty() ? nullptr : made.front();
            return creator != nullptr && creator->isActive();
        },
        60));
    EXPECT_FLOAT_EQ(creator->getPos().x, kCreatorX);
    // One straight run east: a cell to the first track chip, the track's 18 chips of row 12 east of the
    // creator's own, and the last 16 px.
    ASSERT_EQ(creator->getPath().size(), 1u);
    EXPECT_EQ(creator->getPath()[0].direction, cGmk07Creator::kRight);
    EXPECT_FLOAT_EQ(creator->getPath()[0].length, 16.0f + 18.0f * 16.0f + 16.0f);
    EXPECT_FLOAT_EQ(creator->getTravelTime(), 12.0f * 320.0f / 16.0f);

    // He waits at the pit's west edge; as a lift is released at the track's west end he jumps straight up,
    // and the lift, a walker's pace, comes under him as he comes down onto its deck.
    constexpr float kWaitX = kPitWestX - 6.0f;
    ASSERT_TRUE(walkUntil(kRight, [&] { return x() >= kWaitX; }, 120));
    const auto justReleased = [&]
    {
        for (const auto& child : creator->getChildren())
        {
            auto* lift = dynamic_cast<cGmk07*>(child.get());
            if (lift != nullptr && !lift->isLeaving() && lift->getPos().x <= kCreatorX + 2.0f)
            {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(runUntil(justReleased, 200));
    // A full jump: the button held through its rise.
    hold(kJump);
    const int32_t jumped = frame();
    float highest = y();
    ASSERT_TRUE(runUntil(
        [&]
        {
            highest = std::max(highest, y());
            if (frame() == jumped + 20)
            {
                release(kJump);
            }
            return mPlayer->isOnGround() && y() != kRowElevenY;
        },
        90))
        << "on a lift's deck: " << x() << ", " << y() << ", his feet rose to " << highest;
    release(kJump);
    EXPECT_FLOAT_EQ(y(), kTrackY + 8.0f);
    ASSERT_TRUE(runUntil([&] { return x() >= kPitEastX + 24.0f; }, 240)) << "carried over the pit: " << x();
    ASSERT_TRUE(runUntil([&] { return mPlayer->isOnGround() && y() == kRowElevenY; }, 120)) << x() << ", " << y();
    EXPECT_GT(x(), kPitEastX) << "on the floor east of the pit";
    EXPECT_GT(mPlayer->getVital(), 0);
}

TEST_F(cStage03RailsCeilingsTest, EachCrushingCeilingIsBuiltAtItsLayoutsPointsAndItsBlocksLandingIsHeard)
{
    struct cCase
    {
        const char* what;
        float x;
        float y;
        uint32_t layout;
    };
    const cCase cases[] = {
        {"row 7's ceiling, met walking west", 3360.0f, kRowSevenY, 0},
        {"row 5's ceiling, met walking east", 6100.0f, kRowFiveY, 1},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.layout != 0)
        {
            TearDown();
            SetUp();
        }
        ASSERT_NE(enterStageThree(c.x, c.y), nullptr);
        loadStageSounds();
        cGmk17Controller* controller = nullptr;
        ASSERT_TRUE(runUntil(
            [&]
            {
                const auto made = standing<cGmk17Controller>();
                controller = made.empty() ? nullptr : made.front();
                return controller != nullptr;
            },
            60));
        EXPECT_EQ(controller->getFlags(), c.layout);
        const cGmk17Controller::cLayout& layout = cGmk17Controller::kLayouts[c.layout];
        ASSERT_EQ(controller->getBlocks().size(), layout.blocks.size());
        // Left to right from half the row's width west of the base point, each home its travel (5 cells)
        // over the base point and its slot's offset.
        float left = layout.base.x - cGmk17Controller::totalWidth(layout) / 2.0f;
        for (size_t i = 0; i < layout.blocks.size(); ++i)
        {
            const cGmk17& block = *controller->getBlocks()[i];
            EXPECT_FLOAT_EQ(block.getHome().x, left) << "block " << i;
            EXPECT_FLOAT_EQ(block.getHome().y, layout.base.y + layout.blocks[i].yOffset + 80.0f) << "block " << i;
            EXPECT_GT(block.getHome().y - block.getTravel(), c.y) << "block " << i << " lands over the floor";
            left += cGmk17::widthOf(layout.blocks[i].kind);
        }
        EXPECT_EQ(controller->getSidePieces().size(), 2u);

        // The first landing, once the blocks have shuddered and dropped their five cells.
        char landing[64];
        std::snprintf(landing, sizeof landing, " 0x%08x started", static_cast<unsigned>(cGmk17::kLandSound));
        const auto heard = [&]
        {
            return std::any_of(records().begin(), records().end(), [&](const std::string& line)
                               { return line.find(landing) != std::string::npos; });
        };
        ASSERT_TRUE(runUntil(heard, 400));
        cGmk17& first = *controller->getBlocks()[0];
        EXPECT_NEAR(first.getPos().y, first.getHome().y - first.getTravel(), 0.5f) << "landed";
    }
}

TEST_F(cStage03RailsCeilingsTest, TorhavenWalksUnderTheFirstCeilingToRowSevensWestEndHurtButNeverHeld)
{
    ASSERT_NE(enterStageThree(3150.0f, kRowSevenY), nullptr);
    const int32_t vital = mPlayer->getVital();
    // From under the row's east end west along the flat floor of rooms (5-7, 7), past its west side piece
    // (x 1824-2224), at his walking pace.
    ASSERT_TRUE(walkUntil(kLeft, [&] { return x() <= 2150.0f; }, 1200)) << "held at " << x() << ", " << y();
    EXPECT_FLOAT_EQ(y(), kRowSevenY) << "on the corridor's floor";
    EXPECT_GT(mPlayer->getVital(), 0);
    EXPECT_LE(mPlayer->getVital(), vital);
}
} // namespace

// The crushing ceiling: the controller's layout of blocks and side pieces, one controller a layout, the
// blocks' cycle of shudders, drops and rises snapped at every turn, the controller kept near the player, and
// a player under a block hurt by it.

#include "game/framework/cTaskCamera.h"
#include "game/player/cPlWork.h"
#include "tests/game/gimmick/cGmkMoverRoomFixture.h"
#include "tests/game/player/cTorhavenRoomTest.h"
#include "tests/game/support/cTestSeams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class cGmk17Test : public cGmkMoverRoomTest
{
protected:
    cGmk17Controller* controller(uint8_t flags, uint32_t p1)
    {
        auto* c = static_cast<cGmk17Controller*>(
            cGmk17Controller::create({0.0f, 0.0f, 0.0f}, cGmk17Controller::kType, flags, p1, 0, 0, 0));
        c->attachToLayer(cGmk17Controller::kLayer, nullptr, true);
        return c;
    }

    /// A lone block of `kind` whose home (lower left corner) is `home`, dropping `cells`.
    cGmk17* block(const IceVector3& home, uint32_t kind, uint32_t cells)
    {
        auto* b = new cGmk17(home, kind, cells, 0);
        b->attachToLayer(cGmkWork::kLayer, nullptr, true);
        return b;
    }

    /// The world rectangle {left, right} of a work's platform body.
    static std::pair<float, float> bodySpan(cGmkWork& work)
    {
        const IceObjAdjust::Shape& shape = work.getObjAdjust()->getShape();
        const float centre = work.getPos().x + shape.offsetX;
        return {centre - shape.width * 0.5f, centre + shape.width * 0.5f};
    }
};

TEST_F(cGmk17Test, ALayoutBuildsItsRowAndSidePiecesOnceAndTheControllersEndTakesThemAway)
{
    ASSERT_TRUE(openRoom());
    cGmk17Controller* first = controller(0, 0);
    step(1);
    ASSERT_EQ(first->getBlocks().size(), 9u);
    ASSERT_EQ(first->getSidePieces().size(), 2u);
    EXPECT_FLOAT_EQ(first->getTotalWidth(), 976.0f);
    // The row is centred on the base point (2712, 1776), each block's home 5 cells (p1 0) over its offset,
    // the blocks side by side, the side pieces closing the ceiling at both ends.
    float x = 2712.0f - 488.0f;
    const float yOffsets[] = {0, 32, 0, 0, 32, 0, 16, 16, 16};
    for (size_t i = 0; i < 9; ++i)
    {
        cGmk17& b = *first->getBlocks()[i];
        EXPECT_FLOAT_EQ(b.getHome().x, x) << i;
        EXPECT_FLOAT_EQ(b.getHome().y, 1776.0f + yOffsets[i] + 80.0f) << i;
        EXPECT_FLOAT_EQ(b.getTravel(), 80.0f);
        EXPECT_EQ(bodySpan(b), (std::pair<float, float>{x, x + cGmk17::widthOf(b.getFlags())})) << i;
        x += cGmk17::widthOf(b.getFlags());
    }
    EXPECT_FLOAT_EQ(x, 2712.0f + 488.0f);
    EXPECT_EQ(bodySpan(*first->getSidePieces()[0]).second, 2712.0f - 488.0f);
    EXPECT_EQ(bodySpan(*first->getSidePieces()[1]).first, 2712.0f + 488.0f);
    EXPECT_FLOAT_EQ(first->getSidePieces()[0]->getPos().y, 1976.0f);

    // A second controller of layout 0 builds nothing and goes; one of layout 1 (p1 2) builds its own.
    cGmk17Controller* second = controller(0, 0);
    EXPECT_TRUE(second->getBlocks().empty());
    EXPECT_TRUE(second->isEndRequested());
    cGmk17Controller* other = controller(1, 2);
    EXPECT_EQ(other->getBlocks().size(), 9u);
    EXPECT_FLOAT_EQ(other->getTotalWidth(), 1184.0f);
    EXPECT_FLOAT_EQ(other->getBlocks()[0]->getTravel(), 32.0f);
    // Flags 2 name no layout: it ends at once, not used up, with a log line.
    ::testing::internal::CaptureStderr();
    cGmk17Controller* none = controller(2, 0);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(none->isEndRequested());
    EXPECT_FALSE(none->isFinished());
    EXPECT_TRUE(none->getBlocks().empty());
    EXPECT_NE(log.find("flags 2 name no layout"), std::string::npos) << log;
    step(2);
    EXPECT_EQ(standing<cGmk17Controller>().size(), 2u);

    // Ending the first takes its blocks and side pieces with it; the other layout's stay.
    std::vector<IceWeakLink<cGmkWork>> parts;
    for (const auto& b : first->getBlocks())
    {
        parts.emplace_back(b.get());
    }
    for (const auto& s : first->getSidePieces())
    {
        parts.emplace_back(s.get());
    }
    first->requestEnd();
    step(2);
    for (const IceWeakLink<cGmkWork>& part : parts)
    {
        EXPECT_TRUE(part.get() == nullptr || part.get()->isEndRequested());
    }
    EXPECT_EQ(standing<cGmk17>().size(), 9u);
    EXPECT_EQ(standing<cGmk17SideCeiling>().size(), 2u);
    // With the first gone, layout 0 can be built again.
    EXPECT_EQ(controller(0, 0)->getBlocks().size(), 9u);
}

TEST_F(cGmk17Test, ABlockDropsItsTravelWithAShakeAndAThudAndEveryTurnIsExactlyAtHomeOrBelowIt)
{
    ASSERT_TRUE(openRoom());
    std::vector<std::pair<int32_t, float>> shakes;
    static std::vector<std::pair<int32_t, float>>* sShakes = nullptr;
    sShakes = &shakes;
    cTestSeams::setShakeObserver([](int32_t axis, float amplitude, float duration)
                                  { sShakes->push_back({axis, amplitude * 100.0f + duration}); });
    const IceVector3 homeA(64.0f, 160.0f, 0.0f);
    const IceVector3 homeB(200.0f, 160.0f, 0.0f);
    cGmk17* lone = block(homeA, 3, 5);
    cGmk17* two = block(homeB, 0, 2);
    // The state each block is in after every frame, and its height.
    std::vector<int32_t> states;
    std::vector<float> heights;
    std::vector<int32_t> statesB;
    std::vector<float> heightsB;
    afterEachFrame(
        [&]
        {
            states.push_back(lone->getState());
            heights.push_back(lone->getPos().y);
            statesB.push_back(two->getState());
            heightsB.push_back(two->getPos().y);
        });
    // Ten cycles of 600 frames (plus a frame at each hand-over).
    step(10 * 604);
    cTestSeams::setShakeObserver(nullptr);

    // At every turn, between its shudders, the block stands exactly at home or at home - 80, whatever
    // rounding the moves left.
    int32_t drops = 0;
    int32_t rises = 0;
    for (size_t i = 1; i + 20 < states.size(); ++i)
    {
        if (states[i] == cGmk17::kBeginDown && states[i - 1] != cGmk17::kBeginDown)
        {
            ++drops;
            EXPECT_EQ(heights[i + 20], homeA.y) << i;
        }
        if (states[i] == cGmk17::kBeginUp && states[i - 1] != cGmk17::kBeginUp)
        {
            ++rises;
            EXPECT_EQ(heights[i + 20], homeA.y - 80.0f) << i;
        }
        if (states[i] == cGmk17::kBeginUp && states[i - 1] == cGmk17::kDown)
        {
            EXPECT_NEAR(heights[i], homeA.y - 80.0f, 0.01f) << "landed, frame " << i;
        }
        EXPECT_GE(heights[i], homeA.y - 80.0f - 2.0f);
        EXPECT_LE(heights[i], homeA.y + 2.0f);
    }
    EXPECT_EQ(drops, 10);
    EXPECT_EQ(rises, 10);

    // The 2-cell block drops 32 in 96 frames.
    size_t start = 0;
    while (statesB[start] != cGmk17::kDown)
    {
        ++start;
    }
    size_t end = start;
    while (statesB[end] == cGmk17::kDown)
    {
        ++end;
    }
    EXPECT_NEAR(static_cast<float>(end - start), 96.0f, 1.0f);
    EXPECT_NEAR(heightsB[end], homeB.y - 32.0f, 0.01f);
    // Each landing and each return shakes the camera vertically, 4 px for 6 frames; each landing thuds.
    EXPECT_FALSE(shakes.empty());
    for (const auto& [axis, value] : shakes)
    {
        EXPECT_EQ(axis, 1);
        EXPECT_FLOAT_EQ(value, 406.0f);
    }
    EXPECT_GE(soundsOf(cGmk17::kLandSound).size(), 10u + 1u);
}

TEST_F(cGmk17Test, TheControllerKeepsToThePlayerClampedIntoTheCeilingsArea)
{
    ASSERT_TRUE(openRoom());
    cGmk17Controller* c = controller(1, 0);
    putPlayer(100.0f, kFloorY);
    step(3);
    // Far to the left and below: the area's lower left corner.
    EXPECT_FLOAT_EQ(c->getPos().x, 6848.0f - 592.0f);
    EXPECT_FLOAT_EQ(c->getPos().y, 1296.0f - 120.0f);
    // Inside the area: the middle of his body, as it stood when the controller's frame began.
    putPlayer(6900.0f, 1300.0f);
    step(1);
    const IceVector3 middle = cPlWork::getPositionAt(cPlWork::getPlayerLink(), 0.0f);
    step(1);
    EXPECT_FLOAT_EQ(c->getPos().x, middle.x);
    EXPECT_FLOAT_EQ(c->getPos().y, middle.y);
}

TEST_F(cGmk17Test, ABlocksAttackBoxesComeFromItsFramesAndDealFourAHit)
{
    ASSERT_TRUE(openRoom());
    cGmk17* b = block({60.0f, kFloorY + 84.0f, 0.0f}, 3, 5);
    step(2);
    const cHitParams& hits = b->getHitParams();
    ASSERT_EQ(hits.attackBoxSets.size(), 1u);
    ASSERT_EQ(hits.attackBoxSets[0].count, 1u);
    // Along the slab's lower edge: as wide as the block, 16 high.
    EXPECT_EQ(hits.attackBoxSets[0].boxes[0].width, 80);
    EXPECT_EQ(hits.attackBoxSets[0].boxes[0].height, 16);
    EXPECT_NE(hits.attackBoxSets[0].source, static_cast<IceObjParams*>(b)) << "keyed to the sprite's node";
    EXPECT_EQ(hits.paramId, cGmk17::kHitParamId);
    EXPECT_EQ(hits.attackValue, 4);
    EXPECT_EQ(b->getObjAdjust()->getAttribute(), cGmk17::kBodyAttribute);
}
/// Torhaven's flat room with the blocks' sprite set.
class cGmk17TorhavenTest : public cTorhavenRoomTest
{
protected:
    void SetUp() override
    {
        cTorhavenRoomTest::SetUp();
        betweenFrames([&] { mBlockSprites = new IceResUpdaterLoadOSB(cGmk17::kSpriteSet, false); });
        ASSERT_EQ(mBlockSprites->failed(), 0);
    }
    void TearDown() override
    {
        mBlockSprites.reset();
        cTorhavenRoomTest::TearDown();
    }
    IceResUpdaterLoadOSB::SPtr mBlockSprites;
};

TEST_F(cGmk17TorhavenTest, APlayerUnderADroppingBlockTakesFourAHit)
{
    cPlTorhaven* player = torhavenInFlatRoom(100.0f);
    ASSERT_NE(player, nullptr);
    const int32_t vital = player->getVital();
    // A 5-cell block whose lower edge drops from 84 over the floor to 4 over it, onto him.
    auto* b = new cGmk17({60.0f, kFloorY + 84.0f, 0.0f}, 3, 5, 0);
    b->attachToLayer(cGmkWork::kLayer, nullptr, true);
    ASSERT_TRUE(runUntil([&] { return player->getVital() < vital; }, 400));
    EXPECT_EQ(player->getVital(), vital - 4);
}
} // namespace

// Pickups in a room: falling to the ground or into a pit, waiting hidden in a block, and riding a moving
// platform.

#include "game/item/cItmItem.h"

#include "tests/game/enemy/cEmRoomFixture.h"
#include "tests/game/support/cRoomPlatform.h"

#include <gtest/gtest.h>

namespace
{
// A room fixture that also loads the item sprite set, so items get sprites once they are shown.
class cItmItemRoomTest : public cEmRoomTest
{
protected:
    void SetUp() override
    {
        cEmRoomTest::SetUp();
        // The loader is created between frames and held in mItemSprites for the whole test.
        betweenFrames([&] { mItemSprites = new IceResUpdaterLoadOSB(cItmItem::kSpriteSet, false); });
    }
    void TearDown() override
    {
        // The sprites are released before the base fixture tears down the room.
        mItemSprites.reset();
        cEmRoomTest::TearDown();
    }
    // Builds an always-displayed item with id 0 and the given spawn mode, marks it as placed, and
    // attaches it straight to the item layer.
    cItmItem* item(uint32_t spawnMode, const IceVector3& at)
    {
        cItmItem::Record record;
        record.position = at;
        record.id = 0;
        record.spawnMode = spawnMode;
        record.p1 = cItmItem::kDisplayAlways;
        auto* made = new cItmItem(record);
        made->setPlaced(true);
        made->attachToLayer(cItmItem::kLayer, nullptr, true);
        return made;
    }

    IceResUpdaterLoadOSB::SPtr mItemSprites;
};

TEST_F(cItmItemRoomTest, APlacedItemInTheAirFallsToTheGroundAndStays)
{
    cItmItem* i = item(cItmItem::kSpawnStay, IceVector3(200.0f, 80.0f, 0.0f));
    step(60);
    // Sixty frames are enough for a fall from y 80 to reach kGroundTop; ten more frames check that
    // it does not sink or bounce.
    EXPECT_FLOAT_EQ(i->getPos().y, kGroundTop);
    EXPECT_NE(i->isOnGroundFlag(), 0);
    step(10);
    EXPECT_FLOAT_EQ(i->getPos().y, kGroundTop);
    // A fixed item (spawn mode 4) neither falls nor collides.
    cItmItem* fixed = item(cItmItem::kSpawnFixed, IceVector3(260.0f, 80.0f, 0.0f));
    step(30);
    // A fixed item created at y 80 is still at exactly 80 after 30 frames.
    EXPECT_FLOAT_EQ(fixed->getPos().y, 80.0f);
}

TEST_F(cItmItemRoomTest, AnItemFallingIntoThePitEndsAfterItsLimitWithOneLineUnretired)
{
    // Stderr is captured so that the lost item's one warning line can be checked at the end.
    testing::internal::CaptureStderr();
    cItmItem* landed = item(cItmItem::kSpawnStay, IceVector3(200.0f, 80.0f, 0.0f));
    // The x is the middle of the pit, so this item has no ground under it.
    cItmItem* lost = item(cItmItem::kSpawnStay, IceVector3((kPitLeft + kPitRight) * 0.5f, 80.0f, 0.0f));
    // Steps up to the item's fall limit plus a 60-frame margin while waiting for the lost item to
    // request its end.
    ASSERT_TRUE(stepUntil([&] { return lost->isEndRequested(); }, cItmItem::kFallLimit + 60));
    EXPECT_LT(lost->getPos().y, kGroundTop - 64.0f) << "it fell into the pit";
    // An item lost in the pit requests its end but does not count as finished, unlike a taken
    // item.
    EXPECT_FALSE(lost->isFinished()) << "lost, not taken: its placement stays";
    EXPECT_FALSE(landed->isEndRequested());
    EXPECT_FLOAT_EQ(landed->getPos().y, kGroundTop);
    // Exactly one line with this text is expected, however long the item keeps stepping before its
    // end.
    expectOneLine(testing::internal::GetCapturedStderr(), "cItmItem waited 600 frames for its fall to land");
}

TEST_F(cItmItemRoomTest, AnItemHiddenInABlockShowsUpWhenTheBlockIsGone)
{
    cRoomPlatform* block =
        cRoomPlatform::spawn(IceVector3(200.0f, 16.0f, 0.0f), {0.0f, 8.0f, 16.0f, 16.0f}, 0x10, {}, false);
    // Inside the map's own ground it stays hidden for good.
    cItmItem* buried = item(cItmItem::kSpawnInObject, IceVector3(100.0f, 4.0f, 0.0f));
    // This item sits inside the block spawned above; `buried` sits inside the map's ground
    // instead.
    cItmItem* hidden = item(cItmItem::kSpawnInObject, IceVector3(200.0f, 20.0f, 0.0f));
    step(5);
    EXPECT_FALSE(hidden->isVisible());
    // While hidden, the item does not move, has no active hit and has no sprite sequence.
    EXPECT_EQ(hidden->getPos(), IceVector3(200.0f, 20.0f, 0.0f));
    EXPECT_EQ(hidden->getHitFlags() & cHitWork::kHitActive, 0u);
    EXPECT_EQ(hidden->getObjSeq(), nullptr);
    // Turning off the block's collision stands in for the block being gone; two steps later the
    // item has a sprite and an active hit.
    block->enableObjAdjust(false);
    step(2);
    EXPECT_TRUE(hidden->isVisible());
    EXPECT_NE(hidden->getHitFlags() & cHitWork::kHitActive, 0u);
    EXPECT_NE(hidden->getObjSeq(), nullptr);
    // Turning off the block does not reveal an item buried in the ground.
    EXPECT_FALSE(buried->isVisible());
    EXPECT_EQ(buried->getObjSeq(), nullptr);
}

TEST_F(cItmItemRoomTest, AnItemLyingOnAMovingPlatformRidesItAFallingOneDoesNot)
{
    // The lift's motion list holds two entries; the test expects the rider to have moved 40 units
    // in x by its end.
    cRoomPlatform* lift = cRoomPlatform::spawn(IceVector3(200.0f, 100.0f, 0.0f), {0.0f, 0.0f, 64.0f, 16.0f}, 0x10,
                                               {{30, IceVector3()}, {40, IceVector3(1.0f, 0.0f, 0.0f)}}, false);
    // One step first, so the lift's collision rect exists before its top is read.
    step(1);
    const float top = lift->getObjAdjust()->getRect().top;
    // The rider starts 4 units above the lift's top, and 20 frames bring it to rest on the top.
    cItmItem* rider = item(cItmItem::kSpawnStay, IceVector3(200.0f, top + 4.0f, 0.0f));
    step(20);
    ASSERT_FLOAT_EQ(rider->getPos().y, top);
    const float riderX = rider->getPos().x;
    // A dropped item high above falls straight down while the lift moves under it.
    cItmItem* faller = item(cItmItem::kSpawnDropped, IceVector3(190.0f, 220.0f, 0.0f));
    step(20);
    // An unchanged x while falling shows the item is not carried by the lift moving below it.
    EXPECT_FLOAT_EQ(faller->getPos().x, 190.0f);
    EXPECT_GT(faller->getPos().y, top);
    step(30);
    // The rider's x follows the lift's travel to within one unit, and it stays on the top.
    EXPECT_NEAR(rider->getPos().x, riderX + 40.0f, 1.0f);
    EXPECT_FLOAT_EQ(rider->getPos().y, top);
}
} // namespace

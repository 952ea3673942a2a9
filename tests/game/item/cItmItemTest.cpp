// Pickups in a running scene: their rows, who may take them, what taking records, the already-taken rules
// at creation, and how long they stay.

#include "game/item/cItmItem.h"

#include "engine/core/IceNameHash.h"
#include "game/framework/cGameData.h"
#include "game/framework/cObjectTypes.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sDataManager.h"
#include "tests/game/actor/cActWorkTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A fixture for items in a scene. It loads the item sprites, creates the data manager on slot 0,
// and gives the game manager the stage 3 game data that the item rules read.
class cItmItemTest : public cActWorkTest
{
protected:
    void SetUp() override
    {
        cActWorkTest::SetUp();
        mItems = new IceResUpdaterLoadOSB(cItmItem::kSpriteSet, false);
        ASSERT_EQ(mItems->failed(), 0);
        sDataManager::create();
        sDataManager::instance()->getSystemData()->setCurrentSlot(0);
        mData = sDataManager::instance()->getGameData(0);
        mData->setStage(3);
        sGameManager::instance()->setGameData(mData);
    }
    void TearDown() override
    {
        // The game manager's pointer is cleared before the data manager that supplied the data is
        // destroyed.
        sGameManager::instance()->setGameData(nullptr);
        sDataManager::destroy();
        mItems.reset();
        cActWorkTest::TearDown();
    }

    // Builds an item from a record, with p1 as the display mode and p3 as the pickup number, then
    // places it in the item layer.
    cItmItem* item(int32_t id, uint32_t spawnMode, uint32_t p1, uint32_t pickup, bool placed,
                   const IceVector3& at = IceVector3())
    {
        cItmItem::Record record;
        record.position = at;
        record.id = id;
        record.spawnMode = spawnMode;
        record.p1 = p1;
        record.p3 = pickup;
        auto* made = new cItmItem(record);
        made->setPlaced(placed);
        return place(made, cItmItem::kLayer);
    }
    // Each call makes a new player and overwrites cPlayerScene::sPlayer, so every case works with
    // its own player.
    cTestActor* player(int32_t character)
    {
        auto* p = placeAt(new cTestActor(cWork::kKindPlayer, character), IceVector3(), 4);
        cPlayerScene::sPlayer = p;
        return p;
    }
    /// Removed: gone from the tree, or ending at its next walk.
    static bool removed(const IceWeakLink<cItmItem>& i) { return i.get() == nullptr || i.get()->isEndRequested(); }

    IceResUpdaterLoadOSB::SPtr mItems;
    cGameData* mData = nullptr;
};

// The rows for item objects are the ones whose type has kKindItem in its upper 16 bits.
TEST_F(cItmItemTest, TheTableHoldsTwentySixItemRowsOnLayerTen)
{
    std::vector<uint32_t> types;
    for (const IceSetObjInfo& row : cObjectTypes::table())
    {
        if (row.type >> 16 == cWork::kKindItem)
        {
            types.push_back(row.type);
            EXPECT_EQ(row.layer, 10u);
            EXPECT_STREQ(row.preload, "Item01.osb");
            EXPECT_EQ(row.spawnMargin, 32.0f);
            EXPECT_EQ(row.create, &cItmItem::create);
        }
    }
    ASSERT_EQ(types.size(), 26u);
    EXPECT_EQ(types.front(), 0x70000u);
    EXPECT_EQ(types.back(), 0x70019u);
    // Going by the checks below, type 0x70003 gives type index 3, the next two arguments become
    // spawn mode 1 and display mode 2, and 0x77 becomes the placement.
    IceWorkBase* made = cItmItem::create(IceVector3(5.0f, 6.0f, 0.0f), 0x70003, 1, 2, 0, 0, 0x77);
    auto* placed = dynamic_cast<cItmItem*>(made);
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(placed->isPlaced());
    EXPECT_EQ(placed->getTypeIndex(), 3);
    EXPECT_EQ(placed->getMotionHash(), IceNameHash("MP_S"));
    EXPECT_EQ(placed->getSpawnMode(), 1u);
    EXPECT_EQ(placed->getDisplayMode(), 2);
    EXPECT_EQ(placed->getPlacement(), 0x77u);
    EXPECT_EQ(placed->getHitParams().paramId, 195);
    EXPECT_EQ(placed->getHitFlags() & cHitWork::kHitLowersVital, 0u);
    place(placed, cItmItem::kLayer);
    // The sprite sequence exists only after a frame has run, not when the item is created.
    runFrames(1);
    ASSERT_NE(placed->getObjSeq(), nullptr);
    EXPECT_EQ(placed->getObjSeq()->getCurrentHash(), IceNameHash("MP_S"));
}

TEST_F(cItmItemTest, OnlyItsOwnCharactersSubWeaponsAreTakenOthersStayPut)
{
    struct Case
    {
        int32_t character;
        int32_t id;
        bool taken;
    };
    // Each row gives a character, an item id and whether the hit takes the item; for example,
    // character 1 takes id 19 but not id 13 or 20.
    const std::vector<Case> cases = {
        {0, 13, true}, {0, 16, false}, {1, 13, false}, {1, 19, true}, {1, 20, false}, {2, 23, true},
        {2, 24, false}, {3, 23, false}, {3, 24, true}, {3, 0, true},  {2, 12, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.character) + " takes " + std::to_string(c.id));
        cTestActor* p = player(c.character);
        IceWeakLink<cItmItem> i(item(c.id, cItmItem::kSpawnFixed, 2, 0, true));
        // The last argument marks the hit as a new touch; the next test delivers a touch that is
        // not new.
        cScriptedAttacker::deliver(*p, *i.get(), true);
        EXPECT_EQ(removed(i), c.taken);
        // A taken item both requests its end and reports itself finished.
        EXPECT_EQ(i.get()->isFinished(), c.taken);
        // Every item and player is ended and cleared by one frame before the next case starts.
        i.get()->requestEnd();
        p->requestEnd();
        runFrames(1);
    }
}

TEST_F(cItmItemTest, OnlyANewTouchTakesAnItem)
{
    cTestActor* p = player(0);
    IceWeakLink<cItmItem> i(item(0, cItmItem::kSpawnFixed, 2, 0, true));
    cScriptedAttacker::deliver(*p, *i.get(), false);
    EXPECT_FALSE(removed(i));
}

TEST_F(cItmItemTest, PermanentPickupsRecordTheirFlagsAndIdsBeyondTheTablesRecordNone)
{
    struct Case
    {
        int32_t id;
        uint32_t pickup;
        int32_t flag;
    };
    // -1: no progress flag at all.
    const std::vector<Case> cases = {{2, 0, 12}, {2, 2, 14}, {2, 3, -1}, {5, 1, 16},
                                     {5, 2, -1}, {6, 9, 17}, {7, 0, 18}, {3, 0, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.pickup));
        // The data is reset and marked clean for each case, so the flags and dirty state reflect
        // only this one pickup.
        mData->reset();
        mData->setStage(3);
        mData->setDirty(false);
        cTestActor* p = player(0);
        IceWeakLink<cItmItem> i(item(c.id, cItmItem::kSpawnFixed, 2, c.pickup, true));
        cScriptedAttacker::deliver(*p, *i.get(), true);
        EXPECT_TRUE(removed(i));
        // The data must hold exactly the case's one flag bit and nothing else, and it becomes
        // dirty only when a flag was recorded.
        EXPECT_EQ(mData->getFlags(), c.flag < 0 ? 0u : 1u << c.flag);
        EXPECT_EQ(mData->isDirty(), c.flag >= 0);
        p->requestEnd();
        runFrames(1);
    }
}

TEST_F(cItmItemTest, PermanentItemsAlreadyTakenEndAtCreation)
{
    struct Case
    {
        int32_t flag;
        int32_t id;
        uint32_t pickup;
        bool ends;
    };
    // For example, flag 17 ends id 6 at creation but leaves id 7, and flag 13 ends id 2 with
    // pickup 1 but not with pickup 0.
    const std::vector<Case> cases = {
        {17, 6, 0, true},  {17, 7, 0, false}, {18, 7, 0, true},  {13, 2, 1, true},
        {13, 2, 0, false}, {16, 5, 1, true},  {16, 5, 7, false}, {12, 2, 5, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.flag) + " " + std::to_string(c.id));
        mData->reset();
        mData->setStage(3);
        mData->setFlag(c.flag);
        cItmItem* i = item(c.id, cItmItem::kSpawnFixed, 2, c.pickup, true);
        EXPECT_EQ(i->isEndRequested(), c.ends);
        i->requestEnd();
    }
    // All items are ended inside the loop, and a single frame at the end clears them.
    runFrames(1);
}

TEST_F(cItmItemTest, AnExtraLifeAlreadyCollectedInThisRunBecomesLifeM)
{
    struct Case
    {
        uint32_t pickup;
        uint32_t runFlags;
        int32_t mode;
        int32_t id;
    };
    // In these rows, pickups 4, 5 and 16 give id 1 when run flag bit 19, 20 or 31 is set (15 plus
    // the pickup); otherwise they stay 25. Pickup 0 stays 25 even with every bit set, and mode 1
    // gives id 1 with no flags at all.
    const std::vector<Case> cases = {
        {5, 1u << 20, 0, 1},   {5, 1u << 19, 0, 25}, {4, 1u << 19, 0, 1}, {0, 0xFFFFFFFFu, 0, 25},
        {16, 1u << 31, 0, 1},  {3, 0, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.pickup) + " mode " + std::to_string(c.mode));
        mData->startNewGame(0, c.mode);
        mData->setStage(3);
        sGameManager::instance()->setRunFlags(c.runFlags);
        cItmItem* i = item(cItmItem::kExtraLife, cItmItem::kSpawnFixed, 2, c.pickup, true);
        EXPECT_EQ(i->getTypeIndex(), c.id);
        // Only id 1 is checked by name; the motion hash of the other id is compared as a raw
        // value.
        EXPECT_EQ(i->getMotionHash(), c.id == 1 ? IceNameHash("life_M") : 0x8AED307Bu);
        i->requestEnd();
    }
    runFrames(1);
}

TEST_F(cItmItemTest, ABossRushPickupTakenBeforeIsNotPlacedAgainInTheHub)
{
    mData->setStage(cItmItem::kBossRushStage);
    sGameManager::instance()->setBossRush(true, false, false);
    sGameManager::instance()->setBossRushPickup(18);
    // In the boss rush stage, the recorded pickup 18 ends its item at creation, while pickup 17 is
    // placed as usual.
    cItmItem* taken = item(3, cItmItem::kSpawnFixed, 2, 18, true);
    cItmItem* fresh = item(3, cItmItem::kSpawnFixed, 2, 17, true);
    EXPECT_TRUE(taken->isEndRequested());
    EXPECT_FALSE(fresh->isEndRequested());
}

TEST_F(cItmItemTest, AnIdOutsideTheTableNeverAppears)
{
    // Ids below 0 and from 26 up both end at creation and get no motion hash.
    for (int32_t id : {-1, 26, 1000})
    {
        cItmItem* i = item(id, cItmItem::kSpawnFixed, 2, 0, false);
        EXPECT_TRUE(i->isEndRequested()) << id;
        EXPECT_EQ(i->getMotionHash(), 0u);
    }
}

TEST_F(cItmItemTest, ADroppedItemVanishesOnceOutOfViewAPlacedOneStays)
{
    // Both items use display mode 0; only the placed flag differs between them.
    IceWeakLink<cItmItem> dropped(item(0, cItmItem::kSpawnFixed, 0, 0, false));
    IceWeakLink<cItmItem> placed(item(0, cItmItem::kSpawnFixed, 0, 0, true));
    runFrames(3);
    EXPECT_FALSE(removed(dropped));
    // The camera looks at the origin; moving the items away is the camera leaving them behind.
    dropped.get()->setPos(IceVector3(300.0f, 0.0f, 0.0f));
    placed.get()->setPos(IceVector3(300.0f, 0.0f, 0.0f));
    runFrames(1);
    EXPECT_TRUE(removed(dropped));
    EXPECT_FALSE(removed(placed));
}

TEST_F(cItmItemTest, ATimedItemShowsFor180FramesBlinksFor120AndVanishes)
{
    // Display mode 1 is the timed mode. The item has no blink at frame 180, blinks by frame 182,
    // and is gone within the next 200 frames.
    IceWeakLink<cItmItem> timed(item(0, cItmItem::kSpawnFixed, 1, 0, false));
    runFrames(180);
    ASSERT_FALSE(removed(timed));
    EXPECT_FALSE(timed.get()->getColorCycle().hasChannel(cItmItem::kBlinkChannel));
    runFrames(2);
    ASSERT_FALSE(removed(timed));
    EXPECT_TRUE(timed.get()->getColorCycle().hasChannel(cItmItem::kBlinkChannel));
    ASSERT_TRUE(runFramesUntil([&] { return removed(timed); }, 200));
}

TEST_F(cItmItemTest, DefeatedEnemiesDropRealItems)
{
    // Drop table 5 always gives item 4.
    cTestActor* enemy = placeAt(new cTestActor(cWork::kKindEnemy, 7, 5), IceVector3(10.0f, 20.0f, 0.0f));
    // The defeated enemy's drop goes into the item layer as that layer's only child.
    enemy->dropItem(-1, 1, 0, 0, false);
    const auto& children = mScene->getContext().getLayer(cItmItem::kLayer)->getChildren();
    ASSERT_EQ(children.size(), 1u);
    auto* dropped = dynamic_cast<cItmItem*>(children.front().get());
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->getTypeIndex(), 4);
    // A drop from an enemy is created as dropped and timed, and it is not marked as placed.
    EXPECT_EQ(dropped->getSpawnMode(), cItmItem::kSpawnDropped);
    EXPECT_EQ(dropped->getDisplayMode(), cItmItem::kDisplayTimed);
    EXPECT_FALSE(dropped->isPlaced());
}
} // namespace

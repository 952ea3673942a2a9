/*
 * Checks the stage-select map and its cursor and text line on the cSubTest scene. Set-up also
 * loads the map, item and face sprite sets and the map text table. buildMap builds a visible map
 * on draw layer 25 by calling setup with a type, a last stage index and a page. The map keeps its
 * markers and regions in per-index lists and in parts, with the moon first. The tests cover part
 * counts, paging and sliding, showing and hiding by index, restyling on select, rebuilding icons,
 * fades and clearing.
 */
#include "game/sub/cSubTwilightRegret.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/cResStringTable.h"
#include "game/framework/cTextSprite.h"
#include "game/sub/cSubTwilightRegretCursor.h"
#include "game/sub/cSubTwilightRegretText.h"
#include "tests/game/sub/cSubTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using cStageImage = cSubTwilightRegret::cSubStageImage;

/// The stage-select map's sprite sets loaded on the plain scene.
class cSubTwilightRegretTest : public cSubTest
{
protected:
    void SetUp() override
    {
        cSubTest::SetUp();
        betweenFrames(
            [&]
            {
                for (const char* name : {"MapSelect00.osb", "Item01.osb", "IconFace00.osb"})
                {
                    mSets.emplace_back(new IceResUpdaterLoadOSB(name, false));
                    ASSERT_EQ(mSets.back()->failed(), 0) << name;
                }
                // The text table is made in the same between-frames pass but is not waited on
                // here.
                mTable = new cResUpdaterLoadTTB(cSubTwilightRegretText::kTextTable);
            });
    }
    void TearDown() override
    {
        mSets.clear();
        mTable.reset();
        cSubTest::TearDown();
    }

    IceTSharedPointer<cSubTwilightRegret> buildMap(int32_t type, int32_t last, int32_t page)
    {
        return build<cSubTwilightRegret>(
            [=]
            {
                cSubTwilightRegret* map = new cSubTwilightRegret;
                map->drawLayer = 25;
                map->setVisible(true);
                map->setup(type, last, 0, page);
                return map;
            });
    }

    // A missing sequence gives 0, so a test can expect 0u for an icon that was never built.
    static uint32_t motionOf(const IceObjSeq::SPtr& seq) { return seq ? seq->getCurrentHash() : 0; }

    std::vector<IceResUpdaterLoadOSB::SPtr> mSets;
    cResUpdaterLoadTTB::SPtr mTable;
};

// Sums the sizes of all per-index lists, giving the total number of pictures of that kind.
int32_t countOf(const std::array<std::list<IceTSharedPointer<cStageImage>>, cSubTwilightRegret::kIndexCount>& lists)
{
    int32_t n = 0;
    for (const auto& list : lists)
    {
        n += static_cast<int32_t>(list.size());
    }
    return n;
}
} // namespace

TEST_F(cSubTwilightRegretTest, TheMapHoldsLRegionsAndLPlusOneMarkersTheLastOfThemTheBoss)
{
    struct cCase
    {
        int32_t last;
        int32_t built;
    };
    // A last index past the nine the tables hold is drawn up to the ninth.
    for (const cCase c : {cCase{0, 0}, cCase{3, 3}, cCase{8, 8}, cCase{12, 8}})
    {
        IceTSharedPointer<cSubTwilightRegret> map = buildMap(0, c.last, 0);
        SCOPED_TRACE(c.last);
        EXPECT_EQ(map->count, c.built + 1);
        EXPECT_EQ(countOf(map->markers), c.built + 1);
        EXPECT_EQ(countOf(map->regions), c.built);
        // For example, with built 3 the map has 8 parts: the moon, 4 markers and 3 regions.
        EXPECT_EQ(map->parts.size(), static_cast<size_t>(1 + 2 * c.built + 1)) << "the moon, markers, regions";
        auto* moon = dynamic_cast<cSubBaseSeq*>(map->parts.front().get());
        ASSERT_NE(moon, nullptr);
        EXPECT_EQ(motionOf(moon->seq), IceNameHash("Moon_Nomal"));
        // There is never a region 0. Region i is paired with marker i only for i from 1 up.
        EXPECT_EQ(map->getRegion(0), nullptr);
        for (int32_t i = 0; i <= c.built; ++i)
        {
            cStageImage* marker = map->getMarker(i);
            ASSERT_NE(marker, nullptr);
            EXPECT_EQ(marker->index, i);
            EXPECT_EQ(marker->getPosition(), cSubTwilightRegret::kMarkerPositions[static_cast<size_t>(i)]);
            // The marker at the last index uses the boss icon and every earlier marker uses the
            // stage icon.
            EXPECT_EQ(motionOf(marker->seq), IceNameHash(i == c.built ? "BossIcon" : "StageIcon")) << i;
            EXPECT_EQ(marker->item, cStageImage::kItemNone);
            EXPECT_EQ(marker->character, cStageImage::kCharacterNone);
            if (i > 0)
            {
                ASSERT_NE(map->getRegion(i), nullptr);
                EXPECT_EQ(map->getRegion(i)->getPosition(), cSubTwilightRegret::kRegionPositions[static_cast<size_t>(i)]);
                EXPECT_FALSE(map->getRegion(i)->hasInOut) << "a region fades at once until it is restyled";
            }
        }
        EXPECT_EQ(map->getMarker(c.built + 1), nullptr);
    }
}

TEST_F(cSubTwilightRegretTest, TheNightmareMoonShinesAndTheLastRegionStillShowsTheSharedMap)
{
    // The nightmare type with last index 8 on page 1.
    IceTSharedPointer<cSubTwilightRegret> map = buildMap(cSubTwilightRegret::kNightmareType, 8, 1);
    auto* moon = dynamic_cast<cSubBaseSeq*>(map->parts.front().get());
    ASSERT_NE(moon, nullptr);
    EXPECT_EQ(motionOf(moon->seq), IceNameHash("Moon_Nightmare"));
    EXPECT_EQ(moon->getPosition(), cSubTwilightRegret::kMoonPosition);
    ASSERT_NE(map->getRegion(8), nullptr);
    // Region 8 carries stage number 9 and a combined motion, while region 7 keeps its own single
    // map motion.
    EXPECT_EQ(map->getRegion(8)->stageNumber, 9);
    EXPECT_EQ(motionOf(map->getRegion(8)->seq), IceNameHash("Map08-09"));
    EXPECT_EQ(motionOf(map->getRegion(7)->seq), IceNameHash("Map07"));
}

TEST_F(cSubTwilightRegretTest, PageOneShiftsTheMapSoTheLastFourMarkersStandOnScreen)
{
    IceTSharedPointer<cSubTwilightRegret> map = buildMap(0, 8, 1);
    // Page 1 moves the map left by 287, the same distance that one slide covers.
    EXPECT_FLOAT_EQ(map->getPosition().x, -287.0f);
    const float onScreen[] = {-79.0f, -7.0f, 65.0f, 137.0f};
    for (int32_t i = 5; i <= 8; ++i)
    {
        // On-screen x is the map's x plus the marker's local x. For example, the four markers land
        // at -79, -7, 65 and 137.
        EXPECT_FLOAT_EQ(map->getPosition().x + map->getMarker(i)->getPosition().x, onScreen[i - 5]) << i;
    }
    step(1);
    // The marker slides with the map: its transform hangs under the map's.
    EXPECT_FLOAT_EQ(map->getMarker(5)->getWorldMatrix().getTranslation().x -
                        map->getMarker(0)->getWorldMatrix().getTranslation().x,
                    208.0f + 151.0f);
    EXPECT_EQ(map->getMarker(5)->getTransformParent(), static_cast<IceObjParams*>(map.get()));
}

TEST_F(cSubTwilightRegretTest, StageImagesShowAndHideByIndexAndAnIndexPastTheMapChangesNothing)
{
    IceTSharedPointer<cSubTwilightRegret> map = buildMap(0, 8, 0);
    // Hiding index 3 hides both marker 3 and region 3, and leaves their neighbours shown.
    map->setStageImageVisible(3, false);
    EXPECT_FALSE(map->getMarker(3)->getOwnVisible());
    EXPECT_FALSE(map->getRegion(3)->getOwnVisible());
    EXPECT_TRUE(map->getMarker(2)->getOwnVisible());
    EXPECT_TRUE(map->getRegion(4)->getOwnVisible());
    // Indices past the map or below zero must leave every marker as it was.
    for (const int32_t k : {9, 12, -1})
    {
        map->setStageImageVisible(k, false);
    }
    for (int32_t i = 0; i <= 8; ++i)
    {
        EXPECT_EQ(map->getMarker(i)->getOwnVisible(), i != 3) << i;
    }
    map->setStageImageVisible(3, true);
    EXPECT_TRUE(map->getMarker(3)->getOwnVisible());
    EXPECT_TRUE(map->getRegion(3)->getOwnVisible());
}

TEST_F(cSubTwilightRegretTest, TheSelectedMarkerHidesItsItemAndFaceAndMovingAwayBringsThemBack)
{
    IceTSharedPointer<cSubTwilightRegret> map = buildMap(0, 3, 0);
    now(
        [&]
        {
            // Stage 2 with its collected item and its member joined; stage 1 with neither.
            cStageImage* two = map->getMarker(2);
            // item is set before the icon is built from it. Marker 2 gets an item and a face, and
            // marker 1 only a face.
            two->item = 1;
            two->setItemIcon(two->item);
            two->setPlayerIcon(1, 0);
            cStageImage* one = map->getMarker(1);
            one->setPlayerIcon(0, 2);
        });
    cStageImage* two = map->getMarker(2);
    EXPECT_EQ(motionOf(two->itemIcon), IceNameHash("MP_L"));
    EXPECT_EQ(motionOf(two->faceIcon), IceNameHash("Pl03_Live"));
    EXPECT_EQ(motionOf(two->playerIcon), IceNameHash("PlIcon"));
    EXPECT_EQ(two->playerIcon->getLayer(), 24) << "the frame draws under the face";
    EXPECT_EQ(two->itemIcon->getLocalMatrix().getTranslation(), cStageImage::kItemOffset);
    EXPECT_EQ(two->faceIcon->getLocalMatrix().getTranslation(), cStageImage::kFaceOffset);
    EXPECT_FALSE(two->itemIcon->getOwnVisible()) << "a first icon waits for the fade in";

    // Selecting 2 makes marker 2 the boss-style selected marker, showing the generic item and a
    // question face. It also restyles the marker before it and the regions, and changes marker 1's
    // face.
    now([&] { map->select(2); });
    EXPECT_EQ(map->selected, 2);
    EXPECT_EQ(motionOf(two->itemIcon), IceNameHash(cStageImage::kGenericItemMotion));
    EXPECT_EQ(motionOf(two->faceIcon), IceNameHash("Pl03_Question"));
    EXPECT_EQ(two->item, 1) << "the item itself is kept";
    EXPECT_EQ(two->characterState, 0);
    EXPECT_EQ(motionOf(two->seq), IceNameHash("BossIcon_Select"));
    EXPECT_EQ(motionOf(map->getMarker(1)->seq), IceNameHash("Stageicon_Select")) << "the marker before it";
    EXPECT_EQ(motionOf(map->getMarker(3)->seq), IceNameHash("StageIcon")) << "the old boss marker";
    EXPECT_EQ(motionOf(map->getRegion(2)->seq), IceNameHash("Map02_Select"));
    EXPECT_EQ(motionOf(map->getRegion(3)->seq), IceNameHash("Map03"));
    EXPECT_TRUE(map->getRegion(3)->hasInOut) << "restyled regions fade with their motions";
    EXPECT_EQ(motionOf(map->getMarker(1)->faceIcon), IceNameHash("Pl02_Through"));

    // Moving the selection back to 1 restores marker 2's item and face and gives marker 1 the
    // selected boss style.
    now([&] { map->select(1); });
    EXPECT_EQ(motionOf(two->itemIcon), IceNameHash("MP_L"));
    EXPECT_EQ(motionOf(two->faceIcon), IceNameHash("Pl03_Live"));
    EXPECT_EQ(motionOf(two->seq), IceNameHash("StageIcon")) << "a marker after the cursor";
    EXPECT_EQ(motionOf(map->getMarker(0)->seq), IceNameHash("Stageicon_Select")) << "the one before it";
    EXPECT_EQ(motionOf(map->getMarker(1)->faceIcon), IceNameHash("Pl02_Question"));
    EXPECT_EQ(motionOf(map->getMarker(1)->itemIcon), 0u) << "a marker without an item shows none";
    EXPECT_EQ(motionOf(map->getMarker(1)->seq), IceNameHash("BossIcon_Select"));
}

TEST_F(cSubTwilightRegretTest, IconsKeepTheirVisibilityWhenRebuiltAndOutOfRangeNumbersBuildNone)
{
    IceTSharedPointer<cSubTwilightRegret> map = buildMap(0, 2, 0);
    cStageImage* marker = map->getMarker(1);
    now(
        [&]
        {
            // A visible icon stays visible when it is rebuilt for another item.
            marker->setItemIcon(0);
            marker->itemIcon->setVisible(true);
            marker->setItemIcon(3);
        });
    ASSERT_TRUE(marker->itemIcon);
    EXPECT_EQ(motionOf(marker->itemIcon), IceNameHash("defense_up"));
    EXPECT_TRUE(marker->itemIcon->getOwnVisible());
    // Item 5, face 3 and face state 4 each lie outside their tables, so each clears the icon
    // instead of building one.
    now([&] { marker->setItemIcon(5); });
    EXPECT_FALSE(marker->itemIcon);
    now([&] { marker->setFaceIcon(3, 0); });
    EXPECT_FALSE(marker->faceIcon);
    now([&] { marker->setFaceIcon(2, 4); });
    EXPECT_FALSE(marker->faceIcon) << "a state past the face table shows none";
}

TEST_F(cSubTwilightRegretTest, ASlideTakesThirtyFramesAndEndsExactlyAPageAway)
{
    IceTSharedPointer<cSubTwilightRegret> map = buildMap(0, 8, 0);
    // Slides back one page and then forward one, ending where the map started.
    for (const float sign : {-1.0f, 1.0f})
    {
        const float start = map->getPosition().x;
        now(
            [&]
            {
                if (sign < 0.0f)
                {
                    map->startScrollPrev();
                }
                else
                {
                    map->startScrollNext();
                }
            });
        EXPECT_TRUE(map->scrolling) << "scrolling from the call on";
        int32_t frames = 0;
        float lastX = start;
        while (map->scrolling && frames < 100)
        {
            step(1);
            ++frames;
            if (map->scrolling)
            {
                // Linear: about 9.57 pixels a frame.
                EXPECT_NEAR(map->getPosition().x - lastX, sign * 287.0f / 30.0f, 1e-3f) << frames;
                lastX = map->getPosition().x;
            }
        }
        EXPECT_EQ(frames, 31) << "30 steps, cleared in the update after the last";
        EXPECT_EQ(map->getPosition().x, start + sign * 287.0f) << "exactly a page";
    }
    EXPECT_EQ(map->getPosition().x, 0.0f);
}

TEST_F(cSubTwilightRegretTest, TheMapFadesItsPicturesWithTheirIconsAndShowsItselfAfterTheMoon)
{
    IceTSharedPointer<cSubTwilightRegret> map = buildMap(0, 2, 0);
    cStageImage* marker = map->getMarker(2);
    now(
        [&]
        {
            marker->item = 0;
            marker->setItemIcon(0);
            // The icon is built before the fade starts, so it stays hidden until the marker's in
            // motion has played.
            map->startFadeIn();
        });
    EXPECT_TRUE(map->busy);
    EXPECT_FALSE(marker->itemIcon->getOwnVisible());
    ASSERT_TRUE(runUntil([&] { return !map->busy; }, 60));
    EXPECT_TRUE(map->getOwnVisible());
    EXPECT_TRUE(marker->itemIcon->getOwnVisible()) << "shown once the marker's in motion has played";
    EXPECT_EQ(motionOf(marker->seq), IceNameHash("BossIcon"));
    now([&] { map->startFadeOut(); });
    ASSERT_TRUE(runUntil([&] { return !map->busy; }, 60));
    EXPECT_FALSE(map->getOwnVisible());
    EXPECT_FALSE(marker->itemIcon->getOwnVisible());
    EXPECT_FALSE(marker->seq->getOwnVisible());
}

TEST_F(cSubTwilightRegretTest, ClearingThePartsEmptiesTheListsAndEndsEveryPicture)
{
    IceTSharedPointer<cSubTwilightRegret> map = buildMap(0, 4, 0);
    // The test holds its own reference so that the marker can still be inspected after clearParts
    // has let go of it.
    IceTSharedPointer<cStageImage> marker(map->getMarker(4));
    // Clearing empties parts and the marker lists, detaches each picture from the map and hides
    // it.
    now([&] { map->clearParts(); });
    EXPECT_TRUE(map->parts.empty());
    EXPECT_EQ(countOf(map->markers), 0);
    EXPECT_EQ(map->getMarker(4), nullptr);
    EXPECT_EQ(marker->getTransformParent(), nullptr);
    EXPECT_FALSE(marker->getOwnVisible());
}

TEST_F(cSubTwilightRegretTest, TheCursorsArrowsFlankItAndOnlyThePushedOnePlaysItsPush)
{
    IceTSharedPointer<cSubTwilightRegretCursor> cursor = build<cSubTwilightRegretCursor>(
        [] { return new cSubTwilightRegretCursor(336.0f, {0.0f, 6.0f, 0.0f}, 0); });
    EXPECT_TRUE(cursor->getOwnVisible());
    EXPECT_EQ(cursor->getPosition(), (IceVector3{0.0f, 6.0f, 0.0f}));
    ASSERT_TRUE(cursor->arrows[0] && cursor->arrows[1]);
    EXPECT_FLOAT_EQ(cursor->arrows[0]->getLocalMatrix().getTranslation().x, -168.0f);
    EXPECT_FLOAT_EQ(cursor->arrows[1]->getLocalMatrix().getTranslation().x, 168.0f);
    // The right arrow's first matrix row has a negative x, so it is drawn mirrored.
    EXPECT_LT(cursor->arrows[1]->getLocalMatrix().getRow(0).x, 0.0f) << "the right arrow is mirrored";
    EXPECT_GT(cursor->arrows[0]->getLocalMatrix().getRow(0).x, 0.0f);
    EXPECT_EQ(cursor->arrows[0]->getLayer(), 28);
    const uint32_t idle = IceNameHash("Cursor_LR");
    const uint32_t push = IceNameHash("Cursor_LR_Push");
    EXPECT_EQ(motionOf(cursor->arrows[1]), idle);

    // Pushing right plays the push motion on arrow 1 only, and it must return to idle within 30
    // frames.
    now([&] { cursor->beginPlayAnim(cSubTwilightRegretCursor::kRight, cursor->settings); });
    step(2);
    EXPECT_EQ(motionOf(cursor->arrows[1]), push);
    EXPECT_EQ(motionOf(cursor->arrows[0]), idle);
    ASSERT_TRUE(runUntil([&] { return motionOf(cursor->arrows[1]) == idle; }, 30)) << "back to idle after the push";
}

TEST_F(cSubTwilightRegretTest, ATextLineIsGoldShownAndItsFadesShowOrHideItAtOnce)
{
    IceTSharedPointer<cSubTwilightRegretText> line = build<cSubTwilightRegretText>(
        [] { return new cSubTwilightRegretText(0, {-96.0f, -24.0f, 0.0f}, 0); });
    EXPECT_TRUE(line->getOwnVisible());
    EXPECT_EQ(line->getPosition(), (IceVector3{-96.0f, -24.0f, 0.0f}));
    ASSERT_TRUE(line->text);
    EXPECT_EQ(line->text->getPass(), 25);
    EXPECT_EQ(line->text->getOwnModColor(), cSubTwilightRegretText::kColor);
    EXPECT_NE(line->text->getTextTable(), nullptr);
    EXPECT_TRUE(line->text->setTextByKey(0, 1, "STAGE_FINAL"));
    // The text line's fades take no frames: two steps later busy is already false and visibility
    // has switched.
    now([&] { line->startFadeOut(); });
    step(2);
    EXPECT_FALSE(line->busy);
    EXPECT_FALSE(line->getOwnVisible());
    now([&] { line->startFadeIn(); });
    step(2);
    EXPECT_TRUE(line->getOwnVisible());
}

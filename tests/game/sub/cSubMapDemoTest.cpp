/*
 * Tests the map fly-over: a demo built for a stage and a type from tables of pieces (background,
 * icons, road lines, boss icon), a strip of small icons and thumbnails, and a top and bottom bar.
 * The fixture loads four sprite sets between frames before each test. buildMap and buildStrip
 * build a demo through its two creators. stayNames, focusNames and piece read back the pieces in
 * list order. runFlyOver fades a demo in and then steps it while its appearing flag stays set, so
 * the tests can watch flashes, glides and timing frame by frame.
 */
#include "game/sub/cSubMapDemo.h"

#include "engine/core/IceNameHash.h"
#include "tests/game/sub/cSubTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using cParts = cSubMapDemo::cSubMapDemoParts;

/// The fly-over's sprite sets loaded on the plain scene.
class cSubMapDemoTest : public cSubTest
{
protected:
    void SetUp() override
    {
        cSubTest::SetUp();
        betweenFrames(
            [&]
            {
                // The order of the sets matters to the pieces that use them. The sixth stage's
                // background, for example, comes from the fourth set.
                for (const char* name : {"Patch:MapDemo00.osb", "MapDemo01.osb", "MapDemo02.osb", "Patch:MapDemo03.osb"})
                {
                    mSets.emplace_back(new IceResUpdaterLoadOSB(name, false));
                    ASSERT_EQ(mSets.back()->failed(), 0) << name;
                }
            });
    }
    void TearDown() override
    {
        mSets.clear();
        cSubTest::TearDown();
    }

    IceTSharedPointer<cSubMapDemo> buildMap(int32_t stage, int32_t type)
    {
        return build<cSubMapDemo>(
            [=]
            {
                cSubMapDemo* demo = new cSubMapDemo;
                // The map pieces are built by createMapParts; buildStrip below uses
                // createBossIcons for the icon strip instead.
                demo->createMapParts(stage, type, 0);
                return demo;
            });
    }
    IceTSharedPointer<cSubMapDemo> buildStrip(int32_t stage)
    {
        return build<cSubMapDemo>(
            [=]
            {
                cSubMapDemo* demo = new cSubMapDemo;
                demo->createBossIcons(stage, 0, 0);
                return demo;
            });
    }

    /// The stay names of the demo's pieces, in order, and those of its flashing pieces.
    static std::vector<std::string> stayNames(const cSubMapDemo& demo)
    {
        std::vector<std::string> names;
        for (const IceTSharedPointer<cSubBase>& part : demo.parts)
        {
            // A part that is not a piece is named "?", so an unexpected part type shows up in the
            // compared list instead of crashing.
            const auto* piece = dynamic_cast<const cParts*>(part.get());
            names.emplace_back(piece != nullptr ? piece->names->stay : "?");
        }
        return names;
    }
    static std::vector<std::string> focusNames(const cSubMapDemo& demo)
    {
        std::vector<std::string> names;
        // Only the first focusCount entries of focus are read, in their stored order.
        for (int32_t i = 0; i < demo.focusCount; ++i)
        {
            names.emplace_back(demo.focus[static_cast<size_t>(i)]->names->stay);
        }
        return names;
    }
    static cParts* piece(const cSubMapDemo& demo, size_t n)
    {
        // Walks the part list to index n, which must be below parts.size(). The cast gives null
        // when that part is not a piece.
        auto it = demo.parts.begin();
        std::advance(it, static_cast<std::ptrdiff_t>(n));
        return dynamic_cast<cParts*>(it->get());
    }

    /// Fades the demo in and runs until its animation is over; the frames `appearing` was set.
    int32_t runFlyOver(cSubMapDemo& demo, const std::function<void(int32_t)>& eachFrame = nullptr)
    {
        now([&] { demo.startFadeIn(); });
        // The fade must end within 40 frames, and the appearing animation must already be running
        // when it does.
        EXPECT_TRUE(runUntil([&] { return !demo.busy; }, 40));
        EXPECT_TRUE(demo.appearing) << "the animation runs from the end of the fade on";
        int32_t frames = 0;
        // eachFrame receives the 1-based frame count after each step. The 1000-frame cap keeps a
        // demo that never finishes from hanging the test.
        while (demo.appearing && frames < 1000)
        {
            step(1);
            ++frames;
            if (eachFrame)
            {
                eachFrame(frames);
            }
        }
        return frames;
    }

    std::vector<IceResUpdaterLoadOSB::SPtr> mSets;
};

using cNames = std::vector<std::string>;
} // namespace

TEST_F(cSubMapDemoTest, EachStageBuildsTheRoadUpToItsOwnIconWithTheBossIconInItsPlace)
{
    struct cCase
    {
        int32_t stage;
        int32_t type;
        cNames pieces;
        cNames flashing;
    };
    const cCase cases[] = {
        {0, 0, {"Background00", "MapIcon"}, {}},
        {3, 0,
         {"Background00", "MapIcon", "Map01_Line", "MapIcon", "Map02_Line", "MapIcon", "Map03_Line", "BossIcon00"},
         {"Map03_Line", "BossIcon00"}},
        {5, 2,
         {"Background00", "MapIcon", "Map01_Line", "MapIcon", "Map02_Line", "MapIcon", "Map03_Line", "MapIcon",
          "Map04_Line", "MapIcon", "Map05_Line", "BossIcon00"},
         {"Map05_Line", "BossIcon00"}},
        {6, 0, {"Background01", "Map06"}, {"Map06"}},
        {6, 1, {"Background02", "Map06"}, {"Map06"}},
        {7, 0, {"Background01", "Map06", "Map07"}, {"Map07"}},
        {9, 1, {"Background02", "Map06", "Map07", "Map08-09"}, {"Map08-09"}},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " type " << c.type);
        IceTSharedPointer<cSubMapDemo> demo = buildMap(c.stage, c.type);
        EXPECT_EQ(demo->baseLayer, 25);
        EXPECT_EQ(demo->stage, c.stage);
        EXPECT_EQ(stayNames(*demo), c.pieces);
        cNames flashing = focusNames(*demo);
        // Both lists are sorted, so the check ignores the order in which flashing pieces are
        // stored.
        std::sort(flashing.begin(), flashing.end());
        cNames want = c.flashing;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(flashing, want);
        // The demo starts at the stage's startY from the stage table.
        EXPECT_EQ(demo->getPosition().y, cSubMapDemo::mapStages()[static_cast<size_t>(c.stage)].startY);
    }
}

TEST_F(cSubMapDemoTest, PiecesStandWhereTheTableSaysOnTheirLayersAndSpriteSets)
{
    IceTSharedPointer<cSubMapDemo> demo = buildMap(3, 0);
    // Piece 16, the third stage's icon, is the boss icon from the pieces' set.
    cParts* boss = piece(*demo, 7);
    EXPECT_EQ(boss->getPosition(), (IceVector3{23.0f, -11.0f, 0.0f}));
    EXPECT_EQ(boss->seq->getLayer(), 26);
    EXPECT_EQ(boss->seq->getCurrentHash(), IceNameHash("BossIcon00"));
    EXPECT_FALSE(boss->hasInOut) << "no in name: shown and hidden at once";
    cParts* background = piece(*demo, 0);
    // The background draws on layer 21, under the road pieces on 25.
    EXPECT_EQ(background->seq->getLayer(), 21);
    EXPECT_TRUE(background->hasInOut);
    EXPECT_EQ(piece(*demo, 2)->getPosition(), (IceVector3{-178.0f, 8.0f, 0.0f}));
    EXPECT_EQ(piece(*demo, 2)->seq->getLayer(), 25);

    IceTSharedPointer<cSubMapDemo> late = buildMap(6, 0);
    cParts* night = piece(*late, 0);
    ASSERT_NE(night->seq->getResource(), nullptr);
    // The resource reports its name without the "Patch:" prefix it was loaded with.
    EXPECT_EQ(night->seq->getResource()->name(), "MapDemo03.osb") << "piece 3 of the sixth stage";
}

TEST_F(cSubMapDemoTest, TheStripHasSixSmallIconsWithTheBossInPlaceAndTheThumbnailsUpToTheStage)
{
    IceTSharedPointer<cSubMapDemo> first = buildStrip(0);
    // The strip draws from base layer 31. Its six small icons come first, then one thumbnail per
    // stage from Map01 up to the stage's own, with at least one even for stage 0.
    EXPECT_EQ(first->baseLayer, 31);
    EXPECT_EQ(stayNames(*first), (cNames{"MapIcon_Small", "MapIcon_Small", "MapIcon_Small", "MapIcon_Small",
                                         "MapIcon_Small", "MapIcon_Small", "Map01"}));
    EXPECT_EQ(focusNames(*first), (cNames{"MapIcon_Small", "Map01"}));
    EXPECT_EQ(piece(*first, 0)->getPosition(), (IceVector3{-163.0f, -99.0f, 0.0f}));

    IceTSharedPointer<cSubMapDemo> third = buildStrip(3);
    EXPECT_EQ(stayNames(*third), (cNames{"MapIcon_Small", "MapIcon_Small", "MapIcon_Small", "BossIcon_Small",
                                         "MapIcon_Small", "MapIcon_Small", "Map01", "Map02", "Map03"}));
    EXPECT_EQ(focusNames(*third), (cNames{"MapIcon_Small", "BossIcon_Small", "Map03"}));
    // On stage 3 the fourth small icon, index 3, becomes the boss icon one layer above the base,
    // at 28,-99.
    EXPECT_EQ(piece(*third, 3)->getPosition(), (IceVector3{28.0f, -99.0f, 0.0f})) << "in place of icon 27";
    EXPECT_EQ(piece(*third, 3)->seq->getLayer(), 32);

    IceTSharedPointer<cSubMapDemo> fifth = buildStrip(5);
    // Index 10 on stage 5 is after the six icons and Map01 to Map04, so it is the Map05 thumbnail.
    // Its out motion is the stay name followed by "_out".
    EXPECT_EQ(piece(*fifth, 10)->names->out, std::string("Map05_out"));
    EXPECT_EQ(piece(*fifth, 0)->names->out, std::string("MapIcon_Small_out"));

    for (const int32_t late : {6, 9})
    {
        // Stages 6 and up build no strip at all, but the base layer is still set.
        IceTSharedPointer<cSubMapDemo> none = buildStrip(late);
        EXPECT_TRUE(none->parts.empty()) << late;
        EXPECT_EQ(none->baseLayer, 31);
    }
}

TEST_F(cSubMapDemoTest, AStageOutsideTheTablesBuildsNoPiece)
{
    for (const int32_t stage : {-1, 10, 12})
    {
        // Stages below 0 and from 10 up build neither map pieces, flashing pieces nor strip
        // pieces.
        IceTSharedPointer<cSubMapDemo> demo = buildMap(stage, 0);
        EXPECT_TRUE(demo->parts.empty()) << stage;
        EXPECT_EQ(demo->focusCount, 0);
        EXPECT_EQ(buildStrip(stage)->parts.size(), 0u);
    }
    IceTSharedPointer<cSubMapDemo::cSubMapDemoBar> bar = build<cSubMapDemo::cSubMapDemoBar>(
        []
        {
            auto* b = new cSubMapDemo::cSubMapDemoBar;
            b->createFrameParts(10, 0, 0);
            return b;
        });
    // Stage 10 gives the bar no top bar either.
    EXPECT_FALSE(bar->bars[0]);
    // Without pieces the fly-over still lasts its 400 frames and ends.
    IceTSharedPointer<cSubMapDemo> empty = buildMap(10, 0);
    const int32_t frames = runFlyOver(*empty);
    // A window of 399 to 402 frames allows for the frame in which the end is seen.
    EXPECT_GE(frames, 399);
    EXPECT_LE(frames, 402);
}

TEST_F(cSubMapDemoTest, TheThirdStagesFlyOverFlashesItsBossIconAndRoadForFourHundredFrames)
{
    IceTSharedPointer<cSubMapDemo> demo = buildMap(3, 0);
    // In stage 3's list, the boss icon is index 7, the last road line is 6 and the icon before it
    // is 5.
    cParts* boss = piece(*demo, 7);
    cParts* road = piece(*demo, 6);
    cParts* icon = piece(*demo, 5);
    int32_t flashedAt = -1;
    const int32_t frames = runFlyOver(*demo,
                                      [&](int32_t f)
                                      {
                                          // Records only the first frame in which the boss icon
                                          // shows its flash motion.
                                          if (flashedAt < 0 &&
                                              boss->seq->getCurrentHash() == IceNameHash("BossIcon00_Flash"))
                                          {
                                              flashedAt = f;
                                          }
                                      });
    EXPECT_GE(frames, 399);
    EXPECT_LE(frames, 402);
    EXPECT_GE(flashedAt, 10);
    EXPECT_LE(flashedAt, 12) << "after the 10-frame lead";
    // After the fly-over, the last road line has switched to its flash motion like the boss icon.
    EXPECT_EQ(road->seq->getCurrentHash(), IceNameHash("Map03_Line_Flash"));
    EXPECT_EQ(icon->seq->getCurrentHash(), IceNameHash("MapIcon")) << "icons on the way do not flash";
    EXPECT_FALSE(demo->busy);
}

TEST_F(cSubMapDemoTest, TheLastStagesGlideWithACubicEaseAndEndExactlyAtTheEndY)
{
    for (const int32_t stage : {6, 8})
    {
        SCOPED_TRACE(stage);
        const cSubMapDemo::cMapStage& record = cSubMapDemo::mapStages()[static_cast<size_t>(stage)];
        IceTSharedPointer<cSubMapDemo> demo = buildMap(stage, 0);
        std::vector<float> ys;
        const int32_t frames = runFlyOver(*demo, [&](int32_t) { ys.push_back(demo->getPosition().y); });
        EXPECT_GE(frames, 399);
        EXPECT_LE(frames, 402);
        // The glide must land exactly on the table's end y, not just near it.
        EXPECT_EQ(demo->getPosition().y, record.endY) << "exactly";
        // Half-way through the glide the ease stands half-way; it starts and ends slowly.
        const auto at = [&](float t)
        {
            // Smoothstep over 180 frames, 3u² - 2u³. Worked example: at t = 90, u = 0.5 gives 0.75
            // - 0.25 = 0.5, half the way from startY to endY.
            const float u = t / 180.0f;
            return record.startY + (record.endY - record.startY) * (3.0f * u * u - 2.0f * u * u * u);
        };
        size_t firstMove = 0;
        // Frames before the glide, while y still equals startY, are skipped. The first frame that
        // moves is then glide frame t = 1.
        while (firstMove < ys.size() && ys[firstMove] == record.startY)
        {
            ++firstMove;
        }
        ASSERT_LT(firstMove + 179, ys.size());
        EXPECT_NEAR(ys[firstMove], at(1.0f), 1e-3f);
        EXPECT_NEAR(ys[firstMove + 89], at(90.0f), 1e-3f);
        EXPECT_NEAR(ys[firstMove + 89], (record.startY + record.endY) / 2.0f, 1e-3f);
        // The first step is smaller than a step in the middle, which shows the slow start of the
        // ease.
        EXPECT_LT(std::abs(ys[firstMove] - record.startY), std::abs(ys[firstMove + 90] - ys[firstMove + 89]));
        // Index firstMove + 179 is glide frame 180, where u = 1.
        EXPECT_EQ(ys[firstMove + 179], record.endY);
        EXPECT_EQ(piece(*demo, demo->parts.size() - 1)->seq->getCurrentHash(),
                  IceNameHash(stage == 6 ? "Map06_Flash" : "Map08-09_Flash"))
            << "the flash follows the glide";
    }
}

TEST_F(cSubMapDemoTest, TheBarsAreTheNightOnesInTheNightmareType)
{
    struct cCase
    {
        int32_t stage;
        int32_t type;
        const char* top;
        const char* bottom;
    };
    // Type 1 swaps in a night bar, for the top on stage 3 and for the bottom on stage 9. Type 2,
    // on stage 5, uses the plain bars. From stage 6 on, the 01 bars replace the 00 ones.
    for (const cCase c : {cCase{0, 0, "BarTop00", "BarUnder00"}, cCase{5, 2, "BarTop00", "BarUnder00"},
                          cCase{6, 0, "BarTop01", "BarUnder01"}, cCase{3, 1, "BarTop00_Night", "BarUnder00"},
                          cCase{9, 1, "BarTop01", "BarUnder01_Night"}})
    {
        SCOPED_TRACE(testing::Message() << c.stage << " " << c.type);
        IceTSharedPointer<cSubMapDemo::cSubMapDemoBar> bar = build<cSubMapDemo::cSubMapDemoBar>(
            [&]
            {
                auto* b = new cSubMapDemo::cSubMapDemoBar;
                b->createFrameParts(c.stage, c.type, 0);
                return b;
            });
        ASSERT_TRUE(bar->bars[0] && bar->bars[1]);
        EXPECT_EQ(bar->drawLayer, 25);
        EXPECT_EQ(bar->bars[0]->seq->getCurrentHash(), IceNameHash(c.top));
        EXPECT_EQ(bar->bars[1]->seq->getCurrentHash(), IceNameHash(c.bottom));
        // The bars' motion names are the stay name with "_Out" or "_In" appended.
        EXPECT_EQ(bar->bars[0]->outMotion.getText(), std::string(c.top) + "_Out");
        EXPECT_EQ(bar->bars[1]->inMotion.getText(), std::string(c.bottom) + "_In");
        EXPECT_EQ(bar->bars[0]->getPosition(), (IceVector3{-200.0f, 120.0f, 0.0f}));
        // The top bar stands at y 120 and the bottom bar at y -84, both at x -200.
        EXPECT_EQ(bar->bars[1]->getPosition(), (IceVector3{-200.0f, -84.0f, 0.0f}));
    }
}

TEST_F(cSubMapDemoTest, FadingOutHidesThePiecesAndTheDemoAfterEighteenFrames)
{
    IceTSharedPointer<cSubMapDemo> demo = buildMap(1, 0);
    (void)runFlyOver(*demo);
    now([&] { demo->startFadeOut(); });
    int32_t frames = 0;
    while (demo->busy && frames < 60)
    {
        step(1);
        ++frames;
    }
    EXPECT_GE(frames, 18);
    EXPECT_LE(frames, 20);
    EXPECT_FALSE(demo->getOwnVisible());
    // Fading out hides every piece as well as the demo itself.
    for (const IceTSharedPointer<cSubBase>& part : demo->parts)
    {
        EXPECT_FALSE(part->getOwnVisible());
    }
}

/*
 * Tests the player's vital gauge. It is built as a left cap, a row of cells and a right cap, and
 * its cells are lit up to the shown value. When animating, it walks that value two cells a frame
 * toward a target, carrying leftover time between frames. setCellCount resizes the row and shows
 * the value at once. Ending the gauge ends its parts. The fixture loads only the gauge's sprite
 * set. cells reads lit and unlit motions into a string, and walk records the shown value frame by
 * frame until the animation stops.
 */
#include "game/hud/cHudStgPlVitalGauge.h"

#include "engine/core/IceFrameClock.h"
#include "engine/core/IceNameHash.h"
#include "engine/platform/IceResUpdater.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IceResObjSeq.h"
#include "tests/game/framework/cGameSceneTestFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
using cGauge = cHudStgPlVitalGauge;

class cHudStgPlVitalGaugeTest : public cGameSceneTest
{
protected:
    void SetUp() override
    {
        cGameSceneTest::SetUp();
        ASSERT_NE(pushScene<cPlainScene>(), nullptr);
        // The set loads between frames, and mLoader keeps it alive until TearDown releases it.
        betweenFrames([&] { mLoader = new IceResUpdaterLoadOSB(cGauge::kSpriteSet, false); });
        ASSERT_EQ(mLoader->failed(), 0);
    }
    void TearDown() override
    {
        mLoader = nullptr;
        cGameSceneTest::TearDown();
    }

    cGauge* makeGauge(int32_t value, int32_t cells) { return place(new cGauge(value, cells), 19); }

    /// One character a cell of the cell count: '#' lit, '.' unlit, '?' anything else.
    static std::string cells(const cGauge& gauge)
    {
        std::string out;
        for (int32_t i = 0; i < gauge.getCellCount(); ++i)
        {
            const cGauge::cHudGaugeParts* cell = gauge.getCell(i);
            // A missing cell or sequence gives hash 0, which reads '?'.
            const uint32_t hash = cell != nullptr && cell->getSeq() != nullptr ? cell->getSeq()->getCurrentHash() : 0;
            out += hash == IceNameHash(cGauge::kLitMotion) ? '#' : hash == IceNameHash(cGauge::kUnlitMotion) ? '.' : '?';
        }
        return out;
    }

    /// The shown value after each frame until the walk stops (at most `limit` frames).
    std::vector<int32_t> walk(cGauge& gauge, int32_t target, int32_t limit = 20)
    {
        // Starting the timer at 0 keeps time left over from an earlier walk out of this one.
        gauge.setTarget(target);
        gauge.setAnimating(true);
        gauge.setTimer(0.0f);
        std::vector<int32_t> shown;
        for (int32_t frame = 0; frame < limit && gauge.isAnimating(); ++frame)
        {
            step(1);
            shown.push_back(gauge.getShown());
        }
        return shown;
    }

    static float xOf(const cWork* part) { return part->getLocalMatrix().getTranslation().x; }

    IceResUpdater::SPtr mLoader;
};
} // namespace

TEST_F(cHudStgPlVitalGaugeTest, BuildsCapsAndCellsInARowWithTheCellCountClamped)
{
    // Three of five cells are lit and the default layer is 10. Cells start at x 12 and sit 4 px
    // apart, so the right cap sits at 12 + 4 * 5 = 32.
    cGauge* gauge = makeGauge(3, 5);
    EXPECT_EQ(gauge->getCellCount(), 5);
    EXPECT_EQ(cells(*gauge), "###..");
    EXPECT_EQ(gauge->getTarget(), 3);
    EXPECT_EQ(gauge->getShown(), 3);
    EXPECT_FALSE(gauge->isAnimating());
    EXPECT_EQ(gauge->getDrawLayer(), 10);
    ASSERT_NE(gauge->getLeftCap(), nullptr);
    ASSERT_NE(gauge->getRightCap(), nullptr);
    EXPECT_EQ(gauge->getLeftCap()->getSeq()->getCurrentHash(), IceNameHash("Base_Left"));
    EXPECT_EQ(gauge->getRightCap()->getSeq()->getCurrentHash(), IceNameHash("Base_Right"));
    EXPECT_FLOAT_EQ(xOf(gauge->getLeftCap()), 0.0f);
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_FLOAT_EQ(xOf(gauge->getCell(i)), 12.0f + 4.0f * static_cast<float>(i));
        EXPECT_EQ(gauge->getCell(i)->getParent(), gauge) << "a child work of the gauge";
        EXPECT_EQ(gauge->getCell(i)->getTransformParent(), gauge);
        EXPECT_EQ(gauge->getCell(i)->getSeq()->getLayer(), 10);
        EXPECT_TRUE(gauge->getCell(i)->getSeq()->getSetup()->hasSequence(*gauge->getCell(i)->getSeq(),
                                                                         IceNameHash(cGauge::kLitMotion)));
    }
    EXPECT_FLOAT_EQ(xOf(gauge->getRightCap()), 32.0f);

    struct Case
    {
        int32_t value, cells;
        const char* want;
    };
    // A count of 0 is raised to 1 and 20 is lowered to 16. A value above the count lights every
    // cell, and a negative value lights none.
    const Case cases[] = {
        {0, 0, "."}, {5, 20, "#####..........."}, {7, 5, "#####"}, {-2, 3, "..."}, {16, 16, "################"},
    };
    for (const Case& c : cases)
    {
        cGauge* g = makeGauge(c.value, c.cells);
        EXPECT_EQ(cells(*g), c.want) << c.value << " of " << c.cells;
        EXPECT_EQ(g->getMadeCellCount(), g->getCellCount());
    }

    gauge->setDrawLayer(21);
    EXPECT_EQ(gauge->getLeftCap()->getSeq()->getLayer(), 21);
    EXPECT_EQ(gauge->getRightCap()->getSeq()->getLayer(), 21);
    EXPECT_EQ(gauge->getCell(4)->getSeq()->getLayer(), 21);
}

TEST_F(cHudStgPlVitalGaugeTest, WalksTwoCellsAFrameTowardTheTarget)
{
    cGauge* gauge = makeGauge(16, 16);
    // The value drops 2 a frame from 16 and takes a final step of 1 to land on 3. The timer is
    // left at 0.
    EXPECT_EQ(walk(*gauge, 3), (std::vector<int32_t>{14, 12, 10, 8, 6, 4, 3}));
    EXPECT_FALSE(gauge->isAnimating());
    EXPECT_FLOAT_EQ(gauge->getTimer(), 0.0f);
    EXPECT_EQ(cells(*gauge), "###.............");

    cGauge* rising = makeGauge(0, 16);
    EXPECT_EQ(walk(*rising, 5), (std::vector<int32_t>{2, 4, 5}));
    EXPECT_EQ(cells(*rising), "#####...........");
    EXPECT_EQ(walk(*rising, 0), (std::vector<int32_t>{3, 1, 0}));

    // A long frame catches up with several steps; a short one waits for a whole frame.
    IceFrameClock::get().setTimeStep(2.5f);
    // At 2.5 frames per step, the first step gives 2 steps, 3 to 7, and carries 0.5. The next
    // gives 2.5 + 0.5 = 3 steps, 7 to 13. At 0.5 frames per step, the value changes on every other
    // step: 13, 11, 11, 9.
    EXPECT_EQ(walk(*gauge, 13), (std::vector<int32_t>{7, 13}));
    IceFrameClock::get().setTimeStep(0.5f);
    EXPECT_EQ(walk(*gauge, 9), (std::vector<int32_t>{13, 11, 11, 9}));
    IceFrameClock::get().setTimeStep(1.0f);

    // The walk stops at a target above the cells; every cell stays lit.
    cGauge* small = makeGauge(1, 4);
    // The walk reaches 6 even though only 4 cells exist.
    EXPECT_EQ(walk(*small, 6), (std::vector<int32_t>{3, 5, 6}));
    EXPECT_EQ(cells(*small), "####");
}

TEST_F(cHudStgPlVitalGaugeTest, ACellCountChangeShowsTheValueAtOnceAndCancelsTheWalk)
{
    cGauge* gauge = makeGauge(8, 8);
    gauge->setTarget(2);
    gauge->setAnimating(true);
    step(1);
    ASSERT_EQ(gauge->getShown(), 6);

    // One frame moved the value from 8 to 6. Resizing to 12 cells sets both shown value and target
    // to 10 and stops the walk. The right cap moves to 12 + 4 * 12 = 60.
    gauge->setCellCount(12, 10);
    EXPECT_FALSE(gauge->isAnimating());
    EXPECT_EQ(gauge->getCellCount(), 12);
    EXPECT_EQ(gauge->getShown(), 10);
    EXPECT_EQ(gauge->getTarget(), 10);
    EXPECT_EQ(cells(*gauge), "##########..");
    EXPECT_FLOAT_EQ(xOf(gauge->getRightCap()), 12.0f + 4.0f * 12.0f);
    EXPECT_FLOAT_EQ(xOf(gauge->getCell(11)), 12.0f + 4.0f * 11.0f);
    step(3);
    EXPECT_EQ(gauge->getShown(), 10) << "the walk stays cancelled";

    // Shrinking to 4 cells hides cells 4 to 11 but keeps all 12 made. The right cap moves to 12 +
    // 4 * 4 = 28. setDrawLayer then changes only the visible cells.
    gauge->setCellCount(4, 3);
    EXPECT_EQ(cells(*gauge), "###.");
    EXPECT_EQ(gauge->getMadeCellCount(), 12) << "cells beyond the count are kept, hidden";
    EXPECT_TRUE(gauge->getCell(3)->getOwnVisible());
    EXPECT_FALSE(gauge->getCell(4)->getOwnVisible());
    EXPECT_FALSE(gauge->getCell(11)->getOwnVisible());
    EXPECT_FLOAT_EQ(xOf(gauge->getRightCap()), 28.0f);
    gauge->setDrawLayer(5);
    EXPECT_EQ(gauge->getCell(3)->getSeq()->getLayer(), 5);
    EXPECT_EQ(gauge->getCell(4)->getSeq()->getLayer(), 10) << "hidden cells keep theirs";

    gauge->setCellCount(6, 6);
    EXPECT_TRUE(gauge->getCell(5)->getOwnVisible()) << "a hidden cell shows again";
    EXPECT_EQ(cells(*gauge), "######");
    EXPECT_EQ(gauge->getMadeCellCount(), 12);

    // The same count (after clamping) changes nothing, not even the value.
    gauge->setTarget(1);
    gauge->setAnimating(true);
    // Six cells is already the count, so nothing changes: the target of 1 and the running walk
    // survive. Likewise 40 clamps to the existing 16, so the value 1 is not applied.
    gauge->setCellCount(6, 2);
    EXPECT_TRUE(gauge->isAnimating());
    EXPECT_EQ(gauge->getTarget(), 1);
    EXPECT_EQ(cells(*gauge), "######");
    cGauge* full = makeGauge(16, 16);
    full->setCellCount(40, 1);
    EXPECT_EQ(cells(*full), std::string(16, '#'));
}

TEST_F(cHudStgPlVitalGaugeTest, EndingTheGaugeEndsItsParts)
{
    IceWeakLink<cGauge> gauge = makeGauge(4, 6);
    IceWeakLink<cGauge::cHudGaugeParts> cap = gauge->getRightCap();
    IceWeakLink<cGauge::cHudGaugeParts> cell = gauge->getCell(5);
    IceWeakLink<IceObjSeq> seq = gauge->getCell(5)->getSeq();
    // Within two frames of the end request, the gauge, its right cap, the last cell and that
    // cell's sequence are all gone.
    step(1);
    gauge->requestEnd();
    step(2);
    EXPECT_EQ(gauge.get(), nullptr);
    EXPECT_EQ(cap.get(), nullptr);
    EXPECT_EQ(cell.get(), nullptr);
    EXPECT_EQ(seq.get(), nullptr);
}

TEST_F(cHudStgPlVitalGaugeTest, PartsFadeCoroutinesClearBusyAndEnd)
{
    cGauge* gauge = makeGauge(1, 1);
    cGauge::cHudGaugeParts* part = gauge->getLeftCap();
    // Each fade coroutine is launched on the left cap with fresh arguments, and within one frame
    // it clears busy and marks its arguments ended.
    for (auto body : {&cGauge::cHudGaugeParts::fadeIn, &cGauge::cHudGaugeParts::fadeOut})
    {
        part->setBusy(true);
        IceTask::IceCoArgs::SPtr args = new IceTask::IceCoArgs;
        part->launchCoroutine(body, args, cWork::kGroupAction);
        step(1);
        EXPECT_FALSE(part->isBusy());
        EXPECT_TRUE(args->isEnd);
    }
}

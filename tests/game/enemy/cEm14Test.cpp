// Enemy 14, the hanging swooper, in a flat room: its detection window, the first dive's depth and time, the
// hover pattern and its long dives, its leaving for good, and its ice blocks.

#include "game/enemy/cEm14.h"

#include "game/framework/sApplication.h"
#include "tests/game/enemy/cEmRoomFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr float kEm14GroundTop = 16.0f;
// The hanging point for every swooper made by hand; the detection cases and the player positions
// are offsets from it.
constexpr float kEm14HangX = 200.0f;
constexpr float kEm14HangY = 200.0f;

// Gives each test a flat room with the swooper's type row and preload registered, so swoopers can
// be made directly with makeEnemy.
class cEm14Test : public cEmFamilyRoom
{
protected:
    void SetUp() override
    {
        cEmFamilyRoom::SetUp();
        const std::vector<IceSetObjInfo> rows = {cEm14::typeRow()};
        // The room comes through the virtual makeRoom, so a subclass that adds placements gets
        // them loaded by this same setup.
        setUpFamily(rows, {cEm14::kPreload}, makeRoom(), 320.0f, 112.0f);
    }

    // The base room is 11 empty rows of 40 cells over one solid row; cEm14PlacedTest overrides
    // this to add a set-layer placement.
    virtual cRoom makeRoom()
    {
        cRoom room;
        room.rows.assign(11, std::string(40, '.'));
        room.rows.push_back(std::string(40, '#'));
        return room;
    }

    // `flags` picks the detection window row, and `p1` sets the first dive's depth and time.
    cEm14* swooper(float x, float y, uint8_t flags, uint32_t p1) { return makeEnemy<cEm14>(x, y, flags, p1); }

    /// The stand-in player; `centreY` is its body centre.
    cTestActor* playerAt(float x, float centreY) { return bodyPlayer(x, centreY - 16.0f); }

    // Queried again on each call, because a swooper that ends drops out of the live list.
    std::vector<cEm14*> swoopers()
    {
        return live<cEm14>(cEm14::kLayer);
    }

    /// The animator's y displacement of every frame until `frames` have run.
    std::vector<float> yDeltas(cEm14* e, int32_t frames)
    {
        std::vector<float> out;
        for (int32_t f = 0; f < frames; ++f)
        {
            // Stepping before sampling means entry f holds the delta of frame f + 1, never the
            // state from before the first step.
            step(1);
            out.push_back(e->getMotion().getDelta().y);
        }
        return out;
    }
};

TEST_F(cEm14Test, ThePlayerIsDetectedOnlyStrictlyInsideTheWindow)
{
    // Each case is a window row plus a player offset from the hanging point; `seen` means the
    // swooper has left its hanging state within three frames.
    struct cCase
    {
        uint8_t flags;
        float dx;
        float dy;
        bool seen;
    };
    // Window of flags 0: x from 0 to 96, y from -240 to -48 off the hanging point; flags 3: x 64 to 96.
    const std::vector<cCase> cases = {
        {0, 0.0f, -100.0f, false},  {0, 96.0f, -100.0f, false}, {0, 1.0f, -100.0f, true},
        {0, 95.0f, -100.0f, true},  {0, 48.0f, -48.0f, false},  {0, 48.0f, -49.0f, true},
        {3, 63.0f, -100.0f, false}, {3, 65.0f, -100.0f, true},  {1, -48.0f, -100.0f, true},
        {1, 48.0f, -100.0f, false}, {5, -127.0f, -100.0f, true}, {2, -60.0f, -100.0f, false},
    };
    for (const cCase& c : cases)
    {
        // The player is placed before the swooper is made, so the first update already sees it
        // where the case puts it.
        playerAt(kEm14HangX + c.dx, kEm14HangY + c.dy);
        IceTSharedPointer<cEm14> e(swooper(kEm14HangX, kEm14HangY, c.flags, 0));
        step(3);
        EXPECT_EQ(!e->isHanging(), c.seen) << "flags " << int(c.flags) << " at " << c.dx << ", " << c.dy;
        // Ending the swooper and stepping one frame lets it go before the next case makes another
        // one at the same point.
        e->requestEnd();
        step(1);
    }
}

// Flags 12 lies past the table, so the window's right edge must equal row 0's, which is the hang x
// plus 96, or 296.
TEST_F(cEm14Test, FlagsPastTheWindowTableTakeRowZeroWithOneLogLine)
{
    testing::internal::CaptureStderr();
    playerAt(kEm14HangX + 48.0f, kEm14HangY - 100.0f);
    IceTSharedPointer<cEm14> e(swooper(kEm14HangX, kEm14HangY, 12, 0));
    step(3);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(e->isHanging());
    EXPECT_FLOAT_EQ(e->getWindow().right, kEm14HangX + 96.0f);
    EXPECT_NE(log.find("cEm14"), std::string::npos);
    // Given the find above, find equal to rfind means "cEm14" appears exactly once in the captured
    // log.
    EXPECT_EQ(log.find("cEm14"), log.rfind("cEm14"));
}

// For each p1, the deltas are split into runs of falling frames: the first run must total the
// fixed 16-pixel drop, and the second is the dive, checked for depth and for length within one
// frame.
TEST_F(cEm14Test, TheFirstDiveFallsAsDeepAndAsLongAsP1Says)
{
    struct cCase
    {
        uint32_t p1;
        float depth;
        int32_t frames;
    };
    // sqrt(2 × 16 / 0.1) ≈ 17.9 frames, sqrt(2 × 32 / 0.1) ≈ 25.3; p1 1 gives a fall time of 0, taken as one.
    const std::vector<cCase> cases = {{0, 16.0f, 18}, {2, 16.0f, 18}, {3, 32.0f, 26}, {1, 16.0f, 1}};
    for (const cCase& c : cases)
    {
        playerAt(kEm14HangX + 48.0f, kEm14HangY - 100.0f);
        IceTSharedPointer<cEm14> e(swooper(kEm14HangX, kEm14HangY, 0, c.p1));
        const std::vector<float> d = yDeltas(e.get(), 60);
        // Runs of falling frames: the 16-pixel drop, then the dive.
        std::vector<std::pair<int32_t, float>> runs;
        bool inRun = false;
        for (float v : d)
        {
            ASSERT_FALSE(std::isnan(v)) << "p1 " << c.p1;
            // inRun is set after each frame, so any frame that does not fall closes the run; the
            // deltas -1, -1, 0, -2 give the runs {2, -2} and {1, -2}.
            if (v < 0.0f)
            {
                if (!inRun)
                {
                    runs.push_back({0, 0.0f});
                }
                ++runs.back().first;
                runs.back().second += v;
            }
            inRun = v < 0.0f;
        }
        // Without at least two runs, runs[1] below would read past the end.
        ASSERT_GE(runs.size(), 2u) << "p1 " << c.p1;
        EXPECT_NEAR(runs[0].second, -16.0f, 0.01f);
        EXPECT_NEAR(runs[1].second, -c.depth, 0.05f) << "p1 " << c.p1;
        EXPECT_NEAR(runs[1].first, c.frames, 1) << "p1 " << c.p1;
        EXPECT_FALSE(std::isnan(e->getPos().x) || std::isnan(e->getPos().y));
        e->requestEnd();
        step(1);
    }
}

TEST_F(cEm14Test, TwoSwoopersSideBySideStartTheirPatternsFromTheirOwnDraws)
{
    // predictDraws yields the draws the swoopers will take in turn, and masking with 15 keeps the
    // low four bits, giving a pattern index from 0 to 15.
    IceRand draws = predictDraws();
    const int32_t first = static_cast<int32_t>(draws.random() & 15u);
    const int32_t second = static_cast<int32_t>(draws.random() & 15u);
    IceTSharedPointer<cEm14> a(swooper(kEm14HangX, kEm14HangY, 0, 0));
    IceTSharedPointer<cEm14> b(swooper(kEm14HangX + 32.0f, kEm14HangY, 0, 0));
    EXPECT_EQ(a->getPatternIndex(), first);
    EXPECT_EQ(b->getPatternIndex(), second);
    // Equal draws would leave the test unable to tell whether each swooper used its own draw.
    ASSERT_NE(first, second) << "the standard seed draws two equal steps";
}

TEST_F(cEm14Test, WhileThePlayerIsDyingAHoveringSwooperWaits)
{
    cTestActor* p = playerAt(kEm14HangX + 48.0f, kEm14HangY - 100.0f);
    IceTSharedPointer<cEm14> e(swooper(kEm14HangX, kEm14HangY, 0, 0));
    const int32_t start = e->getPatternIndex();
    // Waiting for the first pattern change makes sure the swooper is hovering before the player's
    // vital drops to zero.
    ASSERT_TRUE(stepUntil([&] { return e->getPatternIndex() != start; }, 200));
    p->setVital(0);
    const IceVector3 at = e->getPos();
    step(240);
    // Over 240 frames the index moves only the one step already taken; the mask wraps 15 round to
    // 0.
    EXPECT_EQ(e->getPatternIndex(), (start + 1) & 15);
    EXPECT_EQ(e->getLongDives(), 0);
    EXPECT_NEAR(e->getPos().y, at.y, 20.0f);
}

TEST_F(cEm14Test, AFarPlayerDrawsOnlyLongDivesAndAfterTheThirdTheSwooperLeavesAsDefeated)
{
    playerAt(kEm14HangX + 48.0f, kEm14HangY - 100.0f);
    IceTSharedPointer<cEm14> e(swooper(kEm14HangX, kEm14HangY, 0, 0));
    step(3);
    ASSERT_FALSE(e->isHanging());
    const int32_t start = e->getPatternIndex();
    int32_t hovers = 0;
    int32_t lastPattern = start;
    // Each frame moves the player to stay 200 east of the swooper at ground level, and each
    // pattern change counts as one hover.
    const bool ended = stepUntil(
        [&]
        {
            if (e->getPatternIndex() != lastPattern)
            {
                lastPattern = e->getPatternIndex();
                ++hovers;
                // Every hover so far but the first followed a long dive.
                EXPECT_EQ(e->getLongDives(), hovers - 1);
            }
            // The player keeps 200 pixels east of it, under it.
            playerAt(e->getPos().x + 200.0f, kEm14GroundTop + 16.0f);
            return e->isEndRequested();
        },
        1500);
    ASSERT_TRUE(ended) << "dives " << e->getLongDives() << " hovers " << hovers << " at " << e->getPos().x << ", "
                       << e->getPos().y;
    EXPECT_EQ(e->getLongDives(), 3);
    EXPECT_EQ(hovers, 3);
    EXPECT_TRUE(e->isFinished());
    // Leaving for good carries it past the screen's max y plus kGoneAbove.
    EXPECT_GT(e->getPos().y, sApplication::instance()->getScreenMaxY() + cEm14::kGoneAbove);
}

/// The room with one swooper placed on the set layer over the middle of the view.
class cEm14PlacedTest : public cEm14Test
{
protected:
    // This differs from kEm14HangX, so the x check below proves the swooper came from the
    // placement and not from the hand-made path.
    static constexpr float kPlacedX = 240.0f;

    cRoom makeRoom() override
    {
        cRoom room = cEm14Test::makeRoom();
        room.placements.push_back({cEm14::kType, kPlacedX, kEm14HangY, 0, 0, 0, 0});
        return room;
    }
};

TEST_F(cEm14PlacedTest, AfterItsThirdLongDiveItEndsFinishedAndIsNotPlacedAgainWhileTheViewStays)
{
    // The player keeps clear of it while the set layer makes it, then walks into its window.
    playerAt(kEm14HangX - 160.0f, kEm14GroundTop + 16.0f);
    // The player starts at x 40, out of the window, so the swooper is still hanging when it is
    // first found.
    ASSERT_TRUE(runUntil([&] { return !swoopers().empty() && swoopers().front()->isHanging(); }, 60));
    IceTSharedPointer<cEm14> e(swoopers().front());
    ASSERT_FLOAT_EQ(e->getPos().x, kPlacedX);
    playerAt(kPlacedX + 48.0f, kEm14HangY - 100.0f);
    ASSERT_TRUE(runUntil([&] { return !e->isHanging(); }, 5));
    ASSERT_TRUE(runUntil(
        [&]
        {
            playerAt(e->getPos().x + 200.0f, kEm14GroundTop + 16.0f);
            return e->isEndRequested();
        },
        1500)) << "dives " << e->getLongDives() << " at " << e->getPos().x << ", " << e->getPos().y;
    EXPECT_TRUE(e->isFinished());
    EXPECT_EQ(e->getLongDives(), 3);
    // The camera has not moved: the placement lies in view all along, and stays made.
    playerAt(kPlacedX + 48.0f, kEm14HangY - 100.0f);
    // With the player back in the window and the view unchanged for 120 frames, an empty list
    // shows that the spent placement is not made again.
    step(120);
    EXPECT_TRUE(swoopers().empty());
}

// A hanging swooper gives a 16 by 16 block with motions kFrozen0 and kFrozen1, and a flying one
// gives a 48 by 24 block with kFrozen2 and kFrozen3.
TEST_F(cEm14Test, ItFreezesInASmallBlockHangingAndAWideOneFlying)
{
    IceTSharedPointer<cEm14> e(swooper(kEm14HangX, kEm14HangY, 0, 0));
    step(2);
    cActWork::FreezeParams hanging;
    e->makeFreezeInfo(hanging);
    EXPECT_EQ(hanging.freezeMotion, cEm14Names::kFrozen0);
    EXPECT_EQ(hanging.thawMotion, cEm14Names::kFrozen1);
    EXPECT_FLOAT_EQ(hanging.iceShape.width, 16.0f);
    EXPECT_FLOAT_EQ(hanging.iceShape.height, 16.0f);
    playerAt(kEm14HangX + 48.0f, kEm14HangY - 100.0f);
    step(3);
    ASSERT_FALSE(e->isHanging());
    cActWork::FreezeParams flying;
    e->makeFreezeInfo(flying);
    EXPECT_EQ(flying.freezeMotion, cEm14Names::kFrozen2);
    EXPECT_EQ(flying.thawMotion, cEm14Names::kFrozen3);
    EXPECT_FLOAT_EQ(flying.iceShape.width, 48.0f);
    EXPECT_FLOAT_EQ(flying.iceShape.height, 24.0f);
}

TEST_F(cEm14Test, WithoutItsSpriteSetItLogsOnceAndLeavesUndefeated)
{
    // The sprite sets are cleared and one frame is stepped before capture starts, so only the
    // swoopers' own lines are captured.
    mSprites.clear();
    step(1);
    testing::internal::CaptureStderr();
    IceTSharedPointer<cEm14> a(swooper(kEm14HangX, kEm14HangY, 0, 0));
    IceTSharedPointer<cEm14> b(swooper(kEm14HangX + 40.0f, kEm14HangY, 0, 0));
    step(2);
    const std::string log = testing::internal::GetCapturedStderr();
    // Both swoopers request their end without being finished, and the missing "Em_14.osb" is
    // logged only once for the two of them.
    EXPECT_TRUE(a->isEndRequested());
    EXPECT_TRUE(b->isEndRequested());
    EXPECT_FALSE(a->isFinished());
    EXPECT_NE(log.find("Em_14.osb"), std::string::npos);
    EXPECT_EQ(log.find("Em_14.osb"), log.rfind("Em_14.osb"));
}
} // namespace

// The ride-triggered lift in an open room: what starts a trip and what does not, the length and timing of a
// trip and of a whole cycle, riders carried by the lift's own whole pixels, and walls that do not stop it.

#include "game/gimmick/cGmk03.h"

#include "tests/game/gimmick/cGmkLiftRoomFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using cGmk03Test = cGmkLiftRoomTest;

/// The frames (from a track) on which the lift stood somewhere else than a frame before.
std::vector<int32_t> movingFrames(const cGmkLiftRoomTest::cTrack& t)
{
    std::vector<int32_t> frames;
    for (size_t i = 1; i < t.at.size(); ++i)
    {
        if (t.at[i].x != t.at[i - 1].x || t.at[i].y != t.at[i - 1].y)
        {
            frames.push_back(t.frames[i]);
        }
    }
    return frames;
}

TEST_F(cGmk03Test, TheTripRunsP1PixelsAtLeast32InTheFlagsDirectionAndTheRiderArrivesWithTheLift)
{
    ASSERT_TRUE(openRoom());
    struct cCase
    {
        uint8_t flags;
        uint32_t p1;
        float dx;
        float dy;
    };
    cTestCharacter* p = spawn(0, 40.0f, kFloorY);
    ASSERT_NE(p, nullptr);
    // Distances that are no multiple of the 4/3-pixel step end with a cut step.
    for (const cCase& c : {cCase{0, 0, 32.0f, 0.0f}, cCase{1, 31, -32.0f, 0.0f}, cCase{2, 64, 0.0f, 64.0f},
                           cCase{3, 50, 0.0f, -50.0f}, cCase{4, 33, 33.0f, 0.0f}, cCase{5, 96, -96.0f, 0.0f},
                           cCase{6, 1, 0.0f, 32.0f}, cCase{7, 40, 0.0f, -40.0f}})
    {
        SCOPED_TRACE(testing::Message() << "flags " << int(c.flags) << " p1 " << c.p1);
        const IceVector3 home(kLiftX + 80.0f, kLiftY, 0.0f);
        cGmk03* lift = place<cGmk03>(home, c.flags, c.p1);
        step(2);
        // Dropped onto the deck at home; it starts once the player stands.
        putPlayer(home.x, home.y);
        ASSERT_TRUE(stepUntil([&] { return lift->getTripPhase() == cGmk03::kOutward; }, 10));
        const IceVector3 boarded = home;
        ASSERT_TRUE(stepUntil([&] { return lift->hasArrived(); }, 200));
        const IceVector3 far = home + IceVector3(c.dx, c.dy, 0.0f);
        EXPECT_EQ(lift->getPos().x, far.x);
        EXPECT_EQ(lift->getPos().y, far.y);
        step(1);
        // The rider was carried in the lift's frame; its own frame follows.
        EXPECT_EQ(playerFeet().x - boarded.x, c.dx);
        EXPECT_EQ(playerFeet().y - boarded.y, c.dy);
        ASSERT_TRUE(
            stepUntil([&] { return lift->getTripPhase() == cGmk03::kBack && lift->hasArrived(); }, 400));
        EXPECT_EQ(lift->getPos().x, home.x);
        EXPECT_EQ(lift->getPos().y, home.y);
        step(1);
        EXPECT_EQ(playerFeet().x, boarded.x);
        EXPECT_EQ(playerFeet().y, boarded.y);
        p->setPos({40.0f, kFloorY, 0.0f});
        lift->requestEnd();
        step(2);
    }
}
TEST_F(cGmk03Test, A64PixelTripTakes48FramesEachWayAndACycleFromTheRideOn276)
{
    ASSERT_TRUE(openRoom());
    const IceVector3 home(kLiftX, kLiftY, 0.0f);
    cGmk03* lift = place<cGmk03>(home, 6, 64);
    ASSERT_NE(putPlayer(home.x, home.y), nullptr);
    const auto t = track(lift);
    // The player stays on for two rides.
    step(2 * 276 + 10);
    const std::vector<int32_t> moving = movingFrames(*t);
    ASSERT_GE(moving.size(), 4u * 48u);
    // A third ride has begun by the end.
    // Runs of consecutive moving frames: out, back, out, back.
    std::vector<std::pair<int32_t, int32_t>> runs;
    for (const int32_t f : moving)
    {
        if (runs.empty() || f != runs.back().second + 1)
        {
            runs.emplace_back(f, f);
        }
        else
        {
            runs.back().second = f;
        }
    }
    ASSERT_EQ(runs.size(), 5u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(runs[i].second - runs[i].first + 1, 48) << i;
    }
    // The frames it stands still at the far end, and at home before the rider sets it off again.
    EXPECT_EQ(runs[1].first - runs[0].second - 1, 120);
    EXPECT_EQ(runs[2].first - runs[1].second - 1, 60);
    EXPECT_EQ(runs[2].first - runs[0].first, 48 + 120 + 48 + 60);
    EXPECT_EQ(runs[3].first - runs[2].first, 48 + 120);
}

TEST_F(cGmk03Test, APlayerStandingOnTheBodysEdgeStartsItAndOnePixelBeyondDoesNot)
{
    ASSERT_TRUE(openRoom());
    // A 32-pixel lift with a floor chip of its own height beside each edge would hold the player up: here
    // the player stands on the lift's body alone.
    const IceVector3 home(kLiftX, kLiftY, 0.0f);
    cGmk03* lift = place<cGmk03>(home, 0, 64);
    step(2);
    cTestCharacter* p = putPlayer(home.x + 17.0f, home.y);
    ASSERT_NE(p, nullptr);
    step(30);
    ASSERT_TRUE(playerOnGround()) << "held by the body";
    EXPECT_EQ(playerFeet().y, home.y);
    EXPECT_EQ(lift->getTripPhase(), cGmk03::kAtRest);
    EXPECT_EQ(lift->getPos().x, home.x);
    putPlayer(home.x - 17.0f, home.y);
    step(30);
    EXPECT_EQ(lift->getTripPhase(), cGmk03::kAtRest) << "nor on the other side";
    for (const float edge : {16.0f, -16.0f})
    {
        putPlayer(home.x + edge, home.y);
        ASSERT_TRUE(stepUntil([&] { return lift->getTripPhase() == cGmk03::kOutward; }, 5)) << edge;
        p->setPos({40.0f, kFloorY, 0.0f});
        ASSERT_TRUE(stepUntil([&] { return lift->getTripPhase() == cGmk03::kAtRest; }, 400));
    }
}

TEST_F(cGmk03Test, AJumperStartsTheLiftOnlyOnceLanded)
{
    ASSERT_TRUE(openRoom());
    const IceVector3 home(kLiftX, kLiftY, 0.0f);
    cGmk03* lift = place<cGmk03>(home, 2, 64);
    step(2);
    // Dropped from above the deck: in the air the point below its feet passes through the body's rectangle.
    ASSERT_NE(spawn(0, 40.0f, kFloorY), nullptr);
    ASSERT_NE(putPlayer(home.x, home.y + 40.0f), nullptr);
    int32_t landed = -1;
    int32_t started = -1;
    afterEachFrame(
        [&]
        {
            if (landed < 0 && playerOnGround())
            {
                landed = frame();
            }
            if (started < 0 && lift->getPos().y != home.y)
            {
                started = frame();
            }
        });
    ASSERT_TRUE(stepUntil([&] { return started >= 0; }, 120));
    ASSERT_GE(landed, 0);
    EXPECT_GT(started, landed) << "not before the player stands";
    EXPECT_LE(started - landed, 3);
}

TEST_F(cGmk03Test, AnEnemyRidingIsCarriedAndStartsNothing)
{
    ASSERT_TRUE(openRoom());
    const IceVector3 home(kLiftX, kLiftY, 0.0f);
    cGmk03* lift = place<cGmk03>(home, 4, 64);
    cTestCharacter* p = spawn(0, 40.0f, kFloorY);
    ASSERT_NE(p, nullptr);
    // It falls onto the deck and stands there.
    cTestEnemy* e = enemy({home.x - 16.0f, home.y + 8.0f, 0.0f});
    e->startFallMotion();
    ASSERT_TRUE(stepUntil([&] { return e->getPos().y == home.y; }, 30));
    // Standing, it falls no further (a fall that ran on would one day outrun the deck's thickness).
    e->getMotion().stopMove();
    step(60);
    ASSERT_EQ(e->getPos().y, home.y) << "the enemy stands on the deck";
    EXPECT_EQ(lift->getTripPhase(), cGmk03::kAtRest);
    EXPECT_EQ(lift->getPos().x, home.x);
    const float enemyX = e->getPos().x;
    putPlayer(home.x + 16.0f, home.y);
    ASSERT_TRUE(stepUntil([&] { return lift->hasArrived(); }, 120));
    step(1);
    EXPECT_EQ(lift->getPos().x, home.x + 64.0f);
    EXPECT_EQ(e->getPos().x - enemyX, 64.0f);
    EXPECT_EQ(e->getPos().y, home.y);
}

TEST_F(cGmk03Test, WallsAndCeilingsInThePathDoNotStopIt)
{
    // A wall across the path of a lift going right and a ceiling over one going up.
    std::vector<std::string> rows(14, std::string(30, '.'));
    rows.back() = std::string(30, '#');
    for (size_t r = 5; r < 9; ++r)
    {
        rows[r][12] = '#';
    }
    rows[2].replace(20, 4, "####");
    ASSERT_TRUE(room(rows, 240.0f, 112.0f));
    const IceVector3 right(168.0f, kLiftY, 0.0f);
    const IceVector3 up(352.0f, kLiftY, 0.0f);
    cGmk03* a = place<cGmk03>(right, 4, 64);
    cGmk03* b = place<cGmk03>(up, 2, 128);
    cTestCharacter* p = putPlayer(right.x, right.y);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(stepUntil([&] { return a->getTripPhase() == cGmk03::kOutward; }, 10));
    putPlayer(up.x, up.y);
    ASSERT_TRUE(stepUntil([&] { return b->getTripPhase() == cGmk03::kOutward; }, 10));
    p->setPos({40.0f, kFloorY, 0.0f});
    ASSERT_TRUE(stepUntil([&] { return b->hasArrived(); }, 200));
    EXPECT_EQ(a->getPos().x, right.x + 64.0f);
    EXPECT_EQ(b->getPos().y, up.y + 128.0f);
}
} // namespace

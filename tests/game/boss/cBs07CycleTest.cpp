// Boss 7's attack cycle in its room: the waits and counts of the earth attack, the needle volley and the jump
// by game type, the wall the needle attack climbs, where the needles leave, and the jump from each room spot.

#include "tests/game/boss/cBs07RoomFixture.h"

#include "tests/game/support/cRandomScript.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

namespace
{
/// The cycle's values by game type.
struct cBs07CycleCase
{
    int32_t gameType;
    float earthCharge;
    float earthAfter;
    size_t needles;
    /// The jump from spot 0 (where the room break leaves the boss).
    float jumpFrames;
    float jumpHeight;
    float landWait;
};

class cBs07CycleTest : public cBs07HeldRoomTest, public testing::WithParamInterface<cBs07CycleCase>
{
};

TEST_P(cBs07CycleTest, OneRoundOfTheCycleTakesTheWaitsAndCountsOfTheGameType)
{
    const cBs07CycleCase& c = GetParam();
    cBossSwitches::setGameType(c.gameType);
    cBs07* b = boss();
    b->statusA().set(cBs07Status::kEarthOver | cBs07Status::kBreakActive | cBs07Status::kImpact);
    std::vector<IceVector3> at;
    /// The earth shots and the blocks standing, by frame.
    std::vector<std::pair<size_t, size_t>> standing;
    size_t needles = 0;
    afterEachFrame([&] {
        if (cBs07* w = boss())
        {
            at.resize(static_cast<size_t>(frame()) + 1);
            at[static_cast<size_t>(frame())] = w->getPos();
            standing.resize(at.size());
            standing[static_cast<size_t>(frame())] = {shots(cEshBs07::kEarth).size(),
                                                      live<cGmkBs07>(cGmkWork::kLayer).size()};
        }
        needles = std::max(needles, shots(cEshBs07::kNeedle).size());
    });
    // The break's safe spot is spot 0: zeros for every draw of the frame that chooses it.
    cRandomScript script;
    afterEachFrame([&] {
        const int32_t charge = firstAfter("motion", "wall_breakcharge");
        if (charge >= 0 && frame() == charge + 59)
        {
            script.raw({0, 0, 0, 0, 0, 0, 0, 0});
        }
        else if (charge >= 0 && frame() == charge + 60)
        {
            script.clear();
        }
    });
    startOnFloor(kScreenMaxX - 96.0f, 1, &cBs07::atkEarth);
    step(1);
    // The earth attack: its bits, the five blocks at the room spots under layer 2.
    EXPECT_FALSE(b->statusA().any(cBs07Status::kEarthOver | cBs07Status::kBreakActive | cBs07Status::kImpact));
    const auto blocks = live<cGmkBs07>(cGmkWork::kLayer);
    ASSERT_EQ(blocks.size(), 5u);
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        EXPECT_EQ(blocks[i]->getFlags(), i);
        EXPECT_FLOAT_EQ(blocks[i]->getPos().x, kScreenMinX + cBs07::kRoomPositions[i].x);
        EXPECT_FLOAT_EQ(blocks[i]->getPos().y, kScreenMinY + cBs07::kRoomPositions[i].y);
    }
    ASSERT_TRUE(runUntil([&] { return mJournal.frames("motion", "earth_charge").size() >= 2; }, 2000));

    const int32_t charge = firstAfter("motion", "earth_charge");
    const int32_t standby = firstAfter("motion", "earth_standby");
    const int32_t attack = firstAfter("motion", "earth_attack");
    const int32_t back = firstAfter("motion", "backjump");
    EXPECT_EQ(standby - charge, static_cast<int32_t>(c.earthCharge));
    EXPECT_EQ(attack - standby, 30);
    EXPECT_EQ(back - attack, static_cast<int32_t>(c.earthAfter));
    EXPECT_EQ(firstAfter("sound", "0x6e20eb1a"), attack);
    EXPECT_EQ(firstAfter("sound", "0x6e22bc83"), attack);
    EXPECT_EQ(firstAfter("made", "shot 0"), attack);
    // The volley from the right wall.
    const int32_t landing = firstAfter("motion", "wall_landing");
    const int32_t volley = firstAfter("motion", "wall_needleshot");
    EXPECT_EQ(landing - back, 30);
    EXPECT_EQ(volley - firstAfter("motion", "wall_needlecharge"), 60);
    EXPECT_EQ(firstAfter("sound", "0xeb795e7c"), volley);
    EXPECT_EQ(needles, c.needles);
    EXPECT_EQ(mJournal.frames("made", "shot 1").size(), c.needles);
    // The jump from spot 0 to the screen's right edge − 96, over the spot's height and frames.
    const int32_t jump = firstAfter("motion", "jump", volley);
    const int32_t squat = firstAfter("motion", "squat", jump);
    ASSERT_GT(jump, volley);
    // The earth shot lasts until the break ends it; the break and its impact break the blocks.
    EXPECT_EQ(standing[static_cast<size_t>(volley)], (std::pair<size_t, size_t>{1, 5}));
    EXPECT_EQ(standing[static_cast<size_t>(jump)], (std::pair<size_t, size_t>{0, 0}));
    EXPECT_EQ(squat - jump, static_cast<int32_t>(c.jumpFrames));
    float top = 0.0f;
    for (int32_t f = jump; f <= squat; ++f)
    {
        top = std::max(top, at[static_cast<size_t>(f)].y);
    }
    EXPECT_NEAR(top - kFloorTop, c.jumpHeight, 0.1f);
    EXPECT_NEAR(at[static_cast<size_t>(squat)].x, kScreenMaxX - 96.0f, 0.01f);
    EXPECT_NEAR(at[static_cast<size_t>(squat)].y, kFloorTop, 0.01f);
    const int32_t stay = firstAfter("motion", "stay", squat);
    // The squat's 16 frames: its end is seen in the frame after them.
    EXPECT_EQ(stay - squat, 17);
    EXPECT_EQ(mJournal.frames("motion", "earth_charge").back() - stay, static_cast<int32_t>(c.landWait));
}

INSTANTIATE_TEST_SUITE_P(Types, cBs07CycleTest,
                         testing::Values(cBs07CycleCase{0, 100.0f, 100.0f, 2, 60.0f, 96.0f, 30.0f},
                                         cBs07CycleCase{1, 60.0f, 60.0f, 3, 45.0f, 48.0f, 10.0f},
                                         cBs07CycleCase{2, 60.0f, 60.0f, 3, 45.0f, 48.0f, 10.0f}));

TEST_F(cBs07HeldRoomTest, TheNeedleAttackClimbsTheWallOnTheBossesSideOfTheCamera)
{
    struct cCase
    {
        float x;
        int32_t direction;
        float wall;
    };
    // At the camera's x the boss is not right of it: the left wall.
    for (const cCase& c : {cCase{100.0f, 0, kLeftFace}, cCase{300.0f, 1, kRightFace}, cCase{kCameraX, 1, kLeftFace}})
    {
        SCOPED_TRACE(c.x);
        // The frames from the next one on.
        const int32_t from = frame() + 1;
        boss()->statusB().clear(cBs07Status::kOnWall);
        startOnFloor(c.x, c.direction, &cBs07::atkNeedle);
        ASSERT_TRUE(runUntil([&] { return firstAfter("motion", "wall_landing", from) >= 0; }, 60));
        EXPECT_EQ(firstAfter("motion", "wall_landing", from) - firstAfter("motion", "backjump", from), 30);
        EXPECT_NEAR(boss()->getPos().x, c.wall, 0.01f);
        EXPECT_NEAR(boss()->getPos().y, kScreenMinY + 128.0f, 0.01f);
        EXPECT_TRUE(boss()->statusB().has(cBs07Status::kOnWall));
        EXPECT_EQ(boss()->getDirection(), c.direction);
    }
}

TEST_F(cBs07HeldRoomTest, TheNeedlesLeaveAheadOfTheBossInItsFacing)
{
    cBs07* b = boss();
    for (int32_t gameType : {0, 1})
    {
        cBossSwitches::setGameType(gameType);
        for (int32_t d : {0, 1})
        {
            SCOPED_TRACE(testing::Message() << "game type " << gameType << ", facing " << d);
            b->setPos(IceVector3(d == 0 ? kLeftFace : kRightFace, 128.0f, 0.0f));
            b->setDirection(d);
            b->fireNeedles();
            const auto needles = shots(cEshBs07::kNeedle);
            ASSERT_EQ(needles.size(), gameType == 0 ? 2u : 3u);
            for (size_t i = 0; i < needles.size(); ++i)
            {
                EXPECT_FLOAT_EQ(needles[i]->getPos().x, b->getPos().x + (d == 0 ? 24.0f : -24.0f));
                EXPECT_FLOAT_EQ(needles[i]->getPos().y, 136.0f);
                EXPECT_EQ(needles[i]->getVariant(), static_cast<int32_t>(i));
                EXPECT_EQ(needles[i]->getDirection(), d);
                needles[i]->requestEnd();
            }
            step(2);
        }
    }
}

TEST_F(cBs07HeldRoomTest, TheJumpFromEachRoomSpotGoesByTheSpotAndTheCentreAwayFromThePlayer)
{
    struct cCase
    {
        int32_t gameType;
        int32_t spot;
        /// A player on the floor at this x; none when not given.
        std::optional<float> playerX;
        float targetX;
        float height;
        int32_t frames;
        int32_t facingInFlight;
        int32_t facing;
    };
    const float right = kScreenMaxX - 96.0f;
    const float left = kScreenMinX + 96.0f;
    // The centre without a player goes right; the player's stand-in comes last, once made it stays.
    const cCase cases[] = {
        {0, 0, std::nullopt, right, 96.0f, 60, 1, 1}, {0, 1, std::nullopt, right, 96.0f, 45, 1, 1},
        {0, 3, std::nullopt, left, 96.0f, 45, 1, 0},  {0, 4, std::nullopt, left, 96.0f, 60, 1, 0},
        {1, 0, std::nullopt, right, 48.0f, 45, 1, 1}, {1, 3, std::nullopt, left, 48.0f, 35, 1, 0},
        {0, 2, std::nullopt, right, 96.0f, 50, 0, 1}, {1, 2, std::nullopt, right, 64.0f, 35, 0, 1},
        {1, 2, 300.0f, right, 64.0f, 35, 0, 1},       {0, 2, 100.0f, left, 96.0f, 50, 1, 0},
    };
    int32_t from = 0;
    float top = 0.0f;
    int32_t facingInFlight = -1;
    afterEachFrame([&] {
        if (cBs07* w = boss(); w != nullptr && firstAfter("motion", "squat", from) < 0)
        {
            top = std::max(top, w->getPos().y);
            if (firstAfter("motion", "jump", from) == frame())
            {
                facingInFlight = w->getDirection();
            }
        }
    });
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "game type " << c.gameType << ", spot " << c.spot);
        cBossSwitches::setGameType(c.gameType);
        if (c.playerX)
        {
            if (mPlayer == nullptr)
            {
                player(*c.playerX);
            }
            mPlayer->setPos(IceVector3(*c.playerX, kFloorTop, 0.0f));
        }
        cBs07* b = boss();
        b->setSafeIndex(static_cast<uint8_t>(c.spot));
        from = frame();
        top = 0.0f;
        facingInFlight = -1;
        startOnFloor(kScreenMinX + cBs07::kRoomPositions[static_cast<size_t>(c.spot)].x, 1, &cBs07::atkJump);
        ASSERT_TRUE(runUntil([&] { return firstAfter("motion", "squat", from) >= 0; }, 80));
        EXPECT_EQ(firstAfter("motion", "squat", from) - firstAfter("motion", "jump", from), c.frames);
        EXPECT_NEAR(top - kFloorTop, c.height, 0.1f);
        EXPECT_NEAR(b->getPos().x, c.targetX, 0.01f);
        EXPECT_NEAR(b->getPos().y, kFloorTop, 0.01f);
        EXPECT_EQ(facingInFlight, c.facingInFlight);
        EXPECT_EQ(b->getDirection(), c.facing);
        step(1);
    }
}
} // namespace

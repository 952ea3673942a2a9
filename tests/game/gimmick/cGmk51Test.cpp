// The one-way gate in a room whose left part has a ceiling: the height of its wall, when the wall closes,
// where it walks a player under demo control, and that a player who went through cannot go back.

#include "game/gimmick/cGmk51.h"

#include "game/player/cPlBase.h"
#include "game/player/cPlWork.h"
#include "tests/game/gimmick/cGmkPlayerRoomFixture.h"

#include <gtest/gtest.h>

namespace
{
/// The ceiling's underside over columns 0-9 (x 0-160); the rest of the room is open to the sky.
constexpr float kCeilingY = 208.0f;
constexpr float kCoveredGateX = 104.0f;
constexpr float kOpenGateX = 344.0f;

class cGmk51Test : public cGmkPlayerRoomTest
{
protected:
    void SetUp() override
    {
        cGmkPlayerRoomTest::SetUp();
        ASSERT_TRUE(openRoom(10));
    }

    cGmk51* gate(float x, uint8_t direction) { return place<cGmk51>({x, kFloorY, 0.0f}, direction); }
    cTestCharacter* player(float x) { return spawn(0, x, kFloorY); }
    static cPlWork::Link link() { return cPlWork::getPlayerLink(); }
};

TEST_F(cGmk51Test, TheWallReachesTheCeilingOrStandsFourHundredHighOnTheSideThePlayerComesFrom)
{
    struct cCase
    {
        float x;
        uint8_t direction;
        float height;
        float offsetX;
    };
    const cCase cases[] = {
        {kCoveredGateX, 0, kCeilingY - kFloorY, -16.0f},
        {kCoveredGateX, 1, kCeilingY - kFloorY, 16.0f},
        {kOpenGateX, 0, 400.0f, -16.0f},
    };
    for (const cCase& c : cases)
    {
        cGmk51* g = gate(c.x, c.direction);
        step(3);
        EXPECT_NEAR(g->columnHeight(), c.height, 0.01f) << c.x;
        ASSERT_NE(g->getObjAdjust(), nullptr);
        const IceObjAdjust::Shape& wall = g->getObjAdjust()->getShape();
        EXPECT_FLOAT_EQ(wall.offsetX, c.offsetX);
        EXPECT_NEAR(wall.offsetY, c.height * 0.5f, 0.01f);
        EXPECT_FLOAT_EQ(wall.width, 16.0f);
        EXPECT_NEAR(wall.height, c.height, 0.01f);
        EXPECT_EQ(g->getObjAdjust()->getAttribute(), cGmk51::kWallAttribute);
        EXPECT_FALSE(g->isClosed()) << "open without a player";
        g->requestEnd();
        step(1);
    }
}

TEST_F(cGmk51Test, APlayerWalkingInClosesTheWallAtOnceAndCannotGoBack)
{
    cGmk51* g = gate(kCoveredGateX, cGmk51::kDirectionRight);
    cTestCharacter* p = player(60.0f);
    ASSERT_NE(p, nullptr);
    hold(kRight);
    ASSERT_TRUE(stepUntil([&] { return p->getPos().x >= kCoveredGateX - 8.0f; }, 120));
    EXPECT_FALSE(g->isClosed());
    // The gate runs before the player: it sees the player in its column on the next frame.
    step(1);
    EXPECT_TRUE(g->isClosed());
    EXPECT_EQ(p->controlFlags & cPlBase::kControlDemo, 0u) << "the gate takes no control";
    step(20);
    release(kRight);
    step(1);
    hold(kLeft);
    step(90);
    // The wall stands over x 80-96; the player's 12-wide body stops at its face.
    EXPECT_GE(p->getPos().x, kCoveredGateX - 8.0f + 6.0f - 0.01f);
    EXPECT_LT(p->getPos().x, kCoveredGateX + 12.0f) << "it did walk back as far as the wall";
    EXPECT_TRUE(g->isClosed());
}

TEST_F(cGmk51Test, APlayerUnderDemoControlIsWalkedTwelveBeyondBeforeTheWallCloses)
{
    struct cCase
    {
        uint8_t direction;
        float start;
        float target;
    };
    for (const cCase& c : {cCase{cGmk51::kDirectionRight, 60.0f, kCoveredGateX + 12.0f},
                           cCase{cGmk51::kDirectionLeft, 150.0f, kCoveredGateX - 12.0f}})
    {
        cGmk51* g = gate(kCoveredGateX, c.direction);
        cTestCharacter* p = current() != nullptr ? current() : player(c.start);
        ASSERT_NE(p, nullptr);
        const IceVector3 start(c.start, kFloorY, 0.0f);
        cPlWork::setPosition(link(), &start, false, false);
        step(2);
        ASSERT_TRUE(cPlWork::startDemoControl(link()));
        // Walked into the column by the script, then on by the gate.
        cPlWork::setDemoWalkTarget(link(), kCoveredGateX, 0);
        ASSERT_TRUE(stepUntil([&] { return p->demoTargetX == c.target; }, 120)) << int(c.direction);
        EXPECT_FALSE(g->isClosed());
        ASSERT_TRUE(stepUntil([&] { return g->isClosed(); }, 120));
        EXPECT_FLOAT_EQ(p->getPos().x, c.target) << "closed only once the walk was done";
        cPlWork::endDemoControl(link());
        g->requestEnd();
        step(2);
    }
}

TEST_F(cGmk51Test, ABlockedWalkEndsAfterTheWalkLimitWithThePlayerOnTheTarget)
{
    // A player held where he stands (here: frozen, as a character change holds him) never reaches the
    // target: the gate waits its limit, sets him on the target and closes, as the doors do.
    cGmk51* g = gate(kCoveredGateX, cGmk51::kDirectionRight);
    const float target = kCoveredGateX + cGmk51::kWalkThrough;
    cTestCharacter* p = player(60.0f);
    ASSERT_NE(p, nullptr);
    step(2);
    ASSERT_TRUE(cPlWork::startDemoControl(link()));
    cPlWork::setDemoWalkTarget(link(), kCoveredGateX, 0);
    ASSERT_TRUE(stepUntil([&] { return p->demoTargetX == target; }, 120));
    p->controlFlags |= cPlBase::kControlFrozen;
    const int32_t walkSet = frame();
    ASSERT_TRUE(stepUntil([&] { return g->isClosed(); }, 2 * cGmkWork::kWalkFrameLimit));
    EXPECT_GE(frame() - walkSet, cGmkWork::kWalkFrameLimit);
    EXPECT_LT(frame() - walkSet, cGmkWork::kWalkFrameLimit + 5);
    EXPECT_FLOAT_EQ(p->getPos().x, target);
    p->controlFlags &= ~cPlBase::kControlFrozen;
    cPlWork::endDemoControl(link());
}

TEST_F(cGmk51Test, APlayerAlreadyAtOrPastTheTargetGetsNoWalk)
{
    struct cCase
    {
        uint8_t direction;
        float x;
        bool walked;
    };
    const cCase cases[] = {
        {cGmk51::kDirectionRight, kCoveredGateX + 11.5f, true},
        {cGmk51::kDirectionRight, kCoveredGateX + 12.0f, false},
        {cGmk51::kDirectionRight, kCoveredGateX + 30.0f, false},
        {cGmk51::kDirectionLeft, kCoveredGateX - 11.5f, true},
        {cGmk51::kDirectionLeft, kCoveredGateX - 12.0f, false},
    };
    cTestCharacter* p = player(200.0f);
    ASSERT_NE(p, nullptr);
    for (const cCase& c : cases)
    {
        cGmk51* g = gate(kCoveredGateX, c.direction);
        p->setPos({c.x, kFloorY, 0.0f});
        p->demoTargetX = -1.0f;
        float target = -1.0f;
        EXPECT_EQ(g->walkPlayerThrough(target), c.walked) << c.x;
        const float expected = c.walked ? kCoveredGateX + (c.direction == 0 ? 12.0f : -12.0f) : -1.0f;
        EXPECT_FLOAT_EQ(p->demoTargetX, expected);
        if (c.walked)
        {
            EXPECT_FLOAT_EQ(target, expected);
        }
        g->requestEnd();
        step(1);
    }
}
} // namespace

namespace
{
class cGmk51StageTest : public cRoomRunner
{
};

TEST_F(cGmk51StageTest, TheFirstStagesGateStandsOnTheLowerCorridorsFloorUnderItsCeiling)
{
    registerTypes({});
    lookAt(3456.0f, 360.0f);
    ASSERT_TRUE(loadRoom("Patch:map01.stb", "map01.scb"));
    cGmk51* gate = nullptr;
    ASSERT_TRUE(runUntil(
        [&]
        {
            for (const auto& child : context().getLayer(cGmk51::kLayer)->getChildren())
            {
                gate = gate != nullptr ? gate : dynamic_cast<cGmk51*>(child.get());
            }
            return gate != nullptr;
        },
        60));
    EXPECT_EQ(gate->getDirection(), cGmk51::kDirectionRight);
    // The corridor's floor is at y 272 and its ceiling's underside at 464.
    EXPECT_FLOAT_EQ(gate->getPos().y, 272.0f);
    EXPECT_NEAR(gate->columnHeight(), 192.0f, 0.01f);
    EXPECT_FALSE(gate->isClosed());
}
} // namespace

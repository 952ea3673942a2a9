// The step walker in a room: when it emerges and when it first walks, the 64-px walks at any game speed,
// the turn in mid-walk, its height over a platform that moves away, its reward and a missing sprite set.

#include "game/enemy/cEm03.h"

#include "game/framework/sGameManager.h"
#include "tests/game/enemy/cEmRoomFixture.h"
#include "tests/game/support/cRoomPlatform.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr float kEm03Ground = 16.0f;
/// The wall on the floor (column 40, two chips high): its left face, pixels.
constexpr float kEm03WallLeft = 640.0f;

class cEm03Test : public cEmFamilyRoom
{
protected:
    void SetUp() override
    {
        cEmFamilyRoom::SetUp();
        cRoom room;
        room.rows.assign(12, std::string(60, '.'));
        room.rows[11] = std::string(60, '#');
        room.rows[10][40] = '#';
        room.rows[9][40] = '#';
        const std::vector<IceSetObjInfo> rows = {cEm03::typeRow(), cGnt03::row()};
        setUpFamily(rows, {cEm03::kSpriteSet}, room, 480.0f, 112.0f);
    }

    cTestActor* player(float x, float y = kEm03Ground) { return bodyPlayer(x, y); }

    cEm03* walker(float x, uint8_t flags, float y = kEm03Ground) { return makeEnemy<cEm03>(x, y, flags, 0, 0, 0, 0x03); }

    bool walking(cEm03* e) { return e->getObjSeq().getObjSeq()->getCurrentHash() == cEm03Names::kWalk; }
};
} // namespace

TEST_F(cEm03Test, ItEmergesWithinOneFortyFourOnXAtAnyHeightAndAtOnceWithFlagsOne)
{
    struct cCase
    {
        float dx;
        float dy; // the feet's height over the enemy's
        uint8_t flags;
        bool emerges;
    };
    // The body centre stands 16 over the feet.
    const std::vector<cCase> cases = {
        {144.0f, 0.0f, 0, true},   {-144.0f, 0.0f, 0, true}, {144.5f, 0.0f, 0, false},
        {-145.0f, 0.0f, 0, false}, {0.0f, 150.0f, 0, true},  {100.0f, -80.0f, 0, true},
        {300.0f, 0.0f, 1, true},
    };
    constexpr float kX = 400.0f;
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy << " flags " << int(c.flags));
        cTestActor* p = player(kX + c.dx, kEm03Ground + c.dy);
        const int32_t sounds = soundRequests(cEm03::kSoundEmerge);
        cEm03* e = walker(kX, c.flags);
        step(3);
        EXPECT_EQ(e->getOwnVisible(), c.emerges);
        EXPECT_EQ(e->getObjSeq().getObjSeq()->getCurrentHash() == cEm03Names::kAppear, c.emerges);
        EXPECT_EQ(soundRequests(cEm03::kSoundEmerge), sounds + (c.emerges ? 1 : 0));
        // Flags 1 walks toward the player as soon as "appear" has ended.
        if (c.flags == 1)
        {
            ASSERT_TRUE(stepUntil([&] { return walking(e); }, 25));
            EXPECT_EQ(e->getDirection(), 0);
        }
        e->requestEnd();
        p->requestEnd();
        step(1);
    }
}

TEST_F(cEm03Test, TheFirstWalkWaitsForThePlayerInsideItsBoxAndFacesHim)
{
    struct cCase
    {
        float dx;
        float dy; // the body centre over the enemy's feet
        bool walks;
    };
    const std::vector<cCase> cases = {
        {128.0f, 16.0f, true},  {-128.0f, 16.0f, true}, {129.0f, 16.0f, false}, {-100.0f, 96.0f, true},
        {-100.0f, 97.0f, false}, {60.0f, -16.0f, true},  {60.0f, -17.0f, false},
    };
    constexpr float kX = 400.0f;
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        // Emerge with the player far up (within 144 on x), then put him at the case's place.
        cTestActor* p = player(kX + c.dx, kEm03Ground + 400.0f);
        cEm03* e = walker(kX, 0);
        ASSERT_TRUE(stepUntil([&] { return e->getOwnVisible(); }, 3));
        step(25);
        ASSERT_FALSE(e->hasWalked());
        p->setPos(IceVector3(kX + c.dx, kEm03Ground + c.dy - 16.0f, 0.0f));
        step(2);
        EXPECT_EQ(e->hasWalked(), c.walks);
        if (c.walks)
        {
            EXPECT_EQ(e->getDirection(), c.dx < 0.0f ? 1 : 0);
        }
        e->requestEnd();
        p->requestEnd();
        step(1);
    }
}

TEST_F(cEm03Test, EveryWalkIsSixtyFourPixelsAtAnySpeedAndThePauseIsSixtyFrames)
{
    for (const float scale : {0.5f, 2.0f})
    {
        SCOPED_TRACE(scale);
        cTestActor* p = player(100.0f);
        cEm03* e = walker(200.0f, 1);
        e->setTimeScale(scale);
        // The walk starts from where it stood the frame before (its first step comes with the motion).
        float start = e->getPos().x;
        for (int32_t i = 0; i < 60 && !walking(e); ++i)
        {
            start = e->getPos().x;
            step(1);
        }
        ASSERT_TRUE(walking(e));
        int32_t frames = 1;
        while (frames < 200)
        {
            step(1);
            if (!walking(e))
            {
                break;
            }
            ++frames;
        }
        EXPECT_FLOAT_EQ(e->getPos().x, start - 64.0f);
        EXPECT_FLOAT_EQ(e->getPos().y, kEm03Ground);
        EXPECT_EQ(frames, 64);
        // The pause is 60 frames at the enemy's own time step; the next walk goes the same way.
        int32_t pause = 1;
        while (!walking(e) && pause < 300)
        {
            step(1);
            ++pause;
        }
        EXPECT_NEAR(pause, 60.0f / scale, 1.0f);
        step(63);
        EXPECT_FLOAT_EQ(e->getPos().x, start - 128.0f);
        e->requestEnd();
        p->requestEnd();
        step(1);
    }
}

TEST_F(cEm03Test, AWallMidWalkSendsTheRestBackwards)
{
    // 24 px short of the wall's face (its move body is 16 wide): it meets the wall after 16 px.
    cTestActor* p = player(kEm03WallLeft - 8.0f);
    constexpr float kX = kEm03WallLeft - 24.0f;
    cEm03* e = walker(kX, 1);
    ASSERT_TRUE(stepUntil([&] { return walking(e); }, 60));
    EXPECT_EQ(e->getDirection(), 0);
    ASSERT_TRUE(stepUntil([&] { return !walking(e); }, 100));
    EXPECT_EQ(e->getDirection(), 1);
    // 16 px to the wall, the other 48 back.
    EXPECT_NEAR(e->getPos().x, kX + 16.0f - 48.0f, 1.0f);
    p->requestEnd();
}

TEST_F(cEm03Test, OnAPlatformThatMovesAwayItKeepsItsHeight)
{
    // A platform 48 wide with its top at y 96, the walker on it; then the platform moves down and away.
    auto* lift = new cTestActor(cWork::kKindGimmick);
    lift->setPos(IceVector3(300.0f, 80.0f, 0.0f));
    lift->attachToLayer(cEm03::kLayer, nullptr, true);
    lift->setObjAdjust(IceObjAdjust::Shape{0.0f, 8.0f, 48.0f, 16.0f}, 0x10u);
    lift->getObjAdjust()->update();
    cTestActor* p = player(250.0f);
    cEm03* e = walker(300.0f, 1, 96.0f);
    // Placed on the platform's top (the placement's drop finds map ground only).
    e->setPos(IceVector3(300.0f, 96.0f, 0.0f));
    step(1);
    lift->setPos(IceVector3(300.0f, 40.0f, 0.0f));
    lift->getObjAdjust()->update();
    step(90);
    EXPECT_TRUE(e->hasWalked());
    EXPECT_FLOAT_EQ(e->getPos().y, 96.0f);
    p->requestEnd();
}

TEST_F(cEm03Test, ALiftMovingSidewaysUnderItDoesNotCarryIt)
{
    // Without gravity it never lands on the lift, so it never becomes one of its riders: a lift 48 wide, its
    // top at y 96, that moves 120 px to the right under it (more than a walk) leaves it where it stood, at its
    // height, walking its own walks.
    cRoomPlatform* lift = nullptr;
    betweenFrames(
        [&]
        {
            lift = cRoomPlatform::spawn(IceVector3(300.0f, 80.0f, 0.0f), IceObjAdjust::Shape{0.0f, 8.0f, 48.0f, 16.0f},
                                        0x10u, {{10, IceVector3()}, {60, IceVector3(2.0f, 0.0f, 0.0f)}}, false);
        });
    IceTSharedPointer<cRoomPlatform> held(lift);
    cTestActor* p = player(40.0f);
    cEm03* e = walker(300.0f, 1, 96.0f);
    e->setPos(IceVector3(300.0f, 96.0f, 0.0f));
    ASSERT_TRUE(stepUntil([&] { return e->getOwnVisible(); }, 5));
    const IceVector3 start = e->getPos();
    step(80);
    ASSERT_EQ(lift->getFramesMoved(), 70);
    EXPECT_LE(std::fabs(e->getPos().x - start.x), 64.0f);
    EXPECT_FLOAT_EQ(e->getPos().y, start.y);
    p->requestEnd();
}

TEST_F(cEm03Test, DefeatPaysOneFifty)
{
    auto* attacker = new cScriptedAttacker(23);
    attacker->attachToLayer(7, nullptr, true);
    cTestActor* p = player(360.0f);
    cEm03* e = walker(300.0f, 0);
    ASSERT_TRUE(stepUntil([&] { return e->getOwnVisible(); }, 3));
    EXPECT_EQ(e->getVital(), 1);
    attacker->setPos(e->getPos());
    const uint32_t before = sGameManager::instance()->getScore();
    cScriptedAttacker::deliver(*e, *attacker, true);
    EXPECT_TRUE(e->isEndRequested());
    EXPECT_EQ(sGameManager::instance()->getScore(), before + 150u);
    p->requestEnd();
}

TEST_F(cEm03Test, ItsGeneratorSpawnsWalkersWithFlagsOneThatLeaveOffScreen)
{
    cTestActor* p = player(400.0f);
    auto* e = static_cast<cEm03*>(cGnt03(IceVector3(), 0, 0, 0, 0, 0x03).spawnEnemy({IceVector3(440.0f, kEm03Ground, 0.0f), 0x03, 0}));
    ASSERT_NE(e, nullptr);
    IceTSharedPointer<cEm03> hold(e);
    e->attachToLayer(cEm03::kLayer, nullptr, true);
    EXPECT_EQ(e->getFlags(), 1u);
    step(2);
    EXPECT_TRUE(e->getOwnVisible());
    // Off screen it removes itself.
    e->setPos(IceVector3(2000.0f, kEm03Ground, 0.0f));
    step(3);
    EXPECT_TRUE(e->isEndRequested());
    p->requestEnd();
}

// The charging walker in a room: its appear trigger, the run-up and the top speed, the turns, the fall, the
// side blocks of the frozen walker, a long walk on the floor, its reward and its generator.

#include "game/enemy/cEm02.h"

#include "game/framework/sGameManager.h"
#include "tests/game/enemy/cEmRoomFixture.h"
#include "tests/game/support/cBossTestKit.h"
#include "tests/game/support/cRoomPlatform.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr float kEm02Ground = 16.0f;
/// The floor ends at column 50 (x 800); the wall (column 10, two chips high) has its right face at x 176.
constexpr float kEm02LedgeX = 800.0f;
constexpr float kEm02WallRight = 176.0f;

class cEm02Test : public cEmFamilyRoom
{
protected:
    void SetUp() override
    {
        cEmFamilyRoom::SetUp();
        cRoom room;
        room.rows.assign(12, std::string(70, '.'));
        room.rows[11] = std::string(50, '#') + std::string(20, '.');
        room.rows[10][10] = '#';
        room.rows[9][10] = '#';
        const std::vector<IceSetObjInfo> rows = {cEm02::typeRow(), cGnt02Temp::row()};
        setUpFamily(rows, {cEm02::kSpriteSet}, room, 480.0f, 112.0f);
    }

    cTestActor* player(float x, float y = kEm02Ground) { return bodyPlayer(x, y); }

    cEm02* walker(float x, uint8_t flags, float y = kEm02Ground) { return makeEnemy<cEm02>(x, y, flags, 0, 0, 0, 0x02); }

    bool running(cEm02* e) { return motionOf(e) == cEm02Names::kMotions[cEm02::kMotionWalk0]; }
    float speed(cEm02* e) { return std::fabs(e->getMotionVelocity(IceObjMotion::kPosX)) * 60.0f; }
};
} // namespace

TEST_F(cEm02Test, TheAppearTableOverFlagsAndFacing)
{
    struct cCase
    {
        uint8_t flags;
        bool playerLeft; // where the player stands at its creation (it faces him)
        float dx;        // then the player's body middle less the enemy's centre
        bool appears;
    };
    const std::vector<cCase> cases = {
        {0, false, 127.5f, true},  {0, false, 128.0f, false}, {0, false, 0.0f, false},  {0, true, -127.5f, true},
        {0, true, -128.0f, false}, {1, false, 207.5f, true},  {1, false, 208.0f, false}, {2, false, -128.5f, true},
        {2, false, -128.0f, false}, {2, true, 128.5f, true},   {3, false, 60.0f, false},  {5, false, 60.0f, false},
    };
    constexpr float kX = 480.0f;
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "flags " << int(c.flags) << " left " << c.playerLeft << " dx " << c.dx);
        cTestActor* p = player(c.playerLeft ? kX - 300.0f : kX + 300.0f);
        testing::internal::CaptureStderr();
        cEm02* e = walker(kX, c.flags);
        step(3);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_FALSE(e->getOwnVisible());
        EXPECT_EQ(e->getDirection(), c.playerLeft ? 1 : 0);
        p->setPos(IceVector3(e->getCenterPos().x + c.dx, kEm02Ground, 0.0f));
        step(2);
        EXPECT_EQ(e->getOwnVisible(), c.appears);
        if (c.appears && c.flags == 2)
        {
            EXPECT_EQ(e->getDirection(), c.playerLeft ? 0 : 1) << "it turned to face the player";
        }
        if (c.flags == 5)
        {
            EXPECT_NE(log.find("cEm02"), std::string::npos) << log;
        }
        e->requestEnd();
        p->requestEnd();
        step(1);
    }
}

TEST_F(cEm02Test, AppearAndWalkOnePlayToTheirEndsPlusAFrameEachExceptForFlagsTwo)
{
    // "appear" 20 frames and "walk1" 12, each seen ended on the frame after its last: flags 2 takes
    // 21 + 13 frames to its run, the others a frame more after each.
    for (const uint8_t flags : {uint8_t{0}, uint8_t{2}})
    {
        SCOPED_TRACE(int(flags));
        constexpr float kX = 480.0f;
        cTestActor* p = player(kX + 300.0f);
        cEm02* e = walker(kX, flags);
        step(3);
        p->setPos(IceVector3(flags == 2 ? kX - 200.0f : kX + 60.0f, kEm02Ground, 0.0f));
        ASSERT_TRUE(stepUntil([&] { return e->getOwnVisible(); }, 3));
        int32_t frames = 0;
        while (!running(e) && frames < 100)
        {
            step(1);
            ++frames;
        }
        EXPECT_EQ(frames, flags == 2 ? 34 : 36);
        e->requestEnd();
        p->requestEnd();
        step(1);
    }
}

TEST_F(cEm02Test, FromRestItReachesNinetySixInNinetySixFramesAndATurnGoesOnAtFullSpeed)
{
    constexpr float kX = 480.0f;
    cTestActor* p = player(kX + 60.0f);
    cEm02* e = walker(kX, 0);
    ASSERT_TRUE(stepUntil([&] { return running(e); }, 60));
    int32_t frames = 0;
    while (speed(e) < 96.0f - 0.01f && frames < 200)
    {
        step(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 96, 1);
    EXPECT_EQ(e->getDirection(), 0);
    e->requestEnd();
    step(1);

    // A wall during the run-up: it turns and runs on at full speed at once.
    lookAt(kEm02WallRight + 100.0f, 112.0f);
    p->setPos(IceVector3(kEm02WallRight + 12.0f, kEm02Ground, 0.0f));
    cEm02* w = walker(kEm02WallRight + 48.0f, 0);
    ASSERT_TRUE(stepUntil([&] { return running(w); }, 60));
    ASSERT_EQ(w->getDirection(), 1);
    ASSERT_TRUE(stepUntil([&] { return w->getDirection() == 0; }, 120));
    step(2);
    EXPECT_FLOAT_EQ(speed(w), 96.0f);
    p->requestEnd();
}

TEST_F(cEm02Test, ItTurnsSixteenBeforeTheLedgeAndFallsOnlyWithoutMapGroundKeepingItsSpeed)
{
    lookAt(kEm02LedgeX - 60.0f, 112.0f);
    cTestActor* p = player(kEm02LedgeX - 40.0f);
    cEm02* e = walker(kEm02LedgeX - 100.0f, 0);
    ASSERT_TRUE(stepUntil([&] { return running(e); }, 60));
    float furthest = 0.0f;
    for (int32_t i = 0; i < 300 && e->getDirection() == 0; ++i)
    {
        step(1);
        furthest = std::max(furthest, e->getPos().x);
    }
    EXPECT_EQ(e->getDirection(), 1);
    // It turns on the first frame its x lies past 16 short of the edge; the run-up's channel still carries it
    // one step on while the new state takes over.
    EXPECT_GT(furthest, kEm02LedgeX - 16.0f);
    EXPECT_LE(furthest, kEm02LedgeX - 16.0f + 2.0f * 96.0f / 60.0f);
    EXPECT_FLOAT_EQ(e->getPos().y, kEm02Ground);
    e->requestEnd();
    step(1);

    // Put into the air at full speed past the ledge, it falls keeping its horizontal speed.
    cEm02* f = walker(kEm02LedgeX - 100.0f, 1);
    ASSERT_TRUE(stepUntil([&] { return f->getOwnVisible(); }, 3));
    ASSERT_TRUE(stepUntil([&] { return running(f); }, 60));
    f->setPos(IceVector3(kEm02LedgeX + 40.0f, kEm02Ground + 64.0f, 0.0f));
    f->setMotionChannel(IceObjMotion::kPosX, 1.6f, 0.0f, 1e9f);
    step(10);
    EXPECT_LT(f->getPos().y, kEm02Ground + 64.0f);
    EXPECT_FLOAT_EQ(speed(f), 96.0f);
    p->requestEnd();
}

TEST_F(cEm02Test, FrozenItsSideBlocksAreSolidExactlyWhileTheFreezeLasts)
{
    constexpr float kX = 480.0f;
    cTestActor* p = player(kX + 60.0f);
    cEm02* e = walker(kX, 0);
    IceTSharedPointer<cEm02> hold(e);
    ASSERT_TRUE(stepUntil([&] { return running(e); }, 60));
    ASSERT_FALSE(e->isEndRequested());
    const auto solidBeside = [&](float side)
    {
        const IceVector3 at(e->getPos().x + side * 16.0f, e->getPos().y + 8.0f, 0.0f);
        return (p->getAdjustAttrAt(at) & cEm02::kSideAttribute) == cEm02::kSideAttribute;
    };
    EXPECT_FALSE(solidBeside(-1.0f));
    EXPECT_FALSE(solidBeside(1.0f));
    e->setVital(50);
    cHitInjector::hit(*e, 2, cHitParams::kAttackFreezes);
    step(2);
    ASSERT_FALSE(e->isEndRequested());
    ASSERT_TRUE(e->isFrozen());
    EXPECT_TRUE(solidBeside(-1.0f));
    EXPECT_TRUE(solidBeside(1.0f));
    e->setTimeScale(60.0f);
    ASSERT_TRUE(stepUntil([&] { return !e->isFrozen(); }, 40));
    e->setTimeScale(1.0f);
    step(1);
    EXPECT_FALSE(solidBeside(-1.0f));
    EXPECT_FALSE(solidBeside(1.0f));
    p->requestEnd();
}

TEST_F(cEm02Test, TenThousandFramesOfRunningKeepItOnTheFloor)
{
    // Between the wall and the ledge it runs to and fro.
    cTestActor* p = player(400.0f);
    cEm02* e = walker(300.0f, 1);
    for (int32_t i = 0; i < 10000; ++i)
    {
        // The camera follows it: off screen it would remove itself.
        lookAt(e->getPos().x, 112.0f);
        step(1);
        ASSERT_FLOAT_EQ(e->getPos().y, kEm02Ground) << "frame " << i;
    }
    EXPECT_GT(e->getMotionVelocity(IceObjMotion::kPosY), -1.0f);
    p->requestEnd();
}

TEST_F(cEm02Test, OverAPlatformWithoutMapGroundItFallsThrough)
{
    // A solid platform past the ledge, its top at y 96, with no map ground under it: the walker collides with
    // the map only.
    lookAt(kEm02LedgeX + 100.0f, 112.0f);
    cRoomPlatform* platform = nullptr;
    betweenFrames(
        [&]
        {
            platform = cRoomPlatform::spawn(IceVector3(kEm02LedgeX + 100.0f, 80.0f, 0.0f),
                                            IceObjAdjust::Shape{0.0f, 8.0f, 96.0f, 16.0f}, 0x10u, {}, false);
        });
    IceTSharedPointer<cRoomPlatform> held(platform);
    cTestActor* p = player(kEm02LedgeX + 160.0f, 96.0f);
    cEm02* e = walker(kEm02LedgeX + 100.0f, 0, 96.0f);
    IceTSharedPointer<cEm02> hold(e);
    e->setPos(IceVector3(kEm02LedgeX + 100.0f, 96.0f, 0.0f));
    ASSERT_TRUE(stepUntil([&] { return e->getPos().y < 64.0f || e->isEndRequested(); }, 200))
        << "it stands at " << e->getPos().y;
    EXPECT_LT(e->getPos().y, 80.0f);
    p->requestEnd();
}

TEST_F(cEm02Test, WithoutItsSpriteSetItLogsOnceAndLeavesUndefeated)
{
    mSprites.clear();
    step(1);
    player(540.0f);
    testing::internal::CaptureStderr();
    IceTSharedPointer<cEm02> a(walker(440.0f, 0));
    IceTSharedPointer<cEm02> b(walker(400.0f, 1));
    step(2);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(a->isEndRequested());
    EXPECT_TRUE(b->isEndRequested());
    EXPECT_FALSE(a->isFinished());
    EXPECT_NE(log.find(cEm02::kSpriteSet), std::string::npos);
    EXPECT_EQ(log.find(cEm02::kSpriteSet), log.rfind(cEm02::kSpriteSet));
}

TEST_F(cEm02Test, DefeatPaysTwoFiftyAndItsGeneratorSpawnsWithFlagsOne)
{
    auto* attacker = new cScriptedAttacker(23);
    attacker->attachToLayer(7, nullptr, true);
    cTestActor* p = player(540.0f);
    cEm02* e = walker(480.0f, 0);
    ASSERT_TRUE(stepUntil([&] { return e->getOwnVisible(); }, 4));
    EXPECT_EQ(e->getVital(), 2);
    e->setVital(1);
    attacker->setPos(e->getPos());
    const uint32_t before = sGameManager::instance()->getScore();
    cScriptedAttacker::deliver(*e, *attacker, true);
    EXPECT_TRUE(e->isEndRequested());
    EXPECT_EQ(sGameManager::instance()->getScore(), before + 250u);

    auto* g = static_cast<cEm02*>(
        cGnt02Temp(IceVector3(), 0, 0, 0, 0, 0x02).spawnEnemy({IceVector3(440.0f, kEm02Ground, 0.0f), 0x02, 0}));
    ASSERT_NE(g, nullptr);
    IceTSharedPointer<cEm02> hold(g);
    g->attachToLayer(cEm02::kLayer, nullptr, true);
    EXPECT_EQ(g->getFlags(), 1u);
    g->setPos(IceVector3(3000.0f, kEm02Ground, 0.0f));
    step(3);
    EXPECT_TRUE(g->isEndRequested());
    p->requestEnd();
}

// The homing flyers in a flat room: when they show, how the chase decides on x and y, how a touch and a
// defeat end them, and the generators that build them.

#include "game/enemy/cEm06.h"

#include "game/framework/sApplication.h"
#include "game/framework/sGameManager.h"
#include "tests/game/enemy/cEmRoomFixture.h"
#include "tests/game/support/cBossTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr float kEm06GroundTop = 16.0f;

class cEm06Test : public cEmFamilyRoom
{
protected:
    void SetUp() override
    {
        cEmFamilyRoom::SetUp();
        const std::vector<IceSetObjInfo> rows = {cEm06a::typeRow(), cEm06b::typeRow(), cEm06c::typeRow(),
                                                 cEm06d::typeRow(), cGnt06aTemp::row()};
        cRoom room;
        room.rows.assign(11, std::string(40, '.'));
        room.rows.push_back(std::string(40, '#'));
        setUpFamily(rows, {"Em_06_a.osb", "Em_06_c.osb", "EffCmm.osb"}, room, 320.0f, 112.0f);
    }

    /// The stand-in player, its feet at (x, y), a body 16 wide and 32 high over them.
    cTestActor* player(float x, float y = kEm06GroundTop) { return bodyPlayer(x, y); }

    template <class T = cEm06a> T* flyer(float x, float y, uint8_t flags)
    {
        auto* e = makeEnemy<T>(x, y, flags, 0, 0, 0, 0x66);
        return e;
    }

    static uint32_t motion(int32_t index) { return cEm06Names::kMotions[static_cast<size_t>(index)]; }
    static bool shown(cEm06* e) { return e->getOwnVisible() && (e->getHitFlags() & cHitWork::kHitActive) != 0; }
    static bool hidden(cEm06* e)
    {
        return !e->getOwnVisible() && (e->getHitFlags() & cHitWork::kHitActive) == 0;
    }

    /// Steps until the chase has run its first frame (its x timer is set).
    bool untilChase(cEm06* e, int32_t limit = 120)
    {
        return stepUntil([&] { return e->getChaseTimerX() > 0.0f; }, limit);
    }
};

TEST_F(cEm06Test, ItShowsOnlyForAPlayerInTheWindowOfItsFlags)
{
    struct cCase
    {
        uint8_t flags;
        float dx; // the player's body centre less the flyer's x
        bool out;
        int32_t facing;
    };
    const std::vector<cCase> cases = {
        {0, -88.0f, true, 1},   {0, -88.5f, false, 1}, {0, 0.0f, true, 1},     {0, 0.5f, false, 1},
        {1, 88.0f, true, 0},    {1, -0.5f, false, 0},  {2, 72.0f, true, 1},    {2, 176.5f, false, 1},
        {3, -72.0f, true, 0},   {3, -176.0f, true, 0}, {3, -71.5f, false, 0},  {3, -176.5f, false, 0},
        {3, -40.0f, false, 0},  {9, -300.0f, true, 1}, {9, 250.0f, true, 0},
    };
    constexpr float kX = 320.0f;
    cTestActor* p = player(kX);
    for (const cCase& c : cases)
    {
        p->setPos(IceVector3(kX + c.dx, kEm06GroundTop, 0.0f));
        cEm06a* e = flyer(kX, 80.0f, c.flags);
        step(3);
        EXPECT_EQ(shown(e), c.out) << "flags " << int(c.flags) << " dx " << c.dx;
        EXPECT_EQ(hidden(e), !c.out) << "flags " << int(c.flags) << " dx " << c.dx;
        EXPECT_EQ(e->getDirection(), c.facing) << "flags " << int(c.flags) << " dx " << c.dx;
        e->requestEnd();
        step(1);
    }
}

TEST_F(cEm06Test, AGeneratedFlyerShowsOnItsFirstFrameFacingThePlayer)
{
    EXPECT_EQ(cGnt06aTemp::row().type, 0xA0003u);
    EXPECT_EQ(cGnt06cTemp::row().type, 0xA0005u);
    EXPECT_EQ(cGnt06dTemp::row().type, 0xA0006u);
    EXPECT_STREQ(cGnt06cTemp::row().preload, "Em_06_c.osb");
    player(200.0f);
    IceTSharedPointer<IceWorkBase> generator(
        cGnt06cTemp::create(IceVector3(320.0f, 80.0f, 0.0f), cGnt06cTemp::kType, 0, 0, 0, 0, 0x55));
    auto* e = dynamic_cast<cEm06c*>(static_cast<cGntWork*>(generator.get())
                                        ->spawnEnemy({IceVector3(320.0f, 80.0f, 0.0f), 0x55, 7}));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getFlags(), 4u);
    EXPECT_EQ(e->getP3(), 7u);
    EXPECT_EQ(e->getPlacement(), 0x55u);
    EXPECT_EQ(e->getDirection(), 1) << "the player is to its left";
    e->attachToLayer(cEm06::kLayer, nullptr, true);
    step(1);
    EXPECT_TRUE(shown(e));
    EXPECT_EQ(e->getTypeIndex(), 10);
    EXPECT_EQ(e->getHitParams().paramId, 36);
    EXPECT_EQ(soundRequests(cEm06::kSoundAppear), 1);
}

TEST_F(cEm06Test, TheFirstDecisionOnXLastsSixtyFramesLaterOnesThirtyAndATurnEases)
{
    constexpr float kTop = 1.3f;
    cTestActor* p = player(560.0f);
    cEm06a* e = flyer(320.0f, 38.0f, 9);
    ASSERT_TRUE(untilChase(e));
    EXPECT_EQ(e->getChaseSignX(), 1);
    EXPECT_NEAR(e->getChaseTimerX(), 59.0f, 1e-3f);
    // From rest, the ramp reaches the top speed as the 60-frame timer runs out.
    step(29);
    EXPECT_NEAR(e->getMotionVelocity(IceObjMotion::kPosX), kTop / 2.0f, 1e-3f);
    // The player jumps over it: it flies on the old way until the timer has run out.
    p->setPos(IceVector3(e->getPos().x - 60.0f, kEm06GroundTop, 0.0f));
    step(30);
    EXPECT_NEAR(e->getMotionVelocity(IceObjMotion::kPosX), kTop, 1e-3f);
    EXPECT_EQ(e->getChaseSignX(), 1);
    EXPECT_EQ(e->getDirection(), 0);
    step(1);
    // The turn: a 30-frame ease through rest to the top speed the other way.
    EXPECT_EQ(e->getChaseSignX(), -1);
    EXPECT_EQ(e->getDirection(), 1);
    EXPECT_NEAR(e->getChaseTimerX(), 29.0f, 1e-3f);
    EXPECT_GT(e->getMotionVelocity(IceObjMotion::kPosX), 1.0f);
    step(14);
    EXPECT_NEAR(e->getMotionVelocity(IceObjMotion::kPosX), 0.0f, 1e-3f);
    step(15);
    EXPECT_NEAR(e->getMotionVelocity(IceObjMotion::kPosX), -kTop, 1e-3f);
    // Still behind it: the next decision keeps the way at once, for 30 frames.
    step(1);
    EXPECT_NEAR(e->getMotionVelocity(IceObjMotion::kPosX), -kTop, 1e-3f);
    EXPECT_NEAR(e->getChaseTimerX(), 29.0f, 1e-3f);
}

TEST_F(cEm06Test, AVerticalReversalCostsThirtyFramesAndItHomesOverTheFeet)
{
    // The target: 22 over the feet at 16, y 38; the flyer starts below it and climbs at 0.5 a step, which
    // both animator runs of a frame apply.
    cTestActor* p = player(330.0f);
    cEm06a* e = flyer(320.0f, 30.0f, 9);
    ASSERT_TRUE(untilChase(e));
    ASSERT_TRUE(stepUntil([&] { return e->getPos().y >= 37.0f; }, 30));
    step(4);
    EXPECT_NEAR(e->getPos().y, 38.0f, 1.01f) << "it hovers about its target";
    // The player drops 60 below: the flyer hovers 30 frames, then sinks.
    p->setPos(IceVector3(330.0f, kEm06GroundTop - 60.0f, 0.0f));
    ASSERT_TRUE(stepUntil([&] { return e->getMotionVelocity(IceObjMotion::kPosY) == 0.0f; }, 5));
    const float y = e->getPos().y;
    step(29);
    EXPECT_NEAR(e->getPos().y, y, 1e-3f);
    step(6);
    EXPECT_LT(e->getPos().y, y - 1.0f);
    EXPECT_NEAR(e->getMotionVelocity(IceObjMotion::kPosY), -0.5f, 1e-4f);
}

TEST_F(cEm06Test, WithoutAPlayerTheChaseKeepsItsVelocitiesAndCountsDown)
{
    cTestActor* p = player(560.0f);
    cEm06a* e = flyer(320.0f, 38.0f, 9);
    ASSERT_TRUE(untilChase(e));
    step(70);
    const float vx = e->getMotionVelocity(IceObjMotion::kPosX);
    ASSERT_NEAR(vx, 1.3f, 1e-3f);
    p->requestEnd();
    step(2);
    const float timer = e->getChaseTimerX();
    const float x = e->getPos().x;
    step(40);
    EXPECT_NEAR(e->getMotionVelocity(IceObjMotion::kPosX), vx, 1e-4f);
    EXPECT_NEAR(e->getChaseTimerX(), timer - 40.0f, 1e-3f);
    EXPECT_NEAR(e->getPos().x, x + 40.0f * vx, 0.5f);
}

TEST_F(cEm06Test, ATouchEndsItUnpaidAndADefeatPaysAndBurstsIntoSparks)
{
    cTestActor* p = player(420.0f);
    cEm06a* touched = flyer(320.0f, 40.0f, 9);
    ASSERT_TRUE(untilChase(touched));
    IceWeakLink<cEm06a> link(touched);
    const uint32_t score = sGameManager::instance()->getScore();
    cHitInjector::touch(*p, *touched);
    step(1);
    EXPECT_EQ(motionOf(touched), motion(cEm06::kMotionDead));
    EXPECT_EQ(touched->getHitFlags() & cHitWork::kHitActive, 0u);
    ASSERT_TRUE(stepUntil([&] { return link.get() == nullptr; }, 40));
    EXPECT_EQ(sGameManager::instance()->getScore(), score);

    cEm06* killed = flyer<cEm06c>(320.0f, 40.0f, 9);
    ASSERT_TRUE(untilChase(killed));
    ASSERT_EQ(killed->getVital(), 4);
    killed->setVital(1);
    const size_t effects = context().getLayer(8)->getChildren().size();
    const size_t items = context().getLayer(cActWork::kItemLayer)->getChildren().size();
    // A seed whose first draw makes drop table 63 give an item (24 draws in 100 do).
    sApplication* app = sApplication::instance();
    uint32_t seed = 1;
    for (;; ++seed)
    {
        app->getRand().seed(seed);
        if (predictDraws().random(100) >= 76)
        {
            break;
        }
    }
    app->getRand().seed(seed);
    cHitInjector::hit(*killed, 34);
    EXPECT_TRUE(killed->isFinished());
    EXPECT_EQ(sGameManager::instance()->getScore(), score + 250u);
    EXPECT_EQ(context().getLayer(cActWork::kItemLayer)->getChildren().size(), items + 1u) << "the drop";
    EXPECT_GT(context().getLayer(8)->getChildren().size(), effects) << "the spark burst";
    step(1);
    EXPECT_EQ(motionOf(killed), motion(cEm06::kMotionDead));
}

TEST_F(cEm06Test, WithoutItsSpriteSetItLogsOnceAndLeavesUndefeated)
{
    player(320.0f);
    testing::internal::CaptureStderr();
    // Variant b's set is not loaded in this room.
    IceTSharedPointer<cEm06b> first(flyer<cEm06b>(320.0f, 60.0f, 9));
    IceTSharedPointer<cEm06b> second(flyer<cEm06b>(360.0f, 60.0f, 9));
    step(2);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(first->isEndRequested());
    EXPECT_TRUE(second->isEndRequested());
    EXPECT_FALSE(first->isFinished());
    EXPECT_EQ(log.find("Em_06_b.osb"), log.rfind("Em_06_b.osb"));
    EXPECT_NE(log.find("Em_06_b.osb"), std::string::npos);
}
} // namespace

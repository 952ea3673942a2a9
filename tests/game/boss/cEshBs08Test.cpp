// Boss 8's shots in its room, frame by frame: the region shot's march along its four paths, its jitter and
// its refusal of a bad pattern; the camel shell's orbit, brake and spiral, its screen-out, and how a hit or a
// kill spends it; both ending with their boss.

#include "tests/game/boss/cBs08RoomFixture.h"

#include "game/actor/cEffVfxCmm.h"
#include "game/actor/cEffWork.h"
#include "game/framework/sApplication.h"
#include "tests/game/support/cBoxAttacker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
/// The screen's lower-left corner in the boss-8 room.
const IceVector3 kBs08Corner{cBs08Room::kCameraX - 200.0f, cBs08Room::kCameraY - 120.0f, 0.0f};
constexpr float kBs08Pi = 3.14159265f;

cBs08::CamelSpawn bs08Ring(cBs08& boss, int32_t kind, float omega, float radius)
{
    cBs08::CamelSpawn spawn;
    spawn.kind = kind;
    spawn.spawnPoint = boss.getPos() + cBs08::kShellSpawnOffset;
    spawn.angularSpeed = omega;
    spawn.ringRadius = radius;
    spawn.expandTime = 30.0f;
    spawn.brakeTime = 40.0f;
    spawn.fireTime = 60.0f;
    spawn.finalRadialSpeed = 3.0f;
    spawn.finalAngularSpeed = omega;
    return spawn;
}
} // namespace

TEST_F(cBs08RoomTest, RegionShotWalksItsPathHiddenUntilItsFirstPointAndJittering)
{
    cBs08* b = boss();
    ASSERT_NE(b, nullptr);
    IceWeakLink<cEshBs08Region> shot;
    betweenFrames([&] { shot = cEshBs08Region::create(b, cBs08::kMarchSpeed, 0); });
    ASSERT_NE(shot.get(), nullptr);
    EXPECT_FALSE(shot.get()->getOwnVisible());
    EXPECT_FALSE(shot.get()->isMoveOnMap());
    const int32_t made = frame();
    std::vector<IceVector3> path;
    int32_t lastFrame = -1;
    while (shot.get() != nullptr && !shot.get()->isEndRequested() && frame() < made + 200)
    {
        step(1);
        if (shot.get() == nullptr || shot.get()->isEndRequested())
        {
            break;
        }
        lastFrame = frame();
        EXPECT_TRUE(shot.get()->getOwnVisible());
        const IceVector3 j = shot.get()->getJitter();
        EXPECT_LE(std::fabs(j.x), cEshBs08Region::kJitter);
        EXPECT_LE(std::fabs(j.y), cEshBs08Region::kJitter);
        path.push_back(shot.get()->getPos());
    }
    ASSERT_FALSE(path.empty());
    // 560 px at 5 px a frame: 112 frames, and up to one more for each of the nine segments, whose motion
    // channels take whole steps and may run up to one step past their corner.
    EXPECT_GE(lastFrame - made, 112) << "frames on the path";
    EXPECT_LE(lastFrame - made, 112 + 9) << "frames on the path";
    EXPECT_NEAR(path.front().x, cEshBs08Region::regionPathPoint(0, 0).x, cBs08::kMarchSpeed);
    EXPECT_FLOAT_EQ(path.front().y, cEshBs08Region::regionPathPoint(0, 0).y);
    // Every corner of the path is passed within a step, the floor's top (2736) under the path left alone.
    for (int32_t n = 1; n < cEshBs08Region::kPathPoints; ++n)
    {
        const IceVector3 corner = cEshBs08Region::regionPathPoint(0, n);
        bool passed = false;
        for (const IceVector3& p : path)
        {
            passed = passed || (std::fabs(p.x - corner.x) <= cBs08::kMarchSpeed &&
                                std::fabs(p.y - corner.y) <= cBs08::kMarchSpeed);
        }
        EXPECT_TRUE(passed) << "corner " << n;
    }
}

TEST_F(cBs08RoomTest, RegionPathsFromTheScreenCornerAndBadPatterns)
{
    struct cCase
    {
        int32_t pattern;
        IceVector3 first;
        IceVector3 last;
    };
    const cCase cases[] = {
        {0, {-16, 80, 0}, {416, 80, 0}},
        {1, {-16, 192, 0}, {416, 160, 0}},
        {2, {416, 144, 0}, {-16, 144, 0}},
        {3, {416, 192, 0}, {-16, 160, 0}},
    };
    for (const cCase& c : cases)
    {
        const IceVector3 first = cEshBs08Region::regionPathPoint(c.pattern, 0);
        const IceVector3 last = cEshBs08Region::regionPathPoint(c.pattern, cEshBs08Region::kPathPoints - 1);
        EXPECT_FLOAT_EQ(first.x, kBs08Corner.x + c.first.x) << c.pattern;
        EXPECT_FLOAT_EQ(first.y, kBs08Corner.y + c.first.y) << c.pattern;
        EXPECT_FLOAT_EQ(last.x, kBs08Corner.x + c.last.x) << c.pattern;
        EXPECT_FLOAT_EQ(last.y, kBs08Corner.y + c.last.y) << c.pattern;
        EXPECT_FALSE(cEshBs08Region::hasPathPoint(c.pattern, cEshBs08Region::kPathPoints)) << "the end marker";
    }
    // A pattern outside 0-3, negative ones too, reads the zero vector and ends the shot at its first step
    // with a log line.
    cBs08* b = boss();
    ASSERT_NE(b, nullptr);
    for (int32_t bad : {-1, 4})
    {
        const IceVector3 p = cEshBs08Region::regionPathPoint(bad, 0);
        EXPECT_EQ(p.x, 0.0f);
        EXPECT_EQ(p.y, 0.0f);
        IceWeakLink<cEshBs08Region> shot;
        betweenFrames([&] { shot = cEshBs08Region::create(b, 5.0f, bad); });
        ASSERT_NE(shot.get(), nullptr);
        testing::internal::CaptureStderr();
        step(1);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(shot.get() == nullptr || shot.get()->isEndRequested()) << bad;
        EXPECT_NE(log.find("region shot of pattern " + std::to_string(bad)), std::string::npos) << log;
    }
}

TEST_F(cBs08RoomTest, ShotsGoTheFrameAfterTheDyingBitOrTheBossesRemoval)
{
    for (const bool removal : {false, true})
    {
        cBs08* b = boss();
        ASSERT_NE(b, nullptr);
        std::vector<IceWeakLink<cWork>> made;
        betweenFrames([&] {
            made.emplace_back(cEshBs08Region::create(b, 5.0f, 1));
            made.emplace_back(cEshBs08Camel::create(b, bs08Ring(*b, 0, 3.75f, 45.0f)));
            made.emplace_back(cEshBs08Camel::create(b, bs08Ring(*b, 1, -3.75f, 95.0f)));
        });
        step(3);
        for (const auto& m : made)
        {
            ASSERT_NE(m.get(), nullptr);
            EXPECT_FALSE(m.get()->isEndRequested());
        }
        betweenFrames([&] {
            if (removal)
            {
                b->requestEnd();
            }
            else
            {
                b->setFlag(cBs08::kFlagDying);
            }
        });
        step(1);
        for (const auto& m : made)
        {
            EXPECT_TRUE(m.get() == nullptr || m.get()->isEndRequested()) << (removal ? "removal" : "dying bit");
        }
        if (removal)
        {
            break;
        }
        betweenFrames([&] { b->clearFlag(cBs08::kFlagDying); });
        step(2);
    }
}

TEST_F(cBs08RoomTest, ShellOrbitsWidensBrakesWaitsAndSpirals)
{
    cBs08* b = boss();
    ASSERT_NE(b, nullptr);
    struct cCase
    {
        int32_t kind;
        float radius;
        float rest;
    };
    // 16 + 29/30 of the way to the ring radius.
    const cCase cases[] = {{0, 45.0f, 44.033f}, {1, 95.0f, 92.367f}};
    for (const cCase& c : cases)
    {
        betweenFrames([&] {
            b->clearFlag(cBs08::kFlagShellsStop);
            b->clearFlag(cBs08::kFlagShellsFire);
        });
        IceWeakLink<cEshBs08Camel> link;
        betweenFrames([&] { link = cEshBs08Camel::create(b, bs08Ring(*b, c.kind, 3.75f, c.radius)); });
        cEshBs08Camel* shell = link.get();
        ASSERT_NE(shell, nullptr);
        // 16 px out at angle π.
        EXPECT_NEAR(shell->getRadius(), 16.0f, 1e-3f);
        EXPECT_NEAR(std::fabs(shell->getAngle()), kBs08Pi, 1e-4f);
        EXPECT_NEAR(shell->getPos().x, shell->getOrbitCentre().x - 16.0f, 1e-3f);
        step(40);
        ASSERT_EQ(link.get(), shell);
        EXPECT_NEAR(shell->getRadius(), c.rest, 0.01f) << c.kind;
        EXPECT_NEAR(shell->getAngularSpeed(), 3.75f, 1e-4f);
        {
            const IceVector3 d = shell->getPos() - shell->getOrbitCentre();
            EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y), c.rest, 0.01f);
        }
        // Brake over 40 frames to a standstill, then wait.
        betweenFrames([&] { b->setFlag(cBs08::kFlagShellsStop); });
        step(41);
        EXPECT_NEAR(shell->getAngularSpeed(), 0.0f, 1e-3f);
        const float rested = shell->getAngle();
        step(10);
        EXPECT_FLOAT_EQ(shell->getAngle(), rested);
        EXPECT_NEAR(shell->getRadius(), c.rest, 0.01f);
        // Fire: the turn reverses and the outward speed grows, both to 59/60 of their final values.
        betweenFrames([&] { b->setFlag(cBs08::kFlagShellsFire); });
        step(70);
        ASSERT_EQ(link.get(), shell);
        EXPECT_NEAR(shell->getAngularSpeed(), -3.75f * 59.0f / 60.0f, 1e-3f);
        EXPECT_NEAR(shell->getRadialSpeed(), 3.0f * 59.0f / 60.0f, 1e-3f);
        betweenFrames([&] { shell->requestEnd(); });
        step(1);
    }
}

TEST_F(cBs08RoomTest, ShellScreenOutOnlySidewaysFourHundredBeyond)
{
    cBs08* b = boss();
    ASSERT_NE(b, nullptr);
    IceWeakLink<cEshBs08Camel> link;
    betweenFrames([&] { link = cEshBs08Camel::create(b, bs08Ring(*b, 0, 0.0f, 16.0f)); });
    ASSERT_NE(link.get(), nullptr);
    struct cCase
    {
        IceVector3 offset;
        bool out;
    };
    const cCase cases[] = {
        {{-599.0f, 0.0f, 0.0f}, false}, {{-600.0f, 0.0f, 0.0f}, true}, {{599.0f, 0.0f, 0.0f}, false},
        {{600.0f, 0.0f, 0.0f}, true},   {{0.0f, 2000.0f, 0.0f}, false}, {{0.0f, -2000.0f, 0.0f}, false},
    };
    for (const cCase& c : cases)
    {
        link.get()->setPos(IceVector3(kCameraX, kCameraY, 0.0f) + c.offset);
        EXPECT_EQ(link.get()->isOutOfView(), c.out) << c.offset.x << ", " << c.offset.y;
    }
}

class cBs08ShellHitTest : public cBs08RoomTest
{
protected:
    /// With the common effects' sprite set, which the blood burst plays.
    cBossSetup bossRoom() override
    {
        cBossSetup setup = cBs08RoomTest::bossRoom();
        setup.moreSprites.push_back(cEffVfxCmm::kSpriteSet);
        return setup;
    }

    /// The common effects (the blood bursts among them) under the effect layer.
    size_t commonEffects()
    {
        size_t n = 0;
        for (const auto& child : context().getLayer(cEffWork::kLayer)->getChildren())
        {
            n += dynamic_cast<cEffVfxCmm*>(child.get()) != nullptr ? 1 : 0;
        }
        return n;
    }
};

TEST_F(cBs08ShellHitTest, ShellSpentByAHitOrATouchAndItsBursts)
{
    cBs08* b = boss();
    ASSERT_NE(b, nullptr);
    // A hit that kills: plain into the blood burst, "g" into its own burst; a touch of the player.
    struct cCase
    {
        int32_t kind;
        bool touch;
        const char* burst;
    };
    const cCase cases[] = {{0, false, "blood"}, {1, false, "shell g burst"}, {0, true, nullptr}};
    for (const cCase& c : cases)
    {
        IceWeakLink<cEshBs08Camel> link;
        betweenFrames([&] { link = cEshBs08Camel::create(b, bs08Ring(*b, c.kind, 3.75f, 45.0f)); });
        step(2);
        ASSERT_NE(link.get(), nullptr);
        const int32_t at = frame();
        const size_t effectsBefore = commonEffects();
        if (c.touch)
        {
            cTestActor* pl = player(link.get()->getPos().x);
            ASSERT_NE(pl, nullptr);
            EXPECT_TRUE(link.get()->consumeOnHit(true));
        }
        else
        {
            cHitInjector::hit(*link.get(), 23);
        }
        EXPECT_TRUE(link.get()->isSpent());
        step(1);
        EXPECT_TRUE(link.get() == nullptr || link.get()->isEndRequested()) << c.kind;
        if (c.burst != nullptr && std::string(c.burst) == "blood")
        {
            EXPECT_EQ(commonEffects(), effectsBefore + 1) << "the common blood burst";
        }
        else if (c.burst != nullptr)
        {
            const std::vector<int32_t> bursts = mJournal.frames("made", c.burst);
            ASSERT_FALSE(bursts.empty()) << c.burst;
            EXPECT_GE(bursts.back(), at);
        }
    }
    // A "g" shell killed once its boss is gone leaves no burst.
    IceWeakLink<cEshBs08Camel> link;
    betweenFrames([&] { link = cEshBs08Camel::create(b, bs08Ring(*b, 1, 3.75f, 45.0f)); });
    step(1);
    ASSERT_NE(link.get(), nullptr);
    const size_t before = mJournal.frames("made", "shell g burst").size();
    betweenFrames([&] {
        b->requestEnd();
    });
    step(1);
    if (cEshBs08Camel* shell = link.get())
    {
        shell->onKilled({});
    }
    step(1);
    EXPECT_EQ(mJournal.frames("made", "shell g burst").size(), before);
}

// Boss 10's amulets, made through the controller of the real boss in its room: the thrown amulet's flight
// along its vector (a zero one leaves it still), its end at the map and one step after a hit, and whom it
// hits (a scripted copy, not the player); the dropped amulet's fall, wait, arming and burst by the
// controller's two bits, the five slots; and the shots without the boss's sprite set.

#include "tests/game/boss/cBs10RoomFixture.h"

#include "game/gimmick/cGmkBs10Ostric.h"
#include "game/player/cPlBase.h"
#include "game/player/cPshWork.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr const char* kAmuletArmedSound = "0x09408b51";
constexpr const char* kAmuletBurstSound = "0xdac6d71c";
} // namespace

class cEshBs10AmuletTest : public cBs10PlayerRoomTest
{
protected:
    cBossSetup bossRoom() override
    {
        cBossSetup setup = cBs10RoomTest::bossRoom();
        setup.moreSprites = {"PlTorhaven.osb", "PlOstric.osb", "PshWeapon.osb", "PlOstriccopy.osb"};
        return setup;
    }

    /// A dropped amulet from the controller at `x`, `height` over the floor.
    cEshBs10Amulet* drop(cEshBs10Control& control, float x, float height = 56.0f)
    {
        return dynamic_cast<cEshBs10Amulet*>(control.createAmulet(IceVector3(x, kFloorTop + height, 0.0f)));
    }

    /// The frames of `kind` entries with `text` from frame `from` on.
    std::vector<int32_t> framesFrom(const std::string& kind, const std::string& text, int32_t from) const
    {
        std::vector<int32_t> out;
        for (int32_t f : mJournal.frames(kind, text))
        {
            if (f >= from)
            {
                out.push_back(f);
            }
        }
        return out;
    }

    /// Runs until `amulet` is armed; false when it never is within `limit` frames.
    bool runToArmed(const cEshBs10Amulet& amulet, int32_t limit = 60)
    {
        return runUntil([&] { return amulet.getStage() == cEshBs10Amulet::Stage::kArmed; }, limit);
    }
};

TEST_F(cEshBs10AmuletTest, TheThrownAmuletFliesEightPixelsAFrameAlongItsVector)
{
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    struct cCase
    {
        IceVector3 vector;
        int32_t direction;
    };
    // Any length; a zero vector gives no speed at all.
    for (const cCase& c : {cCase{{300.0f, 0.0f, 0.0f}, 0}, cCase{{-3.0f, 4.0f, 0.0f}, 1},
                           cCase{{0.0f, 0.0f, 0.0f}, 0}})
    {
        SCOPED_TRACE(c.vector.x);
        auto* amulet = dynamic_cast<cEshBs10AppAmulet*>(
            control->createAppAmulet(IceVector3(kCameraX, kFloorTop + 60.0f, 0.0f), c.vector));
        ASSERT_NE(amulet, nullptr);
        EXPECT_EQ(amulet->getDirection(), c.direction);
        EXPECT_EQ(amulet->getTypeIndex(), cEshBs10Shot::kAmuletTypeIndex);
        step(2);
        const IceVector3 before = amulet->getPos();
        step(3);
        const IceVector3 moved = amulet->getPos() - before;
        const IceVector3 expected = c.vector.normalized() * (3.0f * cEshBs10AppAmulet::kSpeed);
        EXPECT_NEAR(moved.x, expected.x, 0.01f);
        EXPECT_NEAR(moved.y, expected.y, 0.01f);
        ASSERT_FALSE(amulet->isEndRequested());
        amulet->raise(cEshBs10AppAmulet::kRemove);
        step(2);
    }
    EXPECT_EQ(mJournal.frames("motion", "demo_juf").size(), 3u);
    // The one that stayed put was still there after its ten frames, ended only by its removal.
    EXPECT_TRUE(live<cEshBs10AppAmulet>(cEshWork::kLayer).empty());
}

TEST_F(cEshBs10AmuletTest, TheThrownAmuletEndsAtTheMapAtOnceAndOneStepAfterAHit)
{
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    // Thrown at the right wall from 20 px before it: it ends in the frame its move meets the wall.
    auto* toWall = dynamic_cast<cEshBs10AppAmulet*>(control->createAppAmulet(
        IceVector3(cBs10Room::kRightWallFace - 20.0f, kFloorTop + 60.0f, 0.0f), IceVector3(1.0f, 0.0f, 0.0f)));
    ASSERT_NE(toWall, nullptr);
    ASSERT_TRUE(runUntil([&] { return live<cEshBs10AppAmulet>(cEshWork::kLayer).empty(); }, 5));
    EXPECT_LE(mJournal.frames("ended", "app amulet").size(), 1u);

    // A scripted copy of the player's hit group is hit; the player himself is not.
    auto* copy = cGmkBs10Ostric::create(IceVector3(kCameraX, kFloorTop, 0.0f), 0);
    ASSERT_NE(copy, nullptr);
    auto* player = dynamic_cast<cPlBase*>(addPlayer(cPlBase::kCharTorhaven, kCameraX - 60.0f, kFloorTop));
    ASSERT_NE(player, nullptr);
    step(2);
    ASSERT_EQ(player->getHitParams().attackGroup, 0);
    ASSERT_EQ(copy->getHitParams().attackGroup, 0);
    auto* amulet = dynamic_cast<cEshBs10AppAmulet*>(
        control->createAppAmulet(IceVector3(kCameraX, kFloorTop + 100.0f, 0.0f), IceVector3()));
    ASSERT_NE(amulet, nullptr);
    step(1);
    const int32_t vital = player->getVital();
    cHitInjector::touch(*player, *amulet);
    EXPECT_EQ(player->getVital(), vital);
    EXPECT_EQ(amulet->getFlags() & cEshBs10AppAmulet::kTouched, 0);
    copy->flags = 0;
    cHitInjector::touch(*copy, *amulet);
    EXPECT_NE(copy->flags & cGmkBs10Character::kHit, 0);
    EXPECT_NE(amulet->getFlags() & cEshBs10AppAmulet::kTouched, 0);
    // One more frame with it, gone in the one after.
    step(1);
    EXPECT_FALSE(amulet->isEndRequested());
    step(1);
    EXPECT_TRUE(live<cEshBs10AppAmulet>(cEshWork::kLayer).empty());
}

TEST_F(cEshBs10AmuletTest, InTheHitPassTheThrownAmuletPassesThePlayerAndHitsTheCopyBehindHim)
{
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    auto* player = dynamic_cast<cPlBase*>(addPlayer(cPlBase::kCharTorhaven, kCameraX - 40.0f, kFloorTop));
    ASSERT_NE(player, nullptr);
    auto* copy = cGmkBs10Ostric::create(IceVector3(kCameraX + 40.0f, kFloorTop, 0.0f), 0);
    ASSERT_NE(copy, nullptr);
    step(2);
    // Armed for a hit, as the director arms them: its body takes hits from now on.
    copy->reqDamageKnockBack();
    step(1);
    const int32_t vital = player->getVital();
    auto* amulet = dynamic_cast<cEshBs10AppAmulet*>(control->createAppAmulet(
        IceVector3(kCameraX - 100.0f, kFloorTop + 12.0f, 0.0f), IceVector3(1.0f, 0.0f, 0.0f)));
    ASSERT_NE(amulet, nullptr);
    ASSERT_TRUE(runUntil([&] { return (amulet->getFlags() & cEshBs10AppAmulet::kTouched) != 0; }, 30));
    EXPECT_GT(amulet->getPos().x, kCameraX);
    EXPECT_NE(copy->flags & cGmkBs10Character::kHit, 0);
    EXPECT_EQ(player->getVital(), vital);
    step(2);
    EXPECT_TRUE(live<cEshBs10AppAmulet>(cEshWork::kLayer).empty());
}

TEST_F(cEshBs10AmuletTest, ADroppedAmuletFallsLiesThirtyFramesThenArms)
{
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    cEshBs10Amulet* amulet = drop(*control, kCameraX);
    ASSERT_NE(amulet, nullptr);
    EXPECT_EQ(amulet->getTypeIndex(), cEshBs10Shot::kAmuletTypeIndex);
    EXPECT_EQ(amulet->getHitParams().paramId, cEshWork::kNoAttackParamId);
    step(2);
    const float y = amulet->getPos().y;
    step(1);
    EXPECT_FLOAT_EQ(amulet->getPos().y, y + cEshBs10Amulet::kFallSpeed);
    ASSERT_TRUE(runUntil([&] { return amulet->getStage() == cEshBs10Amulet::Stage::kLying; }, 10));
    const int32_t landed = frame();
    EXPECT_FLOAT_EQ(amulet->getPos().y, kFloorTop);
    ASSERT_TRUE(runToArmed(*amulet));
    EXPECT_EQ(frame() - landed, 30);
    EXPECT_EQ(firstFrame("motion", "juf_bomb"), frame());
    EXPECT_EQ(firstFrame("sound", kAmuletArmedSound), frame());
    EXPECT_EQ(amulet->getHitParams().paramId, cEshBs10Amulet::kHitParamArmed);
    EXPECT_FLOAT_EQ(amulet->getPos().y, kFloorTop);
    // Armed, it waits as long as nothing sets it off, also once the boss has gone.
    boss()->requestEnd();
    step(60);
    EXPECT_EQ(amulet->getStage(), cEshBs10Amulet::Stage::kArmed);
    EXPECT_EQ(live<cEshBs10Amulet>(cEshWork::kLayer).size(), 1u);
}

TEST_F(cEshBs10AmuletTest, TheBurstRunsFromTheFirstBitToTheSecondAndSixteenFramesAtLeast)
{
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    struct cCase
    {
        const char* what;
        /// Frames from the first call to the second; −1: only the request.
        int32_t gap;
        /// The frames of "juf_burst" before "juf_burstend".
        int32_t burst;
    };
    for (const cCase& c : {cCase{"request alone", -1, 16}, cCase{"burst, request 90 frames later", 90, 90},
                           cCase{"request 5 frames later", 5, 16}})
    {
        SCOPED_TRACE(c.what);
        cEshBs10Amulet* amulet = drop(*control, kCameraX);
        ASSERT_NE(amulet, nullptr);
        ASSERT_TRUE(runToArmed(*amulet));
        const int32_t called = frame();
        if (c.gap < 0)
        {
            control->setAmuletFlag(1);
        }
        else
        {
            control->setAmuletFlag(0);
            step(c.gap);
            control->setAmuletFlag(1);
        }
        ASSERT_TRUE(runUntil([&] { return live<cEshBs10Amulet>(cEshWork::kLayer).empty(); }, 200));
        const std::vector<int32_t> bursts = framesFrom("motion", "juf_burst", called);
        const std::vector<int32_t> ends = framesFrom("motion", "juf_burstend", called);
        ASSERT_EQ(bursts.size(), 1u);
        ASSERT_EQ(ends.size(), 1u);
        const int32_t burst = bursts.front();
        const int32_t end = ends.front();
        // The request is seen in the next frame and taken for the burst in the one after; the burst bit in
        // the next frame.
        EXPECT_EQ(burst - called, c.gap < 0 ? 2 : 1);
        EXPECT_EQ(end - burst, c.burst);
        // The loop sound from the first frame of the burst on, every 12 frames, none in the end's frame.
        const std::vector<int32_t> loops = framesFrom("sound", kAmuletBurstSound, called);
        ASSERT_FALSE(loops.empty());
        EXPECT_EQ(loops.front(), burst);
        EXPECT_EQ(loops.size(), static_cast<size_t>((c.burst - 1) / 12 + 1));
        EXPECT_LT(loops.back(), end);
    }
}

TEST_F(cEshBs10AmuletTest, ARequestWhileFallingBurstsTheFrameAfterTheWait)
{
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    cEshBs10Amulet* amulet = drop(*control, kCameraX);
    ASSERT_NE(amulet, nullptr);
    step(1);
    control->setAmuletFlag(1);
    ASSERT_TRUE(runToArmed(*amulet));
    const int32_t armed = frame();
    step(1);
    EXPECT_EQ(amulet->getStage(), cEshBs10Amulet::Stage::kBursting);
    EXPECT_EQ(firstFrame("motion", "juf_burst"), armed + 1);
    EXPECT_EQ(amulet->getHitParams().paramId, cEshBs10Amulet::kHitParamBurst);
    ASSERT_TRUE(runUntil([&] { return amulet->getStage() == cEshBs10Amulet::Stage::kEnding; }, 30));
    EXPECT_EQ(frame(), armed + 1 + 16);
}

TEST_F(cEshBs10AmuletTest, FiveAmuletsFillTheSlotsAndAFreedSlotIsUsedAgain)
{
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    std::vector<cEshBs10Amulet*> amulets;
    for (int32_t i = 0; i < 5; ++i)
    {
        amulets.push_back(drop(*control, 80.0f + 48.0f * static_cast<float>(i)));
        ASSERT_NE(amulets.back(), nullptr);
    }
    EXPECT_EQ(control->createAmulet(IceVector3(300.0f, 120.0f, 0.0f)), nullptr);
    step(1);
    EXPECT_EQ(live<cEshBs10Amulet>(cEshWork::kLayer).size(), 5u);
    // The middle one goes: its slot is the one the next drop takes.
    amulets[2]->raise(cEshBs10Amulet::kRemove);
    step(2);
    EXPECT_EQ(control->getAmulets().at(2), nullptr);
    cWork* again = control->createAmulet(IceVector3(300.0f, 120.0f, 0.0f));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(control->getAmulets().at(2), again);
    EXPECT_EQ(control->createAmulet(IceVector3(300.0f, 120.0f, 0.0f)), nullptr);
    // The appearance amulets are not kept.
    EXPECT_NE(control->createAppAmulet(IceVector3(300.0f, 120.0f, 0.0f), IceVector3(1.0f, 0.0f, 0.0f)), nullptr);
}

class cEshBs10AmuletMissingSetTest : public cBs10RoomTest
{
protected:
    cOptions options() override
    {
        cOptions o;
        o.missingFiles = {cBs10::kSpriteFile};
        return o;
    }
    void beforeStart() override { testing::internal::CaptureStderr(); }
    void afterStop() override { (void)testing::internal::GetCapturedStderr(); }
};

TEST_F(cEshBs10AmuletMissingSetTest, WithoutTheSpriteSetTheShotsKeepTheirTimesAndEnd)
{
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    auto* amulet = dynamic_cast<cEshBs10Amulet*>(control->createAmulet(IceVector3(kCameraX, kFloorTop + 56.0f, 0.0f)));
    ASSERT_NE(amulet, nullptr);
    ASSERT_TRUE(runUntil([&] { return amulet->getStage() == cEshBs10Amulet::Stage::kLying; }, 10));
    const int32_t landed = frame();
    ASSERT_TRUE(runUntil([&] { return amulet->getStage() == cEshBs10Amulet::Stage::kArmed; }, 40));
    EXPECT_EQ(frame() - landed, 30);
    control->setAmuletFlag(1);
    ASSERT_TRUE(runUntil([&] { return amulet->getStage() == cEshBs10Amulet::Stage::kEnding; }, 30));
    // Its missing end motion counts as over: gone within two frames.
    ASSERT_TRUE(runUntil([&] { return live<cEshBs10Amulet>(cEshWork::kLayer).empty(); }, 3));
    // A thrown amulet still flies and ends at the map.
    ASSERT_NE(control->createAppAmulet(IceVector3(kCameraX, kFloorTop + 40.0f, 0.0f), IceVector3(0.0f, -1.0f, 0.0f)),
              nullptr);
    ASSERT_TRUE(runUntil([&] { return live<cEshBs10AppAmulet>(cEshWork::kLayer).empty(); }, 10));
    // A fireball at the wall and a skull fire at the shooting's end count their missing end as over.
    cBs10* b = boss();
    b->setFlag(cBs10::kReaperShooting);
    ASSERT_NE(control->createFire(IceVector3(cBs10Room::kRightWallFace - 30.0f, kFloorTop + 40.0f, 0.0f),
                                  IceVector3(1.0f, 0.0f, 0.0f)),
              nullptr);
    ASSERT_NE(control->createSkullFire(IceVector3(kCameraX, 200.0f, 0.0f), IceVector3(0.0f, -1.0f, 0.0f)), nullptr);
    step(2);
    b->clearFlag(cBs10::kReaperShooting);
    ASSERT_TRUE(runUntil(
        [&]
        {
            return live<cEshBs10Fire>(cEshWork::kLayer).empty() &&
                   live<cEshBs10SkullFire>(cEshWork::kLayer).empty();
        },
        12));
}

// The hoppers and their carriers in a room with a floor, a low ceiling over its west part and a wall in its
// east part: when a hopper wakes, the hops it makes and where, its falling start, and when a carrier drops.

#include "game/enemy/cEm11.h"
#include "game/enemy/cEm12.h"

#include "tests/game/enemy/cEmRoomFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr float kHopperFloor = 16.0f;
/// The low ceiling's lower face over x 32-208, and the wall's west face (x 448-464, up to y 80).
constexpr float kHopperCeiling = 48.0f;
constexpr float kHopperWallX = 448.0f;

/// What one hop did: pixels across and up, frames from its start to its landing.
struct cHopTrace
{
    float dx = 0.0f;
    float rise = 0.0f;
    int32_t frames = 0;
    // Stays false when no hop began within the limit and also when the hop outlasted 80 frames, so
    // tests assert it before trusting the other fields.
    bool landed = false;
};

class cEm11Test : public cEmFamilyRoom
{
protected:
    void SetUp() override
    {
        cEmFamilyRoom::SetUp();
        // Both hopper kinds, both carrier kinds and both carrier generators get rows, but the
        // sprite list loads only Em11_a.osb and Em12_a.osb; the b kinds appear here only through
        // their rows.
        const std::vector<IceSetObjInfo> rows = {cEm11a::typeRow(), cEm11b::typeRow(), cEm12a::typeRow(),
                                                 cEm12b::typeRow(), cGnt12aTemp::row(), cGnt12bTemp::row()};
        cRoom room;
        room.rows.assign(12, std::string(40, '.'));
        // Rows count from the top, so row 8 is chip row 3 from the bottom (y 48-64). Columns 2-12
        // make the ceiling over x 32-208, whose lower face is kHopperCeiling.
        room.rows[8] = std::string(2, '.') + std::string(11, '#') + std::string(27, '.');
        // Rows 7-10 from the top are chip rows 1-4, so column 28 becomes the wall from y 16 to 80
        // at x 448-464.
        for (size_t r = 7; r <= 10; ++r)
        {
            room.rows[r][28] = '#';
        }
        // The bottom row is the floor, whose top face is kHopperFloor.
        room.rows[11] = std::string(40, '#');
        setUpFamily(rows, {"Em11_a.osb", "Em12_a.osb"}, room, 320.0f, 112.0f);
    }

    cTestActor* player(float x) { return bodyPlayer(x, kHopperFloor); }

    template <class T> T* make(float x, float y, uint8_t flags)
    {
        // Every enemy built here carries placement 0x11; the carrier test expects a dropped hopper
        // to inherit it.
        auto* e = makeEnemy<T>(x, y, flags, 0, 0, 0, 0x11);
        return e;
    }

    static uint32_t hopperMotion(int32_t index) { return cEm11Names::kMotions[static_cast<size_t>(index)]; }
    static bool hopping(cEm11* e)
    {
        const uint32_t m = motionOf(e);
        return m == hopperMotion(cEm11::kMotionJumpUp) || m == hopperMotion(cEm11::kMotionJumpDown);
    }

    /// Steps until the hopper's next hop starts (false after `limit` frames), then through it to its landing.
    cHopTrace nextHop(cEm11* e, int32_t limit)
    {
        cHopTrace t;
        if (!stepUntil([&] { return hopping(e); }, limit))
        {
            return t;
        }
        const IceVector3 start = e->getPos();
        // The 80-frame cap stops a hopper stuck in its hop motion from hanging the test. rise
        // keeps the highest point above the start, not the final height.
        for (t.frames = 0; t.frames < 80 && hopping(e); ++t.frames)
        {
            step(1);
            t.rise = std::max(t.rise, e->getPos().y - start.y);
        }
        // Measured from where the hop motion began, not from where the hopper stood when nextHop
        // was called.
        t.dx = e->getPos().x - start.x;
        t.landed = !hopping(e);
        return t;
    }

    /// Hoppers under the enemy layer that are not ending.
    std::vector<cEm11*> hoppers()
    {
        return live<cEm11>(cEm11::kLayer);
    }
};

TEST_F(cEm11Test, ItWaitsForThePlayerThenOpensHighAndHopsLowWhileThePlayerIsFar)
{
    cTestActor* p = player(432.0f);
    cEm11a* e = make<cEm11a>(240.0f, 40.0f, 0);
    // Made at y 40, it has settled onto the floor by the second frame.
    step(2);
    EXPECT_FLOAT_EQ(e->getPos().y, kHopperFloor);
    step(60);
    EXPECT_FALSE(hopping(e)) << "192 px away it waits";
    EXPECT_EQ(motionOf(e), hopperMotion(cEm11::kMotionStay));
    // Moving the player from 192 px to 190 px away is what wakes it.
    p->setPos(IceVector3(430.0f, kHopperFloor, 0.0f));
    const int32_t woke = frame();
    const cHopTrace high = nextHop(e, 60);
    ASSERT_TRUE(high.landed);
    // The frames since waking, minus the hop's own frames, give the wait: 40 frames plus the step
    // on which stepUntil first saw the motion.
    EXPECT_NEAR(static_cast<float>(frame() - woke - high.frames), 41.0f, 2.0f) << "40 frames after waking";
    EXPECT_NEAR(high.dx, 72.0f, 3.0f);
    EXPECT_NEAR(high.rise, 48.0f, 2.0f);
    EXPECT_NEAR(static_cast<float>(high.frames), 34.0f, 2.0f);
    // 118 px short of the player: a low hop.
    const cHopTrace low = nextHop(e, 20);
    ASSERT_TRUE(low.landed);
    EXPECT_NEAR(low.dx, 68.0f, 3.0f);
    EXPECT_NEAR(low.rise, 8.0f, 1.0f);
    EXPECT_NEAR(static_cast<float>(low.frames), 20.0f, 2.0f);
}

TEST_F(cEm11Test, LandingAgainstAWallItFacesWithThePlayerBeyondItTakesTheHighHop)
{
    player(500.0f);
    cEm11a* e = make<cEm11a>(400.0f, 16.0f, 1);
    const cHopTrace first = nextHop(e, 60);
    ASSERT_TRUE(first.landed);
    // With flags 1 at x 400, the first hop would carry it past the wall, but the wall's face at
    // 448 stops it at 436. The player at 500 is beyond the wall, so the next hop is the high one.
    EXPECT_NEAR(e->getPos().x, kHopperWallX - 12.0f, 0.5f) << "stopped by the wall";
    EXPECT_EQ(e->getWallSide(), cEm11::kWallRight);
    EXPECT_EQ(e->getDirection(), 0);
    ASSERT_TRUE(stepUntil([&] { return hopping(e); }, 20));
    EXPECT_FLOAT_EQ(e->getCurrentHop().height, cEm11::kHighHop.height);
}

TEST_F(cEm11Test, ACeilingTurnsAHopIntoAFall)
{
    player(230.0f);
    cEm11a* e = make<cEm11a>(80.0f, 16.0f, 0);
    const cHopTrace hop = nextHop(e, 60);
    ASSERT_TRUE(hop.landed);
    // Worked limit: 48 − 16 − 16 = 16 px, that is, the ceiling's face minus the 16 px allowed for
    // its height minus the floor.
    EXPECT_LE(hop.rise, kHopperCeiling - 16.0f - kHopperFloor + 0.01f);
    EXPECT_LT(hop.frames, 20) << "it falls back at once";
    EXPECT_FLOAT_EQ(e->getPos().y, kHopperFloor);
}

TEST_F(cEm11Test, FallingFirstItLandsRestsTenFramesAndHopsWithoutWaitingForThePlayer)
{
    player(500.0f);
    // kFlagsFallFirst keeps it in the air at y 100 rather than snapping it to the floor on its
    // first frames.
    cEm11a* e = make<cEm11a>(300.0f, 100.0f, cEm11::kFlagsFallFirst);
    step(2);
    EXPECT_GT(e->getPos().y, 90.0f) << "made in the air, it stays there to fall";
    ASSERT_TRUE(stepUntil([&] { return e->getPos().y == kHopperFloor; }, 60));
    const int32_t landed = frame();
    const cHopTrace hop = nextHop(e, 30);
    ASSERT_TRUE(hop.landed);
    // About ten frames of rest plus the stepUntil frame. The player is 200 px away, further than
    // the 192 px at which the first test's hopper waited.
    EXPECT_NEAR(static_cast<float>(frame() - landed - hop.frames), 11.0f, 2.0f);
    EXPECT_GT(hop.dx, 60.0f);
}

TEST_F(cEm11Test, FlagsThreeMakeAFirstHopOfNothingThenHopNormally)
{
    player(500.0f);
    cEm11a* e = make<cEm11a>(320.0f, 16.0f, 3);
    const cHopTrace none = nextHop(e, 60);
    ASSERT_TRUE(none.landed);
    EXPECT_FLOAT_EQ(none.dx, 0.0f);
    EXPECT_FLOAT_EQ(none.rise, 0.0f);
    const cHopTrace next = nextHop(e, 20);
    ASSERT_TRUE(next.landed);
    EXPECT_NEAR(next.dx, 68.0f, 3.0f);
}

TEST_F(cEm11Test, ACarrierLeavesWithFourHoppersAliveAndWithThreeDropsAFourth)
{
    player(400.0f);
    // The shared pointers keep the three hoppers referenced for the whole test.
    std::vector<IceTSharedPointer<cEm11a>> kept;
    for (int32_t i = 0; i < 3; ++i)
    {
        kept.emplace_back(make<cEm11a>(140.0f + 20.0f * static_cast<float>(i), 16.0f, 0));
    }
    step(1);
    // With three alive it flies and drops a fourth.
    IceTSharedPointer<cEm12a> carrier(make<cEm12a>(300.0f, 100.0f, 0));
    step(2);
    EXPECT_FALSE(carrier->isEndRequested());
    EXPECT_EQ(carrier->getHopperCount(), 3);
    ASSERT_TRUE(stepUntil([&] { return carrier->hasDropped(); }, 60));
    EXPECT_EQ(motionOf(carrier.get()), cEm12Names::kMotions[cEm12::kMotionMove]);
    std::vector<cEm11*> now = hoppers();
    ASSERT_EQ(now.size(), 4u);
    cEm11* dropped = now.back();
    // The drop is the newest child of the layer, made 16 px under the carrier with fall-first
    // flags, so it lands and rests before hopping.
    EXPECT_FLOAT_EQ(dropped->getPos().y, carrier->getPos().y - 16.0f);
    EXPECT_EQ(dropped->getFlags(), cEm11::kFlagsFallFirst);
    EXPECT_EQ(dropped->getHitParams().paramId, 43);
    EXPECT_EQ(dropped->getPlacement(), 0x11u);
    // A generated carrier, with four alive, leaves before it flies; a placed one of other flags stays.
    IceTSharedPointer<IceWorkBase> generator(
        cGnt12aTemp::create(IceVector3(200.0f, 100.0f, 0.0f), cGnt12aTemp::kType, 0, 0, 0, 0, 0x22));
    // spawnEnemy is called directly rather than waiting on the generator's timer. Four hoppers are
    // alive by now, so the new carrier has already requested its end.
    IceTSharedPointer<cWork> generated(static_cast<cGntWork*>(generator.get())
                                           ->spawnEnemy({IceVector3(200.0f, 100.0f, 0.0f), 0x22, 0}));
    ASSERT_NE(generated.get(), nullptr);
    EXPECT_EQ(generated->getFlags(), 0u);
    EXPECT_TRUE(generated->isEndRequested());
    IceTSharedPointer<cEm12a> other(make<cEm12a>(200.0f, 100.0f, 1));
    const IceVector3 start = other->getPos();
    step(3);
    EXPECT_FALSE(other->isEndRequested());
    EXPECT_NE(other->getPos().x, start.x) << "it flies";
    // The generator rows and the b carrier's combined preload are checked here, since no b work is
    // built in this room.
    EXPECT_EQ(cGnt12aTemp::row().type, 0xA000Au);
    EXPECT_EQ(cGnt12bTemp::row().type, 0xA000Bu);
    EXPECT_STREQ(cEm12b::typeRow().preload, "Em12_b.osb/Em11_b.osb");
}

TEST_F(cEm11Test, ACarrierDropsOnceAndNeverForAPlayerBehindIt)
{
    cTestActor* p = player(360.0f);
    // With flags 1 at x 200 and the player at 360, it faces right toward the player.
    IceTSharedPointer<cEm12a> carrier(make<cEm12a>(200.0f, 120.0f, 1));
    step(1);
    ASSERT_EQ(carrier->getDirection(), 0);
    // The player goes behind it: it flies away and never drops.
    p->setPos(IceVector3(150.0f, kHopperFloor, 0.0f));
    step(40);
    EXPECT_FALSE(carrier->hasDropped());
    EXPECT_TRUE(hoppers().empty());
    // Ahead of it the player makes it drop; staying just ahead makes it drop nothing more.
    p->setPos(IceVector3(carrier->getPos().x + 40.0f, kHopperFloor, 0.0f));
    // Once the player is ahead, the drop happens within two frames, with one drop sound.
    step(2);
    ASSERT_TRUE(carrier->hasDropped());
    EXPECT_EQ(soundRequests(cEm12::kSoundDrop), 1);
    // The player is kept 40 px ahead every frame; a second drop would raise hoppers() to two.
    for (int32_t f = 0; f < 20; ++f)
    {
        p->setPos(IceVector3(carrier->getPos().x + 40.0f, kHopperFloor, 0.0f));
        step(1);
    }
    EXPECT_EQ(hoppers().size(), 1u);
}
TEST_F(cEm11Test, WithoutTheirSpriteSetsAHopperAndACarrierLeaveUndefeatedWithALineEach)
{
    struct cBareHopper : cEm11a
    {
        cBareHopper() : cEm11a(IceVector3(200.0f, kHopperFloor, 0.0f), 0, 0, 0, 0, 0) {}
        const char* getSpriteFile() override { return "Em11_missing.osb"; }
    };
    struct cBareCarrier : cEm12a
    {
        cBareCarrier() : cEm12a(IceVector3(200.0f, 120.0f, 0.0f), 1, 0, 0, 0, 0) {}
        const char* getSpriteFile() override { return "Em12_missing.osb"; }
    };
    player(360.0f);
    // Each override names a sprite set that SetUp never loaded, and the helper receives both works
    // together with the names it checks them against.
    expectLeaveWithoutSprites(cEm11::kLayer, {new cBareHopper, new cBareCarrier},
                              {"Em11_missing.osb", "Em12_missing.osb"});
}
} // namespace

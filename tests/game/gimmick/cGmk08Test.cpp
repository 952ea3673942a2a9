// The breakable door and the hard block in a room: what breaks them, what a break leaves behind (debris,
// spark, sound, the report bit) and what a missing sprite set makes of them.

#include "game/gimmick/cGmk08.h"
#include "game/gimmick/cGmk27.h"

#include "tests/game/gimmick/cGmkBreakFixture.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
constexpr float kX = 200.0f;

class cGmk08Test : public cGmkBreakTest
{
protected:
    cGmk08* door() { return place<cGmk08>(&cGmk08::create, kX, kGroundTop); }
    cGmk27* block(uint8_t flags = 0) { return place<cGmk27>(&cGmk27::create, kX, kGroundTop, flags); }
};

TEST_F(cGmk08Test, TheDoorBreaksOnTheFirstContactOfAnyAttackWhateverItsDamage)
{
    player(kX - 150.0f);
    for (const int32_t record : {kOrdinary, kHard, kNoDamage})
    {
        SCOPED_TRACE(record);
        cGmk08* d = door();
        IceWeakLink<cGmk08> link(d);
        step(2);
        // Solid while it stands: the middle of its body is a body of the ring.
        ASSERT_EQ(bodyAt(kX, kGroundTop + 24.0f), d->getObjAdjust());
        const size_t sparksBefore = sparks();
        const size_t soundsBefore = soundsOf(cGmk08::kBreakSound);
        cStriker* s = striker(record, kX + 10.0f, kGroundTop);
        step(1);
        ASSERT_TRUE(link.get() != nullptr);
        EXPECT_TRUE(d->isStruck()) << "marked in the frame of the first contact";
        EXPECT_FALSE(d->isEndRequested());
        step(1);
        // The next frame: spark, sound, debris, the report and the end; the way is open at once.
        EXPECT_TRUE(link.get() == nullptr || link.get()->isEndRequested());
        EXPECT_TRUE(d->isFinished());
        EXPECT_EQ(sparks(), sparksBefore + 1);
        EXPECT_EQ(soundsOf(cGmk08::kBreakSound), soundsBefore + 1);
        EXPECT_EQ(bodyAt(kX, kGroundTop + 24.0f), nullptr);
        const std::vector<cGmk08::cBrokenPiece*> debris = bursts<cGmk08::cBrokenPiece>();
        ASSERT_EQ(debris.size(), 1u);
        EXPECT_EQ(debris[0]->getPieces().size(), 8u);
        EXPECT_EQ(debris[0]->getMode(), cEffBrokenPiece::kModeLand);
        EXPECT_FLOAT_EQ(debris[0]->getLife(), 50.0f);
        EXPECT_NEAR(debris[0]->getHome().y, kGroundTop + 24.0f, 0.001f);
        s->requestEnd();
        // The pieces land, rest until their life ends and fade.
        step(90);
        ASSERT_TRUE(bursts<cGmk08::cBrokenPiece>().empty());
    }
}

TEST_F(cGmk08Test, AContactThatGoesOnDoesNotMarkTheDoor)
{
    cGmk08* d = door();
    cScriptedAttacker* a = attacker(kHard);
    step(2);
    // An overlap whose first frame has passed is no new contact.
    for (int32_t i = 0; i < 3; ++i)
    {
        cScriptedAttacker::deliver(*d, *a, false);
        step(1);
        ASSERT_FALSE(d->isStruck());
        ASSERT_FALSE(d->isEndRequested());
    }
    cScriptedAttacker::deliver(*d, *a, true);
    EXPECT_TRUE(d->isStruck());
    // The point the hit touched: the middle of the attacker's box.
    EXPECT_FLOAT_EQ(d->getContactPoint().x, a->getPos().x);
    EXPECT_FLOAT_EQ(d->getContactPoint().y, a->getPos().y + 8.0f);
    EXPECT_FLOAT_EQ(d->getContactPoint().z, 0.0f);
}

TEST_F(cGmk08Test, WithoutAPlayerTheDoorStillBreaksButThrowsNoDebris)
{
    cGmk08* d = door();
    step(2);
    striker(kOrdinary, kX - 10.0f, kGroundTop);
    step(2);
    EXPECT_TRUE(d->isFinished());
    EXPECT_TRUE(d->isEndRequested());
    EXPECT_EQ(sparks(), 1u);
    EXPECT_EQ(soundsOf(cGmk08::kBreakSound), 1u);
    EXPECT_TRUE(bursts<cGmk08::cBrokenPiece>().empty());
    EXPECT_EQ(bodyAt(kX, kGroundTop + 24.0f), nullptr);
}

TEST_F(cGmk08Test, TheHardBlockShrugsOffOrdinaryAttacksAndBreaksSilentlyToAHeavyImpact)
{
    player(kX - 150.0f);
    cGmk27* b = block();
    step(2);
    for (const int32_t record : {kOrdinary, kHard, kNoDamage})
    {
        cStriker* s = striker(record, kX + 10.0f, kGroundTop);
        step(5);
        EXPECT_FALSE(b->isStruck()) << record;
        EXPECT_EQ(b->getVital(), 1) << "not hit at all";
        s->requestEnd();
        step(1);
    }
    EXPECT_EQ(sparks(), 0u);
    EXPECT_FALSE(b->isEndRequested());
    ASSERT_EQ(bodyAt(kX, kGroundTop + 24.0f), b->getObjAdjust());

    striker(kHeavy, kX + 10.0f, kGroundTop);
    step(2);
    EXPECT_TRUE(b->isFinished());
    EXPECT_TRUE(b->isEndRequested());
    EXPECT_EQ(sparks(), 1u);
    EXPECT_EQ(soundsOf(cGmk08::kBreakSound), 0u);
    EXPECT_EQ(bodyAt(kX, kGroundTop + 24.0f), nullptr);
    const std::vector<cGmk27::cBrokenPiece*> debris = bursts<cGmk27::cBrokenPiece>();
    ASSERT_EQ(debris.size(), 1u);
    EXPECT_EQ(debris[0]->getPieces().size(), 6u);
}

TEST_F(cGmk08Test, TheHardBlockShowsBlock07ForFlagsZeroAndBlock01Otherwise)
{
    struct cCase
    {
        uint8_t flags;
        uint32_t motion;
    };
    for (const cCase& c : {cCase{0, cGmk27::kBlock07}, cCase{1, cGmk27::kBlock01}, cCase{2, cGmk27::kBlock01},
                           cCase{255, cGmk27::kBlock01}})
    {
        cGmk27* b = block(c.flags);
        ASSERT_NE(b->getObjSeq().getObjSeq(), nullptr);
        EXPECT_EQ(b->getObjSeq().getObjSeq()->getCurrentHash(), c.motion) << int{c.flags};
        b->requestEnd();
        step(1);
    }
}

/// The door placed by the room's set layer.
class cGmk08PlacedTest : public cGmk08Test
{
protected:
    cRoom makeRoom() override
    {
        cRoom room = cGmk08Test::makeRoom();
        cPlacement door;
        door.type = cGmk08::kType;
        door.x = kX;
        door.y = kGroundTop;
        // Not placed again while the layer lives once it reported its end.
        door.respawn = 1;
        room.placements.push_back(door);
        return room;
    }

    std::vector<cGmk08*> doors()
    {
        std::vector<cGmk08*> out;
        for (const auto& child : context().getLayer(cGmkWork::kLayer)->getChildren())
        {
            if (auto* d = dynamic_cast<cGmk08*>(child.get()); d != nullptr && !d->isEndRequested())
            {
                out.push_back(d);
            }
        }
        return out;
    }
};

TEST_F(cGmk08PlacedTest, OnlyABreakReportsTheEndSoTheLayerPlacesAnUnbrokenDoorAgain)
{
    ASSERT_TRUE(runUntil([&] { return !doors().empty(); }, 10));
    // Left behind by the camera, the set layer ends the door unreported: it comes back with the camera.
    IceWeakLink<cGmk08> first(doors()[0]);
    lookAt(kCameraX + 1500.0f, kCameraY);
    ASSERT_TRUE(runUntil([&] { return first.get() == nullptr; }, 30));
    lookAt(kCameraX, kCameraY);
    ASSERT_TRUE(runUntil([&] { return !doors().empty(); }, 10));

    // Broken, it reports its end, and the layer does not place it again.
    cGmk08* placed = doors()[0];
    striker(kOrdinary, kX + 10.0f, kGroundTop);
    step(2);
    EXPECT_TRUE(placed->isFinished());
    step(30);
    EXPECT_TRUE(doors().empty());
}

TEST_F(cGmk08Test, ADoorOrBlockWithoutItsSpriteSetLogsOnceAndLeavesAtOnceUnreportedWithItsBody)
{
    unload(cGmk08::kSpriteSet);
    unload(cGmk27::kSpriteSet);
    testing::internal::CaptureStderr();
    cGmk08* first = door();
    cGmk08* second = place<cGmk08>(&cGmk08::create, kX + 100.0f, kGroundTop);
    cGmk27* b = block();
    // They end on their first frame and are gone the next.
    step(1);
    const std::string log = testing::internal::GetCapturedStderr();
    for (cGmkBreakable* g : std::initializer_list<cGmkBreakable*>{first, second, b})
    {
        EXPECT_TRUE(g->isEndRequested());
        EXPECT_FALSE(g->isFinished());
        EXPECT_EQ(g->getObjAdjust(), nullptr);
    }
    EXPECT_EQ(bodyAt(kX, kGroundTop + 24.0f), nullptr);
    const auto count = [&log](const std::string& what)
    {
        size_t n = 0;
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1))
        {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count("Set08_01.osb"), 1u) << log;
    EXPECT_EQ(count("Set27_07.osb"), 1u) << log;
}
} // namespace

namespace
{
TEST_F(cGmk08Test, ABurstLeavesOutAPieceWhoseMotionItsSpriteSetLacksAndSharesTheBreakablesDefaults)
{
    const std::array<uint32_t, 4> motions = {IceNameHash("Hahen01"), IceNameHash("NoSuchPiece"),
                                             IceNameHash("Hahen03"), IceNameHash("Hahen02")};
    cGmkDebris debris(cGmk08::kSpriteSet, motions, 4, cGmkDebris::kUp, IceVector3(100.0f, 50.0f, 0.0f), 5.0f);
    debris.setJitter(32.0f, 48.0f).setSpread(0.25f);
    cGmk08::cBrokenPiece* burst = cGmkBrokenPiece::launch<cGmk08::cBrokenPiece>(debris, 7);
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getPieces().size(), 3u);
    EXPECT_EQ(burst->getPlacement(), 7u);
    EXPECT_EQ(burst->getMode(), cEffBrokenPiece::kModeLand);
    EXPECT_FLOAT_EQ(burst->getLife(), cGmkDebris::kLife);
    // Straight up: the shift along the direction is below a thousandth of a pixel.
    EXPECT_NEAR(burst->getHome().x, 100.0f, 0.001f);
    const cEffBrokenPiece::Scatter& scatter = debris.getScatter();
    EXPECT_NEAR(scatter.direction.x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(scatter.direction.y, 1.0f);
    EXPECT_FLOAT_EQ(scatter.speed, 5.0f);
    EXPECT_FLOAT_EQ(scatter.speedVariance, 1.0f);
    EXPECT_FLOAT_EQ(debris.getDesc().gravity.y, cGmkDebris::kGravity);
    EXPECT_FLOAT_EQ(debris.getDesc().bounceSpeed, 3.0f);
    EXPECT_EQ(debris.getDesc().mirrorX, 1);
    EXPECT_EQ(debris.getDesc().mirrorY, 0);
    // Thrown down, the base speed is negative: 3 · sin(3π/2).
    const cGmkDebris down(cGmk08::kSpriteSet, motions, 1, cGmkDebris::kDown, IceVector3(), 3.0f);
    EXPECT_FLOAT_EQ(down.getScatter().speed, -3.0f);
    EXPECT_FLOAT_EQ(down.getScatter().direction.y, -1.0f);
}
} // namespace

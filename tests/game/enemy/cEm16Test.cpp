// The floor and ceiling walkers in a room: the ledge (turn, small jump, big jump), a jump into a wall, the
// ceiling walk and its drop onto the player, the ambush and the fall-in placements, odd flags, a missing
// sprite set and the generators' choice of surface.

#include "game/enemy/cEm16.h"

#include "tests/game/enemy/cEmRoomFixture.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
/// The room: 160 chips by 16 (y 0-256). Floors stand 64 high. From the left: a pit to the world's bottom
/// (columns 30-37) under a ceiling (underside at y 192, columns 2-27); a gap of two chips to a floor at the
/// same height (columns 70-71); a gap of two chips to a floor a chip higher (columns 110-111); a gap of
/// four chips over a low floor (16 high) with a wall hanging into it down to y 80 (columns 150-153, the
/// wall on 151).
constexpr float kEm16Floor = 64.0f;
// The ceiling chips fill y 192 to 256, so walking on the ceiling puts the feet at y 192.
constexpr float kEm16Ceiling = 192.0f;
// Column 30 × 16; the pit spans columns 30 to 37, under the ceiling.
constexpr float kEm16PitLeft = 480.0f;
// Column 70 × 16, a two-chip gap between floors at the same height.
constexpr float kEm16LevelGapLeft = 1120.0f;
// Column 110 × 16; the floor beyond this gap is a chip higher, at 80.
constexpr float kEm16HighGapLeft = 1760.0f;
// Column 150 × 16: the four-chip gap over the low floor, with the wall hanging in it.
constexpr float kEm16WallGapLeft = 2400.0f;

// Rows are top first, so row r has its bottom at 16 × (height - 1 - r). A row is filled only if
// its whole chip lies within y0 to y1. With 16 rows, y0 0 and y1 64, rows 12 to 15 are filled. A
// partial chip is never filled: y1 72 still fills only to 64.
void em16Fill(std::vector<std::string>& rows, int32_t c0, int32_t c1, float y0, float y1)
{
    const auto height = static_cast<int32_t>(rows.size());
    for (int32_t r = 0; r < height; ++r)
    {
        const float bottom = 16.0f * static_cast<float>(height - 1 - r);
        if (bottom >= y0 && bottom + 16.0f <= y1)
        {
            for (int32_t c = c0; c <= c1; ++c)
            {
                rows[static_cast<size_t>(r)][static_cast<size_t>(c)] = '#';
            }
        }
    }
}

class cEm16Test : public cEmFamilyRoom
{
protected:
    void SetUp() override
    {
        cEmFamilyRoom::SetUp();
        cRoom room;
        // 16 rows of 160 chips: 256 high and 2560 wide.
        room.rows.assign(16, std::string(160, '.'));
        em16Fill(room.rows, 0, 29, 0.0f, kEm16Floor);
        em16Fill(room.rows, 2, 27, kEm16Ceiling, 256.0f);
        em16Fill(room.rows, 38, 69, 0.0f, kEm16Floor);
        em16Fill(room.rows, 72, 109, 0.0f, kEm16Floor);
        // Beyond the two-chip gap at columns 110-111, a floor one chip higher, 80 high.
        em16Fill(room.rows, 112, 119, 0.0f, kEm16Floor + 16.0f);
        em16Fill(room.rows, 120, 149, 0.0f, kEm16Floor);
        // The low floor, 16 high, under the four-chip gap.
        em16Fill(room.rows, 150, 153, 0.0f, 16.0f);
        // The wall on column 151, from y 80 up to the top of the room.
        em16Fill(room.rows, 151, 151, 80.0f, 256.0f);
        em16Fill(room.rows, 154, 159, 0.0f, kEm16Floor);
        // The generator rows let the last-but-one test spawn walkers through cGnt16bTemp.
        const std::vector<IceSetObjInfo> rows = {cEm16a::typeRow(), cEm16b::typeRow(), cGnt16aTemp::row(),
                                                 cGnt16bTemp::row()};
        setUpFamily(rows, {cEm16a::kSpriteSet, cEm16b::kSpriteSet}, room, 240.0f, 128.0f);
    }

    cTestActor* player(float x, int32_t direction, float y = kEm16Floor)
    {
        cTestActor* p = bodyPlayer(x, y);
        p->setDirection(direction);
        return p;
    }

    // Unlike the cEm15 fixture, this helper takes no step after creation, so each test steps
    // before checking.
    template <class Em = cEm16a> Em* walker(float x, float y, uint8_t flags)
    {
        auto* e = makeEnemy<Em>(x, y, flags, 0, 0, 0, 0x16);
        return e;
    }

    // Compares the current motion's hash with the entry for `index` in the cEm16 motion table.
    static bool plays(cEm16* e, int32_t index) { return motionOf(e) == cEm16Names::kMotions[static_cast<size_t>(index)]; }
    // Landings are counted by the landing sounds requested so far; the tests compare differences
    // across a jump.
    int32_t landings() const { return soundRequests(cEm16::kSoundLand); }
};
} // namespace

TEST_F(cEm16Test, AtALedgeItTurnsWithoutALandingSpotAndJumpsSmallToALevelOneAndBigToAHigherOne)
{
    struct cCase
    {
        const char* name;
        float gapLeft;
        bool jumps;
        bool big;
    };
    const std::vector<cCase> cases = {
        {"pit", kEm16PitLeft, false, false},
        {"level", kEm16LevelGapLeft, true, false},
        {"higher", kEm16HighGapLeft, true, true},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case puts the player 200 beyond the gap and the walker 100 before it, 8 above the
        // floor (the next checks show it snapped down).
        lookAt(c.gapLeft - 40.0f, 128.0f);
        // The player beyond the gap: it faces him, toward the gap.
        player(c.gapLeft + 200.0f, 1);
        cEm16a* e = walker(c.gapLeft - 100.0f, kEm16Floor + 8.0f, 0);
        step(2);
        ASSERT_EQ(e->getDirection(), 0);
        ASSERT_FLOAT_EQ(e->getPos().y, kEm16Floor);
        const int32_t sounds = landings();
        // Either outcome can come first: the walker starts a jump, or it turns back (direction 1)
        // at the edge.
        ASSERT_TRUE(stepUntil([&] { return plays(e, cEm16::kMotionJumpStart) || e->getDirection() == 1; }, 120));
        if (!c.jumps)
        {
            EXPECT_EQ(e->getDirection(), 1);
            // It turned with its front edge, x + 16, at most 2 past the lip of the pit.
            EXPECT_LE(e->getPos().x + 16.0f, c.gapLeft + 2.0f);
            step(20);
            EXPECT_FLOAT_EQ(e->getPos().y, kEm16Floor);
            EXPECT_LT(e->getPos().x, c.gapLeft - 20.0f);
            e->requestEnd();
            step(1);
            continue;
        }
        // A big jump is chosen only for the higher floor.
        EXPECT_EQ(e->isBigJump(), c.big);
        ASSERT_TRUE(stepUntil([&] { return plays(e, cEm16::kMotionJump); }, 20));
        const IceVector3 start = e->getPos();
        float apex = start.y;
        int32_t apexFrame = 0;
        int32_t frames = 0;
        while (!plays(e, cEm16::kMotionJumpEnd) && frames < 80)
        {
            step(1);
            ++frames;
            // Tracks the highest y reached and the frame it was reached on, counted from the start
            // of the jump motion.
            if (e->getPos().y > apex)
            {
                apex = e->getPos().y;
                apexFrame = frames;
            }
        }
        ASSERT_TRUE(plays(e, cEm16::kMotionJumpEnd));
        // Expected rise: 40 for the big jump and 24 for the small one.
        const float height = c.big ? 40.0f : 24.0f;
        EXPECT_NEAR(apex - start.y, height, 1.5f);
        EXPECT_NEAR(apexFrame, c.big ? 20 : 18, 2);
        if (c.big)
        {
            // 2.4 px a frame, landing on the higher floor as the arc comes down through it.
            EXPECT_FLOAT_EQ(e->getPos().y, kEm16Floor + 16.0f);
            // The big jump covers 96 in about 40 frames, 2.4 px a frame, and lands on the floor at
            // 80.
            EXPECT_NEAR((e->getPos().x - start.x) / static_cast<float>(frames), 96.0f / 40.0f, 0.15f);
        }
        else
        {
            EXPECT_FLOAT_EQ(e->getPos().y, kEm16Floor);
            // The small jump carries it about 64 ahead in about 35 frames, landing at the same
            // height.
            EXPECT_NEAR(e->getPos().x - start.x, 64.0f, 4.0f);
            EXPECT_NEAR(frames, 35, 2);
        }
        step(12);
        // Twelve frames after touchdown, exactly one landing sound has been requested.
        EXPECT_EQ(landings() - sounds, 1) << "one landing sound a jump";
        EXPECT_TRUE(plays(e, cEm16::kMotionWalk0));
        e->requestEnd();
        step(1);
    }
}

TEST_F(cEm16Test, AJumpIntoAWallFallsStraightDownWithOneLandingSound)
{
    lookAt(kEm16WallGapLeft, 128.0f);
    player(kEm16WallGapLeft + 140.0f, 1);
    // Starts 60 before the gap, facing the player beyond it, so it jumps toward the wall on column
    // 151 (x 2416).
    cEm16a* e = walker(kEm16WallGapLeft - 60.0f, kEm16Floor, 0);
    step(2);
    ASSERT_EQ(e->getDirection(), 0);
    ASSERT_TRUE(stepUntil([&] { return plays(e, cEm16::kMotionJump); }, 120));
    const int32_t sounds = landings();
    // Hitting the wall shows up as a turn to direction 1.
    ASSERT_TRUE(stepUntil([&] { return e->getDirection() == 1; }, 40)) << "the wall turned it";
    const float hitX = e->getPos().x;
    float minX = hitX;
    float maxX = hitX;
    ASSERT_TRUE(stepUntil(
        [&]
        {
            minX = std::min(minX, e->getPos().x);
            maxX = std::max(maxX, e->getPos().x);
            return plays(e, cEm16::kMotionJumpEnd);
        },
        120));
    // After the turn, x varies by at most 1 until the landing motion.
    EXPECT_LE(maxX - minX, 1.0f) << "straight down";
    // It comes down to the low floor, below the height of the floor it jumped from.
    EXPECT_LT(e->getPos().y, kEm16Floor + 1.0f);
    step(10);
    EXPECT_EQ(landings() - sounds, 1);
    e->requestEnd();
    step(1);
}

TEST_F(cEm16Test, TheDropTestAgainstThePlayersFacingAndDistance)
{
    lookAt(240.0f, 128.0f);
    cTestActor* p = player(100.0f, 0);
    cEm16b* e = walker<cEm16b>(240.0f, 150.0f, 1);
    step(2);
    ASSERT_TRUE(e->isOnCeiling());
    struct cCase
    {
        int32_t playerDirection;
        float ahead; // the enemy's centre less the player's, in the player's direction of view
        bool drops;
    };
    // Facing 0, it drops for ahead in (0, 18] and behind down to -16. Facing 1, 10 and -10 drop
    // but 19 and -17 do not.
    const std::vector<cCase> cases = {
        {0, 0.0f, false},  {0, 1.0f, true},   {0, 18.0f, true},  {0, 18.5f, false}, {0, -16.0f, true},
        {0, -16.5f, false}, {1, 10.0f, true}, {1, -10.0f, true}, {1, 19.0f, false}, {1, -17.0f, false},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "facing " << c.playerDirection << " ahead " << c.ahead);
        // Converts "ahead in the player's view" into screen x. Facing 0, ahead is +x, so the
        // player goes to centre - ahead; facing 1 flips the sign.
        const float sign = c.playerDirection == 0 ? 1.0f : -1.0f;
        p->setDirection(c.playerDirection);
        p->setPos(IceVector3(e->getCenterPos().x - sign * c.ahead, kEm16Floor, 0.0f));
        EXPECT_EQ(e->chkPlayerBelow(), c.drops);
    }
    p->requestEnd();
    step(1);
    // With the player ended, the check is false.
    EXPECT_FALSE(e->chkPlayerBelow()) << "no player, no drop";
    e->requestEnd();
    step(1);
}

TEST_F(cEm16Test, ACeilingWalkerTurnsAtTheCeilingsEndsAndDropsOntoThePlayerWalkingUnderIt)
{
    lookAt(240.0f, 128.0f);
    cEm16b* e = walker<cEm16b>(240.0f, 150.0f, 1);
    step(2);
    ASSERT_TRUE(e->isOnCeiling());
    EXPECT_NEAR(e->getPos().y, kEm16Ceiling, 0.01f);
    // Without a player it walks the ceiling between its ends for ever, turning at both.
    int32_t turns = 0;
    int32_t direction = e->getDirection();
    for (int32_t i = 0; i < 600; ++i)
    {
        step(1);
        turns += e->getDirection() != direction ? 1 : 0;
        direction = e->getDirection();
        ASSERT_NEAR(e->getPos().y, kEm16Ceiling, 0.01f);
        // The ceiling runs over columns 2 to 27, x 32 to 448; the body edges, x ± 16, stay within
        // 2 of those ends.
        ASSERT_GE(e->getPos().x - 16.0f, 32.0f - 2.0f);
        ASSERT_LE(e->getPos().x + 16.0f, 448.0f + 2.0f);
    }
    // In 600 frames it must turn at least twice, once at each end.
    EXPECT_GE(turns, 2);
    EXPECT_TRUE(plays(e, cEm16::kMotionWalk1));

    // A player under it, facing it: it stops, drops 16, falls onto the floor and walks on there.
    const int32_t sounds = landings();
    cTestActor* p = player(240.0f, 1);
    // Up to 700 frames, allowing it to walk back over from wherever the earlier loop left it.
    ASSERT_TRUE(stepUntil([&] { return e->isFalling(); }, 700));
    EXPECT_FALSE(e->isOnCeiling());
    // Leaving the ceiling switches it to the floor body, 15 high.
    EXPECT_FLOAT_EQ(e->cHitWork::getMoveBody().height, 15.0f) << "the floor body";
    ASSERT_TRUE(stepUntil([&] { return !e->isFalling(); }, 120));
    EXPECT_FLOAT_EQ(e->getPos().y, kEm16Floor);
    EXPECT_EQ(landings() - sounds, 1);
    ASSERT_TRUE(stepUntil([&] { return plays(e, cEm16::kMotionWalk0); }, 30));
    step(30);
    EXPECT_FLOAT_EQ(e->getPos().y, kEm16Floor);
    e->requestEnd();
    p->requestEnd();
    step(1);
}

TEST_F(cEm16Test, TheAmbusherShowsItselfOnlyOnceThePlayerIsMoreThan216PastFacingHim)
{
    for (const uint8_t flags : {uint8_t{2}, uint8_t{3}})
    {
        SCOPED_TRACE(int(flags));
        lookAt(240.0f, 128.0f);
        cTestActor* p = player(100.0f, 0);
        cEm16a* e = walker(240.0f, flags == 3 ? 150.0f : kEm16Floor, flags);
        step(3);
        // The ambusher's view margin is 216, matching the distance that reveals it.
        EXPECT_FLOAT_EQ(e->getViewMarginX(), 216.0f);
        ASSERT_EQ(e->getDirection(), 1) << "it faces the player at first";
        EXPECT_FALSE(e->getOwnVisible());
        // While hidden it cannot hit or be hit.
        EXPECT_EQ(e->getHitFlags() & cHitWork::kHitActive, 0u);
        const float c = e->getCenterPos().x;
        // 215 past its centre keeps it hidden; 217, below, shows it.
        p->setPos(IceVector3(c + 215.0f, kEm16Floor, 0.0f));
        step(5);
        EXPECT_FALSE(e->getOwnVisible());
        p->setPos(IceVector3(c + 217.0f, kEm16Floor, 0.0f));
        step(2);
        EXPECT_TRUE(e->getOwnVisible());
        EXPECT_NE(e->getHitFlags() & cHitWork::kHitActive, 0u);
        EXPECT_EQ(e->getDirection(), 0) << "turned toward the player";
        // Flags 3 started at y 150 and shows itself on the ceiling; flags 2 shows itself on the
        // floor.
        EXPECT_EQ(e->isOnCeiling(), flags == 3);
        e->requestEnd();
        p->requestEnd();
        step(1);
    }
    // Without a player the wait never ends.
    cEm16a* alone = walker(240.0f, kEm16Floor, 2);
    // Without a player, 120 frames pass and it stays hidden and alive.
    step(120);
    EXPECT_FALSE(alone->getOwnVisible());
    EXPECT_FALSE(alone->isEndRequested());
    alone->requestEnd();
    step(1);
}

TEST_F(cEm16Test, FallingInItAppearsInTheAirAndLandsWithOneSoundWhileOddFlagsWalkTheFloor)
{
    lookAt(240.0f, 128.0f);
    player(60.0f, 0);
    const int32_t sounds = landings();
    // Flags 6 starts 86 above the floor and stays in the air, playing the appear motion, until it
    // falls.
    cEm16a* in = walker(300.0f, 150.0f, 6);
    step(3);
    EXPECT_TRUE(plays(in, cEm16::kMotionAppear));
    EXPECT_GT(in->getPos().y, 140.0f) << "no snap to the ground";
    ASSERT_TRUE(stepUntil([&] { return plays(in, cEm16::kMotionStay0); }, 120));
    // It lands on the floor at 64 and switches to the stay motion.
    EXPECT_FLOAT_EQ(in->getPos().y, kEm16Floor);
    step(20);
    EXPECT_EQ(landings() - sounds, 1);
    in->requestEnd();
    step(1);

    // Flags 9 is snapped to the floor at once, visible, and walks there.
    cEm16a* odd = walker(300.0f, 100.0f, 9);
    step(3);
    EXPECT_FALSE(odd->isOnCeiling());
    EXPECT_FLOAT_EQ(odd->getPos().y, kEm16Floor) << "snapped to the floor";
    EXPECT_TRUE(odd->getOwnVisible());
    step(10);
    EXPECT_TRUE(plays(odd, cEm16::kMotionWalk0));
    odd->requestEnd();
    step(1);
}

TEST_F(cEm16Test, AGeneratedWalkerAtOrAboveTheCameraCentreWalksTheCeiling)
{
    lookAt(240.0f, 128.0f);
    player(60.0f, 0);
    auto* generator = static_cast<cGnt16bTemp*>(
        cGnt16bTemp::create(IceVector3(240.0f, 100.0f, 0.0f), cGnt16bTemp::kType, 0, 0, 0, 0, 0x16));
    generator->attachToLayer(cGntWork::kLayer, nullptr, true);
    step(1);
    struct cCase
    {
        float y;
        uint32_t flags;
    };
    // lookAt put the camera centre at y 128. A spawn at 128 or above gets flags 5 and walks the
    // ceiling; 127.5 or below gets flags 4 and walks the floor.
    for (const cCase& c : {cCase{128.0f, 5}, cCase{170.0f, 5}, cCase{127.5f, 4}, cCase{80.0f, 4}})
    {
        SCOPED_TRACE(c.y);
        cGntWork::SpawnRecord record;
        record.position = IceVector3(240.0f, c.y, 0.0f);
        // The spawned walker is not attached to a layer here; the test attaches it itself.
        cWork* made = generator->spawnEnemy(record);
        auto* e = dynamic_cast<cEm16b*>(made);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->getFlags(), c.flags);
        e->attachToLayer(cEm16::kLayer, nullptr, true);
        step(3);
        EXPECT_EQ(e->isOnCeiling(), c.flags == 5);
        // It snaps to the ceiling underside or to the floor, according to its flags.
        EXPECT_NEAR(e->getPos().y, c.flags == 5 ? kEm16Ceiling : kEm16Floor, 0.01f);
        e->requestEnd();
        step(1);
    }
    generator->requestEnd();
    step(1);
}

TEST_F(cEm16Test, AMissingSpriteSetLogsOnceAndTheWalkersLeaveUndefeated)
{
    struct cEm16Bare : cEm16a
    {
        explicit cEm16Bare(float x) : cEm16a(IceVector3(x, kEm16Floor, 0.0f), 0, 0, 0, 0, 0) {}
        const char* getSpriteFile() override { return "Em_16_missing.osb"; }
    };
    testing::internal::CaptureStderr();
    player(60.0f, 0);
    IceTSharedPointer<cEm16Bare> first(new cEm16Bare(200.0f));
    // Two walkers share the one missing set, to show that the load failure is logged once, not
    // once per walker.
    IceTSharedPointer<cEm16Bare> second(new cEm16Bare(260.0f));
    first->attachToLayer(cEm16::kLayer, nullptr, true);
    second->attachToLayer(cEm16::kLayer, nullptr, true);
    step(3);
    const std::string log = testing::internal::GetCapturedStderr();
    size_t count = 0;
    for (size_t at = log.find("Em_16_missing.osb"); at != std::string::npos;
         at = log.find("Em_16_missing.osb", at + 1))
    {
        ++count;
    }
    // The missing file's name appears exactly once in the log.
    EXPECT_EQ(count, 1u) << log;
    for (cEm16Bare* e : {first.get(), second.get()})
    {
        // Both walkers ask to end without being marked finished: they leave undefeated.
        EXPECT_TRUE(e->isEndRequested());
        EXPECT_FALSE(e->isFinished());
    }
}

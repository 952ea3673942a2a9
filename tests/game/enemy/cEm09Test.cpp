// The pacing walkers in a room: how a decision chooses its walk (ledges, the player, home, none), what ends a
// walk, the pauses and the attack between walks, the fall and a missing sprite set.

#include "game/enemy/cEm09.h"

#include "engine/world/IceObjSeq.h"
#include "engine/world/IceScroll.h"
#include "game/gimmick/cGmkChips.h"
#include "tests/game/enemy/cEmRoomFixture.h"
#include "tests/game/support/cRandomScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr float kEm09Ground = 16.0f;
/// The pit in the floor, pixels: the floor ends at its left and starts again at its right.
constexpr float kEm09PitLeft = 480.0f;
constexpr float kEm09PitRight = 544.0f;
/// The wall one chip high on the floor, pixels.
constexpr float kEm09WallLeft = 320.0f;
/// The shelf the fall test takes away: columns 38-41, row 6 (its top at y 112).
constexpr int32_t kEm09ShelfFirst = 38;
constexpr int32_t kEm09ShelfLast = 41;
constexpr int32_t kEm09ShelfRow = 6;
constexpr float kEm09ShelfTop = 112.0f;
constexpr uint16_t kEm09Empty = 0;

class cEm09Test : public cEmFamilyRoom
{
protected:
    void SetUp() override
    {
        cEmFamilyRoom::SetUp();
        tile('.', 0, kEm09Empty);
        tile('#', 16, 1);
        tile('B', 16, 2);
        constexpr int32_t kWidth = 60;
        constexpr int32_t kHeight = 12;
        cRoom room;
        room.rows.assign(kHeight, std::string(kWidth, '.'));
        const auto at = [&](int32_t column, int32_t row) -> char&
        { return room.rows[kHeight - 1 - row][column]; };
        for (int32_t c = 0; c < kWidth; ++c)
        {
            at(c, 0) = c >= 30 && c <= 33 ? '.' : '#';
        }
        at(20, 1) = '#';
        for (int32_t c = kEm09ShelfFirst; c <= kEm09ShelfLast; ++c)
        {
            at(c, kEm09ShelfRow) = 'B';
        }
        const std::vector<IceSetObjInfo> rows = {cEm09a::typeRow(), cEm09b::typeRow()};
        setUpFamily(rows, {cEm09a::kSpriteSet, cEm09b::kSpriteSet}, room, 480.0f, 112.0f);
    }

    /// The stand-in player, its feet at (x, y), a body 16 × 32 centred over them.
    cTestActor* player(float x, float y = kEm09Ground) { return bodyPlayer(x, y); }

    /// A pacer at (x, y) whose first forward flag is `forward` (the top bit of the generator's next word).
    template <class T> T* pacer(float x, bool forward = true, float y = kEm09Ground)
    {
        mRandom.clear();
        mRandom.raw({forward ? 0x12345678u : 0x92345678u});
        auto* e = makeEnemy<T>(x, y, 0, 0, 0, 0, 0x55);
        return e;
    }

    static bool stays(cEm09* e) { return motionOf(e) == cEm09aNames::kMotions[0]; }

    /// Steps until the pacer chooses its next walk (the frame its next decision will act instead).
    bool untilWalkChosen(cEm09* e, int32_t limit = 200)
    {
        if (e->isActionNext() && !stepUntil([&] { return !e->isActionNext(); }, limit))
        {
            return false;
        }
        return stepUntil([&] { return e->isActionNext(); }, limit);
    }

    /// From a walk just chosen, the pixels it covers (signed) once it stands again.
    float walked(cEm09* e)
    {
        const float from = e->getPos().x;
        EXPECT_TRUE(stepUntil([&] { return stays(e); }, 120));
        step(3);
        return e->getPos().x - from;
    }

    /// The motion of every frame for `frames` frames, as runs of (motion, frames).
    std::vector<std::pair<uint32_t, int32_t>> motionRuns(cEm09* e, int32_t frames)
    {
        std::vector<std::pair<uint32_t, int32_t>> runs;
        for (int32_t i = 0; i < frames; ++i)
        {
            step(1);
            const uint32_t m = motionOf(e);
            if (runs.empty() || runs.back().first != m)
            {
                runs.push_back({m, 0});
            }
            ++runs.back().second;
        }
        return runs;
    }

    cRandomScript mRandom;
};

TEST_F(cEm09Test, WithTheFloorEndingJustPastOneSideItAlwaysWalksFortyTheOtherWay)
{
    struct cCase
    {
        float x;         // the pacer: its body's edge 1 px from the pit's
        float player;    // the player's x; 0 for none
        float direction; // of the walk
    };
    const std::vector<cCase> cases = {
        {kEm09PitRight + 5.0f, 0.0f, 1.0f},   {kEm09PitRight + 5.0f, 420.0f, 1.0f},
        {kEm09PitRight + 5.0f, 600.0f, 1.0f}, {kEm09PitRight + 5.0f, 800.0f, 1.0f},
        {kEm09PitLeft - 5.0f, 0.0f, -1.0f},   {kEm09PitLeft - 5.0f, 300.0f, -1.0f},
        {kEm09PitLeft - 5.0f, 470.0f, -1.0f}, {kEm09PitLeft - 5.0f, 600.0f, -1.0f},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + " player " + std::to_string(c.player));
        cTestActor* p = c.player != 0.0f ? player(c.player) : nullptr;
        cEm09a* e = pacer<cEm09a>(c.x);
        ASSERT_TRUE(untilWalkChosen(e));
        EXPECT_EQ(e->getMoveSign(), static_cast<int32_t>(c.direction));
        EXPECT_FLOAT_EQ(e->getWalkDistance(), cEm09::kShortWalk);
        EXPECT_NEAR(walked(e), 40.0f * c.direction, 4.0f);
        EXPECT_FLOAT_EQ(e->getPos().y, kEm09Ground);
        e->requestEnd();
        if (p != nullptr)
        {
            p->requestEnd();
        }
        step(2);
    }
}

TEST_F(cEm09Test, AForwardWalkGoesFortyTowardANearPlayerAndFiftySixTowardOneEightyOrFarther)
{
    struct cCase
    {
        float gap; // the player's body centre ahead of the pacer
        float distance;
    };
    for (const cCase& c :
         {cCase{60.0f, 40.0f}, cCase{79.0f, 40.0f}, cCase{80.0f, 56.0f}, cCase{160.0f, 56.0f}})
    {
        SCOPED_TRACE(c.gap);
        constexpr float kX = 600.0f;
        cTestActor* p = player(kX + c.gap);
        cEm09a* e = pacer<cEm09a>(kX, true);
        ASSERT_TRUE(untilWalkChosen(e));
        EXPECT_EQ(e->getDirection(), 0) << "it faces the player";
        EXPECT_TRUE(e->isWalkingForward());
        EXPECT_EQ(e->getMoveSign(), 1);
        EXPECT_FLOAT_EQ(e->getWalkDistance(), c.distance);
        EXPECT_NEAR(walked(e), c.distance, 4.0f);
        e->requestEnd();
        p->requestEnd();
        step(2);
    }
}

TEST_F(cEm09Test, JumpedOverItTurnsToThePlayerAndBacksAwayThenKeepsBackingWhileThePlayerIsNear)
{
    constexpr float kX = 600.0f;
    cTestActor* p = player(kX + 60.0f);
    cEm09a* e = pacer<cEm09a>(kX, true);
    ASSERT_TRUE(untilWalkChosen(e));
    const float firstWalk = walked(e);
    ASSERT_GT(firstWalk, 36.0f);
    // The player leaps over it and lands 30 px behind it.
    p->setPos(IceVector3(e->getPos().x - 30.0f, kEm09Ground, 0.0f));
    ASSERT_TRUE(untilWalkChosen(e));
    EXPECT_EQ(e->getDirection(), 1) << "turned to face the player";
    EXPECT_EQ(e->getMoveSign(), 1) << "backing away";
    EXPECT_FALSE(e->isWalkingForward());
    EXPECT_NEAR(walked(e), 40.0f, 4.0f);
    EXPECT_LT(e->getMotion().getValue(IceObjMotion::kScaleX), 0.0f) << "mirrored";
    // Its last walk went backward: the next one backs on, long while the player is within 48 px.
    p->setPos(IceVector3(e->getPos().x - 40.0f, kEm09Ground, 0.0f));
    ASSERT_TRUE(untilWalkChosen(e));
    EXPECT_EQ(e->getMoveSign(), 1);
    EXPECT_FLOAT_EQ(e->getWalkDistance(), cEm09::kLongWalk);
}

TEST_F(cEm09Test, FourHundredPixelsOrMoreFromHomeItWalksBack)
{
    struct cCase
    {
        float home;
        float away;
        float player; // far on the side a forward walk would take
        int32_t sign;
    };
    const std::vector<cCase> cases = {{260.0f, 400.0f, 900.0f, -1},
                                      {260.0f, 399.0f, 900.0f, 1},
                                      {700.0f, -400.0f, 20.0f, 1},
                                      {700.0f, -399.0f, 20.0f, -1}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.away);
        cTestActor* p = player(c.player);
        cEm09a* e = pacer<cEm09a>(c.home, true);
        step(2);
        ASSERT_FLOAT_EQ(e->getHomeX(), c.home);
        // Carried away after its first walk, a forward one; it faces the player.
        ASSERT_TRUE(untilWalkChosen(e));
        ASSERT_TRUE(stepUntil([&] { return stays(e); }, 60));
        step(2);
        e->setPos(IceVector3(c.home + c.away, kEm09Ground, 0.0f));
        e->setDirection(c.player > c.home ? 0 : 1);
        ASSERT_TRUE(e->isWalkingForward());
        ASSERT_TRUE(untilWalkChosen(e));
        EXPECT_EQ(e->getMoveSign(), c.sign);
        e->requestEnd();
        p->requestEnd();
        step(2);
    }
}

TEST_F(cEm09Test, WithoutAPlayerTheWalksAlternateFromTheTopBitOfTheFirstWord)
{
    struct cCase
    {
        bool forward; // the word's top bit clear
        std::vector<int32_t> signs;
    };
    // Facing right: a first flag of 0.0 (top bit set) walks the facing way first, a flag of 1.0 the other.
    for (const cCase& c : {cCase{false, {1, -1, 1, -1}}, cCase{true, {-1, 1, -1, 1}}})
    {
        cEm09a* e = pacer<cEm09a>(600.0f, c.forward);
        std::vector<int32_t> signs;
        for (int32_t i = 0; i < 4; ++i)
        {
            ASSERT_TRUE(untilWalkChosen(e));
            signs.push_back(e->getMoveSign());
        }
        EXPECT_EQ(signs, c.signs) << c.forward;
        e->requestEnd();
        step(2);
    }
}

TEST_F(cEm09Test, AWallEndsAWalkEarlyAndItStaysFiveFramesBeforeItsAttackOfThirtyFour)
{
    // It faces the player far beyond the wall: a forward walk of 56 px that the wall cuts short.
    cTestActor* p = player(kEm09WallLeft - 200.0f);
    cEm09b* e = pacer<cEm09b>(kEm09WallLeft + 16.0f + 30.0f, true);
    ASSERT_TRUE(untilWalkChosen(e));
    ASSERT_EQ(e->getMoveSign(), -1);
    ASSERT_FLOAT_EQ(e->getWalkDistance(), cEm09::kLongWalk);
    ASSERT_TRUE(stepUntil([&] { return stays(e); }, 60));
    // Its move body (offset 2 px left) stands against the wall's right face.
    EXPECT_NEAR(e->getPos().x - 2.0f - 4.0f, kEm09WallLeft + 16.0f, 0.01f);
    const int32_t sounds = soundRequests(cEm09b::kSoundAttack);
    const auto runs = motionRuns(e, 36);
    using cEm09bNames::kMotions;
    ASSERT_GE(runs.size(), 5u);
    EXPECT_EQ(runs[0], std::make_pair(kMotions[cEm09b::kMotionStay], 4)) << "its first stay frame was seen";
    EXPECT_EQ(runs[1], std::make_pair(kMotions[cEm09b::kMotionAttackStart], 5));
    EXPECT_EQ(runs[2], std::make_pair(kMotions[cEm09b::kMotionAttack], 17));
    EXPECT_EQ(runs[3], std::make_pair(kMotions[cEm09b::kMotionAttackEnd], 3));
    EXPECT_EQ(runs[4].first, kMotions[cEm09b::kMotionStay]);
    EXPECT_EQ(soundRequests(cEm09b::kSoundAttack), sounds + 1);
    p->requestEnd();
}

TEST_F(cEm09Test, ASolidPlatformAheadEndsAWalkEarly)
{
    // A block 16 wide standing on the floor 30 px left of the pacer; the player far left beyond it.
    constexpr float kX = 700.0f;
    constexpr float kBlockX = kX - 30.0f;
    auto* block = new cTestActor(cWork::kKindGimmick);
    block->setPos(IceVector3(kBlockX, kEm09Ground, 0.0f));
    block->attachToLayer(cEm09::kLayer, nullptr, true);
    block->setObjAdjust(IceObjAdjust::Shape{0.0f, 16.0f, 16.0f, 32.0f}, 0x10u);
    block->getObjAdjust()->update();
    cTestActor* p = player(kX - 260.0f);
    cEm09a* e = pacer<cEm09a>(kX, true);
    ASSERT_TRUE(untilWalkChosen(e));
    ASSERT_EQ(e->getMoveSign(), -1);
    ASSERT_FLOAT_EQ(e->getWalkDistance(), cEm09::kLongWalk);
    EXPECT_GT(walked(e), -30.0f);
    // Its move body (offset 2 px left, 8 wide) stands against the block's right face.
    EXPECT_NEAR(e->getPos().x - 2.0f - 4.0f, kBlockX + 8.0f, 0.01f);
    EXPECT_TRUE(stays(e));
    p->requestEnd();
}

TEST_F(cEm09Test, TheAttackEndsWithNineFramesOfStayAndThePauseBetweenWalksLastsThirtyOne)
{
    using cEm09bNames::kMotions;
    const auto isWalk = [](uint32_t m)
    { return m == kMotions[cEm09b::kMotionWalk0] || m == kMotions[cEm09b::kMotionWalk1]; };
    for (const bool attacker : {true, false})
    {
        SCOPED_TRACE(attacker);
        cTestActor* p = player(800.0f);
        cEm09* e = attacker ? static_cast<cEm09*>(pacer<cEm09b>(400.0f)) : pacer<cEm09a>(400.0f);
        ASSERT_TRUE(untilWalkChosen(e));
        ASSERT_TRUE(stepUntil([&] { return stays(e); }, 60));
        const auto runs = motionRuns(e, 60);
        if (attacker)
        {
            ASSERT_GE(runs.size(), 6u);
            EXPECT_EQ(runs[4], std::make_pair(kMotions[cEm09b::kMotionStay], 9));
            EXPECT_TRUE(isWalk(runs[5].first));
        }
        else
        {
            // Five frames of stay after the walk (the first one seen before the runs), then the pause of 31.
            ASSERT_GE(runs.size(), 2u);
            EXPECT_EQ(runs[0], std::make_pair(kMotions[cEm09b::kMotionStay], 4 + 31));
            EXPECT_TRUE(isWalk(runs[1].first));
        }
        e->requestEnd();
        p->requestEnd();
        step(2);
    }
}

TEST_F(cEm09Test, ItNeverWalksOffALedge)
{
    // The player waits across the pit: walks toward it end at the edge.
    player(kEm09PitRight + 60.0f);
    cEm09b* e = pacer<cEm09b>(kEm09PitLeft - 30.0f, true);
    float reach = 0.0f;
    for (int32_t i = 0; i < 900; ++i)
    {
        step(1);
        ASSERT_FLOAT_EQ(e->getPos().y, kEm09Ground) << i;
        ASSERT_LE(e->getPos().x + 4.0f, kEm09PitLeft + 2.0f) << i;
        reach = std::max(reach, e->getPos().x + 4.0f);
    }
    EXPECT_GE(reach, kEm09PitLeft - 4.0f) << "it came up to the edge";
}

TEST_F(cEm09Test, ItsFloorTakenAwayItFallsStepPingTwiceAFrameAndWalksOnWhereItLands)
{
    const float x = (kEm09ShelfFirst + 2) * 16.0f;
    cEm09a* e = pacer<cEm09a>(x, true, kEm09ShelfTop + 20.0f);
    step(2);
    ASSERT_FLOAT_EQ(e->getPos().y, kEm09ShelfTop) << "snapped onto the shelf";
    for (int32_t c = kEm09ShelfFirst; c <= kEm09ShelfLast; ++c)
    {
        ASSERT_TRUE(cGmkChips::currentMap()->setChipIndex(0, c, kEm09ShelfRow, kEm09Empty));
    }
    // A fall from rest under a = −200 / 21² px per frame², integrated twice a frame and moved by each
    // frame's step twice: after n frames about |a| (2n² − n) down (integrated and moved once a frame it
    // would be |a| n² / 2).
    constexpr float kAcceleration = 200.0f / (21.0f * 21.0f);
    constexpr float kFrames = 10.0f;
    ASSERT_TRUE(stepUntil([&] { return e->getPos().y < kEm09ShelfTop - 0.01f; }, 10));
    const float top = e->getPos().y;
    step(static_cast<int32_t>(kFrames));
    EXPECT_NEAR(top - e->getPos().y, kAcceleration * (2.0f * kFrames * kFrames - kFrames),
                kAcceleration * 4.0f * kFrames);
    ASSERT_TRUE(stepUntil([&] { return e->getPos().y == kEm09Ground; }, 60));
    step(1);
    EXPECT_FALSE(e->getMotion().isMoving(IceObjMotion::kPosY)) << "the fall stops where it lands";
    ASSERT_TRUE(untilWalkChosen(e));
    EXPECT_NE(walked(e), 0.0f);
}

TEST_F(cEm09Test, WithoutItsSpriteSetItLeavesUndefeated)
{
    struct cBare : cEm09b
    {
        cBare() : cEm09b(IceVector3(300.0f, kEm09Ground, 0.0f), 0, 0, 0, 0, 0) {}
        const char* getSpriteFile() override { return "Em09_missing.osb"; }
    };
    std::vector<IceTSharedPointer<cBare>> bare;
    for (int32_t i = 0; i < 2; ++i)
    {
        bare.emplace_back(new cBare);
        bare.back()->attachToLayer(cEm09::kLayer, nullptr, true);
    }
    testing::internal::CaptureStderr();
    step(2);
    const std::string log = testing::internal::GetCapturedStderr();
    for (const auto& e : bare)
    {
        EXPECT_TRUE(e->isEndRequested());
        EXPECT_FALSE(e->isFinished());
    }
    size_t lines = 0;
    for (size_t at = log.find("Em09_missing.osb"); at != std::string::npos;
         at = log.find("Em09_missing.osb", at + 1))
    {
        ++lines;
    }
    EXPECT_EQ(lines, 1u) << log;
}
} // namespace

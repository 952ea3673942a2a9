// The patrolling lobber and its shell in a room: the walk decisions (ledges, the player, home), the walk
// cycle between attacks, the shells of each form and their alternating lobs, the attack skipped near the top
// of the screen, a jump that meets a wall, and the shell's two parabolas, its floor contact and its freeze.

#include "game/enemy/cEm19.h"

#include "game/enemy/shot/cEshEm19.h"
#include "tests/game/enemy/cEmRoomFixture.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{
/// The room: 100 chips by 16, floors 32 high. From the left: a floor (columns 0-29) ending at a pit to the
/// world's bottom (30-35); a short floor (36-37) before a wall (38, up to y 96); the pen, closed by walls at
/// 38 and 59 (its floor 39-58, x 624-944); a floor (60-79) ending at a gap with a floor 16 high (80-81)
/// under a wall hanging down to y 64 (81-82); the floor beyond (82-99).
constexpr float kEm19Floor = 32.0f;
constexpr float kEm19PitLeft = 480.0f;
constexpr float kEm19PitRight = 576.0f;
constexpr float kEm19PenMiddle = 784.0f;
constexpr float kEm19GapLeft = 1280.0f;

void em19Fill(std::vector<std::string>& rows, int32_t c0, int32_t c1, float y0, float y1)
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

class cEm19Test : public cEmFamilyRoom
{
protected:
    void SetUp() override
    {
        cEmFamilyRoom::SetUp();
        cRoom room;
        room.rows.assign(16, std::string(100, '.'));
        em19Fill(room.rows, 0, 29, 0.0f, kEm19Floor);
        em19Fill(room.rows, 36, 79, 0.0f, kEm19Floor);
        em19Fill(room.rows, 38, 38, kEm19Floor, 96.0f);
        em19Fill(room.rows, 59, 59, kEm19Floor, 96.0f);
        em19Fill(room.rows, 80, 81, 0.0f, 16.0f);
        em19Fill(room.rows, 81, 82, 64.0f, 256.0f);
        em19Fill(room.rows, 82, 99, 0.0f, kEm19Floor);
        const std::vector<IceSetObjInfo> rows = {cEm19::typeRow()};
        setUpFamily(rows, {cEm19::kSpriteSet, cEm19::kStrongSpriteSet}, room, kEm19PenMiddle, 112.0f);
    }

    cTestActor* player(float x, float y = kEm19Floor) { return bodyPlayer(x, y); }

    cEm19* lobber(float x, uint8_t flags, float y = kEm19Floor)
    {
        auto* e = makeEnemy<cEm19>(x, y, flags, 0, 0, 0, 0x19);
        return e;
    }

    std::vector<cEshEm19*> shells()
    {
        return live<cEshEm19>(cEshWork::kLayer);
    }
};
} // namespace

TEST_F(cEm19Test, AWalkerNextToALedgeWalksAwayFromItWhateverThePlayerDoes)
{
    struct cCase
    {
        float x;
        float playerX;
        int32_t direction;
    };
    // Right at the pit's left edge, then right at its right edge; the player pulls toward the pit each time.
    for (const cCase& c : {cCase{kEm19PitLeft - 10.0f, kEm19PitLeft + 150.0f, -1},
                           cCase{kEm19PitRight + 10.0f, kEm19PitRight - 150.0f, 1}})
    {
        SCOPED_TRACE(c.x);
        lookAt(c.x, 112.0f);
        cTestActor* p = player(c.playerX);
        cEm19* e = lobber(c.x, 0);
        ASSERT_TRUE(stepUntil([&] { return e->getWalkLength() > 0.0f; }, 10));
        EXPECT_EQ(e->getWalkDirection(), c.direction);
        e->requestEnd();
        p->requestEnd();
        step(1);
    }
}

TEST_F(cEm19Test, TheWalkDecisionOverThePlayersDistanceAndTheHome)
{
    struct cCase
    {
        const char* name;
        float dx;     // the player's body centre less the enemy's centre, the enemy facing right
        float shift;  // how far the enemy stands right of its home
        int32_t direction; // 0: either way
        float length;
        int32_t facingAfter;
    };
    const std::vector<cCase> cases = {
        {"near", 48.0f, 0.0f, -1, 40.0f, 0},
        {"close", 10.0f, 0.0f, -1, 40.0f, 0},
        {"middle", 48.5f, 0.0f, 0, 24.0f, 0},
        {"middle far", 111.5f, 0.0f, 0, 24.0f, 0},
        {"far", 112.0f, 0.0f, 1, 24.0f, 0},
        {"behind", -30.0f, 0.0f, 1, 24.0f, 1},
        {"not yet past home", 60.0f, 239.5f, 0, 24.0f, 0},
        {"past home", 200.0f, 240.0f, -1, 24.0f, 0},
        {"past home, the player near", 30.0f, 240.0f, -1, 24.0f, 0},
    };
    cTestActor* p = player(kEm19PenMiddle + 100.0f);
    cEm19* e = lobber(kEm19PenMiddle, 0);
    step(2);
    const float home = e->getHomeX();
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        e->setDirection(0);
        e->setPos(IceVector3(home + c.shift, kEm19Floor, 0.0f));
        p->setPos(IceVector3(e->getCenterPos().x + c.dx, kEm19Floor, 0.0f));
        int32_t direction = 0;
        float length = 0.0f;
        e->chooseWalk(direction, length);
        if (c.direction != 0)
        {
            EXPECT_EQ(direction, c.direction);
        }
        else
        {
            EXPECT_EQ(std::abs(direction), 1);
        }
        EXPECT_FLOAT_EQ(length, c.length);
        EXPECT_EQ(e->getDirection(), c.facingAfter);
    }
    e->requestEnd();
    p->requestEnd();
    step(1);
}

TEST_F(cEm19Test, OneTwoThreeWalksBetweenAttacksAndTheLobsOfEachForm)
{
    struct cCase
    {
        uint8_t flags;
        size_t most;
    };
    for (const cCase& c : {cCase{0, 1}, cCase{2, 3}})
    {
        SCOPED_TRACE(int(c.flags));
        cTestActor* p = player(kEm19PenMiddle + 80.0f);
        cEm19* e = lobber(kEm19PenMiddle, c.flags);
        std::vector<int32_t> cycles;
        std::vector<std::vector<bool>> attacks;
        // The shells of the form before still lie against the pen's walls.
        std::set<uint64_t> seen;
        for (cEshEm19* s : shells())
        {
            seen.insert(s->getCreationSerial());
        }
        int32_t lastShot = -100;
        for (int32_t i = 0; i < 900; ++i)
        {
            step(1);
            if (cycles.empty() || cycles.back() != e->getWalkCycle())
            {
                cycles.push_back(e->getWalkCycle());
            }
            for (cEshEm19* s : shells())
            {
                if (seen.insert(s->getCreationSerial()).second)
                {
                    if (i - lastShot > 20)
                    {
                        attacks.emplace_back();
                    }
                    lastShot = i;
                    attacks.back().push_back(std::fabs(s->getMotionVelocity(IceObjMotion::kPosX)) < 1.4f);
                    // Five ahead of the feet and 35 up, in the lobber's facing.
                    EXPECT_NEAR(s->getPos().y, kEm19Floor + 35.0f, 4.0f);
                }
            }
        }
        ASSERT_GE(cycles.size(), 4u);
        for (size_t i = 0; i < cycles.size(); ++i)
        {
            EXPECT_EQ(cycles[i], static_cast<int32_t>(i % 3) + 1) << i;
        }
        ASSERT_GE(attacks.size(), 3u);
        size_t most = 0;
        for (const std::vector<bool>& lobs : attacks)
        {
            most = std::max(most, lobs.size());
            EXPECT_GE(lobs.size(), 1u);
            EXPECT_LE(lobs.size(), c.most);
            for (size_t k = 1; k < lobs.size(); ++k)
            {
                EXPECT_NE(lobs[k], lobs[k - 1]) << "short and long alternate";
            }
        }
        if (c.most > 1)
        {
            EXPECT_GT(most, 1u) << "some attack lobbed more than one";
        }
        e->requestEnd();
        p->requestEnd();
        step(1);
    }
}

TEST_F(cEm19Test, NearTheTopOfTheScreenItLobsNothingButTheCycleGoesOn)
{
    // The screen's top 48 above its feet.
    lookAt(kEm19PenMiddle, kEm19Floor + 48.0f - 120.0f);
    cTestActor* p = player(kEm19PenMiddle + 80.0f);
    cEm19* e = lobber(kEm19PenMiddle, 2);
    ASSERT_TRUE(stepUntil([&] { return e->getWalkCycle() == 3; }, 600));
    EXPECT_TRUE(shells().empty());
    EXPECT_EQ(soundRequests(cEm19::kSoundShot), 0);
    e->requestEnd();
    p->requestEnd();
    step(1);
}

TEST_F(cEm19Test, AJumpThatMeetsAWallDropsStraightAndTheNextWalkReverses)
{
    lookAt(kEm19GapLeft, 112.0f);
    cTestActor* p = player(kEm19GapLeft + 150.0f);
    cEm19* e = lobber(kEm19GapLeft - 25.0f, 1);
    ASSERT_TRUE(stepUntil([&] { return e->isTurnRequested(); }, 200));
    EXPECT_EQ(e->getWalkDirection(), 1);
    const float x = e->getPos().x;
    ASSERT_TRUE(stepUntil([&] { return e->isOnGroundFlag() != 0; }, 120));
    EXPECT_NEAR(e->getPos().x, x, 1.0f) << "straight down";
    EXPECT_FLOAT_EQ(e->getPos().y, 16.0f) << "into the gap";
    ASSERT_TRUE(stepUntil([&] { return !e->isTurnRequested(); }, 200));
    EXPECT_EQ(e->getWalkDirection(), -1);
    e->requestEnd();
    p->requestEnd();
    step(1);
}

TEST_F(cEm19Test, AShellFliesItsParabolaAndTheFloorDoesNotEndIt)
{
    struct cCase
    {
        uint8_t shortLob;
        float reach;
        float height;
    };
    for (const cCase& c : {cCase{1, 72.0f, 45.0f}, cCase{0, 96.0f, 54.0f}})
    {
        SCOPED_TRACE(c.reach);
        lookAt(kEm19PenMiddle, 112.0f);
        cEshEm19::cCreateParam param;
        param.position = IceVector3(kEm19PenMiddle - 60.0f, 80.0f, 0.0f);
        param.direction = 0;
        param.shortLob = c.shortLob;
        param.spriteFile = cEm19::kSpriteSet;
        IceTSharedPointer<cEshEm19> s(cEshEm19::create(param));
        ASSERT_TRUE(s);
        const IceVector3 start = s->getPos();
        float apex = start.y;
        int32_t apexFrame = 0;
        float crossX = 0.0f;
        int32_t crossFrame = 0;
        for (int32_t i = 1; i <= 70 && crossFrame == 0; ++i)
        {
            step(1);
            if (s->getPos().y > apex)
            {
                apex = s->getPos().y;
                apexFrame = i;
            }
            if (i > 5 && s->getPos().y <= start.y)
            {
                crossX = s->getPos().x;
                crossFrame = i;
            }
        }
        EXPECT_NEAR(apex - start.y, c.height, 0.5f);
        EXPECT_NEAR(apexFrame, 31, 1);
        EXPECT_NEAR(crossFrame, 61, 1);
        EXPECT_NEAR(crossX - start.x, c.reach, 2.0f);
        // On down to the floor, where it stays in play.
        ASSERT_TRUE(stepUntil([&] { return s->getPos().y <= kEm19Floor + 0.01f; }, 60));
        step(3);
        EXPECT_FALSE(s->isEndRequested());
        EXPECT_FLOAT_EQ(s->getPos().y, kEm19Floor);
        // Frozen, it vanishes.
        s->startFrozen();
        step(2);
        EXPECT_TRUE(s->isEndRequested());
    }
}

TEST_F(cEm19Test, WithoutItsSpriteSetItLeavesUndefeatedWithALine)
{
    struct cBare : cEm19
    {
        cBare() : cEm19(IceVector3(kEm19PenMiddle, kEm19Floor, 0.0f), 0, 0, 0, 0, 0) {}
        const char* getSpriteFile() override { return "Em_19_missing.osb"; }
    };
    player(kEm19PenMiddle + 100.0f);
    expectLeaveWithoutSprites(cEm19::kLayer, {new cBare}, {"Em_19_missing.osb"});
}

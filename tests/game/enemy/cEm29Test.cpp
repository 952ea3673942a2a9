// Enemy 29, the leaping walker, in a flat room with a wall and the view pinned: how its modes wake, the
// hop-and-leap pair with its rests and cool-down, the players it never leaps at and a hop into a wall.

#include "game/enemy/cEm29.h"

#include "tests/game/enemy/cEmRoomFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr float kEm29Ground = 16.0f;
/// The wall's west face (chip column 30).
constexpr float kEm29WallX = 480.0f;

/// One motion as it played: its hash, the frame it began and where the walker stood then.
struct cEm29Play
{
    uint32_t motion = 0;
    int32_t frame = 0;
    IceVector3 at;
};

class cEm29Test : public cEmFamilyRoom
{
protected:
    void SetUp() override
    {
        cEmFamilyRoom::SetUp();
        const std::vector<IceSetObjInfo> rows = {cEm29::typeRow()};
        cRoom room;
        room.rows.assign(7, std::string(40, '.'));
        std::string wall(40, '.');
        wall[30] = '#';
        room.rows.insert(room.rows.end(), 4, wall);
        room.rows.push_back(std::string(40, '#'));
        setUpFamily(rows, {cEm29::kPreload}, room, 320.0f, 112.0f);
    }

    cEm29* walker(float x, uint8_t flags)
    {
        auto* e = makeEnemy<cEm29>(x, kEm29Ground, flags, 0, 0, 0, 0x29);
        return e;
    }

    static uint32_t motion(int32_t index) { return cEm29Names::kMotions[static_cast<size_t>(index)]; }

    /// Steps `frames` frames and answers each motion change with the highest point of what went before.
    std::vector<cEm29Play> plays(cEm29* e, int32_t frames, std::vector<float>* tops = nullptr)
    {
        std::vector<cEm29Play> out;
        float top = e->getPos().y;
        for (int32_t f = 0; f < frames; ++f)
        {
            step(1);
            top = std::max(top, e->getPos().y);
            if (out.empty() || out.back().motion != motionOf(e))
            {
                if (tops != nullptr)
                {
                    tops->push_back(top);
                }
                top = e->getPos().y;
                out.push_back({motionOf(e), frame(), e->getPos()});
            }
        }
        return out;
    }
};

TEST_F(cEm29Test, APlayerBehindIsIgnoredAndModeZeroTurnsAndWakes)
{
    struct Case
    {
        uint8_t mode;
        float dx;
        bool wakes;
    };
    const Case cases[] = {
        {1, 100.0f, false}, {2, -100.0f, false}, {0, 100.0f, true}, {0, -100.0f, true},
        {1, -100.0f, true}, {2, 100.0f, true},   {2, 140.0f, false},
    };
    for (const Case& c : cases)
    {
        // The player stands far on the other side while the walker starts.
        bodyPlayer(200.0f - c.dx * 3.0f, kEm29Ground);
        cEm29* e = walker(200.0f, c.mode);
        step(2);
        bodyPlayer(200.0f + c.dx, kEm29Ground);
        step(10);
        EXPECT_EQ(motionOf(e) != motion(cEm29::kMotionStay), c.wakes) << int(c.mode) << " " << c.dx;
        e->requestEnd();
        step(1);
    }
}

TEST_F(cEm29Test, APlayerJustAheadDrawsTheHopTheRestTheLongLeapAndTheCoolDown)
{
    bodyPlayer(360.0f, kEm29Ground);
    cEm29* e = walker(300.0f, 2);
    std::vector<float> tops;
    const std::vector<cEm29Play> all = plays(e, 140, &tops);
    // From the first crouch on: the hop, its landing, the rest, the crouch, the long leap, its landing, the
    // rest, the walk.
    const auto first = std::find_if(all.begin(), all.end(), [](const cEm29Play& play)
                                    { return play.motion == motion(cEm29::kMotionJumpStart); });
    ASSERT_NE(first, all.end());
    const size_t at = static_cast<size_t>(first - all.begin());
    const std::vector<cEm29Play> p(first, all.end());
    const std::vector<float> top(tops.begin() + static_cast<std::ptrdiff_t>(at), tops.end());
    const std::vector<int32_t> order = {cEm29::kMotionJumpStart, cEm29::kMotionJump,    cEm29::kMotionJumpEnd,
                                        cEm29::kMotionStay,      cEm29::kMotionJumpStart, cEm29::kMotionJump,
                                        cEm29::kMotionJumpEnd,   cEm29::kMotionStay,      cEm29::kMotionMove};
    ASSERT_GE(p.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i)
    {
        ASSERT_EQ(p[i].motion, motion(order[i])) << i;
    }
    const int32_t frames[] = {6, 33, 6, 20, 6, 23, 6, 10};
    for (size_t i = 0; i + 1 < order.size(); ++i)
    {
        EXPECT_NEAR(p[i + 1].frame - p[i].frame, frames[i], 1) << i;
    }
    // The hop: 80 px toward the player, 40 high; turned toward the player behind it now, 112 px back, 16 high.
    EXPECT_NEAR(p[2].at.x - p[1].at.x, 80.0f, 3.0f);
    EXPECT_NEAR(top[2] - kEm29Ground, 40.0f, 1.5f);
    EXPECT_NEAR(p[6].at.x - p[5].at.x, -112.0f, 3.0f);
    EXPECT_NEAR(top[6] - kEm29Ground, 16.0f, 1.5f);
    EXPECT_FLOAT_EQ(p[6].at.y, kEm29Ground);
    EXPECT_EQ(soundRequests(cEm29::kSoundLand.hash), 2);
    // For 60 frames of walking no leap starts, even for a player just ahead.
    ASSERT_TRUE(e->isCoolingDown());
    const int32_t walking = p[8].frame;
    const auto playerAhead = [&] { bodyPlayer(e->getPos().x + (e->getDirection() == 1 ? -40.0f : 40.0f), kEm29Ground); };
    bool leapt = false;
    while (frame() - walking < 58)
    {
        playerAhead();
        step(1);
        leapt = leapt || motionOf(e) == motion(cEm29::kMotionJumpStart);
    }
    EXPECT_FALSE(leapt);
    for (int32_t f = 0; f < 6 && !leapt; ++f)
    {
        playerAhead();
        step(1);
        leapt = motionOf(e) == motion(cEm29::kMotionJumpStart);
    }
    EXPECT_TRUE(leapt);
}

TEST_F(cEm29Test, APlayerBelowOrBeyondReachIsNeverLeaptAt)
{
    for (const float dy : {-40.0f, 70.0f})
    {
        // Below the walker's feet, or its body middle more than 80 px above them.
        cTestActor* p = bodyPlayer(260.0f, kEm29Ground + dy);
        cEm29* e = walker(200.0f, 2);
        bool leapt = false;
        for (int32_t f = 0; f < 90; ++f)
        {
            p->setPos(IceVector3(e->getPos().x + (e->getDirection() == 1 ? -40.0f : 40.0f), kEm29Ground + dy, 0.0f));
            step(1);
            leapt = leapt || motionOf(e) == motion(cEm29::kMotionJumpStart);
        }
        EXPECT_FALSE(leapt) << dy;
        EXPECT_EQ(motionOf(e), motion(cEm29::kMotionMove)) << dy;
        e->requestEnd();
        step(1);
    }
}

TEST_F(cEm29Test, AHopIntoAWallBouncesBackAndSkipsTheLongLeap)
{
    bodyPlayer(kEm29WallX - 10.0f, kEm29Ground);
    cEm29* e = walker(kEm29WallX - 70.0f, 2);
    const std::vector<cEm29Play> all = plays(e, 80);
    const auto first = std::find_if(all.begin(), all.end(), [](const cEm29Play& play)
                                    { return play.motion == motion(cEm29::kMotionJump); });
    ASSERT_NE(first, all.end());
    const std::vector<cEm29Play> p(first, all.end());
    ASSERT_GE(p.size(), 4u);
    ASSERT_EQ(p[1].motion, motion(cEm29::kMotionJumpEnd));
    EXPECT_TRUE(e->hasBounced());
    // It turned at the wall and came down off it, facing away, then rested and walked on: no long leap.
    EXPECT_LT(p[1].at.x + 20.0f, kEm29WallX - 4.0f);
    EXPECT_EQ(p[2].motion, motion(cEm29::kMotionStay));
    EXPECT_EQ(p[3].motion, motion(cEm29::kMotionMove));
    EXPECT_EQ(e->getDirection(), 1);
}

TEST_F(cEm29Test, WalkingOffALedgeItFallsAtTwiceThePaceAndWalksOnAfterItsRest)
{
    // Placed over the air, the walker's first move finds no ground.
    bodyPlayer(320.0f, kEm29Ground);
    cEm29* e = walker(200.0f, 2);
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == motion(cEm29::kMotionMove); }, 10));
    e->setPos(IceVector3(e->getPos().x, kEm29Ground + 60.0f, 0.0f));
    const float x0 = e->getPos().x;
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == motion(cEm29::kMotionJump); }, 3));
    const int32_t fell = frame();
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == motion(cEm29::kMotionStay); }, 40));
    EXPECT_FLOAT_EQ(e->getPos().y, kEm29Ground);
    // 60 px at twice the pace of a fall of 100 px in 21 frames: about 11 frames.
    EXPECT_NEAR(frame() - fell, 11, 3);
    EXPECT_GT(e->getPos().x, x0);
    EXPECT_EQ(soundRequests(cEm29::kSoundLand.hash), 1);
    step(16);
    EXPECT_EQ(motionOf(e), motion(cEm29::kMotionMove));
}
TEST_F(cEm29Test, WithoutItsSpriteSetItLeavesUndefeatedWithALine)
{
    // Not running on unseen: it leaves as the other enemies do.
    struct cBare : cEm29
    {
        cBare() : cEm29(IceVector3(200.0f, kEm29Ground, 0.0f), 2, 0, 0, 0, 0) {}
        const char* getSpriteFile() override { return "Em_29_missing.osb"; }
    };
    bodyPlayer(320.0f, kEm29Ground);
    expectLeaveWithoutSprites(cEm29::kLayer, {new cBare}, {"Em_29_missing.osb"});
}
} // namespace

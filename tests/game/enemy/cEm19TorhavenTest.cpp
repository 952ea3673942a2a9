// The patrolling lobber against the real Torhaven: its shells come at him in arcs and roll on along the floor,
// and he jumps over them unharmed.

#include "game/enemy/cEm19.h"

#include "game/enemy/shot/cEshEm19.h"
#include "tests/game/player/cTorhavenRoomTest.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
/// Frame limit: the measured run (199 frames to the second shell under him) with a margin.
constexpr int32_t kEm19TorhavenLimit = 240;

class cEm19TorhavenTest : public cTorhavenRoomTest
{
protected:
    void SetUp() override
    {
        cTorhavenRoomTest::SetUp();
        betweenFrames([&] { mSprites.emplace_back(new IceResUpdaterLoadOSB(cEm19::kSpriteSet, false)); });
        for (const IceResUpdaterLoadOSB::SPtr& sprites : mSprites)
        {
            ASSERT_EQ(sprites->failed(), 0);
        }
    }
};

TEST_F(cEm19TorhavenTest, HeJumpsOverTheShellsItLobsAtHim)
{
    cPlTorhaven* player = torhavenInFlatRoom(60.0f);
    ASSERT_NE(player, nullptr);
    cEm19* lobber = nullptr;
    betweenFrames(
        [&]
        {
            lobber = makeEnemy<cEm19>(250.0f, kFloorY, 0, 0, 0, 0, 0x19);
        });
    IceTSharedPointer<cEm19> held(lobber);
    step(2);
    const int32_t vital = player->getVital();
    std::set<cEshEm19*> passed;
    bool walking = false;
    int32_t frames = 0;
    for (; frames < kEm19TorhavenLimit && passed.size() < 2; ++frames)
    {
        // He walks at a shell rolling at him, so as to be over it quickly, and jumps as it comes near, unless
        // the lobber itself is too close; otherwise he waits.
        bool shellAhead = false;
        bool jump = false;
        const float x = player->getPos().x;
        for (cEshEm19* shell : live<cEshEm19>(cEshWork::kLayer))
        {
            const float dx = shell->getPos().x - x;
            if (dx < -20.0f)
            {
                passed.insert(shell);
            }
            else if (dx > 0.0f && shell->getPos().y < kFloorY + 8.0f)
            {
                shellAhead = true;
                jump = jump || dx < 52.0f;
            }
        }
        const bool walk = shellAhead && lobber->getPos().x - x > 70.0f;
        if (walk != walking)
        {
            walk ? hold(kRight) : release(kRight);
            walking = walk;
        }
        if (jump && player->isOnGroundFlag() != 0)
        {
            press(kJump);
        }
        step(1);
    }
    EXPECT_GE(passed.size(), 2u) << "two shells passed under him within " << frames;
    EXPECT_EQ(player->getVital(), vital) << "none touched him";
}
} // namespace

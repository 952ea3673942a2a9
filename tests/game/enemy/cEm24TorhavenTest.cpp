// The arena of enemy 24 end to end with the real Torhaven in a room of the test's own: he walks up to the entry
// door and is taken in and shut in, the guardian wakes, he waits beyond the end of the sweep where it winds up,
// out of its swoop's way, and jump-slashes it, each slash that lands as the swoop starts knocking it away; once
// it is dead the exit opens and walks him out. A second run: a swoop seizes him.

#include "game/enemy/cEm24.h"
#include "game/gimmick/cEm24Door.h"

#include "tests/game/enemy/cEm24ArenaFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
/// The arena: the doors 636 px apart, the guardian's home between them, 100 px above the floor.
constexpr float kEm24RunEntryX = 64.0f;
constexpr float kEm24RunExitX = 700.0f;
constexpr float kEm24RunHomeX = 382.0f;
constexpr float kEm24RunHomeY = 116.0f;
/// Where he waits for a wind-up: beyond the end of the sweep it winds up at, behind the swoop's start.
constexpr float kEm24RunSpotOffset = 190.0f;
/// Frame limits: the measured runs (4,362 frames to the kill, 851 to the seizure's kill) with a margin.
constexpr int32_t kEm24RunFightLimit = 4800;
constexpr int32_t kEm24RunSeizeLimit = 1000;

class cEm24TorhavenTest : public cEm24ArenaFixture
{
protected:
    std::vector<cNamedPosition> markers() const override
    {
        return {{"cEm24_BOOT_E_1", kEm24RunHomeX, kEm24RunHomeY},
                {"cEm24_DOOR_I_1", kEm24RunEntryX, kFloor},
                {"cEm24_DOOR_O_1", kEm24RunExitX, kFloor}};
    }
    float cameraX() const override { return kEm24RunHomeX; }

    static float playerX() { return cPlWork::getPositionRef(cPlWork::getPlayerLink()).x; }

    /// Holds `button` (and only it of left and right) from the next frame on; none for −1.
    void walk(int32_t button)
    {
        if (button == mWalking)
        {
            return;
        }
        if (mWalking >= 0)
        {
            release(mWalking);
        }
        if (button >= 0)
        {
            hold(button);
        }
        mWalking = button;
    }

    int32_t mWalking = -1;
};

TEST_F(cEm24TorhavenTest, HeIsShutInKeepsOutOfTheSwoopsSlashesTheGuardianDeadAndIsLetOut)
{
    cEm24Controller* director = arena();
    IceWeakLink<cEm24> enemy(director->getEnemy());
    cEm24Door* entry = director->getEntryDoor();
    cEm24Door* exit = director->getExitDoor();
    cPlTorhaven* player = torhaven(16.0f);
    ASSERT_NE(player, nullptr);
    // He walks up to the door; it takes him in and shuts behind him.
    walk(kRight);
    ASSERT_TRUE(stepUntil([&] { return isDemo(); }, 120));
    walk(-1);
    bool woke = false;
    ASSERT_TRUE(stepUntil(
        [&]
        {
            woke = woke || (enemy->isStartRequested() && entry->getDoorState() != cEm24Door::kStateEntered);
            return entry->getDoorState() == cEm24Door::kStateEntered;
        },
        400));
    EXPECT_FALSE(woke);
    ASSERT_TRUE(stepUntil([&] { return enemy->isActive(); }, 400));
    step(2);
    ASSERT_FALSE(isDemo());

    // The fight: the first wind-up is at the left end of the sweep, then they alternate.
    float side = -1.0f;
    bool wasArmed = false;
    int32_t frames = 0;
    int32_t knocks = 0;
    int32_t slashCycle = 0;
    for (; frames < kEm24RunFightLimit && enemy.get() != nullptr && playerDeadReports() == 0; ++frames)
    {
        cEm24* e = enemy.get();
        if (e->isArmed() && !wasArmed)
        {
            // The swoop heads for the other end, where the next wind-up will be.
            side = -side;
        }
        wasArmed = e->isArmed();

        knocks += motionOf(e->getObjSeq()) == cEm24Names::kSpin0 || motionOf(e->getObjSeq()) == cEm24Names::kSpin1;
        const float spot = kEm24RunHomeX + side * kEm24RunSpotOffset;
        const float x = playerX();
        const bool windingUp = e->getMoveMode() == cEm24::kModeSweep && e->getSweepFramesLeft() <= 0.0f;
        if (std::fabs(x - spot) > 6.0f && !windingUp)
        {
            walk(x < spot ? kRight : kLeft);
            slashCycle = 0;
        }
        else if (windingUp)
        {
            // Facing the guardian, he jumps and slashes it where it hangs.
            walk(-1);
            const bool facing = (e->getPos().x > x) == (player->getDirection() == 0);
            if (!facing && slashCycle == 0)
            {
                press(e->getPos().x > x ? kRight : kLeft);
            }
            else if (slashCycle % 40 == 0)
            {
                press(kJump);
            }
            else if (slashCycle % 40 == 8)
            {
                press(kAttack);
            }
            ++slashCycle;
        }
        else
        {
            walk(-1);
        }
        step(1);
    }
    walk(-1);
    ASSERT_EQ(playerDeadReports(), 0) << "seized after " << frames << " frames";
    ASSERT_EQ(enemy.get(), nullptr) << "still " << (enemy.get() != nullptr ? enemy->getVital() : 0)
                                    << " vital after " << frames << " frames";
    // His slashes land as it starts a swoop beside him: each knocks it away.
    EXPECT_GT(knocks, 0);

    // The exit opens once he stands still, then walks him out and shuts for good.
    ASSERT_TRUE(stepUntil([&] { return exit->getDoorState() == cEm24Door::kStateOpening; }, 10));
    ASSERT_TRUE(stepUntil([&] { return exit->getDoorState() == cEm24Door::kStateIdle && !isDemo(); }, 400));
    walk(kRight);
    ASSERT_TRUE(stepUntil([&] { return exit->getDoorState() == cEm24Door::kStateLeaving; }, 400));
    walk(-1);
    ASSERT_TRUE(stepUntil([&] { return exit->getDoorState() == cEm24Door::kStateIdle; }, 400));
    EXPECT_FLOAT_EQ(playerX(), kEm24RunExitX + cEm24Door::kExitWalk);
    EXPECT_FALSE(isDemo());
    EXPECT_TRUE(exit->isBodyLinked());
    EXPECT_EQ(playerDeadReports(), 0);
}

TEST_F(cEm24TorhavenTest, ASwoopSeizesHimAndHeDiesOnce)
{
    cEm24Controller* director = arena();
    cEm24* enemy = director->getEnemy();
    torhaven(16.0f);
    walk(kRight);
    ASSERT_TRUE(stepUntil([&] { return isDemo(); }, 120));
    walk(-1);
    ASSERT_TRUE(stepUntil([&] { return enemy->isActive(); }, 800));
    step(2);
    // He waits at home x, under the bottom of the swoops.
    int32_t frames = 0;
    for (; frames < kEm24RunSeizeLimit && playerDeadReports() == 0; ++frames)
    {
        const float x = playerX();
        walk(std::fabs(x - kEm24RunHomeX) < 4.0f ? -1 : (x < kEm24RunHomeX ? kRight : kLeft));
        step(1);
    }
    walk(-1);
    ASSERT_EQ(playerDeadReports(), 1) << "after " << frames << " frames";
    EXPECT_FALSE(cPlWork::isVisible(cPlWork::getPlayerLink()));
    EXPECT_EQ(motionOf(enemy->getObjSeq()), cEm24Names::kCharacterDeaths[0]);
    step(120);
    EXPECT_EQ(playerDeadReports(), 1);
}
} // namespace

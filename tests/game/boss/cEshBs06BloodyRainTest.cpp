// Boss 6's bloody rain in a room of its own with the stand-in boss, frame by frame: its curtain, the
// shelters of the boss's parasols, the boss's bits and the hits; and in a room wider than a screen.

#include "game/boss/boss06/cEshBs06BloodyRain.h"

#include "tests/game/boss/cBs06ShotRoomFixture.h"
#include "tests/game/support/cBossTestKit.h"
#include "tests/game/support/cRandomScript.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Rain = cEshBs06BloodyRain;
using RainLink = IceWeakLink<cEshBs06BloodyRain>;

class cEshBs06BloodyRainTest : public cBs06ShotRoomTest
{
protected:
    RainLink rain()
    {
        RainLink made;
        betweenFrames([&] { made.set(Rain::create(boss())); });
        return made;
    }
    /// The frames each of the boss's rain bits was seen rising, over `frames` frames.
    void watchBits(int32_t frames, std::vector<int32_t>& falling, std::vector<int32_t>& ended)
    {
        bool wasFalling = boss()->statusA.has(cBs06Status::kRainOnFloor);
        bool wasEnded = boss()->statusA.has(cBs06Status::kRainFinished);
        for (int32_t i = 0; i < frames; ++i)
        {
            step(1);
            const bool f = boss()->statusA.has(cBs06Status::kRainOnFloor);
            const bool e = boss()->statusA.has(cBs06Status::kRainFinished);
            if (f && !wasFalling)
            {
                falling.push_back(frame() - 1);
            }
            if (e && !wasEnded)
            {
                ended.push_back(frame() - 1);
            }
            // The boss clears them as it takes them.
            boss()->statusA.clear(cBs06Status::kRainOnFloor);
            boss()->statusA.clear(cBs06Status::kRainFinished);
            wasFalling = false;
            wasEnded = false;
        }
    }
};

TEST_F(cEshBs06BloodyRainTest, TheCurtainStartsAtTheLeftWallFallsAtTenEndsAt120AndHitsAPlayerEveryFrame)
{
    player(100.0f);
    const int32_t vital = mPlayer->getVital();
    RainLink r = rain();
    const int32_t made = frame();
    ASSERT_NE(r.get(), nullptr);
    EXPECT_FLOAT_EQ(r->getPos().x, kLeftFace + 8.0f);
    EXPECT_FLOAT_EQ(r->getPos().y, kFloorTop);
    EXPECT_EQ(mJournal.frames("motion", "rain_1cell").size(), static_cast<size_t>(Rain::kCellCount));
    // Touching the player in one frame and again in the next hurts it twice.
    step(1);
    cHitInjector::touch(*mPlayer, *r.get());
    EXPECT_EQ(mPlayer->getVital(), vital - 3);
    step(1);
    cHitInjector::touch(*mPlayer, *r.get());
    EXPECT_EQ(mPlayer->getVital(), vital - 6);
    betweenFrames([&] { mPlayer->setVital(vital); });
    std::vector<int32_t> falling;
    std::vector<int32_t> ended;
    watchBits(130, falling, ended);
    EXPECT_EQ(falling, (std::vector<int32_t>{made + 10}));
    EXPECT_EQ(ended, (std::vector<int32_t>{made + 120}));
    EXPECT_TRUE(gone(r));
    // The rain's pair of sounds at once and every 20 frames.
    const std::vector<int32_t> sounds = soundFrames(Rain::kSoundA);
    ASSERT_GE(sounds.size(), 6u);
    EXPECT_EQ(sounds[1] - sounds[0], 20);
    EXPECT_EQ(soundFrames(Rain::kSoundB).size(), sounds.size());
}

TEST_F(cEshBs06BloodyRainTest, TheBossDefeatedEndsTheRainWithoutEitherBit)
{
    RainLink r = rain();
    step(5);
    betweenFrames([&] { boss()->statusB.set(cBs06Status::kKilled); });
    std::vector<int32_t> falling;
    std::vector<int32_t> ended;
    watchBits(130, falling, ended);
    EXPECT_TRUE(gone(r));
    EXPECT_TRUE(falling.empty());
    EXPECT_TRUE(ended.empty());
}

TEST_F(cEshBs06BloodyRainTest, ACellStrictlyInsideAParasolsMarginsStopsOnItsTop)
{
    cRandomScript script;
    script.unit({0.5f});
    cEshBs06Parasol* p = parasol(0, 1.0f, 0);
    IceWeakLink<cEshBs06Parasol> link(p);
    ASSERT_TRUE(untilAction(link, cEshBs06Parasol::kMove, 60));
    betweenFrames([&] { link->raise(cEshBs06Parasol::kHold); });
    step(2);
    betweenFrames([&] { link->setPos(IceVector3(200.0f, 100.0f, 0.0f)); });
    step(1);
    ASSERT_FLOAT_EQ(link->getPos().x, 200.0f);
    const float y = link->getPos().y;
    RainLink r = rain();
    step(2);
    // The parasol spans 176-224; cells stand at 24 + 8i, so cell 20 is at L + 8 and cell 25 at R.
    const float top = y + 32.0f - kFloorTop;
    struct cCase
    {
        int32_t cell;
        float height;
    };
    for (const cCase& c : {cCase{19, 0.0f}, cCase{20, 0.0f}, cCase{21, top}, cCase{24, top}, cCase{25, 0.0f},
                           cCase{0, 0.0f}, cCase{45, 0.0f}})
    {
        SCOPED_TRACE(c.cell);
        EXPECT_FLOAT_EQ(r->getCellHeight(c.cell), c.height);
    }
}

/// The same room 40 chips wide (the outer walls' faces at x 16 and 624, no pillar), the camera at x 440 (the
/// view 240-640), the boss at x 360.
class cEshBs06BloodyRainWideTest : public cEshBs06BloodyRainTest
{
protected:
    cBossSetup bossRoom() override
    {
        cBossSetup setup = cEshBs06BloodyRainTest::bossRoom();
        setup.layout.width = 40;
        setup.placeX = 360.0f;
        setup.cameraX = 440.0f;
        return setup;
    }
    void editRoom(cRoom& /*room*/) override {}
};

TEST_F(cEshBs06BloodyRainWideTest, ARainWhoseLeftEndIsOutOfViewStillTellsTheBossItHasEnded)
{
    RainLink r = rain();
    const int32_t made = frame();
    EXPECT_FLOAT_EQ(r->getPos().x, kLeftFace + 8.0f);
    std::vector<int32_t> falling;
    std::vector<int32_t> ended;
    watchBits(130, falling, ended);
    EXPECT_TRUE(gone(r));
    // Gone in its first frame, out of the view, and the boss told (as the bits are counted here: the rain
    // falls in made + 10).
    EXPECT_EQ(ended, (std::vector<int32_t>{made}));
    EXPECT_TRUE(falling.empty());
}
} // namespace

// Boss 5's finishers in its room, frame by frame: where the kick's dash brakes by the player's place and the
// game type, the slide, the rising kick and its row of thunders, the jump back; the tornado's shots, its
// sound and its ground storm, and the storm through a freeze.

#include "tests/game/boss/cBs05RoomFixture.h"

#include "engine/core/IceObjMotion.h"
#include "game/boss/boss05/cEffBs05.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{
/// One kick case: the game type, the player's x (none: no player) and where the dash must brake.
struct cKickCase
{
    int32_t gameType;
    std::optional<float> playerX;
    float target;
};

TEST_F(cBs05HeldRoomTest, TheDashBrakesByThePlayerAndTheGameTypeThenSlidesKicksAndJumpsBack)
{
    // Left of the boss past 6640: the player's x + 96 (+ 136 outside game type 0); right of the boss, left of
    // 6640 or none: 6736 (6776). A player at 6850 makes a kick from x ≥ 6872, whose jump stops at 6952.
    const cKickCase cases[] = {
        {0, std::nullopt, 6736.0f}, {1, std::nullopt, 6776.0f}, {0, 6700.0f, 6796.0f}, {0, 7100.0f, 6736.0f},
        {0, 6620.0f, 6736.0f},      {0, 6850.0f, 6946.0f},      {1, 6700.0f, 6836.0f}, {1, 7100.0f, 6776.0f},
        {1, 6620.0f, 6776.0f},      {1, 6750.0f, 6886.0f},
    };
    std::map<int32_t, IceVector3> at;
    afterEachFrame(
        [&]
        {
            if (cBs05* w = boss())
            {
                at[frame()] = w->getPos();
            }
        });
    cBs05* b = boss();
    for (const cKickCase& c : cases)
    {
        SCOPED_TRACE("game type " + std::to_string(c.gameType) + " player " +
                     (c.playerX ? std::to_string(*c.playerX) : std::string("none")));
        cBossSwitches::setGameType(c.gameType);
        if (c.playerX)
        {
            cTestActor* p = mPlayer != nullptr ? mPlayer : player(*c.playerX);
            p->setPos(IceVector3(*c.playerX, kFloorTop, 0.0f));
        }
        startHovering(1, &cBs05::walhallaKick);
        const int32_t start = frame();
        ASSERT_TRUE(runUntil([&] { return firstAfter("motion", "kick", start) >= 0; }, 400));
        const int32_t brake = firstAfter("motion", "brake", start);
        const int32_t kick = firstAfter("motion", "kick", start);
        ASSERT_GT(brake, start);
        EXPECT_FLOAT_EQ(b->getKickTargetX(), c.target);
        // The dash on the floor, braking in the first frame it stands at or left of the target.
        EXPECT_NEAR(at[brake - 1].y, kFloorTop, 0.01f);
        EXPECT_LE(at[brake - 1].x, c.target);
        EXPECT_GT(at[brake - 2].x, c.target);
        EXPECT_EQ(firstAfter("motion", "kick_charge", start) - brake, 30);
        // The slide of 64 from where the brake began, the kick from there.
        EXPECT_NEAR(b->getKickStartX(), at[brake].x - 64.0f, 0.01f);
        // Nine thunders from 24 right of the kick's start to 296 left of it, 80 below, 5 frames apart.
        std::vector<cEshBs05*> thunders = shots(cEshBs05::kShockWave);
        ASSERT_EQ(thunders.size(), 9u);
        std::sort(thunders.begin(), thunders.end(),
                  [](const cEshBs05* l, const cEshBs05* r) { return l->getParameter() < r->getParameter(); });
        for (size_t i = 0; i < thunders.size(); ++i)
        {
            EXPECT_FLOAT_EQ(thunders[i]->getParameter(), 5.0f * static_cast<float>(i)) << i;
            EXPECT_NEAR(thunders[i]->getPos().x, b->getKickStartX() + 24.0f - 40.0f * static_cast<float>(i), 0.01f)
                << i;
            EXPECT_NEAR(thunders[i]->getPos().y, kFloorTop - 80.0f, 0.01f) << i;
        }
        step(30);
        // The kick: 32 left and 64 up over 30 frames (the animator's move shows in the frame after).
        EXPECT_NEAR(at[kick + 30].x, b->getKickStartX() - 32.0f, 0.01f);
        EXPECT_NEAR(at[kick + 30].y, kFloorTop + 64.0f, 0.01f);
        // The jump back lands 80 right of the kick's start, never right of 6952, in "appeal".
        ASSERT_TRUE(runUntil([&] { return firstAfter("motion", "appeal", start) >= 0; }, 200));
        const float landing = std::min(b->getKickStartX() + 80.0f, 6952.0f);
        // Within a frame or two of its flight: the landing is the first frame under the ground's height + 1.
        EXPECT_NEAR(b->getPos().x, landing, 5.0f);
        EXPECT_LT(b->getPos().y, kFloorTop + 1.0f);
        step(2);
    }
}

TEST_F(cBs05HeldRoomTest, TheKickEndsAtTheOtherPointAfterItsPoseWithTheSideFlipped)
{
    std::map<int32_t, IceVector3> at;
    afterEachFrame(
        [&]
        {
            if (cBs05* w = boss())
            {
                at[frame()] = w->getPos();
            }
        });
    startHovering(1, &cBs05::walhallaKick);
    const int32_t start = frame();
    ASSERT_TRUE(runUntil([&] { return firstAfter("motion", "appeal", start) >= 0; }, 400));
    const int32_t landed = frame();
    // The thunder pose in the landing's frame: its sound at once and every 15 frames (the first count ends in
    // its 15th frame) for 120, then out through the top.
    ASSERT_TRUE(runUntil([&] { return firstAfter("motion", "squat", landed) >= 0; }, 200));
    const int32_t squat = firstAfter("motion", "squat", landed);
    EXPECT_EQ(squat - landed, 120);
    std::vector<int32_t> ticks;
    for (int32_t f : mJournal.frames("sound", "0x7559dc67"))
    {
        if (f >= landed && f <= squat)
        {
            ticks.push_back(f - landed);
        }
    }
    EXPECT_EQ(ticks, (std::vector<int32_t>{0, 14, 29, 44, 59, 74, 89, 104, 119}));
    EXPECT_EQ(boss()->getAfterimage(), nullptr);
    // Back at the right point, hovering after a short bob, and the next attack opens with the glide's loop.
    ASSERT_TRUE(runUntil([&] { return firstAfter("motion", "moonsault_slow", squat) >= 0; }, 400));
    EXPECT_FLOAT_EQ(at[frame() - 1].x, 6937.0f);
    EXPECT_NEAR(at[frame() - 1].y, kHoverY, 4.0f);
    EXPECT_EQ(boss()->getSide(), 1);
    EXPECT_EQ(boss()->getDirection(), 1);
}

TEST_F(cBs05HeldRoomTest, TheTornadoReleasesFortyFourShotsOverItsGroundStormAndSoundsEveryTwentyFrames)
{
    startWatchers();
    std::vector<uint64_t> seen;
    std::map<int32_t, IceVector3> at;
    afterEachFrame(
        [&]
        {
            if (cBs05* w = boss())
            {
                at[frame()] = w->getPos();
            }
            for (cEshBs05* s : shots(cEshBs05::kTornadoFront))
            {
                if (std::find(seen.begin(), seen.end(), s->getCreationSerial()) == seen.end())
                {
                    seen.push_back(s->getCreationSerial());
                }
            }
        });
    startHovering(0, &cBs05::tornadoStorm);
    const int32_t start = frame();
    ASSERT_TRUE(runUntil([&] { return firstAfter("motion", "tornado_attack", start) >= 0; }, 200));
    const int32_t storm = frame();
    cEffBs05* ground = boss()->getStormEffect();
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->getEffectType(), static_cast<uint32_t>(cEffBs05::kWhirlwind));
    EXPECT_FLOAT_EQ(ground->getPos().x, 6800.0f);
    EXPECT_FLOAT_EQ(ground->getPos().y, boss()->getGroundY());
    ASSERT_TRUE(runUntil([&] { return firstAfter("motion", "tornado_end", storm) >= 0; }, 200));
    EXPECT_EQ(frame() - storm, 110);
    EXPECT_EQ(seen.size(), 44u);
    step(1);
    EXPECT_EQ(boss()->getStormEffect(), nullptr) << "the storm ends with the tornado";
    // The storm's sound at its start, then every 20 frames while a tornado asks for it.
    const std::vector<int32_t> sounds = mJournal.frames("sound", "0xcdbb6e77");
    ASSERT_GE(sounds.size(), 3u);
    EXPECT_EQ(sounds.front(), storm);
    for (size_t i = 2; i < sounds.size(); ++i)
    {
        EXPECT_EQ(sounds[i] - sounds[i - 1], 20) << i;
    }
    // Out through the top and back at the right point, the side flipped back to 1.
    ASSERT_TRUE(runUntil([&] { return firstAfter("motion", "moonsault_slow", storm) >= 0; }, 600));
    EXPECT_EQ(boss()->getSide(), 1);
    EXPECT_FLOAT_EQ(at[frame() - 1].x, 6937.0f);
}

TEST_F(cBs05HeldRoomTest, AFreezeDuringTheTornadoEndsTheGroundStormAndTheThawBuildsANewOne)
{
    startHovering(0, &cBs05::tornadoStorm);
    ASSERT_TRUE(runUntil([&] { return boss()->getStormEffect() != nullptr; }, 200));
    step(10);
    const cEffBs05* before = boss()->getStormEffect();
    cActWork::FreezeParams record;
    boss()->makeFreezeInfo(record);
    step(1);
    EXPECT_EQ(boss()->getStormEffect(), nullptr);
    boss()->endFreeze(record);
    cEffBs05* after = boss()->getStormEffect();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_FLOAT_EQ(after->getPos().x, 6800.0f);
    EXPECT_FLOAT_EQ(after->getPos().y, boss()->getGroundY());
    // A freeze with no storm builds none at the thaw.
    boss()->endStormEffect();
    step(1);
    ASSERT_EQ(boss()->getStormEffect(), nullptr);
    cActWork::FreezeParams calm;
    boss()->makeFreezeInfo(calm);
    boss()->endFreeze(calm);
    EXPECT_EQ(boss()->getStormEffect(), nullptr);
}
} // namespace

// Boss 6's bloody storm in rooms of its own with the stand-in boss, frame by frame: the rise on the start,
// the run toward the player, the run to the far wall, face and split, the crossing and its impact, and the
// boss's done bit; with a near wall, a hit on the face, and no wall in reach.

#include "game/boss/boss06/cEshBs06BloodyStorm.h"

#include "game/boss/boss06/cEshBs06BloodyRain.h"
#include "game/boss/boss06/cEshBs06CrimsonDrop.h"
#include "game/framework/sApplication.h"
#include "tests/game/support/cTestActor.h"

#include "tests/game/boss/cBs06ShotRoomFixture.h"
#include "tests/game/support/cBossTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using Storm = cEshBs06BloodyStorm;
using StormLink = IceWeakLink<cEshBs06BloodyStorm>;

/// The shot room without its pillar and hole: 25 chips, the walls' faces at x 16 and 384.
class cEshBs06BloodyStormTest : public cBs06ShotRoomTest
{
protected:
    static constexpr float kFarFace = 384.0f;
    /// Stage 6's boss-fight music.
    static constexpr int32_t kFightMusic = 18;

    void editRoom(cRoom& /*room*/) override {}

    /// The storm made under the boss standing at `x`, started and, once risen, sent off.
    StormLink started(float x)
    {
        StormLink made;
        betweenFrames(
            [&]
            {
                moveBoss(IceVector3(x, 60.0f, 0.0f));
                made.set(Storm::create(boss()));
            });
        step(1);
        betweenFrames([&] { made->raise(Storm::kStart); });
        step(20);
        betweenFrames([&] { made->raise(Storm::kGo); });
        return made;
    }
    bool done() { return boss()->statusB.has(cBs06Status::kStormDone); }
    /// Steps until the boss's done bit, at most `limit` frames; the x of every frame on the way.
    std::vector<float> runToDone(const StormLink& s, int32_t limit)
    {
        std::vector<float> xs;
        for (int32_t i = 0; i < limit && !done(); ++i)
        {
            step(1);
            xs.push_back(s->getPos().x);
        }
        return xs;
    }
};

TEST_F(cEshBs06BloodyStormTest, TheStormRunsToThePlayersWallThenTheFarWallSplitsCrossesAndIsDoneAfterItsSplit)
{
    player(300.0f);
    StormLink s = started(64.0f);
    ASSERT_NE(s.get(), nullptr);
    EXPECT_FLOAT_EQ(s->getPos().y, kFloorTop);
    EXPECT_EQ(mJournal.frames("motion", "sp_tornado_front").size(), 1u);
    EXPECT_EQ(mJournal.frames("motion", "sp_tornado_back").size(), 1u);
    EXPECT_FALSE(soundFrames(Storm::kLoopSoundA).empty());
    step(1);
    // Toward the player: 320 to the wall, 272 planned, never more than 2.5 a frame.
    EXPECT_FLOAT_EQ(s->getSign(), 1.0f);
    EXPECT_FLOAT_EQ(s->getDistance(), kFarFace - 48.0f - 64.0f);
    EXPECT_EQ(s->getFlags() & Storm::kWallTooNear, 0);
    float last = s->getPos().x;
    float furthest = last;
    int32_t frames = 0;
    while (s->getSign() > 0.0f && frames < 400)
    {
        step(1);
        ++frames;
        EXPECT_LE(s->getPos().x - last, 2.5f + 0.001f);
        last = s->getPos().x;
        furthest = std::fmax(furthest, last);
    }
    ASSERT_LT(frames, 400);
    EXPECT_NEAR(furthest, 64.0f + 272.0f, 12.0f);
    // To the far wall (the left), then 30 frames, face and split, 120 frames, the crossing.
    ASSERT_TRUE(stepUntil([&] { return !mJournal.frames("motion", "sp_tornado_face").empty(); }, 400));
    const int32_t face = mJournal.frames("motion", "sp_tornado_face").front();
    EXPECT_NEAR(s->getPos().x, kLeftFace + 24.0f, 1.0f);
    EXPECT_EQ(lastMotion("sp_tornado_split"), face);
    EXPECT_EQ(lastOf(soundFrames(Storm::kFaceSoundA)), face);
    // The fight's music, which the impact cuts.
    sApplication::instance()->playBgm(kFightMusic);
    ASSERT_TRUE(sApplication::instance()->isBgmPlaying());
    step(121);
    EXPECT_NEAR(s->getPos().x, kLeftFace + 24.0f, 1.0f);
    step(30);
    const float a = s->getPos().x;
    step(1);
    EXPECT_FLOAT_EQ(s->getPos().x - a, 4.0f);
    // The impact at the right wall: its sounds, the shake, the face's and the split's ends; done only after
    // the split's end has played.
    ASSERT_TRUE(stepUntil([&] { return !mJournal.frames("motion", "sp_tornado_splitend").empty(); }, 200));
    const int32_t impact = mJournal.frames("motion", "sp_tornado_splitend").front();
    EXPECT_NEAR(s->getPos().x, kFarFace - 24.0f, 1.0f);
    EXPECT_EQ(mJournal.frames("shake", "v 6 18"), (std::vector<int32_t>{impact}));
    for (uint32_t sound : Storm::kImpactSounds)
    {
        EXPECT_EQ(lastOf(soundFrames(sound)), impact);
    }
    EXPECT_EQ(mJournal.frames("motion", "sp_tornado_faceend"), (std::vector<int32_t>{impact}));
    EXPECT_FALSE(done());
    step(4);
    EXPECT_FALSE(sApplication::instance()->isBgmPlaying());
    const std::vector<float> after = runToDone(s, 60);
    ASSERT_TRUE(done());
    EXPECT_GE(frame() - impact, 30);
    EXPECT_EQ(s->getFlags() & Storm::kActive, 0);
    // It stays, idle, where it crashed.
    step(30);
    EXPECT_FALSE(gone(s));
    EXPECT_NEAR(s->getPos().x, kFarFace - 24.0f, 1.0f);
}

TEST_F(cEshBs06BloodyStormTest, AWallTooNearSkipsTheFirstRunAndAFaceHitPlaysItsEndOnce)
{
    player(370.0f);
    StormLink s = started(320.0f);
    step(2);
    EXPECT_NE(s->getFlags() & Storm::kWallTooNear, 0);
    EXPECT_FLOAT_EQ(s->getSign(), -1.0f);
    step(20);
    betweenFrames([&] { cHitInjector::hit(*s.get(), 20); });
    step(1);
    EXPECT_NE(s->getFlags() & Storm::kFaceDestroyed, 0);
    EXPECT_EQ(mJournal.frames("motion", "sp_tornado_faceend").size(), 1u);
    EXPECT_EQ(mJournal.frames("shake", "v 12 18").size(), 1u);
    EXPECT_EQ(soundFrames(Storm::kBrokenSoundA).size(), 1u);
    betweenFrames([&] { cHitInjector::hit(*s.get(), 20); });
    step(1);
    EXPECT_EQ(mJournal.frames("shake", "v 12 18").size(), 1u);
    EXPECT_FALSE(gone(s));
    (void)runToDone(s, 900);
    ASSERT_TRUE(done());
    EXPECT_EQ(mJournal.frames("motion", "sp_tornado_faceend").size(), 1u);
    EXPECT_EQ(mJournal.frames("motion", "sp_tornado_splitend").size(), 1u);
}

/// A room 60 chips wide (the walls' faces at x 16 and 944): from its middle no wall is in the searches'
/// reach.
class cEshBs06BloodyStormFarTest : public cEshBs06BloodyStormTest
{
protected:
    cBossSetup bossRoom() override
    {
        cBossSetup setup = cEshBs06BloodyStormTest::bossRoom();
        setup.layout.width = 60;
        setup.placeX = 480.0f;
        setup.cameraX = 480.0f;
        return setup;
    }
};

TEST_F(cEshBs06BloodyStormFarTest, WithNoWallInReachTheStormStillReachesItsImpactAndIsDone)
{
    player(600.0f);
    StormLink s = started(480.0f);
    (void)runToDone(s, 1500);
    EXPECT_TRUE(done());
    EXPECT_EQ(mJournal.frames("motion", "sp_tornado_splitend").size(), 1u);
    EXPECT_EQ(mJournal.frames("shake", "v 6 18").size(), 1u);
}

/// The wide room without its east wall: nothing ends a run to the east.
class cEshBs06BloodyStormOpenTest : public cEshBs06BloodyStormFarTest
{
protected:
    cBossSetup bossRoom() override
    {
        cBossSetup setup = cEshBs06BloodyStormFarTest::bossRoom();
        setup.layout.rightWall = false;
        return setup;
    }
};

TEST_F(cEshBs06BloodyStormOpenTest, ARunToAFarWallThatIsNotThereGoesOnToTheCrossingWithALine)
{
    // The player west of it, the west wall out of the searches' reach: the first run is skipped and the run
    // to the far wall goes east, where the room has none.
    player(300.0f);
    StormLink s = started(480.0f);
    testing::internal::CaptureStderr();
    (void)runToDone(s, 1200);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(done());
    EXPECT_NE(said.find("game: cEshBs06BloodyStorm waited 400 frames for the far wall"), std::string::npos)
        << said;
    EXPECT_EQ(mJournal.frames("motion", "sp_tornado_splitend").size(), 1u);
}

/// The shot room with a block three chips high on the floor (x 160-176, up to y 64), under the height the
/// storm measures its walls at: its tall body meets the block long before the first run's plan is covered.
class cEshBs06BloodyStormBlockedTest : public cEshBs06BloodyStormTest
{
protected:
    static constexpr float kBlockFace = 160.0f;
    void editRoom(cRoom& room) override
    {
        const size_t floorRow = room.rows.size() - 1;
        for (size_t r = floorRow - 3; r < floorRow; ++r)
        {
            room.rows[r][static_cast<size_t>(kBlockFace / 16.0f)] = '#';
        }
    }
};

TEST_F(cEshBs06BloodyStormBlockedTest, ARunTheMapStopsShortOfItsPlanGoesOnWithALineAndTheStormIsDone)
{
    player(300.0f);
    StormLink s = started(64.0f);
    testing::internal::CaptureStderr();
    step(1);
    // The wall is found over the block: 136 planned, of which the body can cover 72.
    EXPECT_FLOAT_EQ(s->getDistance(), kFarFace - 48.0f - 64.0f);
    const std::vector<float> xs = runToDone(s, 1200);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(done());
    EXPECT_LE(*std::max_element(xs.begin(), xs.end()), kBlockFace - 24.0f + 0.5f);
    const std::string line = "game: cEshBs06BloodyStorm waited 180 frames for its run's planned distance";
    ASSERT_NE(said.find(line), std::string::npos) << said;
    EXPECT_EQ(said.find(line, said.find(line) + 1), std::string::npos) << said;
    // On to the far wall, face and split, and the crossing's impact at the block.
    EXPECT_EQ(mJournal.frames("motion", "sp_tornado_face").size(), 1u);
    EXPECT_EQ(mJournal.frames("shake", "v 6 18").size(), 1u);
    EXPECT_NEAR(s->getPos().x, kBlockFace - 24.0f, 1.0f);
}

/// Boss 6's shot set not loaded.
class cEshBs06NoShotSetTest : public cEshBs06BloodyStormTest
{
protected:
    cOptions options() override
    {
        cOptions o;
        o.missingFiles = {"Bs_06.osb"};
        return o;
    }
};

TEST_F(cEshBs06NoShotSetTest, DropsAndRainHurtNobodyButKeepTheirTimingAndTheStormStillEnds)
{
    player(100.0f);
    const int32_t vital = mPlayer->getVital();
    IceWeakLink<cEshBs06CrimsonDrop> drop;
    IceWeakLink<cEshBs06BloodyRain> rain;
    betweenFrames(
        [&]
        {
            cEshBs06CrimsonDrop::Desc desc;
            desc.position = IceVector3(100.0f, 40.0f, 0.0f);
            drop.set(cEshBs06CrimsonDrop::create(boss(), desc));
            rain.set(cEshBs06BloodyRain::create(boss()));
        });
    ASSERT_NE(drop.get(), nullptr);
    ASSERT_NE(rain.get(), nullptr);
    step(30);
    EXPECT_EQ(mPlayer->getVital(), vital);
    EXPECT_TRUE(boss()->statusA.has(cBs06Status::kRainOnFloor));
    // Killed, the drop's burst ends at once: there is nothing to play.
    betweenFrames([&] { boss()->statusB.set(cBs06Status::kKilled); });
    step(2);
    EXPECT_TRUE(gone(drop));
    betweenFrames([&] { boss()->statusB.clear(cBs06Status::kKilled); });
    StormLink s = started(64.0f);
    (void)runToDone(s, 900);
    EXPECT_TRUE(done());
    EXPECT_EQ(mPlayer->getVital(), vital);
}
} // namespace

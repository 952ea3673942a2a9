// Boss 9's moon-fall beams, satellite pellets and their explosions, and its moon, frame by frame beside the real
// boss held before its intro (only the test moves its flag word): the beam's straight flight and its impact on
// the tower's top, the explosion's form by game type, the moon's growth with its sparks, its fall, landing,
// sinking and burst.

#include "tests/game/boss/cBs09RoomFixture.h"

#include "engine/world/IceObjSeq.h"
#include "game/hud/cHudScreenMask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr const char* kBs09MoonLandSound = "0x2c698d78";
constexpr const char* kBs09MoonBurstSound = "0x35e77cae";

/// Entries of `kind` and `text` from frame `from` on.
std::vector<int32_t> bs09MoonFrames(const cBossJournal& journal, const std::string& kind, const std::string& text,
                                    int32_t from)
{
    std::vector<int32_t> out;
    for (int32_t f : journal.frames(kind, text))
    {
        if (f >= from)
        {
            out.push_back(f);
        }
    }
    return out;
}
} // namespace

/// Beams and moons made by the test for the boss held before its intro.
class cEshBs09MoonTest : public cBs09RoomTest
{
protected:
    bool introAtOnce() override { return false; }

    void SetUp() override
    {
        cBs09RoomTest::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        mBoss = boss();
        ASSERT_NE(mBoss, nullptr);
    }

    template <class T> T* beam(const IceVector3& start, const IceVector3& direction, float speed)
    {
        cEshBs09Beam::Record r;
        r.start = start;
        r.aim = start + direction;
        r.speed = speed;
        T* made = nullptr;
        betweenFrames([&] { made = T::create(mBoss, r); });
        mShot = made;
        return made;
    }
    cEshBs09Beam* shot() { return static_cast<cEshBs09Beam*>(mShot.get()); }
    cEshBs09Moon* moon() { return mBoss->getMoon(); }
    cEshBs09Moon* makeMoon()
    {
        betweenFrames([&] { mBoss->createMoon(); });
        return moon();
    }
    /// The works under the shot layer of class T now.
    template <class T> std::vector<T*> shots()
    {
        std::vector<T*> out;
        if (IceSceneTaskRoot* layer = context().getLayer(cBs09::kShotLayer))
        {
            for (const auto& child : layer->getChildren())
            {
                if (auto* t = dynamic_cast<T*>(child.get()); t != nullptr && !t->isEndRequested())
                {
                    out.push_back(t);
                }
            }
        }
        return out;
    }

    cBs09* mBoss = nullptr;
    IceWeakLink<cWork> mShot;
};

TEST_F(cEshBs09MoonTest, ABeamFliesTenPixelsAFrameAndRecordsItsImpactOnlyOnTheGround)
{
    const IceVector3 start(kCameraX - 100.0f, kTowerTop + 100.0f, 0.0f);
    ASSERT_NE(beam<cEshBs09MoonFallBeam>(start, {0.0f, -1.0f, 0.0f}, cEshBs09MoonFallBeam::kSpeed), nullptr);
    // In the air nothing is recorded; each frame it moves exactly 10 px.
    step(2);
    float last = shot()->getPos().y;
    for (int32_t i = 0; i < 5; ++i)
    {
        step(1);
        ASSERT_NE(shot(), nullptr);
        EXPECT_NEAR(last - shot()->getPos().y, 10.0f, 0.001f) << i;
        EXPECT_FLOAT_EQ(shot()->getPos().x, start.x);
        last = shot()->getPos().y;
        EXPECT_FALSE(mBoss->hasFlag(cBs09::kFlagBeamImpact));
    }
    // Hits never wear it down, and a boss never takes its hits.
    cHitInjector::hit(*shot(), 23, -1, cWork::kKindPlayerShot);
    ASSERT_NE(shot(), nullptr);
    EXPECT_EQ(shot()->getVital(), 1);
    EXPECT_FALSE(shot()->canReceiveHit(mBoss, {}));
    ASSERT_TRUE(runUntil([&] { return mBoss->hasFlag(cBs09::kFlagBeamImpact); }, 20));
    EXPECT_FLOAT_EQ(mBoss->getBeamImpact().x, start.x);
    EXPECT_NEAR(mBoss->getBeamImpact().y, kTowerTop, 16.0f);
    step(2);
    EXPECT_EQ(shot(), nullptr);
    EXPECT_EQ(mBoss->getVital(), mBoss->getMaxVital());

    // One that flies off sideways leaves the view and records nothing.
    betweenFrames([&] { mBoss->clearFlag(cBs09::kFlagBeamImpact); });
    ASSERT_NE(beam<cEshBs09MoonFallBeam>(start, {1.0f, 0.0f, 0.0f}, cEshBs09MoonFallBeam::kSpeed), nullptr);
    ASSERT_TRUE(runUntil([&] { return shot() == nullptr; }, 60));
    EXPECT_FALSE(mBoss->hasFlag(cBs09::kFlagBeamImpact));
}

TEST_F(cEshBs09MoonTest, AnAimPointOnTheStartGivesNoVelocityNotNaN)
{
    struct Case
    {
        IceVector3 direction;
        float speed;
        IceVector3 expected;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, 10.0f, {0.0f, 0.0f, 0.0f}},
        {{3.0f, 4.0f, 0.0f}, 10.0f, {6.0f, 8.0f, 0.0f}},
        {{0.0f, -0.5f, 0.0f}, 8.0f, {0.0f, -8.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        cEshBs09Beam::Record r;
        r.start = IceVector3(100.0f, 200.0f, 0.0f);
        r.aim = r.start + c.direction;
        r.speed = c.speed;
        const IceVector3 v = cEshBs09Beam::velocityFor(r);
        EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y));
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
    }
    // Made in the air, such a pellet hangs where it is made until the boss clears it.
    const IceVector3 at(kCameraX, kTowerTop + 80.0f, 0.0f);
    ASSERT_NE(beam<cEshBs09Satellite>(at, {}, cEshBs09Satellite::kSpeed), nullptr);
    step(5);
    ASSERT_NE(shot(), nullptr);
    EXPECT_FLOAT_EQ(shot()->getPos().y, at.y);
    betweenFrames([&] { mBoss->setFlag(cBs09::kFlagClearShots); });
    step(2);
    EXPECT_EQ(shot(), nullptr);
}

TEST_F(cEshBs09MoonTest, ASatelliteLeavesAnExplosionOfTheGameTypesFormWhereItLands)
{
    struct Case
    {
        int32_t type;
        const char* motion;
    };
    for (const Case& c : {Case{0, "satellite_exp_N"}, Case{1, "satellite_exp_H"}})
    {
        cBossSwitches::setGameType(c.type);
        const float x = kCameraX - 120.0f + 60.0f * static_cast<float>(c.type);
        ASSERT_NE(beam<cEshBs09Satellite>({x, kTowerTop + 60.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, cEshBs09Satellite::kSpeed),
                  nullptr);
        ASSERT_TRUE(runUntil([&] { return !shots<cEshBs09SatelliteBomb>().empty(); }, 30)) << c.type;
        cEshBs09SatelliteBomb* bomb = shots<cEshBs09SatelliteBomb>().front();
        EXPECT_EQ(bomb->getMotion(), IceNameHash(c.motion)) << c.type;
        EXPECT_FLOAT_EQ(bomb->getPos().x, x);
        EXPECT_TRUE(mBoss->hasFlag(cBs09::kFlagBeamImpact));
        EXPECT_FALSE(bomb->canReceiveHit(mBoss, {}));
        // It plays its motion once and goes.
        ASSERT_TRUE(runUntil([&] { return shots<cEshBs09SatelliteBomb>().empty(); }, 40)) << c.type;
    }
    cBossSwitches::setGameType(0);
    // A pellet that leaves the view leaves nothing.
    const size_t bombs = mJournal.frames("made", "bomb").size();
    ASSERT_NE(beam<cEshBs09Satellite>({kCameraX, kTowerTop + 60.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 8.0f), nullptr);
    ASSERT_TRUE(runUntil([&] { return shot() == nullptr; }, 80));
    EXPECT_EQ(mJournal.frames("made", "bomb").size(), bombs);
}

TEST_F(cEshBs09MoonTest, AJavelinStruckByARealBeamsImpactShatters)
{
    cBs09::JavelinRecord r;
    r.kind = 0;
    r.side = 1;
    r.position = IceVector3(kCameraX + 100.0f, kCameraY + 120.0f, 0.0f);
    r.direction = IceVector3(-1.0f, -1.0f, 0.0f);
    r.openWait = 10.0f;
    IceWeakLink<cWork> javelin;
    betweenFrames([&] { javelin = cEshBs09DisasterJavelin::create(mBoss, r); });
    auto jav = [&] { return static_cast<cEshBs09DisasterJavelin*>(javelin.get()); };
    ASSERT_TRUE(runUntil([&] { return jav() != nullptr && jav()->isLanded(); }, 300));
    const IceVector3 base = jav()->getShaftPoint(true);
    // A beam landing 40 px away (clear of its body) leaves it standing; one landing on its base shatters it.
    ASSERT_NE(beam<cEshBs09MoonFallBeam>({base.x + 40.0f, kTowerTop + 40.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 10.0f), nullptr);
    ASSERT_TRUE(runUntil([&] { return shot() == nullptr; }, 30));
    EXPECT_TRUE(mBoss->hasFlag(cBs09::kFlagBeamImpact));
    step(2);
    ASSERT_NE(jav(), nullptr);
    ASSERT_NE(beam<cEshBs09MoonFallBeam>({base.x, kTowerTop + 40.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 10.0f), nullptr);
    ASSERT_TRUE(runUntil([&] { return jav() == nullptr; }, 30));
    EXPECT_FALSE(mJournal.frames("made", "javelin piece").empty());
}

TEST_F(cEshBs09MoonTest, TheMoonGrowsWithSparksFallsLandsSinksAndBurstsAtTheCamerasX)
{
    // Made off the camera's centre.
    betweenFrames([&] { mBoss->setPos(IceVector3(kCameraX + 60.0f, kTowerTop, 0.0f)); });
    const int32_t made = frame() + 1;
    ASSERT_NE(makeMoon(), nullptr);
    EXPECT_FLOAT_EQ(moon()->getPos().x, kCameraX + 60.0f);
    EXPECT_FLOAT_EQ(moon()->getPos().y, kCameraY + 128.0f);
    ASSERT_NE(moon()->getMask(), nullptr);
    ASSERT_TRUE(runUntil([&] { return moon()->isReady(); }, 120));
    const int32_t ready = frame();
    EXPECT_NEAR(ready - made, 90, 2);
    // Three stages of 30 frames, then the fourth.
    const char* const stages[] = {"moon1", "moon2", "moon3", "moon4"};
    for (int32_t i = 0; i < 4; ++i)
    {
        const std::vector<int32_t> at = bs09MoonFrames(mJournal, "motion", stages[i], made - 1);
        ASSERT_FALSE(at.empty()) << stages[i];
        EXPECT_NEAR(at.front() - made, 30 * i, 2) << stages[i];
    }
    // 0-2 sparks every 8 frames: stage 0 for 60 frames, stage 1 to the end of the growth, none after.
    std::vector<int32_t> sparks0 = bs09MoonFrames(mJournal, "made", "spark 0", made);
    std::vector<int32_t> sparks1 = bs09MoonFrames(mJournal, "made", "spark 1", made);
    EXPECT_FALSE(sparks0.empty());
    EXPECT_FALSE(sparks1.empty());
    for (int32_t f : sparks0)
    {
        EXPECT_LT(f - made, 62);
    }
    for (int32_t f : sparks1)
    {
        EXPECT_GE(f - made, 60);
        EXPECT_LE(f - made, 92);
    }
    // Batches of at most two, a multiple of 8 frames apart.
    std::map<int32_t, int32_t> perFrame;
    for (const std::vector<int32_t>* list : {&sparks0, &sparks1})
    {
        for (int32_t f : *list)
        {
            ++perFrame[f];
        }
    }
    ASSERT_FALSE(perFrame.empty());
    const int32_t first = perFrame.begin()->first;
    for (const auto& [f, n] : perFrame)
    {
        EXPECT_LE(n, 2) << f;
        EXPECT_EQ((f - first) % 8, 0) << f;
    }
    step(20);
    EXPECT_TRUE(bs09MoonFrames(mJournal, "made", "spark 1", ready + 3).empty());
    EXPECT_TRUE(bs09MoonFrames(mJournal, "made", "spark 0", ready + 3).empty());

    // It waits for the fall signal, then drops 12 px a frame.
    EXPECT_FLOAT_EQ(moon()->getPos().y, kCameraY + 128.0f);
    betweenFrames([&] { mBoss->setFlag(cBs09::kFlagMoonFalling); });
    step(3);
    float last = moon()->getPos().y;
    step(1);
    EXPECT_NEAR(last - moon()->getPos().y, 12.0f, 0.01f);
    EXPECT_FLOAT_EQ(moon()->getPos().x, kCameraX + 60.0f);
    ASSERT_TRUE(runUntil([&] { return !bs09MoonFrames(mJournal, "sound", kBs09MoonLandSound, made).empty(); }, 60));
    const int32_t landed = frame();
    const float target = kCameraY - 120.0f + 32.0f;
    EXPECT_FLOAT_EQ(moon()->getTarget().y, target);
    EXPECT_LT(moon()->getPos().y - 16.0f, target + 0.01f);
    EXPECT_TRUE(moon()->isReady());
    EXPECT_FALSE(moon()->isBursting());
    // It sinks on, and bursts 45 frames after landing, at the camera's x.
    step(20);
    EXPECT_LT(moon()->getPos().y, target + 16.0f - 0.5f);
    ASSERT_TRUE(runUntil([&] { return moon()->isBursting(); }, 60));
    const int32_t burst = frame();
    EXPECT_NEAR(burst - landed, 45, 2);
    EXPECT_FLOAT_EQ(moon()->getPos().x, kCameraX);
    EXPECT_FLOAT_EQ(moon()->getPos().y, target);
    EXPECT_FALSE(bs09MoonFrames(mJournal, "motion", "moon_burst", made).empty());
    ASSERT_TRUE(runUntil([&] { return !moon()->isBursting(); }, 140));
    EXPECT_NEAR(frame() - burst, 130, 1);
    // The burst sound on the frame sound's steady beat (it plays once its timer passes 15), only while bursting.
    const std::vector<int32_t> sounds = bs09MoonFrames(mJournal, "sound", kBs09MoonBurstSound, burst - 1);
    ASSERT_GE(sounds.size(), 7u);
    EXPECT_LE(sounds.size(), 9u);
    for (size_t i = 1; i < sounds.size(); ++i)
    {
        EXPECT_EQ(sounds[i] - sounds[i - 1], sounds[1] - sounds[0]) << i;
        EXPECT_GE(sounds[i] - sounds[i - 1], 15) << i;
        EXPECT_LE(sounds[i] - sounds[i - 1], 16) << i;
        EXPECT_LE(sounds[i] - burst, 130) << i;
    }
    // The shakes: the landing's, the sinking's and the burst's.
    const std::vector<std::string> shakes = mJournal.texts("shake");
    EXPECT_GE(shakes.size(), 3u);
    // Then its closing plays out and it goes.
    ASSERT_TRUE(runUntil([&] { return moon() == nullptr; }, 40));
    EXPECT_FALSE(bs09MoonFrames(mJournal, "motion", "moon_burst_end", made).empty());
}

TEST_F(cEshBs09MoonTest, AnotherVariantIsLoggedAndRunsAsThePlainMoonAndTheClearSignalRemovesIt)
{
    for (int32_t variant : {1, 5, -2})
    {
        cEshBs09Moon::Record r;
        r.variant = variant;
        r.position = IceVector3(kCameraX, kCameraY + 128.0f, 0.0f);
        testing::internal::CaptureStderr();
        IceWeakLink<cWork> made;
        betweenFrames([&] { made = cEshBs09Moon::create(mBoss, r); });
        const std::string log = testing::internal::GetCapturedStderr();
        auto* m = static_cast<cEshBs09Moon*>(made.get());
        ASSERT_NE(m, nullptr) << variant;
        EXPECT_NE(log.find("cEshBs09Moon"), std::string::npos) << log;
        EXPECT_EQ(m->getRecord().variant, 0);
        ASSERT_TRUE(runUntil([&] { return m->isReady(); }, 100)) << variant;
        betweenFrames([&] { mBoss->setFlag(cBs09::kFlagClearShots); });
        step(2);
        EXPECT_EQ(made.get(), nullptr) << variant;
        betweenFrames([&] { mBoss->clearFlag(cBs09::kFlagClearShots); });
    }
}

TEST_F(cEshBs09MoonTest, ASparkStartsAcrossTheViewAndFliesIntoTheMoonInThirtyFrames)
{
    ASSERT_NE(makeMoon(), nullptr);
    step(1);
    const IceVector3 centre = moon()->getCenterPos();
    for (int32_t stage : {0, 1})
    {
        IceWeakLink<cWork> made;
        betweenFrames([&] { made = cEffBs09MoonCharge::create(*moon(), stage); });
        auto* spark = static_cast<cEffBs09MoonCharge*>(made.get());
        ASSERT_NE(spark, nullptr);
        EXPECT_EQ(spark->getStage(), stage);
        EXPECT_FLOAT_EQ(spark->getPos().y, kCameraY + 120.0f - 96.0f);
        EXPECT_GE(spark->getPos().x, kCameraX - 200.0f);
        EXPECT_LT(spark->getPos().x, kCameraX + 200.0f);
        const std::string motion = stage == 0 ? "moon_chargeeff1" : "moon_chargeeff2";
        EXPECT_FALSE(mJournal.frames("motion", motion).empty()) << motion;
        // It ends at rest on the moon's centre as it stood at the start.
        IceVector3 last = spark->getPos();
        ASSERT_TRUE(runUntil(
            [&]
            {
                if (made.get() != nullptr)
                {
                    last = made.get()->getLocalMatrix().getTranslation();
                }
                return made.get() == nullptr;
            },
            40));
        EXPECT_NEAR(last.x, centre.x, 0.5f);
        EXPECT_NEAR(last.y, centre.y, 0.5f);
    }
}

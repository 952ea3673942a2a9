// Boss 2's attack cycle after its intro, frame by frame, in game types 0 and 1: the laser corner, the front
// and the sweeping shells, the tackle's splash trail, the quake's debris, the press and its icicles and shock
// waves, the return, the rondo ring and its three curves, and back to idle.

#include "tests/game/boss/cBs02RoomFixture.h"

#include "engine/core/IceObjMotion.h"
#include "game/framework/IceSAchievement.h"
#include "tests/game/support/cRandomScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr const char* kBs02CyclePressLand = "0x193aae91";
/// Hit parameter 23 takes 5 from the vital.
constexpr int32_t kBs02CycleFiveDamage = 23;

int32_t bs02CycleFirstAfter(const std::vector<int32_t>& frames, int32_t after)
{
    for (int32_t f : frames)
    {
        if (f > after)
        {
            return f;
        }
    }
    return -1;
}
} // namespace

class cBs02CycleTest : public cBs02RoomTest
{
protected:
    /// A shot as it was made.
    struct cShotMade
    {
        int32_t frame = 0;
        uint32_t kind = 0;
        IceVector3 at;
    };

    virtual int32_t gameType() { return 0; }

    void beforeRoom() override
    {
        cBossSwitches::setGameType(gameType());
        afterEachFrame([this] { record(); });
    }

    void record()
    {
        cBs02* b = boss();
        if (b == nullptr)
        {
            return;
        }
        mBossAt[frame()] = b->getPos();
        mAimX[frame()] = b->getLaserAimX();
        mFlags[frame()] = b->actFlags().raw();
        for (int32_t layer : {cEshWork::kLayer, cEshBs02::kEffectSceneLayer})
        {
            for (const auto& child : context().getLayer(layer)->getChildren())
            {
                auto* s = dynamic_cast<cEshBs02*>(child.get());
                if (s != nullptr && mSeen.insert(s->getCreationSerial()).second)
                {
                    mMade.push_back({frame(), s->getShotKind(), s->getPos()});
                }
            }
        }
    }

    std::vector<cShotMade> made(uint32_t kind, int32_t from, int32_t to) const
    {
        std::vector<cShotMade> out;
        for (const cShotMade& s : mMade)
        {
            if (s.kind == kind && s.frame >= from && s.frame < to)
            {
                out.push_back(s);
            }
        }
        return out;
    }

    int32_t motionAfter(const char* name, int32_t after) const
    {
        return bs02CycleFirstAfter(mJournal.frames("motion", name), after);
    }

    std::set<uint64_t> mSeen;
    std::vector<cShotMade> mMade;
    std::map<int32_t, IceVector3> mBossAt;
    std::map<int32_t, float> mAimX;
    std::map<int32_t, uint32_t> mFlags;
};

class cBs02CycleTypeTest : public cBs02CycleTest, public testing::WithParamInterface<int32_t>
{
protected:
    int32_t gameType() override { return GetParam(); }
};

TEST_P(cBs02CycleTypeTest, OneWholeCycleFromIdleBackToIdle)
{
    const bool hard = GetParam() != 0;
    player(kPlayerX);
    ASSERT_TRUE(runToState(cEventBase::kBossFight, 1500));
    const int32_t fight = frame();
    ASSERT_TRUE(runUntil([&] { return motionAfter("rondo_finishshot", fight) > 0 &&
                                      motionAfter("laser_charge", motionAfter("rondo_finishshot", fight)) > 0; },
                         4000));

    // The laser corner: 40 inside the right edge, 40 above the bottom, reached 40 frames after the start.
    const int32_t charge = motionAfter("laser_charge", fight);
    const int32_t start = charge - 30;
    EXPECT_NEAR(mBossAt[start + 40].x, kScreenMaxX - 40.0f, 0.01f);
    EXPECT_NEAR(mBossAt[start + 40].y, kScreenMinY + 40.0f, 0.01f);

    // Front shells every 3 frames from the first shot motion to the third, from 32 in front, 40 up.
    const int32_t shot1 = motionAfter("laser_shot1", fight);
    const int32_t shot3 = motionAfter("laser_shot3", fight);
    EXPECT_EQ(shot1, charge + 48);
    const int32_t shot2 = motionAfter("laser_shot2", fight);
    EXPECT_EQ(shot2, shot1 + (hard ? 30 : 60));
    std::vector<cShotMade> front;
    for (const cShotMade& s : made(cEshBs02::kLaser, shot1, shot3 + 1))
    {
        if (std::fabs(s.at.y - (mBossAt[s.frame].y + 40.0f)) < 0.5f)
        {
            front.push_back(s);
        }
    }
    ASSERT_GE(front.size(), 10u);
    for (size_t i = 1; i < front.size(); ++i)
    {
        EXPECT_EQ(front[i].frame - front[i - 1].frame, 3);
    }
    EXPECT_NEAR(front.front().at.x, kScreenMaxX - 40.0f - 32.0f, 0.5f);

    // The sweep: its aim moves 5 pixels a frame towards the front, the aimed shells leave 64 above the boss
    // every 3 frames, and the sweep mark holds until the press lands.
    const int32_t sweep = shot2 + 9;
    ASSERT_TRUE(mFlags[sweep + 1] & 0x01u);
    EXPECT_NEAR(mAimX[sweep + 11] - mAimX[sweep + 1], -50.0f, 0.01f);
    std::vector<cShotMade> aimed;
    for (const cShotMade& s : made(cEshBs02::kLaser, sweep, shot3 + 60))
    {
        if (std::fabs(s.at.y - (mBossAt[s.frame].y + 64.0f)) < 0.5f)
        {
            aimed.push_back(s);
        }
    }
    EXPECT_EQ(aimed.size(), 60u);
    EXPECT_EQ(motionAfter("laser_shot_end", fight), shot3 + 60);

    // The tackle's splashes: at most 25, 16 apart along the bottom, right to left.
    const int32_t dash = motionAfter("dash", shot3);
    ASSERT_GT(dash, 0);
    const std::vector<cShotMade> splashes = made(cEshBs02::kSplash, dash, dash + 200);
    ASSERT_FALSE(splashes.empty());
    EXPECT_LE(splashes.size(), 25u);
    EXPECT_NEAR(splashes.front().at.x, kScreenMaxX - 8.0f, 0.01f);
    for (size_t i = 1; i < splashes.size(); ++i)
    {
        EXPECT_NEAR(splashes[i - 1].at.x - splashes[i].at.x, 16.0f, 0.01f);
        EXPECT_NEAR(splashes[i].at.y, kScreenMinY + 32.0f, 0.01f);
    }

    // Three debris rounds: two small stones and two (three) stones each.
    const int32_t spin = motionAfter("spin", dash);
    ASSERT_GT(spin, 0);
    EXPECT_EQ(made(cEshBs02::kDebrisEff, dash, spin).size(), 6u);
    EXPECT_EQ(made(cEshBs02::kDebris, dash, spin).size(), hard ? 9u : 6u);

    // The press lands exactly on the ground, hangs its icicles and, outside game type 0, sends shock waves.
    const int32_t landed = bs02CycleFirstAfter(mJournal.frames("sound", kBs02CyclePressLand), spin);
    ASSERT_GT(landed, 0);
    EXPECT_FLOAT_EQ(mBossAt[landed].y, boss()->getGroundY());
    EXPECT_FALSE(mFlags[landed] & 0x01u);
    // The stand-in is no player of the game's: the press drops at the camera's x, and the boss returns to the
    // left-hand home corner, as the camera is not left of it.
    EXPECT_FLOAT_EQ(mBossAt[spin].x, kCameraX);
    const std::vector<cShotMade> icicles = made(cEshBs02::kIcicle, landed, landed + 1);
    ASSERT_EQ(icicles.size(), hard ? 7u : 3u);
    EXPECT_FLOAT_EQ(icicles[0].at.x, kScreenMinX + 88.0f);
    EXPECT_FLOAT_EQ(icicles[1].at.x, kScreenMinX + 312.0f);
    EXPECT_FLOAT_EQ(icicles[0].at.y, boss()->getCeilingY() - 13.0f);
    EXPECT_EQ(made(cEshBs02::kShock, landed, landed + 1).size(), hard ? 2u : 0u);

    // The return to the home corner, 90 frames.
    const int32_t spinStop = motionAfter("spin_stop", landed);
    EXPECT_GE(spinStop, landed + 120 + 89);
    EXPECT_LE(spinStop, landed + 120 + 92);
    EXPECT_NEAR(mBossAt[spinStop].x, kScreenMinX + 64.0f, 0.05f);
    EXPECT_NEAR(mBossAt[spinStop].y, kScreenMinY + 96.0f, 0.05f);

    // The rondo: 8 (12) shells in one ring, then three curves of 300 (200) frames, and back to idle.
    const int32_t rondo = motionAfter("rondo_start", spinStop);
    ASSERT_GT(rondo, 0);
    const int32_t finish = motionAfter("rondo_finishcharge", rondo);
    const std::vector<cShotMade> ring = made(cEshBs02::kRondo, rondo, finish);
    EXPECT_EQ(ring.size(), hard ? 12u : 8u);
    const int32_t curves = motionAfter("stay", rondo);
    const int32_t length = hard ? 200 : 300;
    EXPECT_GE(finish - curves, 3 * length);
    EXPECT_LE(finish - curves, 3 * length + 4);
    EXPECT_EQ(motionAfter("rondo_finishshot", finish), finish + 110);
    EXPECT_NEAR(mBossAt[finish].y, kScreenMinY + 96.0f, 1.0f);
    EXPECT_GT(motionAfter("laser_charge", finish), finish);
}

INSTANTIATE_TEST_SUITE_P(Types, cBs02CycleTypeTest, testing::Values(0, 1));

/// A store that writes each achievement into the journal.
class cBs02AchievementStore : public IceAchievementStore
{
public:
    explicit cBs02AchievementStore(cBossJournal& journal) : mJournal(journal) {}
    void setAchievement(const char* name) override { mJournal.add("achievement", name); }
    void storeStats() override {}

private:
    cBossJournal& mJournal;
};

/// The defeat, from a kill in the fight, in game types 0 and 1; a blow in the last dash as the parameter's
/// second half: none, a knock (id 6) or a split (id 8).
struct cBs02DefeatCase
{
    int32_t gameType;
    int32_t dashBlow;
};

class cBs02DefeatTest : public cBs02CycleTest, public testing::WithParamInterface<cBs02DefeatCase>
{
protected:
    int32_t gameType() override { return GetParam().gameType; }
    void beforeRoom() override
    {
        cBs02CycleTest::beforeRoom();
        IceSAchievement::setStore(&mStore);
    }
    void TearDown() override
    {
        IceSAchievement::setStore(nullptr);
        cBs02CycleTest::TearDown();
    }
    std::vector<std::string> statesFrom(const std::string& first) const
    {
        const std::vector<std::string> states = mJournal.texts("state");
        return {std::find(states.begin(), states.end(), first), states.end()};
    }
    std::vector<int32_t> shakes(const char* text) const { return mJournal.frames("shake", text); }

    cBs02AchievementStore mStore{mJournal};
};

TEST_P(cBs02DefeatTest, FlashQuakeLastDashThenTheHandShakeAndRemoval)
{
    const bool hard = GetParam().gameType != 0;
    player(kPlayerX);
    ASSERT_TRUE(runToState(cEventBase::kBossFight, 1500));
    step(100);
    cBs02* b = boss();
    b->setVital(1);
    playerHit(*b, kBs02CycleFiveDamage);
    ASSERT_TRUE(b->isDyingFlag());
    const int32_t kill = frame();
    ASSERT_TRUE(runUntil([&] { return motionAfter("finaldash", kill) > 0; }, 1500));
    const int32_t dash = motionAfter("finaldash", kill);

    // The white flash: 2 frames in, 2 out; the sequence's state and its three timed quake phases.
    // The watcher sees the flag in the next frame and the reaction starts in the one after.
    EXPECT_EQ(motionAfter("dead_reaction", kill - 1), kill + 2);
    EXPECT_FALSE(mJournal.frames("mask", "1").empty());
    // Each phase's timer runs from 60 while it is not below 0: 61 frames.
    EXPECT_EQ(shakes("v 3 3").size(), 61u);
    EXPECT_EQ(shakes("v 4 6").size(), 61u);
    const std::vector<int32_t> third = shakes("v 5 30");
    ASSERT_GE(third.size(), 61u);
    EXPECT_EQ(shakes("v 4 6").front(), shakes("v 3 3").back() + 1);
    EXPECT_EQ(third.front(), shakes("v 4 6").back() + 1);
    EXPECT_GE(dash, third[60]);
    EXPECT_LE(dash, third[60] + 2);
    EXPECT_FALSE(mJournal.frames("made", "burst").empty()) << "stones fall during the quake";

    const int32_t blow = GetParam().dashBlow;
    step(3);
    if (blow != 0)
    {
        playerHit(*boss(), blow);
    }
    const int32_t blowFrame = frame();
    int32_t ended = -1;
    std::vector<size_t> lastBursts;
    afterEachFrame([&] {
        if (ended < 0 && boss() != nullptr && boss()->actFlags().has(cBs02Flags::kDashEnded))
        {
            ended = frame();
            lastBursts = bursts();
        }
    });
    ASSERT_TRUE(runUntil([&] { return boss() == nullptr; }, 2000));
    ASSERT_GT(ended, 0);
    // The last burst: twelve pieces. A knocked or split boss flies out over the screen's top on its way to
    // the edge, where its pieces are out of sight at once; its blood burst is made all the same.
    if (blow == 0)
    {
        EXPECT_NE(std::find(lastBursts.begin(), lastBursts.end(), 12u), lastBursts.end())
            << testing::PrintToString(lastBursts);
    }
    EXPECT_EQ(made(cEshBs02::kBlood, ended, ended + 1).size(), 1u);
    // The quake and the stone rain end with the dash.
    EXPECT_EQ(shakes("h 6 20").size(), 1u);
    EXPECT_LE(third.back(), ended + 1);
    // A stone whose wait has begun still falls; none after that.
    EXPECT_EQ(bs02CycleFirstAfter(mJournal.frames("made", "burst"), ended + 32), -1);
    if (blow == 6)
    {
        // Slowed to a tenth: the first drop after 3 frames of its time, then one every 2 frames.
        const std::vector<cShotMade> drops = made(cEshBs02::kBloodS, blowFrame, ended + 1);
        ASSERT_GE(drops.size(), 2u);
        EXPECT_GT(drops[0].frame - blowFrame, 3);
        EXPECT_EQ(drops[1].frame - drops[0].frame, 2);
    }
    if (blow == 8)
    {
        EXPECT_GT(motionAfter("split_Bparts", dash), 0);
        EXPECT_EQ(made(cEshBs02::kHafeBody, blowFrame, ended + 1).size(), 1u);
    }

    // The hand-shake from the sequence's 6 on: the defeat's 7 and 8 first, the removal's 11 last.
    const std::vector<std::string> states = statesFrom("6");
    ASSERT_GE(states.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(states.begin(), states.begin() + 3), (std::vector<std::string>{"6", "7", "8"}));
    EXPECT_EQ(states.back(), "11");
    (void)hard;
    EXPECT_FALSE(mJournal.texts("achievement").empty());
    EXPECT_LE(bs02CycleFirstAfter(mJournal.frames("achievement", mJournal.texts("achievement").front()), 0),
              bs02CycleFirstAfter(mJournal.frames("state", "7"), 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, cBs02DefeatTest,
                         testing::Values(cBs02DefeatCase{0, 0}, cBs02DefeatCase{1, 0}, cBs02DefeatCase{0, 6},
                                         cBs02DefeatCase{0, 8}));

/// The room with a wall from the floor to the ceiling, its faces at x 560 and 576, in the screen's right half
/// and short of the last dash's edge (x 648); the ceiling's underside (y 224) lies under the end of the rise
/// out of the screen (the camera's y + 120).
class cBs02WalledFinaleTest : public cBs02CycleTest
{
protected:
    static constexpr float kWallFace = 560.0f;
    void editRoom(cRoom& room) override
    {
        for (std::string& row : room.rows)
        {
            row[static_cast<size_t>(kWallFace / 16.0f)] = '#';
        }
    }
};

TEST_F(cBs02WalledFinaleTest, TheHalfBodyStopsAtAWallBeforeTheScreensEdgeWithALine)
{
    testing::internal::CaptureStderr();
    player(kPlayerX);
    // The half body, made left of the wall: 16 pixels a frame at 340° in slow motion.
    const IceWeakLink<cEshBs02> half = shoot(cEshBs02::kHafeBody, IceVector3(480.0f, 120.0f, 0.0f), 0, 0.0f);
    float stop = -1.0f;
    ASSERT_TRUE(runUntil(
        [&]
        {
            if (half.get() != nullptr)
            {
                stop = half.get()->getPos().x;
            }
            return gone(half);
        },
        200));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NEAR(stop, kWallFace - 8.0f, 1.0f);
    EXPECT_NE(said.find("game: boss 2's half body met a wall at x "), std::string::npos) << said;
}

/// The finale's rise and last dash in the walled room: left free, or held where each begins, as by something
/// its body meets.
struct cBs02FinaleExit
{
    const char* name;
    bool held;
};

class cBs02FinaleExitTest : public cBs02WalledFinaleTest, public testing::WithParamInterface<cBs02FinaleExit>
{
};

TEST_P(cBs02FinaleExitTest, TheRiseAndTheLastDashPassTheRoomInSilenceAndGiveUpWithALineOnlyWhenHeld)
{
    const bool held = GetParam().held;
    player(kPlayerX);
    ASSERT_TRUE(runToState(cEventBase::kBossFight, 1500));
    step(100);
    cBs02* b = boss();
    b->setVital(1);
    testing::internal::CaptureStderr();
    playerHit(*b, kBs02CycleFiveDamage);
    const int32_t kill = frame();
    // The highest the rise took the boss before it is set outside the screen's right edge for the crossing,
    // and where the dash ended.
    float riseTop = -1.0f;
    float dashEnd = -1.0f;
    IceVector3 hold;
    bool holding = false;
    ASSERT_TRUE(runUntil(
        [&]
        {
            cBs02* now = boss();
            if (now->actFlags().has(cBs02Flags::kDashEnded))
            {
                dashEnd = now->getPos().x;
                return true;
            }
            // Each move while its channel runs: the rise upwards before the crossing, the dash after it.
            const bool crossed = motionAfter("minidash", kill) > 0;
            const bool rising = !crossed && now->hasMotionChannel(IceObjMotion::kPosY);
            const bool dashing = crossed && motionAfter("finaldash", kill) > 0;
            if (held && (rising || dashing))
            {
                if (!holding)
                {
                    hold = now->getPos();
                    holding = true;
                }
                now->setPos(IceVector3(hold.x, rising ? hold.y : now->getPos().y, hold.z));
            }
            else
            {
                holding = false;
            }
            if (rising)
            {
                riseTop = std::max(riseTop, now->getPos().y);
            }
            return false;
        },
        1500));
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string riseLine = "game: cBs02 waited 120 frames for its rise out of the screen";
    const std::string dashLine = "game: cBs02 waited 180 frames for its last dash to the screen's edge";
    if (!held)
    {
        // Through the ceiling to past the screen's top, through the wall to the screen's edge: nothing said.
        EXPECT_GT(riseTop, kScreenMaxY);
        EXPECT_GT(dashEnd, kScreenMaxX - cBs02::kFinalDashEdge);
        EXPECT_EQ(said.find("cBs02"), std::string::npos) << said;
        EXPECT_EQ(said.find("boss 2"), std::string::npos) << said;
    }
    else
    {
        EXPECT_LE(riseTop, kScreenMaxY);
        EXPECT_LT(dashEnd, kScreenMaxX - cBs02::kFinalDashEdge);
        for (const std::string& line : {riseLine, dashLine})
        {
            const size_t at = said.find(line);
            ASSERT_NE(at, std::string::npos) << said;
            EXPECT_EQ(said.find(line, at + 1), std::string::npos) << said;
        }
    }
    // The dash's blood and its burst are made where it ended, at the edge or held short of it.
    EXPECT_EQ(made(cEshBs02::kBlood, frame() - 1, frame() + 1).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, cBs02FinaleExitTest,
                         testing::Values(cBs02FinaleExit{"Free", false}, cBs02FinaleExit{"Held", true}),
                         [](const testing::TestParamInfo<cBs02FinaleExit>& info) { return info.param.name; });

/// The room with a raised floor, three chips high, under the camera's x, where the press drops.
class cBs02RaisedFloorTest : public cBs02CycleTest
{
protected:
    static constexpr float kRaisedTop = 64.0f;
    cBossSetup bossRoom() override
    {
        cBossSetup setup = cBs02CycleTest::bossRoom();
        for (int32_t row = 1; row <= 3; ++row)
        {
            for (int32_t column = 29; column <= 31; ++column)
            {
                setup.layout.breakables.push_back({row, column, 1, kFirstBreakableChip});
            }
        }
        return setup;
    }
};

TEST_F(cBs02RaisedFloorTest, ThePressLandsOnARaisedFloorAndTheCycleGoesOn)
{
    player(kPlayerX);
    ASSERT_TRUE(runToState(cEventBase::kBossFight, 1500));
    const int32_t fight = frame();
    ASSERT_TRUE(runUntil([&] { return motionAfter("spin_stop", fight) > 0; }, 2500));
    const int32_t landed = bs02CycleFirstAfter(mJournal.frames("sound", kBs02CyclePressLand), fight);
    ASSERT_GT(landed, 0);
    EXPECT_FLOAT_EQ(mBossAt[landed].y, kRaisedTop);
    EXPECT_FLOAT_EQ(boss()->getGroundY(), kFloorTop);
}

/// The room without boss 2's sprite set: every motion is missing.
class cBs02CycleNoSpritesTest : public cBs02CycleTest
{
protected:
    cOptions options() override
    {
        cOptions o = cBs02CycleTest::options();
        o.missingFiles.push_back(cBs02::kSpriteFile);
        return o;
    }
};

TEST_F(cBs02CycleNoSpritesTest, WithoutItsMotionsTheCycleAndTheDefeatStillRunToTheEnd)
{
    player(kPlayerX);
    ASSERT_TRUE(runToState(cEventBase::kBossFight, 1500));
    const int32_t fight = frame();
    // The waits on "spin_stop" and "change_MS" end at once: the rondo's ring comes, then the idle again.
    ASSERT_TRUE(runUntil([&] { return !made(cEshBs02::kRondo, fight, frame() + 1).empty(); }, 2500));
    cBs02* b = boss();
    b->setVital(1);
    playerHit(*b, kBs02CycleFiveDamage);
    ASSERT_TRUE(runUntil([&] { return boss() == nullptr; }, 2000));
    EXPECT_EQ(mJournal.texts("state").back(), "11");
}

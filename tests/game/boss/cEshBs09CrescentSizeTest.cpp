// Boss 9's crescent scythes frame by frame beside the real boss held before its intro (only the test moves its
// flag word), with the real player on the tower's top: the mode-A lunges and the fling, the spin's phase
// across its switches, the mode-B arc and sweep, hits and the pickup, a record with a bit outside the word;
// then the two scythe attacks' timetables in game types 0 and 1, and with the shots' sprite set missing.

#include "tests/game/boss/cBs09RoomFixture.h"

#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"
#include "game/actor/cActWork.h"
#include "game/player/cPlBase.h"
#include "tests/game/support/cRandomScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
/// The drops the scythes asked for.
std::vector<cActWork::ItemRequest>& bs09Drops()
{
    static std::vector<cActWork::ItemRequest> drops;
    return drops;
}

cWork* bs09RecordDrop(const cActWork::ItemRequest& request)
{
    bs09Drops().push_back(request);
    return nullptr;
}

float bs09Length(const IceVector3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
} // namespace

/// Scythes made by the test for the boss held before its intro, the player standing on the tower's top.
class cEshBs09CrescentSizeTest : public cBs09RoomTest
{
protected:
    bool introAtOnce() override { return false; }

    void SetUp() override
    {
        bs09Drops().clear();
        mFactory = cActWork::getItemFactory();
        cActWork::setItemFactory(&bs09RecordDrop);
        cBs09RoomTest::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        mBoss = boss();
        ASSERT_NE(mBoss, nullptr);
        mPlayer = dynamic_cast<cPlBase*>(addPlayer(0, kCameraX + 100.0f, kTowerTop + 4.0f));
        ASSERT_NE(mPlayer, nullptr);
        step(20);
    }
    void TearDown() override
    {
        cBs09RoomTest::TearDown();
        cActWork::setItemFactory(mFactory);
    }

    cEshBs09CrescentSize* make(const cBs09::ScytheRecord& record)
    {
        cEshBs09CrescentSize* made = nullptr;
        betweenFrames([&] { made = cEshBs09CrescentSize::create(mBoss, record); });
        mScythe = made;
        return made;
    }
    static cBs09::ScytheRecord modeA(const IceVector3& at)
    {
        cBs09::ScytheRecord r;
        r.mode = cBs09::kScytheModeA;
        r.position = at;
        r.a = {100.0f, 45.0f, 40.0f, 40.0f};
        return r;
    }
    static cBs09::ScytheRecord modeB(const IceVector3& at, int32_t startBit, int32_t releaseBit)
    {
        cBs09::ScytheRecord r;
        r.mode = cBs09::kScytheModeB;
        r.position = at;
        r.b.startBit = startBit;
        r.b.releaseBit = releaseBit;
        r.b.releaseDistance = 120.0f;
        r.b.releaseTime = 40.0f;
        r.b.endX = kCameraX + 192.0f;
        r.b.endY = kCameraY - 48.0f;
        return r;
    }
    void setBit(int32_t bit, bool on)
    {
        betweenFrames(
            [&]
            {
                const auto f = static_cast<cBs09::Flag>(1u << bit);
                on ? mBoss->setFlag(f) : mBoss->clearFlag(f);
            });
    }
    cEshBs09CrescentSize* scythe() { return static_cast<cEshBs09CrescentSize*>(mScythe.get()); }
    uint32_t currentMotion()
    {
        const IceObjSeq* seq = scythe() != nullptr ? scythe()->getSeq() : nullptr;
        return seq != nullptr ? seq->getCurrentHash() : 0u;
    }
    static uint32_t effect(const char* name) { return IceNameHash(name); }

    cBs09* mBoss = nullptr;
    cPlBase* mPlayer = nullptr;
    IceWeakLink<cWork> mScythe;
    cActWork::ItemFactory mFactory = nullptr;
};

TEST_F(cEshBs09CrescentSizeTest, ModeALungesTwiceEverShorterThenIsFlungAccelerating)
{
    ASSERT_NE(make(modeA({kCameraX - 120.0f, kCameraY + 40.0f, 0.0f})), nullptr);
    EXPECT_EQ(currentMotion(), effect("moonscythe1_appear"));
    // It waits out its appearing (30 frames) before it spins slowly; the bit does nothing meanwhile.
    setBit(4, true);
    step(29);
    EXPECT_EQ(currentMotion(), effect("moonscythe1_appear"));
    step(3);
    EXPECT_EQ(currentMotion(), effect("moonscythe1_move"));

    // 90 frames after it sees bit 4 it lunges at most 100 px towards the player, braking over 45 frames.
    const IceVector3 p0 = scythe()->getPos();
    step(88);
    EXPECT_NEAR(bs09Length(scythe()->getPos() - p0), 0.0f, 0.01f);
    step(2 + 46);
    const IceVector3 p1 = scythe()->getPos();
    EXPECT_NEAR(bs09Length(p1 - p0), 100.0f, 0.05f);
    {
        const IceVector3 toPlayer = mPlayer->getBodyCenter() - p0;
        const IceVector3 moved = p1 - p0;
        EXPECT_NEAR((moved.x * toPlayer.x + moved.y * toPlayer.y) / (bs09Length(moved) * bs09Length(toPlayer)), 1.0f,
                    1e-4f);
    }
    EXPECT_FLOAT_EQ(scythe()->getLungeDistance(), 60.0f);
    // Bit 4 gone: back to the slow spin; raised again: the second lunge is 60 px.
    setBit(4, false);
    step(2);
    EXPECT_EQ(currentMotion(), effect("moonscythe1_stay"));
    setBit(4, true);
    step(90 + 46 + 2);
    const IceVector3 p2 = scythe()->getPos();
    EXPECT_NEAR(bs09Length(p2 - p1), 60.0f, 0.05f);
    setBit(4, false);

    // Bit 5: flung from rest, 100 px in the first 40 frames, and faster on.
    setBit(5, true);
    step(2);
    const IceVector3 p3 = scythe()->getPos();
    EXPECT_LT(bs09Length(p3 - p2), 1.0f);
    step(40);
    const float covered = bs09Length(scythe()->getPos() - p2);
    EXPECT_NEAR(covered, 100.0f, 6.0f);
    const IceVector3 before = scythe()->getPos();
    step(1);
    EXPECT_GT(bs09Length(scythe()->getPos() - before), 4.0f);
}

TEST_F(cEshBs09CrescentSizeTest, TheSpinSwitchKeepsItsPhase)
{
    // A mode-B scythe waiting for its start bit leaves its spin to the test.
    ASSERT_NE(make(modeB({kCameraX - 120.0f, kCameraY + 40.0f, 0.0f}, 7, 9)), nullptr);
    step(40);
    ASSERT_EQ(currentMotion(), effect("moonscythe2_stay"));
    // Slow phase p becomes fast time p / 2; fast phase p becomes slow time 2 p (the motions are 32 and 16
    // frames long).
    float slow = 0.0f;
    float fast = 0.0f;
    betweenFrames(
        [&]
        {
            slow = std::fmod(scythe()->getSeq()->getPlayer()->getPlayTime(), 32.0f);
            scythe()->switchToFastSpin();
            fast = scythe()->getSeq()->getPlayer()->getPlayTime();
        });
    EXPECT_EQ(currentMotion(), effect("moonscythe2_move"));
    EXPECT_GT(slow, 0.0f);
    EXPECT_FLOAT_EQ(fast, 0.5f * slow);
    step(21);
    float back = 0.0f;
    betweenFrames(
        [&]
        {
            fast = std::fmod(scythe()->getSeq()->getPlayer()->getPlayTime(), 16.0f);
            scythe()->switchToSlowSpin();
            back = scythe()->getSeq()->getPlayer()->getPlayTime();
            // A switch to the motion already shown changes nothing.
            scythe()->switchToSlowSpin();
        });
    EXPECT_EQ(currentMotion(), effect("moonscythe2_stay"));
    EXPECT_FLOAT_EQ(back, 2.0f * fast);
    EXPECT_FLOAT_EQ(scythe()->getSeq()->getPlayer()->getPlayTime(), back);
}

TEST_F(cEshBs09CrescentSizeTest, ModeBArcPassesItsMiddleAtHalfTimeTheSweepNeverReturns)
{
    const IceVector3 bossAt = mBoss->getPos();
    ASSERT_NE(make(modeB({kCameraX - 60.0f, kCameraY + 60.0f, 0.0f}, 7, 9)), nullptr);
    IceWeakLink<cWork> arc = mScythe.get();
    cEshBs09CrescentSize* sweep = make(modeB({kCameraX + 60.0f, kCameraY + 60.0f, 0.0f}, 8, 10));
    ASSERT_NE(sweep, nullptr);
    IceWeakLink<cWork> sweepLink = sweep;
    mScythe = arc.get();
    step(35);
    EXPECT_EQ(currentMotion(), effect("moonscythe2_stay"))
        << "shown " << mJournal.nameOf(currentMotion()) << ", boss flags " << mBoss->getFlags();
    std::vector<IceVector3> trace;
    afterEachFrame(
        [&]
        {
            if (cWork* w = arc.get())
            {
                trace.push_back(static_cast<cEshBs09CrescentSize*>(w)->getPos());
            }
        });
    setBit(7, true);
    setBit(8, true);
    step(1);
    EXPECT_EQ(currentMotion(), effect("moonscythe2_move"));
    // 90 frames of fast spin, then the arc over 2 × 40 frames through (boss x + 48, boss y − 16) at half time
    // to its end point, and the slow spin again.
    step(90 + 80 + 3);
    ASSERT_GE(trace.size(), 170u);
    size_t first = 0;
    while (first + 1 < trace.size() && trace[first + 1].x == trace[0].x && trace[first + 1].y == trace[0].y)
    {
        ++first;
    }
    EXPECT_NEAR(static_cast<float>(first), 90.0f, 2.0f);
    ASSERT_LT(first + 80, trace.size());
    const IceVector3 middle(bossAt.x + 48.0f, bossAt.y - 16.0f, 0.0f);
    EXPECT_NEAR(trace[first + 40].x, middle.x, 0.05f);
    EXPECT_NEAR(trace[first + 40].y, middle.y, 0.05f);
    EXPECT_NEAR(trace[first + 80].x, kCameraX + 192.0f, 0.05f);
    EXPECT_NEAR(trace[first + 80].y, kCameraY - 48.0f, 0.05f);
    EXPECT_EQ(currentMotion(), effect("moonscythe2_stay"));
    // Its release bit: fast spin, 90 frames, then flung.
    setBit(9, true);
    step(2);
    EXPECT_EQ(currentMotion(), effect("moonscythe2_move"));

    // The sweep: sideways at one speed for good, and never back to the slow spin; bit 10 changes nothing.
    mScythe = sweepLink.get();
    ASSERT_NE(scythe(), nullptr);
    setBit(10, true);
    std::vector<IceVector3> at;
    for (int32_t n = 0; n < 30 && scythe() != nullptr; ++n)
    {
        step(1);
        if (scythe() == nullptr)
        {
            break;
        }
        at.push_back(scythe()->getPos());
        EXPECT_EQ(currentMotion(), effect("moonscythe2_move"));
    }
    ASSERT_GE(at.size(), 3u);
    for (size_t i = 2; i < at.size(); ++i)
    {
        EXPECT_NEAR(at[i].x - at[i - 1].x, at[1].x - at[0].x, 0.01f);
    }
    EXPECT_TRUE(scythe() == nullptr || scythe()->hasMotionChannel(IceObjMotion::kPosY));
}

TEST_F(cEshBs09CrescentSizeTest, OneHitDestroysItAboutHalfDropAPickupNoneWhenUsedUpOnThePlayer)
{
    // A hit it takes: the drop follows the draw (≤ 50 of 100 drops).
    struct cCase
    {
        float draw;
        size_t drops;
    };
    const cCase cases[] = {{0.3f, 1u}, {0.5f, 1u}, {0.7f, 0u}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.draw);
        bs09Drops().clear();
        ASSERT_NE(make(modeA({kCameraX - 120.0f, kCameraY + 60.0f, 0.0f})), nullptr);
        step(2);
        cRandomScript script;
        script.unit({c.draw});
        cHitInjector::hit(*scythe(), 23, -1, cWork::kKindPlayerShot);
        step(2);
        EXPECT_EQ(scythe(), nullptr);
        ASSERT_EQ(bs09Drops().size(), c.drops);
        if (c.drops != 0)
        {
            EXPECT_EQ(bs09Drops()[0].id, 3);
            EXPECT_EQ(bs09Drops()[0].a, 1);
        }
    }
    // One that hits the player is used up and drops nothing, whatever the draw.
    bs09Drops().clear();
    ASSERT_NE(make(modeA(mPlayer->getBodyCenter())), nullptr);
    step(2);
    cRandomScript script;
    script.unit({0.1f, 0.1f, 0.1f});
    cHitInjector::touch(*mPlayer, *scythe());
    EXPECT_TRUE(scythe()->isSpent());
    step(2);
    EXPECT_EQ(scythe(), nullptr);
    EXPECT_TRUE(bs09Drops().empty());
}

TEST_F(cEshBs09CrescentSizeTest, ABitOutsideTheWordIsRefusedAndTheScytheWaitsForTheClear)
{
    testing::internal::CaptureStderr();
    ASSERT_NE(make(modeB({kCameraX - 60.0f, kCameraY + 60.0f, 0.0f}, 16, 9)), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("start bit 16"), std::string::npos) << log;
    EXPECT_FALSE(scythe()->hasValidBits());
    // Every bit but the killing one, which would start the death.
    betweenFrames([&] { mBoss->setFlag(static_cast<cBs09::Flag>(0xFFFEu)); });
    betweenFrames([&] { mBoss->clearFlag(cBs09::kFlagClearShots); });
    step(200);
    ASSERT_NE(scythe(), nullptr);
    EXPECT_EQ(currentMotion(), effect("moonscythe2_stay"));
    setBit(1, true);
    step(2);
    EXPECT_EQ(scythe(), nullptr);
}

namespace
{
/// One scythe attack's timetable from its first motion: the frames its bits rise and fall, its volleys
/// and its closing motion.
struct cBs09Timetable
{
    int32_t choice;
    int32_t gameType;
    const char* first;
    std::vector<std::pair<int32_t, int32_t>> rises;
    std::vector<std::pair<int32_t, int32_t>> falls;
    std::vector<int32_t> volleys;
    const char* back;
    int32_t backAt;
    float lunge;
    /// The shots' sprite set is not loaded: they keep their timing without drawing.
    bool effectsMissing = false;
};

const cBs09Timetable kBs09Timetables[] = {
    {0, 0, "attack_scythe", {{4, 80}, {4, 295}, {5, 510}}, {{4, 215}, {4, 430}}, {0, 215}, "back_scythe", 645,
     100.0f},
    {0, 1, "attack_scythe", {{4, 80}, {4, 295}, {5, 510}}, {{4, 215}, {4, 430}}, {0, 215}, "back_scythe", 645,
     135.0f},
    {1, 0, "attack_scythe2", {{6, 40}, {7, 230}, {8, 400}, {9, 590}}, {}, {0, 360}, "back_scythe2", 720, 0.0f},
    {1, 1, "attack_scythe2", {{6, 30}, {7, 155}, {8, 300}, {9, 425}}, {}, {0, 270}, "back_scythe2", 540, 0.0f},
    {0, 0, "attack_scythe", {{4, 80}, {4, 295}, {5, 510}}, {{4, 215}, {4, 430}}, {0, 215}, "back_scythe", 645,
     100.0f, true},
    {1, 1, "attack_scythe2", {{6, 30}, {7, 155}, {8, 300}, {9, 425}}, {}, {0, 270}, "back_scythe2", 540, 0.0f,
     true},
};
} // namespace

/// A scythe attack chosen by the test after the boss's first warp, in game type GetParam's.
class cBs09ScytheAttackTest : public cBs09RoomTest, public testing::WithParamInterface<cBs09Timetable>
{
protected:
    cOptions options() override
    {
        cOptions o;
        if (GetParam().effectsMissing)
        {
            o.missingFiles = {cBs09::kShotSpriteFile};
        }
        return o;
    }
    void beforeRoom() override
    {
        cBs09RoomTest::beforeRoom();
        cBossSwitches::setGameType(GetParam().gameType);
    }
};

TEST_P(cBs09ScytheAttackTest, TheTimetableOfItsBitsVolleysAndClose)
{
    const cBs09Timetable& t = GetParam();
    cBs09* b = boss();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(runToState(cEventBase::kBossFight, 600));
    ASSERT_TRUE(runUntil([&] { return !motionFrames("warp_in").empty(); }, 80));
    step(45);
    std::vector<std::pair<int32_t, uint16_t>> words;
    afterEachFrame([&] { words.emplace_back(frame(), b->getFlags()); });
    std::vector<float> lunges;
    afterEachFrame(
        [&]
        {
            if (IceSceneTaskRoot* layer = context().getLayer(cBs09::kShotLayer))
            {
                for (const auto& child : layer->getChildren())
                {
                    if (auto* s = dynamic_cast<cEshBs09CrescentSize*>(child.get()); s != nullptr && lunges.size() < 16)
                    {
                        lunges.push_back(s->getRecord().a.lungeDistance);
                    }
                }
            }
        });
    const int32_t from = frame() + 1;
    b->startSelectAttack(t.choice);
    ASSERT_TRUE(runUntil([&] { return !motionFrames(t.back, from).empty(); }, 1000));
    ASSERT_FALSE(motionFrames(t.first, from).empty());
    const int32_t start = motionFrames(t.first, from).front();
    EXPECT_NEAR(motionFrames(t.back, from).front() - start, t.backAt, 2);
    // Each bit's rises and falls, relative to the attack's first motion.
    for (int32_t bit = 4; bit <= 10; ++bit)
    {
        std::vector<int32_t> rises;
        std::vector<int32_t> falls;
        for (size_t i = 1; i < words.size(); ++i)
        {
            const bool was = (words[i - 1].second >> bit) & 1u;
            const bool is = (words[i].second >> bit) & 1u;
            if (!was && is)
            {
                rises.push_back(words[i].first - start);
            }
            if (was && !is)
            {
                falls.push_back(words[i].first - start);
            }
        }
        std::vector<int32_t> wantRises;
        std::vector<int32_t> wantFalls;
        for (const auto& [b2, at] : t.rises)
        {
            if (b2 == bit)
            {
                wantRises.push_back(at);
            }
        }
        for (const auto& [b2, at] : t.falls)
        {
            if (b2 == bit)
            {
                wantFalls.push_back(at);
            }
        }
        ASSERT_EQ(rises.size(), wantRises.size()) << "bit " << bit;
        for (size_t i = 0; i < rises.size(); ++i)
        {
            EXPECT_NEAR(rises[i], wantRises[i], 1) << "bit " << bit << " rise " << i;
        }
        ASSERT_EQ(falls.size(), wantFalls.size()) << "bit " << bit;
        for (size_t i = 0; i < falls.size(); ++i)
        {
            EXPECT_NEAR(falls[i], wantFalls[i], 1) << "bit " << bit << " fall " << i;
        }
    }
    // Two volleys of eight, at their times.
    std::vector<int32_t> made = mJournal.frames("made", t.choice == 0 ? "scythe A" : "scythe B");
    ASSERT_EQ(made.size(), 16u);
    for (size_t i = 0; i < made.size(); ++i)
    {
        EXPECT_NEAR(made[i] - start, t.volleys[i / 8], 1) << "scythe " << i;
    }
    EXPECT_EQ(lunges.size(), 16u);
    for (float d : lunges)
    {
        EXPECT_FLOAT_EQ(d, t.lunge);
    }
    // Then the javelins' choice: the full moon opens.
    ASSERT_TRUE(runUntil([&] { return !motionFrames("start_fullmoon", from).empty(); }, 120));
}

INSTANTIATE_TEST_SUITE_P(AttacksAndGameTypes, cBs09ScytheAttackTest, testing::ValuesIn(kBs09Timetables));

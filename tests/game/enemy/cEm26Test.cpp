// The patrolling chargers in a flat room with a pit: the dormant starts and their search boxes, the patrol,
// the alert, dash and lunge with 26b's fire, the recoveries after a hit, a miss and a wall, a fall into the
// pit, the coin mode, the searches while frozen, the fire patch, and the bad inputs.

#include "game/enemy/cEm26.h"

#include "engine/core/IceNameHash.h"
#include "game/enemy/shot/cEshEm26.h"
#include "game/framework/sGameManager.h"
#include "tests/game/enemy/cBrokenPieceCount.h"
#include "tests/game/enemy/cEmRoomFixture.h"
#include "tests/game/support/cBossTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr float kEm26Ground = 16.0f;
constexpr float kEm26X = 320.0f;
/// Where the player stands when it must stay unseen: high above the room's floor.
constexpr float kEm26Aloft = 150.0f;

/// A fire patch as the test saw it.
struct cEm26Patch
{
    float x = 0.0f;
    int32_t made = 0;
    int32_t endFrom = -1;
    int32_t lastSeen = 0;
};

class cEm26Test : public cEmFamilyRoom
{
protected:
    void SetUp() override
    {
        cEmFamilyRoom::SetUp();
        cRoom room;
        room.rows.assign(11, std::string(40, '.'));
        // The floor's top at y 16, a pit over x 480-544.
        room.rows.push_back(std::string(30, '#') + "...." + std::string(6, '#'));
        const std::vector<IceSetObjInfo> rows = {cEm26a::typeRow(), cEm26b::typeRow(), cEm26c::typeRow(),
                                                 cEm26d::typeRow(), cEm26g::typeRow()};
        setUpFamily(rows,
                    {"Em_26_a.osb", "Em_26_b.osb", "Em_26_c.osb", "Em_26_d.osb", "Em_26_g.osb", "EffCmm.osb"},
                    room, kEm26X, 112.0f);
        afterEachFrame([this] { watch(); });
    }

    void TearDown() override
    {
        mKeep.clear();
        cEmFamilyRoom::TearDown();
    }

    /// The stand-in player, feet at (x, y), a body 16 x 32 over them.
    cTestActor* player(float x, float y = kEm26Ground) { return bodyPlayer(x, y, 100000); }

    template <class T> T* make(uint8_t flags, float x = kEm26X, float y = kEm26Ground)
    {
        auto* e = makeEnemy<T>(x, y, flags, 0, 0, 0, 0x26);
        mKeep.emplace_back(e);
        return e;
    }

    static uint32_t motion(int32_t index) { return cEm26Names::kMotions[static_cast<size_t>(index)]; }
    static bool hittable(cEm26Base* e) { return (e->getHitFlags() & cHitWork::kHitActive) != 0; }

    /// Steps until `e` plays motion `index`; the frames it took, or −1 past `limit`.
    int32_t framesUntil(cEm26Base* e, int32_t index, int32_t limit)
    {
        const int32_t from = mFrame;
        return stepUntil([&] { return motionOf(e) == motion(index); }, limit) ? mFrame - from : -1;
    }

    void watch()
    {
        ++mFrame;
        for (const auto& child : context().getLayer(cEshWork::kLayer)->getChildren())
        {
            auto* p = dynamic_cast<cEshEm26*>(child.get());
            if (p == nullptr || p->isEndRequested())
            {
                continue;
            }
            auto [it, fresh] = mPatches.try_emplace(p, cEm26Patch{});
            if (fresh)
            {
                it->second.x = p->getPos().x;
                it->second.made = mFrame;
            }
            it->second.lastSeen = mFrame;
            if (it->second.endFrom < 0 && p->getSeq() != nullptr &&
                p->getSeq()->getCurrentHash() == IceNameHash("fire_end"))
            {
                it->second.endFrom = mFrame;
            }
        }
    }

    /// Coins of the bursts under the effect layer.
    int32_t coins()
    {
        int32_t n = 0;
        for (const auto& child : context().getLayer(8)->getChildren())
        {
            if (auto* burst = dynamic_cast<cEffBrokenPiece*>(child.get()))
            {
                for (const auto& piece : burst->getPieces())
                {
                    n +=
                        piece.seq != nullptr && piece.seq->getCurrentHash() == IceNameHash("coineff") ? 1 : 0;
                }
            }
        }
        return n;
    }

    int32_t mFrame = 0;
    std::map<cEshEm26*, cEm26Patch> mPatches;
    /// The chargers made, kept until the room goes so a test may look at one that has ended.
    std::vector<IceTSharedPointer<cEm26Base>> mKeep;
};

TEST_F(cEm26Test, DormantModesWakeOnlyForABodyCentreInTheirWidenedBoxAndStayOutOfTheHitPassTillThen)
{
    struct cCase
    {
        uint8_t mode;
        float dx; // the player's feet, from the charger's x
        float feetY;
        bool wakes;
    };
    // Mode 0: centred 84 left and 32 up, 144 x 96, widened by 8 a side and by the body's 32 below.
    // Mode 2: 112-176 right (104-184 widened), 48 up.
    const std::vector<cCase> cases = {
        {0, -164.0f, kEm26Ground, true}, {0, -164.5f, kEm26Ground, false}, {0, -4.0f, kEm26Ground, true},
        {0, -3.5f, kEm26Ground, false},  {0, -84.0f, 80.0f, true},         {0, -84.0f, 80.5f, false},
        {2, 104.0f, kEm26Ground, true},  {2, 103.5f, kEm26Ground, false},  {2, 184.0f, kEm26Ground, true},
        {2, 184.5f, kEm26Ground, false}, {2, -140.0f, kEm26Ground, false}, {9, 0.0f, kEm26Ground, false},
        {9, -84.0f, kEm26Ground, false},
    };
    cTestActor* p = player(kEm26X);
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.dx) + " " + std::to_string(c.feetY));
        p->setPos(IceVector3(kEm26X + c.dx, c.feetY, 0.0f));
        auto* e = make<cEm26a>(c.mode);
        step(3);
        EXPECT_EQ(hittable(e), c.wakes);
        EXPECT_EQ(e->getDirection(), c.mode == 2 ? 0 : 1);
        if (c.wakes)
        {
            // The whole "appear" runs (20 frames) before the patrol's "stay".
            EXPECT_EQ(motionOf(e), motion(cEm26Base::kMotionAppear));
            const int32_t frames = framesUntil(e, cEm26Base::kMotionStay, 40);
            EXPECT_NEAR(frames, 18, 1);
        }
        e->requestEnd();
        step(1);
    }
}

TEST_F(cEm26Test, AnUnknownModeLiesDormantAndHarmlessForGood)
{
    player(kEm26X - 60.0f);
    auto* e = make<cEm26a>(9);
    step(300);
    EXPECT_FALSE(hittable(e));
    EXPECT_FALSE(e->isEndRequested());
    EXPECT_EQ(motionOf(e), motion(cEm26Base::kMotionAppear));
    EXPECT_EQ(e->getPos().x, kEm26X);
}

TEST_F(cEm26Test, ModeThreePatrolsAtOnceEightyPixelsOutOverOneHundredTwentyFramesAndBackHome)
{
    player(kEm26X, kEm26Aloft);
    auto* e = make<cEm26a>(3);
    step(2);
    EXPECT_TRUE(hittable(e));
    EXPECT_EQ(e->getDirection(), 1);
    EXPECT_NEAR(framesUntil(e, cEm26Base::kMotionWalk, 130), 118, 2);
    EXPECT_NEAR(framesUntil(e, cEm26Base::kMotionStay, 130), 120, 2);
    EXPECT_NEAR(e->getPos().x, kEm26X - 80.0f, 1.0f);
    EXPECT_NEAR(framesUntil(e, cEm26Base::kMotionWalk, 130), 120, 2);
    EXPECT_EQ(e->getDirection(), 0);
    EXPECT_NEAR(framesUntil(e, cEm26Base::kMotionStay, 130), 120, 2);
    EXPECT_NEAR(e->getPos().x, kEm26X, 1.0f);
    EXPECT_EQ(e->getPos().y, kEm26Ground);
}

TEST_F(cEm26Test, TwentySixBLeavesFireAtTheLungesStartAndEveryTenPixelsEachBurningTwentyFiveFrames)
{
    player(kEm26X - 150.0f);
    auto* e = make<cEm26b>(3);
    // Seen at once: the alert, the dash at the player, the wind-up and the lunge.
    EXPECT_GT(framesUntil(e, cEm26Base::kMotionFound, 10), -1);
    EXPECT_GT(framesUntil(e, cEm26Base::kMotionDash, 40), -1);
    EXPECT_GT(framesUntil(e, cEm26Base::kMotionCharge, 60), -1);
    EXPECT_GT(framesUntil(e, cEm26Base::kMotionAttack, 40), -1);
    // The lunge's first frame has moved it already.
    const float moved = e->getPos().x;
    step(80);
    std::vector<cEm26Patch> seen;
    for (const auto& [p, patch] : mPatches)
    {
        seen.push_back(patch);
    }
    std::sort(seen.begin(), seen.end(), [](const cEm26Patch& a, const cEm26Patch& b) { return a.x > b.x; });
    // 120 px of lunge: the start and every 10 px after it.
    ASSERT_GE(seen.size(), 12u);
    EXPECT_LE(seen.size(), 13u);
    const float start = seen[0].x;
    EXPECT_GT(start, moved);
    EXPECT_LT(start, moved + 10.0f);
    for (size_t i = 0; i < seen.size(); ++i)
    {
        EXPECT_NEAR(seen[i].x, start - 10.0f * static_cast<float>(i), 0.01f) << i;
        EXPECT_EQ(seen[i].endFrom - seen[i].made, 25) << i;
        EXPECT_GT(seen[i].lastSeen, seen[i].endFrom) << i;
    }
}

TEST_F(cEm26Test, AHitWaitsHalfTheRecoveryAMissStampsAndTwentySixCStampsFortyFrames)
{
    struct cCase
    {
        const char* variant;
        bool hit;
        int32_t after;  // the motion after the lunge's wait
        int32_t frames; // frames of that motion (the stamp), or of the wait before "stay" after a hit
    };
    const std::vector<cCase> cases = {
        {"a", false, cEm26Base::kMotionZidanda, 70}, {"a", true, cEm26Base::kMotionStay, 35},
        {"b", false, cEm26Base::kMotionFound, 60},   {"c", false, cEm26Base::kMotionZidanda, 40},
        {"c", true, cEm26Base::kMotionStay, 10},
    };
    cTestActor* p = player(kEm26X - 150.0f);
    // The lunge ends (and its waits begin) this many frames after it starts: measured by the first miss.
    int32_t missAt = -1;
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.variant) + (c.hit ? " hit" : " miss"));
        p->setPos(IceVector3(kEm26X - 150.0f, kEm26Ground, 0.0f));
        cEm26Base* e = c.variant[0] == 'a'   ? static_cast<cEm26Base*>(make<cEm26a>(3))
                       : c.variant[0] == 'b' ? static_cast<cEm26Base*>(make<cEm26b>(3))
                                             : static_cast<cEm26Base*>(make<cEm26c>(3));
        ASSERT_GT(framesUntil(e, cEm26Base::kMotionAttack, 200), -1);
        const int32_t lunge = mFrame;
        // Out of the lunge's way, and the attack lands or not.
        p->setPos(IceVector3(kEm26X - 150.0f, kEm26Aloft, 0.0f));
        if (c.hit)
        {
            step(2);
            cHitInjector::touch(*p, *e);
            EXPECT_TRUE(e->isAttackConnected());
        }
        ASSERT_GT(framesUntil(e, c.after, 200), -1);
        const int32_t frames = mFrame - lunge;
        if (!c.hit)
        {
            missAt = frames;
            EXPECT_EQ(framesUntil(e, cEm26Base::kMotionReturn, 100), c.frames);
        }
        else
        {
            EXPECT_EQ(frames, missAt + c.frames) << "half the recovery after the lunge";
        }
        e->requestEnd();
        step(2);
    }
}

TEST_F(cEm26Test, ADashIntoALedgeStandsSixtyFramesThenRecoversAsAfterAMiss)
{
    // The player beyond the pit (x 480-544); the charger dashes at it and stops at the edge.
    player(600.0f);
    auto* e = make<cEm26a>(3, 440.0f);
    ASSERT_GT(framesUntil(e, cEm26Base::kMotionDash, 60), -1);
    ASSERT_GT(framesUntil(e, cEm26Base::kMotionStay, 120), -1);
    EXPECT_LE(e->getPos().x, 480.0f - 12.0f + 1.0f);
    EXPECT_GE(e->getPos().x, 460.0f);
    EXPECT_EQ(framesUntil(e, cEm26Base::kMotionZidanda, 80), 60);
    EXPECT_EQ(e->getPos().y, kEm26Ground) << "it never went over the edge";
}

TEST_F(cEm26Test, AChargerOverTheFloorStandsAndOneFallingIntoThePitEndsAfterItsLimitWithOneLine)
{
    player(kEm26X, kEm26Aloft);
    testing::internal::CaptureStderr();
    // Both patrol at once from 80 px up: one over the floor stands on the floor found under it, one over
    // the pit (x 480-544) finds none and falls.
    auto* landed = make<cEm26a>(3, kEm26X, 96.0f);
    auto* lost = make<cEm26a>(3, 512.0f, 96.0f);
    ASSERT_GT(framesUntil(lost, cEm26Base::kMotionFall, 10), -1);
    ASSERT_TRUE(stepUntil([&] { return lost->isEndRequested(); }, cEm26Base::kFallLimit + 60));
    EXPECT_LT(lost->getPos().y, kEm26Ground - 64.0f) << "it fell into the pit";
    EXPECT_FALSE(landed->isEndRequested());
    EXPECT_EQ(landed->getPos().y, kEm26Ground);
    expectOneLine(testing::internal::GetCapturedStderr(), "cEm26 waited 720 frames for its fall to land");
}

TEST_F(cEm26Test, TheCoinModeLandsHuntsAndBurstsIntoFiveCoinsAfterSixHundredFramesWithoutScore)
{
    player(kEm26X + 300.0f, kEm26Aloft);
    const uint32_t score = sGameManager::instance()->getScore();
    auto* g = make<cEm26g>(0, kEm26X, 60.0f);
    step(2);
    EXPECT_TRUE(g->isCoinMode()) << "its flags are ignored";
    EXPECT_TRUE(hittable(g));
    EXPECT_EQ(g->getPos().y, kEm26Ground) << "it stands on the ground found under it";
    EXPECT_EQ(soundRequests(cEm26Base::kSoundLand), 1);
    EXPECT_GT(framesUntil(g, cEm26Base::kMotionFound, 40), -1);
    step(590 - mFrame);
    EXPECT_FALSE(g->isEndRequested());
    ASSERT_TRUE(stepUntil([&] { return g->isEndRequested(); }, 20));
    EXPECT_NEAR(mFrame, 600, 2);
    EXPECT_EQ(coins(), 5);
    EXPECT_EQ(soundRequests(cEm26Base::kSoundBreak), 1);
    EXPECT_EQ(sGameManager::instance()->getScore(), score);

    // Killed, a coin-mode charger bursts once, also without score.
    auto* k = make<cEm26g>(0, kEm26X - 100.0f);
    step(3);
    k->setVital(1);
    cHitInjector::hit(*k, 69);
    EXPECT_TRUE(k->isEndRequested());
    EXPECT_TRUE(k->isBurstDone());
    EXPECT_EQ(coins(), 10);
    EXPECT_EQ(sGameManager::instance()->getScore(), score);
}

TEST_F(cEm26Test, OneSearchRunsAtATimeAndNoneFiresWhileFrozen)
{
    cTestActor* p = player(kEm26X, kEm26Aloft);
    auto* e = make<cEm26a>(3);
    step(10);
    // Every "stay" (after a recovery, a landing) starts a search; each ends the one before.
    const int32_t contexts = e->getLiveContextCount();
    for (int32_t i = 0; i < 3; ++i)
    {
        e->startState(&cEm26Base::stay);
        step(5);
    }
    EXPECT_EQ(e->getSearchCount(), 4);
    EXPECT_EQ(e->getLiveContextCount(), contexts);
    EXPECT_EQ(e->getSearchesFired(), 0);
    // Frozen, it sees the player but does nothing about it until the ice is gone.
    e->setVital(100);
    cHitInjector::hit(*e, 69, cHitParams::kAttackFreezes);
    ASSERT_TRUE(stepUntil([&] { return e->isFrozen(); }, 5));
    p->setPos(IceVector3(kEm26X - 150.0f, kEm26Ground, 0.0f));
    step(60);
    EXPECT_EQ(e->getSearchesFired(), 0);
    ASSERT_TRUE(stepUntil([&] { return !e->isFrozen(); }, 900));
    ASSERT_GT(framesUntil(e, cEm26Base::kMotionFound, 5), -1);
    // Found once, it goes through the dash to the lunge: one search fired the alert, one the lunge.
    ASSERT_GT(framesUntil(e, cEm26Base::kMotionDash, 40), -1);
    ASSERT_GT(framesUntil(e, cEm26Base::kMotionCharge, 60), -1);
    EXPECT_EQ(e->getSearchesFired(), 2);
}

TEST_F(cEm26Test, AFirePatchStandsWhereMadeAndBurnsItsLifeThroughAHitThatUsesItUp)
{
    cTestActor* p = player(kEm26X);
    cEshEm26::cCreateParam param;
    param.spriteFile = "Em_26_b.osb";
    param.spawnParam = 0x26;
    // Made in the air: it never falls.
    param.position = IceVector3(kEm26X, 60.0f, 0.0f);
    param.direction = 1;
    param.life = 25.0f;
    cEshEm26* patch = cEshEm26::create(param);
    ASSERT_NE(patch, nullptr);
    step(2);
    EXPECT_EQ(patch->getHitParams().paramId, cEshEm26::kHitParamId);
    EXPECT_EQ(patch->getHitParams().attackValue, 4);
    EXPECT_EQ(patch->getPlacement(), 0x26u);
    EXPECT_EQ(patch->getDirection(), 1);
    cHitInjector::touch(*p, *patch);
    step(5);
    EXPECT_FALSE(patch->isEndRequested());
    EXPECT_EQ(patch->getPos(), IceVector3(kEm26X, 60.0f, 0.0f));
    ASSERT_TRUE(stepUntil([&] { return patch->isEndRequested(); }, 60));
    ASSERT_EQ(mPatches.size(), 1u);
    const cEm26Patch& seen = mPatches.begin()->second;
    EXPECT_EQ(seen.endFrom - seen.made, 25) << "it burned its whole life";
    EXPECT_EQ(seen.lastSeen - seen.endFrom, 9) << "then went out";
}

TEST_F(cEm26Test, WithoutItsSpriteSetItLeavesAtOnceUndefeated)
{
    struct cEm26Bare : cEm26Base
    {
        cEm26Bare() : cEm26Base(IceVector3(kEm26X, kEm26Ground, 0.0f), 3, 0, 0, 0, 0, cEm26Rows::kA) {}
        const char* getSpriteFile() override { return "Em_26_missing.osb"; }
    };
    player(kEm26X + 50.0f);
    IceTSharedPointer<cEm26Bare> e(new cEm26Bare);
    e->attachToLayer(cEm26Base::kLayer, nullptr, true);
    step(2);
    EXPECT_TRUE(e->isEndRequested());
    EXPECT_FALSE(e->isFinished());
}
} // namespace

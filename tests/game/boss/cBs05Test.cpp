// Boss 5 in its room, frame by frame: the intro in step with the stage event (and without one), the vital of
// the game types, the attack cycle, the glides with their darts, turn and afterimage, the freeze, the death
// and the jump straight up.

#include "tests/game/boss/cBs05RoomFixture.h"

#include "engine/core/IceObjMotion.h"
#include "game/framework/cObjectTypes.h"
#include "game/framework/cScene.h"
#include "tests/game/support/cRandomScript.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace
{
using cBs05Names::kMotionNames;

class cBs05IntroTest : public cBs05HeldRoomTest
{
};

TEST_F(cBs05IntroTest, TheIntroFlashesRisesAndHoversAtTheRightPointInStepWithTheEvent)
{
    cBs05* b = boss();
    step(20);
    EXPECT_FALSE(b->isVisible());
    EXPECT_FLOAT_EQ(b->getPos().y, kFloorTop);
    EXPECT_TRUE(mJournal.frames("sound", "0x2f5e3fe0").empty());

    std::map<int32_t, IceVector3> at;
    std::map<int32_t, bool> visible;
    afterEachFrame(
        [&]
        {
            if (cBs05* w = boss())
            {
                at[frame()] = w->getPos();
                visible[frame()] = w->isVisible();
            }
        });
    cBossResponder::current()->introAllowed = true;
    ASSERT_TRUE(runToState(cEventBase::kBossAppeared, 900));
    ASSERT_TRUE(runUntil([&] { return b->getAttackCount() != 0; }, 20));

    EXPECT_EQ(mJournal.texts("state"), (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
    // The shake and its sound in the frame after the event's 1; the breaker's trigger 20 frames on.
    const int32_t shake = firstAfter("sound", "0x2f5e3fe0");
    EXPECT_EQ(shake, firstAfter("state", "1") + 1);
    // The animations, in order: the loops stop, the boss thunder for 60 frames, then the flash.
    const int32_t loop1Off = firstAfter("seq-", cBs05::kThunderLoop1);
    (void)loop1Off;
    const int32_t thunder = firstAfter("seq+", cBs05::kBossThunder);
    EXPECT_EQ(thunder, shake + 20 + 60 + 2);
    EXPECT_EQ(firstAfter("seq-", cBs05::kBossThunder), thunder + 60);
    const int32_t flash = firstAfter("state", "2");
    EXPECT_EQ(flash, thunder + 61);
    EXPECT_EQ(firstAfter("seq+", cBs05::kMastFlash), flash);
    EXPECT_EQ(firstAfter("seq+", cBs05::kBossFlashIn), flash);
    EXPECT_EQ(firstAfter("seq+", cBs05::kBossFlashLoop), flash);
    EXPECT_EQ(firstAfter("seq-", cBs05::kBossFlashLoop), flash + 30);
    EXPECT_EQ(firstAfter("seq+", cBs05::kBossFlashOut), flash + 31);
    EXPECT_EQ(mJournal.frames("sound", "0xbdf41f72"), std::vector<int32_t>{flash});
    // Invisible until the flash, visible from then on.
    EXPECT_FALSE(visible[flash - 1]);
    for (int32_t f = flash; f <= frame(); ++f)
    {
        EXPECT_TRUE(visible[f]) << f;
    }
    EXPECT_EQ(firstAfter("seq+", cBs05::kRain), flash + 31 + 60);
    // 3 once it has left the top of the screen (120 above the camera), with the mast and the loops back.
    const int32_t left = firstAfter("state", "3");
    ASSERT_GT(left, flash);
    // The boss sees where its last frame's move left it.
    EXPECT_GT(at[left - 1].y - kCameraY, 120.0f);
    EXPECT_LE(at[left - 2].y - kCameraY, 120.0f);
    EXPECT_EQ(firstAfter("seq+", cBs05::kMast, flash), left);
    EXPECT_EQ(firstAfter("seq+", cBs05::kThunderLoop2, flash), left + 1);
    // Down to the hover at the right point, then the thunder attack, and 4.
    const int32_t attack = firstAfter("motion", "thunder_attack");
    ASSERT_GT(attack, left);
    EXPECT_FLOAT_EQ(at[attack].x, 6937.0f);
    EXPECT_NEAR(at[attack].y, kHoverY, 0.01f);
    EXPECT_EQ(b->getDirection(), 1);
    EXPECT_EQ(firstAfter("sound", "0x755a658c"), attack);
    EXPECT_GT(firstAfter("state", "4"), attack + 60);
    EXPECT_EQ(firstAfter("motion", "stay_air", attack), firstAfter("state", "4"));
    // The fight starts with a glide.
    EXPECT_GT(firstAfter("motion", "moonsault_slow"), firstAfter("state", "5"));
}

TEST_F(cBs05IntroTest, BeforeTheFlashItsBodyHurtsNobodyAndItsOwnFeathersNeverHitIt)
{
    cBs05* b = boss();
    cTestActor* p = player(kCameraX);
    const int32_t vital = p->getVital();
    step(30);
    EXPECT_EQ(p->getVital(), vital);
    EXPECT_FALSE(p->canHitTarget(b, IceSHitEng::IceHitRecord{}));
    b->setVisible(true);
    EXPECT_TRUE(p->canHitTarget(b, IceSHitEng::IceHitRecord{}));
    // A feather's attack group reaches boss bodies as well: the boss refuses it.
    cEshBs05::cCreateParam rec;
    rec.pos = b->getPos();
    rec.spawnParam = b->getSpawnParam();
    cEshBs05* feather = cEshBs05::create(rec, cEshBs05::kFeather, 0);
    ASSERT_NE(feather, nullptr);
    step(1);
    EXPECT_FALSE(b->canHitTarget(feather, IceSHitEng::IceHitRecord{}));
}

class cBs05NoEventTest : public cBs05RoomTest
{
protected:
    void beforeRoom() override { scene()->setStageEvent(nullptr); }
};

TEST_F(cBs05NoEventTest, WithoutAnEventTheIntroRunsThroughAndWritesNoState)
{
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("motion", "moonsault_slow").empty(); }, 900));
    for (const std::string& s : mJournal.texts("state"))
    {
        EXPECT_EQ(s, "-1");
    }
    EXPECT_TRUE(boss()->isVisible());
}

class cBs05GameTypeTest : public cBs05HeldRoomTest, public testing::WithParamInterface<std::pair<int32_t, int32_t>>
{
protected:
    void beforeRoom() override
    {
        cBs05HeldRoomTest::beforeRoom();
        cBossSwitches::setGameType(GetParam().first);
    }
};

TEST_P(cBs05GameTypeTest, TheVitalIsEightyInGameTypeZeroAndOneHundredTwentyOtherwise)
{
    EXPECT_EQ(boss()->getVital(), GetParam().second);
    EXPECT_EQ(boss()->getMaxVital(), GetParam().second);
    EXPECT_EQ(boss()->getHitParams().paramId, 141);
}

INSTANTIATE_TEST_SUITE_P(Types, cBs05GameTypeTest,
                         testing::Values(std::pair{0, 80}, std::pair{1, 120}, std::pair{2, 120}));

TEST_F(cBs05HeldRoomTest, ItsRowPlacesItOnLayerSixWithTheBreakersSet)
{
    const auto table = cObjectTypes::table();
    const auto row = std::find_if(table.begin(), table.end(), [](const IceSetObjInfo& r) { return r.type == 0x20007u; });
    ASSERT_NE(row, table.end());
    EXPECT_EQ(row->layer, 6u);
    EXPECT_STREQ(row->preload, "Bs_05.osb/Set33_05.osb");
    EXPECT_FLOAT_EQ(row->spawnMargin, 32.0f);
    EXPECT_EQ(std::size(kMotionNames), 77u);
    EXPECT_STREQ(kMotionNames[4], "stay_graund");
    EXPECT_STREQ(kMotionNames[61], "thnder_S");
}

TEST_F(cBs05HeldRoomTest, TheCycleOpensWithAGlideAndEndsWithTheFinisherOfItsSide)
{
    struct cCase
    {
        uint32_t draw;
        int32_t side;
        std::vector<int32_t> cycle;
    };
    // 0 glide, 1 darts, 2 kick, 3 tornado.
    const cCase cases[] = {
        {1, 1, {0, 1, 2}},
        {0, 1, {0, 0, 1, 2}},
        {1, 0, {0, 1, 3}},
        {0, 0, {0, 0, 1, 3}},
    };
    cBs05* b = boss();
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.draw) + " side " + std::to_string(c.side));
        cRandomScript random;
        random.raw({c.draw});
        ASSERT_EQ(b->getAttackCount(), 0);
        b->setSide(c.side);
        std::vector<int32_t> cycle;
        for (size_t i = 0; i < c.cycle.size(); ++i)
        {
            cycle.push_back(b->selectAttack());
        }
        EXPECT_EQ(cycle, c.cycle);
        EXPECT_EQ(random.pending(), 0u);
    }
}

/// The darts of a glide, as they are made: where, and the boss's y then.
struct cDrop
{
    IceVector3 at;
    float bossY;
};

TEST_F(cBs05HeldRoomTest, DartsFallOnTheDropLinesThirtyTwoAboveTheBossAndFireAfterTheCharge)
{
    struct cCase
    {
        int32_t side;
        std::vector<float> lines;
    };
    const cCase cases[] = {
        {1, {6952.0f, 6888.0f, 6824.0f, 6760.0f, 6696.0f}},
        {0, {6648.0f, 6712.0f, 6776.0f, 6840.0f, 6904.0f}},
    };
    std::vector<cDrop> drops;
    std::vector<uint64_t> seen;
    float lastY = 0.0f;
    afterEachFrame(
        [&]
        {
            // A dart falls where the boss stood when its frame began.
            for (cEshBs05* s : shots(cEshBs05::kFeather))
            {
                if (std::find(seen.begin(), seen.end(), s->getCreationSerial()) == seen.end() &&
                    boss() != nullptr)
                {
                    seen.push_back(s->getCreationSerial());
                    drops.push_back({s->getPos(), lastY});
                }
            }
            if (boss() != nullptr)
            {
                lastY = boss()->getPos().y;
            }
        });
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.side);
        drops.clear();
        seen.clear();
        const int32_t start = frame();
        startHovering(c.side, &cBs05::illusionDart);
        ASSERT_TRUE(runUntil([&] { return firstAfter("motion", "thunder_attack", start) >= 0; }, 300));
        ASSERT_EQ(drops.size(), 5u);
        for (size_t i = 0; i < drops.size(); ++i)
        {
            EXPECT_FLOAT_EQ(drops[i].at.x, c.lines[i]) << i;
            EXPECT_NEAR(drops[i].at.y, drops[i].bossY + 32.0f, 0.01f) << i;
        }
        // Arrived at the other point with the side flipped.
        EXPECT_EQ(boss()->getSide(), 1 - c.side);
        EXPECT_NEAR(boss()->getPos().x, c.side == 1 ? 6666.0f : 6937.0f, 0.5f);
        // Fired on "thunder_attack", 30 frames after the charge began.
        const int32_t fire = firstAfter("motion", "thunder_attack", start);
        EXPECT_EQ(fire - firstAfter("motion", "thunder_charge", start), 30);
        ASSERT_TRUE(runUntil([&] { return firstAfter("motion", "moonsault_slow", fire) >= 0; }, 300));
        // The attack ends by starting the next one; the darts go before the next case.
        boss()->vanishDarts();
        step(30);
    }
}

class cBs05BobTest : public cBs05HeldRoomTest, public testing::WithParamInterface<std::pair<int32_t, int32_t>>
{
protected:
    void beforeRoom() override
    {
        cBs05HeldRoomTest::beforeRoom();
        cBossSwitches::setGameType(GetParam().first);
    }
};

TEST_P(cBs05BobTest, TheBobAfterTheVolleyIsShorterOutsideGameTypeZero)
{
    startHovering(1, &cBs05::illusionDart);
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("motion", "thunder_attack_end").empty(); }, 400));
    const int32_t end = mJournal.frames("motion", "thunder_attack_end").front();
    ASSERT_TRUE(runUntil([&] { return firstAfter("motion", "stay_air", end) >= 0; }, 100));
    const int32_t bob = firstAfter("motion", "stay_air", end);
    ASSERT_TRUE(runUntil([&] { return firstAfter("motion", "thunder_charge", bob) >= 0; }, 100));
    EXPECT_EQ(firstAfter("motion", "thunder_charge", bob) - bob, GetParam().second);
    // The bobs last 23 frames (10) or 13 (5), the motion after them played in their last; the arrival's is 10
    // in every game type.
    const auto charges = mJournal.frames("motion", "thunder_charge");
    EXPECT_EQ(charges.front() - firstAfter("motion", "stay_air"), 22);
}

INSTANTIATE_TEST_SUITE_P(Types, cBs05BobTest,
                         testing::Values(std::pair{0, 22}, std::pair{1, 12}, std::pair{2, 12}));

TEST_F(cBs05HeldRoomTest, TheGlideTurnsOnceItPassesThePlayerAndItsAfterimagesGoAfterIt)
{
    player(6800.0f);
    startHovering(1, &cBs05::phantomGlide);
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("motion", "fly").empty(); }, 100));
    ASSERT_EQ(shots(cEshBs05::kAfterimage, cEffWork::kLayer).size(), 3u);
    cEshBs05* first = boss()->getAfterimage();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(runUntil([&] { return boss()->getAfterimageMode() == 1; }, 100));
    const int32_t turn = frame();
    EXPECT_LT(boss()->getPos().x, 6800.0f);
    EXPECT_EQ(boss()->getDirection(), 0);
    EXPECT_EQ(firstAfter("motion", "back"), turn);
    step(4);
    EXPECT_EQ(mJournal.nameOf(first->getSeq()->getCurrentHash()), "back_mirage1");
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("motion", "stay_air").empty(); }, 100));
    const int32_t over = mJournal.frames("motion", "stay_air").front();
    EXPECT_EQ(boss()->getSide(), 0);
    EXPECT_EQ(boss()->getDirection(), 0);
    // The glide's end asks the first afterimage to stop; the chain passes the request on, one a frame: all
    // three are gone 3 frames after the glide.
    const int32_t glideEnd = over - 1;
    step(glideEnd + 3 - frame());
    EXPECT_TRUE(shots(cEshBs05::kAfterimage, cEffWork::kLayer).empty());
}

TEST_F(cBs05HeldRoomTest, APlayerOutsideThePathNeverTurnsTheGlide)
{
    player(6620.0f);
    startHovering(1, &cBs05::phantomGlide);
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("motion", "fly").empty(); }, 100));
    cEshBs05* first = boss()->getAfterimage();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("motion", "stay_air").empty(); }, 100));
    EXPECT_TRUE(mJournal.frames("motion", "back").empty());
    EXPECT_EQ(boss()->getAfterimageMode(), 0);
    EXPECT_EQ(boss()->getDirection(), 0);
}

TEST_F(cBs05HeldRoomTest, FreezeHidesTheAfterimageAndThawShowsIt)
{
    startHovering(1, &cBs05::phantomGlide);
    ASSERT_TRUE(runUntil([&] { return boss()->getAfterimage() != nullptr; }, 100));
    cEshBs05* first = boss()->getAfterimage();
    cActWork::FreezeParams record;
    boss()->makeFreezeInfo(record);
    EXPECT_EQ(record.freezeMotion, cBs05Names::kMotions[cBs05Names::kFrozen0]);
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(first->isHitSwitchOn());
    EXPECT_TRUE(boss()->isFrozenVulnerable());
    boss()->endFreeze(record);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(boss()->isFrozenVulnerable());
}

TEST_F(cBs05RoomTest, AKillMidGlideEndsTheGlideFlashesAndStartsTheLastAttack)
{
    ASSERT_TRUE(runToState(cEventBase::kBossFight, 900));
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("motion", "fly").empty(); }, 200));
    step(5);
    cBs05* b = boss();
    ASSERT_NE(b->getAfterimage(), nullptr);
    cEshBs05* first = b->getAfterimage();
    IceWeakLink<cEshBs05> afterimage(first);
    b->onKilled(cActWork::LastHit{});
    b->onKilled(cActWork::LastHit{});
    const int32_t killed = frame();
    step(1);
    EXPECT_TRUE(afterimage.get() == nullptr || afterimage.get()->isFinished() || afterimage.get()->isEndRequested());
    ASSERT_TRUE(runUntil([&] { return firstAfter("motion", "dead_squat", killed) >= 0; }, 200));
    // The watcher sees the flag in the next frame and the death starts in the frame after, with the flash;
    // 30 frames after the flash the last attack begins (its hand-shake: cBs05LastTest.cpp).
    const int32_t dying = firstAfter("motion", "deadreaction", killed);
    EXPECT_EQ(dying, killed + 2);
    EXPECT_EQ(mJournal.frames("sound", "0xba673b21").size(), 1u);
    EXPECT_EQ(firstAfter("mask", "1", killed), dying);
    EXPECT_LE(firstAfter("mask", "0", dying), dying + 4);
    EXPECT_LE(firstAfter("motion", "dead_squat", killed), dying + 4 + 31);
    EXPECT_EQ(cBossResponder::current()->soulOuts, 0);
}

TEST_F(cBs05HeldRoomTest, AJumpWithNoHorizontalDistanceGoesStraightUp)
{
    cBs05* b = boss();
    constexpr float kGravity = 100.0f / 441.0f;
    b->setJump(0.0f, 64.0f, 0.0f, kGravity);
    const float up = std::sqrt(2.0f * kGravity * 64.0f);
    EXPECT_NEAR(b->getJumpTime(), 2.0f * up / kGravity, 1e-3f);
    EXPECT_FLOAT_EQ(b->getMotionVelocity(IceObjMotion::kPosX), 0.0f);
    EXPECT_NEAR(b->getMotionVelocity(IceObjMotion::kPosY), up, 1e-3f);
    // A jump to the right keeps its quantised launch angle: its rise is the launch speed's, near v up.
    b->getMotion().stopMove();
    b->setJump(120.0f, 64.0f, 0.0f, kGravity);
    EXPECT_NEAR(b->getMotionVelocity(IceObjMotion::kPosX), 120.0f / b->getJumpTime(), 1e-4f);
    EXPECT_NEAR(b->getMotionVelocity(IceObjMotion::kPosY), up, 1e-2f);
}
} // namespace

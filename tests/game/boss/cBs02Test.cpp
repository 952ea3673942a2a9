// Boss 2 in its room, frame by frame: the construction at the wall, the intro in step with the stage event,
// the vital of the game types, the kill during the intro, the hit, guard and freeze rules.

#include "tests/game/boss/cBs02RoomFixture.h"

#include "game/actor/cEffVfxCmm.h"
#include "game/framework/cObjectTypes.h"
#include "game/framework/cScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
// The sound cue the kill test counts: after a kill and a second onKilled it must appear in the
// journal exactly once.
constexpr const char* kBs02DefeatCue = "0xba673b21";
/// Hit parameter 23 takes 5 from the vital.
constexpr int32_t kBs02FiveDamage = 23;

// The first frame in a journal list, or -1 when the event never happened, so a following ASSERT_GT
// against a real frame fails instead of reading an empty vector.
int32_t bs02First(const std::vector<int32_t>& frames)
{
    return frames.empty() ? -1 : frames.front();
}


TEST_F(cBs02HeldRoomTest, ItStandsInvisibleAgainstTheWallWithItsIciclesUnderTheCeiling)
{
    cBs02* b = boss();
    // The boss is placed at x 600, but by the time the room has run three frames it stands at the
    // wall's face, 672.
    EXPECT_NEAR(b->getPos().x, kWallFace, 1.0f);
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(b->getDirection(), 1);
    EXPECT_FLOAT_EQ(b->getGroundY(), kFloorTop);
    EXPECT_NEAR(b->getCeilingY(), kCeiling, 0.01f);
    EXPECT_EQ(b->getSide(), 1);
    EXPECT_EQ(b->getHitParams().paramId, 171);
    EXPECT_EQ(b->getVital(), 140);
    // Each icicle's distance west of the boss. Sorted, they read 64, 176 and 288: three icicles
    // 112 apart, each 13 under the ceiling.
    std::vector<float> xs;
    for (cEshBs02* icicle : shots(cEshBs02::kIcicle))
    {
        EXPECT_NEAR(icicle->getPos().y, kCeiling - 13.0f, 0.01f);
        xs.push_back(b->getPos().x - icicle->getPos().x);
    }
    std::sort(xs.begin(), xs.end());
    ASSERT_EQ(xs.size(), 3u);
    EXPECT_NEAR(xs[0], 64.0f, 0.01f);
    EXPECT_NEAR(xs[1], 176.0f, 0.01f);
    EXPECT_NEAR(xs[2], 288.0f, 0.01f);
    // The object-type table's row for boss 2's type ties it to layer 6, preloads its sprite file
    // and gives it a spawn margin of 1200.
    const auto table = cObjectTypes::table();
    const auto row = std::find_if(table.begin(), table.end(), [](const IceSetObjInfo& r) { return r.type == 0x2000Du; });
    ASSERT_NE(row, table.end());
    EXPECT_EQ(row->layer, 6u);
    EXPECT_STREQ(row->preload, "Bs_02.osb");
    EXPECT_FLOAT_EQ(row->spawnMargin, 1200.0f);
}

/// The held room with the reward byte taken back, as before an appearance.
class cBs02IntroTest : public cBs02HeldRoomTest
{
protected:
    // Takes the reward back and sets the event to idle before the room is built. The intro must
    // then give the reward itself, which the test checks does not happen before kBossAppeared.
    void beforeRoom() override
    {
        cBs02HeldRoomTest::beforeRoom();
        cWork::setBossStateDying();
        stageEvent()->setBossState(cEventBase::kBossIdle);
    }
};

TEST_F(cBs02IntroTest, TheIntroCrossesDashesSettlesAndHandsOverInStepWithTheEvent)
{
    step(40);
    EXPECT_FALSE(boss()->isVisible());
    ASSERT_FALSE(stageEvent()->isBossRewardGiven());
    std::map<int32_t, IceVector3> at;
    // Positions are kept only on frames where the boss is visible, so at.begin() is the first
    // frame it is shown.
    afterEachFrame([&] {
        if (cBs02* b = boss(); b != nullptr && b->isVisible())
        {
            at[frame()] = b->getPos();
        }
    });
    cBossResponder::current()->introAllowed = true;
    ASSERT_TRUE(runToState(cEventBase::kBossAppeared, 1500));
    EXPECT_TRUE(stageEvent()->isBossRewardGiven());
    step(3);
    // The journal shows the states written up to three frames after the appearance, in order: 0,
    // 1, 4, 5.
    EXPECT_EQ(mJournal.texts("state"), (std::vector<std::string>{"0", "1", "4", "5"}));

    const int32_t shown = at.begin()->first;
    EXPECT_EQ(shown, bs02First(mJournal.frames("sound", "0x7f13aa53")));
    // The crossing from the right edge + 64, accelerating left at 10/81 pixel a frame².
    const float x0 = at[shown].x;
    const float x1 = at[shown + 10].x;
    const float x2 = at[shown + 20].x;
    // Under a constant acceleration a, positions 10 frames apart have a second difference of
    // 100·a. For a = -10/81 that is about -12.35, checked to within 0.05.
    EXPECT_NEAR(x0 - 2.0f * x1 + x2, -100.0f * 0.12345679f, 0.05f);
    EXPECT_GT(x0, kScreenMaxX);
    // The dash at 8 pixels a frame, at the home corner's height.
    const int32_t dash = bs02First(mJournal.frames("motion", "dash"));
    ASSERT_GT(dash, shown);
    EXPECT_LT(at[dash].x, kScreenMinX - 96.0f);
    EXPECT_FLOAT_EQ(at[dash].y, kScreenMinY + 96.0f);
    // From dash+1 to dash+11 is ten frames, so 8 pixels a frame gives 80.
    EXPECT_NEAR(at[dash + 11].x - at[dash + 1].x, 80.0f, 0.01f);
    EXPECT_EQ(bs02First(mJournal.frames("sound", "0xc41562d2")), dash);
    // Back to 72 inside the right edge, bobbing about the home height, and the fight's idle.
    const int32_t change = bs02First(mJournal.frames("motion", "change_MS"));
    ASSERT_GT(change, dash);
    EXPECT_NEAR(at[change].x, kScreenMaxX - 72.0f, 0.01f);
    const int32_t appeared = bs02First(mJournal.frames("state", "4"));
    // change_MS lasts 30 frames; the bob of 60 about 121.
    EXPECT_GE(appeared - change, 30 + 118);
    EXPECT_LE(appeared - change, 30 + 124);
    // The 4.01 tolerance leaves room for the bob about the home height.
    EXPECT_NEAR(boss()->getPos().y, boss()->getHomePos().y, 4.01f);
    EXPECT_FLOAT_EQ(boss()->getHomePos().y, kScreenMinY + 96.0f);
}

class cBs02NoEventTest : public cBs02RoomTest
{
protected:
    // The player is placed and the stage event removed before the boss is built. Nothing then
    // holds the intro back, and the boss has no event to write states to.
    void beforeRoom() override
    {
        player(kPlayerX);
        scene()->setStageEvent(nullptr);
    }
};

TEST_F(cBs02NoEventTest, TheIntroNeitherWaitsNorWritesAState)
{
    ASSERT_TRUE(runUntil([&] { return boss() != nullptr && boss()->isVisible(); }, 10));
    // A second "stay" motion means the idle has gone through an attack cycle and come back.
    ASSERT_TRUE(runUntil([&] { return mJournal.frames("motion", "stay").size() >= 2; }, 700));
    EXPECT_TRUE(mJournal.frames("state", "4").empty());
    // The idle runs on into the attack cycle and back.
    const int32_t idle = mJournal.frames("motion", "stay").back();
    step(200);
    EXPECT_NEAR(boss()->getPos().y, kScreenMinY + 96.0f, 4.01f);
    EXPECT_GT(frame(), idle);
}

class cBs02GameTypeTest : public cBs02RoomTest, public testing::WithParamInterface<std::pair<int32_t, int32_t>>
{
protected:
    // The game type is set before the room is built, so the boss's construction reads it. Each
    // parameter pairs a game type with the vital it expects.
    void beforeRoom() override { cBossSwitches::setGameType(GetParam().first); }
};

TEST_P(cBs02GameTypeTest, TheVitalAndTheStartIciclesFollowTheGameType)
{
    step(4);
    ASSERT_NE(boss(), nullptr);
    EXPECT_EQ(boss()->getVital(), GetParam().second);
    EXPECT_EQ(boss()->getMaxVital(), GetParam().second);
    // Game type 0 hangs three icicles at the start; types 1 and 2 hang seven.
    EXPECT_EQ(shots(cEshBs02::kIcicle).size(), GetParam().first == 0 ? 3u : 7u);
}

INSTANTIATE_TEST_SUITE_P(Types, cBs02GameTypeTest,
                         testing::Values(std::pair{0, 140}, std::pair{1, 180}, std::pair{2, 180}));

TEST_F(cBs02HeldRoomTest, AKillDuringTheIntroDiesOnlyAtItsEndAndOnlyOnce)
{
    cBs02* b = boss();
    // Shown, as the intro shows it (an invisible boss cannot be hit).
    b->setVisible(true);
    step(1);
    b->setVital(1);
    // Enemy shots never hit it.
    cHitInjector::hit(*b, kBs02FiveDamage);
    EXPECT_EQ(b->getVital(), 1);
    step(1);
    // At vital 1, a player shot worth 5 kills. The boss takes its dying flag at once, even though
    // the intro is still held.
    playerHit(*b, kBs02FiveDamage);
    ASSERT_TRUE(b->isDyingFlag());
    // A second kill does nothing more.
    b->onKilled(cActWork::LastHit{});
    EXPECT_EQ(mJournal.frames("sound", kBs02DefeatCue).size(), 1u);
    // Once the intro is released, the defeat waits for it to end. State 7 must follow the fight's
    // state 5 and be written only once, with the cue still counted once.
    cBossResponder::current()->introAllowed = true;
    ASSERT_TRUE(runUntil([&] { return boss() == nullptr; }, 1500));
    const int32_t fight = bs02First(mJournal.frames("state", "5"));
    const int32_t defeated = bs02First(mJournal.frames("state", "7"));
    ASSERT_GT(fight, 0);
    EXPECT_GT(defeated, fight);
    EXPECT_EQ(mJournal.frames("sound", kBs02DefeatCue).size(), 1u);
    EXPECT_EQ(mJournal.frames("state", "7").size(), 1u);
}

TEST_F(cBs02HeldRoomTest, TheGuardAnswersByTheAttacksIdAndTheFinale)
{
    cBs02* b = boss();
    b->setVisible(true);
    struct cCase
    {
        int32_t id;
        bool guardedBefore;
        bool guardedInFinale;
    };
    const cCase cases[] = {{8, false, false},  {15, false, false}, {6, true, false},  {12, true, false},
                           {17, true, false},  {22, true, false},  {23, true, true},  {1, true, true}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.id);
        IceTSharedPointer<cScriptedAttacker> attacker(new cScriptedAttacker(c.id));
        attacker->setPos(b->getPos());
        // One hit record serves both checks. Each case first resets the flags, hit-active state
        // and time scale, because a knocked case changes all three.
        const auto record = cScriptedAttacker::makeRecord(*b, *attacker, true, true);
        b->actFlags().reset();
        b->setHitFlags(b->getHitFlags() | cHitWork::kHitActive);
        b->setTimeScale(1.0f);
        // Before the finale, ids 8 and 15 get through and the rest are guarded. With kShakeDone
        // set, only 23 and 1 stay guarded, and 6, 12, 17 and 22 knock the boss instead.
        EXPECT_EQ(b->isGuardEffective(record), c.guardedBefore);
        EXPECT_FALSE(b->actFlags().has(cBs02Flags::kKnocked));
        b->actFlags().set(cBs02Flags::kShakeDone);
        EXPECT_EQ(b->isGuardEffective(record), c.guardedInFinale);
        const bool knocked = c.id == 6 || c.id == 12 || c.id == 17 || c.id == 22;
        EXPECT_EQ(b->actFlags().has(cBs02Flags::kKnocked), knocked);
        EXPECT_EQ((b->getHitFlags() & cHitWork::kHitActive) == 0, knocked);
        // A knock turns off the boss's hit-active bit and slows its own time to 0.1.
        EXPECT_FLOAT_EQ(b->getOwnTimeScale(), knocked ? 0.1f : 1.0f);
        if (knocked)
        {
            // 16 pixels a frame at 20° up and to the right.
            EXPECT_NEAR(b->getMotion().getVelocity(IceObjMotion::kPosX), 16.0f * std::cos(0.34906585f), 1e-4f);
            EXPECT_NEAR(b->getMotion().getVelocity(IceObjMotion::kPosY), 16.0f * std::sin(0.34906585f), 1e-4f);
        }
        // Stopped so the next case starts from rest.
        b->getMotion().stopMove();
    }
}

TEST_F(cBs02HeldRoomTest, ASplittingHitInTheFinaleSplitsTheBossAndSendsAHalfFlying)
{
    cBs02* b = boss();
    b->setVisible(true);
    b->setPos(IceVector3(400.0f, 120.0f, 0.0f));
    step(1);
    b->actFlags().set(cBs02Flags::kShakeDone);
    // Id 8, unguarded in the finale, splits the boss. It takes the split motion and leaves one
    // half-body shot.
    playerHit(*b, 8);
    EXPECT_TRUE(b->actFlags().has(cBs02Flags::kSplit));
    EXPECT_TRUE(b->actFlags().has(cBs02Flags::kKnocked));
    EXPECT_EQ(b->getObjSeq().getObjSeq()->getCurrentHash(), cBs02Names::hashOf(cBs02Names::kSplitBParts));
    EXPECT_EQ(shots(cEshBs02::kHafeBody).size(), 1u);
    // Before the finale the same hit only hurts.
    cBs02* fresh = b;
    fresh->actFlags().reset();
    step(1);
    const int32_t vital = fresh->getVital();
    playerHit(*fresh, 15);
    EXPECT_LT(fresh->getVital(), vital);
    EXPECT_FALSE(fresh->actFlags().has(cBs02Flags::kSplit));
    EXPECT_EQ(shots(cEshBs02::kHafeBody).size(), 1u);
}

TEST_F(cBs02HeldRoomTest, TheFreezeMotionsFollowTheForm)
{
    cBs02* b = boss();
    for (int32_t form : {0, 1})
    {
        // Each form has its own pair of freeze and thaw motions.
        b->setForm(form);
        cActWork::FreezeParams record;
        b->makeFreezeInfo(record);
        EXPECT_EQ(record.freezeMotion, cBs02Names::hashOf(form == 0 ? cBs02Names::kForezen0 : cBs02Names::kForezenA0));
        EXPECT_EQ(record.thawMotion, cBs02Names::hashOf(form == 0 ? cBs02Names::kForezen1 : cBs02Names::kForezenA1));
    }
}

TEST_F(cBs02HeldRoomTest, TheSideCoroutinesStandStillWhileTheBossIsFrozen)
{
    cBs02* b = boss();
    for (uint32_t group : {cBs02::kGroupSideA, cBs02::kGroupSideB, cBs02::kGroupSideC, cBs02::kGroupSideD})
    {
        SCOPED_TRACE(group);
        // The group is emptied first, so only this sinMove moves the phase. It is emptied again
        // afterwards, so the next group starts clean.
        b->killTaskGroup(group);
        b->launchCoroutine(&cBs02::sinMove, new cBsMove::IceCoArgssinMove(1000.0f, 100.0f, cBsMove::cBobPhase::kKeep),
                           group);
        step(6);
        // While the frozen pause is on, six frames leave the phase unchanged; once it is off, six
        // more frames move it.
        b->setFrozenPause(true);
        const float phase = b->getSinPhase();
        step(6);
        EXPECT_FLOAT_EQ(b->getSinPhase(), phase);
        b->setFrozenPause(false);
        step(6);
        EXPECT_NE(b->getSinPhase(), phase);
        b->killTaskGroup(group);
    }
}
/// The room without "Bs_02.osb": no motion of the boss or its shots exists.
class cBs02NoSpritesTest : public cBs02RoomTest
{
protected:
    cOptions options() override
    {
        cOptions o;
        // The boss's sprite file is listed as missing, so none of its motions load.
        o.missingFiles.push_back(cBs02::kSpriteFile);
        return o;
    }
};

TEST_F(cBs02NoSpritesTest, NeitherTheIntroNorAShotWaitsOnAMissingMotion)
{
    // If any wait on a missing motion never ended, this run would time out before kBossAppeared.
    ASSERT_TRUE(runToState(cEventBase::kBossAppeared, 1500));
    // "change_MS" is missing: its wait ends at once, so 4 comes with the 60-frame bob after the settle.
    IceWeakLink<cEshBs02> splash = cEshBs02::createSplash(IceVector3(480.0f, kFloorTop, 0.0f), boss()->getPlacement(),
                                                          0.0f, cEshBs02::kSplash, 0);
    ASSERT_NE(splash.get(), nullptr);
    step(3);
    EXPECT_TRUE(gone(splash));
}
TEST_F(cBs02HeldRoomTest, TheGuardFlashStandsOnTheAttackerOrInFrontOfTheBossForTheLongReaches)
{
    cBs02* b = boss();
    b->setVisible(true);
    b->setPos(IceVector3(400.0f, 120.0f, 0.0f));
    struct cCase
    {
        int32_t id;
        float attackerX;
        float flashX;
    };
    // Id 23's flash sits on the attacker at x 450. For 6 and 17 the flash stands 32 from the boss
    // toward the attacker: 400 + 32 = 432 east, 400 - 32 = 368 west. Every flash takes the
    // attacker's centre height.
    for (const cCase& c : {cCase{23, 450.0f, 450.0f}, cCase{6, 450.0f, 432.0f}, cCase{17, 330.0f, 368.0f}})
    {
        SCOPED_TRACE(c.id);
        IceTSharedPointer<cScriptedAttacker> attacker(new cScriptedAttacker(c.id));
        attacker->setPos(IceVector3(c.attackerX, 130.0f, 0.0f));
        b->spawnGuardEffectOnPartner(cScriptedAttacker::makeRecord(*b, *attacker, true, true));
        cEffVfxCmm* flash = nullptr;
        // The last live effect found under the effect layer is taken as the flash.
        for (const auto& child : context().getLayer(cEshBs02::kEffectSceneLayer)->getChildren())
        {
            if (auto* e = dynamic_cast<cEffVfxCmm*>(child.get()); e != nullptr && !e->isEndRequested())
            {
                flash = e;
            }
        }
        ASSERT_NE(flash, nullptr);
        EXPECT_NEAR(flash->getPos().x, c.flashX, 0.01f);
        EXPECT_NEAR(flash->getPos().y, attacker->getCenter().y, 0.01f);
        // Ended and stepped once so the next case's search cannot find this flash.
        flash->requestEnd();
        step(1);
    }
}
} // namespace

// Boss 10's death, frame-stepped in its room with the real director, copies and player: the entrance runs
// to the fight, a blow from the player ends the vital, and the fall, the reaper's skulls and fire and the
// two endings follow, as the room's event answers the boss-battle steps. Without a director and without
// the boss's sprite set the death still ends.

#include "tests/game/boss/cBs10RoomFixture.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceScroll.h"
#include "game/boss/boss10/cBs10Finale.h"
#include "game/boss/boss10/cBs10Names.h"
#include "game/boss/boss10/cEffBs10.h"
#include "game/boss/boss10/cEshBs10Chain.h"
#include "game/boss/boss10/cEshBs10Control.h"
#include "game/boss/boss10/cEshBs10Fire.h"
#include "game/boss/boss10/cGmkBs10Control.h"
#include "game/effect/cEffOstricReaperSlash.h"
#include "game/event/cEventBase.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/sGameManager.h"
#include "game/gimmick/cGmkBs10Ostric.h"
#include "game/player/cPlBase.h"
#include "game/player/cPlWork.h"
#include "tests/game/support/cBossTestKit.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr const char* kFinaleSkullsSound = "0x585b19f8";
constexpr const char* kFinaleSkullFireSound = "0x297cb0da";
constexpr const char* kFinaleFallSound = "0x7141bee7";
constexpr const char* kFinaleKillSound = "0x780833d4";

/// A skull fire seen for the first time: the frame and where it stood.
struct cFinaleFire
{
    int32_t frame;
    IceVector3 at;
};
} // namespace

class cBs10FinaleTest : public cBs10PlayerRoomTest
{
protected:
    cBossSetup bossRoom() override
    {
        cBossSetup s = cBs10Room::setup(cBs10::typeRow());
        s.moreSprites = {"PlTorhaven.osb", "PlCorvia.osb", "PlOstric.osb", "PlVekkl.osb",
                         "PshWeapon.osb",  "PlOstriccopy.osb"};
        for (const char* name : {"Boss_Normal", "Boss_Black", "Boss_Red", cGmkBs10Control::kFadeSequence})
        {
            s.layout.sequences.push_back({name, '.', {{'.', 4}}});
        }
        return s;
    }

    void SetUp() override
    {
        cBs10PlayerRoomTest::SetUp();
        ASSERT_NE(addPlayer(cPlBase::kCharTorhaven, kCameraX - 150.0f, kFloorTop), nullptr);
        ASSERT_TRUE(runToState(cStageEvent::kBossFight, 1500));
        // The cycle has begun: its wait lasts a frame before the dashes.
        ASSERT_TRUE(runUntil([&] { return boss()->getAction() == cBs10::kActionOneFlash; }, 10));
        mBoss = boss();
    }

    cGmkBs10Control* director() { return dynamic_cast<cGmkBs10Control*>(mBoss->getDirectorWork()); }

    /// The last blow: a player's, facing by `scale` (the boss is knocked away from it).
    void lastBlow(float scale)
    {
        mBoss->setVital(1);
        IceTSharedPointer<cScriptedAttacker> attacker(new cScriptedAttacker(cBs10::kHitParamId));
        attacker->setType(cWork::kKindPlayer);
        attacker->getHitParams().attackGroup = 1;
        attacker->setPos(mBoss->getPos());
        attacker->getMotion().setValue(IceObjMotion::kScaleX, scale);
        // Mid-attack the boss's own fire touches it every frame, so the frame's hit pass has always settled
        // its hits by now: the blow stands for one more record of that pass.
        mBoss->clearHitFlags(cHitWork::kHitResolved);
        cScriptedAttacker::deliver(*mBoss, *attacker, true);
    }

    /// Runs until the reaper's skulls stand; the frame they were made.
    int32_t runToSkulls()
    {
        EXPECT_TRUE(runUntil([&] { return !mJournal.frames("sound", kFinaleSkullsSound).empty(); }, 600));
        return mJournal.frames("sound", kFinaleSkullsSound).front();
    }

    /// Each step, the skull fires not seen before.
    void noteFires()
    {
        for (cEshBs10SkullFire* f : live<cEshBs10SkullFire>(cEshWork::kLayer))
        {
            bool known = false;
            for (const IceWeakLink<cEshBs10SkullFire>& link : mSeen)
            {
                known = known || link.get() == f;
            }
            if (!known)
            {
                mSeen.emplace_back(f);
                mFires.push_back({frame(), f->getPos()});
            }
        }
    }

    /// Each step, the player's side destroys every skull fire that has come within kGuard of the chanting
    /// Ostric copy, as the player would: the fires hurt the copy, and a hit breaks its chant.
    void guardChant()
    {
        cGmkBs10Control* d = director();
        if (d == nullptr)
        {
            return;
        }
        IceVector3 ostric;
        if (!d->getOstricPos(ostric))
        {
            return;
        }
        for (cEshBs10SkullFire* f : live<cEshBs10SkullFire>(cEshWork::kLayer))
        {
            const IceVector3 to = f->getPos() - ostric;
            if (!f->isFinishing() && to.x * to.x + to.y * to.y < kGuard * kGuard)
            {
                f->setVital(0);
            }
        }
    }

    bool mapPlays(const char* name) { return scrollMap()->isSequencePlaying(IceNameHash(name)); }

    static constexpr float kGuard = 48.0f;

    cBs10* mBoss = nullptr;
    std::vector<IceWeakLink<cEshBs10SkullFire>> mSeen;
    std::vector<cFinaleFire> mFires;
};

TEST_F(cBs10FinaleTest, AKillMidAttackStopsTheStreamsFallsAwayFromTheBlowAndLeapsToTheMiddle)
{
    cEshBs10Control* control = mBoss->getShotControl();
    ASSERT_NE(control, nullptr);
    mBoss->startStream(&cBs10::fireShot);
    IceWeakLink<cEshBs10Chain> chain(control->startChain());
    ASSERT_NE(chain.get(), nullptr);
    mBoss->setFlag(cBs10::kAmuletDropping);
    step(3);
    ASSERT_TRUE(mBoss->hasFlag(cBs10::kFireActive));
    lastBlow(-1.0f);
    step(1);
    EXPECT_EQ(mBoss->getAction(), cBs10::kActionDeathReaction);
    EXPECT_EQ(mBoss->getFlags() & 0x0F, 0);
    EXPECT_TRUE(chain.get() == nullptr || (chain.get()->getFlags() & cEshBs10Chain::kEndRequest) != 0);
    const size_t fires = live<cEshBs10Fire>(cEshWork::kLayer).size();
    step(5);
    EXPECT_EQ(live<cEshBs10Fire>(cEshWork::kLayer).size(), fires);
    // Knocked left (the blow faced left) 1.5 px a frame, in the air, until it lands; then it lies still.
    const float x1 = mBoss->getPos().x;
    step(4);
    EXPECT_GT(mBoss->getPos().y, kFloorTop);
    EXPECT_NEAR(x1 - mBoss->getPos().x, 4.0f * cBs10Finale::kKnockBackSpeed, 0.01f);
    ASSERT_TRUE(runUntil([&] { return mBoss->getMotionIndex() == cBs10Names::kDown; }, 200));
    EXPECT_GT(x1 - mBoss->getPos().x, 20.0f);
    EXPECT_FLOAT_EQ(mBoss->getPos().y, kFloorTop);
    const float lay = mBoss->getPos().x;
    step(99);
    EXPECT_EQ(mBoss->getMotionIndex(), cBs10Names::kDown);
    EXPECT_FLOAT_EQ(mBoss->getPos().x, lay);
    ASSERT_TRUE(runUntil([&] { return mBoss->getMotionIndex() == cBs10Names::kDeadJump; }, 3));
    ASSERT_TRUE(runUntil([&] { return mBoss->getAction() == cBs10::kActionGenocideReaper; }, 40));
    EXPECT_NEAR(mBoss->getPos().x, kCameraX, 0.01f);
    EXPECT_NEAR(mBoss->getPos().y, kFloorTop + cBs10Finale::kLeapRise, 0.01f);
    EXPECT_EQ(mBoss->getDirection(), 0);
    EXPECT_EQ(mBoss->getMotionIndex(), cBs10Names::kSpScytheStart);
}

TEST_F(cBs10FinaleTest, AKillMidDashOrMidArmsLeavesNoRunGoing)
{
    // Each case starts the fixture's fight afresh: the cycle is run to the moment named, where a run goes on
    // beside the attack (the dash's run, braking toward its target after the turn; the hover's endless
    // descent; the fall after the catch), `after` frames into its motion. The blow knocks the boss the way
    // the attack was taking it.
    struct cCase
    {
        const char* what;
        int32_t cursor;
        int32_t action;
        int32_t motion;
        int32_t after;
        int32_t channel;
    };
    const cCase cases[] = {
        {"mid-dash", 0, cBs10::kActionOneFlash, cBs10Names::kDash, 2, IceObjMotion::kPosX},
        {"braking at the dash's end", 0, cBs10::kActionOneFlash, cBs10Names::kDashEnd, 8, IceObjMotion::kPosX},
        {"hovering down with the arms", 2, cBs10::kActionSlaughterArms, cBs10Names::kHandStay, 2, IceObjMotion::kPosY},
        {"falling after the blade's catch", 2, cBs10::kActionSlaughterArms, cBs10Names::kHandLanding, 2,
         IceObjMotion::kPosY},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (&c != &cases[0])
        {
            TearDown();
            SetUp();
        }
        mBoss->setAttackCursor(c.cursor);
        ASSERT_TRUE(runUntil(
            [&]
            {
                return mBoss->getAction() == c.action && mBoss->getMotionIndex() == c.motion &&
                       mBoss->hasMotionChannel(c.channel);
            },
            1500));
        step(c.after);
        ASSERT_TRUE(mBoss->hasMotionChannel(c.channel));
        const float way = mBoss->getMotion().getDelta().x < 0.0f ? -1.0f : 1.0f;
        lastBlow(way);
        // From the frame the death starts, knocked back 1.5 px a frame the blow's way while in the air, and
        // by nothing else: no run snaps it to its target or cuts the knock-back short.
        step(1);
        float x = mBoss->getPos().x;
        const float from = x;
        float most = 0.0f;
        ASSERT_TRUE(runUntil(
            [&]
            {
                most = std::max(most, std::fabs(mBoss->getPos().x - x));
                x = mBoss->getPos().x;
                return mBoss->getMotionIndex() == cBs10Names::kDown;
            },
            400));
        EXPECT_LE(most, cBs10Finale::kKnockBackSpeed + 0.01f);
        EXPECT_GT((x - from) * way, 20.0f);
        // Lying down, nothing moves it.
        EXPECT_FALSE(mBoss->hasMotionChannel(IceObjMotion::kPosX));
        EXPECT_FALSE(mBoss->hasMotionChannel(IceObjMotion::kPosY));
        EXPECT_FALSE(mBoss->hasFlag2(cBs10::kBrakeRequest));
        EXPECT_FALSE(mBoss->isFallLimited());
        EXPECT_FLOAT_EQ(mBoss->getPos().y, kFloorTop);
        const IceVector3 lay = mBoss->getPos();
        step(60);
        EXPECT_FLOAT_EQ(mBoss->getPos().x, lay.x);
        EXPECT_FLOAT_EQ(mBoss->getPos().y, lay.y);
        // The leap lands in the middle and the boss stays there.
        ASSERT_TRUE(runUntil([&] { return mBoss->getAction() == cBs10::kActionGenocideReaper; }, 100));
        step(20);
        EXPECT_NEAR(mBoss->getPos().x, kCameraX, 0.01f);
        EXPECT_NEAR(mBoss->getPos().y, kFloorTop + cBs10Finale::kLeapRise, 0.01f);
    }
}

TEST_F(cBs10FinaleTest, TheReleasedChantEndsTheBossThroughTheHandShakeAfterSixteenSkullFiresInOrder)
{
    const uint32_t score = sGameManager::instance()->getScore();
    const uint8_t lives = sGameManager::instance()->getLives();
    lastBlow(1.0f);
    const int32_t skulls = runToSkulls();
    step(1);
    std::vector<cEffBs10Skull*> made = live<cEffBs10Skull>(cEffWork::kLayer);
    ASSERT_EQ(made.size(), cBs10Finale::kSkullCount);
    for (size_t i = 0; i < made.size(); ++i)
    {
        EXPECT_FLOAT_EQ(made[i]->getPos().x, kCameraX + cBs10Finale::kSkullOffsets[i].x);
        EXPECT_FLOAT_EQ(made[i]->getPos().y, cBs10Room::kCameraY + cBs10Finale::kSkullOffsets[i].y);
    }
    // Skull 3 goes: its one fire (the twelfth) leaves from the boss.
    made[3]->requestEnd();
    const IceVector3 bossAt = mBoss->getPos();
    ASSERT_TRUE(runUntil(
        [&]
        {
            noteFires();
            guardChant();
            return mBoss->getAction() != cBs10::kActionGenocideReaper;
        },
        1200));
    EXPECT_EQ(mBoss->getAction(), cBs10::kActionDead);
    ASSERT_EQ(mFires.size(), 16u);
    EXPECT_EQ(mJournal.frames("sound", kFinaleSkullFireSound).size(), 16u);
    EXPECT_NEAR(mFires[0].frame - skulls, 30, 1);
    for (size_t n = 0; n < mFires.size(); ++n)
    {
        if (n > 0)
        {
            EXPECT_EQ(mFires[n].frame - mFires[n - 1].frame, 40) << n;
        }
        const size_t from = cBs10Finale::kSkullOrder[n];
        const IceVector3 origin =
            from == 3 ? bossAt
                      : IceVector3(kCameraX + cBs10Finale::kSkullOffsets[from].x,
                                   cBs10Room::kCameraY + cBs10Finale::kSkullOffsets[from].y, 0.0f);
        EXPECT_NEAR(mFires[n].at.x, origin.x, 2.0f) << n;
        EXPECT_NEAR(mFires[n].at.y, origin.y, 2.0f) << n;
    }

    // dead: 7 and the set layer's bit at once, the skulls go as the stream sees it.
    EXPECT_EQ(stageEvent()->getBossState(), cStageEvent::kBossDefeated);
    EXPECT_TRUE(mBoss->isFinished());
    step(2);
    EXPECT_TRUE(live<cEffBs10Skull>(cEffWork::kLayer).empty() ||
                live<cEffBs10Skull>(cEffWork::kLayer).front()->getState() & cEffBs10Skull::kEndRequest);
    EXPECT_EQ(mBoss->getFlags() & (cBs10::kReaperShooting | cBs10::kReaperCopiesCalled), 0);
    // "sp_dead" once the director has written 9, then out of the hit pass.
    ASSERT_TRUE(runToState(cStageEvent::kBossDeathDemo, 1200));
    EXPECT_TRUE(mJournal.frames("motion", "sp_dead").empty());
    ASSERT_TRUE(runUntil([&] { return mBoss->getMotionIndex() == cBs10Names::kSpDead; }, 2));
    EXPECT_NE(mBoss->getHitFlags() & cHitWork::kHitActive, 0u);
    ASSERT_TRUE(runUntil([&] { return (mBoss->getHitFlags() & cHitWork::kHitActive) == 0; }, 600));
    // The room's event answers 11 with 12 at once: the boss still sees it through.
    ASSERT_TRUE(runUntil([&] { return boss() == nullptr; }, 600));
    EXPECT_TRUE(mapPlays("Boss_Normal"));
    EXPECT_FALSE(stageEvent()->isBossSceneFlag());
    EXPECT_EQ(sGameManager::instance()->getScore(), score);
    EXPECT_EQ(sGameManager::instance()->getLives(), lives);
    EXPECT_FALSE(stageEvent()->isDeathFlowRunning());
}

TEST_F(cBs10FinaleTest, TheBrokenChantKillsThePlayerOnceAtHalfSpeedAndEndsWithEleven)
{
    lastBlow(1.0f);
    runToSkulls();
    cGmkBs10Control* d = director();
    ASSERT_NE(d, nullptr);
    cGmkBs10Ostric* ostric = d->getOstric();
    ASSERT_NE(ostric, nullptr);
    ASSERT_TRUE(runUntil([&] { return mBoss->hasFlag(cBs10::kReaperCopiesCalled); }, 40));
    ASSERT_TRUE(runUntil([&] { return ostric->getMotionIndex() == cGmkBs10Ostric::kChantMotion; }, 400));
    ostric->flags |= cGmkBs10Character::kHit;
    ASSERT_TRUE(runUntil([&] { return mBoss->getAction() == cBs10::kActionPlayerDeath; }, 10));
    EXPECT_TRUE(d->isOstricChantBroken());
    EXPECT_FALSE(mBoss->hasFlag(cBs10::kReaperShooting));
    const size_t firesSoFar = mJournal.frames("sound", kFinaleSkullFireSound).size();
    EXPECT_LT(firesSoFar, 16u);

    ASSERT_TRUE(runUntil([&] { return mBoss->hasFlag2(cBs10::kBlackout); }, 600));
    EXPECT_TRUE(mapPlays("Boss_Black"));
    EXPECT_TRUE(stageEvent()->isBossSceneFlag());
    EXPECT_FALSE(cPlWork::isVisible(cPlWork::getPlayerLink()));
    EXPECT_TRUE(live<cEffBs10Skull>(cEffWork::kLayer).empty() ||
                live<cEffBs10Skull>(cEffWork::kLayer).front()->getState() & cEffBs10Skull::kEndRequest);
    step(1);
    EXPECT_EQ(mBoss->getMotionIndex(), cBs10Names::kDemoEnd);
    EXPECT_EQ(live<cEffOstricReaperSlash>(cEffWork::kLayer).size(), 1u);
    ASSERT_TRUE(runUntil([&] { return mBoss->getMotionIndex() == cBs10Names::kDemoEndFall; }, 30));
    EXPECT_FALSE(mBoss->hasFlag2(cBs10::kBlackout));
    EXPECT_TRUE(mapPlays("Boss_Red"));
    const int32_t fall = frame();
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("sound", kFinaleFallSound).empty(); }, 100));
    EXPECT_NEAR(mJournal.frames("sound", kFinaleFallSound).front() - fall, 49, 1);
    EXPECT_FLOAT_EQ(mBoss->getOwnTimeScale(), cBs10Finale::kSlowScale);
    const int32_t cry = mJournal.frames("sound", kFinaleFallSound).front();
    ASSERT_TRUE(runUntil([&] { return mBoss->getOwnTimeScale() == 1.0f; }, 20));
    EXPECT_NEAR(frame() - cry, 5, 1);

    // The last blow kills the player, and the stage event hears of it as of any death.
    ASSERT_TRUE(runUntil([&] { return mBoss->getMotionIndex() == cBs10Names::kDemoEndLaugh2; }, 800));
    EXPECT_FLOAT_EQ(mBoss->getPos().y, kFloorTop);
    EXPECT_GT(cPlWork::getVital(cPlWork::getPlayerLink()), 0);
    EXPECT_FALSE(stageEvent()->isDeathFlowRunning());
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("sound", kFinaleKillSound).empty(); }, 40));
    step(1);
    EXPECT_EQ(cPlWork::getVital(cPlWork::getPlayerLink()), 0);
    EXPECT_TRUE(stageEvent()->isDeathFlowRunning());
    step(30);
    EXPECT_EQ(mJournal.frames("sound", kFinaleKillSound).size(), 1u);
    ASSERT_NE(boss(), nullptr);
    stageEvent()->setBossState(cStageEvent::kBossDeathDemoDone);
    ASSERT_TRUE(runUntil([&] { return boss() == nullptr; }, 3));
    EXPECT_TRUE(mapPlays("Boss_Normal"));
    EXPECT_FALSE(stageEvent()->isBossSceneFlag());
}

TEST_F(cBs10FinaleTest, WithoutADirectorTheReaperEndsInDead)
{
    mBoss->getDirectorWork()->requestEnd();
    step(2);
    ASSERT_EQ(mBoss->getDirectorWork(), nullptr);
    lastBlow(1.0f);
    const int32_t skulls = runToSkulls();
    ASSERT_TRUE(runUntil([&] { return mBoss->getAction() == cBs10::kActionDead; }, 5));
    EXPECT_EQ(stageEvent()->getBossState(), cStageEvent::kBossDefeated);
    // The stream called no copies and went on to its end with the boss.
    ASSERT_TRUE(runUntil([&] { return mBoss->hasFlag(cBs10::kReaperCopiesCalled) || frame() > skulls + 40; }, 60));
    step(2);
    EXPECT_EQ(mBoss->getFlags() & (cBs10::kReaperShooting | cBs10::kReaperCopiesCalled), 0);
    // Nobody writes 9 or 11 here: the test does, and the boss goes.
    stageEvent()->setBossState(cStageEvent::kBossDeathDemo);
    ASSERT_TRUE(runUntil([&] { return (mBoss->getHitFlags() & cHitWork::kHitActive) == 0; }, 200));
    stageEvent()->setBossState(cStageEvent::kBossDeathDemoDone);
    ASSERT_TRUE(runUntil([&] { return boss() == nullptr; }, 3));
}

TEST_F(cBs10FinaleTest, AStandInDirectorDrivesTheFinaleThroughItsInterface)
{
    // The director's place taken by the test's own: the reaper starts its volley, waits on its chant, and
    // on a broken chant waits on its busy copies and asks each for its first death motion.
    struct cCase
    {
        const char* outcome;
        bool broken;
        int32_t action;
    };
    const cCase cases[] = {
        {"released", false, cBs10::kActionDead},
        {"broken", true, cBs10::kActionPlayerDeath},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.outcome);
        if (&c != &cases[0])
        {
            TearDown();
            SetUp();
        }
        mBoss->getDirectorWork()->requestEnd();
        step(2);
        cBs10ScriptedDirector* d = scriptedDirector();
        ASSERT_NE(d, nullptr);
        lastBlow(1.0f);
        runToSkulls();
        ASSERT_TRUE(runUntil([&] { return mBoss->hasFlag(cBs10::kReaperCopiesCalled); }, 40));
        EXPECT_EQ(d->vekkelAttacks, 1);
        // Neither outcome yet: the reaper goes on.
        step(30);
        EXPECT_EQ(mBoss->getAction(), cBs10::kActionGenocideReaper);
        d->ostricBusy = true;
        (c.broken ? d->chantBroken : d->chantReleased) = true;
        ASSERT_TRUE(runUntil([&] { return mBoss->getAction() == c.action; }, 3));
        if (!c.broken)
        {
            continue;
        }
        // The player's death waits for the busy copy, then calls the three.
        step(static_cast<int32_t>(cBs10Finale::kPlayerDeathLead) + 10);
        EXPECT_TRUE(d->firstDeaths.empty());
        d->ostricBusy = false;
        ASSERT_TRUE(runUntil([&] { return !d->firstDeaths.empty(); }, 200));
        EXPECT_EQ(d->firstDeaths, (std::vector<std::string>{"Corvia", "Ostric", "Vekkel"}));
    }
}

TEST_F(cBs10FinaleTest, AnOstricCopyGoneFromTheChantCountsAsItsReleaseWithALine)
{
    lastBlow(1.0f);
    runToSkulls();
    ASSERT_TRUE(runUntil([&] { return mBoss->hasFlag(cBs10::kReaperCopiesCalled); }, 40));
    cGmkBs10Control* d = director();
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->getOstric(), nullptr);
    testing::internal::CaptureStderr();
    d->getOstric()->requestEnd();
    const bool dead = runUntil([&] { return mBoss->getAction() == cBs10::kActionDead; }, 5);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(dead);
    EXPECT_NE(said.find("game: the final room's Ostric copy is gone; its chant counts as released."),
              std::string::npos)
        << said;
}

class cBs10FinaleMissingSetTest : public cBs10FinaleTest
{
protected:
    cOptions options() override
    {
        cOptions o;
        o.missingFiles = {cBs10::kSpriteFile};
        return o;
    }
    void beforeStart() override { testing::internal::CaptureStderr(); }
    void TearDown() override
    {
        (void)testing::internal::GetCapturedStderr();
        cBs10FinaleTest::TearDown();
    }
};

TEST_F(cBs10FinaleMissingSetTest, TheMotionsCountAsEndedAndTheReleasedChantStillEnds)
{
    lastBlow(1.0f);
    ASSERT_TRUE(runUntil([&] { return mBoss->getAction() == cBs10::kActionDead; }, 2000));
    ASSERT_TRUE(runUntil([&] { return boss() == nullptr; }, 1200));
}

TEST_F(cBs10FinaleMissingSetTest, TheMotionsCountAsEndedAndTheBrokenChantStillKillsThePlayer)
{
    lastBlow(1.0f);
    ASSERT_TRUE(runUntil([&] { return mBoss->hasFlag(cBs10::kReaperCopiesCalled); }, 600));
    cGmkBs10Ostric* ostric = director()->getOstric();
    ASSERT_NE(ostric, nullptr);
    ASSERT_TRUE(runUntil([&] { return ostric->getMotionIndex() == cGmkBs10Ostric::kChantMotion; }, 400));
    ostric->flags |= cGmkBs10Character::kHit;
    ASSERT_TRUE(runUntil([&] { return stageEvent()->isDeathFlowRunning(); }, 1200));
    EXPECT_EQ(cPlWork::getVital(cPlWork::getPlayerLink()), 0);
    stageEvent()->setBossState(cStageEvent::kBossDeathDemoDone);
    ASSERT_TRUE(runUntil([&] { return boss() == nullptr; }, 3));
}

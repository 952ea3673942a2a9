// Boss 10's room director, frame-stepped in the boss's room with the real copies and the real Torhaven: the
// boss is the real one, its entrance run as it is or stopped and its action, motion and flags written by
// hand. The table from action to sequence, each sequence's steps, the copies gone, the death reaction, the
// hand-off to the stage event with the scene's slow motion, and the end of the director with its boss.

#include "tests/game/boss/cBs10RoomFixture.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceScroll.h"
#include "game/boss/boss10/cBs10Names.h"
#include "game/boss/boss10/cGmkBs10Control.h"
#include "game/event/cEventBase.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/gimmick/cGmkBs10Copies.h"
#include "game/gimmick/cGmkBs10Ostric.h"
#include "game/gimmick/cGmkBs10Vekkel.h"
#include "game/player/cPlBase.h"
#include "game/player/cPlWork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using cDirector = cGmkBs10Control;
using cCopyBase = cGmkBs10Character;

/// The frames on which `hits` turned true, out of a run of `frames`.
std::vector<int32_t> gmkBs10Frames(const std::vector<bool>& hits)
{
    std::vector<int32_t> out;
    for (size_t i = 0; i < hits.size(); ++i)
    {
        if (hits[i])
        {
            out.push_back(static_cast<int32_t>(i));
        }
    }
    return out;
}
} // namespace

class cGmkBs10ControlTest : public cBs10RoomTest
{
protected:
    static constexpr float kStandY = cBs10Room::kCameraY - cDirector::kStandBelowCamera;

    cBossSetup bossRoom() override
    {
        cBossSetup s = cBs10Room::setup(cBs10::typeRow());
        s.moreSprites = {"PlTorhaven.osb", "PlCorvia.osb", "PlOstric.osb", "PlVekkl.osb",
                         "PshWeapon.osb",  "PlOstriccopy.osb"};
        s.layout.sequences.push_back({cDirector::kFadeSequence, '.', {{'.', 4}}});
        return s;
    }
    void beforeRoom() override
    {
        startNewGame(0, 0).recalcMaxLife();
        sDataManager::instance()->getSystemData()->setCurrentSlot(0);
        cEventBase::setPlayerFactory(nullptr);
    }

    cDirector* director()
    {
        cBs10* b = boss();
        return b != nullptr ? dynamic_cast<cDirector*>(b->getDirectorWork()) : nullptr;
    }

    /// The boss with its entrance stopped at `x` on the floor, action 0, and the director back in its wait.
    cDirector* scripted(float x = cBs10Room::kCameraX + 97.0f)
    {
        cBs10* b = boss();
        if (b == nullptr)
        {
            return nullptr;
        }
        step(1);
        b->killTaskGroup(cWork::kGroupAction);
        b->setPos(IceVector3(x, kFloorTop, 0.0f));
        b->setAction(cBs10::kActionNone);
        b->setMotion(cBs10Names::kStay);
        cDirector* d = director();
        if (d != nullptr)
        {
            d->startState(&cDirector::wait);
        }
        step(1);
        return d;
    }

    /// The Ostric and Vekkel copies of the director standing on the floor at the two x.
    void makeCopies(cDirector& d, float ostricX, float vekkelX)
    {
        ASSERT_NE(d.getOrCreate(cDirector::kOstric, IceVector3(ostricX, kFloorTop, 0.0f)), nullptr);
        ASSERT_NE(d.getOrCreate(cDirector::kVekkel, IceVector3(vekkelX, kFloorTop, 0.0f)), nullptr);
        step(2);
    }

    cPlBase* addTorhaven(float x)
    {
        auto* p = dynamic_cast<cPlBase*>(addPlayer(cPlBase::kCharTorhaven, x, kFloorTop));
        step(2);
        return p;
    }

    bool untilIdle(cDirector& d, cDirector::Copy which, int32_t limit)
    {
        return runUntil([&] { return !d.isBusy(which); }, limit);
    }
};

TEST_F(cGmkBs10ControlTest, EachListedActionStartsItsSequenceInTheFirstFrameOnceAndTheOthersLeaveItPolling)
{
    cDirector* d = scripted();
    ASSERT_NE(d, nullptr);
    cBs10* b = boss();
    cPlBase* player = addTorhaven(kCameraX - 60.0f);
    ASSERT_NE(player, nullptr);
    makeCopies(*d, kCameraX - 40.0f, kCameraX + 40.0f);
    cCopyBase* ostric = d->getCopy(cDirector::kOstric);
    cCopyBase* vekkel = d->getCopy(cDirector::kVekkel);
    ASSERT_NE(ostric, nullptr);
    ASSERT_NE(vekkel, nullptr);
    // A motion no sequence plays.
    const auto mark = [&]
    {
        ostric->setMotion(ostric->getDownMotion(), true);
        vekkel->setMotion(vekkel->getDownMotion(), true);
    };
    const auto marked = [&]
    { return ostric->getMotionIndex() == ostric->getDownMotion() && vekkel->getMotionIndex() == vekkel->getDownMotion(); };

    struct cRow
    {
        int32_t action;
        /// What the sequence does in its first frame.
        std::function<bool()> started;
        /// The motion that first frame plays, which must not come again while the action holds (−1: none).
        std::function<bool()> again;
    };
    const std::vector<cRow> rows = {
        {cBs10::kActionApp,
         [&] { return (player->controlFlags & cPlBase::kControlForcedChange) != 0 && player->forcedCharacter == 1; },
         [&] { return (player->controlFlags & cPlBase::kControlForcedChange) != 0; }},
        {cBs10::kActionDestructionBarrel, [&] { return ostric->getMotionIndex() == ostric->getStandUpMotion(); },
         [&] { return ostric->getMotionIndex() == ostric->getStandUpMotion(); }},
        {cBs10::kActionSlaughterArms, [&] { return vekkel->getMotionIndex() == vekkel->getStandUpMotion(); },
         [&] { return vekkel->getMotionIndex() == vekkel->getStandUpMotion(); }},
        {cBs10::kActionGenocideReaper,
         [&] {
             return ostric->getMotionIndex() == ostric->getStandUpMotion() &&
                    vekkel->getMotionIndex() == vekkel->getStandUpMotion();
         },
         [&] { return ostric->getMotionIndex() == ostric->getStandUpMotion(); }},
        {cBs10::kActionPlayerDeath,
         [&] {
             return ostric->getMotionIndex() == ostric->getStay1Motion() &&
                    vekkel->getMotionIndex() == vekkel->getStay1Motion();
         },
         [&] { return ostric->getMotionIndex() == ostric->getStay1Motion(); }},
        {cBs10::kActionDead, [&] { return vekkel->getMotionIndex() == vekkel->getStayMotion(); },
         [&] { return vekkel->getMotionIndex() == vekkel->getStayMotion(); }},
    };
    // The entrance waits for the event's state 1 first.
    stageEvent()->setBossState(cStageEvent::kBossIntro);
    for (const cRow& row : rows)
    {
        SCOPED_TRACE(row.action);
        b->setAction(cBs10::kActionNone);
        d->startState(&cDirector::wait);
        // What an earlier sequence asked of the copies stops.
        ostric->reqNone();
        vekkel->reqNone();
        step(1);
        mark();
        player->controlFlags &= ~cPlBase::kControlForcedChange;
        // The actions without a sequence leave the wait polling.
        for (int32_t other : {0, 2, 3, 4, 5, 8})
        {
            b->setAction(other);
            step(2);
        }
        EXPECT_TRUE(marked());
        EXPECT_EQ(player->controlFlags & cPlBase::kControlForcedChange, 0u);

        b->setAction(row.action);
        step(1);
        EXPECT_TRUE(row.started()) << ostric->getMotionIndex() << " " << vekkel->getMotionIndex() << " flags "
                                   << int(ostric->flags) << " " << int(vekkel->flags) << " stand "
                                   << ostric->getStandUpMotion() << " " << (d->getCopy(cDirector::kOstric) != nullptr);
        // Once per action: what the first frame did does not come again while the action holds.
        mark();
        player->controlFlags &= ~cPlBase::kControlForcedChange;
        for (int32_t i = 0; i < 5; ++i)
        {
            step(1);
            EXPECT_FALSE(row.again());
        }
    }
}

TEST_F(cGmkBs10ControlTest, TheEntranceForcesCorviaArmsTheTwoAndHidesThePlayerUntilTheBossLands)
{
    cBs10* b = boss();
    ASSERT_NE(b, nullptr);
    cDirector* d = director();
    ASSERT_NE(d, nullptr);
    sGameManager::instance()->setRunFlags(0);
    const float px = kCameraX - 100.0f;
    ASSERT_NE(addTorhaven(px), nullptr);
    const auto player = [] { return cPlWork::getPlayerLink(); };

    // Once the event says 1, the player is made Corvia and locked, and the three copies come.
    ASSERT_TRUE(runUntil([&] { return d->getCopy(cDirector::kCorvia) != nullptr; }, 300));
    ASSERT_NE(player().get(), nullptr);
    EXPECT_EQ(cPlWork::getCharacter(player()), cGmkBs10Corvia::kCharacter);
    EXPECT_NE(player()->controlFlags & cPlBase::kControlNoChange, 0u);
    EXPECT_NE(sGameManager::instance()->getRunFlags() & sGameManager::kRunFlagPartyWiped, 0u);
    cCopyBase* corvia = d->getCopy(cDirector::kCorvia);
    cCopyBase* ostric = d->getCopy(cDirector::kOstric);
    cCopyBase* vekkel = d->getCopy(cDirector::kVekkel);
    ASSERT_NE(corvia, nullptr);
    ASSERT_NE(ostric, nullptr);
    ASSERT_NE(vekkel, nullptr);
    EXPECT_NE(dynamic_cast<cGmkBs10Corvia*>(corvia), nullptr);
    const float x = cPlWork::getPositionAt(player(), 0.0f).x;
    EXPECT_NEAR(corvia->getPos().x, x, 2.0f);
    EXPECT_NEAR(ostric->getPos().y, kStandY, 0.5f);
    // The two walk out, armed to be struck down.
    for (cCopyBase* copy : {ostric, vekkel})
    {
        EXPECT_EQ(copy->flags & (cCopyBase::kBusy | cCopyBase::kDamageArmed),
                  cCopyBase::kBusy | cCopyBase::kDamageArmed);
    }
    step(1);
    EXPECT_EQ(ostric->getMotionIndex(), ostric->getWalkMotion());
    EXPECT_EQ(vekkel->getMotionIndex(), vekkel->getWalkMotion());
    ASSERT_TRUE(runUntil([&] { return !d->isOstricBusy() && !d->isVekkelBusy(); }, 200));
    EXPECT_NEAR(ostric->getPos().x, x - cDirector::kAppWalkOffset, 0.01f);
    EXPECT_NEAR(vekkel->getPos().x, x + cDirector::kAppWalkOffset, 0.01f);
    // Stand-aside, each facing the boss; the player goes a frame later.
    for (cCopyBase* copy : {corvia, ostric, vekkel})
    {
        EXPECT_EQ(copy->getMotionIndex(), copy->getStandAsideMotion());
        EXPECT_EQ(copy->getDirection(), b->getPos().x < copy->getPos().x ? 1 : 0);
    }
    EXPECT_TRUE(cPlWork::isVisible(player()));
    step(1);
    EXPECT_FALSE(cPlWork::isVisible(player()));

    ASSERT_TRUE(runUntil([&] { return b->getMotionIndex() == cBs10Names::kLanding; }, 1200));
    // In the frame the boss lands, the player comes back and the Corvia copy is dismissed.
    EXPECT_TRUE(cPlWork::isVisible(player()));
    EXPECT_NE(corvia->flags & cCopyBase::kReleaseRequest, 0);
    EXPECT_EQ(d->getCopy(cDirector::kCorvia), nullptr);
    step(2);
    EXPECT_EQ(live<cGmkBs10Corvia>(cGmkWork::kLayer).size(), 0u);
    EXPECT_NE(d->getCopy(cDirector::kOstric), nullptr);
    EXPECT_NE(d->getCopy(cDirector::kVekkel), nullptr);
}

TEST_F(cGmkBs10ControlTest, QueriesAndForwardersAnswerNothingWithoutTheirCopyAndTheAimFollowsTheOrder)
{
    cDirector* d = scripted();
    ASSERT_NE(d, nullptr);
    cBs10* b = boss();

    // No copy and no player: every query false, the output untouched, every command nothing.
    const IceVector3 untouched(-7.0f, -7.0f, -7.0f);
    IceVector3 out = untouched;
    EXPECT_FALSE(d->getAimPos(out));
    EXPECT_FALSE(d->getOstricPos(out));
    EXPECT_FALSE(d->getVekkelPos(out));
    EXPECT_EQ(out, untouched);
    EXPECT_FALSE(d->isOstricBusy());
    EXPECT_FALSE(d->isMotionPlaying(cDirector::kVekkel));
    EXPECT_FALSE(d->isOstricChantBroken());
    EXPECT_FALSE(d->isOstricChantReleased());
    EXPECT_EQ(d->tell<&cGmkBs10Ostric::getSpell>(cDirector::kOstric), nullptr);
    EXPECT_EQ(d->tell<&cGmkBs10Ostric::chantComplete>(cDirector::kOstric), 0);
    d->tell<&cCopyBase::reqWalk>(cDirector::kOstric, 10.0f);
    d->ostricPlayDead1();
    d->release(cDirector::kCorvia);
    d->stopVekkelAttack();
    EXPECT_EQ(d->playerSideOf(0.0f), 0.0f);
    EXPECT_EQ(d->bossSideOfCamera(), 1.0f);

    cPlBase* player = addTorhaven(kCameraX - 120.0f);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(d->getAimPos(out));
    EXPECT_EQ(out, player->getCenter());
    EXPECT_EQ(d->playerSideOf(kCameraX), -1.0f);

    makeCopies(*d, kCameraX - 40.0f, kCameraX + 40.0f);
    cCopyBase* ostric = d->getCopy(cDirector::kOstric);
    cCopyBase* vekkel = d->getCopy(cDirector::kVekkel);
    ASSERT_NE(ostric, nullptr);
    ASSERT_NE(vekkel, nullptr);
    // The aim: the Ostric copy unless it kneels, then the Vekkel copy on the same test, then the player.
    struct cAim
    {
        bool ostricKneels;
        bool vekkelKneels;
        const char* expected;
    };
    for (const cAim& row : {cAim{false, false, "ostric"}, cAim{false, true, "ostric"}, cAim{true, false, "vekkel"},
                            cAim{true, true, "player"}})
    {
        SCOPED_TRACE(row.expected);
        (row.ostricKneels ? ostric->setMotionKneel() : ostric->setMotionStay());
        (row.vekkelKneels ? vekkel->setMotionKneel() : vekkel->setMotionStay());
        ASSERT_TRUE(d->getAimPos(out));
        const std::string who = row.expected;
        EXPECT_EQ(out, who == "ostric" ? ostric->getCenter() : who == "vekkel" ? vekkel->getCenter()
                                                                             : player->getCenter());
    }
    ASSERT_TRUE(d->getVekkelPos(out));
    EXPECT_EQ(out, vekkel->getCenter());

    // An operation of another copy's class does nothing.
    d->tell<&cGmkBs10Vekkel::reqBatShot>(cDirector::kOstric);
    EXPECT_FALSE(d->isOstricBusy());
    d->tell<&cCopyBase::reqWalk>(cDirector::kOstric, kCameraX - 80.0f);
    EXPECT_TRUE(d->isOstricBusy());

    // Dismissed: gone for the director at once, and from the room on the copy's next frames.
    d->release(cDirector::kOstric);
    d->setVekkelFlag(3);
    EXPECT_EQ(d->getCopy(cDirector::kOstric), nullptr);
    EXPECT_FALSE(d->isOstricBusy());
    EXPECT_FALSE(d->getOstricPos(out));
    step(2);
    EXPECT_TRUE(live<cGmkBs10Ostric>(cGmkWork::kLayer).empty());
    EXPECT_TRUE(live<cGmkBs10Vekkel>(cGmkWork::kLayer).empty());
    // Made again on demand.
    EXPECT_NE(d->getOrCreate(cDirector::kOstric, IceVector3(kCameraX, kFloorTop, 0.0f)), nullptr);

    // The flag bits: 0-7 the boss's flags, 8-15 its second byte; past them a line and false.
    b->setFlag(cBs10::kReaperCopiesCalled);
    b->setFlag2(cBs10::kBlackout);
    EXPECT_TRUE(d->testBossFlag(7));
    EXPECT_TRUE(d->testBossFlag(8));
    EXPECT_FALSE(d->testBossFlag(9));
    testing::internal::CaptureStderr();
    b->setFlag2(static_cast<cBs10::Flag2>(0xFF));
    EXPECT_FALSE(d->testBossFlag(16));
    EXPECT_FALSE(d->testBossFlag(-1));
    cCopyBase* again = d->getOrCreate(cDirector::kVekkel, IceVector3(kCameraX, kFloorTop, 0.0f));
    ASSERT_NE(again, nullptr);
    const uint8_t before = again->flags;
    d->setVekkelFlag(8);
    EXPECT_EQ(again->flags, before);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("no flag bit 16"), std::string::npos) << log;
    EXPECT_NE(log.find("no flag bit 8"), std::string::npos) << log;
}

/// The boss's death handed to the event: state 8 awaited, 9 and 11 written 180 real frames apart.
class cGmkBs10ControlDeadTest : public cGmkBs10ControlTest
{
protected:
    void SetUp() override
    {
        cGmkBs10ControlTest::SetUp();
        mDirector = scripted();
        ASSERT_NE(mDirector, nullptr);
        ASSERT_NE(addTorhaven(kCameraX - 120.0f), nullptr);
        makeCopies(*mDirector, kCameraX - 40.0f, kCameraX + 40.0f);
        stageEvent()->setBossState(cStageEvent::kBossDefeated);
        stageEvent()->setBossSceneFlag(true);
        boss()->setAction(cBs10::kActionDead);
        step(1);
    }
    /// Runs to the state 9 written by the director; its frame.
    int32_t runToSlowMotion()
    {
        EXPECT_TRUE(runToState(cStageEvent::kBossDeathDemo, 1200));
        return frame();
    }
    static float sceneTimeScale()
    {
        return sApplication::instance()->getCurrentScene()->getOwnTimeScale();
    }

    cDirector* mDirector = nullptr;
};

TEST_F(cGmkBs10ControlDeadTest, WaitsForEightThenChantsAtTheBossSlowsTheSceneAndHandsOverWithElevenAfter180Frames)
{
    cDirector* d = mDirector;
    cCopyBase* vekkel = d->getCopy(cDirector::kVekkel);
    EXPECT_EQ(vekkel->getMotionIndex(), vekkel->getStayMotion());
    EXPECT_EQ(stageEvent()->getBossState(), cStageEvent::kBossDefeated);
    // The room's event answers 7 with 8; until then the director waits.
    int32_t eight = -1;
    ASSERT_TRUE(runUntil(
        [&]
        {
            if (eight < 0 && stageEvent()->getBossState() == cStageEvent::kBossDefeatHandled)
            {
                eight = frame();
            }
            EXPECT_TRUE(eight >= 0 || d->getCopy(cDirector::kCorvia) == nullptr);
            return d->getCopy(cDirector::kCorvia) != nullptr;
        },
        600));
    EXPECT_LE(frame() - eight, 1);
    cCopyBase* corvia = d->getCopy(cDirector::kCorvia);
    step(1);
    for (cCopyBase* copy : {corvia, vekkel})
    {
        EXPECT_EQ(copy->getMotionIndex(), copy->getReconcileMotion());
        EXPECT_EQ(copy->getDirection(), boss()->getPos().x < copy->getPos().x ? 1 : 0);
    }
    EXPECT_TRUE(cPlWork::isVisible(cPlWork::getPlayerLink()));
    step(1);
    EXPECT_FALSE(cPlWork::isVisible(cPlWork::getPlayerLink()));
    EXPECT_TRUE(d->isOstricBusy());
    EXPECT_EQ(stageEvent()->getBossState(), cStageEvent::kBossDefeatHandled);

    ASSERT_TRUE(untilIdle(*d, cDirector::kOstric, 1200));
    const int32_t idle = frame();
    ASSERT_TRUE(runToState(cStageEvent::kBossDeathDemo, 20));
    EXPECT_EQ(frame() - idle, 10);
    const int32_t slowed = frame();
    EXPECT_FLOAT_EQ(sceneTimeScale(), cDirector::kDeadSlowScale);
    EXPECT_TRUE(scrollMap()->isSequencePlaying(IceNameHash(cDirector::kFadeSequence)));
    EXPECT_FALSE(stageEvent()->isBossSceneFlag());

    ASSERT_TRUE(runToState(cStageEvent::kBossDeathDemoDone, 400));
    EXPECT_EQ(frame() - slowed, 180);
    EXPECT_FLOAT_EQ(sceneTimeScale(), 1.0f);
    EXPECT_FALSE(d->isSceneSlowed());
}

TEST_F(cGmkBs10ControlDeadTest, TheBossGoneWithinTheSlowMotionReleasesEveryCopyAndPutsTheSceneBackInThatFrame)
{
    runToSlowMotion();
    step(50);
    ASSERT_FLOAT_EQ(sceneTimeScale(), cDirector::kDeadSlowScale);
    std::vector<cCopyBase*> copies;
    for (cDirector::Copy which : {cDirector::kCorvia, cDirector::kOstric, cDirector::kVekkel})
    {
        copies.push_back(mDirector->getCopy(which));
        ASSERT_NE(copies.back(), nullptr);
    }
    boss()->requestEnd();
    step(1);
    EXPECT_FLOAT_EQ(sceneTimeScale(), 1.0f);
    for (cCopyBase* copy : copies)
    {
        EXPECT_NE(copy->flags & cCopyBase::kReleaseRequest, 0);
    }
    EXPECT_EQ(boss(), nullptr);
    step(2);
    EXPECT_TRUE(live<cGmkBs10Character>(cGmkWork::kLayer).empty());
    EXPECT_TRUE(live<cGmkBs10Control>(cBs10::typeRow().layer).empty());
}

TEST_F(cGmkBs10ControlTest, TheBarrelJumpsTheOstricCopyAcrossCastsTheBootWalksUnderTheFireAndArmsTheKnockBack)
{
    cDirector* d = scripted();
    ASSERT_NE(d, nullptr);
    cBs10* b = boss();
    makeCopies(*d, kCameraX - 40.0f, kCameraX + 40.0f);
    auto* ostric = static_cast<cGmkBs10Ostric*>(d->getCopy(cDirector::kOstric));
    ASSERT_NE(ostric, nullptr);
    ostric->setMotionKneel();

    b->setAction(cBs10::kActionDestructionBarrel);
    step(1);
    EXPECT_EQ(ostric->getMotionIndex(), ostric->getStandUpMotion());
    ASSERT_TRUE(runUntil([&] { return ostric->getMotionIndex() == ostric->getStayMotion(); }, 200));
    step(10);
    EXPECT_FALSE(d->isOstricBusy());

    // The boss stands right of the centre: the copy lands 144 left of it, in 30 + |dx| / 264 × 30 frames.
    b->setMotion(cBs10Names::kFireStandby);
    const float targetX = kCameraX - cDirector::kBarrelJumpInset;
    const float frames = 30.0f + std::fabs(ostric->getPos().x - targetX) / 264.0f * 30.0f;
    step(1);
    EXPECT_TRUE(d->isOstricBusy());
    const int32_t jumped = frame();
    ASSERT_TRUE(untilIdle(*d, cDirector::kOstric, 200));
    EXPECT_NEAR(frame() - jumped, frames, 1.5f);
    EXPECT_NEAR(ostric->getPos().x, targetX, 0.5f);
    const int32_t landed = frame();
    ASSERT_TRUE(runUntil([&] { return d->isOstricBusy(); }, 20));
    EXPECT_EQ(frame() - landed, 6);
    EXPECT_EQ(ostric->getDirection(), 0);
    b->setFlag(cBs10::kFireActive);
    ASSERT_TRUE(untilIdle(*d, cDirector::kOstric, 200));
    ASSERT_NE(ostric->getSpell(), nullptr);
    step(10);
    EXPECT_FALSE(d->isOstricBusy());

    // The walk under the fire starts with the fall of it.
    b->setMotion(cBs10Names::kFireAttackFall);
    step(1);
    EXPECT_TRUE(d->isOstricBusy());
    ASSERT_TRUE(untilIdle(*d, cDirector::kOstric, 400));
    EXPECT_NEAR(ostric->getPos().x, kCameraX + cDirector::kBarrelWalkInset, 0.01f);
    step(10);
    EXPECT_NE(ostric->getSpell(), nullptr);
    EXPECT_EQ(ostric->flags & cCopyBase::kDamageArmed, 0);

    // The fire out: the spell ends, then the copy waits in stay-1 for the knock-back.
    b->clearFlag(cBs10::kFireActive);
    ASSERT_TRUE(runUntil([&] { return (ostric->flags & cCopyBase::kDamageArmed) != 0; }, 100));
    EXPECT_EQ(ostric->getSpell(), nullptr);
    EXPECT_EQ(ostric->getMotionIndex(), ostric->getStay1Motion());
}

/// The arms attack run to the Vekkel copy's bat footing: the player left of the centre, the boss right of it.
class cGmkBs10ControlArmsTest : public cGmkBs10ControlTest
{
protected:
    static constexpr float kTargetX = cBs10Room::kCameraX - cDirector::kArmsJumpInset;

    /// Starts the attack with the Vekkel copy at `vekkelAt`; runs until the blade has landed.
    void startArms(const IceVector3& vekkelAt)
    {
        mDirector = scripted();
        ASSERT_NE(mDirector, nullptr);
        ASSERT_NE(addTorhaven(kCameraX - 120.0f), nullptr);
        ASSERT_NE(mDirector->getOrCreate(cDirector::kOstric, IceVector3(kCameraX - 40.0f, kFloorTop, 0.0f)), nullptr);
        mVekkel = static_cast<cGmkBs10Vekkel*>(mDirector->getOrCreate(cDirector::kVekkel, vekkelAt));
        ASSERT_NE(mVekkel, nullptr);
        step(2);
        boss()->setAction(cBs10::kActionSlaughterArms);
        step(1);
        ASSERT_EQ(mVekkel->getMotionIndex(), mVekkel->getStandUpMotion());
        ASSERT_TRUE(runUntil([&] { return mVekkel->getMotionIndex() == mVekkel->getStayMotion(); }, 200));
        step(20);
        EXPECT_FALSE(mDirector->isVekkelBusy());
        cEshBs10Control* control = boss()->getShotControl();
        ASSERT_NE(control, nullptr);
        ASSERT_NE(control->startBlade(IceVector3(kCameraX + 60.0f, 150.0f, 0.0f)), nullptr);
        ASSERT_TRUE(runUntil([&] { return control->isBladeLanded(); }, 300));
        mLanded = frame();
    }

    cDirector* mDirector = nullptr;
    cGmkBs10Vekkel* mVekkel = nullptr;
    int32_t mLanded = 0;
};

TEST_F(cGmkBs10ControlArmsTest, TheVekkelCopyJumpsBesideThePlayerTurnsIntoTheFootingBlinksAndFallsOnTheCatch)
{
    startArms(IceVector3(kCameraX + 40.0f, kFloorTop, 0.0f));
    cDirector* d = mDirector;
    cBs10* b = boss();
    // The blade moves after the director: it sees the landing a frame later, then waits 10.
    ASSERT_TRUE(runUntil([&] { return d->isVekkelBusy(); }, 40));
    EXPECT_EQ(frame() - mLanded, 1 + 10);
    const int32_t jumped = frame();
    ASSERT_TRUE(untilIdle(*d, cDirector::kVekkel, 100));
    EXPECT_NEAR(frame() - jumped, cDirector::kArmsJumpFrames, 1.0f);
    EXPECT_NEAR(mVekkel->getPos().x, kTargetX, 0.5f);
    EXPECT_EQ(mVekkel->getDirection(), 0);
    const int32_t there = frame();
    const IceVector3 centre = mVekkel->getCenter();
    ASSERT_TRUE(runUntil([&] { return d->isVekkelBusy(); }, 40));
    EXPECT_EQ(frame() - there, 10);
    // The bats glide to 32 pixels above its centre.
    ASSERT_TRUE(untilIdle(*d, cDirector::kVekkel, 200));
    step(static_cast<int32_t>(cGmkBs10Vekkel::kGlideFrames));
    EXPECT_NEAR(mVekkel->getPos().y, centre.y + cDirector::kArmsFootingRise, 0.01f);
    EXPECT_NEAR(mVekkel->getPos().x, centre.x, 0.01f);
    EXPECT_EQ(mVekkel->getMotionIndex(), cGmkBs10Vekkel::kBatFootingMotion);

    step(5);
    EXPECT_EQ(mVekkel->flags & cCopyBase::kBlinking, 0);
    b->setFlag(cBs10::kHandsDone);
    step(1);
    EXPECT_NE(mVekkel->flags & cCopyBase::kBlinking, 0);
    // The catch: the motion first, then the bit.
    b->setFlag(cBs10::kBladeCaught);
    step(5);
    EXPECT_FALSE(d->isVekkelBusy());
    b->setMotion(cBs10Names::kHandBladeCatch);
    step(1);
    EXPECT_TRUE(d->isVekkelBusy());
    step(1);
    EXPECT_EQ(mVekkel->getMotionIndex(), mVekkel->getDamageMotion());
    ASSERT_TRUE(untilIdle(*d, cDirector::kVekkel, 300));
    EXPECT_NEAR(mVekkel->getPos().x, kTargetX, 0.5f);
    EXPECT_EQ(mVekkel->getMotionIndex(), mVekkel->getStay1Motion());
    EXPECT_NE(mVekkel->flags & cCopyBase::kDamageArmed, 0);
    EXPECT_NE(mVekkel->flags & cCopyBase::kStopBlink, 0);
}

TEST_F(cGmkBs10ControlArmsTest, ACopyAlreadyWithinAPixelOfTheTargetStandsThirtyFramesInsteadOfJumping)
{
    startArms(IceVector3(kTargetX + 0.5f, kStandY - 0.5f, 0.0f));
    cDirector* d = mDirector;
    ASSERT_TRUE(runUntil([&] { return d->isVekkelBusy(); }, 80));
    // A frame to see the landing, 10 after it, 30 instead of the jump, 10 facing the boss: then the footing.
    EXPECT_EQ(frame() - mLanded, 1 + 10 + 30 + 10);
    EXPECT_EQ(mVekkel->getPos().x, kTargetX + 0.5f);
}

TEST_F(cGmkBs10ControlArmsTest, ABladeEndedBeforeItLandsLeavesTheArmsUnstagedAndTheNextBarrelIsStaged)
{
    mDirector = scripted();
    ASSERT_NE(mDirector, nullptr);
    ASSERT_NE(addTorhaven(kCameraX - 120.0f), nullptr);
    makeCopies(*mDirector, kCameraX - 40.0f, kCameraX + 40.0f);
    cCopyBase* ostric = mDirector->getCopy(cDirector::kOstric);
    mVekkel = static_cast<cGmkBs10Vekkel*>(mDirector->getCopy(cDirector::kVekkel));
    ASSERT_NE(ostric, nullptr);
    boss()->setAction(cBs10::kActionSlaughterArms);
    step(1);
    ASSERT_EQ(mVekkel->getMotionIndex(), mVekkel->getStandUpMotion());
    ASSERT_TRUE(runUntil([&] { return mVekkel->getMotionIndex() == mVekkel->getStayMotion(); }, 200));
    // The blade goes before it lands; the boss's arms go on to their end all the same.
    cEshBs10Control* control = boss()->getShotControl();
    ASSERT_NE(control, nullptr);
    ASSERT_NE(control->startBlade(IceVector3(kCameraX + 60.0f, 150.0f, 0.0f)), nullptr);
    step(2);
    control->endBlade();
    step(2);
    ASSERT_FALSE(control->isBladeLanded());
    boss()->setAction(cBs10::kActionWait);
    step(2);
    // The Vekkel copy was never sent up, and the director waits for the next action: the barrel is staged
    // (its first frame stands the Ostric copy up).
    EXPECT_FALSE(mDirector->isVekkelBusy());
    ostric->setMotion(ostric->getDownMotion(), true);
    boss()->setAction(cBs10::kActionDestructionBarrel);
    step(1);
    EXPECT_EQ(ostric->getMotionIndex(), ostric->getStandUpMotion());
}

TEST_F(cGmkBs10ControlArmsTest, TheDeathReactionCutsTheArmsShortAndCancelsBothCopies)
{
    startArms(IceVector3(kCameraX + 40.0f, kFloorTop, 0.0f));
    cDirector* d = mDirector;
    cBs10* b = boss();
    ASSERT_TRUE(runUntil([&] { return mVekkel->getMotionIndex() == cGmkBs10Vekkel::kBatFootingMotion; }, 200));
    ASSERT_TRUE(untilIdle(*d, cDirector::kVekkel, 200));
    b->setFlag(cBs10::kHandsDone);
    step(1);
    ASSERT_NE(mVekkel->flags & cCopyBase::kBlinking, 0);
    cCopyBase* ostric = d->getCopy(cDirector::kOstric);
    ostric->reqDamageDown();

    b->setAction(cBs10::kActionDeathReaction);
    d->startDeathReaction();
    step(1);
    EXPECT_TRUE(d->isVekkelBusy());
    EXPECT_TRUE(d->isOstricBusy());
    ASSERT_TRUE(runUntil([&] { return !d->isVekkelBusy() && !d->isOstricBusy(); }, 300));
    step(5);
    EXPECT_EQ(mVekkel->flags & cCopyBase::kBlinking, 0);
    EXPECT_EQ(ostric->flags & cCopyBase::kDamageArmed, 0);
    // The arms sequence has gone: the catch no longer drops the copy.
    b->setMotion(cBs10Names::kHandBladeCatch);
    b->setFlag(cBs10::kBladeCaught);
    step(5);
    EXPECT_FALSE(d->isVekkelBusy());
    EXPECT_NE(mVekkel->getMotionIndex(), mVekkel->getDamageMotion());
}

/// The reaper run until the Ostric copy chants, the boss about to call the copies.
class cGmkBs10ControlReaperTest : public cGmkBs10ControlTest
{
protected:
    void SetUp() override
    {
        cGmkBs10ControlTest::SetUp();
        mDirector = scripted();
        ASSERT_NE(mDirector, nullptr);
        ASSERT_NE(addTorhaven(kCameraX - 120.0f), nullptr);
        makeCopies(*mDirector, kCameraX - 100.0f, kCameraX + 40.0f);
        mOstric = mDirector->getOstric();
        boss()->setAction(cBs10::kActionGenocideReaper);
        ASSERT_TRUE(runUntil([&] { return mDirector->isOstricBusy() && mDirector->isVekkelBusy(); }, 200));
        ASSERT_TRUE(runUntil([&] { return mOstric->getMotionIndex() == cGmkBs10Ostric::kChantMotion; }, 200));
    }
    int32_t circles() const
    {
        int32_t n = 0;
        for (int32_t i = 0; i < cGmkBs10Ostric::kCircleCount; ++i)
        {
            n += mOstric->getAvatar(i) != nullptr ? 1 : 0;
        }
        return n;
    }

    cDirector* mDirector = nullptr;
    cGmkBs10Ostric* mOstric = nullptr;
};

TEST_F(cGmkBs10ControlReaperTest, TheCopiesJumpToTheirPlacesAndTheCirclesCome230ThenEvery80AndTheRelease40After)
{
    cGmkBs10Vekkel* vekkel = mDirector->getVekkel();
    // The arcs take a fraction of a frame more than they are given.
    EXPECT_NEAR(mOstric->getPos().x, kCameraX, 1.0f);
    EXPECT_NEAR(vekkel->getPos().x, kCameraX + 82.0f, 1.0f);
    EXPECT_FLOAT_EQ(cDirector::kReaperVekkelX, 82.0f);
    step(50);
    EXPECT_EQ(circles(), 0);

    boss()->setFlag(cBs10::kReaperCopiesCalled);
    const int32_t called = frame();
    std::vector<bool> added;
    int32_t released = -1;
    for (int32_t last = 0, i = 0; i < 230 + 5 * 80 + 40 + 10; ++i)
    {
        step(1);
        const int32_t n = circles();
        added.push_back(n > last);
        last = n;
        if (released < 0 && mOstric->chantReleased != 0)
        {
            released = frame() - called;
        }
    }
    const std::vector<int32_t> at = gmkBs10Frames(added);
    ASSERT_EQ(at.size(), 6u);
    // The director steps in one frame, the copy answers in the next.
    EXPECT_NEAR(at[0] + 1, 230 + 1, 1);
    for (size_t i = 1; i < at.size(); ++i)
    {
        EXPECT_EQ(at[i] - at[i - 1], 80);
    }
    EXPECT_EQ(released - (at[5] + 1), 40);
    EXPECT_TRUE(mDirector->isOstricChantReleased());
    EXPECT_FALSE(mDirector->isOstricChantBroken());
}

TEST_F(cGmkBs10ControlReaperTest, AHitBreaksTheChantAndLaterStepsChangeNothing)
{
    boss()->setFlag(cBs10::kReaperCopiesCalled);
    ASSERT_TRUE(runUntil([&] { return circles() == 2; }, 400));
    mOstric->flags |= cCopyBase::kHit;
    step(2);
    EXPECT_TRUE(mDirector->isOstricChantBroken());
    step(400);
    EXPECT_LE(circles(), 2);
    EXPECT_EQ(mOstric->chantComplete, 0);
    EXPECT_FALSE(mDirector->isOstricChantReleased());
}

TEST_F(cGmkBs10ControlReaperTest, TheBatVolleyShootsTenFramesIntoEveryFreeSpellOfTheVekkelCopyOnce)
{
    ASSERT_TRUE(untilIdle(*mDirector, cDirector::kVekkel, 200));
    step(5);
    // Started twice, it runs once.
    mDirector->startVekkelAttack();
    mDirector->startVekkelAttack();
    EXPECT_TRUE(mDirector->isVekkelAttackOn());
    std::vector<bool> shots;
    bool was = false;
    while (shots.size() < 120)
    {
        step(1);
        const bool busy = mDirector->isVekkelBusy();
        shots.push_back(busy && !was);
        was = busy;
    }
    const std::vector<int32_t> at = gmkBs10Frames(shots);
    ASSERT_GE(at.size(), 3u);
    EXPECT_EQ(at[0] + 1, 10);
    // Between two shots: the volley's own frames, then 10 free ones.
    const int32_t volley = at[1] - at[0] - 10;
    EXPECT_GT(volley, 0);
    for (size_t i = 2; i < at.size(); ++i)
    {
        EXPECT_EQ(at[i] - at[i - 1], volley + 10);
    }

    // Stopped: the copy drops its volley and no more come.
    mDirector->stopVekkelAttack();
    EXPECT_FALSE(mDirector->isVekkelAttackOn());
    step(2);
    EXPECT_FALSE(mDirector->isVekkelBusy());
    step(60);
    EXPECT_FALSE(mDirector->isVekkelBusy());
}

TEST_F(cGmkBs10ControlTest, ThePlayersDeathGathersTheCopiesInTheBlackoutAndThrowsThemAwayFromTheBoss)
{
    cDirector* d = scripted(kCameraX);
    ASSERT_NE(d, nullptr);
    cBs10* b = boss();
    ASSERT_NE(addTorhaven(kCameraX - 120.0f), nullptr);
    makeCopies(*d, kCameraX - 60.0f, kCameraX + 60.0f);
    d->startVekkelAttack();
    b->setAction(cBs10::kActionPlayerDeath);
    step(1);
    EXPECT_FALSE(d->isVekkelAttackOn());
    step(10);
    EXPECT_EQ(d->getCopy(cDirector::kCorvia), nullptr);

    b->setFlag2(cBs10::kBlackout);
    step(1);
    const float y = sApplication::instance()->getScreenMinY() + cDirector::kBlackoutRise;
    cCopyBase* corvia = d->getCopy(cDirector::kCorvia);
    ASSERT_NE(corvia, nullptr);
    for (cDirector::Copy which : {cDirector::kCorvia, cDirector::kOstric, cDirector::kVekkel})
    {
        EXPECT_FLOAT_EQ(d->getCopy(which)->getPos().y, y);
    }
    step(10);
    EXPECT_FALSE(d->isBusy(cDirector::kOstric));
    b->clearFlag2(cBs10::kBlackout);
    step(2);
    // Each flies off on its own side of the boss, facing back at it.
    for (cDirector::Copy which : {cDirector::kCorvia, cDirector::kOstric, cDirector::kVekkel})
    {
        cCopyBase* copy = d->getCopy(which);
        EXPECT_TRUE(d->isBusy(which));
        EXPECT_EQ(copy->getMotionIndex(), copy->getDead1Motion());
        EXPECT_EQ(copy->getDirection(), copy->getPos().x > b->getPos().x ? 1 : 0);
    }
    const float ostricX = d->getCopy(cDirector::kOstric)->getPos().x;
    const float vekkelX = d->getCopy(cDirector::kVekkel)->getPos().x;
    step(60);
    EXPECT_LT(d->getCopy(cDirector::kOstric)->getPos().x, ostricX);
    EXPECT_GT(d->getCopy(cDirector::kVekkel)->getPos().x, vekkelX);
}

TEST_F(cGmkBs10ControlTest, EverySequenceRunsThroughWithoutCopiesShotControllerOrPlayer)
{
    cDirector* d = scripted();
    ASSERT_NE(d, nullptr);
    cBs10* b = boss();
    b->getShotControlWork()->requestEnd();
    step(2);
    ASSERT_EQ(d->getShotControl(), nullptr);
    ASSERT_EQ(cDirector::getPlayerWork(), nullptr);

    struct cRow
    {
        int32_t action;
        /// The boss's side of the sequence, a frame at a time.
        std::function<void()> drive;
    };
    const std::vector<cRow> rows = {
        {cBs10::kActionDestructionBarrel,
         [&]
         {
             b->setMotion(cBs10Names::kFireStandby);
             step(5);
             b->setMotion(cBs10Names::kFireAttackFall);
         }},
        {cBs10::kActionSlaughterArms,
         [&]
         {
             b->setFlag(cBs10::kHandsDone);
             b->setMotion(cBs10Names::kHandBladeCatch);
             b->setFlag(cBs10::kBladeCaught);
         }},
        {cBs10::kActionGenocideReaper, [&] { b->setFlag(cBs10::kReaperCopiesCalled); }},
        {cBs10::kActionPlayerDeath,
         [&]
         {
             b->setFlag2(cBs10::kBlackout);
             step(5);
             b->clearFlag2(cBs10::kBlackout);
         }},
    };
    for (const cRow& row : rows)
    {
        SCOPED_TRACE(row.action);
        stageEvent()->setBossState(cStageEvent::kBossFight);
        b->setAction(row.action);
        step(1);
        row.drive();
        step(100);
        d->release(cDirector::kCorvia);
        // Back in the wait: the next action starts its sequence, here the death's hand-off.
        b->setAction(cBs10::kActionWait);
        step(2);
        b->setAction(cBs10::kActionDead);
        stageEvent()->setBossState(cStageEvent::kBossDefeatHandled);
        ASSERT_TRUE(runToState(cStageEvent::kBossDeathDemo, 60));
        ASSERT_TRUE(runToState(cStageEvent::kBossDeathDemoDone, 200));
        d->release(cDirector::kCorvia);
        b->setAction(cBs10::kActionWait);
        step(2);
    }
}

TEST_F(cGmkBs10ControlDeadTest, TheHandOffCutOffWithinTheSlowMotionPutsTheScenesSpeedBack)
{
    runToSlowMotion();
    step(30);
    ASSERT_FLOAT_EQ(sceneTimeScale(), cDirector::kDeadSlowScale);
    mDirector->startDeathReaction();
    EXPECT_FLOAT_EQ(sceneTimeScale(), 1.0f);
    EXPECT_FALSE(mDirector->isSceneSlowed());
    step(200);
    EXPECT_EQ(stageEvent()->getBossState(), cStageEvent::kBossDeathDemo);
}

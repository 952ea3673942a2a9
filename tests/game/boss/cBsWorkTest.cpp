// The boss bases in a running scene: the freeze rules, the defeat hand-shake with the stage event and the
// soul-out, with and without boss rush.

#include "game/boss/cBsCommonBaseWork.h"

#include "engine/core/IceCoroutine.h"
#include "game/actor/cBrokenPieceFlight.h"
#include "game/actor/cEffBrokenPiece.h"
#include "game/actor/cEffVfxCmm.h"
#include "game/boss/cBsKit.h"
#include "game/framework/cGameData.h"
#include "tests/game/actor/cActWorkTestFixture.h"
#include "tests/game/support/cTestEnemy.h"

#include <gtest/gtest.h>

namespace
{
/// The scripted boss, noting the frame its thaw warning begins.
class cWatchedBoss : public cTestBoss
{
public:
    // Passes a zero position and zero for all five numeric arguments; placement happens afterwards
    // through the fixture's placeAt.
    cWatchedBoss() : cTestBoss(IceVector3(), 0, 0, 0, 0, 0) {}
    // Calls the base handling first, then notes the frame counter's value at the moment the
    // warning begins, so a test can measure when the warning starts relative to the freeze.
    void beginThaw(FreezeParams& record) override
    {
        cTestBoss::beginThaw(record);
        thawWarnings.push_back(frames);
    }
    // Coroutine body that adds one to frames on each resume and then yields, with no exit. Once
    // launched from boss(), it gives tests a frame clock that runs with the boss's own coroutine
    // updates.
    bool countFrames(IceContext& ctx, IceContext::Stack& st)
    {
        // The coroutine needs no locals of its own; its only state is the frames member, which
        // survives every yield.
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        for (;;)
        {
            ++frames;
            ICE_CO_YIELD();
        }
        // The for loop above never breaks, so control never reaches this point.
        ICE_CO_FINISH();
    }
    // Gets one entry per beginThaw call, so a single freeze that runs out should leave exactly
    // one.
    std::vector<int32_t> thawWarnings;
    int32_t frames = 0;
};

/// A stage event whose soul-out cut-scene only counts its starts: the test finishes it by hand.
class cHeldSoulOutEvent : public cEventBase
{
public:
    explicit cHeldSoulOutEvent(const cSceneStageParams& params) : cEventBase(params) {}
    // Only counts starts; since no cut-scene runs, the test must set the boss state to
    // kBossSoulOutDone itself before the boss can finish dying.
    void startBossDeadDemoSoulOut() override { ++soulOutStarts; }
    int32_t soulOutStarts = 0;
};

/// A boss with the constants a boss row is made from.
class cRowBoss : public cTestBoss
{
public:
    static constexpr const char* kPreload = "Bs_77.osb/Bs_77_part.osb";
    // Reaches the row unchanged as spawnMargin.
    static constexpr float kSpawnMargin = 700.0f;
    // Added to the placement x when the row creates the boss: placing at x 100 gives 340.
    static constexpr float kSpawnOffsetX = 240.0f;
    cRowBoss(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t spawnParam)
        : cTestBoss(pos, flags, p1, p2, p3, spawnParam)
    {
    }
};

class cBsWorkTest : public cActWorkTest
{
protected:
    // Creates a counting event, stores it in mEvent and hands it to the scene, so later event()
    // calls see it too. The returned reference is then used to read soulOutStarts.
    cHeldSoulOutEvent& heldEvent()
    {
        auto* held = new cHeldSoulOutEvent(mStageParams);
        mEvent = held;
        mScene->setStageEvent(held);
        return *held;
    }

    // Places a watched boss at the origin and starts its frame-counting coroutine. It then lets
    // two frames run before setting vital to 100, so every damage figure in the tests below is
    // measured from 100.
    cWatchedBoss* boss()
    {
        auto* b = placeAt(new cWatchedBoss, IceVector3());
        b->launchCoroutine(&cWatchedBoss::countFrames, new IceTask::IceCoArgs, 0);
        runFrames(2);
        b->setVital(100);
        return b;
    }
    // The damage comes from the parameter id, as the tests show: 23 takes 5 (10 on a frozen boss),
    // while 189 takes nothing.
    cScriptedAttacker* attacker(int32_t paramId) { return placeAt(new cScriptedAttacker(paramId), IceVector3(), 7); }
    // Counts the effect-layer children that are cEffVfxBase and whose sequence is currently
    // playing the given motion hash. A child with no sequence counts as zero.
    int32_t effectsWithMotion(uint32_t motion) const
    {
        int32_t n = 0;
        for (const auto& child : mScene->getContext().getLayer(cEffWork::kLayer)->getChildren())
        {
            auto* effect = dynamic_cast<cEffVfxBase*>(child.get());
            n += effect != nullptr && effect->getSeq() != nullptr && effect->getSeq()->getCurrentHash() == motion ? 1 : 0;
        }
        return n;
    }
    // Counts the cEffBrokenPiece children on the effect layer; a shattered freeze adds one.
    int32_t debrisBursts() const
    {
        int32_t n = 0;
        for (const auto& child : mScene->getContext().getLayer(cEffWork::kLayer)->getChildren())
        {
            n += dynamic_cast<cEffBrokenPiece*>(child.get()) != nullptr ? 1 : 0;
        }
        return n;
    }
    // The motion hash of the kSoul1 kind row, used to find the soul effect by what it plays.
    static uint32_t soulMotion() { return cEffVfxCmm::kindRow(cEffVfxCmm::kSoul1)->motion; }
};

TEST_F(cBsWorkTest, ConstructionSetsTheBossSide)
{
    cWatchedBoss* b = boss();
    EXPECT_EQ(b->getType(), cWork::kKindBoss);
    EXPECT_EQ(b->getHitParams().attackGroup, 1);
    EXPECT_EQ(b->getHitParams().bodyGroup, 1);
    EXPECT_NE(b->getHitFlags() & cHitWork::kHitActive, 0u);
    EXPECT_TRUE(b->isFreezable());
    EXPECT_FALSE(b->isNotBoss());
    EXPECT_EQ(sGameManager::instance()->getEnemyGroup().getCount(), 1u);
    EXPECT_EQ(b->getFrozenTime(), 300.0f);
    EXPECT_EQ(b->getThawTime(), 120.0f);
}

TEST_F(cBsWorkTest, TheFirstHitOnAFrozenBossIsDoubledShattersTheIceAndThawsIt)
{
    cWatchedBoss* b = boss();
    b->startFrozen();
    runFrames(1);
    ASSERT_TRUE(b->isFrozen());
    EXPECT_TRUE(b->isFrozenVulnerable());
    // A frozen boss is no ice block.
    EXPECT_EQ(b->getObjAdjust(), nullptr);
    cScriptedAttacker* five = attacker(23);
    cScriptedAttacker::deliver(*b, *five, true);
    // 100 minus a doubled 5 gives 90.
    EXPECT_EQ(b->getVital(), 90);
    EXPECT_FALSE(b->isFrozenVulnerable());
    EXPECT_FALSE(b->isFrozen());
    EXPECT_EQ(debrisBursts(), 1);
    // The ice break rect's width and height give seven pieces.
    EXPECT_EQ(cBrokenPieceFlight::icePieceCount(b->getIceBreakRect().width, b->getIceBreakRect().height), 7u);
    runFrames(2);
    cScriptedAttacker::deliver(*b, *five, true);
    // The freeze is gone, so the same attacker now takes only its plain 5: 90 becomes 85.
    EXPECT_EQ(b->getVital(), 85);
}

TEST_F(cBsWorkTest, AnAttackOfNoDamageLeavesTheBossFrozenAndVulnerable)
{
    cWatchedBoss* b = boss();
    b->startFrozen();
    runFrames(1);
    // Attacker 189 deals no damage, so the ice is neither shattered nor thawed and no debris
    // appears.
    cScriptedAttacker::deliver(*b, *attacker(189), true);
    EXPECT_EQ(b->getVital(), 100);
    EXPECT_TRUE(b->isFrozen());
    EXPECT_TRUE(b->isFrozenVulnerable());
    EXPECT_EQ(debrisBursts(), 0);
}

TEST_F(cBsWorkTest, AFrozenBossThawsAfter300FramesWarningInTheLast120)
{
    cWatchedBoss* b = boss();
    b->startFrozen();
    // Read before the first frame runs, so every difference below counts from the freeze request.
    const int32_t start = b->frames;
    runFrames(1);
    ASSERT_TRUE(b->isFrozen());
    ASSERT_TRUE(runFramesUntil([&] { return !b->isFrozen(); }, 400));
    ASSERT_EQ(b->thawWarnings.size(), 1u);
    // 301 counted frames minus the 120 thaw-warning frames gives 181.
    EXPECT_EQ(b->thawWarnings[0] - start, 181);
    // Equals the 300-frame freeze plus one, which is also the 181 above plus 120.
    EXPECT_EQ(b->frames - start, 301);
    EXPECT_FALSE(b->isFrozenVulnerable());
}

TEST_F(cBsWorkTest, TheDefeatOfAPlainBossReportsToTheEventOnce)
{
    auto* b = placeAt(new cBsWork(0, 0, 0, 0, 0), IceVector3());
    event().setBossState(cEventBase::kBossFight);
    // The reward is given only once the boss has started dying outside a boss rush.
    b->setBossStateDying();
    // Set to 2 so that the single reward shows as 3.
    sGameManager::instance()->setLives(2);
    b->onKilled({});
    EXPECT_TRUE(b->isFinished());
    EXPECT_EQ(event().getBossState(), cEventBase::kBossDefeated);
    EXPECT_EQ(event().getPhase(), cEventBase::kPhaseEnded);
    EXPECT_EQ(sGameManager::instance()->getLives(), 3);
    EXPECT_EQ(b->getHitFlags() & cHitWork::kHitActive, 0u);
    // A second kill neither reports again nor adds a life.
    b->onKilled({});
    EXPECT_EQ(sGameManager::instance()->getLives(), 3);
}

TEST_F(cBsWorkTest, InBossRushTheDeathSkipsTheSoulOutAndStillEndsAtEleven)
{
    sGameManager::instance()->setBossRush(true, false, false);
    cWatchedBoss* b = boss();
    event().setBossState(cEventBase::kBossFight);
    const uint32_t score = sGameManager::instance()->getScore();
    // In boss rush, the kill adds 3000 to the score at once.
    b->onKilled({});
    EXPECT_EQ(sGameManager::instance()->getScore(), score + 3000);
    runFrames(3);
    EXPECT_EQ(event().getBossState(), cEventBase::kBossDefeated);
    // The test advances the event state itself, as the event would.
    event().setBossState(cEventBase::kBossDefeatHandled);
    runFrames(1);
    EXPECT_EQ(event().getBossState(), cEventBase::kBossDeathDemoDone);
    EXPECT_TRUE(b->deadArgs->isEnd);
    EXPECT_FALSE(b->isDying());
    // Zero soul effects means the soul-out was skipped.
    EXPECT_EQ(effectsWithMotion(soulMotion()), 0);
}

TEST_F(cBsWorkTest, NoBattleDuringTheWaitGoesStraightOnToTheDeathDemo)
{
    // Made before the boss, so the boss works with the counting event.
    cHeldSoulOutEvent& held = heldEvent();
    cWatchedBoss* b = boss();
    event().setBossState(cEventBase::kBossFight);
    b->onKilled({});
    runFrames(2);
    // kBossNone during the wait means no battle is running, so the boss goes on to the death demo.
    event().setBossState(cEventBase::kBossNone);
    runFrames(1);
    EXPECT_EQ(event().getBossState(), cEventBase::kBossDeathDemo);
    EXPECT_TRUE(b->isDying());
    EXPECT_EQ(effectsWithMotion(soulMotion()), 1);
    // The soul flies for 60 frames, then waits for the event's cut-scene to finish.
    runFrames(70);
    EXPECT_EQ(held.soulOutStarts, 1);
    EXPECT_TRUE(b->isDying());
    EXPECT_FALSE(b->deadArgs->isEnd);
    // Stands in for the end of the held cut-scene.
    event().setBossState(cEventBase::kBossSoulOutDone);
    runFrames(2);
    EXPECT_FALSE(b->isDying());
    EXPECT_EQ(event().getBossState(), cEventBase::kBossDeathDemoDone);
    EXPECT_TRUE(b->deadArgs->isEnd);
}

TEST_F(cBsWorkTest, WaitingForThePlayerToLandEndsAtOnceWithoutAPlayer)
{
    cWatchedBoss* b = boss();
    IceTask::IceCoArgs::SPtr alone = new IceTask::IceCoArgs;
    // With no player in the scene, the wait ends within the first frame.
    b->launchCoroutine(&cBsCommonBaseWork::WaitPlayerLand, alone, 384);
    runFrames(1);
    EXPECT_TRUE(alone->isEnd);
    // A player in the air keeps it waiting.
    cPlayerScene::sPlayer = placeAt(new cTestActor(cWork::kKindPlayer, 0), IceVector3(0.0f, 50.0f, 0.0f), 4);
    IceTask::IceCoArgs::SPtr airborne = new IceTask::IceCoArgs;
    b->launchCoroutine(&cBsCommonBaseWork::WaitPlayerLand, airborne, 384);
    runFrames(3);
    EXPECT_FALSE(airborne->isEnd);
}

TEST_F(cBsWorkTest, TheBossFlagWordLosesBitOneWhileBitZeroAndAnEventExist)
{
    cWatchedBoss* b = boss();
    b->setBossFlags(0x3);
    runFrames(1);
    EXPECT_EQ(b->getBossFlags(), 0x3u);
    // Calling event() brings an event into the scene; only from the next frame is bit one dropped,
    // so 0x3 becomes 0x1.
    event();
    runFrames(1);
    EXPECT_EQ(b->getBossFlags(), 0x1u);
    // With bit zero clear, bit one survives even though an event exists.
    b->setBossFlags(0x2);
    runFrames(1);
    EXPECT_EQ(b->getBossFlags(), 0x2u);
}
} // namespace

TEST_F(cBsWorkTest, ABossRowPlacesTheBossItsSpawnOffsetRightOfThePlacement)
{
    const IceSetObjInfo row = cBsWork::makeRow<cRowBoss>();
    EXPECT_EQ(row.type, cRowBoss::kType);
    EXPECT_EQ(row.layer, 6u);
    EXPECT_STREQ(row.preload, cRowBoss::kPreload);
    EXPECT_EQ(row.spawnMargin, cRowBoss::kSpawnMargin);
    ASSERT_NE(row.create, nullptr);
    // The sixth argument (4) is read back as P3 and the last (0xABCD) as the placement.
    IceWorkBase::SPtr made(row.create(IceVector3(100.0f, 48.0f, 0.0f), row.type, 1, 2, 3, 4, 0xABCDu));
    auto* boss = dynamic_cast<cRowBoss*>(made.get());
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->getLocalMatrix().getTranslation().x, 340.0f);
    EXPECT_EQ(boss->getLocalMatrix().getTranslation().y, 48.0f);
    EXPECT_EQ(boss->getPlacement(), 0xABCDu);
    EXPECT_EQ(boss->getP3(), 4u);
}

TEST_F(cBsWorkTest, TheSoulOutReadsTheGameTypeAsTheBossTablesDo)
{
    // The game manager holds a record of the type that skips the soul-out, but no slot is current: the
    // boss tables read type 0 then, and the soul-out must agree with them and run.
    cGameData record;
    // Starts the record as the type that skips the soul-out, yet gameType() still reads 0 below.
    record.startNewGame(cBsWork::kGameTypeNoSoulOut, 0);
    sGameManager::instance()->setGameData(&record);
    ASSERT_EQ(cBsKit::gameType(), 0);
    cWatchedBoss* b = boss();
    b->startDyingSoulOut(IceVector3());
    EXPECT_TRUE(b->isDying());
    runFrames(2);
    EXPECT_EQ(effectsWithMotion(soulMotion()), 1);
    // Detaches the local record before it goes out of scope.
    sGameManager::instance()->setGameData(nullptr);
}

namespace
{
/// A boss that gives its getters only through its row.
class cParamRowBoss : public cBsCommonBaseWork
{
public:
    // Only the row supplies values; the null pointer and zeros stand for everything else.
    explicit cParamRowBoss(const cParamRow& row) : cBsCommonBaseWork(IceVector3(), 0, 0, 0, 0, 0, nullptr, 0, row) {}
};

/// Rows outlive the bosses that read them.
cBsCommonBaseWork::cParamRow paramRow(int32_t initialDirection)
{
    cBsCommonBaseWork::cParamRow row;
    row.typeIndex = 9;
    row.hitParamId = 171;
    row.spriteFile = "Bs_77.osb";
    row.moveBody = {14.0f, 24.0f, 2, 2, 0x28020010u};
    row.adjustShape = {0.0f, 12.0f, 14.0f, 24.0f};
    row.adjustAttr = 3;
    row.centerOffset = IceVector3(0.0f, 32.0f, 0.0f);
    row.viewRect = {0, 0, 96, 80};
    row.moveBodyOffset = IceVector3(0.0f, -1.0f, 0.0f);
    row.drawPriority = 11;
    row.firstMotion = 2;
    row.initialDirection = initialDirection;
    return row;
}
// kFacePlayer makes the boss resolve its initial direction toward the player.
const cBsCommonBaseWork::cParamRow kFacingRow = paramRow(cBsCommonBaseWork::kFacePlayer);
// Two fixed directions, 0 and 1, which must come back unchanged.
const cBsCommonBaseWork::cParamRow kFixedRows[] = {paramRow(0), paramRow(1)};
} // namespace

TEST_F(cBsWorkTest, ABossRowAnswersEveryGetterAndFacesThePlayerUnlessItFixesTheDirection)
{
    auto* facing = placeAt(new cParamRowBoss(kFacingRow), IceVector3());
    EXPECT_EQ(facing->getTypeIndex(), 9);
    EXPECT_EQ(facing->getHitParamId(), 171);
    EXPECT_STREQ(facing->getSpriteFile(), "Bs_77.osb");
    EXPECT_EQ(facing->getMoveBody().height, 24.0f);
    EXPECT_EQ(facing->getMoveBody().ignoreMask, 0x28020010u);
    EXPECT_EQ(facing->getAdjustShape().offsetY, 12.0f);
    EXPECT_EQ(facing->getAdjustAttr(), 3u);
    EXPECT_EQ(facing->getCenterOffset().y, 32.0f);
    EXPECT_EQ(facing->getViewRect().width, 96);
    EXPECT_EQ(facing->getMoveBodyOffset().y, -1.0f);
    EXPECT_EQ(facing->getDrawPriority(), 11);
    EXPECT_EQ(facing->getFirstMotion(), 2);
    // With kFacePlayer, the reported direction equals the direction to the player, not the stored
    // value.
    EXPECT_EQ(facing->getInitialDirection(), facing->getDirectionToPlayer());

    for (const cBsCommonBaseWork::cParamRow& row : kFixedRows)
    {
        auto* fixed = placeAt(new cParamRowBoss(row), IceVector3());
        EXPECT_EQ(fixed->getInitialDirection(), row.initialDirection);
    }
}

/*
 * Tests the actor base class in a running scene with the game's managers and parameter tables
 * loaded. Each test builds an actor either with placeAt, which sets its position and puts it in a
 * scene layer, or as a free IceTSharedPointer that only the test holds. Hits are delivered through
 * scripted attackers whose hit-parameter record picks the damage and side effects. runFrames
 * advances the scene, so anything a hit only queues (freezing, wincing, the gauge value, coroutine
 * steps) is checked one frame later. Global hooks such as the item factory, the player and the
 * sound observer are swapped per test and restored.
 */
#include "game/actor/cActWork.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceObjMotion.h"
#include "game/framework/cGameData.h"
#include "tests/game/actor/cActWorkTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using IceHitRecord = IceSHitEng::IceHitRecord;

/// Hit-parameter records of the table used here: 2 deals 1; 19 deals 0 and freezes (0x102); 130 deals 1
/// and shatters (0x20); 196 deals 1 at the victim's centre, ignoring resistance (0x5); 17 deals 3 with the
/// drop fallback (0x2500).
constexpr int32_t kPlainHit = 2;
constexpr int32_t kFreezingHit = 19;
constexpr int32_t kShatteringHit = 130;
constexpr int32_t kCentreHit = 196;
constexpr int32_t kFallbackHit = 17;

// Returns a raw attacker for the given hit-parameter record; every caller hands it straight to
// placeAt, which puts it into a scene layer.
cScriptedAttacker* attacker(int32_t paramId)
{
    return new cScriptedAttacker(paramId);
}

// Requests captured by recordItem; it lives at namespace scope, so the drop test clears it before
// use.
std::vector<cActWork::ItemRequest> sItems;

// Installed as the item factory in the drop test: it records the request and returns a bare work
// typed as an item, and the test then expects it under the item layer.
cWork* recordItem(const cActWork::ItemRequest& request)
{
    sItems.push_back(request);
    auto* item = new cWork(0, 0, 0, 0);
    item->setType(cWork::kKindItem);
    return item;
}
} // namespace

TEST_F(cActWorkTest, VitalAndResistancesComeFromTheParameterRecordOrAreOneWithoutIt)
{
    struct Case
    {
        uint32_t kind;
        int32_t index;
        int32_t vital;
        float resistance0;
        float resistance1;
    };
    // Each row gives a kind, a type index, the vital expected as both current and maximum, and the
    // two resistances. Index 999 of an enemy and the player shot have no record, so they fall back
    // to vital 1 and resistances 1.
    const Case cases[] = {
        {cWork::kKindEnemy, 7, 10, 1.0f, 1.0f},     {cWork::kKindBoss, 0, 280, 0.5f, 0.75f},
        {cWork::kKindGimmick, 29, 1, 0.0f, 0.0f},   {cWork::kKindEnemy, 999, 1, 1.0f, 1.0f},
        {cWork::kKindPlayerShot, 0, 1, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        // Not placed in the scene; the shared pointer ends the actor when the loop iteration ends.
        IceTSharedPointer<cTestActor> actor(new cTestActor(c.kind, c.index));
        EXPECT_EQ(actor->getVital(), c.vital) << c.kind << ":" << c.index;
        EXPECT_EQ(actor->getMaxVital(), c.vital);
        EXPECT_EQ(actor->getTypeIndex(), c.index);
        EXPECT_EQ(actor->getHitParams().resistances[0], c.resistance0);
        EXPECT_EQ(actor->getHitParams().resistances[1], c.resistance1);
    }
}

TEST_F(cActWorkTest, ScoreIsCappedAndEachTwentyThousandGivesOneLifeAtMostPerAward)
{
    sGameManager& game = *sGameManager::instance();
    cGameData normal;
    normal.startNewGame(2, 0);
    cGameData casual;
    casual.startNewGame(2, cGameData::kModeCasual);
    struct Case
    {
        const char* what;
        cGameData* data;
        uint32_t kind;
        int32_t index;
        uint32_t score;
        uint32_t expectedScore;
        int32_t lives;
    };
    // Enemy 7 awards 150 and boss 11 awards 10,000, as the rows show. Capped: 9,995,000 + 10,000
    // stops at 9,999,999. 19,999 + 1 reaches 20,000 and gives a life. 19,000 + 150 = 19,150 stays
    // below the step. In casual mode 19,900 + 150 = 20,050 counts an extra life, but the lives
    // stay at 3.
    const Case cases[] = {
        {"capped", &normal, cWork::kKindBoss, 11, 9'995'000, 9'999'999, 1},
        {"missing record scores 1", &normal, cWork::kKindEnemy, 999, 19'999, 20'000, 1},
        {"a plain award", &normal, cWork::kKindEnemy, 7, 0, 150, 0},
        {"below the next step", &normal, cWork::kKindEnemy, 7, 19'000, 19'150, 0},
        {"casual counts without lives", &casual, cWork::kKindEnemy, 7, 19'900, 20'050, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Resets the manager between rows, so each row starts with no extra lives counted and the
        // expected count is 0 or 1.
        game.init();
        game.setGameData(c.data);
        game.setScore(c.score);
        game.setLives(3);
        IceTSharedPointer<cTestActor> actor(new cTestActor(c.kind, c.index));
        // The amount comes from the actor's own parameter record; the arguments here add nothing
        // to it.
        actor->addScore(0, 0);
        EXPECT_EQ(game.getScore(), c.expectedScore);
        EXPECT_EQ(game.getLives(), 3 + c.lives);
        EXPECT_EQ(game.getExtraLivesGiven(), c.expectedScore >= 20'000 ? 1u : 0u);
    }
    // A single award that jumps from below 20,000 to 45,000 gives one life; the next award the next one.
    game.init();
    game.setGameData(&normal);
    game.setLives(3);
    IceTSharedPointer<cTestActor> boss(new cTestActor(cWork::kKindBoss, 11));
    game.setScore(35'000);
    // 35,000 + 10,000 passes both 40,000 and the first step, yet only one life is given for this
    // award.
    boss->addScore(0, 0);
    EXPECT_EQ(game.getScore(), 45'000u);
    EXPECT_EQ(game.getLives(), 4);
    // The score goes to 55,000; the life held back at 40,000 comes with this award, bringing the
    // count to two.
    boss->addScore(0, 0);
    EXPECT_EQ(game.getLives(), 5);
    EXPECT_EQ(game.getExtraLivesGiven(), 2u);
    // normal and casual are locals of this test, while the game manager lives on until TearDown,
    // so the pointer is cleared before they go out of scope.
    game.setGameData(nullptr);
}

TEST_F(cActWorkTest, WhileABossIsGoingThePlayerIsLeftAtOneVital)
{
    IceTSharedPointer<cTestActor> player(new cTestActor(cWork::kKindPlayer, 0));
    IceTSharedPointer<cTestActor> enemy(new cTestActor);
    IceTSharedPointer<cTestActor> other(new cTestActor);
    struct Case
    {
        int32_t state;
        cTestActor* victim;
        int32_t vital;
        int32_t damage;
        int32_t dealt;
    };
    // In the four death-demo states, damage to the player is cut so that 1 vital is left: vital 3
    // with damage 5 deals 2, and vital 1 deals 0. Vital 5 with damage 2 keeps the full 2 because 3
    // remain. The fight and defeated states and a non-player victim take the full damage.
    const Case cases[] = {
        {cEventBase::kBossDeathDemo, player.get(), 3, 5, 2},
        {cEventBase::kBossDeathDemo, player.get(), 1, 1, 0},
        {cEventBase::kBossDeathDemo, player.get(), 5, 2, 2},
        {cEventBase::kBossDying, player.get(), 3, 3, 2},
        {cEventBase::kBossSoulOutDone, player.get(), 3, 4, 2},
        {cEventBase::kBossDeathDemoDone, player.get(), 3, 4, 2},
        {cEventBase::kBossFight, player.get(), 3, 5, 5},
        {cEventBase::kBossDefeated, player.get(), 3, 5, 5},
        {cEventBase::kBossDeathDemo, other.get(), 3, 5, 5},
        // A player already at 0 is not healed by a negative damage.
        {cEventBase::kBossDeathDemo, player.get(), 0, 1, 0},
    };
    for (const Case& c : cases)
    {
        // event() creates the stage event on first use and attaches it to the scene.
        event().setBossState(c.state);
        c.victim->setVital(c.vital);
        // The record puts the player (or other) as victim and enemy as attacker; modifyDamageDealt
        // is then asked of the attacker.
        const IceHitRecord record = cScriptedAttacker::makeRecord(*c.victim, *enemy, true);
        EXPECT_EQ(enemy->modifyDamageDealt(record, c.damage), c.dealt) << c.state << " " << c.vital;
    }
    // Without a stage event there is no boss.
    mScene->setStageEvent(nullptr);
    player->setVital(1);
    // The event object still holds the last row's death-demo state, so the full 1 shows that the
    // boss check reads the event through the scene.
    EXPECT_EQ(enemy->modifyDamageDealt(cScriptedAttacker::makeRecord(*player, *enemy, true), 1), 1);
}

TEST_F(cActWorkTest, TheDirectionToThePlayerIsLeftOnlyWhenThePlayerStandsStrictlyLeft)
{
    IceTSharedPointer<cTestActor> actor(new cTestActor);
    actor->setPos(IceVector3(100.0f, 0.0f, 0.0f));
    // No player is set yet, since TearDown clears sPlayer, so the answer falls back to 0.
    EXPECT_EQ(actor->getDirectionToPlayer(), 0);
    IceTSharedPointer<cTestActor> player(new cTestActor(cWork::kKindPlayer, 0));
    // cPlayerScene returns this pointer from getPlayer, which is how the actor finds the player.
    cPlayerScene::sPlayer = player.get();
    // The actor stands at x 100: a player also at 100 is not left of it (0), at 99.5 it is (1),
    // and at 140 it is not. The player's y of 30 plays no part.
    for (const auto& [x, direction] : {std::pair{100.0f, 0}, std::pair{99.5f, 1}, std::pair{140.0f, 0}})
    {
        player->setPos(IceVector3(x, 30.0f, 0.0f));
        EXPECT_EQ(actor->getDirectionToPlayer(), direction) << x;
    }
    EXPECT_EQ(cActWork::getPlayer(), player.get());
}

TEST_F(cActWorkTest, TurningMirrorsTheScaleOnlyWithFlipOnTurnAndOnlyOnAChange)
{
    cTestActor* actor = placeAt(new cTestActor, IceVector3(40.0f, 8.0f, 0.0f));
    // Flip-on-turn is still off here, so the direction changes without touching the scale.
    actor->setDirection(1);
    EXPECT_EQ(actor->getDirection(), 1);
    EXPECT_EQ(actor->getLocalMatrix().getRow(0).x, 1.0f);
    actor->setFlipOnTurn(true);
    // The direction does not change, so no mirroring happens even with flip-on-turn on.
    actor->setDirection(1);
    EXPECT_EQ(actor->getLocalMatrix().getRow(0).x, 1.0f);
    // A real change mirrors x: the local matrix and the motion's x scale both become -1, while the
    // translation stays at the placed position.
    actor->setDirection(0);
    EXPECT_EQ(actor->getLocalMatrix().getRow(0).x, -1.0f);
    EXPECT_EQ(actor->getMotion().getValue(IceObjMotion::kScaleX), -1.0f);
    EXPECT_EQ(actor->getLocalMatrix().getTranslation(), IceVector3(40.0f, 8.0f, 0.0f));
}

TEST_F(cActWorkTest, HitAndDeathEffectsAreBloodOrSparkAndOtherKindsShowNothing)
{
    cTestActor* actor = placeAt(new cTestActor, IceVector3(40.0f, 8.0f, 0.0f));
    // The test expects each spawned effect to carry this placement value.
    actor->setPlacement(0x55);
    struct Case
    {
        bool death;
        int32_t kind;
        const char* motion;
    };
    // Kind 0 gives blood and kind 1 gives spark, for both hits and deaths. Kinds 5, -1 and 2 spawn
    // nothing, so only those two kinds are mapped.
    const Case cases[] = {{false, 0, "hiteff_blood"}, {false, 1, "hiteff_spark"}, {false, 5, nullptr},
                          {false, -1, nullptr},       {true, 0, "deadeff_blood"}, {true, 1, "deadeff_spark"},
                          {true, 2, nullptr}};
    for (const Case& c : cases)
    {
        const uint32_t before = effectCount();
        const IceVector3 at(10.0f, 20.0f, 0.0f);
        if (c.death)
        {
            actor->spawnDeadEffect(c.kind, at);
        }
        else
        {
            actor->spawnHitEffect(c.kind, at);
        }
        if (c.motion == nullptr)
        {
            EXPECT_EQ(effectCount(), before) << c.kind;
            continue;
        }
        ASSERT_EQ(effectCount(), before + 1) << c.motion;
        cEffVfxBase* effect = lastEffect();
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->getSeq()->getCurrentHash(), IceNameHash(c.motion));
        EXPECT_EQ(effect->getSeq()->getLayer(), cActWork::kEffectDrawLayer);
        EXPECT_EQ(effect->getPlacement(), 0x55u);
        EXPECT_EQ(effect->getPos(), at);
        EXPECT_EQ(effect->getMotion().getValue(IceObjMotion::kScaleX), 1.0f);
    }
    // A negative first argument gives a mirrored effect, with x scale -1.
    actor->spawnGuardEffect(-0.5f, IceVector3());
    ASSERT_NE(lastEffect(), nullptr);
    EXPECT_EQ(lastEffect()->getSeq()->getCurrentHash(), IceNameHash("guardeff"));
    EXPECT_EQ(lastEffect()->getMotion().getValue(IceObjMotion::kScaleX), -1.0f);
}

TEST_F(cActWorkTest, AHitShowsTheActorsEffectAtTheContactOrAtItsCentre)
{
    cTestActor* actor = placeAt(new cTestActor, IceVector3(40.0f, 0.0f, 0.0f));
    actor->setCenterOffset(IceVector3(0.0f, 12.0f, 0.0f));
    actor->setHitEffectKind(cActWork::kEffectSpark);
    // The attacker sits 10 to the right of the victim on layer 7, while the victim is on the
    // fixture's default layer 6.
    cScriptedAttacker* plain = placeAt(attacker(kPlainHit), IceVector3(50.0f, 0.0f, 0.0f), 7);
    // deliver(victim, attacker, newContact) runs the hit; record 2 takes the victim from 10 to 9.
    cScriptedAttacker::deliver(*actor, *plain, true);
    EXPECT_EQ(actor->getVital(), 9);
    ASSERT_NE(lastEffect(), nullptr);
    EXPECT_EQ(lastEffect()->getSeq()->getCurrentHash(), IceNameHash("hiteff_spark"));
    // The boxes overlap from x 42 to 48, y 0 to 16.
    EXPECT_EQ(lastEffect()->getPos(), IceVector3(45.0f, 8.0f, 0.0f));

    runFrames(1);
    cScriptedAttacker* centre = placeAt(attacker(kCentreHit), IceVector3(50.0f, 0.0f, 0.0f), 7);
    cScriptedAttacker::deliver(*actor, *centre, true);
    EXPECT_EQ(actor->getVital(), 8);
    // Record 196 places the effect at the victim's position plus its centre offset, (40, 0) + (0,
    // 12), and not at the box overlap.
    EXPECT_EQ(lastEffect()->getPos(), IceVector3(40.0f, 12.0f, 0.0f));

    // Effects off: the damage still lands, no effect shows.
    runFrames(1);
    actor->setHitEffectsOn(false);
    const uint32_t before = effectCount();
    cScriptedAttacker::deliver(*actor, *plain, true);
    EXPECT_EQ(actor->getVital(), 7);
    EXPECT_EQ(effectCount(), before);
}

TEST_F(cActWorkTest, AGuardedHitShowsTheGuardFlashFacingTheAttacker)
{
    cTestActor* actor = placeAt(new cTestActor, IceVector3(40.0f, 0.0f, 0.0f));
    cScriptedAttacker* left = placeAt(attacker(kPlainHit), IceVector3(20.0f, 0.0f, 0.0f), 7);
    const uint32_t before = effectCount();
    // The fourth argument makes the hit guarded: the vital stays at 10 and a guard flash appears
    // instead of a hit effect.
    cScriptedAttacker::deliver(*actor, *left, true, true);
    EXPECT_EQ(actor->getVital(), 10);
    ASSERT_EQ(effectCount(), before + 1);
    EXPECT_EQ(lastEffect()->getSeq()->getCurrentHash(), IceNameHash("guardeff"));
    // The attacker is to the left (x 20 against 40), so the flash is mirrored.
    EXPECT_EQ(lastEffect()->getMotion().getValue(IceObjMotion::kScaleX), -1.0f);
    // A touch that goes on shows nothing more.
    runFrames(1);
    // newContact is false, so the continued touch adds no flash.
    cScriptedAttacker::deliver(*actor, *left, false, true);
    EXPECT_EQ(effectCount(), before + 1);
}

TEST_F(cActWorkTest, ABreakableFrozenActorLosesItsWholeVitalInOneHit)
{
    for (const bool breakable : {false, true})
    {
        SCOPED_TRACE(breakable);
        cTestActor* actor = placeAt(new cTestActor, IceVector3(40.0f, 0.0f, 0.0f));
        actor->breakable = breakable;
        actor->startFrozen();
        // Freezing takes effect only after a frame has run.
        runFrames(1);
        ASSERT_TRUE(actor->isFrozen());
        cScriptedAttacker* hit = placeAt(attacker(kPlainHit), IceVector3(50.0f, 0.0f, 0.0f), 7);
        cScriptedAttacker::deliver(*actor, *hit, true);
        // Record 2 deals 1: an unbreakable frozen actor goes from 10 to 9 and stays frozen, while
        // a breakable one drops to 0, counts one kill and is no longer frozen.
        EXPECT_EQ(actor->getVital(), breakable ? 0 : 9);
        EXPECT_EQ(actor->kills, breakable ? 1 : 0);
        EXPECT_EQ(actor->isFrozen(), !breakable);
        // Both works end and a frame runs, so the next iteration starts with empty layers at the
        // same spot.
        actor->requestEnd();
        hit->requestEnd();
        runFrames(1);
    }
}

TEST_F(cActWorkTest, AnAttackThatShattersKillsAtOnceAndTheKillStopsTheDeathGroup)
{
    cTestActor* actor = placeAt(new cTestActor, IceVector3(40.0f, 0.0f, 0.0f));
    int32_t deathFrames = 0;
    // countProc adds to actionFrames while it runs in the death group, on top of what the action
    // group counts; the shatter kill must stop this coroutine.
    actor->launchCoroutine(&cTestActor::countProc, new IceTask::IceCoArgs, cActWork::kGroupDeath);
    runFrames(2);
    deathFrames = actor->actionFrames;
    cScriptedAttacker* hit = placeAt(attacker(kShatteringHit), IceVector3(50.0f, 0.0f, 0.0f), 7);
    cScriptedAttacker::deliver(*actor, *hit, true);
    EXPECT_EQ(actor->getVital(), 0);
    EXPECT_EQ(actor->kills, 1);
    // The kill records the shatter flag 0x20 of record 130, and 0 as the last hit.
    EXPECT_EQ(actor->lastKill.attackFlags, 0x20u);
    EXPECT_EQ(actor->lastKill.lastHit, 0);
    const int32_t before = actor->actionFrames;
    runFrames(3);
    // Only the action group still counts: three frames, not six.
    EXPECT_EQ(actor->actionFrames - before, 3);
    EXPECT_GT(deathFrames, 0);
    // After the kill the actor no longer takes hits.
    EXPECT_FALSE(actor->isHitActive());
}

TEST_F(cActWorkTest, AFreezingHitFreezesOnlyAFreezableActor)
{
    for (const bool freezable : {false, true})
    {
        cTestActor* actor = placeAt(new cTestActor, IceVector3(40.0f, 0.0f, 0.0f));
        actor->setFreezable(freezable);
        cScriptedAttacker* hit = placeAt(attacker(kFreezingHit), IceVector3(50.0f, 0.0f, 0.0f), 7);
        // Record 19 deals 0 and freezes, so the vital stays at 10 whether or not the freeze takes.
        cScriptedAttacker::deliver(*actor, *hit, true);
        runFrames(1);
        EXPECT_EQ(actor->isFrozen(), freezable);
        EXPECT_EQ(actor->getVital(), 10);
        actor->requestEnd();
        hit->requestEnd();
        runFrames(1);
    }
}

TEST_F(cActWorkTest, AnActorWincesOnANewContactOnlyWithAWinceLevel)
{
    struct Case
    {
        int32_t level;
        bool newContact;
        bool winces;
    };
    // Level 0 never winces, level 1 winces on a new contact, and level 2 without a new contact
    // does not.
    for (const Case c : {Case{0, true, false}, Case{1, true, true}, Case{2, false, false}})
    {
        cTestActor* actor = placeAt(new cTestActor, IceVector3(40.0f, 0.0f, 0.0f));
        actor->setWinceLevel(c.level);
        cScriptedAttacker* hit = placeAt(attacker(kPlainHit), IceVector3(50.0f, 0.0f, 0.0f), 7);
        cScriptedAttacker::deliver(*actor, *hit, c.newContact);
        runFrames(1);
        EXPECT_EQ(actor->isWincing(), c.winces) << c.level;
        actor->requestEnd();
        hit->requestEnd();
        runFrames(1);
    }
    IceTSharedPointer<cTestActor> actor(new cTestActor);
    actor->setWinceLevel(3);
    actor->setWinceLevel(-1);
    // The last call, with -1, leaves the level at 0.
    EXPECT_EQ(actor->getWinceLevel(), 0);
}

TEST_F(cActWorkTest, TheLastHitRecordsAttributesFlagsEffectKindAndTheAttackersPlace)
{
    cTestActor* actor = placeAt(new cTestActor, IceVector3(40.0f, 0.0f, 0.0f));
    actor->setHitEffectKind(cActWork::kEffectSpark);
    cScriptedAttacker* plain = placeAt(attacker(kPlainHit), IceVector3(50.0f, 0.0f, 0.0f), 7);
    cScriptedAttacker* centre = placeAt(attacker(kCentreHit), IceVector3(70.0f, 5.0f, 0.0f), 7);
    // Attribute 3 is stored as the bit 1 << 3 in the dealt attributes.
    plain->getHitParams().attackAttribute = 3;
    plain->getHitParams().attackFlags = cHitParams::kAttackCopyEffectKind;

    actor->storeLastHit(cScriptedAttacker::makeRecord(*actor, *plain, true), 1);
    EXPECT_EQ(actor->getLastHit(), 1);
    EXPECT_EQ(actor->getDealtAttributes(), 1u << 3);
    EXPECT_EQ(actor->getLastAttackFlags(), cHitParams::kAttackCopyEffectKind);
    EXPECT_EQ(actor->getSecondEffectKind(), cActWork::kEffectSpark);
    // A plain hit does not mark the position as stored, yet the last attacker centre still reads
    // that attacker's (50, 0).
    EXPECT_EQ(actor->isAttackerPositionStored(), 0);
    EXPECT_EQ(actor->getLastAttackerCenter(), IceVector3(50.0f, 0.0f, 0.0f));

    // A hit at the victim's centre stores the place; a later plain hit no longer overwrites it.
    actor->storeLastHit(cScriptedAttacker::makeRecord(*actor, *centre, true), 0);
    EXPECT_EQ(actor->isAttackerPositionStored(), 1);
    EXPECT_EQ(actor->getLastAttackerCenter(), IceVector3(70.0f, 5.0f, 0.0f));
    actor->storeLastHit(cScriptedAttacker::makeRecord(*actor, *plain, true), 0);
    EXPECT_EQ(actor->getLastAttackerCenter(), IceVector3(70.0f, 5.0f, 0.0f));
    // Dealt attributes accumulate: bit 3 from the plain attacker is joined by bit 0 from the
    // centre attacker's attribute.
    EXPECT_EQ(actor->getDealtAttributes(), 1u << 3 | 1u);

    // Rewards come back with a rewarding hit.
    actor->setRewardsOn(false);
    plain->getHitParams().attackFlags = cActWork::kAttackNoReward;
    // A hit flagged kAttackNoReward keeps rewards off; the following hit with flags 0 turns them
    // back on.
    actor->storeLastHit(cScriptedAttacker::makeRecord(*actor, *plain, true), 0);
    EXPECT_FALSE(actor->isRewardsOn());
    plain->getHitParams().attackFlags = 0;
    actor->storeLastHit(cScriptedAttacker::makeRecord(*actor, *plain, true), 0);
    EXPECT_TRUE(actor->isRewardsOn());
}

TEST_F(cActWorkTest, DropsGoThroughTheItemFactoryFromTheRolledOrGivenId)
{
    sItems.clear();
    // TearDown restores cItmItem::createDropped, so the swap does not leak into other tests.
    cActWork::setItemFactory(&recordItem);
    cTestActor* actor = placeAt(new cTestActor, IceVector3(40.0f, 0.0f, 0.0f));
    actor->setCenterOffset(IceVector3(0.0f, 10.0f, 0.0f));
    actor->setPlacement(0x77);
    // A given id (3) skips the roll. true gives the in-object spawn mode, and the position is the
    // actor position plus the centre offset, (40, 10). The owner is the actor's placement value.
    actor->dropItem(3, 4, 5, 6, true);
    ASSERT_EQ(sItems.size(), 1u);
    EXPECT_EQ(sItems[0].id, 3);
    EXPECT_EQ(sItems[0].spawnMode, cActWork::kItemSpawnInObject);
    EXPECT_EQ(sItems[0].position, IceVector3(40.0f, 10.0f, 0.0f));
    EXPECT_EQ(sItems[0].a, 4);
    EXPECT_EQ(sItems[0].c, 6);
    EXPECT_EQ(sItems[0].owner, 0x77u);
    EXPECT_EQ(mScene->getContext().getLayer(cActWork::kItemLayer)->getChildCount(), 1u);

    // The placement's table: table 5 always gives item 4.
    cTestActor* placed = placeAt(new cTestActor(cWork::kKindEnemy, 7, 5), IceVector3());
    // An id of -1 rolls from the table, and false gives the dropped spawn mode.
    placed->dropItem(-1, 0, 0, 0, false);
    ASSERT_EQ(sItems.size(), 2u);
    EXPECT_EQ(sItems[1].id, 4);
    EXPECT_EQ(sItems[1].spawnMode, cActWork::kItemSpawnDropped);

    // Enemy 0 has no drop table: nothing, unless the killing attack asks for the fallback table 53, which
    // gives item 3 or nothing.
    cTestActor* plain = placeAt(new cTestActor(cWork::kKindEnemy, 0), IceVector3());
    plain->dropItem(-1, 0, 0, 0, false);
    EXPECT_EQ(sItems.size(), 2u);
    cScriptedAttacker* hit = placeAt(attacker(kFallbackHit), IceVector3(), 7);
    plain->storeLastHit(cScriptedAttacker::makeRecord(*plain, *hit, true), 0);
    // Forty rolls on fallback table 53: the size checks expect at least one drop and at most 39,
    // so at least one roll gives nothing.
    for (int i = 0; i < 40; ++i)
    {
        plain->dropItem(-1, 0, 0, 0, false);
    }
    ASSERT_GT(sItems.size(), 2u);
    EXPECT_LT(sItems.size(), 42u);
    for (size_t i = 2; i < sItems.size(); ++i)
    {
        EXPECT_EQ(sItems[i].id, 3);
    }
}

TEST_F(cActWorkTest, ARecoilingShotFlashesBetweenItselfAndAnArmouredVictim)
{
    cTestActor* victim = placeAt(new cTestActor, IceVector3(10.0f, 0.0f, 0.0f));
    victim->getHitParams().attackFlags = cActWork::kAttackRecoil;
    cScriptedAttacker* shot = placeAt(attacker(kPlainHit), IceVector3(40.0f, 0.0f, 0.0f), 5);
    const IceHitRecord record = cScriptedAttacker::makeRecord(*victim, *shot, true);
    // A shot that is not of the effect kind never recoils.
    EXPECT_FALSE(shot->checkHitRecoil(record));
    shot->setType(cWork::kKindEffect);
    // The qualified call sets the type index through the base class.
    shot->cWork::setTypeIndex(2);
    ASSERT_TRUE(shot->checkHitRecoil(record));
    const uint32_t before = effectCount();
    // The flash appears only when the second argument is true, and onAttackHit returns false
    // either way.
    EXPECT_FALSE(shot->onAttackHit(record, false));
    EXPECT_EQ(effectCount(), before);
    EXPECT_FALSE(shot->onAttackHit(record, true));
    ASSERT_EQ(effectCount(), before + 1);
    // The flash lies between the shot at x 40 and the victim at x 10, mirrored because the victim
    // is to the left.
    EXPECT_EQ(lastEffect()->getPos(), IceVector3(24.0f, 0.0f, 0.0f));
    EXPECT_EQ(lastEffect()->getMotion().getValue(IceObjMotion::kScaleX), -1.0f);
}

TEST_F(cActWorkTest, ViewTestsMeasureAgainstTheCameraView)
{
    mScene->getCamera()->setPosition(IceVector3(0.0f, 0.0f, 0.0f), true);
    IceTSharedPointer<cTestActor> actor(new cTestActor);
    const cActWork::ViewRect rect{0, 10, 20, 30};
    struct Case
    {
        IceVector3 at;
        const cActWork::ViewRect* rect;
        int32_t axis;
        bool point;
        bool wholly;
        bool partly;
    };
    // With the camera at the origin and no rectangle, x 200 counts as in view for axis 3 but 200.5
    // does not, while axis 2 still accepts 200.5; axis 4 accepts nothing. With the rectangle, x
    // 190 is wholly in, 191 only partly, 210 still partly, and 211 is out.
    const Case cases[] = {
        {{200.0f, 0.0f, 0.0f}, nullptr, 3, true, true, true},
        {{200.5f, 0.0f, 0.0f}, nullptr, 3, false, false, false},
        {{200.5f, 0.0f, 0.0f}, nullptr, 2, true, true, true},
        {{0.0f, -121.0f, 0.0f}, nullptr, 1, true, true, true},
        {{0.0f, 0.0f, 0.0f}, nullptr, 4, false, false, false},
        {{190.0f, 0.0f, 0.0f}, &rect, 1, true, true, true},
        {{191.0f, 0.0f, 0.0f}, &rect, 1, true, false, true},
        {{210.0f, 0.0f, 0.0f}, &rect, 1, false, false, true},
        {{211.0f, 0.0f, 0.0f}, &rect, 1, false, false, false},
        {{0.0f, 95.0f, 0.0f}, &rect, 2, true, true, true},
        {{0.0f, 96.0f, 0.0f}, &rect, 3, true, false, true},
        {{0.0f, 126.0f, 0.0f}, &rect, 3, false, false, false},
    };
    for (const Case& c : cases)
    {
        actor->setPos(c.at);
        actor->setViewRect(c.rect);
        EXPECT_EQ(actor->isPosInView(c.axis), c.point) << c.at.x << "," << c.at.y << " axis " << c.axis;
        EXPECT_EQ(actor->isWhollyInView(c.axis), c.wholly) << c.at.x << "," << c.at.y << " axis " << c.axis;
        EXPECT_EQ(actor->isPartlyInView(c.axis), c.partly) << c.at.x << "," << c.at.y << " axis " << c.axis;
    }
}

TEST_F(cActWorkTest, TheGaugeFollowsTheVitalShowsHitsAndEndsWithItsOwner)
{
    cTestActor* actor = placeAt(new cTestActor, IceVector3(40.0f, 0.0f, 0.0f));
    // The gauge goes onto layer 19 through place, not placeAt, so it keeps its own position.
    cHudMiniVital* gauge = place(new cHudMiniVital, 19);
    actor->setGauge(gauge);
    actor->initGauge(actor->getVital(), actor->getMaxVital());
    EXPECT_EQ(gauge->getOwner(), actor);
    EXPECT_EQ(gauge->maximum, 10);
    EXPECT_FLOAT_EQ(gauge->scale, 51.2f);
    EXPECT_EQ(gauge->shownLevel, cHudMiniVital::kFullLength);
    actor->setGaugeOffset(IceVector3(0.0f, 30.0f, 0.0f));
    EXPECT_EQ(gauge->position, IceVector3(0.0f, 30.0f, 0.0f));
    EXPECT_EQ(gauge->prevPosition, IceVector3(0.0f, 30.0f, 0.0f));

    cScriptedAttacker* hit = placeAt(attacker(kPlainHit), IceVector3(50.0f, 0.0f, 0.0f), 7);
    cScriptedAttacker::deliver(*actor, *hit, true);
    // The hit mark and its 30-frame timer are set at once, while the shown value only follows
    // after a frame.
    EXPECT_EQ(gauge->hitMark, 1);
    EXPECT_EQ(gauge->hitTimer, 30.0f);
    runFrames(1);
    EXPECT_EQ(gauge->value, 9);
    EXPECT_EQ(gauge->targetLevel, gauge->toGaugeUnits(9));

    // Holds the gauge so it can be inspected after its owner ends. Ending the actor clears the
    // owner, requests the gauge's end and takes it off its parent.
    IceTSharedPointer<cHudMiniVital> held(gauge);
    actor->requestEnd();
    runFrames(1);
    EXPECT_EQ(held->getOwner(), nullptr);
    EXPECT_TRUE(held->isEndRequested());
    EXPECT_FALSE(held->hasParent());
}

// The curves here climb faster than the default vertical speed limit of a move; the actors lift it so the
// steps follow the curve exactly.
TEST_F(cActWorkTest, BezierMovesFollowTheCurveInTheirDuration)
{
    constexpr float kNoSpeedLimit = 1000.0f;
    const IceVector3 p0(0.0f, 0.0f, 0.0f);
    const IceVector3 control(50.0f, 100.0f, 0.0f);
    const IceVector3 p2(100.0f, 0.0f, 0.0f);
    struct Case
    {
        bool passThrough;
        float midY;
    };
    // Without pass-through, the midpoint at t 0.5 is 0.25·0 + 0.5·100 + 0.25·0 = 50. With
    // pass-through, the curve runs through the control point, so y is 100 there.
    for (const Case c : {Case{false, 50.0f}, Case{true, 100.0f}})
    {
        cTestActor* actor = placeAt(new cTestActor, p0);
        actor->setSpeedLimitY(kNoSpeedLimit);
        IceTSharedPointer<cActWork::IceCoArgsbezier2Curve> curve(new cActWork::IceCoArgsbezier2Curve);
        curve->p0 = p0;
        curve->control = control;
        curve->p2 = p2;
        curve->duration = 10.0f;
        curve->passThrough = c.passThrough;
        actor->launchCoroutine(&cActWork::bezier2Curve, curve, cWork::kGroupAction);
        runFrames(5);
        EXPECT_NEAR(actor->getPos().x, 50.0f, 1e-3f) << c.passThrough;
        EXPECT_NEAR(actor->getPos().y, c.midY, 1e-3f) << c.passThrough;
        runFrames(5);
        EXPECT_NEAR(actor->getPos().x, 100.0f, 1e-3f);
        EXPECT_NEAR(actor->getPos().y, 0.0f, 1e-3f);
        // One frame after the last step, the coroutine marks its arguments as ended.
        runFrames(1);
        EXPECT_TRUE(curve->isEnd);
        actor->requestEnd();
    }

    cTestActor* actor = placeAt(new cTestActor, p0);
    actor->setSpeedLimitY(kNoSpeedLimit);
    IceTSharedPointer<cActWork::IceCoArgsbezier3Curve> curve(new cActWork::IceCoArgsbezier3Curve);
    curve->p1 = IceVector3(0.0f, 40.0f, 0.0f);
    curve->p2 = IceVector3(40.0f, 40.0f, 0.0f);
    curve->p3 = IceVector3(40.0f, 0.0f, 0.0f);
    curve->duration = 8.0f;
    actor->launchCoroutine(&cActWork::bezier3Curve, curve, cWork::kGroupAction);
    // After 4 of 8 frames t is 0.5: x = (0 + 3·0 + 3·40 + 40) / 8 = 20 and y = (0 + 3·40 + 3·40 +
    // 0) / 8 = 30.
    runFrames(4);
    EXPECT_NEAR(actor->getPos().x, 20.0f, 1e-3f);
    EXPECT_NEAR(actor->getPos().y, 30.0f, 1e-3f);
    // Nine frames cover the duration of 8, so the end point is reached and isEnd is set.
    runFrames(5);
    EXPECT_NEAR(actor->getPos().x, 40.0f, 1e-3f);
    EXPECT_TRUE(curve->isEnd);
}

namespace
{
std::vector<uint32_t> sSounds;
// Installed as the sound engine's play observer; only the hash is kept, in play order.
void recordSound(uint32_t /*channel*/, uint32_t hash, bool /*started*/)
{
    sSounds.push_back(hash);
}
} // namespace

TEST_F(cActWorkTest, TimedSoundsPlayOnTheirFrameOrSequenceTime)
{
    sSounds.clear();
    IceSSoundEng::setPlayObserver(&recordSound);
    cTestActor* actor = placeAt(new cTestActor, IceVector3());
    IceTSharedPointer<cActWork::IceCoArgscoFrameSound> once(new cActWork::IceCoArgscoFrameSound);
    once->interval = 2.0f;
    once->sound = 0x1111;
    once->flags = 0x8001;
    actor->launchCoroutine(&cActWork::coFrameSound, once, cWork::kGroupAction);
    IceTSharedPointer<cActWork::IceCoArgscoFrameSound> repeated(new cActWork::IceCoArgscoFrameSound);
    repeated->interval = 2.0f;
    repeated->sound = 0x2222;
    repeated->flags = 0x8001;
    repeated->repeat = true;
    actor->launchCoroutine(&cActWork::coFrameSound, repeated, cWork::kGroupAction);
    // With an interval of 2, nothing plays after two frames and both play on the third.
    runFrames(2);
    EXPECT_TRUE(sSounds.empty());
    runFrames(1);
    EXPECT_EQ(sSounds, (std::vector<uint32_t>{0x1111, 0x2222}));
    EXPECT_TRUE(once->isEnd);
    // The repeating sound plays twice more in six frames, once every third frame, while the
    // one-shot has already ended.
    runFrames(6);
    EXPECT_EQ(sSounds, (std::vector<uint32_t>{0x1111, 0x2222, 0x2222, 0x2222}));

    // On a looping sequence the sound plays each time the trigger time comes round.
    actor->killTaskGroup(cWork::kGroupAction);
    sSounds.clear();
    IceObjSeq* seq = actor->createObjSeq(cEffVfxCmm::kSpriteSet);
    IceTSharedPointer<cActWork::IceCoArgscoSeqSound> looped(new cActWork::IceCoArgscoSeqSound);
    looped->player = seq->play(IceNameHash("fire"), IceObjSeq::defaultLabel(), 0.0f);
    ASSERT_TRUE(looped->player);
    looped->trigger = 5.0f;
    looped->sound = 0x3333;
    looped->flags = 0x8001;
    looped->repeat = true;
    actor->launchCoroutine(&cActWork::coSeqSound, looped, cWork::kGroupAction);
    // In 100 frames the trigger time of 5 comes round three times on the looping "fire" sequence.
    runFrames(100);
    EXPECT_EQ(sSounds, (std::vector<uint32_t>{0x3333, 0x3333, 0x3333}));
    // Clears the observer so recordSound is not called after this test.
    IceSSoundEng::setPlayObserver(nullptr);
}

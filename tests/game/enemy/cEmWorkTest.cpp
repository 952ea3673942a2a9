// The enemy base in a running scene: the boot check at the stage's start, the reach toward the player and
// the defeat with its rewards.

#include "game/enemy/cEmWork.h"

#include "engine/core/IceNameHash.h"
#include "game/actor/cEffVfxCmm.h"
#include "game/item/cItmItem.h"
#include "tests/game/actor/cActWorkTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class cEmWorkTest : public cActWorkTest
{
protected:
    /// A player stand-in (kind 0, full vital) at `at`.
    cTestActor* player(const IceVector3& at)
    {
        cTestActor* p = placeAt(new cTestActor(cWork::kKindPlayer, 0), at, 4);
        p->setVital(12);
        cPlayerScene::sPlayer = p;
        return p;
    }
    // `p3` is passed through as the constructor's fourth argument; the kill test passes 2 to get
    // drop table 2.
    cEmWork* enemy(const IceVector3& at, uint32_t p3 = 0)
    {
        auto* e = new cEmWork(0, 0, 0, p3, 0);
        e->setPos(at);
        // Parameters of entry 7 as an enemy (vital 10, per the kill test) are loaded before the
        // work is attached to layer 6.
        e->loadParams(7, cWork::kKindEnemy);
        return place(e, 6);
    }
    /// Removed: gone from the tree, or ending at its next walk.
    static bool removed(const IceWeakLink<cEmWork>& e) { return e.get() == nullptr || e.get()->isEndRequested(); }
    /// The common effects of `kind` under the effect layer.
    int32_t effectsOfKind(int32_t kind) const
    {
        int32_t n = 0;
        // Effects without a sequence are skipped, and an effect counts only while its current
        // motion is the motion of the kind's row.
        for (const auto& child : mScene->getContext().getLayer(cEffWork::kLayer)->getChildren())
        {
            auto* effect = dynamic_cast<cEffVfxCmm*>(child.get());
            n += effect != nullptr && effect->getSeq() != nullptr &&
                         effect->getSeq()->getCurrentHash() == cEffVfxCmm::kindRow(kind)->motion
                     ? 1
                     : 0;
        }
        return n;
    }
};

TEST_F(cEmWorkTest, ConstructionSetsTheEnemySideAndJoinsTheEnemyGroup)
{
    cEmWork* e = enemy(IceVector3());
    EXPECT_EQ(e->getType(), cWork::kKindEnemy);
    EXPECT_EQ(e->getHitParams().attackGroup, 1);
    EXPECT_EQ(e->getHitParams().bodyGroup, 1);
    EXPECT_EQ(e->getHitParams().paramId, 2);
    EXPECT_NE(e->getHitFlags() & cHitWork::kHitActive, 0u);
    EXPECT_TRUE(e->isFreezable());
    EXPECT_EQ(e->getWinceLevel(), 1);
    // One enemy built, so the enemy group holds exactly one member.
    EXPECT_EQ(sGameManager::instance()->getEnemyGroup().getCount(), 1u);
}

TEST_F(cEmWorkTest, BootCheckRemovesAnEnemyWithin128PixelsOnXWhileTheStageStarts)
{
    struct Case
    {
        float x;
        float y;
        bool removed;
    };
    // Only x counts: an enemy high above the player is removed too.
    const std::vector<Case> cases = {
        {128.0f, 0.0f, true}, {128.1f, 0.0f, false}, {-128.0f, 90.0f, true}, {-128.1f, 0.0f, false}};
    player(IceVector3());
    // A party member takes over after a death: the stage is not entered afresh.
    event().setFreshStart(false);
    // Fresh start is cleared first, because with it set no enemy is removed, as the next test
    // shows.
    event().setStageState(cEventBase::kStageStarting);
    std::vector<IceWeakLink<cEmWork>> enemies;
    for (const Case& c : cases)
    {
        enemies.emplace_back(enemy(IceVector3(c.x, c.y, 0.0f)));
    }
    runFrames(3);
    for (size_t i = 0; i < cases.size(); ++i)
    {
        EXPECT_EQ(removed(enemies[i]), cases[i].removed) << "x " << cases[i].x;
    }
}

TEST_F(cEmWorkTest, WithTheFreshStartFlagSetNoEnemyIsRemoved)
{
    player(IceVector3());
    event().setStageState(cEventBase::kStageStarting);
    event().setFreshStart(true);
    IceWeakLink<cEmWork> e(enemy(IceVector3(10.0f, 0.0f, 0.0f)));
    runFrames(3);
    EXPECT_FALSE(removed(e));
}

// The check keeps running during play: the enemy at 60 survives five play frames, then goes within
// one frame of the state turning to starting.
TEST_F(cEmWorkTest, AnEnemyNearThePlayerIsRemovedOnceTheStageStateBecomesStarting)
{
    player(IceVector3());
    event().setFreshStart(false);
    event().setStageState(cEventBase::kStagePlay);
    IceWeakLink<cEmWork> e(enemy(IceVector3(60.0f, 0.0f, 0.0f)));
    runFrames(5);
    EXPECT_FALSE(removed(e));
    event().setStageState(cEventBase::kStageStarting);
    runFrames(1);
    EXPECT_TRUE(removed(e));
}

// With no player on the first pass, the check ends for good.
TEST_F(cEmWorkTest, BootCheckEndsAtOnceWithoutAnEventOrAPlayer)
{
    // No player: the check ends in its first pass, so a later stage start spares the enemy.
    event().setStageState(cEventBase::kStagePlay);
    IceWeakLink<cEmWork> lonely(enemy(IceVector3(10.0f, 0.0f, 0.0f)));
    runFrames(2);
    player(IceVector3());
    event().setStageState(cEventBase::kStageStarting);
    runFrames(2);
    EXPECT_FALSE(removed(lonely));
}

TEST_F(cEmWorkTest, PlayerInReachNeedsAnActivePlayerAheadWithin168Pixels)
{
    struct Case
    {
        int32_t direction;
        float playerX;
        bool active;
        bool reach;
    };
    // Direction 0 faces +x: +168 is in reach, +168.5 is out and -10 is behind. Direction 1 mirrors
    // this. A player at the enemy's x counts, vital 0 makes the player inactive, and the player's
    // y of 30 is ignored.
    const std::vector<Case> cases = {
        {0, 168.0f, true, true},   {0, 168.5f, true, false}, {0, -10.0f, true, false}, {1, -168.0f, true, true},
        {1, -168.5f, true, false}, {1, 30.0f, true, false},  {0, 0.0f, true, true},    {0, 40.0f, false, false},
    };
    cEmWork* e = enemy(IceVector3(100.0f, 0.0f, 0.0f));
    cTestActor* p = player(IceVector3());
    for (const Case& c : cases)
    {
        e->setDirection(c.direction);
        p->setPos(IceVector3(100.0f + c.playerX, 30.0f, 0.0f));
        p->setVital(c.active ? 12 : 0);
        EXPECT_EQ(e->isPlayerInReach(), c.reach) << "direction " << c.direction << " at " << c.playerX;
    }
    cPlayerScene::sPlayer = nullptr;
    e->setDirection(0);
    EXPECT_FALSE(e->isPlayerInReach());
}

TEST_F(cEmWorkTest, AnOffScreenEnemyGetsAnEmptySoundHandle)
{
    // x 1000 is off screen, so playSound leaves the handle empty; at the origin the enemy is
    // visible.
    cEmWork* e = enemy(IceVector3(1000.0f, 0.0f, 0.0f));
    EXPECT_FALSE(e->isVisible());
    IceSSoundEng::IcePlayer::SPtr handle(nullptr);
    e->playSound(handle, IceNameHash("SE_START"), 0x8001, 0.0f, 128);
    EXPECT_FALSE(handle);
    e->setPos(IceVector3());
    EXPECT_TRUE(e->isVisible());
}

// Two rounds, placed on opposite sides of the player. Unfrozen, two blows of 5 take vital 10 to 0
// and leave one dead-blood effect. Frozen, a single blow ends it with no dead-blood effect. Both
// rounds add 150 points and one item.
TEST_F(cEmWorkTest, AKillGivesScoreDropAndDeathEffectAFrozenKillShattersInstead)
{
    for (const bool frozen : {false, true})
    {
        SCOPED_TRACE(frozen ? "frozen" : "not frozen");
        // Drop table 2 always gives item 1.
        cEmWork* e = enemy(IceVector3(30.0f * (frozen ? 1.0f : -1.0f), 0.0f, 0.0f), 2);
        if (frozen)
        {
            e->startFrozen();
            // Two frames let the freeze take hold, after which the frozen state and its object
            // adjust are present.
            runFrames(2);
            ASSERT_TRUE(e->isFrozen());
            ASSERT_NE(e->getObjAdjust(), nullptr);
        }
        // Counts are taken as differences because the first round's item and effect are still in
        // the scene.
        const uint32_t scoreBefore = sGameManager::instance()->getScore();
        const int32_t deadBefore = effectsOfKind(cEffVfxCmm::kDeadBlood);
        const uint32_t itemsBefore = mScene->getContext().getLayer(cActWork::kItemLayer)->getChildCount();
        auto* attacker = placeAt(new cScriptedAttacker(23), IceVector3(), 7);
        cScriptedAttacker::deliver(*e, *attacker, true);
        if (!frozen)
        {
            // Enemy 7 has vital 10 and the blow deals 5.
            EXPECT_EQ(e->getVital(), 5);
            runFrames(1);
            cScriptedAttacker::deliver(*e, *attacker, true);
        }
        EXPECT_EQ(e->getVital(), 0);
        EXPECT_TRUE(e->isEndRequested());
        EXPECT_TRUE(e->isFinished());
        EXPECT_EQ(e->getHitFlags() & cHitWork::kHitActive, 0u);
        EXPECT_EQ(sGameManager::instance()->getScore(), scoreBefore + 150);
        EXPECT_EQ(mScene->getContext().getLayer(cActWork::kItemLayer)->getChildCount(), itemsBefore + 1);
        EXPECT_EQ(effectsOfKind(cEffVfxCmm::kDeadBlood), deadBefore + (frozen ? 0 : 1));
        // The attacker is ended and a frame run so that it is gone before the next round.
        attacker->requestEnd();
        runFrames(1);
    }
}

TEST_F(cEmWorkTest, NoRewardsNoScoreAndNoDrop)
{
    cEmWork* e = enemy(IceVector3(), 2);
    e->setRewardsOn(false);
    // With rewards off, the block carries rewardsOn 0; onDefeated, called directly with no attack,
    // then gives no score and no item but still requests the end.
    cEmWork::RewardBlock block = e->makeRewardBlock();
    EXPECT_EQ(block.rewardsOn, 0);
    e->onDefeated(block);
    EXPECT_EQ(sGameManager::instance()->getScore(), 0u);
    EXPECT_EQ(mScene->getContext().getLayer(cActWork::kItemLayer)->getChildCount(), 0u);
    EXPECT_TRUE(e->isEndRequested());
}
} // namespace

/*
 * Drives a test character through deaths, damage reactions, knock-backs and its entry and clear
 * poses, in rooms built from rows of tiles, and checks its state and control flags, motion,
 * position and the game record frame by frame. Cases that need a fresh player stop and restart the
 * game and record first, so counts such as death reports and damage taken start again. Tests set
 * flags and timers on the player directly to reach a state, then step frames and read the outcome.
 */
#include "tests/game/player/cPlayerRoomTest.h"

#include "engine/core/IceObjMotion.h"
#include "tests/game/support/cTestActor.h"

namespace
{

/// A floor with a pit (column 8) and a block of spikes (column 14).
const std::vector<std::string> kDeadlyRoom = {
    "....................", "....................", "....................",
    "....................", "....................", "########P#####X#####",
};

class cDamageTest : public cPlayerRoomTest
{
protected:
    cTestCharacter* start(const std::vector<std::string>& rows = kFlatRoom, float x = 100.0f)
    {
        return startIn(rows, 0, x);
    }

    static bool isDead(const cPlBase* p) { return (p->stateFlags & cPlBase::kStateDead) != 0; }
};
} // namespace

TEST_F(cDamageTest, APitOrSpikesKillThroughInvincibilityAndADeadPlayerIsNotKilledAgain)
{
    struct Case
    {
        const char* what;
        float x;
        int32_t button;
    };
    // Each start is a short walk left of its hazard, so holding right reaches it well within the
    // 120-frame limit.
    for (const Case c : {Case{"pit", 110.0f, kRight}, Case{"spikes", 210.0f, kRight}})
    {
        stopGame();
        startGame({});
        startRecord(0, 0);
        cTestCharacter* player = start(kDeadlyRoom, c.x);
        ASSERT_NE(player, nullptr);
        // Three seconds of invincibility outlast the walk, so the death shows that a pit or spikes
        // kill regardless of it.
        player->invincibleTimer = 3.0f;
        hold(c.button);
        ASSERT_TRUE(runUntil([&] { return isDead(player); }, 120)) << c.what;
        EXPECT_EQ(playerDeadReports(), 1) << c.what;
        EXPECT_EQ(player->getVital(), 0);
        EXPECT_EQ(record().getMember(0).life, 0);
        EXPECT_TRUE(player->isFinished());
        step(5);
        EXPECT_NE(player->stateFlags & cPlBase::kStateDying, 0u);
        EXPECT_EQ(player->motion, cTestCharacter::kMotionDead);
        // Further deaths change nothing.
        player->kill();
        player->startDieAction();
        player->takeDamage(5, false, 0, 0, 0, true);
        step(30);
        EXPECT_EQ(playerDeadReports(), 1) << c.what;
        EXPECT_EQ(player->dyingPhase, 3);
    }
}

TEST_F(cDamageTest, DamageToNothingDiesOnlyWhenTheReactionEndsOnTheGround)
{
    cTestCharacter* player = start();
    ASSERT_NE(player, nullptr);
    record().setMemberLife(0, 2);
    player->setVital(2);
    // Damage equal to the 2 life left empties both the player and the record at once and starts
    // 1.5 s of invincibility, but death waits for the reaction.
    player->takeDamage(2, false, 0, 0, 0, false);
    EXPECT_EQ(player->getVital(), 0);
    EXPECT_EQ(record().getMember(0).life, 0);
    EXPECT_FLOAT_EQ(player->invincibleTimer, 1.5f);
    step(2);
    EXPECT_NE(player->stateFlags & cPlBase::kStateDamaged, 0u);
    EXPECT_FALSE(isDead(player));
    EXPECT_FALSE(player->isOnGround()) << "knocked up";
    int32_t landed = 0;
    int32_t died = 0;
    // Notes the first frame on the ground and the frame of death, stopping at death or after 120
    // frames. With the 2 frames stepped before the loop, loop frame 28 is frame 30, the reaction's
    // half second at 60 frames a second.
    for (int32_t f = 1; f <= 120 && died == 0; ++f)
    {
        step(1);
        if (landed == 0 && player->isOnGround())
        {
            landed = f;
        }
        if (isDead(player))
        {
            died = f;
        }
    }
    ASSERT_GT(landed, 0);
    ASSERT_GT(died, 0);
    EXPECT_GT(died, landed);
    EXPECT_GE(died, 28) << "not before the reaction's 0.5 s";
    EXPECT_EQ(playerDeadReports(), 1);
}

TEST_F(cDamageTest, AKnockBackPushesAwayFromTheAttackerUnlessTheModeOrTheStairsForbidIt)
{
    struct Case
    {
        const char* what;
        int32_t mode;
        float attackerDx;
        float moves;
    };
    const Case cases[] = {
        {"hit from the right", 0, 20.0f, -1.0f},
        {"hit from the left", 0, -20.0f, 1.0f},
        {"casual mode", cGameData::kModeCasual, 20.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        stopGame();
        startGame({});
        startRecord(0, c.mode);
        cTestCharacter* player = start();
        ASSERT_NE(player, nullptr);
        IceTSharedPointer<cScriptedAttacker> enemy(new cScriptedAttacker(2));
        enemy->setType(cWork::kKindEnemy);
        enemy->getHitParams().attackValue = 1;
        enemy->getHitParams().attackFlags = cHitParams::kAttackIgnoreResistance;
        enemy->setPos({100.0f + c.attackerDx, 16.0f, 0.0f});
        player->clearHitFlags(cHitWork::kHitResolved);
        cScriptedAttacker::deliver(*player, *enemy, true);
        EXPECT_NE(player->stateFlags & cPlBase::kStateDamageStarted, 0u) << c.what;
        // knockbackDir records the attacker's side, 1 for the right, while the push carries the
        // player the other way.
        EXPECT_EQ(player->knockbackDir, c.attackerDx > 0.0f ? 1 : -1) << c.what;
        step(20);
        const float dx = player->getPos().x - 100.0f;
        if (c.moves == 0.0f)
        {
            EXPECT_FLOAT_EQ(dx, 0.0f) << c.what;
            EXPECT_FLOAT_EQ(player->getPos().y, 16.0f) << c.what << ": stands through the reaction";
        }
        else
        {
            // Multiplying by the expected sign checks both directions at once: more than 5 units
            // the right way.
            EXPECT_GT(dx * c.moves, 5.0f) << c.what;
        }
        EXPECT_EQ(sGameManager::instance()->getDamageTaken(), 1u) << c.what;
    }
}

TEST_F(cDamageTest, DamageOnStairsKeepsThePlayerOnThem)
{
    ASSERT_TRUE(room(kStairsRoom, 160.0f, 64.0f));
    cTestCharacter* player = spawn(0, 54.0f, 16.0f);
    ASSERT_NE(player, nullptr);
    hold(kUp);
    // Climbing past y 40 puts the hit mid-stairs, and letting go leaves the player standing on a
    // step when it lands.
    ASSERT_TRUE(runUntil([&] { return player->getPos().y > 40.0f; }, 60));
    release(kUp);
    step(1);
    const IceVector3 at = player->getPos();
    player->takeDamage(1, true, 0, 0, 0, false);
    step(40);
    EXPECT_NE(player->stateFlags & cPlBase::kStateOnStairs, 0u);
    EXPECT_FLOAT_EQ(player->getPos().x, at.x);
    EXPECT_FLOAT_EQ(player->getPos().y, at.y);
    EXPECT_EQ(player->stateFlags & cPlBase::kStateDamaged, 0u) << "the reaction is over";
    // And it climbs on.
    hold(kUp);
    step(5);
    EXPECT_GT(player->getPos().y, at.y + 3.0f);
}

TEST_F(cDamageTest, TheEntryPoseHoldsUntilTheReplayRequestThenHandsOverToTheCommonAction)
{
    ASSERT_TRUE(room(kFlatRoom, 160.0f, 48.0f));
    cTestCharacter* player = spawn(0, 100.0f, 16.0f, true);
    ASSERT_NE(player, nullptr);
    // The spawn's last argument starts the entry pose; 200 frames show that it waits for the
    // replay request rather than a timer.
    step(200);
    EXPECT_NE(player->controlFlags & cPlBase::kControlEntry, 0u);
    EXPECT_EQ(player->motion, cTestCharacter::kMotionEntry);
    EXPECT_EQ(player->getTimeStep(), 0.0f) << "its time stands still";
    hold(kRight);
    step(10);
    EXPECT_FLOAT_EQ(player->getPos().x, 100.0f) << "no walking in the pose";
    release(kRight);

    player->controlFlags |= cPlBase::kControlEntryReplay;
    step(1);
    EXPECT_GT(player->getTimeStep(), 0.0f);
    // The character's entry wait (13 frames) and 60 frames after the voice.
    step(13 + 60 - 3);
    EXPECT_NE(player->controlFlags & cPlBase::kControlEntry, 0u);
    step(5);
    EXPECT_EQ(player->controlFlags & cPlBase::kControlEntry, 0u);
    hold(kRight);
    step(10);
    EXPECT_GT(player->getPos().x, 105.0f);
}

TEST_F(cDamageTest, TheClearPoseRunsOnDemoInputUntilTheEventLetsThePlayerGo)
{
    cTestCharacter* player = start();
    ASSERT_NE(player, nullptr);
    player->startClearPose();
    step(1);
    EXPECT_NE(player->controlFlags & cPlBase::kControlDemo, 0u);
    EXPECT_EQ(player->motion, cTestCharacter::kMotionClear);
    hold(kRight);
    // For 100 frames the held right is not read; by then the pose has dropped the demo bit but
    // still holds the clear-pose bit, which keeps the player standing until the event clears it.
    step(100);
    EXPECT_FLOAT_EQ(player->getPos().x, 100.0f) << "the pad is not read";
    EXPECT_EQ(player->controlFlags & cPlBase::kControlDemo, 0u) << "the pose hands the pad back";
    EXPECT_NE(player->controlFlags & cPlBase::kControlClearPose, 0u);
    player->controlFlags &= ~cPlBase::kControlClearPose;
    step(10);
    EXPECT_GT(player->getPos().x, 105.0f);
}

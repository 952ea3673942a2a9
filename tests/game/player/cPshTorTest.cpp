// The player-shot base and Torhaven's shots in rooms: vital that never drops, ice that breaks, the charge
// that passes the wall it is thrown from, the burst that hits again, the aura that follows him.
#include "game/player/cPshTor.h"

#include "game/framework/sGameManager.h"
#include "tests/game/player/cTorhavenRoomTest.h"
#include "tests/game/support/cTestActor.h"

#include <vector>

namespace
{
// Fixture for Torhaven's shots: makeShot creates one between frames, arm sets his sub-weapon and
// points, and startAura brings him up with his aura.
class cPshTorTest : public cTorhavenRoomTest
{
protected:
    cPshTor* makeShot(const IceVector3& position, int32_t kind, int32_t direction = 0)
    {
        cPshTor* shot = nullptr;
        // Created outside a step; the lambda fills shot by reference.
        betweenFrames(
            [&]
            {
                cPshTor::cCreate record;
                record.position = position;
                record.kind = kind;
                record.direction = direction;
                shot = cPshTor::create(record);
            });
        EXPECT_NE(shot, nullptr);
        return shot;
    }
    void arm(int32_t sub, int32_t points)
    {
        // Writes the sub-weapon for Torhaven and the weapon points into the record; each value
        // must fit in a byte.
        record().setSubWeapon(cPlBase::kCharTorhaven, static_cast<uint8_t>(sub));
        record().setWeaponPoints(static_cast<uint8_t>(points));
    }
    /// Torhaven in the flat room with his aura up; null (and a failure) without one.
    cPshTor* startAura()
    {
        // Without Torhaven there is nothing to cast the aura, so null is returned.
        if (torhavenInFlatRoom() == nullptr)
        {
            return nullptr;
        }
        arm(3, 4);
        press(kSub);
        step(2);
        // Exactly one shot must exist; anything else is a failure, and null is returned.
        EXPECT_EQ(shots().size(), 1u);
        return shots().size() == 1 ? shots()[0] : nullptr;
    }
};

TEST_F(cPshTorTest, AShotIsAPlayerShotOnLayerFiveThatNoHitLowers)
{
    ASSERT_TRUE(room(kFlatRoom, 160.0f, 48.0f));
    cPshTor* shot = makeShot({100.0f, 60.0f, 0.0f}, cPshTor::kKindCharge);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getType(), cWork::kKindPlayerShot);
    EXPECT_EQ(shot->getLayer(), cPshWork::kLayer);
    EXPECT_EQ(shot->getPlacement(), cPshWork::kPlayerOwner);
    EXPECT_EQ(shot->getHitParams().paramId, cPshTor::kParamFlying);
    // The shot's hit flags leave out lowering vital, so hits cannot take its 1 vital down.
    EXPECT_EQ(shot->getHitFlags() & cHitWork::kHitLowersVital, 0u);
    EXPECT_NE(shot->getHitFlags() & cHitWork::kHitActive, 0u);
    ASSERT_EQ(shot->getVital(), 1);

    // A scripted attacker using hit parameter 2, put on layer 6 between frames.
    auto* attacker = new cScriptedAttacker(2);
    betweenFrames([&] { attacker->attachToLayer(6, nullptr, true); });
    for (int32_t frame = 1; frame <= 3; ++frame)
    {
        // Aims it at the shot on frames 1, 2 and 3; four steps cover all three.
        attacker->hitAt(frame, shot);
    }
    step(4);
    EXPECT_EQ(shot->getVital(), 1);
}

TEST_F(cPshTorTest, AFrozenShotThatDiesBreaksItsIce)
{
    ASSERT_TRUE(room(kFlatRoom, 160.0f, 48.0f));
    cPshTor* shot = makeShot({100.0f, 60.0f, 0.0f}, cPshTor::kKindAura);
    ASSERT_NE(shot, nullptr);
    // Not frozen: nothing breaks.
    const size_t before = context().getLayer(cEffWork::kLayer)->getChildren().size();
    // A kill while not frozen adds no effects.
    shot->onKilled({});
    EXPECT_EQ(context().getLayer(cEffWork::kLayer)->getChildren().size(), before);
    // Frozen and given two frames to settle, a kill now adds the ice-breaking effects.
    shot->startFrozen();
    step(2);
    ASSERT_TRUE(shot->isFrozen());
    shot->onKilled({});
    EXPECT_GT(context().getLayer(cEffWork::kLayer)->getChildren().size(), before);
}

TEST_F(cPshTorTest, AChargeThrownAgainstAWallPassesItAndBurstsOnTheFloorBeyond)
{
    // A ledge (top at y 80) ending at a wall in column 7 (x 112-128, y 80-128); the floor far below.
    const std::vector<std::string> rows = {
        ".......#............", ".......#............", ".......#............", "#######.............",
        "....................", "....................", "....................", "####################",
    };
    // Both cases: against the wall, and further back.
    for (const bool againstWall : {true, false})
    {
        ASSERT_TRUE(room(rows, 160.0f, 64.0f));
        // On the ledge at x 90, standing on its top at y 80.
        cPlTorhaven* player = torhaven(90.0f, 80.0f);
        ASSERT_NE(player, nullptr);
        if (againstWall)
        {
            // Walked into the wall, he stands just short of it.
            hold(kRight);
            step(30);
            release(kRight);
        }
        step(2);
        // Sub-weapon 2 with 3 points, used when sub is pressed.
        arm(2, 3);
        press(kSub);
        ASSERT_TRUE(runUntil([&] { return !shots().empty(); }, 60));
        cPshTor* shot = shots()[0];
        ASSERT_TRUE(runUntil([&] { return shot->isBurst(); }, 120));
        if (againstWall)
        {
            // It started inside the wall, passed through and burst on the floor beyond.
            EXPECT_GT(shot->getPos().x, 128.0f);
            EXPECT_LT(shot->getPos().y, 30.0f);
        }
        else
        {
            // Further back it struck the wall.
            EXPECT_LT(shot->getPos().x, 112.0f);
            EXPECT_GT(shot->getPos().y, 80.0f);
        }
        EXPECT_EQ(shot->getHitParams().paramId, cPshTor::kParamBurst);
        // sounds keeps counting across passes: 1 on the first and 2 on the second.
        EXPECT_EQ(sounds(cPshTor::kBurstSound), againstWall ? 1 : 2);
        // The stage's player is cleared before he is ended, so the next pass builds its own.
        betweenFrames([&] { stageEvent()->setPlayer(nullptr); });
        player->requestEnd();
        shot->requestEnd();
        step(2);
    }
}

TEST_F(cPshTorTest, TheBurstHitsAnEnemyInItEveryFifteenFramesForNinetyFrames)
{
    ASSERT_TRUE(room(kFlatRoom, 160.0f, 48.0f));
    // Made 30 above the floor, it falls and bursts.
    cPshTor* shot = makeShot({100.0f, 30.0f, 0.0f}, cPshTor::kKindCharge);
    ASSERT_NE(shot, nullptr);
    ASSERT_TRUE(runUntil([&] { return shot->isBurst(); }, 60));
    const IceVector3 burst = shot->getPos();
    cTestEnemy* enemy = nullptr;
    betweenFrames(
        [&]
        {
            // The enemy is placed at the burst's x on the floor once the burst has started, so it
            // stands inside it.
            enemy = new cTestEnemy({burst.x, kFloorY, 0.0f}, 0, 0, 0, 0, 0);
            enemy->attachToLayer(6, nullptr, true);
        });
    step(1);
    // Set after one frame, so every later change comes from the burst.
    enemy->setVital(100);
    IceWeakLink<cWork> shotLink = shot;
    std::vector<int32_t> hitFrames;
    int32_t vital = enemy->getVital();
    // 120 frames reaches past the 90 the burst lasts.
    for (int32_t i = 0; i < 120; ++i)
    {
        step(1);
        if (enemy->getVital() != vital)
        {
            EXPECT_EQ(vital - enemy->getVital(), 2) << "the burst deals hit parameter 11's value";
            vital = enemy->getVital();
            hitFrames.push_back(frame());
        }
    }
    // 90 frames at one hit every 15 gives 6; 5 to 7 allows for where the first hit falls.
    ASSERT_GE(hitFrames.size(), 5u);
    EXPECT_LE(hitFrames.size(), 7u);
    for (size_t i = 1; i < hitFrames.size(); ++i)
    {
        EXPECT_EQ(hitFrames[i] - hitFrames[i - 1], 15) << i;
    }
    EXPECT_EQ(shotLink.get(), nullptr) << "the burst ended";
}

TEST_F(cPshTorTest, TheAuraFollowsStandingAndCrouchingWithoutRestartingAndEndsAtVitalZero)
{
    cPshTor* aura = startAura();
    ASSERT_NE(aura, nullptr);
    // The player link holds the Torhaven that startAura created.
    auto* player = static_cast<cPlTorhaven*>(cPlWork::getPlayerLink().get());
    EXPECT_EQ(aura->getMotionIndex(), cPshTor::kMotionAuraStand);
    step(40);
    EXPECT_EQ(aura->getPos().x, player->getPos().x);
    // Drawn one layer below him.
    EXPECT_EQ(aura->getSeq()->getLayer(), player->getDrawLayer() - 1);
    const float standTime = aura->getSeq()->getPlayer()->getPlayTime();
    // Over 10 frames into the stand motion, so the crouch's later time shows it carried on and did
    // not restart.
    ASSERT_GT(standTime, 10.0f);
    hold(kDown);
    step(2);
    // motionClass 1 is the class he takes on while down is held.
    ASSERT_EQ(player->motionClass, 1);
    EXPECT_EQ(aura->getMotionIndex(), cPshTor::kMotionAuraCrouch);
    EXPECT_GT(aura->getSeq()->getPlayer()->getPlayTime(), standTime) << "the crouch goes on from the stand's time";
    release(kDown);
    step(2);
    EXPECT_EQ(aura->getMotionIndex(), cPshTor::kMotionAuraStand);

    // It hides with the player.
    cPlWork::setVisible(cPlWork::getPlayerLink(), false);
    step(1);
    EXPECT_FALSE(aura->getOwnVisible());
    cPlWork::setVisible(cPlWork::getPlayerLink(), true);
    step(1);
    EXPECT_TRUE(aura->getOwnVisible());

    IceWeakLink<cWork> link = aura;
    // At vital 0, within a single frame the aura stops hitting and starts its end motion.
    player->setVital(0);
    step(1);
    EXPECT_EQ(aura->getHitFlags() & cHitWork::kHitActive, 0u);
    EXPECT_EQ(aura->getMotionIndex(), cPshTor::kMotionAuraStandEnd);
    ASSERT_TRUE(runUntil([&] { return link.get() == nullptr; }, 30));
}

TEST_F(cPshTorTest, TheAuraEndsWithThePowerUp)
{
    cPshTor* aura = startAura();
    ASSERT_NE(aura, nullptr);
    auto* player = static_cast<cPlTorhaven*>(cPlWork::getPlayerLink().get());
    IceWeakLink<cWork> link = aura;
    // A timer this short runs out within a few frames, and the aura then ends within 30.
    player->attackUpTimer = 0.05f;
    step(3);
    ASSERT_TRUE(runUntil([&] { return link.get() == nullptr; }, 30));
}
} // namespace

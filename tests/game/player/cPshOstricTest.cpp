// Ostric's spells in rooms: the sphere that rides, hits again and is held or released, the frost sword that
// freezes and passes walls, the ray that waits, picks the first of equal targets, jumps a fixed distance and
// flies off, and the double that faces with him but keeps its side.
#include "game/player/cPshOstric.h"

#include "engine/core/IceObjMotion.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"
#include "tests/game/player/cOstricRoomTest.h"

#include <cmath>
#include <vector>

namespace
{
// Fixture for Ostric's spells on top of the Ostric room fixture: cast builds a spell from a create
// record between frames, and alpha reads the spell's transparency, which the tests use to tell
// when it blinks.
class cPshOstricTest : public cOstricRoomTest
{
protected:
    /// A spell of `kind` cast by `owner` (null for none) at `position`.
    cPshOstric* cast(cPlOstric* owner, int32_t kind, const IceVector3& position, int32_t direction = 0,
                     int32_t held = 0)
    {
        cPshOstric* spell = nullptr;
        // Creation runs in betweenFrames, outside any step; the lambda writes spell by reference,
        // so it is set once betweenFrames returns.
        betweenFrames(
            [&]
            {
                cPlOstric::cCreateParam record;
                record.owner = owner;
                // A null owner also gives a null holder, which is how the tests make spells with
                // no caster.
                record.holder = owner != nullptr ? owner->getSeq() : nullptr;
                record.position = position;
                record.kind = kind;
                record.direction = direction;
                record.held = held;
                spell = cPshOstric::create(record);
            });
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a helper that
        // returns a value; callers assert on the result themselves.
        EXPECT_NE(spell, nullptr);
        return spell;
    }
    // kModA of the spell's motion; the tests read any value below 1 as the spell blinking.
    static float alpha(cPshOstric& spell) { return spell.getMotion().getValue(IceObjMotion::kModA); }
};

// Kinds 0 to 3 are the ones kParams covers; each is checked for shot type, layer, placement, hit
// parameter, ignore mask and clear control bits.
TEST_F(cPshOstricTest, ASpellIsAPlayerShotOfTheCastersOwnerIndexWithItsKindsHitParameters)
{
    cPlOstric* player = ostricInRoom();
    ASSERT_NE(player, nullptr);
    for (int32_t kind = 0; kind < 4; ++kind)
    {
        cPshOstric* spell = cast(player, kind, {150.0f, 40.0f, 0.0f});
        ASSERT_NE(spell, nullptr);
        // One frame is run first, so the checks see the spell after it has updated once.
        step(1);
        EXPECT_EQ(spell->getType(), cWork::kKindPlayerShot);
        EXPECT_EQ(spell->getLayer(), cPshWork::kLayer);
        EXPECT_EQ(spell->getPlacement(), cPshWork::kPlayerOwner);
        EXPECT_EQ(spell->getHitParams().paramId, cPshOstric::kParams[static_cast<size_t>(kind)]) << kind;
        EXPECT_EQ(spell->getMoveBody().ignoreMask, 0x20020010u);
        EXPECT_EQ(spell->controlBits, 0u);
        // Each spell is ended before the next kind, so the later checks look only at fresh spells.
        spell->requestEnd();
    }
    // A scripted caster's sphere starts held.
    cPshOstric* held = cast(player, cPshOstric::kKindSphere, {150.0f, 40.0f, 0.0f}, 0, 1);
    // Passing held as 1 is what sets both the held and keep bits.
    EXPECT_EQ(held->controlBits, cPshOstric::kControlHeld | cPshOstric::kControlKeep);
    // A kind without a behaviour does nothing and stays.
    cPshOstric* odd = cast(player, 9, {150.0f, 40.0f, 0.0f});
    step(30);
    EXPECT_FALSE(odd->isEndRequested());
    EXPECT_FLOAT_EQ(odd->getPos().x, 150.0f);
}

TEST_F(cPshOstricTest, TheSphereRidesHitsATouchingEnemyEveryTwentyFramesAndRunsOutAfterItsTime)
{
    cPlOstric* player = ostricInRoom();
    ASSERT_NE(player, nullptr);
    cPshOstric* sphere = cast(player, cPshOstric::kKindSphere, player->getPos());
    ASSERT_NE(sphere, nullptr);
    // The sphere is put in the game manager's sphere slot by hand, because cast alone does not
    // fill it.
    sGameManager::instance()->setShotSlot(cPlOstric::kSlotSphere, sphere);
    // Its body reaches into the sphere (x 84-116), its attack box stops short of him (x 94-106).
    cTestEnemy* enemy = enemyAt(121.0f);
    IceWeakLink<cWork> link = sphere;
    std::vector<int32_t> hits;
    int32_t vital = enemy->getVital();
    // Frames are counted from here; blinkFrame stays −1 until alpha first drops below 1.
    const int32_t start = frame();
    int32_t blinkFrame = -1;
    while (link.get() != nullptr && frame() - start < 600)
    {
        step(1);
        if (enemy->getVital() != vital)
        {
            EXPECT_EQ(vital - enemy->getVital(), 1) << "hit parameter 18 deals 1";
            vital = enemy->getVital();
            hits.push_back(frame());
        }
        // The link is checked before alpha is read, because the raw sphere pointer must not be
        // used once the sphere has ended.
        if (link.get() != nullptr && blinkFrame < 0 && alpha(*sphere) < 1.0f)
        {
            blinkFrame = frame();
        }
        // A single check at frame 100, while the sphere is still alive.
        if (link.get() != nullptr && frame() - start == 100)
        {
            // It rides on him wherever he goes.
            EXPECT_EQ(sphere->getPos().x, player->getPos().x);
            EXPECT_EQ(sphere->getShell().getObjSeq()->getCurrentHash(),
                      cPshOstric::kMotions[cPshOstric::kMotionShell]);
        }
    }
    ASSERT_EQ(link.get(), nullptr);
    // 420 frames and the end motion; blinking for the last 60.
    EXPECT_NEAR(frame() - start, 432, 3);
    // 361 is the first frame after 360, where the last 60 of the 420 frames begin; the 432 above
    // leaves about 12 frames for the end motion.
    EXPECT_NEAR(blinkFrame - start, 361, 3);
    // One hit every 20 frames fits about 21 times into 420 frames; at least 19 leaves room for
    // when the first contact falls.
    ASSERT_GE(hits.size(), 19u);
    for (size_t i = 1; i < hits.size(); ++i)
    {
        EXPECT_EQ(hits[i] - hits[i - 1], 20) << i;
    }
}

TEST_F(cPshOstricTest, AHeldSphereNeverRunsOutAndItsReleaseGivesSixtyBlinkingFrames)
{
    cPlOstric* player = ostricInRoom();
    ASSERT_NE(player, nullptr);
    cPshOstric* sphere = cast(player, cPshOstric::kKindSphere, player->getPos(), 0, 1);
    IceWeakLink<cWork> link = sphere;
    // 700 frames is well past the 420 after which an unheld sphere runs out.
    step(700);
    ASSERT_NE(link.get(), nullptr);
    EXPECT_EQ(sphere->getMotionIndex(), cPshOstric::kMotionCircle);
    EXPECT_FLOAT_EQ(alpha(*sphere), 1.0f);

    const int32_t release = frame();
    // Sets release and clears keep by hand, as a caster letting go would.
    sphere->controlBits = (sphere->controlBits | cPshOstric::kControlRelease) & ~cPshOstric::kControlKeep;
    std::vector<float> alphas;
    ASSERT_TRUE(runUntil(
        [&]
        {
            alphas.push_back(alpha(*sphere));
            return sphere->getMotionIndex() == cPshOstric::kMotionCircleEnd;
        },
        70));
    // About 60 blinking frames pass before the end motion starts.
    EXPECT_NEAR(frame() - release, 61, 2);
    // The sphere clears the release bit once it has acted on it.
    EXPECT_EQ(sphere->controlBits & cPshOstric::kControlRelease, 0u);
    // Half-transparent and opaque in turns of two frames.
    ASSERT_GE(alphas.size(), 8u);
    int32_t changes = 0;
    for (size_t i = 1; i < alphas.size(); ++i)
    {
        changes += alphas[i] != alphas[i - 1] ? 1 : 0;
    }
    // Turns of two frames over about 60 frames give about 30 changes; 25 allows for the ends of
    // the run.
    EXPECT_GE(changes, 25);
    ASSERT_TRUE(runUntil([&] { return link.get() == nullptr; }, 20));
}

TEST_F(cPshOstricTest, TheSphereEndsWithItsOwnersVitalAndAnUnownedOneStaysPut)
{
    cPlOstric* player = ostricInRoom();
    ASSERT_NE(player, nullptr);
    cPshOstric* sphere = cast(player, cPshOstric::kKindSphere, player->getPos());
    IceWeakLink<cWork> link = sphere;
    step(5);
    // With the owner's vital at 0, two frames are enough for the sphere to switch to its end
    // motion.
    player->setVital(0);
    step(2);
    EXPECT_EQ(sphere->getMotionIndex(), cPshOstric::kMotionCircleEnd);
    ASSERT_TRUE(runUntil([&] { return link.get() == nullptr; }, 20));

    // A double with no caster has no one to follow and stays where it was cast.
    cPshOstric* alone = cast(nullptr, cPshOstric::kKindDouble, {150.0f, 40.0f, 0.0f});
    step(5);
    EXPECT_FLOAT_EQ(alone->getPos().x, 150.0f);
}

TEST_F(cPshOstricTest, TheFrostSwordFreezesWithoutDamagePassesAWallAndEndsOffView)
{
    // A wall two chips high in column 14 (x 224-240).
    const std::vector<std::string> rows = {
        "....................", "....................", "....................",
        "..............#.....", "..............#.....", "####################",
    };
    for (const int32_t direction : {0, 1})
    {
        // He stands behind the start point on the side he throws from: at 60 when throwing right
        // and at 340 when throwing left.
        cPlOstric* player = ostricInRoom(direction == 0 ? 60.0f : 340.0f, rows);
        ASSERT_NE(player, nullptr);
        const float sign = direction == 0 ? 1.0f : -1.0f;
        const float startX = direction == 0 ? 100.0f : 300.0f;
        // Going left from 300, the enemy at 190 is reached only after the wall at 224 to 240, so
        // freezing it shows the wall was passed; going right from 100, the enemy at 160 comes
        // before the wall.
        cTestEnemy* enemy = enemyAt(direction == 0 ? 160.0f : 190.0f, kFloorY, 10);
        cPshOstric* sword = cast(player, cPshOstric::kKindFrost, {startX, 26.0f, 0.0f}, direction);
        IceWeakLink<cWork> link = sword;
        step(2);
        // The sword's effect starts 8 behind it, turned with it.
        ASSERT_EQ(spellEffects(cPshOstric::kMotionFrostEffect).size(), 1u);
        cPshOstric::cEffect* effect = spellEffects(cPshOstric::kMotionFrostEffect)[0];
        // 8 behind the start: x 92 when flying right and 308 when flying left; scaleX is the sign,
        // which mirrors it.
        EXPECT_FLOAT_EQ(effect->getPos().x, startX - sign * 8.0f);
        EXPECT_FLOAT_EQ(effect->getMotion().getValue(IceObjMotion::kScaleX), sign);
        const float x0 = sword->getPos().x;
        step(10);
        // Ten frames at 3 a frame: 30.
        EXPECT_FLOAT_EQ(sword->getPos().x, x0 + sign * 30.0f) << "3 pixels a frame";
        ASSERT_TRUE(runUntil([&] { return enemy->isFrozen(); }, 40)) << direction;
        // The enemy keeps all 10 vital: the sword froze it and dealt no damage.
        EXPECT_EQ(enemy->getVital(), 10);
        // Through the wall and off the view (its right edge 360, left −40, and the margin of 64).
        ASSERT_TRUE(runUntil([&] { return link.get() == nullptr || sword->isEndRequested(); }, 300));
        // The thresholds 400 and −80 lie inside the edge-plus-margin positions 424 and −104.
        EXPECT_TRUE(direction == 0 ? sword->getPos().x > 400.0f : sword->getPos().x < -80.0f);
        EXPECT_FLOAT_EQ(sword->getPos().y, 26.0f);
        // The stage's player is cleared before he is ended, so the next pass builds its own
        // player.
        betweenFrames([&] { stageEvent()->setPlayer(nullptr); });
        player->requestEnd();
        enemy->requestEnd();
        step(2);
    }
}

TEST_F(cPshOstricTest, WithNoEnemyTheRayWaitsFortyFramesThenFliesStraightOnLeavingATrail)
{
    ASSERT_TRUE(room(kFlatRoom, 160.0f, 48.0f));
    // No owner, and direction 1, so it faces left.
    cPshOstric* ray = cast(nullptr, cPshOstric::kKindRay, {100.0f, 60.0f, 0.0f}, 1);
    IceWeakLink<cWork> link = ray;
    step(2);
    EXPECT_EQ(spellEffects(cPshOstric::kMotionRayEffect).size(), 1u);
    // Two frames and then 38 make the 40 frames it waits without moving.
    step(38);
    EXPECT_FLOAT_EQ(ray->getPos().x, 100.0f);
    // It must start moving within five frames after the wait.
    ASSERT_TRUE(runUntil([&] { return ray->getPos().x != 100.0f; }, 5));
    const float x0 = ray->getPos().x;
    step(5);
    // Five frames at 8 a frame: 40 to the left.
    EXPECT_FLOAT_EQ(ray->getPos().x, x0 - 40.0f) << "8 a frame, forward to the left";
    EXPECT_FLOAT_EQ(ray->getPos().y, 60.0f);
    // With no enemy it never jumps, and it plays the search sound once.
    EXPECT_EQ(ray->getJumpCount(), 0);
    EXPECT_EQ(sounds(cPshOstric::kSoundRaySearch), 1);
    // One trail effect every 16 pixels, mirrored for the left.
    const std::vector<cPshOstric::cEffect*> trail = spellEffects(cPshOstric::kMotionMirage);
    ASSERT_GE(trail.size(), 2u);
    EXPECT_FLOAT_EQ(std::fabs(trail[1]->getPos().x - trail[0]->getPos().x), 16.0f);
    EXPECT_FLOAT_EQ(trail[0]->getMotion().getValue(IceObjMotion::kScaleX), -1.0f);
    ASSERT_TRUE(runUntil([&] { return link.get() == nullptr; }, 60));
}

// Both orders are run, so the choice is shown to follow the order in the group and not the side.
TEST_F(cPshOstricTest, OfTwoEnemiesAtTheSameDistanceTheRayJumpsTowardsTheFirstInTheGroupByOneFixedStep)
{
    for (const bool leftFirst : {true, false})
    {
        ASSERT_TRUE(room(kFlatRoom, 160.0f, 48.0f));
        // Centres at (100, 28) and (220, 28): 60 either side of the ray.
        cTestEnemy* first = enemyAt(leftFirst ? 100.0f : 220.0f);
        cTestEnemy* second = enemyAt(leftFirst ? 220.0f : 100.0f);
        cPshOstric* ray = cast(nullptr, cPshOstric::kKindRay, {160.0f, 28.0f, 0.0f});
        // The first jump is counted when the ray starts it.
        ASSERT_TRUE(runUntil([&] { return ray->getJumpCount() == 1; }, 45));
        const IceVector3 start = ray->getPos();
        // 22 frames covers the 20-frame dash with two frames to spare.
        step(22);
        // 160 towards the first, far past it.
        const float towards = leftFirst ? -1.0f : 1.0f;
        // The jump is a fixed 160 even though the target is only 60 away.
        EXPECT_NEAR(ray->getPos().x, start.x + towards * 160.0f, 0.01f) << leftFirst;
        EXPECT_NEAR(ray->getPos().y, start.y, 0.01f);
        EXPECT_LT(first->getVital(), 100) << "it passed through the first";
        EXPECT_EQ(second->getVital(), 100);
        // All three are ended so the next pass starts in a new room with no leftovers.
        for (cWork* w : {static_cast<cWork*>(first), static_cast<cWork*>(second), static_cast<cWork*>(ray)})
        {
            w->requestEnd();
        }
        step(2);
    }
}

TEST_F(cPshOstricTest, AfterFiveJumpsTheRayFliesOffInTheFifthTargetsDirection)
{
    ASSERT_TRUE(room(kFlatRoom, 160.0f, 48.0f));
    cTestEnemy* target = enemyAt(230.0f);
    // 1000 vital keeps the target alive through five passes.
    target->setVital(1000);
    // Started at y 90, above the enemy, so each jump goes at a slant.
    cPshOstric* ray = cast(nullptr, cPshOstric::kKindRay, {160.0f, 90.0f, 0.0f});
    IceWeakLink<cWork> link = ray;
    std::vector<IceVector3> searches;
    int32_t jumps = 0;
    while (jumps < 5)
    {
        // Each next jump comes 40 frames after the last, inside the 60 allowed.
        ASSERT_TRUE(runUntil([&] { return ray->getJumpCount() > jumps; }, 60));
        jumps = ray->getJumpCount();
        searches.push_back(ray->getPos());
    }
    // Each jump is 160 long, 40 frames apart (a 20-frame dash and 20 standing).
    ASSERT_EQ(searches.size(), 5u);
    // Compares the first four recorded positions, three gaps of 160 each.
    for (size_t i = 1; i < 4; ++i)
    {
        EXPECT_NEAR((searches[i] - searches[i - 1]).length(), 160.0f, 0.05f) << i;
    }
    // The direction from the fifth search position to the target's centre.
    const IceVector3 d = (target->getCenter() - searches[4]).normalized();
    step(1);
    const IceVector3 p0 = ray->getPos();
    step(4);
    const IceVector3 moved = ray->getPos() - p0;
    // Four frames at 8 a frame: 32 along that direction.
    EXPECT_NEAR(moved.x, d.x * 32.0f, 0.05f);
    EXPECT_NEAR(moved.y, d.y * 32.0f, 0.05f);
    // Flying off is not another jump; the count stays at 5.
    EXPECT_EQ(ray->getJumpCount(), 5);
    ASSERT_TRUE(runUntil([&] { return link.get() == nullptr; }, 120)) << "it leaves the view";
}

TEST_F(cPshOstricTest, TheDoubleFacesWithTheCasterButKeepsTheSideItWasCastTo)
{
    for (const int32_t direction : {0, 1})
    {
        cPlOstric* player = ostricInRoom(160.0f);
        ASSERT_NE(player, nullptr);
        // A short tap to the left turns him to face left without moving him far.
        if (direction == 1)
        {
            hold(kLeft);
            step(2);
            release(kLeft);
            step(2);
        }
        ASSERT_EQ(player->getDirection(), direction);
        arm(4, 3);
        press(kSub);
        ASSERT_TRUE(runUntil([&] { return !spells(cPshOstric::kKindDouble).empty(); }, 10));
        cPshOstric* twin = spells(cPshOstric::kKindDouble)[0];
        IceWeakLink<cWork> link = twin;
        // The double is stored in the double slot.
        EXPECT_EQ(slot(cPlOstric::kSlotDouble), twin);
        const float side = direction == 0 ? 1.0f : -1.0f;
        step(12);
        // 48 ahead of him, on the side he faced when it was cast.
        EXPECT_FLOAT_EQ(twin->getPos().x, player->getPos().x + side * 48.0f);
        // Turned the other way, he is copied in facing and motion, but the double stays on its side.
        hold(direction == 0 ? kLeft : kRight);
        step(6);
        release(direction == 0 ? kLeft : kRight);
        step(1);
        EXPECT_EQ(twin->getDirection(), 1 - direction);
        EXPECT_EQ(twin->getMotion().getValue(IceObjMotion::kScaleX) < 0.0f,
                  player->getMotion().getValue(IceObjMotion::kScaleX) < 0.0f);
        EXPECT_FLOAT_EQ(twin->getPos().x, player->getPos().x + side * 48.0f);
        press(kAttack);
        step(10);
        EXPECT_EQ(twin->getSeq()->getCurrentHash(), player->getSeq()->getCurrentHash());
        // The double runs his sequence with at most about a frame of lag.
        EXPECT_NEAR(twin->getSeq()->getPlayer()->getPlayTime(), player->getSeq()->getPlayer()->getPlayTime(),
                    1.01f);
        // 420 frames, 60 blinking and 20 back into him.
        ASSERT_TRUE(runUntil([&] { return link.get() == nullptr; }, 520));
        // sounds keeps counting across passes, so the second pass expects 2.
        EXPECT_EQ(sounds(cPshOstric::kSoundDoubleBack), 1 + direction);
        betweenFrames([&] { stageEvent()->setPlayer(nullptr); });
        player->requestEnd();
        step(2);
    }
}
} // namespace

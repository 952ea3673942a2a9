// Corvia in rooms: her motion table against her sprite set, her jump and slide, the attack selection with its
// costs and shot limits, the rows her attacks play, her throws and the stone strike.
#include "game/player/cPlCorvia.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "game/actor/cEffBrokenPiece.h"
#include "tests/game/player/cCorviaRoomTest.h"

#include <algorithm>
#include <set>
#include <string>

namespace
{
// Adds readers over the shared Corvia room fixture. The attack test reads only the
// kStateAttackMotion bit, and the tests treat its clearing as the end of an attack. bursts()
// collects the live broken-piece effects on the effect layer anew at each call, so a list taken
// before a burst ends stays stale.
class cPlCorviaTest : public cCorviaRoomTest
{
protected:
    uint32_t currentMotion(cPlCorvia& player) { return player.getCurrentMotion(); }
    bool attacking(const cPlCorvia& player) const { return (player.stateFlags & cPlBase::kStateAttackMotion) != 0; }
    std::vector<cEffBrokenPiece*> bursts() { return live<cEffBrokenPiece>(cEffWork::kLayer); }
    /// A shot of no kind: it stands where it is made and lives until ended, holding a slot.
    cPshCorvia* standIn(float x) { return throwShot({x, 100.0f, 0.0f}, 9); }
};

// Checks the motion table three ways. The names are all distinct, each stored hash equals
// IceNameHash of its name, and every hash plays a sequence from the test sprite set.
TEST_F(cPlCorviaTest, TheSeventyFourNamesHashToTheTableAndEachIsASequenceOfTheSpriteSet)
{
    cPlCorvia* player = corviaInFlatRoom();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getCharacter(), cPlBase::kCharCorvia);
    EXPECT_STREQ(player->getSpriteFile(), "PlCorvia.osb");
    // A repeated name would collapse in the set, so a size of 74 means 74 different spellings.
    std::set<std::string> distinct(cPlCorvia::kMotionNames.begin(), cPlCorvia::kMotionNames.end());
    EXPECT_EQ(distinct.size(), 74u);
    for (size_t i = 0; i < cPlCorvia::kMotionNames.size(); ++i)
    {
        // Streaming the index names the failing entry in the test output.
        EXPECT_EQ(cPlCorvia::kMotionHashes[i], IceNameHash(cPlCorvia::kMotionNames[i])) << i;
    }
    // The names are data keys: spot checks of the spellings and places.
    EXPECT_STREQ(cPlCorvia::kMotionNames[25], "weapon_stand1");
    EXPECT_STREQ(cPlCorvia::kMotionNames[60], "sliding");
    EXPECT_STREQ(cPlCorvia::kMotionNames[66], "demo_Bs10_dead1");
    EXPECT_STREQ(cPlCorvia::kMotionNames[69], "demo_stand_naname");
    EXPECT_STREQ(cPlCorvia::kMotionNames[72], "demo_Bs09_backstand");
    EXPECT_STREQ(cPlCorvia::kMotionNames[73], "demo_fade");
    EXPECT_EQ(cPlCorvia::kStoneMotions[3], IceNameHash("corvia_w4_stone1"));
    // Motion 0 started on her first frame; every motion of the table plays from the test data set.
    EXPECT_EQ(currentMotion(*player), IceNameHash("stay0"));
    IceObjSeq* seq = player->getSeq();
    ASSERT_NE(seq, nullptr);
    // IceObjSeq::play returns null when it cannot start the hash, so each non-null result shows
    // that the name exists in the sprite set.
    for (size_t i = 0; i < cPlCorvia::kMotionHashes.size(); ++i)
    {
        EXPECT_NE(seq->play(cPlCorvia::kMotionHashes[i], IceObjSeq::defaultLabel(), 0.0f), nullptr)
            << cPlCorvia::kMotionNames[i];
    }
}

// Measures the jump's peak above the floor. Then, with Down held, Jump starts a slide and leaves
// jumping at 0.
TEST_F(cPlCorviaTest, SheJumpsHigherThanTheBaseAndCannotJumpWhileCrouching)
{
    cPlCorvia* player = corviaInFlatRoom();
    ASSERT_NE(player, nullptr);
    hold(kJump);
    float peak = 0.0f;
    // She has to leave the floor before the loop starts, or isOnGround would end it on its first
    // check.
    step(2);
    ASSERT_TRUE(runUntil(
        [&]
        {
            // Sampled once per frame, so the peak is the highest frame position, not the exact
            // curve top; the 2-pixel tolerance covers this.
            peak = std::max(peak, player->getPos().y - kFloorY);
            return player->isOnGround();
        },
        90));
    release(kJump);
    // 274.2857² / (2 × 783.67346) pixels: 48, where the base's speeds rise 33.
    EXPECT_NEAR(peak, 48.0f, 2.0f);
    step(5);

    // Crouching, jump slides instead.
    hold(kDown);
    step(3);
    press(kJump);
    step(1);
    EXPECT_NE(player->moveFlags & cPlBase::kMoveSliding, 0u);
    // jumping stays 0, so no jump began alongside the slide.
    EXPECT_EQ(player->jumping, 0);
    step(3);
    EXPECT_FLOAT_EQ(player->getPos().y, kFloorY);
}

// Runs the same slide for both facings. The sign turns every velocity and distance check into
// "forward is positive".
TEST_F(cPlCorviaTest, CrouchAndJumpSlideOnceAndARunningSlideIsNotRestarted)
{
    for (const int32_t facing : {0, 1})
    {
        SCOPED_TRACE(facing);
        cPlCorvia* player = corviaInFlatRoom(160.0f);
        ASSERT_NE(player, nullptr);
        // Facing 0 maps to +1 and facing 1 to -1, so facing 0 slides toward larger x.
        cPlWork::setFacingDirection(cPlWork::getPlayerLink(), facing);
        const float sign = facing == 0 ? 1.0f : -1.0f;
        hold(kDown);
        step(3);
        ASSERT_NE(player->stateFlags & cPlBase::kStateCrouch, 0u);
        // The check is taken relative to the count before the press, so it holds whatever the
        // earlier iterations left in the sound record.
        const int32_t slides = sounds(cPlCorvia::kSoundSlide);
        press(kJump);
        step(1);
        ASSERT_NE(player->moveFlags & cPlBase::kMoveSliding, 0u);
        EXPECT_NE(player->stateFlags & cPlBase::kStateFacingLocked, 0u);
        EXPECT_EQ(sounds(cPlCorvia::kSoundSlide), slides + 1);
        EXPECT_GT(player->velocityX * sign, 0.0f);
        // The first frame's speed is already at most kSlideSpeed, and four frames later it is
        // below it. The slide only decays from its start.
        EXPECT_LE(player->velocityX * sign, cPlCorvia::kSlideSpeed);
        step(4);
        const float slowed = player->velocityX;
        EXPECT_LT(slowed * sign, cPlCorvia::kSlideSpeed);
        EXPECT_EQ(currentMotion(*player), corviaMotion(cPlCorvia::kSliding));
        // Jump again while sliding: no new slide.
        press(kJump);
        step(1);
        // The speed keeps falling after the second press, so nothing restores it.
        EXPECT_LT(player->velocityX * sign, slowed * sign);
        EXPECT_EQ(sounds(cPlCorvia::kSoundSlide), slides + 1);
        // Moving on along the floor, it slows to its end.
        ASSERT_TRUE(runUntil([&] { return (player->moveFlags & cPlBase::kMoveSliding) == 0; }, 120));
        EXPECT_GT((player->getPos().x - 160.0f) * sign, 20.0f);
        EXPECT_FLOAT_EQ(player->getPos().y, kFloorY);
        release(kDown);
        // Teardown for each iteration. The stage event drops its player between frames, the work
        // is asked to end, and two frames pass before the next room is built.
        betweenFrames([&] { stageEvent()->setPlayer(nullptr); });
        player->requestEnd();
        step(2);
    }
}

// Each row arms a sub weapon with some points and checks whether the attack starts and what
// remains.
TEST_F(cPlCorviaTest, ASubWeaponCostsItsPointsAndOneTheyDoNotCoverIsRefused)
{
    struct cRow
    {
        int32_t sub;
        int32_t points;
        bool starts;
        int32_t left;
    };
    // The rows show the costs. Weapon 3 costs 6 (5 is refused, 6 leaves 0). Weapon 1 costs 1 (4
    // leaves 3). Weapons 2 and 4 cost 3 (2 is refused, 3 leaves 0). Weapon 0 never starts, even
    // with 9 points.
    const cRow rows[] = {
        {3, 5, false, 5}, {3, 6, true, 0}, {1, 1, true, 0}, {1, 4, true, 3},
        {2, 2, false, 2}, {2, 3, true, 0}, {4, 3, true, 0}, {0, 9, false, 9},
    };
    for (const cRow& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "sub " << row.sub << " points " << row.points);
        cPlCorvia* player = corviaInFlatRoom(60.0f);
        ASSERT_NE(player, nullptr);
        arm(row.sub, row.points);
        press(kSub);
        step(1);
        EXPECT_EQ(attacking(*player), row.starts);
        EXPECT_EQ(record().getWeaponPoints(), row.left);
        betweenFrames([&] { stageEvent()->setPlayer(nullptr); });
        player->requestEnd();
        // Ending the shots as well keeps them from holding slots into the next row.
        for (cPshCorvia* shot : corviaShots())
        {
            shot->requestEnd();
        }
        step(2);
    }
}

// With all three straight slots filled, Sub alone does nothing and costs nothing. Pressed together
// with Attack, it plays the main attack at no cost. Freeing slot 1 lets the next throw take
// exactly that slot.
TEST_F(cPlCorviaTest, WithThreeStraightShotsOutARequestIsAMainAttackOnlyWithAttackPressedAndAFreedSlotIsReused)
{
    cPlCorvia* player = corviaInFlatRoom(60.0f);
    ASSERT_NE(player, nullptr);
    sGameManager* game = sGameManager::instance();
    cPshCorvia* held[3] = {standIn(300.0f), standIn(310.0f), standIn(320.0f)};
    betweenFrames(
        [&]
        {
            for (int32_t i = 0; i < 3; ++i)
            {
                game->setShotSlot(cPlCorvia::kStraightSlots[static_cast<size_t>(i)], held[i]);
            }
        });
    step(1);
    arm(1, 5);
    press(kSub);
    step(3);
    EXPECT_FALSE(attacking(*player)) << "nothing happens";
    EXPECT_EQ(record().getWeaponPoints(), 5);
    // Sub and Attack in the same frame give the main attack, with kParamAttack, the standing
    // wind-up row and the points left at 5.
    press(kSub);
    press(kAttack);
    step(2);
    EXPECT_TRUE(attacking(*player));
    EXPECT_EQ(player->getHitParams().paramId, cPlCorvia::kParamAttack);
    EXPECT_EQ(starts(cPlCorvia::kRowAttackWindUp[0]), 1);
    EXPECT_EQ(record().getWeaponPoints(), 5);
    ASSERT_TRUE(runUntil([&] { return !attacking(*player); }, 40));

    // Slot 1 empties: the next throw takes it, the others stay.
    held[0]->requestEnd();
    step(2);
    ASSERT_EQ(slot(1), nullptr);
    press(kSub);
    ASSERT_TRUE(runUntil([&] { return slot(1) != nullptr; }, 20));
    // 5 - 1: the straight shot's cost.
    EXPECT_EQ(record().getWeaponPoints(), 4);
    EXPECT_EQ(slot(2), held[1]);
    EXPECT_EQ(slot(3), held[2]);
    auto* thrown = dynamic_cast<cPshCorvia*>(slot(1));
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(thrown->getKind(), cPshCorvia::kKindStraight);
}

// Facing left, the shots leave the hand, fill their slots and use their sounds, and refused throws
// cost no points.
TEST_F(cPlCorviaTest, ThrowsLeaveTheHandForwardAndFillTheirSlots)
{
    cPlCorvia* player = corviaInFlatRoom(160.0f);
    ASSERT_NE(player, nullptr);
    sGameManager* game = sGameManager::instance();
    cPlWork::setFacingDirection(cPlWork::getPlayerLink(), 1);
    step(1);

    // One straight shot: the first empty of slots 1 and 2, else 3.
    arm(1, 20);
    // Slot 1 is held, so this throw goes into slot 2.
    cPshCorvia* held = standIn(300.0f);
    betweenFrames([&] { game->setShotSlot(1, held); });
    press(kSub);
    step(1);
    EXPECT_EQ(starts(cPlCorvia::kRowSub1WindUp[0]), 1);
    ASSERT_TRUE(runUntil([&] { return slot(2) != nullptr; }, 10));
    auto* straight = dynamic_cast<cPshCorvia*>(slot(2));
    ASSERT_NE(straight, nullptr);
    EXPECT_EQ(straight->getDirection(), 1);
    // Facing 1 puts the hand 8 pixels toward smaller x and 20 pixels above the floor.
    EXPECT_FLOAT_EQ(straight->getPos().x, 160.0f - 8.0f);
    EXPECT_FLOAT_EQ(straight->getPos().y, kFloorY + 20.0f);
    EXPECT_EQ(starts(cPlCorvia::kRowThrow[0]), 1);
    EXPECT_EQ(sounds(static_cast<uint32_t>(player->getVoice(cPlCorvia::kVoiceSub1).hash)), 1);
    ASSERT_TRUE(runUntil([&] { return !attacking(*player); }, 30));
    betweenFrames([&] { game->setShotSlot(2, held); });
    press(kSub);
    ASSERT_TRUE(runUntil([&] { return slot(3) != nullptr; }, 10));
    ASSERT_TRUE(runUntil([&] { return !attacking(*player); }, 30));

    // The spread fills 4-6 itself; a second is refused while one of them lives.
    arm(2, 20);
    press(kSub);
    ASSERT_TRUE(runUntil([&] { return slot(4) != nullptr; }, 10));
    for (int32_t n : cPshCorvia::kSpreadSlots)
    {
        auto* shot = dynamic_cast<cPshCorvia*>(slot(n));
        ASSERT_NE(shot, nullptr) << n;
        EXPECT_EQ(shot->getKind(), n - 3);
    }
    EXPECT_EQ(record().getWeaponPoints(), 17);
    ASSERT_TRUE(runUntil([&] { return !attacking(*player); }, 30));
    // A spread shot is still alive, so the second request is refused and the points stay at 17.
    press(kSub);
    step(2);
    EXPECT_FALSE(attacking(*player));
    EXPECT_EQ(record().getWeaponPoints(), 17);

    // Returning shots: slot 7, then 8 while 7 lives; with both out the request is refused.
    arm(4, 20);
    for (const int32_t n : {7, 8})
    {
        press(kSub);
        ASSERT_TRUE(runUntil([&] { return slot(n) != nullptr; }, 10)) << n;
        auto* shot = dynamic_cast<cPshCorvia*>(slot(n));
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->getKind(), cPshCorvia::kKindReturn);
        ASSERT_TRUE(runUntil([&] { return !attacking(*player); }, 30));
    }
    EXPECT_EQ(sounds(cPlCorvia::kSoundSub4), 2);
    EXPECT_EQ(sounds(cPlCorvia::kSoundSub4b), 2);
    EXPECT_EQ(record().getWeaponPoints(), 14);
    press(kSub);
    step(2);
    EXPECT_FALSE(attacking(*player));
    EXPECT_EQ(record().getWeaponPoints(), 14);
}

// Runs standing and then crouched. From the frame after the press, the swing row of the matching
// class starts 8 frames in, and the attack state clears 20 frames after that.
TEST_F(cPlCorviaTest, TheMainAttackWindsUpEightFramesAndSwingsTwentyInTheCrouchingRowsWhenCrouched)
{
    for (const bool crouched : {false, true})
    {
        SCOPED_TRACE(crouched);
        cPlCorvia* player = corviaInFlatRoom(60.0f);
        ASSERT_NE(player, nullptr);
        // cls picks the row pair: 0 is the standing pair and 1 the crouching pair.
        const int32_t cls = crouched ? 1 : 0;
        if (crouched)
        {
            hold(kDown);
            step(3);
        }
        press(kAttack);
        step(1);
        const int32_t begin = frame();
        const int32_t voices = sounds(static_cast<uint32_t>(player->getVoice(cPlCorvia::kVoiceAttack).hash));
        ASSERT_TRUE(attacking(*player));
        EXPECT_EQ(player->getHitParams().paramId, cPlCorvia::kParamAttack);
        ASSERT_TRUE(runUntil(
            [&] { return currentMotion(*player) == corviaMotion(cPlCorvia::kRowAttack[static_cast<size_t>(cls)]); },
            20));
        // begin is one frame after the press, so the wind-up counts from there: 8 frames to the
        // swing row.
        EXPECT_EQ(frame() - begin, 8);
        EXPECT_GT(starts(cPlCorvia::kRowAttackWindUp[static_cast<size_t>(cls)]), 0);
        EXPECT_EQ(sounds(static_cast<uint32_t>(player->getVoice(cPlCorvia::kVoiceAttack).hash)), voices + 1);
        const int32_t swing = frame();
        ASSERT_TRUE(runUntil([&] { return !attacking(*player); }, 30));
        EXPECT_EQ(frame() - swing, 20);
        release(kDown);
        betweenFrames([&] { stageEvent()->setPlayer(nullptr); });
        player->requestEnd();
        step(2);
    }
}

// Sub weapon 1 from a crouch, with motionClass at 1. Its wind-up and throw play the standing rows,
// and the crouching wind-up row never starts.
TEST_F(cPlCorviaTest, TheSubWeaponsStandUpFromACrouchAndPlayTheStandingRows)
{
    cPlCorvia* player = corviaInFlatRoom(60.0f);
    ASSERT_NE(player, nullptr);
    arm(1, 5);
    hold(kDown);
    step(3);
    ASSERT_EQ(player->motionClass, 1);
    press(kSub);
    step(1);
    EXPECT_EQ(currentMotion(*player), corviaMotion(cPlCorvia::kRowSub1WindUp[0]));
    ASSERT_TRUE(runUntil([&] { return currentMotion(*player) == corviaMotion(cPlCorvia::kRowThrow[0]); }, 10));
    ASSERT_TRUE(runUntil([&] { return !attacking(*player); }, 30));
    EXPECT_EQ(starts(cPlCorvia::kRowAttackWindUp[1]), 0);
}

// Stone strike on the ground and from a jump. On the ground, the burst comes 38 frames after the
// frame following the press. In the air it comes later, on landing. The attack ends 20 frames
// after the burst.
TEST_F(cPlCorviaTest, TheStoneStrikeBurstsEightFramesInOrOnLandingAndEndsTwentyFramesLater)
{
    for (const bool inAir : {false, true})
    {
        SCOPED_TRACE(inAir);
        cPlCorvia* player = corviaInFlatRoom(100.0f);
        ASSERT_NE(player, nullptr);
        arm(3, 6);
        if (inAir)
        {
            hold(kJump);
            step(3);
            ASSERT_FALSE(player->isOnGround());
        }
        press(kSub);
        step(1);
        ASSERT_TRUE(attacking(*player));
        EXPECT_EQ(player->getHitParams().paramId, cPlCorvia::kParamStone);
        // 6 - 6: the stone strike's cost empties the points.
        EXPECT_EQ(record().getWeaponPoints(), 0);
        const int32_t start = frame();
        ASSERT_TRUE(runUntil([&] { return !bursts().empty(); }, 120));
        const int32_t burst = frame();
        if (inAir)
        {
            // The jump is over before the wind-up: the strike waited in the air and burst on landing.
            ASSERT_TRUE(player->isOnGround());
            EXPECT_GT(burst - start, 30 + 8);
            EXPECT_EQ(currentMotion(*player), corviaMotion(cPlCorvia::kRowSub3[2]));
        }
        else
        {
            // 30 + 8 frames from start on the ground.
            EXPECT_EQ(burst - start, 30 + 8);
        }
        const std::vector<cEffBrokenPiece*> made = bursts();
        ASSERT_EQ(made.size(), 1u);
        // One burst of 5 pieces, placed as the player's, centred about 30 pixels on from her x,
        // within 15.
        EXPECT_EQ(made[0]->getPieces().size(), 5u);
        EXPECT_EQ(made[0]->getPlacement(), cPshWork::kPlayerOwner);
        EXPECT_NEAR(made[0]->getHome().x, player->getPos().x + 30.0f, 15.0f);
        // Landed, the strike goes on in the standing row from where it was.
        step(1);
        EXPECT_EQ(currentMotion(*player), corviaMotion(cPlCorvia::kRowSub3[0]));
        ASSERT_TRUE(runUntil([&] { return !attacking(*player); }, 40));
        EXPECT_EQ(frame() - burst, 20);
        release(kJump);
        betweenFrames([&] { stageEvent()->setPlayer(nullptr); });
        player->requestEnd();
        // Debris is ended too, so no burst carries into the next iteration's count.
        for (cEffBrokenPiece* debris : bursts())
        {
            debris->requestEnd();
        }
        step(2);
    }
}

// Starts the strike high in the air so she is still falling when the wind-up ends. The burst then
// comes on the very frame she lands, and the attack ends 20 frames later.
TEST_F(cPlCorviaTest, AStrikeStartedInTheAirWaitsForTheLandingFrame)
{
    cPlCorvia* player = corviaInFlatRoom(100.0f);
    ASSERT_NE(player, nullptr);
    // Dropped from high up, she is still falling when the wind-up ends.
    IceVector3 high = {100.0f, 300.0f, 0.0f};
    cPlWork::setPosition(cPlWork::getPlayerLink(), &high, false, false);
    step(2);
    arm(3, 6);
    press(kSub);
    step(1);
    // -1 means not landed yet. The loop stores the first grounded frame.
    int32_t landed = -1;
    ASSERT_TRUE(runUntil(
        [&]
        {
            if (landed < 0 && player->isOnGround())
            {
                landed = frame();
            }
            return !bursts().empty();
        },
        200));
    // The burst and the landing share a frame: the strike waited rather than bursting late or
    // early.
    EXPECT_EQ(frame(), landed);
    ASSERT_TRUE(runUntil([&] { return !attacking(*player); }, 40));
    EXPECT_EQ(frame() - landed, 20);
}
} // namespace

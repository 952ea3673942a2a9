// Vekkel in rooms: his motion table against his sprite set, the transformation both ways and what refuses
// it, the human throw's cool-down, the attack dispatch, the drain, the dash and the rise, the points won
// back by dash hits, and the bat's damage reaction.
#include "game/player/cPlVekkel.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "game/player/cPshVekkel.h"
#include "tests/game/player/cVekkelRoomTest.h"

#include <cmath>
#include <set>
#include <string>

namespace
{
using cPlVekkelTest = cVekkelRoomTest;

/// A floor, and from column 10 on a ceiling one chip above it: a tunnel only the bat fits in.
const std::vector<std::string> kTunnelRoom = {
    "....................", "....................", "....................",
    "..........##########", "....................", "####################",
};
// Column 10 begins at x 160, so x 200 lies under the tunnel's ceiling and x 100 lies in the open,
// where a standing human fits.
constexpr float kTunnelX = 200.0f;
constexpr float kOpenX = 100.0f;

// Each of the 57 motion names must hash to the entry at the same index in both the static table
// and the player's motion lookup, and each hash must start a sequence in the loaded sprite set.
TEST_F(cPlVekkelTest, TheFiftySevenNamesHashToTheTableAndEachIsASequenceOfTheSpriteSet)
{
    cPlVekkel* player = vekkelIn(kFlatRoom);
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(cPlVekkel::kMotionNames.size(), 57u);
    // Building a set from the names catches a duplicate spelling, which would give two table slots
    // the same hash.
    std::set<std::string> distinct(cPlVekkel::kMotionNames.begin(), cPlVekkel::kMotionNames.end());
    EXPECT_EQ(distinct.size(), 57u);
    for (size_t i = 0; i < cPlVekkel::kMotionNames.size(); ++i)
    {
        // The index is streamed so that a failing entry names its slot.
        EXPECT_EQ(cPlVekkel::kMotionHashes[i], IceNameHash(cPlVekkel::kMotionNames[i])) << i;
        EXPECT_EQ(static_cast<uint32_t>(player->getMotionEntry(static_cast<int32_t>(i))),
                  cPlVekkel::kMotionHashes[i]);
    }
    // The names are data keys: spot checks of the spellings.
    EXPECT_STREQ(cPlVekkel::kMotionNames[36], "reconciliation");
    EXPECT_STREQ(cPlVekkel::kMotionNames[46], "demo_Bs10_staep");
    EXPECT_STREQ(cPlVekkel::kMotionNames[50], "demo_stand_naname");
    EXPECT_STREQ(cPlVekkel::kMotionNames[55], "demo_Bs09_backstand");
    EXPECT_STREQ(cPlVekkel::kMotionNames[56], "demo_fade");
    // Index 57 is one past the table's end, and the lookup answers it with 0 rather than a hash.
    EXPECT_EQ(player->getMotionEntry(57), 0);
    EXPECT_STREQ(player->getSpriteFile(), "PlVekkl.osb");
    IceObjSeq* seq = player->getSeq();
    ASSERT_NE(seq, nullptr);
    for (size_t i = 0; i < cPlVekkel::kMotionHashes.size(); ++i)
    {
        // A null result here means the sprite set has no sequence under that hash for the default
        // label.
        EXPECT_NE(seq->play(cPlVekkel::kMotionHashes[i], IceObjSeq::defaultLabel(), 0.0f), nullptr)
            << cPlVekkel::kMotionNames[i];
    }
}

// Arming with a single point means the transformation itself spends the only point, so the drain
// finds none at its first mark.
TEST_F(cPlVekkelTest, OnePointMakesABatWithNoneThatTurnsBackThirtyFramesAfterTheTransformation)
{
    cPlVekkel* player = vekkelIn(kFlatRoom);
    ASSERT_NE(player, nullptr);
    arm(1);
    const float startY = player->getPos().y;
    press(kSub);
    ASSERT_TRUE(runUntil([&] { return transforming(*player); }, 3));
    // The point is taken as soon as the transformation starts, not when it settles.
    EXPECT_EQ(record().getWeaponPoints(), 0);
    EXPECT_EQ(sounds(cPlVekkel::kSoundTransform), 1);
    EXPECT_EQ(sounds(cPlVekkel::kSoundTransform2), 1);
    EXPECT_FALSE(player->canChangeCharacter()) << "refused during the transformation";
    ASSERT_TRUE(runUntil([&] { return settled(*player); }, kTransformLimit));
    const int32_t ended = frame();
    EXPECT_EQ(player->currentForm, cPlBase::kFormBat);
    EXPECT_EQ(player->moveFlags & (cPlBase::kMoveBatForm | cPlBase::kMoveBatForm2),
              cPlBase::kMoveBatForm | cPlBase::kMoveBatForm2);
    EXPECT_NE(player->stateFlags & cPlBase::kStateNoGravity, 0u);
    EXPECT_TRUE(cPlWork::isBatForm(player->selfLink));
    EXPECT_FLOAT_EQ(player->getMoveBody().height, cPlVekkel::kBodyBat.height);
    // 16 pixels above his feet, and 16 more risen a pixel a frame; the first frames of the sinking may follow.
    EXPECT_NEAR(player->getPos().y, startY + 32.0f, 1.0f);
    EXPECT_FALSE(player->canChangeCharacter()) << "refused in bat form";

    // The drain's first mark comes 30 frames after the transformation; with no points left he turns back.
    ASSERT_TRUE(runUntil([&] { return transforming(*player); }, 40));
    EXPECT_NEAR(frame() - ended, 30, 1);
    ASSERT_TRUE(runUntil([&] { return settled(*player); }, kTransformLimit));
    EXPECT_EQ(player->currentForm, cPlVekkel::kFormHuman);
    EXPECT_EQ(player->moveFlags & cPlBase::kMoveBatForm2, 0u);
    EXPECT_EQ(player->stateFlags & cPlBase::kStateNoGravity, 0u);
    ASSERT_TRUE(runUntil([&] { return player->isOnGround(); }, 60));
    EXPECT_FLOAT_EQ(player->getPos().y, kFloorY);
    // Once back on the ground, the body must again be the standing height so that collision uses
    // the human box.
    EXPECT_FLOAT_EQ(player->getMoveBody().height, cPlBase::kBodyStanding.height);
}

// Three points keep the bat aloft past two drain marks; the cost lands on the 30th frame, not the
// 29th.
TEST_F(cPlVekkelTest, EveryThirtyFramesOfFlightCostAPoint)
{
    cPlVekkel* player = batIn(kFlatRoom, 3);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(record().getWeaponPoints(), 3);
    step(29);
    EXPECT_EQ(record().getWeaponPoints(), 3);
    step(1);
    EXPECT_EQ(record().getWeaponPoints(), 2);
    step(30);
    EXPECT_EQ(record().getWeaponPoints(), 1);
    EXPECT_EQ(player->currentForm, cPlBase::kFormBat);
}

TEST_F(cPlVekkelTest, NoTransformationOnStairsNorASecondTimeBeforeLanding)
{
    cPlVekkel* player = vekkelIn(kFlatRoom);
    ASSERT_NE(player, nullptr);
    arm(5);
    // On stairs the sub-weapon is refused.
    player->stateFlags |= cPlBase::kStateOnStairs;
    player->inputCurrent.subPressed = 1;
    EXPECT_FALSE(player->canUseSubWeapon());
    player->stateFlags &= ~cPlBase::kStateOnStairs;
    EXPECT_TRUE(player->canUseSubWeapon());
    // Clearing the held press keeps the next `transform` from seeing a stale input.
    player->inputCurrent.subPressed = 0;

    // Into the bat and, by a jump press, back again in the air.
    ASSERT_TRUE(transform(*player));
    ASSERT_EQ(player->currentForm, cPlBase::kFormBat);
    press(kJump);
    ASSERT_TRUE(runUntil([&] { return transforming(*player); }, 3));
    ASSERT_TRUE(runUntil([&] { return settled(*player); }, kTransformLimit));
    ASSERT_EQ(player->currentForm, cPlVekkel::kFormHuman);
    ASSERT_FALSE(player->isOnGround()) << "the human came back in the air";
    // Still airborne after the turn back, a sub press is refused and costs nothing, so the points
    // stay at 4 after the first transformation's cost.
    press(kSub);
    step(2);
    EXPECT_FALSE(transforming(*player));
    EXPECT_EQ(player->currentForm, cPlVekkel::kFormHuman);
    EXPECT_EQ(record().getWeaponPoints(), 4);

    // Landed, he may again.
    ASSERT_TRUE(runUntil([&] { return player->isOnGround(); }, 60));
    // The extra frame after landing lets the on-ground state reach the sub-weapon check before the
    // press.
    step(1);
    press(kSub);
    ASSERT_TRUE(runUntil([&] { return transforming(*player); }, 3));
    EXPECT_EQ(record().getWeaponPoints(), 3);
}

// The throw sets its cool-down at release, but the cool-down only starts counting once the throw's
// motion has finished.
TEST_F(cPlVekkelTest, ASecondThrowComesTenFramesAfterTheFirstEnds)
{
    cPlVekkel* player = vekkelIn(kFlatRoom);
    ASSERT_NE(player, nullptr);
    press(kAttack);
    ASSERT_TRUE(runUntil([&] { return attacking(*player); }, 3));
    ASSERT_TRUE(runUntil([&] { return !attacking(*player); }, 40));
    EXPECT_EQ(starts(cPlVekkel::kRowThrowWindUp[0]), 1);
    EXPECT_EQ(starts(cPlVekkel::kRowThrow[0]), 1);
    EXPECT_EQ(sounds(player->getVoice(cPlVekkel::kVoiceThrow).hash), 1);
    // The cool-down was set at the throw but has not run while the throw owned the sprite.
    EXPECT_FLOAT_EQ(player->attackCooldown, cPlVekkel::kThrowCooldown);
    // Eight frames, then a press and two more frames, bring the count to ten after the throw's
    // end. A press made while the cool-down is still running is dropped, so a fresh press is
    // needed once it reaches zero.
    step(8);
    press(kAttack);
    step(2);
    EXPECT_FALSE(attacking(*player)) << "nine frames after the end";
    EXPECT_FLOAT_EQ(player->attackCooldown, 0.0f) << "ten frames after the end";
    press(kAttack);
    EXPECT_TRUE(runUntil([&] { return attacking(*player); }, 2));
}

// The shots are checked at their previous position, which is where they spawned before their first
// move. They are expected ahead of the hand: 8 pixels toward the facing side, and 24 pixels up
// standing or 20 crouching, within 4 pixels.
TEST_F(cPlVekkelTest, TheThrowSendsAVolleyOfThreeFromAheadOfTheHand)
{
    struct Case
    {
        const char* what;
        int32_t facing;
        bool crouching;
        float dx;
        float dy;
    };
    const Case cases[] = {
        {"standing, facing right", kRight, false, 8.0f, 24.0f},
        {"standing, facing left", kLeft, false, -8.0f, 24.0f},
        {"crouching", kRight, true, 8.0f, 20.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        cPlVekkel* player = vekkelIn(kFlatRoom);
        ASSERT_NE(player, nullptr);
        // Pressing a direction and stepping two frames turns him to face that way before the
        // throw.
        press(c.facing);
        step(2);
        if (c.crouching)
        {
            hold(kDown);
            step(2);
        }
        const IceVector3 p = player->getPos();
        press(kAttack);
        // The controller object appears together with its volley, so waiting for it means the
        // shots have been created.
        ASSERT_TRUE(runUntil([&] { return !live<cPshVekkel::cControl>(cPshWork::kLayer).empty(); }, 12));
        const std::vector<cPshVekkel*> shots = live<cPshVekkel>(cPshWork::kLayer);
        ASSERT_EQ(shots.size(), 3u);
        EXPECT_EQ(live<cPshVekkel::cControl>(cPshWork::kLayer).size(), 1u);
        EXPECT_EQ(starts(c.crouching ? cPlVekkel::kRowThrow[1] : cPlVekkel::kRowThrow[0]), 1);
        for (const cPshVekkel* shot : shots)
        {
            const IceVector3 at = shot->getPrevPos();
            EXPECT_NEAR(at.x, p.x + c.dx, 4.0f);
            EXPECT_NEAR(at.y, p.y + c.dy, 4.0f);
        }
        // Each case restarts the fixture so that the next one gets a fresh room, record and
        // player.
        TearDown();
        SetUp();
    }
}

// When sub and attack are pressed in the same frame, the transformation takes the frame and
// neither the throw's wind-up nor its voice starts.
TEST_F(cPlVekkelTest, SubWeaponAndAttackTogetherTransformAndDoNotThrow)
{
    cPlVekkel* player = vekkelIn(kFlatRoom);
    ASSERT_NE(player, nullptr);
    press(kSub);
    press(kAttack);
    ASSERT_TRUE(runUntil([&] { return transforming(*player); }, 3));
    ASSERT_TRUE(runUntil([&] { return settled(*player); }, kTransformLimit));
    EXPECT_EQ(player->currentForm, cPlBase::kFormBat);
    EXPECT_EQ(starts(cPlVekkel::kRowThrowWindUp[0]), 0);
    EXPECT_EQ(sounds(player->getVoice(cPlVekkel::kVoiceThrow).hash), 0);
}

// The bat must first sink to the floor, because the tunnel's mouth lets it in only when it is low
// enough.
TEST_F(cPlVekkelTest, AJumpUnderALowCeilingKeepsTheBatAndInTheOpenTurnsItBack)
{
    cPlVekkel* player = batIn(kTunnelRoom, 20, kOpenX);
    ASSERT_NE(player, nullptr);
    // Down to the floor and into the tunnel.
    hold(kDown);
    ASSERT_TRUE(runUntil([&] { return player->isFloor() != 0; }, 120));
    release(kDown);
    hold(kRight);
    ASSERT_TRUE(runUntil([&] { return player->getPos().x >= kTunnelX; }, 240));
    release(kRight);
    step(1);
    // Under the tunnel's ceiling the human body would not fit, so leaving bat form is refused and
    // the jump press is ignored.
    EXPECT_FALSE(player->canLeaveBatForm());
    press(kJump);
    step(3);
    EXPECT_FALSE(transforming(*player));
    EXPECT_EQ(player->currentForm, cPlBase::kFormBat);
    // Back out in the open the same press turns him back.
    hold(kLeft);
    ASSERT_TRUE(runUntil([&] { return player->getPos().x <= kOpenX; }, 240));
    release(kLeft);
    step(1);
    EXPECT_TRUE(player->canLeaveBatForm());
    press(kJump);
    ASSERT_TRUE(runUntil([&] { return transforming(*player); }, 3));
}

// After 60 idle frames the bat's vertical speed has settled at the sink speed. 30 more frames at
// 20 px/s with a frame time of one-sixtieth of a second give 10 pixels downward, since y grows
// upward.
TEST_F(cPlVekkelTest, FlyingWithNoInputSinksAtTwentyAndSlowsSideways)
{
    cPlVekkel* player = batIn(kFlatRoom, 20);
    ASSERT_NE(player, nullptr);
    step(60);
    EXPECT_FLOAT_EQ(player->velocityY, cPlVekkel::kBatSinkSpeed);
    const float y = player->getPos().y;
    step(30);
    EXPECT_NEAR(player->getPos().y, y - 10.0f, 0.01f);
    EXPECT_EQ(player->currentForm, cPlBase::kFormBat);

    // Sideways the bat slows at 222.2 px/s² with no input.
    player->velocityX = cPlVekkel::kBatSpeedX;
    step(1);
    EXPECT_NEAR(player->velocityX, cPlVekkel::kBatSpeedX - cPlVekkel::kBatDeceleration * kDt, 1e-3f);
    // Held right it speeds up towards 80 at 444.4 px/s².
    player->velocityX = 0.0f;
    hold(kRight);
    step(1);
    EXPECT_NEAR(player->velocityX, cPlVekkel::kBatAcceleration * kDt, 1e-3f);
}

// The dash spends two of the three points when it starts. It also sets the dash hit parameters,
// plays its sound and arms the cool-down at once.
TEST_F(cPlVekkelTest, ThreePointsDashToOneAndTheRiseWaitsForADashHit)
{
    cPlVekkel* player = batIn(kFlatRoom, 3);
    ASSERT_NE(player, nullptr);
    const float x = player->getPos().x;
    press(kAttack);
    ASSERT_TRUE(runUntil([&] { return (player->formFlags & cPlVekkel::kFormBatAttack) != 0; }, 3));
    EXPECT_EQ(record().getWeaponPoints(), 1);
    EXPECT_EQ(player->getHitParams().paramId, cPlVekkel::kParamDash);
    EXPECT_EQ(sounds(cPlVekkel::kSoundDash), 1);
    EXPECT_FLOAT_EQ(player->attackCooldown, cPlVekkel::kDashCooldown);
    ASSERT_TRUE(runUntil([&] { return settled(*player); }, 40));
    // 64 pixels at 160 px/s is 0.4 s, which is 24 frames; the 3-pixel tolerance allows for the
    // start and stop frames.
    EXPECT_NEAR(player->getPos().x - x, cPlVekkel::kDashDistance, 3.0f) << "64 pixels at 160 px/s";

    // Up and attack: two points needed, one left.
    hold(kUp);
    press(kAttack);
    step(2);
    EXPECT_FALSE(attacking(*player));
    EXPECT_EQ(record().getWeaponPoints(), 1);
}

// The rise is gated only by its point cost, not by the dash's cool-down, and it deals no hit.
TEST_F(cPlVekkelTest, UpAndAttackRiseEvenWhileTheDashCoolsDown)
{
    cPlVekkel* player = batIn(kFlatRoom, 10);
    ASSERT_NE(player, nullptr);
    press(kAttack);
    ASSERT_TRUE(runUntil([&] { return attacking(*player); }, 3));
    ASSERT_TRUE(runUntil([&] { return settled(*player); }, 40));
    ASSERT_GT(player->attackCooldown, 0.0f);
    // A second dash waits for the cool-down.
    press(kAttack);
    step(2);
    EXPECT_FALSE(attacking(*player));
    const float y = player->getPos().y;
    const int32_t points = record().getWeaponPoints();
    hold(kUp);
    press(kAttack);
    ASSERT_TRUE(runUntil([&] { return attacking(*player); }, 3));
    EXPECT_EQ(record().getWeaponPoints(), points - 2);
    EXPECT_EQ(player->getHitParams().attackActive, 0) << "the rise does not hit";
    EXPECT_EQ(player->currentForm, cPlBase::kFormBat) << "up with attack is no way back";
    ASSERT_TRUE(runUntil([&] { return settled(*player); }, 60));
    EXPECT_GT(player->getPos().y, y + 16.0f);
}

// Points are forced to 10 just before the dash so that the drain has no time to change them. The
// maximum is lowered only after the dash has paid, so the cap acts only on the points won back: 8
// plus 2 reaches 10 when the maximum is 20, and is held to 9 when the maximum is 9.
TEST_F(cPlVekkelTest, ADashThroughTwoEnemiesGivesTwoPointsNeverAboveTheMaximum)
{
    struct Case
    {
        const char* what;
        /// The maximum set once the dash has paid its two points of the ten.
        uint8_t maximum;
        int32_t expected;
    };
    for (const Case c : {Case{"room for both", 20, 10}, Case{"one below the maximum", 9, 9}})
    {
        SCOPED_TRACE(c.what);
        cPlVekkel* player = batIn(kFlatRoom, 20, 60.0f);
        ASSERT_NE(player, nullptr);
        // Down to the floor, where the enemies stand in the dash's way.
        hold(kDown);
        ASSERT_TRUE(runUntil([&] { return player->isFloor() != 0; }, 120));
        release(kDown);
        // The enemies stand 24 and 48 pixels ahead, within the dash's 64 pixels, so both are hit.
        cTestEnemy* first = enemyAt(player->getPos().x + 24.0f);
        cTestEnemy* second = enemyAt(player->getPos().x + 48.0f);
        step(1);
        record().setWeaponPoints(10);
        hold(kRight);
        press(kAttack);
        ASSERT_TRUE(runUntil([&] { return (player->formFlags & cPlVekkel::kFormBatAttack) != 0; }, 3));
        release(kRight);
        EXPECT_EQ(record().getWeaponPoints(), 8);
        record().setMaxWeaponPoints(c.maximum);
        ASSERT_TRUE(runUntil([&] { return settled(*player); }, 40));
        EXPECT_LT(first->getVital(), 10);
        EXPECT_LT(second->getVital(), 10);
        EXPECT_EQ(record().getWeaponPoints(), c.expected);
        TearDown();
        SetUp();
    }
}

TEST_F(cPlVekkelTest, AHitInAOneChipTunnelKeepsTheBatAndInTheOpenTurnsItHuman)
{
    struct Case
    {
        const char* where;
        float x;
        bool staysBat;
    };
    for (const Case c : {Case{"tunnel", kTunnelX, true}, Case{"open", kOpenX, false}})
    {
        SCOPED_TRACE(c.where);
        cPlVekkel* player = batIn(kTunnelRoom, 20, kOpenX);
        ASSERT_NE(player, nullptr);
        hold(kDown);
        ASSERT_TRUE(runUntil([&] { return player->isFloor() != 0; }, 120));
        release(kDown);
        if (c.staysBat)
        {
            hold(kRight);
            ASSERT_TRUE(runUntil([&] { return player->getPos().x >= c.x; }, 240));
            release(kRight);
            // The 30 frames let the bat come to rest inside the tunnel before the hit.
            step(30);
        }
        const float x = player->getPos().x;
        const int32_t vital = player->getVital();
        // The 1.4 s bound on invincibility shows that the hit granted it in both places.
        player->takeDamage(1, true, 0, 0, 0, false);
        step(2);
        EXPECT_EQ(player->getVital(), vital - 1);
        EXPECT_GT(player->invincibleTimer, 1.4f);
        if (c.staysBat)
        {
            EXPECT_EQ(player->currentForm, cPlBase::kFormBat);
            EXPECT_EQ(player->stateFlags & cPlBase::kStateDamaged, 0u);
            EXPECT_FLOAT_EQ(std::fabs(player->velocityX), cPlVekkel::kBatKnockbackSpeed);
            EXPECT_GT(std::fabs(player->getPos().x - x), 1.0f) << "knocked back";
            // After half a second the bat flies on under control.
            step(30);
            hold(kLeft);
            step(30);
            EXPECT_LT(player->velocityX, 0.0f);
            EXPECT_EQ(player->currentForm, cPlBase::kFormBat);
            release(kLeft);
        }
        else
        {
            EXPECT_EQ(player->currentForm, cPlVekkel::kFormHuman);
            EXPECT_NE(player->stateFlags & cPlBase::kStateDamaged, 0u);
            EXPECT_EQ(player->getCurrentMotion(), motion(cPlVekkel::kDamage));
        }
        TearDown();
        SetUp();
    }
}

TEST_F(cPlVekkelTest, NoCharacterChangeInBatForm)
{
    cPlVekkel* player = vekkelIn(kFlatRoom);
    ASSERT_NE(player, nullptr);
    // The flag makes a character change possible at all, so the refusal seen afterwards comes from
    // bat form alone.
    record().setFlag(cGameData::kFlagFirstMember);
    step(1);
    EXPECT_TRUE(player->canChangeCharacter());
    ASSERT_TRUE(transform(*player));
    EXPECT_FALSE(player->canChangeCharacter());
    press(kChangeNext);
    step(3);
    // The stage's player is unchanged three frames after the change press, so no other character
    // was swapped in.
    EXPECT_EQ(stageEvent()->getPlayer(), player);
    EXPECT_EQ(player->currentForm, cPlBase::kFormBat);
}

TEST_F(cPlVekkelTest, ASpeedFactorOfZeroInADashOrATransformationNeitherCrashesNorMoves)
{
    for (const bool dash : {false, true})
    {
        SCOPED_TRACE(dash ? "dash" : "transformation");
        cPlVekkel* player = dash ? batIn(kFlatRoom, 10) : vekkelIn(kFlatRoom);
        ASSERT_NE(player, nullptr);
        // With a time scale of zero, the started dash or transformation must hold its state
        // through 30 frames. It must not move the player or leave a non-finite speed from any
        // division by the scale.
        player->setTimeScale(0.0f);
        press(dash ? kAttack : kSub);
        step(3);
        const IceVector3 p = player->getPos();
        step(30);
        EXPECT_TRUE(dash ? (player->formFlags & cPlVekkel::kFormBatAttack) != 0 : transforming(*player));
        EXPECT_EQ(player->getPos().x, p.x);
        EXPECT_EQ(player->getPos().y, p.y);
        EXPECT_TRUE(std::isfinite(player->velocityY));
        player->setTimeScale(1.0f);
        // Restoring the scale must let the frozen action run to its end within the usual limit.
        EXPECT_TRUE(runUntil([&] { return settled(*player); }, kTransformLimit));
        TearDown();
        SetUp();
    }
}
} // namespace

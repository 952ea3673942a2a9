// Torhaven in rooms: his motion table against his sprite set, the attack selection and its rows, the timed
// attacks, the throw, the aura, the dash and the finishing blow.
#include "game/player/cPlTorhaven.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "game/framework/sGameManager.h"
#include "tests/game/player/cSlopeRoom.h"
#include "tests/game/player/cTorhavenRoomTest.h"

#include <set>
#include <string>
#include <utility>

namespace
{
// Button index the dash tests pass to press(), alongside the named buttons.
constexpr int32_t kDashButton = 7;

// Adds a weapon-loading helper and two readers of the attack state to the Torhaven room fixture.
class cPlTorhavenTest : public cTorhavenRoomTest
{
protected:
    /// Sub-weapon `sub` selected with `points` weapon points.
    void arm(int32_t sub, int32_t points)
    {
        // Both values are narrowed to uint8_t before they reach the record, so callers keep them
        // within 0..255.
        record().setSubWeapon(cPlBase::kCharTorhaven, static_cast<uint8_t>(sub));
        record().setWeaponPoints(static_cast<uint8_t>(points));
    }
    // The parameter id of the attack chosen in the last frame; the tests read it one frame after
    // the press, before the motion has changed.
    int32_t attackParam(const cPlTorhaven& player) const { return player.getHitParams().paramId; }
    uint32_t currentMotion(cPlTorhaven& player) { return player.getCurrentMotion(); }
};

// Each of the 92 names must hash to its table entry, and getMotionEntry must hand back that hash;
// indexes outside the table return 0.
TEST_F(cPlTorhavenTest, TheNinetyTwoNamesHashToTheTableAndEachIsASequenceOfTheSpriteSet)
{
    cPlTorhaven* player = torhavenInFlatRoom();
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(cPlTorhaven::kMotionNames.size(), 92u);
    std::set<std::string> distinct;
    for (size_t i = 0; i < cPlTorhaven::kMotionNames.size(); ++i)
    {
        EXPECT_EQ(cPlTorhaven::kMotionHashes[i], IceNameHash(cPlTorhaven::kMotionNames[i])) << i;
        EXPECT_EQ(static_cast<uint32_t>(player->getMotionEntry(static_cast<int32_t>(i))),
                  cPlTorhaven::kMotionHashes[i])
            << i;
        distinct.insert(cPlTorhaven::kMotionNames[i]);
    }
    // 90 and 91 are the names of 59 and 60 again.
    EXPECT_EQ(distinct.size(), 90u);
    EXPECT_EQ(cPlTorhaven::kMotionHashes[90], cPlTorhaven::kMotionHashes[59]);
    EXPECT_EQ(cPlTorhaven::kMotionHashes[91], cPlTorhaven::kMotionHashes[60]);
    // The names are data keys: spot checks of the spellings.
    EXPECT_STREQ(cPlTorhaven::kMotionNames[56], "Wjump_forward");
    EXPECT_STREQ(cPlTorhaven::kMotionNames[41], "reconciliation");
    EXPECT_STREQ(cPlTorhaven::kMotionNames[83], "demo_stand_naname");
    EXPECT_STREQ(cPlTorhaven::kMotionNames[65], "oni_aura0");
    EXPECT_EQ(cPlTorhaven::kMotionHashes[0], IceNameHash("stay0"));
    // One past the end and minus one both fall outside the table and yield 0, not a neighbouring
    // entry.
    EXPECT_EQ(player->getMotionEntry(92), 0);
    EXPECT_EQ(player->getMotionEntry(-1), 0);
    // Every motion of the table plays from the test data set.
    IceObjSeq* seq = player->getSeq();
    ASSERT_NE(seq, nullptr);
    // play() returns nullptr when the sprite set has no sequence of that hash, so any table entry
    // missing from the data fails here by name.
    for (size_t i = 0; i < cPlTorhaven::kMotionHashes.size(); ++i)
    {
        EXPECT_NE(seq->play(cPlTorhaven::kMotionHashes[i], IceObjSeq::defaultLabel(), 0.0f), nullptr)
            << cPlTorhaven::kMotionNames[i];
    }
}

// The aura costs 4 points: with 3, the sub-weapon press together with the attack falls back to the
// plain slash and takes nothing, while with 4 it casts and empties the points.
TEST_F(cPlTorhavenTest, ThreePointsForTheAuraGiveASlashAndFourGiveTheAuraAndNothingLeft)
{
    cPlTorhaven* player = torhavenInFlatRoom();
    ASSERT_NE(player, nullptr);
    arm(3, 3);
    press(kSub);
    press(kAttack);
    // One frame is enough for the attack to be chosen; the motion itself appears a frame later.
    step(1);
    EXPECT_EQ(record().getWeaponPoints(), 3);
    EXPECT_EQ(attackParam(*player), cPlTorhaven::kParamSlash);
    step(1);
    EXPECT_EQ(currentMotion(*player), motion(cPlTorhaven::kRowSlashWindUp[0]));
    EXPECT_TRUE(shots().empty());

    step(30);
    ASSERT_EQ(player->stateFlags & cPlBase::kStateAttackMotion, 0u) << "the slash is over";
    arm(3, 4);
    press(kSub);
    step(2);
    EXPECT_EQ(record().getWeaponPoints(), 0);
    // The press is handled in the first of the two frames and the timer has counted down once in
    // the second, so it stands one 1/60 below its full time.
    EXPECT_FLOAT_EQ(player->attackUpTimer, cPlTorhaven::kAttackUpTime - 1.0f / 60.0f);
    EXPECT_EQ(currentMotion(*player), motion(cPlTorhaven::kWeapon3Pose));
    ASSERT_EQ(shots().size(), 1u);
    EXPECT_EQ(shots()[0]->getKind(), cPshTor::kKindAura);
    EXPECT_EQ(sounds(cPlTorhaven::kSoundAura), 1);
    EXPECT_EQ(sounds(cPlTorhaven::kSoundAura2), 1);

    // A second aura is refused while the first runs: the request is a plain slash again.
    step(40);
    // Same weapon and points as the cast above; only the live aura shot makes this press a plain
    // slash, so the points stay at 4.
    arm(3, 4);
    press(kSub);
    step(2);
    EXPECT_EQ(record().getWeaponPoints(), 4);
    EXPECT_EQ(shots().size(), 1u);
}

// A full charge released in the same frame as a sub-weapon press takes precedence: the charged
// slash runs and the 10 points are left untouched.
TEST_F(cPlTorhavenTest, AChargedReleaseBeatsASubWeaponAskedInTheSameFrame)
{
    cPlTorhaven* player = torhavenInFlatRoom();
    ASSERT_NE(player, nullptr);
    record().setFlag(cPlBase::kFlagCharge);
    arm(1, 10);
    hold(kAttack);
    // 100 frames of holding; the assert below checks that they reach the full charge time, so the
    // release is a charged one.
    step(100);
    ASSERT_GE(player->chargeTimer, cPlBase::kFullChargeTime);
    release(kAttack);
    press(kSub);
    step(1);
    EXPECT_EQ(attackParam(*player), cPlTorhaven::kParamCharge);
    EXPECT_EQ(record().getWeaponPoints(), 10);
    step(8);
    EXPECT_EQ(currentMotion(*player), motion(cPlTorhaven::kRowCharge[0]));
    EXPECT_EQ(sounds(cPlTorhaven::kSoundCharge), 1);
    EXPECT_EQ(sounds(cPlTorhaven::kSoundCharge2), 1);
    EXPECT_EQ(count(" seq " + hex(motion(cPlTorhaven::kChargeEffStand)) + " started"), 1);
}

// With the jump-slash flag set, attack and jump pressed in one frame choose the jump slash rather
// than the plain slash.
TEST_F(cPlTorhavenTest, AnAttackInTheFrameAJumpStartsIsTheJumpSlash)
{
    cPlTorhaven* player = torhavenInFlatRoom();
    ASSERT_NE(player, nullptr);
    record().setFlag(cPlTorhaven::kFlagJumpSlash);
    press(kJump);
    press(kAttack);
    step(1);
    EXPECT_EQ(attackParam(*player), cPlTorhaven::kParamJumpSlash);

    // Locked, the same presses give the plain slash.
    step(60);
    // The fresh record started here does not carry the jump-slash flag set above.
    startRecord(0, 0);
    press(kJump);
    press(kAttack);
    step(1);
    EXPECT_EQ(attackParam(*player), cPlTorhaven::kParamSlash);
}

// A crouching slash uses row 1 of the slash rows, but the sub-weapon and the charged release use
// row 0, the standing rows, even from a crouch.
TEST_F(cPlTorhavenTest, CrouchingSlashKeepsTheCrouchingRowsWhileChargeAndSubWeaponStand)
{
    cPlTorhaven* player = torhavenInFlatRoom();
    ASSERT_NE(player, nullptr);
    hold(kDown);
    step(3);
    ASSERT_EQ(player->motionClass, 1);
    press(kAttack);
    step(2);
    EXPECT_EQ(currentMotion(*player), motion(cPlTorhaven::kRowSlashWindUp[1]));
    step(8);
    EXPECT_EQ(currentMotion(*player), motion(cPlTorhaven::kRowSlash[1]));
    step(20);

    arm(1, 3);
    press(kSub);
    step(2);
    EXPECT_EQ(currentMotion(*player), motion(cPlTorhaven::kRowSub1WindUp[0]));
    step(40);

    record().setFlag(cPlBase::kFlagCharge);
    hold(kAttack);
    step(100);
    release(kAttack);
    step(2);
    EXPECT_EQ(currentMotion(*player), motion(cPlTorhaven::kRowChargeWindUp[0]));
}

TEST_F(cPlTorhavenTest, DownHeldKeepsTheJumpSlashGoingUntilLanding)
{
    cPlTorhaven* player = torhavenInFlatRoom();
    ASSERT_NE(player, nullptr);
    record().setFlag(cPlTorhaven::kFlagJumpSlash);
    press(kJump);
    hold(kJump);
    step(8);
    ASSERT_FALSE(player->isOnGround());
    press(kAttack);
    hold(kDown);
    // Wind-up 6 and swing 14 frames have run out long before the landing.
    step(24);
    ASSERT_FALSE(player->isOnGround());
    EXPECT_EQ(attackParam(*player), cPlTorhaven::kParamJumpSlash);
    EXPECT_NE(player->stateFlags & cPlBase::kStateAttackMotion, 0u);
    // Down let go: it ends in the next frame.
    release(kDown);
    step(2);
    EXPECT_EQ(player->stateFlags & cPlBase::kStateAttackMotion, 0u);
}

// Without the dash flag the button does nothing and the walk speed stays 80; with it he dashes at
// 120 and leaves after-images.
TEST_F(cPlTorhavenTest, TheDashNeedsItsUnlockBits)
{
    cPlTorhaven* player = torhavenInFlatRoom();
    ASSERT_NE(player, nullptr);
    hold(kRight);
    step(2);
    press(kDashButton);
    step(2);
    EXPECT_EQ(player->moveFlags & cPlBase::kMoveDashing, 0u);
    EXPECT_FLOAT_EQ(player->getWalkSpeed(), 80.0f);
    EXPECT_TRUE(effects(cEffPlTor::kKindAfterImage).empty());

    record().setFlag(cPlTorhaven::kFlagDash);
    press(kDashButton);
    step(2);
    EXPECT_NE(player->moveFlags & cPlBase::kMoveDashing, 0u);
    EXPECT_FLOAT_EQ(player->getWalkSpeed(), 120.0f);
    EXPECT_EQ(currentMotion(*player), motion(cPlTorhaven::kDash));
    // Two after-images stand behind him, tinted and still.
    ASSERT_EQ(effects(cEffPlTor::kKindAfterImage).size(), 1u);
    ASSERT_EQ(effects(cEffPlTor::kKindAfterImage2).size(), 1u);
    const cEffPlTor* image = effects(cEffPlTor::kKindAfterImage)[0];
    // A time scale of 0 keeps each after-image on the single frame it was posed in.
    EXPECT_EQ(image->getSeq()->getOwnTimeScale(), 0.0f);
    EXPECT_EQ(image->getSeq()->getLayer(), cEffPlTor::kAfterImageDrawLayer);
    // Gone after their 6 frames, replaced while the dash runs.
    IceWeakLink<cWork> first = effects(cEffPlTor::kKindAfterImage)[0];
    // 8 frames outlast the after-image's 6, so the first one has ended while a new one has taken
    // its place.
    step(8);
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(effects(cEffPlTor::kKindAfterImage).size(), 1u);
}

// Dashes across the slope room to the far side and back, checking arrival, per-frame faults and
// the slopes crossed on each leg.
TEST_F(cPlTorhavenTest, HeDashesUpAndDownEverySlopeOnItsSurface)
{
    record().setFlag(cPlTorhaven::kFlagDash);
    cSlopeRoom::addTiles(*this);
    ASSERT_TRUE(room(cSlopeRoom::rows(), 200.0f, 64.0f));
    constexpr float kStart = 24.0f;
    cPlTorhaven* player = torhaven(kStart, cSlopeRoom::kFloorY);
    ASSERT_NE(player, nullptr);
    step(2);
    // The dash button pressed again before each dash runs out keeps him dashing over every hill and back.
    constexpr int32_t kPressEvery = 20;
    constexpr int32_t kLimit = 750;
    int32_t frames = 0;
    const auto keepDashing = [&]
    {
        // Presses on frames 0, 20, 40 and so on, each before the previous dash runs out.
        if (frames++ % kPressEvery == 0)
        {
            press(kDashButton);
        }
    };
    for (const auto& [button, to] :
         {std::pair{kRight, cSlopeRoom::width() - kStart}, std::pair{kLeft, kStart}})
    {
        const cSlopeRoom::cWalk walked =
            cSlopeRoom::walk(*this, *player, button, to, cPlTorhaven::kDashSpeed * kDt, kLimit, keepDashing);
        EXPECT_TRUE(walked.arrived) << button << ": stopped at " << player->getPos().x;
        EXPECT_TRUE(walked.faults.empty()) << button << ": " << walked.faults.size() << " frames, the first "
                                           << (walked.faults.empty() ? "" : walked.faults.front());
        // The direction sign, +1 right and -1 left, selects which slopes a walk should cross.
        EXPECT_EQ(walked.walked, cSlopeRoom::slopesOfAWalk(button == kRight ? 1.0f : -1.0f)) << button;
        // Crouching ends the dash before he turns.
        hold(kDown);
        step(2);
        release(kDown);
        step(2);
        ASSERT_EQ(player->moveFlags & cPlBase::kMoveDashing, 0u);
        // Reset so the return leg also presses on its very first frame.
        frames = 0;
    }
}

// Sub-weapon 2 costs 3 points, so each throw takes the reloaded 9 down to 6; the shell sequence
// and throw voice must start exactly once per throw at every time scale.
TEST_F(cPlTorhavenTest, OneShellPerThrowWhateverTheSpeed)
{
    cPlTorhaven* player = torhavenInFlatRoom();
    ASSERT_NE(player, nullptr);
    const std::string shellStarts = " seq " + hex(cPshTor::kMotions[cPshTor::kMotionShell]) + " started";
    const uint32_t throwVoice = cPlTorhaven::kVoices[cPlTorhaven::kVoiceThrow].hash;
    int32_t throws = 0;
    // At 0.7 the motion's time passes 2 without ever being 2.
    for (const float speed : {1.0f, 0.5f, 0.7f})
    {
        player->setTimeScale(speed);
        arm(2, 9);
        press(kSub);
        // 40 / speed gives 40, 80 and 57 frames (57.14 truncated), enough for the throw at each
        // scale.
        step(static_cast<int32_t>(40.0f / speed));
        ++throws;
        EXPECT_EQ(record().getWeaponPoints(), 6) << speed;
        EXPECT_EQ(shots().size(), 1u) << speed;
        EXPECT_EQ(count(shellStarts), throws) << speed;
        EXPECT_EQ(sounds(throwVoice), throws) << speed;
        // The shell bursts on the floor and ends, which frees its slot.
        ASSERT_TRUE(runUntil([] { return sGameManager::instance()->getShotSlot(cPlBase::kShotSlotCharge) == nullptr; },
                             300));
    }
}

// With the shell still in the charge slot, the sub-weapon press gives the plain slash and the
// points stay at 9 - 3 = 6.
TEST_F(cPlTorhavenTest, ASecondThrowWhileTheShellLivesIsAPlainSlashForFree)
{
    cPlTorhaven* player = torhavenInFlatRoom();
    ASSERT_NE(player, nullptr);
    arm(2, 9);
    press(kSub);
    step(12);
    ASSERT_NE(sGameManager::instance()->getShotSlot(cPlBase::kShotSlotCharge), nullptr);
    step(20);
    // The sub-weapon asked with the attack, as up and attack ask it.
    press(kSub);
    press(kAttack);
    step(1);
    EXPECT_EQ(record().getWeaponPoints(), 6);
    EXPECT_EQ(attackParam(*player), cPlTorhaven::kParamSlash);
}

// The finishing-blow control flag turns the attack press into a staged charge that passes through
// three charge motions to the full one, then waits for another press before the slash.
TEST_F(cPlTorhavenTest, TheFinishingBlowChargesInThreeStepsAndSlashesOnTheButton)
{
    cPlTorhaven* player = torhavenInFlatRoom();
    ASSERT_NE(player, nullptr);
    player->controlFlags |= cPlBase::kControlFinishingBlow;
    press(kAttack);
    step(1);
    // The finishing blow is chosen as a charge at once and sets the no-charge control flag in the
    // same frame.
    EXPECT_EQ(attackParam(*player), cPlTorhaven::kParamCharge);
    EXPECT_NE(player->controlFlags & cPlBase::kControlNoCharge, 0u);
    step(1);
    EXPECT_EQ(currentMotion(*player), motion(cPlTorhaven::kDemoCharge1));
    step(117);
    EXPECT_EQ(currentMotion(*player), motion(cPlTorhaven::kDemoCharge2));
    step(113);
    EXPECT_EQ(currentMotion(*player), motion(cPlTorhaven::kDemoCharge3));
    step(121);
    EXPECT_EQ(currentMotion(*player), motion(cPlTorhaven::kDemoChargeFull));
    EXPECT_EQ(player->moveFlags & cPlBase::kMoveFinishingSlash, 0u);
    step(30);
    EXPECT_EQ(player->moveFlags & cPlBase::kMoveFinishingSlash, 0u) << "it waits for the button";
    press(kAttack);
    step(2);
    EXPECT_EQ(currentMotion(*player), motion(cPlTorhaven::kDemoSlash));
    EXPECT_NE(player->moveFlags & cPlBase::kMoveFinishingSlash, 0u);
    // The hum: every 29, 28 and 30 frames of the three steps, the last with its second sound.
    EXPECT_EQ(sounds(cPlTorhaven::kSoundFinishing2), 4);
    EXPECT_GE(sounds(cPlTorhaven::kSoundFinishing), 14);
}
} // namespace

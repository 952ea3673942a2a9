/*
 * Checks how a test character reads the pad: double-tap dashes, both directions held at once, the
 * up-attack sub-weapon option, party changes, forced changes, pause requests and demo walks.
 * Inputs are held or pressed by the fixture or scripted for exact frames, and options are set on
 * the shared system data before frames run. Each party change makes a new player, so the current
 * one is fetched again and told apart by its creation serial.
 */
#include "tests/game/player/cPlayerRoomTest.h"

#include "game/framework/cSystemData.h"

namespace
{

class cInputTest : public cPlayerRoomTest
{
protected:
    cTestCharacter* start() { return startIn(kFlatRoom); }

    cSystemData& system() { return *sDataManager::instance()->getSystemData(); }

    /// Joins members 1-3 as `joined` says and sets their lives.
    void party(std::array<bool, 3> joined, std::array<uint8_t, 4> lives)
    {
        cGameData& data = record();
        for (int32_t m = 1; m < 4; ++m)
        {
            if (joined[static_cast<size_t>(m - 1)])
            {
                data.setFlag(cGameData::kFlagFirstMember + m - 1);
            }
        }
        for (int32_t m = 0; m < 4; ++m)
        {
            data.setMemberLife(m, lives[static_cast<size_t>(m)]);
        }
    }
};
} // namespace

TEST_F(cInputTest, TwoTapsWithinThirteenFramesRequestADashAndALaterOneStartsANewTap)
{
    struct Case
    {
        int32_t gap;
        bool doubleTapOn;
        uint8_t dash;
        float tapDir;
    };
    // The second tap on the frame the window closes still counts (and the window closes with it).
    for (const Case c : {Case{13, true, 1, 0.0f}, Case{14, true, 0, 1.0f}, Case{13, false, 0, 0.0f}})
    {
        stopGame();
        startGame({});
        startRecord(0, 0);
        cTestCharacter* player = start();
        ASSERT_NE(player, nullptr);
        if (c.doubleTapOn)
        {
            system().setFlagBit(cSystemData::kFlagDoubleTapDash);
        }
        else
        {
            system().clearFlagBit(cSystemData::kFlagDoubleTapDash);
        }
        // The first tap lands next frame and the second gap frames later; stepping gap frames
        // stops just before the second tap. A 13-frame gap requests the dash and clears the tap
        // direction; at 14 there is no dash and the second tap opens a new window with direction 1
        // and timer 0. With the option off there is never a dash.
        const int32_t first = frame() + 1;
        script(first, kRight, cAction::kPress);
        script(first + c.gap, kRight, cAction::kPress);
        step(c.gap);
        EXPECT_EQ(player->dashRequested, 0) << c.gap;
        step(1);
        EXPECT_EQ(player->dashRequested, c.dash) << "second tap " << c.gap << " frames after the first";
        EXPECT_EQ(player->dashTapDir, c.tapDir) << c.gap;
        if (c.dash == 0 && c.doubleTapOn)
        {
            EXPECT_EQ(player->dashTapTimer, 0.0f) << "a new tap's window starts";
        }
    }
}

TEST_F(cInputTest, BothDirectionsHeldGiveRightAndUpWithAttackAlsoPressesTheSubWeaponWhenSetSo)
{
    cTestCharacter* player = start();
    ASSERT_NE(player, nullptr);
    hold(kLeft);
    hold(kRight);
    // With left and right held together the horizontal input reads right, 1.
    step(1);
    EXPECT_EQ(player->inputCurrent.x, 1.0f);
    release(kLeft);
    release(kRight);
    step(1);
    EXPECT_EQ(player->inputCurrent.x, 0.0f);

    // The option is off on the first pass and set on the second, so up with attack counts as a
    // sub-weapon press only the second time.
    for (const bool upAttack : {false, true})
    {
        if (upAttack)
        {
            system().setFlagBit(cSystemData::kFlagUpAttackSubWeapon);
        }
        hold(kUp);
        step(1);
        press(kAttack);
        step(1);
        EXPECT_EQ(player->inputCurrent.attackPressed, 1) << upAttack;
        EXPECT_EQ(player->inputCurrent.subPressed, upAttack ? 1 : 0) << upAttack;
        release(kUp);
        step(1);
        // Attack alone is no sub-weapon press.
        press(kAttack);
        step(1);
        EXPECT_EQ(player->inputCurrent.attackPressed, 1);
        EXPECT_EQ(player->inputCurrent.subPressed, 0);
        step(1);
    }
}

TEST_F(cInputTest, ThePartyCyclesOverJoinedMembersWithLifeWhileTheWorldStandsStill)
{
    cTestCharacter* first = start();
    ASSERT_NE(first, nullptr);
    // A player that was changed away is destroyed and its address may be the next one's: players are told
    // apart by creation serial.
    const uint64_t firstSerial = first->getCreationSerial();
    // Corvia joined but has no life left; Ostric joined; Vekkel not.
    party({true, true, false}, {10, 0, 10, 10});

    // Next from Torhaven, member 0, skips Corvia, who joined but has 0 life, and lands on Ostric.
    press(kChangeNext);
    step(1);
    cTestCharacter* ostric = current();
    ASSERT_NE(ostric, nullptr);
    ASSERT_NE(ostric->getCreationSerial(), firstSerial);
    const uint64_t ostricSerial = ostric->getCreationSerial();
    EXPECT_EQ(ostric->getCharacter(), cPlBase::kCharOstric);
    EXPECT_EQ(record().getCurrentMember(), cPlBase::kCharOstric);
    step(1);
    EXPECT_FLOAT_EQ(ostric->getPos().x, 100.0f);
    // The arrival: the world and the new player stand still for 20 frames.
    ostric->invincibleTimer = 1.0f;
    // During the first 15 of the arrival's 20 frames layers 6 and 30 stay paused while layer 4
    // runs, and the frozen player's invincibility does not count down; 10 more frames end the
    // arrival.
    for (int32_t f = 0; f < 15; ++f)
    {
        EXPECT_TRUE(isLayerPaused(6)) << f;
        EXPECT_TRUE(isLayerPaused(30)) << f;
        EXPECT_FALSE(isLayerPaused(4)) << f;
        EXPECT_NE(ostric->controlFlags & cPlBase::kControlFrozen, 0u) << f;
        step(1);
    }
    EXPECT_FLOAT_EQ(ostric->invincibleTimer, 1.0f) << "the frozen player's timers stand still";
    step(10);
    EXPECT_FALSE(isLayerPaused(6));
    EXPECT_EQ(ostric->controlFlags & cPlBase::kControlFrozen, 0u);
    EXPECT_EQ(ostric->stateFlags & cPlBase::kStateChanging, 0u);

    // Next from Ostric skips Vekkel (not joined) and Corvia's empty life: back to Torhaven.
    press(kChangeNext);
    step(1);
    cTestCharacter* torhaven = current();
    EXPECT_EQ(torhaven->getCharacter(), cPlBase::kCharTorhaven);
    // Pressed again during the arrival, the change chains on at once: back from Torhaven is Ostric.
    step(5);
    // Back from member 0 passes Vekkel, not joined, to Ostric, and a new Ostric is made, so its
    // serial differs from the first one's.
    press(kChangeBack);
    step(1);
    EXPECT_EQ(current()->getCharacter(), cPlBase::kCharOstric);
    EXPECT_NE(current()->getCreationSerial(), ostricSerial);
    step(30);
    EXPECT_FALSE(isLayerPaused(6));
    // Torhaven, Ostric, Torhaven again and Ostric again make four players.
    EXPECT_EQ(cTestCharacter::made().size(), 4u);
}

TEST_F(cInputTest, AForcedChangeOutsideThePartyIsRefused)
{
    cTestCharacter* player = start();
    ASSERT_NE(player, nullptr);
    struct Case
    {
        uint8_t target;
        bool changes;
    };
    // Targets 4 and 255 lie past members 0 to 3 and are refused with nobody made, while 3 is
    // accepted although that member never joined in this test.
    for (const Case c : {Case{4, false}, Case{255, false}, Case{3, true}})
    {
        cTestCharacter* before = current();
        const uint64_t beforeSerial = before->getCreationSerial();
        const size_t made = cTestCharacter::made().size();
        before->forcedCharacter = c.target;
        before->controlFlags |= cPlBase::kControlForcedChange;
        step(1);
        EXPECT_EQ(current()->getCreationSerial() != beforeSerial, c.changes) << int{c.target};
        EXPECT_EQ(cTestCharacter::made().size(), made + (c.changes ? 1u : 0u));
        EXPECT_EQ(record().getCurrentMember(), c.changes ? c.target : 0) << int{c.target};
        step(2);
    }
    // A forced change plays no arrival: the new player runs at once and the world goes on.
    EXPECT_FALSE(isLayerPaused(6));
    EXPECT_EQ(current()->controlFlags & cPlBase::kControlFrozen, 0u);
}

TEST_F(cInputTest, PauseAsksTheStageEventUnlessIgnored)
{
    cTestCharacter* player = start();
    ASSERT_NE(player, nullptr);
    // Button 8 sends one pause request; once the no-pause bit is set a second press sends none.
    press(8);
    step(1);
    EXPECT_EQ(pauseRequests(), 1);
    player->controlFlags |= cPlBase::kControlNoPause;
    press(8);
    step(1);
    EXPECT_EQ(pauseRequests(), 1);
}

TEST_F(cInputTest, ADemoWalkIgnoresThePadPassesWallsAndStopsExactlyOnItsTarget)
{
    cTestCharacter* player = startIn({"....................", "....................", "....................",
                                      "..........#.........", "..........#.........", "####################"});
    ASSERT_NE(player, nullptr);
    // Under demo input the player leaves the hits and ignores the held left button, walking
    // through the wall in column 10 at x 160; the exact equality in runUntil shows it stops on
    // 200.3 rather than passing it.
    ASSERT_TRUE(player->startDemoInput(false));
    EXPECT_EQ(player->getHitFlags() & cHitWork::kHitActive, 0u) << "out of the hits while under demo";
    player->demoTargetX = 200.3f;
    hold(kLeft);
    ASSERT_TRUE(runUntil([&] { return player->getPos().x == 200.3f; }, 120));
    step(5);
    EXPECT_FLOAT_EQ(player->getPos().x, 200.3f) << "through the wall at x 160 and no further";
    EXPECT_EQ(pauseRequests(), 0);
    // Ending demo input restores the hit flag, and the left button still held then walks the
    // player back below 200.
    player->endDemoInput();
    EXPECT_NE(player->getHitFlags() & cHitWork::kHitActive, 0u);
    step(5);
    EXPECT_LT(player->getPos().x, 200.0f) << "the pad again";

    // Once the die action has started, a demo request is refused.
    player->startDieAction();
    step(1);
    EXPECT_FALSE(player->startDemoInput(false)) << "a dead player takes no demo control";
}

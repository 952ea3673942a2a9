// The player base frame by frame: construction, the first frame, timers, voices, the post-process and the
// queries the characters share.

#include "game/player/cPlBase.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceFrameClock.h"
#include "engine/core/IceObjMotion.h"
#include "game/actor/cActWork.h"
#include "game/framework/sGameManager.h"
#include "tests/game/player/cPlSpriteRoomTest.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using cPlBaseTest = cPlSpriteRoomTest;

// The player registers as the scene's player, on the player layer, with a 12 by 24 moving body
// whose center offset of 12 is half its height.
TEST_F(cPlBaseTest, APlayerIsTheScenesPlayerOnLayerFourWithThePlayersShape)
{
    buildFloor();
    cTestPlayer* player = place();
    EXPECT_EQ(cActWork::getPlayer(), player) << "the test scene answers its event's player";
    EXPECT_EQ(player->getLayer(), cRoomRunner::kPlayerLayer);
    EXPECT_EQ(player->getType(), cWork::kKindPlayer);
    EXPECT_EQ(player->getHitParams().attackGroup, 0);
    EXPECT_EQ(player->getHitParams().bodyGroup, 0);
    EXPECT_NE(player->getHitFlags() & cHitWork::kHitActive, 0u);
    EXPECT_EQ(player->getGaugeOffset(), IceVector3(0.0f, 38.0f, 0.0f));
    EXPECT_EQ(player->getMoveBody().width, 12.0f);
    EXPECT_EQ(player->getMoveBody().height, 24.0f);
    EXPECT_EQ(player->getCenterOffset(), IceVector3(0.0f, 12.0f, 0.0f));
    EXPECT_EQ(player->selfLink.get(), player);
    EXPECT_TRUE(player->motionLabel.equals("main"));
    EXPECT_EQ(player->warpIndex, cPlBase::kNoWarp);
    EXPECT_NE(player->controlFlags & cPlBase::kControlSnapGround, 0u);
    EXPECT_EQ(player->getMotion().getValue(IceObjMotion::kScaleX), 1.0f);

    // The crouching box and view follow the crouch bit.
    EXPECT_EQ(player->getBodyBox().height, 24.0f);
    EXPECT_EQ(player->getViewRect().height, 64);
    // Setting the crouch bit alone is enough; the box, view and center are read from it on each
    // query.
    player->stateFlags |= cPlBase::kStateCrouch;
    EXPECT_EQ(player->getBodyBox().height, 12.0f);
    EXPECT_EQ(player->getViewRect().y, 16);
    // The crouching box is 12 high, so its center sits at half of that, 6 above the floor.
    EXPECT_EQ(player->getBodyCenter(), IceVector3(kStartX, kFloorY + 6.0f, 0.0f));
}

TEST_F(cPlBaseTest, TheFirstFrameSnapsOntoTheGroundBelow)
{
    struct Case
    {
        float y;
        float expected;
    };
    // From above (a fall of any height) and from inside the floor the feet land on its top.
    const Case cases[] = {{kFloorY, kFloorY}, {kFloorY + 40.0f, kFloorY}, {kFloorY - 6.0f, kFloorY}};
    buildFloor();
    float x = 40.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.y);
        cTestPlayer* player = place(x, c.y);
        // Each case places a new player 40 pixels further right so the players do not stand on one
        // another.
        x += 40.0f;
        step(1);
        EXPECT_FLOAT_EQ(player->getPos().y, c.expected);
        EXPECT_EQ(player->wasOnGround, 1);
        EXPECT_TRUE(player->isOnGround());
        step(1);
        // The snap request is cleared after it has been used once, so a later frame does not snap
        // again.
        EXPECT_EQ(player->controlFlags & cPlBase::kControlSnapGround, 0u) << "a one-frame request";
    }
}

TEST_F(cPlBaseTest, VitalAndMaximumComeFromTheGameDataOnTheFirstFrame)
{
    // The record holds life per party member; the player copies it only on its first frame.
    cGameData& record = startNewGame();
    record.setMemberMaxLife(cPlBase::kCharCorvia, 14);
    record.setMemberLife(cPlBase::kCharCorvia, 9);
    buildFloor();
    cTestPlayer* player = place(kStartX, kFloorY, cPlBase::kCharCorvia);
    // The not-started bit is what makes the first frame read the record; it is cleared after that
    // frame.
    player->stateFlags |= cPlBase::kStateNotStarted;
    step(1);
    EXPECT_EQ(player->getMaxVital(), 14);
    EXPECT_EQ(player->getVital(), 9);
    EXPECT_EQ(player->stateFlags & cPlBase::kStateNotStarted, 0u);
    // Read once: later changes of the record do not reach a running player.
    record.setMemberLife(cPlBase::kCharCorvia, 3);
    step(1);
    EXPECT_EQ(player->getVital(), 9);
}

TEST_F(cPlBaseTest, WithoutAGameDataThePlayerKeepsItsOwnVitalAndRuns)
{
    // With no game data set, the player must run without it and keep the values given directly.
    sGameManager::instance()->setGameData(nullptr);
    buildFloor();
    cTestPlayer* player = place();
    player->setMaxVital(16);
    player->setVital(11);
    step(3);
    EXPECT_EQ(player->getMaxVital(), 16);
    EXPECT_EQ(player->getVital(), 11);
    EXPECT_EQ(player->getSubWeapon(), 0);
    EXPECT_EQ(player->getWeaponPoints(), 0);
    // Consuming points and asking about charging must both work without a record; canCharge then
    // answers false.
    player->consumeWeaponPoints(2);
    player->inputCurrent.attackHeld = 1;
    EXPECT_FALSE(player->canCharge());
    // Three frames ran, so the update counter shows the player kept updating.
    EXPECT_EQ(player->updatedFrames, 3);
}

TEST_F(cPlBaseTest, AFrozenPlayerRunsNoTimers)
{
    buildFloor();
    cTestPlayer* player = place();
    step(1);
    // The frozen bit is set after the first frame so the start-up work has already run.
    player->controlFlags |= cPlBase::kControlFrozen;
    player->invincibleTimer = 1.0f;
    player->attackUpTimer = 1.0f;
    player->dashTimer = 1.0f;
    const int32_t updated = player->updatedFrames;
    // Five frozen frames leave the counter and all three timers untouched.
    step(5);
    EXPECT_EQ(player->updatedFrames, updated);
    EXPECT_EQ(player->invincibleTimer, 1.0f);
    EXPECT_EQ(player->attackUpTimer, 1.0f);
    EXPECT_EQ(player->dashTimer, 1.0f);
    player->controlFlags &= ~cPlBase::kControlFrozen;
    step(1);
    EXPECT_EQ(player->updatedFrames, updated + 1);
    // One frame after unfreezing, the invincible and attack-up timers drop by exactly one step;
    // the dash timer is not checked because it also depends on input.
    EXPECT_FLOAT_EQ(player->invincibleTimer, 1.0f - kDt);
    EXPECT_FLOAT_EQ(player->attackUpTimer, 1.0f - kDt);
}

TEST_F(cPlBaseTest, InvincibilityReachingZeroStopsTheBlinkAndMarksThatFrameOnly)
{
    buildFloor();
    cTestPlayer* player = place();
    step(1);
    // Two steps of invincibility: the first frame leaves kDt, the second reaches zero.
    player->invincibleTimer = 2.0f * kDt;
    // A negative blink length keeps blinking until something stops it; here reaching zero does.
    player->startBlink(-1.0f);
    ASSERT_TRUE(player->getColorCycle().hasChannel(cPlBase::kBlinkComponent));
    step(1);
    EXPECT_FLOAT_EQ(player->invincibleTimer, kDt);
    EXPECT_EQ(player->stateFlags & cPlBase::kStateInvincibleEnded, 0u);
    EXPECT_TRUE(player->getColorCycle().hasChannel(cPlBase::kBlinkComponent));
    step(1);
    EXPECT_EQ(player->invincibleTimer, 0.0f);
    // The ended bit is raised only on the frame the timer reaches zero and cleared again the next
    // frame.
    EXPECT_NE(player->stateFlags & cPlBase::kStateInvincibleEnded, 0u);
    EXPECT_FALSE(player->getColorCycle().hasChannel(cPlBase::kBlinkComponent));
    step(1);
    EXPECT_EQ(player->stateFlags & cPlBase::kStateInvincibleEnded, 0u);
}

TEST_F(cPlBaseTest, StartInvincibilityBlinksForThreeSeconds)
{
    buildFloor();
    cTestPlayer* player = place();
    // The start-invincibility request is consumed on the first frame and turns into a blinking
    // invincibility of about three seconds.
    player->controlFlags |= cPlBase::kControlStartInvincible;
    step(1);
    EXPECT_EQ(player->controlFlags & cPlBase::kControlStartInvincible, 0u);
    EXPECT_TRUE(player->getColorCycle().hasChannel(cPlBase::kBlinkComponent));
    // After one frame the timer is still above three seconds less two steps.
    EXPECT_GT(player->invincibleTimer, 3.0f - 2.0f * kDt);
    // Records the ended bit each frame so the number of frames it was set can be counted
    // afterwards.
    watch("ended", [player] { return (player->stateFlags & cPlBase::kStateInvincibleEnded) != 0 ? 1 : 0; });
    // 200 frames leave room for the three seconds, 180 frames, to run out.
    ASSERT_TRUE(runUntil([&] { return player->invincibleTimer == 0.0f; }, 200));
    EXPECT_FALSE(player->getColorCycle().hasChannel(cPlBase::kBlinkComponent));
    step(1);
    int32_t endedFrames = 0;
    for (const std::string& line : records())
    {
        endedFrames += line.ends_with(" ended = 1") ? 1 : 0;
    }
    // Exactly one recorded frame shows the ended bit.
    EXPECT_EQ(endedFrames, 1);
}

TEST_F(cPlBaseTest, TheDashTimerRunsWhileTheFacingIsHeldAndNeverRunsOutInTheAir)
{
    struct Case
    {
        const char* what;
        float inputX;
        uint8_t dashHeld;
        bool inAir;
        float expected;
    };
    // Each case starts the dash timer at 0.5 and runs one updateFrame; holding the facing
    // direction or the dash button lets it run down normally.
    const Case cases[] = {
        {"facing held", 1.0f, 0, false, 0.5f - kDt},
        {"dash button held", 0.0f, 1, false, 0.5f - kDt},
        {"let go on the ground", 0.0f, 0, false, 0.0f},
        {"turned away on the ground", -1.0f, 0, false, 0.0f},
        {"let go in the air", 0.0f, 0, true, kDt},
    };
    buildFloor();
    cTestPlayer* player = place();
    step(1);
    // No-move keeps the frames from moving the player, so only the timer logic is exercised.
    player->controlFlags |= cPlBase::kControlNoMove;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        player->dashTimer = 0.5f;
        player->inputCurrent.x = c.inputX;
        player->inputCurrent.dashHeld = c.dashHeld;
        // The ground flag is set directly because the player cannot jump or fall here.
        player->setOnGroundFlag(c.inAir ? 0 : 1);
        EXPECT_TRUE(player->updateFrame());
        EXPECT_FLOAT_EQ(player->dashTimer, c.expected);
    }
}

TEST_F(cPlBaseTest, VoicesPlayOnTheirOwnChannels)
{
    buildFloor();
    cTestPlayer* player = place();
    step(1);
    // Voice indices past the table and negative ones are refused.
    EXPECT_FALSE(player->playVoice(10));
    EXPECT_FALSE(player->playVoice(-1));
    // Table entry 2 holds no sound, so it plays nothing and its channel stays empty.
    EXPECT_FALSE(player->playVoice(2)) << "a {0, 0} entry plays nothing";
    EXPECT_FALSE(player->voices[2]);

    EXPECT_TRUE(player->playVoice(cPlBase::kVoiceLanding));
    // The landing voice uses channel 0 and the hash listed in kVoices[0].
    EXPECT_TRUE(soundStarted(0, cTestPlayer::kVoices[0].hash));
    IceSSoundEng::IcePlayer::SPtr first = player->voices[0];
    ASSERT_TRUE(first);
    // Playing the channel again stops the sound that still plays.
    EXPECT_TRUE(player->playVoice(cPlBase::kVoiceLanding));
    EXPECT_NE(player->voices[0], first);
    EXPECT_FALSE(first->isPlaying());

    // The landing voice stays silent when asked quietly or after walking off a ledge.
    player->voices[0].reset();
    // Asked quietly, the landing voice stays silent.
    player->playLandingVoice(true);
    EXPECT_FALSE(player->voices[0]);
    // After walking off a ledge the landing voice also stays silent.
    player->stateFlags |= cPlBase::kStateWalkedOff;
    player->playLandingVoice(false);
    EXPECT_FALSE(player->voices[0]);
    player->stateFlags &= ~cPlBase::kStateWalkedOff;
    player->playLandingVoice(false);
    EXPECT_TRUE(player->voices[0]);

    // The post-process lets go of a voice once its sound has ended.
    ASSERT_TRUE(runUntil([&] { return !player->voices[0]; }, 120));
}

TEST_F(cPlBaseTest, ThePostProcessClearsTheFrameRequests)
{
    buildFloor();
    cTestPlayer* player = place();
    step(1);
    player->pushX = 3.0f;
    player->pushY = -2.0f;
    player->pushWord = 7;
    // Sets two script buttons the frame clears and one unrelated bit, 0x20000000, that it keeps.
    player->scriptButtons = cPlBase::kScriptAttack | cPlBase::kScriptSignal | 0x20000000u;
    player->controlFlags |= cPlBase::kControlFinishingBlow | cPlBase::kControlScreenClamp;
    step(1);
    EXPECT_EQ(player->pushX, 0.0f);
    EXPECT_EQ(player->pushY, 0.0f);
    EXPECT_EQ(player->pushWord, 0u);
    // The signal is cleared but latched for one frame; the unrelated bit is kept and the attack
    // bit cleared.
    EXPECT_EQ(player->scriptButtons, cPlBase::kScriptSignalLatched | 0x20000000u);
    // The finishing-blow request is among the frame requests and is cleared; the screen clamp is
    // not, and stays.
    EXPECT_EQ(player->controlFlags & cPlBase::kControlFrameRequests, 0u);
    EXPECT_NE(player->controlFlags & cPlBase::kControlScreenClamp, 0u);
    step(1);
    // One frame later the latch is gone and only the unrelated bit remains.
    EXPECT_EQ(player->scriptButtons, 0x20000000u) << "the latched signal lasts one frame";
}

TEST_F(cPlBaseTest, ConsumingWeaponPointsNeverGoesBelowZero)
{
    cGameData& record = startNewGame();
    record.setMaxWeaponPoints(30);
    buildFloor();
    cTestPlayer* player = place();
    struct Case
    {
        uint8_t points;
        int32_t cost;
        uint8_t left;
    };
    // Spending more than is left stops at zero: 3 - 5 gives 0 and 0 - 1 gives 0, while 10 - 4
    // gives 6.
    for (const Case& c : {Case{3, 5, 0}, Case{10, 4, 6}, Case{5, 5, 0}, Case{0, 1, 0}})
    {
        record.setWeaponPoints(c.points);
        player->consumeWeaponPoints(c.cost);
        EXPECT_EQ(record.getWeaponPoints(), c.left) << int(c.points) << " - " << c.cost;
    }
}

TEST_F(cPlBaseTest, OnlyInputBeyondHalfTurnsThePlayer)
{
    buildFloor();
    cTestPlayer* player = place();
    step(1);
    struct Case
    {
        float x;
        int32_t direction;
        float scaleX;
    };
    // In order: each row starts from the facing the row before left.
    const Case cases[] = {{-0.5f, 0, 1.0f}, {-0.51f, 1, -1.0f}, {0.5f, 1, -1.0f}, {0.0f, 1, -1.0f},
                          {1.0f, 0, 1.0f},  {0.5f, 0, 1.0f},    {-1.0f, 1, -1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        player->inputCurrent.x = c.x;
        player->faceInputDirection();
        EXPECT_EQ(player->getDirection(), c.direction);
        EXPECT_EQ(player->getMotion().getValue(IceObjMotion::kScaleX), c.scaleX);
    }
}

TEST_F(cPlBaseTest, OnlyTorhavenChargesAndOnlyWithTheChargeFlag)
{
    struct Case
    {
        const char* what;
        int32_t type;
        int32_t character;
        bool flag;
        bool bossRush;
        bool held;
        uint32_t control;
        bool expected;
    };
    // Charging needs character Torhaven, the attack button held and no no-charge bit; the charge
    // flag is needed except in game type 2 outside a boss rush.
    const Case cases[] = {
        {"Torhaven with the flag", 0, cPlBase::kCharTorhaven, true, false, true, 0, true},
        {"Torhaven without the flag", 0, cPlBase::kCharTorhaven, false, false, true, 0, false},
        {"another character", 0, cPlBase::kCharCorvia, true, false, true, 0, false},
        {"the button not held", 0, cPlBase::kCharTorhaven, true, false, false, 0, false},
        {"charging forbidden", 0, cPlBase::kCharTorhaven, true, false, true, cPlBase::kControlNoCharge, false},
        {"game type 2 needs no flag", 2, cPlBase::kCharTorhaven, false, false, true, 0, true},
        {"game type 2 in a boss rush needs it", 2, cPlBase::kCharTorhaven, false, true, true, 0, false},
        {"game type 2 in a boss rush with it", 2, cPlBase::kCharTorhaven, true, true, true, 0, true},
    };
    buildFloor();
    float x = 20.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh record per case keeps the flag of one case out of the next.
        cGameData& record = startNewGame(c.type, 0);
        if (c.type == 2 && !c.flag)
        {
            // A new game of type 2 starts with the flag; an empty record is of type 2 without it.
            record.reset();
        }
        if (c.flag)
        {
            record.setFlag(cPlBase::kFlagCharge);
        }
        sGameManager::instance()->setBossRush(c.bossRush, false, false);
        cTestPlayer* player = place(x, kFloorY, c.character);
        // Each player is placed 20 pixels further right so the players do not overlap.
        x += 20.0f;
        player->inputCurrent.attackHeld = c.held ? 1 : 0;
        player->controlFlags |= c.control;
        EXPECT_EQ(player->canCharge(), c.expected);
    }
    // Boss rush is global game-manager state, so it is switched off to leave later tests
    // unaffected.
    sGameManager::instance()->setBossRush(false, false, false);
}

TEST_F(cPlBaseTest, ChargeTimeIsDroppedWheneverChargingIsNotAllowed)
{
    cGameData& record = startNewGame();
    record.setFlag(cPlBase::kFlagCharge);
    buildFloor();
    cTestPlayer* player = place();
    step(1);
    player->chargeTimer = 0.7f;
    hold(kAttack);
    step(2);
    // Holding attack makes the charge time grow from 0.7.
    EXPECT_GT(player->chargeTimer, 0.7f) << "kept while the button is held";
    player->controlFlags |= cPlBase::kControlNoCharge;
    step(1);
    // The no-charge bit drops the charge time to zero in one frame.
    EXPECT_EQ(player->chargeTimer, 0.0f);
    player->controlFlags &= ~cPlBase::kControlNoCharge;
    step(1);
    // Once the bit is cleared, holding attack charges again from zero.
    EXPECT_GT(player->chargeTimer, 0.0f);
    release(kAttack);
    step(2);
    // Releasing attack drops the charge time within two frames.
    EXPECT_EQ(player->chargeTimer, 0.0f) << "dropped once the button is let go";
}

TEST_F(cPlBaseTest, TheTimeStepIsSecondsAtTheWorksSpeedComputedOncePerFrame)
{
    buildFloor();
    cTestPlayer* player = place();
    step(1);
    EXPECT_FLOAT_EQ(player->getTimeStep(), 1.0f / 60.0f);
    // A scale set during the frame does not change the step already worked out for that frame.
    player->setTimeScale(0.5f);
    EXPECT_FLOAT_EQ(player->getTimeStep(), 1.0f / 60.0f) << "the speed is remembered for the frame";
    step(1);
    // On the next frame the step becomes 0.5 times one sixtieth.
    EXPECT_FLOAT_EQ(player->getTimeStep(), 0.5f / 60.0f);
    EXPECT_FLOAT_EQ(player->getHalfStepSquared(), 0.5f * 0.25f / 60.0f);

    IceObjParams* parent = player->getTransformParent();
    ASSERT_NE(parent, nullptr);
    const float parentScale = parent->getOwnTimeScale();
    parent->setTimeScale(0.5f);
    step(1);
    // The parent's 0.5 and the player's own 0.5 multiply: 0.25 times one sixtieth.
    EXPECT_FLOAT_EQ(player->getTimeStep(), 0.25f / 60.0f) << "the parent's scale is inherited";
    // Clearing the inherit bit for the time scale drops the parent's share, leaving 0.5 times one
    // sixtieth.
    player->setInheritMask(player->getInheritMask() & ~IceObjParams::kInheritTimeScale);
    step(1);
    EXPECT_FLOAT_EQ(player->getTimeStep(), 0.5f / 60.0f);
    IceFrameClock::get().setTimeStep(2.0f);
    // The application's step is read on every call, so a changed clock step shows at once, without
    // a new frame.
    EXPECT_FLOAT_EQ(player->getTimeStep(), 1.0f / 60.0f) << "the application's step is read every time";
    // The clock and the parent's scale are shared objects, so both are restored for the tests that
    // follow.
    IceFrameClock::get().setTimeStep(IceFrameClock::kDefaultTimeStep);
    parent->setTimeScale(parentScale);
}

TEST_F(cPlBaseTest, WarpMarkersAreCountedFromTheRoomsNamedPositions)
{
    buildFloor({{"Warp0", 40.0f, 16.0f},
                {"Warp1", 200.0f, 16.0f},
                {"Warp2", 80.0f, 16.0f},
                {"Warp7", 300.0f, 16.0f},
                {"Warp50", 60.0f, 16.0f},
                {"Exit", 20.0f, 16.0f}});
    cTestPlayer* player = place();
    // Warp0, Warp1, Warp2 and Warp7 count; Warp50 lies outside the counted range and Exit is no
    // warp.
    EXPECT_EQ(player->warpCount, 4) << "Warp0-Warp49 present, gaps included";
    EXPECT_EQ(player->warpIndex, cPlBase::kNoWarp);
}

TEST_F(cPlBaseTest, WithoutPlacementsThereAreNoWarps)
{
    // With no room built there are no named positions, so no warps are counted.
    cTestPlayer* player = place();
    EXPECT_EQ(player->warpCount, 0);
}

TEST_F(cPlBaseTest, TheShellCounterRunsDownToItsFloor)
{
    buildFloor();
    cTestPlayer* player = place();
    step(1);
    cPlWork::cShellCounter* counter = player->getShellCounter();
    ASSERT_NE(counter, nullptr);
    counter->timer = 2.0f;
    step(1);
    // In one frame the counter's timer drops from 2.0 to 1.0.
    EXPECT_FLOAT_EQ(counter->timer, 1.0f);
    counter->timer = cPlWork::kShellTimerFloor + 0.5f;
    step(1);
    // A timer half a step above the floor stops at the floor instead of passing it.
    EXPECT_EQ(counter->timer, cPlWork::kShellTimerFloor);
}

TEST_F(cPlBaseTest, TheSharedQueriesReadTheFlagWords)
{
    buildFloor();
    cTestPlayer* player = place();
    EXPECT_TRUE(player->isActive());
    // Dying and dead each make the player inactive on their own.
    player->stateFlags = cPlBase::kStateDying;
    EXPECT_FALSE(player->isActive());
    player->stateFlags = cPlBase::kStateDead;
    EXPECT_FALSE(player->isActive());
    player->stateFlags = 0;

    struct Case
    {
        uint32_t state;
        uint32_t move;
        bool canAttack;
    };
    // Attacking is refused while damaged, while changing, or while sliding; an attack motion in
    // progress does not refuse it.
    for (const Case& c : {Case{0, 0, true}, Case{cPlBase::kStateDamaged, 0, false},
                          Case{cPlBase::kStateChanging, 0, false}, Case{0, cPlBase::kMoveSliding, false},
                          Case{cPlBase::kStateAttackMotion, 0, true}})
    {
        player->stateFlags = c.state;
        player->moveFlags = c.move;
        EXPECT_EQ(player->canAttack(), c.canAttack) << c.state << " " << c.move;
    }
    player->stateFlags = 0;
    player->moveFlags = 0;

    // The sub-weapon needs its button pressed and no no-sub-weapon bit.
    player->inputCurrent.subPressed = 1;
    EXPECT_TRUE(player->canUseSubWeapon());
    player->controlFlags |= cPlBase::kControlNoSubWeapon;
    EXPECT_FALSE(player->canUseSubWeapon());

    EXPECT_TRUE(player->canMove());
    player->controlFlags |= cPlBase::kControlNoMove;
    EXPECT_FALSE(player->canMove());
    player->controlFlags &= ~cPlBase::kControlNoMove;
    // Changing forbids moving just as the no-move bit does.
    player->stateFlags |= cPlBase::kStateChanging;
    EXPECT_FALSE(player->canMove());

    // Exact float comparisons pin the value: 219.99998 is returned, not 220.
    EXPECT_EQ(player->getJumpSpeed(), 219.99998f);
    EXPECT_NE(player->getJumpSpeed(), 220.0f);
    EXPECT_EQ(player->getLowGravity(), 733.33325f);
    EXPECT_EQ(player->getMapAttrMask(), 0x20060000u);
    EXPECT_FALSE(player->isLowGravity());
    // Low gravity is tied to the jumping state: off on the ground, on once jumping is set.
    player->jumping = 1;
    EXPECT_TRUE(player->isLowGravity());
}

namespace
{
/// Tells which action the coroutine set started and how often each ran.
class cActionProbe : public cTestPlayer
{
public:
    // Each overridden coroutine counts the frames it has run, so a test can see which action the
    // player started and that the input coroutine runs beside it.
    bool co_updateEntry(IceContext& ctx, IceContext::Stack& st) override { return count(entry, ctx, st); }
    bool co_updateChangeAction(IceContext& ctx, IceContext::Stack& st) override
    {
        return count(change, ctx, st);
    }
    bool co_updateCommonAction(IceContext& ctx, IceContext::Stack& st) override
    {
        return count(common, ctx, st);
    }
    bool co_updateDefaultInput(IceContext& ctx, IceContext::Stack& st) override
    {
        return count(input, ctx, st);
    }

    int32_t entry = 0;
    int32_t change = 0;
    int32_t common = 0;
    int32_t input = 0;

private:
    // Loops forever, adding one to the given counter and yielding, so the counter equals the
    // frames the coroutine has run; it keeps no locals of its own.
    bool count(int32_t& counter, IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        for (;;)
        {
            ++counter;
            ICE_CO_YIELD();
        }
        ICE_CO_FINISH();
    }
};
} // namespace

TEST_F(cPlBaseTest, TheFirstActionFollowsTheEntryAndChangeBits)
{
    struct Case
    {
        const char* what;
        uint32_t control;
        uint32_t state;
        // Points at the counter the case expects to have run, read through probe->*c.ran.
        int32_t cActionProbe::*ran;
    };
    // Entry wins over a change; without entry a change starts the change action; without either
    // the common action runs.
    const Case cases[] = {
        {"entry", cPlBase::kControlEntry, 0, &cActionProbe::entry},
        {"entry before a change", cPlBase::kControlEntry, cPlBase::kStateChanging, &cActionProbe::entry},
        {"arrival after a change", 0, cPlBase::kStateChanging, &cActionProbe::change},
        {"neither", 0, 0, &cActionProbe::common},
    };
    buildFloor();
    float x = 40.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        cActionProbe* probe = nullptr;
        // Flags are set before the player is placed so the first frame already sees them.
        placePlayer(
            [&]
            {
                probe = new cActionProbe;
                probe->controlFlags |= c.control;
                probe->stateFlags |= c.state;
                return probe;
            },
            x, kFloorY);
        x += 40.0f;
        step(3);
        EXPECT_EQ(probe->*c.ran, 3);
        // Exactly one of the three actions runs in each of the three frames.
        EXPECT_EQ(probe->entry + probe->change + probe->common, 3) << "one action at a time";
        // The input coroutine runs every frame beside the action.
        EXPECT_EQ(probe->input, 3);
    }
}

TEST_F(cPlBaseTest, DemoControlStartsWithoutThePadInputAndRestartingKeepsOneCoroutineAGroup)
{
    buildFloor();
    cActionProbe* probe = nullptr;
    placePlayer(
        [&]
        {
            probe = new cActionProbe;
            // In demo control the player starts without the pad input coroutine.
            probe->controlFlags |= cPlBase::kControlDemo;
            return probe;
        },
        kStartX, kFloorY);
    step(2);
    EXPECT_EQ(probe->input, 0);
    EXPECT_EQ(probe->common, 2);
    // Counts the running coroutine contexts before the restart.
    const int32_t contexts = probe->getLiveContextCount();
    probe->controlFlags &= ~cPlBase::kControlDemo;
    // Restarting between frames keeps one coroutine per group: only the input coroutine is added.
    betweenFrames([&] { probe->startCoroutines(); });
    step(2);
    EXPECT_EQ(probe->getLiveContextCount(), contexts + 1) << "the input coroutine joined, nothing doubled";
    EXPECT_EQ(probe->input, 2);
    // The common action keeps counting on from 2 to 4, and the input coroutine counts its own 2
    // frames.
    EXPECT_EQ(probe->common, 4);
}

TEST_F(cPlBaseTest, HarmlessGimmicksNeverHitThePlayer)
{
    buildFloor();
    cTestPlayer* player = place();
    step(1);
    struct Case
    {
        uint32_t kind;
        int32_t attackValue;
        bool hits;
    };
    // A gimmick with attack value 0 never hits; one with 2 hits, and an enemy hits even with 0.
    for (const Case& c : {Case{cWork::kKindGimmick, 0, false}, Case{cWork::kKindGimmick, 2, true},
                          Case{cWork::kKindEnemy, 0, true}})
    {
        SCOPED_TRACE(c.kind);
        IceTSharedPointer<cTestActor> attacker(new cTestActor(c.kind));
        attacker->getHitParams().attackValue = c.attackValue;
        const IceSHitEng::IceHitRecord record = cScriptedAttacker::makeRecord(*player, *attacker, true);
        // Calls the cPlWork version of canHitTarget by qualifying it.
        EXPECT_EQ(player->cPlWork::canHitTarget(attacker.get(), record), c.hits);
    }
}

TEST_F(cPlBaseTest, ABossRushWithTheRefillOptionKeepsTheWeaponPointsFull)
{
    struct Case
    {
        bool bossRush;
        bool refill;
        uint8_t expected;
    };
    cGameData& record = startNewGame();
    record.setMaxWeaponPoints(20);
    buildFloor();
    ASSERT_NE(place(), nullptr);
    step(1);
    // The weapon points are refilled to the maximum of 20 only with both boss rush and the refill
    // option; otherwise they stay at 2.
    for (const Case& c : {Case{true, true, 20}, Case{true, false, 2}, Case{false, true, 2}})
    {
        SCOPED_TRACE(testing::Message() << c.bossRush << c.refill);
        record.setWeaponPoints(2);
        sGameManager::instance()->setBossRush(c.bossRush, c.refill, false);
        step(1);
        EXPECT_EQ(record.getWeaponPoints(), c.expected);
    }
    sGameManager::instance()->setBossRush(false, false, false);
}

TEST_F(cPlBaseTest, ResetClearsTheStateAndLetsGoOfVoicesAndEffects)
{
    buildFloor({{"Warp0", 40.0f, 16.0f}});
    cTestPlayer* player = place();
    step(1);
    IceTSharedPointer<cTestActor> effect(new cTestActor);
    player->chargeEffect = effect.get();
    player->dashEffect = effect.get();
    ASSERT_TRUE(player->playVoice(cPlBase::kVoiceDamage));
    // Every flag bit is set so the reset has to clear all of them.
    player->stateFlags = ~0u;
    player->controlFlags = ~0u;
    player->velocityX = 50.0f;
    player->stairsFlags = 3;
    player->warpIndex = 0;
    player->dashTapDir = -1.0f;
    player->setPos({64.0f, 80.0f, 0.0f});
    player->resetState();
    EXPECT_EQ(player->stateFlags, 0u);
    EXPECT_EQ(player->controlFlags, 0u);
    EXPECT_EQ(player->velocityX, 0.0f);
    EXPECT_EQ(player->stairsFlags, 0);
    EXPECT_EQ(player->dashTapDir, 0.0f);
    EXPECT_EQ(player->warpIndex, cPlBase::kNoWarp);
    // The warp count stays 1 from the room's single marker; only the chosen warp is reset.
    EXPECT_EQ(player->warpCount, 1);
    EXPECT_EQ(player->chargeEffect.get(), nullptr);
    EXPECT_EQ(player->dashEffect.get(), nullptr);
    EXPECT_FALSE(player->voices[cPlBase::kVoiceDamage]);
    // The frame position is taken from the position the player holds at reset, (64, 80).
    EXPECT_EQ(player->framePos, IceVector3(64.0f, 80.0f, 0.0f));
    EXPECT_TRUE(player->motionLabel.equals("main"));
}

TEST_F(cPlBaseTest, APlayerThatGoesStopsItsVoices)
{
    buildFloor();
    cTestPlayer* player = place();
    step(1);
    ASSERT_TRUE(player->playVoice(cPlBase::kVoiceDamage));
    IceSSoundEng::IcePlayer::SPtr voice = player->voices[cPlBase::kVoiceDamage];
    ASSERT_TRUE(voice->isPlaying());
    // A weak link to the player becomes null once the player is gone.
    IceWeakLink<cPlBase> link = player->selfLink.get();
    player->requestEnd();
    // Five frames are enough for the end request to remove the player, and its voice must stop
    // with it.
    ASSERT_TRUE(runUntil([&] { return link.get() == nullptr; }, 5));
    EXPECT_FALSE(voice->isPlaying());
}

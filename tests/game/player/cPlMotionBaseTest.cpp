// The characters' motion control, frame by frame: requests stored by playMotion and applied once a frame.

#include "game/player/cPlMotionBase.h"

#include "engine/world/IceObjSeq.h"
#include "tests/game/player/cPlSpriteRoomTest.h"

#include <gtest/gtest.h>

using cPlMotionBaseTest = cPlSpriteRoomTest;

// Before any frame, the current index equals kMotionCount, the motion hash is 0 and isMotionEnded
// is true. The first step starts the stand motion (index 0) on the player's draw layer.
TEST_F(cPlMotionBaseTest, TheFirstFrameStartsMotionZero)
{
    buildFloor();
    cTestPlayer* player = place();
    EXPECT_EQ(player->getCurrentIndex(), cTestPlayer::kMotionCount) << "no motion before the first frame";
    EXPECT_EQ(player->getCurrentMotion(), 0u);
    EXPECT_TRUE(player->isMotionEnded()) << "no sequence player yet";
    step(1);
    EXPECT_EQ(starts(motion(cTestPlayer::kStand)), 1);
    EXPECT_EQ(player->getCurrentIndex(), cTestPlayer::kStand);
    EXPECT_EQ(player->getCurrentMotion(), motion(cTestPlayer::kStand));
    EXPECT_EQ(player->getSeq()->getLayer(), cPlBase::kDrawLayer);
    EXPECT_EQ(player->getDrawLayer(), cPlBase::kDrawLayer);
}

// A request is stored and reapplied every frame. Restart 0 starts a motion only when it differs
// from the current one, and restart 1 starts it again on each frame.
TEST_F(cPlMotionBaseTest, ARequestRepeatedEveryFrameStartsOnceUnlessRestartIsSet)
{
    buildFloor();
    cTestPlayer* player = place();
    ownSprite(*player);
    step(1);
    for (int32_t i = 0; i < 5; ++i)
    {
        player->playMotion(cTestPlayer::kWalk, 0, 0.0f, 0);
        step(1);
    }
    EXPECT_EQ(starts(motion(cTestPlayer::kWalk)), 1);
    for (int32_t i = 0; i < 4; ++i)
    {
        // Four frames with restart 1 add four starts to the first: 1 + 4 = 5.
        player->playMotion(cTestPlayer::kWalk, 1, 0.0f, 0);
        step(1);
    }
    EXPECT_EQ(starts(motion(cTestPlayer::kWalk)), 5) << "restart 1 starts it again on every frame";
    // The restart flag stays as the last request left it: it restarts until a request with 0 comes.
    step(2);
    // Two frames with no new request still restart, because the stored request still carries 1: 5
    // + 2 = 7.
    EXPECT_EQ(starts(motion(cTestPlayer::kWalk)), 7);
    EXPECT_EQ(player->getRestartFlag(), 1);
    player->playMotion(cTestPlayer::kWalk, 0, 0.0f, 0);
    step(3);
    EXPECT_EQ(starts(motion(cTestPlayer::kWalk)), 7);
    // Switching between two motions restarts at each switch.
    player->playMotion(cTestPlayer::kCrouch, 0, 0.0f, 0);
    step(1);
    player->playMotion(cTestPlayer::kWalk, 0, 0.0f, 0);
    step(1);
    EXPECT_EQ(starts(motion(cTestPlayer::kCrouch)), 1);
    EXPECT_EQ(starts(motion(cTestPlayer::kWalk)), 8);
}

// In the same frame the start is followed by one advance, so the offset between the two readings
// is exactly the start time.
TEST_F(cPlMotionBaseTest, AStartTimeStartsTheMotionThatFarIn)
{
    buildFloor();
    cTestPlayer* player = place();
    ownSprite(*player);
    step(1);
    // The same frame's advance follows the start, so the two differ by exactly the start time.
    player->playMotion(cTestPlayer::kDamage, 0, 0.0f, 0);
    step(1);
    const float fromStart = player->getMotionTime();
    player->playMotion(cTestPlayer::kDead, 0, 12.5f, 0);
    step(1);
    EXPECT_FLOAT_EQ(player->getMotionTime() - fromStart, 12.5f);
    // 40 is the dead motion's length, so the start time did not change the end.
    EXPECT_FLOAT_EQ(player->getMotionEndTime(), 40.0f) << "the length of the dead motion";
}

// perFrame is measured from two frames. Seeking to the current time adds nothing beyond one normal
// advance, and each applied seek resets the seek time to kNoSeek.
TEST_F(cPlMotionBaseTest, ASeekToThePlayTimeChangesNothingAndIsCleared)
{
    buildFloor();
    cTestPlayer* player = place();
    ownSprite(*player);
    step(4);
    const float before = player->getMotionTime();
    step(1);
    const float perFrame = player->getMotionTime() - before;
    ASSERT_GT(perFrame, 0.0f);

    player->setMotionTime(player->getMotionTime());
    const float now = player->getMotionTime();
    step(1);
    EXPECT_FLOAT_EQ(player->getMotionTime(), now + perFrame);
    EXPECT_EQ(player->getSeekTime(), cPlMotionBase::kNoSeek);

    // A seek elsewhere moves the running motion there, once.
    player->setMotionTime(3.0f);
    step(1);
    // Moved to 3, then advanced once in the same frame.
    EXPECT_FLOAT_EQ(player->getMotionTime(), 3.0f + perFrame);
    EXPECT_EQ(player->getSeekTime(), cPlMotionBase::kNoSeek);
    step(1);
    EXPECT_FLOAT_EQ(player->getMotionTime(), 3.0f + 2.0f * perFrame);
}

// Indexes kMotionCount, 1000 and -1 are ignored even with restart 1. Walk stays current, and the
// record list gains no play.
TEST_F(cPlMotionBaseTest, AnIndexOutsideTheTableStartsNothing)
{
    buildFloor();
    cTestPlayer* player = place();
    ownSprite(*player);
    step(1);
    player->playMotion(cTestPlayer::kWalk, 0, 0.0f, 0);
    step(1);
    const size_t before = records().size();
    for (int32_t index : {static_cast<int32_t>(cTestPlayer::kMotionCount), 1000, -1})
    {
        SCOPED_TRACE(index);
        player->playMotion(index, 1, 0.0f, 0);
        step(1);
        EXPECT_EQ(player->getCurrentIndex(), cTestPlayer::kWalk);
        EXPECT_EQ(player->getCurrentMotion(), motion(cTestPlayer::kWalk));
    }
    EXPECT_EQ(records().size(), before) << "no sequence was played";
}

TEST_F(cPlMotionBaseTest, ResetAsksForMotionZero)
{
    buildFloor();
    cTestPlayer* player = place();
    ownSprite(*player);
    step(1);
    player->playMotion(cTestPlayer::kWalk, 0, 0.0f, 0);
    step(1);
    // tryResetMotion returns true and asks for index 0. The next frame starts stand for a second
    // time, the first being frame one.
    EXPECT_TRUE(player->tryResetMotion());
    step(1);
    EXPECT_EQ(player->getCurrentIndex(), cTestPlayer::kStand);
    EXPECT_EQ(starts(motion(cTestPlayer::kStand)), 2);
}

// The crouch motion plays once: within 30 frames it is both ended and finished. The looping stand
// motion still runs after 130 frames.
TEST_F(cPlMotionBaseTest, AMotionThatPlaysOnceEnds)
{
    buildFloor();
    cTestPlayer* player = place();
    ownSprite(*player);
    step(1);
    player->playMotion(cTestPlayer::kCrouch, 0, 0.0f, 0);
    step(1);
    EXPECT_FALSE(player->isMotionEnded());
    ASSERT_TRUE(runUntil([&] { return player->isMotionEnded(); }, 30));
    EXPECT_TRUE(player->isMotionFinished());
    // A looping motion does not end.
    player->playMotion(cTestPlayer::kStand, 0, 0.0f, 0);
    step(130);
    EXPECT_FALSE(player->isMotionEnded());
}

TEST_F(cPlMotionBaseTest, VisibilityAndDrawLayerReachTheSprite)
{
    buildFloor();
    cTestPlayer* player = place();
    ownSprite(*player);
    step(1);
    IceObjSeq* seq = player->getSeq();
    // setSpriteVisible reaches only the sequence. The work's own byte stays true, yet isVisible
    // reports false. setVisible sets both the work and the sequence.
    player->setSpriteVisible(false);
    EXPECT_FALSE(seq->getOwnVisible());
    EXPECT_TRUE(player->getOwnVisible()) << "the work keeps its own byte";
    EXPECT_FALSE(player->isVisible());
    player->setVisible(true);
    EXPECT_TRUE(seq->getOwnVisible());
    player->setVisible(false);
    EXPECT_FALSE(player->getOwnVisible());
    EXPECT_FALSE(seq->getOwnVisible());
    player->setDrawLayer(21);
    EXPECT_EQ(seq->getLayer(), 21);
    EXPECT_EQ(player->getDrawLayer(), 21);

    // The hidden control flag keeps the player hidden every frame.
    player->setVisible(true);
    // The hidden control flag is applied during the frame, overriding the setVisible(true) just
    // made.
    player->controlFlags |= cPlBase::kControlHidden;
    step(1);
    EXPECT_FALSE(player->getOwnVisible());
    EXPECT_FALSE(seq->getOwnVisible());
}

TEST_F(cPlMotionBaseTest, TheSpriteBoxesBecomeThePlayersHitBoxes)
{
    buildFloor();
    cTestPlayer* player = place();
    ownSprite(*player);
    step(2);
    // hits is a reference, so the checks after the later steps see the boxes as refreshed from the
    // new motion.
    const cHitParams& hits = player->getHitParams();
    ASSERT_EQ(hits.bodyBoxSets.size(), 1u);
    EXPECT_EQ(hits.bodyBoxSets[0].count, 1u);
    // Before the attack motion, either there is no attack set or its set has no boxes.
    EXPECT_TRUE(hits.attackBoxSets.empty() || hits.attackBoxSets[0].count == 0u);
    player->playMotion(cTestPlayer::kAttack, 0, 0.0f, 0);
    step(2);
    ASSERT_EQ(hits.attackBoxSets.size(), 1u);
    EXPECT_EQ(hits.attackBoxSets[0].count, 1u);
}

TEST_F(cPlMotionBaseTest, SubWeaponAndWeaponPointsComeFromTheGameData)
{
    // The new game's record is set up before players are placed, and each player reads its sub
    // weapon and points from it.
    cGameData& record = startNewGame();
    record.setSubWeapon(cPlBase::kCharOstric, 3);
    record.setMaxWeaponPoints(30);
    record.setWeaponPoints(12);
    buildFloor();
    cTestPlayer* ostric = place(kStartX, kFloorY, cPlBase::kCharOstric);
    EXPECT_EQ(ostric->getSubWeapon(), 3);
    EXPECT_EQ(ostric->getWeaponPoints(), 12);
    cTestPlayer* torhaven = place(kStartX + 40.0f, kFloorY, cPlBase::kCharTorhaven);
    EXPECT_EQ(torhaven->getSubWeapon(), record.getMember(cPlBase::kCharTorhaven).subWeapon);

    // subPressed is set directly so the check sees a Sub press without a frame.
    ostric->inputCurrent.subPressed = 1;
    EXPECT_TRUE(ostric->canUseSubWeaponWithPoints());
    ostric->controlFlags |= cPlBase::kControlNoSubWeapon;
    EXPECT_FALSE(ostric->canUseSubWeaponWithPoints());
    ostric->controlFlags &= ~cPlBase::kControlNoSubWeapon;
    // Setting sub weapon 0 in the record makes the next check fail, so the check reads the record
    // at the time of the call.
    record.setSubWeapon(cPlBase::kCharOstric, 0);
    EXPECT_FALSE(ostric->canUseSubWeaponWithPoints());

    // With the attack-motion bit set, canAttackUnlessAttacking refuses, while canAttack still
    // allows.
    ostric->stateFlags |= cPlBase::kStateAttackMotion;
    EXPECT_FALSE(ostric->canAttackUnlessAttacking());
    EXPECT_TRUE(ostric->canAttack()) << "the base rule lacks the attack-motion test";
}

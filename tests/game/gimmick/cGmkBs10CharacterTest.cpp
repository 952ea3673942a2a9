// The scripted character copies' base: the requests and the flags that guard them, the moves (walk, jump,
// falls, cancel, the slow-motion death flight), the armed damage reactions, the hit groups, the draw layer of
// a kneeling copy, the stun overlay, the first frame and the release.

#include "game/gimmick/cGmkBs10Character.h"

#include "engine/core/IceNameHash.h"
#include "engine/core/IceObjMotion.h"
#include "engine/world/IceObjSeq.h"
#include "game/framework/cScene.h"
#include "game/gimmick/cGmkBs10Copies.h"
#include "game/gimmick/cGmkBs10Ostric.h"
#include "game/gimmick/cGmkBs10Vekkel.h"
#include "tests/game/gimmick/cGmkBs10RoomFixture.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using cChar = cGmkBs10Character;

class cGmkBs10CharacterTest : public cGmkBs10RoomTest
{
protected:
    void SetUp() override
    {
        cGmkBs10RoomTest::SetUp();
        ASSERT_TRUE(wallRoom());
    }

    /// A Torhaven copy standing at x on the floor, after its first frame.
    cGmkBs10Torhaven* torhaven(float x, float y = kFloorY)
    {
        cGmkBs10Torhaven* copy = cGmkBs10Torhaven::create({x, y, 0.0f});
        EXPECT_NE(copy, nullptr);
        step(1);
        return copy;
    }

    /// An attacker of object kind `kind` under the player's layer.
    cScriptedAttacker* attacker(uint32_t kind, float x)
    {
        auto* a = new cScriptedAttacker(1);
        a->setType(kind);
        a->setPos({x, kFloorY, 0.0f});
        a->attachToLayer(cRoomRunner::kPlayerLayer, nullptr, true);
        return a;
    }

    /// Runs `attacker`'s blow into `copy` between two frames, as the hit pass would.
    void hit(cChar& copy, cScriptedAttacker& a)
    {
        betweenFrames([&] { cScriptedAttacker::deliver(copy, a, true); });
    }

    /// Steps until the copy's kBusy clears; false when it is still set after `limit` frames.
    bool untilIdle(cChar& copy, int32_t limit)
    {
        return runUntil([&] { return (copy.flags & cChar::kBusy) == 0; }, limit);
    }
};

// Each case gets a fresh copy, so flags left by one request never leak into the next case's check.
TEST_F(cGmkBs10CharacterTest, EachRequestIsRefusedOnlyWhileItsGuardBitIsSetAndCancelAndNoneNever)
{
    // One request under test: the bits that must make it refuse, and a bit it clears when it is
    // taken.
    struct cCase
    {
        const char* name;
        std::function<void(cChar&)> call;
        /// Set before the call: the bits that must refuse it.
        uint8_t guard;
        /// Set beside the guard; an accepted request clears it, a refused one leaves it.
        uint8_t mark;
    };
    // A zero velocity, so an accepted linear move cannot shift the copy in the frames that follow.
    const IceVector3 still(0.0f, 0.0f, 0.0f);
    // Move requests are guarded by kBusy, the two damage reactions by kDamageArmed and the blink
    // by kBlinking. kHit is the mark for all but the blink, whose acceptance clears kStopBlink
    // instead.
    const std::vector<cCase> cases = {
        {"reqMoveLiner", [&](cChar& c) { c.reqMoveLiner(still, 5.0f); }, cChar::kBusy, cChar::kHit},
        {"reqJump",
         [](cChar& c) {
             c.reqJump({200.0f, kFloorY, 0.0f}, 32.0f, 20.0f);
         },
         cChar::kBusy, cChar::kHit},
        {"reqWalk", [](cChar& c) { c.reqWalk(260.0f); }, cChar::kBusy, cChar::kHit},
        {"reqDash", [](cChar& c) { c.reqDash(260.0f, 3.0f); }, cChar::kBusy, cChar::kHit},
        {"reqDamageFalling",
         [](cChar& c) {
             c.reqDamageFalling({1.0f, 4.0f, 0.0f});
         },
         cChar::kBusy, cChar::kHit},
        {"reqBs10Dead",
         [](cChar& c) {
             c.reqBs10Dead({1.0f, 4.0f, 0.0f});
         },
         cChar::kBusy, cChar::kHit},
        {"reqDamageDown", [](cChar& c) { c.reqDamageDown(); }, cChar::kDamageArmed, cChar::kHit},
        {"reqDamageKnockBack", [](cChar& c) { c.reqDamageKnockBack(); }, cChar::kDamageArmed, cChar::kHit},
        {"reqBlink", [](cChar& c) { c.reqBlink(); }, cChar::kBlinking, cChar::kStopBlink},
        // Never refused, whatever is set.
        {"reqCancel", [](cChar& c) { c.reqCancel(); }, 0, cChar::kHit},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cGmkBs10Torhaven* copy = torhaven(200.0f);
        ASSERT_NE(copy, nullptr);
        // Cancel has guard 0, so it skips the refusal half: nothing refuses it.
        if (c.guard != 0)
        {
            // Guard and mark together. A refused request must leave this byte exactly as it was,
            // so the comparison catches any bit it touched.
            copy->flags = static_cast<uint8_t>(c.guard | c.mark);
            c.call(*copy);
            EXPECT_EQ(copy->flags, c.guard | c.mark) << "refused";
        }
        // Cancel is taken whatever is set.
        copy->flags =
            static_cast<uint8_t>(c.guard != 0 ? c.mark
                                              : cChar::kHit | cChar::kStopDamage | cChar::kStopBlink |
                                                    cChar::kBusy | cChar::kDamageArmed | cChar::kBlinking);
        // With the guard clear, the request must clear its mark and set its own guard bit. For
        // cancel every bit is preset, and it must still clear kHit while kBusy stays set.
        c.call(*copy);
        EXPECT_EQ(copy->flags & c.mark, 0) << "accepted";
        EXPECT_NE(copy->flags & (c.guard != 0 ? c.guard : cChar::kBusy), 0) << "its own bit set";
        // A released copy is gone two frames later, so these steps clear it before the next case
        // builds another.
        copy->flags |= cChar::kReleaseRequest;
        step(2);
    }

    // reqNone ends a running move at once, also while kBusy is set.
    cGmkBs10Torhaven* copy = torhaven(200.0f);
    // A 100-pixel walk lasts far longer than five frames, so kBusy is still set when reqNone
    // comes.
    copy->reqWalk(300.0f);
    step(5);
    ASSERT_NE(copy->flags & cChar::kBusy, 0);
    const float x = copy->getPos().x;
    // reqNone ignores kBusy and stops the move outright. Unlike a cancel in the air, nothing keeps
    // moving afterwards.
    copy->reqNone();
    step(3);
    EXPECT_EQ(copy->flags & cChar::kBusy, 0);
    // The x held across three frames shows the walk did not continue.
    EXPECT_FLOAT_EQ(copy->getPos().x, x);
}

TEST_F(cGmkBs10CharacterTest, AWalkRequestedDuringAJumpIsLostAndTheJumpLandsOnItsTargetWithTheLandingSound)
{
    cGmkBs10Torhaven* copy = torhaven(200.0f);
    const IceVector3 target(264.0f, kFloorY, 0.0f);
    // The test relies only on the jump being above kFloorY + 16 after ten frames and being over
    // within sixty.
    copy->reqJump(target, 48.0f, 30.0f);
    step(10);
    EXPECT_EQ(shownMotion(*copy), IceNameHash("jump1"));
    EXPECT_GT(copy->getPos().y, kFloorY + 16.0f);
    // kBusy is set mid-jump, so this walk is refused, not queued.
    copy->reqWalk(100.0f);
    ASSERT_TRUE(untilIdle(*copy, 60));
    EXPECT_NEAR(copy->getPos().x, target.x, 0.01f);
    EXPECT_NEAR(copy->getPos().y, kFloorY, 0.01f);
    // Direction 0 is right: a jump from 200 to 264 leaves the copy facing right.
    EXPECT_EQ(copy->getDirection(), 0);
    EXPECT_EQ(shownMotion(*copy), IceNameHash("stay0"));
    EXPECT_EQ(soundsOf(cChar::kSoundLanding).size(), 1u);
    step(30);
    // Thirty more frames without movement show the refused walk left nothing pending.
    EXPECT_NEAR(copy->getPos().x, target.x, 0.01f) << "the lost walk never ran";
}

TEST_F(cGmkBs10CharacterTest, AWalkStopsOnItsTargetOrShortAtAWallAndEndsInTheStayMotion)
{
    cGmkBs10Torhaven* copy = torhaven(300.0f);
    // The target 250 lies left of 300, so the copy turns to direction 1 (left) within two frames.
    copy->reqWalk(250.0f);
    step(2);
    EXPECT_EQ(copy->getDirection(), 1);
    EXPECT_EQ(shownMotion(*copy), IceNameHash("walk"));
    ASSERT_TRUE(untilIdle(*copy, 120));
    // The walk ends exactly on its target and does not overshoot it.
    EXPECT_FLOAT_EQ(copy->getPos().x, 250.0f);
    // 50 pixels at 1.33 a frame: about 38 frames, one more for the move lagging its channel.
    EXPECT_EQ(shownMotion(*copy), IceNameHash("stay0"));

    // The target 500 lies past kWallX. The walk stops within one body width of the wall and still
    // counts as finished, clearing kBusy.
    copy->reqWalk(500.0f);
    ASSERT_TRUE(untilIdle(*copy, 300));
    EXPECT_LT(copy->getPos().x, kWallX);
    EXPECT_GT(copy->getPos().x, kWallX - cChar::kMoveBody.width);
    EXPECT_EQ(copy->getDirection(), 0);
    EXPECT_EQ(shownMotion(*copy), IceNameHash("stay0"));

    // A dash is the same walk in the dash motion at its own speed.
    const int32_t start = frame();
    copy->reqDash(200.0f, 4.0f);
    step(2);
    EXPECT_EQ(shownMotion(*copy), IceNameHash("dash"));
    ASSERT_TRUE(untilIdle(*copy, 120));
    EXPECT_FLOAT_EQ(copy->getPos().x, 200.0f);
    EXPECT_LE(frame() - start, 60);
}

TEST_F(cGmkBs10CharacterTest, ALinearMoveRunsItsFramesAndLeavesTheMotionAlone)
{
    cGmkBs10Torhaven* copy = torhaven(200.0f, 100.0f);
    // The guard motion is set first, so the test can see that a linear move never replaces the
    // shown motion.
    copy->setMotionGuard();
    // The per-frame velocity (2, 1, 5) runs for 10 frames: x goes 200 + 2·10 = 220 and y goes 100
    // + 1·10 = 110, while z stays 0.
    copy->reqMoveLiner({2.0f, 1.0f, 5.0f}, 10.0f);
    ASSERT_TRUE(untilIdle(*copy, 30));
    EXPECT_NEAR(copy->getPos().x, 220.0f, 0.01f);
    EXPECT_NEAR(copy->getPos().y, 110.0f, 0.01f);
    EXPECT_FLOAT_EQ(copy->getPos().z, 0.0f);
    EXPECT_EQ(shownMotion(*copy), IceNameHash("demo_guard"));
    // Once the move ends the copy holds its x and does not drift.
    step(10);
    EXPECT_NEAR(copy->getPos().x, 220.0f, 0.01f);
}

TEST_F(cGmkBs10CharacterTest, CancelEndsAtOnceOnTheGroundAndFallsWithItsVelocityInTheAir)
{
    cGmkBs10Torhaven* copy = torhaven(200.0f);
    copy->setMotionGuard();
    // On the ground, a cancel ends in one frame. It puts stay0 back and still plays the landing
    // sound once.
    copy->reqCancel();
    step(1);
    EXPECT_EQ(copy->flags & cChar::kBusy, 0);
    EXPECT_EQ(shownMotion(*copy), IceNameHash("stay0"));
    EXPECT_EQ(soundsOf(cChar::kSoundLanding).size(), 1u);

    // Cut off rising to the right, the copy goes on up and right, then falls to the floor.
    copy->reqJump({300.0f, kFloorY, 0.0f}, 80.0f, 40.0f);
    // Six frames in, the copy is still rising toward x 300.
    step(6);
    const IceVector3 at = copy->getPos();
    // Cancelled in the air, the copy keeps its velocity. It stays busy and in jump1, and goes on
    // moving up and right.
    copy->reqCancel();
    step(2);
    EXPECT_EQ(shownMotion(*copy), IceNameHash("jump1"));
    EXPECT_GT(copy->getPos().x, at.x);
    EXPECT_GT(copy->getPos().y, at.y);
    EXPECT_NE(copy->flags & cChar::kBusy, 0);
    // It then falls to the floor short of 300, which adds a second landing sound.
    ASSERT_TRUE(untilIdle(*copy, 120));
    EXPECT_NEAR(copy->getPos().y, kFloorY, 0.01f);
    EXPECT_LT(copy->getPos().x, 300.0f) << "the cancelled jump does not reach its target";
    EXPECT_EQ(shownMotion(*copy), IceNameHash("stay0"));
    EXPECT_EQ(soundsOf(cChar::kSoundLanding).size(), 2u);
}

TEST_F(cGmkBs10CharacterTest, TheKnockBackFallLeavesBusyClearAndAMoveRequestEndsIt)
{
    cGmkBs10Torhaven* copy = torhaven(200.0f);
    // The enemy stands at 180, left of the copy at 200.
    cScriptedAttacker* enemy = attacker(cWork::kKindEnemy, 180.0f);
    // Knock back only arms the reaction. Nothing moves until a blow lands.
    copy->reqDamageKnockBack();
    step(3);
    EXPECT_EQ(shownMotion(*copy), IceNameHash("stay0")) << "armed, nothing happens before a hit";
    // The hit sets kHit at once and a knock direction of +1, pushing the copy away from the
    // attacker on its left.
    hit(*copy, *enemy);
    EXPECT_NE(copy->flags & cChar::kHit, 0);
    EXPECT_FLOAT_EQ(copy->getKnockDir(), 1.0f);
    // The next frame uses up the armed reaction: kDamageArmed and kBusy both clear, so the fall
    // that follows does not block move requests.
    step(1);
    EXPECT_EQ(copy->flags & (cChar::kDamageArmed | cChar::kBusy), 0);
    EXPECT_EQ(copy->getDirection(), 1) << "faces the attacker on its left";
    // Six frames later it is in the damage motion, airborne and right of its start.
    step(6);
    EXPECT_EQ(shownMotion(*copy), IceNameHash("damage"));
    EXPECT_GT(copy->getPos().y, kFloorY);
    EXPECT_GT(copy->getPos().x, 200.0f);
    EXPECT_EQ(copy->flags & cChar::kBusy, 0);

    // Idle while it falls: a move request is taken and the fall is over.
    const IceVector3 at = copy->getPos();
    // kBusy is clear, so this zero-velocity linear move is taken and replaces the fall. y holds
    // within 2 pixels, and the kneel motion never comes.
    copy->reqMoveLiner({0.0f, 0.0f, 0.0f}, 30.0f);
    step(10);
    EXPECT_NEAR(copy->getPos().y, at.y, 2.0f);
    EXPECT_NE(shownMotion(*copy), IceNameHash("demo_down"));
}

TEST_F(cGmkBs10CharacterTest, AKnockBackFallLandsAndKneelsAndADamageFallEndsStanding)
{
    cGmkBs10Torhaven* copy = torhaven(200.0f);
    // The enemy stands at 220, right of the copy, so the copy faces right (0) and is knocked to
    // the left.
    cScriptedAttacker* enemy = attacker(cWork::kKindEnemy, 220.0f);
    copy->reqDamageKnockBack();
    step(1);
    hit(*copy, *enemy);
    step(1);
    EXPECT_EQ(copy->getDirection(), 0);
    // Left alone, the fall lands and switches to demo_down, which is Torhaven's kneel motion in
    // its row. That also moves the copy to kKneelLayer.
    ASSERT_TRUE(runUntil([&] { return shownMotion(*copy) == IceNameHash("demo_down"); }, 120));
    EXPECT_NEAR(copy->getPos().y, kFloorY, 0.01f);
    EXPECT_LT(copy->getPos().x, 200.0f);
    EXPECT_EQ(copy->getSeq().getObjSeq()->getLayer(), cChar::kKneelLayer);

    // A damage fall started from the kneel ends standing, in stay0 with kBusy clear.
    copy->reqDamageFalling({-1.0f, 4.0f, 0.0f});
    ASSERT_TRUE(untilIdle(*copy, 120));
    EXPECT_EQ(shownMotion(*copy), IceNameHash("stay0"));
}

TEST_F(cGmkBs10CharacterTest, GroupZeroIgnoresThePlayerAndItsShotsGroupOneReactsAndVitalStaysOne)
{
    struct cCase
    {
        uint32_t group;
        uint32_t kind;
        bool reacts;
    };
    // Group 0 ignores the player and player shots but reacts to enemies, bosses and enemy shots.
    // Group 1 reacts to every kind tried.
    const std::vector<cCase> cases = {
        {0, cWork::kKindPlayer, false},    {0, cWork::kKindPlayerShot, false}, {0, cWork::kKindEnemy, true},
        {0, cWork::kKindBoss, true},       {0, cWork::kKindEnemyShot, true},   {1, cWork::kKindPlayer, true},
        {1, cWork::kKindPlayerShot, true}, {1, cWork::kKindEnemyShot, true},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "group " << c.group << " kind " << c.kind);
        // Corvia's create takes the group, which becomes both its attack and its body group.
        cGmkBs10Corvia* copy = cGmkBs10Corvia::create({200.0f, kFloorY, 0.0f}, c.group);
        ASSERT_NE(copy, nullptr);
        cScriptedAttacker* a = attacker(c.kind, 170.0f);
        step(1);
        EXPECT_EQ(copy->getHitParams().attackGroup, c.group);
        EXPECT_EQ(copy->getHitParams().bodyGroup, c.group);
        // The reaction armed here is the kneel, which is squat in Corvia's row.
        copy->reqDamageDown();
        step(1);
        hit(*copy, *a);
        step(2);
        EXPECT_EQ((copy->flags & cChar::kHit) != 0, c.reacts);
        EXPECT_EQ(shownMotion(*copy) == IceNameHash("squat"), c.reacts);
        // Whether or not it reacted, vital stays 1, and the copy keeps its type index and gimmick
        // kind.
        EXPECT_EQ(copy->getVital(), 1);
        EXPECT_EQ(copy->getTypeIndex(), cChar::kTypeIndex);
        EXPECT_EQ(copy->getType(), cWork::kKindGimmick);
        // The copy is released and the attacker ended, so the next case starts in an empty room.
        copy->flags |= cChar::kReleaseRequest;
        a->requestEnd();
        step(2);
    }
}

TEST_F(cGmkBs10CharacterTest, AKneelingCopyKeepsLayerFifteenUntilItStandsUp)
{
    cGmkBs10Torhaven* copy = torhaven(200.0f);
    const IceObjSeq* seq = copy->getSeq().getObjSeq();
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq->getLayer(), cChar::kDrawLayer);
    // Kneeling moves the sequence to kKneelLayer. Stay, guard and down keep it there; only the
    // stand-up motion restores kDrawLayer.
    copy->setMotionKneel();
    EXPECT_EQ(seq->getLayer(), cChar::kKneelLayer);
    for (const auto& set : {&cChar::setMotionStay, &cChar::setMotionGuard, &cChar::setMotionDown})
    {
        (copy->*set)();
        EXPECT_EQ(seq->getLayer(), cChar::kKneelLayer);
    }
    // Torhaven's stand-up motion is pose1 in its row, so the sequence shows pose1.
    copy->setMotionStandUp();
    EXPECT_EQ(seq->getLayer(), cChar::kDrawLayer);
    EXPECT_EQ(seq->getCurrentHash(), IceNameHash("pose1"));
}

TEST_F(cGmkBs10CharacterTest, TheStunOverlayFollowsLaterMotionsAndHidesForTheDeathMotionsAndTheBatFooting)
{
    cGmkBs10Corvia* corvia = cGmkBs10Corvia::create({200.0f, kFloorY, 0.0f}, 1);
    cGmkBs10Vekkel* vekkel = cGmkBs10Vekkel::create({260.0f, kFloorY, 0.0f}, 1);
    step(1);
    corvia->setMotionGuard();
    // No overlay sequence exists until showStunOverlay, so the guard motion set before it leaves
    // nothing to follow.
    EXPECT_EQ(corvia->getOverlay().getObjSeq(), nullptr) << "none before it is shown";
    corvia->showStunOverlay();
    vekkel->showStunOverlay();
    const IceObjSeq* overlay = corvia->getOverlay().getObjSeq();
    ASSERT_NE(overlay, nullptr);

    struct cCase
    {
        std::function<void()> set;
        bool shown;
        uint32_t motion;
    };
    // Kneel picks the down overlay and standing motions the stand overlay. dead1 and dead2 hide
    // it, and the next motion shows it again, setMotionDead included.
    const std::vector<cCase> cases = {
        {[&] { corvia->setMotionKneel(); }, true, cChar::kOverlayDown},
        {[&] { corvia->setMotionStay(); }, true, cChar::kOverlayStand},
        {[&] { corvia->setMotion(corvia->getDead1Motion(), true); }, false, 0},
        {[&] { corvia->setMotionKneel(); }, true, cChar::kOverlayDown},
        {[&] { corvia->setMotion(corvia->getDead2Motion(), true); }, false, 0},
        {[&] { corvia->setMotionDead(); }, true, cChar::kOverlayStand},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(i);
        cases[i].set();
        // One frame lets the overlay follow the motion just set.
        step(1);
        EXPECT_EQ(corvia->getOverlay().getObjSeq()->getOwnVisible(), cases[i].shown);
        if (cases[i].shown)
        {
            EXPECT_EQ(overlay->getCurrentHash(), cases[i].motion);
        }
    }

    const IceObjSeq* batOverlay = vekkel->getOverlay().getObjSeq();
    ASSERT_NE(batOverlay, nullptr);
    // The bat footing hides Vekkel's overlay and the stay motion shows it again, both without a
    // frame step.
    vekkel->setMotion(cGmkBs10Vekkel::kBatFootingMotion, true);
    EXPECT_FALSE(batOverlay->getOwnVisible());
    vekkel->setMotionStay();
    EXPECT_TRUE(batOverlay->getOwnVisible());
}

TEST_F(cGmkBs10CharacterTest, TheFirstFrameFacesRightWhateverCameBeforeAndFaceTowardXTurnsAfterIt)
{
    cGmkBs10Torhaven* copy = cGmkBs10Torhaven::create({200.0f, kFloorY, 0.0f});
    // With flip on turn, the facing also shows as the sign of the x scale.
    copy->setFlipOnTurn(true);
    // Both calls come before the first frame. The turn toward 100 is overridden and the copy
    // starts facing right, but the pose set here is still shown.
    copy->faceTowardX(100.0f);
    copy->setMotionPose();
    step(1);
    EXPECT_EQ(copy->getDirection(), 0);
    EXPECT_GT(copy->getMotion().getValue(IceObjMotion::kScaleX), 0.0f);
    EXPECT_EQ(shownMotion(*copy), IceNameHash("pose1")) << "a motion set before the sprite is not lost";
    // After the first frame, turning works: 100 lies left of 200, giving direction 1 and a
    // negative x scale.
    copy->faceTowardX(100.0f);
    EXPECT_EQ(copy->getDirection(), 1);
    EXPECT_LT(copy->getMotion().getValue(IceObjMotion::kScaleX), 0.0f);
    // A target equal to the copy's own x 200 faces right.
    copy->faceTowardX(200.0f);
    EXPECT_EQ(copy->getDirection(), 0);
    EXPECT_GT(copy->getMotion().getValue(IceObjMotion::kScaleX), 0.0f);
}

TEST_F(cGmkBs10CharacterTest, AReleaseRequestHidesAndEndsTheCopyOnItsNextFrameAlsoWithTheSceneStopped)
{
    // One run at normal speed and one with the scene stopped; the release takes effect on the next
    // frame either way.
    for (const float scale : {1.0f, 0.0f})
    {
        SCOPED_TRACE(scale);
        scene()->setTimeScale(scale);
        // A weak link reads as null once the copy is deleted, so the check below can see it is
        // gone.
        IceWeakLink<cGmkBs10Torhaven> copy(torhaven(200.0f));
        copy.get()->reqWalk(300.0f);
        // The release is set while a walk runs; the walk does not delay it.
        copy.get()->flags |= cChar::kReleaseRequest;
        // The first frame hides the copy and sets kRemoving, but the object still exists.
        step(1);
        ASSERT_NE(copy.get(), nullptr);
        EXPECT_FALSE(copy.get()->getOwnVisible());
        EXPECT_NE(copy.get()->flags & cChar::kRemoving, 0);
        step(1);
        EXPECT_EQ(copy.get(), nullptr);
    }
    // Restored so nothing after the loop runs with the scene stopped.
    scene()->setTimeScale(1.0f);
}

TEST_F(cGmkBs10CharacterTest, TheDeathFlightRampsToFullSpeedOverOneHundredEightyRealFramesAndFacesBack)
{
    // The scene runs at a tenth of its speed, yet the copy's own ramp counts frames.
    scene()->setTimeScale(0.1f);
    cGmkBs10Corvia* copy = cGmkBs10Corvia::create({200.0f, 160.0f, 0.0f}, 1);
    step(1);
    // The copy is turned left first, so the flight's facing visibly overrides it.
    copy->faceTowardX(100.0f);
    // A velocity x of 0 faces right. The copy's own time scale starts at 1/180 and gains 1/180
    // each frame.
    copy->reqBs10Dead({0.0f, 0.0f, 0.0f});
    step(1);
    EXPECT_EQ(copy->getDirection(), 0) << "velocity x 0 faces right";
    EXPECT_EQ(shownMotion(*copy), IceNameHash("demo_Bs10_dead1"));
    EXPECT_NEAR(copy->getOwnTimeScale(), 1.0f / 180.0f, 1e-5f);
    // After 90 frames in all it is 90/180 = 0.5. After 90 more it reaches 1.0, with the copy still
    // airborne.
    step(89);
    EXPECT_NEAR(copy->getOwnTimeScale(), 0.5f, 1e-4f);
    step(90);
    EXPECT_FLOAT_EQ(copy->getOwnTimeScale(), 1.0f);
    EXPECT_GT(copy->getPos().y, kFloorY) << "still in the air at full speed";
    // Normal scene speed lets the fall finish inside the frame budget.
    scene()->setTimeScale(1.0f);
    // Landing switches to dead2, plays the dead-landing sound once, and kBusy clears within 40
    // frames.
    ASSERT_TRUE(runUntil([&] { return shownMotion(*copy) == IceNameHash("demo_Bs10_dead2"); }, 300));
    EXPECT_NEAR(copy->getPos().y, kFloorY, 0.01f);
    EXPECT_EQ(soundsOf(cChar::kSoundDeadLanding).size(), 1u);
    ASSERT_TRUE(untilIdle(*copy, 40));

    // Flying right it faces left; cut off mid-flight it leaves no slow motion behind.
    copy->reqBs10Dead({2.0f, 6.0f, 0.0f});
    // A velocity x of 2 flies right, so the copy faces left (1). Twenty frames in, the ramp is
    // still below 1.
    step(20);
    EXPECT_EQ(copy->getDirection(), 1);
    EXPECT_LT(copy->getOwnTimeScale(), 1.0f);
    // A cancel puts the own time scale back to 1 within one frame.
    copy->reqCancel();
    step(1);
    EXPECT_FLOAT_EQ(copy->getOwnTimeScale(), 1.0f);
}

TEST_F(cGmkBs10CharacterTest, TheBlinkAlternatesTheAlphaUntilStoppedAndAReleasedBlinkCanStartAgain)
{
    cGmkBs10Torhaven* copy = torhaven(200.0f);
    // The alpha alternates every two frames between 0.3 and 1.0, starting at 0.3.
    copy->reqBlink();
    std::vector<float> alphas;
    for (int32_t i = 0; i < 8; ++i)
    {
        step(1);
        alphas.push_back(copy->getMotion().getValue(IceObjMotion::kModA));
    }
    EXPECT_EQ(alphas, (std::vector<float>{0.3f, 0.3f, 1.0f, 1.0f, 0.3f, 0.3f, 1.0f, 1.0f}));
    // kStopBlink is only a request: within three frames the alpha is back at 1 and kBlinking is
    // cleared.
    copy->flags |= cChar::kStopBlink;
    step(3);
    EXPECT_FLOAT_EQ(copy->getMotion().getValue(IceObjMotion::kModA), 1.0f);
    EXPECT_EQ(copy->flags & cChar::kBlinking, 0);
    // A stopped blink can be requested again; acceptance sets kBlinking and clears kStopBlink, its
    // mark in the guard table.
    copy->reqBlink();
    EXPECT_NE(copy->flags & cChar::kBlinking, 0);
    EXPECT_EQ(copy->flags & cChar::kStopBlink, 0);
}

TEST_F(cGmkBs10CharacterTest, WithoutTheBossSetAHitCopyKneelsWithNoOverlayAndPlaysOnlyItsMotions)
{
    // The game restarts with Bs_10.osb reported missing, and only Corvia's own sprite file is
    // loaded between frames.
    mSprites.clear();
    stopGame();
    cOptions options;
    options.missingFiles = {"Bs_10.osb"};
    startGame(options);
    startRecord(0, 0);
    betweenFrames([&] { mSprites.push_back(new IceResUpdaterLoadOSB("PlCorvia.osb", false)); });
    // The room must be built again after the restart.
    ASSERT_TRUE(wallRoom());
    cGmkBs10Corvia* copy = cGmkBs10Corvia::create({200.0f, kFloorY, 0.0f}, 1);
    cScriptedAttacker* enemy = attacker(cWork::kKindEnemy, 180.0f);
    step(1);
    copy->reqDamageDown();
    step(1);
    hit(*copy, *enemy);
    step(1);
    // The hit still runs the kneel, but no overlay sequence is ever made, even on request.
    EXPECT_EQ(shownMotion(*copy), IceNameHash("squat"));
    EXPECT_EQ(copy->getOverlay().getObjSeq(), nullptr);
    copy->setMotionStandUp();
    copy->showStunOverlay();
    EXPECT_EQ(copy->getOverlay().getObjSeq(), nullptr);
    EXPECT_EQ(shownMotion(*copy), IceNameHash("pose1"));
    EXPECT_EQ(copy->flags & cChar::kDamageArmed, 0);
}

TEST(cGmkBs10CharacterNoScene, CreateWithoutACurrentSceneMakesNoCopy)
{
    // Precondition: no scene is set up, so there is no layer host.
    ASSERT_EQ(IceWorkBase::getLayerHost(), nullptr);
    // With no layer host, create of each of the four copies returns null.
    EXPECT_EQ(cGmkBs10Torhaven::create({0.0f, 0.0f, 0.0f}), nullptr);
    EXPECT_EQ(cGmkBs10Corvia::create({0.0f, 0.0f, 0.0f}, 0), nullptr);
    EXPECT_EQ(cGmkBs10Ostric::create({0.0f, 0.0f, 0.0f}, 0), nullptr);
    EXPECT_EQ(cGmkBs10Vekkel::create({0.0f, 0.0f, 0.0f}, 1), nullptr);
}

TEST(cGmkBs10CharacterRows, TheGettersOfTheFourCopiesNameTheirMotionsInTheCharactersTables)
{
    // Per character: stay, stay1, walk, jump, dead, kneel, damage, stand-up, dead-1, dead-2, stand-back,
    // stand-aside, guard, dash, down, reconcile, fade, pose.
    struct cCase
    {
        int32_t character;
        const char* file;
        std::vector<const char*> names;
    };
    // Rows are indexed 0 Torhaven, 1 Corvia, 2 Ostric and 3 Vekkel. Slots may share a motion:
    // Torhaven uses pose1 for stand-up, both deads, stand-back, fade and pose.
    const std::vector<cCase> cases = {
        {0,
         "PlTorhaven.osb",
         {"stay0", "stay1", "walk", "jump1", "dead", "demo_down", "damage", "pose1", "pose1", "pose1",
          "pose1", "demo_stand_naname", "demo_guard", "dash", "demo_down", "reconciliation", "pose1",
          "pose1"}},
        {1,
         "PlCorvia.osb",
         {"stay0", "stay1", "walk", "jump1", "dead", "squat", "damage", "pose1", "demo_Bs10_dead1",
          "demo_Bs10_dead2", "demo_stand_back", "demo_stand_naname", "demo_guard", "walk", "demo_down",
          "reconciliation", "demo_fade", "pose1"}},
        {2,
         "PlOstric.osb",
         {"stay0", "stay1", "walk", "jump1", "dead", "demo_Bs10_down", "damage", "demo_Bs10_standup",
          "demo_Bs10_dead1", "demo_Bs10_dead2", "demo_stand_back", "demo_stand_naname", "demo_guard",
          "demo_Bs10_walk", "demo_down", "reconciliation", "demo_fade", "pose1"}},
        {3,
         "PlVekkl.osb",
         {"stay0", "stay1", "walk", "jump1", "dead", "demo_Bs10_down", "damage", "demo_Bs10_standup",
          "demo_Bs10_dead1", "demo_Bs10_dead2", "demo_stand_back", "demo_stand_naname", "demo_guard", "walk",
          "demo_down", "reconciliation", "demo_fade", "pose1"}},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.file);
        // Each slot of a row is an index into row.motions, checked against the named hash.
        const cChar::cRow& row = cChar::rowOf(c.character);
        EXPECT_STREQ(row.spriteFile, c.file);
        const std::vector<int32_t> indices = {
            row.stay,   row.stay1,   row.walk,  row.jump,      row.dead,      row.kneel,
            row.damage, row.standUp, row.dead1, row.dead2,     row.standBack, row.standAside,
            row.guard,  row.dash,    row.down,  row.reconcile, row.fade,      row.pose};
        ASSERT_EQ(indices.size(), c.names.size());
        for (size_t i = 0; i < indices.size(); ++i)
        {
            // Each index is checked in range before it is used.
            ASSERT_LT(static_cast<size_t>(indices[i]), row.motions.size()) << i;
            EXPECT_EQ(row.motions[static_cast<size_t>(indices[i])], IceNameHash(c.names[i])) << c.names[i];
        }
    }
    // Torhaven also names its extra slots and a second guard motion.
    const cChar::cRow& torhaven = cChar::rowOf(0);
    EXPECT_EQ(torhaven.motions[static_cast<size_t>(torhaven.extra1)], IceNameHash("soulget0"));
    EXPECT_EQ(torhaven.motions[static_cast<size_t>(torhaven.extra2)], IceNameHash("soulget1"));
    EXPECT_EQ(torhaven.motions[static_cast<size_t>(torhaven.extra3)], IceNameHash("weapon3_pose"));
    EXPECT_EQ(torhaven.motions[static_cast<size_t>(cGmkBs10Torhaven::kGuard2Motion)],
              IceNameHash("demo_guard2"));
    // Only Ostric and Vekkel carry a hit voice; Torhaven and Corvia hold 0.
    EXPECT_EQ(cChar::rowOf(2).hitVoice, 0xA7760637u);
    EXPECT_EQ(cChar::rowOf(3).hitVoice, 0x214A1022u);
    EXPECT_EQ(cChar::rowOf(0).hitVoice, 0u);
    EXPECT_EQ(cChar::rowOf(1).hitVoice, 0u);
}
} // namespace

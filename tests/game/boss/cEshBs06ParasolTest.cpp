// Boss 6's parasols in a room of their own with the stand-in boss, frame by frame: placement, the action
// table and the boss's request bits, the spin between walls, hits, the ride reaction and removal.

#include "game/boss/boss06/cEshBs06Parasol.h"

#include "engine/core/IceObjMotion.h"
#include "engine/world/IcePlayer.h"
#include "game/player/cPlBase.h"
#include "tests/game/boss/cBs06ShotRoomFixture.h"
#include "tests/game/support/cBossTestKit.h"
#include "tests/game/support/cRandomScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using Parasol = cEshBs06Parasol;
using ParasolLink = IceWeakLink<cEshBs06Parasol>;

/// A hit parameter that deals damage.
constexpr int32_t kStrike = 154;

class cEshBs06ParasolTest : public cBs06ShotRoomTest
{
protected:
    /// A parasol of `index` placed at u = `u` of the room's width, aimed `direction`, run until it moves.
    ParasolLink moving(int8_t index, float u, float direction, int32_t slot = 0)
    {
        cRandomScript script;
        script.unit({u});
        ParasolLink p(parasol(index, direction, slot));
        // Waits at most 60 frames for Move. It uses EXPECT rather than ASSERT, so the link is
        // returned even on failure and the caller goes on with whatever action was reached.
        EXPECT_TRUE(untilAction(p, Parasol::kMove, 60));
        return p;
    }
    /// Raises `bits` on `p` between frames and runs one frame.
    void request(const ParasolLink& p, uint8_t bits)
    {
        // Raising the bits between frames keeps the change outside the parasol's own update, so
        // the single step that follows is the first frame that reads them.
        betweenFrames([&] { p->raise(bits); });
        step(1);
    }
    /// Brings a moving parasol to `action` (Move, Stay or SkillStop).
    void bringTo(const ParasolLink& p, int32_t action)
    {
        // Move needs no request. Stay is reached by raising the struck bit and SkillStop by
        // raising the hold bit, matching the table rows Move + Struck → Stay and Move + Hold →
        // SkillStop.
        if (action == Parasol::kStay)
        {
            request(p, Parasol::kStruck);
        }
        else if (action == Parasol::kSkillStop)
        {
            request(p, Parasol::kHold);
        }
        // An ASSERT inside a void helper returns only from the helper, so the calling test keeps
        // running after a failed transition. The extra frame lets the new action begin before the
        // caller raises anything further.
        ASSERT_EQ(p->getAction(), action);
        step(1);
    }
};

TEST_F(cEshBs06ParasolTest, AppearsThenSpinsAtItsIndexHeightAndSpeedBouncingBetweenTheWalls)
{
    struct cCase
    {
        int8_t index;
        float height;
        float speed;
    };
    // Index 0 sits highest and spins fastest, 65 above the floor at 1.6 a frame; index 2 sits 1
    // above the floor at 1.0. With the draw fixed at 0.5, every index starts at x = 32 + 0.5 × 272
    // = 168.
    const cCase cases[] = {{0, 65.0f, 1.6f}, {1, 33.0f, 1.3f}, {2, 1.0f, 1.0f}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.index);
        cRandomScript script;
        script.unit({0.5f});
        // The parasol's first frame is the next one, so its appear motion and first appear sound
        // are expected in the journal at `made`.
        const int32_t made = frame() + 1;
        ParasolLink p(parasol(c.index, 1.0f));
        ASSERT_NE(p.get(), nullptr);
        EXPECT_EQ(script.pending(), 0u);
        // Between the walls' limits (32 and 304, half a body from each face), at the drawn point.
        EXPECT_FLOAT_EQ(p->getPos().x, 32.0f + 0.5f * 272.0f);
        EXPECT_FLOAT_EQ(p->getPos().y, kFloorTop + c.height);
        // Both motions read -1 right after creation because none has been played yet.
        EXPECT_EQ(p->getCurrentMotion(), -1);
        EXPECT_EQ(p->getPreviousMotion(), -1);
        step(1);
        EXPECT_EQ(p->getAction(), Parasol::kAppear);
        EXPECT_EQ(lastMotion("parasol_appear"), made);
        EXPECT_EQ(lastOf(soundFrames(Parasol::kAppearSoundA)), made);
        EXPECT_FALSE(p->isPlatformLinked());
        // The appearance lasts 40 frames, its second sound 28 in; then the platform comes and the spin
        // starts.
        ASSERT_TRUE(untilAction(p, Parasol::kMove, 50));
        EXPECT_TRUE(p->isPlatformLinked());
        EXPECT_EQ(lastOf(soundFrames(Parasol::kAppearSoundB)), made + 28);
        step(1);
        const int32_t spin = lastMotion("parasol_spinstart");
        // A window of 40 to 42 frames after creation tolerates up to two frames between the end of
        // the appearance and the spin-start being journalled.
        EXPECT_GE(spin - made, 40);
        EXPECT_LE(spin - made, 42);
        // The spin-start (12 frames) and 30 more frames standing, then off at its speed.
        ASSERT_TRUE(stepUntil([&] { return p->getMotionVelocity(IceObjMotion::kPosX) != 0.0f; }, 60));
        // 12 frames of spin-start plus 30 standing gives 42 frames from the spin-start to the
        // first nonzero X velocity, ±1.
        EXPECT_NEAR(static_cast<float>(frame() - spin), 42.0f, 1.0f);
        EXPECT_FLOAT_EQ(p->getMotionVelocity(IceObjMotion::kPosX), c.speed);
        // At the right wall it turns, at the left it turns again, at its height all along.
        ASSERT_TRUE(stepUntil([&] { return p->getMotionVelocity(IceObjMotion::kPosX) < 0.0f; }, 200));
        // The turn is seen on the frame the velocity changes sign, so x can lie up to one frame's
        // travel from the limit; hence the tolerance is the speed itself.
        EXPECT_NEAR(p->getPos().x, 304.0f, c.speed + 0.01f);
        ASSERT_TRUE(stepUntil([&] { return p->getMotionVelocity(IceObjMotion::kPosX) > 0.0f; }, 400));
        EXPECT_NEAR(p->getPos().x, 32.0f, c.speed + 0.01f);
        EXPECT_FLOAT_EQ(p->getMotionVelocity(IceObjMotion::kPosX), c.speed);
        EXPECT_FLOAT_EQ(p->getPos().y, kFloorTop + c.height);
        // Each case removes its parasol before the next one. After a die request the parasol is
        // gone after one frame and its link is empty after the second, as the removal test checks.
        betweenFrames([&] { p->raise(Parasol::kDieRequest); });
        step(2);
    }
}

TEST_F(cEshBs06ParasolTest, EachRequestBitTakesEachActionWhereItsTableSaysTheEndRequestFirst)
{
    struct cCase
    {
        int32_t from;
        uint8_t bits;
        /// Bits lowered instead (SkillStop's hold).
        uint8_t lowered;
        int32_t to;
    };
    // Rows pair a bit with every lower one to show priority. End request beats Release or Struck
    // and Hold, and Release or Struck beats Hold. Release alone keeps Move in Move, Struck leaves
    // SkillStop as it is, and lowering the hold takes SkillStop back to Move.
    const cCase cases[] = {
        {Parasol::kStay, Parasol::kEndRequest | Parasol::kRelease | Parasol::kHold, 0, Parasol::kEnd},
        {Parasol::kStay, Parasol::kRelease | Parasol::kHold, 0, Parasol::kMove},
        {Parasol::kStay, Parasol::kHold, 0, Parasol::kSkillStop},
        {Parasol::kMove, Parasol::kEndRequest | Parasol::kStruck | Parasol::kHold, 0, Parasol::kEnd},
        {Parasol::kMove, Parasol::kStruck | Parasol::kHold, 0, Parasol::kStay},
        {Parasol::kMove, Parasol::kHold, 0, Parasol::kSkillStop},
        {Parasol::kMove, Parasol::kRelease, 0, Parasol::kMove},
        {Parasol::kSkillStop, Parasol::kEndRequest | Parasol::kRelease, 0, Parasol::kEnd},
        {Parasol::kSkillStop, Parasol::kRelease, 0, Parasol::kMove},
        {Parasol::kSkillStop, 0, Parasol::kHold, Parasol::kMove},
        {Parasol::kSkillStop, Parasol::kStruck, 0, Parasol::kSkillStop},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.bits) + " " + std::to_string(c.to));
        // A fresh index-1 parasol per case, at mid-room and aimed right, so no flags carry over
        // from the case before.
        ParasolLink p = moving(1, 0.5f, 1.0f);
        bringTo(p, c.from);
        // The journal runs across the cases: this case's entries are the ones after its request.
        const int32_t requested = frame();
        betweenFrames(
            [&]
            {
                p->raise(c.bits);
                p->lower(c.lowered);
            });
        step(1);
        EXPECT_EQ(p->getAction(), c.to);
        // The new action's coroutine runs from the next frame.
        step(1);
        if (c.to == Parasol::kEnd)
        {
            // Out of the platform list at once; the hold SkillStop had is dropped; Ready after its motion.
            EXPECT_FALSE(p->isPlatformLinked());
            // Coming from SkillStop the hold bit is cleared on End. From Stay or Move, a raised
            // hold stays: Move with EndRequest | Struck | Hold ends with kHold still set.
            EXPECT_EQ(p->getFlags() & Parasol::kHold,
                      c.from == Parasol::kSkillStop ? 0 : c.bits & Parasol::kHold);
            ASSERT_TRUE(untilAction(p, Parasol::kReady, 30));
            // Reaching Ready clears the end request.
            EXPECT_EQ(p->getFlags() & Parasol::kEndRequest, 0);
            EXPECT_FALSE(p->isPlatformLinked());
            const std::vector<int32_t> ends = mJournal.frames("motion", "parasol_end");
            EXPECT_EQ(std::count_if(ends.begin(), ends.end(), [&](int32_t f) { return f > requested; }), 1);
        }
        // Only arrivals in Move from another action are checked. Move with Release stays in Move
        // and clears nothing here.
        if (c.to == Parasol::kMove && c.from != Parasol::kMove)
        {
            // Stay drops the struck and release bits; SkillStop the hold too.
            const uint8_t dropped = c.from == Parasol::kSkillStop ? Parasol::kHold : 0;
            EXPECT_EQ(p->getFlags() & (Parasol::kStruck | Parasol::kRelease | dropped), 0);
        }
        betweenFrames([&] { p->raise(Parasol::kDieRequest); });
        step(2);
    }
}

TEST_F(cEshBs06ParasolTest, AReappearRequestWaitsForReadyThenTheParasolComesBackAtItsNewPlace)
{
    ParasolLink p = moving(0, 0.5f, 1.0f);
    // The reappear draws its own placement from this script: 0.25 gives x = 32 + 0.25 × 272 = 100.
    cRandomScript script;
    script.unit({0.25f});
    betweenFrames(
        [&]
        {
            Parasol::Desc desc;
            desc.owner = boss();
            desc.direction = -1.0f;
            desc.index = 2;
            // The descriptor changes place and index at once, as the checks below show. The action
            // does not change: it stays Move with the kReappear bit set until the parasol has
            // ended.
            p->resummon(desc);
        });
    EXPECT_EQ(script.pending(), 0u);
    // New place and index at once: the ground under it, the walls 65 above it.
    EXPECT_FLOAT_EQ(p->getPos().x, 32.0f + 0.25f * 272.0f);
    EXPECT_FLOAT_EQ(p->getPos().y, kFloorTop + 1.0f);
    EXPECT_EQ(p->getIndex(), 2);
    // Twenty frames later it still moves with kReappear set, so the reappearance waits for an end
    // request and the Ready that follows it.
    step(20);
    EXPECT_EQ(p->getAction(), Parasol::kMove);
    EXPECT_NE(p->getFlags() & Parasol::kReappear, 0);
    request(p, Parasol::kEndRequest);
    ASSERT_TRUE(untilAction(p, Parasol::kReady, 30));
    const int32_t ready = frame();
    // Within one frame of Ready it enters Appear again and the kReappear bit is cleared.
    ASSERT_TRUE(untilAction(p, Parasol::kAppear, 3));
    EXPECT_LE(frame() - ready, 1);
    EXPECT_EQ(p->getFlags() & Parasol::kReappear, 0);
    ASSERT_TRUE(untilAction(p, Parasol::kMove, 60));
    ASSERT_TRUE(stepUntil([&] { return p->getMotionVelocity(IceObjMotion::kPosX) != 0.0f; }, 60));
    // The descriptor's direction -1 with index 2's speed of 1.0 gives a first velocity of -1.0.
    EXPECT_FLOAT_EQ(p->getMotionVelocity(IceObjMotion::kPosX), -1.0f);
}

TEST_F(cEshBs06ParasolTest, StayLastsFourHundredEightyFramesAndEveryHitStartsThemAgainWithoutRemovingIt)
{
    ParasolLink p = moving(0, 0.5f, 1.0f);
    // The effect layer is counted before the hit so the test can see that the hit adds a spark.
    const size_t sparks = live<cWork>(cEffWork::kLayer).size();
    // The hit sets kStruck immediately, before any frame runs; the next frame turns Move into
    // Stay.
    betweenFrames([&] { cHitInjector::hit(*p.get(), kStrike); });
    EXPECT_NE(p->getFlags() & Parasol::kStruck, 0);
    EXPECT_GT(live<cWork>(cEffWork::kLayer).size(), sparks);
    step(1);
    ASSERT_EQ(p->getAction(), Parasol::kStay);
    // Hits land every 400 frames, each before 480 have passed since the last, so each one restarts
    // the count. Only after the final hit do the 480 frames run out.
    for (int32_t i = 0; i < 3; ++i)
    {
        step(400);
        ASSERT_EQ(p->getAction(), Parasol::kStay);
        betweenFrames([&] { cHitInjector::hit(*p.get(), kStrike); });
    }
    const int32_t lastHit = frame();
    ASSERT_TRUE(untilAction(p, Parasol::kMove, 500));
    EXPECT_NEAR(static_cast<float>(frame() - lastHit), 480.0f, 1.0f);
    EXPECT_FALSE(gone(p));
    // Hits in other actions leave it as it is.
    betweenFrames([&] { p->raise(Parasol::kHold); });
    step(2);
    betweenFrames([&] { cHitInjector::hit(*p.get(), kStrike); });
    EXPECT_EQ(p->getFlags() & Parasol::kStruck, 0);
    step(1);
    EXPECT_EQ(p->getAction(), Parasol::kSkillStop);
    EXPECT_FALSE(gone(p));
}

TEST_F(cEshBs06ParasolTest, WallsNoMoreThanThirtyTwoApartPutItAtTheRightLimitWithoutADraw)
{
    // Moving the boss moves the walls the parasol is placed between. Here they are too close for a
    // draw to be taken.
    betweenFrames([&] { moveBoss(IceVector3(352.0f, kFloorTop, 0.0f)); });
    cRandomScript script;
    script.unit({0.25f});
    ParasolLink p(parasol(2, 1.0f));
    // The scripted value is still pending, so no draw was made. x is fixed at 16 left of
    // kPocketRight.
    EXPECT_EQ(script.pending(), 1u);
    EXPECT_FLOAT_EQ(p->getPos().x, kPocketRight - 16.0f);
    EXPECT_FLOAT_EQ(p->getPos().y, kFloorTop + 1.0f);
    // Discards the unused scripted value before the script goes out of scope.
    script.clear();
}

TEST_F(cEshBs06ParasolTest, APlacementAgainstTheWallItIsAimedAtStartsTheOtherWay)
{
    struct cCase
    {
        float u;
        float direction;
        float firstVelocity;
    };
    // u = 0 places it at the left limit of 32. There it starts right at +1.3 whichever way it is
    // aimed. From mid-room, aimed left, it starts left at -1.3.
    const cCase cases[] = {{0.0f, -1.0f, 1.3f}, {0.0f, 1.0f, 1.3f}, {0.5f, -1.0f, -1.3f}};
    for (const cCase& c : cases)
    {
        // c.u + c.direction gives -1, 1 and -0.5, one distinct trace value per case.
        SCOPED_TRACE(c.u + c.direction);
        ParasolLink p = moving(1, c.u, c.direction);
        ASSERT_TRUE(stepUntil([&] { return p->getMotionVelocity(IceObjMotion::kPosX) != 0.0f; }, 60));
        EXPECT_FLOAT_EQ(p->getMotionVelocity(IceObjMotion::kPosX), c.firstVelocity);
        betweenFrames([&] { p->raise(Parasol::kDieRequest); });
        step(2);
    }
}

TEST_F(cEshBs06ParasolTest, AHitDuringTheSpinStartStopsItBeforeItMovesAndItsNextMoveGoesRight)
{
    // Index 0 aimed left. The hit 20 frames later falls inside the 42 frames of spin-start and
    // standing, so it lands before any movement.
    ParasolLink p = moving(0, 0.5f, -1.0f);
    const float x = p->getPos().x;
    step(20);
    betweenFrames([&] { cHitInjector::hit(*p.get(), kStrike); });
    step(1);
    ASSERT_EQ(p->getAction(), Parasol::kStay);
    // After the hit the direction sign is +1 even though it was aimed left. That is why the
    // release below moves it right at index 0's speed of 1.6.
    EXPECT_FLOAT_EQ(p->getDirectionSign(), 1.0f);
    EXPECT_FLOAT_EQ(p->getPos().x, x);
    request(p, Parasol::kRelease);
    ASSERT_EQ(p->getAction(), Parasol::kMove);
    ASSERT_TRUE(stepUntil([&] { return p->getMotionVelocity(IceObjMotion::kPosX) != 0.0f; }, 60));
    EXPECT_FLOAT_EQ(p->getMotionVelocity(IceObjMotion::kPosX), 1.6f);
}

TEST_F(cEshBs06ParasolTest, ADieRequestRemovesItFromEveryAction)
{
    for (int32_t action : {Parasol::kAppear, Parasol::kMove, Parasol::kStay, Parasol::kSkillStop,
                           Parasol::kEnd, Parasol::kReady})
    {
        SCOPED_TRACE(action);
        cRandomScript script;
        script.unit({0.5f});
        ParasolLink p(parasol(0, 1.0f));
        // Appear is caught straight after creation; every other action is reached from Move.
        ASSERT_TRUE(untilAction(p, action == Parasol::kAppear ? Parasol::kAppear : Parasol::kMove, 60));
        if (action == Parasol::kStay || action == Parasol::kSkillStop)
        {
            bringTo(p, action);
        }
        else if (action == Parasol::kEnd || action == Parasol::kReady)
        {
            // Both End and Ready follow an end request, and untilAction waits for whichever of the
            // two the case tests.
            request(p, Parasol::kEndRequest);
            ASSERT_TRUE(untilAction(p, action, 30));
        }
        ASSERT_EQ(p->getAction(), action);
        // Checks that the parasol still has its adjust object in this action before the die
        // request removes it.
        const IceObjAdjust* body = p->getObjAdjust();
        ASSERT_NE(body, nullptr);
        betweenFrames([&] { p->raise(Parasol::kDieRequest); });
        step(1);
        EXPECT_TRUE(gone(p));
        step(1);
        EXPECT_EQ(p.get(), nullptr);
    }
    // With its boss gone, every parasol goes.
    ParasolLink a(parasol(0, 1.0f));
    step(3);
    betweenFrames([&] { boss()->requestEnd(); });
    step(1);
    EXPECT_TRUE(gone(a));
}

TEST_F(cEshBs06ParasolTest, AnIndexOutsideTheThreeIsTakenAsZeroWithALogLine)
{
    cRandomScript script;
    script.unit({0.5f});
    // Stderr is captured around construction, where the out-of-range index is logged.
    testing::internal::CaptureStderr();
    ParasolLink p(parasol(3, 1.0f));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("boss 6 parasol of index 3"), std::string::npos) << log;
    EXPECT_EQ(p->getIndex(), 0);
    // The fallback index also takes index 0's height of 65 above the floor.
    EXPECT_FLOAT_EQ(p->getPos().y, kFloorTop + 65.0f);
}

TEST_F(cEshBs06ParasolTest, ThePlayerLandingOnItGetsOneStepReactionAndTheStoppedMotionGoesOnWhereItWas)
{
    // Index 2 is held in SkillStop so it stands still while the player lands on it.
    ParasolLink p = moving(2, 0.5f, 1.0f);
    request(p, Parasol::kHold);
    ASSERT_EQ(p->getAction(), Parasol::kSkillStop);
    step(5);
    // The surface the player should stand on lies 32 above the parasol's position.
    const float top = p->getPos().y + 32.0f;
    // The player starts on the floor away from it, then drops onto it.
    auto* player = dynamic_cast<cPlBase*>(addPlayer(0, 80.0f, kFloorTop));
    ASSERT_NE(player, nullptr);
    step(5);
    betweenFrames(
        [&]
        {
            // The player is put 24 above that surface. framePos is set to the same point, so its
            // per-frame record agrees with the new position.
            player->setPos(IceVector3(p->getPos().x, top + 24.0f, 0.0f));
            player->framePos = player->getPos();
        });
    // The landing is detected through the kRidden bit on the parasol.
    ASSERT_TRUE(stepUntil([&] { return (p->getFlags() & Parasol::kRidden) != 0; }, 60));
    const int32_t landed = frame();
    EXPECT_NEAR(player->getPos().y, top, 1.0f);
    EXPECT_EQ(lastMotion("parasol_step"), landed);
    EXPECT_EQ(p->getCurrentMotion(), cBs06ShotNames::kParasolStep);
    // "parasol_step" lasts 10 frames, then "parasol_stop" goes on at the time it had.
    ASSERT_TRUE(stepUntil([&] { return p->getCurrentMotion() == cBs06ShotNames::kParasolStop; }, 20));
    EXPECT_NEAR(static_cast<float>(frame() - landed), 10.0f, 1.0f);
    // The stop motion is journalled again on the frame it takes over from the step motion.
    EXPECT_EQ(p->getPreviousMotion(), cBs06ShotNames::kParasolStep);
    EXPECT_EQ(lastMotion("parasol_stop"), frame());
    // Standing on it gives no more.
    step(30);
    // The step reaction comes once per landing; 30 frames of standing add no second entry.
    EXPECT_EQ(mJournal.frames("motion", "parasol_step").size(), 1u);
}
} // namespace

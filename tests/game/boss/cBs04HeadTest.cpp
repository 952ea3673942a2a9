// Boss 4's lower head in the held boss-4 room, its controller's words written by the test: the entrance and
// the roar with the other head, the placement with its bob and sway, the attack choice and the fang range,
// the bite, the flame breath, the death reaction and exit, the kill hook, and the vital by game type.

#include "tests/game/boss/cBs04HeadRoomFixture.h"

#include "game/framework/cColorCycle.h"
#include "tests/game/support/cBoxAttacker.h"
#include "tests/game/support/cBossTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <string>
#include <vector>

namespace
{
using namespace cBs04Flags;

// The roar and defeat sounds are named as the journal records them, and the tests compare the
// frames each one was logged at.
constexpr const char* kBs04HeadRoar1 = "0x0870fed2";
constexpr const char* kBs04HeadRoar2 = "0x0870ff5f";
constexpr const char* kBs04HeadRoar3 = "0x0872d155";
constexpr const char* kBs04HeadDefeatCue = "0xba673b21";

// Adds three helpers to the head room: a ready lower head with a player placed in front of its
// mouth, one attack run through the part word's request and done bits, and a kill by a single
// injected hit.
class cBs04HeadTest : public cBs04HeadRoomTest
{
protected:
    /// The ready lower head with a player standing in front of its mouth: within the fang box (its left edge
    /// at 490 ± 4 with the bob and the sway) but out of the lunge's reach.
    cBs04HeadBtm* readyLowerFacingPlayer(cPlBase*& player)
    {
        // readyLower already records a failure when the head never gets ready, so this helper only
        // adds the player check.
        cBs04HeadBtm* head = readyLower();
        player = placePlayer([] { return new cBs04FangPlayer; }, 500.0f, floorTop());
        EXPECT_NE(player, nullptr);
        // Two updates run before the head is returned, so the first attack request is taken with
        // the player already standing at x 500.
        step(2);
        // Returning null when no player was placed makes the caller's ASSERT_NE on the head also
        // stop the test for a missing player.
        return player != nullptr ? head : nullptr;
    }
    /// Asks the lower head for an attack and runs until it is done; the name of the attack's first motion.
    std::string attackOnce(cBs04HeadBtm* head)
    {
        // The done bit is cleared first because runUntil below waits for it to rise; a bit left
        // over from the previous attack would end the wait at once.
        partWord().clear(kLowerAttackDone);
        partWord().set(kLowerAttackRequest);
        // Two updates let the head take the request and start the attack, so the motion read next
        // is that attack's first motion, the fang or flame charge.
        step(2);
        const std::string first = motionOf(*head);
        EXPECT_TRUE(runUntil([&] { return partWord().has(kLowerAttackDone); }, 600)) << first;
        // One more update runs past the done bit before the caller moves the player or writes the
        // next request.
        step(1);
        return first;
    }
    /// Kills a head by one hit of a player's shot.
    static void kill(cBs04Head& head)
    {
        // Dropping the vital to 1 first makes the single injected player-shot hit enough to kill,
        // whatever the head's full vital is.
        head.setVital(1);
        cHitInjector::hit(head, cBs04Head::kHitParamContact, 0, cWork::kKindPlayerShot);
    }
};

TEST_F(cBs04HeadTest, TheEntranceGlidesInWaitsForTheOtherHeadRoarsAndMakesTheHeadReady)
{
    cBs04HeadBtm* head = makeLower();
    ASSERT_NE(head, nullptr);
    // Before the heads-created bit is set, the head stays hidden for these updates.
    step(3);
    EXPECT_FALSE(head->isVisible()) << "hidden until the heads are made";
    partWord().set(kHeadsCreated);
    step(1);
    // The glide and in-place timings below are counted from this frame, the first update after the
    // heads-created bit.
    const int32_t first = frame();
    EXPECT_TRUE(head->isVisible());
    EXPECT_NE(head->getHitFlags() & cHitWork::kHitActive, 0u) << "it hurts on contact";
    EXPECT_EQ(head->getHitParams().bodyActive, 0) << "but cannot be hurt yet";
    // The head starts 80 px right of kRight and 64 px above kBottom, then glides left.
    EXPECT_FLOAT_EQ(head->getBasePos().x, kRight + 80.0f);
    EXPECT_FLOAT_EQ(head->getBasePos().y, kBottom + 64.0f);
    // The glide from kRight + 80 to kRight − 96 covers 176 px in exactly 120 frames.
    ASSERT_TRUE(runUntil([&] { return head->getBasePos().x == kRight - 96.0f; }, 200));
    EXPECT_EQ(frame() - first, 120);

    // In place after 30 frames more; the upper head is not, so the head waits without roaring.
    ASSERT_TRUE(runUntil([&] { return partWord().has(kLowerInPlace); }, 60));
    // 150 frames are the 120 of the glide plus 30 more before the in-place bit rises.
    EXPECT_EQ(frame() - first, 150);
    // Twenty updates with the upper head's bit still clear show the head waiting without starting
    // the roar motion.
    step(20);
    EXPECT_TRUE(mJournal.frames("motion", "flame_head_B").empty());
    partWord().set(kUpperInPlace);
    // The roar starts in the very next update after the upper head's bit is set, and only once.
    step(1);
    const int32_t roar = frame();
    EXPECT_EQ(mJournal.frames("motion", "flame_head_B"), std::vector<int32_t>{roar});
    EXPECT_TRUE(head->isAttacking());
    EXPECT_TRUE(head->isBreathing());
    EXPECT_FALSE(head->isWaveActive());
    for (const char* sound : {kBs04HeadRoar1, kBs04HeadRoar2, kBs04HeadRoar3})
    {
        EXPECT_EQ(mJournal.frames("sound", sound), std::vector<int32_t>{roar}) << sound;
    }
    EXPECT_EQ(mJournal.frames("shake", "v 8 120"), std::vector<int32_t>{roar});

    ASSERT_TRUE(runUntil([&] { return partWord().has(kLowerReady); }, 300));
    // The roar, the rest of its end motion (20 frames) and the 60-frame glide.
    EXPECT_NEAR(frame() - roar, 120 + 20 + 60, 2);
    // The ready spot is 16 px right of where the entrance glide stopped, reached by the 60-frame
    // glide after the roar.
    EXPECT_FLOAT_EQ(head->getBasePos().x, kRight - 80.0f);
    EXPECT_FLOAT_EQ(head->getBasePos().y, kBottom + 64.0f);
    // bodyActive becomes 1 only here, so the head can be hurt from now on, unlike during the
    // entrance.
    EXPECT_EQ(head->getHitParams().bodyActive, 1);
    EXPECT_FALSE(head->getHitParams().attackBoxSets.empty());
    EXPECT_FALSE(head->getHitParams().bodyBoxSets.empty());
    EXPECT_TRUE(head->isWaveActive());
    EXPECT_FALSE(head->isAttacking());
    EXPECT_FALSE(head->isBreathing());
}

TEST_F(cBs04HeadTest, WithTheOtherHeadInPlaceTheRoarStartsInTheUpdateThatSetsTheOwnBit)
{
    cBs04HeadBtm* head = makeLower();
    partWord().set(kUpperInPlace);
    partWord().set(kHeadsCreated);
    ASSERT_TRUE(runUntil([&] { return partWord().has(kLowerInPlace); }, 300));
    // rose(3) lists the frames at which the part word's bit 3 went up; equality with the roar
    // frames means the roar began in that same update.
    EXPECT_EQ(mJournal.frames("motion", "flame_head_B"), rose(3));
    EXPECT_TRUE(head->isBreathing());
}

// The slash box spans from 40 to 10 px left of the head's base and from 2 to 22 px above the
// floor, below the head's hover height of kBottom + 64.
TEST_F(cBs04HeadTest, AStandingSlashFromTheFloorReachesTheHoveringHead)
{
    cBs04HeadBtm* head = readyLower();
    ASSERT_NE(head, nullptr);
    const int32_t vital = head->getVital();
    // The standing slash of the player's sprite set: 30 x 20, its centre 15 ahead and 12 up from the feet.
    cBoxAttacker* slash = (new cBoxAttacker(cWork::kKindPlayer, 0, {{15, 12, 30, 20, 0}}))
                              ->place({head->getBasePos().x - 40.0f, floorTop(), 0.0f}, false, kPlayerLayer);
    // A weak link is held because the attacker is a work that can end, and the test must not touch
    // it after that.
    IceWeakLink<cBoxAttacker> link(slash);
    step(3);
    ASSERT_NE(link.get(), nullptr);
    // landed counts the hits the box has made; three updates are enough for at least one to land.
    EXPECT_GT(link.get()->landed, 0);
    EXPECT_LT(head->getVital(), vital);
    // The attacker is ended here so it does not keep hitting during teardown.
    link.get()->requestEnd();
}

TEST_F(cBs04HeadTest, TheHeadBobsAlongItsHeadingAndSwaysAlongX)
{
    cBs04HeadBtm* head = readyLower();
    ASSERT_NE(head, nullptr);
    // Both extremes start at 0, which the bob passes through anyway, so they end at its true top
    // and bottom.
    float lowest = 0.0f;
    float highest = 0.0f;
    // At 0.05 rad per frame, 130 frames are 6.5 rad, a little more than one full turn of 2π, so
    // the bob reaches both +4 and −4.
    for (int32_t i = 0; i < 130; ++i)
    {
        step(1);
        const IceVector3 offset = head->getPos() - head->getBasePos();
        // Each frame the offset from the base is checked against the two phases: the sway on x,
        // the bob on y for the default heading.
        ASSERT_NEAR(offset.x, 4.0f * std::sin(head->getSwayPhase()), 1e-3f) << i;
        ASSERT_NEAR(offset.y, 4.0f * std::sin(head->getWavePhase()), 1e-3f) << i;
        lowest = std::min(lowest, offset.y);
        highest = std::max(highest, offset.y);
    }
    // One whole bob at 0.05 rad a frame: 4 px each way.
    EXPECT_NEAR(highest, 4.0f, 0.05f);
    EXPECT_NEAR(lowest, -4.0f, 0.05f);
    // The heading stays at (1, 0, 0) throughout, which is why the bob stays on y.
    EXPECT_FLOAT_EQ(head->getHeading().x, 1.0f);
}

TEST_F(cBs04HeadTest, AHeadingIsNormalisedAndTurnsTheBob)
{
    cBs04HeadBtm* head = readyLower();
    ASSERT_NE(head, nullptr);
    // A heading of length 3 is given on purpose, to show the head stores it at unit length.
    head->setHeading(IceVector3(0.0f, -3.0f, 0.0f));
    step(1);
    EXPECT_FLOAT_EQ(head->getHeading().y, -1.0f);
    // θ = −90°: the bob runs along x (s1 × −sin θ = +s1), the sway stays on x.
    const IceVector3 offset = head->getPos() - head->getBasePos();
    EXPECT_NEAR(offset.x, 4.0f * std::sin(head->getSwayPhase()) + 4.0f * std::sin(head->getWavePhase()),
                1e-3f);
    // With the bob turned onto x as well, nothing is left on y.
    EXPECT_NEAR(offset.y, 0.0f, 1e-3f);
}

TEST_F(cBs04HeadTest, TheFangRangeIsABoxInFrontOfTheMouthGrownByHalfThePlayersBodyEdgesIncluded)
{
    cBs04HeadBtm* head = makeLower();
    ASSERT_NE(head, nullptr);
    // Without a player the range check answers false rather than failing.
    step(2);
    EXPECT_FALSE(head->isPlayerInFangRange()) << "no player";
    auto* player =
        dynamic_cast<cBs04FangPlayer*>(placePlayer([] { return new cBs04FangPlayer; }, 100.0f, floorTop()));
    ASSERT_NE(player, nullptr);
    step(2);
    struct cCase
    {
        const char* name;
        float bodyHeight;
        float centreX;
        float centreY;
        bool in;
    };
    // The head at (600, 64): the box centre (520, 64), half sizes 24 + 6 across and 24 + h/2 up and down.
    const cCase cases[] = {
        {"centre", 24.0f, 520.0f, 64.0f, true},
        {"left edge", 24.0f, 490.0f, 64.0f, true},
        {"past the left edge", 24.0f, 489.9f, 64.0f, false},
        {"right edge", 24.0f, 550.0f, 64.0f, true},
        {"past the right edge", 24.0f, 550.1f, 64.0f, false},
        {"top edge", 24.0f, 520.0f, 100.0f, true},
        {"past the top edge", 24.0f, 520.0f, 100.1f, false},
        {"bottom edge", 24.0f, 520.0f, 28.0f, true},
        {"the small body's bottom edge", 12.0f, 520.0f, 34.0f, true},
        {"the standing body's reach is too far for the small one", 12.0f, 520.0f, 28.0f, false},
        {"the small body's top edge", 12.0f, 520.0f, 94.0f, true},
        {"past the small body's top edge", 12.0f, 520.0f, 94.1f, false},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        player->mBox.height = c.bodyHeight;
        // The player's position is the bottom of its body, so the centre given in the case is
        // lowered by half the body height.
        player->setPos(IceVector3(c.centreX, c.centreY - c.bodyHeight / 2.0f, player->getPos().z));
        // The head is put back at (600, 64) before each check so the box centre stays at (520, 64)
        // for every case.
        head->setPos(IceVector3(600.0f, 64.0f, 0.0f));
        EXPECT_EQ(head->isPlayerInFangRange(), c.in);
    }
}

TEST_F(cBs04HeadTest, APlayerInRangeIsBittenAtMostTwiceInARowAndARequestOutOfRangeStartsTheCountAgain)
{
    cPlBase* player = nullptr;
    cBs04HeadBtm* head = readyLowerFacingPlayer(player);
    ASSERT_NE(head, nullptr);
    const float inRange = 500.0f;
    const float outOfRange = 380.0f;
    struct cRequest
    {
        float playerX;
        const char* attack;
        int32_t countAfter;
    };
    // Traced: a bite counts 1; out of range a flame resets to 0; two bites give 1 and 2; at 2 a
    // third in-range request becomes a flame and resets; the next bite counts 1 again.
    const cRequest requests[] = {
        {inRange, "fangcharge_head_B", 1},  {outOfRange, "flamecharge_head_B", 0},
        {inRange, "fangcharge_head_B", 1},  {inRange, "fangcharge_head_B", 2},
        {inRange, "flamecharge_head_B", 0}, {inRange, "fangcharge_head_B", 1},
    };
    int32_t n = 0;
    for (const cRequest& r : requests)
    {
        SCOPED_TRACE(n++);
        player->setPos(IceVector3(r.playerX, floorTop(), player->getPos().z));
        EXPECT_EQ(attackOnce(head), r.attack);
        EXPECT_EQ(head->getFangCount(), r.countAfter);
        EXPECT_FALSE(partWord().has(kLowerAttackRequest)) << "the request is taken";
    }
}

TEST_F(cBs04HeadTest, TheBiteLungesWithTheBiteHitParameterAndGoesBackToContactBeforeTheGlideBack)
{
    cPlBase* player = nullptr;
    cBs04HeadBtm* head = readyLowerFacingPlayer(player);
    ASSERT_NE(head, nullptr);
    const IceVector3 saved = head->getBasePos();
    partWord().set(kLowerAttackRequest);
    int32_t biteFrames = 0;
    int32_t chargeFrames = 0;
    float furthest = saved.x;
    bool glided = false;
    // The loop is capped at 400 frames and stops as soon as the done bit rises.
    for (int32_t i = 0; i < 400 && !partWord().has(kLowerAttackDone); ++i)
    {
        step(1);
        const std::string motion = motionOf(*head);
        const int32_t id = head->getHitParams().paramId;
        // The lunge moves the base left, so the minimum x seen is the furthest point of the lunge.
        furthest = std::min(furthest, head->getBasePos().x);
        if (motion == "fangcharge_head_B" && id == cBs04HeadBtm::kHitParamContact)
        {
            ++chargeFrames;
        }
        if (id == cBs04HeadBtm::kHitParamBite)
        {
            ++biteFrames;
            EXPECT_NE(motion, "stay_head_B") << "bite parameter during the glide back, frame " << i;
        }
        // A stay motion after the base has moved left marks the glide back, during which contact
        // must already be the hit parameter again.
        if (motion == "stay_head_B" && furthest < saved.x)
        {
            glided = true;
            EXPECT_EQ(id, cBs04HeadBtm::kHitParamContact);
        }
        if (motion != "stay_head_B")
        {
            EXPECT_TRUE(head->isAttacking());
            EXPECT_FALSE(head->isWaveActive());
        }
    }
    ASSERT_TRUE(partWord().has(kLowerAttackDone));
    EXPECT_TRUE(glided);
    // The 70-frame charge holds for game type 0, the type the fixture runs with.
    EXPECT_NEAR(chargeFrames, 70, 1) << "the charge of game type 0";
    // The 10-frame lunge and the 30-frame bite.
    EXPECT_NEAR(biteFrames, 41, 1);
    // The lunge reaches exactly 48 px left of the saved base, and the glide back restores that
    // base exactly.
    EXPECT_FLOAT_EQ(furthest, saved.x - 48.0f);
    EXPECT_FLOAT_EQ(head->getBasePos().x, saved.x);
    EXPECT_FALSE(head->isAttacking());
    EXPECT_TRUE(head->isWaveActive());
    EXPECT_EQ(mJournal.frames("sound", "0xb7132283").size(), 1u);
    EXPECT_EQ(mJournal.frames("sound", "0xb712995e").size(), 1u);
}

TEST_F(cBs04HeadTest, TheFlameBreathRisesToTheFloorAndSpitsThirtyFireBallsFourFramesApart)
{
    cBs04HeadBtm* head = readyLower();
    ASSERT_NE(head, nullptr);
    const IceVector3 saved = head->getBasePos();
    partWord().set(kLowerAttackRequest);
    std::vector<int32_t> shotFrames;
    for (int32_t i = 0; i < 500 && !partWord().has(kLowerAttackDone); ++i)
    {
        // Counting the recorded shots around each single update finds the frames that spat one,
        // and each such update must add exactly one.
        const size_t before = mShots.size();
        step(1);
        if (mShots.size() > before)
        {
            EXPECT_EQ(mShots.size() - before, 1u);
            shotFrames.push_back(frame());
            EXPECT_TRUE(head->isBreathing());
        }
    }
    ASSERT_TRUE(partWord().has(kLowerAttackDone));
    ASSERT_EQ(mShots.size(), 30u);
    for (size_t i = 1; i < shotFrames.size(); ++i)
    {
        EXPECT_EQ(shotFrames[i] - shotFrames[i - 1], 4) << i;
    }
    // The mouth at bottom edge + 54 with the held bob added back; the head drifts right while it breathes.
    EXPECT_NEAR(mShots.front().position.y, kBottom + 54.0f, 1e-2f);
    // Worked drift: 30 shots 4 frames apart span 29 × 4 = 116 frames, and 0.1 px a frame gives
    // 11.6 px between the first and last shot.
    EXPECT_NEAR(mShots.back().position.x - mShots.front().position.x, 0.1f * 116.0f, 1e-2f);
    for (const cBs04ShotRequest& shot : mShots)
    {
        EXPECT_EQ(shot.kind, cBs04ShotRequest::kFireBall);
        EXPECT_EQ(shot.facing, 1);
        // Each shot belongs to the controller and carries the head's placement as its layer data.
        EXPECT_EQ(shot.owner.get(), ctrl());
        EXPECT_EQ(shot.layerData, head->getPlacement());
    }
    EXPECT_EQ(mJournal.frames("sound", "0xaa8ae6e7").size(), 1u);
    // The breath returns the head to its saved base after rising to the floor and drifting right.
    EXPECT_NEAR(head->getBasePos().x, saved.x, 1e-3f);
    EXPECT_NEAR(head->getBasePos().y, saved.y, 1e-3f);
    EXPECT_FALSE(head->isBreathing());
    EXPECT_FALSE(head->isAttacking());
    EXPECT_TRUE(head->isWaveActive());
}

TEST_F(cBs04HeadTest, AKillDuringTheBreathSetsTheDoneBitFirstAndFiresNoMore)
{
    cBs04HeadBtm* head = readyLower();
    ASSERT_NE(head, nullptr);
    partWord().set(kLowerAttackRequest);
    // Ten shots mean the breath is well underway when the kill lands.
    ASSERT_TRUE(runUntil([&] { return mShots.size() >= 10; }, 400));
    // The done bit is cleared so the test sees the kill itself set it again.
    partWord().clear(kLowerAttackDone);
    kill(*head);
    EXPECT_TRUE(partWord().has(kLowerKilled));
    // The kill takes the head's hit flag away and marks it finished in the same call, before any
    // update runs.
    EXPECT_EQ(head->getHitFlags() & cHitWork::kHitActive, 0u);
    EXPECT_TRUE(head->isFinished());
    const size_t atKill = mShots.size();
    // The death monitor replaces the breath in the next update; the death runs from the one after.
    step(2);
    const size_t shots = mShots.size();
    // At most one more shot is allowed, for the update before the death monitor replaces the
    // breath.
    EXPECT_LE(shots, atKill + 1);
    EXPECT_TRUE(partWord().has(kLowerAttackDone));
    EXPECT_FALSE(head->isBreathing());
    EXPECT_EQ(motionOf(*head), "deadreaction_head_B");
    // Sixty further updates add no shot, so the breath is truly stopped.
    step(60);
    EXPECT_EQ(mShots.size(), shots);
}

TEST_F(cBs04HeadTest, TheDeathBlinksToItsPointHangsWhileTheOtherHeadFightsAndLeavesWithIt)
{
    cBs04HeadBtm* head = readyLower();
    ASSERT_NE(head, nullptr);
    IceWeakLink<cBs04HeadBtm> link(head);
    // Weak links to each neck segment show below that the exit removes the whole neck with the
    // head.
    std::vector<IceWeakLink<cBs04HeadBody>> neck;
    for (cBs04HeadBody* s : neckOf(*head))
    {
        neck.emplace_back(s);
    }
    ASSERT_EQ(neck.size(), 3u);
    kill(*head);
    step(2);
    EXPECT_TRUE(partWord().has(kLowerAttackDone));
    EXPECT_TRUE(effectWord().has(kShake));
    // Colour channels 4 to 6 run during the death blink; channel 4 has stopped once the head is
    // down.
    for (int32_t c = 4; c <= 6; ++c)
    {
        EXPECT_TRUE(head->getColorCycle().hasChannel(c)) << c;
    }
    for (const char* sound : {"0xd58f3f19", "0xd591119c", "0xd5903d02"})
    {
        EXPECT_EQ(mJournal.frames("sound", sound).size(), 1u) << sound;
    }
    ASSERT_TRUE(runUntil([&] { return partWord().has(kLowerDown); }, 300));
    // The death point is 48 px left of kRight and 48 px above kBottom.
    EXPECT_FLOAT_EQ(head->getBasePos().x, kRight - 48.0f);
    EXPECT_FLOAT_EQ(head->getBasePos().y, kBottom + 48.0f);
    EXPECT_EQ(motionOf(*head), "dead_head_B");
    EXPECT_FALSE(head->getColorCycle().hasChannel(4));
    EXPECT_FALSE(effectWord().has(kShake)) << "the upper head still fights";

    // For 100 updates with the upper head not down, the head neither leaves nor moves.
    step(100);
    EXPECT_FALSE(partWord().has(kLowerOut));
    EXPECT_FLOAT_EQ(head->getBasePos().x, kRight - 48.0f);

    // Setting the upper head's down bit is what releases the exit.
    partWord().set(kUpperDown);
    step(2);
    EXPECT_TRUE(effectWord().has(kShake)) << "the exit shakes the room";
    ASSERT_TRUE(runUntil([&] { return partWord().has(kLowerOut); }, 200));
    EXPECT_FALSE(effectWord().has(kShake));
    // Two updates after the out bit are enough for the head and all three neck segments to be
    // gone.
    step(2);
    EXPECT_EQ(link.get(), nullptr);
    for (const auto& s : neck)
    {
        EXPECT_EQ(s.get(), nullptr);
    }
}

TEST_F(cBs04HeadTest, TheShakeStaysWhenTheOtherHeadIsKilledButNotYetDown)
{
    cBs04HeadBtm* head = readyLower();
    ASSERT_NE(head, nullptr);
    // With the upper head already killed before this head dies, the shake is still set when this
    // head reaches its death point.
    partWord().set(kUpperKilled);
    kill(*head);
    ASSERT_TRUE(runUntil([&] { return partWord().has(kLowerDown); }, 300));
    EXPECT_TRUE(effectWord().has(kShake));
}

TEST_F(cBs04HeadTest, TheKilledHookActsOncePerHeadAndOnlyAHeadThatEndsTheFightScores)
{
    cBs04HeadBtm* lower = makeLower();
    // The test head takes the merged row with defeatOnKill set, so it is the head that ends the
    // fight.
    cBs04Head::cRow defeatRow = cBs04TestHead::mergedRow();
    defeatRow.defeatOnKill = true;
    cBs04TestHead* merged = makeTestHead(defeatRow);
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(merged, nullptr);
    step(2);
    // Each hook is called twice; each head's killed bit is set, and the defeat cue sounds only
    // once, from the merged row.
    lower->onKilled({});
    lower->onKilled({});
    merged->onKilled({});
    merged->onKilled({});
    step(1);
    EXPECT_TRUE(partWord().has(kLowerKilled));
    EXPECT_TRUE(partWord().has(kMergedKilled));
    EXPECT_EQ(mJournal.frames("sound", kBs04HeadDefeatCue).size(), 1u);
}

TEST_F(cBs04HeadTest, TheVitalIsRaisedOutsideGameTypeZero)
{
    // The vital is 50 in game type 0 and 70 in types 1 and 2; the maximum follows it.
    for (const auto& [type, vital] : {std::pair{0, 50}, std::pair{1, 70}, std::pair{2, 70}})
    {
        SCOPED_TRACE(type);
        cBossSwitches::setGameType(type);
        cBs04HeadBtm* head = makeLower();
        ASSERT_NE(head, nullptr);
        step(3);
        EXPECT_EQ(head->getVital(), vital);
        EXPECT_EQ(head->getMaxVital(), vital);
        // Each head is ended before the next type so the heads do not pile up in the room.
        head->requestEnd();
        step(1);
    }
    // The game type is put back to 0 so later tests run with the default.
    cBossSwitches::setGameType(0);
}

TEST_F(cBs04HeadTest, TheHeadsParametersAreTheirRows)
{
    cBs04HeadBtm* head = makeLower();
    ASSERT_NE(head, nullptr);
    step(2);
    EXPECT_EQ(head->getTypeIndex(), 5);
    // These values come from the lower head's row as the head reads them after two updates.
    EXPECT_EQ(head->getHitParams().paramId, 133);
    EXPECT_EQ(head->getDrawPriority(), 17);
    EXPECT_EQ(head->getDirection(), 1);
    EXPECT_FLOAT_EQ(head->getFrozenTime(), 301.0f);
    EXPECT_EQ(motionOf(*head), "stay_head_B");
}
} // namespace

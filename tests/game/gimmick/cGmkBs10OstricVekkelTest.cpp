// The Ostric and Vekkel copies' own actions: the held sphere and the spell poses, the chant of six circles,
// its release and its breaking by a hit, the chant's success with its flashes and rays; the bat volley from
// no player, and the bat footing that is a platform only while it shows.

#include "game/gimmick/cGmkBs10Ostric.h"
#include "game/gimmick/cGmkBs10Vekkel.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceObjSeq.h"
#include "game/framework/sApplication.h"
#include "game/gimmick/cEffOstricMagicTeam.h"
#include "game/hud/cHudScreenMask.h"
#include "game/player/cPshOstric.h"
#include "game/player/cPshVekkel.h"
#include "tests/game/gimmick/cGmkBs10RoomFixture.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using cChar = cGmkBs10Character;

class cGmkBs10OstricVekkelTest : public cGmkBs10RoomTest
{
protected:
    void SetUp() override
    {
        cGmkBs10RoomTest::SetUp();
        ASSERT_TRUE(wallRoom());
    }

    // Group 1 by default, which reacts to every attacker kind.
    cGmkBs10Ostric* ostric(float x, uint32_t group = 1)
    {
        cGmkBs10Ostric* copy = cGmkBs10Ostric::create({x, kFloorY, 0.0f}, group);
        EXPECT_NE(copy, nullptr);
        step(1);
        return copy;
    }

    bool untilIdle(cChar& copy, int32_t limit)
    {
        return runUntil([&] { return (copy.flags & cChar::kBusy) == 0; }, limit);
    }

    /// Chants and gives `steps` steps, one a frame.
    void chant(cGmkBs10Ostric& copy, int32_t steps)
    {
        // One frame starts the chant, then one step is given per frame. chantStep is a one-shot
        // byte the copy sets back to 0 when it takes it.
        copy.reqMagicChant();
        step(1);
        for (int32_t i = 0; i < steps; ++i)
        {
            copy.chantStep = 1;
            step(1);
        }
    }

    // The magic circles still alive on the effect layer.
    std::vector<cEffOstricMagicTeam*> circles() { return live<cEffOstricMagicTeam>(cEffWork::kLayer); }
};

TEST_F(cGmkBs10OstricVekkelTest, TheHeldSphereRidesTheCopyWhichStandsAndWalksInItsSpellPosesUntilItIsLetGo)
{
    cGmkBs10Ostric* copy = ostric(200.0f);
    // The boot shows weapon_stand and plays the sphere sound. The spell exists only once the boot
    // is over and kBusy clears.
    copy->reqMagicBurningSphiaBoot();
    step(2);
    EXPECT_EQ(shownMotion(*copy), IceNameHash("weapon_stand"));
    EXPECT_EQ(soundsOf(cGmkBs10Ostric::kSoundSphere).size(), 1u);
    EXPECT_EQ(copy->getSpell(), nullptr);
    ASSERT_TRUE(untilIdle(*copy, 40));
    cPshOstric* spell = copy->getSpell();
    ASSERT_NE(spell, nullptr);
    EXPECT_EQ(spell->getKind(), cPshOstric::kKindSphere);
    EXPECT_EQ(spell->getOwner(), copy);
    // Held and kept, the sphere follows the copy and is not ended by its own time.
    EXPECT_EQ(spell->controlBits, cPshOstric::kControlHeld | cPshOstric::kControlKeep);
    EXPECT_EQ(shownMotion(*copy), IceNameHash("demo_Bs10_stop"));
    // While a sphere is held, castSpell returns it instead of making a second.
    EXPECT_EQ(copy->castSpell(), spell) << "one sphere at a time";

    // With the sphere held, a walk uses demo_Bs10_walk and ends in demo_Bs10_stop instead of walk
    // and stay0.
    copy->reqWalk(260.0f);
    step(3);
    EXPECT_EQ(shownMotion(*copy), IceNameHash("demo_Bs10_walk"));
    ASSERT_TRUE(untilIdle(*copy, 80));
    EXPECT_EQ(shownMotion(*copy), IceNameHash("demo_Bs10_stop"));
    step(1);
    EXPECT_NEAR(spell->getPos().x, copy->getPos().x, 32.0f) << "it rides the copy";
    // Held, it outlives its own lifetime.
    IceWeakLink<cPshOstric> held(spell);
    // Ten frames past kSphereTime, the held sphere still exists.
    step(static_cast<int32_t>(cPshOstric::kSphereTime) + 10);
    ASSERT_NE(held.get(), nullptr);

    // A cancel lets it go first; it runs out and ends, and only the next motion set is the plain one.
    copy->reqCancel();
    // The cancel clears kControlKeep at once, without a frame step.
    EXPECT_EQ(held.get()->controlBits & cPshOstric::kControlKeep, 0u);
    ASSERT_TRUE(runUntil([&] { return held.get() == nullptr; }, 200));
    // The copy keeps demo_Bs10_stop after the sphere ends; only the next motion set restores
    // stay0.
    EXPECT_EQ(shownMotion(*copy), IceNameHash("demo_Bs10_stop"));
    copy->setMotionStay();
    EXPECT_EQ(shownMotion(*copy), IceNameHash("stay0"));
    EXPECT_EQ(copy->getWalkMotion(), 2);
}

TEST_F(cGmkBs10OstricVekkelTest, SixStepsMakeSixCirclesAroundTheCopyOneAFrameAndTheSeventhReleasesTheChant)
{
    cGmkBs10Ostric* copy = ostric(200.0f);
    // chantReleased is preset to show that reqMagicChant clears the chant bytes.
    copy->chantReleased = 1;
    copy->reqMagicChant();
    EXPECT_EQ(copy->chantReleased, 0) << "the chant bytes start cleared";
    step(1);
    EXPECT_EQ(shownMotion(*copy), IceNameHash("demo_Bs10_stay"));
    // While chanting, the sequence is bound to the copy's hit params.
    EXPECT_EQ(copy->getSeq().getObjSeq()->getHitBinding(), &copy->getHitParams())
        << "chanting, it can be hit";
    for (int32_t i = 0; i < cGmkBs10Ostric::kCircleCount; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(copy->chantComplete, 0);
        copy->chantStep = 1;
        step(1);
        EXPECT_EQ(copy->chantStep, 0);
        cEffOstricMagicTeam* circle = copy->getAvatar(i);
        ASSERT_NE(circle, nullptr);
        // Circle i sits at the copy's position plus (0, 16) plus kRing[i].
        const IceVector3 want = copy->getPos() + IceVector3(0.0f, 16.0f, 0.0f) + cGmkBs10Ostric::kRing[i];
        EXPECT_FLOAT_EQ(circle->getPos().x, want.x);
        EXPECT_FLOAT_EQ(circle->getPos().y, want.y);
        EXPECT_EQ(copy->getAvatar(i + 1), nullptr);
        // makeAvatar on an index that already has a circle returns that circle.
        EXPECT_EQ(copy->makeAvatar(i), circle);
        // A step left standing over a frame adds no more than one circle.
        step(1);
        EXPECT_EQ(copy->getAvatar(i + 1), nullptr);
    }
    // After six steps the chant is complete but not released, and the copy is still busy.
    EXPECT_EQ(copy->chantComplete, 1);
    EXPECT_EQ(soundsOf(cGmkBs10Ostric::kSoundCircle).size(), 6u);
    EXPECT_EQ(copy->chantReleased, 0);
    EXPECT_NE(copy->flags & cChar::kBusy, 0);

    const int32_t release = frame() + 1;
    // The seventh step releases the chant: chantReleased becomes 1, the step byte is left set, and
    // the hit binding is dropped.
    copy->chantStep = 1;
    step(1);
    EXPECT_EQ(copy->chantReleased, 1);
    EXPECT_EQ(copy->chantStep, 1) << "the releasing step stays set";
    EXPECT_EQ(copy->getSeq().getObjSeq()->getHitBinding(), nullptr);
    ASSERT_TRUE(untilIdle(*copy, 40));
    // kBusy clears exactly 20 frames after the releasing frame.
    EXPECT_EQ(frame() - release, 20);
    for (cEffOstricMagicTeam* circle : circles())
    {
        // Every circle then carries only kChantReleased.
        EXPECT_EQ(circle->flags, cEffOstricMagicTeam::kChantReleased);
    }
    // One frame later each of the six circles shows demo_magicring_max.
    step(1);
    for (int32_t i = 0; i < cGmkBs10Ostric::kCircleCount; ++i)
    {
        EXPECT_EQ(copy->getAvatar(i)->getSprite().getObjSeq()->getCurrentHash(),
                  IceNameHash("demo_magicring_max"));
    }
}

TEST_F(cGmkBs10OstricVekkelTest, AHitBreaksTheChantItsCirclesEndAndTheCopyFallsBackAwayFromTheAttacker)
{
    // The chant is broken both part-way through and with all six circles made.
    for (const int32_t made : {3, 6})
    {
        SCOPED_TRACE(made);
        cGmkBs10Ostric* copy = ostric(200.0f);
        auto* enemy = new cScriptedAttacker(1);
        enemy->setPos({180.0f, kFloorY, 0.0f});
        enemy->attachToLayer(cRoomRunner::kPlayerLayer, nullptr, true);
        chant(*copy, made);
        ASSERT_EQ(circles().size(), static_cast<size_t>(made));
        betweenFrames([&] { cScriptedAttacker::deliver(*copy, *enemy, true); });
        const IceVector3 at = copy->getPos();
        step(1);
        // The hit breaks the chant without releasing it, and the copy turns toward the attacker on
        // its left.
        EXPECT_EQ(copy->chantBroken, 1);
        EXPECT_EQ(copy->chantReleased, 0);
        EXPECT_EQ(copy->getDirection(), 1) << "faces the attacker";
        step(1);
        // The circles are gone the frame after the break.
        EXPECT_TRUE(circles().empty());
        step(4);
        EXPECT_EQ(shownMotion(*copy), IceNameHash("damage"));
        EXPECT_NE(copy->flags & cChar::kBusy, 0) << "busy until the fall is over";
        // Away from the attacker at 1 pixel a frame, rising from an upward start of 4.
        const IceVector3 p = copy->getPos();
        EXPECT_NEAR(p.x - at.x, 5.0f, 1.01f);
        EXPECT_GT(p.y, at.y + 10.0f);
        // The fall lands on the floor and ends in stay0.
        ASSERT_TRUE(untilIdle(*copy, 120));
        EXPECT_NEAR(copy->getPos().y, kFloorY, 0.01f);
        EXPECT_EQ(shownMotion(*copy), IceNameHash("stay0"));
        copy->flags |= cChar::kReleaseRequest;
        enemy->requestEnd();
        step(2);
    }
}

TEST_F(cGmkBs10OstricVekkelTest, TheChantsSuccessFlashesThreeTimesWithOrWithoutCirclesAndTheAvatarsFire)
{
    for (const bool withCircles : {true, false})
    {
        SCOPED_TRACE(withCircles);
        // The sound log keeps the first run's flashes, so the count taken before this run is
        // subtracted.
        const size_t flashesBefore = soundsOf(cGmkBs10Ostric::kSoundFlash).size();
        cGmkBs10Ostric* copy = ostric(200.0f);
        if (withCircles)
        {
            // Seven steps make six circles and release the chant.
            chant(*copy, 7);
            ASSERT_TRUE(untilIdle(*copy, 40));
        }
        const IceVector3 target(200.0f, 400.0f, 0.0f);
        const int32_t start = frame() + 1;
        copy->reqMagicChantSuccess(target);
        step(1);
        EXPECT_EQ(shownMotion(*copy), IceNameHash("weapon_stand"));
        if (withCircles)
        {
            // The first pair closes at once: two flashes of closing, two avatars where the arc puts them.
            EXPECT_EQ(live<cEffOstricChantEnd>(cEffWork::kLayer).size(), 2u);
            // The first pair is placed from the camera, not from the copy: x is camera + 48 for
            // avatar 0 and y is camera − 72 for avatar 1.
            const IceVector3 camera = sApplication::instance()->getCameraPos();
            EXPECT_FLOAT_EQ(copy->getAvatar(0)->getPos().x, camera.x + 48.0f);
            EXPECT_FLOAT_EQ(copy->getAvatar(1)->getPos().y, camera.y - 72.0f);
        }
        // The mask may start and end between checks, so any frame it existed counts.
        bool masked = false;
        ASSERT_TRUE(runUntil(
            [&]
            {
                masked = masked || !live<cHudScreenMask>(cGmkBs10Ostric::kMaskSceneLayer).empty();
                return (copy->flags & cChar::kBusy) == 0;
            },
            400));
        // Three pairs 30 frames apart, 60 more, then three flashes of 10 + 2 + 4 + 2 frames (a fade runs its
        // first step in the frame it starts).
        EXPECT_NEAR(frame() - start, 90 + 60 + 3 * 18, 6);
        // The expected length is 90 + 60 + 54 = 204 frames, with 6 frames of slack.
        EXPECT_TRUE(masked);
        EXPECT_TRUE(live<cHudScreenMask>(cGmkBs10Ostric::kMaskSceneLayer).empty());
        // Exactly three flashes played in this run.
        EXPECT_EQ(soundsOf(cGmkBs10Ostric::kSoundFlash).size() - flashesBefore, 3u);
        for (int32_t i = 0; i < cGmkBs10Ostric::kCircleCount; ++i)
        {
            cEffOstricMagicTeam* circle = copy->getAvatar(i);
            ASSERT_EQ(circle != nullptr, withCircles);
            if (circle != nullptr)
            {
                ASSERT_NE(circle->getRay(), nullptr) << i;
                // While a ray exists, fireVolatileRay returns it.
                EXPECT_EQ(circle->fireVolatileRay(target), circle->getRay()) << "one ray at a time";
            }
        }
        copy->flags |= cChar::kReleaseRequest;
        // Releasing the copy also ends its circles within three frames.
        step(3);
        EXPECT_TRUE(circles().empty()) << "the circles end with their copy";
    }
}

TEST_F(cGmkBs10OstricVekkelTest, ACancelDuringAFlashTakesTheWhiteMaskAway)
{
    cGmkBs10Ostric* copy = ostric(200.0f);
    copy->reqMagicChantSuccess({0.0f, 0.0f, 0.0f});
    // Steps until a mask shows with alpha above 0.4, in the middle of a flash.
    ASSERT_TRUE(runUntil(
        [&]
        {
            const auto masks = live<cHudScreenMask>(cGmkBs10Ostric::kMaskSceneLayer);
            return !masks.empty() && masks.front()->getCurrentColor().a > 0.4f;
        },
        300));
    // A cancel removes the mask within two frames.
    copy->reqCancel();
    step(2);
    EXPECT_TRUE(live<cHudScreenMask>(cGmkBs10Ostric::kMaskSceneLayer).empty());
}

TEST_F(cGmkBs10OstricVekkelTest, CircleIndicesAndFlagBitsOutsideTheirRangesDoNothing)
{
    cGmkBs10Ostric* copy = ostric(200.0f);
    // Index 5 is the last valid circle; -1, 6 and 100 make nothing.
    ASSERT_NE(copy->makeAvatar(5), nullptr);
    for (const int32_t i : {-1, 6, 100})
    {
        EXPECT_EQ(copy->makeAvatar(i), nullptr) << i;
    }
    for (const int32_t bit : {-1, 8, 31, 32})
    {
        copy->signalAvatars(bit);
    }
    EXPECT_EQ(copy->getAvatar(5)->flags, 0);
    // Bit 7 sets 0x80 on the existing circle.
    copy->signalAvatars(7);
    EXPECT_EQ(copy->getAvatar(5)->flags, 0x80);
}

TEST_F(cGmkBs10OstricVekkelTest, TheBatVolleyLeavesEightPixelsAheadAndTwentyFourUpWithNoPlayerBehindIt)
{
    for (const bool left : {false, true})
    {
        SCOPED_TRACE(left);
        cGmkBs10Vekkel* copy = cGmkBs10Vekkel::create({200.0f, kFloorY, 0.0f}, 1);
        step(1);
        if (left)
        {
            // Turned left, so the shots should leave toward smaller x.
            copy->faceTowardX(0.0f);
        }
        copy->reqBatShot();
        step(1);
        EXPECT_EQ(shownMotion(*copy), IceNameHash("attack_stand0"));
        // Shots appear on layer 5 within 20 frames, and the copy is then in attack_stand1.
        ASSERT_TRUE(runUntil([&] { return !live<cPshVekkel>(5).empty(); }, 20));
        EXPECT_EQ(shownMotion(*copy), IceNameHash("attack_stand1"));
        // The sound log counts both runs, so the left-facing run sees 2.
        EXPECT_EQ(soundsOf(cGmkBs10Vekkel::kSoundVolley).size(), left ? 2u : 1u);
        const std::vector<cPshVekkel*> shots = live<cPshVekkel>(5);
        // One volley is three shots under one control object.
        ASSERT_EQ(shots.size(), 3u);
        EXPECT_EQ(live<cPshVekkel::cControl>(5).size(), 1u);
        for (cPshVekkel* shot : shots)
        {
            EXPECT_EQ(shot->getDirection(), left ? 1 : 0);
        }
        // The first shot starts 8 pixels ahead of x 200 (208, or 192 facing left) and 24 above the
        // floor.
        EXPECT_NEAR(shots[0]->getPrevPos().x, left ? 192.0f : 208.0f, 0.01f);
        EXPECT_NEAR(shots[0]->getPrevPos().y, kFloorY + 24.0f, 0.01f);
        ASSERT_TRUE(runUntil([&] { return (copy->flags & cChar::kBusy) == 0; }, 30));
        EXPECT_EQ(shownMotion(*copy), IceNameHash("stay0"));
        copy->flags |= cChar::kReleaseRequest;
        // After the release, the volley's control object ends within 60 frames.
        ASSERT_TRUE(runUntil([&] { return live<cPshVekkel::cControl>(5).empty(); }, 60));
    }
}

TEST_F(cGmkBs10OstricVekkelTest, TheBatFootingGlidesThirtyFramesAndIsAPlatformOnlyWhileItShows)
{
    cGmkBs10Vekkel* copy = cGmkBs10Vekkel::create({200.0f, kFloorY, 0.0f}, 1);
    step(1);
    IceObjAdjust* body = copy->getObjAdjust();
    ASSERT_NE(body, nullptr);
    // An adjust that is not in a list points to itself, so a next other than itself means it is
    // linked as a platform.
    const auto linked = [&] { return body->getNext() != body; };
    EXPECT_FALSE(linked());
    // The overlay is shown first, so the footing can be seen to hide it.
    copy->showStunOverlay();

    const IceVector3 target(300.0f, 96.0f, 0.0f);
    copy->reqBatFooting(target);
    // The first frame hides the sprite, raises the copy 16 pixels, plays both bat sounds and
    // weapon_stand0, and does not link the platform yet.
    step(1);
    EXPECT_FALSE(copy->getSeq().getObjSeq()->getOwnVisible());
    EXPECT_FLOAT_EQ(copy->getPos().y, kFloorY + 16.0f);
    EXPECT_EQ(soundsOf(cGmkBs10Vekkel::kSoundBats1).size(), 1u);
    EXPECT_EQ(soundsOf(cGmkBs10Vekkel::kSoundBats2).size(), 1u);
    EXPECT_EQ(playsOf(IceNameHash("weapon_stand0")).size(), 1u);
    EXPECT_FALSE(linked());
    // From demo_Bs10_staep on, the copy shows, is linked as a platform, and its overlay is hidden.
    ASSERT_TRUE(runUntil([&] { return shownMotion(*copy) == IceNameHash("demo_Bs10_staep"); }, 20));
    const int32_t glide = frame();
    EXPECT_TRUE(copy->getSeq().getObjSeq()->getOwnVisible());
    EXPECT_TRUE(linked());
    EXPECT_FALSE(copy->getOverlay().getObjSeq()->getOwnVisible());
    // The glide reaches the target x in about 30 frames and ends at the target y.
    ASSERT_TRUE(runUntil([&] { return copy->getPos().x >= target.x - 0.01f; }, 60));
    EXPECT_NEAR(frame() - glide, 30, 1);
    EXPECT_NEAR(copy->getPos().y, target.y, 0.01f);
    // After kBusy clears the copy holds its place and stays a platform.
    ASSERT_TRUE(runUntil([&] { return (copy->flags & cChar::kBusy) == 0; }, 60));
    step(5);
    EXPECT_NEAR(copy->getPos().x, target.x, 0.01f);
    EXPECT_TRUE(linked()) << "the footing stays until another motion";
    // Only another motion unlinks the platform, and it brings the overlay back.
    copy->setMotionStay();
    EXPECT_FALSE(linked());
    EXPECT_TRUE(copy->getOverlay().getObjSeq()->getOwnVisible());
}
} // namespace

// Boss 10's sickle wave, fireballs and skull fires, made through the controller of the real boss in its
// room: the wave's speed whatever its vector's length; the fireball's flight, its end at a wall, who may
// hit it (an amulet not yet set off, not the boss), what an amulet's touch does and which player shot puts it
// out; the skull fires' end with the reaper's shooting and by a hit.

#include "tests/game/boss/cBs10RoomFixture.h"

#include "game/player/cPlOstric.h"
#include "game/player/cPshCorvia.h"
#include "game/player/cPshOstric.h"
#include "game/player/cPshTor.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr const char* kFireOutSound = "0xf27ce8f2";
} // namespace

// Fixture for boss 10's room whose tests make the sickle wave, fireballs and skull fires through
// the still controller and watch them by the journal's "motion" and "sound" entries.
class cEshBs10FireTest : public cBs10RoomTest
{
protected:
    // Adds Ostric's player sprites and the player weapon set to the base room, so the player shots
    // made in the quench test have their sprite sets loaded.
    cBossSetup bossRoom() override
    {
        cBossSetup setup = cBs10RoomTest::bossRoom();
        setup.moreSprites = {"PlOstric.osb", "PshWeapon.osb"};
        return setup;
    }

    // Makes a fireball through the controller; null when the controller makes none or what it
    // makes is not a cEshBs10Fire.
    cEshBs10Fire* fire(cEshBs10Control& control, const IceVector3& at, const IceVector3& vector)
    {
        return dynamic_cast<cEshBs10Fire*>(control.createFire(at, vector));
    }
};

TEST_F(cEshBs10FireTest, SickleWavesFlyTenPixelsAFrameWhateverTheirVectorsLength)
{
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    // The three vectors have lengths 300, 3 and 300 (180 and 240 make 300), pointing three ways,
    // so a speed that followed the length would show.
    for (const IceVector3& v : {IceVector3(300.0f, 0.0f, 0.0f), IceVector3(0.0f, 3.0f, 0.0f),
                                IceVector3(-180.0f, -240.0f, 0.0f)})
    {
        SCOPED_TRACE(v.length());
        auto* wave = dynamic_cast<cEshBs10SickleWave*>(
            control->createSickleWave(IceVector3(kCameraX, kFloorTop + 60.0f, 0.0f), v));
        ASSERT_NE(wave, nullptr);
        // One frame first, then the move over two frames is measured: it must be 2 * kSpeed long,
        // and the cross product with v must be zero, so the wave moves parallel to v; for v = (0,
        // 3) a move of (0, 2 * kSpeed) gives 0 * 3 - 2 * kSpeed * 0 = 0.
        step(1);
        const IceVector3 before = wave->getPos();
        step(2);
        const IceVector3 moved = wave->getPos() - before;
        EXPECT_NEAR(moved.length(), 2.0f * cEshBs10SickleWave::kSpeed, 0.01f);
        EXPECT_NEAR(moved.x * v.y - moved.y * v.x, 0.0f, 0.01f);
        // Each wave is ended before the next so the live-count check at the end sees only the wave
        // thrown at the wall.
        wave->endSelf();
        step(1);
    }
    // Through the wall, until it leaves the screen.
    auto* wave = dynamic_cast<cEshBs10SickleWave*>(control->createSickleWave(
        IceVector3(cBs10Room::kRightWallFace - 30.0f, kFloorTop + 60.0f, 0.0f), IceVector3(1.0f, 0.0f, 0.0f)));
    ASSERT_NE(wave, nullptr);
    step(5);
    EXPECT_GT(wave->getPos().x, cBs10Room::kRightWallFace);
    ASSERT_TRUE(runUntil([&] { return live<cEshBs10SickleWave>(cEshWork::kLayer).empty(); }, 60));
}

TEST_F(cEshBs10FireTest, AFireballFliesToTheWallAndEndsThereWithItsEndMotion)
{
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    cEshBs10Fire* f = fire(*control, IceVector3(kCameraX, kFloorTop + 40.0f, 0.0f), IceVector3(1.0f, 0.0f, 0.0f));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getHitParams().attackGroup, cEshBs10Fire::kHitGroup);
    EXPECT_EQ(f->getHitParams().bodyGroup, cEshBs10Fire::kHitGroup);
    // The gap between two consecutive frames' x positions is exactly kSpeed along the unit x
    // vector.
    step(1);
    const float x = f->getPos().x;
    step(1);
    EXPECT_NEAR(f->getPos().x - x, cEshBs10Fire::kSpeed, 0.01f);
    // It starts finishing at most at the wall face, and its end motion is journaled in that same
    // frame.
    ASSERT_TRUE(runUntil([&] { return f->isFinishing(); }, 40));
    EXPECT_LE(f->getPos().x, cBs10Room::kRightWallFace);
    EXPECT_EQ(firstFrame("motion", "fire_shell_end"), frame());
    const float stopped = f->getPos().x;
    ASSERT_TRUE(runUntil([&] { return live<cEshBs10Fire>(cEshWork::kLayer).empty(); }, 40));
    // Ending at a wall plays no fire-out sound; that sound is counted only for put-out fires.
    EXPECT_TRUE(mJournal.frames("sound", kFireOutSound).empty());
    (void)stopped;
}

TEST_F(cEshBs10FireTest, OnlyAnAmuletNotSetOffAndNotTheBossMayHitAFireball)
{
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    // Zero vectors keep the fireball and the thrown amulet where they were made while the targets
    // are checked.
    cEshBs10Fire* f = fire(*control, IceVector3(kCameraX, kFloorTop + 40.0f, 0.0f), IceVector3());
    ASSERT_NE(f, nullptr);
    auto* amulet = dynamic_cast<cEshBs10Amulet*>(control->createAmulet(IceVector3(kCameraX, kFloorTop + 40.0f, 0.0f)));
    ASSERT_NE(amulet, nullptr);
    auto* thrown = dynamic_cast<cEshBs10AppAmulet*>(
        control->createAppAmulet(IceVector3(kCameraX, kFloorTop + 40.0f, 0.0f), IceVector3()));
    ASSERT_NE(thrown, nullptr);
    step(1);
    // The same default record serves every check, so only the two works decide each answer.
    const IceSHitEng::IceHitRecord record;
    // The boss's body never hits its fire (and the fire never hits the boss).
    EXPECT_FALSE(f->canHitTarget(boss(), record));
    EXPECT_FALSE(boss()->canHitTarget(f, record));
    // The thrown amulet shares the dropped one's type index but is not one.
    EXPECT_FALSE(f->canHitTarget(thrown, record));
    EXPECT_TRUE(f->canHitTarget(amulet, record));
    // An amulet's touch asks it to burst; the fireball takes nothing and flies on.
    const int32_t vital = f->getVital();
    cHitInjector::touch(*f, *amulet);
    EXPECT_NE(amulet->getFlags() & cEshBs10Amulet::kDetonateRequest, 0);
    EXPECT_EQ(f->getVital(), vital);
    EXPECT_EQ(f->getFlags() & cEshBs10Fire::kQuenched, 0);
    // Once it bursts it is no target any more.
    amulet->raise(cEshBs10Amulet::kDetonate);
    EXPECT_FALSE(f->canHitTarget(amulet, record));
    // The player's side may always hit it.
    IceTSharedPointer<cScriptedAttacker> player(new cScriptedAttacker(cBs10::kHitParamId));
    player->setType(cWork::kKindPlayer);
    player->getHitParams().attackGroup = 0;
    EXPECT_TRUE(f->canHitTarget(player.get(), record));
    // Two frames on, neither the amulet's touch nor the checks have started the fireball's end.
    step(2);
    EXPECT_FALSE(f->isFinishing());
}

TEST_F(cEshBs10FireTest, OnlyOstricsBurningSpherePutsAFireballOut)
{
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    // Every shot is made 100 px left of the fireball; the touch below is injected, so the distance
    // plays no part in it.
    const IceVector3 at(kCameraX - 100.0f, kFloorTop + 80.0f, 0.0f);
    const auto ostric = [at](int32_t kind) -> std::function<cHitWork*()>
    {
        return [at, kind]
        {
            cPlOstric::cCreateParam record;
            record.kind = kind;
            record.position = at;
            return cPshOstric::create(record);
        };
    };
    struct cCase
    {
        const char* what;
        std::function<cHitWork*()> make;
        bool quenches;
    };
    const std::vector<cCase> cases = {
        {"Ostric's sphere", ostric(cPshOstric::kKindSphere), true},
        {"Ostric's frost sword", ostric(cPshOstric::kKindFrost), false},
        {"Ostric's ray", ostric(cPshOstric::kKindRay), false},
        {"Ostric's double", ostric(cPshOstric::kKindDouble), false},
        {"Torhaven's charge", [at] {
             cPshTor::cCreate record;
             record.position = at;
             return cPshTor::create(record);
         }, false},
        {"Corvia's straight shot", [at] {
             cPshCorvia::cCreate record;
             record.position = at;
             return cPshCorvia::create(record);
         }, false},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The sound count is taken before each case so only that case's fire-out sound is
        // compared.
        const size_t sounds = mJournal.frames("sound", kFireOutSound).size();
        cEshBs10Fire* f = fire(*control, IceVector3(kCameraX, kFloorTop + 80.0f, 0.0f), IceVector3());
        ASSERT_NE(f, nullptr);
        cHitWork* shot = c.make();
        ASSERT_NE(shot, nullptr);
        ASSERT_EQ(shot->getType(), cWork::kKindPlayerShot);
        // Some shots end on their own.
        IceWeakLink<cWork> shotLink;
        shotLink.set(shot);
        step(1);
        ASSERT_NE(shotLink.get(), nullptr);
        cHitInjector::touch(*f, *shot);
        EXPECT_EQ((f->getFlags() & cEshBs10Fire::kQuenched) != 0, c.quenches);
        step(2);
        // A quenched fireball is finishing two frames after the touch, and only then has its one
        // fire-out sound been journaled.
        EXPECT_EQ(f->isFinishing(), c.quenches);
        EXPECT_EQ(mJournal.frames("sound", kFireOutSound).size(), sounds + (c.quenches ? 1u : 0u));
        // Both works are cleared before the next case; the shot is ended only if the link still
        // yields it.
        f->endSelf();
        if (cWork* left = shotLink.get())
        {
            left->requestEnd();
        }
        step(2);
    }
    // A player shot of Ostric's type index that is not his spell, and the player: nothing.
    cEshBs10Fire* f = fire(*control, IceVector3(kCameraX, kFloorTop + 80.0f, 0.0f), IceVector3());
    ASSERT_NE(f, nullptr);
    step(1);
    // Hits by param id alone: Ostric's first param arriving as a player shot, and the boss's param
    // arriving as the player; neither puts the fireball out.
    cHitInjector::hit(*f, cPshOstric::kParams[0], -1, cWork::kKindPlayerShot);
    cHitInjector::hit(*f, cBs10::kHitParamId, -1, cWork::kKindPlayer);
    step(2);
    EXPECT_FALSE(f->isFinishing());
    EXPECT_EQ(f->getFlags() & cEshBs10Fire::kQuenched, 0);
}

TEST_F(cEshBs10FireTest, SkullFiresEndWithinAFrameOfTheShootingsEndAndOnlyADestroyedOneSounds)
{
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    cBs10* b = boss();
    // The shooting flag is set before the skull fires are made and held while they fly.
    b->setFlag(cBs10::kReaperShooting);
    std::vector<cEshBs10SkullFire*> fires;
    for (float x : {120.0f, 200.0f, 280.0f})
    {
        fires.push_back(dynamic_cast<cEshBs10SkullFire*>(
            control->createSkullFire(IceVector3(x, 200.0f, 0.0f), IceVector3(kCameraX - x, -100.0f, 0.0f))));
        ASSERT_NE(fires.back(), nullptr);
    }
    step(2);
    const IceVector3 before = fires[1]->getPos();
    step(10);
    // Ten frames move the middle one 10 * kSpeed along its vector.
    EXPECT_NEAR((fires[1]->getPos() - before).length(), 10.0f * cEshBs10SkullFire::kSpeed, 0.01f);
    EXPECT_EQ(fires[1]->getPos(), fires[1]->getPrevPos());
    // A hit that deals damage destroys one, with its sound.
    cHitInjector::hit(*fires[0], cBs10::kHitParamSpin, -1, cWork::kKindPlayerShot);
    step(1);
    EXPECT_TRUE(fires[0]->isFinishing());
    EXPECT_EQ(mJournal.frames("sound", kFireOutSound).size(), 1u);
    // The shooting ends: the others finish within a frame, without the sound.
    b->clearFlag(cBs10::kReaperShooting);
    step(1);
    EXPECT_TRUE(fires[1]->isFinishing());
    EXPECT_TRUE(fires[2]->isFinishing());
    EXPECT_EQ(mJournal.frames("motion", "fire_shell_end").size(), 3u);
    EXPECT_EQ(mJournal.frames("sound", kFireOutSound).size(), 1u);
    ASSERT_TRUE(runUntil([&] { return live<cEshBs10SkullFire>(cEshWork::kLayer).empty(); }, 40));
}

TEST_F(cEshBs10FireTest, WithTheBossGoneTheFireGoesAtOnceAndTheSkullFireWithoutItsEnd)
{
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    // With the shooting flag set, the skull fire does not end for the shooting's end while the
    // boss is still there.
    boss()->setFlag(cBs10::kReaperShooting);
    cEshBs10Fire* f = fire(*control, IceVector3(kCameraX, kFloorTop + 80.0f, 0.0f), IceVector3(1.0f, 0.0f, 0.0f));
    ASSERT_NE(f, nullptr);
    ASSERT_NE(control->createSkullFire(IceVector3(kCameraX, 200.0f, 0.0f), IceVector3(0.0f, -1.0f, 0.0f)), nullptr);
    ASSERT_NE(control->createSickleWave(IceVector3(kCameraX, 100.0f, 0.0f), IceVector3(1.0f, 0.0f, 0.0f)), nullptr);
    step(2);
    // The fireball is put out before the boss ends, so its fire-out sound is the one counted even
    // though it ends without its end motion.
    f->raise(cEshBs10Fire::kQuenched);
    boss()->requestEnd();
    // Three frames after the boss's end request all three kinds are gone, and none of them
    // journals "fire_shell_end".
    step(3);
    EXPECT_TRUE(live<cEshBs10Fire>(cEshWork::kLayer).empty());
    EXPECT_TRUE(live<cEshBs10SkullFire>(cEshWork::kLayer).empty());
    EXPECT_TRUE(live<cEshBs10SickleWave>(cEshWork::kLayer).empty());
    EXPECT_TRUE(mJournal.frames("motion", "fire_shell_end").empty());
    // The put-out fireball still says so as it goes.
    EXPECT_EQ(mJournal.frames("sound", kFireOutSound).size(), 1u);
}

TEST_F(cEshBs10FireTest, AFireballFlyingThroughAnArmedAmuletSetsItOffAndFliesOn)
{
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    // Dropped only 8 px above the floor, the amulet lands soon and is armed within 60 frames.
    auto* amulet = dynamic_cast<cEshBs10Amulet*>(control->createAmulet(IceVector3(kCameraX, kFloorTop + 8.0f, 0.0f)));
    ASSERT_NE(amulet, nullptr);
    ASSERT_TRUE(runUntil([&] { return amulet->getStage() == cEshBs10Amulet::Stage::kArmed; }, 60));
    // Through the hit pass: the amulet's attack reaches the fireball's body.
    cEshBs10Fire* f =
        fire(*control, IceVector3(kCameraX - 80.0f, kFloorTop + 4.0f, 0.0f), IceVector3(1.0f, 0.0f, 0.0f));
    ASSERT_NE(f, nullptr);
    // The hit pass sets the amulet's detonate request while the fireball's x is still left of the
    // amulet's, and the touch does not finish the fireball.
    ASSERT_TRUE(runUntil([&] { return (amulet->getFlags() & cEshBs10Amulet::kDetonateRequest) != 0; }, 20));
    EXPECT_LT(f->getPos().x, kCameraX);
    EXPECT_FALSE(f->isFinishing());
    // The request turns into the burst within three frames.
    ASSERT_TRUE(runUntil([&] { return amulet->getStage() == cEshBs10Amulet::Stage::kBursting; }, 3));
    // The fireball goes on past it, to the wall.
    ASSERT_TRUE(runUntil([&] { return f->getPos().x > kCameraX + 40.0f; }, 20));
    EXPECT_FALSE(f->isFinishing());
    EXPECT_EQ(f->getFlags() & cEshBs10Fire::kQuenched, 0);
}

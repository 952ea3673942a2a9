// Boss 4's shots in its room (the controller held before its intro, as their owner): the fire ball's flight
// and flame-sound request, the pain shell's appearance, aim and bursts, the broken ice, and the flame
// pillar's sounds and end.

#include "tests/game/boss/cBs04RoomFixture.h"

#include "engine/core/IceObjMotion.h"
#include "game/actor/cEffWork.h"
#include "game/boss/boss04/cBs04Ctrl.h"
#include "game/boss/boss04/cBs04Head.h"
#include "game/boss/boss04/cEshBs04.h"
#include "game/boss/cBsFlags.h"
#include "tests/game/support/cBossTestKit.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// The pain shell's speed per frame, 100 pixels a second at 60 frames a second (about 1.6667); the
// aim tests multiply a unit direction by it to get the expected motion velocity.
constexpr float kEshBs04ShellStep = 100.0f / 60.0f;

// Fixture whose room keeps boss 4's controller held before its intro, so every shot spawned here
// has a live owner until a test ends the controller.
class cEshBs04Test : public cBs04HeldRoomTest
{
protected:
    /// A shot as a head asks for it: through the heads' seam, whose game maker makes boss 4's shot.
    cEshBs04* spawn(int32_t kind, const IceVector3& at, int32_t facing = 1, float life = 0.0f)
    {
        // The layer data comes from the controller, so a test can check that the shot shares the
        // controller's placement.
        cEshBs04::SpawnInfo info;
        info.layerData = ctrl()->getPlacement();
        info.owner = ctrl();
        info.position = at;
        info.kind = kind;
        info.facing = facing;
        // Only the flame pillar's tests pass a life; the other kinds keep the default of zero.
        info.flameLife = life;
        // The dynamic_cast yields null if the maker returns anything other than a boss-4 shot,
        // which is why callers assert the result is not null.
        return dynamic_cast<cEshBs04*>(cBs04Head::makeShot(info));
    }

    /// The boss-4 shots that have not asked to go.
    std::vector<cEshBs04*> shots()
    {
        return live<cEshBs04>(cEshWork::kLayer);
    }
    // Children of the effect layer, compared before and after a hit to see that an explosion added
    // an effect.
    size_t effects() { return context().getLayer(cEffWork::kLayer)->getChildren().size(); }
    // Each journal entry is one frame in which the named motion or sound was recorded, so these
    // counts are how many times it was started.
    size_t motions(const char* name) { return mJournal.frames("motion", name).size(); }
    size_t sounds(const char* hash) { return mJournal.frames("sound", hash).size(); }
};

// Every case aims from (100,100). For the below-left target (70,60) the offset is (-30,-40), of
// length 50, giving (-0.6,-0.8); every other case snaps to straight left or straight down,
// including the tie and the zero-length offset.
TEST(cEshBs04Aim, TheShellFliesAsAimedOnlyBelowLeftElseStraightLeftOrDownTheNearer)
{
    struct cCase
    {
        const char* where;
        IceVector3 to;
        IceVector3 expected;
    };
    const IceVector3 from(100.0f, 100.0f, 0.0f);
    const cCase cases[] = {
        {"below-left", {70.0f, 60.0f, 0.0f}, {-0.6f, -0.8f, 0.0f}},
        {"straight left", {40.0f, 100.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}},
        {"straight below", {100.0f, 40.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
        {"above", {100.0f, 160.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}},
        {"above-left", {70.0f, 140.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}},
        {"right", {160.0f, 100.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
        {"below-right", {140.0f, 70.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
        {"diagonal above-right (a tie)", {130.0f, 130.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
        {"zero distance", {100.0f, 100.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
    };
    for (const cCase& c : cases)
    {
        const IceVector3 d = cEshBs04::aimFrom(from, c.to);
        EXPECT_NEAR(d.x, c.expected.x, 1e-5f) << c.where;
        EXPECT_NEAR(d.y, c.expected.y, 1e-5f) << c.where;
        // The zero-distance case must not divide by a zero length.
        EXPECT_FALSE(std::isnan(d.x) || std::isnan(d.y)) << c.where;
    }
}

TEST_F(cEshBs04Test, AFireBallFliesLeftAt320PixelsASecondAskingForTheFlameSoundUntilItEnds)
{
    cEshBs04* shot = spawn(cEshBs04::kFireBall, IceVector3(560.0f, 160.0f, 0.0f));
    ASSERT_NE(shot, nullptr);
    // A weak link lets the test notice when the shot has been destroyed, since get() then returns
    // null.
    IceWeakLink<cEshBs04> link(shot);
    EXPECT_EQ(shot->getHitParams().paramId, 134);
    EXPECT_EQ(shot->getHitParams().attackValue, 2);
    EXPECT_EQ(shot->getPlacement(), ctrl()->getPlacement());
    EXPECT_EQ(shot->getParent(), context().getLayer(cEshWork::kLayer));
    std::vector<float> xs;
    std::vector<bool> asked;
    // After each frame, records the ball's x while it exists and whether the controller's
    // flame-sound request flag is set.
    afterEachFrame(
        [&]
        {
            if (cEshBs04* s = link.get())
            {
                xs.push_back(s->getPos().x);
            }
            cBs04Ctrl* c = ctrl();
            asked.push_back(c != nullptr && c->effectFlags().has(cBs04Flags::kFlameSoundRequest));
        });
    step(12);
    ASSERT_EQ(xs.size(), 12u);
    // The speed is checked only from the fourth sample on, where each step should be -320/60
    // (about -5.333) pixels.
    for (size_t k = 3; k < xs.size(); ++k)
    {
        EXPECT_NEAR(xs[k] - xs[k - 1], -320.0f / 60.0f, 1e-3f) << k;
    }
    // The request is expected from the third frame on, and in every frame while the ball flies.
    for (size_t k = 2; k < asked.size(); ++k)
    {
        EXPECT_TRUE(asked[k]) << k;
    }
    EXPECT_GE(sounds("0x6e45a97c"), 1u);

    // Killed: "fire_end" with its sound, no more requests, gone once the motion is over.
    cHitInjector::hit(*shot, 134, -1, cWork::kKindPlayerShot);
    step(2);
    // Two frames after the hit, the ball has asked to vanish but still exists while its end motion
    // plays.
    EXPECT_TRUE(link.get() != nullptr && link.get()->isVanishReq());
    EXPECT_EQ(motions("fire_end"), 1u);
    EXPECT_EQ(sounds("0x5cc41a29"), 1u);
    step(1);
    // The frame after that, the request flag is no longer set, because a vanishing ball stops
    // asking.
    EXPECT_FALSE(asked.back());
    step(14);
    EXPECT_TRUE(link.get() == nullptr || link.get()->isEndRequested());
}

TEST_F(cEshBs04Test, AFireBallOutlivingTheControllerFliesOnWithoutAsking)
{
    cEshBs04* shot = spawn(cEshBs04::kFireBall, IceVector3(600.0f, 160.0f, 0.0f));
    ASSERT_NE(shot, nullptr);
    IceWeakLink<cEshBs04> link(shot);
    step(2);
    // The controller is ended while the ball flies; three frames later the ball's owner is null,
    // yet it keeps its speed.
    ctrl()->requestEnd();
    step(3);
    ASSERT_NE(link.get(), nullptr);
    EXPECT_EQ(link.get()->getOwner(), nullptr);
    const float x = link.get()->getPos().x;
    step(1);
    EXPECT_NEAR(link.get()->getPos().x - x, -320.0f / 60.0f, 1e-3f);
}

TEST_F(cEshBs04Test, ThePainShellWithNoPlayerFliesStraightDown)
{
    cEshBs04* shot = spawn(cEshBs04::kPainShell, IceVector3(480.0f, 200.0f, 0.0f));
    IceWeakLink<cEshBs04> link(shot);
    // 110 frames lets the shell finish appearing before its velocity is read.
    step(110);
    ASSERT_NE(link.get(), nullptr);
    EXPECT_EQ(motions("pain_shell"), 1u);
    EXPECT_FLOAT_EQ(shot->getMotionVelocity(IceObjMotion::kPosX), 0.0f);
    EXPECT_NEAR(shot->getMotionVelocity(IceObjMotion::kPosY), -kEshBs04ShellStep, 1e-5f);
}

TEST_F(cEshBs04Test, ThePainShellAimsOnceAtThePlayersFeetBelowLeft)
{
    cTestActor* pl = player(400.0f);
    ASSERT_NE(pl, nullptr);
    cEshBs04* shot = spawn(cEshBs04::kPainShell, IceVector3(480.0f, 200.0f, 0.0f));
    IceWeakLink<cEshBs04> link(shot);
    step(104);
    ASSERT_NE(link.get(), nullptr);
    // The expected direction is the unit offset to the player; the asserts make sure it is
    // below-left, the only case the shell aims along.
    const IceVector3 d = (pl->getPos() - IceVector3(480.0f, 200.0f, 0.0f)).normalized();
    ASSERT_LT(d.x, 0.0f);
    ASSERT_LT(d.y, 0.0f);
    EXPECT_NEAR(shot->getMotionVelocity(IceObjMotion::kPosX), d.x * kEshBs04ShellStep, 1e-3f);
    EXPECT_NEAR(shot->getMotionVelocity(IceObjMotion::kPosY), d.y * kEshBs04ShellStep, 1e-3f);
    // It never turns.
    pl->setPos(IceVector3(600.0f, 32.0f, 0.0f));
    step(5);
    EXPECT_NEAR(shot->getMotionVelocity(IceObjMotion::kPosX), d.x * kEshBs04ShellStep, 1e-3f);
}

// One game type and the number of appear frames it should give.
struct cEshBs04AppearCase
{
    int32_t gameType;
    int32_t frames;
};

class cEshBs04AppearTest : public cEshBs04Test, public testing::WithParamInterface<cEshBs04AppearCase>
{
};

TEST_P(cEshBs04AppearTest, ThePainShellAppearsForItsGameTypesFrames)
{
    const cEshBs04AppearCase tc = GetParam();
    cBossSwitches::setGameType(tc.gameType);
    EXPECT_FLOAT_EQ(cEshBs04::appearFrames(), static_cast<float>(tc.frames));
    // The frame before the shot is made, used as the zero point for the frame at which
    // "pain_shell" first plays.
    const int32_t made = frame();
    cEshBs04* shot = spawn(cEshBs04::kPainShell, IceVector3(480.0f, 200.0f, 0.0f));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getHitParams().paramId, 136);
    step(tc.frames + 10);
    // It runs from the frame after it is made and appears while its timer is at most the frames: one frame
    // more than they say.
    EXPECT_EQ(firstOf(mJournal.frames("motion", "pain_shell")) - made, tc.frames + 2);
}

// Type 0 appears for 100 frames, types 1 and 2 for 60.
INSTANTIATE_TEST_SUITE_P(GameTypes, cEshBs04AppearTest,
                         testing::Values(cEshBs04AppearCase{0, 100}, cEshBs04AppearCase{1, 60},
                                         cEshBs04AppearCase{2, 60}));

// A hit five frames in, before the shell has appeared, should explode it at once: the exploded
// flag is set, an effect is added, and the hit parameters change to id 137. It ends within 14
// frames, with neither the burst motion nor its sound.
TEST_F(cEshBs04Test, AShellKilledWhileAppearingExplodesAtOnceWithoutTheBurstMotion)
{
    cEshBs04* shot = spawn(cEshBs04::kPainShell, IceVector3(480.0f, 200.0f, 0.0f));
    IceWeakLink<cEshBs04> link(shot);
    step(5);
    const size_t before = effects();
    cHitInjector::hit(*shot, 134, -1, cWork::kKindPlayerShot);
    step(2);
    ASSERT_NE(link.get(), nullptr);
    EXPECT_TRUE(shot->isExploded());
    EXPECT_GT(effects(), before);
    EXPECT_EQ(shot->getHitParams().paramId, 137);
    EXPECT_EQ(shot->getHitParams().attackFlags, 0x800u);
    step(14);
    EXPECT_TRUE(link.get() == nullptr || link.get()->isEndRequested());
    EXPECT_EQ(motions("pain_bomb"), 0u);
    EXPECT_EQ(sounds("0x883f8e46"), 0u);
}

// A shell asked to vanish after it appeared stops falling and plays "pain_end". About 31 frames
// later it plays "pain_bomb" with its sound and takes the id-137 parameters, without the exploded
// flag used for a kill during appearance.
TEST_F(cEshBs04Test, AShellEndedInFlightShowsPainEndThenBursts)
{
    cEshBs04* shot = spawn(cEshBs04::kPainShell, IceVector3(480.0f, 200.0f, 0.0f));
    IceWeakLink<cEshBs04> link(shot);
    step(104);
    shot->setVanishReq();
    step(2);
    EXPECT_FLOAT_EQ(shot->getMotionVelocity(IceObjMotion::kPosY), 0.0f);
    EXPECT_EQ(motions("pain_end"), 1u);
    step(31);
    EXPECT_EQ(motions("pain_bomb"), 1u);
    EXPECT_EQ(sounds("0x883f8e46"), 1u);
    EXPECT_EQ(shot->getHitParams().paramId, 137);
    EXPECT_FALSE(shot->isExploded());
}

// Frozen three frames in, the shell shows its frozen motion. A hit then breaks the ice, clears the
// active hit flag, and ends the shell within three frames without any burst.
TEST_F(cEshBs04Test, BrokenIceTakesTheShellOutOfTheHitPassAndEndsItAtOnce)
{
    cEshBs04* shot = spawn(cEshBs04::kPainShell, IceVector3(480.0f, 200.0f, 0.0f));
    IceWeakLink<cEshBs04> link(shot);
    step(3);
    shot->startFrozen();
    step(2);
    ASSERT_TRUE(shot->isFrozen());
    EXPECT_EQ(motions("pain_shell_frozen0"), 1u);
    cHitInjector::hit(*shot, 134, -1, cWork::kKindPlayerShot);
    step(1);
    ASSERT_NE(link.get(), nullptr);
    EXPECT_TRUE(shot->isIceBroken());
    EXPECT_EQ(shot->getHitFlags() & cHitWork::kHitActive, 0u);
    step(3);
    EXPECT_TRUE(link.get() == nullptr || link.get()->isEndRequested());
    EXPECT_EQ(motions("pain_bomb"), 0u);
}

// The struck flag is read with no frame stepped after the hits, so it is set during the hit
// itself, and only when the attack carries the freezing flag.
TEST_F(cEshBs04Test, AFreezingHitMarksTheShotStruck)
{
    cEshBs04* frozenBy = spawn(cEshBs04::kFireBall, IceVector3(560.0f, 160.0f, 0.0f));
    cEshBs04* plainBy = spawn(cEshBs04::kFireBall, IceVector3(560.0f, 120.0f, 0.0f));
    step(1);
    cHitInjector::hit(*frozenBy, 134, cHitParams::kAttackFreezes, cWork::kKindPlayerShot);
    cHitInjector::hit(*plainBy, 134, 0, cWork::kKindPlayerShot);
    EXPECT_TRUE(frozenBy->isStruck());
    EXPECT_FALSE(plainBy->isStruck());
}

// The pillar's life, the frame offsets from the frame before it was made at which its sound plays,
// and the offset of its "flame_end".
struct cEshBs04PillarCase
{
    float life;
    std::vector<int32_t> soundAt;
    int32_t endAt;
};

class cEshBs04PillarTest : public cEshBs04Test, public testing::WithParamInterface<cEshBs04PillarCase>
{
};

TEST_P(cEshBs04PillarTest, ThePillarSoundsOnItsFirstFrameAndEvery30UntilItsLifeRunsOut)
{
    // Counted from the frame before its first: it sounds in its first frame and whenever its life has run
    // down to the mark, which falls by 30 each time; it ends in the frame after its life has run out.
    const cEshBs04PillarCase tc = GetParam();
    const int32_t made = frame();
    // A facing of zero, with the life taken from the case.
    cEshBs04* shot = spawn(cEshBs04::kFlamePillar, IceVector3(480.0f, 100.0f, 0.0f), 0, tc.life);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getHitParams().paramId, 139);
    EXPECT_EQ(shot->getHitParams().attackValue, 3);
    // Twenty spare frames let the end motion finish and the pillar leave the layer.
    step(static_cast<int32_t>(tc.life) + 20);
    std::vector<int32_t> low;
    for (int32_t f : mJournal.frames("sound", "0xd0267048"))
    {
        low.push_back(f - made);
    }
    EXPECT_EQ(low, tc.soundAt);
    // A second sound is expected once for each play of the first.
    EXPECT_EQ(mJournal.frames("sound", "0xd025e723").size(), tc.soundAt.size());
    EXPECT_EQ(firstOf(mJournal.frames("motion", "flame_end")) - made, tc.endAt);
    EXPECT_TRUE(shots().empty());
}

// A life of 1200 keeps the pillar from running out during the test, so only the head's vanish
// request can end it. It plays "flame_end" the frame after the request and is gone within 60
// frames.
TEST_F(cEshBs04Test, APillarAHeadAsksToVanishDiesDownThroughItsEndMotion)
{
    cEshBs04* shot = spawn(cEshBs04::kFlamePillar, IceVector3(480.0f, 100.0f, 0.0f), 0, 1200.0f);
    ASSERT_NE(shot, nullptr);
    step(10);
    EXPECT_TRUE(mJournal.frames("motion", "flame_end").empty());
    const int32_t asked = frame();
    cBs04Head::vanishShot(*shot);
    EXPECT_TRUE(shot->isVanishReq());
    EXPECT_FALSE(shot->isEndRequested()) << "the pillar plays its end first";
    step(60);
    EXPECT_EQ(firstFrom(mJournal.frames("motion", "flame_end"), asked), asked + 1);
    EXPECT_TRUE(shots().empty());
}

// With a life of 0 there is no sound and the end comes at frame 1. With a life of 100 the sound
// plays at frames 1, 30, 60 and 90, and the end comes at frame 101.
INSTANTIATE_TEST_SUITE_P(Lives, cEshBs04PillarTest,
                         testing::Values(cEshBs04PillarCase{0.0f, {}, 1},
                                         cEshBs04PillarCase{100.0f, {1, 30, 60, 90}, 101}));
} // namespace

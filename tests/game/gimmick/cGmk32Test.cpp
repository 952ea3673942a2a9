// The boss-5 room's mast, stepped by the boss battle's state, and the ninth map's gate with its fires, driven
// as that map's scenes drive it.

#include "game/gimmick/cDemoMap09.h"
#include "game/gimmick/cGmk32.h"

#include "engine/core/IceFrameClock.h"
#include "engine/core/IceObjMotion.h"
#include "game/framework/cScene.h"
#include "tests/game/gimmick/cGmkPlayerRoomFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The x of every mast and of the halves' split.
constexpr float kGmk32X = 240.0f;

// Opened room with the mast, gate and fire sprite sets loaded.
class cGmk32Test : public cGmkPlayerRoomTest
{
protected:
    std::vector<const char*> moreSpriteSets() const override
    {
        return {cGmk32::kSpriteSet, cDemoMap09::kSpriteSet, cDemoMap09Fire::kSpriteSet};
    }

    void SetUp() override
    {
        cGmkPlayerRoomTest::SetUp();
        ASSERT_TRUE(openRoom());
    }

    void TearDown() override
    {
        // TheHalvesDrift sets time step 2, and this resets it for later tests.
        IceFrameClock::get().setTimeStep(1.0f);
        cGmkPlayerRoomTest::TearDown();
    }

    // Collects the objects of type T on a layer, skipping any that have already requested their
    // end.
    template <class T> std::vector<T*> liveOn(int32_t layer)
    {
        std::vector<T*> out;
        for (const auto& child : context().getLayer(layer)->getChildren())
        {
            if (auto* w = dynamic_cast<T*>(child.get()); w != nullptr && !w->isEndRequested())
            {
                out.push_back(w);
            }
        }
        return out;
    }
    // The broken halves: masts on the gimmick layer whose flags are anything but kStanding.
    std::vector<cGmk32*> halves()
    {
        std::vector<cGmk32*> out;
        for (cGmk32* m : liveOn<cGmk32>(cGmkWork::kLayer))
        {
            if (m->getFlags() != cGmk32::kStanding)
            {
                out.push_back(m);
            }
        }
        return out;
    }
};

TEST_F(cGmk32Test, TheMastStepsDarkLitDarkAndBreaksOnTheStatesOfTheBattle)
{
    struct cCase
    {
        std::vector<int32_t> states;
        int32_t step;
        cGmk32::Motion motion;
    };
    // Each state holds for three frames; 1 and 5 (and a 3 before any 2) change nothing.
    for (const cCase& c :
         {cCase{{2}, 1, cGmk32::kWaitBlack}, cCase{{2, 3}, 2, cGmk32::kWait},
          cCase{{2, 3, 2}, 3, cGmk32::kWaitBlack}, cCase{{1, 5, 2, 1, 5, 2}, 1, cGmk32::kWaitBlack},
          cCase{{3, 1, 5}, 0, cGmk32::kWait}, cCase{{2, 5, 3, 1, 2}, 3, cGmk32::kWaitBlack},
          cCase{{2, 3, 2, 3}, 4, cGmk32::kWaitBlack}})
    {
        // Idle first, so the previous case's last state is not taken as a change for this new
        // mast.
        setBossState(cEventBase::kBossIdle);
        IceTSharedPointer<cGmk32> mast(place<cGmk32>({kGmk32X, kFloorY, 0.0f}));
        // Two frames let the new mast settle in its waiting motion before any state is set.
        step(2);
        for (const int32_t s : c.states)
        {
            setBossState(s);
            step(3);
        }
        // Step 4 is the break: the mast ends and exactly two halves appear; for example, {2, 3, 2,
        // 3} reaches it, while {3, 1, 5} stays at 0 because a 3 before any 2 changes nothing.
        const bool broken = c.step == 4;
        EXPECT_EQ(mast->isEndRequested(), broken) << c.states.size();
        EXPECT_EQ(halves().size(), broken ? 2u : 0u) << c.states.size();
        if (!broken)
        {
            EXPECT_EQ(mast->getStep(), c.step) << c.states.size();
            EXPECT_EQ(mast->getMotionIndex(), c.motion) << c.states.size();
            mast->requestEnd();
        }
        // Ends the halves and steps once so the next case finds none.
        for (cGmk32* h : halves())
        {
            h->requestEnd();
        }
        step(1);
    }
}

TEST_F(cGmk32Test, AtMostOneStepAFrameAndNoneWithoutAnEvent)
{
    IceTSharedPointer<cGmk32> mast(place<cGmk32>({kGmk32X, kFloorY, 0.0f}));
    step(1);
    // The state flips every frame: one step a frame, never two.
    for (int32_t i = 0; i < 3; ++i)
    {
        // 2, 3, 2 on three frames in a row yield steps 1, 2, 3: one step per frame, with no skips.
        setBossState(i % 2 == 0 ? cEventBase::kBossStep2 : cEventBase::kBossStep3);
        step(1);
        EXPECT_EQ(mast->getStep(), i + 1);
    }
    mast->requestEnd();

    // With no stage event there is nothing to step on; the saved event is put back afterwards so
    // the scene has it again for teardown.
    cStageEvent* event = scene()->getStageEvent();
    scene()->setStageEvent(nullptr);
    cGmk32* alone = place<cGmk32>({kGmk32X, kFloorY, 0.0f});
    step(30);
    EXPECT_EQ(alone->getStep(), 0);
    EXPECT_EQ(alone->getMotionIndex(), cGmk32::kWait);
    scene()->setStageEvent(event);
}

TEST_F(cGmk32Test, TheHalvesDriftApartAtTheSpeedOfTheirMakingAndDebrisDrops)
{
    // Placed at y 120 so the falling halves can be seen to drop below it.
    IceTSharedPointer<cGmk32> mast(place<cGmk32>({kGmk32X, 120.0f, 0.0f}));
    step(1);
    // 2, 3, 2, 3, each held two frames, reaches the breaking step.
    for (const int32_t s : {2, 3, 2, 3})
    {
        setBossState(s);
        step(2);
    }
    EXPECT_TRUE(mast->isEndRequested());
    EXPECT_TRUE(mast->isFinished()) << "used up for good";
    std::vector<cGmk32*> two = halves();
    ASSERT_EQ(two.size(), 2u);
    // The break drops one burst on layer 8 holding two pieces.
    const std::vector<cGmk32BrokenPiece*> debris = liveOn<cGmk32BrokenPiece>(8);
    ASSERT_EQ(debris.size(), 1u);
    EXPECT_EQ(debris[0]->getPieces().size(), 2u);
    // The halves were made at time step 1; with the step now 2 their x velocity must still be plus
    // or minus 1/6.
    IceFrameClock::get().setTimeStep(2.0f);
    step(3);
    for (cGmk32* h : two)
    {
        const float side = h->getFlags() == cGmk32::kLeftHalf ? -1.0f : 1.0f;
        EXPECT_EQ(h->getMotionIndex(),
                  h->getFlags() == cGmk32::kLeftHalf ? cGmk32::kBreakLeft : cGmk32::kBreakRight);
        EXPECT_FLOAT_EQ(h->getMotionVelocity(IceObjMotion::kPosX), side / 6.0f);
        // The left half ends up left of 240 and the right half right of it.
        EXPECT_GT(side * (h->getPos().x - kGmk32X), 0.0f);
        EXPECT_LT(h->getPos().y, 120.0f) << "falling";
    }
}

class cDemoMap09Test : public cGmk32Test
{
protected:
    static constexpr float kGateX = 240.0f;

    /// The gate, held by the test past its end.
    cDemoMap09* gate()
    {
        // mGate holds the gate so it stays readable after it ends; resetting mGate drops that
        // hold.
        cDemoMap09* g = cDemoMap09::create({kGateX, kFloorY, 0.0f});
        EXPECT_NE(g, nullptr);
        mGate = g;
        return g;
    }
    IceTSharedPointer<cDemoMap09> mGate;
    // Up to three live fires, from slots 0 to 2, skipping empty slots and fires already ending.
    std::vector<cDemoMap09Fire*> fires(cDemoMap09& g)
    {
        std::vector<cDemoMap09Fire*> out;
        for (size_t i = 0; i < 3; ++i)
        {
            if (cDemoMap09Fire* f = g.getFire(i); f != nullptr && !f->isEndRequested())
            {
                out.push_back(f);
            }
        }
        return out;
    }
};

TEST_F(cDemoMap09Test, AFinishBeforeStateTwoLightsNoFireSetsThreeAndEndsTheGate)
{
    cDemoMap09* g = gate();
    step(5);
    // Finished while the state is not yet 2, the gate sets state 3 and ends without ever lighting
    // its fires.
    g->requestFinish();
    step(1);
    EXPECT_EQ(bossState(), cEventBase::kBossStep3);
    EXPECT_TRUE(g->isEndRequested());
    EXPECT_TRUE(fires(*g).empty());
    EXPECT_TRUE(soundsOf(cDemoMap09::kSoundFires).empty());
}

TEST_F(cDemoMap09Test, FiresBurnWhileTheStateIsTwoAndGo180FramesAfter)
{
    cDemoMap09* g = gate();
    step(2);
    // Entering state 2 lights all three fires and plays the fires sound once.
    setBossState(cEventBase::kBossStep2);
    step(1);
    std::vector<IceTSharedPointer<cDemoMap09Fire>> lit;
    for (cDemoMap09Fire* f : fires(*g))
    {
        lit.emplace_back(f);
    }
    ASSERT_EQ(lit.size(), 3u);
    EXPECT_EQ(soundsOf(cDemoMap09::kSoundFires).size(), 1u);
    for (size_t i = 0; i < lit.size(); ++i)
    {
        EXPECT_EQ(lit[i]->getFlags(), i);
        EXPECT_EQ(lit[i]->getPos().x, cDemoMap09Fire::kFires[i].offset.x);
        EXPECT_EQ(lit[i]->getPos().y, 80.0f);
        EXPECT_EQ(lit[i]->getMotionIndex(), cDemoMap09Fire::kFires[i].burning);
    }
    step(60);
    EXPECT_EQ(fires(*g).size(), 3u);
    // Leaving state 2 switches each fire to its end motion; they are then gone about 180 frames
    // later, while the gate stays until it is finished.
    setBossState(cEventBase::kBossAppeared);
    step(1);
    const int32_t left = frame();
    for (const auto& f : lit)
    {
        EXPECT_EQ(f->getMotionIndex(), cDemoMap09Fire::kFires[f->getFlags()].end);
    }
    ASSERT_TRUE(stepUntil([&] { return fires(*g).empty(); }, 200));
    EXPECT_NEAR(frame() - left, 180, 1);
    EXPECT_FALSE(g->isEndRequested()) << "the gate waits for its finish";
}

TEST_F(cDemoMap09Test, TheFiresGoWithTheGateThatEndsFirst)
{
    cDemoMap09* g = gate();
    setBossState(cEventBase::kBossStep2);
    step(2);
    ASSERT_EQ(fires(*g).size(), 3u);
    // A weak link turns null once the fire is gone.
    IceWeakLink<cDemoMap09Fire> fire(g->getFire(0));
    setBossState(cEventBase::kBossFight);
    step(20);
    g->requestFinish();
    // Dropping the test's hold lets the finished gate go, and its fires go with it within three
    // frames.
    mGate.reset();
    step(3);
    EXPECT_EQ(bossState(), cEventBase::kBossStep3);
    EXPECT_EQ(fire.get(), nullptr) << "gone with the gate, long before its 180 frames";
}

TEST_F(cDemoMap09Test, OnlyTheFlashAndTheOpeningSound)
{
    cDemoMap09* g = gate();
    step(1);
    for (uint32_t n = 0; n < 4; ++n)
    {
        // Plays gate motions 0 to 3, one per frame; motion 0 is counted twice and each other
        // motion once.
        g->setGateMotion(n);
        step(1);
        EXPECT_EQ(playsOf(cDemoMap09::kMotions[n]).size(), n == 0 ? 2u : 1u) << n;
    }
    EXPECT_EQ(soundsOf(cDemoMap09::kSoundFlash).size(), 1u);
    EXPECT_EQ(soundsOf(cDemoMap09::kSoundOpen).size(), 1u);
    // Records from before are skipped, so only the repeated motions are checked.
    const size_t before = records().size();
    g->setGateMotion(0);
    g->setGateMotion(3);
    step(1);
    for (size_t i = before; i < records().size(); ++i)
    {
        // Replaying motions 0 and 3 in one frame must add no sound record, so the flash and
        // opening sounds play once each.
        EXPECT_EQ(records()[i].find(" sound "), std::string::npos) << records()[i];
    }
}
} // namespace

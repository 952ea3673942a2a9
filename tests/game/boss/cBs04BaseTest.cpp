// Boss 4's part base, on the stand-in parts of the controller's room: the phases and their wrap, the movers
// on the base point with their shared elapsed time, the explosion series, the hidden start, the death
// monitor reached through the part's own class, and the end of a part whose controller is gone.

#include "tests/game/boss/cBs04RoomFixture.h"

#include "engine/core/IceCoroutine.h"
#include "game/actor/cEffVfxCmm.h"
#include "tests/game/support/cRandomScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Two coroutine groups, so that a second mover can run beside the first instead of replacing it.
constexpr uint32_t kBs04MoverGroup = 600;
constexpr uint32_t kBs04OtherMoverGroup = 601;

// The wave phase moves by the step and the sway by 0.02 each call, and only while active;
// afterwards, a phase at or past a full turn loses exactly one turn, even when the phases are
// held.
TEST(cBs04Base, PhasesAdvanceWhileActiveAndLoseOneFullTurnAtOrPastIt)
{
    constexpr float kTurn = cBs04Base::kFullTurn;
    struct cCase
    {
        const char* name;
        float wave;
        float sway;
        float step;
        bool active;
        float waveAfter;
        float swayAfter;
    };
    // For example, "a step" takes the wave from 1.0 to 1.2 and the sway from 2.0 to 2.02; "only
    // one turn is taken off" takes 3 turns down to 2, not to 0.
    const cCase cases[] = {
        {"a step", 1.0f, 2.0f, 0.2f, true, 1.2f, 2.02f},
        {"exactly a full turn wraps to 0", kTurn, 0.0f, 0.0f, true, 0.0f, 0.02f},
        {"past a full turn loses one turn", kTurn - 0.1f, kTurn - 0.01f, 0.2f, true, kTurn + 0.1f - kTurn,
         kTurn + 0.01f - kTurn},
        {"held phases still wrap", kTurn, kTurn, 0.2f, false, 0.0f, 0.0f},
        {"held phases keep their value", 3.0f, 1.0f, 0.2f, false, 3.0f, 1.0f},
        {"only one turn is taken off", 3.0f * kTurn, 0.0f, 0.0f, true, 2.0f * kTurn, 0.02f},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        float wave = c.wave;
        float sway = c.sway;
        cBs04Base::advancePhases(wave, sway, c.step, c.active);
        EXPECT_NEAR(wave, c.waveAfter, 1e-5f);
        EXPECT_NEAR(sway, c.swayAfter, 1e-5f);
    }
}

class cBs04BaseTest : public cBs04HeldRoomTest
{
protected:
    // The part at the body root slot of the controller's table.
    cTestBs04Part* root() { return part(cBs04Ctrl::kBodyRoot); }
};

TEST_F(cBs04BaseTest, APartStartsHiddenOutOfTheHitPassAndFreezable)
{
    cTestBs04Part* p = root();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(p->getHitFlags() & cHitWork::kHitActive, 0u);
    EXPECT_TRUE(p->isFreezable());
    EXPECT_TRUE(p->isWaveActive());
    EXPECT_EQ(p->getOwnerLink().get(), ctrl());
    // A heading with x 0 means the part has no heading to move along yet.
    EXPECT_EQ(p->getHeading().x, 0.0f);
    EXPECT_EQ(p->getPos().x, p->getBasePos().x) << "the stand-in stands on its base point";
}

TEST_F(cBs04BaseTest, ThePhasesStepOnceAFrameWhateverTheTimeStep)
{
    cTestBs04Part* p = root();
    p->setWaveSpeed(0.2f);
    // Half time scale: if the phases depended on the time step they would move at half speed.
    p->setTimeScale(0.5f);
    const float swayBefore = p->getSwayPhase();
    // Sentinels set outside the phase range, so the first reading replaces each one.
    float lowest = 10.0f;
    float highest = -1.0f;
    for (int32_t i = 0; i < 100; ++i)
    {
        step(1);
        lowest = std::min(lowest, p->getWavePhase());
        highest = std::max(highest, p->getWavePhase());
    }
    EXPECT_GE(lowest, 0.0f);
    // Wrapping keeps every observed wave phase within 0 to one full turn.
    EXPECT_LT(highest, cBs04Base::kFullTurn);
    // 100 frames of 0.02 each, whatever the time scale.
    EXPECT_NEAR(p->getSwayPhase(), swayBefore + 100 * 0.02f, 1e-3f);
    // When the wave is inactive its phase stays exactly where it was.
    p->setWaveActive(false);
    const float held = p->getWavePhase();
    step(5);
    EXPECT_EQ(p->getWavePhase(), held);
}

TEST_F(cBs04BaseTest, ConstantVelocityMovesTheBasePointOneMoreTimeThanItsWholeDuration)
{
    cTestBs04Part* p = root();
    const IceVector3 start = p->getBasePos();
    IceTask::IceCoArgs::SPtr args =
        new cBs04Base::IceCoArgsconstVelMove(IceVector3(2.0f, -1.0f, 0.0f), 10.0f);
    p->launchCoroutine(&cBs04Base::constVelMove, args, kBs04MoverGroup);
    ASSERT_TRUE(runUntil([&] { return args->isEnd; }, 30));
    // Eleven steps move it 22 in x and -11 in y: one step more than the duration.
    EXPECT_FLOAT_EQ(p->getBasePos().x, start.x + 2.0f * 11.0f);
    EXPECT_FLOAT_EQ(p->getBasePos().y, start.y - 11.0f);
    step(1);
    EXPECT_FLOAT_EQ(p->getPos().x, p->getBasePos().x) << "the drawn part follows through posUpdate";
}

TEST_F(cBs04BaseTest, ALerpOver120FramesEndsExactlyOnItsEndAtAnyTimeStep)
{
    cTestBs04Part* p = root();
    for (float scale : {1.0f, 0.7f, 1.3f, 2.5f})
    {
        SCOPED_TRACE(scale);
        p->setTimeScale(scale);
        const IceVector3 from(100.0f, 50.0f, 0.0f);
        const IceVector3 to(333.3f, 77.7f, 5.0f);
        IceTask::IceCoArgs::SPtr args = new cBsMove::IceCoArgslerp(p->basePoint(), from, to, 120.0f);
        p->launchCoroutine(&cBs04Base::lerp, args, kBs04MoverGroup);
        ASSERT_TRUE(runUntil([&] { return args->isEnd; }, 200));
        // Exact equality: at every time scale the lerp ends on the end point itself, with no float
        // drift.
        EXPECT_EQ(p->getBasePos().x, to.x);
        EXPECT_EQ(p->getBasePos().y, to.y);
        EXPECT_EQ(p->getBasePos().z, to.z);
    }
    // Restored so that later work on this part runs at normal speed.
    p->setTimeScale(1.0f);
}

TEST_F(cBs04BaseTest, ASecondMoverRestartsTheSharedElapsedTime)
{
    cTestBs04Part* p = root();
    // A hermite from 0 to 120 in x over 120 frames.
    IceTask::IceCoArgs::SPtr first = new cBsMove::IceCoArgshermite(
        p->basePoint(), IceVector3(0.0f, 0.0f, 0.0f), 0.0f, IceVector3(120.0f, 0.0f, 0.0f), 0.0f, 120.0f);
    p->launchCoroutine(&cBs04Base::hermite, first, kBs04MoverGroup);
    step(51);
    // The shared elapsed time counts one per frame for this mover: 51 after 51 frames.
    EXPECT_FLOAT_EQ(p->getMoveTime(), 51.0f);
    // A zero-velocity mover in the other group, lasting 200 frames, that resets the shared time.
    IceTask::IceCoArgs::SPtr second = new cBs04Base::IceCoArgsconstVelMove(IceVector3(), 200.0f);
    p->launchCoroutine(&cBs04Base::constVelMove, second, kBs04OtherMoverGroup);
    step(1);
    // Both movers count on the one time, which started again from 0 under the second one.
    EXPECT_LT(p->getMoveTime(), 3.0f);
    // The first mover is still running, as only 52 of its 120 frames have passed.
    EXPECT_FALSE(first->isEnd);
}

TEST_F(cBs04BaseTest, TheExplosionSeriesSpawnsItsBombsAroundThePartAndShakesForTheLargeOnes)
{
    cTestBs04Part* p = root();
    struct cCase
    {
        const char* name;
        uint32_t count;
        int32_t kind;
        uint8_t shake;
        const char* shook;
    };
    // Medium bombs shake "v 4 8" and large ones "v 8 16"; small bombs, or a shake of 0, give no
    // shake.
    const cCase cases[] = {
        {"none", 0, cEffVfxCmm::kBombL, 1, nullptr},
        {"medium bombs", 2, cEffVfxCmm::kBombM, 1, "v 4 8"},
        {"large bombs", 2, cEffVfxCmm::kBombL, 1, "v 8 16"},
        {"large bombs, no shake", 2, cEffVfxCmm::kBombL, 0, nullptr},
        {"small bombs never shake", 2, cEffVfxCmm::kBombS, 1, nullptr},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const size_t shakesBefore = mJournal.texts("shake").size();
        auto* args = new cBs04Base::IceCoArgsdeathExplosion;
        args->count = c.count;
        args->interval = 5.0f;
        args->offsetX = 16.0f;
        args->kind = c.kind;
        args->shake = c.shake;
        // Kept in a shared pointer so that isEnd can still be read after the coroutine finishes.
        IceTask::IceCoArgs::SPtr held = args;
        p->launchCoroutine(&cBs04Base::deathExplosion, held, kBs04MoverGroup);
        step(1);
        if (c.count == 0)
        {
            EXPECT_TRUE(held->isEnd) << "a series of none ends at once";
        }
        ASSERT_TRUE(runUntil([&] { return held->isEnd; }, 30));
        const std::vector<std::string> shakes = mJournal.texts("shake");
        const size_t shook = shakes.size() - shakesBefore;
        // One shake for each bomb when the case shakes, none otherwise.
        EXPECT_EQ(shook, c.shook != nullptr ? c.count : 0u);
        if (c.shook != nullptr && shook > 0)
        {
            EXPECT_EQ(shakes.back(), c.shook);
        }
    }
}

TEST_F(cBs04BaseTest, ABombStandsForwardOfThePartByItsFacingAndItsSpreadsDrawXBeforeY)
{
    cTestBs04Part* p = root();
    for (int32_t direction : {0, 1})
    {
        SCOPED_TRACE(direction);
        p->setDirection(direction);
        // Serials of the effects that already exist, so the bomb this series makes can be told
        // apart.
        std::vector<uint64_t> before;
        for (const auto& child : context().getLayer(cEffWork::kLayer)->getChildren())
        {
            if (auto* e = dynamic_cast<cEffVfxCmm*>(child.get()))
            {
                before.push_back(e->getCreationSerial());
            }
        }
        cRandomScript random;
        // The first unit draw is 0.25 and the second 0.75.
        random.unit({0.25f, 0.75f});
        auto* args = new cBs04Base::IceCoArgsdeathExplosion;
        args->count = 1;
        args->offsetX = 16.0f;
        args->offsetY = 10.0f;
        args->spreadX = 32.0f;
        args->spreadY = 16.0f;
        args->kind = cEffVfxCmm::kBombS;
        p->launchCoroutine(&cBs04Base::deathExplosion, args, kBs04MoverGroup);
        step(1);
        cEffVfxCmm* bomb = nullptr;
        for (const auto& child : context().getLayer(cEffWork::kLayer)->getChildren())
        {
            auto* e = dynamic_cast<cEffVfxCmm*>(child.get());
            if (e != nullptr &&
                std::find(before.begin(), before.end(), e->getCreationSerial()) == before.end())
            {
                bomb = e;
            }
        }
        ASSERT_NE(bomb, nullptr);
        // Forward is +x facing right and -x facing left; x takes the first draw (0.25 of 32 less half of it),
        // y the second (0.75 of 16 less half of it).
        const float forward = direction == 0 ? 16.0f : -16.0f;
        // Facing right gives part + 16 - 8; facing left, part - 16 - 8: the spread is not mirrored
        // by the facing.
        EXPECT_FLOAT_EQ(bomb->getPos().x, p->getPos().x + forward - 8.0f);
        // y is part + 10 + (0.75 × 16 - 8) = part + 14.
        EXPECT_FLOAT_EQ(bomb->getPos().y, p->getPos().y + 10.0f + 4.0f);
    }
}

/// A part whose death monitor is its own.
class cBs04WatchedPart : public cTestBs04Part
{
public:
    using cTestBs04Part::cTestBs04Part;
    // A death monitor that only counts its runs and finishes at once.
    bool chkDie(IceContext& ctx, IceContext::Stack& st) override
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        // One count for each time the part runs its death monitor.
        ++mChecks;
        ICE_CO_FINISH();
    }
    int32_t mChecks = 0;
};

TEST_F(cBs04BaseTest, TheDeathMonitorIsThePartsOwnAndAPartEndsInTheFrameItsControllerGoes)
{
    // Built with the controller as owner, but not entered in the controller's part table.
    auto* watched = new cBs04WatchedPart(cBs04Ctrl::kMergedHead, *ctrl(), IceVector3(400.0f, 60.0f, 0.0f), 0);
    IceWeakLink<cBs04WatchedPart> link(watched);
    // Fails the test if the part cannot be attached to the part layer.
    ASSERT_TRUE(cWork::attachToLayerOrFree(watched, cBs04Ctrl::kPartLayer));
    step(2);
    ASSERT_NE(link.get(), nullptr);
    // After two frames the part's own monitor has run exactly once.
    EXPECT_EQ(link.get()->mChecks, 1);

    // The controller does not hold this part, so its destructor cannot end it: the part ends by itself.
    ctrl()->requestEnd();
    step(1);
    // Within one frame the part has either been freed or asked to end.
    EXPECT_TRUE(link.get() == nullptr || link.get()->isEndRequested());
}
} // namespace

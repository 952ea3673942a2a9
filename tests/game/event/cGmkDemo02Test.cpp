// The action sequencer of the stage-8 ending figures, run in a room: the first action raised with the
// creation, requests taken lowest first, the soul core's flight and drift, the hold's move switch, the bursts'
// layer, numbers outside the table, a missing sprite set, the final boss's pose and the figures' facing.

#include "engine/core/IceObjMotion.h"
#include "engine/world/IcePlayer.h"
#include "tests/game/event/cGmkDemo02RoomFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
/// Frames any one action of the tests' sprite sets takes, with room to spare.
constexpr int32_t kGmkDemo02ActionLimit = 240;

// Fixture for the sequencer tests: it uses cGmkDemo02Room's room, camera, sprite sets and sound
// group, and adds a spot to stand figures on plus helpers that run one action and record the
// figure's state after every frame.
class cGmkDemo02Test : public cGmkDemo02Room
{
protected:
    /// A figure standing in the air over the floor, clear of the ledge.
    static constexpr float kFigureX = 300.0f;
    // 134 above the floor's top of 16 and at x 300, right of the ledge's x 160 to 240, so the
    // figure starts in open air inside the view, whose y runs from −8 to 232.
    static constexpr float kFigureY = 150.0f;

    /// What a figure shows after a frame.
    struct cFrame
    {
        // Action 0 is Ready; lastAction reads −1 until the figure has finished its first action.
        int32_t action = 0;
        int32_t lastAction = 0;
        uint16_t flags = 0;
        uint8_t moveSwitch = 0;
        IceVector3 pos;
    };

    // Returns plain values, so the frames kept by runAction still show each past frame after the
    // figure moves on.
    static cFrame look(cGmkDemo02Sequencer& f)
    {
        return {f.getAction(), f.getLastAction(), f.getActFlags(), f.getMoveSwitch(), f.getPos()};
    }

    /// Raises `bits` on an idle figure and runs until action `number` is through and the figure is back in
    /// Ready; what it showed after each frame.
    std::vector<cFrame> runAction(cGmkDemo02Sequencer& f, uint16_t bits, int32_t number)
    {
        // Entry k holds the state after step k + 1; the request is raised before the first step,
        // so the figure never shows a frame without it.
        std::vector<cFrame> frames;
        f.requestActions(bits);
        for (int32_t i = 0; i < kGmkDemo02ActionLimit; ++i)
        {
            step(1);
            frames.push_back(look(f));
            // Ready alone is not enough: Ready is also visited between two queued actions, so the
            // action that just finished must be `number` too.
            if (f.getLastAction() == number && f.getAction() == 0)
            {
                return frames;
            }
        }
        // Non-fatal, so the caller's checks still run on the frames seen so far and report what
        // went wrong.
        ADD_FAILURE() << "action " << number << " never came through";
        return frames;
    }

    /// An idle figure: made, then a frame in Ready.
    cGmkDemo02* idleCore(const IceVector3& at = {kFigureX, kFigureY, 0.0f})
    {
        // The creation raises an action of its own; two frames let it start and hand back to
        // Ready. The check is only EXPECT, so a figure that is not idle is still returned.
        cGmkDemo02* f = cGmkDemo02::create(at);
        step(2);
        EXPECT_EQ(f->getAction(), 0);
        return f;
    }
};

// Each figure is made, given its display request at once, and watched frame by frame until it
// comes back to Ready.
TEST_F(cGmkDemo02Test, TheFirstRequestRaisedWithTheCreationKeepsTheMotionAndEndsInItsLastFrame)
{
    struct cCase
    {
        const char* figure;
        std::function<cGmkDemo02Sequencer*()> make;
        uint16_t request;
        const char* motion;
    };
    const IceVector3 at(kFigureX, kFigureY, 0.0f);
    const cCase cases[] = {
        {"cGmkDemo02", [&] { return cGmkDemo02::create(at); }, cGmkDemo02::kRequestBsDisp, "Bs"},
        {"cGmkDemo02Boss10", [&] { return cGmkDemo02Boss10::create(at); }, cGmkDemo02Boss10::kRequestBsDisp,
         "stay"},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.figure);
        // Records build up over the whole test, so the later count is compared with this one
        // rather than with zero.
        const size_t playsBefore = motionFrames(c.motion).size();
        cGmkDemo02Sequencer* f = c.make();
        ASSERT_NE(f, nullptr);
        f->requestActions(c.request);
        const IceObjSeq::IcePlayer* player = f->getSeq().getPlayer();
        ASSERT_NE(player, nullptr);
        const float length = player->getLength();
        // Over two frames long, so the action runs at least two frames and the indexes ended − 2
        // and ended − 1 used below exist.
        ASSERT_GT(length, 2.0f);
        // times[k] is the play time after step k, and times[0] is the time before any step.
        std::vector<float> times = {player->getPlayTime()};
        int32_t ended = 0;
        for (int32_t k = 1; k < kGmkDemo02ActionLimit && ended == 0; ++k)
        {
            step(1);
            times.push_back(player->getPlayTime());
            if (f->getAction() == 0)
            {
                ended = k;
                break;
            }
            // While the action runs, nothing has finished yet (last action −1), and the request
            // bit stays raised until the end.
            EXPECT_EQ(f->getAction(), 1) << "frame " << k;
            EXPECT_EQ(f->getLastAction(), -1) << "frame " << k;
            EXPECT_EQ(f->getActFlags(), c.request) << "frame " << k;
        }
        ASSERT_GT(ended, 1);
        // The frame whose start saw the motion's end: the completion was raised, both bits cleared and the
        // action reads 0 in that same frame.
        EXPECT_LT(times[static_cast<size_t>(ended) - 2], length);
        // For example, if ended is 5, the time after step 3 is below the length, the time after
        // step 4 is at or past it, and step 5 reads action 0.
        EXPECT_GE(times[static_cast<size_t>(ended) - 1], length);
        EXPECT_EQ(f->getLastAction(), 1);
        EXPECT_EQ(f->getActFlags(), 0);
        EXPECT_EQ(f->getActDone(), 0);
        // Started at the creation only: the action kept it running.
        EXPECT_EQ(motionFrames(c.motion).size(), playsBefore + 1);
        step(3);
        EXPECT_EQ(f->getAction(), 0) << "Ready stays while nothing is raised";
        // The figure is ended and given a frame to leave before the next case makes its own
        // figure.
        f->requestEnd();
        step(1);
    }
}

TEST_F(cGmkDemo02Test, TwoRequestsAtOnceRunTheLowerBitFirstThenTheOther)
{
    cGmkDemo02* f = idleCore();
    // Both bits are raised in one call: action 2 runs first, then action 3.
    f->requestActions(cGmkDemo02::kRequestEffCore | cGmkDemo02::kRequestChangeCore);
    std::vector<int32_t> actions = {f->getAction()};
    int32_t changeEnded = -1;
    // Twice the one-action limit, because two actions run one after the other; the loop stops once
    // action 3 has handed back to Ready.
    for (int32_t i = 0; i < 2 * kGmkDemo02ActionLimit && !(f->getLastAction() == 3 && f->getAction() == 0); ++i)
    {
        step(1);
        // Only changes are kept, so the list shows the order of actions, with the Ready visits
        // between them, and not how long each one lasts.
        if (f->getAction() != actions.back())
        {
            actions.push_back(f->getAction());
            if (f->getAction() == 0 && f->getLastAction() == 2)
            {
                // Frame on which action 2 ended; soul_stay must start on exactly this frame.
                changeEnded = frame();
            }
        }
    }
    EXPECT_EQ(actions, (std::vector<int32_t>{0, 2, 0, 3, 0}));
    EXPECT_EQ(f->getActFlags(), 0);

    // The fall with its sound, then the core's rest as the fall ends, then the charge with its sound.
    const std::vector<int32_t> dead = motionFrames("Bs_dead");
    const std::vector<int32_t> charge = motionFrames("soul_charge");
    ASSERT_EQ(dead.size(), 1u);
    ASSERT_EQ(charge.size(), 1u);
    EXPECT_LT(dead[0], charge[0]);
    EXPECT_EQ(motionFrames("soul_stay"), (std::vector<int32_t>{changeEnded}));
    // Both sounds go on channel 3, on the same frame their motions start.
    EXPECT_EQ(soundFrames(cGmkDemo02::kSoundDead, 3), dead);
    EXPECT_EQ(soundFrames(cGmkDemo02::kSoundCharge, 3), charge);
}

TEST_F(cGmkDemo02Test, TheCoreLaunchesAlongOneTwoThenHomesEverFasterAndStopsWithinAStep)
{
    struct cCase
    {
        IceVector3 start;
        float timeScale;
    };
    // Below-left of the target, above-right of it (the launch still goes up and right), and at half time:
    // the flight counts frames, not time.
    const cCase cases[] = {
        {{7200.0f, 2300.0f, 0.0f}, 1.0f},
        {{7500.0f, 2500.0f, 0.0f}, 1.0f},
        {{7200.0f, 2300.0f, 0.0f}, 0.5f},
    };
    const IceVector3 target = cGmkDemo02Sequencer::flightTarget();
    // The launch step: 6 px a frame along the unit vector of (1, 2), about 2.68 right and 5.37 up.
    const IceVector3 launch = IceVector3(1.0f, 2.0f, 0.0f).normalized() * 6.0f;
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "from " << c.start.x << ", " << c.start.y << " at " << c.timeScale);
        cGmkDemo02* f = idleCore(c.start);
        f->setTimeScale(c.timeScale);
        IceVector3 last = f->getPos();
        std::vector<IceVector3> steps;
        // Only frames on which the position changed count as steps, so Ready frames and the frames
        // before the flight add nothing.
        for (const cFrame& seen : runAction(*f, cGmkDemo02::kRequestCoreMoveGet, 4))
        {
            if (!(seen.pos == last))
            {
                steps.push_back(seen.pos - last);
            }
            last = seen.pos;
        }
        // More than 18 steps: the 17 launch steps and at least two homing steps, so the growth and
        // the turn checks below each have data.
        ASSERT_GT(steps.size(), 18u);
        for (size_t i = 0; i < 17; ++i)
        {
            EXPECT_NEAR(steps[i].x, launch.x, 1e-3f) << "launch frame " << i;
            EXPECT_NEAR(steps[i].y, launch.y, 1e-3f) << "launch frame " << i;
        }
        const size_t homing = steps.size() - 17;
        for (size_t n = 0; n < homing; ++n)
        {
            const IceVector3& s = steps[17 + n];
            // Each homing step is 0.15 longer than the one before; homing step 2, for example, is
            // 6.3 long.
            EXPECT_NEAR(s.length(), 6.0f + 0.15f * static_cast<float>(n), 1e-3f) << "homing frame " << n;
            // The first homing step may turn 0.1 rad from the launch line, and each later one may
            // turn 0.005 more: 0.11 on step 2.
            const float limit = n == 0 ? 0.1f : 0.1f + 0.005f * static_cast<float>(n);
            const float turn =
                std::acos(std::clamp(s.normalized().dot(steps[16 + n].normalized()), -1.0f, 1.0f));
            EXPECT_LE(turn, limit + 1e-3f) << "homing frame " << n;
        }
        const float distance = (target - f->getPos()).length();
        // The flight stopped because the next step, of length 6 + 0.15 × homing, would have
        // reached or passed the target.
        EXPECT_LT(distance, 6.0f + 0.15f * static_cast<float>(homing)) << "within the step it did not take";
        // It stops short of the target and never lands on it.
        EXPECT_GT(distance, 0.0f);
        step(5);
        EXPECT_EQ(f->getPos(), last) << "it stays where the flight ended";
        f->requestEnd();
        step(1);
    }
}

TEST_F(cGmkDemo02Test, TheDriftStopsExactlyAtItsColumnEvenPastAStep)
{
    struct cCase
    {
        uint16_t request;
        int32_t number;
        float stop;
    };
    const cCase cases[] = {
        {cGmkDemo02::kRequestCoreMoveCenter, 5, kViewLeft + 144.0f},
        {cGmkDemo02::kRequestCoreMoveCenter2, 6, kViewLeft + 200.0f},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.number);
        const size_t plays = motionFrames("soul_move").size();
        // 35 px right of the stop: the fifth step of 8 passes it by 5.
        cGmkDemo02* f = idleCore({c.stop + 35.0f, kFigureY, 0.0f});
        IceVector3 last = f->getPos();
        std::vector<IceVector3> steps;
        for (const cFrame& seen : runAction(*f, c.request, c.number))
        {
            if (!(seen.pos == last))
            {
                steps.push_back(seen.pos - last);
            }
            last = seen.pos;
        }
        // 35 px takes four steps of 8 (32 px), and a fifth step cut to 3.
        ASSERT_EQ(steps.size(), 5u);
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(steps[i].x, -8.0f) << i;
            EXPECT_FLOAT_EQ(steps[i].y, -0.5f) << "24 down over 48 frames, " << i;
        }
        EXPECT_FLOAT_EQ(steps[4].x, -3.0f) << "the step past the stop is cut back to it";
        EXPECT_EQ(f->getPos().x, c.stop);
        EXPECT_EQ(f->getActFlags(), 0);
        // The channels went with the stop.
        step(10);
        EXPECT_EQ(f->getPos(), last);
        EXPECT_FALSE(f->hasMotionChannel(IceObjMotion::kPosX));
        EXPECT_FALSE(f->hasMotionChannel(IceObjMotion::kPosY));
        EXPECT_EQ(motionFrames("soul_move").size(), plays + 1);
        f->requestEnd();
        step(1);
    }
}

TEST_F(cGmkDemo02Test, TheMoveSwitchIsOnOnlyWhileTheCoreIsHeldAndTheBurstsDrawOnLayer24)
{
    cGmkDemo02* f = idleCore();
    IceObjSeq* seq = f->getSeq().getObjSeq();
    ASSERT_NE(seq, nullptr);
    // Before any action, the sequence draws on the figure's usual layer.
    EXPECT_EQ(seq->getLayer(), cGmkDemo02Sequencer::kDrawLayer);

    // The hold is followed by a charge, so the frames also show the switch going off once the
    // figure leaves action 7.
    std::vector<cFrame> frames = runAction(*f, cGmkDemo02::kRequestCoreHold, 7);
    const std::vector<cFrame> charge = runAction(*f, cGmkDemo02::kRequestEffCore, 3);
    frames.insert(frames.end(), charge.begin(), charge.end());
    // Ready hands the request on by naming the action: the hold itself starts the frame after.
    int32_t held = 0;
    for (size_t i = 0; i < frames.size(); ++i)
    {
        const cFrame& seen = frames[i];
        const bool holding = seen.action == 7 && i > 0 && frames[i - 1].action == 7;
        EXPECT_EQ(seen.moveSwitch, holding ? 1 : 0) << "frame " << i << ", action " << seen.action;
        if (holding)
        {
            ++held;
            // y 40, because the view's bottom is at −8.
            EXPECT_FLOAT_EQ(seen.pos.y, kViewBottom + 48.0f) << "48 above the bottom edge";
        }
    }
    // The hold lasts more than 30 frames, so the switch was seen on for a real stretch.
    EXPECT_GT(held, 30);
    EXPECT_EQ(seq->getLayer(), cGmkDemo02Sequencer::kDrawLayer) << "the hold keeps the layer";

    struct cCase
    {
        uint16_t request;
        int32_t number;
        const char* motion;
        bool toBottom;
        bool sound;
    };
    const cCase bursts[] = {
        {cGmkDemo02::kRequestBurstIn, 8, "soul_burst", true, true},
        {cGmkDemo02::kRequestBurstOut, 9, "soul_burstend", false, false},
        {cGmkDemo02::kRequestBurstWide, 10, "soul_burst_wide", true, true},
    };
    for (const cCase& c : bursts)
    {
        SCOPED_TRACE(c.motion);
        // Every burst starts from the same spot, so the y check below shows whether the burst
        // moved the figure to the view's bottom at −8.
        f->setPos({kFigureX, kFigureY, 0.0f});
        const size_t sounds = soundFrames(cGmkDemo02::kSoundBurst, 1).size();
        runAction(*f, c.request, c.number);
        // Each burst leaves the sequence on the burst layer, and the layer stays there after the
        // action ends.
        EXPECT_EQ(seq->getLayer(), cGmkDemo02Sequencer::kBurstDrawLayer);
        EXPECT_EQ(motionFrames(c.motion).size(), 1u);
        EXPECT_FLOAT_EQ(f->getPos().y, c.toBottom ? kViewBottom : kFigureY);
        // Burst in and burst wide each play the burst sound once on channel 1; burst out plays
        // none.
        EXPECT_EQ(soundFrames(cGmkDemo02::kSoundBurst, 1).size(), sounds + (c.sound ? 1u : 0u));
        EXPECT_EQ(f->getActDone(), 0);
    }
}

TEST_F(cGmkDemo02Test, ANumberOutsideTheTableStartsNothingAndStaysTheAction)
{
    cGmkDemo02* f = idleCore();
    const size_t records = this->records().size();
    for (const int32_t number : {11, -2})
    {
        // SetAct is called directly, so the number is taken without going through Ready's request
        // handling.
        f->setNextAction(number);
        f->SetAct();
        EXPECT_EQ(f->getAction(), number);
        // The queued number is used up even though the table has no entry for it.
        EXPECT_EQ(f->getNextAction(), -1);
    }
    step(3);
    EXPECT_EQ(f->getAction(), -2);
    // Nothing was written to the records, so no motion started and no sound played.
    EXPECT_EQ(this->records().size(), records) << "no motion, no sound";
    // Nothing was stopped either: Ready still takes the next request.
    runAction(*f, cGmkDemo02::kRequestBsDisp, 1);
    EXPECT_EQ(f->getAction(), 0);
}

class cGmkDemo02BareTest : public cGmkDemo02Test
{
protected:
    // Only the final boss's sprite set is loaded, so cGmkDemo02's motions cannot be found.
    std::vector<const char*> spriteSets() const override { return {cGmkDemo02Boss10::kSpriteSet}; }
};

TEST_F(cGmkDemo02BareTest, WithoutItsSpriteSetEveryWaitPassesAtOnce)
{
    cGmkDemo02* f = cGmkDemo02::create({kFigureX, kFigureY, 0.0f});
    ASSERT_NE(f, nullptr);
    // With no sprite set, the figure has no sequence at all.
    EXPECT_EQ(f->getSeq().getObjSeq(), nullptr);
    f->requestActions(cGmkDemo02::kRequestBsDisp | cGmkDemo02::kRequestChangeCore | cGmkDemo02::kRequestEffCore |
                      cGmkDemo02::kRequestCoreHold | cGmkDemo02::kRequestBurstIn);
    // Each action: its first frame, the frame's wait, then straight on; one more frame in Ready.
    step(5 * 3);
    EXPECT_EQ(f->getAction(), 0);
    // Action 8 was the last to end, after the other four.
    EXPECT_EQ(f->getLastAction(), 8);
    EXPECT_EQ(f->getActFlags(), 0);
    EXPECT_EQ(f->getMoveSwitch(), 0);
    EXPECT_EQ(soundFrames(cGmkDemo02::kSoundBurst, 1).size(), 1u) << "the sounds still play";
}

TEST_F(cGmkDemo02Test, TheFinalBossRunsOnlyThePoseWhenOnlyThePoseIsRaised)
{
    cGmkDemo02Boss10* f = cGmkDemo02Boss10::create({kFigureX, kFigureY, 0.0f});
    ASSERT_NE(f, nullptr);
    step(2);
    EXPECT_EQ(f->getAction(), 0);
    // Two actions: 1 plays stay and 2 plays pose.
    EXPECT_EQ(f->actionCount(), 2);
    const std::vector<cFrame> frames = runAction(*f, cGmkDemo02Boss10::kRequestPose, 2);
    for (const cFrame& seen : frames)
    {
        // Raising the pose alone never passes through action 1.
        EXPECT_NE(seen.action, 1);
    }
    EXPECT_EQ(motionFrames("pose").size(), 1u);
    // Stay was started once, at the creation, and never again.
    EXPECT_EQ(motionFrames("stay").size(), 1u) << "only the creation's";
    EXPECT_EQ(f->getActFlags(), 0);
    // The pose lasts 40 frames: its wait of a frame, then until its end.
    EXPECT_GE(frames.size(), 40u);
}

TEST_F(cGmkDemo02Test, TheCoreAndTheQuakeTurnToThePlayerAndTheFinalBossFacesRight)
{
    struct cCase
    {
        const char* figure;
        std::function<cActWork*(const IceVector3&)> make;
        bool turns;
    };
    const cCase figures[] = {
        {"cGmkDemo02", [](const IceVector3& at) { return cGmkDemo02::create(at); }, true},
        {"cGmkDemo02Boss10", [](const IceVector3& at) { return cGmkDemo02Boss10::create(at); }, false},
        {"cGmkDemo03", [](const IceVector3& at) { return cGmkDemo03::create(at); }, true},
    };
    const IceVector3 at(kFigureX, kFigureY, 0.0f);
    // No player first; then one left of the figures, one right and one straight under them.
    const float players[] = {0.0f, -50.0f, 50.0f, 0.0f};
    for (size_t p = 0; p < 4; ++p)
    {
        if (p > 0)
        {
            standInPlayer(kFigureX + players[p], kFloorTop);
        }
        for (const cCase& c : figures)
        {
            SCOPED_TRACE(testing::Message() << c.figure << ", player " << p);
            cActWork* f = c.make(at);
            ASSERT_NE(f, nullptr);
            // Only a turning figure with the player to its left faces left; a player straight
            // underneath leaves it facing right.
            const bool left = c.turns && p == 1;
            EXPECT_EQ(f->getDirection(), left ? 1 : 0);
            // Facing left is shown as an X scale of −1.
            EXPECT_FLOAT_EQ(f->getMotion().getValue(IceObjMotion::kScaleX), left ? -1.0f : 1.0f);
            f->requestEnd();
        }
        // A frame lets the ended figures leave before the next player position.
        step(1);
    }
}
} // namespace

namespace
{
// Checks a single homing step directly, without running the game.
TEST(cGmkDemo02FlightStep, TheHomingStepTurnsAtMostByItsLimitAndStopsShortOfTheTarget)
{
    const IceVector3 target = cGmkDemo02Sequencer::flightTarget();
    const IceVector3 slant(std::cos(0.0157f), std::sin(0.0157f), 0.0f);
    struct cCase
    {
        const char* what;
        IceVector3 pos;
        IceVector3 direction;
        bool arrived;
        float turn;
    };
    const cCase cases[] = {
        {"heading away", target + IceVector3(100.0f, 0.0f, 0.0f), {1.0f, 0.0f, 0.0f}, false, 0.1f},
        // Straight away at a slant where the rounded cosine of the angle lies below −1.
        {"heading away at a slant", target + slant * 97.0f, slant, false, 0.1f},
        {"within the limit", target - IceVector3(100.0f, 0.0f, 0.0f), {1.0f, 0.05f, 0.0f}, false, 0.05f},
        {"closer than a step", target - IceVector3(5.0f, 0.0f, 0.0f), {1.0f, 0.0f, 0.0f}, true, 0.0f},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        cGmkDemo02Sequencer::cFlight flight = cGmkDemo02Sequencer::startFlight();
        // Marks the launch stretch as already flown, so this call takes a homing step.
        flight.travelled = cGmkDemo02Sequencer::kLaunchDistance;
        flight.direction = c.direction;
        IceVector3 step;
        ASSERT_EQ(cGmkDemo02Sequencer::stepFlight(flight, c.pos, step), c.arrived);
        if (c.arrived)
        {
            // Closer than one 6 px step: the call reports arrival, takes no step and leaves the
            // speed as it was.
            EXPECT_FLOAT_EQ(flight.speed, 6.0f) << "the shorter step is not taken";
            continue;
        }
        EXPECT_NEAR(step.length(), 6.0f, 1e-4f);
        const float turn = std::acos(std::clamp(step.normalized().dot(c.direction.normalized()), -1.0f, 1.0f));
        EXPECT_NEAR(turn, c.turn, 1e-3f);
        // The stored direction is the step itself, at full length, and not a unit vector.
        EXPECT_EQ(flight.direction, step);
        // After one step, the speed has grown by 0.15 and the turn limit by 0.005.
        EXPECT_FLOAT_EQ(flight.speed, 6.15f);
        EXPECT_FLOAT_EQ(flight.turnLimit, 0.105f);
    }
}
} // namespace

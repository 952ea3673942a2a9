// Boss 9 on top of the risen tower, frame by frame: the entrance's two fly-bys and descent with the moon
// capture and the wings, the hand-shake with and without an event, the warp between cycles, the side
// chooser, the moon shuffle and the opening of each attack's phase, its centre, the backdrops' binding and a
// missing sprite set.

#include "tests/game/boss/cBs09RoomFixture.h"

#include "engine/core/IceObjMotion.h"
#include "engine/world/IceObjSeq.h"
#include "game/framework/cScene.h"
#include "game/framework/sApplication.h"
#include "tests/game/support/cRandomScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr const char* kBs09MoonSoundA = "0x5ff3c897";
constexpr const char* kBs09MoonSoundB = "0x5ff3c924";
constexpr const char* kBs09WingSoundA = "0x4c06b33c";
constexpr const char* kBs09WingSoundB = "0x4c073c61";
constexpr const char* kBs09WarpSound = "0x2293f04e";

/// What the boss showed at the end of a frame.
struct cBs09Frame
{
    int32_t frame = 0;
    IceVector3 pos;
    float scale = 0.0f;
    int32_t layer = -1;
    bool visible = false;
    uint16_t flags = 0;
};

int32_t bs09First(const std::vector<int32_t>& frames)
{
    return frames.empty() ? -1 : frames.front();
}

/// The frame record of `frame`; a zero record when none was taken.
cBs09Frame bs09At(const std::vector<cBs09Frame>& trace, int32_t frame)
{
    for (const cBs09Frame& f : trace)
    {
        if (f.frame == frame)
        {
            return f;
        }
    }
    return {};
}

/// The closing motions of the moon phases, by phase.
const char* const kBs09Closings[] = {"end_fullmoon", "end_halfmoon", "end_crescent"};

bool bs09IsClosing(const std::string& motion)
{
    return std::find(std::begin(kBs09Closings), std::end(kBs09Closings), motion) != std::end(kBs09Closings);
}
} // namespace

/// The room with a trace of the boss taken after every frame.
class cBs09TraceTest : public cBs09RoomTest
{
protected:
    void SetUp() override
    {
        cBs09RoomTest::SetUp();
        afterEachFrame(
            [this]
            {
                cBs09* b = boss();
                if (b == nullptr)
                {
                    return;
                }
                cBs09Frame f;
                f.frame = frame();
                f.pos = b->getPos();
                f.scale = b->getMotion().getValue(IceObjMotion::kScaleY);
                const IceObjSeq* seq = b->getObjSeq().getObjSeq();
                f.layer = seq != nullptr ? seq->getLayer() : -1;
                f.visible = b->getOwnVisible();
                f.flags = b->getFlags();
                mTrace.push_back(f);
            });
    }

    std::vector<cBs09Frame> mTrace;
};

TEST_F(cBs09TraceTest, EntranceFliesTwiceDescendsTakesTheMoonAndOpensItsWings)
{
    cBs09* b = boss();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(runToState(cEventBase::kBossFight, 600));
    const int32_t intro = bs09First(mJournal.frames("state", "1"));
    ASSERT_GE(intro, 0);
    // The record's 100 never shows; hidden until the intro.
    EXPECT_EQ(b->getVital(), 140);
    EXPECT_EQ(b->getMaxVital(), 140);
    EXPECT_FALSE(bs09At(mTrace, intro - 1).visible);

    const int32_t flyL = bs09First(motionFrames("demo_flyL"));
    const int32_t flyR = bs09First(motionFrames("demo_flyR"));
    const int32_t descent = bs09First(motionFrames("demo_stay", flyR));
    const int32_t capture = bs09First(motionFrames("demo_mooncapture"));
    const int32_t wings = bs09First(motionFrames("demo_wingopen"));
    const int32_t stand = bs09First(motionFrames("stay_fullmoon"));
    ASSERT_GE(flyL, intro);
    ASSERT_GT(flyR, flyL);
    ASSERT_GT(descent, flyR);
    ASSERT_GT(capture, descent);
    ASSERT_GT(wings, capture);
    ASSERT_GT(stand, wings);

    // The fly-bys: 60 frames each, small then larger, from beside and below the camera to its other side
    // 248 px higher; the descent ends 56 px below the camera centre.
    struct cLeg
    {
        const char* what;
        int32_t start;
        int32_t end;
        float scale;
        float startX;
        float endX;
        float endY;
    };
    const cLeg legs[] = {
        {"first fly-by", flyL, flyR, 0.3f, kCameraX + 264.0f, kCameraX - 64.0f, kCameraY + 184.0f},
        {"second fly-by", flyR, descent, 0.6f, kCameraX - 264.0f, kCameraX + 64.0f, kCameraY + 184.0f},
        {"descent", descent, capture, 1.0f, kCameraX, kCameraX, kCameraY - 56.0f},
    };
    for (const cLeg& leg : legs)
    {
        SCOPED_TRACE(leg.what);
        EXPECT_NEAR(leg.end - leg.start, 61, 1);
        const cBs09Frame first = bs09At(mTrace, leg.start);
        const cBs09Frame last = bs09At(mTrace, leg.end - 1);
        EXPECT_TRUE(first.visible);
        EXPECT_FLOAT_EQ(first.scale, leg.scale);
        EXPECT_EQ(first.layer, cBs09::kDrawLayer);
        // The first frame has taken at most one step.
        EXPECT_NEAR(first.pos.x, leg.startX, 6.0f);
        EXPECT_NEAR(last.pos.x, leg.endX, 0.01f);
        EXPECT_NEAR(last.pos.y, leg.endY, 0.01f);
    }
    EXPECT_NEAR(bs09At(mTrace, flyL).pos.y, kCameraY - 64.0f, 1.0f);
    EXPECT_NEAR(bs09At(mTrace, descent).pos.y, kCameraY + 152.0f, 8.0f);

    // The moon capture takes the moon (the star field's goes) and sounds at its time 62; the wings come to
    // the front and sound at their time 38; then state 4 with the reward byte.
    EXPECT_FALSE(bs09At(mTrace, capture - 1).flags & cBs09::kFlagMoonTaken);
    EXPECT_TRUE(bs09At(mTrace, capture).flags & cBs09::kFlagMoonTaken);
    EXPECT_EQ(bs09At(mTrace, capture).layer, cBs09::kDrawLayer);
    ASSERT_NE(star(), nullptr);
    EXPECT_FALSE(star()->isMoonShown());
    for (const char* sound : {kBs09MoonSoundA, kBs09MoonSoundB})
    {
        EXPECT_NEAR(bs09First(mJournal.frames("sound", sound)) - capture, 62, 1) << sound;
    }
    EXPECT_EQ(bs09At(mTrace, wings).layer, cBs09::kFrontDrawLayer);
    for (const char* sound : {kBs09WingSoundA, kBs09WingSoundB})
    {
        EXPECT_NEAR(bs09First(mJournal.frames("sound", sound)) - wings, 38, 1) << sound;
    }
    EXPECT_EQ(bs09First(mJournal.frames("state", "4")), stand);
    EXPECT_TRUE(stageEvent()->isBossRewardGiven());
    EXPECT_EQ(b->getMoonPhase(), cBs09::kPhaseFull);
    EXPECT_EQ(mJournal.texts("state"), (std::vector<std::string>{"0", "1", "4", "5"}));

    // After 5 the boss keeps where it stands as its home and goes on to its first warp.
    ASSERT_TRUE(runUntil([&] { return !motionFrames("end_fullmoon").empty(); }, 5));
    EXPECT_NEAR(b->getHomePos().x, kCameraX, 0.01f);
    EXPECT_NEAR(b->getHomePos().y, kCameraY - 56.0f, 0.01f);
    EXPECT_EQ(b->getHomePos().y, b->getPos().y);
    // Both backdrops follow this boss.
    EXPECT_EQ(star()->getBoss(), b);
    ASSERT_NE(tower(), nullptr);
    EXPECT_EQ(tower()->getBoss(), b);
}

TEST_F(cBs09TraceTest, TheWarpLeavesRightComesBackFromTheLeftEdgeAndOnlyXChanges)
{
    cBs09* b = boss();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(runToState(cEventBase::kBossFight, 600));
    ASSERT_TRUE(runUntil([&] { return !motionFrames("warp_out").empty(); }, 40));
    const int32_t out = bs09First(motionFrames("warp_out"));
    // The full moon closes first.
    EXPECT_NEAR(out - bs09First(motionFrames("end_fullmoon")), 17, 1);
    EXPECT_EQ(bs09First(mJournal.frames("sound", kBs09WarpSound)), out);
    ASSERT_TRUE(runUntil([&] { return !motionFrames("warp_in").empty(); }, 80));
    const int32_t in = bs09First(motionFrames("warp_in"));
    ASSERT_TRUE(runUntil([&] { return !motionFrames("end_fullmoon", in).empty() ||
                                      !motionFrames("end_halfmoon", in).empty() ||
                                      !motionFrames("end_crescent", in).empty(); },
                         80));
    const int32_t shuffle = frame();
    const IceVector3 home = b->getHomePos();

    // The dash: 16 frames after "warp_out", travelling, 400 px to the right in 30 frames, accelerating.
    int32_t dashStart = -1;
    int32_t away = -1;
    for (const cBs09Frame& f : mTrace)
    {
        if (f.frame < out || f.frame > shuffle)
        {
            continue;
        }
        EXPECT_FLOAT_EQ(f.pos.y, home.y) << "frame " << f.frame;
        if (dashStart < 0 && (f.flags & cBs09::kFlagTravelling) != 0)
        {
            dashStart = f.frame;
        }
        if (away < 0 && f.pos.x >= home.x + 400.0f - 0.01f)
        {
            away = f.frame;
        }
    }
    ASSERT_GE(dashStart, 0);
    ASSERT_GE(away, 0);
    EXPECT_NEAR(dashStart - out, 16, 1);
    EXPECT_NEAR(away - dashStart, 30, 1);
    EXPECT_LT(bs09At(mTrace, dashStart + 1).pos.x - home.x, bs09At(mTrace, away).pos.x - bs09At(mTrace, away - 1).pos.x);
    EXPECT_NEAR(bs09At(mTrace, in - 1).pos.x, home.x + 400.0f, 0.01f);
    // 8 frames outside, then the left edge of the screen, and 42 frames back to its home x, braking.
    EXPECT_NEAR(in - away, 9, 1);
    EXPECT_NEAR(bs09At(mTrace, in).pos.x, kCameraX - 200.0f, 11.0f);
    EXPECT_NEAR(b->getPos().x, home.x, 0.05f);
    EXPECT_FALSE(b->hasFlag(cBs09::kFlagTravelling));
    int32_t back = -1;
    for (const cBs09Frame& f : mTrace)
    {
        if (f.frame > in && back < 0 && std::fabs(f.pos.x - home.x) < 0.05f)
        {
            back = f.frame;
        }
    }
    EXPECT_NEAR(back - in, 42, 1);
    EXPECT_TRUE(bs09At(mTrace, back - 1).flags & cBs09::kFlagTravelling);
}

TEST_F(cBs09RoomTest, SidesNeverComeOutAlikeMoreThanThreeTimes)
{
    cBs09* b = boss();
    ASSERT_NE(b, nullptr);
    // A new boss has no side yet; its first is a plain random bit.
    EXPECT_EQ(b->getLastSide(), cBsAntiRepeat::kNone);
    EXPECT_EQ(b->getPrevSide(), cBsAntiRepeat::kNone);
    // Raw words, the side each gives and the repeats after it; the fourth of three alike is forced to the
    // other side whatever the word (1 and 8 would repeat), and the forced choice still spends its draw.
    struct cChoice
    {
        uint32_t word;
        int32_t side;
        uint32_t repeats;
    };
    const cChoice choices[] = {{1, 1, 0}, {1, 1, 1}, {1, 1, 2}, {1, 0, 0}, {0, 0, 1},
                               {2, 0, 2}, {8, 1, 0}, {3, 1, 1}, {2, 0, 0}, {5, 1, 0}};
    cRandomScript script;
    for (const cChoice& c : choices)
    {
        script.raw({c.word});
    }
    size_t i = 0;
    for (const cChoice& c : choices)
    {
        const int32_t before = b->getLastSide();
        EXPECT_EQ(b->chooseSide(), c.side) << "choice " << i;
        EXPECT_EQ(b->getPrevSide(), before);
        EXPECT_EQ(b->getSideRepeat(), c.repeats) << "choice " << i;
        ++i;
        EXPECT_EQ(script.pending(), std::size(choices) - i) << "choice " << i << " draws once";
    }
}

TEST_F(cBs09RoomTest, EachChoiceShufflesThenOpensItsPhase)
{
    cBs09* b = boss();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(runToState(cEventBase::kBossFight, 600));
    // The first warp is over; its shuffle is replaced by the choices below.
    ASSERT_TRUE(runUntil([&] { return !motionFrames("warp_in").empty(); }, 80));
    step(45);
    struct cCase
    {
        int32_t choice;
        int32_t phase;
        const char* opening;
        const char* standing;
    };
    const cCase cases[] = {
        {0, cBs09::kPhaseCrescent, "start_clrescent", "stay_crescent"},
        {1, cBs09::kPhaseHalf, "start_halfmoon", "stay_halfmoon"},
        {2, cBs09::kPhaseFull, "start_fullmoon", "stay_fullmoon"},
        {3, cBs09::kPhaseNone, "stay_nomoon", "stay_nomoon"},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.choice);
        // The shuffle draws 4 % 3 = 1 (half), then half + 0 + 1 = crescent, crescent + 1 + 1 = half.
        cRandomScript script;
        script.raw({4, 0, 1, 0});
        const int32_t from = frame() + 1;
        b->startSelectAttack(c.choice);
        ASSERT_TRUE(runUntil([&] { return !motionFrames(c.opening, from).empty(); }, 60));
        const int32_t open = bs09First(motionFrames(c.opening, from));
        std::vector<std::string> shown;
        for (const cBossJournal::cEntry& e : mJournal.entries())
        {
            if (e.kind == "motion" && e.frame >= from && e.frame < open && bs09IsClosing(e.text))
            {
                shown.push_back(e.text);
            }
        }
        EXPECT_EQ(shown, (std::vector<std::string>{"end_halfmoon", "end_crescent", "end_halfmoon"}));
        EXPECT_GE(open - from, 3 * 16);
        EXPECT_LE(open - from, 3 * 16 + 6);
        EXPECT_EQ(b->getMoonPhase(), c.phase);
        if (c.phase == cBs09::kPhaseNone)
        {
            // At once: no sounds, no wait; the warp follows the stand-in.
            step(40);
            for (const char* sound : {kBs09MoonSoundA, kBs09MoonSoundB})
            {
                const std::vector<int32_t> at = mJournal.frames("sound", sound);
                EXPECT_TRUE(std::none_of(at.begin(), at.end(), [&](int32_t f) { return f >= open; })) << sound;
            }
        }
        else
        {
            ASSERT_TRUE(runUntil([&] { return !motionFrames(c.standing, open + 1).empty(); }, 40));
            EXPECT_NEAR(bs09First(motionFrames(c.standing, open + 1)) - open, 31, 1);
            for (const char* sound : {kBs09MoonSoundA, kBs09MoonSoundB})
            {
                std::vector<int32_t> at = mJournal.frames("sound", sound);
                std::erase_if(at, [&](int32_t f) { return f < open; });
                ASSERT_EQ(at.size(), 1u) << sound;
                EXPECT_NEAR(at[0] - open, 22, 1) << sound;
            }
        }
        if (c.choice != 3)
        {
            // The scythe and javelin attacks begin.
            const char* const attacks[] = {"attack_scythe", "attack_scythe2", "attack_javelin"};
            const char* attack = attacks[c.choice];
            ASSERT_TRUE(runUntil([&] { return !motionFrames(attack, open).empty(); }, 80));
            continue;
        }
        // The moon fall begins at once with the wings' charge.
        ASSERT_TRUE(runUntil([&] { return !motionFrames("charge_wingbeam", open).empty(); }, 10));
        EXPECT_LE(bs09First(motionFrames("charge_wingbeam", open)) - open, 1);
    }
    // A choice outside 0-3 is logged and the boss goes back to its stay, whose warp starts at once.
    testing::internal::CaptureStderr();
    const int32_t from = frame() + 1;
    b->startSelectAttack(4);
    step(1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("cBs09"), std::string::npos) << log;
    step(20);
    EXPECT_FALSE(motionFrames("warp_out", from).empty());
}

TEST_F(cBs09RoomTest, TheShuffleNeverRepeatsAPhaseNorShowsTheEmptyMoon)
{
    cBs09* b = boss();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(runToState(cEventBase::kBossFight, 600));
    const int32_t from = frame();
    // Shuffles on the seeded generator (a scythe attack takes some 650 frames, the javelins some 540).
    step(1400);
    std::vector<std::string> run;
    int32_t shuffles = 0;
    for (const cBossJournal::cEntry& e : mJournal.entries())
    {
        if (e.kind != "motion" || e.frame < from)
        {
            continue;
        }
        if (bs09IsClosing(e.text))
        {
            if (!run.empty())
            {
                EXPECT_NE(run.back(), e.text) << "frame " << e.frame;
            }
            run.push_back(e.text);
        }
        else if (e.text.rfind("start_", 0) == 0 || e.text == "stay_nomoon")
        {
            shuffles += run.size() == 3 ? 1 : 0;
            run.clear();
        }
        else if (e.text == "warp_out")
        {
            // The warp's own closing motion is not part of a shuffle.
            run.clear();
        }
    }
    EXPECT_GE(shuffles, 2);
}

TEST_F(cBs09RoomTest, CentreBindingAndFreezeByPhase)
{
    cBs09* b = boss();
    ASSERT_NE(b, nullptr);
    step(1);
    // 104 px up, while the base's centre still uses the parameters' 48.
    EXPECT_FLOAT_EQ(b->getCenter().y, b->getPos().y + 104.0f);
    EXPECT_FLOAT_EQ(b->getCenter().x, b->getPos().x);
    EXPECT_FLOAT_EQ(b->getCenterPos().y, b->getPos().y + 48.0f);

    // Before the intro nothing is linked; the binding links the two backdrops and unlinks them again.
    ASSERT_NE(star(), nullptr);
    ASSERT_NE(tower(), nullptr);
    EXPECT_EQ(star()->getBoss(), nullptr);
    EXPECT_EQ(tower()->getBoss(), nullptr);
    betweenFrames([&] { cBs09::bindBackdrop(b); });
    EXPECT_EQ(star()->getBoss(), b);
    EXPECT_EQ(tower()->getBoss(), b);
    betweenFrames([&] { cBs09::bindBackdrop(nullptr); });
    EXPECT_EQ(star()->getBoss(), nullptr);
    EXPECT_EQ(tower()->getBoss(), nullptr);
    // The records are the backdrops' own: a star is no tower, and the record's instance is inert.
    EXPECT_EQ(cEffBs09ScrStar::staticDTI().nameHash(), IceNameHash("cEffBs09ScrStar"));
    EXPECT_EQ(cEffBs09ScrTower::staticDTI().nameHash(), IceNameHash("cEffBs09ScrTower"));
    EXPECT_EQ(IceObject::castTo(star(), cEffBs09ScrTower::staticDTI()), nullptr);
    EXPECT_EQ(IceObject::castTo(star(), cEffBs09ScrStar::staticDTI()), star());
    IceObject::SPtr inert = cEffBs09ScrStar::staticDTI().createInstance();
    auto* blank = static_cast<cEffBs09ScrStar*>(IceObject::castTo(inert.get(), cEffBs09ScrStar::staticDTI()));
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->getBoss(), nullptr);
    EXPECT_FALSE(blank->isMoonShown());
    EXPECT_EQ(blank->getAnchor().x, 0.0f);

    // The frozen pair follows the moon phase.
    for (int32_t phase = 0; phase < cBs09::kPhaseCount; ++phase)
    {
        const cBs09::MoonPhase& p = cBs09::kMoonPhases[static_cast<size_t>(phase)];
        const std::string stem = std::string("frozen_") + "FHCN"[phase];
        EXPECT_EQ(cBs09Names::kMotionNames[p.frozen0], stem + "0");
        EXPECT_EQ(cBs09Names::kMotionNames[p.frozen1], stem + "1");
    }
}

/// The plain responder of another stage in game type 1.
class cBs09GameTypeOneTest : public cBs09RoomTest
{
protected:
    bool stageEightEvent() override { return false; }
    void beforeRoom() override
    {
        cBs09RoomTest::beforeRoom();
        cBossSwitches::setGameType(1);
    }
};

TEST_F(cBs09GameTypeOneTest, VitalTwoHundredAndTheHandShake)
{
    cBs09* b = boss();
    ASSERT_NE(b, nullptr);
    step(1);
    EXPECT_EQ(b->getVital(), 200);
    EXPECT_EQ(b->getMaxVital(), 200);
    ASSERT_TRUE(runToState(cEventBase::kBossFight, 600));
    EXPECT_EQ(mJournal.texts("state"), (std::vector<std::string>{"0", "1", "4", "5"}));
}

class cBs09NoEventTest : public cBs09RoomTest
{
protected:
    void beforeRoom() override { scene()->setStageEvent(nullptr); }
};

TEST_F(cBs09NoEventTest, NoWaitsTheEntranceRunsOnToTheWarp)
{
    // The entrance's own frames only: two fly-bys, the descent, the capture and the wings, then the warp.
    ASSERT_TRUE(runUntil([&] { return !motionFrames("warp_out").empty(); }, 3 * 61 + 81 + 51 + 17 + 5));
    EXPECT_EQ(mJournal.texts("state"), (std::vector<std::string>{"-1"}));
    cBs09* b = boss();
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(b->getHomePos().y, kCameraY - 56.0f, 0.01f);
}

TEST_F(cBs09RoomTest, TheKillingHitWritesTheHandShakeAndTheBossStaysUntilRemoved)
{
    ASSERT_TRUE(runToState(cEventBase::kBossFight, 600));
    cBs09* b = boss();
    ASSERT_NE(b, nullptr);
    b->setVital(1);
    // Hit parameter 23 takes 5 from the vital.
    cHitInjector::hit(*b, 23);
    step(1);
    EXPECT_TRUE(b->hasFlag(cBs09::kFlagKilled));
    ASSERT_TRUE(runToState(cEventBase::kBossDeathDemoDone, 600));
    step(3);
    EXPECT_EQ(mJournal.texts("state"), (std::vector<std::string>{"0", "1", "4", "5", "6", "7", "8", "11", "12"}));
    EXPECT_TRUE(b->isFinished());
    EXPECT_EQ(boss(), b);
}

/// The boss's sprite set and the backdrops' are not there.
class cBs09MissingSetsTest : public cBs09RoomTest
{
protected:
    cOptions options() override
    {
        cOptions o;
        o.missingFiles = {"Bs_09.osb", "Set36_01.osb"};
        return o;
    }
    bool withBackdrops() override { return false; }
    bool introAtOnce() override { return false; }
};

TEST_F(cBs09MissingSetsTest, OneLineEachAndTheHandShakeWarpAndBackdropsRun)
{
    testing::internal::CaptureStderr();
    makeBackdrops();
    allowIntro();
    step(2);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(HasFatalFailure());
    for (const std::string name : {"Bs_09.osb", "Set36_01.osb"})
    {
        size_t lines = 0;
        for (size_t at = log.find(name); at != std::string::npos; at = log.find(name, at + 1))
        {
            ++lines;
        }
        EXPECT_EQ(lines, 1u) << name << ":\n" << log;
    }
    ASSERT_TRUE(runToState(cEventBase::kBossFight, 600));
    cBs09* b = boss();
    ASSERT_NE(b, nullptr);
    ASSERT_NE(tower(), nullptr);
    EXPECT_EQ(tower()->getBoss(), b);
    // The warp runs; without its sequence the tower's burst still takes a frame a play.
    ASSERT_TRUE(runUntil([&] { return b->hasFlag(cBs09::kFlagTravelling); }, 60));
    EXPECT_LE(tower()->getPlays(), 1);
    for (int32_t n = 0; n < 6; ++n)
    {
        const int32_t before = tower()->getPlays();
        step(1);
        EXPECT_EQ(tower()->getPlays(), before + 1) << "frame " << n;
    }
    EXPECT_GE(tower()->getBursts(), 2);
    ASSERT_TRUE(runUntil([&] { return b->getPos().x >= b->getHomePos().x + 400.0f - 0.01f; }, 40));
    ASSERT_TRUE(runUntil([&] { return !b->hasFlag(cBs09::kFlagTravelling); }, 60));
    EXPECT_NEAR(b->getPos().x, b->getHomePos().x, 0.05f);
}

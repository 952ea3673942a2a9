// Boss 4's long body in its room, frame by frame, with the heads' stand-ins: the entrance and what it leaves,
// the segments' places along the root's heading, the poses, the form change's ripple, the wave attack, the
// dying jitter and the last sinking, the defeat cues of a body hit past its vital, and the chain's end with
// its root.

#include "tests/game/boss/cBs04BodyRoomFixture.h"

#include "engine/world/IceObjSeq.h"
#include "game/boss/boss04/cBs04Names.h"
#include "game/boss/cBsFlags.h"
#include "tests/game/support/cBossTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace
{
using cBs04BodyForm = cBs04BodyRoot::cForm;

constexpr float kBs04BodyTurn = 6.2831855f;

uint32_t bs04BodyHash(int32_t motion)
{
    return cBs04Names::kMotions[static_cast<size_t>(motion)];
}

uint32_t bs04CurrentHash(cBs04Base& part)
{
    const IceObjSeq* seq = part.getObjSeq().getObjSeq();
    return seq != nullptr ? seq->getCurrentHash() : 0u;
}

TEST(cBs04BodyRules, ThePosesFollowThePhaseWithinTheirFloatBounds)
{
    using namespace cBs04Names;
    struct cCase
    {
        cBs04BodyForm form;
        float phase;
        int32_t motion;
    };
    const float below = -1.0f;
    const float above = 10.0f;
    const cCase cases[] = {
        {cBs04BodyForm::kFirst, 0.0f, kUpBigBodyA},
        {cBs04BodyForm::kFirst, std::nextafter(1.5707964f, below), kUpBigBodyA},
        {cBs04BodyForm::kFirst, 1.5707964f, kStayBigBodyA},
        {cBs04BodyForm::kFirst, 4.712389f, kStayBigBodyA},
        {cBs04BodyForm::kFirst, std::nextafter(4.712389f, above), kUpBigBodyA},
        {cBs04BodyForm::kSecond, std::nextafter(1.2566371f, below), kDownBigBodyB},
        {cBs04BodyForm::kSecond, 1.2566371f, kStayBigBodyB},
        {cBs04BodyForm::kSecond, 1.8849558f, kStayBigBodyB},
        {cBs04BodyForm::kSecond, std::nextafter(1.8849558f, above), kUpBigBodyB},
        {cBs04BodyForm::kSecond, std::nextafter(4.3982296f, below), kUpBigBodyB},
        {cBs04BodyForm::kSecond, 4.3982296f, kStayBigBodyB},
        {cBs04BodyForm::kSecond, 5.0265484f, kStayBigBodyB},
        {cBs04BodyForm::kSecond, std::nextafter(5.0265484f, above), kDownBigBodyB},
        {cBs04BodyForm::kThird, 0.5f, kDownBigBodyC},
        {cBs04BodyForm::kThird, 1.5f, kStayBigBodyC},
        {cBs04BodyForm::kThird, 3.0f, kUpBigBodyC},
        {cBs04BodyForm::kThird, 6.0f, kDownBigBodyC},
    };
    for (const cCase& c : cases)
    {
        EXPECT_EQ(cBs04BodyRoot::poseFor(c.form, c.phase), c.motion)
            << "form " << static_cast<int>(c.form) << " phase " << c.phase;
    }
}

TEST(cBs04BodyRules, ASegmentsPhaseWrapsOnlyAboveAFullTurn)
{
    EXPECT_EQ(cBs04Body::phaseOf(0, kBs04BodyTurn), kBs04BodyTurn);
    EXPECT_LT(cBs04Body::phaseOf(0, std::nextafter(kBs04BodyTurn, 10.0f)), 0.001f);
    EXPECT_NEAR(cBs04Body::phaseOf(3, 5.0f), 7.4f - kBs04BodyTurn, 1e-5f);
    EXPECT_NEAR(cBs04Body::phaseOf(6, 0.0f), 4.8f, 1e-5f);
}

TEST_F(cBs04BodyRoomTest, TheEntranceFliesInSlidesAlongTheBottomAndLeavesTheRootAndSixSegments)
{
    int32_t visible = -1;
    int32_t hittable = -1;
    bool hitBeforeVisible = false;
    bool segmentsDiffer = false;
    std::map<int32_t, IceVector3> base;
    afterEachFrame(
        [&]
        {
            cBs04BodyRoot* r = root();
            if (r == nullptr)
            {
                return;
            }
            base[frame()] = r->getBasePos();
            const bool inPass = (r->getHitFlags() & cHitWork::kHitActive) != 0;
            if (visible < 0 && r->getOwnVisible())
            {
                visible = frame();
            }
            hitBeforeVisible = hitBeforeVisible || (inPass && !r->getOwnVisible());
            if (hittable < 0 && r->getHitParams().bodyActive != 0 && r->getOwnVisible())
            {
                hittable = frame();
            }
            for (cBs04Body* s : segments())
            {
                segmentsDiffer = segmentsDiffer || s->getOwnVisible() != r->getOwnVisible() ||
                                 s->getHitFlags() != r->getHitFlags() ||
                                 s->getHitParams().bodyActive != r->getHitParams().bodyActive ||
                                 s->getHitParams().attackActive != r->getHitParams().attackActive ||
                                 s->getDirection() != r->getDirection();
            }
        });
    ASSERT_TRUE(runToState(cStageEvent::kBossFight, 900));
    step(2);

    // Seen and hitting from the body's start; hittable only once both heads are in place.
    const int32_t start = firstOf(rose(0));
    ASSERT_GT(start, 0);
    EXPECT_EQ(visible, start);
    EXPECT_FALSE(hitBeforeVisible);
    EXPECT_FALSE(segmentsDiffer);
    const int32_t headsInPlace = std::max(firstOf(rose(3)), firstOf(rose(4)));
    EXPECT_EQ(hittable, headsInPlace + 1);

    // The last glide asks for the break and slides the body in from below the left edge.
    const int32_t slide = firstOf(effectRose(9));
    ASSERT_GT(slide, start);
    EXPECT_FLOAT_EQ(base[slide].x, kScreenMinX - 880.0f);
    EXPECT_FLOAT_EQ(base[slide].y, kScreenMinY - 70.0f);
    // The quake held through the slide ends with it; the body lies in place 30 frames later.
    EXPECT_EQ(firstFrom(effectFell(8), slide), slide + 180);
    EXPECT_EQ(firstFrom(effectFell(7), slide), slide + 180);
    const int32_t inPlace = firstOf(rose(1));
    EXPECT_EQ(inPlace, slide + 180 + 30);
    EXPECT_FLOAT_EQ(base[inPlace].x, kScreenMinX);
    EXPECT_FLOAT_EQ(base[inPlace].y, kScreenMinY - 16.0f);

    // Segments 7-20 end in the frame they see the body in place; the root and segments 1-6 remain, facing
    // right along the bottom, segment 6 384 pixels right of the root.
    for (uint32_t i = 7; i <= cBs04Body::kLastIndex; ++i)
    {
        EXPECT_EQ(firstOf(mJournal.frames("ended", "segment " + std::to_string(i))), inPlace) << i;
    }
    const std::vector<cBs04Body*> kept = segments();
    ASSERT_EQ(kept.size(), 6u);
    EXPECT_EQ(segmentTasks(), 6u);
    for (uint32_t i = 0; i < kept.size(); ++i)
    {
        EXPECT_EQ(kept[i]->getIndex(), i + 1);
    }
    cBs04BodyRoot* r = root();
    EXPECT_EQ(r->getDirection(), 0);
    // Every work of the body carries the big body's boxes: a contact attack and a body a slash reaches.
    for (cBs04Base* work : {static_cast<cBs04Base*>(r), static_cast<cBs04Base*>(kept[2])})
    {
        EXPECT_FALSE(work->getHitParams().attackBoxSets.empty());
        EXPECT_FALSE(work->getHitParams().bodyBoxSets.empty());
        EXPECT_EQ(work->getHitParams().attackValue, 2);
    }
    EXPECT_NEAR(kept[5]->getPos().x - r->getPos().x, 384.0f, 2.0f * cBs04BodyRoot::kSwayAmp);
    EXPECT_TRUE(kept[5]->getPos().x < kScreenMinX + 400.0f);
}

TEST_F(cBs04BodyRoomTest, TheWholeFightRunsTheBodyWithTheControllerAndItsDefeatTakesTheChain)
{
    ASSERT_TRUE(runToState(cStageEvent::kBossFight, 900));
    // Both heads die: they fall and leave, the body sinks and the controller merges them.
    ctrl()->partFlags().set(cBs04Flags::kLowerKilled | cBs04Flags::kUpperKilled);
    // The journal is read once the runs are over: it grows with every pose the body plays.
    ASSERT_TRUE(runUntil([&] { return ctrl()->partFlags().has(cBs04Flags::kBodyRisen); }, 900));
    cBs04BodyRoot* r = root();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->isThirdForm());
    // The merged head's attack asks for the wave attack; the body answers it.
    ASSERT_TRUE(runUntil([&] { return ctrl()->partFlags().has(cBs04Flags::kRoadDone); }, 900));
    EXPECT_FALSE(ctrl()->partFlags().has(cBs04Flags::kRoadRequest));
    EXPECT_EQ(segments().size(), 6u);

    // The merged head killed: the hand-shake, the final death, the body's last sinking, the controller's
    // end, and the chain with it.
    ctrl()->partFlags().set(cBs04Flags::kMergedKilled);
    ASSERT_TRUE(runUntil([&] { return ctrl() == nullptr; }, 900));
    step(2);
    EXPECT_LT(firstOf(rose(18)), firstOf(rose(20)));
    const int32_t finalDeath = firstOf(rose(29));
    const int32_t gone = firstOf(effectRose(6));
    ASSERT_GT(finalDeath, 0);
    EXPECT_GE(gone, finalDeath + 300);
    EXPECT_EQ(firstOf(mJournal.frames("ended", "body root")),
              firstOf(mJournal.frames("ended", "controller")));
    EXPECT_EQ(segmentTasks(), 0u);
}

struct cBs04HeadingCase
{
    IceVector3 heading;
    /// Along the heading and across it (the heading turned a quarter to the left).
    IceVector3 along;
    IceVector3 across;
};

class cBs04HeadingTest : public cBs04BodyHeldTest, public testing::WithParamInterface<cBs04HeadingCase>
{
};

TEST_P(cBs04HeadingTest, EachSegmentStands64PixelsAPartAlongTheRootsHeadingDisplacedByItsWave)
{
    const cBs04HeadingCase tc = GetParam();
    cBs04BodyRoot* r = root();
    r->setHeading(tc.heading * 5.0f);
    step(2);
    const IceVector3 b = r->getBasePos();
    const float rootWave = std::sin(r->getWavePhase()) * r->getWaveAmp();
    const float rootSway = std::sin(r->getSwayPhase()) * cBs04BodyRoot::kSwayAmp;
    EXPECT_NEAR(r->getHeading().length(), 1.0f, 1e-6f);
    EXPECT_NEAR(r->getPos().x, b.x + tc.across.x * rootWave + rootSway, 1e-3f);
    EXPECT_NEAR(r->getPos().y, b.y + tc.across.y * rootWave, 1e-3f);
    for (cBs04Body* s : segments())
    {
        const auto i = static_cast<float>(s->getIndex());
        const float wave = std::sin(cBs04Body::phaseOf(s->getIndex(), r->getWavePhase())) * 8.0f;
        const float sway = std::sin(r->getSwayPhase() + i * 0.8f) * 4.0f;
        EXPECT_NEAR(s->getPos().x, b.x + tc.along.x * 64.0f * i + tc.across.x * wave + sway, 1e-3f) << i;
        EXPECT_NEAR(s->getPos().y, b.y + tc.along.y * 64.0f * i + tc.across.y * wave, 1e-3f) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Headings, cBs04HeadingTest,
                         testing::Values(cBs04HeadingCase{{1, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                         cBs04HeadingCase{{-1, 0, 0}, {-1, 0, 0}, {0, -1, 0}},
                                         cBs04HeadingCase{{0, 1, 0}, {0, 1, 0}, {-1, 0, 0}}));

TEST_F(cBs04BodyHeldTest, TheFormChangeRipplesFromTheFarEndToTheRootWithNoPoseChosenMeanwhile)
{
    keepSixSegments();
    cBs04BodyRoot* r = root();
    ctrl()->partFlags().set(cBs04Flags::kMergedPhase);
    r->startState(&cBs04BodyRoot::reApp);
    int32_t changeStart = -1;
    std::map<uint32_t, int32_t> changed;
    std::map<uint32_t, std::vector<uint32_t>> poses;
    std::vector<int32_t> poseFrames;
    afterEachFrame(
        [&]
        {
            cBs04BodyRoot* rr = root();
            if (rr == nullptr)
            {
                return;
            }
            if (changeStart < 0 && rr->isChanging())
            {
                changeStart = frame();
            }
            if (changed.count(0) == 0 && rr->isThirdForm())
            {
                changed[0] = frame();
            }
            poses[0].push_back(bs04CurrentHash(*rr));
            for (cBs04Body* s : segments())
            {
                if (changed.count(s->getIndex()) == 0 && s->isThirdForm())
                {
                    changed[s->getIndex()] = frame();
                }
                poses[s->getIndex()].push_back(bs04CurrentHash(*s));
            }
            poseFrames.push_back(frame());
        });
    step(2);
    // The body rises at the right edge, turned left.
    EXPECT_EQ(r->getDirection(), 1);
    EXPECT_FLOAT_EQ(r->getHeading().x, -1.0f);
    EXPECT_FLOAT_EQ(r->getBasePos().x, kScreenMinX + 400.0f);
    step(180 + 60 + 60 + 70);
    ASSERT_GT(changeStart, 0);
    EXPECT_FLOAT_EQ(r->getBasePos().y, kScreenMinY + 30.0f);

    // Segment i changes in the frame the timer (60, less a frame's step from the first frame on) falls to
    // 7.5 i: segment 6 in the 15th frame, segment 1 in the 53rd, the root in the 60th.
    for (uint32_t i = 1; i <= 6; ++i)
    {
        const auto frames = static_cast<int32_t>(std::ceil(60.0f - 7.5f * static_cast<float>(i)));
        EXPECT_EQ(changed[i] - changeStart, frames - 1) << "segment " << i;
    }
    EXPECT_EQ(changed[0] - changeStart, 59);
    EXPECT_EQ(mJournal.frames("sound", "0x0224dbd4").size(), 7u);

    // No pose meanwhile: each work holds what it showed until its own change, then the change motion until
    // the wave resumes after the root's change motion; then the third form's poses.
    const int32_t resumed = firstOf(rose(22));
    ASSERT_GT(resumed, changed[0]);
    const uint32_t change = bs04BodyHash(cBs04Names::kChangeBigBodyB);
    for (auto& [index, hashes] : poses)
    {
        const int32_t own = changed[index];
        uint32_t held = 0;
        for (size_t k = 0; k < poseFrames.size(); ++k)
        {
            const int32_t f = poseFrames[k];
            if (f == changeStart)
            {
                held = hashes[k];
            }
            else if (f > changeStart && f < own)
            {
                EXPECT_EQ(hashes[k], held) << "work " << index << " frame " << f;
            }
            else if (f >= own && f < resumed)
            {
                EXPECT_EQ(hashes[k], change) << "work " << index << " frame " << f;
            }
            else if (f > resumed)
            {
                const uint32_t h = hashes[k];
                EXPECT_TRUE(h == bs04BodyHash(cBs04Names::kStayBigBodyC) ||
                            h == bs04BodyHash(cBs04Names::kUpBigBodyC) ||
                            h == bs04BodyHash(cBs04Names::kDownBigBodyC))
                    << "work " << index << " frame " << f;
            }
        }
    }
}

TEST_F(cBs04BodyHeldTest, TheRootSinksOnceBothHeadsAreDownAndRisesOnlyInTheMergedPhase)
{
    keepSixSegments();
    cBs04BodyRoot* r = root();
    // As the entrance leaves it: facing right along the bottom.
    r->setDirection(0);
    r->setHeading(IceVector3(1.0f, 0.0f, 0.0f));
    r->startState(&cBs04BodyRoot::stay);
    const float y = r->getBasePos().y;
    ctrl()->partFlags().set(cBs04Flags::kLowerDown);
    step(30);
    EXPECT_FLOAT_EQ(r->getBasePos().y, y);
    ctrl()->partFlags().set(cBs04Flags::kUpperDown);
    const int32_t sinking = frame() + 1;
    step(125);
    EXPECT_EQ(firstOf(rose(18)), sinking + 120);
    EXPECT_FLOAT_EQ(r->getBasePos().y, y - 60.0f);

    // Both heads out: the root waits for the merged phase before it turns and rises at the right edge.
    ctrl()->partFlags().set(cBs04Flags::kLowerOut | cBs04Flags::kUpperOut);
    step(20);
    EXPECT_EQ(r->getDirection(), 0);
    EXPECT_FLOAT_EQ(r->getBasePos().y, y - 60.0f);
    ctrl()->partFlags().set(cBs04Flags::kMergedPhase);
    step(2);
    EXPECT_EQ(r->getDirection(), 1);
    EXPECT_FLOAT_EQ(r->getHeading().x, -1.0f);
    EXPECT_FLOAT_EQ(r->getBasePos().x, kScreenMinX + 400.0f);
    for (cBs04Body* s : segments())
    {
        EXPECT_EQ(s->getDirection(), 1) << s->getIndex();
        EXPECT_LT(s->getPos().x, r->getPos().x) << s->getIndex();
    }
}

TEST_F(cBs04BodyHeldTest, RisenTheRootWaitsForThePauseTakesEachWaveRequestAndDiesOnTheFinalDeath)
{
    keepSixSegments();
    cBs04BodyRoot* r = root();
    ctrl()->partFlags().set(cBs04Flags::kMergedPhase);
    r->startState(&cBs04BodyRoot::reApp);
    ASSERT_TRUE(runUntil([&] { return ctrl()->partFlags().has(cBs04Flags::kBodyRisen); }, 500));
    ctrl()->partFlags().set(cBs04Flags::kRoadRequest);
    step(5);
    EXPECT_TRUE(ctrl()->partFlags().has(cBs04Flags::kRoadRequest)) << "taken only after the pause";
    ctrl()->partFlags().set(cBs04Flags::kMergedPause);
    step(3);
    EXPECT_FALSE(ctrl()->partFlags().has(cBs04Flags::kRoadRequest));
    EXPECT_EQ(mJournal.frames("shake", "v 4 120").size(), 1u);
    // The final death in the middle of the wave attack.
    ctrl()->partFlags().set(cBs04Flags::kFinalDeath);
    step(2);
    EXPECT_TRUE(r->isJittering());
    EXPECT_FALSE(r->isWaveActive());
    const float speed = r->getWaveSpeed();
    step(80);
    EXPECT_FLOAT_EQ(r->getWaveSpeed(), speed);
    EXPECT_TRUE(rose(27).empty());
}

TEST_F(cBs04BodyHeldTest, TheWaveAttackSpeedsUpRunsTheTroughDownTheChainAndEndsOnTheRootsHump)
{
    keepSixSegments();
    cBs04BodyRoot* r = root();
    r->startState(&cBs04BodyRoot::road);
    const int32_t start = frame() + 1;
    std::map<int32_t, int32_t> marks;
    int32_t lastMark = r->getRoadIndex();
    std::map<int32_t, float> speeds;
    bool weakHump = false;
    bool bigWaveMissed = false;
    afterEachFrame(
        [&]
        {
            cBs04BodyRoot* rr = root();
            if (rr == nullptr)
            {
                return;
            }
            speeds[frame()] = rr->getWaveSpeed();
            if (rr->getRoadIndex() != lastMark)
            {
                lastMark = rr->getRoadIndex();
                marks[lastMark] = frame();
            }
            for (cBs04Body* s : segments())
            {
                if (static_cast<int32_t>(s->getIndex()) == rr->getRoadIndex() && !s->hasBigWave())
                {
                    bigWaveMissed = true;
                }
                if (rr->getHitParams().paramId == cBs04BodyRoot::kHumpHitParamId &&
                    s->getHitParams().attackValue != 3)
                {
                    weakHump = true;
                }
            }
        });
    ASSERT_TRUE(runUntil([&] { return ctrl()->partFlags().has(cBs04Flags::kRoadDone); }, 600));
    EXPECT_EQ(firstOf(mJournal.frames("shake", "v 4 120")), start);
    EXPECT_NEAR(speeds[start + 29], 0.125f, 1e-5f);
    EXPECT_FLOAT_EQ(speeds[start + 59], 0.2f);

    // The first mark comes from 7 and slows the wave; then one segment every 8 frames, down to the root.
    ASSERT_EQ(marks.size(), 8u);
    EXPECT_FLOAT_EQ(speeds[marks[7]], 0.1f);
    EXPECT_FLOAT_EQ(speeds[marks[7] - 1], 0.2f);
    for (int32_t k = 6; k >= 0; --k)
    {
        EXPECT_EQ(marks[k] - marks[k + 1], 8) << "mark " << k;
    }
    EXPECT_FALSE(bigWaveMissed);
    EXPECT_FALSE(weakHump);
    const int32_t done = firstOf(rose(27));
    EXPECT_GT(done, marks[0]);
    EXPECT_EQ(r->getHitParams().paramId, cBs04BodyRoot::kHitParamId);
    EXPECT_FLOAT_EQ(r->getWaveAmp(), 8.0f);
    EXPECT_FLOAT_EQ(r->getWaveSpeed(), 0.05f);
    for (cBs04Body* s : segments())
    {
        EXPECT_EQ(s->getHitParams().attackValue, 2) << s->getIndex();
    }
}

TEST_F(cBs04BodyHeldTest, TheDyingBodyJittersAlongItsHeadingWaitsForTheMergedHeadAndSinksFor300Frames)
{
    keepSixSegments();
    cBs04BodyRoot* r = root();
    r->setHeading(IceVector3(1.0f, 0.0f, 0.0f));
    step(1);
    r->startState(&cBs04BodyRoot::die);
    std::vector<float> rootX;
    std::vector<float> segmentX;
    std::vector<uint32_t> pose;
    afterEachFrame(
        [&]
        {
            cBs04BodyRoot* rr = root();
            const std::vector<cBs04Body*> kept = segments();
            if (rr != nullptr && kept.size() == 6)
            {
                rootX.push_back(rr->getPos().x);
                segmentX.push_back(kept[2]->getPos().x);
                pose.push_back(bs04CurrentHash(*rr));
            }
        });
    step(24);
    ASSERT_EQ(rootX.size(), 24u);
    // The timer steps before it is read: the first cycle shows +2 for three frames, then 4 and 4.
    const float high = rootX[0];
    const float low = high - 4.0f;
    const bool pattern[] = {1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1};
    for (size_t k = 0; k < rootX.size(); ++k)
    {
        EXPECT_NEAR(rootX[k], pattern[k] ? high : low, 1e-3f) << k;
        EXPECT_NEAR(segmentX[k] - segmentX[0], rootX[k] - rootX[0], 1e-3f) << k;
        EXPECT_EQ(pose[k], pose[0]) << k;
    }
    EXPECT_TRUE(effectRose(6).empty());

    // The merged head gone: the 300-frame sinking, then the body is gone.
    const float baseX = r->getBasePos().x;
    ctrl()->effectFlags().set(cBs04Flags::kMergedGone);
    const int32_t seen = frame() + 1;
    step(299);
    EXPECT_TRUE(effectRose(6).empty());
    step(2);
    EXPECT_EQ(firstOf(effectRose(6)), seen + 300);
    EXPECT_FLOAT_EQ(r->getBasePos().y, kScreenMinY - 120.0f);
    EXPECT_FLOAT_EQ(r->getBasePos().x, baseX);
}

class cBs04BodyCueTest : public cBs04BodyHeldTest, public testing::WithParamInterface<uint32_t>
{
};

TEST_P(cBs04BodyCueTest, ABodyHitPastItsVitalPlaysTheDefeatCuesOnce)
{
    keepSixSegments();
    cBs04BodyRoot* r = root();
    r->setVisible(true);
    r->addHitFlags(cHitWork::kHitActive);
    r->getHitParams().bodyActive = 1;
    step(1);
    const uint32_t index = GetParam();
    cBs04Base* target = index == 0 ? static_cast<cBs04Base*>(r) : segments()[index - 1];
    target->setVital(3);
    for (int32_t i = 0; i < 4; ++i)
    {
        cHitInjector::hit(*target, cBs04BodyRoot::kHitParamId, -1, cWork::kKindPlayerShot);
        step(1);
    }
    EXPECT_EQ(target->getVital(), 0);
    EXPECT_EQ(mJournal.frames("sound", "0xba673b21").size(), 1u);
    EXPECT_EQ(mJournal.frames("sound", "0xba69963c").size(), 1u);
    EXPECT_FALSE(target->isEndRequested());
}

INSTANTIATE_TEST_SUITE_P(Works, cBs04BodyCueTest, testing::Values(0u, 3u));

TEST_F(cBs04BodyHeldTest, TheRootEndedTakesTheWholeChainWithinAFrame)
{
    ASSERT_EQ(segmentTasks(), 20u);
    root()->requestEnd();
    step(1);
    EXPECT_TRUE(segments().empty());
    step(1);
    EXPECT_EQ(segmentTasks(), 0u);
}
} // namespace

// Boss 1's arm and its coal lumps, frame by frame in the boss's room: the intro feed, the fetch, the swing,
// the chewing and bursting of the lumps, the meltdown pose, the break, the segments, riders, freezing and
// the ways an arm leaves.

#include "tests/game/boss/cEmBs01ArmFixture.h"

#include "game/framework/sApplication.h"
#include "game/player/cPlBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* kCoalSound = "0x5dd72dcd";
constexpr float kS = 1.0f;
/// A hit parameter that takes 5 from the vital.
constexpr int32_t kArmFiveDamage = 23;

uint32_t hash(const char* name)
{
    return IceNameHash(name);
}

uint32_t current(const TitleUtil::cObjSeq& holder)
{
    const IceObjSeq* seq = holder.getObjSeq();
    return seq != nullptr ? seq->getCurrentHash() : 0;
}
} // namespace

TEST(cEmBs01Arm, SegmentMotionsFollowTheAngleWithExclusiveThresholds)
{
    const std::pair<float, const char*> cases[] = {
        {180.0f, "arm0"}, {95.5f, "arm0"}, {95.0f, "arm1"}, {74.5f, "arm1"}, {74.0f, "arm2"}, {50.0f, "arm3"},
        {30.0f, "arm4"},  {15.5f, "arm4"}, {15.0f, "arm5"}, {0.0f, "arm5"},  {-90.0f, "arm5"},
    };
    for (const auto& [degrees, name] : cases)
    {
        EXPECT_EQ(cEmBs01Arm::segmentMotionFor(degrees), hash(name)) << degrees;
    }
}

TEST_F(cEmBs01ArmHeldTest, AnIdleArmStandsAtItsBaseHoldsNoPlatformAndHangsItsSegmentsToTheShoulder)
{
    cEmBs01Arm* a = arm();
    step(2);
    // Its base point is 134 pixels in front of the boss, and nothing can stand on it.
    EXPECT_FLOAT_EQ(a->getPos().x, kBossX - 134.0f);
    EXPECT_FLOAT_EQ(a->getPos().y, kGroundTop);
    EXPECT_EQ(a->getDirection(), 1);
    EXPECT_EQ(a->getObjAdjust()->getNext(), a->getObjAdjust());
    EXPECT_EQ(current(a->getOwnSeq()), hash("hand0"));
    EXPECT_EQ(current(a->getFinger()), hash("finger1"));
    EXPECT_EQ(a->getFinger().getObjSeq()->getLayer(), cEmBs01Arm::kFingerIdleDrawLayer);
    EXPECT_EQ(a->getVital(), 9999);
    EXPECT_FALSE(a->isHitActive());
    EXPECT_EQ(a->getHitFlags() & cHitWork::kHitCanAttack, 0u);
    EXPECT_EQ(a->getPlacement(), boss()->getPlacement());
    // The segments sit at a fifth, two fifths and three fifths of the way from the elbow to the shoulder
    // (compared in the scene's drawn coordinates, where the camera's move applies to both alike).
    const IceVector3 shoulder(kBossX - 95.0f, kGroundTop + 90.0f, 0.0f);
    const IceVector3 elbow = a->getPos() + IceVector3(17.0f, 24.0f, 0.0f);
    const IceVector3 drawnArm = a->getWorldMatrix().getTranslation();
    for (int32_t i = 0; i < cEmBs01Arm::kSegmentCount; ++i)
    {
        const IceVector3 at = a->getSegment(i).getObjSeq()->getWorldMatrix().getTranslation() - drawnArm;
        const IceVector3 want = elbow + (shoulder - elbow) * (static_cast<float>(i + 1) / 5.0f) - a->getPos();
        EXPECT_NEAR(at.x, want.x, 1e-3f) << i;
        EXPECT_NEAR(at.y, want.y, 1e-3f) << i;
        EXPECT_TRUE(a->getSegment(i).getObjSeq()->isVisible());
    }
    // The shoulder is 39 pixels to the right and 66 above the elbow: about 59 degrees.
    EXPECT_EQ(current(a->getSegment(0)), hash("arm2"));
}

TEST_F(cEmBs01ArmHeldTest, TheIntroFeedChewsTheSmallLumpBurstsTheOthersAndRetracts)
{
    command(cEmBs01Arm::kCommandAppear);
    const int32_t start = frame();
    ASSERT_TRUE(runUntil([&] { return arm()->isFlag(cEmBs01Arm::kFlagReady); }, 3000));
    // Each flag comes up once, in this order; the idle state begins in the frame the retraction ends.
    const std::vector<std::string> order = {"landed", "slow", "eating", "ateLast", "retracted"};
    for (size_t i = 0; i < order.size(); ++i)
    {
        EXPECT_EQ(mJournal.frames("flag", order[i]).size(), 1u) << order[i];
        if (i > 0)
        {
            EXPECT_LT(firstFrame("flag", order[i - 1]), firstFrame("flag", order[i])) << order[i];
        }
    }
    EXPECT_EQ(mJournal.frames("flag", "ready").back(), firstFrame("flag", "retracted"));

    // It flies in from above in 20 frames and lands 242 pixels in front of its base.
    const int32_t landed = firstFrame("flag", "landed");
    EXPECT_EQ(landed, start + 19);
    EXPECT_FLOAT_EQ(mOffsets.at(start).x, -160.0f - 82.0f / 20.0f);
    EXPECT_FLOAT_EQ(mOffsets.at(landed).x, -242.0f * kS);
    EXPECT_FLOAT_EQ(mOffsets.at(landed).y, 0.0f);
    EXPECT_GT(mOffsets.at(landed - 1).y, 0.0f);
    EXPECT_EQ(firstFrame("flag", "slow"), landed + 2);
    // Three lumps, and three bursts of 2 or 3 coal pieces.
    for (const char* coal : {"coal1", "coal2", "coal3"})
    {
        EXPECT_EQ(mJournal.frames("made", coal).size(), 1u) << coal;
    }
    const size_t landingDebris = countIn("made", "debris", landed, landed);
    EXPECT_GE(landingDebris, 6u);
    EXPECT_LE(landingDebris, 9u);

    // The small lump burns for 60 frames, sheds a piece after 30, then bursts.
    const int32_t smallIn = firstFrame("motion", "coal_S_burn");
    ASSERT_GT(smallIn, landed);
    EXPECT_EQ(firstFrame("flag", "eating"), smallIn + 1);
    const int32_t smallGone = firstFrame("ended", "coal3");
    EXPECT_EQ(smallGone - smallIn, 62);
    EXPECT_EQ(countIn("made", "debris", smallIn + 1, smallGone - 2), 1u);
    EXPECT_EQ(firstFrame("sound", kCoalSound), smallIn + 31);
    EXPECT_EQ(countIn("sound", kCoalSound, smallIn, smallGone), 2u);
    EXPECT_EQ(countIn("shake", "v 6 4", smallIn, smallGone), 2u);
    EXPECT_EQ(countIn("shake", "v 2 4", smallIn, smallGone), 1u);
    // The medium and the large lump burst on their next update; the large one ends the eating.
    for (const auto& [burn, name] : {std::pair{"coal_M_burn", "coal2"}, std::pair{"coal_L_burn", "coal1"}})
    {
        const int32_t in = firstFrame("motion", burn);
        ASSERT_GT(in, smallGone) << name;
        EXPECT_EQ(firstFrame("ended", name), in + 2) << name;
        const size_t pieces = countIn("made", "debris", in + 1, in + 1);
        EXPECT_GE(pieces, 2u) << name;
        EXPECT_LE(pieces, 3u) << name;
    }
    const int32_t ateLast = firstFrame("flag", "ateLast");
    EXPECT_EQ(ateLast, firstFrame("motion", "coal_L_burn") + 1);

    // 20 frames where the eating ended, then back by 2 a frame, stopping at exactly 0.
    int32_t back0 = ateLast;
    while (mOffsets.at(back0 + 1).x == mOffsets.at(ateLast).x)
    {
        ++back0;
    }
    EXPECT_GE(back0 - ateLast, 20);
    EXPECT_LE(back0 - ateLast, 22);
    const int32_t retracted = firstFrame("flag", "retracted");
    const std::vector<float> back = offsetsX(back0, retracted);
    ASSERT_GE(back.size(), 3u);
    for (size_t i = 1; i + 1 < back.size(); ++i)
    {
        EXPECT_FLOAT_EQ(back[i - 1] - back[i], 2.0f) << i;
    }
    EXPECT_EQ(back.back(), 0.0f);
    EXPECT_GT(back[back.size() - 2], 0.0f);
    EXPECT_LE(back[back.size() - 2], 2.0f);
    EXPECT_TRUE(living(true).empty());
}

TEST_F(cEmBs01ArmHeldTest, TheFetchRisesFor50FramesComesDownIn20AndLandsWithItsCoal)
{
    command(cEmBs01Arm::kCommandFetch);
    const int32_t start = frame();
    EXPECT_FALSE(arm()->getFinger().getObjSeq()->isVisible());
    ASSERT_TRUE(runUntil([&] { return arm()->isFlag(cEmBs01Arm::kFlagLanded); }, 100));
    const int32_t landed = frame();
    EXPECT_EQ(landed, start + 69);
    // The first leg ends clamped at 160 in front and 96 up.
    EXPECT_NEAR(mOffsets.at(start + 49).x, -160.0f, 1e-3f);
    EXPECT_GE(mOffsets.at(start + 49).x, -160.0f);
    EXPECT_NEAR(mOffsets.at(start + 49).y, 96.0f, 1e-3f);
    EXPECT_LE(mOffsets.at(start + 49).y, 96.0f);
    EXPECT_NEAR(mOffsets.at(landed).x, -210.0f, 1e-3f);
    EXPECT_FLOAT_EQ(mOffsets.at(landed).y, 0.0f);
    EXPECT_EQ(current(arm()->getOwnSeq()), hash("hand0"));
    EXPECT_TRUE(arm()->getFinger().getObjSeq()->isVisible());
    EXPECT_EQ(arm()->getFinger().getObjSeq()->getLayer(), cEmBs01Arm::kFingerDrawLayer);
    EXPECT_NE(arm()->getObjAdjust()->getNext(), arm()->getObjAdjust());
    step(1);
    // The lumps ride on the hand: the large one 40 in front, the medium 8, the small 24 behind.
    const IceVector3 hand = arm()->getPos();
    EXPECT_NEAR(hand.x, kBossX - 134.0f - 210.0f, 1e-3f);
    for (const auto& [kind, place] : {std::pair{1, 40.0f}, std::pair{2, 8.0f}, std::pair{3, -24.0f}})
    {
        cEmBs01Arm* l = lump(kind);
        ASSERT_NE(l, nullptr) << kind;
        EXPECT_FLOAT_EQ(l->getPos().x, hand.x - place) << kind;
        EXPECT_FLOAT_EQ(l->getPos().y, hand.y) << kind;
        EXPECT_TRUE(l->IceObjParams::isVisible()) << kind;
        EXPECT_EQ(l->getPlacement(), arm()->getPlacement()) << kind;
        EXPECT_NEAR(l->getObjAdjust()->getRect().top, hand.y + 2.0f * cEmBs01Arm::coalRow(kind).shape.offsetY,
                    1e-3f);
    }
    // Three bursts of 2 or 3 coal pieces.
    const size_t pieces = countIn("made", "debris", landed, landed);
    EXPECT_GE(pieces, 6u);
    EXPECT_LE(pieces, 9u);
    EXPECT_GE(countIn("motion", "coalfragment1", landed, landed), pieces);
    EXPECT_EQ(countIn("motion", "fragment1", landed, landed), 0u);
    // It holds there until told to eat or to set for the meltdown.
    step(100);
    EXPECT_NEAR(arm()->getArmOffset().x, -210.0f, 1e-3f);
    EXPECT_EQ(living(true).size(), 3u);
}

TEST_F(cEmBs01ArmHeldTest, TheHandOpensFourteenFramesIntoTheLastLeg)
{
    command(cEmBs01Arm::kCommandFetch);
    const int32_t start = frame();
    std::vector<int32_t> shown;
    afterEachFrame(
        [&]
        {
            if (arm() != nullptr && arm()->getFinger().getObjSeq()->isVisible())
            {
                shown.push_back(frame());
            }
        });
    ASSERT_TRUE(runUntil([&] { return arm()->isFlag(cEmBs01Arm::kFlagLanded); }, 100));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), start + 50 + 13);
}

struct cSwingCase
{
    const char* name;
    int32_t command;
    bool caught;
    float jerk;
    float speedCap;
};

class cEmBs01ArmSwingTest : public cEmBs01ArmHeldTest, public testing::WithParamInterface<cSwingCase>
{
};

TEST_P(cEmBs01ArmSwingTest, TheSwingGathersSpeedUpToTheCapOfItsRow)
{
    const cSwingCase& c = GetParam();
    fetch();
    command(c.command);
    const int32_t start = frame();
    if (c.caught)
    {
        arm()->setPlayerCaught(true);
    }
    // Until the first lump reaches the mouth (or the pose is reached) the hand only swings.
    ASSERT_TRUE(runUntil([&] { return arm()->isFlag(cEmBs01Arm::kFlagEating) || arm()->isFlag(cEmBs01Arm::kFlagMeltReady); },
                         1000));
    const std::vector<float> xs = offsetsX(start - 1, frame() - 2);
    float top = 0.0f;
    for (size_t i = 1; i < xs.size(); ++i)
    {
        const float step = xs[i] - xs[i - 1];
        EXPECT_GE(step, 0.0f) << i;
        top = std::max(top, step);
    }
    EXPECT_NEAR(top, c.speedCap, 1e-4f);
    if (!c.caught)
    {
        // The first frames: the jerk, then three times it.
        EXPECT_NEAR(xs[1] - xs[0], c.jerk, 1e-5f);
        EXPECT_NEAR(xs[2] - xs[1], 3.0f * c.jerk, 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, cEmBs01ArmSwingTest,
                         testing::Values(cSwingCase{"eat", cEmBs01Arm::kCommandEat, false, 0.0005f, 1.5f},
                                         cSwingCase{"caught", cEmBs01Arm::kCommandEat, true, 0.01f, 3.0f},
                                         cSwingCase{"melt", cEmBs01Arm::kCommandMeltdownSet, false, 0.001f, 2.2f}),
                         [](const testing::TestParamInfo<cSwingCase>& info) { return std::string(info.param.name); });

TEST_F(cEmBs01ArmHeldTest, ACaughtPlayerCutsTheChewToTenFramesWhileTheLumpsTimerStillRuns)
{
    fetch();
    command(cEmBs01Arm::kCommandEat);
    arm()->setPlayerCaught(true);
    ASSERT_TRUE(runUntil([&] { return firstFrame("motion", "coal_S_burn") >= 0; }, 1000));
    const int32_t in = frame();
    ASSERT_TRUE(runUntil([&] { return lump(cEmBs01Arm::kKindCoalSmall) == nullptr; }, 100));
    // Chewed for 10 frames: taken in the next frame, chewed, let go, burst, gone.
    EXPECT_EQ(frame() - in, 1 + 10 + 2);
    // The arm let go with 49 of the lump's 60 frames left, so it burst as a whole, without a piece shed.
    EXPECT_FLOAT_EQ(arm()->getEatTimer(), 49.0f);
    EXPECT_EQ(countIn("sound", kCoalSound, in, in + 10), 0u);
}

TEST_F(cEmBs01ArmHeldTest, WithEveryLumpGoneTheEatingEndsAt116)
{
    fetch();
    step(1);
    for (cEmBs01Arm* l : living(true))
    {
        l->setArmCommand(cEmBs01Arm::kCommandRemove);
    }
    step(1);
    ASSERT_TRUE(living(true).empty());
    command(cEmBs01Arm::kCommandEat);
    ASSERT_TRUE(runUntil([&] { return arm()->isFlag(cEmBs01Arm::kFlagAteLast); }, 1000));
    EXPECT_TRUE(mJournal.frames("flag", "eating").empty());
    const int32_t over = frame();
    // The swing stopped at the first offset of 116 or more and the arm waited 20 frames there.
    const float last = mOffsets.at(over - 21).x;
    EXPECT_GE(last, 116.0f);
    EXPECT_LT(mOffsets.at(over - 22).x, 116.0f);
    EXPECT_FLOAT_EQ(mOffsets.at(over - 1).x, last);
    ASSERT_TRUE(runUntil([&] { return arm()->isFlag(cEmBs01Arm::kFlagReady); }, 200));
    EXPECT_EQ(arm()->getArmOffset().x, 0.0f);
}

TEST_F(cEmBs01ArmHeldTest, TheMeltdownPoseStopsShortOfTheMouthAndHidesTheSegments)
{
    fetch();
    command(cEmBs01Arm::kCommandMeltdownSet);
    ASSERT_TRUE(runUntil([&] { return arm()->isFlag(cEmBs01Arm::kFlagMeltReady); }, 1000));
    EXPECT_FLOAT_EQ(arm()->getArmOffset().x, -36.0f);
    command(cEmBs01Arm::kCommandMeltdownHide);
    step(200);
    EXPECT_FLOAT_EQ(arm()->getArmOffset().x, -36.0f);
    for (int32_t i = 0; i < cEmBs01Arm::kSegmentCount; ++i)
    {
        EXPECT_FALSE(arm()->getSegment(i).getObjSeq()->isVisible()) << i;
    }
    EXPECT_TRUE(arm()->isVisible());
    EXPECT_EQ(living(true).size(), 3u);
    EXPECT_TRUE(mJournal.frames("motion", "coal_S_burn").empty());
    EXPECT_LT(lump(cEmBs01Arm::kKindCoalSmall)->getPos().x, kBossX - 76.0f);
}

TEST_F(cEmBs01ArmHeldTest, ABreakFromTheAirFallsLandsShakesRetractsAndIdles)
{
    command(cEmBs01Arm::kCommandFetch);
    step(30);
    command(cEmBs01Arm::kCommandBreak);
    const int32_t start = frame();
    const float height = mOffsets.at(start).y;
    ASSERT_GT(height, 1.0f);
    ASSERT_TRUE(runUntil([&] { return arm()->isFlag(cEmBs01Arm::kFlagReady); }, 600));
    // The rising leg gives no speed down: the fall starts from rest, 0.8 a frame faster each frame.
    EXPECT_FLOAT_EQ(mOffsets.at(start + 1).y, height - 0.4f);
    EXPECT_FLOAT_EQ(mOffsets.at(start + 2).y, height - 0.4f - 1.2f);
    EXPECT_FLOAT_EQ(mOffsets.at(start + 2).x, mOffsets.at(start).x);
    int32_t down = start;
    while (mOffsets.at(down).y > 0.0f)
    {
        ++down;
    }
    EXPECT_EQ(mOffsets.at(down).y, 0.0f);
    EXPECT_EQ(mJournal.frames("shake", "v 16 30"), (std::vector<int32_t>{down}));
    EXPECT_TRUE(mJournal.frames("flag", "landed").empty());
    EXPECT_TRUE(mJournal.frames("made", "coal1").empty());
    // The hand opened on the way down.
    EXPECT_EQ(arm()->getCoalRequest(), cEmBs01Arm::kRequestBreakAll);
    const int32_t ateLast = firstFrame("flag", "ateLast");
    EXPECT_GE(ateLast, down + 60);
    EXPECT_LT(ateLast, firstFrame("flag", "retracted"));
    EXPECT_EQ(mJournal.frames("flag", "ready").back(), firstFrame("flag", "retracted"));
    EXPECT_EQ(arm()->getArmOffset().x, 0.0f);
}

TEST_F(cEmBs01ArmHeldTest, ABreakOnTheFloorBurstsCoalInFrontOfTheMouthAndABurningLumpIntoStone)
{
    fetch();
    command(cEmBs01Arm::kCommandEat);
    ASSERT_TRUE(runUntil([&] { return firstFrame("motion", "coal_S_burn") >= 0; }, 1000));
    step(5);
    command(cEmBs01Arm::kCommandBreak);
    const int32_t taken = frame();
    step(2);
    EXPECT_TRUE(living(true).empty());
    EXPECT_TRUE(mJournal.frames("shake", "v 16 30").empty());
    // The lumps burst in the frame after: the burning one into stone, the two on the hand into coal.
    const int32_t burst = taken + 1;
    EXPECT_GT(countIn("motion", "fragment1", burst, burst), 0u);
    EXPECT_GT(countIn("motion", "coalfragment1", burst, burst), 0u);
    const size_t pieces = countIn("made", "debris", burst, burst);
    EXPECT_GE(pieces, 6u);
    EXPECT_LE(pieces, 9u);
    ASSERT_TRUE(runUntil([&] { return arm()->isFlag(cEmBs01Arm::kFlagReady); }, 600));
}

TEST_F(cEmBs01ArmHeldTest, AnArmBrokenRightAfterItWasMadeLandsAtOnceWithNoCoal)
{
    arm()->setArmCommand(cEmBs01Arm::kCommandRemove);
    step(1);
    ASSERT_TRUE(boss()->isArmGone());
    ASSERT_TRUE(boss()->createArm());
    arm()->setArmCommand(cEmBs01Arm::kCommandBreak);
    const int32_t made = frame();
    ASSERT_TRUE(runUntil([&] { return arm()->isFlag(cEmBs01Arm::kFlagRetracted) && arm()->isFlag(cEmBs01Arm::kFlagReady); },
                         200));
    EXPECT_TRUE(mJournal.frames("shake", "v 16 30").empty());
    EXPECT_EQ(mOffsets.at(made + 1).y, 0.0f);
    EXPECT_EQ(arm()->getArmOffset().x, 0.0f);
    EXPECT_TRUE(mJournal.frames("made", "coal1").empty());
    EXPECT_EQ(countIn("made", "debris", made, frame()), 0u);
    // 60 frames on the floor, then straight back to idle.
    EXPECT_GE(frame() - made, 60);
    EXPECT_LE(frame() - made, 64);
}

TEST_F(cEmBs01ArmHeldTest, APlayerOnALumpGoesWhereTheLumpGoes)
{
    fetch();
    step(1);
    cEmBs01Arm* small = lump(cEmBs01Arm::kKindCoalSmall);
    ASSERT_NE(small, nullptr);
    // On the small lump's top, 16 above the hand.
    auto* rider = dynamic_cast<cPlBase*>(addPlayer(0, small->getPos().x, kGroundTop + 40.0f));
    ASSERT_NE(rider, nullptr);
    // Made on the floor, then put over the lump.
    step(1);
    rider->setPos(IceVector3(small->getPos().x, kGroundTop + 40.0f, 0.0f));
    ASSERT_TRUE(runUntil([&] { return rider->isRidingPlatform(); }, 60));
    EXPECT_FLOAT_EQ(rider->getPos().y, kGroundTop + 16.0f);
    command(cEmBs01Arm::kCommandEat);
    const float gap = rider->getPos().x - small->getPos().x;
    const float from = rider->getPos().x;
    // Short of the body, the rider goes where the lump goes, to the pixel.
    ASSERT_TRUE(runUntil(
        [&]
        {
            EXPECT_NEAR(rider->getPos().x - small->getPos().x, gap, 1.0f);
            return small->getPos().x > kBossX - 150.0f;
        },
        1000));
    EXPECT_GT(rider->getPos().x - from, 50.0f);
    EXPECT_FLOAT_EQ(rider->getPos().y, kGroundTop + 16.0f);
}

TEST_F(cEmBs01ArmHeldTest, NobodyStandsOnTheIdleArmButTheLandedHandCarries)
{
    // Dropped where the hand's post stands at rest: the idle arm holds no platform.
    const float post = kBossX - 134.0f + cEmBs01Arm::kArmShape.offsetX;
    auto* rider = dynamic_cast<cPlBase*>(addPlayer(0, post, kGroundTop + 80.0f));
    ASSERT_NE(rider, nullptr);
    step(60);
    EXPECT_FLOAT_EQ(rider->getPos().y, kGroundTop);
    EXPECT_FALSE(rider->isRidingPlatform());
    // Landed 210 in front, the post (48 high) carries whoever stands on it.
    fetch();
    step(1);
    rider->setPos(IceVector3(post - 210.0f, kGroundTop + 80.0f, 0.0f));
    ASSERT_TRUE(runUntil([&] { return rider->isRidingPlatform(); }, 60));
    EXPECT_FLOAT_EQ(rider->getPos().y, kGroundTop + 48.0f);
    command(cEmBs01Arm::kCommandEat);
    const float gap = rider->getPos().x - arm()->getPos().x;
    step(120);
    EXPECT_GT(arm()->getArmOffset().x, -200.0f);
    EXPECT_NEAR(rider->getPos().x - arm()->getPos().x, gap, 1.0f);
}

TEST_F(cEmBs01ArmHeldTest, AFreezingAttackFreezesTheHandFor300FramesAndOthersPassItBy)
{
    fetch();
    step(1);
    cEmBs01Arm* a = arm();
    cHitInjector::hit(*a, kArmFiveDamage);
    step(1);
    EXPECT_FALSE(a->isFrozen());
    EXPECT_EQ(a->getVital(), 9999);
    cHitInjector::hit(*a, kArmFiveDamage, cHitParams::kAttackFreezes);
    const int32_t frozen = frame();
    step(1);
    ASSERT_TRUE(a->isFrozen());
    EXPECT_EQ(current(a->getOwnSeq()), hash("frozen_hand0"));
    EXPECT_EQ(current(a->getFinger()), hash("frozen_finger0"));
    ASSERT_TRUE(runUntil([&] { return current(a->getOwnSeq()) == hash("frozen_hand1"); }, 200));
    EXPECT_EQ(frame() - frozen, 121);
    EXPECT_EQ(current(a->getFinger()), hash("frozen_finger"));
    ASSERT_TRUE(runUntil([&] { return !a->isFrozen(); }, 300));
    EXPECT_EQ(frame() - frozen, 301);
    EXPECT_EQ(current(a->getOwnSeq()), hash("hand0"));
    EXPECT_EQ(current(a->getFinger()), hash("finger"));
    // The landed hand is a platform of its own shape again.
    const IceObjAdjust* body = a->getObjAdjust();
    EXPECT_NE(body->getNext(), body);
    EXPECT_FLOAT_EQ(body->getShape().offsetX, cEmBs01Arm::kArmShape.offsetX);
    EXPECT_FLOAT_EQ(body->getShape().height, cEmBs01Arm::kArmShape.height);
}

enum class cGoneCase
{
    kCommandRemove,
    kOwnerGone,
};

class cEmBs01ArmGoneTest : public cEmBs01ArmHeldTest, public testing::WithParamInterface<cGoneCase>
{
};

TEST_P(cEmBs01ArmGoneTest, TheArmAndItsLumpsGoInOneFrame)
{
    fetch();
    step(1);
    ASSERT_EQ(living(true).size(), 3u);
    if (GetParam() == cGoneCase::kCommandRemove)
    {
        arm()->setArmCommand(cEmBs01Arm::kCommandRemove);
    }
    else
    {
        boss()->requestEnd();
    }
    step(1);
    const int32_t gone = frame();
    EXPECT_TRUE(living(false).empty());
    EXPECT_TRUE(living(true).empty());
    for (const char* name : {"arm", "coal1", "coal2", "coal3"})
    {
        EXPECT_EQ(mJournal.frames("ended", name), (std::vector<int32_t>{gone})) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, cEmBs01ArmGoneTest, testing::Values(cGoneCase::kCommandRemove, cGoneCase::kOwnerGone));

TEST_F(cEmBs01ArmHeldTest, TheDoorsRemovalPulseLeavesTheArmAndTheStageEndTakesIt)
{
    fetch();
    step(1);
    sApplication::instance()->setRemoveMask(1u << cWork::kKindEnemy);
    step(1);
    sApplication::instance()->setRemoveMask(0);
    step(2);
    EXPECT_NE(arm(), nullptr);
    EXPECT_EQ(living(true).size(), 3u);
    // The stage's removal of everything it placed takes them at once.
    stageEvent()->setAllRemove();
    EXPECT_TRUE(living(false).empty());
    EXPECT_TRUE(living(true).empty());
}

/// The boss runs its intro and fight with the game's own arm.
class cEmBs01ArmBossTest : public cEmBs01ArmRoomTest
{
};

TEST_F(cEmBs01ArmBossTest, TheBossFeedsItselfAndAHeadKilledMidFeedBreaksTheCoalAndANewArmFetches)
{
    ASSERT_TRUE(runToState(cEventBase::kBossFight, 3000));
    EXPECT_EQ(mJournal.texts("state"), (std::vector<std::string>{"0", "1", "4", "5"}));
    // The intro's arm fed the boss and went; the boss's motions followed its flags.
    const int32_t eating = firstFrame("flag", "eating");
    EXPECT_EQ(firstFrame("motion", "eating"), eating + 1);
    EXPECT_EQ(mJournal.frames("ended", "arm").size(), 1u);
    EXPECT_EQ(mJournal.frames("ended", "coal1").size(), 1u);
    // The fetch: a second arm lands with new coal.
    ASSERT_TRUE(runUntil([&] { return mJournal.frames("flag", "landed").size() == 2; }, 400));
    step(40);
    ASSERT_EQ(living(true).size(), 3u);
    // Arms are compared by creation serial: a freed arm's address may be the next arm's.
    ASSERT_NE(boss()->getArm(), nullptr);
    const uint64_t fed = boss()->getArm()->getCreationSerial();
    cBs01::cHeadWork* head = boss()->getHead();
    ASSERT_NE(head, nullptr);
    head->setVital(5);
    cHitInjector::hit(*head, kArmFiveDamage);
    ASSERT_TRUE(boss()->isKilled());
    // The same arm takes the break: its coal bursts and it goes back; a new arm fetches.
    ASSERT_TRUE(runUntil([&] { return living(true).empty(); }, 20));
    ASSERT_NE(boss()->getArm(), nullptr);
    EXPECT_EQ(boss()->getArm()->getCreationSerial(), fed);
    ASSERT_TRUE(runUntil([&] { return mJournal.frames("flag", "landed").size() == 3; }, 1500));
    ASSERT_NE(boss()->getArm(), nullptr);
    EXPECT_NE(boss()->getArm()->getCreationSerial(), fed);
    EXPECT_EQ(mJournal.frames("made", "arm").size(), 3u);
}

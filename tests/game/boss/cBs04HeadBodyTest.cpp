// Boss 4's neck segments in the held boss-4 room: the chain a head makes and where it lies, the poses that
// follow the head, the freeze and thaw with the head, the explosions of the merged head's death, and the
// ends of a neck whose head or controller goes.

#include "tests/game/boss/cBs04HeadRoomFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace cBs04Flags;

class cBs04HeadBodyTest : public cBs04HeadRoomTest
{
protected:
    // Wraps each raw segment pointer in a weak link, keeping the order of the input. The tests
    // then read the links with get() and gone() after the segments have ended, where the raw
    // pointers could no longer be used.
    static std::vector<IceWeakLink<cBs04HeadBody>> linksOf(const std::vector<cBs04HeadBody*>& neck)
    {
        std::vector<IceWeakLink<cBs04HeadBody>> out;
        for (cBs04HeadBody* s : neck)
        {
            out.emplace_back(s);
        }
        return out;
    }
};

TEST_F(cBs04HeadBodyTest, TheLowerNeckIsThreeSegmentsBehindTheHeadTheNearestBuiltLast)
{
    cBs04HeadBtm* head = readyLower();
    ASSERT_NE(head, nullptr);
    const std::vector<cBs04HeadBody*> neck = neckOf(*head);
    ASSERT_EQ(neck.size(), 3u);
    for (size_t i = 0; i < neck.size(); ++i)
    {
        cBs04HeadBody& s = *neck[i];
        // k counts down while i counts up, so neck[0] is index 3 (the segment farthest from the
        // head) and neck[2] is index 1 (the nearest).
        const uint32_t k = 3 - static_cast<uint32_t>(i);
        SCOPED_TRACE(k);
        EXPECT_EQ(s.getIndex(), k);
        EXPECT_EQ(s.getVariant(), cBs04Head::kNeckLower);
        EXPECT_EQ(s.getHead(), head);
        EXPECT_EQ(s.getOwnerLink().get(), ctrl());
        EXPECT_EQ(s.getDirection(), 1);
        // 48 px a step behind the head's base point, the bob and the sway 0.8 rad late a step.
        const float lag = 0.8f * static_cast<float>(k);
        // Worked example for k = 2: the lag is 1.6 rad, so x = base.x + 96 + 4·sin(1.6 + sway).
        // The bob on y uses the same lag, taken against the wave phase instead.
        EXPECT_NEAR(s.getPos().x,
                    head->getBasePos().x + 48.0f * static_cast<float>(k) +
                        4.0f * std::sin(lag + head->getSwayPhase()),
                    1e-3f);
        EXPECT_NEAR(s.getPos().y, head->getBasePos().y + 4.0f * std::sin(lag + head->getWavePhase()), 1e-3f);
        EXPECT_TRUE(s.isVisible());
        EXPECT_FALSE(s.isHitActive()) << "never found as hit-active";
        // Its picture hurts on contact and offers nothing to hit.
        EXPECT_EQ(s.getHitParams().paramId, cBs04HeadBody::kHitParamContact);
        // Attack boxes are present and body boxes are absent, so a segment can only damage on
        // contact and cannot be damaged itself.
        EXPECT_FALSE(s.getHitParams().attackBoxSets.empty());
        EXPECT_TRUE(s.getHitParams().bodyBoxSets.empty());
    }
    // Each segment makes the next one nearer the head and holds it as its child.
    EXPECT_LT(neck[0]->getCreationSerial(), neck[1]->getCreationSerial());
    EXPECT_LT(neck[1]->getCreationSerial(), neck[2]->getCreationSerial());
    EXPECT_EQ(neck[0]->getParent(), head);
    EXPECT_EQ(neck[1]->getParent(), neck[0]);
    // neck[2] is the last link of the chain. The walk runs head → neck[0] → neck[1] → neck[2] and
    // ends there.
    EXPECT_EQ(neck[2]->getNext(), nullptr);
}

TEST_F(cBs04HeadBodyTest, OnlyTheNearestSegmentTakesTheAttackPoseAndEverySegmentBreathesFire)
{
    // makeLower starts from a freshly made head rather than a ready one, so the breath can be
    // observed. The wait below relies on the two flags set next to reach the breath within 300
    // frames.
    cBs04HeadBtm* head = makeLower();
    partWord().set(kUpperInPlace);
    partWord().set(kHeadsCreated);
    ASSERT_TRUE(runUntil([&] { return head->isBreathing(); }, 300));
    // One more frame passes before the segments are read. Their motions are checked the frame
    // after the head's state has changed.
    step(1);
    std::vector<cBs04HeadBody*> neck = neckOf(*head);
    ASSERT_EQ(neck.size(), 3u);
    // The roar: attack pose and fire at once, the fire played last.
    EXPECT_EQ(motionOf(*neck[2]), "fire_body_B1");
    EXPECT_EQ(motionOf(*neck[1]), "fire_body_B2");
    EXPECT_EQ(motionOf(*neck[0]), "fire_body_B2");
    ASSERT_TRUE(runUntil([&] { return !head->isBreathing(); }, 200));
    step(1);
    // Once the breath ends, only the nearest segment stays in the attack pose while the others
    // return to stay. The nearest one goes back to stay only after kLowerReady is set.
    EXPECT_EQ(motionOf(*neck[2]), "attack_body_B1") << "the attack pose holds after the fire";
    EXPECT_EQ(motionOf(*neck[1]), "stay_body_B2");
    ASSERT_TRUE(runUntil([&] { return partWord().has(kLowerReady); }, 200));
    step(1);
    EXPECT_EQ(motionOf(*neck[2]), "stay_body_B1");
    EXPECT_EQ(motionOf(*neck[0]), "stay_body_B2");

    // The hit state follows the head's.
    for (cBs04HeadBody* s : neck)
    {
        // Every segment is hit-active here, and each one's body and attack switches match the
        // head's.
        EXPECT_NE(s->getHitFlags() & cHitWork::kHitActive, 0u);
        EXPECT_EQ(s->getHitParams().bodyActive, head->getHitParams().bodyActive);
        EXPECT_EQ(s->getHitParams().attackActive, head->getHitParams().attackActive);
    }
    head->setVisible(false);
    // One frame is enough for the head's hidden state to reach all three segments.
    step(1);
    for (cBs04HeadBody* s : neck)
    {
        EXPECT_FALSE(s->isVisible());
    }
}

TEST_F(cBs04HeadBodyTest, TheNeckFreezesWithTheHeadAndThawsWithItForGood)
{
    cBs04HeadBtm* head = readyLower();
    ASSERT_NE(head, nullptr);
    const std::vector<cBs04HeadBody*> neck = neckOf(*head);
    ASSERT_EQ(neck.size(), 3u);
    head->startFrozen();
    step(2);
    ASSERT_TRUE(head->isFrozen());
    EXPECT_TRUE(head->isFrozenPulse());
    EXPECT_TRUE(head->isFrozenVulnerable());
    EXPECT_EQ(motionOf(*head), "frozen_head_B0");
    for (cBs04HeadBody* s : neck)
    {
        EXPECT_TRUE(s->isFrozen()) << s->getIndex();
        EXPECT_TRUE(s->isFrozenVulnerable());
    }
    // Frozen motions carry the "_0" suffix. They keep the B1 (nearest) and B2 (farther) split.
    EXPECT_EQ(motionOf(*neck[2]), "frozen_body_B1_0");
    EXPECT_EQ(motionOf(*neck[0]), "frozen_body_B2_0");

    // The freeze is held for 150 frames, then given up to 300 more to thaw on its own.
    step(150);
    EXPECT_TRUE(head->isFrozenPulse()) << "the pulse holds while the head is frozen";
    ASSERT_TRUE(runUntil([&] { return !head->isFrozen(); }, 300));
    // The thawed pulse shows only in the frame of the thaw. Both pulses are cleared one frame
    // later.
    EXPECT_TRUE(head->isThawedPulse());
    step(1);
    EXPECT_FALSE(head->isFrozenPulse());
    EXPECT_FALSE(head->isThawedPulse());
    // The neck thaws with the head and does not freeze again on the frozen pulse of the thaw's frame.
    for (int32_t i = 0; i < 30; ++i)
    {
        step(1);
        for (cBs04HeadBody* s : neck)
        {
            ASSERT_FALSE(s->isFrozen()) << "segment " << s->getIndex() << ", frame " << i;
        }
    }
    EXPECT_EQ(motionOf(*neck[2]), "stay_body_B1");
}

TEST_F(cBs04HeadBodyTest, AThawOfTheHeadThawsTheNeckDownTheChain)
{
    cBs04HeadBtm* head = readyLower();
    ASSERT_NE(head, nullptr);
    const std::vector<cBs04HeadBody*> neck = neckOf(*head);
    head->startFrozen();
    step(30);
    ASSERT_TRUE(neck[2]->isFrozen());
    // A hit on the frozen head shatters its ice and thaws it at once.
    cHitInjector::hit(*head, cBs04Head::kHitParamContact, 0, cWork::kKindPlayerShot);
    step(2);
    EXPECT_FALSE(head->isFrozen());
    for (cBs04HeadBody* s : neck)
    {
        EXPECT_FALSE(s->isFrozen()) << s->getIndex();
    }
}

TEST_F(cBs04HeadBodyTest, TheMergedNeckExplodesSegmentBySegmentOnItsCues)
{
    cBs04TestHead* head = makeTestHead(cBs04TestHead::mergedRow());
    ASSERT_NE(head, nullptr);
    // Three frames pass so the test head can build its three-segment neck before it is read.
    step(3);
    const std::vector<cBs04HeadBody*> neck = neckOf(*head);
    ASSERT_EQ(neck.size(), 3u);
    EXPECT_EQ(motionOf(*neck[0]), "stay_bigbody_B");
    // The merged neck uses the bigbody motions and direction 0, where the lower neck uses
    // direction 1.
    EXPECT_EQ(neck[0]->getDirection(), 0);
    partWord().set(kFinalDeath);
    step(1);
    for (cBs04HeadBody* s : neck)
    {
        EXPECT_EQ(motionOf(*s), "fire_bigbody_B");
    }
    struct cCue
    {
        uint32_t cue;
        uint32_t done;
        cBs04HeadBody* segment;
    };
    // The controller's flag cues run from the nearest segment outward: 30 for neck[2], 31 for
    // neck[1], 32 for neck[0]. Each segment answers with the flag four higher (34, 35, 36) no
    // sooner than 20 frames after its cue, and is hidden by then.
    const cCue cues[] = {{30, 34, neck[2]}, {31, 35, neck[1]}, {32, 36, neck[0]}};
    for (const cCue& c : cues)
    {
        SCOPED_TRACE(c.cue);
        ASSERT_TRUE(c.segment->isVisible());
        ASSERT_TRUE(ctrl()->flagString().set(c.cue));
        const int32_t cued = frame();
        ASSERT_TRUE(runUntil([&] { return ctrl()->flagString().test(c.done); }, 60));
        EXPECT_GE(frame() - cued, 20);
        EXPECT_FALSE(c.segment->isVisible());
    }
    // Effect-word bits 2, 3 and 4 are all up once the three cues have been answered.
    EXPECT_TRUE(effectWord().has(EffectWord::bit(2) | EffectWord::bit(3) | EffectWord::bit(4)));
    // An exploded segment keeps following its head.
    head->setBasePos(head->getBasePos() + IceVector3(10.0f, 0.0f, 0.0f));
    step(1);
    EXPECT_NEAR(neck[2]->getPos().x,
                head->getBasePos().x + 48.0f + 4.0f * std::sin(0.8f + head->getSwayPhase()), 1e-3f);
}

TEST_F(cBs04HeadBodyTest, ANeckEndsWithItsHeadWhereverItHangs)
{
    // Runs the same end check with the neck hung under the head and with it not under the head.
    for (bool underHead : {true, false})
    {
        SCOPED_TRACE(underHead);
        cBs04Head::cRow row = cBs04TestHead::mergedRow();
        row.neckUnderHead = underHead;
        cBs04TestHead* head = makeTestHead(row);
        ASSERT_NE(head, nullptr);
        step(4);
        const std::vector<IceWeakLink<cBs04HeadBody>> neck = linksOf(neckOf(*head));
        ASSERT_EQ(neck.size(), 3u);
        // One frame after the head's end request, every segment counts as gone. After two more
        // frames every weak link reads null.
        head->requestEnd();
        step(1);
        for (const auto& s : neck)
        {
            EXPECT_TRUE(gone(s));
        }
        step(2);
        for (const auto& s : neck)
        {
            EXPECT_EQ(s.get(), nullptr);
        }
    }
}

TEST_F(cBs04HeadBodyTest, HeadAndNeckEndInTheFrameTheirControllerGoes)
{
    cBs04HeadBtm* head = readyLower();
    ASSERT_NE(head, nullptr);
    IceWeakLink<cBs04HeadBtm> headLink(head);
    const std::vector<IceWeakLink<cBs04HeadBody>> neck = linksOf(neckOf(*head));
    ctrl()->requestEnd();
    step(1);
    // In the frame the controller ends, the head has either been freed already or has its end
    // requested.
    EXPECT_TRUE(headLink.get() == nullptr || headLink.get()->isEndRequested());
    for (const auto& s : neck)
    {
        EXPECT_TRUE(gone(s));
    }
}

TEST_F(cBs04HeadBodyTest, ASegmentOfAnUnknownVariantEndsAtOnceAndSaysSo)
{
    cBs04HeadBtm* head = makeLower();
    ASSERT_NE(head, nullptr);
    step(2);
    // Built by hand with 3 as the last argument. The stderr output checked below must name
    // "variant 3".
    cBs04HeadBody* odd = cBs04HeadBody::create(IceVector3(500.0f, 60.0f, 0.0f), 1,
                                               IceWeakLink<cBs04Head>(head), ctrl()->getPlacement(), 3);
    IceWeakLink<cBs04HeadBody> link(odd);
    // Attached to the controller's part layer; the assert requires the attach to succeed.
    ASSERT_TRUE(cWork::attachToLayerOrFree(odd, cBs04Ctrl::kPartLayer));
    // Capture starts before the steps, so the message written during the segment's first updates
    // is caught.
    testing::internal::CaptureStderr();
    step(3);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(gone(link));
    EXPECT_NE(said.find("variant 3"), std::string::npos) << said;
}
} // namespace

// The opening's scrolling text: it waits for the hand-shake's 2, scrolls at its step (20 times faster with
// decide held, also while input is locked), reports 3 once in the frame the text reaches its end, and ten
// frames later hides and ends; its parts, their layers and the language's sprite sets.

#include "game/event/cGmkDemoOp.h"

#include "engine/platform/IceResUpdater.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceObjMotion.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IceResObjSeq.h"
#include "game/event/cEventBase.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sDataManager.h"
#include "game/sub/cSubBaseSeq.h"
#include "tests/game/support/cRoomRunner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Button id given to script() to hold or release decide in the scroll cases.
constexpr int32_t kDecide = 10;

// Fixture with three sprite sets loaded before each test and the screen under test held by a
// shared pointer. Each open() replaces that screen, and TearDown releases it before the sets and
// the runner.
class cGmkDemoOpTest : public cRoomRunner
{
protected:
    void SetUp() override
    {
        // The runner starts first, because betweenFrames needs its running game.
        cRoomRunner::SetUp();
        betweenFrames(
            [&]
            {
                // The load order fixes the indices loaded() uses: 0 is the plain text set, 1 the
                // patch text set, 2 the backdrop.
                for (const char* name : {"Openingext00.osb", "Patch:Openingext00_en.osb", "BG00.osb"})
                {
                    mSets.emplace_back(new IceResUpdaterLoadOSB(name, false));
                }
            });
        for (const IceResUpdaterLoadOSB::SPtr& set : mSets)
        {
            // A failed load ends the test here, before any screen is opened.
            ASSERT_EQ(set->failed(), 0);
        }
    }
    void TearDown() override
    {
        // The screen goes first, while the sets its parts draw from and the runner's scene still
        // exist.
        mScreen.reset();
        mSets.clear();
        cRoomRunner::TearDown();
    }

    void setLanguage(int32_t language) { sDataManager::instance()->getSystemData()->setLanguage(language); }

    // Each call makes a new screen and drops the previous one held in mScreen. The raw pointer it
    // returns stays valid only while mScreen holds that screen.
    cGmkDemoOp* open(uint32_t variant)
    {
        mScreen = new cGmkDemoOp(variant);
        mScreen->attachToLayer(cGmkDemoOp::kSceneLayer, scene(), true);
        return mScreen.get();
    }

    /// The sprite-set resource a part's sequence draws.
    static const IceRes* setOf(const cSubBaseSeq* part)
    {
        // Null for a missing part or sequence, so a comparison with a loaded set fails instead of
        // crashing.
        return part != nullptr && part->seq ? part->seq->getResource() : nullptr;
    }
    // `i` is the load order from SetUp, from 0 to 2.
    const IceRes* loaded(size_t i) const { return mSets[i]->resource(); }

    std::vector<IceResUpdaterLoadOSB::SPtr> mSets;
    IceTSharedPointer<cGmkDemoOp> mScreen;
};

TEST_F(cGmkDemoOpTest, TheTextScrollsToItsEndReportsThreeOnceAndTheScreenGoesTenFramesLater)
{
    struct cCase
    {
        uint32_t variant;
        int32_t language;
        bool decide;
        float start;
        float end;
    };
    // Variant 0 in language 0 takes (270 + 170) / 0.1 = 4,400 frames; decide makes each step 2.0.
    for (const cCase& c : {cCase{0, 0, false, -170.0f, 270.0f}, cCase{0, 0, true, -170.0f, 270.0f},
                           cCase{0, 3, true, -210.0f, 330.0f}, cCase{1, 0, true, -130.0f, 130.0f},
                           cCase{1, 1, true, -130.0f, 140.0f}})
    {
        SCOPED_TRACE(testing::Message() << "variant " << c.variant << " language " << c.language << " decide "
                                        << c.decide);
        setLanguage(c.language);
        // Any state but 2 keeps the text parked, so the start position can be checked before the
        // scroll.
        stageEvent()->setBossState(cEventBase::kBossIdle);
        cGmkDemoOp* screen = open(c.variant);
        EXPECT_FLOAT_EQ(screen->getTextPos().y, c.start);
        ASSERT_NE(screen->getTextPart(), nullptr);
        EXPECT_FLOAT_EQ(screen->getTextPart()->getPosition().y, c.start);
        if (c.decide)
        {
            // Decide is held from the next frame on and released after the case.
            script(frame() + 1, kDecide, cAction::kHold);
        }
        // Locked input does not stop the scroll nor its fast step.
        scene()->getContext().setInputLock(true);
        // Two frames with the state still idle, so `began` is the last frame before the scroll may
        // start.
        step(2);
        stageEvent()->setBossState(cEventBase::kBossStep2);
        const int32_t began = frame();
        int32_t threes = 0;
        int32_t reachedAt = -1;
        float yAtThree = 0.0f;
        // 5000 frames covers the slowest case, 4,400 frames, plus the ten end frames. The loop
        // stops once the screen asks to end.
        for (int32_t i = 0; i < 5000 && !mScreen->isEndRequested(); ++i)
        {
            step(1);
            if (stageEvent()->getBossState() == cEventBase::kBossStep3)
            {
                if (reachedAt < 0)
                {
                    // Only the first 3 sets the reach frame and position; later 3s are still
                    // counted.
                    reachedAt = frame();
                    yAtThree = screen->getTextPos().y;
                    EXPECT_TRUE(screen->getOwnVisible());
                }
                // Written once: a 2 put back is left alone.
                ++threes;
                // The 2 is put back so a second report would show up as another 3.
                stageEvent()->setBossState(cEventBase::kBossStep2);
            }
            else if (reachedAt >= 0)
            {
                // Between the 3 and kEndFrames later, the screen must stay visible.
                EXPECT_TRUE(screen->getOwnVisible() || frame() - reachedAt >= cGmkDemoOp::kEndFrames);
            }
        }
        const float stride = c.decide ? cGmkDemoOp::kFastScrollStep : cGmkDemoOp::kScrollStep;
        // For example, variant 1 in language 1 with decide: (140 + 130) / 2.0 = 135 frames.
        const int32_t expected = static_cast<int32_t>(std::ceil((c.end - c.start) / stride));
        // Two frames of slack cover the gap between the state change and the first scroll step.
        EXPECT_NEAR(reachedAt - began, expected, 2);
        EXPECT_EQ(threes, 1);
        // Not snapped: the first step at or past the end.
        EXPECT_GE(yAtThree, c.end);
        EXPECT_LT(yAtThree, c.end + stride);
        EXPECT_FLOAT_EQ(screen->getTextPart()->getPosition().y, yAtThree);
        EXPECT_TRUE(mScreen->isEndRequested());
        EXPECT_FALSE(screen->getOwnVisible());
        EXPECT_GE(frame() - reachedAt, cGmkDemoOp::kEndFrames);
        EXPECT_LE(frame() - reachedAt, cGmkDemoOp::kEndFrames + 1);
        // Decide is released and input unlocked so the next case starts plain. The three steps let
        // the old screen go.
        script(frame() + 1, kDecide, cAction::kRelease);
        scene()->getContext().setInputLock(false);
        mScreen.reset();
        step(3);
    }
}

TEST_F(cGmkDemoOpTest, AStateOtherThanTwoKeepsTheTextParkedEvenWhenTwoComesLater)
{
    cGmkDemoOp* screen = open(cGmkDemoOp::kVariantNormal);
    for (const int32_t state : {cEventBase::kBossIdle, cEventBase::kBossIntro, cEventBase::kBossStep3,
                                cEventBase::kBossAppeared, cEventBase::kBossFight})
    {
        stageEvent()->setBossState(state);
        step(30);
        // −170 is the start that case 0/0 of the test above shows. No state but 2 moves the text.
        EXPECT_FLOAT_EQ(screen->getTextPos().y, -170.0f) << state;
    }
    stageEvent()->setBossState(cEventBase::kBossStep2);
    step(10);
    // Ten plain steps of 0.1 move the text about 1, to near −169. The −168 bound excludes the fast
    // step.
    EXPECT_GT(screen->getTextPos().y, -170.0f);
    EXPECT_LT(screen->getTextPos().y, -168.0f);
    // Far from the end, so the screen has not asked to end.
    EXPECT_FALSE(screen->isEndRequested());
}

TEST_F(cGmkDemoOpTest, ThePartsTakeTheLanguagesTextSetsTheSharedBackdropAndTheirLayers)
{
    struct cCase
    {
        int32_t language;
        uint32_t variant;
        size_t textSet;
        const char* motion;
    };
    // Language 0 reads set 0, and languages 1 and 11 read set 1. The variant picks the text
    // motion.
    for (const cCase& c : {cCase{0, 0, 0, "OpeningText01"}, cCase{1, 0, 1, "OpeningText01"},
                           cCase{11, 1, 1, "OpeningText02"}, cCase{0, 1, 0, "OpeningText02"}})
    {
        SCOPED_TRACE(c.language);
        setLanguage(c.language);
        cGmkDemoOp* screen = open(c.variant);
        const cSubBaseSeq* text = screen->getTextPart();
        const cSubBaseSeq* back = screen->getBackPart();
        const cSubBaseSeq* mask = screen->getMaskPart();
        ASSERT_NE(text, nullptr);
        ASSERT_NE(back, nullptr);
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(setOf(text), loaded(c.textSet));
        EXPECT_EQ(setOf(mask), loaded(c.textSet));
        // The backdrop reads set 2 in every language.
        EXPECT_EQ(setOf(back), loaded(2));
        EXPECT_EQ(text->seq->getCurrentHash(), IceNameHash(c.motion));
        EXPECT_EQ(mask->seq->getCurrentHash(), IceNameHash("Mask00"));
        EXPECT_EQ(back->seq->getCurrentHash(), IceNameHash("BG"));
        // The layers, from back to front, are backdrop 20, text 21, mask 22.
        EXPECT_EQ(text->seq->getLayer(), 21);
        EXPECT_EQ(back->seq->getLayer(), 20);
        EXPECT_EQ(mask->seq->getLayer(), 22);
        // The parts live under the screen, in its scene layer and on its transform.
        EXPECT_EQ(text->getParent(), screen);
        EXPECT_EQ(text->getTransformParent(), screen);
        auto* backWork = const_cast<cSubBaseSeq*>(back);
        EXPECT_FLOAT_EQ(backWork->getMotion().getValue(IceObjMotion::kScaleX), 25.0f);
        EXPECT_FLOAT_EQ(backWork->getMotion().getValue(IceObjMotion::kScaleY), 25.0f);
        EXPECT_FLOAT_EQ(backWork->getMotion().getValue(IceObjMotion::kScaleZ), 1.0f);
        step(2);
        // Removing the screen takes its parts with it.
        IceWeakLink<cSubBaseSeq> part(screen->getTextPart());
        // An end request and the fixture's release; the three frames let the removal finish.
        screen->requestEnd();
        mScreen.reset();
        step(3);
        EXPECT_EQ(part.get(), nullptr);
    }
}
} // namespace

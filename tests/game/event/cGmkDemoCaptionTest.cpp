// The ending captions: the shown-and-hidden caption with its two sounds (both requests in one frame, caption
// 1, a caption without a picture), the epilogue caption's fade from black, its time on screen and its
// removal, and the language's text set.

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "game/event/cGmkDemo01CharText.h"
#include "game/event/cGmkDemo09CharText.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sDataManager.h"
#include "game/sub/cSubBaseSeq.h"
#include "tests/game/event/cGmkDemoDirector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class cGmkDemoCaptionTest : public cGmkDemoDirector
{
protected:
    void SetUp() override
    {
        cGmkDemoDirector::SetUp();
        // The cases below expect language 0 to resolve to the first set loaded here and languages
        // 1, 2 and 4 to the second, which loadedSet(0) and loadedSet(1) stand for.
        loadSets({"Patch:EndingText00.osb", "EndingText00_en.osb"});
    }
    // The language has to be set before create, because each test checks the caption's text set
    // right after creating it.
    void setLanguage(int32_t language) { sDataManager::instance()->getSystemData()->setLanguage(language); }
};

TEST_F(cGmkDemoCaptionTest, ShowAndEndInOneFrameShowTheCaptionWithItsSoundsAndHideItInThatFrame)
{
    struct cCase
    {
        int32_t caption;
        int32_t language;
        const char* motion;
        size_t textSet;
        bool sounds;
    };
    // The caption is expected at this look-at point, and the step lets the camera take it before
    // any caption is made.
    lookAt(240.0f, 360.0f);
    step(1);
    // Caption 0 has a motion and both sounds in either language, caption 1 has a motion but no
    // sounds, and captions 2 and -1 play nothing, so their current hash stays 0.
    for (const cCase& c : {cCase{0, 0, "NightmareEnd04", 0, true}, cCase{0, 2, "NightmareEnd04", 1, true},
                           cCase{1, 0, "NormalEndC_01", 0, false}, cCase{2, 1, nullptr, 1, false},
                           cCase{-1, 0, nullptr, 0, false}})
    {
        SCOPED_TRACE(testing::Message() << "caption " << c.caption << " language " << c.language);
        setLanguage(c.language);
        cGmkDemo01CharText* caption = cGmkDemo01CharText::create(c.caption);
        ASSERT_NE(caption, nullptr);
        follow(caption);
        const IceObjSeq* seq = caption->getCaption().getObjSeq();
        ASSERT_NE(seq, nullptr);
        EXPECT_EQ(seq->getResource(), loadedSet(c.textSet));
        EXPECT_EQ(seq->getLayer(), cGmkDemo01CharText::kCaptionLayer);
        EXPECT_FLOAT_EQ(caption->getPos().x, 240.0f);
        EXPECT_FLOAT_EQ(caption->getPos().y, 360.0f);
        // Waiting: nothing played, and nothing before its show request however long it waits.
        step(10);
        EXPECT_EQ(seq->getCurrentHash(), 0u);
        EXPECT_TRUE(caption->getOwnVisible());
        // Both requests handled in one frame start the motion and hide the caption within that
        // same step.
        caption->raiseDemoFlags(cGmkDemo01CharText::kReqShow | cGmkDemo01CharText::kReqEnd);
        step(1);
        EXPECT_EQ(seq->getCurrentHash(), c.motion != nullptr ? IceNameHash(c.motion) : 0u);
        EXPECT_FALSE(caption->getOwnVisible());
        // The expected sounds are each recorded once, in the very frame the requests were handled;
        // captions without sounds record none.
        const std::vector<int32_t> first = recordFrames("sound 1 " + hex(cGmkDemo01CharText::kSound0));
        const std::vector<int32_t> second = recordFrames("sound 0 " + hex(cGmkDemo01CharText::kSound1));
        if (c.sounds)
        {
            ASSERT_EQ(first.size(), 1u);
            ASSERT_EQ(second.size(), 1u);
            EXPECT_EQ(first[0], frame());
            EXPECT_EQ(second[0], frame());
        }
        else
        {
            EXPECT_TRUE(first.empty());
            EXPECT_TRUE(second.empty());
        }
        // Hidden, it stays in the scene for its director to remove.
        step(3);
        // Hiding does not request the caption's own end, so the test ends it and steps once before
        // the next case reuses the scene.
        EXPECT_FALSE(caption->isEndRequested());
        caption->requestEnd();
        step(1);
    }
}

TEST_F(cGmkDemoCaptionTest, TheShowRequestAloneShowsTheCaptionUntilTheEndRequest)
{
    step(1);
    cGmkDemo01CharText* caption = cGmkDemo01CharText::create(1);
    caption->raiseDemoFlags(cGmkDemo01CharText::kReqShow);
    step(30);
    EXPECT_EQ(caption->getCaption().getObjSeq()->getCurrentHash(), IceNameHash("NormalEndC_01"));
    EXPECT_TRUE(caption->getOwnVisible());
    caption->raiseDemoFlags(cGmkDemo01CharText::kReqEnd);
    step(1);
    EXPECT_FALSE(caption->getOwnVisible());
}

TEST_F(cGmkDemoCaptionTest, TheEpilogueCaptionFadesInFromBlackStaysAndRemovesItself)
{
    struct cCase
    {
        int32_t caption;
        int32_t language;
        const char* motion;
        size_t textSet;
        bool run;
    };
    // The epilogue caption is expected to sit at this point, as the x check below shows.
    lookAt(-80.0f, 120.0f);
    step(1);
    for (const cCase& c : {cCase{0, 0, "NightmareEnd02", 0, true}, cCase{1, 4, "NightmareEnd03", 1, false},
                           cCase{5, 0, "NightmareEnd03", 0, false}})
    {
        SCOPED_TRACE(testing::Message() << "caption " << c.caption << " language " << c.language);
        setLanguage(c.language);
        cGmkDemo09CharText* caption = cGmkDemo09CharText::create(c.caption);
        ASSERT_NE(caption, nullptr);
        // Weak links read null once their object is destroyed, so they detect when the caption and
        // its part are removed.
        IceWeakLink<cGmkDemo09CharText> alive(caption);
        IceWeakLink<cSubBaseSeq> part(caption->getCaptionPart());
        ASSERT_NE(part.get(), nullptr);
        ASSERT_TRUE(part->seq);
        EXPECT_EQ(part->seq->getResource(), loadedSet(c.textSet));
        EXPECT_EQ(part->seq->getCurrentHash(), IceNameHash(c.motion));
        EXPECT_EQ(part->seq->getLayer(), cGmkDemo09CharText::kCaptionLayer);
        // The part hangs under the caption both as child and as transform child, so it moves and
        // is removed with it.
        EXPECT_EQ(part->getParent(), caption);
        EXPECT_EQ(part->getTransformParent(), caption);
        EXPECT_FLOAT_EQ(caption->getPos().x, -80.0f);
        // Black, at full alpha, until the fade.
        const IceColor black = part->seq->getOwnModColor();
        EXPECT_FLOAT_EQ(black.r, 0.0f);
        EXPECT_FLOAT_EQ(black.g, 0.0f);
        EXPECT_FLOAT_EQ(black.b, 0.0f);
        EXPECT_FLOAT_EQ(black.a, 1.0f);
        // The non-running cases check only creation and teardown: ending the caption takes its
        // part away within two frames.
        if (!c.run)
        {
            caption->requestEnd();
            step(2);
            EXPECT_EQ(part.get(), nullptr);
            continue;
        }
        // As the epilogue does: both requests at once.
        caption->raiseDemoFlags(cGmkDemo09CharText::kReqShow | cGmkDemo09CharText::kReqEnd);
        const int32_t raised = frame();
        int32_t white = -1;
        int32_t hidden = -1;
        int32_t removed = -1;
        // The loop is bounded at 400 frames so a caption that never ends fails instead of hanging,
        // and it stops at the first removal seen.
        for (int32_t i = 0; i < 400 && removed < 0; ++i)
        {
            step(1);
            // Hidden counts either a part that is already gone or one that is no longer visible.
            if (hidden < 0 && (part.get() == nullptr || !part->getOwnVisible()))
            {
                hidden = frame();
            }
            // White is the first frame the part's red channel reaches 1, which ends the fade in.
            if (white < 0 && part.get() != nullptr && part->seq->getOwnModColor().r == 1.0f)
            {
                white = frame();
            }
            // A pending end request counts as removal, since the object may live one more frame
            // after it.
            if (alive.get() == nullptr || alive->isEndRequested())
            {
                removed = frame();
            }
        }
        // 24 frames to white, 180 shown, 24 to black (each fade's end seen a frame or two late); then hidden,
        // and removed at once.
        EXPECT_NEAR(white - raised, 18, 3);
        // With 24 plus 180 plus 24 frames the caption hides about 228 frames after the request,
        // give or take 6.
        EXPECT_NEAR(hidden - raised, 24 + 180 + 24, 6);
        ASSERT_GE(removed, 0);
        EXPECT_LE(removed - hidden, 1);
        // Two more frames let the removal finish, after which both the caption and its part are
        // gone.
        step(2);
        EXPECT_EQ(alive.get(), nullptr);
        EXPECT_EQ(part.get(), nullptr);
    }
}
} // namespace

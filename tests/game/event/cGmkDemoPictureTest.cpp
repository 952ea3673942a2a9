// The ending picture actors under a scripted director: the kind chosen from the party, the order of requests
// and status bits (early requests wait, all requests at once run without pauses, the text waits for its
// bit), the Anime's sounds, kind 0's second Anime, the text's speeds and ends in both language forms, the
// stage-9 ending's jump, the epilogue picture, sprite sets that are not loaded, and creation values out of
// range.

#include "engine/core/IceNameHash.h"
#include "engine/platform/IceResUpdater.h"
#include "engine/platform/IceResUpdaterLoadSound.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"
#include "game/event/cGmkDemo01.h"
#include "game/event/cGmkDemo04.h"
#include "game/event/cGmkDemo09.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "tests/game/event/cGmkDemoDirector.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
class cGmkDemoPictureTest : public cGmkDemoDirector
{
protected:
    /// The text sets (loaded sets 0 and 1) and the picture sets.
    void loadTexts() { loadSets({"Patch:EndingText00.osb", "EndingText00_en.osb"}); }
    void loadPictures()
    {
        loadTexts();
        loadSets({"Ending00.osb", "Ending01.osb", "Ending02.osb"});
    }

    /// The frame of the first "seq … started" record of `motion`, −1 without one.
    int32_t playedAt(const char* motion) const { return recordFrame("seq " + hex(IceNameHash(motion)) + " started"); }

    /// Scrolls the text of `actor` (its pictures through already or about to be): `slow` frames at the plain
    /// step, then decide held until `doneBit`; the offset's changes over the slow frames and the first
    /// `slow` fast ones come back.
    struct cGmkDemoPictureSpeeds
    {
        float slow = 0.0f;
        float fast = 0.0f;
    };
    cGmkDemoPictureSpeeds scrollToEnd(cGmkDemoPicture& actor, uint16_t startBit, uint16_t doneBit, int32_t slow)
    {
        cGmkDemoPictureSpeeds out;
        EXPECT_TRUE(runUntil([&] { return actor.hasDemoFlags(startBit); }, 400));
        step(1);
        float y = actor.getTextOffset().y;
        step(slow);
        out.slow = actor.getTextOffset().y - y;
        y = actor.getTextOffset().y;
        script(frame() + 1, cGmkDemoPicture::kButtonDecide, cAction::kHold);
        step(slow);
        out.fast = actor.getTextOffset().y - y;
        EXPECT_TRUE(runUntil([&] { return actor.hasDemoFlags(doneBit); }, 600));
        script(frame() + 1, cGmkDemoPicture::kButtonDecide, cAction::kRelease);
        return out;
    }
};

TEST_F(cGmkDemoPictureTest, TheKindComesFromTheTypeOrThePartyAndPicksThePicturesAndTheText)
{
    loadPictures();
    struct cCase
    {
        int32_t type;
        std::vector<int32_t> members;
        bool record;
        uint8_t kind;
        const char* in;
        const char* text;
    };
    const std::vector<cCase> cases = {
        {3, {}, true, 0, "01_In", "TrueEnd01"},
        {3, {6}, true, 0, "01_In", "TrueEnd01"},
        {1, {6, 7}, true, 7, "01_In", "NormalEndB_01"},
        {1, {}, false, 7, "01_In", "NormalEndB_01"},
        {0, {}, true, 0, "01_In", "TrueEnd01"},
        {0, {6}, true, 1, "02_In", "NormalEndA_01"},
        {0, {7}, true, 2, "03_In", "NormalEndA_02"},
        {0, {8}, true, 3, "04_In", "NormalEndA_03"},
        {0, {6, 7}, true, 4, "05_In", "NormalEndA_04"},
        {0, {6, 8}, true, 5, "06_In", "NormalEndA_05"},
        {2, {7, 8}, true, 6, "07_In", "NormalEndA_06"},
        {0, {6, 7, 8}, true, 0, "01_In", "TrueEnd01"},
        {0, {6, 8}, false, 0, "01_In", "TrueEnd01"},
    };
    lookAt(320.0f, 480.0f);
    step(1);
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " members " << c.members.size() << " record "
                                        << c.record);
        cGameData& record = startNewGame();
        for (const int32_t bit : c.members)
        {
            record.setFlag(bit);
        }
        sDataManager::instance()->getSystemData()->setCurrentSlot(c.record ? 0 : cSystemData::kNoSlot);
        cGmkDemo01* actor = cGmkDemo01::create(c.type);
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(actor->getKind(), c.kind);
        // Parked on the first frame of In, at the camera.
        EXPECT_EQ(actor->getPicture().getObjSeq()->getCurrentHash(), IceNameHash(c.in));
        EXPECT_FLOAT_EQ(actor->getPicture().getPlayer()->getPlayTime(), 0.0f);
        EXPECT_FLOAT_EQ(actor->getPos().x, 320.0f);
        EXPECT_FLOAT_EQ(actor->getPos().y, 480.0f);
        EXPECT_EQ(actor->getPicture().getObjSeq()->getLayer(), 23);
        EXPECT_EQ(actor->getText().getObjSeq()->getLayer(), 22);
        step(1);
        EXPECT_EQ(actor->getText().getObjSeq()->getCurrentHash(), IceNameHash(c.text));
        actor->requestEnd();
        step(1);
    }
}

TEST_F(cGmkDemoPictureTest, EachStatusFollowsItsRequestsStepAndEarlyRequestsWaitForIt)
{
    loadPictures();
    step(1);
    // The director's order: each request after the status before it.
    {
        cGmkDemo01* actor = cGmkDemo01::create(0);
        ASSERT_EQ(actor->getKind(), 0);
        direct(actor, {{0, cGmkDemo01::kReqStart},
                       {cGmkDemo01::kInDone, cGmkDemo01::kReqSlide},
                       {cGmkDemo01::kSlideDone, cGmkDemo01::kReqAnime},
                       {cGmkDemo01::kPicturesDone, cGmkDemo01::kReqOut}});
        ASSERT_TRUE(runUntil([&] { return actor->hasDemoFlags(cGmkDemo01::kOutDone); }, 400));
        // In 30, Slide 40, Anime 60 and Anime02 45, Out 30 frames, each counted from the frame its request was
        // seen.
        EXPECT_NEAR(seenAt(cGmkDemo01::kInDone) - raisedAt(cGmkDemo01::kReqStart), 30, 2);
        EXPECT_NEAR(seenAt(cGmkDemo01::kSlideDone) - raisedAt(cGmkDemo01::kReqSlide), 40, 2);
        EXPECT_NEAR(seenAt(cGmkDemo01::kAnimeDone) - raisedAt(cGmkDemo01::kReqAnime), 60, 2);
        EXPECT_NEAR(seenAt(cGmkDemo01::kPicturesDone) - seenAt(cGmkDemo01::kAnimeDone), 45, 2);
        EXPECT_NEAR(seenAt(cGmkDemo01::kOutDone) - raisedAt(cGmkDemo01::kReqOut), 30, 2);
        // Kind 0's second Anime runs between the Anime's status and the text's.
        const int32_t anime02 = playedAt("01_Anime02");
        EXPECT_GE(anime02, seenAt(cGmkDemo01::kAnimeDone));
        EXPECT_LT(anime02, seenAt(cGmkDemo01::kPicturesDone));
        actor->requestEnd();
        step(1);
    }
    // Slide and Anime asked for before the start: the picture stays parked until the start, then In, Slide
    // and Anime run one after the other; Out, never asked for, never runs.
    {
        cGmkDemo04* dark = cGmkDemo04::create(1);
        cGmkDemo01* actor = cGmkDemo01::create(cGmkDemo01::kTypeNormalB);
        follow(actor);
        actor->raiseDemoFlags(cGmkDemo01::kReqSlide | cGmkDemo01::kReqAnime);
        dark->raiseDemoFlags(cGmkDemo04::kReqOut | cGmkDemo04::kReqSlide);
        step(50);
        EXPECT_EQ(actor->getDemoFlags(), cGmkDemo01::kReqSlide | cGmkDemo01::kReqAnime);
        EXPECT_LE(actor->getPicture().getPlayer()->getPlayTime(), 1.0f);
        EXPECT_EQ(dark->getDemoFlags(), cGmkDemo04::kReqOut | cGmkDemo04::kReqSlide);
        EXPECT_LE(dark->getPicture().getPlayer()->getPlayTime(), 1.0f);
        const int32_t start = frame();
        actor->raiseDemoFlags(cGmkDemo01::kReqStart);
        dark->raiseDemoFlags(cGmkDemo04::kReqStart);
        step(250);
        const uint16_t steps = cGmkDemo01::kInDone | cGmkDemo01::kSlideDone | cGmkDemo01::kAnimeDone |
                               cGmkDemo01::kPicturesDone;
        EXPECT_TRUE(actor->hasDemoFlags(steps));
        EXPECT_FALSE(actor->hasDemoFlags(cGmkDemo01::kOutDone));
        EXPECT_EQ(playedAt("01_Out"), -1);
        // Kind 7 has no second Anime: the text starts with the Anime's status.
        EXPECT_EQ(playedAt("01_Anime02"), -1);
        EXPECT_NEAR(seenAt(cGmkDemo01::kAnimeDone) - start, 30 + 40 + 60, 4);
        EXPECT_EQ(seenAt(cGmkDemo01::kPicturesDone), seenAt(cGmkDemo01::kAnimeDone));
        // The dark ending's Slide raises 0x20 and 0x08 together; its Out follows without a pause.
        EXPECT_TRUE(dark->hasDemoFlags(cGmkDemo04::kInDone | cGmkDemo04::kSlideDone | cGmkDemo04::kTextStart |
                                       cGmkDemo04::kOutDone));
        actor->requestEnd();
        dark->requestEnd();
        step(1);
    }
}

TEST_F(cGmkDemoPictureTest, AllRequestsAtCreationRunThePicturesWithoutPausesAndTheTextStillWaits)
{
    loadPictures();
    step(1);
    cGmkDemo01* actor = cGmkDemo01::create(cGmkDemo01::kTypeTrue);
    const int32_t created = frame();
    actor->raiseDemoFlags(cGmkDemo01::kReqStart | cGmkDemo01::kReqSlide | cGmkDemo01::kReqAnime |
                          cGmkDemo01::kReqOut);
    follow(actor);
    float textBefore = 0.0f;
    int32_t textMovedAt = -1;
    for (int32_t i = 0; i < 400 && !actor->hasDemoFlags(cGmkDemo01::kOutDone); ++i)
    {
        step(1);
        if (textMovedAt < 0 && actor->getTextOffset().y != 0.0f)
        {
            textMovedAt = frame();
        }
        if (textMovedAt < 0)
        {
            textBefore = actor->getTextOffset().y;
        }
    }
    ASSERT_TRUE(actor->hasDemoFlags(cGmkDemo01::kOutDone));
    EXPECT_NEAR(seenAt(cGmkDemo01::kInDone) - created, 30, 2);
    EXPECT_NEAR(seenAt(cGmkDemo01::kSlideDone) - seenAt(cGmkDemo01::kInDone), 40, 2);
    EXPECT_NEAR(seenAt(cGmkDemo01::kAnimeDone) - seenAt(cGmkDemo01::kSlideDone), 60, 2);
    EXPECT_NEAR(seenAt(cGmkDemo01::kPicturesDone) - seenAt(cGmkDemo01::kAnimeDone), 45, 2);
    EXPECT_NEAR(seenAt(cGmkDemo01::kOutDone) - seenAt(cGmkDemo01::kPicturesDone), 30, 2);
    // The text stood at its creation offset until the pictures were through, then set off from 16.
    EXPECT_EQ(textMovedAt, seenAt(cGmkDemo01::kPicturesDone));
    EXPECT_FLOAT_EQ(textBefore, 0.0f);
    EXPECT_FALSE(actor->hasDemoFlags(cGmkDemo01::kTextDone));
    EXPECT_GT(actor->getTextOffset().y, cGmkDemoPicture::kTextStartY);
    EXPECT_LT(actor->getTextOffset().y, cGmkDemoPicture::kTextStartY + 5.0f);
    // The actor stays on Out's last frame; it hides only by its director's hand.
    EXPECT_TRUE(actor->getOwnVisible());
    EXPECT_FALSE(actor->isEndRequested());
}

TEST_F(cGmkDemoPictureTest, TheAnimeChimesAtItsTwentyEighthAndFiftySixthFrames)
{
    loadPictures();
    step(1);
    cGmkDemo01* actor = cGmkDemo01::create(0);
    ASSERT_EQ(actor->getKind(), 0);
    actor->raiseDemoFlags(cGmkDemo01::kReqStart | cGmkDemo01::kReqSlide | cGmkDemo01::kReqAnime);
    follow(actor);
    ASSERT_TRUE(runUntil([&] { return actor->hasDemoFlags(cGmkDemo01::kPicturesDone); }, 400));
    const int32_t anime = playedAt("01_Anime");
    ASSERT_GE(anime, 0);
    const std::vector<int32_t> chimes = recordFrames("sound 1 " + hex(cGmkDemoPicture::kAnimeSound));
    ASSERT_EQ(chimes.size(), 2u);
    EXPECT_EQ(chimes[0] - anime, 28);
    EXPECT_EQ(chimes[1] - anime, 56);
}

TEST_F(cGmkDemoPictureTest, TheTextScrollsTwentyTimesFasterWithDecideAndEndsAsEachActorEndsIt)
{
    struct cCase
    {
        std::function<cGmkDemoPicture*()> make;
        int32_t language;
        uint16_t start;
        uint16_t done;
        uint16_t requests;
        const char* text;
        size_t textSet;
        float endY;
        cGmkDemoPicture::cTextEnd end;
    };
    const uint16_t all01 = cGmkDemo01::kReqStart | cGmkDemo01::kReqSlide | cGmkDemo01::kReqAnime |
                           cGmkDemo01::kReqOut;
    const uint16_t all04 = cGmkDemo04::kReqStart | cGmkDemo04::kReqSlide | cGmkDemo04::kReqOut;
    using cEnd = cGmkDemoPicture::cTextEnd;
    const std::vector<cCase> cases = {
        {[] { return cGmkDemo01::create(1); }, 0, cGmkDemo01::kPicturesDone, cGmkDemo01::kTextDone, all01,
         "NormalEndB_01", 0, 434.0f, cEnd::kSnap},
        {[] { return cGmkDemo01::create(1); }, 2, cGmkDemo01::kPicturesDone, cGmkDemo01::kTextDone, all01,
         "NormalEndB_01", 1, 466.0f, cEnd::kSnap},
        {[] { return cGmkDemo04::create(0); }, 0, cGmkDemo04::kTextStart, cGmkDemo04::kTextDone, all04, "BadEnd01",
         0, 338.0f, cEnd::kOvershoot},
        {[] { return cGmkDemo04::create(0); }, 1, cGmkDemo04::kTextStart, cGmkDemo04::kTextDone, all04, "BadEnd01",
         1, 322.0f, cEnd::kOvershoot},
        {[] { return cGmkDemo04::create(1); }, 5, cGmkDemo04::kTextStart, cGmkDemo04::kTextDone, all04,
         "NormalEndC_02", 1, 210.0f, cEnd::kOvershoot},
        {[] { return cGmkDemo09::create(0); }, 0, cGmkDemo09::kPicturesDone, cGmkDemo09::kTextDone, all01,
         "NightmareEnd01", 0, 120.0f, cEnd::kJump},
        {[] { return cGmkDemo09::create(0); }, 3, cGmkDemo09::kPicturesDone, cGmkDemo09::kTextDone, all01,
         "NightmareEnd01", 1, 135.0f, cEnd::kJump},
    };
    // Without the picture sets every picture step lasts a frame, so the text sets off at once.
    loadTexts();
    step(1);
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.text << " language " << c.language);
        sDataManager::instance()->getSystemData()->setLanguage(c.language);
        cGmkDemoPicture* actor = c.make();
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(actor->getText().getObjSeq()->getResource(), loadedSet(c.textSet));
        const float startY = c.end == cEnd::kJump ? cGmkDemo09::kTextOffsetY : 0.0f;
        EXPECT_FLOAT_EQ(actor->getTextOffset().y, startY);
        actor->raiseDemoFlags(c.requests);
        // Locked input does not stop the scroll nor its fast step.
        scene()->getContext().setInputLock(true);
        const cGmkDemoPictureSpeeds speeds = scrollToEnd(*actor, c.start, c.done, 15);
        scene()->getContext().setInputLock(false);
        EXPECT_NEAR(speeds.slow, 15 * cGmkDemoPicture::kScrollStep, 0.01f);
        EXPECT_NEAR(speeds.fast, 15 * cGmkDemoPicture::kFastScrollStep, 0.01f);
        EXPECT_EQ(actor->getText().getObjSeq()->getCurrentHash(), IceNameHash(c.text));
        const float y = actor->getTextOffset().y;
        if (c.end == cEnd::kSnap)
        {
            EXPECT_EQ(y, c.endY);
        }
        else if (c.end == cEnd::kOvershoot)
        {
            // Not put back: 16 + 1.5 + 2n passes the end by about a step's fraction.
            EXPECT_GT(y, c.endY);
            EXPECT_LT(y, c.endY + cGmkDemoPicture::kFastScrollStep);
        }
        else
        {
            EXPECT_GE(y, c.endY + cGmkDemoPicture::kJumpY);
            EXPECT_LT(y, c.endY + cGmkDemoPicture::kJumpY + cGmkDemoPicture::kFastScrollStep);
        }
        // The text stands where its offset says, and stays there.
        step(5);
        EXPECT_FLOAT_EQ(actor->getText().getObjSeq()->getLocalMatrix().getTranslation().y, y);
        EXPECT_FLOAT_EQ(actor->getTextOffset().y, y);
        actor->requestEnd();
        step(1);
    }
}

TEST_F(cGmkDemoPictureTest, TheEpilogueRaisesItsThreeBitsAfterItsMotionsAndHidesWithoutText)
{
    loadPictures();
    lookAt(100.0f, 200.0f);
    step(1);
    cGmkDemo09* actor = cGmkDemo09::create(cGmkDemo09::kModeEpilogue);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->getPicture().getObjSeq()->getCurrentHash(), IceNameHash("01_In"));
    ASSERT_NE(actor->getPicture2().getObjSeq(), nullptr);
    ASSERT_NE(actor->getPicture3().getObjSeq(), nullptr);
    direct(actor, {{0, cGmkDemo09::kReqStart}});
    // The requests of mode 0 mean nothing here.
    actor->raiseDemoFlags(cGmkDemo09::kReqSlide | cGmkDemo09::kReqOut);
    ASSERT_TRUE(runUntil([&] { return actor->hasDemoFlags(cGmkDemo09::kOutDone); }, 1000));
    const int32_t anime02 = playedAt("Bill_Anime02");
    const int32_t out = playedAt("Bill_Out");
    ASSERT_GE(anime02, 0);
    ASSERT_GE(out, 0);
    // Bill_In 60, Anime01 waits 120, Torhaven stands for In's 60, 241 more, then Anime02.
    EXPECT_NEAR(anime02 - raisedAt(cGmkDemo09::kReqStart), 60 + 120 + 60 + 241, 4);
    EXPECT_NEAR(seenAt(cGmkDemo09::kPicturesDone) - anime02, 60, 2);
    EXPECT_NEAR(seenAt(cGmkDemo09::kTextDone) - seenAt(cGmkDemo09::kPicturesDone), 120, 1);
    EXPECT_NEAR(out - seenAt(cGmkDemo09::kTextDone), 120, 1);
    EXPECT_NEAR(seenAt(cGmkDemo09::kOutDone) - out, 30, 2);
    EXPECT_GE(playedAt("Bill_Torhaven_Stand"), playedAt("Bill_Anime01"));
    // Hidden at the end, the backdrop's companions already before Anime02; the text never played.
    EXPECT_FALSE(actor->getOwnVisible());
    EXPECT_FALSE(actor->getPicture2().getObjSeq()->getOwnVisible());
    EXPECT_FALSE(actor->getPicture3().getObjSeq()->getOwnVisible());
    EXPECT_EQ(playedAt(cGmkDemo09::kText), -1);
    EXPECT_EQ(actor->getTextOffset().y, cGmkDemo09::kTextOffsetY);
    EXPECT_EQ(actor->getDemoFlags() & (cGmkDemo09::kInDone | cGmkDemo09::kSlideDone | cGmkDemo09::kAnimeDone), 0);
    EXPECT_FLOAT_EQ(actor->getPos().x, 100.0f);
    EXPECT_FALSE(actor->isEndRequested());
}

TEST_F(cGmkDemoPictureTest, WithoutTheirSpriteSetsTheActorsStillRaiseEveryBitInOrder)
{
    struct cCase
    {
        std::function<cGmkDemoPicture*()> make;
        uint16_t requests;
        std::vector<uint16_t> order;
    };
    const uint16_t all = cGmkDemo01::kReqStart | cGmkDemo01::kReqSlide | cGmkDemo01::kReqAnime |
                         cGmkDemo01::kReqOut;
    const std::vector<uint16_t> order01 = {cGmkDemo01::kInDone, cGmkDemo01::kSlideDone, cGmkDemo01::kAnimeDone,
                                           cGmkDemo01::kPicturesDone, cGmkDemo01::kOutDone};
    const std::vector<cCase> cases = {
        {[] { return cGmkDemo01::create(3); }, all, order01},
        {[] { return cGmkDemo04::create(1); },
         cGmkDemo04::kReqStart | cGmkDemo04::kReqSlide | cGmkDemo04::kReqOut,
         {cGmkDemo04::kInDone, cGmkDemo04::kSlideDone, cGmkDemo04::kOutDone}},
        {[] { return cGmkDemo09::create(0); }, all, order01},
        {[] { return cGmkDemo09::create(1); }, cGmkDemo09::kReqStart,
         {cGmkDemo09::kPicturesDone, cGmkDemo09::kTextDone, cGmkDemo09::kOutDone}},
    };
    // Only language 0's text set is loaded; the first row reads every other language's.
    loadSets({"Patch:EndingText00.osb"});
    step(1);
    bool first = true;
    for (const cCase& c : cases)
    {
        sDataManager::instance()->getSystemData()->setLanguage(first ? 1 : 0);
        cGmkDemoPicture* actor = c.make();
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(actor->getPicture().getObjSeq(), nullptr);
        first = false;
        actor->raiseDemoFlags(c.requests);
        follow(actor);
        script(frame() + 1, cGmkDemoPicture::kButtonDecide, cAction::kHold);
        ASSERT_TRUE(runUntil([&] { return actor->hasDemoFlags(c.order.back()); }, 700));
        script(frame() + 1, cGmkDemoPicture::kButtonDecide, cAction::kRelease);
        for (size_t i = 1; i < c.order.size(); ++i)
        {
            EXPECT_GT(seenAt(c.order[i]), seenAt(c.order[i - 1])) << i;
        }
        actor->requestEnd();
        step(1);
    }
}

TEST_F(cGmkDemoPictureTest, KindsAndModesOutOfRangeShowTheFirstWithALogLine)
{
    loadPictures();
    step(1);
    testing::internal::CaptureStderr();
    cGmkDemo04* low = cGmkDemo04::create(-1);
    cGmkDemo04* high = cGmkDemo04::create(2);
    cGmkDemo09* mode = cGmkDemo09::create(7);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(low, nullptr);
    ASSERT_NE(high, nullptr);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(low->getKind(), 0);
    EXPECT_EQ(high->getKind(), 0);
    EXPECT_EQ(low->getPicture().getObjSeq()->getCurrentHash(), IceNameHash("01_In"));
    EXPECT_EQ(mode->getMode(), cGmkDemo09::kModeRelease);
    EXPECT_EQ(mode->getPicture2().getObjSeq(), nullptr);
    EXPECT_NE(log.find("cGmkDemo04"), std::string::npos) << log;
    EXPECT_NE(log.find("cGmkDemo09"), std::string::npos) << log;
    step(1);
    EXPECT_EQ(high->getText().getObjSeq()->getCurrentHash(), IceNameHash("BadEnd01"));
    EXPECT_EQ(mode->getText().getObjSeq()->getCurrentHash(), IceNameHash(cGmkDemo09::kText));
}
} // namespace

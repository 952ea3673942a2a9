// The staff roll on the sub-screen fixture: its page walk by play-through and language, the timing of a page,
// the background that stays across pages, the marks and the text part, the last page's palette fade, the
// roll's end, and a roll without its sprite sets. A test scene that loads the roll's sets as the credit scene
// does runs the whole roll frame by frame and, on the OpenGL device, shows where its pictures land.

#include "game/sub/cSubCredit.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceFrameClock.h"
#include "engine/core/IceNameHash.h"
#include "engine/world/IceResObjSeq.h"
#include "engine/world/cResStringTable.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cSystemData.h"
#include "game/framework/cTextSprite.h"
#include "game/framework/sDataManager.h"
#include "game/sub/cSubCreditImageText.h"
#include "game/sub/cSubCreditText.h"
#include "tests/game/support/cPngFile.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cSightings.h"
#include "tests/game/sub/cSubTestFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
/// The sets the credit scene loads for the roll, under the names it loads them by.
constexpr const char* kSubCreditSets[] = {"Patch:Staffroll_Picture00.osb", "Staffroll_Text00.osb",
                                          "Patch:GraphicText00.osb"};
constexpr int32_t kSubCreditSetCount = 3;
/// Frames of the data set's in and out motions.
constexpr float kSubCreditMotionFrames = 10.0f;
/// The roll's own numbers: 16 pages, each shown for 240 frames and followed by 10 empty ones, every part
/// drawn on layer 23; the last page's palette fade holds each of its 4 steps 6 frames.
constexpr int32_t kSubCreditPages = 16;
constexpr float kSubCreditShowFrames = 240.0f;
constexpr float kSubCreditGapFrames = 10.0f;
constexpr int32_t kSubCreditDrawLayer = 23;
constexpr float kSubCreditPaletteStepFrames = 6.0f;
/// A time step that runs a roll through in a few hundred frames, for the tests that walk it without timing
/// it.
constexpr float kSubCreditFastStep = 8.0f;
constexpr int32_t kSubCreditFastLimit = 1200;

/// What the roll shows after one frame.
struct cSubCreditSample
{
    int32_t frame = 0;
    /// The background's base name and current motion, empty and 0 without one.
    std::string background;
    uint32_t backgroundMotion = 0;
    bool backgroundShown = false;
    /// The background's and the first part's sighting numbers (cSightings), 0 without one.
    uint64_t backgroundPart = 0;
    /// The page's parts by base name, and the first part's state.
    std::vector<std::string> parts;
    uint64_t firstPart = 0;
    uint32_t firstMotion = 0;
    bool firstShown = false;
    bool firstBusy = false;
    IceColor firstColour;
    bool rollShown = false;
    bool finished = false;
};

/// The base name of a part: an image's motions without "_Wait", an image text's motion.
std::string subCreditPartName(const cSubCreditParts& part)
{
    if (const auto* image = dynamic_cast<const cSubCreditImage*>(&part))
    {
        const std::string wait = image->waitMotion.getText();
        return wait.substr(0, wait.size() - std::string("_Wait").size());
    }
    if (const auto* text = dynamic_cast<const cSubCreditImageText*>(&part))
    {
        return text->motionName.getText();
    }
    return "text";
}

uint32_t subCreditMotionOf(const IceTSharedPointer<cSubBaseSeq>& picture)
{
    return picture && picture->seq ? picture->seq->getCurrentHash() : 0;
}

/// A scene standing for the credit scene: it loads the roll's sets, builds the roll under the menu layer on
/// the scene's transform and keeps the frames of its build and its end.
class cSubCreditRollScene : public cScene
{
public:
    static constexpr int32_t kLayer = 17;

    cSubCreditRollScene(cSceneManager* manager, IceWndView* view, cSceneParams*, cScene* parent)
        : cScene(manager, view, parent)
    {
        launchCoroutine(&cSubCreditRollScene::play, new IceCoArgs, 0);
    }
    bool play(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        ICE_CO_CALL(&cScene::loadOSBTable, new IceCoArgsloadList(kSubCreditSets, kSubCreditSetCount));
        roll = new cSubCredit(sAlternate);
        roll->attachToLayer(kLayer, this, true);
        sBuilt = roll.get();
        for (;;)
        {
            ICE_CO_YIELD();
        }
        ICE_CO_FINISH();
    }

    static inline bool sAlternate = false;
    /// The roll last built, for the fixture to watch from the frame it is built in.
    static inline cSubCredit* sBuilt = nullptr;
    IceTSharedPointer<cSubCredit> roll;
};

class cSubCreditTest : public cSubTest
{
protected:
    void SetUp() override
    {
        cSubTest::SetUp();
        if (loadsSets())
        {
            for (const char* name : kSubCreditSets)
            {
                betweenFrames([&] { mSets.emplace_back(new IceResUpdaterLoadOSB(name, false)); });
                ASSERT_EQ(mSets.back()->failed(), 0) << name;
            }
        }
        setLanguage(0);
        cSubCreditRollScene::sBuilt = nullptr;
        afterEachFrame([this] { sample(); });
    }
    void TearDown() override
    {
        endRoll();
        mSets.clear();
        cSubTest::TearDown();
    }
    virtual bool loadsSets() const { return true; }

    static void setLanguage(int32_t language)
    {
        sDataManager::instance()->getSystemData()->setLanguage(language);
    }
    static void setTimeStep(float step) { IceFrameClock::get().setTimeStep(step); }

    /// A roll under the menu layer, watched from its first frame on.
    cSubCredit* makeRoll(bool alternate)
    {
        endRoll();
        mRoll = build<cSubCredit>([alternate] { return new cSubCredit(alternate); });
        return mRoll.get();
    }
    void endRoll()
    {
        if (mRoll)
        {
            mRoll->requestEnd();
            mRoll.reset();
            step(1);
        }
        cSubCreditRollScene::sBuilt = nullptr;
        mSamples.clear();
    }
    bool runToEnd(int32_t limit)
    {
        return runUntil([this] { return mRoll->finished; }, limit);
    }

    void sample()
    {
        if (!mRoll && cSubCreditRollScene::sBuilt != nullptr)
        {
            mRoll = cSubCreditRollScene::sBuilt;
        }
        if (!mRoll)
        {
            return;
        }
        cSubCreditSample s;
        s.frame = frame();
        if (cSubCreditImage* bg = mRoll->background.get())
        {
            s.background = subCreditPartName(*bg);
            s.backgroundMotion = subCreditMotionOf(bg->picture);
            s.backgroundShown = bg->getOwnVisible();
            s.backgroundPart = mSightings.numberOf(*bg);
        }
        for (const IceTSharedPointer<cSubCreditParts>& part : mRoll->pageParts)
        {
            s.parts.push_back(subCreditPartName(*part));
        }
        if (!mRoll->pageParts.empty())
        {
            cSubCreditParts* first = mRoll->pageParts.front().get();
            s.firstPart = mSightings.numberOf(*first);
            s.firstShown = first->getOwnVisible();
            s.firstBusy = first->busy;
            if (const auto* image = dynamic_cast<cSubCreditImage*>(first))
            {
                s.firstMotion = subCreditMotionOf(image->picture);
            }
            else if (const auto* text = dynamic_cast<cSubCreditImageText*>(first))
            {
                s.firstMotion = subCreditMotionOf(text->picture);
                s.firstColour = text->picture->seq->getModColor();
            }
        }
        s.rollShown = mRoll->getOwnVisible();
        s.finished = mRoll->finished;
        mSamples.push_back(s);
    }

    /// The sample of each page's build frame, in page order.
    std::vector<cSubCreditSample> pages() const
    {
        std::vector<cSubCreditSample> out;
        uint64_t last = 0;
        for (const cSubCreditSample& s : mSamples)
        {
            if (s.firstPart != 0 && s.firstPart != last)
            {
                out.push_back(s);
            }
            last = s.firstPart;
        }
        return out;
    }
    /// The first sample at or after `from` that `is` holds for; null when none.
    const cSubCreditSample* firstFrom(int32_t from,
                                      const std::function<bool(const cSubCreditSample&)>& is) const
    {
        for (const cSubCreditSample& s : mSamples)
        {
            if (s.frame >= from && is(s))
            {
                return &s;
            }
        }
        return nullptr;
    }
    const cSubCreditSample* at(int32_t f) const
    {
        return firstFrom(f, [f](const cSubCreditSample& s) { return s.frame == f; });
    }
    /// The first frame at or after `from` the first part's motion is `motion`; -1 when never.
    int32_t firstMotionFrame(int32_t from, const std::string& motion) const
    {
        const uint32_t hash = IceNameHash(motion.c_str());
        const cSubCreditSample* s =
            firstFrom(from, [hash](const cSubCreditSample& x) { return x.firstMotion == hash; });
        return s != nullptr ? s->frame : -1;
    }

    IceTSharedPointer<cSubCredit> mRoll;
    std::vector<cSubCreditSample> mSamples;
    cSightings mSightings;
    std::vector<IceResUpdater::SPtr> mSets;
};

TEST(cSubCreditScript, PairsRunAsTheirKindsAndEveryPageEndsBeforeTheScriptDoes)
{
    // Kinds: 0 image, 2 an image of a language pair, 4 a background, 5 a background of a pair, 8 the end of a
    // page, 9 the end of the script.
    const auto& script = cSubCredit::scriptTable();
    ASSERT_EQ(script.size(), 67u);
    int32_t pages = 0;
    for (size_t i = 0; i < script.size(); ++i)
    {
        const int32_t kind = script[i].kind;
        pages += kind == 8 ? 1 : 0;
        // A pair's first record is followed by its partner, of the plain kind, from the same file.
        if (kind == 5 || kind == 2)
        {
            ASSERT_LT(i + 1, script.size());
            EXPECT_EQ(script[i + 1].kind, kind == 5 ? 4 : 0) << i;
            EXPECT_STREQ(script[i + 1].file, script[i].file) << i;
        }
        if (kind == 9)
        {
            EXPECT_EQ(i, script.size() - 1);
        }
    }
    EXPECT_EQ(pages, kSubCreditPages);
    EXPECT_EQ(script[script.size() - 2].kind, 8);
}

TEST_F(cSubCreditTest, ThePagesFollowThePlayThroughAndTheLanguage)
{
    struct Case
    {
        bool alternate;
        int32_t language;
        const char* background1;
        const char* background14;
        const char* text15;
    };
    // Every language but Japanese (0) takes the other languages' page.
    const Case cases[] = {
        {false, 0, "01", "08", "15"},
        {true, 0, "N_01", "09", "15"},
        {false, 1, "01", "08", "EN_15"},
        {true, 5, "N_01", "09", "EN_15"},
    };
    for (const Case& c : cases)
    {
        setLanguage(c.language);
        setTimeStep(kSubCreditFastStep);
        makeRoll(c.alternate);
        ASSERT_TRUE(runToEnd(kSubCreditFastLimit)) << c.alternate << " " << c.language;
        const std::vector<cSubCreditSample> walk = pages();
        ASSERT_EQ(walk.size(), static_cast<size_t>(kSubCreditPages));
        EXPECT_EQ(walk[0].background, c.background1);
        EXPECT_EQ(walk[13].background, c.background14);
        EXPECT_EQ(walk[14].parts, std::vector<std::string>{c.text15});
        // Every page in full: its background as it is built (a pair's background stays for its second page)
        // and its parts.
        for (int32_t page = 1; page <= kSubCreditPages; ++page)
        {
            const cSubCreditSample& s = walk[static_cast<size_t>(page - 1)];
            std::string background;
            if (page >= 2 && page <= 13)
            {
                char pair[16];
                std::snprintf(pair, sizeof pair, "%s%02d", c.alternate ? "N_" : "", page / 2 + 1);
                background = pair;
            }
            else if (page == 1)
            {
                background = c.background1;
            }
            else if (page == 14)
            {
                background = c.background14;
            }
            EXPECT_EQ(s.background, background) << "page " << page;
            std::vector<std::string> parts;
            if (page <= 14)
            {
                char name[16];
                std::snprintf(name, sizeof name, "%02d", page);
                parts.push_back(name);
            }
            else if (page == 15)
            {
                parts.push_back(c.text15);
            }
            else
            {
                parts = {"End00", "Copyright"};
            }
            EXPECT_EQ(s.parts, parts) << "page " << page;
        }
        endRoll();
    }
}

TEST_F(cSubCreditTest, APageIsBuiltInOneFrameFadesInStaysFadesOutAndLeavesItsGap)
{
    // At half the time step every wait, the motions' included, takes twice the frames.
    for (const float timeStep : {1.0f, 0.5f})
    {
        setTimeStep(timeStep);
        makeRoll(false);
        ASSERT_TRUE(stepUntil([this] { return pages().size() >= 2; }, 700)) << timeStep;
        const int32_t motion = static_cast<int32_t>(kSubCreditMotionFrames / timeStep);
        const int32_t show = static_cast<int32_t>(kSubCreditShowFrames / timeStep);
        const int32_t gap = static_cast<int32_t>(kSubCreditGapFrames / timeStep);
        const std::vector<cSubCreditSample> walk = pages();
        const int32_t b = walk[0].frame;
        // The build frame: the page's parts and background exist, hidden.
        EXPECT_FALSE(walk[0].firstShown);
        EXPECT_FALSE(walk[0].backgroundShown);
        // The fade-in: the next frame shows the part and its in motion, the background's with it (page 1
        // marks its background to fade in); the picture's in motion runs, and each owner sees the end of its
        // piece's fade a frame later (picture, part, roll).
        ASSERT_NE(at(b + 1), nullptr);
        EXPECT_TRUE(at(b + 1)->firstShown);
        EXPECT_EQ(at(b + 1)->firstMotion, IceNameHash("01_In"));
        EXPECT_TRUE(at(b + 1)->backgroundShown);
        EXPECT_EQ(at(b + 1)->backgroundMotion, IceNameHash("01_In"));
        EXPECT_EQ(firstMotionFrame(b + 1, "01_Wait"), b + 1 + motion);
        EXPECT_FALSE(at(b + 2 + motion)->firstBusy);
        // The page stays `show` frames from the frame the roll sees the fade-in end, then fades out; page 1
        // marks its background to fade out with it.
        const int32_t out = b + 3 + motion + show;
        EXPECT_EQ(firstMotionFrame(b, "01_Out"), out);
        EXPECT_EQ(at(out)->backgroundMotion, IceNameHash("01_Out"));
        EXPECT_TRUE(at(out - 1)->firstShown);
        // The out motion runs, the part hides, and the roll ends the page and the background the next frame.
        EXPECT_TRUE(at(out + motion)->firstShown);
        EXPECT_FALSE(at(out + motion + 1)->firstShown);
        EXPECT_FALSE(at(out + motion + 1)->parts.empty());
        const int32_t cleared = out + motion + 2;
        EXPECT_TRUE(at(cleared)->parts.empty());
        EXPECT_TRUE(at(cleared)->background.empty());
        // The gap: `gap` empty frames, a frame to step past the page's end, and the next page is built.
        EXPECT_EQ(walk[1].frame, cleared + gap + 1);
        EXPECT_EQ(walk[1].parts, std::vector<std::string>{"02"});
        EXPECT_FALSE(walk[1].firstShown);
        endRoll();
    }
}

TEST_F(cSubCreditTest, ABackgroundStaysFromPageTwoToPageThreeAndPageFourteenFadesItsOwn)
{
    setTimeStep(kSubCreditFastStep);
    makeRoll(false);
    ASSERT_TRUE(runToEnd(kSubCreditFastLimit));
    const std::vector<cSubCreditSample> walk = pages();
    ASSERT_EQ(walk.size(), static_cast<size_t>(kSubCreditPages));
    // Page 2's background is still the same picture, shown and resting, when page 3 is built...
    const cSubCreditSample& page2 = walk[1];
    const cSubCreditSample& page3 = walk[2];
    EXPECT_EQ(page3.backgroundPart, page2.backgroundPart);
    EXPECT_TRUE(page3.backgroundShown);
    EXPECT_EQ(page3.backgroundMotion, IceNameHash("02_Wait"));
    // ... and stayed so through page 2's fade-out and gap, with no fade of its own.
    const int32_t out2 = firstMotionFrame(page2.frame, "02_Out");
    ASSERT_GT(out2, page2.frame);
    for (int32_t f = out2; f < page3.frame; ++f)
    {
        ASSERT_NE(at(f), nullptr);
        EXPECT_EQ(at(f)->backgroundMotion, IceNameHash("02_Wait")) << f;
        EXPECT_TRUE(at(f)->backgroundShown) << f;
    }
    // Page 3 does not fade it in again; it fades it out with its own text and ends it with the page.
    const int32_t textOut = firstMotionFrame(page3.frame, "03_Out");
    ASSERT_GT(textOut, 0);
    for (int32_t f = page3.frame; f < textOut; ++f)
    {
        EXPECT_EQ(at(f)->backgroundMotion, IceNameHash("02_Wait")) << f;
    }
    EXPECT_EQ(at(textOut)->backgroundMotion, IceNameHash("02_Out"));
    const cSubCreditSample* cleared =
        firstFrom(textOut, [](const cSubCreditSample& s) { return s.parts.empty(); });
    ASSERT_NE(cleared, nullptr);
    EXPECT_TRUE(cleared->background.empty());
    EXPECT_EQ(walk[3].background, "03");
    // Page 14 fades its own background in and out with its text.
    const cSubCreditSample& page14 = walk[13];
    EXPECT_EQ(at(page14.frame + 1)->backgroundMotion, IceNameHash("08_In"));
    EXPECT_EQ(at(page14.frame + 1)->firstMotion, IceNameHash("14_In"));
    const int32_t out14 = firstMotionFrame(page14.frame, "14_Out");
    EXPECT_EQ(at(out14)->backgroundMotion, IceNameHash("08_Out"));
    EXPECT_TRUE(walk[14].background.empty());
}

TEST_F(cSubCreditTest, MarksWithoutABackgroundDoNothingAndATextPartShowsWithItsFade)
{
    cResUpdaterLoadTTB::SPtr table;
    betweenFrames([&] { table = new cResUpdaterLoadTTB("CommonText.ttb"); });
    ASSERT_TRUE(runUntil([&table] { return table->resource()->ready() != 0; }, 120));
    IceTSharedPointer<cSubCredit> roll;
    cSubCreditText* text = nullptr;
    now(
        [&]
        {
            roll = new cSubCredit(false);
            roll->attachToLayer(kMenuLayer, nullptr, true);
            // Before the roll's first frame: no background yet.
            roll->addPart({cSubCredit::kKindBackgroundFadeIn, 0.0f, 0.0f, nullptr, nullptr});
            roll->addPart({cSubCredit::kKindBackgroundFadeOut, 0.0f, 0.0f, nullptr, nullptr});
            EXPECT_FALSE(roll->backgroundFadeIn);
            EXPECT_FALSE(roll->backgroundFadeOut);
            EXPECT_FALSE(roll->background);
            EXPECT_TRUE(roll->pageParts.empty());
            // End records build nothing.
            roll->addPart({cSubCredit::kKindEndOfPage, 0.0f, 0.0f, nullptr, nullptr});
            roll->addPart({cSubCredit::kKindEndOfScript, 0.0f, 0.0f, nullptr, nullptr});
            EXPECT_TRUE(roll->pageParts.empty());
            // With a background the marks take.
            roll->addPart({cSubCredit::kKindBackground, 0.0f, 0.0f, cSubCredit::kPictureSet, "03"});
            roll->addPart({cSubCredit::kKindBackgroundFadeIn, 0.0f, 0.0f, nullptr, nullptr});
            roll->addPart({cSubCredit::kKindBackgroundFadeOut, 0.0f, 0.0f, nullptr, nullptr});
            EXPECT_TRUE(roll->backgroundFadeIn);
            EXPECT_TRUE(roll->backgroundFadeOut);
            EXPECT_TRUE(roll->pageParts.empty()) << "a background is not a part of the page";
            // A text part: the text of its key, placed, hidden until its fade-in.
            roll->addPart({cSubCredit::kKindText, 12.0f, -30.0f, "CommonText.ttb", "SAVE_FAILED"});
            ASSERT_EQ(roll->pageParts.size(), 1u);
            text = dynamic_cast<cSubCreditText*>(roll->pageParts.front().get());
        });
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->getOwnVisible());
    EXPECT_EQ(text->getPosition(), IceVector3(12.0f, -30.0f, 0.0f));
    EXPECT_GT(text->text->extent().width, 0.0f) << "the key's text is laid out";
    EXPECT_EQ(text->text->getPass(), kSubCreditDrawLayer);
    roll->requestEnd();
    step(1);
    // The plain fades of a piece, a frame each, the part shown from the fade-in's first frame until the
    // fade-out ends.
    IceTSharedPointer<cSubCreditText> alone = build<cSubCreditText>(
        [] { return new cSubCreditText("CommonText.ttb", "SAVE_FAILED", kSubCreditDrawLayer); });
    step(1);
    EXPECT_FALSE(alone->getOwnVisible());
    now([&] { alone->startFadeIn(); });
    step(1);
    EXPECT_TRUE(alone->getOwnVisible());
    EXPECT_TRUE(alone->busy);
    step(1);
    EXPECT_FALSE(alone->busy);
    EXPECT_TRUE(alone->getOwnVisible());
    now([&] { alone->startFadeOut(); });
    step(1);
    EXPECT_TRUE(alone->getOwnVisible());
    step(1);
    EXPECT_FALSE(alone->busy);
    EXPECT_FALSE(alone->getOwnVisible());
    alone->requestEnd();
    step(1);
}

TEST_F(cSubCreditTest, TheLastPageFadesThroughThePaletteAndTheRollEndsAfterItsGap)
{
    // Quickly to the last page, then at the normal step.
    setTimeStep(kSubCreditFastStep);
    makeRoll(false);
    ASSERT_TRUE(stepUntil([this] { return pages().size() == static_cast<size_t>(kSubCreditPages); },
                          kSubCreditFastLimit));
    setTimeStep(1.0f);
    const int32_t b = pages().back().frame;
    ASSERT_TRUE(runToEnd(400));
    // The fade-in: black the first frame, palette steps 1 to 3 six frames each, then white until the part
    // rests on its motion.
    std::vector<std::pair<IceColor, int32_t>> runs;
    int32_t f = b + 1;
    for (; at(f) != nullptr && at(f)->firstBusy; ++f)
    {
        EXPECT_TRUE(at(f)->firstShown) << f;
        const IceColor colour = at(f)->firstColour;
        if (runs.empty() || !(runs.back().first == colour))
        {
            runs.emplace_back(colour, 0);
        }
        ++runs.back().second;
    }
    ASSERT_EQ(runs.size(), 5u);
    for (size_t i = 0; i < runs.size(); ++i)
    {
        EXPECT_EQ(runs[i].first, cSubBase::kFadePalette[i]) << i;
    }
    EXPECT_EQ(runs[0].second, 1);
    EXPECT_EQ(runs[1].second, 6);
    EXPECT_EQ(runs[2].second, 6);
    EXPECT_EQ(runs[3].second, 6);
    EXPECT_EQ(runs[4].second, 6);
    // The rest: shown, white, on its motion.
    ASSERT_NE(at(f), nullptr);
    EXPECT_TRUE(at(f)->firstShown);
    EXPECT_EQ(at(f)->firstColour, cSubBase::kFadePalette[4]);
    EXPECT_EQ(at(f)->firstMotion, IceNameHash("End00"));
    // The fade-out steps back down to black and hides the part.
    const cSubCreditSample* fadingOut = firstFrom(f, [](const cSubCreditSample& s) { return s.firstBusy; });
    ASSERT_NE(fadingOut, nullptr);
    EXPECT_EQ(fadingOut->frame, f + 1 + static_cast<int32_t>(kSubCreditShowFrames))
        << "the roll sees the fade end a frame later";
    const cSubCreditSample* hidden =
        firstFrom(fadingOut->frame, [](const cSubCreditSample& s) { return !s.firstShown; });
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(at(hidden->frame - 1)->firstColour, cSubBase::kFadePalette[0]);
    // The roll ends only after the page has gone and its gap passed: hidden and finished in the same frame.
    const int32_t cleared = hidden->frame + 1;
    EXPECT_TRUE(at(cleared)->parts.empty());
    for (const cSubCreditSample& s : mSamples)
    {
        const bool over = s.frame >= cleared + static_cast<int32_t>(kSubCreditGapFrames) + 1;
        EXPECT_EQ(s.finished, over) << s.frame;
        EXPECT_EQ(s.rollShown, !over) << s.frame;
    }
}

TEST_F(cSubCreditTest, PartsStandWhereTheScriptPlacesThemInTheAnimatorAndTheTransformAlike)
{
    IceTSharedPointer<cSubCredit> roll;
    now(
        [&]
        {
            roll = new cSubCredit(false);
            roll->attachToLayer(kMenuLayer, nullptr, true);
            const cSubCredit::cScriptRecord& copyright = cSubCredit::scriptTable()[64];
            ASSERT_STREQ(copyright.name, "Copyright");
            roll->addPart(copyright);
            roll->addPart({cSubCredit::kKindImage, -40.0f, 24.0f, cSubCredit::kTextSet, "01"});
            roll->addPart({cSubCredit::kKindBackground, 8.0f, -8.0f, cSubCredit::kPictureSet, "01"});
        });
    ASSERT_EQ(roll->pageParts.size(), 2u);
    const IceVector3 expected[] = {{0.0f, -96.0f, 0.0f}, {-40.0f, 24.0f, 0.0f}};
    size_t i = 0;
    for (const IceTSharedPointer<cSubCreditParts>& part : roll->pageParts)
    {
        EXPECT_EQ(part->getMotion().getPosition(), expected[i]) << i;
        EXPECT_EQ(part->getPosition(), expected[i]) << i;
        EXPECT_EQ(part->drawLayer, kSubCreditDrawLayer);
        ++i;
    }
    EXPECT_EQ(roll->background->getMotion().getPosition(), IceVector3(8.0f, -8.0f, 0.0f));
    EXPECT_EQ(roll->background->getPosition(), IceVector3(8.0f, -8.0f, 0.0f));
    // The pictures sit at their parts' origins, on the roll's draw layer.
    EXPECT_EQ(roll->background->picture->getPosition(), IceVector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(roll->background->picture->seq->getLayer(), kSubCreditDrawLayer);
    roll->requestEnd();
    step(1);
}

class cSubCreditNoSetsTest : public cSubCreditTest
{
protected:
    bool loadsSets() const override { return false; }
};

TEST_F(cSubCreditNoSetsTest, ARollWithoutItsSpriteSetsStillFinishesAndSaysSo)
{
    cMissingData::forget();
    testing::internal::CaptureStderr();
    setTimeStep(kSubCreditFastStep);
    makeRoll(true);
    const bool ended = runToEnd(kSubCreditFastLimit);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ended);
    EXPECT_EQ(pages().size(), static_cast<size_t>(kSubCreditPages));
    EXPECT_NE(said.find("cSubCredit: sprite set \"Staffroll_Picture00.osb\" is missing"), std::string::npos)
        << said;
    EXPECT_NE(said.find("cSubCredit: sprite set \"Staffroll_Text00.osb\" is missing"), std::string::npos)
        << said;
}

/// The test scene's roll, run frame by frame.
class cSubCreditSceneTest : public cSubCreditTest
{
protected:
    bool loadsSets() const override { return false; }

    /// Pushes the test scene and runs until it has built its roll, watched from the frame it is built in.
    cSubCreditRollScene* pushRollScene(bool alternate)
    {
        cSubCreditRollScene::sAlternate = alternate;
        // In place of the plain scene: a scene pushed over one that is not drawn would draw into that scene's
        // picture, which nothing clears then.
        scenes().put(kSceneId, [](cSceneManager* m, IceWndView* v, cSceneParams* p, cScene* parent) -> cScene*
                     { return new cSubCreditRollScene(m, v, p, parent); });
        duringFrame([] { EXPECT_TRUE(manager()->push(kSceneId, nullptr, true, false)); });
        mScene = nullptr;
        auto* scene = dynamic_cast<cSubCreditRollScene*>(manager()->getTopScene());
        EXPECT_NE(scene, nullptr);
        if (scene != nullptr)
        {
            EXPECT_TRUE(runUntil([this] { return mRoll.get() != nullptr; }, 60));
        }
        return scene;
    }
};

TEST_F(cSubCreditSceneTest, TheWholeRollReachesFinishedAtThePageTimesItsScriptGives)
{
    ASSERT_NE(pushRollScene(false), nullptr);
    ASSERT_TRUE(runToEnd(6000));
    // A page of pictures: its build frame, the in motion and two frames for the picture, part and roll to
    // hand the end on, 240 frames, the out motion and its hand-over, 10 frames, and the frame stepping past
    // its end record. The last page fades through the palette instead: 24 frames and the hand-over each way.
    const int32_t motion = static_cast<int32_t>(kSubCreditMotionFrames);
    const int32_t show = static_cast<int32_t>(kSubCreditShowFrames);
    const int32_t gap = static_cast<int32_t>(kSubCreditGapFrames);
    const int32_t picturePage = 1 + (motion + 2) + show + (motion + 2) + gap + 1;
    const int32_t palette = 4 * static_cast<int32_t>(kSubCreditPaletteStepFrames);
    const int32_t lastPage = 1 + (palette + 2) + show + (palette + 2) + gap + 1;
    const std::vector<cSubCreditSample> walk = pages();
    ASSERT_EQ(walk.size(), static_cast<size_t>(kSubCreditPages));
    const int32_t start = walk[0].frame;
    for (size_t page = 0; page < walk.size(); ++page)
    {
        EXPECT_EQ(walk[page].frame, start + static_cast<int32_t>(page) * picturePage) << "page " << page + 1;
    }
    const int32_t end = start + (kSubCreditPages - 1) * picturePage + lastPage;
    const cSubCreditSample* finished = firstFrom(start, [](const cSubCreditSample& s) { return s.finished; });
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(finished->frame, end);
    EXPECT_LT(end - start, 6000);
    EXPECT_FALSE(finished->rollShown);
    EXPECT_TRUE(at(end - 1)->rollShown);
}

/// The same scene drawn by the OpenGL device; only the frames kept are drawn.
class cSubCreditPixelTest : public cSubCreditSceneTest
{
protected:
    cOptions gameOptions() override
    {
        cOptions options;
        options.openGL = true;
        options.drawOnlyCaptured = true;
        return options;
    }
    /// Draws the next frame, keeps it as test-output/<name>.png and, with ICE_SHOT_FOLDER set, copies it
    /// there.
    void capture(const std::string& name)
    {
        captureNextFrame();
        step(1);
        ASSERT_GT(frameWidth(), 0);
        EXPECT_TRUE(keepPicture(name));
    }
    static bool isBlack(uint32_t argb) { return (argb & 0x00FFFFFFu) == 0; }
    /// Red, green and blue within `slack` of the colour (0xRRGGBB).
    static bool near(uint32_t argb, uint32_t rgb, int32_t slack = 12)
    {
        for (int32_t shift : {16, 8, 0})
        {
            const int32_t a = static_cast<int32_t>((argb >> shift) & 0xFFu);
            const int32_t b = static_cast<int32_t>((rgb >> shift) & 0xFFu);
            if (std::abs(a - b) > slack)
            {
                return false;
            }
        }
        return true;
    }
};

TEST_F(cSubCreditPixelTest, PageOnesPicturesAndTheLastPagesCopyrightLandWhereTheScriptPutsThem)
{
    ASSERT_NE(pushRollScene(false), nullptr);
    // Page 1 at rest.
    ASSERT_TRUE(runUntil(
        [this] { return !mSamples.empty() && mSamples.back().firstMotion == IceNameHash("01_Wait"); }, 120));
    step(20);
    capture("credits");
    // The background board (384 x 208, dark blue) fills the screen's middle, its page line near its top; the
    // text's pale panel (240 x 32) sits on the centre; outside the board the screen is black.
    const uint32_t board = 0x1A296B;
    const uint32_t panel = 0xF5E08C;
    EXPECT_TRUE(near(screenPixel(0.0f, 50.0f), board)) << std::hex << screenPixel(0.0f, 50.0f);
    EXPECT_TRUE(near(screenPixel(-180.0f, -90.0f), board)) << std::hex << screenPixel(-180.0f, -90.0f);
    EXPECT_TRUE(lightNear(0.0f, 84.0f, 8.0f)) << "the board's line naming its page";
    EXPECT_TRUE(near(screenPixel(0.0f, 13.0f), panel)) << std::hex << screenPixel(0.0f, 13.0f);
    EXPECT_TRUE(near(screenPixel(-116.0f, -12.0f), panel)) << std::hex << screenPixel(-116.0f, -12.0f);
    EXPECT_TRUE(near(screenPixel(0.0f, 30.0f), board)) << "the panel ends 16 pixels over the centre";
    EXPECT_TRUE(isBlack(screenPixel(196.0f, 0.0f)));
    EXPECT_TRUE(isBlack(screenPixel(0.0f, 110.0f)));

    // The last page at rest: its closing panel on the centre, the copyright line 96 pixels under it.
    setTimeStep(kSubCreditFastStep);
    ASSERT_TRUE(runUntil([this] { return pages().size() == static_cast<size_t>(kSubCreditPages); },
                         kSubCreditFastLimit));
    setTimeStep(1.0f);
    ASSERT_TRUE(runUntil(
        [this]
        {
            return !mSamples.empty() && !mSamples.back().firstBusy &&
                   mSamples.back().firstColour == cSubBase::kFadePalette[4];
        },
        60));
    step(2);
    capture("credits-last-page");
    EXPECT_TRUE(near(screenPixel(0.0f, 13.0f), panel)) << std::hex << screenPixel(0.0f, 13.0f);
    EXPECT_TRUE(lightNear(0.0f, -96.0f, 6.0f, 0x80)) << "the copyright line";
    EXPECT_TRUE(isBlack(screenPixel(0.0f, -60.0f)));
    EXPECT_TRUE(isBlack(screenPixel(0.0f, -120.0f + 6.0f)));
    EXPECT_TRUE(isBlack(screenPixel(0.0f, 50.0f))) << "no background behind the last page";
}
} // namespace

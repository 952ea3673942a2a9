/*
 * Tests cHudGuide, the guide bar whose single text line turns into a ticker when it is too wide
 * for its mode's text area, together with cScene's helpers that make one guide and feed it texts.
 * The fixture pushes a plain scene and sets English so that key lookups give English text. run
 * steps one frame at a time and records the line's x and visibility. runLength then measures how
 * long a sample repeats, so rests, scroll steps and blinks show up as runs of known lengths. The
 * tests expect a 120-frame rest at the start, a 60-frame rest at the end and 6 frames blinked off.
 */
#include "game/hud/cHudGuide.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "game/framework/cTextSprite.h"
#include "tests/game/framework/cGameSceneTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Hash of the common text table, the one the key lookups below read.
constexpr uint32_t kCommonText = IceNameHash("CommonText.ttb");
/// Wide enough to scroll in either text area.
const std::string kLongText = [] {
    std::string text;
    for (int32_t i = 0; i < 5; ++i)
    {
        text += "Decide and cancel ";
    }
    return text;
}();

/// What the guide shows after one frame.
struct cSample
{
    float x = 0.0f;
    bool shown = true;
};

class cHudGuideTest : public cGameSceneTest
{
protected:
    void SetUp() override
    {
        cGameSceneTest::SetUp();
        mScene = pushScene<cPlainScene>();
        ASSERT_NE(mScene, nullptr);
        // English is set so that the key YES resolves to "Yes" below.
        sApplication::instance()->setLanguage(sApplication::kLanguageEnglish);
    }

    cHudGuide* makeGuide(int32_t mode)
    {
        // The arguments 3 and 4 show up in the first test as the bar's layer and the text sprite's
        // pass.
        return place(new cHudGuide(mode, nullptr, 3, 4), cScene::kGuideLayer);
    }

    /// Steps `frames` frames and records the line's position and visibility after each.
    std::vector<cSample> run(cHudGuide* guide, int32_t frames)
    {
        std::vector<cSample> samples;
        for (int32_t i = 0; i < frames; ++i)
        {
            step(1);
            // Each sample is taken after its step, so sample i shows the state after frame i + 1.
            samples.push_back({guide->getTextPosition().x, guide->getTextSprite()->isVisible()});
        }
        return samples;
    }

    /// Length of the run of samples from `from` on that equal the one at `from`.
    static int32_t runLength(const std::vector<cSample>& s, size_t from)
    {
        size_t i = from;
        // x is compared exactly. Positions only ever change by whole or half units from the start,
        // so equal positions compare equal.
        while (i < s.size() && s[i].x == s[from].x && s[i].shown == s[from].shown)
        {
            ++i;
        }
        // Gives at least 1 when from is in range and 0 when from is past the end.
        return static_cast<int32_t>(i - from);
    }

    cScene* mScene = nullptr;
};
} // namespace

TEST_F(cHudGuideTest, EachModeHasItsTextAreaAndOnlyTheTextOnlyModeLacksTheBar)
{
    struct Case
    {
        int32_t mode;
        float areaWidth;
        float startX;
        float threshold;
        bool bar;
    };
    // Expected geometry per mode. Text-only shares the normal mode's area, start and threshold and
    // differs only by having no bar.
    const Case cases[] = {
        {cHudGuide::kModeNormal, 800.0f / 3.0f, -192.0f, 1456.0f / 3.0f, true},
        {cHudGuide::kModeNarrow, 200.0f, -156.0f, 352.0f, true},
        {cHudGuide::kModeTextOnly, 800.0f / 3.0f, -192.0f, 1456.0f / 3.0f, false},
    };
    for (const Case& c : cases)
    {
        cHudGuide* guide = makeGuide(c.mode);
        step(1);
        EXPECT_FLOAT_EQ(guide->getAreaWidth(), c.areaWidth) << c.mode;
        EXPECT_FLOAT_EQ(guide->getStartX(), c.startX) << c.mode;
        EXPECT_FLOAT_EQ(guide->scrollThreshold(), c.threshold) << c.mode;
        EXPECT_FLOAT_EQ(guide->getTextPosition().x, c.startX) << c.mode;
        EXPECT_STREQ(guide->getText().getText(), "") << "a new bar shows an empty line";
        ASSERT_NE(guide->getTextSprite(), nullptr);
        EXPECT_EQ(guide->getTextSprite()->getPass(), 4) << c.mode;
        const IceVector3 at = guide->getTextSprite()->getLocalMatrix().getTranslation();
        EXPECT_FLOAT_EQ(at.x, c.startX) << c.mode;
        // Both modes place the line at y -100.
        EXPECT_FLOAT_EQ(at.y, -100.0f) << "the line stands below the bar";
        IceObjSeq* bar = guide->getBar().getObjSeq();
        if (c.bar)
        {
            ASSERT_NE(bar, nullptr) << c.mode;
            EXPECT_EQ(bar->getCurrentHash(), IceNameHash("GuideScroll00"));
            EXPECT_TRUE(bar->getSetup()->hasSequence(*bar, IceNameHash("GuideScroll00")));
            EXPECT_EQ(bar->getLayer(), 3);
        }
        else
        {
            EXPECT_EQ(bar, nullptr) << "text only";
        }
        // Ends each guide before the next case places another.
        guide->requestEnd();
        step(1);
    }
}

// "Decide" is narrower than the threshold, so it does not scroll. Over 600 frames x stays at -192
// and the line never blinks off.
TEST_F(cHudGuideTest, ALineThatFitsNeverMovesNorBlinks)
{
    cHudGuide* guide = makeGuide(cHudGuide::kModeNormal);
    guide->startOpen("Decide");
    EXPECT_GT(guide->getTextWidth(), 0.0f);
    EXPECT_FALSE(guide->scrolls(guide->getTextWidth()));
    const std::vector<cSample> samples = run(guide, 600);
    EXPECT_EQ(runLength(samples, 0), 600);
    EXPECT_FLOAT_EQ(samples.back().x, -192.0f);
    EXPECT_TRUE(samples.back().shown);
}

// A long line rests at its start, scrolls one unit a frame until its end has passed the far side, rests,
// blinks off, comes back at the start and rests again before the next scroll.
TEST_F(cHudGuideTest, ALongLineRunsAsATickerOverAndOver)
{
    struct Case
    {
        int32_t mode;
        float startX;
    };
    for (const Case& c : {Case{cHudGuide::kModeNormal, -192.0f}, Case{cHudGuide::kModeNarrow, -156.0f}})
    {
        cHudGuide* guide = makeGuide(c.mode);
        guide->startOpen(kLongText.c_str());
        const float width = guide->getTextWidth();
        ASSERT_TRUE(guide->scrolls(width)) << width;
        // Scrolled out when x + width < -startX: whole steps from startX.
        int32_t scrollFrames = 1;
        // Counts the smallest n with startX - n + width < -startX. For example, with startX -192
        // and a width of 500, the loop runs while 308 - n >= 192 and stops at n = 117.
        while (c.startX - static_cast<float>(scrollFrames) + width >= -c.startX)
        {
            ++scrollFrames;
        }
        // One cycle is the start rest, the scroll, the end rest and the blink. The extra 122
        // frames cover the second start rest and the first scroll step after it, which is sample
        // cycle + 120.
        const int32_t cycle = 120 + scrollFrames + 60 + 6;
        const std::vector<cSample> s = run(guide, cycle + 122);

        size_t at = 0;
        EXPECT_EQ(runLength(s, at), 120) << "the first rest, mode " << c.mode;
        EXPECT_FLOAT_EQ(s[at].x, c.startX);
        at += 120;
        for (int32_t i = 0; i < scrollFrames; ++i)
        {
            ASSERT_FLOAT_EQ(s[at + i].x, c.startX - static_cast<float>(i + 1)) << i;
            ASSERT_TRUE(s[at + i].shown);
        }
        // at now points at the last scroll frame. The line stays there for 60 more frames, hence
        // the run of 1 + 60.
        at += static_cast<size_t>(scrollFrames) - 1;
        EXPECT_LT(s[at].x + width, -c.startX);
        EXPECT_EQ(runLength(s, at), 1 + 60) << "the end rest";
        at += 61;
        // Index 120 + scrollFrames + 60: the first frame of the blink.
        EXPECT_FALSE(s[at].shown) << "blinked off";
        EXPECT_EQ(runLength(s, at), 6);
        at += 6;
        EXPECT_TRUE(s[at].shown);
        EXPECT_FLOAT_EQ(s[at].x, c.startX) << "back at the start";
        EXPECT_EQ(runLength(s, at), 120);
        at += 120;
        EXPECT_FLOAT_EQ(s[at].x, c.startX - 1.0f) << "and scrolling again";
        guide->requestEnd();
        step(1);
    }
}

// A new line given mid-scroll snaps back to the start at once and restarts the 120-frame rest. A
// short line given mid-scroll then stays at the start.
TEST_F(cHudGuideTest, ANewLineMidScrollStartsOverAtTheStart)
{
    cHudGuide* guide = makeGuide(cHudGuide::kModeNormal);
    guide->startOpen(kLongText.c_str());
    (void)run(guide, 150);
    ASSERT_LT(guide->getTextPosition().x, -192.0f) << "scrolling";

    const std::string other = "Other " + kLongText;
    guide->startOpen(other.c_str());
    EXPECT_FLOAT_EQ(guide->getTextPosition().x, -192.0f) << "at once";
    EXPECT_STREQ(guide->getText().getText(), other.c_str());
    const std::vector<cSample> s = run(guide, 125);
    EXPECT_EQ(runLength(s, 0), 120);
    // The first frame after the fresh rest moves one unit, from -192 to -193.
    EXPECT_FLOAT_EQ(s[120].x, -193.0f);

    // A short line in the middle of a scroll stands still at the start.
    (void)run(guide, 30);
    guide->startOpen("OK");
    const std::vector<cSample> still = run(guide, 400);
    EXPECT_EQ(runLength(still, 0), 400);
    EXPECT_FLOAT_EQ(still[0].x, -192.0f);
}

// Time scale 0.5 doubles the rest to 240 frames and halves each scroll step, to -192.5 and then
// -193.
TEST_F(cHudGuideTest, AtHalfSpeedTheScrollAndTheRestsStretch)
{
    cHudGuide* guide = makeGuide(cHudGuide::kModeNormal);
    guide->setTimeScale(0.5f);
    guide->startOpen(kLongText.c_str());
    const std::vector<cSample> s = run(guide, 250);
    EXPECT_EQ(runLength(s, 0), 240) << "120 frames of the bar's time";
    EXPECT_FLOAT_EQ(s[240].x, -192.5f);
    EXPECT_FLOAT_EQ(s[241].x, -193.0f);
}

// Texts sent before any guide exists are dropped, and createGuide makes only one guide per scene,
// parented to the scene on the guide layers. A missing key or a table that is not loaded shows
// NotFound[key], with the key printed as is. showSceneGuide run inside a scene frame makes a
// hidden guide visible again. Once the guide is gone the scene forgets it and can make a new one.
TEST_F(cHudGuideTest, TheSceneMakesOneGuideAndFeedsItTextsAndKeys)
{
    // Without a guide bar the texts go nowhere.
    mScene->setGuideText("nothing");
    mScene->setGuideTextByKey(kCommonText, "YES");
    // Called outside any frame with no guide placed: it must not make one.
    cWork::showSceneGuide();
    EXPECT_EQ(mScene->getGuide(), nullptr);

    mScene->createGuide();
    cHudGuide* guide = mScene->getGuide();
    ASSERT_NE(guide, nullptr);
    mScene->createGuide();
    EXPECT_EQ(mScene->getGuide(), guide) << "one guide bar a scene";
    EXPECT_EQ(guide->getLayer(), cScene::kGuideLayer);
    EXPECT_EQ(guide->getTransformParent(), static_cast<IceObjParams*>(mScene));
    EXPECT_EQ(guide->getMode(), cHudGuide::kModeNormal);
    EXPECT_EQ(guide->getBar().getObjSeq()->getLayer(), cScene::kGuideDrawLayer);
    EXPECT_EQ(guide->getTextSprite()->getPass(), cScene::kGuideDrawLayer);

    struct Case
    {
        const char* key;
        const char* shown;
    };
    const Case cases[] = {
        {"YES", "Yes"},
        {"OK", "OK"}, // from the fallback language
        {"NO_SUCH_KEY", "NotFound[NO_SUCH_KEY]"},
        {"%s%n", "NotFound[%s%n]"},
    };
    for (const Case& c : cases)
    {
        mScene->setGuideTextByKey(kCommonText, c.key);
        EXPECT_STREQ(guide->getText().getText(), c.shown) << c.key;
    }
    mScene->setGuideTextByKey(IceNameHash("NoSuchTable.ttb"), "YES");
    EXPECT_STREQ(guide->getText().getText(), "NotFound[YES]") << "a table that is not loaded";
    mScene->setGuideText("plain");
    EXPECT_STREQ(guide->getText().getText(), "plain");

    guide->setVisible(false);
    // Run inside a frame of mScene, where it shows the guide that was just hidden.
    duringFrameIn(mScene, [] { cWork::showSceneGuide(); });
    EXPECT_TRUE(guide->getOwnVisible());

    // The weak link lets the test see the guide removed after requestEnd.
    IceWeakLink<cHudGuide> gone = guide;
    guide->requestEnd();
    step(1);
    ASSERT_EQ(gone.get(), nullptr);
    EXPECT_EQ(mScene->getGuide(), nullptr);
    mScene->createGuide();
    EXPECT_NE(mScene->getGuide(), nullptr) << "a new bar once the old one is gone";
}

/*
 * Checks the sub-screen title bar through the cSubTest fixture: its two parts (the strip in
 * background and the word in caption), the caption table, the handling of out-of-range indices,
 * the fade timing and how fades and setCaptionColor share the caption's colour. Each test builds
 * the bar between frames with build, advances frames with step and calls into the bar with the
 * scene current through now. barColourName turns a colour back into a name so that expectations
 * read as palette steps "s0" to "s4", "grey" or "?".
 */
#include "game/sub/cSubTitleBar.h"

#include "engine/world/IcePlayer.h"
#include "tests/game/sub/cSubTestFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using cSubTitleBarTest = cSubTest;

/// The palette step a colour is, "grey" for the dimmed caption colour, "?" for neither.
std::string barColourName(const IceColor& c)
{
    // The fade palette is searched before the caption colour table. A colour that is a palette
    // step is therefore named by its step even when it also equals a caption colour, which is why
    // colour 0 later reads as "s4".
    for (int32_t i = 0; i < cSubBase::kPaletteSteps; ++i)
    {
        if (cSubBase::kFadePalette[static_cast<size_t>(i)] == c)
        {
            return "s" + std::to_string(i);
        }
    }
    return c == cSubTitleBar::kCaptionColors[1] ? "grey" : "?";
}

// Reads the caption sequence's own mod colour, so the bar must already have a caption with a built
// seq.
std::string captionColour(const cSubTitleBar& bar)
{
    return barColourName(bar.caption->seq->getOwnModColor());
}
} // namespace

TEST_F(cSubTitleBarTest, TheStripAndTheCaptionStandOnTheBarInItsDrawLayer)
{
    // Caption index 5 on draw layer 25. One step runs the bar for a frame before its parts are
    // inspected.
    IceTSharedPointer<cSubTitleBar> bar = build<cSubTitleBar>([] { return new cSubTitleBar(5, 25); });
    step(1);
    ASSERT_TRUE(bar->background && bar->caption);
    EXPECT_EQ(bar->getType(), cWork::kKindSubScreen);
    EXPECT_EQ(bar->drawLayer, 25);
    EXPECT_EQ(bar->background->getPosition(), (IceVector3{0.0f, 104.0f, 0.0f}));
    EXPECT_EQ(bar->caption->getPosition(), (IceVector3{0.0f, 96.0f, 0.0f}));
    // Both parts must sit on the bar's draw layer and have the bar as their transform parent, so
    // that moving or hiding the bar carries them along.
    for (cSubBaseSeq* part : {bar->background.get(), bar->caption.get()})
    {
        ASSERT_TRUE(part->seq);
        EXPECT_EQ(part->seq->getLayer(), 25);
        EXPECT_EQ(part->getTransformParent(), bar.get()) << "moves and hides with the bar";
    }
    EXPECT_EQ(bar->background->seq->getCurrentHash(), IceNameHash("SubTitle_BG"));
    EXPECT_NE(bar->background->seq->getPlayer(), nullptr) << "the data set has the strip";
    EXPECT_EQ(bar->caption->seq->getCurrentHash(), IceNameHash("FILE_SELECT"));
    EXPECT_NE(bar->caption->seq->getPlayer(), nullptr) << "the data set has the word";
    // Only the strip has an in/out motion. The word fades through its colour instead, as the fade
    // test shows.
    EXPECT_TRUE(bar->background->hasInOut);
    EXPECT_FALSE(bar->caption->hasInOut);
}

TEST_F(cSubTitleBarTest, EveryCaptionOfTheTableIsAWordOfTheDataSet)
{
    IceTSharedPointer<cSubTitleBar> bar = build<cSubTitleBar>([] { return new cSubTitleBar(0, 25); });
    // Sixteen indices cover the whole caption table. The next test shows that 16 itself is already
    // out of range.
    for (int32_t index = 0; index < 16; ++index)
    {
        now([&] { bar->setCaption(index); });
        EXPECT_EQ(bar->caption->seq->getCurrentHash(),
                  IceNameHash(cSubTitleBar::kCaptions[static_cast<size_t>(index)]));
        EXPECT_NE(bar->caption->seq->getPlayer(), nullptr)
            << cSubTitleBar::kCaptions[static_cast<size_t>(index)];
    }
}

TEST_F(cSubTitleBarTest, AnIndexOutsideEitherTableChangesNothing)
{
    // A bad index given to the constructor leaves the caption's stay motion with empty text.
    for (const int32_t bad : {-1, 16, 1000})
    {
        IceTSharedPointer<cSubTitleBar> empty =
            build<cSubTitleBar>([&] { return new cSubTitleBar(bad, 25); });
        EXPECT_STREQ(empty->caption->stayMotion.getText(), "") << "built with " << bad << ": no word";
    }
    IceTSharedPointer<cSubTitleBar> bar = build<cSubTitleBar>([] { return new cSubTitleBar(15, 25); });
    // The colour is set to grey first, so any change caused by a bad index would show up as a
    // different name.
    now([&] { bar->setCaptionColor(1); });
    // INT32_MIN is added for the setters to cover the most negative value as well as the small and
    // large misses.
    for (const int32_t bad : {-1, 16, 1000, INT32_MIN})
    {
        now(
            [&]
            {
                bar->setCaption(bad);
                bar->setCaptionColor(bad);
            });
        step(1);
        // The word stays the one from index 15 and the colour stays grey after every bad call.
        EXPECT_EQ(bar->caption->seq->getCurrentHash(), IceNameHash("CONTROL_SETTINGS")) << bad;
        EXPECT_EQ(captionColour(*bar), "grey") << bad;
    }
    now([&] { bar->setCaptionColor(0); });
    EXPECT_EQ(captionColour(*bar), "s4") << "colour 0 is white";
}

TEST_F(cSubTitleBarTest, TheFadeInPlaysTheStripsInMotionAndEndsWithTheCaptionsColourFade)
{
    IceTSharedPointer<cSubTitleBar> bar = build<cSubTitleBar>([] { return new cSubTitleBar(0, 25); });
    step(1);
    // frames starts at 1 because the step just below already counts as the fade's first frame.
    now([&] { bar->startFadeIn(); });
    EXPECT_TRUE(bar->busy);
    step(1);
    EXPECT_EQ(bar->background->seq->getCurrentHash(), IceNameHash("SubTitle_BG_In"));
    int32_t frames = 1;
    while (bar->busy && frames < 100)
    {
        step(1);
        ++frames;
    }
    // The word's four palette steps of six frames from the fade's first frame; the word sees the last end a
    // frame later and the bar the word a frame after that. The 12-frame strip has long finished.
    EXPECT_EQ(frames, 27);
    EXPECT_EQ(captionColour(*bar), "s4");
    EXPECT_EQ(bar->background->seq->getCurrentHash(), IceNameHash("SubTitle_BG"));

    // A caption changed once the bar is in shows at once, with no in motion.
    const std::vector<int32_t> before = framesOf("seq", IceNameHash("SubTitle_BG_In"));
    now([&] { bar->setCaption(9); });
    EXPECT_EQ(bar->caption->seq->getCurrentHash(), IceNameHash("GAME_OVER"));
    // The word's last play frame equals the current frame, so it started inside the now call
    // rather than on a later update.
    EXPECT_EQ(framesOf("seq", IceNameHash("GAME_OVER")).back(), frame()) << "played in the call";
    step(3);
    EXPECT_EQ(framesOf("seq", IceNameHash("SubTitle_BG_In")), before);
    EXPECT_EQ(bar->caption->seq->getCurrentHash(), IceNameHash("GAME_OVER"));
    EXPECT_EQ(captionColour(*bar), "s4");

    now([&] { bar->startFadeOut(); });
    step(1);
    EXPECT_EQ(bar->background->seq->getCurrentHash(), IceNameHash("SubTitle_BG_Out"));
    // The fade out must finish within 40 frames and leave the word at the darkest step, s0.
    ASSERT_TRUE(runUntil([&] { return !bar->busy; }, 40));
    EXPECT_EQ(captionColour(*bar), "s0");
}

TEST_F(cSubTitleBarTest, TheColourFadesWriteOverAChosenCaptionColour)
{
    IceTSharedPointer<cSubTitleBar> bar = build<cSubTitleBar>([] { return new cSubTitleBar(0, 25); });
    step(1);
    now(
        [&]
        {
            // A colour chosen just before the fade starts is overwritten on the fade's first
            // frame.
            bar->setCaptionColor(1);
            bar->startFadeIn();
        });
    step(1);
    EXPECT_EQ(captionColour(*bar), "s0") << "chosen before the fade";
    step(8);
    // A colour set mid-fade shows at once as grey, but the fade's next frame writes its own step
    // over it.
    now([&] { bar->setCaptionColor(1); });
    EXPECT_EQ(captionColour(*bar), "grey");
    step(1);
    EXPECT_EQ(captionColour(*bar), "s2") << "chosen during the fade";
    ASSERT_TRUE(runUntil([&] { return !bar->busy; }, 40));
    EXPECT_EQ(captionColour(*bar), "s4");
    // Once the fade has ended, nothing writes over the chosen colour any more.
    now([&] { bar->setCaptionColor(1); });
    step(5);
    EXPECT_EQ(captionColour(*bar), "grey") << "after the fade the chosen colour stays";
}

TEST_F(cSubTitleBarTest, EndingTheBarEndsBothParts)
{
    IceTSharedPointer<cSubTitleBar> bar = build<cSubTitleBar>([] { return new cSubTitleBar(3, 25); });
    step(1);
    // Weak links watch the two parts without keeping them alive.
    IceWeakLink<cSubBaseSeq> strip(bar->background.get());
    IceWeakLink<cSubBaseSeq> word(bar->caption.get());
    // requestEnd is sent to the bar only, and the test then drops its own reference. Two steps
    // later both parts must be gone too.
    now([&] { bar->requestEnd(); });
    bar.reset();
    step(2);
    EXPECT_EQ(strip.get(), nullptr);
    EXPECT_EQ(word.get(), nullptr);
}

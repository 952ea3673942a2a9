/*
 * Tests the help line: a strip, an optional under-strip and a text sprite whose text scrolls only
 * when it is wider than the strip. Before each test the fixture loads the BootReady.ttb text
 * table, and each guide is built from it on layer 29. setWidth sets a text and then forces the
 * width the scroller sees. trackX records the text's x frame by frame, and describeSpacing folds
 * those positions into runs of still and falling values so one string states a whole scroll cycle.
 * oneLineTexts and guideColourName turn the text sources and the fade palette into values the
 * tests can compare.
 */
#include "game/sub/cSubGuide.h"

#include "engine/world/IcePlayer.h"
#include "engine/world/cResStringTable.h"
#include "game/framework/cTextSprite.h"
#include "tests/game/sub/cSubTestFixture.h"
#include "tests/support/IceTestDataSet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
class cSubGuideTest : public cSubTest
{
protected:
    void SetUp() override
    {
        cSubTest::SetUp();
        betweenFrames([&] { mTable = new cResUpdaterLoadTTB("BootReady.ttb"); });
        // The table must be ready before any guide is built from it. The wait gives up after 100
        // frames, and a failed load stops the test here.
        ASSERT_TRUE(runUntil([&] { return mTable->resource()->ready() != 0; }, 100));
        ASSERT_EQ(mTable->failed(), 0);
    }
    void TearDown() override
    {
        mTable.reset();
        cSubTest::TearDown();
    }

    IceTSharedPointer<cSubGuide> makeGuide(bool withUnder = false)
    {
        // Layer 29 is the base: the test below finds the under-strip and the text on 29 and the
        // strip itself one layer above, on 30.
        return build<cSubGuide>([&] { return new cSubGuide("BootReady.ttb", 29, withUnder); });
    }

    /// Gives the help line a text of `width` pixels: any key, then the width the layout would have found.
    void setWidth(cSubGuide& guide, float width)
    {
        now(
            [&]
            {
                // setText lays out the key and stores its laid-out width, and it restarts the
                // scroll cycle from rest. Overwriting textWidth afterwards makes the scroller use
                // the chosen width whatever the key's real width is.
                guide.setText("PREPARE_SYSTEMDATA");
                guide.textWidth = width;
            });
    }

    /// The text's x after each of `frames` frames.
    std::vector<float> trackX(cSubGuide& guide, int32_t frames)
    {
        std::vector<float> xs;
        for (int32_t f = 0; f < frames; ++f)
        {
            step(1);
            // Each position is read from the sprite's local translation after a whole frame, so it
            // shows what is drawn and not only the scroller's own state.
            xs.push_back(guide.textSprite->getLocalMatrix().getTranslation().x);
            EXPECT_EQ(xs.back(), guide.scrollX) << "the text stands where the scroller put it, frame " << f;
        }
        return xs;
    }

    cResUpdaterLoadTTB::SPtr mTable;
};

/// The values as runs: "<count>x<value>" for a value that stays, "<count> down to <last>" for values that
/// fall frame after frame; values in tenths of a pixel.
std::string describeSpacing(const std::vector<float>& xs)
{
    // Worked example: {-160, -160, -160.5, -161} gives "2x-1600; " for the two equal values, then
    // "2 down to -1610; " because -160.5 and -161 each fall below the value before. Values are
    // scaled by 10 and cut toward zero by the int cast.
    std::string out;
    size_t i = 0;
    while (i < xs.size())
    {
        size_t j = i + 1;
        // The first value can never open a falling run, because it has nothing before it to
        // compare with.
        if (i > 0 && xs[i] < xs[i - 1])
        {
            while (j < xs.size() && xs[j] < xs[j - 1])
            {
                ++j;
            }
            out +=
                std::to_string(j - i) + " down to " + std::to_string(static_cast<int>(xs[j - 1] * 10)) + "; ";
        }
        else
        {
            // A still run counts the following values equal to its first one; a value that rises
            // breaks the run and starts a new one.
            while (j < xs.size() && xs[j] == xs[i])
            {
                ++j;
            }
            out += std::to_string(j - i) + "x" + std::to_string(static_cast<int>(xs[i] * 10)) + "; ";
        }
        i = j;
    }
    return out;
}

/// The one-line texts of a text table's source (tools/datagen/data/*.txt: "<key>:<language> <text>") by
/// language code: key and text. Texts with a line feed are a message window's, never a help line's.
std::map<std::string, std::vector<std::pair<std::string, std::string>>>
oneLineTexts(const std::string& source)
{
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> out;
    // The path is taken relative to the data set's sources directory. If the file is missing, the
    // expectation fails and the loop reads nothing, so the map comes back empty.
    std::ifstream in(IceTestDataSet::sources() + source);
    EXPECT_TRUE(in.good()) << source;
    for (std::string line; std::getline(in, line);)
    {
        const size_t colon = line.find(':');
        // The search for the space starts at the colon, so a space inside the key cannot end the
        // language code. Worked example: "OK:en Press A" adds ("OK", "Press A") under "en".
        const size_t space = line.find(' ', colon == std::string::npos ? 0 : colon);
        // The test rejects comment lines, lines without a colon or a following space, and lines
        // holding the two characters backslash and n, which mark a multi-line text.
        if (line.empty() || line[0] == '#' || colon == std::string::npos || space == std::string::npos ||
            line.find("\\n") != std::string::npos)
        {
            continue;
        }
        out[line.substr(colon + 1, space - colon - 1)].emplace_back(line.substr(0, colon),
                                                                    line.substr(space + 1));
    }
    return out;
}

std::string guideColourName(const IceColor& c)
{
    // Gives the colour's index in the fade palette as "s<index>", or "?" when no step matches it
    // exactly.
    for (int32_t i = 0; i < cSubBase::kPaletteSteps; ++i)
    {
        if (cSubBase::kFadePalette[static_cast<size_t>(i)] == c)
        {
            return "s" + std::to_string(i);
        }
    }
    return "?";
}
} // namespace

TEST_F(cSubGuideTest, TheStripTheUnderStripAndTheTextAreLaidOutOnTheirLayers)
{
    IceTSharedPointer<cSubGuide> plain = makeGuide(false);
    IceTSharedPointer<cSubGuide> full = makeGuide(true);
    step(1);
    // The guide built without the under-strip has none, and the one built with it also has its
    // strip and its text sprite.
    EXPECT_FALSE(plain->under);
    ASSERT_TRUE(full->under && full->window && full->textSprite);
    EXPECT_EQ(full->under->getPosition(), (IceVector3{0.0f, -87.0f, 0.0f}));
    EXPECT_EQ(full->under->seq->getLayer(), 29);
    EXPECT_EQ(full->under->seq->getCurrentHash(), IceNameHash("Guide_Scroll_Under"));
    EXPECT_FALSE(full->under->hasInOut);
    EXPECT_EQ(full->window->getPosition(), (IceVector3{0.0f, -87.0f, 0.0f}));
    EXPECT_EQ(full->window->seq->getLayer(), 30);
    EXPECT_EQ(full->window->seq->getCurrentHash(), IceNameHash("Guide_Scroll"));
    EXPECT_NE(full->window->seq->getPlayer(), nullptr) << "the data set has the strip";
    EXPECT_EQ(full->textSprite->getPass(), 29);
    // The text starts at x = -160, the rest position that every scroll test below expresses as
    // -1600 in tenths.
    EXPECT_EQ(full->textSprite->getLocalMatrix().getTranslation(), (IceVector3{-160.0f, -92.0f, 0.0f}));
    EXPECT_EQ(full->textSprite->getTextTableHash(), IceNameHash("BootReady.ttb"));
    // No text has been set yet, so the width is still zero.
    EXPECT_EQ(full->textWidth, 0.0f);
}

TEST_F(cSubGuideTest, ATextTakesItsLaidOutWidthAndNullShowsNothing)
{
    IceTSharedPointer<cSubGuide> guide = makeGuide();
    now([&] { guide->setText("CORRUPT_SYSTEMDATA"); });
    EXPECT_GT(guide->textWidth, 0.0f);
    // The stored width is exactly the laid-out extent of the text sprite.
    EXPECT_EQ(guide->textWidth, guide->textSprite->extent().width);
    EXPECT_FALSE(guide->textSprite->getTextSprite()->charBoxes().empty());
    now([&] { guide->setText(nullptr); });
    EXPECT_EQ(guide->textWidth, 0.0f);
    EXPECT_TRUE(guide->textSprite->getTextSprite()->charBoxes().empty());
    // With a width of zero, the text stays at rest for all 200 frames.
    EXPECT_EQ(describeSpacing(trackX(*guide, 200)), "200x-1600; ") << "a null text never scrolls";
}

TEST_F(cSubGuideTest, ATextUpToTheStripsWidthStandsStillAndAWiderOneRestsScrollsAndRestsAgain)
{
    struct Case
    {
        float width;
        int32_t frames;
        const char* seen;
    };
    // A pass moves the text half a pixel a frame until its end has passed x = 180 (400 wide: 120 frames
    // bring the end to 180 itself, the 121st past it), rests 30 frames and one more, and the next cycle
    // rests 60 frames at −160 again. 340.5 wide, the second step passes.
    const Case cases[] = {
        {340.0f, 300, "300x-1600; "},
        {340.5f, 70, "60x-1600; 2 down to -1610; 8x-1610; "},
        {400.0f, 300, "60x-1600; 121 down to -2205; 31x-2205; 60x-1600; 28 down to -1740; "},
    };
    for (const Case& c : cases)
    {
        IceTSharedPointer<cSubGuide> guide = makeGuide();
        // The frame stepped before setWidth lets the new guide finish its first update, so the
        // tracked cycle starts with the set width.
        step(1);
        setWidth(*guide, c.width);
        EXPECT_EQ(describeSpacing(trackX(*guide, c.frames)), c.seen) << c.width;
        // Ends each case's guide before the next case builds its own.
        now([&] { guide->requestEnd(); });
    }
}

TEST_F(cSubGuideTest, ChangingTheTextRestartsTheCycleFromTheRestPosition)
{
    IceTSharedPointer<cSubGuide> guide = makeGuide();
    setWidth(*guide, 400.0f);
    // 60 frames at rest and then about 20 frames moving bring the text to about -170, so it is
    // clearly past the rest position.
    step(80);
    EXPECT_LT(guide->scrollX, -160.0f);
    setWidth(*guide, 400.0f);
    // A new text puts the scroller back at rest at once, in the same call, without waiting for a
    // frame.
    EXPECT_EQ(guide->scrollX, -160.0f);
    EXPECT_EQ(describeSpacing(trackX(*guide, 61)), "60x-1600; 1 down to -1605; ");
}

TEST_F(cSubGuideTest, TheFadeInEndsWithTheStripsShorterInMotionBeforeTheTextIsWhite)
{
    IceTSharedPointer<cSubGuide> guide = makeGuide(true);
    setWidth(*guide, 400.0f);
    // 60 frames at rest and 10 moving frames leave the text at -160 - 5 = -165 when the fade
    // starts.
    step(70);
    now([&] { guide->startFadeIn(); });
    std::vector<std::string> colours;
    int32_t frames = 0;
    while (guide->busy && frames < 100)
    {
        step(1);
        ++frames;
        if (guide->busy)
        {
            EXPECT_EQ(guide->scrollX, -165.0f) << "the fade stops the scroller where it was";
        }
        // Only changes are recorded, so the vector holds each palette step reached once, in order.
        if (colours.empty() || colours.back() != guideColourName(guide->textSprite->getOwnModColor()))
        {
            colours.push_back(guideColourName(guide->textSprite->getOwnModColor()));
        }
    }
    EXPECT_EQ(guide->window->seq->getCurrentHash(), IceNameHash("Guide_Scroll"));
    EXPECT_EQ(framesOf("seq", IceNameHash("Guide_Scroll_In")).size(), 1u);
    // The 12-frame in motion ends the fade after the palette's second step: the text stays there.
    EXPECT_EQ(frames, 14);
    EXPECT_EQ(colours, (std::vector<std::string>{"s0", "s1", "s2"}));
    EXPECT_EQ(guideColourName(guide->textSprite->getOwnModColor()), "s2");
    EXPECT_EQ(guide->under->seq->getCurrentHash(), IceNameHash("Guide_Scroll_Under")) << "not faded";
    EXPECT_EQ(guide->under->seq->getOwnModColor(), cSubBase::kSelectedColor);
    EXPECT_EQ(guide->scrollX, -160.0f) << "the scroller starts over in the fade's last frame";
    // The scroller restarted during the fade's last frame, which used one rest frame, so only 59
    // remain before it moves.
    EXPECT_EQ(describeSpacing(trackX(*guide, 61)), "59x-1600; 2 down to -1610; ");

    now([&] { guide->startFadeOut(); });
    // The fade-out must end within 40 frames.
    ASSERT_TRUE(runUntil([&] { return !guide->busy; }, 40));
    EXPECT_EQ(framesOf("seq", IceNameHash("Guide_Scroll_Out")).size(), 1u);
    EXPECT_EQ(guideColourName(guide->textSprite->getOwnModColor()), "s2") << "from white, two steps down";
}

TEST_F(cSubGuideTest, TheTextAloneFadesInTwentyFourFramesWhileTheStripStays)
{
    IceTSharedPointer<cSubGuide> guide = makeGuide();
    setWidth(*guide, 400.0f);
    step(1);
    // The text first fades out and then fades back in. The strip's own motion stays on
    // Guide_Scroll both times.
    for (const bool in : {false, true})
    {
        now([&] { in ? guide->startFadeInText() : guide->startFadeOutText(); });
        int32_t frames = 0;
        while (guide->busy && frames < 100)
        {
            step(1);
            ++frames;
        }
        // Four steps of six frames from the fade's first frame; the fade sees the last one end a frame later.
        EXPECT_EQ(frames, 26);
        // Fading in reaches step 4 of the palette, and fading out reaches step 0.
        EXPECT_EQ(guideColourName(guide->textSprite->getOwnModColor()), in ? "s4" : "s0");
        EXPECT_EQ(guide->window->seq->getCurrentHash(), IceNameHash("Guide_Scroll"));
    }
    EXPECT_TRUE(framesOf("seq", IceNameHash("Guide_Scroll_In")).empty());
    EXPECT_TRUE(framesOf("seq", IceNameHash("Guide_Scroll_Out")).empty());
}

// The help line of every screen fits its strip in every language: the widest help text of each table a help
// line reads, in Japanese and in English, is laid out inside the strip, shrunk no more than legibly, and
// stands still.
TEST_F(cSubGuideTest, TheWidestHelpTextOfEachTableAndLanguageFitsTheStrip)
{
    struct Table
    {
        const char* file;
        const char* source;
    };
    const Table tables[] = {{"Patch:Calibration.ttb", "Calibration.txt"},
                            {"Save.ttb", "Save.txt"},
                            {"Patch:Option.ttb", "Option.txt"},
                            {"PauseMenu.ttb", "PauseMenu.txt"},
                            {"GameOver.ttb", "GameOver.txt"}};
    const std::pair<const char*, int32_t> languages[] = {{"ja", sApplication::kLanguageJapanese},
                                                         {"en", sApplication::kLanguageEnglish}};
    // The language is switched for each table, so the current one is saved here and set back at
    // the end.
    const int32_t before = sApplication::instance()->getLanguage();
    bool overflowedBefore = false;
    for (const Table& table : tables)
    {
        cResUpdaterLoadTTB::SPtr loaded;
        betweenFrames([&] { loaded = new cResUpdaterLoadTTB(table.file); });
        ASSERT_TRUE(runUntil([&] { return loaded->resource()->ready() != 0; }, 100)) << table.file;
        ASSERT_EQ(loaded->failed(), 0) << table.file;
        const auto texts = oneLineTexts(table.source);
        for (const auto& [code, language] : languages)
        {
            SCOPED_TRACE(std::string(table.source) + " " + code);
            ASSERT_FALSE(texts.at(code).empty());
            sApplication::instance()->setLanguage(language);
            IceTSharedPointer<cSubGuide> guide =
                build<cSubGuide>([&] { return new cSubGuide(table.file, 29, false); });
            // The widest text as one line, laid out by the help line's own text sprite without its box.
            std::string widestKey;
            float widest = 0.0f;
            now(
                [&]
                {
                    // A zero fit box lets each text lay out at its natural one-line width, so the
                    // widest key is found without any shrinking.
                    guide->textSprite->setFitBox(0.0f, 0.0f);
                    for (const auto& [key, text] : texts.at(code))
                    {
                        (void)guide->textSprite->setTextByKey(0, 0, key.c_str());
                        if (guide->textSprite->extent().width > widest)
                        {
                            widest = guide->textSprite->extent().width;
                            widestKey = key;
                        }
                    }
                    // Puts the real fit box back before the widest key is set through the guide,
                    // so the checks below see the fitted layout.
                    guide->textSprite->setFitBox(cSubGuide::kFitWidth, cSubGuide::kStripHeight);
                    guide->setText(widestKey.c_str());
                });
            // Records whether any natural width was wider than the scroll width. The final check
            // needs this to show that the fit box, and not short texts, keeps the help lines
            // inside the strip.
            overflowedBefore = overflowedBefore || widest > cSubGuide::kScrollWidth;
            const IceSFontEng::IceTextSprite::IceBounds drawn = guide->textSprite->extent();
            SCOPED_TRACE(widestKey);
            EXPECT_GT(drawn.width, 0.0f);
            EXPECT_LE(drawn.width, cSubGuide::kFitWidth);
            EXPECT_LE(drawn.height, cSubGuide::kStripHeight);
            EXPECT_EQ(guide->textWidth, drawn.width);
            EXPECT_GE(guide->textSprite->getFitScale(), 0.6f) << "letters shrunk past reading";
            // 90 frames is longer than the 60-frame rest, so a text that scrolled would have left
            // the rest position by now.
            step(90);
            EXPECT_EQ(guide->scrollX, cSubGuide::kRestX) << "a text that fits never scrolls";
            now([&] { guide->requestEnd(); });
        }
    }
    EXPECT_TRUE(overflowedBefore) << "some help text is wider than the strip as one line";
    sApplication::instance()->setLanguage(before);
}

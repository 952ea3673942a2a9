/*
 * Tests the calibration sub-screen against the Calibration00 sprite set and the Calibration text
 * table, which the fixture loads between frames and waits for before each test. The tests check
 * that the help text fits between the pad drawing and the help strip in each language, and they
 * check the initial layout and passes. They check the picture and caption that each button index
 * selects, with unknown indices falling back to the plain pad. They also check fades whose end is
 * set by the texts' palette fade rather than the pad's motion. colourName and showsText reduce a
 * colour to a palette name and a text sprite to whether it lays out any characters.
 */
#include "game/sub/cSubCalibration.h"

#include "engine/world/IcePlayer.h"
#include "engine/world/cResStringTable.h"
#include "game/framework/cTextSprite.h"
#include "game/sub/cSubGuide.h"
#include "tests/game/sub/cSubTestFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace
{
class cSubCalibrationTest : public cSubTest
{
protected:
    void SetUp() override
    {
        cSubTest::SetUp();
        betweenFrames(
            [&]
            {
                mPad = new IceResUpdaterLoadOSB("Patch:Calibration00.osb", false);
                mTable = new cResUpdaterLoadTTB("Patch:Calibration.ttb");
            });
        // Waits up to 100 frames for the table to be ready, then fails the test if either load
        // failed instead of running without the resources.
        ASSERT_TRUE(runUntil([&] { return mTable->resource()->ready() != 0; }, 100));
        ASSERT_EQ(mTable->failed(), 0);
        ASSERT_EQ(mPad->failed(), 0);
    }
    void TearDown() override
    {
        mPad.reset();
        mTable.reset();
        cSubTest::TearDown();
    }

    IceResUpdaterLoadOSB::SPtr mPad;
    cResUpdaterLoadTTB::SPtr mTable;
};

std::string colourName(const IceColor& c)
{
    for (int32_t i = 0; i < cSubBase::kPaletteSteps; ++i)
    {
        if (cSubBase::kFadePalette[static_cast<size_t>(i)] == c)
        {
            return "s" + std::to_string(i);
        }
    }
    return "?";
}

bool showsText(const cTextSprite& text)
{
    // A sprite with no character boxes lays out nothing, which is how an empty caption is told
    // apart from a filled one.
    return !text.getTextSprite()->charBoxes().empty();
}
} // namespace

// The help of two lines in English and of one in Japanese stands between the pad drawing and the help strip,
// at its full size.
TEST_F(cSubCalibrationTest, TheHelpInEveryLanguageStandsAboveTheHelpStripUnshrunk)
{
    const int32_t before = sApplication::instance()->getLanguage();
    // The strip's top is its centre y plus half its height; the pad's bottom is taken as the pad's
    // centre y minus 48.
    const float stripTop = cSubGuide::kStripY + cSubGuide::kStripHeight / 2.0f;
    const float padBottom = cSubCalibration::kControllerPosition.y - 48.0f;
    for (const int32_t language : {sApplication::kLanguageJapanese, sApplication::kLanguageEnglish})
    {
        SCOPED_TRACE(language);
        sApplication::instance()->setLanguage(language);
        IceTSharedPointer<cSubCalibration> screen =
            build<cSubCalibration>([] { return new cSubCalibration(0); });
        const IceSFontEng::IceTextSprite::IceBounds help = screen->helpText->extent();
        const float y = cSubCalibration::kHelpPosition.y;
        EXPECT_TRUE(showsText(*screen->helpText));
        EXPECT_EQ(screen->helpText->getFitScale(), 1.0f);
        // y + top − height is the bottom of the last help line, so the lower bound keeps every
        // line above the strip.
        EXPECT_GE(y + help.top - help.height, stripTop) << "the last line above the strip";
        EXPECT_LE(y + help.top, padBottom) << "the first line below the pad";
        // Each language builds its own screen, ends it before the next language, and the original
        // language is restored afterwards.
        now([&] { screen->requestEnd(); });
        step(1);
    }
    sApplication::instance()->setLanguage(before);
}

TEST_F(cSubCalibrationTest, ThePadTheHelpAndAnEmptyCaptionAreLaidOut)
{
    IceTSharedPointer<cSubCalibration> screen = build<cSubCalibration>([] { return new cSubCalibration(7); });
    step(1);
    ASSERT_TRUE(screen->controller && screen->helpText && screen->buttonCaption);
    EXPECT_EQ(screen->currentButton, 0);
    EXPECT_EQ(screen->drawLayer, 25);
    EXPECT_EQ(screen->controller->getPosition(), (IceVector3{-96.0f, 8.0f, 0.0f}));
    EXPECT_EQ(screen->controller->seq->getLayer(), 25);
    EXPECT_EQ(screen->controller->seq->getCurrentHash(), IceNameHash("Controller"));
    EXPECT_NE(screen->controller->seq->getPlayer(), nullptr);
    EXPECT_EQ(screen->helpText->getLocalMatrix().getTranslation(), (IceVector3{0.0f, -60.0f, 0.0f}));
    EXPECT_EQ(screen->buttonCaption->getLocalMatrix().getTranslation(), (IceVector3{21.0f, 24.0f, 0.0f}));
    // Both texts draw in the screen's pass 25 and read from the Calibration text table.
    for (const cTextSprite* text : {screen->helpText.get(), screen->buttonCaption.get()})
    {
        EXPECT_EQ(text->getPass(), 25);
        EXPECT_EQ(text->getTextTableHash(), IceNameHash("Calibration.ttb"));
    }
    EXPECT_TRUE(showsText(*screen->helpText));
    EXPECT_FALSE(showsText(*screen->buttonCaption));
}

TEST_F(cSubCalibrationTest, EachIndexShowsItsPictureAndCaptionAndAnyOtherThePlainPad)
{
    IceTSharedPointer<cSubCalibration> screen = build<cSubCalibration>([] { return new cSubCalibration(0); });
    struct Case
    {
        int32_t index;
        const char* motion;
        bool caption;
    };
    // Listed indices with a picture also get a caption; 12, 14 to 16, 1000, −1 and INT_MIN fall
    // back to the Controller motion with no caption.
    const Case cases[] = {
        {0, "UP", true},
        {4, "B", true},
        {5, "A", true},
        {11, "RT", true},
        {12, "Controller", false},
        {13, "START", true},
        {14, "Controller", false},
        {15, "Controller", false},
        {16, "Controller", false},
        {1000, "Controller", false},
        {3, "RIGHT", true},
        {-1, "Controller", false},
        {INT_MIN, "Controller", false},
    };
    for (const Case& c : cases)
    {
        // currentButton keeps the index as given even when it is out of range, and the in motion
        // stays Controller_In for every index.
        now([&] { screen->showButton(c.index); });
        EXPECT_EQ(screen->currentButton, c.index);
        EXPECT_EQ(screen->controller->seq->getCurrentHash(), IceNameHash(c.motion)) << c.index;
        EXPECT_NE(screen->controller->seq->getPlayer(), nullptr) << c.motion;
        EXPECT_EQ(showsText(*screen->buttonCaption), c.caption) << c.index;
        EXPECT_TRUE(screen->controller->hasInOut) << "the in and out motions are kept";
        EXPECT_STREQ(screen->controller->inMotion.getText(), "Controller_In");
    }
    // The caption is the row's text: START's is not UP's.
    now([&] { screen->showButton(13); });
    // START and UP have different character counts, which shows that the caption comes from the
    // row and is not fixed.
    const size_t start = screen->buttonCaption->getTextSprite()->charBoxes().size();
    now([&] { screen->showButton(0); });
    EXPECT_NE(screen->buttonCaption->getTextSprite()->charBoxes().size(), start);
}

TEST_F(cSubCalibrationTest, TheFadesEndWithTheTextsColourNotWithThePadsMotion)
{
    IceTSharedPointer<cSubCalibration> screen = build<cSubCalibration>([] { return new cSubCalibration(0); });
    step(1);
    for (const bool in : {true, false})
    {
        now([&] { in ? screen->startFadeIn() : screen->startFadeOut(); });
        step(1);
        EXPECT_EQ(screen->controller->seq->getCurrentHash(),
                  IceNameHash(in ? "Controller_In" : "Controller_Out"));
        EXPECT_EQ(colourName(screen->helpText->getOwnModColor()), in ? "s0" : "s4");
        // Counts from the request frame; the pad's 12-frame motion is over by frame 14, while the
        // texts' palette fade keeps the screen busy until frame 26 (1 + 4 × 6 + 1).
        int32_t frames = 1;
        while (screen->busy && frames < 100)
        {
            step(1);
            ++frames;
            if (frames == 14)
            {
                EXPECT_FALSE(screen->controller->busy) << "the 12-frame motion is over";
                EXPECT_TRUE(screen->busy) << "the texts are not";
            }
        }
        EXPECT_EQ(frames, 26) << "four palette steps of six frames, seen a frame after the last";
        for (const cTextSprite* text : {screen->helpText.get(), screen->buttonCaption.get()})
        {
            EXPECT_EQ(colourName(text->getOwnModColor()), in ? "s4" : "s0");
        }
        EXPECT_TRUE(screen->getOwnVisible());
    }
}

#include "game/framework/sApplication.h"

#include "engine/core/IceNameHash.h"
#include "engine/platform/IceSInputEng.h"
#include "engine/platform/host/IceAudioMixer.h"
#include "engine/render/IceSFontEng.h"
#include "engine/render/IceSWndEng.h"
#include "engine/render/IceTextSprite.h"
#include "engine/render/IceWndView.h"
#include "engine/world/cResStringTable.h"
#include "tests/game/support/cLocaleScope.h"
#include "tests/game/support/cRoomRunner.h"
#include "tests/support/FakeHostInput.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

namespace
{
class sApplicationTest : public cRoomRunner
{
protected:
    static sApplication& app() { return *sApplication::instance(); }
};

TEST_F(sApplicationTest, StartUpSetsTheFontTablesTextDefaultsLanguageSourceAndLoadsTheCommonResources)
{
    IceSFontEng* fonts = IceSFontEng::instance();
    ASSERT_NE(fonts, nullptr);
    // Tags are emoji names; "BtnLS" shows a trigger glyph, as the table has it.
    EXPECT_STREQ(fonts->emojiNames().at(IceNameHash("BtnA")).getText(), "Xbox_BtnB");
    EXPECT_STREQ(fonts->emojiNames().at(IceNameHash("BtnLS")).getText(), "Xbox_BtnLT");
    EXPECT_STREQ(fonts->emojiNames().at(IceNameHash("Dash")).getText(), "Xbox_BtnB");
    // The game's colours replace the engine's pastel ones.
    const IceColor red = fonts->colourNames().at(IceNameHash("red"));
    EXPECT_EQ(red.r, 1.0f);
    EXPECT_EQ(red.g, 0.0f);
    EXPECT_EQ(fonts->colourNames().at(IceNameHash("orange")).g, 0.5f);
    EXPECT_EQ(IceSFontEng::IceTextSprite::defaultSize(), 12.0f);
    EXPECT_EQ(IceSFontEng::IceTextSprite::defaultLineGap(), 4.0f);
    // The settings' defaults chose a language during start-up, so Japanese is already the fallback.
    EXPECT_EQ(app().getFallbackLanguage(), sApplication::kLanguageJapanese);

    app().setLanguage(4);
    EXPECT_STREQ(fonts->language().getText(), "de");
    EXPECT_EQ(cResStringTable::languages().current, 4);
    EXPECT_EQ(cResStringTable::languages().fallback, 0);

    ASSERT_TRUE(runUntil([] { return sApplication::instance()->isCommonResourceLoaded(); }, 120));
    EXPECT_FALSE(app().hasCommonResourceFailed());
    ASSERT_NE(app().getMainView(), nullptr);
}

TEST_F(sApplicationTest, AMissingCommonResourceEndsTheWaitAsAFailureInsteadOfABlackScreen)
{
    for (const char* missing : {"Parts00.osb", "Fade.osb", "CommonText.ttb", "Patch:BMPFont.bfb"})
    {
        stopGame();
        cOptions options;
        options.missingFiles = {missing};
        startGame(options);
        ASSERT_TRUE(runUntil([] { return sApplication::instance()->hasCommonResourceFailed(); }, 120))
            << missing;
        // The resources are not all there, so the logo scene must not go on as if they were.
        EXPECT_FALSE(app().isCommonResourceLoaded()) << missing;
    }
}

TEST_F(sApplicationTest, TheScreenScaleIsTheSmallerOfWidthOver400AndHeightOver239)
{
    IceWnd* root = IceSWndEng::instance()->getRootView();
    ASSERT_NE(root, nullptr);
    struct cCase
    {
        float width;
        float height;
        float scale;
    };
    for (const cCase c : {cCase{800, 478, 2.0f}, cCase{800, 480, 2.0f}, cCase{1200, 478, 2.0f},
                          cCase{400, 240, 1.0f}, cCase{1000, 717, 2.5f}})
    {
        root->setRect(0.0f, 0.0f, c.width, c.height);
        const IceMatrix& m = app().getMainScreenTransform().getLocalMatrix();
        EXPECT_FLOAT_EQ(m.getRow(0).x, c.scale) << c.width << " x " << c.height;
        EXPECT_FLOAT_EQ(m.getRow(1).y, c.scale) << c.width << " x " << c.height;
        EXPECT_FLOAT_EQ(m.getRow(2).z, 1.0f);
    }
}

TEST(sApplicationLanguage, TheLocalesLanguageChoosesTheTextLanguageAndNoLanguageReadsEnglish)
{
    struct cCase
    {
        const char* locale;
        int32_t language;
    };
    // Chinese and Korean are served in English; a real language the table does not list reads Japanese; the
    // portable locales and no locale at all name no language and read English.
    for (const cCase c :
         {cCase{"zh_CN.UTF-8", 1}, cCase{"de_DE.UTF-8", 4}, cCase{"en_US.UTF-8", 1}, cCase{"en_GB", 1},
          cCase{"es_ES", 5}, cCase{"fr_FR@euro", 2}, cCase{"it", 3}, cCase{"ko_KR.UTF-8", 1}, cCase{"nl_NL", 8},
          cCase{"pt_BR", 6}, cCase{"ru_RU.KOI8-R", 7}, cCase{"ja_JP.UTF-8", 0}, cCase{"sv_SE", 0},
          cCase{"english", 0}, cCase{"Cy_GB", 0}, cCase{"C", 1}, cCase{"C.UTF-8", 1}, cCase{"POSIX", 1},
          cCase{"", 1}, cCase{nullptr, 1}})
    {
        const char* name = c.locale != nullptr ? c.locale : "unset";
        EXPECT_EQ(sApplication::languageOfLocale(c.locale), c.language) << name;
        const cLocaleScope locale(c.locale);
        EXPECT_EQ(sApplication::getSystemLanguage(), c.language) << name;
    }
    // LC_ALL wins over LC_MESSAGES and LANG, as it does for every POSIX program; an empty one is not set.
    const cLocaleScope locale("ja_JP.UTF-8");
    ::setenv("LC_MESSAGES", "fr_FR.UTF-8", 1);
    EXPECT_EQ(sApplication::getSystemLanguage(), 2);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(sApplication::getSystemLanguage(), 1);
    ::setenv("LC_ALL", "", 1);
    EXPECT_EQ(sApplication::getSystemLanguage(), 2);
}

TEST_F(sApplicationTest, RandomNumbersShareOneSequenceAndTheFloatCanBeExactlyOne)
{
    IceRand reference;
    EXPECT_EQ(app().random(0), reference.random(0));
    EXPECT_EQ(app().random(7), reference.random(7));
    EXPECT_EQ(app().randomFloat(), reference.randomFloat());
    // This seed's first raw word is 0xFFFFFF98, one of the top 128, which single precision rounds up to 2^32.
    app().getRand().seed(91375606u);
    EXPECT_EQ(app().randomFloat(), 1.0f);
}

class sApplicationMusicTest : public sApplicationTest
{
protected:
    void SetUp() override
    {
        sApplicationTest::SetUp();
        ASSERT_TRUE(runUntil([] { return sApplication::instance()->isCommonResourceLoaded(); }, 120));
    }
};

TEST_F(sApplicationMusicTest, PlayingTheCurrentNumberRestartsNothingAndAfterItEndsTheSameNumberStartsAgain)
{
    app().playBgm(2);
    EXPECT_EQ(app().getBgmNumber(), 2);
    IceSSoundEng::IcePlayer* first = app().getBgmPlayer(0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(app().isBgmPlaying());
    // Channels the row's data does not fill stay empty.
    EXPECT_EQ(app().getBgmPlayer(1), nullptr);
    app().playBgm(2);
    EXPECT_EQ(app().getBgmPlayer(0), first);
    app().playBgm(42);
    app().playBgm(-1);
    EXPECT_EQ(app().getBgmNumber(), 2);

    // The half-second tone ends by itself; the engine's per-frame check then forgets the number.
    ASSERT_TRUE(
        runUntil([] { return sApplication::instance()->getBgmNumber() == sApplication::kNoBgm; }, 120));
    EXPECT_FALSE(app().isBgmPlaying());
    app().playBgm(2);
    EXPECT_EQ(app().getBgmNumber(), 2);
    EXPECT_NE(app().getBgmPlayer(0), nullptr);
    EXPECT_TRUE(app().isBgmPlaying());
}

TEST_F(sApplicationMusicTest, FadingOutStaggersTheChannelsByAnEighthOfTheTimeInSteps)
{
    app().playBgm(0);
    for (int32_t i = 0; i < 5; ++i)
    {
        ASSERT_NE(app().getBgmPlayer(i), nullptr) << "channel " << i;
    }
    app().fadeOutBgm(16.0f);
    EXPECT_EQ(app().getBgmNumber(), sApplication::kNoBgm);
    // The frame in which each channel's volume starts to fall.
    std::array<int32_t, 5> fadeStart = {-1, -1, -1, -1, -1};
    for (int32_t f = 1; f <= 12; ++f)
    {
        step(1);
        for (int32_t i = 0; i < 5; ++i)
        {
            const IceSSoundEng::IcePlayer* player = app().getBgmPlayer(i);
            if (fadeStart[i] < 0 && player != nullptr &&
                (player->fadeFactor() < 1.0f || !player->isPlaying()))
            {
                fadeStart[i] = f;
            }
        }
    }
    // Delays of 16 / 8 × {0, 1, 4, 3, 2} frames.
    ASSERT_GE(fadeStart[0], 1);
    EXPECT_EQ(fadeStart[1] - fadeStart[0], 2);
    EXPECT_EQ(fadeStart[4] - fadeStart[0], 4);
    EXPECT_EQ(fadeStart[3] - fadeStart[0], 6);
    EXPECT_EQ(fadeStart[2] - fadeStart[0], 8);
}

TEST_F(sApplicationMusicTest, FadingOutAtOnceStopsEveryChannelWithinTwoFrames)
{
    app().playBgm(0);
    app().fadeOutBgm(0.0f);
    EXPECT_EQ(app().getBgmNumber(), sApplication::kNoBgm);
    step(3);
    EXPECT_FALSE(app().isBgmPlaying());
}

TEST_F(sApplicationMusicTest, TheMasterVolumeGoesToTheAudioOutputClamped)
{
    ASSERT_NE(mixer(), nullptr);
    app().setMasterVolume(0.25f);
    EXPECT_EQ(mixer()->masterVolume(), 0.25f);
    app().setMasterVolume(3.0f);
    EXPECT_EQ(mixer()->masterVolume(), 1.0f);
}

/// The logical buttons over the keyboard and one pad.
class sApplicationButtonTest : public sApplicationTest
{
protected:
    void SetUp() override
    {
        cOptions options;
        options.pads = 1;
        startGame(options);
    }
};

TEST_F(sApplicationButtonTest, WithAPadTheFirstPadIsTakenAndItsHatStickAndButtonsAnswerBesideTheKeyboard)
{
    EXPECT_EQ(app().getPadDevice(), IceSInputEng::kFirstPadId);
    // "Left": the A key, the hat pushed left, the stick pushed left.
    struct cCase
    {
        int32_t button;
        cDevice device;
    };
    for (const cCase c : {cCase{0, cDevice::kKeyboard}, cCase{0, cDevice::kPad}, cCase{2, cDevice::kPad},
                          cCase{10, cDevice::kKeyboard}, cCase{10, cDevice::kPad}, cCase{16, cDevice::kPad}})
    {
        script(frame() + 1, c.button, cAction::kHold, c.device);
        step(1);
        EXPECT_TRUE(app().isButtonHeld(c.button)) << c.button;
        EXPECT_TRUE(app().isButtonPressed(c.button)) << c.button;
        step(1);
        EXPECT_TRUE(app().isButtonHeld(c.button)) << c.button;
        EXPECT_FALSE(app().isButtonPressed(c.button)) << c.button;
        script(frame() + 1, c.button, cAction::kRelease, c.device);
        step(1);
        EXPECT_FALSE(app().isButtonHeld(c.button)) << c.button;
    }
    // The stick's second code for "Left": the hat's is first, so push the stick by hand.
    hostInput().pads[0].state.x = -127;
    step(1);
    EXPECT_TRUE(app().isButtonHeld(0));
    EXPECT_FALSE(app().isButtonHeld(1));
    hostInput().pads[0].state.x = 0;
    step(1);
    EXPECT_FALSE(app().isButtonHeld(0));
}

TEST_F(sApplicationButtonTest, TheDebugButtonsNeverAnswerHeldOrPressedButRepeatStillDoes)
{
    script(frame() + 1, 14, cAction::kHold);
    script(frame() + 1, 15, cAction::kHold, cDevice::kPad);
    step(1);
    EXPECT_TRUE(IceSInputEng::instance()->device(IceSInputEng::kKeyboardId).isHeld(37));
    for (const int32_t n : {14, 15})
    {
        EXPECT_FALSE(app().isButtonHeld(n)) << n;
        EXPECT_FALSE(app().isButtonPressed(n)) << n;
        EXPECT_TRUE(app().isButtonRepeat(n)) << n;
    }
}

TEST_F(sApplicationButtonTest, RepeatAnswersOnThePressThenOnTheInputEnginesRepeatPulses)
{
    script(frame() + 1, 3, cAction::kHold);
    std::string pulses;
    std::string keyPulses;
    const int32_t keyS = 19;
    for (int32_t f = 0; f < 30; ++f)
    {
        step(1);
        pulses += app().isButtonRepeat(3) ? 'x' : '.';
        keyPulses += IceSInputEng::instance()->device(IceSInputEng::kKeyboardId).isRepeat(keyS) ? 'x' : '.';
    }
    EXPECT_EQ(pulses, keyPulses);
    // The press, nothing through the repeat delay, then pulses while held; "Down" is never held between.
    const size_t delay = IceSInputEng::kDefaultRepeatDelay;
    EXPECT_EQ(pulses.substr(0, delay), "x" + std::string(delay - 1, '.'));
    EXPECT_GE(std::count(pulses.begin() + static_cast<ptrdiff_t>(delay), pulses.end(), 'x'), 3);
    EXPECT_FALSE(app().isButtonPressed(3));
}

TEST_F(sApplicationTest, WithoutAPadOnlyTheKeyboardCodesCount)
{
    EXPECT_EQ(app().getPadDevice(), sApplication::kNoPad);
    // The pad rows hold the keyboard codes until a pad is found; they are not read.
    EXPECT_EQ(app().padCodes(4).codes[0], 69);
    script(frame() + 1, 7, cAction::kHold);
    step(1);
    EXPECT_TRUE(app().isButtonHeld(7));
    EXPECT_FALSE(app().isButtonHeld(8));
    EXPECT_FALSE(app().isButtonHeld(-1));
    EXPECT_FALSE(app().isButtonHeld(18));
}
} // namespace

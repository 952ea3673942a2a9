/*
 * Tests splitPlayTime and the stage HUD digit widget. The checks cover how a frame count splits
 * into clock fields, how cells and labels are laid out and share a draw layer and colour, and how
 * setValue renders the fixed-width, hidden-zero, clock and infinite forms. They also cover when a
 * push is skipped and how colour fades walk the fade table. shownDigits reads each cell's
 * visibility and motion hash back as a single string, so each case compares against one literal.
 */
#include "game/hud/cHudStgDigit.h"

#include "engine/core/IceFrameClock.h"
#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "tests/game/framework/cGameSceneTestFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Short names for the widget's flags, which the cases OR together.
constexpr uint32_t kFixed = cHudStgDigit::kFlagFixedWidth;
constexpr uint32_t kHide = cHudStgDigit::kFlagHideZeros;
constexpr uint32_t kClock = cHudStgDigit::kFlagClock;
constexpr uint32_t kInfinite = cHudStgDigit::kFlagInfinite;

/// One character a cell: the digit it shows, ':' a colon, 'M' the infinite sign, '-' a hidden cell, '?'
/// anything else.
std::string shownDigits(const cHudStgDigit& digits)
{
    std::string out;
    for (int32_t i = 0; i < digits.getDigitCount(); ++i)
    {
        const IceObjSeq* seq = digits.getDigit(i);
        char c = '?';
        if (seq == nullptr)
        {
            // A cell with no sequence reads '!'.
            c = '!';
        }
        else if (!seq->getOwnVisible())
        {
            c = '-';
        }
        else if (seq->getCurrentHash() == IceNameHash("Colon"))
        {
            c = ':';
        }
        else if (seq->getCurrentHash() == IceNameHash("Mugen"))
        {
            c = 'M';
        }
        // This loop runs after the checks above and overrides them: a visible cell whose motion is
        // named by a single digit reads as that digit.
        for (char d = '0'; d <= '9'; ++d)
        {
            if (seq != nullptr && seq->getOwnVisible() && seq->getCurrentHash() == IceNameHash(std::string(1, d).c_str()))
            {
                c = d;
            }
        }
        out += c;
    }
    return out;
}

using cHudStgDigitTest = cGameSceneTest;
} // namespace

TEST(splitPlayTime, SplitsFramesIntoClockFieldsAndStopsAtOneHundredHours)
{
    struct Case
    {
        uint32_t frames;
        uint32_t hours, minutes, seconds, hundredths;
    };
    // These cases imply 60 frames a second. For 59 frames, 59/60 of a second is 98 hundredths
    // after truncation, and 30 frames gives 50. 216000 frames is one hour, so one frame less reads
    // 0:59:59.98. 3660 frames is 61 seconds, and 3 more frames is 5 hundredths. 21600000 frames,
    // 100 hours, and anything above it stop at 99:59:59.99.
    const Case cases[] = {
        {0, 0, 0, 0, 0},
        {59, 0, 0, 0, 98},
        {60, 0, 0, 1, 0},
        {30, 0, 0, 0, 50},
        {60 * 60 * 60 - 1, 0, 59, 59, 98},
        {60 * 60 * 60 + 60 * 61 + 3, 1, 1, 1, 5},
        {21599999, 99, 59, 59, 98},
        {21600000, 99, 59, 59, 99},
        {std::numeric_limits<uint32_t>::max(), 99, 59, 59, 99},
    };
    for (const Case& c : cases)
    {
        const cPlayTime t = splitPlayTime(c.frames);
        EXPECT_EQ(t.hours, c.hours) << c.frames;
        EXPECT_EQ(t.minutes, c.minutes) << c.frames;
        EXPECT_EQ(t.seconds, c.seconds) << c.frames;
        EXPECT_EQ(t.hundredths, c.hundredths) << c.frames;
    }
}

TEST_F(cHudStgDigitTest, BuildsItsCellsEightPixelsApartShowingZero)
{
    ASSERT_NE(pushScene<cPlainScene>(), nullptr);
    // Three fixed-width cells start at (44, -3) and sit 8 px apart. The maximum is 10^3 - 1 = 999.
    cHudStgDigit* digits = place(new cHudStgDigit(kFixed, 3, {44.0f, -3.0f, 0.0f}), 19);
    ASSERT_EQ(digits->getDigitCount(), 3);
    EXPECT_EQ(shownDigits(*digits), "000");
    EXPECT_EQ(digits->getMaximum(), 999u);
    EXPECT_EQ(digits->getType(), cWork::kKindHud);
    EXPECT_TRUE(digits->getLabel().equals("main"));
    for (int32_t i = 0; i < 3; ++i)
    {
        const IceVector3 at = digits->getDigit(i)->getLocalMatrix().getTranslation();
        EXPECT_FLOAT_EQ(at.x, 44.0f + 8.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(at.y, -3.0f);
        EXPECT_EQ(digits->getDigit(i)->IceObjParams::getParent(), digits) << "under the widget's transform";
    }

    // A label keeps its own offset and starts on layer 0. setDrawLayer then moves every cell and
    // label, and labels added later take the same layer.
    IceObjSeq* label = digits->addLabel(IceNameHash("Mugen"), {16.0f, 0.0f, 0.0f});
    EXPECT_EQ(label->getCurrentHash(), IceNameHash("Mugen"));
    EXPECT_FLOAT_EQ(label->getLocalMatrix().getTranslation().x, 16.0f);
    EXPECT_EQ(label->getLayer(), 0) << "the widget's draw layer, 0 until set";
    digits->setDrawLayer(10);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(digits->getDigit(i)->getLayer(), 10);
    }
    EXPECT_EQ(label->getLayer(), 10);
    EXPECT_EQ(digits->addLabel(IceNameHash("Colon"), {})->getLayer(), 10) << "a later label takes it too";
    EXPECT_EQ(digits->getLabelCount(), 2);

    const IceColor grey = {0.5f, 0.5f, 0.5f, 1.0f};
    digits->setColor(grey);
    EXPECT_EQ(digits->getDigit(2)->getOwnModColor(), grey);
    EXPECT_EQ(label->getOwnModColor(), grey);

    // A count of 0 is raised to one cell.
    EXPECT_EQ(place(new cHudStgDigit(kFixed, 0, {}), 19)->getDigitCount(), 1) << "at least one cell";
}

// Each row builds a string and pushes its values in order; the cells then read as `want`.
TEST_F(cHudStgDigitTest, SetValueShowsEachFormInItsCells)
{
    ASSERT_NE(pushScene<cPlainScene>(), nullptr);
    struct Case
    {
        const char* name;
        uint32_t flags;
        int32_t digits;
        std::vector<std::pair<uint32_t, bool>> values;
        const char* want;
        uint32_t stored;
    };
    constexpr uint32_t kMax32 = std::numeric_limits<uint32_t>::max();
    // A value over the maximum is both shown and stored as all nines, for example 123 in two cells
    // gives 99. A clock uses 8 cells for six digits and two colons, and with hidden zeros it hides
    // both colons as well as the leading zeros. A clock value too long for the cells shows its
    // last six digits but is stored in full. The 32-bit maximum is capped to 99999999 in a clock.
    // Two clock cells hold no colon. Infinite shows the sign in the first cell and stores 0.
    // Without the fixed-width flag, the cells keep showing 00 while the stored value changes.
    const Case cases[] = {
        {"fixed width", kFixed, 2, {{5, false}}, "05", 5},
        {"fixed width, hidden zeros", kFixed | kHide, 2, {{5, false}}, "-5", 5},
        {"zero", kFixed, 3, {{7, false}, {0, false}}, "000", 0},
        {"zero, hidden zeros: the last cell stays", kFixed | kHide, 3, {{7, false}, {0, false}}, "--0", 0},
        {"hidden zeros inside a number show", kFixed | kHide, 4, {{105, false}}, "-105", 105},
        {"above the maximum: all nines", kFixed, 2, {{123, false}}, "99", 99},
        {"seven cells above the maximum", kFixed, 7, {{10000000, true}}, "9999999", 9999999},
        {"clock", kFixed | kClock, 8, {{123456, false}}, "12:34:56", 123456},
        {"clock, short value", kFixed | kClock, 8, {{4005, false}}, "00:40:05", 4005},
        {"clock, hidden zeros hide the colons too", kFixed | kClock | kHide, 8, {{3456, false}}, "---34-56", 3456},
        {"clock, more digits than cells: the first ones are dropped", kFixed | kClock, 8, {{87654321, false}},
         "65:43:21", 87654321},
        {"clock, the maximum", kFixed | kClock, 8, {{kMax32, false}}, "99:99:99", 99999999},
        {"clock, two cells", kFixed | kClock, 2, {{345, false}}, "99", 99},
        {"infinite: the sign and nothing else", kFixed | kInfinite, 2, {{7, false}}, "M-", 0},
        {"infinite, forced, any value", kFixed | kInfinite, 3, {{0, true}, {999, true}}, "M--", 0},
        {"ten cells hold the largest value", kFixed, 10, {{kMax32, false}}, "4294967295", kMax32},
        {"twelve cells", kFixed, 12, {{kMax32, false}}, "004294967295", kMax32},
        {"without fixed width only the value changes", 0, 2, {{42, false}}, "00", 42},
    };
    for (const Case& c : cases)
    {
        cHudStgDigit* digits = place(new cHudStgDigit(c.flags, c.digits, {}), 19);
        for (const auto& [value, forced] : c.values)
        {
            digits->setValue(value, forced);
        }
        EXPECT_EQ(shownDigits(*digits), c.want) << c.name;
        EXPECT_EQ(digits->getValue(), c.stored) << c.name;
        // Each case's widget is ended before the next one is built.
        digits->requestEnd();
    }
}

TEST_F(cHudStgDigitTest, AValueAlreadyShownChangesNothingUnlessForced)
{
    ASSERT_NE(pushScene<cPlainScene>(), nullptr);
    cHudStgDigit* digits = place(new cHudStgDigit(kFixed, 2, {}), 19);
    digits->setValue(123, false);
    ASSERT_EQ(shownDigits(*digits), "99");
    // A cell changed behind the widget's back shows whether the next push touched the cells.
    digits->getDigit(0)->setVisible(false);
    // After the cap, 99 is stored, and 500 caps to the same 99, so neither push redraws and the
    // hidden cell stays hidden. A forced push redraws it, and so does a different value such as
    // 98.
    digits->setValue(99, false);
    digits->setValue(500, false);
    EXPECT_EQ(shownDigits(*digits), "-9") << "the same value, capped or not, is not shown again";
    digits->setValue(99, true);
    EXPECT_EQ(shownDigits(*digits), "99");
    digits->getDigit(0)->setVisible(false);
    digits->setValue(98, false);
    EXPECT_EQ(shownDigits(*digits), "98");
}

TEST_F(cHudStgDigitTest, FadesStepThroughFiveColoursAndKeepStepsBelowOneFrame)
{
    ASSERT_NE(pushScene<cPlainScene>(), nullptr);
    cHudStgDigit* digits = place(new cHudStgDigit(kFixed, 2, {}), 19);
    IceObjSeq* label = digits->addLabel(IceNameHash("Colon"), {});
    // Returns the cell's index in kFadeColors, or -1 when its colour matches no step.
    const auto stepOf = [&](const IceObjSeq* seq)
    {
        for (int32_t i = 0; i < cHudStgDigit::kFadeSteps; ++i)
        {
            if (seq->getOwnModColor() == cHudStgDigit::kFadeColors[i])
            {
                return i;
            }
        }
        return -1;
    };

    // The step every cell shows after each of `frames` frames; labels fade with the digits.
    const auto run = [&](int32_t frames)
    {
        std::vector<int32_t> steps;
        for (int32_t frame = 0; frame < frames; ++frame)
        {
            step(1);
            steps.push_back(stepOf(digits->getDigit(1)));
            EXPECT_EQ(stepOf(digits->getDigit(0)), steps.back());
            EXPECT_EQ(stepOf(label), steps.back());
        }
        return steps;
    };

    // A fade in over 30 frames: black first, then four steps; the walk leads the colour by a frame.
    digits->startFadeInModColor(30.0f);
    // The expected steps are one frame of 0, seven of 1, seven of 2 and eight of 3, then step 4
    // for the remaining 17 of the 40 frames.
    std::vector<int32_t> want = {0};
    want.insert(want.end(), 7, 1);
    want.insert(want.end(), 7, 2);
    want.insert(want.end(), 8, 3);
    want.insert(want.end(), 40 - want.size(), 4);
    EXPECT_EQ(run(40), want);

    // A fade out started halfway through another replaces it.
    digits->startFadeInModColor(30.0f);
    step(10);
    digits->startFadeOutModColor(8.0f);
    // Ten frames into the fade in, the fade out still starts from step 4 and then spends two
    // frames on each of 3, 2 and 1 before holding 0.
    EXPECT_EQ(run(12), (std::vector<int32_t>{4, 3, 3, 2, 2, 1, 1, 0, 0, 0, 0, 0}));

    // Half a frame a step: twice the frames, and the fade still ends.
    IceFrameClock::get().setTimeStep(0.5f);
    digits->startFadeInModColor(4.0f);
    // At half a frame per step, a 4-frame fade in reaches step 4 on the seventh step and holds it.
    EXPECT_EQ(run(12), (std::vector<int32_t>{0, 1, 2, 2, 3, 3, 4, 4, 4, 4, 4, 4}));

    // A duration that is not a whole number of frames ends too.
    IceFrameClock::get().setTimeStep(1.0f);
    digits->startFadeOutModColor(2.5f);
    // runUntil allows up to 10 frames for the fade to reach step 0. The grey set after that must
    // survive two more frames, which it would not if the fade were still writing colours.
    ASSERT_TRUE(runUntil([&] { return stepOf(digits->getDigit(0)) == 0; }, 10));
    step(2);
    const IceColor grey = {0.5f, 0.5f, 0.5f, 1.0f};
    digits->setColor(grey);
    step(2);
    EXPECT_EQ(digits->getDigit(0)->getOwnModColor(), grey) << "the fade has ended";
}

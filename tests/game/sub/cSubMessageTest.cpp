/*
 * Exercises cSubMessage, a message box made of a window, a text sprite and, by kind, a cursor with
 * two choice labels and frames or a decide icon. Each test builds a message through the cSubTest
 * fixture from makeMessage, then drives it with step, now and settleMessage and reads back
 * visibility, motion hashes, the cursor target and the values updateChoice returns. Button input
 * is scripted for the next frame, so a test steps once before it asks for an answer. Sound cues
 * are checked in the fixture's records, either by the frames they played in or by their text.
 */
#include "game/sub/cSubMessage.h"

#include "engine/core/IceFrameClock.h"
#include "engine/world/IcePlayer.h"
#include "game/framework/cTextSprite.h"
#include "tests/game/sub/cSubTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using cSubMessageTest = cSubTest;

// Fills a SetupRecord with the kind, the table and the key, puts it on layer 31 and runs setup on
// a new message. The layer matters later: choice frames are expected on 31 and their labels on 32.
// With no table the key is used as the text itself, and a null key is also accepted.
cSubMessage* makeMessage(int32_t kind, const char* table = nullptr, const char* key = "Hello")
{
    cSubMessage* message = new cSubMessage;
    cSubMessage::SetupRecord record;
    record.kind = kind;
    record.textTable = table;
    record.textKey = key;
    record.layer = 31;
    message->setup(record);
    return message;
}

/// Runs frames until the message stops animating; the frames it took.
int32_t settleMessage(cRoomRunner& runner, const cSubMessage& message)
{
    // The 200-frame cap ends the loop even if the message never stops animating, so the test fails
    // on the frame count instead of hanging.
    int32_t frames = 0;
    while (message.animating && frames < 200)
    {
        runner.step(1);
        ++frames;
    }
    return frames;
}
} // namespace

// A yes/no message starts visible itself, but every part stays hidden until it opens; a plain
// notice has no choices, no cursor and no decide icon.
TEST_F(cSubMessageTest, AQuestionIsBuiltHiddenWithItsChoicesLaidOut)
{
    IceTSharedPointer<cSubMessage> message = build<cSubMessage>([] { return makeMessage(cSubMessage::kKindYesNo); });
    EXPECT_EQ(message->choiceCount, 2);
    EXPECT_TRUE(message->getOwnVisible());
    ASSERT_TRUE(message->window && message->cursor && message->text);
    EXPECT_FALSE(message->decideIcon);
    EXPECT_FALSE(message->window->getOwnVisible());
    EXPECT_FALSE(message->cursor->getOwnVisible());
    EXPECT_FALSE(message->text->getOwnVisible());
    for (size_t i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(message->choiceLabels[i] && message->choiceFrames[i]);
        EXPECT_FALSE(message->choiceLabels[i]->getOwnVisible());
        EXPECT_EQ(message->choiceLabels[i]->getPosition(), cSubMessage::kChoicePositions[i]);
        EXPECT_EQ(message->choiceLabels[i]->seq->getLayer(), 32) << "the words draw above the window";
        EXPECT_EQ(message->choiceFrames[i]->seq->getLayer(), 31);
    }
    // Selection starts on choice 0, so YES gets the "On" frame and the selected colour and NO gets
    // "Off" and the unselected colour.
    EXPECT_EQ(message->choiceLabels[0]->seq->getCurrentHash(), IceNameHash("YES"));
    EXPECT_EQ(message->choiceLabels[1]->seq->getCurrentHash(), IceNameHash("NO"));
    EXPECT_EQ(message->choiceFrames[0]->seq->getCurrentHash(), IceNameHash("Window_YesNo_On"));
    EXPECT_EQ(message->choiceFrames[1]->seq->getCurrentHash(), IceNameHash("Window_YesNo_Off"));
    EXPECT_EQ(message->choiceLabels[0]->getOwnModColor(), cSubBase::kSelectedColor);
    EXPECT_EQ(message->choiceLabels[1]->getOwnModColor(), cSubBase::kUnselectedColor);
    EXPECT_EQ(message->text->getLocalMatrix().getTranslation(), cSubMessage::kTextPosition);
    EXPECT_EQ(message->text->getPass(), 31);

    IceTSharedPointer<cSubMessage> notice = build<cSubMessage>([] { return makeMessage(cSubMessage::kKindPlain); });
    EXPECT_EQ(notice->choiceCount, 0);
    EXPECT_FALSE(notice->cursor);
    EXPECT_FALSE(notice->choiceLabels[0]);
    EXPECT_FALSE(notice->decideIcon);
}

TEST_F(cSubMessageTest, OpeningPlaysTheCueAtOnceAndShowsThePartsOnlyAfterTheInMotion)
{
    // The same open and close sequence runs for a yes/no message and for a decide notice; the two
    // differ only in whether the cursor or the decide icon appears.
    for (const int32_t kind : {cSubMessage::kKindYesNo, cSubMessage::kKindDecide})
    {
        IceTSharedPointer<cSubMessage> message = build<cSubMessage>([&] { return makeMessage(kind); });
        // Stepping once first lets the new message run its first update, and cuesBefore counts
        // open cues that played earlier, so only this message's cue is counted.
        step(1);
        const size_t cuesBefore = framesOf("sound", cSubMessage::kSeOpen).size();
        // The open cue is expected in exactly this frame, the one in which startOpen is called,
        // not in a later frame when the window motion ends.
        const int32_t opened = frame();
        now([&] { message->startOpen(); });
        EXPECT_TRUE(message->animating);
        step(1);
        EXPECT_EQ(framesOf("sound", cSubMessage::kSeOpen).size(), cuesBefore + 1);
        EXPECT_TRUE(message->window->getOwnVisible());
        EXPECT_EQ(message->window->seq->getCurrentHash(), IceNameHash("Window_YesNo_In"));
        EXPECT_FALSE(message->text->getOwnVisible()) << "hidden while the window opens";
        if (message->decideIcon)
        {
            EXPECT_FALSE(message->decideIcon->getOwnVisible());
        }
        // The extra 1 counts the step taken right after startOpen, because settleMessage counts
        // only the frames it runs itself.
        const int32_t frames = 1 + settleMessage(*this, *message);
        // The window's 12-frame in motion ends in its own update, which follows the message's.
        EXPECT_EQ(frames, 14) << "the 12-frame in motion";
        EXPECT_TRUE(message->text->getOwnVisible());
        if (kind == cSubMessage::kKindDecide)
        {
            ASSERT_TRUE(message->decideIcon);
            EXPECT_TRUE(message->decideIcon->getOwnVisible());
            EXPECT_EQ(message->decideIcon->getLocalMatrix().getTranslation(), cSubMessage::kDecideIconPosition);
        }
        else
        {
            EXPECT_TRUE(message->cursor->getOwnVisible());
            EXPECT_TRUE(message->choiceLabels[1]->getOwnVisible());
        }
        EXPECT_EQ(framesOf("sound", cSubMessage::kSeOpen).size(), cuesBefore + 1) << "once";
        // back() is the newest open cue, so this checks the frame of the cue this message just
        // played.
        EXPECT_EQ(framesOf("sound", cSubMessage::kSeOpen).back(), opened) << "in the call that started the open";

        now([&] { message->startClose(); });
        EXPECT_TRUE(message->animating);
        step(1);
        EXPECT_FALSE(message->text->getOwnVisible());
        EXPECT_TRUE(message->window->getOwnVisible());
        // Closing takes the same 14 frames as opening, and the window is hidden only once that
        // motion is over.
        EXPECT_EQ(1 + settleMessage(*this, *message), 14);
        EXPECT_FALSE(message->window->getOwnVisible());
        EXPECT_EQ(framesOf("sound", cSubMessage::kSeOpen).size(), cuesBefore + 1) << "closing plays nothing";
        // Ending and stepping removes this message before the loop builds the next kind.
        message->requestEnd();
        step(1);
    }
}

TEST_F(cSubMessageTest, UpdateChoiceAnswersDecideCancelAndMovesInTheTestedOrder)
{
    struct Case
    {
        const char* name;
        int32_t kind;
        int32_t start;
        std::vector<int32_t> buttons;
        bool answered;
        int32_t result;
        int32_t current;
        uint32_t cue;
    };
    // A value updateChoice never writes, so the result shows whether an answer was written at all.
    constexpr int32_t kNone = -99;
    // Read from the case names and outcomes, button 0 moves left, 1 moves right, 10 decides and 11
    // cancels. For example, "left wraps" starts on 0 and presses 0, which leaves current on 1 with
    // the cursor cue. Decide wins over cancel and over a direction, and cancel answers NO (1). A
    // plain notice answers only to decide, and so does a decide notice.
    const Case cases[] = {
        {"decide on YES", cSubMessage::kKindYesNo, 0, {10}, true, 0, 0, cSubMessage::kSeDecide},
        {"decide on NO", cSubMessage::kKindYesNo, 1, {10}, true, 1, 1, cSubMessage::kSeDecide},
        {"cancel on YES answers NO", cSubMessage::kKindYesNo, 0, {11}, true, 1, 1, cSubMessage::kSeCancel},
        {"decide and cancel: decide wins", cSubMessage::kKindYesNo, 0, {10, 11}, true, 0, 0,
         cSubMessage::kSeDecide},
        {"decide beats a direction", cSubMessage::kKindYesNo, 0, {1, 10}, true, 0, 0, cSubMessage::kSeDecide},
        {"left wraps", cSubMessage::kKindYesNo, 0, {0}, false, kNone, 1, cSubMessage::kSeCursor},
        {"right wraps", cSubMessage::kKindYesNo, 1, {1}, false, kNone, 0, cSubMessage::kSeCursor},
        {"left and right: left", cSubMessage::kKindYesNo, 1, {0, 1}, false, kNone, 0, cSubMessage::kSeCursor},
        {"nothing", cSubMessage::kKindYesNo, 1, {}, false, kNone, 1, 0},
        {"notice: decide", cSubMessage::kKindPlain, 0, {10}, true, 0, 0, cSubMessage::kSeDecide},
        {"notice: cancel ignored", cSubMessage::kKindPlain, 0, {11}, false, kNone, 0, 0},
        {"notice: direction ignored", cSubMessage::kKindDecide, 0, {1}, false, kNone, 0, 0},
        {"decide notice: cancel ignored", cSubMessage::kKindDecide, 0, {11}, false, kNone, 0, 0},
        {"decide notice: decide", cSubMessage::kKindDecide, 0, {10}, true, 0, 0, cSubMessage::kSeDecide},
    };
    for (const Case& c : cases)
    {
        IceTSharedPointer<cSubMessage> message = build<cSubMessage>([&] { return makeMessage(c.kind); });
        now([&] { message->selectItem(c.start); });
        for (const int32_t b : c.buttons)
        {
            // Presses are scripted for the next frame, so the single step below makes them the
            // current input before updateChoice reads them.
            script(frame() + 1, b, cAction::kPress);
        }
        step(1);
        // Only records added after this point are searched, so cues played while building or
        // selecting are not counted.
        const size_t before = records().size();
        int32_t result = kNone;
        const bool answered = message->updateChoice(&result, true);
        EXPECT_EQ(answered, c.answered) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(message->current, c.current) << c.name;
        std::vector<std::string> cues;
        for (size_t i = before; i < records().size(); ++i)
        {
            if (records()[i].find(" sound ") != std::string::npos)
            {
                cues.push_back(records()[i]);
            }
        }
        if (c.cue == 0)
        {
            EXPECT_TRUE(cues.empty()) << c.name;
        }
        else
        {
            char want[32];
            // The cue id is formatted as eight hex digits to match the text of the fixture's sound
            // record.
            std::snprintf(want, sizeof want, "sound 3 0x%08x started", c.cue);
            ASSERT_EQ(cues.size(), 1u) << c.name;
            EXPECT_NE(cues[0].find(want), std::string::npos) << c.name << ": " << cues[0];
        }
        // Only yes/no messages have labels and frames, and the highlight, the "On" frame and the
        // cursor target must all follow current.
        if (c.kind == cSubMessage::kKindYesNo)
        {
            const size_t sel = static_cast<size_t>(c.current);
            EXPECT_EQ(message->choiceLabels[sel]->getOwnModColor(), cSubBase::kSelectedColor) << c.name;
            EXPECT_EQ(message->choiceFrames[sel]->seq->getCurrentHash(), IceNameHash("Window_YesNo_On")) << c.name;
            EXPECT_EQ(message->cursorTarget, cSubMessage::kChoicePositions[sel]) << c.name;
        }
        // Without a result slot and without sounds the answer still comes.
        if (c.answered)
        {
            const size_t count = framesOf("sound", c.cue).size();
            // The same frame's input still answers, but with the sound flag false no further cue
            // is recorded.
            EXPECT_TRUE(message->updateChoice(nullptr, false)) << c.name;
            EXPECT_EQ(framesOf("sound", c.cue).size(), count) << c.name;
        }
        message->requestEnd();
        // Two steps let the ended message go before the next case builds its own.
        step(2);
    }
}

TEST_F(cSubMessageTest, HoldingADirectionFlipsTheChoiceOnEveryRepeatPulse)
{
    IceTSharedPointer<cSubMessage> message = build<cSubMessage>([] { return makeMessage(cSubMessage::kKindYesNo); });
    // Right is held rather than pressed, so over 90 frames the application reports several repeat
    // pulses.
    script(frame() + 1, cSubMessage::kButtonRight, cAction::kHold);
    int32_t flips = 0;
    int32_t pulses = 0;
    for (int32_t f = 0; f < 90; ++f)
    {
        step(1);
        const int32_t before = message->current;
        EXPECT_FALSE(message->updateChoice(nullptr, false));
        // The repeat state is read in the same frame as updateChoice, so both see the same input.
        // With two choices, every pulse must change current and no other frame may change it.
        pulses += sApplication::instance()->isButtonRepeat(cSubMessage::kButtonRight) ? 1 : 0;
        flips += message->current != before ? 1 : 0;
    }
    EXPECT_GT(pulses, 2) << "the key repeats";
    EXPECT_EQ(flips, pulses);
}

TEST_F(cSubMessageTest, SelectingOutsideTheChoicesReadsNoPlaceAndSelectsNone)
{
    IceTSharedPointer<cSubMessage> message = build<cSubMessage>([] { return makeMessage(cSubMessage::kKindYesNo); });
    // Selecting 1 first gives a known cursor target, which the out-of-range indices below must
    // leave unchanged.
    now([&] { message->selectItem(1); });
    for (const int32_t index : {-1, 2, 77})
    {
        now([&] { message->selectItem(index); });
        // The index is stored as given, even if negative or too large, but no label is highlighted
        // and the cursor does not move.
        EXPECT_EQ(message->current, index);
        EXPECT_EQ(message->cursorTarget, cSubMessage::kChoicePositions[1]) << index;
        EXPECT_EQ(message->choiceLabels[0]->getOwnModColor(), cSubBase::kUnselectedColor) << index;
        EXPECT_EQ(message->choiceLabels[1]->getOwnModColor(), cSubBase::kUnselectedColor) << index;
    }
}

TEST_F(cSubMessageTest, TheDecideBlinkWaitsThirtySixFramesAndLeavesTheCursorOnThePushMotion)
{
    IceTSharedPointer<cSubMessage> message = build<cSubMessage>([] { return makeMessage(cSubMessage::kKindYesNo); });
    now([&] { message->startOpen(); });
    settleMessage(*this, *message);
    now([&] { message->beginPlayAnimDecide(); });
    EXPECT_TRUE(message->animating);
    std::string shown;
    // Each frame adds '#' if the cursor is visible and '.' if not; the 100-character cap stops a
    // blink that never ends.
    while (message->animating && shown.size() < 100)
    {
        step(1);
        shown += message->cursor->getOwnVisible() ? '#' : '.';
    }
    // Three cycles of six frames shown and six hidden make 36 frames, and in the 37th the cursor
    // is shown again as the animation ends.
    EXPECT_EQ(shown, "######......######......######......#");
    // When the blink ends, the first half of the cursor is left on the push motion, and the second
    // half shows it 20 frames later.
    EXPECT_EQ(message->cursor->halves[0]->getCurrentHash(), IceNameHash("Cursor_Select_Push"));
    step(20);
    EXPECT_EQ(message->cursor->halves[1]->getCurrentHash(), IceNameHash("Cursor_Select_Push"))
        << "the push motion became the idle one";

    IceTSharedPointer<cSubMessage> notice = build<cSubMessage>([] { return makeMessage(cSubMessage::kKindDecide); });
    // animating is forced on here to show that beginPlayAnimDecide turns it off when the message
    // has no cursor.
    notice->animating = true;
    now([&] { notice->beginPlayAnimDecide(); });
    EXPECT_FALSE(notice->animating) << "without a cursor there is no blink";
}

TEST_F(cSubMessageTest, TheTextComesFromTheTableOrIsTakenAsItStands)
{
    cResUpdaterLoadTTB::SPtr table;
    // The text table is loaded between frames, and runUntil gives it up to 100 frames to become
    // ready before any message uses it.
    betweenFrames([&] { table = new cResUpdaterLoadTTB("BootReady.ttb"); });
    ASSERT_TRUE(runUntil([&] { return table->resource()->ready() != 0; }, 100));
    ASSERT_EQ(table->failed(), 0);
    IceTSharedPointer<cSubMessage> byKey =
        build<cSubMessage>([] { return makeMessage(cSubMessage::kKindDecide, "BootReady.ttb", "NOTICE_UPDATE"); });
    IceTSharedPointer<cSubMessage> literal =
        build<cSubMessage>([] { return makeMessage(cSubMessage::kKindPlain, nullptr, "Plain words"); });
    IceTSharedPointer<cSubMessage> empty =
        build<cSubMessage>([] { return makeMessage(cSubMessage::kKindPlain, nullptr, nullptr); });
    EXPECT_EQ(byKey->text->getTextTableHash(), IceNameHash("BootReady.ttb"));
    EXPECT_EQ(literal->text->getTextTable(), nullptr);
    // All three are opened in the same call, and 20 frames is more than the 14 an open takes, so
    // the keyed and the empty message must both have finished.
    for (cSubMessage* m : {byKey.get(), literal.get(), empty.get()})
    {
        now([&] { m->startOpen(); });
    }
    step(20);
    EXPECT_FALSE(byKey->animating);
    EXPECT_FALSE(empty->animating);
}

TEST_F(cSubMessageTest, ClearingEndsEveryPartButTheWindow)
{
    IceTSharedPointer<cSubMessage> message = build<cSubMessage>([] { return makeMessage(cSubMessage::kKindYesNo); });
    // Weak links see the cursor and the label go away, while the message's own pointers to them
    // are being cleared.
    IceWeakLink<cSubMessage::cSubMessageCursor> cursor(message->cursor.get());
    IceWeakLink<cSubBaseSeq> label(message->choiceLabels[0].get());
    now([&] { message->clearItems(); });
    // Two steps let the ended parts be destroyed, so the weak links read null.
    step(2);
    EXPECT_EQ(cursor.get(), nullptr);
    EXPECT_EQ(label.get(), nullptr);
    EXPECT_FALSE(message->text);
    EXPECT_TRUE(message->window);
    // The owner may still ask for answers and selections after that.
    now([&] { message->selectItem(0); });
    EXPECT_FALSE(message->updateChoice(nullptr, true));
}

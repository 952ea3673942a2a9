/*
 * Builds a modal message dialog from a setup record: a window part and a message sprite, and for
 * dialogs with buttons a button row, a cursor with a looping part and one or two labels, plus an
 * optional screen mask and help guide. One action coroutine runs at a time, switched by
 * startAction: actionHide at construction and from startHide, actionOpen from startOpen, and
 * actionPause after an answer. The flags shown, answered and hidden, and result, decided and
 * cancelled, carry its state out. The window style, chosen on each open from the record or the
 * message's line count, picks the window motions and the message height.
 */
#include "game/hud/cHudDialog.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/world/cResStringTable.h"
#include "game/framework/cScreenMask.h"
#include "game/framework/cTextSprite.h"
#include "game/framework/sApplication.h"
#include "game/hud/cHudGuide.h"
#include "game/sub/cSubWork.h"

#include <algorithm>
#include <cstring>

namespace
{
/// Text alignment codes: the message from its top-left, the button labels centred.
constexpr uint32_t kAlignStart = 0;
constexpr uint32_t kAlignCentre = 1;
/// Lines of text up to which the smaller styles fit.
constexpr int32_t kLinesSmall = 2;
constexpr int32_t kLinesMedium = 4;

bool isPressed(int32_t button)
{
    const sApplication* app = sApplication::instance();
    return app != nullptr && app->isButtonPressed(button);
}

const char* textOf(const IceVariant& value)
{
    const char* text = value.getText();
    return text != nullptr ? text : "";
}
} // namespace

cHudDialog::cHudDialog(const SetupRecord& record)
    : cHudWork(0), style(record.style), type(record.type), layer(record.layer), decideOnly(record.decideOnly)
{
    // Every motion playPart starts is played under this label.
    playerLabel = IceVariant("main");
    setTypeIndex(kTypeIndex);
    if (record.withMask)
    {
        mask = createScreenMask();
        if (mask != nullptr && mask->getSeq() != nullptr)
        {
            mask->getSeq()->setLayer(layer);
        }
    }
    // With buttons the window is raised by kWindowRaise; type none keeps it at its origin.
    window = createPart(0, {0.0f, type != kTypeNone ? kWindowRaise : 0.0f, 0.0f});
    window->setVisible(false);
    messageText = createTextSprite(nullptr);
    messageText->setPass(layer);
    (void)messageText->setText(kAlignStart, kAlignStart, textOf(message));
    messageText->setVisible(false);
    if (type != kTypeNone)
    {
        // The row motion is kPartButtonRowBase plus type, and row, cursor and labels are parented
        // to the window so they move with it.
        buttonRow = createPart(kPartButtonRowBase + type, {0.0f, kButtonY, 0.0f});
        buttonRow->IceObjParams::setParent(window);
        cursorPart = createPart(kPartHighlight, firstButtonPosition());
        cursorPart->IceObjParams::setParent(window);
        // Two labels for kTypeTwo and one for any other type with buttons; the second slot then
        // stays null and later loops skip it.
        const int32_t labels = type == kTypeTwo ? 2 : 1;
        for (int32_t i = 0; i < labels; ++i)
        {
            cTextSprite* label = createTextSprite(nullptr);
            label->IceObjParams::setParent(window);
            label->setPass(layer);
            label->getLocalMatrix().setTranslation(i == 0 ? firstButtonPosition()
                                                          : IceVector3{kButtonSideX, kButtonY, 0.0f});
            label->setVisible(false);
            buttonLabels[static_cast<size_t>(i)] = label;
        }
        layOutTexts();
        cursorLoop = createPart(kPartCursorLoop, {0.0f, 0.0f, 0.0f});
        // The looping part hangs from the cursor, so moving cursorPart moves both.
        cursorLoop->IceObjParams::setParent(cursorPart);
    }
    if (!record.noGuide)
    {
        guide = new cHudGuide(0, nullptr, layer, layer);
        guide->IceObjParams::setParent(this);
        addChildTask(guide);
        guide->setVisible(false);
        IceVariant help;
        // The help entry depends on decideOnly; a missing entry shows "ERROR" instead of an empty
        // guide.
        helpText = cResStringTable::findText(help, IceNameHash(kHelpTable), decideOnly ? kHelpDecide : kHelpDecideCancel)
                       ? help
                       : IceVariant("ERROR");
    }
    // The dialog starts in actionHide, which with shown false only sets hidden and idles.
    startAction(toBody(&cHudDialog::actionHide));
    launchCoroutine(&cHudDialog::postProc, new IceCoArgs, kGroupTablePostProc);
}

int32_t cHudDialog::styleForLines(const char* text)
{
    // Lines are newlines plus one: "a\nb\nc" has 3 lines and gets style 1, five lines get style 2,
    // and null or one-line text gets style 0.
    const int32_t lines =
        text != nullptr ? static_cast<int32_t>(std::count(text, text + std::strlen(text), '\n')) + 1 : 1;
    if (lines <= kLinesSmall)
    {
        return 0;
    }
    return lines <= kLinesMedium ? 1 : 2;
}

IceVector3 cHudDialog::firstButtonPosition() const
{
    // Type 2 and kTypeTwo start at the left button, type 3 at the right, and any other type at the
    // centre.
    if (type == 2 || type == kTypeTwo)
    {
        return {-kButtonSideX, kButtonY, 0.0f};
    }
    return {type == 3 ? kButtonSideX : 0.0f, kButtonY, 0.0f};
}

IceObjSeq* cHudDialog::createPart(int32_t index, const IceVector3& position)
{
    IceObjSeq* part = createObjSeq(kSpriteSet);
    part->setLayer(layer);
    (void)playPart(part, index);
    part->getLocalMatrix().setTranslation(position);
    return part;
}

IceObjSeq::IcePlayer* cHudDialog::playPart(IceObjSeq* part, int32_t index)
{
    // An index outside kPartMotions plays nothing and returns null instead of reading past the
    // table.
    if (part == nullptr || index < 0 || static_cast<size_t>(index) >= kPartMotions.size())
    {
        return nullptr;
    }
    return part->play(IceNameHash(kPartMotions[static_cast<size_t>(index)]), playerLabel, 0.0f);
}

void cHudDialog::setMessage(const char* text)
{
    // Kept in message so actionOpen re-applies it and counts its lines when the dialog next opens.
    message = IceVariant(text != nullptr ? text : "");
    (void)messageText->setText(kAlignStart, kAlignStart, textOf(message));
}

void cHudDialog::setButtonText(int32_t n, const char* text)
{
    // Only the two buttons there are have texts.
    if (n < 0 || n > 1)
    {
        return;
    }
    // Stored even when its label does not exist, as for the second text of a one-button dialog;
    // only existing labels show it.
    buttonTexts[static_cast<size_t>(n)] = IceVariant(text != nullptr ? text : "");
    layOutTexts();
}

void cHudDialog::layOutTexts()
{
    for (size_t i = 0; i < buttonLabels.size(); ++i)
    {
        if (buttonLabels[i] != nullptr)
        {
            (void)buttonLabels[i]->setText(kAlignCentre, kAlignCentre, textOf(buttonTexts[i]));
        }
    }
}

void cHudDialog::placeMessage()
{
    // windowStyle is clamped so every value picks a kMessageY entry; without buttons the message
    // is lowered by kNoButtonDrop.
    const size_t index = static_cast<size_t>(std::clamp(windowStyle, 0, kStyleCount - 1));
    messageText->getLocalMatrix().setTranslation(
        {kMessageX, kMessageY[index] - (type == kTypeNone ? kNoButtonDrop : 0.0f), 0.0f});
}

void cHudDialog::setTextColour(cTextSprite* text, float value)
{
    if (text != nullptr)
    {
        const IceColor& now = text->getOwnModColor();
        // All three colour channels take the value and alpha is kept; 0 marks the selected label
        // and 1 the other.
        text->setModColor({value, value, value, now.a});
    }
}

bool cHudDialog::setCursorIndex(int32_t index)
{
    if (type == kTypeTwo && cursorPart != nullptr)
    {
        // Index 0 puts the cursor on the left button and any other index on the right.
        cursorPart->getLocalMatrix().setTranslation({index == 0 ? -kButtonSideX : kButtonSideX, kButtonY, 0.0f});
        setTextColour(buttonLabels[index == 0 ? 0 : 1], 0.0f);
        setTextColour(buttonLabels[index == 0 ? 1 : 0], 1.0f);
        return true;
    }
    if (type != kTypeNone)
    {
        setTextColour(buttonLabels[0], 0.0f);
    }
    // True only for two-button dialogs, where actionOpen then plays the cursor sound; a
    // single-button dialog colours its one label as selected.
    return false;
}

void cHudDialog::showButtons(bool visible)
{
    for (IceObjSeq* part : {buttonRow, cursorLoop, cursorPart})
    {
        if (part != nullptr)
        {
            part->setVisible(visible);
        }
    }
    for (cTextSprite* label : buttonLabels)
    {
        if (label != nullptr)
        {
            label->setVisible(visible);
        }
    }
}

void cHudDialog::startOpen(int32_t cursor)
{
    // Every result flag is cleared before the new action starts, so flags from an earlier answer
    // are not read as this one's.
    shown = false;
    hidden = false;
    answered = false;
    decided = false;
    cancelled = false;
    // Only a two-button dialog takes the caller's cursor, clamped so 5 becomes 1; any other type
    // starts on button 0.
    mStartButton = type == kTypeTwo ? std::clamp(cursor, 0, 1) : 0;
    startAction(toBody(&cHudDialog::actionOpen));
}

void cHudDialog::startHide()
{
    // Cleared so a caller waiting on hidden waits for this hide and not an earlier one.
    hidden = false;
    startAction(toBody(&cHudDialog::actionHide));
}

bool cHudDialog::actionOpen(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t selected = 0;
        bool decide = false;
        float wait = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The tables hold five styles: any other asked-for style is chosen by the line count.
    windowStyle = style >= 0 && style < kStyleCount ? style : styleForLines(message.getText());
    (void)messageText->setText(kAlignStart, kAlignStart, textOf(message));
    layOutTexts();
    lo->selected = mStartButton;
    (void)setCursorIndex(lo->selected);
    window->setVisible(true);
    if (mask != nullptr)
    {
        mask->startFadeOut(kMaskOpenFrames);
    }
    if (guide != nullptr)
    {
        guide->startOpen("");
        guide->setVisible(true);
    }
    // Buttons stay hidden while the opening motion plays and the mask fades, and appear only after
    // both waits.
    showButtons(false);
    lo->wait = cSubWork::remainingFrames(playPart(window, windowStyle));
    if (lo->wait > 0.0f)
    {
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(lo->wait));
    }
    // The mask fade may outlast the window motion, so it is waited for on its own.
    while (mask != nullptr && mask->isBusy())
    {
        ICE_CO_YIELD();
    }
    showButtons(true);
    (void)playPart(cursorLoop, kPartCursorLoop);
    placeMessage();
    messageText->setVisible(true);
    if (guide != nullptr)
    {
        // The guide, opened with empty text, gets the help text once the dialog can take input.
        guide->startOpen(textOf(helpText));
    }
    shown = true;
    ICE_CO_YIELD();
    // Without buttons the dialog stays open, taking no input, until it is hidden.
    for (;;)
    {
        if (type != kTypeNone)
        {
            if (isPressed(kButtonDecide))
            {
                // Decide plays the cursor's OK motion and waits out its frames before the answer
                // is published.
                lo->wait = cSubWork::remainingFrames(playPart(cursorLoop, kPartCursorOk));
                lo->decide = true;
                answered = true;
                IceSSoundEng::IcePlayer::SPtr cue;
                playSound(cue, kSeDecide, kSeFlags, 0.0f, kGroupAction);
                break;
            }
            // decideOnly dialogs ignore cancel, so decide is their only answer.
            if (!decideOnly && isPressed(kButtonCancel))
            {
                lo->wait = 0.0f;
                lo->decide = false;
                answered = true;
                if (cursorPart != nullptr)
                {
                    cursorPart->setVisible(false);
                }
                // The selected label returns to colour 1 and the cursor is hidden, so no button
                // looks chosen after a cancel.
                setTextColour(buttonLabels[type == kTypeTwo && lo->selected == 1 ? 1 : 0], 1.0f);
                IceSSoundEng::IcePlayer::SPtr cue;
                playSound(cue, kSeCancel, kSeFlags, 0.0f, kGroupAction);
                break;
            }
            if (type == kTypeTwo && (isPressed(kButtonLeft) || isPressed(kButtonRight)))
            {
                // XOR flips between buttons 0 and 1, so left and right both toggle the selection.
                lo->selected ^= 1;
                if (setCursorIndex(lo->selected))
                {
                    IceSSoundEng::IcePlayer::SPtr cue;
                    playSound(cue, kSeCursor, kSeFlags, 0.0f, kGroupAction);
                }
            }
        }
        ICE_CO_YIELD();
    }
    if (lo->wait > 0.0f)
    {
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(lo->wait));
    }
    // result holds the highlighted button even on cancel; decided and cancelled tell the two
    // answers apart.
    result = lo->selected;
    decided = lo->decide;
    cancelled = !lo->decide;
    // actionPause keeps the dialog as it is, buttons still shown, until startHide or startOpen
    // switches the action.
    startAction(toBody(&cHudDialog::actionPause));
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cHudDialog::actionHide(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float wait = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // A dialog never shown, as at construction, skips the closing steps and only reports hidden.
    if (shown)
    {
        showButtons(false);
        messageText->setVisible(false);
        if (guide != nullptr)
        {
            guide->startOpen("");
        }
        if (mask != nullptr)
        {
            mask->startFadeIn(kMaskHideFrames);
        }
        // The closing motion of a style sits kPartOutOffset entries after its opening motion in
        // kPartMotions.
        lo->wait = cSubWork::remainingFrames(playPart(window, windowStyle + kPartOutOffset));
        if (lo->wait > 0.0f)
        {
            ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(lo->wait));
        }
        while (mask != nullptr && mask->isBusy())
        {
            ICE_CO_YIELD();
        }
        // The window is hidden only after the closing motion and the mask fade have both finished.
        window->setVisible(false);
        if (guide != nullptr)
        {
            guide->setVisible(false);
        }
    }
    hidden = true;
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cHudDialog::actionPause(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Does nothing each frame; it only keeps an action running so the dialog stays as actionOpen
    // left it.
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cHudDialog::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Idles each frame in the post-process group, doing no work of its own.
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

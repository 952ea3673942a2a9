/*
 * Builds the option menu's rows and shows their values. Each added row gets a label item from the
 * base plus a cSubOptionButton, and both are pushed in the same order, so index i of `items` and
 * of `buttons` is one row that is selected and coloured together. A button picks its contents and
 * frame style from the row type. setValue looks a value index up in kValues and shows it as an
 * option text or as a word motion. The menu's fades run as coroutines: runFade hides the cursor,
 * calls fadeWindow and runs runMenuFade, which starts every button's frame fade and steps the rows
 * through the palette. finishFade then ends the menu if a close was asked for, and restarts `stay`
 * in every case.
 */
#include "game/sub/cSubMenuOptionMain.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/framework/cTextSprite.h"

namespace
{
// Passed as both alignment arguments of the text calls below, so value texts sit centred on their
// button.
constexpr uint32_t kAlignCentre = 1;
} // namespace

// Value index → what the value display shows; index 0 shows nothing.
const std::array<cSubMenuOptionMain::Value, cSubMenuOptionMain::kValueCount> cSubMenuOptionMain::kValues = {{
    {nullptr, nullptr},
    {"BTN_CONF_A", nullptr},
    {"BTN_CONF_B", nullptr},
    {"BTN_CONF_X", nullptr},
    {"BTN_CONF_Y", nullptr},
    {"BTN_CONF_L", nullptr},
    {"BTN_CONF_L2", nullptr},
    {"BTN_CONF_R", nullptr},
    {"BTN_CONF_R2", nullptr},
    {"BTN_CONF_PS4PadL", nullptr},
    {"BTN_CONF_PS4PadR", nullptr},
    {nullptr, "Left_Right"},
    {nullptr, "Up_Jump"},
    {nullptr, "Up_ATTACK"},
    {nullptr, "ON"},
    {nullptr, "OFF"},
    {nullptr, "JAPANESE"},
    {nullptr, "ENGLISH"},
    {nullptr, "x1"},
    {nullptr, "x2"},
    {nullptr, "x3"},
    {nullptr, "x4"},
    {nullptr, "Full"},
    {nullptr, "Windowed"},
    {nullptr, "MOUSE01"},
    {nullptr, "MOUSE02"},
    {nullptr, "MOUSE03"},
    {nullptr, "MOUSE04"},
    {nullptr, "MOUSE05"},
    {nullptr, "SPACE"},
    {nullptr, "ENTER"},
    {nullptr, "SHIFT"},
    {nullptr, "TAB"},
    {nullptr, "CTRL"},
    {nullptr, "ALT"},
    {nullptr, "BACK_SPACE"},
    {nullptr, "btn01"},
    {nullptr, "btn02"},
    {nullptr, "btn03"},
    {nullptr, "btn04"},
    {nullptr, "btn05"},
    {nullptr, "btn06"},
    {nullptr, "btn07"},
    {nullptr, "btn08"},
    {nullptr, "btn09"},
    {nullptr, "btn10"},
    {nullptr, "btn11"},
    {nullptr, "btn12"},
    {nullptr, "UP2"},
    {nullptr, "DOWN2"},
    {nullptr, "RIGHT2"},
    {nullptr, "LEFT2"},
}};

// Types 4, 5, 6, 9 and 10 get only a value word, 7 and 11 get neither part, and every other type
// gets both a text sprite and a word.
uint32_t cSubMenuOptionMain::contentsOfType(int32_t type)
{
    switch (type)
    {
    case 4:
    case 5:
    case 6:
    case 9:
    case 10:
        return cSubOptionButton::kShowsWord;
    case 7:
    case 11:
        return 0;
    default:
        return cSubOptionButton::kShowsText | cSubOptionButton::kShowsWord;
    }
}

// Gives an index into kFrameStyles. Types 5, 6, 9 and 10 take style 1 and type 7 takes style 0.
// Every other type takes style 2, which has only a selected motion.
int32_t cSubMenuOptionMain::frameStyleOfType(int32_t type)
{
    switch (type)
    {
    case 5:
    case 6:
    case 9:
    case 10:
        return 1;
    case 7:
        return 0;
    default:
        return 2;
    }
}

// ---- cSubOptionButton

cSubMenuOptionMain::cSubOptionButton::cSubOptionButton(uint32_t flags, const IceVector3& position,
                                                       int32_t layer)
    : cSubBase(0), drawLayer(layer)
{
    setVisible(true);
    if ((flags & kShowsText) != 0)
    {
        // The text is cleared so the row shows no text until setValue or setText writes one.
        text = createTextSprite(kTextTable);
        text->setPass(drawLayer);
        text->getLocalMatrix().setTranslation(position);
        text->clearText();
    }
    if ((flags & kShowsWord) != 0)
    {
        // The word starts on the "ON" motion of kValues and is visible at once, so a new word row
        // reads ON until a value is set.
        valueWord = cSubBaseSeq::createChild(
            *this, cSubBaseSeq::recordAt(kWordSpriteSet, kValues[kValueOn].word, position, drawLayer));
        valueWord->setVisible(true);
    }
}

cSubMenuOptionMain::cSubOptionButton::~cSubOptionButton()
{
    // endPiece skips empty links, so rows built without a text, a word or a frame end cleanly.
    endPiece(text);
    endPiece(valueWord);
    endPiece(frame);
}

void cSubMenuOptionMain::cSubOptionButton::createFrame(int32_t style, const IceVector3& position)
{
    // A bad style returns before the old frame is ended, so an existing frame stays as it was.
    if (style < 0 || static_cast<size_t>(style) >= kFrameStyles.size())
    {
        return;
    }
    // Ending the old frame first lets createFrame be called again to replace the frame.
    endPiece(frame);
    const FrameStyle& motions = kFrameStyles[static_cast<size_t>(style)];
    cSubBaseSeq::SetupRecord record;
    record.spriteFile = kFrameSpriteSet;
    // Style 2 has no normal motion, so it rests on its selected motion; the setVisible call below
    // keeps such a frame hidden.
    record.stayMotion = motions.normal != nullptr ? motions.normal : motions.selected;
    record.x = position.x;
    // The selected-only frame sits one pixel lower.
    record.y = style == 2 ? position.y - 1.0f : position.y;
    record.z = position.z;
    // The frame draws one layer under the text and the word so they stay on top of it.
    record.layer = drawLayer - 1;
    // Only styles 0 and 1 have in and out motions; style 2 is built without them.
    record.hasInOut = motions.in != nullptr;
    record.inMotion = motions.in;
    record.outMotion = motions.out;
    frame = cSubBaseSeq::createChild(*this, record);
    frame->setVisible(motions.normal != nullptr);
    // frameStyle changes only after a frame was built; setSelected and the fades read it to find
    // the motions.
    frameStyle = style;
}

void cSubMenuOptionMain::cSubOptionButton::setValue(int32_t valueIndex)
{
    // An index outside the table shows nothing rather than reading past it.
    const Value shown = valueIndex >= 0 && valueIndex < kValueCount ? kValues[static_cast<size_t>(valueIndex)]
                                                                    : Value{nullptr, nullptr};
    // A word-only row has no text sprite, so a text-key value such as 3 (BTN_CONF_X) shows nothing
    // on it.
    if (text)
    {
        if (shown.textKey != nullptr)
        {
            (void)text->setTextByKey(kAlignCentre, kAlignCentre, shown.textKey);
        }
        // Example: index 15 hides the text and plays the "OFF" word; index 0 hides both parts.
        text->setVisible(shown.textKey != nullptr);
    }
    if (valueWord)
    {
        if (shown.word != nullptr)
        {
            // The word changes motion without in or out motions.
            valueWord->setMotions(shown.word, false, nullptr, nullptr);
        }
        valueWord->setVisible(shown.word != nullptr);
    }
}

// A free text takes the value word's place: the word is hidden even when a null text leaves the
// text empty.
void cSubMenuOptionMain::cSubOptionButton::setText(const char* shownText)
{
    if (text)
    {
        (void)text->setText(kAlignCentre, kAlignCentre, shownText != nullptr ? shownText : "");
        text->setVisible(true);
    }
    if (valueWord)
    {
        valueWord->setVisible(false);
    }
}

void cSubMenuOptionMain::cSubOptionButton::setColor(const IceColor& colour)
{
    if (text)
    {
        text->setModColor(colour);
    }
    // The colour is set on the word's `seq`, which is checked on its own.
    if (valueWord && valueWord->seq)
    {
        valueWord->seq->setModColor(colour);
    }
}

void cSubMenuOptionMain::cSubOptionButton::setSelected(bool selected)
{
    // The colour is applied even when the row has no frame.
    setColor(selected ? kSelectedColor : kUnselectedColor);
    // Before createFrame, frameStyle is kNoFrame (4), which is past the table and so leaves the
    // frame alone.
    if (!frame || frameStyle < 0 || static_cast<size_t>(frameStyle) >= kFrameStyles.size())
    {
        return;
    }
    const FrameStyle& motions = kFrameStyles[static_cast<size_t>(frameStyle)];
    // For style 2, unselected gives a null motion, so the frame is hidden; selected plays
    // Base_KeyConfig_On and shows it.
    const char* motion = selected ? motions.selected : motions.normal;
    if (motion != nullptr)
    {
        frame->setMotions(motion, motions.in != nullptr, motions.in, motions.out);
    }
    frame->setVisible(motion != nullptr);
}

bool cSubMenuOptionMain::cSubOptionButton::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The cast to size_t turns a negative style into a huge value, so both kNoFrame and negative
    // styles skip the frame fade.
    if (frame && static_cast<size_t>(frameStyle) < kFrameStyles.size())
    {
        // A style without an in motion, such as style 2, hides its frame for the whole fade.
        if (kFrameStyles[static_cast<size_t>(frameStyle)].in == nullptr)
        {
            frame->setVisible(false);
        }
        frame->startFadeIn();
        // `frame` is checked on each resume because endPiece can drop it while the coroutine
        // waits.
        while (frame && frame->busy)
        {
            ICE_CO_YIELD();
        }
        // After the fade, a style with a normal motion but no in motion is shown again. Style 2
        // has no normal motion, so it stays hidden until it is selected.
        if (frame && kFrameStyles[static_cast<size_t>(frameStyle)].in == nullptr &&
            kFrameStyles[static_cast<size_t>(frameStyle)].normal != nullptr)
        {
            frame->setVisible(true);
        }
    }
    // busy is cleared on every path, including rows with no frame.
    busy = false;
    ICE_CO_FINISH();
}

bool cSubMenuOptionMain::cSubOptionButton::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (frame && static_cast<size_t>(frameStyle) < kFrameStyles.size())
    {
        // A style without an out motion is hidden at once, and the fade-out never shows it again.
        if (kFrameStyles[static_cast<size_t>(frameStyle)].out == nullptr)
        {
            frame->setVisible(false);
        }
        frame->startFadeOut();
        while (frame && frame->busy)
        {
            ICE_CO_YIELD();
        }
    }
    busy = false;
    ICE_CO_FINISH();
}

// ---- cSubMenuOptionMain

cSubMenuOptionMain::cSubMenuOptionMain()
{
    // Room for kReservedButtons rows before the vector grows.
    buttons.reserve(kReservedButtons);
}

cSubMenuOptionMain::~cSubMenuOptionMain()
{
    clearItems();
}

IceTSharedPointer<cSubBaseSeq> cSubMenuOptionMain::makeBaseWindow()
{
    cSubBaseSeq::SetupRecord record;
    record.spriteFile = kFrameSpriteSet;
    record.stayMotion = "Base_KeyConfig_Off";
    record.layer = drawLayer - 1;
    record.hasInOut = true;
    record.inMotion = "Base_KeyConfig_In";
    record.outMotion = "Base_KeyConfig_Out";
    IceTSharedPointer<cSubBaseSeq> window = cSubBaseSeq::createChild(*this, record);
    window->setVisible(false);
    return window;
}

void cSubMenuOptionMain::setup(const SetupRecord& record)
{
    createCursor(record);
    // The left/right cursor is a child work that starts hidden; showLrCursor reveals it.
    lrCursor = new cSubMenuCursor(kLrCursorWidth, kCursorSpriteSet, kLrCursorMotion, playerLabel, drawLayer);
    addChildWork(lrCursor.get(), nullptr);
    lrCursor->setVisible(false);
    // Only x is set here; selectItem supplies y from the selected row.
    lrCursorPosition.x = kLrCursorX;
    pushLrCursorPosition();
    baseWindow = makeBaseWindow();
}

void cSubMenuOptionMain::addOptionItem(int32_t type, uint32_t labelHash, const IceVector3& position,
                                       const IceVector3& buttonOffset)
{
    // The label goes through the base's addItem, so `items` gains its entry before `buttons` does,
    // keeping the two lists in step.
    addItem(kWordSpriteSet, labelHash, position);
    const IceVector3 place = position + buttonOffset;
    IceTSharedPointer<cSubOptionButton> button(new cSubOptionButton(contentsOfType(type), place, drawLayer));
    buttons.push_back(button);
    addChildWork(button.get(), nullptr);
    // The frame takes only the button's y, at x 0 and z 0. Example: position (100,40,0) with
    // offset (200,0,0) puts the button at (300,40,0) and its frame at (0,40,0).
    button->createFrame(frameStyleOfType(type), {0.0f, place.y, 0.0f});
}

void cSubMenuOptionMain::setRowValue(size_t row, int32_t valueIndex)
{
    // A row past the buttons is ignored.
    if (row < buttons.size())
    {
        buttons[row]->setValue(valueIndex);
    }
}

void cSubMenuOptionMain::setRowOnOff(size_t row, bool off)
{
    setRowValue(row, off ? kValueOff : kValueOn);
}

void cSubMenuOptionMain::playCursorPush()
{
    if (lrCursor)
    {
        lrCursor->beginPlayAnim(kLrCursorPushMotion, playerLabel, true, true);
    }
}

void cSubMenuOptionMain::showLrCursor(bool visible)
{
    if (lrCursor)
    {
        lrCursor->setVisible(visible);
    }
}

void cSubMenuOptionMain::pushLrCursorPosition()
{
    if (lrCursor)
    {
        lrCursor->setTarget(lrCursorPosition);
    }
}

void cSubMenuOptionMain::selectItem(int32_t index)
{
    // An out-of-range index selects no row and keeps the last cursorTarget, but the steps after
    // this block still run.
    if (index >= 0 && static_cast<size_t>(index) < items.size())
    {
        cursorTarget = items[static_cast<size_t>(index)]->getPosition();
        for (size_t i = 0; i < items.size(); ++i)
        {
            const bool selected = static_cast<int32_t>(i) == index;
            items[i]->setSelected(selected);
            // A row without a button gets only its item selected.
            if (i < buttons.size())
            {
                buttons[i]->setSelected(selected);
            }
        }
    }
    // The left/right cursor follows the row's y; cursorTarget.x is zeroed after y is copied, so
    // the menu cursor stands at x 0.
    lrCursorPosition.y = cursorTarget.y;
    cursorTarget.x = 0.0f;
    setCurrent(index);
    pushLrCursorPosition();
}

void cSubMenuOptionMain::clearItems()
{
    // After this, lrCursor and baseWindow are empty, so the cursor calls do nothing until setup
    // runs again.
    endPiece(lrCursor);
    endPiece(baseWindow);
    for (IceTSharedPointer<cSubOptionButton>& button : buttons)
    {
        endPiece(button);
    }
    buttons.clear();
    cSubMenuBase::clearItems();
}

void cSubMenuOptionMain::colourRowsForStep(int32_t step)
{
    // step indexes kFadePalette directly; runMenuFade passes only values in 0..kPaletteSteps-1.
    fadeColour = kFadePalette[static_cast<size_t>(step)];
    for (size_t i = 0; i < items.size(); ++i)
    {
        // Up to step 2 every row takes the palette colour. Past it, only the current row does and
        // the others turn grey. Example: step 4 with current 1 gives row 1 palette[4] and the
        // other rows kUnselectedColor.
        const IceColor& colour = static_cast<int32_t>(i) != current && step > 2 ? kUnselectedColor : fadeColour;
        items[i]->setColor(colour);
        if (i < buttons.size())
        {
            buttons[i]->setColor(colour);
        }
    }
}

bool cSubMenuOptionMain::fadeInMenu(IceContext& ctx, IceContext::Stack& st)
{
    return runMenuFade(ctx, st, true);
}

bool cSubMenuOptionMain::fadeOutMenu(IceContext& ctx, IceContext::Stack& st)
{
    return runMenuFade(ctx, st, false);
}

bool cSubMenuOptionMain::runMenuFade(IceContext& ctx, IceContext::Stack& st, bool in)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t step = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // fadeColour is seeded with the first step's colour, but the rows are coloured only in the
    // loop below.
    fadeColour = kFadePalette[in ? 0 : kPaletteSteps - 1];
    // The buttons' frame fades are started, not waited for, so they run alongside the palette
    // steps.
    for (const IceTSharedPointer<cSubOptionButton>& button : buttons)
    {
        if (in)
        {
            button->startFadeIn();
        }
        else
        {
            button->startFadeOut();
        }
    }
    // Four steps of six frames: 1-4 in, 3-0 out.
    for (lo->step = in ? 1 : kPaletteSteps - 2; lo->step >= 0 && lo->step < kPaletteSteps;
         lo->step += in ? 1 : -1)
    {
        colourRowsForStep(lo->step);
        // Each palette step holds for kPaletteStepFrames frames before the next one.
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kPaletteStepFrames));
    }
    ICE_CO_FINISH();
}

bool cSubMenuOptionMain::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    return runFade(ctx, st, true);
}

bool cSubMenuOptionMain::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    return runFade(ctx, st, false);
}

bool cSubMenuOptionMain::runFade(IceContext& ctx, IceContext::Stack& st, bool in)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // busy stays set for the whole fade.
    busy = true;
    // The menu cursor is hidden during both fades and shown again only after a fade-in.
    if (cursor)
    {
        cursor->setVisible(false);
    }
    fadeWindow(in);
    if (in)
    {
        // The menu is made visible before the fade-in so its rows draw while they brighten.
        setVisible(true);
        ICE_CO_CALL(&cSubMenuOptionMain::fadeInMenu, new IceCoArgs);
    }
    else
    {
        ICE_CO_CALL(&cSubMenuOptionMain::fadeOutMenu, new IceCoArgs);
    }
    busy = false;
    if (in)
    {
        if (cursor)
        {
            cursor->setVisible(true);
        }
        // Reselecting replaces the palette colours with the selected and unselected ones and moves
        // both cursors onto the current row.
        selectItem(current);
    }
    // Runs after both directions, so a close asked for during either fade is handled here.
    finishFade();
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

void cSubMenuOptionMain::finishFade()
{
    if (closeRequest)
    {
        clearItems();
        requestEnd();
    }
    // `stay` runs again after every fade, so a close asked for later is still honoured.
    restartStay();
}

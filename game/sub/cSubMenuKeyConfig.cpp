/*
 * Implements the key menus. cSubMenuKeyConfig adds a window built by makeBaseWindow and puts the
 * left/right cursor's halves 34 pixels either side of its centre, at x 94. cSubMenuKeyConfigPc
 * adds the scroll arrow and the topRow scrolling. Its selectItem runs the option menu's selection,
 * then moves topRow and calls scrollTo. scrollTo offsets the menu by topRow rows, offsets the
 * window and the arrow the opposite way, and shows only the rows in view. clearItems chains from
 * the arrow to the window to the option menu, and each destructor calls its own class's version.
 */
#include "game/sub/cSubMenuKeyConfig.h"

// ---- cSubMenuKeyConfig

cSubMenuKeyConfig::~cSubMenuKeyConfig()
{
    // During destruction this call resolves to cSubMenuKeyConfig's own clearItems, which still
    // ends the window.
    clearItems();
}

void cSubMenuKeyConfig::setup(const SetupRecord& record)
{
    cSubMenuOptionMain::setup(record);
    keyConfigWindow = makeBaseWindow();
    if (lrCursor)
    {
        const float sides[] = {-kLrCursorHalfX, kLrCursorHalfX};
        for (size_t i = 0; i < lrCursor->halves.size(); ++i)
        {
            // The halves go to x −34 and +34 about the cursor's centre, replacing the translation
            // the cursor's constructor gave them.
            lrCursor->halves[i]->getLocalMatrix().setTranslation({sides[i], 0.0f, 0.0f});
        }
    }
    lrCursorPosition.x = kLrCursorX;
    pushLrCursorPosition();
}

void cSubMenuKeyConfig::clearItems()
{
    endPiece(keyConfigWindow);
    cSubMenuOptionMain::clearItems();
}

void cSubMenuKeyConfig::fadeWindow(bool in)
{
    if (!keyConfigWindow)
    {
        return;
    }
    if (in)
    {
        keyConfigWindow->setVisible(true);
        keyConfigWindow->startFadeIn();
    }
    else
    {
        keyConfigWindow->startFadeOut();
    }
}

// ---- cSubScrollArrow

cSubMenuKeyConfigPc::cSubScrollArrow::cSubScrollArrow(float width, const IceVariant& label, int32_t layer)
    : cSubMenuCursor(width, cSubMenuBase::kCursorSpriteSet, kMotion, label, layer)
{
    // This replaces the base constructor's side-by-side layout: with the width of 162, the upper
    // picture sits at y +81 unflipped, and the lower one at −81, flipped in y.
    halves[0]->getLocalMatrix().setScaling({1.0f, 1.0f, 1.0f});
    halves[0]->getLocalMatrix().setTranslation({0.0f, width * 0.5f, 0.0f});
    halves[1]->getLocalMatrix().setScaling({1.0f, -1.0f, 1.0f});
    halves[1]->getLocalMatrix().setTranslation({0.0f, -width * 0.5f, 0.0f});
}

// ---- cSubMenuKeyConfigPc

cSubMenuKeyConfigPc::cSubMenuKeyConfigPc() = default;

cSubMenuKeyConfigPc::~cSubMenuKeyConfigPc()
{
    clearItems();
}

void cSubMenuKeyConfigPc::setup(const SetupRecord& record)
{
    cSubMenuKeyConfig::setup(record);
    scrollArrowPosition = {0.0f, 0.0f, 0.0f};
    scrollArrow = new cSubScrollArrow(kArrowWidth, playerLabel, drawLayer);
    addChildWork(scrollArrow.get(), nullptr);
    // The arrow starts at the origin; scrollTo later moves its y to −topRow·kRowSpacing.
    scrollArrow->setTarget(scrollArrowPosition);
}

void cSubMenuKeyConfigPc::selectItem(int32_t index)
{
    cSubMenuOptionMain::selectItem(index);
    bool push = false;
    // A topRow of −1 means no selection has been made yet, so the first row selected becomes the
    // top row, with no push.
    if (topRow == -1)
    {
        topRow = current;
        scrollTo();
    }
    else if (current < topRow)
    {
        topRow = current;
        scrollTo();
        push = true;
    }
    else if (current >= topRow + kVisibleRows - 1)
    {
        // At the last shown row the list stands still, but the arrows still give their push.
        topRow = current - (kVisibleRows - 1);
        scrollTo();
        push = true;
    }
    if (!scrollArrow)
    {
        return;
    }
    if (push)
    {
        // The push waits for its motion to end, then returns the arrows to their idle motion.
        scrollArrow->beginPlayAnim(cSubScrollArrow::kPushMotion, playerLabel, true, true);
    }
    updateArrows();
}

void cSubMenuKeyConfigPc::updateArrows()
{
    // With 12 rows and topRow 4, the upper arrow shows, but 4 + 8 is not below 12, so the lower
    // arrow hides.
    scrollArrow->halves[0]->setVisible(topRow > 0);
    scrollArrow->halves[1]->setVisible(topRow + kVisibleRows < static_cast<int32_t>(items.size()));
}

void cSubMenuKeyConfigPc::scrollTo()
{
    // For example, topRow 3 gives d = 60: the menu moves by 60, and the window and the arrow move
    // by −60, cancelling the menu's shift.
    const float d = static_cast<float>(topRow) * kRowSpacing;
    IceVector3 own = getPosition();
    own.y = d;
    setPosition(own);
    if (keyConfigWindow)
    {
        IceVector3 window = keyConfigWindow->getPosition();
        window.y = -d;
        keyConfigWindow->setPosition(window);
    }
    scrollArrowPosition.y = -d;
    if (scrollArrow)
    {
        scrollArrow->setTarget(scrollArrowPosition);
    }
    // Outside the entries, the cursor target and the left/right cursor's y keep their last values.
    if (current >= 0 && static_cast<size_t>(current) < items.size())
    {
        cursorTarget = items[static_cast<size_t>(current)]->getPosition();
        lrCursorPosition.y = cursorTarget.y;
    }
    cursorTarget.x = 0.0f;
    setCurrent(current);
    pushLrCursorPosition();
    // Only rows topRow to topRow+7 are shown; a row's button is set too, when the row has one.
    for (size_t i = 0; i < items.size(); ++i)
    {
        const int32_t row = static_cast<int32_t>(i);
        const bool shown = topRow <= row && row < topRow + kVisibleRows;
        items[i]->setVisible(shown);
        if (i < buttons.size())
        {
            buttons[i]->setVisible(shown);
        }
    }
}

void cSubMenuKeyConfigPc::clearItems()
{
    // The arrow is ended first; the key menu's clearItems then ends the window and the option
    // menu's pieces.
    endPiece(scrollArrow);
    cSubMenuKeyConfig::clearItems();
}

void cSubMenuKeyConfigPc::showScrollArrow(bool visible)
{
    if (scrollArrow)
    {
        scrollArrow->setVisible(visible);
    }
}

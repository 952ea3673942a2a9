/*
 * Builds a pop-up choice menu. setup makes the window frame one layer under the record's layer,
 * then the title word, then the cursor, and finally selects the current entry. Opening and closing
 * start as actions whose bodies, open and close, both run the base's runWindow. clearItems lets
 * the base clear its items first, then ends the window and the title.
 */
#include "game/sub/cSubMenuPopup.h"

#include "engine/core/IceCoroutine.h"

cSubMenuPopup::~cSubMenuPopup()
{
    clearItems();
}

void cSubMenuPopup::setup(const SetupRecord& record)
{
    cSubBaseSeq::SetupRecord frame;
    frame.spriteFile = kWindowSpriteSet;
    frame.stayMotion = kWindowMotion;
    frame.layer = record.layer - 1;
    frame.hasInOut = true;
    frame.inMotion = kWindowInMotion;
    frame.outMotion = kWindowOutMotion;
    window = cSubBaseSeq::createChild(*this, frame);

    cSubBaseSeq::SetupRecord word;
    word.spriteFile = record.titleSpriteFile;
    word.stayMotion = record.titleMotion;
    word.y = kTitleY;
    word.layer = record.layer;
    title = cSubBaseSeq::createChild(*this, word);

    createCursor(record);
    // The selection is applied after the cursor exists, so the cursor can be placed.
    selectItem(current);
}

void cSubMenuPopup::startOpen()
{
    startOpenAction(toBody(&cSubMenuPopup::open));
}

void cSubMenuPopup::startClose()
{
    startCloseAction(toBody(&cSubMenuPopup::close));
}

void cSubMenuPopup::clearItems()
{
    cSubMenuBase::clearItems();
    // Empty links are skipped, so clearing twice, as in a clear followed by the destructor, does
    // no harm.
    for (IceTSharedPointer<cSubBaseSeq>* part : {&window, &title})
    {
        if (*part)
        {
            removePiece(part->get(), part->get());
            part->reset();
        }
    }
}

void cSubMenuPopup::showParts(bool visible)
{
    if (cursor)
    {
        cursor->setVisible(visible);
    }
    if (title)
    {
        title->setVisible(visible);
    }
    for (const IceTSharedPointer<cSubMenuItem>& item : items)
    {
        item->setVisible(visible);
    }
}

bool cSubMenuPopup::open(IceContext& ctx, IceContext::Stack& st)
{
    return runWindow(ctx, st, true);
}

bool cSubMenuPopup::close(IceContext& ctx, IceContext::Stack& st)
{
    return runWindow(ctx, st, false);
}

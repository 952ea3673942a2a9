/*
 * Implements the list-menu base: each entry owns a picture sequence and an optional text sprite
 * that share one multiplicative colour, and the menu owns one cursor. createCursor must run first,
 * since it sets the drawLayer that addItem gives each new entry. selectItem recolours the entries
 * and hands the chosen entry's position to cursorTarget. The fade coroutines walk kFadePalette one
 * step per kPaletteStepFrames, then reselect the current entry. Both the fades and stay honour
 * closeRequest, which clears the entries and ends the menu.
 */
#include "game/sub/cSubMenuBase.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/framework/cTextSprite.h"

#include <string>

// ---- cSubMenuItem

cSubMenuBase::cSubMenuItem::cSubMenuItem() : cSubBase(0) {}

cSubMenuBase::cSubMenuItem::~cSubMenuItem()
{
    removePiece(sprite.get());
    removePiece(text.get(), text.get());
}

void cSubMenuBase::cSubMenuItem::setSprite(const char* spriteFile)
{
    // The old picture is asked to remove itself before the new sequence replaces the pointer, so a
    // second call does not leave the first picture running.
    removePiece(sprite.get());
    sprite = createObjSeq(spriteFile);
}

void cSubMenuBase::cSubMenuItem::createTextSprite(const char* textTable)
{
    removePiece(text.get(), text.get());
    text = cWork::createTextSprite(textTable);
}

void cSubMenuBase::cSubMenuItem::setColor(const IceColor& colour)
{
    if (sprite)
    {
        sprite->setModColor(colour);
    }
    if (text)
    {
        text->setModColor(colour);
    }
}

void cSubMenuBase::cSubMenuItem::setSelected(bool selected)
{
    setColor(selected ? kSelectedColor : kUnselectedColor);
}

// ---- cSubMenuBase

cSubMenuBase::cSubMenuBase() : cSubSelectBase(0)
{
    items.reserve(kReservedItems);
}

cSubMenuBase::~cSubMenuBase()
{
    clearItems();
}

const char* cSubMenuBase::cursorMotion() const
{
    // Only style 1 picks the second motion; 0 and any other value, negative included, fall back to
    // the first.
    return kCursorMotions[cursorStyle == 1 ? 1 : 0];
}

void cSubMenuBase::createCursor(const SetupRecord& record)
{
    drawLayer = record.layer;
    // The cursor always starts on the first motion whatever cursorStyle holds; the style's motion
    // is applied only later, by resetCursorMotion.
    cursor = new cSubMenuCursor(record.cursorWidth, kCursorSpriteSet, kCursorMotions[0], playerLabel, drawLayer);
    addChildWork(cursor.get(), nullptr);
    // Menu and cursor stay hidden until fadeIn shows them.
    setVisible(false);
    cursor->setVisible(false);
}

void cSubMenuBase::addItem(const char* spriteFile, uint32_t motionHash, const IceVector3& position)
{
    IceTSharedPointer<cSubMenuItem> item(new cSubMenuItem);
    item->setSprite(spriteFile);
    // createObjSeq may answer no sequence, so motion and layer are set only when a picture exists.
    if (item->sprite)
    {
        (void)playMotion(item->sprite.get(), motionHash, playerLabel);
        item->sprite->setLayer(drawLayer);
    }
    item->setPosition(position);
    item->setVisible(true);
    if (item->text)
    {
        item->text->setPass(drawLayer);
    }
    item->setColor(kUnselectedColor);
    items.push_back(item);
    addChildWork(item.get(), nullptr);
}

void cSubMenuBase::selectItem(int32_t index)
{
    // An index outside the entries (−1 for none, or the count) selects nothing: no entry is read for it.
    if (index >= 0 && static_cast<size_t>(index) < items.size())
    {
        cursorTarget = items[static_cast<size_t>(index)]->getPosition();
    }
    for (size_t i = 0; i < items.size(); ++i)
    {
        items[i]->setSelected(static_cast<int32_t>(i) == index);
    }
    setCurrent(index);
}

void cSubMenuBase::resetCursorMotion()
{
    animating = false;
    if (cursor)
    {
        cursor->setMotion(cursorMotion(), playerLabel);
    }
}

void cSubMenuBase::clearItems()
{
    if (cursor)
    {
        // Resetting the cursor and emptying the list make a second clearItems (closeIfRequested,
        // then the destructor) find nothing left to remove.
        removePiece(cursor.get(), cursor.get());
        cursor.reset();
    }
    for (const IceTSharedPointer<cSubMenuItem>& item : items)
    {
        removePiece(item.get(), item.get());
    }
    items.clear();
}

void cSubMenuBase::closeIfRequested()
{
    if (closeRequest)
    {
        clearItems();
        requestEnd();
    }
}

void cSubMenuBase::colourItemsForStep(int32_t step)
{
    // The step is not range-checked; the fade loop only passes 0 to kPaletteSteps-1.
    fadeColour = kFadePalette[static_cast<size_t>(step)];
    for (size_t i = 0; i < items.size(); ++i)
    {
        // The current entry follows the palette at every step, while the others follow it only for
        // steps 0-2; for example, at step 3 with current 1, entry 0 turns grey and entry 1 takes
        // the step's colour.
        const bool grey = static_cast<int32_t>(i) != current && step > 2;
        items[i]->setColor(grey ? kUnselectedColor : fadeColour);
    }
}

bool cSubMenuBase::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (!closeRequest)
    {
        ICE_CO_YIELD();
    }
    closeIfRequested();
    ICE_CO_FINISH();
}

bool cSubMenuBase::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    return runFade(ctx, st, true);
}

bool cSubMenuBase::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    return runFade(ctx, st, false);
}

bool cSubMenuBase::runFade(IceContext& ctx, IceContext::Stack& st, bool in)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t step = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    busy = true;
    if (in)
    {
        setVisible(true);
    }
    if (cursor)
    {
        cursor->setVisible(false);
    }
    // Fading in counts up from 0 and fading out counts down from the last step, and the one
    // condition stops both at the palette's ends; the counter lives in the coroutine's local block
    // so it persists across each wait.
    for (lo->step = in ? 0 : kPaletteSteps - 1; lo->step >= 0 && lo->step < kPaletteSteps;
         lo->step += in ? 1 : -1)
    {
        colourItemsForStep(lo->step);
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kPaletteStepFrames));
    }
    busy = false;
    if (in)
    {
        if (cursor)
        {
            cursor->setVisible(true);
        }
        // The loop left every entry on a palette colour, so reselecting restores the
        // selected/unselected colours and points the cursor at the current entry.
        selectItem(current);
    }
    // A close asked for during the fade is acted on here, once the fade is over, before stay
    // resumes.
    closeIfRequested();
    restartStay();
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

void cSubMenuBase::startPushMotion()
{
    // The temporary string lives until the call returns, so c_str stays valid; style 0 plays
    // "Cursor_Select_Push", and style 1 plays "Cursor_Select_Delete_Push".
    cursor->setMotion((std::string(cursorMotion()) + kPushSuffix).c_str(), playerLabel);
}

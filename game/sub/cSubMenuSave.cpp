/*
 * Builds and updates the rows of the save-slot list. addSlotItem makes a cSubMenuSaveItem, gives
 * it a frame sprite, a frame style and content for its mode, places it on the menu's draw layer
 * and appends it to the base's items. refreshSlotItem and setSlotFrameStyle change an existing row
 * in place. A frame style picks a selected and a normal motion set; setSelected switches between
 * their resting motions, and a row's fade plays the selected set's in or out motion and waits its
 * length. Fades give every row the same palette colour.
 */
#include "game/sub/cSubMenuSave.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/framework/cTextSprite.h"

#include <string>

namespace
{
// Also checks frame styles, since styles and modes share the range 0-3.
bool isMode(int32_t mode)
{
    return mode >= 0 && mode < cSubMenuSave::kModeCount;
}

/// Captions are centred on the row.
constexpr int32_t kCaptionAlign = 1;
/// Slot numbers whose caption key has one digit (1-9 after the +1).
constexpr int32_t kLastCaptionSlot = 8;
} // namespace

// ---- cSubMenuSaveItem

cSubMenuSave::cSubMenuSaveItem::cSubMenuSaveItem() : playerLabel(kPlayerLabel) {}

cSubMenuSave::cSubMenuSaveItem::~cSubMenuSaveItem()
{
    removePiece(label.get());
}

void cSubMenuSave::cSubMenuSaveItem::setFrameStyle(int32_t style)
{
    if (!isMode(style))
    {
        return;
    }
    // The pointers lead into static tables, so they stay valid for the item's life.
    selectedSet = &kSelectedSets[static_cast<size_t>(style)];
    normalSet = &kNormalSets[static_cast<size_t>(style)];
    // Entry 0 of a set is its resting motion; both hashes are kept so setSelected need not hash
    // again.
    selectedMotion = IceNameHash((*selectedSet)[0]);
    normalMotion = IceNameHash((*normalSet)[0]);
    (void)playMotion(sprite.get(), normalMotion, playerLabel);
}

void cSubMenuSave::cSubMenuSaveItem::setContent(int32_t slot, int32_t mode, int32_t layer)
{
    // The old caption and word are cleared first, so changing mode leaves only the new content.
    if (text)
    {
        text->clearText();
    }
    if (label)
    {
        removePiece(label.get());
        label = nullptr;
    }
    if (mode == kModeCaption)
    {
        // Only slots 0-8 get a caption, because the key holds a single digit. Example: slot 2
        // turns "PLAYER_0" into "PLAYER_3".
        if (text && slot >= 0 && slot <= kLastCaptionSlot)
        {
            std::string key = kCaptionKeyTemplate;
            key.back() = static_cast<char>('0' + slot + 1);
            (void)text->setTextByKey(kCaptionAlign, kCaptionAlign, key.c_str());
        }
        return;
    }
    // mode is not checked here; both callers pass it through isMode first.
    label = createObjSeq(kWordSpriteSet);
    (void)playMotion(label.get(), IceNameHash(kModeWords[static_cast<size_t>(mode)]), playerLabel);
    label->setLayer(layer);
}

void cSubMenuSave::cSubMenuSaveItem::setColor(const IceColor& colour)
{
    cSubMenuItem::setColor(colour);
    if (label)
    {
        label->setModColor(colour);
    }
}

void cSubMenuSave::cSubMenuSaveItem::setSelected(bool selected)
{
    (void)playMotion(sprite.get(), selected ? selectedMotion : normalMotion, playerLabel);
    const IceColor& colour = selected ? kSelectedColor : kUnselectedColor;
    if (text)
    {
        text->setModColor(colour);
    }
    if (label)
    {
        label->setModColor(colour);
    }
    if (sprite)
    {
        // The frame always stays white, so selection shows only in the caption's and the word's
        // colour.
        sprite->setModColor(kSelectedColor);
    }
}

bool cSubMenuSave::cSubMenuSaveItem::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    return runFade(ctx, st, true);
}

bool cSubMenuSave::cSubMenuSaveItem::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    return runFade(ctx, st, false);
}

bool cSubMenuSave::cSubMenuSaveItem::runFade(IceContext& ctx, IceContext::Stack& st, bool in)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    busy = true;
    // Before setFrameStyle runs, selectedSet is null and the fade ends without waiting.
    if (selectedSet != nullptr)
    {
        // A frame set without the motion gives no length: the fade ends at once.
        ICE_CO_CALL(&IceWorkBase::waitProc,
                    new IceCoArgswaitProc(remainingFrames(
                        playMotion(sprite.get(), IceNameHash((*selectedSet)[in ? 1 : 2]), playerLabel))));
    }
    busy = false;
    ICE_CO_FINISH();
}

// ---- cSubMenuSave

cSubMenuSave::cSubMenuSave() = default;

cSubMenuSave::cSubMenuSaveItem* cSubMenuSave::getSaveItem(uint32_t index) const
{
    // The cast relies on every row having been built by addSlotItem.
    return index < items.size() ? static_cast<cSubMenuSaveItem*>(items[index].get()) : nullptr;
}

void cSubMenuSave::addSlotItem(int32_t slotNumber, int32_t mode, const IceVector3& position)
{
    if (!isMode(mode))
    {
        return;
    }
    IceTSharedPointer<cSubMenuSaveItem> item(new cSubMenuSaveItem);
    // The label is set before setFrameStyle, which plays a motion with it.
    item->playerLabel = playerLabel;
    // The sprite must exist before setFrameStyle plays on it, and the text must exist before
    // setContent writes a caption.
    item->setSprite(kFrameSpriteSet);
    item->setFrameStyle(mode);
    item->createTextSprite(kTextTable);
    item->setContent(slotNumber, mode, drawLayer);
    item->setPosition(position);
    item->setVisible(true);
    if (item->sprite)
    {
        item->sprite->setLayer(drawLayer);
    }
    if (item->text)
    {
        item->text->setPass(drawLayer);
    }
    items.emplace_back(item.get());
    addChildWork(item.get(), nullptr);
}

void cSubMenuSave::refreshSlotItem(uint32_t index, int32_t mode)
{
    cSubMenuSaveItem* item = getSaveItem(index);
    if (item != nullptr && isMode(mode))
    {
        // The row index doubles as the slot number, so a caption always names the slot of its row.
        item->setContent(static_cast<int32_t>(index), mode, drawLayer);
    }
}

void cSubMenuSave::setCursorMode(int32_t mode)
{
    if (cursor && mode >= 0 && static_cast<size_t>(mode) < kCursorModes.size())
    {
        cursor->beginPlayAnim(kCursorModes[static_cast<size_t>(mode)], playerLabel, false, false);
    }
}

void cSubMenuSave::setSlotFrameStyle(uint32_t index, int32_t style)
{
    if (cSubMenuSaveItem* item = getSaveItem(index))
    {
        item->setFrameStyle(style);
    }
}

void cSubMenuSave::colourItemsForStep(int32_t step)
{
    // Unlike the option menu, every row takes the same colour at every step.
    fadeColour = kFadePalette[static_cast<size_t>(step)];
    for (const IceTSharedPointer<cSubMenuItem>& item : items)
    {
        item->setColor(fadeColour);
    }
}

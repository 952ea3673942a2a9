/*
 * Lays out a row of upgrade icons from left to right, kIconStep apart, up to kMaxIcons. A fade
 * starts on each icon and then waits on the first one only.
 */
#include "game/sub/cSubSaveInfoItem.h"

#include "engine/core/IceCoroutine.h"
#include "game/sub/cSubBaseSeq.h"

cSubSaveInfoItem::cSubSaveInfoItem() : cSubBase(0), playerLabel(kPlayerLabel) {}

cSubSaveInfoItem::~cSubSaveInfoItem()
{
    clear();
}

void cSubSaveInfoItem::addIcon(int32_t iconIndex)
{
    // An unknown icon index, or a row that is already full, is ignored.
    if (iconIndex < 0 || static_cast<size_t>(iconIndex) >= kIcons.size() || iconCount >= kMaxIcons)
    {
        return;
    }
    cSubBaseSeq::SetupRecord record;
    record.spriteFile = kIconSpriteSet;
    record.stayMotion = kIcons[static_cast<size_t>(iconIndex)];
    // Each icon's place comes from the count so far. Example: the third icon goes at 2 *
    // kIconStep.
    record.x = static_cast<float>(iconCount) * kIconStep;
    record.layer = drawLayer;
    icons[static_cast<size_t>(iconCount)] = cSubBaseSeq::createChild(*this, record);
    ++iconCount;
}

void cSubSaveInfoItem::clear()
{
    for (IceTSharedPointer<cSubBaseSeq>& icon : icons)
    {
        if (icon)
        {
            removePiece(icon.get(), icon.get());
            icon = nullptr;
        }
    }
    iconCount = 0;
}

bool cSubSaveInfoItem::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    return runFade(ctx, st, true);
}

bool cSubSaveInfoItem::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    return runFade(ctx, st, false);
}

bool cSubSaveInfoItem::runFade(IceContext& ctx, IceContext::Stack& st, bool in)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    busy = true;
    for (int32_t i = 0; i < iconCount; ++i)
    {
        in ? icons[static_cast<size_t>(i)]->startFadeIn() : icons[static_cast<size_t>(i)]->startFadeOut();
    }
    // With no icons the fade ends at once. Otherwise it waits until the first icon is no longer
    // busy.
    while (iconCount > 0 && icons[0]->busy)
    {
        ICE_CO_YIELD();
    }
    busy = false;
    ICE_CO_FINISH();
}

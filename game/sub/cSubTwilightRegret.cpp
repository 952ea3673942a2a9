/*
 * Builds and drives the stage-select map. setup makes the moon first, then one marker per index
 * and a region picture before each marker after index 0, and files each picture in the index lists
 * under its slot. Every part is kept in parts and made a child of the map, so moving the map with
 * setPosition slides them all; scroll does this as a coroutine. The fades start each part's fade
 * and wait on the first part, the moon. select restyles the markers and regions around the cursor
 * index.
 */
#include "game/sub/cSubTwilightRegret.h"

#include "engine/core/IceCoroutine.h"

#include <algorithm>

namespace
{
constexpr const char* kMoonNames[2][3] = {
    {"Moon_Nomal", "Moon_Nomal_In", "Moon_Nomal_Out"},
    {"Moon_Nightmare", "Moon_Nightmare_In", "Moon_Nightmare_Out"},
};
} // namespace

cSubTwilightRegret::cSubTwilightRegret() : cSubBase(0) {}

cSubTwilightRegret::~cSubTwilightRegret()
{
    clearParts();
}

void cSubTwilightRegret::clearParts()
{
    // The index lists share their pictures with parts; they are emptied before the parts are asked
    // to remove themselves.
    for (auto& list : markers)
    {
        list.clear();
    }
    for (auto& list : regions)
    {
        list.clear();
    }
    for (const IceTSharedPointer<cSubBase>& part : parts)
    {
        removePiece(part.get(), part.get());
    }
    parts.clear();
}

void cSubTwilightRegret::addPart(cSubBase* part)
{
    // parts keeps the owning reference, and addChildWork ties the part to the map so it follows
    // the map's position.
    parts.emplace_back(part);
    addChildWork(part, nullptr);
}

cSubTwilightRegret::cSubStageImage* cSubTwilightRegret::makePicture(int32_t kind, int32_t number,
                                                                    const IceVector3& position)
{
    cSubStageImage* picture = new cSubStageImage;
    picture->stageNumber = number;
    picture->setupPicture(kind, number, position, drawLayer);
    picture->setVisible(true);
    addPart(picture);
    return picture;
}

void cSubTwilightRegret::setup(int32_t type, int32_t last, uint32_t /*unused*/, int32_t page)
{
    count = 0;
    // Any type other than 1 gets the normal moon.
    const bool nightmare = type == kNightmareType;
    const auto& moon = kMoonNames[nightmare ? 1 : 0];
    cSubBaseSeq* moonPart = new cSubBaseSeq;
    cSubBaseSeq::SetupRecord record = cSubBaseSeq::recordAt(kSpriteSet, moon[0], kMoonPosition, drawLayer);
    record.hasInOut = true;
    record.inMotion = moon[1];
    record.outMotion = moon[2];
    moonPart->setupSeq(record);
    moonPart->setVisible(true);
    addPart(moonPart);

    // The index lists hold nine entries: a longer journey is drawn up to the last of them.
    last = std::min(last, kLastIndex);
    for (int32_t i = 0; i <= last; ++i)
    {
        const size_t slot = static_cast<size_t>(i);
        const int32_t number = i == kLastIndex && nightmare ? kNightmareLastStage : i;
        cSubStageImage* region = nullptr;
        // Index 0 has no region, so with last 3 there are four markers and three regions.
        if (i > 0)
        {
            region = makePicture(cSubStageImage::kKindRegion, number, kRegionPositions[slot]);
        }
        // Only the final marker built starts with the boss kind; select later restyles all of
        // them.
        cSubStageImage* marker = makePicture(i == last ? cSubStageImage::kKindBoss : cSubStageImage::kKindStage,
                                             number, kMarkerPositions[slot]);
        // count equals i on each pass, so slot i holds that index's pictures, and count ends at
        // last + 1.
        const size_t at = static_cast<size_t>(count);
        markers[at].emplace_back(marker);
        marker->index = count;
        if (region != nullptr)
        {
            regions[at].emplace_back(region);
            region->index = count;
        }
        ++count;
    }
    // Page 0 puts the map at x 0 and page 1 at x -287.
    setPosition({-static_cast<float>(page) * kPageWidth, 0.0f, 0.0f});
}

cSubTwilightRegret::cSubStageImage* cSubTwilightRegret::getMarker(int32_t k) const
{
    // An index outside 0-8 or an empty slot gives null; otherwise the slot's first picture is
    // returned.
    return k >= 0 && k < kIndexCount && !markers[static_cast<size_t>(k)].empty()
               ? markers[static_cast<size_t>(k)].front().get()
               : nullptr;
}

cSubTwilightRegret::cSubStageImage* cSubTwilightRegret::getRegion(int32_t k) const
{
    return k >= 0 && k < kIndexCount && !regions[static_cast<size_t>(k)].empty()
               ? regions[static_cast<size_t>(k)].front().get()
               : nullptr;
}

void cSubTwilightRegret::select(int32_t k)
{
    selected = k;
    for (int32_t i = 0; i < count; ++i)
    {
        for (const IceTSharedPointer<cSubStageImage>& marker : markers[static_cast<size_t>(i)])
        {
            const bool current = marker->index == k;
            // The marker under the cursor hides what it holds: the generic item and the unknown face.
            if (current)
            {
                // An item from 0 to 4 shows as the generic icon while under the cursor; kItemNone
                // stays empty.
                marker->setItemIcon(marker->item < cSubStageImage::kItemNone ? cSubStageImage::kItemGeneric
                                                                             : marker->item);
            }
            else
            {
                marker->setItemIcon(marker->item);
            }
            marker->setFaceIcon(marker->character,
                                current ? cSubStageImage::kStateQuestion : marker->characterState);
            // The cursor's marker takes the boss look and its select motion, and so does the
            // marker one index before it. Every other marker plays its stay motion.
            marker->restyle(current ? cSubStageImage::kKindBoss : cSubStageImage::kKindStage,
                            current || marker->index + 1 == k);
        }
        for (const IceTSharedPointer<cSubStageImage>& region : regions[static_cast<size_t>(i)])
        {
            // Region k sits between markers k-1 and k, and it is highlighted only when the cursor
            // is on k.
            region->restyle(cSubStageImage::kKindRegion, region->index == k);
        }
    }
}

void cSubTwilightRegret::setStageImageVisible(int32_t k, bool visible)
{
    if (k < 0 || k >= kIndexCount)
    {
        return;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        for (const auto* list : {&markers[static_cast<size_t>(i)], &regions[static_cast<size_t>(i)]})
        {
            for (const IceTSharedPointer<cSubStageImage>& picture : *list)
            {
                // The match is made on each picture's stored index, not on its slot, so every
                // picture carrying k is reached.
                if (picture->index == k)
                {
                    picture->setVisible(visible);
                }
            }
        }
    }
}

void cSubTwilightRegret::startScroll(float distance)
{
    scrolling = true;
    // Killing the action groups stops a slide already running, and the new slide starts from
    // wherever the map stands.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cSubTwilightRegret::scroll, new IceCoArgsscroll(kScrollFrames, distance), kGroupAction);
}

void cSubTwilightRegret::startScrollNext()
{
    startScroll(kPageWidth);
}

void cSubTwilightRegret::startScrollPrev()
{
    startScroll(-kPageWidth);
}

bool cSubTwilightRegret::scroll(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float target = 0.0f;
        float remaining = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsscroll);
    // The target is fixed at the start, so the final snap lands exactly one page away from where
    // this slide began.
    lo->target = getPosition().x + args->distance;
    lo->remaining = args->frames;
    scrolling = true;
    while (lo->remaining > 0.0f)
    {
        {
            IceVector3 at = getPosition();
            // Each pass moves the map distance/frames, 287/30 ≈ 9.57 pixels, while the countdown
            // falls by the frame's time step. At a step of 1 this takes 30 passes.
            at.x += args->distance / args->frames;
            setPosition(at);
        }
        lo->remaining -= getTimeStep();
        ICE_CO_YIELD();
    }
    {
        // The steps add up with rounding; the slide ends on the page exactly.
        IceVector3 at = getPosition();
        at.x = lo->target;
        setPosition(at);
    }
    scrolling = false;
    ICE_CO_FINISH();
}

bool cSubTwilightRegret::stay(IceContext& ctx, IceContext::Stack& st)
{
    return cSubBase::stay(ctx, st);
}

bool cSubTwilightRegret::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    return fadeParts(ctx, st, true);
}

bool cSubTwilightRegret::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    return fadeParts(ctx, st, false);
}

bool cSubTwilightRegret::fadeParts(IceContext& ctx, IceContext::Stack& st, bool in)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<cSubBase> moon;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (const IceTSharedPointer<cSubBase>& part : parts)
    {
        if (in)
        {
            part->startFadeIn();
        }
        else
        {
            part->startFadeOut();
        }
    }
    // parts.front() is the moon because setup adds it first; a map with no parts skips the wait.
    if (!parts.empty())
    {
        // The moon is held in a coroutine local so it is still there across the yields.
        lo->moon = parts.front();
        while (lo->moon->busy)
        {
            ICE_CO_YIELD();
        }
    }
    // The map is shown or hidden only after the moon's fade has ended.
    setVisible(in);
    busy = false;
    restartStay();
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

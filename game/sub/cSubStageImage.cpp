/*
 * Drives a stage-map picture of cSubTwilightRegret. Its stay, select, in and out motion names come
 * from a kind (stage, boss or region) and, for a region, a stage number. Up to three icon pictures
 * sit over it: an item, a character face and a frame under the face. Each icon replacement drops
 * the old picture and takes over its visibility, so the item and face stay hidden until fadeIn
 * shows them after the picture's in motion, and fadeOut hides them before the out motion. The
 * destructor ends all three icons.
 */
#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/sub/cSubTwilightRegret.h"

#include <cstddef>

namespace
{
using cSubStageImageNames = cSubTwilightRegret::cSubStageImage::cNames;

constexpr cSubStageImageNames kStageNames = {"StageIcon", "Stageicon_Select", "StageIcon_In",
                                             "StageIcon_Out"};
constexpr cSubStageImageNames kBossNames = {"BossIcon", "BossIcon_Select", "BossIcon_In", "BossIcon_Out"};
/// Region pictures by stage number 1-9; the last two stages share one region.
constexpr cSubStageImageNames kRegionNames[] = {
    {"Map01", "Map01_Select", "Map01_In", "Map01_Out"},
    {"Map02", "Map02_Select", "Map02_In", "Map02_Out"},
    {"Map03", "Map03_Select", "Map03_In", "Map03_Out"},
    {"Map04", "Map04_Select", "Map04_In", "Map04_Out"},
    {"Map05", "Map05_Select", "Map05_In", "Map05_Out"},
    {"Map06", "Map06_Select", "Map06_In", "Map06_Out"},
    {"Map07", "Map07_Select", "Map07_In", "Map07_Out"},
    {"Map08-09", "Map08-09_Select", "Map08-09_In", "Map08-09_Out"},
    {"Map08-09", "Map08-09_Select", "Map08-09_In", "Map08-09_Out"},
};
// Region numbers start at 1, so number n uses entry n - 1.
constexpr int32_t kFirstRegion = 1;
} // namespace

cSubTwilightRegret::cSubStageImage::cSubStageImage() = default;

cSubTwilightRegret::cSubStageImage::~cSubStageImage()
{
    // Each icon is removed from the widget before the widget goes; the returned visibility is not
    // needed here.
    for (IceObjSeq::SPtr* icon : {&itemIcon, &faceIcon, &playerIcon})
    {
        (void)dropIcon(*icon);
    }
}

const cSubStageImageNames* cSubTwilightRegret::cSubStageImage::namesOf(int32_t kind, int32_t number)
{
    switch (kind)
    {
        case kKindStage:
            return &kStageNames;
        case kKindBoss:
            return &kBossNames;
        case kKindRegion:
            // Only the numbers 1 to 9 map to a region; numbers 8 and 9 reach the last two entries,
            // which name the same motions, and 0 or 10 give null.
            if (number >= kFirstRegion && number < kFirstRegion + static_cast<int32_t>(std::size(kRegionNames)))
            {
                return &kRegionNames[number - kFirstRegion];
            }
            return nullptr;
        default:
            return nullptr;
    }
}

void cSubTwilightRegret::cSubStageImage::setupPicture(int32_t kind, int32_t number, const IceVector3& position,
                                                      int32_t layer)
{
    drawLayer = layer;
    const cSubStageImageNames* names = namesOf(kind, number);
    // An unknown kind or region leaves every name null, so the record is built with a null stay
    // name.
    stayName = names != nullptr ? names->stay : nullptr;
    selectName = names != nullptr ? names->select : nullptr;
    inName = names != nullptr ? names->in : nullptr;
    outName = names != nullptr ? names->out : nullptr;
    SetupRecord record = recordAt(kSpriteSet, stayName, position, layer);
    // A region fades without its in and out motions until it is first restyled.
    record.hasInOut = kind != kKindRegion && inName != nullptr;
    record.inMotion = inName;
    record.outMotion = outName;
    setupSeq(record);
}

void cSubTwilightRegret::cSubStageImage::restyle(int32_t kind, bool selected)
{
    // Region names are looked up by stageNumber. A kind or number with no names leaves the current
    // motions unchanged.
    const cSubStageImageNames* names = namesOf(kind, stageNumber);
    if (names == nullptr)
    {
        return;
    }
    stayName = names->stay;
    selectName = names->select;
    inName = names->in;
    outName = names->out;
    // After a restyle, the in and out motions are used whenever an in name exists, regions
    // included.
    setMotions(selected ? selectName : stayName, inName != nullptr, inName, outName);
}

IceObjSeq::SPtr cSubTwilightRegret::cSubStageImage::makeIcon(const char* set, const char* motion,
                                                             const IceVector3& offset, int32_t layer,
                                                             bool visible)
{
    IceObjSeq::SPtr icon(createObjSeq(set));
    (void)playMotion(icon.get(), IceNameHash(motion), playerLabel);
    icon->setLayer(layer);
    icon->getLocalMatrix().setRow(3, offset.x, offset.y, offset.z, 1.0f);
    icon->setVisible(visible);
    return icon;
}

bool cSubTwilightRegret::cSubStageImage::dropIcon(IceObjSeq::SPtr& icon)
{
    if (!icon)
    {
        return false;
    }
    // The old icon's own visibility is returned so that its replacement can take it over; with no
    // icon the result is false, so a first icon starts hidden.
    const bool visible = icon->getOwnVisible();
    removePiece(icon.get());
    icon.reset();
    return visible;
}

void cSubTwilightRegret::cSubStageImage::setItemIcon(int32_t n)
{
    const bool visible = dropIcon(itemIcon);
    // An n from 0 to size - 1 picks an item motion and kItemGeneric picks the generic picture from
    // the stage sprite set; any other n leaves no item icon once the old one is dropped.
    if (n >= 0 && n < static_cast<int32_t>(kItemMotions.size()))
    {
        itemIcon = makeIcon(kItemSpriteSet, kItemMotions[static_cast<size_t>(n)], kItemOffset, drawLayer, visible);
    }
    else if (n == kItemGeneric)
    {
        itemIcon = makeIcon(kSpriteSet, kGenericItemMotion, kItemOffset, drawLayer, visible);
    }
}

void cSubTwilightRegret::cSubStageImage::setPlayerIcon(int32_t c, int32_t state)
{
    character = c;
    characterState = state;
    (void)dropIcon(playerIcon);
    // The frame goes one layer below drawLayer, under the face, and is always made visible, unlike
    // the face and the item.
    playerIcon = makeIcon(kSpriteSet, kPlayerFrameMotion, kPlayerFrameOffset, drawLayer - 1, true);
    setFaceIcon(c, state);
}

void cSubTwilightRegret::cSubStageImage::setFaceIcon(int32_t c, int32_t state)
{
    const bool visible = dropIcon(faceIcon);
    // Both indices are checked before the two-level table lookup; either one out of range leaves
    // no face.
    if (c >= 0 && c < kCharacterCount && state >= 0 && state < kStateCount)
    {
        faceIcon = makeIcon(kFaceSpriteSet, kFaceMotions[static_cast<size_t>(c)][static_cast<size_t>(state)],
                            kFaceOffset, drawLayer, visible);
    }
}

void cSubTwilightRegret::cSubStageImage::showIcons(bool visible)
{
    // The player frame is not in this list, so the fades leave it as it is.
    for (const IceObjSeq::SPtr* icon : {&itemIcon, &faceIcon})
    {
        if (*icon)
        {
            (*icon)->setVisible(visible);
        }
    }
}

bool cSubTwilightRegret::cSubStageImage::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (seq)
    {
        seq->setVisible(true);
    }
    // The icons show only after the in motion has finished.
    ICE_CO_CALL(&cSubBaseSeq::fadeInSeq, new IceCoArgs);
    showIcons(true);
    ICE_CO_FINISH();
}

bool cSubTwilightRegret::cSubStageImage::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The icons hide before the out motion starts, and the picture itself hides once that motion
    // has ended.
    showIcons(false);
    ICE_CO_CALL(&cSubBaseSeq::fadeOutSeq, new IceCoArgs);
    if (seq)
    {
        seq->setVisible(false);
    }
    ICE_CO_FINISH();
}

/*
 * Builds the stage band out of child works of itself, each held by a weak link so a builder can
 * end and replace it. Each builder places its widget relative to the band, puts it in draw layer
 * 17 and adds it as a child. Digit rows go through makeRow and the virtual newDigits, so a derived
 * band can supply its own rows. The per-frame setters find their widget through its link and
 * return when it is missing. The destructor ends every child it still holds.
 */
#include "game/hud/cHudStage.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/world/IceScroll.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/hud/cHudGameBg.h"
#include "game/hud/cHudStgDigit.h"
#include "game/hud/cHudStgPlCharacterIcon.h"
#include "game/hud/cHudStgPlVitalGauge.h"

#include <algorithm>

// A stage map's layers whose flag byte has its top bit clear draw at this priority over all below it, and the
// data set's maps fill them with opaque chips: a band drawn under them is hidden.
static_assert(cHudStage::kDrawLayer == IceScroll::kPriorityBack + 1,
              "the band is drawn just over a stage map's layers");

namespace
{
/// The centre of character cell `n` of a row.
float cellX(int32_t n)
{
    // The centre of cell n: n = 0 gives 4 and n = 5 gives 44.
    return cHudStage::kCellWidth * static_cast<float>(n) + cHudStage::kCellWidth / 2.0f;
}

/// The centre of a label `letters` cells long that starts at the row's origin.
float labelX(int32_t letters)
{
    // The centre of cells 0 to letters-1: 5 letters give 20, the middle of cells 0..4.
    return cHudStage::kCellWidth / 2.0f * static_cast<float>(letters);
}

void placeWork(cWork& work, const IceVector3& position)
{
    work.getMotion().setPosition(position);
    work.getMotion().apply();
}

struct cLabel
{
    const char* name;
    /// Cells the label is centred over.
    int32_t cells;
};

/// The label of the lives row: both words are centred as if four letters long.
constexpr int32_t kLivesLabelCells = 4;
// LIFE takes 4 cells and LIVES takes 5. The digits and the "Equal" sign follow those counts, while
// both words are centred at labelX(4) = 16.
constexpr cLabel kLifeLabel = {"LIFE", 4};
constexpr cLabel kLivesLabel = {"LIVES", 5};
} // namespace

cHudStage::cHudStage() : cHudWork(0)
{
    setTypeIndex(kTypeIndex);
    placeWork(*this, kPosition);
}

cHudStage::~cHudStage()
{
    // Ends every child the band still links to. clearPartyFaces ends the icons.
    endChild(mFrame);
    endChild(mLifeGauge);
    endChild(mLivesDigits);
    endChild(mScoreDigits);
    endChild(mWeaponPointDigits);
    endChild(mWeaponPointMaxDigits);
    endChild(mClockDigits);
    endChild(mFaceCursor);
    clearPartyFaces();
}

template <class W> void cHudStage::endChild(IceWeakLink<W>& link)
{
    // The link may be empty or may point to a work that is already gone. Either way the test is
    // false and nothing is ended.
    if (link)
    {
        link->requestEnd();
    }
    // Emptied even when nothing was ended, so the keep-if-present checks in the builders see an
    // empty slot.
    link = nullptr;
}

bool cHudStage::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

cHudStgPlCharacterIcon* cHudStage::getPartyIcon(int32_t slot) const
{
    // Slots outside 0..3 give null. A member left out of the row has an empty link, so it also
    // gives null.
    return slot >= 0 && slot < kPartySlots ? mPartyIcons[static_cast<size_t>(slot)].get() : nullptr;
}

cHudStgDigit* cHudStage::newDigits(uint32_t flags, int32_t digits, const IceVector3& start)
{
    return new cHudStgDigit(flags, digits, start);
}

cHudStgDigit* cHudStage::makeRow(uint32_t flags, int32_t digits, float firstX, const IceVector3& position,
                                 uint32_t value, bool forced)
{
    // The first digit's x is relative to the row, and the row itself is placed at `position`
    // within the band.
    cHudStgDigit* row = newDigits(flags, digits, {firstX, 0.0f, 0.0f});
    placeWork(*row, position);
    row->setValue(value, forced);
    row->setDrawLayer(kDrawLayer);
    return row;
}

void cHudStage::createFrame()
{
    // The frame is kept rather than rebuilt, so repeated calls do not stack frames.
    if (mFrame)
    {
        return;
    }
    // Without a game manager or record, the frame is built for member 0.
    const cGameData* record =
        sGameManager::instance() != nullptr ? sGameManager::instance()->getGameData() : nullptr;
    cHudGameBg* frame =
        new cHudGameBg(record != nullptr ? record->getCurrentMember() : 0, cHudGameBg::kPictureDebug);
    frame->setDrawLayer(kDrawLayer);
    IceObjMotion& motion = frame->getMotion();
    motion.setValue(IceObjMotion::kScaleX, kFrameScale.x);
    motion.setValue(IceObjMotion::kScaleY, kFrameScale.y);
    motion.setValue(IceObjMotion::kScaleZ, kFrameScale.z);
    // The colour multiplier is 0 for RGB and 1 for alpha, so the picture is drawn opaque black.
    // The scale stretches it into the band.
    motion.setValue(IceObjMotion::kModR, 0.0f);
    motion.setValue(IceObjMotion::kModG, 0.0f);
    motion.setValue(IceObjMotion::kModB, 0.0f);
    motion.setValue(IceObjMotion::kModA, 1.0f);
    placeWork(*frame, kFramePosition);
    addChildWork(frame, nullptr);
    mFrame = frame;
}

void cHudStage::createLifeGauge(int32_t vital, int32_t maxVital)
{
    if (mLifeGauge)
    {
        return;
    }
    cHudStgPlVitalGauge* gauge = new cHudStgPlVitalGauge(vital, maxVital);
    placeWork(*gauge, kLifeGaugePosition);
    gauge->setDrawLayer(kDrawLayer);
    addChildWork(gauge, nullptr);
    mLifeGauge = gauge;
}

void cHudStage::createLivesCounter(uint32_t count, bool infinite)
{
    // The old row is ended before the new one takes its link.
    endChild(mLivesDigits);
    const cSystemData* system =
        sDataManager::instance() != nullptr ? sDataManager::instance()->getSystemData() : nullptr;
    // Without system data the Japanese "LIFE" label is used.
    const bool japanese = system == nullptr || system->getLanguage() == kLanguageJapanese;
    const cLabel& label = japanese ? kLifeLabel : kLivesLabel;
    // For LIFE, the label covers cells 0..3, "Equal" sits in cell 4 (x 36) and the digits start at
    // cellX(5) = 44, or 46 when showing the infinite sign. For LIVES, "Equal" sits at 44 and the
    // digits start at 52.
    const float firstX = cellX(label.cells + 1) + (infinite ? kInfiniteShift : 0.0f);
    const uint32_t flags = cHudStgDigit::kFlagFixedWidth | (infinite ? cHudStgDigit::kFlagInfinite : 0u);
    cHudStgDigit* row = makeRow(flags, kLivesDigits, firstX, kLivesPosition, count, false);
    (void)row->addLabel(IceNameHash(label.name), {labelX(kLivesLabelCells), 0.0f, 0.0f});
    (void)row->addLabel(IceNameHash("Equal"), {cellX(label.cells), 0.0f, 0.0f});
    addChildWork(row, nullptr);
    mLivesDigits = row;
}

void cHudStage::createScoreCounter(uint32_t score)
{
    endChild(mScoreDigits);
    // SCORE fills cells 0..4 and "Equal" sits in cell 5. The seven digits start at cell 7 (x 60),
    // so cell 6 stays blank.
    cHudStgDigit* row =
        makeRow(cHudStgDigit::kFlagFixedWidth, kScoreDigits, cellX(7), kScorePosition, score, true);
    (void)row->addLabel(IceNameHash("SCORE"), {labelX(5), 0.0f, 0.0f});
    (void)row->addLabel(IceNameHash("Equal"), {cellX(5), 0.0f, 0.0f});
    addChildWork(row, nullptr);
    mScoreDigits = row;
}

void cHudStage::createWeaponPointCounter()
{
    endChild(mWeaponPointDigits);
    endChild(mWeaponPointMaxDigits);
    // Both rows share one position. WEAPON fills cells 0..5 and "Equal" sits in cell 6. The points
    // start at cell 9 (x 76), the slash sits in cell 11 and the maximum starts at cell 12 (x 100).
    // Both rows show 0 until values are pushed.
    cHudStgDigit* points =
        makeRow(cHudStgDigit::kFlagFixedWidth, kWeaponPointDigits, cellX(9), kWeaponPointPosition, 0, true);
    cHudStgDigit* maximum =
        makeRow(cHudStgDigit::kFlagFixedWidth, kWeaponPointDigits, cellX(12), kWeaponPointPosition, 0, true);
    (void)points->addLabel(IceNameHash("WEAPON"), {labelX(6), 0.0f, 0.0f});
    (void)points->addLabel(IceNameHash("Equal"), {cellX(6), 0.0f, 0.0f});
    (void)maximum->addLabel(IceNameHash("Slash"), {cellX(11), 0.0f, 0.0f});
    addChildWork(points, nullptr);
    addChildWork(maximum, nullptr);
    mWeaponPointDigits = points;
    mWeaponPointMaxDigits = maximum;
}

void cHudStage::clearPartyFaces()
{
    for (IceWeakLink<cHudStgPlCharacterIcon>& icon : mPartyIcons)
    {
        endChild(icon);
    }
}

void cHudStage::createPartyFaces()
{
    // Ends the old icons first, so rebuilding never leaves two rows.
    clearPartyFaces();
    const cGameData* record =
        sGameManager::instance() != nullptr ? sGameManager::instance()->getGameData() : nullptr;
    float x = kFirstFaceX;
    for (int32_t i = 0; i < kPartySlots; ++i)
    {
        // Without a record no icon is built, but the cursor below is still made.
        if (record == nullptr || !record->isMemberAvailable(i))
        {
            // A skipped member neither advances x nor fills its link, so present members pack to
            // the left. With members 0 and 2 only, and no extra weapons, member 2 sits at -64.
            continue;
        }
        cHudStgPlCharacterIcon* icon = new cHudStgPlCharacterIcon(i);
        placeWork(*icon, {x, kFaceY, 0.0f});
        if (icon->getFaceIcon() != nullptr)
        {
            icon->getFaceIcon()->setDrawLayer(kDrawLayer);
        }
        if (icon->getWeaponIcon() != nullptr)
        {
            icon->getWeaponIcon()->setDrawLayer(kDrawLayer);
        }
        addChildWork(icon, nullptr);
        // The link is stored by member slot, not by row position, so getPartyIcon(2) finds member
        // 2 wherever it sits.
        mPartyIcons[static_cast<size_t>(i)] = icon;
        x += kFaceStep;
        // Only member 0 gets the extra room. With two extra weapons, the next member sits at -112
        // + 48 + 32 = -32.
        if (i == 0)
        {
            x += kExtraIconStep * static_cast<float>(cHudStgPlCharacterIcon::countExtraWeapons());
        }
    }

    endChild(mFaceCursor);
    cHudStgPlFaceCursor* cursor = new cHudStgPlFaceCursor;
    cursor->setDrawLayer(kDrawLayer);
    // Hidden until it is put on a face: a character in play with no face in the row (stage 9's lone
    // player beside the members he meets there) would otherwise leave it marking nothing mid-band.
    cursor->setVisible(false);
    addChildWork(cursor, nullptr);
    mFaceCursor = cursor;
}

void cHudStage::setLifeGauge(int32_t vital, int32_t maxVital, const IceVector3& /*bodyCentre*/,
                             bool immediate)
{
    cHudStgPlVitalGauge* gauge = getLifeGauge();
    if (gauge == nullptr)
    {
        return;
    }
    // The cell count is set on every call, even when the target does not change.
    gauge->setCellCount(maxVital, vital);
    // An unchanged target returns before the timer reset, so an animation already running keeps
    // its progress.
    if (vital == gauge->getTarget())
    {
        return;
    }
    if (immediate)
    {
        // An immediate change jumps both the drawn value and the shown value to `vital`.
        gauge->showValue(vital);
        gauge->setShown(vital);
        gauge->setAnimating(false);
    }
    else
    {
        // Otherwise the gauge animates from what it shows toward the new target, starting from a
        // timer of 0.
        gauge->setAnimating(true);
    }
    gauge->setTimer(0.0f);
    gauge->setTarget(vital);
}

void cHudStage::setPlayTime(float frames)
{
    cHudStgDigit* clock = getClockDigits();
    if (clock == nullptr)
    {
        return;
    }
    constexpr float kLimit = 21'600'000.0f;
    // The clamp keeps the float-to-uint32_t conversion in range: negative times become 0 and
    // larger ones become kLimit.
    const cPlayTime t = splitPlayTime(static_cast<uint32_t>(std::clamp(frames, 0.0f, kLimit)));
    // Packs the time as decimal HHMMSS, so 1 h 2 min 3 s shows as 10203. This band never builds a
    // clock, so it returns above.
    clock->setValue(t.hours * 10000 + t.minutes * 100 + t.seconds, false);
}

void cHudStage::setFaceCursor(int32_t slot, bool visible)
{
    cHudStgPlCharacterIcon* icon = getPartyIcon(slot);
    cHudStgPlFaceCursor* cursor = getFaceCursor();
    if (icon == nullptr || cursor == nullptr)
    {
        return;
    }
    // The cursor and the icons are all children of the band, so copying the icon's position puts
    // the cursor on that icon.
    placeWork(*cursor, icon->getMotion().getPosition());
    cursor->setVisible(visible);
}

void cHudStage::setWeaponIcons(int32_t slot, int32_t weapon, bool enabled)
{
    const cHudStgPlCharacterIcon* icon = getPartyIcon(slot);
    cHudStgPlWeaponIcon* weapons = icon != nullptr ? icon->getWeaponIcon() : nullptr;
    if (weapons == nullptr)
    {
        return;
    }
    // The weapon icon takes "dimmed" where the band is given "enabled".
    const bool dimmed = !enabled;
    // Icon 0 always gets the slot's own weapon.
    weapons->setWeapon(0, weapon, dimmed);
    // Only slot 0 carries extra weapons.
    if (slot != 0)
    {
        return;
    }
    // Extra weapons 4, 5, 6 won from members 1, 2, 3 who fell instead of joining, packed from icon 1 on.
    const sDataManager* data = sDataManager::instance();
    // This reads the record of the current data slot through sDataManager, while the party row
    // reads the game manager's record.
    const cGameData* record = data != nullptr ? data->getGameData(sDataManager::kCurrentSlot) : nullptr;
    if (record == nullptr)
    {
        return;
    }
    constexpr int32_t kFlagFirstFallenMember = 9;
    int32_t next = 1;
    // Flags 9 + k select the extras, packed from icon 1. With flags 9 and 11 set, icon 1 gets
    // kFirstExtraWeapon and icon 2 gets kFirstExtraWeapon + 2. Icons beyond those are left
    // unchanged.
    for (int32_t k = 0; k < cHudStgPlCharacterIcon::kExtraWeaponCount; ++k)
    {
        if (record->isFlag(kFlagFirstFallenMember + k))
        {
            weapons->setWeapon(next++, cHudStgPlCharacterIcon::kFirstExtraWeapon + k, dimmed);
        }
    }
}

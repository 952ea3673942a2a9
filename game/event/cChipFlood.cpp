/*
 * Spreads two kinds of map change outward from requested points, one ring of chips per step.
 * Conversion swaps chips that have the water attribute for their entry in the conversion table and
 * clears the overlay above them; breaking empties breakable chips that have the ice attribute and
 * throws debris now and then. requestConvert and requestBreak add seed points and raise a flag,
 * and cEventMapTaskWaterFlow calls step each frame through its stage event. Each front advances to
 * the four neighbours of every chip it changed, and a flood ends on the first step that changes
 * nothing. cFloodStageEvent owns the flood, forwards stage requests to it, loads the debris
 * sprites and makes the cell-hit gimmick during init.
 */
#include "game/event/cChipFlood.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/actor/cEffBrokenPiece.h"
#include "game/event/cEventBase.h"
#include "game/framework/cWork.h"
#include "game/framework/sGameManager.h"
#include "game/gimmick/cGmk15.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Each of the kDebrisPieces pieces plays the same debris motion.
constexpr uint32_t kDebrisMotionHash = IceNameHash(cChipFlood::kDebrisMotion);
constexpr uint32_t kDebrisMotions[cChipFlood::kDebrisPieces] = {kDebrisMotionHash, kDebrisMotionHash,
                                                                kDebrisMotionHash};
/// The owner word the bursts are made with.
constexpr uint32_t kDebrisOwner = 1;
/// Map layers: the collision layer, and the one drawn over the water.
constexpr int32_t kCollisionLayer = 0;
constexpr int32_t kOverlayLayer = 5;

// Column in the high 32 bits and row in the low, so each cell gets its own key: column 2, row 5
// gives 0x0000000200000005.
uint64_t keyOf(int32_t column, int32_t row)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(column)) << 32) | static_cast<uint32_t>(row);
}
} // namespace

void cChipFlood::requestConvert(const IceVector3& point)
{
    // A request made during a flood joins the current front and is handled on the next step.
    mConvertFront.push_back(point);
    mFlags |= kConverting;
}

void cChipFlood::requestBreak(const IceVector3& point)
{
    mBreakFront.push_back(point);
    mFlags |= kBreaking;
}

void cChipFlood::step(IceScroll* scroll)
{
    stepConvert(scroll);
    stepBreak(scroll);
}

uint16_t cChipFlood::replacementOf(const cFloodTables& tables, uint16_t chip)
{
    // Rows are searched in order and the first match with a nonzero replacement wins; a chip found
    // in no row, or only in rows whose replacement is 0, becomes 0.
    uint16_t replacement = 0;
    for (const cFloodConversion& row : tables.conversions)
    {
        // count is clamped to the row's array, so the search never reads past it.
        const auto end = row.chips.begin() + std::min<size_t>(row.count, row.chips.size());
        if (std::find(row.chips.begin(), end, chip) != end)
        {
            replacement = row.replacement;
            if (replacement != 0)
            {
                break;
            }
        }
    }
    return replacement;
}

bool cChipFlood::isBreakable(const cFloodTables& tables, uint16_t chip)
{
    return std::find(tables.breakable.begin(), tables.breakable.end(), chip) != tables.breakable.end();
}

bool cChipFlood::cellOf(const IceScroll& scroll, const IceVector3& point, int32_t& column, int32_t& row)
{
    if (scroll.getLayers().empty())
    {
        return false;
    }
    const IceScroll::IceLayer& layer = *scroll.getLayers()[kCollisionLayer];
    // floor keeps negatives negative: a point at x = −1 gives column −1 and is rejected, where
    // truncation would have given column 0.
    const float c = std::floor(point.x / kChip);
    const float r = std::floor(point.y / kChip);
    // Written as a negated conjunction, so a NaN coordinate also fails the test.
    if (!(c >= 0.0f && r >= 0.0f && c < static_cast<float>(layer.getWidth()) &&
          r < static_cast<float>(layer.getHeight())))
    {
        return false;
    }
    column = static_cast<int32_t>(c);
    row = static_cast<int32_t>(r);
    return true;
}

void cChipFlood::queueNeighbours(Front& next, const IceVector3& point)
{
    // Neighbours are queued without any visited test; off-map, duplicate and already changed cells
    // are filtered when the next step reaches them.
    next.emplace_back(point.x + kChip, point.y, point.z);
    next.emplace_back(point.x - kChip, point.y, point.z);
    next.emplace_back(point.x, point.y + kChip, point.z);
    next.emplace_back(point.x, point.y - kChip, point.z);
}

void cChipFlood::stepConvert(IceScroll* scroll)
{
    if ((mFlags & kConverting) == 0)
    {
        return;
    }
    mConvertNext.clear();
    for (const IceVector3& point : mConvertFront)
    {
        int32_t column = 0;
        int32_t row = 0;
        // The insert comes last, so a cell is marked visited only once it has passed every other
        // test.
        if (scroll == nullptr || !cellOf(*scroll, point, column, row) ||
            (scroll->getChipAttr(point) & kAttrWater) == 0 || !mConverted.insert(keyOf(column, row)).second)
        {
            continue;
        }
        const uint16_t chip = scroll->getChipIndex(kCollisionLayer, column, row);
        (void)scroll->setChipIndex(kCollisionLayer, column, row, replacementOf(mTables, chip));
        // The overlay is cleared only when the map has that layer; the missing-layer message
        // prints once for the life of this flood object.
        if (scroll->getLayers().size() > static_cast<size_t>(kOverlayLayer))
        {
            (void)scroll->setChipIndex(kOverlayLayer, column, row, 0);
        }
        else if (!mOverlayMissingLogged)
        {
            mOverlayMissingLogged = true;
            std::fprintf(
                stderr,
                "game: the map has no layer %d over its water; the flood leaves no overlay to clear.\n",
                kOverlayLayer);
        }
        queueNeighbours(mConvertNext, point);
    }
    mConvertFront.clear();
    // An empty next ring ends the conversion: the flag drops and the visited set is emptied for
    // the next request.
    if (mConvertNext.empty())
    {
        mFlags &= static_cast<uint8_t>(~kConverting);
        mConverted.clear();
    }
    else
    {
        mConvertFront = mConvertNext;
    }
}

void cChipFlood::stepBreak(IceScroll* scroll)
{
    if ((mFlags & kBreaking) == 0)
    {
        return;
    }
    mBreakNext.clear();
    for (const IceVector3& point : mBreakFront)
    {
        int32_t column = 0;
        int32_t row = 0;
        // The same filter as conversion, plus the chip must be in the breakable list.
        if (scroll == nullptr || !cellOf(*scroll, point, column, row) ||
            (scroll->getChipAttr(point) & kAttrIce) == 0 ||
            !isBreakable(mTables, scroll->getChipIndex(kCollisionLayer, column, row)) ||
            !mBroken.insert(keyOf(column, row)).second)
        {
            continue;
        }
        (void)scroll->setChipIndex(kCollisionLayer, column, row, 0);
        // Debris falls on the first broken chip and then on every kDebrisEvery-th one: were
        // kDebrisEvery 3, the countdown would go 0→3→2, 1, 0, 0→3, spawning at chips 1, 4 and 7.
        if (mDebrisCountdown < 1)
        {
            mDebrisCountdown = kDebrisEvery;
            spawnDebris(point);
        }
        --mDebrisCountdown;
        queueNeighbours(mBreakNext, point);
    }
    mBreakFront.clear();
    if (mBreakNext.empty())
    {
        // The countdown is reset so the next breaking flood throws debris on its first chip.
        mDebrisCountdown = 0;
        mFlags &= static_cast<uint8_t>(~kBreaking);
        mBroken.clear();
    }
    else
    {
        mBreakFront = mBreakNext;
    }
}

void cChipFlood::spawnDebris(const IceVector3& point)
{
    // Chip size less the inset, never below 0.
    const float jitter = std::max(0.0f, kChip - kDebrisJitterInset);
    (void)cEffBrokenPiece::create({.spriteSet = mTables.debrisSet,
                                   .motions = kDebrisMotions,
                                   .position = point,
                                   .jitterX = jitter,
                                   .jitterY = jitter,
                                   .gravityY = kDebrisGravity,
                                   .speed = kDebrisSpeed,
                                   .spread = kDebrisSpread,
                                   .speedVariance = kDebrisSpeedVariance,
                                   .cullDistance = kDebrisCull},
                                  kDebrisOwner);
    (void)cEventBase::playSe(kDebrisCue, kDebrisCueFlags);
}

// remakeGimmick reads this static pointer each time it runs; while it is null, no gimmick is made.
cFloodStageEvent::cGimmickMaker cFloodStageEvent::sGimmickMaker = &cFloodStageEvent::makeCellHitGimmick;

cWork* cFloodStageEvent::makeCellHitGimmick()
{
    return cGmk15::create();
}

cFloodStageEvent::cFloodStageEvent(const cSceneStageParams& params, const cLoopRow& row,
                                   const cFloodTables& tables, const cStageSetUp& setUp)
    : cEventStageLoop(params, row), mFlood(tables), mSetUp(setUp)
{
}

bool cFloodStageEvent::init(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<IceCoArgsinitStage> stage;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsinit);
    setInputLock(true);
    // The debris sprite set loads before the stage so that later bursts find it.
    ICE_CO_CALL(&cEventBase::loadOSB, new IceCoArgsloadOSB({mFlood.tables().debrisSet}));
    if (sGameManager* game = sGameManager::instance())
    {
        game->startStage(args->restart);
    }
    // Held in a local, so failed can still be read after the nested call returns.
    lo->stage = new IceCoArgsinitStage(mSetUp.placement, mSetUp.textTable, mSetUp.soundGroup);
    ICE_CO_CALL(&cEventBase::initStage, lo->stage);
    // A failed stage ends init before the rooms are registered and before any gimmick is made.
    if (lo->stage->failed)
    {
        ICE_CO_END();
    }
    stageLoaded();
    registerStageRooms(mSetUp.codes, mSetUp.factory, mSetUp.locks, mSetUp.setLayers, mSetUp.columns,
                       mSetUp.rows);
    remakeGimmick();
    ICE_CO_CALL(&cEventBase::waitSetLayers, new IceCoArgs);
    roomsReady();
    ICE_CO_FINISH();
}

cFloodStageEvent::~cFloodStageEvent()
{
    // Only clears the flood's link; unlike remakeGimmick, it does not call requestEnd on the
    // gimmick.
    mFlood.gimmick = nullptr;
}

void cFloodStageEvent::stageRequestA(const IceVector3& point)
{
    mFlood.requestConvert(point);
}

void cFloodStageEvent::stageRequestB(const IceVector3& point)
{
    mFlood.requestBreak(point);
}

void cFloodStageEvent::remakeGimmick()
{
    if (cWork* old = mFlood.gimmick.get())
    {
        // The old gimmick is asked to end before the new one takes its place, so the two do not
        // run on together.
        old->requestEnd();
    }
    mFlood.gimmick = sGimmickMaker != nullptr ? sGimmickMaker() : nullptr;
}

cEventMapTaskWaterFlow::cEventMapTaskWaterFlow(IceScroll* scroll, cEventBase* event, uint8_t code)
    : cEventMapTask(scroll, event, code)
{
}

bool cEventMapTaskWaterFlow::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // The flood steps only when the owning event is a cFloodStageEvent; under any other owner
        // the task just idles each frame.
        if (auto* stage = dynamic_cast<cFloodStageEvent*>(getOwnerEvent()))
        {
            stage->chipFlood().step(getScroll());
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

/*
 * Runs the carrier that brings one hopper and drops it. On making, and again when its coroutine
 * first runs, a carrier with kFlagsCounting counts the live hoppers and asks to end once there are
 * kHopperLimit or more. move gives it an endless level speed in the direction it faces and polls
 * each frame for the player just ahead. It then sounds, marks itself dropped and lets the variant
 * release its hopper, after which it flies on for good. mDropped is shared with makeFreezeInfo,
 * which picks the frozen look with or without a load.
 */
#include "game/enemy/cEm12.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sGameManager.h"

#include <limits>

namespace
{
constexpr float kEm12Endless = std::numeric_limits<float>::max();

// Generators may start their carriers anywhere, each with the carrier's own body.
const std::array<cGntWork::StartRecord, 1> kEm12Starts = []
{
    std::array<cGntWork::StartRecord, 1> out{};
    out[0].placementMode = cGntWork::kPlaceAnywhere;
    out[0].moveBody = cEm12::kMoveBody;
    return out;
}();
} // namespace

// Generated carriers count the hoppers (flags 0) and start their own screen-out check.
const cGntSetup kEm12GeneratorSetup = {kEm12Starts, cEm12::kFlagsCounting, false};

cEm12::cEm12(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
             const Variant& variant)
    : cEmCommonBaseWork(pos, flags, p1, p2, p3, layerData, cEm12Names::kMotions.data(),
                        static_cast<int>(cEm12Names::kMotions.size()), &kRecord),
      mVariant(variant)
{
    setFlipOnTurn(true);
    setDirection(getInitialDirection());
    // The platform body is set up here but switched off.
    setObjAdjust(kBodyShape, kBodyAttribute);
    enableObjAdjust(false);
    setHitEffectKind(kEffectBlood);
    startChkDieScreenOut();
    if (getFlags() == kFlagsCounting && countHoppers() >= kHopperLimit)
    {
        requestEnd();
    }
}

void cEm12::makeFreezeInfo(FreezeParams& record)
{
    // Still carrying, it freezes with its load.
    const bool carrying = mDropped == 0;
    captureFreezeState(record,
                       cEmKit::makeFreezeBlock(getObjSeq(),
                                               cEm12Names::kMotions[carrying ? kMotionFrozen2 : kMotionFrozen0],
                                               cEm12Names::kMotions[carrying ? kMotionFrozen3 : kMotionFrozen1],
                                               kIceBlock));
}

int32_t cEm12::countHoppers()
{
    int32_t n = 0;
    // With no game manager the count is 0.
    if (sGameManager* game = sGameManager::instance(); game != nullptr)
    {
        for (const IceWorkGroup::Entry& entry : game->getEnemyGroup().getEntries())
        {
            const auto* work = dynamic_cast<const cWork*>(entry.work);
            // Works that are not live enemies are skipped, so a hopper already asked to end is no
            // longer counted.
            if (work == nullptr || work->getType() != kKindEnemy || work->isEndRequested())
            {
                continue;
            }
            const int32_t index = work->getTypeIndex();
            n += index == cEm11::kVariants[0].index || index == cEm11::kVariants[1].index ? 1 : 0;
        }
    }
    // The stored count saturates at 255 while the full count is returned, so 300 hoppers store 255
    // but still report 300.
    mHopperCount = static_cast<uint8_t>(n > 255 ? 255 : n);
    return n;
}

bool cEm12::isPlayerAhead()
{
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player))
    {
        return false;
    }
    const float x = getCenterPos().x;
    const float p = player.bodyCenter.x;
    // Facing left (direction 1) at x 200, a player at 150 is ahead, but one at 200 or 136 is not;
    // facing right, the window mirrors to the open range 200 to 264.
    return getDirection() == 1 ? (x - kDropRange < p && p < x) : (x < p && p < x + kDropRange);
}

void cEm12::attachHopper(cEm11* hopper)
{
    (void)attachToLayerOrFree(hopper, kLayer);
}

bool cEm12::postProc(IceContext& ctx, IceContext::Stack& st)
{
    return cEmKit::moveFreeEveryFrame(*this, kMoveBody, ctx, st);
}

bool cEm12::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (cEmKit::leaveWithoutSprites(*this, getObjSeq().getObjSeq(), "cEm12", getSpriteFile()))
    {
        ICE_CO_END();
    }
    // Counted again on the first run, by the hoppers alive at that time.
    if (getFlags() == kFlagsCounting && countHoppers() >= kHopperLimit)
    {
        requestEnd();
    }
    ICE_CO_YIELD();
    ICE_ENTER_STATE(&cEm12::move);
    ICE_CO_FINISH();
}

bool cEm12::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Direction 0 flies right at kSpeed and direction 1 flies left; the endless duration keeps it
    // moving in every later frame.
    setMotionChannelEntry(IceObjMotion::kPosX, (getDirection() == 0 ? 1.0f : -1.0f) * kSpeed, kEm12Endless);
    while (!isPlayerAhead())
    {
        ICE_CO_YIELD();
    }
    cEmKit::playSound(*this, {kSoundDrop, kSoundDropFlags});
    // Set before the release so that any freeze from here on uses the unladen frozen motions.
    mDropped = 1;
    releaseHopper();
    (void)playMotionIndex(kMotionMove, true);
    // It stays in this state for good and moves only by the channel set above.
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kEm12Types[] = {cEm12a::kType, cEm12b::kType};
constexpr uint32_t kEm12Sounds[] = {cEm12::kSoundDrop};
// A carrier drops its hopper (enemy 11).
constexpr const cUnitSheet* kEm12Uses[] = {&cUnitSheets::kActorBase, &cUnitSheets::kEm11};
constexpr uint32_t kGnt12Types[] = {cGnt12aTemp::kType, cGnt12bTemp::kType};
constexpr uint32_t kGnt12Makes[] = {cEm12a::kType, cEm12b::kType};
} // namespace

// The carrier's sheet also uses the hopper's sheet, since it makes hoppers; the generators' sheet
// lists both carrier types as what they make.
const cUnitSheet cUnitSheets::kEm12 = {"enemy 12", kEm12Types, kEm12Sounds, kEm12Uses, {}};
const cUnitSheet cUnitSheets::kGnt12 = {"enemy 12's generators", kGnt12Types, {}, {}, kGnt12Makes};

/*
 * Runs enemy 03 as a chain of coroutine states. main keeps it hidden until its flags are 1 or the
 * player comes within emerge range on x; appear then shows it, plays the emerge motion and sound,
 * and hands over to stay. stay and walk then alternate for the rest of its life. The first stay
 * waits for the player to enter the walk box and turns toward him, while every later stay only
 * pauses. mHasWalked and mRemaining carry this state from one state to the next. The file also
 * registers the unit sheets of the enemy and its generator.
 */
#include "game/enemy/cEm03.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/framework/cUnitSheet.h"

#include <array>
#include <cmath>

namespace
{
const IceVector3 kEm03CentreOffset(0.0f, 8.0f, 0.0f);

// The generator has a single start record, which places each walker on the ground using the
// enemy's own move body.
const std::array<cGntWork::StartRecord, 1> kEm03Starts = []
{
    std::array<cGntWork::StartRecord, 1> out{};
    out[0].placementMode = cGntWork::kPlaceOnGround;
    out[0].moveBody = cEm03::kMoveBody;
    return out;
}();
} // namespace

const cGntSetup kEm03GeneratorSetup = {kEm03Starts, 1, true};

cEm03::cEm03(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cEmWork(flags, p1, p2, p3, layerData)
{
    setMoveBody(kMoveBody);
    setPos(pos);
    setFlipOnTurn(true);
    // It faces the player from the moment it spawns, before it is visible.
    setDirection(directionToPlayer());
    cEmKit::mirrorToFacing(*this);
    setCenterOffset(kEm03CentreOffset);
    setViewRect(&kViewRect);
    setVisible(false);

    (void)cEmKit::setLook(*this, mSeq, {kIndex, kHitParamId, kSpriteSet, kDrawPriority});
    // When this returns true, construction stops here, so the stay motion, ground snap and
    // platform body are never set up.
    if (cEmKit::leaveWithoutSprites(*this, mSeq.getObjSeq(), "cEm03", kSpriteSet))
    {
        return;
    }
    (void)mSeq.play(cEm03Names::kStay, true);

    (void)cEmKit::snapToGround(*this, kMoveBody);
    // The platform body is created here but starts disabled.
    setObjAdjust(kBodyShape, kBodyAttribute);
    enableObjAdjust(false);
}

cEm03::~cEm03()
{
    mSeq.release();
}

void cEm03::makeFreezeInfo(FreezeParams& record)
{
    captureFreezeState(record, cEmKit::makeFreezeBlock(mSeq, cEm03Names::kFrozen0, cEm03Names::kFrozen1, kIceBox));
}

int32_t cEm03::directionToPlayer()
{
    return cEmPlayerView::facingFrom(getPos().x);
}

bool cEm03::isPlayerToEmergeFor()
{
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player) || !player.active)
    {
        return false;
    }
    // The range is inclusive and height is ignored. Example: at x 300, a body centre at x 444
    // (distance 144) makes it emerge, but one at x 445 does not.
    return std::fabs(player.bodyCenter.x - getPos().x) <= kEmergeRange;
}

bool cEm03::isPlayerToWalkFor()
{
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player) || !player.active)
    {
        return false;
    }
    const IceVector3 p = getPos();
    const float dy = player.bodyCenter.y - p.y;
    // dy must lie in [-16, 96]. Example: at y 200, a body centre at y 290 gives dy 90 and passes;
    // one at y 180 gives dy -20 and fails.
    return std::fabs(player.bodyCenter.x - p.x) <= kWalkRange && dy >= -kWalkBelow && dy <= kWalkAbove;
}

bool cEm03::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Flags 1 skip this wait entirely, so the walker emerges on its first frame.
    while (getFlags() != 1 && !isPlayerToEmergeFor())
    {
        ICE_CO_YIELD();
    }
    startState(&cEm03::appear);
    ICE_CO_FINISH();
}

bool cEm03::appear(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setVisible(true);
    (void)mSeq.play(cEm03Names::kAppear, true);
    cEmKit::playSound(*this, {kSoundEmerge, kSoundFlags});
    // A motion the sprite set lacks does not play, and so counts as ended.
    while (mSeq.isPlaying())
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cEm03::stay);
    ICE_CO_FINISH();
}

bool cEm03::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    (void)mSeq.play(cEm03Names::kStay, true);
    // Only the first stay waits for the player. Every later stay is a fixed 60-frame pause and
    // keeps its current facing.
    if (mHasWalked != 0)
    {
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kPauseFrames));
    }
    else
    {
        while (getFlags() != 1 && !isPlayerToWalkFor())
        {
            ICE_CO_YIELD();
        }
        setDirection(directionToPlayer());
    }
    // This is set on both paths, so the player test and the turn toward him happen once only.
    mHasWalked = 1;
    ICE_ENTER_STATE(&cEm03::walk);
    ICE_CO_FINISH();
}

bool cEm03::walk(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setOnGroundFlag(1);
    getMotion().stopMove();
    (void)mSeq.play(cEm03Names::kWalk, true);
    mRemaining = kWalkLength;
    while (mRemaining > 0.0f)
    {
        {
            // One pixel a frame whatever the time step; the last step takes what is left.
            const float sign = getDirection() == 1 ? -1.0f : 1.0f;
            // Example: 64 remaining gives 64 whole steps over 64 frames. A remainder of 0.5 would
            // be spent as one last half step.
            const float stepX = mRemaining > 1.0f ? 1.0f : mRemaining;
            mRemaining = mRemaining > 1.0f ? mRemaining - 1.0f : 0.0f;
            movePosWithParams(IceVector3(stepX * sign, 0.0f, 0.0f), kMoveBody, isOnGroundFlag() != 0, true);
            // The ground probe sits half the body width ahead, 8 px. After a turn, the rest of the
            // walk continues in the new direction.
            if (isWallLeft() != 0 || isWallRight() != 0 || !cEmKit::isGroundAhead(*this, kMoveBody.width * 0.5f))
            {
                setDirection(1 - getDirection());
            }
        }
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cEm03::stay);
    ICE_CO_FINISH();
}

namespace
{
// The sheet lists the unit's types, its sounds, the sheets it uses and, for the generator, the
// types it makes.
constexpr uint32_t kEm03Types[] = {cEm03::kType};
constexpr uint32_t kEm03Sounds[] = {cEm03::kSoundEmerge};
constexpr const cUnitSheet* kEm03Uses[] = {&cUnitSheets::kActorBase};
constexpr uint32_t kGnt03Types[] = {cGnt03::kType};
constexpr uint32_t kGnt03Makes[] = {cEm03::kType};
} // namespace

const cUnitSheet cUnitSheets::kEm03 = {"enemy 03", kEm03Types, kEm03Sounds, kEm03Uses, {}};
const cUnitSheet cUnitSheets::kGnt03 = {"enemy 03's generator", kGnt03Types, {}, {}, kGnt03Makes};

/*
 * Drives the hopper through a chain of coroutine states. app hands it either to bootFall, for one
 * made falling, or to wait, which idles until the player comes within kWakeRange and then pauses
 * kWakeDelay frames. jump launches one ballistic hop on the animator's channels and runs frame by
 * frame until it lands, then turns it to the player, notes any wall beside it and passes to
 * jumpWait, which rests, chooses the next hop and returns to jump. The chosen hop lives in
 * mCurrent, picked from mLow and mHigh by pickHop and possibly raised by wallHop. The unit sheet
 * at the end lists both variant types, the hop sound and the sheet it relies on.
 */
#include "game/enemy/cEm11.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"

#include <limits>

namespace
{
// Used as a channel's duration so that the move it sets never runs out.
constexpr float kEm11Endless = std::numeric_limits<float>::max();
} // namespace

cEm11::cEm11(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
             const Variant& variant)
    : cEmCommonBaseWork(pos, flags, p1, p2, p3, layerData, cEm11Names::kMotions.data(),
                        static_cast<int>(cEm11Names::kMotions.size()), &kRecord),
      mVariant(variant)
{
    // Counted by the carriers from its making on.
    setTypeIndex(variant.index);
    setFlipOnTurn(true);
    setDirection(getInitialDirection());
    setHitEffectKind(kEffectBlood);
    startChkDieScreenOut();
    // One made in the air to fall first stays there: snapped to the ground it would never fall.
    if (flags != kFlagsFallFirst)
    {
        snapToGround();
    }
}

void cEm11::snapToGround()
{
    (void)cEmKit::snapToGround(*this, kMoveBody);
}

void cEm11::makeFreezeInfo(FreezeParams& record)
{
    // The two frozen motions are looked up by index in the name table, so they are right only
    // while kMotions keeps its order.
    captureFreezeState(record, cEmKit::makeFreezeBlock(getObjSeq(), cEm11Names::kMotions[kMotionFrozen0],
                                                       cEm11Names::kMotions[kMotionFrozen1], kIceBlock));
}

bool cEm11::isPlayerWithin(float range)
{
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player))
    {
        return false;
    }
    const float x = getCenterPos().x;
    // The interval is open: with the centre at x 100 and a range of 192, a player at 291 counts
    // but one at 292 does not.
    return x - range < player.bodyCenter.x && player.bodyCenter.x < x + range;
}

void cEm11::pickHop()
{
    sApplication* app = sApplication::instance();
    // Only the low bit of the random value counts, so 7 gives 1 and the high hop, while 6 gives 0
    // and the low one; with no application the low hop is taken.
    mChoice = static_cast<uint8_t>((app != nullptr ? app->random(0) : 0u) & 1u);
    mCurrent = mChoice != 0 ? mHigh : mLow;
}

void cEm11::facePlayer()
{
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player))
    {
        return;
    }
    const float x = getCenterPos().x;
    // Direction 0 faces right, since jump hops it toward +x; a player exactly level with the
    // centre leaves the facing as it is.
    if (getDirection() == 0 && player.bodyCenter.x < x)
    {
        setDirection(1);
    }
    else if (getDirection() == 1 && player.bodyCenter.x > x)
    {
        setDirection(0);
    }
}

void cEm11::stopOnGround()
{
    // The post-process moves by the change of the animator's last step: with the channels stopped, one more
    // step hands out none, and the landing frame moves it no further.
    getMotion().stopMove();
    getMotion().update();
}

void cEm11::wallHop()
{
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player))
    {
        return;
    }
    const float x = getCenterPos().x;
    // When it is blocked by a wall on the side it faces and the player is beyond that wall, it
    // takes the high hop; in every other case mCurrent stays as jumpWait chose it.
    const bool leftWall = mWallSide == kWallLeft && getDirection() == 1 && player.bodyCenter.x < x;
    const bool rightWall = mWallSide == kWallRight && getDirection() == 0 && player.bodyCenter.x > x;
    if (leftWall || rightWall)
    {
        mCurrent = mHigh;
    }
}

bool cEm11::postProc(IceContext& ctx, IceContext::Stack& st)
{
    return cEmKit::moveFreeEveryFrame(*this, kMoveBody, ctx, st);
}

bool cEm11::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    // It leaves at once without its sprites; otherwise one frame passes before its first state is
    // chosen.
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (cEmKit::leaveWithoutSprites(*this, getObjSeq().getObjSeq(), "cEm11", getSpriteFile()))
    {
        ICE_CO_END();
    }
    ICE_CO_YIELD();
    if (getFlags() == kFlagsFallFirst)
    {
        ICE_ENTER_STATE(&cEm11::bootFall);
    }
    // Reached for every flags value except kFlagsFallFirst, whose hopper the constructor left
    // unsnapped so that it could fall.
    snapToGround();
    ICE_ENTER_STATE(&cEm11::wait);
    ICE_CO_FINISH();
}

bool cEm11::wait(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playMotionIndex(kMotionStay, true);
    // Polled once per frame; nothing else happens until the player is in range.
    while (!isPlayerWithin(kWakeRange))
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kWakeDelay));
    // The placement flags pick the opening hop; any other value keeps mCurrent as it stands.
    if (getFlags() == kFlagsHighFirst)
    {
        mCurrent = mHigh;
    }
    else if (getFlags() == kFlagsLowFirst)
    {
        mCurrent = mLow;
    }
    ICE_ENTER_STATE(&cEm11::jump);
    ICE_CO_FINISH();
}

bool cEm11::bootFall(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Velocity is cleared so that the fall starts from rest, however the hopper was made.
    setVelocity(IceVector3());
    startFallMotion();
    while (isOnGroundFlag() == 0)
    {
        ICE_CO_YIELD();
    }
    stopOnGround();
    // After a drop the first hop is a random one, not one set by flags.
    pickHop();
    (void)playMotionIndex(kMotionStay, false);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kLandingRest));
    ICE_ENTER_STATE(&cEm11::jump);
    ICE_CO_FINISH();
}

bool cEm11::jump(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The sign turns direction 0 into +x and direction 1 into -x.
    if (!cEmKit::startHopChannel(*this, getDirection() == 0 ? 1 : -1, mCurrent.width, mCurrent.height,
                                 mCurrent.time))
    {
        // A hop of no time stays where it is.
        setMotionChannelEntry(IceObjMotion::kPosX, 0.0f, kEm11Endless);
        setMotionChannel(IceObjMotion::kPosY, 0.0f, 0.0f, kEm11Endless);
    }
    // Cleared so that the hop counts as airborne from the launch frame on.
    setOnGroundFlag(0);
    (void)playMotionIndex(kMotionJumpUp, true);
    cEmKit::playSound(*this, {kSoundHop, kSoundHopFlags});
    // One frame passes before the landing test, so the launch frame is never read as a landing.
    ICE_CO_YIELD();
    for (;;)
    {
        {
            // The move of a frame follows its animator step by a frame: while the hop still rises it has not
            // left the floor it stands on yet.
            const bool falling = !hasMotionChannel(IceObjMotion::kPosY) || getMotionVelocity(IceObjMotion::kPosY) <= 0.0f;
            // Landing needs both a descent (or no Y channel at all) and the landing attribute bit
            // in the map below the body; rising through such a chip does not stop it.
            const bool landed = falling && (getMapAttrBottom(getPos(), kMoveBody) & kLandingAttribute) != 0;
            if (landed)
            {
                break;
            }
            const bool down = hasMotionChannel(IceObjMotion::kPosY) && getMotionVelocity(IceObjMotion::kPosY) < 0.0f;
            (void)playMotionIndex(down ? kMotionJumpDown : kMotionJumpUp, false);
            // A ceiling hit cuts the rise short by starting a fall in place of the rest of the
            // arc.
            if (isCeiling() != 0)
            {
                (void)playMotionIndex(kMotionJumpDown, false);
                startFallMotion();
            }
        }
        ICE_CO_YIELD();
    }
    facePlayer();
    // The right wall wins when both sides are blocked; wallHop reads this value after the next
    // rest.
    mWallSide = isWallRight() != 0 ? kWallRight : (isWallLeft() != 0 ? kWallLeft : kWallNone);
    stopOnGround();
    (void)playMotionIndex(kMotionStay, true);
    ICE_ENTER_STATE(&cEm11::jumpWait);
    ICE_CO_FINISH();
}

bool cEm11::jumpWait(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kLandingRest));
    // The hop sizes are reset to the constants before every choice.
    mLow = kLowHop;
    mHigh = kHighHop;
    // Only a player within kNearRange gets a random hop; one further away always gets the low hop,
    // unless wallHop raises it.
    if (isPlayerWithin(kNearRange))
    {
        pickHop();
    }
    else
    {
        mCurrent = mLow;
    }
    wallHop();
    ICE_ENTER_STATE(&cEm11::jump);
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kEm11Types[] = {cEm11a::kType, cEm11b::kType};
constexpr uint32_t kEm11Sounds[] = {cEm11::kSoundHop};
constexpr const cUnitSheet* kEm11Uses[] = {&cUnitSheets::kActorBase};
} // namespace

// The sheet ties the two variant types and the hop sound to the actor base sheet.
const cUnitSheet cUnitSheets::kEm11 = {"enemy 11", kEm11Types, kEm11Sounds, kEm11Uses, {}};

/*
 * Runs enemy 16's walker as a chain of coroutine states. app snaps it to its floor or ceiling.
 * stay reveals it, after an ambush wait or a fall-in entrance. move patrols until a ledge, a gap
 * or a player below sends it through fall or through startJump, jump and endJump, and each of
 * these returns to move. The placement flags pick the floor or ceiling body, centre and view,
 * mCeiling tracks which surface it walks now, and mFalling lets fall play the landing sound once.
 * The helpers at the top let the two generators spawn walkers whose flags follow the camera.
 */
#include "game/enemy/cEm16.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/framework/TitleUtil.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"

#include <cmath>
#include <limits>

namespace
{
// The duration given to motion channels that run until something stops them, so walking speeds and
// jump arcs never expire on their own.
constexpr float kEm16Endless = std::numeric_limits<float>::max();
// The two centre offsets differ only in the sign of y, just as the floor and ceiling bodies differ
// in the sign of their height (+15 and -15).
const IceVector3 kEm16FloorCentre(-1.0f, 8.0f, 0.0f);
const IceVector3 kEm16CeilingCentre(-1.0f, -8.0f, 0.0f);
/// The ceiling snap looks this many chips down and up.
constexpr int32_t kEm16CeilingChips = 15;

// A single start record: the generator may place the walker anywhere, sized by the floor body.
const std::array<cGntWork::StartRecord, 1> kEm16Starts = []
{
    std::array<cGntWork::StartRecord, 1> out{};
    out[0].placementMode = cGntWork::kPlaceAnywhere;
    out[0].moveBody = cEm16::kFloorBody;
    return out;
}();

/// The generator's flags: the ceiling at or above the camera's centre, else the floor.
uint32_t generatedFlags(const IceVector3& at)
{
    // Without an application instance the camera is taken at y = 0, so any spawn at y >= 0 then
    // gets the ceiling flags.
    const sApplication* app = sApplication::instance();
    const float cameraY = app != nullptr ? app->getCameraPos().y : 0.0f;
    // Example: a spawn at y = 120 with the camera at y = 100 gets kFlagsGeneratedCeiling (5), and
    // one at y = 80 gets kFlagsGeneratedFloor (4).
    return at.y >= cameraY ? cEm16::kFlagsGeneratedCeiling : cEm16::kFlagsGeneratedFloor;
}

template <class Em> cHitWork* makeGenerated(const cGntWork::SpawnRecord& record)
{
    // Generated walkers get zero for p1 and p2. The spawn record's p3 and spawn parameter fill the
    // last two arguments, and the flags come from the spawn height.
    return new Em(record.position, generatedFlags(record.position), 0, 0, record.p3, record.spawnParam);
}
} // namespace

// The walker starts its screen-out check itself; the generator starts it once more, which is harmless.
const cGntSetup kEm16aGeneratorSetup = {kEm16Starts, cEm16::kFlagsGeneratedFloor, true, &makeGenerated<cEm16a>};
// The same setup as the first kind, differing only in the class that makeGenerated builds.
const cGntSetup kEm16bGeneratorSetup = {kEm16Starts, cEm16::kFlagsGeneratedFloor, true, &makeGenerated<cEm16b>};

// ---- cEm16 ----

cEm16::cEm16(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
             const Record& record)
    : cEmCommonBaseWork(pos, flags, p1, p2, p3, layerData, cEm16Names::kMotions.data(),
                        static_cast<int>(cEm16Names::kMotions.size()), &record)
{
    // Cleared here and set from the placement in app, so until app runs the walker counts as a
    // floor walker.
    mCeiling = 0;
    setHitEffectKind(kEffectBlood);
    startChkDieScreenOut();
    // Hidden and not hittable until stay reveals it, so a waiting walker can neither be seen nor
    // struck.
    setVisible(false);
    clearHitFlags(kHitActive);
    if (flags == kFlagsAmbushFloor || flags == kFlagsAmbushCeiling)
    {
        // Lying in wait it must not count as off screen while the player walks past.
        setViewMargins(kAmbushRange, getViewMarginY());
    }
    mFalling = 0;
}

const cHitWork::MoveBody& cEm16::getMoveBody()
{
    // Chosen by the placement flags, not by mCeiling. After a ceiling walker drops, these getters
    // still return the ceiling values, which is why move sets the floor body, centre and view
    // itself.
    return isCeilingPlacement(getFlags()) ? kCeilingBody : kFloorBody;
}

const IceVector3& cEm16::getCenterOffset()
{
    return isCeilingPlacement(getFlags()) ? kEm16CeilingCentre : kEm16FloorCentre;
}

const cActWork::ViewRect& cEm16::getViewRect()
{
    return isCeilingPlacement(getFlags()) ? kCeilingView : kFloorView;
}

int32_t cEm16::getFirstMotion()
{
    return isCeilingPlacement(getFlags()) ? kMotionStay1 : kMotionStay0;
}

void cEm16::makeFreezeInfo(FreezeParams& record)
{
    captureFreezeState(record, cEmKit::makeFreezeBlock(getObjSeq(), cEm16Names::kMotions[kMotionFrozen0],
                                                       cEm16Names::kMotions[kMotionFrozen1], kIceBox));
}

float cEm16::walkStep() const
{
    // Example: at a time step of 1.0 this is 88 / 60 ≈ 1.47 pixels a frame.
    return getTimeStep() * kWalkSpeed / 60.0f;
}

void cEm16::setWalkSpeed()
{
    // The sign comes from facing(), so this must be called again after every turn. Zero
    // acceleration and the endless duration keep the speed constant until the channel is stopped.
    setMotionChannel(IceObjMotion::kPosX, walkStep() * static_cast<float>(facing()), 0.0f, kEm16Endless);
}

void cEm16::turn()
{
    // Direction alternates between 0 and 1; facing() maps 1 to -1 and 0 to +1.
    setDirection(1 - getDirection());
}

void cEm16::startFallChannel(float distance)
{
    // Starts an accelerating, endless Y channel. kLedgeFall covers 100 pixels over kFallFrames
    // (21) and kDropFall only 18, and the channel runs on until a landing stops it.
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate + IceObjMotion::kMoveEndless,
                          distance, kFallFrames);
}

bool cEm16::hasLanded() const
{
    // The velocity test keeps the first frames of a jump, while the body still rises from the
    // ground, from counting as a landing.
    return isOnGroundFlag() != 0 && getMotionVelocity(IceObjMotion::kPosY) <= 0.0f;
}

bool cEm16::chkWallAhead()
{
    // Probes one step plus half the body width ahead; at a time step of 1.0 that is 1.47 + 16 ≈
    // 17.47 pixels.
    return cEmKit::blockedSideAhead(*this, facing(), facing(), walkStep() + cHitWork::getMoveBody().width * 0.5f) !=
           0;
}

bool cEm16::chkGroundAhead()
{
    // Passes mCeiling so the check follows the surface the walker is on now, which changes after a
    // drop.
    return isGroundAhead(static_cast<int8_t>(facing()), walkStep(), mCeiling != 0);
}

bool cEm16::chkJumpTarget()
{
    // A wall within 32 pixels, probed at the floor body's height, rules out a jump, so move turns
    // back instead.
    if (cEmKit::isWallAhead(*this, facing(), kJumpWallProbe, kFloorBody.height))
    {
        return false;
    }
    float landing = 0.0f;
    // Looks for a landing in the column 64 pixels ahead, from about 31 pixels above the feet down
    // to 127 below that point. Finding none also makes move turn back.
    if (!cEmKit::findJumpTarget(*this, facing(), kJumpColumn, kJumpScanTop, kJumpScanDepth, landing))
    {
        return false;
    }
    // A landing with a greater y than the walker's own selects the big arc.
    mBigJump = landing > getPos().y ? 1 : 0;
    return true;
}

bool cEm16::chkPlayerPassed()
{
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player))
    {
        return false;
    }
    const float c = getCenterPos().x;
    // Direction 1 faces left, so there the player has passed only once more than kAmbushRange to
    // the right. Example: with the centre at x = 500, a player at 717 has passed and one at 716
    // has not.
    const bool passed = getDirection() == 1 ? player.bodyCenter.x > c + kAmbushRange
                                            : player.bodyCenter.x < c - kAmbushRange;
    if (passed)
    {
        // Turning now means the walker is revealed facing the player who just went by.
        faceTowardWork(player.work);
    }
    return passed;
}

bool cEm16::chkPlayerBelow()
{
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player))
    {
        return false;
    }
    // How far the enemy lies ahead of the player in the player's direction of view.
    const float d = static_cast<float>(1 - 2 * player.direction) * (getCenterPos().x - player.bodyCenter.x);
    // Example: with a player facing direction 0 at x = 100, a walker at x = 110 gives d = 10,
    // within kDropReach (18). A walker at x = 90 gives d = -10, accepted because half the floor
    // body's width (16) covers it.
    if (d > 0.0f)
    {
        return d <= kDropReach;
    }
    return d < 0.0f && kFloorBody.width * 0.5f >= -d;
}

bool cEm16::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // When this reports true, the coroutine ends at once and no state is ever started.
    if (leaveWithoutSprites("cEm16"))
    {
        ICE_CO_END();
    }
    {
        cEmPlayerView::cView player;
        if (cEmPlayerView::look(player))
        {
            faceTowardWork(player.work);
        }
        // mCeiling is set from the placement only here; move clears it when a ceiling walker
        // drops.
        mCeiling = isCeilingPlacement(getFlags()) ? 1 : 0;
        const IceVector3 p = getPos();
        bool found = false;
        if (mCeiling != 0)
        {
            // Searches 15 chips below and above the placement; if no ceiling is found, the walker
            // keeps its placed position.
            const float ceiling = findCeilingOverBox(p, kCeilingBody, kEm16CeilingChips, kEm16CeilingChips, found);
            if (found)
            {
                setPos(IceVector3(p.x, ceiling, p.z));
            }
        }
        else if (getFlags() != kFlagsFallIn)
        {
            // Fall-in placements skip this snap so they show where they were put and then drop.
            // Other floor walkers move onto the ground found under the body, and the ground flag
            // records whether any was found.
            const float ground = findGroundUnderBox(p, kFloorBody, found);
            if (found)
            {
                setPos(IceVector3(p.x, ground, p.z));
            }
            setOnGroundFlag(found ? 1 : 0);
        }
        // Brings the previous position in line with the snapped one before any state runs.
        setPrevPos(getPos());
    }
    startState(&cEm16::stay);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm16::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (getFlags() == kFlagsAmbushFloor || getFlags() == kFlagsAmbushCeiling)
    {
        // Ambush placements wait here, checking once a frame, until chkPlayerPassed reports that
        // the player has gone kAmbushRange past.
        while (!chkPlayerPassed())
        {
            ICE_CO_YIELD();
        }
    }
    (void)playMotionIndex(mCeiling != 0 ? kMotionStay1 : kMotionStay0, true);
    setVisible(true);
    // Hits become active only now, together with visibility, undoing what the constructor turned
    // off.
    setHitFlags(getHitFlags() | kHitActive);
    {
        cEmPlayerView::cView player;
        if (cEmPlayerView::look(player))
        {
            faceTowardWork(player.work);
        }
    }
    // Every placement except fall-in goes straight to patrolling.
    if (getFlags() != kFlagsFallIn)
    {
        ICE_ENTER_STATE(&cEm16::move);
    }
    // Falling in: it shows itself where it was put, then drops from rest.
    setPos(getPos());
    (void)playMotionIndex(kMotionAppear, true);
    // After the appear motion and a kShortWait pause it drops on the slow kDropFall channel, and
    // mFalling makes fall play the landing sound.
    ICE_CO_SLEEP(kShortWait);
    startFallChannel(kDropFall);
    mFalling = 1;
    ICE_ENTER_STATE(&cEm16::fall);
    ICE_CO_FINISH();
}

bool cEm16::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playMotionIndex(mCeiling != 0 ? kMotionWalk1 : kMotionWalk0, false);
    setWalkSpeed();
    for (;;)
    {
        {
            // The ground ahead is measured once a frame, before the fall test and before any turn
            // in this frame.
            const bool groundAhead = chkGroundAhead();
            // Only a floor walker can lose its ground; a ceiling walker turns at the end of its
            // ceiling instead.
            if (mCeiling == 0 && isOnGroundFlag() == 0)
            {
                startFallChannel(kLedgeFall);
                mFalling = 1;
                ICE_ENTER_STATE(&cEm16::fall);
            }
            // A wall takes precedence over every other check: the walker turns and walks the other
            // way at the same speed.
            if (chkWallAhead())
            {
                turn();
                setWalkSpeed();
            }
            else if (mCeiling != 0)
            {
                // On the ceiling it turns where the ceiling ends. Otherwise it leaves the loop to
                // drop once chkPlayerBelow sees the player in the drop window.
                if (!groundAhead)
                {
                    turn();
                    setWalkSpeed();
                }
                else if (chkPlayerBelow())
                {
                    break;
                }
            }
            else if (!groundAhead)
            {
                // A floor walker at a gap jumps when a landing spot is found and otherwise turns
                // back.
                if (chkJumpTarget())
                {
                    ICE_ENTER_STATE(&cEm16::startJump);
                }
                turn();
                setWalkSpeed();
            }
        }
        ICE_CO_YIELD();
    }
    // The drop from the ceiling onto the player below.
    getMotion().stopChannel(IceObjMotion::kPosX);
    (void)playMotionIndex(kMotionStay1, true);
    // The walker stops and pauses kShortWait frames in its ceiling pose, then becomes a floor
    // walker.
    ICE_CO_SLEEP(kShortWait);
    mCeiling = 0;
    // Starts the drop kDropStep (16) pixels off the ceiling, then swaps to the floor body, centre
    // and view, which the placement-based getters would never return for a ceiling placement.
    setPos(getPos() - IceVector3(0.0f, kDropStep, 0.0f));
    setMoveBody(kFloorBody);
    setCenterOffset(kEm16FloorCentre);
    setViewRect(&kFloorView);
    // The ground flag is cleared so that fall waits for a real landing.
    setOnGroundFlag(0);
    startFallChannel(kDropFall);
    mFalling = 1;
    ICE_ENTER_STATE(&cEm16::fall);
    ICE_CO_FINISH();
}

bool cEm16::fall(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Velocity is cleared on entry and on every falling frame, leaving the Y channel and the extra
    // step to move the body.
    setVelocity(IceVector3(0.0f, 0.0f, 0.0f));
    (void)playMotionIndex(kMotionJumpDown, true);
    // Fall is only entered with mCeiling at 0, so this loop runs until hasLanded sees ground with
    // no upward speed.
    while (mCeiling == 0 && !hasLanded())
    {
        setVelocity(IceVector3(0.0f, 0.0f, 0.0f));
        // A step of its own: with the post-process's, the fall moves twice a frame.
        cEmKit::stepAgain(*this, cHitWork::getMoveBody());
        ICE_CO_YIELD();
    }
    // Landed: the endless fall would only grow against the floor.
    getMotion().stopChannel(IceObjMotion::kPosY);
    // Every path into fall in this file sets mFalling, so the landing sound plays once per fall
    // and the flag is then cleared.
    if (mFalling != 0)
    {
        cEmKit::playSound(*this, {kSoundLand, kSoundFlags});
        mFalling = 0;
    }
    setVelocity(IceVector3(0.0f, 0.0f, 0.0f));
    {
        cEmPlayerView::cView player;
        // The walker lands facing the player, waits kShortWait frames, and then walks again.
        if (cEmPlayerView::look(player))
        {
            faceTowardWork(player.work);
        }
    }
    (void)playMotionIndex(kMotionStay0, true);
    ICE_CO_SLEEP(kShortWait);
    ICE_ENTER_STATE(&cEm16::move);
    ICE_CO_FINISH();
}

bool cEm16::startJump(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Stops walking so the crouch before the jump happens in place.
    getMotion().stopChannel(IceObjMotion::kPosX);
    (void)playMotionIndex(kMotionJumpStart, true);
    ICE_CO_SLEEP(kShortWait);
    ICE_ENTER_STATE(&cEm16::jump);
    ICE_CO_FINISH();
}

bool cEm16::jump(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setVelocity(IceVector3(0.0f, 0.0f, 0.0f));
    {
        const float s = static_cast<float>(facing());
        // Per-frame arcs. The small one (vx = 64/35 ≈ 1.83, vy ≈ 2.74, gravity ≈ -0.157) peaks
        // after about 17.5 frames and is back at its start height after about 35, having covered
        // 35 × 1.83 = 64 pixels, the landing column's distance. The big one (vx = 2.4, vy = 4,
        // gravity = -0.2) peaks after 20 frames, about 40 pixels up.
        if (mBigJump != 0)
        {
            setMotionChannel(IceObjMotion::kPosX, s * kBigVx, 0.0f, kEm16Endless);
            setMotionChannel(IceObjMotion::kPosY, kBigVy, kBigAy, kEm16Endless);
        }
        else
        {
            setMotionChannel(IceObjMotion::kPosX, s * kSmallVx, 0.0f, kEm16Endless);
            setMotionChannel(IceObjMotion::kPosY, kSmallVy, kSmallAy, kEm16Endless);
        }
    }
    // Cleared before the first yield so that hasLanded cannot see the take-off ground.
    setOnGroundFlag(0);
    (void)playMotionIndex(kMotionJump, true);
    ICE_CO_YIELD();
    while (!hasLanded())
    {
        // A wall ahead while still moving sideways turns the jump into the ledge fall. Testing the
        // X channel keeps this from repeating once that channel is stopped.
        if (getMotion().isMoving(IceObjMotion::kPosX) && chkWallAhead())
        {
            // A wall in the way: the jump turns into a straight fall.
            getMotion().stopChannel(IceObjMotion::kPosX);
            turn();
            startFallChannel(kLedgeFall);
        }
        ICE_CO_YIELD();
    }
    // Both endless channels are stopped on landing so they no longer push the body.
    getMotion().stopChannel(IceObjMotion::kPosX);
    getMotion().stopChannel(IceObjMotion::kPosY);
    setVelocity(IceVector3(0.0f, 0.0f, 0.0f));
    (void)playMotionIndex(kMotionJumpEnd, true);
    ICE_ENTER_STATE(&cEm16::endJump);
    ICE_CO_FINISH();
}

bool cEm16::endJump(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Always plays the landing sound, unlike fall, which gates it on mFalling.
    cEmKit::playSound(*this, {kSoundLand, kSoundFlags});
    // Holds the landing pose for kLandWait (8) frames before walking again.
    ICE_CO_SLEEP(kLandWait);
    getMotion().stopChannel(IceObjMotion::kPosX);
    (void)playMotionIndex(kMotionStay0, true);
    ICE_ENTER_STATE(&cEm16::move);
    ICE_CO_FINISH();
}

namespace
{
// Enemy 16's sheet lists both walker types. The generators' sheet lists the two generator types
// and, in the same order, the walker types they make.
constexpr uint32_t kEm16Types[] = {cEm16a::kType, cEm16b::kType};
constexpr uint32_t kEm16Sounds[] = {cEm16::kSoundLand};
constexpr const cUnitSheet* kEm16Uses[] = {&cUnitSheets::kActorBase};
constexpr uint32_t kGnt16Types[] = {cGnt16aTemp::kType, cGnt16bTemp::kType};
constexpr uint32_t kGnt16Makes[] = {cEm16a::kType, cEm16b::kType};
} // namespace

const cUnitSheet cUnitSheets::kEm16 = {"enemy 16", kEm16Types, kEm16Sounds, kEm16Uses, {}};
const cUnitSheet cUnitSheets::kGnt16 = {"enemy 16's generators", kGnt16Types, {}, {}, kGnt16Makes};

/*
 * Runs the patrolling lobber as a set of coroutine states. app snaps it to the ground, fixes its
 * home x and enters decideMove. From there it goes to move, or to startJump, jump and endJump, and
 * back to decideMove; fall is entered whenever the ground flag is lost. The members mWalksLeft and
 * mWalkCycle link walking to attacking: endWalk counts walks down, zero sends decideMove to
 * attack, and attack rearms the count as 1, 2, 3, 1 and so on. mTurnRequest is set by move or jump
 * when a wall blocks the way, and chooseWalk consumes it.
 */
#include "game/enemy/cEm19.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/enemy/shot/cEshEm19.h"
#include "game/framework/TitleUtil.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"

#include <cmath>
#include <limits>

namespace
{
// Used as a channel duration so that a channel runs until something stops it explicitly.
constexpr float kEm19Endless = std::numeric_limits<float>::max();

/// +1 or −1 by the sign of a raw draw of the application's generator (non-negative: +1).
int32_t drawSign()
{
    // The raw draw is read as a signed word, so a draw with its top bit set gives −1. With no
    // application the draw is 0, which gives +1.
    sApplication* app = sApplication::instance();
    const auto draw = static_cast<int32_t>(app != nullptr ? app->random(0) : 0u);
    return draw >= 0 ? 1 : -1;
}
} // namespace

// Only placement flags 2 and 3 take the strong record, and with it the other sprite set and type
// index.
cEm19::cEm19(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cEmCommonBaseWork(pos, flags, p1, p2, p3, layerData, cEm19Names::kMotions.data(),
                        static_cast<int>(cEm19Names::kMotions.size()),
                        isStrongPlacement(flags) ? &kStrongRecord : &kRecord)
{
    setHitEffectKind(kEffectBlood);
    startChkDieScreenOut();
}

void cEm19::makeFreezeInfo(FreezeParams& record)
{
    captureFreezeState(record, cEmKit::makeFreezeBlock(getObjSeq(), cEm19Names::kMotions[kMotionFrozen0],
                                                       cEm19Names::kMotions[kMotionFrozen1], kIceBox));
}

float cEm19::getWalkSpeed() const
{
    // At time step 1.0 this is 112 / 60 ≈ 1.87 px a frame.
    return getTimeStep() * kWalkSpeed / 60.0f;
}

int32_t cEm19::getBlockedSide()
{
    // Probes one frame's step plus half the body width ahead of the body: about 1.87 + 7 = 8.87 px
    // at time step 1.0.
    return cEmKit::blockedSideAhead(*this, mWalkDirection, facing(), getWalkSpeed() + kMoveBody.width * 0.5f);
}

bool cEm19::findJumpSpot(int32_t direction)
{
    if (cEmKit::isWallAhead(*this, direction, kMoveBody.width, kMoveBody.height))
    {
        return false;
    }
    float landing = 0.0f;
    // The landing column lies 32 + 14 = 46 px beyond the body.
    if (!cEmKit::findJumpTarget(*this, direction, kJumpColumn + kMoveBody.width, kJumpScanTop, kJumpScanDepth,
                                landing))
    {
        return false;
    }
    // A landing at or above the feet, within a subpixel, picks the up arc in jump; anything lower
    // picks the down arc.
    mJumpUp = landing >= getPos().y - TitleUtil::kSubPixel ? 1 : 0;
    return true;
}

void cEm19::startWalk(int32_t direction, float length)
{
    // A direction of 0 counts as +1.
    mWalkDirection = static_cast<int8_t>(direction < 0 ? -1 : 1);
    mWalkStart = getPos();
    mWalkLength = length;
    // The x channel runs at constant speed with no end; move stops the walk by length, wall or
    // ledge.
    setMotionChannel(IceObjMotion::kPosX, getWalkSpeed() * static_cast<float>(mWalkDirection), 0.0f, kEm19Endless);
}

void cEm19::endWalk()
{
    // When this reaches 0, the next decideMove enters attack instead of walking.
    --mWalksLeft;
    getMotion().stopChannel(IceObjMotion::kPosX);
    (void)playMotionIndex(kMotionStay, true);
}

void cEm19::startFallChannel()
{
    // Accelerates at the pace of 100 px in 21 frames and keeps going past that until fall stops
    // the channel on landing.
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate + IceObjMotion::kMoveEndless,
                          kFallDistance, kFallFrames);
}

void cEm19::chooseWalk(int32_t& direction, float& length)
{
    length = kStep;
    // If ground is missing on both sides, the left test runs first and the result is to walk
    // right.
    if (!isJumper())
    {
        // It never walks toward a ledge.
        if (!isGroundAhead(-1, kLedgeProbe))
        {
            direction = 1;
            return;
        }
        if (!isGroundAhead(1, kLedgeProbe))
        {
            direction = -1;
            return;
        }
    }
    cEmPlayerView::cView player;
    // With no player in view it walks one step in a random direction.
    if (!cEmPlayerView::look(player))
    {
        direction = drawSign();
        return;
    }
    const int32_t f = facing();
    const float dx = getCenterPos().x - player.bodyCenter.x;
    const float dh = getCenterPos().x - mHomeX;
    if ((dx > 0.0f && f > 0) || (dx < 0.0f && f < 0))
    {
        // The player got behind it: it turns to face the player and backs away.
        setDirection(1 - getDirection());
        direction = f;
        return;
    }
    // The checks run in a fixed order: player behind, pending turn, too far from home, then
    // distance. Each later case applies only when every earlier one does not.
    if (mTurnRequest != 0)
    {
        mTurnRequest = 0;
        direction = -mWalkDirection;
        return;
    }
    if (std::fabs(dh) >= kHomeRange)
    {
        direction = dh > 0.0f ? -1 : 1;
        return;
    }
    // Example: with the player 60 px ahead, no turn pending and near home, 60 is below 112 and
    // above 48, so the direction is random and the length is 24 px.
    if (std::fabs(dx) >= kApproachRange)
    {
        direction = f;
        return;
    }
    if (std::fabs(dx) > kRetreatRange)
    {
        direction = drawSign();
        return;
    }
    // Within 48 px it backs away 40 px, and move plays walk1 because the walk is against its
    // facing.
    direction = -f;
    length = kRetreat;
}

bool cEm19::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Without sprites the coroutine ends before any state is entered.
    if (leaveWithoutSprites("cEm19"))
    {
        ICE_CO_END();
    }
    {
        const bool found = cEmKit::snapToGround(*this, kMoveBody);
        setPrevPos(getPos());
        // Snapped onto the ground it stands there before its first move.
        setOnGroundFlag(found ? 1 : 0);
    }
    (void)playMotionIndex(kMotionStay, true);
    // The first attack comes after a single walk.
    mWalksLeft = 1;
    mWalkCycle = 1;
    mHomeX = getCenterPos().x;
    mTurnRequest = 0;
    startState(&cEm19::decideMove);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm19::decideMove(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Clears any x channel still running from a walk or jump.
    getMotion().stopChannel(IceObjMotion::kPosX);
    // Being airborne takes precedence over attacking and walking.
    if (isOnGroundFlag() == 0)
    {
        startFallChannel();
        ICE_ENTER_STATE(&cEm19::fall);
    }
    if (mWalksLeft == 0)
    {
        sApplication* app = sApplication::instance();
        // A strong lobber fires 1 to 3 shells, from a draw modulo 3 plus 1; any other fires 1.
        // With no application the draw is 0, giving 1 shell.
        mShotsLeft = isStrong() ? static_cast<int32_t>((app != nullptr ? app->random(0) : 0u) % kMaxShots) + 1 : 1;
        ICE_ENTER_STATE(&cEm19::attack);
    }
    {
        int32_t direction = 1;
        float length = kStep;
        chooseWalk(direction, length);
        startWalk(direction, length);
    }
    ICE_ENTER_STATE(&cEm19::move);
    ICE_CO_FINISH();
}

bool cEm19::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (isOnGroundFlag() == 0)
        {
            startFallChannel();
            ICE_ENTER_STATE(&cEm19::fall);
        }
        {
            // walk0 plays when it walks the way it faces, walk1 when it backs away.
            const bool forward = mWalkDirection == facing();
            (void)playMotionIndex(forward ? kMotionWalk0 : kMotionWalk1, false);
            const bool ground = isGroundAhead(mWalkDirection, getWalkSpeed());
            const int32_t blocked = getBlockedSide();
            // Only a block on the side it is walking toward ends the walk. The turn request makes
            // the next chooseWalk reverse.
            if ((blocked > 0 && forward) || (blocked < 0 && !forward))
            {
                mTurnRequest = 1;
                break;
            }
            if (!ground)
            {
                // A jumper with a landing spot leaves through startJump and skips endWalk here;
                // endJump counts the jump as the walk instead.
                if (isJumper() && findJumpSpot(mWalkDirection))
                {
                    ICE_ENTER_STATE(&cEm19::startJump);
                }
                break;
            }
            // The length is measured along x from where startWalk stood.
            if (std::fabs(getPos().x - mWalkStart.x) >= mWalkLength)
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    // Every break above leads here: one walk fewer, standing, then a 15-frame wait.
    endWalk();
    ICE_CO_SLEEP(kAfterWalkWait);
    ICE_ENTER_STATE(&cEm19::decideMove);
    ICE_CO_FINISH();
}

bool cEm19::fall(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setVelocity(IceVector3(0.0f, 0.0f, 0.0f));
    for (;;)
    {
        // Ground alone is not a landing; the body must also no longer be rising.
        if (isOnGroundFlag() != 0 && getMotionVelocity(IceObjMotion::kPosY) <= 0.0f)
        {
            // Landed: the endless fall would only grow against the floor.
            getMotion().stopChannel(IceObjMotion::kPosY);
            setVelocity(IceVector3(0.0f, 0.0f, 0.0f));
            ICE_ENTER_STATE(&cEm19::decideMove);
        }
        // A step of its own: with the post-process's, the fall moves twice a frame.
        cEmKit::stepAgain(*this, kMoveBody);
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm19::startJump(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopChannel(IceObjMotion::kPosX);
    (void)playMotionIndex(kMotionJumpStart, true);
    ICE_CO_SLEEP(kJumpStartWait);
    ICE_ENTER_STATE(&cEm19::jump);
    ICE_CO_FINISH();
}

bool cEm19::jump(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setVelocity(IceVector3(0.0f, 0.0f, 0.0f));
    // On the up arc it returns to take-off height after 40 frames, having covered 1.28 × 40 = 51.2
    // px in x.
    setMotionChannel(IceObjMotion::kPosX, kJumpVx * static_cast<float>(mWalkDirection), 0.0f, kEm19Endless);
    if (mJumpUp != 0)
    {
        setMotionChannel(IceObjMotion::kPosY, kUpVy, kUpAy, kEm19Endless);
    }
    else
    {
        setMotionChannel(IceObjMotion::kPosY, kDownVy, kDownAy, kEm19Endless);
    }
    // Cleared so that the loop below waits for a real touchdown.
    setOnGroundFlag(0);
    (void)playMotionIndex(kMotionJump, true);
    ICE_CO_YIELD();
    // The channel's move reaches the body a frame late: standing on the take-off point is no landing yet.
    while (isOnGroundFlag() == 0 || getMotionVelocity(IceObjMotion::kPosY) > 0.0f)
    {
        // The test runs only while the x channel is moving, so after one wall drop it does not
        // fire again.
        if (getMotion().isMoving(IceObjMotion::kPosX) && getBlockedSide() != 0)
        {
            // A wall in the air: it drops straight down and the next walk reverses.
            getMotion().stopChannel(IceObjMotion::kPosX);
            mTurnRequest = 1;
            startFallChannel();
        }
        ICE_CO_YIELD();
    }
    getMotion().stopChannel(IceObjMotion::kPosX);
    getMotion().stopChannel(IceObjMotion::kPosY);
    setVelocity(IceVector3(0.0f, 0.0f, 0.0f));
    (void)playMotionIndex(kMotionJumpEnd, true);
    ICE_ENTER_STATE(&cEm19::endJump);
    ICE_CO_FINISH();
}

bool cEm19::endJump(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The landing wait runs before the jump is counted as a walk.
    ICE_CO_SLEEP(kLandWait);
    endWalk();
    ICE_CO_SLEEP(kAfterWalkWait);
    ICE_ENTER_STATE(&cEm19::decideMove);
    ICE_CO_FINISH();
}

bool cEm19::attack(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        uint8_t first = 1;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        const sApplication* app = sApplication::instance();
        const float top = app != nullptr ? app->getScreenMaxY() : 0.0f;
        // Shells are thrown only when the screen's top is more than 55 px above its feet. With no
        // application the top counts as 0.
        if (!(top - getPos().y > kTopClearance))
        {
            // Too near the top of the screen: no shell, but the waits and the cycle go on.
            mShotsLeft = 0;
        }
    }
    if (mShotsLeft <= 0)
    {
        (void)playMotionIndex(kMotionStay, true);
        ICE_CO_SLEEP(kAfterWalkWait);
    }
    else
    {
        while (mShotsLeft > 0)
        {
            (void)playMotionIndex(kMotionAtackStart, true);
            ICE_CO_SLEEP(kShotWait);
            (void)playMotionIndex(kMotionAtack, true);
            {
                // The first shell of an attack draws short or long; later shells alternate. For
                // example, a drawn +1 gives short, long, short.
                mLastShort = lo->first != 0 ? (drawSign() > 0 ? 1 : 0) : (mLastShort != 0 ? 0 : 1);
                lo->first = 0;
                cEmKit::playSound(*this, {kSoundShot, kSoundFlags});
                cEshEm19::cCreateParam shell;
                shell.spawnParam = getPlacement();
                const IceVector3 p = getPos();
                // The shell starts 5 px ahead on the facing side and 35 px above the feet.
                shell.position = IceVector3(p.x + static_cast<float>(facing()) * kMuzzleAhead, p.y + kMuzzleUp, p.z);
                shell.direction = getDirection();
                shell.shortLob = mLastShort;
                shell.spriteFile = getSpriteFile();
                (void)cEshEm19::create(shell);
                --mShotsLeft;
            }
            ICE_CO_SLEEP(kShotWait);
        }
        (void)playMotionIndex(kMotionStay, true);
        ICE_CO_SLEEP(kAfterWalkWait);
    }
    // The strong form rests 30 frames, the other 8.
    ICE_CO_SLEEP(isStrong() ? kStrongAttackRest : kAttackRest);
    // The cycle runs 1, 2, 3 and back to 1, and walks left takes the cycle's value. Attacks
    // therefore come after one, two, then three walks.
    mWalkCycle = mWalkCycle >= 3 ? 1 : mWalkCycle + 1;
    mWalksLeft = mWalkCycle;
    ICE_ENTER_STATE(&cEm19::decideMove);
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kEm19Types[] = {cEm19::kType};
constexpr uint32_t kEm19Sounds[] = {cEm19::kSoundShot};
constexpr const cUnitSheet* kEm19Uses[] = {&cUnitSheets::kActorBase};
} // namespace

// Lists the unit's type and shot sound, and marks that it uses the actor base sheet.
const cUnitSheet cUnitSheets::kEm19 = {"enemy 19", kEm19Types, kEm19Sounds, kEm19Uses, {}};

#include "game/enemy/cEm26.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceScroll.h"
#include "game/actor/cCellMove.h"
#include "game/actor/cEffVfxCmm.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/enemy/shot/cEshEm26.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/cWaitLimit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <vector>

namespace
{
constexpr cEmKit::SoundRecord kEm26None = cEmKit::kNoSound;

bool isNone(const cEmKit::SoundRecord& sound)
{
    return sound.hash == kEm26None.hash && sound.flags == kEm26None.flags;
}
} // namespace

namespace cEm26Rows
{
namespace
{
constexpr std::array<cEmKit::SoundRecord, 2> kAlertA = {{{0xA12D5F99u, 0x8003u}, {0xA12CD674u, 0x8001u}}};
constexpr std::array<cEmKit::SoundRecord, 2> kLungeA = {{{0x99753D20u, 0x8001u}, kEm26None}};
} // namespace

const cEm26Base::Row kA = {.record = cEm26Base::kRecord.withIdentity(16, 69, "Em_26_a.osb"),
                           .alertSounds = kAlertA,
                           .windUpSounds = kAlertA,
                           .lungeSounds = kLungeA};
const cEm26Base::Row kB = {.record = cEm26Base::kRecord.withIdentity(49, 70, "Em_26_b.osb"),
                           .fireSpacing = 10.0f,
                           .fireLife = 25.0f,
                           .recoveryTime = 60.0f,
                           .recoveryMotion = cEm26Base::kMotionFound,
                           .windUpSounds = {{{0xD2C038DEu, 0x8001u}, kEm26None}},
                           .lungeSounds = {{{0x2367FCA1u, 0x8001u}, kEm26None}},
                           .windUpRepeats = false};
const cEm26Base::Row kC = {.record = cEm26Base::kRecord.withIdentity(50, 71, "Em_26_c.osb"),
                           .lungeDistance = 100.0f,
                           .fireSpacing = 10.0f,
                           .recoveryTime = 20.0f,
                           .alertSounds = {{{0x3FAA2830u, 0x8003u}, {0x3FA99F0Bu, 0x8001u}}},
                           .windUpSounds = {{{0x3FAA2830u, 0x8003u}, {0x3FA99F0Bu, 0x8001u}}},
                           .lungeSounds = {{{0x71D30F37u, 0x8003u}, {0x71D28612u, 0x8001u}}},
                           .windUpRepeats = false};
const cEm26Base::Row kD = {.record = cEm26Base::kRecord.withIdentity(51, 72, "Em_26_d.osb"),
                           .alertSounds = {{{0xAC938E5Du, 0x8003u}, {0xAC930538u, 0x8001u}}},
                           .windUpSounds = {{{0xAC938E5Du, 0x8003u}, {0xAC930538u, 0x8001u}}},
                           .lungeSounds = kLungeA};
const cEm26Base::Row kG = {.record = cEm26Base::kRecord.withIdentity(17, 73, "Em_26_g.osb"),
                           .alertSounds = kAlertA,
                           .windUpSounds = kAlertA,
                           .lungeSounds = kLungeA};
} // namespace cEm26Rows

cEm26Base::cEm26Base(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                     uint32_t layerData, const Row& row)
    : cEmCommonBaseWork(pos, flags, p1, p2, p3, layerData, cEm26Names::kMotions.data(),
                        static_cast<int>(cEm26Names::kMotions.size()), &row.record),
      mRow(row), mHome(pos)
{
    setHitEffectKind(flags == kModeCoin ? kEffectSpark : kEffectBlood);
    // Dormant: out of the hit pass until it comes out.
    clearHitFlags(kHitActive);
}

int32_t cEm26Base::getInitialDirection()
{
    return cEmPlayerView::facingFrom(getPos().x);
}

void cEm26Base::enterHits()
{
    addHitFlags(kHitActive);
}

void cEm26Base::playPair(const std::array<cEmKit::SoundRecord, 2>& sounds)
{
    // The first entry is requested as it stands: a none plays nothing.
    cEmKit::playSound(*this, sounds[0]);
    if (!isNone(sounds[1]))
    {
        cEmKit::playSound(*this, sounds[1]);
    }
}

IceVector3 cEm26Base::frontPoint(float below)
{
    const IceVector3 pos = getPos();
    return IceVector3(pos.x + sign() * kMoveBody.width * 0.5f + getMotion().getDelta().x, pos.y - below,
                      pos.z);
}

bool cEm26Base::isWallAhead()
{
    if (getAdjustAttrAt(frontPoint(0.0f)) != 0)
    {
        return true;
    }
    return isWallLeft() != 0 || isWallRight() != 0;
}

bool cEm26Base::isGapAhead()
{
    const IceVector3 point = frontPoint(1.0f);
    uint32_t attribute = getAdjustAttrAt(point);
    if (attribute == 0)
    {
        const IceScroll* scroll = cCellMove::currentScroll();
        attribute = scroll != nullptr ? scroll->getChipAttr(point) : 0;
    }
    return attribute == 0;
}

cEm26Base::SearchBox cEm26Base::wakeBox(uint32_t mode)
{
    switch (mode)
    {
        case kModeDormantLeft:
            return {-84.0f, 32.0f, 144.0f, 96.0f};
        case kModeDormantWide:
            return {-140.0f, 32.0f, 256.0f, 96.0f};
        case kModeDormantRight:
            return {144.0f, 48.0f, 64.0f, 96.0f};
        default:
            return {0.0f, 0.0f, 0.0f, 0.0f};
    }
}

bool cEm26Base::isPlayerInSearchBox(int32_t kind)
{
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player) || !player.active)
    {
        return false;
    }
    const IceVector3 pos = getPos();
    SearchBox box = {0.0f, 0.0f, 0.0f, 0.0f};
    bool testY = true;
    switch (kind)
    {
        case kSearchWake:
            box = wakeBox(getMode());
            break;
        case kSearchPatrol:
        {
            // From wall to wall (or 400 px each way), from the feet 32 px up.
            const uint32_t mask = kMoveBody.ignoreMask;
            std::array<float, 2> lefts{};
            std::array<float, 2> rights{};
            const std::array<float, 2> heights = {pos.y + 31.0f, pos.y};
            for (size_t i = 0; i < heights.size(); ++i)
            {
                const IceVector3 probe(pos.x, heights[i], pos.z);
                bool found = false;
                const float l = findWallLeft(probe, mask, found);
                lefts[i] = found ? l : pos.x - kSearchWallReach;
                found = false;
                const float r = findWallRight(probe, mask, found);
                rights[i] = found ? r : pos.x + kSearchWallReach;
            }
            const float left = std::min(lefts[0], lefts[1]);
            const float right = std::max(rights[0], rights[1]);
            box = {(left + right) * 0.5f - pos.x, 16.0f, right - left, 32.0f};
            break;
        }
        case kSearchDash:
            box = {0.0f, 0.0f, kMoveBody.width + 128.0f, 240.0f};
            testY = false;
            break;
        default:
            break;
    }
    if (box.width <= 0.0f && box.height <= 0.0f)
    {
        // The unknown modes' empty box: such a charger never wakes.
        return false;
    }
    const float cx = pos.x + box.dx;
    const float cy = pos.y + box.dy;
    const float px = player.bodyCenter.x;
    const float py = player.bodyCenter.y;
    const bool inX = cx - box.width * 0.5f - player.bodyWidth * 0.5f <= px &&
                     px <= cx + box.width * 0.5f + player.bodyWidth * 0.5f;
    const bool inY =
        !testY || (cy - box.height * 0.5f - player.bodyHeight <= py && py <= cy + box.height * 0.5f);
    return inX && inY;
}

void cEm26Base::fireShot(const IceVector3& position)
{
    if (mRow.fireLife == 0.0f)
    {
        return;
    }
    cEshEm26::cCreateParam param;
    param.spriteFile = mRow.record.spriteFile;
    param.spawnParam = getPlacement();
    param.position = position;
    param.direction = getDirection();
    param.life = mRow.fireLife;
    (void)cEshEm26::create(param);
}

void cEm26Base::spawnCoinBurst(const IceVector3& position, uint32_t layerData)
{
    (void)cEmKit::spawnCoinBurst(position, layerData, kCoinSprite, kCoinCount);
}

void cEm26Base::launchSearch(int32_t kind)
{
    // One search at a time: a new one ends the one before, so no stale search fires a switch later.
    killTaskGroup(kGroupSearch);
    ++mSearchCount;
    launchCoroutine(&cEm26Base::searchPl, new IceCoArgssearchPl(kind), kGroupSearch);
}

bool cEm26Base::onAttackHit(const IceHitRecord& record, bool newContact)
{
    if (newContact)
    {
        mAttackConnected = 1;
        if (checkHitRecoil(record))
        {
            startHitRecoil(record);
        }
    }
    return false;
}

void cEm26Base::onKilled(const LastHit& /*lastHit*/)
{
    stop(0);
    onDefeated(makeRewardBlock());
    if (mBurstDone == 0)
    {
        mBurstDone = 1;
        if (isCoinMode())
        {
            spawnCoinBurst(getPos(), getPlacement());
            cEmKit::playSound(*this, {kSoundBreak, kSoundFlags});
        }
    }
}

void cEm26Base::makeFreezeInfo(FreezeParams& record)
{
    const bool lunging = mLunging != 0;
    IceObjAdjust::Shape box = lunging ? kLungingIceBox : kStandingIceBox;
    if (getDirection() == 1)
    {
        box.offsetX = -box.offsetX;
    }
    const auto motion = [](int32_t index) { return cEm26Names::kMotions[static_cast<size_t>(index)]; };
    captureFreezeState(record,
                       cEmKit::makeFreezeBlock(getObjSeq(), motion(lunging ? kMotionFrozen2 : kMotionFrozen0),
                                               motion(lunging ? kMotionFrozen3 : kMotionFrozen1), box));
}

bool cEm26Base::postStepOnce()
{
    IceVector3 d = getMotion().getDelta();
    const bool blocked = isWallAhead() || isGapAhead();
    if (blocked)
    {
        mBlockedAhead = 1;
    }
    if (blocked)
    {
        stopX();
        d.x = 0.0f;
    }
    movePosWithParams(d, kMoveBody, isOnGroundFlag() != 0, true);
    if (!isCoinMode())
    {
        return true;
    }
    if (mLifeTimer >= kCoinLife)
    {
        if (mBurstDone == 0)
        {
            mBurstDone = 1;
            spawnCoinBurst(getPos(), getPlacement());
            cEffVfxCmm::Spawn request;
            request.kind = cEffVfxCmm::kDeadSpark;
            request.owner = getPlacement();
            request.position = getPos() + IceVector3(0.0f, kMoveBody.height * 0.5f, 0.0f);
            request.facing = getDirection() == 1 ? -1.0f : 1.0f;
            request.drawLayer = kEffectDrawLayer;
            (void)cEffVfxCmm::spawn(request);
            cEmKit::playSound(*this, {kSoundBreak, kSoundFlags});
        }
        finishDefeat();
        return false;
    }
    mLifeTimer += getTimeStep();
    return true;
}

bool cEm26Base::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        if (cEmKit::snapToGround(*this, kMoveBody))
        {
            setOnGroundFlag(1);
        }
    }
    for (;;)
    {
        {
            // Two steps a frame: the work's own post-process advanced the animator for the first, this one
            // advances it for the second. What was ahead is the frame's: a step that found the way blocked
            // stopped the walk, and the next step, standing, must not make the searches miss it.
            mBlockedAhead = 0;
            bool alive = postStepOnce();
            for (int32_t i = 1; i < kPostSteps && alive; ++i)
            {
                getMotion().update();
                alive = postStepOnce();
            }
            if (!alive)
            {
                ICE_CO_END();
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm26Base::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (cEmKit::leaveWithoutSprites(*this, getObjSeq().getObjSeq(), "cEm26", getSpriteFile(), "the charger"))
    {
        ICE_CO_END();
    }
    enableObjAdjust(false);
    {
        const uint32_t mode = getMode();
        mInitialDirection = mode == kModeCoin ? getInitialDirection() : mode == kModeDormantRight ? 0 : 1;
        setDirection(mInitialDirection);
        if (mode == kModeCoin || mode == kModePatrol)
        {
            enterHits();
            if (mode == kModeCoin)
            {
                startState(&cEm26Base::fall);
            }
            else
            {
                startState(&cEm26Base::stay);
            }
            ICE_CO_GUARD();
            ICE_CO_END();
        }
    }
    while (!isPlayerInSearchBox(kSearchWake))
    {
        ICE_CO_YIELD();
    }
    enterHits();
    playMotion(kMotionAppear);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(cEmKit::motionRest(getObjSeq().getObjSeq())));
    startState(&cEm26Base::stay);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm26Base::searchPl(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgssearchPl);
    for (;;)
    {
        // Frozen or wincing, what it sees waits until it can act on it.
        if (!isFrozen() && !isWincing())
        {
            if (isPlayerInSearchBox(args->kind))
            {
                ++mSearchesFired;
                if (args->kind == kSearchPatrol)
                {
                    startState(&cEm26Base::find);
                }
                else if (args->kind == kSearchDash)
                {
                    startState(&cEm26Base::attack);
                }
                ICE_CO_END();
            }
            if (args->kind == kSearchDash && mBlockedAhead != 0)
            {
                ++mSearchesFired;
                startState(&cEm26Base::wall);
                ICE_CO_END();
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm26Base::chkFall(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (isOnGroundFlag() == 0)
        {
            startState(&cEm26Base::fall);
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm26Base::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mLunging = 0;
    launchCoroutine(&cEm26Base::chkFall, new IceCoArgs, kGroupActionHelpers);
    startFallMotion();
    stopX();
    playMotion(kMotionStay, false);
    launchSearch(kSearchPatrol);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(mRow.stayTime));
    startState(&cEm26Base::prowl);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm26Base::prowl(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    playMotion(kMotionWalk);
    cEmKit::startWalkChannel(*this, mRow.patrolSpeed, static_cast<int32_t>(sign()));
    for (;;)
    {
        {
            const float x = getPos().x;
            const bool left = getDirection() == 1;
            bool turn = mBlockedAhead != 0;
            if (getDirection() == mInitialDirection)
            {
                turn = turn || (left ? x - mHome.x <= -mRow.patrolRange : x - mHome.x >= mRow.patrolRange);
            }
            else
            {
                turn = turn || (left ? x <= mHome.x : x >= mHome.x);
            }
            if (turn)
            {
                startState(&cEm26Base::speStay);
                ICE_CO_GUARD();
                ICE_CO_END();
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm26Base::speStay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    stopX();
    playMotion(kMotionStay);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(mRow.speStayTime));
    setDirection(getDirection() == 1 ? 0 : 1);
    startState(&cEm26Base::prowl);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm26Base::find(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    stopX();
    turnToPlayer();
    playMotion(kMotionFound);
    lo->timer = kSoundFirst;
    for (;;)
    {
        if (isMotionDone())
        {
            startState(&cEm26Base::dash);
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        if (lo->timer >= kSoundPeriod)
        {
            playPair(mRow.alertSounds);
            lo->timer = 0.0f;
        }
        lo->timer += getTimeStep();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm26Base::dash(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    turnToPlayer();
    playMotion(kMotionDash);
    if (mBlockedAhead == 0)
    {
        cEmKit::startWalkChannel(*this, mRow.dashSpeed, static_cast<int32_t>(sign()));
    }
    launchSearch(kSearchDash);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm26Base::atkReadySePlay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
        float elapsed = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (!mRow.windUpRepeats)
    {
        playPair(mRow.windUpSounds);
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(mRow.readyTime));
        ICE_CO_END();
    }
    lo->timer = kSoundFirst;
    lo->elapsed = 0.0f;
    for (;;)
    {
        if (lo->timer >= kSoundPeriod)
        {
            playPair(mRow.windUpSounds);
            lo->timer = 0.0f;
        }
        if (lo->elapsed >= mRow.readyTime)
        {
            ICE_CO_END();
        }
        lo->timer += getTimeStep();
        lo->elapsed += getTimeStep();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm26Base::attack(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceVector3 start;
        float next = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    stopX();
    playMotion(kMotionCharge);
    ICE_CO_CALL(&cEm26Base::atkReadySePlay, new IceCoArgs);
    mAttackConnected = 0;
    playMotion(kMotionAttack);
    playPair(mRow.lungeSounds);
    mLunging = 1;
    lo->start = getPos();
    lo->next = 0.0f;
    if (mBlockedAhead == 0)
    {
        getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveDecelerate, mRow.lungeDistance * sign(),
                              mRow.lungeTime);
        fireShot(lo->start);
        lo->next = mRow.fireSpacing;
        // The animator hands the lunge's first step out in this frame's post-process.
        ICE_CO_YIELD();
        while (getMotion().isMoving(IceObjMotion::kPosX) && getMotion().getDelta().x != 0.0f)
        {
            if (std::fabs(getPos().x - lo->start.x) >= lo->next)
            {
                fireShot(IceVector3(lo->start.x + sign() * lo->next, lo->start.y, lo->start.z));
                lo->next += mRow.fireSpacing;
            }
            ICE_CO_YIELD();
        }
    }
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(cEmKit::motionRest(getObjSeq().getObjSeq())));
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(mRow.afterLunge));
    startState(&cEm26Base::eppy);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm26Base::eppy(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (mRow.recoveryTime == 0.0f)
    {
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(60.0f));
    }
    else if (mAttackConnected != 0)
    {
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(mRow.recoveryTime * 0.5f));
    }
    else
    {
        // The stamp of a miss: at least kStampFrames, then "return".
        playMotion(mRow.recoveryMotion);
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kStampFrames));
        if (mRow.recoveryTime - kStampFrames > 0.0f)
        {
            ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(mRow.recoveryTime - kStampFrames));
        }
        playMotion(kMotionReturn);
        ICE_CO_CALL(&IceWorkBase::waitProc,
                    new IceCoArgswaitProc(cEmKit::motionRest(getObjSeq().getObjSeq())));
    }
    startState(&cEm26Base::stay);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm26Base::wall(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    stopX();
    playMotion(kMotionStay);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kWallStand));
    startState(&cEm26Base::eppy);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm26Base::fall(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        cWaitLimit landing;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    startFallMotion();
    playMotion(kMotionFall);
    lo->landing.start(kFallLimit, "cEm26", "its fall to land");
    while (isOnGroundFlag() == 0)
    {
        if (lo->landing.expired())
        {
            // Fallen out of the world: it leaves, as the set layer removes what has left the view. Going on as
            // if it had landed would only start the fall again from its stand.
            requestEnd();
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    if (isCoinMode())
    {
        cEmKit::playSound(*this, {kSoundLand, kSoundFlags});
    }
    playMotion(kMotionReturn);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(cEmKit::motionRest(getObjSeq().getObjSeq())));
    if (isCoinMode())
    {
        startState(&cEm26Base::find);
    }
    else
    {
        startState(&cEm26Base::stay);
    }
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kEm26Types[] = {cEm26a::kType, cEm26b::kType, cEm26c::kType, cEm26d::kType, cEm26g::kType};
/// Every sound of a row's pairs.
void addPairs(std::vector<uint32_t>& out, const cEm26Base::Row& row)
{
    for (const auto* pair : {&row.alertSounds, &row.windUpSounds, &row.lungeSounds})
    {
        for (const cEmKit::SoundRecord& sound : *pair)
        {
            out.push_back(sound.hash);
        }
    }
}
std::vector<uint32_t> em26Sounds()
{
    std::vector<uint32_t> out = {cEm26Base::kSoundLand, cEm26Base::kSoundBreak};
    for (const cEm26Base::Row* row : {&cEm26Rows::kA, &cEm26Rows::kB, &cEm26Rows::kC, &cEm26Rows::kD, &cEm26Rows::kG})
    {
        addPairs(out, *row);
    }
    return out;
}
const std::vector<uint32_t> kEm26Sounds = em26Sounds();
constexpr const cUnitSheet* kEm26Uses[] = {&cUnitSheets::kActorBase};
} // namespace

const cUnitSheet cUnitSheets::kEm26 = {"enemy 26", kEm26Types, kEm26Sounds, kEm26Uses, {}};

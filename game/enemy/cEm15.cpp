/*
 * Runs the stationary shooters. A table maps each action number to an action coroutine and a
 * watcher coroutine: SetAct starts the requested action's body, and SetPostAct launches its
 * watcher in the helper group. The appearance sets the facing from the placement flags, snaps to
 * the ground and hands over to Stay. Stay's watcher counts mActionTimer down and asks pickAttack
 * for an attack, which a volley then plays, firing through shotShell. Actions and watchers share
 * mActionTimer, mVolleyCount and mThawFlag, and request() must store the action before SetAct
 * runs, because SetAct takes the request and resets it to −1.
 */
#include "game/enemy/cEm15.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/enemy/shot/cEshEm15.h"
#include "game/framework/cUnitSheet.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace
{

/// The base shot window over the feet: 16 ± 64.
constexpr float kEm15ShotBottom = 16.0f - 64.0f;
constexpr float kEm15ShotTop = 16.0f + 64.0f;
/// The down-shot windows reach this far under the feet; the base one is this wide either side.
constexpr float kEm15DownDepth = 112.0f;

using Body = bool (cEm15::*)(IceTask::IceContext&, IceTask::IceContext::Stack&);

/// The bodies of each action number, in its order: the action, its watcher, and the two the fall dispatchers
/// start (the appearance has none of those).
struct ActionBodies
{
    Body action;
    Body watcher;
    // The appearance row holds null here, so SetActFall and SetPostActFall start nothing while the
    // appearance is current.
    Body fallAction;
    Body fallWatcher;
};

// Indexed directly by the Action enum, so the row order must follow kActionApp, kActionStay,
// kActionShot, kActionDownShot.
const ActionBodies kActionBodies[] = {
    {&cEm15::app, &cEm15::postApp, nullptr, nullptr},
    {&cEm15::actionStay, &cEm15::postStay, &cEm15::actionStayFall, &cEm15::postStayFall},
    {&cEm15::actionShot, &cEm15::postShot, &cEm15::actionShotFall, &cEm15::postShotFall},
    {&cEm15::actionDownShot, &cEm15::postDownShot, &cEm15::actionDownShotFall, &cEm15::postDownShotFall},
};

/// Member `which` of action `action`'s bodies; none outside 0-3.
Body bodyOf(int32_t action, Body ActionBodies::*which)
{
    // A negative action, such as the −1 SetAct leaves behind, casts to a huge size_t, so the sign
    // test comes first and null is returned.
    const auto index = static_cast<size_t>(action);
    return action >= 0 && index < std::size(kActionBodies) ? kActionBodies[index].*which : nullptr;
}
} // namespace

/// A coroutine that ends at once.
#define EM15_ENDS_AT_ONCE(Class, name)                                                                       \
    bool Class::name(IceContext& ctx, IceContext::Stack& st)                                                 \
    {                                                                                                        \
        struct IceCoLocalImpl : IceCoLocal                                                                   \
        {                                                                                                    \
        };                                                                                                   \
        ICE_CO_BEGIN(ctx, st, IceCoArgs);                                                                    \
        ICE_CO_FINISH();                                                                                     \
    }

// ---- cEm15 ----

cEm15::cEm15(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
             const uint32_t* motions, int motionCount, const Record& record)
    : cEmCommonBaseWork(pos, flags, p1, p2, p3, layerData, motions, motionCount, &record)
{
    setHitEffectKind(kEffectBlood);
    // Only a p1 of 0 or 1 is taken as the range mode; for example, p1 = 1 gives the 384 reach,
    // while p1 = 5 falls back to mode 0 and the 178 reach.
    mRangeMode = p1 <= 1u ? static_cast<int32_t>(p1) : 0;
    setPrevPos(pos);
}

void cEm15::freezeWith(FreezeParams& record, int32_t freeze, int32_t thaw)
{
    const uint32_t* table = getMotionTable();
    const auto count = static_cast<int32_t>(getMotionCount());
    // An index past this shooter's table yields hash 0 instead of reading beyond it; cEm15b's
    // table has seven entries, so the base indices 9 and 10 lie outside it.
    const uint32_t freezeHash = freeze < count ? table[freeze] : 0;
    const uint32_t thawHash = thaw < count ? table[thaw] : 0;
    captureFreezeState(record, cEmKit::makeFreezeBlock(getObjSeq(), freezeHash, thawHash, kIceBox));
}

void cEm15::makeFreezeInfo(FreezeParams& record)
{
    // Indices 9 and 10 are frozen0 and frozen1 in the eleven-name table shared by 15a and 15c.
    freezeWith(record, kMotionFrozen0, kMotionFrozen1);
}

void cEm15::endFreeze(FreezeParams& record)
{
    cEmCommonBaseWork::endFreeze(record);
    // Set after the base thaw; postVolley and cEm15b::postShot read it to cut a volley short, and
    // stayAction clears it.
    mThawFlag = 1;
}

bool cEm15::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Without its sprites it could neither be seen nor hit: it leaves, to be placed again later.
    if (cEmKit::leaveWithoutSprites(*this, getObjSeq().getObjSeq(), "cEm15", getSpriteFile(), "the shooter"))
    {
        ICE_CO_END();
    }
    // A zero timer lets postApp hand over to Stay on its first step.
    mActionTimer = 0.0f;
    // Flags 0 and 1 fix the facing, and 2 and 3 face the player; any other value keeps the facing
    // as it stood.
    switch (getFlags())
    {
        case 0:
            setDirection(0);
            break;
        case 1:
            setDirection(1);
            break;
        case 2:
        case 3:
            setDirection(getDirectionToPlayer());
            break;
        default:
            break;
    }
    {
        (void)cEmKit::snapToGround(*this, kMoveBody);
    }
    (void)playMotionIndex(kMotionStay, false);
    // Setting the action before SetPostAct makes it launch postApp, the appearance's watcher.
    mCurrentAction = kActionApp;
    ICE_CO_CALL(&cEm15::SetPostAct, new IceCoArgs);
    ICE_CO_FINISH();
}

bool cEm15::SetAct(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Once taken, the request reads −1, so a second SetAct without a new request() finds no body
    // and starts nothing.
    mCurrentAction = mRequestedAction;
    mRequestedAction = -1;
    if (Body body = bodyOf(mCurrentAction, &ActionBodies::action))
    {
        // This ends the caller's own context too: the new action takes over.
        startState(body);
        ICE_CO_GUARD();
    }
    ICE_CO_FINISH();
}

bool cEm15::SetPostAct(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Reads mCurrentAction, so it must run after app or SetAct has set it.
    if (Body body = bodyOf(mCurrentAction, &ActionBodies::watcher))
    {
        launchCoroutine(body, new IceCoArgs, kGroupActionHelpers);
    }
    ICE_CO_FINISH();
}

bool cEm15::SetActFall(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mCurrentAction = mRequestedAction;
    mRequestedAction = -1;
    // Same hand-over as SetAct, but using the fall column: nothing for the appearance, and bodies
    // that end at once for the rest.
    if (Body body = bodyOf(mCurrentAction, &ActionBodies::fallAction))
    {
        startState(body);
        ICE_CO_GUARD();
    }
    ICE_CO_FINISH();
}

bool cEm15::SetPostActFall(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (Body body = bodyOf(mCurrentAction, &ActionBodies::fallWatcher))
    {
        launchCoroutine(body, new IceCoArgs, kGroupActionHelpers);
    }
    ICE_CO_FINISH();
}

bool cEm15::chkLeaveGround()
{
    // On the ground the fall flag is left untouched; only leaving the ground clears it.
    if (isOnGroundFlag() != 0)
    {
        return false;
    }
    mFallFlag = 0;
    return true;
}

bool cEm15::isLanded()
{
    return isOnGroundFlag() != 0;
}

bool cEm15::updateFallTime()
{
    if (mFallFlag != 0)
    {
        // Clamped at zero: with mFallTime 0.5 and a step of 1, the timer becomes 0 rather than
        // −0.5.
        mFallTime = std::max(mFallTime - getTimeStep(), 0.0f);
    }
    return mFallFlag != 0;
}

bool cEm15::isPlayerInBox(float left, float right, float bottom, float top)
{
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player))
    {
        return false;
    }
    const IceVector3 at = getPos();
    const IceVector3& c = player.bodyCenter;
    // Offsets are relative to the shooter's position, and both edges count as inside.
    return at.x + left <= c.x && c.x <= at.x + right && at.y + bottom <= c.y && c.y <= at.y + top;
}

bool cEm15::isPlayerInShotWindow(float bottom, float top)
{
    const float r = getRange();
    // Direction 0 looks to +x and direction 1 to −x; for example, at x 100 in range mode 0,
    // direction 0 covers x 100 to 278 and direction 1 covers −78 to 100.
    return getDirection() == 0 ? isPlayerInBox(0.0f, r, bottom, top) : isPlayerInBox(-r, 0.0f, bottom, top);
}

bool cEm15::isPlayerInDownShotWindow(float halfWidth)
{
    // The window runs from 112 below the position up to it; with cEm15c's half width of 56 it is a
    // 112 by 112 square.
    return isPlayerInBox(-halfWidth, halfWidth, -kEm15DownDepth, 0.0f);
}

bool cEm15::chkBaseShotRange()
{
    // For the base shooters this spans y from −48 to 80 relative to the position.
    return isPlayerInShotWindow(kEm15ShotBottom, kEm15ShotTop);
}

bool cEm15::chkShotRange()
{
    return chkBaseShotRange();
}

int32_t cEm15::pickAttack()
{
    // −1 means no attack: startPickedAttack then stores −1 and starts nothing.
    return chkShotRange() ? kActionShot : -1;
}

bool cEm15::shotShell()
{
    IceVector3 at = cEmKit::muzzleOrLog(getObjSeq(), cEm15Names::kShellPos, *this, "cEm15");
    // volley sets mShellSide to 1 first, so its shells get s = −1, then +1, then −1.
    const float s = mShellSide == 0 ? 1.0f : -1.0f;
    mShellSide ^= 1;
    cEshEm15::cCreateParam param;
    param.typeIndex = getShellTypeIndex();
    param.hitParamId = getShellParamId();
    param.spawnParam = getPlacement();
    param.direction = getDirection();
    if (mCurrentAction == kActionDownShot)
    {
        // A down shell is staggered on x and falls straight down at 4.5 pixels per frame.
        at.x += kShellStagger * s;
        param.velocity = IceVector3(0.0f, -kShellSpeed, 0.0f);
        param.downward = 1;
    }
    else
    {
        // The shell leaves a little behind the muzzle and flies forward.
        const float d = getDirection() == 0 ? -1.0f : 1.0f;
        // Direction 0 gives d = −1: the shell starts 12 to −x of the muzzle and flies at +4.5 on
        // x, and direction 1 mirrors both.
        at.y += kShellStagger * s;
        at.x += kShellSetBack * d;
        param.velocity = IceVector3(-kShellSpeed * d, 0.0f, 0.0f);
        param.downward = 0;
    }
    param.position = at;
    // If the shot layer does not take the shell, no sound plays and volley does not count a shell.
    if (!cEshWork::attachToShotLayer(new cEshEm15(this, param)))
    {
        return false;
    }
    cEmKit::playSound(*this, {kSoundShot, kSoundShotFlags});
    return true;
}

bool cEm15::postApp(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // app leaves this timer at 0, so the loop normally falls straight through; the reset stops a
    // negative remainder from carrying into Stay.
    while (mActionTimer > 0.0f)
    {
        mActionTimer -= getTimeStep();
        ICE_CO_YIELD();
    }
    mActionTimer = 0.0f;
    request(kActionStay);
    ICE_CO_CALL(&cEm15::SetAct, new IceCoArgs);
    ICE_CO_FINISH();
}

bool cEm15::isWatching()
{
    // Leaving the ground clears the timer and returns false; the calling watcher then ends without
    // requesting an action.
    if (chkLeaveGround())
    {
        mActionTimer = 0.0f;
        return false;
    }
    return true;
}

void cEm15::turnIfBehind()
{
    // Only placement flags 3 keeps turning after the appearance; each turn reloads the timer to
    // 10, holding off the next attack for 10 frames.
    if (getFlags() == 3 && getDirection() != getDirectionToPlayer())
    {
        setDirection(1 - getDirection());
        mActionTimer = kTurnDelay;
    }
}

bool cEm15::startPickedAttack(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsPick);
    // The watchers count the timer down each step, so a rest of 90 holds off the next attack until
    // it runs out.
    if (mActionTimer <= 0.0f)
    {
        request(args->pick());
        // A pick of −1 leaves the request at −1 and Stay keeps running.
        if (mRequestedAction >= 0)
        {
            mActionTimer = 0.0f;
            ICE_CO_CALL(&cEm15::SetAct, new IceCoArgs);
        }
    }
    ICE_CO_FINISH();
}

bool cEm15::stayAction(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsPick);
    // Clearing the flag at every Stay start keeps an earlier thaw from cancelling the next volley.
    mThawFlag = 0;
    ICE_CO_CALL(&cEm15::SetPostAct, new IceCoArgs);
    ICE_CO_CALL(&cEm15::startPickedAttack, new IceCoArgsPick(args->pick));
    (void)playMotionIndex(kMotionStay, false);
    ICE_CO_FINISH();
}

bool cEm15::stayWatch(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsPick);
    for (;;)
    {
        // The ice pauses the action group, not the watchers' group: a frozen shooter neither turns nor asks
        // for an action (nor does any watcher below).
        if (!isFrozen())
        {
            if (!isWatching())
            {
                ICE_CO_END();
            }
            turnIfBehind();
            // The timer is decremented before startPickedAttack tests it, so a turn's 10 frames
            // run out after 10 steps of 1.
            mActionTimer -= getTimeStep();
            ICE_CO_CALL(&cEm15::startPickedAttack, new IceCoArgsPick(args->pick));
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm15::actionStay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The lambda calls the virtual pickAttack, so cEm15c's override, which adds the down window,
    // is the one asked.
    ICE_CO_CALL(&cEm15::stayAction, new IceCoArgsPick([this] { return pickAttack(); }));
    ICE_CO_FINISH();
}

bool cEm15::postStay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cEm15::stayWatch, new IceCoArgsPick([this] { return pickAttack(); }));
    ICE_CO_FINISH();
}

bool cEm15::volley(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsVolley);
    ICE_CO_CALL(&cEm15::SetPostAct, new IceCoArgs);
    mVolleyCount = 0;
    // Starting at 1 makes the first shell's stagger go to the −1 side.
    mShellSide = 1;
    for (;;)
    {
        // The first wait uses the timer startPickedAttack cleared; after that, down shots wait
        // kDownShotGap (0.5) and forward shots wait 0.
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(mActionTimer));
        mActionTimer = args->down ? kDownShotGap : 0.0f;
        (void)playMotionIndex(args->down ? (mVolleyCount == 0 ? kMotionDownShotStart0 : kMotionDownShotStart1)
                                         : (mVolleyCount == 0 ? kMotionShotStart0 : kMotionShotStart1),
                              false);
        ICE_CO_CALL(&cEmCommonBaseWork::seqEndWait, new IceCoArgs);
        (void)playMotionIndex(args->down ? kMotionDownShot : kMotionShot, false);
        if (shotShell())
        {
            // A steady shooter pins the count at 1, so the count never ends its loop; cEm15b's
            // watcher returns it to Stay instead.
            mVolleyCount = args->steady ? 1 : static_cast<uint8_t>(mVolleyCount + 1);
        }
        if (!args->steady && mVolleyCount >= kVolleyShells)
        {
            // After the third shell made, the rest is set to 90, or 60 for down shots, and
            // postVolley counts it down.
            mActionTimer = args->down ? kDownVolleyRest : kVolleyRest;
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm15::postVolley(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (!isFrozen())
        {
            if (!isWatching())
            {
                ICE_CO_END();
            }
            if (mThawFlag != 0)
            {
                // A thaw cancels the rest of the volley.
                mThawFlag = 0;
                mActionTimer = 0.0f;
                // Forcing the count to 3 with a zero timer makes the check below fire on the same
                // step: 0 minus a step of 1 gives −1, so Stay is requested at once.
                mVolleyCount = kVolleyShells;
            }
            if (mVolleyCount >= kVolleyShells)
            {
                mActionTimer -= getTimeStep();
                // Strictly below zero: a rest of 90 with a step of 1 reaches −1 only after 91
                // steps.
                if (mActionTimer < 0.0f)
                {
                    mVolleyCount = 0;
                    mActionTimer = 0.0f;
                    request(kActionStay);
                    ICE_CO_CALL(&cEm15::SetAct, new IceCoArgs);
                    ICE_CO_GUARD();
                    ICE_CO_END();
                }
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// Each fall body of the family finishes on its first run.
EM15_ENDS_AT_ONCE(cEm15, actionStayFall)
EM15_ENDS_AT_ONCE(cEm15, postStayFall)
EM15_ENDS_AT_ONCE(cEm15, actionShotFall)
EM15_ENDS_AT_ONCE(cEm15, postShotFall)
EM15_ENDS_AT_ONCE(cEm15, actionDownShotFall)
EM15_ENDS_AT_ONCE(cEm15, postDownShotFall)

bool cEm15::actionShot(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Only a shooter whose isSteadyShooter answers true, such as cEm15b, fires steadily.
    ICE_CO_CALL(&cEm15::volley, new IceCoArgsVolley(false, isSteadyShooter()));
    ICE_CO_FINISH();
}

bool cEm15::postShot(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cEm15::postVolley, new IceCoArgs);
    ICE_CO_FINISH();
}

bool cEm15::actionDownShot(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Down shots are always a three-shell volley, never steady.
    ICE_CO_CALL(&cEm15::volley, new IceCoArgsVolley(true, false));
    ICE_CO_FINISH();
}

bool cEm15::postDownShot(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Shot and down shot share this watcher; the rest time volley chose is what differs.
    ICE_CO_CALL(&cEm15::postVolley, new IceCoArgs);
    ICE_CO_FINISH();
}

// ---- cEm15a ----

cEm15a::cEm15a(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData, const Record& record)
    : cEm15(pos, flags, p1, p2, p3, layerData, cEm15aNames::kMotions.data(),
            static_cast<int>(cEm15aNames::kMotions.size()), record)
{
}

// ---- cEm15b ----

cEm15b::cEm15b(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cEm15(pos, flags, p1, p2, p3, layerData, cEm15bNames::kMotions.data(),
            static_cast<int>(cEm15bNames::kMotions.size()), kRecord)
{
}

void cEm15b::makeFreezeInfo(FreezeParams& record)
{
    // Inside cEm15b these names resolve to its own constants 5 and 6, frozen0 and frozen1 of its
    // seven-entry table.
    freezeWith(record, kMotionFrozen0, kMotionFrozen1);
}

bool cEm15b::isGuardEffective(const IceHitRecord& record)
{
    // A hit whose attacker parameter is 20 always gets through the guard; any other hit goes to
    // the base test.
    return cEmKit::attackerParamId(record) != kRayParamId && cEm15::isGuardEffective(record);
}

bool cEm15b::postShot(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (!isFrozen())
        {
            if (!isWatching())
            {
                ICE_CO_END();
            }
            // A thaw, or the player gone from the window after a shell: back to Stay.
            if (mThawFlag != 0 || (!chkShotRange() && mVolleyCount != 0))
            {
                mThawFlag = 0;
                mActionTimer = 0.0f;
                mVolleyCount = 0;
                request(kActionStay);
                ICE_CO_CALL(&cEm15::SetAct, new IceCoArgs);
                ICE_CO_GUARD();
                ICE_CO_END();
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// ---- cEm15c ----

cEm15c::cEm15c(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData, const Record& record)
    : cEm15(pos, flags, p1, p2, p3, layerData, cEm15cNames::kMotions.data(),
            static_cast<int>(cEm15cNames::kMotions.size()), record)
{
}

bool cEm15c::chkShotRange()
{
    // Compared with the base window of −48 to 80, this one starts higher, at −24.
    return isPlayerInShotWindow(kShotBottom, kShotTop);
}

bool cEm15c::chkDownShotRange()
{
    return isPlayerInDownShotWindow(kDownHalfWidth);
}

int32_t cEm15c::pickAttack()
{
    // The shot ahead wins when both windows hold.
    return chkShotRange() ? kActionShot : chkDownShotRange() ? kActionDownShot : -1;
}

bool cEm15c::ChkAttackRange(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Nests the same shared gate as Stay, asking this shooter's own pickAttack.
    ICE_CO_CALL(&cEm15::startPickedAttack, new IceCoArgsPick([this] { return pickAttack(); }));
    ICE_CO_FINISH();
}

namespace
{
// Each family type, 15a, b, c, f and g, goes under the one sheet, and the shot sound is its only
// sound.
constexpr uint32_t kEm15Types[] = {cEm15a::kType, cEm15b::kType, cEm15c::kType, cEm15f::kType, cEm15g::kType};
constexpr uint32_t kEm15Sounds[] = {cEm15::kSoundShot};
constexpr const cUnitSheet* kEm15Uses[] = {&cUnitSheets::kActorBase};
} // namespace

const cUnitSheet cUnitSheets::kEm15 = {"enemy 15", kEm15Types, kEm15Sounds, kEm15Uses, {}};

/*
 * A leaping enemy and an optional controller that carries it. cEm18 runs a coroutine state loop:
 * it appears, rises from leapHeight below the screen's minimum y across the span to the maximum y,
 * floats for kFloatFrames, falls back upside down, then hides outside the hit pass until
 * mLeapTimer runs out. main reloads nothing but counts mLeapTimer down every frame, while
 * riseState reloads it from p1. A defeat plays the end motion, returns it to mHome and hides it
 * until the next leap, so it is never destroyed. For flags in the controller range, create builds
 * a cEm18Controller instead; it owns a cEm18 and follows the player, clamped into a box read from
 * two named markers.
 */
#include "game/enemy/cEm18.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
const IceVector3 kEm18CentreOffset;

// Both screen bounds fall back to 0 without an application, so the leap arithmetic still runs.
float em18ScreenMinY()
{
    const sApplication* application = sApplication::instance();
    return application != nullptr ? application->getScreenMinY() : 0.0f;
}

float em18ScreenMaxY()
{
    const sApplication* application = sApplication::instance();
    return application != nullptr ? application->getScreenMaxY() : 0.0f;
}

/// The named point `name` of the placement data as (x, y, 0); (0, 0, 0) when the data lacks it.
IceVector3 em18Marker(const std::string& name)
{
    IceVector3 at;
    if (!cEmKit::findNamedPoint(name, at))
    {
        char line[128];
        std::snprintf(line, sizeof line, "cEm18Controller: no marker \"%s\"; its corner stays at (0, 0).",
                      name.c_str());
        // Logged once per marker name, so rebuilding a controller with the same missing marker
        // does not repeat the message.
        cMissingData::logOnce(name.c_str(), line);
        return IceVector3();
    }
    return at;
}
} // namespace

cEm18::cEm18(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cEmWork(flags, p1, p2, p3, layerData), mHome(pos)
{
    (void)cEmKit::setLook(*this, mSeq, {kIndex, kHitParamId, kPreload, kDrawLayer});
    (void)mSeq.play(cEm18Names::kAtack, true);
    setCenterOffset(kEm18CentreOffset);
    setViewRect(&kViewRect);
    setMoveBody(kMoveBody);
    setPos(pos);
    setDirection(0);
    setFlipOnTurn(false);
    // Starts hidden and out of the hit pass; appearState turns both on only after main has checked
    // the sprites.
    clearHitFlags(kHitActive);
    setVisible(false);
}

cEm18::~cEm18()
{
    mSeq.release();
}

IceWorkBase* cEm18::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                           uint32_t p3, uint32_t layerHash)
{
    // Unsigned subtraction: flags below kControllerFlags wrap to a huge value and fail the size
    // test, so only flags kControllerFlags up to kControllerFlags + size - 1 make a controller;
    // flags equal to kControllerFlags give controller flags 0.
    const uint32_t controllerFlags = static_cast<uint32_t>(flags) - kControllerFlags;
    if (controllerFlags < kLeapHeights.size())
    {
        return new cEm18Controller(pos, controllerFlags, p1, p2, p3, layerHash);
    }
    return new cEm18(pos, flags, p1, p2, p3, layerHash);
}

float cEm18::leapHeight(uint32_t flags)
{
    // kLeapHeights[0] is passed as the fallback for flags outside the table.
    return cEmKit::tableAt(flags, kLeapHeights, kLeapHeights[0], "cEm18");
}

void cEm18::setVerticalScale(float scale)
{
    getMotion().setValue(IceObjMotion::kScaleY, scale);
    // Applied at once so the flip shows on the current frame.
    getMotion().apply();
}

bool cEm18::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (cEmKit::leaveWithoutSprites(*this, mSeq.getObjSeq(), "cEm18", kPreload))
    {
        ICE_CO_END();
    }
    startState(&cEm18::appearState);
    launchCoroutine(&cEm18::postProc, new IceCoArgs, kGroupTablePostProc);
    for (;;)
    {
        // Counted here rather than in a state, so the time spent rising, floating and falling
        // counts toward the wait in stayState.
        if (mLeapTimer > 0.0f)
        {
            mLeapTimer = std::max(0.0f, mLeapTimer - getTimeStep());
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm18::postProc(IceContext& ctx, IceContext::Stack& st)
{
    return cEmKit::stepByMotionEveryFrame(*this, ctx, st);
}

bool cEm18::appearState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    addHitFlags(kHitActive);
    setVisible(true);
    ICE_ENTER_STATE(&cEm18::riseState);
    ICE_CO_FINISH();
}

bool cEm18::riseState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        uint8_t heard = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)mSeq.play(cEm18Names::kAtack, true);
    // Reloaded at each rise, so p1 frames measure from one rise to the next; if the leap itself
    // lasts longer, stayState rises again at once.
    mLeapTimer = static_cast<float>(getP1());
    {
        const float height = leapHeight(getFlags());
        const float y = em18ScreenMinY() - height;
        setPos(IceVector3(getPos().x, y, getPos().z));
        setVerticalScale(1.0f);
        // Equals maxY - minY, as the height cancels: with minY 0, maxY 240 and height 64, y is
        // -64, h is 240 and the rise ends at 176, leapHeight short of maxY.
        const float h = (em18ScreenMaxY() - height) - y;
        getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveDecelerate, h,
                              cEmKit::freeFallTime(h, kAcceleration));
    }
    while (hasMotionChannel(IceObjMotion::kPosY))
    {
        // The rise sound plays once, on the first frame the enemy is visible.
        if (lo->heard == 0 && isVisible())
        {
            lo->heard = 1;
            cEmKit::playSound(*this, kSoundRise);
        }
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cEm18::floatState);
    ICE_CO_FINISH();
}

bool cEm18::floatState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kFloatFrames));
    ICE_ENTER_STATE(&cEm18::fallState);
    ICE_CO_FINISH();
}

bool cEm18::fallState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        // The distance down to kFallBelow under the screen's minimum y; at or past it there is
        // nothing to fall.
        const float d = getPos().y - (em18ScreenMinY() - kFallBelow);
        if (d <= 0.0f)
        {
            ICE_ENTER_STATE(&cEm18::stayState);
        }
        // Endless, so the drop continues past -d until stayState stops it.
        getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate + IceObjMotion::kMoveEndless, -d,
                              cEmKit::freeFallTime(d, kAcceleration));
        mVerticalSign = -1.0f;
        // Drawn upside down while falling; mVerticalSign lets endFreeze restore this flip after a
        // thaw.
        setVerticalScale(-1.0f);
    }
    // The fall ends once it is back at the height the rise started from.
    while (getPos().y > em18ScreenMinY() - leapHeight(getFlags()))
    {
        ICE_CO_YIELD();
    }
    mVerticalSign = 1.0f;
    setVerticalScale(1.0f);
    ICE_ENTER_STATE(&cEm18::stayState);
    ICE_CO_FINISH();
}

bool cEm18::stayState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    setVisible(false);
    clearHitFlags(kHitActive);
    while (mLeapTimer > 0.0f)
    {
        ICE_CO_YIELD();
    }
    setVisible(true);
    addHitFlags(kHitActive);
    // Each leap begins with full vital, whatever damage the last one took.
    setVital(getMaxVital());
    ICE_ENTER_STATE(&cEm18::riseState);
    ICE_CO_FINISH();
}

bool cEm18::deadState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    (void)mSeq.play(cEm18Names::kAtackEnd, true);
    ICE_CO_CALL(&IceWorkBase::waitProc,
                new IceCoArgswaitProc(cEmKit::motionLength(mSeq.getObjSeq(), cEm18Names::kAtackEnd)));
    // After the end motion it returns to where it was placed or created, not where it was
    // defeated.
    setPos(mHome);
    ICE_ENTER_STATE(&cEm18::stayState);
    ICE_CO_FINISH();
}

void cEm18::onKilled(const LastHit& /*lastHit*/)
{
    // It is never destroyed: it pays, and leaves the hit pass until its next leap, so that no later blow
    // pays again.
    clearHitFlags(kHitActive);
    if (isRewardsOn())
    {
        addScore(1, 0);
        dropItem(-1, 1, 0, 0, false);
    }
    cEmKit::playSound(*this, kSoundKilled);
    // A frozen defeat shatters the ice and skips the end motion.
    if (shatterIceIfFrozen())
    {
        startState(&cEm18::stayState);
        return;
    }
    startState(&cEm18::deadState);
}

void cEm18::makeFreezeInfo(FreezeParams& record)
{
    // Upright for the ice capture, even if frozen mid-fall.
    setVerticalScale(1.0f);
    captureFreezeState(record, cEmKit::makeFreezeBlock(mSeq, cEm18Names::kFrozen0, cEm18Names::kFrozen1, kIceBlock));
}

void cEm18::endFreeze(FreezeParams& record)
{
    cEmWork::endFreeze(record);
    // Puts back the fall's flip, or upright, as it was before freezing.
    setVerticalScale(mVerticalSign);
}

cEm18Controller::cEm18Controller(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                                 uint32_t layerData)
    : cWork(flags, p1, p2, p3)
{
    // Both corners come from markers named by prefix and p2; a missing one stays at the origin.
    mLeftTop = em18Marker(markerName(kMarkerLeftTop, p2));
    mRightBottom = em18Marker(markerName(kMarkerRightBottom, p2));
    getMotion().setPosition(pos);
    getMotion().apply();
    // Same arguments as the controller, so the enemy's leap height is indexed by the offset
    // controller flags.
    auto* enemy = new cEm18(pos, flags, p1, p2, p3, layerData);
    mEnemy = IceTSharedPointer<cEm18>(enemy);
    // Attached only when a layer host exists; otherwise the enemy is owned but not placed.
    if (IceWorkBase::getLayerHost() != nullptr)
    {
        enemy->attachToLayer(cEm18::kLayer, nullptr, true);
    }
}

cEm18Controller::~cEm18Controller()
{
    if (mEnemy)
    {
        // Ends the enemy with its controller, so it does not outlive its owner.
        mEnemy->requestEnd();
        mEnemy.reset();
    }
}

std::string cEm18Controller::markerName(const char* prefix, uint32_t number)
{
    return cEmKit::markerName(prefix, number);
}

IceVector3 cEm18Controller::clampIntoBox(const IceVector3& at) const
{
    // Clamps x between the corners' x and y between rightBottom.y and leftTop.y: with corners (0,
    // 200) and (320, 0), (400, -50) becomes (320, 0).
    IceVector3 out = at;
    out.x = std::max(out.x, mLeftTop.x);
    out.y = std::min(out.y, mLeftTop.y);
    out.x = std::min(out.x, mRightBottom.x);
    out.y = std::max(out.y, mRightBottom.y);
    return out;
}

bool cEm18Controller::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (mEnemy)
        {
            cEmPlayerView::cView player;
            // Without a player it heads for the origin clamped into the box.
            const IceVector3 at = cEmPlayerView::look(player) ? player.bodyCenter : IceVector3();
            getMotion().setPosition(clampIntoBox(at));
            getMotion().apply();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kEm18Types[] = {cEm18::kType};
constexpr uint32_t kEm18Sounds[] = {cEm18::kSoundRise.hash, cEm18::kSoundKilled.hash};
constexpr const cUnitSheet* kEm18Uses[] = {&cUnitSheets::kActorBase};
} // namespace

// Registers the unit's type and both sounds, on top of the actor base sheet.
const cUnitSheet cUnitSheets::kEm18 = {"enemy 18", kEm18Types, kEm18Sounds, kEm18Uses, {}};

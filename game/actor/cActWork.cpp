/*
 * Gives every in-stage actor with vital its shared behaviour on top of the hittable work: facing,
 * a weakly linked mini vital gauge, camera view tests, common effects, hit reactions, item drops,
 * score and coroutines for curve motion and timed sounds. The constructor starts postProc, which
 * feeds the gauge every frame. In the hit overrides, markHitResult writes reaction bits into the
 * HitResult, and reactToDamage and onHitReaction read them back to choose effects, a freeze or a
 * wince. storeLastHit keeps the attacker's position and reward state for later use, and onHitDead
 * hands the last-hit fields to the family's onKilled. State bits decide which task groups stay
 * paused while the actor winces or is frozen.
 */
#include "game/actor/cActWork.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IcePlayer.h"
#include "game/actor/cEffVfxCmm.h"
#include "game/framework/TitleUtil.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/sApplication.h"
#include "game/framework/sGameManager.h"
#include "game/framework/sParamInfo.h"
#include "game/hud/cHudMiniVital.h"
#include "game/item/cItmItem.h"

#include <algorithm>
#include <cmath>

namespace
{
/// Half the camera view the view tests measure against.
constexpr float kViewHalfWidth = 200.0f;
constexpr float kViewHalfHeight = 120.0f;
/// A resistance must exceed the neutral one by this much for a weak-point hit (the float epsilon).
constexpr float kWeakPointMargin = 1.1920929e-7f;
/// How far from the attacker the recoil flash appears at most.
constexpr float kRecoilReach = 16.0f;
/// The kind and type index of the attacks whose owner recoils off armoured victims.
constexpr int32_t kRecoilTypeIndex = 2;

// Colour-cycle channel and pulse period used by startBlink.
constexpr int32_t kBlinkChannel = 3;
constexpr float kBlinkPeriod = 5.0f;
// Each vital drop pulses all three channels for 6 frames, with a period of 5.
constexpr float kDamageFlashPeriod = 5.0f;
constexpr float kDamageFlashDuration = 6.0f;
constexpr std::array<int32_t, 3> kDamageFlashChannels = {4, 5, 6};

/// One frame along a curve given as its point at a fraction of the way: the velocity and the move of the step.
template <class At> void stepAlongCurve(cActWork& work, float& elapsed, float duration, At&& at)
{
    // Samples the curve before and after this frame's time step; the difference is both the
    // velocity and the move. For example, duration 10, elapsed 4 and step 1 sample t = 0.4 and t =
    // 0.5.
    const IceVector3 from = at(elapsed / duration);
    elapsed += work.getTimeStep();
    const IceVector3 to = at(elapsed / duration);
    work.setVelocity(to - from);
    work.movePosWithParams(to - from, work.getMoveBody(), work.isOnGroundFlag() != 0, true);
}

// Null when there is no application.
cScene* runningScene()
{
    const sApplication* app = sApplication::instance();
    return app != nullptr ? app->getCurrentScene() : nullptr;
}

// The side's params pointer is taken as cHitParams or null, without a type check.
const cHitParams* paramsOf(const IceSHitEng::IceHitSide& side)
{
    return static_cast<const cHitParams*>(side.params);
}

// Null when the side carries no params.
cHitWork* workOf(const IceSHitEng::IceHitSide& side)
{
    const cHitParams* params = paramsOf(side);
    return params != nullptr ? params->getWork() : nullptr;
}

/// The attacker's multiplier against the victim, as the damage formula takes it.
float multiplierOf(const cHitParams& attacker, const cHitParams& victim)
{
    // Example: attackValue 3 against resistance 0.2 gives floor(0.6) = 0, which is too little to
    // shatter a frozen victim.
    return (attacker.attackFlags & cHitParams::kAttackIgnoreResistance) != 0
               ? 1.0f
               : victim.resistanceFor(attacker.attackAttribute);
}

// Mode 0 when there is no game manager or game data.
int32_t currentMode()
{
    const sGameManager* game = sGameManager::instance();
    const cGameData* data = game != nullptr ? game->getGameData() : nullptr;
    return data != nullptr ? data->getMode() : 0;
}
} // namespace

// Tests swap this through setItemFactory to watch drops; dropItem does nothing while it is null.
cActWork::ItemFactory cActWork::sItemFactory = &cItmItem::createDropped;

cActWork::cActWork(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3) : cHitWork(flags, p1, p2, p3)
{
    // postProc loops without end, so the gauge follows the vital for as long as this group runs.
    launchCoroutine(&cActWork::postProc, new IceCoArgs, kGroupPostProc);
}

// Both the attack and body groups go to the enemy side, and kHitActive lets the work take part in
// the hit pass. The enemy group is joined only when asked for and when a game manager exists.
void cActWork::joinEnemySide(uint32_t kind, uint32_t placement, bool enemyGroup)
{
    setPlacement(placement);
    setType(kind);
    getHitParams().attackGroup = kEnemySideHitGroup;
    getHitParams().bodyGroup = kEnemySideHitGroup;
    addHitFlags(kHitActive);
    sGameManager* game = sGameManager::instance();
    if (enemyGroup && game != nullptr)
    {
        game->getEnemyGroup().add(this);
    }
}

cActWork::~cActWork()
{
    // Releases any attached gauge: it loses its owner and is asked to end.
    setGauge(nullptr);
}

void cActWork::setGauge(cHudMiniVital* gauge)
{
    // An old gauge is released only when it differs from the new one, so setting the same gauge
    // again keeps it alive.
    if (cHudMiniVital* old = mGauge.get(); old != nullptr && old != gauge)
    {
        old->setOwner(nullptr);
        old->requestEnd();
    }
    mGauge = gauge;
    if (gauge != nullptr)
    {
        gauge->setOwner(this);
    }
}

cWork* cActWork::getPlayer()
{
    cScene* scene = runningScene();
    return scene != nullptr ? scene->getPlayer() : nullptr;
}

void cActWork::setDirection(int32_t direction)
{
    // Mirrors only on a real change, so repeating the same direction does not flip the actor back.
    if (mFlipOnTurn != 0 && direction != mDirection)
    {
        IceObjMotion& motion = getMotion();
        motion.setValue(IceObjMotion::kScaleX, -motion.getValue(IceObjMotion::kScaleX));
        // Mirror the local x axis in place: the translation row stays where it is.
        IceMatrix& local = getLocalMatrix();
        const IceVector3 x = local.getRow(0);
        local.setRow(0, -x.x, -x.y, -x.z, 0.0f);
    }
    mDirection = direction;
}

int32_t cActWork::getDirectionToPlayer()
{
    cWork* player = getPlayer();
    if (player == nullptr)
    {
        return 0;
    }
    // A hittable player is measured by its position, any other work by its local translation.
    // Equal x gives 0.
    auto* hittable = dynamic_cast<cHitWork*>(player);
    const float x = hittable != nullptr ? hittable->getPos().x : player->getLocalMatrix().getTranslation().x;
    return x < getPos().x ? 1 : 0;
}

void cActWork::setStateBit(int32_t bit, bool on)
{
    // The bit must be 0 to 31 for the shift.
    const uint32_t mask = 1u << bit;
    mStateBits = on ? (mStateBits | mask) : (mStateBits & ~mask);
    if (bit == kStateFrozen)
    {
        setFrozenPause(on);
    }
    // The paused bit is recomputed from the holding bits after every call, so setting
    // kStateGroupsPaused directly does not stick.
    constexpr uint32_t kHolding = 1u << kStateWincing | 1u << kStateFrozen;
    constexpr uint32_t kPaused = 1u << kStateGroupsPaused;
    // The paused bit makes the pause idempotent: a wince inside a freeze pauses once, and the groups
    // resume only when both have ended.
    if ((mStateBits & kHolding) != 0)
    {
        if ((mStateBits & kPaused) == 0)
        {
            for (uint32_t group : kPausedGroups)
            {
                setTaskGroupPause(group, true);
            }
        }
        mStateBits |= kPaused;
    }
    else
    {
        if ((mStateBits & kPaused) != 0)
        {
            for (uint32_t group : kPausedGroups)
            {
                setTaskGroupPause(group, false);
            }
        }
        mStateBits &= ~kPaused;
    }
}

IceVector3 cActWork::getHitOverlapCenter(const IceHitRecord& record)
{
    const IceSHitEng::IceHitSide& a = record.own;
    const IceSHitEng::IceHitSide& b = record.other;
    // Intersection of the two centre-and-size boxes. Example: a at 0 with width 10 spans −5..5, b
    // at 6 with width 4 spans 4..8, so left 4, right 5 and x 4.5. Disjoint boxes give the middle
    // of the gap.
    const float left = std::max(a.centerX - a.width * 0.5f, b.centerX - b.width * 0.5f);
    const float right = std::min(a.centerX + a.width * 0.5f, b.centerX + b.width * 0.5f);
    const float bottom = std::max(a.centerY - a.height * 0.5f, b.centerY - b.height * 0.5f);
    const float top = std::min(a.centerY + a.height * 0.5f, b.centerY + b.height * 0.5f);
    return {(left + right) * 0.5f, (bottom + top) * 0.5f, 0.0f};
}

void cActWork::spawnCommonEffect(int32_t kind, const IceVector3& position, float facing)
{
    cEffVfxCmm::Spawn request;
    request.kind = kind;
    request.owner = getPlacement();
    request.position = position;
    request.facing = facing;
    request.drawLayer = kEffectDrawLayer;
    (void)cEffVfxCmm::spawn(request);
}

void cActWork::spawnHitEffect(int32_t kind, const IceVector3& position)
{
    if (kind == kEffectBlood || kind == kEffectSpark)
    {
        spawnCommonEffect(kind == kEffectBlood ? cEffVfxCmm::kHitBlood : cEffVfxCmm::kHitSpark, position,
                          1.0f);
    }
}

void cActWork::spawnGuardEffect(float facing, const IceVector3& position)
{
    // A difference of 0 faces right.
    spawnCommonEffect(cEffVfxCmm::kGuard, position, facing < 0.0f ? -1.0f : 1.0f);
}

void cActWork::spawnDeadEffect(int32_t kind, const IceVector3& position)
{
    if (kind == kEffectBlood || kind == kEffectSpark)
    {
        spawnCommonEffect(kind == kEffectBlood ? cEffVfxCmm::kDeadBlood : cEffVfxCmm::kDeadSpark, position,
                          1.0f);
    }
}

void cActWork::startBlink(float duration)
{
    getColorCycle().setPulse(kBlinkChannel, 0.0f, 1.0f, false, kBlinkPeriod, duration);
}

void cActWork::setGaugeOffset(const IceVector3& offset)
{
    mGaugeOffset = offset;
    // The stored offset is kept even without a gauge; an attached gauge gets both its position
    // fields set.
    if (cHudMiniVital* gauge = mGauge.get())
    {
        gauge->position = offset;
        gauge->prevPosition = offset;
    }
}

void cActWork::initGauge(int32_t vital, int32_t maximum)
{
    cHudMiniVital* gauge = mGauge.get();
    if (gauge == nullptr)
    {
        return;
    }
    // A maximum of 1 or less, zero and negatives included, becomes 1, so the scale division never
    // divides by zero. Example: maximum 40 gives scale kFullLength / 40.
    const int32_t m = maximum < 2 ? 1 : maximum;
    gauge->maximum = m;
    gauge->fullLength = cHudMiniVital::kFullLength;
    gauge->value = std::max(m, vital);
    gauge->scale = static_cast<float>(cHudMiniVital::kFullLength) / static_cast<float>(m);
    gauge->shownLevel = gauge->toGaugeUnits(vital);
    // Target equals shown, so the gauge has no level to move toward at start.
    gauge->targetLevel = gauge->shownLevel;
}

bool cActWork::isPosInView(int32_t axis)
{
    const cScene* scene = runningScene();
    // Without a scene or with an axis outside 1 to 3, nothing counts as in view.
    if (scene == nullptr || axis < 1 || axis > 3)
    {
        return false;
    }
    IceVector3 p = getPos();
    if (mViewRect != nullptr)
    {
        p = p + IceVector3(static_cast<float>(mViewRect->x), static_cast<float>(mViewRect->y), 0.0f);
    }
    const IceVector3 camera = scene->getCameraPos();
    // The bounds are inclusive: with camera x at 100, p.x 300 is inside and 300.1 is not.
    const bool inX = camera.x - kViewHalfWidth <= p.x && p.x <= camera.x + kViewHalfWidth;
    const bool inY = camera.y - kViewHalfHeight <= p.y && p.y <= camera.y + kViewHalfHeight;
    return axis == 1 ? inX : (axis == 2 ? inY : inX && inY);
}

bool cActWork::isWhollyInView(int32_t axis)
{
    return isViewRectInView(axis, true);
}

bool cActWork::isPartlyInView(int32_t axis)
{
    return isViewRectInView(axis, false);
}

bool cActWork::isViewRectInView(int32_t axis, bool wholly)
{
    if (mViewRect == nullptr)
    {
        // Without a rectangle the point test stands in.
        return isPosInView(axis);
    }
    const cScene* scene = runningScene();
    if (scene == nullptr || axis < 1 || axis > 3)
    {
        return false;
    }
    const IceVector3 p =
        getPos() + IceVector3(static_cast<float>(mViewRect->x), static_cast<float>(mViewRect->y), 0.0f);
    if (axis == 3)
    {
        return wholly ? scene->isRectInScreen(p, mViewRect->width, mViewRect->height)
                      : scene->isInView(p, mViewRect->width, mViewRect->height);
    }
    const IceVector3 camera = scene->getCameraPos();
    const float centre = axis == 1 ? p.x : p.y;
    const float viewCentre = axis == 1 ? camera.x : camera.y;
    const float viewHalf = axis == 1 ? kViewHalfWidth : kViewHalfHeight;
    // Integer halving: a width of 7 gives a half of 3.
    const auto half = static_cast<float>((axis == 1 ? mViewRect->width : mViewRect->height) >> 1);
    if (wholly)
    {
        // Wholly in view needs both edges inside. Example: view −200..200, centre 195 and half 3
        // reach 198, so it is inside.
        return viewCentre - viewHalf <= centre - half && centre + half <= viewCentre + viewHalf;
    }
    // Partly in view needs the intervals to overlap; touching at an edge counts.
    return centre + half >= viewCentre - viewHalf && centre - half <= viewCentre + viewHalf;
}

void cActWork::setWinceLevel(int32_t level)
{
    // Only indices of kWinceDurations are accepted (0 to 2).
    if (level >= 0 && level < static_cast<int32_t>(kWinceDurations.size()))
    {
        mWinceLevel = level;
    }
}

// ---- The hit flow ----

bool cActWork::isHitActive()
{
    // A work with no vital left never counts as hit-active.
    return cHitWork::isHitActive() && getVital() > 0;
}

int32_t cActWork::damage(int32_t value)
{
    // Gauge flag 0, so no hit mark.
    return damage(value, 0);
}

int32_t cActWork::damage(int32_t value, int32_t gaugeFlag)
{
    const int32_t vital = cHitWork::damage(value);
    // The base returns the vital left, which setGaugeValue uses to decide on the mark.
    setGaugeValue(gaugeFlag != 0, vital, cHudMiniVital::kHitTime);
    return vital;
}

int32_t cActWork::damageKeepMin(int32_t value, int32_t gaugeFlag, int32_t minimum)
{
    const int32_t vital = cHitWork::damageKeepMin(value, gaugeFlag, minimum);
    setGaugeValue(gaugeFlag != 0, vital, cHudMiniVital::kHitTime);
    return vital;
}

bool cActWork::onAttackHit(const IceHitRecord& record, bool newContact)
{
    // Recoil fires only on the first frame of contact; this hook always returns false.
    if (newContact && checkHitRecoil(record))
    {
        startHitRecoil(record);
    }
    return false;
}

bool cActWork::reactToDamage(const IceHitRecord& record, bool /*newContact*/, HitResult& result)
{
    const cHitParams* attacker = paramsOf(record.other);
    const cHitParams* victim = paramsOf(record.own);
    if (attacker == nullptr || victim == nullptr)
    {
        return false;
    }
    uint32_t flags = attacker->attackFlags;
    // A frozen, breakable actor shatters when the scaled attack floors above 0. With attackValue
    // 3, a multiplier of 0.5 gives 1 and shatters it, while 0.2 gives 0 and does not.
    if (mFrozen != 0 && isBreakableWhenFrozen() &&
        std::floor(static_cast<float>(attacker->attackValue) * multiplierOf(*attacker, *victim)) > 0.0f)
    {
        flags |= kAttackShatter;
    }
    if ((flags & kAttackShatter) != 0)
    {
        (void)damage(getVital(), 1);
        return true;
    }
    // No effects when nothing was dealt, when a non-boss is already at 0 vital, or when effects
    // are switched off.
    if (result.damage == 0 || (getVital() == 0 && getType() != kKindBoss) || mHitEffectsOn == 0)
    {
        return false;
    }
    // A weak point needs a rewarding hit whose attribute resistance beats attribute 0's by at
    // least the margin: 1.5 against 1.0 counts, equal values do not.
    const bool weakPoint =
        (result.reaction & HitResult::kRewarding) != 0 &&
        victim->resistanceFor(attacker->attackAttribute) - victim->resistanceFor(0) >= kWeakPointMargin;
    if ((attacker->attackFlags & cHitParams::kAttackEffectAtVictim) != 0)
    {
        spawnHitEffectAtCenter(record, weakPoint);
    }
    else
    {
        spawnHitEffectAtContact(record, weakPoint);
    }
    return false;
}

bool cActWork::onGuard(const IceHitRecord& record, bool newContact)
{
    const cHitParams* attacker = paramsOf(record.other);
    // Reacts only on the first frame of contact.
    if (!newContact || attacker == nullptr)
    {
        return false;
    }
    const uint32_t flags = attacker->attackFlags;
    if ((flags & cHitParams::kAttackNoGuardEffect) == 0)
    {
        if ((flags & cHitParams::kAttackEffectAtVictim) != 0)
        {
            spawnGuardEffectOnSelf(record);
        }
        else
        {
            spawnGuardEffectOnPartner(record);
        }
    }
    // Runs even when the attack hides its guard effect, and tells the family so through noEffect.
    onGuardDone(record, (flags & cHitParams::kAttackNoGuardEffect) != 0);
    return false;
}

int32_t cActWork::modifyDamageDealt(const IceHitRecord& record, int32_t damage)
{
    const cHitWork* victim = workOf(record.own);
    if (victim == nullptr || victim->getType() != kKindPlayer)
    {
        return damage;
    }
    const int32_t state = getBossState();
    const bool bossGoing = state == cStageEvent::kBossDying || state == cStageEvent::kBossDeathDemo ||
                           state == cStageEvent::kBossSoulOutDone || state == cStageEvent::kBossDeathDemoDone;
    // Example: boss dying, player vital 3, damage 5, so 2 is dealt and the player keeps 1.
    if (bossGoing && victim->getVital() - damage <= 0)
    {
        // The player cannot die to a boss that is already beaten; a player at 0 is not healed by it.
        return std::max(victim->getVital() - 1, 0);
    }
    return damage;
}

void cActWork::onHitDead()
{
    // onKilled runs before the flags are cleared, so a family can still read isFrozen there.
    killTaskGroup(kGroupDeath);
    onKilled({getLastHit(), getDealtAttributes(), getLastAttackFlags()});
    mFrozen = 0;
    mWincing = 0;
}

void cActWork::onHitReaction(const HitResult& result)
{
    if (result.fatal != 0)
    {
        return;
    }
    if ((result.reaction & HitResult::kFreeze) != 0)
    {
        startFrozen();
    }
    else if (mFrozen == 0 && mWincing == 0 && mWinceLevel != 0 &&
             (result.reaction & HitResult::kNewContact) != 0)
    {
        startWince();
    }
}

void cActWork::markHitResult(const IceHitRecord& record, bool newContact, HitResult& result)
{
    // Exactly 1 is required, not just any nonzero value. The bits are only ORed in, never cleared
    // here.
    if (mFreezable == 1 && isFreezingHit(record))
    {
        result.reaction |= HitResult::kFreeze;
    }
    if (newContact)
    {
        result.reaction |= HitResult::kNewContact;
    }
    if (isRewardingHit(record))
    {
        result.reaction |= HitResult::kRewarding;
    }
}

void cActWork::storeLastHit(const IceHitRecord& record, uint8_t value)
{
    cHitWork::storeLastHit(record, value);
    const cHitParams* attacker = paramsOf(record.other);
    if (mRewardsOn == 0)
    {
        // Sticky once on: a rewarding hit sets it, and later hits cannot clear it.
        mRewardsOn = isRewardingHit(record) ? 1 : 0;
    }
    const uint32_t flags = attacker != nullptr ? attacker->attackFlags : 0;
    if ((flags & cHitParams::kAttackCopyEffectKind) != 0)
    {
        mSecondEffectKind = mHitEffectKind;
    }
    const bool atVictim = (flags & cHitParams::kAttackEffectAtVictim) != 0;
    const bool storedBefore = mAttackerPositionStored != 0;
    // Once an at-victim attack has set the flag, only at-victim hits overwrite the stored attacker
    // data. Until then, every hit stores it.
    mAttackerPositionStored |= atVictim ? 1 : 0;
    cHitWork* work = workOf(record.other);
    if (work != nullptr && (atVictim || !storedBefore))
    {
        mLastAttackerCenter = work->getCenter();
        mLastAttackerVelocity = work->getVelocity();
    }
}

void cActWork::onVitalDecreased()
{
    for (int32_t channel : kDamageFlashChannels)
    {
        getColorCycle().setPulse(channel, 0.0f, 1.0f, false, kDamageFlashPeriod, kDamageFlashDuration);
    }
}

// ---- Operations of the families ----

void cActWork::loadParams(int32_t index, int32_t kind)
{
    cWork::setTypeIndex(index);
    const sParamInfo* params = sParamInfo::instance();
    const sParamInfo::ObjectParam* record =
        params != nullptr ? params->findObject(static_cast<uint32_t>(kind), static_cast<uint32_t>(index))
                          : nullptr;
    // Without a record, vital and maximum are 1 and the resistances are left as they were.
    const int32_t vital = record != nullptr ? record->vital : 1;
    setVital(vital);
    setMaxVital(vital);
    initGauge(vital, vital);
    if (record != nullptr)
    {
        std::copy(record->resistances.begin(), record->resistances.end(), getHitParams().resistances.begin());
    }
}

void cActWork::spawnHitEffectAtContact(const IceHitRecord& record, bool /*weakPoint*/)
{
    // The base ignores weakPoint; families may use it.
    spawnHitEffect(mHitEffectKind, getHitOverlapCenter(record));
}

void cActWork::spawnHitEffectAtCenter(const IceHitRecord& /*record*/, bool /*weakPoint*/)
{
    spawnHitEffect(mHitEffectKind, getCenter());
}

void cActWork::spawnGuardEffectOnPartner(const IceHitRecord& record)
{
    const IceSceneContext* context = IceSSceneContext::current();
    cHitWork* attacker = workOf(record.other);
    // Needs a scene context with a root transform. Facing comes from world centres, but the effect
    // sits at the attacker's centre.
    if (context == nullptr || context->getRootTransform() == nullptr || attacker == nullptr)
    {
        return;
    }
    spawnGuardEffect(attacker->getWorldCenter().x - getWorldCenter().x, attacker->getCenter());
}

void cActWork::spawnGuardEffectOnSelf(const IceHitRecord& record)
{
    cHitWork* attacker = workOf(record.other);
    const IceVector3 at = getGuardEffectPos();
    // Without an attacker the difference is 0, so the effect faces right.
    const float attackerX = attacker != nullptr ? attacker->getCenter().x : at.x;
    spawnGuardEffect(attackerX - at.x, at);
}

void cActWork::setGaugeValue(bool gaugeFlag, int32_t vital, float time)
{
    cHudMiniVital* gauge = mGauge.get();
    // A killing hit (vital 0) leaves no hit mark.
    if (gaugeFlag && vital != 0 && gauge != nullptr)
    {
        gauge->hitMark = 1;
        gauge->hitTimer = time;
    }
}

bool cActWork::isRewardingHit(const IceHitRecord& record)
{
    const cHitParams* attacker = paramsOf(record.other);
    // A hit without attacker params counts as rewarding.
    return attacker == nullptr || (attacker->attackFlags & kAttackNoReward) == 0;
}

void cActWork::dropItem(int32_t id, int32_t a, int32_t b, int32_t c, bool inObject)
{
    if (id == -1)
    {
        const sParamInfo* params = sParamInfo::instance();
        if (params == nullptr)
        {
            return;
        }
        // A nonzero p3 names the drop table directly; otherwise it comes from type, type index and
        // game mode.
        const int32_t placed = static_cast<int32_t>(getP3());
        const int32_t tableId = placed != 0 ? placed
                                            : params->getDropTableId(static_cast<int32_t>(getType()),
                                                                     getTypeIndex(), currentMode());
        const sParamInfo::DropTable* table = params->getDropTable(tableId);
        // A missing table counts as no item.
        id = table != nullptr ? sParamInfo::rollDropItem(table) : sParamInfo::kNoItem;
        if (id == sParamInfo::kNoItem)
        {
            const sParamInfo::DropTable* fallback = params->getDropTable(kFallbackDropTable);
            // The fallback table is rolled only when the killing attack carries
            // kAttackDropFallback.
            if ((getLastAttackFlags() & kAttackDropFallback) == 0 || fallback == nullptr)
            {
                return;
            }
            id = sParamInfo::rollDropItem(fallback);
            if (id == sParamInfo::kNoItem)
            {
                return;
            }
        }
    }
    // An item that could not be attached would never run or be freed.
    if (sItemFactory == nullptr || IceWorkBase::getLayerHost() == nullptr)
    {
        return;
    }
    ItemRequest request;
    request.id = id;
    request.position = getCenter();
    request.spawnMode = inObject ? kItemSpawnInObject : kItemSpawnDropped;
    request.a = a;
    request.b = b;
    request.c = c;
    request.owner = getPlacement();
    if (cWork* item = sItemFactory(request))
    {
        // The item is attached to the item layer only if the factory made one.
        item->attachToLayer(kItemLayer, nullptr, true);
    }
}

void cActWork::addScore(int32_t /*ignored0*/, int32_t /*ignored1*/)
{
    sGameManager* game = sGameManager::instance();
    if (game == nullptr)
    {
        return;
    }
    const sParamInfo* params = sParamInfo::instance();
    const sParamInfo::ObjectParam* record =
        params != nullptr ? params->findObject(getType(), static_cast<uint32_t>(getTypeIndex())) : nullptr;
    // One point without a record; a negative score adds 0.
    const int32_t score = record != nullptr ? record->score : 1;
    (void)game->addScore(static_cast<uint32_t>(std::max(score, 0)));
}

bool cActWork::checkHitRecoil(const IceHitRecord& record)
{
    const cHitParams* victim = paramsOf(record.own);
    // This work must be the type-2 effect, and the victim's own params must carry kAttackRecoil.
    return getType() == kKindEffect && getTypeIndex() == kRecoilTypeIndex && victim != nullptr &&
           (victim->attackFlags & kAttackRecoil) != 0;
}

void cActWork::startHitRecoil(const IceHitRecord& record)
{
    cHitWork* victim = workOf(record.own);
    if (victim == nullptr)
    {
        return;
    }
    const IceVector3 from = getPos();
    IceVector3 d = victim->getPos() - from;
    const float facing = d.x >= 0.0f ? 1.0f : -1.0f;
    const float length = d.length();
    if (length > 0.0f)
    {
        // The flash moves toward the victim by at most 16: a victim 40 away puts it 16 out, one 10
        // away puts it on the victim. At distance 0 it stays at this work's position.
        d = d / length * std::min(length, kRecoilReach);
    }
    spawnCommonEffect(cEffVfxCmm::kGuard, from + d, facing);
}

// ---- Coroutines ----

bool cActWork::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (cHudMiniVital* gauge = mGauge.get())
        {
            // Pushes the current vital into the gauge every frame; the loop never ends on its own.
            gauge->setVital(getVital());
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cActWork::bezier2Curve(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float elapsed = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsbezier2Curve);
    // elapsed lives in the coroutine locals, so it survives yields. A duration of 0 takes no step;
    // duration 30 with step 1 takes 30 frames.
    while (lo->elapsed < args->duration)
    {
        stepAlongCurve(*this, lo->elapsed, args->duration,
                       [&](float t)
                       {
                           IceVector3 at;
                           TitleUtil::bezier2(at, args->p0, args->control, args->p2, t, args->passThrough);
                           return at;
                       });
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cActWork::bezier3Curve(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float elapsed = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsbezier3Curve);
    while (lo->elapsed < args->duration)
    {
        stepAlongCurve(*this, lo->elapsed, args->duration,
                       [&](float t)
                       {
                           IceVector3 at;
                           TitleUtil::bezier3(at, args->p0, args->p1, args->p2, args->p3, t);
                           return at;
                       });
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cActWork::coSeqSound(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float previous = -1.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgscoSeqSound);
    while (args->player)
    {
        {
            const IceObjSeq::IcePlayer& player = *args->player;
            const float length = player.getLength();
            const float current =
                length > 0.0f ? std::fmod(player.getPlayTime(), length) : player.getPlayTime();
            // When play time wraps, previous resets to −1 so a trigger at time 0 can fire again.
            if (lo->previous > current)
            {
                lo->previous = -1.0f;
            }
            // Crossing means previous < trigger ≤ current. Example: trigger 10, previous 8,
            // current 12, so the sound plays once.
            const bool crossed = lo->previous < args->trigger && args->trigger <= current;
            lo->previous = current;
            if (crossed)
            {
                IceSSoundEng::IcePlayer::SPtr ignored;
                playSound(ignored, args->sound, args->flags, 0.0f, static_cast<int32_t>(kGroupAction));
                if (!args->repeat)
                {
                    break;
                }
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cActWork::coFrameSound(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgscoFrameSound);
    for (;;)
    {
        lo->timer += getTimeStep();
        // Strictly greater, then reset to 0. With interval 10 and step 1, the timer reaches 11 on
        // the eleventh frame, so the sound plays every 11 frames.
        if (lo->timer > args->interval)
        {
            IceSSoundEng::IcePlayer::SPtr ignored;
            playSound(ignored, args->sound, args->flags, 0.0f, static_cast<int32_t>(kGroupAction));
            lo->timer = 0.0f;
            if (!args->repeat)
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

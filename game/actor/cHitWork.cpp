/*
 * Resolves hits for hittable works: each work's hit parameters come from a parameter record, and
 * two coroutines started in the constructor run every frame. postProc clears the resolved flag and
 * the box sets, then registers the parameters with the hit engine. coChkForceHit turns the extra
 * parameter sets into forced records filed under kForcedKey. The engine hands records back through
 * hitCallback. updateHits groups them per partner (collectHitPartners), then resolves each partner
 * in creation order (applyHits) by guard, damage and forced steps whose results are merged.
 * kHitResolved, mPending and mExtraOffered carry state between these calls and across frames.
 */
#include "game/actor/cHitWork.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IceSceneContext.h"
#include "game/framework/sParamInfo.h"

#include <algorithm>
#include <cstddef>
#include <cmath>

// The engine base keeps the owner; getWork and workOf cast it back to cHitWork.
cHitParams::cHitParams(cHitWork* owner) : IceSHitEng::IceHitParams(owner) {}

// The base is built from the owner rather than copied, and the engine's fields are then assigned
// one by one in the body.
cHitParams::cHitParams(const cHitParams& other)
    : IceSHitEng::IceHitParams(other.getOwner()), paramId(other.paramId), attackValue(other.attackValue),
      attackAttribute(other.attackAttribute), attackFlags(other.attackFlags), extra0(other.extra0),
      extra1(other.extra1), resistances(other.resistances)
{
    attackGroup = other.attackGroup;
    bodyGroup = other.bodyGroup;
    attackBoxSets = other.attackBoxSets;
    bodyBoxSets = other.bodyBoxSets;
    contacts = other.contacts;
    contactThreshold = other.contactThreshold;
    newContactCount = other.newContactCount;
    callback = other.callback;
    noContactBookkeeping = other.noContactBookkeeping;
    bodyActive = other.bodyActive;
    attackActive = other.attackActive;
}

void cHitParams::load(int32_t id)
{
    // The id is stored even when no record matches; the values then all come from a
    // value-initialized record.
    paramId = id;
    const sParamInfo* info = sParamInfo::instance();
    // Without the parameter table instance the lookup is skipped, and the same default record is
    // used.
    const sParamInfo::HitParam* record =
        info != nullptr ? info->findHitParam(static_cast<uint32_t>(id)) : nullptr;
    const sParamInfo::HitParam none{};
    const sParamInfo::HitParam& values = record != nullptr ? *record : none;
    attackValue = values.attack;
    attackAttribute = values.attribute;
    // Stored unsigned for the bit tests against the kAttack constants.
    attackFlags = static_cast<uint32_t>(values.flags);
    extra0 = values.param3;
    extra1 = values.param4;
}

float cHitParams::resistanceFor(int32_t attribute) const
{
    // Example: attribute 3 reads resistances[3]; -1 or 9 read 1.0, so an unknown attribute deals
    // unmodified damage.
    return attribute >= 0 && attribute < kAttributeCount ? resistances[static_cast<size_t>(attribute)] : 1.0f;
}

bool cHitWork::ByCreation::operator()(const cHitWork* a, const cHitWork* b) const
{
    // Serials come from a static counter that each constructed work increments, so they are unique
    // and increasing, and the partner order does not depend on pointer addresses.
    return a->getCreationSerial() < b->getCreationSerial();
}

void cHitWork::cObjAdjustWorkHandler::onWorkRemoved(IceWorkBase* work)
{
    // The link is cleared only when the removed work is the one being ridden; a null link is
    // skipped.
    if (cObjAdjustWork* link = mLink.get(); link != nullptr && link->ridden == work)
    {
        link->ridden = nullptr;
    }
}

cHitWork::cHitWork(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3)
    : cWork(flags, p1, p2, p3), mHitParams(this), mRiderLink(new cObjAdjustWork),
      mCreationSerial(sNextCreationSerial++)
{
    // The engine passes a frame's records to this callback.
    mHitParams.callback = &cHitWork::hitCallback;
    // postProc registers the hit parameters every frame, and coChkForceHit offers forced hits;
    // each runs in its own task group.
    launchCoroutine(&cHitWork::postProc, new IceCoArgs, kGroupPostProc);
    launchCoroutine(&cHitWork::coChkForceHit, new IceCoArgs, kGroupForceHit);
}

cHitWork::~cHitWork()
{
    // Unbinds any sequence that still writes into this work's parameters. A sequence since bound
    // to another work is left alone.
    for (const IceWeakLink<IceObject>& link : mBoundSeqs)
    {
        auto* seq = static_cast<IceObjSeq*>(link.get());
        if (seq != nullptr && seq->getHitBinding() == &mHitParams)
        {
            seq->setHitBinding(nullptr);
        }
    }
    mPending.clear();
    mRiddenBody.unlink();
    mRiders.clear();
    mRiderLink.reset();
    mObjAdjust.reset();
    mExtraHitParams.clear();
    mExtraOffered = 0;
}

void cHitWork::setParamId(int32_t id)
{
    mHitParams.load(id);
}

void cHitWork::addHitParams()
{
    // Each call adds one more set loaded with record 132, so several calls before the next check
    // give several forced records.
    auto extra = std::make_unique<cHitParams>(this);
    extra->load(kForcedHitParamId);
    mExtraHitParams.push_back(std::move(extra));
}

void cHitWork::mergeHitResult(HitResult& result, const HitResult& other)
{
    // ORing keeps a fatal or spent flag from any step; damage sums, so 3 then 5 gives 8.
    result.fatal |= other.fatal;
    result.partnerSpent |= other.partnerSpent;
    result.reaction |= other.reaction;
    result.damage += other.damage;
}

void cHitWork::clearHitContacts()
{
    mHitParams.contacts.clear();
    mHitParams.contactThreshold = 0;
}

void cHitWork::bindObjSeqHits(IceObjSeq& seq)
{
    seq.setHitBinding(&mHitParams);
    // Expired links are pruned before the new one is appended, so binding many short-lived
    // sequences does not grow the list.
    std::erase_if(mBoundSeqs, [](const IceWeakLink<IceObject>& link) { return !link; });
    mBoundSeqs.emplace_back(&seq);
}

bool cHitWork::bindObjSeqHitsOf(cWork* owner, IceObjSeq& seq)
{
    // The cast gives null for a null owner or one that is not hittable.
    auto* work = dynamic_cast<cHitWork*>(owner);
    if (work == nullptr)
    {
        return false;
    }
    work->bindObjSeqHits(seq);
    return true;
}

void cHitWork::setPos(const IceVector3& p)
{
    setPosition(p);
    // The previous position moves too, so the guard test's fallback direction (position less
    // previous position) is zero after a jump.
    mPrevPos = p;
}

void cHitWork::setPosition(const IceVector3& p)
{
    // The animator drives the transform: applying at once keeps the matrix on the new position and makes
    // it the point the animator's next update starts from.
    getMotion().setPosition(p);
    getMotion().apply();
}

IceVector3 cHitWork::getPos()
{
    return getMotion().getPosition();
}

IceVector3 cHitWork::getCenterPos()
{
    return getPos() + mCenterOffset;
}

IceVector3 cHitWork::getWorldCenter()
{
    // With a root transform, the matrix accumulated against it supplies the position in place of
    // the animator's.
    const IceSceneContext* context = IceSSceneContext::current();
    const IceObjParams* root = context != nullptr ? context->getRootTransform() : nullptr;
    if (root == nullptr)
    {
        return getCenterPos();
    }
    IceMatrix matrix;
    accumulateMatrix(root, matrix);
    return matrix.getTranslation() + mCenterOffset;
}

bool cHitWork::canHitTarget(cHitWork* attacker, const IceHitRecord& /*record*/)
{
    return attacker != nullptr && isVisible() && attacker->isVisible() && (mHitFlags & kHitCanBeHit) != 0 &&
           (attacker->mHitFlags & kHitCanAttack) != 0;
}

bool cHitWork::isFreezingHit(const IceHitRecord& record)
{
    const auto* attacker = dynamic_cast<const cHitParams*>(record.other.params);
    return attacker != nullptr && (attacker->attackFlags & cHitParams::kAttackFreezes) != 0;
}

IceVector3 cHitWork::getCenter()
{
    return getCenterPos();
}

bool cHitWork::isHitActive()
{
    return (mHitFlags & kHitActive) != 0 && mHitParams.bodyActive != 0 && isVisible();
}

IceVector3 cHitWork::getAltCenter()
{
    return getCenter();
}

float cHitWork::getFixedRange()
{
    return 320.0f;
}

bool cHitWork::canApplyHit(cHitWork* /*partner*/, const HitPartner& entry)
{
    // By default a partner applies only on a new contact, so a held overlap does not hit every
    // frame.
    return entry.newContact != 0;
}

bool cHitWork::canReceiveHit(cHitWork* /*victim*/, const HitPartner& /*entry*/)
{
    return true;
}

bool cHitWork::isAlwaysHit(const IceHitRecord& /*record*/)
{
    return false;
}

namespace
{
cHitWork* workOf(const IceSHitEng::IceHitParams* params)
{
    return params != nullptr ? static_cast<cHitWork*>(params->getOwner()) : nullptr;
}

const cHitParams* hitParamsOf(const IceSHitEng::IceHitParams* params)
{
    // Casts without a check, relying on the sets in the pass being cHitParams; a null set stays
    // null.
    return static_cast<const cHitParams*>(params);
}

float length(const IceVector3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Vectors this short have no direction to test a guard against.
constexpr float kNoDirection = 0.001f;
// A guard holds against attacks coming at this angle or more from the direction it sticks out in.
constexpr float kGuardAngle = 60.0f;
constexpr float kHitWorkPi = 3.1415927f;
} // namespace

void cHitWork::updateHits(HitMap& records)
{
    // Only the first call in a frame resolves hits, because postProc clears kHitResolved at the
    // start of each frame.
    if ((mHitFlags & kHitResolved) != 0)
    {
        return;
    }
    mHitFlags |= kHitResolved;
    PartnerMap partners;
    collectHitPartners(records, partners);
    applyHits(partners);
}

void cHitWork::collectHitPartners(HitMap& records, PartnerMap& partners)
{
    for (auto& [key, list] : records)
    {
        for (const IceHitRecord& record : list)
        {
            // Records without the defender flag are skipped: each work resolves only the hits it
            // receives.
            if ((record.flags & IceSHitEng::kHitDefender) == 0)
            {
                continue;
            }
            // A set destroyed during the frame leaves no partner behind.
            cHitWork* partner = workOf(record.other.params);
            // An always-hit partner bypasses canHitTarget. For the work's own forced records the
            // partner is the work itself, so it needs both kHitCanAttack and kHitCanBeHit, which
            // the defaults (0x3c) include.
            if (partner == nullptr || (!partner->isAlwaysHit(record) && !canHitTarget(partner, record)))
            {
                continue;
            }
            // The first record for a partner creates its entry; later records for the same partner
            // join it.
            HitPartner& entry = partners[partner];
            entry.touching = 1;
            // A mark set by applyHits on the previous frame makes this touch new even without the
            // engine's flag.
            auto pending = mPending.find(partner->getCreationSerial());
            if ((record.flags & IceSHitEng::kHitNewAsDefender) != 0 ||
                (pending != mPending.end() && pending->second == 1))
            {
                entry.newContact = 1;
            }
            // Forced keys come first, then guard boxes (own box mask bit 31), then damage only if
            // this work can be hit. A record matching none of these is dropped, but the partner
            // still counts as touching.
            if ((key & kForcedKeyMask) != 0)
            {
                entry.forcedRecords.push_back(record);
            }
            else if (record.own.box != nullptr && (record.own.box->mask & cHitParams::kGuardBoxBit) != 0)
            {
                entry.guardRecords.push_back(record);
            }
            else if ((mHitFlags & kHitCanBeHit) != 0)
            {
                entry.damageRecords.push_back(record);
            }
        }
    }
    // Marks are consumed every pass, including those for partners not touching this frame;
    // applyHits may set fresh ones.
    mPending.clear();
}

void cHitWork::applyHits(PartnerMap& partners)
{
    for (auto& [partner, entry] : partners)
    {
        // Captured per partner, so the flash test compares only this partner's effect on vital.
        const int32_t vitalBefore = mVital;
        HitResult result;
        if (partner == nullptr)
        {
            continue;
        }
        const bool newContact = entry.newContact != 0;
        // An always-hit partner handles the contact through its own onAlwaysHit; no guard, damage
        // or forced step runs for it here.
        if (!entry.damageRecords.empty() && partner->isAlwaysHit(entry.damageRecords.front()))
        {
            partner->onAlwaysHit(entry.damageRecords.front(), newContact);
            continue;
        }
        if (!canApplyHit(partner, entry) || !partner->canReceiveHit(this, entry))
        {
            continue;
        }
        // A partner that consumes itself on the hit is marked spent before any damage is worked
        // out.
        if (partner->consumeOnHit(newContact))
        {
            result.partnerSpent = 1;
            mLastHit = 1;
        }
        // Each step's result is merged, so an attacker spent by consumeOnHit stays spent whatever the hit
        // comes to.
        HitResult step;
        // Guard records are tested before damage, and the first guard that holds decides. A held
        // guard replaces this partner's damage for the frame.
        auto guard = std::find_if(entry.guardRecords.begin(), entry.guardRecords.end(),
                                  [this](const IceHitRecord& record) { return isGuardEffective(record); });
        if (guard != entry.guardRecords.end())
        {
            mergeHitResult(result, applyGuard(step, *guard, newContact));
        }
        else if (!entry.damageRecords.empty())
        {
            // Only the first damage record applies, so three overlapping boxes of one attacker
            // deal damage once.
            mergeHitResult(result, calcDamage(step, entry.damageRecords.front(), newContact));
        }
        else
        {
            // Only stopped by a guard that did not hold: the next frame's touch counts as new.
            mPending[partner->getCreationSerial()] = 1;
        }
        // Forced records always run, after the guard or damage step. `step` can be reused because
        // calcDamage resets it.
        for (const IceHitRecord& record : entry.forcedRecords)
        {
            mergeHitResult(result, calcDamage(step, record, newContact));
        }
        if (result.partnerSpent != 0)
        {
            partner->onHitDead();
        }
        // A fatal result ends the loop: partners later in creation order get nothing this frame,
        // and onHitsApplied is not called.
        if (result.fatal != 0)
        {
            onHitDead();
            return;
        }
        onHitReaction(result);
        // The flash needs an actual drop in vital, not merely a hit.
        if ((mHitFlags & kHitFlashOnDamage) != 0 && mVital < vitalBefore)
        {
            onVitalDecreased();
        }
    }
    onHitsApplied();
}

bool cHitWork::isGuardEffective(const IceHitRecord& record)
{
    const cHitParams* attack = hitParamsOf(record.other.params);
    // A guard-break attack gets through any guard.
    if (attack != nullptr && (attack->attackFlags & cHitParams::kAttackGuardBreak) != 0)
    {
        return false;
    }
    const uint32_t mask = record.own.box != nullptr ? record.own.box->mask : 0;
    cHitWork* attacker = workOf(record.other.params);
    // If the own box has neither tested bit, or either side has no work, the guard holds without a
    // direction test.
    if ((mask & (cHitParams::kGuardBoxBit | 0x1u)) == 0 || workOf(record.own.params) == nullptr ||
        attacker == nullptr)
    {
        return true;
    }
    // `a` is the direction the attacker's box sticks out from the attacker; `g` is the direction
    // the guard box sticks out from this work.
    IceVector3 a = IceVector3(record.other.centerX, record.other.centerY, 0.0f) - attacker->getPos();
    const IceVector3 g = IceVector3(record.own.centerX, record.own.centerY, 0.0f) - getPos();
    const float lengthG = length(g);
    if (lengthG <= kNoDirection)
    {
        return true;
    }
    if (length(a) <= kNoDirection)
    {
        // With no box offset, the attacker's velocity gives the direction, and failing that its
        // last move.
        a = attacker->getVelocity();
    }
    if (length(a) <= kNoDirection)
    {
        a = attacker->getPos() - attacker->getPrevPos();
    }
    const float lengthA = length(a);
    if (lengthA <= kNoDirection)
    {
        return true;
    }
    // Rounding can take the ratio of nearly parallel vectors past 1, where acos has no answer.
    const float ratio = std::clamp((g.x * a.x + g.y * a.y + g.z * a.z) / (lengthA * lengthG), -1.0f, 1.0f);
    // Example: with g=(1,0,0) and a=(-1,0,0) the attack points back at the guard, ratio is -1 and
    // the angle is 180, so the guard holds. With a=(1,0,0) the angle is 0 and the attack comes
    // from behind, so the guard fails. A ratio of 0.5 gives exactly 60 and still holds.
    const float angle = std::fabs(std::acos(ratio)) * 180.0f / kHitWorkPi;
    if (angle < kGuardAngle)
    {
        return false;
    }
    return true;
}

cHitWork::HitResult& cHitWork::calcDamage(HitResult& out, const IceHitRecord& record, bool newContact)
{
    // Reset, so a reused result carries nothing over from an earlier step.
    out = HitResult{};
    const cHitParams* attack = hitParamsOf(record.other.params);
    const cHitParams* victim = hitParamsOf(record.own.params);
    int32_t base = 0;
    if (attack != nullptr && victim != nullptr)
    {
        const float multiplier = (attack->attackFlags & cHitParams::kAttackIgnoreResistance) != 0
                                     ? 1.0f
                                     : victim->resistanceFor(attack->attackAttribute);
        // Example: attack 10 with resistance 0.5 gives 5, and with 0.25 gives floor(2.5)=2. A
        // negative resistance clamps to 0.
        base = std::max(
            static_cast<int32_t>(std::floor(static_cast<float>(attack->attackValue) * multiplier)), 0);
    }
    cHitWork* attacker = workOf(record.other.params);
    // The attacker adjusts the damage first, then the victim adjusts the result.
    int32_t value = attacker != nullptr ? attacker->modifyDamageDealt(record, base) : base;
    value = modifyDamageTaken(record, value);
    out.damage = value;
    markHitResult(record, newContact, out);
    // Vital is lowered with a floor of 0, and reaching 0 is fatal: vital 3 hit for 5 becomes 0. A
    // 0-damage hit on vital 0 is also fatal.
    if ((mHitFlags & kHitLowersVital) != 0 && damageKeepMin(value, 1, 0) == 0)
    {
        out.fatal = 1;
    }
    // An attacker spent by its own hit records it with value 1.
    if (attacker != nullptr && attacker->onAttackHit(record, newContact))
    {
        out.partnerSpent = 1;
        attacker->storeLastHit(record, 1);
    }
    if (reactToDamage(record, newContact, out))
    {
        out.fatal = 1;
    }
    if (out.fatal != 0)
    {
        // The victim stores 0, and the attack's attribute and flags, when the hit is fatal.
        storeLastHit(record, 0);
    }
    return out;
}

cHitWork::HitResult& cHitWork::applyGuard(HitResult& out, const IceHitRecord& record, bool newContact)
{
    out = HitResult{};
    // A guard acts only on a new contact, so holding an attack against it does nothing further.
    if (!newContact)
    {
        return out;
    }
    cHitWork* attacker = workOf(record.other.params);
    if (attacker != nullptr && attacker->onAttackGuarded(record, newContact))
    {
        attacker->storeLastHit(record, 1);
    }
    if (onGuard(record, newContact))
    {
        out.fatal = 1;
        storeLastHit(record, 0);
    }
    return out;
}

int32_t cHitWork::damage(int32_t value)
{
    // Example: vital 10 hit for 3 gives 7, and hit for 12 gives 0. A negative value compares as a
    // huge unsigned number, so it also gives 0.
    mVital = static_cast<uint32_t>(mVital) < static_cast<uint32_t>(value) ? 0 : mVital - value;
    return mVital;
}

int32_t cHitWork::damageKeepMin(int32_t value, int32_t /*ignored*/, int32_t minimum)
{
    // Example: vital 3, value 5, minimum 0 gives 0.
    mVital = std::max(mVital - value, minimum);
    return mVital;
}

// These hooks are virtual so derived works can override them. In the base, none spends, kills,
// guards or changes damage.
bool cHitWork::consumeOnHit(bool /*newContact*/)
{
    return false;
}

bool cHitWork::onAlwaysHit(const IceHitRecord& /*record*/, bool /*newContact*/)
{
    return false;
}

bool cHitWork::onAttackHit(const IceHitRecord& /*record*/, bool /*newContact*/)
{
    return false;
}

bool cHitWork::onAttackGuarded(const IceHitRecord& /*record*/, bool /*newContact*/)
{
    return false;
}

bool cHitWork::reactToDamage(const IceHitRecord& /*record*/, bool /*newContact*/, HitResult& /*result*/)
{
    return false;
}

bool cHitWork::onGuard(const IceHitRecord& /*record*/, bool /*newContact*/)
{
    return false;
}

int32_t cHitWork::modifyDamageDealt(const IceHitRecord& /*record*/, int32_t damage)
{
    return damage;
}

int32_t cHitWork::modifyDamageTaken(const IceHitRecord& /*record*/, int32_t damage)
{
    return damage;
}

void cHitWork::storeLastHit(const IceHitRecord& record, uint8_t value)
{
    mLastHit = value;
    if (const cHitParams* attack = hitParamsOf(record.other.params))
    {
        // The mask keeps the shift in range: attribute 3 sets bit 0x8, and so does 35. Bits
        // accumulate and are not cleared here.
        mDealtAttributes |= 1u << (static_cast<uint32_t>(attack->attackAttribute) & 31u);
        mLastAttackFlags = attack->attackFlags;
    }
}

bool cHitWork::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Lets the next hit callback resolve again.
        mHitFlags &= ~kHitResolved;
        // The sprite sequences append the boxes of their current frame after this.
        mHitParams.attackBoxSets.clear();
        mHitParams.bodyBoxSets.clear();
        // An inactive work is not registered, so it gets no records and takes part in no hits.
        if ((mHitFlags & kHitActive) != 0)
        {
            if (IceSHitEng* hits = IceSHitEng::instance())
            {
                hits->registerHitParams(mHitParams);
            }
        }
        // The platform body updates after registration, once per frame.
        if (mObjAdjust)
        {
            mObjAdjust->update();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cHitWork::coChkForceHit(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Sets offered last frame that no hit callback took belong to a work outside the pass (not hittable,
        // or its group not in the pass): they had their one frame. The records are rebuilt, not added to,
        // so neither list grows while nothing empties it.
        dropOfferedHitParams();
        // Counts what is offered now, so sets added later in the frame survive the next drop.
        mExtraOffered = mExtraHitParams.size();
        if (mExtraHitParams.empty())
        {
            // With no extra sets, the key is removed, so no stale forced records stay behind.
            mHitParams.hitMap.erase(kForcedKey);
        }
        else
        {
            // The work is its own attacker: the record takes the forced path of the hit flow.
            std::vector<IceHitRecord>& forced = mHitParams.hitMap[kForcedKey];
            forced.clear();
            for (const std::unique_ptr<cHitParams>& extra : mExtraHitParams)
            {
                IceHitRecord record;
                // Marked defender and new, so collectHitPartners takes the record, and
                // canApplyHit's new-contact test passes every frame it is offered.
                record.flags = IceSHitEng::kHitDefender | IceSHitEng::kHitNewAsDefender;
                // Both sides belong to this work, so the partner found for the record is the work
                // itself.
                record.own.params = &mHitParams;
                record.other.params = extra.get();
                forced.push_back(record);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cHitWork::dropOfferedHitParams()
{
    // Sets added after this frame's check are kept for the next pass.
    const size_t offered = std::min(mExtraOffered, mExtraHitParams.size());
    // Example: with 2 offered and 1 added since, the first two are erased and the newer one waits
    // for the next check. min keeps the erase in range if the list holds fewer than were offered.
    mExtraHitParams.erase(mExtraHitParams.begin(), mExtraHitParams.begin() + static_cast<std::ptrdiff_t>(offered));
    mExtraOffered = 0;
}

void cHitWork::hitCallback(IceSHitEng::IceHitParams& params, HitMap& records)
{
    auto* work = static_cast<cHitWork*>(params.getOwner());
    work->updateHits(records);
    // Dropping here means a taken forced hit applies once. The coroutine's next drop then finds
    // mExtraOffered at 0 and removes nothing.
    work->dropOfferedHitParams();
}

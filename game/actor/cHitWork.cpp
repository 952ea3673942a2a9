#include "game/actor/cHitWork.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceObjSeq.h"

cHitParams::cHitParams(cHitWork* owner) : IceSHitEng::IceHitParams(owner) {}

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
    paramId = id;
}

float cHitParams::resistanceFor(int32_t attribute) const
{
    return attribute >= 0 && attribute < kAttributeCount ? resistances[static_cast<size_t>(attribute)] : 1.0f;
}

bool cHitWork::ByCreation::operator()(const cHitWork* a, const cHitWork* b) const
{
    return a->getCreationSerial() < b->getCreationSerial();
}

void cHitWork::cObjAdjustWorkHandler::onWorkRemoved(IceWorkBase* work)
{
    if (cObjAdjustWork* link = mLink.get(); link != nullptr && link->ridden == work)
    {
        link->ridden = nullptr;
    }
}

cHitWork::cHitWork(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3)
    : cWork(flags, p1, p2, p3), mHitParams(this), mRiderLink(new cObjAdjustWork),
      mCreationSerial(sNextCreationSerial++)
{
    mHitParams.callback = &cHitWork::hitCallback;
    launchCoroutine(&cHitWork::postProc, new IceCoArgs, kGroupPostProc);
    launchCoroutine(&cHitWork::coChkForceHit, new IceCoArgs, kGroupForceHit);
}

cHitWork::~cHitWork()
{
    mPending.clear();
    mRiddenBody.unlink();
    mRiders.clear();
    mRiderLink.reset();
    mObjAdjust.reset();
    mExtraHitParams.clear();
}

void cHitWork::setParamId(int32_t id)
{
    mHitParams.load(id);
}

void cHitWork::addHitParams()
{
    auto extra = std::make_unique<cHitParams>(this);
    extra->load(kForcedHitParamId);
    mExtraHitParams.push_back(std::move(extra));
}

void cHitWork::mergeHitResult(HitResult& result, const HitResult& other)
{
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
}

bool cHitWork::bindObjSeqHitsOf(cWork* owner, IceObjSeq& seq)
{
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
    mPrevPos = p;
}

void cHitWork::setPosition(const IceVector3& p)
{
    getMotion().setPosition(p);
    getLocalMatrix().setTranslation(p);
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
    return getCenterPos();
}

bool cHitWork::canHitTarget(cHitWork* attacker, const IceHitRecord& /*record*/)
{
    return attacker != nullptr && isVisible() && attacker->isVisible() && (mHitFlags & kHitCanBeHit) != 0 &&
           (attacker->mHitFlags & kHitCanAttack) != 0;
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

void cHitWork::updateHits(HitMap& /*records*/) {}

void cHitWork::collectHitPartners(HitMap& /*records*/, PartnerMap& /*partners*/) {}

void cHitWork::applyHits(PartnerMap& /*partners*/) {}

bool cHitWork::isGuardEffective(const IceHitRecord& /*record*/)
{
    return false;
}

cHitWork::HitResult& cHitWork::calcDamage(HitResult& out, const IceHitRecord& /*record*/, bool /*newContact*/)
{
    out = HitResult{};
    return out;
}

cHitWork::HitResult& cHitWork::applyGuard(HitResult& out, const IceHitRecord& /*record*/, bool /*newContact*/)
{
    out = HitResult{};
    return out;
}

int32_t cHitWork::damage(int32_t value)
{
    mVital = static_cast<uint32_t>(mVital) < static_cast<uint32_t>(value) ? 0 : mVital - value;
    return mVital;
}

int32_t cHitWork::damageKeepMin(int32_t value, int32_t /*ignored*/, int32_t minimum)
{
    mVital = std::max(mVital - value, minimum);
    return mVital;
}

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

void cHitWork::storeLastHit(const IceHitRecord& /*record*/, uint8_t value)
{
    mLastHit = value;
}

bool cHitWork::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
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
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cHitWork::hitCallback(IceSHitEng::IceHitParams& params, HitMap& records)
{
    auto* work = static_cast<cHitWork*>(params.getOwner());
    work->updateHits(records);
    work->mExtraHitParams.clear();
}

#include "game/enemy/cEm25.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/enemy/shot/cEsh25c.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace
{
const IceVector3 kEm25CentreOffset;
constexpr float kEm25Endless = std::numeric_limits<float>::max();
const float kEm25Cos = std::cos(cEm25Base::kDriftDegrees * std::numbers::pi_v<float> / 180.0f);
const float kEm25Sin = std::sin(cEm25Base::kDriftDegrees * std::numbers::pi_v<float> / 180.0f);
} // namespace

const cEm25Base::Variant cEm25a::kVariant = {
    .variant = 1,
    .spriteSet = cEm25a::kPreload,
    .paramIndex = cEm25a::kIndex,
    .hitParamId = 65,
    .size = 32.0f,
    .speed = 1.8f,
    .viewRect = {0, 0, 32, 32},
    .mirror = false,
    .leftMotion = cEm25Names::kMove0,
    .rightMotion = cEm25Names::kMove1,
    .appearSounds = {{{0x5D2ADA25u, 0x8003u}, {0x5D2A5100u, 0x8001u}}},
};
const cEm25Base::Variant cEm25b::kVariant = {
    .variant = 2,
    .spriteSet = cEm25b::kPreload,
    .paramIndex = cEm25b::kIndex,
    .hitParamId = 66,
    .size = 16.0f,
    .speed = 2.5f,
    .viewRect = {0, 0, 16, 16},
    .mirror = true,
    .leftMotion = cEm25Names::kMove,
    .rightMotion = cEm25Names::kMove,
    .appearSounds = {{{0x76FAD6DAu, 0x8003u}, cEmKit::kNoSound}},
};
const cEm25Base::Variant cEm25c::kVariant = {
    .variant = 3,
    .spriteSet = cEm25c::kPreload,
    .paramIndex = cEm25c::kIndex,
    .hitParamId = 67,
    .size = 64.0f,
    .speed = 1.4f,
    .ranges = {cEm25Base::kFarRange, cEm25Base::kFarRange},
    .rangeByFlags = false,
    .appearWait = 60.0f,
    .viewRect = {0, 0, 64, 64},
    .mirror = false,
    .freezeMotion = cEm25Names::kStay,
    .thawMotion = cEm25Names::kStay,
    .appearSounds = {{{0x90CAD38Fu, 0x8003u}, cEmKit::kNoSound}},
};

// ---- cEm25Base ----

cEm25Base::cEm25Base(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                     uint32_t layerData, const Variant& variant)
    : cEmWork(flags, p1, p2, p3, layerData), mVariant(variant)
{
    (void)cEmKit::setLook(*this, mSeq, {variant.paramIndex, variant.hitParamId, variant.spriteSet, kDrawLayer});
    setCenterOffset(kEm25CentreOffset);
    setViewRect(&variant.viewRect);
    setPos(pos);
    setPrevPos(pos);
    setFlipOnTurn(variant.mirror);
    cEmPlayerView::cView player;
    setDirection(cEmPlayerView::look(player) && player.bodyCenter.x < pos.x ? 1 : 0);
    clearHitFlags(kHitActive);
    setVisible(false);
}

cEm25Base::~cEm25Base()
{
    mSeq.release();
}

uint32_t cEm25Base::currentMotion() const
{
    const IceObjSeq* seq = mSeq.getObjSeq();
    return seq != nullptr ? seq->getCurrentHash() : 0u;
}

float cEm25Base::getAppearRange()
{
    if (!mVariant.rangeByFlags)
    {
        return mVariant.ranges[0];
    }
    return cEmKit::tableAt(getFlags(), mVariant.ranges, kNearRange, "cEm25");
}

bool cEm25Base::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (cEmKit::leaveWithoutSprites(*this, mSeq.getObjSeq(), "cEm25", mVariant.spriteSet))
    {
        ICE_CO_END();
    }
    onStart();
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cEm25Base::appearState, new IceCoArgs, kGroupAction);
    launchCoroutine(&cEm25Base::postProc, new IceCoArgs, kGroupTablePostProc);
    while (!isFinished())
    {
        onUpdate();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm25Base::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (isDrifting())
        {
            // The work's own post-process advances the channels; the drift takes their change as it is.
            setPrevPos(getPos());
            cEmKit::stepByMotion(*this);
            bounceAtScreenEdge();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm25Base::appearState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            cEmPlayerView::cView player;
            if (cEmPlayerView::look(player) && player.active &&
                std::fabs(player.bodyCenter.x - getPos().x) <= getAppearRange())
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    {
        const sApplication* application = sApplication::instance();
        const float cameraX = application != nullptr ? application->getCameraPos().x : getPos().x;
        setDirection(cameraX < getPos().x ? 1 : 0);
    }
    (void)playAppear();
    setVisible(true);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(cEmKit::motionRest(mSeq.getObjSeq())));
    onAppeared();
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(getAppearWait()));
    mMoving = 1;
    addHitFlags(kHitActive);
    ICE_ENTER_STATE(&cEm25Base::moveState);
    ICE_CO_FINISH();
}

bool cEm25Base::moveState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    aimAtScreenCentre();
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

IceObjSeq::IcePlayer* cEm25Base::playAppear()
{
    for (const cEmKit::SoundRecord& sound : mVariant.appearSounds)
    {
        if (sound.hash != cEmKit::kNoSound.hash)
        {
            cEmKit::playSoundAnywhere(*this, sound);
        }
    }
    return mSeq.play(cEm25Names::kAppear, true);
}

void cEm25Base::moveLeft()
{
    if (mVariant.leftMotion != 0)
    {
        (void)mSeq.play(mVariant.leftMotion, false);
    }
    setMotionChannel(IceObjMotion::kPosX, -getSpeed() * kEm25Cos, 0.0f, kEm25Endless);
}

void cEm25Base::moveRight()
{
    if (mVariant.rightMotion != 0)
    {
        (void)mSeq.play(mVariant.rightMotion, false);
    }
    setMotionChannel(IceObjMotion::kPosX, getSpeed() * kEm25Cos, 0.0f, kEm25Endless);
}

void cEm25Base::moveUp()
{
    setMotionChannel(IceObjMotion::kPosY, getSpeed() * kEm25Sin, 0.0f, kEm25Endless);
}

void cEm25Base::moveDown()
{
    setMotionChannel(IceObjMotion::kPosY, -getSpeed() * kEm25Sin, 0.0f, kEm25Endless);
}

void cEm25Base::aimAtScreenCentre()
{
    const sApplication* application = sApplication::instance();
    const IceVector3 pos = getPos();
    const IceVector3 camera = application != nullptr ? application->getCameraPos() : pos;
    if (camera.x < pos.x)
    {
        setDirection(1);
        moveLeft();
    }
    else
    {
        setDirection(0);
        moveRight();
    }
    if (camera.y < pos.y)
    {
        moveDown();
    }
    else
    {
        moveUp();
    }
}

void cEm25Base::bounceAtScreenEdge()
{
    const sApplication* application = sApplication::instance();
    if (application == nullptr)
    {
        return;
    }
    const float h = getSize() * 0.5f;
    const IceVector3 pos = getPos();
    if (pos.x - h < application->getScreenMinX())
    {
        setDirection(0);
        moveRight();
    }
    else if (pos.x + h > application->getScreenMaxX())
    {
        setDirection(1);
        moveLeft();
    }
    if (pos.y + h > application->getScreenMaxY() - kTopMargin)
    {
        moveDown();
    }
    else if (pos.y - h < application->getScreenMinY())
    {
        moveUp();
    }
}

void cEm25Base::makeFreezeInfo(FreezeParams& record)
{
    const IceObjAdjust::Shape box = {0.0f, 0.0f, static_cast<float>(mVariant.viewRect.width),
                                     static_cast<float>(mVariant.viewRect.height)};
    captureFreezeState(record, cEmKit::makeFreezeBlock(mSeq, mVariant.freezeMotion, mVariant.thawMotion, box));
}

void cEm25Base::makeWinceInfo(FreezeParams& record)
{
    FreezeBlock request;
    request.seq = mSeq.getObjSeq();
    request.label = mSeq.getLabel();
    captureFreezeState(record, request);
}

// ---- the variants ----

cEm25a::cEm25a(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cEm25Base(pos, flags, p1, p2, p3, layerData, kVariant)
{
}

cEm25b::cEm25b(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cEm25Base(pos, flags, p1, p2, p3, layerData, kVariant)
{
}

// ---- cEm25c ----

cEm25c::cEm25c(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cEm25Base(pos, flags, p1, p2, p3, layerData, kVariant)
{
    if (mEffect.set(kPreload, this, kEffectDrawLayer))
    {
        mEffect.setVisible(false);
    }
}

cEm25c::~cEm25c()
{
    mEffect.release();
}

void cEm25c::showEffect(bool shown)
{
    mEffectShown = shown ? 1 : 0;
    mEffect.setVisible(shown);
}

void cEm25c::onAppeared()
{
    (void)mSeq.play(cEm25Names::kStay, true);
}

void cEm25c::onUpdate()
{
    if (!isDrifting())
    {
        return;
    }
    mShotTimer -= getTimeStep();
    if (mShotTimer <= 0.0f)
    {
        mShotTimer = kShotInterval;
        killTaskGroup(kGroupNoAttack);
        launchCoroutine(&cEm25c::shotState, new IceCoArgs, kGroupNoAttack);
    }
}

bool cEm25c::shotState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    showEffect(true);
    (void)mEffect.play(cEm25Names::kChargeEff, true);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kChargeFrames));
    (void)cEsh25c::create(getPos(), getPlacement());
    cEmKit::playSoundAnywhere(*this, kSoundShot);
    (void)mEffect.play(cEm25Names::kShotEff, true);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(cEmKit::motionRest(mEffect.getObjSeq())));
    showEffect(false);
    ICE_CO_FINISH();
}

void cEm25c::onDefeated(const RewardBlock& block)
{
    if (block.rewardsOn != 0)
    {
        addScore(0, 0);
        dropItem(-1, 1, 0, 0, false);
    }
    if (!shatterIceIfFrozen())
    {
        spawnDeadEffect(getHitEffectKind(), getCenterPos());
    }
    setBossState9();
    startState(&cEm25c::deadState);
}

bool cEm25c::deadState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    killTaskGroup(kGroupNoAttack);
    showEffect(false);
    (void)mSeq.play(cEm25Names::kDead, true);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(cEmKit::motionRest(mSeq.getObjSeq())));
    requestEnd();
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kEm25Types[] = {cEm25a::kType, cEm25b::kType};
const uint32_t kEm25Sounds[] = {cEm25a::kVariant.appearSounds[0].hash, cEm25a::kVariant.appearSounds[1].hash,
                                cEm25b::kVariant.appearSounds[0].hash, cEm25b::kVariant.appearSounds[1].hash};
constexpr const cUnitSheet* kEm25Uses[] = {&cUnitSheets::kActorBase};
// The member-boss form is met only in its battle, so its sounds are its own sheet's.
constexpr uint32_t kEm25cTypes[] = {cEm25c::kType};
const uint32_t kEm25cSounds[] = {cEm25c::kVariant.appearSounds[0].hash, cEm25c::kVariant.appearSounds[1].hash,
                                 cEm25c::kSoundShot.hash, cEsh25c::kSoundBurst};
} // namespace

const cUnitSheet cUnitSheets::kEm25 = {"enemy 25", kEm25Types, kEm25Sounds, kEm25Uses, {}};
const cUnitSheet cUnitSheets::kEm25c = {"enemy 25c, a member's boss", kEm25cTypes, kEm25cSounds, kEm25Uses, {}};

/*
 * Implements the behaviour shared by boss 4's heads over a per-head row of values. Shots go
 * through a replaceable maker and vanisher. Every read or write of fight state goes through the
 * owning controller's part and effect words, and these do nothing once the controller is gone. The
 * entrance (app) makes the neck, waits for the controller's heads-created bit, glides in, then
 * trades in-place bits with the other head before roaring and settling into stay. Flame, die and
 * out each finish by setting a row bit that the controller or the other head waits on, while a
 * separate coroutine clears the one-frame freeze and thaw pulses.
 */
#include "game/boss/boss04/cBs04Head.h"

#include "engine/core/IceCoroutine.h"
#include "game/boss/boss04/cBs04HeadBody.h"
#include "game/boss/boss04/cBs04Names.h"
#include "game/boss/boss04/cEshBs04.h"
#include "game/enemy/cCommonBaseCoroutines.h"
#include "game/enemy/cEmKit.h"
#include "game/framework/sApplication.h"

#include <cmath>

namespace
{
using namespace cBs04Flags;
} // namespace

// ---- The shot seam ----

// The game's maker: boss 4's shot under the shot layer of the current scene.
cWork* cBs04Head::gameShotMaker(const cBs04ShotRequest& request)
{
    return cEshBs04::create(request);
}

void cBs04Head::setShotMaker(ShotMaker maker)
{
    sShotMaker = maker;
}

cWork* cBs04Head::makeShot(const cBs04ShotRequest& request)
{
    // With no test maker set, the game's maker is used; a null result from either maker passes
    // straight back to the caller.
    return (sShotMaker != nullptr ? sShotMaker : &gameShotMaker)(request);
}

// The game's: boss 4's shot ends in its own way (a pillar dies down); any other work is ended outright.
void cBs04Head::gameShotVanisher(cWork& shot)
{
    // A cEshBs04 gets a vanish request so that it ends in its own way; any other work is asked to
    // end only if it has not been asked already.
    if (auto* own = dynamic_cast<cEshBs04*>(&shot))
    {
        own->setVanishReq();
    }
    else if (!shot.isEndRequested())
    {
        shot.requestEnd();
    }
}

void cBs04Head::setShotVanisher(ShotVanisher vanisher)
{
    sShotVanisher = vanisher;
}

void cBs04Head::vanishShot(cWork& shot)
{
    (sShotVanisher != nullptr ? sShotVanisher : &gameShotVanisher)(shot);
}

// ---- Construction ----

cBs04Head::cBs04Head(const cRow& row, const IceWeakLink<cBs04Ctrl>& owner, const IceVector3& pos,
                     uint32_t layerData)
    : cBs04Base(owner.get(), pos, 0, 0, 0, 0, layerData, row), mRow(row)
{
    // The pulse-clearing coroutine runs from construction in kGroupReset; endFreeze launches it
    // again after each thaw.
    launchCoroutine(&cBs04Head::abnomalReset, new IceCoArgs, kGroupReset);
}

cBs04Head::~cBs04Head()
{
    // The neck is asked to end only if it still exists and has not been asked already; the link is
    // dropped either way.
    if (cBs04HeadBody* neck = mNeckLink.get(); neck != nullptr && !neck->isEndRequested())
    {
        neck->requestEnd();
    }
    mNeckLink.unlink();
}

cBs04HeadBody* cBs04Head::getNeck() const
{
    return mNeckLink.get();
}

// ---- The controller's words ----

bool cBs04Head::hasPart(PartBit bit) const
{
    const cBs04Ctrl* ctrl = owner();
    // Without the controller every bit reads false, so a loop waiting on a bit never finishes.
    return ctrl != nullptr && ctrl->partFlags().has(bit);
}

void cBs04Head::setPart(PartBit bit)
{
    // Without the controller the write is dropped.
    if (cBs04Ctrl* ctrl = owner())
    {
        ctrl->partFlags().set(bit);
    }
}

void cBs04Head::clearPart(PartBit bit)
{
    if (cBs04Ctrl* ctrl = owner())
    {
        ctrl->partFlags().clear(bit);
    }
}

void cBs04Head::setEffect(EffectWord::Bit bit)
{
    if (cBs04Ctrl* ctrl = owner())
    {
        ctrl->effectFlags().set(bit);
    }
}

void cBs04Head::clearEffect(EffectWord::Bit bit)
{
    if (cBs04Ctrl* ctrl = owner())
    {
        ctrl->effectFlags().clear(bit);
    }
}

// ---- Helpers ----

float cBs04Head::edgeLeft()
{
    const sApplication* app = sApplication::instance();
    // The edges are the current screen bounds, so they follow the camera; without an application
    // every edge is 0.
    return app != nullptr ? app->getScreenMinX() : 0.0f;
}

float cBs04Head::edgeRight()
{
    const sApplication* app = sApplication::instance();
    return app != nullptr ? app->getScreenMaxX() : 0.0f;
}

float cBs04Head::edgeBottom()
{
    const sApplication* app = sApplication::instance();
    return app != nullptr ? app->getScreenMinY() : 0.0f;
}

float cBs04Head::edgeTop()
{
    const sApplication* app = sApplication::instance();
    return app != nullptr ? app->getScreenMaxY() : 0.0f;
}

void cBs04Head::makeNeck()
{
    IceWorkBase::IceLayerHost* host = IceWorkBase::getLayerHost();
    // With no layer host the transform is null, and the under-head branch then passes that null
    // on.
    IceObjParams* transform = host != nullptr ? host->getLayerParams(kNeckLayer) : nullptr;
    // The neck gets a weak link back to this head and this head's placement word.
    cBs04HeadBody* neck = cBs04HeadBody::create(getPos(), mRow.neckLength, IceWeakLink<cBs04Head>(this),
                                                getPlacement(), mRow.neckVariant);
    mNeckLink = neck;
    // Under the head, the neck is a child work sharing the boss layer's transform.
    if (mRow.neckUnderHead)
    {
        addChildWork(neck, transform);
        neck->setTransformParent(transform);
        return;
    }
    // Beside the head under the boss layer's root; without a scene it stays unattached and is let go.
    if (!cWork::attachToLayerOrFree(neck, kNeckLayer))
    {
        // A failed attach has let the neck go, so the link must not keep pointing at it.
        mNeckLink.unlink();
    }
}

float cBs04Head::restOfMotion() const
{
    const IceObjSeq::IcePlayer* player = getSeq().getPlayer();
    // Remaining frames are length minus play time; for example, a 90-frame motion at frame 30
    // gives 60, which the states use as a wait until the motion ends.
    return player != nullptr ? player->getLength() - player->getPlayTime() : 0.0f;
}

cWork* cBs04Head::fireShot(int32_t kind, const IceVector3& at, int32_t facing, float life)
{
    cBs04ShotRequest request;
    request.layerData = getPlacement();
    request.owner = getOwnerLink();
    request.position = at;
    request.kind = kind;
    request.facing = facing;
    request.flameLife = life;
    // Goes through makeShot, so a test maker also receives the head's shots.
    return makeShot(request);
}

void cBs04Head::fireBall()
{
    (void)fireShot(cBs04ShotRequest::kFireBall, getPos(), 1);
}

void cBs04Head::prepareEntrance(float waveSpeed, const IceVector3& heading)
{
    // The vital is raised before the head is shown or hurtable.
    raiseVitalByGameType(mRow.raisedVital);
    setWaveAmp(kWaveAmp);
    setWaveSpeed(waveSpeed);
    setHeading(heading);
    makeNeck();
}

void cBs04Head::appearUnhurtable()
{
    setVisible(true);
    addHitFlags(kHitActive);
    // bodyActive goes to 1 only after app has settled the head, so it cannot be hurt during the
    // entrance.
    getHitParams().bodyActive = 0;
}

void cBs04Head::roarCues()
{
    playActionSound(kSoundRoar1, kVoice2);
    playActionSound(kSoundRoar2, kVoice3);
    playActionSound(kSoundRoar3, kVoice6);
    shakeCameraVertical(kRoarShake, kRoarFrames);
}

float cBs04Head::hoverY() const
{
    // For example, with hoverFromTop, a top edge of 240 and a hover of 60, the result is 180.
    return mRow.hoverFromTop ? edgeTop() - mRow.hover : edgeBottom() + mRow.hover;
}

IceVector3 cBs04Head::waveOffset(const IceVector3& heading, float wavePhase, float swayPhase, float waveAmp)
{
    // For heading (1,0), theta is 0 and the offset is (s2, s1): the bob is vertical. For heading
    // (0,1), theta is π/2 and the offset is (s2 − s1, 0): the bob runs along x.
    const float theta = std::atan2(heading.y, heading.x);
    const float s1 = std::sin(wavePhase) * waveAmp;
    const float s2 = std::sin(swayPhase) * kSwayAmp;
    return IceVector3(s2 - s1 * std::sin(theta), s1 * std::cos(theta), 0.0f);
}

void cBs04Head::posUpdate()
{
    IceVector3 heading = getHeading();
    // A zero heading is left unnormalised; atan2(0,0) is 0, so it bobs along y.
    const float length = std::sqrt(heading.x * heading.x + heading.y * heading.y + heading.z * heading.z);
    if (length != 0.0f)
    {
        heading = heading / length;
        setHeading(heading);
    }
    // Moves and drifts change the base point, and the bob and sway ride on top of it in the drawn
    // position.
    setPos(getBasePos() + waveOffset(heading, getWavePhase(), getSwayPhase(), getWaveAmp()));
}

// ---- Hooks ----

void cBs04Head::onKilled(const LastHit& lastHit)
{
    // A head still in the hit pass after its kill is killed again by every hit.
    if (hasPart(mRow.killed))
    {
        return;
    }
    // The killed bit is set first so that later hits return early; chkDie sees the same bit and
    // starts die.
    setPart(mRow.killed);
    clearHitFlags(kHitActive);
    setFinished();
    // Only the head whose row marks it as the defeat sets the defeated state and runs the common
    // kill.
    if (mRow.defeatOnKill)
    {
        setBossStateDefeated();
        cBsCommonBaseWork::onKilled(lastHit);
    }
}

void cBs04Head::makeFreezeInfo(FreezeParams& record)
{
    // The frozen block uses the row's two motions as indices into kMotions.
    const cActWork::FreezeBlock block =
        cEmKit::makeFreezeBlock(getSeq(), cBs04Names::kMotions[static_cast<size_t>(mRow.frozenMotions[0])],
                                cBs04Names::kMotions[static_cast<size_t>(mRow.frozenMotions[1])],
                                IceObjAdjust::Shape{0.0f, 0.0f, 0.0f, 0.0f});
    // The reset group is stopped while frozen, so this pulse holds for the whole freeze.
    mFrozenPulse = 1;
    captureFreezeState(record, block);
    setFrozenVulnerable(true);
    record.bodyAttribute = 0;
}

void cBs04Head::endFreeze(FreezeParams& record)
{
    // The neck is thawed first, so it comes back together with the head.
    if (cBs04HeadBody* neck = mNeckLink.get())
    {
        neck->thaw();
    }
    // The next pass of the relaunched coroutine clears this pulse after one frame.
    mThawedPulse = 1;
    setFrozenVulnerable(false);
    cBsCommonBaseWork::endFreeze(record);
    launchCoroutine(&cBs04Head::abnomalReset, new IceCoArgs, kGroupReset);
}

// ---- Coroutines ----

bool cBs04Head::abnomalReset(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // A coroutine launched during its group's run starts at once: the first clear waits a frame, so that
    // the neck, which updates after the head, sees the pulses of a thaw.
    for (;;)
    {
        ICE_CO_YIELD();
        mFrozenPulse = 0;
        mThawedPulse = 0;
    }
    ICE_CO_FINISH();
}

bool cBs04Head::chkDie(IceContext& ctx, IceContext::Stack& st)
{
    return cCommonBaseCoroutines::dieWhenKilled(
        *this, ctx, st, [](const cBs04Head& self) { return self.hasPart(self.mRow.killed); },
        &cBs04Head::die);
}

bool cBs04Head::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The x of the heading is forced to 1, while y and z are kept.
    prepareEntrance(mRow.waveSpeed, IceVector3(1.0f, getHeading().y, getHeading().z));
    while (!hasPart(kHeadsCreated))
    {
        ICE_CO_YIELD();
    }
    appearUnhurtable();
    // The head glides from right edge + 80 to right edge − enterToRight at hover height; for
    // example, with a right edge of 320 and enterToRight of 100, x goes from 400 to 220 over 120
    // frames.
    ICE_CO_CALL(&cBs04Base::hermite,
                new cBsMove::IceCoArgshermite(basePoint(), IceVector3(edgeRight() + kEnterFromRight, hoverY(), 0.0f),
                                              0.0f, IceVector3(edgeRight() - mRow.enterToRight, hoverY(), 0.0f),
                                              0.0f, kEnterFrames));
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kInPlaceWait));
    // Each head sets its own in-place bit and waits for the other's, so both roar in the same
    // frame.
    setPart(mRow.inPlace);
    while (!hasPart(mRow.otherInPlace))
    {
        ICE_CO_YIELD();
    }
    // The two roar together, but only one of them plays the sounds and shakes the camera.
    (void)playMotionIndex(mRow.flameMotions[1], true);
    setWaveActive(false);
    setAttacking(true);
    setBreathing(true);
    if (mRow.roars)
    {
        roarCues();
    }
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kRoarFrames));
    (void)playMotionIndex(mRow.flameMotions[2], true);
    setBreathing(false);
    // Waits for the end motion to finish before settling.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(restOfMotion()));
    // The glide starts from the drawn position, bob included, while the wave is off.
    ICE_CO_CALL(&cBs04Base::hermite,
                new cBsMove::IceCoArgshermite(basePoint(), IceVector3(getPos().x, getPos().y, 0.0f), 0.0f,
                                              IceVector3(edgeRight() - mRow.settleToRight, hoverY(), 0.0f), 0.0f,
                                              kSettleFrames));
    setWaveActive(true);
    setAttacking(false);
    getHitParams().bodyActive = 1;
    // The ready bit tells the controller that this head can take its turns.
    setPart(mRow.ready);
    ICE_ENTER_STATE(&cBs04Head::stay);
    ICE_CO_FINISH();
}

bool cBs04Head::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // The base stay only idles; head classes give their own.
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs04Head::flame(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceVector3 saved;
        IceVector3 target;
        float stream = 0.0f;
        float shot = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playMotionIndex(mRow.flameMotions[0], true);
    // The base point is saved so that the head can glide back to it after the breath.
    lo->saved = getBasePos();
    setWaveActive(false);
    setAttacking(true);
    playActionSound(kSoundFlame, kVoice1);
    // The held bob is added back, so that the mouth itself ends at bottom edge + flameY.
    lo->target = IceVector3(mRow.flameFromBase ? getBasePos().x : getPos().x,
                            edgeBottom() + mRow.flameY - getWaveAmp() * std::sin(getWavePhase()), 0.0f);
    ICE_CO_CALL(&cBs04Base::hermite,
                new cBsMove::IceCoArgshermite(basePoint(), getBasePos(), 0.0f, lo->target, 0.0f,
                                              cBsKit::byGameType(mRow.flameRise)));
    (void)playMotionIndex(mRow.flameMotions[1], true);
    setBreathing(true);
    lo->stream = mRow.flameStream;
    lo->shot = 0.0f;
    // shot starts at 0, so a ball flies on the first frame and then every 4 frames. With a time
    // step of 1 and a stream of 60, balls fly on frames 1, 5, …, 57 (15 balls) while the base
    // point drifts 6 px right.
    while (lo->stream > 0.0f)
    {
        lo->stream -= getTimeStep();
        lo->shot -= getTimeStep();
        setBasePos(getBasePos() + IceVector3(kFlameDrift, 0.0f, 0.0f));
        if (lo->shot <= 0.0f)
        {
            fireBall();
            lo->shot = kShotEvery;
        }
        ICE_CO_YIELD();
    }
    (void)playMotionIndex(mRow.flameMotions[2], true);
    setBreathing(false);
    // Glides back to the saved base point in 30 frames.
    ICE_CO_CALL(&cBs04Base::hermite, new cBsMove::IceCoArgshermite(basePoint(), getBasePos(), 0.0f, lo->saved,
                                                                   0.0f, kFlameReturn));
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(restOfMotion()));
    // The done bit tells the controller that this head's attack turn is over.
    setPart(mRow.done);
    setWaveActive(true);
    setAttacking(false);
    ICE_ENTER_STATE(&cBs04Head::stay);
    ICE_CO_FINISH();
}

bool cBs04Head::die(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceVector3 target;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // First of all, so that the controller never waits on the attack this death broke off.
    setPart(mRow.done);
    setBreathing(false);
    (void)playMotionIndex(mRow.deathMotions[0], true);
    playActionSound(mRow.deathSound, mRow.deathVoice);
    playActionSound(kSoundDeath2, kVoice6);
    playActionSound(kSoundDeath3, kVoice7);
    // Blinks the three additive colour components starting at kBlinkFirstComponent.
    for (int32_t c = 0; c < kBlinkComponents; ++c)
    {
        getColorCycle().setPulse(kBlinkFirstComponent + c, 0.0f, 1.0f, true, kBlinkPeriod, -1.0f);
    }
    // The shake bit in the effect word is what the controller's shake monitor follows.
    setEffect(kShake);
    setWaveActive(false);
    setAttacking(true);
    // For example, with a right edge of 320, deathFromRight of 80, a bottom edge of 0 and deathY
    // of 40, the death point is (240, 40).
    lo->target = IceVector3(edgeRight() - mRow.deathFromRight,
                            (mRow.deathFromTop ? edgeTop() : edgeBottom()) + mRow.deathY, 0.0f);
    ICE_CO_CALL(&cBs04Base::hermite,
                new cBsMove::IceCoArgshermite(basePoint(), getBasePos(), 0.0f, lo->target, 0.0f, kDeathMove));
    (void)playMotionIndex(mRow.deathMotions[1], true);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(restOfMotion()));
    for (int32_t c = 0; c < kBlinkComponents; ++c)
    {
        getColorCycle().stopChannel(kBlinkFirstComponent + c);
    }
    // The other head still fights: the room stops shaking while this one hangs.
    if (!hasPart(mRow.otherKilled) || hasPart(mRow.otherDown))
    {
        clearEffect(kShake);
    }
    // The down bit releases the other head if it is hanging in its own die; the two then exit
    // together.
    setPart(mRow.down);
    while (!hasPart(mRow.otherDown))
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cBs04Head::out);
    ICE_CO_FINISH();
}

bool cBs04Head::out(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceVector3 target;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (mRow.exitShakes)
    {
        setEffect(kShake);
    }
    // The exit target is right edge + 96, at the current height.
    lo->target = IceVector3(edgeRight() + kOutMargin, getBasePos().y, 0.0f);
    ICE_CO_CALL(&cBs04Base::hermite,
                new cBsMove::IceCoArgshermite(basePoint(), getBasePos(), 0.0f, lo->target, 0.0f, kOutMove));
    // The out bit is set before ending; the destructor ends the neck.
    setPart(mRow.out);
    if (mRow.exitShakes)
    {
        clearEffect(kShake);
    }
    requestEnd();
    ICE_CO_FINISH();
}

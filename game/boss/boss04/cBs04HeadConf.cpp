/*
 * Configures and drives boss 4's merged head, which waits for the controller's kMergedCreated flag
 * before it enters. app brings it in from the left edge and roars, then signals kMergedReady and
 * enables its body hit once kMergedPause is set. stay hands each attack request to flame, which
 * lights a flame pillar that posUpdate keeps on the head, drifts the head sideways and raises the
 * road request partway through. mPillarLink and mPillarOn carry the pillar across freezes. die
 * ends the pillar, bursts into bombs and cues the three neck segments' explosions one at a time.
 */
#include "game/boss/boss04/cBs04HeadConf.h"

#include "engine/core/IceCoroutine.h"
#include "game/actor/cEffVfxCmm.h"
#include "game/boss/boss04/cBs04Names.h"
#include "game/framework/sApplication.h"

namespace
{
using namespace cBs04Names;
using namespace cBs04Flags;

/// The neck's segments, nearest first.
constexpr unsigned kNeckSegments = 3;

// Builds one deathExplosion series around the head: count bombs of the given kind every interval,
// using the class's bomb offset and spread, with camera shake.
IceTask::IceCoArgs::SPtr bombSeries(uint32_t count, float interval, int32_t kind)
{
    auto* bombs = new cBs04Base::IceCoArgsdeathExplosion;
    bombs->count = count;
    bombs->interval = interval;
    bombs->offsetX = cBs04HeadConf::kBombOffsetX;
    bombs->offsetY = cBs04HeadConf::kBombOffsetY;
    bombs->spreadX = cBs04HeadConf::kBombSpreadX;
    bombs->spreadY = cBs04HeadConf::kBombSpreadY;
    bombs->kind = kind;
    bombs->shake = 1;
    return bombs;
}
} // namespace

// Sets only the type, motions, raised vital, neck variant and the killed and done flag names;
// unlike the lower head's row, defeatOnKill is set.
const cBs04Head::cRow cBs04HeadConf::kRow = []
{
    cRow row;
    row.typeIndex = 6;
    row.initialDirection = 0;
    row.firstMotion = kStayHeadC;
    row.frozenMotions[0] = kFrozenHeadC0;
    row.frozenMotions[1] = kFrozenHeadC1;
    row.raisedVital = 100;
    row.neckVariant = kNeckMerged;
    row.killed = kMergedKilled;
    row.done = kMergedAttackDone;
    row.defeatOnKill = true;
    return row;
}();

cBs04HeadConf* cBs04HeadConf::create(const IceVector3& pos, const IceWeakLink<cBs04Ctrl>& owner,
                                     uint32_t layerData)
{
    return new cBs04HeadConf(pos, owner, layerData);
}

cBs04HeadConf::cBs04HeadConf(const IceVector3& pos, const IceWeakLink<cBs04Ctrl>& owner, uint32_t layerData)
    : cBs04Head(kRow, owner, pos, layerData)
{
}

cBs04HeadConf::~cBs04HeadConf()
{
    mPillarLink.unlink();
}

// ---- The pillar ----

void cBs04HeadConf::lightPillar(float life)
{
    // The link stays empty when fireShot returns nothing or a shot that is not a cHitWork;
    // posUpdate and endPillar then leave it alone.
    mPillarLink = dynamic_cast<cHitWork*>(fireShot(cBs04ShotRequest::kFlamePillar, getPos(), 0, life));
    playActionSound(kSoundPillar, kVoice4);
}

void cBs04HeadConf::endPillar()
{
    // A pillar that is already ending is skipped. The link itself is kept, so posUpdate goes on
    // checking isEndRequested.
    if (cHitWork* pillar = mPillarLink.get(); pillar != nullptr && !pillar->isEndRequested())
    {
        vanishShot(*pillar);
    }
}

void cBs04HeadConf::posUpdate()
{
    cBs04Head::posUpdate();
    // The pillar is moved after the head's own update, so it stands at this frame's head position.
    if (cHitWork* pillar = mPillarLink.get(); pillar != nullptr && !pillar->isEndRequested())
    {
        pillar->setPos(getPos());
    }
}

void cBs04HeadConf::makeFreezeInfo(FreezeParams& record)
{
    cBs04Head::makeFreezeInfo(record);
    // mPillarOn stays 1 while the ice has put the pillar out, which is how endFreeze knows to
    // relight it.
    if (mPillarOn != 0)
    {
        endPillar();
    }
}

void cBs04HeadConf::endFreeze(FreezeParams& record)
{
    // The attack is still in its pillar: it goes on burning, long enough to outlast what is left of it
    // (the attack ends it). A head killed in its ice lights none: its death has begun.
    if (mPillarOn != 0 && !hasPart(kMergedKilled))
    {
        lightPillar(kThawPillarLife);
    }
    cBs04Head::endFreeze(record);
}

// ---- States ----

bool cBs04HeadConf::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    prepareEntrance(kWaveSpeed, IceVector3(kHeadingX, kHeadingY, getHeading().z));
    while (!hasPart(kMergedCreated))
    {
        ICE_CO_YIELD();
    }
    // It hurts on contact from now on, but cannot be hurt until the controller lets it attack.
    appearUnhurtable();
    // Slides in over kEnterFrames from kEnterFromLeft beyond the left edge to kEnterToLeft inside
    // it, kHoverY above the bottom, with zero tangents at both ends.
    ICE_CO_CALL(&cBs04Base::hermite,
                new cBsMove::IceCoArgshermite(
                    basePoint(), IceVector3(edgeLeft() - kEnterFromLeft, edgeBottom() + kHoverY, 0.0f), 0.0f,
                    IceVector3(edgeLeft() + kEnterToLeft, edgeBottom() + kHoverY, 0.0f), 0.0f, kEnterFrames));
    clearEffect(kShake);
    clearEffect(kStones);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kInPlaceWait));
    (void)playMotionIndex(kFlameHeadC, true);
    setWaveActive(false);
    // The neck segments follow the head's breathing flag, so they hold their fire pose for the
    // kRoarFrames of the roar.
    setBreathing(true);
    roarCues();
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kRoarFrames));
    (void)playMotionIndex(kFlameEndHeadC, true);
    setBreathing(false);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(restOfMotion()));
    setWaveActive(true);
    setPart(kMergedReady);
    while (!hasPart(kMergedPause))
    {
        ICE_CO_YIELD();
    }
    // Body hits are enabled only after kMergedPause; this ends the unhurtable stretch begun by
    // appearUnhurtable.
    getHitParams().bodyActive = 1;
    ICE_ENTER_STATE(&cBs04HeadConf::stay);
    ICE_CO_FINISH();
}

bool cBs04HeadConf::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (!hasPart(kMergedAttackRequest))
    {
        ICE_CO_YIELD();
    }
    // Clearing the request before entering flame serves it once; flame comes back here when it is
    // done.
    clearPart(kMergedAttackRequest);
    ICE_ENTER_STATE(&cBs04HeadConf::flame);
    ICE_CO_FINISH();
}

bool cBs04HeadConf::flame(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceVector3 saved;
        IceVector3 target;
        float life = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playMotionIndex(kFlameChargeHeadC, true);
    playActionSound(kSoundCharge1, kVoice3);
    playActionSound(kSoundCharge2, kVoice1);
    // Kept so that the return hermite brings the head back to where the attack began.
    lo->saved = getBasePos();
    setWaveActive(false);
    // The held bob is taken out of the aim (the sway stays), so that the mouth itself comes to the point.
    lo->target = getBasePos() - waveOffset(getHeading(), getWavePhase(), 0.0f, getWaveAmp());
    // In any game type but 0, the aim point sits kAimLower lower.
    if (cBsKit::gameType() != 0)
    {
        lo->target.y -= kAimLower;
    }
    ICE_CO_CALL(&cBs04Base::hermite, new cBsMove::IceCoArgshermite(basePoint(), getBasePos(), 0.0f,
                                                                   lo->target, 0.0f, kAimFrames));
    (void)playMotionIndex(kFlameHeadC, true);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kBreathBeforePillar));
    setBreathing(true);
    {
        sApplication* app = sApplication::instance();
        // Without an application instance the random part is 0, and the pillar's life is exactly
        // kPillarLifeBase frames.
        lo->life = (app != nullptr ? app->randomFloat() : 0.0f) * kPillarLifeRandom + kPillarLifeBase;
    }
    shakeCameraVertical(kPillarShake, kPillarShakeFrames);
    lightPillar(lo->life);
    mPillarOn = 1;
    // A life shorter than the lead gives a first drift of one step only.
    ICE_CO_CALL(&cBs04Base::constVelMove,
                new IceCoArgsconstVelMove(IceVector3(kDrift, 0.0f, 0.0f),
                                          lo->life - cBsKit::byGameType(kPillarLead)));
    lo->life -= cBsKit::byGameType(kPillarLead);
    // The two drifts together last life + kAfterLead frames. The road request is raised between
    // them, kPillarLead frames (by game type) before the pillar's life runs out, and the done bit
    // is cleared first.
    clearPart(kRoadDone);
    setPart(kRoadRequest);
    ICE_CO_CALL(&cBs04Base::constVelMove,
                new IceCoArgsconstVelMove(IceVector3(kDrift, 0.0f, 0.0f),
                                          cBsKit::byGameType(kPillarLead) + kAfterLead));
    endPillar();
    // Cleared right after the pillar is put out, so a freeze from here on relights nothing.
    mPillarOn = 0;
    (void)playMotionIndex(kFlameEndHeadC, true);
    setBreathing(false);
    ICE_CO_CALL(&cBs04Base::hermite, new cBsMove::IceCoArgshermite(basePoint(), getBasePos(), 0.0f, lo->saved,
                                                                   0.0f, kReturnFrames));
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(restOfMotion()));
    setPart(kMergedAttackDone);
    setWaveActive(true);
    ICE_ENTER_STATE(&cBs04HeadConf::stay);
    ICE_CO_FINISH();
}

bool cBs04HeadConf::die(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        unsigned segment = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The attack may be cut off mid-pillar, so breathing and the pillar are ended first. mPillarOn
    // is cleared so that a thaw relights nothing.
    setBreathing(false);
    endPillar();
    mPillarOn = 0;
    while (!hasPart(kFinalDeath))
    {
        ICE_CO_YIELD();
    }
    (void)playMotionIndex(kDeadReactionHeadC, true);
    playActionSound(kSoundDeathFirst, kVoice3);
    playActionSound(kSoundDeathMerged, kVoice5);
    playActionSound(kSoundDeath2, kVoice6);
    playActionSound(kSoundDeath3, kVoice7);
    ICE_CO_CALL(&cBs04Base::deathExplosion, bombSeries(kMediumBombs, kMediumEvery, cEffVfxCmm::kBombM));
    ICE_CO_CALL(&cBs04Base::deathExplosion, bombSeries(kLargeBombs, kLargeEvery, cEffVfxCmm::kBombL));
    // The closing burst puts one large bomb at each kLastBurst offset from the head, flattened to
    // z = 0 and drawn on kLastBurstDrawLayer.
    for (const auto& at : kLastBurst)
    {
        cEffVfxCmm::Spawn bomb;
        bomb.kind = cEffVfxCmm::kBombL;
        bomb.owner = getPlacement();
        bomb.position = getPos() + IceVector3(at[0], at[1], 0.0f);
        bomb.position.z = 0.0f;
        bomb.facing = 1.0f;
        bomb.drawLayer = kLastBurstDrawLayer;
        (void)cEffVfxCmm::spawn(bomb);
    }
    setVisible(false);
    // The neck goes off from the segment next to the head outwards, each on the one before it.
    for (lo->segment = 1; lo->segment <= kNeckSegments; ++lo->segment)
    {
        if (cBs04Ctrl* ctrl = owner())
        {
            (void)ctrl->flagString().set(kNeckCueBase + lo->segment);
        }
        while (owner() != nullptr && !owner()->flagString().test(kNeckDoneBase + lo->segment))
        {
            ICE_CO_YIELD();
        }
    }
    // Both effects are raised only after the last segment's done bit is set, or at once if the
    // controller is gone.
    setEffect(kMergedDeathEnd);
    setEffect(kMergedGone);
    ICE_CO_FINISH();
}

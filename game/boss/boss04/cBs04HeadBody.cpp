/*
 * Places and animates one segment of a boss-4 head's neck. A segment is built with its head link
 * and an index k. Its app state plays the variant's holding pose and, while k is above 1, creates
 * segment k − 1 as a child on the head's neck layer, so a neck started from its outermost segment
 * grows inward to k = 1. The nomal state then runs every frame: it places the segment from the
 * head's wave state, copies the head's visibility and hit state, and mirrors its attack, fire and
 * freeze pulses. In the merged head's final death it explodes when a cue bit is set in the
 * controller's flag string, and destruction passes down the mNextLink chain.
 */
#include "game/boss/boss04/cBs04HeadBody.h"

#include "engine/core/IceCoroutine.h"
#include "game/actor/cEffVfxCmm.h"
#include "game/boss/boss04/cBs04Ctrl.h"
#include "game/boss/boss04/cBs04Head.h"
#include "game/boss/boss04/cBs04Names.h"
#include "game/enemy/cEmKit.h"

#include <cstdio>

namespace
{
using namespace cBs04Names;
using namespace cBs04Flags;

/// One large bomb exactly at the segment, shaking the camera.
IceTask::IceCoArgs::SPtr oneBomb()
{
    // Only count, kind and shake are set here; explode hands this to deathExplosion once its delay
    // has passed.
    auto* bomb = new cBs04Base::IceCoArgsdeathExplosion;
    bomb->count = 1;
    bomb->kind = cEffVfxCmm::kBombL;
    bomb->shake = 1;
    return bomb;
}

// Resolves the head's controller for the base constructor. When the head link is already empty,
// the segment is built with a null owner, and the owner() checks in nomal and explode then skip
// the controller's flags.
cBs04Ctrl* ownerOf(const IceWeakLink<cBs04Head>& head)
{
    const cBs04Head* h = head.get();
    return h != nullptr ? h->getOwnerLink().get() : nullptr;
}
} // namespace

// Only the nearest segment of the first two heads' necks takes the attack pose; every segment breathes fire.
const cBs04HeadBody::cVariant cBs04HeadBody::kVariants[kVariantCount] = {
    {{kStayBodyB1,
      kAttackBodyB1,
      kStayBodyB1,
      kFireBodyB1,
      kAttackBodyB1,
      {kFrozenBodyB1_0, kFrozenBodyB1_1},
      true},
     {kStayBodyB2,
      kStayBodyB2,
      kStayBodyB2,
      kFireBodyB2,
      kStayBodyB2,
      {kFrozenBodyB2_0, kFrozenBodyB2_1},
      false},
     1},
    {{kStayBodyA1,
      kAttackBodyA1,
      kStayBodyA1,
      kFireBodyA1,
      kAttackBodyA1,
      {kFrozenBodyA1_0, kFrozenBodyA1_1},
      true},
     {kStayBodyA2,
      kStayBodyA2,
      kStayBodyA2,
      kFireBodyA2,
      kStayBodyA2,
      {kFrozenBodyA2_0, kFrozenBodyA2_1},
      false},
     1},
    {{kStayBigBodyB,
      kStayBigBodyB,
      kStayBigBodyB,
      kFireBigBodyB,
      kStayBigBodyB,
      {kFrozenBigBody0, kFrozenBigBody1},
      false},
     {kStayBigBodyB,
      kStayBigBodyB,
      kStayBigBodyB,
      kFireBigBodyB,
      kStayBigBodyB,
      {kFrozenBigBody0, kFrozenBigBody1},
      false},
     0},
};

// Shared by every segment; app replaces its first motion with the variant's holding pose before
// nomal runs.
const cBsCommonBaseWork::cParamRow cBs04HeadBody::kParams = partRow({.typeIndex = kTypeIndex,
                                                                    .hitParamId = kHitParamContact,
                                                                    .drawPriority = kBodyDrawPriority,
                                                                    .firstMotion = kStayBigBodyA,
                                                                    .initialDirection = 0});

cBs04HeadBody* cBs04HeadBody::create(const IceVector3& pos, uint32_t k, const IceWeakLink<cBs04Head>& head,
                                     uint32_t layerData, uint32_t variant)
{
    // Attaching the result is up to the caller; app does it for each inner segment through
    // addChildWork.
    return new cBs04HeadBody(head, pos, k, variant, layerData);
}

cBs04HeadBody::cBs04HeadBody(const IceWeakLink<cBs04Head>& head, const IceVector3& pos, uint32_t k,
                             uint32_t variant, uint32_t layerData)
    : cBs04Base(ownerOf(head), pos, variant, 0, 0, 0, layerData, kParams), mIndex(k), mHeadLink(head)
{
    // The watcher runs in its own coroutine group beside the state coroutines, so a segment whose
    // head disappears is asked to end even while nomal is parked in explode's waits.
    launchCoroutine(&cBs04HeadBody::watchHead, new IceCoArgs, kGroupWatch);
}

cBs04HeadBody::~cBs04HeadBody()
{
    // The next segment is asked to end rather than deleted, and its own destructor then does the
    // same: ending segment 3 ends 2, and 2's destructor ends 1.
    if (cBs04HeadBody* next = mNextLink.get(); next != nullptr && !next->isEndRequested())
    {
        next->requestEnd();
    }
    mNextLink.unlink();
    mHeadLink.unlink();
}

cBs04Head* cBs04HeadBody::getHead() const
{
    return mHeadLink.get();
}

cBs04Head* cBs04HeadBody::liveHead()
{
    // Called at the top of every state step; the end is requested only once, and later calls after
    // the head is gone just return null.
    cBs04Head* head = mHeadLink.get();
    if (head == nullptr && !isEndRequested())
    {
        requestEnd();
    }
    return head;
}

const cBs04HeadBody::cPoses& cBs04HeadBody::poses() const
{
    // An unknown variant falls back to row 0 here, so callers get a valid reference even before
    // app ends such a segment.
    const cVariant& variant = kVariants[isKnownVariant() ? getFlags() : 0];
    // Only k = 1 uses the nearest poses. In variants 0 and 1 that is the one row with
    // watchesAttack set; variant 2 has the same poses in both rows.
    return mIndex == 1 ? variant.nearest : variant.farther;
}

void cBs04HeadBody::posUpdate()
{
    const cBs04Head* head = liveHead();
    if (head == nullptr)
    {
        return;
    }
    // Each step outward moves the segment kSpacing further along the heading and shifts its wave.
    // For k = 2 the base is 96 px along the heading and both phases are offset by 1.6 rad, so the
    // neck trails the head's bob as a travelling wave.
    const float k = static_cast<float>(mIndex);
    const float lag = k * kLagPerStep;
    const IceVector3 base = head->getBasePos() + head->getHeading() * (k * kSpacing);
    setPos(base + cBs04Head::waveOffset(head->getHeading(), lag + head->getWavePhase(),
                                        lag + head->getSwayPhase(), head->getWaveAmp()));
}

void cBs04HeadBody::makeFreezeInfo(FreezeParams& record)
{
    const cPoses& p = poses();
    // The freeze block uses the variant's two frozen motions with a zero adjustment shape. The
    // segment can be hurt while frozen, and the record's body attribute is cleared.
    captureFreezeState(record, cEmKit::makeFreezeBlock(getSeq(), kMotions[static_cast<size_t>(p.frozen[0])],
                                                       kMotions[static_cast<size_t>(p.frozen[1])],
                                                       IceObjAdjust::Shape{0.0f, 0.0f, 0.0f, 0.0f}));
    setFrozenVulnerable(true);
    record.bodyAttribute = 0;
}

void cBs04HeadBody::endFreeze(FreezeParams& record)
{
    // The thaw runs down the neck.
    if (cBs04HeadBody* next = mNextLink.get())
    {
        next->thaw();
    }
    cBsCommonBaseWork::endFreeze(record);
}

void cBs04HeadBody::followPose(const cBs04Head& head)
{
    const cPoses& p = poses();
    const uint8_t attacking = head.isAttacking() ? 1 : 0;
    const uint8_t breathing = head.isBreathing() ? 1 : 0;
    // A pose is played only when a pulse changes, which keeps a pose from restarting every frame.
    // Segments without watchesAttack never write mLastAttacking, so it stays 0 for them.
    if (p.watchesAttack && attacking != mLastAttacking)
    {
        (void)playMotionIndex(attacking != 0 ? p.attackOn : p.attackOff, true);
    }
    if (breathing != mLastBreathing)
    {
        (void)playMotionIndex(breathing != 0 ? p.fireOn : p.fireOff, true);
    }
    if (p.watchesAttack)
    {
        mLastAttacking = attacking;
    }
    mLastBreathing = breathing;
}

void cBs04HeadBody::followFreeze(const cBs04Head& head)
{
    // In the frame the head thaws both its pulses are up (the frozen one is cleared a frame later): the
    // thaw wins, or the segment would freeze again for a whole freeze of its own.
    if (head.isThawedPulse())
    {
        thaw();
    }
    else if (head.isFrozenPulse() && !isFrozen())
    {
        startFrozen();
    }
}

bool cBs04HeadBody::watchHead(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Yields while the head lives; by the time the loop exits, liveHead has already requested the
    // end.
    while (liveHead() != nullptr)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs04HeadBody::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Stops before the variant is used below to index kVariants; the message prints the
    // out-of-range value.
    if (!isKnownVariant())
    {
        std::fprintf(stderr, "game: boss 4's neck segment has no variant %u; it ends.\n",
                     static_cast<unsigned>(getFlags()));
        requestEnd();
        ICE_CO_END();
    }
    // A head that is already gone at this point ends the segment without placing it.
    if (liveHead() == nullptr)
    {
        ICE_CO_END();
    }
    posUpdate();
    (void)playMotionIndex(poses().stay, true);
    setDirection(kVariants[getFlags()].facing);
    // Segment k spawns k − 1 at its own position on the head's neck layer, passing the same head
    // link, placement and variant; the chain stops at k = 1. Without a layer host the transform is
    // null.
    if (mIndex > 1)
    {
        IceWorkBase::IceLayerHost* host = IceWorkBase::getLayerHost();
        IceObjParams* transform = host != nullptr ? host->getLayerParams(cBs04Head::kNeckLayer) : nullptr;
        cBs04HeadBody* next = create(getPos(), mIndex - 1, mHeadLink, getPlacement(), getFlags());
        mNextLink = next;
        addChildWork(next, transform);
        next->setTransformParent(transform);
    }
    ICE_ENTER_STATE(&cBs04HeadBody::nomal);
    ICE_CO_FINISH();
}

bool cBs04HeadBody::explode(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Waits kExplosionDelay frames after the cue and drops the bomb, then sets this segment's done
    // bit. The merged head's die loop waits on that bit before it cues the next segment.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kExplosionDelay));
    ICE_CO_CALL(&cBs04Base::deathExplosion, oneBomb());
    if (cBs04Ctrl* ctrl = owner())
    {
        (void)ctrl->flagString().set(kNeckDoneBase + mIndex);
    }
    setVisible(false);
    ICE_CO_FINISH();
}

bool cBs04HeadBody::nomal(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        bool explodes = false;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (liveHead() == nullptr)
        {
            ICE_CO_END();
        }
        posUpdate();
        lo->explodes = false;
        // Before the final death the segment is shown exactly when its head is. Afterwards it
        // holds the big-body fire motion and tests its own cue and done bits: segment 2, for
        // example, explodes once kNeckCueBase + 2 is set, as long as kNeckDoneBase + 2 is not.
        if (cBs04Ctrl* ctrl = owner(); ctrl == nullptr || !ctrl->partFlags().has(kFinalDeath))
        {
            setVisible(getHead()->isVisible());
        }
        else
        {
            (void)playMotionIndex(kFireBigBodyB, false);
            const cBs04FlagString bits = ctrl->flagString();
            lo->explodes = bits.test(kNeckCueBase + mIndex) && !bits.test(kNeckDoneBase + mIndex);
        }
        if (lo->explodes)
        {
            ICE_CO_CALL(&cBs04HeadBody::explode, new IceCoArgs);
            // explode's waits span many frames, so the head is checked again before it is
            // dereferenced below.
            if (liveHead() == nullptr)
            {
                ICE_CO_END();
            }
        }
        {
            cBs04Head& head = *getHead();
            // The hit-active flag and the attack and body activity are copied from the head every
            // frame, so the segment's hit state follows its head's.
            if ((head.getHitFlags() & kHitActive) != 0)
            {
                addHitFlags(kHitActive);
            }
            else
            {
                clearHitFlags(kHitActive);
            }
            getHitParams().attackActive = head.getHitParams().attackActive;
            getHitParams().bodyActive = head.getHitParams().bodyActive;
            followPose(head);
            followFreeze(head);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

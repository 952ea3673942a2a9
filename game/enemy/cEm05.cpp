/*
 * Builds and runs each segment of a stacked-shooter column. The placed bottom segment (worker 0)
 * constructs the segments above it in buildColumn and links them through weak bottom, below and
 * above links. Each segment then runs main, which starts stay and the per-frame post-processes;
 * stay hands over to attack when the player is in reach, and attack fires one or three shots
 * before returning to stay. A defeat switches to dead, which kills both neighbours after its
 * delay, so the death spreads along the column. The bottom segment ends once isColumnFinished
 * holds, and workerPostProc ends each upper segment together with its bottom.
 */
#include "game/enemy/cEm05.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceTaskNode.h"
#include "engine/world/IceSceneContext.h"
#include "game/actor/cEffVfxCmm.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/shot/cEshEm05.h"
#include "game/framework/cUnitSheet.h"

#include <cmath>
#include <cstdio>

namespace
{
// Lifts the centre 8 px above the position; set as the centre offset in the constructor.
const IceVector3 kEm05CentreOffset(0.0f, 8.0f, 0.0f);

// A body whose getNext returns itself counts as unlinked, as does a null one; dead only shatters
// ice on a linked body.
bool isEm05BodyLinked(const IceObjAdjust* body)
{
    return body != nullptr && body->getNext() != body;
}
} // namespace

cEm05::cEm05(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
             uint32_t worker, int32_t index)
    : cEmWork(flags, p1, p2, p3, layerData), mWorker(worker), mIndex(index)
{
    setTypeIndex(kIndex);
    setParamId(kHitParamId);
    // Only the placed segment builds; the segments it builds pass worker 1, so none of them starts
    // a column of its own.
    if (worker == 0)
    {
        buildColumn(pos);
    }
    if (!cEmKit::holdSprites(*this, mSeq, kSpriteSet, kDrawLayer))
    {
        // Without its sprites it could neither be seen nor hit: it leaves, and the segments above it with it.
        cEmKit::leaveForMissingSprites(*this, "cEm05", kSpriteSet, "the column");
        return;
    }
    playMotion(cEm05Names::kStay);
    setMoveBody(kMoveBody);
    setCenterOffset(kEm05CentreOffset);
    setViewRect(&kViewRect);
    setObjAdjust(kPlatform, kPlatformAttribute);
    // Flags pick the pattern. 0 is one shot with the bottom facing right, 1 is one shot facing
    // left, 2 is triple facing right, 3 is triple facing left.
    mTripleShot = flags == 2 || flags == 3 ? 1 : 0;
    setDirection(segmentDirection(flags, index));
    setFlipOnTurn(true);
    IceObjMotion& motion = getMotion();
    // The magnitude is taken first, so the sign set next depends only on the facing, whatever the
    // scale held before.
    const float scale = std::fabs(motion.getValue(IceObjMotion::kScaleX));
    motion.setValue(IceObjMotion::kScaleX, getDirection() == 1 ? -scale : scale);
    setPos(pos);
    motion.apply();
}

cEm05::~cEm05()
{
    mSeq.release();
}

IceWorkBase* cEm05::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                           uint32_t p3, uint32_t layerHash)
{
    // A placed object is always a bottom segment: worker 0, index 0.
    return new cEm05(pos, flags, p1, p2, p3, layerHash, 0, 0);
}

int32_t cEm05::segmentCount(uint32_t p1)
{
    if (p1 <= 1)
    {
        return 1;
    }
    return p1 == 2 ? 2 : kMaxSegments;
}

int32_t cEm05::segmentDirection(uint32_t flags, int32_t index)
{
    const int32_t bottom = flags == 1 || flags == 3 ? 1 : 0;
    // Facings alternate up the column. With flags 1 the indices 0, 1, 2 face 1, 0, 1; with flags 0
    // they face 0, 1, 0.
    return bottom ^ (index & 1);
}

void cEm05::buildColumn(const IceVector3& pos)
{
    // Starting at this links the first built segment to the bottom.
    cEm05* below = this;
    const int32_t count = segmentCount(getP1());
    for (int32_t i = 1; i < count; ++i)
    {
        // Segment i stands kSegmentGap * i from the bottom's y, e.g. 100, 116, 132 for three
        // segments. Each copies the bottom's flags, p-words and placement, so it shares the shot
        // pattern and takes its facing from its index.
        auto* segment = new cEm05(IceVector3(pos.x, pos.y + kSegmentGap * static_cast<float>(i), pos.z), getFlags(),
                                  getP1(), getP2(), getP3(), getPlacement(), 1, i);
        segment->mBottom = this;
        segment->mBelow = below;
        below->mAbove = segment;
        // Without a scene the segment is freed, and the links to it read empty.
        if (!attachToLayerOrFree(segment, kLayer))
        {
            // Building stops at the first failed attach, so the column stays shorter.
            return;
        }
        const IceSceneContext* scene = IceSSceneContext::current();
        // In an immediate-run scene the new segment's task tree is updated here, right after it is
        // attached.
        if (scene != nullptr && scene->isImmediateRun())
        {
            IceTaskNode::updateTree(segment);
        }
        below = segment;
    }
}

bool cEm05::isColumnFinished() const
{
    const cEm05* segment = this;
    // Walks up while each segment is dying and done. An empty above-link ends the walk, so the
    // result is true. In a three-segment column whose middle is still in its death delay, the walk
    // stops at the middle and the result is false.
    while (segment != nullptr && segment->isDying() && segment->isDeathFinished())
    {
        segment = segment->getAbove();
    }
    return segment == nullptr;
}

void cEm05::fireShot()
{
    cEshEm05::Desc desc;
    desc.layerData = getPlacement();
    const IceVector3 at = getPos();
    // Facing 0 fires from 6 px toward +x, facing 1 from 6 px toward −x, and always 8 px up.
    const float forward = getDirection() == 0 ? kMuzzleForward : -kMuzzleForward;
    desc.position = IceVector3(at.x + forward, at.y + kMuzzleUp, at.z);
    desc.direction = getDirection();
    (void)cEshEm05::create(desc);
    cEmKit::playSound(*this, {kSoundShot, kSoundShotFlags});
}

void cEm05::makeFreezeInfo(FreezeParams& record)
{
    // The freeze poses are frozen0 and frozen1, with the platform as the ice shape.
    captureFreezeState(record, cEmKit::makeFreezeBlock(mSeq, cEm05Names::kFrozen0, cEm05Names::kFrozen1, kPlatform));
}

void cEm05::makeWinceInfo(FreezeParams& record)
{
    // A wince holds the sequence and label playing now rather than a dedicated motion.
    FreezeBlock request;
    request.seq = mSeq.getObjSeq();
    request.label = mSeq.getLabel();
    captureFreezeState(record, request);
}

void cEm05::onDefeated(const RewardBlock& /*block*/)
{
    if (mDying != 0)
    {
        return;
    }
    mDying = 1;
    // Read before setFrozen(false) clears it, so dead can still shatter the ice.
    mWasFrozen = isFrozen() ? 1 : 0;
    // A segment killed through its neighbour may be frozen: its freeze ends now, as a fatal hit's would, so
    // the death is not held until the thaw.
    setFrozen(false);
    setWincing(false);
    startState(&cEm05::dead);
}

bool cEm05::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Upper segments also get workerPostProc; every segment gets postProc. Both run in the
    // post-process group.
    startState(&cEm05::stay);
    if (mWorker != 0)
    {
        launchCoroutine(&cEm05::workerPostProc, new IceCoArgs, kGroupTablePostProc);
    }
    launchCoroutine(&cEm05::postProc, new IceCoArgs, kGroupTablePostProc);
    ICE_CO_FINISH();
}

bool cEm05::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    playMotion(cEm05Names::kStay);
    // Each entry to stay, including each return from attack, rests 120 frames before it polls for
    // the player every frame.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kStayFrames));
    for (;;)
    {
        if (isPlayerInReach())
        {
            startState(&cEm05::attack);
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm05::attack(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t shotsLeft = 0;
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    playMotion(cEm05Names::kStandby);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kStandbyFrames));
    // Three shots with the triple pattern, otherwise one; with one shot the loop breaks right
    // after firing.
    lo->shotsLeft = mTripleShot != 0 ? kTripleShots : 1;
    for (;;)
    {
        playMotion(cEm05Names::kAttack);
        fireShot();
        --lo->shotsLeft;
        if (lo->shotsLeft <= 0)
        {
            break;
        }
        // One timer spans both waits, so shots are kShotGap apart in all. If the attack motion
        // ends after 20 frames, standby fills the remaining 40; an attack motion longer than 60
        // frames is cut off by the standby call.
        lo->timer = 0.0f;
        while (!isShotSeqEnded(mSeq.getObjSeq()) && lo->timer < kShotGap)
        {
            lo->timer += getTimeStep();
            ICE_CO_YIELD();
        }
        playMotion(cEm05Names::kStandby);
        while (lo->timer < kShotGap)
        {
            lo->timer += getTimeStep();
            ICE_CO_YIELD();
        }
    }
    // After the last shot it waits for the attack motion to end before resting.
    while (!isShotSeqEnded(mSeq.getObjSeq()))
    {
        ICE_CO_YIELD();
    }
    startState(&cEm05::stay);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm05::dead(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (mWasFrozen != 0 && isEm05BodyLinked(getObjAdjust()))
    {
        shatterIce(getObjAdjust()->getShape());
    }
    (void)cEffVfxCmm::spawnAt(kDeathEffectKind, getPlacement(), getCenterPos(), 1.0f, 0.0f);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kDeathFrames));
    setVisible(false);
    // Each neighbour not yet dying is killed after this segment's 6-frame delay, so the death
    // climbs or descends one segment per delay. The mDying check keeps the chain from turning back
    // to its source.
    for (cEm05* neighbour : {getBelow(), getAbove()})
    {
        if (neighbour != nullptr && neighbour->mDying == 0)
        {
            neighbour->onKilled({});
        }
    }
    addScore(0, 0);
    // Read by isColumnFinished from the bottom.
    mDeathFinished = 1;
    for (;;)
    {
        // The bottom segment leaves once the whole column has died; the others leave with it.
        if (mWorker == 0 && isColumnFinished())
        {
            requestEnd();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm05::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        cEmKit::postStep(*this, kMoveBody, 0);
        // On the ground, a running vertical channel is stopped. In the air, a fall starts only
        // when no vertical channel runs, so it is not restarted every frame.
        if (isOnGroundFlag() != 0)
        {
            if (hasMotionChannel(IceObjMotion::kPosY))
            {
                getMotion().stopMove();
            }
        }
        else if (!hasMotionChannel(IceObjMotion::kPosY))
        {
            startFallMotion();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm05::workerPostProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            const cEm05* bottom = getBottom();
            // An empty bottom link or an ending bottom ends this segment too.
            if (bottom == nullptr || bottom->isEndRequested())
            {
                requestEnd();
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kEm05Types[] = {cEm05::kType};
constexpr uint32_t kEm05Sounds[] = {cEm05::kSoundShot, cEshEm05::kSoundEnd};
constexpr const cUnitSheet* kEm05Uses[] = {&cUnitSheets::kActorBase};
} // namespace

// Registers the type, its shot sound and the shot's end sound, and its dependence on the actor
// base.
const cUnitSheet cUnitSheets::kEm05 = {"enemy 05", kEm05Types, kEm05Sounds, kEm05Uses, {}};

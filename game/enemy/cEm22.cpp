/*
 * Runs enemy 22, a neck enemy built from an invisible controller and a chain of separate works: a
 * head in slot 0 and body segments in the other slots. Each frame the controller's postProc grows
 * the chain out once the enemy's origin is on screen, sways it and eases every part toward its
 * place. The stay and head-move states walk a random row of a four-row pattern to lift and lower
 * the head. At the end of each row, when facing the player, the controller has the head fire a
 * shot, and the head hands control back through resumeStay. Hits, death, wince and freezing are
 * shared: parts forward hits to the controller, and the controller forwards death and freezing to
 * every part.
 */
#include "game/enemy/cEm22.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/enemy/shot/cEsh22.h"
#include "game/enemy/shot/cEshBurstShell.h"
#include "game/framework/cGameData.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sParamInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace
{
constexpr float kEm22Pi = std::numbers::pi_v<float>;

/// The head moves' timing: frames, how far the chain pulls in at mid-move, the lift's goal and whether the
/// move ends early at that goal.
struct cEm22MoveRow
{
    float frames;
    float pull;
    float goal;
    bool half;
};
// Indexed by move & 3. Mid-move the spread is 1 - pull, for example 0.75 in row 0. Rows 1 and 3
// end as soon as the lift reaches their goal, so they can stop before their 30 frames.
constexpr std::array<cEm22MoveRow, 4> kEm22MoveRows = {{
    {60.0f, 0.25f, 1.0f, false},
    {30.0f, 0.125f, 1.0f, true},
    {60.0f, 0.25f, 0.0f, false},
    {30.0f, 0.125f, 0.0f, true},
}};

/// Mirrors the horizontal scale to the work's facing.
void faceScale(cActWork& work)
{
    IceObjMotion& motion = work.getMotion();
    const float scale = std::fabs(motion.getValue(IceObjMotion::kScaleX));
    // The magnitude of the scale is kept and only its sign follows the facing: direction 1 gets a
    // negative horizontal scale.
    motion.setValue(IceObjMotion::kScaleX, work.getDirection() == 1 ? -scale : scale);
}
} // namespace

// ---- iEm22Parts ----

iEm22Parts::iEm22Parts(cEm22* owner, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cEmWork(flags, p1, p2, p3, layerData), mOwner(owner)
{
    // A part starts where its controller stands and faces the same way, so its first eased
    // placement begins from the controller's origin.
    if (owner != nullptr)
    {
        setPos(owner->getPos());
        setDirection(owner->getDirection());
    }
    setFlipOnTurn(true);
    faceScale(*this);
    addHitFlags(kHitActive);
    setVisible(true);
}

iEm22Parts::~iEm22Parts()
{
    // The sequence is released and the back link to the controller is dropped, so a part that
    // outlives its controller holds nothing of it.
    mSeq.release();
    mOwner.unlink();
}

bool iEm22Parts::setUpPart(int32_t hitParamId, uint32_t motion, int32_t drawLayer)
{
    setCenterOffset(IceVector3());
    setViewRect(&kViewRect);
    // With the sprite set missing, the part logs and leaves and answers false; the controller
    // notices this through the head's empty sequence.
    if (!cEmKit::setLook(*this, mSeq, {kIndex, hitParamId, kSpriteSet, drawLayer}))
    {
        cEmKit::leaveForMissingSprites(*this, "cEm22", kSpriteSet, "the neck");
        return false;
    }
    (void)mSeq.play(motion, true);
    getMotion().apply();
    return true;
}

bool iEm22Parts::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The part's postProc only idles, because the controller's placeParts sets every part's
    // position.
    partSetup();
    launchCoroutine(&iEm22Parts::postProc, new IceCoArgs, kGroupTablePostProc);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool iEm22Parts::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The controller places the parts.
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void iEm22Parts::applyHits(PartnerMap& partners)
{
    // A hit on any part counts against the whole enemy, so it goes to the controller as long as
    // the controller still exists.
    IceTSharedPointer<cEm22> owner = mOwner.lock();
    if (owner)
    {
        owner->applyHits(partners);
    }
}

void iEm22Parts::onDefeated(const RewardBlock& block)
{
    // Only a defeat with rewards turned on drops items; the blood or shattered ice and the removal
    // happen either way.
    if (block.rewardsOn != 0)
    {
        addScore(0, 0);
        const ItemFactory factory = getItemFactory();
        if (factory != nullptr && IceWorkBase::getLayerHost() != nullptr)
        {
            for (int32_t i = 0; i < kItemsPerPart; ++i)
            {
                ItemRequest request;
                request.id = mDropKind;
                request.position = getPos();
                // Each item lies kItemSpacing further behind the part than the one before, with
                // item 0 on the part's own position.
                request.position.x -= facingSign() * kItemSpacing * static_cast<float>(i);
                request.spawnMode = kItemSpawnDropped;
                request.owner = getPlacement();
                if (cWork* item = factory(request))
                {
                    item->attachToLayer(kItemLayer, nullptr, true);
                }
            }
        }
    }
    // A frozen part shatters its ice block instead of leaving the blood effect.
    if (!shatterIceIfFrozen())
    {
        spawnDeadEffect(kEffectBlood, getCenterPos());
    }
    requestEnd();
}

void iEm22Parts::makeWinceInfo(FreezeParams& record)
{
    FreezeBlock request;
    // The current sequence and label are captured as they are, so the wince holds whatever
    // animation was playing.
    request.seq = mSeq.getObjSeq();
    request.label = mSeq.getLabel();
    captureFreezeState(record, request);
}

void iEm22Parts::makePartFreeze(FreezeParams& record, uint32_t freezeMotion, uint32_t thawMotion,
                                const IceObjAdjust::Shape& box)
{
    // The record is reset before use, so nothing from an earlier freeze is carried over; the
    // attack boxes that were active are saved into it.
    record = FreezeParams();
    record.savedAttackBoxes = getHitParams().attackActive;
    captureFreezeState(record, cEmKit::makeFreezeBlock(mSeq, freezeMotion, thawMotion, box));
}

// ---- cEm22Head ----

cEm22Head::cEm22Head(cEm22* owner, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : iEm22Parts(owner, flags, p1, p2, p3, layerData)
{
    (void)setUpPart(kHitParamId, cEm22Names::kHead, kDrawLayer);
}

void cEm22Head::makeFreezeInfo(FreezeParams& record)
{
    makePartFreeze(record, cEm22Names::kFrozen0, cEm22Names::kFrozen1, kIceBlock);
}

void cEm22Head::partCommand(int32_t command)
{
    // Any other command is ignored.
    if (command == kCommandShoot)
    {
        startState(&cEm22Head::shotState);
    }
}

bool cEm22Head::shotState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // A head whose controller is gone ends here without shooting.
    if (getOwner() == nullptr)
    {
        ICE_CO_END();
    }
    cEmKit::playSound(*this, {kSoundCharge, kSoundChargeFlags});
    (void)mSeq.play(cEm22Names::kShotStart0, true);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kChargeFrames));
    if (IceObjSeq* seq = mSeq.getObjSeq())
    {
        // The sequence's time scale stays at 0 through the shot_start1 hold and goes back to 1
        // before the shot motion plays.
        seq->setTimeScale(0.0f);
    }
    (void)mSeq.play(cEm22Names::kShotStart1, true);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kHoldFrames));
    if (IceObjSeq* seq = mSeq.getObjSeq())
    {
        seq->setTimeScale(1.0f);
    }
    cEmKit::playSound(*this, {kSoundShot, kSoundShotFlags});
    (void)mSeq.play(cEm22Names::kShot, true);
    {
        // A head without the muzzle node fires from its centre.
        IceVector3 at = cEmKit::muzzle(mSeq, cEm22Names::kShellPos, *this);
        // The spawn point is shifted by kMuzzleDrop in y from the muzzle node, or from the centre
        // when the node is missing.
        at.y -= kMuzzleDrop;
        (void)cEshWork::attachToShotLayer(new cEsh22(at, getDirection(), getPlacement()));
    }
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kShotFrames));
    (void)mSeq.play(cEm22Names::kHead, true);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kRecoverFrames));
    // Handing control back restarts the controller's stay state, which ends its idling shotState.
    if (cEm22* owner = getOwner())
    {
        owner->resumeStay();
    }
    ICE_CO_FINISH();
}

// ---- cEm22Body ----

cEm22Body::cEm22Body(cEm22* owner, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : iEm22Parts(owner, flags, p1, p2, p3, layerData)
{
    (void)setUpPart(kHitParamId, cEm22Names::kBody, kDrawLayer);
}

bool cEm22Body::canHitTarget(cHitWork* attacker, const IceHitRecord& record)
{
    // Ordinary attacks pass through a body segment: only a freezing one, or any while it is frozen, lands.
    return (isFrozen() || isFreezingHit(record)) && iEm22Parts::canHitTarget(attacker, record);
}

void cEm22Body::makeFreezeInfo(FreezeParams& record)
{
    makePartFreeze(record, cEm22Names::kFrozen2, cEm22Names::kFrozen3, kIceBlock);
}

// ---- cEm22 ----

cEm22::cEm22(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cEmWork(flags, p1, p2, 0, layerData)
{
    // Flags past the four chains (their meaning is not defined) take the first one, with a log line.
    mChain = cEmKit::tableAt(flags, kChains, kChains[0], "cEm22");
    setTypeIndex(kIndex);
    setCenterOffset(IceVector3(0.0f, 24.0f, 0.0f));
    setViewRect(&kViewRect);
    setPos(pos);
    setDirection(mChain.direction);
    setFlipOnTurn(true);
    faceScale(*this);
    getMotion().apply();
    // The controller itself is never drawn, and until main runs it cannot be hit either; only its
    // parts show.
    clearHitFlags(kHitActive);
    setVisible(false);
    auto attachPart = [&](size_t slot, iEm22Parts* part)
    {
        mParts[slot] = part;
        (void)attachToLayerOrFree(part, kLayer);
    };
    // The head is put in slot 0 first, then body segments fill the slots from the last one down to
    // slot 1.
    attachPart(0, new cEm22Head(this, flags, p1, p2, p3, layerData));
    for (size_t slot = kPartCount - 1; slot >= 1; --slot)
    {
        attachPart(slot, new cEm22Body(this, flags, p1, p2, p3, layerData));
    }
    // The head is checked because every part uses the same sprite set.
    if (mParts[0]->getObjSeq().getObjSeq() == nullptr)
    {
        // The parts could not be made (their sprite set is missing): the enemy leaves with them.
        requestEnd();
    }
    sApplication* application = sApplication::instance();
    // The starting pattern row is random in 0..3, or 0 without an application; the step starts at
    // -1 so that stayState's first increment lands on step 0.
    mPatternRow = application != nullptr ? static_cast<int32_t>(application->random(0) & 3u) : 0;
    mPatternStep = -1;
    mRise = 0.0f;
    mHeadLift = 0.0f;
}

cEm22::~cEm22()
{
    // Every part that is still held is told to end and its reference is dropped, so no segment
    // stays behind without its controller.
    for (IceTSharedPointer<iEm22Parts>& part : mParts)
    {
        if (part)
        {
            part->requestEnd();
        }
        part = nullptr;
    }
}

bool cEm22::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The enemy becomes hittable and visible only when it starts running, not when it is built.
    addHitFlags(kHitActive);
    setVisible(true);
    startState(&cEm22::stayState);
    launchCoroutine(&cEm22::postProc, new IceCoArgs, kGroupTablePostProc);
    ICE_CO_FINISH();
}

bool cEm22::isOriginOnScreen() const
{
    const sApplication* application = sApplication::instance();
    if (application == nullptr)
    {
        return false;
    }
    const IceVector3 at = getLocalMatrix().getTranslation();
    // Only the origin counts, with strict bounds, so an origin lying exactly on a screen edge does
    // not activate the enemy. Without an application it never activates.
    return application->getScreenMinX() < at.x && at.x < application->getScreenMaxX() &&
           application->getScreenMinY() < at.y && at.y < application->getScreenMaxY();
}

void cEm22::placeParts(float phase)
{
    const IceVector3 origin = getPos();
    // Parts extend opposite to the facing sign.
    const float forward = -facingSign();
    // The reach starts at kReach scaled by the rise and shrinks by kPartStep for each slot, never
    // below 0. At mRise 0 every part therefore sits at kFrontGap from the origin.
    float reach = kReach * mRise;
    for (int32_t i = 0; i < kPartCount; ++i)
    {
        iEm22Parts* part = getPart(i);
        // o runs from 1/kPartCount for the head up to exactly 1 for the last slot.
        const float o = static_cast<float>(i + 1) / static_cast<float>(kPartCount);
        if (part != nullptr)
        {
            // Each slot is a tenth of a period further along the sine, which turns the sway into a
            // wave along the chain. Its amplitude grows with mWaveAmp.
            const float sway = std::sin(2.0f * kEm22Pi * (0.1f * static_cast<float>(i) + phase / kSwayPeriod)) *
                               (kSwayAmplitude * mWaveAmp);
            const float yOffset =
                (sway + (mChain.lift * mHeadLift + mChain.base) * kWeights[static_cast<size_t>(i)]) * reach / kReach;
            // As o nears 0, the offset is mainly mNeckSpread times the reach, so a head move that
            // lowers the spread pulls the head in. At o = 1 the offset is the full reach plus
            // kFrontGap.
            const float xOffset = ((1.0f - o) * mNeckSpread + o) * reach + kFrontGap;
            const IceVector3 now = part->getPos();
            // x moves a kSmoothing share of the way to its target each frame.
            const float x = kSmoothing * (origin.x + forward * xOffset) + (1.0f - kSmoothing) * now.x;
            // y moves a √o share of the way. The last slot, with o = 1, jumps straight to its
            // target, while the head, with the smallest o, trails behind it the most.
            const float r = std::sqrt(o);
            const float y = r * (origin.y + yOffset) + (1.0f - r) * now.y;
            part->setPos(IceVector3(x, y, now.z));
        }
        reach = std::max(reach - kPartStep, 0.0f);
    }
}

bool cEm22::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float riseTimer = 0.0f;
        float phase = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // While frozen or wincing, nothing rises, sways or moves, so the parts hold their places.
        if (!isFrozen() && !isWincing())
        {
            if (isOriginOnScreen())
            {
                // Activation latches here: once the origin has been seen, the rise goes on even
                // after the enemy leaves the screen.
                mActivated = 1;
            }
            if (mActivated != 0 && lo->riseTimer < kRiseEnd)
            {
                lo->riseTimer = std::min(lo->riseTimer + getTimeStep(), kRiseEnd);
                // mRise stays 0 until riseTimer passes kRiseDelay and reaches 1 at kRiseEnd,
                // growing linearly in between.
                mRise = std::clamp((lo->riseTimer - kRiseDelay) / (kRiseEnd - kRiseDelay), 0.0f, 1.0f);
            }
            lo->phase += getTimeStep();
            // The phase is kept within [0, kSwayPeriod).
            while (lo->phase >= kSwayPeriod)
            {
                lo->phase -= kSwayPeriod;
            }
            placeParts(lo->phase);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm22::stayState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float wait = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Steps 0 to 2 are a row. Reaching 3 starts the next row (mod 4), and a controller facing the
    // player shoots instead of waiting. Since resumeStay comes back through this increment, that
    // row continues at step 1.
    ++mPatternStep;
    if (mPatternStep > 2)
    {
        mPatternStep = 0;
        mPatternRow = (mPatternRow + 1) & 3;
        if (getDirection() == getDirectionToPlayer())
        {
            startState(&cEm22::shotState);
            ICE_CO_GUARD();
            ICE_CO_END();
        }
    }
    // The step's wait is counted down while mWaveAmp ramps up by timeStep/entry per frame; a zero
    // entry sets it to 1 at once.
    lo->wait = kWaits[static_cast<size_t>(mPatternRow)][static_cast<size_t>(mPatternStep)];
    for (;;)
    {
        {
            const float entry = kWaits[static_cast<size_t>(mPatternRow)][static_cast<size_t>(mPatternStep)];
            mWaveAmp = entry > 0.0f ? std::min(mWaveAmp + getTimeStep() / entry, 1.0f) : 1.0f;
            lo->wait = std::max(lo->wait - getTimeStep(), 0.0f);
            cEmPlayerView::cView player;
            // A move starts only when the wait has run out, the chain is fully risen and an active
            // player exists. Until then the state keeps yielding.
            if (lo->wait <= 0.0f && mRise >= 1.0f && cEmPlayerView::look(player) && player.active)
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    // Every row holds a move of each direction, so one applies within three steps.
    for (int32_t tries = 0; tries < 3; ++tries)
    {
        const int32_t move = kMoves[static_cast<size_t>(mPatternRow)][static_cast<size_t>(mPatternStep)];
        const bool rises = move == kMoveUp || move == kMoveHalfUp;
        // A rising move applies only below full lift and a lowering move only above zero lift; a
        // move that cannot apply moves on to the next step of the row.
        if (rises ? mHeadLift < 1.0f : mHeadLift > 0.0f)
        {
            startHeadMove(move);
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        mPatternStep = (mPatternStep + 1) % 3;
    }
    ICE_CO_FINISH();
}

void cEm22::startHeadMove(int32_t move)
{
    // Killing both action groups first keeps two head moves from running at once.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cEm22::headMoveState, new IceCoArgsheadMoveState(move), kGroupAction);
}

bool cEm22::headMoveState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsheadMoveState);
    // The timer starts at the row's full length and counts down. The sine of π·timer/frames is 0
    // at both ends of the move and 1 halfway.
    lo->timer = kEm22MoveRows[static_cast<size_t>(args->move & 3)].frames;
    for (;;)
    {
        {
            const cEm22MoveRow& row = kEm22MoveRows[static_cast<size_t>(args->move & 3)];
            lo->timer = std::max(lo->timer - getTimeStep(), 0.0f);
            mNeckSpread = 1.0f - row.pull * std::sin(kEm22Pi * lo->timer / row.frames);
            const float step = getTimeStep() / kLiftFrames;
            // The lift moves toward the row's goal by timeStep/kLiftFrames each frame and is
            // clamped to 0..1.
            mHeadLift = std::clamp(mHeadLift + (row.goal > 0.0f ? step : -step), 0.0f, 1.0f);
            const bool done = lo->timer <= 0.0f || (row.half && mHeadLift == row.goal);
            if (done)
            {
                // A finished kMoveUp forces the rise and the lift to exactly 1.
                if (args->move == kMoveUp)
                {
                    mRise = 1.0f;
                    mHeadLift = 1.0f;
                }
                startState(&cEm22::stayState);
                ICE_CO_GUARD();
                ICE_CO_END();
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm22::shotState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The controller then idles; if there is no head, nothing ever calls resumeStay.
    if (iEm22Parts* head = getPart(0))
    {
        head->partCommand(cEm22Head::kCommandShoot);
    }
    // The head hands the behaviour back when its shot is done.
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cEm22::resumeStay()
{
    startState(&cEm22::stayState);
}

bool cEm22::removeState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Ending waits one frame after the death.
    ICE_CO_YIELD();
    requestEnd();
    ICE_CO_FINISH();
}

void cEm22::applyHits(PartnerMap& partners)
{
    // Parts hit by one attack in the same frame cost one hit: only the first part's hits apply.
    if ((getHitFlags() & kHitResolved) != 0)
    {
        return;
    }
    // Once the flag is set, later calls return before any hit is applied.
    addHitFlags(kHitResolved);
    cEmWork::applyHits(partners);
}

int32_t cEm22::rollDropKind() const
{
    const sParamInfo* params = sParamInfo::instance();
    if (params == nullptr)
    {
        return kDefaultDropKind;
    }
    const sDataManager* data = sDataManager::instance();
    const cGameData* game = data != nullptr ? data->getGameData(sDataManager::kCurrentSlot) : nullptr;
    const int32_t mode = game != nullptr ? game->getMode() : 0;
    const int32_t placed = static_cast<int32_t>(getP3());
    // A nonzero P3 names the drop table directly; otherwise the table comes from the enemy's kind,
    // index and current game mode.
    const int32_t tableId =
        placed != 0 ? placed : params->getDropTableId(static_cast<int32_t>(kKindEnemy), kIndex, mode);
    const sParamInfo::DropTable* table = params->getDropTable(tableId);
    const int32_t kind = table != nullptr ? sParamInfo::rollDropItem(table) : sParamInfo::kNoItem;
    // A missing service or table, or a roll that gives no item, falls back to kDefaultDropKind.
    return kind == sParamInfo::kNoItem ? kDefaultDropKind : kind;
}

void cEm22::onKilled(const LastHit& lastHit)
{
    // The death comes once: a defeated neck has no parts left to burst.
    if (isFinished())
    {
        return;
    }
    // One kind is rolled for the whole enemy and handed to every part, so all their drops match.
    const int32_t kind = rollDropKind();
    for (IceTSharedPointer<iEm22Parts>& part : mParts)
    {
        if (!part)
        {
            continue;
        }
        part->setDropKind(kind);
        part->onKilled(lastHit);
        part->setPartWincing(false);
        part->clearHitFlags(kHitActive);
        part->setVisible(false);
        part->enableObjAdjust(false);
    }
    clearHitFlags(kHitActive);
    setVisible(false);
    enableObjAdjust(false);
    // The controller is marked finished before removal, so a second kill returns at the guard
    // above.
    setFinished();
    setFrozen(false);
    setWincing(false);
    startState(&cEm22::removeState);
}

void cEm22::startWince()
{
    // The parts wince first, then the controller.
    for (IceTSharedPointer<iEm22Parts>& part : mParts)
    {
        if (part)
        {
            part->startWince();
        }
    }
    cEmWork::startWince();
}

void cEm22::makeFreezeInfo(FreezeParams& /*record*/)
{
    // Every part becomes an ice block of its own; the controller makes none.
    for (IceTSharedPointer<iEm22Parts>& part : mParts)
    {
        if (part)
        {
            // Each part is marked frozen and fills its own freeze record, which the begin, thaw
            // and end calls below use.
            part->setPartFrozen(true);
            part->makeFreezeInfo(part->getFreezeRecord());
        }
    }
}

void cEm22::beginFreeze(FreezeParams& record)
{
    for (IceTSharedPointer<iEm22Parts>& part : mParts)
    {
        if (part)
        {
            part->beginFreeze(part->getFreezeRecord());
        }
    }
    // The controller does not run the base freeze; it only sets its frozen state bit when the
    // record asks for it.
    if (record.setFrozenBit != 0)
    {
        setStateBit(kStateFrozen, true);
    }
}

void cEm22::beginThaw(FreezeParams& record)
{
    // Parts thaw from their own records before the controller thaws with the given one.
    for (IceTSharedPointer<iEm22Parts>& part : mParts)
    {
        if (part)
        {
            part->beginThaw(part->getFreezeRecord());
        }
    }
    cEmWork::beginThaw(record);
}

void cEm22::endFreeze(FreezeParams& record)
{
    // Parts finish their freeze first, then the controller.
    for (IceTSharedPointer<iEm22Parts>& part : mParts)
    {
        if (part)
        {
            part->endFreeze(part->getFreezeRecord());
        }
    }
    cEmWork::endFreeze(record);
}

namespace
{
constexpr uint32_t kEm22Types[] = {cEm22::kType};
constexpr uint32_t kEm22Sounds[] = {cEm22Head::kSoundCharge, cEm22Head::kSoundShot, cEshBurstShell::kSoundBurst};
constexpr const cUnitSheet* kEm22Uses[] = {&cUnitSheets::kActorBase};
} // namespace

// The sheet lists the enemy's type, the head's charge and shot sounds with the burst-shell sound,
// and the actor base sheet it uses.
const cUnitSheet cUnitSheets::kEm22 = {"enemy 22", kEm22Types, kEm22Sounds, kEm22Uses, {}};

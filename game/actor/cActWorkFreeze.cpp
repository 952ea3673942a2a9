// The freeze and wince of actors: both pause the action groups and stop the actor, hold or change its
// animation, and restore everything when they end. A frozen actor is an ice block others can stand on.

#include "game/actor/cActWork.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IcePlayer.h"
#include "game/actor/cIceBreakPieces.h"
#include "game/framework/cUnitSheet.h"

#include <algorithm>

namespace
{
constexpr uint32_t kFreezeSound = 0x0EA1286Du;
constexpr uint32_t kFreezeSoundFlags = 0x8003;
constexpr uint32_t kShatterSound = 0x5FF668F0u;
constexpr uint32_t kShatterSoundFlags = 0x8001;

bool isLinked(const IceObjAdjust* body)
{
    return body != nullptr && body->getNext() != body;
}

/// Notes the work's platform body (shape, attribute, linked or not) in a freeze record, when it has one.
void captureBody(const cActWork& work, cActWork::FreezeParams& record)
{
    if (const IceObjAdjust* body = work.getObjAdjust())
    {
        record.hadBody = 1;
        record.bodyLinked = isLinked(body) ? 1 : 0;
        record.bodyShape = body->getShape();
        record.bodyAttribute = body->getAttribute();
    }
}
} // namespace

void cActWork::captureFreezeState(FreezeParams& record, const FreezeBlock& request)
{
    record.savedVelocity = getVelocity();
    if (request.seq != nullptr)
    {
        record.seq = request.seq;
        record.label = request.label;
        record.savedMotion = request.seq->getCurrentHash();
        const IceObjSeq::IcePlayer* player = request.seq->getPlayer();
        record.savedTime = player != nullptr ? player->getPlayTime() : 0.0f;
    }
    record.freezeMotion = request.freezeMotion;
    record.thawMotion = request.thawMotion;
    captureBody(*this, record);
    record.iceShape = request.iceShape;
    record.setFrozenBit = request.setFrozenBit;
}

void cActWork::startFrozen()
{
    killTaskGroup(kGroupFreeze);
    launchCoroutine(&cActWork::frozenProc, new IceCoArgs, kGroupFreeze);
}

void cActWork::startWince()
{
    launchCoroutine(&cActWork::winceProc, new IceCoArgs, kGroupFreeze);
}

void cActWork::setFrozenPause(bool on)
{
    setTaskGroupPause(kGroupDeath, on);
}

bool cActWork::frozenProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        FreezeParams record;
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    lo->record.savedAttackBoxes = getHitParams().attackActive;
    // The body is the work's own whatever the family describes: without it the ice block would stay behind
    // as the body after the thaw.
    captureBody(*this, lo->record);
    mFrozen = 1;
    makeFreezeInfo(lo->record);
    beginFreeze(lo->record);
    {
        IceSSoundEng::IcePlayer::SPtr ignored;
        playSound(ignored, kFreezeSound, kFreezeSoundFlags, 0.0f, static_cast<int32_t>(kGroupAction));
    }
    lo->timer = std::max(getFrozenTime() - getThawTime(), 0.0f);
    while (mFrozen != 0 && lo->timer > 0.0f)
    {
        lo->timer -= getTimeStep();
        ICE_CO_YIELD();
    }
    beginThaw(lo->record);
    lo->timer = std::max(getThawTime(), 0.0f);
    while (mFrozen != 0 && lo->timer > 0.0f)
    {
        lo->timer -= getTimeStep();
        ICE_CO_YIELD();
    }
    ICE_CO_END();
    ICE_CO_CLEANUP();
    endFreeze(lo->record);
    ICE_CO_FINISH();
}

void cActWork::beginFreeze(FreezeParams& record)
{
    setVelocity(IceVector3());
    getHitParams().attackActive = 0;
    if (IceObjSeq* seq = record.seq.get())
    {
        (void)seq->play(record.freezeMotion, record.label, 0.0f);
    }
    // A linked body stays the platform while frozen; an unlinked one is not a platform, so the ice block is.
    if (record.bodyLinked != 0)
    {
        setObjAdjust(record.bodyShape, record.bodyAttribute);
    }
    else if (const uint32_t attribute = getIceBlockShape(); attribute != 0)
    {
        setObjAdjust(record.iceShape, attribute);
    }
    if (record.setFrozenBit != 0)
    {
        setStateBit(kStateFrozen, true);
    }
}

void cActWork::beginThaw(FreezeParams& record)
{
    if (IceObjSeq* seq = record.seq.get())
    {
        (void)seq->play(record.thawMotion, record.label, 0.0f);
    }
}

void cActWork::endFreeze(FreezeParams& record)
{
    mFrozen = 0;
    if (record.setFrozenBit != 0)
    {
        setStateBit(kStateFrozen, false);
    }
    setVelocity(record.savedVelocity);
    getHitParams().attackActive = record.savedAttackBoxes;
    if (IceObjSeq* seq = record.seq.get())
    {
        if (IceObjSeq::IcePlayer* player = seq->play(record.savedMotion, record.label, 0.0f))
        {
            player->setTime(record.savedTime);
        }
    }
    restoreBody(record);
}

void cActWork::restoreBody(const FreezeParams& record)
{
    if (record.hadBody == 0)
    {
        if (IceObjAdjust* body = getObjAdjust())
        {
            body->unlink();
        }
        return;
    }
    setObjAdjust(record.bodyShape, record.bodyAttribute);
    if (record.bodyLinked == 0)
    {
        enableObjAdjust(false);
    }
}

bool cActWork::winceProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        FreezeParams record;
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    makeWinceInfo(lo->record);
    beginWince(lo->record);
    setStateBit(kStateWincing, true);
    mWincing = 1;
    lo->timer = std::max(kWinceDurations[static_cast<size_t>(std::clamp(mWinceLevel, 0, 2))], 0.0f);
    while (mWincing != 0 && lo->timer > 0.0f)
    {
        lo->timer -= getTimeStep();
        ICE_CO_YIELD();
    }
    ICE_CO_END();
    ICE_CO_CLEANUP();
    // A freeze stops a running wince through its group; the actor must be able to wince again after it.
    mWincing = 0;
    endWince(lo->record);
    ICE_CO_FINISH();
}

void cActWork::beginWince(FreezeParams& record)
{
    setVelocity(IceVector3());
    if (IceObjSeq* seq = record.seq.get())
    {
        seq->pause();
    }
}

void cActWork::endWince(FreezeParams& record)
{
    setStateBit(kStateWincing, false);
    setVelocity(record.savedVelocity);
    if (IceObjSeq* seq = record.seq.get())
    {
        seq->resume();
    }
}

void cActWork::shatterIce(const IceObjAdjust::Shape& shape)
{
    const IceVector3 at = getIceBreakPos();
    const float facing = getDirection() == 0 ? 1.0f : -1.0f;
    (void)TitleUtil::createIceBreakPieces(at, shape, facing, getPlacement());
    IceSSoundEng::IcePlayer::SPtr ignored;
    playSound(ignored, kShatterSound, kShatterSoundFlags, 0.0f, static_cast<int32_t>(kGroupAction));
}

bool cActWork::shatterIceIfFrozen()
{
    const IceObjAdjust* body = getObjAdjust();
    if (mFrozen == 0 || !isLinked(body))
    {
        return false;
    }
    shatterIce(body->getShape());
    return true;
}

namespace
{
constexpr uint32_t kActorSounds[] = {kFreezeSound, kShatterSound};
constexpr const cUnitSheet* kActorUses[] = {&cUnitSheets::kCommonEffects};
} // namespace

const cUnitSheet cUnitSheets::kActorBase = {"the actors' freeze", {}, kActorSounds, kActorUses, {}};

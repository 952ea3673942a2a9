/*
 * Gives strikable obstacles their shared life. The constructor binds a sprite sequence whose boxes
 * join the hit pass. reactToDamage marks the obstacle on a new contact and keeps the contact
 * point. main waits for that mark, then throws debris, sparks, plays the sound, calls onBroken and
 * ends. The static end helpers and attackHas are public, so other gimmicks can end or test hits
 * the same way.
 */
#include "game/gimmick/cGmkBreakable.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/cMissingData.h"

cGmkBreakable::cGmkBreakable(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                             uint32_t layerData, const char* spriteSet)
    : cGmkWork(flags, p1, p2, p3, layerData), mMotionLabel("main"), mSpriteSet(spriteSet)
{
    // main later reads this kind back through getHitEffectKind for the break spark.
    setHitEffectKind(kEffectSpark);
    TitleUtil::cObjSeq::cSetArgs seq;
    seq.osbName = spriteSet;
    seq.owner = this;
    seq.layer = kDrawLayer;
    seq.bindHits = true;
    (void)mSeq.setWithHit(seq);
    setPos(pos);
}

cGmkBreakable::~cGmkBreakable()
{
    mSeq.release();
}

void cGmkBreakable::standSolid(const char* who, uint32_t motion, const IceObjAdjust::Shape& body)
{
    // Without a sequence the obstacle cannot be struck, so it gets no body that would block a way
    // for good.
    if (!hasSequence())
    {
        logMissingSprites(who, mSpriteSet);
        return;
    }
    (void)mSeq.play(motion, true);
    setObjAdjust(body, kSolidAttribute);
}

bool cGmkBreakable::prepare()
{
    return hasSequence();
}

bool cGmkBreakable::reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result)
{
    if (newContact)
    {
        // Only new contacts mark the obstacle. Each new contact before main sees the mark moves
        // the contact point to that hit's centre.
        mStruck = 1;
        mContactPoint = IceVector3(record.other.centerX, record.other.centerY, 0.0f);
    }
    return cGmkWork::reactToDamage(record, newContact, result);
}

void cGmkBreakable::endQuietly(cHitWork& work)
{
    work.getMotion().stopMove();
    work.enableObjAdjust(false);
    work.clearHitFlags(kHitActive);
    work.requestEnd();
}

void cGmkBreakable::endBroken(cHitWork& work)
{
    // The finished mark is set before the shared quiet end, which is the only difference from
    // endQuietly.
    work.setFinished();
    endQuietly(work);
}

bool cGmkBreakable::attackHas(cHitWork* attacker, const IceHitRecord& record, uint32_t flags)
{
    // The record names the very set the partner struck with; a partner may strike with more than one.
    const auto* params = static_cast<const cHitParams*>(record.other.params);
    // When the record names no parameter set, the attacker's own parameters are used. With
    // neither, the result is false.
    if (params == nullptr && attacker != nullptr)
    {
        params = &attacker->getHitParams();
    }
    return params != nullptr && (params->attackFlags & flags) != 0;
}

void cGmkBreakable::logMissingSprites(const char* who, const char* spriteSet)
{
    cMissingData::report(who, "sprite set", spriteSet, "the obstacle is left out");
}

bool cGmkBreakable::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // A failed prepare ends the obstacle without the finished report, so the placement stays as
    // placed.
    if (!prepare())
    {
        endQuietly(*this);
        ICE_CO_END();
    }
    while (mStruck == 0)
    {
        ICE_CO_YIELD();
    }
    // Debris is made only while a player exists. The spark, sound and onBroken run either way.
    if (getPlayer() != nullptr)
    {
        createBrokenPiece();
    }
    spawnHitEffect(getHitEffectKind(), mContactPoint);
    if (mBreakSound != 0)
    {
        // The sound handle is a local that is not kept after this step.
        IceSSoundEng::IcePlayer::SPtr released;
        playSound(released, mBreakSound, kSoundFlags, 0.0f, kSoundGroup);
    }
    onBroken();
    endBroken(*this);
    ICE_CO_FINISH();
}

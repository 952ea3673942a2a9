/*
 * Runs a block the boss raises in its room. The constructor plays the warning look and sound. main
 * waits out the warning, switches to the solid look, enables the body, and waits out that motion
 * too. After that, it checks the owner every frame: if the owner is gone, the block simply ends;
 * if the owner's status breaks it, the block throws four papers first. The owner is reached
 * through a weak link to its work, so a boss that has asked to end is never read again.
 */
#include "game/gimmick/cGmkBs07.h"

#include "engine/core/IceCoroutine.h"
#include "game/boss/cBsStatusBits.h"
#include "game/framework/cMissingData.h"
#include "game/gimmick/cGmk29.h"
#include "game/gimmick/cGmkBreakable.h"

// Four paper motions, mirrored on x, each living kLife frames; the result of setup is not checked.
cGmkBs07::cBrokenPiece::cBrokenPiece(const IceVector3& pos, uint32_t layerData) : cGmkBrokenPiece(layerData)
{
    Desc desc;
    desc.count = static_cast<uint32_t>(kMotions.size());
    desc.spriteSet = kSpriteSet;
    desc.motions = kMotions;
    desc.position = pos;
    desc.life = kLife;
    desc.mirrorX = 1;
    (void)setup(desc, Scatter());
}

// The index goes in as cGmkWork's flags word; breaksUnder compares getFlags with the owner's safe
// index.
cGmkBs07::cGmkBs07(const IceVector3& pos, iGmkBs07Owner* owner, uint32_t index, uint32_t layerData)
    : cGmkWork(index, 0, 0, 0, layerData), mOwner(owner)
{
    mOwnerWork.set(owner != nullptr ? owner->getBlockOwnerWork() : nullptr);
    setTypeIndex(kIndex);
    // With groups 0 and kHitActive cleared, the block starts outside the hit pass.
    getHitParams().attackGroup = 0;
    getHitParams().bodyGroup = 0;
    clearHitFlags(kHitActive);
    setPos(pos);
    // A missing sprite set is reported, but the block still runs its timing and body.
    if (!mSeq.set(kSpriteSet, this, cGmkBlockLook::kDrawLayer))
    {
        cMissingData::report("cGmkBs07", "sprite set", kSpriteSet, "the block is not drawn");
    }
    (void)cGmkBlockLook::play(mSeq, cGmkBlockLook::kOnOmenBlue);
    cGmkBlockLook::soundWarning(*this);
}

cGmkBs07::~cGmkBs07()
{
    mSeq.release();
}

cGmkBs07* cGmkBs07::create(const IceVector3& pos, uint32_t index, iGmkBs07Owner* owner)
{
    const cWork* work = owner != nullptr ? owner->getBlockOwnerWork() : nullptr;
    // Without an owner or owner work, the block gets placement 0.
    return new cGmkBs07(pos, owner, index, work != nullptr ? work->getPlacement() : 0);
}

iGmkBs07Owner* cGmkBs07::owner()
{
    const cWork* work = mOwnerWork.get();
    // Once the work is missing or ending, mOwner is cleared. Every later call then returns null,
    // even if a work is linked again.
    if (work == nullptr || work->isEndRequested())
    {
        mOwner = nullptr;
    }
    return mOwner;
}

bool cGmkBs07::breaksUnder(const iGmkBs07Owner& owner) const
{
    const cBs07Status::A status(owner.getBlockStatus());
    // With safe index 2 and the break bit set, blocks 0, 1 and 3 break and block 2 stands. The
    // impact bit breaks block 2 as well.
    return status.has(cBs07Status::kImpact) ||
           (status.has(cBs07Status::kBreakActive) && owner.getSafeIndex() != getFlags());
}

bool cGmkBs07::reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result)
{
    // Unlike cGmkBreakable, every contact is recorded, not only new ones.
    mHit = 1;
    mHitPoint = IceVector3(record.other.centerX, record.other.centerY, 0.0f);
    return cGmkWork::reactToDamage(record, newContact, result);
}

void cGmkBs07::createBrokenPiece()
{
    // With no layer host, no debris is made.
    if (IceWorkBase::getLayerHost() == nullptr)
    {
        return;
    }
    IceTSharedPointer<cBrokenPiece> burst(new cBrokenPiece(getPos(), getPlacement()));
    // The burst is attached only when setup produced pieces. Otherwise the shared pointer drops it
    // at the end of this scope.
    if (!burst->getPieces().empty())
    {
        (void)burst->attachToEffectLayer();
    }
}

bool cGmkBs07::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float length = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        // The warning plays from the constructor; a missing motion is over at once.
        const IceObjSeq::IcePlayer* player = mSeq.getPlayer();
        // Without a player the wait is 0 frames, so the solid look follows at once.
        lo->length = player != nullptr ? player->getLength() : 0.0f;
    }
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(lo->length));
    // play returns the solid motion's length, which is waited out after the body appears.
    lo->length = cGmkBlockLook::play(mSeq, cGmkBlockLook::kOnBlue);
    setObjAdjust(kBody, kBodyAttribute);
    // mSolid is true only from here until one of the two ends clears it.
    mSolid = true;
    cGmkBlockLook::soundSolid(*this);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(lo->length));
    for (;;)
    {
        {
            iGmkBs07Owner* boss = owner();
            if (boss == nullptr)
            {
                mSolid = false;
                // The owner is gone: no debris, just the shared broken end.
                cGmkBreakable::endBroken(*this);
                ICE_CO_END();
            }
            if (breaksUnder(*boss))
            {
                createBrokenPiece();
                mSolid = false;
                cGmkBreakable::endBroken(*this);
                ICE_CO_END();
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

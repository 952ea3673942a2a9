/*
 * Plays one motion of a sprite set and keeps the effect alive until the motion's length has
 * passed. After that it stays only while the motion still runs and another holder keeps the
 * handle. A stop request or a motion that never started ends it early. The handle is shared and
 * outlives the effect, so the destructor clears its pointer.
 */
#include "game/actor/cEffVfxBase.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IcePlayer.h"

cEffVfxBase::cEffVfxBase(const char* spriteSet, const Kind& kind, int32_t drawLayer, uint32_t spawnParam)
    : cEffWork(spawnParam), mHandle(new cEffVfxPlayer(this))
{
    cWork::setTypeIndex(kind.typeValue);
    mSeq = createObjSeq(spriteSet);
    mSeq->setLayer(drawLayer);
    mPlayer = mSeq->play(kind.motion, IceObjSeq::defaultLabel(), 0.0f);
    // Without a player, mRemaining is 0 and main ends the effect in its first update.
    mRemaining = mPlayer ? mPlayer->getLength() : 0.0f;
    if (kind.inheritMask != 0)
    {
        // Only the kind's bits are cleared; the other inherit bits are kept as the sequence had
        // them.
        mSeq->setInheritMask(static_cast<uint16_t>(mSeq->getInheritMask() & ~kind.inheritMask));
    }
    for (const NestedSeq& n : kind.nested)
    {
        (void)mSeq->attachNodeSeq(n.node, n.resource, n.sequence, IceObjSeq::defaultLabel(), 0.0f);
    }
}

cEffVfxBase::~cEffVfxBase()
{
    mHandle->mEffect = nullptr;
}

bool cEffVfxBase::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (!mPlayer)
    {
        requestEnd();
        ICE_CO_END();
    }
    // Example: a length of 10 at step 1 counts 10, 9, … 0, −1 and leaves the loop after 11
    // updates.
    while (mRemaining >= 0.0f)
    {
        mRemaining -= getTimeStep();
        if (mStopRequest == 1)
        {
            requestEnd();
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    // Past its length the effect lives on only for a holder of its handle, and only while the motion runs.
    while (!mPlayer->isEnded() && mHandle->refCount() > 1 && mStopRequest != 1)
    {
        ICE_CO_YIELD();
    }
    requestEnd();
    ICE_CO_FINISH();
}

/*
 * Shows one motion of a sprite set as a still picture: setup makes the sequence, plays the
 * record's motion from time 0 under the default label and places it, and main only idles.
 */
#include "game/sub/cSubBgBase.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceObjSeq.h"

cSubBgBase::cSubBgBase() : cSubWork(0) {}

void cSubBgBase::setup(const SetupRecord& record)
{
    setTypeIndex(record.typeIndex);
    seq = createObjSeq(record.spriteFile);
    (void)seq->play(record.motion, IceObjSeq::defaultLabel(), 0.0f);
    seq->setLayer(record.layer);
    setPosition({record.x, record.y, record.z});
}

bool cSubBgBase::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

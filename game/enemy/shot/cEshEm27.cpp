/*
 * Leaves a still shell whose attack is the "shell" motion of its thrower's sprite set. The
 * constructor loads the type's parameters, sets the hit row, builds the sequence, binds its hit
 * boxes and plays "shell" once. main leaves at once if the sprite set is missing. Otherwise it
 * waits for the motion's end and switches to disappear, which hides the shell and requests its
 * end.
 */
#include "game/enemy/shot/cEshEm27.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmKit.h"

#include <cmath>

cEshEm27* cEshEm27::create(const cCreateParam& param)
{
    auto* shell = new cEshEm27(param);
    // Null when the shell cannot be attached.
    return attachToShotLayer(shell) ? shell : nullptr;
}

cEshEm27::cEshEm27(const cCreateParam& param)
    : cEshWork(0, param.layerData, 1), mLabel("main"), mSpriteFile(param.spriteFile)
{
    // The parameters are loaded as an enemy shot; the hit row is then taken from the creator.
    loadParams(kTypeIndex, static_cast<int32_t>(kKindEnemyShot));
    setParamId(param.hitParamId);
    mSeq = createObjSeq(mSpriteFile.c_str());
    // The hit boxes of "shell" become the attack, so the shell hurts only where and while the
    // motion has them.
    bindObjSeqHits(*mSeq);
    mSeq->setLayer(kDrawLayer);
    (void)playShotSeq(mSeq, mLabel, kMotionShell);
    // Stored as it stands: the shot bit is already in its mask.
    cHitWork::setMoveBody(kMoveBody);
    setViewRect(&kViewRect);
    placeFacing(param.position, param.direction == 1 ? 1 : 0);
    setFreezable(false);
    startChkDieScreenOut();
}

bool cEshEm27::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // A null setup means the sprite set is not loaded, and the shell leaves before it waits on the
    // motion.
    if (mSeq->getSetup() == nullptr)
    {
        cEmKit::leaveForMissingSprites(*this, "cEshEm27", mSpriteFile.c_str(), "the shell");
        ICE_CO_END();
    }
    // A missing "shell" counts as ended: the shell goes at once.
    ICE_CO_CALL(&cEshWork::motionEndWait, new IceCoArgsmotionEndWait(mSeq));
    // disappear is entered only after the motion has ended, so the attack lasts exactly one
    // playing of "shell".
    startState(&cEshEm27::disappear);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEshEm27::disappear(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The shell is hidden before its end request, so it does not show in the frame it takes to go.
    setVisible(false);
    requestEnd();
    ICE_CO_FINISH();
}

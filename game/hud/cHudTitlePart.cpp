/*
 * Runs each title menu piece as a chain of actions, In, Stay, Ok and Die, each started by the one
 * before once the title sets the matching request flag. Every action clears the request it
 * consumed and records its state. inDone and okDone tell the title when the entrance and the
 * confirm have finished. The frame and arrow subclasses differ only in position, motions and
 * helpers that show or hide parts of the held sequence.
 */
#include "game/hud/cHudTitlePart.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"

namespace
{
/// The frame stands this far below the title's origin, pixels.
constexpr float kFrameY = -60.0f;

IceObjSeq::IceNode* findArrow(TitleUtil::cObjSeq& seq, const char* name)
{
    IceObjSeq* obj = seq.getObjSeq();
    // Null when the holder has no sequence yet, as when the sprite set was not loaded.
    return obj != nullptr ? obj->findNode(IceNameHash(name)) : nullptr;
}
} // namespace

cHudTitlePart::cHudTitlePart(const IceVector3& position, const char* loopMotion, const char* okMotion)
    : cHudWork(0), mLoopMotion(IceNameHash(loopMotion)), mOkMotion(okMotion != nullptr ? IceNameHash(okMotion) : 0)
{
    getLocalMatrix().setTranslation(position);
    // Without the sprite set nothing plays, but the actions still run and react to requests.
    if (mSeq.set(kSpriteSet, this, kDrawLayer))
    {
        (void)mSeq.play(mLoopMotion, true);
    }
    setVisible(false);
    startAction(toBody(&cHudTitlePart::actionIn));
}

bool cHudTitlePart::actionIn(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (!inRequest)
    {
        ICE_CO_YIELD();
    }
    inRequest = false;
    mState = kStateIn;
    setVisible(true);
    (void)mSeq.play(mLoopMotion, true);
    inDone = true;
    startAction(toBody(&cHudTitlePart::actionStay));
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cHudTitlePart::actionStay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mState = kStateStay;
    // okRequest is left set here; actionOk clears it when it starts.
    while (!okRequest)
    {
        ICE_CO_YIELD();
    }
    startAction(toBody(&cHudTitlePart::actionOk));
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cHudTitlePart::actionOk(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float frames = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    okRequest = false;
    mState = kStateOk;
    if (mOkMotion == 0)
    {
        setVisible(false);
    }
    else
    {
        {
            const IceObjSeq::IcePlayer* player = mSeq.play(mOkMotion, true);
            // The length is kept in the coroutine's locals so it is still there when the wait
            // resumes; with no player the wait is zero frames.
            lo->frames = player != nullptr ? player->getLength() : 0.0f;
        }
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(lo->frames));
    }
    okDone = true;
    while (!dieRequest)
    {
        ICE_CO_YIELD();
    }
    startAction(toBody(&cHudTitlePart::actionDie));
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cHudTitlePart::actionDie(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    dieRequest = false;
    mState = kStateDead;
    setVisible(false);
    requestEnd();
    ICE_CO_FINISH();
}

cHudTitleMenuFrame::cHudTitleMenuFrame() : cHudTitlePart(IceVector3(0.0f, kFrameY, 0.0f), kLoopMotion, kOkMotion) {}

void cHudTitleMenuFrame::hideFrame()
{
    // Only the sequence is hidden; the frame's action chain and flags keep running.
    getSeq().setVisible(false);
}

cHudTitleArrow::cHudTitleArrow() : cHudTitlePart(IceVector3(), kLoopMotion, nullptr) {}

void cHudTitleArrow::setArrows(bool up, bool down)
{
    if (IceObjSeq::IceNode* node = findArrow(getSeq(), kUpNode))
    {
        node->setVisible(up);
    }
    if (IceObjSeq::IceNode* node = findArrow(getSeq(), kDownNode))
    {
        node->setVisible(down);
    }
}

void cHudTitleArrow::hideUp()
{
    if (IceObjSeq::IceNode* node = findArrow(getSeq(), kUpNode))
    {
        node->setVisible(false);
    }
}

bool cHudTitleArrow::isArrowShown(const char* name)
{
    const IceObjSeq::IceNode* node = findArrow(getSeq(), name);
    return node != nullptr && node->getOwnVisible();
}

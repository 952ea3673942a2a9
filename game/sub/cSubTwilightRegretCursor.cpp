/*
 * Builds two arrows from one sprite set, placed a given width apart around the cursor's position,
 * and plays a push motion on one of them on request. beginPlayAnim stores the play settings and
 * stops any earlier run by killing both action task groups. It then starts the playAnim coroutine,
 * which pushes the chosen arrow, waits out the push's remaining frames and returns that arrow to
 * idle.
 */
#include "game/sub/cSubTwilightRegretCursor.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"

cSubTwilightRegretCursor::cSubTwilightRegretCursor(float width, const IceVector3& position, int32_t /*unused*/)
    : cSubBase(0), pushMotion(IceNameHash(kPushMotion)), idleMotion(IceNameHash(kIdleMotion))
{
    setPosition(position);
    setVisible(true);
    for (size_t i = 0; i < arrows.size(); ++i)
    {
        IceObjSeq::SPtr arrow(createObjSeq(kSpriteSet));
        (void)playMotion(arrow.get(), idleMotion, settings.label);
        // The right arrow is the left one mirrored.
        const float side = i == 0 ? -1.0f : 1.0f;
        // The left arrow (i 0, side -1) keeps x scale 1 and sits at -width/2; the right one gets x
        // scale -1 and sits at +width/2. For example, width 100 places them at -50 and 50.
        arrow->getLocalMatrix().setScaling({-side, 1.0f, 1.0f});
        arrow->getLocalMatrix().setRow(3, side * width * 0.5f, 0.0f, 0.0f, 1.0f);
        arrow->setVisible(true);
        arrow->setLayer(kDrawLayer);
        arrows[i] = arrow;
    }
}

cSubTwilightRegretCursor::~cSubTwilightRegretCursor()
{
    for (IceObjSeq::SPtr& arrow : arrows)
    {
        removePiece(arrow.get());
        arrow.reset();
    }
}

void cSubTwilightRegretCursor::beginPlayAnim(int32_t side, const cPlaySettings& with)
{
    pushMotion = IceNameHash(kPushMotion);
    settings = with;
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cSubTwilightRegretCursor::playAnim, new IceCoArgsplayAnim(side, true, true), kGroupAction);
}

bool cSubTwilightRegretCursor::playAnim(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceObjSeq::SPtr arrow;
        float length = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsplayAnim);
    // Any other side leaves arrow null, so the coroutine finishes without touching either arrow.
    if (args->side == kLeft || args->side == kRight)
    {
        lo->arrow = arrows[static_cast<size_t>(args->side)];
    }
    if (lo->arrow)
    {
        // Pressed again while pushing: the push starts over.
        lo->length = remainingFrames(lo->arrow->play(pushMotion, settings.label, settings.reuse));
        if (args->waitForEnd)
        {
            ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(lo->length));
        }
        if (args->returnToIdle)
        {
            (void)lo->arrow->play(idleMotion, settings.label, settings.reuse);
        }
    }
    ICE_CO_FINISH();
}

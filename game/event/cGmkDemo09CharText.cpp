/*
 * Builds a caption at the camera as a child sequence part, held black on the palette's first step.
 * One coroutine then waits for the show request, fades the caption in, holds it for kShowFrames,
 * fades it out and hides it, and waits for the end request before removing itself.
 */
#include "game/event/cGmkDemo09CharText.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/cMissingData.h"
#include "game/sub/cSubBaseSeq.h"

cGmkDemo09CharText::cGmkDemo09CharText(int32_t caption) : cGmkDemoBase(static_cast<uint32_t>(caption))
{
    snapToCamera();
    // Caption 0 picks kCaption0; every other value, negatives included, picks kCaptionOther.
    const char* motion = caption == 0 ? kCaption0 : kCaptionOther;
    // A text set that is not loaded is only reported; the caption part is still made.
    if (!isResourceLoaded(textSet()))
    {
        cMissingData::report("cGmkDemo09CharText", "sprite set", textSet(), "its fades run without a caption");
    }
    cSubBaseSeq::SetupRecord record;
    record.typeIndex = 0;
    record.spriteFile = textSet();
    record.stayMotion = motion;
    record.layer = kCaptionLayer;
    record.hasInOut = false;
    mCaptionPart = cSubBaseSeq::createChild(*this, record);
    // The part may have no sequence, so its layer and color are set only when one exists.
    if (mCaptionPart->seq)
    {
        mCaptionPart->seq->setLayer(kCaptionLayer);
    }
    mCaptionPart->setMotions(motion, false, nullptr, nullptr);
    // Black until the fade: the palette's first step.
    if (mCaptionPart->seq)
    {
        mCaptionPart->seq->setModColor(cSubBaseSeq::kFadePalette[0]);
    }
}

cGmkDemo09CharText::~cGmkDemo09CharText()
{
    if (mCaptionPart)
    {
        mCaptionPart->requestEnd();
        mCaptionPart.reset();
    }
}

cGmkDemo09CharText* cGmkDemo09CharText::create(int32_t caption)
{
    return attachNew(new cGmkDemo09CharText(caption));
}

bool cGmkDemo09CharText::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cGmkDemoBase::waitDemoFlags, new IceCoArgswaitDemoFlags(kReqShow));
    mCaptionPart->startFadeInModColor();
    // Yields a frame at a time until the part clears busy, which is the end of the fade.
    while (mCaptionPart->busy)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kShowFrames));
    mCaptionPart->startFadeOutModColor();
    while (mCaptionPart->busy)
    {
        ICE_CO_YIELD();
    }
    mCaptionPart->setVisible(false);
    ICE_CO_CALL(&cGmkDemoBase::waitDemoFlags, new IceCoArgswaitDemoFlags(kReqEnd));
    setVisible(false);
    requestEnd();
    ICE_CO_FINISH();
}

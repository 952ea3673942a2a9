/*
 * Builds a stage-8 dark ending's picture actor from a row of kKinds. On its first run it launches
 * two coroutines in the action group, the three-step picture story and the text block, both driven
 * by the director's request bits.
 */
#include "game/event/cGmkDemo04.h"

#include "engine/core/IceCoroutine.h"

cGmkDemo04::cGmkDemo04(uint8_t kind)
    : cGmkDemoPicture("cGmkDemo04", kPictureSet, 0.0f, false), mKind(kind < kKinds.size() ? kind : 0)
{
    parkOn(this->kind().in);
    launchHitProc();
}

cGmkDemo04* cGmkDemo04::create(int32_t kind)
{
    if (kind < 0 || kind >= static_cast<int32_t>(kKinds.size()))
    {
        reportOutOfRange("cGmkDemo04", "kind", kind, "kind 0 is shown");
        kind = 0;
    }
    return attachNew(new cGmkDemo04(static_cast<uint8_t>(kind)));
}

bool cGmkDemo04::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        const cKind& k = kind();
        // Slide's end raises kTextStart together with kSlideDone, so the text starts from the
        // picture story's progress rather than from a request of its own.
        std::vector<cStep> steps = {{kReqStart, k.in, kInDone, false},
                                    {kReqSlide, k.slide, kSlideDone | kTextStart, false},
                                    {kReqOut, k.out, kOutDone, false}};
        launchCoroutine(&cGmkDemoPicture::playSteps, new IceCoArgsplaySteps(std::move(steps)), kGroupAction);
        const cTextPlan text{k.text, kTextStart, kTextStartY, k.endY[getEnglish()], cTextEnd::kOvershoot, kTextDone};
        launchCoroutine(&cGmkDemoPicture::playText, new IceCoArgsplayText(text), kGroupAction);
    }
    ICE_CO_FINISH();
}

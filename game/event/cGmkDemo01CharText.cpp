/*
 * Shows one caption at the camera when its director asks. It waits for the show request, plays the
 * caption chosen by the flags, with two sounds for caption 0. It then waits for the end request
 * and hides itself. The caption's sprites are released in the destructor.
 */
#include "game/event/cGmkDemo01CharText.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/framework/cMissingData.h"

cGmkDemo01CharText::cGmkDemo01CharText(int32_t caption) : cGmkDemoBase(static_cast<uint32_t>(caption))
{
    snapToCamera();
    // If the sprite set fails to load, the failure is reported and the work runs on with no
    // caption.
    if (!mCaption.set(textSet(), this, kCaptionLayer))
    {
        cMissingData::report("cGmkDemo01CharText", "sprite set", textSet(), "no caption is shown");
    }
}

cGmkDemo01CharText::~cGmkDemo01CharText()
{
    mCaption.release();
}

cGmkDemo01CharText* cGmkDemo01CharText::create(int32_t caption)
{
    return attachNew(new cGmkDemo01CharText(caption));
}

bool cGmkDemo01CharText::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cGmkDemoBase::waitDemoFlags, new IceCoArgswaitDemoFlags(kReqShow));
    if (getFlags() == 0)
    {
        (void)mCaption.play(IceNameHash(kCaption0), false);
        // Both sounds are given one throwaway handle, so neither is kept for stopping later.
        IceSSoundEng::IcePlayer::SPtr dropped;
        playSound(dropped, kSound0, kSound0Flags, 0.0f, static_cast<int32_t>(kGroupAction));
        playSound(dropped, kSound1, kSound1Flags, 0.0f, static_cast<int32_t>(kGroupAction));
    }
    else if (getFlags() == 1)
    {
        (void)mCaption.play(IceNameHash(kCaption1), false);
    }
    ICE_CO_CALL(&cGmkDemoBase::waitDemoFlags, new IceCoArgswaitDemoFlags(kReqEnd));
    // Only hidden: the work stays until something else removes it.
    setVisible(false);
    ICE_CO_FINISH();
}

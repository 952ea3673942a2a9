/*
 * Holds the selection state that menus share. setCurrent moves the cursor. playAnimDecide blinks
 * the cursor as a coroutine in the action group beside stay. runWindow plays the open or the close
 * of a framed window once startOpenAction or startCloseAction has begun it. Subclasses supply the
 * cursor, the window and the parts through the virtual hooks; animating is set when any of these
 * starts and cleared when it ends.
 */
#include "game/sub/cSubSelectBase.h"

#include "engine/core/IceCoroutine.h"
#include "game/sub/cSubBaseSeq.h"

cSubSelectBase::cSubSelectBase(uint32_t value) : cSubBase(value), playerLabel(kPlayerLabel) {}

void cSubSelectBase::setCurrent(int32_t index)
{
    current = index;
    if (cSubMenuCursor* cursor = selectionCursor())
    {
        // The cursor goes to cursorTarget as it stands, so the caller must set cursorTarget before
        // calling.
        cursor->setTarget(cursorTarget);
    }
}

void cSubSelectBase::beginPlayAnimDecide()
{
    animating = false;
    if (selectionCursor() == nullptr)
    {
        return;
    }
    animating = true;
    // The blink is launched rather than started as the action, so stay keeps running beside it.
    launchCoroutine(&cSubSelectBase::playAnimDecide, new IceCoArgs, kGroupAction);
}

bool cSubSelectBase::playAnimDecide(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        bool blink = false;
        int32_t phase = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    animating = true;
    if (selectionCursor() != nullptr)
    {
        startPushMotion();
    }
    // blink starts false and flips each phase, so the cursor shows in phases 1, 3 and 5 and hides
    // in 2, 4 and 6, each held for kPaletteStepFrames. The cursor is asked for again in each phase
    // because it may have gone.
    for (lo->phase = 0; lo->phase < kBlinkPhases; ++lo->phase)
    {
        lo->blink = !lo->blink;
        if (cSubMenuCursor* cursor = selectionCursor())
        {
            cursor->setVisible(lo->blink);
        }
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kPaletteStepFrames));
    }
    if (cSubMenuCursor* cursor = selectionCursor())
    {
        cursor->setVisible(true);
    }
    animating = false;
    if (restartsStayAfterBlink())
    {
        restartStay();
        ICE_CO_GUARD();
    }
    ICE_CO_FINISH();
}

void cSubSelectBase::startOpenAction(const IceCoBody& open)
{
    animating = true;
    IceSSoundEng::IcePlayer::SPtr dropped;
    // The cue's player handle is not kept.
    playSound(dropped, kSeOpen, kSeOpenFlags, 0.0f, static_cast<int32_t>(kGroupAction));
    startAction(open);
}

void cSubSelectBase::startCloseAction(const IceCoBody& close)
{
    animating = true;
    startAction(close);
}

bool cSubSelectBase::runWindow(IceContext& ctx, IceContext::Stack& st, bool opening)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (opening)
    {
        setVisible(true);
    }
    showParts(false);
    if (cSubBaseSeq* window = framedWindow(); window != nullptr && opening)
    {
        window->setVisible(true);
        window->startFadeIn();
    }
    else if (window != nullptr)
    {
        window->startFadeOut();
    }
    // The window is asked for again every frame: clearing the parts may have ended it.
    while (framedWindow() != nullptr && framedWindow()->busy)
    {
        ICE_CO_YIELD();
    }
    if (opening)
    {
        // onPartsShown runs before the parts turn visible, so it can set them up while they are
        // hidden.
        onPartsShown();
        showParts(true);
    }
    else if (cSubBaseSeq* window = framedWindow())
    {
        window->setVisible(false);
    }
    animating = false;
    restartStay();
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

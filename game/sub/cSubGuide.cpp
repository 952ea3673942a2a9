/*
 * The constructor builds the strip pieces and the text sprite, then restartScroller makes stay the
 * action with postProc running beside it. stay moves scrollX according to textWidth, and postProc
 * copies scrollX into the text sprite's x every frame, so scrollX is the only state the two share.
 * setText replaces the text and its width and restarts both. The fades tint the text through
 * runColourFade and applyFadeColour, and restartAfterFade brings the scroller back when a fade
 * ends.
 */
#include "game/sub/cSubGuide.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/cTextSprite.h"

cSubGuide::cSubGuide(const char* textTable, int32_t layer, bool withUnder) : cSubBase(0), layer(layer)
{
    if (withUnder)
    {
        // The under-strip has no in or out motions and shares the text's layer; the window strip
        // below has them and draws one layer higher.
        under = makeStrip(kUnderMotion, false, layer);
    }
    window = makeStrip(kStripMotion, true, layer + 1);
    textSprite = createTextSprite(textTable);
    textSprite->setPass(layer);
    // The text is laid out to fit 320 by 16, the strip's box; textWidth is read from the sprite
    // after layout.
    textSprite->setFitBox(kFitWidth, kStripHeight);
    // Only the y here lasts: postProc overwrites x with scrollX every frame.
    textSprite->getLocalMatrix().setTranslation({kRestX, kTextY, 0.0f});
    restartScroller();
}

cSubGuide::~cSubGuide()
{
    // Both strips take the same path; under is empty when the guide was built without it, hence
    // the check.
    for (IceTSharedPointer<cSubBaseSeq>* part : {&window, &under})
    {
        if (*part)
        {
            removePiece(part->get(), part->get());
            part->reset();
        }
    }
    if (textSprite)
    {
        removePiece(textSprite.get(), textSprite.get());
        textSprite.reset();
    }
}

IceTSharedPointer<cSubBaseSeq> cSubGuide::makeStrip(const char* motion, bool inOut, int32_t drawLayer)
{
    cSubBaseSeq::SetupRecord record;
    record.spriteFile = kSpriteSet;
    record.stayMotion = motion;
    record.y = kStripY;
    record.layer = drawLayer;
    record.hasInOut = inOut;
    record.inMotion = kStripInMotion;
    record.outMotion = kStripOutMotion;
    return cSubBaseSeq::createChild(*this, record);
}

void cSubGuide::restartScroller()
{
    startAction(toBody(&cSubGuide::stay));
    // postProc is launched in kGroupActionHelpers rather than as the action.
    launchCoroutine(&cSubGuide::postProc, new IceCoArgs, kGroupActionHelpers);
}

void cSubGuide::setText(const char* key)
{
    if (key != nullptr)
    {
        (void)textSprite->setTextByKey(0, 0, key);
        // Measured after the text is set; stay compares this width every frame to decide whether
        // to scroll.
        textWidth = textSprite->extent().width;
    }
    else
    {
        textSprite->clearText();
        textWidth = 0.0f;
    }
    // Reset so that a new text starts at the rest x even if the old one was mid-pass.
    scrollX = kRestX;
    restartScroller();
}

void cSubGuide::startFadeInText()
{
    // Set before the action starts, so a caller checking right after the call already sees the
    // fade pending.
    busy = true;
    startAction(toBody(&cSubGuide::fadeInText));
}

void cSubGuide::startFadeOutText()
{
    busy = true;
    startAction(toBody(&cSubGuide::fadeOutText));
}

bool cSubGuide::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // A text that fits the strip stands still; the width is read again every frame.
        while (textWidth <= kScrollWidth)
        {
            ICE_CO_YIELD();
        }
        textSprite->setVisible(true);
        scrollX = kRestX;
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kRestBeforeFrames));
        // Example: a 400-pixel text starts at -160, and 400 - 160 = 240 is at least 180, so it
        // scrolls. It stops once scrollX is below -220, about 120 frames at 0.5 pixels per normal
        // frame.
        while (textWidth + scrollX >= kPassEndX)
        {
            // Scaled by the time step, so the speed follows elapsed time rather than the frame
            // count.
            scrollX -= kScrollSpeed * getTimeStep();
            ICE_CO_YIELD();
        }
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kRestAfterFrames));
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cSubGuide::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            IceMatrix& matrix = textSprite->getLocalMatrix();
            const IceVector3 at = matrix.getTranslation();
            // Only the x of the translation row is replaced; y and z are kept as read.
            matrix.setRow(3, scrollX, at.y, at.z, 1.0f);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cSubGuide::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    return runFade(ctx, st, true, true);
}

bool cSubGuide::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    return runFade(ctx, st, false, true);
}

bool cSubGuide::fadeInText(IceContext& ctx, IceContext::Stack& st)
{
    return runFade(ctx, st, true, false);
}

bool cSubGuide::fadeOutText(IceContext& ctx, IceContext::Stack& st)
{
    return runFade(ctx, st, false, false);
}

bool cSubGuide::runFade(IceContext& ctx, IceContext::Stack& st, bool in, bool withStrip)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (withStrip)
    {
        in ? window->startFadeIn() : window->startFadeOut();
    }
    // The window is passed only with the strip, so a text-only fade is never cut short by the
    // strip's motion.
    ICE_CO_CALL(&cSubBase::runColourFade,
                new IceCoArgsrunColourFade(in, withStrip ? window.get() : nullptr, true));
    ICE_CO_FINISH();
}

void cSubGuide::applyFadeColour(const IceColor& colour)
{
    textSprite->setModColor(colour);
}

/*
 * Runs the key-guide bar. The constructor loads the bar picture unless the mode is text-only,
 * makes the text sprite and opens with an empty line. startOpen stores a line, picks the area for
 * the mode, lays the line out, puts it at the start and starts the open action. open rests
 * kStartRestFrames, then launches wait in the action group, which drives the ticker through mPhase
 * and mTextPosition. main places the sprite at that position every frame.
 */
#include "game/hud/cHudGuide.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"

namespace
{
// Hashed once, so each guide plays the bar's loop motion without hashing the name again.
const uint32_t kBarMotionHash = IceNameHash(cHudGuide::kBarMotion);
} // namespace

cHudGuide::cHudGuide(int32_t mode, const void* /*unused*/, int32_t barLayer, int32_t textLayer)
    : cHudWork(0), mMode(mode), mBarLayer(barLayer)
{
    // A sprite set that fails to load leaves the bar without a picture, but the text still works.
    if (mMode != kModeTextOnly && mBar.set(kSpriteSet, this, mBarLayer))
    {
        (void)mBar.play(kBarMotionHash, true);
    }
    cTextSprite* text = createTextSprite(nullptr);
    text->setPass(textLayer);
    mTextSprite = text;
    startOpen("");
    // The guide sits at its parent's origin, so the text's only offset is the one placeText
    // applies.
    getLocalMatrix().setTranslation(IceVector3());
}

void cHudGuide::startOpen(const char* text)
{
    mText.setText(text != nullptr ? text : "");
    // The mode sets the scroll threshold and the start. In the narrow area a line scrolls above
    // 2×200−48 = 352 pixels and starts at −156; in the full area the limits are about 485.3 and
    // −192.
    const bool narrow = mMode == kModeNarrow;
    mAreaWidth = narrow ? kNarrowAreaWidth : kAreaWidth;
    mStartX = narrow ? kNarrowStartX : kStartX;
    layOut();
    mTextPosition = IceVector3(mStartX, 0.0f, 0.0f);
    placeText();
    startAction(toBody(&cHudGuide::open));
}

void cHudGuide::layOut()
{
    cTextSprite* text = mTextSprite.get();
    if (text == nullptr)
    {
        return;
    }
    (void)text->setText(kTextAlignH, kTextAlignV, mText.getText());
    // The width decides scrolls(); the height is only kept for getTextHeight.
    mTextWidth = text->getTextSprite()->bounds().width;
    mTextHeight = text->getTextSprite()->bounds().height;
}

void cHudGuide::placeText()
{
    if (cTextSprite* text = mTextSprite.get())
    {
        text->getLocalMatrix().setTranslation(mTextPosition + IceVector3(0.0f, kTextDropY, 0.0f));
    }
}

void cHudGuide::showText(bool visible)
{
    if (cTextSprite* text = mTextSprite.get())
    {
        text->setVisible(visible);
    }
}

bool cHudGuide::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        placeText();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cHudGuide::open(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    layOut();
    showText(true);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kStartRestFrames));
    launchCoroutine(&cHudGuide::wait, new IceCoArgs, kGroupAction);
    ICE_CO_FINISH();
}

bool cHudGuide::wait(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    showText(true);
    layOut();
    // Every run of the ticker starts in the scroll phase, whatever phase the previous line
    // reached.
    mPhase = kPhaseScroll;
    for (;;)
    {
        // A line that fits stands still; the test is made again every frame.
        if (!scrolls(mTextWidth))
        {
            ICE_CO_YIELD();
            continue;
        }
        if (mPhase == kPhaseScroll)
        {
            // The line moves left by the time step each frame. A 600-pixel line in the full area
            // leaves this phase once 192 > 600 + x, that is x below −408, which is 216 frames at a
            // step of 1.
            mTextPosition.x -= getTimeStep();
            // Scrolled out once the line's right end has passed the area's far side.
            if (-mStartX > mTextWidth + mTextPosition.x)
            {
                mPhase = kPhaseEndRest;
            }
            ICE_CO_YIELD();
        }
        else if (mPhase == kPhaseEndRest)
        {
            ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kEndRestFrames));
            // After the end rest the line blinks off before it jumps back.
            mPhase = kPhaseBlink;
        }
        else if (mPhase == kPhaseBlink)
        {
            showText(false);
            ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kBlinkFrames));
            mPhase = kPhaseRestart;
        }
        else
        {
            showText(true);
            // The jump back happens while the text is visible again, and the line then rests as
            // long as it did at the opening.
            mTextPosition.x = mStartX;
            ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kStartRestFrames));
            mPhase = kPhaseScroll;
        }
    }
    ICE_CO_FINISH();
}

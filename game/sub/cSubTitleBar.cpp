/*
 * Builds the caption bar's two parts, a strip that has in and out motions and a caption word that
 * has none, and runs their fades as coroutines. fadeIn and fadeOut both go through runFade. It
 * starts the strip's motion and the word's colour fade, yields each frame until the word is no
 * longer busy, then clears the bar's own busy flag. The caption and colour setters check their
 * index against the tables and change nothing outside them.
 */
#include "game/sub/cSubTitleBar.h"

#include "engine/core/IceCoroutine.h"

cSubTitleBar::cSubTitleBar(int32_t captionIndex, int32_t layer) : cSubBase(0), drawLayer(layer)
{
    cSubBaseSeq::SetupRecord strip;
    strip.spriteFile = kStripSpriteSet;
    strip.stayMotion = kStripMotion;
    strip.y = kStripY;
    strip.layer = layer;
    strip.hasInOut = true;
    strip.inMotion = kStripInMotion;
    strip.outMotion = kStripOutMotion;
    background = cSubBaseSeq::createChild(*this, strip);

    cSubBaseSeq::SetupRecord word;
    word.spriteFile = kCaptionSpriteSet;
    word.stayMotion = captionMotion(captionIndex);
    word.y = kCaptionY;
    word.layer = layer;
    caption = cSubBaseSeq::createChild(*this, word);
}

cSubTitleBar::~cSubTitleBar()
{
    // The caption is removed first, then the strip; a part already reset is skipped, so either
    // being empty is handled.
    for (IceTSharedPointer<cSubBaseSeq>* part : {&caption, &background})
    {
        if (*part)
        {
            removePiece(part->get(), part->get());
            part->reset();
        }
    }
}

const char* cSubTitleBar::captionMotion(int32_t index)
{
    // An index of -1 or 16 gives null, which the constructor stores as the word's stay motion and
    // setCaption treats as no change.
    return index >= 0 && static_cast<size_t>(index) < kCaptions.size() ? kCaptions[static_cast<size_t>(index)]
                                                                       : nullptr;
}

void cSubTitleBar::setCaption(int32_t index)
{
    const char* motion = captionMotion(index);
    if (motion != nullptr && caption)
    {
        // The false argument plays the new caption without an in motion, so it appears at once.
        caption->setMotions(motion, false, nullptr, nullptr);
    }
}

void cSubTitleBar::setCaptionColor(int32_t index)
{
    if (index >= 0 && static_cast<size_t>(index) < kCaptionColors.size() && caption && caption->seq)
    {
        caption->seq->setModColor(kCaptionColors[static_cast<size_t>(index)]);
    }
}

bool cSubTitleBar::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    return runFade(ctx, st, true);
}

bool cSubTitleBar::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    return runFade(ctx, st, false);
}

bool cSubTitleBar::runFade(IceContext& ctx, IceContext::Stack& st, bool in)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (in)
    {
        background->startFadeIn();
        caption->startFadeInModColor();
    }
    else
    {
        background->startFadeOut();
        caption->startFadeOutModColor();
    }
    // The strip's motion is not waited for: the bar is ready once its word is.
    while (caption->busy)
    {
        ICE_CO_YIELD();
    }
    // Clearing busy is what ends a caller's wait on this bar, even while the strip is still
    // moving.
    busy = false;
    ICE_CO_FINISH();
}

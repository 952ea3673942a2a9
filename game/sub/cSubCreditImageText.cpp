/*
 * Handles a staff-roll picture that plays one motion with no in or out motions, faded by tinting.
 * cSubBase's runColourFade steps through the palette and hands each colour to applyFadeColour,
 * which tints the piece and shows the part. The picture starts tinted with the palette's first
 * entry. fadeIn resets to that tint before fading up, and fadeOut hides the part once the fade
 * down returns.
 */
#include "game/sub/cSubCreditImageText.h"

#include "engine/core/IceCoroutine.h"

cSubCreditImageText::cSubCreditImageText(const char* file, const char* motion, int32_t layer)
    : cSubCreditParts(layer), motionName(motion)
{
    // hasInOut false with null in and out names: the piece only ever plays motionName.
    picture = makePicture(file, motionName.getText(), false, nullptr, nullptr);
    setPictureColour(kFadePalette[0]);
}

cSubCreditImageText::~cSubCreditImageText()
{
    dropPicture(picture);
}

void cSubCreditImageText::setPictureColour(const IceColor& colour)
{
    // Either the piece or its inner sequence may be absent, and then the tint is skipped.
    if (picture && picture->seq)
    {
        picture->seq->setModColor(colour);
    }
}

void cSubCreditImageText::applyFadeColour(const IceColor& colour)
{
    setPictureColour(colour);
    // Shown on every palette step, so the part appears with the first step rather than before the
    // fade starts.
    setVisible(true);
}

bool cSubCreditImageText::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Restoring the first tint and hiding means a repeated fade-in starts from the same state as a
    // freshly made part.
    setPictureColour(kFadePalette[0]);
    setVisible(false);
    // Ends by making stay the action again, which ends this fade too.
    ICE_CO_CALL(&cSubBase::runColourFade, new IceCoArgsrunColourFade(true, nullptr, true));
    ICE_CO_FINISH();
}

bool cSubCreditImageText::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // No piece is passed to race against the colour, so the fade runs through its palette; the
    // part is hidden only after it returns.
    ICE_CO_CALL(&cSubBase::runColourFade, new IceCoArgsrunColourFade(false, nullptr, false));
    setVisible(false);
    ICE_CO_FINISH();
}

bool cSubCreditImageText::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setVisible(true);
    picture->setMotions(motionName.getText(), false, nullptr, nullptr);
    busy = false;
    ICE_CO_FINISH();
}

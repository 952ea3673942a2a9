#include "game/sub/cSubCalibration.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/cTextSprite.h"

cSubCalibration::cSubCalibration(int32_t /*unused*/) : cSubBase(0)
{
    cSubBaseSeq::SetupRecord pad =
        cSubBaseSeq::recordAt(kSpriteSet, kPlainMotion, kControllerPosition, kDrawLayer);
    pad.hasInOut = true;
    pad.inMotion = kInMotion;
    pad.outMotion = kOutMotion;
    controller = cSubBaseSeq::createChild(*this, pad);

    helpText = makeText(kHelpPosition);
    // Centred on its place both ways, so a second line grows up and down and never under the help strip.
    helpText->setFitBox(kHelpWidth, kHelpHeight);
    (void)helpText->setTextByKey(1, 1, kHelpKey);
    buttonCaption = makeText(kCaptionPosition);
}

cSubCalibration::~cSubCalibration()
{
    if (controller)
    {
        removePiece(controller.get(), controller.get());
        controller.reset();
    }
    for (IceTSharedPointer<cTextSprite>* text : {&buttonCaption, &helpText})
    {
        if (*text)
        {
            removePiece(text->get(), text->get());
            text->reset();
        }
    }
}

cTextSprite* cSubCalibration::makeText(const IceVector3& position)
{
    cTextSprite* text = createTextSprite(kTextTable);
    text->setPass(kDrawLayer);
    text->getLocalMatrix().setTranslation(position);
    return text;
}

void cSubCalibration::showButton(int32_t index)
{
    currentButton = index;
    // A negative index, like one past the table, shows the plain pad: no row is read for it.
    const bool inTable = index >= 0 && static_cast<size_t>(index) < kButtons.size();
    const cButtonRow row = inTable ? kButtons[static_cast<size_t>(index)] : cButtonRow{kPlainMotion, nullptr};
    controller->setMotions(row.motion, true, kInMotion, kOutMotion);
    if (row.captionKey != nullptr)
    {
        (void)buttonCaption->setTextByKey(0, 0, row.captionKey);
    }
    else
    {
        buttonCaption->clearText();
    }
}

bool cSubCalibration::stay(IceContext& ctx, IceContext::Stack& st)
{
    return cSubBase::stay(ctx, st);
}

bool cSubCalibration::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    return runFade(ctx, st, true);
}

bool cSubCalibration::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    return runFade(ctx, st, false);
}

bool cSubCalibration::runFade(IceContext& ctx, IceContext::Stack& st, bool in)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    in ? controller->startFadeIn() : controller->startFadeOut();
    // The pad's motion is not waited for: the fade ends with the texts' colour.
    ICE_CO_CALL(&cSubBase::runColourFade, new IceCoArgsrunColourFade(in, nullptr, true));
    ICE_CO_FINISH();
}

void cSubCalibration::applyFadeColour(const IceColor& colour)
{
    buttonCaption->setModColor(colour);
    helpText->setModColor(colour);
}

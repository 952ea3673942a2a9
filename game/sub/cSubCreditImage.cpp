/*
 * Builds a staff-roll picture from one base name by appending "_In", "_Wait" and "_Out", and
 * drives its fades through the child sequence piece that makePicture creates. fadeIn shows the
 * part and starts the piece's in motion, while fadeOut starts the out motion and hides the part
 * afterwards. Both wait through waitPicture on the piece's busy flag before clearing their own.
 * stay hands the same three motion names to the piece again.
 */
#include "game/sub/cSubCreditImage.h"

#include "engine/core/IceCoroutine.h"

// Each variant gets its own suffix, so a base "Staff01" gives "Staff01_In", "Staff01_Wait" and
// "Staff01_Out"; hasInOut is true, so the piece knows both fade motions.
cSubCreditImage::cSubCreditImage(const char* file, const char* baseName, int32_t layer)
    : cSubCreditParts(layer)
{
    inMotion = baseName;
    inMotion.appendText("_In");
    waitMotion = baseName;
    waitMotion.appendText("_Wait");
    outMotion = baseName;
    outMotion.appendText("_Out");
    picture = makePicture(file, waitMotion.getText(), true, inMotion.getText(), outMotion.getText());
}

cSubCreditImage::~cSubCreditImage()
{
    // Does nothing when the pointer is already empty.
    dropPicture(picture);
}

bool cSubCreditImage::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // A part is made hidden, so it has to be shown before the in motion starts or the motion would
    // play unseen.
    setVisible(true);
    picture->startFadeIn();
    ICE_CO_CALL(&cSubCreditImage::waitPicture, new IceCoArgs);
    busy = false;
    ICE_CO_FINISH();
}

bool cSubCreditImage::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    picture->startFadeOut();
    ICE_CO_CALL(&cSubCreditImage::waitPicture, new IceCoArgs);
    // Hiding waits until the out motion has finished, so the motion is seen to the end.
    setVisible(false);
    busy = false;
    ICE_CO_FINISH();
}

bool cSubCreditImage::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    picture->setMotions(waitMotion.getText(), true, inMotion.getText(), outMotion.getText());
    ICE_CO_FINISH();
}

bool cSubCreditImage::waitPicture(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Polled once per frame; busy is what the piece clears when its motion is over.
    while (picture->busy)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

/*
 * Shared base of the staff-roll parts. Every part starts hidden, makePicture builds the part's
 * sequence piece as a child on the part's draw layer, and dropPicture undoes that.
 */
#include "game/sub/cSubCreditParts.h"

#include "game/framework/cMissingData.h"

cSubCreditParts::cSubCreditParts(int32_t layer) : cSubBase(0), drawLayer(layer)
{
    // Hidden from the start; each subclass's fade-in is what shows the part.
    setVisible(false);
}

IceTSharedPointer<cSubBaseSeq> cSubCreditParts::makePicture(const char* file, const char* stay, bool hasInOut,
                                                            const char* in, const char* out)
{
    // A missing sprite set is only reported; the piece is still built below, so the roll carries
    // on without the picture.
    if (!isResourceLoaded(file))
    {
        cMissingData::report("cSubCredit", "sprite set", file, "the roll goes on without its pictures");
    }
    cSubBaseSeq::SetupRecord record;
    record.spriteFile = file;
    record.stayMotion = stay;
    record.layer = drawLayer;
    record.hasInOut = hasInOut;
    record.inMotion = in;
    record.outMotion = out;
    return cSubBaseSeq::createChild(*this, record);
}

void cSubCreditParts::dropPicture(IceTSharedPointer<cSubBaseSeq>& picture)
{
    if (picture)
    {
        // The piece is removed from the part before the pointer is reset.
        removePiece(picture.get(), picture.get());
        picture.reset();
    }
}

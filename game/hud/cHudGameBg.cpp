/*
 * Sets up the stage background pictures. Each constructor sets the type index and plays one
 * picture from its sprite set at a fixed draw layer, and setDrawLayer can move that picture to
 * another layer later.
 */
#include "game/hud/cHudGameBg.h"

#include "engine/core/IceNameHash.h"

#include <iterator>

cHudGameBg::cHudGameBg(int32_t /*character*/, int32_t picture) : cHudWork(0)
{
    setTypeIndex(kTypeIndex);
    // An index outside kPictureMotions leaves the picture unplayed; the character argument is not
    // read at all.
    if (picture >= 0 && picture < static_cast<int32_t>(std::size(kPictureMotions)))
    {
        (void)showPicture(mSeq, kSpriteSet, IceNameHash(kPictureMotions[picture]), kDrawLayer);
    }
}

void cHudGameBg::setDrawLayer(int32_t layer)
{
    if (IceObjSeq* seq = mSeq.getObjSeq())
    {
        seq->setLayer(layer);
    }
}

cHudGameBgNX::cHudGameBgNX() : cHudWork(0)
{
    setTypeIndex(kTypeIndex);
    (void)showPicture(mSeq, kSpriteSet, IceNameHash(kMotion), kDrawLayer);
}

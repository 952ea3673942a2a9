#include "engine/render/IceTextSprite.h"

IceSFontEng::IceTextSprite::IceTextSprite()
    : mSprite(new IceSOSprite()), mSize(sDefaultSize), mLineGap(sDefaultLineGap)
{
    // Text is drawn at whole pixels, or its one-texel glyph edges blur.
    mSprite->setPixelSnap(true);
}

IceSFontEng::IceTextSprite::~IceTextSprite()
{
    clearLayout();
}

void IceSFontEng::IceTextSprite::clearLayout()
{
    mCharBoxes.clear();
    mAnchors.clear();
    mBounds = {};
}

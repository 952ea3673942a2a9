/*
 * Makes a text part: a text sprite filled from a table by key, placed with kCentre, drawn on the
 * part's layer. Its fades wrap cSubBase's plain fades with showing and hiding.
 */
#include "game/sub/cSubCreditText.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/cTextSprite.h"

namespace
{
constexpr int32_t kCentre = 1;
} // namespace

cSubCreditText::cSubCreditText(const char* textTable, const char* key, int32_t layer) : cSubCreditParts(layer)
{
    text = createTextSprite(textTable);
    (void)text->setTextByKey(kCentre, kCentre, key);
    text->setPass(drawLayer);
}

cSubCreditText::~cSubCreditText()
{
    if (text)
    {
        removePiece(text.get(), text.get());
        text.reset();
    }
}

bool cSubCreditText::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    // Runs on every resumption of the fade, but only the first one changes anything.
    setVisible(true);
    return cSubBase::fadeIn(ctx, st);
}

bool cSubCreditText::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    const bool ended = cSubBase::fadeOut(ctx, st);
    // The base fade is resumed each frame; the part is hidden only once busy has cleared, so it
    // stays visible while the fade runs.
    if (!busy)
    {
        setVisible(false);
    }
    return ended;
}

/*
 * Shows one text sprite from a text table at the work's position, in a fixed colour and draw pass.
 * fadeIn and fadeOut both run showLine, which sets visibility and clears busy in a single step
 * with no gradual fade.
 */
#include "game/sub/cSubTwilightRegretText.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/cTextSprite.h"

cSubTwilightRegretText::cSubTwilightRegretText(int32_t /*unused0*/, const IceVector3& position,
                                               int32_t /*unused1*/)
    : cSubBase(0)
{
    setPosition(position);
    text = createTextSprite(kTextTable);
    (void)text->setText(0, 0, "");
    text->setPass(kDrawLayer);
    text->setModColor(kColor);
    setVisible(true);
}

cSubTwilightRegretText::~cSubTwilightRegretText()
{
    if (text)
    {
        // The sprite serves both as the task to end and as the transform to detach.
        removePiece(text.get(), text.get());
        text.reset();
    }
}

bool cSubTwilightRegretText::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    return showLine(ctx, st, true);
}

bool cSubTwilightRegretText::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    return showLine(ctx, st, false);
}

bool cSubTwilightRegretText::showLine(IceContext& ctx, IceContext::Stack& st, bool visible)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setVisible(visible);
    busy = false;
    ICE_CO_FINISH();
}

/*
 * Plays the frame of a tutorial or demo window through an opening, an open and a closing motion,
 * chosen by window kind and game language. main drives it alone: it waits for the open-request
 * bit, plays the opening motion and open sound, sets kOpened when the opening ends, then waits for
 * the close-request bit and sets kClosed when the closing motion ends. Other code reads the
 * progress from these flag bits.
 */
#include "game/hud/cHudDemoWindow.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/framework/sApplication.h"

#include <array>

namespace
{
int32_t currentLanguage()
{
    const sApplication* app = sApplication::instance();
    return app != nullptr ? app->getLanguage() : 0;
}
} // namespace

const cHudDemoWindow::cMotions& cHudDemoWindow::motionsFor(uint32_t kind, int32_t language)
{
    // By kind (tutorial, demo), then language 0 or any other.
    static const std::array<std::array<cMotions, 2>, 2> motions = {{
        {{{"Window_Tutorial_In", "Window_Tutorial", "Window_Tutorial_Out"},
          {"Window_Tutorial_En_In", "Window_Tutorial_En", "Window_Tutorial_En_Out"}}},
        {{{"Window_Demo_In", "Window_Demo", "Window_Demo_Out"},
          {"Window_Demo_En_In", "Window_Demo_En", "Window_Demo_En_Out"}}},
    }};
    // Kind 1 with language 2 picks row 1, column 1: the "Window_Demo_En" motions.
    return motions[kind == kKindDemo ? 1 : 0][language == 0 ? 0 : 1];
}

cHudDemoWindow::cHudDemoWindow(uint32_t kind, int32_t drawLayer) : cHudSeqWork(kind), mDrawLayer(drawLayer)
{
    // Hidden until main sees the open request, so nothing of the frame shows before then.
    setVisible(false);
}

void cHudDemoWindow::playMotion(const char* name)
{
    // The first motion also loads the sprite set; later motions play on the set already loaded.
    if (mSeq.getObjSeq() == nullptr)
    {
        (void)showMotion(kSpriteSet, IceNameHash(name), mDrawLayer);
        return;
    }
    (void)mSeq.play(IceNameHash(name), true);
}

bool cHudDemoWindow::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        const cMotions* motions = nullptr;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while ((mFlags & kOpenRequest) == 0)
    {
        ICE_CO_YIELD();
    }
    // Kept in the coroutine locals so the same motions still serve the closing after the yields
    // below.
    lo->motions = &motionsFor(getFlags(), currentLanguage());
    setVisible(true);
    playMotion(lo->motions->opening);
    {
        IceSSoundEng::IcePlayer::SPtr ignored;
        playSound(ignored, kOpenSound, kOpenSoundFlags, 0.0f, static_cast<int32_t>(kGroupAction));
    }
    while (mSeq.isPlaying())
    {
        ICE_CO_YIELD();
    }
    mFlags |= kOpened;
    playMotion(lo->motions->open);
    while ((mFlags & kCloseRequest) == 0)
    {
        ICE_CO_YIELD();
    }
    playMotion(lo->motions->closing);
    while (mSeq.isPlaying())
    {
        ICE_CO_YIELD();
    }
    mFlags |= kClosed;
    ICE_CO_FINISH();
}

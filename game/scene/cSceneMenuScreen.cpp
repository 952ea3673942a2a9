/*
 * Shared steps for menu scenes. ask runs a yes/no message through its opening, choice, cue, decide
 * blink and closing. loadScreen loads sprite sets, side panels and text tables in that order. The
 * two fade helpers drive the manager's fade together with every piece in mSubScreens, waiting only
 * on the first piece. Both the message and the pieces are ended when the scene is destroyed. The
 * button and boss-rush helpers answer false when their singleton is missing.
 */
#include "game/scene/cSceneMenuScreen.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/sApplication.h"
#include "game/framework/sGameManager.h"
#include "game/sub/cSubMessage.h"

cSceneMenuScreen::cSceneMenuScreen(cSceneManager* manager, IceWndView* view, cSceneParams* params,
                                   cScene* parent)
    : cSceneScreenBase(manager, view, params, parent)
{
}

cSceneMenuScreen::~cSceneMenuScreen()
{
    // Ends a message still open if the scene is destroyed in the middle of ask, then every listed
    // piece.
    cSubScreenList::endMessage(mMessage);
    mSubScreens.endAll();
}

bool cSceneMenuScreen::ask(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsask);
    // The key is recorded before the window opens, so getAskedKey names the question even while it
    // is still animating.
    mAskedKey = args->textKey;
    mMessage = cSubScreenList::openMessage(args->kind, args->table, args->textKey, cSubMessage::kAnswerNo,
                                           this, args->layer);
    // The opening animation is waited out before any input is read, so a press during the opening
    // is not taken as an answer.
    while (mMessage->animating)
    {
        ICE_CO_YIELD();
    }
    // The window starts on kAnswerNo and writes into args->answer in place. The caller reads the
    // answer from its args after the call.
    while (!mMessage->updateChoice(&args->answer, false))
    {
        ICE_CO_YIELD();
    }
    // kDecide always plays the decide cue. kByAnswer plays decide for kAnswerYes and cancel for
    // any other answer. kNone plays neither.
    if (args->cue == cAnswerCue::kDecide ||
        (args->cue == cAnswerCue::kByAnswer && args->answer == cSubMessage::kAnswerYes))
    {
        (void)playDecideSe();
    }
    else if (args->cue == cAnswerCue::kByAnswer)
    {
        (void)playCancelSe();
    }
    // The decide blink and then the close each run to their end, checked through animating, before
    // the window is released.
    mMessage->beginPlayAnimDecide();
    while (mMessage->animating)
    {
        ICE_CO_YIELD();
    }
    mMessage->startClose();
    while (mMessage->animating)
    {
        ICE_CO_YIELD();
    }
    cSubScreenList::endMessage(mMessage);
    ICE_CO_FINISH();
}

bool cSceneMenuScreen::loadScreen(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsloadScreen);
    ICE_CO_CALL(&cScene::loadOSBList, new IceCoArgsloadList(args->spriteSets));
    ICE_CO_CALL(&cSceneScreenBase::loadSideBgData, new IceCoArgs);
    ICE_CO_CALL(&cScene::loadTTBList, new IceCoArgsloadList(args->textTables));
    ICE_CO_FINISH();
}

bool cSceneMenuScreen::waitFirstPiece(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Only the first listed piece's busy flag paces the fades.
    while (mSubScreens.isFirstBusy())
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cSceneMenuScreen::fadePiecesIn(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsfadePieces);
    if (cSceneManager* manager = getOwner())
    {
        manager->startFadeIn(args->frames);
    }
    // On fade-in the manager's fade and the pieces' fades run together, and only the first piece
    // is waited on.
    mSubScreens.startFadeIn();
    ICE_CO_CALL(&cSceneMenuScreen::waitFirstPiece, new IceCoArgs);
    ICE_CO_FINISH();
}

bool cSceneMenuScreen::fadePiecesOut(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsfadePieces);
    mSubScreens.startFadeOut();
    // On fade-out the pieces fade first, and only then does the manager fade, with both waited on.
    ICE_CO_CALL(&cSceneMenuScreen::waitFirstPiece, new IceCoArgs);
    if (cSceneManager* manager = getOwner())
    {
        manager->startFadeOut(args->frames);
    }
    while (getOwner() != nullptr && getOwner()->isFading())
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cSceneMenuScreen::isPressed(int32_t button)
{
    const sApplication* app = sApplication::instance();
    return app != nullptr && app->isButtonPressed(button);
}

bool cSceneMenuScreen::isRepeat(int32_t button)
{
    const sApplication* app = sApplication::instance();
    return app != nullptr && app->isButtonRepeat(button);
}

bool cSceneMenuScreen::isBossRush()
{
    const sGameManager* game = sGameManager::instance();
    return game != nullptr && game->isBossRush();
}

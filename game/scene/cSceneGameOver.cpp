/*
 * Runs the game-over screen as a chain of coroutines. sceneMain loads, builds the pieces and fades
 * in. It then hands control to move in an ordinary run or to moveBossRush in a boss rush, fades
 * out and calls onExit, which passes mResult to the pusher's record and pops. move and confirm
 * share mResult and mReply. A boss rush builds no menu, so every use of mMenu is guarded.
 */
#include "game/scene/cSceneGameOver.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/sApplication.h"
#include "game/scene/cSceneParams.h"
#include "game/sub/cSubBaseSeq.h"
#include "game/sub/cSubGuide.h"
#include "game/sub/cSubMenuBase.h"
#include "game/sub/cSubMessage.h"

namespace
{
/// The entries' name hashes, made once.
const std::array<uint32_t, cSceneGameOver::kEntryCount>& entryHashes()
{
    // Built on the first call and kept for the program's life. Index i holds the hash of
    // kEntryWords[i], so it lines up with the entry values.
    static const std::array<uint32_t, cSceneGameOver::kEntryCount> hashes = {
        IceNameHash(cSceneGameOver::kEntryWords[0]), IceNameHash(cSceneGameOver::kEntryWords[1]),
        IceNameHash(cSceneGameOver::kEntryWords[2])};
    return hashes;
}
} // namespace

cSceneGameOver::cSceneGameOver(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
    : cSceneMenuScreen(manager, view, params, parent), mParams(dynamic_cast<cSceneGameOverParams*>(params))
{
}

cSceneGameOver::~cSceneGameOver()
{
    mMenu.reset();
    mCaption.reset();
    mGuide.reset();
    mParams.reset();
}

cScene* cSceneGameOver::make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
{
    return new cSceneGameOver(manager, view, params, parent);
}

bool cSceneGameOver::sceneMain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Each step completes before the next. buildObjects runs between load and fadeIn so the pieces
    // exist before they fade in.
    ICE_CO_CALL(&cSceneScreenBase::load, new IceCoArgs);
    buildObjects();
    ICE_CO_CALL(&cSceneScreenBase::fadeIn, new IceCoArgs);
    if (isBossRush())
    {
        ICE_CO_CALL(&cSceneGameOver::moveBossRush, new IceCoArgs);
    }
    else
    {
        ICE_CO_CALL(&cSceneScreenBase::move, new IceCoArgs);
    }
    ICE_CO_CALL(&cSceneScreenBase::fadeOut, new IceCoArgs);
    onExit();
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cSceneGameOver::load(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cSceneMenuScreen::loadScreen, new IceCoArgsloadScreen(kSpriteSets, kTextTables));
    ICE_CO_FINISH();
}

void cSceneGameOver::buildObjects()
{
    const bool bossRush = isBossRush();
    // Reset here so each build starts with the result, and so the cursor, on CONTINUE.
    mResult = kEntryContinue;
    createGameBgNX(this);

    auto* wallpaper = new cSubBaseSeq;
    cSubBaseSeq::SetupRecord paper;
    paper.spriteFile = "WallPaper02.osb";
    paper.stayMotion = "WallPaper02";
    paper.layer = kWallpaperPriority;
    paper.hasInOut = true;
    paper.inMotion = "WallPaper02_In";
    paper.outMotion = "WallPaper02_Out";
    wallpaper->setupSeq(paper);
    mSubScreens.add(wallpaper, this);

    mCaption = new cSubBaseSeq;
    cSubBaseSeq::SetupRecord caption;
    caption.spriteFile = "GraphicText01.osb";
    caption.stayMotion = "GameOver";
    // A boss rush has no menu, so the caption sits at 0 instead of 52.
    caption.y = bossRush ? 0.0f : kCaptionY;
    caption.layer = kCaptionPriority;
    caption.hasInOut = true;
    caption.inMotion = "GameOver_In";
    caption.outMotion = "GameOver_Out";
    mCaption->setupSeq(caption);
    mSubScreens.add(mCaption.get(), this);

    // load fetches both text tables, so either choice is already loaded.
    mGuideTable = bossRush ? kBossRushTextTable : kTextTable;
    // The help line with its under-strip.
    mGuide = new cSubGuide(mGuideTable, kGuidePriority, true);
    mSubScreens.add(mGuide.get(), this);
    showGuide(bossRush ? kBossRushGuideKey : kGuideKeys[kEntryContinue]);
    if (!bossRush)
    {
        mMenu = new cSubMenuBase;
        cSubMenuBase::SetupRecord menu;
        menu.cursorWidth = kCursorWidth;
        menu.layer = kMenuPriority;
        mMenu->createCursor(menu);
        mMenu->cursorStyle = kCursorStyle;
        mMenu->resetCursorMotion();
        // Items go at y 12, -12 and -36, 24 units apart, in entry order, so an item's index equals
        // its entry value.
        for (int32_t i = 0; i < kEntryCount; ++i)
        {
            mMenu->addItem(kWordSpriteSet, entryHashes()[static_cast<size_t>(i)],
                           {0.0f, kEntryY[static_cast<size_t>(i)], 0.0f});
        }
        mMenu->selectItem(kEntryContinue);
        mSubScreens.add(mMenu.get(), this);
    }
    if (sApplication* app = sApplication::instance())
    {
        app->playBgm(kBgm);
    }
}

void cSceneGameOver::showGuide(const char* key)
{
    // The key is kept even without a guide, so getGuideKey still reports it.
    mGuideKey = key;
    if (mGuide)
    {
        mGuide->setText(key);
    }
}

bool cSceneGameOver::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // kFadeFrames is 1, so the pieces fade in almost at once.
    ICE_CO_CALL(&cSceneMenuScreen::fadePiecesIn, new IceCoArgsfadePieces(kFadeFrames));
    ICE_CO_FINISH();
}

bool cSceneGameOver::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cSceneMenuScreen::fadePiecesOut, new IceCoArgsfadePieces(kFadeFrames));
    ICE_CO_FINISH();
}

bool cSceneGameOver::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t index = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The index lives in the coroutine's locals so it survives yields. It starts from mResult,
    // which is CONTINUE after buildObjects.
    lo->index = mResult;
    for (;;)
    {
        if (!isPressed(kButtonDecide))
        {
            // The menu, help line and cursor sound change only when the move actually changed the
            // index.
            if (moveCursorUpDown(lo->index, kEntryCount))
            {
                if (mMenu)
                {
                    mMenu->selectItem(lo->index);
                }
                showGuide(kGuideKeys[static_cast<size_t>(lo->index)]);
                (void)playCursorSe();
            }
            ICE_CO_YIELD();
            continue;
        }
        (void)playDecideSe();
        mResult = lo->index;
        // STYLE_CHANGE leaves the loop only on a yes. A no yields one frame and goes back to
        // choosing, with the cursor still on that entry.
        if (mResult == kEntryStyleChange)
        {
            mReply = 0;
            ICE_CO_CALL(&cSceneGameOver::confirm, new IceCoArgs);
            if (mReply != 0)
            {
                break;
            }
            ICE_CO_YIELD();
            continue;
        }
        if (mMenu)
        {
            mMenu->beginPlayAnimDecide();
        }
        // Waits out the decide animation; without a menu there is nothing to wait for.
        while (mMenu && mMenu->animating)
        {
            ICE_CO_YIELD();
        }
        // Only END saves: the flag records it and the autosave scene is pushed above this one.
        if (mResult == kEntryEnd)
        {
            mSaveBeforeExit = 1;
            pushAutoSave();
            // Resumes once the save has popped itself and this screen is on top again.
            ICE_CO_YIELD();
        }
        break;
    }
    ICE_CO_FINISH();
}

bool cSceneGameOver::moveBossRush(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (!isPressed(kButtonDecide))
    {
        ICE_CO_YIELD();
    }
    (void)playDecideSe();
    // No save flag is set here, so a boss rush does not save on this path.
    mResult = kEntryEnd;
    ICE_CO_FINISH();
}

bool cSceneGameOver::confirm(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<IceCoArgsask> question;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mReply = 0;
    // Hides the cursor and clears the selection while the question is up. Both are restored
    // afterwards, with mResult selected again.
    if (mMenu)
    {
        if (mMenu->cursor)
        {
            mMenu->cursor->setVisible(false);
        }
        mMenu->selectItem(-1);
    }
    lo->question = new IceCoArgsask(cSubMessage::kKindYesNo, kTextTable, kStyleChangeKey, cAnswerCue::kByAnswer);
    ICE_CO_CALL(&cSceneMenuScreen::ask, lo->question);
    // Any answer other than yes gives 0.
    mReply = lo->question->answer == cSubMessage::kAnswerYes ? 1 : 0;
    if (mMenu)
    {
        if (mMenu->cursor)
        {
            mMenu->cursor->setVisible(true);
        }
        mMenu->selectItem(mResult);
    }
    ICE_CO_FINISH();
}

void cSceneGameOver::onExit()
{
    // Without a record the result is dropped, but the screen still pops.
    if (mParams)
    {
        mParams->result = mResult;
    }
    if (cSceneManager* manager = getOwner())
    {
        manager->pop(1);
    }
}

/*
 * Runs the pause menu as a chain of coroutines. sceneMain covers the stage with a wipe when coming
 * from it, then loads, builds the pieces and fades in, and hands control to move (or
 * moveBossRush), which reads the buttons once a frame until the menu is left. Decided entries run
 * option, lamentOfTide or exitGame as nested calls; the first two push another scene and yield,
 * and resume once that scene has popped itself. mResult holds the entry last decided and finally
 * the outcome, and mReply carries a yes or a chosen stage back to the loop. onExit turns mResult
 * into the record's result and pops the menu, once only.
 */
#include "game/scene/cScenePauseMenu.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/event/cEventBase.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sDataManager.h"
#include "game/hud/cHudScreenMask2.h"
#include "game/scene/cSceneParams.h"
#include "game/sub/cSubBaseSeq.h"
#include "game/sub/cSubGuide.h"
#include "game/sub/cSubMenuBase.h"
#include "game/sub/cSubMessage.h"
#include "game/sub/cSubSaveInfo.h"
#include "game/sub/cSubTitleBar.h"

namespace
{
/// The entries' name hashes, made once.
const std::array<uint32_t, cScenePauseMenu::kEntryCount>& scenePauseMenuEntryHashes()
{
    // A function-local static, so the hashes are made on the first call and reused after that.
    static const std::array<uint32_t, cScenePauseMenu::kEntryCount> hashes = {
        IceNameHash(cScenePauseMenu::kEntryWords[0]), IceNameHash(cScenePauseMenu::kEntryWords[1]),
        IceNameHash(cScenePauseMenu::kEntryWords[2])};
    return hashes;
}

/// The record in use (the boss rush's own while one runs), or null.
cGameData* currentRecord()
{
    // A missing data manager or an empty slot gives null; callers read null as "no play-through"
    // (no status window, the map explanation shown, the map opened with kNoStage).
    const sDataManager* data = sDataManager::instance();
    return data != nullptr ? data->getGameData(sDataManager::kCurrentSlot) : nullptr;
}

// Reads 0 when there is no data manager or no system data; option compares this value before and
// after the options screen.
int32_t scenePauseMenuCurrentLanguage()
{
    const sDataManager* data = sDataManager::instance();
    const cSystemData* system = data != nullptr ? data->getSystemData() : nullptr;
    return system != nullptr ? system->getLanguage() : 0;
}
} // namespace

// dynamic_cast gives null for a missing record or one of another type, so every use of mParams
// checks it first.
cScenePauseMenu::cScenePauseMenu(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
    : cSceneMenuScreen(manager, view, params, parent), mParams(dynamic_cast<cScenePauseMenuParams*>(params))
{
}

cScenePauseMenu::~cScenePauseMenu()
{
    // The mask is null here if sceneMain already ended it; otherwise it is asked to end before its
    // reference is dropped.
    if (mMask)
    {
        mMask->requestEnd();
        mMask.reset();
    }
    mMenu.reset();
    mTitleBar.reset();
    mGuide.reset();
    mStatus.reset();
    mParams.reset();
}

cScene* cScenePauseMenu::make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
{
    return new cScenePauseMenu(manager, view, params, parent);
}

bool cScenePauseMenu::sceneMain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The mask is made before load, so when coming from the stage the wipe covers it while loading
    // runs.
    mMask = new cHudScreenMask2(kMaskPriority);
    (void)mMask->attachToLayer(kMaskLayer, nullptr, true);
    // The cover wipe plays only when the previous scene is the stage, and it is waited out one
    // frame at a time.
    if (getPreviousSceneId() == kStageSceneId)
    {
        mMask->playWipe(kWipeCover);
        while (mMask->isWipePlaying())
        {
            ICE_CO_YIELD();
        }
    }
    ICE_CO_CALL(&cSceneScreenBase::load, new IceCoArgs);
    buildObjects();
    // The mask is hidden only once the menu's pieces exist to take its place.
    mMask->setVisible(false);
    ICE_CO_CALL(&cSceneScreenBase::fadeIn, new IceCoArgs);
    if (isBossRush())
    {
        ICE_CO_CALL(&cScenePauseMenu::moveBossRush, new IceCoArgs);
    }
    else
    {
        ICE_CO_CALL(&cSceneScreenBase::move, new IceCoArgs);
    }
    ICE_CO_GUARD();
    ICE_CO_CALL(&cSceneScreenBase::fadeOut, new IceCoArgs);
    // On resume every sub-screen ends and the wipe uncovers the stage; on leaving, the manager's
    // fade-out has already darkened the screen, so no wipe is played.
    if (mResult == kResultResume)
    {
        mSubScreens.endAll();
        mMask->playWipe(kWipeUncover);
        while (mMask->isWipePlaying())
        {
            ICE_CO_YIELD();
        }
    }
    mMask->requestEnd();
    mMask.reset();
    // After the stage-map branch, onExit has already run inside lamentOfTide, so this call returns
    // at once.
    onExit();
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cScenePauseMenu::load(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cSceneMenuScreen::loadScreen, new IceCoArgsloadScreen(kSpriteSets, kTextTables));
    ICE_CO_FINISH();
}

void cScenePauseMenu::buildObjects()
{
    const bool bossRush = isBossRush();
    // move starts its cursor from mResult, so this makes the first entry the starting one.
    mResult = kEntryOptions;

    auto* wallpaper = new cSubBaseSeq;
    wallpaper->setupSeq(cSubBaseSeq::wallpaperRecord(kWallpaperPriority));
    mSubScreens.add(wallpaper, this);

    mTitleBar = new cSubTitleBar(kTitleCaption, kTitlePriority);
    mSubScreens.add(mTitleBar.get(), this);

    mGuideTable = bossRush ? kBossRushTextTable : kTextTable;
    mGuide = new cSubGuide(mGuideTable, kGuidePriority, false);
    mSubScreens.add(mGuide.get(), this);
    // Item 0 is selected below, so the guide starts on the options entry (or on the boss-rush
    // key).
    showGuide(bossRush ? kBossRushGuideKey : kGuideKeys[kEntryOptions]);

    mMenu = new cSubMenuBase;
    cSubMenuBase::SetupRecord menu;
    menu.cursorWidth = kCursorWidth;
    menu.layer = kMenuPriority;
    mMenu->createCursor(menu);
    if (bossRush)
    {
        // The one entry stands where the middle one of three would.
        mMenu->addItem(kWordSpriteSet, scenePauseMenuEntryHashes()[kEntryExit],
                       {0.0f, kEntryY[kEntryStageMap], 0.0f});
    }
    else
    {
        // Item i is entry i, so the index that move passes to selectItem matches the entry
        // constants.
        for (size_t i = 0; i < scenePauseMenuEntryHashes().size(); ++i)
        {
            mMenu->addItem(kWordSpriteSet, scenePauseMenuEntryHashes()[i], {0.0f, kEntryY[i], 0.0f});
        }
    }
    mMenu->selectItem(0);
    mSubScreens.add(mMenu.get(), this);

    // Without a record there is no status window, and mStatus stays null.
    if (const cGameData* record = currentRecord())
    {
        mStatus = new cSubSaveInfo;
        setupStatus(*record);
        mSubScreens.add(mStatus.get(), this);
    }

    createGameBgNX(this);
}

void cScenePauseMenu::setupStatus(const cGameData& record) const
{
    // Cleared first, so filling it again after a language change starts from empty.
    mStatus->clear();
    // Without a record of the right type the window gets an empty player link.
    mStatus->setupPause(&record, mParams ? mParams->player : IceWeakLink<cWork>(), record.getMode());
}

void cScenePauseMenu::showGuide(const char* key)
{
    // The key is kept even while mGuide is null, so getGuideKey still reports it.
    mGuideKey = key;
    if (mGuide)
    {
        mGuide->setText(key);
    }
}

void cScenePauseMenu::showCursor(bool shown) const
{
    if (mMenu && mMenu->cursor)
    {
        mMenu->cursor->setVisible(shown);
    }
}

void cScenePauseMenu::closeForResume()
{
    // With -1 as the result, onExit leaves the record alone, fades the manager in and pops.
    mResult = kResultResume;
    (void)cEventBase::playSe(kSeClose0, kSeClose0Flags);
    (void)cEventBase::playSe(kSeClose1, kSeClose1Flags);
}

bool cScenePauseMenu::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mSubScreens.startFadeIn();
    while (mMenu && mMenu->busy)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cScenePauseMenu::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mSubScreens.startFadeOut();
    // When leaving, the manager fades to black over kFadeFrames while the menu finishes its own
    // fade.
    ICE_CO_CALL(&cSceneMenuScreen::waitFirstPiece, new IceCoArgs);
    if (mResult == kResultExit)
    {
        if (cSceneManager* manager = getOwner())
        {
            manager->startFadeOut(kFadeFrames);
        }
        while (mMenu && mMenu->busy)
        {
            ICE_CO_YIELD();
        }
    }
    ICE_CO_FINISH();
}

bool cScenePauseMenu::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t index = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // mResult is set on each decide, so after option or a refused exit the cursor comes back on
    // the entry last decided.
    lo->index = mResult;
    for (;;)
    {
        // Cancel or pause wins over decide when both are pressed in the same frame.
        if (isPressed(kButtonCancel) || isPressed(kButtonPause))
        {
            closeForResume();
            break;
        }
        if (!isPressed(kButtonDecide))
        {
            {
                const int32_t before = lo->index;
                // Down is read first.
                if (isRepeat(kButtonDown))
                {
                    // The cursor wraps: down from 2 gives (2 + 1) % 3 = 0, and up from 0 gives (0
                    // + 3 − 1) % 3 = 2.
                    lo->index = (lo->index + 1) % kEntryCount;
                }
                else if (isRepeat(kButtonUp))
                {
                    lo->index = (lo->index + kEntryCount - 1) % kEntryCount;
                }
                // The selection, guide and cursor cue change only when the index actually moved.
                if (lo->index != before)
                {
                    mMenu->selectItem(lo->index);
                    showGuide(kGuideKeys[static_cast<size_t>(lo->index)]);
                    (void)playCursorSe();
                }
            }
            ICE_CO_YIELD();
            continue;
        }
        mResult = lo->index;
        (void)playDecideSe();
        if (mResult == kEntryOptions)
        {
            ICE_CO_CALL(&cScenePauseMenu::option, new IceCoArgs);
        }
        else if (mResult == kEntryStageMap)
        {
            mReply = 0;
            ICE_CO_CALL(&cScenePauseMenu::lamentOfTide, new IceCoArgs);
            ICE_CO_GUARD();
            // A nonzero reply means a stage was chosen and onExit has already popped the menu, so
            // the loop ends.
            if (mReply != 0)
            {
                break;
            }
        }
        else
        {
            ICE_CO_CALL(&cScenePauseMenu::exitGame, new IceCoArgs);
            if (mReply != 0)
            {
                mResult = kResultExit;
                // The automatic save is pushed over the menu before the loop yields.
                pushAutoSave();
                // Resumes once the save has popped itself and the menu is on top again.
                ICE_CO_YIELD();
                break;
            }
        }
        // After an entry returns without leaving, one frame passes before the buttons are read
        // again.
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cScenePauseMenu::moveBossRush(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (isPressed(kButtonCancel) || isPressed(kButtonPause))
        {
            closeForResume();
            break;
        }
        if (isPressed(kButtonDecide))
        {
            // The result is set before asking; exitGame sets it to kResultExit again in any case.
            mResult = kResultExit;
            (void)playDecideSe();
            ICE_CO_CALL(&cScenePauseMenu::exitGame, new IceCoArgs);
            if (mReply != 0)
            {
                // On "yes" the boss rush leaves without pushing the automatic save, unlike move.
                break;
            }
            // exitGame reselects item kEntryExit, but the boss-rush menu holds only item 0, so
            // that item is selected again.
            mMenu->selectItem(0);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cScenePauseMenu::option(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t language = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The language before the options is kept so the status window can be rebuilt if it changed.
    lo->language = scenePauseMenuCurrentLanguage();
    // The decide animation plays out before anything fades.
    mMenu->beginPlayAnimDecide();
    while (mMenu->animating)
    {
        ICE_CO_YIELD();
    }
    if (mStatus)
    {
        mStatus->startFadeOut();
    }
    mMenu->startFadeOut();
    mGuide->startFadeOutText();
    // Waits until the menu has faded out before the pieces are hidden.
    while (mMenu->busy)
    {
        ICE_CO_YIELD();
    }
    // A fade ends dark, not gone: the faded entries and help line would read through the options' rows and
    // strip, which are drawn among this screen's parts, so what was faded out is hidden too.
    if (mStatus)
    {
        mStatus->setVisible(false);
    }
    mMenu->setVisible(false);
    mGuide->setVisible(false);
    // Flag 0 in the record makes the options screen draw over this one and fade only its own
    // parts.
    if (cSceneManager* manager = getOwner())
    {
        (void)manager->push(kOptionSceneId, new cSceneOptionParams(0), false, true);
    }
    // Resumes once the options have popped themselves.
    ICE_CO_YIELD();
    // Here mResult is still kEntryOptions, so the options entry's guide comes back.
    showGuide(kGuideKeys[static_cast<size_t>(mResult)]);
    if (mStatus)
    {
        // The window's texts are built in the language of the moment.
        if (const cGameData* record = currentRecord();
            record != nullptr && scenePauseMenuCurrentLanguage() != lo->language)
        {
            setupStatus(*record);
        }
        mStatus->setVisible(true);
        mStatus->startFadeIn();
    }
    mTitleBar->setVisible(true);
    mGuide->setVisible(true);
    mMenu->startFadeIn();
    mGuide->startFadeInText();
    // The call returns only once the menu's fade-in has finished.
    while (mMenu->busy)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cScenePauseMenu::lamentOfTide(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<cSceneTwirightRegretParams> map;
        float countdown = 0.0f;
        bool explain = false;
        bool nightmare = false;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Cleared so that any path other than a chosen stage leaves the reply at 0.
    mReply = 0;
    {
        cGameData* record = currentRecord();
        // The explanation shows when there is no record or its flag is unset; the flag is set at
        // once, so a play-through sees it once.
        lo->explain = record == nullptr || !record->isFlag(kFlagMapExplained);
        // The nightmare wording is used only with a record whose game type is 1.
        lo->nightmare = record != nullptr && record->getGameType() == kNightmareType;
        if (lo->explain)
        {
            // Shown once a play-through, the first time the map is asked for.
            showCursor(false);
            if (record != nullptr)
            {
                record->setFlag(kFlagMapExplained);
            }
        }
        else
        {
            // Without the explanation, the decide animation plays in its place.
            mMenu->beginPlayAnimDecide();
        }
    }
    if (lo->explain)
    {
        ICE_CO_CALL(&cSceneMenuScreen::ask,
                    new IceCoArgsask(cSubMessage::kKindDecide, kTextTable,
                                     lo->nightmare ? kMapExplanationNightmareKey : kMapExplanationKey,
                                     cAnswerCue::kDecide));
    }
    while (mMenu->animating)
    {
        ICE_CO_YIELD();
    }
    // The menu fades out before the map is pushed.
    ICE_CO_CALL(&cSceneScreenBase::fadeOut, new IceCoArgs);
    {
        const cGameData* record = currentRecord();
        // chosenStage starts at kNoStage, so if it is still kNoStage after the map, no stage was
        // chosen.
        lo->map = new cSceneTwirightRegretParams(
            record != nullptr ? record->getCurrentStage() : cSceneTwirightRegretParams::kNoStage,
            cSceneTwirightRegretParams::kNoStage);
        // The map opens on its first page, whatever stage the play-through stands at.
        lo->map->stageNo = 1;
    }
    // lo->map keeps the record alive after the map pops, so its answer can still be read here.
    if (cSceneManager* manager = getOwner())
    {
        (void)manager->push(kStageMapSceneId, lo->map.get(), false, true);
    }
    // Resumes once the map has popped itself.
    ICE_CO_YIELD();
    // Counts down by the time step; at a step of 1 this takes 10 frames, and at a step of 2 it
    // takes 5.
    lo->countdown = kMapReturnFrames;
    while (lo->countdown > 0.0f)
    {
        lo->countdown -= timeStep();
        ICE_CO_YIELD();
    }
    // A chosen stage is written into the pause record, and onExit pops the menu here; ICE_CO_END
    // returns early, so the menu never fades back in.
    if (lo->map->chosenStage != cSceneTwirightRegretParams::kNoStage)
    {
        if (mParams)
        {
            mParams->stageNo = lo->map->chosenStage;
        }
        mReply = 1;
        mResult = kResultStageChosen;
        onExit();
        ICE_CO_GUARD();
        ICE_CO_END();
    }
    // With no stage chosen, the menu fades back in and the cursor shows again.
    ICE_CO_CALL(&cSceneScreenBase::fadeIn, new IceCoArgs);
    showCursor(true);
    ICE_CO_FINISH();
}

bool cScenePauseMenu::exitGame(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<IceCoArgsask> question;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Cleared so that any answer other than yes leaves 0.
    mReply = 0;
    showCursor(false);
    // The cursor is hidden and item -1 is selected while the question shows; both are put back
    // after the answer.
    mMenu->selectItem(-1);
    // The question is held in a local so its answer can be read after ask returns.
    lo->question = isBossRush() ? new IceCoArgsask(cSubMessage::kKindYesNo, kBossRushTextTable, kBossRushExitKey,
                                                   cAnswerCue::kNone)
                                : new IceCoArgsask(cSubMessage::kKindYesNo, kTextTable, kExitKey, cAnswerCue::kNone);
    ICE_CO_CALL(&cSceneMenuScreen::ask, lo->question);
    mReply = lo->question->answer == cSubMessage::kAnswerYes ? 1 : 0;
    // Set even on "no"; it equals kEntryExit, so move's cursor stays on the exit entry.
    mResult = kResultExit;
    showCursor(true);
    mMenu->selectItem(kEntryExit);
    ICE_CO_FINISH();
}

void cScenePauseMenu::onExit()
{
    // The stage-map branch exits from inside the menu; the end of sceneMain must not pop a second scene.
    if (mExited)
    {
        return;
    }
    mExited = true;
    cSceneManager* manager = getOwner();
    // Leaving writes 2 into the record and a chosen stage writes 1; a resume leaves the record as
    // it is and has the manager fade in instead.
    if (mResult == kResultExit || mResult == kResultStageChosen)
    {
        if (mParams)
        {
            mParams->result = mResult == kResultExit ? cScenePauseMenuParams::kResultLeaveTwo
                                                     : cScenePauseMenuParams::kResultLeaveForStage;
        }
    }
    else if (manager != nullptr)
    {
        manager->startFadeIn(kFadeFrames);
    }
    if (manager != nullptr)
    {
        // Pops one scene, the menu itself, whether or not there is a record.
        manager->pop(1);
    }
}

/*
 * Runs the save-slot screen as a chain of coroutine steps: load fetches sounds, sprites and texts,
 * buildObjects sets the cursor and builds the menu, fadeIn shows it, move loops until an exit code
 * is set, and fadeOut and onExit leave. Inside move, mMode picks which step runs next, and each
 * step hands control on by changing mMode or mExitCode. The create, continue, copy and delete
 * steps share the smaller coroutines choose (pop-ups), ask (yes/no questions) and save (the pushed
 * automatic save). Slot records come from the data manager by index, and the settings keep the
 * remembered slot, which decides where the cursor starts next time.
 */
#include "game/scene/cSceneSaveSelect.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/event/cEventBase.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/scene/cSceneParams.h"
#include "game/sub/cSubBaseSeq.h"
#include "game/sub/cSubGuide.h"
#include "game/sub/cSubMenuPopup.h"
#include "game/sub/cSubMenuSave.h"
#include "game/sub/cSubMessage.h"
#include "game/sub/cSubSaveInfo.h"
#include "game/sub/cSubTitleBar.h"

namespace
{
// Values for IceCoArgschoose::kind; choose treats any kind other than kPopupTypes as the style
// pop-up.
constexpr int32_t kPopupTypes = 0;
constexpr int32_t kPopupStyles = 1;

// Reads a logical button; with no application instance it reports the button as not pressed.
bool sceneSaveSelectPressed(int32_t button)
{
    const sApplication* app = sApplication::instance();
    return app != nullptr && app->isButtonPressed(button);
}

cSystemData* sceneSaveSelectSystemData()
{
    return sDataManager::instance() != nullptr ? sDataManager::instance()->getSystemData() : nullptr;
}

/// The record of slot 0-7; null for any other entry.
cGameData* slotRecord(int32_t slot)
{
    return sDataManager::instance() != nullptr && slot >= 0 && slot < cSceneSaveSelect::kSlotCount
               ? sDataManager::instance()->getGameData(slot)
               : nullptr;
}

// A null pop-up counts as idle, so the wait loops in choose end rather than spin if the pop-up is
// gone.
bool isPopupBusy(const cSubMenuPopup* popup)
{
    return popup != nullptr && popup->animating;
}
} // namespace

cSceneSaveSelect::cSceneSaveSelect(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
    : cSceneScreenBase(manager, view, params, parent)
{
    // Leaves room for more pieces than the six that createMenu and updateSaveInfo add.
    mSubScreens.reserve(16);
}

cSceneSaveSelect::~cSceneSaveSelect()
{
    // The pop-up and message are dropped before the listed pieces, since they were attached
    // without being added to mSubScreens.
    releasePopup();
    if (mMessage)
    {
        cSubWork::removePiece(mMessage.get(), mMessage.get());
    }
    for (const IceTSharedPointer<cSubBase>& piece : mSubScreens)
    {
        cSubWork::removePiece(piece.get(), piece.get());
    }
}

cScene* cSceneSaveSelect::make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
{
    return new cSceneSaveSelect(manager, view, params, parent);
}

// ---- helpers

bool cSceneSaveSelect::isSlotEmpty(int32_t entry)
{
    // COPY (8) and DELETE (9) have no record, so they count as empty, as do negative entries; the
    // callers rely on this to refuse them as sources.
    const cGameData* record = slotRecord(entry);
    return record == nullptr || record->isEmpty();
}

bool cSceneSaveSelect::isModeOpen(int32_t type)
{
    // Type 0 needs no unlock bit; kTypeUnlockBits[0] is never read.
    if (type == 0)
    {
        return true;
    }
    const cSystemData* system = sceneSaveSelectSystemData();
    // Negative types and types past the table are closed, and so is every type above 0 when the
    // settings are missing.
    return type > 0 && static_cast<size_t>(type) < kTypeUnlockBits.size() && system != nullptr &&
           system->isFlagBit(kTypeUnlockBits[static_cast<size_t>(type)]);
}

const char* cSceneSaveSelect::getModeGuideKey(int32_t type)
{
    static constexpr std::array<std::array<const char*, 3>, 2> kKeys = {{
        {"MODE_NIGHTMARE", "MODE_NIGHTMARE_HINT", "MODE_NIGHTMARE_QUENSTION"},
        {"MODE_ULTIMATE", "MODE_ULTIMATE_HINT", "MODE_ULTIMATE_QUENSTION"},
    }};
    // Type 0 and anything past 2 have no guide key, so the guide is set to null; type 1 maps to
    // row 0, type 2 to row 1.
    if (type < 1 || static_cast<size_t>(type) > kKeys.size())
    {
        return nullptr;
    }
    const std::array<const char*, 3>& keys = kKeys[static_cast<size_t>(type - 1)];
    const cSystemData* system = sceneSaveSelectSystemData();
    if (isModeOpen(type))
    {
        return keys[0];
    }
    // A closed type shows its hint once the hint bit is set, and otherwise its question; with no
    // settings it shows the question.
    return system != nullptr && system->isFlagBit(kHintBit) ? keys[1] : keys[2];
}

void cSceneSaveSelect::resetSlot(int32_t slot)
{
    cGameData* record = slotRecord(slot);
    if (record == nullptr)
    {
        return;
    }
    // The slot is made the remembered one before the record is wiped, so a later return to this
    // screen starts on it.
    if (cSystemData* system = sceneSaveSelectSystemData())
    {
        system->setCurrentSlot(slot);
    }
    record->reset();
    // The dirty mark is what lets the following automatic save write the wiped record.
    record->setDirty(true);
}

void cSceneSaveSelect::refreshSlotItems()
{
    if (!mMenu)
    {
        return;
    }
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
    {
        // Every row is rebuilt from the current records, so after a copy, delete or new game the
        // used/empty captions match the data.
        mMenu->refreshSlotItem(static_cast<uint32_t>(slot),
                               isSlotEmpty(slot) ? cSubMenuSave::kModeNoData : cSubMenuSave::kModeCaption);
    }
    // Selecting the cursor entry again after the rows change keeps the highlight on the right row.
    mMenu->selectItem(mCursor);
}

void cSceneSaveSelect::addSubScreen(cSubBase* piece)
{
    (void)piece->attachToLayer(kLayer, this, true);
    mSubScreens.emplace_back(piece);
}

void cSceneSaveSelect::updateSaveInfo()
{
    // The panel is built on the first call only and stays hidden; fadeIn shows it after the menu
    // has finished fading in.
    if (!mInfo)
    {
        mInfo = new cSubSaveInfo;
        mInfo->setVisible(false);
        addSubScreen(mInfo.get());
    }
    mInfo->clear();
    // With the cursor on COPY or DELETE the record passed is null.
    mInfo->setupSaveSlot(slotRecord(mCursor));
}

void cSceneSaveSelect::setGuide(const char* key)
{
    // The key is kept even before the guide exists, so getGuideKey always reports the last
    // requested text.
    mGuideKey = key;
    if (mGuide)
    {
        mGuide->setText(key);
    }
}

void cSceneSaveSelect::showMenuCursor(bool visible)
{
    if (mMenu && mMenu->cursor)
    {
        mMenu->cursor->setVisible(visible);
    }
}

void cSceneSaveSelect::openMessage(const char* key)
{
    // Any earlier question is removed first, so at most one message piece is attached at a time.
    if (mMessage)
    {
        cSubWork::removePiece(mMessage.get(), mMessage.get());
    }
    mMessage = new cSubMessage;
    cSubMessage::SetupRecord record;
    record.kind = cSubMessage::kKindYesNo;
    record.textTable = kTextTable;
    record.textKey = key;
    record.layer = kPopupPriority;
    mMessage->setup(record);
    (void)mMessage->attachToLayer(kLayer, this, true);
}

void cSceneSaveSelect::createPopup(const char* title, const std::vector<const char*>& words)
{
    // Only one pop-up exists at a time; the previous one is asked to close before the new one is
    // built.
    releasePopup();
    mPopup = new cSubMenuPopup;
    cSubMenuBase::SetupRecord record;
    record.cursorWidth = kPopupCursorWidth;
    record.layer = kPopupPriority;
    record.titleSpriteFile = kWordSpriteSet;
    record.titleMotion = title;
    mPopup->setup(record);
    for (size_t i = 0; i < words.size(); ++i)
    {
        // Item i sits at y = 12 - 24 * i, so three items land at 12, -12 and -36.
        mPopup->addItem(kWordSpriteSet, IceNameHash(words[i]),
                        {0.0f, kPopupFirstY - kPopupStep * static_cast<float>(i), 0.0f});
    }
    (void)mPopup->attachToLayer(kLayer, this, true);
}

void cSceneSaveSelect::createModePopup()
{
    std::vector<const char*> words;
    for (size_t type = 0; type < kTypeWords.size(); ++type)
    {
        // Locked types still take a row, so the pop-up row index stays equal to the game type.
        words.push_back(isModeOpen(static_cast<int32_t>(type)) ? kTypeWords[type] : kLockedWord);
    }
    createPopup(kTypeTitle, words);
}

void cSceneSaveSelect::createStylePopup()
{
    createPopup(kStyleTitle, {kStyleWords.begin(), kStyleWords.end()});
}

void cSceneSaveSelect::releasePopup()
{
    if (mPopup)
    {
        // The piece is asked to close and hidden, and the scene stops holding it; getPopup returns
        // null afterwards.
        mPopup->closeRequest = true;
        mPopup->setVisible(false);
        mPopup = nullptr;
    }
}

void cSceneSaveSelect::createMenu()
{
    cSubBaseSeq* paper = new cSubBaseSeq;
    addSubScreen(paper);
    // The wallpaper goes in first and draws at the lowest priority, behind the title bar, guide,
    // menu and window.
    paper->setupSeq(cSubBaseSeq::wallpaperRecord(kWallpaperPriority));

    mTitleBar = new cSubTitleBar(kCaption, kMenuPriority);
    addSubScreen(mTitleBar.get());

    mGuide = new cSubGuide(kTextTable, kMenuPriority, false);
    addSubScreen(mGuide.get());
    setGuide(kHelpTop);

    mMenu = new cSubMenuSave;
    cSubMenuBase::SetupRecord record;
    record.cursorWidth = kMenuCursorWidth;
    record.layer = kMenuPriority;
    mMenu->createCursor(record);
    addSubScreen(mMenu.get());
    mMenu->setVisible(true);
    // The slot cursor stays hidden until selectSlot shows it, after the fade-in.
    showMenuCursor(false);
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
    {
        // Slot rows run down from y 76 in steps of 16, so slot 0 is at 76 and slot 7 at -36; COPY
        // and DELETE sit below at -57 and -73.
        mMenu->addSlotItem(slot, isSlotEmpty(slot) ? cSubMenuSave::kModeNoData : cSubMenuSave::kModeCaption,
                           {kEntryX, kFirstSlotY - kSlotStep * static_cast<float>(slot), 0.0f});
    }
    mMenu->addSlotItem(kEntryCopy, cSubMenuSave::kModeCopy, {kEntryX, kCopyY, 0.0f});
    mMenu->addSlotItem(kEntryDelete, cSubMenuSave::kModeDelete, {kEntryX, kDeleteY, 0.0f});

    cSubBaseSeq::SetupRecord window;
    window.spriteFile = "Window00.osb";
    window.stayMotion = "Window_Data";
    window.x = 68.0f;
    window.layer = kWindowPriority;
    window.hasInOut = true;
    window.inMotion = "Window_Data_In";
    window.outMotion = "Window_Data_Out";
    cSubBaseSeq* frame = new cSubBaseSeq;
    addSubScreen(frame);
    frame->setupSeq(window);

    // Builds the information panel for the starting cursor while it is still hidden.
    updateSaveInfo();
}

// ---- the screen's steps

bool cSceneSaveSelect::load(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The sound group is requested first, and the coroutine waits for it before loading sprites; a
    // null resource also ends the wait.
    mSoundGroups.emplace_back(new IceResUpdaterLoadSound(kSoundGroup));
    while (mSoundGroups.back()->resource() != nullptr && mSoundGroups.back()->resource()->ready() == 0)
    {
        ICE_CO_YIELD();
    }
    // Sprite sets, side background data and the text table load one after another, each as a
    // nested coroutine that must finish before the next starts.
    ICE_CO_CALL(&cScene::loadOSBTable,
                new IceCoArgsloadList(kSpriteSets.data(), static_cast<int32_t>(kSpriteSets.size())));
    ICE_CO_CALL(&cSceneScreenBase::loadSideBgData, new IceCoArgs);
    ICE_CO_CALL(&cScene::loadTTBTable, new IceCoArgsloadList(std::vector<std::string>{kTextTable}));
    ICE_CO_FINISH();
}

void cSceneSaveSelect::buildObjects()
{
    createGameBgNX(this);
    const cSystemData* system = sceneSaveSelectSystemData();
    // The cursor starts on the remembered slot only when that slot holds a record; a missing,
    // out-of-range or empty one falls back to slot 0.
    const int32_t remembered = system != nullptr ? system->getCurrentSlot() : cSystemData::kNoSlot;
    mCursor = !isSlotEmpty(remembered) ? remembered : 0;
    createMenu();
    // buildObjects runs before fadeIn, so the menu shows the starting slot from the first drawn
    // frame.
    mMenu->selectItem(mCursor);
    if (sApplication* app = sApplication::instance())
    {
        app->playBgm(kMusic);
    }
}

bool cSceneSaveSelect::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (cSceneManager* manager = getOwner())
    {
        manager->startFadeIn(kManagerFadeFrames);
    }
    // The information panel is left out of the fade and shown only after the menu has settled.
    for (const IceTSharedPointer<cSubBase>& piece : mSubScreens)
    {
        if (piece.get() != mInfo.get())
        {
            piece->startFadeIn();
        }
    }
    mMenu->startFadeIn();
    // The menu's busy flag decides when the fade-in is over; the other pieces are not waited on.
    while (mMenu->busy)
    {
        ICE_CO_YIELD();
    }
    refreshSlotItems();
    mInfo->setVisible(true);
    ICE_CO_FINISH();
}

bool cSceneSaveSelect::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // One step runs per turn, chosen by mMode; the steps set mExitCode to end the loop or change
    // mMode to pass control on.
    while (mExitCode == kExitRunning)
    {
        if (mMode == kModeCreate)
        {
            ICE_CO_CALL(&cSceneSaveSelect::createData, new IceCoArgs);
        }
        else if (mMode == kModeCopy)
        {
            ICE_CO_CALL(&cSceneSaveSelect::copyData, new IceCoArgs);
        }
        else if (mMode == kModeDelete)
        {
            ICE_CO_CALL(&cSceneSaveSelect::deleteData, new IceCoArgs);
        }
        else if (mMode == kModeContinue)
        {
            ICE_CO_CALL(&cSceneSaveSelect::continueData, new IceCoArgs);
        }
        else
        {
            ICE_CO_CALL(&cSceneSaveSelect::selectSlot, new IceCoArgs);
        }
        // The yield after each step keeps a step from starting in the same frame as the one before
        // it.
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cSceneSaveSelect::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The panel is hidden before anything fades, and the menu and panel are kept out of the
    // general fade-out.
    mInfo->setVisible(false);
    if (sApplication* app = sApplication::instance())
    {
        app->fadeOutBgm(kMusicFadeFrames);
    }
    mMenu->startFadeOut();
    for (const IceTSharedPointer<cSubBase>& piece : mSubScreens)
    {
        if (piece.get() != mInfo.get() && piece.get() != mMenu.get())
        {
            piece->startFadeOut();
        }
    }
    while (mMenu->busy)
    {
        ICE_CO_YIELD();
    }
    // The manager's fade starts only once the menu has faded out, and the coroutine waits until
    // the manager stops fading or goes away.
    if (cSceneManager* manager = getOwner())
    {
        manager->startFadeOut(kManagerFadeFrames);
    }
    while (getOwner() != nullptr && getOwner()->isFading())
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cSceneSaveSelect::onExit()
{
    cSceneManager* manager = getOwner();
    if (manager == nullptr)
    {
        return;
    }
    // Cancelling pops this screen and returns to the scene below it without touching any record.
    if (mExitCode == kExitCancelled)
    {
        manager->pop(1);
        return;
    }
    // Start and continue both remember the cursor slot before the record is handed to the game.
    rememberSlot();
    cGameData* record = slotRecord(mCursor);
    if (record == nullptr)
    {
        manager->pop(1);
        return;
    }
    // Life and weapon points are recalculated from the record's mode before the game manager takes
    // the record.
    record->recalcMaxLife();
    record->recalcWeaponPoints(record->getMode(), false);
    if (sGameManager* game = sGameManager::instance())
    {
        game->setGameData(record);
    }
    const int32_t stage = record->getCurrentStage();
    (void)manager->replace(kStageMapSceneId,
                           new cSceneTwirightRegretParams(stage < cGameData::kStageCount ? stage : cGameData::kFirstStage,
                                                          cSceneTwirightRegretParams::kNoStage),
                           1);
}

// ---- shared pieces of the modes

bool cSceneSaveSelect::save(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    pushAutoSave();
    // The save runs on top; this screen is suspended until it has popped.
    ICE_CO_YIELD();
    // Waits until the pushed save has popped and this screen is the top scene again; with no owner
    // it returns at once.
    while (getOwner() != nullptr && getOwner()->getTopScene() != this)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cSceneSaveSelect::choose(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t count = 0;
    };
    // args is the caller's shared record, so kind, cursor and decided are read back by the caller
    // after the call.
    ICE_CO_BEGIN(ctx, st, IceCoArgschoose);
    if (args->kind == kPopupTypes)
    {
        lo->count = static_cast<int32_t>(kTypeWords.size());
        setGuide(getModeGuideKey(args->cursor));
        createModePopup();
    }
    else
    {
        lo->count = static_cast<int32_t>(kStyleWords.size());
        // The style guide starts on CASUAL only for cursor 1; any other starting cursor shows the
        // VETERAN guide.
        setGuide(kStyleGuides[args->cursor == 1 ? 1 : 0]);
        createStylePopup();
    }
    mPopup->selectItem(args->cursor);
    mPopup->startOpen();
    // Input is ignored until the opening animation has finished.
    while (isPopupBusy(mPopup.get()))
    {
        ICE_CO_YIELD();
    }
    for (;;)
    {
        // Each turn yields before reading input, so buttons are read only from frames after the
        // pop-up is open.
        ICE_CO_YIELD();
        if (sceneSaveSelectPressed(kButtonDecide))
        {
            // A locked game type can be highlighted but not decided; decide buzzes and the pop-up
            // stays open.
            if (args->kind == kPopupTypes && !isModeOpen(args->cursor))
            {
                (void)playBuzzerSe();
                continue;
            }
            (void)playDecideSe();
            mPopup->beginPlayAnimDecide();
            while (mPopup->animating)
            {
                ICE_CO_YIELD();
            }
            // decided stays false on cancel, which tells the caller the pop-up was backed out of;
            // cursor still holds the last row highlighted.
            args->decided = true;
            break;
        }
        if (sceneSaveSelectPressed(kButtonCancel))
        {
            (void)playCancelSe();
            break;
        }
        if (moveCursorUpDown(args->cursor, lo->count))
        {
            (void)playCursorSe();
            setGuide(args->kind == kPopupTypes ? getModeGuideKey(args->cursor)
                                               : kStyleGuides[static_cast<size_t>(args->cursor)]);
            mPopup->selectItem(args->cursor);
        }
    }
    // Both decide and cancel close the pop-up the same way before it is released.
    mPopup->startClose();
    while (isPopupBusy(mPopup.get()))
    {
        ICE_CO_YIELD();
    }
    releasePopup();
    ICE_CO_FINISH();
}

bool cSceneSaveSelect::ask(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsask);
    // The question starts with No highlighted, so pressing decide straight away never confirms.
    openMessage(args->key);
    mMessage->selectItem(cSubMessage::kAnswerNo);
    mMessage->startOpen();
    if (mTitleBar)
    {
        mTitleBar->setCaptionColor(kCaptionGrey);
    }
    while (mMessage->animating)
    {
        ICE_CO_YIELD();
    }
    for (;;)
    {
        ICE_CO_YIELD();
        // updateChoice writes the answer into args->answer and returns true once a choice is made;
        // the loop yields first so the opening frame's input is skipped.
        if (mMessage->updateChoice(&args->answer, true))
        {
            break;
        }
    }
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
    // The message is removed and cleared, so a later openMessage starts from nothing.
    cSubWork::removePiece(mMessage.get(), mMessage.get());
    mMessage = nullptr;
    ICE_CO_FINISH();
}

// ---- the modes

bool cSceneSaveSelect::selectSlot(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Rows, cursor, caption colour and guide are reset on every entry, since copy and delete leave
    // them changed.
    refreshSlotItems();
    showMenuCursor(true);
    mTitleBar->setCaptionColor(kCaptionWhite);
    setGuide(kHelpTop);
    for (;;)
    {
        if (sceneSaveSelectPressed(kButtonDecide))
        {
            (void)playDecideSe();
            // COPY and DELETE switch to their modes, an empty slot starts a new game and a used
            // slot continues it.
            mMode = mCursor == kEntryCopy     ? kModeCopy
                    : mCursor == kEntryDelete ? kModeDelete
                    : isSlotEmpty(mCursor)    ? kModeCreate
                                              : kModeContinue;
            // The step ends only once the menu's decide animation is over.
            while (mMenu->busy)
            {
                ICE_CO_YIELD();
            }
            break;
        }
        if (sceneSaveSelectPressed(kButtonCancel))
        {
            (void)playCancelSe();
            // Cancelling sets the exit code, which ends move's loop and sends onExit back to the
            // previous scene.
            mExitCode = kExitCancelled;
            break;
        }
        // Moving over the ten entries refreshes the information panel and the rows at once.
        if (moveCursorUpDown(mCursor, kEntryCount))
        {
            mMenu->selectItem(mCursor);
            updateSaveInfo();
            refreshSlotItems();
            (void)playCursorSe();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cSceneSaveSelect::dimForChoice()
{
    mTitleBar->setCaptionColor(kCaptionGrey);
    showMenuCursor(false);
}

void cSceneSaveSelect::backToSelect()
{
    mMode = kModeSelect;
    mTitleBar->setCaptionColor(kCaptionWhite);
    showMenuCursor(true);
}

void cSceneSaveSelect::rememberSlot()
{
    if (cSystemData* system = sceneSaveSelectSystemData())
    {
        system->setCurrentSlot(mCursor);
    }
}

// The game type is asked first and then the style; cancelling the style goes back to the type
// pop-up and cancelling the type goes back to slot selection.
bool cSceneSaveSelect::createData(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<IceCoArgschoose> choice;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    dimForChoice();
    for (;;)
    {
        lo->choice = new IceCoArgschoose(kPopupTypes, 0);
        ICE_CO_CALL(&cSceneSaveSelect::choose, lo->choice);
        if (!lo->choice->decided)
        {
            backToSelect();
            // Ends this coroutine early with mMode at kModeSelect, so move runs selectSlot next.
            ICE_CO_END();
        }
        mGameType = lo->choice->cursor;
        lo->choice = new IceCoArgschoose(kPopupStyles, 0);
        ICE_CO_CALL(&cSceneSaveSelect::choose, lo->choice);
        if (lo->choice->decided)
        {
            break;
        }
    }
    mStyle = lo->choice->cursor;
    // resetSlot also makes this slot the remembered one; the record is wiped and then seeded with
    // the chosen type and style.
    resetSlot(mCursor);
    if (cGameData* record = slotRecord(mCursor))
    {
        record->startNewGame(mGameType, mStyle);
    }
    rememberSlot();
    // The new record is written by the automatic save before the exit code ends the screen.
    ICE_CO_CALL(&cSceneSaveSelect::save, new IceCoArgs);
    refreshSlotItems();
    mExitCode = kExitCreated;
    ICE_CO_FINISH();
}

bool cSceneSaveSelect::continueData(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<IceCoArgschoose> choice;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    dimForChoice();
    {
        const cGameData* record = slotRecord(mCursor);
        // The style pop-up opens on CASUAL (row 1) when the record's mode is 1, and on VETERAN
        // otherwise.
        lo->choice = new IceCoArgschoose(kPopupStyles, record != nullptr && record->getMode() == 1 ? 1 : 0);
    }
    ICE_CO_CALL(&cSceneSaveSelect::choose, lo->choice);
    if (!lo->choice->decided)
    {
        backToSelect();
        ICE_CO_END();
    }
    mStyle = lo->choice->cursor;
    if (cGameData* record = slotRecord(mCursor))
    {
        // Lives are changed only when the style differs, so keeping the same style keeps the
        // stock; a change sets 255 for casual or 4 for veteran.
        if (mStyle != record->getMode())
        {
            record->setLives(mStyle == cGameData::kModeCasual ? kCasualLives : kVeteranLives);
        }
        record->setMode(mStyle);
        record->setDirty(true);
    }
    rememberSlot();
    ICE_CO_CALL(&cSceneSaveSelect::save, new IceCoArgs);
    refreshSlotItems();
    mExitCode = kExitContinued;
    ICE_CO_FINISH();
}

int32_t cSceneSaveSelect::pickEntry(int32_t switchEntry, int32_t switchMode, int32_t source)
{
    if (sceneSaveSelectPressed(kButtonDecide))
    {
        // The switch entry is tested before any refusal, so decide on it changes mode even while a
        // copy destination is being picked.
        if (mCursor == switchEntry)
        {
            (void)playDecideSe();
            mMode = switchMode;
            return kPickSwitched;
        }
        // A source must hold a record; a destination is any other slot, empty or not.
        if (source < 0 ? isSlotEmpty(mCursor) : mCursor >= kSlotCount || mCursor == source)
        {
            (void)playBuzzerSe();
            return kPickNone;
        }
        (void)playDecideSe();
        return mCursor;
    }
    if (sceneSaveSelectPressed(kButtonCancel))
    {
        (void)playCancelSe();
        return kPickCancelled;
    }
    // Cursor moves do not refresh the slot rows here, so a copy-source frame style stays as set.
    if (moveCursorUpDown(mCursor, kEntryCount))
    {
        mMenu->selectItem(mCursor);
        updateSaveInfo();
        (void)playCursorSe();
    }
    return kPickNone;
}

bool cSceneSaveSelect::copyData(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t source = kPickNone;
        int32_t destination = kPickNone;
        IceTSharedPointer<IceCoArgsask> question;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mMenu->setCursorMode(1);
    // Runs until a copy finishes, cancel returns to selection, or DELETE is decided, which sets
    // mMode to kModeDelete.
    while (mMode == kModeCopy)
    {
        // The source.
        mTitleBar->setCaptionColor(kCaptionWhite);
        setGuide(kHelpCopyFrom);
        // Every slot frame is made plain again, so a source marked in an earlier round is cleared.
        for (int32_t slot = 0; slot < kSlotCount; ++slot)
        {
            mMenu->setSlotFrameStyle(static_cast<uint32_t>(slot), cSubMenuSave::kStylePlain);
        }
        refreshSlotItems();
        // The poll yields first, so each pick reads input from a later frame than the one that
        // entered the step.
        do
        {
            ICE_CO_YIELD();
            lo->source = pickEntry(kEntryDelete, kModeDelete, kPickNone);
        } while (lo->source == kPickNone);
        if (lo->source == kPickCancelled)
        {
            mMode = kModeSelect;
        }
        // A negative source is either a cancel (mode now select) or a switch to delete (mode set
        // by pickEntry); both leave the loop.
        if (lo->source < 0)
        {
            break;
        }
        setGuide(kHelpCopyTo);
        // The chosen source keeps its marked frame while the destination is picked.
        mMenu->setSlotFrameStyle(static_cast<uint32_t>(lo->source), cSubMenuSave::kStyleCopySource);
        refreshSlotItems();
        // The destination; cancel chooses the source again.
        do
        {
            ICE_CO_YIELD();
            lo->destination = pickEntry(kEntryDelete, kModeDelete, lo->source);
        } while (lo->destination == kPickNone);
        // A cancelled destination loops back with mMode still kModeCopy, so the source is chosen
        // again; a switch to delete ends the loop.
        if (lo->destination < 0)
        {
            continue;
        }
        lo->question = new IceCoArgsask(kAskOverwrite);
        ICE_CO_CALL(&cSceneSaveSelect::ask, lo->question);
        // Anything but Yes goes back to choosing the source, keeping nothing of this round.
        if (lo->question->answer != cSubMessage::kAnswerYes)
        {
            continue;
        }
        {
            cGameData* from = slotRecord(lo->source);
            cGameData* to = slotRecord(lo->destination);
            if (from != nullptr && to != nullptr)
            {
                // Any destination slot other than the source is overwritten, used or not, after
                // the question.
                to->copyFrom(*from);
            }
        }
        ICE_CO_CALL(&cSceneSaveSelect::save, new IceCoArgs);
        (void)cEventBase::playSe(kSeCopied, kSeCopiedFlags);
        refreshSlotItems();
        updateSaveInfo();
        // Leaving kModeCopy ends the loop, and move runs slot selection next.
        mMode = kModeSelect;
    }
    // Clears the source mark after a finished copy or a switch to delete; a cancel at the source
    // stage leaves source negative and skips this.
    if (lo->source >= 0)
    {
        mMenu->setSlotFrameStyle(static_cast<uint32_t>(lo->source), cSubMenuSave::kStylePlain);
    }
    mMenu->resetCursorMotion();
    ICE_CO_FINISH();
}

bool cSceneSaveSelect::deleteData(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t chosen = kPickNone;
        IceTSharedPointer<IceCoArgsask> question;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Delete keeps the cursor where selectSlot left it, on the DELETE entry, until the player
    // moves it.
    setGuide(kHelpDelete);
    mMenu->setCursorMode(2);
    mTitleBar->setCaptionColor(kCaptionWhite);
    while (mMode == kModeDelete)
    {
        ICE_CO_YIELD();
        // Decide on COPY switches to copy mode; decide on an empty slot or on DELETE itself
        // buzzes.
        lo->chosen = pickEntry(kEntryCopy, kModeCopy, kPickNone);
        if (lo->chosen == kPickCancelled)
        {
            mMode = kModeSelect;
        }
        // kPickNone, a cancel or a switch all come here; the while test then ends the loop unless
        // mode is still delete.
        if (lo->chosen < 0)
        {
            continue;
        }
        lo->question = new IceCoArgsask(kAskDelete);
        ICE_CO_CALL(&cSceneSaveSelect::ask, lo->question);
        if (lo->question->answer != cSubMessage::kAnswerYes)
        {
            continue;
        }
        // The remembered slot stays as it is, even when it names the slot deleted.
        if (cGameData* record = slotRecord(lo->chosen))
        {
            // The wiped record is marked changed so the automatic save writes it.
            record->reset();
            record->setDirty(true);
        }
        ICE_CO_CALL(&cSceneSaveSelect::save, new IceCoArgs);
        (void)cEventBase::playSe(kSeDeleted, kSeDeletedFlags);
        refreshSlotItems();
        updateSaveInfo();
        // One delete per entry into the mode; the screen goes back to slot selection afterwards.
        mMode = kModeSelect;
    }
    mMenu->resetCursorMotion();
    ICE_CO_FINISH();
}

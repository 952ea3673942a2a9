/*
 * Shows the stage select of the current slot's record and sends the player to a stage. Coming from
 * save select it never builds the screen: it starts the first stage or pushes the map demo for the
 * entry passed in the params. Coming back from a stage it waits kRestartFrames and starts the
 * record's current stage. Otherwise it builds its pieces into mSubScreens, fades them in and calls
 * move, which returns once mExit is set; confirmReturn asks yes or no and prepareStage rewinds the
 * record. onExit writes the chosen stage into the params and pops.
 */
#include "game/scene/cSceneTwirightRegret.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cTextSprite.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/scene/cSceneParams.h"
#include "game/sub/cSubBaseSeq.h"
#include "game/sub/cSubGuide.h"
#include "game/sub/cSubMessage.h"
#include "game/sub/cSubTitleBar.h"
#include "game/sub/cSubTwilightRegret.h"
#include "game/sub/cSubTwilightRegretCursor.h"
#include "game/sub/cSubTwilightRegretText.h"

#include <iterator>

namespace
{
using cStageImage = cSceneTwirightRegret::cStageImage;

// Marks a table cell with no item, flag or character.
constexpr int32_t kNone = -1;
// Both tables hold stages 1 to 9; stage n is row n-1.
constexpr int32_t kTableStages = 9;
/// Stages 1-9 of game types 0 and 2: items, their flags and the characters met.
constexpr cStageImage kImages[kTableStages] = {
    {kNone, kNone, 0}, {1, 15, 1},        {0, 13, 2},        {1, 16, kNone},   {0, 14, kNone},
    {2, 17, kNone},    {3, 18, kNone},    {kNone, kNone, kNone}, {kNone, kNone, kNone},
};
/// Game type 1 meets nobody and finds the first life upgrade on stage 1.
constexpr cStageImage kNightmareImages[kTableStages] = {
    {0, 12, kNone},    {1, 15, kNone},    {0, 13, kNone},    {1, 16, kNone},   {0, 14, kNone},
    {2, 17, kNone},    {3, 18, kNone},    {kNone, kNone, kNone}, {kNone, kNone, kNone},
};

// Stages 8 and 9 share the final caption.
constexpr const char* kCaptionKeys[kTableStages] = {"STAGE_01", "STAGE_02", "STAGE_03",   "STAGE_04",   "STAGE_05",
                                                    "STAGE_06", "STAGE_07", "STAGE_FINAL", "STAGE_FINAL"};
// Stage 8's key is replaced by kNameStage08WithParty once a party member has joined (see
// stageNameKey).
constexpr const char* kNameKeys[kTableStages] = {"NAME_STAGE_01", "NAME_STAGE_02",   "NAME_STAGE_03",
                                                 "NAME_STAGE_04", "NAME_STAGE_05",   "NAME_STAGE_06",
                                                 "NAME_STAGE_07", "NAME_STAGE_08_A", "NAME_STAGE_09"};
constexpr const char* kNameStage08WithParty = "NAME_STAGE_08_B";
// Only this stage checks the kMemberFlagCount member flags that start at kFlagFirstMember.
constexpr int32_t kPartyStage = 8;
constexpr int32_t kMemberFlagCount = 3;

/// Plates of "MapSelect00.osb": the two map plates and the bar under the texts.
struct cPlate
{
    // The motion played while the plate stays on screen.
    const char* stay;
    // The in and out motions; both are null for a plate without them, such as the bar.
    const char* in;
    const char* out;
    float y;
    // The draw layer the plate's piece is given.
    int32_t priority;
};
// Each plate becomes a cSubBaseSeq at kPlateX and its own y.
constexpr cPlate kPlates[] = {
    {"Base01", "Base01_In", "Base01_Out", 120.0f, 23},
    {"Base00", "Base00_In", "Base00_Out", 120.0f, 27},
    {"BackBar_00", nullptr, nullptr, -87.0f, 27},
};
constexpr float kPlateX = -200.0f;
// The positions of the caption line and the name line, in the order of mTexts.
const IceVector3 kTextPositions[2] = {{-96.0f, -24.0f, 0.0f}, {0.0f, -24.0f, 0.0f}};
const IceVector3 kCursorPosition = {0.0f, 6.0f, 0.0f};

// Logical button numbers as the application reads them.
constexpr int32_t kButtonDecide = 10;
constexpr int32_t kButtonCancel = 11;

/// Text alignment of the two lines: left, vertically centred.
constexpr int32_t kAlignLeft = 0;
// Passed with kAlignLeft to setTextByKey for both lines.
constexpr int32_t kAlignCentre = 1;

// True when the application reports the button as pressed; false with no application.
bool isPressed(int32_t button)
{
    const sApplication* app = sApplication::instance();
    return app != nullptr && app->isButtonPressed(button);
}

// Uses the application's repeat state, so holding left or right keeps moving the cursor; false
// with no application.
bool sceneTwirightRegretIsRepeat(int32_t button)
{
    const sApplication* app = sApplication::instance();
    return app != nullptr && app->isButtonRepeat(button);
}

// The record of the current slot, or null with no data manager.
cGameData* sceneTwirightRegretCurrentRecord()
{
    const sDataManager* data = sDataManager::instance();
    return data != nullptr ? data->getGameData(sDataManager::kCurrentSlot) : nullptr;
}

} // namespace

cSceneTwirightRegret::cSceneTwirightRegret(cSceneManager* manager, IceWndView* view, cSceneParams* params,
                                           cScene* parent)
    : cSceneScreenBase(manager, view, params, parent),
      mParams(dynamic_cast<cSceneTwirightRegretParams*>(params))
{
    // A stage number in the params sets the starting entry; kNoStage leaves the default.
    if (mParams != nullptr && mParams->stageNo != cSceneTwirightRegretParams::kNoStage)
    {
        mCurrentEntry = mParams->stageNo;
    }
    // Entry i starts as stage i; buildObjects changes only the last entry, and only for
    // kNightmareType.
    for (int32_t i = 0; i < kEntryCount; ++i)
    {
        mEntryStages[static_cast<size_t>(i)] = i;
    }
}

cSceneTwirightRegret::~cSceneTwirightRegret()
{
    // A confirmation still open when the scene goes is ended here.
    if (mMessage)
    {
        mMessage->requestEnd();
        mMessage.reset();
    }
    for (const IceTSharedPointer<cSubBase>& piece : mSubScreens)
    {
        // The transform parent is cleared first, so no piece keeps this scene as its parent after
        // the end request.
        piece->setTransformParent(nullptr);
        piece->requestEnd();
    }
    mSubScreens.clear();
}

cScene* cSceneTwirightRegret::make(cSceneManager* manager, IceWndView* view, cSceneParams* params,
                                   cScene* parent)
{
    return new cSceneTwirightRegret(manager, view, params, parent);
}

int32_t cSceneTwirightRegret::getEntryStage(int32_t entry) const
{
    // Entries out of range give stage 0.
    return entry >= 0 && entry < kEntryCount ? mEntryStages[static_cast<size_t>(entry)] : 0;
}

const cStageImage* cSceneTwirightRegret::stageImage(int32_t type, int32_t stage)
{
    // Only stages 1 to 9 have a row; any other stage gives null.
    if (stage < 1 || stage > kTableStages)
    {
        return nullptr;
    }
    // For stage 1, kNightmareType gives {0, 12, kNone} and any other type gives {kNone, kNone, 0}.
    return &(type == kNightmareType ? kNightmareImages : kImages)[stage - 1];
}

const char* cSceneTwirightRegret::stageCaptionKey(int32_t stage)
{
    return stage >= 1 && stage <= kTableStages ? kCaptionKeys[stage - 1] : nullptr;
}

const char* cSceneTwirightRegret::stageNameKey(int32_t stage, const cGameData* data)
{
    if (stage < 1 || stage > kTableStages)
    {
        return nullptr;
    }
    // Stage 8 with a record checks the three member flags, and any one of them set picks the _B
    // key. Without a record, stage 8 always gives NAME_STAGE_08_A.
    if (stage == kPartyStage && data != nullptr)
    {
        for (int32_t c = 0; c < kMemberFlagCount; ++c)
        {
            if (data->isFlag(cGameData::kFlagFirstMember + c))
            {
                return kNameStage08WithParty;
            }
        }
    }
    return kNameKeys[stage - 1];
}

void cSceneTwirightRegret::startStage(int32_t n)
{
    // The shared pointer holds the params while push receives the raw pointer.
    const cSceneParams::SPtr params(cSceneStageParams::forStory(n));
    if (sGameManager* game = sGameManager::instance())
    {
        // The run state is reset before the stage is pushed.
        game->resetRunForStage();
    }
    if (cSceneManager* manager = getOwner())
    {
        (void)manager->push(kStageSceneId, params.get(), true, false);
    }
}

void cSceneTwirightRegret::pushMapDemo(int32_t stage)
{
    // Without a record the map demo gets game type 0.
    const cGameData* data = sceneTwirightRegretCurrentRecord();
    if (cSceneManager* manager = getOwner())
    {
        (void)manager->push(kMapDemoSceneId, new cSceneMapDemoParams(stage, data != nullptr ? data->getGameType() : 0, 0),
                            true, false);
    }
}

bool cSceneTwirightRegret::sceneMain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // From save select, kFirstEntry starts its stage at once and any other entry pushes the map
    // demo; the coroutine then ends without building anything.
    if (getPreviousSceneId() == kSaveSelectSceneId)
    {
        if (mCurrentEntry == kFirstEntry)
        {
            startStage(kFirstEntry);
        }
        else
        {
            pushMapDemo(mCurrentEntry);
        }
        ICE_CO_GUARD();
        ICE_CO_END();
    }
    // Back from a stage, this waits kRestartFrames of scene time, then starts the record's current
    // stage, or kFirstEntry without a record.
    if (getPreviousSceneId() == kStageSceneId)
    {
        // The timer counts down by the scene's time step each frame, so the wait follows the
        // scene's time rather than a count of frames.
        for (lo->timer = kRestartFrames; lo->timer > 0.0f; lo->timer -= timeStep())
        {
            ICE_CO_YIELD();
        }
        {
            const cGameData* data = sceneTwirightRegretCurrentRecord();
            startStage(data != nullptr ? data->getCurrentStage() : kFirstEntry);
        }
        ICE_CO_GUARD();
        ICE_CO_END();
    }
    ICE_CO_CALL(&cSceneScreenBase::load, new IceCoArgs);
    buildObjects();
    ICE_CO_GUARD();
    ICE_CO_CALL(&cSceneScreenBase::fadeIn, new IceCoArgs);
    for (;;)
    {
        // mExit is set by move, on cancel or on a confirmed stage; fadeOut then runs before onExit
        // pops.
        if (mExit)
        {
            ICE_CO_CALL(&cSceneScreenBase::fadeOut, new IceCoArgs);
            onExit();
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        // move keeps the coroutine until mExit is set, so this loop runs its body once per exit.
        ICE_CO_CALL(&cSceneScreenBase::move, new IceCoArgs);
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cSceneTwirightRegret::load(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cScene::loadOSBTable,
                new IceCoArgsloadList(kSpriteSets, static_cast<int32_t>(std::size(kSpriteSets))));
    // The side background data load between the sprite sets and the text table.
    ICE_CO_CALL(&cSceneScreenBase::loadSideBgData, new IceCoArgs);
    ICE_CO_CALL(&cScene::loadTTBTable, new IceCoArgsloadList(&kTextTable, 1));
    ICE_CO_FINISH();
}

// Attaches the piece to kLayer and keeps it in mSubScreens, so fadeIn, fadeOut and the destructor
// reach it. It returns the piece for further setup.
template <class T> T* cSceneTwirightRegret::addSubScreen(T* piece)
{
    (void)piece->attachToLayer(kLayer, this, true);
    mSubScreens.emplace_back(piece);
    return piece;
}

void cSceneTwirightRegret::buildObjects()
{
    const cGameData* data = sceneTwirightRegretCurrentRecord();
    // Without a record the game type is 0.
    mGameType = data != nullptr ? data->getGameType() : 0;
    createGameBgNX(this);
    // For this type the last entry points at kNightmareFinalStage instead of stage kLastEntry.
    if (mGameType == kNightmareType)
    {
        mEntryStages[kLastEntry] = kNightmareFinalStage;
    }

    // The entries open up to the first stage not cleared yet; the last entry stays open once all are.
    int32_t entry = kFirstEntry;
    // The scan stops at the first entry whose stage word lacks the cleared bit. If the first three
    // entries are cleared and the fourth is not, the fourth becomes the open, last and current
    // entry. kLastEntry itself is never tested, and without a record the scan stays at
    // kFirstEntry.
    while (entry < kLastEntry && data != nullptr &&
           (data->getStageWord(mEntryStages[static_cast<size_t>(entry)]) >> cGameData::kStageCleared & 1u) != 0)
    {
        ++entry;
    }
    mOpenEntries = entry;
    mLastEntry = entry;
    mCurrentEntry = entry;

    for (const cPlate& plate : kPlates)
    {
        cSubBaseSeq* piece = new cSubBaseSeq;
        cSubBaseSeq::SetupRecord record;
        record.spriteFile = cSubTwilightRegret::kSpriteSet;
        record.stayMotion = plate.stay;
        record.x = kPlateX;
        record.y = plate.y;
        record.layer = plate.priority;
        // Only plates with in and out motions get them; the bar only stays.
        record.hasInOut = plate.in != nullptr;
        record.inMotion = plate.in;
        record.outMotion = plate.out;
        piece->setupSeq(record);
        (void)addSubScreen(piece);
    }
    (void)addSubScreen(new cSubTitleBar(kCaptionIndex, kCaptionPriority));
    cSubGuide* guide = addSubScreen(new cSubGuide(kTextTable, kCaptionPriority, false));
    guide->setText(kGuideKey);
    mGuide = guide;

    // mMap holds the map for direct use, and the map is also in mSubScreens like the other pieces.
    mMap = new cSubTwilightRegret;
    mMap->drawLayer = kMapPriority;
    mMap->setVisible(true);
    // The map opens on its second page when the current entry lies beyond kLastEntryOfFirstPage.
    mMap->setup(mGameType, mOpenEntries, 0, mCurrentEntry > kLastEntryOfFirstPage ? 1 : 0);
    (void)addSubScreen(mMap.get());
    if (data != nullptr)
    {
        // Markers are filled for every entry up to and including the last open one.
        for (int32_t e = kFirstEntry; e <= mOpenEntries; ++e)
        {
            setupStageImage(mEntryStages[static_cast<size_t>(e)], *data);
        }
    }

    for (size_t i = 0; i < mTexts.size(); ++i)
    {
        // Text 0 takes the caption and text 1 the stage name (see updateStageText).
        mTexts[i] = addSubScreen(new cSubTwilightRegretText(0, kTextPositions[i], 0));
    }
    mCursor = addSubScreen(new cSubTwilightRegretCursor(kCursorWidth, kCursorPosition, 0));
    // The cursor stays hidden until fadeIn has finished.
    mCursor->setVisible(false);
}

void cSceneTwirightRegret::setupStageImage(int32_t stage, const cGameData& data)
{
    // The nightmare final stage uses the last entry's marker; any other stage's marker index
    // equals its stage number.
    const int32_t entry = stage == kNightmareFinalStage ? kLastEntry : stage;
    cSubTwilightRegret::cSubStageImage* marker = mMap ? mMap->getMarker(entry) : nullptr;
    const cStageImage* image = stageImage(mGameType, stage);
    // Nothing is set without a marker or for a stage outside the tables.
    if (marker == nullptr || image == nullptr)
    {
        return;
    }
    if (image->item != kNone)
    {
        // The item's own icon shows once its flag is set, and the generic icon shows before that.
        marker->item = data.isFlag(image->itemFlag) ? image->item : cSubTwilightRegret::cSubStageImage::kItemGeneric;
        marker->setItemIcon(marker->item);
    }
    if (mGameType != kNightmareType && image->character != kNone)
    {
        const int32_t c = image->character;
        // State 0 means the character joined, 1 means defeated and 2 means neither; the member
        // flag wins when both are set.
        const int32_t state = data.isFlag(cGameData::kFlagFirstMember + c) ? 0
                              : data.isFlag(kFlagFirstDefeated + c)        ? 1
                                                                           : 2;
        marker->setPlayerIcon(c, state);
    }
}

bool cSceneTwirightRegret::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Every piece starts its fade, but only the first piece in the list, the first plate, is
    // waited on.
    for (const IceTSharedPointer<cSubBase>& piece : mSubScreens)
    {
        piece->startFadeIn();
    }
    // An empty list waits for nothing.
    while (!mSubScreens.empty() && mSubScreens.front()->busy)
    {
        ICE_CO_YIELD();
    }
    if (mCursor)
    {
        mCursor->setVisible(true);
    }
    ICE_CO_FINISH();
}

bool cSceneTwirightRegret::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (mCursor)
    {
        mCursor->setVisible(false);
    }
    for (const IceTSharedPointer<cSubBase>& piece : mSubScreens)
    {
        piece->startFadeOut();
    }
    while (!mSubScreens.empty() && mSubScreens.front()->busy)
    {
        ICE_CO_YIELD();
    }
    // On cancel only the pieces fade; a chosen stage also fades the whole screen over
    // kExitFadeFrames.
    if (!mCancelled && getOwner() != nullptr)
    {
        getOwner()->startFadeOut(kExitFadeFrames);
        while (getOwner() != nullptr && getOwner()->isFading())
        {
            ICE_CO_YIELD();
        }
    }
    ICE_CO_FINISH();
}

void cSceneTwirightRegret::onExit()
{
    // The record may live only in this scene's stack entry: the answer goes in before the pop lets it go.
    if (!mCancelled && mParams != nullptr)
    {
        // On cancel chosenStage keeps whatever value it had.
        mParams->chosenStage = getEntryStage(mChosenEntry);
    }
    if (cSceneManager* manager = getOwner())
    {
        manager->pop(1);
    }
}

void cSceneTwirightRegret::updateStageText(int32_t entry)
{
    if (mMap)
    {
        mMap->select(entry);
    }
    const int32_t stage = getEntryStage(entry);
    const cGameData* data = sceneTwirightRegretCurrentRecord();
    // The caption depends only on the stage; the name also depends on the current record (stage
    // 8).
    const char* keys[2] = {stageCaptionKey(stage), stageNameKey(stage, data)};
    for (size_t i = 0; i < mTexts.size(); ++i)
    {
        // A missing text piece or a null key leaves that line as it was.
        if (mTexts[i] && mTexts[i]->text && keys[i] != nullptr)
        {
            (void)mTexts[i]->text->setTextByKey(kAlignLeft, kAlignCentre, keys[i]);
        }
    }
}

bool cSceneTwirightRegret::readMove()
{
    // Left moves only above kFirstEntry and right only below mLastEntry, so the cursor stays
    // within the open entries.
    if (sceneTwirightRegretIsRepeat(kButtonLeft) && mCurrentEntry >= kFirstEntry + 1)
    {
        --mCurrentEntry;
        (void)playCursorSe();
        if (mCursor)
        {
            mCursor->beginPlayAnim(cSubTwilightRegretCursor::kLeft, mCursor->settings);
        }
        // The road shows up to the cursor: the entry just left goes out of sight.
        mMap->setStageImageVisible(mCurrentEntry + 1, false);
        return true;
    }
    if (sceneTwirightRegretIsRepeat(kButtonRight) && mCurrentEntry < mLastEntry)
    {
        ++mCurrentEntry;
        (void)playCursorSe();
        if (mCursor)
        {
            mCursor->beginPlayAnim(cSubTwilightRegretCursor::kRight, mCursor->settings);
        }
        // Moving right shows the image of the entry just reached.
        mMap->setStageImageVisible(mCurrentEntry, true);
        return true;
    }
    return false;
}

bool cSceneTwirightRegret::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The cursor starts on the last open entry each time move begins, whatever entry the params
    // gave.
    mCurrentEntry = mOpenEntries;
    mShownEntry = mCurrentEntry;
    if (mMap)
    {
        mMap->select(mCurrentEntry);
    }
    // The first pass writes the texts for the starting entry.
    mChanged = true;
    for (;;)
    {
        // Keys are ignored while the map is scrolling between pages.
        if (!mMap->scrolling)
        {
            if (isPressed(kButtonDecide))
            {
                (void)playDecideSe();
                mChosenEntry = mCurrentEntry;
                // confirmReturn sets mExit only on yes; on no the loop goes on from the same
                // entry.
                ICE_CO_CALL(&cSceneTwirightRegret::confirmReturn, new IceCoArgs);
                if (mExit)
                {
                    ICE_CO_END();
                }
            }
            else if (isPressed(kButtonCancel))
            {
                (void)playCancelSe();
                // Cancel sets both flags, so fadeOut skips the screen fade and onExit leaves the
                // params alone.
                mExit = true;
                mCancelled = true;
                ICE_CO_END();
            }
            else if (readMove())
            {
                mChanged = true;
            }
        }
        // A move across kLastEntryOfFirstPage starts a page scroll, in the direction the move
        // crossed.
        if (mChanged && mShownEntry != mCurrentEntry)
        {
            if (mShownEntry <= kLastEntryOfFirstPage && mCurrentEntry > kLastEntryOfFirstPage)
            {
                mMap->startScrollPrev();
            }
            else if (mShownEntry > kLastEntryOfFirstPage && mCurrentEntry <= kLastEntryOfFirstPage)
            {
                mMap->startScrollNext();
            }
        }
        if (mChanged)
        {
            // The texts are written at once, but they stay hidden until the scroll ends.
            updateStageText(mCurrentEntry);
            mShownEntry = mCurrentEntry;
        }
        for (const IceTSharedPointer<cSubTwilightRegretText>& text : mTexts)
        {
            text->setVisible(!mMap->scrolling);
        }
        if (!mMap->scrolling)
        {
            // mChanged stays set through a scroll, so the texts are written again on each frame of
            // it.
            mChanged = false;
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cSceneTwirightRegret::confirmReturn(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        // An answer that is never set reads as no.
        int32_t answer = cSubMessage::kAnswerNo;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        mMessage = new cSubMessage;
        cSubMessage::SetupRecord record;
        record.kind = cSubMessage::kKindYesNo;
        record.textTable = kTextTable;
        // kNightmareType asks with its own text.
        record.textKey = mGameType == kNightmareType ? kConfirmNightmareKey : kConfirmKey;
        record.layer = kMessagePriority;
        // The choice starts on no.
        mMessage->current = cSubMessage::kAnswerNo;
        mMessage->setup(record);
        (void)mMessage->attachToLayer(kLayer, this, true);
        mMessage->startOpen();
    }
    // Waits out the open animation before any input is read.
    while (mMessage->animating)
    {
        ICE_CO_YIELD();
    }
    // updateChoice writes the answer and returns true once a choice is made.
    while (!mMessage->updateChoice(&lo->answer, true))
    {
        ICE_CO_YIELD();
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
    // The piece is ended, hidden and released, so the destructor finds no message to close.
    mMessage->requestEnd();
    mMessage->setVisible(false);
    mMessage.reset();
    if (lo->answer == cSubMessage::kAnswerYes)
    {
        // Yes rewinds the record to the chosen entry's stage and ends move; no returns to the
        // cursor.
        prepareStage(getEntryStage(mChosenEntry));
        mExit = true;
    }
    ICE_CO_FINISH();
}

void cSceneTwirightRegret::prepareStage(int32_t n)
{
    // Without a record nothing is prepared, and the scene still exits.
    cGameData* data = sceneTwirightRegretCurrentRecord();
    if (data == nullptr)
    {
        return;
    }
    // The record restarts from stage n, then takes n as its stage with a score of 0.
    data->restartFromStage(n);
    data->setStage(n);
    data->setScore(0);
    const bool casual = data->getMode() == cGameData::kModeCasual;
    // Casual mode keeps its lives; any other mode sets kVeteranLives in both the game manager and
    // the record.
    if (!casual)
    {
        if (sGameManager* game = sGameManager::instance())
        {
            game->setLives(kVeteranLives);
        }
        data->setLives(kVeteranLives);
    }
    data->setWeaponPoints(casual ? kCasualWeaponPoints : kVeteranWeaponPoints);
    for (int32_t member = 0; member < cGameData::kMemberCount; ++member)
    {
        // Every member's sub-weapon goes back to kRewoundSubWeapon.
        data->setSubWeapon(member, kRewoundSubWeapon);
    }
    // Marks the record as changed after the edits above.
    data->setDirty(true);
    // Only the first entry sets the opening-seen flag; every chosen stage sets the
    // stage-select-shown flag.
    if (n == kFirstEntry)
    {
        data->setFlag(kFlagOpeningSeen);
    }
    data->setFlag(kFlagStageSelectShown);
}

/*
 * Plays the credits roll and what follows it. load waits for the sound group, then loads the
 * sprites, side background and text; buildObjects builds the roll and starts its music. move waits
 * for the roll to finish, fades the music and pushes the epilogue after a nightmare play. It then
 * announces newly unlocked modes and, outside the boss rush, pushes an automatic save. announce
 * compares the system flag bits before and after updateUnlocks and shows one message per new bit,
 * in kAnnouncements order. onExit ends the pieces and pops two scenes.
 */
#include "game/scene/cSceneCredit.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceVariant.h"
#include "engine/platform/IceResUpdaterLoadSound.h"
#include "engine/world/cResStringTable.h"
#include "game/framework/cGameData.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/sub/cSubCredit.h"
#include "game/sub/cSubMessage.h"

// Entries appear in this order; each pairs a system flag bit with its text key.
const std::array<cSceneCredit::cAnnouncement, 3> cSceneCredit::kAnnouncements = {{
    {cSystemData::kFlagUnlockPartyB, "OPEN_ULTIMATE_MODE"},
    {cSystemData::kFlagUnlockPartyA, "OPEN_NIGHTMARE_MODE"},
    {cSystemData::kFlagUnlockAll, "OPEN_BOSS_RUSH"},
}};

cSceneCredit::cSceneCredit(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
    : cSceneMenuScreen(manager, view, params, parent)
{
}

cSceneCredit::~cSceneCredit()
{
    if (sApplication* app = sApplication::instance())
    {
        app->fadeOutBgm(0.0f);
    }
    mRoll.reset();
}

cScene* cSceneCredit::make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
{
    return new cSceneCredit(manager, view, params, parent);
}

cGameData* cSceneCredit::playRecord()
{
    const sDataManager* data = sDataManager::instance();
    return data != nullptr ? data->getGameData(sDataManager::kCurrentSlot) : nullptr;
}

int32_t cSceneCredit::gameType()
{
    const cGameData* record = playRecord();
    return record != nullptr ? record->getGameType() : 0;
}

bool cSceneCredit::load(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceResUpdaterLoadSound::SPtr sound;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    lo->sound = new IceResUpdaterLoadSound(kSoundGroup);
    // A null resource ends the wait at once; otherwise the loop yields until ready reports
    // non-zero.
    while (lo->sound->resource() != nullptr && lo->sound->resource()->ready() == 0)
    {
        ICE_CO_YIELD();
    }
    if (lo->sound->failed() != 0)
    {
        cMissingData::report("cSceneCredit", "sound group", kSoundGroup, "the roll runs without its music");
    }
    // Kept even when empty: the scene holds the group until it ends.
    keepResource(lo->sound->resource());
    lo->sound.reset();
    ICE_CO_CALL(&cScene::loadOSBTable,
                new IceCoArgsloadList(kSpriteSets.data(), static_cast<int32_t>(kSpriteSets.size())));
    ICE_CO_CALL(&cSceneScreenBase::loadSideBgData, new IceCoArgs);
    ICE_CO_CALL(&cScene::loadTTBTable, new IceCoArgsloadList(std::vector<std::string>{kTextTable}));
    ICE_CO_FINISH();
}

void cSceneCredit::buildObjects()
{
    // The roll is built in its nightmare form when the current play's game type is kNightmareType.
    mRoll = new cSubCredit(gameType() == kNightmareType);
    mSubScreens.add(mRoll.get(), this);
    createGameBgNX(this);
    if (sApplication* app = sApplication::instance())
    {
        app->playBgm(kBgm);
    }
}

bool cSceneCredit::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The loop also ends at once when there is no roll.
    while (mRoll && !mRoll->finished)
    {
        ICE_CO_YIELD();
    }
    if (sApplication* app = sApplication::instance())
    {
        app->fadeOutBgm(kBgmFadeFrames);
    }
    // Waits as long as the music fade lasts before going on.
    ICE_CO_CALL(&cScene::waitProc, new IceCoArgswaitProc(kBgmFadeFrames));
    if (gameType() == kNightmareType && getOwner() != nullptr)
    {
        (void)getOwner()->push(kEpilogueSceneId, nullptr, false, true);
        // Resumes once the epilogue has popped itself and this scene is on top again.
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&cSceneCredit::announce, new IceCoArgs);
    if (!isBossRush())
    {
        // Everything changed: the system record's unlock bits and the play-through.
        pushAutoSave();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

IceTSharedPointer<cSceneMenuScreen::IceCoArgsask> cSceneCredit::announcementMessage(const char* key)
{
    const char* table = kTextTable;
    IceVariant text;
    if (!cResStringTable::findText(text, IceNameHash(kTextTable), key))
    {
        // For a missing key, the message uses no table and takes the error text key instead.
        cMissingData::report("cSceneCredit", "text", key, "its announcement reads ERROR");
        table = nullptr;
        key = cResStringTable::kErrorText;
    }
    IceTSharedPointer<IceCoArgsask> message(
        new IceCoArgsask(cSubMessage::kKindDecide, table, key, cAnswerCue::kDecide));
    message->layer = kMessagePriority;
    return message;
}

bool cSceneCredit::announce(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        uint32_t opened = 0;
        size_t next = 0;
        IceTSharedPointer<IceCoArgsask> message;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        const sDataManager* data = sDataManager::instance();
        const cSystemData* system = data != nullptr ? data->getSystemData() : nullptr;
        sGameManager* game = sGameManager::instance();
        if (system == nullptr || game == nullptr)
        {
            // Without the records, nothing is unlocked or announced.
            ICE_CO_END();
        }
        const uint32_t before = system->getFlagBits();
        game->updateUnlocks();
        // Keeps only the bits that updateUnlocks newly set: 0b0010 before and 0b0110 after gives
        // 0b0100.
        lo->opened = system->getFlagBits() & ~before;
    }
    for (lo->next = 0; lo->next < kAnnouncements.size(); ++lo->next)
    {
        // flagBit is a bit index; an announcement is shown only when its bit is set in opened.
        if ((lo->opened >> kAnnouncements[lo->next].flagBit & 1u) == 0)
        {
            continue;
        }
        // The message is held in a coroutine local so it stays alive across the call that shows
        // it.
        lo->message = announcementMessage(kAnnouncements[lo->next].key);
        ICE_CO_CALL(&cSceneMenuScreen::ask, lo->message);
    }
    ICE_CO_FINISH();
}

void cSceneCredit::onExit()
{
    mSubScreens.endAll();
    mRoll.reset();
    if (cSceneManager* manager = getOwner())
    {
        // Pops two scenes: this one and the one beneath it.
        manager->pop(2);
    }
}

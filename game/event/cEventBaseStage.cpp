// The stage's set-up: loading its files, building its scroll map, player, side panels and HUD, the start
// point and the room grids registered with the scroll map.

#include "game/event/cEventBase.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceSharedBuffer.h"
#include "engine/platform/IceResUpdaterLoadSound.h"
#include "engine/world/IceResObjSeq.h"
#include "engine/world/IceResScroll.h"
#include "engine/world/IceResSetData.h"
#include "engine/world/IceSceneContext.h"
#include "engine/world/cResStringTable.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/cSystemData.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/cWork.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/hud/cHudGameBg.h"
#include "game/hud/cHudStage.h"
#include "game/hud/cHudStart.h"
#include "game/player/cPlBase.h"
#include "game/scene/cSceneParams.h"
#include "game/scene/cSceneStage.h"
#include "game/framework/TitleUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
// One observer for the whole program, set by setLoadObserver. observeLoad calls it, when set, just
// before each file is requested.
cEventBase::cLoadObserver sLoadObserver = nullptr;

/// The progress flag a save slot sets once the first stage's opening has been seen.
constexpr int32_t kFlagOpeningSeen = 30;
/// Scene task layers of what the set-up builds.
constexpr int32_t kPlayerLayer = 4;
constexpr int32_t kSidePanelLayer = 18;
constexpr int32_t kHudLayer = cHudStage::kSceneLayer;
/// The lives the HUD shows before the game's own count reaches it.
constexpr uint32_t kStartLivesShown = 2;

/// The sets every stage loads, in order; "/" joins several names.
constexpr const char* kPlayerSets = "PlTorhaven.osb/PlCorvia.osb/PlOstric.osb/PlOstriccopy.osb/PlVekkl.osb";
constexpr const char* kHudSets = "LifeGauge00.osb/Patch:GraphicText00.osb/IconFace00.osb/IconWeapon00.osb";
constexpr const char* kWallpaperSets =
    "WallPaper00.osb/WallPaper01.osb/Patch:GraphicText00.osb/IconFace00.osb";
constexpr const char* kPlayerSoundGroups = "GROUP_PL_TORHAVN/GROUP_PL_OSTRIC/GROUP_PL_CORVIA/GROUP_PL_VKELLE";
// Loaded as text tables by initStage, in this order.
constexpr const char* kTextTables[] = {"Item.ttb", "MapCommon.ttb"};

void observeLoad(const char* kind, const std::string& name)
{
    if (sLoadObserver != nullptr)
    {
        sLoadObserver(kind, name.c_str());
    }
}

// Appends each "/"-separated piece of text to out. For example, "A.osb/B.osb" adds two names, and
// an empty string adds none.
void appendSplit(std::vector<std::string>& out, const std::string& text)
{
    if (text.empty())
    {
        return;
    }
    std::vector<IceVariant> pieces;
    IceVariant(text.c_str()).split(pieces, "/");
    for (const IceVariant& piece : pieces)
    {
        out.emplace_back(piece.getText());
    }
}

const cGameData* currentGameData()
{
    const sDataManager* data = sDataManager::instance();
    return data != nullptr ? data->getGameData(sDataManager::kCurrentSlot) : nullptr;
}

/// The character the stage is played with: 0 without a record or for a record that names none.
int32_t currentCharacter()
{
    const cGameData* record = currentGameData();
    const int32_t member = record != nullptr ? record->getCurrentMember() : 0;
    return member >= 0 && member < cGameData::kMemberCount ? member : 0;
}

// Returns 0 without a data manager or system data. stageSpriteSets picks kSpriteSetOther for any
// non-zero language.
int32_t eventBaseStageSystemLanguage()
{
    const sDataManager* data = sDataManager::instance();
    const cSystemData* system = data != nullptr ? data->getSystemData() : nullptr;
    return system != nullptr ? system->getLanguage() : 0;
}

cScene* eventBaseStageCurrentScene()
{
    const sApplication* app = sApplication::instance();
    return app != nullptr ? app->getCurrentScene() : nullptr;
}

// Null when there is no current scene context, when it holds no set data, or when that data is not
// an IceResSetData.
const IceResSetData* currentSetData()
{
    IceSceneContext* context = IceSSceneContext::current();
    if (context == nullptr || !context->getSetData())
    {
        return nullptr;
    }
    return dynamic_cast<const IceResSetData*>(context->getSetData()->resource());
}

/// Whether a loader has finished, well or not.
bool isSettled(const IceResUpdaterLoad* loader)
{
    // A loader without a resource counts as settled, so the wait loops end instead of waiting
    // forever. The callers then treat it as a failure.
    return loader->resource() == nullptr || loader->resource()->ready() != 0 || loader->failed() != 0;
}

/// What sets one kind of loaded file apart: the kind the load observer is told, the word the log uses and
/// the loader.
struct cLoadRow
{
    const char* observed;
    const char* noun;
    IceResUpdaterLoad* (*make)(const std::string& name);
};
IceResUpdaterLoad* makeSpriteSetLoader(const std::string& name)
{
    return new IceResUpdaterLoadOSB(name, true);
}

IceResUpdaterLoad* makeSoundGroupLoader(const std::string& name)
{
    return new IceResUpdaterLoadSound(name, true);
}

IceResUpdaterLoad* makeTextTableLoader(const std::string& name)
{
    return new cResUpdaterLoadTTB(name);
}

// Rows are indexed by cLoadKind, so their order must follow the enum. The static_assert checks
// only the count.
constexpr cLoadRow kLoadRows[] = {{"osb", "sprite set", &makeSpriteSetLoader},
                                  {"sound", "sound group", &makeSoundGroupLoader},
                                  {"ttb", "text table", &makeTextTableLoader}};
static_assert(std::size(kLoadRows) == static_cast<size_t>(cEventBase::cLoadKind::kTextTable) + 1,
              "one row for every kind of loaded file, in the kinds' order");

// There is no range check, so kind must be one of the three kinds.
const cLoadRow& loadRow(cEventBase::cLoadKind kind)
{
    return kLoadRows[static_cast<size_t>(kind)];
}

/// The sprite sets every stage loads, in order.
std::vector<std::string> stageSpriteSets()
{
    // Names such as Patch:GraphicText00.osb and IconFace00.osb appear in both kHudSets and
    // kWallpaperSets, so they are requested twice. The second result replaces the first under the
    // same hash in mSpriteSets.
    std::vector<std::string> names;
    const int32_t character = currentCharacter();
    for (const char* entry :
         {"PshWeapon.osb", kPlayerSets, "EffCmm.osb", "Item01.osb", "Side00.osb", "Patch:Side01.osb"})
    {
        appendSplit(names, entry);
    }
    // Every character shares one stage background.
    appendSplit(names, cHudGameBg::kSpriteSet);
    appendSplit(names, kHudSets);
    appendSplit(names, kWallpaperSets);
    appendSplit(names, "Gauge00.osb");
    // The frame set depends on the character taken from the current record.
    appendSplit(names, cHudStart::getFrameOsbName(character));
    appendSplit(names, eventBaseStageSystemLanguage() != 0 ? cHudStart::cHudText::kSpriteSetOther
                                                           : cHudStart::cHudText::kSpriteSet);
    for (const char* entry : {"Clear00.osb", "CommonWindow00.osb", "MessageWindow00.osb", "Pause00.osb"})
    {
        appendSplit(names, entry);
    }
    return names;
}

/// The stage's own sound groups, then the players'.
std::vector<std::string> stageSoundGroups(const std::string& own)
{
    std::vector<std::string> names;
    // own may itself join several groups with "/".
    appendSplit(names, own);
    appendSplit(names, kPlayerSoundGroups);
    return names;
}
} // namespace

void cEventBase::setLoadObserver(cLoadObserver observer)
{
    sLoadObserver = observer;
}

// Loads the placement and the scroll map first. If either is missing, it marks args->failed and
// leaves for the title. It then loads the sprite sets, sound groups and text tables, one kind
// after another, and failures there are only logged. Next it builds the scroll map, and if that
// fails the stage is abandoned the same way. Only then does it build the player and the HUD.
bool cEventBase::initStage(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceWeakLink<cScene> scene;
        IceTSharedPointer<IceCoArgsloadStageMap> map;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsinitStage);
    lo->scene = eventBaseStageCurrentScene();
    lo->map = new IceCoArgsloadStageMap(args->placement);
    ICE_CO_CALL(&cEventBase::loadStageMap, lo->map);
    if (!lo->map->loaded)
    {
        args->failed = true;
        leaveForTitle();
        ICE_CO_END();
    }
    ICE_CO_CALL(&cEventBase::loadEach, new IceCoArgsloadEach(cLoadKind::kSpriteSet, stageSpriteSets()));
    ICE_CO_CALL(&cEventBase::loadEach,
                new IceCoArgsloadEach(cLoadKind::kSoundGroup, stageSoundGroups(args->soundGroups)));
    ICE_CO_CALL(&cEventBase::loadEach, new IceCoArgsloadEach(cLoadKind::kTextTable, {std::begin(kTextTables),
                                                                                     std::end(kTextTables)}));
    if (!buildScroll(lo->scene.get(), args->placement))
    {
        args->failed = true;
        leaveForTitle();
        ICE_CO_END();
    }
    {
        cScene& scene = *lo->scene.get();
        const cWork* player = buildPlayer(scene);
        buildStageHud(scene, player);
    }
    ICE_CO_FINISH();
}

bool cEventBase::loadStageMap(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceResUpdaterLoadSTB::SPtr placement;
        IceResUpdaterLoadSCB::SPtr scrollMap;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsloadStageMap);
    {
        // Story stages read their placement from the patch folder; the boss-rush hub from the base data.
        const int32_t stage = getStageNo();
        // Stage numbers from kFirstStage to kLastStoryStage inclusive get the prefix, so "X.stb"
        // becomes "Patch:X.stb".
        const bool patched =
            stage >= cSceneStageParams::kFirstStage && stage <= cSceneStageParams::kLastStoryStage;
        const std::string name = patched ? "Patch:" + args->placement : args->placement;
        observeLoad("stb", name);
        lo->placement = IceResUpdaterLoadSTB::request(name);
    }
    // Waits only while a loader exists and is unsettled. A null request skips the wait and fails
    // just below.
    while (lo->placement && !isSettled(lo->placement.get()))
    {
        ICE_CO_YIELD();
    }
    // Ending here leaves args->loaded false, which initStage reads as a reason to leave for the
    // title.
    if (!lo->placement || lo->placement->setData() == nullptr || lo->placement->failed() != 0 ||
        lo->placement->setData()->bytes() == nullptr)
    {
        std::fprintf(stderr, "game: the placement file \"%s\" did not load; the stage cannot be built.\n",
                     args->placement.c_str());
        ICE_CO_END();
    }
    {
        // The scroll map's name comes from the placement data, so it can only be requested once
        // the placement has loaded.
        const std::string name(lo->placement->setData()->scrollMapName());
        observeLoad("scb", name);
        lo->scrollMap = IceResUpdaterLoadSCB::request(name);
    }
    while (lo->scrollMap && !isSettled(lo->scrollMap.get()))
    {
        ICE_CO_YIELD();
    }
    if (!lo->scrollMap || lo->scrollMap->scroll() == nullptr || lo->scrollMap->failed() != 0)
    {
        std::fprintf(stderr, "game: the scroll map of \"%s\" did not load; the stage cannot be built.\n",
                     args->placement.c_str());
        ICE_CO_END();
    }
    args->loaded = true;
    ICE_CO_FINISH();
}

// Sprite sets are also the result for any value the switch does not name.
std::map<uint32_t, IceRes::SPtr>& cEventBase::loadedOfKind(cLoadKind kind)
{
    switch (kind)
    {
        case cLoadKind::kSoundGroup:
            return mSoundGroups;
        case cLoadKind::kTextTable:
            return mTextTables;
        case cLoadKind::kSpriteSet:
            break;
    }
    return mSpriteSets;
}

// Loads the names one at a time, waiting for each to settle before requesting the next. A loaded
// resource goes into args->keep when one is given. Otherwise it goes into its kind's map, keyed by
// the name's hash, where a later name with the same hash replaces an earlier one. A failed file is
// logged and skipped, so the coroutine reaches its end whatever fails.
bool cEventBase::loadEach(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<IceResUpdaterLoad> loader;
        // Kept in the coroutine locals so the index survives the yields.
        size_t next = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsloadEach);
    for (lo->next = 0; lo->next < args->names.size(); ++lo->next)
    {
        {
            const cLoadRow& row = loadRow(args->kind);
            observeLoad(row.observed, args->names[lo->next]);
            lo->loader = row.make(args->names[lo->next]);
        }
        while (!isSettled(lo->loader.get()))
        {
            ICE_CO_YIELD();
        }
        if (lo->loader->failed() != 0 || lo->loader->resource() == nullptr)
        {
            std::fprintf(stderr, "game: %s \"%s\" did not load; the stage goes on without it.\n",
                         loadRow(args->kind).noun, args->names[lo->next].c_str());
            continue;
        }
        if (args->keep != nullptr)
        {
            args->keep->emplace_back(lo->loader->resource());
        }
        else
        {
            loadedOfKind(args->kind)[IceVariant(args->names[lo->next].c_str()).nameHash()] =
                lo->loader->resource();
        }
    }
    // Lets go of the last loader so it is not held as long as the locals.
    lo->loader.reset();
    ICE_CO_FINISH();
}

// Creates a scroll and hangs it under the scene's object graph and camera with point filtering. It
// then adds the scroll to the scene context's scroll layer and stores it on the event. A null
// scene or a failed creation returns false, which initStage treats as fatal.
bool cEventBase::buildScroll(cScene* scene, const std::string& placement)
{
    IceScroll* scroll = scene != nullptr ? IceResUpdaterLoadSCB::createScroll() : nullptr;
    if (scroll == nullptr)
    {
        std::fprintf(stderr, "game: no scroll map could be made of \"%s\"; the stage cannot be built.\n",
                     placement.c_str());
        return false;
    }
    scroll->setSceneGraph(scene->getObjectGraph());
    scroll->IceObjParams::setParent(scene->getCamera());
    scroll->setMinFilterPoint();
    scroll->setMagFilterPoint();
    scene->getContext().getLayer(IceSceneContext::kScrollLayer)->addChildTask(scroll);
    setScroll(scroll);
    return true;
}

cWork* cEventBase::buildPlayer(cScene& scene)
{
    const int32_t character = currentCharacter();
    const cGameData* record = currentGameData();
    // The entry flag is set only when the record has seen the opening and this is a fresh start.
    const bool entry = record != nullptr && record->isFlag(kFlagOpeningSeen) && isFreshStart();
    cWork* player = createPlayer(character, entry);
    if (player == nullptr)
    {
        std::fprintf(stderr, "game: no player could be made for character %d; the stage runs without one.\n",
                     static_cast<int>(character));
        return nullptr;
    }
    // The player is stored before selectStartMarker, because setPlayerStart finds it through
    // getPlayer.
    setPlayer(player);
    if (cTaskCamera* camera = scene.getCamera())
    {
        camera->setFollowed(player);
    }
    selectStartMarker();
    player->attachToLayer(kPlayerLayer, nullptr, true);
    if (auto* base = dynamic_cast<cPlBase*>(player); base != nullptr && !isBossRushRun() && !isFreshStart())
    {
        // A party member taking over after a death starts invincible and blinking.
        base->controlFlags |= cPlBase::kControlStartInvincible;
    }
    return player;
}

// The side panels and the background share kSidePanelLayer. The HUD pieces are all created before
// attachToLayer and setHud. Boss-rush runs get no score counter.
void cEventBase::buildStageHud(cScene& scene, const cWork* player)
{
    const int32_t character = currentCharacter();
    auto* side = new cHudGameBgNX;
    side->attachToLayer(kSidePanelLayer, &scene, true);
    auto* background = new cHudGameBg(character, cHudGameBg::kPictureSide);
    background->attachToLayer(kSidePanelLayer, &scene, true);

    auto* hud = new cHudStage;
    const auto* hittable = dynamic_cast<const cPlBase*>(player);
    const cGameData* record = currentGameData();
    hud->createFrame();
    // Without a cPlBase player, the gauge starts at 0 of 0.
    hud->createLifeGauge(hittable != nullptr ? hittable->getVital() : 0,
                         hittable != nullptr ? hittable->getMaxVital() : 0);
    // Starts at kStartLivesShown. pushHud later writes the game's own count on each frame outside
    // casual mode.
    hud->createLivesCounter(kStartLivesShown,
                            record != nullptr && record->getMode() == cGameData::kModeCasual);
    hud->createWeaponPointCounter();
    hud->createPartyFaces();
    if (!isBossRushRun())
    {
        const sGameManager* game = sGameManager::instance();
        hud->createScoreCounter(game != nullptr ? game->getScore() : 0);
    }
    hud->attachToLayer(kHudLayer, &scene, true);
    setHud(hud);
}

// Splits every text on "/" into one list and loads it as sprite sets. keep is passed on, so the
// caller's vector receives the resources instead of the event's map.
bool cEventBase::loadOSB(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<IceCoArgsloadEach> each;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsloadOSB);
    {
        std::vector<std::string> names;
        for (const std::string& text : args->texts)
        {
            appendSplit(names, text);
        }
        lo->each = new IceCoArgsloadEach(cLoadKind::kSpriteSet, std::move(names));
        lo->each->keep = args->keep;
    }
    ICE_CO_CALL(&cEventBase::loadEach, lo->each);
    ICE_CO_FINISH();
}

// Only a priority strictly above the stored one replaces the checkpoint: priority 2 after 2 is
// ignored, while 3 after 2 is taken. An accepted checkpoint first saves the game manager's
// checkpoint, then offers itself as the respawn point under the same rule.
void cEventBase::setCheckpoint(uint8_t priority, float x, float y, float z, float facing)
{
    if (mCheckpointPriority >= priority)
    {
        return;
    }
    if (sGameManager* game = sGameManager::instance())
    {
        game->saveCheckpoint();
    }
    mCheckpointPos = {x, y};
    mCheckpointPriority = priority;
    mCheckpointZ = z;
    mCheckpointFacing = facing;
    setRespawnPoint(priority, x, y, z, facing);
}

void cEventBase::setRespawnPoint(uint8_t priority, float x, float y, float z, float facing)
{
    if (mRespawnPriority >= priority)
    {
        return;
    }
    mRespawnPos = {x, y};
    mRespawnPriority = priority;
    mRespawnZ = z;
    mRespawnFacing = facing;
}

// Chooses in this order: the boss-rush marker in boss-rush runs, then the respawn point, then the
// checkpoint, then the Start0 marker. A priority of 0 means the point was never set, since the
// setters only accept priorities above the stored one.
void cEventBase::selectStartMarker()
{
    if (isBossRushRun() && setPlayerStartAtMarker("BossRushStart0"))
    {
        return;
    }
    if (mRespawnPriority != 0)
    {
        setPlayerStart(mRespawnPos[0], mRespawnPos[1], mRespawnFacing);
    }
    else if (mCheckpointPriority != 0)
    {
        setPlayerStart(mCheckpointPos[0], mCheckpointPos[1], mCheckpointFacing);
    }
    else if (!setPlayerStartAtMarker("Start0"))
    {
        std::fprintf(stderr,
                     "game: the placement file has no start marker \"Start0\"; the player stays where "
                     "it was made.\n");
    }
}

bool cEventBase::setPlayerStartAtMarker(const char* name)
{
    const IceResSetData* data = currentSetData();
    const auto entry = data != nullptr ? data->findNamedEntry(name) : std::nullopt;
    if (!entry)
    {
        return false;
    }
    // Markers always pass a facing of 1.0, which setPlayerStart turns into direction 0.
    setPlayerStart(entry->x, entry->y, 1.0f);
    return true;
}

void cEventBase::setPlayerStart(float x, float y, float facing)
{
    const IceVector3 point(x, y, 0.0f);
    if (auto* player = dynamic_cast<cPlBase*>(getPlayer()))
    {
        player->setPos(point);
        player->framePos = point;
        // A negative facing selects direction 1, and anything else selects direction 0.
        player->setDirection(facing < 0.0f ? 1 : 0);
    }
    // The camera target is set even when there is no cPlBase player.
    setCameraTarget(point, false);
}

// Copies width*height bytes of the table into a new shared buffer, so the caller's table need not
// outlive the call. For example, 4 columns by 3 rows copies 12 bytes. The buffer is then added as
// a map-task layer with the factory and the user value.
void cEventBase::registerRoomGrid(const uint8_t* table, int32_t width, int32_t height,
                                  IceScroll::MapTaskFactory factory, uintptr_t user)
{
    IceScroll* scroll = getScroll();
    if (scroll == nullptr || table == nullptr || width <= 0 || height <= 0)
    {
        std::fprintf(stderr, "game: a room grid has no scroll map or no rooms; it is not registered.\n");
        return;
    }
    const auto size = static_cast<uint32_t>(width * height);
    IceSharedBuffer::SPtr grid = new IceSharedBuffer(size, true);
    std::copy(table, table + size, grid->data());
    (void)scroll->addMapTaskLayer(grid, width, factory, user);
}

void cEventBase::setRoomCameraLockTable(int32_t /*unused*/, const uint8_t* table, int32_t width,
                                        int32_t height)
{
    // The user value is 0, because roomCameraLockFactory ignores it.
    registerRoomGrid(table, width, height, &cEventBase::roomCameraLockFactory, 0);
}

void cEventBase::setRoomSetLayerTable(uint8_t slot, const uint8_t* table, int32_t width, int32_t height)
{
    // There is one control per slot, created on first use and reused if the slot is registered
    // again. Its address becomes the user value that createSetLayerTask casts back.
    cSetLayerControl::SPtr& control = mSetLayerControls[slot];
    if (!control)
    {
        control = new cSetLayerControl(this);
    }
    registerRoomGrid(table, width, height, &cEventBase::createSetLayerTask,
                     reinterpret_cast<uintptr_t>(control.get()));
}

void cEventBase::registerStageRooms(const uint8_t* codes, IceScroll::MapTaskFactory factory,
                                    const uint8_t* locks, const std::array<const uint8_t*, 3>& setLayers,
                                    int32_t columns, int32_t rows)
{
    // The code grid gets the event itself as its user value, and every grid shares the same
    // columns and rows.
    registerRoomGrid(codes, columns, rows, factory, reinterpret_cast<uintptr_t>(this));
    setRoomCameraLockTable(0, locks, columns, rows);
    for (uint8_t slot = 0; slot < setLayers.size(); ++slot)
    {
        setRoomSetLayerTable(slot, setLayers[slot], columns, rows);
    }
}

// The first yield comes before any check, so the pending count is first read one update after the
// grids are registered. The coroutine then waits until every raised set-layer load has been
// settled.
bool cEventBase::waitSetLayers(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_YIELD();
    while (getPendingSetLayers() != 0)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// Locks input and starts the stage in the game manager, then runs initStage. After that it
// registers the room grids and waits for the pending set layers before setting built. A failed
// initStage ends the coroutine with built unset.
bool cEventBase::buildStage(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<IceCoArgsinitStage> stage;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsbuildStage);
    setInputLock(true);
    if (sGameManager* game = sGameManager::instance())
    {
        game->startStage(args->restart);
    }
    lo->stage = new IceCoArgsinitStage(args->setUp.placement, args->setUp.textTable, args->setUp.soundGroup);
    ICE_CO_CALL(&cEventBase::initStage, lo->stage);
    if (lo->stage->failed)
    {
        ICE_CO_END();
    }
    registerStageRooms(args->setUp.codes, args->setUp.factory, args->setUp.locks, args->setUp.setLayers,
                       args->setUp.columns, args->setUp.rows);
    ICE_CO_CALL(&cEventBase::waitSetLayers, new IceCoArgs);
    args->built = true;
    ICE_CO_FINISH();
}

cEventBase::cSetLayerControl* cEventBase::findSetLayerControl(uint8_t slot) const
{
    const auto it = mSetLayerControls.find(slot);
    return it != mSetLayerControls.end() ? it->second.get() : nullptr;
}

// Never creates a task. Instead it resets the scene's camera limits to unlimited, then locks the
// sides named in flags to the room that holds the camera. Bit 0x1 locks the left side, 0x2 the
// bottom, 0x4 the right and 0x8 the top.
IceTask* cEventBase::roomCameraLockFactory(IceScroll::IceMapTaskLayer& layer, IceScroll& scroll,
                                           uintptr_t /*user*/, uint8_t flags)
{
    cScene* scene = eventBaseStageCurrentScene();
    if (scene == nullptr)
    {
        return nullptr;
    }
    cSceneContext& limits = scene->getContext();
    limits.cameraMinX = cSceneContext::kNoLowerLimit;
    limits.cameraMinY = cSceneContext::kNoLowerLimit;
    limits.cameraMaxX = cSceneContext::kNoUpperLimit;
    limits.cameraMaxY = cSceneContext::kNoUpperLimit;
    const auto width = static_cast<float>(scroll.getMap().blockWidth() * scroll.getChipWidth());
    const auto height = static_cast<float>(scroll.getMap().blockHeight() * scroll.getChipHeight());
    if (width <= 0.0f || height <= 0.0f)
    {
        // A map without room sizes has no rooms to lock the camera to.
        return nullptr;
    }
    const IceVector3& camera = layer.getCameraPosition();
    // The room origin is the camera position truncated to a multiple of the room size. With rooms
    // 256 wide and x = 600, left is 2 * 256 = 512 and the right limit is 768 - kSubPixel.
    const float left = std::trunc(camera.x / width) * width;
    const float bottom = std::trunc(camera.y / height) * height;
    if ((flags & 0x1) != 0)
    {
        limits.cameraMinX = left;
    }
    if ((flags & 0x2) != 0)
    {
        limits.cameraMinY = bottom;
    }
    if ((flags & 0x4) != 0)
    {
        // Subtracting kSubPixel keeps the upper limit just inside the room.
        limits.cameraMaxX = left + width - TitleUtil::kSubPixel;
    }
    if ((flags & 0x8) != 0)
    {
        limits.cameraMaxY = bottom + height - TitleUtil::kSubPixel;
    }
    return nullptr;
}

// Marks the event ended before handing over to the stage scene's exit to the title.
void cEventBase::leaveForTitle()
{
    mPhase = kPhaseEnded;
    cSceneStage::leaveForTitle(managerFor("leaveForTitle"));
}

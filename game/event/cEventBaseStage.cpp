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
constexpr const char* kTextTables[] = {"Item.ttb", "MapCommon.ttb"};

void observeLoad(const char* kind, const std::string& name)
{
    if (sLoadObserver != nullptr)
    {
        sLoadObserver(kind, name.c_str());
    }
}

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

bool isBossRushRun()
{
    const sGameManager* game = sGameManager::instance();
    return game != nullptr && game->isBossRush();
}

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
    return loader->resource() == nullptr || loader->resource()->ready() != 0 || loader->failed() != 0;
}
} // namespace

void cEventBase::setLoadObserverForTest(cLoadObserver observer)
{
    sLoadObserver = observer;
}

bool cEventBase::initStage(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceWeakLink<cScene> scene;
        IceResUpdaterLoadSTB::SPtr placement;
        IceResUpdaterLoadSCB::SPtr scrollMap;
        IceTSharedPointer<IceResUpdaterLoad> loader;
        std::vector<std::string> names;
        size_t next = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsinitStage);
    lo->scene = eventBaseStageCurrentScene();
    {
        // Story stages read their placement from the patch folder; the boss-rush hub from the base data.
        const int32_t stage = getStageNo();
        const bool patched =
            stage >= cSceneStageParams::kFirstStage && stage <= cSceneStageParams::kLastStoryStage;
        const std::string name = patched ? "Patch:" + args->placement : args->placement;
        observeLoad("stb", name);
        lo->placement = IceResUpdaterLoadSTB::request(name);
    }
    while (lo->placement && !isSettled(lo->placement.get()))
    {
        ICE_CO_YIELD();
    }
    if (!lo->placement || lo->placement->setData() == nullptr || lo->placement->failed() != 0 ||
        lo->placement->setData()->bytes() == nullptr)
    {
        std::fprintf(stderr, "game: the placement file \"%s\" did not load; the stage cannot be built.\n",
                     args->placement.c_str());
        args->failed = true;
        leaveForTitle();
        ICE_CO_END();
    }
    {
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
        args->failed = true;
        leaveForTitle();
        ICE_CO_END();
    }

    {
        const int32_t character = currentCharacter();
        for (const char* entry :
             {"PshWeapon.osb", kPlayerSets, "EffCmm.osb", "Item01.osb", "Side00.osb", "Patch:Side01.osb"})
        {
            appendSplit(lo->names, entry);
        }
        // Every character shares one stage background.
        appendSplit(lo->names, cHudGameBg::kSpriteSet);
        appendSplit(lo->names, kHudSets);
        appendSplit(lo->names, kWallpaperSets);
        appendSplit(lo->names, "Gauge00.osb");
        appendSplit(lo->names, cHudStart::getFrameOsbName(character));
        appendSplit(lo->names, eventBaseStageSystemLanguage() != 0 ? cHudStart::cHudText::kSpriteSetOther
                                                                   : cHudStart::cHudText::kSpriteSet);
        for (const char* entry : {"Clear00.osb", "CommonWindow00.osb", "MessageWindow00.osb", "Pause00.osb"})
        {
            appendSplit(lo->names, entry);
        }
    }
    for (lo->next = 0; lo->next < lo->names.size(); ++lo->next)
    {
        observeLoad("osb", lo->names[lo->next]);
        lo->loader = new IceResUpdaterLoadOSB(lo->names[lo->next], true);
        while (!isSettled(lo->loader.get()))
        {
            ICE_CO_YIELD();
        }
        if (lo->loader->failed() != 0 || lo->loader->resource() == nullptr)
        {
            std::fprintf(stderr, "game: sprite set \"%s\" did not load; the stage goes on without it.\n",
                         lo->names[lo->next].c_str());
            continue;
        }
        mSpriteSets[IceVariant(lo->names[lo->next].c_str()).nameHash()] = lo->loader->resource();
    }

    lo->names.clear();
    appendSplit(lo->names, args->soundGroups);
    appendSplit(lo->names, kPlayerSoundGroups);
    for (lo->next = 0; lo->next < lo->names.size(); ++lo->next)
    {
        observeLoad("sound", lo->names[lo->next]);
        lo->loader = new IceResUpdaterLoadSound(lo->names[lo->next], true);
        while (!isSettled(lo->loader.get()))
        {
            ICE_CO_YIELD();
        }
        if (lo->loader->failed() != 0 || lo->loader->resource() == nullptr)
        {
            std::fprintf(stderr, "game: sound group \"%s\" did not load; the stage goes on without it.\n",
                         lo->names[lo->next].c_str());
            continue;
        }
        mSoundGroups[IceVariant(lo->names[lo->next].c_str()).nameHash()] = lo->loader->resource();
    }

    lo->names.assign(std::begin(kTextTables), std::end(kTextTables));
    for (lo->next = 0; lo->next < lo->names.size(); ++lo->next)
    {
        observeLoad("ttb", lo->names[lo->next]);
        lo->loader = new cResUpdaterLoadTTB(lo->names[lo->next]);
        while (!isSettled(lo->loader.get()))
        {
            ICE_CO_YIELD();
        }
        if (lo->loader->failed() != 0 || lo->loader->resource() == nullptr)
        {
            std::fprintf(stderr, "game: text table \"%s\" did not load; the stage goes on without it.\n",
                         lo->names[lo->next].c_str());
            continue;
        }
        mTextTables[IceVariant(lo->names[lo->next].c_str()).nameHash()] = lo->loader->resource();
    }
    lo->loader.reset();

    {
        cScene* scene = lo->scene.get();
        IceScroll* scroll = scene != nullptr ? IceResUpdaterLoadSCB::createScroll() : nullptr;
        if (scroll == nullptr)
        {
            std::fprintf(stderr, "game: no scroll map could be made of \"%s\"; the stage cannot be built.\n",
                         args->placement.c_str());
            args->failed = true;
            leaveForTitle();
            ICE_CO_END();
        }
        scroll->setSceneGraph(scene->getObjectGraph());
        scroll->IceObjParams::setParent(scene->getCamera());
        scroll->setMinFilterPoint();
        scroll->setMagFilterPoint();
        scene->getContext().getLayer(IceSceneContext::kScrollLayer)->addChildTask(scroll);
        setScroll(scroll);

        const int32_t character = currentCharacter();
        const cGameData* record = currentGameData();
        const bool entry = record != nullptr && record->isFlag(kFlagOpeningSeen) && isFreshStart();
        cWork* player = createPlayer(character, entry);
        if (player == nullptr)
        {
            std::fprintf(stderr,
                         "game: no player could be made for character %d; the stage runs without one.\n",
                         static_cast<int>(character));
        }
        else
        {
            setPlayer(player);
            if (cTaskCamera* camera = scene->getCamera())
            {
                camera->setFollowed(player);
            }
            selectStartMarker();
            player->attachToLayer(kPlayerLayer, nullptr, true);
            if (auto* base = dynamic_cast<cPlBase*>(player);
                base != nullptr && !isBossRushRun() && !isFreshStart())
            {
                // A party member taking over after a death starts invincible and blinking.
                base->controlFlags |= cPlBase::kControlStartInvincible;
            }
        }

        auto* side = new cHudGameBgNX;
        side->attachToLayer(kSidePanelLayer, scene, true);
        auto* background = new cHudGameBg(character, cHudGameBg::kPictureSide);
        background->attachToLayer(kSidePanelLayer, scene, true);

        auto* hud = new cHudStage;
        const auto* hittable = dynamic_cast<const cPlBase*>(player);
        hud->createFrame();
        hud->createLifeGauge(hittable != nullptr ? hittable->getVital() : 0,
                             hittable != nullptr ? hittable->getMaxVital() : 0);
        hud->createLivesCounter(kStartLivesShown,
                                record != nullptr && record->getMode() == cGameData::kModeCasual);
        hud->createWeaponPointCounter();
        hud->createPartyFaces();
        if (!isBossRushRun())
        {
            const sGameManager* game = sGameManager::instance();
            hud->createScoreCounter(game != nullptr ? game->getScore() : 0);
        }
        hud->attachToLayer(kHudLayer, scene, true);
        setHud(hud);
    }
    ICE_CO_FINISH();
}

bool cEventBase::loadOSB(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        std::vector<std::string> names;
        size_t next = 0;
        IceResUpdaterLoadOSB::SPtr loader;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsloadOSB);
    for (const std::string& text : args->texts)
    {
        appendSplit(lo->names, text);
    }
    for (lo->next = 0; lo->next < lo->names.size(); ++lo->next)
    {
        observeLoad("osb", lo->names[lo->next]);
        lo->loader = new IceResUpdaterLoadOSB(lo->names[lo->next], true);
        while (!isSettled(lo->loader.get()))
        {
            ICE_CO_YIELD();
        }
        if (lo->loader->failed() != 0 || lo->loader->resource() == nullptr)
        {
            std::fprintf(stderr, "game: sprite set \"%s\" did not load; the stage goes on without it.\n",
                         lo->names[lo->next].c_str());
            continue;
        }
        if (args->keep != nullptr)
        {
            args->keep->emplace_back(lo->loader->resource());
        }
        else
        {
            mSpriteSets[IceVariant(lo->names[lo->next].c_str()).nameHash()] = lo->loader->resource();
        }
    }
    lo->loader.reset();
    ICE_CO_FINISH();
}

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
        player->setDirection(facing < 0.0f ? 1 : 0);
    }
    setCameraTarget(point, false);
}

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
    registerRoomGrid(table, width, height, &cEventBase::roomCameraLockFactory, 0);
}

void cEventBase::setRoomSetLayerTable(uint8_t slot, const uint8_t* table, int32_t width, int32_t height)
{
    cSetLayerControl::SPtr& control = mSetLayerControls[slot];
    if (!control)
    {
        control = new cSetLayerControl(this);
    }
    registerRoomGrid(table, width, height, &cEventBase::createSetLayerTask,
                     reinterpret_cast<uintptr_t>(control.get()));
}

cEventBase::cSetLayerControl* cEventBase::findSetLayerControl(uint8_t slot) const
{
    const auto it = mSetLayerControls.find(slot);
    return it != mSetLayerControls.end() ? it->second.get() : nullptr;
}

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
        limits.cameraMaxX = left + width - TitleUtil::kSubPixel;
    }
    if ((flags & 0x8) != 0)
    {
        limits.cameraMaxY = bottom + height - TitleUtil::kSubPixel;
    }
    return nullptr;
}

void cEventBase::leaveForTitle()
{
    mPhase = kPhaseEnded;
    cSceneStage::leaveForTitle(managerFor("leaveForTitle"));
}

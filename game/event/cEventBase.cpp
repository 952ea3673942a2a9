/*
 * Base of every stage event. It picks the event for a stage by its index and provides the services
 * the stage events share: music, the input lock, changes to the scene stack, fades and wipes,
 * tearing the stage down for a rebuild or exit, making and placing the player, scripted walks and
 * the camera. Most services reach the running scene through the application. When the scene,
 * manager, camera or player is missing, they log once and do nothing. Long steps run as
 * coroutines: postProc from construction, and the others in kGroupSequence. The player, HUD and
 * scroll links, the set-layer controls and the boss state are shared by the services and the stage
 * events.
 */
#include "game/event/cEventBase.h"

#include "game/event/cEvent01.h"
#include "game/event/cEvent02.h"
#include "game/event/cEvent03.h"
#include "game/event/cEvent04.h"
#include "game/event/cEvent05.h"
#include "game/event/cEvent06.h"
#include "game/event/cEvent07.h"
#include "game/event/cEvent08.h"
#include "game/event/cEvent09.h"
#include "game/event/cEvent10.h"
#include "engine/core/IceCoroutine.h"
#include "engine/platform/IceSApplication.h"
#include "engine/world/IceScroll.h"
#include "engine/world/IceSceneContext.h"
#include "engine/render/IceSceneTaskRoot.h"
#include "game/framework/IceSAchievement.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/cWork.h"
#include "game/framework/sApplication.h"
#include "game/framework/sGameManager.h"
#include "game/hud/cHudScreenMask2.h"
#include "game/hud/cHudWork.h"
#include "game/player/cPlBase.h"
#include "game/player/cPlCorvia.h"
#include "game/player/cPlOstric.h"
#include "game/player/cPlTorhaven.h"
#include "game/player/cPlVekkel.h"
#include "game/scene/cSceneParams.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
// When set, this replaces the per-stage table for every index in range; while null, the table is
// used.
cEventBase::cStageEventFactory sStageEventFactory = nullptr;

cScene* runningScene()
{
    const sApplication* app = sApplication::instance();
    return app != nullptr ? app->getCurrentScene() : nullptr;
}

/// A service that found nothing to act on says so once per call and does nothing.
void logMissing(const char* what, const char* missing)
{
    std::fprintf(stderr, "game: %s: no %s; nothing done.\n", what, missing);
}

// Null both when there is no player and when the player is not a cPlBase. The log line carries the
// caller's name.
cPlBase* playerFor(const cEventBase& event, const char* what)
{
    auto* player = dynamic_cast<cPlBase*>(event.getPlayer());
    if (player == nullptr)
    {
        logMissing(what, "player");
    }
    return player;
}
} // namespace

// The debug printer gets the main view, or null without an application. The run flags are cleared
// for each new stage event, and in a boss rush mFreshStart is set to 0.
cEventBase::cEventBase(const cSceneStageParams& params)
    : cDebugPrint(sApplication::instance() ? sApplication::instance()->getMainView() : nullptr),
      mStageParams(&params), mJsonA(new IceJSONValue(IceVariant(), IceVariant())),
      mJsonB(new IceJSONValue(IceVariant(), IceVariant()))
{
    if (sGameManager* game = sGameManager::instance())
    {
        game->setRunFlags(0);
        if (game->isBossRush())
        {
            mFreshStart = 0;
        }
    }
    launchCoroutine(&cEventBase::postProc, new IceCoArgs, kGroupPostProc);
}

cEventBase::~cEventBase()
{
    // A scroll map that outlives the event keeps its set-layer tasks, and they their controls.
    for (auto& [slot, control] : mSetLayerControls)
    {
        control->forgetOwner();
    }
}

// The index is range-checked before the table is read. A null factory or an index out of range
// yields null and a log line. For example, index 9 makes cEvent10, and index 10 gives null.
cEventBase* cEventBase::createStageEvent(const cSceneStageParams& params)
{
    // The stages' own events, by stage index; the ones still missing are null.
    static constexpr cStageEventFactory kStageEvents[kLastStageIndex - kFirstStageIndex + 1] = {
        &cEvent01::make, // 0
        &cEvent02::make, // 1
        &cEvent03::make, // 2
        &cEvent04::make, // 3
        &cEvent05::make, // 4
        &cEvent06::make, // 5
        &cEvent07::make, // 6
        &cEvent08::make, // 7
        &cEvent09::make, // 8
        &cEvent10::make, // 9: the boss rush's hub
    };
    cEventBase* event = nullptr;
    if (params.stageIndex >= kFirstStageIndex && params.stageIndex <= kLastStageIndex)
    {
        const cStageEventFactory factory = sStageEventFactory != nullptr
                                               ? sStageEventFactory
                                               : kStageEvents[params.stageIndex - kFirstStageIndex];
        event = factory != nullptr ? factory(params) : nullptr;
    }
    if (event == nullptr)
    {
        std::fprintf(stderr, "game: stage %d (index %d) has no stage event.\n",
                     static_cast<int>(params.stageNo), static_cast<int>(params.stageIndex));
    }
    return event;
}

void cEventBase::setStageEventFactory(cStageEventFactory factory)
{
    sStageEventFactory = factory;
}

bool cEventBase::isBossRushRun()
{
    const sGameManager* game = sGameManager::instance();
    return game != nullptr && game->isBossRush();
}

bool cEventBase::isStageEntered()
{
    const sGameManager* game = sGameManager::instance();
    return game != nullptr && game->getStageEntered() != 0;
}

// After the music starts, every BGM channel that has a player is set to volume 1.0.
void cEventBase::playBgm(int32_t n)
{
    sApplication* app = sApplication::instance();
    if (app == nullptr)
    {
        logMissing("playBgm", "application");
        return;
    }
    app->playBgm(n);
    for (int32_t channel = 0; channel < sApplication::kBgmChannels; ++channel)
    {
        if (IceSSoundEng::IcePlayer* player = app->getBgmPlayer(channel))
        {
            player->impl().setVolume(1.0f);
        }
    }
}

// The base task only yields; the stage work runs in the coroutines launched on it.
bool cEventBase::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

cScene* cEventBase::sceneFor(const char* what)
{
    cScene* scene = runningScene();
    if (scene == nullptr)
    {
        logMissing(what, "running scene");
    }
    return scene;
}

// Returns null, with one log line, when either the running scene or its owning manager is missing.
cSceneManager* cEventBase::managerFor(const char* what)
{
    cScene* scene = sceneFor(what);
    if (scene == nullptr)
    {
        return nullptr;
    }
    if (scene->getOwner() == nullptr)
    {
        logMissing(what, "scene manager");
    }
    return scene->getOwner();
}

void cEventBase::setInputLock(bool locked)
{
    if (cScene* scene = sceneFor("setInputLock"))
    {
        scene->getContext().setInputLock(locked);
    }
}

void cEventBase::setHitsDuringPause(bool enabled)
{
    if (cScene* scene = sceneFor("setHitsDuringPause"))
    {
        scene->getContext().setHitsDuringPause(enabled);
    }
}

// Marking the stage entered is what makes isStageEntered true, and so a restart, on the next
// entry. In a boss rush the input lock is left as it stands.
void cEventBase::beginPlay()
{
    if (!isBossRushRun())
    {
        setInputLock(false);
    }
    if (sGameManager* game = sGameManager::instance())
    {
        game->setStageEntered(1);
        game->setCounting(true);
    }
}

// These point requests do nothing in the base event.
void cEventBase::stageRequestA(const IceVector3& /*point*/) {}

void cEventBase::stageRequestB(const IceVector3& /*point*/) {}

void cEventBase::pushSubScene(int32_t id, cSceneParams* params, bool keepDrawing)
{
    if (cSceneManager* manager = managerFor("pushSubScene"))
    {
        (void)manager->push(id, params, false, keepDrawing);
    }
}

void cEventBase::closeSubScene(int32_t count)
{
    if (cSceneManager* manager = managerFor("closeSubScene"))
    {
        manager->pop(count);
    }
}

void cEventBase::changeScene(int32_t id, cSceneParams* params)
{
    if (cSceneManager* manager = managerFor("changeScene"))
    {
        (void)manager->replace(id, params, 1);
    }
}

// The death scene runs in kGroupSequence. The base version only marks the soul-out as done, on its
// first run.
void cEventBase::startBossDeadDemoSoulOut()
{
    launchCoroutine(&cEventBase::bossDeadDemoSoulOut, new IceCoArgs, kGroupSequence);
}

bool cEventBase::bossDeadDemoSoulOut(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mBossState = kBossSoulOutDone;
    ICE_CO_FINISH();
}

// The teardown runs in this order: the camera's area-change clearing is turned off, the objects of
// every current set layer and the tasks tagged with its name hash are removed, the scroll map is
// detached and dropped from both the scene slot and the event, the HUD and player are asked to end
// and unlinked, and the scene's update tasks are made again.
void cEventBase::setAllRemove()
{
    mRemoveEnable = 1;
    cScene* scene = sceneFor("setAllRemove");
    if (cTaskCamera* camera = scene != nullptr ? scene->getCamera() : nullptr)
    {
        camera->clearOnAreaChange = false;
    }
    // Objects go at once, whether or not they take remove requests: the stage is built again or left.
    for (auto& [slot, control] : mSetLayerControls)
    {
        if (IceSetLayer* layer = control->getCurrentLayer())
        {
            layer->removeAll(true);
            removeTaggedObjects(layer->nameHash(), true);
        }
    }
    // Resets the flag so that a rebuilt stage starts outside the boss scene.
    mBossSceneFlag = 0;
    // The scroll map goes with the objects: it hangs from the camera the rebuild replaces, and its map tasks
    // would otherwise wait on for set layers of a stage that no longer runs.
    if (IceScroll* scroll = getScroll())
    {
        scroll->detach();
    }
    if (scene != nullptr)
    {
        scene->getContext().getScrollSlot().scroll.reset();
    }
    setScroll(nullptr);
    if (cHudWork* hud = getHud())
    {
        hud->requestEnd();
    }
    setHud(nullptr);
    if (cWork* player = getPlayer())
    {
        player->requestEnd();
    }
    setPlayer(nullptr);
    if (scene != nullptr)
    {
        scene->createUpdateTasks();
    }
}

// A task matches when its placement equals the tag; setAllRemove passes a set layer's name hash.
// With immediate set, tasks are detached at once; without it, they are asked to end. Without a
// current scene context nothing happens.
void cEventBase::removeTaggedObjects(uint32_t tag, bool immediate)
{
    const IceSceneContext* context = IceSSceneContext::current();
    if (context == nullptr)
    {
        return;
    }
    for (int32_t i = 0; i < IceSceneContext::kLayerCount; ++i)
    {
        const IceSceneTaskRoot* layer = context->getLayer(i);
        if (layer == nullptr)
        {
            continue;
        }
        // Collected first: a detach changes the list being walked.
        std::vector<IceTSharedPointer<IceTask>> tagged;
        for (const auto& child : layer->getChildren())
        {
            auto* task = dynamic_cast<IceTask*>(child.get());
            if (task != nullptr && task->getPlacement() == tag)
            {
                tagged.emplace_back(task);
            }
        }
        for (const IceTSharedPointer<IceTask>& task : tagged)
        {
            if (immediate)
            {
                task->detach();
            }
            else
            {
                task->requestEnd();
            }
        }
    }
}

int32_t cEventBase::getStageNo() const
{
    return mStageParams->stageNo;
}

int32_t cEventBase::getStageIndex() const
{
    return mStageParams->stageIndex;
}

void cEventBase::setScroll(IceScroll* scroll)
{
    mScroll = scroll;
}

void cEventBase::setHud(cHudWork* hud)
{
    mHud = hud;
}

// Nothing is unlocked in a boss rush or for an index outside the range. Otherwise index 0 unlocks
// kFirstStageClearAchievement, and index 2 unlocks the one two after it.
void cEventBase::unlockStageClearAchievement() const
{
    const int32_t index = getStageIndex();
    if (isBossRushRun() || index < kFirstStageIndex || index > kLastAchievementStageIndex)
    {
        return;
    }
    if (const IceSAchievement* achievements = IceSAchievement::instance())
    {
        achievements->unlock(kFirstStageClearAchievement + index);
    }
}

// Uses the running scene's step, then the application's, and 1.0 when neither exists.
float cEventBase::getTimeStep()
{
    if (const cScene* scene = runningScene())
    {
        return scene->timeStep();
    }
    const IceSApplication* app = IceSApplication::instance();
    return app != nullptr ? app->timeStep() : 1.0f;
}

// Counts time steps, not yields: 120 frames at a step of 2 end after 60 yields. With frames at 0
// or below, it ends without yielding.
bool cEventBase::waitProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float elapsed = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsframes);
    while (lo->elapsed < args->frames)
    {
        lo->elapsed += getTimeStep();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// Returns false without a manager, so runSceneFade does not wait for a fade that never started.
bool cEventBase::startSceneFade(bool fadeOut, bool white, float frames)
{
    cSceneManager* manager = managerFor("scene fade");
    if (manager == nullptr)
    {
        return false;
    }
    if (fadeOut)
    {
        white ? manager->startFadeOutWhite(frames) : manager->startFadeOut(frames);
    }
    else
    {
        white ? manager->startFadeInWhite(frames) : manager->startFadeIn(frames);
    }
    return true;
}

bool cEventBase::isSceneFading()
{
    const cScene* scene = runningScene();
    return scene != nullptr && scene->getOwner() != nullptr && scene->getOwner()->isFading();
}

bool cEventBase::runSceneFade(IceContext& ctx, IceContext::Stack& st, bool fadeOut, bool white)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsframes);
    if (startSceneFade(fadeOut, white, args->frames))
    {
        while (isSceneFading())
        {
            ICE_CO_YIELD();
        }
    }
    ICE_CO_FINISH();
}

bool cEventBase::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    return runSceneFade(ctx, st, false, false);
}

bool cEventBase::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    return runSceneFade(ctx, st, true, false);
}

bool cEventBase::fadeInWhite(IceContext& ctx, IceContext::Stack& st)
{
    return runSceneFade(ctx, st, false, true);
}

bool cEventBase::fadeOutWhite(IceContext& ctx, IceContext::Stack& st)
{
    return runSceneFade(ctx, st, true, true);
}

// The event holds at most one wipe mask. A different earlier one is ended and hidden, so two wipes
// never overlap; passing the same mask again keeps it.
void cEventBase::replaceWipeMask(cHudScreenMask2* mask)
{
    cHudScreenMask2* previous = mWipeMask.get();
    if (previous != nullptr && previous != mask)
    {
        previous->requestEnd();
        previous->setVisible(false);
    }
    mWipeMask = mask;
}

// The wipe index sets the kind; an index with no kind, or no running scene, ends at once. A reveal
// shows its first frame, fades the scene in, and then waits for the wipe. A cover waits for the
// wipe first and then fades the scene out. Either way the scene fade is white only for the white
// kind.
bool cEventBase::runWipe(IceContext& ctx, IceContext::Stack& st, cEventBase* event)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceWeakLink<cHudScreenMask2> mask;
        int32_t kind = cHudScreenMask2::kKindNone;
        bool finished = false;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsseqFade);
    lo->kind = cHudScreenMask2::getWipeKind(args->index);
    if (lo->kind == cHudScreenMask2::kKindNone)
    {
        ICE_CO_END();
    }
    {
        cScene* scene = sceneFor("seqFade");
        if (scene == nullptr)
        {
            ICE_CO_END();
        }
        auto* mask = new cHudScreenMask2(kWipePriority);
        mask->attachToLayer(kWipeLayer, scene, true);
        mask->playWipe(args->index);
        // The mask is held by weak link, so the waits below stop if it goes away.
        lo->mask = mask;
        if (event != nullptr)
        {
            event->replaceWipeMask(mask);
        }
    }
    if (lo->kind == cHudScreenMask2::kKindReveal || lo->kind == cHudScreenMask2::kKindRevealWhite)
    {
        // The wipe's first frame is on screen before the scene comes back from its fade.
        ICE_CO_YIELD();
        if (startSceneFade(false, lo->kind == cHudScreenMask2::kKindRevealWhite, kWipeSceneFadeFrames))
        {
            while (isSceneFading())
            {
                ICE_CO_YIELD();
            }
        }
        while (lo->mask.get() != nullptr && lo->mask->isWipePlaying())
        {
            ICE_CO_YIELD();
        }
    }
    else
    {
        while (lo->mask.get() != nullptr && lo->mask->isWipePlaying())
        {
            ICE_CO_YIELD();
        }
        if (startSceneFade(true, lo->kind == cHudScreenMask2::kKindCoverWhite, kWipeSceneFadeFrames))
        {
            while (isSceneFading())
            {
                ICE_CO_YIELD();
            }
        }
    }
    // Set only on a normal end, so the clean-up below can tell an early end apart.
    lo->finished = true;
    ICE_CO_END();
    ICE_CO_CLEANUP();
    // Ended early: the half-played wipe would stay on screen over whatever follows. After a normal end the
    // mask stays: a cover keeps the screen covered until the next wipe or the scene's reset.
    if (cHudScreenMask2* mask = lo->finished ? nullptr : lo->mask.get())
    {
        mask->requestEnd();
        mask->setVisible(false);
    }
    ICE_CO_FINISH();
}

bool cEventBase::seqFade(IceContext& ctx, IceContext::Stack& st)
{
    return runWipe(ctx, st, this);
}

cWork* cEventBase::getPlayer() const
{
    return mPlayer.get();
}

void cEventBase::setPlayer(cWork* player)
{
    mPlayer = player;
}

// Any index outside 0-3 becomes character 0 without the entry; for example, 5 makes the first
// character with no entry. The table order is Torhaven, Corvia, Ostric, Vekkel.
cWork* cEventBase::createPlayer(int32_t index, bool entry)
{
    if (index < 0 || index > 3)
    {
        // An unknown character is the first one, and it does not play the entry.
        index = 0;
        entry = false;
    }
    if (sPlayerFactory != nullptr)
    {
        // A test's factory of its own.
        return sPlayerFactory(index, entry);
    }
    // By character index.
    using cFactory = cWork* (*)(int32_t, bool);
    static constexpr std::array<cFactory, 4> kFactories = {&cPlTorhaven::create, &cPlCorvia::create,
                                                           &cPlOstric::create, &cPlVekkel::create};
    return kFactories[static_cast<size_t>(index)](index, entry);
}

// Sets or clears only the screen-clamp bit and keeps the other control flags.
void cEventBase::setPlayerScreenClamp(bool on)
{
    if (cPlBase* player = playerFor(*this, "setPlayerScreenClamp"))
    {
        player->controlFlags = on ? player->controlFlags | cPlBase::kControlScreenClamp
                                  : player->controlFlags & ~cPlBase::kControlScreenClamp;
    }
}

// demoTargetX is set to the new x so the player's target is where it now stands. A negative facing
// gives direction 1, and any other facing gives 0. The camera jumps to the position without
// smoothing.
void cEventBase::placePlayer(const IceVector3& position, float facing)
{
    cPlBase* player = playerFor(*this, "placePlayer");
    if (player == nullptr)
    {
        return;
    }
    player->setPos(position);
    player->demoTargetX = position.x;
    player->snapToGround(false);
    player->setDirection(facing < 0.0f ? 1 : 0);
    setCameraTarget(position, false);
}

// Flags a forced change and stores the index narrowed to one byte; the player code acts on it.
void cEventBase::requestCharacterChange(int32_t index)
{
    if (cPlBase* player = playerFor(*this, "requestCharacterChange"))
    {
        player->controlFlags |= cPlBase::kControlForcedChange;
        player->forcedCharacter = static_cast<uint8_t>(index);
    }
}

// The arguments are passed as offset then facing, the order IceCoArgsmovePlayer takes them in.
void cEventBase::startMovePlayer(uint8_t faceLeft, float offsetX)
{
    launchCoroutine(&cEventBase::movePlayer, new IceCoArgsmovePlayer(offsetX, faceLeft), kGroupSequence);
}

// The room width is the map's block width times the chip width, and x is truncated down to a
// multiple of it. For example, with a width of 512 and x 1300, trunc(2.54) is 2, which gives 1024.
float cEventBase::roomLeftEdge(float x) const
{
    const IceScroll* scroll = getScroll();
    const float roomWidth =
        scroll != nullptr ? static_cast<float>(scroll->getMap().blockWidth() * scroll->getChipWidth()) : 0.0f;
    if (roomWidth <= 0.0f)
    {
        // No map (or a map without rooms): the offset counts from x 0 rather than dividing by nothing.
        return 0.0f;
    }
    return std::trunc(x / roomWidth) * roomWidth;
}

// Walks the player under scripted input to the room's left edge plus the offset. For example, an
// offset of 200 in the room at 1024 targets x 1224. The player is held by weak link, so the walk
// ends quietly if the player goes away.
bool cEventBase::movePlayer(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceWeakLink<cWork> player;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsmovePlayer);
    {
        cPlBase* player = playerFor(*this, "movePlayer");
        if (player == nullptr)
        {
            ICE_CO_END();
        }
        lo->player = player;
        (void)player->startDemoInput(false);
        player->demoTargetX = args->offsetX + roomLeftEdge(player->getPos().x);
        player->demoWalkMode = 0;
    }
    for (;;)
    {
        {
            auto* player = static_cast<cPlBase*>(lo->player.get());
            if (player == nullptr)
            {
                ICE_CO_END();
            }
            // Done once scripted input has ended or the player stands on its target.
            if ((player->controlFlags & cPlBase::kControlDemo) == 0 ||
                player->getPos().x == player->demoTargetX)
            {
                player->setDirection(args->faceLeft != 0 ? 1 : 0);
                player->endDemoInput();
                ICE_CO_END();
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// A missing scene is already logged by sceneFor; this logs only a scene that has no camera.
cTaskCamera* cEventBase::getCamera()
{
    cScene* scene = sceneFor("camera");
    if (scene != nullptr && scene->getCamera() == nullptr)
    {
        logMissing("camera", "camera");
    }
    return scene != nullptr ? scene->getCamera() : nullptr;
}

void cEventBase::getCameraPosition(IceVector3& out) const
{
    if (const cTaskCamera* camera = getCamera())
    {
        out = camera->getPosition();
    }
}

void cEventBase::setCameraTarget(const IceVector3& position, bool smooth)
{
    if (cTaskCamera* camera = getCamera())
    {
        camera->setPosition(position, smooth);
    }
}

void cEventBase::setCameraFollowRate(float rate)
{
    if (cTaskCamera* camera = getCamera())
    {
        camera->setFollowRate(rate);
    }
}

void cEventBase::setCameraFixedMode(bool on)
{
    if (cTaskCamera* camera = getCamera())
    {
        camera->setFixedMode(on);
    }
}

// False without a camera, so a wait on it ends at once.
bool cEventBase::isCameraCatchingUp() const
{
    const cTaskCamera* camera = getCamera();
    return camera != nullptr && camera->isInTransition();
}

void cEventBase::cameraShake(float amplitude, float duration)
{
    if (cTaskCamera* camera = getCamera())
    {
        camera->shake(amplitude, duration);
    }
}

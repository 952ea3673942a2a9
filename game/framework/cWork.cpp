/*
 * Gives every game work its per-frame upkeep and its way into the running scene. The constructor
 * starts two endless coroutines: one steps the motion animator and colour cycle, the other watches
 * the application's remove mask. The services find the running scene through the application and
 * reach its camera, stage event, sync timers, guide and input lock; each does nothing, or answers
 * false or 0, when a link on that path is null. A delayed sound runs as a coroutine that waits out
 * the delay and then calls playSound again with no delay.
 */
#include "game/framework/cWork.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceSResPool.h"
#include "engine/platform/IceResUpdater.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IceSceneContext.h"
#include "game/framework/cScene.h"
#include "game/framework/cScreenMask.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/cTextSprite.h"
#include "game/framework/sApplication.h"
#include "game/framework/sGameManager.h"
#include "game/hud/cHudGuide.h"

#include <string_view>

namespace
{
// Null when no application exists, so every helper below handles a missing scene.
cScene* runningScene()
{
    const sApplication* app = sApplication::instance();
    return app != nullptr ? app->getCurrentScene() : nullptr;
}

cTaskCamera* runningCamera()
{
    cScene* scene = runningScene();
    return scene != nullptr ? scene->getCamera() : nullptr;
}

// Without a running scene input counts as unlocked.
bool isInputLocked()
{
    cScene* scene = runningScene();
    return scene != nullptr && scene->getContext().isInputLock();
}

// Both flags and hash all ones is the tables' "no sound" entry.
constexpr uint32_t kNoSound = 0xFFFFFFFFu;
} // namespace

cWork::cWork(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3)
    : IceWorkBase(flags, p1, p2, p3),
      cDebugPrint(sApplication::instance() != nullptr ? sApplication::instance()->getMainView() : nullptr),
      mMotion(this), mColorCycle(this)
{
    // The post-process group is in kRemoveStopGroups, but the remove watcher's group is not, so
    // the watcher survives its own kill loop.
    launchCoroutine(&cWork::postProc, new IceCoArgs, kGroupPostProc);
    launchCoroutine(&cWork::reqRemove, new IceCoArgs, kGroupRemoveRequest);
}

cWork::~cWork()
{
    mColorCycle.clear();
}

void cWork::startAction(const IceCoBody& body)
{
    // Killing both action groups first keeps the old state's body and helpers from running beside
    // the new one; a body calling this on itself is among those killed.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchBody(body, new IceCoArgs, kGroupAction);
}

bool cWork::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Runs every frame until its group is killed, so ICE_CO_FINISH is never reached; the
        // colour is applied only after its cycle has stepped.
        mMotion.update();
        mColorCycle.update();
        mColorCycle.apply();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cWork::reqRemove(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Once requestEnd has run, isEndRequested holds, so a work is removed only once.
        if (!isEndRequested() && acceptsRemoveRequest())
        {
            const sApplication* app = sApplication::instance();
            const uint32_t kind = getType();
            // The work's type picks a bit of the mask: type 3 with mask 0x8 is asked. Types 32 and
            // up are never asked, which keeps the shift in range.
            const bool asked = app != nullptr && kind < 32 && (app->getRemoveMask() & (1u << kind)) != 0;
            const cStageEvent* event = getStageEvent();
            // No stage event allows removal; an event can hold it back.
            if (asked && (event == nullptr || event->isRemoveEnable()))
            {
                requestEnd();
                setVisible(false);
                for (uint32_t group : kRemoveStopGroups)
                {
                    killTaskGroup(group);
                }
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cWork::playSound(IceSSoundEng::IcePlayer::SPtr& out, uint32_t hash, uint32_t flags, float delay,
                      int32_t group)
{
    out.reset();
    // The AND is all ones only when both are all ones: flags 0xFFFFFFFF with a real hash plays
    // that hash.
    if ((hash & flags) == kNoSound)
    {
        return;
    }
    if (delay > 0.0f)
    {
        // out stays reset. Killing `group` before the delay ends cancels the sound.
        launchCoroutine(&cWork::playSoundProc, new IceCoArgsplaySoundProc(hash, flags, delay),
                        static_cast<uint32_t>(group));
        return;
    }
    IceSSoundEng* sound = IceSSoundEng::instance();
    // Flags 0x0302 give channel 2 and priority 3. A channel past the engine's count plays nothing.
    const uint32_t channel = flags & kSoundChannelMask;
    if (sound == nullptr || channel >= IceSSoundEng::kChannelCount)
    {
        return;
    }
    sound->play(out, channel, static_cast<uint8_t>(flags >> kSoundPriorityShift), hash, 1.0f, 1.0f, 0);
}

bool cWork::playSoundProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float elapsed = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsplaySoundProc);
    // Elapsed grows by the work's time step, so the delay follows its time scale: delay 10 at step
    // 1 yields ten times and plays on the eleventh run.
    while (args->delay > lo->elapsed)
    {
        lo->elapsed += getTimeStep();
        ICE_CO_YIELD();
    }
    {
        IceSSoundEng::IcePlayer::SPtr player;
        // With zero delay this plays at once, so the group passed is never used.
        playSound(player, args->hash, args->flags, 0.0f, static_cast<int32_t>(kGroupAction));
    }
    ICE_CO_FINISH();
}

bool cWork::attachToLayerOrFree(cWork* work, int32_t layer)
{
    if (work == nullptr)
    {
        return false;
    }
    if (IceWorkBase::getLayerHost() == nullptr)
    {
        // The shared pointer takes the work and frees it as it leaves this scope.
        IceTSharedPointer<cWork> release(work);
        return false;
    }
    work->attachToLayer(layer, nullptr, true);
    return true;
}

bool cWork::isResourceLoaded(const char* name)
{
    const IceSResPool* pool = IceSResPool::instance();
    if (pool == nullptr || name == nullptr)
    {
        return false;
    }
    // Resources are pooled under the key of their base name, the same key createObjSeq and
    // createTextSprite use.
    return pool->findResource(IceResUpdater::poolKey(name)) != nullptr;
}

void cWork::setUpObjSeq(IceObjSeq& seq, const char* name)
{
    // The work's layer and parent let the sequence follow this work's transform.
    seq.setLayer(getLayer());
    seq.IceObjParams::setParent(this);
    // Without a current scene context the sequence's graphs and root are left as they are.
    if (IceSceneContext* context = IceSSceneContext::current())
    {
        seq.setSpriteGraph(context->getSceneGraphA());
        seq.setLightGraph(context->getSceneGraphB());
        seq.setRootTransform(context->getRootTransform());
    }
    if (name != nullptr)
    {
        (void)seq.getSetup()->attachResource(seq, IceResUpdater::poolKey(name));
    }
    seq.setMinFilter(IceObjSeq::kFilterPoint);
    seq.setMagFilter(IceObjSeq::kFilterPoint);
}

IceObjSeq* cWork::createObjSeq(const char* name)
{
    IceObjSeq::SPtr seq(new IceObjSeq);
    setUpObjSeq(*seq, name);
    addChildTask(seq.get());
    return seq.get();
}

cTextSprite* cWork::createTextSprite(const char* textTableName)
{
    cTextSprite* text = new cTextSprite;
    // The draw list is the work's layer number.
    text->setPass(getLayer());
    text->IceObjParams::setParent(this);
    (void)text->setTextTable(textTableName != nullptr ? IceResUpdater::poolKey(textTableName) : 0);
    // Markup on, so inline tags in the text are read.
    text->getTextSprite()->setMarkup(true);
    addChildTask(text);
    return text;
}

cScreenMask* cWork::createScreenMask()
{
    cScreenMask* mask = new cScreenMask;
    IceObjSeq* seq = mask->getSeq();
    setUpObjSeq(*seq, cScreenMask::kSpriteSet);
    (void)seq->play(IceNameHash(cScreenMask::kMotion), IceObjSeq::defaultLabel(), 0.0f);
    addChildTask(mask);
    return mask;
}

bool cWork::hasSyncTimer(uint32_t hash)
{
    cScene* scene = runningScene();
    return scene != nullptr && scene->findSyncTimer(hash) != nullptr;
}

float cWork::getSyncTimer(uint32_t hash)
{
    cScene* scene = runningScene();
    // A missing scene, a missing timer and a timer at 0 all answer 0; hasSyncTimer tells them
    // apart.
    const cScene::cSyncTimer* timer = scene != nullptr ? scene->findSyncTimer(hash) : nullptr;
    return timer != nullptr ? timer->value : 0.0f;
}

void cWork::showSceneGuide()
{
    const cScene* scene = runningScene();
    if (cHudGuide* guide = scene != nullptr ? scene->getGuide() : nullptr)
    {
        guide->setVisible(true);
    }
}

bool cWork::isSceneMaskFading()
{
    const cScene* scene = runningScene();
    return scene != nullptr && scene->isScreenMaskFading();
}

cStageEvent* cWork::getStageEvent()
{
    cScene* scene = runningScene();
    return scene != nullptr ? scene->getStageEvent() : nullptr;
}

void cWork::setBossState2()
{
    if (cStageEvent* event = getStageEvent())
    {
        event->mBossState = cStageEvent::kBossStep2;
    }
}

void cWork::setBossState3()
{
    if (cStageEvent* event = getStageEvent())
    {
        event->mBossState = cStageEvent::kBossStep3;
    }
}

void cWork::setBossStateAppear()
{
    if (cStageEvent* event = getStageEvent())
    {
        event->mBossState = cStageEvent::kBossAppeared;
        // Marked as given at the appearance, so a defeat without a dying step grants no life.
        event->mBossRewardGiven = true;
    }
}

void cWork::setBossStateDying()
{
    cStageEvent* event = getStageEvent();
    const sGameManager* game = sGameManager::instance();
    // In a boss rush the dying step is skipped, so the reward flag keeps its earlier value.
    if (event != nullptr && (game == nullptr || !game->isBossRush()))
    {
        event->mBossState = cStageEvent::kBossDying;
        // Cleared here so the defeat that follows grants one life: appear sets true, dying sets
        // false, defeated adds 1 and sets true again.
        event->mBossRewardGiven = false;
    }
}

void cWork::setBossStateDefeated()
{
    cStageEvent* event = getStageEvent();
    // Once the phase has ended, later calls do nothing, so the life is granted at most once per
    // event.
    if (event == nullptr || event->mPhase == cStageEvent::kPhaseEnded)
    {
        return;
    }
    if (!event->mBossRewardGiven)
    {
        if (sGameManager* game = sGameManager::instance())
        {
            game->addLives(1);
        }
        event->mBossRewardGiven = true;
    }
    event->mBossState = cStageEvent::kBossDefeated;
    event->mPhase = cStageEvent::kPhaseEnded;
    // Input is locked from the defeat on.
    event->setInputLock(true);
}

void cWork::setBossState9()
{
    if (cStageEvent* event = getStageEvent())
    {
        event->mBossState = cStageEvent::kBossDeathDemo;
    }
}

int32_t cWork::getBossState()
{
    const cStageEvent* event = getStageEvent();
    return event != nullptr ? event->mBossState : cStageEvent::kBossNone;
}

bool cWork::isBossStateNot(int32_t state)
{
    const cStageEvent* event = getStageEvent();
    // False without an event or with no battle running; true only while the battle is in some
    // other state.
    return event != nullptr && event->mBossState != cStageEvent::kBossNone && event->mBossState != state;
}

void cWork::shakeCameraHorizontal(float amplitude, float duration)
{
    if (cTaskCamera* camera = runningCamera())
    {
        camera->shakeHorizontal(amplitude, duration);
    }
}

void cWork::shakeCameraVertical(float amplitude, float duration)
{
    if (cTaskCamera* camera = runningCamera())
    {
        camera->shakeVertical(amplitude, duration);
    }
}

void cWork::fadeOutScene(float frames)
{
    cScene* scene = runningScene();
    if (scene != nullptr && scene->getOwner() != nullptr)
    {
        // The fade runs through the scene's owner; a scene without one does not fade.
        scene->getOwner()->startFadeOut(frames);
    }
}

bool cWork::isButtonHeld(int32_t n)
{
    const sApplication* app = sApplication::instance();
    // A held or pressed button reads false while the running scene's input lock is set.
    return app != nullptr && !isInputLocked() && app->isButtonHeld(n);
}

bool cWork::isButtonPressed(int32_t n)
{
    const sApplication* app = sApplication::instance();
    return app != nullptr && !isInputLocked() && app->isButtonPressed(n);
}

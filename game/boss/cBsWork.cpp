/*
 * Supplies what every boss work shares: joining the enemy side as a boss, per-frame flag upkeep,
 * the response to a kill, and the dying soul-out. startDyingSoulOut either marks the soul-out done
 * at once or launches subActDyingSoulOut. That coroutine floats a soul effect away, then hands off
 * to the stage event's dead demo, and holds mDying at 1 until the demo reports back or the battle
 * is gone.
 */
#include "game/boss/cBsWork.h"

#include "engine/core/IceCoroutine.h"
#include "game/boss/cBsKit.h"
#include "game/actor/cEffVfxCmm.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/sApplication.h"
#include "game/framework/sGameManager.h"

// postProc is launched here, so every boss has its flag upkeep running from the moment it is
// built.
cBsWork::cBsWork(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t spawnParam)
    : cActWork(flags, p1, p2, p3)
{
    joinEnemySide(kKindBoss, spawnParam, true);
    launchCoroutine(&cBsWork::postProc, new IceCoArgs, kGroupPostProc);
}

void cBsWork::setTypeIndex(int32_t index)
{
    loadParams(index, static_cast<int32_t>(kKindBoss));
}

// Clearing kHitActive here stops the boss taking hits from the frame it is killed.
void cBsWork::onKilled(const LastHit& /*lastHit*/)
{
    setFinished();
    setBossStateDefeated();
    clearHitFlags(kHitActive);
}

// A missing stage event counts the same as no boss state, so waits on this end instead of hanging
// once the event is gone.
bool cBsWork::isBattleGone()
{
    const cStageEvent* event = getStageEvent();
    return event == nullptr || event->getBossState() == cStageEvent::kBossNone;
}

void cBsWork::startDyingSoulOut(const IceVector3& position)
{
    const sGameManager* game = sGameManager::instance();
    // The game type as every boss table reads it, so the soul-out and the tables never disagree.
    const bool skip = cBsKit::gameType() == kGameTypeNoSoulOut || (game != nullptr && game->isBossRush());
    // When skipped, the state jumps straight to kBossSoulOutDone, so anything waiting on it goes
    // on without the effect, and mDying stays 0.
    if (skip)
    {
        if (cStageEvent* event = getStageEvent())
        {
            event->setBossState(cStageEvent::kBossSoulOutDone);
        }
        mDying = 0;
        return;
    }
    mDying = 1;
    launchCoroutine(&cBsWork::subActDyingSoulOut, new IceCoArgssubActDyingSoulOut(position), kGroupAction);
}

bool cBsWork::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Bit1 is cleared on every frame while kBossFlagClearsBit1 is set, but only while a stage
        // event exists.
        if ((mBossFlags & kBossFlagClearsBit1) != 0 && getStageEvent() != nullptr)
        {
            mBossFlags &= ~kBossFlagBit1;
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBsWork::subActDyingSoulOut(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        cEffVfxPlayer::SPtr soul;
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgssubActDyingSoulOut);
    lo->soul = cEffVfxCmm::spawnAt(cEffVfxCmm::kSoul1, getPlacement(), args->position, 1.0f, 0.0f);
    {
        IceSSoundEng::IcePlayer::SPtr ignored;
        playSound(ignored, kSoulOutSound, kSoulOutSoundFlags, 0.0f, static_cast<int32_t>(kGroupAction));
    }
    if (cEffVfxBase* effect = lo->soul ? lo->soul->getEffect() : nullptr)
    {
        const sApplication* app = sApplication::instance();
        const cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
        const float cameraX = scene != nullptr ? scene->getCameraPos().x : args->position.x;
        // The soul drifts toward the camera's x. At position 300 with the camera at 200, direction
        // is −1 and it moves left by kSoulOutDistanceX. Without a scene, cameraX equals the
        // position, so it moves right.
        const float direction = args->position.x > cameraX ? -1.0f : 1.0f;
        effect->getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveLinear,
                                      direction * kSoulOutDistanceX, kSoulOutFrames);
        effect->getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate, kSoulOutRise,
                                      kSoulOutFrames);
    }
    // The effect advances its own animator, so its delta is added here each frame. If the effect
    // is gone, the loop still runs out its frames.
    while (lo->timer < kSoulOutFrames)
    {
        lo->timer += getTimeStep();
        if (cEffVfxBase* effect = lo->soul ? lo->soul->getEffect() : nullptr)
        {
            // The effect's own post-process advances its animator; its position change is applied here.
            effect->setPosition(effect->getPos() + effect->getMotion().getDelta());
        }
        ICE_CO_YIELD();
    }
    if (cStageEvent* event = getStageEvent())
    {
        event->startBossDeadDemoSoulOut();
    }
    // Either condition ends the wait, so a battle torn down mid-demo does not leave this coroutine
    // waiting.
    while (!isBattleGone() && getBossState() != cStageEvent::kBossSoulOutDone)
    {
        ICE_CO_YIELD();
    }
    mDying = 0;
    ICE_CO_END();
    ICE_CO_CLEANUP();
    // The cleanup section clears mDying just as the normal end does.
    mDying = 0;
    ICE_CO_FINISH();
}

/*
 * Holds the boss helpers that read runtime state: the game type from the current save slot, the
 * camera position and the boss-state wait test. It also holds two endless per-frame movement
 * coroutines.
 */
#include "game/boss/cBsKit.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmKit.h"

#include "game/enemy/shot/cEshWork.h"
#include "game/framework/TitleUtil.h"
#include "game/framework/cGameData.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cWork.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"

int32_t cBsKit::gameType()
{
    const sDataManager* data = sDataManager::instance();
    // Any link of the chain may be absent, and any gap yields game type 0.
    const cGameData* record = data != nullptr ? data->getGameData(sDataManager::kCurrentSlot) : nullptr;
    return record != nullptr ? record->getGameType() : 0;
}

bool cBsKit::isSeqEnded(const TitleUtil::cObjSeq& holder)
{
    return isShotSeqEnded(holder.getObjSeq());
}

IceVector3 cBsKit::cameraPos()
{
    const sApplication* app = sApplication::instance();
    return app != nullptr ? app->getCameraPos() : IceVector3();
}

bool cBsKit::bossStateReached(int32_t state)
{
    const int32_t now = cWork::getBossState();
    // kBossNone counts as reached, so a wait with no battle ends at once instead of looping
    // forever.
    return now == state || now == cStageEvent::kBossNone;
}

bool cBsKit::stepByMotionEachFrame(cHitWork& work, IceTask::IceContext& ctx, IceTask::IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceTask::IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceTask::IceCoArgs);
    // The loop has no exit, so the coroutine runs until its owner stops it.
    for (;;)
    {
        cEmKit::stepByMotion(work);
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBsKit::moveByMotionEachFrame(cHitWork& work, const cHitWork::MoveBody& body, IceTask::IceContext& ctx,
                                   IceTask::IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceTask::IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceTask::IceCoArgs);
    for (;;)
    {
        // The work moves by this frame's motion delta with the caller's body; the work's
        // post-process advances the animator, so each frame applies a new delta.
        work.movePosWithParams(work.getMotion().getDelta(), body, false, false);
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

/*
 * Gives gimmicks their shared base steps: joining the enemies' side of the hit pass, loading
 * kind-6 records, making the scene's sync timers on demand, filling table rows, and waiting out a
 * player's demo walk.
 */
#include "game/gimmick/cGmkWork.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/cScene.h"
#include "game/framework/sApplication.h"
#include "game/player/cPlWork.h"

namespace
{
// A timer that already exists is left running, so a later gimmick never resets it. Without an
// application or a current scene, nothing is made.
void ensureTimer(uint32_t hash)
{
    if (cWork::hasSyncTimer(hash))
    {
        return;
    }
    const sApplication* app = sApplication::instance();
    if (cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr)
    {
        scene->setSyncTimer(hash, 0.0f);
    }
}
} // namespace

cGmkWork::cGmkWork(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cActWork(flags, p1, p2, p3)
{
    // Gimmick boxes meet the player's as enemy boxes do; gimmicks are no members of the enemy group.
    joinEnemySide(kKindGimmick, layerData, false);
}

void cGmkWork::setTypeIndex(int32_t index)
{
    loadParams(index, static_cast<int32_t>(kKindGimmick));
}

void cGmkWork::ensureSyncCtrlTimer()
{
    ensureTimer(kSyncCtrlTimer);
}

void cGmkWork::ensureSyncCtrlBoonBookTimer()
{
    ensureTimer(kSyncCtrlBoonBookTimer);
}

IceSetObjInfo cGmkWork::makeRow(uint32_t type, const char* preload, IceSetObjInfo::Factory create,
                                float spawnMargin)
{
    IceSetObjInfo info;
    info.type = type;
    // Every gimmick row gets kLayer; the caller supplies only type, preload, factory and margin.
    info.layer = kLayer;
    info.preload = preload;
    info.create = create;
    info.spawnMargin = spawnMargin;
    return info;
}

bool cGmkWork::waitPlayerWalk(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t frames = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgswaitPlayerWalk);
    // The player link is asked anew each time round the loop.
    while (!cPlWork::isDemoWalkDone(cPlWork::getPlayerLink()))
    {
        // The limit is tested before counting, so after 120 yields without the walk finishing, the
        // next check moves the player.
        if (lo->frames >= kWalkFrameLimit)
        {
            // A blocked walk would hold the gimmick for ever: the player is set on the target instead.
            const cPlWork::Link player = cPlWork::getPlayerLink();
            IceVector3 at = cPlWork::getPositionRef(player);
            // Only x is replaced by the target; y and z keep the player's current position.
            at.x = args->target;
            cPlWork::setPosition(player, &at, false, false);
            break;
        }
        ++lo->frames;
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

/*
 * Gives the second stage's boss road its numbers and its own approach, which the shared boss road
 * runs as one of its coroutine steps. The approach switches enemy removal on for exactly one
 * frame. It fixes the camera, sets it gliding kCameraGlide east of where it stands, starts the
 * first walk and stops play. After the yield it clamps the player to the screen, sets the scene's
 * camera minimum to the fight's limit, and waits before and after starting the intro.
 */
#include "game/event/cEvent02MapTask.h"

#include "engine/core/IceCoroutine.h"
#include "game/event/cEventBase.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/sApplication.h"

namespace
{
/// The approach's walk is the only one; its waits, frames.
constexpr float kBeforeIntro = 60.0f;
constexpr float kAfterIntroStart = 90.0f;
} // namespace

// Built once by a lambda that is called at once, so each field is set by name; fields not assigned
// keep whatever cRoad's construction gives them.
const cEventMapTaskBoss::cRoad cEvent02MapTaskBoss::kRoad = []
{
    cRoad road;
    road.triggerX = 5600.0f;
    road.approachBgm = 31;
    road.fightBgm = 18;
    road.walkOffBgm = 12;
    road.firstWalk = 80.0f;
    road.fightMinX = 5600.0f;
    road.fellowPoint = {6544.0f, 288.0f, 0.0f};
    road.walkOffPoint = {6432.0f, 288.0f, 0.0f};
    road.exitX = 6768.0f;
    road.exitWalk = 432.0f;
    road.releaseClampAtDefeat = false;
    road.clearAfterDeathScene = true;
    road.fellowCharacter = 0;
    return road;
}();

cEvent02MapTaskBoss::cEvent02MapTaskBoss(IceScroll* scroll, cEventBase* event, uint8_t code)
    : cEventMapTaskBoss(scroll, event, code, kRoad)
{
}

bool cEvent02MapTaskBoss::approach(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        bool pulse = false;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setEnemyRemove(true);
    // pulse records that removal is on, so the cleanup can switch it off if the coroutine is cut
    // off before removal is turned back off below.
    lo->pulse = true;
    if (cEventBase* event = getOwnerEvent())
    {
        event->setCameraFixedMode(true);
        IceVector3 camera;
        event->getCameraPosition(camera);
        // Example: camera standing at x 5400 gets the target x 5600, reached by gliding since the
        // second argument is true.
        event->setCameraTarget(camera + IceVector3(kCameraGlide, 0.0f, 0.0f), true);
        event->startMovePlayer(0, getRoad().firstWalk);
    }
    pausePlay();
    lockInput();
    ICE_CO_YIELD();
    if (cEventBase* event = getOwnerEvent())
    {
        event->setPlayerScreenClamp(true);
    }
    {
        const sApplication* app = sApplication::instance();
        if (cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr)
        {
            // The scene's camera minimum becomes the fight's 5600; this step is skipped when there
            // is no application or no current scene.
            scene->getContext().cameraMinX = getRoad().fightMinX;
        }
    }
    setEnemyRemove(false);
    lo->pulse = false;
    cEventBase::playBgm(getRoad().approachBgm);
    // Waits 60 frames, sets the intro state, then waits another 90 before the shared road
    // continues.
    ICE_CO_CALL(&cEventMapTask::waitProc, new cEventBase::IceCoArgsframes(kBeforeIntro));
    if (cEventBase* event = getOwnerEvent())
    {
        event->setBossState(cEventBase::kBossIntro);
    }
    ICE_CO_CALL(&cEventMapTask::waitProc, new cEventBase::IceCoArgsframes(kAfterIntroStart));
    ICE_CO_END();
    ICE_CO_CLEANUP();
    // Cut off within the pulse's frame: the enemies are not kept away for good.
    if (lo->pulse)
    {
        setEnemyRemove(false);
    }
    ICE_CO_FINISH();
}

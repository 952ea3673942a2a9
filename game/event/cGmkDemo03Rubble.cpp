/*
 * A falling stone. The constructor picks its look and body by kind and starts its post-process.
 * main starts a fall on the y channel at a random weight, keeps the move switch off for kLandDelay
 * frames, then ends the stone on ground contact or once it sinks kLostDepth below the screen's
 * bottom edge. The post-process takes the animator's delta each frame: it moves without collision
 * while the stone is above the camera's y, and through movePosWithParams below it.
 */
#include "game/event/cGmkDemo03Rubble.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceObjMotion.h"
#include "game/event/cGmkDemo02Sequencer.h"
#include "game/framework/cMissingData.h"
#include "game/framework/sApplication.h"

#include <limits>

cGmkDemo03Rubble::cGmkDemo03Rubble(const IceVector3& pos, uint32_t kind)
    : cGmkWork(0, 0, 0, 0, cGmkDemo02Sequencer::kOwnLayerData), mKind(kind)
{
    setPos(pos);
    const cKind& look = kindOf(kind);
    if (!mSeq.set(kSpriteSet, this, kDrawLayer))
    {
        cMissingData::report("cGmkDemo03Rubble", "sprite set", kSpriteSet, "the stones are not drawn");
    }
    else if (mSeq.play(IceNameHash(look.motion), false) == nullptr)
    {
        cMissingData::report("cGmkDemo03Rubble", "motion", look.motion, "the stone is not drawn");
    }
    MoveBody body;
    body.width = look.size;
    body.height = look.size;
    body.horizontalSamples = 1;
    body.verticalSamples = 1;
    body.ignoreMask = kBodyIgnoreMask;
    setMoveBody(body);
    setHitEffectKind(kEffectSpark);
    launchCoroutine(&cGmkDemo03Rubble::postProc, new IceCoArgs, kGroupTablePostProc);
}

cGmkDemo03Rubble::~cGmkDemo03Rubble()
{
    mSeq.release();
}

void cGmkDemo03Rubble::startFall()
{
    sApplication* app = sApplication::instance();
    // The weight is 1 to kMostWeight, or 1 without an application; the fall rate is kFallStep
    // times it.
    const uint32_t weight = (app != nullptr ? app->random(kMostWeight) : 0) + 1;
    setMotionChannel(IceObjMotion::kPosY, 0.0f, kFallStep * static_cast<float>(weight),
                     std::numeric_limits<float>::max());
}

bool cGmkDemo03Rubble::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    startFall();
    // The move switch stays 0 for these frames, so the post-process passes false to
    // movePosWithParams meanwhile.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kLandDelay));
    mMoveSwitch = 1;
    for (;;)
    {
        if (isOnGroundFlag() != 0)
        {
            // Both the channel and the move are stopped before the end is requested, so no further
            // delta moves the stone.
            getMotion().stopChannel(IceObjMotion::kPosY);
            getMotion().stopMove();
            requestEnd();
            ICE_CO_END();
        }
        if (const sApplication* app = sApplication::instance();
            app != nullptr && getPos().y < app->getScreenMinY() - kLostDepth)
        {
            // Over a pit there is no ground: a stone would fall, and test the map, for the rest of the ending.
            requestEnd();
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cGmkDemo03Rubble::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            // The work's own post-process advances the animator once a frame; its move is taken here.
            const IceVector3 move = getMotion().getDelta();
            const sApplication* app = sApplication::instance();
            const float centre = app != nullptr ? app->getCameraPos().y : 0.0f;
            // The camera's y serves as the view's centre line.
            if (getPos().y > centre)
            {
                // The upper half of the view: no collision.
                setPos(getPos() + move);
            }
            else
            {
                movePosWithParams(move, getMoveBody(), mMoveSwitch != 0, false);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

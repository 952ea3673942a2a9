/*
 * Runs a door that walks the player through it under scripted control. main waits until
 * tryTakeOver claims a grounded player in the zone beside the door. It then fixes the camera on
 * the door and freezes the enemy layer, and the item layer when the kind says so. Next it opens
 * the door through swingProc, walks the player past it, closes it, brings the camera back and
 * calls release. mBusy marks a takeover in progress, so onEnd can undo it if the door ends midway.
 * The anonymous helpers do nothing when the application, scene or context is absent.
 */
#include "game/gimmick/cGmkDoor.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"
#include "engine/world/IceSceneContext.h"
#include "game/framework/cScene.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/sApplication.h"
#include "game/framework/cMissingData.h"
#include "game/player/cPlWork.h"

#include <cstdio>

namespace
{
cTaskCamera* sceneCamera()
{
    const sApplication* app = sApplication::instance();
    const cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    return scene != nullptr ? scene->getCamera() : nullptr;
}

void setRemoveBits(bool on)
{
    if (sApplication* app = sApplication::instance())
    {
        const uint32_t mask = app->getRemoveMask();
        // Sets or clears only the enemy-removal bit and leaves the rest of the mask.
        app->setRemoveMask(on ? mask | cTaskCamera::kEnemyRemoveMask : mask & ~cTaskCamera::kEnemyRemoveMask);
    }
}

void setImmediateRun(bool on)
{
    if (IceSceneContext* context = IceSSceneContext::current())
    {
        context->setImmediateRun(on);
    }
}
} // namespace

cGmkDoor::cGmkDoor(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                   uint32_t layerData, const cKind& kind, const cLook& look, int32_t direction, bool valid)
    : cGmkWork(flags, p1, p2, p3, layerData), mKind(kind), mLook(look), mLabel("main"), mValid(valid)
{
    loadParams(kind.typeIndex, static_cast<int32_t>(kKindGimmick));
    if (!isResourceLoaded(kind.spriteSet))
    {
        // A missing set is reported but the door is still built. createObjSeq may then give null,
        // and every later use of mSeq checks for it.
        cMissingData::report(kind.name, "sprite set", kind.spriteSet);
    }
    IceObjSeq* seq = createObjSeq(kind.spriteSet);
    mSeq = seq;
    if (seq != nullptr)
    {
        bindObjSeqHits(*seq);
        seq->setLayer(kDrawLayer);
    }
    (void)playMotion(look.closed);
    setHitEffectKind(kEffectSpark);
    getHitParams().attackGroup = kHitGroup;
    getHitParams().bodyGroup = kHitGroup;
    // The body blocks the way while closed; swingProc disables it on opening.
    setObjAdjust(look.body, kBodyAttribute);
    setFlipOnTurn(kind.mirrorsLeft);
    setDirection(direction);
    setPos(pos);
}

bool cGmkDoor::playMotion(const char* name)
{
    IceObjSeq* seq = mSeq.get();
    // Records whether the last play started. isMotionDone treats a failed play as finished, so the
    // waits in main do not hang.
    mMotionPlaying = seq != nullptr && seq->play(IceNameHash(name), mLabel) != nullptr;
    // Only reported when the sprite set itself loaded, so a missing set is reported once by the
    // constructor rather than once per motion.
    if (!mMotionPlaying && seq != nullptr && isResourceLoaded(mKind.spriteSet))
    {
        cMissingData::report(mKind.name, "motion", name);
    }
    return mMotionPlaying;
}

bool cGmkDoor::isMotionDone() const
{
    const IceObjSeq* seq = mSeq.get();
    const IceObjSeq::IcePlayer* player = seq != nullptr ? seq->getPlayer() : nullptr;
    return !mMotionPlaying || player == nullptr || player->isEnded();
}

float cGmkDoor::motionTime() const
{
    const IceObjSeq* seq = mSeq.get();
    const IceObjSeq::IcePlayer* player = seq != nullptr ? seq->getPlayer() : nullptr;
    return player != nullptr ? player->getPlayTime() : 0.0f;
}

void cGmkDoor::playSounds(std::span<const cSound> sounds)
{
    for (const cSound& sound : sounds)
    {
        IceSSoundEng::IcePlayer::SPtr handle;
        // Each handle is dropped right away.
        playSound(handle, sound.hash, sound.flags, 0.0f, static_cast<int32_t>(kGroupAction));
    }
}

bool cGmkDoor::isPlayerAtDoor() const
{
    if (mKind.shutDuringBoss)
    {
        const int32_t state = getBossState();
        // In any boss state from intro to defeated, the door refuses the player.
        if (state >= cStageEvent::kBossIntro && state <= cStageEvent::kBossDefeated)
        {
            return false;
        }
    }
    const cPlWork::Link player = cPlWork::getPlayerLink();
    if (player.get() == nullptr)
    {
        return false;
    }
    const IceVector3 p = cPlWork::getPositionAt(player, 0.0f);
    const IceVector3 at = getLocalMatrix().getTranslation();
    const float h = mLook.zoneWidth * 0.5f;
    // The zone lies behind the door as seen in its facing: a right-facing door is entered from the left.
    const float c = getDirection() == 1 ? at.x + h : at.x - h;
    // Both bounds are inclusive. For example, at x 200 with zoneWidth 32, h is 16. Direction 1
    // gives the zone x 200..232, and any other direction gives 168..200. Vertically the zone runs
    // from the door's y up to kZoneHeight above it.
    return c - h <= p.x && p.x <= c + h && at.y <= p.y && p.y <= at.y + kZoneHeight;
}

float cGmkDoor::getPlayerBodyWidth()
{
    const MoveBody* box = cPlWork::getBodyBox(cPlWork::getPlayerLink());
    return box != nullptr ? box->width : 0.0f;
}

bool cGmkDoor::tryTakeOver()
{
    const cPlWork::Link player = cPlWork::getPlayerLink();
    // A player already under scripted control belongs to someone else (a door beside this one walking it
    // through): starting the control again would answer yes and both would claim it.
    if (!isPlayerAtDoor() || !cPlWork::canEnterDoor(player) || !cPlWork::isOnGround(player) ||
        cPlWork::isDemoControl(player) || !cPlWork::startDemoControl(player))
    {
        return false;
    }
    // mBusy is set only once control is really taken, so onEnd undoes nothing for a door that
    // never took over.
    mBusy = true;
    // holdRoom clears this bit again on main's next frame.
    setRemoveBits(true);
    return true;
}

void cGmkDoor::holdRoom()
{
    // Each call sets the same states, so main can repeat it on every frame of the camera glide.
    setRemoveBits(false);
    setImmediateRun(true);
    setLayersFrozen(true);
    cPlWork::setFacingDirection(cPlWork::getPlayerLink(), getDirection());
}

void cGmkDoor::setLayersFrozen(bool frozen)
{
    IceSceneContext* context = IceSSceneContext::current();
    // Without a context or layer tasks, nothing freezes, and the unfreeze in release does nothing
    // either.
    if (context == nullptr || !context->hasLayerTasks())
    {
        return;
    }
    context->getLayer(kEnemyLayer)->setSkip(frozen);
    if (mKind.freezesItems)
    {
        context->getLayer(kItemLayer)->setSkip(frozen);
    }
}

void cGmkDoor::setCameraModes(bool fixedPoint, bool doorScroll)
{
    if (cTaskCamera* camera = sceneCamera())
    {
        camera->setFixedMode(fixedPoint);
        camera->setFixedX(doorScroll);
    }
}

bool cGmkDoor::isCameraScrolling()
{
    const cTaskCamera* camera = sceneCamera();
    return camera != nullptr && camera->isScrollingX();
}

void cGmkDoor::release()
{
    // Undoes each part of the takeover: camera modes, immediate run, frozen layers and player
    // control. endDemoControl's answer is ignored.
    setCameraModes(false, false);
    setImmediateRun(false);
    setLayersFrozen(false);
    (void)cPlWork::endDemoControl(cPlWork::getPlayerLink());
    mBusy = false;
}

bool cGmkDoor::isPlayerGrounded()
{
    // A player that is gone stands nowhere: the door closes all the same.
    const cPlWork::Link player = cPlWork::getPlayerLink();
    return player.get() == nullptr || cPlWork::isOnGround(player);
}

bool cGmkDoor::visibilityProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            // Only the drawing changes: the body and the protocol go on.
            const cStageEvent* event = getStageEvent();
            // The door is hidden only while the boss scene flag is set; with no stage event it
            // stays visible.
            setVisible(event == nullptr || !event->isBossSceneFlag());
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cGmkDoor::onEnd()
{
    // Only a door ended mid-takeover has anything to undo: the removal bit, a walk draw layer,
    // and, through release, the camera, the frozen layers and the player control.
    if (mBusy)
    {
        setRemoveBits(false);
        if (IceObjSeq* seq = mSeq.get())
        {
            seq->setLayer(kDrawLayer);
        }
        release();
    }
    cGmkWork::onEnd();
}

bool cGmkDoor::swingProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsswingProc);
    {
        const bool opening = args->opening;
        (void)playMotion(opening ? mLook.opening : mLook.closing);
        // Open, the door is no longer in the way.
        enableObjAdjust(!opening);
        playSounds(opening ? mKind.openSounds : mKind.closeSounds);
    }
    // A cue time of zero or less plays no cue sounds.
    if ((args->opening ? mKind.openCueTime : mKind.closeCueTime) > 0.0f)
    {
        // Stops at the cue time, or earlier when the motion ends first, so a cue past the motion's
        // length still sounds at its end.
        while (!isMotionDone() && motionTime() < (args->opening ? mKind.openCueTime : mKind.closeCueTime))
        {
            ICE_CO_YIELD();
        }
        playSounds(args->opening ? mKind.openCueSounds : mKind.closeCueSounds);
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cGmkDoor::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float target = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // A door built as invalid logs once and ends without entering the loop.
    if (!mValid)
    {
        std::fprintf(stderr, "game: %s: flags %u name no door; the door is left out.\n", mKind.name, getFlags());
        requestEnd();
        ICE_CO_END();
    }
    // Only kinds that hide in the boss scene get the visibility coroutine.
    if (mKind.hidesInBossScene)
    {
        // Runs after this body every frame, whatever the step.
        launchCoroutine(&cGmkDoor::visibilityProc, new IceCoArgs, kGroupTablePostProc);
    }
    for (;;)
    {
        // Closed: the player must stand still on the ground in the zone and accept scripted control.
        while (!tryTakeOver())
        {
            ICE_CO_YIELD();
        }
        if (cTaskCamera* camera = sceneCamera())
        {
            // The camera is fixed at the door's x and keeps its own y and z.
            setCameraModes(true, true);
            const IceVector3& base = camera->getPosition();
            camera->setFixedPoint(IceVector3(getLocalMatrix().getTranslation().x, base.y, base.z));
        }
        ICE_CO_YIELD();

        // The removal request lasted one frame; the room stands still while the camera glides onto the door.
        holdRoom();
        while (isCameraScrolling())
        {
            ICE_CO_YIELD();
            holdRoom();
        }

        ICE_CO_CALL(&cGmkDoor::swingProc, new IceCoArgsswingProc(true));
        // swingProc returns after its cue, so the opening is waited out here.
        while (!isMotionDone())
        {
            ICE_CO_YIELD();
        }
        // A walk draw layer of 0 keeps kDrawLayer during the walk. Otherwise the layer is restored
        // once the door has closed.
        if (mKind.walkDrawLayer != 0)
        {
            if (IceObjSeq* seq = mSeq.get())
            {
                seq->setLayer(mKind.walkDrawLayer);
            }
        }

        // The walk goes from the side the player stands on; exactly at the door's x counts as the left.
        {
            const cPlWork::Link player = cPlWork::getPlayerLink();
            const float x = getLocalMatrix().getTranslation().x;
            // The target lies past the door on the far side. With d = (w + kWalkClearance)/2 + 1
            // for body width w, a player at x 210 beside a door at 200 walks to 200 - d.
            const float d = (getPlayerBodyWidth() + kWalkClearance) * 0.5f + 1.0f;
            lo->target = cPlWork::getPositionRef(player).x > x ? x - d : x + d;
            cPlWork::setDemoWalkTarget(player, lo->target, 0);
        }
        // Returns once the player has walked to the target.
        ICE_CO_CALL(&cGmkDoor::waitPlayerWalk, new IceCoArgswaitPlayerWalk(lo->target));

        ICE_CO_CALL(&cGmkDoor::swingProc, new IceCoArgsswingProc(false));
        // The door must finish closing and the player must land before the camera is freed.
        while (!isMotionDone() || !isPlayerGrounded())
        {
            ICE_CO_YIELD();
        }
        if (IceObjSeq* seq = mSeq.get())
        {
            seq->setLayer(kDrawLayer);
        }
        // The camera turns back to the player and glides onto it.
        setCameraModes(false, true);
        ICE_CO_YIELD();
        while (isCameraScrolling())
        {
            ICE_CO_YIELD();
        }
        // The loop returns to waiting with the door closed.
        release();
    }
    ICE_CO_FINISH();
}

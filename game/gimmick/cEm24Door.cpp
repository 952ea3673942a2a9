/*
 * Runs a door whose sprite and blocking box are shifted along x by +kBodyShift for index 0 and by
 * −kBodyShift for any other index. An entry door waits for a grounded player in its zone, then
 * kRequestEnter starts its scripted pass: take the player, fix the camera on the door, open, walk
 * the player through, close and free the camera. An exit door opens on kRequestOpenExit and then
 * runs the same pass when the player walks out. mHoldsCamera and mHoldsPlayer record what was
 * taken so onEnd can give it back, and mDoorState reports the stage.
 */
#include "game/gimmick/cEm24Door.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceObjSeq.h"
#include "game/enemy/cEm24.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cScene.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/sApplication.h"
#include "game/player/cPlWork.h"

#include <cmath>

namespace
{
// Null when there is no application, scene or camera.
cTaskCamera* em24Camera()
{
    const sApplication* app = sApplication::instance();
    const cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    return scene != nullptr ? scene->getCamera() : nullptr;
}

bool em24CameraSettled()
{
    const cTaskCamera* camera = em24Camera();
    // No camera counts as settled, so the waits on it end rather than hang.
    return camera == nullptr || !camera->isScrollingX();
}

/// A player that is gone stands nowhere: what waits for it to land goes on.
bool em24PlayerGrounded()
{
    const cPlWork::Link player = cPlWork::getPlayerLink();
    return player.get() == nullptr || cPlWork::isOnGround(player);
}
} // namespace

cEm24Door::cEm24Door(const IceVector3& pos, uint32_t index, uint32_t layerData)
    : cGmkWork(index, 0, 0, 0, layerData)
{
    setTypeIndex(kTypeIndex);
    clearHitFlags(kHitActive);
    setVisible(true);
    const float shift = index == 0 ? kBodyShift : -kBodyShift;
    if (mSeq.set(kSpriteSet, this, kDrawLayer))
    {
        mSeq.setPos(IceVector3(shift, 0.0f, 0.0f));
    }
    else
    {
        cMissingData::logOnce("cEm24Door", "cEm24Door: sprite set Set11_02.osb is missing; the doors stand unseen.");
    }
    setObjAdjust({shift, kBodyOffsetY, kBodyWidth, kBodyHeight}, kBodyAttribute);
    setFlipOnTurn(true);
    setDirection(0);
    // Scale x is forced positive so the door starts unflipped, matching direction 0.
    getMotion().setValue(IceObjMotion::kScaleX, std::fabs(getMotion().getValue(IceObjMotion::kScaleX)));
    setPos(pos);
}

cEm24Door::~cEm24Door()
{
    mSeq.release();
}

bool cEm24Door::takePlayer()
{
    const cPlWork::Link player = cPlWork::getPlayerLink();
    // mHoldsPlayer is set only when scripted control was granted; callers retry on false.
    if (!cPlWork::startDemoControl(player))
    {
        return false;
    }
    mHoldsPlayer = 1;
    return true;
}

void cEm24Door::releasePlayer()
{
    // Always asks to end scripted control, even when this door did not take the player, as
    // kRequestReleasePlayer does.
    mHoldsPlayer = 0;
    (void)cPlWork::endDemoControl(cPlWork::getPlayerLink());
}

void cEm24Door::onEnd()
{
    // A door gone part-way never leaves the camera on it or the player under scripted control.
    if (mHoldsCamera != 0)
    {
        if (cTaskCamera* camera = em24Camera())
        {
            camera->setFixedMode(false);
            camera->setFixedX(false);
        }
        mHoldsCamera = 0;
    }
    if (mHoldsPlayer != 0)
    {
        releasePlayer();
    }
    cGmkWork::onEnd();
}

bool cEm24Door::isBodyLinked() const
{
    const IceObjAdjust* body = getObjAdjust();
    // A body whose next link is itself counts as unlinked.
    return body != nullptr && body->getNext() != body;
}

void cEm24Door::request(int32_t n)
{
    switch (n)
    {
    case kRequestShowOpen:
        playMotion(cEm24Names::kDoorOpen);
        break;
    case kRequestShowClosed:
        playMotion(cEm24Names::kDoorClose);
        break;
    case kRequestEnter:
        // The state check turns a repeated request during the pass into a no-op. Unknown requests
        // do nothing.
        if (mDoorState != kStateEntering)
        {
            startState(&cEm24Door::closeDemoState);
        }
        break;
    case kRequestOpenExit:
        if (mDoorState != kStateOpening)
        {
            startState(&cEm24Door::openDemoState);
        }
        break;
    case kRequestReleasePlayer:
        releasePlayer();
        break;
    default:
        break;
    }
}

bool cEm24Door::isPlayerAtDoor() const
{
    const cPlWork::Link player = cPlWork::getPlayerLink();
    // An absent, inactive or airborne player is never at the door.
    if (player.get() == nullptr || !cPlWork::isActive(player) || !cPlWork::isOnGround(player))
    {
        return false;
    }
    const IceVector3 p = cPlWork::getPositionAt(player, 0.0f);
    const IceVector3 at = getLocalMatrix().getTranslation();
    const float w = isEntry() ? kEntryZoneWidth : kExitZoneWidth;
    // Facing 1 takes the zone after the door's x, otherwise the zone before it, with strict
    // bounds. With x at 200 and a width of 64, facing 1 accepts 200 < x < 264; otherwise it
    // accepts 136 < x < 200.
    const bool inX = getDirection() == 1 ? at.x < p.x && p.x < at.x + w : at.x - w < p.x && p.x < at.x;
    return inX && at.y < p.y && p.y < at.y + kZoneHeight;
}

void cEm24Door::playMotion(uint32_t hash)
{
    (void)mSeq.play(hash, true);
}

void cEm24Door::open()
{
    playMotion(cEm24Names::kDoorOpenAnime);
    if (IceObjSeq* seq = mSeq.getObjSeq())
    {
        seq->setLayer(kOpenDrawLayer);
    }
    // Opening drops the blocking box and raises the sprite to kOpenDrawLayer; close reverses both.
    enableObjAdjust(false);
    cEmKit::playSound(*this, kSoundSwing);
}

void cEm24Door::close()
{
    playMotion(cEm24Names::kDoorCloseAnime);
    if (IceObjSeq* seq = mSeq.getObjSeq())
    {
        seq->setLayer(kDrawLayer);
    }
    enableObjAdjust(true);
    cEmKit::playSound(*this, kSoundLatch);
    cEmKit::playSound(*this, kSoundLatchTail);
}

void cEm24Door::lockCamera()
{
    // This is set before the camera lookup, so onEnd frees the camera's fixed modes even if no
    // camera was found here.
    mHoldsCamera = 1;
    if (cTaskCamera* camera = em24Camera())
    {
        camera->setFixedMode(true);
        camera->setFixedX(true);
        // The door's x; the view's height stays where it is.
        const IceVector3& base = camera->getPosition();
        camera->setFixedPoint(IceVector3(getLocalMatrix().getTranslation().x, base.y, base.z));
    }
}

bool cEm24Door::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (isEntry())
    {
        startState(&cEm24Door::checkEnterState);
    }
    else
    {
        startState(&cEm24Door::stayState);
    }
    ICE_CO_FINISH();
}

bool cEm24Door::stayState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mDoorState = kStateIdle;
    playMotion(cEm24Names::kDoorClose);
    setVisible(true);
    ICE_CO_FINISH();
}

bool cEm24Door::checkEnterState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    playMotion(cEm24Names::kDoorClose);
    setVisible(true);
    mDoorState = kStateIdle;
    while (!isPlayerAtDoor())
    {
        ICE_CO_YIELD();
    }
    // kStateWaiting only reports the player; the pass itself starts on kRequestEnter.
    mDoorState = kStateWaiting;
    ICE_CO_FINISH();
}

bool cEm24Door::takeOverProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            const cPlWork::Link player = cPlWork::getPlayerLink();
            // takePlayer runs only for a player in the zone who may enter.
            if (isPlayerAtDoor() && cPlWork::canEnterDoor(player) && takePlayer())
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    lockCamera();
    // The camera starts its glide at its next update.
    do
    {
        // The player is turned to the door each frame until the glide ends, for at least one
        // frame.
        cPlWork::setFacingDirection(cPlWork::getPlayerLink(), getDirection());
        ICE_CO_YIELD();
    } while (!em24CameraSettled());
    ICE_CO_FINISH();
}

bool cEm24Door::openProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    open();
    if (!isEntry())
    {
        // The open exit still blocks the way until the player walks out.
        enableObjAdjust(true);
    }
    // Waits kSoundCue before the latch sounds, then the rest of the open motion, then kOpenPause.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kSoundCue));
    cEmKit::playSound(*this, kSoundLatch);
    cEmKit::playSound(*this, kSoundLatchTail);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(cEmKit::motionRest(mSeq.getObjSeq())));
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kOpenPause));
    ICE_CO_FINISH();
}

bool cEm24Door::walkThroughProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float target = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgswalkThrough);
    // The collision-free walk always ends exactly on its target; the kit's wait still bounds it.
    lo->target = getLocalMatrix().getTranslation().x -
                 (2.0f * static_cast<float>(getDirection()) - 1.0f) * args->distance;
    // The target is the door's x minus (2·direction − 1)·distance. For a door at 300 and a
    // distance of 80, direction 1 gives 220 and direction 0 gives 380.
    cPlWork::setDemoWalkTarget(cPlWork::getPlayerLink(), lo->target, 0);
    ICE_CO_CALL(&cGmkWork::waitPlayerWalk, new IceCoArgswaitPlayerWalk(lo->target));
    // The door closes only once the player has landed.
    while (!em24PlayerGrounded())
    {
        ICE_CO_YIELD();
    }
    close();
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kCloseCue));
    cEmKit::playSound(*this, kSoundSwing);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(cEmKit::motionRest(mSeq.getObjSeq())));
    ICE_CO_FINISH();
}

bool cEm24Door::cameraReleaseProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (cTaskCamera* camera = em24Camera())
    {
        // Fixed mode ends first, and x stays fixed until scrolling stops. mHoldsCamera clears only
        // then, so an end during the glide still frees x.
        camera->setFixedMode(false);
    }
    do
    {
        ICE_CO_YIELD();
    } while (!em24CameraSettled());
    if (cTaskCamera* camera = em24Camera())
    {
        camera->setFixedX(false);
    }
    mHoldsCamera = 0;
    ICE_CO_FINISH();
}

bool cEm24Door::closeDemoState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mDoorState = kStateEntering;
    ICE_CO_CALL(&cEm24Door::takeOverProc, new IceCoArgs);
    ICE_CO_CALL(&cEm24Door::openProc, new IceCoArgs);
    ICE_CO_CALL(&cEm24Door::walkThroughProc, new IceCoArgswalkThrough(kEntryWalk));
    ICE_CO_CALL(&cEm24Door::cameraReleaseProc, new IceCoArgs);
    // The player stays under scripted control until the director's release.
    mDoorState = kStateEntered;
    ICE_CO_FINISH();
}

bool cEm24Door::openDemoState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mDoorState = kStateOpening;
    // Waits until the player may use a door, then retries taking control each frame.
    while (!cPlWork::canEnterDoor(cPlWork::getPlayerLink()))
    {
        ICE_CO_YIELD();
    }
    while (!takePlayer())
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kExitDelay));
    // The camera is fixed and settled before the door opens.
    lockCamera();
    do
    {
        ICE_CO_YIELD();
    } while (!em24CameraSettled());
    ICE_CO_CALL(&cEm24Door::openProc, new IceCoArgs);
    ICE_CO_CALL(&cEm24Door::cameraReleaseProc, new IceCoArgs);
    // Unlike the entry pass, the player is released here, and the door goes on to watch for the
    // walk out.
    releasePlayer();
    mDoorState = kStateIdle;
    ICE_ENTER_STATE(&cEm24Door::exitCheckState);
    ICE_CO_FINISH();
}

bool cEm24Door::exitCheckState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    playMotion(cEm24Names::kDoorOpen);
    setVisible(true);
    mDoorState = kStateIdle;
    while (!isPlayerAtDoor())
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cEm24Door::exitDemoState);
    ICE_CO_FINISH();
}

bool cEm24Door::exitDemoState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mDoorState = kStateLeaving;
    ICE_CO_CALL(&cEm24Door::takeOverProc, new IceCoArgs);
    // openProc left the exit's box on; it drops only after the player is held, and close() in
    // walkThroughProc restores it.
    enableObjAdjust(false);
    ICE_CO_CALL(&cEm24Door::walkThroughProc, new IceCoArgswalkThrough(kExitWalk));
    ICE_CO_CALL(&cEm24Door::cameraReleaseProc, new IceCoArgs);
    releasePlayer();
    mDoorState = kStateIdle;
    ICE_CO_FINISH();
}

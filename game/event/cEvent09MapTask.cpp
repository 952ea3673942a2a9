#include "game/event/cEvent09MapTask.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/framework/sApplication.h"
#include "game/gimmick/cDemoMap09.h"
#include "game/gimmick/cGmkBs10Character.h"
#include "game/player/cPlWork.h"

namespace
{
using cFrames = cEventBase::IceCoArgsframes;
using cWipe = cEventBase::IceCoArgsseqFade;

/// The scene's waits, frames.
constexpr float kQuickFade = 1.0f;
constexpr float kBeforeStanding = 90.0f;
constexpr float kBeforeFlash = 30.0f;
constexpr float kFlash = 120.0f;
constexpr float kAfterFlash = 60.0f;
constexpr float kInPlace = 98.0f;
constexpr float kAside = 3.0f;
constexpr float kLooking = 20.0f;
constexpr float kFading = 98.0f;
/// Wipes: covering and revealing from the centre.
constexpr int32_t kWipeCover = 4;
constexpr int32_t kWipeReveal = 5;
/// The gate's motions.
constexpr uint32_t kGateFlash = 1;
constexpr uint32_t kGateFadeOut = 3;
constexpr int32_t kFirstMember = 1;
constexpr float kFaceRight = 1.0f;

bool isPauseHeld()
{
    // Held pause is read whatever the scene's input lock: the scene runs with play locked.
    const sApplication* app = sApplication::instance();
    return app != nullptr && app->isButtonHeld(cEvent09::kButtonPause);
}

void setGateMotion(const IceWeakLink<cWork>& gate, uint32_t n)
{
    if (auto* made = dynamic_cast<cDemoMap09*>(gate.get()))
    {
        made->setGateMotion(n);
    }
}

void setPlayerVisible(bool visible)
{
    cPlWork::setVisible(cPlWork::getPlayerLink(), visible);
}
} // namespace

cEvent09MapTaskWarp::cEvent09MapTaskWarp(IceScroll* scroll, cEvent09* event)
    : cEventMapTask(scroll, event, cEvent09::kCodeWarp)
{
    if (event != nullptr)
    {
        event->setBossState(cEventBase::kBossIdle);
    }
}

cEvent09MapTaskWarp::~cEvent09MapTaskWarp() = default;

cEvent09* cEvent09MapTaskWarp::stage() const
{
    return dynamic_cast<cEvent09*>(getOwnerEvent());
}

int32_t cEvent09MapTaskWarp::progress() const
{
    const cEvent09* event = stage();
    return event != nullptr ? event->progress : -1;
}

bool cEvent09MapTaskWarp::isLive() const
{
    const cEvent09* event = stage();
    return event != nullptr && event->getBossState() != cEventBase::kBossNone;
}

bool cEvent09MapTaskWarp::waitDrop(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (!isLive())
        {
            ICE_CO_END();
        }
        {
            const cPlWork::Link player = cPlWork::getPlayerLink();
            if (player.get() != nullptr && cPlWork::getPositionAt(player, -1.0f).y <= kDropY)
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEvent09MapTaskWarp::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    launchCoroutine(&cEvent09MapTaskWarp::demo, new IceCoArgs, kGroupDemo);
    ICE_CO_CALL(&cEvent09MapTaskWarp::waitDrop, new IceCoArgs);
    // At a later progress neither the scene runs nor the skip is offered: the task waits for ever.
    for (;;)
    {
        if (!isLive())
        {
            ICE_CO_END();
        }
        if (isPauseHeld() && progress() == cEvent09::kProgressStart)
        {
            break;
        }
        if (demoDone != 0)
        {
            break;
        }
        ICE_CO_YIELD();
    }
    if (demoDone == 0)
    {
        // The skip: dark at once, the scene ended (its clean-up takes the cast away and sets the progress),
        // character 1 where the scene would have left it.
        if (cEvent09* event = stage())
        {
            event->stopWarpSequences();
        }
        ICE_CO_CALL(&cEventMapTask::fadeOut, new cFrames(kQuickFade));
        killTaskGroup(kGroupDemo);
        cPlWork::requestCharacterChange(cPlWork::getPlayerLink(), kFirstMember);
        setPlayerVisible(true);
        ICE_CO_YIELD();
        if (cEvent09* event = stage())
        {
            event->setCameraFixedMode(false);
            cEvent09::playSolo();
            event->placePlayer(kLanding, kFaceRight);
        }
    }
    resumePlay();
    unlockInput();
    cEventBase::playBgm(cEvent09::kMemberBgm);
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kWipeReveal));
    ICE_CO_FINISH();
}

bool cEvent09MapTaskWarp::demo(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (progress() != cEvent09::kProgressStart)
    {
        ICE_CO_END();
    }
    ICE_CO_CALL(&cEvent09MapTaskWarp::waitDrop, new IceCoArgs);
    if (!isLive())
    {
        ICE_CO_END();
    }
    cEvent09::playWarpSounds();
    ICE_CO_CALL(&cEventMapTask::fadeOut, new cFrames(kQuickFade));

    lockInput();
    setPlayerVisible(false);
    if (cEvent09* event = stage())
    {
        event->setCameraFixedMode(true);
        event->setCameraTarget(kSceneCamera, false);
    }
    ICE_CO_CALL(&cEventMapTask::loadOSB, new IceCoArgsloadOSB({cEvent09::kSceneSets}));
    placeCast(stage());
    ICE_CO_YIELD();
    faceCopiesLeft();
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kBeforeStanding - 1.0f));

    standApart();
    lockInput();
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kWipeReveal));

    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kBeforeFlash));
    setGateMotion(gate, kGateFlash);
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kFlash));
    setGateMotion(gate, kGateFlash);
    ICE_CO_YIELD();
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kAfterFlash));
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kWipeCover));

    moveCopy(copyCorvia, kCorviaSpot);
    moveCopy(copyOstric, kOstricSpot);
    moveCopy(copyVekkel, kVekkelSpot);
    copiesStay(kLookX);
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kWipeReveal));

    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kInPlace));
    lockInput();
    ICE_CO_YIELD();
    copiesStay(kLookX);
    ICE_CO_YIELD();
    forEachCopy([](cGmkBs10Character& copy) { copy.setMotionStandAside(); });
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kAside));

    copiesStay(kLookRightX);
    if (cGmkBs10Character* ostric = copyOf(copyOstric))
    {
        ostric->faceTowardX(kLookLeftX);
    }
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kLooking));

    if (getScroll() != nullptr)
    {
        getScroll()->playSequence(IceNameHash(cEvent09::kFadeOutSequence));
    }
    setGateMotion(gate, kGateFadeOut);
    forEachCopy([](cGmkBs10Character& copy) { copy.setMotion(copy.getFadeMotion(), true); });
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kFading));
    ICE_CO_CALL(&cEventMapTask::fadeOut, new cFrames(kQuickFade));

    releaseCast();
    if (cEvent09* event = stage())
    {
        event->placePlayer(kLanding, kFaceRight);
    }
    cPlWork::requestCharacterChange(cPlWork::getPlayerLink(), kFirstMember);
    setPlayerVisible(true);
    ICE_CO_YIELD();

    if (cEvent09* event = stage())
    {
        event->setCameraFixedMode(false);
        event->stopWarpSequences();
    }
    cEvent09::playWarpSounds();
    cEvent09::playSolo();
    resumePlay();
    unlockInput();
    demoDone = 1;
    ICE_CO_END();
    ICE_CO_CLEANUP();
    if (cEvent09* event = stage(); event != nullptr && event->progress == cEvent09::kProgressStart)
    {
        event->progress = cEvent09::kProgressWarped;
    }
    endCast();
    ICE_CO_FINISH();
}

void cEvent09MapTaskWarp::copiesStay(float x)
{
    forEachCopy(
        [x](cGmkBs10Character& copy)
        {
            copy.setMotionStay();
            copy.faceTowardX(x);
        });
}

void cEvent09MapTaskWarp::moveCopy(const IceWeakLink<cWork>& link, const IceVector3& at)
{
    if (cGmkBs10Character* copy = copyOf(link))
    {
        copy->setPos(at);
        copy->setPrevPos(at);
    }
}

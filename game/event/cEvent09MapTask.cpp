/*
 * Makes the three kinds of map task the ninth stage creates. The warp task runs the warp scene at
 * progress 0, lets a held pause skip it, and in both cases resumes play with the member music.
 * Each member task runs its member's boss fight once `progress` matches, then hands over to the
 * next character and advances `progress`. The boss task fills the boss road's steps with its own
 * waits, music, hits during pause and the soul-release ending, and starts the stage end only after
 * that ending. All of them read and write the owning cEvent09's progress and boss state; the warp
 * task also keeps its own gate and copy links.
 */
#include "game/event/cEvent09MapTask.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/event/cGmkDemo09.h"
#include "game/framework/cScene.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/sApplication.h"
#include "game/gimmick/cDemoMap09.h"
#include "game/gimmick/cGmkBs10Character.h"
#include "game/player/cPlWork.h"

#include <cstdio>

namespace
{
using cFrames = cEventBase::IceCoArgsframes;
using cWipe = cEventBase::IceCoArgsseqFade;

/// The scene's waits, frames.
constexpr float kEvent09MapTaskQuickFade = 1.0f;
// The warp scene's holds: 30 before the gate's first flash, 120 before the second, 60 after; then
// 98 with copies in place, 3 aside, 20 looking and 98 while fading.
constexpr float kEvent09MapTaskBeforeStanding = 90.0f;
constexpr float kBeforeFlash = 30.0f;
constexpr float kFlash = 120.0f;
constexpr float kAfterFlash = 60.0f;
constexpr float kInPlace = 98.0f;
constexpr float kAside = 3.0f;
constexpr float kLooking = 20.0f;
constexpr float kFading = 98.0f;
/// Wipes: covering and revealing from the centre.
constexpr int32_t kEvent09MapTaskWipeCover = 4;
constexpr int32_t kEvent09MapTaskWipeReveal = 5;
/// The gate's motions.
constexpr uint32_t kGateFlash = 1;
constexpr uint32_t kGateFadeOut = 3;
constexpr int32_t kEvent09MapTaskFirstMember = 1;
constexpr float kEvent09MapTaskFaceRight = 1.0f;

bool event09MapTaskIsPauseHeld()
{
    // Held pause is read whatever the scene's input lock: the scene runs with play locked.
    const sApplication* app = sApplication::instance();
    return app != nullptr && app->isButtonHeld(cEvent09::kButtonPause);
}

void setGateMotion(const IceWeakLink<cWork>& gate, uint32_t n)
{
    // Does nothing when the link is empty or holds another type.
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

// The boss state is reset to idle when the task is made; with a null event nothing is set.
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
    // Returns −1 without an owning cEvent09, which matches no progress check below.
    return event != nullptr ? event->progress : -1;
}

bool cEvent09MapTaskWarp::isLive() const
{
    const cEvent09* event = stage();
    // Live while an owning cEvent09 exists and its boss state is anything but kBossNone; every
    // wait below ends once this fails.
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
            // The wait holds until the y from getPositionAt(player, −1.0f) is at or below kDropY;
            // while there is no player it keeps waiting.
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
    // The scene runs in its own group so the skip can kill it while main keeps going; both wait
    // for the same drop.
    launchCoroutine(&cEvent09MapTaskWarp::demo, new IceCoArgs, kGroupDemo);
    ICE_CO_CALL(&cEvent09MapTaskWarp::waitDrop, new IceCoArgs);
    // At a later progress neither the scene runs nor the skip is offered: the task waits for ever.
    for (;;)
    {
        if (!isLive())
        {
            ICE_CO_END();
        }
        // A held pause skips only at progress 0. demoDone, set at the scene's own end, also leaves
        // the loop.
        if (event09MapTaskIsPauseHeld() && progress() == cEvent09::kProgressStart)
        {
            break;
        }
        if (demoDone != 0)
        {
            break;
        }
        ICE_CO_YIELD();
    }
    // demoDone still 0 here means the loop was left by the skip.
    if (demoDone == 0)
    {
        // The skip: dark at once, the scene ended (its clean-up takes the cast away and sets the progress),
        // character 1 where the scene would have left it.
        if (cEvent09* event = stage())
        {
            event->stopWarpSequences();
        }
        ICE_CO_CALL(&cEventMapTask::fadeOut, new cFrames(kEvent09MapTaskQuickFade));
        killTaskGroup(kGroupDemo);
        cPlWork::requestCharacterChange(cPlWork::getPlayerLink(), kEvent09MapTaskFirstMember);
        setPlayerVisible(true);
        // A frame passes before the camera is freed and the player placed, so the character change
        // has been requested first.
        ICE_CO_YIELD();
        if (cEvent09* event = stage())
        {
            event->setCameraFixedMode(false);
            cEvent09::playSolo();
            event->placePlayer(kLanding, kEvent09MapTaskFaceRight);
        }
    }
    // Both paths meet here: play resumes, input unlocks, music 29 starts and the screen is
    // revealed. The scene has already done the first two at its own end.
    resumePlay();
    unlockInput();
    cEventBase::playBgm(cEvent09::kMemberBgm);
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kEvent09MapTaskWipeReveal));
    ICE_CO_FINISH();
}

bool cEvent09MapTaskWarp::demo(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // At a later progress the scene ends at once, leaving demoDone at 0.
    if (progress() != cEvent09::kProgressStart)
    {
        ICE_CO_END();
    }
    ICE_CO_CALL(&cEvent09MapTaskWarp::waitDrop, new IceCoArgs);
    // Checked again because waitDrop also returns when the task stops being live.
    if (!isLive())
    {
        ICE_CO_END();
    }
    cEvent09::playWarpSounds();
    ICE_CO_CALL(&cEventMapTask::fadeOut, new cFrames(kEvent09MapTaskQuickFade));

    lockInput();
    setPlayerVisible(false);
    if (cEvent09* event = stage())
    {
        event->setCameraFixedMode(true);
        event->setCameraTarget(kSceneCamera, false);
    }
    ICE_CO_CALL(&cEventMapTask::loadOSB, new IceCoArgsloadOSB({cEvent09::kSceneSets}));
    // stage() may be null; placeCast then still makes the gate and copies.
    placeCast(stage());
    ICE_CO_YIELD();
    faceCopiesLeft();
    // Waits 89 frames (90 − 1), where the door scene waits the full 90 after its yield.
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kEvent09MapTaskBeforeStanding - 1.0f));

    standApart();
    lockInput();
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kEvent09MapTaskWipeReveal));

    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kBeforeFlash));
    // Motion 1 is requested twice, 120 frames apart.
    setGateMotion(gate, kGateFlash);
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kFlash));
    setGateMotion(gate, kGateFlash);
    ICE_CO_YIELD();
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kAfterFlash));
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kEvent09MapTaskWipeCover));

    // The copies are moved while the cover wipe hides the screen.
    moveCopy(copyCorvia, kCorviaSpot);
    moveCopy(copyOstric, kOstricSpot);
    moveCopy(copyVekkel, kVekkelSpot);
    copiesStay(kLookX);
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kEvent09MapTaskWipeReveal));

    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kInPlace));
    lockInput();
    ICE_CO_YIELD();
    copiesStay(kLookX);
    ICE_CO_YIELD();
    forEachCopy([](cGmkBs10Character& copy) { copy.setMotionStandAside(); });
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kAside));

    // All three turn toward kLookRightX, then Ostric alone turns toward kLookLeftX.
    copiesStay(kLookRightX);
    if (cGmkBs10Character* ostric = copyOf(copyOstric))
    {
        ostric->faceTowardX(kLookLeftX);
    }
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kLooking));

    // The map's Fade_Out sequence, the gate's motion 3 and each copy's fade motion start in the
    // same frame, followed by 98 frames of fading.
    if (getScroll() != nullptr)
    {
        getScroll()->playSequence(IceNameHash(cEvent09::kFadeOutSequence));
    }
    setGateMotion(gate, kGateFadeOut);
    forEachCopy([](cGmkBs10Character& copy) { copy.setMotion(copy.getFadeMotion(), true); });
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kFading));
    ICE_CO_CALL(&cEventMapTask::fadeOut, new cFrames(kEvent09MapTaskQuickFade));

    // The copies are only released; the clean-up block ends whatever remains.
    releaseCast();
    if (cEvent09* event = stage())
    {
        event->placePlayer(kLanding, kEvent09MapTaskFaceRight);
    }
    cPlWork::requestCharacterChange(cPlWork::getPlayerLink(), kEvent09MapTaskFirstMember);
    setPlayerVisible(true);
    ICE_CO_YIELD();

    if (cEvent09* event = stage())
    {
        event->setCameraFixedMode(false);
        // Stops the warp fades and plays Boss_Normal again.
        event->stopWarpSequences();
    }
    cEvent09::playWarpSounds();
    cEvent09::playSolo();
    resumePlay();
    unlockInput();
    // Lets main leave its loop without taking the skip path.
    demoDone = 1;
    ICE_CO_END();
    ICE_CO_CLEANUP();
    // Only a progress still at 0 becomes 1. A later restart then gives characterFor(1) = 1, solo
    // play and music 29.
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
        // The position and the previous position both take the new spot.
        copy->setPos(at);
        copy->setPrevPos(at);
    }
}

// The members' battles.

namespace
{
using cWhen = cEvent09MapTaskMember::cMember::cWhen;
using cWaitState = cEventMapTask::IceCoArgswaitBossState;
constexpr float kEvent09MapTaskFaceLeft = -1.0f;
/// The boss road's waits, frames: around the walk into place, after the appearance, after the walk up to
/// the defeated boss; the colour mask's clearing as the ending begins; the ending's holds after its intro,
/// its slide and its text.
constexpr float kApproachWait = 40.0f;
constexpr float kEvent09MapTaskAfterAppearance = 30.0f;
constexpr float kAfterDefeatWalk = 20.0f;
constexpr float kMaskClearFrames = 2.0f;
constexpr float kAfterIntro = 30.0f;
constexpr float kAfterSlide = 35.0f;
constexpr float kAfterText = 60.0f;
} // namespace

// Each battle needs the progress its member plays at (1, 2, 3) and sets the next (2, 3, 4). Corvia
// hands to character 2 and Ostric to 3, matching kProgressCharacters. Vekkel's −1 marks the last
// member, so it places no one.
const std::array<cEvent09MapTaskMember::cMember, 3> cEvent09MapTaskMember::kMembers = {{
    {cEvent09::kCodeCorvia,
     "Corvia",
     1,
     2,
     cWhen::Start,
     2,
     {7128.0f, 2464.0f, 0.0f},
     kEvent09MapTaskFaceLeft,
     true,
     false},
    {cEvent09::kCodeOstric,
     "Ostric",
     2,
     3,
     cWhen::AfterWait,
     3,
     {456.0f, 1568.0f, 0.0f},
     kEvent09MapTaskFaceRight,
     false,
     true},
    {cEvent09::kCodeVekkel, "Vekkel", 3, 4, cWhen::End, -1, {}, kEvent09MapTaskFaceRight, false, false},
}};

const cEvent09MapTaskMember::cMember* cEvent09MapTaskMember::memberFor(uint8_t code)
{
    // A linear search over three entries; a code not in the table gives null.
    for (const cMember& member : kMembers)
    {
        if (member.code == code)
        {
            return &member;
        }
    }
    return nullptr;
}

cEvent09MapTaskMember::cEvent09MapTaskMember(IceScroll* scroll, cEvent09* event, const cMember& member)
    : cEventMapTask(scroll, event, member.code), mMember(member)
{
}

cEvent09MapTaskMember::~cEvent09MapTaskMember() = default;

cEvent09* cEvent09MapTaskMember::stage() const
{
    return dynamic_cast<cEvent09*>(getOwnerEvent());
}

void cEvent09MapTaskMember::holdCamera(bool on)
{
    // A missing application, scene or camera leaves the hold unchanged.
    const sApplication* app = sApplication::instance();
    cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    if (cTaskCamera* camera = scene != nullptr ? scene->getCamera() : nullptr)
    {
        camera->hold = on;
    }
}

bool cEvent09MapTaskMember::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Only the room of the member whose turn it is runs. For example, an Ostric room (needs 2)
    // ends at once at progress 1.
    if (stage() == nullptr || stage()->progress != mMember.needs)
    {
        ICE_CO_END();
    }
    // The fight starts without an intro; the boss's defeat writes 9.
    stage()->setBossState(cEventBase::kBossFight);
    mStaged = true;
    ICE_CO_CALL(&cEventMapTask::waitBossState,
                new cWaitState(cEventBase::kBossDeathDemo, cEventBase::kMissingWorkLogFrames,
                               "the member's boss's defeat"));
    // The wait can also end on its frame limit or because the stage is gone, so the state is
    // checked before the hand-over.
    if (stage() == nullptr || stage()->getBossState() != cEventBase::kBossDeathDemo)
    {
        ICE_CO_END();
    }
    stage()->setBossState(cEventBase::kBossFight);
    ICE_CO_CALL(&cEvent09MapTaskMember::handOver, new IceCoArgs);
    ICE_CO_END();
    ICE_CO_CLEANUP();
    // Cut off mid-way: the camera's hold, the play time and the input go back.
    holdCamera(false);
    releaseHolds();
    ICE_CO_FINISH();
}

bool cEvent09MapTaskMember::handOver(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Corvia writes its progress at once, Ostric only after the kBeforeHandOver wait, and Vekkel
    // in the last-member branch. A cut during that wait leaves Ostric's progress unchanged.
    if (mMember.progressAt == cWhen::Start && stage() != nullptr)
    {
        stage()->progress = mMember.after;
    }
    lockInput();
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kBeforeHandOver));
    if (mMember.progressAt == cWhen::AfterWait && stage() != nullptr)
    {
        stage()->progress = mMember.after;
    }
    lockInput();
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kEvent09MapTaskWipeCover));
    if (stage() == nullptr)
    {
        ICE_CO_END();
    }
    if (mMember.nextCharacter < 0)
    {
        // The last member: the screen stays covered and the music off; the door scene takes over, and with
        // it the input lock.
        if (sApplication* app = sApplication::instance())
        {
            app->fadeOutBgm(0.0f);
        }
        cEvent09::playWarpSounds();
        // Writes 4, which stageMain turns into progress 5 and phase 3, the door scene.
        stage()->progress = mMember.after;
        unlockInput();
        stage()->setInputLock(true);
        mHandedOver = true;
        ICE_CO_END();
    }
    // The camera is held for the single frame in which the player is placed.
    if (mMember.holdCamera)
    {
        holdCamera(true);
    }
    if (mMember.characterFirst)
    {
        stage()->requestCharacterChange(mMember.nextCharacter);
    }
    stage()->placePlayer(mMember.nextStart, mMember.nextFacing);
    ICE_CO_YIELD();
    if (mMember.holdCamera)
    {
        holdCamera(false);
    }
    // When the change does not come first, it comes after placing and gets a frame of its own.
    if (!mMember.characterFirst && stage() != nullptr)
    {
        stage()->requestCharacterChange(mMember.nextCharacter);
        ICE_CO_YIELD();
    }
    cEvent09::playSolo();
    cEvent09::playWarpSounds();
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kEvent09MapTaskWipeReveal));
    resumePlay();
    unlockInput();
    mHandedOver = true;
    ICE_CO_FINISH();
}

// The stage's boss.

const cEventMapTaskBoss::cRoad cEvent09MapTaskBoss::kRoad = []
{
    cRoad road;
    road.triggerX = kTriggerX;
    road.approachBgm = kApproachBgm;
    road.fightBgm = kFightBgm;
    road.firstWalk = kFirstWalk;
    road.holdScreenAtFight = false;
    road.releaseClampAtDefeat = false;
    road.fellowRoad = false;
    road.beforeClear = 0.0f;
    return road;
}();

cEvent09MapTaskBoss::cEvent09MapTaskBoss(IceScroll* scroll, cEvent09* event)
    : cEventMapTaskBoss(scroll, event, cEvent09::kCodeBoss, kRoad)
{
}

cEvent09MapTaskBoss::~cEvent09MapTaskBoss() = default;

bool cEvent09MapTaskBoss::playBGM(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsplayBGM);
    // Plays the music after the given delay.
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(args->delay));
    cEventBase::playBgm(args->music);
    ICE_CO_FINISH();
}

bool cEvent09MapTaskBoss::approach(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    pausePlay();
    lockInput();
    // The music runs in its own group, so its delay overlaps the approach's waits.
    launchCoroutine(&cEvent09MapTaskBoss::playBGM, new IceCoArgsplayBGM(kApproachBgm, kApproachBgmDelay),
                    kGroupBgm);
    // Waits 40 frames, starts the walk, waits 40 more, then starts the intro with hits on during
    // the pause.
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kApproachWait));
    if (cEventBase* event = getOwnerEvent())
    {
        event->startMovePlayer(0, kFirstWalk);
    }
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kApproachWait));
    if (cEventBase* event = getOwnerEvent())
    {
        // The boss's entrance and the player meet while play time stands.
        setHitsDuringPause(true);
        event->setBossState(cEventBase::kBossIntro);
    }
    ICE_CO_FINISH();
}

bool cEvent09MapTaskBoss::appeared(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kEvent09MapTaskAfterAppearance));
    // Hits during the pause are turned off 30 frames after the appearance.
    setHitsDuringPause(false);
    ICE_CO_FINISH();
}

bool cEvent09MapTaskBoss::acknowledgeDefeat(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    fadeOutMusic();
    pausePlay();
    lockInput();
    if (cEventBase* event = getOwnerEvent())
    {
        // Play is paused and input locked before the walk up to the boss.
        event->startMovePlayer(0, kDefeatWalk);
    }
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kAfterDefeatWalk));
    // The walk up to the boss ends before the defeat is acknowledged.
    while (isRoadLive() && cPlWork::isDemoControl(cPlWork::getPlayerLink()))
    {
        ICE_CO_YIELD();
    }
    if (!isRoadLive())
    {
        ICE_CO_END();
    }
    // The defeat is acknowledged, then the death scene's done state is awaited with a frame limit
    // and a label.
    getOwnerEvent()->setBossState(cEventBase::kBossDefeatHandled);
    ICE_CO_CALL(&cEventMapTask::waitBossState,
                new cWaitState(cEventBase::kBossDeathDemoDone, cEventBase::kMissingWorkLogFrames,
                               "the boss's death scene"));
    ICE_CO_FINISH();
}

bool cEvent09MapTaskBoss::clearAndFellow(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The walk-off is cleared before the liveness check, so it is cleared even when the road is
    // gone.
    setWalkOffDue(false);
    if (!isRoadLive())
    {
        ICE_CO_END();
    }
    ICE_CO_CALL(&cEvent09MapTaskBoss::soulReleaseEnd, new IceCoArgs);
    ICE_CO_FINISH();
}

bool cEvent09MapTaskBoss::soulReleaseEnd(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    cEventBase::playBgm(kEndingBgm);
    ICE_CO_CALL(&cEventMapTask::loadOSB, new IceCoArgsloadOSB({kEndingSets}));
    picture.set(cGmkDemo09::create(cGmkDemo09::kModeRelease));
    // A missing picture is only logged; the steps below run on with the empty link.
    if (picture.get() == nullptr)
    {
        std::fprintf(stderr, "game: the soul-release ending has no picture (no scene).\n");
    }
    {
        const sApplication* app = sApplication::instance();
        if (cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr)
        {
            // The screen mask fades from 1 over 2 frames; the coroutine then waits for it to
            // settle and fades in over 1 frame.
            scene->fadeScreenMaskFrom(1.0f, kMaskClearFrames);
        }
    }
    ICE_CO_CALL(&cEventMapTaskBoss::waitMaskSettled, new IceCoArgs);
    ICE_CO_CALL(&cEventMapTask::fadeIn, new cFrames(1.0f));
    raiseDemo(picture, cGmkDemoStoryBits::kReqStart);
    ICE_CO_CALL(&cEventMapTaskBoss::waitActor,
                waitFlags(picture, cGmkDemoStoryBits::kInDone, "the picture's intro"));
    unlockAchievement(kAchievement);
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kAfterIntro));
    raiseDemo(picture, cGmkDemoStoryBits::kReqSlide);
    ICE_CO_CALL(&cEventMapTaskBoss::waitActor,
                waitFlags(picture, cGmkDemoStoryBits::kSlideDone, "the picture's slide"));
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kAfterSlide));
    raiseDemo(picture, cGmkDemoStoryBits::kReqAnime);
    ICE_CO_CALL(&cEventMapTaskBoss::waitActor,
                waitFlags(picture, cGmkDemoStoryBits::kTextDone, "the story text's end"));
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kAfterText));
    // The close is not waited for: the stage end starts in this frame.
    raiseDemo(picture, cGmkDemoStoryBits::kReqOut);
    // endStage starts the stage end only once this is set.
    mEndingDone = true;
    ICE_CO_FINISH();
}

void cEvent09MapTaskBoss::setHitsDuringPause(bool on)
{
    if (cEventBase* event = getOwnerEvent())
    {
        event->setHitsDuringPause(on);
    }
    // Stored so onDetach can turn the hits off again if the task goes while they are on.
    mHitsDuringPause = on;
}

void cEvent09MapTaskBoss::onDetach()
{
    // (Attaching detaches first, without a parent: nothing goes then.)
    if (hasParent() && mHitsDuringPause)
    {
        setHitsDuringPause(false);
    }
    cEventMapTaskBoss::onDetach();
}

void cEvent09MapTaskBoss::endStage()
{
    // Only the ending leads to the credits: a road given up on the way (−1, the event gone) starts nothing.
    cEventBase* event = getOwnerEvent();
    if (event == nullptr || !mEndingDone || mStageEnds != 0)
    {
        return;
    }
    // The counter makes a second call start nothing.
    ++mStageEnds;
    event->startStageEnd(kStageEndFade);
}

// The first stage's opening: the story told by the scrolling text screen, then (in the normal game) the
// first character standing in the mist; the nightmare game type tells a shorter story only. Held pause skips
// either.

#include "game/event/cEvent01.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceVector3.h"
#include "game/event/cGmkDemoOp.h"
#include "game/framework/cScene.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"
#include "game/framework/sGameManager.h"
#include "game/gimmick/cGmk38.h"
#include "game/gimmick/cGmkBs10Character.h"
#include "game/gimmick/cGmkBs10Copies.h"
#include "game/player/cPlBase.h"

#include <array>
#include <cstdio>

namespace
{
/// Where the opening stands the player while it runs, and where the stage then starts (facing right).
const IceVector3 kOpeningPlayerPos(568.0f, 1232.0f, 0.0f);
// The player is put here after the opening either ends or is skipped, so play always starts from
// this point.
const IceVector3 kStartPos(496.0f, 1712.0f, 0.0f);
constexpr float kFaceRight = 1.0f;
const IceVector3 kMistPos(600.0f, 1312.0f, 0.0f);
const IceVector3 kCopyPos(600.0f, 1232.0f, 0.0f);
/// Fades and waits of the cut-scene, frames.
constexpr float kQuickFade = 1.0f;
constexpr float kMistFadeIn = 60.0f;
// Frames the copy stays frozen after the mist reports it has appeared.
constexpr float kFrozenAfterMist = 95.0f;
constexpr float kPoseToCue = 27.0f;
constexpr float kStandFrames = 60.0f;
constexpr float kAsideFrames = 120.0f;
constexpr float kAfterPlace = 10.0f;
constexpr float kBeforeResume = 30.0f;
/// The covering wipe at the end of the character scene.
constexpr int32_t kCoverWipe = 1;

// The game's copy maker. A null copy is logged, and every later step on the copy checks the link
// first, so the opening goes on without it.
cWork* createTorhaven(const IceVector3& position)
{
    cWork* copy = cGmkBs10Torhaven::create(position);
    if (copy == nullptr)
    {
        std::fprintf(stderr, "cEvent01: no character copy could be made; the opening goes on without it.\n");
    }
    return copy;
}
// The cast relies on the work having come from createTorhaven; setOpeningCopyOps replaces all four
// functions together, so a maker and its users stay paired.
void setTorhavenMotion(cWork& work, cEvent01::cCopyMotion motion)
{
    auto& copy = static_cast<cGmkBs10Character&>(work);
    switch (motion)
    {
    case cEvent01::cCopyMotion::kStay:
        copy.setMotionStay();
        break;
    case cEvent01::cCopyMotion::kPose:
        copy.setMotionPose();
        break;
    case cEvent01::cCopyMotion::kStandAside:
        copy.setMotionStandAside();
        break;
    }
}
bool isTorhavenMotionPlaying(cWork& work)
{
    return static_cast<cGmkBs10Character&>(work).getSeq().isPlaying();
}
// Only sets the release-request flag; the copy acts on it in its own next frame.
void dismissTorhaven(cWork& work)
{
    static_cast<cGmkBs10Character&>(work).flags |= cGmkBs10Character::kReleaseRequest;
}

constexpr cEvent01::cOpeningCopyOps kGameCopyOps = {&createTorhaven, &setTorhavenMotion, &isTorhavenMotionPlaying,
                                                    &dismissTorhaven};
// Shared by every cEvent01; setOpeningCopyOps swaps the whole table.
const cEvent01::cOpeningCopyOps* sCopyOps = &kGameCopyOps;

cScene* currentScene()
{
    const sApplication* app = sApplication::instance();
    return app != nullptr ? app->getCurrentScene() : nullptr;
}

// Zero frames: the music stops at once.
void fadeOutBgmAtOnce()
{
    if (sApplication* app = sApplication::instance())
    {
        app->fadeOutBgm(0.0f);
    }
}

// Play time is paused or resumed through the game manager; nothing happens when there is none.
void setPlayTimeCounting(bool counting)
{
    if (sGameManager* game = sGameManager::instance())
    {
        if (counting)
        {
            game->resume();
        }
        else
        {
            game->pause();
        }
    }
}

/// Asks a held work to end; nothing for one already gone.
template <class T> void removeHeld(IceTSharedPointer<T>& work)
{
    // The pointer is reset after the request, so a second call on the same holder does nothing.
    if (work)
    {
        work->requestEnd();
        work.reset();
    }
}
} // namespace

void cEvent01::setOpeningCopyOps(const cOpeningCopyOps* ops)
{
    // Null restores the game's table, so getOpeningCopyOps never dereferences null.
    sCopyOps = ops != nullptr ? ops : &kGameCopyOps;
}

const cEvent01::cOpeningCopyOps& cEvent01::getOpeningCopyOps()
{
    return *sCopyOps;
}

bool cEvent01::demoSkip(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The two watchers differ only in the flag they pass to watchOpening.
    ICE_CO_CALL(&cEvent01::watchOpening, new IceCoArgswatchOpening(false));
    ICE_CO_FINISH();
}

bool cEvent01::nightmareDemoMain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cEvent01::watchOpening, new IceCoArgswatchOpening(true));
    ICE_CO_FINISH();
}

// Launches the cut-scene as its own coroutine in kGroupOpening, then polls once a frame. Held
// pause breaks out to the skip, and mOpeningDone, set as the cut-scene's last step, ends the watch
// with the music cut. Pause is checked first, so a press on the frame the scene finishes still
// takes the skip path.
bool cEvent01::watchOpening(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgswatchOpening);
    if (args->nightmare)
    {
        launchCoroutine(&cEvent01::nightmareDemo, new IceCoArgs, kGroupOpening);
    }
    else
    {
        launchCoroutine(&cEvent01::opDemo, new IceCoArgs, kGroupOpening);
    }
    for (;;)
    {
        {
            // Held pause is read whatever the scene's input lock: the opening runs with play locked.
            const sApplication* app = sApplication::instance();
            if (app != nullptr && app->isButtonHeld(kButtonPause))
            {
                break;
            }
        }
        if (mOpeningDone != 0)
        {
            fadeOutBgmAtOnce();
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    // The skip: the screen goes dark while the cut-scene still runs, then the cut-scene ends and its clean-up
    // takes its pieces away.
    ICE_CO_CALL(&cEventBase::fadeOut, new IceCoArgsframes(kQuickFade));
    // On this path mOpeningDone stays 0, so isOpeningDone tells a skipped opening from one that
    // ran to its end.
    killTaskGroup(kGroupOpening);
    // Only the normal cut-scene hides the player, so only it needs visibility given back; the
    // nightmare path's music is not cut here.
    if (!args->nightmare)
    {
        if (auto* player = dynamic_cast<cPlBase*>(getPlayer()))
        {
            player->setVisible(true);
        }
        fadeOutBgmAtOnce();
    }
    placePlayer(kStartPos, kFaceRight);
    ICE_CO_FINISH();
}

// Wraps the base loader so that every set it loads goes into mHeldSpriteSets and lives as long as
// the event.
bool cEvent01::loadOSB(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<IceCoArgsloadOSB> load;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsloadOSB);
    // The callee's own block: a frame's block reads ended once that frame has ended.
    lo->load = new IceCoArgsloadOSB(args->texts);
    lo->load->keep = &mHeldSpriteSets;
    ICE_CO_CALL(&cEventBase::loadOSB, lo->load);
    ICE_CO_FINISH();
}

// The normal cut-scene, run in kGroupOpening. Its hand-shake uses the event's boss state: it sets
// step 2 and waits for step 3, then sets the intro state and waits for the appeared state. The
// pieces it makes are kept in locals so the clean-up can end them whether the scene finishes or
// its group is killed.
bool cEvent01::opDemo(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<cScene> scene;
        IceTSharedPointer<cGmkDemoOp> screen;
        std::array<IceTSharedPointer<cGmk38>, 2> mists;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    lo->scene = currentScene();
    ICE_CO_CALL(&cEvent01::loadOSB, new IceCoArgsloadOSB({kOpeningSets}));
    // One frame passes after the sets load before the text screen is made.
    ICE_CO_YIELD();

    lo->screen = new cGmkDemoOp(cGmkDemoOp::kVariantNormal);
    lo->screen->attachToLayer(cGmkDemoOp::kSceneLayer, lo->scene.get(), true);
    placePlayer(kOpeningPlayerPos, kFaceRight);
    if (auto* player = dynamic_cast<cPlBase*>(getPlayer()))
    {
        player->setVisible(false);
    }
    lo->mists[0] = cGmk38::create(kMistPos, cGmk38::kFront);
    lo->mists[1] = cGmk38::create(kMistPos, cGmk38::kBack);
    // May be null; each later use goes through the link and checks it.
    mOpeningCopy = getOpeningCopyOps().create(kCopyPos);

    ICE_CO_CALL(&cEventBase::fadeIn, new IceCoArgsframes(kQuickFade));
    setBossState(kBossStep2);
    while (getBossState() != kBossStep3)
    {
        ICE_CO_YIELD();
    }

    // The character stands frozen in its pose while the mist plays.
    if (cWork* copy = mOpeningCopy.get())
    {
        // Setting stay and then pose restarts the pose from its start, and a zero time scale holds
        // it there until the mist has played.
        getOpeningCopyOps().setMotion(*copy, cCopyMotion::kStay);
        getOpeningCopyOps().setMotion(*copy, cCopyMotion::kPose);
        copy->setTimeScale(0.0f);
    }
    setBossState(kBossIntro);
    ICE_CO_CALL(&cEventBase::fadeIn, new IceCoArgsframes(kMistFadeIn));
    // Play time stops counting here until the scene's end turns it back on.
    setPlayTimeCounting(false);
    while (getBossState() != kBossAppeared)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&cEventBase::waitProc, new IceCoArgsframes(kFrozenAfterMist));

    if (cWork* copy = mOpeningCopy.get())
    {
        getOpeningCopyOps().setMotion(*copy, cCopyMotion::kPose);
        copy->setTimeScale(1.0f);
    }
    ICE_CO_CALL(&cEventBase::waitProc, new IceCoArgsframes(kPoseToCue));
    (void)playSe(kPoseCue, kPoseCueFlags);
    // Waits for the pose to finish; a missing copy ends the wait at once.
    for (;;)
    {
        {
            cWork* copy = mOpeningCopy.get();
            if (copy == nullptr || !getOpeningCopyOps().isMotionPlaying(*copy))
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    if (cWork* copy = mOpeningCopy.get())
    {
        getOpeningCopyOps().setMotion(*copy, cCopyMotion::kStay);
    }
    ICE_CO_CALL(&cEventBase::waitProc, new IceCoArgsframes(kStandFrames));
    if (cWork* copy = mOpeningCopy.get())
    {
        getOpeningCopyOps().setMotion(*copy, cCopyMotion::kStandAside);
    }
    ICE_CO_CALL(&cEventBase::waitProc, new IceCoArgsframes(kAsideFrames));

    // The music is cut before the covering wipe, and the player is placed at the start behind it.
    fadeOutBgmAtOnce();
    ICE_CO_CALL(&cEventBase::seqFade, new IceCoArgsseqFade(kCoverWipe));
    placePlayer(kStartPos, kFaceRight);
    ICE_CO_CALL(&cEventBase::waitProc, new IceCoArgsframes(kAfterPlace));
    ICE_CO_CALL(&cEventBase::waitProc, new IceCoArgsframes(kBeforeResume));
    placePlayer(kStartPos, kFaceRight);
    if (auto* player = dynamic_cast<cPlBase*>(getPlayer()))
    {
        player->setVisible(true);
    }
    placePlayer(kStartPos, kFaceRight);
    setPlayTimeCounting(true);
    // Set last, after play time resumes, so watchOpening sees the scene as done only when nothing
    // of it is left to run.
    mOpeningDone = 1;
    ICE_CO_END();
// Runs both at the normal end and when the group is killed. The text screen and both mists are
// asked to end, and a copy still linked is dismissed.
ICE_CO_CLEANUP();
    removeHeld(lo->screen);
    removeHeld(lo->mists[0]);
    removeHeld(lo->mists[1]);
    if (cWork* copy = mOpeningCopy.get())
    {
        getOpeningCopyOps().dismiss(*copy);
    }
    ICE_CO_FINISH();
}

// The shorter cut-scene: only the text screen, with the same step 2 to step 3 hand-shake. The
// player is placed at the start before the screen fades out.
bool cEvent01::nightmareDemo(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<cScene> scene;
        IceTSharedPointer<cGmkDemoOp> screen;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    lo->scene = currentScene();
    placePlayer(kOpeningPlayerPos, kFaceRight);
    ICE_CO_CALL(&cEvent01::loadOSB, new IceCoArgsloadOSB({kOpeningSets}));
    ICE_CO_YIELD();

    lo->screen = new cGmkDemoOp(cGmkDemoOp::kVariantNightmare);
    lo->screen->attachToLayer(cGmkDemoOp::kSceneLayer, lo->scene.get(), true);
    ICE_CO_CALL(&cEventBase::fadeIn, new IceCoArgsframes(kQuickFade));
    setBossState(kBossStep2);
    while (getBossState() != kBossStep3)
    {
        ICE_CO_YIELD();
    }
    placePlayer(kStartPos, kFaceRight);
    ICE_CO_CALL(&cEventBase::fadeOut, new IceCoArgsframes(kQuickFade));
    setPlayTimeCounting(false);
    setPlayTimeCounting(true);
    mOpeningDone = 1;
    ICE_CO_END();
ICE_CO_CLEANUP();
    removeHeld(lo->screen);
    ICE_CO_FINISH();
}

namespace
{
/// The opening's mist layers.
constexpr uint32_t kEvent01Makes[] = {cGmk38::kType};
} // namespace

// Lists the mist layer's type as the only gimmick type the event makes.
const cUnitSheet cUnitSheets::kEvent01 = {"stage 1's event", {}, {}, {}, kEvent01Makes};

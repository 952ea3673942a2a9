/*
 * Drives the ninth stage's event: init builds the stage with the member of the current `progress`
 * in front, and stageMain runs play until the phase is −1 or the third member has won. In that
 * second case it moves to phase 3, where otherPhase launches doorTurn, which calls openDoorSkip,
 * which launches openDoor. The cast helpers place and dismiss the gate and three copies through
 * weak links, and the scenes and the destructor share them. The event's `progress`, `doorDone`,
 * `doorMusic`, `mDoorRunning` and `heldSpriteSets` are the state the coroutines and the map tasks
 * read and write. createMapTask turns each room's code into its task.
 */
#include "game/event/cEvent09.h"
#include "game/event/cEvent09MapTask.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/framework/cGameData.h"
#include "game/framework/cWork.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/gimmick/cDemoMap09.h"
#include "game/gimmick/cGmkBs10Copies.h"
#include "game/gimmick/cGmkBs10Ostric.h"
#include "game/gimmick/cGmkBs10Vekkel.h"
#include "game/player/cPlWork.h"

namespace
{
using cEvent09Grids = cRoomGrids<cEvent09::kRoomColumns, cEvent09::kRoomRows>;
using cEvent09RoomCell = cEvent09Grids::cCell;
using cFrames = cEventBase::IceCoArgsframes;
using cWipe = cEventBase::IceCoArgsseqFade;

/// The warp rooms (the shaft from the start down to the gate, the room the scene leaves the player in, and
/// the far warp room), the three members' battle rooms and the boss's rooms.
constexpr cEvent09RoomCell kEvent09MapTaskCells[] = {
    {10, 2, cEvent09::kCodeWarp},    {2, 8, cEvent09::kCodeWarp},   {2, 9, cEvent09::kCodeWarp},
    {2, 10, cEvent09::kCodeWarp},    {5, 10, cEvent09::kCodeWarp},  {10, 10, cEvent09::kCodeCorvia},
    {17, 10, cEvent09::kCodeCorvia}, {1, 6, cEvent09::kCodeOstric}, {12, 10, cEvent09::kCodeOstric},
    {6, 6, cEvent09::kCodeVekkel},   {10, 3, cEvent09::kCodeBoss},  {11, 3, cEvent09::kCodeBoss}};

// The placement file, text table and sound group go together to stageSetUpOf when init builds the
// stage.
constexpr const char* kEvent09Placement = "map09.stb";
constexpr const char* kEvent09TextTable = "Map09.ttb";
constexpr const char* kEvent09SoundGroup = "GROUP_ST_09";

/// The door scene's waits, frames.
constexpr float kEvent09QuickFade = 1.0f;
// The door scene's holds in order: 90 before the copies stand apart, 120 after the music starts,
// then 60 before the gate opens, and 180 while it opens. Music and gate are therefore 120 + 60 =
// 180 frames apart.
constexpr float kBeforeStanding = 90.0f;
constexpr float kAfterMusic = 120.0f;
constexpr float kBeforeOpening = 60.0f;
constexpr float kOpening = 180.0f;
/// Wipes: covering and revealing from the centre.
constexpr int32_t kEvent09WipeCover = 4;
constexpr int32_t kEvent09WipeReveal = 5;
// The motion number the door scene gives the gate; the warp scene gives the same gate motions 1
// and 3.
constexpr uint32_t kGateOpen = 2;
// The door scene and its skip both switch to character 1, which is also kProgressCharacters[5], so
// a rebuild at progress 5 keeps the same member.
constexpr int32_t kFirstMember = 1;
// The facing given to placePlayer; the member table uses −1 for the other side.
constexpr float kEvent09FaceRight = 1.0f;

// Null when the data manager is missing; init then sets no current member.
cGameData* event09CurrentRecord()
{
    const sDataManager* data = sDataManager::instance();
    return data != nullptr ? data->getGameData(sDataManager::kCurrentSlot) : nullptr;
}

bool isPauseHeld()
{
    // Held pause is read whatever the scene's input lock: the scenes run with play locked.
    const sApplication* app = sApplication::instance();
    return app != nullptr && app->isButtonHeld(cEvent09::kButtonPause);
}
} // namespace

// ---- The scenes' cast ----

cGmkBs10Character* cEvent09Cast::copyOf(const IceWeakLink<cWork>& link)
{
    // dynamic_cast turns a null from the link into null and also gives null for a work of another
    // type, so callers treat both as the copy being gone.
    return dynamic_cast<cGmkBs10Character*>(link.get());
}

void cEvent09Cast::placeCast(cEventBase* event)
{
    // The copies stand on the gate's floor at y 1952: Corvia on the gate's x of 1000, with Ostric
    // at 960 and Vekkel at 1040, 40 to either side.
    gate.set(cDemoMap09::create(kGatePos));
    // With a null event the gate and copies are still made; only the clamp and camera are left as
    // they were.
    if (event != nullptr)
    {
        event->setPlayerScreenClamp(true);
        event->setCameraTarget(kCastCamera, false);
    }
    copyCorvia.set(cGmkBs10Corvia::create(kGatePos, kCopyHitGroup));
    copyOstric.set(cGmkBs10Ostric::create({kOstricX, kGatePos.y, 0.0f}, kCopyHitGroup));
    copyVekkel.set(cGmkBs10Vekkel::create({kVekkelX, kGatePos.y, 0.0f}, kCopyHitGroup));
}

void cEvent09Cast::faceCopiesLeft()
{
    // Each copy faces a point one unit to its own left, so only the direction matters, whatever
    // its x.
    forEachCopy([](cGmkBs10Character& copy) { copy.faceTowardX(copy.getPos().x - 1.0f); });
}

void cEvent09Cast::standApart()
{
    if (cGmkBs10Character* corvia = copyOf(copyCorvia))
    {
        corvia->setMotionStandBack();
        corvia->faceTowardX(kGatePos.x);
    }
    // Ostric is not turned, so it keeps the left facing from faceCopiesLeft.
    if (cGmkBs10Character* ostric = copyOf(copyOstric))
    {
        ostric->setMotionStandAside();
    }
    if (cGmkBs10Character* vekkel = copyOf(copyVekkel))
    {
        vekkel->setMotionStandAside();
        vekkel->faceTowardX(kGatePos.x);
    }
}

void cEvent09Cast::releaseCast()
{
    // Only the release flag is set; no requestEnd is sent. The gate is asked to finish only when
    // the link holds a cDemoMap09.
    forEachCopy([](cGmkBs10Character& copy) { copy.flags |= cGmkBs10Character::kReleaseRequest; });
    if (auto* made = dynamic_cast<cDemoMap09*>(gate.get()))
    {
        made->requestFinish();
    }
}

void cEvent09Cast::endCast()
{
    // Called from the destructor and from the scenes' clean-up, so it can meet copies already
    // released; each copy still there is flagged and ended. The gate is ended whatever type it is.
    forEachCopy(
        [](cGmkBs10Character& copy)
        {
            copy.flags |= cGmkBs10Character::kReleaseRequest;
            copy.requestEnd();
        });
    if (cWork* made = gate.get())
    {
        made->requestEnd();
    }
}

// ---- The event ----

const cEvent09::RoomGrid cEvent09::kMapTaskCodes = cEvent09Grids::make(kCodePlain, kEvent09MapTaskCells);
// Every room gets camera lock 0. Each set-layer grid holds a single number for all rooms: 1, 2 and
// 3.
const cEvent09::RoomGrid cEvent09::kCameraLocks = cEvent09Grids::make(0x00);
const std::array<cEvent09::RoomGrid, 3> cEvent09::kSetLayerNumbers = {
    cEvent09Grids::make(1), cEvent09Grids::make(2), cEvent09Grids::make(3)};

// The loop gets its start and play phases and the warp music.
cEvent09::cEvent09(const cSceneStageParams& params)
    : cEventStageLoop(params, {kPhaseStart, kPhasePlay, kWarpBgm, false})
{
}

cEvent09::~cEvent09()
{
    // The copies still alive are ended first. The list's references to the sprite sets loaded by
    // loadOSB are then dropped.
    endCast();
    heldSpriteSets.clear();
}

cEventBase* cEvent09::make(const cSceneStageParams& params)
{
    return new cEvent09(params);
}

cEvent09* cEvent09::running()
{
    return cWork::castTo<cEvent09>();
}

int32_t cEvent09::characterFor(int32_t progress)
{
    // Out-of-range values give −1. For example, progress 2 gives 2, 4 gives 1, and 6 or −1 gives
    // −1.
    return progress >= 0 && progress < static_cast<int32_t>(kProgressCharacters.size())
               ? kProgressCharacters[static_cast<size_t>(progress)]
               : -1;
}

int32_t cEvent09::musicFor(int32_t progress)
{
    // Progress 0 gives music 11, 4 and 5 give 12, and any other value, 1–3 included, gives 29.
    if (progress == kProgressStart)
    {
        return kWarpBgm;
    }
    return progress == kProgressThirdWon || progress == kProgressDoor ? kDoorBgm : kMemberBgm;
}

void cEvent09::playSolo()
{
    cPlWork::lockCharacterChange(cPlWork::getPlayerLink());
    if (sGameManager* game = sGameManager::instance())
    {
        // The wiped bit is ORed in, so the run flags already set stay set.
        game->setRunFlags(game->getRunFlags() | sGameManager::kRunFlagPartyWiped);
    }
}

void cEvent09::playWarpSounds()
{
    (void)playSe(kWarpSeA, kWarpSeAFlags);
    (void)playSe(kWarpSeB, kWarpSeBFlags);
}

void cEvent09::stopWarpSequences()
{
    // Without a scroll the fades are not stopped, but Boss_Normal is still played.
    if (IceScroll* scroll = getScroll())
    {
        scroll->stopSequence(IceNameHash(kFadeOutSequence));
        scroll->stopSequence(IceNameHash(kFadeInSequence));
    }
    playMapSequence(kBossNormalSequence);
}

bool cEvent09::init(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<IceCoArgsbuildStage> build;
        int32_t character = -1;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsinit);
    // A scene cut off by a death takes its cast away before the stage is built again.
    killTaskGroup(kGroupDoorSkip);
    killTaskGroup(kGroupDoor);
    // Clearing the guard lets otherPhase launch the door scene again if phase 3 comes back after
    // the rebuild.
    mDoorRunning = false;
    // Without a record no character is put in front: the player the stage makes plays on.
    if (cGameData* record = event09CurrentRecord(); record != nullptr && characterFor(progress) >= 0)
    {
        // lo->character stays −1 without a record, which also skips the change request after the
        // build.
        lo->character = characterFor(progress);
        record->setCurrentMember(lo->character);
    }
    // The build arguments are held in the frame's locals so `built` can still be read after the
    // call returns.
    lo->build = new IceCoArgsbuildStage(
        args->restart, stageSetUpOf<cEvent09>(kEvent09Placement, kEvent09TextTable, kEvent09SoundGroup));
    ICE_CO_CALL(&cEventBase::buildStage, lo->build);
    // A failed build ends init before the map sequence, the character change and solo play.
    if (!lo->build->built)
    {
        ICE_CO_END();
    }
    playMapSequence(kBossNormalSequence);
    // The stage made its player from the record, so it is that member already; a change to the same member
    // would make a new player, which does not keep the character lock set below.
    if (lo->character >= 0 && cPlWork::getCharacter(cPlWork::getPlayerLink()) != lo->character)
    {
        requestCharacterChange(lo->character);
    }
    // isSolo holds for every progress but 0 and 5, so neither the warp nor the door start locks
    // characters.
    if (isSolo(progress))
    {
        playSolo();
    }
    ICE_CO_FINISH();
}

bool cEvent09::stageMain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Input comes back in a boss rush too.
    setInputLock(false);
    if (sGameManager* game = sGameManager::instance())
    {
        game->setStageEntered(1);
        game->setCounting(true);
    }
    setBossState(kBossIdle);
    for (;;)
    {
        // Polled once per resume. Progress 4 is moved to 5 before the phase switch, so a rebuild
        // during the door scene starts with characterFor(5) = 1, musicFor(5) = 12 and no solo
        // lock.
        if (getPhase() == kPhaseEnded)
        {
            ICE_CO_END();
        }
        if (progress == kProgressThirdWon)
        {
            progress = kProgressDoor;
            setPhase(kPhaseDoor);
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cEvent09::otherPhase()
{
    // The guard keeps a second call during phase 3 from launching another door scene while one
    // runs.
    if (getPhase() != kPhaseDoor || mDoorRunning)
    {
        return;
    }
    mDoorRunning = true;
    // The wrapper runs in group 130, which init kills; openDoor itself runs in group 129.
    launchCoroutine(&cEvent09::doorTurn, new IceCoArgs, kGroupDoorSkip);
}

bool cEvent09::doorTurn(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cEvent09::openDoorSkip, new IceCoArgs);
    mDoorRunning = false;
    // Play is restored only if the phase is still 3; any other phase, such as −1, is left as it
    // is.
    if (getPhase() == kPhaseDoor)
    {
        setPhase(kPhasePlay);
    }
    ICE_CO_FINISH();
}

void cEvent09::playDoorMusic()
{
    playBgm(kDoorBgm);
    // doorMusic tells the skip path that the door music has already started.
    doorMusic = 1;
}

bool cEvent09::openDoorSkip(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Cleared before openDoor starts, so afterwards it shows whether openDoor reached its music.
    doorMusic = 0;
    launchCoroutine(&cEvent09::openDoor, new IceCoArgs, kGroupDoor);
    for (;;)
    {
        if (isPauseHeld())
        {
            break;
        }
        // openDoor's last step sets doorDone; the wrapper then only reveals the screen and ends.
        if (doorDone != 0)
        {
            ICE_CO_CALL(&cEventBase::seqFade, new cWipe(kEvent09WipeReveal));
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    // The skip: dark at once, the scene ended (its clean-up takes the cast away), character 1 where the
    // scene would have left it. Play time, input and doorDone are left to stageMain.
    ICE_CO_CALL(&cEventBase::fadeOut, new cFrames(kEvent09QuickFade));
    killTaskGroup(kGroupDoor);
    cPlWork::requestCharacterChange(cPlWork::getPlayerLink(), kFirstMember);
    placePlayer(kDoorEnd, kEvent09FaceRight);
    // A frame passes between the change request and the demo-control toggle.
    ICE_CO_YIELD();
    cPlWork::startDemoControl(cPlWork::getPlayerLink());
    cPlWork::setVisible(cPlWork::getPlayerLink(), true);
    setCameraFixedMode(false);
    cPlWork::endDemoControl(cPlWork::getPlayerLink());
    if (doorMusic == 0)
    {
        playDoorMusic();
    }
    ICE_CO_CALL(&cEventBase::seqFade, new cWipe(kEvent09WipeReveal));
    ICE_CO_FINISH();
}

bool cEvent09::openDoor(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The screen goes dark in one frame, so the loading and placing below happen unseen.
    ICE_CO_CALL(&cEventBase::fadeOut, new cFrames(kEvent09QuickFade));
    // This goes through this class's loadOSB, so the sets stay in heldSpriteSets while the event
    // lives.
    ICE_CO_CALL(&cEvent09::loadOSB, new IceCoArgsloadOSB({kSceneSets}));
    cPlWork::startDemoControl(cPlWork::getPlayerLink());
    // Demo control begins first; the player is placed only once it has left bat form.
    while (cPlWork::isBatForm(cPlWork::getPlayerLink()))
    {
        ICE_CO_YIELD();
    }
    placePlayer(kGatePos, kEvent09FaceRight);
    placeCast(this);
    // The copies are turned only after they have lived a frame.
    ICE_CO_YIELD();
    faceCopiesLeft();
    ICE_CO_CALL(&cEventBase::waitProc, new cFrames(kBeforeStanding));
    standApart();
    cPlWork::setVisible(cPlWork::getPlayerLink(), false);
    ICE_CO_CALL(&cEventBase::seqFade, new cWipe(kEvent09WipeReveal));
    playDoorMusic();
    ICE_CO_CALL(&cEventBase::waitProc, new cFrames(kAfterMusic));
    ICE_CO_CALL(&cEventBase::waitProc, new cFrames(kBeforeOpening));
    // The gate is opened only when its link holds a cDemoMap09.
    if (auto* made = dynamic_cast<cDemoMap09*>(gate.get()))
    {
        made->setGateMotion(kGateOpen);
    }
    ICE_CO_CALL(&cEventBase::waitProc, new cFrames(kOpening));
    ICE_CO_CALL(&cEventBase::seqFade, new cWipe(kEvent09WipeCover));
    // While the cover wipe hides the screen, the player moves to kDoorEnd before demo control
    // ends.
    placePlayer(kDoorEnd, kEvent09FaceRight);
    cPlWork::endDemoControl(cPlWork::getPlayerLink());
    cPlWork::setVisible(cPlWork::getPlayerLink(), true);
    // The cast is only released here; the clean-up block below ends whatever is left.
    releaseCast();
    cPlWork::requestCharacterChange(cPlWork::getPlayerLink(), kFirstMember);
    if (sGameManager* game = sGameManager::instance())
    {
        game->resume();
    }
    setInputLock(false);
    setBossState(kBossIdle);
    // openDoorSkip polls this flag to finish with its reveal wipe.
    doorDone = 1;
    ICE_CO_END();
    ICE_CO_CLEANUP();
    endCast();
    ICE_CO_FINISH();
}

bool cEvent09::loadOSB(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<IceCoArgsloadOSB> load;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsloadOSB);
    // The callee's own block: a frame's block reads ended once that frame has ended.
    lo->load = new IceCoArgsloadOSB(args->texts);
    // `keep` points at the event's list, so the loaded sets outlive this coroutine.
    lo->load->keep = &heldSpriteSets;
    ICE_CO_CALL(&cEventBase::loadOSB, lo->load);
    ICE_CO_FINISH();
}

IceTask* cEvent09::createMapTask(IceScroll::IceMapTaskLayer& /*layer*/, IceScroll& scroll, uintptr_t user,
                                 uint8_t code)
{
    // `user` carries the event as a cEventBase pointer and is cast down without a check, so the
    // scroll must be registered by a cEvent09.
    auto* event = static_cast<cEvent09*>(reinterpret_cast<cEventBase*>(user));
    if (code == kCodeWarp)
    {
        return new cEvent09MapTaskWarp(&scroll, event);
    }
    if (code == kCodeBoss)
    {
        return new cEvent09MapTaskBoss(&scroll, event);
    }
    // Codes 0x20, 0x30 and 0x40 reach memberFor; any other code, kCodePlain included, gets a null
    // task.
    const cEvent09MapTaskMember::cMember* member = cEvent09MapTaskMember::memberFor(code);
    return member != nullptr ? new cEvent09MapTaskMember(&scroll, event, *member) : nullptr;
}

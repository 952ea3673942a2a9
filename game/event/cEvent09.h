#pragma once

#include "engine/core/IceRes.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceScroll.h"
#include "game/event/cEventStageLoop.h"

#include <array>
#include <cstdint>
#include <list>

class cGmkBs10Character;
class cWork;

/// The gate and the three copies standing before it, which both of the ninth stage's scenes place (the warp
/// scene and the door scene), weakly held, and what both scenes do with them.
class cEvent09Cast
{
public:
    /// The gate's place (the copies stand on its floor), the Ostric and Vekkel copies' x beside it, and the
    /// camera's view of them.
    static inline const IceVector3 kGatePos{1000.0f, 1952.0f, 0.0f};
    static constexpr float kOstricX = 960.0f;
    static constexpr float kVekkelX = 1040.0f;
    static inline const IceVector3 kCastCamera{952.0f, 2192.0f, 0.0f};
    /// Every copy the stage's scenes make takes part in hits of group 1.
    static constexpr uint32_t kCopyHitGroup = 1;

    /// The gate and the three copies at their places, the player kept on the screen and the camera snapped
    /// onto their view. The copies face left once they have lived a frame (faceCopiesLeft).
    void placeCast(cEventBase* event);
    void faceCopiesLeft();
    /// The Corvia copy stands back, the other two aside; Corvia and Vekkel turn toward the gate's x.
    void standApart();
    /// The scene's end: the copies dismissed (each hides and ends itself) and the gate asked to finish.
    void releaseCast();
    /// A scene's clean-up: the copies that are left dismissed and ended, the gate ended.
    void endCast();

    /// The copy behind `link`; null when it is gone.
    static cGmkBs10Character* copyOf(const IceWeakLink<cWork>& link);
    /// Runs `act` on each copy that is still there.
    template <class F> void forEachCopy(F act)
    {
        for (IceWeakLink<cWork>* link : {&copyCorvia, &copyOstric, &copyVekkel})
        {
            if (cGmkBs10Character* copy = copyOf(*link))
            {
                act(*copy);
            }
        }
    }

    IceWeakLink<cWork> copyCorvia;
    IceWeakLink<cWork> copyOstric;
    IceWeakLink<cWork> copyVekkel;
    IceWeakLink<cWork> gate;

protected:
    ~cEvent09Cast() = default;
};

/// The ninth stage's event. The three party members play the stage in turn: a warp scene first (the warp
/// room's task), then each member's battle in a room of its own, then the door scene that opens the way to
/// the stage's boss. `progress` says how far the stage has come, so a restart after a death resumes with
/// the right member: 0 before the warp, 1 after it, 2-4 after each member's battle, 5 once the door scene
/// has begun. Phases: 0 set-up, 1 the start, 2 play, 3 the door scene, −1 parked until a death rebuilds it.
class cEvent09 : public cEventStageLoop, public cEvent09Cast, public cStageRooms<19, 12>
{
public:
    static const RoomGrid kMapTaskCodes;
    static const RoomGrid kCameraLocks;
    static const std::array<RoomGrid, 3> kSetLayerNumbers;

    /// Map-task codes: the plain rooms, the warp rooms, the three members' battle rooms and the boss's.
    static constexpr uint8_t kCodePlain = 0x00;
    static constexpr uint8_t kCodeWarp = 0x10;
    static constexpr uint8_t kCodeCorvia = 0x20;
    static constexpr uint8_t kCodeOstric = 0x30;
    static constexpr uint8_t kCodeVekkel = 0x40;
    static constexpr uint8_t kCodeBoss = 0x80;
    /// Phases of the loop.
    static constexpr int32_t kPhaseStart = 1;
    static constexpr int32_t kPhasePlay = 2;
    static constexpr int32_t kPhaseDoor = 3;
    /// The stage's progress: before the warp, after it, after the three members' battles, the door begun.
    static constexpr int32_t kProgressStart = 0;
    static constexpr int32_t kProgressWarped = 1;
    static constexpr int32_t kProgressThirdWon = 4;
    static constexpr int32_t kProgressDoor = 5;
    /// Music: before the warp, for the members' battles, and from the door on.
    static constexpr int32_t kWarpBgm = 11;
    static constexpr int32_t kMemberBgm = 29;
    static constexpr int32_t kDoorBgm = 12;
    /// The character at each progress (−1: the record's own is kept).
    static constexpr std::array<int32_t, 6> kProgressCharacters = {-1, 1, 2, 3, 1, 1};
    /// The door scene's task group (the skip ends it) and the group its skippable wrapper runs in.
    static constexpr uint32_t kGroupDoor = 129;
    static constexpr uint32_t kGroupDoorSkip = 130;
    /// The logical button that skips a scene while held: pause.
    static constexpr int32_t kButtonPause = 8;
    /// Where the door scene leaves the player: before the way to the stage's boss.
    static inline const IceVector3 kDoorEnd{3240.0f, 1472.0f, 0.0f};
    /// The sprite sets both scenes load (one list for every language).
    static constexpr const char* kSceneSets =
        "Ending00.osb/Patch:EndingText00.osb/Demo_bs09.osb/Set30_01.osb/Set30_02.osb";
    /// The pair of sounds the warp plays, by hash, with their flags.
    static constexpr uint32_t kWarpSeA = 0x908C9BA4u;
    static constexpr uint16_t kWarpSeAFlags = 0x8003;
    static constexpr uint32_t kWarpSeB = 0x908DE3E8u;
    static constexpr uint16_t kWarpSeBFlags = 0x8004;
    /// The map's animations the scenes use.
    static constexpr const char* kBossNormalSequence = "Boss_Normal";
    static constexpr const char* kFadeOutSequence = "Fade_Out";
    static constexpr const char* kFadeInSequence = "Fade_In";

    explicit cEvent09(const cSceneStageParams& params);
    ~cEvent09() override;
    static cEventBase* make(const cSceneStageParams& params);

    /// The character the stage puts in front at `progress` (−1 for none); the music its start plays.
    static int32_t characterFor(int32_t progress);
    static int32_t musicFor(int32_t progress);
    /// Whether the stage locks character changes and counts the party wiped at the first death.
    static bool isSolo(int32_t progress) { return progress != kProgressStart && progress != kProgressDoor; }
    /// The running stage-9 event; null without one.
    static cEvent09* running();

    /// Loads the stage and registers its rooms with the member of the progress in front; returns once the
    /// first set layers are ready, or at once when the stage could not be built.
    bool init(IceContext& ctx, IceContext::Stack& st) override;
    /// The music of the progress.
    int32_t startMusic() const override { return musicFor(progress); }
    /// Play: input free, the stage entered, play time counting, the boss hand-shake at rest; returns once
    /// the phase is −1, or starts the door scene (phase 3) once the third member has won.
    bool stageMain(IceContext& ctx, IceContext::Stack& st) override;
    /// Phase 3: the door scene, and play again after it.
    void otherPhase() override;

    /// The door scene, skippable by holding pause: a skip ends the scene and puts character 1 where it
    /// would have left it.
    bool openDoorSkip(IceContext& ctx, IceContext::Stack& st);
    /// The door scene (task group 129): the party before the gate, the gate opening, the player placed
    /// before the way to the boss. Its clean-up takes the copies and the gate away.
    bool openDoor(IceContext& ctx, IceContext::Stack& st);
    /// Loads sprite sets and keeps them while the event lives (cEventBase::IceCoArgsloadOSB); a set that
    /// fails is logged by name and skipped.
    bool loadOSB(IceContext& ctx, IceContext::Stack& st);

    /// The stage's map-task factory; `user` is the event: the warp rooms', the members' battle rooms' and the
    /// boss rooms' tasks.
    static IceTask* createMapTask(IceScroll::IceMapTaskLayer& layer, IceScroll& scroll, uintptr_t user,
                                  uint8_t code);

    /// The warp's pair of sounds.
    static void playWarpSounds();
    /// The map's warp animations stopped and its resting one started again.
    void stopWarpSequences();
    /// One member plays alone: character changes locked, and the party counts as wiped at the first death.
    static void playSolo();

    int32_t progress = kProgressStart;
    uint8_t doorDone = 0;
    uint8_t doorMusic = 0;
    std::list<IceRes::SPtr> heldSpriteSets;

private:
    /// Runs the door scene's wrapper, then play again.
    bool doorTurn(IceContext& ctx, IceContext::Stack& st);
    /// Music 12 for the door, once.
    void playDoorMusic();

    bool mDoorRunning = false;
};

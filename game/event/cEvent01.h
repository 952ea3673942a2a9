#pragma once

#include "engine/core/IceRes.h"
#include "engine/core/IceShared.h"
#include "engine/world/IceScroll.h"
#include "game/event/cEventStageLoop.h"

#include <array>
#include <cstdint>
#include <list>

class IceVector3;
class cWork;

/// The first stage's event: it builds the stage, registers its room grids, runs the stage's start and its
/// main loop, and gives its rooms their map tasks. It runs the story stages' phase loop with a phase of its
/// own: 0 loading, 1 the opening seen, 2 the start, 3 play; −1 parks it until a death sets it back to 0.
class cEvent01 : public cEventStageLoop, public cStageRooms<13, 11>
{
public:
    /// The room grids: map-task codes, camera locks, and the layer numbers of set-layer slots 0, 1 and 2.
    static const RoomGrid kMapTaskCodes;
    static const RoomGrid kCameraLocks;
    static const std::array<RoomGrid, 3> kSetLayerNumbers;

    /// Map-task codes: the vehicle ride's boarding room and the boss's rooms.
    static constexpr uint8_t kCodeBoarding = 0x40;
    static constexpr uint8_t kCodeBoss = 0x80;
    /// Phases of the loop.
    static constexpr int32_t kPhaseOpeningSeen = 1;
    static constexpr int32_t kPhaseStart = 2;
    static constexpr int32_t kPhasePlay = 3;
    /// The progress flag of a save slot that has seen the opening.
    static constexpr int32_t kFlagOpeningSeen = 30;
    /// Music of the stage.
    static constexpr int32_t kStageBgm = 14;
    /// Past this x and below this y the way back left is closed: the scroll stops at the x.
    static constexpr float kNoReturnX = 3600.0f;
    static constexpr float kNoReturnMaxY = 500.0f;

    explicit cEvent01(const cSceneStageParams& params);
    ~cEvent01() override;
    static cEventBase* make(const cSceneStageParams& params);

    /// Loads the stage and registers its rooms; returns once the first set layers are ready, or at once
    /// when the stage could not be built (the event then leaves for the title).
    bool init(IceContext& ctx, IceContext::Stack& st) override;
    /// The opening when it is due (phase 1 after it), else straight to the start.
    bool afterInit(IceContext& ctx, IceContext::Stack& st) override;
    /// Phase 1: the opening is marked seen in the record, and the start follows.
    void otherPhase() override;
    /// Past the no-return line the player is kept on the screen and the camera east of the line.
    void playFrame() override;

    /// The stage's map-task factory; `user` is the event.
    static IceTask* createMapTask(IceScroll::IceMapTaskLayer& layer, IceScroll& scroll, uintptr_t user,
                                  uint8_t code);

    bool isOpeningDone() const { return mOpeningDone != 0; }

    // The opening, played the first time a save slot enters the stage.

    /// The cut-scene runs in this task group while its watcher runs in the sequence's; ending the group ends
    /// the cut-scene.
    static constexpr uint32_t kGroupOpening = 129;
    /// Music of the opening; the cue the character's pose plays on channel 1 at priority 0x80.
    static constexpr int32_t kOpeningBgm = 35;
    static constexpr uint32_t kPoseCue = 0xAF8340F9u;
    static constexpr uint16_t kPoseCueFlags = 0x8001;
    /// Held, the pause button skips the opening.
    static constexpr int32_t kButtonPause = 8;
    /// The sprite sets of the opening, one list.
    static constexpr const char* kOpeningSets =
        "Openingext00.osb/Patch:Openingext00_en.osb/BG00.osb/Set38_01.osb";

    /// What the opening asks of the scripted copy of the first character: Torhaven's copy by default; a
    /// test may put a scripted one in its place.
    enum class cCopyMotion
    {
        kStay,
        kPose,
        kStandAside,
    };
    struct cOpeningCopyOps
    {
        /// The copy at `position`, attached under the gimmick layer; null when none could be made.
        cWork* (*create)(const IceVector3& position);
        /// Plays the motion from its start.
        void (*setMotion)(cWork& copy, cCopyMotion motion);
        /// Whether the copy's sprite holder has a motion that has not finished.
        bool (*isMotionPlaying)(cWork& copy);
        /// Asks the copy to hide and end itself on its next frame.
        void (*dismiss)(cWork& copy);
    };
    /// Null gives the game's copy back.
    static void setOpeningCopyOps(const cOpeningCopyOps* ops);
    static const cOpeningCopyOps& getOpeningCopyOps();

    /// The watchers of the normal and the nightmare opening: each starts its cut-scene in kGroupOpening and
    /// returns when it has ended or when held pause has skipped it.
    bool demoSkip(IceContext& ctx, IceContext::Stack& st);
    bool nightmareDemoMain(IceContext& ctx, IceContext::Stack& st);
    /// The cut-scenes.
    bool opDemo(IceContext& ctx, IceContext::Stack& st);
    bool nightmareDemo(IceContext& ctx, IceContext::Stack& st);
    /// Loads the sprite sets of cEventBase::IceCoArgsloadOSB and keeps them for the event's life; a set
    /// that does not load is logged and passed over.
    bool loadOSB(IceContext& ctx, IceContext::Stack& st);

    cWork* getOpeningCopy() const { return mOpeningCopy.get(); }
    const std::list<IceRes::SPtr>& getHeldSpriteSets() const { return mHeldSpriteSets; }

private:
    /// Arguments of watchOpening: which of the two cut-scenes it starts and watches.
    struct IceCoArgswatchOpening : IceCoArgs
    {
        explicit IceCoArgswatchOpening(bool isNightmare) : nightmare(isNightmare) {}
        bool nightmare;
    };
    /// The body both watchers share.
    bool watchOpening(IceContext& ctx, IceContext::Stack& st);

    /// The scripted copy of the character the opening makes.
    IceWeakLink<cWork> mOpeningCopy;
    std::list<IceRes::SPtr> mHeldSpriteSets;
    uint8_t mOpeningDone = 0;
};

#pragma once

#include "engine/core/IceJSONValue.h"
#include "engine/core/IceRes.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceTask.h"
#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "engine/platform/IceSSoundEng.h"
#include "engine/world/IceScroll.h"
#include "engine/world/IceSetLayer.h"
#include "game/framework/cDebugPrint.h"
#include "game/framework/cStageEvent.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <list>
#include <map>
#include <string>
#include <vector>

class cHudScreenMask2;
class cHudWork;
class cScene;
class cSceneManager;
class cSceneParams;
class cSceneStageParams;
class cTaskCamera;
class cWork;

/// The stage event: the task that runs one stage while it is played. It holds the stage's resources, its
/// player, HUD and scroll map, the state words the bosses, map tasks and gimmicks coordinate through (kept in
/// its base, cStageEvent, which is all the works see of it), and the services they call; each stage's event
/// (derived from it) runs the stage's own sequence.
///
/// The rooms of a stage as its event class takes them on: Columns × Rows rooms, row 0 at the bottom, and the
/// grid of one byte a room its map-task codes, camera locks and set-layer numbers are kept in.
template <int32_t Columns, int32_t Rows> struct cStageRooms
{
    static constexpr int32_t kRoomColumns = Columns;
    static constexpr int32_t kRoomRows = Rows;
    static constexpr int32_t kRoomCount = Columns * Rows;
    using RoomGrid = std::array<uint8_t, static_cast<size_t>(kRoomCount)>;
};

/// What a stage's event does: its constructor launches its sequence in group 0 (so it runs before the HUD
/// update of group 512), which loops on the phase, one turn a frame. In phase 0 it calls its init with
/// whether the game manager's stage-entered word is set (a re-entry after a death): init locks input, starts
/// the stage in the game manager, loads the stage and registers its rooms, and yields until no set-layer load
/// is pending. Then the stage's start runs and its stageMain, which begins play (beginPlay) and returns once
/// the phase is −1. A death sets the phase back to 0, so the stage is built again.
class cEventBase : public cStageEvent, public cDebugPrint
{
public:
    /// Task groups: the stage's sequence and flows, and the per-frame HUD update after them.
    static constexpr uint32_t kGroupSequence = 0;
    static constexpr uint32_t kGroupPostProc = 512;

    /// Stage indices that have a stage event.
    static constexpr int32_t kFirstStageIndex = 0;
    static constexpr int32_t kLastStageIndex = 9;
    /// The stage-clear achievements: stage index i of 0..7 unlocks entry kFirstStageClearAchievement + i.
    static constexpr int32_t kFirstStageClearAchievement = 7;
    static constexpr int32_t kLastAchievementStageIndex = 7;
    /// Wipes at or past this index do nothing.
    static constexpr int32_t kWipeCount = 8;
    /// The wipe mask's draw priority and the task layer it runs under.
    static constexpr int32_t kWipePriority = 24;
    static constexpr int32_t kWipeLayer = 18;
    /// The one-frame scene fade a wipe is paired with.
    static constexpr float kWipeSceneFadeFrames = 1.0f;

    /// Which placement layer one set-layer slot shows: the layer of the room the camera is in, retired and
    /// replaced as the camera moves between rooms of different numbers.
    class cSetLayerControl : public IceTSharedInstance<cSetLayerControl>
    {
    public:
        using SPtr = IceTSharedPointer<cSetLayerControl>;

        explicit cSetLayerControl(cEventBase* owner) : mOwner(owner) {}

        /// Removes the layer last asked for from the scene, raises the owner's pending count and makes the
        /// layer `name`: the new pending layer, or null when the placement data has no layer of that name.
        IceSetLayer* load(const IceVariant& name);
        /// Asks every object of the current layer to end, also those that left the layer's bookkeeping.
        void retire();
        /// The pending layer becomes the current one.
        void commit();

        cEventBase* getOwner() const { return mOwner; }
        /// The event going away leaves its controls without an owner: counts are no longer kept.
        void forgetOwner() { mOwner = nullptr; }
        IceSetLayer* getCurrentLayer() const { return mCurrentLayer.get(); }
        IceSetLayer* getPendingLayer() const { return mPendingLayer.get(); }
        const IceVariant& getCurrentName() const { return mCurrentName; }

    private:
        cEventBase* mOwner;
        IceTSharedPointer<IceSetLayer> mCurrentLayer;
        IceTSharedPointer<IceSetLayer> mPendingLayer;
        IceVariant mCurrentName{""};
    };

    /// Arguments of the waits and fades: frames of the scene's time.
    struct IceCoArgsframes : IceCoArgs
    {
        explicit IceCoArgsframes(float f) : frames(f) {}
        float frames;
    };
    /// A wait on a work the stage should hold (the boss, the ride, the recruitable) logs once after this many
    /// frames and goes on waiting.
    static constexpr int32_t kMissingWorkLogFrames = 1800;
    /// Arguments of waitFellow: the fellow states that end the wait, and what the recruitable should do,
    /// for the log line.
    struct IceCoArgswaitFellow : IceCoArgs
    {
        IceCoArgswaitFellow(std::initializer_list<int32_t> ends, const char* text) : what(text)
        {
            for (const int32_t state : ends)
            {
                if (count < states.size())
                {
                    states[count++] = state;
                }
            }
        }
        std::array<int32_t, 3> states = {};
        size_t count = 0;
        const char* what;
    };
    /// Arguments of initStage: the placement file, the stage's text table (named, not loaded) and the sound
    /// groups ("" for none, several joined by "/"). `failed` tells the caller that the stage could not be
    /// built (no placement, no scroll map) and the event has already left for the title.
    struct IceCoArgsinitStage : IceCoArgs
    {
        IceCoArgsinitStage(std::string set, std::string table, std::string groups)
            : placement(std::move(set)), textTable(std::move(table)), soundGroups(std::move(groups))
        {
        }
        std::string placement;
        std::string textTable;
        std::string soundGroups;
        bool failed = false;
    };
    /// The kinds of file the set-up loads one after the other.
    enum class cLoadKind : uint8_t
    {
        kSpriteSet,
        kSoundGroup,
        kTextTable,
    };
    /// Arguments of loadEach: the kind, and the names in the order they load.
    struct IceCoArgsloadEach : IceCoArgs
    {
        IceCoArgsloadEach(cLoadKind k, std::vector<std::string> n) : kind(k), names(std::move(n)) {}
        cLoadKind kind;
        std::vector<std::string> names;
        /// When given, the loaded files are appended here instead of entering the event's name-keyed ones.
        std::list<IceRes::SPtr>* keep = nullptr;
    };
    /// Arguments of loadStageMap: the placement file; `loaded` tells the caller both files stand.
    struct IceCoArgsloadStageMap : IceCoArgs
    {
        explicit IceCoArgsloadStageMap(std::string set) : placement(std::move(set)) {}
        std::string placement;
        bool loaded = false;
    };
    /// Arguments of loadOSB: texts each naming one sprite set or several joined by "/".
    struct IceCoArgsloadOSB : IceCoArgs
    {
        explicit IceCoArgsloadOSB(std::vector<std::string> t) : texts(std::move(t)) {}
        std::vector<std::string> texts;
        /// When given, the loaded sets are appended here instead of entering the event's name-keyed sets.
        std::list<IceRes::SPtr>* keep = nullptr;
    };
    /// Arguments of stageStart: whether the banner may show (a first entry), and the music number.
    struct IceCoArgsstageStart : IceCoArgs
    {
        IceCoArgsstageStart(bool banner, int32_t music) : showBanner(banner), bgm(music) {}
        bool showBanner;
        int32_t bgm;
    };
    /// Arguments of seqFade.
    struct IceCoArgsseqFade : IceCoArgs
    {
        explicit IceCoArgsseqFade(int32_t i) : index(i) {}
        int32_t index;
    };
    /// Arguments of movePlayer: the walk's target within the player's room, and the facing after it.
    struct IceCoArgsmovePlayer : IceCoArgs
    {
        IceCoArgsmovePlayer(float x, uint8_t facing) : offsetX(x), faceLeft(facing) {}
        float offsetX;
        /// 0 right, any other value left.
        uint8_t faceLeft;
    };

    /// `params` is the stage scene's record (borrowed: the scene's stack entry holds it for the scene's
    /// life, which is longer than the event's). Launches main in group 0 and postProc in group 512.
    explicit cEventBase(const cSceneStageParams& params);
    ~cEventBase() override;

    /// The event of the record's stage index, unattached; null, with a log line naming stage and index, for
    /// an index outside 0-9 and for a stage whose event is not built.
    static cEventBase* createStageEvent(const cSceneStageParams& params);
    /// Makes the events in place of the stage classes; null takes it out. The test kit's seams set it.
    using cStageEventFactory = cEventBase* (*)(const cSceneStageParams& params);

    /// Starts music number n and sets every music channel that plays to full volume.
    static void playBgm(int32_t n);
    /// Whether the game manager runs a boss rush; false without one.
    static bool isBossRushRun();
    /// Whether the game manager's stage-entered word is set (a re-entry after a death).
    static bool isStageEntered();

    /// Yields forever: the stage runs in the other coroutines.
    bool main(IceContext& ctx, IceContext::Stack& st) override;

    /// Sets or clears the running scene's input lock: works read no buttons and the hit pass is restricted.
    void setInputLock(bool locked) override;
    /// While set, the restricted hit pass still lets groups 0 and 1 hit each other.
    virtual void setHitsDuringPause(bool enabled);
    /// Play begins: input unlocked (not in a boss rush), the stage marked entered and play time counting.
    virtual void beginPlay();
    /// A freezing contact and a strike at a map cell (world point), reported by the cell-hit gimmick of the
    /// flooding stages; their events act on them, the others ignore them.
    void stageRequestA(const IceVector3& point) override;
    void stageRequestB(const IceVector3& point) override;

    /// The scene switches, on the running scene's manager; each does nothing (and logs) without one. An id
    /// whose scene is not built meets the placeholder scene.
    void pushSubScene(int32_t id, cSceneParams* params, bool keepDrawing);
    void closeSubScene(int32_t count);
    void changeScene(int32_t id, cSceneParams* params);

    // The flows that carry a stage to its end. Each launcher starts its flow in group 0 and returns; the
    // others are called as sub-coroutines.

    /// The pause: refused while the phase is −1; otherwise gamePause runs and input is locked.
    void startGamePause() override;
    /// The player's death. One death flow runs at a time: a report while one runs is ignored, in every
    /// mode. In a boss rush playerDeadBossRush runs; otherwise a report while the phase is −1 is ignored
    /// unless the boss has just been defeated, and playerDead runs with the phase set to −1. Input locks.
    void launchPlayerDead() override;
    /// The clear: stageState 3, then stageClear (stageClearBossRush in a boss rush, and only with an
    /// active player).
    void startStageClear();
    /// Leaves the stage for the credits with a fade of `fadeFrames`; input locks.
    void startStageEnd(float fadeFrames);
    /// Leaves the stage for scene `sceneId` after wipe `wipe`; input locks.
    void startStageEndSeqFade(int32_t sceneId, int32_t wipe);
    bool isDeathFlowRunning() const { return mDeathFlowRunning != 0; }

    /// Arguments of stageEnd: the scene, its record (may be null) and the fade's frames.
    struct IceCoArgsstageEnd : IceCoArgs
    {
        IceCoArgsstageEnd(int32_t id, cSceneParams* record, float frames);
        ~IceCoArgsstageEnd() override;
        int32_t sceneId;
        IceTSharedPointer<cSceneParams> params;
        float fadeFrames;
    };
    /// Arguments of stageEndSeqFade: the scene, the wipe and the scene's record (may be null).
    struct IceCoArgsstageEndSeqFade : IceCoArgs
    {
        IceCoArgsstageEndSeqFade(int32_t id, int32_t wipeIndex, cSceneParams* record);
        ~IceCoArgsstageEndSeqFade() override;
        int32_t sceneId;
        int32_t wipe;
        IceTSharedPointer<cSceneParams> params;
    };
    /// Arguments of stageEndSetScene.
    struct IceCoArgsstageEndSetScene : IceCoArgs
    {
        IceCoArgsstageEndSetScene(int32_t id, cSceneParams* record);
        ~IceCoArgsstageEndSetScene() override;
        int32_t sceneId;
        IceTSharedPointer<cSceneParams> params;
    };

    /// The pause menu over the stage, and what its answer asks for.
    bool gamePause(IceContext& ctx, IceContext::Stack& st);
    /// The death: the music fades, the screen is covered and the stage cleared; a survivor of the party
    /// takes over, or a life is lost (the defeated screen while lives remain, else the game over).
    bool playerDead(IceContext& ctx, IceContext::Stack& st);
    /// The death in a boss rush: back to the hub with the next member, or the game over.
    bool playerDeadBossRush(IceContext& ctx, IceContext::Stack& st);
    /// What both deaths open with: the game pauses, the music fades, a hold, the wipe, the stage cleared.
    bool playerDeadOpening(IceContext& ctx, IceContext::Stack& st);
    /// Music 9 to its end, the tallies of weapon points, life and lives, then the clear pose.
    bool stageClear(IceContext& ctx, IceContext::Stack& st);
    bool stageClearBossRush(IceContext& ctx, IceContext::Stack& st);
    /// The player's clear pose; ends once its scripted part is over, with stageState back to play.
    bool clearPose(IceContext& ctx, IceContext::Stack& st);
    /// A stage that is ending: input locked and the play time stopped.
    void freezeForStageEnd();
    /// IceCoArgsstageEnd / IceCoArgsstageEndSeqFade: input locked, play time stopped, the fade or the
    /// wipe, then stageEndSetScene.
    bool stageEnd(IceContext& ctx, IceContext::Stack& st);
    bool stageEndSeqFade(IceContext& ctx, IceContext::Stack& st);
    /// IceCoArgsstageEndSetScene: the run written into the record, every object removed and the next
    /// scene: the map demo of the next stage for the stage map (8), the given scene otherwise; in a boss
    /// rush the hub, or the congratulations after the last boss.
    bool stageEndSetScene(IceContext& ctx, IceContext::Stack& st);
    /// Launches bossDeadDemoSoulOut in group 0.
    void startBossDeadDemoSoulOut() override;
    /// The fellow-select scene: stageState 2, then fellowSelectDemo in group 0 (the boss roads start it).
    void startFellowSelectDemo();
    /// The frame of the scene in which a recruitable character joins the party or is refused: the character
    /// drives fellowState from 2 on, the scene answers and ends with stageState back to play.
    bool fellowSelectDemo(IceContext& ctx, IceContext::Stack& st);
    /// Yields until fellowState is one of the arguments' states; logs once after kMissingWorkLogFrames.
    bool waitFellow(IceContext& ctx, IceContext::Stack& st);

    // Time, waits, wipes and scene fades.

    /// The frame factor times the running scene's time scale; the frame factor alone without a scene.
    static float getTimeStep();
    /// Counts up by the time step each frame and ends once the count reaches the frames (N yields for N).
    bool waitProc(IceContext& ctx, IceContext::Stack& st);
    /// Plays wipe `index` (0-7) on a new mask, paired with a one-frame scene fade; 8 or more does nothing.
    bool seqFade(IceContext& ctx, IceContext::Stack& st);
    /// The running scene manager's fades; each yields while the manager fades.
    bool fadeIn(IceContext& ctx, IceContext::Stack& st);
    bool fadeOut(IceContext& ctx, IceContext::Stack& st);
    bool fadeInWhite(IceContext& ctx, IceContext::Stack& st);
    bool fadeOutWhite(IceContext& ctx, IceContext::Stack& st);
    /// Ends the scene's live wipe mask, if any, and makes `mask` (may be null) the live one: a wipe left on
    /// screen would cover the one after it.
    void replaceWipeMask(cHudScreenMask2* mask);
    cHudScreenMask2* getWipeMask() const { return mWipeMask.get(); }

    // The player.

    /// The player the event holds, null once it is gone.
    cWork* getPlayer() const override;
    void setPlayer(cWork* player) override;
    /// Makes the player character of `index` (unattached; the caller attaches it under layer 4), or null
    /// while no character class exists for it. An index outside 0-3 makes character 0 without the entry.
    cWork* createPlayer(int32_t index, bool entry) override;
    /// What createPlayer makes the characters with, for the whole game; null makes none.
    using PlayerFactory = cWork* (*)(int32_t index, bool entry);
    static void setPlayerFactory(PlayerFactory factory) { sPlayerFactory = factory; }
    static PlayerFactory getPlayerFactory() { return sPlayerFactory; }
    void setPlayerScreenClamp(bool on);
    /// Moves the player onto the ground at `position`, facing left for a negative `facing`, and snaps the
    /// camera there.
    void placePlayer(const IceVector3& position, float facing);
    void requestCharacterChange(int32_t index);
    /// Has the player play its entry again, when there is one.
    void requestPlayerEntry() const;
    /// Launches movePlayer in group 0.
    void startMovePlayer(uint8_t faceLeft, float offsetX);
    /// A scripted walk to `offsetX` within the player's room, then the given facing and pad control back.
    bool movePlayer(IceContext& ctx, IceContext::Stack& st);
    /// The left edge of the room holding world x `x`: 0 without a scroll map.
    float roomLeftEdge(float x) const;

    // Stage set-up, start point and room grids.

    /// Loads the stage's placement, scroll map, sprite sets, sound groups and text tables, builds the scroll
    /// map, the player at its start point, the side panels and the in-stage HUD (IceCoArgsinitStage).
    bool initStage(IceContext& ctx, IceContext::Stack& st);
    /// Loads sprite sets one after the other into the event's sets (IceCoArgsloadOSB); a set that fails is
    /// logged by name and skipped.
    bool loadOSB(IceContext& ctx, IceContext::Stack& st);
    /// Loads files of one kind one after the other into the event's sets of that kind, or into the keep list
    /// (IceCoArgsloadEach); a file that fails is logged by name and skipped.
    bool loadEach(IceContext& ctx, IceContext::Stack& st);
    /// Loads the placement file (from the patch folder on the story stages) and then the scroll map it names
    /// (IceCoArgsloadStageMap); either one missing is logged and leaves `loaded` false.
    bool loadStageMap(IceContext& ctx, IceContext::Stack& st);
    /// Records a checkpoint, and the respawn point with it, when `priority` beats the recorded one (bytes
    /// compared unsigned, strictly greater wins); the game manager keeps the run's score for a restart.
    /// `facing` is −1.0 left, +1.0 right.
    void setCheckpoint(uint8_t priority, float x, float y, float z, float facing) override;
    /// Records only the respawn point, on the same rule.
    void setRespawnPoint(uint8_t priority, float x, float y, float z, float facing) override;
    /// Puts the player at its start: boss rush's own marker, else the respawn point, the checkpoint, or the
    /// marker "Start0".
    void selectStartMarker();
    /// Puts the player at the placement file's named position, facing right; false when there is none.
    bool setPlayerStartAtMarker(const char* name);
    /// Moves the player to (x, y) facing `facing` (+1.0 right, −1.0 left) and snaps the camera onto it.
    void setPlayerStart(float x, float y, float facing);
    /// Registers a grid of camera-lock bytes, `width` × `height` rooms (row 0 at the bottom), with the scroll
    /// map; the first argument is not read.
    void setRoomCameraLockTable(int32_t unused, const uint8_t* table, int32_t width, int32_t height);
    /// Registers the grid of layer numbers for set-layer slot `slot`.
    void setRoomSetLayerTable(uint8_t slot, const uint8_t* table, int32_t width, int32_t height);
    /// Copies `width` × `height` bytes into a new grid and registers it with the scroll map; nothing without
    /// a scroll map or for an empty table.
    void registerRoomGrid(const uint8_t* table, int32_t width, int32_t height,
                          IceScroll::MapTaskFactory factory, uintptr_t user);
    /// The camera-lock factory: pins the camera's limits to the room under the camera; makes no task.
    static IceTask* roomCameraLockFactory(IceScroll::IceMapTaskLayer& layer, IceScroll& scroll,
                                          uintptr_t user, uint8_t flags);
    /// The set-layer factory: a task for every code, `user` being the slot's control.
    static IceTask* createSetLayerTask(IceScroll::IceMapTaskLayer& layer, IceScroll& scroll, uintptr_t user,
                                       uint8_t code);
    /// Registers a stage's rooms with its scroll map: the map-task codes with the stage's factory (given
    /// the event), the camera locks and the layer numbers of set-layer slots 0 to 2; each grid `columns` ×
    /// `rows`.
    void registerStageRooms(const uint8_t* codes, IceScroll::MapTaskFactory factory, const uint8_t* locks,
                            const std::array<const uint8_t*, 3>& setLayers, int32_t columns, int32_t rows);
    /// Until the set layers the grids asked for have loaded: the grids make their tasks in the scroll map's
    /// next frame, so it yields once first.
    bool waitSetLayers(IceContext& ctx, IceContext::Stack& st);
    /// A stage's files and room grids, each grid `columns` × `rows`.
    struct cStageSetUp
    {
        const char* placement;
        const char* textTable;
        const char* soundGroup;
        const uint8_t* codes;
        IceScroll::MapTaskFactory factory;
        const uint8_t* locks;
        std::array<const uint8_t*, 3> setLayers;
        int32_t columns;
        int32_t rows;
    };
    /// A stage's set-up from its files and from what its event class declares: the room grids
    /// (kMapTaskCodes, kCameraLocks, kSetLayerNumbers, kRoomColumns × kRoomRows) and createMapTask.
    template <class Event>
    static cStageSetUp stageSetUpOf(const char* placement, const char* textTable, const char* soundGroup)
    {
        return {placement,
                textTable,
                soundGroup,
                Event::kMapTaskCodes.data(),
                &Event::createMapTask,
                Event::kCameraLocks.data(),
                {Event::kSetLayerNumbers[0].data(), Event::kSetLayerNumbers[1].data(),
                 Event::kSetLayerNumbers[2].data()},
                Event::kRoomColumns,
                Event::kRoomRows};
    }
    /// Arguments of buildStage; `built` tells the caller the stage stands (false: it could not be built and
    /// the event has left for the title).
    struct IceCoArgsbuildStage : IceCoArgs
    {
        IceCoArgsbuildStage(bool again, const cStageSetUp& stage) : restart(again), setUp(stage) {}
        bool restart;
        cStageSetUp setUp;
        bool built = false;
    };
    /// The set-up of a stage with nothing of its own to load: input locked, the game manager's stage
    /// started, the stage's files loaded and its rooms registered; returns once the first set layers are
    /// ready.
    bool buildStage(IceContext& ctx, IceContext::Stack& st);

    /// The stage's start: music, the wipe in, the banner on a first entry, the player's entry
    /// (IceCoArgsstageStart).
    bool stageStart(IceContext& ctx, IceContext::Stack& st);
    /// Gives up the stage for the title: the stage could not be built.
    void leaveForTitle();

    /// Set-layer loads in progress; the stage's set-up waits for 0.
    void raisePendingSetLayers();
    /// One load settled; the count never goes below 0.
    void settlePendingSetLayer();
    cSetLayerControl* findSetLayerControl(uint8_t slot) const;

    /// Told of every file the set-up asks for, in order ("osb", "sound", "ttb", "stb", "scb"). The test kit's
    /// seams set it.
    using cLoadObserver = void (*)(const char* kind, const char* name);

    uint8_t getCheckpointPriority() const { return mCheckpointPriority; }
    IceVector3 getCheckpointPos() const { return {mCheckpointPos[0], mCheckpointPos[1], mCheckpointZ}; }
    float getCheckpointFacing() const { return mCheckpointFacing; }
    uint8_t getRespawnPriority() const { return mRespawnPriority; }
    IceVector3 getRespawnPos() const { return {mRespawnPos[0], mRespawnPos[1], mRespawnZ}; }
    float getRespawnFacing() const { return mRespawnFacing; }
    const std::map<uint32_t, IceRes::SPtr>& getSpriteSets() const { return mSpriteSets; }
    const std::map<uint32_t, IceRes::SPtr>& getSoundGroups() const { return mSoundGroups; }
    const std::map<uint32_t, IceRes::SPtr>& getTextTables() const { return mTextTables; }

    // The camera: each does nothing (and logs) without a scene or camera.

    static cTaskCamera* getCamera();
    void getCameraPosition(IceVector3& out) const;
    void setCameraTarget(const IceVector3& position, bool smooth) override;
    /// The running scene's camera follow rate.
    void setCameraFollowRate(float rate) override;
    void setCameraFixedMode(bool on);
    bool isCameraCatchingUp() const;
    /// Shakes the running scene's camera on both axes; duration in frames.
    void cameraShake(float amplitude, float duration) override;

    /// Unless in a boss rush, unlocks the clear achievement of stages 0..7.
    void unlockStageClearAchievement() const override;
    /// Sets bossState to 10 and ends.
    bool bossDeadDemoSoulOut(IceContext& ctx, IceContext::Stack& st);
    /// Pushes the game state into the HUD every frame (pushHud), for the life of the event.
    bool postProc(IceContext& ctx, IceContext::Stack& st);
    /// One frame's push of the play time, score, life, lives, weapon points, faces, weapons and cursor into
    /// the in-stage HUD; nothing while the player or the HUD is missing.
    void pushHud();

    /// Removes every stage object before a rebuild or a scene change, at once: the area-change switch off,
    /// every current set layer's objects and every task carrying such a layer's tag, the boss-scene flag,
    /// the scroll map, the HUD and the player; then the running scene's update tasks are made afresh.
    void setAllRemove();
    /// Every task directly under one of the running scene's 32 layers that carries `tag` is detached at
    /// once (`immediate`) or asked to end.
    static void removeTaggedObjects(uint32_t tag, bool immediate);

    const cSceneStageParams& getStageParams() const { return *mStageParams; }
    int32_t getStageNo() const;
    int32_t getStageIndex() const;
    int32_t getPendingSetLayers() const { return mPendingSetLayers; }
    IceScroll* getScroll() const { return mScroll.get(); }
    void setScroll(IceScroll* scroll);
    cHudWork* getHud() const { return mHud.get(); }
    void setHud(cHudWork* hud);

    /// The bodies the event's and the map tasks' coroutines share, run on whichever task calls them. The
    /// wipe makes the mask under the running scene and, given an event, makes it that event's live mask.
    static bool runWipe(IceContext& ctx, IceContext::Stack& st, cEventBase* event);
    static bool runSceneFade(IceContext& ctx, IceContext::Stack& st, bool fadeOut, bool white);
    /// Starts one of the running manager's four fades; false (and a log line) without a manager.
    static bool startSceneFade(bool fadeOut, bool white, float frames);
    static bool isSceneFading();

private:
    friend class cTestSeams;
    static void setStageEventFactory(cStageEventFactory factory);
    static void setLoadObserver(cLoadObserver observer);

    static inline PlayerFactory sPlayerFactory = nullptr;

    /// The running scene; logs `what` and answers null without one.
    static cScene* sceneFor(const char* what);
    /// The steps of initStage once the files are loaded: the scroll map in `scene` (false, with a log line
    /// naming `placement`, when none could be made), the player at its start point, the side panels and the
    /// in-stage HUD.
    bool buildScroll(cScene* scene, const std::string& placement);
    /// The player made (null when none could be) and put at its start.
    cWork* buildPlayer(cScene& scene);
    void buildStageHud(cScene& scene, const cWork* player);
    /// Where loadEach puts the files of `kind`.
    std::map<uint32_t, IceRes::SPtr>& loadedOfKind(cLoadKind kind);
    static cSceneManager* managerFor(const char* what);
    // Members go in reverse order: the second value tree, the set-layer controls, the first tree, then the
    // text tables, sound groups and sprite sets (which may free them from the pool).
    const cSceneStageParams* mStageParams;
    std::map<uint32_t, IceRes::SPtr> mSpriteSets;
    std::map<uint32_t, IceRes::SPtr> mSoundGroups;
    std::map<uint32_t, IceRes::SPtr> mTextTables;
    /// Two value trees nothing reads; they live and go with the event.
    IceTSharedPointer<IceJSONValue> mJsonA;
    IceWeakLink<cWork> mPlayer;
    IceWeakLink<cHudWork> mHud;
    IceWeakLink<IceScroll> mScroll;
    std::map<uint8_t, cSetLayerControl::SPtr> mSetLayerControls;
    IceTSharedPointer<IceJSONValue> mJsonB;
    uint8_t mCheckpointPriority = 0;
    std::array<float, 2> mCheckpointPos{};
    float mCheckpointZ = 0.0f;
    float mCheckpointFacing = 0.0f;
    uint8_t mRespawnPriority = 0;
    std::array<float, 2> mRespawnPos{};
    float mRespawnZ = 0.0f;
    float mRespawnFacing = 0.0f;
    int32_t mPendingSetLayers = 0;
    /// Set while playerDead or playerDeadBossRush runs.
    uint8_t mDeathFlowRunning = 0;
    /// The wipe mask the last seqFade put on screen, of this event or of a map task.
    IceWeakLink<cHudScreenMask2> mWipeMask;
};

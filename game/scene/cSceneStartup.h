#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "game/framework/cTaskBackup.h"
#include "game/scene/cSceneCalibrationParams.h"
#include "game/scene/cSceneMessageBase.h"

#include <array>
#include <cstdint>

class IceWndView;
class cHudWaiting;
class cSceneManager;
class cSceneParams;
class cSubMessage;

/// The start-up scene (scene 3): it turns the outcome of the boot's settings load into a usable set of save
/// data before the title. It loads the play-through files when the settings file was good, writes what is
/// missing or damaged, runs the calibration on a first start and after damage, and stops the road with a
/// notice while a file has a version this program does not support.
///
/// Damage never spreads: each play-through file loads on its own, a damaged one is kept beside its slot and
/// only its record starts anew, and a fresh set writes the settings file and the slots that did not load,
/// never a slot that did. A write that fails is told, and the boot-load state stays, so the next start tries
/// again.
class cSceneStartup : public cSceneMessageBase
{
public:
    static constexpr int32_t kSceneId = 3;
    static constexpr int32_t kTitleSceneId = 4;
    static constexpr int32_t kCalibrationSceneId = 22;
    /// The scene layer of the caption and the messages, and their draw priority.
    static constexpr int32_t kLayer = 18;
    static constexpr int32_t kDrawPriority = 1;
    /// However fast the task, its caption stays this many frames of the scene's time.
    static constexpr float kSavingFrames = 120.0f;
    static constexpr float kLoadingFrames = 30.0f;
    /// Scene-manager fades, frames.
    static constexpr float kFadeFrames = 1.0f;
    /// State coroutines run here, one at a time.
    static constexpr uint32_t kGroupState = 256;

    static constexpr std::array<const char*, 3> kSpriteSets = {"Patch:Window00.osb", "Parts00.osb",
                                                                "GraphicText00.osb"};
    static constexpr const char* kTextTable = "BootReady.ttb";
    static constexpr const char* kKeyCreate = "CREATE_SYSTEMDATA";
    static constexpr const char* kKeyCorrupt = "CORRUPT_SYSTEMDATA";
    static constexpr const char* kKeyUnsupported = "NOTICE_UPDATE";
    static constexpr const char* kKeyPreparing = "PREPARE_SYSTEMDATA";
    /// The notice of a fresh set that could not be written.
    static constexpr const char* kFailedTextTable = "CommonText.ttb";
    static constexpr const char* kFailedTextKey = "SAVE_FAILED";

    /// Arguments of stateLoadGameData: whether the settings file was damaged (its record already reset).
    struct IceCoArgsstateLoadGameData : IceCoArgs
    {
        explicit IceCoArgsstateLoadGameData(bool damaged) : systemDamaged(damaged) {}
        bool systemDamaged;
    };
    /// Arguments of runTask: a save task not yet started, and the frames its caption stays at least.
    struct IceCoArgsrunTask : IceCoArgs
    {
        IceCoArgsrunTask(cTaskBackup* t, float frames) : task(t), minimumFrames(frames) {}
        IceTSharedPointer<cTaskBackup> task;
        float minimumFrames;
    };
    /// Results of loadGameFiles.
    struct IceCoArgsloadGameFiles : IceCoArgs
    {
        /// Bit n: slot n did not load (missing, or damaged and reset) and gets a fresh file in a new set.
        uint8_t rewrite = 0;
        /// A play-through file has a version this program does not support.
        bool unsupported = false;
        /// The first damage code in slot order, else 0.
        int32_t result = 0;
    };
    /// Arguments of stateCorrupt and stateCreate: bit n set writes play-through slot n.
    struct IceCoArgsslots : IceCoArgs
    {
        explicit IceCoArgsslots(uint8_t s) : slots(s) {}
        uint8_t slots;
    };

    cSceneStartup(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);
    static cScene* make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);

    bool sceneMain(IceContext& ctx, IceContext::Stack& st);
    /// No settings file: defaults with the calibration, the notice, then a fresh set. Play-through files that
    /// are there still load and are kept.
    bool stateInitialize(IceContext& ctx, IceContext::Stack& st);
    /// A damaged file: the notice, the calibration, then the settings file and the slots that did not load.
    bool stateCorrupt(IceContext& ctx, IceContext::Stack& st);
    /// Writes the settings file and the slots asked for under the "now saving" caption.
    bool stateCreate(IceContext& ctx, IceContext::Stack& st);
    /// A file of an unsupported version: the notice, then the scene pops itself; nothing is written.
    bool stateUnsupportData(IceContext& ctx, IceContext::Stack& st);
    /// Loads the eight play-through files under the "now loading" caption and picks the road.
    bool stateLoadGameData(IceContext& ctx, IceContext::Stack& st);
    /// Starts the task under the application and waits until it is done and the minimum has passed; the
    /// caller reads the result and ends the task (a call within the caller).
    bool runTask(IceContext& ctx, IceContext::Stack& st);
    /// Loads the eight play-through files, each on its own, under the "now loading" caption for at least
    /// kLoadingFrames (a call within the caller).
    bool loadGameFiles(IceContext& ctx, IceContext::Stack& st);
    /// Runs the calibration scene over this one and keeps its results (a call within the caller).
    bool stateButtonCalibration(IceContext& ctx, IceContext::Stack& st);

    bool isDone() const { return mDone; }
    bool isReturnInstead() const { return mReturnInstead; }
    cHudWaiting* getCaption() const { return mCaption.get(); }
    /// The fresh set's result once written (cSaveFile's codes), kResultNotRun before.
    int32_t getCreateResult() const { return mCreateResult; }
    const std::array<int32_t, cSceneCalibrationParams::kEntryCount>& getCalibrationSlots() const
    {
        return mCalibrationSlots;
    }

private:
    /// Stops the running state and starts `body` with `args` in kGroupState.
    void startState(const IceCoBody& body, const IceCoArgs::SPtr& args);
    /// The calibration results into the settings, then the settings applied.
    void applyCalibration() const;

    cSceneParams* mParams;
    IceWeakLink<cHudWaiting> mCaption;
    bool mDone = false;
    bool mReturnInstead = false;
    int32_t mCreateResult;
    std::array<int32_t, cSceneCalibrationParams::kEntryCount> mCalibrationSlots;
    std::array<int32_t, cSceneCalibrationParams::kEntryCount> mCalibrationButtons;
};

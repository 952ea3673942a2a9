#pragma once

#include "engine/core/IceShared.h"
#include "game/scene/cSceneMessageBase.h"

#include <array>
#include <cstdint>

class IceWndView;
class cHudWaiting;
class cSceneAutoSaveParams;
class cSceneManager;
class cSceneParams;
class cTaskBackupAutoSave;

/// The automatic save (scene 18), pushed over the scene that changed save data, which stays drawn: it shows
/// the "now saving" caption, writes what is marked changed, keeps the caption up for at least 30 frames and
/// pops itself. A save that fails leaves the records marked changed, so the next one tries again, and is told
/// in a message window the player closes.
class cSceneAutoSave : public cSceneMessageBase
{
public:
    static constexpr int32_t kSceneId = 18;
    /// The layer the dimming mask and the caption run under; the mask draws at the layer's bottom.
    static constexpr int32_t kLayer = 18;
    static constexpr int32_t kMaskPriority = 0;
    /// The caption: "NOW_SAVING" with its icon, drawn at this priority.
    static constexpr int32_t kCaptionMode = 3;
    static constexpr int32_t kCaptionPriority = 21;
    /// However fast the save, the caption stays this many frames of the scene's time.
    static constexpr float kMinimumFrames = 30.0f;
    /// The text that tells of a failed save, in the common text table.
    static constexpr const char* kFailedTextTable = "CommonText.ttb";
    static constexpr const char* kFailedTextKey = "SAVE_FAILED";
    /// The failure notice's draw priority, over the caption's.
    static constexpr int32_t kMessagePriority = 22;
    /// What the message window draws with.
    static constexpr std::array<const char*, 3> kMessageSpriteSets = {"Patch:Window00.osb", "Parts00.osb",
                                                                      "GraphicText00.osb"};

    /// `params` (may be null: save everything, dimmed) is held until the scene goes.
    cSceneAutoSave(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);
    ~cSceneAutoSave() override;
    static cScene* make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);

    bool sceneMain(IceContext& ctx, IceContext::Stack& st);

    /// The save task's result once it is done (cSaveFile's codes: 0 written), kResultNotRun before.
    int32_t getSaveResult() const { return mSaveResult; }
    cHudWaiting* getCaption() const { return mCaption.get(); }

private:
    IceTSharedPointer<cSceneAutoSaveParams> mParams;
    IceWeakLink<cHudWaiting> mCaption;
    int32_t mSaveResult;
};

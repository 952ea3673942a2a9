#pragma once

#include "engine/core/IceShared.h"
#include "game/scene/cSceneScreenBase.h"

#include <array>
#include <cstdint>

class IceWndView;
class cGmkDemo09;
class cGmkDemo09CharText;
class cSceneManager;
class cSceneParams;

/// The epilogue of a nightmare play-through (scene 13), pushed by the credit scene over itself: a timed
/// cut-scene of the ending actor in its epilogue mode and two captions, with its music. It reads no input;
/// it waits on the actor's finished bit, then fades out and pops itself.
class cSceneEpilogue : public cSceneScreenBase
{
public:
    static constexpr int32_t kSceneId = 13;
    static constexpr std::array<const char*, 5> kSpriteSets = {
        "CommonBg00.osb", "Ending02.osb", "Patch:EndingText00.osb", "Demo_bs09.osb", "EndingText00_en.osb"};
    static constexpr const char* kTextTable = "CommonText.ttb";
    /// The actor's mode, its start request, its later cue and its finished bit.
    static constexpr uint8_t kActorMode = 1;
    static constexpr uint16_t kActorStart = 0x0001;
    static constexpr uint16_t kActorCue = 0x0010;
    static constexpr uint16_t kActorFinished = 0x0400;
    /// What each caption is told at once: show, then leave after its showing time.
    static constexpr uint16_t kCaptionRequests = 0x01 | 0x02;
    static constexpr int32_t kBgm = 5;
    /// The waits, frames of the scene's time.
    static constexpr float kFirstCaptionFrames = 240.0f;
    static constexpr float kBeforeScriptFrames = 120.0f;
    static constexpr float kAfterScriptFrames = 60.0f;
    static constexpr float kSecondCaptionFrames = 120.0f;

    /// The steps of `move`, for whoever watches the scene.
    enum class cStep
    {
        kLoading,
        kFirstCaption,
        kFadingIn,
        kBeforeScript,
        kScript,
        kAfterScript,
        kSecondCaption,
        kLastWait,
        kDone,
    };

    cSceneEpilogue(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);
    ~cSceneEpilogue() override;
    static cScene* make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);

    /// Pops this scene, which resumes the credit scene.
    void onExit() override;
    bool load(IceContext& ctx, IceContext::Stack& st) override;
    bool move(IceContext& ctx, IceContext::Stack& st) override;
    /// Yields until the actor's finished bit is set. An actor that was never made or has gone counts as
    /// finished, said once.
    bool waitActor(IceContext& ctx, IceContext::Stack& st);

    cStep getStep() const { return mStep; }
    cGmkDemo09* getActor() const { return mActor.get(); }
    cGmkDemo09CharText* getCaption() const { return mCaption.get(); }
    bool isActorLost() const { return mActorLost; }

private:
    /// The actor's finished bit; true, said once, when the actor was never made or has gone.
    bool isActorFinished();
    /// Makes the caption of `record`, told to show and to leave.
    void showCaption(int32_t record);

    IceWeakLink<cGmkDemo09> mActor;
    IceWeakLink<cGmkDemo09CharText> mCaption;
    cStep mStep = cStep::kLoading;
    bool mActorLost = false;
};

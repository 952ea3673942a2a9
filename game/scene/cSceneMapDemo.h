#pragma once

#include "engine/core/IceShared.h"
#include "game/scene/cSceneScreenBase.h"

#include <cstdint>
#include <vector>

class IceWndView;
class cSceneManager;
class cSceneMapDemoParams;
class cSceneParams;
class cSubBase;
class cSubMapDemo;

/// The short map animation before a stage (scene 12): the world map with the road up to the stage about to
/// be played, the strip of stage icons and a frame, under its own music. After a cleared stage it first
/// makes the next stage the play-through's current stage and saves. It always ends by giving way to the
/// stage scene for its stage.
class cSceneMapDemo : public cSceneScreenBase
{
public:
    static constexpr int32_t kSceneId = 12;
    static constexpr int32_t kStageSceneId = 9;
    static constexpr int32_t kLayer = 17;
    static constexpr int32_t kMusic = 10;
    static constexpr float kManagerFadeFrames = 1.0f;
    static constexpr size_t kSubScreenRoom = 16;
    static constexpr const char* kSpriteSets[] = {"Patch:MapDemo00.osb", "MapDemo01.osb", "MapDemo02.osb",
                                                  "Patch:MapDemo03.osb"};

    /// `params` must be a cSceneMapDemoParams or null; it is borrowed (the stack entry holds it).
    cSceneMapDemo(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);
    ~cSceneMapDemo() override;
    static cScene* make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);

    bool sceneMain(IceContext& ctx, IceContext::Stack& st) override;
    void buildObjects() override;
    void onExit() override;
    bool load(IceContext& ctx, IceContext::Stack& st) override;
    bool move(IceContext& ctx, IceContext::Stack& st) override;
    bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
    bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;

    cSubMapDemo* getMap() const { return mMap; }
    const std::vector<IceTSharedPointer<cSubBase>>& getSubScreens() const { return mSubScreens; }
    int32_t getStageNo() const { return mStageNo; }
    int32_t getGameType() const { return mGameType; }

private:
    template <class T> T* addSubScreen(T* piece);

    cSceneMapDemoParams* mParams;
    std::vector<IceTSharedPointer<cSubBase>> mSubScreens;
    /// The first demo, listed first in mSubScreens: its animation sets the demo's length.
    cSubMapDemo* mMap = nullptr;
    int32_t mStageNo = 1;
    int32_t mGameType = 0;
};

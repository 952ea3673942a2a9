#pragma once

#include "engine/core/IceRes.h"
#include "engine/core/IceShared.h"
#include "game/scene/cSceneScreenBase.h"

#include <array>
#include <cstdint>
#include <vector>

class cSubTitle;

/// The title scene (scene 4): it loads the title's sounds, pictures and texts, shows the title screen with
/// its music, and acts on the entry decided: save select, the boss rush, the options or the calibration
/// (both come back here and the title is built anew), or quitting the program.
class cSceneTitle : public cSceneScreenBase
{
public:
    static constexpr int32_t kSceneId = 4;
    static constexpr int32_t kOptionSceneId = 5;
    static constexpr int32_t kSaveSelectSceneId = 7;
    static constexpr int32_t kCalibrationSceneId = 22;
    static constexpr int32_t kWallpaperSceneId = 19;

    /// Menu action ids, one for each title item.
    static constexpr int32_t kActionStart = 0;
    static constexpr int32_t kActionBossRush = 1;
    static constexpr int32_t kActionOptions = 2;
    static constexpr int32_t kActionCalibration = 3;
    static constexpr int32_t kActionQuit = 4;
    static constexpr int32_t kMenuSize = 5;

    static constexpr const char* kSoundGroup = "GROUP_TITLE";
    static constexpr std::array<const char*, 5> kSpriteSets = {"Patch:Title00.osb", "TitleLogo.osb", "TitleLogo.osb",
                                                               "Patch:GraphicText00.osb", "Patch:GraphicText04.osb"};
    static constexpr const char* kTextTable = "Title.ttb";
    /// The title music, and its volume under the option and calibration scenes.
    static constexpr int32_t kMusic = 30;
    static constexpr float kMusicVolume = 1.0f;
    static constexpr float kMusicVolumeUnder = 0.5f;
    /// Scene-manager fades, frames.
    static constexpr float kFadeInFrames = 1.0f;
    static constexpr float kFadeOutFrames = 16.0f;
    /// Task group of the loader, beside the scene's own coroutine.
    static constexpr uint32_t kGroupLoad = 1;

    cSceneTitle(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);
    ~cSceneTitle() override;
    static cScene* make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);

    bool sceneMain(IceContext& ctx, IceContext::Stack& st) override;
    void buildObjects() override;
    void onExit() override;
    bool load(IceContext& ctx, IceContext::Stack& st) override;

    /// The boss rush plays the boss-rush record, never a save slot: it starts that record anew with the
    /// options taken at the title and makes it the game manager's play-through. The current slot stays.
    void setupBossRush();

    bool isLoaded() const { return mLoaded; }
    cSubTitle* getTitle() const { return mTitle.get(); }
    int32_t getChosenPosition() const { return mChosen; }
    int32_t getMenuId(int32_t position) const;
    const std::array<bool, 4>& getOptions() const { return mOptions; }
    void setOptions(const std::array<bool, 4>& options) { mOptions = options; }
    void setChosenPosition(int32_t position) { mChosen = position; }

private:
    bool mLoaded = false;
    IceWeakLink<cSubTitle> mTitle;
    int32_t mChosen = 0;
    std::array<int32_t, kMenuSize> mMenuIds = {};
    std::vector<IceRes::SPtr> mSoundGroups;
    std::array<bool, 4> mOptions = {};
};

#pragma once

// The records the scenes hand to one another through the scene manager's push and replace. The opener fills
// one in; the opened scene reads it and, where the record carries a result, writes its answer back before it
// closes, and the opener reads that once it is on top again. The stack entry holds the reference for the
// opened scene's whole life.

#include "engine/core/IceShared.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cWork.h"
#include "game/hud/cHudWork.h"

#include <cstdint>

/// The base of the records of the menu-like screens; it adds nothing.
class cSceneScreenBaseParams : public cSceneParams
{
};

/// The stage to play (scene 9).
class cSceneStageParams : public cSceneParams
{
public:
    /// Stages 1-9 and the boss-rush hub (10, index 9).
    static constexpr int32_t kFirstStage = 1;
    static constexpr int32_t kLastStoryStage = 9;
    static constexpr int32_t kBossRushHubStage = 10;
    static constexpr int32_t kBossRushHubIndex = 9;

    cSceneStageParams(int32_t stage, int32_t index) : stageNo(stage), stageIndex(index) {}
    /// (n, n − 1) for a story stage n of 1-9; any other number gives stage 1.
    static cSceneStageParams* forStory(int32_t stage);

    int32_t stageNo;
    /// Chooses the stage event, 0-9.
    int32_t stageIndex;
};

/// The map demo before a stage (scene 12).
class cSceneMapDemoParams : public cSceneScreenBaseParams
{
public:
    cSceneMapDemoParams(int32_t stage, int32_t type, uint8_t save)
        : stageNo(stage), gameType(type), saveFirst(save)
    {
    }

    /// The stage that follows the demo, 1-9.
    int32_t stageNo;
    /// The play-through's game type: 0 normal, 1 nightmare, 2 ultimate.
    int32_t gameType;
    /// 1: make the stage the play-through's current stage and save before the demo.
    uint8_t saveFirst;
};

/// The pause menu (scene 10).
class cScenePauseMenuParams : public cSceneScreenBaseParams
{
public:
    static constexpr int32_t kResultResume = 0;
    static constexpr int32_t kResultLeaveForStage = 1;
    static constexpr int32_t kResultLeaveTwo = 2;

    cScenePauseMenuParams(int32_t r, int32_t stage, cWork* who, cHudWork* stageHud)
        : result(r), stageNo(stage), player(who), hud(stageHud)
    {
    }

    /// 0 resume, 1 leave for the stage in stageNo, 2 leave the stage and the scene below it.
    int32_t result;
    /// Starts at 1; written with result 1.
    int32_t stageNo;
    /// The player at the time of the pause and the stage's HUD; they read null once gone.
    IceWeakLink<cWork> player;
    IceWeakLink<cHudWork> hud;
};

/// The game-over screen (scene 11).
class cSceneGameOverParams : public cSceneScreenBaseParams
{
public:
    explicit cSceneGameOverParams(int32_t r) : result(r) {}

    /// 0 and 1 start the stage again (1 after switching to the casual style in normal play); 2 leaves the
    /// stage and the scene below it.
    int32_t result;
};

/// The automatic save (scene 18).
class cSceneAutoSaveParams : public cSceneParams
{
public:
    /// What to save: each kind is written only when marked changed.
    static constexpr int32_t kSaveSystem = 1;
    static constexpr int32_t kSaveGames = 2;
    static constexpr int32_t kSaveAll = kSaveSystem | kSaveGames;

    cSceneAutoSaveParams(int32_t what, uint8_t darken) : flags(what), dim(darken) {}

    int32_t flags;
    /// 1: darken the scene beneath while saving.
    uint8_t dim;
};

/// The options screen (scene 5) when the pause menu opens it; without a record it stands alone.
class cSceneOptionParams : public cSceneScreenBaseParams
{
public:
    explicit cSceneOptionParams(int32_t f) : flag(f) {}

    /// 0: drawn over the pause screen.
    int32_t flag;
};

/// The stage map (scene 8).
class cSceneTwirightRegretParams : public cSceneScreenBaseParams
{
public:
    /// No stage: read as stage 1 where a stage is needed.
    static constexpr int32_t kNoStage = 12;

    cSceneTwirightRegretParams(int32_t stage, int32_t chosen) : stageNo(stage), chosenStage(chosen) {}

    /// The stage the play-through stands at, 1-10.
    int32_t stageNo;
    /// Written by the stage map when it closes on a chosen stage.
    int32_t chosenStage;
};

#pragma once

#include "game/event/cEventBase.h"

#include <cstdint>
#include <string>
#include <vector>

class cSceneStageParams;

/// The stage event the scene and road tests play stage 1 with (stage index 0), standing in for the stages'
/// own events: it builds no stage, counts its frames of play and does what a stage's event does about the
/// screen's cover at its start, the pause and the party's end. The start button (or startGamePause) pauses:
/// the pause menu is pushed over the stage, which stays drawn, with the music at half volume until it pops;
/// then play resumes, the stage is left for the stage map (a stage was chosen), or left with the scene below
/// it. requestGameOver (or launchPlayerDead) pushes the game-over screen; then the stage starts again (after
/// the switch to the casual style for a style change) or is left with the scene below it. Each answer is
/// recorded.
class cTestStageEvent : public cEventBase
{
public:
    static constexpr int32_t kStageIndex = 0;
    static constexpr int32_t kButtonStart = 8;
    static constexpr int32_t kPauseSceneId = 10;
    static constexpr int32_t kGameOverSceneId = 11;
    static constexpr int32_t kStageSceneId = 9;
    /// The two cues of the pause (channels 2 and 3).
    static constexpr uint32_t kSePause0 = 0xF4853E27u;
    static constexpr uint16_t kSePause0Flags = 0x8002;
    static constexpr uint32_t kSePause1 = 0xF4853EB4u;
    static constexpr uint16_t kSePause1Flags = 0x8003;
    /// The music's volume under the pause menu.
    static constexpr float kPauseVolume = 0.5f;

    explicit cTestStageEvent(const cSceneStageParams& params);
    ~cTestStageEvent() override;

    /// Makes stage index 0 play this event (through the stage scene's test hook); uninstall takes it out.
    /// Either clears the records.
    static void install();
    static void uninstall();
    /// The live event, null when none.
    static cTestStageEvent* current() { return sCurrent; }
    /// The next frame of play of the live event (or of the next one made) pushes the game-over screen.
    static void requestGameOver() { sGameOverRequested = true; }

    /// "pause <record result>" and "gameover <record result>" lines, one an answer, since install.
    static const std::vector<std::string>& flows() { return sFlows; }
    /// Frames of play (no flow running) of every event since install, and events made.
    static int32_t playFrames() { return sPlayFrames; }
    static int32_t eventsMade() { return sEventsMade; }

    void startGamePause() override { mPauseRequested = true; }
    void launchPlayerDead() override { sGameOverRequested = true; }

    /// Uncovers the screen, then every frame: counts play, and runs the pause or the game over when asked.
    bool watch(IceContext& ctx, IceContext::Stack& st);
    bool gamePause(IceContext& ctx, IceContext::Stack& st);
    bool playerDead(IceContext& ctx, IceContext::Stack& st);

private:
    /// Starts the stage again on a new stage scene with the same record values.
    void restartStage();

    static inline cTestStageEvent* sCurrent = nullptr;
    static inline bool sGameOverRequested = false;
    static inline std::vector<std::string> sFlows;
    static inline int32_t sPlayFrames = 0;
    static inline int32_t sEventsMade = 0;
    bool mPauseRequested = false;
};

#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceTask.h"
#include "engine/platform/IceSSoundEng.h"
#include "game/framework/cDebugPrint.h"

#include <cstdint>

class cScene;
class cSceneStageParams;
class cWork;

/// The stage event: the task that runs a stage's rooms, phases and boss battles. This base holds what works
/// and scenes read and write of it; each stage's event fills in the flows.
class cEventBase : public IceTask, public cDebugPrint
{
public:
    /// Play flags of a sound cue: priority in the high byte, channel in the low byte.
    static constexpr uint16_t kChannelMask = 0x00FF;
    static constexpr int32_t kPriorityShift = 8;

    /// Boss-battle states shared by the bosses and the event.
    static constexpr int32_t kBossNone = -1;
    static constexpr int32_t kBossIntro = 1;
    static constexpr int32_t kBossStep2 = 2;
    static constexpr int32_t kBossStep3 = 3;
    static constexpr int32_t kBossAppeared = 4;
    static constexpr int32_t kBossFight = 5;
    static constexpr int32_t kBossDying = 6;
    static constexpr int32_t kBossDefeated = 7;
    static constexpr int32_t kBossDefeatHandled = 8;
    static constexpr int32_t kBossDeathDemo = 9;
    static constexpr int32_t kBossSoulOutDone = 10;
    static constexpr int32_t kBossDeathDemoDone = 11;
    /// The phase once the stage has ended or its boss was defeated.
    static constexpr int32_t kPhaseEnded = -1;
    /// Stage states: the start sequence runs, play, and the two steps of the stage's end.
    static constexpr int32_t kStagePlay = 0;
    static constexpr int32_t kStageStarting = 1;
    static constexpr int32_t kStageEnding = 2;
    static constexpr int32_t kStageEnded = 3;

    /// Stage indices that have a stage event.
    static constexpr int32_t kFirstStageIndex = 0;
    static constexpr int32_t kLastStageIndex = 9;

    cEventBase();
    ~cEventBase() override;

    /// The stage event of the record's stage index, unattached; null for an index outside 0-9 and for a
    /// stage whose event is not built.
    static cEventBase* createStageEvent(const cSceneStageParams& params);
    /// Makes the events in place of the stage classes, for tests; null takes it out.
    using cStageEventFactory = cEventBase* (*)(const cSceneStageParams& params);
    static void setStageEventFactoryForTest(cStageEventFactory factory);

    /// Plays a cue at full volume and normal pitch on the channel and priority that `flags` packs. Null
    /// when the channel is 16 or above, there is no sound engine, or the cue cannot start.
    static IceSSoundEng::IcePlayer::SPtr playSe(uint32_t soundId, uint16_t flags);

    /// Sets or clears the running scene's input lock: works read no buttons and the hit pass is restricted.
    virtual void setInputLock(bool locked);
    /// While set, the restricted hit pass still lets groups 0 and 1 hit each other.
    void setHitsDuringPause(bool enabled);
    /// The running scene's camera follow rate.
    void setCameraFollowRate(float rate);
    /// Shakes the running scene's camera on both axes; duration in frames.
    void cameraShake(float amplitude, float duration);
    /// Makes the player character of `index` (unattached; the caller attaches it under layer 4), or null
    /// while no character class exists for it.
    cWork* createPlayer(int32_t index, bool entry);
    /// Removes every object of the running scene by rebuilding its layers.
    void setAllRemove();

    /// The flows each stage's event runs; the base does nothing.
    virtual void startGamePause() {}
    virtual void launchPlayerDead() {}
    virtual void startBossDeadDemoSoulOut() {}

    int32_t getBossState() const { return mBossState; }
    void setBossState(int32_t state) { mBossState = state; }
    int32_t getPhase() const { return mPhase; }
    void setPhase(int32_t phase) { mPhase = phase; }
    int32_t getStageState() const { return mStageState; }
    void setStageState(int32_t state) { mStageState = state; }
    bool isFreshStart() const { return mFreshStart; }
    void setFreshStart(bool fresh) { mFreshStart = fresh; }
    /// Written only through the boss handshake of the works.
    bool isBossRewardGiven() const { return mBossRewardGiven; }
    bool isRemoveEnable() const { return mRemoveEnable; }
    void setRemoveEnable(bool enable) { mRemoveEnable = enable; }
    /// Raised by a player damaged while the boss dies; read by the event's own flows.
    void setPlayerHitWhileDying() { mPlayerHitWhileDying = true; }
    /// The player the event holds, null once it is gone.
    cWork* getPlayer() const;
    void setPlayer(cWork* player);

protected:
    bool wasPlayerHitWhileDying() const { return mPlayerHitWhileDying; }

private:
    friend class cWork;

    int32_t mBossState = 0;
    int32_t mPhase = 0;
    int32_t mStageState = kStagePlay;
    bool mFreshStart = false;
    bool mBossRewardGiven = false;
    bool mRemoveEnable = true;
    bool mPlayerHitWhileDying = false;
    IceWeakLink<cWork> mPlayer;
};

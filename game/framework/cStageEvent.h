#pragma once

#include "engine/core/IceTask.h"
#include "engine/core/IceVector3.h"
#include "engine/platform/IceSSoundEng.h"

#include <cstdint>

class cWork;

/// What the works see of the running stage's event (cWork::getStageEvent()): the hand-shake words the player,
/// the bosses, the recruitable characters and the gimmicks coordinate through, and the few calls they make on
/// the stage. The stage event (game/event/cEventBase) is its implementation; it sits above the works, so a
/// work includes this header and never the event's.
class cStageEvent : public IceTask
{
public:
    /// Play flags of a sound cue: priority in the high byte, channel in the low byte.
    static constexpr uint16_t kChannelMask = 0x00FF;
    static constexpr int32_t kPriorityShift = 8;

    /// The boss hand-shake (bossState). It starts at kBossIdle; kBossNone is what a work reads without an
    /// event, and every wait on the word also ends on it.
    static constexpr int32_t kBossNone = -1;
    static constexpr int32_t kBossIdle = 0;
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
    static constexpr int32_t kBossFellowSelect = 12;
    /// Phases: set-up; the positive steps after it belong to each stage's sequence; ended.
    static constexpr int32_t kPhaseSetUp = 0;
    static constexpr int32_t kPhaseEnded = -1;
    /// Stage states: play, the start running, the fellow-select cut-scene, the clear running.
    static constexpr int32_t kStagePlay = 0;
    static constexpr int32_t kStageStarting = 1;
    static constexpr int32_t kStageFellow = 2;
    static constexpr int32_t kStageClear = 3;
    /// The fellow-select hand-shake (fellowState); the event writes 1, 7, 9 and 10, the recruitable
    /// character the others.
    static constexpr int32_t kFellowNone = 0;
    static constexpr int32_t kFellowReady = 1;
    static constexpr int32_t kFellowActing = 2;
    static constexpr int32_t kFellowNoChoice = 3;
    static constexpr int32_t kFellowJoining = 4;
    static constexpr int32_t kFellowJoinWalked = 5;
    static constexpr int32_t kFellowRefusing = 6;
    static constexpr int32_t kFellowRefuseSeen = 7;
    static constexpr int32_t kFellowRefused = 8;
    static constexpr int32_t kFellowJoinCovered = 9;
    static constexpr int32_t kFellowRefuseCovered = 10;
    static constexpr int32_t kFellowDone = 11;

    /// Plays a cue at full volume and normal pitch on the channel and priority that `flags` packs. Null
    /// when the channel is 16 or above, there is no sound engine, or the cue cannot start. Needs no event.
    static IceSSoundEng::IcePlayer::SPtr playSe(uint32_t soundId, uint16_t flags);

    /// Sets or clears the running scene's input lock: works read no buttons and the hit pass is restricted.
    virtual void setInputLock(bool locked) = 0;
    /// The pause: refused while the phase is −1; otherwise the pause menu runs and input is locked.
    virtual void startGamePause() = 0;
    /// The player's death; the stage event decides which death flow runs, if any.
    virtual void launchPlayerDead() = 0;
    /// The boss's soul leaves: the event ends the hand-shake with kBossSoulOutDone.
    virtual void startBossDeadDemoSoulOut() = 0;
    /// Unless in a boss rush, unlocks the clear achievement of stages 0..7.
    virtual void unlockStageClearAchievement() const = 0;

    /// The player the event holds, null once it is gone.
    virtual cWork* getPlayer() const = 0;
    virtual void setPlayer(cWork* player) = 0;
    /// Makes the player character of `index` (unattached; the caller attaches it under layer 4), or null
    /// while no character class exists for it.
    virtual cWork* createPlayer(int32_t index, bool entry) = 0;
    /// Shakes the running scene's camera on both axes; duration in frames.
    virtual void cameraShake(float amplitude, float duration) = 0;
    /// Sends the running scene's camera to a point, smoothly or at once, and sets the rate it follows at; an
    /// event without a camera of its own ignores them.
    virtual void setCameraTarget(const IceVector3& /*position*/, bool /*smooth*/) {}
    virtual void setCameraFollowRate(float /*rate*/) {}
    /// Records a checkpoint, and the respawn point with it, when `priority` beats the recorded one; `facing`
    /// is −1.0 left, +1.0 right.
    virtual void setCheckpoint(uint8_t priority, float x, float y, float z, float facing) = 0;
    /// Records only the respawn point, on the same rule.
    virtual void setRespawnPoint(uint8_t priority, float x, float y, float z, float facing) = 0;
    /// A freezing contact and a strike at a map cell (world point), reported by the cell-hit gimmick of the
    /// flooding stages; their events act on them, the others ignore them.
    virtual void stageRequestA(const IceVector3& /*point*/) {}
    virtual void stageRequestB(const IceVector3& /*point*/) {}

    int32_t getBossState() const { return mBossState; }
    void setBossState(int32_t state) { mBossState = state; }
    int32_t getFellowState() const { return mFellowState; }
    void setFellowState(int32_t state) { mFellowState = state; }
    int32_t getPhase() const { return mPhase; }
    void setPhase(int32_t phase) { mPhase = phase; }
    int32_t getStageState() const { return mStageState; }
    void setStageState(int32_t state) { mStageState = state; }
    /// Written only through the boss hand-shake of the works.
    bool isBossRewardGiven() const { return mBossRewardGiven != 0; }
    /// 1: the stage (re)starts from its marker with a full party; 0: a survivor takes over after a death.
    /// The only restart flag.
    bool isFreshStart() const { return mFreshStart != 0; }
    void setFreshStart(bool fresh) { mFreshStart = fresh ? 1 : 0; }
    /// Works that accept removal requests may be removed all through a stage.
    bool isRemoveEnable() const { return mRemoveEnable != 0; }
    /// Raised when the player is damaged while the boss dies; nothing reads it.
    void setPlayerHitWhileDying() { mPlayerHitWhileDying = 1; }
    /// Raised while a boss-room animation of the scroll map runs: the door hides.
    bool isBossSceneFlag() const { return mBossSceneFlag != 0; }
    void setBossSceneFlag(bool on) { mBossSceneFlag = on ? 1 : 0; }

protected:
    int32_t mPhase = kPhaseSetUp;
    int32_t mBossState = kBossIdle;
    int32_t mFellowState = kFellowNone;
    int32_t mStageState = kStagePlay;
    uint8_t mBossRewardGiven = 1;
    uint8_t mFreshStart = 1;
    uint8_t mBossSceneFlag = 0;
    uint8_t mRemoveEnable = 1;
    uint8_t mPlayerHitWhileDying = 0;

private:
    /// The boss hand-shake's steps and the boss reward are written by cWork's setBossState family.
    friend class cWork;
};

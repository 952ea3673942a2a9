#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceWorkBase.h"

#include <array>
#include <cstdint>

class cGameData;

/// The progress of the running game: the record in play, the run's score, lives, play time, misses and
/// damage, the player's shot slots, every live enemy and the boss-rush state; it applies the score and
/// life rules and writes the run back into the record at a stage clear.
class sGameManager : public IceTSingleton<sGameManager>
{
public:
    static constexpr int32_t kShotSlotCount = 15;
    static constexpr uint32_t kScorePerLife = 20'000;
    static constexpr uint32_t kMaxDamageTaken = 99'999'999;
    /// Run flag bit 0: the party counts as wiped while it is set.
    static constexpr uint32_t kRunFlagPartyWiped = 0x1u;
    static constexpr uint32_t kSoundLifeUpFirst = 0x7A02ADBBu;
    static constexpr uint32_t kSoundLifeUpSecond = 0x7A02AE48u;
    static constexpr uint16_t kSoundLifeUpFirstFlags = 0x8002;
    static constexpr uint16_t kSoundLifeUpSecondFlags = 0x8003;

    sGameManager() = default;
    ~sGameManager() override = default;
    sGameManager(const sGameManager&) = delete;
    sGameManager& operator=(const sGameManager&) = delete;

    /// Counting off, run values 0, boss rush at its start, every enemy taken out of the task tree.
    void init();

    /// Unless `restart`: takes score and lives from the record (when there is one) and starts the misses and
    /// the damage taken over. Empties the shot slots and clears the party-wiped run flag either way.
    void startStage(bool restart);
    /// Before a stage is pushed from outside it (the map demo, the stage select, a boss rush): play time and
    /// the stage-entered mark start over, then startStage(false).
    void resetRunForStage();
    /// Stop and restart the play-time count and the running scene's book timer, when there is one.
    void pause();
    void resume();
    /// Once a frame from the stage scene: counts whole frame steps while counting.
    void updatePlayTime();
    /// Adds to the score (capped) and rewards at most one 20,000-point step per call; returns `points`.
    uint32_t addScore(uint32_t points);
    /// Changes the lives within 0..100 and plays the life-up cues for a gain; returns the new lives.
    uint8_t addLives(int8_t n);
    /// Writes the run into the current record at the end of a stage; nothing without a record.
    void recordStageClear();
    /// Sets the system data's unlock bits from the current record's progress.
    void updateUnlocks();
    void addDamageTaken(uint32_t amount);
    /// A checkpoint is reached: a restart from it takes back the score and the stage counter of now.
    void saveCheckpoint();

    IceWorkBase* getShotSlot(int32_t n) const;
    void setShotSlot(int32_t n, IceWorkBase* work);

    void setGameData(cGameData* data) { mGameData = data; }
    cGameData* getGameData() const { return mGameData; }
    void setScore(uint32_t score) { mScore = score; }
    void setLives(uint8_t lives) { mLives = lives; }
    void setPlayTime(uint32_t frames) { mPlayTime = frames; }
    /// Non-zero once the stage is under way: a later start of it is a restart. The stage scene clears it.
    void setStageEntered(uint32_t entered) { mStageEntered = entered; }
    void setMisses(uint32_t misses) { mMisses = misses; }
    void setRunFlags(uint32_t flags) { mRunFlags = flags; }
    void setBossRush(bool active, bool refillWeapon, bool skipPickups);
    /// No boss rush: flag and options off, no pickup taken, the first round.
    void clearBossRush();
    void setBossRushBossNumber(int32_t n) { mBossRushBossNumber = n; }
    /// Marks boss-rush pickup `id` (0-19) taken; other ids are ignored.
    void setBossRushPickup(int32_t id);
    bool isBossRushPickup(int32_t id) const;

    /// Play time counts while set; play beginning sets it.
    void setCounting(bool on) { mCounting = on; }
    bool isCounting() const { return mCounting; }
    uint32_t getScore() const { return mScore; }
    uint32_t getExtraLivesGiven() const { return mExtraLivesGiven; }
    uint32_t getPlayTime() const { return mPlayTime; }
    uint32_t getStageEntered() const { return mStageEntered; }
    uint8_t getLives() const { return mLives; }
    uint32_t getMisses() const { return mMisses; }
    uint32_t getDamageTaken() const { return mDamageTaken; }
    uint32_t getRunFlags() const { return mRunFlags; }
    uint32_t getCheckpointScore() const { return mCheckpointScore; }
    uint32_t getStageCounter() const { return mStageCounter; }
    void setStageCounter(uint32_t counter) { mStageCounter = counter; }
    uint32_t getCheckpointCounter() const { return mCheckpointCounter; }
    bool isBossRush() const { return mBossRushActive; }
    bool isBossRushRefillWeapon() const { return mBossRushOptions[0]; }
    bool isBossRushSkipPickups() const { return mBossRushOptions[1]; }
    int32_t getBossRushBossNumber() const { return mBossRushBossNumber; }
    IceWorkGroup& getEnemyGroup() { return mEnemyGroup; }

private:
    bool mCounting = false;
    cGameData* mGameData = nullptr;
    uint32_t mScore = 0;
    uint32_t mExtraLivesGiven = 0;
    float mFrameAccumulator = 0.0f;
    uint32_t mPlayTime = 0;
    uint32_t mStageEntered = 0;
    uint8_t mLives = 0;
    uint32_t mMisses = 0;
    uint32_t mDamageTaken = 0;
    std::array<IceWeakLink<IceWorkBase>, kShotSlotCount> mShotSlots;
    bool mBossRushActive = false;
    std::array<bool, 2> mBossRushOptions{};
    int32_t mBossRushBossNumber = 1;
    uint16_t mBossRushPickupsLow = 0;
    uint8_t mBossRushPickupsHigh = 0;
    uint32_t mRunFlags = 0;
    uint32_t mCheckpointScore = 0;
    uint32_t mStageCounter = 0;
    uint32_t mCheckpointCounter = 0;
    IceWorkGroup mEnemyGroup;
};

#pragma once

#include <array>
#include <cstdint>
#include <span>

/// The record of one play-through: game type and mode, the four party members, lives, weapon points,
/// score, play time, progress flags, per-stage progress, the current stage and the flag word as it was when
/// each stage was reached. Every change raises the dirty flag; the automatic save writes only dirty slots.
///
/// The 1,072-byte save image comes from a file: a read takes each field only when it lies in its range, so
/// no stored value can index the party or the stage tables.
class cGameData
{
public:
    static constexpr size_t kImageSize = 1072;
    static constexpr int32_t kMemberCount = 4;
    /// Stage words and snapshots are indexed by stage 0-10; index 0 is stored but nothing sets it.
    static constexpr int32_t kStageCount = 11;
    static constexpr int32_t kFirstStage = 1;
    static constexpr int32_t kLastStage = 10;
    /// The stage of a record that is in no stage.
    static constexpr int32_t kNoStage = 12;
    static constexpr int32_t kNoMember = 255;
    static constexpr int32_t kTypeCount = 3;
    static constexpr int32_t kModeCasual = 1;
    static constexpr uint8_t kMaxLives = 100;
    /// The stock of the casual style, which never loses a life; stored as it stands.
    static constexpr uint8_t kUnlimitedLives = 255;
    static constexpr uint32_t kMaxScore = 9'999'999;
    static constexpr uint32_t kMaxPlayTime = 216'000'000;

    /// Stage word bits.
    static constexpr int32_t kStageReached = 0;
    static constexpr int32_t kStageCleared = 1;

    /// Flag word bits.
    static constexpr int32_t kFlagFirstMember = 6;         ///< 6, 7, 8: members 1-3 joined
    static constexpr int32_t kFlagFirstLifeUp = 12;        ///< 12, 13, 14
    static constexpr int32_t kFlagFirstWeaponUp = 15;      ///< 15, 16
    static constexpr uint32_t kFlagsTypeTwo = 0x00F00000u; ///< bits 20-23

    struct Member
    {
        uint8_t maxLife;
        uint8_t life;
        uint8_t subWeapon;
    };

    cGameData();
    virtual ~cGameData() = default;
    cGameData(const cGameData&) = delete;
    cGameData& operator=(const cGameData&) = delete;

    /// The values of an empty slot, dirty clear.
    void reset();
    /// Every field of `src` but dirty; then dirty.
    void copyFrom(const cGameData& src);
    void startNewGame(int32_t type, int32_t mode);
    void startBossRush(int32_t type, bool extra);
    void recalcMaxLife();
    void recalcWeaponPoints(int32_t mode, bool bossRush);
    bool isMemberAvailable(int32_t member) const;
    /// True while the game manager's forced-wipe run flag is set, or when no available member has life.
    bool isPartyWiped() const;
    /// Forgets the progress of `stage` (0-10) and every later stage and goes back to the flag word it was
    /// entered with; other stages are ignored.
    void restartFromStage(int32_t stage);
    void setStage(int32_t stage);
    void setStageFlag(int32_t stage, int32_t bit);
    void setFlag(int32_t bit);

    /// The style of play: casual (1) or the rules with a stock of lives (anything else reads 0).
    void setMode(int32_t mode);
    void setScore(uint32_t score);
    void setPlayTime(uint32_t frames);
    void setLives(uint8_t lives);
    void setWeaponPoints(uint8_t points);
    void setMaxWeaponPoints(uint8_t points);
    void setCurrentMember(int32_t member);
    void setMemberLife(int32_t member, uint8_t life);
    void setMemberMaxLife(int32_t member, uint8_t maxLife);
    void setSubWeapon(int32_t member, uint8_t subWeapon);
    void setStageSnapshot(int32_t stage, uint32_t flags);
    void setDirty(bool dirty) { mDirty = dirty ? 1 : 0; }

    bool writeSaveImage(std::span<uint8_t> image) const;
    /// Reset, dirty, then the image's fields when its format word is 1 (false otherwise); life and weapon
    /// points are recomputed. A field out of its range keeps its reset value and leaves the record dirty.
    [[nodiscard]] bool readSaveImage(std::span<const uint8_t> image);

    /// Highest sub-weapon number of a member's character; 0 for an unknown member.
    static int32_t maxSubWeapon(int32_t member);
    static uint8_t baseMaxLife(int32_t member);

    bool isDirty() const { return mDirty != 0; }
    bool isEmpty() const { return mCurrentMember == kNoMember; }
    int32_t getGameType() const { return mGameType; }
    int32_t getMode() const { return mMode; }
    const Member& getMember(int32_t member) const { return mParty[static_cast<size_t>(member) & 3]; }
    uint8_t getLives() const { return mLives; }
    uint8_t getMaxWeaponPoints() const { return mMaxWeaponPoints; }
    uint8_t getWeaponPoints() const { return mWeaponPoints; }
    int32_t getCurrentMember() const { return mCurrentMember; }
    uint32_t getScore() const { return mScore; }
    uint32_t getPlayTime() const { return mPlayTime; }
    uint32_t getFlags() const { return mFlags; }
    bool isFlag(int32_t bit) const { return bit >= 0 && bit < 32 && (mFlags >> bit & 1u) != 0; }
    /// 0 for a stage outside 0-10.
    uint64_t getStageWord(int32_t stage) const;
    uint32_t getStageSnapshot(int32_t stage) const;
    int32_t getCurrentStage() const { return mCurrentStage; }

private:
    /// Store a value, raising dirty when it changes.
    void store(uint8_t& field, uint8_t value);
    void store(int32_t& field, int32_t value);
    void store(uint32_t& field, uint32_t value);
    static bool isStage(int32_t stage) { return stage >= 0 && stage < kStageCount; }

    uint8_t mDirty = 0;
    int32_t mGameType = 2;
    int32_t mMode = 0;
    std::array<Member, kMemberCount> mParty{};
    uint8_t mLives = 4;
    uint8_t mMaxWeaponPoints = 20;
    uint8_t mWeaponPoints = 5;
    int32_t mCurrentMember = kNoMember;
    uint32_t mScore = 0;
    uint32_t mPlayTime = 0;
    uint32_t mFlags = 0;
    std::array<uint64_t, kStageCount> mStageWords{};
    int32_t mCurrentStage = kNoStage;
    std::array<uint32_t, kStageCount> mSnapshots{};
};

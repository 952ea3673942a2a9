/*
 * Exercises sGameManager's run state against a game record held by sDataManager and against a live
 * sound engine. SetUp loads a bank holding only the two life-up cues onto a mixer, and the lives
 * test reads that mixer's voice count to see whether they played. record() starts a new game in
 * slot 0 and attaches it to the manager, and most tests call it before startStage or
 * recordStageClear. The cases are table-driven and trace scores, lives, play time, stage words and
 * flag bits through the manager's calls.
 */
#include "game/framework/sGameManager.h"

#include "engine/core/IceFrameClock.h"
#include "engine/platform/IceSSoundEng.h"
#include "engine/platform/host/IceAudioMixer.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sDataManager.h"
#include "tests/support/IceAudioTestSupport.h"
#include "tools/datagen/lib/SoundWriter.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class sGameManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sDataManager::create();
        sGameManager::create()->init();
        // The two life-up cues, so that a test can count the voices they start.
        IceSSoundEng::create();
        // The mixer is moved into the sound engine below; mMixer keeps only a non-owning pointer
        // so the test can read voice counts.
        auto mixer = std::make_unique<IceAudioMixer>(48000);
        mMixer = mixer.get();
        IceSSoundEng::instance()->impl().initXAudio2(std::move(mixer), {});
        std::vector<datagen::SoundEntryDesc> cues;
        for (uint32_t hash : {sGameManager::kSoundLifeUpFirst, sGameManager::kSoundLifeUpSecond})
        {
            datagen::SoundSampledDesc d;
            d.hash = hash;
            d.sampleRate = 48000;
            // 48000 samples at a 48000 Hz rate gives each cue one second of a constant value of
            // 1000.
            d.body.assign(48000, 1000);
            cues.push_back(d);
        }
        mBank = IceSoundBankFromBytes(datagen::writeSoundGroup(cues));
        // A bank that fails to parse would leave the cues unplayable, so SetUp stops here.
        ASSERT_TRUE(mBank);
        IceSSoundEng::instance()->impl().addBankSounds(mBank);
    }
    void TearDown() override
    {
        // The bank is released before the engine that took its sounds is destroyed.
        mBank.reset();
        IceSSoundEng::destroy();
        sGameManager::destroy();
        sDataManager::destroy();
        // Restores the shared frame clock, because the play-time test changes its time step.
        IceFrameClock::get().reset();
    }

    static sGameManager& game() { return *sGameManager::instance(); }
    // Every call reuses slot 0: startNewGame wipes it to the given type and mode, so one call
    // resets the record between table cases.
    cGameData& record(int32_t type = 0, int32_t mode = 0)
    {
        cGameData& data = *sDataManager::instance()->getGameData(0);
        data.startNewGame(type, mode);
        game().setGameData(&data);
        return data;
    }

    IceAudioMixer* mMixer = nullptr;
    IceSoundBankData::SPtr mBank;
};
} // namespace

TEST_F(sGameManagerTest, ScoreStepsGiveOneLifeEachAtMostOnePerCall)
{
    struct Step
    {
        uint32_t add;
        uint32_t score;
        uint32_t lifeSteps;
        uint8_t lives;
    };
    struct Case
    {
        const char* name;
        int32_t mode;
        uint32_t start;
        std::vector<Step> steps;
    };
    // A life is due every 20,000 points, but each addScore grants at most one. For example, 0 +
    // 60,000 crosses three thresholds yet only moves the counter to 1 and lives from 3 to 4, and
    // each later +1 catches up by one. The score caps at 9,999,999, so +100 from 9,999,990 crosses
    // nothing and lives stay 3. Mode 1 advances the counter but never adds a life.
    const Case cases[] = {
        {"19,990 + 20, then + 20,000", 0, 19'990, {{20, 20'010, 1, 4}, {20'000, 40'010, 2, 5}}},
        {"60,000 at once, then + 1", 0, 0, {{60'000, 60'000, 1, 4}, {1, 60'001, 2, 5}, {1, 60'002, 3, 6}}},
        {"the cap", 0, 9'999'990, {{100, 9'999'999, 499, 3}}},
        {"casual mode", 1, 19'999, {{1, 20'000, 1, 3}}},
    };
    for (const Case& c : cases)
    {
        // The score is set before startStage, because startStage copies it from the record and
        // sets the life counter from it: 19,990 gives 0 thresholds passed, and 9,999,990 gives
        // 499.
        record(0, c.mode).setScore(c.start);
        game().startStage(false);
        // Lives are set after startStage, which would otherwise load them from the record.
        game().setLives(3);
        for (const Step& s : c.steps)
        {
            // addScore returns the amount asked for, even when the cap cuts what is actually
            // added.
            EXPECT_EQ(game().addScore(s.add), s.add) << c.name;
            EXPECT_EQ(game().getScore(), s.score) << c.name;
            EXPECT_EQ(game().getExtraLivesGiven(), s.lifeSteps) << c.name;
            EXPECT_EQ(game().getLives(), s.lives) << c.name;
        }
    }
}

TEST_F(sGameManagerTest, StartStageTakesScoreAndLivesFromTheRecord)
{
    cGameData& data = record();
    data.setScore(65'000);
    data.setLives(7);
    game().addDamageTaken(5);
    game().setMisses(2);
    game().setRunFlags(0x8001);
    // A fresh start loads score and lives from the record and sets the counter to 65,000 / 20,000
    // = 3. It also clears damage and misses and keeps only bit 0x8000 of the run flags.
    game().startStage(false);
    EXPECT_EQ(game().getScore(), 65'000u);
    EXPECT_EQ(game().getLives(), 7);
    EXPECT_EQ(game().getExtraLivesGiven(), 3u);
    EXPECT_EQ(game().getDamageTaken(), 0u);
    EXPECT_EQ(game().getMisses(), 0u);
    EXPECT_EQ(game().getRunFlags(), 0x8000u);

    game().setScore(1);
    game().setRunFlags(1);
    game().setMisses(1);
    // A restart keeps the current score and misses but clears every run flag, 0x8000 included.
    game().startStage(true);
    EXPECT_EQ(game().getScore(), 1u) << "a restart keeps the run";
    EXPECT_EQ(game().getMisses(), 1u);
    EXPECT_EQ(game().getRunFlags(), 0u);

    // Without a record the run keeps its score and lives, but the stage's tallies start over.
    game().setGameData(nullptr);
    game().addDamageTaken(9);
    game().setMisses(3);
    game().startStage(false);
    EXPECT_EQ(game().getScore(), 1u);
    EXPECT_EQ(game().getDamageTaken(), 0u);
    EXPECT_EQ(game().getMisses(), 0u);

    // A stage pushed from outside also starts its play time and entered mark over.
    game().setPlayTime(500);
    game().setStageEntered(1);
    game().setMisses(2);
    game().resetRunForStage();
    EXPECT_EQ(game().getPlayTime(), 0u);
    EXPECT_EQ(game().getStageEntered(), 0u);
    EXPECT_EQ(game().getMisses(), 0u);
}

TEST_F(sGameManagerTest, LivesClampAndGainsPlayTheTwoCues)
{
    struct Case
    {
        int32_t mode;
        bool withRecord;
        uint8_t lives;
        int8_t add;
        uint8_t result;
        uint32_t voices;
    };
    // Lives stay within 0 to 100, and addLives returns the new count. Both cues (two voices) play
    // when a gain is asked in mode 0 with a record attached, even if the cap at 100 leaves lives
    // unchanged. A loss, a zero change, mode 1 or no record plays nothing.
    const Case cases[] = {
        {0, true, 3, -5, 0, 0}, {0, true, 100, 1, 100, 2}, {0, true, 4, 2, 6, 2},      {1, true, 4, 1, 5, 0},
        {0, false, 4, 1, 5, 0}, {0, true, 0, -128, 0, 0},  {0, true, 99, 127, 100, 2}, {0, true, 5, 0, 5, 0},
    };
    for (const Case& c : cases)
    {
        if (c.withRecord)
        {
            record(0, c.mode);
        }
        else
        {
            game().setGameData(nullptr);
        }
        game().setLives(c.lives);
        // The count is taken as a difference, because voices started by earlier cases may still be
        // counted.
        const uint32_t before = mMixer->voiceCount();
        EXPECT_EQ(game().addLives(c.add), c.result) << int{c.lives} << " + " << int{c.add};
        EXPECT_EQ(game().getLives(), c.result);
        EXPECT_EQ(mMixer->voiceCount() - before, c.voices) << int{c.lives} << " + " << int{c.add};
    }
}

TEST_F(sGameManagerTest, PlayTimeCountsWholeStepsFromTheSecondCountedFrame)
{
    struct Case
    {
        float step;
        int32_t frames;
        uint32_t counted;
    };
    // Nothing counts before resume. In every case the result is frames × step − 1, floored: 10 ×
    // 0.5 − 1 = 4, and 3 × 2 − 1 = 5.
    for (const Case& c : {Case{1.0f, 1, 0}, Case{1.0f, 10, 9}, Case{0.5f, 10, 4}, Case{2.0f, 3, 5}})
    {
        // The manager is recreated for each case, so no counted time or running state carries
        // over.
        sGameManager::destroy();
        sGameManager::create()->init();
        IceFrameClock::get().setTimeStep(c.step);
        game().updatePlayTime();
        EXPECT_EQ(game().getPlayTime(), 0u) << "not counting yet";
        game().resume();
        for (int32_t i = 0; i < c.frames; ++i)
        {
            game().updatePlayTime();
        }
        EXPECT_EQ(game().getPlayTime(), c.counted) << c.step << " x " << c.frames;
        game().pause();
        game().updatePlayTime();
        EXPECT_EQ(game().getPlayTime(), c.counted);
    }
    IceFrameClock::get().setTimeStep(1.0f);
    // Starting one below 216,000,000, five frames end at exactly 216,000,000, which the count does
    // not pass.
    game().setPlayTime(215'999'999);
    game().resume();
    for (int i = 0; i < 5; ++i)
    {
        game().updatePlayTime();
    }
    EXPECT_EQ(game().getPlayTime(), 216'000'000u);
}

TEST_F(sGameManagerTest, DamageTakenSaturates)
{
    game().addDamageTaken(99'999'990);
    // Adding 0xFFFFFFFF would wrap a 32-bit sum; instead the total stops at 99,999,999.
    game().addDamageTaken(0xFFFFFFFFu);
    EXPECT_EQ(game().getDamageTaken(), 99'999'999u);
}

TEST_F(sGameManagerTest, StageClearWritesTheRunIntoTheRecord)
{
    cGameData& data = record(0, 0);
    data.setPlayTime(100);
    data.setMemberLife(0, 1);
    data.setStage(3);
    data.setFlag(12);
    game().startStage(false);
    game().setLives(2);
    game().setScore(4'321);
    game().setPlayTime(50);
    // The mark is cleared so the check below shows that the clear itself marks the record for
    // saving.
    data.setDirty(false);
    // The clear adds the stage's 50 to the record's 100, giving 150. It copies the score, refills
    // member 0's life and, in mode 0, tops lives up from 2 to 4. Stage word 3 becomes 2 (cleared)
    // and word 4 becomes 1 (opened), and word 4's snapshot takes the current flags.
    game().recordStageClear();
    EXPECT_TRUE(data.isDirty());
    EXPECT_EQ(data.getPlayTime(), 150u);
    EXPECT_EQ(data.getScore(), 4'321u);
    EXPECT_EQ(data.getLives(), 4) << "mode 0 tops the stock up to 4";
    EXPECT_EQ(data.getMember(0).life, data.getMember(0).maxLife);
    EXPECT_EQ(data.getWeaponPoints(), 5);
    EXPECT_EQ(data.getStageWord(3), 2u);
    EXPECT_EQ(data.getStageWord(4), 1u);
    EXPECT_EQ(data.getStageSnapshot(4), data.getFlags());

    cGameData& casual = record(0, 1);
    game().setLives(2);
    game().recordStageClear();
    // Mode 1 leaves the 2 lives as they are and sets weapon points to 10 instead of 5.
    EXPECT_EQ(casual.getLives(), 2);
    EXPECT_EQ(casual.getWeaponPoints(), 10);
}

TEST_F(sGameManagerTest, StageClearOpensTheRightNextStage)
{
    struct Case
    {
        int32_t type;
        int32_t stage;
        int32_t opened; // 0: none
        uint32_t flagsAdded;
    };
    // Type 0 opens the stage after the cleared one, while type 1 jumps from 7 to 9. Clearing 9 in
    // types 0 and 1, or 8 in type 2, opens nothing and sets one record flag bit instead, a
    // different bit per type. Clearing stage 10 opens nothing and adds no flag.
    const Case cases[] = {
        {0, 1, 2, 0},   {0, 7, 8, 0},   {1, 7, 9, 0},  {2, 8, 0, 0x4},
        {1, 9, 0, 0x2}, {0, 9, 0, 0x1}, {0, 10, 0, 0},
    };
    for (const Case& c : cases)
    {
        cGameData& data = record(c.type, 0);
        data.setStage(c.stage);
        const uint32_t flags = data.getFlags();
        game().recordStageClear();
        EXPECT_EQ(data.getFlags(), flags | c.flagsAdded) << c.type << "/" << c.stage;
        for (int32_t s = 2; s <= 10; ++s)
        {
            // Stages 2 to 10 are checked: the cleared stage reads 2, the opened stage 1, and every
            // other stage 0.
            const uint64_t expected = (s == c.stage ? 2u : 0u) | (s == c.opened ? 1u : 0u);
            EXPECT_EQ(data.getStageWord(s), expected) << c.type << "/" << c.stage << " stage " << s;
        }
    }
    // A record in no stage (12) opens nothing and writes nowhere.
    cGameData& none = record(0, 0);
    none.reset();
    game().recordStageClear();
    for (int32_t s = 0; s < cGameData::kStageCount; ++s)
    {
        EXPECT_EQ(none.getStageWord(s), 0u);
    }
}

TEST_F(sGameManagerTest, StageClearInABossRushOpensNothing)
{
    cGameData& data = sDataManager::instance()->bossRushRecord();
    data.startBossRush(0, false);
    data.setStage(4);
    game().setGameData(&data);
    game().setBossRush(true, false, false);
    // The rush record still marks stage 4 as cleared, but stage 5 is not opened.
    game().recordStageClear();
    EXPECT_EQ(data.getStageWord(5), 0u);
    EXPECT_EQ(data.getStageWord(4), 2u);
}

TEST_F(sGameManagerTest, StageClearWithoutARecordDoesNothing)
{
    game().setGameData(nullptr);
    // With no record the clear changes nothing. The next 20,000 points still pass a threshold, but
    // no life is given.
    game().recordStageClear();
    EXPECT_EQ(game().addScore(20'000), 20'000u);
    EXPECT_EQ(game().getExtraLivesGiven(), 1u);
    EXPECT_EQ(game().getLives(), 0);
}

TEST_F(sGameManagerTest, UnlockBitsFollowTheParty)
{
    cSystemData& system = *sDataManager::instance()->getSystemData();
    cGameData& data = record(0, 0);
    data.setFlag(11);
    // Clearing a stage with record flag 11 set turns on system bit 6.
    game().recordStageClear();
    EXPECT_TRUE(system.isFlagBit(6));

    for (int bit : {6, 7, 8})
    {
        data.setFlag(bit);
    }
    // Flags 6, 7 and 8 together set system bit 2 only; bits 3 and 1 also need flags 9 and 10.
    game().updateUnlocks();
    EXPECT_TRUE(system.isFlagBit(2));
    EXPECT_FALSE(system.isFlagBit(3));
    EXPECT_FALSE(system.isFlagBit(1));
    for (int bit : {9, 10})
    {
        data.setFlag(bit);
    }
    system.setDirty(false);
    game().updateUnlocks();
    EXPECT_TRUE(system.isFlagBit(3));
    EXPECT_TRUE(system.isFlagBit(1));
    EXPECT_TRUE(system.isDirty());

    cSystemData& fresh = *sDataManager::instance()->getSystemData();
    // fresh is the same system data as system, and setDefaults must turn bits 2 and 3 off again
    // for the checks below. With a type 1 record, flags 9 to 11 set neither bit.
    fresh.setDefaults();
    cGameData& typeOne = record(1, 0);
    for (int bit : {9, 10, 11})
    {
        typeOne.setFlag(bit);
    }
    game().updateUnlocks();
    EXPECT_FALSE(fresh.isFlagBit(2));
    EXPECT_FALSE(fresh.isFlagBit(3));
}

TEST_F(sGameManagerTest, ShotSlotsForgetDeadWorksAndOutOfRangeSlots)
{
    IceWorkBase::SPtr shot(new IceWorkBase(0, 0, 0, 0));
    game().setShotSlot(3, shot.get());
    game().setShotSlot(15, shot.get());
    // Slots 15 and -1 are not stored; reading slot 15 gives null.
    game().setShotSlot(-1, shot.get());
    EXPECT_EQ(game().getShotSlot(3), shot.get());
    EXPECT_EQ(game().getShotSlot(15), nullptr);
    // The slot forgets the work once it is freed.
    shot.reset();
    EXPECT_EQ(game().getShotSlot(3), nullptr);

    IceWorkBase::SPtr other(new IceWorkBase(0, 0, 0, 0));
    game().setShotSlot(14, other.get());
    // A stage start, even a restart, clears the stored shots, as slot 14 shows.
    game().startStage(true);
    EXPECT_EQ(game().getShotSlot(14), nullptr);
}

TEST_F(sGameManagerTest, InitTakesEveryEnemyOutOfTheTree)
{
    IceTask::SPtr layer(new IceTask);
    IceWorkBase::SPtr kept(new IceWorkBase(0, 0, 0, 0));
    for (int i = 0; i < 3; ++i)
    {
        auto* enemy = new IceWorkBase(0, 0, 0, 0);
        layer->addChildTask(enemy);
        game().getEnemyGroup().add(enemy);
    }
    layer->addChildTask(kept.get());
    game().getEnemyGroup().add(kept.get());
    EXPECT_EQ(game().getEnemyGroup().getCount(), 4u);
    // init empties the enemy group and takes each member off its parent task, including kept,
    // which still exists through its own pointer.
    game().init();
    EXPECT_EQ(game().getEnemyGroup().getCount(), 0u);
    EXPECT_EQ(kept->getParent(), nullptr);
}

TEST_F(sGameManagerTest, BossRushPickupBits)
{
    // Ids 0 to 19 each have their own bit.
    for (int32_t id : {0, 15, 16, 19})
    {
        EXPECT_FALSE(game().isBossRushPickup(id));
        game().setBossRushPickup(id);
        EXPECT_TRUE(game().isBossRushPickup(id)) << id;
    }
    game().setBossRushPickup(20);
    // 20 and -1 are ignored, and neither call sets another id such as 1.
    game().setBossRushPickup(-1);
    EXPECT_FALSE(game().isBossRushPickup(20));
    EXPECT_FALSE(game().isBossRushPickup(1));
    // init clears the pickup bits and sets the boss number back to 1.
    game().init();
    EXPECT_FALSE(game().isBossRushPickup(19));
    EXPECT_EQ(game().getBossRushBossNumber(), 1);
}

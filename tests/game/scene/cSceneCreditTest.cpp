// The credit scene as the stage's end reaches it: the room runner's stage, over a title and a stage map that
// stand in for the real ones, ends through its event's startStageEnd into the credits. The roll itself has
// its own tests: here it is told it has finished once built. What the clear announces (by the unlock bits
// before, the record's flag bits and its game type), the epilogue of a nightmare run before any announcement,
// the save and the file it writes, and the pop back to the title.

#include "game/scene/cSceneCredit.h"

#include "engine/core/IceFrameClock.h"
#include "engine/platform/IceSApplication.h"
#include "engine/world/cResStringTable.h"
#include "game/event/cEventBase.h"
#include "game/framework/cTaskBackup.h"
#include "game/scene/cSceneEpilogue.h"
#include "game/sub/cSubCredit.h"
#include "tests/game/scene/cStageScreenTestFixture.h"
#include "tests/game/support/cStageRoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kCreditTitleSceneId = 4;
constexpr int32_t kCreditStageMapSceneId = 8;
constexpr int32_t kCreditFrameLimit = 1500;
/// A time step that runs the real epilogue through in a few hundred frames.
constexpr float kCreditFastStep = 4.0f;
/// Every unlock bit the credits may set.
constexpr std::array<int32_t, 3> kCreditUnlockBits = {
    cSystemData::kFlagUnlockAll, cSystemData::kFlagUnlockPartyA, cSystemData::kFlagUnlockPartyB};

class cSceneCreditTest : public cStageScreenTest
{
protected:
    void SetUp() override
    {
        cStageScreenTest::SetUp();
        // The title and the stage map beneath the stage do nothing of their own.
        scenes().put(kCreditTitleSceneId, &makePlain);
        scenes().put(kCreditStageMapSceneId, &makePlain);
        scenes().put(cSceneCredit::kSceneId, &cSceneCredit::make);
        useEpilogueStandIn(true);
        afterEachFrame([this] { watchCredits(); });
    }

    static cScene* makePlain(cSceneManager* m, IceWndView* v, cSceneParams* p, cScene* parent)
    {
        return new cPlainScene(m, v, p, parent);
    }
    /// The epilogue, or a stand-in that leaves again at once.
    void useEpilogueStandIn(bool standIn)
    {
        scenes().put(cSceneEpilogue::kSceneId,
                     standIn ? [](cSceneManager* m, IceWndView* v, cSceneParams* p, cScene* parent) -> cScene*
                     { return new cScenePlaceholder(m, v, p, parent); }
                             : &cSceneEpilogue::make);
    }

    /// The stack as the game has it at a stage: the title and the stage map ended beneath a new stage.
    void standAtStage()
    {
        betweenFrames(
            []
            {
                cSceneManager* m = manager();
                (void)m->replace(kCreditTitleSceneId, nullptr, static_cast<int32_t>(m->getStack().size()));
                EXPECT_TRUE(m->push(kCreditStageMapSceneId, nullptr, true, false));
                EXPECT_TRUE(m->push(kStageSceneId, nullptr, true, false));
                m->startFadeIn(0.0f);
            });
        ASSERT_NE(scene(), nullptr);
        scene()->publish();
        sTops.clear();
        mKeys.clear();
    }
    /// A play-through of `type` in slot 0 with progress flags `flags` (bit numbers), and the system record's
    /// unlock bits `unlocked`.
    void prepare(int32_t type, std::initializer_list<int32_t> flags, std::initializer_list<int32_t> unlocked)
    {
        cGameData& record = startNewGame(type, 0);
        for (int32_t bit : flags)
        {
            record.setFlag(bit);
        }
        cSystemData* system = sDataManager::instance()->getSystemData();
        system->setCurrentSlot(0);
        for (int32_t bit : kCreditUnlockBits)
        {
            system->clearFlagBit(bit);
        }
        for (int32_t bit : unlocked)
        {
            system->setFlagBit(bit);
        }
        std::filesystem::remove(dataFolder() + "/SystemData.bin");
    }
    /// The stage's event ends the stage for the credits; runs until the roll is built and tells it it has
    /// finished.
    cSceneCredit* endStage()
    {
        betweenFrames([this] { stageEvent()->startStageEnd(16.0f); });
        return waitCredits();
    }
    cSceneCredit* waitCredits()
    {
        if (!runUntil(
                []
                {
                    auto* credit = dynamic_cast<cSceneCredit*>(manager()->getTopScene());
                    return credit != nullptr && credit->getRoll() != nullptr;
                },
                kCreditFrameLimit))
        {
            return nullptr;
        }
        auto* credit = dynamic_cast<cSceneCredit*>(manager()->getTopScene());
        mCredit = credit;
        credit->getRoll()->finished = true;
        return credit;
    }
    /// Answers every announcement with decide until the title is on top.
    bool answerToTitle()
    {
        for (int32_t frames = 0; frames < kCreditFrameLimit; ++frames)
        {
            if (manager()->getTopId() == kCreditTitleSceneId)
            {
                return true;
            }
            const cSceneCredit* credit = mCredit.get();
            const cSubMessage* message = credit != nullptr ? credit->getMessage() : nullptr;
            if (message != nullptr && !message->animating && message->isVisible())
            {
                press(cStageRoad::kDecide);
            }
            else
            {
                step(1);
            }
        }
        ADD_FAILURE() << "the credits never reached the title";
        return false;
    }
    /// Notes each announcement as it opens, with the screens that came on top before it.
    void watchCredits()
    {
        const cSceneCredit* credit = mCredit.get();
        const cSubMessage* message = credit != nullptr ? credit->getMessage() : nullptr;
        if (message != mLastMessage && message != nullptr)
        {
            mKeys.emplace_back(credit->getAskedKey());
            mTopsAtKey.push_back(sTops);
        }
        mLastMessage = message;
    }
    /// The unlock bits of the system file, read back as the next start would.
    uint32_t savedUnlockBits()
    {
        cSystemData* system = sDataManager::instance()->getSystemData();
        for (int32_t bit : kCreditUnlockBits)
        {
            system->clearFlagBit(bit);
        }
        IceTask::SPtr load(new cTaskBackupSystemLoad);
        IceSApplication::instance()->rootTask()->addChildTask(load.get());
        EXPECT_TRUE(runUntil([&load] { return static_cast<cTaskBackup*>(load.get())->isDone(); }, 200));
        EXPECT_EQ(static_cast<cTaskBackup*>(load.get())->getResult(), 0);
        return system->getFlagBits() & 0x0Eu;
    }
    static uint32_t bits(std::initializer_list<int32_t> flagBits)
    {
        uint32_t value = 0;
        for (int32_t bit : flagBits)
        {
            value |= 1u << bit;
        }
        return value;
    }
    /// The ids that came on top, with repeats of one id in a row folded.
    static std::vector<int32_t> topRoad()
    {
        std::vector<int32_t> road;
        for (int32_t id : sTops)
        {
            if (road.empty() || road.back() != id)
            {
                road.push_back(id);
            }
        }
        return road;
    }

    IceWeakLink<cSceneCredit> mCredit;
    const cSubMessage* mLastMessage = nullptr;
    std::vector<std::string> mKeys;
    std::vector<std::vector<int32_t>> mTopsAtKey;
};

TEST_F(cSceneCreditTest, TheClearAnnouncesWhatItOpenedInOrderThenSavesAndLeavesForTheTitle)
{
    const int32_t a = cSystemData::kFlagUnlockAll;
    const int32_t n = cSystemData::kFlagUnlockPartyA;
    const int32_t u = cSystemData::kFlagUnlockPartyB;
    struct cCase
    {
        const char* name;
        std::initializer_list<int32_t> unlocked;
        std::initializer_list<int32_t> flags;
        int32_t type;
        std::vector<std::string> keys;
        std::initializer_list<int32_t> saved;
    };
    const cCase cases[] = {
        {"nothing new", {}, {6, 7}, 0, {}, {}},
        {"nightmare alone", {}, {6, 7, 8}, 0, {"OPEN_NIGHTMARE_MODE"}, {n}},
        {"ultimate, then boss rush, nightmare already open",
         {n},
         {6, 7, 8, 9, 10, 11},
         2,
         {"OPEN_ULTIMATE_MODE", "OPEN_BOSS_RUSH"},
         {u, n, a}},
        {"all open already", {u, n, a}, {6, 7, 8, 9, 10, 11}, 0, {}, {u, n, a}},
        {"a nightmare run opens neither mode", {}, {6, 7, 8, 9, 10, 11}, 1, {}, {}},
        {"a nightmare run still opens boss rush",
         {u, n},
         {6, 7, 8, 9, 10, 11},
         1,
         {"OPEN_BOSS_RUSH"},
         {u, n, a}},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        prepare(c.type, c.flags, c.unlocked);
        standAtStage();
        cSceneCredit* credit = endStage();
        ASSERT_NE(credit, nullptr);
        EXPECT_EQ(credit->getRoll()->alternatePictures, c.type == 1);
        EXPECT_EQ(sApplication::instance()->getBgmNumber(), cSceneCredit::kBgm);
        ASSERT_TRUE(answerToTitle());
        EXPECT_EQ(mKeys, c.keys);
        std::vector<int32_t> road = {cSceneCredit::kSceneId};
        if (c.type == 1)
        {
            road.insert(road.end(), {cSceneEpilogue::kSceneId, cSceneCredit::kSceneId});
        }
        road.insert(road.end(), {cSceneAutoSave::kSceneId, cSceneCredit::kSceneId, kCreditTitleSceneId});
        EXPECT_EQ(topRoad(), road);
        for (const std::vector<int32_t>& before : mTopsAtKey)
        {
            EXPECT_EQ(std::count(before.begin(), before.end(), cSceneAutoSave::kSceneId), 0)
                << "every announcement comes before the save";
            EXPECT_EQ(std::count(before.begin(), before.end(), cSceneEpilogue::kSceneId), c.type == 1 ? 1 : 0)
                << "a nightmare run's epilogue comes before any announcement";
        }
        if (!c.keys.empty())
        {
            // What opened marks the system record changed: the save writes it.
            ASSERT_TRUE(std::filesystem::exists(dataFolder() + "/SystemData.bin"));
            EXPECT_EQ(savedUnlockBits(), bits(c.saved));
        }
        EXPECT_EQ(manager()->getStack().size(), 1u) << "the credits left with the stage map beneath them";
        mTopsAtKey.clear();
    }
}

TEST_F(cSceneCreditTest, ABossRushRollSavesNothingAndWithoutARecordTheRunReadsAsNormal)
{
    // No current record: the roll is the normal one and no epilogue comes, whatever the game manager holds.
    prepare(1, {6, 7, 8}, {});
    sDataManager::instance()->getSystemData()->setCurrentSlot(-1);
    standAtStage();
    cSceneCredit* credit = endStage();
    ASSERT_NE(credit, nullptr);
    EXPECT_FALSE(credit->getRoll()->alternatePictures);
    ASSERT_TRUE(answerToTitle());
    EXPECT_EQ(std::count(sTops.begin(), sTops.end(), cSceneEpilogue::kSceneId), 0);

    // A boss rush reaches the roll on its own (its stage end goes elsewhere): it announces, but writes no
    // file.
    prepare(0, {6, 7, 8}, {});
    sGameManager::instance()->setBossRush(true, false, false);
    standAtStage();
    betweenFrames([] { (void)manager()->replace(cSceneCredit::kSceneId, nullptr, 1); });
    ASSERT_NE(waitCredits(), nullptr);
    ASSERT_TRUE(answerToTitle());
    EXPECT_EQ(std::count(sTops.begin(), sTops.end(), cSceneAutoSave::kSceneId), 0);
    EXPECT_FALSE(std::filesystem::exists(dataFolder() + "/SystemData.bin"));
}

TEST_F(cSceneCreditTest, ANightmareRecordRunsTheRealEpilogueBetweenTheRollAndTheSave)
{
    useEpilogueStandIn(false);
    prepare(1, {6, 7, 8}, {});
    standAtStage();
    cSceneCredit* credit = endStage();
    ASSERT_NE(credit, nullptr);
    IceFrameClock::get().setTimeStep(kCreditFastStep);
    ASSERT_TRUE(
        runUntil([] { return manager()->getTopId() == cSceneEpilogue::kSceneId; }, kCreditFrameLimit));
    EXPECT_EQ(manager()->getStack().size(), 4u) << "the credits stay beneath the epilogue";
    ASSERT_TRUE(answerToTitle());
    IceFrameClock::get().setTimeStep(1.0f);
    EXPECT_TRUE(mKeys.empty());
    EXPECT_EQ(topRoad(),
              (std::vector<int32_t>{cSceneCredit::kSceneId, cSceneEpilogue::kSceneId, cSceneCredit::kSceneId,
                                    cSceneAutoSave::kSceneId, cSceneCredit::kSceneId, kCreditTitleSceneId}));
}

/// A game whose data set lacks the ending's sound group and the announcements' texts.
class cSceneCreditMissingTest : public cSceneCreditTest
{
protected:
    cOptions gameOptions() override
    {
        cOptions options;
        options.missingFiles = {"GROUP_ENDING.bigrp", "Announce.ttb"};
        return options;
    }
};

TEST_F(cSceneCreditMissingTest, WithoutItsMusicOrItsTextsTheRollStillRunsAndTheAnnouncementReadsError)
{
    prepare(0, {6, 7, 8}, {});
    standAtStage();
    cSceneCredit* credit = endStage();
    ASSERT_NE(credit, nullptr);
    ASSERT_TRUE(answerToTitle());
    EXPECT_EQ(mKeys, (std::vector<std::string>{cResStringTable::kErrorText}));
}
} // namespace

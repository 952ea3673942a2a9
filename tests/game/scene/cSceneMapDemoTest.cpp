/*
 * Tests the map demo scene pushed over the game-scene fixture's stage, with the automatic save
 * scene registered so the demo can push it. SetUp starts a new game in slot 0 and clears every
 * dirty flag, so any save or dirty data seen later comes from the demo itself. Each test pushes a
 * params record, or none, and runs until the stage scene is back on top. It then reads the stage
 * params that the demo left on the top stack entry.
 */
#include "game/scene/cSceneMapDemo.h"

#include "game/framework/cGameData.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/scene/cSceneAutoSave.h"
#include "game/scene/cSceneParams.h"
#include "game/sub/cSubMapDemo.h"
#include "tests/game/framework/cGameSceneTestFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

namespace
{
constexpr int32_t kDemoId = cSceneMapDemo::kSceneId;
constexpr int32_t kSaveId = cSceneAutoSave::kSceneId;
constexpr int32_t kDemoFrameLimit = 700;

/// The map demo pushed over the room runner's stage scene (id 9), with the automatic save in place.
class cSceneMapDemoTest : public cGameSceneTest
{
protected:
    void SetUp() override
    {
        cGameSceneTest::SetUp();
        // Both factories are registered by id, so the demo's push of the save scene can be served.
        for (const auto& [id, make] : {std::pair{kDemoId, &cSceneMapDemo::make}, std::pair{kSaveId, &cSceneAutoSave::make}})
        {
            scenes().put(id, make);
        }
        sDataManager::instance()->getSystemData()->setCurrentSlot(0);
        mData = sDataManager::instance()->getGameData(0);
        mData->startNewGame(0, 0);
        sDataManager::instance()->getSystemData()->setDirty(false);
        // Every slot is cleared, not only slot 0, so a dirty flag in any slot would point at the
        // demo.
        for (int32_t slot = 0; slot < sDataManager::kSlotCount; ++slot)
        {
            sDataManager::instance()->getGameData(slot)->setDirty(false);
        }
    }
    cSceneMapDemo* pushDemo(cSceneMapDemoParams* params)
    {
        // Pushed inside a frame. The cast yields null if the top is not a map demo.
        duringFrame([&] { EXPECT_TRUE(manager()->push(kDemoId, params, false, false)); });
        return dynamic_cast<cSceneMapDemo*>(manager()->getTopScene());
    }

    /// Runs until the stage comes on top again; the stage record it was given.
    const cSceneStageParams* runToStage()
    {
        EXPECT_TRUE(runUntil([] { return manager()->getTopId() == kStageSceneId; }, kDemoFrameLimit));
        // Null if the top entry's params are not stage params.
        return dynamic_cast<const cSceneStageParams*>(manager()->getStack().back().params.get());
    }

    cGameData* mData = nullptr;
};
} // namespace

TEST_F(cSceneMapDemoTest, FromTheStageMapTheDemoPlaysItsMusicAndGivesWayToItsStage)
{
    cSceneMapDemo* demo = pushDemo(new cSceneMapDemoParams(4, 0, 0));
    ASSERT_NE(demo, nullptr);
    bool saved = false;
    int32_t appearing = 0;
    ASSERT_TRUE(runUntil(
        [&]
        {
            // Latches true if the save scene came on top at any point during the wait.
            saved = saved || manager()->getTopId() == kSaveId;
            appearing += demo->getMap() != nullptr && demo->getMap()->appearing ? 1 : 0;
            return demo->getMap() != nullptr && demo->getMap()->appearing;
        },
        200));
    EXPECT_EQ(demo->getSubScreens().size(), 3u);
    EXPECT_EQ(demo->getMap()->stage, 4);
    EXPECT_EQ(demo->getMap()->parts.size(), 10u) << "the road up to the fourth stage's boss icon";
    // Two frames before the music number is read.
    step(2);
    EXPECT_EQ(sApplication::instance()->getBgmNumber(), cSceneMapDemo::kMusic);
    const cSceneStageParams* stage = runToStage();
    EXPECT_FALSE(saved) << "coming from the stage map nothing is saved";
    EXPECT_FALSE(mData->isDirty());
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->stageNo, 4);
    // The stage index is one below the stage number: 4 gives 3 here, and 1 gives 0 at 679–680.
    EXPECT_EQ(stage->stageIndex, 3);
}

TEST_F(cSceneMapDemoTest, AfterAClearedStageTheNextStageIsSavedBeforeTheDemo)
{
    // Stage 3 and clean beforehand, so the 4 and the saved file can only come from the demo.
    // Unlike the first test, the last argument is 1 here.
    mData->setStage(3);
    mData->setDirty(false);
    cSceneMapDemo* demo = pushDemo(new cSceneMapDemoParams(4, 0, 1));
    ASSERT_NE(demo, nullptr);
    ASSERT_TRUE(runUntil([] { return manager()->getTopId() == kSaveId; }, 100));
    EXPECT_EQ(mData->getCurrentStage(), 4) << "written before the save runs";
    EXPECT_TRUE(demo->getSubScreens().empty()) << "the demo is built after the save";
    ASSERT_TRUE(runUntil([] { return manager()->getTopId() == kDemoId; }, 300));
    EXPECT_TRUE(std::filesystem::exists(dataFolder() + "/GameData00.bin"));
    EXPECT_FALSE(mData->isDirty());
    // Read back, the file continues at the new stage.
    cGameData copy;
    // A round trip through a save image of kImageSize bytes shows the new stage survives being
    // written and read back.
    std::vector<uint8_t> image(cGameData::kImageSize);
    ASSERT_TRUE(mData->writeSaveImage(image));
    ASSERT_TRUE(copy.readSaveImage(image));
    EXPECT_EQ(copy.getCurrentStage(), 4);
    const cSceneStageParams* stage = runToStage();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->stageNo, 4);
}

TEST_F(cSceneMapDemoTest, AStageOutsideOneToNineStartsStageOneAndNoRecordMeansStageOneNormal)
{
    // Stage 10 is out of range, so the demo starts stage 1.
    cSceneMapDemo* demo = pushDemo(new cSceneMapDemoParams(10, 1, 0));
    ASSERT_NE(demo, nullptr);
    const cSceneStageParams* stage = runToStage();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->stageNo, 1);
    EXPECT_EQ(stage->stageIndex, 0);

    // No record at all: stage 1 and game type 0 are taken.
    cSceneMapDemo* plain = pushDemo(nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getStageNo(), 1);
    EXPECT_EQ(plain->getGameType(), 0);
    ASSERT_TRUE(runUntil([&] { return plain->getMap() != nullptr; }, 100));
    EXPECT_EQ(plain->getMap()->stage, 1);
    stage = runToStage();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->stageNo, 1);
}

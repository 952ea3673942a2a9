/*
 * Tests the automatic save scene pushed over the test stage. Before each test the fixture
 * registers the scene's factory and clears the changed mark on the settings record and on every
 * play-through slot, so only what a test marks is written. pushSave pushes the scene during a
 * frame and returns it from the top of the stack, and runToPop counts frames until the stage is
 * back on top. The tests cover the minimum time the saving caption stays up, dimming and writing
 * only changed records, a failed save that waits for the player, and a screen that makes a fresh
 * record for each save.
 */
#include "game/scene/cSceneAutoSave.h"

#include "engine/core/IceNameHash.h"
#include "engine/platform/IceFile.h"
#include "engine/platform/IceSStorageEng.h"
#include "engine/world/IceObjSeq.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSaveFile.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sDataManager.h"
#include "game/hud/cHudScreenMask.h"
#include "game/hud/cHudWaiting.h"
#include "game/scene/cSceneParams.h"
#include "game/scene/cSceneScreenBase.h"
#include "game/sub/cSubMessage.h"
#include "tests/game/framework/cGameSceneTestFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// Upper bound for every wait in this file, so a save that never pops fails the test instead of
// looping forever.
constexpr int32_t kSaveFrameLimit = 600;

/// The automatic save pushed over the test stage, on the test data set, saving into the data folder.
class cSceneAutoSaveTest : public cGameSceneTest
{
protected:
    void SetUp() override
    {
        cGameSceneTest::SetUp();
        // Registers the factory under kSceneId, which is the id pushSave pushes.
        scenes().put(cSceneAutoSave::kSceneId, &cSceneAutoSave::make);
        cleanAll();
    }

    static void cleanAll()
    {
        sDataManager::instance()->getSystemData()->setDirty(false);
        // Clears slots 0 to kSlotCount - 1, so a slot a test does not mark is never written.
        for (int32_t slot = 0; slot < sDataManager::kSlotCount; ++slot)
        {
            sDataManager::instance()->getGameData(slot)->setDirty(false);
        }
    }

    /// Pushes the save over the stage in a frame and answers it.
    cSceneAutoSave* pushSave(cSceneParams* params)
    {
        // The push runs inside a frame, so the scene is on top when the frame returns. The
        // dynamic_cast below gives null if something else is on top, and every test asserts
        // against that.
        duringFrame([params]
                    { EXPECT_TRUE(manager()->push(cSceneAutoSave::kSceneId, params, false, true)); });
        return dynamic_cast<cSceneAutoSave*>(manager()->getTopScene());
    }

    /// Whether the caption shows "NOW_SAVING" this frame.
    static bool showsSaving(const cSceneAutoSave& save)
    {
        const cHudWaiting* caption = save.getCaption();
        // A caption without a sequence, or no caption at all, counts as not showing.
        const IceObjSeq* seq =
            caption != nullptr ? const_cast<cHudWaiting*>(caption)->getCaption().getObjSeq() : nullptr;
        // All three must hold: a sequence exists, the caption is visible, and its current name
        // hash is the one for NOW_SAVING.
        return seq != nullptr && caption->isVisible() && seq->getCurrentHash() == IceNameHash("NOW_SAVING");
    }

    /// Frames until the save has popped itself; fails past the limit.
    int32_t runToPop()
    {
        int32_t frames = 0;
        EXPECT_TRUE(runUntil(
            [&]
            {
                // The frame where the stage comes back is counted too. On a timeout the count is
                // still returned, but the EXPECT has already failed.
                ++frames;
                return manager()->getTopId() == kStageSceneId;
            },
            kSaveFrameLimit));
        return frames;
    }

};

TEST_F(cSceneAutoSaveTest, ASaveDoneInOneFrameStillShowsNowSavingForThirtyFramesThenPops)
{
    // Nothing is marked changed, so the save task is done in its first frame.
    cSceneAutoSave* save = pushSave(new cSceneAutoSaveParams(cSceneAutoSaveParams::kSaveAll, 0));
    ASSERT_NE(save, nullptr);
    // A record with dim 0 gives no screen mask at all, not a transparent one.
    EXPECT_EQ(save->getScreenMask(), nullptr) << "a record with dim 0 darkens nothing";
    int32_t shown = 0;
    // Counts the frames the caption shows, bounded by the limit so a scene that never pops still
    // ends the loop.
    while (manager()->getTopScene() == save && shown < kSaveFrameLimit)
    {
        shown += showsSaving(*save) ? 1 : 0;
        step(1);
    }
    // The bounds allow up to two frames beyond kMinimumFrames, even though the save work finished
    // in the first frame.
    EXPECT_GE(shown, static_cast<int32_t>(cSceneAutoSave::kMinimumFrames));
    EXPECT_LE(shown, static_cast<int32_t>(cSceneAutoSave::kMinimumFrames) + 2);
    EXPECT_EQ(manager()->getTopId(), kStageSceneId);
    EXPECT_TRUE(scene()->getOwnVisible()) << "the stage beneath was kept drawn and is resumed";
}

TEST_F(cSceneAutoSaveTest, WithoutARecordTheSceneBeneathIsDimmedAndEverythingChangedIsWritten)
{
    sDataManager::instance()->getSystemData()->setDirty(true);
    sDataManager::instance()->getGameData(3)->setDirty(true);
    cSceneAutoSave* save = pushSave(nullptr);
    ASSERT_NE(save, nullptr);
    // The mask is checked two frames after the push, not in the frame of the push.
    step(2);
    ASSERT_NE(save->getScreenMask(), nullptr);
    // Either state passes: the mask may still be fading in or may already be shown.
    EXPECT_TRUE(save->isScreenMaskFading() || save->getScreenMask()->isVisible());
    (void)runToPop();
    EXPECT_TRUE(std::filesystem::exists(dataFolder() + "/SystemData.bin"));
    EXPECT_TRUE(std::filesystem::exists(dataFolder() + "/GameData03.bin"));
    // Files are named by a two-digit slot number, so slot 3 is written as GameData03.bin while
    // slot 4, never marked, must have no file.
    EXPECT_FALSE(std::filesystem::exists(dataFolder() + "/GameData04.bin"))
        << "an unchanged slot is not written";
    EXPECT_FALSE(sDataManager::instance()->getSystemData()->isDirty());
    EXPECT_FALSE(sDataManager::instance()->getGameData(3)->isDirty());
}

// The save folder is pointed at a path beneath a file name, so no write there can succeed.
TEST_F(cSceneAutoSaveTest, AFailedSaveIsToldKeepsItsCodeAndLeavesTheRecordsMarkedChanged)
{
    // A save folder that cannot exist: every write fails.
    IceFile::setBasePaths(dataFolder(), dataFolder() + "/SystemData.bin.missing/saves");
    sDataManager::instance()->getSystemData()->setDirty(true);
    sDataManager::instance()->getGameData(0)->setDirty(true);
    // Held, so the scene can still be asked once it has popped itself.
    const IceTSharedPointer<cSceneAutoSave> save(
        pushSave(new cSceneAutoSaveParams(cSceneAutoSaveParams::kSaveAll, 0)));
    ASSERT_NE(save.get(), nullptr);
    // The failure is told in a notice that stays until the player decides.
    ASSERT_TRUE(runUntil(
        [&]
        {
            const cSubMessage* message = save->getMessage();
            // Waits until the notice exists and has finished animating in.
            return message != nullptr && !message->animating;
        },
        kSaveFrameLimit));
    EXPECT_STREQ(save->getShownKey(), cSceneAutoSave::kFailedTextKey);
    EXPECT_EQ(save->getMessage()->kind, cSubMessage::kKindDecide);
    // Ten more frames pass with no input, and the scene must still be on top.
    step(10);
    EXPECT_EQ(manager()->getTopId(), cSceneAutoSave::kSceneId) << "the notice waits for the player";
    // Scripts the decide button for the next frame, which closes the notice and lets the scene
    // pop.
    script(frame() + 1, cSubMessage::kButtonDecide, cAction::kPress);
    (void)runToPop();
    EXPECT_EQ(save->getSaveResult(), cSaveFile::kResultIoError);
    EXPECT_TRUE(sDataManager::instance()->getSystemData()->isDirty());
    EXPECT_TRUE(sDataManager::instance()->getGameData(0)->isDirty());
    // Restores the base paths so later tests write into the data folder again.
    IceFile::setBasePaths(dataFolder(), dataFolder());
}

/// A screen that asks for saves.
class cSavingScreen : public cSceneScreenBase
{
public:
    using cSceneScreenBase::cSceneScreenBase;
};

TEST_F(cSceneAutoSaveTest, AScreenPushesTheSaveWithANewRecordOfEverythingUndimmedAndStaysDrawn)
{
    cSavingScreen* screen = pushScene<cSavingScreen>();
    ASSERT_NE(screen, nullptr);
    // pushAutoSave runs inside a frame, so the save is on top when the checks below run.
    duringFrame([screen] { screen->pushAutoSave(); });
    // Holds its own reference to the first record, so it outlives the screen's and the scene's.
    const IceTSharedPointer<cSceneAutoSaveParams> first(screen->getAutoSaveParams());
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(first->flags, cSceneAutoSaveParams::kSaveAll);
    EXPECT_EQ(first->dim, 0);
    EXPECT_EQ(manager()->getTopId(), cSceneAutoSave::kSceneId);
    EXPECT_TRUE(screen->getOwnVisible());
    // Waits until the save has popped and the screen is on top again before the second push.
    EXPECT_TRUE(runUntil([&] { return manager()->getTopScene() == screen; }, kSaveFrameLimit));
    // The next save drops the record of the last one and makes its own.
    duringFrame([screen] { screen->pushAutoSave(); });
    EXPECT_NE(screen->getAutoSaveParams(), first.get());
    // A count of 1 means both the screen and the finished save have let go of the first record.
    EXPECT_EQ(first->refCount(), 1) << "only the test holds the first record now";
    EXPECT_TRUE(runUntil([&] { return manager()->getTopScene() == screen; }, kSaveFrameLimit));
}
} // namespace

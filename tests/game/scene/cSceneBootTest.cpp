#include "game/scene/cSceneBoot.h"

#include "engine/platform/IceFile.h"
#include "engine/platform/IceSFrameWindow.h"
#include "engine/platform/IceSStorageEng.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "tests/game/framework/cSceneTestFixture.h"
#include "tests/support/IceTempFolder.h"
#include "tools/datagen/lib/SaveFileWriter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
using datagen::SaveDamage;
using datagen::SaveKind;

constexpr int32_t kBootFrameLimit = 600;

/// The display requests as the boot scene left them.
struct cDisplayRequest
{
    uint8_t mode = 0;
    uint8_t wantWindowed = 0;
    uint8_t size = 0;
    uint16_t width = 0;
    uint16_t height = 0;
};

cDisplayRequest takeRequest()
{
    cDisplayRequest r{IceSFrameWindow::s_modeRequest, IceSFrameWindow::s_wantWindowed,
                      IceSFrameWindow::s_sizeRequest, IceSFrameWindow::s_requestWidth,
                      IceSFrameWindow::s_requestHeight};
    IceSFrameWindow::s_modeRequest = 0;
    IceSFrameWindow::s_sizeRequest = 0;
    IceSFrameWindow::s_wantWindowed = 1;
    IceSFrameWindow::s_requestWidth = 0;
    IceSFrameWindow::s_requestHeight = 0;
    return r;
}

/// The boot scene on a scene stack of its own, over a save folder the test fills; the logo's id runs a
/// plain scene, so the road stops where the boot scene hands over.
class cSceneBootTest : public cSceneTest
{
protected:
    void SetUp() override
    {
        cSceneTest::SetUp();
        ASSERT_FALSE(mFolder.path().empty());
        IceFile::setBasePaths({}, mFolder.path());
        sDataManager::create();
        sGameManager::create()->init();
        mScenes.put(cSceneBoot::kSceneId, &cSceneBoot::make);
        mScenes.put(cSceneBoot::kNextSceneId, &cTestScene::make);
        (void)takeRequest();
    }
    void TearDown() override
    {
        (void)takeRequest();
        sGameManager::destroy();
        sDataManager::destroy();
        IceFile::setBasePaths({}, {});
        cSceneTest::TearDown();
    }

    /// Writes "SystemData.bin" from a record with these settings.
    void writeSystemFile(int64_t version, SaveDamage damage, bool windowed = false, int32_t scale = 2,
                         int32_t language = sApplication::kLanguageEnglish)
    {
        cSystemData stored;
        stored.setWindowed(windowed);
        stored.setWindowScale(scale);
        stored.setLanguage(language);
        std::vector<uint8_t> body(cSystemData::kImageSize);
        ASSERT_TRUE(stored.writeSaveImage(body));
        datagen::SaveFileDesc desc;
        desc.kind = SaveKind::System;
        desc.body = body;
        desc.version = version;
        desc.damage = damage;
        ASSERT_TRUE(datagen::writeSaveFileAt(mFolder.file("SystemData.bin"), datagen::writeSaveFile(desc)));
    }

    /// Boots and runs until the boot scene has handed over to the logo's id.
    void boot()
    {
        ASSERT_TRUE(mManager->push(cSceneBoot::kSceneId, nullptr, false, false));
        // The boot's files are read on threads of their own: each frame waits for those asked for before
        // it, so the boot takes the same frames however busy the machine is.
        ASSERT_TRUE(runFramesUntil(
            [this]
            {
                if (IceSStorageEng* storage = IceSStorageEng::instance())
                {
                    storage->waitForRequests();
                }
                return mManager->getTopId() == cSceneBoot::kNextSceneId;
            },
            kBootFrameLimit))
            << "the boot scene did not hand over";
        EXPECT_EQ(mManager->getStack().size(), 1u);
    }

    static cSystemData& system() { return *sDataManager::instance()->getSystemData(); }

    IceTempFolder mFolder;
};

TEST_F(cSceneBootTest, TheLoadOfTheSettingsFileSetsTheBootStateAndTheChangedMark)
{
    struct cCase
    {
        const char* what;
        std::optional<int64_t> version; // none: no file
        SaveDamage damage;
        int32_t state;
        bool dirty;
        bool taken; // the stored settings were taken (English), not the defaults
    };
    const cCase cases[] = {
        {"no file", std::nullopt, SaveDamage::None, sDataManager::kBootNoFile, true, false},
        {"damaged", 1, SaveDamage::PlainByte, sDataManager::kBootDamaged, true, false},
        {"version 0", 0, SaveDamage::None, sDataManager::kBootLoaded, true, true},
        {"version 1", 1, SaveDamage::None, sDataManager::kBootLoaded, false, true},
        {"version 5", 5, SaveDamage::None, sDataManager::kBootUnsupportedVersion, true, false},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(mFolder.file("SystemData.bin"));
        if (c.version)
        {
            writeSystemFile(*c.version, c.damage);
        }
        sDataManager::instance()->setBootLoadState(sDataManager::kBootLoaded);
        // A language no file holds, so the test sees whether the boot scene took the file's or the defaults'.
        sApplication::instance()->setLanguage(5);
        boot();
        EXPECT_EQ(sDataManager::instance()->getBootLoadState(), c.state);
        EXPECT_EQ(system().isDirty(), c.dirty);
        const int32_t applied = sApplication::instance()->getLanguage();
        const int32_t expected = c.taken ? sApplication::kLanguageEnglish : cSystemData().getLanguage();
        EXPECT_EQ(system().getLanguage(), expected);
        EXPECT_EQ(applied, expected);
        // Every play-through record starts over, marked changed.
        for (int32_t slot = 0; slot < sDataManager::kSlotCount; ++slot)
        {
            EXPECT_TRUE(sDataManager::instance()->getGameData(slot)->isDirty()) << slot;
        }
        mManager->pop(1);
        runFrames(1);
    }
}

TEST_F(cSceneBootTest, TheStoredDisplayIsAskedForFullScreenOrAsAWindowOfItsScale)
{
    struct cCase
    {
        bool windowed;
        int32_t scale;
        cDisplayRequest request;
    };
    const cCase cases[] = {
        {false, 2, {1, 0, 0, 0, 0}},
        {true, 0, {1, 1, 1, 400, 240}},
        {true, 2, {1, 1, 1, 1200, 720}},
        {true, 3, {1, 1, 1, 1600, 960}},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "windowed " << c.windowed << ", scale " << c.scale);
        writeSystemFile(1, SaveDamage::None, c.windowed, c.scale);
        boot();
        const cDisplayRequest r = takeRequest();
        EXPECT_EQ(r.mode, c.request.mode);
        EXPECT_EQ(r.wantWindowed, c.request.wantWindowed);
        EXPECT_EQ(r.size, c.request.size);
        if (c.request.size != 0)
        {
            EXPECT_EQ(r.width, c.request.width);
            EXPECT_EQ(r.height, c.request.height);
        }
        mManager->pop(1);
        runFrames(1);
    }
    // A scale out of its range asks for the largest window, never a size the type cannot hold.
    cSystemData::requestDisplayMode(true, 1000);
    const cDisplayRequest r = takeRequest();
    EXPECT_EQ(r.width, 1600);
    EXPECT_EQ(r.height, 960);
}
} // namespace

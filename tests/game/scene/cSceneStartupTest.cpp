/*
 * Tests the start-up scene's boot roads inside the game scene fixture, with the real boot scene
 * and small scenes defined here for the logo, title and calibration. runRoad pushes the boot scene
 * and steps one frame at a time. Along the way it records each notice key and calibration run, and
 * counts the frames the waiting caption shows the saving or loading text. It presses cancel and
 * then decide on every notice waiting for decide. A road stops when the title comes on top or once
 * the logo is built more often than sMaxBuilds allows. writeValidSet and writeBroken prepare the
 * folder, and saveFiles snapshots its .bin files so tests can compare them before and after a
 * road.
 */
#include "game/scene/cSceneStartup.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/platform/IceGameHooks.h"
#include "engine/platform/IceSApplication.h"
#include "engine/platform/IceSFrameWindow.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSaveFile.h"
#include "game/framework/cSystemData.h"
#include "game/framework/cTaskBackup.h"
#include "game/framework/sDataManager.h"
#include "game/hud/cHudWaiting.h"
#include "game/scene/cSceneBoot.h"
#include "game/sub/cSubMessage.h"
#include "tests/game/framework/cGameSceneTestFixture.h"
#include "tools/datagen/lib/SaveFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{
// Scene id under which SetUp registers cJumpScene, standing in the logo's place.
constexpr int32_t kLogoId = 2;

/// Stands for the logo: it pushes the start-up scene in its first frame, ending itself, and counts its
/// builds (a popped start-up scene rebuilds it).
class cJumpScene : public cScene
{
public:
    // Each build bumps sBuilds and starts jump as a coroutine, so the push happens in the scene's
    // first frame rather than in the constructor.
    cJumpScene(cSceneManager* manager, IceWndView* view, cSceneParams*, cScene* parent) : cScene(manager, view, parent)
    {
        ++sBuilds;
        launchCoroutine(&cJumpScene::jump, new IceCoArgs, 0);
    }
    bool jump(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        // The start-up scene is pushed only while builds stay within sMaxBuilds; a build past the
        // limit pushes nothing, and runRoad reads that as the start-up scene having returned to
        // the logo.
        if (sBuilds <= sMaxBuilds)
        {
            (void)getOwner()->push(cSceneStartup::kSceneId, nullptr, true, false);
        }
        ICE_CO_FINISH();
    }
    // Static counters that outlive each fixture, which is why SetUp and the tests reset them.
    static inline int32_t sBuilds = 0;
    // 1 allows a single start-up round; 2 lets a second round follow a return to the logo.
    static inline int32_t sMaxBuilds = 1;
};

/// Stands for the calibration: it answers one captured button and pops itself in its first frame.
class cCalibrationStandIn : public cScene
{
public:
    cCalibrationStandIn(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
        : cScene(manager, view, parent), mParams(dynamic_cast<cSceneCalibrationParams*>(params))
    {
        ++sRuns;
        launchCoroutine(&cCalibrationStandIn::answer, new IceCoArgs, 0);
    }
    bool answer(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        if (mParams != nullptr)
        {
            // The first slot and button entries get kSlot and kButton, which
            // ADamagedSettingsFileKeepsEverySlot later expects as the stored pad calibration.
            mParams->slots[0] = kSlot;
            mParams->buttons[0] = kButton;
        }
        getOwner()->pop(1);
        ICE_CO_FINISH();
    }
    static constexpr int32_t kSlot = 5;
    static constexpr int32_t kButton = 9;
    // Counts builds; runRoad compares it with the count at its own start to log one "calibration"
    // step per new run.
    static inline int32_t sRuns = 0;

private:
    cSceneCalibrationParams* mParams;
};

std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes; a missing file gives an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class cSceneStartupTest : public cGameSceneTest
{
protected:
    void SetUp() override
    {
        cGameSceneTest::SetUp();
        // The runner stands the boot in for a placeholder; these roads start from the real one.
        scenes().put(cSceneBoot::kSceneId, &cSceneBoot::make);
        scenes().put(kLogoId, [](cSceneManager* m, IceWndView* v, cSceneParams* p, cScene* parent) -> cScene*
                     { return new cJumpScene(m, v, p, parent); });
        scenes().put(cSceneStartup::kTitleSceneId,
                     [](cSceneManager* m, IceWndView* v, cSceneParams* p, cScene* parent) -> cScene*
                     { return new cPlainScene(m, v, p, parent); });
        scenes().put(cSceneStartup::kCalibrationSceneId,
                     [](cSceneManager* m, IceWndView* v, cSceneParams* p, cScene* parent) -> cScene*
                     { return new cCalibrationStandIn(m, v, p, parent); });
        cJumpScene::sBuilds = 0;
        cJumpScene::sMaxBuilds = 1;
        cCalibrationStandIn::sRuns = 0;
    }

    std::string savePath(const std::string& name) const { return dataFolder() + "/" + name; }
    static std::string gameFile(int32_t slot) { return cTaskBackup::gameFileName(slot); }

    /// Every save file in the folder by name, with its bytes.
    std::map<std::string, std::vector<uint8_t>> saveFiles() const
    {
        std::map<std::string, std::vector<uint8_t>> files;
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder()))
        {
            const std::string name = entry.path().filename().string();
            // Only regular files whose name contains ".bin" count, so a directory made under a
            // save file's name is left out.
            if (name.find(".bin") != std::string::npos && entry.is_regular_file())
            {
                files[name] = readFile(entry.path().string());
            }
        }
        return files;
    }

    /// A complete valid set as the game writes it, each slot with its own play time so no two files match.
    void writeValidSet()
    {
        sDataManager* data = sDataManager::instance();
        // resetAll clears the data before filling it; slot 0 gets 1000 and slot 3 gets 1000 + 3 ×
        // 77 = 1231, so no two files match.
        data->resetAll();
        for (int32_t slot = 0; slot < sDataManager::kSlotCount; ++slot)
        {
            data->getGameData(slot)->setPlayTime(static_cast<uint32_t>(1000 + slot * 77));
        }
        IceTSharedPointer<cTaskBackupCreate> task(new cTaskBackupCreate);
        // The backup task runs as a child of the root task; runUntil waits up to 600 frames for
        // it, then requestEnd and one step let it finish.
        IceSApplication::instance()->rootTask()->addChildTask(task.get());
        ASSERT_TRUE(runUntil([&] { return task->isDone(); }, 600));
        ASSERT_EQ(task->getResult(), cSaveFile::kResultOk);
        task->requestEnd();
        step(1);
        // Data is cleared again so the road starts empty and must load what was written.
        data->resetAll();
    }

    void writeBroken(const std::string& name, datagen::SaveKind kind, datagen::SaveDamage damage)
    {
        datagen::SaveFileDesc desc;
        desc.kind = kind;
        desc.damage = damage;
        ASSERT_TRUE(datagen::writeSaveFileAt(savePath(name), datagen::writeSaveFile(desc)));
    }

    // Null whenever the top scene is not a start-up scene.
    cSceneStartup* startup() const { return dynamic_cast<cSceneStartup*>(manager()->getTopScene()); }

    /// What a road showed and did.
    struct cRoad
    {
        // Notice keys in the order shown, each recorded once per message object.
        std::vector<std::string> notices;
        /// "calibration" and each notice key, in order.
        std::vector<std::string> steps;
        bool title = false;
        bool popped = false;
        // Frames in which the visible caption's current text hashed to NOW_SAVING; loadingFrames
        // does the same for NOW_LOADING.
        int32_t savingFrames = 0;
        int32_t loadingFrames = 0;
        // Frames run; equals frameLimit when neither the title nor a pop ended the loop.
        int32_t frames = 0;
    };

    /// Pushes the boot scene and runs the road to the title (or to the start-up scene's pop), deciding every
    /// notice that waits for the player; cancel is pressed first on each, which must change nothing.
    cRoad runRoad(int32_t frameLimit = 1500)
    {
        cRoad road;
        const int32_t runsBefore = cCalibrationStandIn::sRuns;
        // The push is queued between frames, so the boot scene enters at the manager's next frame.
        betweenFrames([] { EXPECT_TRUE(manager()->push(cSceneBoot::kSceneId, nullptr, false, false)); });
        const cSubMessage* lastMessage = nullptr;
        int32_t waitingFrames = 0;
        int32_t calibrationsSeen = 0;
        for (road.frames = 0; road.frames < frameLimit; ++road.frames)
        {
            step(1);
            // A rise in sRuns since the road began adds one "calibration" step for each new run.
            if (cCalibrationStandIn::sRuns - runsBefore > calibrationsSeen)
            {
                ++calibrationsSeen;
                road.steps.push_back("calibration");
            }
            if (manager()->getTopId() == cSceneStartup::kTitleSceneId)
            {
                road.title = true;
                break;
            }
            // A logo build past sMaxBuilds means the start-up scene has handed control back to the
            // logo.
            if (cJumpScene::sBuilds > cJumpScene::sMaxBuilds)
            {
                road.popped = true;
                break;
            }
            cSceneStartup* scene = startup();
            if (scene == nullptr)
            {
                continue;
            }
            // The caption counts only while it is visible and has a sequence; its current hash
            // picks which counter grows.
            if (cHudWaiting* caption = scene->getCaption();
                caption != nullptr && caption->getOwnVisible() && caption->getCaption().getObjSeq() != nullptr)
            {
                const uint32_t shown = caption->getCaption().getObjSeq()->getCurrentHash();
                road.savingFrames += shown == IceNameHash("NOW_SAVING") ? 1 : 0;
                road.loadingFrames += shown == IceNameHash("NOW_LOADING") ? 1 : 0;
            }
            cSubMessage* message = scene->getMessage();
            // A new message pointer marks a new notice, so its key is recorded and the
            // settled-frame count restarts.
            if (message != nullptr && message != lastMessage)
            {
                lastMessage = message;
                road.notices.push_back(scene->getShownKey());
                road.steps.push_back(scene->getShownKey());
                waitingFrames = 0;
            }
            if (message != nullptr && !message->animating && message->kind == cSubMessage::kKindDecide)
            {
                // Cancel first: a notice that only decide closes must stay.
                ++waitingFrames;
                // On the second settled frame cancel is scripted for the next frame; by the sixth
                // the notice must still be settled, and decide is scripted; later frames do
                // nothing more.
                if (waitingFrames == 2)
                {
                    script(frame() + 1, cSubMessage::kButtonCancel, cAction::kPress);
                }
                else if (waitingFrames == 6)
                {
                    EXPECT_FALSE(message->animating) << "cancel closed a notice";
                    script(frame() + 1, cSubMessage::kButtonDecide, cAction::kPress);
                }
            }
        }
        return road;
    }
};
} // namespace

TEST_F(cSceneStartupTest, TheFourRoadsOfTheBootLoad)
{
    struct Case
    {
        const char* name;
        // The boot load state the case prepares; steps, title and writes are what the road must
        // show.
        int32_t bootState;
        std::vector<std::string> steps;
        bool title;
        bool writes;
    };
    const Case cases[] = {
        {"no settings file", sDataManager::kBootNoFile,
         {"calibration", "CREATE_SYSTEMDATA", "PREPARE_SYSTEMDATA"}, true, true},
        {"a valid set", sDataManager::kBootLoaded, {}, true, false},
        {"a damaged settings file", sDataManager::kBootDamaged,
         {"CORRUPT_SYSTEMDATA", "calibration", "PREPARE_SYSTEMDATA"}, true, true},
        {"an unsupported settings file", sDataManager::kBootUnsupportedVersion, {"NOTICE_UPDATE"}, false, false},
    };
    for (const Case& c : cases)
    {
        // Each case removes the slot files, their damaged copies, the settings file and a
        // "saves-unused" folder, so no case sees another's files.
        std::filesystem::remove_all(dataFolder() + "/saves-unused");
        for (int32_t slot = 0; slot < sDataManager::kSlotCount; ++slot)
        {
            std::filesystem::remove(savePath(gameFile(slot)));
            std::filesystem::remove(savePath(gameFile(slot) + cTaskBackup::kDamagedSuffix));
        }
        std::filesystem::remove(savePath(cTaskBackup::kSystemFileName));
        // Every case but the no-file one starts from a valid set; the damaged and unsupported
        // cases then replace only the settings file.
        if (c.bootState != sDataManager::kBootNoFile)
        {
            writeValidSet();
        }
        if (c.bootState == sDataManager::kBootDamaged)
        {
            writeBroken(cTaskBackup::kSystemFileName, datagen::SaveKind::System, datagen::SaveDamage::ScrambledByte);
        }
        if (c.bootState == sDataManager::kBootUnsupportedVersion)
        {
            writeBroken(cTaskBackup::kSystemFileName, datagen::SaveKind::System, datagen::SaveDamage::Version);
        }
        const auto before = saveFiles();
        cJumpScene::sBuilds = 0;
        const cRoad road = runRoad();
        // Every road but the unsupported one must end with the state loaded, including those that
        // wrote a new set.
        EXPECT_EQ(sDataManager::instance()->getBootLoadState(),
                  c.bootState == sDataManager::kBootUnsupportedVersion ? c.bootState : sDataManager::kBootLoaded)
            << c.name;
        EXPECT_EQ(road.steps, c.steps) << c.name;
        EXPECT_EQ(road.title, c.title) << c.name;
        // popped is expected exactly when the title is not reached.
        EXPECT_EQ(road.popped, !c.title) << c.name << ": the logo is rebuilt";
        const auto after = saveFiles();
        if (c.writes)
        {
            ASSERT_EQ(after.count(cTaskBackup::kSystemFileName), 1u) << c.name;
            for (int32_t slot = 0; slot < sDataManager::kSlotCount; ++slot)
            {
                EXPECT_EQ(after.count(gameFile(slot)), 1u) << c.name << " " << slot;
            }
            // A writing road must show the saving text for at least kSavingFrames frames.
            EXPECT_GE(road.savingFrames, static_cast<int32_t>(cSceneStartup::kSavingFrames)) << c.name;
        }
        else
        {
            EXPECT_EQ(after, before) << c.name << ": nothing is written";
            EXPECT_EQ(road.savingFrames, 0) << c.name;
        }
        if (c.bootState == sDataManager::kBootLoaded || c.bootState == sDataManager::kBootDamaged)
        {
            // The loading text is shown for kLoadingFrames frames, with two frames of slack.
            EXPECT_GE(road.loadingFrames, static_cast<int32_t>(cSceneStartup::kLoadingFrames)) << c.name;
            EXPECT_LE(road.loadingFrames, static_cast<int32_t>(cSceneStartup::kLoadingFrames) + 2) << c.name;
        }
        // The next road starts from a clean stack above the runner's stage.
        betweenFrames([] { manager()->pop(1); });
        step(3);
    }
}

TEST_F(cSceneStartupTest, ADamagedSettingsFileKeepsEverySlot)
{
    writeValidSet();
    const auto valid = saveFiles();
    writeBroken(cTaskBackup::kSystemFileName, datagen::SaveKind::System, datagen::SaveDamage::ScrambledByte);
    const cRoad road = runRoad();
    ASSERT_TRUE(road.title);
    const auto after = saveFiles();
    for (int32_t slot = 0; slot < sDataManager::kSlotCount; ++slot)
    {
        EXPECT_EQ(after.at(gameFile(slot)), valid.at(gameFile(slot))) << "slot " << slot << " untouched";
        // Loaded play times match what writeValidSet stored, for example 1154 for slot 2.
        EXPECT_EQ(sDataManager::instance()->getGameData(slot)->getPlayTime(), static_cast<uint32_t>(1000 + slot * 77))
            << "slot " << slot << " loaded";
    }
    std::vector<uint8_t> body;
    uint32_t version = 0;
    EXPECT_EQ(cSaveFile::check(cSaveFile::kSystem, after.at(cTaskBackup::kSystemFileName), body, version),
              cSaveFile::kResultOk)
        << "a valid settings file again";
    EXPECT_EQ(sDataManager::instance()->getSystemData()->getPadCalibration(cCalibrationStandIn::kSlot),
              cCalibrationStandIn::kButton)
        << "the calibration's answer is kept";
}

TEST_F(cSceneStartupTest, ADamagedSlotLeavesTheOtherFilesAsTheyWere)
{
    writeValidSet();
    const auto valid = saveFiles();
    const std::string damaged = gameFile(3);
    writeBroken(damaged, datagen::SaveKind::Game, datagen::SaveDamage::PlainByte);
    const std::vector<uint8_t> damagedBytes = readFile(savePath(damaged));
    const cRoad road = runRoad();
    ASSERT_TRUE(road.title);
    // A damaged slot takes the same steps as a damaged settings file.
    EXPECT_EQ(road.steps, (std::vector<std::string>{"CORRUPT_SYSTEMDATA", "calibration", "PREPARE_SYSTEMDATA"}));
    const auto after = saveFiles();
    for (int32_t slot = 0; slot < sDataManager::kSlotCount; ++slot)
    {
        if (slot != 3)
        {
            EXPECT_EQ(after.at(gameFile(slot)), valid.at(gameFile(slot))) << "slot " << slot << " byte-identical";
            EXPECT_EQ(sDataManager::instance()->getGameData(slot)->getPlayTime(),
                      static_cast<uint32_t>(1000 + slot * 77));
        }
    }
    EXPECT_EQ(readFile(savePath(damaged + cTaskBackup::kDamagedSuffix)), damagedBytes) << "the damaged file is kept";
    std::vector<uint8_t> body;
    uint32_t version = 0;
    EXPECT_EQ(cSaveFile::check(cSaveFile::kGame, after.at(damaged), body, version), cSaveFile::kResultOk)
        << "slot 3 starts anew";
    // Slot 3 is rebuilt empty, so its play time is 0.
    EXPECT_EQ(sDataManager::instance()->getGameData(3)->getPlayTime(), 0u);
    EXPECT_EQ(sDataManager::instance()->getBootLoadState(), sDataManager::kBootLoaded);
}

TEST_F(cSceneStartupTest, AnUnsupportedSlotStopsTheRoadAndWritesNoSaveFile)
{
    writeValidSet();
    writeBroken(gameFile(6), datagen::SaveKind::Game, datagen::SaveDamage::Version);
    const auto before = saveFiles();
    // A second start-up round through the logo lets the update notice show twice.
    cJumpScene::sMaxBuilds = 2;
    const cRoad road = runRoad();
    EXPECT_TRUE(road.popped);
    EXPECT_EQ(road.notices, (std::vector<std::string>{"NOTICE_UPDATE", "NOTICE_UPDATE"}))
        << "again after every logo";
    const auto after = saveFiles();
    for (const auto& [name, bytes] : before)
    {
        EXPECT_EQ(after.at(name), bytes) << name;
    }
    // The unsupported road never reaches calibration.
    EXPECT_EQ(cCalibrationStandIn::sRuns, 0);
}

TEST_F(cSceneStartupTest, AFailedWriteIsToldAndTheNextStartWritesAgain)
{
    // A folder where a slot's file should be: the replace of that file fails.
    std::filesystem::create_directory(savePath(gameFile(5)));
    const cRoad failed = runRoad();
    ASSERT_TRUE(failed.title);
    EXPECT_EQ(failed.steps,
              (std::vector<std::string>{"calibration", "CREATE_SYSTEMDATA", "PREPARE_SYSTEMDATA", "SAVE_FAILED"}));
    // After the failed write the boot state stays kBootNoFile.
    EXPECT_EQ(sDataManager::instance()->getBootLoadState(), sDataManager::kBootNoFile) << "not told as done";
    const auto unfinished = saveFiles();
    std::vector<uint8_t> body;
    uint32_t version = 0;
    ASSERT_EQ(unfinished.count(cTaskBackup::kSystemFileName), 1u);
    EXPECT_NE(cSaveFile::check(cSaveFile::kSystem, unfinished.at(cTaskBackup::kSystemFileName), body, version),
              cSaveFile::kResultOk)
        << "the settings file marks the set unfinished";

    // The next start: the folder is gone, the boot finds the unfinished mark and the set is written.
    std::filesystem::remove(savePath(gameFile(5)));
    betweenFrames([] { manager()->pop(1); });
    step(3);
    // sBuilds is reset so the logo limit applies to the new road.
    cJumpScene::sBuilds = 0;
    const cRoad retry = runRoad();
    ASSERT_TRUE(retry.title);
    // The settings file left unfinished is met as damaged, so the retry shows the corrupt notice
    // and calibrates again.
    EXPECT_EQ(retry.steps, (std::vector<std::string>{"CORRUPT_SYSTEMDATA", "calibration", "PREPARE_SYSTEMDATA"}));
    const auto written = saveFiles();
    EXPECT_EQ(cSaveFile::check(cSaveFile::kSystem, written.at(cTaskBackup::kSystemFileName), body, version),
              cSaveFile::kResultOk);
    ASSERT_EQ(written.count(gameFile(5)), 1u);
    for (int32_t slot = 0; slot < sDataManager::kSlotCount; ++slot)
    {
        if (slot != 5)
        {
            // Every slot but 5 is written back with the same bytes it had after the failed road.
            EXPECT_EQ(written.at(gameFile(slot)), unfinished.at(gameFile(slot))) << "slot " << slot << " loaded";
        }
    }
    EXPECT_EQ(sDataManager::instance()->getBootLoadState(), sDataManager::kBootLoaded);
}

TEST_F(cSceneStartupTest, TheCalibrationPlaceholderLetsTheFirstStartGoOn)
{
    // With no builder for the calibration the road goes on without a calibration step.
    scenes().put(cSceneStartup::kCalibrationSceneId, nullptr);
    const cRoad road = runRoad();
    ASSERT_TRUE(road.title);
    EXPECT_EQ(road.steps, (std::vector<std::string>{"CREATE_SYSTEMDATA", "PREPARE_SYSTEMDATA"}));
    EXPECT_EQ(saveFiles().size(), 1u + sDataManager::kSlotCount);
}

TEST_F(cSceneStartupTest, WithoutItsSettingsFileAPlayThroughIsKept)
{
    writeValidSet();
    std::filesystem::remove(savePath(cTaskBackup::kSystemFileName));
    // Without a settings file and with slot 2 missing, the other slots must be kept as they are.
    std::filesystem::remove(savePath(gameFile(2)));
    const auto before = saveFiles();
    const cRoad road = runRoad();
    ASSERT_TRUE(road.title);
    EXPECT_EQ(road.steps, (std::vector<std::string>{"calibration", "CREATE_SYSTEMDATA", "PREPARE_SYSTEMDATA"}));
    const auto after = saveFiles();
    EXPECT_EQ(after.size(), 1u + sDataManager::kSlotCount);
    for (const auto& [name, bytes] : before)
    {
        EXPECT_EQ(after.at(name), bytes) << name << " is not written over";
    }
    // 1000 + 4 × 77 = 1308, the play time writeValidSet gave slot 4.
    EXPECT_EQ(sDataManager::instance()->getGameData(4)->getPlayTime(), 1000u + 4u * 77u);
    EXPECT_EQ(sDataManager::instance()->getGameData(2)->getPlayTime(), 0u) << "the missing slot starts empty";
}

TEST_F(cSceneStartupTest, F11sChoiceIsNeverWrittenOverASettingsFileTheGameMustNotTouch)
{
    writeValidSet();
    // A settings file whose version the game does not accept.
    writeBroken(cTaskBackup::kSystemFileName, datagen::SaveKind::System, datagen::SaveDamage::Version);
    const auto newer = saveFiles();
    cJumpScene::sMaxBuilds = 2;
    (void)runRoad();
    // The record takes the new mode, but 60 frames later the files must still match the snapshot.
    IceGameHooks::get().windowModeChanged(true);
    EXPECT_TRUE(sDataManager::instance()->getSystemData()->isWindowed()) << "the record holds the choice";
    step(60);
    EXPECT_EQ(saveFiles(), newer);
}

TEST_F(cSceneStartupTest, F11sChoiceIsSavedAtOnceOnceTheSettingsFileIsReadWell)
{
    writeValidSet();
    ASSERT_TRUE(runRoad().title);
    const auto before = saveFiles();
    cSystemData* system = sDataManager::instance()->getSystemData();
    // Reporting the mode already stored writes nothing.
    IceGameHooks::get().windowModeChanged(system->isWindowed());
    step(60);
    EXPECT_EQ(saveFiles(), before) << "the same mode writes nothing";
    // As F11 does: the window switches, then the game hears of it.
    const bool windowed = !system->isWindowed();
    // s_isWindowed is a static, so its old value is kept and restored at the end.
    const uint8_t wasWindowed = IceSFrameWindow::s_isWindowed;
    IceSFrameWindow::s_isWindowed = windowed ? 1 : 0;
    IceGameHooks::get().windowModeChanged(windowed);
    // Waits up to 600 frames for the settings file's bytes to change.
    ASSERT_TRUE(runUntil(
        [&]
        { return saveFiles().at(cTaskBackup::kSystemFileName) != before.at(cTaskBackup::kSystemFileName); },
        600));
    EXPECT_EQ(system->isWindowed(), windowed);
    step(5);
    std::vector<uint8_t> body;
    uint32_t version = 0;
    ASSERT_EQ(cSaveFile::check(cSaveFile::kSystem, saveFiles().at(cTaskBackup::kSystemFileName), body, version),
              cSaveFile::kResultOk);
    cSystemData stored;
    // The first kImageSize bytes of the checked body are read back to confirm the stored mode.
    ASSERT_TRUE(stored.readSaveImage(std::span<const uint8_t>(body).first(cSystemData::kImageSize)));
    EXPECT_EQ(stored.isWindowed(), windowed);
    IceSFrameWindow::s_isWindowed = wasWindowed;
}

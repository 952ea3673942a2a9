/*
 * Drives the save tasks (system load, game load, create, auto-save) against a temporary save
 * folder and checks three things: their result codes, the records they leave in the data manager,
 * and the bytes left on disk. The first fixture builds the storage engine and both managers in
 * SetUp and destroys them in reverse order in TearDown. Its bare root task is stepped by hand
 * through run and finish. Save files are made with the datagen writer, sometimes damaged on
 * purpose, and compared byte for byte afterwards. A second fixture repeats a save and a load under
 * the full engine's application root task.
 */
#include "game/framework/cTaskBackup.h"

#include "engine/core/IceByteReader.h"
#include "engine/platform/IceFile.h"
#include "engine/platform/IceSApplication.h"
#include "engine/platform/IceSFrameWindow.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "tests/support/IceEngineFixture.h"
#include "tests/support/IceTempFolder.h"
#include "tools/datagen/lib/SaveFileWriter.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace
{
using datagen::SaveDamage;
using datagen::SaveKind;

// Upper bound on the frames finish steps. A task still not done after this many frames makes run
// return false instead of hanging the test.
constexpr int32_t kFrameLimit = 1000;

// Serialises a system record into a body of exactly cSystemData::kImageSize bytes, ready for
// datagen to wrap into a whole save file. A failed image write is recorded as a test failure, but
// the buffer is still returned.
std::vector<uint8_t> systemBody(const cSystemData& data)
{
    std::vector<uint8_t> body(cSystemData::kImageSize);
    EXPECT_TRUE(data.writeSaveImage(body));
    return body;
}

// Builds a game record that has had startNewGame called and whose score is the given value. Tests
// tell loaded slots apart by getScore alone.
std::vector<uint8_t> gameBody(uint32_t score)
{
    cGameData data;
    data.startNewGame(0, 0);
    data.setScore(score);
    std::vector<uint8_t> body(cGameData::kImageSize);
    EXPECT_TRUE(data.writeSaveImage(body));
    return body;
}

/// The save folder with the storage engine and the two managers, and a task tree stepped by hand.
class cTaskBackupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder must exist before IceFile is pointed at it. An ASSERT in SetUp ends the test
        // before any manager is created.
        ASSERT_FALSE(mFolder.path().empty());
        // Sets the second base path to the temporary folder, so the tasks read and write there.
        // TearDown clears both paths again.
        IceFile::setBasePaths({}, mFolder.path());
        // The storage engine comes first and the data manager before the game manager, the reverse
        // of the order TearDown destroys them in.
        IceSStorageEng::create();
        sDataManager::create();
        sGameManager::create()->init();
        mRoot = new IceTask;
    }
    void TearDown() override
    {
        // The root is released first, so tasks still in its tree go before the managers and the
        // storage engine are destroyed.
        mRoot.reset();
        sGameManager::destroy();
        sDataManager::destroy();
        IceSStorageEng::destroy();
        IceFile::setBasePaths({}, {});
    }

    /// Attaches the task and steps frames until it is done; a frame that finds the task waiting on storage
    /// waits for that request first, so the number of frames does not depend on the disk.
    bool run(cTaskBackup* task)
    {
        mRoot->addChildTask(task);
        return finish(task);
    }
    /// The same for a task already in the tree.
    bool finish(cTaskBackup* task)
    {
        // Each pass first blocks on any storage request the task has outstanding, then steps the
        // tree once. The frame count therefore does not depend on how fast the write lands. The
        // loop stops at kFrameLimit or as soon as isDone is true.
        for (int32_t frame = 0; frame < kFrameLimit && !task->isDone(); ++frame)
        {
            if (IceSStorageEng::IceRequest* request = task->pendingRequest())
            {
                request->waitDone();
            }
            IceTaskNode::updateTree(mRoot.get());
        }
        return task->isDone();
    }

    /// An auto-save of `record`'s slot whose write is on its worker thread after the task's first frame. The
    /// worker may finish a small file before that frame looks (a loaded machine can stop the main thread in
    /// between), so an auto-save that finished at once is run out and another started, until one is caught
    /// under way; null when none is within the attempts.
    cTaskBackup* autoSaveCaughtWriting(cGameData& record, IceTask::SPtr& hold)
    {
        // On each attempt one auto-save is started. An auto-save that finishes within its first
        // frame costs one attempt.
        constexpr int32_t kAttempts = 50;
        for (int32_t attempt = 0; attempt < kAttempts; ++attempt)
        {
            // A new score each attempt changes the record again after the previous auto-save wrote
            // it, so the next auto-save has something to write.
            record.setScore(static_cast<uint32_t>(attempt));
            // In these tests the second flag writes game records and the first writes the system
            // file; with both false the task reports 8.
            hold = new cTaskBackupAutoSave(false, true);
            auto* task = static_cast<cTaskBackup*>(hold.get());
            mRoot->addChildTask(task);
            // Exactly one frame is stepped without waiting. A request still pending afterwards
            // means the worker has not finished, and the task is returned in that state.
            IceTaskNode::updateTree(mRoot.get());
            if (task->pendingRequest() != nullptr)
            {
                return task;
            }
            // This one finished at once, so it is run to its end before a fresh task is tried.
            EXPECT_TRUE(finish(task));
        }
        return nullptr;
    }

    // Runs a system load to completion and returns its result code. When version is given, it also
    // receives the file version the task reported.
    int32_t loadSystem(uint32_t* version = nullptr)
    {
        IceTask::SPtr hold(new cTaskBackupSystemLoad);
        auto* task = static_cast<cTaskBackupSystemLoad*>(hold.get());
        EXPECT_TRUE(run(task));
        if (version != nullptr)
        {
            *version = task->getFileVersion();
        }
        return task->getResult();
    }

    void put(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        // On failure, ASSERT leaves only this helper, not the calling test; the file name goes
        // into the message.
        ASSERT_TRUE(datagen::writeSaveFileAt(mFolder.file(name), bytes)) << name;
    }
    std::vector<uint8_t> get(const std::string& name) const
    {
        // A missing file gives a stream that is not open. Reading it yields an empty vector, which
        // matches the empty file of the "missing" cases.
        std::ifstream in(mFolder.file(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(mFolder.file(name)); }
    // Names of every entry directly in the folder. Tests use it to check that a task wrote
    // nothing, or exactly an expected set of files.
    std::set<std::string> files() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(mFolder.path()))
        {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    // Writes a valid save for slots 0 to 7 with score 1000 + slot, skipping except. The default
    // 0xFF matches no slot, so all eight files are written; putGames(2) leaves GameData02.bin
    // absent.
    void putGames(uint8_t except = 0xFF)
    {
        for (int32_t slot = 0; slot < 8; ++slot)
        {
            if (slot != except)
            {
                put(cTaskBackup::gameFileName(slot),
                    datagen::writeSaveFile({SaveKind::Game, gameBody(1000 + slot)}));
            }
        }
    }

    static sDataManager& data() { return *sDataManager::instance(); }
    static cSystemData& system() { return *data().getSystemData(); }

    IceTempFolder mFolder;
    IceTask::SPtr mRoot;
};
} // namespace

TEST_F(cTaskBackupTest, SystemLoadGivesEachCodeFromOneCraftedFileAndTheWindowsFirstModeFollowsIt)
{
    cSystemData stored;
    stored.setVolume(33);
    stored.setCurrentSlot(4);
    stored.setWindowed(true);
    const std::vector<uint8_t> body = systemBody(stored);
    // Changing the first body byte gives a well-formed file whose body the system record refuses.
    // The table expects code 6 for it.
    std::vector<uint8_t> refusedBody = body;
    refusedBody[0] = 1;
    std::vector<uint8_t> longer = datagen::writeSaveFile({SaveKind::System, body});
    // One byte past the expected length is reported like a truncated file, as code 2.
    longer.push_back(0);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> file; // empty: no file
        int32_t code;
    };
    // The codes the table expects: 0 loaded, 1 no file, 2 wrong length, 3 bad magic or all zeros,
    // 4 a changed byte, 5 unknown version, 6 body refused, 7 wrong size field.
    const Case cases[] = {
        {"valid", datagen::writeSaveFile({SaveKind::System, body}), 0},
        {"missing", {}, 1},
        {"truncated", datagen::writeSaveFile({SaveKind::System, body, -1, SaveDamage::Truncated}), 2},
        {"one byte too long", longer, 2},
        {"magic", datagen::writeSaveFile({SaveKind::System, body, -1, SaveDamage::Magic}), 3},
        {"all zeros", datagen::writeSaveFile({SaveKind::System, body, -1, SaveDamage::AllZeros}), 3},
        {"scrambled byte", datagen::writeSaveFile({SaveKind::System, body, -1, SaveDamage::ScrambledByte}),
         4},
        {"plain byte", datagen::writeSaveFile({SaveKind::System, body, -1, SaveDamage::PlainByte}), 4},
        {"version 2", datagen::writeSaveFile({SaveKind::System, body, -1, SaveDamage::Version}), 5},
        {"format word", datagen::writeSaveFile({SaveKind::System, refusedBody}), 6},
        {"size field", datagen::writeSaveFile({SaveKind::System, body, -1, SaveDamage::Size}), 7},
    };
    for (const Case& c : cases)
    {
        // Each case starts with no system file. The missing case writes nothing, and its empty
        // vector is also the expected file contents at the end.
        std::filesystem::remove(mFolder.file(cTaskBackup::kSystemFileName));
        if (!c.file.empty())
        {
            put(cTaskBackup::kSystemFileName, c.file);
        }
        // Defaults are restored before each load, so a failed load is visible. Whenever the code
        // is not 0, the checks expect volume 100 and slot -1 rather than the stored 33 and 4.
        system().setDefaults();
        // The window's first mode is read before any load: the file's when it loads, else the defaults'.
        EXPECT_EQ(cTaskBackupSystemLoad::startsWindowed(), c.code == 0) << c.name;
        EXPECT_EQ(loadSystem(), c.code) << c.name;
        EXPECT_EQ(system().getVolume(), c.code == 0 ? 33 : 100) << c.name;
        EXPECT_EQ(system().getCurrentSlot(), c.code == 0 ? 4 : -1) << c.name;
        // Only code 6 leaves the system record dirty. A successful load and every other failure
        // leave it clean.
        EXPECT_EQ(system().isDirty(), c.code == 6) << c.name;
        EXPECT_EQ(get(cTaskBackup::kSystemFileName), c.file) << c.name << ": a load writes nothing";
    }
}

TEST_F(cTaskBackupTest, SystemFileOfVersionZeroLoadsAndReportsItsVersion)
{
    // The third field 0 writes a version-0 file. version starts at 99, so the check proves the
    // task reported it.
    put(cTaskBackup::kSystemFileName,
        datagen::writeSaveFile({SaveKind::System, systemBody(cSystemData()), 0}));
    uint32_t version = 99;
    EXPECT_EQ(loadSystem(&version), 0);
    EXPECT_EQ(version, 0u);
}

TEST_F(cTaskBackupTest, GameLoadReadsEverySlotAndAMissingOneIsEmpty)
{
    putGames(2);
    const std::set<std::string> before = files();
    IceTask::SPtr hold(new cTaskBackupGameLoad);
    auto* task = static_cast<cTaskBackupGameLoad*>(hold.get());
    ASSERT_TRUE(run(task));
    EXPECT_EQ(task->getResult(), 0) << "a missing file is an empty slot, not damage";
    // The slot's own code for a missing file is 1, while the overall result above stays 0.
    EXPECT_EQ(task->getSlotResult(2), 1);
    for (int32_t slot = 0; slot < 8; ++slot)
    {
        const cGameData& record = *data().getGameData(slot);
        if (slot == 2)
        {
            EXPECT_TRUE(record.isEmpty());
            continue;
        }
        EXPECT_EQ(task->getSlotResult(slot), 0) << slot;
        EXPECT_EQ(record.getScore(), 1000u + slot) << slot;
        EXPECT_FALSE(record.isDirty()) << slot;
    }
    EXPECT_EQ(files(), before) << "nothing written";
}

TEST_F(cTaskBackupTest, GameLoadResetsOnlyTheDamagedSlotAndKeepsItsBytes)
{
    std::vector<uint8_t> refusedBody = gameBody(5);
    // Zeroing the first byte makes the game record refuse the body, code 6 in the table.
    refusedBody[0] = 0;
    struct Case
    {
        const char* name;
        std::vector<uint8_t> file;
        int32_t code;
    };
    const Case cases[] = {
        {"truncated", datagen::writeSaveFile({SaveKind::Game, gameBody(5), -1, SaveDamage::Truncated}), 2},
        {"magic", datagen::writeSaveFile({SaveKind::Game, gameBody(5), -1, SaveDamage::Magic}), 3},
        {"plain byte", datagen::writeSaveFile({SaveKind::Game, gameBody(5), -1, SaveDamage::PlainByte}), 4},
        {"version", datagen::writeSaveFile({SaveKind::Game, gameBody(5), -1, SaveDamage::Version}), 5},
        {"format word", datagen::writeSaveFile({SaveKind::Game, refusedBody}), 6},
        {"size field", datagen::writeSaveFile({SaveKind::Game, gameBody(5), -1, SaveDamage::Size}), 7},
        {"a few bytes", {1, 2, 3}, 2},
    };
    for (const Case& c : cases)
    {
        // Removes the .bad copy left by the previous case, so the check below sees only this
        // case's bytes.
        std::filesystem::remove(mFolder.file("GameData02.bin.bad"));
        putGames();
        put("GameData02.bin", c.file);
        // Slot 2 is given content first, so isEmpty afterwards proves the load reset it.
        data().getGameData(2)->startNewGame(1, 1);
        // Snapshots every slot file. The checks below require all eight, the damaged one included,
        // to be unchanged after the load, with the damaged bytes also copied to
        // GameData02.bin.bad.
        std::vector<std::vector<uint8_t>> before;
        for (int32_t slot = 0; slot < 8; ++slot)
        {
            before.push_back(get(cTaskBackup::gameFileName(slot)));
        }
        IceTask::SPtr hold(new cTaskBackupGameLoad);
        auto* task = static_cast<cTaskBackupGameLoad*>(hold.get());
        ASSERT_TRUE(run(task)) << c.name;
        EXPECT_EQ(task->getResult(), c.code) << c.name;
        EXPECT_EQ(task->getSlotResult(2), c.code) << c.name;
        EXPECT_TRUE(data().getGameData(2)->isEmpty()) << c.name;
        EXPECT_EQ(get("GameData02.bin.bad"), c.file) << c.name;
        for (int32_t slot = 0; slot < 8; ++slot)
        {
            EXPECT_EQ(get(cTaskBackup::gameFileName(slot)), before[slot]) << c.name << ": slot " << slot;
            if (slot != 2)
            {
                EXPECT_EQ(task->getSlotResult(slot), 0) << c.name << ": slot " << slot;
                EXPECT_EQ(data().getGameData(slot)->getScore(), 1000u + slot) << c.name << ": slot " << slot;
            }
        }
    }
}

TEST_F(cTaskBackupTest, GameLoadReportsTheFirstDamageInSlotOrder)
{
    putGames();
    // Slot 1 is missing (code 1), slot 3 has a bad size field (7) and slot 6 bad magic (3). The
    // result 7 is the first damage in slot order, since a missing file is not counted as damage.
    // Slot 7, after both, still loads.
    put("GameData03.bin", datagen::writeSaveFile({SaveKind::Game, gameBody(1), -1, SaveDamage::Size}));
    put("GameData06.bin", datagen::writeSaveFile({SaveKind::Game, gameBody(1), -1, SaveDamage::Magic}));
    std::filesystem::remove(mFolder.file("GameData01.bin"));
    IceTask::SPtr hold(new cTaskBackupGameLoad);
    auto* task = static_cast<cTaskBackupGameLoad*>(hold.get());
    ASSERT_TRUE(run(task));
    EXPECT_EQ(task->getResult(), 7);
    EXPECT_EQ(task->getSlotResult(1), 1);
    EXPECT_EQ(task->getSlotResult(6), 3);
    EXPECT_EQ(data().getGameData(7)->getScore(), 1007u);
}

TEST_F(cTaskBackupTest, TamperedRecordFieldsLoadAsDefaultsAndAreRewritten)
{
    // The three bytes are set in the body before datagen wraps it, so the file's checks cover the
    // altered bytes and the slot code stays 0. Only the out-of-range fields fall back to defaults,
    // while the score 77 survives.
    std::vector<uint8_t> body = gameBody(77);
    body[0x220] = 0xFF; // stage
    body[0x428] = 0x80; // member
    body[0x013] = 0xFF; // a sub-weapon
    put("GameData00.bin", datagen::writeSaveFile({SaveKind::Game, body}));
    IceTask::SPtr hold(new cTaskBackupGameLoad);
    auto* task = static_cast<cTaskBackupGameLoad*>(hold.get());
    ASSERT_TRUE(run(task));
    EXPECT_EQ(task->getSlotResult(0), 0);
    const cGameData& record = *data().getGameData(0);
    EXPECT_EQ(record.getScore(), 77u);
    EXPECT_EQ(record.getCurrentStage(), cGameData::kNoStage);
    EXPECT_EQ(record.getCurrentMember(), cGameData::kNoMember);
    EXPECT_EQ(record.getMember(3).subWeapon, 0);
    // The record is left dirty after the load, which is what makes the next save rewrite it.
    EXPECT_TRUE(record.isDirty());
}

TEST_F(cTaskBackupTest, CreateWritesAValidSetThatLoadsBack)
{
    // All records start reset. Only slot 6 holds a game, yet every slot file must still pass
    // cSaveFile::check.
    data().resetAll();
    data().getGameData(6)->startNewGame(2, 0);
    data().getGameData(6)->setScore(4242);
    IceTask::SPtr hold(new cTaskBackupCreate);
    auto* task = static_cast<cTaskBackupCreate*>(hold.get());
    ASSERT_TRUE(run(task));
    EXPECT_EQ(task->getResult(), 0);
    EXPECT_FALSE(system().isDirty());
    for (int32_t slot = 0; slot < 8; ++slot)
    {
        EXPECT_FALSE(data().getGameData(slot)->isDirty()) << slot;
        // A reset slot still gets a valid file: checksums over its whole body.
        std::vector<uint8_t> body;
        // version starts at 9, a value the check is expected to overwrite; only its return code is
        // tested here.
        uint32_t version = 9;
        EXPECT_EQ(cSaveFile::check(cSaveFile::kGame, get(cTaskBackup::gameFileName(slot)), body, version), 0);
    }
    EXPECT_EQ(loadSystem(), 0);
    // Slot 6 is cleared before the reload, so the score 4242 must come from the file.
    data().getGameData(6)->reset();
    IceTask::SPtr load(new cTaskBackupGameLoad);
    ASSERT_TRUE(run(static_cast<cTaskBackup*>(load.get())));
    EXPECT_EQ(static_cast<cTaskBackup*>(load.get())->getResult(), 0);
    EXPECT_EQ(data().getGameData(6)->getScore(), 4242u);
}

TEST_F(cTaskBackupTest, CreateWritesOnlyTheSlotsOfItsMask)
{
    // Mask 0x24 has bits 2 and 5 set, so only GameData02.bin and GameData05.bin are written,
    // besides the system file.
    IceTask::SPtr hold(new cTaskBackupCreate(0x24));
    auto* task = static_cast<cTaskBackupCreate*>(hold.get());
    ASSERT_TRUE(run(task));
    EXPECT_EQ(task->getResult(), 0);
    EXPECT_EQ(files(), (std::set<std::string>{"SystemData.bin", "GameData02.bin", "GameData05.bin"}));
}

TEST_F(cTaskBackupTest, InterruptedCreateIsFoundAtTheNextStart)
{
    // A slot that cannot be written: its name is taken by a folder that is not empty.
    std::filesystem::create_directories(mFolder.file("GameData03.bin/keep"));
    data().resetAll();
    IceTask::SPtr hold(new cTaskBackupCreate);
    auto* task = static_cast<cTaskBackupCreate*>(hold.get());
    ASSERT_TRUE(run(task));
    // The slot write fails with code 2. That slot stays dirty while the slots after it are still
    // written.
    EXPECT_EQ(task->getResult(), 2);
    EXPECT_TRUE(data().getGameData(3)->isDirty());
    EXPECT_FALSE(data().getGameData(4)->isDirty()) << "later slots are still written";
    EXPECT_TRUE(exists("GameData07.bin"));
    // A failed slot also keeps the system record dirty, instead of marking it clean with the
    // others.
    EXPECT_TRUE(system().isDirty());
    EXPECT_EQ(loadSystem(), 4) << "the system file left on disk marks the set unfinished";
}

TEST_F(cTaskBackupTest, AutoSaveWritesOnlyDirtyRecordsAndReportsNothingRunWithoutFlags)
{
    // The window flag is cleared first, so the system record's windowed setting is false until the
    // last step below sets it.
    IceSFrameWindow::s_isWindowed = 0;
    IceTask::SPtr none(new cTaskBackupAutoSave(false, false));
    ASSERT_TRUE(run(static_cast<cTaskBackup*>(none.get())));
    // With both flags false the task runs nothing and reports 8, the same code as the bare base
    // task.
    EXPECT_EQ(static_cast<cTaskBackup*>(none.get())->getResult(), 8);

    IceTask::SPtr clean(new cTaskBackupAutoSave(true, true));
    ASSERT_TRUE(run(static_cast<cTaskBackup*>(clean.get())));
    EXPECT_EQ(static_cast<cTaskBackup*>(clean.get())->getResult(), 0);
    EXPECT_TRUE(files().empty()) << "nothing was dirty";

    // startNewGame is the only change, so slot 4 is the only dirty record and the only file
    // written.
    data().getGameData(4)->startNewGame(0, 0);
    IceTask::SPtr dirty(new cTaskBackupAutoSave(true, true));
    ASSERT_TRUE(run(static_cast<cTaskBackup*>(dirty.get())));
    EXPECT_EQ(static_cast<cTaskBackup*>(dirty.get())->getResult(), 0);
    EXPECT_EQ(files(), (std::set<std::string>{"GameData04.bin"}));

    // The window mode is taken into the system data before the dirty test.
    IceSFrameWindow::s_isWindowed = 1;
    IceTask::SPtr windowed(new cTaskBackupAutoSave(true, false));
    ASSERT_TRUE(run(static_cast<cTaskBackup*>(windowed.get())));
    EXPECT_TRUE(exists("SystemData.bin"));
    EXPECT_TRUE(system().isWindowed());
}

TEST_F(cTaskBackupTest, AChangeDuringTheWriteKeepsTheRecordDirty)
{
    cGameData& record = *data().getGameData(1);
    record.startNewGame(0, 0);
    IceTask::SPtr hold;
    cTaskBackup* task = autoSaveCaughtWriting(record, hold);
    ASSERT_NE(task, nullptr) << "the write of slot 1 is under way";
    // The record changes after its image was handed to the worker. Once the older image lands, the
    // record must not be marked clean.
    record.setScore(100);
    ASSERT_TRUE(run(task));
    EXPECT_EQ(task->getResult(), 0);
    EXPECT_TRUE(record.isDirty());
}

TEST_F(cTaskBackupTest, ATaskEndedDuringTheWriteLeavesTheRecordDirty)
{
    cGameData& record = *data().getGameData(6);
    record.startNewGame(0, 0);
    IceTask::SPtr hold;
    cTaskBackup* task = autoSaveCaughtWriting(record, hold);
    ASSERT_NE(task, nullptr) << "the write of slot 6 is under way";
    // A counted reference keeps the request alive after the task is released, so it can still be
    // waited on at the end.
    IceTSharedPointer<IceSStorageEng::IceRequest> request(task->pendingRequest());
    // While the write is in flight the record already reads clean. It is made dirty again only
    // when the task ends without confirmation.
    EXPECT_FALSE(record.isDirty());
    task->requestEnd();
    // Dropping the only task reference while its write is still pending.
    hold.reset();
    IceTaskNode::updateTree(mRoot.get());
    EXPECT_TRUE(record.isDirty()) << "the write was never confirmed";
    // Waits for the worker, so its write is over before TearDown destroys the storage engine.
    request->waitDone();
}

TEST_F(cTaskBackupTest, FailedWriteLeavesTheOldFileLoadableAndTheRecordDirty)
{
    putGames();
    const std::vector<uint8_t> old = get("GameData05.bin");
    data().getGameData(5)->startNewGame(1, 0);
    data().getGameData(5)->setScore(999);

    // Files may grow to 100 bytes only, so the 4,096-byte write fails part-way, as on a full disk.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    IceTask::SPtr hold(new cTaskBackupAutoSave(false, true));
    auto* task = static_cast<cTaskBackup*>(hold.get());
    // The result is kept in done, and the limit and handler are restored before any ASSERT can
    // leave the test.
    const bool done = run(task);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    ASSERT_TRUE(done);
    EXPECT_EQ(task->getResult(), 2);
    EXPECT_TRUE(data().getGameData(5)->isDirty());
    // The old file is unchanged on disk. The reload after resetting slot 5 must therefore give
    // 1005, not 999.
    EXPECT_EQ(get("GameData05.bin"), old);
    data().getGameData(5)->reset();
    IceTask::SPtr load(new cTaskBackupGameLoad);
    ASSERT_TRUE(run(static_cast<cTaskBackup*>(load.get())));
    EXPECT_EQ(static_cast<cTaskBackup*>(load.get())->getResult(), 0);
    EXPECT_EQ(data().getGameData(5)->getScore(), 1005u);
}

TEST_F(cTaskBackupTest, ABossRushNeverWritesTheSlotInUse)
{
    system().setCurrentSlot(0);
    sGameManager::instance()->setBossRush(true, false, false);
    // Slot -1 gives the boss rush record rather than a numbered slot.
    cGameData* rush = data().getGameData(-1);
    ASSERT_EQ(rush, &data().bossRushRecord());
    rush->startBossRush(0, true);
    sGameManager::instance()->setGameData(rush);
    // With the boss rush record as the game in play, a stage clear is recorded. The auto-save then
    // writes the system file but no file for slot 0, although slot 0 is current.
    sGameManager::instance()->recordStageClear();
    IceTask::SPtr hold(new cTaskBackupAutoSave(true, true));
    ASSERT_TRUE(run(static_cast<cTaskBackup*>(hold.get())));
    EXPECT_EQ(static_cast<cTaskBackup*>(hold.get())->getResult(), 0);
    EXPECT_FALSE(exists("GameData00.bin"));
    EXPECT_TRUE(exists("SystemData.bin"));
}

TEST_F(cTaskBackupTest, BaseTaskIsDoneAtOnceHavingRunNothing)
{
    IceTask::SPtr hold(new cTaskBackup);
    auto* task = static_cast<cTaskBackup*>(hold.get());
    ASSERT_TRUE(run(task));
    // A plain cTaskBackup finishes on its first run with code 8. gameFileName pads the slot number
    // to two digits.
    EXPECT_EQ(task->getResult(), 8);
    EXPECT_EQ(cTaskBackup::gameFileName(7), "GameData07.bin");
}

namespace
{
// Runs tasks under the real application's root task rather than a hand-stepped one. The engine
// fixture's SetUp runs before the base path and data manager are set, and TearDown clears the base
// paths last.
class cTaskBackupEngineTest : public IceEngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(mFolder.path().empty());
        IceEngineFixture::SetUp();
        IceFile::setBasePaths({}, mFolder.path());
        sDataManager::create();
    }
    void TearDown() override
    {
        sDataManager::destroy();
        IceEngineFixture::TearDown();
        IceFile::setBasePaths({}, {});
    }
    IceTempFolder mFolder;
};
} // namespace

TEST_F(cTaskBackupEngineTest, TasksRunUnderTheApplicationRootTask)
{
    sDataManager::instance()->getSystemData()->setVolume(12);
    IceTask::SPtr save(new cTaskBackupCreate);
    app().rootTask()->addChildTask(save.get());
    // The same per-frame wait that finish does, checked once per frame by runFramesUntil for at
    // most 200 frames.
    auto waitFor = [](IceTask* task)
    {
        auto* backup = static_cast<cTaskBackup*>(task);
        if (IceSStorageEng::IceRequest* request = backup->pendingRequest())
        {
            request->waitDone();
        }
        return backup->isDone();
    };
    ASSERT_TRUE(runFramesUntil([&] { return waitFor(save.get()); }, 200));
    EXPECT_EQ(static_cast<cTaskBackup*>(save.get())->getResult(), 0);
    // The finished save task is ended before the load task is added.
    save->requestEnd();

    // Defaults are restored first, so a volume of 12 after the load can only come from the file
    // just written.
    sDataManager::instance()->getSystemData()->setDefaults();
    IceTask::SPtr load(new cTaskBackupSystemLoad);
    app().rootTask()->addChildTask(load.get());
    ASSERT_TRUE(runFramesUntil([&] { return waitFor(load.get()); }, 200));
    EXPECT_EQ(static_cast<cTaskBackup*>(load.get())->getResult(), 0);
    EXPECT_EQ(sDataManager::instance()->getSystemData()->getVolume(), 12);
}

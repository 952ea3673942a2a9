/*
 * Drives the whole program from its first frame through cRoadRunner, scripting waits, button
 * presses and shots of the screen. Each test then checks the scene trace, the save files left in
 * the runner's folder and the kept shots of the start-up notices. firstStartSet runs one clean
 * first start to obtain a full set of files. The damage tests copy that set into a fresh runner's
 * folder and overwrite one file with bytes from the datagen writer before the run begins. Shot
 * frames are found from the frame in the trace at which the start-up scene came on top, plus the
 * same waits the script used.
 */
#include "game/scene/cSceneBoot.h"
#include "game/scene/cSceneLogo.h"
#include "game/scene/cSceneStartup.h"
#include "game/framework/cSaveFile.h"
#include "game/framework/cTaskBackup.h"
#include "game/sub/cSubMessage.h"
#include "tests/game/support/cRoadRunner.h"
#include "tools/datagen/lib/SaveFileWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

// The whole program from its first frame, on an empty save folder and on save files made by the data set's
// writer: the start-up scene's roads as the player sees them.

namespace
{
// Frame budget handed to runWithin for every scripted run in this file.
constexpr int32_t kStartupRoadFrames = 1500;

/// The frame in which scene `id` came on top the `nth` time (1 the first), −1 when it did not.
int32_t cameOnTop(const cRoadRunner& road, int32_t id, int32_t nth)
{
    // Walks the trace in order, counting down nth at each match; for nth 2 with matches at frames
    // 40 and 400 the result is 400, and with fewer than nth matches it is −1.
    for (const cRoadRunner::cTopScene& entry : road.trace())
    {
        if (entry.id == id && --nth == 0)
        {
            return entry.frame;
        }
    }
    return -1;
}

/// The shot taken at frame `frame` or the first after it.
const cRoadRunner::cShot* shotFrom(const cRoadRunner& road, int32_t frame)
{
    // Shots of other scenes are skipped, so the result is the first start-up scene shot at or
    // after frame, or null when there is none.
    for (const cRoadRunner::cShot& shot : road.shots())
    {
        if (shot.frame >= frame && shot.sceneId == cSceneStartup::kSceneId)
        {
            return &shot;
        }
    }
    return nullptr;
}

/// A complete set written by the program itself on its first start.
std::map<std::string, std::vector<uint8_t>> firstStartSet()
{
    // The same road as the first test without shots: calibration is left, the notice is decided
    // after 90 frames, and the title is reached; the files that run wrote are returned by name.
    cRoadRunner road;
    road.waitForScene(cSceneStartup::kCalibrationSceneId, 400);
    road.leaveCalibration();
    road.waitForScene(cSceneStartup::kSceneId);
    road.waitFrames(90);
    road.press(cSubMessage::kButtonDecide);
    road.waitForScene(cSceneStartup::kTitleSceneId, 400);
    EXPECT_TRUE(road.runWithin(kStartupRoadFrames));
    return road.saveFiles();
}

void putFiles(const std::string& folder, const std::map<std::string, std::vector<uint8_t>>& files)
{
    for (const auto& [name, bytes] : files)
    {
        // An ASSERT in a void helper returns only from the helper, so the calling test carries on
        // after a failed write.
        ASSERT_TRUE(datagen::writeSaveFileAt(folder + "/" + name, bytes)) << name;
    }
}

// Produces the bytes of a save file of the given kind and damage without writing them anywhere.
std::vector<uint8_t> brokenFile(datagen::SaveKind kind, datagen::SaveDamage damage)
{
    datagen::SaveFileDesc desc;
    desc.kind = kind;
    desc.damage = damage;
    return datagen::writeSaveFile(desc);
}
} // namespace

TEST(cSceneStartupRoad, AFirstStartCalibratesCreatesTheSetAndReachesTheTitle)
{
    const cEnglishLocale english;
    cRoadRunner road;
    road.waitForScene(cSceneLogo::kSceneId);
    road.waitForScene(cSceneStartup::kSceneId, 400);
    road.waitForScene(cSceneStartup::kCalibrationSceneId);
    road.leaveCalibration();
    road.waitForScene(cSceneStartup::kSceneId);
    road.waitFrames(90);
    road.shoot();
    road.waitFrames(3);
    road.press(cSubMessage::kButtonDecide);
    road.waitFrames(30);
    road.shoot();
    road.waitForScene(cSceneStartup::kTitleSceneId, 400);
    ASSERT_TRUE(road.runWithin(kStartupRoadFrames));
    // The first six trace entries must be exactly these; the start-up scene appears twice because
    // it comes back on top after the calibration leaves.
    const std::vector<int32_t> want = {cSceneBoot::kSceneId,    cSceneLogo::kSceneId,
                                       cSceneStartup::kSceneId, cSceneStartup::kCalibrationSceneId,
                                       cSceneStartup::kSceneId, cSceneStartup::kTitleSceneId};
    ASSERT_GE(road.trace().size(), want.size()) << road.traceText();
    for (size_t i = 0; i < want.size(); ++i)
    {
        EXPECT_EQ(road.trace()[i].id, want[i]) << road.traceText();
    }
    const auto files = road.saveFiles();
    // A first start must leave one settings file and one game file for every slot.
    EXPECT_EQ(files.count(cTaskBackup::kSystemFileName), 1u);
    for (int32_t slot = 0; slot < cTaskBackup::kSlotCount; ++slot)
    {
        EXPECT_EQ(files.count(cTaskBackup::gameFileName(slot)), 1u) << slot;
    }
    // From the decide to the title: the window opens and closes around at least 120 frames of saving.
    const int32_t resumed = cameOnTop(road, cSceneStartup::kSceneId, 2);
    const int32_t title = cameOnTop(road, cSceneStartup::kTitleSceneId, 1);
    // resumed + 90 + 3 is the frame of the decide press (90 frames of waiting, 3 after the shot);
    // with resumed at 500 the press is at 593, and the title must come at least kSavingFrames
    // after it.
    EXPECT_GE(title - (resumed + 90 + 3), static_cast<int32_t>(cSceneStartup::kSavingFrames))
        << road.traceText();
    // The notice and then the saving message, each a lit window in the middle of the screen.
    const cRoadRunner::cShot* notice = shotFrom(road, resumed + 90);
    ASSERT_NE(notice, nullptr);
    EXPECT_GT(notice->middleLitShare(), 0.5) << notice->file;
    // Thirty frames past the decide the second shot shows the saving message.
    const cRoadRunner::cShot* saving = shotFrom(road, resumed + 90 + 3 + 30);
    ASSERT_NE(saving, nullptr);
    EXPECT_GT(saving->middleLitShare(), 0.5) << saving->file;
    EXPECT_TRUE(notice->keepFor("startup-create"));
    EXPECT_TRUE(saving->keepFor("startup-saving"));
}

TEST(cSceneStartupRoad, ADamagedSlotIsToldAndStartsAnewWhileTheOthersStay)
{
    const cEnglishLocale english;
    const auto set = firstStartSet();
    // A full set is the settings file plus one file per slot.
    ASSERT_EQ(set.size(), 1u + cTaskBackup::kSlotCount);
    cRoadRunner road;
    putFiles(road.saveFolder(), set);
    const std::string damaged = cTaskBackup::gameFileName(3);
    const std::vector<uint8_t> broken = brokenFile(datagen::SaveKind::Game, datagen::SaveDamage::PlainByte);
    // Slot 3 is overwritten after the copy, so only that slot differs from the clean set.
    ASSERT_TRUE(datagen::writeSaveFileAt(road.saveFolder() + "/" + damaged, broken));
    road.waitForScene(cSceneStartup::kSceneId, 400);
    road.waitFrames(70);
    road.shoot();
    road.waitFrames(3);
    // Deciding the damage notice leads into calibration, back to the start-up scene and then to
    // the title.
    road.press(cSubMessage::kButtonDecide);
    road.waitForScene(cSceneStartup::kCalibrationSceneId);
    road.leaveCalibration();
    road.waitForScene(cSceneStartup::kSceneId);
    road.waitForScene(cSceneStartup::kTitleSceneId, 400);
    ASSERT_TRUE(road.runWithin(kStartupRoadFrames)) << road.traceText();
    const auto after = road.saveFiles();
    for (int32_t slot = 0; slot < cTaskBackup::kSlotCount; ++slot)
    {
        const std::string name = cTaskBackup::gameFileName(slot);
        if (slot != 3)
        {
            // Every other slot's bytes must match the copied set exactly.
            EXPECT_EQ(after.at(name), set.at(name)) << name << " unchanged";
        }
    }
    // The damaged bytes survive under the name with kDamagedSuffix, while slot 3's own name now
    // holds different bytes.
    EXPECT_EQ(after.at(damaged + cTaskBackup::kDamagedSuffix), broken) << "the damaged file is kept";
    EXPECT_NE(after.at(damaged), broken);
    // The shot is looked up 70 frames after the start-up scene first came on top, matching the
    // 70-frame wait before the shot.
    const cRoadRunner::cShot* notice = shotFrom(road, cameOnTop(road, cSceneStartup::kSceneId, 1) + 70);
    ASSERT_NE(notice, nullptr);
    EXPECT_GT(notice->middleLitShare(), 0.5) << notice->file;
    EXPECT_TRUE(notice->keepFor("startup-corrupt"));
}

TEST(cSceneStartupRoad, AnUnsupportedVersionIsToldTheLogoComesBackAndNothingIsWritten)
{
    const cEnglishLocale english;
    const auto set = firstStartSet();
    cRoadRunner road;
    putFiles(road.saveFolder(), set);
    // The settings file is replaced by one whose version the game does not accept.
    ASSERT_TRUE(
        datagen::writeSaveFileAt(road.saveFolder() + "/" + cTaskBackup::kSystemFileName,
                                 brokenFile(datagen::SaveKind::System, datagen::SaveDamage::Version)));
    // Snapshot taken after the setup, so any write during the run shows as a difference.
    const auto before = road.saveFiles();
    road.waitForScene(cSceneStartup::kSceneId, 400);
    road.waitFrames(40);
    road.shoot();
    road.waitFrames(3);
    road.press(cSubMessage::kButtonDecide);
    road.waitForScene(cSceneLogo::kSceneId);
    ASSERT_TRUE(road.runWithin(kStartupRoadFrames)) << road.traceText();
    ASSERT_GE(road.trace().size(), 4u);
    // Index 3 is the fourth scene on top: boot, logo, start-up, then the logo again.
    EXPECT_EQ(road.trace()[3].id, cSceneLogo::kSceneId) << road.traceText();
    EXPECT_EQ(road.saveFiles(), before) << "nothing written";
    const cRoadRunner::cShot* notice = shotFrom(road, cameOnTop(road, cSceneStartup::kSceneId, 1) + 40);
    ASSERT_NE(notice, nullptr);
    EXPECT_GT(notice->middleLitShare(), 0.5) << notice->file;
    EXPECT_TRUE(notice->keepFor("startup-update"));
}

TEST(cSceneStartupRoad, AFirstStartThatCannotWriteSaysSoAndStillReachesTheTitle)
{
    const cEnglishLocale english;
    cRoadRunner road;
    // A folder where a slot's file should be: its write cannot replace it.
    std::filesystem::create_directory(road.saveFolder() + "/" + cTaskBackup::gameFileName(5));
    road.waitForScene(cSceneStartup::kCalibrationSceneId, 400);
    road.leaveCalibration();
    road.waitForScene(cSceneStartup::kSceneId);
    road.waitFrames(90);
    road.press(cSubMessage::kButtonDecide);
    // After the first decide the script waits 230 frames for the failure notice, shoots it, then
    // decides again to go on.
    road.waitFrames(230);
    road.shoot();
    road.waitFrames(3);
    road.press(cSubMessage::kButtonDecide);
    road.waitForScene(cSceneStartup::kTitleSceneId, 400);
    ASSERT_TRUE(road.runWithin(kStartupRoadFrames)) << road.traceText();
    // Counted from the second time the start-up scene came on top, plus the 90 and 230 frames
    // waited before the shot.
    const cRoadRunner::cShot* notice = shotFrom(road, cameOnTop(road, cSceneStartup::kSceneId, 2) + 90 + 230);
    ASSERT_NE(notice, nullptr);
    EXPECT_GT(notice->middleLitShare(), 0.5) << notice->file;
    EXPECT_TRUE(notice->keepFor("startup-save-failed"));
    const auto files = road.saveFiles();
    ASSERT_EQ(files.count(cTaskBackup::kSystemFileName), 1u);
    std::vector<uint8_t> body;
    uint32_t version = 0;
    // check must not answer kResultOk for the settings file after the failed write.
    EXPECT_NE(cSaveFile::check(cSaveFile::kSystem, files.at(cTaskBackup::kSystemFileName), body, version),
              cSaveFile::kResultOk)
        << "the settings file still marks the set unfinished, so the next start writes it again";
}

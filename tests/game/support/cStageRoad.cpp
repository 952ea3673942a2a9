/*
 * Drives scripted play through a stage and checks what it shows. Finders read the running scene's
 * stage event, player, HUD and boss road. The continue path takes slot 0 from the data set's save
 * or from the play-through chain's file, then goes through the first start, the title and the save
 * selection to the stage. cSaveWatch reads slot 0 back after each auto-save, and at verify it
 * compares every read with what the road expected and passes the file on along the chain. The
 * walker holds right, jumps at listed gaps or when stuck, and strikes at enemies ahead, while the
 * scripted boss and fellow are coroutines that write event states on timetables once the event
 * reaches the states they wait for.
 */
#include "tests/game/support/cStageRoad.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IceScroll.h"
#include "game/event/cEventBase.h"
#include "game/event/cEventMapTaskBoss.h"
#include "game/event/cEventMapTask.h"
#include "game/framework/cSaveFile.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/hud/cHudStage.h"
#include "game/hud/cHudStart.h"
#include "game/hud/cHudStgDigit.h"
#include "game/hud/cHudStgPlCharacterIcon.h"
#include "game/hud/cHudStgPlVitalGauge.h"
#include "game/player/cPlBase.h"
#include "game/player/cPlWork.h"
#include "game/sub/cSubMessage.h"
#include "game/scene/cSceneAutoSave.h"
#include "game/scene/cSceneCredit.h"
#include "game/scene/cSceneSaveSelect.h"
#include "game/scene/cSceneStage.h"
#include "game/scene/cSceneStartup.h"
#include "tests/game/support/cTestCharacter.h"
#include "tests/support/IceTestDataSet.h"
#include "tools/datagen/lib/IceDataGen.h"
#include "engine/core/IceCoroutine.h"
#include "game/framework/cSceneContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace cStageRoad
{
// Null at any break in the chain: no application, no current scene, or a stage event that is not a
// cEventBase.
cEventBase* stageEvent()
{
    const sApplication* app = sApplication::instance();
    const cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    return scene != nullptr ? dynamic_cast<cEventBase*>(scene->getStageEvent()) : nullptr;
}

cPlBase* stagePlayer()
{
    const cEventBase* event = stageEvent();
    return event != nullptr ? dynamic_cast<cPlBase*>(event->getPlayer()) : nullptr;
}

// True only when the event is in the stage's play phase, its stage state is kStagePlay and it has
// a player, so any of these missing reads as not playing.
bool isPlaying(const cStage& stage)
{
    const cEventBase* event = stageEvent();
    return event != nullptr && event->getPhase() == stage.playPhase &&
           event->getStageState() == cEventBase::kStagePlay && stagePlayer() != nullptr;
}

// Gives 0 without an application or main scene manager; callers compare the result with scene ids.
int32_t topSceneId()
{
    const sApplication* app = sApplication::instance();
    const cSceneManager* manager = app != nullptr ? app->getMainSceneManager() : nullptr;
    return manager != nullptr ? manager->getTopId() : 0;
}

// Looks only at the first map-task layer of the stage's scroll; null without a scroll, with no
// layers, or when that layer's current task is not a cEventMapTask.
cEventMapTask* stageMapTask()
{
    const cEventBase* event = stageEvent();
    IceScroll* scroll = event != nullptr ? event->getScroll() : nullptr;
    if (scroll == nullptr || scroll->getMapTaskLayers().empty())
    {
        return nullptr;
    }
    return dynamic_cast<cEventMapTask*>(scroll->getMapTaskLayers().front()->getCurrentTask());
}

cEventMapTaskBoss* bossRoad()
{
    return dynamic_cast<cEventMapTaskBoss*>(stageMapTask());
}

// Gives -2 when there is no stage event; waitForBossState with atLeast treats that as below any
// value above -2.
int32_t bossState()
{
    const cEventBase* event = stageEvent();
    return event != nullptr ? event->getBossState() : -2;
}

int32_t fellowState()
{
    const cEventBase* event = stageEvent();
    return event != nullptr ? event->getFellowState() : -2;
}

// A missing or unreadable file gives an empty vector, not an error.
std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::unique_ptr<cGameData> readSlotZero(const cRoadRunner& road)
{
    return readRecord(readBytes(road.saveFolder() + "/GameData00.bin"));
}

// Null when cSaveFile::check does not give kResultOk for a game save, or when the body does not
// load through readSaveImage.
std::unique_ptr<cGameData> readRecord(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> body;
    uint32_t version = 0;
    auto record = std::make_unique<cGameData>();
    if (cSaveFile::check(cSaveFile::kGame, bytes, body, version) != cSaveFile::kResultOk ||
        !record->readSaveImage(body))
    {
        return nullptr;
    }
    return record;
}

// The play-through chain is on only while ICE_PLAY_CHAIN names a folder; an unset variable gives
// an empty string, which every caller here takes as no chain.
std::string playChainFolder()
{
    const char* folder = std::getenv("ICE_PLAY_CHAIN");
    return folder != nullptr ? folder : "";
}

// Every link of the chain reads and writes the one file GameData00.bin in that folder.
std::string chainedSave()
{
    const std::string folder = playChainFolder();
    return folder.empty() ? "" : folder + "/GameData00.bin";
}

// The first link also needs ICE_PLAY_CHAIN_FIRST set, to any value; it starts from the data set's
// save, and the links after it go on from the file it leaves.
bool beginsPlayChain()
{
    return !playChainFolder().empty() && std::getenv("ICE_PLAY_CHAIN_FIRST") != nullptr;
}

namespace
{
/// The data set's save file `save` (a path under its save folder).
std::string dataSetSave(const char* save)
{
    // Built from IceTestDataSet's folder, while checkKeptAtFirstStart builds its path from the
    // road's own data folder.
    return IceTestDataSet::folder() + "/" + std::string(IceDataGen::kSaveFolder) + "/" + save;
}

// A slot keeps only these five fields of a record, so comparing two slots compares just these;
// secondMember comes from the kFlagFirstMember progress flag.
cSlot slotOf(const cGameData& record)
{
    cSlot slot;
    slot.lives = record.getLives();
    slot.mode = record.getMode();
    slot.score = record.getScore();
    slot.stage = record.getCurrentStage();
    slot.secondMember = record.isFlag(cGameData::kFlagFirstMember);
    return slot;
}
} // namespace

// Installs cTestCharacter::create as the stage event's player factory for as long as this object
// lives; the destructor clears it again.
cTestCharacters::cTestCharacters()
{
    cEventBase::setPlayerFactory(&cTestCharacter::create);
}

cTestCharacters::~cTestCharacters()
{
    cEventBase::setPlayerFactory(nullptr);
}

std::ostream& operator<<(std::ostream& out, const cSlot& s)
{
    return out << "{lives " << s.lives << ", mode " << s.mode << ", score " << s.score << ", stage "
               << s.stage << ", second member " << s.secondMember << "}";
}

// Runs inside the road when the call is reached and stores whether slot 0 in the run's save folder
// is byte for byte the data set's file.
void cSaveWatch::checkKeptAtFirstStart(const char* save)
{
    mRoad.call(
        [this, save]
        {
            const std::string stored =
                mRoad.dataFolder() + "/" + std::string(IceDataGen::kSaveFolder) + "/" + save;
            mKept = readBytes(mRoad.saveFolder() + "/GameData00.bin") == readBytes(stored);
        });
}

// Captures bytes by value, since the call runs inside the road after this function has returned.
void cSaveWatch::checkKeptAtFirstStart(const std::vector<uint8_t>& bytes)
{
    mRoad.call([this, bytes] { mKept = readBytes(mRoad.saveFolder() + "/GameData00.bin") == bytes; });
}

// mLastRead's stage below 0 is taken to mean that no save has been read back yet.
std::string cSaveWatch::lastSave() const
{
    std::ostringstream out;
    if (mLastRead.stage < 0)
    {
        out << "no save read back yet";
    }
    else
    {
        out << "the last save read back " << mLastRead;
    }
    return out.str();
}

// A missing, unreadable or empty slot 0 all count as kept.
void cSaveWatch::checkEmptyAtFirstStart()
{
    mRoad.call(
        [this]
        {
            const std::unique_ptr<cGameData> record = readSlotZero(mRoad);
            mKept = record == nullptr || record->isEmpty();
        });
}

// Waits for the auto-save scene to come up and then to leave the top, so slot 0 is read only after
// that save. A slot that does not read is recorded as a default cSlot, which verify then compares
// with the expected one.
void cSaveWatch::checkNextSave(const cSlot& expected, int32_t limit)
{
    mRoad.waitForScene(cSceneAutoSave::kSceneId, limit);
    mRoad.waitUntil([] { return topSceneId() != cSceneAutoSave::kSceneId; });
    mRoad.call(
        [this, expected]
        {
            cSlot read;
            if (const std::unique_ptr<cGameData> record = readSlotZero(mRoad))
            {
                read = slotOf(*record);
            }
            mLastRead = read;
            mSeen.push_back({expected, read});
        });
}

// into is captured by reference, so it must outlive the road's run of this call. These saves are
// counted apart from checkNextSave's, so verify's count of saves still balances.
void cSaveWatch::keepNextSave(std::shared_ptr<cGameData>& into, int32_t limit)
{
    mRoad.waitForScene(cSceneAutoSave::kSceneId, limit);
    mRoad.waitUntil([] { return topSceneId() != cSceneAutoSave::kSceneId; });
    mRoad.call(
        [this, &into]
        {
            into = readSlotZero(mRoad);
            mLastRead = into != nullptr ? slotOf(*into) : cSlot{};
            ++mKeptSaves;
        });
}

// Every auto-save from the title on must have been read by exactly one checkNextSave or
// keepNextSave. For example, three auto-save tops after the title pass with two checks and one
// keep, while a save left unread fails the count.
void cSaveWatch::verify() const
{
    EXPECT_TRUE(mKept) << "the first start keeps a play-through file that reads well";
    // The first start's own saves (the settings, the empty slots) come before the title.
    int32_t saves = 0;
    bool titleSeen = false;
    for (const cRoadRunner::cTopScene& top : mRoad.trace())
    {
        // Once the title has shown, every later auto-save on top counts; the first start's saves
        // before it are left out.
        titleSeen = titleSeen || top.id == cSceneStartup::kTitleSceneId;
        saves += titleSeen && top.id == cSceneAutoSave::kSceneId ? 1 : 0;
    }
    EXPECT_EQ(static_cast<size_t>(saves), mSeen.size() + static_cast<size_t>(mKeptSaves))
        << "every save is read back: " << mRoad.traceText();
    // Compares the saves in the order they were made, the slot read back against the slot
    // expected.
    for (size_t i = 0; i < mSeen.size(); ++i)
    {
        EXPECT_EQ(mSeen[i].second, mSeen[i].first) << "save " << i + 1;
    }
    if (!playChainFolder().empty())
    {
        // Passes the save on only in a chain and only after all of these checks have run.
        passOn();
    }
}

// Checks what slot 0 holds at the road's end against the record the road began from. Only when the
// current test has no failure does it copy the file into the chain's folder for the next link.
void cSaveWatch::passOn() const
{
    const std::unique_ptr<cGameData> left = readSlotZero(mRoad);
    ASSERT_NE(left, nullptr) << "the road left slot 0 unreadable: the chain cannot go on";
    const cGameData fresh;
    // Without a starting record, a fresh cGameData stands for the start and stage 1 is taken as
    // the stage.
    const cGameData& began = mBegan != nullptr ? *mBegan : fresh;
    const int32_t stage = mBegan != nullptr ? mBegan->getCurrentStage() : 1;
    const std::string where = "the save stage " + std::to_string(stage) + " left, " + lastSave();
    // Each stage has a word of bits, and kStageCleared and kStageReached each pick a single bit in
    // it.
    EXPECT_TRUE((left->getStageWord(stage) >> cGameData::kStageCleared & 1u) != 0) << where << ": stage cleared";
    // The last stage ends the game: its clear sets the game type's clear flag (progress flag 0, 1 or 2)
    // instead of making the next stage current.
    const bool gameCleared = left->isFlag(left->getGameType());
    // For example, a road that began in stage 3 of game type 0 and did not clear the game must
    // leave stage 4 current with its reached bit set. A road in game type 1 that began in stage 7
    // must leave stage 9 current.
    if (!gameCleared)
    {
        // The second game type goes from stage 7 on to stage 9.
        const int32_t next = left->getGameType() == 1 && stage == 7 ? 9 : stage + 1;
        EXPECT_EQ(left->getCurrentStage(), next) << where;
        EXPECT_TRUE((left->getStageWord(next) >> cGameData::kStageReached & 1u) != 0)
            << where << ": the next stage reached";
    }
    EXPECT_GE(left->getScore(), began.getScore()) << where << ": the score is kept";
    EXPECT_GT(left->getPlayTime(), began.getPlayTime()) << where << ": the play time grows";
    // No progress flag set at the start may be gone: the start's flags masked by the bits that the
    // end lacks must be 0.
    EXPECT_EQ(began.getFlags() & ~left->getFlags(), 0u)
        << where << ": the progress flags (the party among them) are kept";
    if (mBegan != nullptr)
    {
        EXPECT_EQ(left->getGameType(), began.getGameType()) << where;
        EXPECT_EQ(left->getMode(), began.getMode()) << where;
    }
    // HasFailure covers every failure of the current test so far, not only this function's, so a
    // road that failed anywhere leaves the chain's file as it was.
    if (::testing::Test::HasFailure())
    {
        return;
    }
    // What each link costs, for the run's log.
    std::printf("play-through: stage %d passed on after %d frames\n", stage, mRoad.frames());
    // copy_file sets or clears failed itself, so the check below reports the copy's outcome.
    std::error_code failed;
    std::filesystem::create_directories(playChainFolder(), failed);
    std::filesystem::copy_file(mRoad.saveFolder() + "/GameData00.bin", chainedSave(),
                               std::filesystem::copy_options::overwrite_existing, failed);
    EXPECT_FALSE(failed) << "slot 0 cannot be passed on to " << chainedSave() << ": " << failed.message();
}

// Queues the press and then lets `frames` frames pass before the next step.
void press(cRoadRunner& road, int32_t button, int32_t frames)
{
    road.press(button);
    road.waitFrames(frames);
}

// Sixty frames on the title, then two decides ten frames apart, then it waits for the save
// selection and lets it settle for kSettle frames.
void toTheSaveSelection(cRoadRunner& road)
{
    road.waitFrames(60);
    press(road, kDecide, 10);
    press(road, kDecide);
    road.waitForScene(cSceneSaveSelect::kSceneId);
    road.waitFrames(kSettle);
}

// Three ways in. The chain's first link starts from the data set's save and remembers it as what
// the chain began from. A later link starts from the file the road before it left, and that file's
// own slot becomes the expected save. Outside a chain the road starts from the data set's save and
// checks it against stored.
void continueToTheStage(cRoadRunner& road, cSaveWatch& saves, const char* save, const cSlot& stored)
{
    cSlot expected = stored;
    std::shared_ptr<const cGameData> began;
    std::vector<uint8_t> chained;
    if (beginsPlayChain())
    {
        // The chain's first link: the data set's save, which the links after it go on from.
        road.startWithSave(save);
        began = readRecord(readBytes(dataSetSave(save)));
        EXPECT_NE(began, nullptr) << "stage " << stored.stage << ": the data set's save " << save << " does not read";
        saves.beganFrom(began);
    }
    else if (!playChainFolder().empty())
    {
        // In the chain the road goes on from the save the road before it left, never from the data set's.
        chained = readBytes(chainedSave());
        began = readRecord(chained);
        // On a missing or unreadable chain file the failure is added and the road still starts
        // from that path.
        if (began == nullptr)
        {
            ADD_FAILURE() << "stage " << stored.stage << ": the chain's save " << chainedSave()
                          << " is missing or does not read";
        }
        else
        {
            // The chain's save, not the caller's stored slot, is what the continue's auto-save
            // must hold.
            expected = slotOf(*began);
            EXPECT_EQ(expected.stage, stored.stage) << "the chain's save " << chainedSave() << " is for stage "
                                                    << expected.stage << ", not this road's";
        }
        road.startWithSaveFile(chainedSave());
        saves.beganFrom(began);
    }
    else
    {
        road.startWithSave(save);
    }
    const int32_t stage = stored.stage;
    // Every failure the road reports from here on names the stage, whether it is in the
    // play-through, and the last save read back. saves is captured by reference, so it must
    // outlive the road.
    road.describeFailuresWith(
        [stage, &saves]
        {
            return "stage " + std::to_string(stage) + (playChainFolder().empty() ? "" : " in the play-through") +
                   ", " + saves.lastSave();
        });
    road.passFirstStart();
    road.waitForScene(cSceneStartup::kTitleSceneId, 400);
    // Checks the file at the title, before any save of the road's own; a later link compares
    // against the chain's bytes, the others against the data set's file.
    if (!chained.empty())
    {
        saves.checkKeptAtFirstStart(chained);
    }
    else
    {
        saves.checkKeptAtFirstStart(save);
    }
    toTheSaveSelection(road);
    // Two decides from the save selection continue slot 0. The auto-save that follows is read back
    // against expected, and then the stage scene must come up within 1500 frames.
    press(road, kDecide, kSettle);
    press(road, kDecide);
    saves.checkNextSave(expected);
    road.waitForScene(cSceneStage::kSceneId, 1500);
}

void continueFrom(cRoadRunner& road, cSaveWatch& saves, const char* save, const cSlot& stored,
                  const cStage& stage)
{
    continueToTheStage(road, saves, save, stored);
    // banner is shared with the wait's lambda, which fills it on each frame the banner is in
    // place, so the check sees the last banner noted before play began.
    auto banner = std::make_shared<cBannerSeen>();
    road.waitUntil(
        [stage, banner]
        {
            noteBanner(*banner);
            return isPlaying(stage);
        },
        1500);
    road.call(
        [banner, save]
        {
            expectBannerNamedTheStage(*banner);
            const cHudSeen hud = readHud();
            expectShowsTheGame(hud, "the end of the stage's start");
            // The stage goes on with the score and lives the save it was continued from holds.
            const std::unique_ptr<cGameData> record =
                readRecord(readBytes(beginsPlayChain() ? dataSetSave(save) : chainedSave()));
            // Compared only when the record reads: the data set's file in the chain's first link,
            // the chain's file otherwise.
            if (record != nullptr)
            {
                EXPECT_EQ(hud.gameScore, record->getScore()) << "the first frame in play: " << hud;
                EXPECT_EQ(hud.gameLives, static_cast<uint32_t>(record->getLives()))
                    << "the first frame in play: " << hud;
            }
        });
}

void stageAt(cRoadRunner& road, cSaveWatch& saves, const char* save, const cSlot& stored, const cStage& stage,
             const IceVector3& at)
{
    // continueFrom first, so the stage is in play before the player is moved to `at`.
    continueFrom(road, saves, save, stored, stage);
    placeAt(road, at);
}

std::vector<int32_t> topIds(const cRoadRunner& road)
{
    std::vector<int32_t> ids;
    for (const cRoadRunner::cTopScene& top : road.trace())
    {
        ids.push_back(top.id);
    }
    return ids;
}

// Presses decide while a credit message is shown and not animating, until the auto-save scene is
// on top. That save is then kept in cleared, and the road waits for the title.
void creditsToTheTitle(cRoadRunner& road, cSaveWatch& saves, std::shared_ptr<cGameData>& cleared, int32_t limit)
{
    /// Frames between two decides on an announcement (a press is taken once the window has opened).
    constexpr int32_t kDecideEvery = 10;
    auto frame = std::make_shared<int32_t>(0);
    road.waitUntil(
        [&road, frame]
        {
            if (topSceneId() == cSceneAutoSave::kSceneId)
            {
                return true;
            }
            const sApplication* app = sApplication::instance();
            const auto* credit = dynamic_cast<const cSceneCredit*>(app->getMainSceneManager()->getTopScene());
            const cSubMessage* message = credit != nullptr ? credit->getMessage() : nullptr;
            // The counter goes up only on frames when the message can take a press, so a decide
            // falls on every tenth such frame.
            if (message != nullptr && !message->animating && message->isVisible() && ++*frame % kDecideEvery == 0)
            {
                road.inputNow(kDecide, cInputScript::cAction::kPress);
            }
            return false;
        },
        limit);
    saves.keepNextSave(cleared);
    road.waitForScene(cSceneStartup::kTitleSceneId);
}

void placeAt(cRoadRunner& road, const IceVector3& at)
{
    /// How close the camera must be to the point (it may stop short at a room's scroll limit).
    constexpr float kCameraNear = 400.0f;
    /// Frames the placement may take: the new rooms' loads and the landing.
    constexpr int32_t kPlacementFrames = 120;
    road.call([at] { stageEvent()->placePlayer(at, 1.0f); });
    // The scroll map sees the camera's new room in its next frame: then the rooms' tasks are made and their
    // set layers start loading; the player has landed by the time they are in.
    road.waitFrames(2);
    // Done when no set layer is still loading, the player is on ground within one pixel of at.x,
    // and the camera is within 400 of it, all within 120 frames.
    road.waitUntil(
        [at]
        {
            const cEventBase* event = stageEvent();
            cPlBase* player = stagePlayer();
            if (player == nullptr || event->getPendingSetLayers() != 0 || !player->isOnGround())
            {
                return false;
            }
            IceVector3 camera;
            event->getCameraPosition(camera);
            return std::fabs(camera.x - at.x) < kCameraNear && std::fabs(player->getPos().x - at.x) < 1.0f;
        },
        kPlacementFrames);
}

// Prints every field that the HUD checks compare, so a failed expectation shows the whole reading.
std::ostream& operator<<(std::ostream& out, const cHudSeen& s)
{
    out << "{" << (s.bossRush ? "boss rush, " : "") << (s.scoreRow ? "" : "no score row, ") << "score "
        << s.score << " (game " << s.gameScore << "), lives " << s.lives
        << (s.infiniteLives ? " shown infinite" : "") << " (game " << s.gameLives
        << (s.casual ? ", casual" : "") << "), gauge " << s.gaugeTarget << " of " << s.gaugeCells
        << " (vital " << s.vital << " of " << s.maxVital << "), weapon points " << s.weaponPoints
        << " (player " << s.gameWeaponPoints << "), faces";
    for (const int32_t face : s.faces)
    {
        out << " " << face;
    }
    out << " (party";
    for (const int32_t member : s.party)
    {
        out << " " << member;
    }
    out << "), character " << s.inPlay << (s.inPlayFace ? " with" : " without") << " a face"
        << (s.inPlayAlive ? "" : ", no life") << ", cursor " << (s.cursorShown ? "shown" : "hidden")
        << (s.cursorOnFace ? " on it" : "") << ", drawn:";
    for (const auto& [name, box] : s.parts)
    {
        out << " " << name << " " << box.text() << ";";
    }
    return out << "}";
}

// Returns with hud false and the other fields at their defaults when the HUD, player, game
// manager, lives digits or life gauge is missing; expectShowsTheGame asserts on that flag first.
cHudSeen readHud()
{
    cHudSeen seen;
    const cEventBase* event = stageEvent();
    const auto* hud = event != nullptr ? dynamic_cast<const cHudStage*>(event->getHud()) : nullptr;
    cPlBase* player = stagePlayer();
    const sGameManager* game = sGameManager::instance();
    if (hud == nullptr || player == nullptr || game == nullptr || hud->getLivesDigits() == nullptr ||
        hud->getLifeGauge() == nullptr)
    {
        return seen;
    }
    seen.hud = true;
    seen.scoreRow = hud->getScoreDigits() != nullptr;
    seen.bossRush = game->isBossRush();
    // Without a score row the shown score reads 0.
    seen.score = seen.scoreRow ? hud->getScoreDigits()->getValue() : 0;
    seen.gameScore = game->getScore();
    seen.lives = hud->getLivesDigits()->getValue();
    seen.gameLives = game->getLives();
    seen.infiniteLives = (hud->getLivesDigits()->getFlags() & cHudStgDigit::kFlagInfinite) != 0;
    seen.casual = game->getGameData() != nullptr && game->getGameData()->getMode() == cGameData::kModeCasual;
    seen.gaugeCells = hud->getLifeGauge()->getCellCount();
    seen.gaugeTarget = hud->getLifeGauge()->getTarget();
    seen.maxVital = player->getMaxVital();
    seen.vital = player->getVital();
    seen.weaponPoints = hud->getWeaponPointDigits() != nullptr ? hud->getWeaponPointDigits()->getValue() : 0;
    seen.gameWeaponPoints = player->getWeaponPoints();
    seen.faces = partyRow();
    // Records a part only when it exists and drawnBox gives a box for it, so only those parts
    // enter the band and overlap checks.
    const auto addPart = [&seen](const std::string& name, const IceTaskNode* part)
    {
        if (const std::optional<cScreenBox> box = part != nullptr ? drawnBox(*part) : std::nullopt)
        {
            seen.parts.emplace_back(name, *box);
        }
    };
    addPart("life gauge", hud->getLifeGauge());
    addPart("lives row", hud->getLivesDigits());
    addPart("score row", hud->getScoreDigits());
    addPart("weapon point row", hud->getWeaponPointDigits());
    addPart("weapon point maximum", hud->getWeaponPointMaxDigits());
    addPart("face cursor", hud->getFaceCursor());
    for (int32_t slot = 0; slot < cHudStage::kPartySlots; ++slot)
    {
        if (const cHudStgPlCharacterIcon* icon = hud->getPartyIcon(slot))
        {
            addPart("face " + std::to_string(slot), icon->getFaceIcon());
            addPart("weapon icons " + std::to_string(slot), icon->getWeaponIcon());
        }
    }
    const sDataManager* data = sDataManager::instance();
    const cGameData* record = data != nullptr ? data->getGameData(sDataManager::kCurrentSlot) : nullptr;
    // The party comes from the current slot's record: each member index below kPartySlots that
    // isMemberAvailable reports, later compared with the faces the HUD shows.
    for (int32_t member = 0; record != nullptr && member < cHudStage::kPartySlots; ++member)
    {
        if (record->isMemberAvailable(member))
        {
            seen.party.push_back(member);
        }
    }
    seen.inPlay = player->getCharacter();
    // The in-play character's index is used as the party slot of its face.
    cHudStgPlCharacterIcon* face = hud->getPartyIcon(seen.inPlay);
    cHudStgPlFaceCursor* cursor = hud->getFaceCursor();
    seen.inPlayFace = face != nullptr;
    // inPlay is range-checked against kMemberCount before getMember is called.
    seen.inPlayAlive = record != nullptr && seen.inPlay >= 0 && seen.inPlay < cGameData::kMemberCount &&
                       record->getMember(seen.inPlay).life != 0;
    seen.cursorShown = cursor != nullptr && cursor->getOwnVisible();
    if (face != nullptr && cursor != nullptr)
    {
        const IceVector3 at = face->getMotion().getPosition();
        const IceVector3 on = cursor->getMotion().getPosition();
        // Exact equality of x and y: the cursor counts as on the face only at the face's own
        // position.
        seen.cursorOnFace = at.x == on.x && at.y == on.y;
    }
    return seen;
}

// Asserts first that the HUD is up, since every later check reads its fields; each mismatch prints
// the whole reading.
void expectShowsTheGame(const cHudSeen& seen, const std::string& where)
{
    ASSERT_TRUE(seen.hud) << where << ": the HUD is up";
    // The score row is there exactly when it is not a boss rush, and lives show infinite exactly
    // in casual mode; otherwise the lives are compared with what cHudStage::shownLives gives.
    EXPECT_EQ(seen.scoreRow, !seen.bossRush) << where << ": " << seen;
    if (seen.scoreRow)
    {
        EXPECT_EQ(seen.score, seen.gameScore) << where << ": " << seen;
    }
    EXPECT_EQ(seen.infiniteLives, seen.casual) << where << ": " << seen;
    if (!seen.infiniteLives)
    {
        EXPECT_EQ(seen.lives, cHudStage::shownLives(static_cast<int32_t>(seen.gameLives)))
            << where << ": " << seen;
    }
    // The gauge has as many cells as the maximum vital, clamped to 1..kMaxCells; for example, a
    // maximum vital of 0 expects 1 cell.
    EXPECT_EQ(seen.gaugeCells, std::clamp(seen.maxVital, 1, cHudStgPlVitalGauge::kMaxCells))
        << where << ": " << seen;
    EXPECT_EQ(seen.gaugeTarget, seen.vital) << where << ": " << seen;
    // Negative weapon points are expected to show as 0.
    EXPECT_EQ(seen.weaponPoints, static_cast<uint32_t>(std::max(seen.gameWeaponPoints, 0)))
        << where << ": " << seen;
    EXPECT_EQ(seen.faces, seen.party) << where << ": " << seen;
    // The band: the screen's top 33 pixels, over which the HUD's black frame lies.
    constexpr cScreenBox kBand = {-200.0f, 87.0f, 200.0f, 120.0f};
    // The party row is drawn from the frame after it is built: a read in the frame the party changed sees
    // the gauge and the rows alone.
    EXPECT_GE(seen.parts.size(), 5u) << where << ": the gauge and four rows at least: " << seen;
    // Checks each pair of parts once, j after i, so n parts make n(n-1)/2 overlap checks.
    for (size_t i = 0; i < seen.parts.size(); ++i)
    {
        const auto& [name, box] = seen.parts[i];
        EXPECT_TRUE(kBand.holds(box)) << where << ": " << name << " at " << box.text() << " leaves the band";
        for (size_t j = i + 1; j < seen.parts.size(); ++j)
        {
            EXPECT_FALSE(box.overlaps(seen.parts[j].second))
                << where << ": " << name << " at " << box.text() << " and " << seen.parts[j].first << " at "
                << seen.parts[j].second.text();
        }
    }
    // The cursor shows exactly when the character in play has a face and a life left, and a shown
    // face must have the cursor on it.
    EXPECT_EQ(seen.cursorShown, seen.inPlayFace && seen.inPlayAlive) << where << ": " << seen;
    EXPECT_TRUE(!seen.inPlayFace || seen.cursorOnFace) << where << ": " << seen;
}

// Notes nothing until the start banner on its layer is in place with a motion sequence; after
// that, each call overwrites the stage number and motion hash.
void noteBanner(cBannerSeen& seen)
{
    cHudStart* banner = firstOn<cHudStart>(cHudStart::kSceneLayer);
    cHudStart::cHudText* text = banner != nullptr ? banner->getText() : nullptr;
    if (text == nullptr || banner->getStatus() != cHudStart::kStatusInPlace ||
        text->getSeq().getObjSeq() == nullptr)
    {
        return;
    }
    seen.stageNo = banner->getParam(cHudStart::kParamStageNo);
    seen.name = text->getSeq().getObjSeq()->getCurrentHash();
}

// withMembers is true when any member from index 1 on is available, and it picks the banner's
// motion through motionFor together with the current stage.
void expectBannerNamedTheStage(const cBannerSeen& seen)
{
    const sDataManager* data = sDataManager::instance();
    const cGameData* record = data != nullptr ? data->getGameData(sDataManager::kCurrentSlot) : nullptr;
    ASSERT_NE(record, nullptr);
    bool withMembers = false;
    for (int32_t member = 1; member < cGameData::kMemberCount; ++member)
    {
        withMembers = withMembers || record->isMemberAvailable(member);
    }
    const int32_t stage = record->getCurrentStage();
    EXPECT_EQ(seen.stageNo, static_cast<uint32_t>(stage)) << "the banner came in for the stage in play";
    EXPECT_EQ(seen.name, IceNameHash(cHudStart::cHudText::motionFor(stage, withMembers)))
        << "the banner names stage " << stage;
}

// Samples every logical pixel from x -198 to 198 and y 90 to 118, 397 by 29 pixels in all, inside
// the band's edges. black is the share of pure black pixels; bright counts pixels whose channel
// sum is over 300, so 0x808080 (sum 384) counts.
cHudBandSeen hudBandIn(const cRoadRunner::cShot& shot)
{
    // The band's frame reaches from the screen's top edge (y 120) down to y 87; its rows lie between.
    constexpr int32_t kTop = 118;
    constexpr int32_t kBottom = 90;
    constexpr int32_t kHalfWidth = 198;
    constexpr uint32_t kBrightSum = 300;
    int32_t black = 0;
    int32_t all = 0;
    cHudBandSeen seen;
    for (int32_t y = kBottom; y <= kTop; ++y)
    {
        for (int32_t x = -kHalfWidth; x <= kHalfWidth; ++x)
        {
            const uint32_t rgb = shot.screenRgb(static_cast<float>(x), static_cast<float>(y));
            ++all;
            black += rgb == 0 ? 1 : 0;
            seen.bright += (rgb >> 16 & 0xFFu) + (rgb >> 8 & 0xFFu) + (rgb & 0xFFu) > kBrightSum ? 1 : 0;
        }
    }
    seen.black = static_cast<double>(black) / static_cast<double>(all);
    return seen;
}

// Passes when over 60% of the sampled area is pure black and over 150 pixels are bright.
void expectHudBandDrawn(const cRoadRunner::cShot& shot, const std::string& where)
{
    // Measured on the roads' pictures: the frame leaves about four fifths of the band black, the rows light
    // several hundred of its logical pixels; a stage drawn over the band leaves hardly any black.
    constexpr double kBlackShare = 0.6;
    constexpr int32_t kBrightPixels = 150;
    const cHudBandSeen band = hudBandIn(shot);
    EXPECT_GT(band.black, kBlackShare) << where << ": the band's frame across the top of " << shot.file;
    EXPECT_GT(band.bright, kBrightPixels) << where << ": the band's rows in " << shot.file;
}

// The character of each party icon the HUD has, in slot order; slots without an icon are skipped,
// so the row has no gaps.
std::vector<int32_t> partyRow()
{
    std::vector<int32_t> row;
    const cEventBase* event = stageEvent();
    const auto* hud = event != nullptr ? dynamic_cast<const cHudStage*>(event->getHud()) : nullptr;
    for (int32_t slot = 0; hud != nullptr && slot < cHudStage::kPartySlots; ++slot)
    {
        if (const cHudStgPlCharacterIcon* icon = hud->getPartyIcon(slot))
        {
            row.push_back(icon->getCharacter());
        }
    }
    return row;
}

// Scans the road's records for " name = value" and keeps each value that differs from the last one
// kept, so records of 0, 0, 5, 5, 0 give 0 5 0.
std::vector<int32_t> watchedValues(const cRoadRunner& road, const std::string& name)
{
    std::vector<int32_t> out;
    const std::string key = " " + name + " = ";
    for (const std::string& line : road.records())
    {
        if (const size_t at = line.find(key); at != std::string::npos)
        {
            const int32_t value = std::stoi(line.substr(at + key.size()));
            if (out.empty() || out.back() != value)
            {
                out.push_back(value);
            }
        }
    }
    return out;
}

// Registers the values that watchedValues later reads back. -2 marks no stage event, and -1 marks
// no boss road or no player. Positions are floored to 16-pixel steps, so an x of 37.5 is watched
// as 32.
void watchStage(cRoadRunner& road)
{
    road.watch("bossState", [] { return static_cast<double>(bossState()); });
    road.watch("fellowState", [] { return static_cast<double>(fellowState()); });
    road.watch("stageState",
               []
               {
                   const cEventBase* event = stageEvent();
                   return event != nullptr ? static_cast<double>(event->getStageState()) : -2.0;
               });
    road.watch("roadHoldsPlay",
               []
               {
                   const cEventMapTaskBoss* boss = bossRoad();
                   return boss != nullptr ? static_cast<double>(boss->isHoldingPlay()) : -1.0;
               });
    road.watch("roadHoldsInput",
               []
               {
                   const cEventMapTaskBoss* boss = bossRoad();
                   return boss != nullptr ? static_cast<double>(boss->isHoldingInput()) : -1.0;
               });
    road.watch("playerX16",
               []
               {
                   cPlBase* player = stagePlayer();
                   return player != nullptr ? std::floor(player->getPos().x / 16.0f) * 16.0 : -1.0;
               });
    road.watch("playerY16",
               []
               {
                   cPlBase* player = stagePlayer();
                   return player != nullptr ? std::floor(player->getPos().y / 16.0f) * 16.0 : -1.0;
               });
}

// Keeps lines holding " = " (watched values) or " scene ", plus every one of the last 20 lines,
// then returns the last `count` of those kept.
std::string lastRecords(const cRoadRunner& road, size_t count)
{
    // The watched values and the scenes; the sounds and sequences only in the last frames.
    const std::vector<std::string>& lines = road.records();
    std::vector<std::string> kept;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (lines[i].find(" = ") != std::string::npos || lines[i].find(" scene ") != std::string::npos ||
            i + 20 >= lines.size())
        {
            kept.push_back(lines[i]);
        }
    }
    std::ostringstream text;
    for (size_t i = kept.size() > count ? kept.size() - count : 0; i < kept.size(); ++i)
    {
        text << kept[i] << "\n";
    }
    return text.str();
}

// When the run ends false, the last 400 kept records are added to the failure.
bool runRoad(cRoadRunner& road, int32_t frameLimit)
{
    cRoadRunner::cOptions options;
    options.frameLimit = frameLimit;
    const bool ran = road.run(options);
    if (!ran)
    {
        ADD_FAILURE() << "the road's last records:\n" << lastRecords(road, 400);
    }
    return ran;
}

// True when a cHitWork other than the player on layer 6, with vital above 0 and its hit active,
// lies from less than 8 behind to less than 72 ahead in x and within 64 in y. It looks only ahead
// to the right, the way the walk goes.
bool enemyAhead()
{
    /// The enemies' scene layer, and how far ahead and up or down a strike reaches.
    constexpr int32_t kEnemyLayer = 6;
    constexpr float kReachBehind = 8.0f;
    constexpr float kReachAhead = 72.0f;
    constexpr float kReachUpDown = 64.0f;
    cPlBase* player = stagePlayer();
    const sApplication* app = sApplication::instance();
    const cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    if (player == nullptr || scene == nullptr || scene->getContext().getLayer(kEnemyLayer) == nullptr)
    {
        return false;
    }
    const IceVector3 at = player->getPos();
    for (const auto& child : scene->getContext().getLayer(kEnemyLayer)->getChildren())
    {
        auto* work = dynamic_cast<cHitWork*>(child.get());
        if (work == nullptr || work == player || work->getVital() <= 0 || !work->isHitActive())
        {
            continue;
        }
        const IceVector3 p = work->getPos();
        if (p.x - at.x > -kReachBehind && p.x - at.x < kReachAhead && std::fabs(p.y - at.y) < kReachUpDown)
        {
            return true;
        }
    }
    return false;
}

// Stops once the player's x reaches x; no player counts as not there yet.
void walkRightTo(cRoadRunner& road, const cStage& stage, float x, int32_t limit, const cWalk& walk)
{
    walkRightUntil(
        road, stage,
        [x]
        {
            cPlBase* player = stagePlayer();
            return player != nullptr && player->getPos().x >= x;
        },
        limit, walk);
}

// Each frame until done, the walker holds right and releases jump when its hold runs out. It
// counts stuck frames, starts a jump on ground at the next listed gap or after six stuck frames,
// and strikes at most every 16 frames at an enemy ahead. On done, right and jump are both
// released.
void walkRightUntil(cRoadRunner& road, const cStage& stage, std::function<bool()> done, int32_t limit,
                    const cWalk& walk)
{
    /// Frames without a move before a jump, and frames the jump is held.
    constexpr int32_t kStuckFrames = 6;
    constexpr int32_t kJumpHold = 18;
    /// Frames between strikes.
    constexpr int32_t kStrikeEvery = 16;
    struct cWalker
    {
        float lastX = 0.0f;
        int32_t stuck = 0;
        int32_t jumpLeft = 0;
        std::vector<float> jumps;
        size_t nextJump = 0;
        bool strike = true;
        int32_t sinceStrike = 0;
        cStage stage;
    };
    // The walker's state is held in a shared_ptr, so every run of the lambda sees and updates the
    // same counters.
    auto walker = std::make_shared<cWalker>();
    // The walk's own gaps replace the stage's whenever it gives any list, even an empty one.
    walker->jumps = walk.jumps.value_or(stage.jumps);
    walker->strike = walk.strike;
    walker->stage = stage;
    cRoadRunner* runner = &road;
    road.waitUntil(
        [runner, walker, done = std::move(done)]
        {
            if (done())
            {
                runner->inputNow(kRight, cInputScript::cAction::kRelease);
                runner->inputNow(kJump, cInputScript::cAction::kRelease);
                return true;
            }
            cPlBase* player = stagePlayer();
            if (player == nullptr)
            {
                return false;
            }
            const float at = player->getPos().x;
            runner->inputNow(kRight, cInputScript::cAction::kHold);
            // Jump is held for 18 frames and released on the frame the count reaches 0.
            if (walker->jumpLeft > 0 && --walker->jumpLeft == 0)
            {
                runner->inputNow(kJump, cInputScript::cAction::kRelease);
            }
            // Counts frames in play where x moved less than half a pixel; a move, or a frame out
            // of play, resets the count.
            walker->stuck = isPlaying(walker->stage) && std::fabs(at - walker->lastX) < 0.5f ? walker->stuck + 1 : 0;
            walker->lastX = at;
            // Gaps passed already (a respawn further on) are skipped; a gap behind the player (a respawn
            // before it) is taken again.
            while (walker->nextJump > 0 && at < walker->jumps[walker->nextJump - 1] - 64.0f)
            {
                --walker->nextJump;
            }
            const bool atGap =
                walker->nextJump < walker->jumps.size() && at >= walker->jumps[walker->nextJump];
            // sinceStrike counts only on frames the walk may strike, and it is reset by a strike,
            // so strikes come at most once per 16 such frames and only in play with an enemy
            // ahead.
            if (walker->strike && ++walker->sinceStrike >= kStrikeEvery && isPlaying(walker->stage) &&
                enemyAhead())
            {
                runner->inputNow(kAttack, cInputScript::cAction::kPress);
                walker->sinceStrike = 0;
                // A strike stops the walk for a moment: that is not being stuck.
                walker->stuck = -kStrikeEvery;
            }
            // A new jump starts only on ground with no jump held; a gap jump moves on to the next
            // gap, while a stuck jump does not.
            if ((atGap || walker->stuck >= kStuckFrames) && walker->jumpLeft == 0 && player->isOnGround())
            {
                walker->nextJump += atGap ? 1 : 0;
                runner->inputNow(kJump, cInputScript::cAction::kHold);
                walker->jumpLeft = kJumpHold;
                walker->stuck = 0;
            }
            return false;
        },
        limit);
}

// Whether wanted appears in seen as a subsequence with other values allowed between: 1 4 2 5 holds
// 1 2 5 but not 2 1, and an empty wanted always holds.
bool inOrder(const std::vector<int32_t>& seen, const std::vector<int32_t>& wanted)
{
    size_t next = 0;
    for (const int32_t v : seen)
    {
        if (next < wanted.size() && v == wanted[next])
        {
            ++next;
        }
    }
    return next == wanted.size();
}

// Each value followed by a space, the last one included.
std::string text(const std::vector<int32_t>& values)
{
    std::string out;
    for (const int32_t v : values)
    {
        out += std::to_string(v) + " ";
    }
    return out;
}

// atLeast makes a state at or past value end the wait, so a state that skips over value still ends
// it.
void waitForBossState(cRoadRunner& road, int32_t value, int32_t limit, bool atLeast)
{
    road.waitUntil([value, atLeast] { return atLeast ? bossState() >= value : bossState() == value; }, limit);
}

void waitForFellowState(cRoadRunner& road, int32_t value, int32_t limit)
{
    road.waitUntil([value] { return fellowState() == value; }, limit);
}

void waitForTop(cRoadRunner& road, int32_t id, int32_t limit)
{
    road.waitUntil([id] { return topSceneId() == id; }, limit);
}
} // namespace cStageRoad

// The scripted stand-ins.

namespace
{
/// The frames a joining member's walk may take before the stand-in goes on anyway.
constexpr int32_t kWalkLimit = 300;

/// The scene layer of the enemies and bosses, where the stand-ins live.
constexpr int32_t kStandInLayer = 6;

// Read through cWork's stage event, as the works read it; kFellowNone without one.
int32_t fellowStateOfWorks()
{
    const cStageEvent* event = cWork::getStageEvent();
    return event != nullptr ? event->getFellowState() : cEventBase::kFellowNone;
}

cScene* sceneNow()
{
    const sApplication* app = sApplication::instance();
    return app != nullptr ? app->getCurrentScene() : nullptr;
}
} // namespace

cScriptedBoss::cTimetable cScriptedBoss::sTimetable;

// Each new scripted boss becomes sCurrent; the destructor clears it only while it is still this
// one, so a newer boss stays current.
cScriptedBoss::cScriptedBoss(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3) : cWork(flags, p1, p2, p3)
{
    sCurrent = this;
}

cScriptedBoss::~cScriptedBoss()
{
    if (sCurrent == this)
    {
        sCurrent = nullptr;
    }
}

// Sets the shared spawn offset as a side effect, so the last typeRow called decides the offset
// that every later make uses.
IceSetObjInfo cScriptedBoss::typeRow(const cBossType& boss)
{
    sSpawnOffsetX = boss.spawnOffsetX;
    return {boss.type, kStandInLayer, "", &cScriptedBoss::make, boss.spawnMargin};
}

// Made by the placements in the real boss's place: x is shifted by the stored offset, y is kept,
// and z is 0.
IceWorkBase* cScriptedBoss::make(const IceVector3& position, uint32_t /*type*/, uint8_t flags, uint32_t p1,
                                 uint32_t p2, uint32_t p3, uint32_t layerHash)
{
    auto* boss = new cScriptedBoss(flags, p1, p2, p3);
    // Where the real boss stands, and made as soon as it would be.
    boss->getLocalMatrix().setRow(3, position.x + sSpawnOffsetX, position.y, 0.0f, 1.0f);
    boss->setPlacement(layerHash);
    return boss;
}

// Made outside the placements, straight onto layer 6 of the running scene; null without a scene.
cScriptedBoss* cScriptedBoss::spawn(float x, float y)
{
    if (sceneNow() == nullptr)
    {
        return nullptr;
    }
    auto* boss = new cScriptedBoss(0, 0, 0, 0);
    boss->getLocalMatrix().setRow(3, x, y, 0.0f, 1.0f);
    boss->attachToLayer(kStandInLayer, nullptr, true);
    return boss;
}

// Without a stage event, neither the state nor its record is written.
void cScriptedBoss::write(int32_t state)
{
    if (cStageEvent* event = getStageEvent())
    {
        event->setBossState(state);
        written.push_back(state);
    }
}

// A coroutine: each ICE_CO_YIELD resumes here on a later frame, and frames lives in the
// coroutine's locals, so counts survive the yields.
bool cScriptedBoss::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t frames = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (getBossState() != cEventBase::kBossIntro)
    {
        ICE_CO_YIELD();
    }
    // A boss whose timetable says it does not appear idles forever once the intro has started.
    if (!sTimetable.appears)
    {
        for (;;)
        {
            ICE_CO_YIELD();
        }
    }
    for (lo->frames = 0; lo->frames < sTimetable.appear; ++lo->frames)
    {
        ICE_CO_YIELD();
    }
    // appear frames after the intro it writes the appearance, and fight frames after the fight
    // starts it writes the defeat, with dying before it only if the timetable asks; written
    // records each state for the test.
    setBossStateAppear();
    written.push_back(cEventBase::kBossAppeared);
    while (getBossState() != cEventBase::kBossFight)
    {
        ICE_CO_YIELD();
    }
    for (lo->frames = 0; lo->frames < sTimetable.fight; ++lo->frames)
    {
        ICE_CO_YIELD();
    }
    if (sTimetable.writesDying)
    {
        setBossStateDying();
        written.push_back(cEventBase::kBossDying);
    }
    setBossStateDefeated();
    written.push_back(cEventBase::kBossDefeated);
    // Waits for the event to handle the defeat before anything of the death scene.
    while (getBossState() != cEventBase::kBossDefeatHandled)
    {
        ICE_CO_YIELD();
    }
    if (!sTimetable.deathScenePlays)
    {
        for (;;)
        {
            ICE_CO_YIELD();
        }
    }
    // The death scene starts through the event's soul-out and lasts deathScene frames. The boss
    // then writes that it is done and ends itself once the event reaches the fellow select.
    write(cEventBase::kBossDeathDemo);
    if (cStageEvent* event = getStageEvent())
    {
        event->startBossDeadDemoSoulOut();
    }
    for (lo->frames = 0; lo->frames < sTimetable.deathScene; ++lo->frames)
    {
        ICE_CO_YIELD();
    }
    write(cEventBase::kBossDeathDemoDone);
    while (getBossState() != cEventBase::kBossFellowSelect)
    {
        ICE_CO_YIELD();
    }
    requestEnd();
    ICE_CO_FINISH();
}

cScriptedFellow::cScriptedFellow(const cScript& script) : cWork(0, 0, 0, 0), mScript(script) {}

cScriptedFellow::~cScriptedFellow() = default;

cScriptedFellow* cScriptedFellow::spawn(const cScript& script, float x, float y)
{
    if (sceneNow() == nullptr)
    {
        return nullptr;
    }
    auto* fellow = new cScriptedFellow(script);
    fellow->getLocalMatrix().setRow(3, x, y, 0.0f, 1.0f);
    fellow->attachToLayer(kStandInLayer, nullptr, true);
    return fellow;
}

void cScriptedFellow::write(int32_t state)
{
    if (cStageEvent* event = getStageEvent())
    {
        event->setFellowState(state);
        written.push_back(state);
    }
}

// Waits until the event is ready for a fellow. It writes acting after mScript.ready frames, and
// after mScript.choose more frames it writes the scripted choice.
bool cScriptedFellow::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t frames = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (fellowStateOfWorks() != cEventBase::kFellowReady)
    {
        ICE_CO_YIELD();
    }
    for (lo->frames = 0; lo->frames < mScript.ready; ++lo->frames)
    {
        ICE_CO_YIELD();
    }
    write(cEventBase::kFellowActing);
    for (lo->frames = 0; lo->frames < mScript.choose; ++lo->frames)
    {
        ICE_CO_YIELD();
    }
    // No choice ends the coroutine right after its state is written.
    if (mScript.choice == cChoice::kNoChoice)
    {
        write(cEventBase::kFellowNoChoice);
        ICE_CO_END();
    }
    if (mScript.choice == cChoice::kJoin)
    {
        // The yield gives the event a frame to start the walk. The member then waits up to 300
        // frames for the player's demo walk to finish and writes that the walk is over either way.
        write(cEventBase::kFellowJoining);
        // The event walks the player up; the member joins once the walk is over.
        ICE_CO_YIELD();
        for (lo->frames = 0; lo->frames < kWalkLimit && !cPlWork::isDemoWalkDone(cPlWork::getPlayerLink());
             ++lo->frames)
        {
            ICE_CO_YIELD();
        }
        write(cEventBase::kFellowJoinWalked);
    }
    else
    {
        // A refusal waits for the event to show it before writing that it is refused.
        write(cEventBase::kFellowRefusing);
        while (fellowStateOfWorks() != cEventBase::kFellowRefuseSeen)
        {
            ICE_CO_YIELD();
        }
        write(cEventBase::kFellowRefused);
    }
    // The tutorial: once the screen is covered.
    while (fellowStateOfWorks() != cEventBase::kFellowJoinCovered &&
           fellowStateOfWorks() != cEventBase::kFellowRefuseCovered)
    {
        ICE_CO_YIELD();
    }
    for (lo->frames = 0; lo->frames < mScript.tutorial; ++lo->frames)
    {
        ICE_CO_YIELD();
    }
    write(cEventBase::kFellowDone);
    ICE_CO_FINISH();
}


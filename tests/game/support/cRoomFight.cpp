/*
 * Runs a boss fight in a test room with Torhaven as the player and, when asked, keeps one frame of
 * it as a PNG. bossRoom settles the fight's setup and sprite sets, beforeRoom starts the
 * play-through, and SetUp places the player. fight then steps the room frame by frame, playing the
 * script's moves from the time the boss fight has begun until the boss is removed. A condition set
 * with keepFrameWhen keeps one frame: it is captured, written as a PNG, read back with readPng
 * and, when a list is given, checked for the works it should show.
 */
#include "tests/game/support/cRoomFight.h"

#include "game/event/cEventBase.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cSystemData.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/sDataManager.h"
#include "game/player/cPlBase.h"
#include "game/player/cPlTorhaven.h"
#include "game/player/cPshWork.h"
#include "tests/game/support/cPngFile.h"
#include "tests/game/support/cStageRoad.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
// Reads four bytes from `at` as an unsigned big-endian number, the way PNG stores lengths and
// sides: 00 00 00 0D gives 13.
uint32_t bigEndian(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
           bytes[at + 3];
}
} // namespace

void cRoomFight::cRoomPad::input(int32_t button, cInputScript::cAction action)
{
    // Scheduled for the next frame rather than the one already under way.
    mRoom.script(mRoom.frame() + 1, button, action);
}

cBossRoom::cBossSetup cRoomFight::bossRoom()
{
    // Kept so that beforeRoom and SetUp can read its game type, mode and player x.
    mFightSetup = fightSetup();
    cBossSetup setup = mFightSetup.room;
    // Torhaven's and cPshWork's sprite sets are added on top of the room's own, since SetUp adds a
    // Torhaven player.
    setup.moreSprites.push_back(cPlTorhaven::kSpriteSet);
    setup.moreSprites.push_back(cPshWork::kSpriteSet);
    return setup;
}

cRoomRunner::cOptions cRoomFight::options()
{
    cOptions start;
    // OpenGL is on, but only frames asked for with captureNextFrame are drawn, so a fight
    // rasterises just the frame keepFrame reads.
    start.openGL = true;
    start.drawOnlyCaptured = true;
    return start;
}

void cRoomFight::beforeRoom()
{
    // A new play-through in slot 0, made the slot in use (the bosses read its game type), every member at full
    // life, and the stage event's own factory: Torhaven.
    startNewGame(mFightSetup.gameType, mFightSetup.mode).recalcMaxLife();
    sDataManager::instance()->getSystemData()->setCurrentSlot(0);
    cEventBase::setPlayerFactory(nullptr);
}

void cRoomFight::SetUp()
{
    // Clears what an earlier test left. A kept file left over would stop fight from keeping a new
    // frame.
    mFights.clear();
    mKeepWhen = nullptr;
    mKeepName.clear();
    mShown = nullptr;
    mKeptFile.clear();
    mKeptPicture.reset();
    cBossRoom::SetUp();
    if (HasFatalFailure())
    {
        return;
    }
    // The player stands at the setup's x on the floor's top. The one step runs its first frame
    // before any fight begins.
    ASSERT_NE(dynamic_cast<cPlBase*>(addPlayer(cPlBase::kCharTorhaven, mFightSetup.playerX, floorTop())), nullptr);
    step(1);
}

void cRoomFight::TearDown()
{
    cBossRoom::TearDown();
    // The records' state watches went with the game.
    mFights.clear();
}

void cRoomFight::keepFrameWhen(std::function<bool()> when, const std::string& name,
                               std::function<std::vector<cShownWorks::cShown>()> shown)
{
    mKeepWhen = std::move(when);
    mKeepName = name;
    mShown = std::move(shown);
}

bool cRoomFight::fight(cBossScript& script, int32_t limit)
{
    // Held in mFights rather than on the stack, so the record lives on after this call until
    // TearDown clears it.
    mFights.push_back(std::make_unique<cFight>(*this));
    cFight& fight = *mFights.back();
    const auto layer = static_cast<int32_t>(setup().row.layer);
    bool fighting = false;
    for (int32_t i = 0; i < limit; ++i)
    {
        fight.record.look(layer, bossSpawned());
        script.watch(fight.record);
        // The frame in which the fight is first seen plays no move, because it takes this branch
        // rather than the else. Moves begin in the frame after.
        if (!fighting && cStageRoad::bossState() == cEventBase::kBossFight && !cFightMoves::isInputLocked())
        {
            fighting = true;
        }
        else if (fighting)
        {
            fight.moves.play(script);
        }
        // A removal frame of zero or more means the boss is gone. Held buttons are released so
        // they do not carry into later steps.
        if (fight.record.removedFrame() >= 0)
        {
            fight.moves.releaseAll();
            return true;
        }
        // Only one frame is kept, since a set mKeptFile stops further keeps. The capture is asked
        // for before the step, so that step draws the frame keepFrame then reads.
        const bool keep = fighting && mKeepWhen && mKeptFile.empty() && mKeepWhen();
        if (keep)
        {
            captureNextFrame();
        }
        step(1);
        if (keep)
        {
            keepFrame();
        }
    }
    ADD_FAILURE() << "the fight was not over within " << limit << " frames\n--- the fight\n"
                  << fight.record.traceText() << "--- the journal's last entries\n"
                  << journalTail(kJournalTail);
    return false;
}

void cRoomFight::keepFrame()
{
    cRoadRunner::cShot shot;
    shot.frame = frame();
    shot.width = frameWidth();
    shot.height = frameHeight();
    shot.rgba.reserve(static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height) * 4u);
    for (int32_t y = 0; y < shot.height; ++y)
    {
        for (int32_t x = 0; x < shot.width; ++x)
        {
            // pixel gives 0xAARRGGBB, which is reordered into R, G, B, A bytes: 0xFF102030 becomes
            // 10 20 30 FF.
            const uint32_t argb = pixel(x, y);
            shot.rgba.insert(shot.rgba.end(), {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                                               static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24)});
        }
    }
    const std::vector<uint8_t> png = cRoadRunner::encodePng(shot.width, shot.height, shot.rgba);
    shot.file = testOutputPath(mKeepName);
    // The file is written and then read back, so mKeptPicture holds what the PNG itself says.
    std::ofstream(shot.file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    mKeptFile = shot.file;
    mKeptPicture = readPng(shot.file);
    EXPECT_TRUE(shot.keepFor(mKeepName)) << "the kept frame could not be copied";
    if (mShown)
    {
        // Screen points are compared as 0xRRGGBB with the alpha masked off, placed by the camera's
        // position.
        cShownWorks::expectShown(
            mShown(), scene()->getCamera()->getPosition(),
            [this](float x, float y) { return screenPixel(x, y) & 0xFFFFFFu; }, mKeepName);
    }
}

std::string cRoomFight::journalTail(size_t count) const
{
    const std::vector<cBossJournal::cEntry> entries = mJournal.entries();
    std::ostringstream text;
    // Takes the last `count` entries, or all of them when there are fewer: 5 entries with a count
    // of 3 start at index 2.
    for (size_t i = entries.size() > count ? entries.size() - count : 0; i < entries.size(); ++i)
    {
        text << entries[i].frame << " " << entries[i].kind << " " << entries[i].text << "\n";
    }
    return text.str();
}

std::optional<cRoadRunner::cShot> cRoomFight::readPng(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Anything that does not start with the PNG signature is refused, and that includes an empty
    // or missing file.
    if (bytes.size() < sizeof kSignature || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()))
    {
        return std::nullopt;
    }
    cRoadRunner::cShot picture;
    picture.file = path;
    std::vector<uint8_t> packed;
    bool ended = false;
    for (size_t at = sizeof kSignature; !ended;)
    {
        // Length, type, body, check: a chunk running past the file's end refuses the file.
        if (bytes.size() - at < 12 || bigEndian(bytes, at) > bytes.size() - at - 12)
        {
            return std::nullopt;
        }
        // Each chunk takes 12 bytes besides its body (length, type, check), so a 13-byte IHDR
        // spans 25. The check bytes are stepped over.
        const size_t length = bigEndian(bytes, at);
        const std::string type(bytes.begin() + static_cast<ptrdiff_t>(at + 4), bytes.begin() + static_cast<ptrdiff_t>(at + 8));
        const size_t body = at + 8;
        if (type == "IHDR")
        {
            // 8 bits a channel, red-green-blue-alpha, deflate, no interlacing.
            static constexpr uint8_t kForm[] = {8, 6, 0, 0, 0};
            // IHDR's body holds the width, the height, and then these five bytes from offset 8.
            if (length != 13 || !std::equal(std::begin(kForm), std::end(kForm), bytes.begin() + static_cast<ptrdiff_t>(body + 8)))
            {
                return std::nullopt;
            }
            picture.width = static_cast<int32_t>(bigEndian(bytes, body));
            picture.height = static_cast<int32_t>(bigEndian(bytes, body + 4));
        }
        else if (type == "IDAT")
        {
            packed.insert(packed.end(), bytes.begin() + static_cast<ptrdiff_t>(body),
                          bytes.begin() + static_cast<ptrdiff_t>(body + length));
        }
        // Chunks of other types are passed over. A file with no IEND runs out of bytes and is
        // refused by the length test above.
        ended = type == "IEND";
        at = body + length + 4;
    }
    constexpr int32_t kMaxSide = 8192;
    // With no IHDR the sides stay 0 and the file is refused. The cap of 8192 bounds the buffer
    // given to uncompress.
    if (picture.width <= 0 || picture.height <= 0 || picture.width > kMaxSide || picture.height > kMaxSide)
    {
        return std::nullopt;
    }
    const size_t rowBytes = static_cast<size_t>(picture.width) * 4u;
    // Each row starts with a filter byte: a width of 2 gives 8 colour bytes and 9 raw bytes a row.
    std::vector<uint8_t> raw((rowBytes + 1) * static_cast<size_t>(picture.height));
    uLongf rawSize = static_cast<uLongf>(raw.size());
    // The data must inflate to exactly the expected size. Data that is short or fails to inflate
    // refuses the file.
    if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
        rawSize != raw.size())
    {
        return std::nullopt;
    }
    picture.rgba.reserve(rowBytes * static_cast<size_t>(picture.height));
    for (size_t row = 0; row < static_cast<size_t>(picture.height); ++row)
    {
        const auto start = raw.begin() + static_cast<ptrdiff_t>(row * (rowBytes + 1));
        // Only unfiltered rows, as the writer makes them.
        if (*start != 0)
        {
            return std::nullopt;
        }
        // The filter byte is dropped. frame and sceneId stay 0 in the result.
        picture.rgba.insert(picture.rgba.end(), start + 1, start + 1 + static_cast<ptrdiff_t>(rowBytes));
    }
    return picture;
}

// The load path of the save files: the header and checksum checks, the descrambling and the two records'
// readers. The first byte picks the input's use: even, the rest is a whole file as read from the disk; odd,
// the rest is a record body wrapped into a valid file, so mutations reach the record readers past the
// checksums. Whatever a reader accepts must lie in its ranges and read back unchanged after a write.

#include "game/framework/cGameData.h"
#include "game/framework/cSaveFile.h"
#include "game/framework/cSystemData.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace
{
void require(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

void checkSystem(const cSystemData& d)
{
    require(d.getLanguage() >= 0 && d.getLanguage() < cSystemData::kLanguageCount);
    require(d.getCurrentSlot() >= -1 && d.getCurrentSlot() < cSystemData::kSlotCount);
    require(d.getWindowScale() >= 0 && d.getWindowScale() <= cSystemData::kLastWindowScale);
    require(d.getVolume() >= 0 && d.getVolume() <= 100 && d.getBrightness() >= 0 && d.getBrightness() <= 100);
    for (int32_t a = 0; a < cSystemData::kActionCount; ++a)
    {
        require(d.getPadAssign(a) >= 0 && d.getPadAssign(a) < cSystemData::kPadButtonCount);
    }
    for (int32_t s = 0; s < cSystemData::kCalibrationCount; ++s)
    {
        const int32_t code = d.getPadCalibration(s);
        require((code >= 0 && code <= cSystemData::kLastPadCode) || code == cSystemData::kNoPadCode);
    }
}

void checkGame(const cGameData& d)
{
    require(d.getGameType() >= 0 && d.getGameType() < cGameData::kTypeCount);
    require(d.getMode() == 0 || d.getMode() == cGameData::kModeCasual);
    // The casual style keeps the unlimited-lives value instead of a count.
    require(d.getLives() <= cGameData::kMaxLives || d.getLives() == cGameData::kUnlimitedLives);
    require(d.getScore() <= cGameData::kMaxScore);
    require(d.getPlayTime() <= cGameData::kMaxPlayTime);
    const int32_t stage = d.getCurrentStage();
    require((stage >= cGameData::kFirstStage && stage <= cGameData::kLastStage) ||
            stage == cGameData::kNoStage);
    const int32_t member = d.getCurrentMember();
    require((member >= 0 && member < cGameData::kMemberCount) || member == cGameData::kNoMember);
    for (int32_t m = 0; m < cGameData::kMemberCount; ++m)
    {
        require(d.getMember(m).subWeapon <= cGameData::maxSubWeapon(m));
    }
}

template <class Record> void roundTrip(Record& record, size_t imageSize)
{
    std::vector<uint8_t> first(imageSize);
    require(record.writeSaveImage(first));
    require(record.readSaveImage(first));
    require(!record.isDirty());
    std::vector<uint8_t> second(imageSize);
    require(record.writeSaveImage(second));
    require(first == second);
}

std::vector<uint8_t> fileOf(const cSaveFile::Format& format, std::span<const uint8_t> input, bool wrap)
{
    if (!wrap)
    {
        return std::vector<uint8_t>(input.begin(), input.end());
    }
    return cSaveFile::build(format, input.first(std::min(input.size(), format.bodyLength)), false);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    const bool wrap = (data[0] & 1) != 0;
    const std::span<const uint8_t> input(data + 1, size - 1);

    std::vector<uint8_t> body;
    uint32_t version = 0;
    const std::vector<uint8_t> systemFile = fileOf(cSaveFile::kSystem, input, wrap);
    const int32_t systemCode = cSaveFile::check(cSaveFile::kSystem, systemFile, body, version);
    require(systemCode >= cSaveFile::kResultOk && systemCode <= cSaveFile::kResultBadSize);
    require(!wrap || systemCode == cSaveFile::kResultOk);
    if (systemCode == cSaveFile::kResultOk)
    {
        require(body.size() == cSystemData::kImageSize && version <= cSaveFile::kSystem.maxVersion);
        cSystemData system;
        if (system.readSaveImage(body))
        {
            checkSystem(system);
            system.apply();
            roundTrip(system, cSystemData::kImageSize);
        }
        else
        {
            require(system.isDirty());
        }
        checkSystem(system);
    }

    const std::vector<uint8_t> gameFile = fileOf(cSaveFile::kGame, input, wrap);
    const int32_t gameCode = cSaveFile::check(cSaveFile::kGame, gameFile, body, version);
    require(!wrap || gameCode == cSaveFile::kResultOk);
    if (gameCode == cSaveFile::kResultOk)
    {
        require(body.size() == cGameData::kImageSize && version == 0);
        cGameData game;
        if (game.readSaveImage(body))
        {
            checkGame(game);
            roundTrip(game, cGameData::kImageSize);
        }
        else
        {
            require(game.isEmpty() && game.isDirty());
        }
        checkGame(game);
    }
    return 0;
}

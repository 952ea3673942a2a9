/*
 * Tests cSystemData on its own: the defaults of a fresh record, the fixed-size save image that
 * writeSaveImage produces and readSaveImage takes back, the repair of bad fields on read, dirty
 * tracking in the setters, and how the language follows the process locale until the player picks
 * one. systemImageOf, expectSameSettings and changeEverything give the tests a full image, a
 * field-by-field comparison, and a record with its fields changed across the whole layout.
 */
#include "game/framework/cSystemData.h"

#include "engine/core/IceByteReader.h"
#include "tests/game/support/cLocaleScope.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace
{
std::vector<uint8_t> systemImageOf(const cSystemData& data)
{
    // The buffer is filled with 0xEE first, so any byte the writer skipped would show as 0xEE. The
    // layout test relies on this to prove that unused bytes are written as zero.
    std::vector<uint8_t> image(cSystemData::kImageSize, 0xEE);
    EXPECT_TRUE(data.writeSaveImage(image));
    return image;
}

void expectSameSettings(const cSystemData& a, const cSystemData& b)
{
    // Compares through the getters only, so the two records may differ in anything the getters do
    // not expose.
    for (int32_t i = 0; i < cSystemData::kActionCount; ++i)
    {
        EXPECT_EQ(a.getPadAssign(i), b.getPadAssign(i)) << "action " << i;
    }
    for (int32_t e = 0; e < cSystemData::kMappedKeyEntryCount; ++e)
    {
        EXPECT_EQ(a.getPrimaryKey(e), b.getPrimaryKey(e)) << "entry " << e;
        EXPECT_EQ(a.getSecondaryKey(e), b.getSecondaryKey(e)) << "entry " << e;
    }
    for (int32_t s = 0; s < cSystemData::kCalibrationCount; ++s)
    {
        EXPECT_EQ(a.getPadCalibration(s), b.getPadCalibration(s)) << "slot " << s;
    }
    EXPECT_EQ(a.getLanguage(), b.getLanguage());
    EXPECT_EQ(a.isLanguageChosen(), b.isLanguageChosen());
    EXPECT_EQ(a.getOptionFlag(), b.getOptionFlag());
    EXPECT_EQ(a.getVolume(), b.getVolume());
    EXPECT_EQ(a.getWindowScale(), b.getWindowScale());
    EXPECT_EQ(a.getOptionValue(), b.getOptionValue());
    EXPECT_EQ(a.getBrightness(), b.getBrightness());
    EXPECT_EQ(a.getDecideCancelSwap(), b.getDecideCancelSwap());
    EXPECT_EQ(a.isWindowed(), b.isWindowed());
    EXPECT_EQ(a.getCurrentSlot(), b.getCurrentSlot());
    EXPECT_EQ(a.getFlagBits(), b.getFlagBits());
}

void changeEverything(cSystemData& data)
{
    for (int32_t a = 0; a < cSystemData::kActionCount; ++a)
    {
        // Action a gets pad button 8 - a: 8 for action 0 down to 1 for action 7, the two bytes the
        // layout test reads at 0x18 and 0x1F.
        data.setPadAssign(a, 8 - a);
    }
    for (int32_t e = 0; e < cSystemData::kMappedKeyEntryCount; ++e)
    {
        // Primary keys run 60 + e. Even entries get 255 as their secondary key and odd ones get 40
        // + e, so entry 11 stores 51 and entry 12 stores 255.
        data.setKeys(e, 60 + e, e % 2 == 0 ? 255 : 40 + e);
    }
    for (int32_t s = 0; s < cSystemData::kCalibrationCount; ++s)
    {
        // Slot s calibrates to 47 - s, except slot 3, which takes 255.
        data.setPadCalibration(s, s == 3 ? 255 : 47 - s);
    }
    data.setLanguage(11);
    data.setOptionFlag(0);
    data.setVolume(37);
    data.setWindowScale(3);
    data.setOptionValue(200);
    data.setBrightness(0);
    data.setDecideCancelSwap(1);
    data.setWindowed(true);
    data.setCurrentSlot(7);
    // Bits 0 and 6 join the default 0x10, giving 0x10 | 0x01 | 0x40 = 0x51 in the image.
    data.setFlagBit(0);
    data.setFlagBit(6);
}
} // namespace

TEST(cSystemData, AFreshRecordHasTheDefaults)
{
    cSystemData data;
    EXPECT_FALSE(data.isDirty());
    EXPECT_EQ(data.getCurrentSlot(), -1);
    EXPECT_EQ(data.getFlagBits(), 0x10u);
    EXPECT_EQ(data.getVolume(), 100);
    EXPECT_EQ(data.getWindowScale(), 2);
    EXPECT_EQ(data.getBrightness(), 100);
    EXPECT_EQ(data.getOptionFlag(), 1);
    const std::array<int32_t, 8> padMap = {1, 3, 2, 4, 5, 0, 1, 0};
    for (int32_t a = 0; a < 8; ++a)
    {
        EXPECT_EQ(data.getPadAssign(a), padMap[a]);
    }
    // Entry 9 is "Action", the one button with two keys.
    EXPECT_EQ(data.getPrimaryKey(9), 75);
    EXPECT_EQ(data.getSecondaryKey(9), 76);
    EXPECT_EQ(data.getPrimaryKey(0), 23);
    EXPECT_EQ(data.getSecondaryKey(0), 255);
    // Entry 13 has no button, which keyEntryButton reports as -1, and its primary key stays 0.
    EXPECT_EQ(data.getPrimaryKey(13), 0);
    EXPECT_EQ(cSystemData::keyEntryButton(13), -1);
}

TEST(cSystemData, ImageRoundTripsEverySetting)
{
    cSystemData saved;
    changeEverything(saved);
    EXPECT_TRUE(saved.isDirty());
    const std::vector<uint8_t> image = systemImageOf(saved);

    cSystemData loaded;
    // A clean read leaves the record not dirty. Writing it again must give identical bytes, so
    // nothing is lost or changed on the way.
    ASSERT_TRUE(loaded.readSaveImage(image));
    EXPECT_FALSE(loaded.isDirty());
    expectSameSettings(saved, loaded);
    EXPECT_EQ(systemImageOf(loaded), image);

    // Defaults must survive the round trip too, including the unchosen language and the current
    // slot of -1.
    cSystemData fresh;
    cSystemData freshLoaded;
    ASSERT_TRUE(freshLoaded.readSaveImage(systemImageOf(fresh)));
    expectSameSettings(fresh, freshLoaded);
}

TEST(cSystemData, ImageLayoutPutsEachFieldAtItsOffset)
{
    cSystemData data;
    changeEverything(data);
    const std::vector<uint8_t> image = systemImageOf(data);
    IceByteReader in(image);
    // The first word, the format word, is written as 0. A 1 there makes readSaveImage refuse the
    // image, as the refused-format test shows.
    EXPECT_EQ(in.readU32At(0x00), 0u);
    // Single bytes from 0x04: window scale 3, option value 200, brightness 0 and option flag 0.
    // Windowed sits at 0x15, and the pad assignments run from 0x18 (action 0 = 8) to 0x1F (action
    // 7 = 1).
    EXPECT_EQ(image[0x04], 3);
    EXPECT_EQ(image[0x05], 200);
    EXPECT_EQ(image[0x06], 0);
    EXPECT_EQ(image[0x07], 0);
    EXPECT_EQ(image[0x15], 1);
    EXPECT_EQ(image[0x18], 8);
    EXPECT_EQ(image[0x1F], 1);
    // Primary keys are u32s from 0x28, so entry 12 sits at 0x28 + 48 = 0x58 and holds 60 + 12 =
    // 72. Secondary keys start right after, at 0x5C.
    EXPECT_EQ(in.readU32At(0x28), 60u);
    EXPECT_EQ(in.readU32At(0x28 + 4 * 12), 72u);
    EXPECT_EQ(in.readU32At(0x5C), 255u);
    EXPECT_EQ(in.readU32At(0x5C + 4 * 12), 255u);
    EXPECT_EQ(in.readU32At(0x5C + 4 * 11), 51u);
    // Volume, language and swap are bytes at 0x90, 0x91 and 0x94. Calibrations are u32s from 0x98,
    // with slot 3 holding 255. The current slot is a byte at 0xD8, and the flag bits are a u32 at
    // 0xE0.
    EXPECT_EQ(image[0x90], 37);
    EXPECT_EQ(image[0x91], 11);
    EXPECT_EQ(image[0x94], 1);
    EXPECT_EQ(in.readU32At(0x98), 47u);
    EXPECT_EQ(in.readU32At(0x98 + 4 * 3), 255u);
    EXPECT_EQ(image[0xD8], 7);
    EXPECT_EQ(in.readU32At(0xE0), 0x51u);
    // Unused bytes stay zero, the bytes between the volume, language and swap among them.
    for (size_t at : {0x08u, 0x14u, 0x16u, 0x20u, 0x92u, 0x93u, 0x95u, 0xD9u, 0xE4u, 0xF7u})
    {
        EXPECT_EQ(image[at], 0) << at;
    }
}

TEST(cSystemData, TheLanguageIsStoredOnlyOnceChosenAndOtherwiseFollowsEachStartsLocale)
{
    std::vector<uint8_t> unchosen;
    std::vector<uint8_t> chosen;
    {
        // Under this locale a fresh record defaults to language 1 with no choice made, and the
        // image stores the kStoredSystemLanguage marker instead of 1.
        const cLocaleScope locale("C.UTF-8");
        cSystemData first;
        EXPECT_EQ(first.getLanguage(), 1);
        EXPECT_FALSE(first.isLanguageChosen());
        unchosen = systemImageOf(first);
        EXPECT_EQ(unchosen[0x91], cSystemData::kStoredSystemLanguage);
        // Setting a language, here 0, counts as a choice, marks the record dirty and is stored as
        // the value itself.
        first.setLanguage(0);
        EXPECT_TRUE(first.isLanguageChosen());
        EXPECT_TRUE(first.isDirty());
        chosen = systemImageOf(first);
        EXPECT_EQ(chosen[0x91], 0);
    }
    // A later start under another locale: the unchosen record reads that locale's language, unrepaired; the
    // chosen one keeps its choice.
    const cLocaleScope locale("de_DE.UTF-8");
    cSystemData loaded;
    ASSERT_TRUE(loaded.readSaveImage(unchosen));
    // The unchosen image yields the current locale's language, 4. The record is not marked dirty,
    // since nothing was repaired.
    EXPECT_EQ(loaded.getLanguage(), 4);
    EXPECT_FALSE(loaded.isLanguageChosen());
    EXPECT_FALSE(loaded.isDirty());
    ASSERT_TRUE(loaded.readSaveImage(chosen));
    EXPECT_EQ(loaded.getLanguage(), 0);
    EXPECT_TRUE(loaded.isLanguageChosen());
    // Choosing the locale's own language is still a choice; giving it up follows the locale again.
    loaded.setLanguage(4);
    loaded.setDirty(false);
    loaded.followSystemLanguage();
    EXPECT_TRUE(loaded.isDirty());
    EXPECT_FALSE(loaded.isLanguageChosen());
    EXPECT_EQ(systemImageOf(loaded)[0x91], cSystemData::kStoredSystemLanguage);
}

TEST(cSystemData, RefusedFormatWordLeavesDefaultsAndDirty)
{
    cSystemData data;
    changeEverything(data);
    std::vector<uint8_t> image = systemImageOf(data);
    // A format word of 1 makes the read fail. The record, which held changeEverything's values, is
    // reset to defaults and left dirty so that it gets written again.
    image[0] = 1;
    ASSERT_FALSE(data.readSaveImage(image));
    EXPECT_TRUE(data.isDirty());
    cSystemData defaults;
    expectSameSettings(data, defaults);
    // An image of 100 bytes is refused as well.
    EXPECT_FALSE(data.readSaveImage(std::vector<uint8_t>(100, 0)));
}

TEST(cSystemData, EachOutOfRangeFieldTakesItsDefault)
{
    struct Case
    {
        const char* name;
        size_t at;
        uint32_t value;
        std::function<int32_t(const cSystemData&)> field;
        int32_t expected;
    };
    const cSystemData defaults;
    // Each case corrupts one field of an otherwise valid image. Where other tests use a value, the
    // bad one sits just past it: current slot 8 after 7, language 12 after 11, calibration 48
    // after 47.
    const Case cases[] = {
        {"window scale", 0x04, 4, &cSystemData::getWindowScale, 2},
        {"brightness", 0x06, 101, &cSystemData::getBrightness, 100},
        {"option flag", 0x07, 2, [](const cSystemData& d) { return int32_t{d.getOptionFlag()}; }, 1},
        {"windowed", 0x15, 7, [](const cSystemData& d) { return int32_t{d.isWindowed()}; }, 0},
        {"pad action", 0x18 + 2, 9, [](const cSystemData& d) { return d.getPadAssign(2); }, 2},
        {"primary key", 0x28 + 4 * 4, 81, [](const cSystemData& d) { return d.getPrimaryKey(4); }, 69},
        {"huge primary key", 0x28 + 4 * 4, 0x80000000u,
         [](const cSystemData& d) { return d.getPrimaryKey(4); }, 69},
        {"secondary key", 0x5C + 4 * 9, 0, [](const cSystemData& d) { return d.getSecondaryKey(9); }, 76},
        {"secondary key past the keys", 0x5C + 4 * 9, 200,
         [](const cSystemData& d) { return d.getSecondaryKey(9); }, 76},
        {"volume", 0x90, 255, &cSystemData::getVolume, 100},
        {"language", 0x91, 12, &cSystemData::getLanguage, defaults.getLanguage()},
        {"swap", 0x94, 2, &cSystemData::getDecideCancelSwap, 0},
        {"calibration", 0x98 + 4 * 5, 48, [](const cSystemData& d) { return d.getPadCalibration(5); },
         defaults.getPadCalibration(5)},
        {"current slot", 0xD8, 8, &cSystemData::getCurrentSlot, -1},
        {"current slot 0x80", 0xD8, 0x80, &cSystemData::getCurrentSlot, -1},
    };
    for (const Case& c : cases)
    {
        cSystemData source;
        // Current slot 3 in the source serves as a witness that fields other than the corrupted
        // one still load.
        source.setCurrentSlot(3);
        std::vector<uint8_t> image = systemImageOf(source);
        image[c.at] = static_cast<uint8_t>(c.value);
        // Values above 0xFF overwrite all four bytes of the field, lowest byte first. 0x80000000
        // would read as a negative int32, and it must still give the default.
        if (c.value > 0xFF)
        {
            for (size_t i = 0; i < 4; ++i)
            {
                image[c.at + i] = static_cast<uint8_t>(c.value >> (8 * i));
            }
        }
        cSystemData loaded;
        ASSERT_TRUE(loaded.readSaveImage(image)) << c.name;
        EXPECT_EQ(c.field(loaded), c.expected) << c.name;
        EXPECT_TRUE(loaded.isDirty()) << c.name << ": a repaired record is written again";
        // The two current-slot cases corrupt the witness itself, so the check is skipped for them.
        if (c.at != 0xD8)
        {
            EXPECT_EQ(loaded.getCurrentSlot(), 3) << c.name << ": other fields still load";
        }
    }
}

TEST(cSystemData, EntriesThirteenAndFourteenAreNeitherStoredNorRead)
{
    // Entries 13 and 14 would lie over the first two secondary keys and over the volume, language and swap
    // bytes: those bytes hold their own fields.
    cSystemData data;
    data.setKeys(0, 23, 42);
    data.setKeys(1, 19, 43);
    data.setVolume(55);
    data.setLanguage(3);
    std::vector<uint8_t> image = systemImageOf(data);
    IceByteReader in(image);
    EXPECT_EQ(in.readU32At(0x5C), 42u);
    EXPECT_EQ(in.readU32At(0x60), 43u);
    EXPECT_EQ(image[0x90], 55);
    EXPECT_EQ(image[0x91], 3);
    cSystemData loaded;
    ASSERT_TRUE(loaded.readSaveImage(image));
    EXPECT_EQ(loaded.getSecondaryKey(0), 42);
    EXPECT_EQ(loaded.getSecondaryKey(1), 43);
    EXPECT_EQ(loaded.getPrimaryKey(13), 0);
    EXPECT_EQ(loaded.getPrimaryKey(14), 0);
    EXPECT_EQ(loaded.getVolume(), 55);
    EXPECT_EQ(loaded.getLanguage(), 3);
    // Entry 13 has no button, so setKeys ignores it and the record stays clean.
    loaded.setKeys(13, 9, 9);
    EXPECT_FALSE(loaded.isDirty()) << "entries without a button take no keys";
}

TEST(cSystemData, SettersRaiseDirtyOnlyOnChange)
{
    cSystemData data;
    // The first setFlagBit(5) raises dirty. Setting it again, like setting the default volume,
    // slot and pad button again, changes nothing and leaves dirty clear.
    data.setFlagBit(5);
    EXPECT_TRUE(data.isDirty());
    data.setDirty(false);
    data.setFlagBit(5);
    EXPECT_FALSE(data.isDirty());
    data.setVolume(100);
    data.setCurrentSlot(-1);
    data.setPadAssign(0, 1);
    EXPECT_FALSE(data.isDirty());
    // Slot 8, pad button 9 and action index 8 are each refused without raising dirty.
    data.setCurrentSlot(8);
    data.setPadAssign(0, 9);
    data.setPadAssign(8, 0);
    EXPECT_FALSE(data.isDirty()) << "out-of-range values are refused";
    data.setCurrentSlot(2);
    EXPECT_TRUE(data.isDirty());
}

TEST(cSystemData, BrightnessFactorAndVolumeClamp)
{
    cSystemData data;
    struct Case
    {
        int32_t brightness;
        float factor;
    };
    // Within 0 to 100 the factor is 0.5 + brightness / 200, so 50 gives 0.75. 250 and -3 give the
    // two ends, 1.0 and 0.5.
    for (const Case& c : {Case{0, 0.5f}, Case{50, 0.75f}, Case{100, 1.0f}, Case{250, 1.0f}, Case{-3, 0.5f}})
    {
        data.setBrightness(c.brightness);
        EXPECT_FLOAT_EQ(data.brightnessFactor(), c.factor) << c.brightness;
    }
    data.setVolume(40);
    // The volume factor is volume / 100, so 40 gives 0.4.
    EXPECT_FLOAT_EQ(data.volumeFactor(), 0.4f);
}

TEST(cSystemData, LoadedSwapIsClearedByApplyAndSavedAsZeroWithTheNextChange)
{
    cSystemData source;
    source.setDecideCancelSwap(1);
    cSystemData data;
    ASSERT_TRUE(data.readSaveImage(systemImageOf(source)));
    EXPECT_EQ(data.getDecideCancelSwap(), 1);
    // apply spends the loaded swap, resetting it to 0 without raising dirty. The 0 reaches an
    // image only when one is written, here after the volume change, which puts 0 at 0x94.
    data.apply();
    EXPECT_EQ(data.getDecideCancelSwap(), 0);
    EXPECT_FALSE(data.isDirty());
    data.setVolume(10);
    EXPECT_EQ(systemImageOf(data)[0x94], 0);
}

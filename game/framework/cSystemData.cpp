/*
 * Keeps the system settings: key and pad assignments, pad calibration, language, volume,
 * brightness, window mode and scale, the current save slot and a word of flag bits. Setters check
 * their input, record it through store, which raises mDirty only when a value differs, and push
 * the affected rows into the application and font engine at once. apply pushes the whole set after
 * a load. writeSaveImage and readSaveImage map the fields to a fixed-size byte image at set
 * offsets, and reading starts from defaults, so a rejected field keeps its default and marks the
 * record dirty.
 */
#include "game/framework/cSystemData.h"

#include "engine/core/IceByteReader.h"
#include "engine/platform/IceSFrameWindow.h"
#include "engine/render/IceSFontEng.h"
#include "game/framework/sApplication.h"

#include <algorithm>
#include <utility>

namespace
{
// One row per mapped key entry; the entry number indexes mPrimaryKeys, mSecondaryKeys and both key
// lists of the save image.
struct KeyEntryRow
{
    int32_t button;
    int32_t primary;
    int32_t secondary;
};

// Key entries with their logical buttons and the default keyboard keys of those buttons; only "Action"
// has a second key (right shift beside left shift).
constexpr KeyEntryRow kKeyEntries[cSystemData::kMappedKeyEntryCount] = {
    {2, 23, 255}, {3, 19, 255},  {0, 1, 255}, {1, 4, 255},   {4, 69, 255},  {5, 70, 255}, {6, 72, 255},
    {12, 5, 255}, {13, 17, 255}, {7, 75, 76}, {10, 27, 255}, {11, 36, 255}, {8, 16, 255},
};

// One row per calibration slot; the slot number indexes mPadCalibration and the calibration list
// of the save image.
struct CalibrationRow
{
    int32_t button;
    // The first pad code of the button's default row, until the application's own row can be read.
    int32_t defaultCode;
};

constexpr CalibrationRow kCalibration[cSystemData::kCalibrationCount] = {
    {2, 44}, {3, 46}, {0, 47},  {1, 45},  {7, 1}, {4, 0}, {6, 3},   {5, 2},
    {12, 4}, {13, 5}, {16, 36}, {17, 37}, {9, 6}, {8, 7}, {14, 14}, {15, 15},
};

// The name doubles as the font tag that pushAction relabels, and button is the logical button
// whose first pad code the action sets.
struct ActionRow
{
    const char* name;
    int32_t button;
    int32_t defaultPadButton;
};

constexpr ActionRow kActions[cSystemData::kActionCount] = {
    {"Jump", 4, 1},          {"Attack", 5, 3}, {"SubWeapon", 6, 2}, {"CharaChangeL", 12, 4},
    {"CharaChangeR", 13, 5}, {"Dash", 7, 0},   {"Decide", 10, 1},   {"Cancel", 11, 0},
};

constexpr const char* kPadGlyphs[cSystemData::kPadButtonCount] = {
    "Xbox_BtnB",  "Xbox_BtnA",  "Xbox_BtnY",  "Xbox_BtnX", "Xbox_BtnLB",
    "Xbox_BtnRB", "Xbox_BtnLT", "Xbox_BtnRT", "Xbox_menu",
};
// A pad button's raw code is held by calibration slot kFirstPadButtonSlot + its number.
constexpr int32_t kFirstPadButtonSlot = 4;
// Keeps each pad button's slot inside mPadCalibration; for example pad button 8 reads slot 12.
static_assert(kFirstPadButtonSlot + cSystemData::kPadButtonCount <= cSystemData::kCalibrationCount);

constexpr int32_t kButtonDecide = 10;
constexpr int32_t kButtonCancel = 11;

// Image offsets of the 248-byte body.
constexpr size_t kSystemDataAtFormat = 0x00;
constexpr size_t kAtWindowScale = 0x04;
constexpr size_t kAtOptionValue = 0x05;
constexpr size_t kAtBrightness = 0x06;
constexpr size_t kAtOptionFlag = 0x07;
constexpr size_t kAtWindowed = 0x15;
constexpr size_t kAtPadActions = 0x18;
constexpr size_t kAtPrimaryKeys = 0x28;
constexpr size_t kAtSecondaryKeys = 0x5C;
constexpr size_t kAtVolume = 0x90;
constexpr size_t kAtLanguage = 0x91;
constexpr size_t kAtSwap = 0x94;
constexpr size_t kAtCalibration = 0x98;
constexpr size_t kAtCurrentSlot = 0xD8;
constexpr size_t kAtFlagBits = 0xE0;
constexpr uint8_t kStoredNoSlot = 0xFF;
// Only the entries that belong to buttons are stored: their two lists end before the next fields begin.
static_assert(kAtPrimaryKeys + 4 * cSystemData::kMappedKeyEntryCount <= kAtSecondaryKeys);
static_assert(kAtSecondaryKeys + 4 * cSystemData::kMappedKeyEntryCount <= kAtVolume);
static_assert(kAtFlagBits + 4 <= cSystemData::kImageSize);

// Little-endian: the byte at `at` holds the low eight bits, so 0x0102 is written as 02 01 00 00.
void systemDataPutU32(std::span<uint8_t> image, size_t at, uint32_t v)
{
    for (size_t i = 0; i < 4; ++i)
    {
        image[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// Inclusive at both ends.
bool inRange(int64_t v, int64_t lo, int64_t hi)
{
    return v >= lo && v <= hi;
}

// What the settings push into the application: the brightness overlay, the master volume, the language,
// the logical-button rows and the glyph names of the button tags. Without the application (a record on its
// own) nothing is pushed and the defaults come from the default tables.
int32_t appSystemLanguage()
{
    return sApplication::getSystemLanguage();
}

// Reads the application's current first pad code for the slot's button, or kNoCode when that row
// is empty; without an application it falls back to the table's default.
int32_t appFirstPadCode(int32_t slot)
{
    const sApplication* app = sApplication::instance();
    if (app == nullptr)
    {
        return kCalibration[slot].defaultCode;
    }
    const sApplication::cButtonCodes& row = app->padCodes(kCalibration[slot].button);
    return row.count > 0 ? row.codes[0] : sApplication::kNoCode;
}

// Overwrites only the first code and makes the row at least one code long; any later codes stay as
// they were.
void appSetFirstPadCode(int32_t button, int32_t code)
{
    if (sApplication* app = sApplication::instance())
    {
        sApplication::cButtonCodes& row = app->padCodes(button);
        row.codes[0] = static_cast<uint8_t>(code);
        row.count = std::max<uint8_t>(row.count, 1);
    }
}

void appSwapFirstPadCodes(int32_t a, int32_t b)
{
    if (sApplication* app = sApplication::instance())
    {
        std::swap(app->padCodes(a).codes[0], app->padCodes(b).codes[0]);
    }
}

// Empties the row and then adds the primary and, when set, the secondary key; the results of add
// are ignored.
void appSetKeyboardKeys(int32_t button, int32_t primary, int32_t secondary)
{
    if (sApplication* app = sApplication::instance())
    {
        sApplication::cButtonCodes& row = app->keyCodes(button);
        row = {};
        if (primary != cSystemData::kNoPrimaryKey)
        {
            (void)row.add(static_cast<uint8_t>(primary));
        }
        if (secondary != cSystemData::kNoSecondaryKey)
        {
            (void)row.add(static_cast<uint8_t>(secondary));
        }
    }
}

// The font engine takes the glyph first and the tag second.
void appSetTagText(const char* tag, const char* glyph)
{
    if (IceSFontEng* fonts = IceSFontEng::instance())
    {
        fonts->setTagText(glyph, tag);
    }
}

void appSetBrightnessFactor(float factor)
{
    if (sApplication* app = sApplication::instance())
    {
        app->setBrightness(factor);
    }
}

void appSetMasterVolume(float volume)
{
    if (sApplication* app = sApplication::instance())
    {
        app->setMasterVolume(volume);
    }
}

void appSetLanguage(int32_t language)
{
    if (sApplication* app = sApplication::instance())
    {
        app->setLanguage(language);
    }
}
} // namespace

// Every field gets a value before setDefaults pushes anything, and setDefaults then sets the slot
// and flags to their defaults.
cSystemData::cSystemData()
{
    resetSettingsBlock();
    mCurrentSlot = kNoSlot;
    mFlagBits = 0;
    setDefaults();
}

// Each lookup gives -1, or an empty string, for an out-of-range index instead of reading past its
// table.
int32_t cSystemData::keyEntryButton(int32_t entry)
{
    return inRange(entry, 0, kMappedKeyEntryCount - 1) ? kKeyEntries[entry].button : -1;
}

int32_t cSystemData::calibrationButton(int32_t slot)
{
    return inRange(slot, 0, kCalibrationCount - 1) ? kCalibration[slot].button : -1;
}

int32_t cSystemData::actionButton(int32_t action)
{
    return inRange(action, 0, kActionCount - 1) ? kActions[action].button : -1;
}

const char* cSystemData::actionName(int32_t action)
{
    return inRange(action, 0, kActionCount - 1) ? kActions[action].name : "";
}

const char* cSystemData::padButtonGlyph(int32_t padButton)
{
    return inRange(padButton, 0, kPadButtonCount - 1) ? kPadGlyphs[padButton] : "";
}

// Restores the stored settings to their table defaults without pushing them. The calibration
// copies whatever codes the application holds now, so its result depends on earlier pushes.
void cSystemData::resetSettingsBlock()
{
    for (int32_t a = 0; a < kActionCount; ++a)
    {
        mPadActionMap[a] = kActions[a].defaultPadButton;
    }
    for (int32_t e = 0; e < kMappedKeyEntryCount; ++e)
    {
        mPrimaryKeys[e] = kKeyEntries[e].primary;
        mSecondaryKeys[e] = kKeyEntries[e].secondary;
    }
    // The language follows the system until setLanguage marks it as chosen.
    mLanguage = appSystemLanguage();
    mLanguageChosen = false;
    mOptionFlag = 1;
    mOptionByte = 0;
    mVolume = kFullPercent;
    mWindowScale = 2;
    mOptionValue = 0;
    mBrightness = kFullPercent;
    mDecideCancelSwap = 0;
    mWindowed = 0;
    for (int32_t s = 0; s < kCalibrationCount; ++s)
    {
        mPadCalibration[s] = appFirstPadCode(s);
    }
}

// Pushes full brightness and volume, the keyboard keys, the language, the decide and cancel glyphs
// and the six actions listed; the character-change actions are not among them. mDirty is cleared
// so a fresh set of defaults does not count as a change.
void cSystemData::setDefaults()
{
    resetSettingsBlock();
    appSetBrightnessFactor(1.0f);
    pushKeyboardKeys();
    appSetMasterVolume(1.0f);
    appSetLanguage(mLanguage);
    applyDecideCancelSwap();
    for (const int32_t action :
         {kActionJump, kActionAttack, kActionSubWeapon, kActionDash, kActionDecide, kActionCancel})
    {
        pushAction(action);
    }
    mCurrentSlot = kNoSlot;
    mFlagBits = kDefaultFlagBits;
    mDirty = 0;
}

// Always writes but marks dirty only on a change, so storing the same value again does not call
// for a save.
void cSystemData::store(int32_t& field, int32_t value)
{
    if (field != value)
    {
        mDirty = 1;
    }
    field = value;
}

// Turns an action's pad button into a raw code through calibration slot kFirstPadButtonSlot plus
// the button; for example Attack on pad button 3 takes slot 7's code. It then relabels the
// action's tag with that button's glyph, and an out-of-range stored button is skipped.
void cSystemData::pushAction(int32_t action)
{
    const int32_t padButton = mPadActionMap[action];
    if (!inRange(padButton, 0, kPadButtonCount - 1))
    {
        return;
    }
    appSetFirstPadCode(kActions[action].button, mPadCalibration[kFirstPadButtonSlot + padButton]);
    appSetTagText(kActions[action].name, kPadGlyphs[padButton]);
}

void cSystemData::pushKeyboardKeys() const
{
    for (int32_t e = 0; e < kMappedKeyEntryCount; ++e)
    {
        appSetKeyboardKeys(kKeyEntries[e].button, mPrimaryKeys[e], mSecondaryKeys[e]);
    }
}

// Both indexes must be in range, or nothing changes.
void cSystemData::setPadAssign(int32_t action, int32_t padButton)
{
    if (!inRange(action, 0, kActionCount - 1) || !inRange(padButton, 0, kPadButtonCount - 1))
    {
        return;
    }
    store(mPadActionMap[action], padButton);
    pushAction(action);
}

// Accepts a code from 0 to kLastPadCode, or kNoPadCode. After updating the slot's button it pushes
// every action again, since any action may read this slot.
void cSystemData::setPadCalibration(int32_t slot, int32_t rawButton)
{
    if (!inRange(slot, 0, kCalibrationCount - 1) ||
        !(inRange(rawButton, 0, kLastPadCode) || rawButton == kNoPadCode))
    {
        return;
    }
    store(mPadCalibration[slot], rawButton);
    appSetFirstPadCode(kCalibration[slot].button, rawButton);
    for (int32_t a = 0; a < kActionCount; ++a)
    {
        pushAction(a);
    }
}

void cSystemData::setCurrentSlot(int32_t slot)
{
    // The range starts at kNoSlot, so clearing the slot is accepted along with slots 0 to
    // kSlotCount - 1.
    if (inRange(slot, kNoSlot, kSlotCount - 1))
    {
        store(mCurrentSlot, slot);
    }
}

void cSystemData::setFlagBit(int32_t bit)
{
    // Bits 0 to 31; setting a bit that is already set leaves mDirty unchanged.
    if (inRange(bit, 0, 31) && !isFlagBit(bit))
    {
        mFlagBits |= 1u << bit;
        mDirty = 1;
    }
}

void cSystemData::clearFlagBit(int32_t bit)
{
    // Clears the bit and marks the record dirty only when the bit was set.
    if (isFlagBit(bit))
    {
        mFlagBits &= ~(1u << bit);
        mDirty = 1;
    }
}

void cSystemData::setKeys(int32_t entry, int32_t primary, int32_t secondary)
{
    // The primary may be kNoPrimaryKey up to kLastKey, and the secondary 1 to kLastKey or
    // kNoSecondaryKey. Any failure rejects the whole call, so an entry's two keys always change
    // together.
    if (!inRange(entry, 0, kMappedKeyEntryCount - 1) || !inRange(primary, kNoPrimaryKey, kLastKey) ||
        !(inRange(secondary, 1, kLastKey) || secondary == kNoSecondaryKey))
    {
        return;
    }
    store(mPrimaryKeys[entry], primary);
    store(mSecondaryKeys[entry], secondary);
    appSetKeyboardKeys(kKeyEntries[entry].button, primary, secondary);
}

void cSystemData::setLanguage(int32_t language)
{
    // The first in-range choice also marks the language as chosen, so the image stores its number
    // instead of following the system.
    if (inRange(language, 0, kLanguageCount - 1))
    {
        if (!mLanguageChosen)
        {
            mLanguageChosen = true;
            mDirty = 1;
        }
        store(mLanguage, language);
    }
}

// Drops the choice and takes the application's system language, so writeSaveImage stores
// kStoredSystemLanguage.
void cSystemData::followSystemLanguage()
{
    if (mLanguageChosen)
    {
        mLanguageChosen = false;
        mDirty = 1;
    }
    store(mLanguage, appSystemLanguage());
}

void cSystemData::setVolume(int32_t volume)
{
    // Out-of-range values are clamped to 0..kFullPercent rather than rejected; setBrightness
    // follows the same rule.
    store(mVolume, std::clamp(volume, 0, kFullPercent));
}

void cSystemData::setBrightness(int32_t brightness)
{
    store(mBrightness, std::clamp(brightness, 0, kFullPercent));
}

void cSystemData::setWindowScale(int32_t scale)
{
    if (inRange(scale, 0, kLastWindowScale))
    {
        store(mWindowScale, scale);
    }
}

void cSystemData::setWindowed(bool windowed)
{
    store(mWindowed, windowed ? 1 : 0);
}

void cSystemData::setDecideCancelSwap(int32_t swap)
{
    store(mDecideCancelSwap, swap != 0 ? 1 : 0);
}

void cSystemData::setOptionFlag(uint8_t flag)
{
    if (mOptionFlag != flag)
    {
        mDirty = 1;
    }
    mOptionFlag = flag;
}

void cSystemData::setOptionValue(int32_t value)
{
    // Keeps only the low byte to match the one-byte save field; 0x1A5 stores 0xA5.
    store(mOptionValue, value & 0xFF);
}

void cSystemData::applyDecideCancelSwap()
{
    // With the swap set, the first pad codes of decide and cancel are exchanged and their glyph
    // tags swapped; otherwise the unswapped glyphs are set.
    if (mDecideCancelSwap != 0)
    {
        appSwapFirstPadCodes(kButtonDecide, kButtonCancel);
        appSetTagText("Decide", "NX_BtnB");
        appSetTagText("Cancel", "NX_BtnA");
    }
    else
    {
        appSetTagText("Decide", "NX_BtnA");
        appSetTagText("Cancel", "NX_BtnB");
    }
    mDecideCancelSwap = 0;
}

float cSystemData::brightnessFactor() const
{
    // Maps 0..100 onto 0.5..1.0, so the screen never drops below half brightness; a stored 40
    // gives 0.7.
    return 0.5f + 0.5f * std::clamp(static_cast<float>(mBrightness) / 100.0f, 0.0f, 1.0f);
}

float cSystemData::volumeFactor() const
{
    // A stored 25 gives 0.25.
    return std::clamp(static_cast<float>(mVolume) / 100.0f, 0.0f, 1.0f);
}

void cSystemData::apply()
{
    // Runs in this order: brightness, volume, language, glyph swap, calibration (each slot pushes
    // every action again), then the actions and keys once more. setPadCalibration stores equal
    // values here, so it does not dirty the record.
    appSetBrightnessFactor(brightnessFactor());
    appSetMasterVolume(volumeFactor());
    appSetLanguage(mLanguage);
    applyDecideCancelSwap();
    for (int32_t s = 0; s < kCalibrationCount; ++s)
    {
        setPadCalibration(s, mPadCalibration[s]);
    }
    for (int32_t a = 0; a < kActionCount; ++a)
    {
        pushAction(a);
    }
    pushKeyboardKeys();
}

void cSystemData::requestDisplayMode() const
{
    requestDisplayMode(isWindowed(), mWindowScale);
}

void cSystemData::requestDisplayMode(bool windowed, int32_t scale)
{
    requestWindowMode(windowed);
    // A window size is requested only for windowed mode.
    if (windowed)
    {
        requestWindowSize(scale);
    }
}

void cSystemData::requestWindowMode(bool windowed)
{
    // Only raises request flags on the frame window's statics; the mode itself is not changed
    // here.
    IceSFrameWindow::s_wantWindowed = windowed ? 1 : 0;
    IceSFrameWindow::s_modeRequest = 1;
}

void cSystemData::requestWindowSize(int32_t scale)
{
    // The logical screen times the scale: 400 × 240 at scale 0, 1,200 × 720 at the default 2.
    const int32_t factor = std::clamp(scale, 0, kLastWindowScale) + 1;
    IceSFrameWindow::s_requestWidth = static_cast<uint16_t>(factor * 400);
    IceSFrameWindow::s_requestHeight = static_cast<uint16_t>(factor * 240);
    IceSFrameWindow::s_sizeRequest = 1;
}

bool cSystemData::writeSaveImage(std::span<uint8_t> image) const
{
    // A span shorter than kImageSize returns false without writing; bytes past kImageSize in a
    // longer span are left untouched.
    if (image.size() < kImageSize)
    {
        return false;
    }
    // Zero-filling leaves every unused gap at zero, and the format word of 0 is what readSaveImage
    // insists on.
    std::fill(image.begin(), image.begin() + kImageSize, uint8_t{0});
    systemDataPutU32(image, kSystemDataAtFormat, 0);
    image[kAtWindowScale] = static_cast<uint8_t>(mWindowScale);
    image[kAtOptionValue] = static_cast<uint8_t>(mOptionValue);
    image[kAtBrightness] = static_cast<uint8_t>(mBrightness);
    image[kAtOptionFlag] = mOptionFlag;
    for (int32_t a = 0; a < kActionCount; ++a)
    {
        image[kAtPadActions + a] = static_cast<uint8_t>(mPadActionMap[a]);
    }
    for (int32_t e = 0; e < kMappedKeyEntryCount; ++e)
    {
        systemDataPutU32(image, kAtPrimaryKeys + 4 * e, static_cast<uint32_t>(mPrimaryKeys[e]));
        systemDataPutU32(image, kAtSecondaryKeys + 4 * e, static_cast<uint32_t>(mSecondaryKeys[e]));
    }
    image[kAtWindowed] = static_cast<uint8_t>(mWindowed);
    image[kAtVolume] = static_cast<uint8_t>(mVolume);
    // An unchosen language is stored as the marker, so a later load follows the system language
    // again.
    image[kAtLanguage] = mLanguageChosen ? static_cast<uint8_t>(mLanguage) : kStoredSystemLanguage;
    image[kAtSwap] = static_cast<uint8_t>(mDecideCancelSwap);
    for (int32_t s = 0; s < kCalibrationCount; ++s)
    {
        systemDataPutU32(image, kAtCalibration + 4 * s, static_cast<uint32_t>(mPadCalibration[s]));
    }
    // kNoSlot is stored as kStoredNoSlot.
    image[kAtCurrentSlot] = mCurrentSlot == kNoSlot ? kStoredNoSlot : static_cast<uint8_t>(mCurrentSlot);
    systemDataPutU32(image, kAtFlagBits, mFlagBits);
    return true;
}

bool cSystemData::readSaveImage(std::span<const uint8_t> image)
{
    // Starting from defaults means any rejected field keeps its default. A size other than exactly
    // kImageSize, or a nonzero format word, returns false with the defaults in place and mDirty
    // set. The loaded values reach the application only when apply is called.
    setDefaults();
    mDirty = 1;
    IceByteReader in(image);
    if (image.size() != kImageSize || in.readU32At(kSystemDataAtFormat) != 0)
    {
        return false;
    }
    bool repaired = false;
    // Takes a stored value when `valid` holds for it; otherwise the default stays and the record is marked
    // for rewriting.
    auto take = [&repaired](int32_t& field, int64_t stored, bool valid)
    {
        if (valid)
        {
            field = static_cast<int32_t>(stored);
        }
        else
        {
            repaired = true;
        }
    };
    const uint8_t scale = in.readU8At(kAtWindowScale);
    take(mWindowScale, scale, scale <= kLastWindowScale);
    // Taken unchecked, since any byte is a valid value here.
    mOptionValue = in.readU8At(kAtOptionValue);
    const uint8_t brightness = in.readU8At(kAtBrightness);
    take(mBrightness, brightness, brightness <= kFullPercent);
    const uint8_t optionFlag = in.readU8At(kAtOptionFlag);
    if (optionFlag <= 1)
    {
        mOptionFlag = optionFlag;
    }
    else
    {
        repaired = true;
    }
    const uint8_t windowed = in.readU8At(kAtWindowed);
    take(mWindowed, windowed, windowed <= 1);
    for (int32_t a = 0; a < kActionCount; ++a)
    {
        const uint8_t padButton = in.readU8At(kAtPadActions + a);
        take(mPadActionMap[a], padButton, padButton < kPadButtonCount);
    }
    for (int32_t e = 0; e < kMappedKeyEntryCount; ++e)
    {
        const uint32_t primary = in.readU32At(kAtPrimaryKeys + 4 * e);
        const uint32_t secondary = in.readU32At(kAtSecondaryKeys + 4 * e);
        take(mPrimaryKeys[e], primary, primary <= static_cast<uint32_t>(kLastKey));
        take(mSecondaryKeys[e], secondary,
             (secondary >= 1 && secondary <= static_cast<uint32_t>(kLastKey)) ||
                 secondary == kNoSecondaryKey);
    }
    const uint8_t volume = in.readU8At(kAtVolume);
    take(mVolume, volume, volume <= kFullPercent);
    const uint8_t language = in.readU8At(kAtLanguage);
    // The marker leaves the system language with mLanguageChosen false; an out-of-range number
    // also keeps that default and counts as a repair.
    if (language != kStoredSystemLanguage)
    {
        take(mLanguage, language, language < kLanguageCount);
        mLanguageChosen = language < kLanguageCount;
    }
    const uint8_t swap = in.readU8At(kAtSwap);
    take(mDecideCancelSwap, swap, swap <= 1);
    for (int32_t s = 0; s < kCalibrationCount; ++s)
    {
        const uint32_t code = in.readU32At(kAtCalibration + 4 * s);
        take(mPadCalibration[s], code, code <= static_cast<uint32_t>(kLastPadCode) || code == kNoPadCode);
    }
    const uint8_t slot = in.readU8At(kAtCurrentSlot);
    // A stored slot below kSlotCount is taken, kStoredNoSlot becomes kNoSlot, and any other byte
    // keeps the default.
    take(mCurrentSlot, slot < kSlotCount ? slot : kNoSlot, slot < kSlotCount || slot == kStoredNoSlot);
    mFlagBits = in.readU32At(kAtFlagBits);
    // When the reader reports a failure, every field returns to its defaults and the load fails.
    if (!in.ok())
    {
        setDefaults();
        mDirty = 1;
        return false;
    }
    // mDirty ends set only when some field was replaced by its default.
    mDirty = repaired ? 1 : 0;
    return true;
}

#pragma once

#include <array>
#include <cstdint>
#include <span>

/// The settings of the installation: pad and keyboard assignment, pad calibration, brightness, volume,
/// language, window mode and size, input options, progress bits that unlock extras, and the save slot last
/// used. Every setter raises the dirty flag when the value changes; the automatic save writes the record
/// only while it is set.
///
/// The 248-byte save image comes from a file: a read takes each field only when it lies in its range and
/// leaves the default in place otherwise, so no stored value can index a table.
class cSystemData
{
public:
    static constexpr size_t kImageSize = 248;
    static constexpr int32_t kActionCount = 8;
    static constexpr int32_t kPadButtonCount = 9;
    static constexpr int32_t kKeyEntryCount = 15;
    /// Key entries 0-12 belong to logical buttons; entries 13 and 14 exist in the record but belong to no
    /// button and are never stored.
    static constexpr int32_t kMappedKeyEntryCount = 13;
    static constexpr int32_t kCalibrationCount = 16;
    static constexpr int32_t kLanguageCount = 12;
    static constexpr int32_t kSlotCount = 8;
    static constexpr int32_t kNoSlot = -1;
    static constexpr int32_t kNoPrimaryKey = 0;
    static constexpr int32_t kNoSecondaryKey = 255;
    /// Engine key indices the keyboard is polled for (the input engine's polled keys).
    static constexpr int32_t kLastKey = 80;
    /// Pad codes of the input engine: buttons 0-31, stick and axis directions up to 47; 255 none.
    static constexpr int32_t kLastPadCode = 47;
    static constexpr int32_t kNoPadCode = 255;
    static constexpr int32_t kLastWindowScale = 3;
    static constexpr int32_t kFullPercent = 100;

    /// Actions of the pad action map.
    enum Action : int32_t
    {
        kActionJump,
        kActionAttack,
        kActionSubWeapon,
        kActionCharaChangeL,
        kActionCharaChangeR,
        kActionDash,
        kActionDecide,
        kActionCancel,
    };

    /// Flag bits.
    static constexpr int32_t kFlagLoadedImage = 0;
    static constexpr int32_t kFlagUnlockAll = 1;
    static constexpr int32_t kFlagUnlockPartyA = 2;
    static constexpr int32_t kFlagUnlockPartyB = 3;
    static constexpr int32_t kFlagDoubleTapDash = 4;
    static constexpr int32_t kFlagUpAttackSubWeapon = 5;
    static constexpr int32_t kFlagStageClearUnlock = 6;
    static constexpr uint32_t kDefaultFlagBits = 1u << kFlagDoubleTapDash;

    /// Defaults, current slot none and flag bits 0; then setDefaults.
    cSystemData();
    virtual ~cSystemData() = default;
    cSystemData(const cSystemData&) = delete;
    cSystemData& operator=(const cSystemData&) = delete;

    /// The defaults of every setting; current slot, flag bits and dirty stay as they are.
    void resetSettingsBlock();
    /// resetSettingsBlock, the defaults pushed to the application, then current slot none, flag bits to
    /// their default and dirty clear.
    void setDefaults();

    void setPadAssign(int32_t action, int32_t padButton);
    void setPadCalibration(int32_t slot, int32_t rawButton);
    void setCurrentSlot(int32_t slot);
    void setFlagBit(int32_t bit);
    void clearFlagBit(int32_t bit);
    /// Primary key 0 and secondary key 255 mean none.
    void setKeys(int32_t entry, int32_t primary, int32_t secondary);
    /// The player's choice of language: it is kept and saved from now on.
    void setLanguage(int32_t language);
    /// Drops the player's choice: the language follows the user's locale again and is saved as unchosen.
    void followSystemLanguage();
    void setVolume(int32_t volume);
    void setBrightness(int32_t brightness);
    void setWindowScale(int32_t scale);
    void setWindowed(bool windowed);
    void setDecideCancelSwap(int32_t swap);
    void setOptionFlag(uint8_t flag);
    void setOptionByte(uint8_t value) { mOptionByte = value; }
    void setOptionValue(int32_t value);
    void setDirty(bool dirty) { mDirty = dirty ? 1 : 0; }

    /// Exchanges the first pad codes of Decide and Cancel when the swap value is set, and names their
    /// glyphs; the swap value becomes 0 either way (dirty unchanged).
    void applyDecideCancelSwap();
    /// Pushes every setting to the application. Window mode and size are the boot scene's.
    void apply();
    /// Asks the frame window for this record's display: full screen, or a window of its scale.
    void requestDisplayMode() const;
    /// Asks the frame window, at its next loop turn, for full screen when `windowed` is false, else for a
    /// window whose inside is (scale + 1) × 400 by (scale + 1) × 240 pixels (scale clamped to 0-3).
    static void requestDisplayMode(bool windowed, int32_t scale);
    /// Asks the frame window for a window inside of (scale + 1) × 400 by (scale + 1) × 240 pixels (scale
    /// clamped to 0-3), leaving the mode as it is.
    static void requestWindowSize(int32_t scale);
    /// Asks the frame window for a window (true) or full screen, leaving the size as it is.
    static void requestWindowMode(bool windowed);

    /// The language byte of an image whose language was never chosen: the locale's is read at each start.
    static constexpr uint8_t kStoredSystemLanguage = 0xFF;

    /// Fills the 248-byte image. Key entries 13 and 14 are not stored: the stored lists would overlap them.
    bool writeSaveImage(std::span<uint8_t> image) const;
    /// Defaults, dirty, then the image's fields when its format word is 0 (false otherwise). A field out of
    /// its range keeps its default and leaves the record dirty, so the next save writes a sound file. Does
    /// not apply.
    [[nodiscard]] bool readSaveImage(std::span<const uint8_t> image);

    /// The brightness factor the application darkens the screen with: 0.5 at brightness 0, 1.0 at 100.
    float brightnessFactor() const;
    /// Master volume 0..1.
    float volumeFactor() const;

    /// Logical button of a key entry; -1 for entries 13 and 14.
    static int32_t keyEntryButton(int32_t entry);
    /// Logical button whose first pad code a calibration slot holds.
    static int32_t calibrationButton(int32_t slot);
    /// Logical button whose first pad code an action sets.
    static int32_t actionButton(int32_t action);
    static const char* actionName(int32_t action);
    static const char* padButtonGlyph(int32_t padButton);

    bool isDirty() const { return mDirty != 0; }
    int32_t getPadAssign(int32_t action) const { return mPadActionMap[action]; }
    int32_t getPrimaryKey(int32_t entry) const { return mPrimaryKeys[entry]; }
    int32_t getSecondaryKey(int32_t entry) const { return mSecondaryKeys[entry]; }
    int32_t getLanguage() const { return mLanguage; }
    /// True once the player chose a language; until then every start reads the locale's.
    bool isLanguageChosen() const { return mLanguageChosen; }
    uint8_t getOptionFlag() const { return mOptionFlag; }
    uint8_t getOptionByte() const { return mOptionByte; }
    int32_t getVolume() const { return mVolume; }
    int32_t getWindowScale() const { return mWindowScale; }
    int32_t getOptionValue() const { return mOptionValue; }
    int32_t getBrightness() const { return mBrightness; }
    int32_t getDecideCancelSwap() const { return mDecideCancelSwap; }
    int32_t getPadCalibration(int32_t slot) const { return mPadCalibration[slot]; }
    bool isWindowed() const { return mWindowed != 0; }
    int32_t getCurrentSlot() const { return mCurrentSlot; }
    uint32_t getFlagBits() const { return mFlagBits; }
    bool isFlagBit(int32_t bit) const { return bit >= 0 && bit < 32 && (mFlagBits >> bit & 1u) != 0; }

private:
    /// Stores a value, raising dirty when it changes.
    void store(int32_t& field, int32_t value);
    /// The pad code and glyph name of one action, from its pad button and that button's calibration.
    void pushAction(int32_t action);
    void pushKeyboardKeys() const;

    uint8_t mDirty = 0;
    std::array<int32_t, kActionCount> mPadActionMap{};
    std::array<int32_t, kKeyEntryCount> mPrimaryKeys{};
    std::array<int32_t, kKeyEntryCount> mSecondaryKeys{};
    int32_t mLanguage = 0;
    bool mLanguageChosen = false;
    uint8_t mOptionFlag = 1;
    uint8_t mOptionByte = 0;
    int32_t mVolume = kFullPercent;
    int32_t mWindowScale = 2;
    int32_t mOptionValue = 0;
    int32_t mBrightness = kFullPercent;
    int32_t mDecideCancelSwap = 0;
    std::array<int32_t, kCalibrationCount> mPadCalibration{};
    int32_t mWindowed = 0;
    int32_t mCurrentSlot = kNoSlot;
    uint32_t mFlagBits = 0;
};

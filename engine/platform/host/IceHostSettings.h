#pragma once

// Per-user settings in place of the registry: named 32-bit values (the registry's value names, e.g.
// "WinPosX") kept in one text file, one "Name=value" line each with the value in decimal; a value stored as a
// signed number is written with its sign ("WinPosX=-8"), any other as an unsigned one.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

class IceHostSettings
{
public:
    /// The maker part of the settings' place, as in the registry key "Software\Morv\…".
    static constexpr const char* kMakerName = "Morv";
    static constexpr const char* kFileName = "settings.txt";
    static constexpr const char* kDataHomeVariable = "XDG_DATA_HOME";

    /// This program's settings file: in SDL's per-user preference folder for the maker and the executable's
    /// name without extension (under $XDG_DATA_HOME, or ~/.local/share when that is unset, empty or not an
    /// absolute path; such a value is removed from the environment). Empty when there is no such folder and
    /// none can be made, which one line on the standard error stream says. Start-up calls it before any
    /// thread runs.
    static std::string defaultPath();

    explicit IceHostSettings(std::string path) : mPath(std::move(path)) {}

    /// Reads the file, replacing the values held. A missing file holds no values and is no failure; lines
    /// that are not a storable name and a 32-bit decimal value (0..4294967295, or -2147483648..-1) are
    /// skipped, so what loads saves back the same. False when the file exists but cannot be read.
    [[nodiscard]] bool load();
    /// Writes every value to a temporary file beside the file, which then replaces it. False, with the
    /// system's reason in `error` when given, when anything failed; the old file is then untouched.
    [[nodiscard]] bool save(std::string* error = nullptr) const;

    /// False when the value is absent.
    [[nodiscard]] bool readDword(std::string_view name, uint32_t& out) const;
    /// The value's 32 bits as a signed number; false when it is absent.
    [[nodiscard]] bool readInt(std::string_view name, int32_t& out) const;
    /// False for a name that cannot be stored: empty, or holding "=", a line break or a NUL.
    [[nodiscard]] bool writeDword(std::string_view name, uint32_t value);
    /// As writeDword, for a value kept with its sign.
    [[nodiscard]] bool writeInt(std::string_view name, int32_t value);

    const std::string& path() const { return mPath; }

private:
    struct IceValue
    {
        uint32_t bits = 0;
        /// Written with its sign.
        bool isSigned = false;
    };

    static bool isStorableName(std::string_view name);
    [[nodiscard]] bool store(std::string_view name, IceValue value);

    std::string mPath;
    std::map<std::string, IceValue, std::less<>> mValues;
};

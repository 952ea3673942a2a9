#pragma once

// Per-user settings in place of the registry: named 32-bit values (the registry's value names, e.g.
// "WinPosX") kept in one text file, one "Name=value" line each with the value in decimal.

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

    /// This program's settings file: in SDL's per-user preference folder for the maker and the executable's
    /// name without extension; empty when there is no such folder.
    static std::string defaultPath();

    explicit IceHostSettings(std::string path) : mPath(std::move(path)) {}

    /// Reads the file, replacing the values held. A missing file holds no values and is no failure; lines
    /// that are not a name and a 32-bit decimal value are skipped. False when the file exists but cannot be
    /// read.
    [[nodiscard]] bool load();
    /// Writes every value to a temporary file beside the file, which then replaces it. False when anything
    /// failed; the old file is then untouched.
    [[nodiscard]] bool save() const;

    /// False when the value is absent.
    [[nodiscard]] bool readDword(std::string_view name, uint32_t& out) const;
    /// False for a name that cannot be stored: empty, or holding "=" or a line break.
    [[nodiscard]] bool writeDword(std::string_view name, uint32_t value);

    const std::string& path() const { return mPath; }

private:
    static bool isStorableName(std::string_view name);

    std::string mPath;
    std::map<std::string, uint32_t, std::less<>> mValues;
};

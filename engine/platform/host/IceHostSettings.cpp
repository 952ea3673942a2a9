#include "engine/platform/host/IceHostSettings.h"

#include "engine/platform/host/IceHostPaths.h"
#include "engine/platform/host/IceHostTempFile.h"

#include <SDL.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

std::string IceHostSettings::defaultPath()
{
    const std::string name = IceHostExecutableName();
    if (name.empty())
    {
        return {};
    }
    // An empty or relative XDG_DATA_HOME counts as unset (the XDG rule), so the folder goes under
    // ~/.local/share; SDL would take it as it stands and make the folder at the file system's root, or
    // under whatever folder the program was started from. Start-up asks before any thread runs.
    const char* dataHome = std::getenv(kDataHomeVariable);
    if (dataHome != nullptr && dataHome[0] != '/')
    {
        unsetenv(kDataHomeVariable);
    }
    char* folder = SDL_GetPrefPath(kMakerName, name.c_str());
    if (folder == nullptr)
    {
        std::fprintf(stderr, "settings are not kept: no settings folder (%s)\n", SDL_GetError());
        return {};
    }
    std::string path = std::string(folder) + kFileName;
    SDL_free(folder);
    return path;
}

bool IceHostSettings::isStorableName(std::string_view name)
{
    // A NUL would end the name early when written; a line break would split its line.
    constexpr std::string_view kUnstorable("=\r\n\0", 4);
    return !name.empty() && name.find_first_of(kUnstorable) == std::string_view::npos;
}

bool IceHostSettings::store(std::string_view name, IceValue value)
{
    if (!isStorableName(name))
    {
        return false;
    }
    mValues.insert_or_assign(std::string(name), value);
    return true;
}

bool IceHostSettings::load()
{
    mValues.clear();
    std::ifstream in(mPath, std::ios::binary);
    if (!in.is_open())
    {
        std::error_code error;
        return !std::filesystem::exists(mPath, error) && !error;
    }
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0)
        {
            continue;
        }
        const char* first = line.data() + equals + 1;
        const char* last = line.data() + line.size();
        IceValue value;
        value.isSigned = first != last && *first == '-';
        std::from_chars_result read{};
        if (value.isSigned)
        {
            int32_t number = 0;
            read = std::from_chars(first, last, number);
            // "-0" would not come back as it was written.
            value.bits = static_cast<uint32_t>(number);
            if (number == 0)
            {
                continue;
            }
        }
        else
        {
            read = std::from_chars(first, last, value.bits);
        }
        if (read.ec != std::errc() || read.ptr != last || first == last)
        {
            continue;
        }
        (void)store(std::string_view(line).substr(0, equals), value);
    }
    return !in.bad();
}

bool IceHostSettings::save(std::string* error) const
{
    std::string text;
    for (const auto& [name, value] : mValues)
    {
        text += name;
        text += '=';
        text +=
            value.isSigned ? std::to_string(static_cast<int32_t>(value.bits)) : std::to_string(value.bits);
        text += '\n';
    }
    IceHostTempFile file;
    return file.open(mPath, error) &&
           file.write(reinterpret_cast<const uint8_t*>(text.data()), text.size()) && file.commit(error);
}

bool IceHostSettings::readDword(std::string_view name, uint32_t& out) const
{
    const auto found = mValues.find(name);
    if (found == mValues.end())
    {
        return false;
    }
    out = found->second.bits;
    return true;
}

bool IceHostSettings::readInt(std::string_view name, int32_t& out) const
{
    uint32_t bits = 0;
    if (!readDword(name, bits))
    {
        return false;
    }
    out = static_cast<int32_t>(bits);
    return true;
}

bool IceHostSettings::writeDword(std::string_view name, uint32_t value)
{
    return store(name, {value, false});
}

bool IceHostSettings::writeInt(std::string_view name, int32_t value)
{
    // Only a negative value needs its sign; the rest are written as they always were.
    return store(name, {static_cast<uint32_t>(value), value < 0});
}

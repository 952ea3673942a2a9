#include "engine/platform/host/IceHostSettings.h"

#include "engine/platform/host/IceHostPaths.h"

#include <SDL.h>

#include <charconv>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <unistd.h>

std::string IceHostSettings::defaultPath()
{
    const std::string name = IceHostExecutableName();
    if (name.empty())
    {
        return {};
    }
    char* folder = SDL_GetPrefPath(kMakerName, name.c_str());
    if (folder == nullptr)
    {
        return {};
    }
    std::string path = std::string(folder) + kFileName;
    SDL_free(folder);
    return path;
}

bool IceHostSettings::isStorableName(std::string_view name)
{
    return !name.empty() && name.find_first_of("=\r\n") == std::string_view::npos;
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
        uint32_t value = 0;
        const auto [end, error] = std::from_chars(first, last, value);
        if (error != std::errc() || end != last || first == last)
        {
            continue;
        }
        mValues[line.substr(0, equals)] = value;
    }
    return !in.bad();
}

bool IceHostSettings::save() const
{
    const std::string temporary = mPath + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (out == nullptr)
    {
        return false;
    }
    bool ok = true;
    for (const auto& [name, value] : mValues)
    {
        ok = ok && std::fprintf(out, "%s=%u\n", name.c_str(), static_cast<unsigned>(value)) > 0;
    }
    ok = ok && std::fflush(out) == 0 && fsync(fileno(out)) == 0;
    ok = std::fclose(out) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), mPath.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool IceHostSettings::readDword(std::string_view name, uint32_t& out) const
{
    const auto found = mValues.find(name);
    if (found == mValues.end())
    {
        return false;
    }
    out = found->second;
    return true;
}

bool IceHostSettings::writeDword(std::string_view name, uint32_t value)
{
    if (!isStorableName(name))
    {
        return false;
    }
    mValues.insert_or_assign(std::string(name), value);
    return true;
}

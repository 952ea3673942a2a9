// The per-user settings file as a player's editor or a broken disk may leave it. Whatever loads must save,
// and what was saved must load and save back to the same bytes: a value that changes on the way round
// would move the window a little further on every start.
#include "engine/platform/host/IceHostSettings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace
{
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const std::string& path, const char* bytes, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes, static_cast<std::streamsize>(size));
}

// Loads the file and saves it in place; what the save wrote.
std::string loadAndSave(const std::string& path)
{
    IceHostSettings settings(path);
    if (!settings.load())
    {
        return {};
    }
    if (!settings.save())
    {
        std::abort();
    }
    return readAll(path);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A memory-backed folder: every save syncs its file to disk, which a real disk makes slow.
    static const std::string path = "/dev/shm/ice-settings-fuzz-" + std::to_string(getpid()) + ".txt";
    writeAll(path, reinterpret_cast<const char*>(data), size);
    const std::string once = loadAndSave(path);
    if (loadAndSave(path) != once)
    {
        std::abort();
    }
    std::remove(path.c_str());
    return 0;
}

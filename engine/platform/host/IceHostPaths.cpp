#include "engine/platform/host/IceHostPaths.h"

#include <filesystem>
#include <system_error>

std::string IceHostExecutableFolder()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
    {
        return {};
    }
    return executable.parent_path().string();
}

std::string IceHostCurrentFolder()
{
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error)
    {
        return {};
    }
    return current.string();
}

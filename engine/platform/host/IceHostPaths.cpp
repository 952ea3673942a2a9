/*
 * Answers questions about the executable's location and the current directory through
 * std::filesystem. It uses the error_code overloads, so every failure becomes an empty string or
 * false rather than an exception. The executable is found through the /proc/self/exe link.
 */
#include "engine/platform/host/IceHostPaths.h"

#include <filesystem>
#include <system_error>

namespace
{
/// The running executable's path; empty when it cannot be read.
std::filesystem::path executablePath()
{
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
    {
        return {};
    }
    return executable;
}
} // namespace

std::string IceHostExecutableFolder()
{
    // An empty path has an empty parent and stem, so a link that cannot be read gives an empty
    // result here and in IceHostExecutableName.
    return executablePath().parent_path().string();
}

std::string IceHostExecutableName()
{
    return executablePath().stem().string();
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

bool IceHostMoveToParentFolder()
{
    std::error_code error;
    std::filesystem::current_path("..", error);
    return !error;
}

bool IceHostIsFolder(const std::string& path)
{
    std::error_code error;
    // An empty path is refused before asking. is_directory follows links, so a link to a folder
    // counts.
    return !path.empty() && std::filesystem::is_directory(path, error);
}

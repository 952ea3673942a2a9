/*
 * Turns names in three storage areas into disk paths, and reads or writes files there. A data name
 * first becomes a logical path, where the Addon and Patch prefixes become folders, and then the
 * MD5 hex name of that path under the data root. Executable names go under the executable folder,
 * and path names are used as given. Both roots are process-wide strings, set by initBasePaths, by
 * setBasePaths, or by a test override that initBasePaths applies again. Reads use a stdio stream,
 * writes use a temporary-file writer that only close commits, and abandon drops either one.
 */
#include "engine/platform/IceFile.h"

#include "engine/platform/IceMD5.h"
#include "engine/platform/host/IceHostPaths.h"

#include <climits>
#include <cstdlib>

namespace
{
constexpr std::string_view kAddonPrefix = "Addon:";
constexpr std::string_view kPatchPrefix = "Patch:";
constexpr std::string_view kAddonFolder = "DataAddon/";
constexpr std::string_view kPatchFolder = "Patch/";

// The roots are function-local statics, so they exist before any caller, whatever order the static
// objects start in.
std::string& dataRootValue()
{
    static std::string value;
    return value;
}

std::string& executableFolderValue()
{
    static std::string value;
    return value;
}

/// The roots initBasePaths keeps while `set` is true.
struct IceBasePathOverride
{
    bool set = false;
    std::string dataRoot;
    std::string executableFolder;
};

IceBasePathOverride& basePathOverride()
{
    static IceBasePathOverride value;
    return value;
}
} // namespace

IceFile::~IceFile()
{
    // A write nobody closed may be incomplete, and nobody would learn whether it landed: it is dropped.
    abandon();
}

void IceFile::abandon()
{
    if (mStream != nullptr)
    {
        std::fclose(mStream);
        mStream = nullptr;
    }
    mWriter.discard();
}

void IceFile::initBasePaths()
{
    // While an override is set, the folders found here are ignored, so a test's roots survive a
    // later start-up call.
    if (const IceBasePathOverride& fixed = basePathOverride(); fixed.set)
    {
        setBasePaths(fixed.dataRoot, fixed.executableFolder);
        return;
    }
    const std::string current = IceHostCurrentFolder();
    std::string dataRoot;
    // An unreadable current folder leaves the data root empty, and resolvePath then fails every
    // kAreaData name.
    if (!current.empty())
    {
        dataRoot = current + "/" + std::string(kDataFolderName);
    }
    setBasePaths(std::move(dataRoot), IceHostExecutableFolder());
}

void IceFile::setBasePaths(std::string dataRoot, std::string executableFolder)
{
    dataRootValue() = std::move(dataRoot);
    executableFolderValue() = std::move(executableFolder);
}

void IceFile::setBasePathOverride(std::string dataRoot, std::string executableFolder)
{
    // The strings are copied into the override before they are moved, because later initBasePaths
    // calls read the override's own strings.
    basePathOverride() = {true, dataRoot, executableFolder};
    setBasePaths(std::move(dataRoot), std::move(executableFolder));
}

void IceFile::clearBasePathOverride()
{
    // Only forgets the override; the roots it set stay until the next setBasePaths or
    // initBasePaths.
    basePathOverride() = {};
}

const std::string& IceFile::dataRoot()
{
    return dataRootValue();
}

const std::string& IceFile::executableFolder()
{
    return executableFolderValue();
}

bool IceFile::logicalPath(std::string_view name, std::string& out)
{
    if (name.starts_with(kAddonPrefix))
    {
        const std::string_view parts = name.substr(kAddonPrefix.size());
        const size_t colon = parts.find(':');
        // Fails on a missing separator or on an empty first or second part, so "Addon:a:" and
        // "Addon::b" are rejected. Only the first colon splits: "Addon:a:b:c" gives
        // "DataAddon/a/b:c".
        if (colon == std::string_view::npos || colon == 0 || colon + 1 == parts.size())
        {
            return false;
        }
        out = std::string(kAddonFolder);
        out.append(parts.substr(0, colon)).append("/").append(parts.substr(colon + 1));
        return true;
    }
    if (name.starts_with(kPatchPrefix))
    {
        out = std::string(kPatchFolder);
        out.append(name.substr(kPatchPrefix.size()));
        return true;
    }
    out = std::string(name);
    return true;
}

bool IceFile::dataFileName(std::string_view name, std::string& out)
{
    std::string logical;
    if (!logicalPath(name, logical))
    {
        return false;
    }
    // An empty digest means hashing is unavailable and counts as failure.
    out = hashDataName(logical);
    return !out.empty();
}

bool IceFile::resolvePath(std::string_view name, int32_t area, std::string& out)
{
    switch (area)
    {
        case kAreaPath:
            out = std::string(name);
            return !out.empty();
        case kAreaExecutable:
            if (executableFolder().empty() || name.empty())
            {
                return false;
            }
            out = executableFolder() + "/" + std::string(name);
            return true;
        case kAreaData:
        {
            std::string fileName;
            if (dataRoot().empty() || !dataFileName(name, fileName))
            {
                return false;
            }
            out = dataRoot() + "/" + fileName;
            return true;
        }
        default:
            return false;
    }
}

bool IceFile::open(std::string_view name, int32_t area, int32_t mode)
{
    // Whatever was open is dropped first, even when the new name then fails to resolve.
    abandon();
    std::string path;
    if (!resolvePath(name, area, path))
    {
        return false;
    }
    switch (mode)
    {
        case kModeRead:
            mStream = std::fopen(path.c_str(), "rb");
            return mStream != nullptr;
        case kModeWrite:
            return mWriter.open(path);
        default:
            return false;
    }
}

bool IceFile::read(uint8_t* bytes, size_t count)
{
    if (mStream == nullptr)
    {
        return false;
    }
    // fread with a null buffer is undefined even for zero bytes.
    return count == 0 || std::fread(bytes, 1, count, mStream) == count;
}

bool IceFile::write(const uint8_t* bytes, size_t count)
{
    return mWriter.write(bytes, count);
}

bool IceFile::close()
{
    // At most one of the writer and the stream is open, since open abandons the other first.
    if (mWriter.isOpen())
    {
        return mWriter.commit();
    }
    if (mStream == nullptr)
    {
        return true;
    }
    // The stream is forgotten even when fclose fails, because it cannot be used again.
    const bool closed = std::fclose(mStream) == 0;
    mStream = nullptr;
    return closed;
}

int32_t IceFile::size() const
{
    if (mStream == nullptr)
    {
        return 0;
    }
    // The position is saved and restored, so measuring does not disturb a read in progress; any
    // failed step, or a length above INT32_MAX, gives -1.
    const long position = std::ftell(mStream);
    if (position < 0 || std::fseek(mStream, 0, SEEK_END) != 0)
    {
        return -1;
    }
    const long end = std::ftell(mStream);
    if (std::fseek(mStream, position, SEEK_SET) != 0 || end < 0 || end > INT32_MAX)
    {
        return -1;
    }
    return static_cast<int32_t>(end);
}

#include "engine/platform/IceFile.h"

#include "engine/platform/IceMD5.h"
#include "engine/platform/host/IceHostPaths.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace
{
constexpr std::string_view kAddonPrefix = "Addon:";
constexpr std::string_view kPatchPrefix = "Patch:";
constexpr std::string_view kAddonFolder = "DataAddon/";
constexpr std::string_view kPatchFolder = "Patch/";
// mkstemp fills in the X's; the temporary file sits beside its target so the final rename stays on one disk.
constexpr std::string_view kTempSuffix = ".tmp-XXXXXX";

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
} // namespace

IceFile::~IceFile()
{
    // An abandoned write must not leave its temporary file behind; whether it lands is close()'s to report.
    (void)close();
}

void IceFile::initBasePaths()
{
    const std::string current = IceHostCurrentFolder();
    std::string dataRoot;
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
    (void)close();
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
            return openForWrite(path);
        default:
            return false;
    }
}

bool IceFile::openForWrite(const std::string& path)
{
    std::string temp = path + std::string(kTempSuffix);
    const int fd = mkstemp(temp.data());
    if (fd < 0)
    {
        return false;
    }
    mStream = fdopen(fd, "wb");
    if (mStream == nullptr)
    {
        ::close(fd);
        std::remove(temp.c_str());
        return false;
    }
    mTargetPath = path;
    mTempPath = std::move(temp);
    mWriteFailed = false;
    return true;
}

bool IceFile::read(uint8_t* bytes, size_t count)
{
    if (mStream == nullptr || !mTempPath.empty())
    {
        return false;
    }
    // fread with a null buffer is undefined even for zero bytes.
    return count == 0 || std::fread(bytes, 1, count, mStream) == count;
}

bool IceFile::write(const uint8_t* bytes, size_t count)
{
    if (mStream == nullptr || mTempPath.empty())
    {
        return false;
    }
    // fwrite with a null buffer is undefined even for zero bytes: an empty write writes nothing.
    if (count != 0 && std::fwrite(bytes, 1, count, mStream) != count)
    {
        mWriteFailed = true;
    }
    return !mWriteFailed;
}

bool IceFile::close()
{
    if (mStream == nullptr)
    {
        return true;
    }
    if (!mTempPath.empty())
    {
        return commitWrite();
    }
    const bool closed = std::fclose(mStream) == 0;
    mStream = nullptr;
    return closed;
}

bool IceFile::commitWrite()
{
    bool ok = !mWriteFailed;
    ok = std::fflush(mStream) == 0 && ok;
    ok = fsync(fileno(mStream)) == 0 && ok;
    ok = std::fclose(mStream) == 0 && ok;
    mStream = nullptr;
    ok = ok && std::rename(mTempPath.c_str(), mTargetPath.c_str()) == 0;
    if (!ok)
    {
        std::remove(mTempPath.c_str());
    }
    mTempPath.clear();
    mTargetPath.clear();
    return ok;
}

int32_t IceFile::size() const
{
    if (mStream == nullptr)
    {
        return 0;
    }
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

/*
 * Replaces a file only when every byte was written. open() makes a uniquely named sibling with
 * mkstemp and wraps it in a stdio stream, write() appends and keeps the first errno, commit()
 * flushes, syncs, closes and renames it over the target, and discard() or the destructor removes
 * it; a non-null mStream marks a replacement in progress.
 */
#include "engine/platform/host/IceHostTempFile.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <unistd.h>

namespace
{
// mkstemp fills in the X's.
constexpr std::string_view kTempSuffix = ".tmp-XXXXXX";

void setError(std::string* error, const char* what, int number)
{
    if (error != nullptr)
    {
        *error = std::string(what) + ": " + std::strerror(number);
    }
}
} // namespace

IceHostTempFile::~IceHostTempFile()
{
    discard();
}

bool IceHostTempFile::open(const std::string& targetPath, std::string* error)
{
    // Any earlier replacement is abandoned first, so its temporary file is removed rather than
    // left behind.
    discard();
    // For "save.dat" the template is "save.dat.tmp-XXXXXX", and mkstemp rewrites the X's in place
    // inside temp's buffer.
    std::string temp = targetPath + std::string(kTempSuffix);
    const int fd = mkstemp(temp.data());
    if (fd < 0)
    {
        setError(error, "cannot create a file beside it", errno);
        return false;
    }
    mStream = fdopen(fd, "wb");
    if (mStream == nullptr)
    {
        setError(error, "cannot open the new file", errno);
        ::close(fd);
        // The descriptor is closed directly because no stream owns it yet, and the empty temporary
        // file is removed.
        std::remove(temp.c_str());
        return false;
    }
    mTargetPath = targetPath;
    mTempPath = std::move(temp);
    mWriteError = 0;
    return true;
}

bool IceHostTempFile::write(const uint8_t* bytes, size_t count)
{
    if (mStream == nullptr)
    {
        return false;
    }
    // fwrite with a null buffer is undefined even for zero bytes: an empty write writes nothing.
    if (mWriteError == 0 && count != 0 && std::fwrite(bytes, 1, count, mStream) != count)
    {
        // A failed fwrite need not set errno, so EIO keeps the recorded error non-zero; later
        // writes then skip and commit fails.
        mWriteError = errno != 0 ? errno : EIO;
    }
    return mWriteError == 0;
}

bool IceHostTempFile::commit(std::string* error)
{
    if (mStream == nullptr)
    {
        setError(error, "nothing to write", EINVAL);
        return false;
    }
    int failure = mWriteError;
    const char* what = "cannot write";
    if (failure == 0 && (std::fflush(mStream) != 0 || fsync(fileno(mStream)) != 0))
    {
        failure = errno;
    }
    if (std::fclose(mStream) != 0 && failure == 0)
    {
        failure = errno;
    }
    mStream = nullptr;
    if (failure == 0 && std::rename(mTempPath.c_str(), mTargetPath.c_str()) != 0)
    {
        failure = errno;
        what = "cannot replace the file";
    }
    if (failure != 0)
    {
        std::remove(mTempPath.c_str());
        setError(error, what, failure);
    }
    mTempPath.clear();
    mTargetPath.clear();
    return failure == 0;
}

void IceHostTempFile::discard()
{
    if (mStream == nullptr)
    {
        return;
    }
    std::fclose(mStream);
    mStream = nullptr;
    std::remove(mTempPath.c_str());
    mTempPath.clear();
    mTargetPath.clear();
}

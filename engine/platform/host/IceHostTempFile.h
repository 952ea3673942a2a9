#pragma once

// Writing a file so that it is either wholly replaced or left as it was: the bytes go to a new file beside
// the target (same folder, so the final rename stays on one disk) and take the target's place only when all
// of them reached the disk.

#include <cstdint>
#include <cstdio>
#include <string>

/// One replacement of one file. Nothing replaces the target unless commit() succeeds; a write that is
/// abandoned (destroyed, discarded or failed) removes its temporary file and leaves the target untouched.
/// The new file is readable and writable by its owner only. One thread at a time.
class IceHostTempFile
{
public:
    IceHostTempFile() = default;
    ~IceHostTempFile();
    IceHostTempFile(const IceHostTempFile&) = delete;
    IceHostTempFile& operator=(const IceHostTempFile&) = delete;

    /// Starts a replacement of `targetPath`, discarding one in progress. False, with the system's reason in
    /// `error` when given, when the temporary file cannot be made.
    [[nodiscard]] bool open(const std::string& targetPath, std::string* error = nullptr);
    /// Appends `count` bytes. A failure is remembered, and commit() then fails.
    [[nodiscard]] bool write(const uint8_t* bytes, size_t count);
    /// Flushes the bytes to the disk and renames the temporary file over the target. False, with the reason
    /// in `error` when given, when anything failed since open(); the target is then as it was.
    [[nodiscard]] bool commit(std::string* error = nullptr);
    /// Drops the replacement in progress; nothing when there is none.
    void discard();

    bool isOpen() const { return mStream != nullptr; }

private:
    std::FILE* mStream = nullptr;
    std::string mTargetPath;
    std::string mTempPath;
    /// errno of the first failed write; 0 while every write succeeded.
    int mWriteError = 0;
};

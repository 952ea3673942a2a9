#pragma once

#include "engine/core/IceShared.h"
#include "engine/platform/host/IceHostTempFile.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

/// A file of one storage area, opened by its name in that area.
///
/// Reading is plain. Writing goes to a temporary file beside the target, which replaces the target only when
/// an explicit `close` finds every byte written and flushed; a failed write, or one abandoned by destroying
/// the file or opening another, leaves the old file as it was. One IceFile is used by one thread at a time.
class IceFile : public IceTSharedInstance<IceFile>
{
public:
    using SPtr = IceTSharedPointer<IceFile>;

    // Storage areas: where a name is looked for.
    /// The name is the path itself (relative to the current directory unless it begins with "/").
    static constexpr int32_t kAreaPath = 0;
    /// The executable's folder, files under their plain names (save files).
    static constexpr int32_t kAreaExecutable = 1;
    /// The data folder, files named by the MD5 digest of their logical path.
    static constexpr int32_t kAreaData = 2;

    static constexpr int32_t kModeRead = 0;
    static constexpr int32_t kModeWrite = 1;

    /// The data folder's name under the current directory.
    static constexpr std::string_view kDataFolderName = "Data";

    IceFile() = default;
    ~IceFile() override;
    IceFile(const IceFile&) = delete;
    IceFile& operator=(const IceFile&) = delete;

    /// Sets the data root (current directory + "/Data") and the executable folder, or the override's roots
    /// while one is set. Called once at start-up, before any worker thread reads them.
    static void initBasePaths();
    /// Roots that initBasePaths takes instead of the ones it finds, until cleared: a test runs the whole
    /// program on a data set and a save folder of its own. Sets both roots at once as well.
    static void setBasePathOverride(std::string dataRoot, std::string executableFolder);
    static void clearBasePathOverride();
    /// Sets both roots directly (start-up and tests); an empty root makes its area open nothing.
    static void setBasePaths(std::string dataRoot, std::string executableFolder);
    static const std::string& dataRoot();
    static const std::string& executableFolder();

    /// The logical path of a data name: "Addon:a:b" gives "DataAddon/a/b", "Patch:x" gives "Patch/x", any
    /// other name stands for itself. Fails on an "Addon:" name without both parts.
    [[nodiscard]] static bool logicalPath(std::string_view name, std::string& out);
    /// The file name a data name is stored under in the data folder: the MD5 digest of its logical path.
    [[nodiscard]] static bool dataFileName(std::string_view name, std::string& out);
    /// The path on disk of a name in a storage area. Fails on an unknown area, an area whose root is unset or
    /// a malformed data name.
    [[nodiscard]] static bool resolvePath(std::string_view name, int32_t area, std::string& out);

    /// Opens a name of a storage area for reading (kModeRead) or writing (kModeWrite); any other mode opens
    /// nothing. A file already open is closed first; a write not yet closed is discarded, as only close()
    /// can report whether it landed.
    [[nodiscard]] bool open(std::string_view name, int32_t area, int32_t mode);

    /// Reads exactly `count` bytes; fails (and the rest of `bytes` is unspecified) when fewer are there.
    [[nodiscard]] bool read(uint8_t* bytes, size_t count);
    /// Writes `count` bytes. A failure is remembered: `close` then discards the whole write.
    [[nodiscard]] bool write(const uint8_t* bytes, size_t count);

    /// Closes the file. For a write, flushes it to the disk and puts it in place of the target; false when
    /// anything failed, in which case the target is untouched. True when nothing was open.
    [[nodiscard]] bool close();

    /// The file's length in bytes: 0 when not open, -1 when it cannot be measured or does not fit.
    int32_t size() const;

    bool isOpen() const { return mStream != nullptr || mWriter.isOpen(); }

private:
    /// Closes a read and discards a write.
    void abandon();

    /// Set while reading.
    std::FILE* mStream = nullptr;
    /// Open while writing.
    IceHostTempFile mWriter;
};

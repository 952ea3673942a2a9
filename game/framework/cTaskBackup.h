#pragma once

#include "engine/core/IceTask.h"
#include "engine/platform/IceSStorageEng.h"
#include "game/framework/cSaveFile.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// Base of the tasks through which the scenes load and save the settings and play-through files. A task
/// runs its coroutines across frames while the storage engine reads and writes on its own threads, then
/// sets its done flag and result code (cSaveFile's codes) and idles until the scene ends it.
///
/// Files live in the save folder (IceFile::kAreaExecutable). A file is replaced only by a complete one, and
/// a record's dirty flag is cleared only by a write that reached the disk.
class cTaskBackup : public IceTask
{
public:
    static constexpr const char* kSystemFileName = "SystemData.bin";
    static constexpr int32_t kSlotCount = 8;
    static constexpr uint8_t kAllSlots = 0xFF;
    /// A damaged play-through file is kept beside its slot under this suffix before the slot is reset.
    static constexpr const char* kDamagedSuffix = ".bad";
    /// Longest file of the wrong length that is still read to be kept: anything longer is no save file.
    static constexpr int32_t kMaxKeptLength = 64 * 1024;

    struct IceCoArgssaveSystem : IceCoArgs
    {
        IceCoArgssaveSystem(bool onlyIfDirty, bool zeroChecksums)
            : onlyIfDirty(onlyIfDirty), zeroChecksums(zeroChecksums)
        {
        }
        bool onlyIfDirty;
        /// Both checksums 0: the file marks a set of files still being written.
        bool zeroChecksums;
        int32_t result = cSaveFile::kResultNotRun;
    };
    struct IceCoArgssaveGame : IceCoArgs
    {
        IceCoArgssaveGame(int32_t slot, bool onlyIfDirty) : slot(slot), onlyIfDirty(onlyIfDirty) {}
        int32_t slot;
        bool onlyIfDirty;
        int32_t result = cSaveFile::kResultNotRun;
    };
    struct IceCoArgsloadSystem : IceCoArgs
    {
        int32_t result = cSaveFile::kResultNotRun;
    };
    struct IceCoArgsloadGame : IceCoArgs
    {
        explicit IceCoArgsloadGame(int32_t slot) : slot(slot) {}
        int32_t slot;
        int32_t result = cSaveFile::kResultNotRun;
    };

    cTaskBackup() = default;
    /// A record whose write was still under way is marked dirty again: only a confirmed write cleans it.
    ~cTaskBackup() override;

    /// Sets done at once, then idles.
    bool main(IceContext& ctx, IceContext::Stack& st) override;

    bool saveSystem(IceContext& ctx, IceContext::Stack& st);
    bool saveGame(IceContext& ctx, IceContext::Stack& st);
    bool loadSystem(IceContext& ctx, IceContext::Stack& st);
    bool loadGame(IceContext& ctx, IceContext::Stack& st);

    /// "GameData00.bin" to "GameData07.bin".
    static std::string gameFileName(int32_t slot);

    bool isDone() const { return mDone != 0; }
    int32_t getResult() const { return mResult; }
    /// The version field of the last file loaded successfully.
    uint32_t getFileVersion() const { return mFileVersion; }
    /// The storage request the task is waiting on, if any: a caller that must not spin may wait for it.
    IceSStorageEng::IceRequest* pendingRequest() const { return mPending.get(); }

protected:
    /// Sets the result and done.
    void finish(int32_t result);

    uint8_t mDone = 0;
    int32_t mResult = cSaveFile::kResultNotRun;
    uint32_t mFileVersion = 0;

private:
    struct IceCoArgswriteFile : IceCoArgs
    {
        IceCoArgswriteFile(std::string name, std::vector<uint8_t> bytes)
            : name(std::move(name)), bytes(std::move(bytes))
        {
        }
        std::string name;
        std::vector<uint8_t> bytes;
        int32_t result = cSaveFile::kResultNotRun;
    };
    struct IceCoArgsreadFile : IceCoArgs
    {
        IceCoArgsreadFile(const cSaveFile::Format& format, std::string name, bool readShort)
            : format(format), name(std::move(name)), readShort(readShort)
        {
        }
        const cSaveFile::Format& format;
        std::string name;
        /// Read a file of the wrong length too (up to kMaxKeptLength), so that it can be kept.
        bool readShort;
        int32_t result = cSaveFile::kResultNotRun;
        std::vector<uint8_t> body;
        uint32_t version = 0;
        /// The bytes as read, whatever the result; null when nothing was read.
        IceSharedBuffer::SPtr raw;
    };

    /// Writes a whole file and waits for the disk: result 0 or 2.
    bool writeFile(IceContext& ctx, IceContext::Stack& st);
    /// Reads and checks a save file: result 0 with the plain body, or the failure's code.
    bool readFile(IceContext& ctx, IceContext::Stack& st);

    /// Marks a record clean while its image is written; confirm() ends the write: the record is marked
    /// dirty again unless it succeeded. Slot -1 is the system data.
    void beginWrite(int32_t slot);
    void confirmWrite(int32_t slot, bool written);

    IceTSharedPointer<IceSStorageEng::IceRequest> mPending;
    // Bit n: slot n's write is under way; bit kSlotCount: the system file's.
    uint32_t mUnconfirmed = 0;
};

/// Loads "SystemData.bin" into the system data and applies it.
class cTaskBackupSystemLoad : public cTaskBackup
{
public:
    bool main(IceContext& ctx, IceContext::Stack& st) override;

    /// The viewing mode "SystemData.bin" asks for (true: a window), read at once from the executable's
    /// folder: the window opens in it, before the game managers exist and long before the load above has
    /// run. A missing, damaged or newer file gives the defaults' mode (full screen), as that load does.
    static bool startsWindowed();
};

/// Loads the eight play-through files, each on its own: a missing file is an empty slot, a damaged one
/// resets only its record. The result is the first damage code (2-7) in slot order, else 0.
class cTaskBackupGameLoad : public cTaskBackup
{
public:
    cTaskBackupGameLoad() { mSlotResults.fill(cSaveFile::kResultNotRun); }
    bool main(IceContext& ctx, IceContext::Stack& st) override;

    int32_t getSlotResult(int32_t slot) const
    {
        return slot >= 0 && slot < kSlotCount ? mSlotResults[slot] : cSaveFile::kResultNotRun;
    }

private:
    std::array<int32_t, kSlotCount> mSlotResults;
};

/// Writes a fresh set: the system file with zero checksums (which no load accepts), the play-through files
/// of the slot mask, and the valid system file last, only when every slot was written; an interrupted set
/// is therefore found at the next start. The result is the first non-zero code.
class cTaskBackupCreate : public cTaskBackup
{
public:
    /// Bit n of `slots` writes slot n.
    explicit cTaskBackupCreate(uint8_t slots = kAllSlots) : mSlots(slots) {}
    bool main(IceContext& ctx, IceContext::Stack& st) override;

private:
    uint8_t mSlots;
};

/// Writes what is dirty: the system file and/or the play-through files. Every write is tried; the result
/// is the first non-zero code, or 8 when neither kind was asked for.
class cTaskBackupAutoSave : public cTaskBackup
{
public:
    cTaskBackupAutoSave(bool saveSystem, bool saveGames)
        : mSaveSystem(saveSystem ? 1 : 0), mSaveGames(saveGames ? 1 : 0)
    {
    }
    bool main(IceContext& ctx, IceContext::Stack& st) override;

private:
    uint8_t mSaveSystem;
    uint8_t mSaveGames;
};

/*
 * Saves and loads the system record and the game slot records as files through the storage engine,
 * each step run as a coroutine that yields until its asynchronous request is done. readFile and
 * writeFile do the file I/O and leave a result code in their argument block. saveSystem, saveGame,
 * loadSystem and loadGame wrap them with a record's image, and the derived tasks' main routines
 * chain those calls and report a single code through finish. beginWrite and confirmWrite keep the
 * mUnconfirmed bits, one per slot plus one for the system record, so a record whose write fails or
 * is cut short is marked dirty again.
 */
#include "game/framework/cTaskBackup.h"

#include "engine/core/IceCoroutine.h"
#include "engine/platform/IceFile.h"
#include "engine/platform/IceSFrameWindow.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sDataManager.h"

#include <cstdio>

namespace
{
cSystemData* systemData()
{
    // Null when no data manager exists; every caller checks for that before touching the record.
    return sDataManager::instance() != nullptr ? sDataManager::instance()->getSystemData() : nullptr;
}

cGameData* slotData(int32_t slot)
{
    // Only slots 0-7 are files: the record in use (a negative slot) may be the boss-rush record.
    if (slot < 0 || slot >= cTaskBackup::kSlotCount || sDataManager::instance() == nullptr)
    {
        return nullptr;
    }
    return sDataManager::instance()->getGameData(slot);
}

// Damage is the block of result codes from kResultIoError to kResultBadSize inclusive. loadGame
// keeps a copy of such a file, and the game-load task reports the first one.
bool isDamage(int32_t code)
{
    return code >= cSaveFile::kResultIoError && code <= cSaveFile::kResultBadSize;
}
} // namespace

std::string cTaskBackup::gameFileName(int32_t slot)
{
    char name[32];
    // The slot is zero-padded to two digits: slot 3 gives "GameData03.bin".
    std::snprintf(name, sizeof(name), "GameData%02d.bin", static_cast<int>(slot));
    return name;
}

namespace
{
void setRecordDirty(int32_t slot, bool dirty)
{
    // A negative slot stands for the system record, the same convention writeBit uses.
    if (slot < 0)
    {
        if (cSystemData* data = systemData())
        {
            data->setDirty(dirty);
        }
    }
    else if (cGameData* data = slotData(slot))
    {
        data->setDirty(dirty);
    }
}

uint32_t writeBit(int32_t slot)
{
    // Game slots take bits 0 to kSlotCount - 1 and the system record the bit just above them: slot
    // 2 gives bit 2, and slot -1 gives bit kSlotCount.
    return 1u << (slot < 0 ? cTaskBackup::kSlotCount : slot);
}
} // namespace

cTaskBackup::~cTaskBackup()
{
    // A write that was begun but never confirmed, because the task ended while it was pending,
    // leaves its record dirty so a later save tries again. Starting at -1 covers the system
    // record.
    for (int32_t slot = -1; slot < kSlotCount; ++slot)
    {
        if ((mUnconfirmed & writeBit(slot)) != 0)
        {
            setRecordDirty(slot, true);
        }
    }
}

void cTaskBackup::beginWrite(int32_t slot)
{
    // Clean from the moment the image is taken: a change made while the file is being written marks the
    // record dirty again, and that mark survives the write's success.
    setRecordDirty(slot, false);
    mUnconfirmed |= writeBit(slot);
}

void cTaskBackup::confirmWrite(int32_t slot, bool written)
{
    // The bit drops either way. Only a failed write raises dirty again, after beginWrite had
    // cleared it.
    mUnconfirmed &= ~writeBit(slot);
    if (!written)
    {
        setRecordDirty(slot, true);
    }
}

void cTaskBackup::finish(int32_t result)
{
    mResult = result;
    mDone = 1;
}

bool cTaskBackup::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The base task has nothing to do: it reports done at once and then yields on every turn
    // without ending.
    mDone = 1;
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cTaskBackup::writeFile(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceSStorageEng::IceWriter::SPtr writer;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgswriteFile);
    // Without a storage engine the write fails as an I/O error and no request is made.
    if (IceSStorageEng::instance() == nullptr)
    {
        args->result = cSaveFile::kResultIoError;
        ICE_CO_END();
    }
    lo->writer = IceSStorageEng::instance()->requestWrite(
        IceFile::kAreaExecutable, args->name, args->bytes.data(), static_cast<uint32_t>(args->bytes.size()));
    // mPending points at the request only while it is outstanding and is dropped as soon as the
    // wait ends.
    mPending = lo->writer.get();
    while (!lo->writer->isDone())
    {
        ICE_CO_YIELD();
    }
    mPending.reset();
    // The result depends only on the writer's error flag; the bytes are not read back.
    args->result = lo->writer->isError() ? cSaveFile::kResultIoError : cSaveFile::kResultOk;
    ICE_CO_END();
    ICE_CO_CLEANUP();
    // The cleanup part drops mPending as well, for runs that leave before the reset that follows
    // the wait.
    mPending.reset();
    ICE_CO_FINISH();
}

bool cTaskBackup::readFile(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t length = -1;
        IceSStorageEng::IceReader::SPtr reader;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsreadFile);
    {
        // The file is opened only to learn its size. The handle lives in this block alone, so it
        // is gone before the asynchronous read is requested.
        IceFile file;
        if (!file.open(args->name, IceFile::kAreaExecutable, IceFile::kModeRead))
        {
            // A file that cannot be opened counts as missing, not as damaged.
            args->result = cSaveFile::kResultMissing;
            ICE_CO_END();
        }
        lo->length = file.size();
    }
    // A file of the wrong length is not taken apart; it is read only to be kept, and only while it is small
    // enough to be a damaged save at all.
    if (lo->length != static_cast<int32_t>(cSaveFile::kFileSize) &&
        !(args->readShort && lo->length > 0 && lo->length <= kMaxKeptLength))
    {
        args->result = cSaveFile::kResultIoError;
        ICE_CO_END();
    }
    if (IceSStorageEng::instance() == nullptr)
    {
        args->result = cSaveFile::kResultIoError;
        ICE_CO_END();
    }
    lo->reader = IceSStorageEng::instance()->requestRead(IceFile::kAreaExecutable, args->name);
    mPending = lo->reader.get();
    while (!lo->reader->isDone())
    {
        ICE_CO_YIELD();
    }
    mPending.reset();
    // A finished read that has no buffer is treated as an I/O error.
    if (lo->reader->isError() || !lo->reader->data())
    {
        args->result = cSaveFile::kResultIoError;
        ICE_CO_END();
    }
    {
        const IceSharedBuffer& data = *lo->reader->data();
        const std::span<const uint8_t> bytes(data.data(), data.size());
        // check validates the bytes against the expected format and fills body and version. A
        // short file let through by readShort also arrives here, and check decides its code.
        args->result = cSaveFile::check(args->format, bytes, args->body, args->version);
    }
    // The raw buffer is kept whatever check returned, so loadGame can copy the bytes of a damaged
    // file.
    args->raw = lo->reader->data();
    ICE_CO_END();
    ICE_CO_CLEANUP();
    mPending.reset();
    ICE_CO_FINISH();
}

bool cTaskBackup::saveSystem(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<IceCoArgswriteFile> write;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgssaveSystem);
    {
        cSystemData* data = systemData();
        if (data == nullptr)
        {
            args->result = cSaveFile::kResultIoError;
            ICE_CO_END();
        }
        // The frame window's current mode is copied in before the dirty test. A mode change since
        // the last save therefore makes even an only-if-dirty save write the file.
        data->setWindowed(IceSFrameWindow::s_isWindowed != 0);
        if (args->onlyIfDirty && !data->isDirty())
        {
            args->result = cSaveFile::kResultOk;
            ICE_CO_END();
        }
        std::vector<uint8_t> body(cSystemData::kImageSize);
        (void)data->writeSaveImage(body);
        // Cleared before the write starts, as beginWrite describes.
        beginWrite(-1);
        // zeroChecksums goes to build. The creation task's first save asks for it to leave the
        // unfinished-set mark on disk.
        lo->write = new IceCoArgswriteFile(kSystemFileName,
                                           cSaveFile::build(cSaveFile::kSystem, body, args->zeroChecksums));
    }
    ICE_CO_CALL(&cTaskBackup::writeFile, lo->write);
    args->result = lo->write->result;
    confirmWrite(-1, args->result == cSaveFile::kResultOk);
    ICE_CO_FINISH();
}

bool cTaskBackup::saveGame(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<IceCoArgswriteFile> write;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgssaveGame);
    {
        // An invalid slot yields null and fails as an I/O error.
        cGameData* data = slotData(args->slot);
        if (data == nullptr)
        {
            args->result = cSaveFile::kResultIoError;
            ICE_CO_END();
        }
        if (args->onlyIfDirty && !data->isDirty())
        {
            args->result = cSaveFile::kResultOk;
            ICE_CO_END();
        }
        std::vector<uint8_t> body(cGameData::kImageSize);
        (void)data->writeSaveImage(body);
        beginWrite(args->slot);
        lo->write =
            new IceCoArgswriteFile(gameFileName(args->slot), cSaveFile::build(cSaveFile::kGame, body, false));
    }
    ICE_CO_CALL(&cTaskBackup::writeFile, lo->write);
    args->result = lo->write->result;
    confirmWrite(args->slot, args->result == cSaveFile::kResultOk);
    ICE_CO_FINISH();
}

bool cTaskBackup::loadSystem(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<IceCoArgsreadFile> read;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsloadSystem);
    // false: a system file of the wrong length is refused outright and never read just to be kept.
    lo->read = new IceCoArgsreadFile(cSaveFile::kSystem, kSystemFileName, false);
    ICE_CO_CALL(&cTaskBackup::readFile, lo->read);
    args->result = lo->read->result;
    if (args->result == cSaveFile::kResultOk)
    {
        cSystemData* data = systemData();
        // readSaveImage refuses an image whose format word is not 0, and the result becomes
        // kResultRefused. apply is then not called, so nothing is pushed to the application.
        if (data == nullptr || !data->readSaveImage(lo->read->body))
        {
            args->result = cSaveFile::kResultRefused;
        }
        else
        {
            data->apply();
            // mFileVersion is set only by a successful load.
            mFileVersion = lo->read->version;
        }
    }
    ICE_CO_FINISH();
}

bool cTaskBackup::loadGame(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<IceCoArgsreadFile> read;
        IceTSharedPointer<IceCoArgswriteFile> keep;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsloadGame);
    // The slot is checked before any file access, so an invalid slot reads nothing.
    if (slotData(args->slot) == nullptr)
    {
        args->result = cSaveFile::kResultIoError;
        ICE_CO_END();
    }
    // true: a short file for this slot may still be read, so that its bytes can be kept.
    lo->read = new IceCoArgsreadFile(cSaveFile::kGame, gameFileName(args->slot), true);
    ICE_CO_CALL(&cTaskBackup::readFile, lo->read);
    args->result = lo->read->result;
    {
        // The record is looked up again after the read, which spans several turns, instead of
        // holding a pointer across the yield.
        cGameData* data = slotData(args->slot);
        if (data == nullptr)
        {
            args->result = cSaveFile::kResultIoError;
        }
        else if (args->result == cSaveFile::kResultOk)
        {
            if (data->readSaveImage(lo->read->body))
            {
                mFileVersion = lo->read->version;
            }
            else
            {
                args->result = cSaveFile::kResultRefused;
            }
        }
        else
        {
            // Any other result, missing and damaged alike, leaves the slot reset to an empty
            // record.
            data->reset();
        }
    }
    // A damaged file is about to be replaced by the empty slot's: its bytes are kept beside it first. There
    // is no rename, so the copy is written anew.
    if (isDamage(args->result) && lo->read->raw)
    {
        lo->keep = new IceCoArgswriteFile(
            gameFileName(args->slot) + kDamagedSuffix,
            std::vector<uint8_t>(lo->read->raw->data(), lo->read->raw->data() + lo->read->raw->size()));
        // The read's block and its body are released before the copy is written. The bytes already
        // sit in the new vector.
        lo->read = nullptr;
        // The copy's own result is not looked at, so args->result stays the damage code.
        ICE_CO_CALL(&cTaskBackup::writeFile, lo->keep);
    }
    ICE_CO_FINISH();
}

bool cTaskBackupSystemLoad::startsWindowed()
{
    // A local record, separate from the data manager's, filled by a synchronous read that never
    // yields.
    cSystemData record;
    IceFile file;
    std::vector<uint8_t> bytes(cSaveFile::kFileSize);
    std::vector<uint8_t> body;
    uint32_t version = 0;
    // The file must exist, hold exactly kFileSize bytes, read in full and pass check. Otherwise
    // the record keeps its defaults.
    if (file.open(kSystemFileName, IceFile::kAreaExecutable, IceFile::kModeRead) &&
        file.size() == static_cast<int32_t>(cSaveFile::kFileSize) && file.read(bytes.data(), bytes.size()) &&
        cSaveFile::check(cSaveFile::kSystem, bytes, body, version) == cSaveFile::kResultOk)
    {
        // An image it cannot take leaves the defaults.
        (void)record.readSaveImage(body);
    }
    return record.isWindowed();
}

bool cTaskBackupSystemLoad::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<IceCoArgsloadSystem> load;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    lo->load = new IceCoArgsloadSystem;
    ICE_CO_CALL(&cTaskBackup::loadSystem, lo->load);
    // The load result passes unchanged to finish.
    finish(lo->load->result);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cTaskBackupGameLoad::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t slot = 0;
        int32_t firstDamage = cSaveFile::kResultOk;
        IceTSharedPointer<IceCoArgsloadGame> load;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Slots load one after another, and each result is kept in mSlotResults.
    for (lo->slot = 0; lo->slot < kSlotCount; ++lo->slot)
    {
        lo->load = new IceCoArgsloadGame(lo->slot);
        ICE_CO_CALL(&cTaskBackup::loadGame, lo->load);
        mSlotResults[lo->slot] = lo->load->result;
        // Only the first code in the damage range is reported. Other failures do not replace
        // kResultOk.
        if (lo->firstDamage == cSaveFile::kResultOk && isDamage(lo->load->result))
        {
            lo->firstDamage = lo->load->result;
        }
    }
    finish(lo->firstDamage);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cTaskBackupCreate::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t slot = 0;
        int32_t firstFailure = cSaveFile::kResultOk;
        IceTSharedPointer<IceCoArgssaveSystem> system;
        IceTSharedPointer<IceCoArgssaveGame> game;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The first save ignores dirty and writes the system file with zeroed checksums, which is the
    // mark of an unfinished set.
    lo->system = new IceCoArgssaveSystem(false, true);
    ICE_CO_CALL(&cTaskBackup::saveSystem, lo->system);
    // Without the mark of an unfinished set on disk, writing the slots could leave an older valid system file
    // beside a half-written set.
    lo->firstFailure = lo->system->result;
    if (lo->firstFailure == cSaveFile::kResultOk)
    {
        for (lo->slot = 0; lo->slot < kSlotCount; ++lo->slot)
        {
            // mSlots selects slots by bit: a value of 0b101 writes slots 0 and 2.
            if ((mSlots >> lo->slot & 1u) != 0)
            {
                lo->game = new IceCoArgssaveGame(lo->slot, false);
                ICE_CO_CALL(&cTaskBackup::saveGame, lo->game);
                // Every selected slot is still written after a failure; only the first failure is
                // kept.
                if (lo->firstFailure == cSaveFile::kResultOk)
                {
                    lo->firstFailure = lo->game->result;
                }
            }
        }
    }
    // The final system save, with real checksums, replaces the mark only after every selected slot
    // was written.
    if (lo->firstFailure == cSaveFile::kResultOk)
    {
        lo->system = new IceCoArgssaveSystem(false, false);
        ICE_CO_CALL(&cTaskBackup::saveSystem, lo->system);
        lo->firstFailure = lo->system->result;
    }
    else if (systemData() != nullptr)
    {
        // The system file on disk is the unfinished-set mark, not this record.
        systemData()->setDirty(true);
    }
    finish(lo->firstFailure);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cTaskBackupAutoSave::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t slot = 0;
        int32_t result = cSaveFile::kResultNotRun;
        IceTSharedPointer<IceCoArgssaveSystem> system;
        IceTSharedPointer<IceCoArgssaveGame> game;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // kResultNotRun remains only when neither save was asked for.
    if (mSaveSystem != 0 || mSaveGames != 0)
    {
        lo->result = cSaveFile::kResultOk;
    }
    if (mSaveSystem != 0)
    {
        // Only a dirty system record is written, which includes one whose window mode just
        // changed.
        lo->system = new IceCoArgssaveSystem(true, false);
        ICE_CO_CALL(&cTaskBackup::saveSystem, lo->system);
        // The system result replaces kResultOk directly. A system failure then keeps later slot
        // results from being reported.
        lo->result = lo->system->result;
    }
    if (mSaveGames != 0)
    {
        for (lo->slot = 0; lo->slot < kSlotCount; ++lo->slot)
        {
            // Every slot is tried, and each one saves only if its record is dirty.
            lo->game = new IceCoArgssaveGame(lo->slot, true);
            ICE_CO_CALL(&cTaskBackup::saveGame, lo->game);
            if (lo->result == cSaveFile::kResultOk)
            {
                lo->result = lo->game->result;
            }
        }
    }
    finish(lo->result);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

#pragma once

// Resource updaters: small tasks, one per file request, that find or create a file's resource in the resource
// pool, have the storage engine read the file on a worker thread, poll the read once a frame and turn the
// bytes into the resource. Game code keeps a handle to each updater and polls its resource's ready byte.
//
// The family lives in the platform layer because the sound loader, which belongs to the sound engine, is one
// of its members; the loaders of the world's file types derive from IceResUpdaterLoad.

#include "engine/core/IceRes.h"
#include "engine/core/IceSharedBuffer.h"
#include "engine/core/IceTask.h"
#include "engine/core/IceVariant.h"
#include "engine/platform/IceSStorageEng.h"
#include "engine/platform/IceScrambler.h"

#include <cstdint>
#include <string_view>

class IceInflater;
class IceTaskNode;

/// A resource made from one data file. The file's data comes first; resource classes add their own handles
/// (textures, mesh sets) after it.
class IceResFile : public IceRes
{
public:
    using SPtr = IceTSharedPointer<IceResFile>;

    /// Starts empty; the name is the file's base name, the pool key.
    explicit IceResFile(std::string_view name) : IceRes(name) {}

    /// The parsed file data; null until loaded and after a failed load.
    const IceSharedBuffer::SPtr& data() const { return mData; }
    void setData(const IceSharedBuffer::SPtr& data) { mData = data; }

    /// Drops the data and every handle, so users find nothing in the resource. A resource class with handles
    /// of its own drops them and then calls this.
    virtual void clear() { mData.reset(); }

private:
    IceSharedBuffer::SPtr mData;
};

/// Base of every loader. Its own main does nothing and ends at its first run.
class IceResUpdater : public IceTask
{
public:
    using SPtr = IceTSharedPointer<IceResUpdater>;

    IceResUpdater() = default;
    ~IceResUpdater() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;

    /// 1 when the file could not be read or its bytes were refused (the resource is then empty and ready);
    /// 0 otherwise.
    int32_t failed() const { return mFailed; }

    /// Where asynchronous loaders hang: the application's root task, whose tree is walked every frame. Set
    /// by the application when it makes its root task and cleared before that task goes; borrowed.
    static void setRootTask(IceTaskNode* root);
    static IceTaskNode* rootTask();

    /// The pool key of a file name: the name hash of its base name, so "Patch:Fade.osb" and "Fade.osb" share
    /// one resource.
    static uint32_t poolKey(std::string_view name);

protected:
    /// Asynchronous: attaches this loader under the root task (not at all when none is set: then whoever
    /// holds the loader updates it). Otherwise updates the loader here until it has finished, so the caller
    /// goes on with the resource loaded; the loader is then never attached.
    void startUpdating(bool asynchronous);

    void setFailed() { mFailed = 1; }

    /// Between two updates of a loader that is not asynchronous: blocks until the next update has something
    /// to do. This one gives up the processor once.
    virtual void waitForWork();

private:
    int32_t mFailed = 0;
};

/// The loader of a data file read whole, descrambled with its type's key, inflated when the type is stored
/// compressed, and parsed into an IceResFile. A loader class gives its kind, creates its resource class and
/// parses; everything else is here.
class IceResUpdaterLoad : public IceResUpdater
{
public:
    using SPtr = IceTSharedPointer<IceResUpdaterLoad>;

    /// How a file type is stored.
    struct Kind
    {
        std::string_view key;
        /// A little-endian u32 uncompressed size and a zlib stream, rather than the plain bytes.
        bool inflated;
        /// Appended to the caller's name to make the file's name, for a type whose callers name its files
        /// without their extension; the pool key stays the name as given.
        std::string_view extension;
        /// The longest file of the type; a longer one is refused before it is read.
        uint32_t maxFileBytes;
    };

    /// The longest compressed file worth reading: the size field and a zlib stream of at most
    /// IceSharedBuffer::kMaxInflatedSize bytes, with room for deflate's worst case on bytes that do not
    /// compress (stored blocks add 5 bytes per 64 KiB, the stream 6 bytes of header and checksum).
    static constexpr uint32_t kMaxCompressedFileBytes =
        IceSharedBuffer::kMaxInflatedSize + (IceSharedBuffer::kMaxInflatedSize >> 10) + 64;
    /// Placement files: a few thousand placements of some tens of bytes each make a large stage.
    static constexpr uint32_t kMaxPlacementFileBytes = 16u << 20;
    /// Sound groups: the deflated sampled sounds, instrument banks and songs of a stage or of the whole game
    /// take a few megabytes; every sampled sound expands again when it is loaded.
    static constexpr uint32_t kMaxSoundGroupFileBytes = 64u << 20;

    static constexpr Kind kKindSpriteSet{IceScrambler::kKeySpriteSet, true, "", kMaxCompressedFileBytes};
    static constexpr Kind kKindScrollMap{IceScrambler::kKeyScrollMap, true, "", kMaxCompressedFileBytes};
    static constexpr Kind kKindPlacement{IceScrambler::kKeyPlacement, false, "", kMaxPlacementFileBytes};
    static constexpr Kind kKindBitmapFont{IceScrambler::kKeyBitmapFont, true, "", kMaxCompressedFileBytes};
    static constexpr Kind kKindTextTable{IceScrambler::kKeyTextTable, true, "", kMaxCompressedFileBytes};
    /// Sound groups: scrambled, each sampled sound deflated on its own.
    static constexpr Kind kKindSoundGroup{IceScrambler::kKeySound, false, ".bigrp", kMaxSoundGroupFileBytes};

    ~IceResUpdaterLoad() override;

    /// Polls the read once a frame; then descrambles, inflates, parses and sets the ready byte.
    bool main(IceContext& ctx, IceContext::Stack& st) override;

    /// The name as the caller gave it, any "Patch:" or "Addon:" prefix included.
    const IceVariant& fileName() const { return mFileName; }
    /// The pooled resource this loader found or created; never null once the loader class is constructed.
    IceRes* resource() const { return mResource.get(); }
    /// The read request; null when the resource was found in the pool.
    const IceSStorageEng::IceReader::SPtr& request() const { return mRequest; }

    /// Turns a whole file's bytes as read into what parse takes: descrambles them in place with the kind's
    /// key, then, for a compressed kind, inflates them into a new buffer. Null when the body does not
    /// inflate.
    static IceSharedBuffer::SPtr decode(const Kind& kind, IceSharedBuffer::SPtr bytes);

protected:
    IceResUpdaterLoad(const Kind& kind, std::string_view name);

    /// Called once, last, by the loader class's constructor: finds the resource in the pool or creates it and
    /// requests the read, then hangs the loader under the root task or, when not asynchronous, loads it at
    /// once. A pool hit requests nothing and leaves the loader idle: the resource's own loader sets its
    /// ready byte.
    void start(bool asynchronous);

    /// A new, empty resource of the loader's class named `baseName`.
    virtual IceResFile* createResource(std::string_view baseName) = 0;

    /// Parses the decoded bytes into `resource`, which this loader created with createResource. On false the
    /// loader empties the resource with IceResFile::clear; it is marked ready either way. The bytes are
    /// untrusted: a parser reads them only through bounds-checked readers.
    virtual bool parse(IceResFile& resource, const IceSharedBuffer::SPtr& bytes) = 0;

    /// For a compressed kind, parses the body as it is expanded. This one expands it whole into one buffer
    /// and hands that to parse; a loader that keeps pieces of a large file in buffers of their own expands
    /// them straight there instead. The body is whole only once `body.finish()` has returned true: a parser
    /// calls it before it fills the resource, and the loader calls it after the parser in any case.
    virtual bool parseInflated(IceResFile& resource, IceInflater& body);

    /// Sleeps until the read is done, rather than polling it.
    void waitForWork() override;

private:
    void finishLoad();
    /// One line on the error output naming the file and the path searched for it.
    void reportFailure(bool unread) const;

    IceSStorageEng::IceReader::SPtr mRequest;
    IceRes::SPtr mResource;
    IceVariant mFileName;
    Kind mKind;
};

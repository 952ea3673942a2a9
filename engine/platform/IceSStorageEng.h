#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceSharedBuffer.h"
#include "engine/platform/IceThread.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// Reads and writes whole files on worker threads, one thread per request.
///
/// A request is polled by its owner, once a frame: when isDone() turns true, isError() and the data are
/// final. A request stays alive while its thread uses it, even when its owner lets go of it. Requests are
/// made on the main thread; several may run at once, in no guaranteed order. The engine waits for every
/// request still running when it is destroyed.
class IceSStorageEng : public IceTSingleton<IceSStorageEng>
{
public:
    /// What reads and writes share: the file's name and area, the bytes, the thread and the two flags.
    class IceRequest : public IceTSharedInstanceAtomic<IceRequest>
    {
    public:
        ~IceRequest() override = default;
        IceRequest(const IceRequest&) = delete;
        IceRequest& operator=(const IceRequest&) = delete;

        /// Set, with release ordering, after everything else the request writes.
        bool isDone() const { return mDone.load(std::memory_order_acquire) != 0; }
        /// Meaningful once isDone() is true.
        bool isError() const { return mError.load(std::memory_order_relaxed) != 0; }
        /// Blocks the calling thread until the request is done.
        void waitDone() const;

        const std::string& path() const { return mPath; }
        int32_t area() const { return mArea; }

    protected:
        IceRequest(int32_t area, std::string_view path);

        /// The request's work, on its worker thread; false reports an error.
        virtual bool run() = 0;

        IceSharedBuffer::SPtr mData;

    private:
        friend class IceSStorageEng;

        static bool threadBody(void* argument);
        static void threadFinish(void* argument);
        /// Starts the worker thread. A thread that cannot be made finishes the request with an error, and
        /// start returns false.
        bool start();
        void finish();

        IceTSharedPointer<IceRequest> mRunning;
        std::string mPath;
        int32_t mArea;
        IceThread::SPtr mThread;
        std::atomic<uint8_t> mError{0};
        std::atomic<uint8_t> mDone{0};
    };

    /// Reads a whole file into a shared buffer.
    class IceReader : public IceRequest
    {
    public:
        using SPtr = IceTSharedPointer<IceReader>;

        /// A file longer than `maxBytes` is an error, found before anything is allocated for it.
        IceReader(int32_t area, std::string_view path, uint32_t maxBytes = kNoSizeLimit)
            : IceRequest(area, path), mMaxBytes(maxBytes)
        {
        }

        /// The file's bytes once done without error; null before, on error, and after releaseData().
        const IceSharedBuffer::SPtr& data() const { return mData; }
        void releaseData() { mData.reset(); }

    protected:
        bool run() override;

    private:
        uint32_t mMaxBytes;
    };

    /// Writes a private copy of the caller's bytes to a file; the old file is replaced only by a complete
    /// one.
    class IceWriter : public IceRequest
    {
    public:
        using SPtr = IceTSharedPointer<IceWriter>;

        IceWriter(int32_t area, std::string_view path, const uint8_t* bytes, uint32_t count);

    protected:
        bool run() override;
    };

    /// Any file a 32-bit size can describe.
    static constexpr uint32_t kNoSizeLimit = 0xFFFFFFFFu;

    IceSStorageEng() = default;
    ~IceSStorageEng() override;
    IceSStorageEng(const IceSStorageEng&) = delete;
    IceSStorageEng& operator=(const IceSStorageEng&) = delete;

    /// Starts reading a file of a storage area (see IceFile). A file longer than `maxBytes` is refused
    /// without being read: the request ends with an error.
    IceReader::SPtr requestRead(int32_t area, std::string_view path, uint32_t maxBytes = kNoSizeLimit);
    /// Starts writing `count` bytes to a file of a storage area. The bytes are copied before this returns.
    IceWriter::SPtr requestWrite(int32_t area, std::string_view path, const uint8_t* bytes, uint32_t count);

    /// Waits until every request started so far has ended (a test harness that steps frames on a fake clock
    /// uses it, so that a file takes the same number of frames however busy the machine is).
    void waitForRequests();

private:
    void startRequest(IceRequest& request);

    // The threads of requests that may still run, so shutdown can wait for them.
    std::vector<IceThread::SPtr> mThreads;
};

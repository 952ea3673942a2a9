#include "engine/platform/IceSStorageEng.h"

#include "engine/platform/IceFile.h"

#include <algorithm>
#include <cstring>

IceSStorageEng::IceRequest::IceRequest(int32_t area, std::string_view path) : mPath(path), mArea(area) {}

void IceSStorageEng::IceRequest::waitDone() const
{
    mDone.wait(0, std::memory_order_acquire);
}

bool IceSStorageEng::IceRequest::threadBody(void* argument)
{
    auto* request = static_cast<IceRequest*>(argument);
    request->mError.store(request->run() ? 0 : 1, std::memory_order_relaxed);
    return true;
}

void IceSStorageEng::IceRequest::threadFinish(void* argument)
{
    static_cast<IceRequest*>(argument)->finish();
}

bool IceSStorageEng::IceRequest::start()
{
    // Only a body that ran to success clears the error, so a request ended before its body ran reports it.
    mError.store(1, std::memory_order_relaxed);
    mDone.store(0, std::memory_order_relaxed);
    mRunning = this;
    mThread =
        new IceThread(&IceRequest::threadBody, &IceRequest::threadFinish, this, IceThread::kPriorityNormal);
    if (!mThread->start())
    {
        // Reported like any failed request, so a caller that waits for done is not left waiting forever.
        finish();
        return false;
    }
    return true;
}

void IceSStorageEng::IceRequest::finish()
{
    mDone.store(1, std::memory_order_release);
    mDone.notify_all();
    // May delete this request when its owner has already let go; nothing follows.
    mRunning.reset();
}

bool IceSStorageEng::IceReader::run()
{
    IceFile file;
    if (!file.open(path(), area(), IceFile::kModeRead))
    {
        return false;
    }
    const int32_t length = file.size();
    if (length < 0 || static_cast<uint32_t>(length) > mMaxBytes)
    {
        return false;
    }
    IceSharedBuffer::SPtr buffer(new IceSharedBuffer(static_cast<uint32_t>(length)));
    if (!file.read(buffer->data(), buffer->size()))
    {
        return false;
    }
    mData = buffer;
    return true;
}

IceSStorageEng::IceWriter::IceWriter(int32_t area, std::string_view path, const uint8_t* bytes,
                                     uint32_t count)
    : IceRequest(area, path)
{
    mData = new IceSharedBuffer(count);
    if (count != 0)
    {
        std::memcpy(mData->data(), bytes, count);
    }
}

bool IceSStorageEng::IceWriter::run()
{
    IceFile file;
    if (!file.open(path(), area(), IceFile::kModeWrite))
    {
        return false;
    }
    const bool written = file.write(mData->data(), mData->size());
    return file.close() && written;
}

IceSStorageEng::~IceSStorageEng()
{
    // Requests are waited for, not stopped: a stop could end a request before it has run, and a save that
    // never happens must not look like one that did.
    waitForRequests();
}

void IceSStorageEng::waitForRequests()
{
    for (IceThread::SPtr& thread : mThreads)
    {
        thread->wait();
    }
    mThreads.clear();
}

IceSStorageEng::IceReader::SPtr IceSStorageEng::requestRead(int32_t area, std::string_view path,
                                                            uint32_t maxBytes)
{
    IceReader::SPtr request(new IceReader(area, path, maxBytes));
    startRequest(*request);
    return request;
}

IceSStorageEng::IceWriter::SPtr IceSStorageEng::requestWrite(int32_t area, std::string_view path,
                                                             const uint8_t* bytes, uint32_t count)
{
    IceWriter::SPtr request(new IceWriter(area, path, bytes, count));
    startRequest(*request);
    return request;
}

void IceSStorageEng::startRequest(IceRequest& request)
{
    std::erase_if(mThreads, [](const IceThread::SPtr& thread) { return !thread->isRunning(); });
    if (request.start())
    {
        mThreads.push_back(request.mThread);
    }
}

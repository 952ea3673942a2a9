#include "engine/platform/IceResUpdater.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceInflater.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceSResPool.h"
#include "engine/core/IceTaskNode.h"
#include "engine/platform/IceFile.h"
#include "engine/platform/IceTextConv.h"

#include <cassert>
#include <cstdio>
#include <span>
#include <string>
#include <thread>

namespace
{
IceTaskNode* sRootTask = nullptr;
} // namespace

// ---- the base

bool IceResUpdater::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceTask::IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceTask::IceCoArgs);
    ICE_CO_FINISH();
}

void IceResUpdater::setRootTask(IceTaskNode* root)
{
    sRootTask = root;
}

IceTaskNode* IceResUpdater::rootTask()
{
    return sRootTask;
}

uint32_t IceResUpdater::poolKey(std::string_view name)
{
    return IceNameHash(IceTextConv::baseName(name));
}

void IceResUpdater::startUpdating(bool asynchronous)
{
    if (asynchronous)
    {
        if (sRootTask != nullptr)
        {
            sRootTask->addChildTask(this);
        }
        return;
    }
    while (!update())
    {
        waitForWork();
    }
}

void IceResUpdater::waitForWork()
{
    std::this_thread::yield();
}

// ---- loaders of data files

IceResUpdaterLoad::IceResUpdaterLoad(const Kind& kind, std::string_view name)
    : mFileName(std::string(name).c_str()), mKind(kind)
{
}

IceResUpdaterLoad::~IceResUpdaterLoad() = default;

void IceResUpdaterLoad::start(bool asynchronous)
{
    const std::string_view name(mFileName.getText(), mFileName.byteLength());
    if (IceSResPool* pool = IceSResPool::instance())
    {
        if (IceRes* found = pool->findResource(poolKey(name)))
        {
            mResource = found;
            return;
        }
    }
    IceResFile* res = createResource(IceTextConv::baseName(name));
    mResource = res;
    res->setReady(0);

    IceSStorageEng* storage = IceSStorageEng::instance();
    assert(storage != nullptr && "loaders need the storage engine");
    if (storage == nullptr)
    {
        setFailed();
        res->setReady(1);
        return;
    }
    mRequest = storage->requestRead(IceFile::kAreaData, std::string(name).append(mKind.extension),
                                    mKind.maxFileBytes);
    startUpdating(asynchronous);
}

bool IceResUpdaterLoad::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceTask::IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceTask::IceCoArgs);
    // A loader that found its resource in the pool has nothing to wait for; the resource is not its own.
    if (mRequest)
    {
        while (!mRequest->isDone())
        {
            ICE_CO_YIELD();
        }
        finishLoad();
    }
    ICE_CO_FINISH();
}

void IceResUpdaterLoad::waitForWork()
{
    if (mRequest)
    {
        mRequest->waitDone();
        return;
    }
    IceResUpdater::waitForWork();
}

IceSharedBuffer::SPtr IceResUpdaterLoad::decode(const Kind& kind, IceSharedBuffer::SPtr bytes)
{
    if (!bytes)
    {
        return {};
    }
    IceScrambler::descrambleData(kind.key, std::span<uint8_t>(bytes->data(), bytes->size()));
    if (!kind.inflated)
    {
        return bytes;
    }
    IceSharedBuffer::SPtr plain;
    if (!IceSharedBuffer::createInflated(plain, bytes->data(), bytes->size()))
    {
        return {};
    }
    return plain;
}

bool IceResUpdaterLoad::parseInflated(IceResFile& resource, IceInflater& body)
{
    IceSharedBuffer::SPtr plain(new IceSharedBuffer(body.size()));
    return body.read(plain->data(), plain->size()) && body.finish() && parse(resource, plain);
}

void IceResUpdaterLoad::finishLoad()
{
    assert(dynamic_cast<IceResFile*>(mResource.get()) != nullptr);
    // Only the loader that created the resource requests a read, so the resource is of its class.
    IceResFile& res = static_cast<IceResFile&>(*mResource);
    bool loaded = false;
    IceSharedBuffer::SPtr bytes;
    if (!mRequest->isError())
    {
        bytes = mRequest->data();
    }
    mRequest->releaseData();
    if (bytes)
    {
        IceScrambler::descrambleData(mKind.key, std::span<uint8_t>(bytes->data(), bytes->size()));
        if (mKind.inflated)
        {
            IceInflater body(bytes->data(), bytes->size());
            // A parser that stopped short of the end has not seen the stream's checksum yet.
            loaded = body.ok() && parseInflated(res, body) && body.finish();
        }
        else
        {
            loaded = parse(res, bytes);
        }
    }
    if (!loaded)
    {
        // A file that was read but refused is as unusable as one that was never there.
        setFailed();
        res.clear();
        reportFailure(!bytes);
    }
    res.setReady(1);
}

void IceResUpdaterLoad::reportFailure(bool unread) const
{
    // The player sees the logical name and the file the data folder was searched for, so a missing or damaged
    // data set can be told apart from a missing name in the game.
    const std::string name = std::string(mFileName.getText()).append(mKind.extension);
    std::string path;
    if (!IceFile::resolvePath(name, IceFile::kAreaData, path))
    {
        path = "no data folder";
    }
    std::fprintf(stderr, "data file %s: %s (%s)\n", unread ? "missing or unreadable" : "refused",
                 name.c_str(), path.c_str());
}

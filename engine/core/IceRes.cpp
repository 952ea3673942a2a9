#include "engine/core/IceRes.h"

#include "engine/core/IceNameHash.h"
#include "engine/core/IceSResPool.h"

#include <mutex>

namespace
{
// Serials identify device objects in the graphics state cache, so they stay unique across engine restarts
// within one process; resources may be made on worker threads, hence the lock.
int32_t nextSerial()
{
    static std::mutex lock;
    static int32_t counter = 0;
    std::lock_guard<std::mutex> guard(lock);
    return ++counter;
}
} // namespace

IceRes::IceRes(std::string_view name)
    : mName(name), mNameHash(name.empty() ? 0 : IceNameHash(name)), mSerial(nextSerial())
{
    if (IceSResPool* pool = IceSResPool::instance())
    {
        pool->addResource(*this);
    }
}

IceRes::~IceRes()
{
    if (IceSResPool* pool = IceSResPool::instance())
    {
        pool->removeResource(*this);
    }
}

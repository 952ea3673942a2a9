/*
 * Maintains the pool's two indexes as resources come and go, and forwards device events to every
 * registered resource.
 */
#include "engine/core/IceSResPool.h"

#include "engine/core/IceRes.h"

void IceSResPool::addResource(IceRes& res)
{
    if (!res.name().empty())
    {
        mByName[res.nameHash()] = &res;
    }
    mRegistry.insert(&res);
}

void IceSResPool::removeResource(IceRes& res)
{
    if (!res.name().empty())
    {
        auto it = mByName.find(res.nameHash());
        // Guards against removing another resource's entry. If A and then B share a hash, B holds
        // the entry, and destroying A leaves it.
        if (it != mByName.end() && it->second == &res)
        {
            mByName.erase(it);
        }
    }
    mRegistry.erase(&res);
}

IceRes* IceSResPool::findResource(uint32_t hash) const
{
    auto it = mByName.find(hash);
    return it == mByName.end() ? nullptr : it->second;
}

void IceSResPool::onDeviceLost()
{
    // The set orders pointers by address, so calls follow address order, not creation order.
    for (IceRes* res : mRegistry)
    {
        res->onDeviceLost();
    }
}

void IceSResPool::onDeviceReset()
{
    for (IceRes* res : mRegistry)
    {
        res->onDeviceReset();
    }
}

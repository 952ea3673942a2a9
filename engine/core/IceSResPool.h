#pragma once

#include "engine/core/IceShared.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>

class IceRes;

/// Knows every live resource: by name hash (named ones only, at most one per hash) and in a registry of all,
/// for the device-lost and device-reset walks. Main thread only; takes no lock.
class IceSResPool : public IceTSingleton<IceSResPool>
{
public:
    IceSResPool() = default;

    /// Called by the IceRes constructor. A later resource with the same name hash takes the by-name entry.
    void addResource(IceRes& res);
    /// Called by the IceRes destructor. The by-name entry goes only when it is this resource's, so a
    /// survivor of the same name stays findable.
    void removeResource(IceRes& res);
    /// The resource registered under `hash`, or null. Use the pointer at once or turn it into a handle.
    IceRes* findResource(uint32_t hash) const;

    /// Calls IceRes::onDeviceLost of every live resource, once each.
    void onDeviceLost();
    /// Calls IceRes::onDeviceReset of every live resource, once each.
    void onDeviceReset();

    size_t resourceCount() const { return mRegistry.size(); }
    bool isRegistered(const IceRes& res) const { return mRegistry.count(const_cast<IceRes*>(&res)) != 0; }

private:
    std::map<uint32_t, IceRes*> mByName;
    std::set<IceRes*> mRegistry;
};

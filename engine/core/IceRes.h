#pragma once

#include "engine/core/IceShared.h"

#include <cstdint>
#include <string>
#include <string_view>

/// Base of every loaded or device resource. A resource is known to the resource pool from the end of its
/// constructor to the start of its destructor; the pool never owns it.
class IceRes : public IceTSharedInstanceAtomic<IceRes>
{
public:
    using SPtr = IceTSharedPointer<IceRes>;

    /// `name` is the pool key text (a file's base name); an empty name registers the resource without a
    /// by-name entry. Takes the next process-wide serial number, the first being 1.
    explicit IceRes(std::string_view name = {});
    ~IceRes() override;
    IceRes(const IceRes&) = delete;
    IceRes& operator=(const IceRes&) = delete;

    /// Called for every live resource before the graphics device is reset: release what the reset destroys.
    virtual void onDeviceLost() {}
    /// Called for every live resource after a successful reset, inside the command executor.
    virtual void onDeviceReset() {}

    const std::string& name() const { return mName; }
    /// The pool key: the name hash of the name (0 for an unnamed resource, which is never looked up).
    uint32_t nameHash() const { return mNameHash; }
    int32_t serial() const { return mSerial; }
    /// 1 when usable; a loader holds it at 0 while its file is being read and parsed.
    uint8_t ready() const { return mReady; }
    void setReady(uint8_t ready) { mReady = ready; }

private:
    std::string mName;
    uint32_t mNameHash;
    int32_t mSerial;
    uint8_t mReady = 1;
};

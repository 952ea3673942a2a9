#pragma once

// Sound groups: a bank of sounds the game loads and releases as a unit ("GROUP_COMMON" for the whole game,
// one group per stage). While a group is loaded its sounds are in the sound engine's table and play by their
// name hash; when the last holder lets go, the next sound update stops them and takes them out.

#include "engine/platform/IceResUpdater.h"
#include "engine/platform/IceSSoundEng.h"
#include "engine/platform/IceSoundFile.h"

#include <string_view>

/// A loaded sound group, named by the group's base name. Its data is the descrambled group file; its bank
/// the entries read from it. Main thread.
class IceSSoundEng::IceResSound : public IceResFile
{
public:
    using SPtr = IceTSharedPointer<IceResSound>;

    explicit IceResSound(std::string_view name) : IceResFile(name) {}
    /// Queues the bank for removal from the sound engine's table.
    ~IceResSound() override;

    /// Reads the bank from a descrambled group file and enters its sounds into the sound engine's table (when
    /// the engine exists). False, the resource left as it was, when the reader refuses the file.
    [[nodiscard]] bool loadBank(const IceSharedBuffer::SPtr& bytes);

    /// Queues the bank for removal, then drops it and the data.
    void clear() override;

    /// Null until loaded and after a failed load.
    const IceSoundBankData::SPtr& bank() const { return mBank; }

private:
    void releaseBank();

    IceSoundBankData::SPtr mBank;
};

/// The loader of a sound group: the group name without its ".bigrp", with or without a "Patch:" prefix.
class IceResUpdaterLoadSound : public IceResUpdaterLoad
{
public:
    using SPtr = IceTSharedPointer<IceResUpdaterLoadSound>;

    /// Loads in the background under the application's root task, or at once when not `asynchronous`.
    explicit IceResUpdaterLoadSound(std::string_view groupName, bool asynchronous = true);

    /// The group; null only when the pool holds a resource of another class under the group's name.
    IceSSoundEng::IceResSound* sound() const;

protected:
    IceResFile* createResource(std::string_view baseName) override;
    bool parse(IceResFile& resource, const IceSharedBuffer::SPtr& bytes) override;
};

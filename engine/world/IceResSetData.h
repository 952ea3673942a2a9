#pragma once

// The placement file of a stage: named layers, each a list of object placements sorted by x with the object
// types whose sprite sets it preloads, a tree of named positions and the name of the stage's scroll map. The
// descrambled file is kept whole and read in place; set layers point into it and respawn mode 2 writes into
// it, so every layer made later from the same loaded file sees the change.

#include "engine/core/IceSharedBuffer.h"
#include "engine/platform/IceResUpdater.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

/// One placement, as read from its 32 little-endian bytes.
struct IceSetPlacement
{
    /// Type identifier of a placement that places nothing (any more).
    static constexpr uint32_t kNoObject = 0xFFFFFFFFu;
    /// Byte offsets of the fields the engine reads or writes inside a stored placement.
    static constexpr size_t kTypeAt = 4;
    static constexpr size_t kRespawnAt = 8;
    static constexpr size_t kFlagsAt = 9;
    static constexpr size_t kParamsAt = 12;
    static constexpr size_t kXAt = 24;
    static constexpr size_t kYAt = 28;

    /// The placement stored at `at` in `file`; a default placement (no object) when it does not fit.
    static IceSetPlacement read(std::span<const uint8_t> file, size_t at);

    uint32_t reserved = 0;
    uint32_t type = kNoObject;
    /// 0 may spawn again once finished, 1 not again while the set layer lives, 2 never again while the
    /// file stays loaded.
    uint8_t respawn = 0;
    /// Passed to the factory; bit 0 the facing.
    uint8_t flags = 0;
    uint8_t reserved2[2] = {0, 0};
    uint32_t p1 = 0;
    uint32_t p2 = 0;
    uint32_t p3 = 0;
    float x = 0.0f;
    float y = 0.0f;
};

class IceResSetData : public IceResFile
{
public:
    using SPtr = IceTSharedPointer<IceResSetData>;

    static constexpr uint32_t kHeaderSize = 20;
    static constexpr uint32_t kDescriptorSize = 24;
    static constexpr uint32_t kPlacementSize = 32;
    static constexpr uint32_t kNodeSize = 24;

    /// One layer descriptor with its offsets, all checked against the file by load.
    struct Descriptor
    {
        uint32_t nameHash = 0;
        uint32_t typeCount = 0;
        /// File offset of typeCount u32 type identifiers.
        uint32_t types = 0;
        uint32_t placementCount = 0;
        /// File offset of placementCount placements.
        uint32_t placements = 0;
    };

    struct NamedPosition
    {
        float x = 0.0f;
        float y = 0.0f;
    };

    explicit IceResSetData(std::string_view name) : IceResFile(name) {}

    /// Takes a descrambled file when it is sound: the header and every descriptor lie inside it, every type
    /// list and placement array fits (a count of 0 needs no array), every placement array lies past the
    /// descriptors and is either another layer's very array or shares no byte with one, the scroll-map name
    /// ends inside the file, and the named-position tree (offset 0: none) lies inside the file with every
    /// index reached from its root naming one of its nodes and no node reached twice. False, leaving the
    /// resource as it was, otherwise.
    ///
    /// A layer whose placements are out of x order, or hold a position that is not finite, would cost the
    /// stage every layer if it were refused, so it is mended in the buffer instead: placements without a
    /// finite x and y move behind the layer's count (which shrinks), the rest are sorted by x keeping the
    /// order of equal x, and one line on the error output says what was mended.
    [[nodiscard]] bool load(const IceSharedBuffer::SPtr& bytes);

    /// 0 while the resource holds no file.
    uint32_t descriptorCount() const;
    /// False past the descriptors or without a file.
    [[nodiscard]] bool descriptor(uint32_t index, Descriptor& out) const;
    /// The scroll map the stage loads with this file; empty without a file.
    std::string_view scrollMapName() const;
    /// The position named `name`; none without a file or tree, or when no node bears the name's hash.
    std::optional<NamedPosition> findNamedEntry(std::string_view name) const;

    /// The file's first byte; null while the resource holds no file.
    uint8_t* bytes() const { return data() ? data()->data() : nullptr; }

private:
    uint32_t mTreeCount = 0;
};

/// The loader of a placement file.
class IceResUpdaterLoadSTB : public IceResUpdaterLoad
{
public:
    using SPtr = IceTSharedPointer<IceResUpdaterLoadSTB>;

    /// Loads in the background, under the application's root task, or finds the pooled resource.
    explicit IceResUpdaterLoadSTB(std::string_view name);

    IceResSetData* setData() const { return static_cast<IceResSetData*>(resource()); }

    /// Makes a loader for `name` and stores it in the current scene's set-data slot, releasing the loader
    /// that was there. Null, and nothing loaded, when no scene's slot is current.
    static IceResUpdaterLoadSTB* request(std::string_view name);
    /// The storage read, as every loader has it.
    using IceResUpdaterLoad::request;

protected:
    IceResFile* createResource(std::string_view baseName) override;
    bool parse(IceResFile& resource, const IceSharedBuffer::SPtr& bytes) override;
};

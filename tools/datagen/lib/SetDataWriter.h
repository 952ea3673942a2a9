#pragma once

// The placement file (".stb"): named layers of object placements, sorted by x, with the object types each
// layer preloads, a tree of named positions and the name of the scroll map the stage loads with it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace datagen
{

struct SetPlacementDesc
{
    uint32_t type = 0;
    float x = 0.0f;
    float y = 0.0f;
    /// 0 may come back once finished, 1 not while its set layer lives, 2 never while the file is loaded.
    uint8_t respawn = 0;
    uint8_t flags = 0;
    uint32_t p1 = 0;
    uint32_t p2 = 0;
    uint32_t p3 = 0;
};

struct SetLayerDesc
{
    std::string name;
    /// The types whose sprite sets the layer preloads.
    std::vector<uint32_t> types;
    /// In any order; the writer sorts them by x, keeping the order of equal x (unless the file asks it not
    /// to).
    std::vector<SetPlacementDesc> placements;
    /// The index of an earlier layer whose placement array this layer's descriptor points at instead of an
    /// array of its own (its own placements are then not written); -1 for none.
    int32_t sharesPlacementsOf = -1;
};

struct SetNamedPosition
{
    std::string name;
    float x = 0.0f;
    float y = 0.0f;
};

struct SetDataDesc
{
    std::string scrollMap;
    std::vector<SetLayerDesc> layers;
    std::vector<SetNamedPosition> positions;
    /// Writes the placements in the order given, for files a loader must mend: out of x order, or with a
    /// position that is not finite.
    bool keepPlacementOrder = false;
};

/// The plain bytes of the file. Fails when two named positions share a name hash or a layer shares the
/// placements of a layer that is not before it.
[[nodiscard]] bool writeSetData(const SetDataDesc& desc, std::vector<uint8_t>& out, std::string& error);

/// Reads the description form, one entry a line:
///   scrollmap <file name>
///   layer <name>                         starts a layer; the lines below belong to it
///   type <type id>                       a preloaded type (ids in decimal or 0x hex)
///   place <type id> <x> <y> [<respawn> <flags> <p1> <p2> <p3>]
///   position <name> <x> <y>
[[nodiscard]] bool parseSetDataDescription(std::string_view description, SetDataDesc& desc,
                                           std::string& error);

} // namespace datagen

#pragma once

// What the data-set tests of the stages share: the loaded stage's scroll map and placement file, where the
// camera settles over a point, the floor under a point, and the placements of a type in a set layer.

#include "engine/core/IceNameHash.h"
#include "engine/world/IceResSetData.h"
#include "engine/world/IceSScrollEng.h"
#include "engine/world/IceSSetEng.h"
#include "engine/world/IceScroll.h"
#include "game/framework/cObjectTypes.h"
#include "game/framework/cScene.h"
#include "game/framework/cTaskCamera.h"
#include "tests/game/support/cRoomRunner.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

class cStageDataFixture : public cRoomRunner
{
protected:
    IceScroll* scroll() const
    {
        const IceSScrollEng::IceScrollSlot* slot = IceSScrollEng::instance()->getSlot();
        return slot != nullptr ? dynamic_cast<IceScroll*>(slot->scroll.get()) : nullptr;
    }

    const IceResSetData* setData() const
    {
        const IceSSetEng::SetDataSlot* slot = IceSSetEng::instance()->getSetData();
        return slot != nullptr && *slot ? dynamic_cast<const IceResSetData*>((*slot)->resource()) : nullptr;
    }

    float roomWidth() const
    {
        const IceScroll::IceMapView& map = scroll()->getMap();
        return static_cast<float>(map.blockWidth() * map.chipWidth());
    }
    float roomHeight() const
    {
        const IceScroll::IceMapView& map = scroll()->getMap();
        return static_cast<float>(map.blockHeight() * map.chipHeight());
    }

    /// The map-task code of the room holding (x, y) in a stage's grid of `columns` × `rows` rooms.
    template <class Grid>
    uint8_t codeAt(const Grid& grid, int32_t columns, int32_t rows, float x, float y) const
    {
        const int32_t column = std::clamp(static_cast<int32_t>(x / roomWidth()), 0, columns - 1);
        const int32_t row = std::clamp(static_cast<int32_t>(y / roomHeight()), 0, rows - 1);
        return grid[static_cast<size_t>(row * columns + column)];
    }

    /// Where the stage camera settles over a player standing at (x, y): aimed at it, then kept to its area.
    IceVector3 cameraOver(float x, float y)
    {
        cTaskCamera* camera = scene()->getCamera();
        camera->setFixedMode(true);
        camera->setFixedX(false);
        // The vertical pass reads the area at the camera's x: once to get there, once from there.
        camera->setPosition({x, y, 0.0f}, false);
        camera->setPosition({x, y, 0.0f}, false);
        return camera->getPosition();
    }

    bool solid(float x, float y) const
    {
        return (scroll()->getChipAttr({x, y, 0.0f}) & IceScroll::kShapeMask) == IceScroll::kShapeSolid;
    }

    /// Pixels from (x, y) down to the first solid chip's top, scanned a pixel at a time; nullopt when the
    /// point is inside rock or no floor lies within two chips.
    std::optional<float> dropToFloor(float x, float y) const
    {
        if (solid(x, y + 0.5f))
        {
            return std::nullopt;
        }
        for (float d = 0.0f; d <= 2.0f * kChip; d += 1.0f)
        {
            if (solid(x, y - d - 0.5f))
            {
                return d;
            }
        }
        return std::nullopt;
    }

    /// The placements of `type` in the layer named `layer`, and whether the layer lists the type.
    struct cFound
    {
        bool listed = false;
        std::vector<IceSetPlacement> placements;
    };
    cFound find(const char* layer, uint32_t type) const
    {
        cFound out;
        const IceResSetData* data = setData();
        const uint8_t* bytes = data->bytes();
        const size_t size = data->data()->size();
        for (uint32_t i = 0; i < data->descriptorCount(); ++i)
        {
            IceResSetData::Descriptor d;
            if (!data->descriptor(i, d) || d.nameHash != IceNameHash(layer))
            {
                continue;
            }
            for (uint32_t t = 0; t < d.typeCount; ++t)
            {
                uint32_t listed = 0;
                std::memcpy(&listed, bytes + d.types + 4 * t, sizeof(listed));
                out.listed = out.listed || listed == type;
            }
            for (uint32_t p = 0; p < d.placementCount; ++p)
            {
                const IceSetPlacement placed = IceSetPlacement::read(
                    {bytes, size}, d.placements + static_cast<size_t>(p) * IceResSetData::kPlacementSize);
                if (placed.type == type)
                {
                    out.placements.push_back(placed);
                }
            }
        }
        return out;
    }

    static bool registered(uint32_t type)
    {
        const auto table = cObjectTypes::table();
        return std::any_of(table.begin(), table.end(),
                           [type](const IceSetObjInfo& row) { return row.type == type; });
    }
};

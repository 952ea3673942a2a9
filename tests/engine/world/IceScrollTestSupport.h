#pragma once

// Maps for the scroll-map tests, written with the data set's writer: chip n's definition is (n / 256, 1),
// so a texture coordinate names the chip it came from.

#include "engine/core/IceSharedBuffer.h"
#include "engine/world/IceScroll.h"
#include "tools/datagen/lib/ScrollMapWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace scrolltest
{
constexpr int32_t kChipCount = 256;

/// The chip whose definition has this u.
inline int32_t chipOfU(float u)
{
    return static_cast<int32_t>(u * 256.0f + 0.5f);
}

/// 16-pixel chips in 1 × 1 blocks (block n is chip n), chips 0..255 defined, a 16 × 16 texture.
inline datagen::ScrollMapDesc baseMap()
{
    datagen::ScrollMapDesc map;
    for (int32_t n = 0; n < kChipCount; ++n)
    {
        map.chipDefs.emplace_back(static_cast<float>(n) / 256.0f, 1.0f);
        map.blocks.push_back({static_cast<uint16_t>(n)});
    }
    return map;
}

/// A layer `width` × `height` blocks whose block numbers come from `block(column, fileRow)`, fileRow 0 at
/// the top.
template <class F> datagen::ScrollLayerDesc layerOf(uint8_t width, uint8_t height, uint8_t flags, F block)
{
    datagen::ScrollLayerDesc layer{width, height, flags, {}};
    for (int32_t row = 0; row < height; ++row)
    {
        for (int32_t column = 0; column < width; ++column)
        {
            layer.blocks.push_back(static_cast<uint16_t>(block(column, row)));
        }
    }
    return layer;
}

inline std::vector<uint8_t> mapBytes(const datagen::ScrollMapDesc& map,
                                     datagen::ScrollMapLayout* layout = nullptr)
{
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(datagen::writeScrollMap(map, bytes, error, layout)) << error;
    return bytes;
}

/// The map part of a written map, as a resource holds it.
inline IceSharedBuffer::SPtr mapPart(const std::vector<uint8_t>& bytes)
{
    uint32_t size = 0;
    std::memcpy(&size, bytes.data() + 76, 4);
    IceSharedBuffer::SPtr part = new IceSharedBuffer(size);
    std::memcpy(part->data(), bytes.data(), size);
    return part;
}

inline IceScroll::SPtr makeScroll(const datagen::ScrollMapDesc& map,
                                  int32_t viewSize = IceScroll::kStageViewSize)
{
    return new IceScroll(mapPart(mapBytes(map)), nullptr, nullptr, viewSize);
}

/// The u of a chip's definition as the map holds it now.
inline int32_t chipDefU(const IceScroll& scroll, uint32_t chip)
{
    float u = 0.0f;
    std::memcpy(&u, scroll.getMap().chipDef(chip), 4);
    return chipOfU(u);
}
} // namespace scrolltest

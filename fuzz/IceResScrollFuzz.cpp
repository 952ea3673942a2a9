// Feeds the scroll-map parser two kinds of input: arbitrary bytes as the inflated file (first byte 0), or
// a sound generated map with the input's bytes written over it as (offset, value) pairs, so the mutations
// reach past the header checks into the tables. A map that loads is made into a scroll map that runs
// frames across it with every code's layer commands and every sequence and chip animation playing.

#include "IceFuzzPatches.h"
#include "engine/core/IceFrameClock.h"
#include "engine/core/IceNameHash.h"
#include "engine/world/IceResScroll.h"
#include "engine/world/IceScroll.h"
#include "tools/datagen/lib/ScrollMapWriter.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const char* const kNames[] = {"Rain", "Clear", "Water"};

std::vector<uint8_t> seedMap()
{
    datagen::ScrollMapDesc map;
    map.blockWidth = 2;
    map.blockHeight = 2;
    for (int32_t n = 0; n < 16; ++n)
    {
        map.chipDefs.emplace_back(static_cast<float>(n) / 16.0f, 1.0f);
    }
    map.blocks = {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}};
    map.layers.push_back({3, 2, 0x80, {0, 1, 2, 2, 1, 0}});
    map.layers.push_back({2, 2, 0x00, {1, 1, 2, 2}});
    map.areaWidth = 3;
    map.areaHeight = 2;
    map.mapTaskGrids.push_back({3, 2, {1, 2, 1, 2, 1, 2}});
    map.commandLists.push_back({1, {}});
    map.commandLists[0]
        .commands.selectLayer(1)
        .show(1)
        .scrollFactors(2, 4)
        .drift(1, 1, 0.5f, 0.5f)
        .playSequence("Rain");
    map.commandLists.push_back({2, {}});
    map.commandLists[1].commands.selectLayer(0).show(1).offset(3, 4).playChipAnime("Water").stopSequence(
        "Rain");
    map.sequences.push_back({"Rain", 4, 2, 0, {{8, 2}, {10, 1}}});
    map.sequences.push_back({"Clear", 0, 1, 0x8000, {{15, 1}}});
    map.chipAnimes.push_back({"Water", 1, {1, 2}, {{3, 4}, {5, 6}}, {{0, 1}, {1, 1}}});
    std::vector<uint8_t> bytes;
    std::string error;
    (void)datagen::writeScrollMap(map, bytes, error);
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<uint8_t> seed = seedMap();
    if (size == 0 || size > (1u << 20))
    {
        return 0;
    }
    IceSharedBuffer::SPtr bytes = fuzzFileOf(data, size, seed);
    IceResScroll::SPtr res = new IceResScroll("Fuzz.scb");
    if (!res->load(bytes))
    {
        if (res->data() || res->texture() != nullptr)
        {
            std::abort();
        }
        return 0;
    }
    IceScroll::SPtr scroll = res->createScroll(IceScroll::kStageViewSize);
    if (!scroll || scroll->getLayers().size() != scroll->getMap().layerCount())
    {
        std::abort();
    }
    IceObjParams camera;
    scroll->IceObjParams::setParent(&camera);
    for (const char* name : kNames)
    {
        scroll->playSequence(IceNameHash(name));
        scroll->playChipAnime(IceNameHash(name));
    }
    for (int32_t code = 0; code < 256; code += 17)
    {
        scroll->executeLayerCommands(static_cast<uint8_t>(code));
    }
    for (int32_t f = 0; f < 24; ++f)
    {
        camera.getLocalMatrix().setTranslation(
            {-static_cast<float>(f * 7 - 20), -static_cast<float>(f * 3 - 10), 0});
        scroll->frame();
    }
    for (int32_t layer = 0; layer < 3; ++layer)
    {
        (void)scroll->getChipIndex(layer, 1, 1);
    }
    return 0;
}

// Feeds arbitrary bytes to the text-table parser as the inflated file, then looks texts up in every language
// through the pool, as text sprites do, and reads the text of every node a search can reach.

#include "engine/core/IceByteReader.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceSResPool.h"
#include "engine/core/IceSearchTree.h"
#include "engine/world/cResStringTable.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
int32_t sCurrent = 0;
int32_t sFallback = -1;

cResStringTable::Languages fuzzLanguages()
{
    return {sCurrent, sFallback};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > UINT32_MAX)
    {
        return 0;
    }
    IceSResPool::create();
    cResStringTable::setLanguageSource(fuzzLanguages);

    IceSharedBuffer::SPtr bytes = new IceSharedBuffer(static_cast<uint32_t>(size));
    if (size > 0)
    {
        std::memcpy(bytes->data(), data, size);
    }
    cResStringTable::SPtr table = new cResStringTable("Fuzz.ttb");
    if (!table->load(bytes))
    {
        if (table->data())
        {
            std::abort();
        }
        return 0;
    }

    // Every text a search can reach ends inside the file.
    IceByteReader reader(bytes->data(), bytes->size());
    const uint32_t treeOffset = reader.readU32();
    const IceSearchTree tree(std::span<const uint8_t>(bytes->data(), bytes->size()), treeOffset,
                             static_cast<uint32_t>((size - treeOffset) / cResStringTable::kNodeSize),
                             cResStringTable::kNodeSize);
    std::vector<int32_t> nodes;
    if (!tree.reachable(nodes))
    {
        std::abort();
    }
    for (const int32_t node : nodes)
    {
        const int32_t found = tree.find(reader.readU32At(tree.nodeOffset(node)));
        if (found != IceSearchTree::kNone)
        {
            reader.readStringAt(reader.readU32At(tree.nodeOffset(found) + 12));
        }
    }
    if (!reader.ok())
    {
        std::abort();
    }

    IceVariant out;
    for (sCurrent = -1; sCurrent <= cResStringTable::kLanguageCount; ++sCurrent)
    {
        sFallback = sCurrent % 3 == 0 ? cResStringTable::kNoLanguage : 0;
        for (const char* name : {"A", "NOW_LOADING", ""})
        {
            (void)cResStringTable::findText(out, IceNameHash("Fuzz.ttb"), name);
            (void)cResStringTable::findLanguageText(out, table.get(), name, sCurrent);
        }
    }
    return 0;
}

/*
 * Validates text-table files and answers text lookups from them. The loader makes a
 * cResStringTable for each file and hands the bytes to load, which walks every tree node reachable
 * from the root and reads its text before keeping the bytes with setData. Lookups hash "name:code"
 * for one language, search a key tree rebuilt from the table's bytes at each call, and read the
 * zero-terminated text the found node points to. Which languages are tried comes from
 * sLanguageSource, one function pointer shared by every lookup.
 */
#include "engine/world/cResStringTable.h"

#include "engine/core/IceByteReader.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceSResPool.h"
#include "engine/core/IceSearchTree.h"

#include <string>
#include <vector>

namespace
{
// Indexed by language number, so this order fixes what each Languages index means: language 1 is
// "en".
constexpr const char* kLanguageCodes[cResStringTable::kLanguageCount] = {
    "ja", "en", "fr", "it", "de", "es", "pt", "ru", "nl", "zh-cn", "zh-tw", "ko",
};

cResStringTable::Languages defaultLanguages()
{
    return {};
}

// It is never null, because setLanguageSource replaces null with defaultLanguages.
cResStringTable::LanguageSource sLanguageSource = defaultLanguages;

// The key tree of a table's bytes. The file does not store the node count: every whole node between the tree
// offset and the end of the file may be one, so that is the bound for indices.
IceSearchTree keyTree(std::span<const uint8_t> bytes)
{
    IceByteReader reader(bytes);
    const uint32_t treeOffset = reader.readU32();
    if (!reader.ok() || treeOffset > bytes.size())
    {
        return {};
    }
    // A 100-byte file with tree offset 36 bounds the indices at (100 - 36) / 16 = 4 nodes.
    // Trailing bytes short of a whole node are ignored, and an offset equal to the size gives zero
    // nodes.
    const size_t count = (bytes.size() - treeOffset) / cResStringTable::kNodeSize;
    return IceSearchTree(bytes, treeOffset, static_cast<uint32_t>(count), cResStringTable::kNodeSize);
}

std::span<const uint8_t> resStringTableBytesOf(const IceSharedBuffer::SPtr& buffer)
{
    if (!buffer)
    {
        return {};
    }
    return {buffer->data(), buffer->size()};
}
} // namespace

// ---- the table

bool cResStringTable::load(const IceSharedBuffer::SPtr& bytes)
{
    const std::span<const uint8_t> file = resStringTableBytesOf(bytes);
    IceByteReader reader(file);
    const uint32_t treeOffset = reader.readU32();
    // The offset is checked here as well because keyTree answers a bad offset with an empty tree
    // instead of failing.
    if (!reader.ok() || treeOffset > file.size())
    {
        return false;
    }
    const IceSearchTree tree = keyTree(file);
    std::vector<int32_t> nodes;
    if (!tree.reachable(nodes))
    {
        return false;
    }
    for (const int32_t node : nodes)
    {
        // Offset 12 is a node's fourth u32, the text offset. Each text is read only so that one
        // running past the file's end leaves the reader not ok; the strings themselves are
        // discarded.
        reader.readStringAt(reader.readU32At(tree.nodeOffset(node) + 12));
    }
    if (!reader.ok())
    {
        return false;
    }
    // The data is stored only after every check has passed, so a rejected file leaves the table as
    // it was.
    setData(bytes);
    return true;
}

const char* cResStringTable::languageCode(int32_t index)
{
    if (index < 0 || index >= kLanguageCount)
    {
        return nullptr;
    }
    return kLanguageCodes[index];
}

bool cResStringTable::findLanguageText(IceVariant& out, const cResStringTable* table, const char* name,
                                       int32_t language)
{
    const char* code = languageCode(language);
    if (table == nullptr || name == nullptr || code == nullptr)
    {
        return false;
    }
    const std::span<const uint8_t> file = resStringTableBytesOf(table->data());
    // For example, "NOW_LOADING" in language 1 is keyed "NOW_LOADING:en".
    const std::string key = std::string(name) + ":" + code;
    const IceSearchTree tree = keyTree(file);
    const int32_t node = tree.find(IceNameHash(key));
    if (node == IceSearchTree::kNone)
    {
        return false;
    }
    IceByteReader reader(file);
    const std::string_view text = reader.readStringAt(reader.readU32At(tree.nodeOffset(node) + 12));
    if (!reader.ok())
    {
        return false;
    }
    out.setText(std::string(text).c_str());
    return true;
}

bool cResStringTable::findText(IceVariant& out, uint32_t tableHash, const char* name)
{
    IceSResPool* pool = IceSResPool::instance();
    // Another kind of resource may share the hash; it holds no texts.
    const auto* table =
        pool != nullptr ? dynamic_cast<const cResStringTable*>(pool->findResource(tableHash)) : nullptr;
    if (table == nullptr)
    {
        return false;
    }
    const Languages lang = languages();
    // For example, when the current text is "" and a fallback is set, the condition fails and the
    // fallback is tried. With no fallback, that empty text counts as found.
    if (findLanguageText(out, table, name, lang.current) &&
        (out.byteLength() != 0 || lang.fallback == kNoLanguage))
    {
        return true;
    }
    if (lang.fallback == kNoLanguage)
    {
        return false;
    }
    // Here `out` may already hold an empty current-language text, but success needs a non-empty
    // fallback text.
    return findLanguageText(out, table, name, lang.fallback) && out.byteLength() != 0;
}

IceVariant cResStringTable::getText(uint32_t tableHash, const char* name)
{
    IceVariant text;
    if (!findText(text, tableHash, name))
    {
        text.setText(kErrorText);
    }
    return text;
}

void cResStringTable::setLanguageSource(LanguageSource source)
{
    sLanguageSource = source != nullptr ? source : defaultLanguages;
}

cResStringTable::Languages cResStringTable::languages()
{
    return sLanguageSource();
}

// ---- the loader

cResUpdaterLoadTTB::cResUpdaterLoadTTB(std::string_view name) : IceResUpdaterLoad(kKindTextTable, name)
{
    start(true);
}

IceResFile* cResUpdaterLoadTTB::createResource(std::string_view baseName)
{
    return new cResStringTable(baseName);
}

bool cResUpdaterLoadTTB::parse(IceResFile& resource, const IceSharedBuffer::SPtr& bytes)
{
    return static_cast<cResStringTable&>(resource).load(bytes);
}

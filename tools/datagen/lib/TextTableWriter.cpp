/*
 * Builds the plain bytes of a text table from a list of entries, and parses the line description
 * into such entries. writeTextTable hashes each "name:language" key and has buildSearchTree
 * arrange the hashes into nodes. It then writes the tree offset, one 16-byte node per entry
 * pointing at that entry's text, and last the zero-terminated texts in node order.
 * parseTextTableDescription splits each line into key and text, and passes the text through
 * unescape.
 */
#include "tools/datagen/lib/TextTableWriter.h"

#include "engine/core/IceByteWriter.h"
#include "engine/core/IceNameHash.h"
#include "tools/datagen/lib/SearchTreeWriter.h"

#include <sstream>

namespace datagen
{
namespace
{
// The tree begins right after the single u32 that holds this offset.
constexpr uint32_t kTreeOffset = 4;
// Each node has four 4-byte fields: key, smaller, larger and text offset.
constexpr uint32_t kTextTableWriterNodeSize = 16;

std::string keyOf(const TextTableEntry& entry)
{
    return entry.name + ":" + entry.language;
}

// Returns false on a backslash at the very end or on any escape other than "\n" and "\\"; `out`
// then holds a partial result.
bool unescape(std::string_view text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\\')
        {
            out += text[i];
            continue;
        }
        if (++i == text.size())
        {
            return false;
        }
        if (text[i] == 'n')
        {
            out += '\n';
        }
        else if (text[i] == '\\')
        {
            out += '\\';
        }
        else
        {
            return false;
        }
    }
    return true;
}
} // namespace

bool writeTextTable(const std::vector<TextTableEntry>& entries, std::vector<uint8_t>& out, std::string& error)
{
    std::vector<uint32_t> keys;
    for (const TextTableEntry& entry : entries)
    {
        keys.push_back(IceNameHash(keyOf(entry)));
    }
    std::vector<SearchTreeNode> nodes;
    // buildSearchTree fails on a repeated hash, which covers both a true hash collision and the
    // same name:language given twice.
    if (!buildSearchTree(keys, nodes))
    {
        error = "two text keys share one name hash (or one key is given twice)";
        return false;
    }
    IceByteWriter writer;
    writer.writeU32(kTreeOffset);
    // The texts follow all the nodes, so with 3 nodes the first text starts at 4 + 3*16 = 52. The
    // +1 counts the zero byte that ends each text.
    size_t textOffset = kTreeOffset + nodes.size() * kTextTableWriterNodeSize;
    for (const SearchTreeNode& node : nodes)
    {
        writer.writeU32(node.key);
        writer.writeI32(node.smaller);
        writer.writeI32(node.larger);
        writer.writeU32(static_cast<uint32_t>(textOffset));
        textOffset += entries[node.item].text.size() + 1;
    }
    // The texts are written in the same node order that was used to sum the offsets, so each
    // node's offset lands on its own text.
    for (const SearchTreeNode& node : nodes)
    {
        writer.writeString(entries[node.item].text);
    }
    out = writer.take();
    return true;
}

bool parseTextTableDescription(std::string_view description, std::vector<TextTableEntry>& entries,
                               std::string& error)
{
    entries.clear();
    std::istringstream lines{std::string(description)};
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        if (line.empty() || line.starts_with('#'))
        {
            continue;
        }
        const size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        // The last colon splits the key, so "A:B:en" gives the name "A:B" and the language "en".
        const size_t colon = key.rfind(':');
        TextTableEntry entry;
        // A line with no space gets an empty text. A key with no colon, or with an empty name or
        // language, is rejected.
        if (colon == std::string::npos || colon == 0 || colon + 1 == key.size() ||
            !unescape(space == std::string::npos ? std::string_view()
                                                 : std::string_view(line).substr(space + 1),
                      entry.text))
        {
            error = "line " + std::to_string(number) + ": expected \"<name>:<language> <text>\"";
            return false;
        }
        entry.name = key.substr(0, colon);
        entry.language = key.substr(colon + 1);
        entries.push_back(std::move(entry));
    }
    return true;
}

} // namespace datagen

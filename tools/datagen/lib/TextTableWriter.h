#pragma once

// Writer of text tables ".ttb": the plain (inflated) bytes, from a list of texts or from a description file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace datagen
{

struct TextTableEntry
{
    /// The text's name, without the language ("NOW_LOADING").
    std::string name;
    /// A language code ("en").
    std::string language;
    std::string text;
};

/// The table's bytes: the u32 offset of the key tree (4), the 16-byte tree nodes keyed by the name hash of
/// "name:language", then the zero-terminated texts. False, with `error` set, when two keys share a hash.
[[nodiscard]] bool writeTextTable(const std::vector<TextTableEntry>& entries, std::vector<uint8_t>& out,
                                  std::string& error);

/// Reads a description: one text a line, "<name>:<language> <text to the end of the line>", "\n" in a text
/// standing for a line feed and "\\" for a backslash; blank lines and lines starting with "#" are skipped.
[[nodiscard]] bool parseTextTableDescription(std::string_view description,
                                             std::vector<TextTableEntry>& entries, std::string& error);

} // namespace datagen

#pragma once

// The line form the data set's descriptions share: one setting or entry a line, its first word saying what
// it is; blank lines and lines starting with "#" are skipped.

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace datagen
{

/// Reads one line: `word` is its first word, `fields` the rest. On false `complaint` says what was wrong.
using DescriptionLineReader =
    std::function<bool(const std::string& word, std::istringstream& fields, std::string& complaint)>;

/// Calls `read` for every line that is not blank or a comment. Stops at the first refusal, with `error` set
/// to "line <number>: <complaint>".
[[nodiscard]] bool forEachDescriptionLine(std::string_view description, std::string& error,
                                          const DescriptionLineReader& read);

} // namespace datagen

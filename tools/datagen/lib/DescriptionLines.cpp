/*
 * Splits a description into lines, skips blank and comment lines, and hands each remaining line's
 * first word and rest to the caller's reader, stopping at its first refusal.
 */
#include "tools/datagen/lib/DescriptionLines.h"

namespace datagen
{

bool forEachDescriptionLine(std::string_view description, std::string& error,
                            const DescriptionLineReader& read)
{
    std::istringstream lines{std::string(description)};
    std::string line;
    // Skipped lines are still counted, so an error's number is the line's place in the text.
    for (int number = 1; std::getline(lines, line); ++number)
    {
        std::istringstream fields(line);
        std::string word;
        if (!(fields >> word) || word.starts_with('#'))
        {
            continue;
        }
        std::string complaint;
        if (!read(word, fields, complaint))
        {
            error = "line " + std::to_string(number) + ": " + complaint;
            return false;
        }
    }
    return true;
}

} // namespace datagen

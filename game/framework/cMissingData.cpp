/*
 * Logs each missing-data line to standard error the first time its key is seen, keeping the seen
 * keys in one process-wide set that forget empties.
 */
#include "game/framework/cMissingData.h"

#include <cstdio>
#include <set>
#include <string>

namespace
{
std::set<std::string>& reported()
{
    static std::set<std::string> sReported;
    return sReported;
}
} // namespace

void cMissingData::report(const char* owner, const char* what, const char* name, const char* without)
{
    // Newline separators keep different owner, kind and name triples from forming one key; a null
    // name counts as empty.
    const std::string key = std::string(owner) + '\n' + what + '\n' + (name != nullptr ? name : "");
    const std::string line = std::string(owner) + ": " + what + " \"" + (name != nullptr ? name : "") +
                             "\" is missing; " + (without != nullptr ? without : "it goes on without it") + ".";
    logOnce(key.c_str(), line.c_str());
}

void cMissingData::logOnce(const char* key, const char* line)
{
    if (reported().insert(key).second)
    {
        std::fprintf(stderr, "game: %s\n", line);
    }
}

void cMissingData::forget()
{
    reported().clear();
}

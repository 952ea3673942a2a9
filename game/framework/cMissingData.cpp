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
    std::string key = std::string(owner) + '\n' + what + '\n' + (name != nullptr ? name : "");
    if (!reported().insert(std::move(key)).second)
    {
        return;
    }
    std::fprintf(stderr, "game: %s: %s \"%s\" is missing; %s.\n", owner, what, name != nullptr ? name : "",
                 without != nullptr ? without : "it goes on without it");
}

void cMissingData::forget()
{
    reported().clear();
}

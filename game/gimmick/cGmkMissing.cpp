/*
 * Writes one stderr line per distinct owner, kind and name. Repeats of the same triple stay
 * silent, and a null name counts as empty.
 */
#include "game/gimmick/cGmkMissing.h"

#include <cstdio>
#include <set>
#include <string>

void cGmkMissing::report(const char* owner, const char* what, const char* name)
{
    static std::set<std::string> reported;
    // Newlines separate the three parts, so different splits of the same text make different keys.
    std::string key = std::string(owner) + '\n' + what + '\n' + (name != nullptr ? name : "");
    if (!reported.insert(std::move(key)).second)
    {
        return;
    }
    std::fprintf(stderr, "game: %s: %s \"%s\" is missing; it goes on without it.\n", owner, what,
                 name != nullptr ? name : "");
}

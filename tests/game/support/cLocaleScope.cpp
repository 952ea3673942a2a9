/*
 * Saves and clears LC_ALL, LC_MESSAGES and LANG on construction, then sets LANG alone when a name
 * is given; on destruction each saved value is put back or the variable unset.
 */
#include "tests/game/support/cLocaleScope.h"

#include <cstdlib>

namespace
{
constexpr std::array<const char*, 3> kVariables = {"LC_ALL", "LC_MESSAGES", "LANG"};
} // namespace

cLocaleScope::cLocaleScope(const char* locale)
{
    for (size_t i = 0; i < kVariables.size(); ++i)
    {
        if (const char* old = std::getenv(kVariables[i]))
        {
            mOld[i] = old;
        }
        unsetenv(kVariables[i]);
    }
    if (locale != nullptr)
    {
        setenv("LANG", locale, 1);
    }
}

cLocaleScope::~cLocaleScope()
{
    for (size_t i = 0; i < kVariables.size(); ++i)
    {
        // Variables that were unset before the scope are unset again.
        if (mOld[i])
        {
            setenv(kVariables[i], mOld[i]->c_str(), 1);
        }
        else
        {
            unsetenv(kVariables[i]);
        }
    }
}

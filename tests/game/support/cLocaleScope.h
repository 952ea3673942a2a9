#pragma once

#include <array>
#include <optional>
#include <string>

/// Sets the locale the program reads its language from (LC_ALL, LC_MESSAGES and LANG) for a scope: the
/// given name in LANG with the other two unset, or all three unset for none. The old values come back with
/// it.
class cLocaleScope
{
public:
    explicit cLocaleScope(const char* locale);
    ~cLocaleScope();
    cLocaleScope(const cLocaleScope&) = delete;
    cLocaleScope& operator=(const cLocaleScope&) = delete;

private:
    std::array<std::optional<std::string>, 3> mOld;
};

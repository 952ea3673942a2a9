/*
 * Breaks a time in seconds into local calendar fields and a text form, and changes the record only
 * after the system conversion has succeeded.
 */
#include "engine/platform/IceDateTime.h"

#include <cstdio>
#include <ctime>

bool IceDateTime::setLocalNow()
{
    return setLocal(static_cast<int64_t>(std::time(nullptr)));
}

bool IceDateTime::setLocal(int64_t raw)
{
    const std::time_t t = static_cast<std::time_t>(raw);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr)
    {
        return false;
    }
    // The tm fields count years from 1900 and months from 0, hence the offsets: tm_mon 4 becomes
    // month 5.
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    day = local.tm_mday;
    hour = local.tm_hour;
    minute = local.tm_min;
    second = local.tm_sec;
    dayOfWeek = local.tm_wday;
    rawTime = raw;
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                  second);
    text = buffer;
    return true;
}

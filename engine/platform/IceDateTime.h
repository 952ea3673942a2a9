#pragma once

#include <cstdint>
#include <string>

/// A moment broken down in local time, with its text form "2018-05-24 07:03:09".
struct IceDateTime
{
    /// Fills the record from the current time. False, leaving the record as it was, when the system cannot
    /// break the time down.
    [[nodiscard]] bool setLocalNow();
    /// The same for a given time in seconds since 1 January 1970.
    [[nodiscard]] bool setLocal(int64_t rawTime);

    int year = 0;
    /// 1-12.
    int month = 0;
    /// 1-31.
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::string text;
    /// 0 is Sunday.
    int dayOfWeek = 0;
    int64_t rawTime = 0;
};

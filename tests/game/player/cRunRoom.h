#pragma once

// The room of the player's runs, 28 × 9 chips, the floor's top at y 16: a wall at the left (column 1, two
// chips high), a one-way platform (columns 6-7, its top at y 32), optionally stairs rising to the right from
// a foot in column 12 to an upper floor (top at y 80, columns 16-21), and a pit in the floor at column 25.

#include "tests/game/support/cRoomRunner.h"

#include <cstdint>
#include <string>
#include <vector>

inline std::vector<std::string> runRoom(bool stairs)
{
    constexpr int32_t kWidth = 28;
    constexpr int32_t kHeight = 9;
    std::vector<std::string> rows(kHeight, std::string(kWidth, '.'));
    const auto at = [&](int32_t column, int32_t row) -> char& { return rows[kHeight - 1 - row][column]; };
    for (int32_t c = 0; c < kWidth; ++c)
    {
        at(c, 0) = '#';
        at(c, kHeight - 1) = '#';
    }
    for (int32_t r = 0; r < kHeight; ++r)
    {
        at(0, r) = '#';
        at(kWidth - 1, r) = '#';
    }
    at(1, 1) = '#';
    at(1, 2) = '#';
    at(6, 1) = '-';
    at(7, 1) = '-';
    if (stairs)
    {
        at(12, 0) = cRoomRunner::kStairsFootRightTile;
        for (int32_t k = 0; k < 4; ++k)
        {
            at(12 + k, 1 + k) = cRoomRunner::kStairsRightTile;
        }
        at(16, 4) = cRoomRunner::kStairsTopTile;
        for (int32_t c = 17; c <= 21; ++c)
        {
            at(c, 4) = '#';
        }
    }
    at(25, 0) = cRoomRunner::kPitTile;
    return rows;
}

#pragma once

// Keeps a drawn picture as a PNG beside the test output, so a failing pixel test can be looked at.

#include <cstdint>
#include <string>
#include <vector>

/// Writes `argb` (width × height pixels, 0xAARRGGBB, rows from the top) as an 8-bit RGBA PNG, stored without
/// compression. False when the sizes disagree or the file cannot be written.
bool writePng(const std::string& path, int32_t width, int32_t height, const std::vector<uint32_t>& argb);

/// Where a test keeps its pictures: "test-output/<name>.png" under the working directory (the build folder
/// when run by ctest), the folder made when missing.
std::string testOutputPath(const std::string& name);

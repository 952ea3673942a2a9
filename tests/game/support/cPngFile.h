#pragma once

// Keeps a drawn picture as a PNG beside the test output, so a failing pixel test can be looked at.

#include <cstdint>
#include <string>
#include <vector>

/// An 8-bit RGBA PNG of `rgba` (width × height pixels, four bytes each, rows from the top), deflated; empty
/// when there are fewer bytes than the size asks for.
std::vector<uint8_t> encodePng(int32_t width, int32_t height, const std::vector<uint8_t>& rgba);

/// Writes `argb` (width × height pixels, 0xAARRGGBB, rows from the top) as that PNG. False when the sizes
/// disagree or the file cannot be written.
bool writePng(const std::string& path, int32_t width, int32_t height, const std::vector<uint32_t>& argb);

/// Where a test keeps its pictures: "test-output/<name>.png" under the working directory (the build folder
/// when run by ctest), the folder made when missing.
std::string testOutputPath(const std::string& name);

/// With ICE_SHOT_FOLDER set, copies the PNG `file` there as "<name>.png" for a person to look at (the pictures
/// of docs/screenshots are made so); true when no folder is set or the copy is made.
bool keepInShotFolder(const std::string& file, const std::string& name);

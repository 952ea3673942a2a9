/*
 * Builds PNG files by hand: encodePng puts filter byte 0 before each row, deflates the rows with
 * zlib and wraps them in the signature and the IHDR, IDAT and IEND chunks. writePng turns
 * 0xAARRGGBB pixels into RGBA bytes for it and writes the file. testOutputPath and
 * keepInShotFolder choose where pictures go and copy them on request.
 */
#include "tests/game/support/cPngFile.h"

#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
void putU32(std::vector<uint8_t>& out, uint32_t value)
{
    // Big-endian, high byte first: 300 gives 00 00 01 2C.
    for (int32_t shift = 24; shift >= 0; shift -= 8)
    {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

/// A PNG chunk: length, type, data, and the CRC of type and data.
void putChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    putU32(out, static_cast<uint32_t>(data.size()));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the type and the data, not the length in front of them.
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    putU32(out, static_cast<uint32_t>(crc));
}
} // namespace

std::vector<uint8_t> encodePng(int32_t width, int32_t height, const std::vector<uint8_t>& rgba)
{
    const size_t rowBytes = static_cast<size_t>(width) * 4u;
    // Bytes past width × height pixels are ignored; fewer bytes give an empty result.
    if (width <= 0 || height <= 0 || rgba.size() < rowBytes * static_cast<size_t>(height))
    {
        return {};
    }
    // Each row starts with its filter type, 0: the bytes as they are.
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y)
    {
        raw.push_back(0);
        const auto row = rgba.begin() + static_cast<ptrdiff_t>(rowBytes * static_cast<size_t>(y));
        raw.insert(raw.end(), row, row + static_cast<ptrdiff_t>(rowBytes));
    }
    // compressBound gives room for the worst case, and packedSize is then cut to what compress2
    // wrote.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_SPEED) !=
        Z_OK)
    {
        return {};
    }
    packed.resize(packedSize);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    putU32(header, static_cast<uint32_t>(width));
    putU32(header, static_cast<uint32_t>(height));
    // 8 bits a channel, red-green-blue-alpha, deflate, no filtering method beyond type 0, not interlaced.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", {});
    return png;
}

bool writePng(const std::string& path, int32_t width, int32_t height, const std::vector<uint32_t>& argb)
{
    if (width <= 0 || height <= 0 || argb.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    {
        return false;
    }
    std::vector<uint8_t> rgba;
    rgba.reserve(argb.size() * 4u);
    for (const uint32_t c : argb)
    {
        // 0x80FF2010 becomes FF 20 10 80: red, green and blue, then alpha from the top byte.
        rgba.insert(rgba.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                 static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 24)});
    }
    const std::vector<uint8_t> file = encodePng(width, height, rgba);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    // The file is opened even when encoding failed, yet that case still returns false.
    return !file.empty() && static_cast<bool>(out);
}

bool keepInShotFolder(const std::string& file, const std::string& name)
{
    const char* folder = std::getenv("ICE_SHOT_FOLDER");
    // Unset or empty means nothing to copy, which counts as success.
    if (folder == nullptr || *folder == '\0')
    {
        return true;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::filesystem::copy_file(file, std::string(folder) + "/" + name + ".png",
                               std::filesystem::copy_options::overwrite_existing, error);
    // An error from create_directories is left in `error`, but copy_file clears it on success, so
    // the result is the copy's.
    return !error;
}

std::string testOutputPath(const std::string& name)
{
    std::error_code error;
    // A failure to make the folder is not reported; the path is returned relative to the working
    // directory all the same.
    std::filesystem::create_directories("test-output", error);
    return (std::filesystem::path("test-output") / (name + ".png")).string();
}

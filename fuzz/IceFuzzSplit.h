#pragma once

// The input form of the fuzzers that take a file and a text together: a little-endian u32 length, that many
// bytes of file (cut at the input's end), then the text up to the input's end.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct IceFuzzFileAndText
{
    std::vector<uint8_t> file;
    std::string text;
};

inline IceFuzzFileAndText fuzzSplitFileAndText(const uint8_t* data, size_t size)
{
    IceFuzzFileAndText out;
    if (size < 4)
    {
        return out;
    }
    const size_t declared =
        size_t{data[0]} | size_t{data[1]} << 8 | size_t{data[2]} << 16 | size_t{data[3]} << 24;
    const size_t length = std::min(declared, size - 4);
    out.file.assign(data + 4, data + 4 + length);
    out.text.assign(reinterpret_cast<const char*>(data + 4 + length), size - 4 - length);
    return out;
}

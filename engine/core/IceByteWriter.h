#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

/// Builds a byte image in little-endian order: the counterpart of IceByteReader for the tools that write data
/// files and for save data. Values are appended; a field whose value is known only later (a size, an offset)
/// is written as a placeholder and patched.
class IceByteWriter
{
public:
    void writeU8(uint8_t v);
    void writeU16(uint16_t v);
    void writeU32(uint32_t v);
    void writeI32(int32_t v);
    void writeU64(uint64_t v);
    void writeF32(float v);
    void writeBytes(std::span<const uint8_t> bytes);
    /// The characters followed by one NUL.
    void writeString(std::string_view s);

    /// Overwrites a value already written; fails, changing nothing, when it would reach past the end.
    [[nodiscard]] bool patchU16(size_t offset, uint16_t v);
    [[nodiscard]] bool patchU32(size_t offset, uint32_t v);

    size_t size() const { return mBytes.size(); }
    const std::vector<uint8_t>& bytes() const { return mBytes; }
    /// Hands the bytes over and leaves the writer empty.
    std::vector<uint8_t> take() { return std::move(mBytes); }

private:
    void append(uint64_t v, size_t n);
    bool patch(size_t offset, uint64_t v, size_t n);

    std::vector<uint8_t> mBytes;
};

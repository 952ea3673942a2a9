#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

/// Little-endian reads from a byte span that is never trusted: every read is checked against the span.
///
/// A read that does not fit fails: it returns 0 (or an empty view), leaves the cursor where it was and sets a
/// sticky failure flag, so a loader can read a whole header and check `ok()` once before using any of it.
/// Reads at an absolute offset leave the cursor alone but set the same flag when they fail. Once failed,
/// every later read fails too, so nothing after a bad field is taken for data. The reader borrows the bytes;
/// they must outlive it.
class IceByteReader
{
public:
    IceByteReader() = default;
    IceByteReader(const uint8_t* data, size_t size);
    explicit IceByteReader(std::span<const uint8_t> bytes);

    uint8_t readU8();
    uint16_t readU16();
    uint32_t readU32();
    int32_t readI32();
    uint64_t readU64();
    float readF32();

    uint8_t readU8At(size_t offset);
    uint16_t readU16At(size_t offset);
    uint32_t readU32At(size_t offset);
    int32_t readI32At(size_t offset);
    uint64_t readU64At(size_t offset);
    float readF32At(size_t offset);

    /// The next n bytes as a view into the span; empty on failure.
    std::span<const uint8_t> readBytes(size_t n);

    /// A NUL-terminated string starting at the cursor; the cursor moves past its NUL. The NUL must lie inside
    /// the span, otherwise the read fails.
    std::string_view readString();
    /// The same for a string at an absolute offset (string tables).
    std::string_view readStringAt(size_t offset);

    /// Moves the cursor by n bytes; fails when that passes the end.
    bool skip(size_t n);
    /// Puts the cursor at an absolute offset; the end of the span itself is a valid position.
    bool seek(size_t offset);

    /// Whether count records of recordSize bytes each fit in the bytes left after the cursor. Use it on every
    /// count read from a file before a loop or an allocation trusts it; the product cannot overflow.
    /// False once the reader has failed, so a count from a truncated header is refused with it.
    [[nodiscard]] bool fits(uint64_t count, uint64_t recordSize) const;
    /// The same for records starting at an absolute offset.
    [[nodiscard]] bool fitsAt(size_t offset, uint64_t count, uint64_t recordSize) const;

    /// Marks the reader failed, for a check of the caller's own (a bad count, an unknown tag).
    void fail() { mFailed = true; }

    bool ok() const { return !mFailed; }
    size_t size() const { return mBytes.size(); }
    size_t position() const { return mPos; }
    size_t remaining() const { return mBytes.size() - mPos; }
    const uint8_t* data() const { return mBytes.data(); }

private:
    /// Whether n bytes at offset lie inside the span (and nothing failed before); sets the flag when not.
    bool check(size_t offset, size_t n);
    /// Copies n bytes at offset into out, or fails without touching out.
    bool copyAt(size_t offset, size_t n, uint8_t* out);
    bool take(size_t n, uint8_t* out);

    std::span<const uint8_t> mBytes;
    size_t mPos = 0;
    bool mFailed = false;
};

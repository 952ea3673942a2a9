#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

/// Encodings a text value can be converted between. Text values hold UTF-8; the others are held as raw
/// bytes: UTF-16 and UTF-32 little-endian, Shift_JIS as it stands.
enum class IceTextEncoding : int
{
    Utf8 = 0,
    Utf16 = 1,
    Utf32 = 2,
    ShiftJis = 3,
};

/// Text conversions at the engine's edges: UTF-16 for wide file names and text input, UTF-32 for glyph
/// lookup, Shift_JIS for pad product names. Nothing here reads past the end of its input, whatever the bytes.
///
/// The converters may be called with an empty output to measure: they return the byte size of the whole
/// result and write at most out.size() units of it, so a second call with a buffer of that size fills it.
class IceTextConv
{
public:
    /// UTF-8 to UTF-16, a code point above U+FFFF as a surrogate pair, then one zero unit.
    /// Lead bytes are trusted for the length of a character; stray continuation bytes and 0xFE/0xFF are
    /// dropped, a character cut off by the end of the input is dropped, and the obsolete five- and six-byte
    /// forms or anything above U+10FFFF become U+FFFD. Returns the byte size including the zero unit.
    static size_t utf8ToUtf16(std::string_view src, std::span<char16_t> out);
    /// UTF-8 to UTF-32 under the same decoding rules, then one zero unit; returns the byte size with it.
    static size_t utf8ToUtf32(std::string_view src, std::span<char32_t> out);
    /// UTF-16 to UTF-8 for all units of src, then one zero byte; returns the byte size with it.
    /// A high surrogate takes the next unit as its low half without checking it; a high surrogate that is
    /// the last unit is written on its own. A zero unit in src becomes a zero character.
    static size_t utf16ToUtf8(std::span<const char16_t> src, std::span<char> out);
    /// Shift_JIS to UTF-16 with no zero unit added; returns the byte size. Two-byte characters outside
    /// JIS X 0208, a lead byte with a bad trail byte, and a lead byte that ends the input give U+0020.
    static size_t shiftJisToUtf16(std::string_view src, std::span<char16_t> out);

    /// Converts text held in the from encoding into dst in the to encoding: UTF-8 to UTF-16 or UTF-32 (with
    /// the zero unit in the result), UTF-16 to UTF-8, Shift_JIS to UTF-16 or UTF-8, or a copy when both are
    /// the same and not UTF-32. Any other pair returns false and leaves dst as it was.
    [[nodiscard]] static bool convertEncoding(std::string_view src, IceTextEncoding from, IceTextEncoding to,
                                              std::string& dst);

    /// The part after the last '/' or ':' (the whole path when it has neither), so a patched name such as
    /// "Patch:Fade.osb" keys the same as "Fade.osb".
    static std::string_view baseName(std::string_view path);
};

/*
 * Converts text between UTF-8, UTF-16, UTF-32 and Shift_JIS. Every converter writes through a
 * UnitSink, which counts every unit but stores only those that fit. A call with an empty span
 * therefore measures, and a second call with a buffer of that size fills it; convertAll and
 * utf16ToText make exactly these two calls. convertEncoding picks a converter by encoding pair and
 * builds into a local string. Raw UTF-16 and UTF-32 bytes are read by unitsOf and written by
 * appendLittleEndian, always little-endian.
 */
#include "engine/platform/IceTextConv.h"

#include "engine/platform/IceSjisTable.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace
{
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr char16_t kSjisUnmapped = 0x0020;

/// Counts every unit and stores those that fit, so one pass serves both measuring and converting.
template <class Unit> class UnitSink
{
public:
    explicit UnitSink(std::span<Unit> out) : mOut(out) {}
    void put(char32_t u)
    {
        if (mCount < mOut.size())
        {
            mOut[mCount] = static_cast<Unit>(u);
        }
        ++mCount;
    }
    // Counts units that did not fit as well, so a measuring call returns the size the full buffer
    // needs.
    size_t bytes() const { return mCount * sizeof(Unit); }

private:
    std::span<Unit> mOut;
    size_t mCount = 0;
};

/// Decodes the character at pos and moves past it. Returns false when the bytes give no character.
bool decodeUtf8(std::string_view src, size_t& pos, char32_t& cp)
{
    // Requires pos < src.size(), which the only caller's loop guarantees.
    const uint8_t lead = static_cast<uint8_t>(src[pos]);
    size_t length;
    char32_t bits;
    if (lead < 0x80)
    {
        ++pos;
        cp = lead;
        return true;
    }
    if (lead >= 0xC0 && lead < 0xE0)
    {
        length = 2;
        bits = lead & 0x1F;
    }
    else if (lead >= 0xE0 && lead < 0xF0)
    {
        length = 3;
        bits = lead & 0x0F;
    }
    else if (lead >= 0xF0 && lead < 0xF8)
    {
        length = 4;
        bits = lead & 0x07;
    }
    else if (lead >= 0xF8 && lead < 0xFC)
    {
        // The five- and six-byte forms keep no bits; they still consume their full length and
        // become U+FFFD below because length > 4.
        length = 5;
        bits = 0;
    }
    else if (lead >= 0xFC && lead < 0xFE)
    {
        length = 6;
        bits = 0;
    }
    else
    {
        // Stray continuation bytes 0x80-0xBF and 0xFE/0xFF advance one byte and yield no
        // character.
        ++pos;
        return false;
    }
    // Cannot underflow since pos < src.size(). A cut-off character consumes the rest of the input
    // and is dropped.
    if (length > src.size() - pos)
    {
        pos = src.size();
        return false;
    }
    // Continuation bytes are not checked for their 10xxxxxx form; their low six bits are taken as
    // they are. For E3 81 82 the bits go 0x3, then 0xC1, then 0x3042.
    for (size_t i = 1; i < length; ++i)
    {
        bits = (bits << 6) | (static_cast<uint8_t>(src[pos + i]) & 0x3F);
    }
    pos += length;
    // Four bytes can carry up to 0x1FFFFF, so values past U+10FFFF are replaced.
    cp = (length > 4 || bits > kMaxCodePoint) ? kReplacement : bits;
    return true;
}

template <class Unit, class Emit> size_t convertUtf8(std::string_view src, std::span<Unit> out, Emit emit)
{
    UnitSink<Unit> sink(out);
    size_t pos = 0;
    while (pos < src.size())
    {
        char32_t cp;
        if (decodeUtf8(src, pos, cp))
        {
            emit(sink, cp);
        }
    }
    // The zero unit is counted in the returned size.
    sink.put(0);
    return sink.bytes();
}

void putUtf16(UnitSink<char16_t>& sink, char32_t cp)
{
    if (cp > 0xFFFF)
    {
        // For U+1F600: 0x1F600 - 0x10000 = 0xF600, so the high half is 0xD800 + 0x3D = 0xD83D and
        // the low half is 0xDC00 + 0x200 = 0xDE00.
        sink.put(0xD800 + ((cp - 0x10000) >> 10));
        sink.put(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
    else
    {
        sink.put(cp);
    }
}

/// Units of raw little-endian UTF-16 bytes; an odd last byte is no unit and is left out.
std::vector<char16_t> unitsOf(std::string_view raw)
{
    std::vector<char16_t> units(raw.size() / 2);
    for (size_t i = 0; i < units.size(); ++i)
    {
        units[i] = static_cast<char16_t>(static_cast<uint8_t>(raw[2 * i]) |
                                         (static_cast<uint8_t>(raw[2 * i + 1]) << 8));
    }
    return units;
}

template <class Unit> void appendLittleEndian(std::string& dst, std::span<const Unit> units)
{
    for (Unit u : units)
    {
        for (size_t b = 0; b < sizeof(Unit); ++b)
        {
            dst.push_back(static_cast<char>(static_cast<uint32_t>(u) >> (8 * b)));
        }
    }
}

template <class Unit> using Converter = size_t (*)(std::string_view, std::span<Unit>);

template <class Unit> std::vector<Unit> convertAll(std::string_view src, Converter<Unit> convert)
{
    // The measuring call's byte size includes the zero unit, if the converter adds one, so the
    // vector keeps it.
    std::vector<Unit> units(convert(src, {}) / sizeof(Unit));
    convert(src, units);
    return units;
}

template <class Unit> std::string toRaw(std::string_view src, Converter<Unit> convert)
{
    std::string raw;
    appendLittleEndian<Unit>(raw, convertAll(src, convert));
    return raw;
}

std::string utf16ToText(std::span<const char16_t> units)
{
    // The measured size includes the terminating zero byte, so the string starts one byte longer
    // than the text.
    std::string text(IceTextConv::utf16ToUtf8(units, {}), '\0');
    IceTextConv::utf16ToUtf8(units, text);
    // The converter's terminating zero byte is the string's own, not part of the text.
    text.pop_back();
    return text;
}
} // namespace

size_t IceTextConv::utf8ToUtf16(std::string_view src, std::span<char16_t> out)
{
    return convertUtf8(src, out, putUtf16);
}

size_t IceTextConv::utf8ToUtf32(std::string_view src, std::span<char32_t> out)
{
    return convertUtf8(src, out, [](UnitSink<char32_t>& sink, char32_t cp) { sink.put(cp); });
}

size_t IceTextConv::utf16ToUtf8(std::span<const char16_t> src, std::span<char> out)
{
    UnitSink<char> sink(out);
    for (size_t i = 0; i < src.size(); ++i)
    {
        char32_t cp = src[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < src.size())
        {
            // The next unit is taken as the low half whatever it is; the result stays below 0x112000, inside
            // what four bytes can hold.
            cp = 0x10000 + (cp - 0xD800) * 1024 + src[++i] - 0xDC00;
        }
        if (cp < 0x80)
        {
            sink.put(cp);
        }
        else if (cp < 0x800)
        {
            sink.put(0xC0 | (cp >> 6));
            sink.put(0x80 | (cp & 0x3F));
        }
        else if (cp < 0x10000)
        {
            sink.put(0xE0 | (cp >> 12));
            sink.put(0x80 | ((cp >> 6) & 0x3F));
            sink.put(0x80 | (cp & 0x3F));
        }
        else
        {
            sink.put(0xF0 | (cp >> 18));
            sink.put(0x80 | ((cp >> 12) & 0x3F));
            sink.put(0x80 | ((cp >> 6) & 0x3F));
            sink.put(0x80 | (cp & 0x3F));
        }
    }
    sink.put(0);
    return sink.bytes();
}

size_t IceTextConv::shiftJisToUtf16(std::string_view src, std::span<char16_t> out)
{
    UnitSink<char16_t> sink(out);
    for (size_t i = 0; i < src.size(); ++i)
    {
        const uint8_t b = static_cast<uint8_t>(src[i]);
        const bool lowLead = b >= 0x81 && b <= 0x9F;
        const bool highLead = b >= 0xE0 && b <= 0xFC;
        // A lead byte always consumes the next byte as its trail, even when that trail turns out
        // to be invalid.
        if (lowLead || highLead)
        {
            // A lead byte at the very end gives one space and ends the conversion.
            if (i + 1 == src.size())
            {
                sink.put(kSjisUnmapped);
                break;
            }
            const uint8_t trail = static_cast<uint8_t>(src[++i]);
            // Lead bytes 0xF0-0xFC are the user-defined area, which has no characters of its own.
            const int row = lowLead ? b - 0x81 : b - 0xE0 + (0x9F - 0x81 + 1);
            if (trail >= 0x40 && trail <= 0xFC && row < kIceSjisRows)
            {
                sink.put(kIceSjisTable[row][trail - 0x40]);
            }
            else
            {
                sink.put(kSjisUnmapped);
            }
        }
        else if (b >= 0xA0 && b <= 0xDF)
        {
            // Half-width katakana: 0xA1 is U+FF61.
            sink.put(0xFF00 + (b - 0x40));
        }
        else
        {
            // Reached for bytes below 0x80, 0x80 and 0xFD-0xFF, each passed through as its own
            // value.
            sink.put(b);
        }
    }
    return sink.bytes();
}

bool IceTextConv::convertEncoding(std::string_view src, IceTextEncoding from, IceTextEncoding to,
                                  std::string& dst)
{
    using E = IceTextEncoding;
    std::string result;
    // UTF-32 to UTF-32 is not copied; it falls through to the false branch.
    if (from == to && from != E::Utf32)
    {
        result.assign(src);
    }
    else if (from == E::Utf8 && to == E::Utf16)
    {
        result = toRaw<char16_t>(src, utf8ToUtf16);
    }
    else if (from == E::Utf8 && to == E::Utf32)
    {
        result = toRaw<char32_t>(src, utf8ToUtf32);
    }
    else if (from == E::Utf16 && to == E::Utf8)
    {
        // An odd trailing byte of the UTF-16 input is ignored.
        result = utf16ToText(unitsOf(src));
    }
    else if (from == E::ShiftJis && to == E::Utf16)
    {
        result = toRaw<char16_t>(src, shiftJisToUtf16);
    }
    else if (from == E::ShiftJis && to == E::Utf8)
    {
        result = utf16ToText(convertAll<char16_t>(src, shiftJisToUtf16));
    }
    else
    {
        return false;
    }
    // dst changes only here, so every unsupported pair leaves it untouched.
    dst = std::move(result);
    return true;
}

std::string_view IceTextConv::baseName(std::string_view path)
{
    // Whichever of '/' or ':' comes last decides the cut: "a/b:c" gives "c". A path ending in a
    // separator gives an empty name.
    const size_t cut = path.find_last_of("/:");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

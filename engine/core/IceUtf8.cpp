#include "engine/core/IceUtf8.h"

#include <array>

namespace
{
constexpr uint32_t kPictoBmpFirst = 0x2600; // miscellaneous symbols and dingbats
constexpr uint32_t kPictoBmpLast = 0x27BF;
constexpr uint32_t kRegionalFirst = 0x1F1E6; // regional indicators A..Z; two make one flag
constexpr uint32_t kRegionalLast = 0x1F1FF;
constexpr uint32_t kPictoFirstA = 0x1F300; // pictographs, emoticons, transport and map symbols
constexpr uint32_t kPictoLastA = 0x1F6FF;
constexpr uint32_t kPictoFirstB = 0x1F900; // supplemental symbols and pictographs
constexpr uint32_t kPictoLastB = 0x1F9FF;

constexpr std::array<uint8_t, 3> kVariationSelector = {0xEF, 0xB8, 0x8F}; // U+FE0F
constexpr std::array<uint8_t, 3> kKeycap = {0xE2, 0x83, 0xA3};            // U+20E3
constexpr std::array<uint8_t, 3> kSkinTonePrefix = {0xF0, 0x9F, 0x8F};    // U+1F3FB..U+1F3FF, last byte below
constexpr uint8_t kSkinToneFirst = 0xBB;
constexpr uint8_t kSkinToneLast = 0xBF;

uint8_t byteAt(std::string_view text, std::size_t pos)
{
    return static_cast<uint8_t>(text[pos]);
}

bool isContinuation(uint8_t b)
{
    return (b & 0xC0) == 0x80;
}

/// Length the lead byte announces; 1 for bytes that start no sequence.
std::size_t announcedLength(uint8_t lead)
{
    if (lead < 0xC0 || lead >= 0xFE)
    {
        return 1;
    }
    if (lead < 0xE0)
    {
        return 2;
    }
    if (lead < 0xF0)
    {
        return 3;
    }
    if (lead < 0xF8)
    {
        return 4;
    }
    return lead < 0xFC ? 5 : 6;
}

struct Sequence
{
    std::size_t end;    // byte position after the sequence
    uint32_t codePoint; // 0 unless the sequence is a complete three- or four-byte one
};

/// One UTF-8 sequence at pos (pos < text.size(), byte not NUL). The sequence ends early at the first byte
/// that is not a continuation byte, so a cut sequence never swallows the terminator or the next character.
Sequence readSequence(std::string_view text, std::size_t pos)
{
    const uint8_t lead = byteAt(text, pos);
    const std::size_t want = announcedLength(lead);
    std::size_t end = pos + 1;
    while (end - pos < want && end < text.size() && isContinuation(byteAt(text, end)))
    {
        ++end;
    }
    uint32_t cp = 0;
    if (end - pos == want && (want == 3 || want == 4))
    {
        cp = want == 3 ? lead & 0x0Fu : lead & 0x07u;
        for (std::size_t i = pos + 1; i < end; ++i)
        {
            cp = (cp << 6) | (byteAt(text, i) & 0x3Fu);
        }
    }
    return {end, cp};
}

bool hasBytes(std::string_view text, std::size_t pos, const std::array<uint8_t, 3>& bytes)
{
    if (text.size() - pos < bytes.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        if (byteAt(text, pos + i) != bytes[i])
        {
            return false;
        }
    }
    return true;
}

bool isRegional(uint32_t cp)
{
    return cp >= kRegionalFirst && cp <= kRegionalLast;
}
} // namespace

std::size_t IceUtf8NextCharPos(std::string_view text, std::size_t pos, bool* pictograph)
{
    bool picto = false;
    if (pos >= text.size() || text[pos] == '\0')
    {
        if (pictograph != nullptr)
        {
            *pictograph = false;
        }
        return pos < text.size() ? pos : text.size();
    }

    const Sequence seq = readSequence(text, pos);
    std::size_t next = seq.end;
    const uint32_t cp = seq.codePoint;
    if (cp >= kPictoBmpFirst && cp <= kPictoBmpLast)
    {
        picto = true;
    }
    else if (isRegional(cp))
    {
        if (next < text.size())
        {
            const Sequence second = readSequence(text, next);
            if (isRegional(second.codePoint))
            {
                next = second.end;
                picto = true;
            }
        }
    }
    else if ((cp >= kPictoFirstA && cp <= kPictoLastA) || (cp >= kPictoFirstB && cp <= kPictoLastB))
    {
        picto = true;
    }

    if (hasBytes(text, next, kVariationSelector))
    {
        next += kVariationSelector.size();
        picto = true;
    }
    if (hasBytes(text, next, kKeycap))
    {
        next += kKeycap.size();
        picto = true;
    }
    if (hasBytes(text, next, kSkinTonePrefix) && text.size() - next > kSkinTonePrefix.size())
    {
        const uint8_t last = byteAt(text, next + kSkinTonePrefix.size());
        if (last >= kSkinToneFirst && last <= kSkinToneLast)
        {
            next += kSkinTonePrefix.size() + 1;
            picto = true;
        }
    }

    if (pictograph != nullptr)
    {
        *pictograph = picto;
    }
    return next;
}

namespace
{
/// Steps characters from pos while fewer than count are passed (any number when count is negative) and pos
/// lies before limit; the one loop behind both skipping and counting.
std::size_t walk(std::string_view text, std::size_t pos, int32_t count, std::size_t limit, int32_t& stepped)
{
    stepped = 0;
    while ((count < 0 || stepped < count) && pos < limit)
    {
        const std::size_t next = IceUtf8NextCharPos(text, pos);
        if (next == pos)
        {
            break;
        }
        pos = next;
        ++stepped;
    }
    return pos;
}
} // namespace

std::size_t IceUtf8Skip(std::string_view text, std::size_t pos, int32_t count, int32_t* stepped)
{
    int32_t n = 0;
    pos = walk(text, pos, count, text.size(), n);
    if (stepped != nullptr)
    {
        *stepped = n;
    }
    return pos;
}

int32_t IceUtf8Count(std::string_view text, std::size_t from, std::size_t to)
{
    int32_t n = 0;
    walk(text, from, -1, to, n);
    return n;
}

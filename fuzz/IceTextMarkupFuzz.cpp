// Text as it reaches the engine from data files and text input: every encoding conversion, measured and then
// written into a buffer of the measured size, and the markup reader walked over the text with variables
// whose values hold markup and name each other.
#include "engine/core/IceNameHash.h"
#include "engine/platform/IceTextConv.h"
#include "engine/render/IceTextMarkup.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace
{
template <typename Unit, typename Convert> void measureThenConvert(std::string_view src, Convert convert)
{
    const size_t bytes = convert(src, std::span<Unit>());
    if (bytes % sizeof(Unit) != 0 || bytes > (src.size() + 1) * 4 + sizeof(Unit))
    {
        std::abort();
    }
    std::vector<Unit> out(bytes / sizeof(Unit));
    if (convert(src, std::span<Unit>(out)) != bytes)
    {
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
    {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    measureThenConvert<char16_t>(text, [](std::string_view s, std::span<char16_t> o)
                                 { return IceTextConv::utf8ToUtf16(s, o); });
    measureThenConvert<char32_t>(text, [](std::string_view s, std::span<char32_t> o)
                                 { return IceTextConv::utf8ToUtf32(s, o); });
    measureThenConvert<char16_t>(text, [](std::string_view s, std::span<char16_t> o)
                                 { return IceTextConv::shiftJisToUtf16(s, o); });
    std::vector<char16_t> wide(size / 2);
    for (size_t i = 0; i < wide.size(); ++i)
    {
        wide[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    }
    const size_t narrowBytes = IceTextConv::utf16ToUtf8(wide, std::span<char>());
    std::vector<char> narrow(narrowBytes);
    if (IceTextConv::utf16ToUtf8(wide, narrow) != narrowBytes)
    {
        std::abort();
    }
    for (int from = 0; from < 4; ++from)
    {
        for (int to = 0; to < 4; ++to)
        {
            std::string out;
            (void)IceTextConv::convertEncoding(text, static_cast<IceTextEncoding>(from),
                                               static_cast<IceTextEncoding>(to), out);
        }
    }

    // Variables that hold markup, name themselves and each other, and the text's own first half.
    IceTextVariables variables;
    variables[IceNameHash("a")] = IceVariant("<var/b>x<var/a>");
    variables[IceNameHash("b")] = IceVariant("<color/red>b</color><var/b>");
    variables[IceNameHash("t")] = IceVariant(std::string(text.substr(0, text.size() / 2)).c_str());
    const std::string terminated(text);
    IceTextMarkup reader(terminated.c_str(), variables);
    std::vector<std::string> components;
    // Every step moves on or ends; the bound catches a reader that stops moving.
    size_t steps = 0;
    const size_t stepLimit = (size + 1) * (IceTextMarkup::kMaxExpansions + 2) + IceTextMarkup::kMaxTextBytes;
    while (!reader.atEnd())
    {
        if (++steps > stepLimit)
        {
            std::abort();
        }
        if (reader.atTag())
        {
            if (!reader.readTag(components))
            {
                std::abort();
            }
            if (components.size() >= 2 && components[0] == "var")
            {
                (void)reader.expandVariable(components[1]);
            }
        }
        else if (reader.atLineFeed())
        {
            reader.skipByte();
        }
        else
        {
            bool pictograph = false;
            if (reader.readChar(pictograph).empty())
            {
                std::abort();
            }
        }
    }
    if (reader.expansions() > IceTextMarkup::kMaxExpansions)
    {
        std::abort();
    }
    return 0;
}

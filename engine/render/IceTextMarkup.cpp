/*
 * Reads a layout text through one reading position over an owned copy of it. Tags split into
 * components at each '/' and '>', and characters come whole from the UTF-8 walk. A variable
 * expansion replaces the text with the value plus the unread rest, then reading restarts at zero.
 */
#include "engine/render/IceTextMarkup.h"

#include "engine/core/IceNameHash.h"
#include "engine/core/IceUtf8.h"

#include <cstring>

namespace
{
/// The text up to its first NUL, which the character walk treats as the end.
std::string_view untilNul(const char* text)
{
    return text != nullptr ? std::string_view(text, std::strlen(text)) : std::string_view();
}
} // namespace

IceTextMarkup::IceTextMarkup(const char* text, const IceTextVariables& variables)
    : mText(untilNul(text)), mVariables(variables)
{
}

bool IceTextMarkup::readTag(std::vector<std::string>& components)
{
    if (!atTag())
    {
        return false;
    }
    components.clear();
    // For "<col/red>", start is 1: the walk emits "col" at the '/', then "red" at the '>', and
    // leaves mPos at 9, just past the '>'.
    std::size_t start = mPos + 1;
    std::size_t pos = start;
    for (; pos < mText.size(); ++pos)
    {
        const char c = mText[pos];
        if (c == '/' || c == '>')
        {
            components.emplace_back(mText, start, pos - start);
            start = pos + 1;
            if (c == '>')
            {
                ++pos;
                break;
            }
        }
    }
    mPos = pos;
    return true;
}

void IceTextMarkup::skipByte()
{
    if (!atEnd())
    {
        ++mPos;
    }
}

std::string_view IceTextMarkup::readChar(bool& pictograph)
{
    pictograph = false;
    const std::size_t start = mPos;
    mPos = IceUtf8NextCharPos(mText, mPos, &pictograph);
    return std::string_view(mText).substr(start, mPos - start);
}

bool IceTextMarkup::expandVariable(std::string_view name)
{
    const auto it = mVariables.find(IceNameHash(name));
    if (it == mVariables.end() || mExpansions >= kMaxExpansions)
    {
        return false;
    }
    const std::string_view value = untilNul(it->second.getText());
    const std::size_t rest = mText.size() - mPos;
    // This is checked before anything is built, so a refused expansion leaves the text, the
    // position and the count unchanged.
    if (value.size() + rest > kMaxTextBytes)
    {
        return false;
    }
    std::string text;
    text.reserve(value.size() + rest);
    text.append(value);
    // Only the unread part is kept; what was already read, the variable tag included, is dropped.
    text.append(mText, mPos, rest);
    mText = std::move(text);
    mPos = 0;
    ++mExpansions;
    return true;
}

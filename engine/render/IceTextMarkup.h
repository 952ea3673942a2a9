#pragma once

#include "engine/core/IceVariant.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

/// The variables of a layout: name hash of a variable's name to its value.
using IceTextVariables = std::map<uint32_t, IceVariant>;

/// Reads a text for a layout: characters, line feeds and inline tags, and replaces variables. Each layout
/// gives the tags their effects; this reader only knows the syntax shared by all of them.
///
/// A tag is "<", components separated by "/", then ">"; a component may be empty and there is no escape.
/// A text that ends inside a tag ends the tag there, and a last component closed by neither "/" nor ">" is
/// dropped. A NUL byte ends the text.
class IceTextMarkup
{
public:
    /// Most variables replaced in one text. A value may name its own variable, or two values each other:
    /// without a bound the reading would never end, or the text would grow until memory runs out. Past the
    /// bound a variable tag does nothing.
    static constexpr uint32_t kMaxExpansions = 256;
    /// Longest text, in bytes, that replacing a variable may make; a replacement past it does nothing.
    static constexpr std::size_t kMaxTextBytes = 1u << 20;

    /// `text` null reads as empty. `variables` is borrowed for the reader's life.
    IceTextMarkup(const char* text, const IceTextVariables& variables);

    bool atEnd() const { return mPos >= mText.size(); }
    /// A tag starts at the reading position.
    bool atTag() const { return !atEnd() && mText[mPos] == '<'; }
    bool atLineFeed() const { return !atEnd() && mText[mPos] == '\n'; }

    /// Reads the tag at the reading position into `components` (its name first) and moves past it. False,
    /// with nothing read, when no tag starts there.
    bool readTag(std::vector<std::string>& components);
    /// Passes one byte (a line feed).
    void skipByte();
    /// The character (UTF-8 sequence and the marks that join it) at the reading position, which moves past
    /// it. `pictograph` tells whether it is drawn as one. Empty at the end.
    std::string_view readChar(bool& pictograph);

    /// The effect of a variable tag, called right after it was read: when the variables hold `name`, the
    /// text becomes the variable's value followed by the rest after the tag, read from its start (markup
    /// in the value is read too). False when the variables lack it or a bound stops the replacement.
    bool expandVariable(std::string_view name);

    /// How many replacements were made.
    uint32_t expansions() const { return mExpansions; }

private:
    std::string mText;
    std::size_t mPos = 0;
    const IceTextVariables& mVariables;
    uint32_t mExpansions = 0;
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

/// Character walking over UTF-8 text. A character is one UTF-8 sequence plus the marks that make one
/// pictograph with it: a second regional indicator (flag pairs), the variation selector U+FE0F, the
/// combining keycap U+20E3 and a skin-tone modifier U+1F3FB..U+1F3FF.
///
/// A NUL byte or the end of the view ends the text. Bytes that start no sequence (stray continuation bytes,
/// 0xFE, 0xFF) are one character each, and a sequence whose continuation bytes run out early (cut by the
/// end of the text or by any other byte) ends where they do, so a walk always advances and never reads
/// past the text.

/// Byte position of the character after the one at pos; pos itself at a NUL byte or at the end.
/// pictograph, when given, is set to whether that character is drawn as a pictograph.
std::size_t IceUtf8NextCharPos(std::string_view text, std::size_t pos, bool* pictograph = nullptr);

/// Steps up to count characters from pos (all of them when count is negative), stopping at the end of the
/// text. Returns the byte position reached; stepped, when given, receives how many characters were passed.
std::size_t IceUtf8Skip(std::string_view text, std::size_t pos, int32_t count, int32_t* stepped = nullptr);

/// Number of characters that begin in the bytes [from, to).
int32_t IceUtf8Count(std::string_view text, std::size_t from, std::size_t to);

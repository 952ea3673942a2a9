#pragma once

#include <string>
#include <string_view>

/// The 32 lowercase hexadecimal digits of the MD5 digest of the text's bytes: the name a data file is stored
/// under. Empty when the digest is unavailable (a crypto library configured without MD5).
std::string hashDataName(std::string_view text);

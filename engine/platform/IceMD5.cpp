/*
 * Names a data file by the lowercase hex of its MD5 digest, computed with OpenSSL's one-shot EVP
 * digest.
 */
#include "engine/platform/IceMD5.h"

#include <openssl/evp.h>

std::string hashDataName(std::string_view text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    // A digest failure, or a length other than 16 bytes, returns an empty string, which callers
    // treat as failure.
    if (EVP_Digest(text.data(), text.size(), digest, &digestLength, EVP_md5(), nullptr) != 1 ||
        digestLength != 16)
    {
        return {};
    }
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string name;
    name.reserve(digestLength * 2);
    for (unsigned int i = 0; i < digestLength; ++i)
    {
        // High nibble first, so each byte gives two digits.
        name.push_back(kHexDigits[digest[i] >> 4]);
        name.push_back(kHexDigits[digest[i] & 0xf]);
    }
    return name;
}

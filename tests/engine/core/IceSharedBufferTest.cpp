/*
 * Tests IceSharedBuffer::createInflated. It takes a body made of a 4-byte little-endian declared
 * size followed by a zlib stream. It fills the output only when the stream is complete, its
 * checksum matches and its inflated length equals the declared size. compressedBody builds such
 * bodies with zlib. inflates checks that the return value and the output pointer agree, so a
 * failure must also clear the output.
 */
#include "engine/core/IceSharedBuffer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> compressedBody(const std::string& text, uint32_t declaredSize)
{
    // compressBound gives the worst-case compressed size. compress2 overwrites length with the
    // actual size, and the body is cut to it afterwards.
    uLongf length = compressBound(text.size());
    std::vector<uint8_t> body(4 + length);
    // The size is written low byte first. For example, 2000 gives 0xD0, 0x07, 0, 0.
    body[0] = static_cast<uint8_t>(declaredSize);
    body[1] = static_cast<uint8_t>(declaredSize >> 8);
    body[2] = static_cast<uint8_t>(declaredSize >> 16);
    body[3] = static_cast<uint8_t>(declaredSize >> 24);
    // Level 9 is maximum compression.
    EXPECT_EQ(
        compress2(body.data() + 4, &length, reinterpret_cast<const Bytef*>(text.data()), text.size(), 9),
        Z_OK);
    body.resize(4 + length);
    return body;
}

// Declares the true size, so the body is valid.
std::vector<uint8_t> compressedBody(const std::string& text)
{
    return compressedBody(text, static_cast<uint32_t>(text.size()));
}

bool inflates(const std::vector<uint8_t>& body)
{
    // The output starts holding a 1-byte buffer, so a failed call that left it alone would fail
    // the check below.
    IceSharedBuffer::SPtr out(new IceSharedBuffer(1)); // a failure must clear what was there
    const bool ok = IceSharedBuffer::createInflated(out, body.data(), static_cast<uint32_t>(body.size()));
    EXPECT_EQ(ok, static_cast<bool>(out));
    return ok;
}
} // namespace

TEST(IceSharedBuffer, CreateInflatedRestoresTheDeclaredBytes)
{
    const std::string text = std::string(5000, 'a') + "the quick brown fox" + std::string(3000, 'z');
    // The empty input gives a declared size of 0 and still inflates to a zero-size buffer.
    for (const std::string& input : {text, std::string()})
    {
        const std::vector<uint8_t> body = compressedBody(input);
        IceSharedBuffer::SPtr out;
        ASSERT_TRUE(IceSharedBuffer::createInflated(out, body.data(), static_cast<uint32_t>(body.size())));
        ASSERT_EQ(out->size(), input.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out->data()), out->size()), input);
    }
}

TEST(IceSharedBuffer, CreateInflatedIgnoresBytesAfterTheStream)
{
    std::vector<uint8_t> body = compressedBody("payload");
    body.insert(body.end(), {0xde, 0xad});
    EXPECT_TRUE(inflates(body));
}

TEST(IceSharedBuffer, CreateInflatedRefusesBodiesThatDoNotMatchTheirSize)
{
    const std::string text(2000, 'q');
    const std::vector<uint8_t> good = compressedBody(text);

    std::vector<uint8_t> truncated = good;
    truncated.resize(truncated.size() - 5);
    std::vector<uint8_t> corrupt = good;
    // Flips a byte inside the zlib stream, just past the 4-byte size field.
    corrupt[4 + 2] ^= 0xff;
    std::vector<uint8_t> badChecksum = good;
    // The last byte belongs to the zlib stream's Adler-32 trailer, so only the checksum check can
    // catch this.
    badChecksum.back() ^= 0x01;

    const struct
    {
        const char* what;
        std::vector<uint8_t> body;
    } cases[] = {
        {"no bytes", {}},
        {"shorter than the size field", {1, 0, 0}},
        {"a size and no stream", {0, 0, 0, 0}},
        {"declared size too small", compressedBody(text, static_cast<uint32_t>(text.size() - 1))},
        {"declared size too large", compressedBody(text, static_cast<uint32_t>(text.size() + 1))},
        {"size beyond any deflate ratio", compressedBody(text, 100u << 20)},
        {"size beyond the limit", compressedBody(text, IceSharedBuffer::kMaxInflatedSize + 1)},
        {"truncated stream", truncated},
        {"corrupt stream", corrupt},
        {"bad checksum", badChecksum},
        {"raw bytes", {5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o'}},
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE(inflates(c.body)) << c.what;
    }
    EXPECT_TRUE(inflates(good));
    IceSharedBuffer::SPtr out;
    // Null data with a non-zero length is refused.
    EXPECT_FALSE(IceSharedBuffer::createInflated(out, nullptr, 8));
}

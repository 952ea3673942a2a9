/*
 * Builds boss 2's debris bursts. Four constant rows give each burst type the hashes of its piece
 * motions and its x and y scatter widths. thrown() joins a row with the caller's position,
 * direction and speed and with the file's gravity, spread and cull constants. create() hands that
 * record to cEffBrokenPiece::create.
 */
#include "game/boss/boss02/cEffBs02BrokenPiece.h"

#include "game/boss/boss02/cBs02Names.h"

#include <array>

namespace
{
using namespace cBs02Names;

constexpr std::array<uint32_t, 3> kIcePieces = {hashOf(kIcicleFragment1), hashOf(kIcicleFragment2),
                                                hashOf(kIcicleFragment3)};
constexpr std::array<uint32_t, 2> kStonePieces = {hashOf(kFallStone3), hashOf(kFallStone4)};
// Takes 12 consecutive hashes starting at kPiece1 (index 41), so entries 41 to 52 give piece1 to
// piece12, including pieces 3 to 8.
constexpr auto kBodyPieces = [] {
    std::array<uint32_t, 12> out{};
    for (size_t i = 0; i < out.size(); ++i)
    {
        out[i] = kMotions[static_cast<size_t>(kPiece1) + i];
    }
    return out;
}();
// The split body uses pieces 1, 2 and 9 to 12 only.
constexpr std::array<uint32_t, 6> kHalfPieces = {hashOf(kPiece1),  hashOf(kPiece2),  hashOf(kPiece9),
                                                 hashOf(kPiece10), hashOf(kPiece11), hashOf(kPiece12)};

// Row order must follow the Type enum (ice, stone, body, half body). Each span points into one of
// the namespace-scope arrays above.
const std::array<cEffBs02BrokenPiece::TypeRow, cEffBs02BrokenPiece::kTypeCount> kRows = {{
    {kIcePieces, 8.0f, 8.0f},
    {kStonePieces, 8.0f, 8.0f},
    {kBodyPieces, 64.0f, 32.0f},
    {kHalfPieces, 64.0f, 16.0f},
}};
} // namespace

const cEffBs02BrokenPiece::TypeRow& cEffBs02BrokenPiece::row(int32_t type)
{
    // An out-of-range type, such as 7 or -1, falls back to the half-body row.
    return kRows[type >= 0 && type < kTypeCount ? static_cast<size_t>(type) : static_cast<size_t>(kHalfBody)];
}

cEffBrokenPiece::Thrown cEffBs02BrokenPiece::thrown(const IceVector3& position, int32_t type,
                                                    const IceVector3& offset, float value)
{
    const TypeRow& r = row(type);
    // kGravity is given as downward, so it is negated for gravityY. mirrorX is always 0 here.
    return {.spriteSet = kSpriteFile,
            .motions = r.motions,
            .position = position,
            .jitterX = r.jitterX,
            .jitterY = r.jitterY,
            .gravityY = -kGravity,
            .direction = offset,
            .speed = value,
            .spread = kSpread,
            .speedVariance = kSpeedVariance,
            .cullDistance = kCullDistance,
            .mirrorX = 0};
}

cEffBrokenPiece* cEffBs02BrokenPiece::create(const IceVector3& position, uint32_t ownerIndex, int32_t type,
                                             const IceVector3& offset, float value)
{
    return cEffBrokenPiece::create(thrown(position, type, offset, value), ownerIndex);
}

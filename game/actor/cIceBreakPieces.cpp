/*
 * Picks a motion table by the number of pieces an ice block breaks into and builds one
 * cEffBrokenPiece burst from it. createIceBreakPieces gets the piece count from the shape's size,
 * mirrors the shape's x offset by facing, narrows the scatter area by kJitterInset and passes
 * fixed gravity and speed values to the effect together with the owner.
 */
#include "game/actor/cIceBreakPieces.h"

#include "engine/core/IceNameHash.h"
#include "game/actor/cBrokenPieceFlight.h"
#include "game/actor/cEffBrokenPiece.h"
#include "game/actor/cEffVfxCmm.h"

#include <algorithm>
#include <array>

namespace
{
constexpr uint32_t kIce1 = IceNameHash("crushice1");
constexpr uint32_t kIce2 = IceNameHash("crushice2");
constexpr uint32_t kIce3 = IceNameHash("crushice3");
constexpr uint32_t kIce4 = IceNameHash("crushice4");
constexpr uint32_t kIce5 = IceNameHash("crushice5");

// Each table's length is a piece count that iceBreakMotions switches on; a count matches a table
// only when it equals that table's size.
constexpr std::array<uint32_t, 3> kSmall = {kIce1, kIce2, kIce3};
constexpr std::array<uint32_t, 7> kMedium = {kIce3, kIce4, kIce1, kIce2, kIce5, kIce4, kIce1};
constexpr std::array<uint32_t, 13> kLarge = {kIce4, kIce1, kIce2, kIce3, kIce4, kIce5, kIce2,
                                             kIce3, kIce4, kIce5, kIce2, kIce1, kIce1};

/// Gravity of the ice, pixels per frame² (y up).
constexpr float kIceGravity = -0.45351475f;
constexpr float kIceSpeed = 6.0f;
constexpr float kIceSpread = 0.4f;
constexpr float kIceSpeedVariance = 0.6f;
/// The jitter leaves a pixel of the block's edge on each side.
constexpr float kJitterInset = 2.0f;
} // namespace

namespace TitleUtil
{
std::span<const uint32_t> iceBreakMotions(uint32_t count)
{
    // Any count other than 3 or 7, 0 included, gets the 13-entry table: a count of 5 gets all 13
    // motions back.
    switch (count)
    {
        case kSmall.size():
            return kSmall;
        case kMedium.size():
            return kMedium;
        default:
            return kLarge;
    }
}

cEffBrokenPiece* createIceBreakPieces(const IceVector3& position, const IceObjAdjust::Shape& shape,
                                      float facing, uint32_t owner)
{
    // Example: offsetX 8 with facing −1 puts the burst 8 px left of position; a 32 px wide block
    // scatters over 30 px, and a block narrower than 2 px gets no x jitter at all.
    return cEffBrokenPiece::create(
        {.spriteSet = cEffVfxCmm::kSpriteSet,
         .motions = iceBreakMotions(cBrokenPieceFlight::icePieceCount(shape.width, shape.height)),
         .position = IceVector3(position.x + shape.offsetX * facing, position.y + shape.offsetY, position.z),
         .jitterX = std::max(0.0f, shape.width - kJitterInset),
         .jitterY = std::max(0.0f, shape.height - kJitterInset),
         .gravityY = kIceGravity,
         .speed = kIceSpeed,
         .spread = kIceSpread,
         .speedVariance = kIceSpeedVariance},
        owner);
}
} // namespace TitleUtil

#pragma once

#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"

#include <cstdint>
#include <span>

class cEffBrokenPiece;

namespace TitleUtil
{
/// The motions of the pieces of an ice block that breaks into `count` pieces (3, 7 or 13).
std::span<const uint32_t> iceBreakMotions(uint32_t count);

/// Breaks an ice block of `shape` around `position` into pieces of "EffCmm.osb" thrown upward; `facing`
/// (+1 or −1) mirrors the block's x offset. Null when no burst could be made.
cEffBrokenPiece* createIceBreakPieces(const IceVector3& position, const IceObjAdjust::Shape& shape,
                                      float facing, uint32_t owner);
} // namespace TitleUtil

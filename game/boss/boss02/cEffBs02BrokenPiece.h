#pragma once

#include "engine/core/IceVector3.h"
#include "game/actor/cEffBrokenPiece.h"

#include <cstdint>
#include <span>

/// Boss 2's debris bursts: ice fragments of a shattered icicle, stone fragments, and the pieces of the
/// boss's body at the end of its last dash. Each type chooses the pieces and the scatter of a common debris
/// burst (cEffBrokenPiece), which moves, scatters and ends them.
class cEffBs02BrokenPiece
{
public:
    enum Type : int32_t
    {
        /// Three ice fragments.
        kIce = 0,
        /// Two stone fragments.
        kStone = 1,
        /// The twelve pieces of the body.
        kBody = 2,
        /// Six of them: what is left of a split body, and the flying half.
        kHalfBody = 3,
        kTypeCount = 4,
    };

    /// A type's pieces (indexes of the boss's motion table) and its two scatter widths.
    struct TypeRow
    {
        std::span<const uint32_t> motions;
        float jitterX;
        float jitterY;
    };
    /// The row of `type`; a type above 3 (or below 0) reads row 3.
    static const TypeRow& row(int32_t type);

    /// The burst of `type` at `position`, thrown toward `offset` at up to `value`.
    static cEffBrokenPiece::Thrown thrown(const IceVector3& position, int32_t type, const IceVector3& offset,
                                          float value);

    /// Makes a burst of `type` under the effect layer of the current scene; null without one or without the
    /// sprite set.
    static cEffBrokenPiece* create(const IceVector3& position, uint32_t ownerIndex, int32_t type,
                                   const IceVector3& offset, float value);

    static constexpr const char* kSpriteFile = "Bs_02.osb";
    /// Pixels per frame², downwards.
    static constexpr float kGravity = 0.22675738f;
    static constexpr float kCullDistance = 32.0f;
    static constexpr float kSpread = 0.5f;
    static constexpr float kSpeedVariance = 1.0f;
};

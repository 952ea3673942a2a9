#pragma once

// The pieces of the broken-piece bursts that stand in a scene's layers: coins, shards, debris.

#include "engine/world/IceSceneContext.h"
#include "game/actor/cEffBrokenPiece.h"

#include <cstdint>

/// How many pieces the bursts under the first `layers` scene layers of `context` hold.
inline int32_t brokenPiecesIn(IceSceneContext& context, int32_t layers = 32)
{
    int32_t pieces = 0;
    for (int32_t layer = 0; layer < layers; ++layer)
    {
        if (context.getLayer(layer) == nullptr)
        {
            continue;
        }
        for (const auto& child : context.getLayer(layer)->getChildren())
        {
            if (auto* burst = dynamic_cast<cEffBrokenPiece*>(child.get()); burst != nullptr)
            {
                pieces += static_cast<int32_t>(burst->getPieces().size());
            }
        }
    }
    return pieces;
}

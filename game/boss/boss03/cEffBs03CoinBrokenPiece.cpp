/*
 * Builds boss 3's coin debris. `thrown` fills a `cEffBrokenPiece::Thrown` record from the class
 * constants. `create` makes a motion list of `count` coins and takes the sprite set and placement
 * from the owner, or the boss defaults without one. It then creates the burst, moves each piece's
 * sequence to the piece draw layer and plays the cue on the burst.
 */
#include "game/boss/boss03/cEffBs03CoinBrokenPiece.h"

#include "game/boss/boss03/cBs03.h"

#include <vector>

cEffBrokenPiece::Thrown cEffBs03CoinBrokenPiece::thrown(const char* spriteSet, std::span<const uint32_t> motions,
                                                        const IceVector3& position, float width, float height,
                                                        float speed)
{
    // The gravity constant is a downward magnitude, so it is negated here; width and height become
    // the per-piece position jitter.
    return {.spriteSet = spriteSet,
            .motions = motions,
            .position = position,
            .jitterX = width,
            .jitterY = height,
            .gravityY = -kGravity,
            .speed = speed,
            .spread = kSpread,
            .speedVariance = kSpeedVariance,
            .cullDistance = kCullDistance,
            .mode = cEffBrokenPiece::kModeBounceOnce};
}

cEffBrokenPiece* cEffBs03CoinBrokenPiece::create(cBs03* owner, const IceVector3& position, float speed,
                                                 uint32_t count, float width, float height)
{
    // Every piece is the same coin; the burst reads the list while it sets up.
    const std::vector<uint32_t> motions(count, kCoinMotion);
    // Without an owner, the boss class's own sprite file and placement 0 are used.
    const char* spriteSet = owner != nullptr ? owner->getPartSpriteFile() : cBs03::kPartSpriteFile;
    cEffBrokenPiece* burst =
        cEffBrokenPiece::create(thrown(spriteSet, motions, position, width, height, speed),
                                owner != nullptr ? owner->getPlacement() : 0);
    if (burst == nullptr)
    {
        return nullptr;
    }
    for (const cEffBrokenPiece::Piece& piece : burst->getPieces())
    {
        // Pieces that have no sequence are left as they are.
        if (IceObjSeq* seq = piece.seq.get())
        {
            seq->setLayer(kPieceDrawLayer);
        }
    }
    cBs03::playCue(*burst, kSound, kVoice);
    return burst;
}

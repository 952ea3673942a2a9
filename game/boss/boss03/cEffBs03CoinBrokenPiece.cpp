#include "game/boss/boss03/cEffBs03CoinBrokenPiece.h"

#include "game/boss/boss03/cBs03.h"

#include <vector>

cEffBrokenPiece::Desc cEffBs03CoinBrokenPiece::desc(const char* spriteSet, std::span<const uint32_t> motions,
                                                    const IceVector3& position, float width, float height)
{
    cEffBrokenPiece::Desc d;
    d.count = static_cast<uint32_t>(motions.size());
    d.spriteSet = spriteSet;
    d.motions = motions;
    d.position = position;
    d.jitterX = width;
    d.jitterY = height;
    d.gravity = IceVector3(0.0f, -kGravity, 0.0f);
    d.cullDistance = kCullDistance;
    d.life = -1.0f;
    d.mode = cEffBrokenPiece::kModeBounceOnce;
    d.mirrorX = 1;
    d.mirrorY = 0;
    return d;
}

cEffBrokenPiece::Scatter cEffBs03CoinBrokenPiece::scatter(float speed)
{
    cEffBrokenPiece::Scatter s;
    s.direction = IceVector3(0.0f, 1.0f, 0.0f);
    s.speed = speed;
    s.spread = kSpread;
    s.speedVariance = kSpeedVariance;
    s.reflect = false;
    s.normal = IceVector3(0.0f, 1.0f, 0.0f);
    return s;
}

cEffBrokenPiece* cEffBs03CoinBrokenPiece::create(cBs03* owner, const IceVector3& position, float speed,
                                                 uint32_t count, float width, float height)
{
    // Every piece is the same coin; the burst reads the list while it sets up.
    const std::vector<uint32_t> motions(count, kCoinMotion);
    const char* spriteSet = owner != nullptr ? owner->getPartSpriteFile() : cBs03::kPartSpriteFile;
    cEffBrokenPiece* burst =
        cEffBrokenPiece::create(desc(spriteSet, motions, position, width, height), scatter(speed),
                                owner != nullptr ? owner->getPlacement() : 0);
    if (burst == nullptr)
    {
        return nullptr;
    }
    for (const cEffBrokenPiece::Piece& piece : burst->getPieces())
    {
        if (IceObjSeq* seq = piece.seq.get())
        {
            seq->setLayer(kPieceDrawLayer);
        }
    }
    cBs03::playCue(*burst, kSound, kVoice);
    return burst;
}

/*
 * The constructor fills an effect description and scatter settings with the shared values. Each
 * setter overrides one field and returns the object, so the calls can be chained. cGmkBrokenPiece
 * then hands both to a burst and attaches the burst to the effect layer.
 */
#include "game/gimmick/cGmkDebris.h"

#include <cmath>
#include <numbers>

cGmkDebris::cGmkDebris(const char* spriteSet, std::span<const uint32_t> motions, uint32_t count, float theta,
                       const IceVector3& origin, float speedFactor)
{
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    mDesc.count = count;
    mDesc.spriteSet = spriteSet;
    mDesc.motions = motions;
    // The shift along the direction is below a pixel's fraction for the angles thrown up or down.
    mDesc.position = origin + IceVector3(c * std::numbers::pi_v<float> * 0.5f, 0.0f, 0.0f);
    mDesc.gravity = IceVector3(0.0f, kGravity, 0.0f);
    mDesc.cullDistance = kCullDistance;
    mDesc.life = kLife;
    mDesc.mode = cEffBrokenPiece::kModeLand;
    mDesc.mirrorX = 1;
    mDesc.mirrorY = 0;
    mDesc.bounceSpeed = kBounceSpeed;
    mDesc.bounceRandomness = 0.0f;
    mScatter.direction = IceVector3(c, s, 0.0f);
    // The base speed is speedFactor · sin θ. For example, speedFactor 4 gives 4 at kUp and 0 at θ
    // = 0.
    mScatter.speed = speedFactor * s;
    mScatter.speedVariance = kSpeedVariance;
    mScatter.reflect = false;
    mScatter.normal = IceVector3(0.0f, 1.0f, 0.0f);
}

cGmkDebris& cGmkDebris::setJitter(float x, float y)
{
    mDesc.jitterX = x;
    mDesc.jitterY = y;
    return *this;
}

cGmkDebris& cGmkDebris::setSpread(float spread)
{
    mScatter.spread = spread;
    return *this;
}

cGmkDebris& cGmkDebris::setMode(int32_t mode)
{
    mDesc.mode = mode;
    return *this;
}

cGmkDebris& cGmkDebris::setSpeedVariance(float variance)
{
    mScatter.speedVariance = variance;
    return *this;
}

cGmkDebris& cGmkDebris::setLife(float life)
{
    mDesc.life = life;
    return *this;
}

cGmkDebris& cGmkDebris::setThrow(const IceVector3& direction, float speed)
{
    mScatter.direction = direction;
    mScatter.speed = speed;
    return *this;
}

cGmkDebris& cGmkDebris::setMirror(bool x, bool y)
{
    mDesc.mirrorX = x ? 1 : 0;
    mDesc.mirrorY = y ? 1 : 0;
    return *this;
}

cGmkDebris& cGmkDebris::setBounce(float speed)
{
    mDesc.bounceSpeed = speed;
    return *this;
}

IceObjSeq* cGmkBrokenPiece::setupPiece(const Desc& desc, uint32_t index)
{
    IceObjSeq* seq = cEffBrokenPiece::setupPiece(desc, index);
    // A sequence made without a player has no motion to show. It is handed back for removal, and
    // null tells the burst to skip that piece.
    if (seq != nullptr && seq->getPlayer() == nullptr)
    {
        seq->requestRemove();
        return nullptr;
    }
    return seq;
}

bool cGmkBrokenPiece::attach(cEffBrokenPiece& burst, const cGmkDebris& debris)
{
    // The burst is attached only if setup first accepts the description and scatter.
    return burst.setup(debris.getDesc(), debris.getScatter()) && burst.attachToEffectLayer();
}

#include "engine/core/IceObjMotion.h"

#include "engine/core/IceFrameClock.h"
#include "engine/core/IceObjParams.h"

#include <cassert>
#include <limits>

namespace
{
// Start velocity in units of distance / time and acceleration in units of distance / time², per finite kind.
struct Law
{
    float velocity;
    float acceleration;
};
constexpr Law kLaws[IceObjMotion::kMoveEndless] = {
    {1.0f, 0.0f},  // linear
    {0.0f, 2.0f},  // from rest: d = a t² / 2
    {2.0f, -2.0f}, // to rest: v t / 2 = d
    {4.0f, -8.0f}, // to rest at t / 2 with distance d, then the same law back to the start
};
} // namespace

IceObjMotion::IceObjMotion(IceObjParams* owner) : mOwner(owner)
{
    assert(owner != nullptr);
}

void IceObjMotion::startMove(int32_t component, int32_t kind, float distance, float frames)
{
    const bool valid =
        component >= 0 && component < kComponentCount && kind >= 0 && kind < kKindCount && frames > 0.0f;
    assert(valid);
    if (!valid)
    {
        return;
    }
    const Law& law = kLaws[kind % kMoveEndless];
    const float speed = distance / frames;
    setChannel(component, law.velocity * speed, law.acceleration * speed / frames,
               kind >= kMoveEndless ? std::numeric_limits<float>::max() : frames);
}

void IceObjMotion::setChannel(int32_t component, float velocity, float acceleration, float duration)
{
    const bool valid = component >= 0 && component < kComponentCount;
    assert(valid);
    if (!valid)
    {
        return;
    }
    mChannels[component] = Channel{velocity, acceleration, 0.0f, duration};
}

void IceObjMotion::stopChannel(int32_t component)
{
    mChannels.erase(component);
}

void IceObjMotion::stopMove()
{
    for (int32_t c = kPosX; c <= kPosZ; ++c)
    {
        stopChannel(c);
    }
}

void IceObjMotion::update()
{
    const float dt = IceFrameClock::get().getTimeStep() * (mOwner != nullptr ? mOwner->getTimeScale() : 1.0f);
    for (auto it = mChannels.begin(); it != mChannels.end();)
    {
        Channel& ch = it->second;
        float& value = mValues[it->first];
        value += ch.velocity * dt;
        if (ch.acceleration != 0.0f)
        {
            value += ch.acceleration * dt * dt * 0.5f;
            ch.velocity += ch.acceleration * dt;
        }
        ch.elapsed += dt;
        it = ch.elapsed >= ch.duration ? mChannels.erase(it) : std::next(it);
    }
    const IceVector3 position = getPosition();
    mDelta = position - mPrevPosition;
    setPosition(mPrevPosition);
}

void IceObjMotion::apply()
{
    mPrevPosition = getPosition();
    if (mOwner == nullptr)
    {
        return;
    }
    IceMatrix& local = mOwner->getLocalMatrix();
    // Angles of 0 and a zero position leave the matrix untouched, so an unmoved object stays a known
    // identity.
    local.setScaling(vectorAt(kScaleX));
    local.rotateX(mValues[kRotX]);
    local.rotateY(mValues[kRotY]);
    local.rotateZ(mValues[kRotZ]);
    local.translate(getPosition());
    mOwner->setModColor({mValues[kModR], mValues[kModG], mValues[kModB], mValues[kModA]});
    mOwner->setAddColor({mValues[kAddR], mValues[kAddG], mValues[kAddB], mValues[kAddA]});
}

float IceObjMotion::getVelocity(int32_t component) const
{
    const auto it = mChannels.find(component);
    return it != mChannels.end() ? it->second.velocity : 0.0f;
}

void IceObjMotion::setPosition(const IceVector3& p)
{
    mValues[kPosX] = p.x;
    mValues[kPosY] = p.y;
    mValues[kPosZ] = p.z;
}

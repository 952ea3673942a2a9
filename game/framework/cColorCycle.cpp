/*
 * Drives per-component colour pulses for one owner's transform. setPulse stores a channel per
 * component, update advances each channel's phase and computes its value, and apply writes those
 * values into the owner's multiplicative and additive colours, so update has to run before apply
 * for a frame's values to reach the owner. mValues keeps the latest value per component, and
 * mEnded marks components whose pulse ended so apply restores their default once.
 */
#include "game/framework/cColorCycle.h"

#include "engine/core/IceFrameClock.h"
#include "engine/core/IceObjParams.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace
{
bool isComponent(int32_t component)
{
    return component >= 0 && component < cColorCycle::kComponentCount;
}

// Index 3 and anything outside 0–2 map to alpha; apply passes component % 4.
float& channelOf(IceColor& colour, int32_t index)
{
    switch (index)
    {
        case 0:
            return colour.r;
        case 1:
            return colour.g;
        case 2:
            return colour.b;
        default:
            return colour.a;
    }
}
} // namespace

cColorCycle::cColorCycle(IceObjParams* owner) : mOwner(owner)
{
    assert(owner != nullptr);
}

void cColorCycle::setPulse(int32_t component, float low, float high, bool square, float period,
                           float duration)
{
    assert(isComponent(component));
    if (!isComponent(component))
    {
        return;
    }
    if (std::fabs(period) < kMinPeriod)
    {
        period = kFallbackPeriod;
    }
    low = std::clamp(low, 0.0f, 1.0f);
    high = std::clamp(high, 0.0f, 1.0f);
    if (low > high)
    {
        std::swap(low, high);
    }
    // Drops a pending default from an earlier ended pulse, so apply does not overwrite the new
    // pulse with it.
    mEnded &= ~(1u << component);
    // Example: period 60 gives speed π/60, so the phase runs from 0 to π over 60 frames at time
    // scale 1.
    mChannels[component] = Channel{kPi / period, low, high, duration, 0.0f, 0.0f, square};
}

void cColorCycle::stopChannel(int32_t component)
{
    if (!isComponent(component))
    {
        return;
    }
    // The value resets even when there is no pulse, but the ended bit is set only when a channel
    // was removed, so apply writes nothing for a component that never pulsed.
    mValues[static_cast<size_t>(component)] = defaultValue(component);
    if (mChannels.erase(component) != 0)
    {
        mEnded |= 1u << component;
    }
}

void cColorCycle::update()
{
    if (mChannels.empty())
    {
        return;
    }
    const float dt = IceFrameClock::get().getTimeStep() * mOwner->getTimeScale();
    for (auto it = mChannels.begin(); it != mChannels.end();)
    {
        Channel& ch = it->second;
        const int32_t component = it->first;
        ch.elapsed += dt;
        ch.phase += ch.speed * dt;
        // Keeps the phase in [0, π); |cos| and |sin| both repeat every π, so one wrap is one pulse
        // period.
        if (ch.phase >= kPi)
        {
            ch.phase -= kPi;
        }
        const float wave = component < kFirstAdditive ? std::cos(ch.phase) : std::sin(ch.phase);
        // For a multiplicative component, phase 0 gives |cos| = 1 (the high value) and π/2 gives
        // low; an additive one starts at low. Example: low 0.2 and high 0.8 at phase π/3 give
        // 0.5·0.6 + 0.2 = 0.5.
        float value = std::fabs(wave) * (ch.high - ch.low) + ch.low;
        if (ch.square)
        {
            // The threshold is half the range measured from 0, not the middle between the limits.
            value = value > (ch.high - ch.low) * 0.5f ? ch.high : ch.low;
        }
        // The value is computed before this check, so on the ending frame it is discarded for the
        // default; duration 0 ends at the first update with a positive step.
        if (ch.duration >= 0.0f && ch.elapsed > ch.duration)
        {
            mValues[static_cast<size_t>(component)] = defaultValue(component);
            mEnded |= 1u << component;
            it = mChannels.erase(it);
            continue;
        }
        mValues[static_cast<size_t>(component)] = value;
        ++it;
    }
}

void cColorCycle::apply()
{
    if (mChannels.empty() && mEnded == 0)
    {
        return;
    }
    IceColor mod = mOwner->getOwnModColor();
    IceColor add = mOwner->getOwnAddColor();
    const auto write = [&](int32_t component)
    {
        IceColor& target = component < kFirstAdditive ? mod : add;
        channelOf(target, component % kFirstAdditive) = mValues[static_cast<size_t>(component)];
    };
    for (int32_t component = 0; component < kComponentCount; ++component)
    {
        // Ended components are written first and mEnded is cleared before the live channels, so
        // each default goes out exactly once.
        if ((mEnded & (1u << component)) != 0)
        {
            write(component);
        }
    }
    mEnded = 0;
    for (const auto& entry : mChannels)
    {
        write(entry.first);
    }
    mOwner->setModColor(mod);
    mOwner->setAddColor(add);
}

float cColorCycle::getValue(int32_t component) const
{
    return isComponent(component) ? mValues[static_cast<size_t>(component)] : 0.0f;
}

const cColorCycle::Channel* cColorCycle::find(int32_t component) const
{
    const auto it = mChannels.find(component);
    return it != mChannels.end() ? &it->second : nullptr;
}

float cColorCycle::getSpeed(int32_t component) const
{
    const Channel* ch = find(component);
    return ch != nullptr ? ch->speed : 0.0f;
}

float cColorCycle::getLow(int32_t component) const
{
    const Channel* ch = find(component);
    return ch != nullptr ? ch->low : 0.0f;
}

float cColorCycle::getHigh(int32_t component) const
{
    const Channel* ch = find(component);
    return ch != nullptr ? ch->high : 0.0f;
}

#pragma once

#include "engine/core/IceColor.h"

#include <array>
#include <cstdint>
#include <map>

class IceObjParams;

/// Colour pulses of one transform: per colour component a wave between a low and a high value, optionally
/// squared off, for a time or for ever. Components 0-3 are the multiplicative red, green, blue and alpha,
/// 4-7 the additive ones.
class cColorCycle
{
public:
    static constexpr int32_t kComponentCount = 8;
    static constexpr int32_t kFirstAdditive = 4;
    /// Periods below single-precision epsilon would divide by (almost) zero; they are taken as this.
    static constexpr float kMinPeriod = 1.1920929e-7f;
    static constexpr float kFallbackPeriod = 0.1f;
    static constexpr float kPi = 3.1415927f;

    /// `owner` is borrowed and must outlive the pulses.
    explicit cColorCycle(IceObjParams* owner);
    virtual ~cColorCycle() = default;
    cColorCycle(const cColorCycle&) = delete;
    cColorCycle& operator=(const cColorCycle&) = delete;

    /// Starts or replaces the pulse of `component`: one period (frames) runs high → low → high for a
    /// multiplicative component and low → high → low for an additive one. `duration` in frames; negative
    /// runs for ever. The limits are clamped to [0, 1] and swapped when reversed.
    void setPulse(int32_t component, float low, float high, bool square, float period, float duration);
    /// Ends the component's pulse and puts its value back to the default.
    void stopChannel(int32_t component);
    /// Advances every pulse by this frame's step and the owner's time scale.
    void update();
    /// Writes the current value of every pulsing component into the owner's colours, and the default once
    /// into a component whose pulse ended since the last apply, so an ended pulse never leaves the owner at
    /// its last pulse value; the other components keep what the owner holds.
    void apply();
    /// Ends every pulse.
    void clear()
    {
        mChannels.clear();
        mEnded = 0;
    }

    bool hasChannel(int32_t component) const { return mChannels.count(component) != 0; }
    float getValue(int32_t component) const;
    /// The angular speed of a component's pulse, 0 without one.
    float getSpeed(int32_t component) const;
    float getLow(int32_t component) const;
    float getHigh(int32_t component) const;

    static float defaultValue(int32_t component) { return component < kFirstAdditive ? 1.0f : 0.0f; }

private:
    struct Channel
    {
        float speed;
        float low;
        float high;
        float duration;
        float phase;
        float elapsed;
        bool square;
    };

    const Channel* find(int32_t component) const;

    IceObjParams* mOwner;
    std::map<int32_t, Channel> mChannels;
    /// Bit per component whose pulse ended and whose default the next apply writes.
    uint32_t mEnded = 0;
    std::array<float, kComponentCount> mValues = {1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
};

#pragma once

#include "engine/platform/IceSDirectInput.h"
#include "engine/platform/IceSInputEng.h"
#include "engine/platform/host/IceHostInput.h"

#include <set>
#include <string>
#include <vector>

/// An input host driven by the test: keys are set down by virtual key, pads are listed with a name and a
/// reading, and a pad can be made to fail its reads. A press the host saw since the last frame is a key in
/// `keysPressed` or a bit of a pad reading's `pressed`; the input engine's forgetPresses clears both.
class FakeHostInput final : public IceHostInput
{
public:
    struct Pad
    {
        std::string name;
        IceHostPadState state;
        /// Reads fail while set; taking the pad back clears it when `recovers` is set.
        bool failing = false;
        bool recovers = false;
        int32_t reads = 0;
        int32_t acquires = 0;
    };

    bool isKeyDown(int32_t virtualKey) const override { return keysDown.count(virtualKey) != 0; }
    bool wasKeyPressed(int32_t virtualKey) const override { return keysPressed.count(virtualKey) != 0; }
    void forgetPresses() override
    {
        keysPressed.clear();
        for (Pad& pad : pads)
        {
            pad.state.pressed = 0;
        }
    }
    int32_t padCount() const override { return static_cast<int32_t>(pads.size()); }
    std::string padName(int32_t pad) const override { return pads.at(pad).name; }
    void updatePads() override { ++padUpdates; }

    bool readPad(int32_t pad, IceHostPadState& out) override
    {
        Pad& p = pads.at(pad);
        ++p.reads;
        if (p.failing)
        {
            // What a failed read leaves behind is undefined; make it look like a held direction.
            out = IceHostPadState{};
            out.hat[0] = 0;
            out.x = -127;
            return false;
        }
        out = p.state;
        return true;
    }

    bool acquirePad(int32_t pad) override
    {
        Pad& p = pads.at(pad);
        ++p.acquires;
        if (p.recovers)
        {
            p.failing = false;
        }
        return !p.failing;
    }

    Pad& addPad(const std::string& name)
    {
        pads.emplace_back();
        pads.back().name = name;
        return pads.back();
    }

    std::set<int32_t> keysDown;
    std::set<int32_t> keysPressed;
    std::vector<Pad> pads;
    int32_t padUpdates = 0;
};

/// The pad button indices (0..47) held in `device`.
inline std::set<int32_t> heldPadIndices(const IceSInputEng::IceDevice& device)
{
    std::set<int32_t> held;
    for (int32_t i = 0; i < IceSDirectInput::kPadButtonCount; ++i)
    {
        if (device.isHeld(i))
        {
            held.insert(i);
        }
    }
    return held;
}

/// The pad button indices a pad device holds after reading `state`.
inline std::set<int32_t> heldPadIndices(const IceHostPadState& state)
{
    IceSInputEng::IceDevice device;
    IceSDirectInput::applyPadState(state, device);
    return heldPadIndices(device);
}

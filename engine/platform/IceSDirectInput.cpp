#include "engine/platform/IceSDirectInput.h"

#include "engine/platform/host/IceHostInput.h"

#include <array>

namespace
{
// One stick axis gives two button indices: held when pushed to -threshold or beyond, or to +threshold or
// beyond. Sticks count past half way (65 of 127); the trigger axis z needs 120 so a resting trigger pair
// never reads held; the z rotation counts only at its end stops.
struct AxisButtons
{
    int32_t IceHostPadState::*axis;
    int32_t threshold;
    int32_t negativeIndex;
    int32_t positiveIndex;
};

constexpr std::array<AxisButtons, 6> kAxisButtons = {{
    {&IceHostPadState::x, 65, 32, 33},
    {&IceHostPadState::y, 65, 34, 35},
    {&IceHostPadState::z, 120, 37, 36},
    {&IceHostPadState::rx, 65, 38, 39},
    {&IceHostPadState::ry, 65, 40, 41},
    {&IceHostPadState::rz, 127, 42, 43},
}};

// Hat positions in hundredths of a degree, clockwise from up, and the directions (bits of up, right, down,
// left) each one holds. Any other value, the centred one included, holds none.
struct HatDirections
{
    uint32_t position;
    uint8_t directions;
};

constexpr uint8_t kUp = 1, kRight = 2, kDown = 4, kLeft = 8;
constexpr std::array<HatDirections, 8> kHatDirections = {{
    {0, kUp},
    {4500, kUp | kRight},
    {9000, kRight},
    {13500, kRight | kDown},
    {18000, kDown},
    {22500, kDown | kLeft},
    {27000, kLeft},
    {31500, kLeft | kUp},
}};
static_assert(IceSDirectInput::kFirstHatIndex + 4 == IceSDirectInput::kPadButtonCount,
              "the four hat directions are the last pad buttons");

uint8_t hatDirections(uint32_t position)
{
    for (const HatDirections& row : kHatDirections)
    {
        if (row.position == position)
        {
            return row.directions;
        }
    }
    return 0;
}

void setButton(IceSInputEng::IceDevice& device, int32_t index, bool held)
{
    device.previous[index] = device.current[index];
    device.current[index] = held ? 1 : 0;
}
} // namespace

IceSDirectInput::IceSDirectInput(IceSInputEng& input) : mInput(input) {}

IceSDirectInput::~IceSDirectInput() = default;

IceSDirectInput* IceSDirectInput::open(IceSInputEng& input)
{
    if (IceSDirectInput* existing = instance())
    {
        return existing; // the pads are enumerated once, by the first input engine
    }
    IceSDirectInput* self = create(input);
    IceHostInput& host = input.host();
    for (int32_t pad = 0; pad < host.padCount(); ++pad)
    {
        input.addDevice(IceSInputEng::kFirstPadId + self->padCount(), host.padName(pad));
        self->mPads.push_back(pad);
    }
    return self;
}

void IceSDirectInput::poll()
{
    IceHostInput& host = mInput.host();
    host.updatePads();
    for (int32_t n = 0; n < padCount(); ++n)
    {
        IceSInputEng::IceDevice* device = mInput.findDevice(IceSInputEng::kFirstPadId + n);
        if (device == nullptr)
        {
            continue;
        }
        const int32_t pad = mPads[n];
        IceHostPadState state;
        if (!host.readPad(pad, state) && !(host.acquirePad(pad) && host.readPad(pad, state)))
        {
            // A zeroed reading would put the hat at 0, which is up: a lost pad would walk the player upwards.
            state = IceHostPadState{};
        }
        applyPadState(state, *device);
    }
}

void IceSDirectInput::applyPadState(const IceHostPadState& state, IceSInputEng::IceDevice& device)
{
    for (int32_t i = 0; i < IceHostPadState::kButtonCount; ++i)
    {
        // A button pressed and let go since the last frame still reads held for this one frame.
        const bool pressed = (state.pressed >> i & 1u) != 0;
        setButton(device, i, (state.buttons[i] & IceHostPadState::kButtonDown) != 0 || pressed);
    }
    for (const AxisButtons& row : kAxisButtons)
    {
        const int32_t value = state.*row.axis;
        setButton(device, row.negativeIndex, value <= -row.threshold);
        setButton(device, row.positiveIndex, value >= row.threshold);
    }
    const uint8_t directions = hatDirections(state.hat[0]);
    for (int32_t d = 0; d < 4; ++d)
    {
        setButton(device, kFirstHatIndex + d, (directions & (1u << d)) != 0);
    }
    // Up is positive on both sticks, against the axes' downward y.
    device.analog[0] = static_cast<float>(state.x) / 127.0f;
    device.analog[1] = static_cast<float>(state.rx) / 127.0f;
    device.analog[2] = static_cast<float>(state.y) / -127.0f;
    device.analog[3] = static_cast<float>(state.ry) / -127.0f;
}

#pragma once

// What the input engine asks of the operating system: the up/down state of a key by virtual-key number, and
// the game pads, enumerated once, each read as a joystick state in the classic Windows shape; besides the
// states, the presses since the last frame, so a key tapped between two frames is not lost. Nothing of the
// library behind it crosses this line.

#include <cstdint>
#include <string>

/// One reading of a game pad. Axes run −127..127 with 0 at rest; y axes grow downwards. The hat is in
/// hundredths of a degree clockwise from up, or kHatCentred when nothing is pushed.
struct IceHostPadState
{
    static constexpr uint32_t kHatCentred = 0xFFFFFFFFu;
    static constexpr int32_t kButtonCount = 32;
    static constexpr uint8_t kButtonDown = 0x80;

    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t rx = 0;
    int32_t ry = 0;
    int32_t rz = 0;
    int32_t slider[2] = {};
    uint32_t hat[4] = {kHatCentred, kHatCentred, kHatCentred, kHatCentred};
    /// High bit set while the button is down.
    uint8_t buttons[kButtonCount] = {};
    /// Bit n set when button n went down since the host last forgot its presses
    /// (IceHostInput::forgetPresses), down now or not: a press and release between two readings shows here
    /// alone.
    uint32_t pressed = 0;
};

/// The operating-system side of input. Every operation has a harmless default (no key down, no pads), so a
/// stand-in writes only what it has. Main thread only.
class IceHostInput
{
public:
    virtual ~IceHostInput() = default;

    /// True while the key or mouse button with this virtual-key number is down; unknown numbers are up.
    virtual bool isKeyDown(int32_t virtualKey) const
    {
        (void)virtualKey;
        return false;
    }

    /// True when the key or mouse button with this virtual-key number went down since the last forgetPresses,
    /// even when it is up again: a tap shorter than a frame, which isKeyDown no longer sees. A held key's
    /// repeats are not presses.
    virtual bool wasKeyPressed(int32_t virtualKey) const
    {
        (void)virtualKey;
        return false;
    }

    /// Forgets the presses kept so far: wasKeyPressed and the pads' pressed bits then speak only of presses
    /// that come later. The input engine calls it once a frame, after its readings.
    virtual void forgetPresses() {}

    /// Pads found when the host was opened; the list never changes afterwards.
    virtual int32_t padCount() const { return 0; }

    /// Product name of pad `pad` (0 .. padCount − 1), UTF-8.
    virtual std::string padName(int32_t pad) const
    {
        (void)pad;
        return {};
    }

    /// Brings every pad's state up to date before the frame's reads.
    virtual void updatePads() {}

    /// Reads pad `pad` into `out`; false when the pad cannot be read (e.g. unplugged), `out` then undefined.
    [[nodiscard]] virtual bool readPad(int32_t pad, IceHostPadState& out)
    {
        (void)pad;
        (void)out;
        return false;
    }

    /// Tries to take the pad back after a failed read; true when it may be read again.
    virtual bool acquirePad(int32_t pad)
    {
        (void)pad;
        return false;
    }
};

/// The host without keyboard or pads, for programs and tests that run with no input at all.
class IceHostInputNull final : public IceHostInput
{
};

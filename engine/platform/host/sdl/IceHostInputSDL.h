#pragma once

// The input host over SDL, and the pure conversions it applies to SDL's readings (tested without a device).
// SDL values cross as plain integers so that this header needs no SDL include.

#include "engine/platform/host/IceHostInput.h"

#include <cstdint>
#include <memory>

/// Opens SDL's game-controller side and the pads attached now; keys are read from SDL's keyboard and mouse
/// state. Never null: when SDL's controller side cannot start, the host has no pads.
std::unique_ptr<IceHostInput> iceCreateHostInputSDL();

/// The name a pad of the Xbox 360 family reports, whatever SDL calls it; the game picks its button layout by
/// it.
inline constexpr const char* kIceXbox360PadName = "XBOX 360 For Windows (Controller)";

/// An SDL axis value (−32768..32767) on the −127..127 scale, rounded to nearest; 0 stays 0.
int32_t iceScaleSDLAxis(int32_t raw);

/// SDL hat bits (up 1, right 2, down 4, left 8) as a hat position in hundredths of a degree, or
/// IceHostPadState::kHatCentred.
uint32_t iceHatFromSDL(uint8_t sdlHat);

/// One reading of an SDL game controller, indexed by SDL's controller axis and button numbers.
struct IceSDLControllerReading
{
    static constexpr int32_t kAxisCount = 6;
    static constexpr int32_t kButtonCount = 21;

    int16_t axes[kAxisCount] = {};
    uint8_t buttons[kButtonCount] = {};
    /// Non-zero for a button that went down since the host last forgot its presses, down now or not.
    uint8_t pressed[kButtonCount] = {};
};

/// A game-controller reading in the Xbox 360 pad's joystick layout: buttons A, B, X, Y, left and right
/// shoulder, Back, Start, left and right stick press as 0..9 (with their pressed marks); left stick x/y,
/// right stick as x/y rotation; both triggers on z (left towards +127, right towards −127); the direction pad
/// as the hat, a direction pressed since the last reading included.
IceHostPadState iceXbox360PadState(const IceSDLControllerReading& reading);

/// A plain joystick reading: axes 0..5 as x, y, z, x/y/z rotation, buttons 0..31, the first hat.
IceHostPadState iceJoystickPadState(const int16_t* axes, int32_t axisCount, const uint8_t* buttons,
                                    int32_t buttonCount, uint8_t sdlHat);

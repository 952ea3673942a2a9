#pragma once

// Translation between SDL's key vocabulary and the engine's virtual-key numbers. Arguments carry SDL values
// (SDL_Keycode, SDL_Keymod) as plain integers so that this header needs no SDL include.

#include <cstdint>

/// Virtual-key number of an SDL key code as a window sees a key going down: both Shift keys are 16, both Ctrl
/// keys 17, both Alt keys 18; the keypad's Enter is Return (13). 0 for keys without a number.
int32_t iceVirtualKeyFromSDLKey(int32_t sdlKeycode);

/// SDL key codes whose state makes up virtual key `virtualKey` (16, 17 and 18 are either side); writes at
/// most `maxKeys` of them to `keys` and returns how many it wrote.
int32_t iceSDLKeysFromVirtualKey(int32_t virtualKey, int32_t* keys, int32_t maxKeys);

/// SDL mouse button (SDL_BUTTON_LEFT …) of the mouse virtual keys 1, 2, 4, 5, 6; 0 for any other key.
int32_t iceSDLMouseButtonFromVirtualKey(int32_t virtualKey);

/// Key-event modifiers (1 Shift, 2 Ctrl, 4 Alt) of an SDL modifier state.
int32_t iceKeyModifiersFromSDL(uint16_t sdlKeymod);

/// False when text input arrived while a key chord was held (Ctrl, or left Alt), which the engine treats as a
/// command, not as typing; the right Alt alone is AltGr, which types characters on many layouts.
bool iceSDLTextIsTyping(uint16_t sdlKeymod);

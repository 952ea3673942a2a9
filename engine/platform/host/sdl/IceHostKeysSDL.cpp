/*
 * Translates between SDL key codes and the engine's virtual-key numbers by a linear search of one
 * compile-time table, built from fixed rows followed by contiguous runs. It also maps mouse
 * virtual keys to SDL buttons and SDL modifier masks to engine modifier bits. A lookup from SDL
 * returns the first row that matches, while a lookup toward SDL collects every row that matches,
 * so row order decides which number a key reports. All tables are constexpr and nothing is shared
 * between calls.
 */
#include "engine/platform/host/sdl/IceHostKeysSDL.h"

#include "engine/platform/IceSInputEng.h"

#include <SDL.h>

#include <array>

namespace
{
// One pairing; a virtual key may appear in several rows, and so may an SDL key, as SDLK_LSHIFT
// does under both 16 and 160.
struct KeyRow
{
    int32_t virtualKey;
    SDL_Keycode key;
};

// Rows are searched in order in both directions. The generic modifier rows come before the sided ones, so a
// key going down reports 16/17/18 while the sided numbers 160..165 still poll one side each.
constexpr KeyRow kFixedRows[] = {
    {16, SDLK_LSHIFT},        {16, SDLK_RSHIFT},      {17, SDLK_LCTRL},
    {17, SDLK_RCTRL},         {18, SDLK_LALT},        {18, SDLK_RALT},
    {160, SDLK_LSHIFT},       {161, SDLK_RSHIFT},     {162, SDLK_LCTRL},
    {163, SDLK_RCTRL},        {164, SDLK_LALT},       {165, SDLK_RALT},
    {8, SDLK_BACKSPACE},      {9, SDLK_TAB},          {12, SDLK_CLEAR},
    {13, SDLK_RETURN},        {13, SDLK_KP_ENTER},    {19, SDLK_PAUSE},
    {20, SDLK_CAPSLOCK},      {27, SDLK_ESCAPE},      {32, SDLK_SPACE},
    {33, SDLK_PAGEUP},        {34, SDLK_PAGEDOWN},    {35, SDLK_END},
    {36, SDLK_HOME},          {37, SDLK_LEFT},        {38, SDLK_UP},
    {39, SDLK_RIGHT},         {40, SDLK_DOWN},        {41, SDLK_SELECT},
    {43, SDLK_EXECUTE},       {44, SDLK_PRINTSCREEN}, {45, SDLK_INSERT},
    {46, SDLK_DELETE},        {47, SDLK_HELP},        {91, SDLK_LGUI},
    {92, SDLK_RGUI},          {93, SDLK_APPLICATION}, {95, SDLK_SLEEP},
    {106, SDLK_KP_MULTIPLY},  {107, SDLK_KP_PLUS},    {108, SDLK_KP_COMMA},
    {109, SDLK_KP_MINUS},     {110, SDLK_KP_PERIOD},  {111, SDLK_KP_DIVIDE},
    {144, SDLK_NUMLOCKCLEAR}, {145, SDLK_SCROLLLOCK}, {186, SDLK_SEMICOLON},
    {187, SDLK_EQUALS},       {188, SDLK_COMMA},      {189, SDLK_MINUS},
    {190, SDLK_PERIOD},       {191, SDLK_SLASH},      {192, SDLK_BACKQUOTE},
    {219, SDLK_LEFTBRACKET},  {220, SDLK_BACKSLASH},  {221, SDLK_RIGHTBRACKET},
    {222, SDLK_QUOTE},
};

// Runs of consecutive virtual keys that match consecutive SDL key codes.
struct KeyRun
{
    int32_t firstVirtualKey;
    SDL_Keycode firstKey;
    int32_t count;
};

// Each run expands to count rows, with virtual key firstVirtualKey + i paired with SDL key
// firstKey + i; for example virtual key 67 becomes SDLK_a + 2, which is SDLK_c.
constexpr KeyRun kRuns[] = {
    {65, SDLK_a, 26},    // letters: SDL names a key by its lower-case character
    {48, SDLK_0, 10},    // digits
    {96, SDLK_KP_0, 1},  // keypad 0 sits after keypad 9 in SDL's order
    {97, SDLK_KP_1, 9},  // keypad 1..9
    {112, SDLK_F1, 12},  // F1..F12
    {124, SDLK_F13, 12}, // F13..F24
};
// Guards the firstKey + i arithmetic: a gap in SDL's numbering inside a run would pair keys with
// the wrong codes.
static_assert(SDLK_z - SDLK_a == 25 && SDLK_9 - SDLK_0 == 9 && SDLK_KP_9 - SDLK_KP_1 == 8 &&
                  SDLK_F12 - SDLK_F1 == 11 && SDLK_F24 - SDLK_F13 == 11,
              "each run is contiguous in SDL's key codes");

// Must equal the fixed rows plus the sum of every count in kRuns (26 + 10 + 1 + 9 + 12 + 12 = 70),
// or makeKeyRows writes past the array or leaves rows zeroed.
constexpr int32_t kRowCount = static_cast<int32_t>(std::size(kFixedRows)) + 26 + 10 + 1 + 9 + 12 + 12;

// Fixed rows are copied first and runs after them, so the first-match lookup in
// iceVirtualKeyFromSDLKey keeps the generic modifier numbers.
constexpr std::array<KeyRow, kRowCount> makeKeyRows()
{
    std::array<KeyRow, kRowCount> rows = {};
    int32_t n = 0;
    for (const KeyRow& row : kFixedRows)
    {
        rows[n++] = row;
    }
    for (const KeyRun& run : kRuns)
    {
        for (int32_t i = 0; i < run.count; ++i)
        {
            rows[n++] = {run.firstVirtualKey + i, run.firstKey + i};
        }
    }
    return rows;
}
constexpr std::array<KeyRow, kRowCount> kKeyRows = makeKeyRows();

struct MouseRow
{
    int32_t virtualKey;
    int32_t button;
};
// Virtual key 3 has no row, so it yields 0 like any other unlisted number.
constexpr MouseRow kMouseRows[] = {
    {1, SDL_BUTTON_LEFT}, {2, SDL_BUTTON_RIGHT}, {4, SDL_BUTTON_MIDDLE},
    {5, SDL_BUTTON_X1},   {6, SDL_BUTTON_X2},
};
} // namespace

// The first match wins: SDLK_RSHIFT meets {16, SDLK_RSHIFT} before {161, SDLK_RSHIFT} and returns
// 16, and SDLK_KP_ENTER returns 13; a code in no row returns 0.
int32_t iceVirtualKeyFromSDLKey(int32_t sdlKeycode)
{
    for (const KeyRow& row : kKeyRows)
    {
        if (row.key == sdlKeycode)
        {
            return row.virtualKey;
        }
    }
    return 0;
}

// Scans every row, so 16 yields SDLK_LSHIFT and SDLK_RSHIFT while 160 yields only SDLK_LSHIFT;
// matches beyond maxKeys are skipped, so a maxKeys of zero or less writes nothing, and keys must
// have room for maxKeys entries.
int32_t iceSDLKeysFromVirtualKey(int32_t virtualKey, int32_t* keys, int32_t maxKeys)
{
    int32_t count = 0;
    for (const KeyRow& row : kKeyRows)
    {
        if (row.virtualKey == virtualKey && count < maxKeys)
        {
            keys[count++] = row.key;
        }
    }
    return count;
}

int32_t iceSDLMouseButtonFromVirtualKey(int32_t virtualKey)
{
    for (const MouseRow& row : kMouseRows)
    {
        if (row.virtualKey == virtualKey)
        {
            return row.button;
        }
    }
    return 0;
}

// KMOD_SHIFT, KMOD_CTRL and KMOD_ALT each cover both sides, so the result does not tell left from
// right.
int32_t iceKeyModifiersFromSDL(uint16_t sdlKeymod)
{
    int32_t modifiers = 0;
    if ((sdlKeymod & KMOD_SHIFT) != 0)
    {
        modifiers |= IceSInputEng::kModShift;
    }
    if ((sdlKeymod & KMOD_CTRL) != 0)
    {
        modifiers |= IceSInputEng::kModCtrl;
    }
    if ((sdlKeymod & KMOD_ALT) != 0)
    {
        modifiers |= IceSInputEng::kModAlt;
    }
    return modifiers;
}

// Ctrl on either side, or left Alt, makes this false; right Alt alone (KMOD_RALT) or Shift leaves
// it true.
bool iceSDLTextIsTyping(uint16_t sdlKeymod)
{
    return (sdlKeymod & (KMOD_CTRL | KMOD_LALT)) == 0;
}

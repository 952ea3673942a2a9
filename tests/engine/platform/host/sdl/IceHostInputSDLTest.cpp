/*
 * Tests the SDL input host in two layers. The pure translation functions (key codes, modifiers,
 * axes, hats and controller or joystick readings) are checked against tables of inputs and
 * expected engine values. The host object from iceCreateHostInputSDL is checked against events
 * pushed onto SDL's queue and against a virtual joystick attached through SDL, reading presses
 * before and after forgetPresses. The event test initialises SDL's video and joystick subsystems
 * before it creates the host, and tears them down after the host goes out of scope. The headless
 * test creates the host with no prior SDL setup.
 */
#include "engine/platform/host/sdl/IceHostInputSDL.h"

#include "engine/platform/IceSDirectInput.h"
#include "engine/platform/IceSInputEng.h"
#include "engine/platform/host/sdl/IceHostKeysSDL.h"
#include "tests/support/FakeHostInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace
{
// Each row pairs an SDL key code with the virtual key number it must translate to, and 0 marks a
// key with no virtual key. Keypad Enter shares 13 with Return, and the keypad digits get their own
// range, 96 to 105.
TEST(IceHostKeysSDL, KeyCodesToVirtualKeys)
{
    struct Case
    {
        SDL_Keycode key;
        int32_t virtualKey;
    };
    const Case cases[] = {
        {SDLK_a, 65},
        {SDLK_z, 90},
        {SDLK_0, 48},
        {SDLK_9, 57},
        {SDLK_BACKSPACE, 8},
        {SDLK_INSERT, 45},
        {SDLK_DELETE, 46},
        {SDLK_RETURN, 13},
        {SDLK_KP_ENTER, 13},
        {SDLK_KP_0, 96},
        {SDLK_KP_9, 105},
        {SDLK_F1, 112},
        {SDLK_F12, 123},
        {SDLK_F13, 124},
        {SDLK_F24, 135},
        {SDLK_LEFT, 37},
        {SDLK_UP, 38},
        {SDLK_ESCAPE, 27},
        {SDLK_TAB, 9},
        {SDLK_SPACE, 32},
        // Either side of a modifier arrives as the bare modifier.
        {SDLK_LALT, 18},
        {SDLK_RALT, 18},
        {SDLK_LSHIFT, 16},
        {SDLK_RCTRL, 17},
        {SDLK_SEMICOLON, 186},
        {SDLK_QUOTE, 222},
        {SDLK_MUTE, 0},
        {SDLK_UNKNOWN, 0},
    };
    for (const Case& c : cases)
    {
        // SDL_GetKeyName labels a failing row with the key's readable name rather than its code.
        EXPECT_EQ(iceVirtualKeyFromSDLKey(c.key), c.virtualKey) << SDL_GetKeyName(c.key);
    }
}

// Checks the reverse direction. Each polled key index from 1 upward must come back to SDL either
// as keys or as a mouse button, never both and never neither.
TEST(IceHostKeysSDL, EveryPolledKeyHasAnSDLKeyOrMouseButton)
{
    for (int32_t index = 1; index < IceSInputEng::kPolledKeyCount; ++index)
    {
        const int32_t vk = IceSInputEng::virtualKeyFromKeyIndex(index);
        int32_t keys[4];
        const int32_t keyCount = iceSDLKeysFromVirtualKey(vk, keys, 4);
        const int32_t button = iceSDLMouseButtonFromVirtualKey(vk);
        // Comparing the two bools with != is an exclusive or, so a virtual key mapped both ways
        // fails just as one mapped nowhere does.
        EXPECT_TRUE((keyCount > 0) != (button != 0)) << "index " << index << " virtual key " << vk;
    }
    int32_t keys[4];
    // Virtual key 16 expands to both shift keys, left first, while 164 names only left Alt.
    ASSERT_EQ(iceSDLKeysFromVirtualKey(16, keys, 4), 2);
    EXPECT_EQ(keys[0], SDLK_LSHIFT);
    EXPECT_EQ(keys[1], SDLK_RSHIFT);
    ASSERT_EQ(iceSDLKeysFromVirtualKey(164, keys, 4), 1);
    EXPECT_EQ(keys[0], SDLK_LALT);
    // With room for one key, the count returned is what was written (1), not the two keys that
    // exist.
    EXPECT_EQ(iceSDLKeysFromVirtualKey(16, keys, 1), 1) << "never writes past the caller's room";
    EXPECT_EQ(iceSDLMouseButtonFromVirtualKey(2), SDL_BUTTON_RIGHT);
    EXPECT_EQ(iceSDLMouseButtonFromVirtualKey(4), SDL_BUTTON_MIDDLE);
}

// A key going down as the window will pass it on: translated key and modifiers into the input engine.
TEST(IceHostKeysSDL, KeyDownsReachTheQueuesAsTheWindowSendsThem)
{
    // The engine is built with no host, so only its event queues are used here.
    IceSInputEng input(nullptr);
    const auto keyDown = [&](SDL_Keycode key, uint16_t mod)
    { input.pushKeyDown(iceVirtualKeyFromSDLKey(key), iceKeyModifiersFromSDL(mod)); };

    // Five key downs go in but four key events come out, because a bare modifier produces none.
    keyDown(SDLK_LALT, KMOD_LALT); // the modifier alone sends nothing
    keyDown(SDLK_x, KMOD_LALT);
    keyDown(SDLK_BACKSPACE, KMOD_NONE);
    keyDown(SDLK_a, KMOD_NONE);
    keyDown(SDLK_INSERT, KMOD_LSHIFT | KMOD_RCTRL | KMOD_RALT);
    if (iceSDLTextIsTyping(KMOD_NONE))
    {
        input.pushTypedText("a");
    }

    const std::vector<IceSInputEng::IceKeyEvent> keys = input.takeKeyEvents();
    ASSERT_EQ(keys.size(), 4u);
    // Each pair is a key index and its modifier bits. x with Alt gives 24 and 4, Backspace gives
    // 35, a gives 1, and Insert gives index 0. With Shift, Ctrl and Alt held the modifiers are 1 +
    // 2 + 4 = 7.
    const int32_t expected[4][2] = {{24, 4}, {35, 0}, {1, 0}, {0, 7}};
    for (size_t i = 0; i < keys.size(); ++i)
    {
        EXPECT_EQ(keys[i].key, expected[i][0]) << i;
        EXPECT_EQ(keys[i].modifiers, expected[i][1]) << i;
    }
    const std::vector<IceSInputEng::IceTextEvent> texts = input.takeTextEvents();
    // Backspace also queues a text event of its own kind, ahead of the "a" pushed last.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].kind, IceSInputEng::IceTextEvent::kBackspaceKey);
    EXPECT_EQ(texts[1].kind, IceSInputEng::IceTextEvent::kText);
    EXPECT_EQ(texts[1].text, "a");
    EXPECT_EQ(IceSInputEng::mouseModifier(iceKeyModifiersFromSDL(KMOD_LSHIFT | KMOD_LCTRL | KMOD_LALT)), 4);
}

// Shift, Caps Lock and Num Lock leave text as typing, and right Alt alone does too. Left Alt,
// either Ctrl, or right Ctrl together with right Alt make it a chord.
TEST(IceHostKeysSDL, TextWithAChordHeldIsNotTyping)
{
    EXPECT_TRUE(iceSDLTextIsTyping(KMOD_NONE));
    EXPECT_TRUE(iceSDLTextIsTyping(KMOD_LSHIFT | KMOD_CAPS | KMOD_NUM));
    EXPECT_TRUE(iceSDLTextIsTyping(KMOD_RALT)) << "AltGr types";
    EXPECT_FALSE(iceSDLTextIsTyping(KMOD_LALT));
    EXPECT_FALSE(iceSDLTextIsTyping(KMOD_LCTRL));
    EXPECT_FALSE(iceSDLTextIsTyping(KMOD_RCTRL | KMOD_RALT));
}

// Values outside SDL's 16-bit range, such as ±40000, clamp to ±127. The value −1, just below the
// centre, still gives 0.
TEST(IceHostInputSDL, AxesScaleOntoTheJoystickRange)
{
    // SDL's range is centred half a step below 0, so the two halves round a little differently.
    const int32_t cases[][2] = {
        {-32768, -127}, {32767, 127},  {0, 0},         {-1, 0},
        {16384, 64},    {-16384, -63}, {-40000, -127}, {40000, 127},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(iceScaleSDLAxis(c[0]), c[1]) << c[0];
    }
}

TEST(IceHostInputSDL, HatBitsToPositions)
{
    // Positions are in hundredths of a degree clockwise from up, so right is 9000 and up-left is
    // 31500. The contradictory up-plus-down bits read as centred.
    const uint32_t centred = IceHostPadState::kHatCentred;
    const uint32_t cases[][2] = {
        {SDL_HAT_CENTERED, centred}, {SDL_HAT_UP, 0},
        {SDL_HAT_RIGHTUP, 4500},     {SDL_HAT_RIGHT, 9000},
        {SDL_HAT_RIGHTDOWN, 13500},  {SDL_HAT_DOWN, 18000},
        {SDL_HAT_LEFTDOWN, 22500},   {SDL_HAT_LEFT, 27000},
        {SDL_HAT_LEFTUP, 31500},     {SDL_HAT_UP | SDL_HAT_DOWN, centred},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(iceHatFromSDL(static_cast<uint8_t>(c[0])), c[1]) << c[0];
    }
}

// The ten buttons in the listed order must land on pad indices 0 to 9, while Guide has no index at
// all.
TEST(IceHostInputSDL, Xbox360ControllerUsesThatPadsLayout)
{
    EXPECT_STREQ(kIceXbox360PadName, "XBOX 360 For Windows (Controller)");
    const SDL_GameControllerButton order[] = {
        SDL_CONTROLLER_BUTTON_A,
        SDL_CONTROLLER_BUTTON_B,
        SDL_CONTROLLER_BUTTON_X,
        SDL_CONTROLLER_BUTTON_Y,
        SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
        SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
        SDL_CONTROLLER_BUTTON_BACK,
        SDL_CONTROLLER_BUTTON_START,
        SDL_CONTROLLER_BUTTON_LEFTSTICK,
        SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    };
    for (int32_t i = 0; i < 10; ++i)
    {
        IceSDLControllerReading reading;
        reading.buttons[order[i]] = 1;
        // Each reading holds a single button, so the held set must be exactly that button's index.
        EXPECT_EQ(heldPadIndices(iceXbox360PadState(reading)), (std::set<int32_t>{i})) << i;
    }
    IceSDLControllerReading guide;
    guide.buttons[SDL_CONTROLLER_BUTTON_GUIDE] = 1;
    EXPECT_TRUE(heldPadIndices(iceXbox360PadState(guide)).empty());

    struct AxisCase
    {
        SDL_GameControllerAxis axis;
        int16_t value;
        std::set<int32_t> held;
    };
    // A stick at an end or a trigger pulled fully marks one index (left X low 32, left Y low 34,
    // right X high 39, right Y high 41, triggers 36 and 37). A trigger at half travel marks
    // nothing.
    const AxisCase axes[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, {32}},      {SDL_CONTROLLER_AXIS_LEFTY, -32768, {34}},
        {SDL_CONTROLLER_AXIS_RIGHTX, 32767, {39}},      {SDL_CONTROLLER_AXIS_RIGHTY, 32767, {41}},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, {36}}, {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, {37}},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 16384, {}},
    };
    for (const AxisCase& c : axes)
    {
        IceSDLControllerReading reading;
        reading.axes[c.axis] = c.value;
        EXPECT_EQ(heldPadIndices(iceXbox360PadState(reading)), c.held) << c.axis;
    }

    // Both triggers pulled fully share z, so they cancel to 0 and neither trigger index is held.
    // D-pad up and right combine into the diagonal 4500 on the hat and show as held indices 44 and
    // 45.
    IceSDLControllerReading both;
    both.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] = 32767;
    both.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = 32767;
    both.buttons[SDL_CONTROLLER_BUTTON_DPAD_UP] = 1;
    both.buttons[SDL_CONTROLLER_BUTTON_DPAD_RIGHT] = 1;
    const IceHostPadState state = iceXbox360PadState(both);
    EXPECT_EQ(state.z, 0);
    EXPECT_EQ(state.hat[0], 4500u);
    EXPECT_EQ(heldPadIndices(state), (std::set<int32_t>{44, 45}));
}

TEST(IceHostInputSDL, JoystickAxesButtonsAndHatInOrder)
{
    // The first six axes fill x, y, z, rx, ry and rz in that order.
    const int16_t axes[7] = {-32768, 32767, 32767, -32768, 0, -32768, 32767};
    uint8_t buttons[40] = {};
    buttons[2] = 1;
    buttons[35] = 1; // beyond the 32 a pad reports
    const IceHostPadState state = iceJoystickPadState(axes, 7, buttons, 40, SDL_HAT_LEFT);
    EXPECT_EQ(state.x, -127);
    EXPECT_EQ(state.y, 127);
    EXPECT_EQ(state.z, 127);
    EXPECT_EQ(state.rx, -127);
    EXPECT_EQ(state.ry, 0);
    EXPECT_EQ(state.rz, -127);
    // Only 2 is a button. The others come from x at its minimum (32), y at its maximum (35), z at
    // its maximum (36), rx at its minimum (38), rz at its minimum (42) and the hat pointing left
    // (47).
    EXPECT_EQ(heldPadIndices(state), (std::set<int32_t>{2, 32, 35, 36, 38, 42, 47}));

    // With zero counts and a centred hat, the set entries still in the buttons array are not read.
    const IceHostPadState none = iceJoystickPadState(axes, 0, buttons, 0, SDL_HAT_CENTERED);
    EXPECT_TRUE(heldPadIndices(none).empty());
}

TEST(IceHostInputSDL, ControllerPressesMarkTheirButtonsAndAPressedDirectionShowsOnTheHat)
{
    IceSDLControllerReading reading;
    reading.pressed[SDL_CONTROLLER_BUTTON_B] = 1;
    reading.buttons[SDL_CONTROLLER_BUTTON_START] = 1;
    reading.pressed[SDL_CONTROLLER_BUTTON_START] = 1;
    reading.pressed[SDL_CONTROLLER_BUTTON_DPAD_LEFT] = 1;
    reading.pressed[SDL_CONTROLLER_BUTTON_GUIDE] = 1;
    const IceHostPadState state = iceXbox360PadState(reading);
    // B was pressed but is up again, so it shows only through its pressed bit 1. Start is both
    // down and pressed (bit 7).
    EXPECT_EQ(state.pressed, (1u << 1) | (1u << 7)) << "B and Start; the guide button has no place";
    EXPECT_EQ(state.buttons[1], 0) << "B is up again";
    EXPECT_EQ(state.hat[0], 27000u);
    // Pressed buttons count as held, so B appears at 1. The pressed D-pad left shows as hat 27000
    // and index 47.
    EXPECT_EQ(heldPadIndices(state), (std::set<int32_t>{1, 7, 47}));
}

/// An SDL event as SDL queues it for the window, with the host's watch seeing it.
void queue(SDL_Event event)
{
    // SDL_PushEvent returns 1 when the event was queued. An ASSERT failure here leaves only this
    // helper, not the calling test.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

SDL_Event keyEvent(Uint32 type, SDL_Keycode key, bool repeat)
{
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = key;
    // Filling the scan code from the key code goes through the keyboard map, which is why the
    // event test starts SDL's video subsystem first.
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    return event;
}

SDL_Event mouseEvent(Uint32 type, Uint8 button)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

// The presses come from SDL's events: a key or mouse button that went down and up between two frames reads up
// but pressed until the host forgets its presses, and a key's repeats are no presses. A joystick's button
// pressed and let go between two readings is marked in the reading.
TEST(IceHostInputSDL, PressesBetweenTwoFramesAreKeptUntilForgotten)
{
    // These are the virtual keys of A and B and the right mouse button, the same 2 that
    // iceSDLMouseButtonFromVirtualKey maps to SDL_BUTTON_RIGHT.
    constexpr int32_t kVkA = 65;
    constexpr int32_t kVkB = 66;
    constexpr int32_t kVkRightMouse = 2;
    // The video side holds the keyboard's key map, through which key codes become scan codes.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    // The virtual pad has no axes, 4 buttons and no hats. It is attached before the host is
    // created so that the host finds it among the pads it opens.
    const int virtualPad = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 0, 4, 0);
    ASSERT_GE(virtualPad, 0) << SDL_GetError();
    {
        std::unique_ptr<IceHostInput> host = iceCreateHostInputSDL();
        // The queries follow without any pump, so each event must reach the host as it is pushed.
        queue(keyEvent(SDL_KEYDOWN, SDLK_a, false));
        queue(keyEvent(SDL_KEYUP, SDLK_a, false));
        queue(keyEvent(SDL_KEYDOWN, SDLK_b, true));
        queue(mouseEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT));
        queue(mouseEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT));
        EXPECT_FALSE(host->isKeyDown(kVkA));
        EXPECT_TRUE(host->wasKeyPressed(kVkA));
        EXPECT_FALSE(host->wasKeyPressed(kVkB)) << "a repeat";
        EXPECT_TRUE(host->wasKeyPressed(kVkRightMouse));
        EXPECT_FALSE(host->wasKeyPressed(1)) << "the left button was not pressed";

        // The pad the host opened: its button 2 down and up again between two readings.
        int32_t pad = -1;
        // The joystick is opened here only to read its name and find the host's index for it by
        // matching names.
        SDL_Joystick* joystick = SDL_JoystickOpen(virtualPad);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        for (int32_t n = 0; n < host->padCount(); ++n)
        {
            // If several pads share the name, the last match wins.
            pad = host->padName(n) == SDL_JoystickName(joystick) ? n : pad;
        }
        ASSERT_GE(pad, 0);
        // The button goes down and comes up again across two updatePads calls, so the final
        // reading shows it up but marks it pressed.
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, 2, SDL_PRESSED), 0) << SDL_GetError();
        host->updatePads();
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, 2, SDL_RELEASED), 0) << SDL_GetError();
        host->updatePads();
        IceHostPadState state;
        ASSERT_TRUE(host->readPad(pad, state));
        EXPECT_EQ(state.buttons[2], 0);
        EXPECT_EQ(state.pressed, 1u << 2);

        // forgetPresses clears key presses, mouse presses and pad pressed bits together.
        host->forgetPresses();
        EXPECT_FALSE(host->wasKeyPressed(kVkA));
        EXPECT_FALSE(host->wasKeyPressed(kVkRightMouse));
        ASSERT_TRUE(host->readPad(pad, state));
        EXPECT_EQ(state.pressed, 0u);
        SDL_JoystickClose(joystick);
    }
    // Leftover events are flushed so they cannot reach a later test. The pad is then detached and
    // the subsystems shut down in reverse order of setup.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EXPECT_EQ(SDL_JoystickDetachVirtual(virtualPad), 0) << SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
}

// The real host opens without a display or pads and answers like an idle machine.
TEST(IceHostInputSDL, OpensHeadlessAndDrivesTheInputEngine)
{
    // Pad queries at −1 and at padCount fall outside the valid indices, so they must fail or come
    // back empty.
    std::unique_ptr<IceHostInput> host = iceCreateHostInputSDL();
    ASSERT_NE(host, nullptr);
    const int32_t pads = host->padCount();
    EXPECT_FALSE(host->isKeyDown(65));
    EXPECT_FALSE(host->isKeyDown(1));
    IceHostPadState state;
    EXPECT_FALSE(host->readPad(-1, state));
    EXPECT_FALSE(host->readPad(pads, state));
    EXPECT_FALSE(host->acquirePad(pads));
    EXPECT_TRUE(host->padName(pads).empty());

    // The engine takes ownership of the host and creates the keyboard device plus one device per
    // pad.
    IceSInputEng input(std::move(host));
    EXPECT_EQ(static_cast<int32_t>(input.devices().size()), 1 + pads);
    // Three idle frames must leave virtual key 1 not held.
    for (int frame = 0; frame < 3; ++frame)
    {
        input.update();
    }
    EXPECT_FALSE(input.device(IceSInputEng::kKeyboardId).isHeld(1));
}
} // namespace

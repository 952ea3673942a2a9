#include "engine/platform/host/sdl/IceHostInputSDL.h"

#include "engine/platform/host/sdl/IceHostKeysSDL.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <string>
#include <vector>

static_assert(IceSDLControllerReading::kAxisCount == SDL_CONTROLLER_AXIS_MAX, "one axis slot per SDL axis");
static_assert(IceSDLControllerReading::kButtonCount == SDL_CONTROLLER_BUTTON_MAX,
              "one button slot per SDL button");

namespace
{
constexpr int32_t kAxisSlots = 6;
int32_t IceHostPadState::*const kAxisOrder[kAxisSlots] = {
    &IceHostPadState::x,  &IceHostPadState::y,  &IceHostPadState::z,
    &IceHostPadState::rx, &IceHostPadState::ry, &IceHostPadState::rz,
};

// The Xbox 360 pad's joystick button order, by SDL controller button.
constexpr SDL_GameControllerButton kXbox360Buttons[] = {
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

struct HatRow
{
    uint8_t bits;
    uint32_t position;
};
constexpr HatRow kHatRows[] = {
    {SDL_HAT_UP, 0},       {SDL_HAT_RIGHTUP, 4500},   {SDL_HAT_RIGHT, 9000}, {SDL_HAT_RIGHTDOWN, 13500},
    {SDL_HAT_DOWN, 18000}, {SDL_HAT_LEFTDOWN, 22500}, {SDL_HAT_LEFT, 27000}, {SDL_HAT_LEFTUP, 31500},
};

uint8_t buttonByte(bool down)
{
    return down ? IceHostPadState::kButtonDown : 0;
}

/// The scan codes whose state makes up a key's virtual-key number; how many were written.
int32_t scancodesOf(int32_t virtualKey, std::array<SDL_Scancode, 4>& codes)
{
    std::array<int32_t, 4> keys = {};
    const int32_t keyCount = iceSDLKeysFromVirtualKey(virtualKey, keys.data(), keys.size());
    int32_t count = 0;
    for (int32_t k = 0; k < keyCount; ++k)
    {
        // Through the key code, so letters follow the keyboard layout as virtual keys do.
        const SDL_Scancode code = SDL_GetScancodeFromKey(keys[k]);
        if (code != SDL_SCANCODE_UNKNOWN && code < SDL_NUM_SCANCODES)
        {
            codes[count++] = code;
        }
    }
    return count;
}

class IceHostInputSDL final : public IceHostInput
{
public:
    IceHostInputSDL()
    {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        {
            mSubsystemOpen = true;
            const int count = SDL_NumJoysticks();
            for (int i = 0; i < count; ++i)
            {
                openPad(i);
            }
        }
        // The states SDL keeps are only what is down when the frame reads them; the presses come from its
        // events, seen as they are queued, whoever drains the queue. Keys and mouse buttons have them without
        // pads too.
        SDL_AddEventWatch(&IceHostInputSDL::watchPresses, this);
    }

    ~IceHostInputSDL() override
    {
        SDL_DelEventWatch(&IceHostInputSDL::watchPresses, this);
        for (Pad& pad : mPads)
        {
            if (pad.controller != nullptr)
            {
                SDL_GameControllerClose(pad.controller);
            }
            else
            {
                SDL_JoystickClose(pad.joystick);
            }
        }
        if (mSubsystemOpen)
        {
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        }
    }

    IceHostInputSDL(const IceHostInputSDL&) = delete;
    IceHostInputSDL& operator=(const IceHostInputSDL&) = delete;

    bool isKeyDown(int32_t virtualKey) const override
    {
        if (const int32_t button = iceSDLMouseButtonFromVirtualKey(virtualKey); button != 0)
        {
            return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON(button)) != 0;
        }
        int stateCount = 0;
        const Uint8* state = SDL_GetKeyboardState(&stateCount);
        std::array<SDL_Scancode, 4> codes = {};
        const int32_t count = scancodesOf(virtualKey, codes);
        for (int32_t k = 0; k < count; ++k)
        {
            if (codes[k] < stateCount && state[codes[k]] != 0)
            {
                return true;
            }
        }
        return false;
    }

    bool wasKeyPressed(int32_t virtualKey) const override
    {
        std::lock_guard<std::mutex> guard(mPressLock);
        if (const int32_t button = iceSDLMouseButtonFromVirtualKey(virtualKey); button != 0)
        {
            return button < static_cast<int32_t>(mMousePresses.size()) && mMousePresses[button];
        }
        std::array<SDL_Scancode, 4> codes = {};
        const int32_t count = scancodesOf(virtualKey, codes);
        for (int32_t k = 0; k < count; ++k)
        {
            if (mKeyPresses[codes[k]])
            {
                return true;
            }
        }
        return false;
    }

    void forgetPresses() override
    {
        std::lock_guard<std::mutex> guard(mPressLock);
        mKeyPresses.fill(false);
        mMousePresses.fill(false);
        for (Pad& pad : mPads)
        {
            pad.presses.fill(0);
        }
    }

    int32_t padCount() const override { return static_cast<int32_t>(mPads.size()); }

    std::string padName(int32_t pad) const override
    {
        return validPad(pad) ? mPads[pad].name : std::string();
    }

    void updatePads() override
    {
        if (mSubsystemOpen)
        {
            SDL_GameControllerUpdate();
        }
    }

    bool readPad(int32_t pad, IceHostPadState& out) override
    {
        if (!validPad(pad) || !SDL_JoystickGetAttached(mPads[pad].joystick))
        {
            return false;
        }
        const Pad& p = mPads[pad];
        std::array<uint8_t, kPressSlots> presses = {};
        {
            std::lock_guard<std::mutex> guard(mPressLock);
            presses = p.presses;
        }
        if (p.controller != nullptr)
        {
            IceSDLControllerReading reading;
            for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
            {
                reading.axes[a] =
                    SDL_GameControllerGetAxis(p.controller, static_cast<SDL_GameControllerAxis>(a));
            }
            for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
            {
                reading.buttons[b] =
                    SDL_GameControllerGetButton(p.controller, static_cast<SDL_GameControllerButton>(b));
                reading.pressed[b] = presses[b];
            }
            out = iceXbox360PadState(reading);
            return true;
        }
        std::array<int16_t, kAxisSlots> axes = {};
        const int axisCount = std::min(SDL_JoystickNumAxes(p.joystick), kAxisSlots);
        for (int a = 0; a < axisCount; ++a)
        {
            axes[a] = SDL_JoystickGetAxis(p.joystick, a);
        }
        std::array<uint8_t, IceHostPadState::kButtonCount> buttons = {};
        const int buttonCount = std::min(SDL_JoystickNumButtons(p.joystick), IceHostPadState::kButtonCount);
        for (int b = 0; b < buttonCount; ++b)
        {
            buttons[b] = SDL_JoystickGetButton(p.joystick, b);
        }
        const uint8_t hat = SDL_JoystickNumHats(p.joystick) > 0 ? SDL_JoystickGetHat(p.joystick, 0) : 0;
        out = iceJoystickPadState(axes.data(), axisCount, buttons.data(), buttonCount, hat);
        for (int b = 0; b < IceHostPadState::kButtonCount; ++b)
        {
            out.pressed |= presses[b] != 0 ? 1u << b : 0u;
        }
        return true;
    }

    // SDL keeps an unplugged pad closed; it is never seen again until the program restarts.
    bool acquirePad(int32_t pad) override
    {
        return validPad(pad) && SDL_JoystickGetAttached(mPads[pad].joystick);
    }

private:
    /// Button slots a pad keeps presses for: a joystick's 32 buttons, or a controller's buttons by SDL's
    /// numbers.
    static constexpr int32_t kPressSlots = IceHostPadState::kButtonCount;
    static_assert(IceSDLControllerReading::kButtonCount <= kPressSlots, "a slot for every controller button");
    /// Mouse buttons by SDL's numbers (1 left … 5 the second extra one); slot 0 is unused.
    static constexpr int32_t kMouseSlots = 6;

    struct Pad
    {
        SDL_Joystick* joystick = nullptr;
        /// Set for Xbox 360 family pads only, read through the controller mapping.
        SDL_GameController* controller = nullptr;
        SDL_JoystickID id = -1;
        std::string name;
        /// Buttons that went down since the last forgetPresses: the controller's for a controller, else the
        /// joystick's.
        std::array<uint8_t, kPressSlots> presses = {};
    };

    // SDL calls this on the thread that queues the event, as it is queued.
    static int SDLCALL watchPresses(void* self, SDL_Event* event)
    {
        static_cast<IceHostInputSDL*>(self)->notePress(*event);
        return 0;
    }

    void notePress(const SDL_Event& event)
    {
        std::lock_guard<std::mutex> guard(mPressLock);
        switch (event.type)
        {
            case SDL_KEYDOWN:
                if (event.key.repeat == 0 && event.key.keysym.scancode < SDL_NUM_SCANCODES)
                {
                    mKeyPresses[event.key.keysym.scancode] = true;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button < kMouseSlots)
                {
                    mMousePresses[event.button.button] = true;
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
                notePadPress(event.cbutton.which, event.cbutton.button, true);
                break;
            case SDL_JOYBUTTONDOWN:
                notePadPress(event.jbutton.which, event.jbutton.button, false);
                break;
            default:
                break;
        }
    }

    // A controller's buttons are kept by the controller's numbers, which its reading uses; the joystick
    // events SDL sends for the same presses are left out for it.
    void notePadPress(SDL_JoystickID which, int32_t button, bool fromController)
    {
        for (Pad& pad : mPads)
        {
            if (pad.id == which && (pad.controller != nullptr) == fromController && button >= 0 &&
                button < kPressSlots)
            {
                pad.presses[button] = 1;
            }
        }
    }

    void openPad(int index)
    {
        Pad pad;
        if (SDL_IsGameController(index) &&
            SDL_GameControllerTypeForIndex(index) == SDL_CONTROLLER_TYPE_XBOX360)
        {
            pad.controller = SDL_GameControllerOpen(index);
            if (pad.controller == nullptr)
            {
                return;
            }
            pad.joystick = SDL_GameControllerGetJoystick(pad.controller);
            pad.name = kIceXbox360PadName;
        }
        else
        {
            pad.joystick = SDL_JoystickOpen(index);
            if (pad.joystick == nullptr)
            {
                return;
            }
            const char* name = SDL_JoystickName(pad.joystick);
            pad.name = name != nullptr ? name : "";
        }
        pad.id = SDL_JoystickInstanceID(pad.joystick);
        mPads.push_back(std::move(pad));
    }

    bool validPad(int32_t pad) const { return pad >= 0 && pad < padCount(); }

    bool mSubsystemOpen = false;
    /// Filled before the event watch starts and never resized after, so the watch may walk it.
    std::vector<Pad> mPads;
    /// Guards the presses, which the event watch writes.
    mutable std::mutex mPressLock;
    std::array<bool, SDL_NUM_SCANCODES> mKeyPresses = {};
    std::array<bool, kMouseSlots> mMousePresses = {};
};
} // namespace

std::unique_ptr<IceHostInput> iceCreateHostInputSDL()
{
    return std::make_unique<IceHostInputSDL>();
}

int32_t iceScaleSDLAxis(int32_t raw)
{
    const int32_t clamped = std::clamp(raw, -32768, 32767);
    return ((clamped + 32768) * 254 + 32767) / 65535 - 127;
}

uint32_t iceHatFromSDL(uint8_t sdlHat)
{
    for (const HatRow& row : kHatRows)
    {
        if (row.bits == sdlHat)
        {
            return row.position;
        }
    }
    return IceHostPadState::kHatCentred;
}

IceHostPadState iceXbox360PadState(const IceSDLControllerReading& reading)
{
    IceHostPadState state;
    for (size_t i = 0; i < std::size(kXbox360Buttons); ++i)
    {
        const SDL_GameControllerButton button = kXbox360Buttons[i];
        state.buttons[i] = buttonByte(reading.buttons[button] != 0);
        state.pressed |= reading.pressed[button] != 0 ? 1u << i : 0u;
    }
    state.x = iceScaleSDLAxis(reading.axes[SDL_CONTROLLER_AXIS_LEFTX]);
    state.y = iceScaleSDLAxis(reading.axes[SDL_CONTROLLER_AXIS_LEFTY]);
    state.rx = iceScaleSDLAxis(reading.axes[SDL_CONTROLLER_AXIS_RIGHTX]);
    state.ry = iceScaleSDLAxis(reading.axes[SDL_CONTROLLER_AXIS_RIGHTY]);
    // The two triggers share one axis, so both pulled read as rest.
    state.z = iceScaleSDLAxis(int32_t(reading.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT]) -
                              reading.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT]);
    // The pad is a hat to the engine, so a direction pressed and let go since the last reading shows on the
    // hat for this reading.
    const auto pushed = [&reading](SDL_GameControllerButton b)
    { return reading.buttons[b] != 0 || reading.pressed[b] != 0; };
    uint8_t hat = 0;
    hat |= pushed(SDL_CONTROLLER_BUTTON_DPAD_UP) ? SDL_HAT_UP : 0;
    hat |= pushed(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) ? SDL_HAT_RIGHT : 0;
    hat |= pushed(SDL_CONTROLLER_BUTTON_DPAD_DOWN) ? SDL_HAT_DOWN : 0;
    hat |= pushed(SDL_CONTROLLER_BUTTON_DPAD_LEFT) ? SDL_HAT_LEFT : 0;
    state.hat[0] = iceHatFromSDL(hat);
    return state;
}

IceHostPadState iceJoystickPadState(const int16_t* axes, int32_t axisCount, const uint8_t* buttons,
                                    int32_t buttonCount, uint8_t sdlHat)
{
    IceHostPadState state;
    for (int32_t a = 0; a < std::min(axisCount, kAxisSlots); ++a)
    {
        state.*kAxisOrder[a] = iceScaleSDLAxis(axes[a]);
    }
    for (int32_t b = 0; b < std::min(buttonCount, IceHostPadState::kButtonCount); ++b)
    {
        state.buttons[b] = buttonByte(buttons[b] != 0);
    }
    state.hat[0] = iceHatFromSDL(sdlHat);
    return state;
}

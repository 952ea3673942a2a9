/*
 * Keeps scripted entries by frame and, once a frame, turns the ones due into key and pad states on
 * the fake host. apply first lifts the one-frame presses of earlier frames, then sets this frame's
 * entries in the order they were added. set chooses between raw codes and logical buttons, and
 * setButton maps a logical button to its first key or pad code before setCode writes it.
 */
#include "tests/game/support/cInputScript.h"

#include "engine/platform/IceSInputEng.h"
#include "game/framework/sApplication.h"
#include "tests/support/FakeHostInput.h"

#include <gtest/gtest.h>

void cInputScript::add(int32_t frame, int32_t button, cAction action, cDevice device)
{
    // A multimap, so several entries may share one frame; they apply in the order they were added.
    mScript.emplace(frame, cScripted{button, action, device, false});
}

void cInputScript::addCode(int32_t frame, int32_t code, cAction action, cDevice device)
{
    mScript.emplace(frame, cScripted{code, action, device, true});
}

void cInputScript::set(FakeHostInput& input, const cScripted& s, cAction action)
{
    if (s.raw)
    {
        setCode(input, s.device, s.button, action);
    }
    else
    {
        setButton(input, s.device, s.button, action);
    }
}

void cInputScript::clear()
{
    mScript.clear();
    mReleases.clear();
}

void cInputScript::setButton(FakeHostInput& input, cDevice device, int32_t button, cAction action)
{
    const sApplication* app = sApplication::instance();
    ASSERT_NE(app, nullptr);
    // Only the first of the button's codes is used, for the keyboard or the pad as the entry says;
    // a failed assert returns before anything is set.
    const sApplication::cButtonCodes& codes = device == cDevice::kKeyboard ? app->keyCodes(button)
                                                                          : app->padCodes(button);
    ASSERT_GT(codes.count, 0);
    setCode(input, device, codes.codes[0], action);
}

void cInputScript::setCode(FakeHostInput& input, cDevice device, int32_t code, cAction action)
{
    // kRelease puts the button up; kTap leaves it up but marks it pressed.
    const bool down = action == cAction::kHold || action == cAction::kPress;
    const bool tapped = action == cAction::kTap;
    if (device == cDevice::kKeyboard)
    {
        const int32_t vk = IceSInputEng::virtualKeyFromKeyIndex(code);
        ASSERT_NE(vk, 0) << "key index " << code << " is not polled";
        if (down)
        {
            input.keysDown.insert(vk);
        }
        else
        {
            input.keysDown.erase(vk);
        }
        if (tapped)
        {
            input.keysPressed.insert(vk);
        }
        return;
    }
    ASSERT_FALSE(input.pads.empty()) << "no pad connected";
    IceHostPadState& state = input.pads[0].state;
    // Pad codes: 0-31 buttons, 32-35 the left stick (left, right, up, down), 36/37 the Z axis, 44-47 the hat.
    constexpr int32_t kFull = 127;
    ASSERT_TRUE(!tapped || code < IceHostPadState::kButtonCount)
        << "pad code " << code << " cannot be tapped";
    // Only buttons carry a press flag; axes and the hat are only ever pushed fully or centred.
    if (code < IceHostPadState::kButtonCount)
    {
        state.buttons[code] = down ? IceHostPadState::kButtonDown : 0;
        state.pressed |= tapped ? 1u << code : 0u;
    }
    else if (code == 32 || code == 33)
    {
        // Code 32 pushes the stick fully left to -127 and 33 fully right to 127; letting either go
        // centres x.
        state.x = down ? (code == 32 ? -kFull : kFull) : 0;
    }
    else if (code == 34 || code == 35)
    {
        state.y = down ? (code == 34 ? -kFull : kFull) : 0;
    }
    else if (code == 36 || code == 37)
    {
        state.z = down ? (code == 36 ? kFull : -kFull) : 0;
    }
    else if (code >= 44 && code <= 47)
    {
        // Hat directions go in steps of 9000: code 44 gives 0, 45 gives 9000, 46 gives 18000 and
        // 47 gives 27000.
        state.hat[0] = down ? static_cast<uint32_t>((code - 44) * 9000) : IceHostPadState::kHatCentred;
    }
}

void cInputScript::apply(int32_t frame, FakeHostInput& input)
{
    // Presses from the frame before, or any earlier frame, go up before this frame's entries, so a
    // press of the same button in this frame stays down.
    for (auto it = mReleases.begin(); it != mReleases.end();)
    {
        if (it->first <= frame)
        {
            set(input, it->second, cAction::kRelease);
            it = mReleases.erase(it);
        }
        else
        {
            ++it;
        }
    }
    const auto [first, last] = mScript.equal_range(frame);
    for (auto it = first; it != last; ++it)
    {
        const cScripted& s = it->second;
        set(input, s, s.action);
        if (s.action == cAction::kPress)
        {
            // The press goes up again in the next frame's apply.
            mReleases.emplace_back(frame + 1, s);
        }
    }
}

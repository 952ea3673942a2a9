#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class FakeHostInput;

/// Logical buttons scripted frame by frame on a fake input host, as the room and road runners drive the
/// game: each entry puts the button's first default code down or up on the keyboard (device 0) or on the
/// first pad (device 16).
class cInputScript
{
public:
    enum class cDevice
    {
        kKeyboard,
        kPad,
    };
    enum class cAction
    {
        /// Down from this frame on.
        kHold,
        /// Down for this frame only.
        kPress,
        kRelease,
        /// Pressed and let go between the frame before and this one: the host saw the press, yet nothing is
        /// down when this frame reads (a tap shorter than a frame). Keys and pad buttons 0-31 only.
        kTap,
    };

    /// Scripts `button` for frame `frame`.
    void add(int32_t frame, int32_t button, cAction action, cDevice device);
    /// Scripts a raw code for frame `frame`: an engine key index on the keyboard, a pad code on the pad.
    void addCode(int32_t frame, int32_t code, cAction action, cDevice device);
    /// Applies what is due in `frame`: the one-frame presses of the frame before go up, then this frame's
    /// entries. Fails the test on a button without a code or a pad entry with no pad connected.
    void apply(int32_t frame, FakeHostInput& input);
    void clear();

private:
    struct cScripted
    {
        int32_t button;
        cAction action;
        cDevice device;
        /// `button` is a raw code, not a logical button.
        bool raw = false;
    };
    /// Puts the logical button's first default code down, up or tapped as `action` says (kHold and kPress
    /// put it down).
    static void setButton(FakeHostInput& input, cDevice device, int32_t button, cAction action);
    static void setCode(FakeHostInput& input, cDevice device, int32_t code, cAction action);
    static void set(FakeHostInput& input, const cScripted& s, cAction action);

    std::multimap<int32_t, cScripted> mScript;
    std::vector<std::pair<int32_t, cScripted>> mReleases;
};

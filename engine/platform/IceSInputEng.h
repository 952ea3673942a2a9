#pragma once

#include "engine/core/IceShared.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class IceHostInput;

/// The state of every input device and the queues of input events. Once a frame `update` polls the keyboard,
/// the mouse buttons and the pads and derives each button's held, pressed and repeat state; a button the host
/// saw go down since the last frame reads held for that frame even when it is up again, so a press and
/// release between two frames is one press. Between frames the window appends key, text and mouse events,
/// which the widget engine drains.
///
/// Devices: 0 is the keyboard (with the mouse buttons), 16 + n the n-th pad found at start-up.
class IceSInputEng : public IceTSingleton<IceSInputEng>
{
public:
    static constexpr int32_t kButtonCount = 128;
    static constexpr int32_t kKeyboardId = 0;
    static constexpr int32_t kFirstPadId = 16;
    /// Keyboard indices 0..80 are polled; the rest of the keyboard's buttons stay up.
    static constexpr int32_t kPolledKeyCount = 81;
    /// Frames from a press to the first repeat, and between later repeats.
    static constexpr uint8_t kDefaultRepeatDelay = 16;
    static constexpr uint8_t kDefaultRepeatInterval = 3;

    /// Modifier bits of key events.
    static constexpr int32_t kModShift = 1;
    static constexpr int32_t kModCtrl = 2;
    static constexpr int32_t kModAlt = 4;

    /// Virtual-key numbers the engine itself names.
    static constexpr int32_t kVkBackspace = 8;
    static constexpr int32_t kVkTab = 9;
    static constexpr int32_t kVkShift = 16;
    static constexpr int32_t kVkControl = 17;
    static constexpr int32_t kVkAlt = 18;
    static constexpr int32_t kVkDelete = 46;

    class IceDevice
    {
    public:
        bool isHeld(int32_t i) const { return inRange(i) && current[i] != 0; }
        bool isPressed(int32_t i) const { return inRange(i) && previous[i] == 0 && current[i] != 0; }
        bool isRepeat(int32_t i) const { return isPressed(i) || (isHeld(i) && repeat[i] == 0); }

        int32_t id = 0;
        uint8_t previous[kButtonCount] = {};
        uint8_t current[kButtonCount] = {};
        /// Frames left until the next repeat of a held button.
        uint8_t repeat[kButtonCount] = {};
        /// Pads only: left x, right x, left y, right y, each −1..1 with up positive.
        float analog[4] = {};
        /// "Keyboard" for the keyboard, the product name for a pad (UTF-8).
        std::string name;

    private:
        static bool inRange(int32_t i) { return i >= 0 && i < kButtonCount; }
    };

    struct IceKeyEvent
    {
        int32_t kind = 0;
        /// Engine key index (keyIndexFromVirtualKey), 0 for keys without one.
        int32_t key = 0;
        /// OR of kModShift, kModCtrl, kModAlt.
        int32_t modifiers = 0;
    };

    struct IceMouseEvent
    {
        enum Kind : int32_t
        {
            kMove = 0,
            kLeftDown = 1,
            kLeftUp = 2,
            kMiddleDown = 3,
            kMiddleUp = 4,
            kRightDown = 5,
            kRightUp = 6,
            kWheel = 7,
            kDragEnter = 8,
            kDragOver = 9,
            kDragLeave = 10,
            kDrop = 11,
        };

        int32_t kind = kMove;
        /// Back-buffer pixels from its centre, y upwards; z is 0.
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        /// Offset from the last position (or from the press point while a button is held); the wheel amount
        /// in dy for kWheel.
        float dx = 0.0f;
        float dy = 0.0f;
        float dz = 0.0f;
        /// One modifier (mouseModifier), not a set of bits.
        int32_t modifier = 0;
        /// Dropped or dragged file paths, for kDragEnter and kDrop only.
        std::vector<std::string> files;
    };

    struct IceTextEvent
    {
        enum Kind : int32_t
        {
            kCompositionUpdate = 0,
            kCompositionEnd = 1,
            kText = 2,
            kDeleteKey = 3,
            kBackspaceKey = 4,
        };

        int32_t kind = kText;
        /// UTF-8.
        std::string text;
        /// Selection inside the composition, in UTF-16 units.
        int32_t selectionStart = 0;
        int32_t selectionLength = 0;
    };

    /// Takes the host (a null host means no input at all), opens the pad back end, which adds the pads as
    /// devices 16, 17, …, then adds the keyboard.
    explicit IceSInputEng(std::unique_ptr<IceHostInput> host);
    ~IceSInputEng() override;
    IceSInputEng(const IceSInputEng&) = delete;
    IceSInputEng& operator=(const IceSInputEng&) = delete;

    /// Finds or adds the device `id` (a new one starts all zero) and sets its name; states are kept.
    IceDevice& addDevice(int32_t id, const std::string& name);

    /// Once a frame, main thread.
    void update();

    /// Each appends a copy under the queue lock; any thread.
    void pushMouseEvent(const IceMouseEvent& event);
    void pushTextEvent(const IceTextEvent& event);
    void pushKeyEvent(const IceKeyEvent& event);

    /// Each hands over its queue's events in arrival order and leaves the queue empty.
    std::vector<IceMouseEvent> takeMouseEvents();
    std::vector<IceTextEvent> takeTextEvents();
    std::vector<IceKeyEvent> takeKeyEvents();

    /// A key going down, as the window sees it: a key event for every key but the bare modifiers and numbers
    /// of 128 and above, plus the editing text event of Backspace and Delete. `modifiers` as in IceKeyEvent.
    void pushKeyDown(int32_t virtualKey, int32_t modifiers);

    /// Typed text: a single character counts only when it is Tab or printable ASCII; longer text (composed
    /// text) is taken whole. Pushes one text event when it counts.
    void pushTypedText(const std::string& utf8);

    /// The modifier a mouse event carries: Alt, else Ctrl, else Shift, else 0.
    static int32_t mouseModifier(int32_t keyModifiers);

    /// Engine key index of a virtual key below 128, 0 for any other key (the bare modifiers included).
    static int32_t keyIndexFromVirtualKey(int32_t virtualKey);
    /// Virtual key polled for keyboard index `index`; 0 outside 0..80.
    static int32_t virtualKeyFromKeyIndex(int32_t index);

    /// Asks the host now, bypassing the frame's states.
    bool isKeyHeld(int32_t index) const;

    /// The device `id`, or an all-zero nameless device when there is none.
    const IceDevice& device(int32_t id) const;
    const std::map<int32_t, IceDevice>& devices() const { return mDevices; }
    /// The device `id` for writing, or null when there is none.
    IceDevice* findDevice(int32_t id);

    IceHostInput& host() const { return *mHost; }

    void setActive(bool active) { mActive = active ? 1 : 0; }
    bool isActive() const { return mActive != 0; }
    void setPaused(bool paused) { mPaused = paused ? 1 : 0; }
    bool isPaused() const { return mPaused != 0; }
    void setRepeatDelay(uint8_t frames) { mRepeatDelay = frames; }
    void setRepeatInterval(uint8_t frames) { mRepeatInterval = frames; }
    uint8_t repeatDelay() const { return mRepeatDelay; }
    uint8_t repeatInterval() const { return mRepeatInterval; }

private:
    void pollKeyboard();
    void updateRepeats();
    void releaseAll();

    std::unique_ptr<IceHostInput> mHost;
    std::mutex mLock;
    std::vector<IceMouseEvent> mMouseQueue;
    std::vector<IceTextEvent> mTextQueue;
    std::vector<IceKeyEvent> mKeyQueue;
    std::map<int32_t, IceDevice> mDevices;
    IceDevice mDefaultDevice;
    uint8_t mRepeatDelay = kDefaultRepeatDelay;
    uint8_t mRepeatInterval = kDefaultRepeatInterval;
    uint8_t mPaused = 0;
    uint8_t mActive = 1;
};

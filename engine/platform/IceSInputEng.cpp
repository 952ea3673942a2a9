#include "engine/platform/IceSInputEng.h"

#include "engine/platform/IceSDirectInput.h"
#include "engine/platform/host/IceHostInput.h"

#include <array>
#include <cstring>
#include <utility>

namespace
{
// The virtual key behind each polled keyboard index. Delete appears twice (33 and 34), so both indices always
// read alike; index 0 has no key and never reads held.
constexpr std::array<uint8_t, IceSInputEng::kPolledKeyCount> kKeyVirtualKeys = {
    0,                                                              // 0: none
    65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77, // 1..13: A..M
    78,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90, // 14..26: N..Z
    13,  37,  39,  38,  40,                                         // 27..31: Return, Left, Right, Up, Down
    9,   46,  46,  8,   27,                                         // 32..36: Tab, Delete ×2, Backspace, Esc
    112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123,     // 37..48: F1..F12
    48,  49,  50,  51,  52,  53,  54,  55,  56,  57,                // 49..58: digits
    96,  97,  98,  99,  100, 101, 102, 103, 104, 105,               // 59..68: keypad digits
    32,                                                             // 69: Space
    1,   4,   2,   5,   6,                                          // 70..74: mouse L, M, R, X1, X2
    160, 161, 162, 163, 164, 165,                                   // 75..80: L/R Shift, Ctrl, Alt
};

// Virtual keys below 128 back to their first index; the bare modifiers (16, 17, 18) have none.
constexpr std::array<uint8_t, 128> makeKeyIndexTable()
{
    std::array<uint8_t, 128> table = {};
    for (int32_t index = IceSInputEng::kPolledKeyCount - 1; index > 0; --index)
    {
        const uint8_t vk = kKeyVirtualKeys[index];
        if (vk < table.size())
        {
            table[vk] = static_cast<uint8_t>(index);
        }
    }
    return table;
}
constexpr std::array<uint8_t, 128> kKeyIndexTable = makeKeyIndexTable();
static_assert(kKeyIndexTable[IceSInputEng::kVkDelete] == 33, "Delete reads as its first index");

template <class Event> std::vector<Event> takeQueue(std::mutex& lock, std::vector<Event>& queue)
{
    std::vector<Event> taken;
    std::lock_guard<std::mutex> guard(lock);
    taken.swap(queue);
    return taken;
}

template <class Event> void pushQueue(std::mutex& lock, std::vector<Event>& queue, const Event& event)
{
    std::lock_guard<std::mutex> guard(lock);
    queue.push_back(event);
}
} // namespace

IceSInputEng::IceSInputEng(std::unique_ptr<IceHostInput> host) : mHost(std::move(host))
{
    if (!mHost)
    {
        mHost = std::make_unique<IceHostInputNull>();
    }
    IceSDirectInput::open(*this);
    addDevice(kKeyboardId, "Keyboard");
}

IceSInputEng::~IceSInputEng()
{
    // The pad back end borrows the host, so it goes first.
    IceSDirectInput::destroy();
}

IceSInputEng::IceDevice& IceSInputEng::addDevice(int32_t id, const std::string& name)
{
    IceDevice& device = mDevices[id];
    device.id = id;
    device.name = name;
    return device;
}

void IceSInputEng::update()
{
    if (mPaused == 0 && mActive == 0)
    {
        releaseAll();
    }
    else if (mPaused == 0)
    {
        pollKeyboard();
        if (IceSDirectInput* pads = IceSDirectInput::instance())
        {
            pads->poll();
        }
        updateRepeats();
    }
    // Every frame, read or not: a press the game did not read now must not surface frames later.
    mHost->forgetPresses();
}

// A key pressed and let go since the last frame reads held for this one frame, so a tap shorter than a frame
// (a busy machine's long frame) is still one press. Only a press after the last reading is kept, so a held
// key never reads a second press.
void IceSInputEng::pollKeyboard()
{
    IceDevice& keyboard = mDevices[kKeyboardId];
    for (int32_t i = 0; i < kPolledKeyCount; ++i)
    {
        const int32_t vk = virtualKeyFromKeyIndex(i);
        keyboard.previous[i] = keyboard.current[i];
        keyboard.current[i] = isKeyHeld(i) || (vk != 0 && mHost->wasKeyPressed(vk)) ? 1 : 0;
    }
}

void IceSInputEng::updateRepeats()
{
    for (auto& [id, device] : mDevices)
    {
        for (int32_t i = 0; i < kButtonCount; ++i)
        {
            if (device.current[i] == 0)
            {
                continue; // a released button keeps its counter until the next press reloads it
            }
            if (device.previous[i] == 0)
            {
                device.repeat[i] = mRepeatDelay;
            }
            else if (device.repeat[i] > 0)
            {
                --device.repeat[i];
            }
            else
            {
                device.repeat[i] = mRepeatInterval;
            }
        }
    }
}

// While the window is inactive every button reads released, which ends every hold; a button still down when
// the window comes back then reads as a new press.
void IceSInputEng::releaseAll()
{
    for (auto& [id, device] : mDevices)
    {
        std::memcpy(device.previous, device.current, sizeof device.current);
        std::memset(device.current, 0, sizeof device.current);
        std::memset(device.repeat, 0, sizeof device.repeat);
        std::memset(device.analog, 0, sizeof device.analog);
    }
}

void IceSInputEng::pushMouseEvent(const IceMouseEvent& event)
{
    pushQueue(mLock, mMouseQueue, event);
}

void IceSInputEng::pushTextEvent(const IceTextEvent& event)
{
    pushQueue(mLock, mTextQueue, event);
}

void IceSInputEng::pushKeyEvent(const IceKeyEvent& event)
{
    pushQueue(mLock, mKeyQueue, event);
}

std::vector<IceSInputEng::IceMouseEvent> IceSInputEng::takeMouseEvents()
{
    return takeQueue(mLock, mMouseQueue);
}

std::vector<IceSInputEng::IceTextEvent> IceSInputEng::takeTextEvents()
{
    return takeQueue(mLock, mTextQueue);
}

std::vector<IceSInputEng::IceKeyEvent> IceSInputEng::takeKeyEvents()
{
    return takeQueue(mLock, mKeyQueue);
}

void IceSInputEng::pushKeyDown(int32_t virtualKey, int32_t modifiers)
{
    const bool bareModifier = virtualKey == kVkShift || virtualKey == kVkControl || virtualKey == kVkAlt;
    if (!bareModifier && virtualKey >= 0 && virtualKey < 128)
    {
        pushKeyEvent({0, keyIndexFromVirtualKey(virtualKey), modifiers});
    }
    if (virtualKey == kVkBackspace)
    {
        pushTextEvent({IceTextEvent::kBackspaceKey, {}, 0, 0});
    }
    else if (virtualKey == kVkDelete)
    {
        pushTextEvent({IceTextEvent::kDeleteKey, {}, 0, 0});
    }
}

void IceSInputEng::pushTypedText(const std::string& utf8)
{
    if (utf8.empty())
    {
        return;
    }
    if (utf8.size() == 1)
    {
        const unsigned char c = static_cast<unsigned char>(utf8[0]);
        if (c != kVkTab && (c < 32 || c > 126))
        {
            return;
        }
    }
    pushTextEvent({IceTextEvent::kText, utf8, 0, 0});
}

int32_t IceSInputEng::mouseModifier(int32_t keyModifiers)
{
    for (int32_t bit : {kModAlt, kModCtrl, kModShift})
    {
        if ((keyModifiers & bit) != 0)
        {
            return bit;
        }
    }
    return 0;
}

int32_t IceSInputEng::keyIndexFromVirtualKey(int32_t virtualKey)
{
    if (virtualKey < 0 || virtualKey >= static_cast<int32_t>(kKeyIndexTable.size()))
    {
        return 0;
    }
    return kKeyIndexTable[virtualKey];
}

int32_t IceSInputEng::virtualKeyFromKeyIndex(int32_t index)
{
    if (index < 0 || index >= kPolledKeyCount)
    {
        return 0;
    }
    return kKeyVirtualKeys[index];
}

bool IceSInputEng::isKeyHeld(int32_t index) const
{
    const int32_t vk = virtualKeyFromKeyIndex(index);
    return vk != 0 && mHost->isKeyDown(vk);
}

const IceSInputEng::IceDevice& IceSInputEng::device(int32_t id) const
{
    const auto found = mDevices.find(id);
    return found != mDevices.end() ? found->second : mDefaultDevice;
}

IceSInputEng::IceDevice* IceSInputEng::findDevice(int32_t id)
{
    const auto found = mDevices.find(id);
    return found != mDevices.end() ? &found->second : nullptr;
}

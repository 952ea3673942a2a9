/*
 * Tests for IceSInputEng, which polls a host input source once per update() and turns what it
 * reports into per-device button states (held, a pressed edge, and an auto-repeat flag driven by a
 * countdown), plus queues of key, text and mouse events and a mapping between virtual keys and key
 * indices. Each fixture builds a FakeHostInput, keeps a raw pointer to it and hands ownership to
 * the engine. Tests then change the fake's key sets or pad state between update() calls and read
 * the results back through device().
 */
#include "engine/platform/IceSInputEng.h"

#include "tests/support/FakeHostInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Virtual key 65 maps to key index 1, as the mapping table test further down also checks.
constexpr int32_t kVkA = 65;
constexpr int32_t kIndexA = 1;

class IceSInputEngTest : public ::testing::Test
{
protected:
    IceSInputEngTest()
    {
        // The raw pointer is taken before the move, so the test can still drive the fake after the
        // engine owns it.
        auto fake = std::make_unique<FakeHostInput>();
        host = fake.get();
        input = std::make_unique<IceSInputEng>(std::move(fake));
    }

    const IceSInputEng::IceDevice& keyboard() const { return input->device(IceSInputEng::kKeyboardId); }

    FakeHostInput* host = nullptr;
    std::unique_ptr<IceSInputEng> input;
};

TEST_F(IceSInputEngTest, HeldKeyRepeatsAfterDelayThenEveryInterval)
{
    host->keysDown.insert(kVkA);
    std::vector<int32_t> repeats;
    std::vector<int32_t> presses;
    // The key stays down in the fake for all 30 frames, so each update sees it held.
    for (int32_t frame = 0; frame < 30; ++frame)
    {
        input->update();
        ASSERT_TRUE(keyboard().isHeld(kIndexA));
        if (keyboard().isRepeat(kIndexA))
        {
            repeats.push_back(frame);
        }
        if (keyboard().isPressed(kIndexA))
        {
            presses.push_back(frame);
        }
    }
    // Repeat fires with the press on frame 0, then after a 16-frame delay, then every 4 frames:
    // 16, 20, 24, 28.
    EXPECT_EQ(repeats, (std::vector<int32_t>{0, 16, 20, 24, 28}));
    EXPECT_EQ(presses, (std::vector<int32_t>{0}));
}

TEST_F(IceSInputEngTest, ReleasedKeyKeepsCounterUntilPressedAgain)
{
    host->keysDown.insert(kVkA);
    for (int32_t frame = 0; frame < 5; ++frame)
    {
        input->update();
    }
    // After five held frames the countdown reads 12, and the next checks show that a release does
    // not touch it.
    const uint8_t counter = keyboard().repeat[kIndexA];
    EXPECT_EQ(counter, 12);

    // Two updates follow: the first is the release edge, the second is a settled "up" frame, and
    // the counter still holds 12.
    host->keysDown.clear();
    input->update();
    input->update();
    EXPECT_FALSE(keyboard().isHeld(kIndexA));
    EXPECT_FALSE(keyboard().isRepeat(kIndexA));
    EXPECT_EQ(keyboard().repeat[kIndexA], counter);

    host->keysDown.insert(kVkA);
    input->update();
    EXPECT_TRUE(keyboard().isPressed(kIndexA));
    // A new press reloads the countdown with the default delay rather than resuming from 12.
    EXPECT_EQ(keyboard().repeat[kIndexA], IceSInputEng::kDefaultRepeatDelay);
}

TEST_F(IceSInputEngTest, BothDeleteIndicesReadTheSameKey)
{
    host->keysDown.insert(IceSInputEng::kVkDelete);
    input->update();
    // The Delete key fills both index 33 and index 34, but the reverse lookup gives only 33.
    EXPECT_TRUE(keyboard().isPressed(33));
    EXPECT_TRUE(keyboard().isPressed(34));
    EXPECT_EQ(IceSInputEng::keyIndexFromVirtualKey(IceSInputEng::kVkDelete), 33);
}

TEST_F(IceSInputEngTest, DeactivationReleasesEveryButtonAndReactivationPressesAgain)
{
    host->keysDown.insert(kVkA);
    input->update();
    input->update();
    ASSERT_TRUE(keyboard().isHeld(kIndexA));
    ASSERT_FALSE(keyboard().isPressed(kIndexA));

    // Deactivation differs from an ordinary release: it zeroes the repeat counter, and the first
    // update afterwards still shows the release edge.
    input->setActive(false);
    input->update();
    EXPECT_FALSE(keyboard().isHeld(kIndexA));
    EXPECT_EQ(keyboard().previous[kIndexA], 1) << "the hold ends with a release edge";
    EXPECT_EQ(keyboard().repeat[kIndexA], 0);
    input->update();
    EXPECT_FALSE(keyboard().isHeld(kIndexA));
    EXPECT_EQ(keyboard().previous[kIndexA], 0);

    // The key never left the fake's down set, so on reactivation the next update reports it as a
    // fresh press with repeat.
    input->setActive(true);
    input->update();
    EXPECT_TRUE(keyboard().isPressed(kIndexA));
    EXPECT_TRUE(keyboard().isRepeat(kIndexA));
}

TEST_F(IceSInputEngTest, PausedUpdateLeavesStatesAlone)
{
    host->keysDown.insert(kVkA);
    input->update();
    // While paused, update() freezes the states. Neither the cleared keys nor deactivation change
    // them, so the press from the earlier frame stays readable.
    input->setPaused(true);
    host->keysDown.clear();
    input->update();
    input->setActive(false);
    input->update();
    EXPECT_TRUE(keyboard().isPressed(kIndexA));
}

TEST_F(IceSInputEngTest, UnknownDeviceReadsAsDefault)
{
    EXPECT_EQ(keyboard().name, "Keyboard");
    // Only the keyboard device exists when the host has no pads.
    EXPECT_EQ(input->devices().size(), 1u);
    // device() on an unknown id returns an empty default device whose buttons all read false.
    // findDevice() is the lookup that reports absence with nullptr.
    const IceSInputEng::IceDevice& missing = input->device(IceSInputEng::kFirstPadId);
    EXPECT_TRUE(missing.name.empty());
    for (int32_t i = 0; i < IceSInputEng::kButtonCount; ++i)
    {
        ASSERT_FALSE(missing.isHeld(i) || missing.isPressed(i) || missing.isRepeat(i));
    }
    EXPECT_EQ(input->findDevice(IceSInputEng::kFirstPadId), nullptr);
    // Indices below 0 or at kButtonCount read as not held instead of indexing out of range.
    EXPECT_FALSE(keyboard().isHeld(-1));
    EXPECT_FALSE(keyboard().isHeld(IceSInputEng::kButtonCount));
}

TEST_F(IceSInputEngTest, AddingAnExistingDeviceRenamesItAndKeepsItsStates)
{
    host->keysDown.insert(kVkA);
    input->update();
    // Adding a device id that already exists only renames it: the pressed state from the previous
    // update survives.
    input->addDevice(IceSInputEng::kKeyboardId, "Renamed");
    EXPECT_EQ(keyboard().name, "Renamed");
    EXPECT_TRUE(keyboard().isPressed(kIndexA));
}

TEST_F(IceSInputEngTest, KeyIndexZeroAndUnpolledIndicesNeverHold)
{
    // Index 0 means "no key", so it never reads held even when the host reports virtual key 0
    // down.
    host->keysDown.insert(0);
    host->keysDown.insert(kVkA);
    // isKeyHeld asks the host directly, so it answers before any update() has run.
    EXPECT_FALSE(input->isKeyHeld(0));
    EXPECT_TRUE(input->isKeyHeld(kIndexA));
    EXPECT_FALSE(input->isKeyHeld(-1));
    EXPECT_FALSE(input->isKeyHeld(IceSInputEng::kPolledKeyCount));
    input->update();
    EXPECT_FALSE(keyboard().isHeld(0));
}

// Presses the host saw between two frames, on each kind of button the engine polls: a key, a mouse button
// (polled as a key) and a pad button.
class IceSInputEngPressTest : public ::testing::Test
{
protected:
    struct Button
    {
        const char* name;
        int32_t device;
        int32_t index;
    };
    // Virtual key 1 maps to index 70 in the mapping table below.
    static constexpr int32_t kIndexLeftMouse = 70;
    static constexpr int32_t kPad = IceSInputEng::kFirstPadId;
    static constexpr Button kButtons[] = {
        {"key A", IceSInputEng::kKeyboardId, kIndexA},
        {"left mouse button", IceSInputEng::kKeyboardId, kIndexLeftMouse},
        {"pad button 2", kPad, 2},
    };

    IceSInputEngPressTest()
    {
        auto fake = std::make_unique<FakeHostInput>();
        // The pad is added to the fake before the engine is built, and the tests read it under
        // kFirstPadId.
        fake->addPad("Pad");
        host = fake.get();
        input = std::make_unique<IceSInputEng>(std::move(fake));
    }

    /// The host saw `button` go down since the last frame, and it is still down when `held`.
    void pressed(const Button& button, bool held)
    {
        if (button.device == IceSInputEng::kKeyboardId)
        {
            // Keyboard and mouse buttons go through the fake's key sets. keysPressed records that
            // a down edge happened between frames, and keysDown says the key is still down now.
            const int32_t vk = IceSInputEng::virtualKeyFromKeyIndex(button.index);
            host->keysPressed.insert(vk);
            if (held)
            {
                host->keysDown.insert(vk);
            }
            return;
        }
        IceHostPadState& pad = host->pads[0].state;
        // For the pad, bit `index` of the pressed mask records the edge and buttons[index] holds
        // the current level, so index must stay below 32.
        pad.pressed |= 1u << button.index;
        pad.buttons[button.index] = held ? IceHostPadState::kButtonDown : 0;
    }
    void released(const Button& button)
    {
        if (button.device == IceSInputEng::kKeyboardId)
        {
            host->keysDown.erase(IceSInputEng::virtualKeyFromKeyIndex(button.index));
            return;
        }
        // Only the current level is cleared. The pressed record is left as it is.
        host->pads[0].state.buttons[button.index] = 0;
    }
    const IceSInputEng::IceDevice& device(const Button& button) const { return input->device(button.device); }
    /// Runs `frames` frames; the presses they read.
    int32_t pressesOver(const Button& button, int32_t frames)
    {
        int32_t presses = 0;
        for (int32_t frame = 0; frame < frames; ++frame)
        {
            input->update();
            // Counts frames, not events: a frame whose state reads pressed adds one.
            presses += device(button).isPressed(button.index) ? 1 : 0;
        }
        return presses;
    }

    FakeHostInput* host = nullptr;
    std::unique_ptr<IceSInputEng> input;
};

TEST_F(IceSInputEngPressTest, APressAndReleaseBetweenTwoFramesIsOnePressOnTheNextFrame)
{
    // All three buttons share one engine, so each pass begins with an update that clears what the
    // previous pass left.
    for (const Button& button : kButtons)
    {
        SCOPED_TRACE(button.name);
        input->update();
        pressed(button, false);
        input->update();
        EXPECT_TRUE(device(button).isPressed(button.index));
        EXPECT_TRUE(device(button).isRepeat(button.index));
        input->update();
        // The tap is down for exactly one frame even though the host never showed it held at a
        // poll.
        EXPECT_FALSE(device(button).isHeld(button.index)) << "up again on the frame after";
        EXPECT_EQ(pressesOver(button, 20), 0) << "the tap is not seen twice";
    }
}

TEST_F(IceSInputEngPressTest, AButtonStillDownIsOnePressThenHeldWithoutASecond)
{
    for (const Button& button : kButtons)
    {
        SCOPED_TRACE(button.name);
        // Marked both pressed and down, so the first frame counts as the only press and later
        // frames read held.
        pressed(button, true);
        EXPECT_EQ(pressesOver(button, 1), 1);
        EXPECT_EQ(pressesOver(button, 20), 0);
        EXPECT_TRUE(device(button).isHeld(button.index));
        released(button);
        input->update();
        EXPECT_FALSE(device(button).isHeld(button.index));
        // Down again between frames: a new press.
        pressed(button, true);
        EXPECT_EQ(pressesOver(button, 5), 1);
        released(button);
        input->update();
    }
}

TEST_F(IceSInputEngPressTest, ATapWhileInputIsPausedOrTheWindowInactiveIsNotSeenLater)
{
    for (const Button& button : kButtons)
    {
        SCOPED_TRACE(button.name);
        // A tap made while paused is dropped. The fake's pressed record is not replayed once
        // polling resumes.
        input->setPaused(true);
        pressed(button, false);
        input->update();
        input->setPaused(false);
        EXPECT_EQ(pressesOver(button, 3), 0) << "paused";

        // The same holds for a tap made while the window is inactive.
        input->setActive(false);
        pressed(button, false);
        input->update();
        input->setActive(true);
        EXPECT_EQ(pressesOver(button, 3), 0) << "inactive";
    }
}

TEST(IceSInputEngKeys, VirtualKeysMapToKeyIndices)
{
    struct Case
    {
        int32_t virtualKey;
        int32_t index;
    };
    const Case cases[] = {
        {65, 1},
        {90, 26},
        {13, 27},
        {37, 28},
        {39, 29},
        {38, 30},
        {40, 31},
        {9, 32},
        {8, 35},
        {27, 36},
        {112, 37},
        {123, 48},
        {48, 49},
        {57, 58},
        {96, 59},
        {105, 68},
        {32, 69},
        {1, 70},
        {4, 71},
        {2, 72},
        {5, 73},
        {6, 74},
        // No index: the bare modifiers, keys outside the table (Insert) and everything from 128 up.
        {16, 0},
        {17, 0},
        {18, 0},
        {45, 0},
        {0, 0},
        {127, 0},
        {160, 0},
        {-1, 0},
        {1000, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IceSInputEng::keyIndexFromVirtualKey(c.virtualKey), c.index)
            << "virtual key " << c.virtualKey;
    }
    // Every polled index has a nonzero virtual key. Those below 128 map back to their own index,
    // except 34, which shares Delete with 33. Indices polled above 128 have no reverse mapping
    // because lookups from 128 up return 0.
    for (int32_t index = 1; index < IceSInputEng::kPolledKeyCount; ++index)
    {
        const int32_t vk = IceSInputEng::virtualKeyFromKeyIndex(index);
        ASSERT_NE(vk, 0) << index;
        if (vk < 128 && index != 34)
        {
            EXPECT_EQ(IceSInputEng::keyIndexFromVirtualKey(vk), index);
        }
    }
}

TEST(IceSInputEngKeys, ModifierKeysPollOneSideEach)
{
    const int32_t expected[] = {160, 161, 162, 163, 164, 165};
    for (int32_t i = 0; i < 6; ++i)
    {
        // Indices 75 to 80 poll virtual keys 160 to 165, one side of each modifier per index.
        EXPECT_EQ(IceSInputEng::virtualKeyFromKeyIndex(75 + i), expected[i]);
    }
}

TEST_F(IceSInputEngTest, KeyDownPushesKeyAndEditingEvents)
{
    using Mods = IceSInputEng;
    // Nine pushes give five key events. The bare Alt, Shift and Control pushes and virtual key 160
    // give none. Insert has no index, yet it is still sent as key 0 carrying its modifiers.
    input->pushKeyDown(kVkA, 0);
    input->pushKeyDown(88, Mods::kModAlt); // Alt+X
    input->pushKeyDown(Mods::kVkAlt, Mods::kModAlt);
    input->pushKeyDown(Mods::kVkShift, Mods::kModShift);
    input->pushKeyDown(Mods::kVkControl, Mods::kModCtrl);
    input->pushKeyDown(45, Mods::kModShift | Mods::kModCtrl | Mods::kModAlt); // Insert
    input->pushKeyDown(Mods::kVkBackspace, 0);
    input->pushKeyDown(Mods::kVkDelete, Mods::kModCtrl);
    input->pushKeyDown(160, 0); // 128 and above are never sent as keys

    const std::vector<IceSInputEng::IceKeyEvent> keys = input->takeKeyEvents();
    ASSERT_EQ(keys.size(), 5u);
    // Pairs of key index and modifiers: A is 1, X is 24, Backspace is 35 and Delete is 33. The
    // modifiers read back as Ctrl 2, Alt 4 and all three 7.
    const int32_t expected[5][2] = {{1, 0}, {24, 4}, {0, 7}, {35, 0}, {33, 2}};
    for (size_t i = 0; i < keys.size(); ++i)
    {
        EXPECT_EQ(keys[i].kind, 0);
        EXPECT_EQ(keys[i].key, expected[i][0]) << i;
        EXPECT_EQ(keys[i].modifiers, expected[i][1]) << i;
    }
    // Backspace and Delete also push editing events onto the text queue, in push order.
    const std::vector<IceSInputEng::IceTextEvent> texts = input->takeTextEvents();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].kind, IceSInputEng::IceTextEvent::kBackspaceKey);
    EXPECT_EQ(texts[1].kind, IceSInputEng::IceTextEvent::kDeleteKey);
    EXPECT_TRUE(input->takeKeyEvents().empty());
}

TEST_F(IceSInputEngTest, TypedTextKeepsTabPrintableAsciiAndComposedText)
{
    // Tab, printable ASCII and a multi-byte string are kept. The empty string, other control
    // bytes, carriage return, DEL and Escape are dropped.
    const std::string accepted[] = {"a", "~", " ", "\t", "\xE6\x97\xA5\xE6\x9C\xAC"};
    const std::string dropped[] = {"", "\x01", "\r", "\x7F", "\x1B"};
    for (const std::string& text : dropped)
    {
        input->pushTypedText(text);
    }
    for (const std::string& text : accepted)
    {
        input->pushTypedText(text);
    }
    const std::vector<IceSInputEng::IceTextEvent> texts = input->takeTextEvents();
    // The dropped strings are pushed first, so this count also shows that none of them left an
    // event.
    ASSERT_EQ(texts.size(), std::size(accepted));
    for (size_t i = 0; i < texts.size(); ++i)
    {
        EXPECT_EQ(texts[i].kind, IceSInputEng::IceTextEvent::kText);
        EXPECT_EQ(texts[i].text, accepted[i]);
    }
}

TEST(IceSInputEngKeys, MouseModifierPrefersAltThenCtrlThenShift)
{
    // Only the highest of the three bits is returned: 7 gives Alt's 4, 3 gives Ctrl's 2, 1 gives
    // Shift's 1 and 0 gives 0.
    EXPECT_EQ(IceSInputEng::mouseModifier(7), 4);
    EXPECT_EQ(IceSInputEng::mouseModifier(3), 2);
    EXPECT_EQ(IceSInputEng::mouseModifier(1), 1);
    EXPECT_EQ(IceSInputEng::mouseModifier(0), 0);
}

TEST_F(IceSInputEngTest, QueuesHandOverEventsInOrderAndEmpty)
{
    IceSInputEng::IceMouseEvent drop;
    drop.kind = IceSInputEng::IceMouseEvent::kDrop;
    drop.files = {"/tmp/a.txt", "/tmp/b.txt"};
    // A default-constructed mouse event reads back as kMove.
    input->pushMouseEvent(IceSInputEng::IceMouseEvent{});
    input->pushMouseEvent(drop);
    const std::vector<IceSInputEng::IceMouseEvent> events = input->takeMouseEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, IceSInputEng::IceMouseEvent::kMove);
    EXPECT_EQ(events[1].files, drop.files);
    // takeMouseEvents hands over the whole queue and leaves it empty.
    EXPECT_TRUE(input->takeMouseEvents().empty());
}

TEST(IceSInputEngHost, NullHostGivesKeyboardOnly)
{
    // With no host, the engine still has its keyboard device, and update() and isKeyHeld run
    // without anything to poll.
    IceSInputEng input(nullptr);
    input.update();
    EXPECT_EQ(input.devices().size(), 1u);
    EXPECT_FALSE(input.isKeyHeld(kIndexA));
}
} // namespace

/*
 * Checks how IceSDirectInput turns host pad states into held indices and analog values, and how
 * IceSInputEng uses it over a FakeHostInput. heldPadIndices gives the held set for a raw state or
 * for a device: buttons 0 to 31, axis directions 32 to 43 with two per axis, and hat directions 44
 * to 47. The fixture hands the fake host to a new input engine. That engine lists the pads as
 * devices, reads them on update, takes back pads whose read fails and skips them while inactive.
 */
#include "engine/platform/IceSDirectInput.h"

#include "engine/platform/IceSInputEng.h"
#include "tests/support/FakeHostInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace
{
TEST(IceSDirectInput, AxisThresholds)
{
    struct Case
    {
        // A pointer to member picks the axis each case sets, so one loop covers all six axes.
        int32_t IceHostPadState::*axis;
        int32_t value;
        std::set<int32_t> held;
    };
    // x, y, rx and ry hold from a magnitude of 65, z from 120 with its positive side on the lower
    // index, and rz only at 127.
    const Case cases[] = {
        {&IceHostPadState::x, -64, {}},
        {&IceHostPadState::x, -65, {32}},
        {&IceHostPadState::x, 64, {}},
        {&IceHostPadState::x, 65, {33}},
        {&IceHostPadState::y, -127, {34}},
        {&IceHostPadState::y, 127, {35}},
        // The trigger axis counts from 120, not from half way.
        {&IceHostPadState::z, 119, {}},
        {&IceHostPadState::z, 120, {36}},
        {&IceHostPadState::z, 65, {}},
        {&IceHostPadState::z, -119, {}},
        {&IceHostPadState::z, -120, {37}},
        {&IceHostPadState::rx, -65, {38}},
        {&IceHostPadState::rx, 65, {39}},
        {&IceHostPadState::ry, -65, {40}},
        {&IceHostPadState::ry, 65, {41}},
        // The z rotation counts only at its end stops.
        {&IceHostPadState::rz, -126, {}},
        {&IceHostPadState::rz, -127, {42}},
        {&IceHostPadState::rz, 126, {}},
        {&IceHostPadState::rz, 127, {43}},
    };
    for (const Case& c : cases)
    {
        // A fresh state per case leaves every other axis, the hat and all buttons at rest, so the
        // set shows only the axis under test.
        IceHostPadState state;
        state.*c.axis = c.value;
        EXPECT_EQ(heldPadIndices(state), c.held) << "value " << c.value;
    }
}

TEST(IceSDirectInput, HatPositionsHoldTheirDirections)
{
    struct Case
    {
        uint32_t hat;
        std::set<int32_t> held;
    };
    // Only the eight values 4500 apart hold directions, and a diagonal holds both neighbours; 4000
    // and 36000 hold nothing, like the centred hat.
    const Case cases[] = {
        {0, {44}},         {4500, {44, 45}},  {9000, {45}},
        {13500, {45, 46}}, {18000, {46}},     {22500, {46, 47}},
        {27000, {47}},     {31500, {44, 47}}, {IceHostPadState::kHatCentred, {}},
        {4000, {}},        {36000, {}},
    };
    for (const Case& c : cases)
    {
        IceHostPadState state;
        state.hat[0] = c.hat;
        EXPECT_EQ(heldPadIndices(state), c.held) << "hat " << c.hat;
    }
}

TEST(IceSDirectInput, ButtonsCountOnTheHighBitOnly)
{
    IceHostPadState state;
    // 0x7F has every bit but the high one and holds nothing; index 31 is the last button.
    state.buttons[0] = 0x80;
    state.buttons[1] = 0x7F;
    state.buttons[31] = 0xFF;
    EXPECT_EQ(heldPadIndices(state), (std::set<int32_t>{0, 31}));
}

TEST(IceSDirectInput, AnalogValuesPutUpPositive)
{
    IceHostPadState state;
    state.x = -127;
    state.y = -127;
    state.rx = 127;
    state.ry = 127;
    IceSInputEng::IceDevice device;
    // Analog values are the axis over 127, with y and ry turned so that up is positive: y -127
    // gives +1 and ry 127 gives -1. The held set still follows the raw signs, so y -127 holds 34.
    IceSDirectInput::applyPadState(state, device);
    EXPECT_FLOAT_EQ(device.analog[0], -1.0f);
    EXPECT_FLOAT_EQ(device.analog[1], 1.0f);
    EXPECT_FLOAT_EQ(device.analog[2], 1.0f);
    EXPECT_FLOAT_EQ(device.analog[3], -1.0f);
    EXPECT_EQ(heldPadIndices(device), (std::set<int32_t>{32, 34, 39, 41}));
}

class IceSDirectInputPads : public ::testing::Test
{
protected:
    void open(std::initializer_list<const char*> names)
    {
        // The raw host pointer is taken before ownership moves into the input engine; it stays
        // usable only while input lives.
        auto fake = std::make_unique<FakeHostInput>();
        for (const char* name : names)
        {
            fake->addPad(name);
        }
        host = fake.get();
        input = std::make_unique<IceSInputEng>(std::move(fake));
    }

    FakeHostInput* host = nullptr;
    std::unique_ptr<IceSInputEng> input;
};

TEST_F(IceSDirectInputPads, PadsBecomeDevicesFromSixteenInEnumerationOrder)
{
    open({"XBOX 360 For Windows (Controller)", "Generic USB Joystick"});
    std::vector<int32_t> ids;
    // The keyboard is device 0, and pads follow from 16 in the order they were added.
    for (const auto& [id, device] : input->devices())
    {
        EXPECT_EQ(device.id, id);
        ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 16, 17}));
    EXPECT_EQ(input->device(0).name, "Keyboard");
    EXPECT_EQ(input->device(16).name, "XBOX 360 For Windows (Controller)");
    EXPECT_EQ(input->device(17).name, "Generic USB Joystick");
    ASSERT_NE(IceSDirectInput::instance(), nullptr);
    EXPECT_EQ(IceSDirectInput::instance()->padCount(), 2);

    host->pads[0].state.buttons[0] = 0x80;
    host->pads[1].state.hat[0] = 18000;
    // One update makes one pad poll; device 16 then holds button 0, and device 17 holds the hat's
    // direction at 18000.
    input->update();
    EXPECT_EQ(host->padUpdates, 1);
    EXPECT_EQ(heldPadIndices(input->device(16)), (std::set<int32_t>{0}));
    EXPECT_EQ(heldPadIndices(input->device(17)), (std::set<int32_t>{46}));
    EXPECT_TRUE(input->device(16).isPressed(0));
    EXPECT_TRUE(input->device(16).isRepeat(0));
    // A second update with the button still down clears the press edge and counts the repeat timer
    // down by one from kDefaultRepeatDelay.
    input->update();
    EXPECT_FALSE(input->device(16).isPressed(0));
    EXPECT_EQ(input->device(16).repeat[0], IceSInputEng::kDefaultRepeatDelay - 1);
}

TEST_F(IceSDirectInputPads, PadBackEndLivesWithTheInputEngine)
{
    open({"Pad"});
    EXPECT_NE(IceSDirectInput::instance(), nullptr);
    // Destroying the input engine clears the pad back end's instance.
    input.reset();
    EXPECT_EQ(IceSDirectInput::instance(), nullptr);
}

TEST_F(IceSDirectInputPads, FailedReadGivesAPadAtRest)
{
    open({"Pad"});
    FakeHostInput::Pad& pad = host->pads[0];
    pad.state.hat[0] = 9000;
    pad.state.x = 127;
    input->update();
    ASSERT_EQ(heldPadIndices(input->device(16)), (std::set<int32_t>{33, 45}));

    pad.failing = true;
    // The failed read is the second read and leads to the first take-back, and the device is
    // emptied as if the pad were at rest.
    input->update();
    EXPECT_EQ(pad.reads, 2);
    EXPECT_EQ(pad.acquires, 1);
    EXPECT_TRUE(heldPadIndices(input->device(16)).empty()) << "no held direction, the hat least of all";
    EXPECT_FLOAT_EQ(input->device(16).analog[0], 0.0f);
    EXPECT_EQ(input->device(16).previous[33], 1) << "the lost pad's hold ends with a release edge";

    // Still unplugged: read, taken back, nothing read, every frame.
    input->update();
    EXPECT_EQ(pad.reads, 3);
    EXPECT_EQ(pad.acquires, 2);
    EXPECT_TRUE(heldPadIndices(input->device(16)).empty());
}

TEST_F(IceSDirectInputPads, PadTakenBackIsReadAgainInTheSameFrame)
{
    open({"Pad"});
    FakeHostInput::Pad& pad = host->pads[0];
    pad.state.buttons[3] = 0x80;
    pad.failing = true;
    pad.recovers = true;
    // Read, fail, take back, read again, all in one update: two reads, with button 3 held from the
    // second.
    input->update();
    EXPECT_EQ(pad.reads, 2);
    EXPECT_EQ(heldPadIndices(input->device(16)), (std::set<int32_t>{3}));
}

TEST_F(IceSDirectInputPads, InactiveWindowSkipsPadsAndClearsThem)
{
    open({"Pad"});
    host->pads[0].state.x = -127;
    input->update();
    // While inactive, the next update neither polls nor reads, and the held x direction and its
    // analog value are cleared.
    input->setActive(false);
    input->update();
    EXPECT_EQ(host->padUpdates, 1);
    EXPECT_EQ(host->pads[0].reads, 1);
    EXPECT_FALSE(input->device(16).isHeld(32));
    EXPECT_FLOAT_EQ(input->device(16).analog[0], 0.0f);
    input->setActive(true);
    // Because the hold was cleared, the same x -127 counts as a new press once the engine is
    // active again.
    input->update();
    EXPECT_TRUE(input->device(16).isPressed(32));
}
} // namespace

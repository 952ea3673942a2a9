/*
 * Tests the pad calibration scene pushed over the test stage with one fake pad connected. SetUp
 * registers the calibration and auto save factories, stores a distinct value in every calibration
 * slot of the settings record, clears its changed mark, and watches the top scene id each frame,
 * so wasOnTop can search the recorded lines later. The helpers drive the fake host input: keys and
 * pad buttons go down for one frame and up for enough frames for the screen to act. open waits
 * until the guide exists and the controller is idle. The tests cover layout, step order, Return,
 * Escape and Backspace, held buttons, an inactive window, and saving.
 */
#include "game/scene/cSceneCalibration.h"

#include "engine/core/IceNameHash.h"
#include "engine/platform/IceSInputEng.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sDataManager.h"
#include "game/scene/cSceneAutoSave.h"
#include "game/sub/cSubCalibration.h"
#include "game/sub/cSubGuide.h"
#include "game/sub/cSubTitleBar.h"
#include "tests/game/framework/cGameSceneTestFixture.h"
#include "tests/support/FakeHostInput.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

namespace
{
// Upper bound for every wait here, so a screen that never asks or never closes fails instead of
// hanging.
constexpr int32_t kCalibrationFrameLimit = 600;

/// The calibration pushed over the test stage with one pad connected, on the test data set.
class cSceneCalibrationTest : public cGameSceneTest
{
protected:
    // One pad is needed so hostInput().pads.at(0) exists for setPadButton.
    cOptions gameOptions() override
    {
        cOptions options;
        options.pads = 1;
        return options;
    }
    void SetUp() override
    {
        cGameSceneTest::SetUp();
        scenes().put(cSceneCalibration::kSceneId, &cSceneCalibration::make);
        scenes().put(cSceneAutoSave::kSceneId, &cSceneAutoSave::make);
        // A settings record with a slot of its own in every place, so a kept slot tells itself apart.
        cSystemData* system = sDataManager::instance()->getSystemData();
        for (int32_t slot = 0; slot < cSystemData::kCalibrationCount; ++slot)
        {
            // Slot n holds 20 + n, so slot 12 holds 32, which is the value the last test expects
            // for a slot no step asks for.
            system->setPadCalibration(slot, 20 + slot);
        }
        // Cleared so any changed mark seen after a test was set by the scene.
        system->setDirty(false);
        // Each frame records a line ending in " top = <id>", which is the suffix wasOnTop matches.
        watch("top", [] { return static_cast<double>(manager()->getTopId()); });
    }
    void TearDown() override
    {
        // Reactivates input, which a test may have switched off, before the base fixture tears
        // down.
        IceSInputEng::instance()->setActive(true);
        cGameSceneTest::TearDown();
    }

    static cSystemData& system() { return *sDataManager::instance()->getSystemData(); }

    /// Pushes the calibration (with `params` or without) and runs until it asks for its first input.
    cSceneCalibration* open(cSceneCalibrationParams* params)
    {
        // params may be null, and the tests push both ways.
        duringFrame([params]
                    { EXPECT_TRUE(manager()->push(cSceneCalibration::kSceneId, params, false, false)); });
        auto* scene = dynamic_cast<cSceneCalibration*>(manager()->getTopScene());
        EXPECT_NE(scene, nullptr);
        if (scene != nullptr)
        {
            // The guide and an idle controller mark the first question as ready. Two more frames
            // then pass before any input.
            EXPECT_TRUE(runUntil([&]
                                 { return scene->getGuide() != nullptr && !scene->getController()->busy; },
                                 kCalibrationFrameLimit));
            step(2);
        }
        return scene;
    }

    /// Engine key `key` down for one frame, then up for two: the screen acts on it in between.
    void pressKey(int32_t key)
    {
        // The fake host reports virtual keys, so the engine key index is converted first.
        const int32_t vk = IceSInputEng::virtualKeyFromKeyIndex(key);
        hostInput().keysDown.insert(vk);
        step(1);
        hostInput().keysDown.erase(vk);
        // Two frames up follow the press, so the key is seen released before the next press.
        step(2);
    }

    /// Pad code `code` down or up: a button (0-31) or a direction of the hat (44-47).
    void setPadButton(int32_t code, bool down)
    {
        IceHostPadState& state = hostInput().pads.at(0).state;
        // Codes below kButtonCount are buttons, and anything else must be a hat direction.
        if (code < IceHostPadState::kButtonCount)
        {
            state.buttons[code] = down ? IceHostPadState::kButtonDown : 0;
            return;
        }
        ASSERT_TRUE(code >= 44 && code <= 47) << code;
        // The hat angle is (code - 44) * 9000, so 44 gives 0, 45 gives 9000, 46 gives 18000 and 47
        // gives 27000. Releasing sets the hat back to centred.
        state.hat[0] = down ? static_cast<uint32_t>((code - 44) * 9000) : IceHostPadState::kHatCentred;
    }

    /// Pad button `button` down for one frame, then up past the rest after a capture.
    void pressPad(int32_t button)
    {
        setPadButton(button, true);
        step(1);
        setPadButton(button, false);
        // Waits the capture rest plus two frames, so the next press is not swallowed by the rest.
        step(static_cast<int32_t>(cSceneCalibration::kCaptureRestFrames) + 2);
    }

    /// Runs until the calibration has left the stack.
    bool runToClose()
    {
        return runUntil([] { return manager()->getTopId() == kStageSceneId; }, kCalibrationFrameLimit);
    }

    /// Whether scene `id` was on top at the end of some frame.
    bool wasOnTop(int32_t id) const
    {
        const std::string want = " top = " + std::to_string(id);
        for (const std::string& line : records())
        {
            // Matches only at the end of a line, so an id that is a prefix of another id does not
            // match.
            if (line.size() >= want.size() && line.compare(line.size() - want.size(), want.size(), want) == 0)
            {
                return true;
            }
        }
        return false;
    }

    /// The settings record's slots in step order.
    static std::array<int32_t, cSceneCalibration::kStepCount> recordSlots()
    {
        std::array<int32_t, cSceneCalibration::kStepCount> out{};
        for (size_t s = 0; s < out.size(); ++s)
        {
            // Reads in step order through kStepSlots, so out[0] is the slot asked first (UP), not
            // slot 0.
            out[s] = system().getPadCalibration(cSceneCalibration::kStepSlots[s]);
        }
        return out;
    }

    /// What the screen shows: the controller's motion name among the pad's.
    static std::string shownMotion(const cSceneCalibration& scene)
    {
        // The controller's current sequence hash is compared with the hash of each row's motion
        // name. "?" means no row matched.
        const uint32_t hash = scene.getController()->controller->seq->getCurrentHash();
        for (const cSubCalibration::cButtonRow& row : cSubCalibration::kButtons)
        {
            if (IceNameHash(row.motion) == hash)
            {
                return row.motion;
            }
        }
        return "?";
    }

};
} // namespace

TEST_F(cSceneCalibrationTest, TheScreenIsBuiltFromItsPiecesAndAsksForUpFirst)
{
    cSceneCalibration* scene = open(nullptr);
    ASSERT_NE(scene, nullptr);
    // The order is fixed: index 1 is the window and index 0 is the wallpaper, as cast below.
    ASSERT_EQ(scene->getSubScreens().size(), 5u) << "wallpaper, window, title bar, guide, pad";
    EXPECT_EQ(scene->getSubScreens()[2].get(), scene->getTitleBar());
    EXPECT_EQ(scene->getSubScreens()[3].get(), scene->getGuide());
    EXPECT_EQ(scene->getSubScreens()[4].get(), scene->getController());
    for (const auto& piece : scene->getSubScreens())
    {
        // Every piece shares draw layer 17 and is placed relative to the scene.
        EXPECT_EQ(piece->getLayer(), 17);
        EXPECT_EQ(piece->getTransformParent(), scene);
    }
    const auto* window = dynamic_cast<const cSubBaseSeq*>(scene->getSubScreens()[1].get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getPosition(), (IceVector3{104.0f, 8.0f, 0.0f}));
    EXPECT_EQ(window->seq->getCurrentHash(), IceNameHash("Window_Calibration"));
    EXPECT_NE(window->seq->getPlayer(), nullptr);
    const auto* wallpaper = dynamic_cast<const cSubBaseSeq*>(scene->getSubScreens()[0].get());
    ASSERT_NE(wallpaper, nullptr);
    EXPECT_EQ(wallpaper->seq->getCurrentHash(), IceNameHash("WallPaper00"));
    EXPECT_NE(wallpaper->seq->getPlayer(), nullptr);
    EXPECT_EQ(wallpaper->seq->getLayer(), 22);
    EXPECT_EQ(scene->getTitleBar()->caption->seq->getCurrentHash(), IceNameHash("CONTROL_SETTINGS"));
    EXPECT_EQ(scene->getTitleBar()->drawLayer, 25);
    EXPECT_TRUE(scene->getGuide()->under) << "with its under-strip";
    EXPECT_EQ(scene->getGuide()->layer, 29);
    EXPECT_GT(scene->getGuide()->textWidth, 0.0f) << "the guide's text";
    EXPECT_EQ(scene->getStep(), 0);
    EXPECT_EQ(shownMotion(*scene), "UP");
    // Before any input, the captures equal the record's slots in step order.
    EXPECT_EQ(scene->getCaptured(), recordSlots()) << "the captures start as the record's slots";
}

TEST_F(cSceneCalibrationTest, ThirteenReturnsKeepEverySlotAndSaveNothing)
{
    // Runs once without a params record and once with one. Either way, Return at every step keeps
    // the old values.
    for (const bool withParams : {false, true})
    {
        IceTSharedPointer<cSceneCalibrationParams> params(withParams ? new cSceneCalibrationParams : nullptr);
        const auto before = recordSlots();
        cSceneCalibration* scene = open(params.get());
        ASSERT_NE(scene, nullptr);
        std::string asked;
        for (int32_t i = 0; i < cSceneCalibration::kStepCount; ++i)
        {
            asked += shownMotion(*scene) + " ";
            pressKey(cSceneCalibration::kKeyReturn);
        }
        EXPECT_EQ(asked, "UP DOWN LEFT RIGHT A B X Y LB RB LT RT START ");
        ASSERT_TRUE(runToClose());
        EXPECT_EQ(recordSlots(), before);
        EXPECT_FALSE(system().isDirty());
        EXPECT_FALSE(wasOnTop(cSceneAutoSave::kSceneId)) << "no save was pushed";
        if (withParams)
        {
            // The record gets the thirteen step slots and their kept values, and entry 13 stays
            // kNoSlot.
            for (size_t s = 0; s < 13; ++s)
            {
                EXPECT_EQ(params->slots[s], cSceneCalibration::kStepSlots[s]);
                EXPECT_EQ(params->buttons[s], before[s]) << s;
            }
            EXPECT_EQ(params->slots[13], cSceneCalibrationParams::kNoSlot)
                << "only thirteen entries are filled";
        }
    }
}

TEST_F(cSceneCalibrationTest, EscapeAfterSomeCapturesReturnsThemWithARecordAndSavesNothingWithout)
{
    for (const bool withParams : {false, true})
    {
        IceTSharedPointer<cSceneCalibrationParams> params(withParams ? new cSceneCalibrationParams : nullptr);
        const auto before = recordSlots();
        cSceneCalibration* scene = open(params.get());
        ASSERT_NE(scene, nullptr);
        // Step 0 captures pad 3, Return keeps step 1, and step 2 captures pad 7, leaving the step
        // at 3.
        pressPad(3);
        pressKey(cSceneCalibration::kKeyReturn);
        pressPad(7);
        EXPECT_EQ(scene->getStep(), 3);
        EXPECT_TRUE(scene->isChanged());
        pressKey(cSceneCalibration::kKeyEscape);
        ASSERT_TRUE(runToClose());
        EXPECT_EQ(recordSlots(), before) << "the record is the opener's to apply";
        EXPECT_FALSE(system().isDirty());
        EXPECT_FALSE(wasOnTop(cSceneAutoSave::kSceneId));
        if (withParams)
        {
            auto want = before;
            // Only the captured steps 0 and 2 differ from the values before.
            want[0] = 3;
            want[2] = 7;
            for (size_t s = 0; s < want.size(); ++s)
            {
                EXPECT_EQ(params->slots[s], cSceneCalibration::kStepSlots[s]);
                EXPECT_EQ(params->buttons[s], want[s]) << s;
            }
        }
    }
}

TEST_F(cSceneCalibrationTest, BackspaceDoesNothingOnTheFirstStepAndAsksAgainAfterACapture)
{
    cSceneCalibration* scene = open(nullptr);
    ASSERT_NE(scene, nullptr);
    // Backspace at step 0 neither moves the step back nor closes the screen.
    pressKey(cSceneCalibration::kKeyBackspace);
    EXPECT_EQ(scene->getStep(), 0);
    EXPECT_EQ(shownMotion(*scene), "UP");
    EXPECT_EQ(manager()->getTopId(), cSceneCalibration::kSceneId);
    pressPad(9);
    EXPECT_EQ(scene->getStep(), 1);
    EXPECT_EQ(shownMotion(*scene), "DOWN");
    // Backspace after one capture goes back to step 0 and asks for UP again.
    pressKey(cSceneCalibration::kKeyBackspace);
    EXPECT_EQ(scene->getStep(), 0);
    EXPECT_EQ(shownMotion(*scene), "UP") << "asked again";
    pressPad(10);
    EXPECT_EQ(scene->getCaptured()[0], 10) << "the new press replaces the first";
    EXPECT_EQ(scene->getStep(), 1);
}

TEST_F(cSceneCalibrationTest, AHeldPadButtonIsTakenOnceAndOnlyAFreshPressCountsNext)
{
    cSceneCalibration* scene = open(nullptr);
    ASSERT_NE(scene, nullptr);
    const auto before = scene->getCaptured();
    // The capture happens in the same frame the button goes down, before the shown motion changes.
    setPadButton(4, true);
    step(1);
    EXPECT_EQ(scene->getCaptured()[0], 4);
    EXPECT_EQ(scene->getStep(), 1);
    EXPECT_EQ(shownMotion(*scene), "UP") << "the next input shows after the rest";
    step(static_cast<int32_t>(cSceneCalibration::kCaptureRestFrames));
    EXPECT_EQ(shownMotion(*scene), "DOWN");
    step(30);
    // A button still held is not a new press, so step 1 keeps its old value.
    EXPECT_EQ(scene->getStep(), 1) << "still held: no new press";
    EXPECT_EQ(scene->getCaptured()[1], before[1]);
    // A second button pressed during the rest is lost with it; a lower code pressed later wins over a higher.
    setPadButton(4, false);
    step(1);
    setPadButton(6, true);
    setPadButton(2, true);
    step(1);
    EXPECT_EQ(scene->getCaptured()[1], 2);
    EXPECT_EQ(scene->getStep(), 2);
}

TEST_F(cSceneCalibrationTest, NothingIsReadWhileTheWindowIsInactive)
{
    cSceneCalibration* scene = open(nullptr);
    ASSERT_NE(scene, nullptr);
    // With the window inactive, neither the held Escape nor the pad button may act.
    IceSInputEng::instance()->setActive(false);
    const int32_t escape = IceSInputEng::virtualKeyFromKeyIndex(cSceneCalibration::kKeyEscape);
    hostInput().keysDown.insert(escape);
    setPadButton(5, true);
    step(20);
    EXPECT_EQ(manager()->getTopId(), cSceneCalibration::kSceneId) << "another window's Escape";
    EXPECT_EQ(scene->getStep(), 0) << "and pad";
    IceSInputEng::instance()->setActive(true);
    // Within three frames of becoming active again, the still-held button counts as a press.
    step(3);
    EXPECT_EQ(scene->getCaptured()[0], 5) << "once active, what is held is a press";
    hostInput().keysDown.erase(escape);
    setPadButton(5, false);
    // Waits out the capture rest so the following Escape is read.
    step(static_cast<int32_t>(cSceneCalibration::kCaptureRestFrames));
    pressKey(cSceneCalibration::kKeyEscape);
    ASSERT_TRUE(runToClose());
}

TEST_F(cSceneCalibrationTest, ACompleteChangeWithoutARecordIsStoredAndSavedAlone)
{
    cSceneCalibration* scene = open(nullptr);
    ASSERT_NE(scene, nullptr);
    for (int32_t i = 0; i < cSceneCalibration::kStepCount; ++i)
    {
        // Step i takes pad code i, except step 12 (START), which takes hat code 47.
        pressPad(i == 12 ? 47 : i);
    }
    ASSERT_TRUE(runToClose());
    // A full set of captures with no params record is written into the settings record and an auto
    // save is pushed.
    EXPECT_TRUE(wasOnTop(cSceneAutoSave::kSceneId)) << "saved";
    const std::array<int32_t, 13> want = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 47};
    EXPECT_EQ(recordSlots(), want);
    EXPECT_EQ(system().getPadCalibration(12), 32) << "slots not asked for stay";
    // Not marked changed afterwards, because the save wrote the record.
    EXPECT_FALSE(system().isDirty()) << "written";
}

/*
 * Runs the settings record with the whole game started by cRoomRunner and checks what apply and
 * the other setters push out: brightness and language into sApplication, volume into the audio
 * mixer, key and pad codes into the application's button tables, and action glyph names into the
 * font engine's emoji table. tag reads those glyph names back. The startup test also tracks
 * singleton creation and destruction through the game's observer hook.
 */
#include "game/framework/cSystemData.h"

#include "engine/core/IceNameHash.h"
#include "engine/platform/host/IceAudioMixer.h"
#include "engine/render/IceSFontEng.h"
#include "game/framework/gameMain.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "tests/game/support/cRoomRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/// The settings with the game running: what they push into the application, its sound and its fonts.
class cSystemDataApplyTest : public cRoomRunner
{
protected:
    static cSystemData& system() { return *sDataManager::instance()->getSystemData(); }
    static sApplication& application() { return *sApplication::instance(); }
    static std::string tag(const char* name)
    {
        // Returns an empty string when the name has no glyph entry, so a missing entry fails the
        // comparison instead of dereferencing end.
        const auto& names = IceSFontEng::instance()->emojiNames();
        const auto it = names.find(IceNameHash(name));
        return it == names.end() ? std::string() : std::string(it->second.getText());
    }
};

// Filled by the observer lambda and cleared before each phase, so it holds only that phase's
// events.
std::vector<std::string> sEvents;
} // namespace

TEST_F(cSystemDataApplyTest, StartUpMakesTheManagersAfterTheApplicationAndShutdownEndsThem)
{
    ASSERT_NE(sDataManager::instance(), nullptr);
    ASSERT_NE(sGameManager::instance(), nullptr);
    EXPECT_FALSE(system().isDirty());
    EXPECT_EQ(sDataManager::instance()->getGameData(-1), nullptr);
    EXPECT_FALSE(sGameManager::instance()->isCounting());

    sEvents.clear();
    gameSetSingletonObserver([](const char* name, bool created)
                             { sEvents.push_back(std::string(created ? "+" : "-") + name); });
    gameFinalize();
    // Finalizing twice must log each singleton's end once; the second call adds nothing to the
    // list.
    gameFinalize();
    EXPECT_EQ(sEvents, (std::vector<std::string>{"-sApplication", "-sDataManager", "-sGameManager",
                                                 "-sParamInfo", "-IceSAchievement"}));
    EXPECT_EQ(sDataManager::instance(), nullptr);
    sEvents.clear();
    // Creation runs in a different order from destruction, with IceSAchievement first. The
    // observer is removed before the check so later tests log nothing.
    gameInitialize();
    gameSetSingletonObserver(nullptr);
    EXPECT_EQ(sEvents, (std::vector<std::string>{"+IceSAchievement", "+sApplication", "+sDataManager",
                                                 "+sGameManager", "+sParamInfo"}));
}

TEST_F(cSystemDataApplyTest, ApplyPushesEverySetting)
{
    system().setBrightness(0);
    system().setVolume(25);
    system().setLanguage(2);
    system().setKeys(9, 30, 31);       // "Action"
    system().setKeys(0, 40, 255);      // "Up"
    system().setPadCalibration(4, 20); // pad button 0's raw code
    system().setPadAssign(cSystemData::kActionJump, 0);
    system().apply();

    // Brightness 0 gives the lowest factor, 0.5, and volume 25 becomes a master volume of 0.25.
    EXPECT_FLOAT_EQ(application().getBrightness(), 0.5f);
    ASSERT_NE(mixer(), nullptr);
    EXPECT_FLOAT_EQ(mixer()->masterVolume(), 0.25f);
    EXPECT_EQ(application().getLanguage(), 2);
    // Key entry 9 feeds application button 7, and entry 0 feeds button 2.
    const sApplication::cButtonCodes& action = application().keyCodes(7);
    ASSERT_EQ(action.count, 2);
    EXPECT_EQ(action.codes[0], 30);
    EXPECT_EQ(action.codes[1], 31);
    // Entry 0's secondary key of 255 adds no code, so button 2 holds one code.
    EXPECT_EQ(application().keyCodes(2).count, 1);
    EXPECT_EQ(application().keyCodes(2).codes[0], 40);
    EXPECT_EQ(application().padCodes(4).codes[0], 20) << "Jump takes pad button 0's calibrated code";
    // Glyph tags follow pad assignments: Jump, moved to pad button 0, now shows the same glyph as
    // Dash.
    EXPECT_EQ(tag("Jump"), "Xbox_BtnB");
    EXPECT_EQ(tag("Dash"), "Xbox_BtnB");
    EXPECT_EQ(tag("Attack"), "Xbox_BtnX");
    EXPECT_EQ(tag("Decide"), "Xbox_BtnA");
}

TEST_F(cSystemDataApplyTest, CalibratingAnUnusedSlotStillRenamesEveryActionGlyph)
{
    auto& names = IceSFontEng::instance()->emojiNames();
    for (int32_t a = 0; a < cSystemData::kActionCount; ++a)
    {
        // Every action glyph is erased first, so each later match proves the calibration call
        // wrote it again.
        names.erase(IceNameHash(cSystemData::actionName(a)));
    }
    system().setPadCalibration(0, 33); // "Up": no action uses it
    // Calibration goes straight into the application's pad table, and the glyph pass still
    // rewrites every action even though none of them uses this slot.
    EXPECT_EQ(application().padCodes(2).codes[0], 33);
    for (int32_t a = 0; a < cSystemData::kActionCount; ++a)
    {
        EXPECT_EQ(tag(cSystemData::actionName(a)), cSystemData::padButtonGlyph(system().getPadAssign(a)))
            << cSystemData::actionName(a);
    }
}

TEST_F(cSystemDataApplyTest, DecideCancelSwapExchangesTheFirstPadCodesOnce)
{
    const uint8_t decide = application().padCodes(10).codes[0];
    const uint8_t cancel = application().padCodes(11).codes[0];
    system().setDecideCancelSwap(1);
    // Dirty is cleared before applying, so the check afterwards shows the spent swap value is
    // reset to 0 without marking the record dirty.
    system().setDirty(false);
    system().applyDecideCancelSwap();
    EXPECT_EQ(application().padCodes(10).codes[0], cancel);
    EXPECT_EQ(application().padCodes(11).codes[0], decide);
    EXPECT_EQ(tag("Decide"), "NX_BtnB");
    EXPECT_EQ(system().getDecideCancelSwap(), 0);
    EXPECT_FALSE(system().isDirty());
    // A second call, with the value now 0, leaves the codes swapped but sets Decide's tag back to
    // NX_BtnA.
    system().applyDecideCancelSwap();
    EXPECT_EQ(application().padCodes(10).codes[0], cancel) << "the swap value is spent";
    EXPECT_EQ(tag("Decide"), "NX_BtnA");
}

TEST_F(cSystemDataApplyTest, DefaultCalibrationIsTheApplicationsFirstPadCodes)
{
    // resetSettingsBlock refills the defaults. Each calibration slot must then equal the first pad
    // code of the button that calibrationButton names for it.
    system().resetSettingsBlock();
    for (int32_t s = 0; s < cSystemData::kCalibrationCount; ++s)
    {
        const int32_t button = cSystemData::calibrationButton(s);
        EXPECT_EQ(system().getPadCalibration(s), application().padCodes(button).codes[0]) << s;
    }
}

#pragma once

#include "engine/core/IceShared.h"
#include "engine/platform/IceSInputEng.h"
#include "game/scene/cSceneCalibrationParams.h"
#include "game/scene/cSceneScreenBase.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

class cSubBase;
class cSubCalibration;
class cSubGuide;
class cSubTitleBar;

/// The pad calibration (scene 22): it asks for one pad input after another and takes the pad button that is
/// pressed for each. Pushed with a record, it answers the captured buttons through it, however it ended;
/// pushed without, it stores a changed set in the settings record and saves it. Return skips an input,
/// Backspace goes back one, Escape ends at once and counts nothing as changed.
class cSceneCalibration : public cSceneScreenBase
{
public:
    static constexpr int32_t kSceneId = 22;
    static constexpr int32_t kStepCount = 13;
    /// The calibration slot each step asks for, in step order.
    static constexpr std::array<int32_t, kStepCount> kStepSlots = {0, 1, 2, 3, 5, 4, 7, 6, 8, 9, 10, 11, 13};
    /// The picture of no step: the plain pad.
    static constexpr int32_t kPlainSlot = 16;
    /// Engine keys read.
    static constexpr int32_t kKeyReturn = 27;
    static constexpr int32_t kKeyBackspace = 35;
    static constexpr int32_t kKeyEscape = 36;
    /// Pad codes a capture can take: the pad's buttons, stick and axis directions and hat.
    static constexpr int32_t kLastPadCode = 47;
    /// Frames of the scene's time after a capture in which nothing is read.
    static constexpr float kCaptureRestFrames = 5.0f;
    /// Manager fades, frames.
    static constexpr float kFadeFrames = 1.0f;
    /// Where every piece goes, and its draw priorities.
    static constexpr int32_t kLayer = 17;
    static constexpr int32_t kWallpaperPriority = 22;
    static constexpr int32_t kWindowPriority = 23;
    static constexpr int32_t kTitleBarPriority = 25;
    static constexpr int32_t kGuidePriority = 29;
    static constexpr int32_t kTitleCaption = 15;
    static constexpr const char* kGuideKey = "GUIDE_CALIBRATION";
    static constexpr std::array<const char*, 6> kSpriteSets = {
        "Patch:GraphicText00.osb", "Parts00.osb", "WallPaper00.osb",
        "Patch:Window00.osb",      "Side00.osb",  "Patch:Calibration00.osb"};
    static constexpr const char* kTextTable = "Patch:Calibration.ttb";
    /// The task group of the key reader.
    static constexpr uint32_t kGroupKeys = 256;

    cSceneCalibration(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);
    ~cSceneCalibration() override;
    static cScene* make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);

    bool load(IceContext& ctx, IceContext::Stack& st) override;
    void buildObjects() override;
    bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
    bool move(IceContext& ctx, IceContext::Stack& st) override;
    bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;
    void onExit() override;
    /// Every frame: the key bits of this frame become the previous ones and the keyboard's frame state gives
    /// the new ones (all up while the window is inactive).
    bool postProc(IceContext& ctx, IceContext::Stack& st);

    int32_t getStep() const { return mStep; }
    const std::array<int32_t, kStepCount>& getCaptured() const { return mCaptured; }
    bool isChanged() const { return mChanged; }
    cSubCalibration* getController() const { return mController.get(); }
    cSubTitleBar* getTitleBar() const { return mTitleBar.get(); }
    cSubGuide* getGuide() const { return mGuide.get(); }
    const std::vector<IceTSharedPointer<cSubBase>>& getSubScreens() const { return mSubScreens; }

private:
    using cKeyBits = std::bitset<IceSInputEng::kPolledKeyCount>;

    bool keyPressed(int32_t key) const
    {
        return mKeys[static_cast<size_t>(key)] && !mPreviousKeys[static_cast<size_t>(key)];
    }
    /// The lowest pad code pressed on the first pad this frame, −1 for none.
    static int32_t pressedPadCode();
    /// Shows the slot step `step` asks for.
    void showStep(int32_t step);
    /// Hands the captures over: to the record, or to the settings record when changed.
    void storeCaptures();
    /// Starts the fade of every piece.
    void fadePieces(bool in);

    cSceneCalibrationParams* mParams;
    std::vector<IceTSharedPointer<cSubBase>> mSubScreens;
    IceTSharedPointer<cSubTitleBar> mTitleBar;
    IceTSharedPointer<cSubGuide> mGuide;
    IceTSharedPointer<cSubCalibration> mController;
    int32_t mStep = 0;
    std::array<int32_t, kStepCount> mCaptured{};
    bool mChanged = false;
    cKeyBits mKeys;
    cKeyBits mPreviousKeys;
};

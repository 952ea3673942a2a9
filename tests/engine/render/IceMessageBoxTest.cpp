/*
 * Builds real message boxes on a fake host window with the system's fonts, then checks their
 * layout and their click handling. Each box is created inside a frame callback and settled by one
 * frame run. After that, `frameOf` and `named` walk the backdrop's widget subtree to reach the
 * frame and the Yes/No buttons, so each test asserts on positions and sizes. Clicks go through the
 * fixture, and pushes are recorded by name through `IcePushNames`.
 */
#include "engine/render/IceMessageBox.h"

#include "engine/platform/IceProgramMain.h"
#include "engine/platform/IceSFrameWindow.h"
#include "engine/render/IceSFontEng.h"
#include "engine/render/IceWndButton.h"
#include "engine/render/IceWndFrame.h"
#include "tests/engine/render/IceWndTestSupport.h"
#include "tests/support/FakeHostWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
/// Notes the names of the buttons pushed.
class IcePushNames final : public IceWnd::IceHandler
{
public:
    // Holds a reference, not a copy, so the caller's vector must outlive the handler.
    explicit IcePushNames(std::vector<std::string>& names) : mNames(names) {}
    void onButtonPushed(IceWnd& widget, int32_t /*modifiers*/) override
    {
        // Records the pushed widget's name text, so a test can compare the list to the button
        // names it expected.
        mNames.emplace_back(widget.getName().getText());
    }

private:
    std::vector<std::string>& mNames;
};

/// The widget engine with this system's fonts and a frame window on a fake host.
class IceMessageBoxTest : public IceWndFixture
{
protected:
    void SetUp() override
    {
        pickStandIns();
        pickFakeWindow();
        engineStartup();
        startFonts();
        // The assertion stops SetUp here if the window cannot be created, so `initFrame` never
        // runs without a window.
        ASSERT_TRUE(IceSFrameWindow::instance()->createWindow());
        initFrame();
    }
    void TearDown() override
    {
        // Fonts are stopped only after the widget fixture tears down, the reverse of the order
        // they were started in.
        IceWndFixture::TearDown();
        stopFonts();
    }

    /// A box built inside a frame, as the game builds one.
    IceMessageBox::SPtr build(const char* title, const char* message)
    {
        IceMessageBox::SPtr box;
        // The lambda captures `box` by reference, so `box` stays null until `runFrames(1)` runs
        // the callback.
        duringNextFrame([&] { box = new IceMessageBox(title, message); });
        runFrames(1);
        return box;
    }

    static IceWndFrame* frameOf(IceWnd& backdrop)
    {
        // Keeps only the first `IceWndFrame` met in the subtree walk; the null check stops later
        // frames from replacing it.
        IceWndFrame* frame = nullptr;
        backdrop.forEachInSubtree(
            [&](IceWnd& w)
            {
                if (frame == nullptr)
                {
                    frame = dynamic_cast<IceWndFrame*>(&w);
                }
            });
        return frame;
    }
    static IceWnd* named(IceWnd& backdrop, const char* name)
    {
        IceWnd* found = nullptr;
        backdrop.forEachInSubtree(
            [&](IceWnd& w)
            {
                const char* text = w.getName().getText();
                // Widgets without a name text are skipped, because `strcmp` needs two valid
                // strings.
                if (found == nullptr && text != nullptr && std::strcmp(text, name) == 0)
                {
                    found = &w;
                }
            });
        return found;
    }
};

TEST_F(IceMessageBoxTest, TheBoxIsSixHundredPixelsWideAndAlongMessageWrapsAtFiveHundredAndMakesItTaller)
{
    // The expected sizes scale by s = 16/24 ≈ 0.667. For example, the 250 minimum height becomes
    // about 166.7.
    const float s = 16.0f / 24.0f;
    IceMessageBox::SPtr shortBox = build("Title", "Close the game?");
    IceWnd* backdrop = shortBox->getBackdrop();
    ASSERT_NE(backdrop, nullptr);
    EXPECT_TRUE(backdrop->isTopmost());
    EXPECT_EQ(backdrop->getWidth(), 3000.0f);
    IceWndFrame* frame = frameOf(*backdrop);
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->isResizable());
    EXPECT_FALSE(frame->getCloseButton()->getOwnVisible());
    EXPECT_FLOAT_EQ(frame->getWidth(), 600.0f);
    const IceSFontEng::IceTextSprite& shortText = *shortBox->getViewHandler()->getMessageText();
    ASSERT_GT(shortText.bounds().height, 0.0f);
    // The height is the larger of the scaled minimum and the text height plus 150 + s. A 20-high
    // message gives 20 + 150 + 0.667 ≈ 170.7, which beats 166.7.
    EXPECT_FLOAT_EQ(frame->getHeight(), std::max(250.0f * s, shortText.bounds().height + 150.0f + s));
    EXPECT_GE(frame->getHeight(), 250.0f * s);

    // No on the left, Yes on the right, 24 s above the frame's bottom; No has the focus.
    IceWnd* no = named(*backdrop, "No");
    IceWnd* yes = named(*backdrop, "Yes");
    ASSERT_NE(no, nullptr);
    ASSERT_NE(yes, nullptr);
    // With a frame 166.7 high this gives 49 × 0.667 − 83.3 ≈ −50.7, measured from the frame's
    // centre.
    const float buttonY = 25.0f * s + 24.0f * s - frame->getHeight() / 2.0f;
    EXPECT_NEAR(no->getLocalMatrix().getTranslation().x, -100.0f * s, 1e-4);
    EXPECT_NEAR(yes->getLocalMatrix().getTranslation().x, 100.0f * s, 1e-4);
    EXPECT_NEAR(no->getLocalMatrix().getTranslation().y, buttonY, 1e-4);
    EXPECT_EQ(wnd().getFocus(), no);

    std::string longMessage;
    // Twelve 45-character sentences make 540 characters. The text must wrap to at most 500 wide,
    // so it takes at least three lines.
    for (int i = 0; i < 12; ++i)
    {
        longMessage += "The quick brown fox jumps over the lazy dog. ";
    }
    IceMessageBox::SPtr longBox = build("Title", longMessage.c_str());
    const IceSFontEng::IceTextSprite& longText = *longBox->getViewHandler()->getMessageText();
    EXPECT_LE(longText.bounds().width, 500.0f);
    EXPECT_GT(longText.bounds().width, 400.0f);
    EXPECT_GE(longText.bounds().height, 3.0f * shortText.bounds().height);
    IceWndFrame* longFrame = frameOf(*longBox->getBackdrop());
    EXPECT_FLOAT_EQ(longFrame->getWidth(), 600.0f);
    EXPECT_GT(longFrame->getHeight(), frame->getHeight());
}

TEST_F(IceMessageBoxTest, AClickOutsideTheFrameDoesNothingAndAPushRemovesTheBoxAndStillReachesTheCaller)
{
    std::vector<std::string> pushed;
    IceMessageBox::SPtr box = build("Title", "Question?");
    box->setButtonHandler(new IcePushNames(pushed));
    // The test still expects "Yes" to be recorded after this call passes nullptr.
    box->setButtonHandler(nullptr);
    // The backdrop is held through its own shared pointer, so it can still be inspected after the
    // box's pointer is dropped.
    IceWnd::SPtr backdrop(box->getBackdrop());
    IceWnd* yes = named(*backdrop, "Yes");
    box.reset();

    // The backdrop stays attached and nothing is recorded, which shows that this click missed the
    // frame and was swallowed.
    click(-310, 230);
    EXPECT_TRUE(backdrop->hasParent());
    EXPECT_TRUE(pushed.empty());

    const IceVector3 at = yes->getWorldMatrix().getTranslation();
    click(at.x, at.y);
    EXPECT_FALSE(backdrop->hasParent());
    EXPECT_EQ(pushed, std::vector<std::string>{"Yes"});
}
} // namespace

#include "engine/render/IceMessageBox.h"

#include "engine/platform/IceProgramMain.h"
#include "engine/platform/IceSFrameWindow.h"
#include "engine/render/IceSFontEng.h"
#include "engine/render/IceWndButton.h"
#include "engine/render/IceWndFrame.h"
#include "engine/render/IceGraCmd.h"
#include "tests/engine/render/IceWndTestSupport.h"
#include "tests/support/FakeHostWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
/// Notes the names of the buttons pushed.
class IcePushNames final : public IceWnd::IceHandler
{
public:
    explicit IcePushNames(std::vector<std::string>& names) : mNames(names) {}
    void onButtonPushed(IceWnd& widget, int32_t /*modifiers*/) override
    {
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
        ASSERT_TRUE(IceSFrameWindow::instance()->createWindow());
        initFrame();
    }
    void TearDown() override
    {
        IceWndFixture::TearDown();
        stopFonts();
    }

    /// A box built inside a frame, as the game builds one.
    IceMessageBox::SPtr build(const char* title, const char* message)
    {
        IceMessageBox::SPtr box;
        duringNextFrame([&] { box = new IceMessageBox(title, message); });
        runFrames(1);
        return box;
    }

    static IceWndFrame* frameOf(IceWnd& backdrop)
    {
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
                if (found == nullptr && text != nullptr && std::strcmp(text, name) == 0)
                {
                    found = &w;
                }
            });
        return found;
    }
    /// The back buffer takes the size a window resize gives it; the widget engine sees it in the frame after.
    void resize(uint32_t width, uint32_t height)
    {
        duringNextFrame(
            [=]
            {
                IceSGraEng::instance()->record(
                    IceSGraEng::CmdReset(static_cast<int32_t>(width), static_cast<int32_t>(height), 1));
            });
        runFrames(2);
        ASSERT_EQ(wnd().getScreenWidth(), static_cast<float>(width));
    }
};

TEST_F(IceMessageBoxTest, TheBoxIsSixHundredPixelsWideAndAlongMessageWrapsAtFiveHundredAndMakesItTaller)
{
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
    EXPECT_FLOAT_EQ(frame->getHeight(), std::max(250.0f * s, shortText.bounds().height + 150.0f + s));
    EXPECT_GE(frame->getHeight(), 250.0f * s);

    // No on the left, Yes on the right, 24 s above the frame's bottom; No has the focus.
    IceWnd* no = named(*backdrop, "No");
    IceWnd* yes = named(*backdrop, "Yes");
    ASSERT_NE(no, nullptr);
    ASSERT_NE(yes, nullptr);
    const float buttonY = 25.0f * s + 24.0f * s - frame->getHeight() / 2.0f;
    EXPECT_NEAR(no->getLocalMatrix().getTranslation().x, -100.0f * s, 1e-4);
    EXPECT_NEAR(yes->getLocalMatrix().getTranslation().x, 100.0f * s, 1e-4);
    EXPECT_NEAR(no->getLocalMatrix().getTranslation().y, buttonY, 1e-4);
    EXPECT_EQ(wnd().getFocus(), no);

    std::string longMessage;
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
    box->setButtonHandler(nullptr);
    IceWnd::SPtr backdrop(box->getBackdrop());
    IceWnd* yes = named(*backdrop, "Yes");
    box.reset();

    click(-310, 230);
    EXPECT_TRUE(backdrop->hasParent());
    EXPECT_TRUE(pushed.empty());

    const IceVector3 at = yes->getWorldMatrix().getTranslation();
    click(at.x, at.y);
    EXPECT_FALSE(backdrop->hasParent());
    EXPECT_EQ(pushed, std::vector<std::string>{"Yes"});
}

// The box's keys, while one of its buttons has the focus (No at first): Escape answers No wherever the focus
// is; Left and Right move to the neighbouring button and stop at the ends; Tab goes to the next and Shift+Tab
// to the previous, both going round; Return and Space push the focused button.
TEST_F(IceMessageBoxTest, KeysMoveBetweenTheButtonsAndAnswer)
{
    const int32_t escape = IceSInputEng::keyIndexFromVirtualKey(0x1B);
    const int32_t left = IceSInputEng::keyIndexFromVirtualKey(0x25);
    const int32_t right = IceSInputEng::keyIndexFromVirtualKey(0x27);
    const int32_t tab = IceSInputEng::keyIndexFromVirtualKey(0x09);
    const int32_t space = IceSInputEng::keyIndexFromVirtualKey(0x20);
    const int32_t enter = IceWndButton::kKeyReturn;
    constexpr int32_t kShift = IceSInputEng::kModShift;
    struct Key
    {
        int32_t key;
        int32_t modifiers;
    };
    struct Case
    {
        const char* what;
        std::vector<Key> keys;
        /// The button pushed, or empty when the box stays up.
        const char* pushed;
        /// The button focused afterwards while the box stays up.
        const char* focused;
    };
    const Case cases[] = {
        {"Escape", {{escape, 0}}, "No", nullptr},
        {"Escape from Yes", {{right, 0}, {escape, 0}}, "No", nullptr},
        {"Return", {{enter, 0}}, "No", nullptr},
        {"Space", {{space, 0}}, "No", nullptr},
        {"Right", {{right, 0}}, nullptr, "Yes"},
        {"Right twice stays on Yes", {{right, 0}, {right, 0}}, nullptr, "Yes"},
        {"Left on No stays", {{left, 0}}, nullptr, "No"},
        {"Right then Left", {{right, 0}, {left, 0}}, nullptr, "No"},
        {"Tab", {{tab, 0}}, nullptr, "Yes"},
        {"Tab twice goes round", {{tab, 0}, {tab, 0}}, nullptr, "No"},
        {"Shift+Tab goes round backwards", {{tab, kShift}}, nullptr, "Yes"},
        {"Right then Return", {{right, 0}, {enter, 0}}, "Yes", nullptr},
        {"Tab then Space", {{tab, 0}, {space, 0}}, "Yes", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::string> pushed;
        IceMessageBox::SPtr box = build("Title", "Question?");
        box->setButtonHandler(new IcePushNames(pushed));
        IceWnd::SPtr backdrop(box->getBackdrop());
        for (const Key& k : c.keys)
        {
            IceSInputEng::IceKeyEvent event;
            event.key = k.key;
            event.modifiers = k.modifiers;
            IceSInputEng::instance()->pushKeyEvent(event);
            runFrames(1);
        }
        if (c.pushed != nullptr)
        {
            EXPECT_EQ(pushed, std::vector<std::string>{c.pushed});
            EXPECT_FALSE(backdrop->hasParent());
        }
        else
        {
            EXPECT_TRUE(pushed.empty());
            EXPECT_TRUE(backdrop->hasParent());
            ASSERT_NE(wnd().getFocus(), nullptr);
            EXPECT_STREQ(wnd().getFocus()->getName().getText(), c.focused);
            backdrop->detach();
        }
    }
}

// On a screen too small for its own size the box shrinks as a whole to fit, keeping a margin, and it fits
// again when the screen changes size while it is up. On a screen large enough it keeps its own size.
TEST_F(IceMessageBoxTest, TheBoxFitsASmallScreenAndFollowsTheScreensSize)
{
    struct Size
    {
        uint32_t width, height;
    };
    const Size sizes[] = {{640, 480}, {400, 240}, {320, 180}, {200, 120}, {1280, 720}};
    const float margin = IceMessageBoxViewHandler::kScreenMargin;
    // Checks the box against the screen: inside it, buttons inside the frame and apart, the message inside
    // the client view.
    const auto expectFits = [&](IceMessageBox& box, const Size& size)
    {
        IceWndFrame* frame = frameOf(*box.getBackdrop());
        ASSERT_NE(frame, nullptr);
        const IceVector3 at = frame->getWorldMatrix().getTranslation();
        EXPECT_LE(std::abs(at.x) + frame->getWidth() / 2.0f, size.width / 2.0f - margin + 0.01f);
        EXPECT_LE(std::abs(at.y) + frame->getHeight() / 2.0f, size.height / 2.0f - margin + 0.01f);
        IceWnd* no = named(*box.getBackdrop(), "No");
        IceWnd* yes = named(*box.getBackdrop(), "Yes");
        const float noRight = no->getLocalMatrix().getTranslation().x + no->getWidth() / 2.0f;
        const float yesLeft = yes->getLocalMatrix().getTranslation().x - yes->getWidth() / 2.0f;
        EXPECT_LT(noRight, yesLeft);
        for (IceWnd* button : {no, yes})
        {
            const IceVector3 b = button->getLocalMatrix().getTranslation();
            EXPECT_LE(std::abs(b.x) + button->getWidth() / 2.0f, frame->getWidth() / 2.0f);
            EXPECT_LE(std::abs(b.y) + button->getHeight() / 2.0f, frame->getHeight() / 2.0f);
            // The label shrinks with its button.
            const IceSFontEng::IceTextSprite& label = *static_cast<IceWndButton*>(button)->getLabelText();
            EXPECT_GT(label.bounds().width, 0.0f);
            EXPECT_LE(label.bounds().width, button->getWidth());
            EXPECT_LE(label.bounds().height, button->getHeight());
        }
        const IceSFontEng::IceTextSprite& text = *box.getViewHandler()->getMessageText();
        EXPECT_GT(text.bounds().width, 0.0f);
        EXPECT_LE(text.bounds().width, frame->getClientView()->getWidth());
    };

    for (const Size& size : sizes)
    {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        resize(size.width, size.height);
        IceMessageBox::SPtr box = build("Title", "Close the game?");
        expectFits(*box, size);
        const bool roomy = size.width >= 600 + 2 * margin && size.height >= 250 * 16 / 24 + 2 * margin;
        if (roomy)
        {
            EXPECT_FLOAT_EQ(frameOf(*box->getBackdrop())->getWidth(), 600.0f);
            EXPECT_FLOAT_EQ(box->getViewHandler()->getScale(), 16.0f / 24.0f);
        }
        else
        {
            EXPECT_LT(box->getViewHandler()->getScale(), 16.0f / 24.0f);
        }
        box->getBackdrop()->detach();
    }

    // Built large, then the screen shrinks under it, then grows back.
    resize(640, 480);
    IceMessageBox::SPtr box = build("Title", "Close the game?");
    resize(400, 240);
    expectFits(*box, {400, 240});
    resize(640, 480);
    EXPECT_FLOAT_EQ(frameOf(*box->getBackdrop())->getWidth(), 600.0f);
}

// The font engine's first use (finding and reading the face file, making the faces, creating the glyph
// atlas) happens in the second frame, once the first picture is up, so the first box built later adds no
// face file, face or atlas.
TEST_F(IceMessageBoxTest, TheSecondFrameWarmsTheFontEngineSoTheFirstBoxFindsItReady)
{
    const IceSFontEng& fonts = *IceSFontEng::instance();
    runFrames(IceSWndEng::kWarmFontsUpdate - 1);
    EXPECT_TRUE(fonts.textures().empty());
    runFrames(1);
    ASSERT_FALSE(fonts.faceFiles().empty());
    ASSERT_FALSE(fonts.textures().empty());
    const size_t faceFiles = fonts.faceFiles().size();
    const auto firstAtlas = fonts.textures().front();
    const size_t faces = fonts.faces().size();

    IceMessageBox::SPtr box = build("Close game", "Close the game?");
    EXPECT_EQ(fonts.faceFiles().size(), faceFiles);
    ASSERT_EQ(fonts.textures().size(), 1u);
    EXPECT_EQ(fonts.textures().front(), firstAtlas);
    // The message and the buttons' labels at the theme's size and the frame's title at its own were warmed.
    EXPECT_EQ(fonts.faces().size(), faces);
}
} // namespace

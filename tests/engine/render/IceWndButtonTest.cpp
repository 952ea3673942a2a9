/*
 * Tests drive the button only through the fixture's queued mouse and key events, which reach
 * widgets once `runFrames` runs. Each button made by `button` carries an IcePushLog that appends
 * to the fixture's `pushes`, so a case's outcome is a plain vector comparison. The highlight is
 * read from the red channel of the button's own add colour. The cases check that a release near
 * the button still pushes it, that Return pushes only the focused button with its modifiers, and
 * that the highlight holds while hovered and then fades.
 */
#include "engine/render/IceWndButton.h"

#include "tests/engine/render/IceWndTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/// Notes every push it hears as "name:modifiers".
class IcePushLog final : public IceWnd::IceHandler
{
public:
    explicit IcePushLog(std::vector<std::string>& pushes) : mPushes(pushes) {}
    void onButtonPushed(IceWnd& widget, int32_t modifiers) override
    {
        // An entry is the widget's name and the modifiers, e.g. "B:0" for a plain mouse release.
        mPushes.push_back(std::string(widget.getName().getText()) + ":" + std::to_string(modifiers));
    }

private:
    // Refers to the fixture's vector, so every button's log writes into the same list.
    std::vector<std::string>& mPushes;
};

class IceWndButtonTest : public IceWndFixture
{
protected:
    /// A 100 × 40 button at (x, 0) whose pushes go to `pushes`.
    IceWndButton* button(const char* name, float x)
    {
        auto* made = new IceWndButton(nullptr, name);
        made->setName(name);
        made->setRect(x, 0, 100, 40);
        made->addHandler(new IcePushLog(pushes));
        return made;
    }

    // The tests expect 0.4 while pressed, 0.2 while hovered, and 0 once fully faded.
    static float light(const IceWnd& w) { return w.getOwnAddColor().r; }

    std::vector<std::string> pushes;
};

TEST_F(IceWndButtonTest, AReleaseWithinSixteenPixelsOfTheButtonPushesItAndOneFurtherOffDoesNot)
{
    struct Case
    {
        const char* what;
        float releaseX, releaseY;
        bool pushed;
        float lightAfter;
    };
    // The button's right edge is at 50 and its top at 20.
    const Case cases[] = {
        {"on it", 0, 0, true, 0.2f},
        // Off the button it is no longer hovered, so the frame has already faded the highlight once.
        {"10 pixels right of it", 60, 0, true, 0.18f},
        {"16 pixels above it", 0, 36, true, 0.18f},
        {"20 pixels right of it", 70, 0, false, 0.0f},
        {"20 pixels below it", 0, -40, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts with an empty log and a fresh button, and detaches the button at the
        // end.
        pushes.clear();
        IceWndButton* b = button("B", 0);
        runFrames(1);
        mouse(MouseEvent::kLeftDown, 0, 0);
        runFrames(1);
        EXPECT_TRUE(b->isPressed());
        EXPECT_FLOAT_EQ(light(*b), 0.4f);
        // The move comes before the release so that the hover state matches the release point.
        mouse(MouseEvent::kMove, c.releaseX, c.releaseY);
        mouse(MouseEvent::kLeftUp, c.releaseX, c.releaseY);
        runFrames(1);
        EXPECT_FALSE(b->isPressed());
        EXPECT_EQ(pushes, c.pushed ? std::vector<std::string>{"B:0"} : std::vector<std::string>{});
        EXPECT_NEAR(light(*b), c.lightAfter, 1e-6);
        b->detach();
    }
}

TEST_F(IceWndButtonTest, ReturnPushesOnlyTheFocusedButtonAndOtherKeysNone)
{
    // An unfocused button is present so the test can show that Return does not reach it.
    button("A", -100);
    IceWndButton* b = button("B", 100);
    wnd().setFocus(b);
    runFrames(1);
    // Key index 28 must leave `pushes` empty.
    key(28);
    runFrames(1);
    EXPECT_TRUE(pushes.empty());

    IceSInputEng::IceKeyEvent event;
    event.key = IceWndButton::kKeyReturn;
    event.modifiers = IceSInputEng::kModShift;
    IceSInputEng::instance()->pushKeyEvent(event);
    runFrames(1);
    // The shift modifier from the key event is passed through to the push.
    EXPECT_EQ(pushes, (std::vector<std::string>{"B:" + std::to_string(IceSInputEng::kModShift)}));
}

TEST_F(IceWndButtonTest, TheHighlightHoldsWhileHoveredAndFadesAfterwards)
{
    IceWndButton* b = button("B", 0);
    runFrames(1);
    mouse(MouseEvent::kMove, 0, 0);
    // Three hovered frames still read 0.2: the highlight holds rather than rising further.
    runFrames(3);
    EXPECT_TRUE(b->isHovered());
    EXPECT_FLOAT_EQ(light(*b), 0.2f);

    mouse(MouseEvent::kMove, 200, 0);
    runFrames(1);
    EXPECT_FALSE(b->isHovered());
    // One frame after leaving fades 0.2 to 0.18; twenty more frames reach exactly 0 and leave the
    // mod colour white.
    EXPECT_NEAR(light(*b), 0.18f, 1e-6);
    runFrames(20);
    EXPECT_EQ(light(*b), 0.0f);
    EXPECT_EQ(b->getOwnModColor(), IceObjParams::kWhite);
}
} // namespace

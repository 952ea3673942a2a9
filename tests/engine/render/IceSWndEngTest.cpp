#include "engine/render/IceSWndEng.h"

#include "engine/render/IceGraCmd.h"
#include "engine/render/backend/null/IceGraBackEndNull.h"
#include "tests/engine/render/IceWndTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using Log = IceRecordingHandler::Log;
using E = IceSGraEng;

class IceSWndEngTest : public IceWndFixture
{
protected:
    /// Two 100 × 100 widgets side by side, A left of the centre and B right of it, laid out.
    void sideBySide()
    {
        a = widget("A", nullptr, -100.0f, 0.0f, 100.0f, 100.0f);
        b = widget("B", nullptr, 100.0f, 0.0f, 100.0f, 100.0f);
        runFrames(1);
    }

    /// The 4 bytes (blue, green, red, alpha) of texel (x, y) of the widget texture as the device holds it.
    std::vector<uint8_t> texel(uint32_t x, uint32_t y) const
    {
        const std::span<const uint8_t> bytes =
            IceGraBackEndNull::bytesOf(wnd().getTexture()->handle()->texture.get());
        if (bytes.empty())
        {
            return {};
        }
        const size_t at = (static_cast<size_t>(y) * IceSWndEng::kTextureSize + x) * 4;
        return {bytes.begin() + static_cast<std::ptrdiff_t>(at),
                bytes.begin() + static_cast<std::ptrdiff_t>(at + 4)};
    }

    IceWnd* a = nullptr;
    IceWnd* b = nullptr;
};

TEST_F(IceSWndEngTest, ADragOutsideTheWidgetStaysWithItUntilTheReleaseThenTheHoverMoves)
{
    sideBySide();
    mouse(MouseEvent::kLeftDown, -100.0f, 0.0f);
    mouse(MouseEvent::kMove, 100.0f, 10.0f);
    mouse(MouseEvent::kLeftUp, 100.0f, 0.0f);
    runFrames(1);

    EXPECT_EQ(log, (Log{"A:Enter", "A:LDown", "A:FocusChanged", "A:Move", "A:LUp", "A:Leave", "B:Enter"}));
    EXPECT_EQ(wnd().getCapture(), nullptr);
    EXPECT_EQ(wnd().getHovered(), b);
}

TEST_F(IceSWndEngTest, MovesWhileCapturedReachThePressedWidgetInItsOwnCoordinates)
{
    sideBySide();
    mouse(MouseEvent::kLeftDown, -100.0f, 0.0f);
    mouse(MouseEvent::kMove, 100.0f, 10.0f);
    runFrames(1);

    EXPECT_EQ(wnd().getCapture(), a);
    EXPECT_EQ(wnd().getCaptureButton(), IceSWndEng::kCaptureLeft);
    EXPECT_EQ(handlerOf(*a).lastLocal, IceVector3(200.0f, 10.0f, 0.0f));
    EXPECT_EQ(wnd().getHovered(), a);
}

TEST_F(IceSWndEngTest, ASecondButtonWhileCapturedIsIgnored)
{
    struct Case
    {
        int32_t firstDown;
        int32_t secondDown;
        Log expected;
    };
    const Case cases[] = {
        // A right press and release while the left button holds the capture; the left release on B still
        // goes to A.
        {MouseEvent::kLeftDown,
         MouseEvent::kRightDown,
         {"A:Enter", "A:LDown", "A:FocusChanged", "A:LUp", "A:Leave", "B:Enter"}},
        // The left release while the right button holds the capture; the right release ends it. The right
        // button moves the focus before its handlers hear of it.
        {MouseEvent::kRightDown,
         MouseEvent::kLeftDown,
         {"A:Enter", "A:FocusChanged", "A:RDown", "A:RUp", "A:Leave", "B:Enter"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.firstDown);
        sideBySide();
        mouse(c.firstDown, -100.0f, 0.0f);
        mouse(c.secondDown, 100.0f, 0.0f);
        mouse(c.secondDown + 1, 100.0f, 0.0f);
        mouse(c.firstDown + 1, 100.0f, 0.0f);
        runFrames(1);

        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(wnd().getCapture(), nullptr);
        a->detach();
        b->detach();
        log.clear();
    }
}

TEST_F(IceSWndEngTest, OverlappingWidgetsGoToTheOneAttachedOrBroughtToFrontLast)
{
    a = widget("A", nullptr, 0.0f, 0.0f, 100.0f, 100.0f, true);
    b = widget("B", nullptr, 0.0f, 0.0f, 100.0f, 100.0f);
    runFrames(1);
    click(0.0f, 0.0f);
    EXPECT_EQ(log, (Log{"B:Enter", "B:LDown", "B:FocusChanged", "B:LUp"}));

    log.clear();
    wnd().setFocus(a);
    EXPECT_EQ(rootView().getChildren().back().get(), a);
    EXPECT_EQ(log, (Log{"A:SetFocus", "A:FocusChanged"}));
    // Moving to the front is no removal: hover and focus stay.
    EXPECT_EQ(wnd().getHovered(), b);
    EXPECT_EQ(wnd().getFocus(), a);
    runFrames(1);

    log.clear();
    click(0.0f, 0.0f);
    EXPECT_EQ(log, (Log{"B:Leave", "A:Enter", "A:LDown", "A:FocusChanged", "A:LUp"}));
}

TEST_F(IceSWndEngTest, ATopmostWidgetComesToTheFrontEveryFrame)
{
    IceWnd* top = widget("Top", nullptr, 0.0f, 0.0f, 100.0f, 100.0f);
    top->setTopmost(true);
    widget("Later", nullptr, 0.0f, 0.0f, 100.0f, 100.0f);
    runFrames(2);

    EXPECT_EQ(rootView().getChildren().back().get(), top);
    click(0.0f, 0.0f);
    EXPECT_EQ(log.at(1), "Top:LDown");
}

// Two topmost widgets (two message boxes): the later one stays in front, frame after frame, and the tree
// walk reaches both every frame.
TEST_F(IceSWndEngTest, OfTwoTopmostWidgetsTheLaterStaysInFrontAndBothRunEveryFrame)
{
    IceWnd* first = widget("First", nullptr, 0.0f, 0.0f, 100.0f, 100.0f);
    IceWnd* second = widget("Second", nullptr, 0.0f, 0.0f, 100.0f, 100.0f);
    widget("Plain", nullptr, 0.0f, 0.0f, 100.0f, 100.0f);
    int runs[2] = {};
    IceWnd* const tops[2] = {first, second};
    for (int i = 0; i < 2; ++i)
    {
        tops[i]->setTopmost(true);
        tops[i]->getContentRoot()->addChildTask(new IceStepTask(
            [&runs, i]
            {
                ++runs[i];
                return false;
            }));
    }
    for (int frame = 1; frame <= 4; ++frame)
    {
        SCOPED_TRACE(frame);
        runFrames(1);
        EXPECT_EQ(runs[0], frame);
        EXPECT_EQ(runs[1], frame);
        const auto& children = rootView().getChildren();
        ASSERT_GE(children.size(), 2u);
        EXPECT_EQ(children.back().get(), second);
        EXPECT_EQ(std::prev(children.end(), 2)->get(), first);
    }
    log.clear();
    click(0.0f, 0.0f);
    EXPECT_EQ(log.at(1), "Second:LDown");
}

TEST_F(IceSWndEngTest, ClickingAWidgetThatTakesNoFocusGivesItBackToItsTopLevelsLastFocus)
{
    IceWnd* top = widget("T", nullptr, 0.0f, 0.0f, 300.0f, 300.0f);
    IceWnd* child = widget("C", top, -100.0f, 0.0f, 50.0f, 50.0f, true);
    runFrames(1);

    click(-100.0f, 0.0f);
    EXPECT_EQ(wnd().getFocus(), child);
    EXPECT_EQ(top->getLastFocus(), child);

    // The bare screen is the root view's, which takes the focus.
    click(-300.0f, -220.0f);
    EXPECT_EQ(wnd().getFocus(), &rootView());

    log.clear();
    click(100.0f, 0.0f);
    EXPECT_EQ(wnd().getFocus(), child);
    EXPECT_EQ(log, (Log{"T:Enter", "T:LDown", "C:SetFocus", "T:FocusChanged", "C:FocusChanged", "T:LUp"}));

    // The remembered widget goes with its removal: a later click on the top level leaves the focus empty
    // rather than handing it to a destroyed widget.
    log.clear();
    child->requestClose();
    EXPECT_EQ(log, (Log{"C:Removed"}));
    EXPECT_EQ(wnd().getFocus(), nullptr);
    EXPECT_EQ(top->getLastFocus(), nullptr);
    click(100.0f, 0.0f);
    EXPECT_EQ(wnd().getFocus(), nullptr);
}

TEST_F(IceSWndEngTest, FocusFirstTakesTheFirstWidgetThatAcceptsAndNullClearsTheFocus)
{
    IceWnd* top = widget("T", nullptr, 0.0f, 0.0f, 300.0f, 300.0f);
    widget("X", top, 0.0f, 0.0f, 10.0f, 10.0f);
    IceWnd* y = widget("Y", top, 0.0f, 0.0f, 10.0f, 10.0f, true);
    widget("Z", top, 0.0f, 0.0f, 10.0f, 10.0f, true);

    wnd().focusFirst(top);
    EXPECT_EQ(wnd().getFocus(), y);

    log.clear();
    wnd().focusFirst(nullptr);
    EXPECT_EQ(wnd().getFocus(), nullptr);
    EXPECT_EQ(log, (Log{"Y:KillFocus"}));
}

TEST_F(IceSWndEngTest, KeysReachTheRootViewFirstThenTheFocusWidgetWhichAlsoGetsTheText)
{
    rootView().setName("Root");
    rootView().addHandler(new IceRecordingHandler(log));
    IceWnd* focus = widget("F", nullptr, 0.0f, 0.0f, 50.0f, 50.0f, true);
    wnd().setFocus(focus);
    log.clear();

    key(5);
    text(IceSInputEng::IceTextEvent::kText, "a");
    text(IceSInputEng::IceTextEvent::kCompositionUpdate, "ka");
    text(IceSInputEng::IceTextEvent::kBackspaceKey, "");
    runFrames(1);
    EXPECT_EQ(log, (Log{"Root:Key5", "F:Key5", "F:Text a", "F:Compose ka", "F:Backspace"}));

    // A handler that hides its widget ends the routing: the root view still sees every key.
    log.clear();
    handlerOf(*focus).onNext("Key5", [](IceWnd& w) { w.setVisible(false); });
    key(5);
    key(6);
    text(IceSInputEng::IceTextEvent::kText, "b");
    runFrames(1);
    EXPECT_EQ(log, (Log{"Root:Key5", "Root:Key6", "F:Key5"}));
}

TEST_F(IceSWndEngTest, AHandlerClosingItsWidgetDuringAClickLeavesNoPointerBehind)
{
    sideBySide();
    handlerOf(*a).onNext("LDown", [](IceWnd& w) { w.requestClose(); });
    mouse(MouseEvent::kLeftDown, -100.0f, 0.0f);
    mouse(MouseEvent::kMove, -90.0f, 0.0f);
    runFrames(1);
    // The capture keeps the closed widget alive until its release; hover and focus let go at once.
    EXPECT_EQ(wnd().getHovered(), nullptr);
    EXPECT_EQ(wnd().getFocus(), nullptr);
    EXPECT_EQ(log, (Log{"A:Enter", "A:LDown", "A:Removed", "A:FocusChanged", "A:Move"}));

    mouse(MouseEvent::kLeftUp, -90.0f, 0.0f);
    runFrames(1);
    EXPECT_EQ(wnd().getCapture(), nullptr);
    EXPECT_EQ(log.back(), "A:LUp");
}

namespace
{
/// Counts its widget's layout calls and, on the first one, runs an action.
class IceLayoutProbe final : public IceWnd::IceHandler
{
public:
    void onLayout(IceWnd& widget) override
    {
        ++layouts;
        if (action)
        {
            const auto run = std::move(action);
            action = nullptr;
            run(widget);
        }
    }
    int layouts = 0;
    std::function<void(IceWnd&)> action;
};
} // namespace

// A layout handler that takes a widget out of the tree does not end the pass: every widget still in the tree
// is laid out in that same frame, and the removed ones are not.
TEST_F(IceSWndEngTest, AHandlerRemovingAWidgetDuringLayoutLeavesTheRestLaidOut)
{
    struct Case
    {
        const char* what;
        /// Index of the widget whose handler removes, and of the widget removed (its subtree goes with it).
        int remover, removed;
    };
    const Case cases[] = {
        {"itself", 0, 0},
        {"its parent, with itself", 1, 0},
        {"a later widget", 0, 2},
        {"an earlier widget", 3, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // 0 and its child 1, then 2 and 3 beside them.
        IceWnd::SPtr w[4];
        w[0] = widget("W0", nullptr, 0.0f, 0.0f, 50.0f, 50.0f);
        w[1] = widget("W1", w[0].get(), 0.0f, 0.0f, 20.0f, 20.0f);
        w[2] = widget("W2", nullptr, 100.0f, 0.0f, 50.0f, 50.0f);
        w[3] = widget("W3", nullptr, -100.0f, 0.0f, 50.0f, 50.0f);
        IceLayoutProbe* probes[4];
        for (int i = 0; i < 4; ++i)
        {
            probes[i] = new IceLayoutProbe;
            w[i]->addHandler(probes[i]);
        }
        probes[c.remover]->action = [removed = w[c.removed].get()](IceWnd&) { removed->detach(); };
        runFrames(1);

        for (int i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(i);
            const bool gone = i == c.removed || (c.removed == 0 && i == 1);
            // The indices are the walk order.
            const bool laidOutBefore = i <= c.remover;
            EXPECT_EQ(probes[i]->layouts, gone && !laidOutBefore ? 0 : 1);
            EXPECT_EQ(w[i]->getTopLevel() != nullptr, !gone);
        }
        for (IceWnd::SPtr& widget : w)
        {
            if (widget->hasParent())
            {
                widget->detach();
            }
        }
    }
}

TEST_F(IceSWndEngTest, InitCreatesTheClearedTextureAndRegistersTheSkinParts)
{
    const std::vector<IceGraBackEndNull::TraceEntry>& t = nullBackEnd().trace();
    const int32_t serial = wnd().getTexture()->handle()->serial();
    auto first = [&](int32_t id)
    {
        for (size_t k = 0; k < t.size(); ++k)
        {
            if (t[k].id == id && t[k].serial == serial)
            {
                return k;
            }
        }
        return t.size();
    };
    const size_t create = first(E::CmdCreateTex::kId);
    const size_t clear = first(E::CmdWriteTex::kId);
    ASSERT_LT(clear, t.size());
    EXPECT_LT(create, clear);
    EXPECT_EQ(t[create].i[2], 512);
    EXPECT_EQ(t[create].i[3], 512);
    EXPECT_EQ(t[clear].i[3], 512);
    EXPECT_EQ(t[clear].i[4], 512);

    for (const char* name :
         {"IceWndPartsFace", "IceWndPartsCursor", "IceWndPartsClose", "IceWndPartsShadowLT",
          "IceWndPartsShadowL", "IceWndPartsFldOpen", "IceWndPartsArrow", "IceWndPartsBoxChecked",
          "IceWndPartsRadioChecked", "IceWndPartsInfo", "IceWndPartsCaution", "IceWndPartsError"})
    {
        EXPECT_NE(wnd().findTexture(name), nullptr) << name;
    }
    const IceSWndEng::IceRect* face = wnd().findTexture("IceWndPartsFace");
    EXPECT_EQ(face->width(), 3u);
    EXPECT_EQ(texel(face->x() + 1, face->y() + 1), (std::vector<uint8_t>{255, 255, 255, 255}));
    // The lower-right 2 × 2 of the upper-left shadow corner is opaque, the rest clear.
    const IceSWndEng::IceRect* corner = wnd().findTexture("IceWndPartsShadowLT");
    EXPECT_EQ(texel(corner->x() + 3, corner->y() + 3)[3], 255);
    EXPECT_EQ(texel(corner->x() + 1, corner->y() + 3)[3], 0);
    EXPECT_EQ(texel(corner->x() + 3, corner->y() + 1)[3], 0);
    EXPECT_EQ(wnd().findTexture("IceWndPartsNothing"), nullptr);
}

TEST_F(IceSWndEngTest, RegisteringPicturesSwapsRedAndBlueKeepsTheNewerAndRefusesWhatDoesNotFit)
{
    const uint8_t red[4 * 4] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    IceSWndEng::IceRect::SPtr older;
    const IceSWndEng::IceRect* newer = nullptr;
    duringNextFrame(
        [&]
        {
            older = wnd().addTextureSwapRB("Red", red, 2, 2);
            ASSERT_TRUE(older);
            EXPECT_EQ(older->refCount(), 2);
            newer = wnd().addTexture("Red", red, 2, 2);
        });
    runFrames(1);

    EXPECT_EQ(wnd().findTexture("Red"), newer);
    EXPECT_NE(newer, older.get());
    EXPECT_EQ(older->refCount(), 1);
    EXPECT_EQ(texel(older->x(), older->y()), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(texel(newer->x(), newer->y()), (std::vector<uint8_t>{255, 0, 0, 255}));

    // The skin parts took part of the texture, so a full-size picture no longer fits.
    const std::vector<uint8_t> big(512u * 512u * 4u, 0);
    EXPECT_EQ(wnd().addTexture("Big", big.data(), 512, 512), nullptr);
    EXPECT_EQ(wnd().findTexture("Big"), nullptr);
    EXPECT_EQ(wnd().addTexture("Empty", red, 0, 2), nullptr);
}
} // namespace

/*
 * Tests the base widget through the fixture's `widget` and `view` helpers. Every widget they make
 * carries an IceRecordingHandler that writes "name:operation" into the fixture's `log`, so several
 * cases compare that log against an expected call sequence. The cases cover anchoring and
 * stretching on resize, clipping to the nearest view and hit testing, the order in which handlers
 * are called, closing a subtree, the image quad, and the per-frame content root.
 */
#include "engine/render/IceWnd.h"

#include "engine/render/IceWndHandler.h"
#include "tests/engine/render/IceWndTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Log = IceRecordingHandler::Log;
using Box = IceWnd::IceBox;

// Adds nothing; all helpers come from IceWndFixture.
class IceWndTest : public IceWndFixture
{
};

TEST_F(IceWndTest, AnchorsPlaceAndStretchAWidgetInItsParentWhenResized)
{
    struct Case
    {
        const char* what;
        bool stretch;
        float nearMargin, farMargin;
        int32_t align;
        float offset;
        // Expected size and centre on the axis; the parent is 400 × 300, the child 100 × 50 at (7, 9).
        float width, x, height, y;
    };
    // Worked numbers: near edge gives x = -200 + 50 + 5 = -145 and y = -150 + 25 + 5 = -120, and
    // far edge mirrors them. Stretch with margins 10 and 30 gives width 400 - 40 = 360 and centre
    // (-190 + 170) / 2 = -10. Margins of 300 and 200 exceed the 400 width, so the size clamps to 0
    // and the centre sits at (100 + 0) / 2 = 50. "keep" ignores the offset.
    const Case cases[] = {
        {"keep", false, 0, 0, IceWnd::kAlignKeep, 5, 100, 7, 50, 9},
        {"near edge", false, 0, 0, IceWnd::kAlignNear, 5, 100, -145, 50, -120},
        {"centre", false, 0, 0, IceWnd::kAlignCentre, 5, 100, 5, 50, 5},
        {"far edge", false, 0, 0, IceWnd::kAlignFar, 5, 100, 145, 50, 120},
        {"stretch", true, 10, 30, IceWnd::kAlignKeep, 0, 360, -10, 260, -10},
        {"margins wider than the parent", true, 300, 200, IceWnd::kAlignFar, 5, 0, 50, 0, 50},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        IceWnd* parent = widget("P", nullptr, 0, 0, 400, 300);
        IceWnd* child = widget("C", parent, 7, 9, 100, 50);
        child->setStretch(c.stretch, c.stretch);
        child->setMargins(c.nearMargin, c.farMargin, c.nearMargin, c.farMargin);
        child->setAlignX(c.align, c.offset);
        child->setAlignY(c.align, c.offset);
        // Setting the fields alone moves nothing.
        EXPECT_EQ(child->getLocalMatrix().getTranslation(), IceVector3(7, 9, 0));

        // Only this call applies the stretch, margins and alignment fields to size and position.
        child->notifyResize();
        EXPECT_EQ(child->getWidth(), c.width);
        EXPECT_EQ(child->getHeight(), c.height);
        EXPECT_EQ(child->getLocalMatrix().getTranslation(), IceVector3(c.x, c.y, 0));
        parent->detach();
    }
}

TEST_F(IceWndTest, AParentsResizeCarriesItsStretchedChildrenAlongAndRedrawsThem)
{
    IceWnd* parent = widget("P", nullptr, 0, 0, 400, 300);
    IceWnd* child = widget("C", parent, 0, 0, 100, 50);
    IceWnd* grandchild = widget("G", child, 0, 0, 10, 10);
    child->setStretch(true, false);
    grandchild->setAlignX(IceWnd::kAlignFar, 0);

    // The stretched child becomes 600 wide, and its far-aligned 10-wide grandchild lands at 300 -
    // 5 = 295.
    parent->setRect(0, 0, 600, 300);
    EXPECT_EQ(child->getWidth(), 600.0f);
    EXPECT_EQ(grandchild->getLocalMatrix().getTranslation().x, 295.0f);
    // The same rectangle again is no resize.
    parent->setRect(10, 0, 600, 300);
    // Its size stays 10 × 10, so no resize occurs and the far alignment is not reapplied; x stays
    // 0.
    grandchild->setRect(0, 0, 10, 10);
    EXPECT_EQ(grandchild->getLocalMatrix().getTranslation().x, 0.0f);
}

TEST_F(IceWndTest, BoundsAreClippedToTheNearestViewNotToTheParentAndOnlyTheyAreHit)
{
    IceWndView* v = view("V", nullptr, 0, 0, 200, 200);
    IceWnd* plain = widget("P", v, 0, 0, 100, 40);
    // Reaches above its parent but stays inside the view.
    IceWnd* above = widget("Q", plain, 0, 30, 20, 40);
    // Half outside the view's right edge.
    IceWnd* edge = widget("R", v, 90, 0, 40, 40);
    runFrames(1);

    // Plain's clip is the view's box, not its own 100 × 40. Above spans y 10..50, past plain's top
    // at 20, yet it is unclipped. Edge's x range 70..110 is cut to 100.
    EXPECT_EQ(v->getBounds(), (Box{-100, -100, 100, 100}));
    EXPECT_EQ(plain->getClip(), (Box{-100, -100, 100, 100}));
    EXPECT_EQ(above->getBounds(), (Box{-10, 10, 10, 50}));
    EXPECT_EQ(edge->getBounds(), (Box{70, -20, 100, 20}));

    struct Case
    {
        float x, y;
        IceWnd* expected;
    };
    // At (0,45) only above reaches; at (0,15) both do and the child wins. (100,20) is edge's
    // corner. (105,0) lies outside the view and falls to the root view.
    const Case cases[] = {
        // A child is hit before its parent where both reach; the edges belong to the bounds.
        {0, 45, above},  {0, 15, above},        {0, 0, plain}, {95, 0, edge},
        {100, 20, edge}, {105, 0, &rootView()}, {-50, 80, v},
    };
    for (const Case& c : cases)
    {
        mouse(MouseEvent::kMove, c.x, c.y);
        runFrames(1);
        EXPECT_EQ(wnd().getHovered(), c.expected) << c.x << ", " << c.y;
    }

    // A hidden widget is passed over.
    edge->setVisible(false);
    // With edge hidden, (95,0) lies outside plain's ±50 and lands on the view.
    mouse(MouseEvent::kMove, 95, 0);
    runFrames(1);
    EXPECT_EQ(wnd().getHovered(), v);
}

/// Writes its tag for the calls it hears; optionally reports its widget for every point.
class TaggedHandler final : public IceWnd::IceHandler
{
public:
    TaggedHandler(Log& log, const char* tag, bool hitsEverywhere)
        : mLog(log), mTag(tag), mHits(hitsEverywhere)
    {
    }

    // When mHits is false, `hit` is left as it is, so another handler's answer stands.
    void hitTest(IceWnd& w, const IceVector3&, const IceVector3&, IceWnd*& hit) override
    {
        if (mHits)
        {
            hit = &w;
        }
    }
    void onLButtonDown(IceWnd&, const IceWnd::IceMouseEvent&, const IceVector3&) override
    {
        mLog.push_back(mTag + ":LDown");
    }
    void onLayout(IceWnd&) override { mLog.push_back(mTag + ":Layout"); }

private:
    Log& mLog;
    std::string mTag;
    bool mHits;
};

TEST_F(IceWndTest, EveryHandlerHearsEveryCallInTheOrderAddedAndAnyOfThemCanReportAHit)
{
    // A widget without area, hit only because its second handler says so.
    IceWnd* w = widget("W", nullptr, 200, 200, 0, 0);
    // The fixture's recording handler was added first, so the log shows "W" before "first" and
    // "second".
    w->addHandler(new TaggedHandler(log, "first", false));
    w->addHandler(new TaggedHandler(log, "second", true));
    runFrames(1);
    EXPECT_EQ(log, (Log{"first:Layout", "second:Layout"}));

    log.clear();
    // The press is far from the zero-area widget at (200,200); only the second handler's hitTest
    // makes W the target.
    mouse(MouseEvent::kLeftDown, -300, -200);
    runFrames(1);
    EXPECT_EQ(log, (Log{"W:Enter", "W:LDown", "first:LDown", "second:LDown", "W:FocusChanged", "first:Layout",
                        "second:Layout"}));
}

TEST_F(IceWndTest, ClosingAWidgetRemovesItsSubtreeAndClearsFocusAndHoverInside)
{
    IceWnd* outer = widget("O", nullptr, 0, 0, 200, 200);
    // The last argument makes inner accept focus, so the click gives it both focus and hover.
    IceWnd* inner = widget("I", outer, 0, 0, 50, 50, true);
    runFrames(1);
    click(0, 0);
    ASSERT_EQ(wnd().getFocus(), inner);
    ASSERT_EQ(wnd().getHovered(), inner);

    log.clear();
    // Removal is logged outer first, and focus and hover are cleared without running a frame.
    outer->requestClose();
    EXPECT_EQ(log, (Log{"O:Removed", "I:Removed"}));
    EXPECT_EQ(wnd().getFocus(), nullptr);
    EXPECT_EQ(wnd().getHovered(), nullptr);
    EXPECT_TRUE(rootView().getChildren().empty());
}

TEST_F(IceWndTest, TheImageIsOneQuadOfTheWidgetsSizeOrNothing)
{
    IceWnd* w = widget("W", nullptr, 0, 0, 30, 20);
    ASSERT_NE(w->getSprite()->getMesh(), nullptr);
    // A fresh widget already has a mesh, but it has no indices.
    EXPECT_EQ(w->getSprite()->getMesh()->indexCount, 0u);

    w->setImage("IceWndPartsFace", {1, 0, 0, 1});
    // The resize rebuilds the quad: 40 × 20 puts vertex 0 at x -20 and vertex 2 at y 10. The
    // colour is {1,0,0,1}, and the texture is the widget engine's.
    w->setRect(0, 0, 40, 20);
    const IceMeshSet::Mesh* mesh = w->getSprite()->getMesh();
    ASSERT_EQ(mesh->indexCount, 6u);
    EXPECT_EQ(mesh->vertex(0).x, -20.0f);
    EXPECT_EQ(mesh->vertex(2).y, 10.0f);
    EXPECT_EQ(mesh->vertex(0).red, 1.0f);
    EXPECT_EQ(mesh->vertex(0).green, 0.0f);
    EXPECT_EQ(w->getSprite()->getTexture(), wnd().getTexture());

    // A name nobody registered draws nothing.
    w->setImage("NoSuchPart", {1, 1, 1, 1});
    // After an unregistered name, the next rebuild leaves the mesh empty.
    w->setRect(0, 0, 50, 20);
    EXPECT_EQ(w->getSprite()->getMesh()->indexCount, 0u);
}

TEST_F(IceWndTest, AWidgetsContentRootRunsEveryFrame)
{
    struct Counter final : IceTaskNode
    {
        explicit Counter(int32_t& runs) : mRuns(runs) {}
        bool update() override
        {
            ++mRuns;
            // Returning false keeps the task running, so three frames give three runs.
            return false;
        }
        int32_t& mRuns;
    };
    int32_t runs = 0;
    IceWnd* w = widget("W", nullptr, 0, 0, 10, 10);
    w->getContentRoot()->addChildTask(new Counter(runs));
    runFrames(3);
    EXPECT_EQ(runs, 3);
}
} // namespace

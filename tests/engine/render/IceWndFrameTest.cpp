#include "engine/render/IceWndFrame.h"

#include "engine/platform/IceSFrameWindow.h"
#include "engine/render/IceWndButton.h"
#include "engine/render/IceWndHandler.h"
#include "engine/render/IceWndView.h"
#include "tests/engine/render/IceWndTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Zone = IceWndFrameHandler::Zone;

class IceWndFrameTest : public IceWndFixture
{
protected:
    /// A 400 × 300 frame at the screen centre.
    IceWndFrame* makeFrame()
    {
        auto* frame = new IceWndFrame(nullptr, "Frame");
        frame->setRect(0, 0, 400, 300);
        return frame;
    }

    /// Presses the left button at `from`, drags to `to` and releases there, one frame each.
    void drag(float fromX, float fromY, float toX, float toY)
    {
        mouse(MouseEvent::kLeftDown, fromX, fromY);
        runFrames(1);
        mouse(MouseEvent::kMove, toX, toY);
        runFrames(1);
        mouse(MouseEvent::kLeftUp, toX, toY);
        runFrames(1);
    }

    static void expectRect(const IceWnd& w, float x, float y, float width, float height)
    {
        EXPECT_EQ(w.getLocalMatrix().getTranslation(), IceVector3(x, y, 0));
        EXPECT_EQ(w.getWidth(), width);
        EXPECT_EQ(w.getHeight(), height);
    }
};

TEST_F(IceWndFrameTest, ZonesSplitTheFrameIntoTitleEdgesCornersAndClientWithTheirCursors)
{
    struct Case
    {
        float x, y;
        bool resizable;
        int32_t zone;
        int32_t cursor;
    };
    // 400 × 300: bands 12 wide inside the edges (|x| > 188, |y| > 138), title strip 108 < y <= 138.
    const Case cases[] = {
        {0, 0, true, Zone::kZoneNone, -1},
        {0, 120, true, Zone::kZoneTitle, 0},
        {0, 108, true, Zone::kZoneNone, -1},
        {-195, -145, true, Zone::kZoneLowerLeft, 3},
        {-195, 0, true, Zone::kZoneLeft, 2},
        // The side bands win over the title strip.
        {-195, 120, true, Zone::kZoneLeft, 2},
        {-195, 145, true, Zone::kZoneUpperLeft, 5},
        {0, 145, true, Zone::kZoneTop, 4},
        {195, 145, true, Zone::kZoneUpperRight, 3},
        {195, 0, true, Zone::kZoneRight, 2},
        {195, -145, true, Zone::kZoneLowerRight, 5},
        {0, -145, true, Zone::kZoneBottom, 4},
        {188, -138, true, Zone::kZoneNone, -1},
        // A fixed frame keeps only its title.
        {0, 120, false, Zone::kZoneTitle, 0},
        {195, 0, false, Zone::kZoneNone, -1},
        {0, 145, false, Zone::kZoneNone, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << (c.resizable ? "" : " fixed"));
        const int32_t zone = IceWndFrameHandler::hitZone(c.x, c.y, 400, 300, 30, c.resizable);
        EXPECT_EQ(zone, c.zone);
        EXPECT_EQ(IceWndFrameHandler::zoneCursor(zone), c.cursor);
    }
}

TEST_F(IceWndFrameTest, ResizingMovesOnlyTheDraggedEdgesToEvenSizesOfAtLeastOneHundred)
{
    struct Case
    {
        const char* what;
        float fromX, fromY, toX, toY;
        float x, y, width, height;
    };
    const Case cases[] = {
        // 451 becomes 450: odd offsets give even sizes, and the opposite edge stays.
        {"right edge", 195, 0, 246, 0, 25, 0, 450, 300},
        {"left edge", -195, 0, -246, 0, -25, 0, 450, 300},
        {"top edge", 0, 145, 0, 176, 0, 15, 400, 330},
        {"bottom edge", 0, -145, 0, -176, 0, -15, 400, 330},
        {"upper-right corner", 195, 145, 216, 166, 10, 10, 420, 320},
        {"right edge past the left one", 195, 0, -150, 0, -150, 0, 100, 300},
        {"lower-left corner past the others", -195, -145, 300, 200, 150, 100, 100, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        IceWndFrame* frame = makeFrame();
        runFrames(1);
        drag(c.fromX, c.fromY, c.toX, c.toY);
        expectRect(*frame, c.x, c.y, c.width, c.height);
        // The client view follows the frame.
        EXPECT_EQ(frame->getClientView()->getWidth(), c.width - 26);
        frame->detach();
    }
}

TEST_F(IceWndFrameTest, DraggingTheTitleMovesTheFrameButNotAboveTheTopOfTheScreen)
{
    struct Case
    {
        const char* what;
        float toX, toY;
        float x, y;
    };
    const Case cases[] = {
        {"down and left", -50, -100, -50, -220},
        // The top edge meets the screen's top (240) at y = 90.
        {"up", 10, 230, 10, 90},
        // The pointer is clamped to the screen first: x stops at -320.
        {"far left", -1000, 120, -320, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        IceWndFrame* frame = makeFrame();
        runFrames(1);
        drag(0, 120, c.toX, c.toY);
        expectRect(*frame, c.x, c.y, 400, 300);
        frame->detach();
    }

    IceWndFrame* fixed = makeFrame();
    fixed->setResizable(false);
    runFrames(1);
    drag(195, 0, 300, 0);
    expectRect(*fixed, 0, 0, 400, 300);
}

TEST_F(IceWndFrameTest, TheCloseButtonSitsInTheUpperRightCornerAndClosesTheFrame)
{
    IceWndFrame* frame = makeFrame();
    IceWndButton* close = frame->getCloseButton();
    ASSERT_NE(close, nullptr);
    EXPECT_STREQ(close->getName().getText(), "Close");
    expectRect(*close, 171, 121, 28, 28);
    expectRect(*frame->getClientView(), 0, -15, 374, 244);
    // The 32 × 32 close picture is stretched over the whole button (its second quad, after the face), not
    // drawn at its own size less 2, which would stick out of the button.
    const IceMeshSet::Mesh* mesh = close->getButtonSprite()->getMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_GE(mesh->vertexCount, 8u);
    EXPECT_EQ(mesh->vertex(4).x, -14.0f);
    EXPECT_EQ(mesh->vertex(4).y, -14.0f);
    EXPECT_EQ(mesh->vertex(6).x, 14.0f);
    EXPECT_EQ(mesh->vertex(6).y, 14.0f);
    IceWnd::SPtr keep(frame);
    runFrames(1);

    click(171, 121);
    EXPECT_FALSE(frame->hasParent());
}
// An edge of the frame shows a sizing cursor; the pointer leaving the frame, for the bare screen or for the
// frame's own client view, puts the arrow back.
TEST_F(IceWndFrameTest, LeavingTheFrameAfterItsEdgePutsTheArrowCursorBack)
{
    struct Case
    {
        const char* what;
        float toX, toY;
    };
    const Case cases[] = {
        {"the bare screen", 300, 0},
        {"the client view", 0, 0},
    };
    makeFrame();
    runFrames(1);
    IceSFrameWindow& window = *IceSFrameWindow::instance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mouse(MouseEvent::kMove, 195, 0);
        runFrames(1);
        EXPECT_EQ(window.cursorIndex(), 2);
        mouse(MouseEvent::kMove, c.toX, c.toY);
        runFrames(1);
        EXPECT_EQ(window.cursorIndex(), IceWndHandler::kCursorArrow);
    }
}
} // namespace

#include "engine/render/IceWndView.h"

#include "engine/core/IceFrameClock.h"
#include "engine/core/IceTaskNode.h"
#include "engine/platform/IceSApplication.h"
#include "engine/render/IceGraCmd.h"
#include "engine/render/backend/null/IceGraBackEndNull.h"
#include "tests/engine/render/IceWndTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
using E = IceSGraEng;
using Box = IceWnd::IceBox;
using Log = IceRecordingHandler::Log;
using Trace = std::vector<IceGraBackEndNull::TraceEntry>;

/// Notes every layout of its widget.
class LayoutProbe final : public IceWnd::IceHandler
{
public:
    explicit LayoutProbe(Log& log) : mLog(log) {}
    void onLayout(IceWnd&) override { mLog.push_back("layout"); }

private:
    Log& mLog;
};

class IceWndViewTest : public IceWndFixture
{
protected:
    /// The game's screen as the game builds it: a view under the root view, stretched both ways with no
    /// margins, cleared black.
    IceWndView* mainView()
    {
        IceWndView* v = view("Main", nullptr, 0, 0, 100, 100);
        v->setStretch(true, true);
        v->notifyResize();
        v->getPass()->setClearColor({0, 0, 0, 1});
        return v;
    }

    /// Records a device reset to `width` × `height` in the next frame, as a window resize does.
    void resizeInNextFrame(int32_t width, int32_t height)
    {
        duringNextFrame([=] { IceSGraEng::instance()->record(E::CmdReset(width, height, 1)); });
    }

    static void expectMatrixNear(const IceMatrix& actual, const IceMatrix& expected)
    {
        for (int k = 0; k < 16; ++k)
        {
            EXPECT_NEAR(actual.elements()[k], expected.elements()[k], 1e-6f) << "element " << k;
        }
    }

    const Trace& trace() const { return nullBackEnd().trace(); }
};

TEST_F(IceWndViewTest, TheProjectionShowsTheViewsRectangleOnItsPartOfTheScreenWithTheHalfPixelOffset)
{
    struct Case
    {
        float screenW, screenH, cx, cy, w, h;
        // The offsets in normalised device units.
        float dx, dy;
    };
    const Case cases[] = {
        {640, 480, 0, 0, 640, 480, -1.0f / 640, 0.99f / 480},
        {640, 481, 100, -50, 200, 100, -1.0f / 640, -0.01f / 481},
        {641, 480, -30, 20, 90, 61, 0.0f, 0.99f / 480},
        {641, 481, 10, 10, 301, 33, 0.0f, -0.01f / 481},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.screenW << " x " << c.screenH);
        const IceMatrix p = IceWndView::projection(c.cx, c.cy, c.w, c.h, c.screenW, c.screenH);
        for (const float sx : {-1.0f, 1.0f})
        {
            for (const float sy : {-1.0f, 1.0f})
            {
                const float x = c.cx + sx * c.w / 2;
                const float y = c.cy + sy * c.h / 2;
                const IceVector3 ndc = p.transformCoord({x, y, 0});
                EXPECT_NEAR(ndc.x, x / (c.screenW / 2) + c.dx, 1e-5f);
                EXPECT_NEAR(ndc.y, y / (c.screenH / 2) + c.dy, 1e-5f);
                // The widget plane lies 700 in front of the camera, between the planes at 100 and 1900.
                EXPECT_NEAR(ndc.z, 1900.0f / 1800.0f * (1.0f - 100.0f / 700.0f), 1e-5f);
            }
        }
    }
}

TEST_F(IceWndViewTest, LayoutGivesAViewItsClippedRectangleProjectionAndScissor)
{
    IceWndView* outer = view("Outer", nullptr, 100, 0, 300, 200);
    IceWndView* inner = view("Inner", outer, 100, 50, 200, 200);
    runFrames(1);

    EXPECT_EQ(outer->getBounds(), (Box{-50, -100, 250, 100}));
    // The inner view reaches past the outer's right and top edges and is cut to them.
    EXPECT_EQ(inner->getClip(), (Box{100, -50, 250, 100}));
    EXPECT_EQ(inner->getBounds(), inner->getClip());
    expectMatrixNear(inner->getPass()->getProjection(),
                     IceWndView::projection(200, 50, 200, 200, kScreenWidth, kScreenHeight));
    EXPECT_TRUE(inner->getPass()->getView().isIdentity());

    // The inner view is drawn inside the outer one's pass, with its own scissor rectangle.
    const Trace& t = trace();
    std::vector<std::vector<float>> scissors;
    for (const IceGraBackEndNull::TraceEntry& e : t)
    {
        if (e.id == E::CmdSetCissorRect::kId)
        {
            scissors.push_back({e.f[0], e.f[1], e.f[2], e.f[3]});
        }
    }
    // Each list binds the pass around it again when done; the root list's is the frame's root pass.
    const std::vector<std::vector<float>> lastFrame(scissors.end() - 6, scissors.end());
    EXPECT_EQ(lastFrame, (std::vector<std::vector<float>>{{-320, -240, 640, 480},
                                                          {-50, -100, 300, 200},
                                                          {100, -50, 150, 150},
                                                          {-50, -100, 300, 200},
                                                          {-320, -240, 640, 480},
                                                          {-320, -240, 640, 480}}));
}

TEST_F(IceWndViewTest, AResizeReachesTheRootViewAndEveryStretchedViewInTheSameUpdate)
{
    IceWndView* main = mainView();
    IceWnd* corner = widget("Corner", main, 0, 0, 40, 20);
    corner->setAlignX(IceWnd::kAlignFar, 10);
    corner->setAlignY(IceWnd::kAlignFar, 0);
    runFrames(1);
    EXPECT_EQ(main->getWidth(), kScreenWidth);
    EXPECT_EQ(corner->getLocalMatrix().getTranslation(), IceVector3(290, 230, 0));

    resizeInNextFrame(800, 601);
    runFrames(1);
    // The reset runs at the end of the frame that recorded it; the widgets see it in the next update.
    EXPECT_EQ(wnd().getScreenWidth(), kScreenWidth);

    nullBackEnd().clearTrace();
    runFrames(1);
    EXPECT_EQ(wnd().getScreenWidth(), 800.0f);
    EXPECT_EQ(wnd().getScreenHeight(), 601.0f);
    EXPECT_EQ(rootView().getWidth(), 800.0f);
    EXPECT_EQ(main->getWidth(), 800.0f);
    EXPECT_EQ(main->getHeight(), 601.0f);
    EXPECT_EQ(main->getBounds(), (Box{-400, -300.5f, 400, 300.5f}));
    EXPECT_EQ(corner->getLocalMatrix().getTranslation(), IceVector3(370, 290.5f, 0));
    expectMatrixNear(main->getPass()->getProjection(), IceWndView::projection(0, 0, 800, 601, 800, 601));

    const auto scissor = std::find_if(trace().begin(), trace().end(),
                                      [](const auto& e) { return e.id == E::CmdSetCissorRect::kId; });
    ASSERT_NE(scissor, trace().end());
    EXPECT_EQ(scissor->f[2], 800.0f);
    EXPECT_EQ(scissor->f[3], 601.0f);
}

TEST_F(IceWndViewTest, TheMainViewsContentRootRunsTheGameInsideTheWidgetUpdate)
{
    IceWndView* main = mainView();
    main->addHandler(new LayoutProbe(log));
    app().rootTask()->addChildTask(new IceStepTask(
        [this]
        {
            log.push_back("app");
            return false;
        }));
    bool inUpdate = false;
    main->getContentRoot()->addChildTask(new IceStepTask(
        [this, &inUpdate]
        {
            log.push_back("game");
            inUpdate = IceFrameClock::get().isInUpdate();
            return false;
        }));
    runFrames(1);

    log.clear();
    click(0, 0);
    // The application's tree, then the widgets: routed input, coroutines with the game, layout.
    EXPECT_EQ(log,
              (Log{"app", "Main:Enter", "Main:LDown", "Main:FocusChanged", "Main:LUp", "game", "layout"}));
    EXPECT_TRUE(inUpdate);
}

TEST_F(IceWndViewTest, TheFrameDrawsThroughTheRootViewsPassListIntoEveryViewsPass)
{
    IceWndView* main = mainView();
    // The game's root transform scales the 400 × 240 logical screen to the view.
    IceObjParams gameRoot;
    gameRoot.setParent(main);
    const float scale = std::min(kScreenWidth / 400.0f, kScreenHeight / 239.0f);
    gameRoot.getLocalMatrix().setScaling({scale, scale, 1});

    const uint8_t pixels[4 * 4 * 4] = {};
    const IceSWndEng::IceRect* rect = wnd().addTexture("Square", pixels, 4, 4);
    const IceSOSprite::IceQuad quad = {rect, 100, 50, 32, 32, {1, 1, 1, 1}};
    const IceSOSprite::SPtr square(new IceSOSprite);
    square->setQuads({&quad, 1}, wnd().getTexture());
    square->setParent(&gameRoot);
    main->getSceneGraph()->addToPass(square.get(), 1);
    runFrames(1);

    nullBackEnd().clearTrace();
    runFrames(1);
    std::vector<int32_t> ids;
    for (const IceGraBackEndNull::TraceEntry& e : trace())
    {
        if (e.id == E::CmdSetCissorRect::kId || e.id == E::CmdClear::kId || e.id == E::CmdDraw::kId ||
            e.id == E::CmdTransferBuffer::kId || e.id == E::CmdBeginScene::kId || e.id == E::CmdEndScene::kId)
        {
            ids.push_back(e.id);
        }
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{
                       E::CmdBeginScene::kId,
                       // The root view's pass.
                       E::CmdSetCissorRect::kId, E::CmdClear::kId,
                       // The main view's pass inside it: its clear, the square.
                       E::CmdSetCissorRect::kId, E::CmdClear::kId, E::CmdDraw::kId, E::CmdTransferBuffer::kId,
                       // The root view's pass bound again, its clear transferred; then the root list's
                       // own pass bound once more, so the frame ends on the back buffer it started on.
                       E::CmdSetCissorRect::kId, E::CmdTransferBuffer::kId, E::CmdSetCissorRect::kId,
                       E::CmdEndScene::kId}));
    std::vector<const IceGraBackEndNull::TraceEntry*> binds;
    for (const IceGraBackEndNull::TraceEntry& e : trace())
    {
        if (e.id == E::CmdSetCissorRect::kId)
        {
            binds.push_back(&e);
        }
    }
    ASSERT_EQ(binds.size(), 4u);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(binds.back()->f[k], binds.front()->f[k]) << "scissor field " << k;
    }
    // The scissor is traced with the size of the target bound then: the back buffer's.
    EXPECT_EQ(binds.back()->i[0], static_cast<int32_t>(kScreenWidth));
    EXPECT_EQ(binds.back()->i[1], static_cast<int32_t>(kScreenHeight));
    std::vector<std::vector<float>> clears;
    for (const IceGraBackEndNull::TraceEntry& e : trace())
    {
        if (e.id == E::CmdClear::kId)
        {
            clears.push_back({e.f[0], e.f[1], e.f[2], e.f[3]});
        }
    }
    EXPECT_EQ(clears, (std::vector<std::vector<float>>{{0.1f, 0.1f, 0.1f, 0.0f}, {0, 0, 0, 1}}));

    // The square's first corner, (84, 34) on the logical screen, lands scaled on the back buffer.
    const IceSharedBuffer* vertices = wnd().getSpriteRenderer()->getVertexBuffer()->handle()->keptCopy.get();
    ASSERT_NE(vertices, nullptr);
    float corner[3];
    std::memcpy(corner, vertices->data(), sizeof(corner));
    EXPECT_NEAR(corner[0], 84 * scale, 1e-4f);
    EXPECT_NEAR(corner[1], 34 * scale, 1e-4f);
    const IceVector3 ndc = main->getPass()->getViewProj().transformCoord({corner[0], corner[1], corner[2]});
    EXPECT_NEAR(ndc.x, 84 * scale / 320 - 1.0f / 640, 1e-5f);
    EXPECT_NEAR(ndc.y, 34 * scale / 240 + 0.99f / 480, 1e-5f);

    square->unlinkFromPass();
    gameRoot.setParent(nullptr);
}

TEST_F(IceWndViewTest, AHiddenRootViewDrawsNothing)
{
    rootView().setVisible(false);
    nullBackEnd().clearTrace();
    runFrames(1);
    EXPECT_EQ(nullBackEnd().count(E::CmdClear::kId), 0u);
    EXPECT_EQ(nullBackEnd().count(E::CmdSetCissorRect::kId), 0u);
}
} // namespace

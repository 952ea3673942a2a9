/*
 * Sets up each view's own pass and scene graph. projection maps the view's rectangle of the widget
 * plane onto the same pixels of the back buffer. On every layout the handler recomputes clip,
 * bounds, projection and scissor. At draw time, a view that is not the root queues its pass list
 * into its parent's graph.
 */
#include "engine/render/IceWndView.h"

#include "engine/render/IceSWndEng.h"

#include <algorithm>
#include <cmath>

IceWndView::IceWndView(IceWnd* parent)
    : IceWnd(parent), mPass(new IceSceneGraph::IceSOPass(0)), mPassList(new IceSceneGraph::IceSOPassList)
{
    addHandler(new IceWndViewHandler);
    IceSceneGraph::IceSORenderer::SPtr passListRenderer(new IceSceneGraph::IceSORendererPassList);
    // Without a widget engine, the pass keeps this pass-list renderer and its default clear
    // colour; with one, both are replaced below.
    mPass->setRenderer(passListRenderer.get());
    if (const IceSWndEng* eng = IceSWndEng::instance())
    {
        mPass->setRenderer(eng->getSpriteRenderer().get());
        mPass->setClearColor(eng->getTheme().colors[IceWndTheme::kColorViewClear]);
    }
    IceSceneGraph::SPtr graph(new IceSceneGraph);
    makeView(graph.get());
    mPassList->setParent(this);
    mPassList->setSceneGraph(graph.get());
    mPassList->add(mPass.get());
}

IceWndView::~IceWndView() = default;

IceMatrix IceWndView::projection(float cx, float cy, float width, float height, float screenWidth,
                                 float screenHeight)
{
    // This field of view makes the view's height fill the picture at the camera distance: height
    // 600 gives 2 × atan(300 / 700), about 0.81 radians.
    const float fovY = 2.0f * std::atan((height / 2.0f) / kCameraDistance);
    IceMatrix p = IceMatrix::perspectiveFovLH(fovY, width / height, kNearPlane, kFarPlane);
    p.preTranslate({-cx, -cy, kCameraDistance});
    p.scale({width / screenWidth, height / screenHeight, 1.0f});
    // The scale and shift place the view in normalised device coordinates. On an 800-wide screen,
    // a 400-wide view at cx = 200 is halved and moved by 0.5, so it covers pixels 400..800.
    p.translate({cx / (screenWidth / 2.0f), cy / (screenHeight / 2.0f), 0.0f});
    // The back end samples pixel centres half a pixel off the pixel grid, which the widget plane puts on
    // the centre of the screen; the offsets below move the whole picture onto whole pixels.
    const bool evenWidth = static_cast<int64_t>(screenWidth) % 2 == 0;
    const bool evenHeight = static_cast<int64_t>(screenHeight) % 2 == 0;
    const float dx = evenWidth ? -1.0f / screenWidth : 0.0f;
    // On an 800-wide screen dx = -1/800, which is half a pixel because the 2-unit device range
    // spans 800 pixels; an odd width leaves x unshifted.
    const float dy = evenHeight ? 0.99f / screenHeight : -0.01f / screenHeight;
    p.translate({dx, dy, 0.0f});
    return p;
}

void IceWndViewHandler::onLayout(IceWnd& widget)
{
    auto& view = static_cast<IceWndView&>(widget);
    const IceVector3 centre = view.getWorldMatrix().getTranslation();
    const float halfW = view.getWidth() / 2.0f;
    const float halfH = view.getHeight() / 2.0f;
    // Unlike IceWndHandler, a view without a parent keeps its full rectangle instead of taking the
    // screen as its clip.
    IceWnd::IceBox r = {centre.x - halfW, centre.y - halfH, centre.x + halfW, centre.y + halfH};
    if (const IceWnd* parent = view.getParentWnd())
    {
        const IceWnd::IceBox& clip = parent->getClip();
        r = {std::max(r.x0, clip.x0), std::max(r.y0, clip.y0), std::min(r.x1, clip.x1),
             std::min(r.y1, clip.y1)};
    }
    view.setClip(r);
    view.setBounds(r);

    IceSceneGraph::IceSOPass* pass = view.getPass();
    if (const IceSWndEng* eng = IceSWndEng::instance())
    {
        // The projection uses the unclipped rectangle, so content stays in place when the view is
        // partly clipped; only the scissor below shrinks.
        pass->setProjection(IceWndView::projection(centre.x, centre.y, view.getWidth(), view.getHeight(),
                                                   eng->getScreenWidth(), eng->getScreenHeight()));
    }
    pass->setScissorRect(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
}

void IceWndViewHandler::onDrawPriority(IceWnd& widget)
{
    auto& view = static_cast<IceWndView&>(widget);
    const IceSWndEng* eng = IceSWndEng::instance();
    const IceWnd* parent = view.getParentWnd();
    // This handler queues neither a view without a parent nor the engine's root view anywhere.
    if (parent == nullptr || (eng != nullptr && eng->getRootView() == &view))
    {
        return;
    }
    if (IceSceneGraph* graph = parent->getSceneGraph())
    {
        graph->addToPass(view.getPassList(), view.getDrawLevel());
    }
}

#pragma once

#include "engine/render/IceSceneGraph.h"
#include "engine/render/IceWnd.h"

/// A widget with a render pass and a scene graph of its own: everything inside it is drawn into its
/// rectangle with its own projection, and it is drawn, through its pass-list object, where its sprite would
/// be in its parent's draw order. The root of the toolkit and the game's screen are views.
class IceWndView : public IceWnd
{
public:
    using SPtr = IceTSharedPointer<IceWndView>;

    /// Distance of the camera from the widget plane, in pixels; one unit of the plane z = 0 is one pixel.
    static constexpr float kCameraDistance = 700.0f;
    static constexpr float kNearPlane = 100.0f;
    static constexpr float kFarPlane = 1900.0f;

    /// A widget under `parent` with an IceWndViewHandler, a pass (pass-list renderer and the widget
    /// engine's sprite renderer, cleared with the theme's view colour), its own scene graph and the
    /// pass-list object that draws that graph through the pass.
    explicit IceWndView(IceWnd* parent);
    ~IceWndView() override;

    /// The projection that shows the rectangle (cx ± width/2, cy ± height/2) of the widget plane exactly
    /// on that part of a screenWidth × screenHeight back buffer, with the back end's half-pixel offset.
    static IceMatrix projection(float cx, float cy, float width, float height, float screenWidth,
                                float screenHeight);

    IceSceneGraph::IceSOPass* getPass() const { return mPass.get(); }
    IceSceneGraph::IceSOPassList* getPassList() const { return mPassList.get(); }

private:
    IceSceneGraph::IceSOPass::SPtr mPass;
    IceSceneGraph::IceSOPassList::SPtr mPassList;
};

/// Every view's second handler: its clip, bounds, projection and scissor, and its pass list's place in the
/// parent's draw order.
class IceWndViewHandler : public IceWnd::IceHandler
{
public:
    /// Runs after IceWndHandler's: the view's rectangle cut to the parent's clip becomes clip and bounds,
    /// the projection and the scissor rectangle follow it.
    void onLayout(IceWnd& widget) override;
    /// Links the pass-list object into the parent's graph at the view's draw level; not for the root view.
    void onDrawPriority(IceWnd& widget) override;
};

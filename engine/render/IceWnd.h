#pragma once

#include "engine/core/IceColor.h"
#include "engine/core/IceObjParams.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceTask.h"
#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "engine/platform/IceSInputEng.h"
#include "engine/render/IceSOSprite.h"
#include "engine/render/IceSceneGraph.h"

#include <cstdint>
#include <vector>

/// One element of the widget toolkit: a task of the widget tree (its coroutines run every frame), a
/// transform chained to its parent widget's, a sprite for its own picture and a list of handlers. Behaviour
/// lives in the handlers, not in subclasses: every handler is called for every event, layout and drawing
/// step, in the order added.
///
/// Geometry: the position is the widget's centre relative to its parent's centre (y up, pixels). Clip and
/// bounds are screen rectangles (x0, y0, x1, y1) recomputed by every frame's layout pass.
class IceWnd : public IceTask, public IceObjParams
{
public:
    using SPtr = IceTSharedPointer<IceWnd>;
    using IceMouseEvent = IceSInputEng::IceMouseEvent;
    using IceKeyEvent = IceSInputEng::IceKeyEvent;
    using IceTextEvent = IceSInputEng::IceTextEvent;

    /// Behaviour of a widget. Every operation does nothing by default; `local` is the event position minus
    /// the widget's world translation.
    class IceHandler : public IceTSharedInstance<IceHandler>
    {
    public:
        using SPtr = IceTSharedPointer<IceHandler>;

        IceHandler() = default;
        ~IceHandler() override = default;
        IceHandler(const IceHandler&) = delete;
        IceHandler& operator=(const IceHandler&) = delete;

        /// Every frame, top-down after all coroutines.
        virtual void onLayout(IceWnd& widget);
        /// From notifyResize, for the widget and its whole subtree.
        virtual void onResize(IceWnd& widget);
        /// Sets `hit` to the widget under `screen`, if any.
        virtual void hitTest(IceWnd& widget, const IceVector3& screen, const IceVector3& local, IceWnd*& hit);
        virtual void onLButtonUp(IceWnd& widget, const IceMouseEvent& event, const IceVector3& local);
        virtual void onLButtonDown(IceWnd& widget, const IceMouseEvent& event, const IceVector3& local);
        virtual void onMButtonUp(IceWnd& widget, const IceMouseEvent& event, const IceVector3& local);
        virtual void onMButtonDown(IceWnd& widget, const IceMouseEvent& event, const IceVector3& local);
        virtual void onRButtonUp(IceWnd& widget, const IceMouseEvent& event, const IceVector3& local);
        virtual void onRButtonDown(IceWnd& widget, const IceMouseEvent& event, const IceVector3& local);
        virtual void onMouseMove(IceWnd& widget, const IceMouseEvent& event, const IceVector3& local);
        virtual void onMouseEnter(IceWnd& widget, const IceMouseEvent& event, const IceVector3& local);
        virtual void onMouseLeave(IceWnd& widget, const IceMouseEvent& event, const IceVector3& local);
        virtual void onMouseWheel(IceWnd& widget, const IceMouseEvent& event, const IceVector3& local);
        virtual void onDragEnter(IceWnd& widget, const IceMouseEvent& event, const IceVector3& local);
        virtual void onDragOver(IceWnd& widget, const IceMouseEvent& event, const IceVector3& local);
        virtual void onDragLeave(IceWnd& widget, const IceMouseEvent& event, const IceVector3& local);
        virtual void onDrop(IceWnd& widget, const IceMouseEvent& event, const IceVector3& local);
        /// Rebuilds the widget's quads: on a size change, at construction, on focus changes of buttons.
        virtual void onDraw(IceWnd& widget);
        /// Every frame after onLayout: links the widget's drawables into its scene graph.
        virtual void onDrawPriority(IceWnd& widget);
        /// For the whole top-level subtree whenever the focus is set.
        virtual void onFocusChanged(IceWnd& widget);
        /// Sets `accepts` when the widget can take the keyboard focus.
        virtual void acceptsFocus(IceWnd& widget, bool& accepts);
        virtual void onSetFocus(IceWnd& widget);
        virtual void onKillFocus(IceWnd& widget);
        virtual void onImeComposition(IceWnd& widget, const IceTextEvent& event);
        virtual void onImeEnd(IceWnd& widget, const IceTextEvent& event);
        virtual void onTextInput(IceWnd& widget, const IceTextEvent& event);
        virtual void onDeleteKey(IceWnd& widget, const IceTextEvent& event);
        virtual void onBackspaceKey(IceWnd& widget, const IceTextEvent& event);
        /// Key-down events: the root view's handlers see every one, then the focus widget's.
        virtual void onKeyDown(IceWnd& widget, const IceKeyEvent& event);
        /// `modifiers`: the modifier of the event that pushed the button.
        virtual void onButtonPushed(IceWnd& widget, int32_t modifiers);
        /// Sets `canClose` by default; a handler that must keep the widget leaves it alone.
        virtual void canClose(IceWnd& widget, bool& canClose);
        /// The widget left the tree (not when it was only moved to the front).
        virtual void onRemoved(IceWnd& widget);
    };

    /// Screen rectangle, pixels.
    struct IceBox
    {
        float x0 = 0.0f;
        float y0 = 0.0f;
        float x1 = 0.0f;
        float y1 = 0.0f;

        bool operator==(const IceBox&) const = default;
    };

    /// Alignment of a widget in its parent, applied by notifyResize.
    enum Align : int32_t
    {
        kAlignKeep = 0,
        /// Left or bottom edge.
        kAlignNear = 1,
        kAlignCentre = 2,
        /// Right or top edge.
        kAlignFar = 3,
    };

    /// Size of a new widget, pixels.
    static constexpr float kDefaultSize = 500.0f;
    /// Draw priorities of a scene graph.
    static constexpr int32_t kMaxDrawLevel = IceSceneGraph::kPriorityCount - 1;

    /// Attached under `parent`, or under the root view when `parent` is null, at (0, 0) and 500 × 500, with
    /// one IceWndHandler.
    explicit IceWnd(IceWnd* parent);
    ~IceWnd() override;
    IceWnd(const IceWnd&) = delete;
    IceWnd& operator=(const IceWnd&) = delete;

    /// Attaches the widget as the last child of `parent` (null: the root view; while no root view exists
    /// the widget stays outside any tree), chains its transform and, unless it is a view, shares the
    /// parent's scene graph.
    void setParent(IceWnd* parent);
    /// Places the widget's centre at (x, y) in its parent and sets its size; a size change runs
    /// notifyResize and then the widget's own onDraw.
    void setRect(float x, float y, float width, float height);
    /// onResize of every handler of the widget and of its whole subtree, in walk order: anchors apply here.
    void notifyResize();
    /// Null is refused.
    void addHandler(IceHandler* handler);
    /// The picture drawn over the whole widget, from the next onDraw on; an empty name draws none.
    void setImage(const IceVariant& name, const IceColor& colour);
    /// True when any handler accepts the focus; every handler is asked.
    bool canTakeFocus();
    void notifySetFocus();
    void notifyKillFocus();
    void notifyButtonPushed(int32_t modifiers);
    /// Asks every handler; when any allows it, the widget leaves the tree with its subtree.
    void requestClose();
    /// `point` minus the widget's world translation (rotation and scale are not undone).
    IceVector3 toLocal(const IceVector3& point) const;

    /// Calls `call` with every handler, in order, each held for its call; handlers added meanwhile are
    /// called too.
    template <class F> void forEachHandler(F&& call)
    {
        for (size_t i = 0; i < mHandlers.size(); ++i)
        {
            const IceHandler::SPtr handler = mHandlers[i];
            call(*handler);
        }
    }
    /// Calls `visit` with the widget and every widget of its subtree, in walk order.
    template <class F> void forEachInSubtree(F&& visit);

    void onDetach() override;
    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// The widget's own coroutine, beside main; the base ends at once.
    virtual bool wndMain(IceContext& ctx, IceContext::Stack& st);
    /// Walks the content root's tree every frame.
    bool updateTask(IceContext& ctx, IceContext::Stack& st);

    /// The widget as a widget, or null for another kind of task node.
    static IceWnd* fromNode(IceTaskNode* node);

    IceWnd* getParentWnd() const { return mParent; }
    /// The widget directly under the root view that holds this one (this one when it is such); the root
    /// view for itself; null outside the root view's tree.
    IceWnd* getTopLevel() const;
    IceWnd* getLastFocus() const { return mLastFocus.get(); }
    void setLastFocus(IceWnd* widget) { mLastFocus = widget; }
    IceSOSprite* getSprite() const { return mSprite.get(); }
    IceTask* getContentRoot() const { return mContentRoot.get(); }
    const std::vector<IceHandler::SPtr>& getHandlers() const { return mHandlers; }
    IceSceneGraph* getSceneGraph() const { return mSceneGraph.get(); }
    float getWidth() const { return mWidth; }
    float getHeight() const { return mHeight; }
    const IceBox& getClip() const { return mClip; }
    void setClip(const IceBox& clip) { mClip = clip; }
    const IceBox& getBounds() const { return mBounds; }
    void setBounds(const IceBox& bounds) { mBounds = bounds; }
    const IceVariant& getName() const { return mName; }
    void setName(const IceVariant& name) { mName = name; }
    bool getStretchX() const { return mStretchX != 0; }
    bool getStretchY() const { return mStretchY != 0; }
    void setStretch(bool x, bool y)
    {
        mStretchX = x ? 1 : 0;
        mStretchY = y ? 1 : 0;
    }
    /// Margins used with stretch, pixels.
    void setMargins(float left, float right, float bottom, float top)
    {
        mMarginLeft = left;
        mMarginRight = right;
        mMarginBottom = bottom;
        mMarginTop = top;
    }
    float getMarginLeft() const { return mMarginLeft; }
    float getMarginRight() const { return mMarginRight; }
    float getMarginBottom() const { return mMarginBottom; }
    float getMarginTop() const { return mMarginTop; }
    int32_t getAlignX() const { return mAlignX; }
    int32_t getAlignY() const { return mAlignY; }
    /// `offset`: distance from the aligned edge, or from the centre.
    void setAlignX(int32_t align, float offset)
    {
        mAlignX = align;
        mOffsetX = offset;
    }
    void setAlignY(int32_t align, float offset)
    {
        mAlignY = align;
        mOffsetY = offset;
    }
    float getOffsetX() const { return mOffsetX; }
    float getOffsetY() const { return mOffsetY; }
    bool isTopmost() const { return mTopmost != 0; }
    void setTopmost(bool topmost) { mTopmost = topmost ? 1 : 0; }
    float getTextScale() const { return mTextScale; }
    void setTextScale(float scale) { mTextScale = scale; }
    const IceVariant& getImage() const { return mImage; }
    const IceColor& getImageColor() const { return mImageColor; }
    bool isView() const { return mIsView != 0; }
    bool isMoving() const { return mMoving != 0; }
    void setMoving(bool moving) { mMoving = moving ? 1 : 0; }
    /// Draw priority (0..63) in the scene graph.
    int32_t getDrawLevel() const { return mDrawLevel; }
    void setDrawLevel(int32_t level) { mDrawLevel = level; }

protected:
    /// For IceSWndEng::bringToFront, which re-attaches the widget itself.
    friend class IceSWndEng;

    /// For views: their own scene graph replaces the shared one.
    void makeView(IceSceneGraph* graph);

private:
    /// Asks every handler (none is skipped); true when any of them set the flag.
    bool anyHandlerSets(void (IceHandler::*ask)(IceWnd&, bool&));

    IceSOSprite::SPtr mSprite;
    IceWnd* mParent = nullptr;
    // Cleared by itself when the remembered widget goes.
    IceWeakLink<IceWnd> mLastFocus;
    IceTask::SPtr mContentRoot;
    std::vector<IceHandler::SPtr> mHandlers;
    IceSceneGraph::SPtr mSceneGraph;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    IceBox mClip;
    IceBox mBounds;
    IceVariant mName;
    uint8_t mStretchX = 0;
    uint8_t mStretchY = 0;
    float mMarginLeft = 0.0f;
    float mMarginRight = 0.0f;
    float mMarginBottom = 0.0f;
    float mMarginTop = 0.0f;
    int32_t mAlignX = kAlignKeep;
    int32_t mAlignY = kAlignKeep;
    float mOffsetX = 0.0f;
    float mOffsetY = 0.0f;
    uint8_t mTopmost = 0;
    float mTextScale = 1.0f;
    IceVariant mImage;
    IceColor mImageColor = {1.0f, 1.0f, 1.0f, 1.0f};
    uint8_t mIsView = 0;
    uint8_t mMoving = 0;
    int32_t mDrawLevel = 0;
};

template <class F> void IceWnd::forEachInSubtree(F&& visit)
{
    // Every descendant is held while it is visited (the widget itself is held by its caller, and may be
    // under construction with no holder yet), and the subtree's last node is read afresh after every visit,
    // since handlers may add or remove widgets.
    visit(*this);
    for (IceTaskNode::SPtr node; this != getLast();)
    {
        node = node ? node->getNext() : getNext();
        if (IceWnd* widget = fromNode(node.get()))
        {
            visit(*widget);
        }
        if (node.get() == getLast() || !node->hasParent())
        {
            return;
        }
    }
}

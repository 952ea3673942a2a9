/*
 * Implements a widget's place in the tree, its geometry and its handler dispatch. Each notify
 * method goes through forEachHandler, so the handlers are called in the order they were added.
 * setParent falls back to the engine's root view, links the task node and the transform, and gives
 * non-views the parent's scene graph. onDetach reports a removal only when a parent is really left
 * outside a move. main starts wndMain and updateTask, then yields without ever finishing.
 */
#include "engine/render/IceWnd.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceTaskNode.h"
#include "engine/render/IceSWndEng.h"
#include "engine/render/IceWndHandler.h"
#include "engine/render/IceWndView.h"

void IceWnd::IceHandler::onLayout(IceWnd& /*widget*/) {}
void IceWnd::IceHandler::onResize(IceWnd& /*widget*/) {}
void IceWnd::IceHandler::hitTest(IceWnd& /*widget*/, const IceVector3& /*screen*/,
                                 const IceVector3& /*local*/, IceWnd*& /*hit*/)
{
}
void IceWnd::IceHandler::onLButtonUp(IceWnd&, const IceMouseEvent&, const IceVector3&) {}
void IceWnd::IceHandler::onLButtonDown(IceWnd&, const IceMouseEvent&, const IceVector3&) {}
void IceWnd::IceHandler::onMButtonUp(IceWnd&, const IceMouseEvent&, const IceVector3&) {}
void IceWnd::IceHandler::onMButtonDown(IceWnd&, const IceMouseEvent&, const IceVector3&) {}
void IceWnd::IceHandler::onRButtonUp(IceWnd&, const IceMouseEvent&, const IceVector3&) {}
void IceWnd::IceHandler::onRButtonDown(IceWnd&, const IceMouseEvent&, const IceVector3&) {}
void IceWnd::IceHandler::onMouseMove(IceWnd&, const IceMouseEvent&, const IceVector3&) {}
void IceWnd::IceHandler::onMouseEnter(IceWnd&, const IceMouseEvent&, const IceVector3&) {}
void IceWnd::IceHandler::onMouseLeave(IceWnd&, const IceMouseEvent&, const IceVector3&) {}
void IceWnd::IceHandler::onMouseWheel(IceWnd&, const IceMouseEvent&, const IceVector3&) {}
void IceWnd::IceHandler::onDragEnter(IceWnd&, const IceMouseEvent&, const IceVector3&) {}
void IceWnd::IceHandler::onDragOver(IceWnd&, const IceMouseEvent&, const IceVector3&) {}
void IceWnd::IceHandler::onDragLeave(IceWnd&, const IceMouseEvent&, const IceVector3&) {}
void IceWnd::IceHandler::onDrop(IceWnd&, const IceMouseEvent&, const IceVector3&) {}
void IceWnd::IceHandler::onDraw(IceWnd& /*widget*/) {}
void IceWnd::IceHandler::onDrawPriority(IceWnd& /*widget*/) {}
void IceWnd::IceHandler::onFocusChanged(IceWnd& /*widget*/) {}
void IceWnd::IceHandler::acceptsFocus(IceWnd& /*widget*/, bool& /*accepts*/) {}
void IceWnd::IceHandler::onSetFocus(IceWnd& /*widget*/) {}
void IceWnd::IceHandler::onKillFocus(IceWnd& /*widget*/) {}
void IceWnd::IceHandler::onImeComposition(IceWnd&, const IceTextEvent&) {}
void IceWnd::IceHandler::onImeEnd(IceWnd&, const IceTextEvent&) {}
void IceWnd::IceHandler::onTextInput(IceWnd&, const IceTextEvent&) {}
void IceWnd::IceHandler::onDeleteKey(IceWnd&, const IceTextEvent&) {}
void IceWnd::IceHandler::onBackspaceKey(IceWnd&, const IceTextEvent&) {}
void IceWnd::IceHandler::onKeyDown(IceWnd&, const IceKeyEvent&) {}
void IceWnd::IceHandler::onButtonPushed(IceWnd& /*widget*/, int32_t /*modifiers*/) {}
void IceWnd::IceHandler::onRemoved(IceWnd& /*widget*/) {}

// Unlike the other defaults, this one grants the request, so a handler that does not override
// canClose votes for closing in requestClose.
void IceWnd::IceHandler::canClose(IceWnd& /*widget*/, bool& canClose)
{
    canClose = true;
}

// setRect runs while the handler list is still empty, so the first size change from 0 × 0 to 500 ×
// 500 calls no onResize or onDraw; the IceWndHandler is added after it.
IceWnd::IceWnd(IceWnd* parent) : mSprite(new IceSOSprite), mContentRoot(new IceTask)
{
    mSprite->setParent(this);
    setParent(parent);
    setRect(0.0f, 0.0f, kDefaultSize, kDefaultSize);
    addHandler(new IceWndHandler);
}

IceWnd::~IceWnd() = default;

IceWnd* IceWnd::fromNode(IceTaskNode* node)
{
    return dynamic_cast<IceWnd*>(node);
}

void IceWnd::setParent(IceWnd* parent)
{
    // A null parent means the root view. With no engine or no root view the widget is left
    // unattached, and mParent and the scene graph stay as they were.
    if (parent == nullptr)
    {
        IceSWndEng* eng = IceSWndEng::instance();
        parent = eng != nullptr ? eng->getRootView() : nullptr;
        if (parent == nullptr)
        {
            return;
        }
    }
    parent->addChildTask(this);
    // A view keeps the graph makeView gave it. Any other widget takes its parent's, so a widget
    // created under a view draws into that view's graph.
    if (mIsView == 0)
    {
        mSceneGraph = parent->mSceneGraph;
    }
    IceObjParams::setParent(parent);
    mParent = parent;
}

void IceWnd::makeView(IceSceneGraph* graph)
{
    mSceneGraph = graph;
    mIsView = 1;
}

void IceWnd::setRect(float x, float y, float width, float height)
{
    // The sizes are compared before the new ones are stored. For example, setRect(10, 0, 500, 500)
    // on a 500 × 500 widget only moves it and calls no handler.
    const bool resized = width != mWidth || height != mHeight;
    mWidth = width;
    mHeight = height;
    getLocalMatrix().setTranslation({x, y, 0.0f});
    if (resized)
    {
        notifyResize();
        // onDraw reaches only this widget's handlers, after the whole subtree has had onResize.
        forEachHandler([this](IceHandler& h) { h.onDraw(*this); });
    }
}

void IceWnd::notifyResize()
{
    forEachInSubtree([](IceWnd& widget)
                     { widget.forEachHandler([&widget](IceHandler& h) { h.onResize(widget); }); });
}

void IceWnd::addHandler(IceHandler* handler)
{
    if (handler != nullptr)
    {
        mHandlers.emplace_back(handler);
    }
}

void IceWnd::setImage(const IceVariant& name, const IceColor& colour)
{
    mImage = name;
    mImageColor = colour;
}

// Every handler is asked, even after one has set the flag, and each starts from a fresh false.
// With no handlers the result is false.
bool IceWnd::anyHandlerSets(void (IceHandler::*ask)(IceWnd&, bool&))
{
    bool any = false;
    forEachHandler(
        [this, ask, &any](IceHandler& h)
        {
            bool flag = false;
            (h.*ask)(*this, flag);
            any = any || flag;
        });
    return any;
}

bool IceWnd::canTakeFocus()
{
    return anyHandlerSets(&IceHandler::acceptsFocus);
}

void IceWnd::notifySetFocus()
{
    forEachHandler([this](IceHandler& h) { h.onSetFocus(*this); });
}

void IceWnd::notifyKillFocus()
{
    forEachHandler([this](IceHandler& h) { h.onKillFocus(*this); });
}

void IceWnd::notifyButtonPushed(int32_t modifiers)
{
    forEachHandler([this, modifiers](IceHandler& h) { h.onButtonPushed(*this, modifiers); });
}

void IceWnd::requestClose()
{
    // A widget with no handlers is never closed, since no flag gets set.
    if (anyHandlerSets(&IceHandler::canClose))
    {
        detach();
    }
}

IceVector3 IceWnd::toLocal(const IceVector3& point) const
{
    return point - getWorldMatrix().getTranslation();
}

IceWnd* IceWnd::getTopLevel() const
{
    const IceSWndEng* eng = IceSWndEng::instance();
    const IceWnd* root = eng != nullptr ? eng->getRootView() : nullptr;
    const IceWnd* widget = this;
    if (widget == root)
    {
        return const_cast<IceWnd*>(widget);
    }
    // For a button in a panel directly under the root view, the walk stops at the panel. With no
    // root view the climb stops at the parentless top, which the final test turns into null.
    while (widget != nullptr && widget->mParent != root)
    {
        widget = widget->mParent;
    }
    // A chain that ends without meeting the root view is outside the tree.
    return root != nullptr ? const_cast<IceWnd*>(widget) : nullptr;
}

void IceWnd::onDetach()
{
    // The first attach detaches the widget from nowhere; only leaving a parent counts as removal.
    const bool leaving = hasParent();
    mParent = nullptr;
    // A move is not a removal: the engine is not told, and no handler's onRemoved runs.
    if (mMoving != 0 || !leaving)
    {
        return;
    }
    if (IceSWndEng* eng = IceSWndEng::instance())
    {
        // The engine forgets the widget before the handlers hear of the removal.
        eng->forgetWidget(this);
    }
    forEachHandler([this](IceHandler& h) { h.onRemoved(*this); });
}

bool IceWnd::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceTask::IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceTask::IceCoArgs);
    // Both coroutines are started only on main's first run, each with its own new arguments.
    launchCoroutine(&IceWnd::wndMain, new IceCoArgs, 0);
    launchCoroutine(&IceWnd::updateTask, new IceCoArgs, 0);
    // The topmost byte is served by the widget engine after the tree walk (IceSWndEng::update).
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool IceWnd::wndMain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceTask::IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceTask::IceCoArgs);
    ICE_CO_END();
    ICE_CO_FINISH();
}

bool IceWnd::updateTask(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceTask::IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceTask::IceCoArgs);
    for (;;)
    {
        // The content root's tree is updated once per run of this coroutine, before it yields.
        IceTaskNode::updateTree(mContentRoot.get());
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

#include "engine/render/IceSWndEng.h"

#include "engine/core/IceTaskNode.h"
#include "engine/core/IceVariant.h"
#include "engine/platform/IceProgramMain.h"
#include "engine/platform/IceSApplication.h"
#include "engine/render/IceGraCmd.h"
#include "engine/render/IceSFontEng.h"
#include "engine/render/IceTextSprite.h"
#include "engine/render/IceWnd.h"
#include "engine/render/IceWndHandler.h"
#include "engine/render/IceWndSkin.h"
#include "engine/render/IceWndView.h"
#include "engine/render/backend/IceGraBackEnd.h"

#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

namespace
{
using MouseEvent = IceSInputEng::IceMouseEvent;

/// The application frame's calls into the widget engine while it exists.
class IceWndFrameLink final : public IceSApplication::IceWidgets
{
public:
    void init() override
    {
        if (IceSWndEng* eng = IceSWndEng::instance())
        {
            eng->init();
        }
    }
    void update() override
    {
        if (IceSWndEng* eng = IceSWndEng::instance())
        {
            eng->update();
        }
    }
    void draw() override
    {
        if (IceSWndEng* eng = IceSWndEng::instance())
        {
            eng->draw();
        }
    }
};

IceWndFrameLink sSWndEngLink;

/// Calls one handler operation taking (widget, event, local point) on every handler of the widget.
template <class Op> void notifyMouse(IceWnd& widget, Op op, const MouseEvent& event)
{
    const IceVector3 local = widget.toLocal({event.x, event.y, event.z});
    widget.forEachHandler([&](IceWnd::IceHandler& h) { (h.*op)(widget, event, local); });
}

using MouseOp = void (IceWnd::IceHandler::*)(IceWnd&, const MouseEvent&, const IceVector3&);

/// What a mouse event kind does to the widget under the pointer; kinds without a row only move the hover.
struct MouseRow
{
    int32_t kind;
    MouseOp op;
    /// The kind starts a capture with this kind as its button.
    bool captures;
    /// The focus moves before the handlers' call (after it otherwise).
    bool focusFirst;
};

constexpr MouseRow kMouseRows[] = {
    {MouseEvent::kMove, &IceWnd::IceHandler::onMouseMove, false, false},
    {MouseEvent::kLeftDown, &IceWnd::IceHandler::onLButtonDown, true, false},
    {MouseEvent::kMiddleDown, &IceWnd::IceHandler::onMButtonDown, true, true},
    {MouseEvent::kRightDown, &IceWnd::IceHandler::onRButtonDown, true, true},
    {MouseEvent::kWheel, &IceWnd::IceHandler::onMouseWheel, false, false},
    {MouseEvent::kDragEnter, &IceWnd::IceHandler::onDragEnter, false, false},
    {MouseEvent::kDragOver, &IceWnd::IceHandler::onDragOver, false, false},
    {MouseEvent::kDragLeave, &IceWnd::IceHandler::onDragLeave, false, false},
    {MouseEvent::kDrop, &IceWnd::IceHandler::onDrop, false, false},
};

/// The up operation that ends a capture started by `button`.
MouseOp captureUpOp(int32_t button)
{
    switch (button)
    {
        case IceSWndEng::kCaptureLeft:
            return &IceWnd::IceHandler::onLButtonUp;
        case IceSWndEng::kCaptureMiddle:
            return &IceWnd::IceHandler::onMButtonUp;
        default:
            return &IceWnd::IceHandler::onRButtonUp;
    }
}

using TextOp = void (IceWnd::IceHandler::*)(IceWnd&, const IceSInputEng::IceTextEvent&);

/// Text event kinds 0..4, in kind order.
constexpr TextOp kTextOps[] = {
    &IceWnd::IceHandler::onImeComposition, &IceWnd::IceHandler::onImeEnd,
    &IceWnd::IceHandler::onTextInput,      &IceWnd::IceHandler::onDeleteKey,
    &IceWnd::IceHandler::onBackspaceKey,
};
static_assert(std::size(kTextOps) == IceSInputEng::IceTextEvent::kBackspaceKey + 1, "one operation per kind");
} // namespace

IceSWndEng::IceSWndEng() : mRootTask(new IceTask) {}

IceSWndEng::~IceSWndEng()
{
    mSpriteRenderer.reset();
    mCapture.reset();
    mAtlas.reset();
    {
        // Worker threads may hold texture resources; the swap is made under the shared lock.
        IceSharedLockGuard guard;
        mTexture.reset();
    }
    mTextures.clear();
    mRootTask.reset();
    mRootView = nullptr;
}

void IceSWndEng::install()
{
    engineServiceRow(IceEngineService::WndEng) =
        iceSingletonRow<IceSWndEng>("IceSWndEng", [] { IceSWndEng::create(); });
    IceSApplication::setWidgets(&sSWndEngLink);
}

void IceSWndEng::init()
{
    mSpriteRenderer = new IceSOSprite::IceSORendererSprite;

    IceResTexture::SPtr texture(new IceResTexture);
    {
        IceSharedLockGuard guard;
        mTexture = texture;
    }
    mAtlas = new IceRectAllocator(kTextureSize, kTextureSize);
    constexpr uint32_t kTextureBytes = uint32_t{kTextureSize} * kTextureSize * 4;
    IceSharedBuffer::SPtr zero(new IceSharedBuffer(kTextureBytes));
    std::memset(zero->data(), 0, kTextureBytes);
    // The create command stores the size in the resource, so it is built even when nothing records it.
    const IceSGraEng::CmdCreateTex create(*texture, 0, 0, kTextureSize, kTextureSize, 0);
    const IceSGraEng::CmdWriteTex clear(*texture, zero.get(), 0, 0, 0, kTextureSize, kTextureSize);
    if (IceSGraEng* gra = IceSGraEng::instance())
    {
        gra->recordCreateTex(create);
        gra->recordWriteTex(clear);
    }

    registerBuiltInParts();

    IceWndView::SPtr root(new IceWndView(nullptr));
    root->addHandler(new IceWndRootHandler);
    mRootTask->addChildTask(root.get());
    root->getPass()->setClearColor(kRootClearColor);
    mRootView = root.get();
}

void IceSWndEng::warmFonts()
{
    // The font engine's first layout finds and reads the face file, makes the face and creates a glyph
    // atlas (a 2048 × 2048 texture cleared and uploaded), long enough to stall a frame visibly. Done here it
    // is part of start-up, not of the first box the player sees. All of it stays with the font engine after
    // the sprite goes; the sizes are those of the widgets' texts: the theme's (buttons, message boxes) and
    // the frame titles' half parts size.
    IceSFontEng* fonts = IceSFontEng::instance();
    if (fonts == nullptr)
    {
        return;
    }
    const IceSFontEng::IceTextSprite::SPtr text(new IceSFontEng::IceTextSprite);
    for (const float size : {mTheme.fontSize, mTheme.partsSize / 2.0f})
    {
        text->setSize(size);
        fonts->layoutText(*text, 0, 0, "Yes No", true, {});
    }
}

void IceSWndEng::registerBuiltInParts()
{
    for (const IceWndSkin::Part& part : IceWndSkin::builtInParts())
    {
        addTextureSwapRB(part.name, part.pixels.data(), part.width, part.height);
    }
}

IceSWndEng::IceRect* IceSWndEng::addTexture(const IceVariant& name, const uint8_t* pixels, int32_t width,
                                            int32_t height)
{
    if (pixels == nullptr || width <= 0 || height <= 0 || !mAtlas || !mTexture)
    {
        return nullptr;
    }
    IceRect::SPtr rect = mAtlas->allocate(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    if (!rect)
    {
        return nullptr;
    }
    // The atlas is 512 × 512, so the block's byte count fits.
    const uint32_t bytes = static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 4;
    IceSharedBuffer::SPtr copy(new IceSharedBuffer(bytes));
    std::memcpy(copy->data(), pixels, bytes);
    if (IceSGraEng* gra = IceSGraEng::instance())
    {
        gra->recordWriteTex(IceSGraEng::CmdWriteTex(*mTexture, copy.get(), 0, static_cast<int32_t>(rect->x()),
                                                    static_cast<int32_t>(rect->y()), width, height));
    }
    IceRect::SPtr& entry = mTextures[name.nameHash()];
    entry = rect;
    return entry.get();
}

IceSWndEng::IceRect* IceSWndEng::addTextureSwapRB(const IceVariant& name, const uint8_t* pixels,
                                                  int32_t width, int32_t height)
{
    if (pixels == nullptr || width <= 0 || height <= 0 || width > kTextureSize || height > kTextureSize)
    {
        return nullptr;
    }
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    std::vector<uint8_t> swapped(pixels, pixels + bytes);
    for (size_t i = 0; i < bytes; i += 4)
    {
        std::swap(swapped[i], swapped[i + 2]);
    }
    return addTexture(name, swapped.data(), width, height);
}

IceSWndEng::IceRect* IceSWndEng::findTexture(const IceVariant& name) const
{
    const auto it = mTextures.find(name.nameHash());
    return it != mTextures.end() ? it->second.get() : nullptr;
}

IceSWndEng::IceResTexture* IceSWndEng::getTexture() const
{
    return mTexture.get();
}

IceWnd* IceSWndEng::bringToFront(IceWnd* widget)
{
    if (widget == nullptr || mRootView == nullptr || widget == mRootView)
    {
        return widget;
    }
    IceWnd* top = widget->getTopLevel();
    if (top == nullptr)
    {
        return widget;
    }
    top->setMoving(true);
    mRootView->addChildTask(top);
    top->setMoving(false);
    top->mParent = mRootView;
    return top;
}

void IceSWndEng::moveFocus(IceWnd* widget)
{
    if (widget == mFocus)
    {
        return;
    }
    const IceWnd::SPtr old(mFocus);
    const IceWnd::SPtr next(widget);
    mFocus = widget;
    if (old)
    {
        old->notifyKillFocus();
    }
    if (next)
    {
        next->notifySetFocus();
    }
}

void IceSWndEng::setFocus(IceWnd* widget)
{
    if (widget == nullptr)
    {
        return;
    }
    const IceWnd::SPtr hold(widget);
    const IceWnd::SPtr top(bringToFront(widget));
    if (widget->canTakeFocus())
    {
        moveFocus(widget);
        top->setLastFocus(widget);
    }
    else
    {
        moveFocus(top->getLastFocus());
    }
    top->forEachInSubtree([](IceWnd& w)
                          { w.forEachHandler([&w](IceWnd::IceHandler& h) { h.onFocusChanged(w); }); });
}

void IceSWndEng::focusFirst(IceWnd* widget)
{
    if (widget == nullptr)
    {
        const IceWnd::SPtr old(mFocus);
        mFocus = nullptr;
        if (old)
        {
            old->notifyKillFocus();
        }
        return;
    }
    IceWnd* found = nullptr;
    widget->forEachInSubtree(
        [&found](IceWnd& w)
        {
            if (found == nullptr && w.canTakeFocus())
            {
                found = &w;
            }
        });
    if (found != nullptr)
    {
        setFocus(found);
    }
}

void IceSWndEng::forgetWidget(const IceWnd* widget)
{
    if (mFocus == widget)
    {
        mFocus = nullptr;
    }
    if (mHovered == widget)
    {
        mHovered = nullptr;
    }
}

void IceSWndEng::update()
{
    // Widgets that leave the tree during the update are released only after it, so no routing step below
    // finds a pointer to a destroyed widget.
    const IceTask::SPtr root(mRootTask);
    readScreenSize();

    if (IceSInputEng* input = IceSInputEng::instance())
    {
        for (const MouseEvent& event : input->takeMouseEvents())
        {
            routeMouse(event);
        }
        const std::vector<IceSInputEng::IceKeyEvent> keys = input->takeKeyEvents();
        const std::vector<IceSInputEng::IceTextEvent> texts = input->takeTextEvents();
        routeKeys(keys, texts);
    }

    if (mUpdates < kWarmFontsUpdate && ++mUpdates == kWarmFontsUpdate)
    {
        warmFonts();
    }
    IceTaskNode::updateTree(root.get());
    raiseTopmost();
    layout();
}

void IceSWndEng::readScreenSize()
{
    IceSGraEng* gra = IceSGraEng::instance();
    if (gra == nullptr)
    {
        return;
    }
    const auto width = static_cast<float>(gra->backEnd().backBufferWidth());
    const auto height = static_cast<float>(gra->backEnd().backBufferHeight());
    if (width == mScreenWidth && height == mScreenHeight)
    {
        return;
    }
    mScreenWidth = width;
    mScreenHeight = height;
    if (mRootView != nullptr)
    {
        const IceWnd::SPtr hold(mRootView);
        mRootView->setRect(0.0f, 0.0f, width, height);
    }
}

void IceSWndEng::routeMouse(const MouseEvent& event)
{
    if (mCapture)
    {
        const IceWnd::SPtr capture(mCapture);
        if (event.kind == MouseEvent::kMove)
        {
            notifyMouse(*capture, &IceWnd::IceHandler::onMouseMove, event);
        }
        else if (event.kind == mCaptureButton + 1)
        {
            notifyMouse(*capture, captureUpOp(mCaptureButton), event);
            mCapture.reset();
        }
        if (mCapture)
        {
            return;
        }
    }

    const IceWnd::SPtr hit(hitTest(event));
    setHovered(hit.get(), event);
    if (!hit)
    {
        return;
    }
    for (const MouseRow& row : kMouseRows)
    {
        if (row.kind != event.kind)
        {
            continue;
        }
        if (row.captures)
        {
            mCapture = hit;
            mCaptureButton = row.kind;
        }
        if (row.captures && row.focusFirst)
        {
            setFocus(hit.get());
        }
        notifyMouse(*hit, row.op, event);
        if (row.captures && !row.focusFirst)
        {
            setFocus(hit.get());
        }
        return;
    }
}

IceWnd* IceSWndEng::hitTest(const MouseEvent& event) const
{
    const IceVector3 screen = {event.x, event.y, event.z};
    for (IceTaskNode* node = mRootTask->getPrev(); node != mRootTask.get(); node = node->getPrev())
    {
        IceWnd* widget = IceWnd::fromNode(node);
        if (widget == nullptr)
        {
            continue;
        }
        IceWnd* hit = nullptr;
        const IceVector3 local = widget->toLocal(screen);
        widget->forEachHandler([&](IceWnd::IceHandler& h) { h.hitTest(*widget, screen, local, hit); });
        if (hit != nullptr)
        {
            return hit;
        }
    }
    return nullptr;
}

void IceSWndEng::setHovered(IceWnd* widget, const MouseEvent& event)
{
    if (widget == mHovered)
    {
        return;
    }
    if (mHovered != nullptr)
    {
        const IceWnd::SPtr old(mHovered);
        notifyMouse(*old, &IceWnd::IceHandler::onMouseLeave, event);
    }
    mHovered = widget;
    if (widget != nullptr)
    {
        notifyMouse(*widget, &IceWnd::IceHandler::onMouseEnter, event);
    }
}

void IceSWndEng::routeKeys(const std::vector<IceSInputEng::IceKeyEvent>& keys,
                           const std::vector<IceSInputEng::IceTextEvent>& texts)
{
    if (mRootView != nullptr)
    {
        const IceWnd::SPtr root(mRootView);
        for (const IceSInputEng::IceKeyEvent& key : keys)
        {
            if (key.kind == 0)
            {
                root->forEachHandler([&](IceWnd::IceHandler& h) { h.onKeyDown(*root, key); });
            }
        }
    }
    // A handler may close or hide the focus widget; routing stops there.
    const auto focusReady = [this]
    { return mFocus != nullptr && mFocus != mRootView && mFocus->isVisible(); };
    for (const IceSInputEng::IceKeyEvent& key : keys)
    {
        if (!focusReady())
        {
            return;
        }
        if (key.kind == 0)
        {
            const IceWnd::SPtr focus(mFocus);
            focus->forEachHandler([&](IceWnd::IceHandler& h) { h.onKeyDown(*focus, key); });
        }
    }
    for (const IceSInputEng::IceTextEvent& text : texts)
    {
        if (!focusReady())
        {
            return;
        }
        if (text.kind < 0 || text.kind >= static_cast<int32_t>(std::size(kTextOps)))
        {
            continue;
        }
        const TextOp op = kTextOps[text.kind];
        const IceWnd::SPtr focus(mFocus);
        focus->forEachHandler([&](IceWnd::IceHandler& h) { (h.*op)(*focus, text); });
    }
}

template <class F> void IceSWndEng::forEachWidget(F&& visit) const
{
    for (IceTaskNode* node = mRootTask->getNext(); node != mRootTask.get(); node = node->getNext())
    {
        if (IceWnd* widget = IceWnd::fromNode(node))
        {
            visit(*widget);
        }
    }
}

void IceSWndEng::raiseTopmost()
{
    // Topmost widgets come forward here, between the tree walk and the layout, rather than from their own
    // update: a widget moved during the walk takes the walk's position with it, so the walk would pass over
    // the widgets after it, and two topmost widgets would swap places every frame. Raised in their present
    // order, the newest stays in front of the older ones.
    std::vector<IceWnd::SPtr> topmost;
    forEachWidget(
        [&topmost](IceWnd& widget)
        {
            if (widget.isTopmost())
            {
                topmost.emplace_back(&widget);
            }
        });
    for (const IceWnd::SPtr& widget : topmost)
    {
        bringToFront(widget.get());
    }
}

bool IceSWndEng::inTree(const IceWnd& widget) const
{
    const IceTaskNode* node = &widget;
    while (node->hasParent())
    {
        node = node->getParent();
    }
    return node == mRootTask.get();
}

void IceSWndEng::layout()
{
    // The pass runs over the widgets as they were when it began, each held: a handler may take its own
    // widget or any other out of the tree, and the pass goes on with the rest. Widgets that left the tree
    // meanwhile are passed over.
    std::vector<IceWnd::SPtr> widgets;
    forEachWidget([&widgets](IceWnd& widget) { widgets.emplace_back(&widget); });
    for (const IceWnd::SPtr& widget : widgets)
    {
        if (!inTree(*widget))
        {
            continue;
        }
        IceWnd& w = *widget;
        w.forEachHandler([&w](IceWnd::IceHandler& h) { h.onLayout(w); });
        // A widget that went during its own layout is not linked for drawing.
        if (inTree(w))
        {
            w.forEachHandler([&w](IceWnd::IceHandler& h) { h.onDrawPriority(w); });
        }
    }
}

void IceSWndEng::draw()
{
    if (mRootView == nullptr || !mRootView->isVisible())
    {
        return;
    }
    IceSceneGraph::IceSOPass* pass = mRootView->getPass();
    IceSceneGraph::IceSOPassList* list = mRootView->getPassList();
    IceSceneGraph::IceSORenderer* renderer = pass->getRenderer(list->getRendererIndex());
    if (renderer != nullptr && (list->getPassMask() & pass->getPassBit()) != 0)
    {
        renderer->drawObject(pass, *list);
    }
}

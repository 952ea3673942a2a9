#pragma once

#include "engine/core/IceColor.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceTask.h"
#include "engine/platform/IceSInputEng.h"
#include "engine/render/IceGraRes.h"
#include "engine/render/IceRectAllocator.h"
#include "engine/render/IceSOSprite.h"
#include "engine/render/IceSpriteRenderer.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class IceVariant;
class IceWnd;
class IceWndView;

/// Sizes and colours of the widget skin.
struct IceWndTheme
{
    static constexpr int32_t kColorCount = 11;
    /// Colour of the frame title bar.
    static constexpr int32_t kColorTitleBar = 0;
    static constexpr int32_t kColorButtonFace = 2;
    static constexpr int32_t kColorTreeRow = 6;
    /// Frame border lines and the button focus frame.
    static constexpr int32_t kColorBorder = 7;
    /// Clear colour of every view's pass.
    static constexpr int32_t kColorViewClear = 8;
    static constexpr int32_t kColorTreeRowSelected = 9;

    /// Pixels: title-bar height, close-button size, title hit strip.
    float partsSize = 30.0f;
    float spareSize = 20.0f;
    std::array<IceColor, kColorCount> colors = {{
        {0.15f, 0.15f, 0.25f, 1.0f},
        {0.11f, 0.11f, 0.13f, 1.0f},
        {0.15f, 0.15f, 0.25f, 1.0f},
        {0.55f, 0.55f, 0.65f, 0.5f},
        {0.55f, 0.55f, 0.65f, 1.0f},
        {0.15f, 0.15f, 0.25f, 1.0f},
        {0.04f, 0.04f, 0.06f, 1.0f},
        {0.3f, 0.4f, 0.5f, 1.0f},
        {0.11f, 0.11f, 0.13f, 1.0f},
        {0.0f, 0.25f, 0.45f, 1.0f},
        {0.4f, 0.5f, 0.6f, 1.0f},
    }};
    /// Base text size of buttons and message boxes, times the widget's text scale.
    float fontSize = 16.0f;
};

/// The widget toolkit: owns the widget tree under its root view, routes mouse, key and text events to the
/// widgets (pointer capture, hover, keyboard focus), runs every widget's coroutines and the layout pass, and
/// holds the one widget texture whose atlas rectangles are the named skin parts. The game's screen is a view
/// under the root view, and the game's task tree runs inside that view's update, so this service's update is
/// also the game's. Main thread only.
///
/// Widget coordinates: origin at the back buffer's centre, x right, y up, one unit one pixel.
class IceSWndEng : public IceTSingleton<IceSWndEng>
{
public:
    using IceResTexture = IceSGraEng::IceResTexture;
    using IceRect = IceRectAllocator::IceRect;

    /// Side of the square widget texture, pixels.
    static constexpr int32_t kTextureSize = 512;
    /// Mouse event kinds that start a capture; the matching up kind is one more.
    static constexpr int32_t kCaptureLeft = IceSInputEng::IceMouseEvent::kLeftDown;
    static constexpr int32_t kCaptureMiddle = IceSInputEng::IceMouseEvent::kMiddleDown;
    static constexpr int32_t kCaptureRight = IceSInputEng::IceMouseEvent::kRightDown;
    /// The update that warms the font engine: the second, so the first picture is on screen before it and the
    /// program's launch does not wait for it, while the player has had no time to ask for a box.
    static constexpr int32_t kWarmFontsUpdate = 2;
    /// Clear colour of the root view's pass.
    static constexpr IceColor kRootClearColor = {0.1f, 0.1f, 0.1f, 0.0f};

    /// Creates the empty root task and registry and fills the theme; the rest comes with init.
    IceSWndEng();
    /// Releases the sprite renderer, the capture, the atlas, the texture, the registry and the root task
    /// with the whole widget tree.
    ~IceSWndEng() override;
    IceSWndEng(const IceSWndEng&) = delete;
    IceSWndEng& operator=(const IceSWndEng&) = delete;

    /// Fills the service's start-up row and gives the application's frames their widget calls.
    static void install();

    /// Once, in the first frame after its begin-scene command: the sprite renderer, the widget texture (its
    /// creation and a clearing write recorded), the built-in skin parts and the root view.
    void init();
    /// Once a frame inside the application's update: screen size, mouse routing, key and text routing,
    /// the widget tree walk, the topmost widgets to the front, the layout pass. The update numbered
    /// kWarmFontsUpdate first makes the font engine do its first layout.
    void update();
    /// Records the whole picture: the root view's pass list drawn by its pass's renderer.
    void draw();

    /// Places a width × height block of 32-bit pixels (bytes blue, green, red, alpha; top row first) in
    /// the widget texture and registers its rectangle under the name, replacing an earlier one of that name.
    /// Null, and nothing registered, when the atlas has no room or the block is empty. The pixels are
    /// copied; the write is recorded, and lost like any record when the command buffer is full.
    IceRect* addTexture(const IceVariant& name, const uint8_t* pixels, int32_t width, int32_t height);
    /// As addTexture, for pixels with red and blue in the other order.
    IceRect* addTextureSwapRB(const IceVariant& name, const uint8_t* pixels, int32_t width, int32_t height);
    /// The registered rectangle, or null.
    IceRect* findTexture(const IceVariant& name) const;

    /// Moves the widget's top-level ancestor (the one directly under the root view) to the end of the root
    /// view's children, so it is drawn last and hit first, without counting as removed; returns it. The root
    /// view, and a widget outside the root view's tree, come back unmoved.
    IceWnd* bringToFront(IceWnd* widget);
    /// Brings the widget's top-level to the front and focuses the widget when a handler accepts the focus,
    /// else the top-level's last focused widget; then tells the whole top-level subtree.
    void setFocus(IceWnd* widget);
    /// Focuses the first widget of the subtree (pre-order) that accepts the focus; null clears the focus.
    void focusFirst(IceWnd* widget);

    IceTask* getRootTask() const { return mRootTask.get(); }
    IceWndView* getRootView() const { return mRootView; }
    const IceSOSprite::IceSORendererSprite::SPtr& getSpriteRenderer() const { return mSpriteRenderer; }
    IceResTexture* getTexture() const;
    const IceWndTheme& getTheme() const { return mTheme; }
    IceWnd* getCapture() const { return mCapture.get(); }
    int32_t getCaptureButton() const { return mCaptureButton; }
    IceWnd* getHovered() const { return mHovered; }
    IceWnd* getFocus() const { return mFocus; }
    /// Back-buffer size seen by the last update; 0 before it.
    float getScreenWidth() const { return mScreenWidth; }
    float getScreenHeight() const { return mScreenHeight; }

    /// For IceWnd::onDetach: a widget leaving the tree stops being hovered or focused.
    void forgetWidget(const IceWnd* widget);

private:
    void registerBuiltInParts();
    /// Makes the font engine do its first layout now.
    void warmFonts();
    void readScreenSize();
    void routeMouse(const IceSInputEng::IceMouseEvent& event);
    void routeKeys(const std::vector<IceSInputEng::IceKeyEvent>& keys,
                   const std::vector<IceSInputEng::IceTextEvent>& texts);
    /// The widget under the point: the first, in reverse walk order, that a handler reports.
    IceWnd* hitTest(const IceSInputEng::IceMouseEvent& event) const;
    void setHovered(IceWnd* widget, const IceSInputEng::IceMouseEvent& event);
    void moveFocus(IceWnd* widget);
    /// Brings every widget with the topmost byte to the front, in walk order.
    void raiseTopmost();
    /// Every widget of the tree after the root task, in walk order.
    template <class F> void forEachWidget(F&& visit) const;
    /// The widget's chain of parents ends at the root task.
    bool inTree(const IceWnd& widget) const;
    void layout();

    IceTask::SPtr mRootTask;
    std::map<uint32_t, IceRect::SPtr> mTextures;
    IceResTexture::SPtr mTexture;
    IceRectAllocator::SPtr mAtlas;
    IceWndTheme mTheme;
    IceTSharedPointer<IceWnd> mCapture;
    IceWnd* mHovered = nullptr;
    IceWnd* mFocus = nullptr;
    IceWndView* mRootView = nullptr;
    float mScreenWidth = 0.0f;
    float mScreenHeight = 0.0f;
    int32_t mCaptureButton = 0;
    /// Updates run so far, counted up to kWarmFontsUpdate.
    int32_t mUpdates = 0;
    IceSOSprite::IceSORendererSprite::SPtr mSpriteRenderer;
};

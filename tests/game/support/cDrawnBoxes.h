#pragma once

// Where things are drawn, in the logical screen's pixels (400 × 240, origin at its centre, y up), read from
// what draws them: the sprites of a work's sprite sequences through their world matrices, or the lit pixels
// of a kept picture. Tests of the front end and the HUD check with them that words stand inside their strips
// and boxes and that no part of a screen is drawn over another.

#include "engine/core/IceTaskNode.h"
#include "tests/game/support/cRoadRunner.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// A rectangle of the logical screen, edges in pixels.
struct cScreenBox
{
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;

    /// Whether the two share any area (touching edges do not count).
    bool overlaps(const cScreenBox& other) const;
    /// Whether `inner` lies inside this box, `slack` pixels of it allowed outside on each side.
    bool holds(const cScreenBox& inner, float slack = 0.0f) const;
    /// The smallest box around both.
    cScreenBox joined(const cScreenBox& other) const;
    std::string text() const;
};

/// The box around every visible sprite that the sequences under `root` (itself and its whole task subtree)
/// draw this frame: each sprite's mesh through its world matrix. None when nothing under it is drawn.
std::optional<cScreenBox> drawnBox(const IceTaskNode& root);

/// The works of class W in the task subtree of `root` (itself included), in walk order.
template <class W> std::vector<const W*> worksUnder(const IceTaskNode& root)
{
    std::vector<const W*> found;
    const IceTaskNode* end = root.getLast()->getNext();
    for (const IceTaskNode* node = &root; node != end; node = node->getNext())
    {
        if (const auto* work = dynamic_cast<const W*>(node))
        {
            found.push_back(work);
        }
    }
    return found;
}

/// Menu words are white or nearly: brighter than every strip, frame and wallpaper behind them.
constexpr uint32_t kWordInkLevel = 600;
/// A help line ends its fade-in on the palette's grey (115 a channel) where its strip's in motion is over
/// before the fade: still brighter than the insides of the strips, their bands and the wallpapers.
constexpr uint32_t kHelpInkLevel = 300;
/// Pixels above and below a strip in which a line cut by it, or standing half out of it, would show.
constexpr float kStripMargin = 8.0f;
/// The help strip's frame: lines 2 pixels wide on its edges, as bright as grey words.
constexpr float kStripRim = 3.0f;
/// The least room between a help line's words and its strip's frame at either end.
constexpr float kStripSideGap = 4.0f;

/// Checks on a road's picture that the words of `box` are drawn inside it: ink brighter than `level` lies in
/// the box, and none of it within `margin` pixels above or below the box (a line cut by its strip, or half
/// out of its box, leaves ink there). The ink of `beside` (what stands next to the box on purpose, as a
/// list's scroll arrow) is not counted; the words are looked for `rim` pixels in from the box's edges (a
/// frame drawn on them is no words). `what` names the box in a failure.
void expectWordsInside(const cRoadRunner::cShot& shot, const cScreenBox& box, uint32_t level, float margin,
                       const std::string& what, const std::vector<cScreenBox>& beside = {}, float rim = 0.0f);
/// The same for a help line in its strip: grey words (kHelpInkLevel) inside the strip's frame (its rim of
/// kStripRim pixels is the frame, no words), none of them within kStripMargin above or below it, and none
/// within kStripSideGap of the frame at either end.
void expectHelpLineInside(const cRoadRunner::cShot& shot, const cScreenBox& strip, const std::string& what,
                          const std::vector<cScreenBox>& beside = {});

/// The help strip of the scene on top of the main scene stack (its help line's strip, as drawn now); none
/// without one.
std::optional<cScreenBox> topSceneHelpStrip();

/// A kept picture of the screen (red, green, blue, alpha bytes, top row first) and the logical screen in it:
/// the 400 × 240 area scaled to fit and centred, as the program draws it.
class cScreenPicture
{
public:
    cScreenPicture(int32_t width, int32_t height, const std::vector<uint8_t>& rgba);

    /// Pixels inside `box` whose red, green and blue add up to more than `level` (0..765): ink brighter
    /// than what it stands on.
    int32_t inkIn(const cScreenBox& box, uint32_t level) const;
    /// The box around the pixels brighter than `level` inside `area` and outside each of `skipped`; none
    /// when there are none.
    std::optional<cScreenBox> inkBox(const cScreenBox& area, uint32_t level,
                                     const std::vector<cScreenBox>& skipped = {}) const;

private:
    bool bright(int32_t x, int32_t y, uint32_t level) const;
    /// The picture's pixel columns and rows that cover `box`, clamped to the picture.
    void span(const cScreenBox& box, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const;

    int32_t mWidth;
    int32_t mHeight;
    const std::vector<uint8_t>& mRgba;
    float mScale;
    float mOriginX;
    float mOriginY;
};

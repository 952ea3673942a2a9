/*
 * Measures where things are drawn, in logical screen pixels, from two sources: sprite meshes sent
 * through their world matrices, and pixels of a kept RGBA picture mapped back through the
 * picture's scale and centre. `cScreenBox` carries the rectangle arithmetic both use, and
 * `drawnBox` walks a task subtree joining every visible sprite vertex. `cScreenPicture` turns
 * boxes into pixel ranges and counts or bounds the pixels above a brightness level. The `expect…`
 * helpers build gtest expectations on a shot from those, and `topSceneHelpStrip` measures the top
 * scene's guide window with `drawnBox`.
 */
#include "tests/game/support/cDrawnBoxes.h"

#include "engine/core/IceMatrix.h"
#include "engine/core/IceTaskNode.h"
#include "engine/render/IceMeshSet.h"
#include "engine/render/IceSOSprite.h"
#include "engine/world/IceObjSeq.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/sApplication.h"
#include "game/sub/cSubGuide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace
{
// The picture's scale is the smaller of width/400 and height/240, so the whole logical screen
// fits: an 800 × 600 picture gives min(2, 2.5) = 2, an 800 × 480 area centred with 60 rows above
// and below.
constexpr float kLogicalWidth = 400.0f;
constexpr float kLogicalHeight = 240.0f;
} // namespace

bool cScreenBox::overlaps(const cScreenBox& other) const
{
    // Strict comparisons: boxes that only share an edge, as neighbouring pixel squares from
    // `inkBox` do, do not overlap.
    return left < other.right && other.left < right && bottom < other.top && other.bottom < top;
}

bool cScreenBox::holds(const cScreenBox& inner, float slack) const
{
    return inner.left >= left - slack && inner.right <= right + slack && inner.bottom >= bottom - slack &&
           inner.top <= top + slack;
}

cScreenBox cScreenBox::joined(const cScreenBox& other) const
{
    return {std::min(left, other.left), std::min(bottom, other.bottom), std::max(right, other.right),
            std::max(top, other.top)};
}

std::string cScreenBox::text() const
{
    std::ostringstream out;
    out << "x " << left << ".." << right << ", y " << bottom << ".." << top;
    return out.str();
}

std::optional<cScreenBox> drawnBox(const IceTaskNode& root)
{
    std::optional<cScreenBox> box;
    // The walk stops at the node after the root's last node, so following `getNext` from the root
    // visits the root and the nodes after it up to that last one, in order.
    const IceTaskNode* end = root.getLast()->getNext();
    for (const IceTaskNode* node = &root; node != end; node = node->getNext())
    {
        const auto* seq = dynamic_cast<const IceObjSeq*>(node);
        if (seq == nullptr)
        {
            continue;
        }
        for (const IceObjSeq::IceNode* part : seq->getCurrentNodes())
        {
            const IceSOSprite* sprite = part != nullptr ? part->getSprite() : nullptr;
            const IceMeshSet::Mesh* mesh = sprite != nullptr ? sprite->getMesh() : nullptr;
            // Parts without a sprite or mesh, hidden sprites and sprites whose colour alpha is
            // zero or less draw nothing and add nothing to the box.
            if (mesh == nullptr || !sprite->isVisible() || sprite->getModColor().a <= 0.0f)
            {
                continue;
            }
            for (uint32_t n = 0; n < mesh->vertexCount; ++n)
            {
                const IceMeshSet::Vertex v = mesh->vertex(n);
                // Mesh vertices are flat, so each is transformed with z 0 and only x and y are
                // kept; every vertex widens the box, which is not clipped to the screen.
                const IceVector3 p = sprite->getWorldMatrix().transformCoord({v.x, v.y, 0.0f});
                const cScreenBox point{p.x, p.y, p.x, p.y};
                box = box ? box->joined(point) : point;
            }
        }
    }
    return box;
}

// The picture keeps a reference to `rgba`, not a copy, so it must not outlive the vector it was
// made from; here it always lives inside a call that has the shot.
cScreenPicture::cScreenPicture(int32_t width, int32_t height, const std::vector<uint8_t>& rgba)
    : mWidth(width), mHeight(height), mRgba(rgba),
      mScale(
          std::min(static_cast<float>(width) / kLogicalWidth, static_cast<float>(height) / kLogicalHeight)),
      mOriginX(static_cast<float>(width) / 2.0f), mOriginY(static_cast<float>(height) / 2.0f)
{
}

bool cScreenPicture::bright(int32_t x, int32_t y, uint32_t level) const
{
    // Four bytes a pixel, rows top first; alpha is not read, and an index past the data counts as
    // not bright.
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x)) * 4;
    // The sum runs 0..765; the palette's grey of 115 a channel adds up to 345, which passes
    // `kHelpInkLevel` (300).
    return at + 2 < mRgba.size() && static_cast<uint32_t>(mRgba[at]) + mRgba[at + 1] + mRgba[at + 2] > level;
}

void cScreenPicture::span(const cScreenBox& box, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const
{
    // Pixels whose centres lie inside the box.
    x0 = std::max(0, static_cast<int32_t>(std::ceil(mOriginX + box.left * mScale - 0.5f)));
    // x maps to column originX + x·scale and y is flipped to rows counted downwards; ceil(v − 0.5)
    // is the first pixel whose centre i + 0.5 reaches v, and the end is exclusive. At scale 1 in a
    // 400-wide picture, left −10 gives ceil(189.5) = 190 and right 10 gives 210, so columns
    // 190..209: 20 pixels for a 20-wide box.
    x1 = std::min(mWidth, static_cast<int32_t>(std::ceil(mOriginX + box.right * mScale - 0.5f)));
    y0 = std::max(0, static_cast<int32_t>(std::ceil(mOriginY - box.top * mScale - 0.5f)));
    y1 = std::min(mHeight, static_cast<int32_t>(std::ceil(mOriginY - box.bottom * mScale - 0.5f)));
}

int32_t cScreenPicture::inkIn(const cScreenBox& box, uint32_t level) const
{
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    span(box, x0, y0, x1, y1);
    int32_t count = 0;
    for (int32_t y = y0; y < y1; ++y)
    {
        for (int32_t x = x0; x < x1; ++x)
        {
            count += bright(x, y, level) ? 1 : 0;
        }
    }
    return count;
}

std::optional<cScreenBox> cScreenPicture::inkBox(const cScreenBox& area, uint32_t level,
                                                 const std::vector<cScreenBox>& skipped) const
{
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    span(area, x0, y0, x1, y1);
    std::optional<cScreenBox> box;
    for (int32_t y = y0; y < y1; ++y)
    {
        for (int32_t x = x0; x < x1; ++x)
        {
            if (!bright(x, y, level))
            {
                continue;
            }
            // The pixel's own square, back in the logical screen's pixels.
            const cScreenBox pixel{
                (static_cast<float>(x) - mOriginX) / mScale, (mOriginY - static_cast<float>(y + 1)) / mScale,
                (static_cast<float>(x + 1) - mOriginX) / mScale, (mOriginY - static_cast<float>(y)) / mScale};
            // A pixel is dropped only when its square overlaps a skipped box; a pixel just
            // touching a skipped box's edge still counts.
            if (std::none_of(skipped.begin(), skipped.end(),
                             [&pixel](const cScreenBox& other) { return other.overlaps(pixel); }))
            {
                box = box ? box->joined(pixel) : pixel;
            }
        }
    }
    return box;
}

void expectWordsInside(const cRoadRunner::cShot& shot, const cScreenBox& box, uint32_t level, float margin,
                       const std::string& what, const std::vector<cScreenBox>& beside, float rim)
{
    const cScreenPicture picture(shot.width, shot.height, shot.rgba);
    // The words must show in the box shrunk by `rim` on every side, so a frame drawn on the edges
    // alone does not pass.
    const cScreenBox inside{box.left + rim, box.bottom + rim, box.right - rim, box.top - rim};
    EXPECT_GT(picture.inkIn(inside, level), 0)
        << what << ": no words in " << inside.text() << " of " << shot.file;
    // Only the top and bottom are widened: ink beyond the box's left or right edge is not looked
    // for here. Ink anywhere in `around`, the rim included, must then lie within the box with half
    // a pixel of slack.
    const cScreenBox around{box.left, box.bottom - margin, box.right, box.top + margin};
    if (const std::optional<cScreenBox> ink = picture.inkBox(around, level, beside))
    {
        // Half a pixel for the picture's own rounding of the logical screen.
        EXPECT_TRUE(box.holds(*ink, 0.5f))
            << what << ": words at " << ink->text() << " out of " << box.text() << " in " << shot.file;
    }
}

void expectHelpLineInside(const cRoadRunner::cShot& shot, const cScreenBox& strip, const std::string& what,
                          const std::vector<cScreenBox>& beside)
{
    expectWordsInside(shot, strip, kHelpInkLevel, kStripMargin, what, beside, kStripRim);
    const cScreenPicture picture(shot.width, shot.height, shot.rgba);
    const cScreenBox inside{strip.left + kStripRim, strip.bottom + kStripRim, strip.right - kStripRim,
                            strip.top - kStripRim};
    // This ink box is taken inside the frame only, so the frame's own lines do not count against
    // the side gap.
    if (const std::optional<cScreenBox> ink = picture.inkBox(inside, kHelpInkLevel, beside))
    {
        // A line laid out wider than its room runs up to the frame and is cut there.
        EXPECT_GE(ink->left - inside.left, kStripSideGap)
            << what << ": words at " << ink->text() << " against the left of " << inside.text() << " in "
            << shot.file;
        EXPECT_GE(inside.right - ink->right, kStripSideGap)
            << what << ": words at " << ink->text() << " against the right of " << inside.text() << " in "
            << shot.file;
    }
}

std::optional<cScreenBox> topSceneHelpStrip()
{
    const sApplication* app = sApplication::instance();
    // Each link may be missing: no application, no scene manager or an empty stack all give none.
    const cSceneManager* scenes = app != nullptr ? app->getMainSceneManager() : nullptr;
    const cScene* scene = scenes != nullptr ? scenes->getTopScene() : nullptr;
    if (scene == nullptr)
    {
        return std::nullopt;
    }
    // The first guide found in walk order that has a window decides the answer; its `drawnBox` may
    // itself be none when the window draws nothing visible.
    for (const cSubGuide* guide : worksUnder<cSubGuide>(*scene))
    {
        if (guide->window)
        {
            return drawnBox(*guide->window);
        }
    }
    return std::nullopt;
}

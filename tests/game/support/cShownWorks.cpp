/*
 * Checks that a kept picture shows given works. Each work's attack and body hit boxes are placed
 * in the world as the hit pass does and merged into one box. That box is shifted by the camera and
 * clipped to the logical screen, and the pixels under it are compared with the picture's most
 * common colour. expectShown drives this chain for each work. backgroundOf and screenShareOf
 * sample the whole screen on a grid of 2, and backgroundShare samples every logical pixel of one
 * box.
 */
#include "tests/game/support/cShownWorks.h"

#include "engine/core/IceMatrix.h"
#include "engine/world/IceSHitEng.h"
#include "game/actor/cHitWork.h"
#include "game/framework/sApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

namespace
{
float axisLength(const IceVector3& v)
{
    // Length of a matrix row, used as the scale that row applies along its axis.
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

/// Half the logical screen.
constexpr float kHalfWidth = sApplication::kScreenWidth / 2.0f;
constexpr float kHalfHeight = sApplication::kScreenHeight / 2.0f;
} // namespace

// A null work gives null hits, which expectShown reports as gone.
cShownWorks::cShown::cShown(std::string what, const cHitWork* work)
    : what(std::move(what)), hits(work != nullptr ? &work->getHitParams() : nullptr)
{
}

std::optional<cShownWorks::cBox> cShownWorks::worldBoxOf(const IceSHitEng::IceHitParams& hits)
{
    const IceSHitEng::IceHitTables* tables = IceSHitEng::instance()->getTables();
    std::optional<cBox> joined;
    const auto add = [&](const std::vector<IceSHitEng::IceBoxSet>& sets)
    {
        for (const IceSHitEng::IceBoxSet& set : sets)
        {
            // As the hit pass places a box: the centre through the set's transform, the size by its axes.
            IceMatrix matrix;
            matrix.setIdentity();
            if (set.source != nullptr)
            {
                // Without a source the matrix stays identity and the box centres are used as they
                // are; without tables the accumulation gets a null root.
                set.source->accumulateMatrix(tables != nullptr ? tables->hitRoot : nullptr, matrix);
            }
            // Only the X and Y row lengths scale the size, so the extents stay axis-aligned; e.g.
            // width 20 under a row 0 of length 2 gives a half-width of 20.
            const float scaleX = axisLength(matrix.getRow(0));
            const float scaleY = axisLength(matrix.getRow(1));
            for (uint32_t i = 0; set.boxes != nullptr && i < set.count; ++i)
            {
                const IceSHitEng::IceHitBox& box = set.boxes[i];
                const IceVector3 centre = matrix.transformCoord(
                    IceVector3(static_cast<float>(box.centerX), static_cast<float>(box.centerY), 0.0f));
                const float w = static_cast<float>(box.width) * scaleX / 2.0f;
                const float h = static_cast<float>(box.height) * scaleY / 2.0f;
                const cBox placed{centre.x - w, centre.y - h, centre.x + w, centre.y + h};
                // The first placed box starts the union and each later one widens it, so sets with
                // no boxes, or null boxes, leave the result empty.
                joined = !joined ? placed
                                 : cBox{std::min(joined->left, placed.left), std::min(joined->bottom, placed.bottom),
                                        std::max(joined->right, placed.right), std::max(joined->top, placed.top)};
            }
        }
    };
    add(hits.attackBoxSets);
    add(hits.bodyBoxSets);
    return joined;
}

std::optional<cShownWorks::cBox> cShownWorks::onScreen(const cBox& world, const IceVector3& camera)
{
    // World minus camera, clamped to ±half the screen; e.g. world x 150..250 with camera x 0
    // becomes 150..200 on the 400-wide screen.
    const cBox seen{std::max(world.left - camera.x, -kHalfWidth), std::max(world.bottom - camera.y, -kHalfHeight),
                    std::min(world.right - camera.x, kHalfWidth), std::min(world.top - camera.y, kHalfHeight)};
    // Less than one logical pixel in either direction counts as off screen, including a box wholly
    // outside, whose clipped right falls below its left.
    if (seen.right - seen.left < 1.0f || seen.top - seen.bottom < 1.0f)
    {
        return std::nullopt;
    }
    return seen;
}

uint32_t cShownWorks::backgroundOf(const cPixelAt& pixelAt)
{
    std::map<uint32_t, int32_t> counts;
    // Sample points sit half a pixel in and step by 2 each way, so one pixel in four votes.
    for (float y = -kHalfHeight + 0.5f; y < kHalfHeight; y += 2.0f)
    {
        for (float x = -kHalfWidth + 0.5f; x < kHalfWidth; x += 2.0f)
        {
            ++counts[pixelAt(x, y)];
        }
    }
    // On a tie max_element keeps the first entry, i.e. the lowest colour, because the map is
    // ordered by colour; with no samples the result is 0.
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most != counts.end() ? most->first : 0u;
}

double cShownWorks::screenShareOf(const cPixelAt& pixelAt, std::span<const uint32_t> colours)
{
    int64_t all = 0;
    int64_t found = 0;
    for (float y = -kHalfHeight + 0.5f; y < kHalfHeight; y += 2.0f)
    {
        for (float x = -kHalfWidth + 0.5f; x < kHalfWidth; x += 2.0f)
        {
            ++all;
            found += std::find(colours.begin(), colours.end(), pixelAt(x, y)) != colours.end() ? 1 : 0;
        }
    }
    // Returns 0 when nothing was sampled.
    return all > 0 ? static_cast<double>(found) / static_cast<double>(all) : 0.0;
}

double cShownWorks::backgroundShare(const cBox& screen, const cPixelAt& pixelAt, uint32_t background)
{
    int64_t all = 0;
    int64_t plain = 0;
    // Starting from floor plus 0.5 samples the centre of every pixel the box touches even partly;
    // e.g. bottom 3.7, top 6 samples y 3.5, 4.5 and 5.5.
    for (float y = std::floor(screen.bottom) + 0.5f; y < screen.top; y += 1.0f)
    {
        for (float x = std::floor(screen.left) + 0.5f; x < screen.right; x += 1.0f)
        {
            ++all;
            plain += pixelAt(x, y) == background ? 1 : 0;
        }
    }
    // A box that covers no pixel centre counts as all background, 1.0, which fails the
    // expectation.
    return all > 0 ? static_cast<double>(plain) / static_cast<double>(all) : 1.0;
}

void cShownWorks::expectShown(const std::vector<cShown>& shown, const IceVector3& camera, const cPixelAt& pixelAt,
                              const std::string& picture)
{
    // The background is found once, before the loop, so every work is judged against the same
    // colour.
    const uint32_t background = backgroundOf(pixelAt);
    for (const cShown& s : shown)
    {
        SCOPED_TRACE(picture + ": " + s.what);
        // An ASSERT failure returns from this function, so the works after a failing one are not
        // checked.
        ASSERT_NE(s.hits, nullptr) << "is gone";
        const std::optional<cBox> world = worldBoxOf(*s.hits);
        ASSERT_TRUE(world.has_value()) << "has no boxes to find it by";
        const std::optional<cBox> seen = onScreen(*world, camera);
        ASSERT_TRUE(seen.has_value()) << "stands off screen, at x " << world->left << "-" << world->right
                                      << ", y " << world->bottom << "-" << world->top;
        char colour[8];
        // Only the low 24 bits are printed: six hex digits and the terminator fit in eight bytes.
        std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(background & 0xFFFFFFu));
        // Strictly more than half background fails; exactly half passes.
        EXPECT_LE(backgroundShare(*seen, pixelAt, background), 0.5)
            << "its box on the screen (x " << seen->left << "-" << seen->right << ", y " << seen->bottom << "-"
            << seen->top << ") is mostly the background's colour " << colour;
    }
}

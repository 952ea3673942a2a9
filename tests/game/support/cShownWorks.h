#pragma once

// Whether a kept picture shows the works it is named for. The data set draws every actor as a board the size
// of its hit boxes, standing where they stand, so a work is in the picture when most of the pixels its boxes
// cover on the screen differ from the picture's background; a work hidden behind the map, drawn elsewhere or
// not drawn at all leaves them background.

#include "engine/core/IceVector3.h"
#include "engine/world/IceSHitEng.h"
#include "engine/world/IceSceneContext.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class cHitWork;

namespace cShownWorks
{
/// A box of the world, or of the logical 400 × 240 screen (origin at its centre); y up in both.
struct cBox
{
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
};

/// A picture's colour (0xRRGGBB) under a point of the logical screen.
using cPixelAt = std::function<uint32_t(float x, float y)>;

/// What the picture must show: the hit boxes of a work or of a part, and what the failure calls it.
struct cShown
{
    cShown(std::string what, const cHitWork* work);
    cShown(std::string what, const IceSHitEng::IceHitParams* hits) : what(std::move(what)), hits(hits) {}

    std::string what;
    /// Null for a work that is gone.
    const IceSHitEng::IceHitParams* hits = nullptr;
};

/// The union of the set's attack and body boxes in the world, as the hit pass places them; none without
/// boxes.
std::optional<cBox> worldBoxOf(const IceSHitEng::IceHitParams& hits);
/// The world box as a camera centred on `camera` shows it, cut to the logical screen; none when it is off
/// screen.
std::optional<cBox> onScreen(const cBox& world, const IceVector3& camera);
/// The colour most pixels of the logical screen have: the room's air, which most of a fight's picture is.
uint32_t backgroundOf(const cPixelAt& pixelAt);
/// The share of the box's pixels (one a logical pixel) whose colour is `background`.
double backgroundShare(const cBox& screen, const cPixelAt& pixelAt, uint32_t background);
/// The share of the logical screen's pixels (one in four, on a grid of 2) whose colour is one of `colours`.
double screenShareOf(const cPixelAt& pixelAt, std::span<const uint32_t> colours);

/// The works of class W under scene layer `layer` of `context` that have not asked to go, in the layer's
/// order; none without the context or layer.
template <class W> std::vector<W*> liveOnLayer(const IceSceneContext* context, int32_t layer)
{
    std::vector<W*> out;
    const IceSceneTaskRoot* root = context != nullptr ? context->getLayer(layer) : nullptr;
    if (root == nullptr)
    {
        return out;
    }
    for (const auto& child : root->getChildren())
    {
        if (auto* work = dynamic_cast<W*>(child.get()); work != nullptr && !work->isEndRequested())
        {
            out.push_back(work);
        }
    }
    return out;
}

/// The first of them; null without one.
template <class W> W* findOnLayer(const IceSceneContext* context, int32_t layer)
{
    const std::vector<W*> live = liveOnLayer<W>(context, layer);
    return live.empty() ? nullptr : live.front();
}

/// The same on the current scene.
template <class W> W* findOnLayer(int32_t layer)
{
    return findOnLayer<W>(IceSSceneContext::current(), layer);
}

/// Fails the test, naming each, for every work of `shown` that is gone, has no boxes, stands off screen or
/// leaves more than half of its box the background's colour, with the camera centred on `camera`.
void expectShown(const std::vector<cShown>& shown, const IceVector3& camera, const cPixelAt& pixelAt,
                 const std::string& picture);
} // namespace cShownWorks

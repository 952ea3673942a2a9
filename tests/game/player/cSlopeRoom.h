#pragma once

// The slope room of the player's tests: one hill for each family of slope shapes, side by side on a floor
// whose top is at y 16. Each hill rises two chips (32 pixels) by its rising-right shapes in order (a row of
// them a chip), stands as a plateau three chips wide at y 48 and comes down again by the mirrored shapes
// (17-31), with full blocks under every slope; three flat chips lie before, between and after the hills.
// Walking right goes up shapes 1-15 and down 17-31; walking left the other way round.

#include "engine/core/IceVector3.h"
#include "engine/world/IceScroll.h"
#include "game/actor/cCellMove.h"
#include "game/player/cPlBase.h"
#include "tests/game/support/cRoomRunner.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace cSlopeRoom
{
/// The families: the shapes that rise one chip height together, from the bottom.
inline const std::vector<std::vector<uint32_t>> kFamilies = {
    {1}, {2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11, 12, 13, 14, 15}};
/// The mirror of a rising-right shape.
constexpr uint32_t kMirror = 16;
constexpr int32_t kFlat = 3;
constexpr int32_t kPlateau = 3;
constexpr int32_t kRows = 8;
constexpr float kFloorY = 16.0f;
constexpr float kPlateauY = 48.0f;

/// The legend character of a slope shape: 'a' on for 1-15, 'A' on for 17-31 (given, they replace the
/// runner's letters for stairs and mud, which the room does not use).
inline char tileOf(uint32_t shape)
{
    return shape < kMirror ? static_cast<char>('a' + shape - 1)
                           : static_cast<char>('A' + shape - kMirror - 1);
}

/// Gives the room runner every slope shape's tile.
inline void addTiles(cRoomRunner& runner)
{
    for (uint32_t shape = 1; shape < 2 * kMirror; ++shape)
    {
        if (shape != kMirror)
        {
            runner.tile(tileOf(shape), shape);
        }
    }
}

/// The room's rows, top row first.
inline std::vector<std::string> rows()
{
    int32_t width = kFlat;
    for (const std::vector<uint32_t>& family : kFamilies)
    {
        width += 4 * static_cast<int32_t>(family.size()) + kPlateau + kFlat;
    }
    std::vector<std::string> out(kRows, std::string(static_cast<size_t>(width), '.'));
    const auto at = [&](int32_t column, int32_t row) -> char& { return out[kRows - 1 - row][column]; };
    for (int32_t c = 0; c < width; ++c)
    {
        at(c, 0) = '#';
    }
    int32_t column = kFlat;
    for (const std::vector<uint32_t>& family : kFamilies)
    {
        const auto n = static_cast<int32_t>(family.size());
        const int32_t top = column + 4 * n + kPlateau;
        for (int32_t row = 1; row <= 2; ++row)
        {
            // Up: the row's slopes, then blocks to the plateau's end; down: blocks, then the mirrored slopes.
            const int32_t upFrom = column + (row - 1) * n;
            const int32_t downFrom = top - 2 * n + (2 - row) * n;
            for (int32_t k = 0; k < n; ++k)
            {
                at(upFrom + k, row) = tileOf(family[static_cast<size_t>(k)]);
                at(downFrom + k, row) = tileOf(family[static_cast<size_t>(n - 1 - k)] + kMirror);
            }
            for (int32_t c = upFrom + n; c < downFrom; ++c)
            {
                at(c, row) = '#';
            }
        }
        column = top + kFlat;
    }
    return out;
}

/// The room's width, pixels.
inline float width()
{
    return cRoomRunner::kChip * static_cast<float>(rows().front().size());
}

/// The shape of the slope whose surface the point stands on, 0 on a flat top or in the air.
inline uint32_t shapeUnder(const IceVector3& feet)
{
    const IceScroll* scroll = cCellMove::currentScroll();
    const uint32_t shape =
        scroll != nullptr ? cCellMove::shapeOf(scroll->getChipAttr({feet.x, feet.y - 1.0f, feet.z})) : 0u;
    return shape == cCellMove::kShapeSolid ? 0u : shape;
}

/// Whether feet at the point stand on the map's surface: the point free, the pixel under it solid.
inline bool onSurface(const IceVector3& feet)
{
    const IceScroll* scroll = cCellMove::currentScroll();
    return scroll != nullptr && cCellMove::shapeOf(scroll->getChipAttr(feet)) == 0 &&
           cCellMove::shapeOf(scroll->getChipAttr({feet.x, feet.y - 1.0f, feet.z})) != 0;
}

/// What a walk over the hills met: each slope walked, as "<shape> up|down", and each frame that went wrong.
struct cWalk
{
    std::set<std::string> walked;
    std::vector<std::string> faults;
    bool arrived = false;
};

/// Holds `button` (the runner's logical button) until the player's x passes `to`, at most `limit` frames,
/// calling `eachFrame` before every frame. Every frame the player must stand on ground with its feet on the
/// map's surface and have moved `speed` pixels along x: a slope that stops, lifts or drops it is a fault.
inline cWalk walk(cRoomRunner& runner, cPlBase& player, int32_t button, float to, float speed, int32_t limit,
                  const std::function<void()>& eachFrame = {})
{
    cWalk out;
    const float sign = to > player.getPos().x ? 1.0f : -1.0f;
    runner.script(runner.frame() + 1, button, cRoomRunner::cAction::kHold);
    IceVector3 last = player.getPos();
    for (int32_t f = 0; f < limit && !out.arrived; ++f)
    {
        if (eachFrame)
        {
            eachFrame();
        }
        runner.step(1);
        const IceVector3 now = player.getPos();
        out.arrived = (now.x - to) * sign >= 0.0f;
        const uint32_t shape = shapeUnder(now);
        const std::string where = "frame " + std::to_string(f) + " at " + std::to_string(now.x) + ", " +
                                  std::to_string(now.y) + " shape " + std::to_string(shape);
        // The first frame turns the player and starts the walk.
        if (f > 0 && std::fabs((now.x - last.x) * sign - speed) > 1e-3f)
        {
            out.faults.push_back(where + ": moved " + std::to_string(now.x - last.x));
        }
        if (!player.isOnGround() || !onSurface(now))
        {
            out.faults.push_back(where + (player.isOnGround() ? ": off the surface" : ": in the air"));
        }
        if (shape != 0 && now.y != last.y)
        {
            out.walked.insert(std::to_string(shape) + (now.y > last.y ? " up" : " down"));
        }
        last = now;
    }
    runner.script(runner.frame() + 1, button, cRoomRunner::cAction::kRelease);
    runner.step(1);
    return out;
}

/// Every shape that walking toward `sign` (+1 right, −1 left) climbs, and every one it descends.
inline std::set<std::string> slopesOfAWalk(float sign)
{
    std::set<std::string> out;
    for (const std::vector<uint32_t>& family : kFamilies)
    {
        for (const uint32_t shape : family)
        {
            out.insert(std::to_string(shape) + (sign > 0.0f ? " up" : " down"));
            out.insert(std::to_string(shape + kMirror) + (sign > 0.0f ? " down" : " up"));
        }
    }
    return out;
}
} // namespace cSlopeRoom

#pragma once

#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/gimmick/cGmkWork.h"

#include <cstdint>

/// An invisible one-way gate. When the player enters its column, the player's demo walk target is set a
/// few pixels beyond it; once that walk is done (at once for a player not under demo control) a wall closes
/// behind, so the player cannot go back. The flags byte is the direction: 0 lets the player through to the
/// right and closes on the left, 1 through to the left and closes on the right.
class cGmk51 : public cGmkWork
{
public:
    static constexpr int32_t kIndex = 37;
    static constexpr uint32_t kType = kKindGimmick << 16 | kIndex;
    static constexpr int32_t kLayer = 2;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr uint32_t kDirectionRight = 0;
    static constexpr uint32_t kDirectionLeft = 1;
    /// The column's height without a ceiling within reach, pixels: as far as the ceiling probe looks.
    static constexpr float kOpenHeight = 400.0f;
    /// Chips the ceiling probe looks down and up from the gate's foot (25 chips are the 400 pixels above).
    static constexpr int32_t kCeilingChips = 25;
    static_assert(kCeilingChips * 16 == static_cast<int32_t>(kOpenHeight));
    /// The column: the player's body centre within this of the gate's x, pixels.
    static constexpr float kColumnHalfWidth = 8.0f;
    /// How far beyond the gate the player is walked, pixels.
    static constexpr float kWalkThrough = 12.0f;
    /// The wall: 16 wide beside the gate on the side the player comes from, solid from every side.
    static constexpr float kWallWidth = 16.0f;
    static constexpr uint32_t kWallAttribute = 0x10;

    cGmk51(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cGmk51() override = default;

    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo typeRow();

    bool main(IceContext& ctx, IceContext::Stack& st) override;

    /// From the gate's foot up to the ceiling above it, or kOpenHeight without one.
    float columnHeight();
    /// The wall's shape for a column of height `h`.
    IceObjAdjust::Shape wallShape(float h) const;
    /// Whether the player's body centre is in the column; false without a player.
    bool isPlayerInColumn();
    /// Sets the player's walk target beyond the gate unless the player is past it already; true when set,
    /// with the target in `target`.
    bool walkPlayerThrough(float& target);
    /// Whether the wall stands (is in the scene's ring of solid bodies).
    bool isClosed() const;

    uint32_t getDirection() const { return mDirection; }

private:
    uint32_t mDirection;
};

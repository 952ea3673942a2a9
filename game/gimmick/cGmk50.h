#pragma once

#include "engine/world/IceSSetEng.h"
#include "game/gimmick/cGmkWork.h"

#include <cstdint>

/// An invisible checkpoint marker: the first time the player comes near it records a restart checkpoint or a
/// respawn point in the stage event, then removes itself. Flags 0 record a respawn point only; 2 a checkpoint
/// in the casual mode and a respawn point otherwise; any other value a full checkpoint. p1 is the priority
/// (strictly higher wins), p2 the facing at restart (0 right, otherwise left).
class cGmk50 : public cGmkWork
{
public:
    static constexpr int32_t kIndex = 14;
    static constexpr uint32_t kType = kKindGimmick << 16 | kIndex;
    static constexpr int32_t kLayer = 2;
    static constexpr float kSpawnMargin = 32.0f;
    /// Near: the player's body centre within this on x, and on y about the midpoint between the marker and
    /// the screen's upper edge.
    static constexpr float kNearX = 64.0f;
    static constexpr float kNearY = 120.0f;

    cGmk50(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cGmk50() override = default;

    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo typeRow();

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Whether the running player's body centre is near the marker; false without a player.
    bool isPlayerNear() const;
    /// Records this marker's point in the stage event as its flags say; nothing without an event.
    void record();
};

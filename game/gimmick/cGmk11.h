#pragma once

#include "engine/world/IceSSetEng.h"
#include "game/gimmick/cGmkDoor.h"

#include <cstdint>

/// The tall door before a boss room: shut while the boss battle runs, hidden while a boss has its room
/// effect up, drawn in front of the player walking through. Flags 1 faces left, anything else right;
/// p1-p3 are not read. Only the enemy layer stands still while the player passes.
class cGmk11 : public cGmkDoor
{
public:
    static constexpr int32_t kIndex = 17;
    static constexpr uint32_t kType = kKindGimmick << 16 | kIndex;
    static constexpr const char* kSpriteSet = "Set11_01.osb";

    cGmk11(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cGmk11() override = default;

    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo typeRow();
    static const cKind& kind();
    static const cLook& look();

protected:
    cGmk11(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
           const cKind& kind, const cLook& look);
};

/// The wider copy of the tall door, never hidden.
class cGmk11_02 : public cGmk11
{
public:
    static constexpr int32_t kIndex = 30;
    static constexpr uint32_t kType = kKindGimmick << 16 | kIndex;
    static constexpr const char* kSpriteSet = "Set11_02.osb";

    cGmk11_02(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cGmk11_02() override = default;

    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo typeRow();
    static const cKind& kind();
    static const cLook& look();
};

#pragma once

#include "engine/world/IceSSetEng.h"
#include "game/gimmick/cGmkDoor.h"

#include <array>
#include <cstdint>

/// The ordinary door in six looks. The flags pick the look (flags / 2) and the facing (bit 0); p1-p3 are
/// not read. Items and generators stand still while the player passes.
class cGmk01 : public cGmkDoor
{
public:
    static constexpr int32_t kIndex = 12;
    static constexpr uint32_t kType = kKindGimmick << 16 | kIndex;
    static constexpr const char* kSpriteSet = "Set01_01.osb";
    /// Flags 0-11 are doors; any other value is no door.
    static constexpr uint32_t kFlagsCount = 12;

    cGmk01(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cGmk01() override = default;

    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo typeRow();
    /// The look of flags value `flags` (look 0 for values that are no door).
    static const cLook& lookOf(uint32_t flags);
    static const cKind& kind();
};

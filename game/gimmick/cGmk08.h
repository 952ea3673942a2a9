#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/gimmick/cGmkBreakable.h"

#include <array>
#include <cstdint>

/// A breakable door: a solid obstacle that gives way to the first new contact of any attack, whatever its
/// damage, bursting into debris with a sound. The flags and p1-p3 are not read.
class cGmk08 : public cGmkBreakable
{
public:
    static constexpr int32_t kIndex = 16;
    static constexpr uint32_t kType = kKindGimmick << 16 | kIndex;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr const char* kSpriteSet = "Set08_01.osb";
    static constexpr uint32_t kDoor = IceNameHash("Door");
    static constexpr uint32_t kBreakSound = 0x0E0F9CD1u;
    /// Solid from every side; the position is the middle of its bottom edge.
    static constexpr IceObjAdjust::Shape kBody = {0.0f, 24.0f, 32.0f, 48.0f};
    static constexpr std::array<uint32_t, 8> kPieces = {
        IceNameHash("Hahen01"), IceNameHash("Hahen01"), IceNameHash("Hahen02"), IceNameHash("Hahen02"),
        IceNameHash("Hahen02"), IceNameHash("Hahen03"), IceNameHash("Hahen03"), IceNameHash("Hahen03")};

    class cBrokenPiece : public cGmkBrokenPiece
    {
    public:
        using cGmkBrokenPiece::cGmkBrokenPiece;
        ~cBrokenPiece() override = default;
    };

    cGmk08(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cGmk08() override = default;

    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo typeRow();

protected:
    void createBrokenPiece() override;
};

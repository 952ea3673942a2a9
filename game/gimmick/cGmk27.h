#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/gimmick/cGmkBreakable.h"

#include <array>
#include <cstdint>

/// A hard block: a solid obstacle that only heavy-impact attacks (attack flag 0x1000) reach at all; the
/// first new contact of one breaks it into debris, silently. Flags 0 show "Block07", any other "Block01".
class cGmk27 : public cGmkBreakable
{
public:
    static constexpr int32_t kIndex = 24;
    static constexpr uint32_t kType = kKindGimmick << 16 | kIndex;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr const char* kSpriteSet = "Set27_07.osb";
    static constexpr uint32_t kBlock07 = IceNameHash("Block07");
    static constexpr uint32_t kBlock01 = IceNameHash("Block01");
    /// The attack flag of the heavy-impact attacks.
    static constexpr uint32_t kHeavyImpact = 0x1000;
    static constexpr IceObjAdjust::Shape kBody = {0.0f, 24.0f, 32.0f, 48.0f};
    static constexpr std::array<uint32_t, 6> kPieces = {IceNameHash("Hahen_01"), IceNameHash("Hahen_01"),
                                                        IceNameHash("Hahen_02"), IceNameHash("Hahen_02"),
                                                        IceNameHash("Hahen_03"), IceNameHash("Hahen_03")};

    class cBrokenPiece : public cGmkBrokenPiece
    {
    public:
        using cGmkBrokenPiece::cGmkBrokenPiece;
        ~cBrokenPiece() override = default;
    };

    cGmk27(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cGmk27() override = default;

    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo typeRow();

    /// The base test, and the partner struck with a heavy-impact attack.
    bool canHitTarget(cHitWork* attacker, const IceHitRecord& record) override;

protected:
    void createBrokenPiece() override;
};

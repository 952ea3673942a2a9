#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/core/IceVariant.h"
#include "game/gimmick/cGmkChips.h"
#include "game/gimmick/cGmkDebris.h"
#include "game/gimmick/cGmkWork.h"

#include <array>
#include <cstdint>
#include <span>

/// The chip breaker of a boss room: an invisible work its owner makes and attaches under the gimmick layer.
/// When the owner raises its trigger, it turns every chip of its variant's list in the screen's bottom five
/// chip rows of map layers 0 and 1 into the broken chip, throws debris from each, and ends. Variant 0 (the
/// flags) has the five-pair list, any other variant the eleven-pair one.
class cGmk33 : public cGmkWork
{
public:
    static constexpr int32_t kIndex = 27;
    /// The scan: this many chip columns (the screen's width) and rows from the screen's bottom edge.
    static constexpr int32_t kColumns = 25;
    static constexpr int32_t kRows = 5;
    static constexpr int32_t kLayers = 2;
    static constexpr float kChip = 16.0f;
    static constexpr std::array<cGmkChipRecord, 5> kChips0 = {
        cGmkChipRecord{0, 48, 5}, cGmkChipRecord{0, 49, 0}, cGmkChipRecord{0, 50, 0},
        cGmkChipRecord{0, 51, 2}, cGmkChipRecord{0, 52, 2}};
    static constexpr std::array<cGmkChipRecord, 11> kChips1 = {
        cGmkChipRecord{1, 48, 5}, cGmkChipRecord{1, 49, 5}, cGmkChipRecord{1, 50, 5},
        cGmkChipRecord{1, 51, 6}, cGmkChipRecord{1, 52, 6}, cGmkChipRecord{1, 53, 6},
        cGmkChipRecord{1, 54, 2}, cGmkChipRecord{1, 55, 2}, cGmkChipRecord{1, 56, 2},
        cGmkChipRecord{1, 57, 0}, cGmkChipRecord{1, 58, 0}};
    static constexpr std::array<uint32_t, 10> kPieces = {
        IceNameHash("Hahen01"), IceNameHash("Hahen01"), IceNameHash("Hahen01"), IceNameHash("Hahen01"),
        IceNameHash("Hahen02"), IceNameHash("Hahen02"), IceNameHash("Hahen02"), IceNameHash("Hahen03"),
        IceNameHash("Hahen03"), IceNameHash("Hahen03")};

    /// What a variant throws from each broken chip.
    struct cDebris
    {
        const char* spriteSet = nullptr;
        uint32_t pieces = 0;
        int32_t mode = 0;
    };

    class cBrokenPiece : public cGmkBrokenPiece
    {
    public:
        using cGmkBrokenPiece::cGmkBrokenPiece;
        ~cBrokenPiece() override = default;
    };

    /// `flags` is the variant; `layerData` the owner's placement word, carried by the debris.
    cGmk33(uint32_t flags, uint32_t layerData);
    ~cGmk33() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;

    /// The owner breaks the floor by raising the trigger.
    void setTrigger(uint8_t value) { mTrigger = value; }
    uint8_t getTrigger() const { return mTrigger; }

    /// The variant's chip list and debris.
    static std::span<const cGmkChipRecord> chipsOf(uint32_t variant);
    static cDebris debrisOf(uint32_t variant);

    /// Rewrites the listed chips of the screen's bottom rows and throws debris from each.
    void breakMapChips();
    /// One burst from the chip whose lower-left corner is `cell`.
    void createBrokenPiece(uint32_t variant, const IceVector3& cell, uint32_t layerData);

private:
    IceVariant mMotionLabel;
    uint8_t mTrigger = 0;
};

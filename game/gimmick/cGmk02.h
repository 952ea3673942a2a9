#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/world/IceSSetEng.h"
#include "game/gimmick/cGmkBreakable.h"
#include "game/gimmick/cGmkChips.h"
#include "game/gimmick/cGmkDebris.h"

#include <array>
#include <cstdint>
#include <span>

/// A breakable wall. The scroll map draws the wall and makes it solid; the wall work only carries its hit
/// boxes and finds, from the chip under it, which kind of wall (variant) it stands on. Struck by an attack
/// that breaks walls (attack flag 0x400), it rewrites the variant's rectangle of chips to their broken
/// numbers, so the passage opens in that frame, throws debris and ends. Each stage has its own table of
/// chips, rectangles and debris; the stage classes only hand their table over.
class cGmk02 : public cGmkBreakable
{
public:
    static constexpr uint32_t kWallBreaker = 0x400;
    static constexpr uint32_t kBreakSound = 0xB5A7A8FCu;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr uint8_t kNoVariant = 255;
    /// Map chips are 16 pixels square.
    static constexpr float kChip = 16.0f;

    /// Four integers: an offset (x, y) and a size (width, height).
    struct cRect
    {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
    };
    /// One kind of wall: its chips (first column, first row counted up, width, height counted down from
    /// that row) and its debris (pieces, their motions, and the burst's offset and jitter in pixels).
    struct cVariant
    {
        uint8_t variant = 0;
        cRect chipRect;
        uint32_t pieceCount = 0;
        std::span<const uint32_t> pieceMotions;
        cRect burstRect;
    };
    /// What a stage's walls are made of.
    struct cStage
    {
        int32_t number = 0;
        const char* spriteSet = nullptr;
        std::span<const uint32_t> blockMotions;
        std::span<const cGmkChipRecord> chips;
        std::span<const cVariant> variants;
        /// A second map layer rewritten like layer 0; 0 for none.
        int32_t secondLayer = 0;
    };
    static constexpr int32_t kStageCount = 8;

    class cBrokenPiece : public cGmkBrokenPiece
    {
    public:
        using cGmkBrokenPiece::cGmkBrokenPiece;
        ~cBrokenPiece() override = default;
    };

    ~cGmk02() override = default;

    /// Stage `number`'s table (1-8); stage 1's for any other number.
    static const cStage& stage(int32_t number);

    // The stage's parameters.
    /// The block motion of `index`; block motion 0 for an index past the stage's motions.
    uint32_t getBlockMotion(uint32_t index) const;
    std::span<const uint32_t> getPieceMotions(uint8_t variant) const;
    uint32_t getPieceCount(uint8_t variant) const;
    cRect getBurstRect(uint8_t variant) const;
    cRect getChipRect(uint8_t variant) const;
    std::span<const cGmkChipRecord> getChipTable() const { return mStage.chips; }
    uint32_t getChipCount() const { return static_cast<uint32_t>(mStage.chips.size()); }
    int32_t getSecondLayer() const { return mStage.secondLayer; }

    /// The base test, and the partner struck with an attack that breaks walls.
    bool canHitTarget(cHitWork* attacker, const IceHitRecord& record) override;
    /// Plays the block motion and finds the variant under the wall; false when no intact chip of the stage
    /// is there (the wall was broken before, or stands on no wall).
    bool setupVariant();
    /// Rewrites the wall's rectangle on layer 0 and on the stage's second layer.
    void replaceMapChips();

    uint8_t getVariant() const { return mVariant; }
    const cStage& getStage() const { return mStage; }

protected:
    cGmk02(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
           const cStage& stage);

    bool prepare() override;
    void createBrokenPiece() override;
    void onBroken() override { replaceMapChips(); }

private:
    const cVariant* findVariant(uint8_t variant) const;
    void replaceLayer(IceScroll& map, int32_t layer);

    const cStage& mStage;
    uint8_t mVariant = kNoVariant;
    std::span<const uint32_t> mPieceMotions;
    uint32_t mPieceCount = 0;
    cRect mBurstRect;
};

/// The wall of stage N: its table, type index N + 2 and its object-type row.
template <int32_t N> class cGmk02Stage : public cGmk02
{
public:
    static_assert(N >= 1 && N <= kStageCount);
    static constexpr int32_t kIndex = N + 2;
    static constexpr uint32_t kType = kKindGimmick << 16 | kIndex;

    cGmk02Stage(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                uint32_t layerData)
        : cGmk02(pos, flags, p1, p2, p3, layerData, stage(N))
    {
        setTypeIndex(kIndex);
    }
    ~cGmk02Stage() override = default;

    static IceWorkBase* create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1,
                               uint32_t p2, uint32_t p3, uint32_t layerHash)
    {
        return new cGmk02Stage(pos, flags, p1, p2, p3, layerHash);
    }
    static IceSetObjInfo typeRow() { return {kType, kLayer, stage(N).spriteSet, &create, kSpawnMargin}; }
};

using cGmk02Stage01 = cGmk02Stage<1>;
using cGmk02Stage02 = cGmk02Stage<2>;
using cGmk02Stage03 = cGmk02Stage<3>;
using cGmk02Stage04 = cGmk02Stage<4>;
using cGmk02Stage05 = cGmk02Stage<5>;
using cGmk02Stage06 = cGmk02Stage<6>;
using cGmk02Stage07 = cGmk02Stage<7>;
using cGmk02Stage08 = cGmk02Stage<8>;

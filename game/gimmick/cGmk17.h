#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/core/IceShared.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/framework/TitleUtil.h"
#include "game/gimmick/cGmkWork.h"

#include <array>
#include <cstdint>
#include <vector>

/// A block kind of the crushing ceiling: its width in cells and its motion.
struct cGmk17Kind
{
    int32_t cells;
    const char* motion;
    uint32_t hash;
};

constexpr cGmk17Kind makeGmk17Kind(int32_t cells, const char* motion)
{
    return {cells, motion, IceNameHash(motion)};
}

inline constexpr std::array<cGmk17Kind, 12> kGmk17Kinds = {
    makeGmk17Kind(2, "2Cell"),   makeGmk17Kind(3, "3Cell"),   makeGmk17Kind(4, "4Cell"),
    makeGmk17Kind(5, "5Cell"),   makeGmk17Kind(6, "6Cell"),   makeGmk17Kind(7, "7Cell"),
    makeGmk17Kind(8, "8Cell"),   makeGmk17Kind(9, "9Cell"),   makeGmk17Kind(11, "11Cell"),
    makeGmk17Kind(12, "12Cell"), makeGmk17Kind(17, "17Cell"), makeGmk17Kind(26, "26Cell"),
};

/// A block of the crushing ceiling: hanging from its home (the block's lower left corner), it shudders,
/// drops p1 cells with constant acceleration, lands with a shake and a thud, pauses, shudders and rises
/// back, for ever. Its attack boxes come from the frames of its sprite set; its body is solid from every
/// side. It ends only through its controller.
class cGmk17 : public cGmkWork
{
public:
    static constexpr int32_t kIndex = 32;
    static constexpr const char* kSpriteSet = "Set17_01.osb";
    static constexpr int32_t kDrawLayer = 9;
    static constexpr int32_t kHitParamId = 191;
    static constexpr uint32_t kBodyAttribute = 16;
    static constexpr float kBodyHeight = 256.0f;
    static constexpr float kSpriteY = 84.0f;
    /// Shudders: out and back over this many frames.
    static constexpr float kShudderFrames = 6.0f;
    /// The pause between the shudders at each end, frames.
    static constexpr float kPause = 42.0f;
    /// Frames a cell of travel takes.
    static constexpr float kFramesPerCell = 48.0f;
    static constexpr float kShakeAmplitude = 4.0f;
    static constexpr float kShakeFrames = 6.0f;
    static constexpr uint32_t kLandSound = 0x72C8F744;
    static constexpr uint32_t kLandSoundFlags = 0x8001;

    using cKind = cGmk17Kind;
    static constexpr const std::array<cKind, 12>& kKinds = kGmk17Kinds;
    /// The width of `kind`, pixels; 0 for no kind.
    static constexpr float widthOf(uint32_t kind)
    {
        return kind < kKinds.size() ? static_cast<float>(kKinds[kind].cells * 16) : 0.0f;
    }

    /// States, as reported by getState.
    static constexpr int32_t kBeginDown = 0;
    static constexpr int32_t kDown = 1;
    static constexpr int32_t kBeginUp = 2;
    static constexpr int32_t kUp = 3;

    /// `kind` (0-11, other values read as kind 0) and the travel `cells`.
    cGmk17(const IceVector3& pos, uint32_t kind, uint32_t cells, uint32_t layerData);
    ~cGmk17() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Every frame: the animator's move (its post-process advances it) added to the position (no map
    /// collision, no riders).
    bool postProc(IceContext& ctx, IceContext::Stack& st);
    bool beginDownState(IceContext& ctx, IceContext::Stack& st);
    bool downState(IceContext& ctx, IceContext::Stack& st);
    bool beginUpState(IceContext& ctx, IceContext::Stack& st);
    bool upState(IceContext& ctx, IceContext::Stack& st);

    const IceVector3& getHome() const { return mHome; }
    /// How far it drops, pixels.
    float getTravel() const { return 16.0f * static_cast<float>(getP1()); }
    int32_t getState() const { return mState; }

private:
    /// Out-and-back on y by `distance` over kShudderFrames.
    void shudder(float distance);
    /// Stops the position's moves and puts the block (position and previous position) at `at`.
    void settleAt(const IceVector3& at);
    bool isMovingY();

    IceVector3 mHome;
    TitleUtil::cObjSeq mSeq;
    int32_t mState = kBeginDown;
    /// Set in a frame the block was put on a turn's point.
    uint8_t mSettled = 0;
};

/// A motionless piece of the crushing ceiling's room that closes the ceiling beside the row of blocks: a
/// body only.
class cGmk17SideCeiling : public cGmkWork
{
public:
    /// Side piece `number` (0-3: layout 0's left and right, layout 1's left and right).
    cGmk17SideCeiling(uint32_t number, uint32_t layerData);
    ~cGmk17SideCeiling() override = default;
};

/// The crushing ceiling of one of the two rooms that have one: placed by set data, it builds its layout's
/// row of blocks and the two side pieces, and then keeps near the player, clamped into the ceiling's area,
/// so that its set layer keeps it (and the ceiling) alive while the player is in the room. At most one
/// controller of a layout lives at a time. Its end removes every block and side piece.
class cGmk17Controller : public cGmkWork
{
public:
    static constexpr int32_t kIndex = 32;
    static constexpr uint32_t kType = kKindGimmick << 16 | kIndex;
    static constexpr int32_t kLayer = 2;
    static constexpr const char* kSpriteSet = "Set17_01.osb";
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr uint32_t kDefaultCells = 5;
    static constexpr uint32_t kPostGroup = 256;
    /// Half the height of the area the controller keeps to around the base point.
    static constexpr float kAreaHalfHeight = 120.0f;

    /// A block of a layout: its kind and how far above the base point its home lies (before the travel).
    struct cBlockSlot
    {
        uint32_t kind;
        float yOffset;
    };
    /// A point of the world.
    struct cPoint
    {
        float x;
        float y;
        IceVector3 vector() const { return {x, y, 0.0f}; }
    };
    /// A side piece: its position and body.
    struct cSidePiece
    {
        cPoint at;
        IceObjAdjust::Shape body;
    };
    struct cLayout
    {
        cPoint base;
        std::array<cBlockSlot, 9> blocks;
        std::array<uint32_t, 2> sides;
    };
    static constexpr std::array<cSidePiece, 4> kSidePieces = {{
        {{2024.0f, 1976.0f}, {0.0f, 0.0f, 400.0f, 48.0f}},
        {{3288.0f, 1976.0f}, {0.0f, 0.0f, 176.0f, 48.0f}},
        {{6144.0f, 1496.0f}, {0.0f, 0.0f, 224.0f, 48.0f}},
        {{7504.0f, 1496.0f}, {0.0f, 0.0f, 128.0f, 48.0f}},
    }};
    static constexpr std::array<cLayout, 2> kLayouts = {{
        {{2712.0f, 1776.0f},
         {{{5, 0.0f}, {4, 32.0f}, {5, 0.0f}, {6, 0.0f}, {2, 32.0f}, {2, 0.0f}, {7, 16.0f}, {7, 16.0f}, {5, 16.0f}}},
         {0, 1}},
        {{6848.0f, 1296.0f},
         {{{11, 16.0f}, {0, 64.0f}, {6, 16.0f}, {7, 0.0f}, {0, 16.0f}, {7, 0.0f}, {0, 64.0f}, {7, 0.0f}, {5, 64.0f}}},
         {2, 3}},
    }};
    /// The layout of `flags`; null for flags without one.
    static const cLayout* layoutOf(uint32_t flags) { return flags < kLayouts.size() ? &kLayouts[flags] : nullptr; }
    /// The sum of the widths of a layout's blocks.
    static float totalWidth(const cLayout& layout);

    cGmk17Controller(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                     uint32_t layerData);
    /// Removes every block and side piece it made.
    ~cGmk17Controller() override;

    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo typeRow();

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Every frame: keeps the controller at the player's middle, clamped into the ceiling's area.
    bool postProc(IceContext& ctx, IceContext::Stack& st);

    const std::vector<IceTSharedPointer<cGmk17>>& getBlocks() const { return mBlocks; }
    const std::vector<IceTSharedPointer<cGmk17SideCeiling>>& getSidePieces() const { return mSides; }
    float getTotalWidth() const { return mTotalWidth; }

private:
    std::vector<IceTSharedPointer<cGmk17>> mBlocks;
    std::vector<IceTSharedPointer<cGmk17SideCeiling>> mSides;
    float mTotalWidth = 0.0f;
};

#pragma once

// The name hashes the code of enemy 02 plays its motions by, fixed at compile time. The table is played by
// index, so its order belongs to the unit.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 02.
namespace cEm02Names
{
/// Motions by index.
inline constexpr std::array<uint32_t, 5> kMotions = {
    IceNameHash("appear"), IceNameHash("walk0"), IceNameHash("walk1"), IceNameHash("frozen0"), IceNameHash("frozen1"),
};
} // namespace cEm02Names

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEmCommonBaseWork.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cGntTemp.h"

/// The charging walker: it waits hidden at its placement until the player comes near (in front, or behind
/// for flags 2), emerges, then walks off slowly and speeds up to a steady run, turning back at walls and
/// ledges and falling where the ground ends. Frozen, two side blocks beside it turn solid, so that it serves
/// as a wide platform.
class cEm02 : public cEmCommonBaseWork
{
public:
    static constexpr int32_t kIndex = 2;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr const char* kSpriteSet = "Em_02.osb";
    static constexpr const char* kPreload = kSpriteSet;
    static constexpr int32_t kHitParamId = 81;
    static constexpr MoveBody kMoveBody = {32.0f, 32.0f, 2, 2, 0x20020000u};
    static constexpr ViewRect kViewRect = {0, 0, 32, 64};
    static constexpr IceObjAdjust::Shape kIceBox = {0.0f, 24.0f, 16.0f, 48.0f};
    /// The side blocks, left then right, and their attribute while linked.
    static constexpr std::array<IceObjAdjust::Shape, 2> kSideShapes = {{{-16.0f, 8.0f, 16.0f, 16.0f},
                                                                       {16.0f, 8.0f, 16.0f, 16.0f}}};
    static constexpr uint32_t kSideAttribute = 0x10010u;
    /// The appear range by placement flags; flags past the table never appear.
    static constexpr std::array<float, 4> kAppearRanges = {128.0f, 208.0f, 128.0f, 128.0f};
    static constexpr float kNoAppearRange = -1.0f;
    /// The ledge probe, ahead of x.
    static constexpr float kEdgeProbe = 16.0f;
    /// The run's speed, pixels per second, reached from rest at kAcceleration pixels per frame².
    static constexpr float kTopSpeed = 96.0f;
    static constexpr float kAcceleration = 1.0f / 60.0f;
    /// Falls from rest: the first one (leaving the ground) kFirstFallDepth, the state's own kFallDepth, both
    /// over kFallFrames.
    static constexpr float kFirstFallDepth = 100.0f;
    static constexpr float kFallDepth = 50.0f;
    static constexpr float kFallFrames = 21.0f;
    static constexpr uint32_t kSoundAppear = 0xC946DA5Bu;
    static constexpr uint32_t kSoundFlags = 0x8003u;
    /// The group of the frozen watcher.
    static constexpr uint32_t kGroupFrozen = 96;

    enum Motion : int32_t
    {
        kMotionAppear,
        kMotionWalk0,
        kMotionWalk1,
        kMotionFrozen0,
        kMotionFrozen1,
    };
    static constexpr Record kRecord = {.typeIndex = kIndex,
                                       .hitParamId = kHitParamId,
                                       .spriteFile = kSpriteSet,
                                       .moveBody = kMoveBody,
                                       .centerOffset = {0.0f, 16.0f, 0.0f},
                                       .viewRect = kViewRect,
                                       .firstMotion = kMotionAppear};

    /// An invisible side block: a platform body only, linked while its enemy is frozen.
    class cObjAdjust : public cEmWork
    {
    public:
        cObjAdjust(uint32_t ownerIndex, const IceObjAdjust::Shape& shape);
        ~cObjAdjust() override = default;
    };

    cEm02(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cEm02() override;
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm02>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm02>;

    void makeFreezeInfo(FreezeParams& record) override;

    bool postProc(IceContext& ctx, IceContext::Stack& st) override;
    bool app(IceContext& ctx, IceContext::Stack& st) override;
    bool wait(IceContext& ctx, IceContext::Stack& st);
    bool accMove(IceContext& ctx, IceContext::Stack& st);
    bool move(IceContext& ctx, IceContext::Stack& st);
    bool fall(IceContext& ctx, IceContext::Stack& st);
    bool frozen2(IceContext& ctx, IceContext::Stack& st);

    /// The appear trigger of the placement flags, against the player's body middle.
    bool shouldAppear();
    /// Neither a platform body nor a map chip is ground kEdgeProbe ahead, just under the feet.
    bool isEdgeAhead();
    float getAppearRange() const { return mAppearRange; }
    cObjAdjust* getSideBlock(int32_t i) const { return mSides[static_cast<size_t>(i)].get(); }

private:
    void turnBack() { setDirection(1 - getDirection()); }
    bool isBlockedOrEdge();
    void startFall(float depth);
    /// Walking off the ground: the first fall starts; true then.
    bool startFallOffGround();
    void linkSides(bool on);

    float mAppearRange = kNoAppearRange;
    std::array<IceWeakLink<cObjAdjust>, 2> mSides;
};

/// Enemy 02's generator: its walkers start with flags 1 and remove themselves once off screen.
extern const cGntSetup kEm02GeneratorSetup;
using cGnt02Temp = cGntTemp<cEm02, 12, kEm02GeneratorSetup>;

#pragma once

// The name hashes the code of enemy 03 plays its motions by, fixed at compile time.

#include "engine/core/IceNameHash.h"

#include <cstdint>

/// Enemy 03.
namespace cEm03Names
{
inline constexpr uint32_t kAppear = IceNameHash("appear");
inline constexpr uint32_t kStay = IceNameHash("stay");
inline constexpr uint32_t kWalk = IceNameHash("walk");
inline constexpr uint32_t kFrozen0 = IceNameHash("frozen0");
inline constexpr uint32_t kFrozen1 = IceNameHash("frozen1");
} // namespace cEm03Names

#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmWork.h"
#include "game/enemy/cGntTemp.h"
#include "game/framework/TitleUtil.h"

/// The step walker: it waits hidden until the player comes within reach on x, emerges, waits for the player
/// to come close, turns to face him and then walks in spurts of exactly 64 px, one pixel a frame whatever
/// the game speed, with a pause of 60 frames between them, turning back at walls and ledges. It has no
/// gravity and never falls.
class cEm03 : public cEmWork
{
public:
    static constexpr int32_t kIndex = 3;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr const char* kSpriteSet = "Em_03.osb";
    static constexpr const char* kPreload = kSpriteSet;
    static constexpr int32_t kHitParamId = 25;
    static constexpr int32_t kDrawPriority = 16;
    static constexpr MoveBody kMoveBody = {16.0f, 16.0f, 2, 2, 0x20020000u};
    static constexpr ViewRect kViewRect = {0, 0, 32, 32};
    static constexpr IceObjAdjust::Shape kBodyShape = {0.0f, 8.0f, 16.0f, 16.0f};
    static constexpr uint32_t kBodyAttribute = 0x410000u;
    /// The record's default ice block.
    static constexpr IceObjAdjust::Shape kIceBox = {0.0f, 9.0f, 16.0f, 14.0f};
    /// It emerges for a player body centre within this on x, at any height.
    static constexpr float kEmergeRange = 144.0f;
    /// The first walk waits for the body centre within ±kWalkRange on x and kWalkBelow under to kWalkAbove
    /// over the feet.
    static constexpr float kWalkRange = 128.0f;
    static constexpr float kWalkBelow = 16.0f;
    static constexpr float kWalkAbove = 96.0f;
    /// A walk, pixels (one a frame), and the pause between walks, frames.
    static constexpr float kWalkLength = 64.0f;
    static constexpr float kPauseFrames = 60.0f;
    static constexpr uint32_t kSoundEmerge = 0xE3164DEBu;
    static constexpr uint32_t kSoundFlags = 0x8001u;

    cEm03(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cEm03() override;
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm03>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm03>;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    void makeFreezeInfo(FreezeParams& record) override;

    bool appear(IceContext& ctx, IceContext::Stack& st);
    bool stay(IceContext& ctx, IceContext::Stack& st);
    bool walk(IceContext& ctx, IceContext::Stack& st);

    bool hasWalked() const { return mHasWalked != 0; }
    float getRemaining() const { return mRemaining; }
    TitleUtil::cObjSeq& getObjSeq() { return mSeq; }

private:
    /// Direction toward the player's body centre: 1 when it lies left of x, else 0 (also without one).
    int32_t directionToPlayer();
    bool isPlayerToEmergeFor();
    bool isPlayerToWalkFor();

    TitleUtil::cObjSeq mSeq;
    uint8_t mHasWalked = 0;
    float mRemaining = 0.0f;
};

/// Enemy 03's generator: its walkers start with flags 1 and remove themselves once off screen.
extern const cGntSetup kEm03GeneratorSetup;
using cGnt03 = cGntTemp<cEm03, 2, kEm03GeneratorSetup>;

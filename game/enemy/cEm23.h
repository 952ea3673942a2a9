#pragma once

// The name hashes the code of enemy 23 plays its motions by, fixed at compile time. Every name is spelled
// exactly as the sprite set keys it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <cstdint>

/// Enemy 23.
namespace cEm23Names
{
inline constexpr uint32_t kStay0 = IceNameHash("stay0");
inline constexpr uint32_t kStart = IceNameHash("start");
inline constexpr uint32_t kStay1 = IceNameHash("stay1");
inline constexpr uint32_t kOpen = IceNameHash("open");
inline constexpr uint32_t kStay2 = IceNameHash("stay2");
inline constexpr uint32_t kAtack = IceNameHash("atack");
inline constexpr uint32_t kFrozen0 = IceNameHash("frozen0");
inline constexpr uint32_t kFrozen1 = IceNameHash("frozen1");
} // namespace cEm23Names

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmWork.h"
#include "game/framework/TitleUtil.h"

#include <array>
#include <numbers>
#include <vector>

class cEsh23;

/// The ring sleeper: a stationary enemy that rests closed until the player comes within its trigger box,
/// opens, and from then on throws out a ring of eight shots that circle it for two seconds, swelling to a
/// radius of 48 px and shrinking back before they vanish; a pause, and the next ring. It places the shots
/// itself; freezing it bursts the ring.
class cEm23 : public cEmWork
{
public:
    static constexpr int32_t kIndex = 48;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr const char* kPreload = "Em_23.osb";
    static constexpr int32_t kHitParamId = 61;
    static constexpr int32_t kDrawLayer = 16;
    static constexpr ViewRect kViewRect = {0, -24, 48, 48};
    static constexpr IceObjAdjust::Shape kOpenIceBox = {0.0f, 0.0f, 48.0f, 32.0f};
    static constexpr IceObjAdjust::Shape kClosedIceBox = {0.0f, 0.0f, 16.0f, 32.0f};

    /// The ring: its shots, their spacing, its turn per frame (one turn a second), its length in frames and
    /// its widest radius.
    static constexpr int32_t kRingShots = 8;
    static constexpr float kRingSpacing = std::numbers::pi_v<float> / 4.0f;
    static constexpr float kRingTurn = 0.10471976f;
    static constexpr float kAttackFrames = 120.0f;
    static constexpr float kPeakRadius = 48.0f;
    /// Frames: each of the two opening steps, and the pause before each ring.
    static constexpr float kOpenStepFrames = 6.0f;
    static constexpr float kPauseFrames = 15.0f;

    static constexpr cEmKit::SoundRecord kSoundOpen = {0x5232AD4Du, 0x8001u};
    static constexpr cEmKit::SoundRecord kSoundRing = {0x1E2BEFA7u, 0x8003u};
    static constexpr cEmKit::SoundRecord kSoundRingWhirl = {0x1E2D37EBu, 0x8004u};

    /// What the placement flags pick: the sense of the ring (the direction) and the trigger box's half
    /// sizes around the origin.
    struct FlagsRow
    {
        int32_t direction = 0;
        float halfWidth = 0.0f;
        float halfHeight = 0.0f;
    };
    static constexpr std::array<FlagsRow, 4> kFlagsRows = {{
        {0, 144.0f, 240.0f},
        {0, 400.0f, 80.0f},
        {1, 144.0f, 240.0f},
        {1, 400.0f, 80.0f},
    }};

    cEm23(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    /// The shots still in the ring vanish with it.
    ~cEm23() override;
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm23>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm23>;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// The ice block of its current shape; the ring bursts.
    void makeFreezeInfo(FreezeParams& record) override;
    /// Thawed, it pauses and attacks again.
    void endFreeze(FreezeParams& record) override;
    /// The wince holds the animation.
    void makeWinceInfo(FreezeParams& record) override;

    bool postProc(IceContext& ctx, IceContext::Stack& st);
    bool appearState(IceContext& ctx, IceContext::Stack& st);
    bool stayState(IceContext& ctx, IceContext::Stack& st);
    bool attackState(IceContext& ctx, IceContext::Stack& st);

    bool isOpened() const { return mOpened != 0; }
    float getRingAngle() const { return mRingAngle; }
    float getRingRadius() const { return mRingRadius; }
    const FlagsRow& getFlagsRow() const { return mRow; }
    /// The shots of the current ring still held, in creation order (a slot is empty once its shot is gone).
    std::vector<cEsh23*> ringShots() const;
    TitleUtil::cObjSeq& getObjSeq() { return mSeq; }

private:
    /// The sounds and the eight shots on the origin.
    void throwRing();
    /// Every shot still held bursts, or vanishes; the ring is emptied.
    void burstRing();
    void removeRing();

    TitleUtil::cObjSeq mSeq;
    FlagsRow mRow;
    uint8_t mOpened = 0;
    std::vector<IceWeakLink<cEsh23>> mRingShots;
    float mRingAngle = 0.0f;
    float mRingRadius = 0.0f;
};

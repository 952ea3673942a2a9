#pragma once

// The name hashes the code of enemy 05 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <cstdint>

/// Enemy 05.
namespace cEm05Names
{
inline constexpr uint32_t kStay = IceNameHash("stay");
inline constexpr uint32_t kStandby = IceNameHash("standby");
inline constexpr uint32_t kAttack = IceNameHash("attack");
inline constexpr uint32_t kFrozen0 = IceNameHash("frozen0");
inline constexpr uint32_t kFrozen1 = IceNameHash("frozen1");
} // namespace cEm05Names

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmWork.h"
#include "game/framework/TitleUtil.h"

/// The stacked shooters: a column of one to three segments 16 px apart, placed as one object. Each segment is
/// an enemy of its own that falls to the ground, can be stood on, faces the other way from the one below it
/// and fires straight shots at a player in reach in front of it. The placed (bottom) segment builds the ones
/// above it; a dying segment kills its neighbours, so the whole column goes, and the bottom segment leaves
/// only when every segment above it has finished dying. The segments know each other through weak links: a
/// link to a segment that is gone reads empty, so no segment ever reads a freed one.
class cEm05 : public cEmWork
{
public:
    static constexpr int32_t kIndex = 7;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr const char* kSpriteSet = "Em_05.osb";
    static constexpr int32_t kHitParamId = 32;
    static constexpr int32_t kDrawLayer = 16;

    static constexpr int32_t kMaxSegments = 3;
    /// Pixels between the segments' feet.
    static constexpr float kSegmentGap = 16.0f;
    /// Frames of the rest before it looks for the player, of the stance before the first shot and between
    /// shots.
    static constexpr float kStayFrames = 120.0f;
    static constexpr float kStandbyFrames = 60.0f;
    static constexpr float kShotGap = 60.0f;
    static constexpr int32_t kTripleShots = 3;
    /// Where a shot starts: in front of the segment and up from its feet.
    static constexpr float kMuzzleForward = 6.0f;
    static constexpr float kMuzzleUp = 8.0f;
    static constexpr uint32_t kSoundShot = 0xFEE42E6Fu;
    static constexpr uint32_t kSoundShotFlags = 0x8003u;
    /// The death: the common blast at the centre, then the segment vanishes after kDeathFrames.
    static constexpr int32_t kDeathEffectKind = 9;
    static constexpr float kDeathFrames = 6.0f;

    static constexpr MoveBody kMoveBody = {16.0f, 16.0f, 2, 2, 0};
    static constexpr ViewRect kViewRect = {0, 0, 32, 32};
    /// The platform body the player stands on; shots pass through it.
    static constexpr IceObjAdjust::Shape kPlatform = {0.0f, 9.0f, 16.0f, 14.0f};
    static constexpr uint32_t kPlatformAttribute = 0x8000010u;

    /// `worker` 0 for the placed bottom segment (which builds the others), 1 for the segments it builds;
    /// `index` 0 at the bottom.
    cEm05(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
          uint32_t worker, int32_t index);
    ~cEm05() override;
    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm05>;

    /// Segments of a column for placement word p1: 0 and 1 one, 2 two, 3 or more three.
    static int32_t segmentCount(uint32_t p1);
    /// Facing of segment `index` for placement `flags` (0 right, 1 left).
    static int32_t segmentDirection(uint32_t flags, int32_t index);

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    void makeFreezeInfo(FreezeParams& record) override;
    void makeWinceInfo(FreezeParams& record) override;
    /// Starts the death once; a death request while dying is ignored, so the chain through the neighbours
    /// ends.
    void onDefeated(const RewardBlock& block) override;

    bool stay(IceContext& ctx, IceContext::Stack& st);
    bool attack(IceContext& ctx, IceContext::Stack& st);
    bool dead(IceContext& ctx, IceContext::Stack& st);
    /// Falls and lands, every frame.
    bool postProc(IceContext& ctx, IceContext::Stack& st);
    /// Ends an upper segment with the bottom one.
    bool workerPostProc(IceContext& ctx, IceContext::Stack& st);

    /// Fires one shot from the muzzle and plays its sound.
    void fireShot();

    bool isWorker() const { return mWorker != 0; }
    int32_t getSegmentIndex() const { return mIndex; }
    cEm05* getBottom() const { return mBottom.get(); }
    cEm05* getBelow() const { return mBelow.get(); }
    cEm05* getAbove() const { return mAbove.get(); }
    bool hasTripleShot() const { return mTripleShot != 0; }
    bool isDying() const { return mDying != 0; }
    bool isDeathFinished() const { return mDeathFinished != 0; }
    TitleUtil::cObjSeq& getObjSeq() { return mSeq; }

private:
    /// Builds the segments above the bottom one and attaches them under the enemy layer.
    void buildColumn(const IceVector3& pos);
    /// Every segment from this one up has died and finished: the column may go.
    bool isColumnFinished() const;
    void playMotion(uint32_t hash) { (void)mSeq.play(hash, true); }

    TitleUtil::cObjSeq mSeq;
    uint32_t mWorker = 0;
    int32_t mIndex = 0;
    IceWeakLink<cEm05> mBottom;
    IceWeakLink<cEm05> mBelow;
    IceWeakLink<cEm05> mAbove;
    uint8_t mTripleShot = 0;
    uint8_t mDying = 0;
    uint8_t mDeathFinished = 0;
    uint8_t mWasFrozen = 0;
};

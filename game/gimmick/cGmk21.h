#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceSSetEng.h"
#include "game/framework/TitleUtil.h"
#include "game/gimmick/cGmkWork.h"

#include <array>
#include <cstdint>

/// The surface crawler: a small creature of "Set21.osb" that crawls along a floor or a ceiling, round the
/// outer corners onto walls and over their edges, and round the inner corners where a wall blocks its way,
/// pausing 15 frames after every turn. It hurts the player on contact and no hit lowers its vital; a freezing
/// hit turns it into an ice block for the freeze cycle, and a new hit on the ice shatters it. Its flags (0-7)
/// choose floor or ceiling, the direction and a plain or bloody look; p1 other than 0 makes it fast.
class cGmk21 : public cGmkWork
{
public:
    static constexpr int32_t kIndex = 21;
    static constexpr uint32_t kType = kKindGimmick << 16 | kIndex;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr const char* kSpriteSet = "Set21.osb";
    static constexpr int32_t kDrawLayer = 11;
    static constexpr int32_t kHitParamId = 192;
    /// The terrain body: a point.
    static constexpr float kBodySize = 0.0f;
    static constexpr uint16_t kBodySamples = 2;
    static constexpr uint32_t kBodyMask = 0x20030000u;
    /// Pixels per 60 frames.
    static constexpr float kSlowSpeed = 30.0f;
    static constexpr float kFastSpeed = 80.0f;
    static constexpr float kTurnPause = 15.0f;
    /// How far the probes reach for a surface, chips (the ground scan's 240 px).
    static constexpr int32_t kSurfaceChips = 15;
    static constexpr uint32_t kLastFlags = 7;

    /// Directions of travel and the sides of the surface (a side is the direction towards its surface).
    static constexpr int32_t kUp = 0;
    static constexpr int32_t kDown = 1;
    static constexpr int32_t kLeft = 2;
    static constexpr int32_t kRight = 3;
    /// Sides by name: the surface above (a ceiling), below (a floor), to the left or to the right.
    static constexpr int32_t kSideCeiling = kUp;
    static constexpr int32_t kSideFloor = kDown;
    static constexpr int32_t kSideWallLeft = kLeft;
    static constexpr int32_t kSideWallRight = kRight;

    /// The motions, in table order.
    enum cMotion : int32_t
    {
        kMotionLeft,
        kMotionLeftBlood,
        kMotionLeftFreeze,
        kMotionLeftFreezeOff,
        kMotionLeftFreezeOffBlood,
        kMotionRight,
        kMotionRightBlood,
        kMotionRightFreeze,
        kMotionRightFreezeOff,
        kMotionRightFreezeOffBlood,
        kMotionCount,
    };
    static constexpr std::array<const char*, kMotionCount> kMotionNames = {
        "Left",         "Left_blood",   "Left_freeze",     "Left_freezeOff",  "Left_freezeOff_blood",
        "Right",        "Right_blood",  "Right_freeze",    "Right_freezeOff", "Right_freezeOff_blood"};

    /// What a placement's flags make of the crawler.
    struct cPlacementRow
    {
        cMotion motion;
        int32_t side;
        int32_t direction;
        cMotion freeze;
        cMotion thaw;
    };
    static constexpr std::array<cPlacementRow, kLastFlags + 1> kPlacements = {{
        {kMotionLeft, kSideFloor, kLeft, kMotionLeftFreeze, kMotionLeftFreezeOff},
        {kMotionLeftBlood, kSideFloor, kLeft, kMotionLeftFreeze, kMotionLeftFreezeOffBlood},
        {kMotionRight, kSideCeiling, kLeft, kMotionLeftFreeze, kMotionLeftFreezeOff},
        {kMotionRightBlood, kSideCeiling, kLeft, kMotionLeftFreeze, kMotionLeftFreezeOffBlood},
        {kMotionRight, kSideFloor, kRight, kMotionRightFreeze, kMotionRightFreezeOff},
        {kMotionRightBlood, kSideFloor, kRight, kMotionRightFreeze, kMotionRightFreezeOffBlood},
        {kMotionLeft, kSideCeiling, kRight, kMotionRightFreeze, kMotionRightFreezeOff},
        {kMotionLeftBlood, kSideCeiling, kRight, kMotionRightFreeze, kMotionRightFreezeOffBlood},
    }};

    /// The surface a wrap looks for from the side probe.
    enum class cProbe : uint8_t
    {
        kWallRight,
        kWallLeft,
        kCeiling,
        kGround,
    };
    /// An outer corner: the surface ended under the side probe.
    struct cWrap
    {
        int32_t side;
        int32_t direction;
        cProbe probe;
        int32_t newSide;
        int32_t newDirection;
    };
    static constexpr std::array<cWrap, 8> kWraps = {{
        {kSideCeiling, kLeft, cProbe::kWallRight, kSideWallRight, kUp},
        {kSideCeiling, kRight, cProbe::kWallLeft, kSideWallLeft, kUp},
        {kSideFloor, kLeft, cProbe::kWallRight, kSideWallRight, kDown},
        {kSideFloor, kRight, cProbe::kWallLeft, kSideWallLeft, kDown},
        {kSideWallLeft, kDown, cProbe::kCeiling, kSideCeiling, kLeft},
        {kSideWallLeft, kUp, cProbe::kGround, kSideFloor, kLeft},
        {kSideWallRight, kDown, cProbe::kCeiling, kSideCeiling, kRight},
        {kSideWallRight, kUp, cProbe::kGround, kSideFloor, kRight},
    }};
    /// An inner corner: a wall ahead.
    struct cTurn
    {
        int32_t side;
        int32_t direction;
        int32_t newSide;
        int32_t newDirection;
    };
    static constexpr std::array<cTurn, 8> kTurns = {{
        {kSideCeiling, kLeft, kSideWallLeft, kDown},
        {kSideCeiling, kRight, kSideWallRight, kDown},
        {kSideFloor, kLeft, kSideWallLeft, kUp},
        {kSideFloor, kRight, kSideWallRight, kUp},
        {kSideWallLeft, kUp, kSideCeiling, kRight},
        {kSideWallLeft, kDown, kSideFloor, kRight},
        {kSideWallRight, kUp, kSideCeiling, kLeft},
        {kSideWallRight, kDown, kSideFloor, kLeft},
    }};

    cGmk21(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cGmk21() override;

    /// Flags past 7 place no crawler: it says so and ends in its first frame, unreported.
    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo typeRow();

    /// Yields for ever; a crawler that could not be placed ends instead.
    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Every frame: the crawl velocity, the move, the surface check and the pause after a turn.
    bool postProc(IceContext& ctx, IceContext::Stack& st);

    /// A new contact on a frozen crawler kills it; otherwise the actor's reaction.
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;
    void onKilled(const LastHit& lastHit) override;
    void makeFreezeInfo(FreezeParams& record) override;

    /// Reports the placement used up, stops every move and leaves the hit pass.
    void stop();
    /// Shatters the ice, or shows the death spark when there is none; then ends.
    void defeat();

    /// Whether a point is solid for the crawler: the first platform body over it, else layer 0's chip.
    bool isSolidAt(const IceVector3& point) const;

    int32_t getSide() const { return mSide; }
    int32_t getCrawlDirection() const { return mCrawlDirection; }
    float getSpeed() const { return mSpeed; }
    bool isTurning() const { return mTurning != 0; }
    bool isPlaced() const { return mPlaced != 0; }
    static IceVector3 unitOf(int32_t direction);
    TitleUtil::cObjSeq& getObjSeq() { return mSeq; }

private:
    static const cPlacementRow& rowOf(uint32_t flags);
    /// Finds the surface the flags start on; false when none is within the probes' reach.
    bool placeOnSurface(uint32_t flags);
    void setCrawlVelocity();
    void followSurface();
    /// The surface a wrap snaps to, from `from`; false when the probe found none.
    bool probeSurface(cProbe probe, const IceVector3& from, IceVector3& out);
    /// Gives up a crawler that lost its surface: it says so and ends unreported.
    void abandon(const char* why);
    void play(cMotion motion);

    TitleUtil::cObjSeq mSeq;
    int32_t mCrawlDirection = kLeft;
    int32_t mSide = kSideFloor;
    uint32_t mKind = 0;
    uint8_t mTurning = 0;
    uint8_t mPlaced = 0;
    float mSpeed = kSlowSpeed;
};

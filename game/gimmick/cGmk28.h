#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/framework/TitleUtil.h"
#include "game/gimmick/cGmkWork.h"

#include <array>
#include <cstdint>

/// The boss-entrance ride: a wide platform with an upright pillar that waits in place until the stage
/// event's boss battle enters its intro, then rolls right, speeding up to a pixel a frame and carrying
/// whoever stands on it, until it reaches a fixed world x; there it stops and tells the event that the boss
/// has appeared. It is placed with a wide spawn margin, so it exists long before the camera reaches it.
class cGmk28 : public cGmkWork
{
public:
    static constexpr int32_t kIndex = 15;
    static constexpr uint32_t kType = kKindGimmick << 16 | kIndex;
    static constexpr int32_t kLayer = 2;
    static constexpr const char* kSpriteSet = "Set28_01.osb";
    static constexpr float kSpawnMargin = 1024.0f;
    static constexpr int32_t kDrawLayer = 14;
    /// Where every ride ends, world x.
    static constexpr float kEndX = 4496.0f;
    /// Speed gained a frame at the normal time step, and the top speed, pixels a frame: full speed after
    /// 125 frames.
    static constexpr float kAcceleration = 0.008f;
    static constexpr float kTopSpeed = 1.0f;
    /// The floor: 144 wide and 16 high, its centre 56 below the origin. The pillar: 16 wide and 192 high,
    /// centred on the origin. Both solid from every side for movers whose collision mask lacks bit 4.
    static constexpr IceObjAdjust::Shape kFloorShape = {0.0f, -56.0f, 144.0f, 16.0f};
    static constexpr IceObjAdjust::Shape kPillarShape = {0.0f, 0.0f, 16.0f, 192.0f};
    static constexpr uint32_t kBodyAttribute = 16;

    enum Motion : int32_t
    {
        kMotionWait = 0,
        kMotionStart = 1,
    };
    static constexpr std::array<uint32_t, 2> kMotions = {IceNameHash("Wait"), IceNameHash("Start")};

    /// The start-up cues, in the order they are played, with their voice flags.
    struct Cue
    {
        uint32_t hash;
        uint32_t flags;
    };
    static constexpr std::array<Cue, 3> kStartCues = {
        {{0x2D94DD29u, 0x8002u}, {0x2D94DDB6u, 0x8003u}, {0x2D945491u, 0x8001u}}};

    /// The pillar: a work that only owns the second body. It follows every move of the ride, whose child
    /// it is, and ends with it.
    class cObjAdjust : public cGmkWork
    {
    public:
        /// Its main is the do-nothing default.
        explicit cObjAdjust(uint32_t layerData);
    };

    cGmk28(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cGmk28() override;

    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo typeRow();

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// One frame of the ride: faster, farther, riders carried; true once it has arrived.
    bool rideStep();
    void playMotion(Motion motion);

    cObjAdjust* getPillar() const { return mPillar; }
    uint32_t getMotionName() const { return mMotionName; }
    TitleUtil::cObjSeq& getObjSeq() { return mSeq; }

private:
    TitleUtil::cObjSeq mSeq;
    uint32_t mMotionName = 0;
    /// Borrowed: the task tree owns the pillar as this work's child.
    cObjAdjust* mPillar = nullptr;
};

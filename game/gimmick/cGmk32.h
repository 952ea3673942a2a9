#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/world/IceSSetEng.h"
#include "game/actor/cActWork.h"
#include "game/framework/TitleUtil.h"
#include "game/framework/cStageEvent.h"
#include "game/gimmick/cGmkDebris.h"
#include "game/gimmick/cGmkWork.h"

#include <array>
#include <cstdint>

/// The debris of the broken mast: two pieces dropping where it stood.
class cGmk32BrokenPiece : public cGmkBrokenPiece
{
public:
    static constexpr std::array<uint32_t, 2> kMotions = {IceNameHash("Break_Hahen01"),
                                                         IceNameHash("Break_Hahen02")};
    static constexpr float kJitter = 8.0f;
    static constexpr float kGravity = -0.45351475f;
    static constexpr float kCullDistance = 32.0f;
    static constexpr float kSpread = 0.5f;
    static constexpr float kSpeedVariance = 1.0f;

    cGmk32BrokenPiece(const IceVector3& pos, uint32_t layerData);
    ~cGmk32BrokenPiece() override = default;
};

/// The mast of a boss room, and (made by it) its two halves. The standing mast (flags 0) follows the boss
/// battle: dark at the first state 2, lit at the first 3, dark at the second 2, and at the second 3 it breaks
/// into a left half (flags 1) and a right half (flags 2), which drift apart and fall until they leave the
/// screen, and two pieces of debris. It takes one step a frame at most; without a stage event it waits.
class cGmk32 : public cGmkWork
{
public:
    static constexpr int32_t kIndex = 26;
    static constexpr uint32_t kType = kKindGimmick << 16 | kIndex;
    static constexpr const char* kSpriteSet = "Set32_01.osb";
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr int32_t kDrawLayer = 7;
    static constexpr uint32_t kStanding = 0;
    static constexpr uint32_t kLeftHalf = 1;
    static constexpr uint32_t kRightHalf = 2;
    /// Motions in table order.
    enum Motion : uint8_t
    {
        kWait,
        kWaitBlack,
        kBreakLeft,
        kBreakRight,
    };
    static constexpr std::array<uint32_t, 4> kMotions = {IceNameHash("Wait"), IceNameHash("Wait_Black"),
                                                         IceNameHash("Break_Lerf"),
                                                         IceNameHash("Break_Right")};
    /// A half drifts sideways at this many pixels a second, fixed when it is made, and falls from rest as a
    /// fall that covers kFallDistance in kFallFrames.
    static constexpr float kDriftPerSecond = 10.0f;
    static constexpr float kFallDistance = -9.5238094f;
    static constexpr float kFallFrames = 21.0f;
    /// The terrain body the mast moves with.
    static constexpr float kTerrainSize = 16.0f;
    static constexpr uint32_t kTerrainFlags = 0x28020010u;
    static constexpr float kViewSize = 128.0f;
    static const ViewRect kViewRect;
    /// The boss-battle states the standing mast waits for, step by step, and the motion each step plays.
    struct cStep
    {
        int32_t state;
        Motion motion;
    };
    static constexpr std::array<cStep, 3> kSteps = {{{cStageEvent::kBossStep2, kWaitBlack},
                                                     {cStageEvent::kBossStep3, kWait},
                                                     {cStageEvent::kBossStep2, kWaitBlack}}};

    cGmk32(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cGmk32() override;

    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo typeRow();
    /// A half of `flags` attached under scene layer 2; null without a scene.
    static cGmk32* createHalf(const IceVector3& pos, uint32_t flags, uint32_t layerData);
    static void createBrokenPiece(const IceVector3& pos, uint32_t layerData);

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// The standing mast's steps.
    bool mast(IceContext& ctx, IceContext::Stack& st);
    /// A half: nothing but its fall.
    bool mastBreak(IceContext& ctx, IceContext::Stack& st);
    /// Every frame: the animator's move against the map.
    bool postProc(IceContext& ctx, IceContext::Stack& st);

    void setMotion(Motion m);
    Motion getMotionIndex() const { return mMotion; }
    /// Steps of the standing mast taken so far (0-3).
    int32_t getStep() const { return mStep; }

private:
    TitleUtil::cObjSeq mSeq;
    Motion mMotion = kWait;
    int32_t mStep = 0;
};

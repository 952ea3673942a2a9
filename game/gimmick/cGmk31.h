#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/world/IceSSetEng.h"
#include "game/framework/TitleUtil.h"
#include "game/gimmick/cGmkWork.h"

#include <array>
#include <cstdint>

/// The ghost train: hidden until the player, no more than 240 below it, has come far enough; then it enters
/// beyond the screen's right edge and rolls left for ever, rumbling while the camera is near. Left off screen
/// for two minutes it comes back ahead of the camera, never more than 1000 right of its placement. Variant
/// 0 (the flags) departs at x 1060 and keeps quiet once the player is past x 1600; variant 1 sits 20 lower
/// and departs at x 2744.
class cGmk31 : public cGmkWork
{
public:
    static constexpr int32_t kIndex = 13;
    static constexpr uint32_t kType = kKindGimmick << 16 | kIndex;
    static constexpr const char* kPreload = "Set31_01.osb/Set31_02.osb";
    static constexpr std::array<const char*, 2> kSpriteSets = {"Set31_01.osb", "Set31_02.osb"};
    static constexpr float kSpawnMargin = 1024.0f;
    static constexpr int32_t kDrawLayer = 5;
    static constexpr uint32_t kMotion = IceNameHash("GhostTrain");
    /// Variant 1 stands this much lower than its placement.
    static constexpr float kVariant1Drop = 20.0f;
    static constexpr float kHiddenFrames = 10.0f;
    /// The player counts once no more than this below the train.
    static constexpr float kReachBelow = 240.0f;
    static constexpr std::array<float, 2> kDepartX = {1060.0f, 2744.0f};
    /// Where it enters: this far right of the camera centre; its speed, pixels a frame (to the left).
    static constexpr float kEnterAhead = 400.0f;
    static constexpr float kSpeed = -2.0f;
    /// The camera centre is near within these half sizes of the train.
    static constexpr float kNearX = 400.0f;
    static constexpr float kNearY = 120.0f;
    static constexpr float kAwayFrames = 7200.0f;
    static constexpr float kReturnLimit = 1000.0f;
    static constexpr float kRumbleInterval = 15.0f;
    static constexpr uint32_t kRumble = 0x7B3AD117u;
    static constexpr uint32_t kRumbleVoice = 0x8001u;
    /// Variant 0 is silent while the player's body centre is this far right or more.
    static constexpr float kQuietFromX = 1600.0f;

    cGmk31(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cGmk31() override;

    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo typeRow();

    bool main(IceContext& ctx, IceContext::Stack& st) override;

    bool isRolling() const { return mRolling; }
    float getOffScreenTime() const { return mOffScreen; }
    float getPlacementX() const { return mPlacementX; }

private:
    friend class cTestSeams;
    /// Sets the frames spent away from the camera (two minutes need not be run frame by frame).
    void setOffScreenTime(float frames) { mOffScreen = frames; }

    bool isKnownVariant() const { return getFlags() < kSpriteSets.size(); }
    /// Whether a player stands no more than kReachBelow under the train and at or past the departure x.
    bool playerReached(bool checkX);
    void depart();
    /// One frame of the rolling train: its move, the camera test and the rumble.
    void roll();

    TitleUtil::cObjSeq mSeq;
    float mPlacementX = 0.0f;
    float mOffScreen = 0.0f;
    float mSoundCountdown = 0.0f;
    bool mRolling = false;
};

#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjAdjust.h"
#include "game/framework/TitleUtil.h"
#include "game/gimmick/cGmkWork.h"

#include <cstdint>

/// The tower that rises out of the bottom of the screen under the player in the last stage's boss sequence:
/// it comes up below the camera centre with a solid top under the player and climbs, carrying the player,
/// with a looping rumble. In mode 0 the screen first shakes for kQuakeFrames under a rumble of its own while
/// the tower stands, then it climbs from rest ever faster; in mode 1 (any other mode) it climbs at once at
/// kClimbSpeed. It has no object-type row: the stage event makes it, attaches it and ends it.
class cGmk34 : public cGmkWork
{
public:
    static constexpr int32_t kIndex = 39;
    static constexpr const char* kSpriteSet = "Set34_01.osb";
    static constexpr uint32_t kMotionUp = IceNameHash("Up");
    static constexpr uint32_t kMotionUpTower = IceNameHash("Up_Tower");
    static constexpr int32_t kDrawLayer = 14;
    static constexpr int32_t kTowerDrawLayer = 13;
    static constexpr uint32_t kBodyAttribute = 0x10;
    static constexpr float kBodyWidth = 128.0f;
    static constexpr float kBodyHeight = 48.0f;
    /// The camera centre's height over the screen's lower edge, where the tower stands.
    static constexpr float kScreenHalfHeight = 120.0f;
    /// Mode 0: the body's centre over the tower's position for a player this far off the tower's x or
    /// more, and for one nearer.
    static constexpr float kFarReach = 72.0f;
    static constexpr float kFarBodyY = 8.0f;
    static constexpr float kNearBodyY = 40.0f;
    /// Mode 0's quake and climb: the climb covers kRiseDistance in kRiseFrames from rest and accelerates on.
    static constexpr float kQuakeFrames = 120.0f;
    static constexpr float kShakeAmplitude = 4.0f;
    static constexpr float kRiseDistance = 240.0f;
    static constexpr float kRiseFrames = 180.0f;
    /// Mode 1's climb, pixels a frame.
    static constexpr float kClimbSpeed = 3.0f;
    /// The sprite's offset in mode 1.
    static constexpr float kTowerSpriteX = -8.0f;
    /// The rumbles, their interval and their group.
    static constexpr uint32_t kQuakeSound = 0xA797AA31;
    static constexpr uint32_t kQuakeSoundFlags = 0x8001;
    static constexpr uint32_t kRumbleSound = 0xA840A6D0;
    static constexpr uint32_t kRumbleSoundFlags = 0x8002;
    static constexpr float kRumbleInterval = 28.0f;
    static constexpr uint32_t kSoundGroup = 400;

    /// The tower of `mode`, made under the current camera; the caller attaches it.
    static cGmk34* create(uint8_t mode, uint32_t layerData);
    cGmk34(uint8_t mode, uint32_t layerData);
    ~cGmk34() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;

    int32_t getMode() const { return mMode; }
    const IceObjAdjust::Shape& getBodyShape() const { return mBody; }
    /// The body's centre over the tower's position in mode 0 for a player `dx` off the tower's x.
    static float quakeBodyY(float dx);

private:
    void playRumble(uint32_t sound, uint32_t flags);

    TitleUtil::cObjSeq mSeq;
    IceObjAdjust::Shape mBody{};
    int32_t mMode = 0;
};

#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/boss/boss09/cBs09.h"
#include "game/boss/cBsShotFrame.h"

#include <cstdint>

class cHudScreenMask;

/// The moon boss 9 conjures for its moon fall: it grows in four stages over 90 frames while sparks fly into
/// it, reports itself ready and waits for the boss's fall signal (kFlagMoonFalling); then it drops 12 px a
/// frame, lands 32 px above the bottom of the view with a heavy shake, sinks on, and 45 frames after landing
/// bursts at the camera's x for 130 frames (a sound every 15) before its closing motion plays out and it
/// ends. The boss follows it through its ready and burst flags. It ends at once when the boss clears its
/// shots or goes. It hurts the player through the boxes of its motions.
class cEshBs09Moon : public cBsShotFrame<cBs09>
{
public:
    static constexpr int32_t kTypeIndex = 28;
    static constexpr int32_t kHitParamId = 170;
    static constexpr int32_t kDrawLayer = 17;
    static constexpr int32_t kMaskDrawLayer = 24;
    /// The growth: each of the first three stages lasts this long; sparks every kSparkInterval frames, 0 to
    /// kSparkMost of them at a time.
    static constexpr float kGrowFrames = 30.0f;
    static constexpr float kSparkInterval = 8.0f;
    static constexpr uint32_t kSparkChoices = 3;
    /// The landing height above the bottom of the view, and the moon's half height the fall measures with.
    static constexpr float kLandAboveBottom = 32.0f;
    static constexpr float kHalfHeight = 16.0f;
    static constexpr float kLandShake = 8.0f;
    static constexpr float kSinkShake = 1.0f;
    static constexpr float kBurstShake = 4.0f;
    static constexpr float kBurstFrames = 130.0f;
    static constexpr float kBurstSoundInterval = 15.0f;
    static constexpr uint32_t kSoundLand = 0x2C698D78u;
    static constexpr uint32_t kSoundBurst = 0x35E77CAEu;
    static constexpr uint32_t kVoice1 = 0x8001;
    /// Task groups: the sparks, the burst's sound.
    static constexpr uint32_t kGroupSparks = 144;
    static constexpr uint32_t kGroupBurstSound = 400;
    /// The only variant boss 9 makes.
    static constexpr int32_t kVariantPlain = 0;
    /// Effect-list entries of its motions.
    static constexpr int32_t kMoon1 = 64;
    static constexpr int32_t kMoon5 = 68;
    static constexpr int32_t kBurst = 73;
    static constexpr int32_t kBurstEnd = 74;

    /// What the boss makes a moon with: the variant, where it stands, its fall speed and the landing's
    /// shake time.
    struct Record
    {
        int32_t variant = kVariantPlain;
        IceVector3 position;
        float fallSpeed = 12.0f;
        float quakeTime = 90.0f;
    };

    /// Makes a moon of `boss` under the shot layer of the current scene; null without one. A variant other
    /// than 0 is logged and made as 0.
    static cEshBs09Moon* create(cBs09* boss, const Record& record);

    cEshBs09Moon(cBs09* boss, const Record& record);
    ~cEshBs09Moon() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Sparks into the growing moon, 0 to 2 every 8 frames (group 144).
    bool bootEff(IceContext& ctx, IceContext::Stack& st);

    const Record& getRecord() const { return mRecord; }
    /// 0 while it shows its first two stages, 1 after; each new spark takes it.
    int32_t getChargeStage() const { return mChargeStage; }
    bool isReady() const { return mReady != 0; }
    bool isBursting() const { return mBurst != 0; }
    /// Where the fall ends; valid once it falls.
    const IceVector3& getTarget() const { return mTarget; }
    cHudScreenMask* getMask() const;

protected:
    bool isClearedBy(cBs09& boss) override { return boss.hasFlag(cBs09::kFlagClearShots); }
    /// From the burst on the moon stands where it was put: the last step of its sinking is not added.
    IceVector3 limitMove(const IceVector3& move) override { return mBurst != 0 || mBurstOver ? IceVector3() : move; }

private:
    void playEntry(int32_t entry, bool restart);
    static void shake(float amplitude, float frames);

    Record mRecord;
    int32_t mChargeStage = 0;
    uint8_t mReady = 0;
    IceWeakLink<cWork> mMask;
    uint8_t mBurst = 0;
    IceVector3 mTarget;
    float mBurstTimer = 0.0f;
    bool mBurstOver = false;
};

#pragma once

#include "engine/core/IceVector3.h"
#include "game/boss/boss07/iBs07Owner.h"
#include "game/boss/cBsKit.h"
#include "game/boss/cBsShotFrame.h"
#include "game/boss/cBsTimer.h"

#include <cstdint>

/// Boss 7's one shot class, in five kinds chosen by the boss and carried in the creation flags: the earth
/// eruption and the lightning tail, which tick a sound until the boss's flag word ends them; needles that
/// fly at a fixed angle and bounce off the map; the one-shot break bursts; and the ground cross of the final
/// attack, which warps at a screen corner and dashes to the room's centre. Every kind ends with its boss.
class cEshBs07 : public cBsShotFrame<iBs07Owner>
{
public:
    enum Kind : int32_t
    {
        kEarth = 0,
        kNeedle = 1,
        kBreak = 2,
        kLightning = 3,
        kGroundCross = 4,
        kKindCount = 5,
    };

    /// The creation record.
    struct Desc
    {
        /// The boss's spawn parameter.
        uint32_t spawnParam = 0;
        iBs07Owner* owner = nullptr;
        IceVector3 position;
        /// 0-4; any other value ends the shot in its first frame.
        int32_t kind = kEarth;
        int32_t variant = 0;
        /// 0 right, 1 left.
        int32_t direction = 0;
    };

    /// What a break variant is: its hit parameter, motion and mirroring (`r` the shot's random bit).
    struct BreakRow
    {
        int32_t hitParamId;
        int32_t motion;
        /// Mirrored horizontally when r = 1.
        bool mirrorXOnR;
        /// Mirrored vertically always, or when r = 1.
        bool mirrorY;
        bool mirrorYOnR;
    };
    static constexpr int32_t kBreakVariants = 6;
    /// The row of break variant `variant`; null outside 0-5.
    static const BreakRow* breakRow(int32_t variant);

    static constexpr int32_t kTypeIndex = 27;
    static constexpr int32_t kDrawLayer = 16;
    /// The earth and the lightning are drawn over the room.
    static constexpr int32_t kFrontDrawLayer = 19;
    /// Hit parameters.
    static constexpr int32_t kHitWarp = 154;
    static constexpr int32_t kHitEarth = 155;
    static constexpr int32_t kHitNeedle = 156;
    static constexpr int32_t kHitLightning = 159;
    static constexpr int32_t kHitGroundCross = 161;
    /// The earth's and the lightning's tick: in their first frame, then every 16.
    static constexpr float kTickPeriod = 15.0f;
    /// The needles' flight: 3 px a frame up and forward at their variant's angle (radians).
    static constexpr float kNeedleSpeed = 3.0f;
    static constexpr float kNeedleAngles[] = {0.7853982f, 0.58800143f, 1.1760029f};
    /// Frames after which a needle stops bouncing.
    static constexpr float kNeedleBounceFrames = 300.0f;
    static constexpr MoveBody kNeedleBody = {8.0f, 8.0f, 2, 2, 0x10000u};
    /// The ground cross: its warp lasts 60 frames in game type 0 and 30 in the others; the dash takes 4
    /// frames to the camera's x, 80 above the ground under the camera.
    static constexpr cBsKit::GameTypeTable<float> kWarpFrames = {60.0f, 30.0f, 30.0f};
    static constexpr float kDashFrames = 4.0f;
    static constexpr float kDashRaise = 80.0f;
    static constexpr MoveBody kProbeBody = {0.0f, 0.0f, 0, 0, 0x10000u};

    /// How many needles the boss throws (variants 0 to count − 1): 2 in game type 0, else 3.
    static constexpr cBsKit::GameTypeTable<int32_t> kNeedleCounts = {2, 3, 3};
    static int32_t needleCount() { return cBsKit::byGameType(kNeedleCounts); }

    /// Makes a shot under the shot layer of the current scene; null without one.
    static cEshBs07* create(const Desc& desc);

    explicit cEshBs07(const Desc& desc);
    ~cEshBs07() override = default;

    /// The kind as the creation flags carry it (unchecked).
    uint32_t getShotKind() const { return getFlags(); }
    int32_t getVariant() const { return mVariant; }
    bool wasHit() const { return mWasHit != 0; }
    bool hasHitSomething() const { return mHitSomething != 0; }
    bool wasHitByFlinchAttack() const { return mHitByFlinchAttack != 0; }
    bool isBouncing() const { return isMoveOnMap(); }
    /// Where the ground cross dashes to (set when its dash starts).
    const IceVector3& getDashTarget() const { return mDashTarget; }

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// A contact that lands marks the needle as having hit, with the recoil the actor base gives; the shot
    /// is not used up by it.
    bool onAttackHit(const IceHitRecord& record, bool newContact) override;
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;

    bool moveEarth(IceContext& ctx, IceContext::Stack& st);
    bool moveNeedle(IceContext& ctx, IceContext::Stack& st);
    bool moveBreak(IceContext& ctx, IceContext::Stack& st);
    bool moveLightning(IceContext& ctx, IceContext::Stack& st);
    bool moveGroundCross(IceContext& ctx, IceContext::Stack& st);

protected:
    /// A needle bounces off what stopped it.
    void onMovedOnMap(const IceVector3& move) override;

private:
    /// Negates the animator's scale on x or y.
    void mirror(int32_t scaleComponent);
    /// One frame of a ticking kind: the boss's tick sound when the timer fires.
    void tick(cBsTimer& timer, void (iBs07Owner::*sound)());

    int32_t mVariant = 0;
    uint8_t mWasHit = 0;
    uint8_t mHitSomething = 0;
    uint8_t mHitByFlinchAttack = 0;
    IceVector3 mDashTarget;
};

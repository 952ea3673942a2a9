#pragma once

#include "engine/core/IceVector3.h"
#include "game/player/cPshWork.h"

#include <array>
#include <cstdint>

/// Torhaven's shots. Kind 0 is his thrown charge: it flies diagonally down and forward, bursts where it first
/// touches the map and keeps hitting whatever stands in the burst for a while. Kind 1 is the aura of his
/// power-up: a figure just behind him that stands or crouches with him for as long as his attack-up time
/// runs.
class cPshTor : public cPshWork
{
public:
    static constexpr int32_t kKindCharge = 0;
    static constexpr int32_t kKindAura = 1;

    /// Motion indices into kMotions.
    static constexpr uint8_t kMotionShell = 0;
    static constexpr uint8_t kMotionBomb = 1;
    static constexpr uint8_t kMotionBombEnd = 2;
    static constexpr uint8_t kMotionAuraStand = 3;
    static constexpr uint8_t kMotionAuraStandEnd = 4;
    static constexpr uint8_t kMotionAuraCrouch = 5;
    static constexpr uint8_t kMotionAuraCrouchEnd = 6;
    static const std::array<uint32_t, 7> kMotions;

    /// Hit-parameter ids of the charge: flying, and after it burst.
    static constexpr int32_t kParamFlying = 10;
    static constexpr int32_t kParamBurst = 11;
    /// Frames the burst lasts, and between its hits on a target that stays in it.
    static constexpr float kBurstTime = 90.0f;
    static constexpr float kBurstHitInterval = 15.0f;
    /// Pixels per frame along the throw's diagonal.
    static constexpr float kThrowSpeed = 4.0f;
    /// The throw's angle, radians: 45 degrees downwards.
    static constexpr float kThrowAngle = -0.7853982f;
    /// The aura sits this much lower under a player in bat form.
    static constexpr float kBatFormDrop = 12.0f;
    /// The aura's draw layer at creation (later one below the player's).
    static constexpr int32_t kAuraDrawLayer = 17;
    /// The charge stops at full blocks: its mask lacks their shape code.
    static constexpr MoveBody kChargeBody = {6.0f, 6.0f, 1, 1, 0x20020000};
    static constexpr ViewRect kViewRect = {0, 0, 6, 6};
    static constexpr uint32_t kBurstSound = 0x09408B51;
    static constexpr uint32_t kBurstSoundFlags = 0x8001;

    /// What the player gives a new shot.
    struct cCreate
    {
        /// The creator's owner index (the player's is cPshWork::kPlayerOwner).
        uint32_t owner = kPlayerOwner;
        IceVector3 position;
        int32_t kind = kKindCharge;
        /// 0 right, 1 left.
        int32_t direction = 0;
    };

    /// Makes the shot under scene layer 5; null without a current scene.
    static cPshTor* create(const cCreate& record);

    explicit cPshTor(const cCreate& record);
    ~cPshTor() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// A hit never spends the shot.
    bool onAttackHit(const IceHitRecord& record, bool newContact) override;

    bool move(IceContext& ctx, IceContext::Stack& st);
    bool disappear(IceContext& ctx, IceContext::Stack& st);
    /// The aura shows and hides with the player.
    bool playerDisp(IceContext& ctx, IceContext::Stack& st);

    /// Plays entry `index` of kMotions.
    void playMotion(uint8_t index);
    bool isBurst() const { return getMotionIndex() != kMotionShell; }

private:
    struct IceCoLocalmove;

    /// Whether a corner of the charge's body around `centre` lies in a full block of the scroll map.
    bool isInFullBlock(const IceVector3& centre) const;
    /// One frame of the charge; true when it is over.
    bool stepCharge(IceCoLocalmove& lo);
    /// One frame of the aura; true when it is over.
    bool stepAura();
};

#pragma once

#include "game/player/cPlMotionBase.h"

#include <array>
#include <cstdint>

/// Playable character 0, the one a stage starts with: a melee fighter with a close slash, a jump slash, a
/// charged slash, a dash, three sub-weapons (a second swing, a thrown charge and a power-up aura) and a
/// scripted finishing blow that a boss's death scene asks for. Everything the characters share is the
/// player base's; this class gives his motions, voices, speeds and attacks.
///
/// His attacks run in the attack group, one at a time: starting one stops the group first, and when none
/// runs the idle coroutine does.
class cPlTorhaven : public cPlMotionBase
{
public:
    static constexpr const char* kSpriteSet = "PlTorhaven.osb";
    static constexpr int32_t kMotionCount = 92;
    /// The motion names in table order; 90 and 91 repeat 59 and 60 as entries of their own.
    static const std::array<const char*, kMotionCount> kMotionNames;
    /// Their name hashes.
    static const std::array<uint32_t, kMotionCount> kMotionHashes;

    /// Motion indices the code plays by number.
    enum cMotion : int32_t
    {
        kStay = 0,
        kWalk = 2,
        kJump1 = 4,
        kSquat = 5,
        kStairsUp = 6,
        kStairsDown = 7,
        kWeapon3Pose = 34,
        kDamage = 35,
        kDead = 36,
        kPose1 = 37,
        kPose2 = 38,
        kPose3 = 39,
        kWjumpForward = 56,
        kDash = 58,
        kDemoStandby = 71,
        kDemoCharge1 = 72,
        kDemoCharge2 = 73,
        kDemoCharge3 = 74,
        kDemoChargeFull = 75,
        kDemoSlash = 76,
        kDemoStandNaname = 83,
        kCrushEffStand = 84,
        kChargeEffStand = 87,
        kDemoPose2 = 90,
        kDemoPose3 = 91,
    };

    static constexpr cRow kRowSlashWindUp = {8, 12, 10};
    static constexpr cRow kRowSlash = {9, 13, 11};
    static constexpr cRow kRowJumpSlashWindUp = {42, 42, 50};
    static constexpr cRow kRowJumpSlash = {52, 53, 51};
    static constexpr cRow kRowChargeWindUp = {42, 42, 44};
    static constexpr cRow kRowCharge = {43, 43, 45};
    static constexpr cRow kRowSub1WindUp = {18, 18, 20};
    static constexpr cRow kRowSub1 = {19, 19, 21};
    static constexpr cRow kRowSub2WindUp = {26, 26, 28};
    static constexpr cRow kRowSub2 = {27, 27, 29};

    static const std::array<cVoice, kVoiceCount> kVoices;
    static constexpr int32_t kVoiceSlash = 2;
    static constexpr int32_t kVoiceSub1 = 3;
    static constexpr int32_t kVoiceThrow = 4;

    /// Sounds the attacks play directly.
    static constexpr uint32_t kSoundJumpSlash = 0xAFEF3C0A;
    static constexpr uint32_t kSoundCharge = 0x7A898805;
    static constexpr uint32_t kSoundCharge2 = 0x7A8A112A;
    static constexpr uint32_t kSoundFinishing = 0x90738492;
    static constexpr uint32_t kSoundFinishing2 = 0x60EE1145;
    static constexpr uint32_t kSoundAura = 0xDAD8C4A8;
    static constexpr uint32_t kSoundAura2 = 0xDAD94DCD;

    /// Hit-parameter ids of the attacks.
    static constexpr int32_t kParamSlash = 6;
    static constexpr int32_t kParamJumpSlash = 7;
    static constexpr int32_t kParamCharge = 8;
    static constexpr int32_t kParamSub = 9;

    /// Weapon points of sub-weapons 0-3.
    static constexpr std::array<int32_t, 4> kSubWeaponCosts = {0, 3, 3, 4};
    static constexpr float kDashSpeed = 120.0f;
    /// Seconds a dash lasts from its last start.
    static constexpr float kDashTime = 0.63f;
    /// Seconds of the aura's attack-up.
    static constexpr float kAttackUpTime = 10.0f;
    /// Flag-word bits that unlock the dash and the jump slash.
    static constexpr int32_t kFlagDash = 11;
    static constexpr int32_t kFlagDash2 = 22;
    static constexpr int32_t kFlagJumpSlash = 9;
    static constexpr int32_t kFlagJumpSlash2 = 20;
    /// The motion time at which the charge leaves the hand in the throw, frames.
    static constexpr float kThrowTime = 2.0f;
    /// Where the shots start from the feet, pixels (x forward).
    static constexpr float kShellOffsetX = 10.0f;
    static constexpr float kShellOffsetY = 18.0f;
    static constexpr float kAuraOffsetX = 8.0f;
    static constexpr float kAuraOffsetY = 16.0f;

    /// With `entry` the player starts in the entry action.
    explicit cPlTorhaven(bool entry = false);
    ~cPlTorhaven() override;

    /// The player factory's Torhaven, for any character index.
    static cWork* create(int32_t index, bool entry);

    // ---- Overrides of the player base ----

    bool canAttack() override;
    bool canUseSubWeapon() override;
    int32_t getSubWeaponCost() override;
    bool getShellPosition(IceVector3& out) override;
    float getWalkSpeed() override;
    void stopAttack() override;
    void onLanded() override;
    bool canStartAirAction() override;
    bool startAirAction() override;
    int32_t getStandMotion() override;
    int32_t getWalkMotion() override;
    cVoice getVoice(int32_t n) override;
    /// The dash start.
    void onCommonAction() override;
    /// The attack selection, after the charge timer.
    void updateAttackInput() override;
    bool co_postAttackNone(IceContext& ctx, IceContext::Stack& st) override;

    // ---- The attacks (attack group) ----

    bool co_postMainAttack(IceContext& ctx, IceContext::Stack& st);
    bool co_postMainJumpSlash(IceContext& ctx, IceContext::Stack& st);
    bool co_postMainCharge(IceContext& ctx, IceContext::Stack& st);
    bool co_postMainLastAtk(IceContext& ctx, IceContext::Stack& st);
    bool co_postSubAttack1(IceContext& ctx, IceContext::Stack& st);
    bool co_postSubAttack2(IceContext& ctx, IceContext::Stack& st);
    bool co_postSubAttack3(IceContext& ctx, IceContext::Stack& st);

private:
    using cAttackBody = bool (cPlTorhaven::*)(IceContext&, IceContext::Stack&);
    /// Throws the charge from the hand and keeps it in its shot slot.
    void throwTimedShot(const cTimedAttack& attack) override;
    bool isJumpSlashUnlocked() const;
    bool isDashUnlocked() const;
};

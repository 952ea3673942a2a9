#pragma once

#include "game/player/cPlMotionBase.h"

#include <array>
#include <cstdint>

/// Playable character 1: a fighter with one main attack (a wind-up and a swing), a higher jump than the
/// base, a slide (crouch and jump), and four sub-weapons: a straight shot, a spread of three, a stone
/// strike that raises a burst of debris from the ground, and a returning shot. Everything the characters
/// share is the player base's; this class gives her motions, voices, speeds and attacks.
///
/// Her attacks run in the attack group, one at a time: starting one stops the group first, and when none
/// runs the idle coroutine does. The live-shot limits of her throws come from the game manager's shot slots.
class cPlCorvia : public cPlMotionBase
{
public:
    static constexpr const char* kSpriteSet = "PlCorvia.osb";
    static constexpr int32_t kMotionCount = 74;
    /// The motion names in table order.
    static const std::array<const char*, kMotionCount> kMotionNames;
    static const std::array<uint32_t, kMotionCount> kMotionHashes;
    /// The motions the pieces of the stone burst play in turn (of the shots' sprite set).
    static const std::array<uint32_t, 5> kStoneMotions;

    /// Motion indices the code plays by number.
    enum cMotion : int32_t
    {
        kStay = 0,
        kWalk = 2,
        kJump1 = 4,
        kSquat = 5,
        kStairsUp = 6,
        kStairsDown = 7,
        kDamage = 52,
        kDead = 53,
        kPose1 = 54,
        kPose2 = 55,
        kPose3 = 56,
        kSliding = 60,
        kDemoBackstand = 72,
    };

    static constexpr cRow kRowAttackWindUp = {8, 13, 11};
    static constexpr cRow kRowAttack = {9, 14, 12};
    static constexpr cRow kRowSub1WindUp = {22, 22, 27};
    static constexpr cRow kRowSub2WindUp = {23, 23, 28};
    static constexpr cRow kRowSub4WindUp = {24, 24, 29};
    static constexpr cRow kRowThrow = {25, 25, 30};
    static constexpr cRow kRowSub3WindUp = {41, 41, 44};
    static constexpr cRow kRowSub3 = {42, 42, 45};

    static const std::array<cVoice, kVoiceCount> kVoices;
    static constexpr int32_t kVoiceAttack = 2;
    static constexpr int32_t kVoiceSub1 = 3;
    static constexpr int32_t kVoiceSub2 = 4;
    static constexpr int32_t kVoiceSub3 = 5;

    /// Sounds played directly.
    static constexpr uint32_t kSoundSlide = 0xF1850495;
    static constexpr uint32_t kSoundSub4 = 0xEC12F3E7;
    static constexpr uint32_t kSoundSub4b = 0xEC137D0C;

    /// Hit-parameter ids of the main attack and the stone strike.
    static constexpr int32_t kParamAttack = 12;
    static constexpr int32_t kParamStone = 15;

    /// Weapon points of sub-weapons 0-4.
    static constexpr std::array<int32_t, 5> kSubWeaponCosts = {0, 1, 3, 6, 3};
    /// Her jump: px/s at the start and px/s² while the jumping byte is set.
    static constexpr float kJumpSpeed = 274.2857f;
    static constexpr float kLowGravity = 783.67346f;
    static constexpr float kSlideSpeed = 155.0f;
    /// Shot slots of the straight shots and the returning shots.
    static constexpr std::array<int32_t, 3> kStraightSlots = {1, 2, 3};
    static constexpr std::array<int32_t, 2> kReturnSlots = {7, 8};
    /// Where the shots start from the feet, pixels (x forward).
    static constexpr float kShotOffsetX = 8.0f;
    static constexpr float kShotOffsetY = 20.0f;
    /// The stone strike, frames: the wind-up, the strike, and the time left at the burst.
    static constexpr float kStoneWindUpTime = 30.0f;
    static constexpr float kStoneStrikeTime = 28.0f;
    static constexpr float kStoneBurstTime = 20.0f;
    /// Where the stones burst from the feet, pixels (x forward).
    static constexpr float kStoneOffsetX = 30.0f;
    static constexpr float kStoneOffsetY = -10.0f;
    static constexpr float kShakeAmplitude = 1.0f;
    static constexpr float kShakeTime = 20.0f;

    /// With `entry` the player starts in the entry action.
    explicit cPlCorvia(bool entry = false);
    ~cPlCorvia() override;

    /// The player factory's Corvia.
    static cWork* create(int32_t index, bool entry);

    // ---- Overrides of the player base ----

    bool canAttack() override;
    bool canUseSubWeapon() override;
    int32_t getSubWeaponCost() override;
    bool getShellPosition(IceVector3& out) override;
    float getLowGravity() override { return kLowGravity; }
    float getJumpSpeed() override { return kJumpSpeed; }
    void stopAttack() override;
    void onLanded() override;
    bool canStartAirAction() override;
    bool startAirAction() override;
    int32_t getStandMotion() override;
    cVoice getVoice(int32_t n) override;
    /// The slide start.
    void onCommonAction() override;
    /// The attack selection.
    void updateAttackInput() override;
    bool co_postAttackNone(IceContext& ctx, IceContext::Stack& st) override;

    // ---- The attacks (attack group) ----

    bool co_postMainAttack(IceContext& ctx, IceContext::Stack& st);
    bool co_postSubAttack1(IceContext& ctx, IceContext::Stack& st);
    bool co_postSubAttack2(IceContext& ctx, IceContext::Stack& st);
    bool co_postSubAttack3(IceContext& ctx, IceContext::Stack& st);
    bool co_postSubAttack4(IceContext& ctx, IceContext::Stack& st);

private:
    using cAttackBody = bool (cPlCorvia::*)(IceContext&, IceContext::Stack&);
    /// Throws what the attack's shot names from the hand.
    void throwTimedShot(const cTimedAttack& attack) override;
    /// The stone burst before her feet and the camera shake.
    void burstStones();
};

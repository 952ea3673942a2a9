#pragma once

#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "game/player/cPlMotionBase.h"

#include <array>
#include <cstdint>

class IceObjSeq;
class cHitWork;

/// Playable character 2, the spell caster: a short two-phase strike, and four spells that cost weapon points
/// and are cast with a fixed chant and recovery: a sphere that rides on him, a frost sword, a ray that jumps
/// from enemy to enemy and a double that copies his every motion. He has no action in the air. Everything the
/// characters share is the player base's; this class gives his motions, voices and attacks.
///
/// His attacks run in the attack group, one at a time: starting one stops the group first, and when none runs
/// the idle coroutine does.
class cPlOstric : public cPlMotionBase
{
public:
    static constexpr const char* kSpriteSet = "PlOstric.osb";
    static constexpr int32_t kMotionCount = 55;
    /// The motion names in table order.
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
        kWeaponStand = 22,
        kWeaponJump = 24,
        kDamage = 29,
        kDead = 30,
        kPose1 = 31,
        kPose2 = 32,
        kPose3 = 33,
        kDemoBs09Backstand = 53,
    };

    /// A row of attack motions by the player's motion class (0 standing, 1 crouching, 2 airborne).
    static constexpr cRow kRowWindUp = {8, 13, 11};
    static constexpr cRow kRowStrike = {9, 14, 12};
    /// A crouching cast stands up first, so it chants standing.
    static constexpr cRow kRowChant = {kWeaponStand, kWeaponStand, kWeaponJump};

    static const std::array<cVoice, kVoiceCount> kVoices;
    static constexpr int32_t kVoiceStrike = 2;

    /// Hit-parameter id of the strike.
    static constexpr int32_t kParamStrike = 17;
    /// Frames of the strike's wind-up and of the strike itself.
    static constexpr float kWindUpTime = 6.0f;
    static constexpr float kStrikeTime = 30.0f;
    /// Frames of every spell's chant and recovery.
    static constexpr float kChantTime = 6.0f;
    static constexpr float kRecoveryTime = 14.0f;

    /// Weapon points of sub-weapons 0-7; 5-7 exist only as free entries.
    static constexpr std::array<int32_t, 8> kSubWeaponCosts = {0, 5, 4, 4, 3, 0, 0, 0};
    /// The frost sword plays this besides its chant voice.
    static constexpr uint32_t kSoundFrost = 0x3FF3DDB4;
    static constexpr uint32_t kSoundFrostFlags = 0x8001;

    /// The game manager's shot slots of the spells; the rays take the first free of three.
    static constexpr int32_t kSlotSphere = kShotSlotSphere;
    static constexpr int32_t kSlotFrost = 10;
    static constexpr int32_t kSlotRay = 11;
    static constexpr int32_t kRaySlotCount = 3;
    static constexpr int32_t kSlotDouble = 14;

    /// What a spell is made from.
    struct cCreateParam
    {
        /// The casting work; null for none.
        cHitWork* owner = nullptr;
        /// The caster's sprite sequence, which the double copies; null for none.
        IceObjSeq* holder = nullptr;
        IceVariant label = IceVariant("main");
        IceVector3 position;
        /// The spell's kind (0 sphere, 1 frost sword, 2 ray, 3 double).
        int32_t kind = 0;
        /// 0 right, 1 left.
        int32_t direction = 0;
        /// Non-zero for a spell held by a scripted caster; the player always gives 0.
        int32_t held = 0;
    };

    /// One sub-weapon: its chant voice, the kind of spell it makes, the slots that spell may take, and where
    /// it starts: from the feet or the body's middle, and per slot how far ahead and up.
    struct cSubWeapon
    {
        int32_t voice = 0;
        int32_t kind = 0;
        int32_t firstSlot = 0;
        int32_t slotCount = 1;
        /// A new spell ends the one in its slot instead of waiting for it.
        bool replaces = false;
        bool fromCentre = false;
        std::array<std::array<float, 2>, kRaySlotCount> offsets{};
    };
    /// Sub-weapons 1-4 (index 0 is sub-weapon 1).
    static const std::array<cSubWeapon, 4> kSubWeapons;
    /// The row of sub-weapon `id`; null for 0 and for ids without a spell.
    static const cSubWeapon* subWeapon(int32_t id);

    /// With `entry` the player starts in the entry action.
    explicit cPlOstric(bool entry = false);
    ~cPlOstric() override;

    /// The player factory's Ostric.
    static cWork* create(int32_t index, bool entry);

    // ---- Overrides of the player base ----

    bool canAttack() override;
    bool canUseSubWeapon() override;
    int32_t getSubWeaponCost() override;
    int32_t getStandMotion() override;
    cVoice getVoice(int32_t n) override;
    /// The attack selection, after the charge timer: a castable spell wins over the strike.
    void updateAttackInput() override;
    bool co_postAttackNone(IceContext& ctx, IceContext::Stack& st) override;
    /// No air action: the limit is 0.
    void onLanded() override;
    bool canStartAirAction() override;
    bool startAirAction() override;

    // ---- The attacks (attack group) ----

    bool co_postMainAttack(IceContext& ctx, IceContext::Stack& st);
    bool co_postSubAttack(IceContext& ctx, IceContext::Stack& st);

    /// Whether the equipped sub-weapon's spell has room: a free slot, or a slot its new spell takes over.
    bool canCastSubWeapon();
    float getSubWeaponChantTime() const { return kChantTime; }
    float getSubWeaponRecoveryTime() const { return kRecoveryTime; }

private:
    /// Casts the equipped sub-weapon's spell, keeps it in its slot and pays for it.
    void castSpell();
};

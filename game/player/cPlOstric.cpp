/*
 * Defines one character on top of cPlMotionBase. Static tables give its motion hashes, voices,
 * common motions and four spells, and the constructor hands them to the base. Each frame
 * updateAttackInput picks the spell attack when the sub-weapon rules allow it and a slot is free,
 * and otherwise the strike when attack is pressed; both run as coroutines in the attack group. The
 * strike is a cTimedAttack run by timedAttack. The spell coroutine chants, calls castSpell to
 * create the shot and store it in a game manager shot slot, then recovers. Air actions are counted
 * and reset on landing.
 */
#include "game/player/cPlOstric.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/framework/sGameManager.h"
#include "game/player/cPshOstric.h"

#include <algorithm>

// The names are data keys of the sprite set, spelt as the set spells them.
const std::array<const char*, cPlOstric::kMotionCount> cPlOstric::kMotionNames = {
    "stay0",
    "stay1",
    "walk",
    "jump0",
    "jump1",
    "squat",
    "stairs_up",
    "stairs_down",
    "attack_stand0",
    "attack_stand1",
    "attack_stand2",
    "attack_jump0",
    "attack_jump1",
    "attack_squat0",
    "attack_squat1",
    "attack_squat2",
    "attack_up0",
    "attack_up1",
    "attack_up2",
    "attack_down0",
    "attack_down1",
    "attack_down2",
    "weapon_stand",
    "weapon_stand1",
    "weapon_jump",
    "weapon_up",
    "weapon_up1",
    "weapon_down",
    "weapon_down1",
    "damage",
    "dead",
    "pose1",
    "pose2",
    "pose3",
    "pose4",
    "reconciliation",
    "intodoor",
    "demo_damage",
    "demo_stay0",
    "demo_stay1",
    "demo_stay2",
    "demo_Bs10_stay",
    "demo_Bs10_attack",
    "demo_Bs10_dead1",
    "demo_Bs10_dead2",
    "demo_stand_back",
    "demo_stand_naname",
    "demo_Bs10_down",
    "demo_Bs10_standup",
    "demo_Bs10_walk",
    "demo_Bs10_stop",
    "demo_guard",
    "demo_down",
    "demo_Bs09_backstand",
    "demo_fade",
};

namespace
{
// The same action group timedAttack plays its sounds in.
constexpr int32_t kPlOstricSoundGroup = static_cast<int32_t>(cWork::kGroupAction);

/// Whether the shot in the game manager's slot `n` is alive.
bool isSlotBusy(int32_t n)
{
    // Without a game manager every slot reads as free.
    const sGameManager* game = sGameManager::instance();
    return game != nullptr && game->getShotSlot(n) != nullptr;
}
} // namespace

// Hashed once at static initialisation from kMotionNames, in the same order, so entry i of both
// tables names the same motion.
const std::array<uint32_t, cPlOstric::kMotionCount> cPlOstric::kMotionHashes = []
{
    std::array<uint32_t, kMotionCount> hashes{};
    hashNames(kMotionNames, hashes);
    return hashes;
}();

// Read by voice number through getVoice and voiceAt, so a number outside the table gives an empty
// cVoice.
const std::array<cPlBase::cVoice, cPlBase::kVoiceCount> cPlOstric::kVoices = {{
    {0x27C43420, 0x8001},
    {0xA7760637, 0x8000},
    {0x2BAE3294, 0x8001},
    {0xDA728621, 0x8001},
    {0x3FF466D9, 0x8003},
    {0xDC69D57E, 0x8001},
    {0x27E09830, 0x8003},
    {0x3F29BEE1, 0x8001},
    {0xBFE3B739, 0x8001},
    {0x5C7EBE28, 0x8003},
}};

// Offsets are {ahead, up} in pixels from the feet or the body's middle, one per slot the spell may take.
const std::array<cPlOstric::cSubWeapon, 4> cPlOstric::kSubWeapons = {{
    {3, cPshOstric::kKindSphere, kSlotSphere, 1, true, false, {{{0.0f, 0.0f}}}},
    {4, cPshOstric::kKindFrost, kSlotFrost, 1, false, true, {{{24.0f, 6.0f}}}},
    {5,
     cPshOstric::kKindRay,
     kSlotRay,
     kRaySlotCount,
     false,
     true,
     {{{24.0f, 4.0f}, {8.0f, 28.0f}, {8.0f, -20.0f}}}},
    {6, cPshOstric::kKindDouble, kSlotDouble, 1, false, false, {{{0.0f, 0.0f}}}},
}};

// Ids 1 to 4 map to rows 0 to 3, so id 3 gives the third row. Id 0, negative ids and ids above 4
// give null.
const cPlOstric::cSubWeapon* cPlOstric::subWeapon(int32_t id)
{
    return id >= 1 && id <= static_cast<int32_t>(kSubWeapons.size())
               ? &kSubWeapons[static_cast<size_t>(id - 1)]
               : nullptr;
}

/// The motions and waits the common player logic asks for.
constexpr cPlMotionBase::cCommonMotions kPlOstricCommonMotions = {
    .entry = cPlOstric::kPose1,
    .change = cPlOstric::kPose2,
    .changeAlt = 0,
    .clear = cPlOstric::kPose3,
    .walk = cPlOstric::kWalk,
    .stairsUp = cPlOstric::kStairsUp,
    .stairsDown = cPlOstric::kStairsDown,
    .crouch = cPlOstric::kSquat,
    .slide = cPlOstric::kStay,
    .air = cPlOstric::kJump1,
    .airAlt = 0,
    .airJump = cPlOstric::kStay,
    .airJumpBack = cPlOstric::kStay,
    .dead = cPlOstric::kDead,
    .damage = cPlOstric::kDamage,
    .entryWait = 17,
    .clearPoseWait = 12,
};

// The sprite set, hashes and common motions go to the base first, then takeCharacter sets the type
// index.
cPlOstric::cPlOstric(bool entry)
    : cPlMotionBase(0, 0, 0, 0, kSpriteSet, std::span<const uint32_t>(kMotionHashes), kPlOstricCommonMotions)
{
    takeCharacter(kCharOstric, entry);
}

cPlOstric::~cPlOstric() = default;

cWork* cPlOstric::create(int32_t /*index*/, bool entry)
{
    // The index argument is ignored; each call makes a new character.
    return new cPlOstric(entry);
}

// ---- Rules and constants ----

bool cPlOstric::canAttack()
{
    return canAttackUnlessAttacking();
}

bool cPlOstric::canUseSubWeapon()
{
    return canUseSubWeaponWithPoints();
}

int32_t cPlOstric::getSubWeaponCost()
{
    return subWeaponCostIn(kSubWeaponCosts);
}

bool cPlOstric::canCastSubWeapon()
{
    // An id without a spell would cast nothing and cost nothing: it is refused, so the strike can run.
    const cSubWeapon* row = subWeapon(getSubWeapon());
    if (row == nullptr)
    {
        return false;
    }
    // A spell that replaces its predecessor can always be cast, since castSpell marks the old shot
    // to end.
    if (row->replaces)
    {
        return true;
    }
    // Otherwise one free slot among slotCount slots from firstSlot is enough, so the ray refuses
    // only when all kRaySlotCount slots are busy.
    for (int32_t slot = row->firstSlot; slot < row->firstSlot + row->slotCount; ++slot)
    {
        if (!isSlotBusy(slot))
        {
            return true;
        }
    }
    return false;
}

int32_t cPlOstric::getStandMotion()
{
    // The demo pose bit swaps the plain stay for the backstand motion.
    return (controlFlags & kControlDemoPose1) != 0 ? kDemoBs09Backstand : kStay;
}

cPlBase::cVoice cPlOstric::getVoice(int32_t n)
{
    return voiceAt(kVoices, n);
}

// ---- Attack selection ----

void cPlOstric::updateAttackInput()
{
    cPlMotionBase::updateAttackInput();
    if (!canAttack())
    {
        return;
    }
    // The spell comes before the strike. A spell refused for lack of a slot lets a pressed attack
    // fall through to the strike in the same frame.
    if (canUseSubWeapon() && canCastSubWeapon())
    {
        startAttack(&cPlOstric::co_postSubAttack);
    }
    else if (isAttackPressed())
    {
        startAttack(&cPlOstric::co_postMainAttack);
    }
}

// ---- The attacks ----

bool cPlOstric::co_postMainAttack(IceContext& ctx, IceContext::Stack& st)
{
    // Built on the first call and left at the defaults otherwise: the wind-up replays every frame,
    // and there is no effect, sound or shot. The swing row also serves as its own follow row.
    static const cTimedAttack kStrike = {.paramId = kParamStrike,
                                         .windUp = &kRowWindUp,
                                         .windUpTime = kWindUpTime,
                                         .swing = &kRowStrike,
                                         .swingTime = kStrikeTime,
                                         .voice = kVoiceStrike};
    return timedAttack(ctx, st, kStrike);
}

void cPlOstric::castSpell()
{
    const cSubWeapon* row = subWeapon(getSubWeapon());
    sGameManager* game = sGameManager::instance();
    if (row == nullptr)
    {
        return;
    }
    // Falls back to firstSlot when every slot is busy, the case canCastSubWeapon allows only for a
    // replacing spell.
    int32_t slot = row->firstSlot;
    for (int32_t n = row->firstSlot; n < row->firstSlot + row->slotCount; ++n)
    {
        if (!isSlotBusy(n))
        {
            slot = n;
            break;
        }
    }
    // The old shot in that slot is told to end through its control bit before the new one takes
    // the slot.
    if (row->replaces && game != nullptr)
    {
        if (auto* old = dynamic_cast<cPshOstric*>(game->getShotSlot(slot)))
        {
            old->controlBits |= cPshOstric::kControlEnd;
        }
    }
    // The offset follows the slot chosen, so the ray's second slot uses {8, 28}.
    const auto& offset = row->offsets[static_cast<size_t>(slot - row->firstSlot)];
    const IceVector3 from = row->fromCentre ? getCenterPos() : getPos();
    // Ahead is −x facing left.
    const float forward = 1.0f - 2.0f * static_cast<float>(getDirection());
    cCreateParam record;
    record.owner = this;
    record.holder = getSeq();
    record.label = motionLabel;
    // Direction 0 gives forward 1 and direction 1 gives -1. The frost offset {24, 6} facing left
    // puts the shot 24 to the left of the feet and 6 up.
    record.position = {from.x + forward * offset[0], from.y + offset[1], from.z};
    record.kind = row->kind;
    record.direction = getDirection();
    // The new spell overwrites the slot's entry even when the slot was busy; points are spent only
    // after creation.
    cPshOstric* spell = cPshOstric::create(record);
    if (game != nullptr)
    {
        game->setShotSlot(slot, spell);
    }
    consumeWeaponPoints(getSubWeaponCost());
}

bool cPlOstric::co_postSubAttack(IceContext& ctx, IceContext::Stack& st)
{
    enum : uint8_t
    {
        kChant,
        kCast,
        kRecovery,
    };
    struct IceCoLocalImpl : IceCoLocal
    {
        float t = 0.0f;
        uint8_t phase = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The same bits as kAttackStateStart plus the hold, so finishAttack's clear covers all of
    // them.
    stateFlags |= kStateAttackMotion | kStateGroundHeld;
    if (motionClass == 1)
    {
        motionClass = 0;
    }
    stateFlags |= kStateAttackHold;
    // The voice, and for frost an extra sound, play once as the chant starts.
    if (const cSubWeapon* row = subWeapon(getSubWeapon()))
    {
        (void)playVoice(row->voice);
        if (row->kind == cPshOstric::kKindFrost)
        {
            IceSSoundEng::IcePlayer::SPtr released;
            playSound(released, kSoundFrost, kSoundFrostFlags, 0.0f, kPlOstricSoundGroup);
        }
    }
    lo->t = getSubWeaponChantTime();
    lo->phase = kChant;
    for (;;)
    {
        if (isOnGround())
        {
            stateFlags |= kStateNoJump;
        }
        if (lo->phase == kChant)
        {
            // The chant row replays every frame so a class change shows at once.
            playMotion(rowAt(kRowChant, motionClass), 0, 0.0f, 0);
            if (lo->t <= 0.0f)
            {
                // The cast happens in the same pass the chant ends, through the separate test
                // below.
                lo->phase = kCast;
            }
        }
        if (lo->phase == kCast)
        {
            faceInputDirection();
            // Turns to the input first, so the spell's offset and direction use the new facing.
            castSpell();
            lo->t = getSubWeaponRecoveryTime();
            lo->phase = kRecovery;
        }
        else if (lo->phase == kRecovery)
        {
            // Another ray, pressed for during the recovery, is cast at once in the next frame.
            if (getSubWeapon() == 3 && canUseSubWeapon() && canCastSubWeapon())
            {
                // Going back to kCast also restarts the recovery countdown after the new cast.
                lo->phase = kCast;
            }
            else if (lo->t <= 0.0f)
            {
                break;
            }
        }
        lo->t -= IceWorkBase::getTimeStep();
        ICE_CO_YIELD();
    }
    finishAttack();
    ICE_CO_END();
    ICE_CO_FINISH();
}

bool cPlOstric::co_postAttackNone(IceContext& ctx, IceContext::Stack& st)
{
    return idleAttack(ctx, st);
}

void cPlOstric::onLanded()
{
    // Every landing allows the full count of air actions again.
    resetAirActions();
}

bool cPlOstric::canStartAirAction()
{
    return canStartCountedAirAction();
}

bool cPlOstric::startAirAction()
{
    return startCountedAirAction();
}

/*
 * Defines the melee player character: the motion-name table, hashed once at start-up, the voice
 * table, the timed-attack descriptors that the shared timedAttack coroutine plays, and his
 * per-frame rules. Each frame updateAttackInput picks at most one attack coroutine and hands it to
 * startAttack. When no attack runs, co_postAttackNone runs instead. The methods share the base's
 * stateFlags, moveFlags, controlFlags, dashTimer and attackUpTimer. The thrown charge is kept in
 * the game manager's kShotSlotCharge slot. throwTimedShot fills that slot, and updateAttackInput
 * reads it to decide what a sub-weapon 2 request does.
 */
#include "game/player/cPlTorhaven.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceObjMotion.h"
#include "game/framework/cGameData.h"
#include "game/framework/sGameManager.h"
#include "game/player/cPshTor.h"

#include <algorithm>

// The names are data keys of the sprite set, spelt as the set spells them.
const std::array<const char*, cPlTorhaven::kMotionCount> cPlTorhaven::kMotionNames = {
    "stay0",          "stay1",          "walk",           "jump0",          "jump1",
    "squat",          "stairs_up",      "stairs_down",    "attack_stand0",  "attack_stand1",
    "attack_jump0",   "attack_jump1",   "attack_squat0",  "attack_squat1",  "attack_up0",
    "attack_up1",     "attack_down0",   "attack_down1",   "weapon1_stand0", "weapon1_stand1",
    "weapon1_jump0",  "weapon1_jump1",  "weapon1_up0",    "weapon1_up1",    "weapon1_down0",
    "weapon1_down1",  "weapon2_stand0", "weapon2_stand1", "weapon2_jump0",  "weapon2_jump1",
    "weapon2_up0",    "weapon2_up1",    "weapon2_down0",  "weapon2_down1",  "weapon3_pose",
    "damage",         "dead",           "pose1",          "pose2",          "pose3",
    "pose4",          "reconciliation", "charge_stand0",  "charge_stand1",  "charge_jump0",
    "charge_jump1",   "charge_up0",     "charge_up1",     "charge_down0",   "charge_down1",
    "crush0",         "crush1",         "crush_stand1",   "crush_squat1",   "crush_up1",
    "crush_down1",    "Wjump_forward",  "Wjump_behind",   "dash",           "soulget0",
    "soulget1",       "intodoor",       "weapon2_shell",  "weapon2_bomb",   "weapon2_bombend",
    "oni_aura0",      "oni_aura1",      "charge_eff0",    "charge_eff1",    "chargefin_eff0",
    "chargefin_eff1", "demo_standby",   "demo_charge1",   "demo_charge2",   "demo_charge3",
    "demo_chargefull", "demo_slash",    "demo_backstand", "demo_down",      "demo_dead",
    "demo_guard",     "demo_guard2",    "demo_stand_back", "demo_stand_naname", "crush_eff_stand",
    "crush_eff_jump", "crush_eff_squat", "charge_eff_stand", "charge_eff_jump", "charge_eff_squat",
    "soulget0",       "soulget1",
};

namespace
{
// The work's action group, as the integer the sound calls below take; the aura and finishing-blow
// sounds use it.
constexpr int32_t kPlTorhavenSoundGroup = static_cast<int32_t>(cWork::kGroupAction);
} // namespace

// Runs once during static initialisation, after kMotionNames above, so hashes[i] always belongs to
// kMotionNames[i]. The constructor hands this array to the base as the motion table.
const std::array<uint32_t, cPlTorhaven::kMotionCount> cPlTorhaven::kMotionHashes = []
{
    std::array<uint32_t, kMotionCount> hashes{};
    hashNames(kMotionNames, hashes);
    return hashes;
}();

// Rows are picked by getVoice through voiceAt: kVoiceSlash takes row 2, kVoiceSub1 row 3 and
// kVoiceThrow row 4. Rows 4 to 6 hold the same entry.
const std::array<cPlBase::cVoice, cPlBase::kVoiceCount> cPlTorhaven::kVoices = {{
    {0x27C43420, 0x8001},
    {0x97158FF7, 0x8000},
    {0x1B4DBC54, 0x8001},
    {0x1C73E5F4, 0x8001},
    {0x12C10EEE, 0x8003},
    {0x12C10EEE, 0x8003},
    {0x12C10EEE, 0x8003},
    {0x3F29BEE1, 0x8001},
    {0xAF8340F9, 0x8001},
    {0x4C1DBEC3, 0x8001},
}};

namespace
{
using T = cPlTorhaven;
using cWindUp = cPlMotionBase::cWindUp;
// The plain slash: a 6-frame wind-up and then a 14-frame swing with the slash voice, each taken
// from its row by motion class. Fields that are not named keep the defaults of cTimedAttack.
const cPlTorhaven::cTimedAttack kSlash = {.paramId = T::kParamSlash,
                                          .windUp = &T::kRowSlashWindUp,
                                          .windUpTime = 6.0f,
                                          .swing = &T::kRowSlash,
                                          .swingTime = 14.0f,
                                          .voice = T::kVoiceSlash};
// Unlike the slash, this one sets faceFirst, holdFirst and holdsInAir, plays kSoundJumpSlash
// instead of a voice, and carries the stand crush effect.
const cPlTorhaven::cTimedAttack kJumpSlash = {.paramId = T::kParamJumpSlash,
                                              .faceFirst = true,
                                              .holdFirst = true,
                                              .windUp = &T::kRowJumpSlashWindUp,
                                              .windUpTime = 6.0f,
                                              .swing = &T::kRowJumpSlash,
                                              .swingTime = 14.0f,
                                              .sound = T::kSoundJumpSlash,
                                              .swingEffect = T::kCrushEffStand,
                                              .holdsInAir = true};
// A change of class mid-swing goes on in the jump slash's row.
const cPlTorhaven::cTimedAttack kCharge = {.paramId = T::kParamCharge,
                                           .faceFirst = true,
                                           .standUp = true,
                                           .holdFirst = true,
                                           .windUp = &T::kRowChargeWindUp,
                                           .windUpTime = 6.0f,
                                           .swing = &T::kRowCharge,
                                           .swingFollow = &T::kRowJumpSlash,
                                           .swingTime = 22.0f,
                                           .sound = T::kSoundCharge,
                                           .sound2 = T::kSoundCharge2,
                                           .swingEffect = T::kChargeEffStand};
// The first sub-weapon: its wind-up row is set to cWindUp::kOnce, with an 8-frame wind-up and a
// 22-frame swing. It shares kParamSub with the throw.
const cPlTorhaven::cTimedAttack kPlTorhavenSub1 = {.paramId = T::kParamSub,
                                                   .faceFirst = true,
                                                   .standUp = true,
                                                   .holdFirst = true,
                                                   .windUp = &T::kRowSub1WindUp,
                                                   .windUpFollows = cWindUp::kOnce,
                                                   .windUpTime = 8.0f,
                                                   .swing = &T::kRowSub1,
                                                   .swingTime = 22.0f,
                                                   .voice = T::kVoiceSub1};
// The charge leaves the hand when the throw's motion reaches kThrowTime.
const cPlTorhaven::cTimedAttack kPlTorhavenSub2 = {.paramId = T::kParamSub,
                                                   .faceFirst = true,
                                                   .standUp = true,
                                                   .holdFirst = true,
                                                   .windUp = &T::kRowSub2WindUp,
                                                   .windUpFollows = cWindUp::kOnce,
                                                   .windUpTime = 6.0f,
                                                   .swing = &T::kRowSub2,
                                                   .swingTime = 14.0f,
                                                   .shot = 1,
                                                   .shotTime = T::kThrowTime};
} // namespace

/// The motions and waits the common player logic asks for.
constexpr cPlMotionBase::cCommonMotions kPlTorhavenCommonMotions = {
    .entry = cPlTorhaven::kPose1,
    .change = cPlTorhaven::kPose2,
    .changeAlt = cPlTorhaven::kPose2,
    .clear = cPlTorhaven::kPose3,
    .walk = 0, // chosen each frame, see getWalkMotion
    .stairsUp = cPlTorhaven::kStairsUp,
    .stairsDown = cPlTorhaven::kStairsDown,
    .crouch = cPlTorhaven::kSquat,
    .slide = cPlTorhaven::kStay,
    .air = cPlTorhaven::kJump1,
    .airAlt = cPlTorhaven::kJump1,
    .airJump = cPlTorhaven::kWjumpForward,
    .airJumpBack = cPlTorhaven::kWjumpForward,
    .dead = cPlTorhaven::kDead,
    .damage = cPlTorhaven::kDamage,
    .entryWait = 27,
    .clearPoseWait = 25,
};

// The four leading zeros go to the base as they stand. The hash table has static storage, so the
// span the base receives outlives the player. takeCharacter runs only after the base has been
// built.
cPlTorhaven::cPlTorhaven(bool entry)
    : cPlMotionBase(0, 0, 0, 0, kSpriteSet, std::span<const uint32_t>(kMotionHashes),
                    kPlTorhavenCommonMotions)
{
    takeCharacter(kCharTorhaven, entry);
}

cPlTorhaven::~cPlTorhaven() = default;

// The index is ignored, so every index gives a new Torhaven on the heap.
cWork* cPlTorhaven::create(int32_t /*index*/, bool entry)
{
    return new cPlTorhaven(entry);
}

// ---- Rules and constants ----

bool cPlTorhaven::canAttack()
{
    return canAttackUnlessAttacking();
}

// Checks run from cheapest to most specific. No sub-weapon, or too few points, fails first; for
// example, sub-weapon 3 costs 4 in the table, so 3 points fail. The base's own point rule is asked
// last.
bool cPlTorhaven::canUseSubWeapon()
{
    if (getSubWeapon() == 0 || getWeaponPoints() < getSubWeaponCost())
    {
        return false;
    }
    // The aura needs the ground and no power-up running.
    if (getSubWeapon() == 3 && (attackUpTimer > 0.0f || !isOnGround()))
    {
        return false;
    }
    return canUseSubWeaponWithPoints();
}

// The equipped sub-weapon's cost, taken from kSubWeaponCosts through the base helper.
int32_t cPlTorhaven::getSubWeaponCost()
{
    return subWeaponCostIn(kSubWeaponCosts);
}

bool cPlTorhaven::getShellPosition(IceVector3& out)
{
    return findShellPosition(out);
}

// 120 while the dash bit is set; otherwise the base's kWalkSpeed.
float cPlTorhaven::getWalkSpeed()
{
    return (moveFlags & kMoveDashing) != 0 ? kDashSpeed : kWalkSpeed;
}

// Stopping an attack does not leave the group empty: it restarts the idle coroutine.
void cPlTorhaven::stopAttack()
{
    restartIdleAttack();
}

// Landing resets the counted air actions, which canStartAirAction and startAirAction then count
// again through the base.
void cPlTorhaven::onLanded()
{
    resetAirActions();
}

bool cPlTorhaven::canStartAirAction()
{
    return canStartCountedAirAction();
}

bool cPlTorhaven::startAirAction()
{
    return startCountedAirAction();
}

// The first set bit wins, in this order. If the finishing-blow bit and a demo pose bit are both
// set, the standby motion plays.
int32_t cPlTorhaven::getStandMotion()
{
    if ((controlFlags & kControlFinishingBlow) != 0)
    {
        return kDemoStandby;
    }
    if ((controlFlags & kControlDemoPose1) != 0)
    {
        return kDemoStandNaname;
    }
    if ((controlFlags & kControlDemoPose2) != 0)
    {
        return kDemoPose2;
    }
    if ((controlFlags & kControlDemoPose3) != 0)
    {
        return kDemoPose3;
    }
    return kStay;
}

// Chooses the walk motion each frame, since the common motion table leaves walk at 0.
int32_t cPlTorhaven::getWalkMotion()
{
    return (moveFlags & kMoveDashing) != 0 ? kDash : kWalk;
}

cPlBase::cVoice cPlTorhaven::getVoice(int32_t n)
{
    return voiceAt(kVoices, n);
}

// Either of the two flags unlocks it. Without game data it stays locked, and so does the dash
// below.
bool cPlTorhaven::isJumpSlashUnlocked() const
{
    const cGameData* data = currentGameData();
    return data != nullptr && (data->isFlag(kFlagJumpSlash) || data->isFlag(kFlagJumpSlash2));
}

bool cPlTorhaven::isDashUnlocked() const
{
    const cGameData* data = currentGameData();
    return data != nullptr && (data->isFlag(kFlagDash) || data->isFlag(kFlagDash2));
}

// ---- Dash and attack selection ----

void cPlTorhaven::onCommonAction()
{
    // A dash starts or is extended only when no attack motion runs, the player is on the ground,
    // the dash is unlocked and it was asked for, either through dashRequested or by a press this
    // frame.
    if ((stateFlags & kStateAttackMotion) != 0 || !isOnGround() || !isDashUnlocked() ||
        (dashRequested == 0 && inputCurrent.dashPressed == 0))
    {
        return;
    }
    // A crouching player leaves the crouch and gets kMoveDashInAir. Once that bit is set, a crouch
    // is left alone.
    if ((moveFlags & kMoveDashInAir) == 0 && (stateFlags & kStateCrouch) != 0)
    {
        stateFlags &= ~kStateCrouch;
        moveFlags |= kMoveDashInAir;
    }
    // Only the first frame of a dash turns the player toward the input and sets his speed.
    // velocityX is the motion's X scale times 120, so a scale of -1 gives -120.
    if ((moveFlags & kMoveDashing) == 0)
    {
        faceInputDirection();
        moveFlags |= kMoveDashing;
        velocityX = getMotion().getValue(IceObjMotion::kScaleX) * kDashSpeed;
    }
    // A dash that runs already is extended.
    dashTimer = kDashTime;
}

void cPlTorhaven::updateAttackInput()
{
    // The base runs first, which updates the charge timer; no choice is made while canAttack
    // fails.
    cPlMotionBase::updateAttackInput();
    if (!canAttack())
    {
        return;
    }
    // A full charge fires when the button is let go. On the ground the dash ends before the charge
    // slash starts.
    if (chargeTimer >= getFullChargeTime() && inputCurrent.attackHeld == 0)
    {
        if (isOnGround())
        {
            endDash();
        }
        startAttack(&cPlTorhaven::co_postMainCharge);
        return;
    }
    // Sub-weapons 1 and 3 always start their coroutine. Sub-weapon 2 starts the throw only while
    // no charge is out. Points are spent only when a coroutine starts. While a charge is out,
    // sub-weapon 2 falls through to the plain-attack checks and costs nothing. Any other sub id
    // returns here.
    if (canUseSubWeapon())
    {
        const int32_t sub = getSubWeapon();
        const sGameManager* game = sGameManager::instance();
        // While the thrown charge lives, its request becomes a plain attack and costs nothing.
        const bool chargeOut = game != nullptr && game->getShotSlot(kShotSlotCharge) != nullptr;
        cAttackBody body = sub == 1   ? &cPlTorhaven::co_postSubAttack1
                           : sub == 2 ? (chargeOut ? nullptr : &cPlTorhaven::co_postSubAttack2)
                           : sub == 3 ? &cPlTorhaven::co_postSubAttack3
                                      : nullptr;
        if (body != nullptr)
        {
            startAttack(body);
            if (isOnGround())
            {
                endDash();
            }
            consumeWeaponPoints(getSubWeaponCost());
            return;
        }
        if (sub != 2)
        {
            return;
        }
    }
    if (!isAttackPressed())
    {
        return;
    }
    // The jump slash needs the unlock and either the air or a jump that has just begun. Unlike the
    // ground attacks, it does not end the dash.
    if (isJumpSlashUnlocked() && (!isOnGround() || (stateFlags & kStateJumpStarted) != 0))
    {
        startAttack(&cPlTorhaven::co_postMainJumpSlash);
        return;
    }
    if (isOnGround())
    {
        endDash();
    }
    // A boss's finishing-blow request swaps the plain slash for the scripted last attack.
    startAttack((controlFlags & kControlFinishingBlow) != 0 ? &cPlTorhaven::co_postMainLastAtk
                                                             : &cPlTorhaven::co_postMainAttack);
}

// ---- The attacks ----

bool cPlTorhaven::co_postMainAttack(IceContext& ctx, IceContext::Stack& st)
{
    // The three main attacks and the first two sub-weapon attacks differ only in the descriptor
    // they pass to timedAttack.
    return timedAttack(ctx, st, kSlash);
}

bool cPlTorhaven::co_postMainJumpSlash(IceContext& ctx, IceContext::Stack& st)
{
    return timedAttack(ctx, st, kJumpSlash);
}

bool cPlTorhaven::co_postMainCharge(IceContext& ctx, IceContext::Stack& st)
{
    return timedAttack(ctx, st, kCharge);
}

bool cPlTorhaven::co_postSubAttack1(IceContext& ctx, IceContext::Stack& st)
{
    return timedAttack(ctx, st, kPlTorhavenSub1);
}

bool cPlTorhaven::co_postSubAttack2(IceContext& ctx, IceContext::Stack& st)
{
    return timedAttack(ctx, st, kPlTorhavenSub2);
}

// Reached through timedAttack, because the throw sets shot = 1. The shell starts 10 pixels ahead
// of the feet (ahead is +x for direction 0 and -x otherwise) and 18 pixels up. Without a game
// manager the shell is made but no slot records it.
void cPlTorhaven::throwTimedShot(const cTimedAttack& /*attack*/)
{
    const float forward = getDirection() == 0 ? kShellOffsetX : -kShellOffsetX;
    const IceVector3 p = getPos();
    cPshTor::cCreate record;
    record.owner = cPshWork::kPlayerOwner;
    record.position = {p.x + forward, p.y + kShellOffsetY, p.z};
    record.kind = cPshTor::kKindCharge;
    record.direction = getDirection();
    cPshTor* shell = cPshTor::create(record);
    if (sGameManager* game = sGameManager::instance())
    {
        game->setShotSlot(kShotSlotCharge, shell);
    }
    (void)playVoice(kVoiceThrow);
}

// The aura does not use timedAttack. Its counter lives in the coroutine-local struct, so it keeps
// its value across yields.
bool cPlTorhaven::co_postSubAttack3(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float t = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    stateFlags |= kAttackStateStart;
    if (isOnGround())
    {
        stateFlags |= kStateNoJump;
    }
    // Motion class 1 is reset to 0 before the pose plays.
    if (motionClass == 1)
    {
        motionClass = 0;
    }
    stateFlags |= kStateAttackHold;
    playMotion(kWeapon3Pose, 0, 0.0f, 0);
    {
        // The aura appears 8 pixels ahead and 16 pixels up, and the 10-second attack-up begins.
        // That attack-up also blocks another aura in canUseSubWeapon. Both sound handles are
        // dropped at once.
        const float forward = getDirection() == 0 ? kAuraOffsetX : -kAuraOffsetX;
        const IceVector3 p = getPos();
        cPshTor::cCreate record;
        record.position = {p.x + forward, p.y + kAuraOffsetY, p.z};
        record.kind = cPshTor::kKindAura;
        record.direction = getDirection();
        (void)cPshTor::create(record);
        attackUpTimer = kAttackUpTime;
        IceSSoundEng::IcePlayer::SPtr released;
        playSound(released, kSoundAura, 0x8001, 0.0f, kPlTorhavenSoundGroup);
        playSound(released, kSoundAura2, 0x8003, 0.0f, kPlTorhavenSoundGroup);
    }
    // The first frame is already spent here, so a step of 1 leaves 29, and the loop yields 29
    // times. On each of those frames a grounded player is kept from jumping; in the air the bit is
    // not set again.
    lo->t = 30.0f - IceWorkBase::getTimeStep();
    while (lo->t > 0.0f)
    {
        ICE_CO_YIELD();
        if (isOnGround())
        {
            stateFlags |= kStateNoJump;
        }
        lo->t -= IceWorkBase::getTimeStep();
    }
    finishAttack();
    ICE_CO_END();
    ICE_CO_FINISH();
}

// A scripted finishing blow. It plays three charge phases with hums, waits for the player's input,
// then slashes and never finishes by itself: the last loop yields on every frame.
bool cPlTorhaven::co_postMainLastAtk(IceContext& ctx, IceContext::Stack& st)
{
    /// The three charge phases: motion, frames, frames between hums, and whether the hum doubles.
    struct cPhase
    {
        int32_t motion;
        float time;
        float humInterval;
        bool doubleHum;
    };
    // With a step of 1, hums fall on frames 1, 30, 59 and 88 of phase one, which makes four hums
    // in 116 frames. Only the last phase doubles each hum.
    static constexpr std::array<cPhase, 3> kPhases = {{
        {kDemoCharge1, 116.0f, 29.0f, false},
        {kDemoCharge2, 112.0f, 28.0f, false},
        {kDemoCharge3, 120.0f, 30.0f, true},
    }};
    struct IceCoLocalImpl : IceCoLocal
    {
        size_t phase = 0;
        float t = 0.0f;
        float r = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    stateFlags |= kAttackStateStart;
    setParamId(kParamCharge);
    stateFlags |= kStateNoJump | kStateAttackHold;
    controlFlags |= kControlNoCharge;
    for (lo->phase = 0; lo->phase < kPhases.size(); ++lo->phase)
    {
        playMotion(kPhases[lo->phase].motion, 0, 0.0f, 0);
        // Every phase after the first also hums once when it begins.
        if (lo->phase > 0)
        {
            IceSSoundEng::IcePlayer::SPtr released;
            playSound(released, kSoundFinishing, 0x8004, 0.0f, kPlTorhavenSoundGroup);
        }
        lo->t = kPhases[lo->phase].time;
        lo->r = 0.0f;
        for (;;)
        {
            // The time is lowered before the test, so a step of 1 gives 115 yields in phase one. A
            // further yield follows each phase.
            lo->t -= IceWorkBase::getTimeStep();
            if (lo->t <= 0.0f)
            {
                break;
            }
            lo->r -= IceWorkBase::getTimeStep();
            if (lo->r <= 0.0f)
            {
                IceSSoundEng::IcePlayer::SPtr released;
                playSound(released, kSoundFinishing, 0x8004, 0.0f, kPlTorhavenSoundGroup);
                if (kPhases[lo->phase].doubleHum)
                {
                    playSound(released, kSoundFinishing2, 0x8003, 0.0f, kPlTorhavenSoundGroup);
                }
                lo->r = kPhases[lo->phase].humInterval;
            }
            ICE_CO_YIELD();
        }
        ICE_CO_YIELD();
    }
    playMotion(kDemoChargeFull, 0, 0.0f, 0);
    // Either a fresh press, or letting go of a held button, ends the wait.
    while (inputCurrent.attackPressed == 0 &&
           !(inputCurrent.attackHeld == 0 && inputPrevious.attackHeld != 0))
    {
        ICE_CO_YIELD();
    }
    playMotion(kDemoSlash, 0, 0.0f, 0);
    // The boss's death scene waits for this bit.
    moveFlags |= kMoveFinishingSlash;
    // The coroutine stays here until the attack group is stopped from outside.
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// Runs when no attack does.
bool cPlTorhaven::co_postAttackNone(IceContext& ctx, IceContext::Stack& st)
{
    return idleAttack(ctx, st);
}

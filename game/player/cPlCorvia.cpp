/*
 * Builds the Corvia character on the shared motion base. Static tables turn her motion names into
 * hashes and give her voices, stone-burst pieces and per-attack timings, and the constructor hands
 * these to cPlMotionBase along with her choices for the common motions. Attack selection starts a
 * sub-weapon coroutine when canUseSubWeapon allows it and that weapon's shot slots have room, and
 * otherwise starts the main attack when attack is pressed. The main attack and three of the throws
 * run through the shared timedAttack with their own tables. The stone strike has its own
 * coroutine, which waits for the ground, bursts debris and shakes the camera. The game manager's
 * shot slots both cap her live shots and hold each new shot.
 */
#include "game/player/cPlCorvia.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceObjMotion.h"
#include "game/actor/cEffBrokenPiece.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/sGameManager.h"
#include "game/player/cPshCorvia.h"

#include <algorithm>

// The names are data keys of the sprite set, spelt as the set spells them.
const std::array<const char*, cPlCorvia::kMotionCount> cPlCorvia::kMotionNames = {
    "stay0",          "stay1",          "walk",           "jump0",           "jump1",
    "squat",          "stairs_up",      "stairs_down",    "attack_stand0",   "attack_stand1",
    "attack_stand2",  "attack_jump0",   "attack_jump1",   "attack_squat0",   "attack_squat1",
    "attack_squat2",  "attack_up0",     "attack_up1",     "attack_up2",      "attack_down0",
    "attack_down1",   "attack_down2",   "weapon1_stand0", "weapon2_stand0",  "weapon3_stand0",
    "weapon_stand1",  "weapon_stand2",  "weapon1_jump0",  "weapon2_jump0",   "weapon3_jump0",
    "weapon_jump1",   "weapon1_up0",    "weapon2_up0",    "weapon3_up0",     "weapon_up1",
    "weapon_up2",     "weapon1_down0",  "weapon2_down0",  "weapon3_down0",   "weapon_down1",
    "weapon_down2",   "weapon4_stand0", "weapon4_stand1", "weapon4_stand2",  "weapon4_jump0",
    "weapon4_jump1",  "weapon4_up0",    "weapon4_up1",    "weapon4_up2",     "weapon4_down0",
    "weapon4_down1",  "weapon4_down2",  "damage",         "dead",            "pose1",
    "pose2",          "pose3",          "pose4",          "reconciliation",  "intodoor",
    "sliding",        "sliding_eff",    "demo_damage",    "demo_stay0",      "demo_stay1",
    "demo_stay2",     "demo_Bs10_dead1", "demo_Bs10_dead2", "demo_stand_back", "demo_stand_naname",
    "demo_guard",     "demo_down",      "demo_Bs09_backstand", "demo_fade",
};

namespace
{
// The action group as a plain int, the form playSound takes as its group argument.
constexpr int32_t kSoundGroup = static_cast<int32_t>(cWork::kGroupAction);
static_assert(cPlMotionBase::kAttackStateEnd == 0x30A);

/// What a throw makes.
enum class cThrow : uint8_t
{
    // These values are stored as int32_t in cTimedAttack::shot, and throwTimedShot casts them back
    // to pick a throw; kNone throws nothing.
    kNone,
    kStraight,
    kSpread,
    kReturn,
};
} // namespace

// Hashed once at static initialisation by hashNames, in table order, so index N holds the hash of
// kMotionNames[N]; e.g. kSliding (60) maps to the hash of "sliding".
const std::array<uint32_t, cPlCorvia::kMotionCount> cPlCorvia::kMotionHashes = []
{
    std::array<uint32_t, kMotionCount> hashes{};
    hashNames(kMotionNames, hashes);
    return hashes;
}();

// Five pieces over three stone motions: the first two motions are used twice and the third once.
const std::array<uint32_t, 5> cPlCorvia::kStoneMotions = {
    IceNameHash("corvia_w4_stone1"), IceNameHash("corvia_w4_stone2"), IceNameHash("corvia_w4_stone3"),
    IceNameHash("corvia_w4_stone1"), IceNameHash("corvia_w4_stone2"),
};

// Indexed by voice number through voiceAt, so kVoiceAttack (2) picks the third entry and
// kVoiceSub3 (5) the sixth.
const std::array<cPlBase::cVoice, cPlBase::kVoiceCount> cPlCorvia::kVoices = {{
    {0x27C43420, 0x8001},
    {0xEA9D99F9, 0x8000},
    {0x6ED5C656, 0x8001},
    {0xC59E49F1, 0x8001},
    {0x8A2F2F0A, 0x8001},
    {0x9DE87F89, 0x8001},
    {0xEC12F3E7, 0x8001},
    {0x3F29BEE1, 0x8001},
    {0x030B4AFB, 0x8001},
    {0x9FA5C8C5, 0x8001},
}};

namespace
{
using C = cPlCorvia;
using cWindUp = cPlMotionBase::cWindUp;
// The main attack sets the hit parameter first, faces the input, plays the wind-up row for 8 and
// then the swing row for 20, and calls out with kVoiceAttack.
const cPlCorvia::cTimedAttack kMainAttack = {.paramId = C::kParamAttack,
                                             .faceFirst = true,
                                             .windUp = &C::kRowAttackWindUp,
                                             .windUpTime = 8.0f,
                                             .swing = &C::kRowAttack,
                                             .swingTime = 20.0f,
                                             .voice = C::kVoiceAttack};
// The throws stand up from a crouch and hold the attack from the wind-up on.
const cPlCorvia::cTimedAttack kSub1 = {.faceFirst = true,
                                       .standUp = true,
                                       .holdFirst = true,
                                       .windUp = &C::kRowSub1WindUp,
                                       .windUpFollows = cWindUp::kOnce,
                                       .windUpTime = 6.0f,
                                       .swing = &C::kRowThrow,
                                       .swingTime = 14.0f,
                                       .voice = C::kVoiceSub1,
                                       .shot = static_cast<int32_t>(cThrow::kStraight)};
// Same as kSub1 apart from its wind-up row, its voice and a spread throw in place of a straight
// one.
const cPlCorvia::cTimedAttack kSub2 = {.faceFirst = true,
                                       .standUp = true,
                                       .holdFirst = true,
                                       .windUp = &C::kRowSub2WindUp,
                                       .windUpFollows = cWindUp::kOnce,
                                       .windUpTime = 6.0f,
                                       .swing = &C::kRowThrow,
                                       .swingTime = 14.0f,
                                       .voice = C::kVoiceSub2,
                                       .shot = static_cast<int32_t>(cThrow::kSpread)};
// Unlike the other throws, the wind-up row is followed rather than played once, and two sounds
// play instead of a voice; the throw is the returning shot.
const cPlCorvia::cTimedAttack kSub4 = {.faceFirst = true,
                                       .standUp = true,
                                       .holdFirst = true,
                                       .windUp = &C::kRowSub4WindUp,
                                       .windUpFollows = cWindUp::kFollow,
                                       .windUpTime = 6.0f,
                                       .swing = &C::kRowThrow,
                                       .swingTime = 14.0f,
                                       .sound = C::kSoundSub4,
                                       .sound2 = C::kSoundSub4b,
                                       .shot = static_cast<int32_t>(cThrow::kReturn)};

// With no game manager this returns false, so every slot then reads as free.
bool isSlotLive(int32_t slot)
{
    const sGameManager* game = sGameManager::instance();
    return game != nullptr && game->getShotSlot(slot) != nullptr;
}

/// Whether every one of `slots` holds a live shot.
template <size_t N> bool allLive(const std::array<int32_t, N>& slots)
{
    // N is at least 2 for every array passed here, so the result depends on real slots and not on
    // the empty-range rule of all_of.
    return std::all_of(slots.begin(), slots.end(), isSlotLive);
}
} // namespace

/// The motions and waits the common player logic asks for.
constexpr cPlMotionBase::cCommonMotions kCommonMotions = {
    .entry = cPlCorvia::kPose1,
    .change = cPlCorvia::kPose2,
    .changeAlt = cPlCorvia::kPose2,
    .clear = cPlCorvia::kPose3,
    .walk = cPlCorvia::kWalk,
    .stairsUp = cPlCorvia::kStairsUp,
    .stairsDown = cPlCorvia::kStairsDown,
    .crouch = cPlCorvia::kSquat,
    .slide = cPlCorvia::kSliding,
    .air = cPlCorvia::kJump1,
    .airAlt = cPlCorvia::kJump1,
    .airJump = cPlCorvia::kStay, // she has no air jump
    .airJumpBack = cPlCorvia::kStay,
    .dead = cPlCorvia::kDead,
    .damage = cPlCorvia::kDamage,
    .entryWait = 27,
    .clearPoseWait = 30,
};

// The motion base takes the sprite set, the hash table as a span and the common-motion choices;
// takeCharacter then registers her as kCharCorvia, with entry choosing whether she starts in the
// entry action.
cPlCorvia::cPlCorvia(bool entry)
    : cPlMotionBase(0, 0, 0, 0, kSpriteSet, std::span<const uint32_t>(kMotionHashes),
                    kCommonMotions)
{
    takeCharacter(kCharCorvia, entry);
}

cPlCorvia::~cPlCorvia() = default;

cWork* cPlCorvia::create(int32_t /*index*/, bool entry)
{
    // The index is ignored, so every call builds a fresh Corvia.
    return new cPlCorvia(entry);
}

// ---- Rules and constants ----

bool cPlCorvia::canAttack()
{
    return canAttackUnlessAttacking();
}

bool cPlCorvia::canUseSubWeapon()
{
    return canUseSubWeaponWithPoints();
}

int32_t cPlCorvia::getSubWeaponCost()
{
    return subWeaponCostIn(kSubWeaponCosts);
}

bool cPlCorvia::getShellPosition(IceVector3& out)
{
    return findShellPosition(out);
}

void cPlCorvia::stopAttack()
{
    restartIdleAttack();
}

void cPlCorvia::onLanded()
{
    resetAirActions();
}

bool cPlCorvia::canStartAirAction()
{
    return canStartCountedAirAction();
}

bool cPlCorvia::startAirAction()
{
    return startCountedAirAction();
}

int32_t cPlCorvia::getStandMotion()
{
    // The demo pose flag swaps the idle stand (0) for the demo backstand (72).
    return (controlFlags & kControlDemoPose1) != 0 ? kDemoBackstand : kStay;
}

cPlBase::cVoice cPlCorvia::getVoice(int32_t n)
{
    return voiceAt(kVoices, n);
}

// ---- Slide and attack selection ----

void cPlCorvia::onCommonAction()
{
    // A slide starts only when no attack motion is playing, she is crouched, she is not already
    // sliding and jump is pressed; any one failing leaves every flag and her speed unchanged.
    if ((stateFlags & kStateAttackMotion) != 0 || (stateFlags & kStateCrouch) == 0 ||
        (moveFlags & kMoveSliding) != 0 || inputCurrent.jumpPressed == 0)
    {
        return;
    }
    faceInputDirection();
    moveFlags |= kMoveSliding;
    IceSSoundEng::IcePlayer::SPtr released;
    // The player handle is filled by playSound and then dropped when this scope ends, so the slide
    // sound is never stopped from here.
    playSound(released, kSoundSlide, 0x8001, 0.0f, kSoundGroup);
    stateFlags |= kStateFacingLocked;
    // The speed takes its sign from the motion's X scale: a scale of -1 gives -155, a scale of 1
    // gives 155.
    velocityX = getMotion().getValue(IceObjMotion::kScaleX) * kSlideSpeed;
}

void cPlCorvia::updateAttackInput()
{
    // The base selection runs first, and the Corvia choice below runs only if canAttack still
    // holds afterwards.
    cPlMotionBase::updateAttackInput();
    if (!canAttack())
    {
        return;
    }
    // Slot rules: weapon 1 is blocked only when all three straight slots are live, weapon 2 when
    // any one spread slot is live, weapon 4 when both return slots are live, and weapon 3 never. A
    // blocked weapon leaves body null and drops to the main-attack check below.
    if (canUseSubWeapon())
    {
        // A sub-weapon whose shots are all out falls through to the main attack and costs nothing.
        static constexpr std::array<int32_t, 3> kSpreadSlots = cPshCorvia::kSpreadSlots;
        cAttackBody body = nullptr;
        switch (getSubWeapon())
        {
        case 1:
            body = allLive(kStraightSlots) ? nullptr : &cPlCorvia::co_postSubAttack1;
            break;
        case 2:
            body = std::any_of(kSpreadSlots.begin(), kSpreadSlots.end(), isSlotLive) ? nullptr
                                                                                      : &cPlCorvia::co_postSubAttack2;
            break;
        case 3:
            body = &cPlCorvia::co_postSubAttack3;
            break;
        case 4:
            body = allLive(kReturnSlots) ? nullptr : &cPlCorvia::co_postSubAttack4;
            break;
        default:
            // Any other sub-weapon number, including 0, starts neither attack, even with attack
            // pressed.
            return;
        }
        if (body != nullptr)
        {
            startAttack(body);
            // Points are taken only after a sub-weapon coroutine has started, at the cost
            // getSubWeaponCost reads from kSubWeaponCosts; a blocked weapon costs nothing.
            consumeWeaponPoints(getSubWeaponCost());
            return;
        }
    }
    if (isAttackPressed())
    {
        // This is also reached when the sub-weapon path is unusable, so the main attack is the
        // fallback whenever attack is pressed.
        startAttack(&cPlCorvia::co_postMainAttack);
    }
}

// ---- The attacks ----

bool cPlCorvia::co_postMainAttack(IceContext& ctx, IceContext::Stack& st)
{
    return timedAttack(ctx, st, kMainAttack);
}

bool cPlCorvia::co_postSubAttack1(IceContext& ctx, IceContext::Stack& st)
{
    return timedAttack(ctx, st, kSub1);
}

bool cPlCorvia::co_postSubAttack2(IceContext& ctx, IceContext::Stack& st)
{
    return timedAttack(ctx, st, kSub2);
}

bool cPlCorvia::co_postSubAttack4(IceContext& ctx, IceContext::Stack& st)
{
    return timedAttack(ctx, st, kSub4);
}

void cPlCorvia::throwTimedShot(const cTimedAttack& attack)
{
    // Direction 0 puts the shot ahead on +x: standing at x 100, it starts at x 108 and 20 above
    // the feet, while any other direction gives x 92.
    const float forward = getDirection() == 0 ? kShotOffsetX : -kShotOffsetX;
    const IceVector3 p = getPos();
    cPshCorvia::cCreate record;
    record.owner = cPshWork::kPlayerOwner;
    record.position = {p.x + forward, p.y + kShotOffsetY, p.z};
    record.direction = getDirection();
    sGameManager* game = sGameManager::instance();
    switch (static_cast<cThrow>(attack.shot))
    {
    case cThrow::kStraight:
    {
        record.kind = cPshCorvia::kKindStraight;
        cPshCorvia* shot = cPshCorvia::create(record);
        // Only slots 1 and 2 are searched. If both are live, find_if returns end()-1, which is
        // slot 3; updateAttackInput only allows this throw when at least one of the three slots is
        // free.
        const auto* free = std::find_if(kStraightSlots.begin(), kStraightSlots.end() - 1,
                                        [](int32_t slot) { return !isSlotLive(slot); });
        if (game != nullptr)
        {
            // With no game manager the shot is still created but no slot records it.
            game->setShotSlot(*free, shot);
        }
        break;
    }
    case cThrow::kSpread:
        // The volley fills its own slots.
        (void)cPshCorvia::cControl::create(record);
        break;
    case cThrow::kReturn:
    {
        record.kind = cPshCorvia::kKindReturn;
        cPshCorvia* shot = cPshCorvia::create(record);
        if (game != nullptr)
        {
            // Slot 7 is filled first; if 7 is live the shot goes to slot 8, even if 8 is live too.
            game->setShotSlot(isSlotLive(kReturnSlots[0]) ? kReturnSlots[1] : kReturnSlots[0], shot);
        }
        break;
    }
    case cThrow::kNone:
        break;
    }
}

void cPlCorvia::burstStones()
{
    // The burst starts 30 pixels ahead of the feet in the facing direction and 10 below them.
    const float forward = getDirection() == 0 ? kStoneOffsetX : -kStoneOffsetX;
    const IceVector3 p = getPos();
    (void)cEffBrokenPiece::create({.spriteSet = cPshWork::kSpriteSet,
                                   .motions = kStoneMotions,
                                   .position = {p.x + forward, p.y + kStoneOffsetY, p.z},
                                   .jitterX = 15.0f,
                                   .jitterY = 10.0f,
                                   .gravityY = -0.45351475f,
                                   .speed = 10.0f,
                                   .spread = 0.4f,
                                   .speedVariance = 0.6f},
                                  cPshWork::kPlayerOwner);
    // Without a stage event the stones still burst, but the camera does not shake.
    if (cStageEvent* event = getStageEvent())
    {
        event->cameraShake(kShakeAmplitude, kShakeTime);
    }
}

bool cPlCorvia::co_postSubAttack3(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        /// Frames.
        float t = 0.0f;
        // The motion class when the strike began, so followRow keeps the same row even if
        // motionClass changes during the strike.
        int32_t savedClass = 0;
        // Set to 1 once the stones have burst, so the burst happens only once per strike.
        uint8_t burst = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    stateFlags |= kAttackStateStart;
    setParamId(kParamStone);
    faceInputDirection();
    // Class 1 is folded into class 0; both of her stone rows hold the same motion for those two
    // classes.
    if (motionClass == 1)
    {
        motionClass = 0;
    }
    stateFlags |= kStateAttackHold;
    playMotion(rowAt(kRowSub3WindUp, motionClass), 0, 0.0f, 0);
    lo->t = kStoneWindUpTime;
    // The timer is tested before it is decremented, so with a step of 1 the wind-up yields 30
    // times and breaks on the 31st pass; no-jump is set on each pass while she is grounded.
    for (;;)
    {
        if (isOnGround())
        {
            stateFlags |= kStateNoJump;
        }
        if (lo->t <= 0.0f)
        {
            break;
        }
        lo->t -= IceWorkBase::getTimeStep();
        ICE_CO_YIELD();
    }
    faceInputDirection();
    playMotion(rowAt(kRowSub3, motionClass), 0, 0.0f, 0);
    (void)playVoice(kVoiceSub3);
    lo->savedClass = motionClass;
    lo->t = kStoneStrikeTime;
    lo->burst = 0;
    for (;;)
    {
        if (isOnGround())
        {
            stateFlags |= kStateNoJump;
        }
        followRow(kRowSub3, lo->savedClass);
        // With a step of 1 the burst fires once t has dropped from 28 to 20, after 8 strike
        // frames, and only while she is on the ground.
        if (isOnGround() && lo->burst == 0 && lo->t <= kStoneBurstTime)
        {
            lo->burst = 1;
            burstStones();
        }
        if (lo->t <= 0.0f)
        {
            break;
        }
        lo->t -= IceWorkBase::getTimeStep();
        if (!isOnGround())
        {
            // In the air the strike waits at the burst for the landing.
            lo->t = std::max(lo->t, kStoneBurstTime);
        }
        ICE_CO_YIELD();
    }
    // Runs only after the strike timer has run out, which in the air cannot happen before she
    // lands.
    finishAttack();
    ICE_CO_END();
    ICE_CO_FINISH();
}

bool cPlCorvia::co_postAttackNone(IceContext& ctx, IceContext::Stack& st)
{
    // The shared idle coroutine from the motion base, run when no attack is running.
    return idleAttack(ctx, st);
}

/*
 * Runs the pounder family. The work snaps to the ground and waits in stay until the player is in
 * reach. It then goes through beforeAttack (wind-up and charge sound), attack (strike, sounds and
 * a cEshEm17 shock) and afterAttack back to stay, falling whenever it loses the ground. Each
 * variant passes a constant Row that selects motions, debris, sounds, shock settings, freeze
 * motions and death handling, and hooks such as onWindUp, onStrike, onLanded and onPiecesSpawned
 * let variants add effects. Variants b, c and g override parts: b shatters ice, c holds its
 * strike, and g is a timed coin form.
 */
#include "game/enemy/cEm17.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/enemy/shot/cEshEm17.h"
#include "game/framework/cUnitSheet.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace
{
// Converts degrees to radians for the piece angles and the debris base angle.
constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

/// Where each debris piece starts (x negated whatever the facing) and its angle off straight down, which
/// the floor's normal turns upward.
const std::array<IceVector3, 8> kEm17PieceOffsets = {{
    {3.0f, 41.0f, 0.0f},
    {-16.0f, 47.0f, 0.0f},
    {19.0f, 45.0f, 0.0f},
    {-24.0f, 26.0f, 0.0f},
    {22.0f, 10.0f, 0.0f},
    {10.0f, 10.0f, 0.0f},
    {0.0f, 22.0f, 0.0f},
    {-34.0f, 10.0f, 0.0f},
}};
// Paired by index with kEm17PieceOffsets: piece i starts at offset i and leaves at angle i from
// the base angle set in die.
const std::array<float, 8> kEm17PieceAngles = {-20.0f * kDegree, 20.0f * kDegree,  -35.0f * kDegree,
                                               35.0f * kDegree,  -45.0f * kDegree, -60.0f * kDegree,
                                               60.0f * kDegree,  45.0f * kDegree};
// Each piece starts at 6 pixels a frame and falls under this per-frame gravity.
constexpr float kEm17PieceSpeed = 6.0f;
constexpr float kEm17PieceGravity = -0.22675738f;

} // namespace

// ---- The variants' rows ----

const cEm17::Row cEm17a::kRow = {.record = kRecord.withIdentity(kIndex, 100, kSpriteSet),
                                 .motions = cEm17aNames::kMotions,
                                 .pieceMotions = cEm17aNames::kDebris,
                                 .frozenMotion0 = 5,
                                 .frozenMotion1 = 6};
// Like every row here, this one sets only the fields that differ, and the rest take their defaults
// from Row's declaration. b sets no frozen motions, and its constructor makes it unfreezable.
const cEm17::Row cEm17b::kRow = {.record = kRecord.withIdentity(kIndex, 102, kSpriteSet),
                                 .motions = cEm17bNames::kMotions,
                                 .pieceMotions = cEm17bNames::kDebris,
                                 .shockHitParamId = 103};
// The hold variant, whose death effect is kDeathNone.
const cEm17::Row cEm17c::kRow = {.record = kRecord.withIdentity(kIndex, 104, kSpriteSet),
                                 .motions = cEm17cNames::kMotions,
                                 .pieceMotions = cEm17cNames::kDebris,
                                 .frozenMotion0 = 4,
                                 .frozenMotion1 = 5,
                                 .deathEffect = kDeathNone};
// d and e set breakOnDeath false with deathMotion 6, and give their shocks zero reach, no shake
// and fast travel. d's waits are 70 after a strike and 0 on recovery.
const cEm17::Row cEm17d::kRow = {.record = kRecord.withIdentity(kIndex, 105, kSpriteSet),
                                 .motions = cEm17dNames::kMotions,
                                 .deathMotion = 6,
                                 .shockShortLife = true,
                                 .shockReach = 0.0f,
                                 .shockShake = false,
                                 .attackWait = 70,
                                 .recoverWait = 0,
                                 .shockFast = true,
                                 .frozenMotion0 = 7,
                                 .frozenMotion1 = 8,
                                 .shockHitParamId = 106,
                                 .shockEndMotion = true,
                                 .breakOnDeath = false,
                                 .deathEffect = kDeathBlood,
                                 .chargeSound = {0x8F504F4Cu, kSoundFlags}};
// e's waits are 50 and 10. It is the only row here with strike sounds, which onStrike plays
// together.
const cEm17::Row cEm17e::kRow = {.record = kRecord.withIdentity(kIndex, 107, kSpriteSet),
                                 .motions = cEm17eNames::kMotions,
                                 .deathMotion = 6,
                                 .shockReach = 0.0f,
                                 .shockShake = false,
                                 .attackWait = 50,
                                 .recoverWait = 10,
                                 .shockFast = true,
                                 .frozenMotion0 = 7,
                                 .frozenMotion1 = 8,
                                 .shockHitParamId = 108,
                                 .shockEndMotion = true,
                                 .breakOnDeath = false,
                                 .deathEffect = kDeathBlood,
                                 .chargeSound = {0xFC39B579u, kSoundFlags},
                                 .strikeSound0 = {0x4235DA98u, 0x8002u},
                                 .strikeSound1 = {0x4235DB25u, 0x8003u}};
// The coin form. coinForm makes getReach use kFarReach, disables the facing set by the placement
// flags, and makes die spawn a coin burst instead of debris.
const cEm17::Row cEm17g::kRow = {.record = kRecord.withIdentity(kIndex, 109, kSpriteSet),
                                 .motions = cEm17gNames::kMotions,
                                 .pieceMotions = cEm17gNames::kDebris,
                                 .frozenMotion0 = 5,
                                 .frozenMotion1 = 6,
                                 .shockHitParamId = 110,
                                 .coinForm = true};

// ---- cEm17 ----

cEm17::cEm17(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
             const Row& row)
    : cEmCommonBaseWork(pos, flags, p1, p2, p3, layerData, row.motions.data(),
                        static_cast<int>(row.motions.size()), &row.record),
      mRow(row)
{
    startChkDieScreenOut();
}

cEm17::~cEm17()
{
    // A plain removal (the screen-out check, the end of the stage) must not leave the charge playing.
    stopChargeSound();
}

float cEm17::getReach() const
{
    const uint32_t flags = getFlags();
    // The coin form and flags 3, 4 and 5 use kFarReach; every other placement uses kNearReach.
    return mRow.coinForm || flags == 3 || flags == 4 || flags == 5 ? kFarReach : kNearReach;
}

float cEm17::getPlayerDx() const
{
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player))
    {
        // With no player there is no distance. isPlayerInReach has already returned false in that
        // case.
        return 0.0f;
    }
    // Measured from the local matrix's translation; the result is positive when the player's body
    // centre lies to the right.
    return player.bodyCenter.x - getLocalMatrix().getTranslation().x;
}

bool cEm17::isFlagFaceLeft() const
{
    // Flags 1 and 4 set direction 1, and flags 2 and 5 set direction 0. The coin form ignores
    // both, and other flags keep the initial direction.
    return !mRow.coinForm && (getFlags() == 1 || getFlags() == 4);
}

bool cEm17::isFlagFaceRight() const
{
    return !mRow.coinForm && (getFlags() == 2 || getFlags() == 5);
}

bool cEm17::isPlayerInReach() const
{
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player) || !player.active)
    {
        return false;
    }
    const float dx = getPlayerDx();
    // Direction 1 looks toward smaller x. For direction 0, a player exactly level (dx = 0) also
    // counts as in front. Example: facing direction 1 with a player 30 pixels to the left, dx =
    // -30 is in front and in reach whenever the reach is at least 30.
    const bool inFront = getDirection() == 1 ? dx < 0.0f : dx >= 0.0f;
    return inFront && std::fabs(dx) <= getReach();
}

void cEm17::stopChargeSound()
{
    // The handle is always released and the flag cleared, so repeated calls only repeat the
    // clearing. This is what lets the destructor, onKilled, die and freezing all call it.
    if (mChargeSoundOn != 0 && mChargeSound && mChargeSound->isPlaying())
    {
        mChargeSound->stop(0.0f, 0.0f);
    }
    mChargeSound.reset();
    mChargeSoundOn = 0;
}

void cEm17::onWindUp()
{
    // Rows without a charge sound skip it. Otherwise any earlier charge is stopped first, so only
    // one handle is ever kept.
    if (mRow.chargeSound.hash == cEmKit::kNoSound.hash)
    {
        return;
    }
    stopChargeSound();
    // The handle stays in mChargeSound so stopChargeSound can cut the charge off if the pounder
    // dies, freezes or is removed during the wind-up.
    playSound(mChargeSound, mRow.chargeSound.hash, mRow.chargeSound.flags, 0.0f, kGroupAction);
    mChargeSoundOn = 1;
}

void cEm17::onStrike()
{
    cEmKit::playSound(*this, mRow.strikeSound0);
    cEmKit::playSound(*this, mRow.strikeSound1);
}

cEshEm17::cCreateParam cEm17::makeShockParam()
{
    cEshEm17::cCreateParam param;
    const IceVector3 pos = getPos();
    param.spawnParam = getPlacement();
    // The shock starts kFirstShock away along x, on the side given by facingSign(), and travelled
    // starts at that same distance.
    param.position = IceVector3(pos.x - facingSign() * kFirstShock, pos.y, pos.z);
    param.direction = getDirection();
    param.spriteFile = mRow.record.spriteFile;
    param.hitParamId = mRow.shockHitParamId;
    // The Row's booleans reach the shock as 0 or 1.
    param.endMotion = mRow.shockEndMotion ? 1 : 0;
    param.travelled = kFirstShock;
    param.reach = mRow.shockReach;
    param.shortLife = mRow.shockShortLife ? 1 : 0;
    param.shake = mRow.shockShake ? 1 : 0;
    param.fast = mRow.shockFast ? 1 : 0;
    return param;
}

void cEm17::onKilled(const LastHit& /*lastHit*/)
{
    // A second kill, or one arriving after die has set mDying, is ignored.
    if (mDying != 0)
    {
        return;
    }
    mDying = 1;
    stopChargeSound();
    // isDieWhenFrozen decides between the ice block breaking here and the normal death state.
    if (isFrozen() && !isDieWhenFrozen())
    {
        // The ice block breaks: no debris and no death motion.
        stop(0);
        onDefeated(makeRewardBlock());
        return;
    }
    // Otherwise die starts as a state.
    startState(&cEm17::die);
}

void cEm17::makeFreezeInfo(FreezeParams& record)
{
    // The charge must stop before the pounder turns into an ice block. The row's frozenMotion0 and
    // frozenMotion1 index its own motion table.
    stopChargeSound();
    captureFreezeState(
        record, cEmKit::makeFreezeBlock(getObjSeq(), mRow.motions[static_cast<size_t>(mRow.frozenMotion0)],
                                        mRow.motions[static_cast<size_t>(mRow.frozenMotion1)], kIceBox));
}

bool cEm17::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Without its sprite set, the coroutine ends before any state starts.
    if (cEmKit::leaveWithoutSprites(*this, getObjSeq().getObjSeq(), "cEm17", getSpriteFile(), "the pounder"))
    {
        ICE_CO_END();
    }
    // The death effect is stored as the hit effect kind; die spawns it once and then clears it to
    // kDeathNone.
    setHitEffectKind(getDeathEffect());
    {
        // The ground flag is set only when the snap finds ground. Otherwise stay sees the pounder
        // in the air on its first frame and starts a fall.
        if (cEmKit::snapToGround(*this, kMoveBody))
        {
            setOnGroundFlag(1);
        }
    }
    playMotion(kMotionStay);
    // The placement flags may fix the facing; see isFlagFaceLeft and isFlagFaceRight.
    if (isFlagFaceLeft())
    {
        setDirection(1);
    }
    else if (isFlagFaceRight())
    {
        setDirection(0);
    }
    startState(&cEm17::stay);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm17::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    playMotion(kMotionStay);
    for (;;)
    {
        // The ground test comes first, so a pounder in the air never starts an attack.
        if (isOnGroundFlag() == 0)
        {
            startFallMotion();
            startState(&cEm17::fall);
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        // Checked once a frame; the player coming into reach starts the wind-up.
        if (isPlayerInReach())
        {
            startState(&cEm17::beforeAttack);
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm17::fall(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (isOnGroundFlag() != 0)
        {
            // On landing, motion and velocity are cleared before onLanded lets a variant react, as
            // cEm17g does with its landing sound.
            getMotion().stopMove();
            setVelocity(IceVector3());
            onLanded();
            startState(&cEm17::stay);
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        // The table post-process moves by the animator as well: a fall runs two steps a frame.
        cEmKit::stepAgain(*this, kMoveBody);
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm17::beforeAttack(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    playMotion(kMotionWindUp);
    onWindUp();
    // Holds the wind-up for kWindUpFrames while the charge sound plays.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kWindUpFrames));
    startState(&cEm17::attack);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm17::attack(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    playMotion(kMotionStrike);
    onStrike();
    (void)cEshEm17::create(makeShockParam());
    // Waits getAttackWait() frames, converted to float for waitProc, before recovering.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(static_cast<float>(getAttackWait())));
    startState(&cEm17::afterAttack);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm17::afterAttack(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    playMotion(kMotionRecover);
    // Recovery plays the recover motion for kRecoveryFrames, then the stay pose for
    // getRecoverWait() more frames before the pounder watches for the player again.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kRecoveryFrames));
    playMotion(kMotionStay);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(static_cast<float>(getRecoverWait())));
    startState(&cEm17::stay);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm17::die(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Set here as well as in onKilled because cEm17g's timer starts die directly. Once it is set,
    // a later onKilled returns at once.
    mDying = 1;
    clearHitFlags(kHitActive);
    stopChargeSound();
    // The death effect spawns once at the body centre, and clearing the kind afterwards keeps it
    // from spawning again.
    spawnDeadEffect(getHitEffectKind(), getCenterPos());
    setHitEffectKind(kDeathNone);
    // Breaking variants leave pieces instead of playing a death motion: the coin form leaves a
    // burst of getPieceCount() coins, and the others eight debris pieces built from the offset and
    // angle tables.
    if (isBreakOnDeath())
    {
        if (mRow.coinForm)
        {
            (void)cEmKit::spawnCoinBurst(getPos(), getPlacement(), mRow.record.spriteFile, getPieceCount());
        }
        else
        {
            cEmKit::Debris debris;
            debris.spriteSet = mRow.record.spriteFile;
            debris.motions = mRow.pieceMotions;
            debris.offsets = kEm17PieceOffsets;
            debris.angles = kEm17PieceAngles;
            // The base points straight down, and each piece's own angle spreads it from there.
            debris.baseAngle = -90.0f * kDegree;
            debris.speed = kEm17PieceSpeed;
            debris.gravity = IceVector3(0.0f, kEm17PieceGravity, 0.0f);
            debris.reflect = true;
            (void)cEmKit::spawnDebris(debris, getPos(), -1.0f, getPlacement());
        }
        onPiecesSpawned();
    }
    else
    {
        // Non-breaking rows play their death motion and wait for its sequence to end before
        // removal.
        playMotion(getDeathMotion());
        ICE_CO_CALL(&cEmCommonBaseWork::seqEndWait, new IceCoArgs);
    }
    // Both paths end by stopping the work and passing a reward block to onDefeated.
    stop(0);
    onDefeated(makeRewardBlock());
    ICE_CO_FINISH();
}

// ---- the variants ----

cEm17a::cEm17a(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cEm17(pos, flags, p1, p2, p3, layerData, kRow)
{
}

cEm17b::cEm17b(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cEm17(pos, flags, p1, p2, p3, layerData, kRow)
{
    // b is made unfreezable at construction.
    setFreezable(false);
}

bool cEm17b::die(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    clearHitFlags(kHitActive);
    // b's own death has no death effect, no debris and no motion: its ice box shatters, then it is
    // stopped and rewarded.
    shatterIce(getIceBox());
    stop(0);
    onDefeated(makeRewardBlock());
    ICE_CO_FINISH();
}

cEm17c::cEm17c(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cEm17(pos, flags, p1, p2, p3, layerData, kRow)
{
}

bool cEm17c::isPlayerInReach() const
{
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player))
    {
        return false;
    }
    const float x = getLocalMatrix().getTranslation().x;
    const float p = player.bodyCenter.x;
    // Not a reach test: this is true whenever the player is no more than kHoldBehind behind the
    // pounder. Example: facing direction 1 at x = 200, a player at exactly 200 + kHoldBehind still
    // counts, and one further right does not.
    return getDirection() == 1 ? !(p > x + kHoldBehind) : !(p < x - kHoldBehind);
}

bool cEm17c::attack(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    playMotion(kMotionStrike);
    // The hold spawns no shock. The strike pose and hold sound last while the test above stays
    // true and no freeze has ended.
    cEmKit::playSound(*this, {kSoundHold, kSoundFlags});
    while (mHoldReleased == 0 && isPlayerInReach())
    {
        ICE_CO_YIELD();
    }
    // Cleared so that the next hold starts unreleased.
    mHoldReleased = 0;
    startState(&cEm17::afterAttack);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

void cEm17c::endFreeze(FreezeParams& record)
{
    // Ending a freeze sets the release flag, so a hold loop in attack exits on its next check.
    mHoldReleased = 1;
    cEm17::endFreeze(record);
}

cEm17d::cEm17d(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cEm17(pos, flags, p1, p2, p3, layerData, kRow)
{
}

cEm17e::cEm17e(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cEm17(pos, flags, p1, p2, p3, layerData, kRow)
{
}

cEm17g::cEm17g(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cEm17(pos, flags, p1, p2, p3, layerData, kRow)
{
    // g starts falling as soon as it exists and runs its lifetime timer in the table post-process
    // group.
    startFallMotion();
    launchCoroutine(&cEm17g::timer, new IceCoArgs, kGroupTablePostProc);
}

bool cEm17g::timer(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Age adds up the time step, so kLife counts frames at a time step of 1.0. Once it is
        // reached, die starts unless the pounder is already dying.
        mAge += getTimeStep();
        if (mAge >= kLife && !isDying())
        {
            startState(&cEm17::die);
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cEm17g::onLanded()
{
    // Only the coin form plays a sound on landing.
    cEmKit::playSound(*this, {kSoundLand, kSoundFlags});
}

void cEm17g::onPiecesSpawned()
{
    // The coin form's burst sound, played after die has spawned its coins.
    cEmKit::playSound(*this, {kSoundBreak, kSoundFlags});
}

namespace
{
constexpr uint32_t kEm17Types[] = {cEm17a::kType, cEm17b::kType, cEm17c::kType,
                                   cEm17d::kType, cEm17e::kType, cEm17g::kType};
// The rows' charges and strikes, the held strike, the coin form's landing and burst, and the waves of each
// row's shock hit parameter (cEshEm17).
const uint32_t kEm17Sounds[] = {
    cEm17a::kRow.chargeSound.hash,   cEm17b::kRow.chargeSound.hash,   cEm17c::kRow.chargeSound.hash,
    cEm17d::kRow.chargeSound.hash,   cEm17e::kRow.chargeSound.hash,   cEm17g::kRow.chargeSound.hash,
    cEm17a::kRow.strikeSound0.hash,  cEm17b::kRow.strikeSound0.hash,  cEm17c::kRow.strikeSound0.hash,
    cEm17d::kRow.strikeSound0.hash,  cEm17e::kRow.strikeSound0.hash,  cEm17g::kRow.strikeSound0.hash,
    cEm17a::kRow.strikeSound1.hash,  cEm17b::kRow.strikeSound1.hash,  cEm17c::kRow.strikeSound1.hash,
    cEm17d::kRow.strikeSound1.hash,  cEm17e::kRow.strikeSound1.hash,  cEm17g::kRow.strikeSound1.hash,
    cEm17::kSoundHold,               cEm17g::kSoundLand,              cEm17g::kSoundBreak,
    cEshEm17::soundFor(cEm17a::kRow.shockHitParamId), cEshEm17::soundFor(cEm17b::kRow.shockHitParamId),
    cEshEm17::soundFor(cEm17c::kRow.shockHitParamId), cEshEm17::soundFor(cEm17d::kRow.shockHitParamId),
    cEshEm17::soundFor(cEm17e::kRow.shockHitParamId), cEshEm17::soundFor(cEm17g::kRow.shockHitParamId)};
constexpr const cUnitSheet* kEm17Uses[] = {&cUnitSheets::kActorBase};
} // namespace

const cUnitSheet cUnitSheets::kEm17 = {"enemy 17", kEm17Types, kEm17Sounds, kEm17Uses, {}};

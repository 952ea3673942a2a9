/*
 * Implements three shell throwers on one base class. Each subclass only picks its row of
 * kEm04Variants and its debris names; the base's setup, firing, strip test and debris all read
 * that row. setup enters kStateWait and launches shellCheck, which frees the links of finished
 * shells every frame. The states cycle wait → atk → atkWait → wait, and changeState can switch to
 * frozen, hitBack or actionDead. onKilled scores once, skips debris when the ice shatters, and
 * ends in actionDead, which drops an item and finishes the defeat. The file also registers the
 * unit sheet.
 */
#include "game/enemy/cEm04.h"

#include "engine/core/IceCoroutine.h"
#include "game/actor/cEffVfxCmm.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/enemy/shot/cEsh01.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <numbers>
#include <span>

namespace
{
const IceVector3 kEm04CentreOffset(0.0f, 8.0f, 0.0f);

/// What sets the three throwers apart, in the order cEm04a, cEm04b, cEm04c.
const cEm04Base::Variant kEm04Variants[] = {
    {.spriteSet = cEm04a::kSpriteSet,
     .paramIndex = cEm04a::kIndex,
     .hitParamId = 26,
     .standbyMotion = cEm04aNames::kAttackStandby,
     .range = 128.0f,
     .stripHeight = 16.0f,
     .shells = 3,
     .shellType = cEsh01::kTypeStraight,
     .shellHitParamId = 27,
     .shellStart = IceVector3(8.0f, 8.0f, 0.0f),
     .aims = true,
     .throwSound = 0x91FA3F1Du,
     .soundAfterThrow = true},
    {.spriteSet = cEm04b::kSpriteSet,
     .paramIndex = cEm04b::kIndex,
     .hitParamId = 28,
     .standbyMotion = cEm04bNames::kAttackStanby,
     .range = 208.0f,
     .stripHeight = 0.0f,
     .shells = 1,
     .shellType = cEsh01::kTypeResting,
     .shellHitParamId = 29,
     .shellStart = IceVector3(0.0f, 26.0f, 0.0f),
     .aims = false,
     .throwSound = 0xAED53D36u,
     .soundAfterThrow = false},
    {.spriteSet = cEm04c::kSpriteSet,
     .paramIndex = cEm04c::kIndex,
     .hitParamId = 30,
     .standbyMotion = cEm04cNames::kAttackStandby,
     .range = 208.0f,
     .stripHeight = 0.0f,
     .shells = 1,
     .shellType = cEsh01::kTypeFire,
     .shellHitParamId = 31,
     .shellStart = IceVector3(0.0f, 24.0f, 0.0f),
     .aims = false,
     .throwSound = 0xAED53D36u,
     .soundAfterThrow = false},
};
} // namespace

// ---- cEm04Base ----

cEm04Base::cEm04Base(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cEmWork(flags, p1, p2, p3, layerData)
{
}

cEm04Base::~cEm04Base()
{
    mSeq.release();
}

void cEm04Base::setup(const IceVector3& pos)
{
    const Variant& v = variant();
    // When this fails, the return below skips placement, the first state and shellCheck.
    if (!cEmKit::setLook(*this, mSeq, {v.paramIndex, v.hitParamId, v.spriteSet, kDrawLayer}))
    {
        // Without its sprites it could neither be seen nor hit: it leaves, to be placed again later.
        cEmKit::leaveForMissingSprites(*this, "cEm04", v.spriteSet, "the thrower");
        return;
    }
    (void)playMotion(cEm04aNames::kStay);
    setPos(pos);
    // Setting the previous position to the spawn point means the first frame starts with no offset
    // between the two positions.
    setPrevPos(pos);
    setCenterOffset(kEm04CentreOffset);
    setHitEffectKind(kEffectSpark);
    setFlipOnTurn(true);
    cEmKit::mirrorToFacing(*this);
    faceThePlayer();
    setMoveBody(kMoveBody);
    setObjAdjust(kBodyShape, kBodyAttribute);
    enableObjAdjust(false);
    changeState(kStateWait);
    // shellCheck runs in its own group, so it keeps freeing slots whichever state coroutine is
    // running.
    launchCoroutine(&cEm04Base::shellCheck, new IceCoArgs, kGroupPostProc);
}

void cEm04Base::faceThePlayer()
{
    setDirection(cEmPlayerView::facingFrom(getPos().x));
}

void cEm04Base::changeState(int32_t state)
{
    // For an unknown number the switch returns before mState changes, so the current state keeps
    // running.
    bool (cEm04Base::*body)(IceContext&, IceContext::Stack&) = nullptr;
    switch (state)
    {
        case kStateWait:
            body = &cEm04Base::wait;
            break;
        case kStateAtkWait:
            body = &cEm04Base::atkWait;
            break;
        case kStateFrozen:
            body = &cEm04Base::frozen;
            break;
        case kStateHitBack:
            body = &cEm04Base::hitBack;
            break;
        case kStateDead:
            body = &cEm04Base::actionDead;
            break;
        default:
            return;
    }
    mState = state;
    startState(body);
}

IceObjSeq::IcePlayer* cEm04Base::playMotion(uint32_t hash)
{
    mMotionName = hash;
    return mSeq.play(hash, true);
}

void cEm04Base::playPlainSound(uint32_t hash)
{
    // The throwers' sounds are heard whether or not they are on screen.
    IceSSoundEng::IcePlayer::SPtr dropped;
    cActWork::playSound(dropped, hash, kSoundFlags, 0.0f, static_cast<int32_t>(kGroupAction));
}

bool cEm04Base::isPlayerAwake()
{
    // Example: with a centre at x 400 and range 128, the player's middle must lie strictly between
    // 272 and 528.
    const float x = getCenterPos().x;
    const float r = variant().range;
    return cEmPlayerView::isXWithin(x - r, x + r, false);
}

bool cEm04Base::isPlayerInStrip()
{
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player))
    {
        return false;
    }
    const IceVector3 centre = getCenterPos();
    // The strip lies on the player's side. Example for a: at centre 400 with the player to the
    // right, the box is centred at 464, 128 wide and 16 high, so it spans 400 to 528.
    const float sign = player.position.x > centre.x ? 1.0f : -1.0f;
    faceThePlayer();
    const float r = variant().range;
    return cEmPlayerView::overlapsBox(IceVector3(centre.x + sign * r * 0.5f, centre.y, centre.z), r,
                                      variant().stripHeight);
}

bool cEm04Base::isAttackReady()
{
    return variant().stripHeight > 0.0f ? isPlayerInStrip() : isPlayerAwake();
}

int32_t cEm04Base::liveShells() const
{
    int32_t n = 0;
    for (const IceWeakLink<cWork>& shell : mShells)
    {
        n += shell.get() != nullptr ? 1 : 0;
    }
    return n;
}

void cEm04Base::fire()
{
    const Variant& v = variant();
    // Only the first `shells` slots can be used: three for a, one for b and c. When all are taken,
    // nothing is thrown, but atk still plays its motions.
    const auto slots = std::span<IceWeakLink<cWork>>(mShells).first(static_cast<size_t>(v.shells));
    IceWeakLink<cWork>* slot = nullptr;
    for (IceWeakLink<cWork>& s : slots)
    {
        if (s.get() == nullptr)
        {
            slot = &s;
            break;
        }
    }
    if (slot == nullptr)
    {
        return;
    }
    const IceVector3 pos = getPos();
    IceVector3 start(pos.x + v.shellStart.x, pos.y + v.shellStart.y, pos.z);
    int32_t direction = getDirection();
    if (v.aims)
    {
        cEmPlayerView::cView player;
        // Without a player, the throw goes right. Example for a: at x 100, the shell starts at 108
        // when the player is to the right and at 92 otherwise.
        const bool right = !cEmPlayerView::look(player) || player.bodyCenter.x > pos.x;
        start.x = pos.x + (right ? v.shellStart.x : -v.shellStart.x);
        direction = getDirectionToPlayer();
    }
    if (!v.soundAfterThrow)
    {
        playPlainSound(v.throwSound);
    }
    slot->set(cEsh01::throwShell(v.shellType, start, direction, getPlacement(), v.shellHitParamId));
    if (v.soundAfterThrow)
    {
        playPlainSound(v.throwSound);
    }
}

void cEm04Base::throwDebris(const char* spriteSet, std::span<const uint32_t> motions, float step)
{
    // mHitSide is -1 when the attacker stood to the right. Example for a (step 0.3927): a hit from
    // the right gives an angle of about 1.963, so cos is about -0.383 and the debris starts about
    // 12.2 px to the left, with speed about 11.09.
    const float angle = std::numbers::pi_v<float> / 2.0f - mHitSide * step;
    // The low bit of the random draw gives 3 or 4 pieces.
    const int32_t pieces = kDebrisPieces + (static_cast<int32_t>(sApplication::instance()->random(0)) & 1);
    cEmKit::Debris debris;
    debris.spriteSet = spriteSet;
    // The motion list is clamped to its own size. With five debris names, 3 or 4 motions are used.
    debris.motions = motions.first(std::min(motions.size(), static_cast<size_t>(pieces)));
    debris.baseAngle = angle;
    debris.speed = kDebrisSpeed * std::sin(angle);
    debris.gravity = IceVector3(0.0f, kDebrisGravity, 0.0f);
    const IceVector3 pos = getPos();
    (void)cEmKit::spawnDebris(debris, IceVector3(pos.x + kDebrisReach * std::cos(angle), pos.y, pos.z), 1.0f,
                              getPlacement());
}

void cEm04Base::makeFreezeInfo(FreezeParams& record)
{
    // Every variant freezes using a's frozen names and the shared body shape as its ice block.
    captureFreezeState(
        record, cEmKit::makeFreezeBlock(mSeq, cEm04aNames::kFrozen0, cEm04aNames::kFrozen1, kBodyShape));
}

bool cEm04Base::reactToDamage(const IceHitRecord& record, bool /*newContact*/, HitResult& /*result*/)
{
    const auto* params = static_cast<const cHitParams*>(record.other.params);
    // Without hit params or an attacking work, mHitSide keeps its last value, which starts at 1.
    if (cHitWork* attacker = params != nullptr ? params->getWork() : nullptr)
    {
        mHitSide = attacker->getPos().x > getPos().x ? -1.0f : 1.0f;
    }
    return false;
}

void cEm04Base::onKilled(const LastHit& /*lastHit*/)
{
    // Still in the hit pass until its death state runs: only the first fatal hit counts.
    if (mState == kStateDead)
    {
        return;
    }
    addScore(0, 0);
    // When frozen ice shatters, mNoDebris makes actionDead skip the debris and the spark effect.
    if (isFrozen() && shatterIceIfFrozen())
    {
        mNoDebris = 1;
    }
    changeState(kStateDead);
}

bool cEm04Base::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // main only yields once; all behaviour lives in the state coroutines.
    ICE_CO_YIELD();
    ICE_CO_FINISH();
}

bool cEm04Base::wait(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Checked every frame while waiting; when the enemy is removed, the coroutine ends.
        if (removeIfFarFromCamera())
        {
            ICE_CO_END();
        }
        // It attacks only when the player is within range and also active.
        if (isPlayerAwake())
        {
            cEmPlayerView::cView player;
            if (cEmPlayerView::look(player) && player.active)
            {
                ICE_ENTER_STATE(&cEm04Base::atk);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm04Base::atk(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Only a, with a strip height of 16, takes this path.
    if (variant().stripHeight > 0.0f)
    {
        // It stands ready until the player steps into the strip, or goes back to waiting.
        (void)playMotion(variant().standbyMotion);
        for (;;)
        {
            // When the player leaves the wake range, the enemy goes back to stay and waiting
            // without throwing.
            if (!isPlayerAwake())
            {
                (void)playMotion(cEm04aNames::kStay);
                changeState(kStateWait);
                ICE_CO_GUARD();
                ICE_CO_END();
            }
            if (isAttackReady())
            {
                break;
            }
            ICE_CO_YIELD();
        }
    }
    if (removeIfFarFromCamera())
    {
        ICE_CO_END();
    }
    (void)playMotion(variant().standbyMotion);
    ICE_CO_SLEEP(kThrowPause);
    fire();
    (void)playMotion(cEm04aNames::kAttack);
    ICE_CO_CALL(&IceWorkBase::waitProc,
                new IceCoArgswaitProc(cEmKit::motionLength(mSeq.getObjSeq(), cEm04aNames::kAttack)));
    ICE_CO_SLEEP(kThrowPause);
    (void)playMotion(cEm04aNames::kStay);
    changeState(kStateAtkWait);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm04Base::atkWait(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // After 180 frames the enemy returns to wait, which checks range and the player again before
    // the next throw.
    ICE_CO_SLEEP(kRestFrames);
    changeState(kStateWait);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm04Base::frozen(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    // The platform body is enabled only while frozen. The total time is frozen0's length plus 600
    // frames, then 60 frames of frozen1 before it thaws.
    enableObjAdjust(true);
    (void)playMotion(cEm04aNames::kFrozen0);
    ICE_CO_CALL(&IceWorkBase::waitProc,
                new IceCoArgswaitProc(cEmKit::motionLength(mSeq.getObjSeq(), cEm04aNames::kFrozen0)));
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kFrozenFrames));
    (void)playMotion(cEm04aNames::kFrozen1);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kThawFrames));
    enableObjAdjust(false);
    (void)playMotion(cEm04aNames::kStay);
    changeState(kStateWait);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm04Base::hitBack(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The sequence can be absent, so both pause and resume are guarded. The animation stops for 10
    // frames.
    if (IceObjSeq* seq = mSeq.getObjSeq())
    {
        seq->pause();
    }
    ICE_CO_SLEEP(kHitBackFrames);
    if (IceObjSeq* seq = mSeq.getObjSeq())
    {
        seq->resume();
    }
    changeState(kStateWait);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm04Base::actionDead(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (mNoDebris == 0)
    {
        spawnDebris();
        cEffVfxCmm::Spawn request;
        request.kind = cEffVfxCmm::kDeadSpark;
        request.owner = getPlacement();
        request.position = getCenterPos();
        // Direction 1 faces left, so the effect's facing is -1.
        request.facing = getDirection() == 1 ? -1.0f : 1.0f;
        request.drawLayer = kDeathEffectLayer;
        (void)cEffVfxCmm::spawn(request);
    }
    dropItem(-1, 1, 0, 0, false);
    finishDefeat();
    // This yields once after finishDefeat and does nothing more.
    ICE_CO_YIELD();
    ICE_CO_FINISH();
}

bool cEm04Base::shellCheck(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        for (IceWeakLink<cWork>& shell : mShells)
        {
            // Clearing the link lets fire() reuse the slot on the next throw.
            if (shell.get() != nullptr && (shell->isFinished() || shell->isEndRequested()))
            {
                shell.set(nullptr);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// ---- The variants ----

cEm04a::cEm04a(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cEm04Base(flags, p1, p2, p3, layerData)
{
    setup(pos);
}

const cEm04Base::Variant& cEm04a::variant() const
{
    // This index must stay in step with the order of kEm04Variants.
    return kEm04Variants[0];
}

void cEm04a::spawnDebris()
{
    cEm04aBorkenPiece::spawn(*this);
}

void cEm04a::cEm04aBorkenPiece::spawn(cEm04Base& enemy)
{
    enemy.throwDebris(kSpriteSet, cEm04aNames::kDebris, kStep);
}

cEm04b::cEm04b(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cEm04Base(flags, p1, p2, p3, layerData)
{
    setup(pos);
}

const cEm04Base::Variant& cEm04b::variant() const
{
    return kEm04Variants[1];
}

void cEm04b::spawnDebris()
{
    cEm04bBorkenPiece::spawn(*this);
}

void cEm04b::cEm04bBorkenPiece::spawn(cEm04Base& enemy)
{
    enemy.throwDebris(kSpriteSet, cEm04bNames::kDebris, kStep);
}

cEm04c::cEm04c(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cEm04Base(flags, p1, p2, p3, layerData)
{
    setup(pos);
}

const cEm04Base::Variant& cEm04c::variant() const
{
    return kEm04Variants[2];
}

void cEm04c::spawnDebris()
{
    cEm04cBorkenPiece::spawn(*this);
}

void cEm04c::cEm04cBorkenPiece::spawn(cEm04Base& enemy)
{
    enemy.throwDebris(kSpriteSet, cEm04cNames::kDebris, kStep);
}

namespace
{
constexpr uint32_t kEm04Types[] = {cEm04a::kType, cEm04b::kType, cEm04c::kType};
// The throwers' own sounds, and their shells' (cEsh01).
const uint32_t kEm04Sounds[] = {kEm04Variants[0].throwSound, kEm04Variants[1].throwSound, kEm04Variants[2].throwSound,
                                cEsh01::kSoundBurst, cEsh01::kSoundFire};
// The sound list above names exactly three variants, so this fails to compile if the table's size
// changes.
static_assert(std::size(kEm04Variants) == 3, "every thrower's sound is on the sheet");
constexpr const cUnitSheet* kEm04Uses[] = {&cUnitSheets::kActorBase};
} // namespace

// The sheet lists the three thrower types, their throw sounds plus the shells' burst and fire
// sounds, and the base sheet they use.
const cUnitSheet cUnitSheets::kEm04 = {"enemy 04", kEm04Types, kEm04Sounds, kEm04Uses, {}};

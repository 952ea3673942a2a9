/*
 * Drives three ground walkers that share one behaviour and differ only by their row in kVariants,
 * which each subclass's variant() picks. setup() loads the sprites, places and faces the walker
 * and picks its first state. changeState() then runs one coroutine at a time: wait to app or
 * emerge to move, with fall and actionDead reached from there. A hidden walker polls
 * shouldAppear() against the player's x and the appear range taken from its flags. Walking moves
 * by speed times the time step, and afterWalkStep() lets cEm01a patrol and cEm01g break against
 * walls.
 */
#include "game/enemy/cEm01.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/framework/TitleUtil.h"
#include "game/framework/cUnitSheet.h"

#include <cmath>
#include <cstdio>

namespace
{
// Added to the position to give the centre point that shouldAppear() measures from, 16 px above
// the feet.
const IceVector3 kEm01CentreOffset(0.0f, 16.0f, 0.0f);

/// What sets the three walkers apart, in the order cEm01, cEm01a, cEm01g.
const cEm01Base::Variant kVariants[] = {
    {.spriteSet = cEm01::kSpriteSet,
     .paramIndex = cEm01::kIndex,
     .hitParamId = 24,
     .ranges = {128.0f, 208.0f, 216.0f, 128.0f},
     .wideFlags = 2,
     .speed = 90.0f,
     .turnsAtWalls = true,
     .flags3AtOnce = false,
     .dropsIn = false,
     .hitEffectKind = cActWork::kEffectBlood},
    {.spriteSet = cEm01a::kSpriteSet,
     .paramIndex = cEm01a::kIndex,
     .hitParamId = 75,
     .ranges = {128.0f, 208.0f, 128.0f, 192.0f},
     .wideFlags = 1,
     .speed = 30.0f,
     .turnsAtWalls = false,
     .flags3AtOnce = true,
     .dropsIn = false,
     .hitEffectKind = cActWork::kEffectBlood},
    {.spriteSet = cEm01g::kSpriteSet,
     .paramIndex = cEm01g::kIndex,
     .hitParamId = 76,
     .ranges = {},
     .wideFlags = -1,
     .speed = 50.0f,
     .turnsAtWalls = false,
     .flags3AtOnce = false,
     .dropsIn = true,
     .hitEffectKind = cActWork::kEffectSpark},
};

// One start record that places the generated walker on the ground using the walkers' own move
// body.
const std::array<cGntWork::StartRecord, 1> kEm01Starts = []
{
    std::array<cGntWork::StartRecord, 1> out{};
    out[0].placementMode = cGntWork::kPlaceOnGround;
    out[0].moveBody = cEm01Base::kMoveBody;
    return out;
}();
} // namespace

// Its walkers stay out of the screen-out check: a waiting walker is meant to lie out of view, and a walking
// one removes itself far from the camera.
const cGntSetup kEm01GeneratorSetup = {kEm01Starts, 1, false};

// ---- cEm01Base ----

cEm01Base::cEm01Base(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cEmWork(flags, p1, p2, p3, layerData)
{
}

cEm01Base::~cEm01Base()
{
    // Releases the sprite sequence that setup() bound through cEmKit::setLook.
    mSeq.release();
}

void cEm01Base::setup(const IceVector3& pos, uint32_t flags)
{
    const Variant& v = variant();
    // The look and the hit parameters come from the variant, so all three walkers share this path.
    if (!cEmKit::setLook(*this, mSeq, {v.paramIndex, v.hitParamId, v.spriteSet, kDrawPriority}))
    {
        // Without its sprites it could neither be seen nor hit: it leaves at once instead of lurking.
        std::fprintf(stderr, "cEm01: sprite set %s is not loaded; the walker is removed.\n", v.spriteSet);
        setVisible(false);
        clearHitFlags(kHitActive);
        requestEnd();
        return;
    }
    (void)playMotion(cEm01Names::kWalk);
    setPos(pos);
    setPrevPos(pos);
    setCenterOffset(kEm01CentreOffset);
    // A drop-in walker keeps its placement height and reaches the ground through the fall state
    // instead.
    if (!v.dropsIn)
    {
        (void)cEmKit::snapToGround(*this, kMoveBody);
    }
    setFlipOnTurn(true);
    cEmKit::mirrorToFacing(*this);
    // The first facing comes from the placement's x relative to the player's view, not from the
    // placement flags.
    setDirection(cEmPlayerView::facingFrom(getPos().x));
    // Only a waiting walker needs an appear range; cEm01g's ranges are all zero and are never
    // read.
    if (!v.dropsIn)
    {
        setAppearRange(flags);
        changeState(kStateWait);
        setVisible(false);
        clearHitFlags(kHitActive);
    }
    else
    {
        changeState(kStateFall);
    }
    setMoveBody(kMoveBody);
    // Arms the endless accelerating fall channel so that each later move can probe for the ground.
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate + IceObjMotion::kMoveEndless,
                          kWalkFallDistance, kFallFrames);
    setObjAdjust(kBodyShape, 0);
    enableObjAdjust(false);
    // cEm01 widens its view margin only for flags 2, and cEm01a only for flags 1; a wideFlags of
    // -1 never matches.
    if (v.wideFlags >= 0 && flags == static_cast<uint32_t>(v.wideFlags))
    {
        setViewMargins(kWideViewMargin, getViewMarginY());
    }
    setViewRect(&kViewRect);
    setHitEffectKind(v.hitEffectKind);
}

void cEm01Base::setAppearRange(uint32_t flags)
{
    // Flags 0 to 3 index the four-entry ranges table; for example, cEm01 with flags 1 gets 208 px.
    if (flags < variant().ranges.size())
    {
        mAppearRange = variant().ranges[flags];
        return;
    }
    // A flags value past the table has no range: such a walker never appears.
    std::fprintf(stderr, "cEm01: appear flags %u are not known; the walker never appears.\n", flags);
    mAppearRange = 0.0f;
}

bool cEm01Base::shouldAppear()
{
    const uint32_t flags = getFlags();
    // Flags 3 appears on the first poll without looking at the player.
    if (flags == 3)
    {
        return true;
    }
    if (flags > 3)
    {
        return false;
    }
    // With no player to look at, the walker keeps waiting.
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player))
    {
        return false;
    }
    const float x = getCenterPos().x;
    const float r = mAppearRange;
    const float p = player.bodyCenter.x;
    // Direction 1 means facing left, the negative x side.
    const bool left = getDirection() == 1;
    // Flags 2 appears only once the player is behind it beyond the range, then turns to face them.
    // For example, facing right at x 100 with r 128, a player at -50 is below -28, so the walker
    // appears.
    if (flags == 2)
    {
        const bool behind = left ? p > x + r : p < x - r;
        if (behind)
        {
            setDirection(getDirectionToPlayer());
        }
        return behind;
    }
    // Flags 0 and 1 need the player in front and within r. For example, facing right at x 100 with
    // r 128, a player at 200 lies between 100 and 228.
    return left ? (x - r < p && p < x) : (x < p && p < x + r);
}

void cEm01Base::changeState(uint8_t state)
{
    mState = state;
    bool (cEm01Base::*body)(IceContext&, IceContext::Stack&) = nullptr;
    switch (state)
    {
        case kStateWait:
            body = &cEm01Base::wait;
            break;
        case kStateApp:
            body = &cEm01Base::app;
            break;
        case kStateMove:
            body = &cEm01Base::move;
            break;
        case kStateDead:
            body = &cEm01Base::actionDead;
            break;
        case kStateFall:
            body = &cEm01Base::fall;
            break;
        // An unknown state number stays stored but starts no coroutine.
        default:
            return;
    }
    startState(body);
}

IceObjSeq::IcePlayer* cEm01Base::playMotion(uint32_t hash)
{
    // Kept so the current motion can be read back through getMotionName().
    mMotionName = hash;
    return mSeq.play(hash, true);
}

void cEm01Base::startWalking()
{
    setVisible(true);
    addHitFlags(kHitActive);
    (void)playMotion(cEm01Names::kWalk);
    // Re-arms the same fall channel that setup() armed, since the walker may have been waiting for
    // a long time before this.
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate + IceObjMotion::kMoveEndless,
                          kWalkFallDistance, kFallFrames);
    changeState(kStateMove);
}

void cEm01Base::walkStep()
{
    // Frame-rate independent: at a time step of 1 and a speed of 90, the walker moves 1.5 px, and
    // it moves negatively when facing left.
    const float dx = getTimeStep() / 60.0f * variant().speed * (getDirection() == 1 ? -1.0f : 1.0f);
    // Ground snapping is asked for only while the on-ground flag is already set.
    movePosWithParams(IceVector3(dx, 0.0f, 0.0f), kMoveBody, isOnGroundFlag() != 0, true);
    afterWalkStep();
}

void cEm01Base::makeFreezeInfo(FreezeParams& record)
{
    // The freeze block pairs the two frozen motions with the body shape that the ice block shares.
    captureFreezeState(record, cEmKit::makeFreezeBlock(mSeq, cEm01Names::kFrozen0, cEm01Names::kFrozen1,
                                                       kBodyShape));
}

bool cEm01Base::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_YIELD();
    ICE_CO_FINISH();
}

bool cEm01Base::wait(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Only cEm01a skips the appear animation with flags 3; cEm01 with flags 3 still emerges,
    // because shouldAppear() returns true at once.
    if (variant().flags3AtOnce && getFlags() == 3)
    {
        startWalking();
        ICE_CO_GUARD();
        ICE_CO_END();
    }
    while (!shouldAppear())
    {
        ICE_CO_YIELD();
    }
    // A walker that appeared from behind starts walking straight away, without the appear motion.
    if (getFlags() == 2)
    {
        startWalking();
        ICE_CO_GUARD();
        ICE_CO_END();
    }
    ICE_CO_CALL(&cEm01Base::emerge, new IceCoArgs);
    ICE_CO_FINISH();
}

bool cEm01Base::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cEm01Base::emerge, new IceCoArgs);
    ICE_CO_FINISH();
}

bool cEm01Base::emerge(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float length = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setVisible(true);
    addHitFlags(kHitActive);
    {
        // A sprite set without the appear motion emerges at once.
        const IceObjSeq::IcePlayer* player = playMotion(cEm01Names::kAppear);
        // The length is kept in the coroutine locals because it has to survive the wait across
        // yields.
        lo->length = player != nullptr ? player->getLength() : 0.0f;
        IceSSoundEng::IcePlayer::SPtr sound;
        playSound(sound, kSoundAppear, kSoundAppearFlags, 0.0f, kGroupAction);
    }
    // Waits out the appear motion's length; with a length of zero, it goes on at once.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(lo->length));
    startWalking();
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm01Base::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // A walker far from the camera removes itself and ends its loop.
        if (removeIfFarFromCamera())
        {
            ICE_CO_END();
        }
        // Walking off a ledge hands over to the fall state.
        if (isOnGroundFlag() == 0)
        {
            changeState(kStateFall);
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        // Only cEm01 turns at walls here; cEm01a turns itself in updatePatrol(), and cEm01g breaks
        // instead.
        if (variant().turnsAtWalls && isBlockedSideways())
        {
            turnBack();
        }
        walkStep();
        // If anything during the step changed the state, this loop stops so that only the new
        // state goes on.
        if (getState() != kStateMove)
        {
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm01Base::fall(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The fall restarts from rest with its own distance, and the ground flag is cleared, so
    // landing needs a fresh contact.
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate + IceObjMotion::kMoveEndless,
                          kFallDistance, kFallFrames);
    setOnGroundFlag(0);
    for (;;)
    {
        if (removeIfFarFromCamera())
        {
            ICE_CO_END();
        }
        if (isOnGroundFlag() != 0)
        {
            // Only the coin walker plays a landing sound.
            if (variant().dropsIn)
            {
                IceSSoundEng::IcePlayer::SPtr sound;
                playSound(sound, cEm01g::kSoundLand, cEm01g::kSoundFlags, 0.0f, kGroupAction);
            }
            changeState(kStateMove);
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        if (variant().turnsAtWalls && isBlockedSideways())
        {
            turnBack();
        }
        {
            // Straight down: the work's post-process advances the fall channel once a frame.
            const IceVector3 d(0.0f, getMotion().getDelta().y, 0.0f);
            movePosWithParams(d, kMoveBody, false, true);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm01Base::actionDead(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        cEffVfxCmm::Spawn request;
        request.kind = cEffVfxCmm::kDeadBlood;
        request.owner = getPlacement();
        // The death effect is spawned 16 px above the feet, at the body centre, and mirrored to
        // the facing.
        request.position = getPos() + IceVector3(0.0f, 16.0f, 0.0f);
        request.facing = getDirection() == 1 ? -1.0f : 1.0f;
        request.drawLayer = cEm01g::kDeathEffectLayer;
        (void)cEffVfxCmm::spawn(request);
    }
    // The defeat is finished before the final yield, so the coroutine runs for one more frame
    // after it.
    finishDefeat();
    ICE_CO_YIELD();
    ICE_CO_FINISH();
}

// ---- cEm01 ----

cEm01::cEm01(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cEm01Base(flags, p1, p2, p3, layerData)
{
    // Every variant runs the shared setup() from its own constructor, where variant() already
    // resolves to the subclass.
    setup(pos, flags);
}

const cEm01Base::Variant& cEm01::variant() const
{
    return kVariants[0];
}

// ---- cEm01a ----

cEm01a::cEm01a(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cEm01Base(flags, p1, p2, p3, layerData)
{
    setup(pos, flags);
}

const cEm01Base::Variant& cEm01a::variant() const
{
    return kVariants[1];
}

void cEm01a::afterWalkStep()
{
    // Uses the same step as walkStep() but without its sign, so the distance is measured along the
    // first walking direction.
    const float step = getTimeStep() / 60.0f * variant().speed;
    // The distance grows while the walker is going out and shrinks while it returns. At a speed of
    // 30 the step is 0.5 px a frame, so 192 px takes 384 frames.
    mPatrolDistance += mReturning == 0 ? step : -step;
    updatePatrol();
}

void cEm01a::updatePatrol()
{
    // The walker turns at a wall, at a ledge, 192 px out, or 64 px back past its start, whichever
    // comes first.
    if (isBlockedSideways() || isEdgeAhead() || std::fabs(mPatrolDistance) >= kPatrolAhead ||
        mPatrolDistance <= kPatrolBehind)
    {
        // Flips the sign of the accumulation to match the new facing.
        mReturning = mReturning == 0 ? 1 : 0;
        turnBack();
    }
}

bool cEm01a::isEdgeAhead()
{
    return !cEmKit::isGroundAhead(*this, kEdgeProbe);
}

// ---- cEm01g ----

cEm01g::cEm01g(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cEm01Base(flags, p1, p2, p3, layerData)
{
    setup(pos, flags);
}

const cEm01Base::Variant& cEm01g::variant() const
{
    return kVariants[2];
}

void cEm01g::afterWalkStep()
{
    // A walker blocked sideways after its step is marked broken, and main() picks that up on its
    // next frame.
    if (isBlockedSideways())
    {
        mBroken = 1;
    }
}

bool cEm01g::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Polls the broken flag once a frame, then switches to the dead state, whose coroutine bursts
    // the walker.
    while (mBroken == 0)
    {
        ICE_CO_YIELD();
    }
    changeState(kStateDead);
    ICE_CO_FINISH();
}

void cEm01g::burst()
{
    (void)cEmKit::spawnCoinBurst(getPos(), getPlacement(), kSpriteSet, kCoinCount);
    IceSSoundEng::IcePlayer::SPtr sound;
    playSound(sound, kSoundBreak, kSoundFlags, 0.0f, kGroupAction);
}

bool cEm01g::actionDead(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        cEffVfxCmm::Spawn request;
        request.kind = cEffVfxCmm::kDeadSpark;
        request.owner = getPlacement();
        request.position = getPos() + IceVector3(0.0f, 16.0f, 0.0f);
        request.facing = getDirection() == 1 ? -1.0f : 1.0f;
        // Unlike the base class, this uses the spark death effect, followed by the coin burst.
        request.drawLayer = kDeathEffectLayer;
        (void)cEffVfxCmm::spawn(request);
    }
    burst();
    finishDefeat();
    ICE_CO_YIELD();
    ICE_CO_FINISH();
}

void cEm01g::onKilled(const LastHit& /*lastHit*/)
{
    // The walker stops, runs the reward-free defeat, and still spawns its coins and break sound
    // afterwards.
    stop(0);
    onDefeated(makeRewardBlock());
    burst();
}

void cEm01g::onDefeated(const RewardBlock& /*block*/)
{
    // A frozen walker shatters its ice in place of the death effect.
    if (!shatterIceIfFrozen())
    {
        spawnDeadEffect(getHitEffectKind(), getCenterPos());
    }
    requestEnd();
}

namespace
{
constexpr uint32_t kEm01Types[] = {cEm01::kType, cEm01a::kType, cEm01g::kType};
// The sounds that the unit uses: the appear sound and the coin walker's landing and break sounds.
constexpr uint32_t kEm01Sounds[] = {cEm01Base::kSoundAppear, cEm01g::kSoundLand, cEm01g::kSoundBreak};
constexpr const cUnitSheet* kEm01Uses[] = {&cUnitSheets::kActorBase};
constexpr uint32_t kGnt01Types[] = {cGnt01Temp::kType};
// The generator only ever makes the plain walker cEm01.
constexpr uint32_t kGnt01Makes[] = {cEm01::kType};
} // namespace

const cUnitSheet cUnitSheets::kEm01 = {"enemy 01", kEm01Types, kEm01Sounds, kEm01Uses, {}};
const cUnitSheet cUnitSheets::kGnt01 = {"enemy 01's generator", kGnt01Types, {}, {}, kGnt01Makes};

/*
 * Runs the shells of the shell throwers through a shared base and two variants. The cEshEm31
 * constructor sets up the sprite sequence, body and facing, and main launches the variant's move
 * in the kGroupTablePostProc task group. A kill and a freeze both go through endLost, which
 * sparks, calls onLost, kills that group and enters disappear. cEshEm31a flies straight and
 * disappears once its hit lands. cEshEm31b slows to rest, hangs, speeds back and offers itself to
 * its thrower each frame on the way back; a caught shell disappears without the spark.
 */
#include "game/enemy/shot/cEshEm31.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEm31.h"
#include "game/enemy/cEmKit.h"

#include <cmath>
#include <limits>

namespace
{
// Shared by both variants as the open-ended last argument of their position channels.
constexpr float kEshEm31Endless = std::numeric_limits<float>::max();
} // namespace

// ---- cEshEm31 ----

cEshEm31::cEshEm31(const cCreateParam& param, const char* spriteSet, int32_t typeIndex, int32_t hitParamId)
    : cEshWork(0, param.layerData, 1), mLabel("main"), mSpriteSet(spriteSet)
{
    setTypeIndex(typeIndex);
    setParamId(hitParamId);
    mSeq = createObjSeq(spriteSet);
    mSeq->setLayer(kDrawLayer);
    bindObjSeqHits(*mSeq);
    playShell(kMotionShell);
    setMoveBody(kMoveBody);
    setViewRect(&kViewRect);
    // Any direction other than 1 counts as 0, facing right.
    placeFacing(param.position, param.direction == 1 ? 1 : 0);
    setHitEffectKind(kEffectSpark);
    startChkDieScreenOut();
}

bool cEshEm31::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // A sequence without a setup means the sprite set did not load, so the shell leaves before
    // move is ever launched.
    if (mSeq->getSetup() == nullptr)
    {
        cEmKit::leaveForMissingSprites(*this, "cEshEm31", mSpriteSet, "the shell");
        ICE_CO_END();
    }
    // move runs in the same group that endLost and consumeOnHit kill, so stopping the flight is
    // just killing that group.
    launchCoroutine(&cEshEm31::move, new IceCoArgs, kGroupTablePostProc);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshEm31::disappear(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    requestEnd();
    ICE_CO_FINISH();
}

bool cEshEm31::canReceiveHit(cHitWork* victim, const HitPartner& entry)
{
    // Both tests must pass: only the player and the player's shots get past the first, and then
    // the base's rules apply.
    return isPlayerSideContact(victim) && cEshWork::canReceiveHit(victim, entry);
}

// startDisappear ignores a repeat, so a kill and a freeze in the same frame still end the shell
// only once.
void cEshEm31::endLost()
{
    getMotion().stopMove();
    clearHitFlags(kHitActive);
    spawnDeadEffect(getHitEffectKind(), getCenterPos());
    onLost();
    killTaskGroup(kGroupTablePostProc);
    (void)startDisappear(&cEshEm31::disappear);
}

void cEshEm31::onKilled(const LastHit& /*lastHit*/)
{
    endLost();
}

void cEshEm31::startFrozen()
{
    // A shell is never encased: it breaks instead.
    endLost();
}

// ---- cEshEm31a ----

cEshEm31a* cEshEm31a::create(const cCreateParam& param)
{
    auto* shell = new cEshEm31a(param);
    return attachToShotLayer(shell) ? shell : nullptr;
}

cEshEm31a::cEshEm31a(const cCreateParam& param) : cEshEm31(param, kSpriteSet, kTypeIndex, kHitParamId)
{
    // Direction 1 walks at −1 (left), any other value at +1; the Y channel gets zero speed, so the
    // shell holds its height.
    cEmKit::startWalkChannel(*this, kSpeed, param.direction == 1 ? -1 : 1);
    setMotionChannel(IceObjMotion::kPosY, 0.0f, 0.0f, kEshEm31Endless);
}

bool cEshEm31a::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        stepMove();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshEm31a::consumeOnHit(bool /*newContact*/)
{
    // move is killed first, so the shell no longer steps from the frame it starts disappearing.
    killTaskGroup(kGroupTablePostProc);
    (void)startDisappear(&cEshEm31::disappear);
    return false;
}

// ---- cEshEm31b ----

cEshEm31b* cEshEm31b::create(const cCreateParamB& param)
{
    auto* shell = new cEshEm31b(param);
    return attachToShotLayer(shell) ? shell : nullptr;
}

cEshEm31b::cEshEm31b(const cCreateParamB& param)
    : cEshEm31(param, kSpriteSet, kTypeIndex, kHitParamId), mThrower(param.thrower)
{
    // It flies on through the player.
    vanishOnHit = 0;
    // Out at kReach / 30 a frame, slowing by kReach / 1800 a frame²: at rest kReach pixels out after 60
    // frames, whatever the time scale stretches them to.
    const float sign = param.direction == 1 ? -1.0f : 1.0f;
    // Numbers with kReach 192: 6.4 pixels a frame out, slowing by about 0.107 a frame²; with
    // direction 1 both signs flip.
    setMotionChannel(IceObjMotion::kPosX, sign * kReach / 30.0f, -sign * kReach / 1800.0f, kEshEm31Endless);
}

bool cEshEm31b::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        // Kept among the coroutine's locals, so the velocity survives the sleep.
        float velocity = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        stepMove();
        // mTurned makes the turn fire once, on the first frame the X velocity no longer points
        // forward: about frame 60 at the normal time scale.
        if (!mTurned && forwardSign() * getMotionVelocity(IceObjMotion::kPosX) <= 0.0f)
        {
            mTurned = true;
            playShell(kMotionStandby);
            // It hangs still, and the flight waits with it.
            lo->velocity = getMotionVelocity(IceObjMotion::kPosX);
            getMotion().stopChannel(IceObjMotion::kPosX);
            ICE_CO_SLEEP(kHangFrames);
            // The acceleration is the same as on the way out, now pointing homeward, so the shell
            // speeds up from the velocity it stopped with.
            setMotionChannel(IceObjMotion::kPosX, lo->velocity, -forwardSign() * kReach / 1800.0f, kEshEm31Endless);
            playShell(kMotionBack);
            cEmKit::playSound(*this, {kSoundBack, kSoundBackFlags});
        }
        // The catch is tried only after the turn and only while the thrower lives; otherwise the
        // shell keeps flying until the screen-out check ends it.
        if (cEm31b* thrower = mThrower.get(); mTurned && thrower != nullptr && !thrower->isDead())
        {
            if (thrower->tryCatchShell(getPos(), forwardSign()))
            {
                // A caught shell skips endLost, so there is no spark and giveShellBack is not
                // called for it.
                startState(&cEshEm31::disappear);
                ICE_CO_END();
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshEm31b::onAttackHit(const IceHitRecord& record, bool newContact)
{
    // Any box with bit 0x2 set answers true whatever vanishOnHit holds; every other hit takes the
    // base answer, which is 0 for this shell.
    if (record.other.box != nullptr && (record.other.box->mask & 0x2u) != 0)
    {
        return true;
    }
    return cEshWork::onAttackHit(record, newContact);
}

void cEshEm31b::onLost()
{
    // Only a living thrower gets the shell back; with the thrower dead, the lost shell simply
    // disappears.
    if (cEm31b* thrower = mThrower.get(); thrower != nullptr && !thrower->isDead())
    {
        thrower->giveShellBack();
    }
}

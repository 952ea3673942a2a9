/*
 * Implements three boss-10 shots on cEshBs10Shot: the sickle wave, the fireball and the skull
 * fire. Each is made through cBsShotFrame::create, and its constructor sets the view rect,
 * position and boss motion, then launches it along its vector; after that its coroutine main runs
 * it. The wave only yields. The fireball polls the boss, its quenched bit and the map each frame,
 * then stops, plays its end motion and calls playOut. The skull fire flies in a separate shell
 * coroutine in the action group while main watches the kRemove bit. The flag byte and mFinishing
 * are the state that the coroutines, the hit callbacks and limitMove share.
 */
#include "game/boss/boss10/cEshBs10Fire.h"

#include "engine/core/IceCoroutine.h"
#include "game/boss/boss10/cEshBs10Amulet.h"
#include "game/player/cPshOstric.h"

namespace
{
constexpr cActWork::ViewRect kWaveViewRect = {0, 0, 192, 192};
constexpr cActWork::ViewRect kFireViewRect = {0, 0, 32, 32};
/// The fire's sprite stands this high over its position.
const IceVector3 kFireSpriteOffset(0.0f, 8.0f, 0.0f);

/// The work whose hit set is the other side of `record`, or null.
cHitWork* otherWork(const cHitWork::IceHitRecord& record)
{
    // The cast assumes that record.other.params points at a cHitParams. When params is null the
    // result is null, so the dynamic_casts in modifyDamageTaken match nothing and the hit deals no
    // damage.
    const auto* params = static_cast<const cHitParams*>(record.other.params);
    return params != nullptr ? params->getWork() : nullptr;
}

/// Raises the sprite of a fire ball over its position.
void eshBs10RaiseSprite(IceObjSeq* seq)
{
    if (seq != nullptr)
    {
        // Every caller runs this right after playBossMotion on the same sequence, so the 8-px rise
        // is set again after each motion starts.
        seq->getLocalMatrix().setTranslation(kFireSpriteOffset);
    }
}
} // namespace

// ---- cEshBs10SickleWave ----

cEshBs10SickleWave* cEshBs10SickleWave::create(cBs10* boss, const IceVector3& position, const IceVector3& vector)
{
    return cBsShotFrame::create<cEshBs10SickleWave>(boss, position, vector);
}

cEshBs10SickleWave::cEshBs10SickleWave(cBs10* boss, const IceVector3& position, const IceVector3& vector)
    : cEshBs10Shot(boss, kHitParamId, true)
{
    setViewRect(&kWaveViewRect);
    setPos(position);
    setSpeedLimitY(kStepLimit);
    playBossMotion(cBs10Names::kScytheWave);
    startChkDieScreenOut();
    // launch normalises the vector, so the wave flies at 10 px a frame whether the caller passes
    // (1,0,0) or (300,0,0).
    launch(vector, kSpeed);
}

bool cEshBs10SickleWave::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // It flies by the post-process until the screen's edge or the boss's end takes it.
    for (;;)
    {
        // Nothing is done per frame; the motion channels set by launch move the wave, and the shot
        // frame ends it.
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// ---- cEshBs10Fire ----

cEshBs10Fire* cEshBs10Fire::create(cBs10* boss, const IceVector3& position, const IceVector3& vector)
{
    return cBsShotFrame::create<cEshBs10Fire>(boss, position, vector);
}

cEshBs10Fire::cEshBs10Fire(cBs10* boss, const IceVector3& position, const IceVector3& vector)
    : cEshBs10Shot(boss, kHitParamId, true)
{
    // Attack and body both go on group 3. canHitTarget still lets through attackers of
    // kEnemySideHitGroup, and only the amulets among them.
    getHitParams().attackGroup = kHitGroup;
    getHitParams().bodyGroup = kHitGroup;
    setMoveBody(kMoveBody);
    setViewRect(&kFireViewRect);
    setPos(position);
    playBossMotion(cBs10Names::kFireShell);
    eshBs10RaiseSprite(getSeq());
    startChkDieScreenOut();
    launch(vector, kSpeed);
    // Together with setMoveBody, this makes the fireball move against the map with kMoveBody's
    // ground mask, which main's isBlockedByMap check reads.
    setMoveOnMap(true);
}

bool cEshBs10Fire::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // The boss check comes first. Once the boss is gone or ending, a flying fireball ends in
        // that same frame without its end motion; the quenched sound still plays if the sphere hit
        // it that frame.
        if (liveBoss() == nullptr)
        {
            if ((getFlags() & kQuenched) != 0)
            {
                playShotSound(kSoundQuenched, kVoice);
            }
            endSelf();
            ICE_CO_END();
        }
        // kQuenched is raised by modifyDamageTaken during hit handling. Here the fireball plays
        // its sound and leaves the loop for the finish.
        if ((getFlags() & kQuenched) != 0)
        {
            playShotSound(kSoundQuenched, kVoice);
            break;
        }
        if (isBlockedByMap())
        {
            break;
        }
        ICE_CO_YIELD();
    }
    // From here on, limitMove returns zero and needsOwner turns true, so the fireball stays where
    // it went out and the boss's end can still end it during the end motion.
    mFinishing = 1;
    getMotion().stopMove();
    playBossMotion(cBs10Names::kFireShellEnd);
    eshBs10RaiseSprite(getSeq());
    ICE_CO_CALL(&cEshBs10Fire::playOut, new IceCoArgs);
    ICE_CO_FINISH();
}

bool cEshBs10Fire::canHitTarget(cHitWork* attacker, const IceHitRecord& record)
{
    if (!cEshBs10Shot::canHitTarget(attacker, record))
    {
        return false;
    }
    // An attacker outside the enemy side is judged only by the base rule.
    if (attacker->getHitParams().attackGroup != kEnemySideHitGroup)
    {
        return true;
    }
    // Of the enemy side only an amulet not yet set off; its class is asked, not its type index (the
    // appearance amulet has the same one).
    const auto* amulet = dynamic_cast<const cEshBs10Amulet*>(attacker);
    // An amulet that already has kDetonate set is refused, so a bursting amulet passes through the
    // fireball.
    return amulet != nullptr && (amulet->getFlags() & cEshBs10Amulet::kDetonate) == 0;
}

int32_t cEshBs10Fire::modifyDamageTaken(const IceHitRecord& record, int32_t damage)
{
    cHitWork* other = otherWork(record);
    // Any touching amulet gets kDetonateRequest, whether or not this hit deals damage.
    if (auto* amulet = dynamic_cast<cEshBs10Amulet*>(other))
    {
        amulet->raise(cEshBs10Amulet::kDetonateRequest);
    }
    const auto* spell = dynamic_cast<const cPshOstric*>(other);
    // Example: 5 damage from Ostric's sphere returns 5 and raises kQuenched. The same 5 from any
    // other work, an amulet included, returns 0.
    if (spell != nullptr && spell->getKind() == cPshOstric::kKindSphere)
    {
        raise(kQuenched);
        return damage;
    }
    return 0;
}

IceVector3 cEshBs10Fire::limitMove(const IceVector3& move)
{
    // Returning a zero vector while finishing keeps the end motion in place even if the motion
    // system still has speed left.
    return mFinishing != 0 ? IceVector3() : move;
}

// ---- cEshBs10SkullFire ----

cEshBs10SkullFire* cEshBs10SkullFire::create(cBs10* boss, const IceVector3& position, const IceVector3& vector)
{
    return cBsShotFrame::create<cEshBs10SkullFire>(boss, position, vector);
}

cEshBs10SkullFire::cEshBs10SkullFire(cBs10* boss, const IceVector3& position, const IceVector3& vector)
    : cEshBs10Shot(boss, kHitParamId, true, kDrawLayer)
{
    setViewRect(&kFireViewRect);
    setPos(position);
    playBossMotion(cBs10Names::kSkullFireShell);
    eshBs10RaiseSprite(getSeq());
    startChkDieScreenOut();
    launch(vector, kSpeed);
}

bool cEshBs10SkullFire::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        bool first = true;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Both action groups are cleared before shell starts, so only one flight coroutine runs for
    // this shot.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cEshBs10SkullFire::shell, new IceCoArgs, kGroupAction);
    // Because lo->first turns false only after the first pass, a boss missing in the first frame
    // does not raise kRemove. From the second frame on it does, and the shot ends in that same
    // pass.
    for (;; lo->first = false)
    {
        if (!lo->first && liveBoss() == nullptr)
        {
            raise(kRemove);
        }
        if ((getFlags() & kRemove) != 0)
        {
            endSelf();
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshBs10SkullFire::shell(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // The shot moves only here, by the motion's delta, since limitMove hands the frame system
        // a zero move. It therefore passes through walls.
        setPos(getPos() + getMotion().getDelta());
        {
            const cBs10* boss = liveBoss();
            // Three things end the flight: vital at 0 or below, the boss gone or ending, or the
            // boss's kReaperShooting flag clear.
            if (getVital() <= 0 || boss == nullptr || !boss->hasFlag(cBs10::kReaperShooting))
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    mFinishing = 1;
    getMotion().stopMove();
    if (getVital() <= 0)
    {
        playShotSound(kSoundDestroyed, kVoice);
    }
    // Without the boss, no end motion is played and the shot is removed at once.
    if (liveBoss() != nullptr)
    {
        playBossMotion(cBs10Names::kFireShellEnd);
        eshBs10RaiseSprite(getSeq());
        // Removal waits until the end motion has finished playing.
        while (!isCreatorMotionDone())
        {
            ICE_CO_YIELD();
        }
    }
    // main sees kRemove on its next pass and ends the shot.
    raise(kRemove);
    ICE_CO_FINISH();
}

IceVector3 cEshBs10SkullFire::limitMove(const IceVector3& /*move*/)
{
    return IceVector3();
}

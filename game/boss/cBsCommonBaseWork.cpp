/*
 * Serves as the shared base of the table-driven bosses, joining the hit-work base with the
 * parameter row and routing the main, init, post-process and sequence-end coroutines to the common
 * enemy coroutines. Freeze state feeds damage: beginFreeze arms a one-shot flag that
 * modifyDamageTaken spends to double a hit, shatter the ice and thaw the boss. CommonDead drives
 * the defeat hand-shake through the stage event's boss state and then runs the soul-out demo. The
 * white flash is split into an in half and an out half that share one weakly linked screen mask,
 * which removeFlashMask, flashWhite's cleanup and the destructor take down.
 */
#include "game/boss/cBsCommonBaseWork.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceSceneContext.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cUnitSheet.h"
#include "game/hud/cHudScreenMask.h"
#include "game/enemy/cCommonBaseCoroutines.h"
#include "game/enemy/cEmPlayerView.h"

#include <iterator>

namespace
{
/// Sets the boss-battle state when a stage event exists.
void setStateIfEvent(int32_t state)
{
    // Without a stage event the call does nothing, so CommonDead still proceeds when there is
    // none.
    if (cStageEvent* event = cWork::getStageEvent())
    {
        event->setBossState(state);
    }
}
} // namespace

const cBsCommonBaseWork::cParamRow cBsCommonBaseWork::kNoParams = {};

// The count passed on is never negative: -1 becomes 0.
cBsCommonBaseWork::cBsCommonBaseWork(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2,
                                     uint32_t p3, uint32_t spawnParam, const uint32_t* motionTable,
                                     int motionCount, const cParamRow& params)
    : cBsWork(flags, p1, p2, p3, spawnParam),
      cCommonBaseParams(motionTable, static_cast<uint32_t>(motionCount < 0 ? 0 : motionCount), &params)
{
    setPos(pos);
    setFreezable(true);
}

cBsCommonBaseWork::~cBsCommonBaseWork()
{
    // The sequence is released first; the mask is held only by a weak link, so it may already be
    // gone and is checked before it is asked to end.
    getSeq().release();
    // The tree may be walking its layers now: the mask is asked to go rather than taken out.
    if (cWork* mask = mFlashMask.get())
    {
        mask->requestEnd();
    }
}

int32_t cBsCommonBaseWork::getInitialDirection()
{
    return directionFromRecord(*this);
}

int32_t cBsCommonBaseWork::modifyDamageTaken(const IceHitRecord& record, int32_t damage)
{
    // The base adjustment runs first, and only a positive result on an armed boss is doubled, so a
    // zero-damage hit leaves the flag armed for the next hit.
    damage = cBsWork::modifyDamageTaken(record, damage);
    if (mFrozenVulnerable == 0 || damage <= 0)
    {
        return damage;
    }
    // For example, a hit of 15 becomes 30 and disarms the flag, so a second hit during the same
    // freeze stays at 15.
    damage *= 2;
    mFrozenVulnerable = 0;
    shatterIce(getIceBreakRect());
    // A class that answers false keeps the boss frozen after the shatter, and the hit is still
    // doubled.
    if (shouldThawOnHit())
    {
        setFrozen(false);
        setWincing(false);
        onThawByHit();
    }
    return damage;
}

void cBsCommonBaseWork::onKilled(const LastHit& /*lastHit*/)
{
    addScore(0, 0);
    // Each of the four defeat cues plays in order, in the action group, with its handle dropped.
    for (const DefeatCue& cue : kDefeatCues)
    {
        playActionSound(cue.sound, cue.flags);
    }
}

void cBsCommonBaseWork::beginFreeze(FreezeParams& record)
{
    cBsWork::beginFreeze(record);
    // Arms the one doubled hit for this freeze; endFreeze disarms it even when no hit landed.
    mFrozenVulnerable = 1;
}

void cBsCommonBaseWork::endFreeze(FreezeParams& record)
{
    mFrozenVulnerable = 0;
    cBsWork::endFreeze(record);
}

bool cBsCommonBaseWork::main(IceContext& ctx, IceContext::Stack& st)
{
    return cCommonBaseCoroutines::main(*this, ctx, st);
}

bool cBsCommonBaseWork::init(IceContext& ctx, IceContext::Stack& st)
{
    return cCommonBaseCoroutines::init(*this, ctx, st);
}

// Finishes on its first run without doing any work.
bool cBsCommonBaseWork::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_FINISH();
}

bool cBsCommonBaseWork::postProc(IceContext& ctx, IceContext::Stack& st)
{
    return cCommonBaseCoroutines::postProc(*this, ctx, st);
}

bool cBsCommonBaseWork::seqEndWait(IceContext& ctx, IceContext::Stack& st)
{
    return cCommonBaseCoroutines::seqEndWait(*this, ctx, st);
}

bool cBsCommonBaseWork::WaitPlayerLand(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The braces end the player view's lifetime before each yield, so no view is carried across
    // frames; a player that cannot be looked up counts as landed.
    for (;;)
    {
        {
            cEmPlayerView::cView player;
            if (!cEmPlayerView::look(player) || player.onGround)
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBsCommonBaseWork::CommonDead(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsDeadAt);
    setBossStateDefeated();
    // Waits until the event marks the defeat handled or the battle goes away, so a battle that has
    // ended cannot stall the death.
    while (!isBattleGone() && getBossState() != cStageEvent::kBossDefeatHandled)
    {
        ICE_CO_YIELD();
    }
    // The death-demo state is announced before the soul-out, and the done state only after
    // DeadDemoFunc returns.
    setStateIfEvent(cStageEvent::kBossDeathDemo);
    ICE_CO_CALL(&cBsCommonBaseWork::DeadDemoFunc, new IceCoArgsDeadAt(args->position));
    setStateIfEvent(cStageEvent::kBossDeathDemoDone);
    ICE_CO_FINISH();
}

bool cBsCommonBaseWork::DeadDemoFunc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsDeadAt);
    startDyingSoulOut(args->position);
    // The demo lasts as long as the dying flag stays set.
    while (isDying())
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBsCommonBaseWork::seWait(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float elapsed = 0.0f;
        float sinceSound = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsseWait);
    playActionSound(args->sound, args->flags);
    // For example, at time step 1 with duration 60 and interval 20, the sound plays at 0, 20, 40
    // and 60, four times in all. Resetting sinceSound to 0 drops any overshoot, so with fractional
    // steps the gaps can run longer than the interval.
    while (lo->elapsed < args->duration)
    {
        ICE_CO_YIELD();
        lo->elapsed += getTimeStep();
        lo->sinceSound += getTimeStep();
        if (lo->sinceSound >= args->interval)
        {
            playActionSound(args->sound, args->flags);
            lo->sinceSound = 0.0f;
        }
    }
    ICE_CO_FINISH();
}

bool cBsCommonBaseWork::flashWhite(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsflashWhite);
    // The halves run one after the other; flashWhiteIn leaves its mask in mFlashMask for
    // flashWhiteOut to fade back.
    ICE_CO_CALL(&cBsCommonBaseWork::flashWhiteIn, new IceCoArgsflashWhite(args->frames));
    ICE_CO_CALL(&cBsCommonBaseWork::flashWhiteOut, new IceCoArgsflashWhite(args->frames));
    ICE_CO_END();
    ICE_CO_CLEANUP();
    // A flash cut off by a change of state takes its mask with it.
    removeFlashMask();
    ICE_CO_FINISH();
}

bool cBsCommonBaseWork::flashWhiteIn(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsflashWhite);
    // Removing a mask left by an unfinished flash keeps at most one flash mask linked to this
    // boss.
    removeFlashMask();
    // Without a current scene no mask is made, so flashWhiteOut then finds none and ends at once.
    if (IceSSceneContext::current() == nullptr)
    {
        ICE_CO_END();
    }
    {
        auto* mask = new cHudScreenMask(kFlashDrawLayer);
        // The mask is attached on scene layer 19 and drawn in list 24; the weak link reads null
        // once the mask goes, which the wait below checks.
        mask->attachToLayer(kFlashSceneLayer, nullptr, true);
        mFlashMask = mask;
        mask->startFade(kFlashClear, kFlashWhite, args->frames);
    }
    // A mask whose sprite set is missing ends itself; the flash is then over.
    while (mFlashMask.get() != nullptr && static_cast<cHudScreenMask*>(mFlashMask.get())->isFading())
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBsCommonBaseWork::flashWhiteOut(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsflashWhite);
    // With no kept mask nothing fades, and the wait below ends on its first check.
    if (auto* mask = static_cast<cHudScreenMask*>(mFlashMask.get()))
    {
        mask->startFade(kFlashWhite, kFlashClear, args->frames);
    }
    while (mFlashMask.get() != nullptr && static_cast<cHudScreenMask*>(mFlashMask.get())->isFading())
    {
        ICE_CO_YIELD();
    }
    removeFlashMask();
    ICE_CO_FINISH();
}

void cBsCommonBaseWork::removeFlashMask()
{
    if (cWork* mask = mFlashMask.get())
    {
        mask->detach();
    }
    // The link is cleared even when the mask already went, so a later flash starts with nothing
    // kept.
    mFlashMask.set(nullptr);
}

void cBsCommonBaseWork::playActionSound(uint32_t sound, uint32_t flags)
{
    // The player handle goes out of scope on return, so this call keeps no way to stop the sound.
    IceSSoundEng::IcePlayer::SPtr dropped;
    playSound(dropped, sound, flags, 0.0f, static_cast<int32_t>(kGroupAction));
}

void cBsCommonBaseWork::setVitalByGameType(const cBsKit::GameTypeTable<int32_t>& vitals)
{
    // The same value fills both, so the boss starts at full vital; a table {100, 150, 200} under
    // game type 1 gives 150 for each.
    const int32_t vital = cBsKit::byGameType(vitals);
    setVital(vital);
    setMaxVital(vital);
}

void cBsCommonBaseWork::raiseVitalByGameType(int32_t vital)
{
    // Game type 0 keeps the vital the data already set; every other value, including one outside
    // the table, takes `vital`.
    if (cBsKit::gameType() != 0)
    {
        setVital(vital);
        setMaxVital(vital);
    }
}

namespace
{
// The sheet's sounds are the four defeat-cue sounds and the soul-out sound, read from the
// constants so the sheet follows them.
constexpr uint32_t kBossSounds[] = {cBsCommonBaseWork::kDefeatCues[0].sound, cBsCommonBaseWork::kDefeatCues[1].sound,
                                    cBsCommonBaseWork::kDefeatCues[2].sound, cBsCommonBaseWork::kDefeatCues[3].sound,
                                    cBsWork::kSoulOutSound};
// Adding a fifth cue trips this assert until kBossSounds lists it too.
static_assert(std::size(cBsCommonBaseWork::kDefeatCues) == 4, "every defeat cue is on the bosses' sheet");
constexpr const cUnitSheet* kBossUses[] = {&cUnitSheets::kActorBase};
} // namespace

const cUnitSheet cUnitSheets::kBossBase = {"the bosses' defeat", {}, kBossSounds, kBossUses, {}};

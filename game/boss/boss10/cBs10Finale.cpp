// Boss 10's death: the fall and the leap to the screen's middle, the reaper with its six skulls, and the two
// endings it leads to. The director's Ostric copy decides which: its chant released ends the boss (`dead`,
// through the boss-battle hand-shake with the stage event and the director), its chant broken ends the
// player (`playerDeath`).

#include "game/boss/boss10/cBs10.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceScroll.h"
#include "game/boss/boss10/cBs10Finale.h"
#include "game/boss/boss10/cBs10Slots.h"
#include "game/boss/boss10/cEffBs10.h"
#include "game/boss/boss10/cEshBs10Control.h"
#include "game/boss/cBsKit.h"
#include "game/effect/cEffOstricReaperSlash.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cWaitLimit.h"
#include "game/framework/sApplication.h"
#include "game/gimmick/cGmkChips.h"
#include "game/player/cPlWork.h"

#include <limits>

namespace
{
constexpr float kFinaleEndless = std::numeric_limits<float>::max();

void playMapSequence(uint32_t hash)
{
    if (IceScroll* map = cGmkChips::currentMap())
    {
        map->playSequence(hash);
    }
}

void setSceneFlag(bool on)
{
    if (cStageEvent* event = cWork::getStageEvent())
    {
        event->setBossSceneFlag(on);
    }
}

/// The boss-battle state has reached `state` or gone on past it, or the battle is over. The event may answer
/// a state the director writes (11 with 12) before the boss looks again: reached counts, not equal.
bool bossStateReached(int32_t state)
{
    const int32_t now = cWork::getBossState();
    return now == cStageEvent::kBossNone || now >= state;
}

/// The leap from where the boss lies to kLeapRise above it in the screen's middle.
cActWork::IceCoArgsbezier2Curve* makeFinaleLeap(cBs10& boss)
{
    const IceVector3 p0 = boss.getPos();
    const float top = p0.y + cBs10Finale::kLeapRise;
    return boss.makeLeap(IceVector3(cBsKit::cameraPos().x, top, p0.z), top, cBs10Finale::kLeapFrames);
}
} // namespace

bool cBs10::deathReaction(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (cEshBs10Control* control = getShotControl())
    {
        control->stopAll();
    }
    // Every shot stream ends at its next step.
    clearFlag(kAppAmuletPending);
    clearFlag(kAmuletDropping);
    clearFlag(kFireActive);
    clearFlag(kReaperShooting);
    // Whatever the attack left moving stops: a dash's run would cut the knock-back short and snap the boss to
    // its target, the arms' fall would run beside the fall below.
    killTaskGroup(kGroupRuns);
    clearFlag2(kBrakeRequest);
    getMotion().stopMove();
    mAction = kActionDeathReaction;
    setMotion(cBs10Names::kDeadReaction);
    setMotionChannel(IceObjMotion::kPosX, mHitSide * cBs10Finale::kKnockBackSpeed, 0.0f, kFinaleEndless);
    ICE_CO_CALL(&cBs10::fallingMoveY, new IceCoArgsfallingMoveY(cBs10Finale::kFallHop, cBs10Finale::kFallGravity));
    getMotion().stopChannel(IceObjMotion::kPosX);
    setMotion(cBs10Names::kDown);
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(cBs10Finale::kDownWait));
    setMotion(cBs10Names::kDeadJump);
    ICE_CO_CALL(&cBs10::bezier2Curve, makeFinaleLeap(*this));
    ICE_ENTER_STATE(&cBs10::genocideReaper);
    ICE_CO_FINISH();
}

bool cBs10::genocideReaper(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        cWaitLimit chant;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mAction = kActionGenocideReaper;
    setDirection(0);
    setMotion(cBs10Names::kSpScytheStart);
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(cBs10Finale::kScytheCryWait));
    playActionSound(cBs10Finale::kSoundScytheA, kVoice3);
    playActionSound(cBs10Finale::kSoundScytheB, kVoice1);
    while (isSeqPlaying())
    {
        ICE_CO_YIELD();
    }
    setMotion(cBs10Names::kSpScytheStay);
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(cBs10Finale::kScytheStayWait));
    startStream(&cBs10::genocideReaperShot);
    ICE_CO_YIELD();
    lo->chant.start(cBs10Finale::kChantLimit, "cBs10", "the chant's outcome");
    for (;;)
    {
        {
            iBs10Director* director = getDirector();
            // Without a director no copy chants: the chant counts as released, so the boss still dies.
            if (director == nullptr || director->isOstricChantReleased() || director->isOstricChantBroken() ||
                lo->chant.expired())
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    if (shouldDieNormally())
    {
        ICE_ENTER_STATE(&cBs10::dead);
    }
    ICE_ENTER_STATE(&cBs10::playerDeath);
    ICE_CO_FINISH();
}

bool cBs10::genocideReaperShot(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        cBs10Slots<cEffBs10Skull, cBs10Finale::kSkullCount> skulls;
        int32_t count = 0;
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setFlag(kReaperShooting);
    clearFlag(kReaperCopiesCalled);
    lo->count = 0;
    lo->timer = 0.0f;
    playActionSound(cBs10Finale::kSoundSkulls, kVoice1);
    {
        const IceVector3 cam = cBsKit::cameraPos();
        // Made in skull order into an empty row, each skull takes the place of its number (without a scene
        // none is made and every place stays empty).
        for (const cBs10Finale::cSkullOffset& offset : cBs10Finale::kSkullOffsets)
        {
            (void)lo->skulls.put(cEffBs10Skull::create(this, IceVector3(cam.x + offset.x, cam.y + offset.y, 0.0f)));
        }
    }
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(cBs10Finale::kSkullFirstWait));
    if (iBs10Director* director = getDirector())
    {
        director->startVekkelAttack();
    }
    setFlag(kReaperCopiesCalled);
    while (hasFlag(kReaperShooting) && lo->count < cBs10Finale::kSkullFires)
    {
        lo->timer -= getTimeStep();
        if (lo->timer <= 0.0f)
        {
            lo->timer = cBs10Finale::kSkullFireInterval;
            cEffBs10Skull* skull = lo->skulls.at(cBs10Finale::kSkullOrder[static_cast<size_t>(lo->count)]);
            // A skull that has gone leaves its fire to the boss.
            const IceVector3 origin = skull != nullptr ? skull->getPos() : getPos();
            const IceVector3 cam = cBsKit::cameraPos();
            if (cEshBs10Control* control = getShotControl())
            {
                (void)control->createSkullFire(
                    origin, IceVector3(cam.x, cam.y - cBs10Finale::kSkullAimAbove, cam.z) - origin);
            }
            playActionSound(cBs10Finale::kSoundSkullFire, kVoice1);
            ++lo->count;
        }
        ICE_CO_YIELD();
    }
    while (mAction != kActionPlayerDeath && mAction != kActionDead)
    {
        ICE_CO_YIELD();
    }
    lo->skulls.forEach([](cEffBs10Skull& skull) { skull.requestSkullEnd(); });
    clearFlag(kReaperShooting);
    clearFlag(kReaperCopiesCalled);
    ICE_CO_FINISH();
}

bool cBs10::playerDeath(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mAction = kActionPlayerDeath;
    clearFlag(kReaperShooting);
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(cBs10Finale::kPlayerDeathLead));
    for (;;)
    {
        {
            const iBs10Director* director = getDirector();
            if (director == nullptr || (!director->isOstricBusy() && !director->isVekkelBusy()))
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    setMotion(cBs10Names::kSpScytheStandby);
    playActionSound(cBs10Finale::kSoundStandby, kVoice3);
    while (isSeqPlaying())
    {
        ICE_CO_YIELD();
    }
    // The black-out: the copies fall, the player goes.
    playMapSequence(cBs10Finale::kSeqBlack);
    setSceneFlag(true);
    if (iBs10Director* director = getDirector())
    {
        director->corviaPlayDead1();
        director->ostricPlayDead1();
        director->vekkelPlayDead1();
    }
    setFlag2(kBlackout);
    if (cStageEvent* event = getStageEvent())
    {
        event->setInputLock(true);
    }
    cPlWork::setVisible(cPlWork::getPlayerLink(), false);
    ICE_CO_YIELD();
    setMotion(cBs10Names::kDemoEnd);
    {
        const IceVector3 cam = cBsKit::cameraPos();
        (void)cEffOstricReaperSlash::create(this, IceVector3(cam.x, cam.y - cBs10Finale::kSlashBelow, cam.z));
    }
    playActionSound(cBs10Finale::kSoundSlash, kVoice1);
    if (getStageEvent() != nullptr)
    {
        if (sApplication* app = sApplication::instance())
        {
            app->fadeOutBgm(0.0f);
        }
    }
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(cBs10Finale::kSlashWait));
    clearFlag2(kBlackout);
    playMapSequence(cBs10Finale::kSeqRed);
    setSceneFlag(true);
    setMotion(cBs10Names::kDemoEndFall);
    // Half speed: the timers below count the boss's own (halved) time.
    setTimeScale(cBs10Finale::kSlowScale);
    for (lo->timer = cBs10Finale::kSlowFall; lo->timer >= 0.0f; lo->timer -= getTimeStep())
    {
        ICE_CO_YIELD();
    }
    playActionSound(cBs10Finale::kSoundFall, kVoice1);
    for (lo->timer = cBs10Finale::kSlowCry; lo->timer >= 0.0f; lo->timer -= getTimeStep())
    {
        ICE_CO_YIELD();
    }
    setTimeScale(1.0f);
    ICE_CO_CALL(&cBs10::fallingMoveY, new IceCoArgsfallingMoveY(getMotionVelocity(IceObjMotion::kPosY),
                                                                 cBs10Finale::kFallGravity));
    setMotion(cBs10Names::kDemoEndLanding);
    while (isSeqPlaying())
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(cBs10Finale::kLandingWait));
    setMotion(cBs10Names::kDemoEndLaugh1);
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(cBs10Finale::kLaugh1Wait));
    setMotion(cBs10Names::kDemoEndLaugh2);
    playActionSound(cBs10Finale::kSoundLaugh, kVoice1);
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(cBs10Finale::kLaugh2Wait));
    playActionSound(cBs10Finale::kSoundKill, kVoice1);
    cPlWork::kill(cPlWork::getPlayerLink());
    while (!bossStateReached(cStageEvent::kBossDeathDemoDone))
    {
        ICE_CO_YIELD();
    }
    playMapSequence(cBs10Finale::kSeqNormal);
    setSceneFlag(false);
    requestEnd();
    ICE_CO_END();
    ICE_CO_CLEANUP();
    // Cut off within the half-speed fall, the boss must not stay slow.
    setTimeScale(1.0f);
    ICE_CO_FINISH();
}

bool cBs10::dead(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mAction = kActionDead;
    clearFlag(kReaperShooting);
    // The set layer retires the boss's entry; the defeat gives no extra life, the entrance having set the
    // event's no-reward byte.
    setFinished();
    setBossStateDefeated();
    while (!bossStateReached(cStageEvent::kBossDeathDemo))
    {
        ICE_CO_YIELD();
    }
    setMotion(cBs10Names::kSpDead);
    while (isSeqPlaying())
    {
        ICE_CO_YIELD();
    }
    clearHitFlags(cHitWork::kHitActive);
    while (!bossStateReached(cStageEvent::kBossDeathDemoDone))
    {
        ICE_CO_YIELD();
    }
    playMapSequence(cBs10Finale::kSeqNormal);
    setSceneFlag(false);
    requestEnd();
    ICE_CO_FINISH();
}

/*
 * Runs boss 3: a head sprite set on the boss itself, plus a body and two hands carried by a
 * body-manager work and driven through part calls. The constructor makes the body manager and the
 * gold carpet, then starts the death watch and the per-frame part-offset writer as coroutines. The
 * intro `app` runs in step with the stage event's boss state: it places the boss under the camera,
 * raises and breaks the coin mountain, lifts the boss, laughs, and then hands over to `stay` and
 * the coin phase. Hits, freeze and kill adjust damage and flags, and `checkDead` turns the flags
 * into the death reaction. The file ends by registering the unit sheet: the boss type, every cue
 * its family plays, and the enemies it makes.
 */
#include "game/boss/boss03/cBs03.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "game/boss/boss03/cEffBs03AppCoin.h"
#include "game/boss/boss03/cEffBs03CoinBrokenPiece.h"
#include "game/boss/boss03/cEffBs03CoinRelease.h"
#include "game/boss/boss03/cEffBs03GoldCarpet.h"
#include "game/boss/cBsKit.h"
#include "game/enemy/cEm01.h"
#include "game/enemy/cEm17.h"
#include "game/enemy/cEm26.h"
#include "game/enemy/cEmKit.h"
#include "game/framework/cScene.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"

namespace
{
// These four values go only into kParams, which hands them to the base.
constexpr IceObjAdjust::Shape kAdjustShape = {0.0f, 28.0f, 48.0f, 56.0f};
const IceVector3 kCenterOffset(0.0f, 32.0f, 0.0f);
const IceVector3 kMoveBodyOffset(0.0f, -1.0f, 0.0f);
constexpr cActWork::ViewRect kViewRect = {0, 0, 32, 64};

using namespace cBs03Names;

// Returns the owner of the record's other side, or null when that side has no params.
cHitWork* attackerOf(const cHitWork::IceHitRecord& record)
{
    return record.other.params != nullptr ? static_cast<cHitWork*>(record.other.params->getOwner()) : nullptr;
}
cHitWork* victimOf(const cHitWork::IceHitRecord& record)
{
    // Same as attackerOf, but for the record's own side.
    return record.own.params != nullptr ? static_cast<cHitWork*>(record.own.params->getOwner()) : nullptr;
}
} // namespace

IceSetObjInfo cBs03::typeRow()
{
    return makeRow<cBs03>();
}

void cBs03::playCue(cWork& work, uint32_t sound, uint32_t voice)
{
    // The handle is a local, so the caller keeps nothing to stop the cue with once this returns.
    IceSSoundEng::IcePlayer::SPtr dropped;
    work.playSound(dropped, sound, voice, 0.0f, static_cast<int32_t>(kGroupAction));
}

// The head's table goes to the base with its own length: the base plays head motions by index, and an
// index past the seven head entries must find nothing rather than read past them.
const cBsCommonBaseWork::cParamRow cBs03::kParams = {.typeIndex = kTypeIndex,
                                                     .hitParamId = kHitParamId,
                                                     .spriteFile = kHeadSpriteFile,
                                                     .moveBody = kMoveBody,
                                                     .adjustShape = kAdjustShape,
                                                     .centerOffset = kCenterOffset,
                                                     .viewRect = kViewRect,
                                                     .moveBodyOffset = kMoveBodyOffset,
                                                     .firstMotion = cBs03Names::kHeadStay,
                                                     // Right; the boss does not turn to the player.
                                                     .initialDirection = 0,
                                                     .iceBreakRect = kIceBreak};

cBs03::cBs03(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
             uint32_t spawnParam)
    : cBsCommonBaseWork(pos, flags, p1, p2, p3, spawnParam, kHeadMotions.data(),
                        static_cast<int>(kHeadMotions.size()), kParams)
{
    setHitEffectKind(kEffectSpark);
    // Made before any part call: findPart gives null without the body manager, so every part
    // operation below depends on this link.
    mBodyManagerLink = cBs03BodyManager::create(this);
    mGoldCarpetLink = cEffBs03GoldCarpet::create(this);
    // The death watch starts here and runs through the intro on its own group; the part-offset
    // writer runs on the post-process group every frame.
    launchCoroutine(&cBs03::checkDead, new IceCoArgs, kGroupCheckDead);
    launchCoroutine(&cBs03::subSeqProc, new IceCoArgs, kGroupTablePostProc);
}

cBs03::~cBs03()
{
    // The intro's coins end themselves, and the coin attack's manager goes with its attack.
    for (IceWeakLink<cWork>* link : {&mGoldCarpetLink, &mCoinReleaseLink, &mFallCoinLink})
    {
        if (cWork* work = link->get())
        {
            work->requestEnd();
        }
    }
    if (cBs03BodyManager* manager = mBodyManagerLink.get())
    {
        manager->requestEnd();
    }
    // All six links are cleared only after the end requests; the intro coin and coin-manager links
    // are cleared without a request.
    mIntroCoinLink = nullptr;
    mBodyManagerLink = nullptr;
    mGoldCarpetLink = nullptr;
    mCoinReleaseLink = nullptr;
    mFallCoinLink = nullptr;
    mCoinManagerLink = nullptr;
}

uint32_t cBs03::getPartMotionHash(int32_t index)
{
    // Out-of-range indices give 0, e.g. -1 or kPartCount; the same rule applies to the head table
    // below.
    return index >= 0 && index < kPartCount ? kPartMotions[static_cast<size_t>(index)] : 0;
}

uint32_t cBs03::getHeadMotionHash(int32_t index)
{
    return index >= 0 && index < kHeadCount ? kHeadMotions[static_cast<size_t>(index)] : 0;
}

void cBs03::playHeadMotion(int32_t index, bool restart)
{
    // While frozen the head stays on the frozen motion that makeFreezeInfo set up, so mood changes
    // do not reach the head.
    if (!isFrozen())
    {
        (void)playMotionIndex(index, restart);
    }
}

cEffBs03AppCoin* cBs03::getIntroCoin() const
{
    return mIntroCoinLink.get();
}

// ---- Hits and freeze ----

bool cBs03::canHitTarget(cHitWork* attacker, const IceHitRecord& record)
{
    return canHitExceptEnemyShots(attacker, record);
}

IceVector3 cBs03::getCenter()
{
    // kCenterRaise (64) lifts the point to the head's middle above the position.
    return getPos() + IceVector3(0.0f, kCenterRaise, 0.0f);
}

bool cBs03::onAttackHit(const IceHitRecord& record, bool newContact)
{
    // A hit on the player clears mPlayerUnhurt, which decides the coin phase's laugh-or-anger
    // ending and enters the reinforcement list index (player unhurt + 2 × game type).
    if (const cHitWork* victim = victimOf(record); victim != nullptr && victim->getType() == kKindPlayer)
    {
        mPlayerUnhurt = 0;
    }
    return cBsCommonBaseWork::onAttackHit(record, newContact);
}

int32_t cBs03::modifyDamageTaken(const IceHitRecord& record, int32_t damage)
{
    const cHitWork* attacker = attackerOf(record);
    if (attacker != nullptr && attacker->getType() == kKindPlayer)
    {
        // Example: a player hit of 5 becomes 10 before the base adds its own frozen doubling and
        // ice break.
        damage *= 2;
    }
    // The boss's own hits (one for each coin the player breaks) neither break the ice nor count double.
    if (attacker == this)
    {
        return damage;
    }
    return cBsCommonBaseWork::modifyDamageTaken(record, damage);
}

void cBs03::onKilled(const LastHit& lastHit)
{
    // A second kill returns at once; the flag is set before anything else so a re-entry through
    // the calls below also stops here.
    if (mStateFlags.has(cBs03Flags::kKilled))
    {
        return;
    }
    mStateFlags.set(cBs03Flags::kKilled);
    // The boss leaves the hit pass, and the kGroupDeath tasks (the anger sound's group among them)
    // stop before the base scores the kill.
    clearHitFlags(kHitActive);
    killTaskGroup(kGroupDeath);
    cBsCommonBaseWork::onKilled(lastHit);
    // Launched on kGroupDeathStart so a change of state does not stop it.
    launchCoroutine(&cBs03::deadreactionReady, new IceCoArgs, kGroupDeathStart);
}

void cBs03::makeFreezeInfo(FreezeParams& record)
{
    // The head's two frozen motions and the kIceBreak rectangle go into the block that the base
    // captures.
    cActWork::FreezeBlock block = cEmKit::makeFreezeBlock(getSeq(), getHeadMotionHash(kHeadFrozen0),
                                                          getHeadMotionHash(kHeadFrozen1), kIceBreak);
    // The boss's groups keep running: the hands go on while the head and body stand frozen.
    block.setFrozenBit = 0;
    captureFreezeState(record, block);
    // playPart is used because reqSubObjSeq keeps the body's motion unchanged while frozen, so it
    // could not set the frozen motion itself.
    playPart(cBs03BodyManager::kBody, kFrozen0, true);
}

void cBs03::endFreeze(FreezeParams& record)
{
    // The body returns to its stay motion through playPart before the base ends the freeze, so the
    // freeze rule in reqSubObjSeq cannot hold it.
    playPart(cBs03BodyManager::kBody, kStayBody, true);
    setFrozenVulnerable(false);
    cActWork::endFreeze(record);
}

// ---- Moods ----

void cBs03::playMood(const cMood& mood)
{
    reqSubObjSeq(cBs03BodyManager::kHandR, mood.handR, mood.restart);
    reqSubObjSeq(cBs03BodyManager::kHandL, mood.handL, mood.restart);
    // After the kill, only the hands take moods, which leaves the body's death motion and the head
    // alone.
    if (!isKilled())
    {
        reqSubObjSeq(cBs03BodyManager::kBody, mood.body, mood.restart);
        playHeadMotion(mood.head, false);
    }
}

void cBs03::reqStay()
{
    playMood({kStayHandR, kStayHandL, kStayBody, kHeadStay, false});
}

void cBs03::reqAnger()
{
    playMood({kAngerHandR, kAngerHandL, kAngerBody, kHeadAnger, true});
}

void cBs03::reqLaugh()
{
    // The three laugh cues go on voices 1, 2 and 3, so they do not share a voice.
    playCue(*this, kSoundLaughA, kVoice1);
    playCue(*this, kSoundLaughB, kVoice2);
    playCue(*this, kSoundLaughC, kVoice3);
    playMood({kLaughHandR, kLaughHandL, kLaughBody, kHeadLaugh, true});
}

bool cBs03::returnStay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    playMood({kReturnHandR, kReturnHandL, kStayBody, kHeadStay, true});
    // Each wait is measured when it starts. With L at 20 frames left and R at 30, the routine
    // waits 20, then R's remaining 10, for 30 in all.
    ICE_CO_CALL(&cBs03::waitProc, new IceCoArgswaitProc(remainingOf(cBs03BodyManager::kHandL)));
    ICE_CO_CALL(&cBs03::waitProc, new IceCoArgswaitProc(remainingOf(cBs03BodyManager::kHandR)));
    ICE_CO_FINISH();
}

// ---- The intro ----

float cBs03::groundUnder(const IceVector3& at)
{
    return cEmKit::groundUnder(*this, at, kMoveBody);
}

bool cBs03::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Vital is raised before the parts are built and the boss is snapped to the ground under its
    // placed position.
    raiseVitalByGameType(kHardVital);
    initSeqCommonData();
    {
        const IceVector3 at = getPos();
        setPos(IceVector3(at.x, groundUnder(at), at.z));
    }
    mIntroCoinLink = cEffBs03AppCoin::create(this);
    // The head stays hidden until the rise is done.
    getSeq().setVisible(false);
    while (isBossStateNot(cStageEvent::kBossIntro))
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&cBs03::WaitPlayerLand, new IceCoArgs);
    {
        // The boss goes to the camera's x and y at its own z, dropped onto the ground there;
        // without an application or a scene it keeps its own position. The result is kept as
        // mHomePos.
        const sApplication* application = sApplication::instance();
        const cScene* scene = application != nullptr ? application->getCurrentScene() : nullptr;
        IceVector3 home = scene != nullptr ? scene->getCameraPos() : getPos();
        home.z = getPos().z;
        home.y = groundUnder(home);
        setPos(home);
        mHomePos = home;
    }
    ICE_CO_CALL(&cBs03::waitProc, new IceCoArgswaitProc(kIntroWait));
    ICE_CO_CALL(&cBs03::CoinApp, new IceCoArgs);
    reqSubObjSeq(cBs03BodyManager::kBody, kStartBody, true);
    bootHand();
    ICE_CO_CALL(&cBs03::CoinBreak, new IceCoArgs);
    ICE_CO_CALL(&cBs03::waitProc, new IceCoArgswaitProc(kIntroWait));
    ICE_CO_CALL(&cBs03::AppRise, new IceCoArgs);
    playHeadMotion(kHeadStay, false);
    getSeq().setVisible(true);
    reqSubObjSeq(cBs03BodyManager::kBody, kStayBody, true);
    reqLaugh();
    ICE_CO_CALL(&cBs03::waitProc, new IceCoArgswaitProc(kLaughWait));
    ICE_CO_CALL(&cBs03::returnStay, new IceCoArgs);
    // Appear is signalled only after the laugh and return, and the fight state is entered only
    // once the stage event reports the fight.
    setBossStateAppear();
    while (isBossStateNot(cStageEvent::kBossFight))
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cBs03::stay);
    ICE_CO_FINISH();
}

bool cBs03::CoinApp(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (cEffBs03AppCoin* coins = mIntroCoinLink.get())
    {
        coins->command().set(cEffBs03AppCoin::kStart);
    }
    // An effect that is gone (or was never made) has nothing left to raise.
    while (mIntroCoinLink.get() != nullptr && !mIntroCoinLink.get()->command().has(cEffBs03AppCoin::kDone))
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs03::CoinBreak(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (cEffBs03AppCoin* coins = mIntroCoinLink.get())
    {
        coins->command().set(cEffBs03AppCoin::kBreak);
    }
    // The break is finished only when the coin effect has ended itself.
    while (mIntroCoinLink.get() != nullptr)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cBs03::bootHand()
{
    // The R hand boots at -x and the L hand at +x, both at the hands' home height.
    setSubObjPos(cBs03BodyManager::kHandR, IceVector3(-kHandBootX, kHandHomeY, 0.0f));
    setSubObjPos(cBs03BodyManager::kHandL, IceVector3(kHandBootX, kHandHomeY, 0.0f));
    reqSubObjSeq(cBs03BodyManager::kHandR, kStartHandR1, true);
    reqSubObjSeq(cBs03BodyManager::kHandL, kStartHandL1, true);
}

bool cBs03::AppRise(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    reqSubObjSeq(cBs03BodyManager::kHandR, kStartHandR2, true);
    reqSubObjSeq(cBs03BodyManager::kHandL, kStartHandL2, true);
    // Each hand spreads 80 pixels over the rise's 60 frames on the action group; only the head's y
    // channel is awaited.
    launchCoroutine(&cBs03::subSubMove,
                    new IceCoArgssubMove(cBs03BodyManager::kHandR,
                                         IceVector3(-(kHandHomeX - kHandBootX), 0.0f, 0.0f), kRiseFrames),
                    kGroupAction);
    launchCoroutine(&cBs03::subSubMove,
                    new IceCoArgssubMove(cBs03BodyManager::kHandL,
                                         IceVector3(kHandHomeX - kHandBootX, 0.0f, 0.0f), kRiseFrames),
                    kGroupAction);
    // The speed falls from 1.6 by 0.026667 a frame and reaches 0 after 60 frames, which covers 1.6
    // × 60 − ½ × 0.026667 × 60² = 48 pixels.
    setMotionChannel(IceObjMotion::kPosY, kRiseVelocity, kRiseAcceleration, kRiseFrames);
    while (hasMotionChannel(IceObjMotion::kPosY))
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs03::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // The work's own post-process advances the animator; its move of the frame is made here.
        movePosWithParams(getMotion().getDelta(), kPostProcBody, false, false);
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// ---- The fight and its end ----

bool cBs03::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // checkDead waits on this bit, so a kill counts only from this point on.
    mStateFlags.set(cBs03Flags::kFighting);
    reqStay();
    ICE_ENTER_STATE(&cBs03::millionaire);
    ICE_CO_FINISH();
}

bool cBs03::checkDead(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // A kill during the intro waits for the fight: the intro plays on to its end first.
    while (!mStateFlags.has(cBs03Flags::kFighting | cBs03Flags::kKilled) ||
           mStateFlags.has(cBs03Flags::kDeathReactionStarted))
    {
        ICE_CO_YIELD();
    }
    mStateFlags.set(cBs03Flags::kDeathReactionStarted);
    startState(&cBs03::deadreaction);
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kBs03Types[] = {cBs03::kType};
// Lists the boss's cues and those of its effects for the sheet.
constexpr uint32_t kBs03Sounds[] = {
    cBs03::kSoundLaughA,          cBs03::kSoundLaughB,          cBs03::kSoundLaughC,
    cBs03::kSoundAnger,           cBs03::kSoundCoinHit,         cBs03::kSoundDocking,
    cBs03::kSoundImpact,          cBs03::kSoundLastStageA,      cBs03::kSoundLastStageB,
    cBs03::kSoundHandBurst,       cEffBs03AppCoin::kSoundBounce, cEffBs03AppCoin::kSoundRise,
    cEffBs03AppCoin::kSoundBreakA, cEffBs03AppCoin::kSoundBreakB, cEffBs03CoinBrokenPiece::kSound,
    cEffBs03CoinRelease::kSoundA, cEffBs03CoinRelease::kSoundB, cEffBs03GoldCarpetChild::kSoundRise};
constexpr const cUnitSheet* kBs03Uses[] = {&cUnitSheets::kBossBase};
/// Its reinforcements, which drop in after the hammer.
constexpr uint32_t kBs03Makes[] = {cEm01g::kType, cEm17g::kType, cEm26g::kType};
} // namespace

// Binds the types, sounds, the base sheet it uses and the enemies it makes under one sheet.
const cUnitSheet cUnitSheets::kBs03 = {"boss 3", kBs03Types, kBs03Sounds, kBs03Uses, kBs03Makes};

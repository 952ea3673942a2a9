/*
 * Runs boss 2 as a chain of coroutine states: app, then the intro (demo) in step with the stage
 * event, then wait, which hands over to the attack cycle. A death watcher started at the end of
 * the intro polls mDyingFlag, which onKilled sets once, and switches the boss to dieAction, finale
 * and actionDead. The hit hooks read the kShakeDone bit that finaleShake sets, so guards hold
 * until the finale's third quake phase; after it, knocking and splitting attacks set kKnocked and
 * kSplit. finaleTackle sets kDashEnded, which ends both the last quake phase and the stone rain.
 * The file also registers the boss's unit sheet of types and sounds.
 */
#include "game/boss/boss02/cBs02.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "engine/world/IceSceneContext.h"
#include "game/actor/cEffVfxCmm.h"
#include "game/boss/boss02/cEffBs02BrokenPiece.h"
#include "game/boss/boss02/cEshBs02.h"
#include "game/boss/cBsKit.h"
#include "game/boss/cBsQuake.h"
#include "game/enemy/cEmKit.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/cWaitLimit.h"
#include "game/framework/sApplication.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace
{
// Used as a motion channel's duration so the channel never runs out by itself; each use is later
// ended with stopMove.
constexpr float kEndless = std::numeric_limits<float>::max();
const IceVector3 kCenterOffset(0.0f, 32.0f, 0.0f);
constexpr cActWork::ViewRect kViewRect = {0, 0, 32, 64};

using cBs02Names::kMotions;
} // namespace

// Every edge stays 0 when there is no application.
cBs02::Screen cBs02::screen()
{
    Screen s;
    if (const sApplication* app = sApplication::instance())
    {
        s.minX = app->getScreenMinX();
        s.maxX = app->getScreenMaxX();
        s.minY = app->getScreenMinY();
        s.maxY = app->getScreenMaxY();
    }
    return s;
}

IceSetObjInfo cBs02::typeRow()
{
    return makeRow<cBs02>();
}

// The base constructor reads type, hit id, sprite, body, centre, view box and first motion from
// this row.
const cBsCommonBaseWork::cParamRow cBs02::kParams = {.typeIndex = kTypeIndex,
                                                     .hitParamId = kHitParamId,
                                                     .spriteFile = kSpriteFile,
                                                     .moveBody = kMoveBody,
                                                     .centerOffset = kCenterOffset,
                                                     .viewRect = kViewRect,
                                                     .firstMotion = kFirstMotion};

cBs02::cBs02(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
             uint32_t spawnParam)
    : cBsCommonBaseWork(pos, flags, p1, p2, p3, spawnParam, kMotions.data(),
                        static_cast<int>(kMotions.size()), kParams)
{
    // The boss starts facing the player; later states turn it by side or by the camera.
    setWinceLevel(kWinceLevel);
    // Invisible until the intro shows it.
    setVisible(false);
    setFlipOnTurn(true);
    setDirection(getDirectionToPlayer());
    if (getObjAdjust() != nullptr)
    {
        enableObjAdjust(false);
    }
    bool found = false;
    // Ground and ceiling are taken at the spawn point whatever `found` reports; the intro replaces
    // mGroundY only when its own probe finds ground.
    mGroundY = findGround(pos, 0, found);
    mCeilingY = findCeiling(pos, 0, kCeilingChips, kCeilingChips, found);
    // The move body passes through solid chips (the boss flies in from beyond the wall), so the wall is
    // probed with the body of the same size that stops at them.
    const float x = findWallRightOfBox(pos, kProbeBody);
    setPos(IceVector3(x, pos.y, pos.z));
}

cBs02::~cBs02()
{
    // Stops every group the boss launches coroutines into, including the death watcher.
    for (uint32_t group : {kGroupSideA, kGroupSideB, kGroupSideC, kGroupSideD, kGroupDieCheck})
    {
        killTaskGroup(group);
    }
}

// ---- Hits and freeze ----

bool cBs02::isKnockingAttack(int32_t id)
{
    // Ids that knock the boss once the finale's quake has passed its third phase.
    return id == 6 || id == 12 || id == 17 || id == 22;
}

bool cBs02::isSplittingAttack(int32_t id)
{
    // Ids that split the boss in the finale; isGuardEffective never guards them.
    return id == 8 || id == 15;
}

bool cBs02::canHitTarget(cHitWork* attacker, const IceHitRecord& record)
{
    return canHitExceptEnemyShots(attacker, record);
}

void cBs02::knock()
{
    mActFlags.set(cBs02Flags::kKnocked);
    clearHitFlags(kHitActive);
    // With a time step of 1 the flight is 16·cos 20° ≈ 15.0 on x and 16·sin 20° ≈ 5.5 on y each
    // frame, and the 0.1 time scale then slows it.
    const float speed = getTimeStep() * kKnockSpeed;
    setMotionChannel(IceObjMotion::kPosX, speed * std::cos(kKnockAngle), 0.0f, kEndless);
    setMotionChannel(IceObjMotion::kPosY, speed * std::sin(kKnockAngle), 0.0f, kEndless);
    setTimeScale(kSlowMotion);
}

bool cBs02::isGuardEffective(const IceHitRecord& record)
{
    // The order matters: splitting ids are tested first, so they pass the guard even before
    // kShakeDone. A knocking id in the finale both knocks the boss here and is left unguarded.
    const int32_t id = cEmKit::attackerParamId(record);
    if (isSplittingAttack(id))
    {
        return false;
    }
    if (!mActFlags.has(cBs02Flags::kShakeDone))
    {
        return true;
    }
    if (isKnockingAttack(id))
    {
        knock();
        return false;
    }
    return true;
}

bool cBs02::reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result)
{
    const int32_t id = cEmKit::attackerParamId(record);
    // A knocking id may already have knocked the boss in isGuardEffective; knocking again sets the
    // same bit and restarts the same flight. The base reaction runs in every case.
    if (mActFlags.has(cBs02Flags::kShakeDone) && (isKnockingAttack(id) || isSplittingAttack(id)))
    {
        knock();
        if (isSplittingAttack(id))
        {
            cEffVfxCmm::Spawn effect;
            effect.kind = cEffVfxCmm::kDeadBlood;
            effect.owner = getPlacement();
            effect.position = getPos() + IceVector3(0.0f, kSplitEffectRaise, 0.0f);
            effect.facing = -facingSign();
            effect.drawLayer = kSplitEffectDrawLayer;
            (void)cEffVfxCmm::spawn(effect);
            // finaleTackle reads kSplit to throw three broken pieces instead of two.
            mActFlags.set(cBs02Flags::kSplit);
            (void)playMotionIndex(cBs02Names::kSplitBParts, true);
            setTimeScale(kSlowMotion);
            (void)cEshBs02::createHafeBody(getPos(), this, getDirection(), getPlacement(), 0);
        }
    }
    return cBsCommonBaseWork::reactToDamage(record, newContact, result);
}

void cBs02::spawnGuardEffectOnPartner(const IceHitRecord& record)
{
    const IceSceneContext* context = IceSSceneContext::current();
    cHitWork* partner = cEshBs02::partnerOf(record);
    // Without a current scene or a partner shot behind the hit, no guard effect is spawned.
    if (context == nullptr || partner == nullptr)
    {
        return;
    }
    const IceVector3 own = getCenter();
    const IceVector3 other = partner->getCenter();
    const float dx = other.x - own.x;
    const int32_t id = cEmKit::attackerParamId(record);
    IceVector3 at = other;
    // Only ids 6, 12 and 17 move the point, to 32 pixels from the boss's centre toward the
    // partner. For example, with the boss at x 100 and the partner at x 180, the point is x 132 at
    // the partner's y. When dx is 0 the point is the boss's own x.
    if (id == 6 || id == 12 || id == 17)
    {
        const float sign = dx > 0.0f ? 1.0f : (dx < 0.0f ? -1.0f : 0.0f);
        at = IceVector3(own.x + kGuardEffectReach * sign, other.y, own.z);
    }
    spawnGuardEffect(dx, at);
}

void cBs02::onKilled(const LastHit& lastHit)
{
    // A second kill is ignored, so the base's score and defeat cues run once; dieCheck polls the
    // flag.
    if (mDyingFlag != 0)
    {
        return;
    }
    mDyingFlag = 1;
    cBsCommonBaseWork::onKilled(lastHit);
}

void cBs02::makeFreezeInfo(FreezeParams& record)
{
    // mForm is 0 while idle (set in wait) and 1 from the finale on, which picks the attack form's
    // freeze and thaw motions.
    const bool attackForm = mForm != 0;
    const uint32_t freeze = cBs02Names::hashOf(attackForm ? cBs02Names::kForezenA0 : cBs02Names::kForezen0);
    const uint32_t thaw = cBs02Names::hashOf(attackForm ? cBs02Names::kForezenA1 : cBs02Names::kForezen1);
    captureFreezeState(record, cEmKit::makeFreezeBlock(getSeq(), freeze, thaw, kIceBlock));
}

void cBs02::setFrozenPause(bool on)
{
    cBsCommonBaseWork::setFrozenPause(on);
    // The death watcher's group is left running while frozen.
    for (uint32_t group : {kGroupSideA, kGroupSideB, kGroupSideC, kGroupSideD})
    {
        setTaskGroupPause(group, on);
    }
}

// ---- Operations ----

void cBs02::setSeqLayer(int32_t layer)
{
    if (IceObjSeq* seq = getSeq().getObjSeq())
    {
        seq->setLayer(layer);
    }
}

void cBs02::faceCameraCentre()
{
    const sApplication* app = sApplication::instance();
    const float cameraX = app != nullptr ? app->getCameraPos().x : 0.0f;
    // A boss exactly at the camera's x takes side 0. The camera x is 0 without an application.
    if (getPos().x > cameraX)
    {
        setDirection(1);
        mSide = 1;
    }
    else
    {
        setDirection(0);
        mSide = 0;
    }
}

void cBs02::hangStartIcicles()
{
    const IceVector3 at = getPos();
    // Each icicle hangs 13 below the ceiling, at the boss's x less its distance. With the boss at
    // x 1000, the three are at x 936, 712 and 824.
    const float y = mCeilingY - kIcicleBelowCeiling;
    for (float left : kStartIcicles)
    {
        (void)cEshBs02::createIcicle(IceVector3(at.x - left, y, at.z), this, getPlacement(), 0);
    }
    // Outside game type 0, four more icicles hang, seven in all.
    if (cBsKit::gameType() != 0)
    {
        for (float left : kHardStartIcicles)
        {
            (void)cEshBs02::createIcicle(IceVector3(at.x - left, y, at.z), this, getPlacement(), 0);
        }
    }
}

// ---- Coroutines ----

bool cBs02::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The vital is raised on the first frame; the draw layer, icicles and intro follow on the
    // next.
    raiseVitalByGameType(kHardVital);
    ICE_CO_YIELD();
    if (IceObjSeq* seq = getSeq().getObjSeq())
    {
        seq->setLayer(kFightDrawLayer);
    }
    hangStartIcicles();
    ICE_ENTER_STATE(&cBs02::demo);
    ICE_CO_FINISH();
}

// The work's own post-process advances the animator; its move of the frame is made here.
bool cBs02::postProc(IceContext& ctx, IceContext::Stack& st)
{
    return cBsKit::moveByMotionEachFrame(*this, kMoveBody, ctx, st);
}

bool cBs02::demo(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Nothing moves until the stage event reaches the boss intro.
    while (isBossStateNot(cStageEvent::kBossIntro))
    {
        ICE_CO_YIELD();
    }
    {
        const IceVector3 at = getPos();
        bool found = false;
        // The probe body stops at solid chips, so it finds the real ground; the move body's result
        // only places the start, and the current y is kept if it finds none.
        const float ground = findGroundUnderBox(at, kProbeBody, found);
        if (found)
        {
            mGroundY = ground;
        }
        const float moveGround = findGroundUnderBox(at, kMoveBody, found);
        // The start is 64 pixels past the screen's right edge and kHomeHeight above that ground.
        setPos(IceVector3(screen().maxX + kEnterOutside, (found ? moveGround : at.y) + kHomeHeight, at.z));
    }
    setVisible(true);
    (void)playMotionIndex(cBs02Names::kMiniDash, true);
    // The speed starts at 0 and grows leftward by about 0.123 a frame. On a 400-pixel screen, the
    // 560 pixels to 96 past the left edge take about √(2·560/0.123) ≈ 95 frames.
    setMotionChannel(IceObjMotion::kPosX, 0.0f, kCrossAcceleration, kEndless);
    playActionSound(kSoundCross, kVoice1);
    while (getPos().x >= screen().minX - kCrossOutside)
    {
        ICE_CO_YIELD();
    }
    getMotion().stopMove();
    // Stopped off screen, the height is snapped to kHomeHeight above the screen's minY before the
    // wait.
    setPos(IceVector3(getPos().x, screen().minY + kHomeHeight, getPos().z));
    ICE_CO_CALL(&cBs02::waitProc, new IceCoArgswaitProc(kAfterCrossWait));

    setDirection(0);
    (void)playMotionIndex(cBs02Names::kDash, true);
    if (IceObjSeq* seq = getSeq().getObjSeq())
    {
        seq->setLayer(kDashDrawLayer);
    }
    // Constant speed to the right, scaled by the time step, until 128 pixels past the right edge.
    setMotionChannel(IceObjMotion::kPosX, kDashSpeed * getTimeStep(), 0.0f, kEndless);
    playActionSound(kSoundDash, kVoice1);
    while (getPos().x <= screen().maxX + kDashOutside)
    {
        ICE_CO_YIELD();
    }
    getMotion().stopMove();
    (void)playMotionIndex(cBs02Names::kStayMA, true);
    setPos(IceVector3(getPos().x, screen().minY + kHomeHeight, getPos().z));
    ICE_CO_CALL(&cBs02::waitProc, new IceCoArgswaitProc(kAfterDashWait));

    setDirection(1);
    // Decelerates onto a point 72 pixels inside the right edge over 90 frames; the wait of the
    // same length lets it arrive before stopMove.
    getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveDecelerate,
                          (screen().maxX - kHomeInside) - getPos().x, kSettleFrames);
    ICE_CO_CALL(&cBs02::waitProc, new IceCoArgswaitProc(kSettleFrames));
    getMotion().stopMove();
    ICE_CO_CALL(&cBs02::waitProc, new IceCoArgswaitProc(kAfterSettleWait));

    playActionSound(kSoundChangeA, kVoice1);
    playActionSound(kSoundChangeB, kVoice3);
    (void)playMotionIndex(cBs02Names::kChangeMS, true);
    ICE_CO_CALL(&cBs02::seqEndWait, new IceCoArgs);

    (void)playMotionIndex(cBs02Names::kStay, true);
    // The home position is taken after the change motion; every later bob centres on its y.
    mHomePos = getPos();
    ICE_CO_CALL(&cBs02::sinMove, new cBsMove::IceCoArgssinMove(kIntroBob, mHomePos.y, cBsMove::cBobPhase::kReset));
    // The fight starts only when the stage event, told the boss has appeared, reaches kBossFight.
    setBossStateAppear();
    while (isBossStateNot(cStageEvent::kBossFight))
    {
        ICE_CO_YIELD();
    }
    mSide = 1;
    // Killing the group first keeps a single death watcher.
    killTaskGroup(kGroupDieCheck);
    launchCoroutine(&cBs02::dieCheck, new IceCoArgs, kGroupDieCheck);
    ICE_ENTER_STATE(&cBs02::wait);
    ICE_CO_FINISH();
}

bool cBs02::wait(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Every pass through idle clears all state bits and returns to form 0.
    mActFlags.reset();
    (void)playMotionIndex(cBs02Names::kStay, false);
    mForm = 0;
    ICE_CO_CALL(&cBs02::sinMove, new cBsMove::IceCoArgssinMove(kIdleBob, mHomePos.y, cBsMove::cBobPhase::kKeep));
    // The bob keeps its phase from the last bob; the phase is reset only after it, for the next
    // state.
    setSinPhase(0.0f);
    ICE_ENTER_STATE(&cBs02::hydrowaltzLaser);
    ICE_CO_FINISH();
}

bool cBs02::dieCheck(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (mDyingFlag == 0)
    {
        ICE_CO_YIELD();
    }
    clearHitFlags(kHitActive);
    mActFlags.set(cBs02Flags::kDying);
    getMotion().stopMove();
    // Switches the boss's state from the watcher into dieAction.
    startState(&cBs02::dieAction);
    ICE_CO_FINISH();
}

bool cBs02::dieAction(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mActFlags.keep(cBs02Flags::kKeptByDefeat);
    setVisible(true);
    clearHitFlags(kHitActive);
    // Only groups A and B are stopped; C and D keep running.
    killTaskGroup(kGroupSideA);
    killTaskGroup(kGroupSideB);
    (void)playMotionIndex(cBs02Names::kDeadReaction, true);
    {
        cEffVfxCmm::Spawn effect;
        effect.kind = cEffVfxCmm::kDeadBlood;
        effect.owner = getPlacement();
        effect.position = getCenter();
        effect.facing = -facingSign();
        (void)cEffVfxCmm::spawn(effect);
    }
    ICE_CO_CALL(&cBs02::flashWhite, new IceCoArgsflashWhite(kFlashFrames));
    ICE_CO_CALL(&cBs02::waitProc, new IceCoArgswaitProc(30.0f));
    ICE_ENTER_STATE(&cBs02::finale);
    ICE_CO_FINISH();
}

bool cBs02::finale(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // From here the boss no longer winces, and the stage event is told it is dying.
    setWinceLevel(0);
    setBossStateDying();
    (void)playMotionIndex(cBs02Names::kChangeMA, true);
    playActionSound(kSoundChangeA, kVoice1);
    playActionSound(kSoundChangeB, kVoice3);
    // Form 1 from here selects the attack form's freeze motions.
    mForm = 1;
    ICE_CO_CALL(&cBs02::seqEndWait, new IceCoArgs);
    (void)playMotionIndex(cBs02Names::kStayMA, true);
    ICE_CO_CALL(&cBs02::outFrame, new IceCoArgs);
    killTaskGroup(kGroupSideA);
    // The quake and stone rain share group A; the rain holds until the last dash ends and drops
    // each piece at z 0.
    launchCoroutine(&cBs02::finaleShake, new IceCoArgs, kGroupSideA);
    {
        auto* rain = new cBsQuake::IceCoArgsstoneRain;
        rain->holds = [this] { return !mActFlags.has(cBs02Flags::kDashEnded); };
        rain->drop = [this](const IceVector3& at) {
            (void)cEffBs02BrokenPiece::create(IceVector3(at.x, at.y, 0.0f), getPlacement(), 1,
                                              IceVector3(0.0f, 5.0f, 0.0f), 8.0f);
        };
        launchCoroutine(&cBs02::stoneRain, rain, kGroupSideA);
    }
    // kShakeDone is set after finaleShake's third phase, about 180 frames; only then can hits
    // knock or split the boss.
    while (!mActFlags.has(cBs02Flags::kShakeDone))
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&cBs02::finaleTackle, new IceCoArgs);
    ICE_ENTER_STATE(&cBs02::actionDead);
    ICE_CO_FINISH();
}

bool cBs02::outFrame(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        cWaitLimit rise;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The rise starts from rest. At 0.395 a frame², 120 pixels from the camera's level take about
    // √(240/0.395) ≈ 25 frames.
    setMotionChannel(IceObjMotion::kPosY, 0.0f, kFinaleRiseAcceleration, kEndless);
    // All map contacts are off, so the body is not stopped by the room on the way up.
    setMapContacts(0, 0, 0, 0);
    // Its body passes the room's ceiling; only what it meets all the same holds it on the screen.
    lo->rise.start(kFinaleRiseLimit, "cBs02", "its rise out of the screen");
    // Ends once the boss is more than 120 pixels from the camera vertically, or after 120 frames
    // if something still holds it.
    while (std::fabs(cBsKit::cameraPos().y - getPos().y) <= kFinaleRise && !lo->rise.expired())
    {
        ICE_CO_YIELD();
    }
    getMotion().stopMove();
    setDirection(1);
    mSide = 0;
    setSeqLayer(kFightDrawLayer);
    // Re-enters 64 pixels past the right edge, kHomeHeight above the ground found at spawn or in
    // the intro.
    setPos(IceVector3(screen().maxX + kEnterOutside, mGroundY + kHomeHeight, getPos().z));
    ICE_CO_CALL(&cBs02::waitProc, new IceCoArgswaitProc(60.0f));
    (void)playMotionIndex(cBs02Names::kMiniDash, true);
    playActionSound(kSoundCross, kVoice1);
    setMotionChannel(IceObjMotion::kPosX, 0.0f, kCrossAcceleration, kEndless);
    while (getPos().x >= screen().minX - kCrossOutside)
    {
        ICE_CO_YIELD();
    }
    getMotion().stopMove();
    ICE_CO_CALL(&cBs02::waitProc, new IceCoArgswaitProc(60.0f));
    setDirection(0);
    // For the last dash the boss draws one layer behind the fight layer.
    setSeqLayer(kFightDrawLayer - 1);
    getMotion().stopMove();
    ICE_CO_FINISH();
}

bool cBs02::finaleShake(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float sound = 0.0f;
        float phase = 0.0f;
        int32_t index = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The sound countdown is set once, so it carries across phases instead of restarting with each
    // one.
    lo->sound = kFinaleSoundPeriod;
    for (lo->index = 0; lo->index < 4; ++lo->index)
    {
        lo->phase = kFinalePhase;
        for (;;)
        {
            // Phases 0 to 2 each last kFinalePhase frames of time step; phase 3 lasts until the
            // last dash sets kDashEnded.
            if (lo->index < 3 ? lo->phase < 0.0f : mActFlags.has(cBs02Flags::kDashEnded))
            {
                break;
            }
            lo->phase -= getTimeStep();
            lo->sound -= getTimeStep();
            if (lo->sound <= 0.0f)
            {
                lo->sound += kFinaleSoundPeriod;
                // Each phase plays its own sound from kSoundFinalePhases every 17 frames.
                playActionSound(kSoundFinalePhases[lo->index], kVoice1);
            }
            {
                static constexpr float kAmplitudes[] = {3.0f, 4.0f, 5.0f, 5.0f};
                static constexpr float kFrames[] = {3.0f, 6.0f, 30.0f, 30.0f};
                // The shake grows with the phase: amplitude 3, 4, then 5, and duration 3, 6, then
                // 30 frames.
                shakeCameraVertical(kAmplitudes[lo->index], kFrames[lo->index]);
            }
            ICE_CO_YIELD();
        }
        if (lo->index == 2)
        {
            mActFlags.set(cBs02Flags::kShakeDone);
        }
    }
    shakeCameraHorizontal(6.0f, 20.0f);
    ICE_CO_FINISH();
}

bool cBs02::finaleTackle(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
        cWaitLimit dash;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The boss can be hit again for the dash, which is when knocks and splits can land.
    addHitFlags(kHitActive);
    (void)playMotionIndex(cBs02Names::kFinalDash, true);
    {
        bool found = false;
        const IceVector3 p = playerMiddle(found);
        // The dash runs at the middle of the player's body, or at the boss's own height without a
        // player.
        setPos(IceVector3(getPos().x, found ? p.y : getPos().y, getPos().z));
    }
    setMotionChannel(IceObjMotion::kPosX, kFinalDashSpeed * getTimeStep(), 0.0f, kEndless);
    setMapContacts(0, 0, 0, 0);
    // The first blood is thrown 3 frames after a knock, then one every 2. Each throw returns the
    // time scale to 1.
    lo->timer = 3.0f;
    // Its body passes the room's wall at the screen's edge; only what it meets all the same holds it short
    // of the edge.
    lo->dash.start(kFinalDashLimit, "cBs02", "its last dash to the screen's edge");
    // Ends 32 pixels inside the right edge, or after 180 frames if something the body meets holds
    // it.
    while (getPos().x <= screen().maxX - kFinalDashEdge && !lo->dash.expired())
    {
        if (mActFlags.has(cBs02Flags::kKnocked))
        {
            lo->timer -= getTimeStep();
            if (lo->timer <= 0.0f)
            {
                setTimeScale(1.0f);
                lo->timer = 2.0f;
                (void)cEshBs02::createBloodS(getPos(), this, getDirection(), getPlacement(),
                                             static_cast<float>((sApplication::instance() != nullptr ? sApplication::instance()->random() : 0u) & 15u));
            }
        }
        ICE_CO_YIELD();
    }
    setTimeScale(1.0f);
    // Ends finaleShake's last phase and the stone rain's hold.
    mActFlags.set(cBs02Flags::kDashEnded);
    playActionSound(kSoundFinalEndA, kVoice3);
    playActionSound(kSoundFinalEndB, kVoice1);
    playActionSound(kSoundFinalEndC, kVoice4);
    getMotion().stopMove();
    (void)cEshBs02::createBlood(getPos() + IceVector3(32.0f, 0.0f, 0.0f), this, getDirection(), getPlacement(), 0.0f);
    (void)cEffBs02BrokenPiece::create(getCenter(), getPlacement(), mActFlags.has(cBs02Flags::kSplit) ? 3 : 2,
                                      IceVector3(-16.0f, 16.0f, 0.0f), 16.0f);
    // The boss is hidden while actionDead finishes the defeat.
    setVisible(false);
    ICE_CO_FINISH();
}

bool cBs02::actionDead(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Marks the boss finished and unlocks the stage-clear achievement before the common death
    // sequence, then asks for removal and yields one frame.
    setFinished();
    if (cStageEvent* event = getStageEvent())
    {
        event->unlockStageClearAchievement();
    }
    ICE_CO_CALL(&cBs02::CommonDead, new IceCoArgsDeadAt(getCenter()));
    requestEnd();
    ICE_CO_YIELD();
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kBs02Types[] = {cBs02::kType};
// Lists the boss's and its shots' sounds for the unit sheet.
constexpr uint32_t kBs02Sounds[] = {
    cBs02::kSoundCross,         cBs02::kSoundDash,           cBs02::kSoundChangeA,       cBs02::kSoundChangeB,
    cBs02::kSoundShell,         cBs02::kSoundSplash,         cBs02::kSoundStones,        cBs02::kSoundSpin,
    cBs02::kSoundPressLand,     cBs02::kSoundPressRing,      cBs02::kSoundPressIcicles,  cBs02::kSoundRondoCharge,
    cBs02::kSoundRondoRingA,    cBs02::kSoundRondoRingB,     cBs02::kSoundFinalePhases[0],
    cBs02::kSoundFinalePhases[1], cBs02::kSoundFinalePhases[2], cBs02::kSoundFinalePhases[3],
    cBs02::kSoundFinalEndA,     cBs02::kSoundFinalEndB,      cBs02::kSoundFinalEndC,     cEshBs02::kSoundSplash,
    cEshBs02::kSoundIcicleLand, cEshBs02::kSoundIcicleBreak, cEshBs02::kSoundShellEndA,  cEshBs02::kSoundShellEndB};
// Fails to build if kSoundFinalePhases no longer has exactly the four entries listed above.
static_assert(std::size(cBs02::kSoundFinalePhases) == 4, "every phase's sound is on the sheet");
constexpr const cUnitSheet* kBs02Uses[] = {&cUnitSheets::kBossBase};
} // namespace

// The sheet named "boss 2" lists its type and sounds and uses the common boss sheet.
const cUnitSheet cUnitSheets::kBs02 = {"boss 2", kBs02Types, kBs02Sounds, kBs02Uses, {}};

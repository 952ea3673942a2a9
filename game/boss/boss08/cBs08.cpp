/*
 * Runs boss 8 as a set of coroutines over the common boss base. Construction picks a random start
 * in the region-pattern sequence and starts two side coroutines: the kill check, which switches to
 * death, and the region sound. The app coroutine plays the intro and then enters a loop of states:
 * stay, majestyOfBaal, moonStep, camelVaemitA or B (both through camelRing), backMove and stay
 * again. The states pass data through members: mRegionPattern and mJumpTargetX are set during the
 * charge, mArenaPoint and mHomeY during the intro, and mShellLinks and the shell flags during the
 * ring. reactToDamage records mKnockDir, and death uses it to choose which way the boss slides.
 */
#include "game/boss/boss08/cBs08.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IceSceneContext.h"
#include "game/boss/boss08/cEffBs08.h"
#include "game/boss/boss08/cEshBs08Camel.h"
#include "game/boss/boss08/cEshBs08Region.h"
#include "game/boss/cBsKit.h"
#include "game/enemy/cCommonBaseCoroutines.h"
#include "game/enemy/cEmKit.h"
#include "game/event/cEvent08.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cScene.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/cWaitLimit.h"
#include "game/framework/TitleUtil.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"
#include "game/player/cPlWork.h"

#include <cmath>

namespace
{
// Body, adjust box, draw centre and view rectangle of the boss, handed to the common base through
// kParams.
constexpr cHitWork::MoveBody kMoveBody = {96.0f, 80.0f, 2, 2, 0x28020010u};
constexpr IceObjAdjust::Shape kAdjustShape = {0.0f, 40.0f, 96.0f, 80.0f};
const IceVector3 kCenterOffset{0.0f, 48.0f, 0.0f};
constexpr cActWork::ViewRect kViewRect = {0, 0, 96, 80};
const IceVector3 kMoveBodyOffset{0.0f, -1.0f, 0.0f};
/// Below this length a knock direction has none (the attacker stands on the boss).
constexpr float kTinyLength = 1.1920929e-7f;

// Returns null when there is no application, no current scene or no camera; callers then skip all
// camera work.
cTaskCamera* sceneCamera()
{
    const sApplication* app = sApplication::instance();
    cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    return scene != nullptr ? scene->getCamera() : nullptr;
}

/// Whether a region shot lives under the shot layer of the current scene.
bool isRegionShotAlive()
{
    // Only the children of the shot layer are scanned, so a region shot placed anywhere else does
    // not keep the region sound going.
    const IceSceneContext* context = IceSSceneContext::current();
    const IceSceneTaskRoot* layer = context != nullptr ? context->getLayer(cBs08::kShotLayer) : nullptr;
    if (layer == nullptr)
    {
        return false;
    }
    for (const auto& child : layer->getChildren())
    {
        if (IceObject::castTo(child.get(), cEshBs08Region::staticDTI()) != nullptr)
        {
            return true;
        }
    }
    return false;
}
} // namespace

IceSetObjInfo cBs08::typeRow()
{
    return makeRow<cBs08>();
}

// A pattern or colour outside its range falls back to the stay pose instead of indexing past
// kRegionPoses.
int32_t cBs08::regionPose(int32_t pattern, int32_t colour)
{
    if (pattern < 0 || pattern >= kPatternCount || colour < kRed || colour > kBlue)
    {
        return cBs08Names::kStay;
    }
    return kRegionPoses[static_cast<size_t>(pattern)][static_cast<size_t>(colour)];
}

// The shape data the common base uses to build the boss's hit body, adjust box, view rectangle and
// draw centre.
const cBsCommonBaseWork::cParamRow cBs08::kParams = {.typeIndex = kTypeIndex,
                                                     .hitParamId = kHitParamId,
                                                     .spriteFile = kSpriteFile,
                                                     .moveBody = kMoveBody,
                                                     .adjustShape = kAdjustShape,
                                                     .centerOffset = kCenterOffset,
                                                     .viewRect = kViewRect,
                                                     .moveBodyOffset = kMoveBodyOffset};

cBs08::cBs08(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
             uint32_t spawnParam)
    : cBsCommonBaseWork(pos, flags, p1, p2, p3, spawnParam, cBs08Names::kMotions.data(),
                        static_cast<int>(cBs08Names::kMotions.size()), kParams)
{
    sApplication* app = sApplication::instance();
    // Gives a random start point in the pattern sequence, masked the same way as every later step;
    // without an application the sequence starts at index 0.
    mPatternIndex = (app != nullptr ? app->random(0) : 0u) & kPatternIndexMask;
    // The kill check and the region sound run from construction onward, each in its own group
    // beside the state coroutines.
    launchCoroutine(&cBs08::check, new IceCoArgs, kGroupCheck);
    launchCoroutine(&cBs08::regionSound, new IceCoArgs, kGroupRegionSound);
}

cBs08::~cBs08()
{
    mShellLinks.clear();
    // A loop voice left playing would outlive the boss with nobody to stop it.
    stopMajestyVoices();
}

// ---- Hits ----

bool cBs08::reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result)
{
    // Only a blow that deals damage updates mKnockDir, so a zero-damage touch leaves the last
    // knock direction in place for death.
    if (result.damage != 0)
    {
        const auto* partnerParams = static_cast<const cHitParams*>(record.other.params);
        cHitWork* attacker = partnerParams != nullptr ? partnerParams->getWork() : nullptr;
        IceVector3 d;
        // The attacker's work position is used first; the centre of its hit box is used only when
        // there is no work.
        if (attacker != nullptr)
        {
            d = getPos() - attacker->getPos();
        }
        else if (record.other.box != nullptr)
        {
            d = getPos() - IceVector3(record.other.centerX, record.other.centerY, 0.0f);
        }
        // The knock is kept flat on the x/y plane, so a depth difference cannot tilt the
        // normalised direction.
        d.z = 0.0f;
        // An attacker exactly on the boss gives no direction: the fallback, as with no attacker at all.
        if (std::sqrt(d.x * d.x + d.y * d.y) < kTinyLength)
        {
            // Facing 0 gives x = −1 and any other facing gives +1, which later decides the side of
            // the death slide.
            d = IceVector3(getDirection() == 0 ? -1.0f : 1.0f, 0.0f, 0.0f);
        }
        mKnockDir = d.normalized();
    }
    return cActWork::reactToDamage(record, newContact, result);
}

void cBs08::onKilled(const LastHit& lastHit)
{
    // A repeated kill report returns here, so the base kill handling and the flag changes run
    // once.
    if (mKillHandled != 0)
    {
        return;
    }
    mKillHandled = 1;
    // kFlagKilled is the condition check's dieWhenKilled watches; once it is set, that coroutine
    // switches to death.
    setFlag(kFlagKilled);
    clearHitFlags(kHitActive);
    cBsCommonBaseWork::onKilled(lastHit);
}

void cBs08::makeFreezeInfo(FreezeParams& record)
{
    // The frozen look is built from the two frozen motions with the same adjust shape as the live
    // boss.
    captureFreezeState(record, cEmKit::makeFreezeBlock(getSeq(), cBs08Names::kMotions[cBs08Names::kFrozen0],
                                                       cBs08Names::kMotions[cBs08Names::kFrozen1], kAdjustShape));
}

// ---- Steps ----

int32_t cBs08::chooseColour()
{
    return mColour.choose(sApplication::instance());
}

int32_t cBs08::nextRegionPattern()
{
    // The index is masked both on read and on advance, so it cycles through kPatternSequence
    // starting from the random point the constructor chose.
    mRegionPattern = kPatternSequence[mPatternIndex & kPatternIndexMask];
    mPatternIndex = (mPatternIndex + 1) & kPatternIndexMask;
    return mRegionPattern;
}

void cBs08::playFlashCue()
{
    // Does nothing unless castTo yields a cEvent08; in that case neither the map sequence nor the
    // sound plays.
    cEvent08* event = castTo<cEvent08>();
    if (event == nullptr)
    {
        return;
    }
    event->playMapSequence(kFlashSequence);
    (void)cStageEvent::playSe(kSoundFlash, static_cast<uint16_t>(kVoice1));
}

void cBs08::playStartOutCue()
{
    // Same guard as the flash cue; the stained-glass parts, the sequence and both sounds are all
    // skipped without the event.
    cEvent08* event = castTo<cEvent08>();
    if (event == nullptr)
    {
        return;
    }
    event->playMapSequence(kStartOutSequence);
    (void)cEffBs08StainedGlassParts::create(kStartOutGlassType, kStartOutGlass, kStartOutGlassWidth,
                                            kStartOutGlassHeight, cEvent08::layer2Tag());
    (void)cStageEvent::playSe(kSoundStartOutA, static_cast<uint16_t>(kVoice1));
    (void)cStageEvent::playSe(kSoundStartOutB, static_cast<uint16_t>(kVoice3));
}

// ---- Coroutines ----

bool cBs08::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t step = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (getSeq().getObjSeq() == nullptr)
    {
        // The intro carries on without the sprite set; the report only records that it is missing.
        cMissingData::report("cBs08", "sprite set", kSpriteFile, "the boss is not drawn and its motions count as ended");
    }
    setVitalByGameType(kVitals);
    setVisible(false);
    // The boss stays hidden until the stage reaches the boss intro state.
    while (isBossStateNot(cStageEvent::kBossIntro))
    {
        ICE_CO_YIELD();
    }
    // Starts at the camera's x and the fixed start height.
    setPos(IceVector3(cBsKit::cameraPos().x, kStartY, 0.0f));
    if (IceObjSeq* seq = getSeq().getObjSeq())
    {
        seq->setLayer(getDrawPriority());
    }
    // Two flashes, each followed by kFlashGap, come before the boss is made visible.
    playFlashCue();
    ICE_CO_CALL(&cBs08::waitProc, new IceCoArgswaitProc(kFlashGap));
    playFlashCue();
    ICE_CO_CALL(&cBs08::waitProc, new IceCoArgswaitProc(kFlashGap));
    setVisible(true);
    playStartOutCue();
    (void)playMotionIndex(cBs08Names::kAppear0, true);
    if (IceObjSeq* seq = getSeq().getObjSeq())
    {
        seq->setLayer(getDrawPriority());
    }
    ICE_CO_CALL(&cBs08::waitProc, new IceCoArgswaitProc(kStartOutWait));
    {
        if (cTaskCamera* camera = sceneCamera())
        {
            // During the descent the camera follows the boss at an offset and is not fixed.
            camera->setFollowed(this);
            camera->setFollowOffset(kCameraFollowOffset);
            camera->setFixedMode(false);
        }
        mArenaPoint = getPos();
        // Without a player the ground reads the screen's lower edge.
        mArenaPoint.y = cPlWork::findGroundBelow(cPlWork::getPlayerLink());
        // dy is the distance from the current height to kHoverHeight above the ground found below
        // the player.
        const float dy = mArenaPoint.y + kHoverHeight - getPos().y;
        const float frames = kDescentFrames;
        // Each channel starts at a speed and decelerates to 0 over the frames. For y the start
        // speed is 2·dy/frames and the change is −2·dy/frames², so the total travel is dy. For
        // example, dy = 120 over 60 frames starts at 4 per frame, loses 4/60 each frame, and
        // covers ½·4·60 = 120.
        setMotionChannel(IceObjMotion::kPosX, kDescentDriftSpeed, -kDescentDriftSpeed / frames, frames);
        setMotionChannel(IceObjMotion::kPosY, 2.0f * dy / frames, -2.0f * dy / (frames * frames), frames);
    }
    ICE_CO_CALL(&cBs08::waitProc, new IceCoArgswaitProc(kAppearStep));
    // Steps through appear motions 0 to 3, kAppearStep apart; kAppear0 is restarted here even
    // though it already began with the start-out cue.
    for (lo->step = cBs08Names::kAppear0; lo->step <= cBs08Names::kAppear3; ++lo->step)
    {
        (void)playMotionIndex(lo->step, true);
        ICE_CO_CALL(&cBs08::waitProc, new IceCoArgswaitProc(kAppearStep));
    }
    (void)playMotionIndex(cBs08Names::kStay, true);
    // Waits for both descent channels to finish before the camera goes back to the player.
    while (hasMotionChannel(IceObjMotion::kPosX) || hasMotionChannel(IceObjMotion::kPosY))
    {
        ICE_CO_YIELD();
    }
    if (cTaskCamera* camera = sceneCamera())
    {
        // The camera returns to the player in fixed mode, pinned at the position it reached.
        camera->setFollowed(getPlayer());
        camera->setFixedMode(true);
        camera->setPosition(camera->getPosition(), false);
    }
    // mHomeY is the height backMove returns the boss to after each attack.
    mHomeY = getPos().y;
    ICE_CO_CALL(&cBs08::waitProc, new IceCoArgswaitProc(kReadyWait));
    setBossStateAppear();
    // The loop begins on the fight state, or anyway once the battle has gone, so this wait cannot
    // hang.
    while (!isBattleGone() && getBossState() != cStageEvent::kBossFight)
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cBs08::stay);
    ICE_CO_FINISH();
}

bool cBs08::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playMotionIndex(cBs08Names::kStay, true);
    (void)chooseColour();
    ICE_ENTER_STATE(&cBs08::majestyOfBaal);
    ICE_CO_FINISH();
}

bool cBs08::majestyOfBaal(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Cleared before the sound coroutine starts; majestyOfBaalSound sets it itself and loops for
    // as long as it stays set.
    clearFlag(kFlagMajestyLoop);
    (void)nextRegionPattern();
    launchCoroutine(&cBs08::majestyOfBaalSound, new IceCoArgs, kGroupMajestySound);
    (void)playMotionIndex(regionPose(mRegionPattern, getAttackColour()), true);
    // The charge lasts a number of frames set by game type and counts down by the frame's time
    // step.
    lo->timer = cBsKit::byGameType(kChargeFrames);
    while (lo->timer > 0.0f)
    {
        lo->timer -= getTimeStep();
        ICE_CO_YIELD();
    }
    // Clearing the flag ends the majesty sound loop on that coroutine's next frame.
    clearFlag(kFlagMajestyLoop);
    // The target x is fixed here, before the jump windup, so the landing point does not follow the
    // player during the jump.
    mJumpTargetX = jumpTarget();
    (void)playMotionIndex(cBs08Names::kJumpStandby, true);
    ICE_CO_CALL(&cBs08::seqEndWait, new IceCoArgs);
    (void)playMotionIndex(cBs08Names::kStay, true);
    ICE_CO_CALL(&cBs08::waitProc, new IceCoArgswaitProc(cBsKit::byGameType(kJumpReadyWait)));
    // The region march runs in its own group alongside the jump; death kills that group.
    launchCoroutine(&cBs08::degionMove, new IceCoArgsdegionMove(mRegionPattern), kGroupRegionMarch);
    ICE_ENTER_STATE(&cBs08::moonStep);
    ICE_CO_FINISH();
}

void cBs08::stopMajestyVoices()
{
    // Stops and drops both handles and marks nothing as playing, so the sound loop can start them
    // again when allowed.
    for (IceSSoundEng::IcePlayer::SPtr& voice : mMajestyVoices)
    {
        if (voice)
        {
            voice->stop(0.0f, 0.0f);
        }
        voice = nullptr;
    }
    mMajestyPlaying = 0;
}

bool cBs08::majestyOfBaalSound(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setFlag(kFlagMajestyLoop);
    mMajestyPlaying = 0;
    mMajestyVoices[0] = nullptr;
    mMajestyVoices[1] = nullptr;
    while (hasFlag(kFlagMajestyLoop))
    {
        // The voices start once for each unfrozen stretch and stop while the boss is frozen;
        // mMajestyPlaying stops them from being restarted every frame.
        if (mMajestyPlaying == 0 && !isFrozen())
        {
            playSound(mMajestyVoices[0], kSoundMajestyA, kVoice2, 0.0f, static_cast<int32_t>(kGroupMajestySound));
            playSound(mMajestyVoices[1], kSoundMajestyB, kVoice3, 0.0f, static_cast<int32_t>(kGroupMajestySound));
            mMajestyPlaying = 1;
        }
        else if (mMajestyPlaying != 0 && isFrozen())
        {
            stopMajestyVoices();
        }
        ICE_CO_YIELD();
    }
    // The voices are stopped on the normal exit, and the cleanup block stops them again when the
    // coroutine ends another way.
    stopMajestyVoices();
    ICE_CO_END();
    ICE_CO_CLEANUP();
    stopMajestyVoices();
    ICE_CO_FINISH();
}

bool cBs08::degionMove(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float elapsed = 0.0f;
        float coinTimer = 0.0f;
        int32_t coinSide = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsdegionMove);
    if (cStageEvent* event = getStageEvent())
    {
        event->cameraShake(kShakeAmplitude, kShakeFrames);
    }
    // Coin phase: a broken coin spawns each time coinTimer passes kCoinInterval, alternating right
    // and left of the camera.
    while (lo->elapsed < kCoinPhase)
    {
        lo->elapsed += getTimeStep();
        lo->coinTimer += getTimeStep();
        if (lo->coinTimer > kCoinInterval)
        {
            const IceVector3 camera = cBsKit::cameraPos();
            sApplication* app = sApplication::instance();
            const uint32_t r = app != nullptr ? app->random(0) : 0u;
            // The column offset is r mod kCoinColumns times kCoinColumn. For example, r = 7 with 4
            // columns gives column 3; side 0 adds that offset to the camera's x and side 1
            // subtracts it.
            const float dx = static_cast<float>(r % kCoinColumns) * kCoinColumn;
            const IceVector3 coin(lo->coinSide == 0 ? camera.x + dx : camera.x - dx, camera.y + kCoinHeight, camera.z);
            (void)cEffBs08CoinBrokenPiece::create(*this, coin, 0.0f, 0.0f, 0.0f);
            lo->coinTimer = 0.0f;
            lo->coinSide = 1 - lo->coinSide;
        }
        ICE_CO_YIELD();
    }
    lo->elapsed = 0.0f;
    // March phase: elapsed grows by one time step for each region shot, with a kMarchWait wait
    // between shots.
    while (lo->elapsed < kMarchCount)
    {
        lo->elapsed += getTimeStep();
        (void)cEshBs08Region::create(this, kMarchSpeed, args->pattern);
        ICE_CO_CALL(&cBs08::waitProc, new IceCoArgswaitProc(kMarchWait));
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

float cBs08::jumpTarget()
{
    const cPlWork::Link link = cPlWork::getPlayerLink();
    if (link.get() != nullptr)
    {
        return cPlWork::getPositionAt(link, 0.0f).x;
    }
    // A player of another kind stands where its work stands; without a player the boss jumps where it
    // stands (the query's neutral 0 would send it to the map's origin).
    if (auto* player = dynamic_cast<cHitWork*>(getPlayer()))
    {
        return player->getPos().x;
    }
    return getPos().x;
}

IceVector3 cBs08::landingPoint() const
{
    // The landing is at the target x on the arena ground; if the target is kNearLanding or more
    // from the arena point, y is reduced by kFarLandingDrop.
    IceVector3 p(mJumpTargetX, mArenaPoint.y, 0.0f);
    if (std::fabs(mArenaPoint.x - mJumpTargetX) >= kNearLanding)
    {
        p.y -= kFarLandingDrop;
    }
    return p;
}

bool cBs08::moonStep(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceVector3 p0;
        IceVector3 pm;
        IceVector3 p2;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The landing point is fixed from mJumpTargetX, which was set during the charge.
    lo->p2 = landingPoint();
    ICE_CO_CALL(&cBs08::waitProc, new IceCoArgswaitProc(0.0f));
    lo->p0 = getPos();
    // The control point sits kJumpPassFraction of the way from start to landing in x and
    // kJumpPassRise above the start. For example, from x 100 to 300 with a fraction of 0.5, it
    // sits at x 200.
    lo->pm = IceVector3(lo->p0.x + kJumpPassFraction * (lo->p2.x - lo->p0.x), lo->p0.y + kJumpPassRise, 0.0f);
    ICE_CO_CALL(&cBs08::bezier2CurveC,
                new IceCoArgsbezier2CurveC(lo->p0, lo->pm, lo->p2, cBsKit::byGameType(kJumpFrames),
                                           kJumpStartTangent, kJumpEndTangent));
    // Leftover motion channels are stopped before the landing motion plays.
    getMotion().stopMove();
    (void)playMotionIndex(cBs08Names::kLanding, true);
    ICE_CO_CALL(&cBs08::seqEndWait, new IceCoArgs);
    (void)playMotionIndex(cBs08Names::kStay, true);
    // The red colour leads to the red ring; any other colour leads to the blue one.
    if (getAttackColour() == kRed)
    {
        ICE_ENTER_STATE(&cBs08::camelVaemitA);
    }
    ICE_ENTER_STATE(&cBs08::camelVaemitB);
    ICE_CO_FINISH();
}

bool cBs08::bezier2CurveC(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float elapsed = 0.0f;
        float eased = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsbezier2CurveC);
    while (lo->elapsed < args->duration)
    {
        {
            const float prevEased = lo->eased;
            lo->elapsed += getTimeStep();
            // The eased time maps elapsed time to a time along the curve, running from 0 at u = 0
            // to the duration at u = 1. With m0 = m1 = duration it reduces to u·duration, which is
            // the elapsed time unchanged.
            const float u = lo->elapsed / args->duration;
            const float u2 = u * u;
            const float u3 = u2 * u;
            // Cubic Hermite ease from 0 to the duration with the given tangents.
            lo->eased = (u3 - 2.0f * u2 + u) * args->m0 + (3.0f * u2 - 2.0f * u3) * args->duration +
                        (u3 - u2) * args->m1;
            IceVector3 p;
            IceVector3 q;
            // The step is the difference between the curve points at the previous and the new
            // eased times. It is applied as a move with the move body, not set as a position.
            TitleUtil::bezier2(p, args->p0, args->pm, args->p2, prevEased / args->duration, true);
            TitleUtil::bezier2(q, args->p0, args->pm, args->p2, lo->eased / args->duration, true);
            const IceVector3 move = q - p;
            movePosWithParams(move, getMoveBody(), false, true);
            (void)playMotionIndex(move.y > 0.0f ? cBs08Names::kJump : cBs08Names::kJumpStandby, false);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

float cBs08::ringInterval(int32_t count)
{
    // Spreads the ring over kRingFrames, rounded up; for example, 90 frames for 4 shells gives
    // ceil(22.5) = 23. A count of zero or less gets the whole span.
    return count > 0 ? std::ceil(kRingFrames / static_cast<float>(count)) : kRingFrames;
}

cBs08::CamelSpawn cBs08::ringSpawn(int32_t colour)
{
    const int32_t n = cBsKit::byGameType(kRingCounts);
    const float interval = ringInterval(n);
    const int32_t d = getDirectionToPlayer();
    // omega makes one full 360 turn over n·interval frames, with its sign set by the direction to
    // the player. d = 1 gives −360/(n·interval) and d = 0 gives the positive value; for example, n
    // = 4 with interval 23 gives ∓360/92 ≈ 3.91.
    const float omega = (-360.0f / (static_cast<float>(n) * interval)) * static_cast<float>(2 * d - 1);
    CamelSpawn spawn;
    // Kind 0 is used for red and kind 1 for any other colour; only the red ring uses the fixed
    // brake time, while blue reads it by game type.
    spawn.kind = colour == kRed ? 0 : 1;
    spawn.spawnPoint = getPos() + kShellSpawnOffset;
    spawn.angularSpeed = omega;
    spawn.ringRadius = colour == kRed ? kRingRadiusRed : kRingRadiusBlue;
    spawn.expandTime = kShellExpand;
    spawn.brakeTime = colour == kRed ? kShellBrakeRed : cBsKit::byGameType(kShellBrakeBlue);
    spawn.fireTime = kShellFire;
    spawn.finalRadialSpeed = kShellFinalSpeed;
    spawn.finalAngularSpeed = omega;
    return spawn;
}

bool cBs08::camelRing(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t count = 0;
        float interval = 0.0f;
        int32_t made = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgscamelRing);
    // Each ring starts with an empty link list and both shell flags cleared; they are raised later
    // in order.
    mShellLinks.clear();
    clearFlag(kFlagShellsStop);
    clearFlag(kFlagShellsFire);
    ICE_CO_CALL(&cBs08::waitProc, new IceCoArgswaitProc(kRingWait));
    (void)playMotionIndex(cBs08Names::kCamelCharge, true);
    lo->count = cBsKit::byGameType(kRingCounts);
    lo->interval = ringInterval(lo->count);
    mCamelSpawn = ringSpawn(args->colour);
    lo->made = 0;
    for (;;)
    {
        // The first shell spawns with no wait and each later one an interval after the last, so n
        // shells take (n − 1)·interval frames.
        mShellLinks.emplace_back(cEshBs08Camel::create(this, mCamelSpawn));
        playActionSound(kSoundShell, kVoice2);
        ++lo->made;
        if (lo->made >= lo->count)
        {
            break;
        }
        ICE_CO_CALL(&cBs08::waitProc, new IceCoArgswaitProc(lo->interval));
    }
    // The monitor cuts the attack short by entering backMove once every shell of the ring is gone.
    launchCoroutine(&cBs08::shellMonitoring, new IceCoArgs, kGroupShellMonitor);
    (void)playMotionIndex(cBs08Names::kCamelShot, true);
    ICE_CO_CALL(&cBs08::seqEndWait, new IceCoArgs);
    (void)playMotionIndex(cBs08Names::kStay, true);
    ICE_CO_CALL(&cBs08::waitProc, new IceCoArgswaitProc(kRingStayWait));
    // The stop flag and then the fire flag are raised after their waits. The monitor is killed at
    // fire, so from then on the shells vanishing no longer ends the attack early.
    setFlag(kFlagShellsStop);
    ICE_CO_CALL(&cBs08::waitProc, new IceCoArgswaitProc(kBrakeWait));
    setFlag(kFlagShellsFire);
    killTaskGroup(kGroupShellMonitor);
    ICE_CO_CALL(&cBs08::waitProc, new IceCoArgswaitProc(kFireWait));
    ICE_CO_FINISH();
}

bool cBs08::camelVaemitA(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cBs08::camelRing, new IceCoArgscamelRing(kRed));
    ICE_ENTER_STATE(&cBs08::backMove);
    ICE_CO_FINISH();
}

bool cBs08::camelVaemitB(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cBs08::camelRing, new IceCoArgscamelRing(kBlue));
    ICE_ENTER_STATE(&cBs08::backMove);
    ICE_CO_FINISH();
}

bool cBs08::shellMonitoring(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Dead links are dropped every frame; an empty list means no shell of the ring is left.
        std::erase_if(mShellLinks, [](const IceWeakLink<cWork>& link) { return link.get() == nullptr; });
        if (mShellLinks.empty())
        {
            ICE_ENTER_STATE(&cBs08::backMove);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs08::backMove(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // backMove can also be entered from the monitor itself, so its group is killed here either
    // way.
    killTaskGroup(kGroupShellMonitor);
    // A decelerating return to mHomeY over kBackFrames, from wherever the jump left the boss.
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveDecelerate, mHomeY - getPos().y, kBackFrames);
    while (hasMotionChannel(IceObjMotion::kPosY))
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&cBs08::waitProc, new IceCoArgswaitProc(cBsKit::byGameType(kBackWait)));
    ICE_ENTER_STATE(&cBs08::stay);
    ICE_CO_FINISH();
}

bool cBs08::check(IceContext& ctx, IceContext::Stack& st)
{
    // Switches to death once onKilled has set kFlagKilled.
    return cCommonBaseCoroutines::dieWhenKilled(
        *this, ctx, st, [](const cBs08& self) { return self.hasFlag(kFlagKilled); }, &cBs08::death);
}

bool cBs08::regionSound(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // The timer resets while no region shot exists, so the first sound comes
        // kRegionSoundPeriod after a shot appears and then once each period.
        if (!isRegionShotAlive())
        {
            lo->timer = 0.0f;
        }
        else
        {
            lo->timer += getTimeStep();
            if (lo->timer > kRegionSoundPeriod)
            {
                playActionSound(kSoundRegionA, kVoice3);
                playActionSound(kSoundRegionB, kVoice1);
                lo->timer = 0.0f;
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs08::death(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        cWaitLimit leap;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (cStageEvent* event = getStageEvent())
    {
        // Input, music and the player's form change are all locked before the white flash.
        event->setInputLock(true);
    }
    if (sApplication* app = sApplication::instance())
    {
        app->fadeOutBgm(0.0f);
    }
    cPlWork::lockFormChange(cPlWork::getPlayerLink());
    ICE_CO_CALL(&cBs08::flashWhiteIn, new IceCoArgsflashWhite(kDeathFlashFrames));
    // At full white: the shots go, and the boss slides away from the last blow.
    killTaskGroup(kGroupRegionMarch);
    setFlag(kFlagDying);
    killTaskGroup(kGroupShellMonitor);
    (void)playMotionIndex(cBs08Names::kDeadReaction, true);
    {
        // The sign of mKnockDir picks the side: a knock toward negative x faces direction 1 and
        // slides by −kDeathSlide.
        const bool left = mKnockDir.x < 0.0f;
        setDirection(left ? 1 : 0);
        getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveDecelerate, left ? -kDeathSlide : kDeathSlide,
                              kDeathSlideFrames);
    }
    if (castTo<cEvent08>() != nullptr)
    {
        cEvent08::playBossRoomCue(kClearCue);
    }
    ICE_CO_CALL(&cBs08::flashWhiteOut, new IceCoArgsflashWhite(kDeathFlashFrames));
    while (hasMotionChannel(IceObjMotion::kPosX))
    {
        ICE_CO_YIELD();
    }
    {
        // The anger sound repeats every kAngerInterval in its own group and is killed after
        // kAngerFrames.
        auto* anger = new IceCoArgscoFrameSound;
        anger->interval = kAngerInterval;
        anger->sound = kSoundAnger;
        anger->flags = kVoice3;
        anger->repeat = true;
        launchCoroutine(&cBs08::coFrameSound, anger, kGroupAnger);
    }
    (void)playMotionIndex(cBs08Names::kAnger, true);
    setDirection(0);
    ICE_CO_CALL(&cBs08::waitProc, new IceCoArgswaitProc(kAngerFrames));
    killTaskGroup(kGroupAnger);
    (void)playMotionIndex(cBs08Names::kJumpStandby, true);
    ICE_CO_CALL(&cBs08::waitProc, new IceCoArgswaitProc(0.0f));
    (void)playMotionIndex(cBs08Names::kJump, true);
    {
        const IceVector3 camera = cBsKit::cameraPos();
        const IceVector3 p = getPos();
        // The leap slows toward the camera's x while rising; the y channel is endless, so it keeps
        // moving until the boss passes kLeapAboveCamera.
        getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveDecelerate, camera.x - p.x, kLeapFrames);
        getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate + IceObjMotion::kMoveEndless,
                              camera.y + kLeapAboveCamera - p.y, kLeapFrames);
    }
    // The leap wait also ends when this limit expires, so the death sequence goes on even if the
    // boss never clears the screen.
    lo->leap.start(kLeapLimit, "cBs08", "its death leap to clear the screen");
    while (getPos().y < cBsKit::cameraPos().y + kLeapAboveCamera && !lo->leap.expired())
    {
        ICE_CO_YIELD();
    }
    setFinished();
    setBossStateDefeated();
    // Waits until the stage has handled the defeat, or the battle has gone, before marking the
    // death demo done and asking to end.
    while (!isBattleGone() && getBossState() != cStageEvent::kBossDefeatHandled)
    {
        ICE_CO_YIELD();
    }
    if (cStageEvent* event = getStageEvent())
    {
        event->setBossState(cStageEvent::kBossDeathDemoDone);
    }
    clearHitFlags(kHitActive);
    requestEnd();
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kBs08Types[] = {cBs08::kType};
constexpr uint32_t kBs08Sounds[] = {cBs08::kSoundFlash,    cBs08::kSoundStartOutA, cBs08::kSoundStartOutB,
                                    cBs08::kSoundRegionA,  cBs08::kSoundRegionB,   cBs08::kSoundAnger,
                                    cBs08::kSoundMajestyA, cBs08::kSoundMajestyB,  cBs08::kSoundShell,
                                    cEffBs08CamelGDead::kSound};
constexpr const cUnitSheet* kBs08Uses[] = {&cUnitSheets::kBossBase};
} // namespace

// Registers boss 8's type, the sounds listed above and the boss base sheet it uses.
const cUnitSheet cUnitSheets::kBs08 = {"boss 8", kBs08Types, kBs08Sounds, kBs08Uses, {}};

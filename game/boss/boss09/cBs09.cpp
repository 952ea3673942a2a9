/*
 * Runs boss 9 as a set of coroutines on cBsCommonBaseWork. The constructor starts `check`, which
 * switches to `dead` once onKilled raises kFlagKilled. `app` plays the intro and enters `stay`.
 * Each cycle, `move` warps out and back to mHomePos, then startSelectAttack runs selectAttack in
 * kGroupAction, which shuffles and opens the moon and enters one attack. CrescentSizeA and
 * CrescentSizeB lead to choice 2; DisasterJavelin enters SatelliteForce, which returns to stay or
 * goes on to Moonfall depending on the remaining vital. Helpers run in task groups that the states
 * end with killTaskGroup.
 */
#include "game/boss/boss09/cBs09.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IceSceneContext.h"
#include "game/boss/boss09/cEffBs09Scr.h"
#include "game/boss/boss09/cEffBs09.h"
#include "game/boss/boss09/cEshBs09Beam.h"
#include "game/boss/boss09/cEshBs09CrescentSize.h"
#include "game/boss/boss09/cEshBs09DisasterJavelin.h"
#include "game/boss/boss09/cEshBs09Moon.h"
#include "game/boss/cBsKit.h"
#include "game/enemy/cCommonBaseCoroutines.h"
#include "game/enemy/cEmKit.h"
#include "game/event/cEvent08.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/TitleUtil.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"
#include "game/player/cPlBase.h"
#include "game/player/cPlWork.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// The body and view of the boss: a 96 x 80 mover whose collision box stands 1 px below its position; no
// platform body.
constexpr cHitWork::MoveBody kBs09MoveBody = {96.0f, 80.0f, 2, 2, 0x28020010u};
constexpr IceObjAdjust::Shape kBs09AdjustShape = {0.0f, 40.0f, 96.0f, 80.0f};
constexpr cActWork::ViewRect kBs09ViewRect = {0, 0, 96, 80};
const IceVector3 kBs09CenterOffset{0.0f, 48.0f, 0.0f};
const IceVector3 kBs09MoveBodyOffset{0.0f, -1.0f, 0.0f};

// Satellite and stream angles are kept in degrees and converted with this for std::cos and
// std::sin.
constexpr float kDegrees = 3.14159265f / 180.0f;
} // namespace

IceSetObjInfo cBs09::typeRow()
{
    // The set layer's row for this type, built by the base's template.
    return makeRow<cBs09>();
}

// The base reads body, view, sprite file and first motion from this one record; firstMotion is the
// same kDemoStay the descent plays.
const cBsCommonBaseWork::cParamRow cBs09::kParams = {.typeIndex = kTypeIndex,
                                                     .hitParamId = kHitParamId,
                                                     .spriteFile = kSpriteFile,
                                                     .moveBody = kBs09MoveBody,
                                                     .adjustShape = kBs09AdjustShape,
                                                     .centerOffset = kBs09CenterOffset,
                                                     .viewRect = kBs09ViewRect,
                                                     .moveBodyOffset = kBs09MoveBodyOffset,
                                                     .drawPriority = kDrawLayer,
                                                     .firstMotion = cBs09Names::kDemoStay};

cBs09::cBs09(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
             uint32_t spawnParam)
    : cBsCommonBaseWork(pos, flags, p1, p2, p3, spawnParam, cBs09Names::kMotions.data(),
                        static_cast<int>(cBs09Names::kMotions.size()), kParams)
{
    // Started with the boss, so the kill watch runs through the intro too.
    launchCoroutine(&cBs09::check, new IceCoArgs, kGroupCheck);
}

cBs09::~cBs09() = default;

IceVector3 cBs09::getCenter()
{
    // kCenterHeight above the position; satelliteBoot starts each beam here.
    return getPos() + IceVector3(0.0f, kCenterHeight, 0.0f);
}

// ---- Hits ----

void cBs09::onKilled(const LastHit& lastHit)
{
    // Stops any looping frame sound first. kFlagKilled is what check watches to switch to dead,
    // and clearing kHitActive stops further hits before the base handles the kill.
    killTaskGroup(kGroupSound);
    setFlag(kFlagKilled);
    clearHitFlags(kHitActive);
    cBsCommonBaseWork::onKilled(lastHit);
}

void cBs09::makeFreezeInfo(FreezeParams& record)
{
    // The freeze block uses the frozen motions of the moon phase now showing; & 3 keeps the index
    // within 0-3.
    const MoonPhase& phase = kMoonPhases[static_cast<size_t>(mMoonPhase & 3)];
    captureFreezeState(record, cEmKit::makeFreezeBlock(getSeq(), cBs09Names::kMotions[phase.frozen0],
                                                       cBs09Names::kMotions[phase.frozen1], kBs09AdjustShape));
}

// ---- Steps ----

int32_t cBs09::chooseSide()
{
    // The side picker gets the application, which may be null.
    return mSide.choose(sApplication::instance());
}

void cBs09::bindBackdrop(cBs09* target)
{
    const IceSceneContext* context = IceSSceneContext::current();
    const IceSceneTaskRoot* layer = context != nullptr ? context->getLayer(cEffWork::kLayer) : nullptr;
    // With no scene or no effect layer, the backdrop is left unbound.
    if (layer == nullptr)
    {
        return;
    }
    for (const auto& child : layer->getChildren())
    {
        // castTo gives null for a child of another class, so each child is tried as a star, then
        // as a tower; any other effect is skipped.
        if (auto* star = static_cast<cEffBs09ScrStar*>(IceObject::castTo(child.get(), cEffBs09ScrStar::staticDTI())))
        {
            star->setBoss(target);
        }
        else if (auto* tower =
                     static_cast<cEffBs09ScrTower*>(IceObject::castTo(child.get(), cEffBs09ScrTower::staticDTI())))
        {
            tower->setBoss(target);
        }
    }
}

IceVector3 cBs09::getScytheSpawnPos(int32_t i)
{
    constexpr float kRadians = 3.14159265f / 180.0f;
    // i & 7 wraps any index onto the eight fan angles.
    const float angle = kFanAngles[static_cast<size_t>(i & 7)] * kRadians;
    // A point on a circle of radius kFanRadius, centred kFanHeight above the position: a 90-degree
    // entry lands kFanHeight + kFanRadius straight above it.
    return getPos() + IceVector3(0.0f, kFanHeight, 0.0f) +
           IceVector3(std::cos(angle), std::sin(angle), 0.0f) * kFanRadius;
}

void cBs09::openWarmHole(int32_t row)
{
    // A row outside 0-5 falls back to row 0.
    const WarmHoleRow& r = kWarmHoles[static_cast<size_t>(row >= 0 && row < 6 ? row : 0)];
    cEffBs09WarmHole::Record record;
    record.side = r.side;
    // x comes from the boss and y from the camera: 120 above the camera's y, the top edge given
    // the 120 that arcRecord subtracts for the bottom edge.
    record.position = IceVector3(getPos().x + r.dx, cBsKit::cameraPos().y + 120.0f + r.dy, 0.0f);
    // Opening, holding and closing all use the same wait.
    record.openWait = kWarmHoleWait;
    record.holdWait = kWarmHoleWait;
    record.closeWait = kWarmHoleWait;
    record.javelinKind = r.kind;
    record.javelinLayer = r.layer;
    (void)cEffBs09WarmHole::create(this, record);
}

void cBs09::createMoon()
{
    cEshBs09Moon::Record record;
    record.variant = cEshBs09Moon::kVariantPlain;
    // The moon starts kMoonAboveCamera above the camera, at the boss's x and z.
    record.position = IceVector3(getPos().x, cBsKit::cameraPos().y + kMoonAboveCamera, getPos().z);
    record.fallSpeed = kMoonFallSpeed;
    record.quakeTime = kMoonQuakeTime;
    // The link is all getMoon reads; Moonfall polls it until it yields null.
    mMoonLink = cEshBs09Moon::create(this, record);
}

cEshBs09Moon* cBs09::getMoon() const
{
    return static_cast<cEshBs09Moon*>(mMoonLink.get());
}

float cBs09::streamAngle(float a0, float a1, float a2, float t)
{
    // A quadratic curve through a1 at its middle.
    const float u = 1.0f - t;
    // The control point is chosen so the curve passes through a1 at t = 0.5. Example: a0 0, a1 30
    // and a2 90 give a control of 15, and at t = 0.5 the result is 0 + 7.5 + 22.5 = 30.
    const float control = (4.0f * a1 - a0 - a2) * 0.5f;
    return u * u * a0 + 2.0f * u * t * control + t * t * a2;
}

void cBs09::frameSound(uint32_t sound, uint32_t voice, float interval)
{
    // Each call adds another repeating coroutine in kGroupSound. Callers stop it with
    // killTaskGroup(kGroupSound), which also ends any other sound in that group.
    auto* args = new IceCoArgscoFrameSound;
    args->interval = interval;
    args->sound = sound;
    args->flags = voice;
    args->repeat = true;
    launchCoroutine(&cBs09::coFrameSound, args, kGroupSound);
}

void cBs09::playRoomSequence(const char* name)
{
    // The room's backdrop plays them only in stage 8.
    if (auto* event = castTo<cEvent08>())
    {
        // castTo yields null outside that event class, and then nothing plays.
        event->playMapSequence(name);
    }
}

bool cBs09::isNearBeamImpact(const IceVector3& point) const
{
    // Only the horizontal distance counts, and only while kFlagBeamImpact is up; a point any
    // height above or below the impact matches if it is within kBeamReach on x.
    return hasFlag(kFlagBeamImpact) && std::fabs(mBeamImpact.x - point.x) <= kBeamReach;
}

void cBs09::playSoundAfter(uint32_t sound, uint32_t voice, float delay)
{
    IceSSoundEng::IcePlayer::SPtr dropped;
    // The player handle is dropped; the sound runs under kGroupAction.
    playSound(dropped, sound, voice, delay, static_cast<int32_t>(kGroupAction));
}

void cBs09::startSelectAttack(int32_t choice)
{
    // Whatever still runs in kGroupAction or kGroupActionHelpers ends first, so only the new
    // selectAttack runs there. The attack states call this and then ICE_CO_END.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cBs09::selectAttack, new IceCoArgsselectAttack(choice), kGroupAction);
}

void cBs09::soundsAt(float time, uint32_t soundA, uint32_t voiceA, uint32_t soundB, uint32_t voiceB)
{
    const uint32_t sounds[2][2] = {{soundA, voiceA}, {soundB, voiceB}};
    // Two one-shot sounds keyed to the same motion time of the boss's sequence player, in
    // kGroupSound; A is launched before B.
    for (const auto& sound : sounds)
    {
        auto* args = new IceCoArgscoSeqSound;
        args->player = getSeq().getPlayer();
        args->trigger = time;
        args->sound = sound[0];
        args->flags = sound[1];
        args->repeat = false;
        launchCoroutine(&cActWork::coSeqSound, args, kGroupSound);
    }
}

void cBs09::setScale(float scale)
{
    IceObjMotion& motion = getMotion();
    // Direction 1 negates the x scale, so one set of motions serves both facings.
    motion.setValue(IceObjMotion::kScaleX, getDirection() == 1 ? -scale : scale);
    motion.setValue(IceObjMotion::kScaleY, scale);
    motion.setValue(IceObjMotion::kScaleZ, scale);
    motion.apply();
}

bool cBs09::isMoving()
{
    const IceVector3& step = getMotion().getDelta();
    // True while either position channel runs or the last step was non-zero; the intro's waits
    // poll it until both the x and y moves have come to rest.
    return hasMotionChannel(IceObjMotion::kPosX) || hasMotionChannel(IceObjMotion::kPosY) || step.x != 0.0f ||
           step.y != 0.0f;
}

// ---- Coroutines ----

bool cBs09::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            // Applies the motion's step to the position and uses the same step as the velocity,
            // once per update.
            const IceVector3 step = getMotion().getDelta();
            setPosition(getPos() + step);
            setVelocity(step);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs09::check(IceContext& ctx, IceContext::Stack& st)
{
    // Polls kFlagKilled and switches to dead once onKilled sets it.
    return cCommonBaseCoroutines::dieWhenKilled(
        *this, ctx, st, [](const cBs09& self) { return self.hasFlag(kFlagKilled); }, &cBs09::dead);
}

bool cBs09::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (getSeq().getObjSeq() == nullptr)
    {
        // A missing sprite set is reported, but the intro still runs.
        cMissingData::report("cBs09", "sprite set", kSpriteFile, "the boss is not drawn and its motions count as ended");
    }
    // Vitals are set by game type before the intro, while the boss is still hidden.
    setVitalByGameType(kVitals);
    setVisible(false);
    while (isBossStateNot(cStageEvent::kBossIntro))
    {
        ICE_CO_YIELD();
    }
    // The first fly-by, small and far: from the right below the camera up past its left.
    setVisible(true);
    // The room's stars and towers are handed the boss as the intro starts.
    bindBackdrop(this);
    (void)playMotionIndex(cBs09Names::kDemoFlyL, true);
    setScale(kFirstFlyScale);
    {
        const IceVector3 camera = cBsKit::cameraPos();
        setPos(IceVector3(camera.x + kFlyStartX, camera.y - kFlyStartBelow, 0.0f));
        // x moves at a constant speed from kFlyStartX right of the camera to kFlyEndX left of it.
        // Meanwhile y accelerates from kFlyStartBelow below the camera to kFlyEndAbove above it;
        // both moves take kFlyFrames.
        setMotionChannel(IceObjMotion::kPosX, (camera.x - kFlyEndX - getPos().x) / kFlyFrames, 0.0f, kFlyFrames);
        getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate,
                              camera.y + kFlyEndAbove - getPos().y, kFlyFrames);
    }
    while (isMoving())
    {
        ICE_CO_YIELD();
    }
    // The second, nearer: from the left up past the camera's right.
    (void)playMotionIndex(cBs09Names::kDemoFlyR, true);
    setScale(kSecondFlyScale);
    {
        const IceVector3 camera = cBsKit::cameraPos();
        setPos(IceVector3(camera.x - kFlyStartX, camera.y - kFlyStartBelow, 0.0f));
        // The mirror of the first fly-by: from kFlyStartX left of the camera to kFlyEndX right of
        // it.
        setMotionChannel(IceObjMotion::kPosX, (camera.x + kFlyEndX - getPos().x) / kFlyFrames, 0.0f, kFlyFrames);
        getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate,
                              camera.y + kFlyEndAbove - getPos().y, kFlyFrames);
    }
    while (isMoving())
    {
        ICE_CO_YIELD();
    }
    // The descent into the room, at full size.
    (void)playMotionIndex(cBs09Names::kDemoStay, true);
    setScale(1.0f);
    {
        const IceVector3 camera = cBsKit::cameraPos();
        setPos(IceVector3(camera.x, camera.y + kDescentStartAbove, 0.0f));
        // From kDescentStartAbove above the camera down to kDescentEndBelow below it, slowing to a
        // stop over kDescentFrames.
        getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveDecelerate,
                              camera.y - kDescentEndBelow - getPos().y, kDescentFrames);
    }
    while (isMoving())
    {
        ICE_CO_YIELD();
    }
    (void)playMotionIndex(cBs09Names::kDemoMoonCapture, true);
    // Raised as the capture motion starts; the two capture sounds follow at kCaptureSoundTime into
    // that motion.
    setFlag(kFlagMoonTaken);
    soundsAt(kCaptureSoundTime, kSoundMoonA, kVoice2, kSoundMoonB, kVoice3);
    ICE_CO_CALL(&cBs09::seqEndWait, new IceCoArgs);
    if (IceObjSeq* seq = getSeq().getObjSeq())
    {
        // From the wing opening on, the boss draws on kFrontDrawLayer.
        seq->setLayer(kFrontDrawLayer);
    }
    (void)playMotionIndex(cBs09Names::kDemoWingOpen, true);
    soundsAt(kWingSoundTime, kSoundWingsA, kVoice1, kSoundWingsB, kVoice3);
    ICE_CO_CALL(&cBs09::seqEndWait, new IceCoArgs);
    // The moon is full from here, so moonClose in the first move closes the full phase.
    mMoonPhase = kPhaseFull;
    (void)playMotionIndex(cBs09Names::kStayFullMoon, true);
    setBossStateAppear();
    while (isBossStateNot(cStageEvent::kBossFight))
    {
        ICE_CO_YIELD();
    }
    // The spot where the fight starts is the home every move returns to, and the place dead puts
    // the boss back.
    mHomePos = getPos();
    ICE_ENTER_STATE(&cBs09::stay);
    ICE_CO_FINISH();
}

bool cBs09::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // stay holds no time of its own: every return to it starts a new warp cycle at once.
    ICE_ENTER_STATE(&cBs09::move);
    ICE_CO_FINISH();
}

bool cBs09::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cBs09::moonClose, new IceCoArgs);
    // The warp sound and motion start, then kWarpOutWait passes before the dash.
    playActionSound(kSoundWarp, kVoice1);
    (void)playMotionIndex(cBs09Names::kWarpOut, true);
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(kWarpOutWait));
    // An accelerating dash of kWarpDash on x; kFlagTravelling stays up from here until the boss is
    // home again.
    getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveAccelerate, kWarpDash, kWarpDashFrames);
    setFlag(kFlagTravelling);
    while (hasMotionChannel(IceObjMotion::kPosX))
    {
        ICE_CO_YIELD();
    }
    // The boss stays away for kWarpAwayWait before it reappears.
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(kWarpAwayWait));
    {
        // Back in at the left edge of the screen: only the current x moves there.
        IceVector3 p = getPos();
        p.x = cBsKit::cameraPos().x + kWarpInFromCamera;
        setPosition(p);
    }
    (void)playMotionIndex(cBs09Names::kWarpIn, true);
    // Eases back to mHomePos.x, slowing as it arrives; y is left as it was.
    getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveDecelerate, mHomePos.x - getPos().x,
                          kWarpInFrames);
    while (hasMotionChannel(IceObjMotion::kPosX))
    {
        ICE_CO_YIELD();
    }
    clearFlag(kFlagTravelling);
    // Ends move; the attack runs from kGroupAction and its chain leads back to stay.
    startSelectAttack(chooseSide());
    ICE_CO_END();
    ICE_CO_FINISH();
}

bool cBs09::selectAttack(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsselectAttack);
    // choice indexes kChoicePhases, so anything outside 0 to kChoiceCount - 1 goes back to stay
    // before the moon is touched.
    if (args->choice < 0 || args->choice >= kChoiceCount)
    {
        std::fprintf(stderr, "game: cBs09: attack choice %d is not one of 0-3; the boss goes back to its stay.\n",
                     static_cast<int>(args->choice));
        ICE_ENTER_STATE(&cBs09::stay);
    }
    ICE_CO_CALL(&cBs09::moonShuffle, new IceCoArgs);
    // The phase opened is the one tied to the choice, whatever phase the shuffle stopped on.
    ICE_CO_CALL(&cBs09::moonOpen, new IceCoArgsmoonOpen(kChoicePhases[static_cast<size_t>(args->choice)]));
    if (args->choice == 0)
    {
        ICE_ENTER_STATE(&cBs09::CrescentSizeA);
    }
    if (args->choice == 1)
    {
        ICE_ENTER_STATE(&cBs09::CrescentSizeB);
    }
    if (args->choice == 2)
    {
        ICE_ENTER_STATE(&cBs09::DisasterJavelin);
    }
    // Choice 3 is the one left over, and it goes to Moonfall.
    ICE_ENTER_STATE(&cBs09::Moonfall);
    ICE_CO_FINISH();
}

bool cBs09::moonShuffle(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        uint32_t phase = 0;
        int32_t count = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        sApplication* app = sApplication::instance();
        // The starting phase is drawn from 0-2; it is 0 without an application.
        lo->phase = app != nullptr ? app->random(3) : 0u;
    }
    for (lo->count = 0; lo->count < kShuffleCount; ++lo->count)
    {
        (void)playMotionIndex(kMoonPhases[lo->phase].closing, true);
        ICE_CO_CALL(&cBs09::seqEndWait, new IceCoArgs);
        {
            // One of the two other phases of 0-2.
            sApplication* app = sApplication::instance();
            // A draw of 0 or 1, plus 1, steps one or two phases ahead mod 3: from phase 2, a draw
            // of 0 gives 0 and a draw of 1 gives 1, so the phase never repeats. Without an
            // application it cycles 0, 1, 2.
            lo->phase = (lo->phase + (app != nullptr ? app->random(2) : 0u) + 1u) % 3u;
        }
    }
    ICE_CO_FINISH();
}

bool cBs09::moonOpen(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsmoonOpen);
    // & 3 keeps the stored phase a valid kMoonPhases index.
    mMoonPhase = args->phase & 3;
    (void)playMotionIndex(kMoonPhases[static_cast<size_t>(mMoonPhase)].opening, true);
    // kPhaseNone has no sounds, no wait and no standing motion after its opening.
    if (mMoonPhase != kPhaseNone)
    {
        soundsAt(kMoonSoundTime, kSoundMoonA, kVoice2, kSoundMoonB, kVoice3);
        ICE_CO_CALL(&cBs09::seqEndWait, new IceCoArgs);
        (void)playMotionIndex(kMoonPhases[static_cast<size_t>(mMoonPhase)].standing, true);
    }
    ICE_CO_FINISH();
}

bool cBs09::moonClose(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playMotionIndex(kMoonPhases[static_cast<size_t>(mMoonPhase & 3)].closing, true);
    // With no moon out, the closing motion plays but is not waited for.
    if (mMoonPhase != kPhaseNone)
    {
        ICE_CO_CALL(&cBs09::seqEndWait, new IceCoArgs);
    }
    ICE_CO_FINISH();
}

bool cBs09::CrescentSizeA(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t volley = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Cleared first, so the new scythes do not see a signal left over from an earlier run.
    clearFlag(kFlagScytheA1);
    clearFlag(kFlagScytheA2);
    // kScytheStartWait passes before the scythe motion starts.
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(kScytheStartWait));
    (void)playMotionIndex(cBs09Names::kAttackScythe, true);
    for (lo->volley = 0; lo->volley < kScytheVolleys; ++lo->volley)
    {
        // One scythe per fan point, each with a lunge distance picked by game type.
        for (int32_t i = 0; i < kFanCount; ++i)
        {
            ScytheRecord record;
            record.mode = kScytheModeA;
            record.position = getScytheSpawnPos(i);
            record.a.lungeDistance = cBsKit::byGameType(kLungeDistances);
            record.a.lungeTime = kLungeTime;
            record.a.lungeDecrement = kLungeDecrement;
            record.a.releaseTime = kReleaseTime;
            (void)cEshBs09CrescentSize::create(this, record);
        }
        playSoundAfter(kSoundScythes, kVoice3, 0.0f);
        ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(kVolleyWait));
        // kFlagScytheA1 is up for kLungeWait of each volley; the swing sound lags it by
        // kGoSoundDelay.
        setFlag(kFlagScytheA1);
        playSoundAfter(kSoundScytheSwing, kVoice1, kGoSoundDelay);
        ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(kLungeWait));
        clearFlag(kFlagScytheA1);
    }
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(kVolleyWait));
    // kFlagScytheA2 stays up after the volleys and is cleared only when the attack starts again.
    setFlag(kFlagScytheA2);
    {
        const IceSceneContext* context = IceSSceneContext::current();
        const IceSceneTaskRoot* layer = context != nullptr ? context->getLayer(kShotLayer) : nullptr;
        // The last swing sounds only if anything is still on the shot layer; any shot there
        // counts, not just scythes.
        if (layer != nullptr && !layer->getChildren().empty())
        {
            playSoundAfter(kSoundScytheSwing, kVoice1, 0.0f);
        }
    }
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(kLungeWait));
    (void)playMotionIndex(cBs09Names::kBackScythe, true);
    ICE_CO_CALL(&cBs09::seqEndWait, new IceCoArgs);
    (void)playMotionIndex(cBs09Names::kStayCrescent, true);
    // Both scythe attacks lead on to DisasterJavelin through a fresh moon shuffle and the opening
    // of choice 2's phase.
    startSelectAttack(2);
    ICE_CO_END();
    ICE_CO_FINISH();
}

cBs09::ScytheRecord cBs09::arcRecord(int32_t i, int32_t startBit, int32_t releaseBit)
{
    const IceVector3 camera = cBsKit::cameraPos();
    // i & 7 wraps onto the eight end points, which are given from the screen's lower-left corner
    // (the camera minus 200 and 120).
    const auto& end = kArcEnds[static_cast<size_t>(i & 7)];
    ScytheRecord record;
    record.mode = kScytheModeB;
    record.position = getScytheSpawnPos(i);
    record.b.startBit = startBit;
    record.b.releaseBit = releaseBit;
    record.b.endX = camera.x - 200.0f + end[0];
    record.b.endY = camera.y - 120.0f + end[1];
    return record;
}

bool cBs09::CrescentSizeB(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    clearFlag(kFlagScytheB6);
    clearFlag(kFlagScytheB7);
    clearFlag(kFlagScytheB8);
    clearFlag(kFlagScytheB9);
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(kScytheBStartWait));
    (void)playMotionIndex(cBs09Names::kAttackScythe2, true);
    for (int32_t i = 0; i < kFanCount; ++i)
    {
        // Fans 0-3 take bits 7 and 9, and fans 4-7 take bits 6 and 8, so the two halves of the fan
        // start and let go on separate signals.
        ScytheRecord record = arcRecord(i, i < 4 ? 7 : 6, i < 4 ? 9 : 8);
        record.b.releaseDistance = kReleaseDistance;
        record.b.releaseTime = kReleaseTime;
        (void)cEshBs09CrescentSize::create(this, record);
    }
    playSoundAfter(kSoundScythes, kVoice3, 0.0f);
    // The volley, signal and pair waits are all picked by game type.
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(cBsKit::byGameType(kVolleyBWaits)));
    // The B signals rise in the order 6, 7, 8, 9, each followed by a swing sound kGoSoundDelay
    // later; none is lowered until the attack starts again.
    setFlag(kFlagScytheB6);
    playSoundAfter(kSoundScytheSwing, kVoice1, kGoSoundDelay);
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(cBsKit::byGameType(kSignalBWaits)));
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(cBsKit::byGameType(kPairBWaits)));
    setFlag(kFlagScytheB7);
    playSoundAfter(kSoundScytheSwing, kVoice1, kGoSoundDelay);
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(cBsKit::byGameType(kSignalBWaits)));
    // The second volley sweeps on 8 and 9; its release (bit 10) never comes.
    for (int32_t i = 0; i < kFanCount; ++i)
    {
        (void)cEshBs09CrescentSize::create(this, arcRecord(i, i < 4 ? 9 : 8, 10));
    }
    playSoundAfter(kSoundScythes, kVoice3, 0.0f);
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(cBsKit::byGameType(kVolleyBWaits)));
    // Bit 8 both lets go of the first volley's fans 4-7 and starts the second volley's fans 4-7;
    // bit 9 does the same for fans 0-3.
    setFlag(kFlagScytheB8);
    playSoundAfter(kSoundScytheSwing, kVoice1, kGoSoundDelay);
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(cBsKit::byGameType(kSignalBWaits)));
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(cBsKit::byGameType(kPairBWaits)));
    setFlag(kFlagScytheB9);
    playSoundAfter(kSoundScytheSwing, kVoice1, kGoSoundDelay);
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(cBsKit::byGameType(kSignalBWaits)));
    (void)playMotionIndex(cBs09Names::kBackScythe2, true);
    ICE_CO_CALL(&cBs09::seqEndWait, new IceCoArgs);
    (void)playMotionIndex(cBs09Names::kStayCrescent, true);
    startSelectAttack(2);
    ICE_CO_END();
    ICE_CO_FINISH();
}

bool cBs09::DisasterJavelin(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The impact flag from an earlier round is lowered before the holes open.
    clearFlag(kFlagBeamImpact);
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(kJavelinStartWait));
    (void)playMotionIndex(cBs09Names::kAttackJavelin, true);
    // Warm holes open in pairs of rows: 0-1 now, 2-3 after kJavelinFirstWait, and 4-5 after
    // kJavelinSecondWait.
    openWarmHole(0);
    openWarmHole(1);
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(kJavelinFirstWait));
    (void)playMotionIndex(cBs09Names::kAttackJavelin2, true);
    openWarmHole(2);
    openWarmHole(3);
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(kJavelinSecondWait));
    openWarmHole(4);
    openWarmHole(5);
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(kJavelinLastWait));
    // Enters SatelliteForce directly, without a moon shuffle or opening.
    ICE_ENTER_STATE(&cBs09::SatelliteForce);
    ICE_CO_FINISH();
}

bool cBs09::SatelliteForce(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float elapsed = 0.0f;
        float angle = 0.0f;
        float step = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(kSatelliteStartWait));
    (void)playMotionIndex(cBs09Names::kChargeSatellite, true);
    frameSound(kSoundCharge, kVoice3, kChargeSoundInterval);
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(kSatelliteChargeFrames));
    // Ends the looping charge sound that frameSound started.
    killTaskGroup(kGroupSound);
    playSoundAfter(kSoundSatellite, kVoice1, 0.0f);
    // The sweep starts on the far side and turns toward the player's.
    if (getDirectionToPlayer() == 1)
    {
        lo->angle = kSatelliteAngleLeft;
        lo->step = -kSatelliteTurn;
    }
    else
    {
        lo->angle = kSatelliteAngleRight;
        lo->step = kSatelliteTurn;
    }
    // The aim is set before satelliteBoot starts, so its first beam already has a direction.
    mSatelliteAim = IceVector3(std::cos(lo->angle * kDegrees), std::sin(lo->angle * kDegrees), 0.0f);
    (void)playMotionIndex(cBs09Names::kAttackSatellite, true);
    // Fires until killTaskGroup(kGroupSatellite) below, reading mSatelliteAim for each shot.
    launchCoroutine(&cBs09::satelliteBoot, new IceCoArgs, kGroupSatellite);
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(kSatelliteAimWait));
    // elapsed counts time while the angle counts updates: at a time step of 2 the sweep lasts just
    // as long but makes half the turns.
    for (lo->elapsed = 0.0f; lo->elapsed < kSatelliteSweepFrames;)
    {
        // One turn an update, whatever the time step.
        lo->angle += lo->step;
        lo->elapsed += getTimeStep();
        mSatelliteAim = IceVector3(std::cos(lo->angle * kDegrees), std::sin(lo->angle * kDegrees), 0.0f);
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(kSatelliteEndWait));
    // Firing goes on through kSatelliteEndWait and stops here.
    killTaskGroup(kGroupSatellite);
    (void)playMotionIndex(cBs09Names::kBackSatellite, true);
    ICE_CO_CALL(&cBs09::seqEndWait, new IceCoArgs);
    (void)playMotionIndex(cBs09Names::kStayHalfMoon, true);
    clearFlag(kFlagBeamImpact);
    // Moonfall comes only below kMoonFallVitalShare of the maximum vital: at 40 of 100 it runs
    // only if the share is above 0.4. A maximum of 0 or less always returns to stay.
    if (getMaxVital() <= 0 ||
        static_cast<float>(getVital()) / static_cast<float>(getMaxVital()) >= kMoonFallVitalShare)
    {
        ICE_ENTER_STATE(&cBs09::stay);
    }
    startSelectAttack(3);
    ICE_CO_END();
    ICE_CO_FINISH();
}

bool cBs09::satelliteBoot(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // No beam is fired while frozen; firing resumes once thawed.
        while (isFrozen())
        {
            ICE_CO_YIELD();
        }
        {
            cEshBs09Beam::Record record;
            record.start = getCenter();
            // aim is a point one unit from start along mSatelliteAim, which gives the beam's
            // direction.
            record.aim = record.start + mSatelliteAim;
            record.speed = cEshBs09Satellite::kSpeed;
            (void)cEshBs09Satellite::create(this, record);
        }
        playSoundAfter(kSoundPellet, kVoice3, 0.0f);
        // The wait plus the extra yield put at least one update between beams, even with a zero
        // gap.
        ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(kSatelliteGap));
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs09::Moonfall(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t fade = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Lowered here, and raised only after the moon is ready and the wait picked by game type has
    // passed.
    clearFlag(kFlagMoonFalling);
    (void)playMotionIndex(cBs09Names::kChargeWingBeam, true);
    frameSound(kSoundCharge, kVoice3, kChargeSoundInterval);
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(kWingChargeFrames));
    killTaskGroup(kGroupSound);
    // The moon is made as the charge ends and the streams begin.
    createMoon();
    (void)playMotionIndex(cBs09Names::kChargeMoonFall1, true);
    // One stream coroutine per row, starting from a point offset from the boss and turning through
    // the row's three angles.
    for (const MoonFallRow& row : kMoonFallRows)
    {
        launchCoroutine(&cBs09::moonFallBoot,
                        new IceCoArgsmoonFallBoot(getPos() + IceVector3(row.dx, row.dy, 0.0f), row.a0, row.a1, row.a2),
                        kGroupMoonFall);
    }
    frameSound(kSoundStreams, kVoice1, kStreamSoundInterval);
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(kStreamFrames));
    killTaskGroup(kGroupSound);
    // The streams and their sound both end after kStreamFrames.
    killTaskGroup(kGroupMoonFall);
    (void)playMotionIndex(cBs09Names::kChargeMoonFall2, true);
    // A moon that is gone, or was never made, counts as ready and as burst and over: the attack then goes
    // on to wait for it to be gone, which it is.
    while (getMoon() != nullptr && !getMoon()->isReady())
    {
        ICE_CO_YIELD();
    }
    if (getMoon() != nullptr)
    {
        ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(cBsKit::byGameType(kMoonReadyWaits)));
        // dead lowers this again.
        setFlag(kFlagMoonFalling);
        (void)playMotionIndex(cBs09Names::kAttackMoonFall, true);
        while (getMoon() != nullptr && !getMoon()->isBursting())
        {
            ICE_CO_YIELD();
        }
    }
    if (getMoon() != nullptr)
    {
        // kMoonFallIn plays here and is paired with kMoonFallOut once the burst is over.
        playRoomSequence(kMoonFallIn);
        // The fade motions are taken as kFadeCount consecutive indices from kAttackMoonFallFade0.
        // They play upward as the burst starts and back down after it ends, kFadeFrames each.
        for (lo->fade = 0; lo->fade < kFadeCount; ++lo->fade)
        {
            (void)playMotionIndex(cBs09Names::kAttackMoonFallFade0 + lo->fade, true);
            ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(kFadeFrames));
        }
        // Holds on the last fade step until the burst ends.
        while (getMoon() != nullptr && getMoon()->isBursting())
        {
            ICE_CO_YIELD();
        }
        playRoomSequence(kMoonFallOut);
        for (lo->fade = kFadeCount - 1; lo->fade >= 0; --lo->fade)
        {
            (void)playMotionIndex(cBs09Names::kAttackMoonFallFade0 + lo->fade, true);
            ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(kFadeFrames));
        }
    }
    // Whatever path was taken, the attack leaves only once the moon is gone.
    while (getMoon() != nullptr)
    {
        ICE_CO_YIELD();
    }
    (void)playMotionIndex(cBs09Names::kBackMoonFall, true);
    ICE_CO_CALL(&cBs09::seqEndWait, new IceCoArgs);
    (void)playMotionIndex(cBs09Names::kStayFullMoon, true);
    ICE_ENTER_STATE(&cBs09::stay);
    ICE_CO_FINISH();
}

bool cBs09::moonFallBoot(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float elapsed = 0.0f;
        // timer starts at kStreamGap, so the first beam goes out on the first update; after each
        // beam it restarts from 0, and any time over the gap is dropped.
        float timer = kStreamGap;
        float t = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsmoonFallBoot);
    for (;;)
    {
        lo->elapsed += getTimeStep();
        lo->timer += getTimeStep();
        // For kStreamHold the stream keeps angle a0; after that, t rises by kStreamTurn each
        // update, not by the time step, and stops at 1, which is angle a2.
        if (lo->elapsed > kStreamHold)
        {
            lo->t = std::min(lo->t + kStreamTurn, 1.0f);
        }
        if (lo->timer > kStreamGap)
        {
            const float angle = streamAngle(args->a0, args->a1, args->a2, lo->t) * kDegrees;
            cEshBs09Beam::Record record;
            record.start = args->start;
            // aim is one unit from start in the stream's current direction.
            record.aim = args->start + IceVector3(std::cos(angle), std::sin(angle), 0.0f);
            record.speed = cEshBs09MoonFallBeam::kSpeed;
            (void)cEshBs09MoonFallBeam::create(this, record);
            lo->timer = 0.0f;
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs09::dead(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setBossStateDying();
    clearFlag(kFlagMoonFalling);
    // The white flash in runs before anything is cleared.
    ICE_CO_CALL(&cBs09::flashWhiteIn, new IceCoArgsflashWhite(kDeathFlashFrames));
    // At full white every shot and warm hole ends, and the boss is home.
    (void)playMotionIndex(cBs09Names::kDeadReaction, true);
    // kFlagClearShots is up only between full white and the flash out, while the boss goes back to
    // mHomePos and the satellite and stream coroutines are ended.
    setFlag(kFlagClearShots);
    setPos(mHomePos);
    killTaskGroup(kGroupSatellite);
    killTaskGroup(kGroupMoonFall);
    ICE_CO_CALL(&cBs09::flashWhiteOut, new IceCoArgsflashWhite(kDeathFlashFrames));
    clearFlag(kFlagClearShots);
    // Used up: the set layer does not place the boss again.
    setFinished();
    // Without a player the normal death runs.
    if (cPlWork::isTorhavenAlone(cPlWork::getPlayerLink()))
    {
        ICE_CO_CALL(&cBs09::deadEx, new IceCoArgs);
    }
    else
    {
        ICE_CO_CALL(&cBs09::deadNormal, new IceCoArgs);
    }
    setBossStateDefeated();
    // Without a stage event, the boss asks for its own end.
    if (getStageEvent() == nullptr)
    {
        // No event to answer and to remove the boss: it goes by itself.
        requestEnd();
        ICE_CO_END();
    }
    // Waits for the event to handle the defeat, then marks its death demo as both started and done
    // in the same update.
    while (isBossStateNot(cStageEvent::kBossDefeatHandled))
    {
        ICE_CO_YIELD();
    }
    if (cStageEvent* event = getStageEvent())
    {
        event->setBossState(cStageEvent::kBossDeathDemo);
        event->setBossState(cStageEvent::kBossDeathDemoDone);
    }
    // The stage event removes the boss.
    for (;;)
    {
        // Yields until the stage event removes the boss.
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs09::deadNormal(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (cStageEvent* event = getStageEvent())
    {
        // Player input is locked for the normal death; deadEx unlocks it instead.
        event->setInputLock(true);
    }
    if (sApplication* app = sApplication::instance())
    {
        // The music fades out with a time of 0.
        app->fadeOutBgm(0.0f);
    }
    (void)playMotionIndex(cBs09Names::kDead1, true);
    ICE_CO_CALL(&cBs09::seqEndWait, new IceCoArgs);
    // After Dead1 ends, a further kDeathFallWait passes before the wings burst.
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(kDeathFallWait));
    // One wing piece per offset in kWingBursts, measured from the boss's position.
    for (const auto& offset : kWingBursts)
    {
        (void)cEffBs09WingPiece::create(*this, getPos() + IceVector3(offset[0], offset[1], 0.0f));
    }
    playActionSound(kSoundWingBurstA, kVoice1);
    playActionSound(kSoundWingBurstB, kVoice3);
    (void)playMotionIndex(cBs09Names::kDead2, true);
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(kWingBurstWait));
    (void)playMotionIndex(cBs09Names::kDead3, true);
    if (cStageEvent* event = getStageEvent())
    {
        event->unlockStageClearAchievement();
    }
    // The collapse sound repeats until the Dead3 motion ends.
    frameSound(kSoundCollapse, kVoice1, kCollapseSoundInterval);
    ICE_CO_CALL(&cBs09::seqEndWait, new IceCoArgs);
    killTaskGroup(kGroupSound);
    if (cStageEvent* event = getStageEvent())
    {
        event->cameraShake(kSinkShake, kSinkShakeFrames);
    }
    // The camera shake comes with a rumble that repeats for kRumbleFrames.
    frameSound(kSoundRumble, kVoice1, kRumbleInterval);
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(kRumbleFrames));
    killTaskGroup(kGroupSound);
    // kFlagDeathDone marks the end of the normal death.
    setFlag(kFlagDeathDone);
    ICE_CO_FINISH();
}

bool cBs09::deadEx(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (cStageEvent* event = getStageEvent())
    {
        // Input stays open, because the player must walk in and strike.
        event->setInputLock(false);
    }
    {
        const cPlWork::Link player = cPlWork::getPlayerLink();
        // Sub-weapon, character change and pause are shut off for the finishing blow.
        cPlWork::disableSubWeapon(player);
        cPlWork::lockCharacterChange(player);
        cPlWork::disablePause(player);
    }
    (void)playMotionIndex(cBs09Names::kChargeWingBeam, true);
    frameSound(kSoundCharge, kVoice3, kChargeSoundInterval);
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(kWingChargeFrames));
    killTaskGroup(kGroupSound);
    (void)playMotionIndex(cBs09Names::kChargeMoonFall1, true);
    createMoon();
    // The streams keep one direction: each turns through its first angle.
    for (const MoonFallRow& row : kMoonFallRows)
    {
        launchCoroutine(&cBs09::moonFallBoot,
                        new IceCoArgsmoonFallBoot(getPos() + IceVector3(row.dx, row.dy, 0.0f), row.a0, row.a0, row.a2),
                        kGroupMoonFall);
    }
    frameSound(kSoundStreams, kVoice1, kStreamSoundInterval);
    // Near enough, the player's attack becomes the finishing slash; the request lasts one frame, so it is
    // made again every frame until the slash is done.
    for (;;)
    {
        {
            cPlBase* player = cPlWork::getPlayerLink().get();
            // Leaves the loop once the player is in the finishing slash.
            if (player != nullptr && (player->moveFlags & cPlBase::kMoveFinishingSlash) != 0)
            {
                break;
            }
            // Only the distance on x counts.
            if (player != nullptr && std::fabs(getPos().x - player->getBodyCenter().x) < kCutReach)
            {
                player->controlFlags |= cPlBase::kControlFinishingBlow;
            }
        }
        ICE_CO_YIELD();
    }
    // The cutting effect's link is what the wait below polls.
    mCuttingLink = cEffBs09Cutting::create(this);
    playActionSound(kSoundCutA, kVoice1);
    playActionSound(kSoundCutB, kVoice3);
    playActionSound(kSoundCutC, kVoice4);
    killTaskGroup(kGroupMoonFall);
    killTaskGroup(kGroupSound);
    setFlag(kFlagCut);
    // Shots clear and the whole boss is hidden; its two halves take over, each driven by its own
    // deadCutting coroutine.
    setFlag(kFlagClearShots);
    getSeq().setVisible(false);
    // Side 0 is the left half, side 1 the right.
    launchCoroutine(&cBs09::deadCutting, new IceCoArgsdeadCutting(0), kGroupTablePostProc);
    launchCoroutine(&cBs09::deadCutting, new IceCoArgsdeadCutting(1), kGroupTablePostProc);
    if (sApplication* app = sApplication::instance())
    {
        app->fadeOutBgm(0.0f);
    }
    if (cStageEvent* event = getStageEvent())
    {
        event->unlockStageClearAchievement();
    }
    // The halves slide after kCutSlideWait; deadEx then waits for the cutting effect to go.
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(kCutSlideWait));
    setFlag(kFlagHalvesSlide);
    // Waits for the cutting effect to end before the last two waits.
    while (mCuttingLink.get() != nullptr)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(kCutAfterWait));
    ICE_CO_CALL(&cBs09::waitProc, new IceCoArgswaitProc(kCutLastWait));
    if (cStageEvent* event = getStageEvent())
    {
        // The camera moves to a fixed point at kCutCameraRate.
        event->setCameraTarget(IceVector3(kCutCameraX, kCutCameraY, 0.0f), true);
        event->setCameraFollowRate(kCutCameraRate);
    }
    ICE_CO_FINISH();
}

bool cBs09::deadCutting(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float elapsed = 0.0f;
        float offset = 0.0f;
        float velocity = 0.0f;
        float acceleration = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsdeadCutting);
    {
        // Any non-zero side counts as the right half.
        TitleUtil::cObjSeq& half = mHalves[args->side != 0 ? 1 : 0];
        TitleUtil::cObjSeq::cSetArgs set;
        set.osbName = kSpriteFile;
        set.owner = this;
        set.layer = kDrawLayer;
        set.bindHits = true;
        // If the half cannot be set up, it is neither played nor shown, and the coroutine goes on.
        if (half.setWithHit(set))
        {
            (void)half.play(cBs09Names::kMotions[args->side != 0 ? cBs09Names::kDeadSpR : cBs09Names::kDeadSpL], true);
            half.setVisible(true);
        }
    }
    while (!hasFlag(kFlagHalvesSlide))
    {
        ICE_CO_YIELD();
    }
    {
        // The left half drops, the right one rises.
        const float sign = args->side != 0 ? 1.0f : -1.0f;
        // The right half (sign +1) starts kHalfJump up and glides upward, and the left half
        // mirrors it downward; the acceleration opposes the glide, so it slows.
        lo->offset = sign * kHalfJump;
        lo->velocity = sign * kHalfGlideSpeed;
        lo->acceleration = -sign * kHalfGlideDeceleration;
        mHalves[args->side != 0 ? 1 : 0].setPos(IceVector3(0.0f, lo->offset, 0.0f));
    }
    for (lo->elapsed = 0.0f; lo->elapsed < kHalfGlideFrames;)
    {
        {
            const float dt = getTimeStep();
            lo->elapsed += dt;
            // A constant-acceleration step. Example with a jump of 8, a speed of 2, a deceleration
            // of 0.1 and a step of 1: the right half goes 8, 9.95, 11.8, with speeds 2, 1.9, 1.8.
            lo->offset += lo->velocity * dt + lo->acceleration * dt * dt * 0.5f;
            lo->velocity += lo->acceleration * dt;
            mHalves[args->side != 0 ? 1 : 0].setPos(IceVector3(0.0f, lo->offset, 0.0f));
        }
        ICE_CO_YIELD();
    }
    // After the glide, the half stays at its last offset.
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs09::DeadDemoFunc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsDeadAt);
    ICE_CO_FINISH();
}

namespace
{
// The types, sounds and used sheets for cUnitSheets::kBs09; the sound list also holds the warm
// hole's, the javelin's and the moon's sounds.
constexpr uint32_t kBs09Types[] = {cBs09::kType};
constexpr uint32_t kBs09Sounds[] = {
    cBs09::kSoundScythes,     cBs09::kSoundScytheSwing, cBs09::kSoundCharge,        cBs09::kSoundSatellite,
    cBs09::kSoundPellet,      cBs09::kSoundStreams,     cBs09::kSoundWingBurstA,    cBs09::kSoundWingBurstB,
    cBs09::kSoundCollapse,    cBs09::kSoundRumble,      cBs09::kSoundCutA,          cBs09::kSoundCutB,
    cBs09::kSoundCutC,        cBs09::kSoundMoonA,       cBs09::kSoundMoonB,         cBs09::kSoundWingsA,
    cBs09::kSoundWingsB,      cBs09::kSoundWarp,        cEffBs09WarmHole::kSoundOpen,
    cEshBs09DisasterJavelin::kSoundLand, cEshBs09DisasterJavelin::kSoundShatter, cEshBs09Moon::kSoundLand,
    cEshBs09Moon::kSoundBurst};
// Boss 9 also needs the common boss sheet.
constexpr const cUnitSheet* kBs09Uses[] = {&cUnitSheets::kBossBase};
} // namespace

const cUnitSheet cUnitSheets::kBs09 = {"boss 9", kBs09Types, kBs09Sounds, kBs09Uses, {}};

/*
 * Runs all of boss 2's shots in one class. The kind, stored in the work's creation flags, selects
 * a row of kRows giving its hit parameter, move body, layers, first motion, an optional set-up
 * method called at the end of construction, its coroutine and its way of ending. create() builds
 * the shot and attaches it to the row's scene layer. main() then launches the kind coroutine in
 * the action group, next to postProc, which moves the shot each frame, and bossDieCheck. Kind
 * coroutines finish by starting actionDead through startDisappear, and each owner read goes
 * through owner(), which turns null once the boss is gone or ending.
 */
#include "game/boss/boss02/cEshBs02.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "game/boss/boss02/cBs02.h"
#include "game/boss/boss02/cEffBs02BrokenPiece.h"
#include "game/framework/cScene.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/sApplication.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

/// Ends the running kind coroutine by starting the shot's end (which stops it).
#define ICE_ESH_BS02_DEAD()                                                                                  \
    do                                                                                                       \
    {                                                                                                        \
        (void)startDisappear(&cEshBs02::actionDead);                                                         \
        ICE_CO_GUARD();                                                                                      \
        ICE_CO_END();                                                                                        \
    } while (0)

namespace
{
// Used as a motion channel's duration, so a velocity set with it never runs out.
constexpr float kEndless = std::numeric_limits<float>::max();
constexpr cActWork::ViewRect kViewRect = {0, 0, 32, 32};
// Multiplying degrees by this gives radians: 90 * kDegrees is about 1.5708.
constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

using Row = cEshBs02::KindRow;
using End = cEshBs02::cEnd;
using namespace cBs02Names;

constexpr int32_t kShotLayer = cEshWork::kLayer;
constexpr int32_t kFxLayer = cEshBs02::kEffectSceneLayer;
constexpr int32_t kNoHit = cEshBs02::kNoHit;

// clang-format off
const std::array<Row, cEshBs02::kKindCount> kRows = {{
    // hit   body                    scene      draw                          motion            set-up                          coroutine             end         boss   broken
    {172, &cEshBs02::kShellBody,  kShotLayer, cEshBs02::kDrawLayer,        kWaterShell1,     &cEshBs02::setUpLaser,       &cEshBs02::laser,     End::kShell, true,  true},
    {173, &cEshBs02::kIcicleBody, kShotLayer, cEshBs02::kIcicleDrawLayer,  kIcicleAppear,    &cEshBs02::setUpIcicle,      &cEshBs02::icicles,   End::kIce,   true,  false},
    {174, nullptr,                kShotLayer, cEshBs02::kDrawLayer,        kWaveM,           &cEshBs02::setUpSplash,      &cEshBs02::splashe,   End::kPlain, false, false},
    {kNoHit, nullptr,             kShotLayer, cEshBs02::kDrawLayer,        kWaveM,           &cEshBs02::setUpSplashDummy, &cEshBs02::splashe,   End::kPlain, false, false},
    {175, &cEshBs02::kStoneBody,  kShotLayer, cEshBs02::kStoneDrawLayer,   kFallStone1,      &cEshBs02::setUpDebris,      &cEshBs02::debris,    End::kStone, true,  true},
    {176, nullptr,                kShotLayer, cEshBs02::kDrawLayer,        kShockwave,       nullptr,                     &cEshBs02::shock,     End::kPlain, false, false},
    {177, &cEshBs02::kRondoBody,  kShotLayer, cEshBs02::kDrawLayer,        kWaterShellAppear, &cEshBs02::setUpRondo,      &cEshBs02::rondo,     End::kShell, true,  true},
    {kNoHit, &cEshBs02::kHalfBody, kShotLayer, cEshBs02::kHalfDrawLayer,   kSplitAParts,     &cEshBs02::setUpHafeBody,    &cEshBs02::hafeBody,  End::kPlain, false, false},
    {kNoHit, nullptr,             kFxLayer,   cEshBs02::kDrawLayer,        kBloodEff,        nullptr,                     &cEshBs02::blood,     End::kPlain, false, false},
    {kNoHit, nullptr,             kFxLayer,   cEshBs02::kDrawLayer,        kMiniBlood,       &cEshBs02::setUpBloodS,      &cEshBs02::splashe,   End::kPlain, false, false},
    {175, &cEshBs02::kStoneBody,  kShotLayer, cEshBs02::kStoneDrawLayer,   kFallStone3,      &cEshBs02::setUpDebrisEff,   &cEshBs02::debris,    End::kPlain, false, false},
}};
// clang-format on

/// The kinds that hide until their coroutine shows them.
bool startsHidden(int32_t kind)
{
    // Shock waves and blood call setVisible(true) as the first step of their coroutines.
    return kind == cEshBs02::kShock || kind == cEshBs02::kBlood;
}
} // namespace

const cEshBs02::KindRow* cEshBs02::row(int32_t kind)
{
    // Callers must check for null: construction, main and actionDead each handle an unknown kind.
    return kind >= 0 && kind < kKindCount ? &kRows[static_cast<size_t>(kind)] : nullptr;
}

cHitWork* cEshBs02::partnerOf(const IceHitRecord& record)
{
    // Assumes the other side's params, when present, are a cHitParams.
    const auto* params = static_cast<const cHitParams*>(record.other.params);
    return params != nullptr ? params->getWork() : nullptr;
}

cEshBs02* cEshBs02::create(const Desc& desc)
{
    // An unknown kind is still built, under cEshWork's own layer; main ends it in its first frame.
    const KindRow* r = row(desc.kind);
    auto* shot = new cEshBs02(desc);
    // The shot is returned only when attaching succeeds.
    return attachToLayerOrFree(shot, r != nullptr ? r->sceneLayer : kLayer) ? shot : nullptr;
}

// mParamByte truncates the float parameter, so 1.5f gives 1. Shock waves and stones read this byte
// as an index.
cEshBs02::cEshBs02(const Desc& desc)
    : cEshWork(static_cast<uint32_t>(desc.kind), desc.ownerIndex, 1), mLabel("main"), mParam(desc.param),
      mParamByte(static_cast<uint8_t>(desc.param))
{
    // These steps apply to every kind, including an unknown one, which stops after them.
    mOwner = desc.owner;
    mSeq = createObjSeq(kSpriteFile);
    mSeq->setLayer(kDrawLayer);
    bindObjSeqHits(*mSeq);
    setTypeIndex(kTypeIndex);
    setViewRect(&kViewRect);
    setCenterOffset(IceVector3());
    setPos(desc.position);
    setFlipOnTurn(true);
    setDirection(desc.direction);
    const KindRow* r = row(desc.kind);
    if (r == nullptr)
    {
        return;
    }
    // kNoHit kinds have the active hit bit cleared. Other kinds get their parameter id and the bit
    // set.
    if (r->hitParamId == kNoHit)
    {
        clearHitFlags(kHitActive);
    }
    else
    {
        setParamId(r->hitParamId);
        setHitFlags(getHitFlags() | kHitActive);
    }
    if (r->body != nullptr)
    {
        setMoveBody(*r->body);
    }
    // Replaces the kDrawLayer set above with the kind's own layer, for example 7 for stones.
    mSeq->setLayer(r->drawLayer);
    // The set-up below may replace this motion, as splashes and stones do.
    playMotion(r->motion);
    if (startsHidden(desc.kind))
    {
        setVisible(false);
    }
    // Runs last because set-ups read what was set before: throwArc uses the facing, and
    // setUpBloodS reads the position.
    if (r->setUp != nullptr)
    {
        (this->*(r->setUp))();
    }
}

cBs02* cEshBs02::owner() const
{
    cBs02* o = mOwner.get();
    // A boss that has asked to end counts as gone, so every caller treats it as absent.
    return o != nullptr && !o->isEndRequested() ? o : nullptr;
}

void cEshBs02::playMotion(int32_t index)
{
    // An index outside the table is ignored and nothing plays.
    if (index >= 0 && index < kMotionCount)
    {
        (void)playShotSeq(mSeq, mLabel, kMotions[static_cast<size_t>(index)]);
    }
}

bool cEshBs02::isMotionDone() const
{
    return isShotSeqEnded(mSeq);
}

void cEshBs02::playActionSound(uint32_t sound, uint32_t flags)
{
    // The player handle is dropped, so the sound cannot be stopped from here.
    IceSSoundEng::IcePlayer::SPtr dropped;
    playSound(dropped, sound, flags, 0.0f, static_cast<int32_t>(kGroupAction));
}

// ---- Set-ups ----

void cEshBs02::setUpLaser()
{
    // Pixels a second are turned into pixels a step: 400 * 1 / 60 gives about 6.67 at time step 1.
    // mParam goes straight into cos and sin.
    const float speed = kShellSpeed * getTimeStep() / 60.0f;
    // Constant velocity: no acceleration and no end.
    setMotionChannel(IceObjMotion::kPosX, speed * std::cos(mParam), 0.0f, kEndless);
    setMotionChannel(IceObjMotion::kPosY, speed * std::sin(mParam), 0.0f, kEndless);
    startChkDieScreenOut();
}

void cEshBs02::setUpIcicle()
{
    // The platform shape is installed but stays off until the icicle lands (see icicles).
    setObjAdjust(kIcicleShape, kIcicleAttribute);
    enableObjAdjust(false);
}

void cEshBs02::setUpSplash()
{
    // kSplashMotions {7, 8, 8} picks wave_M for the first game type and wave_L for the others.
    playMotion(cBsKit::byGameType(kSplashMotions));
}

void cEshBs02::setUpSplashDummy()
{
    // The harmless splash only makes the sound; its row has no hit.
    playActionSound(kSoundSplash, 0x8001);
}

void cEshBs02::throwArc(float across, float drop, float gravity)
{
    // t is the time to fall `drop` from rest: drop 200 at g 0.2268 gives sqrt(1763.7), about 42
    // frames. across / t then covers `across` pixels in that time, for example 48 / 42, about 1.14
    // pixels a frame.
    const float t = std::sqrt(2.0f * drop / gravity);
    setMotionChannel(IceObjMotion::kPosX, (across / t) * -facingSign(), 0.0f, kEndless);
    setMotionChannel(IceObjMotion::kPosY, 0.0f, -gravity, kEndless);
}

void cEshBs02::setUpDebris()
{
    const cBs02::Screen s = cBs02::screen();
    // A parameter up to 1 throws the stone 48 pixels, and a larger one drops it straight. The drop
    // ends at minY + kStoneFloor, the height where debris stops. A byte of 1 picks the second
    // stone motion.
    throwArc(mParam <= 1.0f ? kStoneThrow : 0.0f, s.maxY - (s.minY + kStoneFloor), kGravity);
    playMotion(mParamByte == 1 ? kFallStone2 : kFallStone1);
}

void cEshBs02::setUpDebrisEff()
{
    const cBs02::Screen s = cBs02::screen();
    sApplication* app = sApplication::instance();
    // Throws between 2 and 47 pixels; with no application it throws 2.
    const float across = static_cast<float>((app != nullptr ? app->random() : 0u) % 46u + 2u);
    throwArc(across, s.maxY - (s.minY + kStoneFloor), kGravity);
    playMotion(mParamByte == 1 ? kFallStone4 : kFallStone3);
}

void cEshBs02::placeOnRing(const IceVector3& center)
{
    const float a = mAngle * kDegrees;
    // Angle 0 sits at radius to the right of the centre, and angles grow toward +y.
    setPos(IceVector3(center.x + mRadius * std::cos(a), center.y + mRadius * std::sin(a), 0.0f));
}

void cEshBs02::setUpRondo()
{
    // The ring, not the motion channels, places a rondo shell, so any movement is stopped. Radius
    // and angle are set again when circling begins.
    getMotion().stopMove();
    mRadius = kRondoRadius;
    mAngle = mParam;
    if (owner() != nullptr)
    {
        placeOnRing(getOwnerRondoCenter());
    }
}

void cEshBs02::setUpHafeBody()
{
    // 16 * time step pixels a frame at -0.349 radians, which is 340 degrees: forward and slightly
    // downward.
    const float speed = kHalfSpeed * getTimeStep();
    setMotionChannel(IceObjMotion::kPosX, speed * std::cos(kHalfAngle), 0.0f, kEndless);
    setMotionChannel(IceObjMotion::kPosY, speed * std::sin(kHalfAngle), 0.0f, kEndless);
    setTimeScale(kSlowMotion);
}

void cEshBs02::setUpBloodS()
{
    const IceVector3 at = getPos();
    // Raises the drop by the parameter in pixels; a negative value lowers it.
    setPos(IceVector3(at.x, at.y + mParam, at.z));
}

// ---- Owner ----

IceVector3 cEshBs02::getOwnerRondoCenter()
{
    const cBs02* o = owner();
    return o != nullptr ? o->getRondoCenter() : getPos();
}

bool cEshBs02::isPassedBySweep()
{
    const cBs02* o = owner();
    if (o == nullptr)
    {
        // Without a boss the icicle asks to end. Answering false keeps its wait loop yielding
        // until it is removed.
        requestEnd();
        return false;
    }
    if (!o->actFlags().has(cBs02Flags::kSweep))
    {
        return false;
    }
    const float x = getPos().x;
    // The sweep counts only while the kSweep flag is set. Side 0 counts the shot as passed when it
    // lies left of the aim x, and any other side when it lies right of it.
    return o->getSide() != 0 ? o->getLaserAimX() < x : x < o->getLaserAimX();
}

bool cEshBs02::isPassedByOwner()
{
    cBs02* o = owner();
    if (o == nullptr)
    {
        return false;
    }
    const float x = getPos().x;
    const float ownerX = o->getPos().x;
    // Side 0 counts the shot as passed when it lies left of the owner. The test is strict, so
    // equal x is not passed.
    return o->getSide() != 0 ? ownerX < x : ownerX > x;
}

// ---- Hits ----

bool cEshBs02::acceptsRemoveRequest()
{
    const sApplication* app = sApplication::instance();
    cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    const cTaskCamera* camera = scene != nullptr ? scene->getCamera() : nullptr;
    // Without an application, scene or camera, the request is accepted.
    return camera == nullptr || !camera->isClearOnAreaChange();
}

bool cEshBs02::isAlwaysHit(const IceHitRecord& record)
{
    const cHitWork* partner = partnerOf(record);
    // Only rondo shells qualify, and only against a partner that exists and is not the player.
    return getShotKind() == kRondo && partner != nullptr && partner->getType() != kKindPlayer;
}

bool cEshBs02::consumeOnHit(bool /*newContact*/)
{
    // Only a rondo shell is used up by a hit: it starts its end and reports true.
    if (getShotKind() != kRondo)
    {
        return false;
    }
    (void)startDisappear(&cEshBs02::actionDead);
    return true;
}

bool cEshBs02::reactToDamage(const IceHitRecord& /*record*/, bool /*newContact*/, HitResult& /*result*/)
{
    const KindRow* r = row(static_cast<int32_t>(getShotKind()));
    // Per the table, only the laser, the large stone and the rondo shell are broken by damage. The
    // answer is always false.
    if (r != nullptr && r->brokenByDamage)
    {
        (void)startDisappear(&cEshBs02::actionDead);
    }
    return false;
}

bool cEshBs02::isLoudShellEnd() const
{
    const KindRow* r = row(static_cast<int32_t>(getShotKind()));
    // Only the laser and the rondo shell have the shell ending, and it is loud unless endSilently
    // ran.
    return r != nullptr && r->end == cEnd::kShell && mSilentEnd == 0;
}

void cEshBs02::endSilently()
{
    // The flag is set before actionDead starts, so its isLoudShellEnd check already reads it.
    mSilentEnd = 1;
    requestEnd();
    (void)startDisappear(&cEshBs02::actionDead);
}

// ---- Coroutines ----

bool cEshBs02::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        const KindRow* r = row(static_cast<int32_t>(getShotKind()));
        if (r == nullptr)
        {
            // Kinds outside 0 to 10 log, turn hits off and end without launching anything.
            std::fprintf(stderr, "game: boss 2 shot of kind %u: there are only kinds 0-10; the shot ends.\n",
                         getShotKind());
            clearHitFlags(kHitActive);
            requestEnd();
            ICE_CO_END();
        }
        // Emptying both groups first means only this kind coroutine runs in kGroupAction.
        killTaskGroup(kGroupAction);
        killTaskGroup(kGroupActionHelpers);
        launchCoroutine(r->run, new IceCoArgs, kGroupAction);
        launchCoroutine(&cEshBs02::postProc, new IceCoArgs, kGroupTablePostProc);
        launchCoroutine(&cEshBs02::bossDieCheck, new IceCoArgs, kGroupTablePostProc);
    }
    // main only idles; the launched coroutines do the work.
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshBs02::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // The work's own post-process advances the animator; its move of the frame is made here.
        movePosWithParams(getMotion().getDelta(), getMoveBody(), false, false);
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshBs02::bossDieCheck(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        const KindRow* r = row(static_cast<int32_t>(getShotKind()));
        // Only laser, icicle, large stone and rondo shell follow the boss; for the others this
        // coroutine ends at once.
        if (r == nullptr || !r->endsWithBoss)
        {
            ICE_CO_END();
        }
    }
    for (;;)
    {
        {
            const cBs02* o = owner();
            // The boss's dying flag starts the shot's own end on the first frame it is seen.
            if (o != nullptr && o->actFlags().has(cBs02Flags::kDying))
            {
                (void)startDisappear(&cEshBs02::actionDead);
                ICE_CO_END();
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshBs02::actionDead(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Hits go off and movement stops before any ending effect, so the remains neither hurt nor
    // drift.
    clearHitFlags(kHitActive);
    getMotion().stopMove();
    {
        const KindRow* r = row(static_cast<int32_t>(getShotKind()));
        const cEnd end = r != nullptr ? r->end : cEnd::kPlain;
        const IceVector3 at = getPos();
        // Stones burst from the shot's spot, thrown along (0, 1) at speed 8. Ice bursts 8 pixels
        // higher, along (0, 5). Small stones (kDebrisEff) have the plain end and break into
        // nothing.
        if (end == cEnd::kStone)
        {
            (void)cEffBs02BrokenPiece::create(at, getPlacement(), cEffBs02BrokenPiece::kStone,
                                              IceVector3(0.0f, 1.0f, 0.0f), 8.0f);
        }
        else if (end == cEnd::kIce)
        {
            playActionSound(kSoundIcicleBreak, 0x8003);
            (void)cEffBs02BrokenPiece::create(IceVector3(at.x, at.y + 8.0f, at.z), getPlacement(),
                                              cEffBs02BrokenPiece::kIce, IceVector3(0.0f, 5.0f, 0.0f), 8.0f);
        }
    }
    // A loud shell end holds the shot until water_shellend has played through.
    if (isLoudShellEnd())
    {
        playActionSound(kSoundShellEndA, 0x8004);
        playActionSound(kSoundShellEndB, 0x8001);
        playMotion(kWaterShellEnd);
        while (!isMotionDone())
        {
            ICE_CO_YIELD();
        }
    }
    // Finished, hidden and asked to end, then one yield before the coroutine closes.
    setFinished();
    setVisible(false);
    requestEnd();
    ICE_CO_YIELD();
    ICE_CO_FINISH();
}

bool cEshBs02::laser(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Besides the map, damage and the boss's death also end a laser.
    while (!isBlockedByMap())
    {
        ICE_CO_YIELD();
    }
    ICE_ESH_BS02_DEAD();
    ICE_CO_FINISH();
}

bool cEshBs02::icicles(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Icicle order: appear, hang for kIcicleShowWait, wait for the sweep, wait the game type's
    // delay (120, 70 or 70 frames), fall, land as a platform, rest, then wait for the boss to
    // pass.
    while (!isMotionDone())
    {
        ICE_CO_YIELD();
    }
    playMotion(kIcicle);
    ICE_CO_CALL(&cEshBs02::waitProc, new IceCoArgswaitProc(kIcicleShowWait));
    while (!isPassedBySweep())
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&cEshBs02::waitProc, new IceCoArgswaitProc(cBsKit::byGameType(kIcicleDelays)));
    playMotion(kIcicleFall);
    // Accelerates from rest to cover 50 pixels downward in 21 frames. Being endless, it keeps
    // falling past that until the map blocks it.
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate + IceObjMotion::kMoveEndless,
                          kIcicleFallDistance, kIcicleFallFrames);
    while (!isBlockedByMap())
    {
        ICE_CO_YIELD();
    }
    playActionSound(kSoundIcicleLand, 0x8001);
    getMotion().stopMove();
    playMotion(kIcicleStay);
    // The platform exists only between landing and the boss passing.
    enableObjAdjust(true);
    ICE_CO_CALL(&cEshBs02::waitProc, new IceCoArgswaitProc(kIcicleRest));
    while (!isPassedByOwner())
    {
        ICE_CO_YIELD();
    }
    enableObjAdjust(false);
    ICE_ESH_BS02_DEAD();
    ICE_CO_FINISH();
}

bool cEshBs02::splashe(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Shared by splashes, the harmless splash and small blood: each ends when its motion has
    // played once.
    while (!isMotionDone())
    {
        ICE_CO_YIELD();
    }
    ICE_ESH_BS02_DEAD();
    ICE_CO_FINISH();
}

bool cEshBs02::debris(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            const cBs02::Screen s = cBs02::screen();
            const float y = getPos().y;
            // Stones start behind the room on layer 7 and come to the front (layer 16) once 64
            // pixels below the screen's top.
            if (y <= s.maxY - kStoneFrontBelowTop)
            {
                mSeq->setLayer(kDrawLayer);
            }
            // The same height that throwArc aimed the drop at.
            if (y <= s.minY + kStoneFloor)
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    // Only large stones hide, make a harmless splash (its sound) and wait 60 frames before
    // bursting. Small stones burst at once.
    if (getShotKind() == kDebris)
    {
        setVisible(false);
        getMotion().stopMove();
        (void)createSplash(getPos(), getPlacement(), 0.0f, kSplashDummy, getDirection());
        ICE_CO_CALL(&cEshBs02::waitProc, new IceCoArgswaitProc(kAfterSplashWait));
    }
    ICE_ESH_BS02_DEAD();
    ICE_CO_FINISH();
}

bool cEshBs02::shock(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setVisible(true);
    playMotion(kShockwave);
    // At time step 1 the timer reads 1, then 0, then -1, so the next wave comes on the third pass.
    lo->timer = kShockDelay;
    for (;;)
    {
        lo->timer -= getTimeStep();
        if (lo->timer < 0.0f)
        {
            break;
        }
        ICE_CO_YIELD();
    }
    // Bytes 0 and 1 each spawn the next wave 16 pixels behind, against the facing, carrying byte +
    // 1. Byte 2 spawns none, so a chain started at 0 has three waves.
    if (mParamByte < kShockChain - 1)
    {
        const IceVector3 at = getPos();
        (void)createShock(IceVector3(at.x - kShockSpacing * facingSign(), at.y, at.z), owner(), getDirection(),
                          getPlacement(), static_cast<float>(mParamByte + 1));
    }
    while (!isMotionDone())
    {
        ICE_CO_YIELD();
    }
    ICE_ESH_BS02_DEAD();
    ICE_CO_FINISH();
}

bool cEshBs02::rondo(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float age = 0.0f;
        uint8_t circling = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (!isMotionDone())
    {
        ICE_CO_YIELD();
    }
    // After the appear motion the shell idles as water_shell1, and rondoWait switches it to
    // water_shell2 when the boss charges.
    playMotion(kWaterShell1);
    killTaskGroup(kGroupRondoWait);
    launchCoroutine(&cEshBs02::rondoWait, new IceCoArgs, kGroupRondoWait);
    // A shell needs its boss to circle about: one whose boss has gone ends without a sound. It circles from
    // the frame its boss starts to move.
    for (;;)
    {
        {
            const cBs02* o = owner();
            if (o == nullptr)
            {
                endSilently();
                ICE_CO_GUARD();
                ICE_CO_END();
            }
            // Circling starts the first frame kRondoMoving is seen, from radius 64 and the start
            // angle.
            if (lo->circling == 0 && o->actFlags().has(cBs02Flags::kRondoMoving))
            {
                lo->circling = 1;
                mRadius = kRondoRadius;
                mAngle = mParam;
            }
            if (lo->circling != 0)
            {
                // During the finish shot the ring widens 3 pixels a frame. From 64 the radius
                // passes 420 after 119 widenings (421), so at time step 1 the shell ends on about
                // the 120th frame, well before age 300.
                if (o->isRondoFinishShot())
                {
                    lo->age += getTimeStep();
                    if (lo->age >= kRondoMaxAge || mRadius > kRondoMaxRadius)
                    {
                        endSilently();
                        ICE_CO_GUARD();
                        ICE_CO_END();
                    }
                    mRadius += kRondoSpread * getTimeStep();
                }
                mAngle += kRondoTurn * getTimeStep() * facingSign();
                // Turns 2 degrees a frame with the facing. The two loops keep the angle in (0,
                // 360].
                while (mAngle >= 360.0f)
                {
                    mAngle -= 360.0f;
                }
                while (mAngle <= 0.0f)
                {
                    mAngle += 360.0f;
                }
                placeOnRing(o->getRondoCenter());
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshBs02::rondoWait(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            const cBs02* o = owner();
            // Without a boss the helper ends without switching the motion.
            if (o == nullptr)
            {
                ICE_CO_END();
            }
            if (o->actFlags().has(cBs02Flags::kRondoCharging))
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    playMotion(kWaterShell2);
    ICE_CO_FINISH();
}

bool cEshBs02::hafeBody(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = kHalfBloodPeriod;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // A wall before the screen's edge ends the flight as the edge does: it would never reach it.
    while (getPos().x <= cBs02::screen().maxX - kHalfEdge && isWallLeft() == 0 && isWallRight() == 0)
    {
        // A blood drop every kHalfBloodPeriod (3) frames while it flies.
        lo->timer -= getTimeStep();
        if (lo->timer <= 0.0f)
        {
            lo->timer = kHalfBloodPeriod;
            (void)createBloodS(getPos(), owner(), getDirection(), getPlacement(), 0.0f);
        }
        ICE_CO_YIELD();
    }
    // Logs only when a wall, not the edge, stopped the flight.
    if (isWallLeft() != 0 || isWallRight() != 0)
    {
        std::fprintf(
            stderr,
            "game: boss 2's half body met a wall at x %.0f before the screen's edge; it bursts there.\n",
            static_cast<double>(getPos().x));
    }
    {
        // Blood goes 32 pixels ahead, with the half-body pieces scattered from the spot at speed 2
        // with no direction.
        const IceVector3 at = getPos();
        (void)createBlood(IceVector3(at.x + kHalfEdge, at.y, at.z), owner(), getDirection(), getPlacement(), 0.0f);
        (void)cEffBs02BrokenPiece::create(at, getPlacement(), cEffBs02BrokenPiece::kHalfBody, IceVector3(), 2.0f);
    }
    ICE_ESH_BS02_DEAD();
    ICE_CO_FINISH();
}

bool cEshBs02::blood(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Blood was hidden at creation; it shows here and ends after one playing.
    setVisible(true);
    playMotion(kBloodEff);
    while (!isMotionDone())
    {
        ICE_CO_YIELD();
    }
    ICE_ESH_BS02_DEAD();
    ICE_CO_FINISH();
}

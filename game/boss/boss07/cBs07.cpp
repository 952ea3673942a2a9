/*
 * Runs boss 7 as a cBsCommonBaseWork driven by coroutines. app hides it, waits for the intro,
 * drops it into view, plays the appearance and a back jump toward the right screen edge, announces
 * its appearance, waits for the fight, and then enters stay, which leads into atkEarth. Coroutines
 * launched in app run the stone rain and camera shake while their status-B bits hold, and chkDie
 * turns the killed bit into the atkGroundCross state. Freezing picks wall or floor motions from
 * the on-wall bit and ties into the lightning window. The file also builds the boss's unit sheet
 * from its type, every sound hash it uses and the sheets it draws on.
 */
#include "game/boss/boss07/cBs07.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "game/boss/cBsKit.h"
#include "game/boss/cBsMove.h"
#include "game/boss/cBsQuake.h"
#include "game/enemy/cEmKit.h"
#include "game/framework/cScene.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"

#include <initializer_list>
#include <limits>
#include <span>
#include <vector>

namespace
{
constexpr float kEndless = std::numeric_limits<float>::max();
constexpr cActWork::ViewRect kViewRect = {0, 32, 64, 64};
} // namespace

IceSetObjInfo cBs07::typeRow()
{
    return makeRow<cBs07>();
}

const cBsCommonBaseWork::cParamRow cBs07::kParams = {.hitParamId = kHitParamId,
                                                     .spriteFile = iBs07Owner::kSpriteFile,
                                                     .moveBody = kMoveBody,
                                                     .viewRect = kViewRect,
                                                     .initialDirection = 0};

cBs07::cBs07(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
             uint32_t spawnParam)
    : cBsCommonBaseWork(pos, flags, p1, p2, p3, spawnParam, kMotions.data(),
                        static_cast<int>(kMotions.size()), kParams)
{
    // Its leaps along the actor's curves outrun the default vertical speed limit of a move.
    setSpeedLimitY(kSpeedLimitY);
}

cBs07::~cBs07()
{
    // Whenever the boss is destroyed while a scene runs, the scene's time scale goes back to 1.
    if (const sApplication* app = sApplication::instance())
    {
        if (cScene* scene = app->getCurrentScene())
        {
            scene->setTimeScale(1.0f);
        }
    }
}

// ---- Parameter getters ----

int32_t cBs07::getTypeIndex()
{
    // Game type 0 uses the normal type index; any other type uses the hard one.
    return cBsKit::gameType() == 0 ? kTypeIndex : kHardTypeIndex;
}

// ---- Hits and freeze ----

void cBs07::onKilled(const LastHit& lastHit)
{
    // kKilled makes the kill pass to the base class only once, however many lethal hits arrive.
    if (mStatusA.has(cBs07Status::kKilled))
    {
        return;
    }
    mStatusA.set(cBs07Status::kKilled);
    cBsCommonBaseWork::onKilled(lastHit);
}

void cBs07::makeFreezeInfo(FreezeParams& record)
{
    const bool onWall = mStatusB.has(cBs07Status::kOnWall);
    // The on-wall bit chooses the wall freeze and thaw motions and the wall ice; otherwise the
    // floor set is used.
    const uint32_t freeze = kMotions[onWall ? kFrozenWall0 : kFrozen0];
    const uint32_t thaw = kMotions[onWall ? kFrozenWall1 : kFrozen1];
    captureFreezeState(record, cEmKit::makeFreezeBlock(getSeq(), freeze, thaw, onWall ? kWallIce : kFloorIce));
    setFrozenVulnerable(true);
    // The body attribute is zeroed while frozen.
    record.bodyAttribute = 0;
    // A freeze inside the lightning window marks the lightning as over; endFreeze clears that mark
    // and fires lightning when the window is still open.
    if (mStatusA.has(cBs07Status::kLightningWindow))
    {
        mStatusA.set(cBs07Status::kLightningOver);
    }
}

void cBs07::endFreeze(FreezeParams& record)
{
    cBsCommonBaseWork::endFreeze(record);
    if (mStatusA.has(cBs07Status::kLightningWindow))
    {
        mStatusA.clear(cBs07Status::kLightningOver);
        fireLightning();
    }
}

// ---- Operations ----

void cBs07::setSeqLayer(int32_t layer)
{
    if (IceObjSeq* seq = getSeq().getObjSeq())
    {
        seq->setLayer(layer);
    }
}

float cBs07::groundUnder(const IceVector3& at)
{
    return cEmKit::groundUnder(*this, at, kMoveBody);
}

IceVector3 cBs07::roomPosition(int32_t index, float raise)
{
    const sApplication* app = sApplication::instance();
    // Indices outside 0 to kCentreSpot fall back to spot 0. Example: screen left 0 and spot.x 100
    // give x = 100.
    const cSpot& spot = kRoomPositions[index >= 0 && index <= kCentreSpot ? static_cast<size_t>(index) : 0];
    const float left = app != nullptr ? app->getScreenMinX() : 0.0f;
    const float bottom = app != nullptr ? app->getScreenMinY() : 0.0f;
    return IceVector3(left + spot.x, bottom + raise + spot.y, 0.0f);
}

cActWork::IceCoArgsbezier2Curve* cBs07::curveTo(const IceVector3& control, const IceVector3& end, float frames,
                                               bool passThrough)
{
    // New arguments are built for each call, starting at the current position, and handed to an
    // ICE_CO_CALL.
    auto* args = new IceCoArgsbezier2Curve;
    args->p0 = getPos();
    args->control = control;
    args->p2 = end;
    args->duration = frames;
    args->passThrough = passThrough;
    return args;
}

cBsMove::IceCoArgshermite* cBs07::descent()
{
    const IceVector3 from = getPos();
    const IceVector3 to(from.x, from.y - kDescent, from.z);
    // A straight drop of kDescent pixels over kDescentFrames, with zero tangents at both ends.
    return new cBsMove::IceCoArgshermite(cBsMove::cPoint{}, from, 0.0f, to, 0.0f, kDescentFrames);
}

cActWork::IceCoArgsbezier2Curve* cBs07::appearJump()
{
    const sApplication* app = sApplication::instance();
    const IceVector3 at = getPos();
    // The target lies kBackJumpInside in from the screen's right edge, or from the boss's own x
    // without an application. The control point sits halfway there, raised by kBackJumpRise.
    const float targetX = (app != nullptr ? app->getScreenMaxX() : at.x) - kBackJumpInside;
    const IceVector3 control(at.x + (targetX - at.x) * 0.5f, at.y + kBackJumpRise, at.z);
    // The landing height is the ground under the start point, not under the target.
    return curveTo(control, IceVector3(targetX, groundUnder(at), 0.0f), kBackJumpFrames, false);
}

void cBs07::dropStone(const IceVector3& point)
{
    IceTSharedPointer<cBrokenPiece> stone(new cBrokenPiece(point, getPlacement()));
    // A stone that set up no pieces is never attached to the effect layer.
    if (!stone->getPieces().empty())
    {
        (void)stone->attachToEffectLayer();
    }
}

cBs07::cBrokenPiece::cBrokenPiece(const IceVector3& point, uint32_t spawnParam) : cEffBrokenPiece(spawnParam)
{
    cEffBrokenPiece::Desc desc;
    desc.count = 1;
    desc.spriteSet = iBs07Owner::kSpriteFile;
    desc.motions = kStoneMotions;
    desc.position = point;
    desc.jitterX = kStoneJitter;
    desc.jitterY = kStoneJitter;
    desc.gravity = IceVector3(0.0f, kStoneGravity, 0.0f);
    desc.cullDistance = kStoneCull;
    desc.life = -1.0f;
    desc.mode = kModeBounceOnce;
    desc.mirrorX = 1;
    desc.bounceSpeed = kStoneBounce;
    // With zero speed and zero spread the stone only falls under gravity, offset by the jitter.
    Scatter scatter;
    scatter.direction = IceVector3(0.0f, 1.0f, 0.0f);
    scatter.speed = 0.0f;
    scatter.spread = 0.0f;
    scatter.speedVariance = 0.0f;
    scatter.reflect = false;
    scatter.normal = IceVector3(0.0f, 1.0f, 0.0f);
    (void)setup(desc, scatter);
}

// ---- Coroutines ----

bool cBs07::initSetting(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The boss starts invisible, without hits, with both motion channels held at zero, at its
    // centre x kHiddenAbove under the screen's top edge, on the hidden draw layer.
    setVisible(false);
    clearHitFlags(kHitActive);
    setMotionChannel(IceObjMotion::kPosX, 0.0f, 0.0f, kEndless);
    setMotionChannel(IceObjMotion::kPosY, 0.0f, 0.0f, kEndless);
    {
        const sApplication* app = sApplication::instance();
        const float top = app != nullptr ? app->getScreenMaxY() : getPos().y;
        setPos(IceVector3(getCenterPos().x, top - kHiddenAbove, getPos().z));
    }
    setSeqLayer(kHiddenDrawLayer);
    ICE_CO_FINISH();
}

bool cBs07::chkPlReady(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (!cBsKit::bossStateReached(cStageEvent::kBossIntro))
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs07::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The post coroutines are launched before the intro wait, so the rain, shake and death watch
    // already poll their bits during it.
    ICE_CO_CALL(&cBs07::initSetting, new IceCoArgs);
    {
        auto* rain = new cBsQuake::IceCoArgsstoneRain;
        // The lambdas capture this and read the status bits each time they are polled.
        rain->holds = [this] { return mStatusB.has(cBs07Status::kStonesFalling); };
        rain->drop = [this](const IceVector3& at) { dropStone(at); };
        rain->spanLeft = kStoneSpanLeft;
        rain->spanWidth = kStoneSpanWidth;
        launchCoroutine(&cBs07::stoneRain, rain, kGroupPostProc);
        auto* shake = new cBsQuake::IceCoArgsquakeShake;
        shake->holds = [this] { return mStatusB.has(cBs07Status::kCameraShaking); };
        shake->amplitude = kShakeAmplitude;
        shake->frames = kShakeFrames;
        launchCoroutine(&cBs07::quakeShake, shake, kGroupPostProc);
        launchCoroutine(&cBs07::chkDie, new IceCoArgs, kGroupPostProc);
    }
    ICE_CO_CALL(&cBs07::chkPlReady, new IceCoArgs);

    setVisible(true);
    addHitFlags(kHitActive);
    (void)playMotionIndex(kAppear1, true);
    ICE_CO_CALL(&cBs07::hermite, descent());
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(kAppearWait));
    (void)playMotionIndex(kAppear2, true);
    seAppear();
    ICE_CO_CALL(&cBs07::seqEndWait, new IceCoArgs);
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(kAppearWait));

    (void)playMotionIndex(kBackJump, true);
    // The boss faces direction 1 and moves to the fight layer before the jump.
    setDirection(1);
    setSeqLayer(kFightDrawLayer);
    ICE_CO_CALL(&cBs07::bezier2Curve, appearJump());
    (void)playMotionIndex(kSquat, true);
    seLand();
    ICE_CO_CALL(&cBs07::seqEndWait, new IceCoArgs);
    (void)playMotionIndex(kStay, true);
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(kAfterLandingWait));

    // The appearance is announced first; the stay state begins only once the stage event reaches
    // the fight.
    setBossStateAppear();
    while (!cBsKit::bossStateReached(cStageEvent::kBossFight))
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cBs07::stay);
    ICE_CO_FINISH();
}

bool cBs07::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Movement by the animator runs only while the falling bit is set.
        if (mStatusB.has(cBs07Status::kFalling))
        {
            moveByAnimator(*this);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs07::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(values().stayWait));
    ICE_ENTER_STATE(&cBs07::atkEarth);
    ICE_CO_FINISH();
}

bool cBs07::chkDie(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (!mStatusA.has(cBs07Status::kKilled))
    {
        ICE_CO_YIELD();
    }
    // Hits go off before startState replaces whatever state is running with atkGroundCross.
    clearHitFlags(kHitActive);
    startState(&cBs07::atkGroundCross);
    ICE_CO_FINISH();
}

bool cBs07::dead(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setFinished();
    ICE_CO_CALL(&cBs07::CommonDead, new IceCoArgsDeadAt(IceVector3(0.0f, 0.0f, 0.0f)));
    // requestEnd is followed by one yield, so the request is issued before the coroutine finishes.
    requestEnd();
    ICE_CO_YIELD();
    ICE_CO_FINISH();
}

bool cBs07::DeadDemoFunc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsDeadAt);
    // Boss 7 has no death demo of its own, but the demo's state stands for one frame: written and replaced
    // within a frame, the stage event would never see it.
    ICE_CO_YIELD();
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kBs07Types[] = {cBs07::kType};
// Gathers the hash of every sound in the listed tables, in table order; duplicates are kept.
std::vector<uint32_t> bs07Sounds()
{
    std::vector<uint32_t> out;
    for (std::span<const iBs07Owner::cSound> sounds :
         {std::span<const iBs07Owner::cSound>(cBs07::kAppearSounds), std::span<const iBs07Owner::cSound>(cBs07::kLandSounds),
          std::span<const iBs07Owner::cSound>(cBs07::kEarthSounds), std::span<const iBs07Owner::cSound>(cBs07::kNeedleShotSounds),
          std::span<const iBs07Owner::cSound>(cBs07::kBreakStandbySounds),
          std::span<const iBs07Owner::cSound>(cBs07::kBreakTickSounds), std::span<const iBs07Owner::cSound>(cBs07::kFallSounds),
          std::span<const iBs07Owner::cSound>(cBs07::kLightningChargeSounds),
          std::span<const iBs07Owner::cSound>(iBs07Owner::kEarthShotSounds),
          std::span<const iBs07Owner::cSound>(iBs07Owner::kShotASounds),
          std::span<const iBs07Owner::cSound>(iBs07Owner::kNeedleMoveSounds),
          std::span<const iBs07Owner::cSound>(iBs07Owner::kEffectASounds),
          std::span<const iBs07Owner::cSound>(iBs07Owner::kEffectBSounds),
          std::span<const iBs07Owner::cSound>(iBs07Owner::kLightningShotSounds),
          std::span<const iBs07Owner::cSound>(iBs07Owner::kGroundCrossSounds)})
    {
        for (const iBs07Owner::cSound& sound : sounds)
        {
            out.push_back(sound.hash);
        }
    }
    return out;
}
// Built once, during static initialisation.
const std::vector<uint32_t> kBs07Sounds = bs07Sounds();
// Its blocks look and sound as the timed switch blocks do.
constexpr const cUnitSheet* kBs07Uses[] = {&cUnitSheets::kBossBase, &cUnitSheets::kGmk29};
} // namespace

// The sheet names the boss's one type, its gathered sounds and the sheets it uses.
const cUnitSheet cUnitSheets::kBs07 = {"boss 7", kBs07Types, kBs07Sounds, kBs07Uses, {}};

#include "game/boss/boss08/cBs08.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IceSceneContext.h"
#include "game/boss/boss08/cEffBs08.h"
#include "game/boss/boss08/cEshBs08Region.h"
#include "game/enemy/cEmKit.h"
#include "game/event/cEvent08.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cScene.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/sApplication.h"
#include "game/player/cPlWork.h"

#include <cmath>

namespace
{
constexpr cHitWork::MoveBody kMoveBody = {96.0f, 80.0f, 2, 2, 0x28020010u};
constexpr IceObjAdjust::Shape kAdjustShape = {0.0f, 40.0f, 96.0f, 80.0f};
/// No platform body is installed.
constexpr uint32_t kNoAdjust = 0;
const IceVector3 kCenterOffset{0.0f, 48.0f, 0.0f};
constexpr cActWork::ViewRect kViewRect = {0, 0, 96, 80};
const IceVector3 kMoveBodyOffset{0.0f, -1.0f, 0.0f};
/// Below this length a knock direction has none (the attacker stands on the boss).
constexpr float kTinyLength = 1.1920929e-7f;

IceVector3 cameraPos()
{
    const sApplication* app = sApplication::instance();
    return app != nullptr ? app->getCameraPos() : IceVector3();
}

cTaskCamera* sceneCamera()
{
    const sApplication* app = sApplication::instance();
    cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    return scene != nullptr ? scene->getCamera() : nullptr;
}

/// Whether a region shot lives under the shot layer of the current scene.
bool isRegionShotAlive()
{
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

int32_t cBs08::regionPose(int32_t pattern, int32_t colour)
{
    if (pattern < 0 || pattern >= kPatternCount || colour < kRed || colour > kBlue)
    {
        return cBs08Names::kStay;
    }
    return kRegionPoses[static_cast<size_t>(pattern)][static_cast<size_t>(colour)];
}

cBs08::cBs08(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t spawnParam)
    : cBsCommonBaseWork(pos, flags, p1, p2, p3, spawnParam, cBs08Names::kMotions.data(),
                        static_cast<int>(cBs08Names::kMotions.size()))
{
    sApplication* app = sApplication::instance();
    mPatternIndex = (app != nullptr ? app->random(0) : 0u) & kPatternIndexMask;
    launchCoroutine(&cBs08::check, new IceCoArgs, kGroupCheck);
    launchCoroutine(&cBs08::regionSound, new IceCoArgs, kGroupRegionSound);
}

cBs08::~cBs08()
{
    mShellLinks.clear();
}

const cHitWork::MoveBody& cBs08::getMoveBody()
{
    return kMoveBody;
}

const IceObjAdjust::Shape& cBs08::getAdjustShape()
{
    return kAdjustShape;
}

const uint32_t& cBs08::getAdjustAttr()
{
    return kNoAdjust;
}

const IceVector3& cBs08::getCenterOffset()
{
    return kCenterOffset;
}

const cActWork::ViewRect& cBs08::getViewRect()
{
    return kViewRect;
}

const IceVector3& cBs08::getMoveBodyOffset()
{
    return kMoveBodyOffset;
}

// ---- Hits ----

bool cBs08::reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result)
{
    if (result.damage != 0)
    {
        const auto* partnerParams = static_cast<const cHitParams*>(record.other.params);
        cHitWork* attacker = partnerParams != nullptr ? partnerParams->getWork() : nullptr;
        IceVector3 d;
        if (attacker != nullptr)
        {
            d = getPos() - attacker->getPos();
        }
        else if (record.other.box != nullptr)
        {
            d = getPos() - IceVector3(record.other.centerX, record.other.centerY, 0.0f);
        }
        d.z = 0.0f;
        // An attacker exactly on the boss gives no direction: the fallback, as with no attacker at all.
        if (std::sqrt(d.x * d.x + d.y * d.y) < kTinyLength)
        {
            d = IceVector3(getDirection() == 0 ? -1.0f : 1.0f, 0.0f, 0.0f);
        }
        mKnockDir = d.normalized();
    }
    return cActWork::reactToDamage(record, newContact, result);
}

void cBs08::onKilled(const LastHit& lastHit)
{
    if (mKillHandled != 0)
    {
        return;
    }
    mKillHandled = 1;
    setFlag(kFlagKilled);
    clearHitFlags(kHitActive);
    cBsCommonBaseWork::onKilled(lastHit);
}

void cBs08::makeFreezeInfo(FreezeParams& record)
{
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
    mRegionPattern = kPatternSequence[mPatternIndex & kPatternIndexMask];
    mPatternIndex = (mPatternIndex + 1) & kPatternIndexMask;
    return mRegionPattern;
}

void cBs08::playFlashCue()
{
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
        cMissingData::report("cBs08", "sprite set", kSpriteFile, "the boss is not drawn and its motions count as ended");
    }
    {
        const int32_t vital = cBsKit::byGameType(kVitals);
        setVital(vital);
        setMaxVital(vital);
        setVisible(false);
    }
    while (isBossStateNot(cStageEvent::kBossIntro))
    {
        ICE_CO_YIELD();
    }
    setPos(IceVector3(cameraPos().x, kStartY, 0.0f));
    if (IceObjSeq* seq = getSeq().getObjSeq())
    {
        seq->setLayer(getDrawPriority());
    }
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
            camera->setFollowed(this);
            camera->setFollowOffset(kCameraFollowOffset);
            camera->setFixedMode(false);
        }
        mArenaPoint = getPos();
        // Without a player the ground reads the screen's lower edge.
        mArenaPoint.y = cPlWork::findGroundBelow(cPlWork::getPlayerLink());
        const float dy = mArenaPoint.y + kHoverHeight - getPos().y;
        const float frames = kDescentFrames;
        setMotionChannel(IceObjMotion::kPosX, kDescentDriftSpeed, -kDescentDriftSpeed / frames, frames);
        setMotionChannel(IceObjMotion::kPosY, 2.0f * dy / frames, -2.0f * dy / (frames * frames), frames);
    }
    ICE_CO_CALL(&cBs08::waitProc, new IceCoArgswaitProc(kAppearStep));
    for (lo->step = cBs08Names::kAppear0; lo->step <= cBs08Names::kAppear3; ++lo->step)
    {
        (void)playMotionIndex(lo->step, true);
        ICE_CO_CALL(&cBs08::waitProc, new IceCoArgswaitProc(kAppearStep));
    }
    (void)playMotionIndex(cBs08Names::kStay, true);
    while (hasMotionChannel(IceObjMotion::kPosX) || hasMotionChannel(IceObjMotion::kPosY))
    {
        ICE_CO_YIELD();
    }
    if (cTaskCamera* camera = sceneCamera())
    {
        camera->setFollowed(getPlayer());
        camera->setFixedMode(true);
        camera->setPosition(camera->getPosition(), false);
    }
    mHomeY = getPos().y;
    ICE_CO_CALL(&cBs08::waitProc, new IceCoArgswaitProc(kReadyWait));
    setBossStateAppear();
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
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    clearFlag(kFlagMajestyLoop);
    (void)playMotionIndex(regionPose(nextRegionPattern(), getAttackColour()), true);
    ICE_CO_CALL(&cBs08::waitProc, new IceCoArgswaitProc(kStandInAttackFrames));
    ICE_ENTER_STATE(&cBs08::stay);
    ICE_CO_FINISH();
}

bool cBs08::check(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (!hasFlag(kFlagKilled))
    {
        ICE_CO_YIELD();
    }
    startState(&cBs08::death);
    ICE_CO_FINISH();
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
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (cStageEvent* event = getStageEvent())
    {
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
        const IceVector3 camera = cameraPos();
        const IceVector3 p = getPos();
        getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveDecelerate, camera.x - p.x, kLeapFrames);
        getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate + IceObjMotion::kMoveEndless,
                              camera.y + kLeapAboveCamera - p.y, kLeapFrames);
    }
    while (getPos().y < cameraPos().y + kLeapAboveCamera)
    {
        ICE_CO_YIELD();
    }
    setFinished();
    setBossStateDefeated();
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

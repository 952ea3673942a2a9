/*
 * Runs boss 3's death in three stages. First a white flash readies the body and hands and clears
 * the enemy layer. Then the death reaction waits for the gold carpet wave, starts the hands' death
 * and a coin rain, and narrows its safe zone and swings it side to side while the background steps
 * through its stages. Last comes the common death. The rain and release managers are held by weak
 * links and fetched through checked casts, so the zone ramps stop once the rain is gone. The
 * kHandsNotReadied flag carries a deferred hand set-up from the ready step to the reaction.
 */
#include "game/boss/boss03/cBs03.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/world/IceSceneContext.h"
#include "engine/world/IceScroll.h"
#include "game/boss/boss03/cEffBs03CoinRelease.h"
#include "game/boss/boss03/cEffBs03GoldCarpet.h"
#include "game/boss/boss03/cEshBs03Coin.h"
#include "game/boss/boss03/cEshBs03FallCoin.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/sApplication.h"
#include "game/gimmick/cGmkChips.h"

#include <vector>

using namespace cBs03Names;

cEshBs03FallCoinManager* cBs03::getFallCoinManager() const
{
    return dynamic_cast<cEshBs03FallCoinManager*>(mFallCoinLink.get());
}

cEffBs03CoinReleaseManager* cBs03::getCoinReleaseManager() const
{
    return dynamic_cast<cEffBs03CoinReleaseManager*>(mCoinReleaseLink.get());
}

// Without a scene or an enemy layer nothing happens, and only children whose type is kKindEnemy
// are asked to end.
void cBs03::removeLayerEnemies()
{
    const IceSceneContext* context = IceSSceneContext::current();
    const IceSceneTaskRoot* layer = context != nullptr ? context->getLayer(kEnemyLayer) : nullptr;
    if (layer == nullptr)
    {
        return;
    }
    // Collected first: an end request may change the list being walked.
    std::vector<cWork*> enemies;
    for (const auto& child : layer->getChildren())
    {
        auto* work = dynamic_cast<cWork*>(IceTaskNode::dynamicCast(child.get()));
        if (work != nullptr && work->getType() == kKindEnemy)
        {
            enemies.push_back(work);
        }
    }
    for (cWork* enemy : enemies)
    {
        enemy->requestEnd();
    }
}

void cBs03::playBackground(const char* name)
{
    // This does nothing when no map is current.
    if (IceScroll* map = cGmkChips::currentMap())
    {
        map->playSequence(IceNameHash(name));
    }
}

bool cBs03::deadreactionReady(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The flash in is called, so the rest waits for it, and any running coin attack is ended next.
    ICE_CO_CALL(&cBs03::flashWhiteIn, new IceCoArgsflashWhite(kFlashFrames));
    if (cEshBs03CoinManager* attack = getCoinManager())
    {
        attack->requestEnd();
    }
    // The hands are readied now only if the coin phase has marked the fight. Otherwise the flag
    // defers it to deadreaction, which clears it.
    if (mStateFlags.has(cBs03Flags::kFighting))
    {
        deadreactionReadyHand();
    }
    else
    {
        mStateFlags.set(cBs03Flags::kHandsNotReadied);
    }
    ICE_CO_YIELD();
    // After one frame the body takes its death motion and the boss's own sequence is hidden, and
    // enemies are ended before the flash out.
    reqSubObjSeq(cBs03BodyManager::kBody, kDeadReactionBody, true);
    getSeq().setVisible(false);
    removeLayerEnemies();
    ICE_CO_YIELD();
    ICE_CO_CALL(&cBs03::flashWhiteOut, new IceCoArgsflashWhite(kFlashFrames));
    ICE_CO_FINISH();
}

void cBs03::deadreactionReadyHand()
{
    reqSubObjSeq(cBs03BodyManager::kHandR, kLaughHandR, true);
    reqSubObjSeq(cBs03BodyManager::kHandL, kLaughHandL, true);
    setSeqPriority(cBs03BodyManager::kHandR, kHandDrawLayer);
    setSeqPriority(cBs03BodyManager::kHandL, kHandDrawLayer);
    setSubObjPos(cBs03BodyManager::kHandR, IceVector3(-kHandHomeX, kHandHomeY, 0.0f));
    setSubObjPos(cBs03BodyManager::kHandL, IceVector3(kHandHomeX, kHandHomeY, 0.0f));
}

bool cBs03::deadreaction(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setBossStateDying();
    if (mStateFlags.has(cBs03Flags::kHandsNotReadied))
    {
        deadreactionReadyHand();
    }
    mStateFlags.clear(cBs03Flags::kHandsNotReadied);
    // This waits for the carpet's wave to finish, or not at all when there is no carpet.
    while (getGoldCarpet() != nullptr && !getGoldCarpet()->isWaveFinished())
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&cBs03::waitProc, new IceCoArgswaitProc(kReactionDelay));
    // The hands' death runs alongside the rain rather than before it.
    launchCoroutine(&cBs03::subHandDead, new IceCoArgs, kGroupAction);
    reqSubObjSeq(cBs03BodyManager::kBody, kFinalAttackBody1, true);
    // The rain starts with its safe zone centred on the boss at the start width, and mFallCoinLink
    // is set only if its creation succeeded.
    mCoinReleaseLink = cEffBs03CoinReleaseManager::create(this);
    if (cEshBs03FallCoinManager* rain = cEshBs03FallCoinManager::create(this))
    {
        mFallCoinLink = rain;
        rain->setSafeCentre(getPos().x);
        rain->setSafeWidth(kZoneStartWidth);
    }
    // This narrows the zone to the end width; as a call, it holds the reaction until the ramp
    // ends.
    ICE_CO_CALL(&cBs03::fallInvalidAreaSize, new IceCoArgsfallInvalidArea(kZoneEndWidth, kZoneFrames));
    ICE_CO_CALL(&cBs03::waitProc, new IceCoArgswaitProc(kRainStartWait));
    mFallCoinMotion = kFallCoinA1;
    playBackground(kBackgroundStages[0]);
    // Each swing target is taken from the boss's x at that moment: left, right, left, then right
    // over kLastSwingFrames. Each stage advances the fall coin motion by 2 and the background by
    // one stage.
    ICE_CO_CALL(&cBs03::fallInvalidAreaCenter, new IceCoArgsfallInvalidArea(getPos().x - kZoneSwing, kZoneFrames));
    mFallCoinMotion = kFallCoinA1 + 2;
    playBackground(kBackgroundStages[1]);
    reqSubObjSeq(cBs03BodyManager::kBody, kFinalAttackBody1 + 1, true);
    ICE_CO_CALL(&cBs03::fallInvalidAreaCenter, new IceCoArgsfallInvalidArea(getPos().x + kZoneSwing, kZoneFrames));
    mFallCoinMotion = kFallCoinA1 + 4;
    playBackground(kBackgroundStages[2]);
    reqSubObjSeq(cBs03BodyManager::kBody, kFinalAttackBody1 + 2, true);
    ICE_CO_CALL(&cBs03::fallInvalidAreaCenter, new IceCoArgsfallInvalidArea(getPos().x - kZoneSwing, kZoneFrames));
    playCue(*this, kSoundLastStageA, kVoice1);
    playCue(*this, kSoundLastStageB, kVoice4);
    mFallCoinMotion = kFallCoinA1 + 6;
    // From here on neither the boss nor its parts take part in hits.
    setVisible(false);
    if (cBs03BodyManager* manager = getBodyManager())
    {
        manager->setVisible(false);
    }
    playBackground(kBackgroundStages[3]);
    reqSubObjSeq(cBs03BodyManager::kBody, kFinalAttackBody4, true);
    ICE_CO_CALL(&cBs03::fallInvalidAreaCenter,
                new IceCoArgsfallInvalidArea(getPos().x + kZoneSwing, kLastSwingFrames));
    ICE_CO_CALL(&cBs03::waitProc, new IceCoArgswaitProc(kRainEndWait));
    // After the last wait the BGM fades and the release and rain managers are ended; either link
    // may already be empty.
    if (sApplication* app = sApplication::instance())
    {
        app->fadeOutBgm(0.0f);
    }
    for (IceWeakLink<cWork>* link : {&mCoinReleaseLink, &mFallCoinLink})
    {
        if (cWork* work = link->get())
        {
            work->requestEnd();
        }
    }
    ICE_CO_CALL(&cBs03::waitProc, new IceCoArgswaitProc(kFadeWait));
    playBackground(kBackgroundClear);
    ICE_CO_CALL(&cBs03::waitProc, new IceCoArgswaitProc(kClearWait));
    ICE_ENTER_STATE(&cBs03::dead);
    ICE_CO_FINISH();
}

bool cBs03::subHandDead(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    reqSubObjSeq(cBs03BodyManager::kHandR, kDeadReactionHandR, true);
    reqSubObjSeq(cBs03BodyManager::kHandL, kDeadReactionHandL, true);
    // The R hand's remainder is read only after the L hand's wait has passed, and 8 more frames
    // follow before the burst.
    ICE_CO_CALL(&cBs03::waitProc, new IceCoArgswaitProc(remainingOf(cBs03BodyManager::kHandL)));
    ICE_CO_CALL(&cBs03::waitProc, new IceCoArgswaitProc(remainingOf(cBs03BodyManager::kHandR)));
    ICE_CO_CALL(&cBs03::waitProc, new IceCoArgswaitProc(8.0f));
    playCue(*this, kSoundHandBurst, kVoice1);
    {
        // Three coin effects appear at each hand, at the boss position plus the hand offset,
        // mirrored: L at -8, 8, 24 and R at 8, -8, -24.
        const IceVector3 left = getPos() + getSubObjPos(cBs03BodyManager::kHandL);
        for (const float dx : {-8.0f, 8.0f, 24.0f})
        {
            (void)cEffBs03HandDeadCoin::create(this, left + IceVector3(dx, 0.0f, 0.0f));
        }
        const IceVector3 right = getPos() + getSubObjPos(cBs03BodyManager::kHandR);
        for (const float dx : {8.0f, -8.0f, -24.0f})
        {
            (void)cEffBs03HandDeadCoin::create(this, right + IceVector3(dx, 0.0f, 0.0f));
        }
    }
    // Both hands are hidden once their coins have burst out.
    setSeqVisible(cBs03BodyManager::kHandL, false);
    setSeqVisible(cBs03BodyManager::kHandR, false);
    ICE_CO_FINISH();
}

bool cBs03::fallInvalidAreaCenter(IceContext& ctx, IceContext::Stack& st)
{
    return rampZone(ctx, st, true);
}

bool cBs03::fallInvalidAreaSize(IceContext& ctx, IceContext::Stack& st)
{
    return rampZone(ctx, st, false);
}

bool cBs03::rampZone(IceContext& ctx, IceContext::Stack& st, bool centre)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float rate = 0.0f;
        float elapsed = 0.0f;
        float current = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsfallInvalidArea);
    {
        const cEshBs03FallCoinManager* rain = getFallCoinManager();
        // Without a rain manager, or when the frame count is not positive (NaN included), the ramp
        // ends at once.
        if (rain == nullptr || !(args->frames > 0.0f))
        {
            ICE_CO_END();
        }
        lo->current = centre ? rain->getSafeCentre() : rain->getSafeWidth();
        // The ramp is linear: width 200 to 80 over 60 frames gives -2 per frame, multiplied by
        // each step's dt.
        lo->rate = (args->target - lo->current) / args->frames;
    }
    while (lo->elapsed < args->frames)
    {
        {
            cEshBs03FallCoinManager* rain = getFallCoinManager();
            // The rain may end mid-ramp, and the ramp then stops where it is.
            if (rain == nullptr)
            {
                break;
            }
            const float dt = getTimeStep();
            lo->elapsed += dt;
            lo->current += lo->rate * dt;
            if (centre)
            {
                rain->setSafeCentre(lo->current);
            }
            else
            {
                rain->setSafeWidth(lo->current);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs03::dead(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // This marks the boss finished and unlocks the stage clear achievement when there is a stage
    // event. It then runs the common death at the centre and ends itself.
    setFinished();
    if (cStageEvent* event = getStageEvent())
    {
        event->unlockStageClearAchievement();
    }
    ICE_CO_CALL(&cBs03::CommonDead, new IceCoArgsDeadAt(getCenterPos()));
    requestEnd();
    ICE_CO_FINISH();
}

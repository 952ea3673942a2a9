/*
 * Adds the behaviour every enemy shares on top of cActWork. The constructor puts the work on the
 * enemy side, sets its default hit parameter, wince level and freezability, and launches
 * bootCheck. A fatal hit goes onKilled → stop → onDefeated(makeRewardBlock()) → payDefeat →
 * requestEnd. Sounds are routed through isVisible. The remaining methods are helpers that
 * subclasses call about the player and the camera.
 */
#include "game/enemy/cEmWork.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/sApplication.h"
#include "game/framework/sGameManager.h"

#include <cmath>

cEmWork::cEmWork(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t spawnParam)
    : cActWork(flags, p1, p2, p3)
{
    joinEnemySide(kKindEnemy, spawnParam, true);
    setParamId(kDefaultHitParamId);
    setFreezable(true);
    setWinceLevel(kDefaultWinceLevel);
    // bootCheck is launched from the base constructor, so every enemy class gets it without
    // starting it itself.
    launchCoroutine(&cEmWork::bootCheck, new IceCoArgs, kGroupBootCheck);
}

void cEmWork::setTypeIndex(int32_t index)
{
    // The kind is fixed to kKindEnemy, so the index can only select records of that kind.
    loadParams(index, static_cast<int32_t>(kKindEnemy));
}

void cEmWork::playSound(IceSSoundEng::IcePlayer::SPtr& out, uint32_t hash, uint32_t flags, float delay,
                        int32_t group)
{
    // Callers holding the handle must allow it to be empty, because an enemy that is off screen
    // plays nothing.
    if (!isVisible())
    {
        out.reset();
        return;
    }
    cActWork::playSound(out, hash, flags, delay, group);
}

// The last hit is not read, so every fatal hit ends the same way. stop runs first, so the enemy
// has already left the hit pass and stopped moving when rewards are paid.
void cEmWork::onKilled(const LastHit& /*lastHit*/)
{
    stop(0);
    onDefeated(makeRewardBlock());
}

cEmWork::RewardBlock cEmWork::makeRewardBlock() const
{
    RewardBlock block;
    block.secondEffectKind = getSecondEffectKind();
    block.attackerPositionStored = isAttackerPositionStored();
    // rewardsOn is stored as 1 or 0, which matches the block's default of 1.
    block.rewardsOn = isRewardsOn() ? 1 : 0;
    return block;
}

bool cEmWork::isVisible()
{
    // playSound relies on this test, so changing it also changes which enemies can be heard.
    return isPartlyInView(3);
}

void cEmWork::stop(int32_t /*ignored*/)
{
    setFinished();
    getMotion().stopMove();
    clearHitFlags(kHitActive);
}

void cEmWork::finishDefeat()
{
    // This path gives no score, drops no item and shows no death effect.
    stop(0);
    requestEnd();
}

void cEmWork::onDefeated(const RewardBlock& block)
{
    payDefeat(block);
    requestEnd();
}

void cEmWork::payDefeat(const RewardBlock& block)
{
    // With rewardsOn set to 0 there is no score or item, but the ice shatter or death effect still
    // happens.
    if (block.rewardsOn != 0)
    {
        addScore(0, 0);
        dropItem(-1, 1, 0, 0, false);
    }
    // A frozen enemy shatters its ice in place of the death effect. A false return means there was
    // no ice, so the effect plays at the centre instead.
    if (!shatterIceIfFrozen())
    {
        spawnDeadEffect(getHitEffectKind(), getCenterPos());
    }
}

bool cEmWork::isPlayerInReach() const
{
    cEmPlayerView::cView player;
    // A player who is dying or dead never counts as in reach.
    if (!cEmPlayerView::look(player) || !player.active)
    {
        return false;
    }
    const float x = getLocalMatrix().getTranslation().x;
    // Example, facing right (direction 0) at x 100: a body centre at 100 counts as in front
    // because the test is inclusive. A centre at 268 is in reach, but one at 268.5 is not.
    return cEmPlayerView::isInFront(x, getDirection(), true) &&
           std::fabs(player.bodyCenter.x - x) <= kReach;
}

bool cEmWork::removeIfFarFromCamera()
{
    const sApplication* application = sApplication::instance();
    IceVector3 camera;
    // Without an application or camera the enemy is kept and the call answers false, so the next
    // call simply tries again.
    if (application == nullptr || !application->findCameraPos(camera))
    {
        return false;
    }
    const IceVector3 pos = getPos();
    // Either axis alone is enough. The tests are strict: an enemy exactly 400 pixels to the side
    // stays, while one at 401 is ended even when level with the camera.
    if (std::fabs(pos.x - camera.x) > kRemoveDistanceX || std::fabs(pos.y - camera.y) > kRemoveDistanceY)
    {
        requestEnd();
        return true;
    }
    return false;
}

bool cEmWork::bootCheck(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // This check repeats only while a stage event and a player exist and the player's feet stay
    // within kBootClearance on x. As soon as any of these fails, the loop breaks and the check is
    // over for good. An enemy that first appears more than 128 pixels away is never removed by it.
    for (;;)
    {
        {
            // Enemies are made while a stage with a player runs; without either there is nothing to
            // keep clear.
            cEmPlayerView::cView player;
            const cStageEvent* event = getStageEvent();
            if (event == nullptr || !cEmPlayerView::look(player) ||
                std::fabs(player.position.x - getPos().x) > kBootClearance)
            {
                break;
            }
            // Only a stage that is starting but not from a fresh start removes the enemy. In every
            // other case the enemy waits one frame and checks again.
            if (event->getStageState() == cStageEvent::kStageStarting && !event->isFreshStart())
            {
                requestEnd();
                break;
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

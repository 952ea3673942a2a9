/*
 * Holds three coin effects of boss 3. The spout manager waits `kInterval` frames, draws a random
 * angle between `minAngle` and `maxAngle`, and releases one child coin that flies at `kSpeed` from
 * the manager's origin. Each spouted coin is an enemy-side hit that moves at constant velocity
 * until it leaves the view. A hand's coin falls from a world position until it lands, plays its
 * end motion there and ends.
 */
#include "game/boss/boss03/cEffBs03CoinRelease.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "game/actor/cActWork.h"
#include "game/boss/boss03/cBs03.h"
#include "game/boss/boss03/cEshBs03FallCoin.h"
#include "game/boss/cBsKit.h"
#include "game/enemy/shot/cEshWork.h"
#include "game/framework/TitleUtil.h"
#include "game/framework/sApplication.h"

#include <cmath>

// ---- The spout ----

float cEffBs03CoinReleaseManager::minAngle()
{
    // atan2(0.5, 0.2) is about 1.190 rad (68.2°), i.e. 21.8° right of vertical. maxAngle's
    // atan2(0.5, -0.2) is about 1.951 rad (111.8°), the same to the left.
    return std::atan2(0.5f, 0.2f);
}

float cEffBs03CoinReleaseManager::maxAngle()
{
    return std::atan2(0.5f, -0.2f);
}

cEffBs03CoinReleaseManager* cEffBs03CoinReleaseManager::create(cBs03* owner)
{
    if (owner == nullptr)
    {
        return nullptr;
    }
    auto* manager = new cEffBs03CoinReleaseManager(owner);
    // Null when attaching to the layer fails.
    return attachToLayerOrFree(manager, kLayer) ? manager : nullptr;
}

cEffBs03CoinReleaseManager::cEffBs03CoinReleaseManager(cBs03* owner)
    : cEffWork(owner != nullptr ? owner->getPlacement() : 0), mOwner(owner)
{
    // Sits `kRaise` pixels above the boss; without an owner, `kRaise` above the origin.
    setPos((owner != nullptr ? owner->getPos() : IceVector3()) + IceVector3(0.0f, kRaise, 0.0f));
}

bool cEffBs03CoinReleaseManager::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        ICE_CO_CALL(&cEffBs03CoinReleaseManager::waitProc, new IceCoArgswaitProc(kInterval));
        {
            sApplication* app = sApplication::instance();
            // Without an application instance the draw is 0, which gives `minAngle`.
            const float draw = app != nullptr ? app->randomFloat() : 0.0f;
            // Maps a draw in [0, 1] linearly onto the angle range; a draw of 0.5 gives about 1.571
            // rad, straight up.
            release(draw * (maxAngle() - minAngle()) + minAngle());
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cEffBs03CoinReleaseManager::release(float radians)
{
    IceVector3 direction;
    TitleUtil::vecFromAngle(direction, radians);
    auto* coin = new cEffBs03CoinRelease(mOwner.get(), direction * kSpeed);
    // The coin is made a child before `launch`, so its map offset and motion apply in the
    // manager's frame.
    addChildWork(coin, nullptr);
    coin->launch(getPos());
}

// ---- A spouted coin ----

cEffBs03CoinRelease::cEffBs03CoinRelease(cBs03* owner, const IceVector3& velocity)
    : cEffWork(owner != nullptr ? owner->getPlacement() : 0), mOwner(owner), mLabel("main"), mVelocity(velocity)
{
    // Zero in the manager's frame: each coin starts at the manager's position.
    setPos(IceVector3());
    setTypeIndex(kTypeIndex);
    // It hurts the player: on the enemies' side of the hit pass.
    getHitParams().attackGroup = cActWork::kEnemySideHitGroup;
    getHitParams().bodyGroup = cActWork::kEnemySideHitGroup;
    // Turns the hit on with parameter set `kHitParamId` so the coin can damage the player.
    addHitFlags(kHitActive);
    setParamId(kHitParamId);
    setupSeq();
    setViewMargins(kHalfSize, kHalfSize);
    // Ends the coin once `isOutOfView` reports it beyond the view.
    startChkDieScreenOut();
}

cEffBs03CoinRelease::~cEffBs03CoinRelease()
{
    if (IceObjSeq* seq = mSeq.get())
    {
        // Clears the sequence's hit binding so the sequence no longer points at this work.
        seq->setHitBinding(nullptr);
    }
}

void cEffBs03CoinRelease::setupSeq()
{
    mMotion = cEshBs03FallCoin::setupFallingSeq(*this, mOwner.get(), kDrawLayer, mLabel, mSeq);
}

// The coin lives in its manager's frame, but the map is probed in the world: the manager's position is the
// offset of every probe, so the coin meets the chips where it is drawn.
void cEffBs03CoinRelease::launch(const IceVector3& mapOrigin)
{
    setCollisionOffset(mapOrigin);
    // Zero acceleration over an endless duration keeps the coin at its launch velocity.
    setMotionChannel(IceObjMotion::kPosX, mVelocity.x, 0.0f, kEndless);
    setMotionChannel(IceObjMotion::kPosY, mVelocity.y, 0.0f, kEndless);
    // The player handle is not kept; both sounds play on the action group.
    IceSSoundEng::IcePlayer::SPtr dropped;
    playSound(dropped, kSoundA, cBs03::kVoice1, 0.0f, static_cast<int32_t>(kGroupAction));
    playSound(dropped, kSoundB, cBs03::kVoice3, 0.0f, static_cast<int32_t>(kGroupAction));
}

bool cEffBs03CoinRelease::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Replays the falling motion whenever the sequence shows another one, so the coin keeps
        // that motion.
        if (IceObjSeq* seq = mSeq.get(); seq != nullptr && mMotion != 0 && seq->getCurrentHash() != mMotion)
        {
            (void)playShotSeq(seq, mLabel, mMotion);
        }
        // Moves against the map with the coin's body and no ground state.
        movePosWithParams(getMotion().getDelta(), kMoveBody, false, false);
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEffBs03CoinRelease::isOutOfView()
{
    const IceVector3 camera = cBsKit::cameraPos();
    cBs03* owner = mOwner.get();
    const IceVector3 p = getPos() + (owner != nullptr ? owner->getPos() : IceVector3());
    // The view spans camera ±200 in x and ±120 in y. With the camera at x 0 and the coin at x 216,
    // 216 − 200 = 16 ≥ 16, so the coin is out.
    return (camera.x - 200.0f) - p.x >= kHalfSize || p.x - (camera.x + 200.0f) >= kHalfSize ||
           (camera.y - 120.0f) - p.y >= kHalfSize || p.y - (camera.y + 120.0f) >= kHalfSize;
}

// ---- A hand's coin ----

cEffBs03HandDeadCoin* cEffBs03HandDeadCoin::create(cBs03* owner, const IceVector3& position)
{
    auto* coin = new cEffBs03HandDeadCoin(owner, position);
    // Null when attaching to the layer fails.
    return attachToLayerOrFree(coin, kLayer) ? coin : nullptr;
}

cEffBs03HandDeadCoin::cEffBs03HandDeadCoin(cBs03* owner, const IceVector3& position)
    : cEffWork(owner != nullptr ? owner->getPlacement() : 0), mOwner(owner), mLabel("main")
{
    setPos(position);
    if (IceObjSeq* seq = cEshBs03FallCoin::loadCoinSeq(*this, owner, kDrawLayer, false))
    {
        mSeq = seq;
        (void)playShotSeq(seq, mLabel, cBs03Names::partHash(cBs03Names::kWaveDown));
    }
    // y is up, so the negative `kGravity` pulls the coin down from rest.
    setMotionChannel(IceObjMotion::kPosY, 0.0f, kGravity, kEndless);
    // A coin with no floor under it would fall for ever: it goes once it has left the view.
    setViewMargins(kHalfSize, kHalfSize);
    startChkDieScreenOut();
}

bool cEffBs03HandDeadCoin::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Clears any ground state so the fall always runs at least one frame.
    setOnGroundFlag(0);
    while (isOnGroundFlag() == 0)
    {
        movePosWithParams(getMotion().getDelta(), kMoveBody, isOnGroundFlag() != 0, false);
        ICE_CO_YIELD();
    }
    // Stops the fall so the coin stays on the floor during its end motion.
    getMotion().stopMove();
    (void)playShotSeq(mSeq.get(), mLabel, cBs03Names::partHash(cBs03Names::kWaveEnd));
    while (!isShotSeqEnded(mSeq.get()))
    {
        ICE_CO_YIELD();
    }
    // Ends only once the end motion has played out.
    requestEnd();
    ICE_CO_FINISH();
}

/*
 * Boss 3's coin rain: a manager task spawns rows of falling coins around the camera, and each coin
 * falls, collides with the map and bursts when hit. The manager's main coroutine waits
 * kRowInterval, then calls spawnRow. A second coroutine, check, runs in its own group and prunes
 * coin links that no longer resolve, so mCoins holds only live coins. Each coin's constructor
 * loads the boss's part sprites and plays the current falling-coin motion through setupFallingSeq.
 * Its main loop falls until reactToDamage sets mBroken, then spawns pieces and ends.
 */
#include "game/boss/boss03/cEshBs03FallCoin.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "game/boss/boss03/cBs03.h"
#include "game/boss/boss03/cEffBs03CoinBrokenPiece.h"
#include "game/framework/sApplication.h"

#include <cmath>

// ---- The manager ----

cEshBs03FallCoinManager* cEshBs03FallCoinManager::create(cBs03* owner)
{
    if (owner == nullptr)
    {
        return nullptr;
    }
    auto* manager = new cEshBs03FallCoinManager(owner);
    // The manager is attached as a child work of the boss rather than to a layer.
    owner->addChildWork(manager, nullptr);
    return manager;
}

cEshBs03FallCoinManager::cEshBs03FallCoinManager(cBs03* owner)
    : cEshWork(0, owner != nullptr ? owner->getPlacement() : 0, 0), mOwner(owner)
{
    // It draws nothing and takes no part in hits.
    clearHitFlags(kHitActive);
    setPos(IceVector3());
}

cEshBs03FallCoinManager::~cEshBs03FallCoinManager()
{
    // Coins live on the shot layer, not under the manager, so any coin still resolving is ended
    // here explicitly.
    for (IceWeakLink<cEshBs03FallCoin>& link : mCoins)
    {
        if (cEshBs03FallCoin* coin = link.get())
        {
            coin->requestEnd();
        }
    }
    mCoins.clear();
}

bool cEshBs03FallCoinManager::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The first row comes only after the first wait, not at launch.
    launchCoroutine(&cEshBs03FallCoinManager::check, new IceCoArgs, kGroupCheck);
    for (;;)
    {
        ICE_CO_CALL(&cEshBs03FallCoinManager::waitProc, new IceCoArgswaitProc(kRowInterval));
        spawnRow();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshBs03FallCoinManager::check(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Without this pass mCoins would keep one dead link per spawned coin for the whole attack.
        mCoins.remove_if([](const IceWeakLink<cEshBs03FallCoin>& link) { return link.get() == nullptr; });
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cEshBs03FallCoinManager::spawnRow()
{
    sApplication* app = sApplication::instance();
    cBs03* owner = mOwner.get();
    if (app == nullptr || owner == nullptr)
    {
        return;
    }
    const IceVector3 camera = app->getCameraPos();
    // The row's running start height is a three-bit value, 0 to 7.
    uint32_t height = app->random() & 7u;
    for (int32_t column = 0; column < kColumns; ++column)
    {
        // Columns run from camera.x - 200 (column 0) to camera.x + 200 (column 25) in 16-pixel
        // steps.
        const float x = camera.x - kViewHalfWidth + kColumnStep * static_cast<float>(column);
        // With the default width kNoZone the half-width is -0.5, which no distance can be at or
        // under, so no column is skipped; with centre 100 and width 64, columns with x from 68 to
        // 132 are skipped.
        if (std::fabs(x - mSafeCentre) <= mSafeWidth * 0.5f)
        {
            continue;
        }
        // A non-positive chance is used as the value itself, so it always falls at or under the
        // threshold and the column is skipped.
        const float v = mSpawnChance > 0.0f ? app->randomFloat() * mSpawnChance : mSpawnChance;
        if (v <= kSpawnThreshold)
        {
            // Example: chance 1 needs a draw above 0.3; after one coin (0.8) above 0.375; after
            // two (0.64) above about 0.469. A gap restores 1.
            mSpawnChance = 1.0f;
            continue;
        }
        // The height walks by a random amount and wraps to 0..7: from 6, a draw of 5 gives 11 & 7
        // = 3, so y = camera.y + 120 + 16 + 12.
        height = (height + app->random(7)) & 7u;
        const IceVector3 at(x, camera.y + kViewHalfHeight + kStartAbove + kHeightStep * static_cast<float>(height),
                            0.0f);
        auto* coin = new cEshBs03FallCoin(owner, at);
        // Only attached coins are tracked, but the chance below decays either way.
        if (attachToShotLayer(coin))
        {
            mCoins.emplace_back(coin);
        }
        mSpawnChance *= kChanceDecay;
    }
}

// ---- A coin ----

cEshBs03FallCoin::cEshBs03FallCoin(cBs03* owner, const IceVector3& position)
    : cEshWork(0, owner != nullptr ? owner->getPlacement() : 0, 0), mOwner(owner), mLabel("main")
{
    setPos(position);
    setTypeIndex(kTypeIndex);
    setParamId(kHitParamId);
    // Loads the sequence with hit boxes and plays the falling motion; mMotion stays 0 without the
    // boss or the sprite set.
    setupSeq();
    setViewMargins(kHalfSize, kHalfSize);
    // The screen-out check is the one isOutOfView narrows to the bottom edge.
    startChkDieScreenOut();
    setSpeedLimitY(kStepLimit);
    setMoveBody(kMoveBody);
}

cEshBs03FallCoin::~cEshBs03FallCoin()
{
    // Undoes the hit binding made in loadCoinSeq while the sequence still resolves.
    if (IceObjSeq* seq = mSeq.get())
    {
        seq->setHitBinding(nullptr);
    }
}

IceObjSeq* cEshBs03FallCoin::loadCoinSeq(cHitWork& work, cBs03* owner, int32_t drawLayer, bool withHits)
{
    // Without an owner the class's own default sprite file is loaded.
    IceObjSeq* seq = work.createObjSeq(owner != nullptr ? owner->getPartSpriteFile() : cBs03::kPartSpriteFile);
    if (seq == nullptr)
    {
        return nullptr;
    }
    if (withHits)
    {
        work.bindObjSeqHits(*seq);
    }
    seq->setLayer(drawLayer);
    seq->setVisible(true);
    return seq;
}

// The variant's whole part picks the motion of a pair; it stays 0, so the first of each pair plays.
uint32_t cEshBs03FallCoin::setupFallingSeq(cHitWork& work, cBs03* owner, int32_t drawLayer,
                                           const IceVariant& label, IceWeakLink<IceObjSeq>& seq)
{
    seq = loadCoinSeq(work, owner, drawLayer, true);
    if (seq.get() == nullptr)
    {
        return 0;
    }
    // The draw is taken only after the sequence loaded and before the owner test, so the generator
    // advances even when no motion plays.
    if (sApplication* app = sApplication::instance())
    {
        (void)app->random();
    }
    constexpr float kVariant = 0.0f;
    if (owner == nullptr)
    {
        return 0;
    }
    // The motion index is the boss's current falling-coin motion; kVariant adds nothing.
    const uint32_t motion = owner->getPartMotionHash(owner->getFallCoinMotion() + static_cast<int32_t>(kVariant));
    (void)playShotSeq(seq.get(), label, motion);
    return motion;
}

void cEshBs03FallCoin::setupSeq()
{
    mMotion = setupFallingSeq(*this, mOwner.get(), kDrawLayer, mLabel, mSeq);
}

bool cEshBs03FallCoin::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setMotionChannel(IceObjMotion::kPosY, 0.0f, kGravity, kEndless);
    // reactToDamage only sets mBroken, so the burst happens at the start of the coin's next
    // update.
    while (mBroken == 0)
    {
        // The running motion goes on; a sequence that lost it starts it again.
        if (IceObjSeq* seq = mSeq.get(); seq != nullptr && mMotion != 0 && seq->getCurrentHash() != mMotion)
        {
            (void)playShotSeq(seq, mLabel, mMotion);
        }
        // The motion's delta is moved against the map with kMoveBody, so the coin lands and stops
        // on floors.
        movePosWithParams(getMotion().getDelta(), kMoveBody, false, false);
        ICE_CO_YIELD();
    }
    (void)cEffBs03CoinBrokenPiece::create(mOwner.get(), getCenterPos(), kBurstSpeed, kBurstPieces, 0.0f, 0.0f);
    // The hit is switched off at once so the ending coin can no longer touch the player.
    clearHitFlags(kHitActive);
    requestEnd();
    ICE_CO_FINISH();
}

bool cEshBs03FallCoin::isOutOfView()
{
    const sApplication* app = sApplication::instance();
    const float cameraY = app != nullptr ? app->getCameraPos().y : 0.0f;
    // With cameraY 0 the view's bottom is -120; a coin at y -136 gives 16 and counts as out.
    return cameraY - cEshBs03FallCoinManager::kViewHalfHeight - getPos().y >= kHalfSize;
}

bool cEshBs03FallCoin::reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result)
{
    // No field of the record is read: any damage breaks the coin.
    mBroken = 1;
    return cEshWork::reactToDamage(record, newContact, result);
}

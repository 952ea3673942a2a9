#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjSeq.h"
#include "game/enemy/shot/cEshWork.h"

#include <cstdint>
#include <list>

class cBs03;
class cEshBs03FallCoin;

/// The coin rain of boss 3's last attack: every eight frames a row of coins across the view, from above its
/// top edge, except in a safe zone whose centre and width the boss moves. A row leaves gaps: each coin makes
/// the next one less likely, and a column without a coin gives the full chance back. A child task of the
/// boss; the coins live under the shot layer in world coordinates and end with the manager.
class cEshBs03FallCoinManager : public cEshWork
{
public:
    static constexpr float kRowInterval = 8.0f;
    static constexpr int32_t kColumns = 26;
    static constexpr float kColumnStep = 16.0f;
    static constexpr float kViewHalfWidth = 200.0f;
    static constexpr float kViewHalfHeight = 120.0f;
    /// The lowest start above the view's top edge, and the step between the eight start heights.
    static constexpr float kStartAbove = 16.0f;
    static constexpr float kHeightStep = 4.0f;
    /// A draw above this makes a coin; each coin scales the next draw by kChanceDecay.
    static constexpr float kSpawnThreshold = 0.3f;
    static constexpr float kChanceDecay = 0.8f;
    static constexpr uint32_t kGroupCheck = 96;
    /// The width of the zone before the boss sets it: no column lies inside.
    static constexpr float kNoZone = -1.0f;

    /// Makes the manager as a child task of `owner`; null without an owner.
    static cEshBs03FallCoinManager* create(cBs03* owner);

    explicit cEshBs03FallCoinManager(cBs03* owner);
    /// Ends the coins that still exist.
    ~cEshBs03FallCoinManager() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Drops the coins that are gone from the list, every frame.
    bool check(IceContext& ctx, IceContext::Stack& st);
    /// One row across the view about the camera.
    void spawnRow();

    float getSafeCentre() const { return mSafeCentre; }
    void setSafeCentre(float x) { mSafeCentre = x; }
    float getSafeWidth() const { return mSafeWidth; }
    void setSafeWidth(float w) { mSafeWidth = w; }
    float getSpawnChance() const { return mSpawnChance; }
    void setSpawnChance(float c) { mSpawnChance = c; }
    const std::list<IceWeakLink<cEshBs03FallCoin>>& coins() const { return mCoins; }
    cBs03* getOwner() const { return mOwner.get(); }

private:
    IceWeakLink<cBs03> mOwner;
    std::list<IceWeakLink<cEshBs03FallCoin>> mCoins;
    float mSafeCentre = 0.0f;
    float mSafeWidth = kNoZone;
    float mSpawnChance = 1.0f;
};

/// One falling coin: it falls under gravity, hurts the player on contact, lands on the map, bursts into two
/// pieces the frame after the player hits it, and goes once it is 16 pixels below the view.
class cEshBs03FallCoin : public cEshWork
{
public:
    static constexpr int32_t kTypeIndex = 4;
    static constexpr int32_t kHitParamId = 131;
    static constexpr int32_t kDrawLayer = 9;
    static constexpr float kHalfSize = 16.0f;
    static constexpr float kGravity = -0.45351475f;
    static constexpr float kEndless = 3.4028235e38f;
    static constexpr float kStepLimit = 4.0f;
    /// Its mask leaves out the full block's shape code (0x10), which would let the coin through every floor
    /// and platform it lands on.
    static constexpr MoveBody kMoveBody = {16.0f, 16.0f, 1, 1, 0x28020000u};
    static constexpr float kBurstSpeed = 4.0f;
    static constexpr uint32_t kBurstPieces = 2;

    /// A coin of `owner` at `position` (world); it plays the boss's current falling-coin motion.
    cEshBs03FallCoin(cBs03* owner, const IceVector3& position);
    ~cEshBs03FallCoin() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Only the bottom edge counts: the coins start above the view.
    bool isOutOfView() override;
    /// Any hit that reaches it breaks it; it bursts at its next update.
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;

    void setupSeq();
    bool isBroken() const { return mBroken != 0; }

    /// The boss's part set on a sequence of `work` drawn on `drawLayer`, its hit boxes the work's when
    /// `withHits`; null without the set.
    static IceObjSeq* loadCoinSeq(cHitWork& work, cBs03* owner, int32_t drawLayer, bool withHits);
    /// The set-up every falling or spouted coin shares: the set with its hit boxes, one draw of the
    /// application's generator discarded, and the boss's current falling-coin motion played under `label`.
    /// Answers the motion's hash (0 without the boss) and the sequence in `seq` (null without the set).
    static uint32_t setupFallingSeq(cHitWork& work, cBs03* owner, int32_t drawLayer, const IceVariant& label,
                                    IceWeakLink<IceObjSeq>& seq);
    IceObjSeq* getCoinSeq() const { return mSeq.get(); }

private:
    IceWeakLink<cBs03> mOwner;
    IceWeakLink<IceObjSeq> mSeq;
    IceVariant mLabel;
    uint8_t mBroken = 0;
    uint32_t mMotion = 0;
};

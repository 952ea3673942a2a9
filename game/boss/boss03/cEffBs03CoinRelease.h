#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjSeq.h"
#include "game/actor/cEffWork.h"

#include <cstdint>

class cBs03;

/// Boss 3's money spout in its last attack: from above the boss a coin every few frames flies up out of
/// the view within 21.8° of the vertical, hurting the player on the way. The coins are child tasks of the
/// manager; the boss ends the manager by its end flag.
class cEffBs03CoinReleaseManager : public cEffWork
{
public:
    static constexpr float kInterval = 8.0f;
    static constexpr float kRaise = 64.0f;
    static constexpr float kSpeed = 6.0f;

    /// The lowest and highest angle of a coin's flight, radians.
    static float minAngle();
    static float maxAngle();

    /// Makes the manager above `owner` under the effect layer; null without an owner or a scene.
    static cEffBs03CoinReleaseManager* create(cBs03* owner);

    explicit cEffBs03CoinReleaseManager(cBs03* owner);
    ~cEffBs03CoinReleaseManager() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// One coin at the angle `radians`.
    void release(float radians);
    cBs03* getOwner() const { return mOwner.get(); }

private:
    IceWeakLink<cBs03> mOwner;
};

/// One coin of the spout: straight on at its velocity, in the manager's frame. It meets the map where it
/// is drawn (the manager's position plus its own); its screen test reads its position from the boss.
class cEffBs03CoinRelease : public cEffWork
{
public:
    static constexpr int32_t kTypeIndex = 4;
    static constexpr int32_t kHitParamId = 131;
    static constexpr int32_t kDrawLayer = 9;
    static constexpr float kHalfSize = 16.0f;
    static constexpr float kEndless = 3.4028235e38f;
    static constexpr MoveBody kMoveBody = {16.0f, 16.0f, 2, 2, 0x28020010u};
    static constexpr uint32_t kSoundA = 0xBBFDD3A8u;
    static constexpr uint32_t kSoundB = 0xBBFE5CCDu;

    cEffBs03CoinRelease(cBs03* owner, const IceVector3& velocity);
    ~cEffBs03CoinRelease() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// 16 pixels or more beyond an edge of the view, measured at the position plus the boss's.
    bool isOutOfView() override;

    void setupSeq();
    /// Starts the flight and its sounds; called once the coin is in its manager's frame.
    void launch(const IceVector3& mapOrigin);
    IceObjSeq* getCoinSeq() const { return mSeq.get(); }

private:
    IceWeakLink<cBs03> mOwner;
    IceWeakLink<IceObjSeq> mSeq;
    IceVariant mLabel;
    IceVector3 mVelocity;
    uint32_t mMotion = 0;
};

/// A coin a dying hand of boss 3 drops: it falls to the floor, plays its last motion there and ends. One
/// that finds no floor goes once it has fallen out of the view.
class cEffBs03HandDeadCoin : public cEffWork
{
public:
    static constexpr int32_t kDrawLayer = 7;
    static constexpr float kGravity = -0.45351475f;
    static constexpr float kEndless = 3.4028235e38f;
    static constexpr float kHalfSize = 16.0f;
    static constexpr MoveBody kMoveBody = {16.0f, 48.0f, 2, 2, 0x20020000u};

    /// Makes the coin at `position` (world) under the effect layer; null without a scene.
    static cEffBs03HandDeadCoin* create(cBs03* owner, const IceVector3& position);

    cEffBs03HandDeadCoin(cBs03* owner, const IceVector3& position);
    ~cEffBs03HandDeadCoin() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    IceObjSeq* getCoinSeq() const { return mSeq.get(); }

private:
    IceWeakLink<cBs03> mOwner;
    IceWeakLink<IceObjSeq> mSeq;
    IceVariant mLabel;
};

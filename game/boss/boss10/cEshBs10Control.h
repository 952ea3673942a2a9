#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/boss/boss10/cBs10.h"
#include "game/boss/boss10/cBs10Slots.h"
#include "game/boss/cBsOwner.h"
#include "game/framework/cWork.h"

#include <cstdint>

class cEshBs10Blade;
class cEshBs10Chain;
class cEshBs10Hand;

/// A boss-10 shot the controller signals through bits of its flag byte (the dropped amulets).
class iBs10FlagShot
{
public:
    virtual ~iBs10FlagShot() = default;
    virtual void raiseShotFlag(uint8_t bits) = 0;
};

/// Boss 10's shot controller, a child work of the boss without sprite or coroutine: every shot of the boss
/// is made here, and the shots the boss signals later (the chain, the blade, the hands and up to five
/// dropped amulets) are kept by weak links, which read null once their shot has ended. With the boss gone
/// every make answers null and every question false.
class cEshBs10Control : public cWork
{
public:
    static constexpr size_t kAmuletSlots = 5;
    /// Bits a dropped amulet's flag byte has.
    static constexpr uint32_t kAmuletFlagBits = 8;

    /// Makes the controller of `boss`, unattached (the boss adds it as its child).
    static cEshBs10Control* create(cBs10& boss);

    explicit cEshBs10Control(cBs10& boss);
    ~cEshBs10Control() override = default;

    /// The chain alive, or a new one from the boss's hand.
    cEshBs10Chain* startChain();
    /// Whether the chain's head has stopped; with no chain alive it starts one and answers false.
    bool isChainStopped();
    void endChain();

    /// The shots made and forgotten; null with the boss gone.
    cWork* createAppAmulet(const IceVector3& position, const IceVector3& vector);
    /// A dropped amulet in the first free slot; null (nothing made) when five are alive.
    cWork* createAmulet(const IceVector3& position);
    cWork* createSickleWave(const IceVector3& position, const IceVector3& vector);
    cWork* createFire(const IceVector3& position, const IceVector3& vector);
    cWork* createSkullFire(const IceVector3& position, const IceVector3& vector);
    /// Raises bit `bit` (0-7) of every live dropped amulet's flag byte; another bit logs and does nothing.
    void setAmuletFlag(uint32_t bit);

    /// The blade alive, or a new one at `position`.
    cEshBs10Blade* startBlade(const IceVector3& position);
    bool isBladeLanded();
    /// With a blade alive: its strike, and the hands at its position.
    void bladeAttack();
    /// The hands alive, or new ones at `position`.
    cEshBs10Hand* createHand(const IceVector3& position);
    void retractHands();
    void endBlade();
    /// Everything stops: the hands' hits off, the chain's end, the amulets' bit 1, the hands' retract, the
    /// blade's end.
    void stopAll();

    cEshBs10Chain* getChain() const;
    cEshBs10Blade* getBlade() const;
    cEshBs10Hand* getHands() const;
    cBs10Slots<cWork, kAmuletSlots>& getAmulets() { return mAmulets; }

private:
    /// The boss while it lives; null once it has asked to go.
    cBs10* boss() { return mBoss.lock(); }

    cBsOwnerLink<cBs10> mBoss;
    IceWeakLink<cWork> mChain;
    cBs10Slots<cWork, kAmuletSlots> mAmulets;
    IceWeakLink<cWork> mBlade;
    IceWeakLink<cWork> mHands;
};

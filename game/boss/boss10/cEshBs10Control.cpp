/*
 * cEshBs10Control holds the boss and weak links to one live chain, one blade and one set of hands,
 * plus a slot set of amulets. The boss's attack code goes through it to make shots and to raise
 * their flag bits. The getters treat a shot that has asked to end as gone. So each start or create
 * call returns the live shot, or makes a new one once the old one is ending. Each create returns
 * null once the boss is gone. stopAll winds every kept shot down in a fixed order.
 */
#include "game/boss/boss10/cEshBs10Control.h"

#include "game/boss/boss10/cEshBs10Amulet.h"
#include "game/boss/boss10/cEshBs10Blade.h"
#include "game/boss/boss10/cEshBs10Chain.h"
#include "game/boss/boss10/cEshBs10Fire.h"
#include "game/boss/boss10/cEshBs10Hand.h"

#include <cstdio>

namespace
{
/// The shot of `link` while it lives and has not asked to go.
template <class T> T* liveShot(const IceWeakLink<cWork>& link)
{
    cWork* work = link.get();
    // A dead shot and one that has requested its end both read as null.
    return work != nullptr && !work->isEndRequested() ? static_cast<T*>(work) : nullptr;
}
} // namespace

cEshBs10Control* cEshBs10Control::create(cBs10& boss)
{
    return new cEshBs10Control(boss);
}

cEshBs10Control::cEshBs10Control(cBs10& boss) : cWork(0, 0, 0, 0), mBoss(&boss)
{
}

cEshBs10Chain* cEshBs10Control::getChain() const
{
    return liveShot<cEshBs10Chain>(mChain);
}

cEshBs10Blade* cEshBs10Control::getBlade() const
{
    return liveShot<cEshBs10Blade>(mBlade);
}

cEshBs10Hand* cEshBs10Control::getHands() const
{
    return liveShot<cEshBs10Hand>(mHands);
}

cEshBs10Chain* cEshBs10Control::startChain()
{
    // Only one chain at a time: a second call returns the one in flight.
    if (cEshBs10Chain* chain = getChain())
    {
        return chain;
    }
    cBs10* b = boss();
    if (b == nullptr)
    {
        return nullptr;
    }
    cEshBs10Chain* chain = cEshBs10Chain::create(b);
    // The link is weak, so getChain turns null once the chain is gone.
    mChain.set(chain);
    return chain;
}

bool cEshBs10Control::isChainStopped()
{
    cEshBs10Chain* chain = getChain();
    // Polling with no chain starts one and reports false. Later calls report the chain's kStopped
    // bit.
    if (chain == nullptr)
    {
        (void)startChain();
        return false;
    }
    return (chain->getFlags() & cEshBs10Chain::kStopped) != 0;
}

void cEshBs10Control::endChain()
{
    if (cEshBs10Chain* chain = getChain())
    {
        // The chain's main raises kRemove on its next pass and ends on the one after.
        chain->raise(cEshBs10Chain::kEndRequest);
    }
}

cWork* cEshBs10Control::createAppAmulet(const IceVector3& position, const IceVector3& vector)
{
    cBs10* b = boss();
    return b != nullptr ? cEshBs10AppAmulet::create(b, position, vector) : nullptr;
}

cWork* cEshBs10Control::createAmulet(const IceVector3& position)
{
    cBs10* b = boss();
    // Five alive fill every slot: no sixth is made.
    if (b == nullptr || mAmulets.firstFree() == decltype(mAmulets)::kFull)
    {
        return nullptr;
    }
    cEshBs10Amulet* amulet = cEshBs10Amulet::create(b, position);
    (void)mAmulets.put(amulet);
    return amulet;
}

cWork* cEshBs10Control::createSickleWave(const IceVector3& position, const IceVector3& vector)
{
    cBs10* b = boss();
    return b != nullptr ? cEshBs10SickleWave::create(b, position, vector) : nullptr;
}

cWork* cEshBs10Control::createFire(const IceVector3& position, const IceVector3& vector)
{
    cBs10* b = boss();
    return b != nullptr ? cEshBs10Fire::create(b, position, vector) : nullptr;
}

cWork* cEshBs10Control::createSkullFire(const IceVector3& position, const IceVector3& vector)
{
    cBs10* b = boss();
    return b != nullptr ? cEshBs10SkullFire::create(b, position, vector) : nullptr;
}

void cEshBs10Control::setAmuletFlag(uint32_t bit)
{
    // The amulets have one flag byte.
    if (bit >= kAmuletFlagBits)
    {
        std::fprintf(stderr, "game: boss 10's amulets have no flag bit %u (they have 0-7); nothing is set.\n", bit);
        return;
    }
    const auto bits = static_cast<uint8_t>(1u << bit);
    mAmulets.forEach(
        [bits](cWork& amulet)
        {
            // Only amulets that take flag bits through iBs10FlagShot get them.
            if (auto* flagged = dynamic_cast<iBs10FlagShot*>(&amulet))
            {
                flagged->raiseShotFlag(bits);
            }
        });
}

cEshBs10Blade* cEshBs10Control::startBlade(const IceVector3& position)
{
    if (cEshBs10Blade* blade = getBlade())
    {
        return blade;
    }
    cBs10* b = boss();
    if (b == nullptr)
    {
        return nullptr;
    }
    cEshBs10Blade* blade = cEshBs10Blade::create(b, position);
    mBlade.set(blade);
    return blade;
}

bool cEshBs10Control::isBladeLanded()
{
    const cEshBs10Blade* blade = getBlade();
    // False both with no blade and with a blade that has asked to end.
    return blade != nullptr && (blade->getFlags() & cEshBs10Blade::kLanded) != 0;
}

void cEshBs10Control::bladeAttack()
{
    cEshBs10Blade* blade = getBlade();
    if (blade == nullptr)
    {
        return;
    }
    // The strike is raised before the hands are made at the blade. createHand returns the hands
    // already out, if there are any.
    blade->raise(cEshBs10Blade::kStrike);
    (void)createHand(blade->getPos());
}

cEshBs10Hand* cEshBs10Control::createHand(const IceVector3& position)
{
    if (cEshBs10Hand* hands = getHands())
    {
        return hands;
    }
    cBs10* b = boss();
    if (b == nullptr)
    {
        return nullptr;
    }
    cEshBs10Hand* hands = cEshBs10Hand::create(b, position);
    mHands.set(hands);
    return hands;
}

void cEshBs10Control::retractHands()
{
    if (cEshBs10Hand* hands = getHands())
    {
        hands->raise(cEshBs10Hand::kRetract);
    }
}

void cEshBs10Control::endBlade()
{
    if (cEshBs10Blade* blade = getBlade())
    {
        blade->raise(cEshBs10Blade::kEndRequest);
    }
}

void cEshBs10Control::stopAll()
{
    if (cEshBs10Hand* hands = getHands())
    {
        hands->disarm();
    }
    endChain();
    // Bit 1 is cEshBs10Amulet::kDetonateRequest. Armed amulets burst a frame later, and bursting
    // ones end after their shortest burst. Fallen or lying ones keep the bit until they arm.
    setAmuletFlag(1);
    retractHands();
    endBlade();
}

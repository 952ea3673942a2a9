/*
 * A chain shot whose head is the shot's own sprite and whose links are further sprites, laid each
 * frame along the line from the head back to the boss's hand. main reads the anchor again each
 * frame, lays the links and decides when to remove the chain. shell sets the horizontal flight and
 * waits for kStopped. onMovedOnMap raises kStopped when the head meets the map, and that bit also
 * makes limitMove hand out zero moves.
 */
#include "game/boss/boss10/cEshBs10Chain.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceMatrix.h"

#include <cmath>
#include <limits>

cEshBs10Chain* cEshBs10Chain::create(cBs10* boss)
{
    return cBsShotFrame::create<cEshBs10Chain>(boss);
}

cEshBs10Chain::cEshBs10Chain(cBs10* boss) : cEshBs10Shot(boss, kHitParamId, true)
{
    setMoveBody(kMoveBody);
    setSpeedLimitY(kStepLimit);
    // Without a boss the anchor is the origin.
    mAnchor = boss != nullptr ? boss->getChainAnchorPos() : IceVector3();
    setPos(mAnchor);
    // The shot's own sprite is the head; the links are sprites of its own.
    mLinks[0] = getSeq();
    for (size_t i = 1; i < kLinkCount; ++i)
    {
        // makeSprite may give no sprite; layLinks skips empty slots.
        mLinks[i] = makeSprite();
    }
    for (IceObjSeq* link : mLinks)
    {
        playBossMotionOn(link, cBs10Names::kChainBody);
    }
    // Every sprite gets the body motion first, then the head replaces it on sprite 0.
    playBossMotionOn(mLinks[0], cBs10Names::kChainHead);
    layLinks();
}

size_t cEshBs10Chain::shownLinks() const
{
    size_t n = 0;
    for (const IceObjSeq* link : mLinks)
    {
        n += link != nullptr && link->isVisible() ? 1 : 0;
    }
    return n;
}

void cEshBs10Chain::layLinks()
{
    const IceVector3 head = getPos();
    // In the chain's own frame, mirrored when it faces left: the way back from the head to the hand.
    IceVector3 d = getDirection() == 0 ? mAnchor - head : head - mAnchor;
    d.z = 0.0f;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // With the head on the hand (the first frame) there is no way back: the chain's facing stands for it,
    // and only the head shows.
    const IceVector3 u = length > 0.0f ? d * (1.0f / length) : IceVector3(1.0f, 0.0f, 0.0f);
    for (size_t i = 0; i < kLinkCount; ++i)
    {
        IceObjSeq* link = mLinks[i];
        if (link == nullptr)
        {
            continue;
        }
        const float offset = kLinkStep * static_cast<float>(i);
        link->getLocalMatrix().setTranslation(u * offset);
        // Link i shows only while i × 8 ≤ length; with length 80 that is links 0 to 10. Link 0 has
        // offset 0 and always shows.
        link->setVisible(offset <= length);
    }
}

bool cEshBs10Chain::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    playShotSound(kSoundLaunch, kVoice);
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cEshBs10Chain::shell, new IceCoArgs, kGroupAction);
    for (;;)
    {
        {
            cBs10* boss = owner();
            if (boss == nullptr || (getFlags() & kRemove) != 0)
            {
                endSelf();
                ICE_CO_END();
            }
            // The anchor follows the hand each frame, so the links shrink as the boss closes in.
            mAnchor = boss->getChainAnchorPos();
            layLinks();
            // Facing right, the hand has reached the head once its x is at or past the head's x;
            // facing left, the other way round.
            const bool reached = getDirection() == 0 ? mAnchor.x >= getPos().x : getPos().x >= mAnchor.x;
            if ((getFlags() & kEndRequest) != 0 || ((getFlags() & kStopped) != 0 && reached))
            {
                // The chain ends on the next pass, when the kRemove test above runs.
                raise(kRemove);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshBs10Chain::shell(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The sign comes from the facing at launch; there is no gravity and no time limit.
    setMotionChannel(IceObjMotion::kPosX, getDirection() == 0 ? kSpeed : -kSpeed, 0.0f,
                     std::numeric_limits<float>::max());
    setMoveOnMap(true);
    while ((getFlags() & kStopped) == 0)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

IceVector3 cEshBs10Chain::limitMove(const IceVector3& move)
{
    return (getFlags() & kStopped) != 0 ? IceVector3() : move;
}

void cEshBs10Chain::onMovedOnMap(const IceVector3& /*move*/)
{
    // Only the first blocked move counts, so the clank plays once.
    if ((getFlags() & kStopped) != 0 || !isBlockedByMap())
    {
        return;
    }
    // The head stays where it stopped.
    getMotion().stopMove();
    raise(kStopped);
    playShotSound(kSoundWall, kVoice);
}

/*
 * Each frame this moves one link of a chain onto a curve between two works. createChain makes
 * kLinkCount links at evenly spaced fractions of the way. Each link's constructor takes its sprite
 * set and motion from the body through iEm20ChainEnds. Its coroutine calls place once a frame
 * until an end is gone, lacks the interface or has asked to end, and then requests the link's own
 * end.
 */
#include "game/actor/cEffEm20.h"

#include "engine/core/IceCoroutine.h"

cEffEm20::cEffEm20(float fraction, cHitWork* body, cHitWork* head, uint32_t owner)
    : cEffWork(owner), mBody(body), mHead(head), mFraction(fraction)
{
    cWork::setTypeIndex(kTypeIndex);
    if (head != nullptr)
    {
        setPos(head->getPos());
    }
    auto* ends = dynamic_cast<iEm20ChainEnds*>(body);
    // A body without the interface, or one that answers null, gets kDefaultSpriteFile.
    const char* sprite = ends != nullptr ? ends->getChainSpriteFile() : nullptr;
    TitleUtil::cObjSeq::cSetArgs set;
    set.osbName = sprite != nullptr ? sprite : kDefaultSpriteFile;
    set.owner = this;
    set.layer = kDrawLayer;
    set.bindHits = true;
    // The chain motion is played only when the sequence was set up and the body names a nonzero
    // motion.
    if (mSprite.setWithHit(set) && ends != nullptr && ends->getChainMotion() != 0)
    {
        (void)mSprite.play(ends->getChainMotion(), false);
    }
}

cEffEm20::~cEffEm20() = default;

bool cEffEm20::createChain(cHitWork* body, cHitWork* head, uint32_t owner)
{
    // The scene check comes first, so the links are never made unattached.
    if (body == nullptr || head == nullptr || IceWorkBase::getLayerHost() == nullptr)
    {
        return false;
    }
    for (int32_t i = 1; i <= kLinkCount; ++i)
    {
        // For kLinkCount 4 the loop runs i = 1…4 over 5, giving fractions 0.2, 0.4, 0.6 and 0.8;
        // the ends themselves get no link.
        auto* link = new cEffEm20(static_cast<float>(i) / static_cast<float>(kLinkCount + 1), body, head, owner);
        (void)link->attachToEffectLayer();
    }
    return true;
}

bool cEffEm20::place()
{
    cHitWork* body = mBody.get();
    cHitWork* head = mHead.get();
    auto* neckEnd = dynamic_cast<iEm20ChainEnds*>(body);
    auto* headEnd = dynamic_cast<iEm20ChainEnds*>(head);
    // A weak link whose work has gone yields null, and dynamic_cast of null is null, so a vanished
    // end takes the same false path as an end without the interface.
    if (neckEnd == nullptr || headEnd == nullptr || body->isEndRequested() || head->isEndRequested())
    {
        return false;
    }
    const IceVector3 p = neckEnd->getNeckPos();
    const IceVector3 h = head->getCenter();
    const IceVector3 d = headEnd->getMoveDir();
    // The chain sags a quarter of the way from the neck, at the head's height, leaning along its flight.
    const IceVector3 control{p.x + (h.x - p.x) * 0.25f + 2.0f * d.x, h.y + 2.0f * d.y, h.z + 2.0f * d.z};
    IceVector3 at;
    TitleUtil::bezier2(at, p, control, h, mFraction, false);
    setPos(at);
    return true;
}

bool cEffEm20::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The first placement happens in the link's first update, so it never draws a frame at its
    // constructor position when both ends exist.
    while (place())
    {
        ICE_CO_YIELD();
    }
    requestEnd();
    ICE_CO_FINISH();
}

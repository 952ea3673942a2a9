/*
 * Shared groundwork for the table-driven enemies. The constructor places the work and passes the
 * motion table and the record to the params base. The coroutine entry points main, init, postProc
 * and seqEndWait all forward to cCommonBaseCoroutines, while app is an empty default that an enemy
 * class replaces with its behaviour. The file also holds the facing and ground-probing helpers
 * those behaviours call, and the destructor releases the sprite sequence.
 */
#include "game/enemy/cEmCommonBaseWork.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cCommonBaseCoroutines.h"
#include "engine/world/IceScroll.h"
#include "game/actor/cCellMove.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/framework/TitleUtil.h"

#include <cstdio>


cEmCommonBaseWork::cEmCommonBaseWork(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2,
                                     uint32_t p3, uint32_t spawnParam, const uint32_t* motionTable,
                                     int motionCount, const Record* record)
    : cEmWork(flags, p1, p2, p3, spawnParam),
      cCommonBaseParams(motionTable, static_cast<uint32_t>(motionCount < 0 ? 0 : motionCount), record)
{
    setPos(pos);
}

cEmCommonBaseWork::~cEmCommonBaseWork()
{
    getSeq().release();
}

void cEmCommonBaseWork::faceByFlags()
{
    switch (getFlags())
    {
        case 0:
        case 2:
            // Direction 1 is the left-facing one here, since 1 - 2 * direction gives -1 for it.
            setDirection(1);
            break;
        case 1:
        case 3:
            setDirection(0);
            break;
        default:
            setDirection(cEmPlayerView::facingFrom(getPos().x));
            break;
    }
}

int32_t cEmCommonBaseWork::getInitialDirection()
{
    return directionFromRecord(*this);
}

void cEmCommonBaseWork::makeWinceInfo(FreezeParams& record)
{
    // The block records the current sequence and its label so the frozen pose can be captured from
    // them.
    FreezeBlock request;
    request.seq = getSeq().getObjSeq();
    request.label = getSeq().getLabel();
    captureFreezeState(record, request);
}

bool cEmCommonBaseWork::main(IceContext& ctx, IceContext::Stack& st)
{
    return cCommonBaseCoroutines::main(*this, ctx, st);
}

bool cEmCommonBaseWork::init(IceContext& ctx, IceContext::Stack& st)
{
    return cCommonBaseCoroutines::init(*this, ctx, st);
}

bool cEmCommonBaseWork::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    // It begins and finishes at once, so an enemy that does not override app has no behaviour of
    // its own.
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_FINISH();
}

bool cEmCommonBaseWork::postProc(IceContext& ctx, IceContext::Stack& st)
{
    return cCommonBaseCoroutines::postProc(*this, ctx, st);
}

bool cEmCommonBaseWork::seqEndWait(IceContext& ctx, IceContext::Stack& st)
{
    return cCommonBaseCoroutines::seqEndWait(*this, ctx, st);
}

bool cEmCommonBaseWork::isGroundAhead(int8_t sign, float distance, bool overHead)
{
    const IceVector3 feet = getPos();
    IceVector3 probe(feet.x + static_cast<float>(sign) * cHitWork::getMoveBody().width * 0.5f,
                     feet.y + (overHead ? TitleUtil::kSubPixel : -TitleUtil::kSubPixel), 0.0f);
    // The distance is checked after the probe is built, so 0 or less returns true without reading
    // any chip.
    if (distance <= 0.0f)
    {
        return true;
    }
    const IceScroll* scroll = cCellMove::currentScroll();
    // Each pass steps the probe one pixel outward before testing, so the edge pixel itself is
    // never tested. With x 100, width 16, sign +1 and distance 2.5, the loop runs for i - 1 of 0,
    // 1 and 2 and probes x 109, 110 and 111.
    for (int32_t i = 1; static_cast<float>(i - 1) < distance; ++i)
    {
        probe.x += static_cast<float>(sign);
        // Without a scroll there is no ground to read, so the test fails as if the chip were not
        // solid.
        if (scroll == nullptr || cCellMove::shapeOf(scroll->getChipAttr(probe)) != cCellMove::kShapeSolid)
        {
            return false;
        }
    }
    return true;
}

void cEmCommonBaseWork::faceTowardWork(cWork* target)
{
    auto* hittable = dynamic_cast<cHitWork*>(target);
    // Only a hit work has a body centre to compare, so any other target leaves the facing
    // unchanged.
    if (hittable == nullptr)
    {
        return;
    }
    const float dx = getCenterPos().x - hittable->getCenterPos().x;
    const int32_t facing = 1 - 2 * getDirection();
    // A positive dx means the target lies to the left. The work turns only when it faces away, and
    // a dx of exactly 0 never turns it.
    if ((dx > 0.0f && facing > 0) || (dx < 0.0f && facing < 0))
    {
        setDirection(1 - getDirection());
    }
}

bool cEmCommonBaseWork::leaveWithoutSprites(const char* owner)
{
    return cEmKit::leaveWithoutSprites(*this, getSeq().getObjSeq(), owner, getSpriteFile());
}

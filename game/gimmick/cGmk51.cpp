/*
 * Runs an invisible one-way gate. A coroutine waits until the player's body centre is inside a
 * column above the gate's foot. It then sets the player's demo walk target a few pixels past the
 * gate and waits for that walk. Last, it enables a wall on the side the player came from, so the
 * player cannot go back. The column height comes from a ceiling probe; the constructor uses it for
 * the wall's shape, and each in-column test measures it again.
 */
#include "game/gimmick/cGmk51.h"

#include "engine/core/IceCoroutine.h"
#include "game/actor/cObjAdjustBody.h"
#include "game/framework/cUnitSheet.h"
#include "game/player/cPlWork.h"

#include <cmath>

cGmk51::cGmk51(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cGmkWork(flags, p1, p2, p3, layerData), mDirection(flags)
{
    loadParams(kIndex, static_cast<int32_t>(kKindGimmick));
    setPos(pos);
    // setPos must come first, because columnHeight reads getPos. The wall's height is fixed here,
    // from the ceiling found at construction.
    setObjAdjust(wallShape(columnHeight()), kWallAttribute);
    // The gate starts open.
    enableObjAdjust(false);
}

// The placement's type is ignored, and the flags byte becomes mDirection.
IceWorkBase* cGmk51::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                            uint32_t p3, uint32_t layerHash)
{
    return new cGmk51(pos, flags, p1, p2, p3, layerHash);
}

IceSetObjInfo cGmk51::typeRow()
{
    return makeRow(kType, nullptr, &create, kSpawnMargin);
}

float cGmk51::columnHeight()
{
    MoveBody point;
    point.width = 0.0f;
    point.height = 0.0f;
    bool found = false;
    const IceVector3 foot = getPos();
    // The probe uses a zero-sized body and looks kCeilingChips chips each way. With no ceiling
    // found, the column is kOpenHeight (400) high. For example, a foot at y 200 and a ceiling at
    // 296 give a column 96 high.
    const float ceiling = findCeilingOverBox(foot, point, kCeilingChips, kCeilingChips, found);
    return found ? ceiling - foot.y : kOpenHeight;
}

IceObjAdjust::Shape cGmk51::wallShape(float h) const
{
    IceObjAdjust::Shape shape;
    // Direction right (0) puts the wall 16 to the left, the side the player enters from; any other
    // value puts it 16 to the right.
    shape.offsetX = mDirection == kDirectionRight ? -kWallWidth : kWallWidth;
    shape.offsetY = h * 0.5f;
    shape.width = kWallWidth;
    shape.height = h;
    return shape;
}

bool cGmk51::isPlayerInColumn()
{
    const cPlWork::Link player = cPlWork::getPlayerLink();
    if (!player)
    {
        return false;
    }
    const IceVector3 centre = cPlWork::getPositionAt(player, 0.0f);
    const IceVector3 foot = getPos();
    // For a gate at (100, 200) with a 96-high column, the centre must lie within x 92..108 and y
    // 200..296. The ceiling is probed again on every call.
    return std::fabs(centre.x - foot.x) <= kColumnHalfWidth && centre.y >= foot.y &&
           centre.y <= foot.y + columnHeight();
}

bool cGmk51::walkPlayerThrough(float& target)
{
    const cPlWork::Link player = cPlWork::getPlayerLink();
    if (!player)
    {
        return false;
    }
    const float x = cPlWork::getPositionRef(player).x;
    const float gate = getPos().x;
    const bool right = mDirection == kDirectionRight;
    // For a gate at x 100 facing right, the target is 112. A player already at x 115 gets no walk,
    // and the call returns false.
    target = right ? gate + kWalkThrough : gate - kWalkThrough;
    if (right ? x >= target : x <= target)
    {
        return false;
    }
    // The gate does not take control of the player: only a player under demo control walks there.
    cPlWork::setDemoWalkTarget(player, target, 0);
    return true;
}

bool cGmk51::isClosed() const
{
    const IceObjAdjust* wall = getObjAdjust();
    return wall != nullptr && cObjAdjustBody::isLinked(*wall);
}

bool cGmk51::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float target = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    enableObjAdjust(false);
    // Polled once per frame until the player enters.
    while (!isPlayerInColumn())
    {
        ICE_CO_YIELD();
    }
    // With no walk set (no player, or already past the target), the wall closes in the same frame.
    if (walkPlayerThrough(lo->target))
    {
        ICE_CO_CALL(&cGmk51::waitPlayerWalk, new IceCoArgswaitPlayerWalk(lo->target));
    }
    enableObjAdjust(true);
    // The coroutine never ends, so the wall stays enabled for the gate's lifetime.
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kGmk51Types[] = {cGmk51::kType};
} // namespace

// The sheet lists only this gate's type.
const cUnitSheet cUnitSheets::kGmk51 = {"gimmick 51, the one-way gate", kGmk51Types, {}, {}, {}};

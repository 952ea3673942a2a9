// Placeholder bodies of the movement members until the movement resolvers land; each does nothing and
// answers "nothing found".
#include "game/actor/cHitWork.h"

// Unpacks the move body into movePos's separate arguments in the order width, horizontal samples,
// height, vertical samples, ignore mask; stand and bodies pass through unchanged.
void cHitWork::movePosWithParams(const IceVector3& d, const MoveBody& body, bool stand, bool bodies)
{
    movePos(d, body.width, body.horizontalSamples, body.height, body.verticalSamples, body.ignoreMask, stand,
            bodies);
}

// Ignores every box, sample and mask argument and adds d straight to the position, so a body moved
// here passes through walls, floors and platforms alike.
void cHitWork::movePos(const IceVector3& d, float, uint16_t, float, uint16_t, uint32_t, bool, bool)
{
    setPosition(getPos() + d);
}

void cHitWork::setObjAdjust(const IceObjAdjust::Shape&, uint32_t) {}
void cHitWork::enableObjAdjust(bool) {}
void cHitWork::followRiddenPlatform() {}
void cHitWork::addRider(cHitWork*) {}
void cHitWork::registerAsRider(IceObjAdjust*) {}
void cHitWork::carryRiders(const IceVector3&) {}
// Answers false, which agrees with getRiddenBody giving null, so callers see a work that rides
// nothing.
bool cHitWork::isRidingPlatform() const
{
    return false;
}
void cHitWork::startChkDieScreenOut() {}
bool cHitWork::coChkDieScreenOut(IceContext&, IceContext::Stack&)
{
    return true;
}
// The attribute queries all answer 0, no attribute bits at all, whatever the point and the body.
uint32_t cHitWork::getMapAttrLeft(const IceVector3&, const MoveBody&)
{
    return 0;
}
uint32_t cHitWork::getMapAttrRight(const IceVector3&, const MoveBody&)
{
    return 0;
}
uint32_t cHitWork::getMapAttrTop(const IceVector3&, const MoveBody&)
{
    return 0;
}
uint32_t cHitWork::getMapAttrBottom(const IceVector3&, const MoveBody&)
{
    return 0;
}
uint32_t cHitWork::getPlatformAttrLeft(const IceVector3&, const MoveBody&)
{
    return 0;
}
uint32_t cHitWork::getPlatformAttrRight(const IceVector3&, const MoveBody&)
{
    return 0;
}
uint32_t cHitWork::getPlatformAttrTop(const IceVector3&, const MoveBody&)
{
    return 0;
}
uint32_t cHitWork::getPlatformAttrBottom(const IceVector3&, const MoveBody&)
{
    return 0;
}
uint32_t cHitWork::getMapAttrInBox(const IceVector3&, const MoveBody&)
{
    return 0;
}
uint32_t cHitWork::getPlatformAttrInBox(const IceVector3&, const MoveBody&)
{
    return 0;
}
// The point probes clear found and hand back the coordinate they were given, so a caller that
// falls back to the point on a miss keeps it unchanged.
float cHitWork::findWallLeft(const IceVector3& p, uint32_t, bool& found)
{
    found = false;
    return p.x;
}
float cHitWork::findWallRight(const IceVector3& p, uint32_t, bool& found)
{
    found = false;
    return p.x;
}
float cHitWork::findGround(const IceVector3& p, uint32_t, bool& found)
{
    found = false;
    return p.y;
}
float cHitWork::findCeiling(const IceVector3& p, uint32_t, int32_t, int32_t, bool& found)
{
    found = false;
    return p.y;
}
// There is no found flag here: the unchanged x is the only answer, the same value a box with no
// wall in reach would get.
float cHitWork::findWallLeftOfBox(const IceVector3& p, const MoveBody&)
{
    return p.x;
}
float cHitWork::findWallRightOfBox(const IceVector3& p, const MoveBody&)
{
    return p.x;
}
float cHitWork::findGroundUnderBox(const IceVector3& p, const MoveBody&, bool& found)
{
    found = false;
    return p.y;
}
float cHitWork::findCeilingOverBox(const IceVector3& p, const MoveBody&, int32_t, int32_t, bool& found)
{
    found = false;
    return p.y;
}
// The attribute out-parameter is cleared before answering false, so a caller never reads a stale
// attribute left from an earlier call.
bool cHitWork::isOnGround(float, uint16_t, uint32_t, uint32_t& attribute)
{
    attribute = 0;
    return false;
}
// As in movePos, the cell collision is skipped and the whole displacement is applied.
void cHitWork::moveWithCellCollision(const IceVector3& d, float, float, uint16_t, uint16_t, uint32_t, bool,
                                     bool)
{
    setPosition(getPos() + d);
}
void cHitWork::resolveCellCollision(IceVector3&, float, float, uint32_t, bool) {}
// This goes through setPos rather than the setPosition used by movePos; the displacement is still
// added in full.
void cHitWork::moveRider(const IceVector3& displacement)
{
    setPos(getPos() + displacement);
}
bool cHitWork::getMapCellAt(const IceVector3&, uint32_t, cCell&)
{
    return false;
}
void cHitWork::collectEdgeCells(CellList&, const IceVector3&, const IceVector3&, float, uint16_t, float,
                                uint16_t, uint32_t)
{
}
// cells.end() is the usual iterator for "not found", so a caller comparing against end treats
// every cell as absent.
cHitWork::CellList::iterator cHitWork::findCell(CellList& cells, const cCell&)
{
    return cells.end();
}
IceObjAdjust* cHitWork::getRiddenBody() const
{
    return nullptr;
}
bool cHitWork::isOutOfView()
{
    return false;
}
// This is the one member here that keeps state: the whole body is assigned to mMoveBody.
void cHitWork::setMoveBody(const MoveBody& body)
{
    mMoveBody = body;
}

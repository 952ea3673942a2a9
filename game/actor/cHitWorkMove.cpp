// Movement of the hittable work: the point resolver (movePos) against the map's chips and the bodies of
// other works, the platform body a work owns and the riders it carries, the map and body probes and the
// out-of-view test. The cell resolver is in cCellMove.cpp.

#include "game/actor/cHitWork.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceSSetEng.h"
#include "engine/world/IceSceneContext.h"
#include "engine/world/IceScroll.h"
#include "game/actor/cCellMove.h"
#include "game/actor/cMapProbe.h"
#include "game/actor/cObjAdjustBody.h"
#include "game/framework/sApplication.h"
#include "game/framework/TitleUtil.h"

#include <algorithm>
#include <cmath>

namespace
{
using cCellMove::currentRing;
using cCellMove::currentScroll;
using cCellMove::forEachContact;
using cCellMove::isInOneWay;
using cCellMove::isOneWay;
using cCellMove::ownerKey;
using TitleUtil::kSubPixel;

/// Half the view, pixels: the camera sees 400 × 240 around its centre.
constexpr float kHitWorkMoveViewHalfWidth = 200.0f;
// isOutOfView compares against these half sizes plus the work's own view margins. With a margin of
// 0, a position counts as out as soon as it reaches a view edge.
constexpr float kHitWorkMoveViewHalfHeight = 120.0f;
/// What coChkDieScreenOut adds to a type's spawn margin.
constexpr float kScreenOutExtraMargin = 32.0f;
/// The stand check looks this far below the feet, with a line this much wider than the box.
constexpr float kStandProbeDepth = 1.0f;
// holdRideUnderFeet probes a zero-height line at p.y − kStandProbeDepth, made
// kStandProbeExtraWidth wider than the box. A platform the feet rest exactly on, or one just past
// a side of the box, still counts.
constexpr float kStandProbeExtraWidth = 1.0f;

/// The handler a rider registers on the work it rides. It keeps its own link as well, so a rider
/// registers one handler per ridden work however often it lands there.
class cRideHandler final : public cHitWork::cObjAdjustWorkHandler
{
public:
    // The base is given the link too. mLink is the copy that startRide compares against to find an
    // existing handler for the same rider.
    explicit cRideHandler(cHitWork::cObjAdjustWork* link) : cObjAdjustWorkHandler(link), mLink(link) {}
    cHitWork::cObjAdjustWork* link() const { return mLink.get(); }

private:
    IceWeakLink<cHitWork::cObjAdjustWork> mLink;
};

// Points the rider's link at the ridden work and adds a cRideHandler for that link only when none
// is found in the ridden work's handler list. A rider without a link, or a null ridden work,
// changes nothing.
void startRide(cHitWork& rider, cHitWork* ridden)
{
    cHitWork::cObjAdjustWork* link = rider.getRiderLink();
    if (link == nullptr || ridden == nullptr)
    {
        return;
    }
    // The ridden pointer is set even when the handler already exists. So landing again on a work
    // after an end still restores the link.
    link->ridden = ridden;
    for (const IceWorkBase::IceHandler::SPtr& h : ridden->getHandlers())
    {
        // The dynamic_cast passes over handlers of other kinds that the ridden work holds.
        const auto* ride = dynamic_cast<const cRideHandler*>(h.get());
        if (ride != nullptr && ride->link() == link)
        {
            return;
        }
    }
    // Only reached when the scan found no handler for this link, so repeated landings do not stack
    // handlers.
    ridden->addHandler(new cRideHandler(link));
}

/// Every end of a ride also forgets the skipped platform owner.
void endRide(cHitWork& rider)
{
    if (cHitWork::cObjAdjustWork* link = rider.getRiderLink())
    {
        link->ridden = nullptr;
    }
    // pushOutOfBodies refuses a one-way ride on the owner held in mSkippedPlatformOwner. Clearing
    // it here lets that platform be ridden again.
    rider.setSkippedPlatformOwner(nullptr);
}

// Riding is judged only through the rider link; isRidingPlatform also checks getRiddenBody.
bool isRiding(const cHitWork& rider)
{
    const cHitWork::cObjAdjustWork* link = rider.getRiderLink();
    return link != nullptr && link->ridden != nullptr;
}

/// The whole pixels of `remainder` + `move`, keeping the fraction; no move resets the remainder.
float takeWhole(float move, float& remainder)
{
    // A zero move drops any carried fraction, so a platform that stops releases no stale sub-pixel
    // step later.
    if (move == 0.0f)
    {
        remainder = 0.0f;
        return 0.0f;
    }
    const float sum = remainder + move;
    // floor rounds toward negative infinity. With remainder 0.3 and move 1.4, the sum is 1.7,
    // giving whole 1 and remainder 0.7. With remainder 0.2 and move −0.5, the sum is −0.3, giving
    // whole −1 and remainder 0.7.
    float whole = std::floor(sum);
    remainder = sum - whole;
    // Keeps the remainder in [0, 1) should the subtraction come out below zero, by moving one
    // pixel from the whole part into it.
    if (remainder < 0.0f)
    {
        remainder += 1.0f;
        whole -= 1.0f;
    }
    return whole;
}

/// The bodies of the current ring as an attribute source, the asking work's own passed over.
class cBodyAttrSource final : public cMapProbe::cAttrSource
{
public:
    // mKey is the asking work's owner key. A null ring makes every query answer 0.
    cBodyAttrSource(const IceObjAdjustRoot* ring, const void* key) : mRing(ring), mKey(key) {}
    uint32_t attrAt(const IceVector3& point, uint32_t mask) const override
    {
        // findOverlap is asked with a zero-size box at the point, so only a body covering that
        // point and matching the mask answers.
        const IceObjAdjust* body =
            mRing != nullptr ? mRing->findOverlap(mKey, point.x, point.y, 0.0f, 0.0f, mask) : nullptr;
        // 0 means no body was found, the same as a body whose attribute is 0.
        return body != nullptr ? body->getAttribute() : 0;
    }

private:
    const IceObjAdjustRoot* mRing;
    const void* mKey;
};

/// The side probes against the current map's chips; without a map nothing is found.
uint32_t mapAttr(const cHitWork::MoveBody& body, const IceVector3& p, cMapProbe::cSide side)
{
    const IceScroll* scroll = currentScroll();
    return scroll != nullptr ? cMapProbe::attrAtSide(cMapProbe::cMapAttrSource(*scroll), p, body, side) : 0;
}

uint32_t bodyAttr(const cHitWork& work, const cHitWork::MoveBody& body, const IceVector3& p,
                  cMapProbe::cSide side)
{
    // currentRing may be null; cBodyAttrSource then answers 0 for every point.
    return cMapProbe::attrAtSide(cBodyAttrSource(currentRing(), ownerKey(work)), p, body, side);
}
} // namespace

// ---- The point resolver ----

void cHitWork::movePosWithParams(const IceVector3& d, const MoveBody& body, bool stand, bool bodies)
{
    movePos(d, body.width, body.horizontalSamples, body.height, body.verticalSamples, body.ignoreMask, stand,
            bodies);
}

/// One move of the point resolver: the box, the collision point, the move still to make, and what the bodies
/// and the map met on the way.
struct cHitWork::PointMove
{
    float width = 0.0f;
    uint16_t horizontalSamples = 0;
    float height = 0.0f;
    uint16_t verticalSamples = 0;
    uint32_t mask = 0;
    bool stand = false;
    // The collision point: the position plus mCollisionOffset, moved in place as each step
    // resolves.
    IceVector3 p;
    // The move still to make. Pushes out of bodies are added to it before the map steps use it.
    IceVector3 d;
    // Set when a one-way body or chip was passed through instead of stopping the point. movePos
    // then adds kAttrOneWay to the ground check's ignore mask.
    bool passedOneWay = false;
    // Contact flags from bodies, kept apart from the map flags. movePos clears the map flags after
    // the body pass and ORs these into them at the end.
    uint8_t bodyRight = 0;
    uint8_t bodyLeft = 0;
    uint8_t bodyFloor = 0;
    uint8_t bodyCeiling = 0;
};

void cHitWork::movePos(const IceVector3& move, float width, uint16_t horizontalSamples, float height,
                       uint16_t verticalSamples, uint32_t mask, bool stand, bool bodies)
{
    // p0 is kept so that the whole displacement of this move, from bodies and the map together,
    // can be handed to carryRiders.
    const IceVector3 p0 = getPos();
    PointMove m;
    m.width = width;
    m.horizontalSamples = horizontalSamples;
    m.height = height;
    m.verticalSamples = verticalSamples;
    m.mask = mask;
    m.stand = stand;
    m.p = p0 + mCollisionOffset;
    m.d = move;
    const IceScroll* scroll = currentScroll();
    // Bodies only adjust m.d, so the map steps below resolve the combined move. The whole body
    // pass is skipped when bodies is false or there is no ring.
    if (const IceObjAdjustRoot* ring = currentRing(); bodies && ring != nullptr)
    {
        pushOutOfBodies(m, *ring);
        if (stand)
        {
            // Only a standing work looks below its feet to keep a ride while it is not pressed
            // into the platform.
            holdRideUnderFeet(m, *ring);
        }
    }

    // Reset after the body pass, which writes only the m.body flags; those are merged back after
    // the map steps.
    mWallRight = 0;
    mWallLeft = 0;
    mFloor = 0;
    mCeiling = 0;
    // Without a map the point moves freely in x and sets no wall flags.
    if (scroll == nullptr)
    {
        m.p = m.p + IceVector3(m.d.x, 0.0f, 0.0f);
    }
    else if (m.d.x != 0.0f)
    {
        movePointX(m, *scroll);
    }
    // Only the vertical move goes through clampByTimeStep with mSpeedLimitY, after body pushes
    // were added and after the x step.
    clampByTimeStep(m.d.y, mSpeedLimitY);
    if (scroll == nullptr)
    {
        m.p.y += m.d.y;
    }
    else
    {
        movePointY(m, *scroll);
    }
    // A flag is set if either the map steps or a body found that contact.
    mWallRight |= m.bodyRight;
    mWallLeft |= m.bodyLeft;
    mFloor |= m.bodyFloor;
    mCeiling |= m.bodyCeiling;

    // The mask is an ignore mask. Adding kAttrOneWay after a pass-through keeps the one-way chip
    // or body the point is inside from counting as ground.
    mOnGround = isOnGroundAt(m.p, width, horizontalSamples, mask | (m.passedOneWay ? kAttrOneWay : 0u),
                             mGroundAttribute)
                    ? 1
                    : 0;
    // Standing on any ground forgets the skipped owner, so that platform can be ridden again.
    if (mOnGround != 0)
    {
        mSkippedPlatformOwner = nullptr;
    }
    // The position is written before carryRiders. Riders then move by the displacement actually
    // made, pushes and map corrections included, not by the requested move.
    setPosition(m.p - mCollisionOffset);
    carryRiders(getPos() - p0);
}

void cHitWork::pushOutOfBodies(PointMove& m, const IceObjAdjustRoot& ring)
{
    // A body hanging from its position (a negative height) spans the same box below it.
    forEachContact(ring, ownerKey(*this), m.p.x, m.p.y + m.height * 0.5f, m.width, std::fabs(m.height), m.d.x,
                   m.d.y, m.mask,
                   [&](IceObjAdjust& body, const IceVector3& q)
                   {
                       cHitWork* owner = cObjAdjustBody::ownerOf(&body);
                       if (isOneWay(body.getAttribute()))
                       {
                           // topBefore is the body's top before its own move this frame. If the
                           // top rose from 100 to 104, a point at 102 is lifted onto it, while a
                           // point at 98 passes through.
                           const float topBefore = body.getRect().top - body.getMovement().y;
                           if (q.y > 0.0f && m.p.y >= topBefore)
                           {
                               m.d.y += q.y;
                               m.bodyFloor = 1;
                               // A one-way ride starts only when not already riding and the owner
                               // is not the skipped one. registerAsRider still runs, so the owner
                               // carries this work either way.
                               if (!isRiding(*this) && owner != mSkippedPlatformOwner)
                               {
                                   startRide(*this, owner);
                               }
                               registerAsRider(&body);
                           }
                           else
                           {
                               // A contact that does not push up, or a point below the old top,
                               // only marks the pass and leaves d alone.
                               m.passedOneWay = true;
                           }
                           return true;
                       }
                       // Every contact returns true, so each overlapping solid body adds its push
                       // to d.
                       m.d.x += q.x;
                       m.d.y += q.y;
                       // A push to the right (q.x > 0) means the body is on the left, hence
                       // bodyLeft. Likewise a push down marks a ceiling.
                       m.bodyLeft |= q.x > 0.0f ? 1 : 0;
                       m.bodyRight |= q.x < 0.0f ? 1 : 0;
                       m.bodyCeiling |= q.y < 0.0f ? 1 : 0;
                       // Unlike the one-way case, landing on a solid body ignores
                       // mSkippedPlatformOwner.
                       if (q.y > 0.0f)
                       {
                           m.bodyFloor = 1;
                           if (!isRiding(*this))
                           {
                               startRide(*this, owner);
                           }
                           registerAsRider(&body);
                       }
                       return true;
                   });
}

void cHitWork::holdRideUnderFeet(PointMove& m, const IceObjAdjustRoot& ring)
{
    bool held = false;
    // Only contacts pushing up (q.y > 0) count as standing on a body; others are passed over.
    forEachContact(ring, ownerKey(*this), m.p.x, m.p.y - kStandProbeDepth, m.width + kStandProbeExtraWidth, 0.0f,
                   m.d.x, m.d.y, m.mask,
                   [&](IceObjAdjust& body, const IceVector3& q)
                   {
                       if (q.y <= 0.0f)
                       {
                           return true;
                       }
                       held = true;
                       if (!isRiding(*this))
                       {
                           startRide(*this, cObjAdjustBody::ownerOf(&body));
                       }
                       registerAsRider(&body);
                       // The first body found under the feet holds the ride, and returning false
                       // ends the walk.
                       return false;
                   });
    const cHitWork* ridden = mRiderLink ? mRiderLink->ridden : nullptr;
    // The ride ends only when nothing is under the feet and neither this work's vertical move nor
    // the ridden work's vertical velocity is nonzero. While either moves vertically, the ride is
    // kept.
    if (!held && ridden != nullptr && m.d.y == 0.0f && ridden->getVelocity().y == 0.0f)
    {
        endRide(*this);
    }
}

void cHitWork::movePointX(PointMove& m, const IceScroll& scroll)
{
    IceVector3& p = m.p;
    const bool right = m.d.x > 0.0f;
    // These reference the work's own flags, so the writes below set mWallRight or mWallLeft by
    // direction.
    uint8_t& wallAhead = right ? mWallRight : mWallLeft;
    uint8_t& wallBehind = right ? mWallLeft : mWallRight;
    // Slopes and steps are met by standing feet; a hanging body's position lies in the ceiling it hangs
    // from, which it neither climbs nor steps onto.
    const cMapProbe::cPointStep met = cMapProbe::stepOverMap(scroll, p, m.d.x, m.mask, m.stand, m.height >= 0.0f);
    // Map results are ORed in, so the flags from earlier steps of this move are kept.
    wallAhead |= met.wallAhead;
    wallBehind |= met.wallBehind;
    mFloor |= met.floor;
    m.passedOneWay = m.passedOneWay || met.passedOneWay;

    // The leading edge of the box; one-way chips are never walls, nor is a slope, which the point climbs.
    // A hanging body's edge starts just under its position, as a standing body's starts in the free chip
    // over its floor: the ceiling it hangs from is no wall.
    const uint32_t edgeMask = m.mask | kAttrOneWay;
    // With height −16 the edge starts kSubPixel below p.y with length −16 + kSubPixel, so edgeFrom
    // + edgeLength still equals p.y + height.
    const float edgeFrom = m.height < 0.0f ? p.y - kSubPixel : p.y;
    const float edgeLength = m.height < 0.0f ? m.height + kSubPixel : m.height;
    // verticalSamples + 1 points are checked, both ends included. Each way out moves p.x, so later
    // samples test the corrected x.
    for (int32_t i = 0; i <= m.verticalSamples; ++i)
    {
        const IceVector3 at{p.x + (right ? m.width : -m.width) * 0.5f,
                            cCellMove::samplePoint(edgeFrom, edgeLength, i, m.verticalSamples), p.z};
        const cMapProbe::cWayOut out = cMapProbe::wayOutBack(scroll, at, right, edgeMask);
        // A zero distance means the sample is clear. A way out through a slope is left to the
        // slope climb and is not a wall.
        if (out.distance != 0.0f && !out.throughSlope)
        {
            p.x += out.distance;
            wallAhead = 1;
        }
    }
}

void cHitWork::movePointY(PointMove& m, const IceScroll& scroll)
{
    IceVector3& p = m.p;
    const float dy = m.d.y;
    const uint32_t mask = m.mask;
    uint8_t moved = 0;
    // The height before any vertical step. It tells whether the feet started inside a one-way
    // chip.
    const float yBefore = p.y;
    // The head meets a ceiling at `at`; a one-way chip lets it through.
    const auto headInto = [&](const IceVector3& at)
    {
        // A negative push is the distance back down out of a solid ceiling; zero or positive
        // leaves the head where it is.
        const float push = scroll.probeSolidMinusY(at, mask, moved);
        if (push >= 0.0f)
        {
            return;
        }
        // The chip at the head point decides: a one-way chip lets the head through and only marks
        // the pass.
        if (isOneWay(scroll.getChipAttr(at)))
        {
            m.passedOneWay = true;
        }
        else
        {
            p.y += push;
            mCeiling = 1;
        }
    };

    // The collision point first.
    if (dy > 0.0f)
    {
        p.y += dy;
        headInto(p);
    }
    else if (dy < 0.0f && mFloor == 0)
    {
        // Falling is resolved only when the x step has not already set mFloor. A one-way chip
        // stops the fall only if the point was not inside one before the step; starting inside one
        // means passing through it.
        const bool wasInOneWay = isInOneWay(scroll.getChipAttr(p));
        p.y += dy;
        const float push = scroll.probeSolidPlusY(p, mask, moved);
        if (push > 0.0f)
        {
            if (isOneWay(scroll.getChipAttr(p)) && wasInOneWay)
            {
                m.passedOneWay = true;
            }
            else
            {
                p.y += push;
                mFloor = 1;
            }
        }
    }

    // Then the head or the feet at the box's samples.
    for (int32_t i = 0; dy != 0.0f && i <= m.horizontalSamples; ++i)
    {
        // Runs over horizontalSamples + 1 points across the box, and not at all without a vertical
        // move.
        const float x = cCellMove::samplePoint(p.x - m.width * 0.5f, m.width, i, m.horizontalSamples);
        if (dy > 0.0f)
        {
            // headInto may lower p.y, and later samples test the head from the lowered height.
            headInto({x, p.y + m.height, p.z});
            continue;
        }
        const IceVector3 at{x, p.y, p.z};
        const cMapProbe::cWayOut out = cMapProbe::wayOutUp(scroll, at, mask);
        if (out.distance <= 0.0f || out.throughSlope)
        {
            continue;
        }
        // The same one-way rule as for the point: the chip at the pre-move height at this x
        // decides whether the feet were already inside it.
        if (isOneWay(scroll.getChipAttr(at)) && isInOneWay(scroll.getChipAttr({x, yBefore, p.z})))
        {
            m.passedOneWay = true;
        }
        else
        {
            p.y += out.distance;
            mFloor = 1;
        }
    }
}

bool cHitWork::isOnGround(float width, uint16_t samples, uint32_t mask, uint32_t& attribute)
{
    // The same test at the current collision point.
    return isOnGroundAt(getPos() + mCollisionOffset, width, samples, mask, attribute);
}

bool cHitWork::isOnGroundAt(const IceVector3& point, float width, uint16_t samples, uint32_t mask,
                            uint32_t& attribute)
{
    attribute = 0;
    // The feet are taken kSubPixel below the point, so a point resting exactly on a top counts as
    // touching it.
    const IceVector3 feet{point.x, point.y - kSubPixel, point.z};
    if (const IceObjAdjustRoot* ring = currentRing())
    {
        bool found = false;
        // Bodies are checked before the map. A body of the skipped owner is passed over, and the
        // first other contact answers with its attribute.
        forEachContact(*ring, ownerKey(*this), feet.x, feet.y, width, 0.0f, 0.0f, 0.0f, mask,
                       [&](IceObjAdjust& body, const IceVector3&)
                       {
                           if (mSkippedPlatformOwner != nullptr &&
                               cObjAdjustBody::ownerOf(&body) == mSkippedPlatformOwner)
                           {
                               return true;
                           }
                           found = true;
                           attribute = body.getAttribute();
                           return false;
                       });
        if (found)
        {
            return true;
        }
    }
    // With no body under the feet and no map, the work is not on ground.
    const IceScroll* scroll = currentScroll();
    if (scroll == nullptr)
    {
        return false;
    }
    // samples + 1 points across the width are checked; the first solid one answers with its chip
    // attribute.
    for (int32_t i = 0; i <= samples; ++i)
    {
        const IceVector3 at{cCellMove::samplePoint(feet.x - width * 0.5f, width, i, samples), feet.y, feet.z};
        uint8_t moved = 0;
        if (scroll->probeSolidPlusY(at, mask, moved) > 0.0f)
        {
            attribute = scroll->getChipAttr(at);
            return true;
        }
    }
    return false;
}

// ---- Platform body, riding and carrying ----

void cHitWork::setObjAdjust(const IceObjAdjust::Shape& shape, uint32_t attribute)
{
    // A previous body is unlinked from its ring before it is replaced.
    if (mObjAdjust)
    {
        mObjAdjust->unlink();
    }
    cObjAdjustBody::SPtr body = new cObjAdjustBody(*this, ownerKey(*this), shape, attribute);
    body->IceObjParams::setParent(static_cast<IceObjParams*>(this));
    mObjAdjust = body.get();
    IceObjAdjustRoot* ring = currentRing();
    // The new body joins the ring only when a scene context and a ring both exist. Otherwise it
    // stays unlinked until enableObjAdjust(true) finds them.
    if (IceSSceneContext::current() != nullptr && ring != nullptr)
    {
        body->linkTo(*ring);
    }
}

void cHitWork::enableObjAdjust(bool on)
{
    if (!mObjAdjust)
    {
        return;
    }
    IceObjAdjustRoot* ring = currentRing();
    // Turning off always unlinks. Turning on needs both a scene context and a ring, or nothing
    // happens.
    if (!on)
    {
        mObjAdjust->unlink();
    }
    else if (IceSSceneContext::current() != nullptr && ring != nullptr)
    {
        mObjAdjust->linkTo(*ring);
    }
}

void cHitWork::followRiddenPlatform()
{
    cHitWork* ridden = mRiderLink ? mRiderLink->ridden : nullptr;
    if (ridden == nullptr)
    {
        return;
    }
    const IceObjAdjust* body = ridden->getObjAdjust();
    // A ridden work whose body is gone or unlinked ends the ride, which also clears the skipped
    // owner.
    if (body == nullptr || !cObjAdjustBody::isLinked(*body))
    {
        endRide(*this);
        return;
    }
    // x follows the ridden work's velocity, and y puts the collision point on the body's top. For
    // example, top 96 with mCollisionOffset.y 8 sets the position to 88.
    IceVector3 p = getPos() + ridden->getVelocity();
    p.y = body->getRect().top - mCollisionOffset.y;
    setPosition(p);
}

void cHitWork::addRider(cHitWork* rider)
{
    // Null and self are refused, and an already listed rider is not added again, so several
    // contacts in one move register it once.
    if (rider == nullptr || rider == this)
    {
        return;
    }
    const bool known = std::any_of(mRiders.begin(), mRiders.end(),
                                   [&](const IceWeakLink<IceWorkBase>& r) { return r.get() == rider; });
    if (!known)
    {
        mRiders.emplace_back(rider);
    }
}

void cHitWork::registerAsRider(IceObjAdjust* body)
{
    if (cHitWork* owner = cObjAdjustBody::ownerOf(body))
    {
        owner->addRider(this);
    }
}

void cHitWork::carryRiders(const IceVector3& displacement)
{
    // Riders move by whole pixels only, with fractions kept across calls. Three moves of 0.4 carry
    // 0, 0 and then 1.
    const float wholeX = takeWhole(displacement.x, mCarryRemainderX);
    const float wholeY = takeWhole(displacement.y, mCarryRemainderY);
    // Riders are carried only while this work's body is linked into a ring.
    if (mObjAdjust && cObjAdjustBody::isLinked(*mObjAdjust))
    {
        // Moving a rider may make it land and register again; walk a copy of this frame's list.
        const std::vector<IceWeakLink<IceWorkBase>> riders(mRiders.begin(), mRiders.end());
        for (const IceWeakLink<IceWorkBase>& link : riders)
        {
            auto* rider = dynamic_cast<cHitWork*>(link.get());
            // Only riders that are still a cHitWork and whose getFlags() is 0 are moved.
            if (rider != nullptr && rider->getFlags() == 0)
            {
                rider->moveRider({wholeX, wholeY, 0.0f});
            }
        }
    }
    // Cleared on every call, linked or not, so riders must register again during each move to be
    // carried.
    mRiders.clear();
}

void cHitWork::setMoveBody(const MoveBody& body)
{
    mMoveBody = body;
}

bool cHitWork::isRidingPlatform() const
{
    return isRiding(*this) || getRiddenBody() != nullptr;
}

IceObjAdjust* cHitWork::getRiddenBody() const
{
    // Null when mRiddenBody yields nothing or is not an IceObjAdjust.
    return dynamic_cast<IceObjAdjust*>(mRiddenBody.get());
}

// ---- Out of view ----

bool cHitWork::isOutOfView()
{
    IceVector3 camera;
    const sApplication* app = sApplication::instance();
    // Without an application or a camera position, the camera is taken to be at the origin.
    if (app == nullptr || !app->findCameraPos(camera))
    {
        camera = IceVector3();
    }
    const IceVector3 p = getPos();
    // Out when the position lies at least the margin past any edge. With camera x 0 and margin 32,
    // x = −232 is out and x = −231 is not.
    return (camera.x - kHitWorkMoveViewHalfWidth) - p.x >= mViewMarginX ||
           p.x - (camera.x + kHitWorkMoveViewHalfWidth) >= mViewMarginX ||
           (camera.y - kHitWorkMoveViewHalfHeight) - p.y >= mViewMarginY ||
           p.y - (camera.y + kHitWorkMoveViewHalfHeight) >= mViewMarginY;
}

void cHitWork::startChkDieScreenOut()
{
    launchCoroutine(&cHitWork::coChkDieScreenOut, new IceCoArgs, kGroupForceHit);
}

bool cHitWork::coChkDieScreenOut(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (const IceSSetEng* sets = IceSSetEng::instance())
    {
        // The key is the type shifted up 16 bits ORed with the type index: type 3 and index 5 give
        // 0x30005.
        const uint32_t type = getType() << 16 | static_cast<uint32_t>(getTypeIndex());
        if (const IceSetObjInfo* row = sets->findType(type))
        {
            // A margin the work has widened itself (an enemy lying in wait off its spot) stays.
            const float margin = row->spawnMargin + kScreenOutExtraMargin;
            // A spawn margin of 16 raises each margin to at least 48.
            setViewMargins(std::max(getViewMarginX(), margin), std::max(getViewMarginY(), margin));
        }
    }
    // Tested once per resume. The work ends on the first test that finds it out, which may be the
    // very first.
    while (!isOutOfView())
    {
        ICE_CO_YIELD();
    }
    requestEnd();
    ICE_CO_FINISH();
}

// ---- Map and body probes ----

uint32_t cHitWork::getMapAttrLeft(const IceVector3& p, const MoveBody& body)
{
    // The four side probes differ only in the side passed, and each answers 0 without a map.
    return mapAttr(body, p, cMapProbe::cSide::kLeft);
}

uint32_t cHitWork::getMapAttrRight(const IceVector3& p, const MoveBody& body)
{
    return mapAttr(body, p, cMapProbe::cSide::kRight);
}

uint32_t cHitWork::getMapAttrTop(const IceVector3& p, const MoveBody& body)
{
    return mapAttr(body, p, cMapProbe::cSide::kTop);
}

uint32_t cHitWork::getMapAttrBottom(const IceVector3& p, const MoveBody& body)
{
    return mapAttr(body, p, cMapProbe::cSide::kBottom);
}

uint32_t cHitWork::getPlatformAttrLeft(const IceVector3& p, const MoveBody& body)
{
    // These ask the current ring's bodies instead of chips, passing over this work's own body.
    return bodyAttr(*this, body, p, cMapProbe::cSide::kLeft);
}

uint32_t cHitWork::getPlatformAttrRight(const IceVector3& p, const MoveBody& body)
{
    return bodyAttr(*this, body, p, cMapProbe::cSide::kRight);
}

uint32_t cHitWork::getPlatformAttrTop(const IceVector3& p, const MoveBody& body)
{
    return bodyAttr(*this, body, p, cMapProbe::cSide::kTop);
}

uint32_t cHitWork::getPlatformAttrBottom(const IceVector3& p, const MoveBody& body)
{
    return bodyAttr(*this, body, p, cMapProbe::cSide::kBottom);
}

uint32_t cHitWork::getMapAttrInBox(const IceVector3& p, const MoveBody& body)
{
    const IceScroll* scroll = currentScroll();
    // Without a map the box answers 0, as if no chip were found.
    return scroll != nullptr ? cMapProbe::attrInBox(cMapProbe::cMapAttrSource(*scroll), p, body) : 0;
}

uint32_t cHitWork::getPlatformAttrInBox(const IceVector3& p, const MoveBody& body)
{
    return cMapProbe::attrInBox(cBodyAttrSource(currentRing(), ownerKey(*this)), p, body);
}

namespace
{
/// A single-point probe: without a map it finds nothing and answers the coordinate it was given.
template <class F> float probeOrNothing(F&& probe, float fallback, bool& found)
{
    const IceScroll* scroll = currentScroll();
    if (scroll == nullptr)
    {
        found = false;
        return fallback;
    }
    uint8_t f = 0;
    // The probe sets f nonzero when it finds something; v is returned either way.
    const float v = probe(*scroll, f);
    found = f != 0;
    return v;
}
} // namespace

float cHitWork::findWallLeft(const IceVector3& p, uint32_t mask, bool& found)
{
    // The fallback is p.x, so without a map the answer is the point's own x with found false.
    return probeOrNothing(
        [&](const IceScroll& s, uint8_t& f) { return cMapProbe::findWallLeft(s, p, mask, f); }, p.x, found);
}

float cHitWork::findWallRight(const IceVector3& p, uint32_t mask, bool& found)
{
    return probeOrNothing(
        [&](const IceScroll& s, uint8_t& f) { return cMapProbe::findWallRight(s, p, mask, f); }, p.x, found);
}

float cHitWork::findGround(const IceVector3& p, uint32_t mask, bool& found)
{
    return probeOrNothing(
        [&](const IceScroll& s, uint8_t& f) { return cMapProbe::findGround(s, p, mask, f); }, p.y, found);
}

float cHitWork::findCeiling(const IceVector3& p, uint32_t mask, int32_t chipsDown, int32_t chipsUp,
                            bool& found)
{
    return probeOrNothing([&](const IceScroll& s, uint8_t& f)
                          { return cMapProbe::findCeiling(s, p, mask, chipsDown, chipsUp, f); },
                          p.y, found);
}

float cHitWork::findWallLeftOfBox(const IceVector3& p, const MoveBody& body)
{
    const IceScroll* scroll = currentScroll();
    // Without a map the box probes answer p.x unchanged, with no found flag to tell.
    return scroll != nullptr ? cMapProbe::findWallLeftOfBox(*scroll, p, body) : p.x;
}

float cHitWork::findWallRightOfBox(const IceVector3& p, const MoveBody& body)
{
    const IceScroll* scroll = currentScroll();
    return scroll != nullptr ? cMapProbe::findWallRightOfBox(*scroll, p, body) : p.x;
}

float cHitWork::findGroundUnderBox(const IceVector3& p, const MoveBody& body, bool& found)
{
    return probeOrNothing([&](const IceScroll& s, uint8_t& f)
                          { return cMapProbe::findGroundUnderBox(s, p, body, f); },
                          p.y, found);
}

float cHitWork::findCeilingOverBox(const IceVector3& p, const MoveBody& body, int32_t chipsDown,
                                   int32_t chipsUp, bool& found)
{
    return probeOrNothing([&](const IceScroll& s, uint8_t& f)
                          { return cMapProbe::findCeilingOverBox(s, p, body, chipsDown, chipsUp, f); },
                          p.y, found);
}

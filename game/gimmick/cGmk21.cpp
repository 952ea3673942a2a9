/*
 * Places a crawler on the floor or ceiling that its flags name and then moves it along that
 * surface every frame. The constructor reads the flags' row from the placement table, probes for
 * the starting surface and snaps to it. If that works, it launches postProc. postProc sets the
 * velocity along the current surface, moves, and then calls followSurface. followSurface reads two
 * points just off the position, the side probe and the ahead probe. From them it wraps round outer
 * corners through kWraps or turns at inner corners through kTurns, and marks mTurning so postProc
 * pauses. mPlaced is shared by the constructor, abandon, main and postProc: once it is 0, both
 * coroutines end.
 */
#include "game/gimmick/cGmk21.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceScroll.h"
#include "game/actor/cCellMove.h"
#include "game/enemy/cEmKit.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cUnitSheet.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
// The distance each probe point steps off the position, so it reads the cell just past the crawler
// rather than the one it stands in.
constexpr float kCrawlerSubPixel = 1.0f / 256.0f;
// A point is solid only with this bit set and kCrawlerOneWayBit clear, so one-way platforms
// neither hold the crawler nor stop it.
constexpr uint32_t kCrawlerSolidBit = 0x10u;
constexpr uint32_t kCrawlerOneWayBit = 0x10000u;
/// The view box: 128 wide, no height, at the position.
constexpr cActWork::ViewRect kCrawlerView = {0, 0, 128, 0};

// `motion` must be below kMotionCount, since it indexes the name table directly.
uint32_t motionHash(cGmk21::cMotion motion)
{
    return IceNameHash(cGmk21::kMotionNames[static_cast<size_t>(motion)]);
}
} // namespace

const cGmk21::cPlacementRow& cGmk21::rowOf(uint32_t flags)
{
    // Flags past kLastFlags fall back to row 0. For example, flags 9 read the plain floor crawler
    // heading left.
    return kPlacements[flags <= kLastFlags ? flags : 0];
}

// Since a side is the direction towards its surface, unitOf(mSide) points into the surface. Any
// value other than up, down or left yields the right unit.
IceVector3 cGmk21::unitOf(int32_t direction)
{
    switch (direction)
    {
        case kUp:
            return {0.0f, 1.0f, 0.0f};
        case kDown:
            return {0.0f, -1.0f, 0.0f};
        case kLeft:
            return {-1.0f, 0.0f, 0.0f};
        default:
            return {1.0f, 0.0f, 0.0f};
    }
}

cGmk21::cGmk21(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cGmkWork(flags, p1, p2, p3, layerData), mSpeed(p1 != 0 ? kFastSpeed : kSlowSpeed)
{
    setTypeIndex(kIndex);
    setParamId(kHitParamId);
    const cPlacementRow& row = rowOf(flags);
    if (mSeq.setWithHit({.osbName = kSpriteSet, .owner = this, .layer = kDrawLayer, .bindHits = true}))
    {
        play(row.motion);
    }
    else
    {
        cMissingData::report("cGmk21", "sprite set", kSpriteSet, "the crawler is not drawn");
    }
    setPos(pos);
    setMoveBody({kBodySize, kBodySize, kBodySamples, kBodySamples, kBodyMask});
    setHitEffectKind(kEffectSpark);
    setFlipOnTurn(true);
    IceObjMotion& motion = getMotion();
    // The scale's sign is rebuilt from its magnitude, so direction 1 mirrors the sprite whatever
    // sign the motion started with.
    const float scale = std::fabs(motion.getValue(IceObjMotion::kScaleX));
    motion.setValue(IceObjMotion::kScaleX, getDirection() == 1 ? -scale : scale);
    motion.apply();
    // Flags past 7 leave mPlaced at 0, so main ends the crawler in its first frame.
    if (flags > kLastFlags)
    {
        std::fprintf(stderr, "game: cGmk21: flags %u name no crawler; it is not placed.\n", flags);
    }
    else if (placeOnSurface(flags))
    {
        // On failure, placeOnSurface has already called abandon, which requests the end.
        mPlaced = 1;
        launchCoroutine(&cGmk21::postProc, new IceCoArgs, kGroupTablePostProc);
    }
    clearHitFlags(kHitLowersVital);
    addHitFlags(kHitActive);
    setViewRect(&kCrawlerView);
    setHitEffectsOn(false);
    setFreezable(true);
}

cGmk21::~cGmk21()
{
    mSeq.release();
}

IceWorkBase* cGmk21::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                            uint32_t p3, uint32_t layerHash)
{
    return new cGmk21(pos, flags, p1, p2, p3, layerHash);
}

IceSetObjInfo cGmk21::typeRow()
{
    return makeRow(kType, kSpriteSet, &cGmk21::create, kSpawnMargin);
}

void cGmk21::play(cMotion motion)
{
    if (mSeq.play(motionHash(motion), true) == nullptr)
    {
        cMissingData::report("cGmk21", "motion", kMotionNames[static_cast<size_t>(motion)],
                             "the crawler keeps its look");
    }
}

// Records the kind, side and direction before probing, so a failed probe still leaves them set for
// the freeze data. Only y is moved to the found floor or ceiling.
bool cGmk21::placeOnSurface(uint32_t flags)
{
    mKind = flags;
    const cPlacementRow& row = rowOf(flags);
    mSide = row.side;
    mCrawlDirection = row.direction;
    const IceVector3 at = getPos();
    IceVector3 surface;
    if (!probeSurface(row.side == kSideFloor ? cProbe::kGround : cProbe::kCeiling, at, surface))
    {
        abandon("has no surface within reach of its place");
        return false;
    }
    setPos(surface);
    return true;
}

bool cGmk21::probeSurface(cProbe probe, const IceVector3& from, IceVector3& out)
{
    const MoveBody& body = getMoveBody();
    // Starts from the current position, so each probe replaces one axis only.
    out = getPos();
    bool found = false;
    switch (probe)
    {
        case cProbe::kGround:
            out.y = findGroundUnderBox(from, body, found);
            return found;
        case cProbe::kCeiling:
            out.y = findCeilingOverBox(from, body, kSurfaceChips, kSurfaceChips, found);
            return found;
        case cProbe::kWallRight:
        {
            const float x = findWallRightOfBox(from, body);
            // The face is the wall's first column: the crawler clings just outside it.
            out.x = x - kCrawlerSubPixel;
            // The wall scans report no wall by returning the start x itself.
            return x != from.x;
        }
        case cProbe::kWallLeft:
        {
            const float x = findWallLeftOfBox(from, body);
            out.x = x;
            return x != from.x;
        }
    }
    return false;
}

void cGmk21::abandon(const char* why)
{
    std::fprintf(stderr, "game: cGmk21: the crawler at (%.1f, %.1f) %s; it ends.\n",
                 static_cast<double>(getPos().x), static_cast<double>(getPos().y), why);
    mPlaced = 0;
    getMotion().stopMove();
    clearHitFlags(kHitActive);
    requestEnd();
}

bool cGmk21::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (mPlaced == 0)
    {
        requestEnd();
        ICE_CO_END();
    }
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// The order matters: the velocity is set before the motion integrates, the move with terrain comes
// before the surface check, and the mPlaced test follows followSurface, which may abandon the
// crawler. After a turn, movement stops for kTurnPause (15) frames and then resumes along the new
// direction.
bool cGmk21::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        setCrawlVelocity();
        getMotion().update();
        movePosWithParams(getMotion().getDelta(), getMoveBody(), true, true);
        followSurface();
        if (mPlaced == 0)
        {
            ICE_CO_END();
        }
        if (mTurning != 0)
        {
            getMotion().stopMove();
            ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kTurnPause));
            mTurning = 0;
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cGmk21::setCrawlVelocity()
{
    // Converts pixels per 60 frames into pixels per step. For example, at a time step of 1 the
    // slow crawler moves 30/60 = 0.5 px a frame and the fast one about 1.33 px.
    const float velocity = mSpeed * getTimeStep() / 60.0f;
    const float forever = std::numeric_limits<float>::max();
    const bool alongX = mCrawlDirection == kLeft || mCrawlDirection == kRight;
    const bool onFloorOrCeiling = mSide == kSideCeiling || mSide == kSideFloor;
    // The channel is set only when the direction runs along the surface: x on a floor or ceiling,
    // y on a wall. A mismatched pair sets no channel.
    if (onFloorOrCeiling && alongX)
    {
        setMotionChannelEntry(IceObjMotion::kPosX, mCrawlDirection == kLeft ? -velocity : velocity, forever);
    }
    else if (!onFloorOrCeiling && !alongX)
    {
        setMotionChannelEntry(IceObjMotion::kPosY, mCrawlDirection == kDown ? -velocity : velocity, forever);
    }
}

bool cGmk21::isSolidAt(const IceVector3& point) const
{
    uint32_t attr = 0;
    // A platform body overlapping the point takes precedence; the map chip is read only when no
    // body is found or the body's attribute is 0.
    if (const IceObjAdjustRoot* ring = cCellMove::currentRing())
    {
        const IceObjAdjust* body = ring->findOverlap(cCellMove::ownerKey(*this), point.x, point.y, 0.0f, 0.0f, 0);
        attr = body != nullptr ? body->getAttribute() : 0;
    }
    if (attr == 0)
    {
        const IceScroll* scroll = cCellMove::currentScroll();
        attr = scroll != nullptr ? scroll->getChipAttr(point) : 0;
    }
    return (attr & kCrawlerSolidBit) != 0 && (attr & kCrawlerOneWayBit) == 0;
}

void cGmk21::followSurface()
{
    const IceVector3 at = getPos();
    const IceVector3 sideProbe = at + unitOf(mSide) * kCrawlerSubPixel;
    // Nothing solid under the side probe means an outer corner. The crawler stops, probes from the
    // side probe for the face beyond the edge, snaps onto it and swaps its side and direction. For
    // example, on a floor heading left, it probes a wall to its right, then clings to that wall
    // and crawls down.
    if (!isSolidAt(sideProbe))
    {
        for (const cWrap& wrap : kWraps)
        {
            if (wrap.side != mSide || wrap.direction != mCrawlDirection)
            {
                continue;
            }
            setMotionChannelEntry(IceObjMotion::kPosX, 0.0f, 0.0f);
            setMotionChannelEntry(IceObjMotion::kPosY, 0.0f, 0.0f);
            getMotion().stopMove();
            mTurning = 1;
            IceVector3 to;
            if (!probeSurface(wrap.probe, sideProbe, to))
            {
                abandon("lost its surface round a corner");
                return;
            }
            setPos(to);
            mSide = wrap.newSide;
            mCrawlDirection = wrap.newDirection;
            return;
        }
        // A side and direction pair with no wrap row changes nothing.
        return;
    }
    // The surface is still under the crawler and nothing blocks it ahead, so it keeps crawling.
    if (!isSolidAt(at + unitOf(mCrawlDirection) * kCrawlerSubPixel))
    {
        return;
    }
    for (const cTurn& turn : kTurns)
    {
        // Solid ahead means an inner corner. The crawler turns in place without moving; for
        // example, on a floor heading left, it climbs the left wall upwards.
        if (turn.side == mSide && turn.direction == mCrawlDirection)
        {
            mTurning = 1;
            mSide = turn.newSide;
            mCrawlDirection = turn.newDirection;
            return;
        }
    }
}

bool cGmk21::reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result)
{
    // A new contact on a frozen crawler returns true at once and skips the actor's reaction.
    if (newContact && isFrozen())
    {
        return true;
    }
    return cGmkWork::reactToDamage(record, newContact, result);
}

void cGmk21::onKilled(const LastHit& /*lastHit*/)
{
    stop();
    defeat();
}

void cGmk21::stop()
{
    setFinished();
    getMotion().stopMove();
    clearHitFlags(kHitActive);
}

// The death spark is shown only when there was no ice to shatter.
void cGmk21::defeat()
{
    if (!shatterIceIfFrozen())
    {
        spawnDeadEffect(getHitEffectKind(), getCenterPos());
    }
    requestEnd();
}

// Movement stops before the state is captured. The freeze and thaw motions come from the row of
// the stored flags, so the bloody looks thaw bloody.
void cGmk21::makeFreezeInfo(FreezeParams& record)
{
    getMotion().stopMove();
    const cPlacementRow& row = rowOf(mKind);
    captureFreezeState(record, cEmKit::makeFreezeBlock(mSeq, motionHash(row.freeze), motionHash(row.thaw),
                                                       {0.0f, 0.0f, 0.0f, 0.0f}));
}

namespace
{
constexpr uint32_t kGmk21Types[] = {cGmk21::kType};
constexpr const cUnitSheet* kGmk21Uses[] = {&cUnitSheets::kActorBase};
} // namespace

// Registers the crawler's type and the actor base sheet it depends on.
const cUnitSheet cUnitSheets::kGmk21 = {"gimmick 21, the surface crawler", kGmk21Types, {}, kGmk21Uses, {}};

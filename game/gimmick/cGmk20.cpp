/*
 * A breakable box placed by set data, whose flags choose a row of kRows; flags out of range fall
 * back to row 0. Each frame, main shows a spark for a new hit that reactToDamage stored. Then, if
 * the player stands in the zone the row's behaviour uses, main waits p1 frames and either starts a
 * fall that breaks the box on landing or opens the box and spawns the row's enemy type through the
 * set engine. Being killed, being frozen and landing all go through breakApart, which the mBroken
 * flag lets run only once; it scatters the broken pieces and ends the work. Without its sprite
 * set, the box ends quietly before any of this runs.
 */
#include "game/gimmick/cGmk20.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cUnitSheet.h"
#include "game/gimmick/cGmkBreakable.h"

#include <cmath>
#include <cstdio>

namespace
{
/// The zones, from the body's half-width 12 and half-height 24: under the box 13 px to either side; behind
/// it 12 to 124 px, in front of it 60 to 86 px; from the world's floor up to half the box's height above it.
constexpr float kFallHalfWidth = 13.0f;
// Each zone is a centre and a half-width: 68 ± 56 spans 12 to 124 px, and 73 ± 13 spans 60 to 86
// px.
constexpr float kBehindCenter = 68.0f;
constexpr float kBehindHalfWidth = 56.0f;
constexpr float kInFrontCenter = 73.0f;
constexpr float kInFrontHalfWidth = 13.0f;
constexpr float kZoneTop = 24.0f;

/// Names the missing rows are reported under.
const char* enemyName(uint32_t type)
{
    // Any type other than kEnemyA is reported under the second name.
    return type == cGmk20::kEnemyA ? "enemy type 0x10028" : "enemy type 0x10029";
}

bool inZone(const IceVector3& p, float centerX, float halfWidth, float boxY)
{
    // All edges are inclusive; the bottom is fixed at world y 0, so for a box at y 300 the zone
    // covers y 0 to 324.
    return centerX - halfWidth <= p.x && p.x <= centerX + halfWidth && 0.0f <= p.y && p.y <= boxY + kZoneTop;
}
} // namespace

const cGmk20::cRow& cGmk20::rowOf(uint32_t flags)
{
    // Out-of-range flags read row 0; the constructor logs them.
    return flags < kRows.size() ? kRows[flags] : kRows[0];
}

cGmk20::cGmk20BorkenPiece::cGmk20BorkenPiece(const IceVector3& boxPosition, int32_t index, uint32_t layerData)
    : cGmkBrokenPiece(layerData)
{
    const auto i = static_cast<size_t>(index);
    cEffBrokenPiece::Desc desc;
    desc.count = 1;
    desc.spriteSet = kSpriteSet;
    desc.motions = std::span<const uint32_t>(&kPieces[i], 1);
    // The piece's x offset is mirrored while its y offset is kept.
    desc.position = boxPosition + IceVector3(-kOffsets[i][0], kOffsets[i][1], 0.0f);
    desc.gravity = IceVector3(0.0f, kGravity, 0.0f);
    desc.cullDistance = kCullDistance;
    desc.mode = kModeFree;
    // Straight down, turned by the piece's angle.
    const float angle = std::atan2(-1.0f, 0.0f) + kTurns[i];
    Scatter scatter;
    scatter.direction = IceVector3(std::cos(angle), std::sin(angle), 0.0f);
    scatter.speed = kSpeed;
    scatter.spread = 0.0f;
    scatter.speedVariance = kSpeedVariance;
    scatter.reflect = true;
    scatter.normal = IceVector3(0.0f, 1.0f, 0.0f);
    (void)setup(desc, scatter);
}

cGmk20::cGmk20(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cGmkWork(flags, p1, p2, p3, layerData)
{
    if (flags >= kRows.size())
    {
        std::fprintf(stderr, "game: cGmk20: flags %u name no kind of box; it is a plain box.\n", flags);
    }
    setTypeIndex(kIndex);
    setParamId(kHitParamId);
    setHitEffectKind(kEffectSpark);
    setMoveBody({kBodyWidth, kBodyHeight, 3, 4, kBodyMask});
    setFlipOnTurn(true);
    IceObjMotion& motion = getMotion();
    const float scale = std::fabs(motion.getValue(IceObjMotion::kScaleX));
    // The x scale keeps its size and becomes negative when the direction is 1, mirroring the box.
    motion.setValue(IceObjMotion::kScaleX, getDirection() == 1 ? -scale : scale);
    motion.apply();
    TitleUtil::cObjSeq::cSetArgs seq;
    seq.osbName = kSpriteSet;
    seq.owner = this;
    seq.layer = kDrawLayer;
    seq.bindHits = true;
    if (mSeq.setWithHit(seq))
    {
        // Flags 0 show the set motion and any other flags the fall motion; if the sprite set
        // fails, no motion is set and main ends the box.
        setMotion(flags != 0 ? kMotionFall : kMotionSet);
    }
    setPos(pos);
}

cGmk20::~cGmk20()
{
    mSeq.release();
}

IceWorkBase* cGmk20::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                            uint32_t p3, uint32_t layerHash)
{
    return new cGmk20(pos, flags, p1, p2, p3, layerHash);
}

IceSetObjInfo cGmk20::typeRow()
{
    return makeRow(kType, kPreload, &cGmk20::create, kSpawnMargin);
}

void cGmk20::setMotion(int32_t index)
{
    // A motion the set lacks leaves the sequence as it was.
    (void)mSeq.play(kMotions[static_cast<size_t>(index)], true);
}

bool cGmk20::isThrowType() const
{
    // A row names an enemy type exactly when it throws.
    return rowOf(getFlags()).enemy != 0;
}

bool cGmk20::facesRight() const
{
    return rowOf(getFlags()).direction == 0;
}

bool cGmk20::isPlayerInFallZone() const
{
    cEmPlayerView::cView player;
    const IceVector3 box = const_cast<cGmk20*>(this)->getPos();
    return cEmPlayerView::look(player) && inZone(player.bodyCenter, box.x, kFallHalfWidth, box.y);
}

bool cGmk20::isPlayerInThrowZone() const
{
    cEmPlayerView::cView player;
    if (!isThrowType() || !cEmPlayerView::look(player))
    {
        return false;
    }
    const IceVector3& p = player.bodyCenter;
    const IceVector3 box = const_cast<cGmk20*>(this)->getPos();
    // s is −1 when facing right: a box at x 500 then has its behind zone at 432 ± 56 (376 to 488)
    // and its in-front zone at 573 ± 13 (560 to 586).
    const float s = facesRight() ? -1.0f : 1.0f;
    if (rowOf(getFlags()).behaviour == cBehaviour::kThrowBehind)
    {
        return inZone(p, box.x + s * kBehindCenter, kBehindHalfWidth, box.y);
    }
    return inZone(p, box.x - s * kInFrontCenter, kInFrontHalfWidth, box.y);
}

bool cGmk20::reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result)
{
    const auto* attack = static_cast<const cHitParams*>(record.other.params);
    // Only a new contact from an attack that has params and does not freeze is recorded; the spark
    // itself is shown later by main.
    if (newContact && attack != nullptr && (attack->attackFlags & cHitParams::kAttackFreezes) == 0)
    {
        mStruck = 1;
        mContactPoint = IceVector3(record.other.centerX, record.other.centerY, 0.0f);
    }
    // The base class still applies the damage, whether or not a spark was recorded.
    return cGmkWork::reactToDamage(record, newContact, result);
}

void cGmk20::onKilled(const LastHit& /*lastHit*/)
{
    breakApart();
}

void cGmk20::startFrozen()
{
    breakApart();
}

void cGmk20::breakApart()
{
    // A kill and a freeze, or a freeze during a fall, can both reach here; the flag makes the
    // second call do nothing.
    if (mBroken != 0)
    {
        return;
    }
    mBroken = 1;
    getMotion().stopMove();
    // Clearing the active hit flag keeps the box from taking further hits before it ends.
    clearHitFlags(kHitActive);
    spawnDeadEffect(getHitEffectKind(), getCenterPos());
    const IceVector3 at = getPos();
    for (int32_t i = 0; i < kPieceCount; ++i)
    {
        IceTSharedPointer<cGmk20BorkenPiece> piece(new cGmk20BorkenPiece(at, i, getPlacement()));
        // A piece whose setup produced no pieces is never attached to the effect layer.
        if (!piece->getPieces().empty())
        {
            (void)piece->attachToEffectLayer();
        }
    }
    setFinished();
    requestEnd();
}

bool cGmk20::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (mSeq.getObjSeq() == nullptr)
    {
        // Nothing to strike and nothing to see: the placement stays as it was.
        cMissingData::report("cGmk20", "sprite set", kSpriteSet, "the box is left out");
        cGmkBreakable::endQuietly(*this);
        ICE_CO_END();
    }
    // p1 is the delay in frames between the player entering a zone and the box acting; the zone is
    // not checked again after the wait.
    mTriggerDelay = static_cast<int32_t>(getP1());
    setDirection(facesRight() ? 0 : 1);
    for (;;)
    {
        if (mStruck != 0)
        {
            mStruck = 0;
            spawnHitEffect(getHitEffectKind(), mContactPoint);
        }
        // The fall is checked before the throw, so a falling row acts as a fall whenever the
        // player is in its fall zone.
        if (rowOf(getFlags()).behaviour == cBehaviour::kFall && isPlayerInFallZone())
        {
            ICE_CO_SLEEP(mTriggerDelay);
            setMotion(kMotionFallAttack);
            // The endless accelerating move goes on until landing breaks the box in fall.
            getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate + IceObjMotion::kMoveEndless,
                                  kFallDistance, kFallFrames);
            startState(&cGmk20::fall);
            ICE_CO_END();
        }
        if (isPlayerInThrowZone())
        {
            ICE_CO_SLEEP(mTriggerDelay);
            startState(&cGmk20::throwEnemy);
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cGmk20::fall(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (isOnGroundFlag() != 0)
        {
            breakApart();
            ICE_CO_END();
        }
        // The work's own post-process advances the animator once a frame; its change is applied here.
        movePosWithParams(getMotion().getDelta(), getMoveBody(), false, true);
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cGmk20::throwEnemy(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The box opens even when no enemy can be made.
    setMotion(kMotionOpen);
    {
        const uint32_t type = rowOf(getFlags()).enemy;
        const IceSSetEng* sets = IceSSetEng::instance();
        const IceSetObjInfo* row = sets != nullptr ? sets->findType(type) : nullptr;
        if (row == nullptr || row->create == nullptr)
        {
            cMissingData::report("cGmk20", "object type", enemyName(type), "the box opens empty");
        }
        else
        {
            const IceVector3 at = getPos() - IceVector3(0.0f, kEnemyDrop, 0.0f);
            IceWorkBase::SPtr enemy(
                row->create(at, type & 0xFFFFu, kEnemyFlags, 0, 0, 0, getPlacement()));
            if (enemy)
            {
                enemy->attachToLayer(static_cast<int32_t>(row->layer), nullptr, true);
            }
        }
    }
    // An opened box stays open, doing nothing, until it is broken or ended.
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kGmk20Types[] = {cGmk20::kType};
} // namespace

const cUnitSheet cUnitSheets::kGmk20 = {"gimmick 20", kGmk20Types, {}, {}, {}};

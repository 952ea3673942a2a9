/*
 * Defines a test enemy and a test boss over the enemy and boss bases. They share one body, shape,
 * centre offset, view rectangle and motion table. Rooms place them through the rows from typeRow,
 * whose factory forwards the placement values and passes layerHash as the spawn parameter. The
 * enemy's coroutine stands or walks and turns at ground edges. The boss's coroutine appears and
 * idles, and its kill starts the common death coroutine.
 */
#include "tests/game/support/cTestEnemy.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"

namespace
{
constexpr cHitWork::MoveBody kTestEnemyBody = {16.0f, 24.0f, 2, 2, 0x20020000u};
constexpr IceObjAdjust::Shape kShape = {0.0f, 12.0f, 16.0f, 24.0f};
const IceVector3 kCenterOffset(0.0f, 12.0f, 0.0f);
constexpr cActWork::ViewRect kViewRect = {0, 12, 16, 24};
// The boss's fixed adjust attribute; unlike the enemy's adjustAttr, a test cannot change it.
constexpr uint32_t kNoBody = 0;
const IceVector3 kNoOffset;

// One start: placed on ground with the enemy's body; the setup's count of 1 must match this
// array's length.
constexpr cGntWork::StartRecord kStarts[] = {{cGntWork::kPlaceOnGround, kTestEnemyBody}};

template <class W>
IceWorkBase* make(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                  uint32_t layerHash)
{
    return new W(pos, flags, p1, p2, p3, layerHash);
}
} // namespace

const cGntSetup kTestGeneratorSetup = {kStarts, 1, true};

const std::array<uint32_t, cTestEnemy::kMotionCount>& cTestEnemy::motions()
{
    // The hashes follow the Motion enum's order, so kWalk picks "walk".
    static const std::array<uint32_t, kMotionCount> table = {IceNameHash("stand"), IceNameHash("walk"),
                                                             IceNameHash("turn")};
    return table;
}

IceSetObjInfo cTestEnemy::typeRow()
{
    return IceSetObjInfo{kType, 6, kPreload, &make<cTestEnemy>, 32.0f};
}

cTestEnemy::cTestEnemy(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                       uint32_t spawnParam)
    : cEmCommonBaseWork(pos, flags, p1, p2, p3, spawnParam, motions().data(), kMotionCount)
{
}

const cHitWork::MoveBody& cTestEnemy::getMoveBody()
{
    return kTestEnemyBody;
}

const IceObjAdjust::Shape& cTestEnemy::getAdjustShape()
{
    return kShape;
}

const IceVector3& cTestEnemy::getCenterOffset()
{
    return kCenterOffset;
}

const cActWork::ViewRect& cTestEnemy::getViewRect()
{
    return kViewRect;
}

bool cTestEnemy::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        ++appFrames;
        if (walkSpeed > 0.0f)
        {
            // Direction 0 moves right. Facing left at walkSpeed 1.5, the enemy moves -1.5 on x
            // each frame.
            const int8_t sign = getDirection() == 0 ? 1 : -1;
            if (isGroundAhead(sign, walkSpeed))
            {
                (void)playMotionIndex(kWalk, false);
                // The qualified call uses cHitWork's own getMoveBody rather than this class's
                // override.
                movePosWithParams(IceVector3(sign * walkSpeed, 0.0f, 0.0f), cHitWork::getMoveBody(), true, true);
            }
            else
            {
                // With no ground ahead it only flips between directions 0 and 1, without moving;
                // it walks the other way from the next frame.
                setDirection(1 - getDirection());
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

IceSetObjInfo cTestBoss::typeRow()
{
    return IceSetObjInfo{kType, 6, cTestEnemy::kSpriteFile, &make<cTestBoss>, 32.0f};
}

cTestBoss::cTestBoss(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                     uint32_t spawnParam)
    : cBsCommonBaseWork(pos, flags, p1, p2, p3, spawnParam, cTestEnemy::motions().data(), cTestEnemy::kMotionCount)
{
}

const cHitWork::MoveBody& cTestBoss::getMoveBody()
{
    return kTestEnemyBody;
}

const IceObjAdjust::Shape& cTestBoss::getAdjustShape()
{
    return kShape;
}

const uint32_t& cTestBoss::getAdjustAttr()
{
    return kNoBody;
}

const IceVector3& cTestBoss::getCenterOffset()
{
    return kCenterOffset;
}

const cActWork::ViewRect& cTestBoss::getViewRect()
{
    return kViewRect;
}

const IceVector3& cTestBoss::getMoveBodyOffset()
{
    return kNoOffset;
}

bool cTestBoss::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The appear state is set once, before the endless idle loop.
    setBossStateAppear();
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cTestBoss::onKilled(const LastHit& lastHit)
{
    cBsCommonBaseWork::onKilled(lastHit);
    // The action group is killed before CommonDead is launched into it, so nothing that group ran
    // keeps running beside the death coroutine.
    killTaskGroup(kGroupAction);
    // The position is taken at the moment of the fatal hit.
    deadArgs = new IceCoArgsDeadAt(getPos());
    launchCoroutine(&cTestBoss::CommonDead, deadArgs, kGroupAction);
}

#include "tests/game/support/cBs07FightScript.h"

#include "game/boss/boss07/cBs07.h"
#include "game/boss/boss07/cEffBs07.h"
#include "game/boss/boss07/cEshBs07.h"
#include "game/event/cEventBase.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/sApplication.h"
#include "game/gimmick/cGmkBs07.h"
#include "game/player/cPlBase.h"
#include "tests/game/support/cStageRoad.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace
{
/// Scene layers the script looks through for the boss's works.
constexpr int32_t kSceneLayers = 32;
/// The top of a block's ledge over the block's position, and how far from the block's x he still stands on
/// it (half the ledge and half his body).
constexpr float kLedgeTop = 16.0f;
constexpr float kLedgeReach = 22.0f;
/// A ledge higher than this over his feet is a high one (32 over them; the others are 16).
constexpr float kHighRise = 20.0f;
/// The room spot at the screen's centre: the boss jumps from it away from the player.
constexpr int32_t kMiddleSpot = 2;
/// Half the boss's body: a block nearer its x stands under it.
constexpr float kBossHalfWidth = 24.0f;
/// How much farther than the strike offset the boss may stand for a slash from a block.
constexpr float kNear = 4.0f;

/// The live works of class W under any scene layer of the running scene.
template <class W> std::vector<W*> liveWorks()
{
    std::vector<W*> out;
    const sApplication* app = sApplication::instance();
    cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    if (scene == nullptr)
    {
        return out;
    }
    for (int32_t layer = 0; layer < kSceneLayers; ++layer)
    {
        const auto* root = scene->getContext().getLayer(layer);
        if (root == nullptr)
        {
            continue;
        }
        for (const auto& child : root->getChildren())
        {
            if (auto* w = dynamic_cast<W*>(child.get()); w != nullptr && !w->isEndRequested())
            {
                out.push_back(w);
            }
        }
    }
    return out;
}

float sign(float v)
{
    return v < 0.0f ? -1.0f : 1.0f;
}
} // namespace

cBs07* cBs07Script::findBoss()
{
    const std::vector<cBs07*> bosses = liveWorks<cBs07>();
    return bosses.empty() ? nullptr : bosses.front();
}

bool cBs07Script::isSafeSpotMarked()
{
    for (cEffBs07* marker : liveWorks<cEffBs07>())
    {
        if (marker->getEffectKind() == static_cast<uint32_t>(cEffBs07::kLargeMarker))
        {
            return true;
        }
    }
    return false;
}

int32_t cBs07Script::unmarkedSpot()
{
    bool marked[cBs07::kCentreSpot + 1] = {};
    int32_t count = 0;
    for (cEffBs07* marker : liveWorks<cEffBs07>())
    {
        if (marker->getEffectKind() != static_cast<uint32_t>(cEffBs07::kSmallMarker))
        {
            continue;
        }
        for (int32_t spot = 0; spot <= cBs07::kCentreSpot; ++spot)
        {
            if (std::fabs(marker->getPos().x - cBs07::roomPosition(spot).x) < 1.0f &&
                std::fabs(marker->getPos().y - cBs07::roomPosition(spot, cBs07::kMarkerRaise).y) < 1.0f &&
                !marked[spot])
            {
                marked[spot] = true;
                ++count;
            }
        }
    }
    if (count < cBs07::kSpotCount - 1)
    {
        return -1;
    }
    for (int32_t spot = 0; spot <= cBs07::kCentreSpot; ++spot)
    {
        if (!marked[spot])
        {
            return spot;
        }
    }
    return -1;
}

cGmkBs07* cBs07Script::blockAt(int32_t spot)
{
    for (cGmkBs07* block : liveWorks<cGmkBs07>())
    {
        if (static_cast<int32_t>(block->getFlags()) == spot && block->isSolid())
        {
            return block;
        }
    }
    return nullptr;
}

int32_t cBs07Script::blockUnderfoot()
{
    cPlBase* p = cFightMoves::player();
    if (p == nullptr || !p->isOnGround())
    {
        return -1;
    }
    for (cGmkBs07* block : liveWorks<cGmkBs07>())
    {
        const IceVector3& at = block->getPos();
        if (block->isSolid() && std::fabs(p->getPos().y - (at.y + kLedgeTop)) < 1.0f &&
            std::fabs(p->getPos().x - at.x) <= kLedgeReach)
        {
            return static_cast<int32_t>(block->getFlags());
        }
    }
    return -1;
}

bool cBs07Script::getOnBlock(cFightMoves& moves, int32_t spot)
{
    cPlBase* p = cFightMoves::player();
    if (moves.airborne())
    {
        return false;
    }
    const float at = p->getPos().x;
    const float blockX = cBs07::roomPosition(spot).x;
    const int32_t under = blockUnderfoot();
    if (under == spot)
    {
        if (std::fabs(at - blockX) <= kOnBlockReach)
        {
            moves.stand();
            return true;
        }
        (void)moves.walkTo(blockX);
        return false;
    }
    // The centre block stands 32 over the blocks beside the middle one: he climbs to it from the nearer of
    // them (from the middle block under it, its ledge would stand against his head).
    int32_t via = spot;
    if (spot == cBs07::kCentreSpot && under != kMiddleSpot - 1 && under != kMiddleSpot + 1)
    {
        via = at < blockX ? kMiddleSpot - 1 : kMiddleSpot + 1;
    }
    // From a block, the next block on the way; from the floor, the block itself.
    const int32_t next = under >= 0 && under < cBs07::kSpotCount && via < cBs07::kSpotCount
                             ? under + (via > under ? 1 : -1)
                             : via;
    cGmkBs07* nextBlock = blockAt(next);
    const float nextX = cBs07::roomPosition(next).x;
    const float toward = sign(nextX - at);
    if (nextBlock == nullptr)
    {
        // Not raised yet, or gone: wait beside where it comes.
        if (under < 0)
        {
            (void)moves.walkTo(nextX - toward * kHopUp);
        }
        else
        {
            moves.stand();
        }
        return false;
    }
    const float rise = nextBlock->getPos().y + kLedgeTop - p->getPos().y;
    const float reach = rise > kHighRise ? kHopHigh
                        : rise > 1.0f    ? kHopUp
                        : rise < -1.0f   ? kHopDown
                                         : kHopLevel;
    float takeOff = nextX - toward * reach;
    if (under >= 0)
    {
        // Not past the edge of the block he stands on.
        const float underX = cBs07::roomPosition(under).x;
        takeOff = std::clamp(takeOff, underX - kBlockEdge, underX + kBlockEdge);
    }
    if (!moves.walkTo(takeOff))
    {
        return false;
    }
    std::ostringstream line;
    line << "hops toward block " << next << " from x " << at << " y " << p->getPos().y;
    moves.note(line.str());
    moves.hold(toward > 0.0f ? cStageRoad::kRight : cStageRoad::kLeft);
    moves.jump();
    return false;
}

bool cBs07Script::slashToward(cFightMoves& moves, float x)
{
    if (!moves.face(x) || moves.frame() - mLastSlash < kSlashPeriod)
    {
        return false;
    }
    moves.tap(cStageRoad::kAttack);
    mLastSlash = moves.frame();
    return true;
}

void cBs07Script::strike(cFightMoves& moves, float x, float bossX)
{
    if (moves.walkTo(x) && slashToward(moves, bossX))
    {
        ++mSlashes;
    }
}

void cBs07Script::slashNeedles(cFightMoves& moves)
{
    cPlBase* p = cFightMoves::player();
    const IceVector3 middle(p->getPos().x, p->getPos().y + kBodyMiddle, 0.0f);
    for (cEshBs07* shot : liveWorks<cEshBs07>())
    {
        const IceVector3 at = shot->getPos();
        if (shot->getShotKind() != static_cast<uint32_t>(cEshBs07::kNeedle) ||
            std::fabs(at.x - middle.x) > kNeedleReach || std::fabs(at.y - middle.y) > kNeedleReach)
        {
            continue;
        }
        if (slashToward(moves, at.x))
        {
            ++mNeedleSlashes;
        }
        return;
    }
}

void cBs07Script::watch(cFightRecord& record)
{
    cBs07* boss = findBoss();
    if (boss == nullptr)
    {
        return;
    }
    int32_t needles = 0;
    for (cEshBs07* shot : liveWorks<cEshBs07>())
    {
        needles += shot->getShotKind() == static_cast<uint32_t>(cEshBs07::kNeedle) ? 1 : 0;
    }
    mNeedles = std::max(mNeedles, needles);
    noteBossVital(record, boss->getVital(), mVitalAtStart, mLastVital);
    const cBs07Status::A& a = boss->getStatusA();
    const bool breaking = a.has(cBs07Status::kBreakActive) && !a.has(cBs07Status::kBreakFinished);
    // The final attack's break, after the killing blow, is counted apart.
    const bool finalBreak = boss->getStatusB().has(cBs07Status::kDying);
    if (breaking && !mInBreak)
    {
        mSafeThrough = true;
        if (finalBreak)
        {
            ++mFinalBreaks;
        }
        else
        {
            ++mBreaks;
            mSafeSpots.push_back(boss->getSafeIndex());
        }
        record.note(std::string(finalBreak ? "the final break" : "the break") + " begins, safe spot " +
                    std::to_string(boss->getSafeIndex()));
    }
    if (breaking && !boss->isPlayerSafe() && mSafeThrough)
    {
        mSafeThrough = false;
        record.note("outside the safe zone in the break");
    }
    if (!breaking && mInBreak)
    {
        mSafeBreaks += mSafeThrough && !finalBreak ? 1 : 0;
        mSafeFinalBreaks += mSafeThrough && finalBreak ? 1 : 0;
        record.note("the break ends");
    }
    mInBreak = breaking;
}

void cBs07Script::play(cFightMoves& moves)
{
    cBs07* boss = findBoss();
    if (boss == nullptr)
    {
        moves.stop();
        return;
    }
    const cBs07Status::A& a = boss->getStatusA();
    const IceVector3 b = boss->getPos();
    const IceVector3 camera = sApplication::instance()->getCameraPos();
    cPlBase* p = cFightMoves::player();
    const float at = p->getPos().x;

    // Once the boss has landed on the safe spot, the break is over.
    if (boss->isVisible() && a.has(cBs07Status::kImpact) && mSafe >= 0)
    {
        mSafe = -1;
        mBeamSeen = false;
    }
    if (const int32_t spot = unmarkedSpot(); spot >= 0 && spot != mSafe)
    {
        mSafe = spot;
        mLastSafe = spot;
        moves.note("the markers leave out spot " + std::to_string(spot));
    }

    // After the killing blow: the screen's centre, where the ground crosses pass over him, and once the final
    // attack's blocks stand, onto the centre block, the one spot its break spares.
    if (a.has(cBs07Status::kKilled))
    {
        if (blockAt(cBs07::kCentreSpot) != nullptr)
        {
            (void)getOnBlock(moves, cBs07::kCentreSpot);
        }
        else if (!moves.airborne())
        {
            (void)moves.walkTo(camera.x);
        }
        return;
    }

    // The break, from its markers until the boss reappears: onto the safe spot's block and stay.
    const bool reappeared = boss->isVisible() && a.has(cBs07Status::kBreakActive) &&
                            a.has(cBs07Status::kBreakFinished) && !a.has(cBs07Status::kImpact);
    if (mSafe >= 0 && mSafe < cBs07::kSpotCount && !reappeared && !boss->isVisible())
    {
        (void)getOnBlock(moves, mSafe);
        return;
    }
    if (mSafe >= 0 && mSafe < cBs07::kSpotCount && !reappeared &&
        boss->getStatusB().has(cBs07Status::kOnWall))
    {
        if (getOnBlock(moves, mSafe))
        {
            slashNeedles(moves);
        }
        return;
    }
    // The boss falls onto the safe spot: off the block.
    if (reappeared && mSafe >= 0)
    {
        const float spotX = cBs07::roomPosition(mSafe).x;
        // To the side it will jump to (from spots 0 and 1 right, from 3 and 4 left); from the centre it jumps
        // away from him, so he keeps his side.
        const float side = mSafe <= 1 ? 1.0f : mSafe >= 3 ? -1.0f : sign(at - spotX);
        if (!moves.airborne())
        {
            (void)moves.walkTo(spotX + side * kFallClearance);
        }
        return;
    }
    if (moves.airborne())
    {
        return;
    }

    // The boss on a wall, or its blocks raised: fight from (or wait on) the block next to it on the screen
    // centre's side.
    const bool blocksUp = !liveWorks<cGmkBs07>().empty();
    const float inward = sign(camera.x - b.x);
    if (blocksUp)
    {
        int32_t best = -1;
        float bestDistance = 1.0e9f;
        for (int32_t spot = 0; spot < cBs07::kSpotCount; ++spot)
        {
            const float dx = cBs07::roomPosition(spot).x - b.x;
            const float d = std::fabs(dx);
            if (sign(dx) == inward && d >= kBossHalfWidth && d < bestDistance)
            {
                best = spot;
                bestDistance = d;
            }
        }
        const int32_t stand = blockUnderfoot() >= 0 ? blockUnderfoot() : best;
        if (stand < 0 || !getOnBlock(moves, stand))
        {
            return;
        }
        if (boss->getStatusB().has(cBs07Status::kOnWall))
        {
            slashNeedles(moves);
            return;
        }
        if (std::fabs(b.x - at) <= kStrikeOffset + kNear && slashToward(moves, b.x))
        {
            ++mSlashes;
        }
        return;
    }
    if (boss->getStatusB().has(cBs07Status::kOnWall) || !boss->isVisible())
    {
        moves.stand();
        return;
    }
    // On the floor: slash it from the screen centre's side. Where a break left it, it jumps across the room
    // once its lightning is over: from spots 0 and 1 right, from 3 and 4 left (from the centre away from
    // him). He slashes it from the side it will jump to, and once the beam is over walks on to wait under the
    // high part of its arc, short of the block he fights from when it has landed.
    float side = inward;
    if (mLastSafe >= 0 && std::fabs(b.x - cBs07::roomPosition(mLastSafe).x) < 2.0f)
    {
        if (a.has(cBs07Status::kLightningWindow))
        {
            mBeamSeen = true;
        }
        if (mLastSafe != kMiddleSpot)
        {
            side = mLastSafe <= 1 ? 1.0f : -1.0f;
            if (mBeamSeen && a.has(cBs07Status::kLightningOver))
            {
                const float wait = cBs07::roomPosition(side > 0.0f ? 3 : 1).x - side * kHopUp;
                (void)moves.walkTo(wait);
                return;
            }
        }
        else
        {
            side = sign(at - b.x);
        }
    }
    strike(moves, b.x + side * kStrikeOffset, b.x);
}

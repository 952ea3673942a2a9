#include "tests/game/support/cBs09FightScript.h"

#include "game/boss/boss09/cBs09.h"
#include "game/boss/boss09/cEshBs09Beam.h"
#include "game/boss/boss09/cEshBs09CrescentSize.h"
#include "game/boss/boss09/cEshBs09DisasterJavelin.h"
#include "game/event/cEventBase.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/sApplication.h"
#include "game/player/cPlBase.h"
#include "game/player/cPlTorhaven.h"
#include "tests/game/support/cStageRoad.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <vector>

namespace
{
/// The live works of class W under scene layer `layer` of the running scene.
template <class W> std::vector<W*> bs09Works(int32_t layer)
{
    std::vector<W*> out;
    const sApplication* app = sApplication::instance();
    cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    const auto* root = scene != nullptr ? scene->getContext().getLayer(layer) : nullptr;
    if (root == nullptr)
    {
        return out;
    }
    for (const auto& child : root->getChildren())
    {
        if (auto* w = dynamic_cast<W*>(child.get()); w != nullptr && !w->isEndRequested())
        {
            out.push_back(w);
        }
    }
    return out;
}
} // namespace

cBs09* cBs09Script::findBoss()
{
    const std::vector<cBs09*> bosses = bs09Works<cBs09>(static_cast<int32_t>(cBs09::typeRow().layer));
    return bosses.empty() ? nullptr : bosses.front();
}

float cBs09Script::javelinClearance(float x)
{
    cPlBase* p = cFightMoves::player();
    const IceVector3 middle(x, p->getBodyCenter().y, 0.0f);
    float clearance = 1.0e9f;
    for (cEshBs09DisasterJavelin* javelin : bs09Works<cEshBs09DisasterJavelin>(cBs09::kShotLayer))
    {
        if (javelin->isStruck())
        {
            continue;
        }
        if (javelin->isLanded())
        {
            // Stuck in the tower's top it still hurts whoever walks into it.
            clearance = std::min(clearance, std::fabs(x - javelin->getPos().x) - kLandedHalf);
            continue;
        }
        const IceVector3& d = javelin->getRecord().direction;
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        if (length <= 0.0f)
        {
            continue;
        }
        const float ux = d.x / length;
        const float uy = d.y / length;
        const float rx = middle.x - javelin->getPos().x;
        const float ry = middle.y - javelin->getPos().y;
        // Only a javelin still on its way toward him, and near.
        const float along = rx * ux + ry * uy;
        if (along <= 0.0f || along > kThreatReach)
        {
            continue;
        }
        clearance = std::min(clearance, std::fabs(rx * uy - ry * ux));
    }
    // The moon fall's beams and the satellite's pellets fly straight: off the line of one still coming.
    for (cEshBs09Beam* beam : bs09Works<cEshBs09Beam>(cBs09::kShotLayer))
    {
        if (beam->isLanded())
        {
            continue;
        }
        const IceVector3 v = cEshBs09Beam::velocityFor(beam->getRecord());
        const float length = std::sqrt(v.x * v.x + v.y * v.y);
        if (length <= 0.0f)
        {
            continue;
        }
        const float rx = middle.x - beam->getPos().x;
        const float ry = middle.y - beam->getPos().y;
        const float along = (rx * v.x + ry * v.y) / length;
        if (along <= 0.0f || along > kBeamReach)
        {
            continue;
        }
        clearance = std::min(clearance, std::fabs(rx * v.y - ry * v.x) / length);
    }
    // A pellet's explosion hurts where it stands, as a landed javelin does.
    for (cEshBs09SatelliteBomb* bomb : bs09Works<cEshBs09SatelliteBomb>(cBs09::kShotLayer))
    {
        clearance = std::min(clearance, std::fabs(x - bomb->getPos().x) - kLandedHalf);
    }
    return clearance;
}

bool cBs09Script::scythesSetOff()
{
    const IceVector3 middle = cFightMoves::player()->getBodyCenter();
    bool setOff = false;
    std::map<const void*, IceVector3> seen;
    for (cEshBs09CrescentSize* scythe : bs09Works<cEshBs09CrescentSize>(cBs09::kShotLayer))
    {
        const IceVector3 at = scythe->getPos();
        seen[scythe] = at;
        const auto last = mScythes.find(scythe);
        if (last == mScythes.end())
        {
            continue;
        }
        const float before = std::hypot(last->second.x - middle.x, last->second.y - middle.y);
        const float now = std::hypot(at.x - middle.x, at.y - middle.y);
        const float moved = std::hypot(at.x - last->second.x, at.y - last->second.y);
        const bool wasStill = mScytheMoves.count(scythe) == 0 || mScytheMoves[scythe] < kStill;
        if (wasStill && before - now > kSetOff && now < kScytheReach)
        {
            setOff = true;
        }
        mScytheMoves[scythe] = moved;
    }
    mScythes = std::move(seen);
    return setOff;
}

bool cBs09Script::underPlatform(float x)
{
    cPlBase* p = cFightMoves::player();
    const float feet = p->getPos().y;
    for (cEshBs09DisasterJavelin* javelin : bs09Works<cEshBs09DisasterJavelin>(cBs09::kShotLayer))
    {
        if (!javelin->isStruck() || javelin->getRecord().kind > 1)
        {
            continue;
        }
        const cEshBs09DisasterJavelin::Kind& kind =
            cEshBs09DisasterJavelin::kKinds[static_cast<size_t>(javelin->getRecord().kind)];
        const float side = javelin->getRecord().side != 0 ? 1.0f : -1.0f;
        const float middleX = javelin->getPos().x + side * kind.boxX;
        const float bottom = javelin->getPos().y + kind.shaft - cEshBs09DisasterJavelin::kPlatformHeight / 2.0f;
        if (std::fabs(middleX - x) < cEshBs09DisasterJavelin::kPlatformWidth / 2.0f + kBodyHalf &&
            bottom < feet + kBodyHeight + kJumpClearance)
        {
            return true;
        }
    }
    return false;
}

void cBs09Script::watch(cFightRecord& record)
{
    cBs09* boss = findBoss();
    if (boss == nullptr)
    {
        return;
    }
    const int32_t vital = boss->getVital();
    if (mVitalAtStart < 0 && cStageRoad::bossState() >= cEventBase::kBossFight)
    {
        mVitalAtStart = vital;
    }
    if (mLastVital >= 0 && vital != mLastVital)
    {
        record.note("boss vital " + std::to_string(vital));
    }
    mLastVital = vital;
    if (++mWatched % 30 == 0)
    {
        std::ostringstream line;
        line << "boss at " << boss->getPos().x << "," << boss->getPos().y;
        if (cPlBase* p = cFightMoves::player())
        {
            line << ", he at " << p->getPos().x << "," << p->getPos().y << " ground " << p->isOnGround()
                 << " locked " << cFightMoves::isInputLocked() << " dir " << p->getDirection();
            const uint32_t m = p->getCurrentMotion();
            for (size_t i = 0; i < cPlTorhaven::kMotionHashes.size(); ++i)
            {
                if (cPlTorhaven::kMotionHashes[i] == m)
                {
                    line << " motion " << cPlTorhaven::kMotionNames[i];
                }
            }
        }
        // Every javelin: where, struck, landed, its kind and direction.
        for (cEshBs09DisasterJavelin* j : bs09Works<cEshBs09DisasterJavelin>(cBs09::kShotLayer))
        {
            line << " | jav " << j->getPos().x << "," << j->getPos().y << " s" << j->isStruck() << " l"
                 << j->isLanded() << " k" << j->getRecord().kind << " d" << j->getRecord().direction.x << ","
                 << j->getRecord().direction.y;
        }
        record.note(line.str());
    }
}

void cBs09Script::play(cFightMoves& moves)
{
    cBs09* boss = findBoss();
    cPlBase* p = cFightMoves::player();
    if (boss == nullptr || p == nullptr)
    {
        moves.stop();
        return;
    }
    // Noticed in the air too, answered on landing.
    mScythesPending = scythesSetOff() || mScythesPending;
    if (moves.airborne())
    {
        return;
    }
    const IceVector3 b = boss->getPos();
    const float middle = boss->getHomePos().x;
    const float at = p->getPos().x;
    // Scythes set off toward him: they come to rest where his body is, so he walks clear of that spot, to the
    // roomier side, where no javelin threatens.
    if (mScythesPending)
    {
        mScythesPending = false;
        float best = at;
        float bestScore = -1.0f;
        for (const float step : {-kScytheStep, kScytheStep})
        {
            const float there = std::clamp(at + step, middle - kTopHalf, middle + kTopHalf);
            // Away from the boss first: the scythes' later lunges come from beside it.
            const float score = underPlatform(there) || javelinClearance(there) < kLineClearance
                                    ? -1.0f
                                    : (std::fabs(there - at) >= kScytheStep / 2.0f ? kTopHalf * 4.0f : 0.0f) +
                                          std::fabs(there - b.x);
            if (score > bestScore)
            {
                best = there;
                bestScore = score;
            }
        }
        mDodgeX = best;
        mDodgeUntil = moves.frame() + kScytheDodgeFrames;
        ++mDodges;
        moves.note("steps clear of the scythes to x " + std::to_string(static_cast<int32_t>(mDodgeX)));
    }
    // A landed javelin near him fences him in: he breaks it with a standing slash from just beside it.
    for (cEshBs09DisasterJavelin* javelin : bs09Works<cEshBs09DisasterJavelin>(cBs09::kShotLayer))
    {
        const float jx = javelin->getPos().x;
        if (!javelin->isLanded() || javelin->isStruck() || std::fabs(jx - at) > kBreakReach)
        {
            continue;
        }
        const float from = jx + (at < jx ? -kBreakOffset : kBreakOffset);
        if (!moves.walkTo(from))
        {
            return;
        }
        if (moves.face(jx) && moves.frame() - mLastSlash >= kSlashPeriod)
        {
            moves.tap(cStageRoad::kAttack);
            mLastSlash = moves.frame();
            moves.note("breaks the javelin at x " + std::to_string(static_cast<int32_t>(jx)));
        }
        return;
    }
    // On a falling javelin's line or beside a landed one: he walks to the nearest spot of the tower's top
    // clearest of them (not under a platform), and waits there until none threatens it.
    if (javelinClearance(at) < kLineClearance)
    {
        if (moves.frame() > mDodgeUntil || javelinClearance(mDodgeX) < kLineClearance)
        {
            float best = at;
            float bestClearance = -1.0f;
            for (float there = middle - kTopHalf; there <= middle + kTopHalf; there += kSpotStep)
            {
                const float clearance =
                    underPlatform(there) ? -1.0f : std::min(javelinClearance(there), kEnoughClearance);
                if (clearance > bestClearance ||
                    (clearance == bestClearance && std::fabs(there - at) < std::fabs(best - at)))
                {
                    best = there;
                    bestClearance = clearance;
                }
            }
            if (best != mDodgeX || moves.frame() > mDodgeUntil)
            {
                ++mDodges;
                moves.note("steps clear of the javelins to x " + std::to_string(static_cast<int32_t>(best)));
            }
            mDodgeX = best;
        }
        mDodgeUntil = moves.frame() + kDodgeFrames;
    }
    if (moves.frame() <= mDodgeUntil)
    {
        (void)moves.walkTo(mDodgeX);
        return;
    }
    // His side first, then the other: a spot clear of the javelins and not under a struck javelin's platform
    // (its solid keeps him from jumping).
    const float side = at < b.x ? -1.0f : 1.0f;
    float x = 0.0f;
    bool found = false;
    for (const float s : {side, -side})
    {
        for (const float offset : {kStrikeOffset, kStrikeOffset + 6.0f, kStrikeOffset - 6.0f})
        {
            const float there = std::clamp(b.x + s * offset, middle - kTopHalf, middle + kTopHalf);
            if (!found && !underPlatform(there) && javelinClearance(there) >= kLineClearance)
            {
                x = there;
                found = true;
            }
        }
    }
    if (!found)
    {
        moves.stand();
        return;
    }
    if (!moves.walkTo(x))
    {
        return;
    }
    if (b.y - p->getPos().y > kReachUp || std::fabs(b.x - at) > kStrikeOffset + 8.0f)
    {
        return;
    }
    if (moves.face(b.x) && moves.frame() - mLastSlash >= kSlashPeriod)
    {
        moves.jumpSlash(kSlashHeight);
        mLastSlash = moves.frame();
        ++mSlashes;
        if (mSlashes % 8 == 1)
        {
            moves.note("slash " + std::to_string(mSlashes));
        }
    }
}

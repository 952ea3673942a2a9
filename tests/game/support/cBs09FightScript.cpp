#include "tests/game/support/cBs09FightScript.h"

#include "game/boss/boss09/cBs09.h"
#include "game/boss/boss09/cEshBs09Beam.h"
#include "game/boss/boss09/cEshBs09CrescentSize.h"
#include "game/boss/boss09/cEshBs09DisasterJavelin.h"
#include "game/boss/boss09/cEshBs09Moon.h"
#include "engine/world/IceObjSeq.h"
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

cBs09* cBs09Script::findBoss()
{
    const std::vector<cBs09*> bosses = fightWorksOn<cBs09>(static_cast<int32_t>(cBs09::typeRow().layer));
    return bosses.empty() ? nullptr : bosses.front();
}

int32_t cBs09Script::landedJavelins()
{
    const std::vector<cEshBs09DisasterJavelin*> javelins = fightWorksOn<cEshBs09DisasterJavelin>(cBs09::kShotLayer);
    return static_cast<int32_t>(std::count_if(javelins.begin(), javelins.end(), [](cEshBs09DisasterJavelin* j) {
        return j->isLanded() && !j->isStruck();
    }));
}

int32_t cBs09Script::fallingJavelins()
{
    const std::vector<cEshBs09DisasterJavelin*> javelins = fightWorksOn<cEshBs09DisasterJavelin>(cBs09::kShotLayer);
    return static_cast<int32_t>(
        std::count_if(javelins.begin(), javelins.end(), [](cEshBs09DisasterJavelin* j) { return !j->isLanded(); }));
}

bool cBs09Script::isMoonOut()
{
    return !fightWorksOn<cEshBs09Moon>(cBs09::kShotLayer).empty();
}

bool cBs09Script::refugeTime(cBs09& boss)
{
    const IceObjSeq* seq = boss.getObjSeq().getObjSeq();
    const uint32_t motion = seq != nullptr ? seq->getCurrentHash() : 0u;
    for (const int32_t m : {cBs09Names::kChargeSatellite, cBs09Names::kAttackSatellite, cBs09Names::kChargeWingBeam,
                            cBs09Names::kChargeMoonFall1, cBs09Names::kChargeMoonFall2, cBs09Names::kAttackMoonFall})
    {
        if (motion == cBs09Names::kMotions[static_cast<size_t>(m)])
        {
            return true;
        }
    }
    return isMoonOut() || !fightWorksOn<cEshBs09Beam>(cBs09::kShotLayer).empty() ||
           !fightWorksOn<cEshBs09SatelliteBomb>(cBs09::kShotLayer).empty();
}

namespace
{
/// How far `middle` lies from the line through `from` along `direction`, when the line comes toward it and
/// `middle` is within `reach` along it; a negative number otherwise.
float bs09LineDistance(const IceVector3& middle, const IceVector3& from, const IceVector3& direction, float reach)
{
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (length <= 0.0f)
    {
        return -1.0f;
    }
    const float rx = middle.x - from.x;
    const float ry = middle.y - from.y;
    const float along = (rx * direction.x + ry * direction.y) / length;
    if (along <= 0.0f || along > reach)
    {
        return -1.0f;
    }
    return std::fabs(rx * direction.y - ry * direction.x) / length;
}
} // namespace

float cBs09Script::clearance(float x) const
{
    cPlBase* p = cFightMoves::player();
    const float feet = p->getPos().y;
    const IceVector3 middle(x, p->getBodyCenter().y, 0.0f);
    float nearest = 1.0e9f;
    const auto keep = [&](float d) { nearest = std::min(nearest, d); };
    for (cEshBs09DisasterJavelin* javelin : fightWorksOn<cEshBs09DisasterJavelin>(cBs09::kShotLayer))
    {
        if (javelin->isStruck())
        {
            continue;
        }
        const IceVector3& at = javelin->getPos();
        if (javelin->isLanded())
        {
            // Stuck in the tower's top it still hurts whoever walks into it.
            keep(std::fabs(x - at.x) - kLandedHalf);
            continue;
        }
        const IceVector3& d = javelin->getRecord().direction;
        if (const float across = bs09LineDistance(middle, at, d, kThreatReach); across >= 0.0f)
        {
            keep(across);
        }
        // Where it will stick: the tower's top under its line.
        if (d.y < 0.0f && at.y > feet)
        {
            const float landX = at.x + d.x / d.y * (feet - at.y);
            keep(std::fabs(x - landX) - kLandedHalf);
        }
    }
    // The moon fall's beams and the satellite's pellets fly straight: off the line of one still coming.
    for (cEshBs09Beam* beam : fightWorksOn<cEshBs09Beam>(cBs09::kShotLayer))
    {
        if (beam->isLanded())
        {
            continue;
        }
        if (const float across =
                bs09LineDistance(middle, beam->getPos(), cEshBs09Beam::velocityFor(beam->getRecord()), kBeamReach);
            across >= 0.0f)
        {
            keep(across);
        }
    }
    // A pellet's explosion hurts where it stands, as a landed javelin does.
    for (cEshBs09SatelliteBomb* bomb : fightWorksOn<cEshBs09SatelliteBomb>(cBs09::kShotLayer))
    {
        keep(std::fabs(x - bomb->getPos().x) - kLandedHalf);
    }
    // A scythe at rest near his height is a wall; a flung one comes along its line.
    for (const auto& [key, scythe] : mScythes)
    {
        const float speed = std::hypot(scythe.step.x, scythe.step.y);
        if (speed < kStill)
        {
            // Low enough to meet his jump, or to be flung on him before he can step aside.
            if (scythe.at.y - kScytheHalf < feet + kBodyHeight + kJumpRise)
            {
                keep(std::fabs(x - scythe.at.x) - kScytheHalf);
            }
            continue;
        }
        // A lunge brakes to rest where he stood when it set off (he has stepped aside); a flung one flies on.
        if (!scythe.flung)
        {
            continue;
        }
        if (const float across = bs09LineDistance(middle, scythe.at, scythe.step, kScytheReach); across >= 0.0f)
        {
            keep(across);
        }
    }
    return nearest;
}

bool cBs09Script::somethingComing(float x) const
{
    cPlBase* p = cFightMoves::player();
    const IceVector3 middle(x, p->getBodyCenter().y, 0.0f);
    for (cEshBs09DisasterJavelin* javelin : fightWorksOn<cEshBs09DisasterJavelin>(cBs09::kShotLayer))
    {
        if (!javelin->isStruck() && !javelin->isLanded())
        {
            return true;
        }
    }
    for (cEshBs09Beam* beam : fightWorksOn<cEshBs09Beam>(cBs09::kShotLayer))
    {
        if (!beam->isLanded() &&
            bs09LineDistance(middle, beam->getPos(), cEshBs09Beam::velocityFor(beam->getRecord()), kBeamReach) >= 0.0f)
        {
            return true;
        }
    }
    for (const auto& [key, scythe] : mScythes)
    {
        if (scythe.flung &&
            bs09LineDistance(middle, scythe.at, scythe.step, kScytheReach) >= 0.0f)
        {
            return true;
        }
    }
    return false;
}

bool cBs09Script::wallBetween(float from, float to, float band) const
{
    const float lo = std::min(from, to) - kBodyHalf;
    const float hi = std::max(from, to) + kBodyHalf;
    const float feet = cFightMoves::player()->getPos().y;
    for (cEshBs09DisasterJavelin* javelin : fightWorksOn<cEshBs09DisasterJavelin>(cBs09::kShotLayer))
    {
        if (javelin->isLanded() && !javelin->isStruck() && javelin->getPos().x + kLandedHalf > lo &&
            javelin->getPos().x - kLandedHalf < hi)
        {
            return true;
        }
    }
    for (const auto& [key, scythe] : mScythes)
    {
        if (std::hypot(scythe.step.x, scythe.step.y) < kStill && scythe.at.y - kScytheHalf < feet + band &&
            scythe.at.x + kScytheHalf > lo && scythe.at.x - kScytheHalf < hi)
        {
            return true;
        }
    }
    return false;
}

const cBs09Script::cScythe* cBs09Script::nearestFlung() const
{
    const IceVector3 middle = cFightMoves::player()->getBodyCenter();
    const cScythe* nearest = nullptr;
    float distance = kScytheReach;
    for (const auto& [key, scythe] : mScythes)
    {
        const float d = std::hypot(scythe.at.x - middle.x, scythe.at.y - middle.y);
        if (scythe.flung && d < distance)
        {
            nearest = &scythe;
            distance = d;
        }
    }
    return nearest;
}

bool cBs09Script::jumpClear(float x) const
{
    if (underPlatform(x) || clearance(x) < kLineClearance)
    {
        return false;
    }
    const float feet = cFightMoves::player()->getPos().y;
    for (const auto& [key, scythe] : mScythes)
    {
        if (std::fabs(scythe.at.x - x) < kScytheHalf + kBodyHalf + kSpotStep &&
            scythe.at.y - kScytheHalf < feet + kBodyHeight + kJumpRise)
        {
            return false;
        }
    }
    return true;
}

bool cBs09Script::trackScythes(bool arcs)
{
    const IceVector3 middle = cFightMoves::player()->getBodyCenter();
    bool setOff = false;
    std::map<uint64_t, cScythe> seen;
    for (cEshBs09CrescentSize* scythe : fightWorksOn<cEshBs09CrescentSize>(cBs09::kShotLayer))
    {
        cScythe now{scythe->getPos(), IceVector3(0.0f, 0.0f, 0.0f), 0, false};
        const auto last = mScythes.find(scythe->getCreationSerial());
        if (last != mScythes.end())
        {
            now.step = IceVector3(now.at.x - last->second.at.x, now.at.y - last->second.at.y, 0.0f);
            const float speed = std::hypot(now.step.x, now.step.y);
            // Speeding up frame after frame: flung (a lunge starts at once at full speed and brakes).
            const bool faster = speed > std::hypot(last->second.step.x, last->second.step.y) + kSpeedUp;
            now.speedUps = faster ? last->second.speedUps + 1 : 0;
            now.flung = speed >= kStill && (arcs || last->second.flung || now.speedUps >= kFlungAfter);
            const float before = std::hypot(last->second.at.x - middle.x, last->second.at.y - middle.y);
            const float after = std::hypot(now.at.x - middle.x, now.at.y - middle.y);
            const bool wasStill = std::hypot(last->second.step.x, last->second.step.y) < kStill;
            if (wasStill && before - after > kSetOff && after < kScytheReach)
            {
                setOff = true;
            }
        }
        seen[scythe->getCreationSerial()] = now;
    }
    mScythes = std::move(seen);
    return setOff;
}

bool cBs09Script::underPlatform(float x)
{
    cPlBase* p = cFightMoves::player();
    const float feet = p->getPos().y;
    for (cEshBs09DisasterJavelin* javelin : fightWorksOn<cEshBs09DisasterJavelin>(cBs09::kShotLayer))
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
    // The attacks that came: the lunges, the arcs, the javelins, the satellite, the moon.
    mAttacksSeen |= (boss->hasFlag(cBs09::kFlagScytheA1) ? kSawLunges : 0u) |
                    (boss->hasFlag(cBs09::kFlagScytheB6) || boss->hasFlag(cBs09::kFlagScytheB7) ? kSawArcs : 0u) |
                    (fallingJavelins() > 0 ? kSawJavelins : 0u) |
                    (fightWorksOn<cEshBs09SatelliteBomb>(cBs09::kShotLayer).empty() ? 0u : kSawSatellite) |
                    (isMoonOut() ? kSawMoon : 0u);
    noteBossVital(record, boss->getVital(), mVitalAtStart, mLastVital);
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
        for (cEshBs09DisasterJavelin* j : fightWorksOn<cEshBs09DisasterJavelin>(cBs09::kShotLayer))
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
    mScythesPending = trackScythes(boss->hasFlag(cBs09::kFlagScytheB6) || boss->hasFlag(cBs09::kFlagScytheB7) ||
                                   boss->hasFlag(cBs09::kFlagScytheB8) || boss->hasFlag(cBs09::kFlagScytheB9)) ||
                      mScythesPending;
    const bool lunging = boss->hasFlag(cBs09::kFlagScytheA1);
    if (lunging && !mLunging)
    {
        ++mLunges;
        mLungeFrame = moves.frame();
    }
    if (!lunging && mLunging)
    {
        mLungeEndFrame = moves.frame();
    }
    mLunging = lunging;
    if (mScythes.empty())
    {
        mLunges = 0;
    }
    if (moves.airborne())
    {
        return;
    }
    const IceVector3 b = boss->getPos();
    const float middle = boss->getHomePos().x;
    const float at = p->getPos().x;
    const float left = middle - kRoomHalf;
    const float right = middle + kRoomHalf;
    // The clearest spot between `from` and `to`, the nearest to him of those clear enough.
    const auto clearestSpot = [&](float from, float to) {
        float best = at;
        float bestClearance = -1.0f;
        for (float there = from; there <= to; there += kSpotStep)
        {
            // Only spots he can walk to: no landed javelin nor scythe at rest on the way.
            const float c = underPlatform(there) || wallBetween(at, there, kBodyHeight + kJumpRise)
                                ? -1.0f
                                : std::min(clearance(there), kEnoughClearance);
            if (c > bestClearance || (c == bestClearance && std::fabs(there - at) < std::fabs(best - at)))
            {
                best = there;
                bestClearance = c;
            }
        }
        return best;
    };
    // Scythes set off toward him: they come to rest where his body is, so he walks clear of that spot, to the
    // roomier side, where nothing threatens.
    if (mScythesPending)
    {
        mScythesPending = false;
        // Away from the boss (the scythes come from beside and above it), unless he has no room there or a
        // landed javelin or a resting scythe stands in the way.
        const float away = at < b.x ? -1.0f : 1.0f;
        float best = std::clamp(at + away * kScytheStep, left, right);
        if (std::fabs(best - at) < kScytheStep / 2.0f || wallBetween(at, best, kBodyHeight))
        {
            best = std::clamp(at - away * kScytheStep, left, right);
        }
        mDodgeX = best;
        mDodgeUntil = moves.frame() + kScytheDodgeFrames;
        moves.note("steps clear of the scythes to x " + std::to_string(static_cast<int32_t>(mDodgeX)));
    }
    // A flung or arcing scythe coming at his height he meets with a slash low in a jump (the blade of the jump
    // slash breaks it; a standing slash does not reach it in time): it breaks on the blade before it reaches
    // him.
    for (const auto& [key, scythe] : mScythes)
    {
        const float ahead = std::fabs(scythe.at.x - at);
        const float height = scythe.at.y - p->getPos().y;
        if (scythe.flung && (scythe.at.x - at) * scythe.step.x < 0.0f &&
            ahead - std::fabs(scythe.step.x) * kParryLead < kParryReach &&
            height > -kScytheHalf && height < kStandReach + kScytheHalf)
        {
            moves.stand();
            if (moves.face(scythe.at.x) && moves.frame() - mLastSlash >= kParryPeriod)
            {
                moves.jumpSlash(kParryHeight);
                mLastSlash = moves.frame();
                moves.note("meets a flung scythe at x " + std::to_string(static_cast<int32_t>(scythe.at.x)));
            }
            return;
        }
    }
    // The scythes lunge a while after the boss's signal: no jump then, he would meet them in the air.
    const int32_t sinceLunge = moves.frame() - mLungeFrame;
    const bool lungeSoon = lunging && sinceLunge >= kLungeAfter - kJumpFrames && sinceLunge <= kLungeAfter + kLungeMargin;
    // After the second lunge they are flung at him: he waits for it as far from every scythe as he can get,
    // on the ground.
    const bool flingSoon = mLunges >= 2 && !lunging && !boss->hasFlag(cBs09::kFlagScytheA2);
    const int32_t beforeFling = mLungeEndFrame + kFlingAfter - moves.frame();
    if (flingSoon && beforeFling < kBreakTime)
    {
        float best = at;
        float bestRoom = -1.0f;
        for (float there = left; there <= right; there += kSpotStep)
        {
            float room = kFlingRoom;
            for (const auto& [key, scythe] : mScythes)
            {
                room = std::min(room, std::fabs(there - scythe.at.x));
            }
            if (wallBetween(at, there, kBodyHeight))
            {
                room = -1.0f;
            }
            if (room > bestRoom || (room == bestRoom && std::fabs(there - at) < std::fabs(best - at)))
            {
                best = there;
                bestRoom = room;
            }
        }
        if (moves.walkTo(best) && !mScythes.empty())
        {
            const auto nearest = std::min_element(mScythes.begin(), mScythes.end(), [&](const auto& a, const auto& c) {
                return std::fabs(a.second.at.x - at) < std::fabs(c.second.at.x - at);
            });
            (void)moves.face(nearest->second.at.x);
        }
        return;
    }
    // A landed javelin, or a scythe at rest low enough to meet his jump, near him fences him in (a scythe
    // would be flung at him from there): he breaks the nearest with a slash from just beside it, standing or
    // in a jump for a scythe higher than a standing slash reaches, while nothing falls or flies at him.
    if (!somethingComing(at))
    {
        struct cWall
        {
            float x;
            bool high;
        };
        std::vector<cWall> walls;
        for (cEshBs09DisasterJavelin* javelin : fightWorksOn<cEshBs09DisasterJavelin>(cBs09::kShotLayer))
        {
            if (javelin->isLanded() && !javelin->isStruck())
            {
                walls.push_back({javelin->getPos().x, false});
            }
        }
        const float feet = p->getPos().y;
        for (const auto& [key, scythe] : mScythes)
        {
            if (std::hypot(scythe.step.x, scythe.step.y) < kStill &&
                scythe.at.y - kScytheHalf < feet + kBodyHeight + kJumpRise)
            {
                walls.push_back({scythe.at.x, scythe.at.y > feet + kStandReach});
            }
        }
        std::sort(walls.begin(), walls.end(),
                  [&](const cWall& a, const cWall& c) { return std::fabs(a.x - at) < std::fabs(c.x - at); });
        for (const cWall& wall : walls)
        {
            // Before the scythes are flung he goes to break every low one.
            if (std::fabs(wall.x - at) > kBreakReach && !flingSoon)
            {
                break;
            }
            const float offset = wall.high ? kHighBreakOffset : kBreakOffset;
            const float from = std::clamp(wall.x + (at < wall.x ? -offset : offset), left, right);
            if (clearance(from) < 0.0f && std::fabs(from - at) > kNearEnough)
            {
                continue;
            }
            if (!moves.walkTo(from))
            {
                return;
            }
            if (moves.face(wall.x) && moves.frame() - mLastSlash >= kSlashPeriod)
            {
                if (wall.high && !lungeSoon)
                {
                    moves.jumpSlash(kSlashHeight);
                }
                else
                {
                    moves.tap(cStageRoad::kAttack);
                }
                mLastSlash = moves.frame();
                moves.note("breaks what fences him at x " + std::to_string(static_cast<int32_t>(wall.x)));
            }
            return;
        }
    }
    // Threatened where he stands: he walks to the nearest spot clearest of it (not under a platform), and
    // waits there until nothing threatens it.
    if (clearance(at) < kLineClearance)
    {
        if (moves.frame() > mDodgeUntil || clearance(mDodgeX) < kLineClearance)
        {
            // Flung scythes come at him: he walks on away from the nearest, never toward it.
            float from = left;
            float to = right;
            if (const cScythe* flung = nearestFlung(); flung != nullptr)
            {
                (flung->at.x < at ? from : to) = at;
            }
            else if (mRefugeSide != 0.0f)
            {
                (mRefugeSide < 0.0f ? to : from) = b.x;
            }
            const float best = clearestSpot(from, to);
            if (best != mDodgeX || moves.frame() > mDodgeUntil)
            {
                moves.note("steps clear to x " + std::to_string(static_cast<int32_t>(best)));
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
    // While the satellite sweeps and the moon falls he keeps far out on his side.
    if (refugeTime(*boss))
    {
        if (mRefugeSide == 0.0f)
        {
            mRefugeSide = at < b.x ? -1.0f : 1.0f;
            moves.note(std::string("takes refuge on the ") + (mRefugeSide < 0.0f ? "left" : "right"));
        }
        ++mRefugeFrames;
        (void)moves.walkTo(std::clamp(b.x + mRefugeSide * kRefugeOffset, left, right));
        return;
    }
    mRefugeSide = 0.0f;
    // His side first, then the other: a spot where a jump is clear.
    const float side = at < b.x ? -1.0f : 1.0f;
    float x = 0.0f;
    bool found = false;
    for (const float s : {side, -side})
    {
        for (const float offset : {kStrikeOffset, kStrikeOffset + 6.0f, kStrikeOffset - 6.0f})
        {
            const float there = std::clamp(b.x + s * offset, middle - kTopHalf, middle + kTopHalf);
            if (!found && jumpClear(there))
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
    if (b.y - p->getPos().y > kReachUp || std::fabs(b.x - at) > kStrikeOffset + 8.0f || somethingComing(at) ||
        lungeSoon)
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

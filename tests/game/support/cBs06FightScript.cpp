#include "tests/game/support/cBs06FightScript.h"

#include "engine/world/IceObjSeq.h"
#include "game/boss/boss06/cBs06.h"
#include "game/boss/boss06/cEshBs06BloodyRain.h"
#include "game/boss/boss06/cEshBs06CrimsonDrop.h"
#include "game/boss/boss06/cEshBs06Needle.h"
#include "game/boss/cBsKit.h"
#include "game/framework/sApplication.h"
#include "game/player/cPlBase.h"
#include "tests/game/support/cStageRoad.h"

#include <algorithm>
#include <cmath>

// ---- cBs06Script ----

cBs06* cBs06Script::findBoss()
{
    const std::vector<cBs06*> bosses = fightWorksOn<cBs06>(cBs06::kLayer);
    return bosses.empty() ? nullptr : bosses.front();
}

bool cBs06Script::isRainFalling()
{
    return !fightWorksOn<cEshBs06BloodyRain>(cEshWork::kLayer).empty();
}

cEshBs06Parasol* cBs06Script::shelter()
{
    cBs06* boss = findBoss();
    // Parasols 0 and 1 float high enough to stand under (parasol 2 lies on the floor): one standing still
    // first, else parasol 1 (which he can strike to a stop and keep up with), else parasol 0.
    cEshBs06Parasol* out = nullptr;
    for (int32_t i : {1, 0})
    {
        cEshBs06Parasol* p = boss != nullptr ? boss->getParasol(i) : nullptr;
        if (p == nullptr || !p->isOut())
        {
            continue;
        }
        if (p->getAction() != cEshBs06Parasol::kMove)
        {
            return p;
        }
        if (out == nullptr)
        {
            out = p;
        }
    }
    return out;
}

void cBs06Script::watch(cFightRecord& record)
{
    cBs06* boss = findBoss();

    if (boss != nullptr)
    {
        noteBossVital(record, boss->getVital(), mVitalAtStart, mLastVital,
                      " in action " + std::to_string(boss->getCurrentAction()));
    }
    if (cPlBase* player = cFightMoves::player(); player != nullptr && boss != nullptr)
    {
        const int32_t life = player->getVital();
        if (mLastLife >= 0 && life < mLastLife)
        {
            record.note("hit in action " + std::to_string(boss->getCurrentAction()) + ", drops " +
                        std::to_string(fightWorksOn<cEshBs06CrimsonDrop>(cEshWork::kLayer).size()) + ", needles " +
                        std::to_string(fightWorksOn<cEshBs06Needle>(cEshWork::kLayer).size()) +
                        (isRainFalling() ? ", rain" : ""));
        }
        mLastLife = life;
    }
    if (!isRainFalling())
    {
        return;
    }
    ++mRainFrames;
    cPlBase* pl = cFightMoves::player();
    cEshBs06Parasol* p = shelter();
    if (pl != nullptr && p != nullptr && std::fabs(pl->getPos().x - p->getPos().x) < kShelterNear)
    {
        ++mShelteredFrames;
    }
}

void cBs06Script::play(cFightMoves& moves)
{
    cBs06* boss = findBoss();
    if (boss != nullptr)
    {
        // The rain's action is timed in the air too.
        if (boss->getCurrentAction() == cBs06::kActBloodyRain && mLastAction != cBs06::kActBloodyRain)
        {
            mRainActionFrame = moves.frame();
        }
        mLastAction = boss->getCurrentAction();
    }
    if (!moves.readyOnGround(boss != nullptr))
    {
        return;
    }
    // The rain comes after the stand-by's motion, the game type's wait and 10 frames.
    const int32_t rainAt = mRainActionFrame + kRainStandbyMotion +
                           static_cast<int32_t>(cBsKit::gameType() == 0 ? cBs06::kRainStandby : cBs06::kHardRainStandby) +
                           static_cast<int32_t>(cBs06::kRainStartWait);
    const bool rainSoon = boss->getCurrentAction() == cBs06::kActBloodyRain && rainAt - moves.frame() <= kShelterTime;
    const IceVector3 at = cFightMoves::player()->getPos();
    const IceVector3 b = boss->getPos();
    // Under the falling rain, and shortly before it: with the parasol he shelters under.
    if (isRainFalling() || rainSoon)
    {
        cEshBs06Parasol* p = shelter();
        if (p != nullptr)
        {
            (void)moves.walkTo(p->getPos().x);
        }
        else
        {
            moves.stand();
        }
        return;
    }
    // A crimson drop homing on him is waited for on the ground, facing where it will be, and met with a jump
    // slash timed by where it will be when the slash comes out.
    for (cEshBs06CrimsonDrop* drop : fightWorksOn<cEshBs06CrimsonDrop>(cEshWork::kLayer))
    {
        const IceVector3 d = drop->getPos();
        if (std::fabs(d.x - at.x) >= kDropWatch || d.y - at.y >= kDropWatch)
        {
            continue;
        }
        moves.stand();
        const float ahead = d.x + drop->getMotionVelocity(IceObjMotion::kPosX) * kDropLead;
        if (moves.face(ahead) && std::fabs(ahead - at.x) < kDropReach && d.y - at.y < kDropSlashHeight &&
            moves.frame() - mLastSlash >= kDropSlashPeriod)
        {
            moves.note("slashes a crimson drop");
            moves.jumpSlash(kDropJumpSlash);
            mLastSlash = moves.frame();
        }
        return;
    }
    if (boss->getStatusB().has(cBs06Status::kKilled))
    {
        // Beaten: its storm is waited out where he stands.
        moves.stand();
        return;
    }
    // The rain's stand-by: under a parasol he can stand under, struck first to stop it spinning.
    if (boss->getCurrentAction() == cBs06::kActBloodyRain)
    {
        cEshBs06Parasol* p = shelter();
        if (p == nullptr)
        {
            moves.stand();
            return;
        }
        const float px = p->getPos().x;
        // One spinning toward him is met and walked with; one spinning away is struck to a stop while there
        // is time.
        const bool coming = (px - at.x) * p->getMotionVelocity(IceObjMotion::kPosX) < 0.0f;
        if (p->getAction() == cEshBs06Parasol::kMove && !coming && rainAt - moves.frame() > kStrikeTime)
        {
            // Struck from beside it, clear of its underside, so that he lands beside it and not on it.
            const float side = at.x <= px ? -1.0f : 1.0f;
            if (moves.walkTo(px + side * kParasolStrike) && moves.face(px) &&
                moves.frame() - mLastSlash >= kSlashPeriod)
            {
                moves.note("strikes a parasol");
                moves.jumpSlash(kDropJumpSlash);
                mLastSlash = moves.frame();
            }
            return;
        }
        (void)moves.walkTo(px);
        return;
    }
    // Out from under the needle ball as it falls (its needles reach him wherever he stands).
    for (cEshBs06NeedleCore* core : fightWorksOn<cEshBs06NeedleCore>(cEshWork::kLayer))
    {
        if (core->isFalling() && std::fabs(core->getPos().x - at.x) < kNeedleBallClear)
        {
            (void)moves.backOff(core->getPos().x, kNeedleBallClear);
            return;
        }
    }
    // Under the boss, a jump-slash as soon as he is there, facing it; ahead of it on its step walk, turned to
    // meet it as it comes.
    const float v = boss->getMotionVelocity(IceObjMotion::kPosX);
    const bool coming = v != 0.0f && (at.x - b.x) * v > 0.0f;
    const float reach = coming ? kMeetStep : kUnderBoss;
    if (std::fabs(b.x - at.x) < reach && cFightMoves::player()->isOnGround() &&
        moves.frame() - mLastSlash >= kSlashPeriod)
    {
        moves.stand();
        if (moves.face(b.x))
        {
            moves.jumpSlash(kSlashHeight);
            mLastSlash = moves.frame();
            ++mSlashes;
        }
        return;
    }
    if (v != 0.0f)
    {
        if (moves.walkTo(b.x + (v > 0.0f ? kLeadStep : -kLeadStep)))
        {
            (void)moves.face(b.x);
        }
        return;
    }
    (void)moves.walkTo(b.x);
}

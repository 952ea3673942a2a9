#include "tests/game/support/cBs02FightScript.h"

#include "engine/world/IceObjSeq.h"
#include "game/boss/boss02/cBs02.h"
#include "game/boss/boss02/cEshBs02.h"
#include "game/boss/cBsKit.h"
#include "game/event/cEventBase.h"
#include "game/framework/sApplication.h"
#include "game/player/cPlBase.h"
#include "tests/game/support/cStageRoad.h"

#include <algorithm>
#include <cmath>
#include <map>

// ---- cBs02Script ----

namespace
{
using cStageRoad::kAttack;

/// Boss 2's body box reaches this far below its position; a slash in a jump reaches this far above his feet.
constexpr float kBs02BodyBelow = 28.0f;
constexpr float kBs02JumpReach = 50.0f;
/// How far inside the screen's edges he keeps: the left edge, and the boss room's east wall on the right.
constexpr float kBs02LeftMargin = 12.0f;
constexpr float kBs02RightMargin = 48.0f;
/// A stone (its box and his body) reaches this far from its x, a small stone this far; where a stone will be
/// is reckoned as it passes the middle of his body.
constexpr float kBs02StoneReach = 16.0f;
constexpr float kBs02SmallStoneReach = 12.0f;
constexpr float kStoneAim = 12.0f;
/// How far from the spot he wants a safe spot is looked for, and in what steps.
constexpr float kBs02SearchWidth = 400.0f;
constexpr float kBs02SearchStep = 4.0f;
/// How close to the spot under a resting boss he must stand to jump.
constexpr float kBs02JumpSpot = 4.0f;

uint32_t bs02Motion(cBs02& boss)
{
    const IceObjSeq* seq = boss.getObjSeq().getObjSeq();
    return seq != nullptr ? seq->getCurrentHash() : 0u;
}

/// Boss 2's live shots, under the shot and the effect layers.
std::vector<cEshBs02*> bs02Shots()
{
    std::vector<cEshBs02*> out = fightWorksOn<cEshBs02>(cEshWork::kLayer);
    const std::vector<cEshBs02*> effects = fightWorksOn<cEshBs02>(cEshBs02::kEffectSceneLayer);
    out.insert(out.end(), effects.begin(), effects.end());
    return out;
}
} // namespace

cBs02* cBs02Script::findBoss()
{
    const std::vector<cBs02*> bosses = fightWorksOn<cBs02>(cBs02::kLayer);
    return bosses.empty() ? nullptr : bosses.front();
}

bool cBs02Script::isRondoRingCircling()
{
    cBs02* boss = findBoss();
    if (boss == nullptr || !boss->actFlags().has(cBs02Flags::kRondoMoving) || boss->isRondoFinishShot())
    {
        return false;
    }
    const std::vector<cEshBs02*> shots = bs02Shots();
    return std::any_of(shots.begin(), shots.end(), [](cEshBs02* s) { return s->getShotKind() == cEshBs02::kRondo; });
}

void cBs02Script::watch(cFightRecord& record)
{
    cBs02* boss = findBoss();
    if (boss != nullptr)
    {
        noteBossVital(record, boss->getVital(), mVitalAtStart, mLastVital);
    }
    int32_t ring = 0;
    std::map<uint64_t, cStoneHeight> heights;
    for (cEshBs02* shot : bs02Shots())
    {
        if (shot->getShotKind() == cEshBs02::kDebris || shot->getShotKind() == cEshBs02::kDebrisEff)
        {
            const auto last = mStoneHeights.find(shot->getCreationSerial());
            const float y = shot->getPos().y;
            heights[shot->getCreationSerial()] = {y, last != mStoneHeights.end() ? last->second.y - y : 0.0f};
        }
        if (shot->getShotKind() == cEshBs02::kRondo)
        {
            ++ring;
        }
        if (shot->getShotKind() == cEshBs02::kShock &&
            std::find(mShocksSeen.begin(), mShocksSeen.end(), shot->getCreationSerial()) == mShocksSeen.end())
        {
            mShocksSeen.push_back(shot->getCreationSerial());
            ++mShockWaves;
            record.note("a shock wave");
        }
    }
    mStoneHeights = std::move(heights);
    if (ring > mRondoShells)
    {
        mRondoShells = ring;
        record.note("rondo shells " + std::to_string(ring));
    }
}

float cBs02Script::safeX(float wanted) const
{
    cPlBase* player = cFightMoves::player();
    cBs02* boss = findBoss();
    const cBs02::Screen screen = cBs02::screen();
    const float feet = player->getPos().y;
    struct cHazard
    {
        float x;
        float reach;
    };
    std::vector<cHazard> hazards;
    for (cEshBs02* shot : bs02Shots())
    {
        const uint32_t kind = shot->getShotKind();
        const IceVector3 p = shot->getPos();
        const bool above = p.y > feet;
        if (kind == cEshBs02::kIcicle && boss != nullptr &&
            (shot->isPassedBySweep() || (above && p.y < boss->getCeilingY() - cBs02::kIcicleBelowCeiling - 1.0f)))
        {
            // Brought down by the sweep, or falling.
            hazards.push_back({p.x, kFallingReach});
        }
        else if ((kind == cEshBs02::kDebris || kind == cEshBs02::kDebrisEff) && above)
        {
            // A stone is thrown across as it falls: kept from where it will pass his head.
            const auto seen = mStoneHeights.find(shot->getCreationSerial());
            const float down = seen != mStoneHeights.end() ? std::max(seen->second.down, 0.0f) : 0.0f;
            const float drop = std::max(p.y - (feet + kStoneAim), 0.0f);
            const float g = cEshBs02::kGravity;
            const float t = (-down + std::sqrt(std::max(down * down + 2.0f * g * drop, 0.0f))) / g;
            hazards.push_back({p.x + shot->getMotion().getVelocity(IceObjMotion::kPosX) * t,
                               kind == cEshBs02::kDebris ? kBs02StoneReach : kBs02SmallStoneReach});
        }
        else if (kind == cEshBs02::kShock)
        {
            hazards.push_back({p.x, kFallingReach});
        }
    }
    if (boss != nullptr && bs02Motion(*boss) == cBs02Names::hashOf(cBs02Names::kSpin))
    {
        hazards.push_back({boss->getPos().x, kPressReach});
    }
    const float low = screen.minX + kBs02LeftMargin;
    const float high = screen.maxX - kBs02RightMargin;
    const auto clear = [&](float x)
    {
        return x >= low && x <= high &&
               std::none_of(hazards.begin(), hazards.end(),
                            [x](const cHazard& h) { return std::fabs(h.x - x) < h.reach; });
    };
    const float from = std::clamp(wanted, low, high);
    for (float d = 0.0f; d <= kBs02SearchWidth; d += kBs02SearchStep)
    {
        for (const float x : {from - d, from + d})
        {
            if (clear(x))
            {
                return x;
            }
        }
    }
    return from;
}

void cBs02Script::play(cFightMoves& moves)
{
    cBs02* boss = findBoss();
    if (!moves.readyOnGround(boss != nullptr))
    {
        return;
    }
    using cBs02Names::hashOf;
    const IceVector3 at = cFightMoves::player()->getPos();
    const IceVector3 b = boss->getPos();
    const uint32_t motion = bs02Motion(*boss);
    const cBs02::Screen screen = cBs02::screen();
    const float centre = (screen.minX + screen.maxX) * 0.5f;
    // The side of the boss he stands on: towards the screen's middle, where the boss does not go home.
    const float side = b.x > centre ? -1.0f : 1.0f;

    if (motion == hashOf(cBs02Names::kFinalDash))
    {
        // The last dash comes at his height: slashed once as it nears, it is knocked away.
        moves.stand();
        if (!mDashSlashed && moves.face(b.x) && std::fabs(b.x - at.x) <= kDashSlashReach)
        {
            moves.note("slashes the last dash");
            moves.tap(kAttack);
            mDashSlashed = true;
        }
        return;
    }
    if (boss->isDyingFlag())
    {
        // Beaten: its last appearance is waited out, clear of what falls.
        (void)moves.walkTo(safeX(at.x));
        return;
    }
    if (motion == hashOf(cBs02Names::kSpin))
    {
        // The press: out from under it as it drops, then slashed while it spins on the floor.
        const float spot = safeX(b.x + side * kPressOffset);
        const bool landed = b.y <= boss->getPressY() + 1.0f;

        if (moves.walkTo(spot) && landed && moves.face(b.x) && moves.frame() - mLastSlash >= kSlashPeriod)
        {
            moves.tap(kAttack);
            mLastSlash = moves.frame();
            ++mPressSlashes;
        }
        return;
    }
    const std::vector<cEshBs02*> shots = bs02Shots();
    const bool ring = std::any_of(shots.begin(), shots.end(),
                                  [](cEshBs02* s) { return s->getShotKind() == cEshBs02::kRondo; });
    if (ring)
    {
        // The ring circles the boss: to the screen's far side from it.
        (void)moves.walkTo(safeX(b.x > centre ? screen.minX : screen.maxX));
        return;
    }
    const bool resting = motion == hashOf(cBs02Names::kStay) || motion == hashOf(cBs02Names::kSpinStop) ||
                         motion == hashOf(cBs02Names::kChangeMS) || motion == hashOf(cBs02Names::kRondoStart);
    if (resting && boss->isVisible() && b.y - kBs02BodyBelow <= at.y + kBs02JumpReach)
    {
        // Resting low enough: jump-slashed from just in front of its body.
        const float spot = b.x + side * kJumpOffset;
        const float safe = safeX(spot);
        if (moves.walkTo(safe) && std::fabs(safe - spot) <= kBs02JumpSpot && moves.face(b.x))
        {
            moves.jumpSlash(kSlashHeight);
            ++mRestingJumps;
        }
        return;
    }
    // Firing, dashing, shaking the room: stand, clear of what falls.
    (void)moves.walkTo(safeX(at.x));
}

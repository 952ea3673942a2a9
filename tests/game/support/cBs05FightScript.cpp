/*
 * Plays boss 5's fight from what the boss and its shots show each frame. `watch` records the
 * boss's vital, the attacks it starts and each tornado shot. `play` picks one walk or slash per
 * frame from the boss's motion hash and position. The brake branch sets `mKickAt` and
 * `mChargeFrom`, and the kick-charge branch reads them. `slashAt` and the tornado branch share
 * `mLastSlash`, so slashes stay `kSlashPeriod` frames apart. Standing spots near feathers go
 * through `safeX`.
 */
#include "tests/game/support/cBs05FightScript.h"

#include "game/boss/boss05/cBs05.h"
#include "game/boss/boss05/cEffBs05.h"
#include "game/boss/boss05/cEshBs05.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/sApplication.h"
#include "game/player/cPlBase.h"
#include "tests/game/support/cStageRoad.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// True when `motion` equals the hash of any listed index; an empty list gives false.
bool bs05Playing(uint32_t motion, std::initializer_list<int32_t> indices)
{
    return std::any_of(indices.begin(), indices.end(),
                       [motion](int32_t i) { return cBs05Names::hashOf(i) == motion; });
}

// Unknown hashes fall back to their decimal value, so a note still names the motion.
std::string bs05MotionName(uint32_t motion)
{
    for (int32_t i = 0; i < cBs05Names::kMotionCount; ++i)
    {
        if (cBs05Names::hashOf(i) == motion)
        {
            return cBs05Names::kMotionNames[i];
        }
    }
    return std::to_string(motion);
}
} // namespace

cBs05* cBs05Script::findBoss()
{
    const std::vector<cBs05*> bosses = fightWorksOn<cBs05>(static_cast<int32_t>(cBs05::kLayer));
    // The first boss on its layer is taken; a second one would be ignored.
    return bosses.empty() ? nullptr : bosses.front();
}

bool cBs05Script::isTornadoStormBlowing()
{
    cBs05* boss = findBoss();
    if (boss == nullptr || boss->getStormEffect() == nullptr)
    {
        return false;
    }
    const std::vector<cEshBs05*> shots = fightWorksOn<cEshBs05>(cEshWork::kLayer);
    // The storm effect alone is not enough: at least four front tornado shots must be live too.
    return std::count_if(shots.begin(), shots.end(), [](cEshBs05* s)
                         { return s->getShotKind() == static_cast<uint32_t>(cEshBs05::kTornadoFront); }) >= 4;
}

void cBs05Script::watch(cFightRecord& record)
{
    cBs05* boss = findBoss();
    if (boss == nullptr)
    {
        return;
    }
    noteBossVital(record, boss->getVital(), mVitalAtStart, mLastVital);
    const uint32_t motion = boss->getMotionHash();
    // Only a change of motion is noted, so an attack held over many frames is recorded once.
    if (motion != mLastMotion &&
        bs05Playing(motion, {cBs05Names::kMoonsaultSlow, cBs05Names::kDash, cBs05Names::kTornadoAttack,
                             cBs05Names::kDeadReaction, cBs05Names::kSpDash, cBs05Names::kSpThunderCharge}))
    {
        record.note("boss " + bs05MotionName(motion));
    }
    mLastMotion = motion;
    for (cEshBs05* shot : fightWorksOn<cEshBs05>(cEshWork::kLayer))
    {
        // Checked by creation serial, so a tornado that lives many frames counts once.
        if (shot->getShotKind() == static_cast<uint32_t>(cEshBs05::kTornadoFront) &&
            std::find(mTornadosSeen.begin(), mTornadosSeen.end(), shot->getCreationSerial()) ==
                mTornadosSeen.end())
        {
            mTornadosSeen.push_back(shot->getCreationSerial());
        }
    }
}

float cBs05Script::safeX(float wanted) const
{
    std::vector<float> feathers;
    for (cEshBs05* shot : fightWorksOn<cEshBs05>(cEshWork::kLayer))
    {
        const uint32_t kind = shot->getShotKind();
        if (kind == static_cast<uint32_t>(cEshBs05::kFeather) ||
            kind == static_cast<uint32_t>(cEshBs05::kFeatherThunder))
        {
            feathers.push_back(shot->getPos().x);
        }
    }
    const auto clear = [&](float x)
    { return std::none_of(feathers.begin(), feathers.end(), [x](float f) { return std::fabs(f - x) < kFeatherReach; }); };
    // Steps out 4 at a time, left before right at each distance. With a feather at 6690 and
    // `wanted` 6700, 6700, 6696, 6704, 6692 and 6708 are within 28 of it, and 6720 (30 away) is
    // the first x returned.
    for (float d = 0.0f; d <= kRoomRight - kRoomLeft; d += 4.0f)
    {
        for (const float x : {wanted - d, wanted + d})
        {
            if (x >= kRoomLeft && x <= kRoomRight && clear(x))
            {
                return x;
            }
        }
    }
    // Reached only when no x in the room is clear of every feather.
    return std::clamp(wanted, kRoomLeft, kRoomRight);
}

void cBs05Script::slashAt(cFightMoves& moves, float bossX, float offset)
{
    // From the side he is on, unless the floor ends there.
    const float at = cFightMoves::player()->getPos().x;
    // The spot is on the player's current side of the boss; when that falls off the floor, the
    // other side is used.
    float spot = bossX + (at < bossX ? -offset : offset);
    if (spot < kRoomLeft || spot > kRoomRight)
    {
        spot = bossX + (at < bossX ? offset : -offset);
    }
    // Short-circuits: it slashes only after arriving and facing the boss, and only when at least
    // `kSlashPeriod` frames have passed.
    if (moves.walkTo(spot) && moves.face(bossX) && moves.frame() - mLastSlash >= kSlashPeriod)
    {
        moves.tap(cStageRoad::kAttack);
        mLastSlash = moves.frame();
        ++mStrikes;
    }
}

void cBs05Script::play(cFightMoves& moves)
{
    cBs05* boss = findBoss();
    if (!moves.readyOnGround(boss != nullptr))
    {
        return;
    }
    using namespace cBs05Names;
    const IceVector3 b = boss->getPos();
    const uint32_t motion = boss->getMotionHash();
    if (boss->isDying())
    {
        // Beaten: its last attack is waited out between the side thunders and the centre's.
        (void)moves.walkTo(safeX(kLastStand));
        return;
    }
    // The boss counts as on the floor while less than 1 above its top.
    const bool onFloor = b.y - mFloorY < 1.0f;
    if (bs05Playing(motion, {kMoonsaultSlow, kDash}) && b.x > mFloorCentre && boss->getSide() == 1)
    {
        // The kick is coming (or a glide from the right): where the dash brakes short of him.
        (void)moves.walkTo(safeX(kKickStand));
        return;
    }
    if (onFloor && bs05Playing(motion, {kBrake}))
    {
        // The brake slides 64 further: he steps back to strike where it will charge.
        if (mKickAt < 0.0f)
        {
            mKickAt = b.x + kBrakeSlide;
            mChargeFrom = moves.frame() + static_cast<int32_t>(cBs05::kBrakeFrames);
        }
        (void)moves.walkTo(mKickAt - kStrikeOffset);
        return;
    }
    if (onFloor && bs05Playing(motion, {kKickCharge}))
    {
        // Struck while it charges, then out of the kick's reach before it comes.
        if (moves.frame() - mChargeFrom > kChargeStrikes)
        {
            (void)moves.walkTo(std::clamp(b.x - kKickDodge, kRoomLeft, kRoomRight));
            return;
        }
        slashAt(moves, b.x, kStrikeOffset);
        return;
    }
    // Any other motion forgets the brake, so the next brake derives its kick spot afresh.
    mKickAt = -1.0f;
    if (bs05Playing(motion, {kMoonsault}))
    {
        // The jump back after the kick: to strike where it lands.
        const float landing =
            std::min(boss->getKickStartX() + cBs05::kJumpBack, cBs05::kJumpBackLimit) - kStrikeOffset;
        (void)moves.walkTo(std::clamp(landing, kRoomLeft, kRoomRight));
        return;
    }
    if (onFloor && bs05Playing(motion, {kAppeal}))
    {
        slashAt(moves, b.x, kStrikeOffset);
        return;
    }
    if (bs05Playing(motion, {kTornadoStandby, kTornadoAttack, kTornadoEnd, kTornadoReturn}))
    {
        // Behind the tornado's boss, at the floor's west end, striking its back.
        (void)moves.walkTo(kRoomLeft);
        // He slashes only once within a walk's tolerance of the west end, on the same slash timer
        // as `slashAt`.
        if (std::fabs(cFightMoves::player()->getPos().x - kRoomLeft) <= cFightMoves::kNear + cFightMoves::kTurnStep &&
            moves.face(b.x) && moves.frame() - mLastSlash >= kSlashPeriod)
        {
            moves.tap(cStageRoad::kAttack);
            mLastSlash = moves.frame();
            ++mStrikes;
        }
        return;
    }
    // Hovering, gliding or leaving: clear of the feathers, on the far side of the room from it.
    (void)moves.walkTo(safeX(b.x > mFloorCentre ? kRoomLeft + 40.0f : kRoomRight - 40.0f));
}

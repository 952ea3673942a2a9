/*
 * Sets up boss 4's room and the keeper's view of it, and drives the player against the heads.
 * setup lays out the walled room and its staggered breakable floor, keptBoss tells the keeper
 * which heads can still take a blow, and openTheDrop cuts the opening in the room's first row.
 * Each frame, watch reads the controller's flag words and the boss's shots into counts and notes.
 * play then picks a head with target, turns its position into a stand point with strikeX and
 * onPlateau, and walks, hops or slashes toward it. Every work is found anew each frame through
 * fightWorksOn, and the members keep only numbers and serials.
 */
#include "tests/game/support/cBs04FightScript.h"

#include "game/boss/boss04/cBs04Ctrl.h"
#include "game/boss/boss04/cBs04Head.h"
#include "game/boss/boss04/cBs04Names.h"
#include "game/boss/boss04/cEshBs04.h"
#include "game/boss/cBsFlags.h"
#include "game/enemy/shot/cEshWork.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/sApplication.h"
#include "game/player/cPlBase.h"
#include "tests/game/support/cStageRoad.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <sstream>
#include <vector>

namespace
{
using namespace cBs04Flags;

/// The heads in the order he goes for them, with the bit that says each is killed.
struct cBs04Mark
{
    cBs04Ctrl::Part part;
    PartWord::Bit killed;
};
// The order here is the order of attack: target takes the first entry not yet killed, and
// keptBoss's counted heads follow the same order.
constexpr cBs04Mark kBs04Marks[] = {{cBs04Ctrl::kLowerHead, kLowerKilled},
                                    {cBs04Ctrl::kUpperHead, kUpperKilled},
                                    {cBs04Ctrl::kMergedHead, kMergedKilled}};
} // namespace

// ---- The room ----

cBossRoom::cBossSetup cBs04FightRoom::setup(const IceSetObjInfo& row)
{
    cBossRoom::cBossSetup setup;
    setup.row = row;
    setup.placeX = kPlaceX;
    setup.placeY = kFloorY;
    setup.cameraX = kCameraX;
    setup.cameraY = kCameraY;
    setup.soundGroup = "GROUP_ST_04";
    setup.moreSprites = {"EffCmm.osb"};
    setup.layout.width = kWidth;
    setup.layout.height = kHeight;
    setup.layout.floorRows = kFloorRows;
    setup.layout.ceilingRows = 1;
    setup.layout.leftWall = true;
    setup.layout.rightWall = true;
    // The floor's three rows of chips 48-52, each row the one above it shifted by a chip, as the stage lays
    // them (its top row starts with chip 50).
    for (int32_t r = 1; r < kFloorRows; ++r)
    {
        // Columns run from 1 to 25, so wall columns 0 and 26 stay out. Rows start at 1, so row 0,
        // the rock under the floor, is not breakable.
        for (int32_t c = 1; c < kWidth - 1; ++c)
        {
            const int32_t shift = kFloorRows - 1 - r;
            // Worked: the top row r = 3 has shift 0, so column 1 gets 48 + (0 + 0 + 2) % 5 = 50.
            // Row 2 shifts by one and starts at 51, and row 1 shifts by two and starts at 52.
            // Along a row the chips cycle through 48-52 every five columns.
            const auto chip = static_cast<uint16_t>(48 + (c - 1 + shift + 2) % 5);
            setup.layout.breakables.push_back({r, c, 1, chip});
        }
    }
    setup.motionNames.assign(std::begin(cBs04Names::kMotionNames), std::end(cBs04Names::kMotionNames));
    return setup;
}

cBossKeeper::cBoss cBs04FightRoom::keptBoss()
{
    cBossKeeper::cBoss boss;
    boss.row = cBs04Ctrl::typeRow();
    boss.blowParam = cBs04Head::kHitParamContact;
    boss.blowKind = cWork::kKindPlayerShot;
    // Called with the work the keeper made. Anything that is not the controller yields an empty
    // list. A killed or not hittable head is left out, so the list changes as heads become
    // strikable or die.
    boss.counted = [](IceWorkBase& made) -> std::vector<cHitWork*>
    {
        std::vector<cHitWork*> heads;
        auto* ctrl = dynamic_cast<cBs04Ctrl*>(&made);
        if (ctrl == nullptr)
        {
            return heads;
        }
        for (const cBs04Mark& mark : kBs04Marks)
        {
            // Only a head the player could strike: the blows go through the hit flow past the hit pass.
            if (auto* head = dynamic_cast<cBs04Head*>(ctrl->getPart(mark.part));
                head != nullptr && head->isHitActive() && !ctrl->partFlags().has(mark.killed))
            {
                heads.push_back(head);
            }
        }
        return heads;
    };
    return boss;
}

void cBs04FightRoom::openTheDrop(cRoomRunner::cRoom& room)
{
    // Room columns 11-21 are screen chips 10-20 shifted by the left wall column; the row opened is
    // the first one of room.rows.
    for (int32_t c = 1 + 10; c <= 1 + 20; ++c)
    {
        room.rows.front()[static_cast<size_t>(c)] = '.';
    }
    room.mapBehind = true;
}

// ---- The script ----

cBs04Ctrl* cBs04Script::findController()
{
    // Only the first controller on its layer is used. An empty layer gives null, which target,
    // head and watch all treat as nothing to do.
    const std::vector<cBs04Ctrl*> found = fightWorksOn<cBs04Ctrl>(static_cast<int32_t>(cBs04Ctrl::typeRow().layer));
    return found.empty() ? nullptr : found.front();
}

cBs04Head* cBs04Script::target()
{
    cBs04Ctrl* ctrl = findController();
    if (ctrl == nullptr)
    {
        return nullptr;
    }
    // Unlike head(), this passes over a head whose killed bit is set even while its work still
    // lives, so the script moves on as soon as the controller marks the kill.
    for (const cBs04Mark& mark : kBs04Marks)
    {
        if (ctrl->partFlags().has(mark.killed))
        {
            continue;
        }
        auto* head = dynamic_cast<cBs04Head*>(ctrl->getPart(mark.part));
        if (head != nullptr && !head->isEndRequested())
        {
            return head;
        }
    }
    return nullptr;
}

bool cBs04Script::isPillarBurning()
{
    const std::vector<cEshBs04*> shots = fightWorksOn<cEshBs04>(cEshWork::kLayer);
    return std::any_of(shots.begin(), shots.end(),
                       [](const cEshBs04* shot) { return shot->getKind() == cEshBs04::kFlamePillar; });
}

cBs04Head* cBs04Script::head(int32_t part)
{
    cBs04Ctrl* ctrl = findController();
    // Only isEndRequested is checked here, not the killed bit, so a killed head that has not yet
    // asked to go is still returned.
    auto* found = ctrl != nullptr ? dynamic_cast<cBs04Head*>(ctrl->getPart(static_cast<cBs04Ctrl::Part>(part)))
                                  : nullptr;
    return found != nullptr && !found->isEndRequested() ? found : nullptr;
}

std::vector<cEshBs04*> cBs04Script::fireBallsInAir()
{
    std::vector<cEshBs04*> balls = fightWorksOn<cEshBs04>(cEshWork::kLayer);
    // Filtered in place: every boss-4 shot on the shot layer that is not a fire ball is dropped.
    std::erase_if(balls, [](const cEshBs04* shot) { return shot->getKind() != cEshBs04::kFireBall; });
    return balls;
}

bool cBs04Script::isAHeadBreathingBesideTheOther()
{
    const cBs04Head* lower = head(cBs04Ctrl::kLowerHead);
    const cBs04Head* upper = head(cBs04Ctrl::kUpperHead);
    // Both heads must exist and either may be the one breathing. The count covers all fire balls
    // in the air, not only those of one head.
    return lower != nullptr && upper != nullptr && (lower->isBreathing() || upper->isBreathing()) &&
           fireBallsInAir().size() >= kFireBallsInAir;
}

void cBs04Script::watch(cFightRecord& record)
{
    // mFrame counts calls to watch, so turn pauses are measured in watched frames.
    ++mFrame;
    if (cBs04Ctrl* ctrl = findController())
    {
        // A turn of the two heads ends once both have done their attacks; the next begins when the lower head
        // is asked again, which takes its done bit away.
        const PartWord& flags = ctrl->partFlags();
        const bool bothLive = !flags.has(kLowerKilled) && !flags.has(kUpperKilled);
        const bool lowerDone = flags.has(kLowerAttackDone);
        // The turn's end frame is taken once, on the first frame both done bits are set; the
        // mTurnEnded < 0 test keeps later frames of the same turn from moving it.
        if (lowerDone && flags.has(kUpperAttackDone) && mTurnEnded < 0)
        {
            mTurnEnded = mFrame;
        }
        // A new request shows as the lower done bit going from set last frame to clear now.
        // Worked: both done at frame 100 and the lower done cleared at frame 160 give a pause of
        // 60. If a head is killed by then, nothing is recorded, but the end mark is still reset.
        if (!lowerDone && mLowerDone && mTurnEnded >= 0)
        {
            if (bothLive)
            {
                mTurnPauses.push_back(mFrame - mTurnEnded);
                record.note("pause before a head turn " + std::to_string(mTurnPauses.back()));
            }
            mTurnEnded = -1;
        }
        mLowerDone = lowerDone;
        for (int32_t part = 0; part < cBs04Ctrl::kPartCount; ++part)
        {
            auto* head = dynamic_cast<cBs04Head*>(ctrl->getPart(static_cast<cBs04Ctrl::Part>(part)));
            // A part's vital is noted once, on the first frame it is a head with a positive max
            // vital. Parts that never qualify keep −1, which the start-vital getters return as is.
            if (head != nullptr && mVitals[part] < 0 && head->getMaxVital() > 0)
            {
                mVitals[part] = head->getVital();
                std::ostringstream line;
                line << "head " << part << " vital " << mVitals[part];
                record.note(line.str());
            }
        }
    }
    std::set<uint64_t> alive;
    // A shot is counted on the first frame its creation serial appears. mSeen is then replaced by
    // this frame's serials, so only the previous frame is remembered.
    for (cEshBs04* shot : fightWorksOn<cEshBs04>(cEshWork::kLayer))
    {
        alive.insert(shot->getCreationSerial());
        if (mSeen.count(shot->getCreationSerial()) != 0)
        {
            continue;
        }
        switch (shot->getKind())
        {
        case cEshBs04::kFireBall: ++mFireBalls; break;
        case cEshBs04::kPainShell: ++mPainShells; break;
        // Any kind other than fire ball and pain shell is counted as a pillar.
        default: ++mPillars; break;
        }
    }
    mSeen = alive;
}

float cBs04Script::onPlateau(float want)
{
    const sApplication* app = sApplication::instance();
    // With no application, the screen's left edge is taken as 0.
    const float left = app != nullptr ? app->getScreenMinX() : 0.0f;
    // The point of a plateau's stand span nearest to `want`.
    float best = want;
    float bestMiss = -1.0f;
    // Each stand span is a plateau's 32 px inset by 6 px at each end, leaving 20 px. Worked with
    // left = 0: plateau 0 spans 22-42 and plateau 1 spans 102-122, so want 60 clamps to 42 (miss
    // 18) or 102 (miss 42) and 42 is returned. The −1 start makes the first plateau always taken.
    // On a tie the earlier plateau stays, since only a strictly smaller miss replaces it.
    for (int32_t k = 0; k < kPlateaus; ++k)
    {
        const float lo = left + kPlateauFrom + kPlateauEvery * static_cast<float>(k) + kPlateauMargin;
        const float hi = lo + kPlateauWidth - 2.0f * kPlateauMargin;
        const float x = std::clamp(want, lo, hi);
        const float miss = std::abs(x - want);
        if (bestMiss < 0.0f || miss < bestMiss)
        {
            best = x;
            bestMiss = miss;
        }
    }
    return best;
}

float cBs04Script::strikeX(float headX, bool high)
{
    // Worked with left = 0: a low head at x 150 gives want 104, which already lies on plateau 1's
    // span 102-122 and is kept.
    return onPlateau(headX - (high ? kHighStrikeOffset : kStrikeOffset));
}

void cBs04Script::play(cFightMoves& moves)
{
    cBs04Head* head = target();
    cPlBase* player = cFightMoves::player();
    if (head == nullptr || player == nullptr)
    {
        moves.stop();
        return;
    }
    // In the air nothing is pressed and the landing frame is forgotten, so the next landing
    // restarts the wait.
    if (moves.airborne())
    {
        mLanded = -1;
        return;
    }
    // Every jump waits for the second frame on the ground: the landing lets go of the button first.
    if (mLanded < 0)
    {
        mLanded = moves.frame();
    }
    // With kJumpAfterLanding at 2, the landing frame (difference 0) and the next one (1) pass
    // without input; he acts from two frames after landing.
    if (moves.frame() - mLanded < kJumpAfterLanding)
    {
        return;
    }
    const sApplication* app = sApplication::instance();
    const float floorTop = (app != nullptr ? app->getScreenMinY() : 0.0f) + kFloorAboveBottom;
    const IceVector3 at = head->getPos();
    // The pit test below shows y grows upward. A head more than 40 px over the floor's top counts
    // as high, so one at floorTop + 50 is struck from 16 px left of it.
    const bool high = at.y - floorTop > kHighHead;
    const float x = strikeX(at.x, high);
    const float px = player->getPos().x;
    // In a pit of the broken floor, or at a plateau's edge with the stand beyond: a jump toward the stand,
    // the walk held.
    const bool inPit = player->getPos().y < floorTop - 2.0f;
    // In a pit, or more than 12 px from the stand point, he only moves toward it this frame. The
    // slash branch runs only when he is at floor level within 12 px.
    if (inPit || std::abs(px - x) > kNearEnough)
    {
        if (inPit && std::abs(px - x) <= kNearEnough)
        {
            // Out of the pit onto the stand's plateau, whichever side it lies.
            moves.hold(x > px ? cStageRoad::kRight : cStageRoad::kLeft);
        }
        else
        {
            (void)moves.walkTo(x);
        }
        // The jump is pressed each time this branch runs in a pit. On the floor it is pressed only
        // when isAtEdgeToward says the next step would leave the plateau toward x.
        if (inPit || isAtEdgeToward(px, x))
        {
            moves.jump();
            moves.note("hop toward " + std::to_string(static_cast<int32_t>(x)));
        }
        return;
    }
    // The slash waits until walkTo and face both return true for this frame; until then he keeps
    // adjusting.
    if (!moves.walkTo(x) || !moves.face(at.x))
    {
        return;
    }
    // mLastSlash starts at −1000, so the first slash comes at once; after that he taps once every
    // 16 frames.
    if (moves.frame() - mLastSlash >= kSlashPeriod)
    {
        moves.tap(cStageRoad::kAttack);
        mLastSlash = moves.frame();
    }
}

bool cBs04Script::isAtEdgeToward(float px, float x)
{
    const sApplication* app = sApplication::instance();
    const float left = app != nullptr ? app->getScreenMinX() : 0.0f;
    // The plateaus' full 32 px spans are used here, without the margin onPlateau keeps. Worked
    // with left = 0: plateau 0 spans 16-48, so going right from px 45 he is at the edge (45 ≥ 42),
    // while going left he is at the edge only below 22. Outside every plateau the result is false.
    for (int32_t k = 0; k < kPlateaus; ++k)
    {
        const float lo = left + kPlateauFrom + kPlateauEvery * static_cast<float>(k);
        const float hi = lo + kPlateauWidth;
        if (px >= lo && px < hi)
        {
            return x > px ? px >= hi - kPlateauMargin : px < lo + kPlateauMargin;
        }
    }
    return false;
}

/*
 * Sets up boss 3's room and which boss work the keeper counts, finds the boss and its coin works
 * by walking the scene's task tree, and scripts Torhaven through the fight by input alone. Each
 * frame watch() notes the boss's vital, the coin stacks, each new coin pattern and the rain's safe
 * centre, then play() picks one move by priority: the coin rain, the beaten boss, the falling
 * hammer, the coin sweep, and otherwise a jump-slash at the head. watch() fills mRainCentres,
 * which play() reads, so watch() must run first each frame for the lag to hold. Cuts and head
 * slashes share mLastSlash.
 */
#include "tests/game/support/cBs03FightScript.h"

#include "engine/world/IceObjSeq.h"
#include "engine/world/IceSceneContext.h"
#include "game/boss/boss03/cBs03.h"
#include "game/boss/boss03/cBs03Names.h"
#include "game/boss/boss03/cEshBs03Coin.h"
#include "game/boss/boss03/cEshBs03FallCoin.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/sApplication.h"
#include "game/player/cPlBase.h"
#include "tests/game/support/cShownWorks.h"
#include "tests/game/support/cStageRoad.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

namespace
{
using cStageRoad::kLeft;
using cStageRoad::kRight;

/// Every work of class W in the scene's layers (and below the works there) that has not asked to go.
template <class W> std::vector<W*> bs03WorksInScene()
{
    std::vector<W*> out;
    const IceSceneContext* context = IceSSceneContext::current();
    if (context == nullptr)
    {
        return out;
    }
    // The walk is a std::function so the lambda can call itself. It descends under every task
    // child, matched or not, so nested works are found. A child that is not a task node is skipped
    // with everything under it.
    std::function<void(const IceTaskNode&)> walk = [&](const IceTaskNode& node)
    {
        for (const auto& child : node.getChildren())
        {
            auto* task = IceTaskNode::dynamicCast(child.get());
            if (task == nullptr)
            {
                continue;
            }
            if (auto* work = dynamic_cast<W*>(task); work != nullptr && !work->isEndRequested())
            {
                out.push_back(work);
            }
            walk(*task);
        }
    };
    // Layers are scanned in index order and each depth-first, so findBoss()'s front() is the first
    // boss met in that order.
    for (int32_t layer = 0; layer < IceSceneContext::kLayerCount; ++layer)
    {
        if (const IceSceneTaskRoot* root = context->getLayer(layer))
        {
            walk(*root);
        }
    }
    return out;
}

uint32_t bs03PartMotion(cBs03& boss, int32_t key)
{
    const IceObjSeq* seq = boss.findPartSeq(key);
    // 0 when the part has no sequence.
    return seq != nullptr ? seq->getCurrentHash() : 0;
}

/// Holds the walk toward `dir` (−1 left, +1 right) and lets go of the other way.
void bs03Toward(cFightMoves& moves, float dir)
{
    // The opposite direction is released so the two are never held together.
    moves.hold(dir < 0.0f ? kLeft : kRight);
    moves.release(dir < 0.0f ? kRight : kLeft);
}
} // namespace

// ---- The room ----

cBossRoom::cBossSetup cBs03FightRoom::setup(const IceSetObjInfo& row)
{
    cBossRoom::cBossSetup setup;
    setup.row = row;
    setup.placeX = kPlaceX;
    setup.cameraX = kCameraX;
    setup.cameraY = kCameraY;
    setup.soundGroup = "GROUP_ST_03";
    setup.moreSprites = {"EffCmm.osb"};
    setup.layout.width = 25;
    setup.layout.height = 15;
    setup.layout.floorRows = 3;
    setup.layout.leftWall = true;
    setup.layout.rightWall = true;
    // All six sequence names get the same entry.
    for (const char* name : {"Boss25", "Boss50", "Boss75", "Boss100", "Clear", "Boss_Reset"})
    {
        setup.layout.sequences.push_back({name, '.', {{'.', 4}}});
    }
    setup.motionNames.assign(std::begin(cBs03Names::kPartMotionNames),
                             std::end(cBs03Names::kPartMotionNames));
    return setup;
}

cBossKeeper::cBoss cBs03FightRoom::keptBoss()
{
    cBossKeeper::cBoss boss;
    boss.row = cBs03::typeRow();
    boss.blowKind = cWork::kKindPlayerShot;
    // The boss counts only once the boss state has reached kBossIntro, going by how the states
    // compare; before that the list is empty.
    boss.counted = [](IceWorkBase& made) -> std::vector<cHitWork*>
    {
        auto* bs03 = dynamic_cast<cBs03*>(&made);
        return bs03 != nullptr && cWork::getBossState() >= cStageEvent::kBossIntro
                   ? std::vector<cHitWork*>{bs03}
                   : std::vector<cHitWork*>{};
    };
    return boss;
}

cBs03* cBs03Script::findBoss()
{
    const std::vector<cBs03*> bosses = bs03WorksInScene<cBs03>();
    return bosses.empty() ? nullptr : bosses.front();
}

bool cBs03Script::isCoinRainFalling()
{
    cBs03* boss = findBoss();
    const sApplication* app = sApplication::instance();
    if (boss == nullptr || boss->getFallCoinManager() == nullptr || app == nullptr)
    {
        return false;
    }
    const float top = app->getCameraPos().y + cEshBs03FallCoinManager::kViewHalfHeight;
    const std::vector<cEshBs03FallCoin*> coins = bs03WorksInScene<cEshBs03FallCoin>();
    // A coin counts as in view once it is 48 below the line at camera y plus the manager's half
    // view height. The rain is falling when at least kRainInView coins are past that line.
    return std::count_if(coins.begin(), coins.end(), [&](cEshBs03FallCoin* c) { return c->getPos().y < top - 48.0f; }) >=
           kRainInView;
}

std::vector<cEshBs03Coin*> cBs03Script::sweptStacksInView()
{
    std::vector<cEshBs03Coin*> out;
    cBs03* boss = findBoss();
    const sApplication* app = sApplication::instance();
    if (boss == nullptr || boss->getCoinManager() == nullptr || app == nullptr)
    {
        return out;
    }
    // A stack lives in the boss's frame: where its boxes stand says where it is.
    for (cEshBs03Coin* coin : bs03WorksInScene<cEshBs03Coin>())
    {
        // A coin with no world box is left out.
        const std::optional<cShownWorks::cBox> box = cShownWorks::worldBoxOf(coin->getHitParams());
        if (box && cShownWorks::onScreen(*box, app->getCameraPos()))
        {
            out.push_back(coin);
        }
    }
    return out;
}

bool cBs03Script::isCoinSweeping()
{
    return static_cast<int32_t>(sweptStacksInView().size()) >= kStacksInView;
}

void cBs03Script::watch(cFightRecord& record)
{
    cBs03* boss = findBoss();
    cPlBase* player = cFightMoves::player();
    if (boss == nullptr)
    {
        return;
    }
    // The starting vital is taken once, on the first frame the state is kBossFight.
    if (mVitalAtStart < 0 && cWork::getBossState() == cStageEvent::kBossFight)
    {
        mVitalAtStart = boss->getVital();
        record.note("the fight begins, vital " + std::to_string(mVitalAtStart));
    }
    // Notes the vital each time it crosses a multiple of 20 by integer division. For example, 61
    // to 59 gives 3 and 2, so it is noted. mLastVital is updated every frame, even before the
    // fight starts.
    if (mVitalAtStart >= 0 && boss->getVital() / 20 != mLastVital / 20)
    {
        record.note("boss vital " + std::to_string(boss->getVital()));
    }
    mLastVital = boss->getVital();
    const std::vector<cEshBs03Coin*> stacks = bs03WorksInScene<cEshBs03Coin>();
    for (cEshBs03Coin* stack : stacks)
    {
        // Stacks are matched by creation serial, so mStacksSeen counts each stack once however
        // long it lives.
        if (std::find(mStacks.begin(), mStacks.end(), stack->getCreationSerial()) == mStacks.end())
        {
            mStacks.push_back(stack->getCreationSerial());
            ++mStacksSeen;
        }
    }
    // A new coin manager is told apart by its creation serial, and its pattern is recorded once.
    if (const cEshBs03CoinManager* coins = boss->getCoinManager();
        coins != nullptr && coins->getCreationSerial() != mLastCoinManager)
    {
        mLastCoinManager = coins->getCreationSerial();
        mCoinPatterns.push_back(coins->getPattern());
        record.note("coin pattern " + std::to_string(coins->getPattern()));
    }
    if (const cEshBs03FallCoinManager* rain = boss->getFallCoinManager())
    {
        mRainCentres.push_back(rain->getSafeCentre());
        // At most kRainLag+1 centres are kept. Once the deque is full, front() is the centre from
        // kRainLag watched frames ago, which play() walks to.
        if (mRainCentres.size() > static_cast<size_t>(kRainLag) + 1)
        {
            mRainCentres.pop_front();
        }
    }
    // The most falling coins seen at once.
    mFallingCoins = std::max(mFallingCoins, static_cast<int32_t>(bs03WorksInScene<cEshBs03FallCoin>().size()));
    if (player == nullptr)
    {
        return;
    }
    // Counts a frame on the stacks when the body he rides is one of the stacks' adjust objects.
    if (player->getRiddenBody() != nullptr &&
        std::any_of(stacks.begin(), stacks.end(),
                    [&](cEshBs03Coin* s) { return s->getObjAdjust() == player->getRiddenBody(); }))
    {
        ++mFramesOnStacks;
    }
    if (player->getVital() != mLastLife)
    {
        // The first reading only sets mLastLife. Any later change, up or down, notes both hands'
        // world positions.
        if (mLastLife >= 0)
        {
            std::string what = "hurt:";
            for (const int32_t key : {cBs03BodyManager::kHandR, cBs03BodyManager::kHandL})
            {
                const IceVector3 h = boss->getPos() + boss->getSubObjPos(key);
                what += " hand " + std::to_string(key) + " at " + std::to_string(static_cast<int>(h.x)) + "," +
                        std::to_string(static_cast<int>(h.y));
            }
            record.note(what);
        }
        mLastLife = player->getVital();
    }
}

void cBs03Script::play(cFightMoves& moves)
{
    cBs03* boss = findBoss();
    cPlBase* player = cFightMoves::player();
    // With no boss or no player he only stands.
    if (boss == nullptr || player == nullptr)
    {
        moves.stand();
        return;
    }
    const IceVector3 at = player->getPos();
    const IceVector3 b = boss->getPos();

    // The rain comes before everything else, even a killed boss. Before any centre is recorded he
    // uses the live safe centre.
    if (const cEshBs03FallCoinManager* rain = boss->getFallCoinManager())
    {
        // The last attack: inside the zone the coins spare, where it was a fall's time ago (the coins
        // already falling still mark where it was).
        (void)moves.walkTo(mRainCentres.empty() ? rain->getSafeCentre() : mRainCentres.front());
        return;
    }
    if (boss->isKilled())
    {
        (void)moves.walkTo(b.x - kStrikeOffset);
        return;
    }
    const uint32_t hammer = bs03PartMotion(*boss, cBs03BodyManager::kHandR);
    // While the right hand falls or docks and he is within kHammerReach of it, he steps to
    // kHammerReach+8 beyond it on the side he already stands. For example, with the hand at 300
    // and him at 290, he goes to 300-(kHammerReach+8).
    if (hammer == cBs03Names::partHash(cBs03Names::kHammerFall) ||
        hammer == cBs03Names::partHash(cBs03Names::kHammerDocking))
    {
        const float hx = b.x + boss->getSubObjPos(cBs03BodyManager::kHandR).x;
        if (std::fabs(at.x - hx) < kHammerReach)
        {
            const float side = at.x < hx ? -1.0f : 1.0f;
            (void)moves.walkTo(hx + side * (kHammerReach + 8.0f));
            return;
        }
    }
    if (cEshBs03CoinManager* attack = boss->getCoinManager())
    {
        const float handX = b.x + attack->getAnchorPos().x;
        const float toHand = handX < at.x ? -1.0f : 1.0f;
        // Stack positions are relative to the boss, so b.x and b.y are added to get world values.
        const std::vector<cEshBs03Coin*> stacks = bs03WorksInScene<cEshBs03Coin>();
        // The top of the coins over world x (his feet when none).
        const auto topAt = [&](float x)
        {
            float top = at.y;
            for (cEshBs03Coin* stack : stacks)
            {
                // Only unbroken stacks within 10 in x of the probe raise the top.
                if (std::fabs(b.x + stack->getPos().x - x) <= 10.0f && !stack->isBroken())
                {
                    top = std::max(top, b.y + stack->getPos().y + stack->getBox().height);
                }
            }
            return top;
        };
        float nearest = 1.0e9f;
        for (cEshBs03Coin* stack : stacks)
        {
            // The nearest stack in x, broken ones included.
            nearest = std::min(nearest, std::fabs(b.x + stack->getPos().x - at.x));
        }
        const bool onCoins =
            player->getRiddenBody() != nullptr &&
            std::any_of(stacks.begin(), stacks.end(),
                        [&](cEshBs03Coin* stack) { return stack->getObjAdjust() == player->getRiddenBody(); });
        const float gap = std::fabs(handX - at.x);
        // The hand sweeps toward the side its lines lie on.
        const float travel = attack->getSide() == 0 ? 1.0f : -1.0f;
        // He is behind the hand when his offset from it points against the sweep. For example,
        // with travel +1, the hand at 200 and him at 150, the offset is -50. Within 96 he backs
        // away while grounded. From 96 on he falls through to the head strike.
        if (!onCoins && (at.x - handX) * travel < 0.0f)
        {
            // Behind the hand: clear of it, and back to the head once it is far.
            if (gap < 96.0f)
            {
                if (!moves.airborne())
                {
                    bs03Toward(moves, -travel);
                }
                return;
            }
        }
        else if (onCoins || nearest < 72.0f || gap < 80.0f)
        {
            // A stack he rides bears him though he is not on the ground.
            if (moves.jumpFrames() >= 0 || (!onCoins && moves.airborne()))
            {
                return;
            }
            // On the coins with the hand within 40, he jumps toward it and over it.
            if (onCoins && gap < 40.0f)
            {
                moves.note("jumps back over the hand from " + std::to_string(static_cast<int>(at.x)) + "," +
                           std::to_string(static_cast<int>(at.y)) + ", the hand at " +
                           std::to_string(static_cast<int>(handX)));
                bs03Toward(moves, toHand);
                moves.jump();
                return;
            }
            const float here = topAt(at.x);
            // next probes 14 ahead toward the hand. farther probes kCutReach ahead when he is on
            // the floor and equals next when he is on the coins.
            const float next = topAt(at.x + toHand * 14.0f);
            // On the floor he looks farther ahead, to cut before the stacks press on him.
            const float farther = onCoins ? next : topAt(at.x + toHand * kCutReach);
            // A rise of more than kStepReach over his current top is treated as too high to jump.
            if (next > here + kStepReach || farther > here + kStepReach)
            {
                // A step too high to jump: cut it down (each coin cut hurts the boss), giving way while it
                // presses on him.
                float front = 1.0e9f;
                // front is the distance to the nearest unbroken stack ahead, toward the hand, that
                // is too tall. If it is closer than kGiveWay he backs off instead of cutting.
                for (cEshBs03Coin* stack : stacks)
                {
                    const float d = (b.x + stack->getPos().x - at.x) * toHand;
                    const float top = b.y + stack->getPos().y + stack->getBox().height;
                    if (d > 0.0f && !stack->isBroken() && top > here + kStepReach)
                    {
                        front = std::min(front, d);
                    }
                }
                if (front < kGiveWay)
                {
                    bs03Toward(moves, -toHand);
                    return;
                }
                moves.stand();
                // He faces toward the hand. Cuts are spaced by kCutPeriod frames.
                if (moves.face(at.x + toHand) && moves.frame() - mLastSlash >= kCutPeriod)
                {
                    // He slashes at the top of a jump: the coins he cuts are the top ones, so few or none are
                    // left above to fall on him.
                    moves.jumpSlash(kTopCutHeight);
                    mLastSlash = moves.frame();
                    ++mCuts;
                    moves.note("cuts from " + std::to_string(static_cast<int>(at.x)) + "," +
                               std::to_string(static_cast<int>(at.y)) + ", the step " +
                               std::to_string(static_cast<int>(front)) + " ahead");
                }
                return;
            }
            // He climbs with a jump when the next top rises more than 4. On the floor with the
            // hand 40 or more away, he only walks toward it.
            if (next > here + 4.0f || (!onCoins && gap >= 40.0f))
            {
                // Up the stairs toward the hand.
                bs03Toward(moves, toHand);
                if (next > here + 4.0f)
                {
                    moves.jump();
                }
                return;
            }
            // On the floor with the hand within 40, he jumps over it.
            if (!onCoins)
            {
                // The hand itself at him on the floor: over it.
                bs03Toward(moves, toHand);
                moves.jump();
                return;
            }
            if (gap > 56.0f)
            {
                // Along the stack tops toward the hand.
                bs03Toward(moves, toHand);
                return;
            }
            // On the coins within 56 of the hand, he waits in place.
            moves.stand();
            return;
        }
    }
    // Otherwise beside the head (it hovers over the floor): jump-slashes at it.
    const float spot = b.x - kStrikeOffset;
    if (moves.airborne())
    {
        return;
    }
    // mLastSlash is shared with the cuts, so the kSlashPeriod wait also counts from the last cut.
    if (moves.walkTo(spot) && moves.face(b.x) && moves.frame() - mLastSlash >= kSlashPeriod)
    {
        moves.jumpSlash(kSlashHeight);
        mLastSlash = moves.frame();
    }
}

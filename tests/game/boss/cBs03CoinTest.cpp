// Boss 3's coin stacks and coin phase in its room: the lines a pattern lays, the push that never moves an
// outer line back, a stack falling onto the one below, the platform and break limits, and the phase's
// order of hands, its mood and its sound.

#include "tests/game/boss/cBs03RoomFixture.h"

#include "game/actor/cObjAdjustBody.h"
#include "game/boss/boss03/cEshBs03Coin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace
{
/// The only stack of line `line`; null when it has none.
cEshBs03Coin* bs03OnlyStack(const cEshBs03CoinManager& manager, int32_t line)
{
    const cEshBs03LineManager* l = manager.getLine(line);
    if (l == nullptr || l->stacks().size() != 1)
    {
        return nullptr;
    }
    return l->stacks().front().get();
}
} // namespace

/// The held room with a coin manager on the R hand, the hand at a chosen offset.
class cBs03CoinRoomTest : public cBs03HeldRoomTest
{
protected:
    cEshBs03CoinManager* lay(float anchorX, int32_t pattern, int32_t side)
    {
        boss()->setSubObjPos(cBs03BodyManager::kHandR, IceVector3(anchorX, -48.0f, 0.0f));
        step(1);
        cEshBs03CoinManager::Layout layout;
        layout.pattern = pattern;
        layout.side = side;
        auto* manager = cEshBs03CoinManager::create(boss(), partSeq(cBs03BodyManager::kHandR), layout);
        boss()->coinManagerLink() = manager;
        return manager;
    }
    void moveAnchor(float anchorX)
    {
        boss()->setSubObjPos(cBs03BodyManager::kHandR, IceVector3(anchorX, -48.0f, 0.0f));
    }
    /// A stack of `coins` coins made over line `line`'s own, at `base`.
    cEshBs03Coin* stackOver(cEshBs03LineManager* line, int32_t coins, float base)
    {
        cEshBs03Coin::Desc desc;
        desc.coins = coins;
        desc.base = base;
        desc.index = 1;
        return cEshBs03Coin::attach(new cEshBs03Coin(boss(), line, desc), boss());
    }
    /// The record as the hit pass hands it to the stack: its own box, and the attacker's box `coins` coins
    /// high from coin `fromCoin` up (40 pixels wide) across it.
    bool cut(cEshBs03Coin& stack, cHitWork& attacker, int32_t fromCoin, int32_t coins = 1)
    {
        const float bottom = boss()->getPos().y + stack.getPos().y;
        cHitWork::IceHitRecord record;
        record.own.params = &stack.getHitParams();
        record.own.centerX = boss()->getPos().x + stack.getPos().x;
        record.own.centerY = bottom + stack.getBox().height / 2.0f;
        record.own.width = 16.0f;
        record.own.height = stack.getBox().height;
        record.other = record.own;
        record.other.params = &attacker.getHitParams();
        record.other.height = cEshBs03Coin::kCoinSize * static_cast<float>(coins);
        record.other.centerY =
            bottom + cEshBs03Coin::kCoinSize * static_cast<float>(fromCoin) + record.other.height / 2.0f;
        record.other.width = 40.0f;
        cHitWork::HitResult result;
        return stack.reactToDamage(record, true, result);
    }
};

TEST_F(cBs03CoinRoomTest, PatternZeroLaysElevenLinesBesideTheAnchorOnEitherSide)
{
    const std::vector<int32_t> coins = {6, 7, 7, 7, 7, 5, 4, 3, 2, 1, 1};
    for (const int32_t side : {0, 1})
    {
        SCOPED_TRACE(side);
        const float anchor = side == 0 ? -100.0f : 100.0f;
        const float step16 = side == 0 ? 16.0f : -16.0f;
        IceWeakLink<cEshBs03CoinManager> manager(lay(anchor, 0, side));
        ASSERT_NE(manager.get(), nullptr);
        step(2);
        std::vector<IceWeakLink<cEshBs03Coin>> stacks;
        for (int32_t i = 0; i < cEshBs03CoinManager::kLineCount; ++i)
        {
            SCOPED_TRACE(i);
            cEshBs03Coin* stack = bs03OnlyStack(*manager.get(), i);
            ASSERT_NE(stack, nullptr);
            stacks.emplace_back(stack);
            EXPECT_EQ(stack->getCoins(), coins[static_cast<size_t>(i)]);
            EXPECT_FLOAT_EQ(stack->getPos().x, anchor + step16 * static_cast<float>(i + 1));
            EXPECT_FLOAT_EQ(stack->getPos().y, -48.0f);
            EXPECT_FLOAT_EQ(stack->getBox().height,
                            16.0f * static_cast<float>(coins[static_cast<size_t>(i)]));
            ASSERT_NE(stack->getObjAdjust(), nullptr);
            EXPECT_TRUE(cObjAdjustBody::isLinked(*stack->getObjAdjust()));
            ASSERT_NE(stack->getCoinSeq(), nullptr);
            EXPECT_EQ(stack->getCoinSeq()->getCurrentHash(),
                      IceNameHash(("blockcoin" + std::to_string(coins[static_cast<size_t>(i)])).c_str()));
            EXPECT_EQ(stack->getType(), cWork::kKindEnemyShot);
            EXPECT_EQ(stack->getHitParams().paramId, 130);
            EXPECT_EQ(stack->getHitParams().attackGroup, 2);
            EXPECT_EQ(stack->getHitFlags() & cHitWork::kHitLowersVital, 0u);
        }
        EXPECT_FALSE(manager.get()->isEmpty());
        // Ending the manager ends its lines, and theirs their stacks.
        manager.get()->requestEnd();
        step(3);
        EXPECT_EQ(manager.get(), nullptr);
        for (const auto& stack : stacks)
        {
            EXPECT_EQ(stack.get(), nullptr);
        }
    }
}

TEST_F(cBs03CoinRoomTest, AnEmptiedLineLeavesNoGapYetOuterLinesNeverMoveBack)
{
    const float anchor = -100.0f;
    cEshBs03CoinManager* manager = lay(anchor, 0, 0);
    ASSERT_NE(manager, nullptr);
    step(2);
    const IceWeakLink<cEshBs03Coin> outer(bs03OnlyStack(*manager, 3));
    ASSERT_NE(outer.get(), nullptr);
    bs03OnlyStack(*manager, 2)->requestEnd();
    step(2);
    EXPECT_TRUE(manager->getLine(2)->stacks().empty());
    // The target closes up, but the stack stays where the push left it.
    EXPECT_FLOAT_EQ(manager->getSlotPos(3, -1000.0f, true).x, anchor + 48.0f);
    EXPECT_FLOAT_EQ(outer.get()->getPos().x, anchor + 64.0f);
    // A step of 16 only reaches it again; one more pixel pushes it.
    moveAnchor(anchor + 16.0f);
    step(2);
    EXPECT_FLOAT_EQ(outer.get()->getPos().x, anchor + 64.0f);
    moveAnchor(anchor + 17.0f);
    step(2);
    EXPECT_FLOAT_EQ(outer.get()->getPos().x, anchor + 65.0f);
    EXPECT_FALSE(manager->isEmpty());
}

TEST_F(cBs03CoinRoomTest, AnUnsupportedStackWaitsTenFramesThenFallsWithGravityUntilItRests)
{
    cEshBs03CoinManager* manager = lay(-100.0f, 0, 0);
    ASSERT_NE(manager, nullptr);
    step(2);
    // Line 9 holds one coin; a two-coin stack above it at 100 falls onto it (rest 16).
    const IceWeakLink<cEshBs03Coin> upper(stackOver(manager->getLine(9), 2, 100.0f));
    ASSERT_NE(upper.get(), nullptr);
    std::vector<float> bases;
    std::vector<bool> falling;
    for (int32_t i = 0; i < 40 && upper.get() != nullptr; ++i)
    {
        step(1);
        bases.push_back(upper.get()->getBase());
        falling.push_back(upper.get()->isFalling());
    }
    ASSERT_EQ(bases.size(), 40u);
    const auto firstFall =
        static_cast<size_t>(std::find(falling.begin(), falling.end(), true) - falling.begin());
    ASSERT_LT(firstFall, bases.size());
    // The delay: ten frames of updates at 100 before the first step (the first update may be the attach's).
    EXPECT_GE(firstFall, 10u);
    EXPECT_LE(firstFall, 11u);
    const float g = -0.45351475f;
    for (size_t k = 1; firstFall + k - 1 < bases.size(); ++k)
    {
        const float free = 100.0f + g * static_cast<float>(k * k) / 2.0f;
        if (free < 16.0f)
        {
            EXPECT_FLOAT_EQ(bases[firstFall + k - 1], 16.0f) << k;
            break;
        }
        EXPECT_NEAR(bases[firstFall + k - 1], free, 1e-3f) << k;
    }
    EXPECT_FLOAT_EQ(bases.back(), 16.0f);
    EXPECT_FALSE(falling.back());
    EXPECT_FLOAT_EQ(upper.get()->getPos().y, -48.0f + 16.0f);
}

TEST_F(cBs03CoinRoomTest, ACutThroughASevenCoinStackLeavesTwoStacksAndHurtsTheBossPerCoinCut)
{
    cEshBs03CoinManager* manager = lay(-100.0f, 0, 0);
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(mPlayer, nullptr);
    step(2);
    cEshBs03Coin* seven = bs03OnlyStack(*manager, 1);
    ASSERT_NE(seven, nullptr);
    ASSERT_EQ(seven->getCoins(), 7);
    // Only the player's side cuts.
    EXPECT_FALSE(cut(*seven, *boss(), 3));
    const size_t before = boss()->getExtraHitParams().size();
    EXPECT_TRUE(cut(*seven, *mPlayer, 3));
    EXPECT_EQ(boss()->getExtraHitParams().size(), before + 1);
    EXPECT_TRUE(seven->isBroken());
    EXPECT_FALSE(cut(*seven, *mPlayer, 3));
    step(1);
    const auto& stacks = manager->getLine(1)->stacks();
    ASSERT_EQ(stacks.size(), 2u);
    const IceWeakLink<cEshBs03Coin> lower(stacks.front().get());
    const IceWeakLink<cEshBs03Coin> upper(stacks.back().get());
    ASSERT_NE(lower.get(), nullptr);
    ASSERT_NE(upper.get(), nullptr);
    EXPECT_EQ(lower.get()->getCoins(), 3);
    EXPECT_EQ(upper.get()->getCoins(), 3);
    EXPECT_FLOAT_EQ(lower.get()->getBase(), 0.0f);
    EXPECT_FLOAT_EQ(upper.get()->getBase(), 64.0f);
    EXPECT_FLOAT_EQ(lower.get()->getPos().x, seven->getPos().x);
    // The upper part waits, then falls onto the lower one.
    step(8);
    EXPECT_FLOAT_EQ(upper.get()->getBase(), 64.0f);
    ASSERT_TRUE(runUntil([&] { return upper.get() != nullptr && upper.get()->getBase() <= 48.0f; }, 40));
    EXPECT_FLOAT_EQ(upper.get()->getBase(), 48.0f);
    // A killed boss takes no more sets.
    boss()->stateFlags().set(cBs03Flags::kKilled);
    cEshBs03Coin* other = bs03OnlyStack(*manager, 2);
    ASSERT_NE(other, nullptr);
    const size_t afterKill = boss()->getExtraHitParams().size();
    EXPECT_TRUE(cut(*other, *mPlayer, 3));
    EXPECT_EQ(boss()->getExtraHitParams().size(), afterKill);
}

// A stack cut while it falls leaves parts that fall on at once, from its speed, instead of waiting.
TEST_F(cBs03CoinRoomTest, AStackCutWhileFallingLeavesPartsThatFallOnAtOnce)
{
    cEshBs03CoinManager* manager = lay(-100.0f, 0, 0);
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(mPlayer, nullptr);
    step(2);
    // A four-coin stack at 100 over line 9's one coin.
    cEshBs03LineManager* line = manager->getLine(9);
    const IceWeakLink<cEshBs03Coin> four(stackOver(line, 4, 100.0f));
    ASSERT_NE(four.get(), nullptr);
    ASSERT_TRUE(runUntil([&] { return four.get()->isFalling(); }, 20));
    step(3);
    ASSERT_TRUE(four.get()->isFalling());
    const float base = four.get()->getBase();
    ASSERT_GT(base, 40.0f);
    EXPECT_TRUE(cut(*four.get(), *mPlayer, 1));
    step(1);
    ASSERT_EQ(line->stacks().size(), 3u);
    const IceWeakLink<cEshBs03Coin> lower(std::next(line->stacks().begin())->get());
    const IceWeakLink<cEshBs03Coin> upper(line->stacks().back().get());
    ASSERT_NE(lower.get(), nullptr);
    ASSERT_NE(upper.get(), nullptr);
    EXPECT_EQ(lower.get()->getCoins(), 1);
    EXPECT_EQ(upper.get()->getCoins(), 2);
    // Both fall from the frame after the cut, already faster than a stack starting from rest.
    step(1);
    EXPECT_TRUE(lower.get()->isFalling());
    EXPECT_TRUE(upper.get()->isFalling());
    EXPECT_LT(lower.get()->getBase(), base + cEshBs03Coin::kGravity);
    ASSERT_TRUE(runUntil([&] { return !lower.get()->isFalling() && !upper.get()->isFalling(); }, 40));
    EXPECT_FLOAT_EQ(lower.get()->getBase(), 16.0f);
    EXPECT_FLOAT_EQ(upper.get()->getBase(), 32.0f);
}

TEST_F(cBs03CoinRoomTest, OnlyThePlayerIsAlwaysHitAndAStandingStackNeitherBreaksNorHurtsInOpenSpace)
{
    cEshBs03CoinManager* manager = lay(-100.0f, 0, 0);
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(mPlayer, nullptr);
    step(2);
    cEshBs03Coin* stack = bs03OnlyStack(*manager, 0);
    ASSERT_NE(stack, nullptr);
    cHitWork::IceHitRecord record;
    record.own.params = &mPlayer->getHitParams();
    record.other.params = &stack->getHitParams();
    record.other.width = 16.0f;
    record.other.height = stack->getBox().height;
    EXPECT_TRUE(stack->isAlwaysHit(record));
    cHitWork::IceHitRecord byBoss = record;
    byBoss.own.params = &boss()->getHitParams();
    EXPECT_FALSE(stack->isAlwaysHit(byBoss));
    // Resting and solid, with no wall found on either side: no squeeze.
    EXPECT_FALSE(stack->onAlwaysHit(record, true));
    EXPECT_FALSE(stack->isBroken());
    boss()->setPlayerUnhurt(1);
    EXPECT_FALSE(stack->onAlwaysHit(record, true));
    EXPECT_FALSE(stack->isBroken());
    EXPECT_EQ(boss()->getPlayerUnhurt(), 1);
}

TEST_F(cBs03CoinRoomTest, StacksLoseThePlatformPast168AndBurstPast176OnBothSides)
{
    struct Row
    {
        int32_t side;
        float lineZeroX;
        bool solid;
        bool alive;
    };
    // The bursts first: the scene holds only so many debris bursts at once, and every row bursts its outer
    // lines.
    const Row rows[] = {
        {0, 178.0f, false, false}, {1, -178.0f, false, false}, {0, 168.0f, true, true},
        {0, 170.0f, false, true},  {0, 176.0f, false, true},   {1, -168.0f, true, true},
        {1, -170.0f, false, true},
    };
    // Under the camera, so the bursts on both sides are on screen.
    boss()->setPos(IceVector3(kCameraX, boss()->getPos().y, boss()->getPos().z));
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.lineZeroX);
        const float anchor = row.lineZeroX + (row.side == 0 ? -16.0f : 16.0f);
        const size_t debrisBefore = mJournal.frames("made", "debris").size();
        IceWeakLink<cEshBs03CoinManager> manager(lay(anchor, 0, row.side));
        ASSERT_NE(manager.get(), nullptr);
        const IceWeakLink<cEshBs03Coin> stack(bs03OnlyStack(*manager.get(), 0));
        ASSERT_NE(stack.get(), nullptr);
        step(2);
        EXPECT_EQ(stack.get() != nullptr, row.alive);
        if (stack.get() != nullptr)
        {
            EXPECT_EQ(cObjAdjustBody::isLinked(*stack.get()->getObjAdjust()), row.solid);
        }
        else
        {
            EXPECT_GT(mJournal.frames("made", "debris").size(), debrisBefore);
        }
        manager.get()->requestEnd();
        step(3);
    }
}

TEST_F(cBs03CoinRoomTest, ASweepFromTheBossesOriginHasNoLineToCrossAndEndsWithALineAfterItsLimits)
{
    // A hand at x offset 0 has no direction: its sweep and its return stand, and each ends at its limit.
    moveAnchor(0.0f);
    step(1);
    IceTask::IceCoArgs::SPtr sweep(new cBs03::IceCoArgssubCoinAttackMove(cBs03BodyManager::kHandR, 60.0f));
    testing::internal::CaptureStderr();
    boss()->launchCoroutine(&cBs03::subCoinAttackMove, sweep, cWork::kGroupAction);
    const bool ended = runUntil([&] { return sweep->isEnd; }, 1300);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended);
    EXPECT_NE(said.find("game: cBs03 waited 900 frames for a coin sweep to cross its line"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("game: cBs03 waited 300 frames for a hand's return to cross its line"),
              std::string::npos)
        << said;
}

TEST_F(cBs03CoinRoomTest, AManagerWithoutAnAnchorLaysFromTheBossOrigin)
{
    cEshBs03CoinManager::Layout layout;
    auto* manager = cEshBs03CoinManager::create(boss(), nullptr, layout);
    ASSERT_NE(manager, nullptr);
    EXPECT_FLOAT_EQ(manager->getAnchorPos().x, 0.0f);
    EXPECT_FLOAT_EQ(manager->getSlotPos(0, -1000.0f, false).x, 16.0f);
    manager->requestEnd();
    step(3);
}

/// The coin phase started from the held room, flag and game type chosen.
class cBs03CoinPhaseTest : public cBs03HeldRoomTest
{
protected:
    void enterPhase(int32_t firstHand)
    {
        boss()->setFirstHandFlag(firstHand);
        boss()->startState(&cBs03::millionaire);
    }
    /// Knocks off every coin of the running attack once its L hand is inside `handX`, then runs until the
    /// attack's manager is gone: how far out the hand went meanwhile; 0 when the attack never came.
    float knockOffAt(float handX)
    {
        const auto handL = [this] { return boss()->getSubObjPos(cBs03BodyManager::kHandL).x; };
        if (!runUntil([&] { return boss()->getCoinManager() != nullptr && handL() < handX; }, 400))
        {
            return 0.0f;
        }
        cEshBs03CoinManager* coins = boss()->getCoinManager();
        for (int32_t i = 0; i < cEshBs03CoinManager::kLineCount; ++i)
        {
            for (const auto& stack : coins->getLine(i)->stacks())
            {
                if (stack.get() != nullptr)
                {
                    stack.get()->requestEnd();
                }
            }
        }
        float outmost = handL();
        EXPECT_TRUE(runUntil(
            [&]
            {
                outmost = std::max(outmost, handL());
                return boss()->getCoinManager() == nullptr;
            },
            400));
        return outmost;
    }
    /// The hands of the coin attacks, in order: "L" or "R".
    std::vector<std::string> attacks() const
    {
        std::map<int32_t, std::string> at;
        for (const int32_t f : mJournal.frames("motion", "millionaire_hand_L"))
        {
            at[f] = "L";
        }
        for (const int32_t f : mJournal.frames("motion", "millionaire_hand_R"))
        {
            at[f] = "R";
        }
        std::vector<std::string> out;
        for (const auto& [f, hand] : at)
        {
            out.push_back(hand);
        }
        return out;
    }
};

TEST_F(cBs03CoinPhaseTest, TheHandsTakeTurnsFromTheFlagAndTheFlagFlipsAfterThePhase)
{
    const auto returns = [&] { return mJournal.frames("motion", "return_hand_R").size(); };
    std::vector<int32_t> patterns;
    std::vector<float> handL;
    afterEachFrame(
        [&]
        {
            const cEshBs03CoinManager* coins = boss() != nullptr ? boss()->getCoinManager() : nullptr;
            if (coins != nullptr && (patterns.empty() || patterns.back() != coins->getPattern()))
            {
                patterns.push_back(coins->getPattern());
            }
            handL.push_back(boss() != nullptr ? boss()->getSubObjPos(cBs03BodyManager::kHandL).x : 0.0f);
        });
    const int32_t start = frame();
    enterPhase(0);
    ASSERT_TRUE(runUntil([&] { return returns() >= 1; }, 3000));
    EXPECT_EQ(attacks(), (std::vector<std::string>{"L", "R", "L"}));
    EXPECT_EQ(patterns, (std::vector<int32_t>{0, 1, 2}));
    // The first sweep speeds up to about 0.99 pixels a frame and keeps it up to the strike.
    const int32_t strike = first("sound", "0x05dda811");
    ASSERT_GT(strike, start + 40);
    const auto at = [&](int32_t f) { return handL[static_cast<size_t>(f - start)]; };
    const float late = at(strike - 3) - at(strike - 4);
    EXPECT_NEAR(late, -0.986f, 0.02f);
    for (int32_t f = strike - 30; f < strike - 3; ++f)
    {
        EXPECT_NEAR(at(f) - at(f - 1), late, 1e-3f) << f;
    }
    EXPECT_EQ(boss()->getFirstHandFlag(), 1);
    // The attacks' managers are gone with their sweeps.
    EXPECT_EQ(boss()->getCoinManager(), nullptr);
}

TEST_F(cBs03CoinPhaseTest, AnUnhurtPlayerAngersItAndTheSoundRepeatsUntilTheHandsReturn)
{
    enterPhase(0);
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("motion", "return_hand_R").empty(); }, 3000));
    const int32_t anger = first("motion", "anger_hand_R");
    ASSERT_GT(anger, 0);
    EXPECT_EQ(first("motion", "laugh_hand_R"), -1);
    const std::vector<int32_t> sounds = mJournal.frames("sound", "0x383edbd2");
    ASSERT_GE(sounds.size(), 4u);
    for (size_t i = 1; i < sounds.size(); ++i)
    {
        EXPECT_NEAR(sounds[i] - sounds[i - 1], 31, 1) << i;
    }
    const int32_t back = first("motion", "return_hand_R");
    EXPECT_LT(sounds.back(), back);
    step(90);
    EXPECT_EQ(mJournal.frames("sound", "0x383edbd2").size(), sounds.size());
    // Each sweep that got its coins across shook and struck once.
    EXPECT_EQ(mJournal.frames("sound", "0x05dda811").size(), 3u);
}

// Hurt by the boss's own attack or by a coin during the phase, the player makes it laugh: no anger, no anger
// sound. A coin hurts on any touch once its platform is gone past the platform limit.
TEST_F(cBs03CoinPhaseTest, APlayerHurtByTheBossOrItsCoinsMakesItLaugh)
{
    ASSERT_NE(mPlayer, nullptr);
    for (const bool byCoin : {false, true})
    {
        SCOPED_TRACE(byCoin ? "by a coin" : "by the boss");
        const int32_t start = frame() + 1;
        const auto since = [&](const char* kind, const char* text)
        {
            const std::vector<int32_t> all = mJournal.frames(kind, text);
            return std::count_if(all.begin(), all.end(), [&](int32_t f) { return f >= start; });
        };
        enterPhase(0);
        ASSERT_TRUE(runUntil([&] { return boss()->getCoinManager() != nullptr; }, 200));
        cHitWork::IceHitRecord record;
        record.own.params = &mPlayer->getHitParams();
        if (byCoin)
        {
            // A stack past the platform limit, not yet burst.
            cEshBs03Coin* loose = nullptr;
            ASSERT_TRUE(runUntil(
                [&]
                {
                    const cEshBs03CoinManager* coins = boss()->getCoinManager();
                    for (int32_t i = 0; coins != nullptr && i < cEshBs03CoinManager::kLineCount; ++i)
                    {
                        for (const auto& link : coins->getLine(i)->stacks())
                        {
                            cEshBs03Coin* stack = link.get();
                            if (stack != nullptr && !stack->isBroken() && !stack->isEndRequested() &&
                                !cObjAdjustBody::isLinked(*stack->getObjAdjust()))
                            {
                                loose = stack;
                                return true;
                            }
                        }
                    }
                    return false;
                },
                400));
            record.other.params = &loose->getHitParams();
            record.other.width = loose->getBox().width;
            record.other.height = loose->getBox().height;
            EXPECT_FALSE(loose->onAlwaysHit(record, true));
        }
        else
        {
            record.other.params = &boss()->getHitParams();
            (void)boss()->onAttackHit(record, true);
        }
        EXPECT_EQ(boss()->getPlayerUnhurt(), 0);
        ASSERT_TRUE(runUntil([&] { return since("motion", "return_hand_R") > 0; }, 3000));
        EXPECT_EQ(since("motion", "laugh_hand_R"), 1);
        EXPECT_EQ(since("motion", "anger_hand_R"), 0);
        EXPECT_EQ(since("sound", "0x383edbd2"), 0);
    }
}

/// The phase in the other game types.
class cBs03CoinHardPhaseTest : public cBs03CoinPhaseTest
{
protected:
    void beforeRoom() override
    {
        cBs03CoinPhaseTest::beforeRoom();
        cBossSwitches::setGameType(1);
    }
    void TearDown() override
    {
        cBs03CoinPhaseTest::TearDown();
        cBossSwitches::setGameType(0);
    }
};

TEST_F(cBs03CoinHardPhaseTest, OutsideGameTypeZeroTheAttacksUsePatternsThreeToFive)
{
    std::vector<int32_t> patterns;
    afterEachFrame(
        [&]
        {
            const cEshBs03CoinManager* coins = boss() != nullptr ? boss()->getCoinManager() : nullptr;
            if (coins != nullptr && (patterns.empty() || patterns.back() != coins->getPattern()))
            {
                patterns.push_back(coins->getPattern());
            }
        });
    enterPhase(1);
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("motion", "return_hand_R").empty(); }, 3000));
    EXPECT_EQ(patterns, (std::vector<int32_t>{3, 4, 5}));
    EXPECT_EQ(attacks(), (std::vector<std::string>{"R", "L", "R"}));
    EXPECT_EQ(boss()->getFirstHandFlag(), 0);
}

TEST_F(cBs03CoinPhaseTest, CoinsKnockedOffInsideTheReturnLineSendTheHandBackWithoutTheStrike)
{
    enterPhase(0);
    EXPECT_GT(knockOffAt(250.0f), 264.0f);
    EXPECT_TRUE(mJournal.frames("sound", "0x05dda811").empty());
    EXPECT_TRUE(runUntil([&] { return !mJournal.frames("motion", "millionaire_hand_R").empty(); }, 100));
}

// Knocked off while the hand is still outside the return line: it only has to get back past it (waiting for
// it to cross the line from inside sent it off for ever and the phase never went on).
TEST_F(cBs03CoinPhaseTest, CoinsKnockedOffOutsideTheReturnLineStillLetThePhaseGoOn)
{
    enterPhase(0);
    EXPECT_GT(knockOffAt(380.0f), 264.0f);
    EXPECT_TRUE(mJournal.frames("sound", "0x05dda811").empty());
    EXPECT_TRUE(runUntil([&] { return !mJournal.frames("motion", "millionaire_hand_R").empty(); }, 100));
}

TEST_F(cBs03CoinPhaseTest, AMissingHandSkipsItsAttacksAndThePhaseGoesOn)
{
    ASSERT_NE(parts(), nullptr);
    parts()->parts().erase(cBs03BodyManager::kHandL);
    enterPhase(0);
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("motion", "return_hand_R").empty(); }, 3000));
    EXPECT_EQ(attacks(), (std::vector<std::string>{"R"}));
    EXPECT_EQ(boss()->getFirstHandFlag(), 1);
}

// Boss 3's coin stacks against the real Torhaven in the boss's room: when a resting stack's touch squeezes
// him (pinned against a wall, standing free, no wall within the probes' reach), a stack falling onto him with
// no headroom left, which through the hit pass breaks it with every stack above it and hurts him unless he is
// invincible, and his own slash cutting a stack in two.

#include "tests/game/boss/cBs03TorhavenRoomFixture.h"

#include "game/actor/cObjAdjustBody.h"
#include "game/boss/boss03/cEshBs03Coin.h"
#include "game/player/cPlBase.h"
#include "game/player/cPlWork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

/// The Torhaven room with coin stacks laid where a test wants them.
class cBs03CoinPlayerTest : public cBs03TorhavenRoomTest
{
protected:
    /// The boss-frame x of the anchor: the lines from −16 to 160, all solid.
    static constexpr float kAnchorX = -32.0f;

    /// Pattern 0 laid towards +x, with the boss (high over the floor, out of the way) placed so that the
    /// stacks stand on the floor and line `line`'s centre is at world x `lineX`.
    cEshBs03CoinManager* layWithLineAt(int32_t line, float lineX)
    {
        const float bossY = 200.0f;
        const float bossX = lineX - (kAnchorX + 16.0f * static_cast<float>(line + 1));
        boss()->setPos(IceVector3(bossX, bossY, boss()->getPos().z));
        boss()->setSubObjPos(cBs03BodyManager::kHandR, IceVector3(kAnchorX, kFloorTop - bossY, 0.0f));
        step(1);
        cEshBs03CoinManager::Layout layout;
        auto* manager = cEshBs03CoinManager::create(boss(), partSeq(cBs03BodyManager::kHandR), layout);
        boss()->coinManagerLink() = manager;
        step(2);
        return manager;
    }
    /// The record of the hit pass's always-hit path: Torhaven's side, and the stack's box as the partner.
    cHitWork::IceHitRecord touch(cEshBs03Coin& stack)
    {
        cHitWork::IceHitRecord record;
        record.own.params = &mTorhaven->getHitParams();
        record.own.width = 2.0f * mHalfWidth;
        record.own.height = mHeight;
        record.other.params = &stack.getHitParams();
        record.other.width = stack.getBox().width;
        record.other.height = stack.getBox().height;
        return record;
    }
    /// Line `line`'s only stack.
    static cEshBs03Coin* onlyStack(const cEshBs03CoinManager& manager, int32_t line)
    {
        const cEshBs03LineManager* l = manager.getLine(line);
        return l != nullptr && l->stacks().size() == 1 ? l->stacks().front().get() : nullptr;
    }
};

TEST_F(cBs03CoinPlayerTest, AStackHurtsAndBreaksOnlyWhenItPinsTorhavenAgainstAWall)
{
    struct Row
    {
        const char* name;
        /// Torhaven's x, counted from the wall's face (negative: left of it).
        float fromWall;
        bool hurt;
    };
    // The outer stack (line 10, one coin) touches Torhaven's left side in every row.
    const Row rows[] = {
        {"standing free, the wall 200 px away", -200.0f, false},
        {"no wall within 400 px", -440.0f, false},
        {"pinned against the wall", 0.0f, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const float x = kWallFace + row.fromWall - mHalfWidth;
        IceWeakLink<cEshBs03CoinManager> manager(layWithLineAt(10, x - mHalfWidth - 8.0f));
        ASSERT_NE(manager.get(), nullptr);
        cEshBs03Coin* stack = onlyStack(*manager.get(), 10);
        ASSERT_NE(stack, nullptr);
        ASSERT_TRUE(cObjAdjustBody::isLinked(*stack->getObjAdjust()));
        const cHitWork::IceHitRecord record = touch(*stack);
        placeTorhaven(x, kFloorTop);
        bool found = false;
        (void)cPlWork::findWallLeft(cPlWork::getPlayerLink(), found);
        EXPECT_TRUE(found) << "the stack is the wall on his left";
        (void)cPlWork::findWallRight(cPlWork::getPlayerLink(), found);
        EXPECT_EQ(found, row.fromWall > -400.0f);
        boss()->setPlayerUnhurt(1);
        const int32_t vital = mTorhaven->getVital();
        EXPECT_FALSE(stack->onAlwaysHit(record, true));
        EXPECT_EQ(stack->isBroken(), row.hurt);
        EXPECT_EQ(boss()->getPlayerUnhurt(), row.hurt ? 0 : 1);
        step(1);
        EXPECT_EQ(mTorhaven->getVital() < vital, row.hurt) << vital << " → " << mTorhaven->getVital();
        manager.get()->requestEnd();
        step(3);
    }
}

TEST_F(cBs03CoinPlayerTest, AStackFallingOntoTorhavenBreaksWithTheStacksAboveItAndHurtsUnlessHeIsInvincible)
{
    const int32_t cutCoins = static_cast<int32_t>(std::ceil((mHeight + 2.0f) / cEshBs03Coin::kCoinSize));
    ASSERT_LE(cutCoins, 4) << "Torhaven fits under what is left of a seven-coin stack";
    for (const bool invincible : {false, true})
    {
        SCOPED_TRACE(invincible ? "invincible" : "vulnerable");
        // Line 1 (seven coins) alone, its neighbours gone, Torhaven well away for now.
        placeTorhaven(400.0f, kFloorTop);
        IceWeakLink<cEshBs03CoinManager> manager(layWithLineAt(1, 200.0f));
        ASSERT_NE(manager.get(), nullptr);
        onlyStack(*manager.get(), 0)->requestEnd();
        onlyStack(*manager.get(), 2)->requestEnd();
        cEshBs03Coin* seven = onlyStack(*manager.get(), 1);
        ASSERT_NE(seven, nullptr);
        ASSERT_EQ(seven->getCoins(), 7);
        const float lineX = boss()->getPos().x + seven->getPos().x;
        // Two slashes of his, the second through the bottom `cutCoins` of what the first left below its
        // coin, leave two stacks hanging over the floor, one over the other.
        const auto slash = [&](cEshBs03Coin& stack, int32_t fromCoin, int32_t coins)
        {
            const float bottom = boss()->getPos().y + stack.getPos().y;
            cHitWork::IceHitRecord record;
            record.own.params = &stack.getHitParams();
            record.own.centerX = lineX;
            record.own.centerY = bottom + stack.getBox().height / 2.0f;
            record.own.width = stack.getBox().width;
            record.own.height = stack.getBox().height;
            record.other.params = &mTorhaven->getHitParams();
            record.other.centerX = lineX;
            record.other.width = 40.0f;
            record.other.height = cEshBs03Coin::kCoinSize * static_cast<float>(coins);
            record.other.centerY =
                bottom + cEshBs03Coin::kCoinSize * static_cast<float>(fromCoin) + record.other.height / 2.0f;
            cHitWork::HitResult result;
            return stack.reactToDamage(record, true, result);
        };
        ASSERT_TRUE(slash(*seven, cutCoins + 1, 1));
        step(1);
        const cEshBs03LineManager* line = manager.get()->getLine(1);
        ASSERT_EQ(line->stacks().size(), 2u);
        cEshBs03Coin* lower = line->stacks().front().get();
        ASSERT_NE(lower, nullptr);
        ASSERT_TRUE(slash(*lower, 0, cutCoins));
        step(1);
        ASSERT_EQ(line->stacks().size(), 2u);
        const IceWeakLink<cEshBs03Coin> falling(line->stacks().front().get());
        const IceWeakLink<cEshBs03Coin> above(line->stacks().back().get());
        ASSERT_NE(falling.get(), nullptr);
        ASSERT_NE(above.get(), nullptr);
        EXPECT_FLOAT_EQ(falling.get()->getBase(), cEshBs03Coin::kCoinSize * static_cast<float>(cutCoins));
        EXPECT_GT(above.get()->getBase(), falling.get()->getBase());

        // Torhaven steps under them.
        placeTorhaven(lineX, kFloorTop);
        if (invincible)
        {
            mTorhaven->invincibleTimer = 100.0f;
        }
        boss()->setPlayerUnhurt(1);
        const int32_t vital = mTorhaven->getVital();
        ASSERT_TRUE(runUntil([&] { return falling.get() == nullptr || falling.get()->isBroken(); }, 60))
            << "the stack lands on him";
        EXPECT_TRUE(above.get() == nullptr || above.get()->isBroken()) << "the stack above goes with it";
        step(2);
        EXPECT_EQ(falling.get(), nullptr);
        EXPECT_EQ(above.get(), nullptr);
        EXPECT_EQ(mTorhaven->getVital() < vital, !invincible) << vital << " → " << mTorhaven->getVital();
        EXPECT_EQ(boss()->getPlayerUnhurt(), invincible ? 1 : 0);
        manager.get()->requestEnd();
        step(3);
    }
}

/// The same room with a ledge three chips high (columns 20 to 24, its top at y 64) that Torhaven stands on,
/// its right edge 4 px short of a lone seven-coin stack on the floor: his standing slash crosses the stack's
/// middle.
class cBs03CoinSlashTest : public cBs03CoinPlayerTest
{
protected:
    static constexpr int32_t kLedgeFirst = 20;
    static constexpr int32_t kLedgeLast = 24;
    static constexpr int32_t kLedgeChips = 3;
    static constexpr float kLedgeTop = kFloorTop + 16.0f * kLedgeChips;
    static constexpr float kLedgeEdge = 16.0f * (kLedgeLast + 1);
    static constexpr float kStackX = kLedgeEdge + 4.0f + 8.0f;
    static constexpr int32_t kAttackButton = 5;

    void editRoom(cRoom& room) override
    {
        cBs03CoinPlayerTest::editRoom(room);
        const size_t height = room.rows.size();
        for (int32_t r = 1; r <= kLedgeChips; ++r)
        {
            std::string& row = room.rows[height - 1 - static_cast<size_t>(r)];
            for (int32_t c = kLedgeFirst; c <= kLedgeLast; ++c)
            {
                row[static_cast<size_t>(c)] = '#';
            }
        }
    }
};

TEST_F(cBs03CoinSlashTest, HisSlashThroughTheMiddleOfASevenCoinStackLeavesTwoAndHurtsTheBossPerCoinCut)
{
    IceWeakLink<cEshBs03CoinManager> manager(layWithLineAt(1, kStackX));
    ASSERT_NE(manager.get(), nullptr);
    onlyStack(*manager.get(), 0)->requestEnd();
    onlyStack(*manager.get(), 2)->requestEnd();
    const IceWeakLink<cEshBs03Coin> seven(onlyStack(*manager.get(), 1));
    ASSERT_NE(seven.get(), nullptr);
    ASSERT_EQ(seven.get()->getCoins(), 7);
    placeTorhaven(kLedgeEdge - mHalfWidth, kLedgeTop);
    step(3);
    ASSERT_FLOAT_EQ(mTorhaven->getPos().y, kLedgeTop) << "he stands on the ledge";
    ASSERT_EQ(mTorhaven->getDirection(), 0) << "facing the stack";

    // The cut sets the boss takes: each frame's new sets, counted before the next pass empties them.
    size_t sets = 0;
    size_t lastSets = boss()->getExtraHitParams().size();
    afterEachFrame(
        [&]
        {
            const size_t now = boss() != nullptr ? boss()->getExtraHitParams().size() : 0;
            sets += now > lastSets ? now - lastSets : 0;
            lastSets = now;
        });
    script(frame() + 1, kAttackButton, cAction::kPress);
    ASSERT_TRUE(runUntil([&] { return seven.get() == nullptr || seven.get()->isBroken(); }, 60))
        << "his slash cuts the stack";
    step(1);
    const cEshBs03LineManager* line = manager.get()->getLine(1);
    ASSERT_EQ(line->stacks().size(), 2u);
    const IceWeakLink<cEshBs03Coin> lower(line->stacks().front().get());
    const IceWeakLink<cEshBs03Coin> upper(line->stacks().back().get());
    ASSERT_NE(lower.get(), nullptr);
    ASSERT_NE(upper.get(), nullptr);
    // His slash box (20 px high, 2 px over his feet) takes the fourth and fifth coins out of seven.
    EXPECT_EQ(lower.get()->getCoins(), 3);
    EXPECT_EQ(upper.get()->getCoins(), 2);
    EXPECT_EQ(sets, 2u);
    EXPECT_FLOAT_EQ(upper.get()->getBase(), 80.0f);
    ASSERT_TRUE(runUntil([&] { return upper.get() == nullptr || upper.get()->getBase() <= 48.0f; }, 60));
    ASSERT_NE(upper.get(), nullptr);
    EXPECT_FLOAT_EQ(upper.get()->getBase(), 48.0f) << "it rests on the lower stack";
    EXPECT_EQ(sets, 2u) << "one set per coin cut, no more";
    manager.get()->requestEnd();
    step(3);
}

// Boss 3's death: the falling coins (the safe zone, the spawn chance, the start heights, the burst after a
// hit, the bottom-only screen test), the spouted coins and the hands' coins, and the death reaction (the
// kill's flash and clean-up, the hands readied, the last attack's zone and backgrounds, the hand-shake).

#include "tests/game/boss/cBs03RoomFixture.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceSceneContext.h"
#include "engine/world/IceScroll.h"
#include "game/actor/cEffWork.h"
#include "game/boss/boss03/cEffBs03CoinRelease.h"
#include "game/boss/boss03/cEshBs03Coin.h"
#include "game/boss/boss03/cEshBs03FallCoin.h"
#include "game/framework/cScene.h"
#include "game/framework/sApplication.h"
#include "tests/game/support/cRandomScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{
/// Every task under scene layer `layer` (and below them) that `test` accepts.
int32_t bs03DeathCount(int32_t layer, const std::function<bool(IceTaskNode*)>& test)
{
    const IceSceneContext* context = IceSSceneContext::current();
    const IceSceneTaskRoot* root = context != nullptr ? context->getLayer(layer) : nullptr;
    int32_t n = 0;
    std::function<void(const IceTaskNode&)> walk = [&](const IceTaskNode& node)
    {
        for (const auto& child : node.getChildren())
        {
            auto* task = IceTaskNode::dynamicCast(child.get());
            if (task == nullptr)
            {
                continue;
            }
            n += test(task) ? 1 : 0;
            walk(*task);
        }
    };
    if (root != nullptr)
    {
        walk(*root);
    }
    return n;
}

template <class T> int32_t bs03DeathCountOf(int32_t layer)
{
    return bs03DeathCount(layer,
                          [](IceTaskNode* task)
                          {
                              auto* work = dynamic_cast<T*>(task);
                              return work != nullptr && !work->isEndRequested();
                          });
}

/// A work of object kind `kind` under scene layer `layer`.
cWork* bs03DeathWork(uint32_t kind, int32_t layer)
{
    auto* work = new cEffWork(0);
    work->setType(kind);
    EXPECT_TRUE(cWork::attachToLayerOrFree(work, layer));
    return work;
}
} // namespace

/// The held room with a pit (x 576 to 624) in the floor and a one-way platform (x 320 to 368, its top at
/// y 80), both in view.
class cBs03DeathTest : public cBs03HeldRoomTest
{
protected:
    static constexpr float kPitX = 600.0f;
    static constexpr float kPlatformX = 344.0f;
    static constexpr float kPlatformTop = 80.0f;
    static constexpr float kViewBottom = kCameraY - 120.0f;

    void editRoom(cRoom& room) override
    {
        std::string& floor = room.rows.back();
        for (size_t c = 36; c <= 38; ++c)
        {
            floor[c] = '.';
        }
        // The platform's chips: the row whose top is at y 80, four rows over the floor's.
        std::string& platform = room.rows[room.rows.size() - 5];
        for (size_t c = 20; c <= 22; ++c)
        {
            platform[c] = '-';
        }
    }

    cEshBs03FallCoinManager* rain()
    {
        cEshBs03FallCoinManager* manager = cEshBs03FallCoinManager::create(boss());
        EXPECT_NE(manager, nullptr);
        return manager;
    }
    /// A falling coin of the boss at `at`, under the shot layer.
    cEshBs03FallCoin* fallCoin(const IceVector3& at)
    {
        auto* coin = new cEshBs03FallCoin(boss(), at);
        EXPECT_TRUE(cEshWork::attachToShotLayer(coin));
        return coin;
    }
};

TEST_F(cBs03DeathTest, ARowSparesTheZoneAndThinsOutUntilAColumnIsSkipped)
{
    cEshBs03FallCoinManager* m = rain();
    const float cx = kCameraX;
    // Before the boss sets it the zone is empty: nothing is spared.
    EXPECT_LT(m->getSafeWidth(), 0.0f);
    {
        // A zone of 416 about the camera covers every column: no coin, no draw but the row's, and the
        // chance stays.
        m->setSafeCentre(cx);
        m->setSafeWidth(416.0f);
        m->setSpawnChance(0.5f);
        cRandomScript draws;
        draws.raw({5});
        m->spawnRow();
        EXPECT_TRUE(m->coins().empty());
        EXPECT_FLOAT_EQ(m->getSpawnChance(), 0.5f);
        EXPECT_EQ(draws.pending(), 0u);
    }
    // Only the first three columns (x cx − 200, − 184, − 168) lie outside a zone of 352 about cx + 24.
    m->setSafeCentre(cx + 24.0f);
    m->setSafeWidth(352.0f);
    struct Row
    {
        const char* name;
        float second;
        float third;
        std::vector<float> xs;
        float chance;
    };
    // The first column always spawns (0.9). The second draws `second`: below 0.3 / 0.8 it is skipped and
    // the chance goes back to 1, and the third's 0.35 spawns; after a second coin the chance is 0.64 and the
    // third's 0.35 (0.224) is skipped.
    const Row rows[] = {
        {"a skipped column resets the chance", 0.2f, 0.35f, {cx - 200.0f, cx - 168.0f}, 0.8f},
        {"a coin lowers the chance, and a column drawn under it is skipped", 0.9f, 0.35f, {cx - 200.0f, cx - 184.0f}, 1.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        m->setSpawnChance(1.0f);
        const size_t before = m->coins().size();
        cRandomScript draws;
        // The row's height 5; each coin: its draw, its height step (mod 7), the coin's own draw.
        draws.raw({5}).unit({0.9f}).raw({3, 0}).unit({row.second});
        if (row.second > 0.3f)
        {
            draws.raw({6, 0});
        }
        draws.unit({row.third});
        if (row.xs.back() == cx - 168.0f)
        {
            draws.raw({6, 0});
        }
        m->spawnRow();
        EXPECT_EQ(draws.pending(), 0u);
        ASSERT_EQ(m->coins().size() - before, row.xs.size());
        auto it = std::next(m->coins().begin(), static_cast<long>(before));
        // Heights: (5 + 3) & 7 = 0, then (0 + 6) & 7 = 6, four pixels a step above 16 over the view.
        const float heights[] = {kCameraY + 136.0f, kCameraY + 160.0f};
        for (size_t i = 0; i < row.xs.size(); ++i, ++it)
        {
            ASSERT_NE(it->get(), nullptr);
            EXPECT_FLOAT_EQ(it->get()->getPos().x, row.xs[i]);
            EXPECT_FLOAT_EQ(it->get()->getPos().y, heights[i]);
        }
        EXPECT_FLOAT_EQ(m->getSpawnChance(), row.chance);
    }
    // The manager keeps only the coins that exist, and ends those that do when it goes.
    IceWeakLink<cEshBs03FallCoin> first(m->coins().front().get());
    first.get()->requestEnd();
    step(2);
    EXPECT_EQ(m->coins().size(), 3u);
    const IceWeakLink<cEshBs03FallCoin> other(m->coins().front().get());
    m->requestEnd();
    step(2);
    EXPECT_EQ(other.get(), nullptr);
}

TEST_F(cBs03DeathTest, ACoinLandsOnTheFloorAndOnAPlatformAndStaysGoesOnlyBelowTheViewAndBurstsAfterAHit)
{
    // The screen test: only the bottom edge counts, 16 pixels beyond it.
    cEshBs03FallCoin* probe = fallCoin(IceVector3(kCameraX, kCameraY, 0.0f));
    struct Case
    {
        float x;
        float y;
        bool out;
    };
    const Case cases[] = {
        {kCameraX, kViewBottom - 16.0f, true},  {kCameraX, kViewBottom - 15.0f, false},
        {kCameraX - 400.0f, kCameraY, false},   {kCameraX + 400.0f, kCameraY, false},
        {kCameraX, kCameraY + 400.0f, false},
    };
    for (const Case& c : cases)
    {
        probe->setPos(IceVector3(c.x, c.y, 0.0f));
        EXPECT_EQ(probe->isOutOfView(), c.out) << c.x << ", " << c.y;
    }
    probe->requestEnd();
    // Coins of a row over the floor, over the one-way platform and over the pit: the first two land and
    // stay, the third falls on and goes 16 pixels below the view.
    struct Fall
    {
        const char* where;
        float x;
        /// Where it comes to rest; none: it goes.
        std::optional<float> rest;
    };
    const Fall falls[] = {
        {"floor", kCameraX, kFloorTop},
        {"platform", kPlatformX, kPlatformTop},
        {"pit", kPitX, std::nullopt},
    };
    std::vector<IceWeakLink<cEshBs03FallCoin>> coins;
    for (const Fall& f : falls)
    {
        coins.emplace_back(fallCoin(IceVector3(f.x, kCameraY + 136.0f, 0.0f)));
    }
    float lowest = 1.0e9f;
    ASSERT_TRUE(runUntil(
        [&]
        {
            if (coins[2].get() != nullptr)
            {
                lowest = std::min(lowest, coins[2].get()->getPos().y);
            }
            return coins[2].get() == nullptr;
        },
        200));
    EXPECT_LE(lowest, kViewBottom - 16.0f + 4.0f);
    EXPECT_GT(lowest, kViewBottom - 16.0f - 8.0f);
    // Long after, the landed coins still lie where they came to rest.
    step(60);
    for (size_t i = 0; i < coins.size(); ++i)
    {
        SCOPED_TRACE(falls[i].where);
        if (!falls[i].rest)
        {
            continue;
        }
        ASSERT_NE(coins[i].get(), nullptr);
        EXPECT_FALSE(coins[i].get()->isEndRequested());
        EXPECT_NEAR(coins[i].get()->getPos().y, *falls[i].rest, 0.01f);
        EXPECT_FLOAT_EQ(coins[i].get()->getPos().x, falls[i].x);
    }
    const IceWeakLink<cEshBs03FallCoin>& landed = coins[0];
    ASSERT_NE(landed.get(), nullptr);
    EXPECT_EQ(landed.get()->getCoinSeq()->getCurrentHash(), cBs03Names::partHash(cBs03Names::kFallCoinA1));
    // A hit breaks it; it bursts into two pieces at its next update.
    IceTSharedPointer<cScriptedAttacker> attacker(new cScriptedAttacker(23));
    attacker->setType(cWork::kKindPlayer);
    attacker->setPos(landed.get()->getPos());
    cScriptedAttacker::deliver(*landed.get(), *attacker, true);
    EXPECT_TRUE(landed.get()->isBroken());
    EXPECT_EQ(bs03DeathCountOf<cEffBrokenPiece>(cEffWork::kLayer), 0);
    step(1);
    EXPECT_TRUE(landed.get() == nullptr || landed.get()->isEndRequested());
    ASSERT_EQ(bs03DeathCountOf<cEffBrokenPiece>(cEffWork::kLayer), 1);
    bs03DeathCount(cEffWork::kLayer,
                   [](IceTaskNode* task)
                   {
                       if (auto* burst = dynamic_cast<cEffBrokenPiece*>(task))
                       {
                           EXPECT_EQ(burst->getPieces().size(), 2u);
                       }
                       return false;
                   });
}

TEST_F(cBs03DeathTest, ASpoutedCoinFliesStraightAndAHandCoinLandsPlaysOutAndEnds)
{
    cBs03* b = boss();
    cEffBs03CoinReleaseManager* spout = cEffBs03CoinReleaseManager::create(b);
    ASSERT_NE(spout, nullptr);
    EXPECT_FLOAT_EQ(spout->getPos().y, b->getPos().y + 64.0f);
    spout->release(cEffBs03CoinReleaseManager::minAngle());
    cEffBs03CoinRelease* coin = nullptr;
    bs03DeathCount(cEffWork::kLayer,
                   [&](IceTaskNode* task)
                   {
                       coin = coin != nullptr ? coin : dynamic_cast<cEffBs03CoinRelease*>(task);
                       return false;
                   });
    ASSERT_NE(coin, nullptr);
    const IceWeakLink<cEffBs03CoinRelease> link(coin);
    // It lives in the spout's frame but meets the map where it is drawn.
    EXPECT_FLOAT_EQ(coin->getCollisionOffset().x, spout->getPos().x);
    EXPECT_FLOAT_EQ(coin->getCollisionOffset().y, spout->getPos().y);
    step(6);
    ASSERT_NE(link.get(), nullptr);
    // At 68.2° a coin moves 6 × cos 68.2° = 2.23 pixels right a frame, and 5.57 up.
    const IceVector3 a = link.get()->getPos();
    step(1);
    const IceVector3 d = link.get()->getPos() - a;
    EXPECT_NEAR(d.x, 2.228f, 0.001f);
    EXPECT_NEAR(d.y, 5.571f, 0.001f);
    // Its screen test reads its position from the boss.
    link.get()->setPos(IceVector3(kCameraX - b->getPos().x, kCameraY + 120.0f + 15.0f - b->getPos().y, 0.0f));
    EXPECT_FALSE(link.get()->isOutOfView());
    link.get()->setPos(IceVector3(kCameraX - b->getPos().x, kCameraY + 120.0f + 16.0f - b->getPos().y, 0.0f));
    EXPECT_TRUE(link.get()->isOutOfView());
    spout->requestEnd();
    step(2);
    EXPECT_EQ(link.get(), nullptr);

    // A hand's coin lands on the floor, plays its last motion once and ends; one over the pit goes once it
    // has left the view.
    const IceWeakLink<cEffBs03HandDeadCoin> lands(cEffBs03HandDeadCoin::create(b, IceVector3(kCameraX, 100.0f, 0.0f)));
    const IceWeakLink<cEffBs03HandDeadCoin> falls(cEffBs03HandDeadCoin::create(b, IceVector3(kPitX, 100.0f, 0.0f)));
    ASSERT_NE(lands.get(), nullptr);
    ASSERT_NE(falls.get(), nullptr);
    EXPECT_EQ(lands.get()->getCoinSeq()->getCurrentHash(), cBs03Names::partHash(cBs03Names::kWaveDown));
    ASSERT_TRUE(runUntil(
        [&]
        {
            return lands.get() == nullptr ||
                   lands.get()->getCoinSeq()->getCurrentHash() == cBs03Names::partHash(cBs03Names::kWaveEnd);
        },
        100));
    ASSERT_NE(lands.get(), nullptr);
    EXPECT_FLOAT_EQ(lands.get()->getPos().y, kFloorTop);
    int32_t frames = 0;
    while (lands.get() != nullptr && frames < 100)
    {
        step(1);
        ++frames;
    }
    // "wave_end" lasts 20 frames.
    EXPECT_NEAR(frames, 20, 2);
    ASSERT_TRUE(runUntil([&] { return falls.get() == nullptr; }, 200));
}

TEST_F(cBs03DeathTest, TheKillFlashesEndsTheAttackRemovesTheLayersEnemiesAndReadiesTheHands)
{
    cBs03* b = boss();
    // As a kill during the hammer phase finds them: fighting, the L hand hidden, the R hand elsewhere.
    b->stateFlags().set(cBs03Flags::kFighting);
    b->setSeqVisible(cBs03BodyManager::kHandL, false);
    b->setSubObjPos(cBs03BodyManager::kHandR, IceVector3(0.0f, -20.0f, 0.0f));
    cEshBs03CoinManager* attack =
        cEshBs03CoinManager::create(b, partSeq(cBs03BodyManager::kHandR), cEshBs03CoinManager::Layout{});
    ASSERT_NE(attack, nullptr);
    b->coinManagerLink() = attack;
    const IceWeakLink<cWork> attackLink(attack);
    const IceWeakLink<cWork> enemy(bs03DeathWork(cWork::kKindEnemy, 6));
    const IceWeakLink<cWork> enemyElsewhere(bs03DeathWork(cWork::kKindEnemy, 7));
    const IceWeakLink<cWork> effect(bs03DeathWork(cWork::kKindEffect, 6));
    step(1);
    ASSERT_GT(bs03DeathCountOf<cEshBs03Coin>(cEshWork::kLayer) + bs03DeathCountOf<cEshBs03Coin>(6), 0);
    b->onKilled(cActWork::LastHit{});
    ASSERT_TRUE(runUntil([&] { return attackLink.get() == nullptr; }, 10));
    step(4);
    EXPECT_EQ(bs03DeathCountOf<cEshBs03Coin>(cEshWork::kLayer) + bs03DeathCountOf<cEshBs03Coin>(6), 0);
    const auto gone = [](const IceWeakLink<cWork>& link) { return link.get() == nullptr || link.get()->isEndRequested(); };
    EXPECT_TRUE(gone(enemy));
    EXPECT_FALSE(gone(enemyElsewhere));
    EXPECT_FALSE(gone(effect));
    EXPECT_FALSE(b->getObjSeq().getObjSeq()->isVisible());
    EXPECT_EQ(partSeq(cBs03BodyManager::kBody)->getCurrentHash(),
              cBs03Names::partHash(cBs03Names::kDeadReactionBody));
    for (const int32_t key : {cBs03BodyManager::kHandR, cBs03BodyManager::kHandL})
    {
        SCOPED_TRACE(key);
        EXPECT_TRUE(partSeq(key)->isVisible());
        EXPECT_FLOAT_EQ(b->getSubObjPos(key).x, key == cBs03BodyManager::kHandR ? -120.0f : 120.0f);
        EXPECT_FLOAT_EQ(b->getSubObjPos(key).y, 64.0f);
    }
    EXPECT_EQ(partSeq(cBs03BodyManager::kHandL)->getCurrentHash(), cBs03Names::partHash(cBs03Names::kLaughHandL));
    EXPECT_FALSE(b->stateFlags().has(cBs03Flags::kHandsNotReadied));
}

TEST_F(cBs03DeathTest, AKillDuringTheIntroMarksTheHandsAndTheReactionReadiesThem)
{
    cBs03* b = boss();
    b->onKilled(cActWork::LastHit{});
    step(8);
    EXPECT_TRUE(b->stateFlags().has(cBs03Flags::kHandsNotReadied));
    cBossResponder::current()->introAllowed = true;
    ASSERT_TRUE(runUntil([&] { return first("state", "6") >= 0; }, 2000));
    EXPECT_FALSE(b->stateFlags().has(cBs03Flags::kHandsNotReadied));
    EXPECT_EQ(partSeq(cBs03BodyManager::kHandR)->getCurrentHash(), cBs03Names::partHash(cBs03Names::kLaughHandR));
    EXPECT_FLOAT_EQ(b->getSubObjPos(cBs03BodyManager::kHandR).x, -120.0f);
}

TEST_F(cBs03DeathTest, TheLastAttackNarrowsAndSwingsTheZoneWithTheBackgroundsAndEndsInTheHandShake)
{
    cBs03* b = boss();
    // Under the camera, as the intro leaves it: both hands' coins fall in view.
    b->setPos(IceVector3(kCameraX, kFloorTop, b->getPos().z));
    b->stateFlags().set(cBs03Flags::kFighting);
    b->onKilled(cActWork::LastHit{});
    const float x = b->getPos().x;
    struct Sample
    {
        int32_t frame;
        float centre;
        float width;
        int32_t motion;
    };
    std::vector<Sample> samples;
    std::vector<std::pair<std::string, int32_t>> backgrounds;
    const char* names[] = {"Boss25", "Boss50", "Boss75", "Boss100", "Clear"};
    int32_t frame = 0;
    int32_t handCoins = 0;
    int32_t spoutEnd = -1;
    int32_t rainEnd = -1;
    bool hadRain = false;
    const IceWeakLink<cBs03> self(b);
    while (self.get() != nullptr && frame < 2000)
    {
        step(1);
        ++frame;
        if (self.get() == nullptr)
        {
            break;
        }
        if (const cEshBs03FallCoinManager* m = self.get()->getFallCoinManager(); m != nullptr && !m->isEndRequested())
        {
            hadRain = true;
            samples.push_back({frame, m->getSafeCentre(), m->getSafeWidth(), self.get()->getFallCoinMotion()});
        }
        else if (hadRain && rainEnd < 0)
        {
            rainEnd = frame;
        }
        if (spoutEnd < 0 && hadRain && self.get()->getCoinReleaseManager() == nullptr)
        {
            spoutEnd = frame;
        }
        for (const char* name : names)
        {
            if (scrollMap()->isSequencePlaying(IceNameHash(name)) &&
                std::none_of(backgrounds.begin(), backgrounds.end(), [&](const auto& e) { return e.first == name; }))
            {
                backgrounds.emplace_back(name, frame);
            }
        }
        handCoins = std::max(handCoins, bs03DeathCountOf<cEffBs03HandDeadCoin>(cEffWork::kLayer));
    }
    ASSERT_EQ(self.get(), nullptr);
    ASSERT_FALSE(samples.empty());
    // The zone starts at the boss, 416 wide, and narrows to 112 over 120 frames.
    EXPECT_FLOAT_EQ(samples.front().centre, x);
    EXPECT_NEAR(samples.front().width, 416.0f - 304.0f / 120.0f, 0.001f);
    EXPECT_NEAR(samples[119].width, 112.0f, 0.01f);
    EXPECT_FLOAT_EQ(samples[119].centre, x);
    // Then 60 frames later it swings: x − 96, x + 96, x − 96 (120 frames each) and x + 96 (45).
    const auto reached = [&](size_t from, float target)
    {
        for (size_t i = from; i < samples.size(); ++i)
        {
            if (std::fabs(samples[i].centre - target) < 0.01f)
            {
                return i;
            }
        }
        return samples.size();
    };
    const size_t a = reached(120, x - 96.0f);
    const size_t b1 = reached(a, x + 96.0f);
    const size_t c = reached(b1, x - 96.0f);
    const size_t d = reached(c, x + 96.0f);
    ASSERT_LT(d, samples.size());
    EXPECT_EQ(a, 120u + 60u + 119u);
    EXPECT_EQ(b1 - a, 120u);
    EXPECT_EQ(c - b1, 120u);
    EXPECT_EQ(d - c, 45u);
    EXPECT_FLOAT_EQ(samples[a - 119].centre, x - 96.0f / 120.0f);
    // The coins' motion and the backgrounds step with the swings.
    EXPECT_EQ(samples[a].motion, cBs03Names::kFallCoinA1);
    EXPECT_EQ(samples[b1].motion, cBs03Names::kFallCoinA1 + 2);
    EXPECT_EQ(samples[c].motion, cBs03Names::kFallCoinA1 + 4);
    EXPECT_EQ(samples[d].motion, cBs03Names::kFallCoinA1 + 6);
    ASSERT_EQ(backgrounds.size(), 5u);
    const int32_t starts[] = {samples[a - 119].frame, samples[a + 1].frame, samples[b1 + 1].frame,
                              samples[c + 1].frame};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(backgrounds[i].first, names[i]);
        EXPECT_EQ(backgrounds[i].second, starts[i]) << names[i];
    }
    // 30 frames after the last swing both managers end, with their coins; "Clear" 60 frames later.
    EXPECT_EQ(rainEnd, samples[d].frame + 31);
    EXPECT_EQ(spoutEnd, rainEnd);
    EXPECT_EQ(backgrounds[4].first, "Clear");
    EXPECT_EQ(backgrounds[4].second, rainEnd + 60);
    EXPECT_EQ(bs03DeathCountOf<cEshBs03FallCoin>(cEshWork::kLayer), 0);
    EXPECT_EQ(bs03DeathCountOf<cEffBs03CoinRelease>(cEffWork::kLayer), 0);
    // Each hand burst into three coins.
    EXPECT_EQ(handCoins, 6);
    // The boss writes 6, 7, 9 and 11; the responder answers 8, the soul-out's 10 and 12.
    const std::vector<std::string> states = mJournal.texts("state");
    const auto dying = std::find(states.begin(), states.end(), "6");
    EXPECT_EQ(std::vector<std::string>(dying, states.end()),
              (std::vector<std::string>{"6", "7", "8", "9", "10", "11", "12"}));
}

/// The same room in game type 1, whose event shows no soul-out scene.
class cBs03HardDeathTest : public cBs03DeathTest
{
protected:
    void beforeRoom() override
    {
        cBs03DeathTest::beforeRoom();
        cBossSwitches::setGameType(1);
    }
    void TearDown() override
    {
        cBs03DeathTest::TearDown();
        cBossSwitches::setGameType(0);
    }
};

TEST_F(cBs03HardDeathTest, InGameTypeOneTheDefeatEndsWithoutASoulOutScene)
{
    cBs03* b = boss();
    EXPECT_EQ(b->getVital(), 350);
    b->stateFlags().set(cBs03Flags::kFighting);
    b->onKilled(cActWork::LastHit{});
    const IceWeakLink<cBs03> self(b);
    ASSERT_TRUE(runUntil([&] { return self.get() == nullptr; }, 2000));
    const std::vector<std::string> states = mJournal.texts("state");
    const auto dying = std::find(states.begin(), states.end(), "6");
    ASSERT_NE(dying, states.end());
    // 9, 10 (no soul-out scene) and 11 are written within one frame: the frame's last is what the event
    // sees.
    const std::vector<std::string> tail(dying, states.end());
    ASSERT_GE(tail.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(tail.begin(), tail.begin() + 4),
              (std::vector<std::string>{"6", "7", "8", "11"}));
    EXPECT_EQ(cBossResponder::current()->soulOuts, 0);
}

/// Boss 3's room with no stage event.
class cBs03NoEventDeathTest : public cBs03RoomTest
{
protected:
    void beforeRoom() override
    {
        player(kPlayerX);
        scene()->setStageEvent(nullptr);
    }
};

TEST_F(cBs03NoEventDeathTest, WithoutAnEventTheLastAttackPlaysOutAndNoAchievementIsUnlocked)
{
    step(3);
    cBs03* b = boss();
    ASSERT_NE(b, nullptr);
    cAchievementJournal achievements(mJournal);
    IceSAchievement::setStore(&achievements);
    b->stateFlags().set(cBs03Flags::kFighting);
    b->onKilled(cActWork::LastHit{});
    const IceWeakLink<cBs03> self(b);
    bool rained = false;
    const bool gone = runUntil(
        [&]
        {
            rained = rained || (self.get() != nullptr && self.get()->getFallCoinManager() != nullptr);
            return self.get() == nullptr;
        },
        2000);
    IceSAchievement::setStore(nullptr);
    ASSERT_TRUE(gone);
    EXPECT_TRUE(rained);
    EXPECT_TRUE(mJournal.texts("achievement").empty());
}

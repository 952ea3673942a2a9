// The candle: which drop table each character gets, what one break makes however many hits land, the
// freezing hit and the frozen candle, the fragments' side, and breaks without a table or a player.

#include "game/gimmick/cGmk12.h"

#include "engine/core/IceNameHash.h"
#include "game/actor/cEffBrokenPiece.h"
#include "game/actor/cEffVfxCmm.h"
#include "tests/game/gimmick/cGmkDoorRoomFixture.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The candle's spot; attackers are placed at kCandleY and offset from kCandleX, so only the sign
// of the x offset decides which side a hit comes from.
constexpr float kCandleX = 320.0f;
constexpr float kCandleY = 48.0f;
// Attack params handed to cScriptedAttacker; the freezing test expects kFreezingHit to freeze the
// candle and kPlainHit to break it.
constexpr int32_t kPlainHit = 2;
constexpr int32_t kFreezingHit = 19;

/// A test character holding sub-weapon `subWeapon`.
class cArmedCharacter : public cTestCharacter
{
public:
    // getSubWeapon is overridden to return the fixed value, so each case can set the sub-weapon
    // the candle reads off the player.
    cArmedCharacter(int32_t index, int32_t weapon) : cTestCharacter(index), subWeapon(weapon) {}
    int32_t getSubWeapon() override { return subWeapon; }
    int32_t subWeapon;
};

// A function-local static lets recordDrop, a capture-free function usable as an item factory,
// reach the list; SetUp clears it so counts never carry over between tests.
std::vector<cActWork::ItemRequest>& drops()
{
    static std::vector<cActWork::ItemRequest> list;
    return list;
}

// Returns nullptr so no item actor is made; a drop is seen only as the recorded request.
cWork* recordDrop(const cActWork::ItemRequest& request)
{
    drops().push_back(request);
    return nullptr;
}

class cGmk12Test : public cGmkDoorRoomTest
{
protected:
    // The base SetUp runs first; the factory in place is then saved before the recorder replaces
    // it, and TearDown puts it back.
    void SetUp() override
    {
        cGmkDoorRoomTest::SetUp();
        drops().clear();
        mKeptFactory = cActWork::getItemFactory();
        cActWork::setItemFactory(&recordDrop);
    }
    void TearDown() override
    {
        // The saved factory is restored before the base TearDown, so nothing after this test keeps
        // recording into drops().
        cActWork::setItemFactory(mKeptFactory);
        cGmkDoorRoomTest::TearDown();
    }

    // Flags pick the look (0, 1 and 2 give candle1, candle2 and candle3; 7 falls back to candle1),
    // and p1, p2 and p3 carry the drop-table bytes.
    cGmk12* candle(uint8_t flags, uint32_t p1, uint32_t p2, uint32_t p3, float x = kCandleX)
    {
        return place<cGmk12>(cGmk12::create(IceVector3(x, kCandleY, 0.0f), cGmk12::kType, flags, p1, p2, p3, 0));
    }
    // Any earlier player is ended and a frame is stepped before the new one is placed, so one
    // character is present at a time; one more frame lets the new player settle before the candle
    // is asked.
    cPlBase* armed(int32_t character, int32_t subWeapon)
    {
        if (mPlayer.get() != nullptr)
        {
            mPlayer.get()->requestEnd();
            step(1);
        }
        cPlBase* p = placePlayer([&] { return new cArmedCharacter(character, subWeapon); }, 100.0f, kGroundTop);
        mPlayer = p;
        step(1);
        return p;
    }
    cScriptedAttacker* attacker(int32_t param, float x)
    {
        auto* a = new cScriptedAttacker(param);
        a->setPos(IceVector3(x, kCandleY, 0.0f));
        a->attachToLayer(7, nullptr, true);
        return a;
    }
    // Counts the layer's children whose dynamic type is T; callers compare counts so that effects
    // already on the layer are not taken for new ones.
    template <class T> int32_t countOnLayer(int32_t layer)
    {
        int32_t n = 0;
        for (const auto& child : context().getLayer(layer)->getChildren())
        {
            n += dynamic_cast<T*>(child.get()) != nullptr ? 1 : 0;
        }
        return n;
    }

    cActWork::ItemFactory mKeptFactory = nullptr;
    // A weak link, so armed can tell whether a previous player still exists before ending it.
    IceWeakLink<cPlBase> mPlayer;
};

// Cases are traced from the two byte tables below. Character 0 holding sub-weapon 2 yields drop id
// 15, which is not its p1 byte 14, so table 14 is expected. When the drop id equals the p1 byte,
// its p2 byte is expected instead: character 0 holding 14 gets 40. Where that p2 byte is 0 the
// general table 5 is expected: character 1 holding 18, or character 3 holding 25. Character 2,
// whose p1 byte is 0, gets its p2 byte 41 in both of its cases.
TEST_F(cGmk12Test, TheDropTableFollowsTheCharacterAndTheSubWeaponItHolds)
{
    // Bytes by character: p1 = (14, 18, 0, 25), p2 = (40, 0, 41, 0); p3's low bits name table 5.
    const uint32_t p1 = 14u | 18u << 8 | 0u << 16 | 25u << 24;
    const uint32_t p2 = 40u | 0u << 8 | 41u << 16 | 0u << 24;
    const uint32_t p3 = 0x07000005u;
    cGmk12* c = candle(0, p1, p2, p3);
    // With no player placed yet, the general table in p3's low bits is used.
    EXPECT_EQ(c->getDropTableId(), 5) << "no player: the general table";
    EXPECT_EQ(cGmk12::getSubWeaponDropId(), 0);
    // character and subWeapon set up the player; held is the expected getSubWeaponDropId, and
    // table is the expected drop table.
    struct cCase
    {
        int32_t character;
        int32_t subWeapon;
        int32_t held;
        int32_t table;
    };
    for (const cCase& k : {cCase{0, 0, 0, 14}, cCase{0, 1, 14, 40}, cCase{0, 2, 15, 14}, cCase{0, 4, 0, 14},
                           cCase{1, 2, 18, 5}, cCase{1, 4, 20, 18}, cCase{2, 0, 0, 41}, cCase{2, 3, 23, 41},
                           cCase{3, 1, 25, 5}, cCase{3, 2, 0, 25}, cCase{3, 0, 0, 25}})
    {
        // armed replaces the player, so each case sees only its own character.
        armed(k.character, k.subWeapon);
        EXPECT_EQ(cGmk12::getSubWeaponDropId(), k.held) << k.character << " " << k.subWeapon;
        EXPECT_EQ(c->getDropTableId(), k.table) << k.character << " " << k.subWeapon;
    }
}

TEST_F(cGmk12Test, SeveralHitsInOneFrameBreakItOnceIntoOneOfEverything)
{
    armed(0, 0);
    // Table 2 drops item 1 every time; the pickup number rides in p3's top byte.
    cGmk12* c = candle(1, 2, 0, 0x09000000u);
    // Held weakly because a broken candle may already be destroyed when the test checks it.
    IceWeakLink<cGmk12> link(c);
    cScriptedAttacker* hit = attacker(kPlainHit, kCandleX - 10.0f);
    step(2);
    // A baseline of effects already on layer 8, so that only the break's effect is counted.
    const int32_t sparks = countOnLayer<cEffVfxCmm>(8);
    for (int32_t i = 0; i < 3; ++i)
    {
        // Three hits within one frame; every count below must still be one.
        cScriptedAttacker::deliver(*c, *hit, true);
    }
    step(2);
    // Either destroyed or asked to end, depending on how far teardown got within the two frames.
    EXPECT_TRUE(link.get() == nullptr || link.get()->isEndRequested());
    ASSERT_EQ(drops().size(), 1u);
    EXPECT_EQ(drops()[0].id, 1);
    EXPECT_EQ(drops()[0].spawnMode, cActWork::kItemSpawnDropped);
    EXPECT_EQ(drops()[0].a, 1);
    EXPECT_EQ(drops()[0].b, 0);
    EXPECT_EQ(drops()[0].c, 9);
    EXPECT_EQ(requestsOf(cGmk12::kBreakSound), 1);
    EXPECT_EQ(countOnLayer<cEffBrokenPiece>(8), 1);
    EXPECT_EQ(countOnLayer<cEffVfxCmm>(8) - sparks, 1);
    EXPECT_EQ(playsOf("candle2_fragment1").size(), 1u) << "the look's own fragments";
}

TEST_F(cGmk12Test, AFreezingHitFreezesItAndAStruckIceBlockShattersInsteadOfBurstingAndStillDrops)
{
    armed(0, 0);
    cGmk12* c = candle(0, 2, 0, 0);
    cScriptedAttacker* plain = attacker(kPlainHit, kCandleX - 10.0f);
    cScriptedAttacker* cold = attacker(kFreezingHit, kCandleX - 10.0f);
    step(2);
    // A touch that goes on is no new hit; a freezing hit freezes and never breaks.
    cScriptedAttacker::deliver(*c, *plain, false);
    step(2);
    EXPECT_FALSE(c->isStruck());
    // A freezing hit is delivered as a new hit after the continued touch has been shown not to
    // strike.
    cScriptedAttacker::deliver(*c, *cold, true);
    step(2);
    EXPECT_FALSE(c->isStruck());
    EXPECT_FALSE(c->isEndRequested());
    // An assert, so the frozen-candle steps below never run on a candle that did not freeze.
    ASSERT_TRUE(c->isFrozen());
    EXPECT_TRUE(drops().empty());
    EXPECT_FALSE(playsOf("frozen0").empty());

    // A plain hit on the frozen candle, expected to shatter it with one drop and one break sound.
    cScriptedAttacker::deliver(*c, *plain, true);
    step(2);
    // Ice debris instead of the candle's fragments.
    EXPECT_TRUE(playsOf("candle1_fragment1").empty());
    EXPECT_EQ(countOnLayer<cEffBrokenPiece>(8), 1);
    EXPECT_EQ(drops().size(), 1u);
    EXPECT_EQ(requestsOf(cGmk12::kBreakSound), 1);
}

TEST_F(cGmk12Test, TheFragmentsFlyAwayFromTheAttackerAndToPlusXWhenLevel)
{
    armed(0, 0);
    struct cCase
    {
        float attackerX;
        float direction;
    };
    // An attacker on the right gives -1, one on the left gives +1, and one at the same x gives +1.
    for (const cCase& k : {cCase{kCandleX + 10.0f, -1.0f}, cCase{kCandleX - 10.0f, 1.0f}, cCase{kCandleX, 1.0f}})
    {
        // A fresh candle for each case, since the previous one broke.
        cGmk12* c = candle(0, 0, 0, 0);
        cScriptedAttacker* hit = attacker(kPlainHit, k.attackerX);
        step(1);
        cScriptedAttacker::deliver(*c, *hit, true);
        EXPECT_FLOAT_EQ(c->getBurstDirection(), k.direction) << k.attackerX;
        step(2);
        // The attacker is ended so it cannot touch the next case's candle.
        hit->requestEnd();
    }
    // The burst itself leans that way: every piece moves towards +x for +1.
    cEffBrokenPiece* burst = cGmk12::createBrokenPiece(0, IceVector3(kCandleX, kCandleY, 0.0f), 1.0f, 0);
    ASSERT_NE(burst, nullptr);
    ASSERT_EQ(burst->getPieces().size(), 3u);
    for (const cEffBrokenPiece::Piece& piece : burst->getPieces())
    {
        EXPECT_GT(piece.velocity.x, 0.0f);
        EXPECT_GT(piece.velocity.y, 0.0f);
    }
}

TEST_F(cGmk12Test, NoTableNoItemAndNoPlayerStillBreaks)
{
    // p3 names no drop table: fragments and sound, no item.
    armed(0, 0);
    // With this p3 no drop is expected, but the break must still play its sound and leave
    // fragments.
    cGmk12* c = candle(0, 0, 0, 0x00FFFF00u);
    cScriptedAttacker* hit = attacker(kPlainHit, kCandleX - 10.0f);
    step(1);
    cScriptedAttacker::deliver(*c, *hit, true);
    step(2);
    EXPECT_TRUE(drops().empty());
    EXPECT_EQ(countOnLayer<cEffBrokenPiece>(8), 1);
    EXPECT_EQ(requestsOf(cGmk12::kBreakSound), 1);

    // Without a player the general table is rolled and no fragments fly.
    mPlayer.get()->requestEnd();
    stageEvent()->setPlayer(nullptr);
    step(2);
    // Every character byte of p1 is 14 and p3 names table 2; the candle sits 40 px to the right so
    // it is not the broken one. The drop of item 1 shows that table 2 was rolled.
    IceWeakLink<cGmk12> lone(candle(0, 14u * 0x01010101u, 0, 2, kCandleX + 40.0f));
    // The earlier attacker is reused; its position plays no part in this check.
    cScriptedAttacker::deliver(*lone.get(), *hit, true);
    step(2);
    EXPECT_TRUE(lone.get() == nullptr || lone.get()->isEndRequested());
    ASSERT_EQ(drops().size(), 1u);
    EXPECT_EQ(drops()[0].id, 1) << "table 2, not the character byte's 14";
    // The sound count includes the first candle's break, hence 2.
    EXPECT_EQ(requestsOf(cGmk12::kBreakSound), 2);
}

TEST_F(cGmk12Test, ItsRowAndItsLookByFlags)
{
    const IceSetObjInfo row = cGmk12::typeRow();
    EXPECT_EQ(row.type, 0x60002u);
    EXPECT_EQ(row.layer, 2u);
    EXPECT_STREQ(row.preload, "Set12.osb");
    struct cCase
    {
        uint8_t flags;
        const char* motion;
    };
    // Flags 7 name no look of their own and are expected to fall back to candle1.
    for (const cCase& k : {cCase{0, "candle1"}, cCase{1, "candle2"}, cCase{2, "candle3"}, cCase{7, "candle1"}})
    {
        cGmk12* c = candle(k.flags, 0, 0, 0);
        ASSERT_NE(c->getObjSeq(), nullptr);
        EXPECT_EQ(c->getObjSeq()->getCurrentHash(), IceNameHash(k.motion)) << int(k.flags);
        EXPECT_EQ(c->getObjSeq()->getLayer(), 14);
        EXPECT_EQ(c->getVital(), 1);
    }
}

// Runs the candle tests' fixture with Set12.osb listed before the base SetUp, checking that a
// candle without its pictures still works.
class cGmk12WithoutSetTest : public cGmk12Test
{
protected:
    void SetUp() override
    {
        // Assigned before cGmk12Test::SetUp runs, so the base SetUp already sees the list.
        mMissing = {"Set12.osb"};
        cGmk12Test::SetUp();
    }
};

TEST_F(cGmk12WithoutSetTest, ACandleWithoutItsPicturesStillBreaksAndDrops)
{
    armed(0, 0);
    IceWeakLink<cGmk12> c(candle(0, 2, 0, 0));
    cScriptedAttacker* hit = attacker(kPlainHit, kCandleX - 10.0f);
    step(2);
    cScriptedAttacker::deliver(*c.get(), *hit, true);
    step(2);
    EXPECT_TRUE(c.get() == nullptr || c.get()->isEndRequested());
    EXPECT_EQ(drops().size(), 1u);
    EXPECT_EQ(requestsOf(cGmk12::kBreakSound), 1);
}
} // namespace

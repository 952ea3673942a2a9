// The hanging weight in a flat room: what releases it, the chips it marks, its landing and its refusals.

#include "game/gimmick/cGmk09.h"

#include "engine/world/IceScroll.h"
#include "game/framework/cTaskCamera.h"
#include "game/gimmick/cGmkChips.h"
#include "tests/game/enemy/cBrokenPieceCount.h"
#include "tests/game/enemy/cEmRoomFixture.h"
#include "tests/game/support/cTestActor.h"
#include "tests/game/support/cTestSeams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr float kGroundTop = 16.0f;
/// The weights hang with their feet here, 80 above the floor.
constexpr float kHangY = 96.0f;

// Every screen shake the weight requests, as (amplitude, duration) in request order; SetUp empties
// it so each test counts only its own.
std::vector<std::pair<float, float>> gShakes;

class cGmk09Test : public cEmFamilyRoom
{
protected:
    void SetUp() override
    {
        gShakes.clear();
        // Installed before the room is built so that no shake is missed, and cleared in TearDown
        // so later tests do not write into this vector.
        cTestSeams::setShakeObserver([](int32_t /*axis*/, float amplitude, float duration)
                                      { gShakes.emplace_back(amplitude, duration); });
        cEmFamilyRoom::SetUp();
        // The chips the weight writes exist in the map's chip set, drawn and not solid.
        tile('4', 0, cGmk09::kChipHangingTop);
        tile('5', 0, cGmk09::kChipHangingBottom);
        tile('6', 0, cGmk09::kChipFallenTop);
        tile('7', 0, cGmk09::kChipFallenBottom);
        // The family holds only the weight's type row and loads its two sprite sets plus the
        // common effects.
        const std::vector<IceSetObjInfo> rows = {cGmk09::typeRow()};
        cRoom room;
        // Eleven empty rows of 40 chips above one solid row, viewed from (320, 112), where most
        // weights are placed.
        room.rows.assign(11, std::string(40, '.'));
        room.rows.push_back(std::string(40, '#'));
        setUpFamily(rows, {cGmk09::kSpriteSets[0], cGmk09::kSpriteSets[1], "EffCmm.osb"}, room, 320.0f,
                    112.0f);
    }

    void TearDown() override
    {
        cTestSeams::setShakeObserver(nullptr);
        cEmFamilyRoom::TearDown();
    }

    /// The stand-in player, its feet at (x, y), its body centre 16 above them.
    cTestActor* player(float x, float y = kGroundTop)
    {
        cTestActor* p = standInPlayer(x, y);
        // With the centre 16 above the feet, the release case with feet at kHangY - 16 puts the
        // centre exactly at the weight's feet (96). At kHangY - 15.99 the centre is just above
        // them and nothing happens.
        p->setCenterOffset(IceVector3(0.0f, 16.0f, 0.0f));
        return p;
    }

    cGmk09* weight(float x, float y = kHangY, uint8_t flags = 0)
    {
        // The flags pick the look: 0 and 1 are shown working, and 2 is refused in the last test.
        auto* g = static_cast<cGmk09*>(
            cGmk09::typeRow().create(IceVector3(x, y, 0.0f), cGmk09::kType, flags, 0, 0, 0, 0x99));
        g->attachToLayer(cGmkWork::kLayer, nullptr, true);
        return g;
    }

    static uint16_t chip(int32_t column, int32_t row)
    {
        IceScroll* map = cGmkChips::currentMap();
        // A 0 when there is no map makes every comparison with the weight's chips fail rather than
        // dereference null.
        return map != nullptr ? map->getChipIndex(0, column, row) : 0;
    }
};

TEST_F(cGmk09Test, APlayerWithinEightPixelsUnderItReleasesIt)
{
    struct cCase
    {
        float dx;
        float feet;
        bool released;
    };
    // The horizontal reach is inclusive at ±8 and lost at ±8.01, and the vertical case turns on
    // the body centre, not the feet.
    const std::vector<cCase> cases = {
        {0.0f, kGroundTop, true},       {-8.0f, kGroundTop, true},   {8.0f, kGroundTop, true},
        {8.01f, kGroundTop, false},     {-8.01f, kGroundTop, false}, {0.0f, kHangY - 16.0f, true},
        {0.0f, kHangY - 15.99f, false},
    };
    cTestActor* p = player(0.0f);
    // One player is moved for every case. Each weight is ended and given a frame to go, so it
    // cannot be released by the next case.
    for (const cCase& c : cases)
    {
        p->setPos(IceVector3(320.0f + c.dx, c.feet, 0.0f));
        cGmk09* g = weight(320.0f);
        step(3);
        EXPECT_EQ(g->getState() != cGmk09::kStateHanging, c.released) << c.dx << " " << c.feet;
        g->requestEnd();
        step(1);
    }
}

TEST_F(cGmk09Test, AnyNewStrikeReleasesItButAnOverlapThatGoesOnDoesNot)
{
    cGmk09* g = weight(320.0f);
    step(2);
    // Hit parameters without a record deal nothing.
    IceTSharedPointer<cScriptedAttacker> attacker(new cScriptedAttacker(9999));
    attacker->setPos(IceVector3(330.0f, 110.0f, 0.0f));
    cScriptedAttacker::deliver(*g, *attacker, false);
    step(2);
    EXPECT_FALSE(g->isStruck());
    EXPECT_EQ(g->getState(), cGmk09::kStateHanging);
    // The new contact marks the weight in the same call, but it only starts falling on the next
    // step.
    cScriptedAttacker::deliver(*g, *attacker, true);
    EXPECT_TRUE(g->isStruck());
    step(1);
    EXPECT_EQ(g->getState(), cGmk09::kStateFalling);
}

TEST_F(cGmk09Test, ItMarksTheChipsUnderItHangingAndFallenAndSkipsCellsOutsideTheMap)
{
    // At x 100 the player is far outside ±8 of all three weights, so none falls until the second
    // player arrives.
    player(100.0f);
    // Column 20, rows 8 and 9.
    cGmk09* g = weight(328.0f);
    // At the map's left edge (column −1) and top (row 11, the row above it is outside).
    cGmk09* left = weight(-8.0f);
    cGmk09* top = weight(40.0f, 144.0f);
    // The hanging chips are written when the weight is created, before any frame has run.
    EXPECT_EQ(chip(20, 8), cGmk09::kChipHangingTop);
    EXPECT_EQ(chip(20, 9), cGmk09::kChipHangingBottom);
    EXPECT_EQ(chip(2, 11), cGmk09::kChipHangingTop);
    step(2);
    // The weight at column −1 wrote nothing, so column 0 still holds the same chip as the far
    // column 39.
    EXPECT_EQ(chip(0, 8), chip(39, 8)) << "the empty sky's chip";
    EXPECT_EQ(left->getState(), cGmk09::kStateHanging);
    EXPECT_EQ(top->getState(), cGmk09::kStateHanging);
    // Standing right under the first weight releases it. That swaps its chips to the fallen pair
    // and hides its string.
    player(328.0f);
    step(2);
    EXPECT_EQ(chip(20, 8), cGmk09::kChipFallenTop);
    EXPECT_EQ(chip(20, 9), cGmk09::kChipFallenBottom);
    EXPECT_FALSE(g->getStringSeq()->getOwnVisible());
    cScriptedAttacker::deliver(*top, *IceTSharedPointer<cScriptedAttacker>(new cScriptedAttacker(9999)),
                               true);
    step(2);
    EXPECT_EQ(chip(2, 11), cGmk09::kChipFallenTop);
}

TEST_F(cGmk09Test, ItLandsShatteringIntoTenPiecesWithAShakeAndTwoSoundsAndIsUsedUp)
{
    player(330.0f);
    cGmk09* g = weight(328.0f, kHangY, 1);
    // The shared pointer keeps the weight readable after it ends. The player at 330 is within 8 of
    // 328 and releases it at once.
    IceTSharedPointer<cGmk09> keep(g);
    ASSERT_TRUE(stepUntil([&] { return g->isEndRequested(); }, 60));
    EXPECT_FLOAT_EQ(g->getPos().y, kGroundTop);
    EXPECT_TRUE(g->isFinished());
    EXPECT_EQ(brokenPiecesIn(context()), 10);
    ASSERT_EQ(gShakes.size(), 1u);
    EXPECT_EQ(gShakes[0], std::make_pair(4.0f, 18.0f));
    EXPECT_EQ(soundRequests(cGmk09::kSoundLand), 1);
    EXPECT_EQ(soundRequests(cGmk09::kSoundCrash), 1);
    // After landing it no longer takes part in hits.
    EXPECT_EQ(g->getHitFlags() & cHitWork::kHitActive, 0u);
}

TEST_F(cGmk09Test, WithoutAPlayerItStaysUpAndOnceStruckLandsWithoutDebris)
{
    cGmk09* g = weight(328.0f);
    IceTSharedPointer<cGmk09> keep(g);
    step(5);
    EXPECT_EQ(g->getState(), cGmk09::kStateHanging);
    // The same landing happens without a player: one shake and both sounds, but no broken pieces.
    cScriptedAttacker::deliver(*g, *IceTSharedPointer<cScriptedAttacker>(new cScriptedAttacker(9999)), true);
    ASSERT_TRUE(stepUntil([&] { return g->isEndRequested(); }, 60));
    EXPECT_EQ(brokenPiecesIn(context()), 0);
    EXPECT_EQ(gShakes.size(), 1u);
    EXPECT_EQ(soundRequests(cGmk09::kSoundLand), 1);
    EXPECT_EQ(soundRequests(cGmk09::kSoundCrash), 1);
}

TEST_F(cGmk09Test, AnUnknownLookEndsAtOnceUnreported)
{
    player(328.0f);
    cGmk09* g = weight(328.0f, kHangY, 2);
    IceTSharedPointer<cGmk09> keep(g);
    step(2);
    EXPECT_TRUE(g->isEndRequested());
    EXPECT_FALSE(g->isFinished());
    // The refused look ended before writing any chip under itself.
    EXPECT_EQ(chip(20, 8), chip(39, 8)) << "the empty sky's chip";
}
} // namespace

// The wave flyers in an open room: where a generator puts them, the wave they swing on, their speed under the
// time step, and that they never turn.

#include "game/enemy/cEm08.h"

#include "tests/game/enemy/cEmRoomFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{
// Fixture for the wave-flyer tests: an open room with a floor, the three flyer types and their
// three generators registered, and sprite sets preloaded only for the a and b variants.
class cEm08Test : public cEmFamilyRoom
{
protected:
    void SetUp() override
    {
        cEmFamilyRoom::SetUp();
        const std::vector<IceSetObjInfo> rows = {cEm08a::typeRow(), cEm08b::typeRow(), cEm08c::typeRow(),
                                                 cGnt08aTemp::row(), cGnt08bTemp::row(), cGnt08cTemp::row()};
        cRoom room;
        // Sixteen open rows, 40 columns wide, above one solid row pushed last as the floor.
        room.rows.assign(16, std::string(40, '.'));
        room.rows.push_back(std::string(40, '#'));
        setUpFamily(rows, {"Em_08_a.osb", "Em_08_b.osb"}, room, 320.0f, 112.0f);
    }

    /// The stand-in player, its body 32 high and its mid-height at `midY`.
    cTestActor* player(float x, float midY) { return bodyPlayer(x, midY - 16.0f); }

    /// The flyer generator `G` builds at (x, y), attached under the enemy layer.
    template <class G> cEm08* generated(float x, float y)
    {
        mGenerator = G::create(IceVector3(x, y, 0.0f), G::kType, 0, 0, 0, 0, 0x88);
        // The cast yields null when the spawned work is not a cEm08, and the callers assert on
        // that.
        auto* e = dynamic_cast<cEm08*>(
            static_cast<cGntWork*>(mGenerator.get())->spawnEnemy({IceVector3(x, y, 0.0f), 0x88, 0}));
        if (e != nullptr)
        {
            e->attachToLayer(cEm08::kLayer, nullptr, true);
        }
        return e;
    }

    template <class T> cEm08* placed(float x, float y, uint8_t flags)
    {
        cEm08* e = makeEnemy<T>(x, y, flags, 0, 0, 0, 0x88);
        return e;
    }

    // Holds the generator from the latest generated call; each call replaces the one held before.
    IceTSharedPointer<IceWorkBase> mGenerator;
};

TEST_F(cEm08Test, AGeneratedFlyerSwingsAboutThePlayersMidHeightByItsVariant)
{
    struct cCase
    {
        bool b;
        float start;
        float low;
        float high;
    };
    // Both starts lie above the player's mid-height of 100: by 18 for the b variant and by 8 for
    // the a variant. Their swings span 16 and 64 px, so the amplitudes are 8 and 32.
    const std::vector<cCase> cases = {{true, 118.0f, 110.0f, 126.0f}, {false, 108.0f, 76.0f, 140.0f}};
    player(200.0f, 100.0f);
    for (const cCase& c : cases)
    {
        cEm08* e = c.b ? generated<cGnt08bTemp>(400.0f, 40.0f) : generated<cGnt08aTemp>(400.0f, 40.0f);
        ASSERT_NE(e, nullptr);
        IceWeakLink<cEm08> link(e);
        EXPECT_EQ(e->getFlags(), 1u);
        EXPECT_FLOAT_EQ(e->getPos().y, c.start);
        EXPECT_FLOAT_EQ(e->getBaseHeight(), c.start);
        EXPECT_EQ(e->getDirection(), 1);
        step(1);
        const float amplitude = (c.high - c.low) / 2.0f;
        // After one frame the phase is 3π/4: for b, 118 + 8 × 0.7071 ≈ 123.66, and for a, 108 + 32
        // × 0.7071 ≈ 130.63.
        EXPECT_NEAR(e->getPos().y, c.start + amplitude * std::sin(3.0f * std::numbers::pi_v<float> / 4.0f), 1e-3f);
        EXPECT_EQ(motionOf(e), cEm08Names::kDown);
        float low = e->getPos().y;
        float high = low;
        bool sawUp = false;
        // At π/32 a frame, 64 frames cover one full swing. The loop stops early if the flyer is
        // gone.
        for (int32_t f = 0; f < 64 && link.get() != nullptr; ++f)
        {
            step(1);
            low = std::min(low, e->getPos().y);
            high = std::max(high, e->getPos().y);
            sawUp = sawUp || motionOf(e) == cEm08Names::kUp;
        }
        EXPECT_NEAR(low, c.low, 0.05f);
        EXPECT_NEAR(high, c.high, 0.05f);
        EXPECT_TRUE(sawUp);
        // Ended and stepped once so that the next case starts without this flyer.
        e->requestEnd();
        step(1);
    }
    EXPECT_EQ(cGnt08aTemp::row().type, 0xA0007u);
    EXPECT_EQ(cGnt08cTemp::row().type, 0xA0009u);
    EXPECT_STREQ(cGnt08bTemp::row().preload, "Em_08_b.osb");
}

TEST_F(cEm08Test, PlacedWithFlagsZeroItKeepsItsHeightAndItNeverTurns)
{
    cTestActor* p = player(200.0f, 100.0f);
    // Flags 0 place it at the given y instead of taking a height from the player.
    cEm08* e = placed<cEm08a>(400.0f, 60.0f, 0);
    EXPECT_FLOAT_EQ(e->getBaseHeight(), 60.0f);
    EXPECT_EQ(e->getDirection(), 1);
    step(1);
    const float x = e->getPos().x;
    // The player jumps over it: it flies on to the left.
    p->setPos(IceVector3(x - 200.0f, 84.0f, 0.0f));
    step(10);
    // Direction 1 moves it left at 1.6 px a frame, so 10 frames give 16 px, even with the player
    // now behind it.
    EXPECT_NEAR(e->getPos().x, x - 16.0f, 1e-3f);
    EXPECT_EQ(e->getDirection(), 1);
    // Left of the player: rightward.
    p->setPos(IceVector3(300.0f, 84.0f, 0.0f));
    step(1);
    // Placed left of the player, it takes direction 0 and moves right: 5 frames × 1.6 = 8 px.
    cEm08* right = placed<cEm08b>(220.0f, 60.0f, 0);
    EXPECT_EQ(right->getDirection(), 0);
    step(1);
    const float rx = right->getPos().x;
    step(5);
    EXPECT_NEAR(right->getPos().x, rx + 8.0f, 1e-3f);
}

TEST_F(cEm08Test, HalfATimeStepHalvesItsSpeedAndItsPhase)
{
    player(200.0f, 100.0f);
    for (const float scale : {1.0f, 0.5f})
    {
        cEm08* e = placed<cEm08a>(400.0f, 60.0f, 0);
        e->setTimeScale(scale);
        step(1);
        const float x = e->getPos().x;
        const float phase = e->getPhase();
        step(4);
        // At a scale of 0.5, 4 frames move it 3.2 px instead of 6.4, and its phase grows by π/16
        // instead of π/8.
        EXPECT_NEAR(e->getPos().x, x - 4.0f * 1.6f * scale, 1e-3f) << scale;
        EXPECT_NEAR(e->getPhase(), phase + 4.0f * scale * std::numbers::pi_v<float> / 32.0f, 1e-4f) << scale;
        e->requestEnd();
        step(1);
    }
}

TEST_F(cEm08Test, WithoutAPlayerAFlyerMeantForItsHeightKeepsTheGivenOne)
{
    cEm08* e = generated<cGnt08aTemp>(400.0f, 70.0f);
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->getBaseHeight(), 70.0f);
    // With no player to aim at, direction 0 is what the flyer ends with.
    EXPECT_EQ(e->getDirection(), 0);
}

TEST_F(cEm08Test, WithoutItsSpriteSetItLeavesUndefeated)
{
    player(200.0f, 100.0f);
    // The shared pointer keeps the flyer alive after its end request, so it can still be queried.
    IceTSharedPointer<cEm08> e(placed<cEm08c>(400.0f, 60.0f, 0));
    step(1);
    EXPECT_TRUE(e->isEndRequested());
    EXPECT_FALSE(e->isFinished());
}
} // namespace

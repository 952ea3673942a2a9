// Boss 8's effects in its room: the falling coin, the stained-glass bursts by type, and the burst of a
// killed "g" shell.

#include "tests/game/boss/cBs08RoomFixture.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST_F(cBs08RoomTest, ACoinThrownAtSpeedZeroFallsStraightAndRests)
{
    cBs08* b = boss();
    ASSERT_NE(b, nullptr);
    // The coin rain's coins start at the screen's top edge.
    const IceVector3 top(kCameraX + 48.0f, kCameraY + 120.0f, 0.0f);
    IceWeakLink<cEffBs08CoinBrokenPiece> coin;
    betweenFrames([&] { coin = cEffBs08CoinBrokenPiece::create(*b, top, 0.0f, 0.0f, 0.0f); });
    ASSERT_NE(coin.get(), nullptr);
    ASSERT_EQ(coin.get()->getPieces().size(), 1u);
    EXPECT_EQ(coin.get()->getLife(), 180.0f);
    const uint32_t motion = coin.get()->getPieces()[0].seq->getCurrentHash();
    EXPECT_TRUE(motion == IceNameHash("stone1") || motion == IceNameHash("stone2"));
    float lastY = top.y;
    int32_t restingFrames = 0;
    for (int32_t i = 0; i < 120 && coin.get() != nullptr; ++i)
    {
        step(1);
        const auto& piece = coin.get()->getPieces().at(0);
        const IceVector3 at = coin.get()->getHome() + piece.position;
        EXPECT_EQ(at.x, top.x) << "frame " << i;
        EXPECT_LE(at.y, lastY) << "frame " << i;
        restingFrames = at.y == lastY ? restingFrames + 1 : 0;
        lastY = at.y;
    }
    // It has come to rest on the floor.
    EXPECT_GT(restingFrames, 10);
    EXPECT_NEAR(lastY, kFloorTop, 16.0f);
}

TEST_F(cBs08RoomTest, StainedGlassByType)
{
    struct cCase
    {
        int32_t type;
        size_t pieces;
    };
    // Types outside 0-2 make nothing (and say so).
    const cCase cases[] = {{0, 16}, {1, 8}, {2, 8}, {3, 0}, {-1, 0}};
    for (const cCase& c : cases)
    {
        cEffBs08StainedGlassParts* glass = nullptr;
        betweenFrames([&] { glass = cEffBs08StainedGlassParts::create(c.type, {kCameraX, kCameraY, 0.0f}, 32.0f, 56.0f, 0); });
        if (c.pieces == 0)
        {
            EXPECT_EQ(glass, nullptr) << "type " << c.type;
            continue;
        }
        ASSERT_NE(glass, nullptr) << "type " << c.type;
        ASSERT_EQ(glass->getPieces().size(), c.pieces) << "type " << c.type;
        for (const auto& piece : glass->getPieces())
        {
            EXPECT_EQ(piece.seq->getCurrentHash(), IceNameHash("Hahen_a"));
            // Thrown upwards, within the scatter box.
            EXPECT_GT(piece.velocity.y, 0.0f);
            EXPECT_LE(std::abs(piece.start.x), 16.0f);
            EXPECT_LE(std::abs(piece.start.y), 28.0f);
        }
    }
}

TEST_F(cBs08RoomTest, AGShellsBurstStandsAtTheShellsCentreAndEndsWithItsMotion)
{
    IceTSharedPointer<cTestActor> shell(new cTestActor());
    shell->setPos({kCameraX - 64.0f, kCameraY, 0.0f});
    // The name is kept by the burst: the buffer it came from may go first.
    std::vector<char> name(cBs08::kSpriteFile, cBs08::kSpriteFile + std::strlen(cBs08::kSpriteFile) + 1);
    IceWeakLink<cEffBs08CamelGDead> burst;
    betweenFrames(
        [&]
        {
            burst = cEffBs08CamelGDead::create(*shell, name.data(),
                                               cBs08Names::kMotions[cBs08Names::kCamelShellEndG]);
        });
    std::fill(name.begin(), name.end(), 'x');
    ASSERT_NE(burst.get(), nullptr);
    EXPECT_EQ(burst.get()->getSpriteSet(), cBs08::kSpriteFile);
    EXPECT_EQ(burst.get()->getPos().x, shell->getCenterPos().x);
    EXPECT_EQ(burst.get()->getPos().y, shell->getCenterPos().y);
    const int32_t made = frame();
    ASSERT_TRUE(runUntil([&] { return burst.get() == nullptr; }, 40));
    // "camel_shellend_g" lasts 20 frames.
    EXPECT_NEAR(frame() - made, 21, 2);
    EXPECT_EQ(mJournal.frames("sound", "0xe4b76820").size(), 1u);
}

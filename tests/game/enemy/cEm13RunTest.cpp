// The shell sentries against the real Torhaven, driven by input: his slash glances off a shut biter, and he
// jumps onto a shut shooter and stands on its shell.

#include "game/enemy/cEm13.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceResObjSeq.h"
#include "game/actor/cEffVfxBase.h"
#include "tests/game/player/cTorhavenRoomTest.h"

#include <gtest/gtest.h>

namespace
{
class cEm13RunTest : public cTorhavenRoomTest
{
protected:
    void SetUp() override
    {
        cTorhavenRoomTest::SetUp();
        betweenFrames(
            [&]
            {
                for (const char* name : {cEm13a::kSpriteSet, cEm13b::kSpriteSet, "EffCmm.osb"})
                {
                    mSprites.emplace_back(new IceResUpdaterLoadOSB(name, false));
                }
            });
        for (const IceResUpdaterLoadOSB::SPtr& sprites : mSprites)
        {
            ASSERT_EQ(sprites->failed(), 0);
        }
    }

    template <class T> T* sentryAt(float x, uint8_t flags)
    {
        T* e = nullptr;
        betweenFrames(
            [&]
            {
                e = makeEnemy<T>(x, kFloorY, flags, 0, 0, 0, 0);
            });
        step(2);
        return e;
    }

    int32_t guardSparks()
    {
        int32_t n = 0;
        for (cEffVfxBase* e : live<cEffVfxBase>(8))
        {
            n += e->getSeq() != nullptr && e->getSeq()->getCurrentHash() == IceNameHash("guardeff") ? 1 : 0;
        }
        return n;
    }
};

TEST_F(cEm13RunTest, TorhavensSlashGlancesOffAShutBiterAndHeStandsOnAShutShooter)
{
    // The run's frame limit: measured at 132 frames, with a margin.
    constexpr int32_t kFrameLimit = 160;
    cPlTorhaven* player = torhavenInFlatRoom(100.0f);
    ASSERT_NE(player, nullptr);
    const int32_t start = frame();
    // The biter faces away from him, so it stays shut; he stands close behind it and slashes.
    cEm13a* biter = sentryAt<cEm13a>(124.0f, 2);
    ASSERT_TRUE(biter->isShellClosed());
    const int32_t vital = biter->getVital();
    press(kAttack);
    ASSERT_TRUE(runUntil([&] { return guardSparks() > 0; }, 30)) << "the slash met the shell";
    step(20);
    EXPECT_EQ(biter->getVital(), vital);
    EXPECT_TRUE(biter->isShellClosed());
    EXPECT_FALSE(biter->isEndRequested());
    biter->requestEnd();

    // The shooter faces him but opens only for a back turned to it (flags 4), as on stage 3's step; facing
    // it, he walks up to its shell, jumps and lands on it.
    cEm13b* shooter = sentryAt<cEm13b>(200.0f, 4);
    ASSERT_TRUE(shooter->isShellClosed());
    hold(kRight);
    ASSERT_TRUE(runUntil([&] { return player->getPos().x >= 170.0f; }, 120));
    press(kJump);
    hold(kJump);
    ASSERT_TRUE(runUntil([&] { return player->getPos().x >= 196.0f; }, 60));
    release(kRight);
    release(kJump);
    ASSERT_TRUE(runUntil([&] { return player->isOnGround(); }, 60));
    step(20);
    EXPECT_TRUE(player->isOnGround());
    EXPECT_NEAR(player->getPos().y, kFloorY + 24.0f, 1.0f) << "on the shut shell";
    EXPECT_TRUE(shooter->isShellClosed());
    EXPECT_LT(frame() - start, kFrameLimit);
}
} // namespace

// The head thrower against the real Corvia in a flat room: she walks up to it and her blows bring it down.

#include "game/enemy/cEm20.h"

#include "game/enemy/shot/cEshEm20.h"
#include "game/framework/sGameManager.h"
#include "tests/game/player/cCorviaRoomTest.h"

#include <gtest/gtest.h>

namespace
{
/// Frame limit: the measured run (461 frames to the kill) with a margin.
constexpr int32_t kEm20CorviaLimit = 560;
constexpr float kEm20CorviaEnemyX = 260.0f;

class cEm20CorviaTest : public cCorviaRoomTest
{
protected:
    void SetUp() override
    {
        cCorviaRoomTest::SetUp();
        betweenFrames(
            [&]
            {
                for (const char* name : {cEm20a::kPreload, "EffCmm.osb"})
                {
                    mSprites.emplace_back(new IceResUpdaterLoadOSB(name, false));
                }
            });
        for (const IceResUpdaterLoadOSB::SPtr& sprites : mSprites)
        {
            ASSERT_EQ(sprites->failed(), 0);
        }
    }
};

TEST_F(cEm20CorviaTest, SheWalksUpToAHeadThrowerAndBeatsIt)
{
    cPlCorvia* player = corviaInFlatRoom(60.0f);
    ASSERT_NE(player, nullptr);
    cEm20a* enemy = nullptr;
    betweenFrames(
        [&]
        {
            // Facing her (flags 0 turns to the player).
            enemy = static_cast<cEm20a*>(
                cEm20a::create(IceVector3(kEm20CorviaEnemyX, kFloorY, 0.0f), cEm20a::kType, 0, 0, 0, 0, 0x20));
            enemy->attachToLayer(cEm20a::kLayer, nullptr, true);
        });
    IceTSharedPointer<cEm20a> held(enemy);
    const uint32_t score = sGameManager::instance()->getScore();
    int32_t frames = 0;
    for (; frames < kEm20CorviaLimit && !enemy->isEndRequested(); ++frames)
    {
        const float dx = enemy->getPos().x - player->getPos().x;
        // She closes in to striking distance, facing it, and strikes every eight frames.
        if (dx > 72.0f)
        {
            if (frames % 8 == 0)
            {
                hold(kRight);
            }
        }
        else
        {
            release(kRight);
            if (frames % 8 == 4)
            {
                press(kAttack);
            }
        }
        step(1);
        ASSERT_GT(player->getVital(), 0) << "she fell after " << frames;
    }
    release(kRight);
    EXPECT_TRUE(enemy->isEndRequested()) << "beaten within " << frames;
    EXPECT_TRUE(enemy->isFinished());
    EXPECT_GT(sGameManager::instance()->getScore(), score);
}
} // namespace

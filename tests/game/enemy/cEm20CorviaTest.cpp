// The head thrower against the real Corvia in a flat room: she walks up to it and her blows bring it down; its
// boss form drops in under a stage event that answers the boss hand-shake and its defeat records 9 once.

#include "game/enemy/cEm20.h"

#include "game/enemy/shot/cEshEm20.h"
#include "game/event/cEventBase.h"
#include "game/framework/sGameManager.h"
#include "tests/game/player/cCorviaRoomTest.h"
#include "tests/game/support/cBossTestKit.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
/// Frame limits: the measured runs (461 frames to the kill; the boss form 669 from its drop) with a margin.
constexpr int32_t kEm20CorviaLimit = 560;
constexpr int32_t kEm20CorviaBossLimit = 780;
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
                for (const char* name : {cEm20a::kPreload, cEm20b::kPreload, "EffCmm.osb"})
                {
                    mSprites.emplace_back(new IceResUpdaterLoadOSB(name, false));
                }
            });
        for (const IceResUpdaterLoadOSB::SPtr& sprites : mSprites)
        {
            ASSERT_EQ(sprites->failed(), 0);
        }
    }

    /// She closes in to striking distance of `enemy`, facing it, and strikes every eight frames until it ends
    /// or `limit` frames have passed; `eachFrame` runs before every frame. Answers the frames taken.
    int32_t fight(cPlCorvia* player, cEm20a* enemy, int32_t limit, const std::function<void()>& eachFrame = {})
    {
        int32_t frames = 0;
        for (; frames < limit && !enemy->isEndRequested(); ++frames)
        {
            if (eachFrame)
            {
                eachFrame();
            }
            const float dx = enemy->getPos().x - player->getPos().x;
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
            EXPECT_GT(player->getVital(), 0) << "she fell after " << frames;
            if (player->getVital() <= 0)
            {
                break;
            }
        }
        release(kRight);
        return frames;
    }
};

class cEm20CorviaBossTest : public cEm20CorviaTest
{
protected:
    void SetUp() override
    {
        cBossResponder::install();
        cEm20CorviaTest::SetUp();
    }
    void TearDown() override
    {
        cEm20CorviaTest::TearDown();
        cBossResponder::uninstall();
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
    const int32_t frames = fight(player, enemy, kEm20CorviaLimit);
    EXPECT_TRUE(enemy->isEndRequested()) << "beaten within " << frames;
    EXPECT_TRUE(enemy->isFinished());
    EXPECT_GT(sGameManager::instance()->getScore(), score);
}

TEST_F(cEm20CorviaBossTest, TheBossFormDropsInWithAShakeAndHerBlowsRecordNineOnce)
{
    cPlCorvia* player = corviaInFlatRoom(60.0f);
    ASSERT_NE(player, nullptr);
    cBossResponder* event = cBossResponder::current();
    ASSERT_NE(event, nullptr);
    event->setBossState(cEventBase::kBossFight);
    cBossJournal journal;
    journal.attach(*this, {});
    cEm20b* boss = nullptr;
    betweenFrames(
        [&]
        {
            // It drops in from 120 px over the floor.
            boss = static_cast<cEm20b*>(cEm20b::create(IceVector3(kEm20CorviaEnemyX, kFloorY + 120.0f, 0.0f),
                                                      cEm20b::kType, 0, 0, 0, 0, 0x20));
            boss->attachToLayer(cEm20b::kLayer, nullptr, true);
        });
    IceTSharedPointer<cEm20b> held(boss);
    int32_t nines = 0;
    const int32_t frames = fight(player, boss, kEm20CorviaBossLimit,
                                 [&]
                                 {
                                     if (cWork::getBossState() == cEventBase::kBossDeathDemo)
                                     {
                                         ++nines;
                                         event->setBossState(cEventBase::kBossFight);
                                     }
                                 });
    nines += cWork::getBossState() == cEventBase::kBossDeathDemo ? 1 : 0;
    EXPECT_TRUE(boss->isEndRequested()) << "beaten within " << frames;
    EXPECT_FALSE(journal.texts("shake").empty()) << "its landing shakes the camera";
    EXPECT_EQ(nines, 1);
}
} // namespace


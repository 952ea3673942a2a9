// The large drifter against the real Ostric under a stage event that answers the boss hand-shake: his rays
// find it wherever it drifts and bring it down by input, and its defeat moves the battle to state 9 once.

#include "game/enemy/cEm25.h"

#include "game/event/cEventBase.h"
#include "tests/game/player/cOstricRoomTest.h"
#include "tests/game/support/cBossTestKit.h"

#include <gtest/gtest.h>

namespace
{
/// Frame limit: the measured run (about 605 frames to its end) with a margin.
constexpr int32_t kEm25OstricLimit = 720;

class cEm25OstricTest : public cOstricRoomTest
{
protected:
    void SetUp() override
    {
        cBossResponder::install();
        cOstricRoomTest::SetUp();
        betweenFrames(
            [&]
            {
                for (const char* name : {cEm25c::kPreload, "EffCmm.osb"})
                {
                    mSprites.emplace_back(new IceResUpdaterLoadOSB(name, false));
                }
            });
        for (const IceResUpdaterLoadOSB::SPtr& sprites : mSprites)
        {
            ASSERT_EQ(sprites->failed(), 0);
        }
    }
    void TearDown() override
    {
        cOstricRoomTest::TearDown();
        cBossResponder::uninstall();
    }
};

TEST_F(cEm25OstricTest, HisRaysBringTheLargeDrifterDownAndNineIsRecordedOnce)
{
    cPlOstric* player = ostricInRoom(100.0f);
    ASSERT_NE(player, nullptr);
    // His life is raised so that the run measures the fight, not how long he stands its touches.
    player->setVital(60);
    cBossResponder* event = cBossResponder::current();
    ASSERT_NE(event, nullptr);
    event->setBossState(cEventBase::kBossFight);
    cEm25c* drifter = nullptr;
    betweenFrames(
        [&]
        {
            drifter = static_cast<cEm25c*>(
                cEm25c::create(IceVector3(260.0f, 90.0f, 0.0f), cEm25c::kType, 0, 0, 0, 0, 0x44));
            drifter->attachToLayer(cEm25c::kLayer, nullptr, true);
        });
    IceTSharedPointer<cEm25c> held(drifter);
    ASSERT_TRUE(runUntil([&] { return drifter->isMoving(); }, 120));
    int32_t frames = 0;
    int32_t nines = 0;
    IceWeakLink<cWork> alive(player);
    for (; alive.get() != nullptr && frames < kEm25OstricLimit && !drifter->isEndRequested(); ++frames)
    {
        if (cWork::getBossState() == cEventBase::kBossDeathDemo)
        {
            ++nines;
            event->setBossState(cEventBase::kBossFight);
        }
        if (!drifter->isFinished() && spells(cPshOstric::kKindRay).empty() && frames % 8 == 0)
        {
            arm(3, 16);
            press(kSub);
        }
        step(1);
    }
    nines += cWork::getBossState() == cEventBase::kBossDeathDemo ? 1 : 0;
    EXPECT_TRUE(drifter->isFinished()) << "brought down within " << frames;
    EXPECT_TRUE(drifter->isEndRequested());
    EXPECT_EQ(nines, 1);
}
} // namespace

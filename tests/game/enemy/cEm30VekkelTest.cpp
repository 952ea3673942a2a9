// The shell-thrower's member-boss form against the real Vekkel under a stage event that answers the boss
// hand-shake: he faces it and throws his bats while it hovers, swoops and fires, brings it down by input, and
// its death motion ends in state 9, recorded once.

#include "game/enemy/cEm30.h"

#include "game/event/cEventBase.h"
#include "tests/game/player/cVekkelRoomTest.h"
#include "tests/game/support/cBossTestKit.h"

#include <gtest/gtest.h>

namespace
{
/// Frame limit: the measured run (about 690 frames) with a margin.
constexpr int32_t kEm30VekkelLimit = 850;

class cEm30VekkelTest : public cVekkelRoomTest
{
protected:
    void SetUp() override
    {
        cBossResponder::install();
        cVekkelRoomTest::SetUp();
        betweenFrames(
            [&]
            {
                for (const char* name : {cEm30b::kPreload, "EffCmm.osb"})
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
        cVekkelRoomTest::TearDown();
        cBossResponder::uninstall();
    }
};

TEST_F(cEm30VekkelTest, HisBatsBringTheBossFormDownAndNineIsRecordedOnce)
{
    cPlVekkel* player = vekkelIn(kFlatRoom, 100.0f);
    ASSERT_NE(player, nullptr);
    cBossResponder* event = cBossResponder::current();
    ASSERT_NE(event, nullptr);
    event->setBossState(cEventBase::kBossFight);
    cEm30b* thrower = nullptr;
    betweenFrames(
        [&]
        {
            thrower = static_cast<cEm30b*>(
                cEm30b::create(IceVector3(220.0f, 40.0f, 0.0f), cEm30b::kType, 0, 0, 0, 0, 0x44));
            thrower->attachToLayer(cEm30a::kLayer, nullptr, true);
        });
    IceTSharedPointer<cEm30b> held(thrower);
    int32_t frames = 0;
    int32_t nines = 0;
    IceWeakLink<cWork> alive(player);
    for (; alive.get() != nullptr && frames < kEm30VekkelLimit && !thrower->isEndRequested(); ++frames)
    {
        if (cWork::getBossState() == cEventBase::kBossDeathDemo)
        {
            ++nines;
            event->setBossState(cEventBase::kBossFight);
        }
        // He turns to it and throws.
        const bool left = thrower->getPos().x < player->getPos().x;
        if (frames % 12 == 0 && player->getDirection() != (left ? 1 : 0))
        {
            press(left ? kLeft : kRight);
        }
        else if (frames % 12 == 6)
        {
            press(kAttack);
        }
        step(1);
    }
    nines += cWork::getBossState() == cEventBase::kBossDeathDemo ? 1 : 0;
    EXPECT_TRUE(thrower->isFinished()) << "brought down within " << frames;
    EXPECT_TRUE(thrower->isEndRequested());
    EXPECT_EQ(nines, 1);
}
} // namespace

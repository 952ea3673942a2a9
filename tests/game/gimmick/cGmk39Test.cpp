// The touch trigger: untouched it leaves the boss battle alone; once the player's body met it, it holds the
// state at 2 every frame for as long as it lives.

#include "game/gimmick/cGmk39.h"

#include "game/event/cEventBase.h"
#include "tests/game/gimmick/cGmkPlayerRoomFixture.h"
#include "tests/game/support/cTestActor.h"
#include "tests/game/support/cTestPlayer.h"

#include <gtest/gtest.h>

namespace
{
constexpr float kTriggerX = 200.0f;

class cGmk39Test : public cGmkPlayerRoomTest
{
protected:
    void SetUp() override
    {
        cGmkPlayerRoomTest::SetUp();
        cEventBase::setPlayerFactory(&cTestPlayer::create);
        ASSERT_TRUE(openRoom());
    }
};

TEST_F(cGmk39Test, OnceTouchedItHoldsTheStateAtTwoEveryFrame)
{
    cGmk39* trigger = place<cGmk39>({kTriggerX, kFloorY, 0.0f});
    auto* player = dynamic_cast<cTestPlayer*>(addPlayer(0, kTriggerX - 100.0f, kFloorY));
    ASSERT_NE(player, nullptr);
    step(10);
    EXPECT_FALSE(trigger->isTouched());
    EXPECT_EQ(bossState(), cEventBase::kBossIdle);
    EXPECT_EQ(trigger->getHitParams().paramId, cGmk39::kHitParamId);
    const int32_t vital = player->getVital();

    player->setPos({kTriggerX - 4.0f, kFloorY, 0.0f});
    ASSERT_TRUE(stepUntil([&] { return trigger->isTouched(); }, 5));
    step(1);
    EXPECT_EQ(bossState(), cEventBase::kBossStep2);
    EXPECT_EQ(player->getVital(), vital) << "a touch is no blow";

    // Walked away, the trigger still holds the state: anything else written is put back next frame.
    player->setPos({kTriggerX - 150.0f, kFloorY, 0.0f});
    for (const int32_t other : {cEventBase::kBossAppeared, cEventBase::kBossStep3, cEventBase::kBossFight})
    {
        setBossState(other);
        step(1);
        EXPECT_EQ(bossState(), cEventBase::kBossStep2) << other;
    }
}

TEST_F(cGmk39Test, OnlyThePlayerCountsAsATouchFromEitherSideOfTheRecord)
{
    cGmk39* trigger = place<cGmk39>({kTriggerX, kFloorY, 0.0f});
    auto* player = new cTestActor(cWork::kKindPlayer, 0);
    auto* enemy = new cTestActor();
    auto* shot = new cTestActor(cWork::kKindPlayerShot, 0);
    for (cTestActor* a : {player, enemy, shot})
    {
        a->setPos({kTriggerX, kFloorY, 0.0f});
        a->attachToLayer(6, nullptr, true);
    }
    step(1);
    EXPECT_TRUE(trigger->isAlwaysHit(cScriptedAttacker::makeRecord(*player, *trigger, true)));
    EXPECT_TRUE(trigger->isAlwaysHit(cScriptedAttacker::makeRecord(*trigger, *player, true)));
    EXPECT_FALSE(trigger->isAlwaysHit(cScriptedAttacker::makeRecord(*enemy, *trigger, true)));
    EXPECT_FALSE(trigger->isAlwaysHit(cScriptedAttacker::makeRecord(*shot, *trigger, true)));
    EXPECT_FALSE(trigger->isTouched());
    // Through the victim's hit flow, as the pass delivers it: the player's record touches, an enemy's not.
    cScriptedAttacker::deliver(*enemy, *trigger, true);
    EXPECT_FALSE(trigger->isTouched());
    cScriptedAttacker::deliver(*player, *trigger, true);
    EXPECT_TRUE(trigger->isTouched());
}
} // namespace

// The first stage's boss road with the game's own boss 1 and its arm: walking past the trigger line starts
// the boss's intro, and the arm flies in with its three coal lumps, feeds them to the boss and stands ready.

#include "game/event/cEvent01.h"
#include "game/event/cEvent01MapTask.h"

#include "game/boss/boss01/cBs01.h"
#include "game/boss/boss01/cEmBs01Arm.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sDataManager.h"
#include "game/player/cPlBase.h"
#include "game/scene/cSceneParams.h"
#include "tests/game/event/cStageOneEvent.h"
#include "tests/game/support/cRoomRunner.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
class cEvent01BossArmRoadTest : public cRoomRunner
{
protected:
    void SetUp() override {}
    void TearDown() override
    {
        stopGame();
        setEventFactory(nullptr);
    }

    cEvent01* stage() { return dynamic_cast<cEvent01*>(stageEvent()); }
    cPlBase* player() { return stage() != nullptr ? dynamic_cast<cPlBase*>(stage()->getPlayer()) : nullptr; }

    /// The boss the stage's placement made, while it lives.
    cBs01* boss()
    {
        for (const auto& child : context().getLayer(cBs01::kLayer)->getChildren())
        {
            if (auto* b = dynamic_cast<cBs01*>(child.get()); b != nullptr && !b->isEndRequested())
            {
                return b;
            }
        }
        return nullptr;
    }
    cEmBs01Arm* arm()
    {
        cBs01* b = boss();
        return b != nullptr ? b->getArm() : nullptr;
    }
    /// The arm's lumps now on the arm layer.
    std::vector<cEmBs01Arm*> lumps()
    {
        std::vector<cEmBs01Arm*> out;
        for (const auto& child : context().getLayer(cEmBs01Arm::kLayer)->getChildren())
        {
            auto* a = dynamic_cast<cEmBs01Arm*>(child.get());
            if (a != nullptr && !a->isEndRequested() && a->getKind() != cEmBs01Arm::kKindArm)
            {
                out.push_back(a);
            }
        }
        return out;
    }

    /// Journals the boss states, and the frame each flag of the intro's arm first comes up after the intro
    /// began (a flag already up then counts once it has gone down and up again).
    void watch()
    {
        afterEachFrame(
            [this]
            {
                if (stage() == nullptr)
                {
                    return;
                }
                if (mStates.empty() || mStates.back() != stage()->getBossState())
                {
                    mStates.push_back(stage()->getBossState());
                }
                if (mIntroFrame < 0 && stage()->getBossState() == cEventBase::kBossIntro)
                {
                    mIntroFrame = frame();
                    mIntroArm = arm();
                }
                cEmBs01Arm* a = mIntroArm.get();
                if (a == nullptr)
                {
                    return;
                }
                for (int32_t f = 0; f < cEmBs01Arm::kFlagCount; ++f)
                {
                    const bool up = a->isFlag(static_cast<cEmBs01Arm::Flag>(f));
                    if (up && !mWasUp[f] && frame() > mIntroFrame && mFirstUp.count(f) == 0)
                    {
                        mFirstUp[f] = frame();
                    }
                    mWasUp[f] = up;
                }
            });
    }

    int32_t firstUp(cEmBs01Arm::Flag f) const
    {
        const auto it = mFirstUp.find(f);
        return it != mFirstUp.end() ? it->second : -1;
    }

    std::vector<int32_t> mStates;
    std::map<int32_t, int32_t> mFirstUp;
    bool mWasUp[cEmBs01Arm::kFlagCount] = {};
    int32_t mIntroFrame = -1;
    IceWeakLink<cEmBs01Arm> mIntroArm;
};
} // namespace

TEST_F(cEvent01BossArmRoadTest, TheBossRoadStartsTheIntroAndTheRealArmFeedsTheBossWithALumpToStandOn)
{
    setEventFactory(&makeStageOneEvent);
    startGame({});
    startNewGame(0).setFlag(cEvent01::kFlagOpeningSeen);
    sDataManager::instance()->getSystemData()->setCurrentSlot(0);
    watch();
    ASSERT_TRUE(runUntil(
        [&] {
            return stage()->getPhase() == cEvent01::kPhasePlay &&
                   stage()->getStageState() == cEventBase::kStagePlay && player() != nullptr;
        },
        1500));
    step(2);
    // Into the boss's first room, past the trigger line.
    stage()->placePlayer({kPastTriggerX, kLowerFloorY + 8.0f, 0.0f}, 1.0f);
    ASSERT_TRUE(runUntil([&] { return boss() != nullptr && arm() != nullptr; }, 120))
        << "boss 1 and its arm are made as the camera nears the boss's room";
    ASSERT_TRUE(runUntil([&] { return mIntroFrame >= 0; }, 600));

    // The arm lands with its three lumps.
    ASSERT_TRUE(runUntil([&] { return arm() != nullptr && arm()->isFlag(cEmBs01Arm::kFlagLanded); }, 600))
        << "boss states seen " << mStates.size();
    step(1);
    std::vector<cEmBs01Arm*> coal = lumps();
    ASSERT_EQ(coal.size(), 3u);
    cEmBs01Arm* small = nullptr;
    for (cEmBs01Arm* l : coal)
    {
        small = l->getKind() == cEmBs01Arm::kKindCoalSmall ? l : small;
    }
    ASSERT_NE(small, nullptr);

    // A player put over the small lump stands on it (16 above the hand) and goes where it goes.
    cPlBase* rider = player();
    ASSERT_NE(rider, nullptr);
    rider->setPos({small->getPos().x, kLowerFloorY + 40.0f, 0.0f});
    rider->demoTargetX = small->getPos().x;
    step(1);
    ASSERT_TRUE(runUntil([&] { return rider->getPos().y < small->getPos().y + 16.5f; }, 60))
        << rider->getPos().y << " over " << small->getPos().y;
    step(2);
    EXPECT_TRUE(rider->isRidingPlatform());
    // On the lump's top, 16 above it, wherever the swing has taken it by now; and off the floor.
    EXPECT_FLOAT_EQ(rider->getPos().y, small->getPos().y + 16.0f);
    EXPECT_GT(rider->getPos().y, kLowerFloorY + 8.0f);

    // The feed runs through: landed, eating, the last lump eaten, retracted, and ready again as the
    // retraction ends; then the boss appears.
    ASSERT_TRUE(runUntil([&] { return firstUp(cEmBs01Arm::kFlagReady) >= 0; }, 2000));
    const int32_t landed = firstUp(cEmBs01Arm::kFlagLanded);
    const int32_t eating = firstUp(cEmBs01Arm::kFlagEating);
    const int32_t ateLast = firstUp(cEmBs01Arm::kFlagAteLast);
    const int32_t retracted = firstUp(cEmBs01Arm::kFlagRetracted);
    EXPECT_GT(landed, mIntroFrame);
    EXPECT_LT(landed, eating);
    EXPECT_LT(eating, ateLast);
    EXPECT_LT(ateLast, retracted);
    EXPECT_EQ(firstUp(cEmBs01Arm::kFlagReady), retracted);
    EXPECT_TRUE(lumps().empty()) << "every lump was eaten";
    ASSERT_TRUE(runUntil([&] { return mStates.back() == cEventBase::kBossAppeared ||
                                      mStates.back() == cEventBase::kBossFight; }, 1000))
        << "the boss appears once its feed is done";
}

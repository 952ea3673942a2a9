// The congratulations screen over the room runner's stage: only decide closes it, the banner's height by the
// boss rush, the result it writes with or without a record, and the boss rush's last stage end reaching it
// through the stage event.

#include "game/scene/cSceneCongratulations.h"

#include "game/event/cEventBase.h"
#include "game/framework/sApplication.h"
#include "game/scene/cSceneCongratulationsParams.h"
#include "game/sub/cSubBaseSeq.h"
#include "game/sub/cSubGuide.h"
#include "tests/game/scene/cStageScreenTestFixture.h"
#include "tests/game/support/cStageRoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
/// The scene beneath the title in the game (the start-up, which goes on to the title when it comes back).
constexpr int32_t kCongratulationsStartupId = 3;
constexpr int32_t kCongratulationsTitleId = 4;
/// Logical buttons that must not close the screen: jump, both attacks, action, start, select, cancel.
constexpr int32_t kCongratulationsIgnored[] = {4, 5, 6, 7, 8, 9, 11};

class cSceneCongratulationsTest : public cStageScreenTest
{
protected:
    void SetUp() override
    {
        cStageScreenTest::SetUp();
        scenes().put(cSceneCongratulations::kSceneId, &cSceneCongratulations::make);
    }

    /// Pushes the screen over the stage as the stage event does and runs until it waits for decide.
    cSceneCongratulations* open(cSceneParams* params)
    {
        auto* screen = pushOverStage<cSceneCongratulations>(cSceneCongratulations::kSceneId, params, false);
        EXPECT_NE(screen, nullptr);
        if (screen != nullptr)
        {
            EXPECT_TRUE(waitFadedIn(screen));
        }
        return screen;
    }
    bool waitFadedIn(const cSceneCongratulations* screen)
    {
        const bool ready = runUntil(
            [screen]
            {
                const cSubScreenList& pieces = screen->getSubScreens();
                return pieces.size() == 3 && !pieces.isFirstBusy() && !screen->getBanner()->busy &&
                       !manager()->isFading();
            },
            kFrameLimit);
        step(2);
        return ready;
    }

};

TEST_F(cSceneCongratulationsTest, OnlyDecideClosesItTheBannerStandsHigherOutsideTheBossRushAndTheResultIsZero)
{
    for (const bool bossRush : {true, false})
    {
        SCOPED_TRACE(bossRush ? "boss rush" : "outside the boss rush");
        sGameManager::instance()->setBossRush(bossRush, false, false);
        IceTSharedPointer<cSceneCongratulationsParams> params(new cSceneCongratulationsParams(-5));
        cSceneCongratulations* screen = open(params.get());
        ASSERT_NE(screen, nullptr);
        EXPECT_FLOAT_EQ(screen->getBanner()->getPosition().y,
                        bossRush ? 0.0f : cSceneCongratulations::kBannerY);
        EXPECT_EQ(screen->getBanner()->seq->getCurrentHash(), IceNameHash("Congratulations"));
        EXPECT_NE(screen->getGuide(), nullptr);
        EXPECT_EQ(sApplication::instance()->getBgmNumber(), cSceneCongratulations::kBgm);
        for (const int32_t button : kCongratulationsIgnored)
        {
            press(button);
        }
        step(10);
        EXPECT_EQ(manager()->getTopScene(), screen) << "no other button closes the screen";
        EXPECT_FALSE(screen->isDecided());
        EXPECT_EQ(params->result, -5) << "nothing is written before decide";
        press(cStageRoad::kDecide);
        EXPECT_EQ(countRecords(soundStarted(3, cSceneScreenBase::kSeDecide)), 1 + (bossRush ? 0 : 1));
        ASSERT_TRUE(waitTop(kStageSceneId));
        EXPECT_EQ(params->result, 0);
    }
}

TEST_F(cSceneCongratulationsTest, WithoutARecordOrWithAnotherKindItStillClosesAndWritesNothingElse)
{
    ASSERT_NE(open(nullptr), nullptr);
    press(cStageRoad::kDecide);
    ASSERT_TRUE(waitTop(kStageSceneId));

    IceTSharedPointer<cSceneGameOverParams> other(new cSceneGameOverParams(7));
    ASSERT_NE(open(other.get()), nullptr);
    press(cStageRoad::kDecide);
    ASSERT_TRUE(waitTop(kStageSceneId));
    EXPECT_EQ(other->result, 7);
}

TEST_F(cSceneCongratulationsTest, TheLastBossRushStageEndsThroughTheScreenAndLeavesWithTheTitle)
{
    // The stack of a boss rush: the start-up and the title ended beneath the hub's stage.
    for (int32_t id : {kCongratulationsStartupId, kCongratulationsTitleId})
    {
        scenes().put(id, [](cSceneManager* m, IceWndView* v, cSceneParams* p, cScene* parent) -> cScene*
                     { return new cPlainScene(m, v, p, parent); });
    }
    betweenFrames(
        []
        {
            cSceneManager* m = manager();
            (void)m->replace(kCongratulationsStartupId, nullptr, static_cast<int32_t>(m->getStack().size()));
            EXPECT_TRUE(m->push(kCongratulationsTitleId, nullptr, true, false));
            EXPECT_TRUE(m->push(kStageSceneId, nullptr, true, false));
            m->startFadeIn(0.0f);
        });
    ASSERT_NE(scene(), nullptr);
    scene()->publish();
    sTops.clear();
    sGameManager::instance()->setBossRush(true, false, false);
    sGameManager::instance()->setBossRushBossNumber(8);

    betweenFrames([this] { stageEvent()->startStageEndSeqFade(8, cEventBase::kWipeCount); });
    ASSERT_TRUE(waitTop(cSceneCongratulations::kSceneId));
    auto* screen = dynamic_cast<cSceneCongratulations*>(manager()->getTopScene());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitFadedIn(screen));
    EXPECT_FLOAT_EQ(screen->getBanner()->getPosition().y, 0.0f);
    press(cStageRoad::kDecide);
    ASSERT_TRUE(waitTop(kCongratulationsStartupId));
    // The screen pops itself back to the stage; its event then leaves with the title: the start-up beneath
    // comes back and goes on to the title.
    std::vector<int32_t> road;
    for (int32_t id : sTops)
    {
        if (road.empty() || road.back() != id)
        {
            road.push_back(id);
        }
    }
    EXPECT_EQ(road, (std::vector<int32_t>{cSceneCongratulations::kSceneId, kStageSceneId,
                                          kCongratulationsStartupId}));
    EXPECT_EQ(manager()->getStack().size(), 1u);
}
} // namespace

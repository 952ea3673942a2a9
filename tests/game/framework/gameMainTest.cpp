#include "game/framework/gameMain.h"

#include "game/framework/IceSAchievement.h"
#include "game/framework/sApplication.h"

#include "engine/platform/IceGameHooks.h"
#include "tests/game/support/cRoomRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> sSteps;

void noteStep(const char* name, bool created)
{
    sSteps.push_back(std::string(created ? "+" : "-") + name);
}

class gameMainTest : public cRoomRunner
{
protected:
    void SetUp() override
    {
        sSteps.clear();
        gameSetSingletonObserver(&noteStep);
        cRoomRunner::SetUp();
    }
    void TearDown() override
    {
        cRoomRunner::TearDown();
        gameSetSingletonObserver(nullptr);
    }
};

TEST_F(gameMainTest, TheFirstFrameCreatesTheSingletonsInOrderAndFinalizeDeletesThemAchievementsLast)
{
    EXPECT_EQ(sSteps, (std::vector<std::string>{"+IceSAchievement", "+sApplication", "+sDataManager",
                                                "+sGameManager", "+sParamInfo"}));
    EXPECT_NE(IceSAchievement::instance(), nullptr);
    ASSERT_NE(sApplication::instance(), nullptr);

    // A second start-up makes nothing new, but the application's second stage runs again.
    sApplication* app = sApplication::instance();
    app->getRand().seed(0);
    const uint32_t standardFirst = IceRand().random(0);
    gameInitialize();
    EXPECT_EQ(sApplication::instance(), app);
    EXPECT_EQ(sSteps.size(), 5u);
    EXPECT_NE(app->random(0), standardFirst) << "init reseeds from the clock";

    sSteps.clear();
    gameFinalize();
    EXPECT_EQ(sSteps, (std::vector<std::string>{"-sApplication", "-sDataManager", "-sGameManager",
                                                "-sParamInfo", "-IceSAchievement"}));
    EXPECT_EQ(sApplication::instance(), nullptr);
    EXPECT_EQ(IceSAchievement::instance(), nullptr);
    // The engine's shutdown calls it again and it finds nothing.
    gameFinalize();
    EXPECT_EQ(sSteps.size(), 5u);
}

TEST_F(gameMainTest, TheHooksReachTheGameIncludingTheMusicNumber)
{
    const IceGameHooks& hooks = IceGameHooks::get();
    EXPECT_EQ(hooks.bgmIndex(), sApplication::kNoBgm);
    sApplication::instance()->setBgmNumber(5);
    EXPECT_EQ(hooks.bgmIndex(), 5);
    hooks.setBgmIndex(-1);
    EXPECT_EQ(sApplication::instance()->getBgmNumber(), sApplication::kNoBgm);
    EXPECT_FALSE(hooks.isBgmPlaying());
    EXPECT_FALSE(hooks.requestAppClose());
    gameFinalize();
    EXPECT_EQ(hooks.bgmIndex(), sApplication::kNoBgm);
    EXPECT_FALSE(hooks.isBgmPlaying());
}
} // namespace

/*
 * Checks the game's start-up and shut-down entry points. A singleton observer logs each creation
 * and deletion, which shows the order in which the first frame creates the singletons and
 * gameFinalize deletes them. It also shows that repeating either call creates or deletes nothing
 * new. Other tests check that finalizing clears run-wide state (ambient flag, shared gimmick
 * timer, once-only log lines, the close box) and that the engine's hooks read and write the game's
 * music number.
 */
#include "game/framework/gameMain.h"

#include "game/enemy/cEmKit.h"
#include "game/event/cEvent05.h"
#include "game/framework/IceSAchievement.h"
#include "game/framework/cAppCloseConfirm.h"
#include "game/framework/cMissingData.h"
#include "game/framework/sApplication.h"
#include "game/gimmick/cGmk26.h"

#include "engine/platform/IceGameHooks.h"
#include "engine/render/IceMessageBox.h"
#include "tests/game/support/cRoomRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A plain global because the observer is a bare function pointer with no context.
std::vector<std::string> sSteps;

void noteStep(const char* name, bool created)
{
    // Each entry is "+" for a creation or "-" for a deletion, followed by the singleton's name.
    sSteps.push_back(std::string(created ? "+" : "-") + name);
}

class gameMainTest : public cRoomRunner
{
protected:
    void SetUp() override
    {
        sSteps.clear();
        // Installed before cRoomRunner::SetUp so that the creations during the first frame are
        // logged; it is removed only after TearDown.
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
    // The first value of a default IceRand; after gameInitialize the application's sequence must
    // differ from it, even though it was seeded with 0 first.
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

TEST_F(gameMainTest, FinalizeForgetsWhatTheRunKeptBesideTheSingletons)
{
    // What a run leaves behind: the stage-5 ambient played, lines said once, the quake gimmicks' shared
    // timer, a close box up (asked in English, so its words differ from the engine's own).
    cEvent05::playAmbient();
    ASSERT_TRUE(cEvent05::isAmbientPlayed());
    cGmk26::shared().rumbleTimer = 3.0f;
    cGmk26::shared().badLookLogged = 1;
    // Captures what the two reporters print. The first call prints and the second must print
    // nothing, because each reporter speaks once per run until gameFinalize resets it.
    const auto sayAgain = []
    {
        testing::internal::CaptureStderr();
        cMissingData::report("gameMainTest", "sprite set", "Gone.osb");
        cMissingData::logOnce("gameMainTest", "said once per run");
        return testing::internal::GetCapturedStderr();
    };
    (void)sayAgain();
    EXPECT_EQ(sayAgain(), "");
    const std::string engineYes = IceMessageBox::labelYes.getText();
    const std::string engineNo = IceMessageBox::labelNo.getText();
    sApplication::instance()->setLanguage(sApplication::kLanguageEnglish);
    // The game takes over the close request, so the hook answers false and the confirm box opens
    // on the next frame.
    EXPECT_FALSE(IceGameHooks::get().requestAppClose());
    step(1);
    ASSERT_TRUE(cAppCloseConfirm::isOpen());
    // The box's own words leave the engine's for its other boxes.
    EXPECT_EQ(IceMessageBox::labelYes.getText(), engineYes);
    EXPECT_EQ(IceMessageBox::labelNo.getText(), engineNo);

    gameFinalize();
    EXPECT_FALSE(cEvent05::isAmbientPlayed());
    // Finalize restores the shared timer to a default-constructed cShared's value.
    EXPECT_EQ(cGmk26::shared().rumbleTimer, cGmk26::cShared().rumbleTimer);
    EXPECT_EQ(cGmk26::shared().badLookLogged, 0);
    EXPECT_FALSE(cAppCloseConfirm::isOpen());
    const std::string said = sayAgain();
    EXPECT_NE(said.find("Gone.osb"), std::string::npos) << said;
    EXPECT_NE(said.find("said once per run"), std::string::npos) << said;
}

TEST_F(gameMainTest, TheHooksReachTheGameIncludingTheMusicNumber)
{
    const IceGameHooks& hooks = IceGameHooks::get();
    EXPECT_EQ(hooks.bgmIndex(), sApplication::kNoBgm);
    sApplication::instance()->setBgmNumber(5);
    EXPECT_EQ(hooks.bgmIndex(), 5);
    // Setting -1 through the hook stores kNoBgm in the application.
    hooks.setBgmIndex(-1);
    EXPECT_EQ(sApplication::instance()->getBgmNumber(), sApplication::kNoBgm);
    EXPECT_FALSE(hooks.isBgmPlaying());
    EXPECT_FALSE(hooks.requestAppClose());
    gameFinalize();
    EXPECT_EQ(hooks.bgmIndex(), sApplication::kNoBgm);
    EXPECT_FALSE(hooks.isBgmPlaying());
}
} // namespace

// The whole program through the eighth stage, the one road of the stage: slot 0 continued from the data set's
// play-through that has reached stage 8 (no member joined, none defeated), the stage map's fly-over, stage 8
// with the player put in the corridor west of the first boss room, the walk right over the trigger line into
// the first battle with the real boss 8 from its placement, kept short by the boss keeper (its vital lowered,
// its last blow landed by the keeper) through its entrance, fight and defeat, the tower's quake and its rise
// up the shaft, the second battle with the real boss 9 from its placement on the tower's top, kept short by
// the keeper the same way; the save's Torhaven is alone, so boss 9's death is the special one: he walks under
// it and cuts it in two with the finishing slash, charged and released by input. Then the ending the record
// earns (the true ending, played through with decide held so its story text runs fast) into scene 6, with
// the stage not coming back, and the whole staff roll, with no mode opened, to the auto-save and the title.
// In the play-through it goes on from the save stage 7's road left.

#include "game/event/cEvent08.h"
#include "game/event/cEvent08MapTask.h"

#include "game/boss/boss08/cBs08.h"
#include "game/boss/boss09/cBs09.h"
#include "game/framework/cWork.h"
#include "game/gimmick/cGmk34.h"
#include "game/player/cPlTorhaven.h"
#include "game/player/cPlWork.h"
#include "game/scene/cSceneAutoSave.h"
#include "game/scene/cSceneEpilogue.h"
#include "game/scene/cSceneStartup.h"
#include "tests/game/support/cBossKeeper.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cStageRoad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using namespace cStageRoad;

constexpr const char* kStageEightSave = "Stage08/GameData00.bin";
/// The play-through as the data set stores it: four lives, no score, stage 8, Corvia not joined.
const cSlot kStageEightSlot = {4, 0, 0, 8, false};
const cStage kStageEight = {cEvent08::kPhasePlay, {}};
/// Row 11's floor, a point of the corridor west of the first boss room.
constexpr float kFloorY = 2736.0f;
constexpr float kBeforeBossX = 2300.0f;
/// The credits, where the endings go, and the stage's own scene.
constexpr int32_t kCreditsScene = 6;
constexpr int32_t kStageScene = 9;
/// Frames of either battle's fight before the keeper lands the last blow.
constexpr int32_t kBossFightFrames = 30;
/// The whole road's frame limit: the measured run (10,944 frames: the credits came at about 6,400, the roll and
/// the save took about 4,500) with a margin; the true ending's own.
constexpr int32_t kRoadLimit = 12000;
constexpr int32_t kEndingLimit = 2400;

/// The last boss of type `Boss` the keeper looked at.
template <class Boss> IceWeakLink<Boss>& lastSeen()
{
    static IceWeakLink<Boss> link;
    return link;
}

/// A boss as the keeper knows it: its row; the boss itself as the work whose death counts, once its entrance
/// has shown it (its vital of the game type is set by then). Both bosses take enemy shots, the keeper's own
/// kind. Boss 9 waits unseen on the tower's top until its intro.
template <class Boss> cBossKeeper::cBoss keptOnceShown()
{
    cBossKeeper::cBoss boss;
    boss.row = Boss::typeRow();
    boss.counted = [](IceWorkBase& made) -> std::vector<cHitWork*>
    {
        auto* shown = dynamic_cast<Boss*>(&made);
        lastSeen<Boss>() = IceWeakLink<Boss>(shown);
        return shown != nullptr && shown->isVisible() && cWork::getBossState() >= cEventBase::kBossIntro
                   ? std::vector<cHitWork*>{shown}
                   : std::vector<cHitWork*>{};
    };
    return boss;
}

/// Boss 9, once the keeper has seen it made.
cBs09* bossNine()
{
    return lastSeen<cBs09>().get();
}

/// Torhaven, once he is the player.
cPlTorhaven* torhaven()
{
    return dynamic_cast<cPlTorhaven*>(cPlWork::getPlayerLink().get());
}

/// Torhaven alone, boss 9 dies by his finishing slash: once its moon charges, he walks under the boss, where
/// his attack becomes the slash's charge, and slashes once it is full.
void cutBossNine(cRoadRunner& road)
{
    road.waitUntil([] { return bossNine() != nullptr && bossNine()->getMoon() != nullptr; }, 600);
    road.waitUntil(
        [&road]
        {
            cBs09* boss = bossNine();
            cPlTorhaven* player = torhaven();
            if (boss == nullptr || player == nullptr)
            {
                return false;
            }
            const float dx = boss->getPos().x - player->getBodyCenter().x;
            const bool near = std::fabs(dx) < cBs09::kCutReach / 2.0f;
            road.inputNow(kRight, !near && dx > 0.0f ? cInputScript::cAction::kHold
                                                     : cInputScript::cAction::kRelease);
            road.inputNow(kLeft, !near && dx < 0.0f ? cInputScript::cAction::kHold
                                                    : cInputScript::cAction::kRelease);
            return near;
        },
        300);
    road.waitFrames(2);
    press(road, kAttack);
    road.waitUntil(
        []
        {
            cPlTorhaven* player = torhaven();
            return player != nullptr &&
                   player->getCurrentMotion() == cPlTorhaven::kMotionHashes[cPlTorhaven::kDemoChargeFull];
        },
        600);
    press(road, kAttack);
    road.waitUntil([] { return bossNine() != nullptr && bossNine()->hasFlag(cBs09::kFlagCut); }, 60);
}

bool towerRising()
{
    const auto* task = dynamic_cast<cEvent08MapTaskBoss*>(bossRoad());
    const auto* tower = task != nullptr ? dynamic_cast<const cGmk34*>(task->tower.get()) : nullptr;
    return tower != nullptr && tower->getMode() == 1;
}

TEST(cStageEightRoad, FromItsSaveThroughBothBattlesAndTheTowerToTheEndingAndTheCredits)
{
    cBossKeeper::setVital(3);
    cBossKeeper::setFinishAfter(kBossFightFrames);
    cRoadRunner road;
    // The kept bosses' rows, once the program has registered its own.
    road.call(
        []
        {
            const IceSetObjInfo kept[] = {cBossKeeper::keep(keptOnceShown<cBs08>()),
                                          cBossKeeper::keep(keptOnceShown<cBs09>())};
            EXPECT_TRUE(IceSSetEng::instance()->registerObjectTypes(cBossKeeper::gameRowsWith(kept)));
        });
    cSaveWatch saves(road);
    watchStage(road);
    int32_t ending = -2;

    stageAt(road, saves, kStageEightSave, kStageEightSlot, kStageEight, {kBeforeBossX, kFloorY, 0.0f});
    road.hold(kRight);
    road.waitUntil([] { return bossRoad() != nullptr && bossState() == cEventBase::kBossIntro; }, 600);
    road.release(kRight);
    waitForBossState(road, cEventBase::kBossDeathDemoDone, 1000);
    road.waitUntil(&towerRising, 600);
    waitForBossState(road, cEventBase::kBossIntro, 800);
    waitForBossState(road, cEventBase::kBossDying, 800);
    cutBossNine(road);
    waitForBossState(road, cEventBase::kBossDefeatHandled, 800);
    road.waitUntil(
        [&ending]
        {
            const auto* task = dynamic_cast<cEvent08MapTaskBoss*>(bossRoad());
            ending = task != nullptr ? task->getEndingStarted() : ending;
            return ending >= 0;
        },
        600);
    road.hold(kDecide);
    road.waitForScene(kCreditsScene, kEndingLimit);
    road.release(kDecide);
    std::shared_ptr<cGameData> cleared;
    creditsToTheTitle(road, saves, cleared);

    ASSERT_TRUE(runRoad(road, kRoadLimit));
    saves.verify();
    EXPECT_EQ(ending, 3) << "the save's record earns the true ending";
    const std::vector<int32_t> boss = watchedValues(road, "bossState");
    // Boss 8's 4 and 7 are answered with 5 and 8 within their frames; boss 9 dies (6), is defeated (7) and
    // ends its death scene.
    EXPECT_TRUE(inOrder(boss, {0, 1, 5, 8, 11, 0, 1, 4, 5, 6, 7, 8, 11})) << text(boss);
    EXPECT_TRUE(cBossKeeper::lowered());
    EXPECT_GE(cBossKeeper::blows(), 2) << "the keeper's blows land on both bosses";
    // The stage is left for good: once the credits came, it does not come back on top.
    bool credits = false;
    for (const cRoadRunner::cTopScene& top : road.trace())
    {
        credits = credits || top.id == kCreditsScene;
        EXPECT_FALSE(credits && top.id == kStageScene) << road.traceText();
    }
    EXPECT_TRUE(credits) << road.traceText();
    // The credits end with the auto-save and give the title back; a normal game has no epilogue.
    const std::vector<int32_t> tops = topIds(road);
    EXPECT_TRUE(inOrder(tops, {kCreditsScene, cSceneAutoSave::kSceneId, cSceneStartup::kTitleSceneId}))
        << road.traceText();
    EXPECT_FALSE(inOrder(tops, {kCreditsScene, cSceneEpilogue::kSceneId})) << road.traceText();
    ASSERT_NE(cleared, nullptr);
    EXPECT_TRUE(cleared->isFlag(cleared->getGameType())) << "the game type's clear flag";
    EXPECT_TRUE((cleared->getStageWord(8) >> cGameData::kStageCleared & 1u) != 0) << "stage 8 cleared";
    cBossKeeper::setVital(3);
}
} // namespace

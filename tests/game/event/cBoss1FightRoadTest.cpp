// The first stage's boss fought end to end in the whole program, headless on the OpenGL device: stage 1
// continued from a save that has seen the opening, the player put in the lower corridor before the boss
// road, and a scripted Torhaven that plays by input alone, with the game's own event, boss road, boss and
// seeded random numbers, so every run is the same run. A fight is long under the sanitisers: each road
// has its frame limit.

#include "game/event/cEvent01.h"

#include "game/boss/boss01/cBs01.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/sApplication.h"
#include "game/framework/sGameManager.h"
#include "game/player/cPlBase.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cBs01FightScript.h"
#include "tests/game/support/cShownWorks.h"
#include "tests/game/support/cStageOneRoad.h"
#include "tests/game/support/cStartPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
constexpr const char* kGameTypeOneSave = "GameTypeOneSeen/GameData00.bin";
/// Frames the fight may take from the walk into the boss road to the boss's removal, and the whole run.
constexpr int32_t kBossFightFrames = 20000;
constexpr int32_t kRunFrames = cStartPoint::kToStageFrames + kBossFightFrames;

using cStageOneRoad::stageOne;
using cStageOneRoad::stagePlayer;

/// What the start point had made of play.
struct cAtStart
{
    IceVector3 player;
    IceVector3 camera;
    bool onGround = false;
    bool counting = false;
    bool inputLocked = true;
    int32_t bossState = -1;
};

const IceVector3 kStart(cStartPoint::kBeforeGateX, cStartPoint::kLowerFloorY + cStartPoint::kAboveFloor, 0.0f);

/// Stage 1 from `save` (its save on the way read back as `stored`), the player put before the gate, what
/// the start point made of play kept in `at`.
void startBeforeTheGate(cRoadRunner& road, cStageOneRoad::cSaveWatch& saves, const char* save,
                        const cStageOneRoad::cSlot& stored, cAtStart& at)
{
    cStartPoint::stageOneAt(road, saves, save, stored, kStart);
    road.call(
        [&at]
        {
            cPlBase* player = stagePlayer();
            at.player = player->getPos();
            stageOne()->getCameraPosition(at.camera);
            at.onGround = player->isOnGround();
            at.counting = sGameManager::instance()->isCounting();
            at.inputLocked = sApplication::instance()->getCurrentScene()->getContext().isInputLock();
            at.bossState = stageOne()->getBossState();
        });
}

cRoadRunner::cOptions runOptions()
{
    cRoadRunner::cOptions options;
    options.frameLimit = kRunFrames;
    return options;
}

int32_t frameOf(const cFightScript& fight, int32_t state)
{
    for (const cFightScript::cState& s : fight.states())
    {
        if (s.state == state)
        {
            return s.frame;
        }
    }
    return -1;
}

} // namespace

TEST(cBoss1FightRoad, AScriptedTorhavenBeatsBossOneByInputAloneAndTheStageClears)
{
    const cEnglishLocale english;
    cRoadRunner road;
    cStageOneRoad::cSaveWatch saves(road);
    cAtStart at;
    startBeforeTheGate(road, saves, cStageOneRoad::kCasualSave, {255, 1, 0, 1, false}, at);
    cFightScript fight(road);
    fight.fightWithPicture(kBossFightFrames, &cFightScript::isArmLandedWithFireInAir, kBossFightFrames,
                           [](const cRoadRunner::cShot& shot)
                           {
                               const cBs01* boss = cShownWorks::findOnLayer<cBs01>(cBs01::kLayer);
                               cShownWorks::expectShown(
                                   {{"boss 1's body", boss}, {"boss 1's arm", boss != nullptr ? boss->getArm() : nullptr}},
                                   sApplication::instance()->getCameraPos(),
                                   [&](float x, float y) { return shot.screenRgb(x, y); }, "boss1-fight");
                           });

    const bool ran = road.run(runOptions());
    ASSERT_TRUE(ran) << fight.traceText();
    saves.verify();
    // The start point: on the lower corridor's floor where he was put, the camera with him, play running.
    EXPECT_NEAR(at.player.x, kStart.x, 1.0f);
    EXPECT_NEAR(at.player.y, cStartPoint::kLowerFloorY, 1.0f);
    EXPECT_TRUE(at.onGround);
    EXPECT_NEAR(at.camera.x, kStart.x, 400.0f);
    EXPECT_TRUE(at.counting);
    EXPECT_FALSE(at.inputLocked);
    EXPECT_EQ(at.bossState, cEventBase::kBossIdle);

    // The whole hand-shake, each value once and in order: the intro, the fight, the meltdown and the
    // defeat, the death scene and the soul, then the fellow scene's 12 after the stage clear.
    EXPECT_EQ(fight.stateValues(), (std::vector<int32_t>{0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12})) << fight.traceText();
    EXPECT_EQ(fight.headVitalAtStart(), 120);
    EXPECT_GT(fight.clearFrame(), frameOf(fight, cEventBase::kBossDeathDemoDone));
    EXPECT_LT(fight.clearFrame(), frameOf(fight, cEventBase::kBossFellowSelect));
    EXPECT_GE(fight.removedFrame(), frameOf(fight, cEventBase::kBossFellowSelect));
    EXPECT_LE(fight.removedFrame() - frameOf(fight, cEventBase::kBossFellowSelect), 2);
    EXPECT_GT(fight.lifeLost(), 0) << "the boss fights back";

    // The picture of the fight: the arm down on the floor, the fires in the air.
    ASSERT_GT(fight.pictureFrame(), frameOf(fight, cEventBase::kBossFight));
    const cRoadRunner::cShot* picture = nullptr;
    for (const cRoadRunner::cShot& shot : road.shots())
    {
        picture = shot.frame > fight.pictureFrame() && picture == nullptr ? &shot : picture;
    }
    ASSERT_NE(picture, nullptr);
    EXPECT_GT(picture->middleLitShare(), 0.2);
    (void)picture->keepFor("boss1-fight");
}

TEST(cBoss1FightRoad, InGameTypeOneTheHeadIsToughTheFiresBurnOnTheGroundAndTheBossWaitsAfterItsSoul)
{
    const cEnglishLocale english;
    cRoadRunner road;
    cStageOneRoad::cSaveWatch saves(road);
    cAtStart at;
    startBeforeTheGate(road, saves, kGameTypeOneSave, {4, 0, 0, 1, false}, at);
    cFightScript fight(road);
    fight.fight(kBossFightFrames);

    const bool ran = road.run(runOptions());
    ASSERT_TRUE(ran) << fight.traceText();
    saves.verify();
    EXPECT_EQ(fight.headVitalAtStart(), 160);
    EXPECT_GT(fight.groundFires(), 0) << "hard falling fires leave fires on the ground";
    EXPECT_GT(fight.longShells(), 0) << "the long shell follows the volcano";
    // 9, 10 and 11 come within one frame here; no fellow scene runs, so no 12: the boss lies idle after 11
    // and goes with the stage.
    const std::vector<int32_t> states = fight.stateValues();
    EXPECT_EQ(std::vector<int32_t>(states.begin(), states.begin() + 7),
              (std::vector<int32_t>{0, 1, 4, 5, 6, 7, 8}))
        << fight.traceText();
    EXPECT_EQ(std::count(states.begin(), states.end(), cEventBase::kBossFellowSelect), 0);
    EXPECT_GT(frameOf(fight, cEventBase::kBossDeathDemoDone), frameOf(fight, cEventBase::kBossDefeatHandled));
    EXPECT_GT(fight.clearFrame(), frameOf(fight, cEventBase::kBossDeathDemoDone));
    EXPECT_GT(fight.removedFrame(), fight.clearFrame());
}


// The first stage's boss fought end to end in the whole program, headless on the OpenGL device: stage 1
// continued from a save that has seen the opening, the player put in the lower corridor before the boss
// road, and a scripted Torhaven that plays by input alone.

#include "game/event/cEvent01.h"
#include "game/event/cEvent01MapTask.h"

#include "engine/world/IceScroll.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/sApplication.h"
#include "game/framework/sGameManager.h"
#include "game/player/cPlBase.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cStartPoint.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int32_t kRight = 1;
constexpr const char* kCasualSave = "Casual/GameData00.bin";

using cStartPoint::stageOne;
using cStartPoint::stagePlayer;

/// The task the stage's room grid gives the room under the camera.
IceTask* roomTask()
{
    const cEvent01* event = stageOne();
    IceScroll* scroll = event != nullptr ? event->getScroll() : nullptr;
    if (scroll == nullptr || scroll->getMapTaskLayers().empty())
    {
        return nullptr;
    }
    return scroll->getMapTaskLayers().front()->getCurrentTask();
}

/// What the start point had made of play.
struct cAtStart
{
    IceVector3 player;
    IceVector3 camera;
    bool onGround = false;
    bool counting = false;
    bool inputLocked = true;
    bool bossTask = false;
    int32_t bossState = -1;
};
} // namespace

TEST(cBoss1FightRoad, TheStartPointPutsThePlayerBeforeTheGateAndTheBossRoadSeesHimWalkIn)
{
    const cEnglishLocale english;
    cRoadRunner road;
    const IceVector3 start(cStartPoint::kBeforeGateX, cStartPoint::kLowerFloorY + cStartPoint::kAboveFloor, 0.0f);
    cStartPoint::stageOneAt(road, kCasualSave, start);
    cAtStart at;
    road.call(
        [&]
        {
            cPlBase* player = stagePlayer();
            at.player = player->getPos();
            stageOne()->getCameraPosition(at.camera);
            at.onGround = player->isOnGround();
            at.counting = sGameManager::instance()->isCounting();
            at.inputLocked = sApplication::instance()->getCurrentScene()->getContext().isInputLock();
            at.bossTask = dynamic_cast<cEvent01MapTaskBoss*>(roomTask()) != nullptr;
            at.bossState = stageOne()->getBossState();
        });
    // Walking right through the gate: the boss rooms' road takes him at its trigger line.
    road.hold(kRight);
    bool boardedTask = false;
    road.waitUntil(
        [&]
        {
            boardedTask = boardedTask || dynamic_cast<cEvent01MapTaskBoss*>(roomTask()) != nullptr;
            return stageOne()->getBossState() == cEventBase::kBossIntro;
        },
        600);
    road.release(kRight);

    cRoadRunner::cOptions options;
    options.frameLimit = cStartPoint::kToStageFrames + 800;
    ASSERT_TRUE(road.run(options));
    EXPECT_NEAR(at.player.x, start.x, 1.0f);
    EXPECT_NEAR(at.player.y, cStartPoint::kLowerFloorY, 1.0f) << "he stands on the lower corridor's floor";
    EXPECT_TRUE(at.onGround);
    EXPECT_NEAR(at.camera.x, start.x, 400.0f) << "the camera went with him";
    EXPECT_LT(at.camera.y, 600.0f);
    EXPECT_TRUE(at.counting);
    EXPECT_FALSE(at.inputLocked);
    EXPECT_EQ(at.bossState, cEventBase::kBossIdle);
    EXPECT_TRUE(at.bossTask || boardedTask) << "the boss rooms' road is made as the camera nears them";
}

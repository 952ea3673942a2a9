// The whole program from its first start to the first stage: a new game, the stage built, its banner, the
// HUD, and a walk along the upper corridor with the rooms and the camera traced.

#include "game/event/cEvent01.h"

#include "engine/world/IceScroll.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cSystemData.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/hud/cHudStage.h"
#include "game/hud/cHudStart.h"
#include "game/player/cPlBase.h"
#include "game/scene/cSceneParams.h"
#include "game/scene/cSceneStage.h"
#include "game/scene/cSceneStartup.h"
#include "game/sub/cSubMessage.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cStageOneRoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
using cStageOneRoad::cTestCharacters;
using cStageOneRoad::stageOne;
using cStageOneRoad::stagePlayer;

/// The logical button that walks right.
constexpr int32_t kRightButton = 1;
/// The first stage's rooms, pixels.
constexpr float kRoadRoomWidth = 400.0f;
constexpr float kRoadRoomHeight = 240.0f;
/// The walk ends in this room column of the upper corridor.
constexpr int32_t kWalkEndColumn = 5;
constexpr int32_t kUpperCorridorRow = 7;

} // namespace

TEST(cEvent01Road, ANewGameReachesTheFirstStageItsBannerAndHudAndWalksTheUpperCorridor)
{
    const cTestCharacters characters;
    cRoadRunner road;
    road.passFirstStart();
    road.waitForScene(cSceneStartup::kTitleSceneId, 400);
    // A new game in slot 0, as the title's menu starts it.
    road.call(
        []
        {
            sDataManager* data = sDataManager::instance();
            data->getSystemData()->setCurrentSlot(0);
            cGameData* record = data->getGameData(0);
            record->startNewGame(0, 0);
            record->setFlag(cEvent01::kFlagOpeningSeen);
            sGameManager::instance()->setGameData(record);
            cSceneManager* manager = sApplication::instance()->getMainSceneManager();
            (void)manager->replace(cSceneStage::kSceneId, cSceneStageParams::forStory(1),
                                   static_cast<int32_t>(manager->getStack().size()));
        });
    road.waitForScene(cSceneStage::kSceneId);

    bool bannerSeen = false;
    road.waitUntil(
        [&]
        {
            const cEvent01* event = stageOne();
            if (event == nullptr)
            {
                return false;
            }
            const cScene* scene = sApplication::instance()->getCurrentScene();
            for (const auto& child : scene->getContext().getLayer(cHudStart::kSceneLayer)->getChildren())
            {
                bannerSeen = bannerSeen || dynamic_cast<cHudStart*>(child.get()) != nullptr;
            }
            return event->getPhase() == cEvent01::kPhasePlay &&
                   event->getStageState() == cEventBase::kStagePlay;
        },
        1200);
    road.shoot();

    bool hudComplete = false;
    int32_t pendingAtPlay = -1;
    road.call(
        [&]
        {
            const cEvent01* event = stageOne();
            const auto* hud = dynamic_cast<const cHudStage*>(event->getHud());
            pendingAtPlay = event->getPendingSetLayers();
            hudComplete = hud != nullptr && hud->getLifeGauge() != nullptr &&
                          hud->getLivesDigits() != nullptr && hud->getScoreDigits() != nullptr &&
                          hud->getPartyIcon(0) != nullptr;
        });

    road.watch("room.column",
               []
               {
                   cPlBase* player = stagePlayer();
                   return player != nullptr ? std::trunc(player->getPos().x / kRoadRoomWidth) : -1.0;
               });
    road.watch("room.row",
               []
               {
                   cPlBase* player = stagePlayer();
                   return player != nullptr ? std::trunc(player->getPos().y / kRoadRoomHeight) : -1.0;
               });
    road.watch("camera.room",
               []
               {
                   const cScene* scene = sApplication::instance()->getCurrentScene();
                   const cTaskCamera* camera = scene != nullptr ? scene->getCamera() : nullptr;
                   return camera != nullptr ? std::trunc(camera->getPosition().x / kRoadRoomWidth) : -1.0;
               });
    road.watch("area",
               []
               {
                   cPlBase* player = stagePlayer();
                   return player != nullptr ? cTaskCamera::areaCodeAt(player->getPos()) : -1.0;
               });
    road.hold(kRightButton);
    road.waitUntil(
        []
        {
            cPlBase* player = stagePlayer();
            return player != nullptr &&
                   player->getPos().x >= kWalkEndColumn * kRoadRoomWidth + kRoadRoomWidth / 2.0f;
        },
        2200);
    road.release(kRightButton);
    road.shoot();
    road.waitFrames(2);

    ASSERT_TRUE(road.runWithin(4000));
    EXPECT_TRUE(bannerSeen);
    EXPECT_TRUE(hudComplete);
    EXPECT_EQ(pendingAtPlay, 0);
    ASSERT_NE(road.findShot(cSceneStage::kSceneId), nullptr);

    // The walk went through the corridor's rooms one after the other, on its row and in its area, and the
    // camera came along room by room.
    std::vector<int32_t> columns;
    std::vector<int32_t> cameraRooms;
    bool leftTheRow = false;
    bool leftTheArea = false;
    for (const std::string& line : road.records())
    {
        const auto value = [&line] { return std::stoi(line.substr(line.find('=') + 1)); };
        if (line.find(" room.column = ") != std::string::npos)
        {
            columns.push_back(value());
        }
        else if (line.find(" camera.room = ") != std::string::npos)
        {
            cameraRooms.push_back(value());
        }
        else if (line.find(" room.row = ") != std::string::npos)
        {
            leftTheRow = leftTheRow || (value() != -1 && value() != kUpperCorridorRow);
        }
        else if (line.find(" area = ") != std::string::npos)
        {
            leftTheArea = leftTheArea || (value() != -1 && value() != 1);
        }
    }
    std::vector<int32_t> expected;
    for (int32_t c = 1; c <= kWalkEndColumn; ++c)
    {
        expected.push_back(c);
    }
    // The first line is the player's start; earlier ones (no player yet) read -1.
    columns.erase(std::remove(columns.begin(), columns.end(), -1), columns.end());
    EXPECT_EQ(columns, expected);
    EXPECT_FALSE(leftTheRow);
    EXPECT_FALSE(leftTheArea);
    cameraRooms.erase(std::remove(cameraRooms.begin(), cameraRooms.end(), -1), cameraRooms.end());
    ASSERT_FALSE(cameraRooms.empty());
    EXPECT_GE(cameraRooms.back(), kWalkEndColumn - 1);
    EXPECT_TRUE(std::is_sorted(cameraRooms.begin(), cameraRooms.end()));
}

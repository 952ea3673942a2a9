// Stage 1's data set against the points its event and road use: every point lies, through the scroll map's
// room size, in a room whose map-task code the road needs there (the room under the camera, which is what
// picks the task), and where the player is put it lands on floor. The placements the road relies on (the
// ride, boss 1, the recruitable, the checkpoint before the boss rooms, the boss rush's start) are read from
// the stage's own placement file, each in a set layer that lists its type, and each type is one the game's
// object table makes.

#include "game/event/cEvent01.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceResSetData.h"
#include "engine/world/IceSScrollEng.h"
#include "engine/world/IceSSetEng.h"
#include "engine/world/IceScroll.h"
#include "game/boss/boss01/cBs01.h"
#include "game/enemy/cEmDemo.h"
#include "game/event/cEvent01MapTask.h"
#include "game/framework/cObjectTypes.h"
#include "game/framework/cScene.h"
#include "game/framework/cTaskCamera.h"
#include "game/gimmick/cGmk28.h"
#include "game/gimmick/cGmk50.h"
#include "tests/game/event/cStageDataFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace
{
constexpr uint8_t kCodeShaft = 0x10;
constexpr uint8_t kCodePlain = 0x00;

/// Where a row's point comes from.
enum class cKind
{
    /// The coordinates of the row; a coordinate below 0 is a room offset, resolved below.
    kPoint,
    /// A named position of the placement file.
    kMarker,
    /// The one placement of `type` in set layer `layer` (x, y of the row bound where it may lie).
    kPlacement,
};

/// How the point relates to the floor.
enum class cFloor
{
    kAny,
    /// The player is put here: the point is clear of rock and the floor lies at most one chip below.
    kPlayer,
};

struct cSpot
{
    const char* what;
    cKind from;
    float x;
    float y;
    /// The map-task code of the room under the camera when the player stands there.
    uint8_t code;
    cFloor floor;
    /// Whether the point shares the camera area of the boss road's trigger.
    bool bossArea;
    const char* name = nullptr;
    uint32_t type = 0;
    const char* layer = nullptr;
    /// For placements: the x range it must lie in.
    float minX = 0.0f;
    float maxX = 0.0f;
};

/// The lower corridor's floor and the boss road's trigger line.
constexpr float kLowerY = 272.0f;
constexpr float kTriggerX = 3490.0f;

class cStageOneDataTest : public cStageDataFixture
{
protected:
    /// The stage's map-task code of the room holding (x, y), as the scroll map finds it.
    uint8_t codeAt(float x, float y) const
    {
        return cStageDataFixture::codeAt(cEvent01::kMapTaskCodes, cEvent01::kRoomColumns, cEvent01::kRoomRows,
                                         x, y);
    }
};

TEST_F(cStageOneDataTest, EveryPointOfTheRoadLiesInARoomOfItsCodeAndThePlayerLandsOnFloor)
{
    registerTypes({});
    ASSERT_TRUE(loadRoom("Patch:map01.stb", "map01.scb"));
    ASSERT_NE(scroll(), nullptr);
    ASSERT_NE(setData(), nullptr);
    const float w = roomWidth();
    // The scripted walks end this far right of the left edge of the room the player is in.
    const auto walkEnd = [w](float from, float offset) { return std::trunc(from / w) * w + offset; };
    const float boardingWalk = walkEnd(cEvent01MapTaskBoarding::kBoardX, cEvent01MapTaskBoarding::kDeckWalk);

    const cSpot rows[] = {
        {"the opening's hidden player", cKind::kPoint, 568.0f, 1232.0f, kCodeShaft, cFloor::kPlayer, false},
        {"the opening's end and its skip", cKind::kPoint, 496.0f, 1712.0f, kCodeShaft, cFloor::kPlayer,
         false},
        {"the start marker", cKind::kMarker, 496.0f, 1712.0f, kCodeShaft, cFloor::kPlayer, false, "Start0"},
        {"the boarding line", cKind::kPoint, cEvent01MapTaskBoarding::kBoardX,
         cEvent01MapTaskBoarding::kBoardY, cEvent01::kCodeBoarding, cFloor::kAny, false},
        {"the boarding walk's end, on the ride's deck", cKind::kPoint, boardingWalk,
         cEvent01MapTaskBoarding::kBoardY, cEvent01::kCodeBoarding, cFloor::kAny, false},
        {"the ride", cKind::kPlacement, 0.0f, 0.0f, cEvent01::kCodeBoarding, cFloor::kAny, false, nullptr,
         cGmk28::kType, "Layer2", cEvent01MapTaskBoarding::kBoardX, cGmk28::kEndX},
        {"the ride's end", cKind::kPoint, cGmk28::kEndX, cEvent01MapTaskBoarding::kBoardY,
         cEvent01::kCodeBoarding, cFloor::kAny, false},
        {"the landing in the lower corridor", cKind::kPoint, cEvent01MapTaskBoarding::kArrivalX,
         cEvent01MapTaskBoarding::kArrivalY, cEvent01::kCodeBoarding, cFloor::kPlayer, false},
        {"the checkpoint before the boss rooms", cKind::kPlacement, 0.0f, 0.0f, kCodePlain, cFloor::kPlayer,
         false, nullptr, cGmk50::kType, "Layer3", 848.0f, 3456.0f},
        {"the trigger line", cKind::kPoint, kTriggerX, kLowerY, cEvent01::kCodeBoss, cFloor::kPlayer, true},
        {"the first walk's end", cKind::kPoint, walkEnd(kTriggerX, 336.0f), kLowerY, cEvent01::kCodeBoss,
         cFloor::kPlayer, true},
        {"the second walk's end", cKind::kPoint, walkEnd(kTriggerX, 480.0f), kLowerY, cEvent01::kCodeBoss,
         cFloor::kPlayer, true},
        {"the no-return line", cKind::kPoint, cEvent01::kNoReturnX + 1.0f, kLowerY, cEvent01::kCodeBoss,
         cFloor::kPlayer, true},
        {"boss 1", cKind::kPlacement, 0.0f, 0.0f, cEvent01::kCodeBoss, cFloor::kPlayer, true, nullptr,
         cBs01::kType, "Layer3", kTriggerX - w, kTriggerX + w},
        {"the boss rush's start", cKind::kMarker, 0.0f, 0.0f, cEvent01::kCodeBoss, cFloor::kPlayer, true,
         "BossRushStart0"},
        {"the fellow scene's stand", cKind::kPoint, 4544.0f, 288.0f, cEvent01::kCodeBoss, cFloor::kPlayer,
         true},
        {"the recruitable", cKind::kPlacement, 0.0f, 0.0f, cEvent01::kCodeBoss, cFloor::kPlayer, true,
         nullptr, cEmDemoA::kType, "Layer3", 4544.0f, 4764.0f},
        {"the walk-off's start", cKind::kPoint, 4432.0f, 288.0f, cEvent01::kCodeBoss, cFloor::kPlayer, true},
        {"the exit line", cKind::kPoint, 4764.0f, kLowerY, cEvent01::kCodeBoss, cFloor::kPlayer, true},
        {"the walk-off's end", cKind::kPoint, walkEnd(4764.0f, 432.0f), kLowerY, cEvent01::kCodeBoss,
         cFloor::kPlayer, true},
    };

    const IceVector3 triggerCamera = cameraOver(kTriggerX, kLowerY);
    const uint8_t bossArea = cTaskCamera::areaCodeAt(triggerCamera);
    for (const cSpot& row : rows)
    {
        SCOPED_TRACE(row.what);
        float x = row.x;
        float y = row.y;
        if (row.from == cKind::kMarker)
        {
            const auto marker = setData()->findNamedEntry(row.name);
            if (!marker.has_value())
            {
                ADD_FAILURE() << "no position " << row.name;
                continue;
            }
            x = marker->x;
            y = marker->y;
            if (row.x != 0.0f)
            {
                EXPECT_FLOAT_EQ(x, row.x);
                EXPECT_FLOAT_EQ(y, row.y);
            }
            if (std::strcmp(row.name, "BossRushStart0") == 0)
            {
                EXPECT_GE(x, kTriggerX) << "past the trigger line";
            }
        }
        else if (row.from == cKind::kPlacement)
        {
            EXPECT_TRUE(registered(row.type)) << "the object table makes the type";
            const cFound found = find(row.layer, row.type);
            EXPECT_TRUE(found.listed) << "the layer lists the type, so its sprite set is loaded with it";
            if (found.placements.size() != 1)
            {
                ADD_FAILURE() << "placed " << found.placements.size() << " times in " << row.layer;
                continue;
            }
            x = found.placements[0].x;
            y = found.placements[0].y;
            EXPECT_GE(x, row.minX);
            EXPECT_LE(x, row.maxX);
            // Every room loads the layer with this number in one of its set-layer slots.
            const int32_t column = static_cast<int32_t>(x / w);
            const int32_t roomRow = static_cast<int32_t>(y / roomHeight());
            const size_t cell = static_cast<size_t>(roomRow * cEvent01::kRoomColumns + column);
            bool loaded = false;
            for (const cEvent01::RoomGrid& slot : cEvent01::kSetLayerNumbers)
            {
                loaded = loaded || "Layer" + std::to_string(slot[cell]) == row.layer;
            }
            EXPECT_TRUE(loaded) << "the room's set-layer slots load " << row.layer;
        }
        const IceVector3 camera = cameraOver(x, y);
        EXPECT_EQ(static_cast<int>(codeAt(camera.x, camera.y)), static_cast<int>(row.code))
            << "at (" << x << ", " << y << "), camera at (" << camera.x << ", " << camera.y << ")";
        if (row.floor == cFloor::kPlayer)
        {
            const std::optional<float> drop = dropToFloor(x, y);
            EXPECT_TRUE(drop.has_value() && *drop <= kChip)
                << "no floor within a chip under (" << x << ", " << y << ")";
        }
        if (row.bossArea)
        {
            EXPECT_EQ(static_cast<int>(cTaskCamera::areaCodeAt(camera)), static_cast<int>(bossArea))
                << "one camera area from the trigger to the walk-off";
        }
    }
}
} // namespace

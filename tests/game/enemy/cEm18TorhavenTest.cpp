// The leaper's area controller against the real Torhaven: he crosses a row of pits with the camera following
// him, the set layer makes the controller, its leaper rises at him out of the scrolling view, and the
// controller stays placed for as long as he is inside its box.

#include "game/enemy/cEm18.h"

#include "game/framework/cScene.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/sApplication.h"
#include "tests/game/player/cTorhavenRoomTest.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{
/// Frame limit: the measured run (491 frames to the box's east end) with a margin.
constexpr int32_t kEm18TorhavenLimit = 600;
/// The floor's top; the pits' columns (two chips each) and the box's corners.
constexpr float kEm18TorhavenFloor = 32.0f;
constexpr std::array<int32_t, 4> kEm18TorhavenPits = {16, 24, 40, 48};
constexpr float kEm18TorhavenBoxLeft = 224.0f;
constexpr float kEm18TorhavenBoxRight = 832.0f;
constexpr float kEm18TorhavenLeaperX = 528.0f;

class cEm18TorhavenTest : public cTorhavenRoomTest
{
protected:
    void SetUp() override
    {
        cTorhavenRoomTest::SetUp();
        const std::vector<IceSetObjInfo> rows = {cEm18::typeRow()};
        registerTypes(rows);
        // A built room's set layer preloads nothing (its file lists no types): the test loads the set.
        betweenFrames([&] { mSprites.emplace_back(new IceResUpdaterLoadOSB(cEm18::kPreload, false)); });
        ASSERT_EQ(mSprites.back()->failed(), 0);
    }

    /// 60 chips wide, 15 high: a floor two chips deep whose pits end in pit chips.
    static cRoom pitRoom()
    {
        cRoom room;
        room.rows.assign(13, std::string(60, '.'));
        std::string floor(60, '#');
        std::string bottom(60, '#');
        for (const int32_t column : kEm18TorhavenPits)
        {
            floor.replace(static_cast<size_t>(column), 2, "..");
            bottom.replace(static_cast<size_t>(column), 2, std::string(2, kPitTile));
        }
        room.rows.push_back(floor);
        room.rows.push_back(bottom);
        // The controller (flags 11: the leaper's flags 5, the leap resting 80 px below the view's top), its
        // leaper every 120 frames, its box p2 1.
        room.placements.push_back({cEm18::kType, kEm18TorhavenLeaperX, kEm18TorhavenFloor, 11, 120, 1, 0});
        room.positions = {{"cEm18_LT_1", kEm18TorhavenBoxLeft, 200.0f},
                          {"cEm18_RB_1", kEm18TorhavenBoxRight, kEm18TorhavenFloor}};
        return room;
    }

    template <class T> T* placed()
    {
        for (const auto& child : context().getLayer(cEm18::kLayer)->getChildren())
        {
            if (auto* w = dynamic_cast<T*>(child.get()); w != nullptr && !w->isEndRequested())
            {
                return w;
            }
        }
        return nullptr;
    }
};

TEST_F(cEm18TorhavenTest, CrossingARowOfPitsHeMeetsTheLeaperRisingWithTheScrollingView)
{
    ASSERT_TRUE(buildRoom(pitRoom()));
    cPlTorhaven* player = torhaven(200.0f, kEm18TorhavenFloor);
    ASSERT_NE(player, nullptr);
    cTaskCamera* camera = scene()->getCamera();
    ASSERT_NE(camera, nullptr);
    camera->setFollowed(player);
    camera->setPosition(player->getPos() + camera->getFollowOffset(), false);
    step(1);
    const float cameraStart = sApplication::instance()->getCameraPos().x;

    hold(kRight);
    int32_t frames = 0;
    int32_t jumps = 0;
    bool seenInBox = false;
    float madeAt = -1.0f;
    int32_t leaps = 0;
    float lastTimer = 0.0f;
    bool risenNearHim = false;
    for (; frames < kEm18TorhavenLimit && player->getPos().x < kEm18TorhavenBoxRight + 16.0f; ++frames)
    {
        const float x = player->getPos().x;
        // A jump from a chip before each pit's edge.
        for (const int32_t column : kEm18TorhavenPits)
        {
            const float edge = static_cast<float>(column) * kChip;
            if (x > edge - 20.0f && x < edge - 12.0f && player->isOnGround())
            {
                press(kJump);
                ++jumps;
            }
        }
        step(1);
        ASSERT_GT(player->getVital(), 0) << "he fell at " << player->getPos().x << " after " << frames;
        const bool inBox = player->getCenterPos().x > kEm18TorhavenBoxLeft + 8.0f &&
                           player->getCenterPos().x < kEm18TorhavenBoxRight - 8.0f;
        cEm18Controller* controller = placed<cEm18Controller>();
        // The set layer makes the controller as the view nears its placement, and from then on keeps it,
        // clamped to him, and its leaper while he is in the box.
        const bool firstFrame = madeAt < 0.0f && controller != nullptr;
        madeAt = firstFrame ? x : madeAt;
        if (inBox && madeAt >= 0.0f && !firstFrame)
        {
            seenInBox = true;
            ASSERT_NE(controller, nullptr) << "at " << player->getPos().x;
            EXPECT_NEAR(controller->getLocalMatrix().getTranslation().x, player->getCenterPos().x, 0.01f);
            ASSERT_NE(controller->getEnemy(), nullptr);
            cEm18* leaper = controller->getEnemy();
            const float cameraY = sApplication::instance()->getCameraPos().y;
            // A leap starts below the view as it stands then, 80 px under its bottom edge.
            if (leaper->getLeapTimer() > lastTimer)
            {
                ++leaps;
                EXPECT_NEAR(leaper->getPos().y, cameraY - 120.0f - 80.0f, 1.0f);
            }
            lastTimer = leaper->getLeapTimer();
            // It rises past his feet on screen, near him on x.
            if (leaper->isVisible() && leaper->getPos().y > player->getPos().y &&
                std::fabs(leaper->getPos().x - player->getPos().x) < 160.0f)
            {
                risenNearHim = true;
            }
        }
    }
    release(kRight);
    EXPECT_TRUE(seenInBox);
    EXPECT_LT(madeAt, kEm18TorhavenLeaperX - 200.0f) << "made as it came into the view's margin";
    EXPECT_GE(jumps, static_cast<int32_t>(kEm18TorhavenPits.size()));
    EXPECT_GT(player->getPos().x, kEm18TorhavenBoxRight) << "crossed within " << frames;
    EXPECT_GT(sApplication::instance()->getCameraPos().x, cameraStart + 200.0f) << "the view scrolled";
    EXPECT_GE(leaps, 1);
    EXPECT_TRUE(risenNearHim);
}
} // namespace


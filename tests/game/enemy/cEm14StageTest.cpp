// The swoopers and leapers where the data set places them: stage 4's first room hangs one swooper of each
// window, and stage 5's controller, made by the set layer from the stage's own file, keeps a live leaper.

#include "game/enemy/cEm14.h"
#include "game/enemy/cEm18.h"

#include "tests/game/support/cRoomRunner.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
constexpr float kEm14StageFloor = 1712.0f;
/// The set layer loads one type's sprite sets a frame before it places anything: frames to wait, with a margin.
constexpr int32_t kEm14StageWait = 60;

class cEm14StageTest : public cRoomRunner
{
protected:
    /// Stage `n`'s placements and map with the stand-in player at (x, floor) and the camera over `viewX`.
    bool stage(int32_t n, float x, float viewX)
    {
        registerTypes({});
        (void)standInPlayer(x, kEm14StageFloor);
        lookAt(viewX, kEm14StageFloor + 64.0f);
        const std::string name = "map0" + std::to_string(n);
        return loadRoom("Patch:" + name + ".stb", name + ".scb");
    }
};

TEST_F(cEm14StageTest, StageFoursFirstRoomHangsASwooperOfEachWindow)
{
    // The player at the start, the view over the room's middle, all six placements in it.
    ASSERT_TRUE(stage(4, 100.0f, 220.0f));
    ASSERT_TRUE(runUntil([&] { return live<cEm14>(cEm14::kLayer).size() >= 6; }, kEm14StageWait));
    step(2);
    std::set<uint32_t> flags;
    for (cEm14* e : live<cEm14>(cEm14::kLayer))
    {
        EXPECT_TRUE(e->isHanging()) << "flags " << e->getFlags();
        flags.insert(e->getFlags());
    }
    EXPECT_EQ(flags, (std::set<uint32_t>{0, 1, 2, 3, 4, 5}));
}

TEST_F(cEm14StageTest, StageFivesControllerKeepsALeaperThatLeaps)
{
    // The view over the controller (x 3500) and the plain leapers of flags 2 and 4 (x 3060 and 3220).
    ASSERT_TRUE(stage(5, 3280.0f, 3280.0f));
    ASSERT_TRUE(runUntil([&] { return !live<cEm18Controller>(cEm14::kLayer).empty(); }, kEm14StageWait));
    cEm18Controller* controller = live<cEm18Controller>(cEm14::kLayer).front();
    ASSERT_NE(controller->getEnemy(), nullptr);
    IceTSharedPointer<cEm18> leaper(controller->getEnemy());
    // Its sprite set came with the stage's own type list: it leaps, and stays.
    ASSERT_TRUE(runUntil([&] { return leaper->getLeapTimer() > 0.0f; }, 30));
    step(60);
    EXPECT_FALSE(leaper->isEndRequested());
    EXPECT_EQ(live<cEm18>(cEm14::kLayer).size(), 3u) << "the controller's and two plain leapers";
}
} // namespace

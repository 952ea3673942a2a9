// The charging and step walkers where the data set places them in stage 5: the set layer makes the three
// charging walkers of room (3, 7), the step walkers of rooms (4, 7) and (5, 7) and the step walkers'
// generator as the view comes near them; the charging walkers' generator over the raised floor of room
// (2, 7) sends them out; the step walker of room (15, 7) stands on the deck of the ride lift over the pit.

#include "game/enemy/cEm02.h"
#include "game/enemy/cEm03.h"
#include "game/enemy/cGntWork.h"
#include "game/gimmick/cGmk03.h"

#include "tests/game/support/cRoomRunner.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr float kEm02StageFloor = 1712.0f;
/// The set layer loads one type's sprite sets a frame before it places anything: frames to wait, with a margin.
constexpr int32_t kEm02StageWait = 60;

class cEm02StageTest : public cRoomRunner
{
protected:
    /// Stage 5's placements and map with the stand-in player at (x, floor) and the camera on him.
    bool stageFive(float x)
    {
        registerTypes({});
        (void)standInPlayer(x, kEm02StageFloor);
        lookAt(x, kEm02StageFloor + 64.0f);
        return loadRoom("Patch:map05.stb", "map05.scb");
    }

    /// Where the live works of class T under `layer` stand.
    template <class T> std::vector<IceVector3> standing(int32_t layer)
    {
        std::vector<IceVector3> out;
        for (T* w : live<T>(layer))
        {
            out.push_back(w->getLocalMatrix().getTranslation());
        }
        return out;
    }
};

TEST_F(cEm02StageTest, StageFivePlacesItsChargingWalkersStepWalkersAndTheirGenerator)
{
    ASSERT_TRUE(stageFive(1400.0f));
    // Room (3, 7): the walkers of flags 0, 1 and 2 on the floor at x 1260, 1480 and 1560.
    ASSERT_TRUE(runUntil([&] { return standing<cEm02>(cEm02::kLayer).size() >= 3; }, kEm02StageWait));
    for (const IceVector3& at : standing<cEm02>(cEm02::kLayer))
    {
        EXPECT_FLOAT_EQ(at.y, kEm02StageFloor);
        EXPECT_TRUE(at.x == 1260.0f || at.x == 1480.0f || at.x == 1560.0f) << at.x;
    }
    // Room (4, 7): the walker on the ledge over the path (its top at y 1824) and the generator on the floor
    // west of the pit.
    (void)standInPlayer(1880.0f, kEm02StageFloor);
    lookAt(1880.0f, kEm02StageFloor + 64.0f);
    const auto at = [&](float x, float y)
    {
        for (const IceVector3& p : standing<cEm03>(cEm03::kLayer))
        {
            if (p.x == x && p.y == y)
            {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(runUntil([&] { return at(1740.0f, 1824.0f) && !standing<cGnt03>(cGntWork::kLayer).empty(); },
                         kEm02StageWait));
    EXPECT_FLOAT_EQ(standing<cGnt03>(cGntWork::kLayer).front().x, 1780.0f);
    // Room (5, 7): the walker on the floor between the second and the third pit.
    (void)standInPlayer(2150.0f, kEm02StageFloor);
    lookAt(2150.0f, kEm02StageFloor + 64.0f);
    EXPECT_TRUE(runUntil([&] { return at(2224.0f, kEm02StageFloor); }, kEm02StageWait));
}

TEST_F(cEm02StageTest, StageFivesChargingWalkersGeneratorSendsThemOutOverTheRaisedFloor)
{
    constexpr float kRaisedFloor = 1728.0f;
    ASSERT_TRUE(stageFive(960.0f));
    (void)standInPlayer(960.0f, kRaisedFloor);
    ASSERT_TRUE(runUntil([&] { return !standing<cGnt02Temp>(cGntWork::kLayer).empty(); }, kEm02StageWait));
    EXPECT_FLOAT_EQ(standing<cGnt02Temp>(cGntWork::kLayer).front().x, 880.0f);
    // It sends two, each onto the raised floor (x 800-1024) in its spawn area, and no more while they live.
    ASSERT_TRUE(runUntil([&] { return standing<cEm02>(cEm02::kLayer).size() == 2; }, 300));
    for (const IceVector3& at : standing<cEm02>(cEm02::kLayer))
    {
        EXPECT_FLOAT_EQ(at.y, kRaisedFloor);
        EXPECT_GE(at.x, 800.0f);
        EXPECT_LE(at.x, 1024.0f);
    }
    step(150);
    EXPECT_LE(standing<cEm02>(cEm02::kLayer).size(), 2u);
}

TEST_F(cEm02StageTest, StageFivesStepWalkerStandsOnTheRideLiftsDeckOverThePit)
{
    constexpr float kLiftX = 6048.0f;
    ASSERT_TRUE(stageFive(5900.0f));
    cGmk03* lift = nullptr;
    ASSERT_TRUE(runUntil(
        [&]
        {
            for (const auto& child : context().getLayer(cGmk03::kLayer)->getChildren())
            {
                if (auto* l = dynamic_cast<cGmk03*>(child.get()); l != nullptr && !l->isEndRequested())
                {
                    lift = l;
                }
            }
            return lift != nullptr && !standing<cEm03>(cEm03::kLayer).empty();
        },
        kEm02StageWait));
    EXPECT_FLOAT_EQ(lift->getPos().x, kLiftX);
    EXPECT_FLOAT_EQ(lift->getPos().y, kEm02StageFloor) << "its deck level with the floor";
    const IceVector3 walker = standing<cEm03>(cEm03::kLayer).front();
    EXPECT_FLOAT_EQ(walker.y, lift->getPos().y) << "on the deck";
    EXPECT_GE(walker.x, kLiftX - 32.0f);
    EXPECT_LE(walker.x, kLiftX + 32.0f);
}
} // namespace

// Stage 3's ground pounders where the data set places them: the one of the ledged room (7, 5), facing the
// way in, strikes at a player beyond the room's one-chip wall, and its fast waves stop at the wall; the one of
// endless fast chains in the ambient room (11, 5) strikes at a player in its reach.

#include "game/enemy/cEm17.h"
#include "game/enemy/shot/cEshEm17.h"

#include "tests/game/enemy/cEmRoomFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
/// Row 5's floor, the wall's east face in room (7, 5) and the pounder's place.
constexpr float kStage03FloorY = 1280.0f;
constexpr float kStage03WallEastX = 3008.0f;
constexpr float kStage03PounderX = 3100.0f;

class cStage03PoundersTest : public cEmFamilyRoom
{
protected:
    /// Stage 3's placements and map, the stand-in player 140 west of `pounderX` (within its reach, 176) and
    /// the camera on him; the pounder of class T placed there, once the set layer made it.
    template <class T> T* stageThreePounder(float pounderX, float cameraX)
    {
        registerTypes({});
        (void)standInPlayer(pounderX - 140.0f, kStage03FloorY);
        lookAt(cameraX, 1360.0f);
        if (!loadRoom("Patch:map03.stb", "map03.scb"))
        {
            return nullptr;
        }
        T* pounder = nullptr;
        (void)runUntil(
            [&]
            {
                const auto found = live<T>(cEm17::kLayer);
                pounder = found.empty() ? nullptr : found.front();
                return pounder != nullptr;
            },
            60);
        return pounder;
    }

    std::vector<float> mStage03Waves;
};

TEST_F(cStage03PoundersTest, TheLedgedRoomsPounderStrikesAndItsWavesStopAtTheWall)
{
    // The player west of the wall.
    cEm17d* pounder = stageThreePounder<cEm17d>(kStage03PounderX, 3000.0f);
    ASSERT_NE(pounder, nullptr);
    EXPECT_FLOAT_EQ(pounder->getPos().x, kStage03PounderX);
    afterEachFrame(
        [this]
        {
            for (cEshEm17* w : live<cEshEm17>(cEshWork::kLayer))
            {
                if (std::find(mStage03Waves.begin(), mStage03Waves.end(), w->getPos().x) ==
                    mStage03Waves.end())
                {
                    mStage03Waves.push_back(w->getPos().x);
                }
            }
        });
    ASSERT_TRUE(runUntil([&] { return !mStage03Waves.empty(); }, 120));
    EXPECT_FLOAT_EQ(pounder->getPos().y, kStage03FloorY);
    EXPECT_EQ(pounder->getDirection(), 1);
    step(40);
    // Every 20 px from 48 ahead: 3052, 3032; the next one's front edge would stand in the wall.
    EXPECT_EQ(mStage03Waves.size(), 2u);
    for (const float x : mStage03Waves)
    {
        EXPECT_GT(x, kStage03WallEastX);
    }
}

TEST_F(cStage03PoundersTest, TheAmbientRoomsPounderOfEndlessChainsStrikesAPlayerInItsReach)
{
    constexpr float kPounderX = 4600.0f;
    cEm17e* pounder = stageThreePounder<cEm17e>(kPounderX, kPounderX - 100.0f);
    ASSERT_NE(pounder, nullptr);
    EXPECT_FLOAT_EQ(pounder->getPos().x, kPounderX);
    ASSERT_TRUE(runUntil([&] { return !live<cEshEm17>(cEshWork::kLayer).empty(); }, 120));
    EXPECT_FLOAT_EQ(pounder->getPos().y, kStage03FloorY);
    EXPECT_EQ(pounder->getDirection(), 1) << "facing the way in";
    for (cEshEm17* wave : live<cEshEm17>(cEshWork::kLayer))
    {
        EXPECT_LT(wave->getPos().x, kPounderX) << "its waves run toward the player";
    }
}
} // namespace

// The homing flyers (all four of enemy 06), wave flyers, hoppers and carriers where the data set places them in
// stages 2, 3 and 4: each stage's placements make them, and they come out for the player.

#include "game/enemy/cEm06.h"
#include "game/enemy/cEm08.h"
#include "game/enemy/cEm11.h"
#include "game/enemy/cEm12.h"

#include "tests/game/support/cRoomRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class cStageFlyersHoppersTest : public cRoomRunner
{
protected:
    /// Loads stage `n`'s placements and map with the stand-in player at (x, y) and the camera on it.
    bool stage(int32_t n, float x, float y)
    {
        registerTypes({});
        (void)standInPlayer(x, y);
        lookAt(x, y + 64.0f);
        const std::string name = "map0" + std::to_string(n);
        return loadRoom("Patch:" + name + ".stb", name + ".scb");
    }
};

TEST_F(cStageFlyersHoppersTest, StageTwosHomingFlyersComeOutAndItsGeneratorSendsMore)
{
    ASSERT_TRUE(stage(2, 4050.0f, 272.0f));
    // The 06a at x 4100 with flags 0 comes out for a player 50 px west of it; the generator over the pit adds
    // one that shows at once.
    ASSERT_TRUE(runUntil(
        [&]
        {
            int32_t shown = 0;
            for (cEm06a* e : live<cEm06a>(cEm06::kLayer))
            {
                shown += e->getOwnVisible() ? 1 : 0;
            }
            return shown >= 2;
        },
        60));
    EXPECT_FALSE(live<cEm06b>(cEm06::kLayer).empty());
}

TEST_F(cStageFlyersHoppersTest, StageTwosLargerFlyersComeOutAtTheCorridorsEastEndAndTheirGeneratorsSendMore)
{
    // The 06c comes out for a player up to 88 px west of it, the 06d for one 72-176 px west of it.
    ASSERT_TRUE(stage(2, 4640.0f, 272.0f));
    ASSERT_TRUE(runUntil(
        [&]
        {
            const auto c = live<cEm06c>(cEm06::kLayer);
            const auto d = live<cEm06d>(cEm06::kLayer);
            return c.size() == 1 && d.size() == 1 && c.front()->getOwnVisible() && d.front()->getOwnVisible();
        },
        90));
    // Between the two generators over the raised floor, each sends one of its own.
    (void)standInPlayer(4900.0f, 336.0f);
    lookAt(4900.0f, 400.0f);
    EXPECT_TRUE(runUntil([&] { return live<cEm06c>(cEm06::kLayer).size() >= 2 && live<cEm06d>(cEm06::kLayer).size() >= 2; }, 300));
}

TEST_F(cStageFlyersHoppersTest, StageThreesGeneratorsSendWaveFlyersAtThePlayer)
{
    struct cCase
    {
        const char* what;
        float x;
        /// Whether a flyer is of the generator's kind.
        bool (*sent)(cEm08*);
    };
    const cCase cases[] = {
        {"the 08a generator", 3600.0f, [](cEm08* e) { return dynamic_cast<cEm08a*>(e) != nullptr; }},
        {"the 08c generator east of the placed 08c", 2000.0f, [](cEm08* e) { return dynamic_cast<cEm08c*>(e) != nullptr; }},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.x != cases[0].x)
        {
            TearDown();
            SetUp();
        }
        ASSERT_TRUE(stage(3, c.x, 752.0f));
        // The generator's flyer, sent ahead of the player (a placed one may stand behind him).
        const auto sent = [&]() -> cEm08*
        {
            for (cEm08* e : live<cEm08>(cEm06::kLayer))
            {
                if (c.sent(e) && e->getPos().x > c.x)
                {
                    return e;
                }
            }
            return nullptr;
        };
        ASSERT_TRUE(runUntil([&] { return sent() != nullptr; }, 60));
        cEm08* e = sent();
        EXPECT_EQ(e->getDirection(), 1) << "toward the player";
        EXPECT_GT(e->getBaseHeight(), 752.0f);
        EXPECT_LT(e->getBaseHeight(), 752.0f + 64.0f);
    }
}

TEST_F(cStageFlyersHoppersTest, StageFoursHoppersWakeAndACarrierFliesOverTheOpenGround)
{
    ASSERT_TRUE(stage(4, 880.0f, 1712.0f));
    // The set layer makes what lies near the camera once the sprite sets are in.
    ASSERT_TRUE(runUntil([&] { return !live<cEm11a>(cEm06::kLayer).empty(); }, 60));
    cEm11a* hopper = live<cEm11a>(cEm06::kLayer).front();
    EXPECT_FLOAT_EQ(hopper->getPos().y, 1728.0f) << "on the higher floor east of the pit";
    const uint32_t hop = cEm11Names::kMotions[cEm11::kMotionJumpUp];
    ASSERT_TRUE(runUntil(
        [&]
        {
            const IceObjSeq* seq = hopper->getObjSeq().getObjSeq();
            return seq != nullptr && seq->getCurrentHash() == hop;
        },
        60));
    (void)standInPlayer(1330.0f, 1712.0f);
    lookAt(1330.0f, 1776.0f);
    // The generators are made as the camera comes near them, their sets loaded first; the player already in
    // their area, the first carrier comes at once.
    ASSERT_TRUE(runUntil([&] { return !live<cEm12>(cEm06::kLayer).empty(); }, 60));
    EXPECT_GT(live<cEm12>(cEm06::kLayer).front()->getPos().y, 1712.0f + 64.0f);
}
} // namespace

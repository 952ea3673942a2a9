// The checkpoint marker in a room: what it records by its flags, priority and the play-through's mode, and
// that it ends once the player came near whether it recorded or not.

#include "game/gimmick/cGmk50.h"

#include "game/event/cEventBase.h"
#include "game/framework/cGameData.h"
#include "game/framework/sGameManager.h"
#include "tests/game/gimmick/cGmkRoomFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr float kMarkerX = 300.0f;

class cGmk50Test : public cGmkRoomTest
{
protected:
    // Builds a marker at the ground top at kMarkerX and attaches it to its layer; a facing of 0
    // leaves a respawn facing of 1.0 and a facing of 1 leaves -1.0, as the tests below check.
    cGmk50* marker(uint8_t flags, uint32_t priority, uint32_t facing = 0)
    {
        auto* m = static_cast<cGmk50*>(cGmk50::create(IceVector3(kMarkerX, kGroundTop, 0.0f), cGmk50::kType,
                                                      flags, priority, facing, 0, 0));
        m->attachToLayer(cGmk50::kLayer, nullptr, true);
        return m;
    }
    /// Runs a marker with the player far, then near; true when it ended only once the player came near.
    bool approach(cGmk50* m)
    {
        // The player first stands 200 px off for three frames, and the marker must still be
        // running; only then is he put 60 px off for two frames. It returns false only if the
        // marker ended while he was far.
        player(kMarkerX + 200.0f);
        step(3);
        if (m->isEndRequested())
        {
            return false;
        }
        player(kMarkerX + 60.0f);
        step(2);
        return true;
    }
};

TEST_F(cGmk50Test, RecordsByFlagsOnlyWhenTheplayerComesNear)
{
    struct cCase
    {
        uint8_t flags;
        bool checkpoint;
    };
    for (const cCase& c : {cCase{0, false}, cCase{1, true}, cCase{3, true}, cCase{255, true}})
    {
        cEventBase* event = stageEvent();
        event->setCheckpoint(0, 0, 0, 0, 1.0f);
        const uint8_t before = event->getCheckpointPriority();
        // One above the higher of the two stored priorities, so the new marker outranks both; for
        // example checkpoint 3 and respawn 4 give 5.
        const uint8_t priority = static_cast<uint8_t>(std::max(before, event->getRespawnPriority()) + 1);
        cGmk50* m = marker(c.flags, priority, 1);
        ASSERT_TRUE(approach(m)) << int(c.flags);
        EXPECT_EQ(event->getRespawnPriority(), priority) << int(c.flags);
        EXPECT_FLOAT_EQ(event->getRespawnPos().x, kMarkerX);
        EXPECT_FLOAT_EQ(event->getRespawnFacing(), -1.0f);
        // Every case writes the respawn, but only flags 1, 3 and 255 also write the checkpoint
        // priority; flags 0 leaves it as it was.
        EXPECT_EQ(event->getCheckpointPriority(), c.checkpoint ? priority : before) << int(c.flags);
        // The extra frame lets the ended marker go before the next case places another.
        step(1);
    }
}

TEST_F(cGmk50Test, LowerOrEqualPriorityRecordsNothingButStillEnds)
{
    cEventBase* event = stageEvent();
    cGmk50* first = marker(1, 5);
    ASSERT_TRUE(approach(first));
    step(1);
    ASSERT_EQ(event->getCheckpointPriority(), 5);
    // Priority 5 equals the stored one and still records nothing, so only a strictly higher
    // priority is written.
    for (const uint32_t priority : {5u, 4u, 0u})
    {
        cGmk50* m = marker(1, priority, 1);
        ASSERT_TRUE(approach(m));
        EXPECT_EQ(event->getCheckpointPriority(), 5);
        EXPECT_EQ(event->getRespawnPriority(), 5);
        EXPECT_FLOAT_EQ(event->getRespawnFacing(), 1.0f) << "the first marker's facing stays";
        step(1);
    }
}

TEST_F(cGmk50Test, FlagsTwoFollowTheModeAndReadNormalRulesWithoutARecord)
{
    sGameManager* game = sGameManager::instance();
    ASSERT_NE(game, nullptr);
    // The manager's own game data is kept so that it can be put back after the cases swap in their
    // own.
    cGameData* kept = game->getGameData();
    auto data = std::make_unique<cGameData>();
    struct cCase
    {
        cGameData* data;
        int32_t mode;
        bool checkpoint;
    };
    // Flag 2 writes the checkpoint only in casual mode; no game data at all and mode 0 write the
    // respawn alone.
    for (const cCase& c : {cCase{nullptr, 0, false}, cCase{data.get(), 0, false},
                           cCase{data.get(), cGameData::kModeCasual, true}})
    {
        if (c.data != nullptr)
        {
            c.data->startNewGame(0, c.mode);
        }
        game->setGameData(c.data);
        cEventBase* event = stageEvent();
        const uint8_t before = event->getCheckpointPriority();
        const auto priority = static_cast<uint8_t>(std::max(before, event->getRespawnPriority()) + 1);
        cGmk50* m = marker(2, priority);
        ASSERT_TRUE(approach(m));
        EXPECT_EQ(event->getRespawnPriority(), priority);
        EXPECT_EQ(event->getCheckpointPriority(), c.checkpoint ? priority : before) << c.mode;
        step(1);
    }
    game->setGameData(kept);
}

TEST_F(cGmk50Test, WithoutAPlayerItNeverActs)
{
    // No player is placed here, so nothing comes near and the checkpoint priority stays 0.
    cGmk50* m = marker(1, 9);
    step(5);
    EXPECT_FALSE(m->isEndRequested());
    EXPECT_EQ(stageEvent()->getCheckpointPriority(), 0);
}
} // namespace

// The slash with which the final boss ends the player: one motion, then its end. The Ostric copy of the boss's
// room stands in for its maker.

#include "game/effect/cEffOstricReaperSlash.h"

#include "engine/world/IceObjSeq.h"
#include "game/gimmick/cGmkBs10Ostric.h"
#include "tests/game/gimmick/cGmkBs10RoomFixture.h"

#include <gtest/gtest.h>

namespace
{
class cEffOstricReaperSlashTest : public cGmkBs10RoomTest
{
};

TEST_F(cEffOstricReaperSlashTest, TheSlashPlaysItsThirtyFramesUnderItsMakersPlacementAndEnds)
{
    ASSERT_TRUE(openRoom());
    cGmkBs10Ostric* copy = cGmkBs10Ostric::create({200.0f, kFloorY, 0.0f}, 1);
    ASSERT_NE(copy, nullptr);
    step(1);

    IceWeakLink<cEffOstricReaperSlash> slash(cEffOstricReaperSlash::create(copy, {240.0f, 100.0f, 0.0f}));
    ASSERT_NE(slash.get(), nullptr);
    EXPECT_EQ(slash.get()->getPlacement(), copy->getPlacement());
    step(1);
    const IceObjSeq* seq = slash.get()->getSprite().getObjSeq();
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq->getCurrentHash(), cEffOstricReaperSlash::kMotion);
    step(20);
    EXPECT_NE(slash.get(), nullptr);
    ASSERT_TRUE(runUntil([&] { return slash.get() == nullptr; }, 20));
}
} // namespace

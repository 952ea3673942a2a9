// The guarding shooter against the real Ostric, driven by input: his ray passes its guard and fells it.

#include "game/enemy/cEm15.h"

#include "engine/world/IceResObjSeq.h"
#include "tests/game/player/cOstricRoomTest.h"

#include <gtest/gtest.h>

namespace
{
class cEm15RunTest : public cOstricRoomTest
{
protected:
    void SetUp() override
    {
        cOstricRoomTest::SetUp();
        betweenFrames(
            [&]
            {
                for (const char* name : {cEm15a::kSpriteSet, cEm15b::kSpriteSet, "EffCmm.osb"})
                {
                    mSprites.emplace_back(new IceResUpdaterLoadOSB(name, false));
                }
            });
        for (const IceResUpdaterLoadOSB::SPtr& sprites : mSprites)
        {
            ASSERT_EQ(sprites->failed(), 0);
        }
    }
};

TEST_F(cEm15RunTest, OstricsRayPassesTheGuardingShootersGuardAndFellsIt)
{
    // The run's frame limit: measured at 145 frames, with a margin.
    constexpr int32_t kFrameLimit = 175;
    cPlOstric* player = ostricInRoom(100.0f);
    ASSERT_NE(player, nullptr);
    const int32_t start = frame();
    // It faces him, just beyond its window (178), and guards.
    cEm15b* guard = nullptr;
    betweenFrames(
        [&]
        {
            guard = static_cast<cEm15b*>(
                cEm15b::create(IceVector3(300.0f, kFloorY, 0.0f), cEm15b::kType, 1, 0, 0, 0, 0));
            guard->attachToLayer(cEm15::kLayer, nullptr, true);
        });
    step(2);
    IceWeakLink<cWork> link = guard;
    ASSERT_EQ(guard->getDirection(), 1);
    ASSERT_EQ(guard->getCurrentAction(), cEm15::kActionStay);
    arm(3, 16);
    press(kSub);
    ASSERT_TRUE(runUntil([&] { return !spells(cPshOstric::kKindRay).empty(); }, 10));
    EXPECT_EQ(spells(cPshOstric::kKindRay)[0]->getHitParams().paramId, cEm15b::kRayParamId);
    ASSERT_TRUE(runUntil([&] { return link.get() == nullptr || link->isEndRequested(); }, kFrameLimit))
        << "the ray felled it";
    EXPECT_LT(frame() - start, kFrameLimit);
}
} // namespace

// Boss 4's lower head in the controller's fight: the controller makes the real lower head beside the
// stand-ins of the upper head, the body and the merged head (tests/game/support/cBs04StandIns.h), and the
// two go through the entrance, a turn, the lower head's death while the upper head fights, and both heads'
// exit into the merged phase.

#include "tests/game/boss/cBs04HeadRoomFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace cBs04Flags;

/// The controller's parts: the real lower head, the stand-ins for the rest.
const cBs04Ctrl::PartTable& bs04FightParts()
{
    static const cBs04Ctrl::PartTable parts = {
        &cBs04HeadBtm::makePart, cTestBs04Part::parts()[cBs04Ctrl::kUpperHead],
        cTestBs04Part::parts()[cBs04Ctrl::kBodyRoot], cTestBs04Part::parts()[cBs04Ctrl::kMergedHead]};
    return parts;
}

IceWorkBase* makeBs04FightBoss(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1,
                               uint32_t p2, uint32_t p3, uint32_t layerHash)
{
    return new cBs04Ctrl(pos, flags, p1, p2, p3, layerHash, bs04FightParts());
}

class cBs04HeadFightTest : public cBs04RoomTest
{
protected:
    cBossSetup bossRoom() override
    {
        cBossSetup setup = cBs04RoomTest::bossRoom();
        setup.row.create = &makeBs04FightBoss;
        return setup;
    }
    void SetUp() override
    {
        cBs04ShotLog::install();
        cBs04RoomTest::SetUp();
    }
    void TearDown() override
    {
        cBs04RoomTest::TearDown();
        cBs04ShotLog::uninstall();
    }
    cBs04HeadBtm* lower()
    {
        cBs04Ctrl* c = ctrl();
        return c != nullptr ? dynamic_cast<cBs04HeadBtm*>(c->getPart(cBs04Ctrl::kLowerHead)) : nullptr;
    }
};

TEST_F(cBs04HeadFightTest, TheLowerHeadEntersAttacksDiesAndLeavesInTheControllersFight)
{
    ASSERT_TRUE(runUntil([&] { return lower() != nullptr; }, 600));
    IceWeakLink<cBs04HeadBtm> head(lower());
    std::vector<IceWeakLink<cBs04HeadBody>> neck;
    for (cBs04HeadBody* s : bs04NeckOf(*head.get()))
    {
        neck.emplace_back(s);
    }
    ASSERT_EQ(neck.size(), 3u);

    // The upper head's stand-in is in place first: the roar starts in the update the lower head's bit rises.
    ASSERT_TRUE(runUntil([&] { return ctrl()->partFlags().has(kLowerReady); }, 500));
    ASSERT_FALSE(rose(4).empty());
    EXPECT_LT(firstOf(rose(4)), firstOf(rose(3)));
    EXPECT_EQ(mJournal.frames("motion", "flame_head_B"), rose(3));

    // The controller's first turn: no player in front of the mouth, so the head breathes fire.
    ASSERT_TRUE(runUntil([&] { return !rose(10).empty(); }, 900));
    EXPECT_LT(firstOf(rose(8)), firstOf(rose(10)));
    EXPECT_EQ(cBs04ShotLog::sShots.size(), 30u);

    // Killed while the upper head fights: it hangs at its death point until the upper head is down.
    head.get()->setVital(1);
    cHitInjector::hit(*head.get(), cBs04Head::kHitParamContact, 0, cWork::kKindPlayerShot);
    ASSERT_TRUE(runUntil([&] { return ctrl()->partFlags().has(kLowerDown); }, 300));
    step(60);
    EXPECT_FALSE(ctrl()->partFlags().has(kLowerOut));
    ctrl()->partFlags().set(kUpperKilled);
    ASSERT_TRUE(runUntil([&] { return ctrl()->partFlags().has(kLowerOut); }, 300));
    EXPECT_GT(firstOf(rose(16)), firstOf(rose(15)));
    step(2);
    EXPECT_EQ(head.get(), nullptr);
    for (const auto& s : neck)
    {
        EXPECT_EQ(s.get(), nullptr);
    }
    // Both heads out and the body sunk: the merged phase begins.
    EXPECT_TRUE(runUntil([&] { return ctrl()->partFlags().has(kMergedPhase); }, 400));
}

} // namespace

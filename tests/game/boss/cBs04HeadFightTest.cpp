// Boss 4's lower head in the controller's fight: the controller makes the real lower head beside the
// stand-ins of the upper head, the body and the merged head (tests/game/support/cBs04StandIns.h), and the
// two go through the entrance, a turn, the lower head's death while the upper head fights, and both heads'
// exit into the merged phase.

#include "tests/game/boss/cBs04HeadRoomFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using namespace cBs04Flags;

/// The controller's parts: the real lower head, the stand-ins for the rest.
const cBs04Ctrl::PartTable& bs04FightParts()
{
    static const cBs04Ctrl::PartTable parts = {
        &cBs04Head::makePart<cBs04HeadBtm>, cTestBs04Part::parts()[cBs04Ctrl::kUpperHead],
        cTestBs04Part::parts()[cBs04Ctrl::kBodyRoot], cTestBs04Part::parts()[cBs04Ctrl::kMergedHead]};
    return parts;
}

/// The three real heads beside the body's stand-in.
const cBs04Ctrl::PartTable& bs04HeadsParts()
{
    static const cBs04Ctrl::PartTable parts = {
        &cBs04Head::makePart<cBs04HeadBtm>, &cBs04Head::makePart<cBs04HeadTop>,
        cTestBs04Part::parts()[cBs04Ctrl::kBodyRoot], &cBs04Head::makePart<cBs04HeadConf>};
    return parts;
}

IceWorkBase* makeBs04HeadsBoss(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1,
                               uint32_t p2, uint32_t p3, uint32_t layerHash)
{
    return new cBs04Ctrl(pos, flags, p1, p2, p3, layerHash, bs04HeadsParts());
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
    template <class T> T* head(cBs04Ctrl::Part place)
    {
        cBs04Ctrl* c = ctrl();
        return c != nullptr ? dynamic_cast<T*>(c->getPart(place)) : nullptr;
    }
    static void killHead(cBs04Head& head)
    {
        head.setVital(1);
        cHitInjector::hit(head, cBs04Head::kHitParamContact, 0, cWork::kKindPlayerShot);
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

/// The controller with all three real heads and the body's stand-in.
class cBs04HeadsFightTest : public cBs04HeadFightTest
{
protected:
    cBossSetup bossRoom() override
    {
        cBossSetup setup = cBs04HeadFightTest::bossRoom();
        setup.row.create = &makeBs04HeadsBoss;
        return setup;
    }
};

TEST_F(cBs04HeadsFightTest, TheHeadsFightThroughBothPhasesAndTheMergedHeadsDeathEndsTheBoss)
{
    IceWeakLink<cBs04Ctrl> boss(ctrl());
    ASSERT_NE(boss.get(), nullptr);
    ASSERT_TRUE(runUntil([&] { return boss.get()->partFlags().has(kLowerReady | kUpperReady); }, 1500));
    cBs04HeadBtm* btm = head<cBs04HeadBtm>(cBs04Ctrl::kLowerHead);
    cBs04HeadTop* top = head<cBs04HeadTop>(cBs04Ctrl::kUpperHead);
    ASSERT_NE(btm, nullptr);
    ASSERT_NE(top, nullptr);
    // Both heads roar together, each in the first update it sees the other in place.
    ASSERT_FALSE(mJournal.frames("motion", "flame_head_A").empty());
    ASSERT_FALSE(mJournal.frames("motion", "flame_head_B").empty());
    EXPECT_LE(std::abs(mJournal.frames("motion", "flame_head_A").front() -
                       mJournal.frames("motion", "flame_head_B").front()),
              1);

    // The first turns are taken; then both heads are killed, the lower one first.
    ASSERT_TRUE(runUntil([&] { return !rose(11).empty(); }, 1200));
    killHead(*btm);
    step(30);
    killHead(*top);
    ASSERT_TRUE(runUntil([&] { return boss.get()->partFlags().has(kLowerOut | kUpperOut); }, 600));
    EXPECT_LE(std::abs(firstOf(rose(16)) - firstOf(rose(17))), 1) << "both fly out together";

    // The merged head enters, waits for the pause, and breathes its pillar with the body's wave.
    ASSERT_TRUE(runUntil([&] { return boss.get()->partFlags().has(kMergedReady); }, 900));
    cBs04HeadConf* conf = head<cBs04HeadConf>(cBs04Ctrl::kMergedHead);
    ASSERT_NE(conf, nullptr);
    ASSERT_TRUE(runUntil([&] { return !rose(26).empty(); }, 900));
    EXPECT_LT(firstOf(rose(25)), firstOf(rose(27)));
    EXPECT_LT(firstOf(rose(27)), firstOf(rose(26)));

    killHead(*conf);
    ASSERT_TRUE(runUntil([&] { return boss.get() == nullptr; }, 1500));
    EXPECT_FALSE(effectRose(5).empty());
    std::vector<std::string> states = mJournal.texts("state");
    states.erase(std::unique(states.begin(), states.end()), states.end());
    const std::vector<std::string> defeat = {"7", "8", "9", "11"};
    const auto from = std::find(states.begin(), states.end(), "7");
    ASSERT_GE(std::distance(from, states.end()), 4);
    EXPECT_EQ(std::vector<std::string>(from, from + 4), defeat);
    EXPECT_EQ(std::count(states.begin(), states.end(), "6"), 0);
    EXPECT_EQ(std::count(states.begin(), states.end(), "10"), 0);
}

} // namespace

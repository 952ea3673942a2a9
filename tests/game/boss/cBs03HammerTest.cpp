// Boss 3's hammer phase: the hammer's follow and fall at several time steps, the follow time by game type,
// where the reinforcements drop in (one table over the player's place and the four lists), a killed boss and
// an unregistered enemy type, and the whole fight cycle twice.

#include "tests/game/boss/cBs03TorhavenRoomFixture.h"

#include "engine/world/IceSSetEng.h"
#include "game/actor/cEffWork.h"
#include "game/boss/boss03/cEffBs03GoldCarpet.h"
#include "game/framework/cMissingData.h"
#include "tests/game/support/cRandomScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{
/// What a reinforcement's maker was asked for.
struct Bs03Call
{
    uint32_t index;
    float x;
    float y;
    uint32_t flags;
    uint32_t params;
    uint32_t layerHash;
};

std::vector<Bs03Call>& bs03Calls()
{
    static std::vector<Bs03Call> calls;
    return calls;
}

IceWorkBase* bs03StandIn(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                         uint32_t p3, uint32_t layerHash)
{
    bs03Calls().push_back({type, pos.x, pos.y, flags, p1 | p2 | p3, layerHash});
    return new cEffWork(0);
}

constexpr uint32_t kBs03Em01g = 28;
constexpr uint32_t kBs03Em17g = 58;
constexpr uint32_t kBs03Em26g = 17;

IceSetObjInfo bs03StandInRow(uint32_t index)
{
    return IceSetObjInfo{cWork::kKindEnemy << 16 | index, 6, "", &bs03StandIn, 32.0f};
}

/// The hands' motions of the coin attacks in the journal, in order: "L" or "R".
std::vector<std::string> bs03Attacks(const cBossJournal& journal)
{
    std::map<int32_t, std::string> at;
    for (const int32_t f : journal.frames("motion", "millionaire_hand_L"))
    {
        at[f] = "L";
    }
    for (const int32_t f : journal.frames("motion", "millionaire_hand_R"))
    {
        at[f] = "R";
    }
    std::vector<std::string> out;
    for (const auto& [f, hand] : at)
    {
        out.push_back(hand);
    }
    return out;
}
} // namespace

/// The Torhaven room with stand-ins for the reinforcements, a second wall at x 160-176, and a shelf (x 432 to
/// 512, its top at y 112) with a bump at each end two chips high: a pit 48 pixels wide.
class cBs03HammerTest : public cBs03TorhavenRoomTest
{
protected:
    static constexpr int32_t kLeftWallColumn = 10;
    static constexpr float kShelfTop = 112.0f;
    static constexpr float kTop = kCameraY + 120.0f;

    void editRoom(cRoom& room) override
    {
        cBs03TorhavenRoomTest::editRoom(room);
        const size_t height = room.rows.size();
        const auto row = [&](int32_t fromBottom) -> std::string&
        { return room.rows[height - 1 - static_cast<size_t>(fromBottom)]; };
        for (std::string& r : room.rows)
        {
            r[kLeftWallColumn] = '#';
        }
        for (size_t c = 27; c <= 31; ++c)
        {
            row(6)[c] = '#';
        }
        for (const int32_t r : {7, 8})
        {
            row(r)[27] = '#';
            row(r)[31] = '#';
        }
    }
    void beforeRoom() override
    {
        cBs03TorhavenRoomTest::beforeRoom();
        registerRows();
        bs03Calls().clear();
    }
    /// The boss's row and the stand-ins.
    virtual void registerRows()
    {
        const IceSetObjInfo rows[] = {cBs03::typeRow(), bs03StandInRow(kBs03Em01g),
                                      bs03StandInRow(kBs03Em17g), bs03StandInRow(kBs03Em26g)};
        registerTypes(rows);
    }
    void TearDown() override
    {
        cBs03TorhavenRoomTest::TearDown();
        cBossSwitches::setGameType(0);
        bs03Calls().clear();
    }
};

TEST_F(cBs03HammerTest, ReinforcementsDropInAwayFromThePlayerAndTheSpacedOnesDecideTheFirstHand)
{
    struct Call
    {
        uint32_t index;
        float x;
    };
    struct Row
    {
        const char* name;
        float x;
        float y;
        /// By list 0 to 3 (player unhurt + 2 × game type).
        std::vector<Call> calls[4];
        int32_t flag;
    };
    // Every random draw answers 0.25. Walls as Torhaven's probes answer them: 192 for the wall at 160-176
    // (the left probe answers one chip right of a wall face) and 640, a side without a wall within 400 px
    // open 400 px from him, and 464 / 496 in the pit on the shelf. In the middle the right side has the more
    // room (184 against 168): the first enemy goes right.
    const Row rows[] = {
        {"near the left wall (the right side open)",
         196.0f,
         kFloorTop,
         {{{28, 336.0f}, {58, 348.0f}, {58, 348.0f}},
          {{28, 336.0f}, {28, 336.0f}, {58, 348.0f}},
          {{58, 532.0f}, {58, 348.0f}, {17, 336.0f}},
          {{28, 336.0f}, {58, 348.0f}, {58, 348.0f}}},
         1},
        {"near the right wall (the left side open)",
         620.0f,
         kFloorTop,
         {{{28, 312.0f}, {58, 324.0f}, {58, 324.0f}},
          {{28, 312.0f}, {28, 312.0f}, {58, 324.0f}},
          {{58, 284.0f}, {58, 324.0f}, {17, 312.0f}},
          {{28, 312.0f}, {58, 324.0f}, {58, 324.0f}}},
         0},
        {"in the middle",
         408.0f,
         kFloorTop,
         {{{28, 506.0f}, {58, 264.0f}, {58, 552.0f}},
          {{28, 506.0f}, {28, 238.0f}, {58, 552.0f}},
          {{58, 552.0f}, {58, 264.0f}, {17, 506.0f}},
          {{28, 506.0f}, {58, 264.0f}, {58, 552.0f}}},
         0},
        // Too narrow for the spaced ones (not made); the others kept inside the walls.
        {"in the pit, the walls closer than the spacing",
         472.0f,
         kShelfTop,
         {{{28, 488.0f}}, {{28, 488.0f}, {28, 488.0f}}, {{17, 488.0f}}, {{28, 488.0f}}},
         0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        placeTorhaven(row.x, row.y);
        step(3);
        ASSERT_FLOAT_EQ(mTorhaven->getPos().x, row.x);
        ASSERT_FLOAT_EQ(mTorhaven->getPos().y, row.y);
        for (int32_t index = 0; index < 4; ++index)
        {
            SCOPED_TRACE(index);
            cBossSwitches::setGameType(index / 2);
            boss()->setPlayerUnhurt(index % 2);
            boss()->setFirstHandFlag(row.flag == 0 ? 1 : 0);
            bs03Calls().clear();
            cRandomScript draws;
            draws.unit({0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f});
            boss()->spawnReinforcements();
            const std::vector<Call>& want = row.calls[index];
            ASSERT_EQ(bs03Calls().size(), want.size());
            for (size_t i = 0; i < want.size(); ++i)
            {
                EXPECT_EQ(bs03Calls()[i].index, want[i].index) << i;
                EXPECT_FLOAT_EQ(bs03Calls()[i].x, want[i].x) << i;
                EXPECT_FLOAT_EQ(bs03Calls()[i].y, kTop) << i;
                EXPECT_EQ(bs03Calls()[i].flags, 0u);
                EXPECT_EQ(bs03Calls()[i].params, 0u);
                EXPECT_EQ(bs03Calls()[i].layerHash, boss()->getPlacement());
            }
            EXPECT_EQ(boss()->getFirstHandFlag(), row.flag);
        }
    }
}

TEST_F(cBs03HammerTest, TheHammerNeverOutrunsFourPixelsAFrameNorFallsBelowTwentyAtAnyTimeStep)
{
    placeTorhaven(620.0f, kFloorTop);
    float scale = 1.0f;
    int32_t start = 0;
    const auto since = [&](const char* text)
    {
        const std::vector<int32_t> all = mJournal.frames("motion", text);
        return std::count_if(all.begin(), all.end(), [&](int32_t f) { return f >= start; });
    };
    // Watched from the docking on: the fastest step of the follow (per unit of time) and the lowest offset.
    bool watching = false;
    float fastest = 0.0f;
    float previous = 0.0f;
    float lowest = 0.0f;
    afterEachFrame(
        [&]
        {
            if (!watching || boss() == nullptr)
            {
                return;
            }
            const IceVector3 hammer = boss()->getSubObjPos(cBs03BodyManager::kHandR);
            if (since("hummer_fall") == 0)
            {
                fastest = std::max(fastest, std::fabs(hammer.x - previous) / scale);
                previous = hammer.x;
            }
            lowest = std::min(lowest, hammer.y);
        });
    for (const float s : {1.0f, 0.5f, 2.0f})
    {
        SCOPED_TRACE(s);
        scale = s;
        boss()->setTimeScale(scale);
        boss()->setSubObjPos(cBs03BodyManager::kHandR, IceVector3(-120.0f, 64.0f, 0.0f));
        boss()->setSubObjPos(cBs03BodyManager::kHandL, IceVector3(120.0f, 64.0f, 0.0f));
        start = frame() + 1;
        boss()->startState(&cBs03::goldCarpet);
        ASSERT_TRUE(runUntil([&] { return since("hummer_docking") > 0; }, 200));
        step(2);
        fastest = 0.0f;
        lowest = 0.0f;
        previous = boss()->getSubObjPos(cBs03BodyManager::kHandR).x;
        watching = true;
        ASSERT_TRUE(runUntil([&] { return since("hummer_impact") > 0; }, static_cast<int32_t>(400 / scale)));
        step(2);
        watching = false;
        // A step at the top speed adds at most half the acceleration's push.
        EXPECT_LE(fastest, 4.0f + 0.16f * scale + 1e-3f);
        EXPECT_GT(fastest, 3.9f);
        EXPECT_FLOAT_EQ(lowest, -20.0f);
        // The wave starts under the hammer, at its world point.
        const cEffBs03GoldCarpet* carpet = boss()->getGoldCarpet();
        ASSERT_NE(carpet, nullptr);
        const IceVector3 hammer = boss()->getPos() + boss()->getSubObjPos(cBs03BodyManager::kHandR);
        EXPECT_FLOAT_EQ(carpet->getImpact().x, hammer.x);
        EXPECT_FLOAT_EQ(carpet->getImpact().y, boss()->getPos().y - 20.0f);
        boss()->startState(&cBs03::stay);
        boss()->killTaskGroup(cWork::kGroupAction);
        boss()->setTimeScale(1.0f);
        step(1);
    }
}

TEST_F(cBs03HammerTest, TheHammerFollowsFor180FramesInGameTypeZeroAndUpTo60MoreOtherwise)
{
    struct Row
    {
        int32_t gameType;
        float draw;
        float follow;
    };
    const Row rows[] = {{0, 0.9f, 180.0f}, {1, 0.5f, 210.0f}, {2, 0.99f, 239.4f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.gameType);
        cBossSwitches::setGameType(row.gameType);
        const int32_t start = frame() + 1;
        const auto firstSince = [&](const char* kind, const char* text)
        {
            for (const int32_t f : mJournal.frames(kind, text))
            {
                if (f >= start)
                {
                    return f;
                }
            }
            return -1;
        };
        cRandomScript draws;
        draws.unit({row.draw});
        boss()->startState(&cBs03::goldCarpet);
        ASSERT_TRUE(runUntil([&] { return firstSince("motion", "hummer_fall") > 0; }, 400));
        // From the docking sound: the follow, the 16-frame lift and the 12-frame wait.
        const int32_t docked = firstSince("sound", "0xed91c7e4");
        ASSERT_GT(docked, 0);
        EXPECT_NEAR(static_cast<float>(firstSince("motion", "hummer_fall") - docked), row.follow + 28.0f,
                    1.0f);
        boss()->startState(&cBs03::stay);
        boss()->killTaskGroup(cWork::kGroupAction);
        step(1);
    }
}

TEST_F(cBs03HammerTest, AKilledBossCallsNoReinforcements)
{
    placeTorhaven(408.0f, kFloorTop);
    // Killed while the hammer is down, before its death reaction takes over.
    boss()->stateFlags().set(cBs03Flags::kKilled);
    boss()->stateFlags().set(cBs03Flags::kDeathReactionStarted);
    boss()->startState(&cBs03::goldCarpet);
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("motion", "laugh_hand_R").empty(); }, 800))
        << "the hands split after the wave";
    EXPECT_EQ(mJournal.frames("motion", "hummer_impact").size(), 1u);
    EXPECT_TRUE(bs03Calls().empty());
}

/// Only enemies 28 and 58 have rows.
class cBs03HammerUnregisteredTest : public cBs03HammerTest
{
protected:
    void registerRows() override
    {
        const IceSetObjInfo rows[] = {cBs03::typeRow(), bs03StandInRow(kBs03Em01g),
                                      bs03StandInRow(kBs03Em17g)};
        EXPECT_TRUE(IceSSetEng::instance()->registerObjectTypes(rows));
    }
};

TEST_F(cBs03HammerUnregisteredTest, AnEnemyTypeWithoutARowIsSkippedWithALogLineAndTheRestStillCome)
{
    placeTorhaven(408.0f, kFloorTop);
    step(3);
    cBossSwitches::setGameType(1);
    boss()->setPlayerUnhurt(0);
    cMissingData::forget();
    testing::internal::CaptureStderr();
    boss()->spawnReinforcements();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("0x00010011"), std::string::npos) << log;
    ASSERT_EQ(bs03Calls().size(), 2u);
    EXPECT_EQ(bs03Calls()[0].index, kBs03Em17g);
    EXPECT_EQ(bs03Calls()[1].index, kBs03Em17g);
}

/// The room with the intro let through: the boss takes its home under the camera and fights on.
class cBs03CycleTest : public cBs03RoomTest
{
protected:
    void beforeRoom() override
    {
        cBs03RoomTest::beforeRoom();
        const IceSetObjInfo rows[] = {cBs03::typeRow(), bs03StandInRow(kBs03Em01g),
                                      bs03StandInRow(kBs03Em17g), bs03StandInRow(kBs03Em26g)};
        registerTypes(rows);
        bs03Calls().clear();
    }
};

// The stand-in is no player the boss can find: the hammer stands over the boss, the wave starts from there,
// and the reinforcements take the boss's x. Both of their sides have spaced slots, so each hammer phase hands
// the next coin phase to the L hand, which the coin phase alone would have given to the R hand.
TEST_F(cBs03CycleTest, TheFightCyclesFromStayThroughTheCoinsAndTheHammerBackToStayTwice)
{
    ASSERT_TRUE(runUntil([&] { return bs03Attacks(mJournal).size() >= 7; }, 6000));
    EXPECT_EQ(bs03Attacks(mJournal), (std::vector<std::string>{"L", "R", "L", "L", "R", "L", "L"}));
    EXPECT_EQ(mJournal.frames("motion", "hummer_impact").size(), 2u);
    // No player to follow: the hammer struck where it docked, over the boss.
    ASSERT_NE(boss()->getGoldCarpet(), nullptr);
    EXPECT_FLOAT_EQ(boss()->getGoldCarpet()->getImpact().x, boss()->getPos().x);
    // Each hammer phase calls two coin walkers and one spaced enemy (the player unhurt, game type 0).
    EXPECT_EQ(bs03Calls().size(), 6u);
    for (const Bs03Call& call : bs03Calls())
    {
        EXPECT_TRUE(call.index == kBs03Em01g || call.index == kBs03Em17g) << call.index;
        EXPECT_GE(call.x, boss()->getPos().x - cBs03::kWallReach);
        EXPECT_LE(call.x, boss()->getPos().x + cBs03::kWallReach);
    }
    EXPECT_EQ(boss()->getFirstHandFlag(), 0) << "the hammer's, until the coin phase ends";
}

// Boss 10's attack cycle, frame by frame in its room with the real director, shot controller and copies and
// the real Torhaven: the dashes by the draw, a dash stopped by a wall, the spin jump onto the wall in front and
// the table's attack by the cursor, the sickle, the barrel of fire and the blade with the stone hands; and the
// cycle turning without its sprite set and without a director.

#include "tests/game/boss/cBs10RoomFixture.h"

#include "game/boss/boss10/cBs10Names.h"
#include "game/boss/boss10/cGmkBs10Control.h"
#include "game/enemy/shot/cEshWork.h"
#include "game/event/cEventBase.h"
#include "game/framework/cGameData.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sDataManager.h"
#include "game/player/cPlBase.h"
#include "engine/core/IceObjMotion.h"
#include "tests/game/support/cRandomScript.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr const char* kCycleDashEndSound = "0xe1fb809a";
constexpr const char* kCycleWallSound = "0xbf0c73fc";
constexpr const char* kCycleSickleSound = "0x6affef81";
constexpr const char* kCycleChargeSound = "0x33151022";
} // namespace

class cBs10CycleTest : public cBs10RoomTest
{
protected:
    static constexpr float kLeftPoint = cBs10Room::kCameraX - cBs10::kWallPoint;
    static constexpr float kRightPoint = cBs10Room::kCameraX + cBs10::kWallPoint;
    static constexpr float kWallY = cBs10Room::kFloorTop + 128.0f;

    cBossSetup bossRoom() override
    {
        cBossSetup s = cBs10Room::setup(cBs10::typeRow());
        s.moreSprites = {"PlTorhaven.osb", "PlCorvia.osb", "PlOstric.osb", "PlVekkl.osb",
                         "PshWeapon.osb",  "PlOstriccopy.osb"};
        return s;
    }
    void beforeRoom() override
    {
        startNewGame(0, 0).recalcMaxLife();
        sDataManager::instance()->getSystemData()->setCurrentSlot(0);
        cEventBase::setPlayerFactory(nullptr);
    }

    cGmkBs10Control* director()
    {
        cBs10* b = boss();
        return b != nullptr ? dynamic_cast<cGmkBs10Control*>(b->getDirectorWork()) : nullptr;
    }

    /// The boss with its entrance stopped at (`x`, `y`) facing `direction`, then `state` started (it runs
    /// from the next frame).
    cBs10* startAt(cBs10::StateBody state, float x, float y, int32_t direction)
    {
        cBs10* b = boss();
        if (b == nullptr)
        {
            return nullptr;
        }
        if (!mPastSpawn)
        {
            step(1);
            mPastSpawn = true;
        }
        b->killTaskGroup(cWork::kGroupAction);
        b->killTaskGroup(cBs10::kGroupStreams);
        b->setPos(IceVector3(x, y, 0.0f));
        b->setDirection(direction);
        b->setMotion(y > cBs10Room::kFloorTop ? cBs10Names::kWallStay : cBs10Names::kStay);
        b->setAction(cBs10::kActionNone);
        b->startState(state);
        mFrom = frame() + 1;
        return b;
    }

    cPlBase* addTorhaven(float x)
    {
        auto* p = dynamic_cast<cPlBase*>(addPlayer(cPlBase::kCharTorhaven, x, kFloorTop));
        step(2);
        return p;
    }

    /// Frames of journal entries since the last start.
    std::vector<int32_t> since(const std::string& kind, const std::string& text) const
    {
        std::vector<int32_t> out;
        for (int32_t f : mJournal.frames(kind, text))
        {
            if (f >= mFrom)
            {
                out.push_back(f);
            }
        }
        return out;
    }
    int32_t firstSince(const std::string& kind, const std::string& text) const
    {
        const std::vector<int32_t> f = since(kind, text);
        return f.empty() ? -1 : f.front();
    }
    /// Entries of `kind` on frame `at`.
    std::vector<std::string> at(const std::string& kind, int32_t atFrame) const
    {
        std::vector<std::string> out;
        for (const cBossJournal::cEntry& e : mJournal.entries())
        {
            if (e.kind == kind && e.frame == atFrame)
            {
                out.push_back(e.text);
            }
        }
        return out;
    }

    /// From the dashes, the cycle reaches each of the table's attacks (the cursor at 0, 1 and 2) and comes
    /// back to its dashes; the boss stays inside the room.
    void runsThroughEveryAttack()
    {
        cBs10* b = startAt(&cBs10::oneFlash, kCameraX + 97.0f, kFloorTop, 1);
        ASSERT_NE(b, nullptr);
        b->setAttackCursor(0);
        for (int32_t attack : {cBs10::kActionViolenceSickle, cBs10::kActionDestructionBarrel,
                               cBs10::kActionSlaughterArms})
        {
            SCOPED_TRACE(attack);
            ASSERT_TRUE(runUntil([&] { return b->getAction() == attack; }, 800));
            ASSERT_TRUE(runUntil([&] { return b->getAction() == cBs10::kActionOneFlash; }, 1500));
            EXPECT_GE(b->getPos().x, kLeftPoint - 1.0f);
            EXPECT_LE(b->getPos().x, kRightPoint + 1.0f);
        }
        EXPECT_EQ(b->getAttackCursor(), 3);
    }

    int32_t mFrom = 0;
    bool mPastSpawn = false;
};

TEST_F(cBs10CycleTest, TheDrawGivesOneToThreeDashesEachEndedAndTurnsOnlyBetweenThem)
{
    ASSERT_NE(addTorhaven(kCameraX - 100.0f), nullptr);
    struct Row
    {
        uint32_t word;
        int32_t dashes;
    };
    // The draw is taken modulo 3 as an unsigned word: 0xFFFFFFFF gives 0, one dash.
    for (const Row& row : {Row{0, 1}, Row{4, 2}, Row{2, 3}, Row{0xFFFFFFFFu, 1}})
    {
        SCOPED_TRACE(row.word);
        cRandomScript draws;
        draws.raw({row.word});
        cBs10* b = startAt(&cBs10::oneFlash, kCameraX + 97.0f, kFloorTop, 0);
        ASSERT_NE(b, nullptr);
        std::vector<std::pair<int32_t, int32_t>> directions;
        ASSERT_TRUE(runUntil(
            [&]
            {
                directions.emplace_back(frame(), b->getDirection());
                return b->getAction() == cBs10::kActionRotatingSlash;
            },
            600));
        // The aim (the player, with no copy about) is left: the first dash goes left, the next right, ….
        ASSERT_GE(directions.size(), 2u);
        EXPECT_EQ(directions[1].first, mFrom);
        EXPECT_EQ(directions[1].second, 1);
        const std::vector<int32_t> dashes = since("motion", "dash");
        const std::vector<int32_t> ends = since("motion", "dash_end");
        const std::vector<int32_t> standbys = since("motion", "dash_standby");
        ASSERT_EQ(static_cast<int32_t>(dashes.size()), row.dashes);
        ASSERT_EQ(ends.size(), dashes.size());
        EXPECT_EQ(since("sound", kCycleDashEndSound), ends);
        ASSERT_EQ(standbys.size(), dashes.size());
        EXPECT_EQ(dashes[0] - standbys[0], 60);
        for (size_t i = 1; i < standbys.size(); ++i)
        {
            // The stand-by again, 10 frames, then the next dash.
            EXPECT_EQ(dashes[i] - standbys[i], 10);
        }
        // Every turn after the first facing: the brake facing back a few frames into "dash_end", or the
        // stand-by between two dashes facing the player.
        for (size_t i = 2; i < directions.size(); ++i)
        {
            if (directions[i].second == directions[i - 1].second)
            {
                continue;
            }
            const int32_t f = directions[i].first;
            bool explained = false;
            for (int32_t e : ends)
            {
                explained = explained || (f > e && f <= e + 6);
            }
            for (size_t s = 1; s < standbys.size(); ++s)
            {
                explained = explained || std::abs(f - standbys[s]) <= 1;
            }
            EXPECT_TRUE(explained) << "a turn on frame " << f;
        }
        // "stay" 20 frames after the last dash has rested, on the point it ran to, and the spin jump next.
        const float end = row.dashes % 2 == 1 ? kLeftPoint : kRightPoint;
        EXPECT_FLOAT_EQ(b->getPos().x, end);
        const std::vector<int32_t> stays = since("motion", "stay");
        ASSERT_FALSE(stays.empty());
        const int32_t stay = stays.back();
        ASSERT_GT(stay, ends.back());
        EXPECT_EQ(frame() - stay, 20);
        EXPECT_FALSE(b->hasMotionChannel(IceObjMotion::kPosX));
    }
}

TEST_F(cBs10CycleTest, TheFirstDashFacesTheAimNotThePlayer)
{
    ASSERT_NE(addTorhaven(kCameraX + 140.0f), nullptr);
    cBs10* b = boss();
    ASSERT_NE(b, nullptr);
    // A director whose aim (a copy, as the real one finds it) stands left of the boss, the player right.
    b->getDirectorWork()->requestEnd();
    step(1);
    cBs10ScriptedDirector* d = scriptedDirector();
    ASSERT_NE(d, nullptr);
    d->aim = IceVector3(kCameraX - 150.0f, kFloorTop + 32.0f, 0.0f);
    cRandomScript draws;
    draws.raw({1});
    ASSERT_EQ(startAt(&cBs10::oneFlash, kCameraX - 80.0f, kFloorTop, 0), b);
    step(2);
    EXPECT_EQ(b->getDirection(), 1);
    ASSERT_TRUE(runUntil([&] { return since("motion", "dash_standby").size() == 2; }, 300));
    // Between the two dashes it faces the player, right of it.
    EXPECT_EQ(b->getDirection(), 0);
    EXPECT_FLOAT_EQ(b->getPos().x, kLeftPoint);
    ASSERT_TRUE(runUntil([&] { return b->getAction() == cBs10::kActionRotatingSlash; }, 300));
    EXPECT_FLOAT_EQ(b->getPos().x, kRightPoint);
}

/// The room with a block two chips high standing on the floor just right of the centre, its right face at x
/// 208 (beyond the dashes' turn point, 24 px past the centre).
class cBs10CycleBlockTest : public cBs10CycleTest
{
protected:
    static constexpr float kBlockFace = 208.0f;

    cBossSetup bossRoom() override
    {
        cBossSetup s = cBs10CycleTest::bossRoom();
        for (int32_t row : {cBs10Room::kFloorRows, cBs10Room::kFloorRows + 1})
        {
            s.layout.breakables.push_back({row, 12, 1, kFirstBreakableChip});
        }
        return s;
    }
};

TEST_F(cBs10CycleBlockTest, ADashAgainstAWallStillEndsWithItsSoundAndRest)
{
    // Facing the block, 3 px from it: the dash's run stops on it at once (its target lies beyond it).
    cBs10* b = startAt(&cBs10::wait, kBlockFace + 10.0f, kFloorTop, 1);
    ASSERT_NE(b, nullptr);
    b->killTaskGroup(cWork::kGroupAction);
    mFrom = frame();
    IceTask::IceCoArgs::SPtr dash(new IceTask::IceCoArgs);
    b->launchCoroutine(&cBs10::dashMove, dash, cWork::kGroupAction);
    ASSERT_TRUE(runUntil([&] { return dash->isEnd; }, 60));
    const int32_t dashed = firstSince("motion", "dash");
    const int32_t ended = firstSince("motion", "dash_end");
    ASSERT_GE(dashed, 0);
    ASSERT_GE(ended, dashed);
    EXPECT_LE(ended - dashed, 3);
    EXPECT_EQ(since("sound", kCycleDashEndSound), std::vector<int32_t>{ended});
    EXPECT_EQ(frame() - ended, 4);
    // It did not turn: the brake never came; it stands against the block.
    EXPECT_EQ(b->getDirection(), 1);
    EXPECT_NEAR(b->getPos().x, kBlockFace + 7.0f, 0.01f);
}

TEST_F(cBs10CycleTest, TheSpinJumpLandsOnTheWallInFrontAndTheCursorPicksTheAttack)
{
    struct Row
    {
        float x;
        int32_t cursor;
        float wallX;
        int32_t attack;
        int32_t nextCursor;
    };
    // Cursor 15 gives the arms and wraps to 0, whose attack is the sickle; 1 the barrel.
    for (const Row& row : {Row{kCameraX - 60.0f, 15, kRightPoint, cBs10::kActionSlaughterArms, 0},
                           Row{kCameraX + 60.0f, 0, kLeftPoint, cBs10::kActionViolenceSickle, 1},
                           Row{kCameraX - 30.0f, 1, kRightPoint, cBs10::kActionDestructionBarrel, 2}})
    {
        SCOPED_TRACE(row.cursor);
        // Facing away from the centre: the jump turns to it first.
        cBs10* b = startAt(&cBs10::rotatingSlash, row.x, kFloorTop, row.x < kCameraX ? 1 : 0);
        ASSERT_NE(b, nullptr);
        b->setAttackCursor(row.cursor);
        ASSERT_TRUE(runUntil([&] { return firstSince("motion", "wall_landing") >= 0; }, 200));
        const int32_t landed = firstSince("motion", "wall_landing");
        EXPECT_EQ(firstSince("motion", "spinjump") - firstSince("motion", "spinjump_standby"), 50);
        EXPECT_EQ(landed - firstSince("motion", "spinjump"), 30);
        EXPECT_NEAR(b->getPos().x, row.wallX, 0.01f);
        EXPECT_NEAR(b->getPos().y, kWallY, 0.01f);
        // Facing back into the room.
        EXPECT_EQ(b->getDirection(), row.wallX > kCameraX ? 1 : 0);
        EXPECT_EQ(since("sound", kCycleWallSound), std::vector<int32_t>{landed});
        EXPECT_EQ(at("made", landed), std::vector<std::string>{"debris 5"});
        EXPECT_FALSE(at("shake", landed).empty());
        ASSERT_TRUE(runUntil([&] { return b->getAction() != cBs10::kActionRotatingSlash; }, 40));
        EXPECT_EQ(frame() - landed, 20);
        EXPECT_EQ(b->getAction(), row.attack);
        EXPECT_EQ(b->getAttackCursor(), row.nextCursor);
    }
}

TEST(cBs10CycleTable, AnyValueButOneAndTwoIsTheSickle)
{
    struct Row
    {
        int32_t value;
        cBs10::StateBody body;
    };
    for (const Row& row : {Row{0, &cBs10::violenceSickle}, Row{1, &cBs10::destructionBarrel},
                           Row{2, &cBs10::slaughterArms}, Row{3, &cBs10::violenceSickle},
                           Row{-1, &cBs10::violenceSickle}})
    {
        EXPECT_TRUE(cBs10::attackFor(row.value) == row.body) << row.value;
    }
    EXPECT_EQ(cBs10::kAttackTable,
              (std::array<int8_t, 16>{0, 1, 2, 2, 0, 1, 0, 0, 1, 2, 1, 1, 0, 2, 0, 2}));
}

TEST_F(cBs10CycleTest, TheSickleCrossesDroppingAmuletsSwingsFallsAndBurstsThem)
{
    ASSERT_NE(addTorhaven(kCameraX), nullptr);
    cBs10* b = startAt(&cBs10::violenceSickle, kRightPoint, kWallY, 1);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(runUntil([&] { return firstSince("motion", "scythe_charge") >= 0; }, 400));
    EXPECT_EQ(b->getAction(), cBs10::kActionViolenceSickle);
    EXPECT_EQ(since("made", "chain").size(), 1u);
    EXPECT_EQ(since("made", "amulet").size(), 5u);
    EXPECT_FALSE(b->hasFlag(cBs10::kAmuletDropping));
    EXPECT_NEAR(b->getPos().x, kLeftPoint, 0.01f);
    EXPECT_EQ(b->getDirection(), 0);

    ASSERT_TRUE(runUntil([&] { return firstSince("motion", "scythe_attack") >= 0; }, 200));
    const int32_t swing = firstSince("motion", "scythe_attack");
    EXPECT_EQ(swing - firstSince("motion", "scythe_standby"), 5);
    EXPECT_EQ(firstSince("motion", "scythe_standby") - firstSince("motion", "scythe_charge"), 110);
    EXPECT_EQ(since("sound", kCycleSickleSound), std::vector<int32_t>{swing});
    EXPECT_EQ(since("made", "sickle"), std::vector<int32_t>{swing});
    // The wave leaves from the boss toward 184 px in front of the centre (right), 56 below it.
    const std::vector<cEshBs10SickleWave*> waves = live<cEshBs10SickleWave>(cEshWork::kLayer);
    ASSERT_EQ(waves.size(), 1u);
    const IceVector3 from = waves[0]->getPos();
    step(1);
    const IceVector3 aim(kCameraX + 184.0f, cBs10Room::kCameraY - 56.0f, 0.0f);
    const IceVector3 heading = (waves[0]->getPos() - from).normalized();
    const IceVector3 wanted = (aim - from).normalized();
    EXPECT_NEAR(heading.x, wanted.x, 0.01f);
    EXPECT_NEAR(heading.y, wanted.y, 0.01f);

    ASSERT_TRUE(runUntil([&] { return firstSince("motion", "landing") >= 0; }, 100));
    const int32_t landed = firstSince("motion", "landing");
    EXPECT_NEAR(b->getPos().y, kFloorTop, 0.01f);
    ASSERT_TRUE(runUntil([&] { return !since("motion", "juf_burst").empty(); }, 80));
    EXPECT_NEAR(firstSince("motion", "juf_burst") - landed, 55, 1);
    ASSERT_TRUE(runUntil([&] { return b->getAction() == cBs10::kActionOneFlash; }, 120));
    EXPECT_EQ(frame() - landed, 55 + 90);
    // The end request comes with the switch: the bursts end now, and the amulets with them.
    ASSERT_TRUE(runUntil([&] { return since("ended", "amulet").size() == 5; }, 30));
    EXPECT_NEAR(firstSince("motion", "juf_burstend") - landed, 55 + 90, 1);
}

TEST_F(cBs10CycleTest, TheBarrelFiresOnceLockedOnSlidesDownAndEnds)
{
    ASSERT_NE(addTorhaven(kCameraX + 60.0f), nullptr);
    cBs10* b = startAt(&cBs10::destructionBarrel, kLeftPoint, kWallY, 0);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(runUntil([&] { return firstSince("motion", "fire_attack_wall") >= 0; }, 400));
    const int32_t firing = firstSince("motion", "fire_attack_wall");
    EXPECT_EQ(firing - firstSince("motion", "fire_standby"), 50);
    EXPECT_NEAR(b->getPos().x, kRightPoint, 0.01f);
    ASSERT_TRUE(runUntil([&] { return b->hasFlag(cBs10::kFireLockedOn); }, 100));
    const int32_t locked = frame();
    ASSERT_TRUE(runUntil([&] { return firstSince("motion", "fire_attack_fall") >= 0; }, 100));
    EXPECT_NEAR(firstSince("motion", "fire_attack_fall") - locked, 60, 1);
    // The slide: 0.6 px a frame down the wall.
    step(1);
    const float y0 = b->getPos().y;
    step(10);
    EXPECT_NEAR(y0 - b->getPos().y, 6.0f, 0.01f);
    EXPECT_NEAR(b->getPos().x, kRightPoint, 0.01f);
    ASSERT_TRUE(runUntil([&] { return firstSince("motion", "fire_attack_ground") >= 0; }, 300));
    EXPECT_NEAR(b->getPos().y, kFloorTop, 0.01f);
    ASSERT_TRUE(runUntil([&] { return firstSince("motion", "fire_attack_end") >= 0; }, 100));
    const int32_t end = firstSince("motion", "fire_attack_end");
    EXPECT_EQ(end - firstSince("motion", "fire_attack_ground"), 60);
    EXPECT_FALSE(b->hasFlag(cBs10::kFireActive));
    ASSERT_TRUE(runUntil([&] { return b->getAction() == cBs10::kActionOneFlash; }, 100));
    // "fire_attack_end" runs its 16 frames out.
    EXPECT_NEAR(frame() - end, 16, 1);
    // The amulets dropped on the way are gone soon after the end request (those the fire set off before).
    EXPECT_EQ(since("made", "amulet").size(), 5u);
    ASSERT_TRUE(runUntil([&] { return since("ended", "amulet").size() == 5; }, 40));
    const std::vector<int32_t> fires = since("made", "fire");
    ASSERT_FALSE(fires.empty());
    EXPECT_GE(fires.front(), firing);
    EXPECT_LE(fires.back(), end);
}

TEST_F(cBs10CycleTest, TheArmsHoverOverTheCentreCallTheHandsAndCatchTheBlade)
{
    // The player on the left: the boss still faces right while it hovers.
    ASSERT_NE(addTorhaven(kCameraX - 120.0f), nullptr);
    cBs10* b = startAt(&cBs10::slaughterArms, kCameraX + 97.0f, kFloorTop, 1);
    ASSERT_NE(b, nullptr);
    step(21);
    EXPECT_NEAR(b->getPos().x, kCameraX, 0.01f);
    EXPECT_NEAR(b->getPos().y, cBs10Room::kCameraY + 152.0f, 0.01f);
    EXPECT_EQ(b->getDirection(), 0);
    ASSERT_TRUE(runUntil([&] { return firstSince("motion", "hand_stay") >= 0; }, 40));
    EXPECT_EQ(since("made", "blade").size(), 1u);
    // The descent, 1 px a frame, to 28 px over the centre, and not a pixel further.
    std::vector<float> ys;
    ASSERT_TRUE(runUntil(
        [&]
        {
            ys.push_back(b->getPos().y);
            return firstSince("motion", "hand_charge") >= 0;
        },
        200));
    for (size_t i = 2; i + 1 < ys.size(); ++i)
    {
        EXPECT_NEAR(ys[i - 1] - ys[i], 1.0f, 0.01f);
    }
    const int32_t charge = firstSince("motion", "hand_charge");
    EXPECT_NEAR(b->getPos().y, cBs10Room::kCameraY + 28.0f, 0.01f);
    EXPECT_EQ(b->getDirection(), 0);
    ASSERT_TRUE(runUntil([&] { return firstSince("motion", "hand_attack") >= 0; }, 80));
    const int32_t strike = firstSince("motion", "hand_attack");
    EXPECT_EQ(strike - charge, 60);
    EXPECT_EQ(since("sound", kCycleChargeSound), (std::vector<int32_t>{charge, charge + 42}));
    EXPECT_NEAR(b->getPos().y, cBs10Room::kCameraY + 28.0f, 0.01f);
    ASSERT_TRUE(runUntil([&] { return b->hasFlag(cBs10::kHandsDone); }, 200));
    EXPECT_EQ(frame() - strike, 12 + 120);
    EXPECT_FALSE(since("made", "hands").empty());
    ASSERT_TRUE(runUntil([&] { return b->hasFlag(cBs10::kBladeCaught); }, 200));
    EXPECT_EQ(firstSince("motion", "hand_bladecatch") - strike, 12 + 120 + 60);
    ASSERT_TRUE(runUntil([&] { return b->getAction() == cBs10::kActionOneFlash; }, 200));
    EXPECT_NEAR(b->getPos().y, kFloorTop, 0.01f);
    EXPECT_FALSE(since("ended", "blade").empty());
    // Landed, it faces the player again.
    EXPECT_EQ(b->getDirection(), 1);
}

/// The room with a pit under the screen's centre (x 176 to 224, through the floor), where the arms' fall
/// comes down.
class cBs10CyclePitTest : public cBs10CycleTest
{
protected:
    void editRoom(cRoom& room) override
    {
        for (size_t row = room.rows.size() - static_cast<size_t>(cBs10Room::kFloorRows);
             row < room.rows.size(); ++row)
        {
            for (size_t column = 11; column <= 13; ++column)
            {
                room.rows[row][column] = '.';
            }
        }
    }
};

TEST_F(cBs10CyclePitTest, ArmsThatFallIntoAPitGoOnToTheNextAttackWithALine)
{
    ASSERT_NE(addTorhaven(kCameraX - 120.0f), nullptr);
    cBs10* b = startAt(&cBs10::slaughterArms, kCameraX + 97.0f, kFloorTop, 1);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(runUntil([&] { return b->hasFlag(cBs10::kBladeCaught); }, 600));
    testing::internal::CaptureStderr();
    const bool goneOn =
        runUntil([&] { return b->getAction() != cBs10::kActionSlaughterArms; }, cBs10::kLandingLimit + 200);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(goneOn);
    EXPECT_LT(b->getPos().y, kFloorTop);
    EXPECT_NE(said.find("game: cBs10 waited 300 frames for its landing after the arms"), std::string::npos)
        << said;
}

TEST_F(cBs10CycleTest, WithoutADirectorTheCycleStillTurns)
{
    cBs10* b = boss();
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->getDirectorWork(), nullptr);
    b->getDirectorWork()->requestEnd();
    step(2);
    ASSERT_EQ(b->getDirector(), nullptr);
    runsThroughEveryAttack();
}

class cBs10CycleNoSetTest : public cBs10CycleTest
{
protected:
    cOptions options() override
    {
        cOptions o;
        o.missingFiles = {cBs10::kSpriteFile};
        return o;
    }
    void beforeStart() override { testing::internal::CaptureStderr(); }
    void afterStop() override { (void)testing::internal::GetCapturedStderr(); }
};

TEST_F(cBs10CycleNoSetTest, EveryMotionCountsAsEndedAndTheCycleStillTurns)
{
    runsThroughEveryAttack();
}

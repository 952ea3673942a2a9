// Generators in a room: their settings, the activation area, the live maximum, timed patterns, spawn points
// by side mode and placement mode, and a generator class that builds nothing.

#include "game/enemy/cGntWork.h"

#include "game/enemy/cEmPlayerView.h"
#include "tests/game/enemy/cEmRoomFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
// Packs the two set words a generator reads. The defaults give p1 0x281E004F (maximum 15, side 4,
// height 30 chips, width 40 chips) and p2 0x02020000.
struct Layout
{
    uint32_t maximum = 15;
    uint32_t side = 4;
    uint32_t interval = 0;
    uint32_t pattern = 0;
    /// Pixels, multiples of 16.
    uint32_t activationWidth = 640;
    uint32_t activationHeight = 480;
    uint32_t offsetX = 0;
    uint32_t offsetY = 0;
    uint32_t areaWidth = 32;
    uint32_t areaHeight = 32;

    uint32_t p1() const
    {
        // Four nibbles (maximum, side, interval, pattern), then height and width bytes. A nibble
        // field above 15 spills into the next field.
        return maximum | side << 4 | interval << 8 | pattern << 12 | (activationHeight / 16) << 16 |
               (activationWidth / 16) << 24;
    }
    uint32_t p2() const
    {
        // One byte each: offset Y, offset X, area height and area width, all in chips.
        return (offsetY / 16) | (offsetX / 16) << 8 | (areaHeight / 16) << 16 | (areaWidth / 16) << 24;
    }
};

/// The test generator, recording each spawn with its frame; it can be told to build nothing.
class cRecordingGenerator : public cTestGenerator
{
public:
    struct Spawn
    {
        int32_t frame;
        IceVector3 at;
    };
    cRecordingGenerator(const IceVector3& pos, const Layout& layout, const cRoomRunner& runner)
        : cTestGenerator(pos, 0, layout.p1(), layout.p2(), 0, 0x99), mRunner(runner)
    {
    }
    // Records every attempt, including ones that build nothing, so the size of spawns counts
    // attempts, not enemies.
    cWork* spawnEnemy(const SpawnRecord& record) override
    {
        spawns.push_back({mRunner.frame(), record.position});
        // A null result is the case where the generator must attach nothing and keep its live
        // count unchanged.
        return buildNothing ? nullptr : cTestGenerator::spawnEnemy(record);
    }
    std::vector<Spawn> spawns;
    bool buildNothing = false;

private:
    // Read for the current frame number, so the fixture must outlive the generator.
    const cRoomRunner& mRunner;
};

/// An enemy built the way a generator of its own needs: flags from where the point lies, and a set-up
/// after construction.
cHitWork* makeMarkedEnemy(const cGntWork::SpawnRecord& record)
{
    constexpr uint32_t kLowFlags = 4;
    constexpr uint32_t kHighFlags = 5;
    // The flags depend on the spawn height: a point at or below y 64 gets 4, anything higher gets
    // 5. Ground spawns at y 24 therefore get 4.
    auto* enemy = new cTestEnemy(record.position, record.position.y >= 64.0f ? kHighFlags : kLowFlags, 0, 0,
                                 record.p3, record.spawnParam);
    // Vital 77 marks enemies built through this hook; the plain generator's enemies never carry
    // it.
    enemy->setVital(77);
    return enemy;
}
// Reuses the test generator's start records, with makeMarkedEnemy as the builder.
const cGntSetup kMarkedSetup = {kTestGeneratorSetup.starts, 0, true, &makeMarkedEnemy};
using cMarkedGenerator = cGntTemp<cTestEnemy, 0x7E, kMarkedSetup>;

class cGntWorkTest : public cEmRoomTest
{
protected:
    // Copies the first start record and overrides only its placement mode, then starts the
    // generator before attaching it.
    cRecordingGenerator* generator(const IceVector3& at, const Layout& layout, int32_t mode = cGntWork::kPlaceOnGround)
    {
        auto* g = new cRecordingGenerator(at, layout, *this);
        cGntWork::StartRecord start = kTestGeneratorSetup.starts[0];
        start.placementMode = mode;
        g->start(start);
        g->attachToLayer(cGntWork::kLayer, nullptr, true);
        return g;
    }
};

TEST(cGntWorkDecode, TheSetWordsGiveCountsTimesAndSizes)
{
    struct Case
    {
        uint32_t p1;
        uint32_t p2;
        int32_t maximum;
        int32_t side;
        float interval;
        int32_t pattern;
        float width;
        float height;
    };
    // Worked decodes: 0x140F0000 gives width 0x14 × 16 = 320, height 0x0F × 16 = 240, and a zero
    // interval decodes to 30 frames. In 0xFF013A52, max is 2, side 5, the interval nibble 0xA maps
    // to 180, pattern is 3, height 1 chip = 16 and width 0xFF chips = 4080.
    const std::vector<Case> cases = {
        {0x140F0000u, 0, 0, 0, 30.0f, 0, 320.0f, 240.0f},
        {0x0000FFFFu, 0, 15, 15, 255.0f, 15, 0.0f, 0.0f},
        {0xFF013A52u, 0, 2, 5, 180.0f, 3, 4080.0f, 16.0f},
    };
    for (const Case& c : cases)
    {
        const cGntWork::Settings s = cGntWork::decode(c.p1, c.p2);
        EXPECT_EQ(s.maximum, c.maximum);
        EXPECT_EQ(s.sideMode, c.side);
        EXPECT_FLOAT_EQ(s.interval, c.interval);
        EXPECT_EQ(s.pattern, c.pattern);
        EXPECT_FLOAT_EQ(s.activationWidth, c.width);
        EXPECT_FLOAT_EQ(s.activationHeight, c.height);
    }
    // Bytes from low to high: 5 → offset Y 80, 4 → offset X 64, 3 → height 48, 2 → width 32.
    const cGntWork::Settings area = cGntWork::decode(0, 0x02030405u);
    EXPECT_FLOAT_EQ(area.offsetY, 80.0f);
    EXPECT_FLOAT_EQ(area.offsetX, 64.0f);
    EXPECT_FLOAT_EQ(area.areaHeight, 48.0f);
    EXPECT_FLOAT_EQ(area.areaWidth, 32.0f);
}

TEST(cGntWorkDecode, PatternRowsAndTheStartRecordOfAPlacement)
{
    EXPECT_EQ(cGntWork::patternRow(3).size(), 13u);
    EXPECT_EQ(cGntWork::patternRow(4).size(), 13u);
    EXPECT_EQ(cGntWork::patternRow(15).size(), 1u);
    // Pattern numbers outside 0..15 yield an empty row rather than failing.
    EXPECT_TRUE(cGntWork::patternRow(16).empty());
    EXPECT_TRUE(cGntWork::patternRow(-1).empty());
    // A table of one start record takes every placement, whatever its flags.
    const cGntWork::StartRecord one[] = {{cGntWork::kPlaceOnGround, {24.0f, 24.0f, 3, 3, 0x20020000u}}};
    for (uint8_t flags : {0, 1, 3, 255})
    {
        EXPECT_EQ(&cGntWork::selectStart(one, flags), &one[0]);
    }
    const cGntWork::StartRecord two[] = {{0, {}}, {2, {}}};
    EXPECT_EQ(&cGntWork::selectStart(two, 1), &two[1]);
    // An empty table still yields a record, placed on the ground.
    EXPECT_EQ(cGntWork::selectStart({}, 0).placementMode, cGntWork::kPlaceOnGround);
}

TEST_F(cGntWorkTest, TheActivationAreaIsInclusiveAndNeedsAnActivePlayer)
{
    Layout layout;
    // A 320 by 240 area around (300, 100) spans x 140..460 and y -20..220; both edges count as
    // inside.
    layout.activationWidth = 0x14 * 16;
    layout.activationHeight = 0x0F * 16;
    // Maximum 0 keeps the generator from spawning while the player is moved around.
    layout.maximum = 0;
    cRecordingGenerator* g = generator(IceVector3(300.0f, 100.0f, 0.0f), layout);
    step(1);
    EXPECT_FALSE(g->isPlayerInArea());
    struct Case
    {
        float x;
        float y;
        bool inside;
    };
    const std::vector<Case> cases = {{460.0f, 220.0f, true},  {140.0f, -20.0f, true}, {460.5f, 100.0f, false},
                                     {300.0f, 220.5f, false}, {139.5f, 100.0f, false}};
    for (const Case& c : cases)
    {
        player(c.x, c.y);
        EXPECT_EQ(g->isPlayerInArea(), c.inside) << c.x << ", " << c.y;
    }
    // A player with no vital left is not counted, even at the area's centre.
    player(300.0f, 100.0f)->setVital(0);
    EXPECT_FALSE(g->isPlayerInArea());
}

TEST_F(cGntWorkTest, AtMostTheMaximumLiveAndAThirdOnlyAfterOneHasGone)
{
    player(200.0f);
    Layout layout;
    layout.maximum = 2;
    layout.offsetX = 64;
    cRecordingGenerator* g = generator(IceVector3(320.0f, kGroundTop, 0.0f), layout);
    const int32_t start = frame();
    step(100);
    ASSERT_EQ(g->spawns.size(), 2u);
    // The first in the first frame (the player was inside from the start), the next an interval later.
    EXPECT_EQ(g->spawns[0].frame, start + 1);
    // With interval nibble 0 the gap is 30 frames.
    EXPECT_EQ(g->spawns[1].frame, start + 31);
    EXPECT_EQ(enemies().size(), 2u);
    enemies().front()->requestEnd();
    const int32_t gone = frame();
    step(40);
    ASSERT_EQ(g->spawns.size(), 3u);
    // Once a slot frees, the next spawn still waits a full 30-frame interval from that moment.
    EXPECT_EQ(g->spawns[2].frame, gone + 30);
    // Ground spawns: on a grid point of the area beside the generator, above the ground.
    for (const auto& s : g->spawns)
    {
        // Offset 64 puts the area's middle at 384; its 32 px hold two 16-px cells at 376 and 392.
        EXPECT_TRUE(s.at.x == 376.0f || s.at.x == 392.0f) << s.at.x;
        EXPECT_EQ(s.at.y, 24.0f);
    }
}

TEST_F(cGntWorkTest, ALaterPlayerWaitsAWholeIntervalAndMaximumZeroNeverSpawns)
{
    Layout layout;
    layout.offsetX = 64;
    cRecordingGenerator* g = generator(IceVector3(320.0f, kGroundTop, 0.0f), layout);
    Layout none = layout;
    none.maximum = 0;
    // Same place and timing but maximum 0, so it must never spawn.
    cRecordingGenerator* idle = generator(IceVector3(320.0f, kGroundTop, 0.0f), none);
    step(5);
    player(200.0f);
    const int32_t entered = frame();
    step(40);
    ASSERT_FALSE(g->spawns.empty());
    // The timer starts when the player enters, so a late player waits the full 30 frames rather
    // than getting an instant spawn.
    EXPECT_EQ(g->spawns[0].frame, entered + 30);
    EXPECT_TRUE(idle->spawns.empty());
}

TEST_F(cGntWorkTest, PatternThreeSpawnsItsThirteenPointsInOrderThenStartsAgain)
{
    player(200.0f);
    Layout layout;
    layout.pattern = 3;
    layout.areaWidth = 64;
    // A 64-px area puts each pattern point 32 px from the generator on either axis, or on it.
    layout.areaHeight = 64;
    cRecordingGenerator* g = generator(IceVector3(320.0f, 120.0f, 0.0f), layout);
    const auto row = cGntWork::patternRow(3);
    const int32_t start = frame();
    // Fourteen spawns is one past the 13-entry row, so the last one checks the wrap back to entry
    // 0.
    ASSERT_TRUE(runUntil([&] { return g->spawns.size() >= 14; }, 2000));
    int32_t expectedFrame = start + 1;
    for (size_t i = 0; i < 14; ++i)
    {
        const cGntWork::PatternEntry& e = row[i % row.size()];
        // Vertical 0 is up 32, 2 is down 32, others 0. Horizontal 0 is left 32, 1 is right 32, and
        // mirror 1 negates x.
        const float h = e.vertical == 0 ? -32.0f : (e.vertical == 2 ? 32.0f : 0.0f);
        const float l = e.horizontal == 0 ? -32.0f : (e.horizontal == 1 ? 32.0f : 0.0f);
        const float x = e.mirror == 1 ? -l : l;
        EXPECT_EQ(g->spawns[i].at, IceVector3(320.0f + x, 120.0f + h, 0.0f)) << "spawn " << i;
        EXPECT_EQ(g->spawns[i].frame, expectedFrame) << "spawn " << i;
        // After the spawn of entry i the generator waits the delay of entry i + 1.
        expectedFrame += static_cast<int32_t>(row[(i + 1) % row.size()].delay);
    }
}

TEST_F(cGntWorkTest, ACandidateMustKeepMoreThan80PixelsFromThePlayerOnOneAxis)
{
    player(200.0f, 100.0f);
    cRecordingGenerator* g = generator(IceVector3(320.0f, 120.0f, 0.0f), Layout(), cGntWork::kPlaceAnywhere);
    step(1);
    cEmPlayerView::cView view;
    ASSERT_TRUE(cEmPlayerView::look(view));
    struct Case
    {
        float dx;
        float dy;
        bool free;
    };
    // A point is blocked only when it lies within 80 px on both axes. Exactly 80 still blocks, and
    // 81 on either axis frees it.
    const std::vector<Case> cases = {{80.0f, 80.0f, false}, {81.0f, 80.0f, true}, {80.0f, 81.0f, true},
                                     {-80.0f, -80.0f, false}, {0.0f, 0.0f, false}, {-81.0f, 0.0f, true}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(g->isFreePoint(IceVector3(200.0f + c.dx, 100.0f + c.dy, 0.0f), &view), c.free)
            << c.dx << ", " << c.dy;
    }
    // Inside the ground is never free.
    EXPECT_FALSE(g->isFreePoint(IceVector3(100.0f, 8.0f, 0.0f), nullptr));
}

TEST_F(cGntWorkTest, SideModeEightWithThePlayerFarRightSpawnsOnTheLeftOnly)
{
    for (uint32_t pattern : {0u, 1u})
    {
        SCOPED_TRACE(pattern);
        Layout layout;
        layout.side = 8;
        layout.pattern = pattern;
        layout.offsetX = 96;
        cRecordingGenerator* g = generator(IceVector3(320.0f, 120.0f, 0.0f), layout, cGntWork::kPlaceAnywhere);
        step(1);
        std::set<bool> sides;
        // The threshold sits between 103 and 104 px right of the camera centre.
        for (const float playerX : {kCameraX + 104.0f, kCameraX + 103.0f})
        {
            player(playerX, 200.0f);
            sides.clear();
            // The search is repeated so every side it can choose shows up in the set.
            for (int32_t i = 0; i < 24; ++i)
            {
                IceVector3 at;
                ASSERT_TRUE(g->findSpawnPoint(at));
                sides.insert(at.x < kCameraX);
            }
            if (playerX >= kCameraX + 104.0f)
            {
                EXPECT_EQ(sides, std::set<bool>{true});
            }
            else
            {
                // Not corrected: pattern 0 keeps its own facing (right), pattern 1 uses both sides.
                EXPECT_EQ(sides, pattern == 0 ? std::set<bool>{false} : std::set<bool>({false, true}));
            }
        }
        // Ended before the next pattern's generator so the two never spawn side by side.
        g->requestEnd();
        step(1);
    }
}

TEST_F(cGntWorkTest, AFreePointOverThePitSuitsPlacementModeOneOnly)
{
    player(100.0f);
    cRecordingGenerator* anywhere = generator(IceVector3(320.0f, 120.0f, 0.0f), Layout(), cGntWork::kPlaceAnywhere);
    cRecordingGenerator* ground = generator(IceVector3(320.0f, 120.0f, 0.0f), Layout(), cGntWork::kPlaceOnGround);
    step(1);
    // In this room x 512 lies over the pit and x 400 over the ground, both 40 px up.
    const IceVector3 overPit(512.0f, 40.0f, 0.0f);
    const IceVector3 overGround(400.0f, 40.0f, 0.0f);
    EXPECT_TRUE(anywhere->isFreePoint(overPit, nullptr));
    EXPECT_FALSE(ground->isFreePoint(overPit, nullptr));
    EXPECT_TRUE(ground->isFreePoint(overGround, nullptr));
}

TEST_F(cGntWorkTest, ASpawnThatBuildsNothingAttachesNothingAndKeepsItsSlotFree)
{
    player(200.0f);
    Layout layout;
    layout.maximum = 1;
    layout.offsetX = 64;
    cRecordingGenerator* g = generator(IceVector3(320.0f, kGroundTop, 0.0f), layout);
    g->buildNothing = true;
    step(40);
    // Two attempts in 40 frames, at frames 1 and 31. Neither built anything, so neither took the
    // single slot.
    EXPECT_EQ(g->spawns.size(), 2u);
    EXPECT_TRUE(enemies().empty());
    EXPECT_EQ(g->countLive(), 0);
    g->buildNothing = false;
    step(31);
    // The third attempt, 30 frames later, builds an enemy and fills the slot.
    EXPECT_EQ(g->spawns.size(), 3u);
    EXPECT_EQ(enemies().size(), 1u);
    EXPECT_EQ(g->countLive(), 1);
}

TEST_F(cGntWorkTest, TheRowPreloadsItsEnemysSpriteSetOnLayerTen)
{
    const IceSetObjInfo row = cTestGenerator::row();
    EXPECT_EQ(row.type, 0xA007Fu);
    EXPECT_EQ(row.layer, 10u);
    EXPECT_STREQ(row.preload, "EmTest00.osb");
    EXPECT_EQ(row.spawnMargin, 2048.0f);
    IceWorkBase* made = row.create(IceVector3(10.0f, 20.0f, 0.0f), row.type, 0, 0x2, 0, 7, 0x55);
    auto* g = dynamic_cast<cTestGenerator*>(made);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getType(), cWork::kKindGenerator);
    // The type index is the row type's low byte, 0x7F.
    EXPECT_EQ(g->getTypeIndex(), 0x7F);
    EXPECT_EQ(g->getPlacement(), 0x55u);
    EXPECT_EQ(g->getPos(), IceVector3(10.0f, 20.0f, 0.0f));
    g->attachToLayer(cGntWork::kLayer, nullptr, true);
    step(1);
    EXPECT_EQ(g->getSlotCount(), 2u);
}

TEST_F(cGntWorkTest, AGeneratorOfItsOwnBuildsItsEnemyThroughItsHook)
{
    // The hook's enemy comes with its flags and its set-up; the plain generator beside it builds with the
    // generator's own fixed flags.
    player(200.0f);
    Layout layout;
    layout.maximum = 1;
    layout.offsetX = 64;
    const IceSetObjInfo row = cMarkedGenerator::row();
    EXPECT_EQ(row.type, 0xA007Eu);
    // The sixth argument becomes the enemy's P3, checked below as 7.
    IceWorkBase* made = row.create(IceVector3(320.0f, kGroundTop, 0.0f), row.type, 0, layout.p1(), layout.p2(), 7, 0);
    made->attachToLayer(cGntWork::kLayer, nullptr, true);
    step(1);
    ASSERT_EQ(enemies().size(), 1u);
    const cTestEnemy* marked = enemies().front();
    // Flags 4, because the ground spawn lies below y 64 in makeMarkedEnemy's rule.
    EXPECT_EQ(marked->getFlags(), 4u);
    EXPECT_EQ(marked->getVital(), 77);
    EXPECT_EQ(marked->getP3(), 7u);

    cRecordingGenerator* plain = generator(IceVector3(320.0f, kGroundTop, 0.0f), layout);
    step(1);
    ASSERT_EQ(plain->spawns.size(), 1u);
    ASSERT_EQ(enemies().size(), 2u);
    // Without a hook the generator builds with the fixed flags of its setup.
    EXPECT_EQ(enemies().back()->getFlags(), kTestGeneratorSetup.enemyFlags);
    EXPECT_NE(enemies().back()->getVital(), 77);
}
} // namespace

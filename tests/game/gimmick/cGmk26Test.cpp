// The legion in a room of its markers: the spawner's markers, the column it sends when the player enters
// its check rectangle and how long it keeps sending, the members' path, the leader tearing the map open from
// its destroyed copy, the members' hits and rumble, and the controller's one spawner.

#include "game/gimmick/cGmk26.h"

#include "engine/world/IceSScrollEng.h"
#include "engine/world/IceScroll.h"
#include "game/enemy/cEm01.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cTaskCamera.h"
#include "tests/game/gimmick/cGmkPlayerRoomFixture.h"
#include "tests/game/support/cBossTestKit.h"
#include "tests/game/support/cTestSeams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// Hit kind laid on the leader by cHitInjector::hit; the crush test expects the leader's vital to
// stay at 1 and no end to follow.
constexpr int32_t kLegionOrdinaryHit = 2;
// Tag given as the last create argument to every spawner and controller these tests make.
constexpr uint32_t kLegionTag = 0x2626;
/// The room: 130 × 70 chips over a solid floor (top at y 16), seen from (200, 112).
constexpr int32_t kLegionColumns = 130;
constexpr int32_t kLegionRows = 70;
constexpr float kLegionCameraX = 200.0f;
constexpr float kLegionCameraY = 112.0f;
/// Where the player stands: in check rectangle 0 and in every live rectangle.
constexpr float kLegionPlayerX = 200.0f;
/// The leader's swath: tiles 'A' over columns 100-121 of rows 59-61, its copy 40 rows lower in tiles 'B'.
constexpr int32_t kSwathFirstColumn = 100;
// End bounds are exclusive: columns 100 to 121 and rows 59 to 61, so the swath holds 22 × 3 = 66
// chips, the total the tear test splits into kept and copied.
constexpr int32_t kSwathEndColumn = 122;
constexpr int32_t kSwathFirstRow = 59;
constexpr int32_t kSwathEndRow = 62;
// Negative, so row r's copy sits at row r - 40: row 60 maps to row 20, which the tear test reads
// as chip b.
constexpr int32_t kSwathCopyRows = -40;

/// p2 of a spawner: check rectangle c, live rectangle l, path n, cell offset k.
constexpr uint32_t legionWords(uint32_t c, uint32_t l, uint32_t n, uint32_t k)
{
    // Packs one byte per field, lowest first: legionWords(0, 1, 3, 1) is 0x01030100. A field of
    // 256 or more spills into the next one.
    return c | l << 8 | n << 16 | k << 24;
}

/// Every tear shake (amplitude 4 for 6 frames) asked of any camera.
int32_t& legionTearShakes()
{
    // A function-local static, so the count outlives any one fixture; SetUp zeroes it before
    // installing the observer.
    static int32_t count = 0;
    return count;
}
void countLegionShake(int32_t axis, float amplitude, float duration)
{
    // Only axis-1 shakes whose amplitude and duration equal the tear constants exactly are
    // counted; every other shake in the room is ignored.
    if (axis == 1 && amplitude == cGmk26::kTearShake && duration == cGmk26::kTearShakeFrames)
    {
        ++legionTearShakes();
    }
}

// Builds the legion's room on top of the player-room fixture and gives helpers to make spawners,
// list live members, read the scroll and record the frames members were made.
class cGmk26Test : public cGmkPlayerRoomTest
{
protected:
    void SetUp() override
    {
        // Missing-data reports, the class's shared state and the shake count are all reset before
        // the base SetUp builds the room, so nothing carries over from the previous test.
        cMissingData::forget();
        cGmk26::resetShared();
        legionTearShakes() = 0;
        cTestSeams::setShakeObserver(&countLegionShake);
        cGmkPlayerRoomTest::SetUp();
    }

    void TearDown() override
    {
        // The observer is detached before the base teardown ends the room's works, and shared
        // state is reset only after it, so the next test starts with no counted shakes and no
        // controller spawner.
        cTestSeams::setShakeObserver(nullptr);
        cGmkPlayerRoomTest::TearDown();
        cGmk26::resetShared();
    }

    std::vector<const char*> moreSpriteSets() const override
    {
        // The spawner's set, its debris set, and the walker's set for the crush test; the fixture
        // at the end of the file loads none of them.
        return {cGmk26::kSpriteSet, cGmk26::kDebrisSet, cEm01::kSpriteSet};
    }

    static std::vector<cNamedPosition> markers()
    {
        // Markers pair a kind prefix with a number. Check 9, live 9, path 5's anchors and cell 9
        // are deliberately absent, so reading them yields zero vectors.
        return {
            {"cGmk26_CHECK_LT_0", 100.0f, 200.0f},  {"cGmk26_CHECK_RB_0", 300.0f, 0.0f},
            {"cGmk26_LIVE_LT_0", 0.0f, 2000.0f},    {"cGmk26_LIVE_RB_0", 3000.0f, 0.0f},
            {"cGmk26_LIVE_LT_1", 150.0f, 2000.0f},  {"cGmk26_LIVE_RB_1", 250.0f, 0.0f},
            {"cGmk26_LIVE_LT_5", 0.0f, 2000.0f},    {"cGmk26_LIVE_RB_5", 3000.0f, 0.0f},
            // Path 0 runs through the swath and protected rectangle 0; its copy lies 40 rows lower.
            {"cGmk26_ANCHOR_0_0", 1600.0f, 968.0f}, {"cGmk26_ANCHOR_0_1", 1960.0f, 968.0f},
            {"cGmk26_CELL_DF_0", 800.0f, 960.0f},   {"cGmk26_CELL_BK_0", 800.0f, 320.0f},
            // A single anchor.
            {"cGmk26_ANCHOR_1_0", 400.0f, 300.0f},
            // Past chip (82, 64).
            {"cGmk26_ANCHOR_2_0", 1200.0f, 1032.0f}, {"cGmk26_ANCHOR_2_1", 1400.0f, 1032.0f},
            // A diagonal leg (80 across, 40 up), then straight up.
            {"cGmk26_ANCHOR_3_0", 400.0f, 300.0f},  {"cGmk26_ANCHOR_3_1", 480.0f, 340.0f},
            {"cGmk26_ANCHOR_3_2", 480.0f, 380.0f},
            // An anchor at (0, 0) ends the path.
            {"cGmk26_ANCHOR_4_0", 500.0f, 300.0f},  {"cGmk26_ANCHOR_4_1", 0.0f, 0.0f},
            {"cGmk26_ANCHOR_4_2", 600.0f, 300.0f},
            // On screen, through the player and an enemy on the floor.
            {"cGmk26_ANCHOR_8_0", 60.0f, 40.0f},    {"cGmk26_ANCHOR_8_1", 380.0f, 40.0f},
            // A cell offset of (-2.5, 20.8) chips.
            {"cGmk26_CELL_DF_1", 100.0f, 100.0f},   {"cGmk26_CELL_BK_1", 60.0f, 433.0f},
        };
    }

    /// The legion's room, with map layers 1-7 when `layer7` (layer 7 a copy of layer 0's swath).
    void legionRoom(bool layer7 = true)
    {
        // Strings are listed top-down, so map row r is string kLegionRows - 1 - r, and the last
        // string is row 0, the solid floor.
        std::vector<std::string> rows(kLegionRows, std::string(kLegionColumns, '.'));
        rows.back() = std::string(kLegionColumns, '#');
        for (int32_t r = kSwathFirstRow; r < kSwathEndRow; ++r)
        {
            for (int32_t c = kSwathFirstColumn; c < kSwathEndColumn; ++c)
            {
                rows[static_cast<size_t>(kLegionRows - 1 - r)][static_cast<size_t>(c)] = 'A';
                rows[static_cast<size_t>(kLegionRows - 1 - r - kSwathCopyRows)][static_cast<size_t>(c)] = 'B';
            }
        }
        // The chip the (82, 64) rule clears.
        rows[static_cast<size_t>(kLegionRows - 1 - 65)][82] = 'A';
        // Tile 'A' carries attribute bit 0x10, which the collision check in the tear test reads;
        // 'B' carries none.
        tile('A', 0x10, 7);
        tile('B', 0x0, 9);
        if (layer7)
        {
            // Six one-chip layers fill 1 to 6, so the pushed copy of the rows becomes layer 7.
            std::vector<std::vector<std::string>> more(6, std::vector<std::string>{"."});
            more.push_back(rows);
            moreLayers(more);
        }
        // Being an ASSERT in a void helper, a failure returns from legionRoom only; the calling
        // test goes on.
        ASSERT_TRUE(room(rows, kLegionCameraX, kLegionCameraY, markers()));
        // At x 200 the player stands inside check 0 (x 100 to 300) and live 1 (x 150 to 250).
        mPlayer = dynamic_cast<cHitWork*>(addPlayer(0, kLegionPlayerX, kFloorY));
        ASSERT_NE(mPlayer, nullptr);
        step(1);
    }

    IceTSharedPointer<cGmk26> spawner(uint8_t flags, uint32_t p1, uint32_t p2)
    {
        // Every spawner stands at (200, 40); p3 is 0, so no controller link is set.
        IceTSharedPointer<cGmk26> s(static_cast<cGmk26*>(
            cGmk26::typeRow().create({kLegionPlayerX, 40.0f, 0.0f}, cGmk26::kType, flags, p1, p2, 0, kLegionTag)));
        s->attachToLayer(cGmk26::kLayer, nullptr, true);
        return s;
    }

    std::vector<cGmk26Legion*> members()
    {
        std::vector<cGmk26Legion*> out;
        for (const auto& child : context().getLayer(cGmk26::kLayer)->getChildren())
        {
            // Members that already asked to end are left out, so a member that ends in the frame
            // it was made never shows up.
            if (auto* m = dynamic_cast<cGmk26Legion*>(child.get()); m != nullptr && !m->isEndRequested())
            {
                out.push_back(m);
            }
        }
        return out;
    }

    size_t bursts()
    {
        size_t n = 0;
        for (const auto& child : context().getLayer(8)->getChildren())
        {
            n += dynamic_cast<cGmk26::cGmk26Debris*>(child.get()) != nullptr ? 1 : 0;
        }
        return n;
    }

    static IceScroll& scroll()
    {
        // The current slot's scroll, through which the tests read chip indices and attributes by
        // layer, column and row.
        return *dynamic_cast<IceScroll*>(IceSScrollEng::instance()->getSlot()->scroll.get());
    }

    /// The frames on which the spawner's count of members grew, from now on.
    std::vector<int32_t>& watchMade(const IceTSharedPointer<cGmk26>& s)
    {
        afterEachFrame(
            [this, s]
            {
                // Pushes the current frame once for each member made since the last check, so two
                // members made in one frame record that frame twice. mMadeFrames is a fixture
                // member, so it serves one spawner per test.
                while (static_cast<int32_t>(mMadeFrames.size()) < s->getMadeCount())
                {
                    mMadeFrames.push_back(frame());
                }
            });
        return mMadeFrames;
    }

    cHitWork* mPlayer = nullptr;
    std::vector<int32_t> mMadeFrames;
};

TEST_F(cGmk26Test, MarkersAreReadByTheirNumbersMissingOnesReadZeroAndAnAnchorAtTheOriginEndsThePath)
{
    legionRoom(false);
    struct cCase
    {
        uint32_t words;
        size_t anchors;
        IceVector3 checkLT, checkRB, liveLT, liveRB;
        int32_t dx, dy;
    };
    // Cell 0 spans (800, 960) to (800, 320): dy = (320 - 960) / 16 = -40. Cell 1 gives (60 - 100)
    // / 16 = -2.5 and (433 - 100) / 16 = 20.8, truncated to -2 and 20. Path 4 stops at its origin
    // anchor, leaving one anchor; path 5 has none.
    const cCase cases[] = {
        {legionWords(0, 0, 0, 0), 2, {100, 200, 0}, {300, 0, 0}, {0, 2000, 0}, {3000, 0, 0}, 0, -40},
        {legionWords(0, 1, 3, 1), 3, {100, 200, 0}, {300, 0, 0}, {150, 2000, 0}, {250, 0, 0}, -2, 20},
        {legionWords(9, 9, 4, 9), 1, {}, {}, {}, {}, 0, 0},
        {legionWords(0, 0, 5, 0), 0, {100, 200, 0}, {300, 0, 0}, {0, 2000, 0}, {3000, 0, 0}, 0, -40},
    };
    for (const cCase& k : cases)
    {
        SCOPED_TRACE(k.words);
        IceTSharedPointer<cGmk26> s = spawner(0, 0, k.words);
        EXPECT_EQ(s->getAnchors().size(), k.anchors);
        EXPECT_EQ(s->getCheckLT(), k.checkLT);
        EXPECT_EQ(s->getCheckRB(), k.checkRB);
        EXPECT_EQ(s->getLiveLT(), k.liveLT);
        EXPECT_EQ(s->getLiveRB(), k.liveRB);
        EXPECT_EQ(s->getCellDx(), k.dx);
        EXPECT_EQ(s->getCellDy(), k.dy);
        // Each case's spawner ends and leaves before the next is made.
        s->requestEnd();
        step(1);
    }
    EXPECT_EQ(cGmk26::findMarker("cGmk26_ANCHOR_3_", 1), IceVector3(480.0f, 340.0f, 0.0f));
    // A missing index reads as the zero vector, the same as a missing marker.
    EXPECT_EQ(cGmk26::findMarker("cGmk26_ANCHOR_3_", 7), IceVector3());
}

TEST_F(cGmk26Test, FlagsZeroSendTwentyFourMembersFiveFramesApartAfterTheDelayOnceThePlayerIsStrictlyInside)
{
    legionRoom(false);
    // The player stands just on the check rectangle's right edge: not inside.
    mPlayer->setPos({300.0f, kFloorY, 0.0f});
    // p1 3 should delay the column by 18 frames; path 1 has a single anchor.
    IceTSharedPointer<cGmk26> s = spawner(0, 3, legionWords(0, 0, 1, 0));
    std::vector<int32_t>& made = watchMade(s);
    // x 300 equals the check rectangle's right edge, so the player is not strictly inside and
    // nothing is sent.
    step(10);
    EXPECT_TRUE(made.empty()) << "the check rectangle is strict";
    mPlayer->setPos({299.0f, kFloorY, 0.0f});
    // Moved now, the player is seen inside on the next frame.
    const int32_t entered = frame() + 1;
    // 200 frames covers the 18-frame delay plus 23 gaps of 5, about 133 frames.
    step(200);
    ASSERT_EQ(made.size(), 24u);
    EXPECT_NEAR(made.front() - entered, 3 * 6, 1) << "the delay is p1 × 6 frames";
    for (size_t i = 1; i < made.size(); ++i)
    {
        EXPECT_EQ(made[i] - made[i - 1], 5) << i;
    }
    // A single anchor: each member ends in its first frame, where it was made.
    EXPECT_TRUE(members().empty());
}

TEST_F(cGmk26Test, OtherFlagsSendMembersUntilThePlayerLeavesTheLiveRectangleAndThoseOutGoOn)
{
    legionRoom(false);
    // Flags 1 with live rectangle 1 (x 150 to 250); cell 2 has no markers, so it reads as zero.
    IceTSharedPointer<cGmk26> s = spawner(1, 0, legionWords(0, 1, 0, 2));
    std::vector<int32_t>& made = watchMade(s);
    // At five frames apart, 200 frames allow about 40 members, far past the 24 a zero-flag spawner
    // sends.
    step(200);
    EXPECT_GE(made.size(), 39u) << "still sending after 24";
    ASSERT_FALSE(s->isEndRequested());
    const size_t out = members().size();
    EXPECT_GT(out, 0u);
    // x 260 is past live 1's right edge at 250.
    mPlayer->setPos({260.0f, kFloorY, 0.0f});
    ASSERT_TRUE(runUntil([&] { return s->isEndRequested(); }, 3));
    const size_t total = made.size();
    step(20);
    EXPECT_EQ(made.size(), total) << "no member after the spawner went";
    EXPECT_FALSE(members().empty()) << "members out go on";
}

TEST_F(cGmk26Test, MembersHeadForEachAnchorAtEightPixelsAFrameOnEachAxisAndEndAfterTheLast)
{
    legionRoom(false);
    // No anchors: made at the origin, ended at once.
    IceTSharedPointer<cGmk26> none = spawner(0, 0, legionWords(0, 0, 5, 0));
    step(1);
    ASSERT_EQ(none->getMadeCount(), 1);
    EXPECT_TRUE(members().empty());
    none->requestEnd();
    step(1);

    IceTSharedPointer<cGmk26> s = spawner(0, 0, legionWords(0, 0, 3, 0));
    ASSERT_TRUE(runUntil([&] { return !members().empty(); }, 5));
    IceTSharedPointer<cGmk26Legion> leader(members().front());
    // Made on anchor 0, it has made its first step of 8 on each axis.
    EXPECT_EQ(leader->getPos(), IceVector3(408.0f, 308.0f, 0.0f));
    int32_t xArrived = -1;
    int32_t yArrived = -1;
    int32_t retargeted = -1;
    // Counted from the frame before, so the making frame counts as frame 1.
    const int32_t start = frame() - 1;
    for (int32_t f = 0; f < 40 && retargeted < 0; ++f)
    {
        step(1);
        if (xArrived < 0 && std::fabs(leader->getPos().x - 480.0f) < 0.01f)
        {
            xArrived = frame() - start;
        }
        if (yArrived < 0 && std::fabs(leader->getPos().y - 340.0f) < 0.01f)
        {
            yArrived = frame() - start;
        }
        if (leader->getNextAnchor() == 3)
        {
            retargeted = frame() - start;
        }
    }
    // The first leg is 40 up and 80 across: 40 / 8 = 5 frames for y and 80 / 8 = 10 for x, so y
    // arrives first and then holds.
    EXPECT_EQ(yArrived, 5) << "40 px up";
    EXPECT_EQ(xArrived, 10) << "80 px across";
    EXPECT_LT(yArrived, xArrived);
    EXPECT_GE(retargeted, xArrived) << "the next anchor waits for both axes";
    ASSERT_TRUE(runUntil([&] { return leader->isEndRequested(); }, 20));
    EXPECT_NEAR(leader->getPos().y, 380.0f, 0.01f) << "it ends at the last anchor";
    EXPECT_EQ(leader->getOwner(), nullptr) << "and lets its spawner go";
}

TEST_F(cGmk26Test, TheLeaderCopiesDifferingChipsInLayersZeroAndSevenKeepsProtectedOnesAndThrowsDebrisForEach)
{
    legionRoom();
    IceScroll& map = scroll();
    // a is the swath chip at (101, 60) and b is its copy 40 rows lower at (101, 20).
    const uint16_t a = map.getChipIndex(0, 101, 60);
    const uint16_t b = map.getChipIndex(0, 101, 20);
    ASSERT_NE(a, b);
    // Collision reads every chip as it is written, in the frame it is written.
    afterEachFrame(
        [&map, a]
        {
            // The centre of chip (101, 60) in pixels: 101 × 16 + 8 = 1624, 60 × 16 + 8 = 968.
            const uint32_t attr = map.getChipAttr({101.0f * 16.0f + 8.0f, 60.0f * 16.0f + 8.0f, 0.0f});
            // Bit 0x10 must be set exactly while layer 0 still holds a, so the collision read
            // agrees with each chip in the frame it changes.
            EXPECT_EQ((attr & 0x10) != 0, map.getChipIndex(0, 101, 60) == a);
        });
    IceTSharedPointer<cGmk26> s = spawner(0, 0x120000, legionWords(0, 0, 0, 0));
    ASSERT_TRUE(runUntil([&] { return !members().empty(); }, 5));
    IceTSharedPointer<cGmk26Legion> leader(members().front());
    ASSERT_TRUE(runUntil([&] { return leader->isEndRequested(); }, 60));
    int32_t copied = 0;
    int32_t kept = 0;
    for (int32_t c = kSwathFirstColumn; c < kSwathEndColumn; ++c)
    {
        for (int32_t r = kSwathFirstRow; r < kSwathEndRow; ++r)
        {
            for (const int32_t layer : {0, 7})
            {
                const uint16_t now = map.getChipIndex(layer, c, r);
                if (cGmk26::isProtected(c, r))
                {
                    EXPECT_EQ(now, a) << c << ", " << r;
                    kept += layer == 0 ? 1 : 0;
                }
                else
                {
                    EXPECT_EQ(now, b) << c << ", " << r << " layer " << layer;
                    copied += layer == 0 ? 1 : 0;
                }
            }
        }
    }
    // 66 swath chips minus the 6 kept leaves 60 copied in layer 0.
    EXPECT_EQ(kept, 6) << "columns 112-114 of rows 59 and 60";
    EXPECT_EQ(copied, 22 * 3 - 6);
    EXPECT_EQ(map.getChipAttr({101.0f * 16.0f + 8.0f, 60.0f * 16.0f + 8.0f, 0.0f}) & 0x10, 0u);
    // A burst and a shake for every differing chip of either layer, protected or not, each time it differed;
    // none for the equal empty chips around.
    EXPECT_GT(legionTearShakes(), 2 * 22 * 3) << "protected chips shake on every pass";
    EXPECT_FALSE(playsOf(IceNameHash("Hahen_c_01")).empty()) << "layer 0's look";
    EXPECT_FALSE(playsOf(IceNameHash("Hahen_b_01")).empty()) << "layer 7's look";
}

TEST_F(cGmk26Test, TheChipAboveEightyTwoSixtyFourIsClearedAndLayerSevenMayBeMissingAndABadLookThrowsLookZero)
{
    legionRoom(false);
    IceScroll& map = scroll();
    // The 'A' chip that legionRoom put at row 65 above column 82.
    ASSERT_NE(map.getChipIndex(0, 82, 65), 0);
    // Stderr is captured to read the warning about the look.
    testing::internal::CaptureStderr();
    IceTSharedPointer<cGmk26> s = spawner(0, 0x070000, legionWords(0, 0, 2, 2));
    ASSERT_TRUE(runUntil([&] { return !members().empty(); }, 5));
    IceTSharedPointer<cGmk26Legion> leader(members().front());
    ASSERT_TRUE(runUntil([&] { return leader->isEndRequested(); }, 40));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(map.getChipIndex(0, 82, 65), 0);
    EXPECT_EQ(legionTearShakes(), 0) << "the cleared chip throws debris without a shake";
    EXPECT_FALSE(playsOf(IceNameHash("Hahen_a_01")).empty()) << "look 7 throws look 0";
    EXPECT_NE(log.find("debris look 7"), std::string::npos) << log;

    // Path 0 without layer 7: layer 0 is torn all the same.
    IceTSharedPointer<cGmk26> t = spawner(0, 0, legionWords(0, 0, 0, 0));
    IceTSharedPointer<cGmk26Legion> second;
    ASSERT_TRUE(runUntil(
        [&]
        {
            for (cGmk26Legion* m : members())
            {
                // Keeps the member whose owner is t, skipping any left over from s.
                second = m->getOwner() == t.get() ? m : second.get();
            }
            return second.get() != nullptr;
        },
        10));
    ASSERT_TRUE(runUntil([&] { return second->isEndRequested(); }, 60));
    EXPECT_EQ(map.getChipIndex(0, 101, 60), map.getChipIndex(0, 101, 20));
    // A layer that is not there reads as chip 0.
    EXPECT_EQ(map.getChipIndex(7, 101, 60), 0);
}

TEST_F(cGmk26Test, MembersHurtThePlayerCrushAnEnemyTakeNoHarmAndCountTheRumbleOnceAFrame)
{
    legionRoom(false);
    // The walker stands on the floor at x 300, on path 8's line.
    auto* walker = static_cast<cEm01*>(cEm01::create({300.0f, kFloorY, 0.0f}, cEm01::kType, 0, 0, 0, 0, 0));
    walker->attachToLayer(cEm01::kLayer, nullptr, true);
    IceTSharedPointer<cEm01> enemy(walker);
    const int32_t vital = mPlayer->getVital();
    float lastTimer = cGmk26::shared().rumbleTimer;
    int32_t worstStep = 0;
    afterEachFrame(
        [&]
        {
            const float t = cGmk26::shared().rumbleTimer;
            if (t < lastTimer)
            {
                // Records the largest drop of the shared rumble timer between two frames.
                worstStep = std::max(worstStep, static_cast<int32_t>(std::lround(lastTimer - t)));
            }
            lastTimer = t;
        });
    // Path 8 runs from (60, 40) to (380, 40), through the player at x 200 and the walker at x 300.
    IceTSharedPointer<cGmk26> s = spawner(0, 0, legionWords(0, 0, 8, 0));
    ASSERT_TRUE(runUntil([&] { return !members().empty(); }, 5));
    IceTSharedPointer<cGmk26Legion> leader(members().front());
    cHitInjector::hit(*leader, kLegionOrdinaryHit);
    step(1);
    EXPECT_EQ(leader->getVital(), 1);
    EXPECT_FALSE(leader->isEndRequested()) << "it takes no harm";
    // The test character has no body boxes of its own: the leader's attack is laid on it directly.
    cHitInjector::touch(*mPlayer, *leader);
    // One touch of the leader's attack takes 6 from the player's vital.
    EXPECT_EQ(mPlayer->getVital(), vital - 6);
    ASSERT_TRUE(runUntil([&] { return enemy->isEndRequested() || enemy->getVital() <= 0; }, 60));
    EXPECT_LE(enemy->getVital(), 0) << "crushed";
    step(100);
    EXPECT_EQ(worstStep, 1) << "the timer counts once a frame at most";
    EXPECT_GE(soundsOf(cGmk26Legion::kRumbleSound).size(), 1u);
    // Each rumble sound comes paired with one rumble noise.
    EXPECT_EQ(soundsOf(cGmk26Legion::kRumbleSound).size(), soundsOf(cGmk26Legion::kRumbleNoise).size());
}

TEST_F(cGmk26Test, AControllerMakesOneSpawnerWhileItsLinkLivesAndEndsInItsFirstFrame)
{
    legionRoom(false);
    const auto control = [&]
    {
        // Both controllers share the tag and link 7, made in the same frame.
        IceWorkBase* w = cGmk26::typeRow().create({kLegionPlayerX, 40.0f, 0.0f}, cGmk26::kType,
                                                  cGmk26::kFlagsController, 0, 0, 7, kLegionTag);
        EXPECT_NE(dynamic_cast<cGmk26Controller*>(w), nullptr);
        w->attachToLayer(cGmk26::kLayer, nullptr, true);
        return IceTSharedPointer<IceWorkBase>(w);
    };
    IceTSharedPointer<IceWorkBase> first = control();
    IceTSharedPointer<IceWorkBase> second = control();
    step(1);
    // Each controller ends in its first frame, whether or not it was the one that made the
    // spawner.
    EXPECT_TRUE(first->isEndRequested());
    EXPECT_TRUE(second->isEndRequested());
    IceTSharedPointer<cGmk26> made(cGmk26::shared().controllerSpawner.get());
    ASSERT_NE(made.get(), nullptr);
    int32_t spawners = 0;
    for (const auto& child : context().getLayer(cGmk26::kLayer)->getChildren())
    {
        spawners += dynamic_cast<cGmk26*>(child.get()) != nullptr ? 1 : 0;
    }
    // Two controllers, yet only one spawner exists in the layer.
    EXPECT_EQ(spawners, 1);
    // The spawner it makes uses flags 1, the mode that keeps sending while the player stays in the
    // live rectangle.
    EXPECT_EQ(made->getFlags(), 1u);
    EXPECT_EQ(made->getP1(), cGmk26Controller::kSpawnerP1);
    EXPECT_EQ(made->getP2(), cGmk26Controller::kSpawnerP2);
    // The controller's link value 7 passes into the spawner's p3.
    EXPECT_EQ(made->getP3(), 7u);
    made->requestEnd();
    made.reset();
    // Two frames after the spawner ends and the test lets go of it, the shared slot is empty.
    step(2);
    EXPECT_EQ(cGmk26::shared().controllerSpawner.get(), nullptr);
    IceTSharedPointer<IceWorkBase> third = control();
    EXPECT_NE(cGmk26::shared().controllerSpawner.get(), nullptr) << "a later controller makes a new one";
}
} // namespace

namespace
{
/// The legion's room without its sprite sets loaded.
class cGmk26WithoutSetsTest : public cGmk26Test
{
protected:
    // No extra sprite sets, so the spawner and members run without the graphics they name.
    std::vector<const char*> moreSpriteSets() const override { return {}; }
};

TEST_F(cGmk26WithoutSetsTest, WithoutItsSpriteSetTheSpawnerSaysSoOnceAndItsMembersStillRunThePath)
{
    legionRoom(false);
    testing::internal::CaptureStderr();
    IceTSharedPointer<cGmk26> first = spawner(0, 0, legionWords(0, 0, 3, 0));
    IceTSharedPointer<cGmk26> second = spawner(0, 0, legionWords(0, 0, 3, 0));
    step(60);
    const std::string log = testing::internal::GetCapturedStderr();
    size_t lines = 0;
    // Counts every occurrence of the set's name in the log; one warning total is expected across
    // both spawners.
    for (size_t at = log.find("Set26.osb"); at != std::string::npos; at = log.find("Set26.osb", at + 1))
    {
        ++lines;
    }
    EXPECT_EQ(lines, 1u) << log;
    EXPECT_GE(first->getMadeCount(), 10) << "the column goes on unseen";
    // Both columns keep the same pace with no sprites loaded.
    EXPECT_EQ(second->getMadeCount(), first->getMadeCount());
}
} // namespace

// The rail lines: the path traced from the track chips of the scroll map, the lifts released in phase with the
// scene's sync timer, a rider carried to the track's end, and a line that leaves the screen and comes back.

#include "game/framework/cScene.h"
#include "game/gimmick/cGmkChips.h"
#include "tests/game/gimmick/cGmkMoverRoomFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

using cSegments = std::vector<cRailSegment>;
constexpr int32_t kR = cGmk07Creator::kRight;
constexpr int32_t kL = cGmk07Creator::kLeft;
constexpr int32_t kU = cGmk07Creator::kUp;
constexpr int32_t kD = cGmk07Creator::kDown;

TEST(cRailPathTable, EachCornerChipAndStepExtendsTheLastSegmentAndTurnsAsItsRowSays)
{
    struct cCase
    {
        uint16_t chip;
        int32_t step;
        cSegments after;
    };
    // From a path of one segment {16, +x}.
    const cCase cases[] = {
        {0x331, kU, {{24, kR}, {16, kR}}}, {0x331, kR, {{32, kR}, {8, kD}}}, {0x331, kD, {{32, kR}, {8, kD}}},
        {0x335, kU, {{24, kR}, {0, kL}}},  {0x335, kL, {{16, kR}, {8, kD}}},
        {0x363, kD, {{24, kR}, {16, kR}}}, {0x363, kR, {{32, kR}, {8, kU}}},
        {0x365, kD, {{24, kR}, {0, kL}}},  {0x365, kU, {{16, kR}, {8, kU}}},
        {0x337, kU, {{24, kR}, {8, kR}}},  {0x337, kR, {{24, kR}, {8, kD}}},
        {0x33b, kU, {{24, kR}, {8, kL}}},  {0x33b, kL, {{24, kR}, {8, kD}}},
        {0x369, kD, {{24, kR}, {8, kR}}},  {0x369, kR, {{24, kR}, {8, kU}}},
        {0x36b, kD, {{24, kR}, {8, kL}}},  {0x36b, kL, {{24, kR}, {8, kU}}},
        // Straight chips lengthen the last segment by their length; other chips are no track.
        {0x333, kU, {{32, kR}}},           {0x335 - 1, kD, {{32, kR}}},
        {0x341, kL, {{32, kR}}},           {0x330, kR, {{16, kR}}},
    };
    for (const cCase& c : cases)
    {
        cSegments path = {{16, kR}};
        cGmk07Creator::addRailChip(path, c.chip, c.step);
        EXPECT_EQ(path, c.after) << std::hex << c.chip << " step " << c.step;
    }
}

/// Rail rooms on the fixture `Base`.
template <class Base> class cRailRoom : public Base
{
protected:
    static constexpr float kRowY = 104.0f;

    /// A room 30 x 14 chips over a solid floor, seen from (240, 112), whose row 6 (y 96-112) is `track`
    /// ('h' a straight chip 0x333, 'c' the corner 0x331) and whose row 7 is `above`.
    bool railRoom(const std::string& track, const std::string& above = std::string(30, '.'))
    {
        this->tile('h', 0, 0x333);
        this->tile('c', 0, 0x331);
        std::vector<std::string> rows(14, std::string(30, '.'));
        rows[13 - 6] = track;
        rows[13 - 7] = above;
        rows.back() = std::string(30, '#');
        return this->room(rows, 240.0f, 112.0f);
    }

    cGmk07Creator* creator(float x, uint8_t flags, uint32_t p1, uint32_t p2)
    {
        auto* c = static_cast<cGmk07Creator*>(
            cGmk07Creator::create({x, kRowY, 0.0f}, cGmk07Creator::kType, flags, p1, p2, 0, 0));
        c->attachToLayer(cGmk07Creator::kLayer, nullptr, true);
        return c;
    }

    void setSyncTimer(float frames) { this->scene()->setSyncTimer(cGmkWork::kSyncCtrlTimer, frames); }

    /// The rail lifts `c` released that are not on their way out, by ascending age.
    static std::vector<cGmk07*> liftsOf(cGmk07Creator& c)
    {
        std::vector<cGmk07*> out;
        for (const auto& child : c.getChildren())
        {
            if (auto* lift = dynamic_cast<cGmk07*>(child.get()); lift != nullptr && !lift->isEndRequested())
            {
                out.push_back(lift);
            }
        }
        std::sort(out.begin(), out.end(), [](cGmk07* a, cGmk07* b) { return a->getElapsed() < b->getElapsed(); });
        return out;
    }

    /// The ages of the lifts on the track, not yet leaving.
    static std::vector<float> agesOf(cGmk07Creator& c)
    {
        std::vector<float> ages;
        for (const cGmk07* lift : liftsOf(c))
        {
            if (!lift->isLeaving())
            {
                ages.push_back(lift->getElapsed());
            }
        }
        return ages;
    }
};

using cGmk07RoomTest = cRailRoom<cGmkMoverRoomTest>;
/// Without the rail lift's sprite set.
using cGmk07BareRoomTest = cRailRoom<cGmkLiftRoomTest>;

TEST_F(cGmk07RoomTest, TheTraceFollowsTheTrackReadingOnLeftOverAGapAndStopsOnATrackThatClosesOnItself)
{
    // Row 6: one straight chip at column 5; a straight chip at column 8 with a gap at 9 before a creator at
    // column 10's left edge heading left; a 2 x 2 block of track (columns 20-21, rows 6-7).
    ASSERT_TRUE(railRoom(".....h..h...........hh........", "....................hh........"));
    const IceScroll* map = cGmkChips::currentMap();
    ASSERT_NE(map, nullptr);

    float length = 0.0f;
    EXPECT_EQ(cGmk07Creator::buildPath(map, {64.0f, kRowY, 0.0f}, kR, length), (cSegments{{48, kR}}));
    EXPECT_FLOAT_EQ(length, 48.0f);
    // Mid-cell the first segment is the rest of the cell.
    EXPECT_EQ(cGmk07Creator::buildPath(map, {70.0f, kRowY, 0.0f}, kR, length), (cSegments{{42, kR}}));
    EXPECT_FLOAT_EQ(length, 42.0f);

    // First length 0 heading left, nothing next to it: one cell further left it finds the track.
    EXPECT_EQ(cGmk07Creator::buildPath(map, {160.0f, kRowY, 0.0f}, kL, length), (cSegments{{48, kL}}));
    EXPECT_FLOAT_EQ(length, 48.0f);

    ::testing::internal::CaptureStderr();
    const cSegments ring = cGmk07Creator::buildPath(map, {304.0f, kRowY, 0.0f}, kR, length);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("closes on itself"), std::string::npos) << log;
    ASSERT_EQ(ring.size(), 1u);
    // The path so far: as many 16-px chips as the layer has cells (30 x 14), from the first 16 px.
    EXPECT_FLOAT_EQ(length, 16.0f + 16.0f * 420.0f + 16.0f);

    // The one-chip line's travel time is three cells' worth: 3 x max(4, p2) frames.
    cGmk07Creator* slow = creator(64.0f, 0, 0, 8);
    cGmk07Creator* fast = creator(64.0f, 0, 0, 0);
    // Flags 4 name no direction: the creator ends at once, not reported used up, with a log line.
    cGmk07Creator* none = creator(64.0f, 4, 0, 0);
    IceWeakLink<cGmk07Creator> noneLink(none);
    ::testing::internal::CaptureStderr();
    step(2);
    const std::string noneLog = ::testing::internal::GetCapturedStderr();
    EXPECT_FLOAT_EQ(slow->getTravelTime(), 24.0f);
    EXPECT_FLOAT_EQ(fast->getTravelTime(), 12.0f);
    EXPECT_TRUE(noneLink.get() == nullptr || (noneLink.get()->isEndRequested() && !noneLink.get()->isFinished()));
    EXPECT_NE(noneLog.find("flags 4 name no direction"), std::string::npos) << noneLog;
}

TEST_F(cGmk07RoomTest, ALineComingIntoViewIsPopulatedInPhaseWithTheSyncTimer)
{
    // 13 straight chips from column 2: L = 16 + 208 + 16 = 240, so with 16 frames a cell T = 240.
    ASSERT_TRUE(railRoom("..hhhhhhhhhhhhh..............."));
    // At timer 1,000 (with m 60) the lifts on the track are aged 40, 100, 160 and 220. The timer counts the
    // frame before the gimmicks run, and the lifts move once in the frame that makes them.
    setSyncTimer(999.0f);
    cGmk07Creator* line = creator(16.0f, 0, 60, 16);
    step(1);
    ASSERT_FLOAT_EQ(cWork::getSyncTimer(cGmkWork::kSyncCtrlTimer), 1000.0f);
    ASSERT_TRUE(line->isActive());
    EXPECT_FLOAT_EQ(line->getTravelTime(), 240.0f);
    EXPECT_EQ(agesOf(*line), (std::vector<float>{41, 101, 161, 221}));
    // Each stands as far along as its age: 16 px every 16 frames.
    for (cGmk07* lift : liftsOf(*line))
    {
        EXPECT_FLOAT_EQ(lift->getPos().x, 16.0f + std::trunc(lift->getElapsed())) << lift->getElapsed();
        EXPECT_FLOAT_EQ(lift->getPos().y, kRowY);
    }
}

TEST_F(cGmk07RoomTest, AgeZeroMakesNoLiftTheNextComesOneIntervalLaterAndTheMinimumsHold)
{
    ASSERT_TRUE(railRoom("..hhhhhhhhhhhhh..............."));
    // The timer reads 0 when the line populates.
    setSyncTimer(-1.0f);
    cGmk07Creator* line = creator(16.0f, 0, 60, 16);
    cGmk07Creator* quick = creator(16.0f, 0, 0, 0);
    // The frames a lift of the quick line was released in: it has moved once.
    std::vector<int32_t> releases;
    afterEachFrame(
        [&]
        {
            for (const cGmk07* lift : liftsOf(*quick))
            {
                if (lift->getElapsed() == 1.0f)
                {
                    releases.push_back(frame());
                }
            }
        });
    step(1);
    ASSERT_TRUE(line->isActive());
    std::vector<float> ages = agesOf(*line);
    ASSERT_EQ(ages.size(), 3u) << "the lift of age 0 is left out";
    EXPECT_FLOAT_EQ(ages[1] - ages[0], 60.0f);
    EXPECT_FLOAT_EQ(ages[2] - ages[1], 60.0f);
    EXPECT_FLOAT_EQ(ages[0], 61.0f);
    // The gap: the next lift comes when the youngest is two intervals old.
    ASSERT_TRUE(runUntil([&] { return agesOf(*line).front() == 1.0f; }, 70));
    EXPECT_FLOAT_EQ(agesOf(*line)[1], 121.0f);

    // p1 0 releases every 10 frames, p2 0 covers 16 px every 4 frames (T = 4 x 240 / 16).
    step(40);
    ASSERT_GE(releases.size(), 4u);
    for (size_t i = 1; i < releases.size(); ++i)
    {
        EXPECT_EQ(releases[i] - releases[i - 1], 10);
    }
    EXPECT_FLOAT_EQ(quick->getTravelTime(), 60.0f);
    const std::vector<cGmk07*> quickLifts = liftsOf(*quick);
    ASSERT_FALSE(quickLifts.empty());
    EXPECT_FLOAT_EQ(quickLifts.back()->getPos().x, 16.0f + std::trunc(quickLifts.back()->getElapsed() * 4.0f));
}

TEST_F(cGmk07RoomTest, ARiderStaysOnThroughTheExitAtTheTracksEndThenLiftAndBodyAreGone)
{
    // 10 straight chips from column 4: L = 192, T = 192 at 16 frames a cell; at timer 150 with p1 100 one
    // lift is on the track, aged 50.
    ASSERT_TRUE(railRoom("....hhhhhhhhhh................"));
    setSyncTimer(150.0f);
    cGmk07Creator* line = creator(48.0f, 0, 100, 16);
    step(1);
    std::vector<cGmk07*> lifts = liftsOf(*line);
    ASSERT_EQ(lifts.size(), 1u);
    IceWeakLink<cGmk07> lift(lifts[0]);
    const float deck = kRowY + 8.0f;
    putPlayer(lift.get()->getPos().x, deck);
    step(2);
    ASSERT_TRUE(playerOnGround());
    ASSERT_FLOAT_EQ(playerFeet().y, deck);
    const float offset = playerFeet().x - lift.get()->getPos().x;

    // Carried pixel for pixel to the end of the path (48 + 192 - 16 ... the end point x 48 + 192).
    ASSERT_TRUE(runUntil([&] { return lift.get()->isLeaving(); }, 200));
    EXPECT_FLOAT_EQ(lift.get()->getPos().x, 48.0f + 192.0f);
    EXPECT_FLOAT_EQ(playerFeet().x - lift.get()->getPos().x, offset);
    const int32_t leaving = frame();
    while (lift.get() != nullptr && !lift.get()->isEndRequested())
    {
        EXPECT_FLOAT_EQ(playerFeet().y, deck) << "on the deck while it fades, frame " << frame() - leaving;
        EXPECT_TRUE(playerOnGround());
        step(1);
        ASSERT_LE(frame() - leaving, 14);
    }
    EXPECT_GE(frame() - leaving, 11) << "the exit plays its 12 frames";
    step(10);
    EXPECT_LT(playerFeet().y, deck) << "nothing bears him any more";
}

TEST_F(cGmk07RoomTest, LeavingTheAreaEndsEveryLiftAndReturningRepopulatesInPhase)
{
    ASSERT_TRUE(railRoom("..hhhhhhhhhhhhh..............."));
    setSyncTimer(1000.0f);
    cGmk07Creator* line = creator(16.0f, 0, 60, 16);
    step(30);
    const std::vector<float> before = agesOf(*line);
    ASSERT_GE(before.size(), 4u);
    const float phase = std::fmod(before[0], 60.0f);
    for (const float age : before)
    {
        EXPECT_FLOAT_EQ(std::fmod(age, 60.0f), phase);
    }
    const int32_t left = frame();

    lookAt(2000.0f, 112.0f);
    ASSERT_TRUE(runUntil([&] { return !line->isActive(); }, 5));
    std::vector<IceWeakLink<cGmk07>> old;
    for (cGmk07* lift : liftsOf(*line))
    {
        old.emplace_back(lift);
    }
    step(20);
    for (const IceWeakLink<cGmk07>& lift : old)
    {
        EXPECT_TRUE(lift.get() == nullptr || lift.get()->isEndRequested()) << "every lift played its exit";
    }
    EXPECT_TRUE(liftsOf(*line).empty());

    step(47);
    lookAt(240.0f, 112.0f);
    ASSERT_TRUE(runUntil([&] { return line->isActive(); }, 5));
    const std::vector<float> after = agesOf(*line);
    ASSERT_GE(after.size(), 3u);
    // As if the line had run all along.
    const float expected = std::fmod(phase + static_cast<float>(frame() - left), 60.0f);
    for (const float age : after)
    {
        EXPECT_FLOAT_EQ(std::fmod(age, 60.0f), expected) << age;
    }
}
TEST_F(cGmk07BareRoomTest, WithoutItsSpriteSetALineStillCarriesItsRidersAndALiftAtTheEndLeavesAtOnce)
{
    ASSERT_TRUE(railRoom("....hhhhhhhhhh................"));
    setSyncTimer(150.0f);
    ::testing::internal::CaptureStderr();
    cGmk07Creator* line = creator(48.0f, 0, 100, 16);
    step(1);
    std::vector<cGmk07*> lifts = liftsOf(*line);
    ASSERT_EQ(lifts.size(), 1u);
    IceWeakLink<cGmk07> lift(lifts[0]);
    EXPECT_TRUE(lift.get()->getHitParams().bodyBoxSets.empty()) << "no frames, no hit boxes";
    ASSERT_NE(lift.get()->getObjAdjust(), nullptr) << "its body stays";
    const float deck = kRowY + 8.0f;
    putPlayer(lift.get()->getPos().x, deck);
    step(2);
    ASSERT_TRUE(playerOnGround());
    const float offset = playerFeet().x - lift.get()->getPos().x;
    ASSERT_TRUE(runUntil([&] { return lift.get()->isLeaving(); }, 200));
    EXPECT_FLOAT_EQ(lift.get()->getPos().x, 48.0f + 192.0f);
    EXPECT_FLOAT_EQ(playerFeet().x - lift.get()->getPos().x, offset) << "carried all the way";
    // No exit to play: it is gone within the frame.
    step(1);
    EXPECT_TRUE(lift.get() == nullptr || lift.get()->isEndRequested());
    const std::string log = ::testing::internal::GetCapturedStderr();
    size_t count = 0;
    for (size_t at = log.find("Set07.osb"); at != std::string::npos; at = log.find("Set07.osb", at + 1))
    {
        ++count;
    }
    EXPECT_EQ(count, 1u) << log;
}
} // namespace

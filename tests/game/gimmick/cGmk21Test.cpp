// The surface crawler in small rooms: it circles a free-standing block for ever with a pause at each corner,
// turns onto a wall ahead and wraps round a ledge, starts on the surface and with the look its flags name,
// shrugs off hits until it is frozen, and ends at once where it cannot be placed.

#include "game/gimmick/cGmk21.h"

#include "game/framework/cMissingData.h"
#include "tests/game/gimmick/cGmkPlayerRoomFixture.h"
#include "tests/game/support/cBossTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
/// Hit-parameter records: an ordinary attack (1 damage) and the freezing one.
constexpr int32_t kCrawlerOrdinaryHit = 2;
constexpr int32_t kCrawlerFreezingHit = 19;
constexpr uint32_t kCrawlerTag = 0x2121;
/// The free-standing block of the block room: chip column 10, row 5 from the bottom.
constexpr float kCrawlerBlockLeft = 160.0f;
constexpr float kCrawlerBlockRight = 176.0f;
constexpr float kCrawlerBlockBottom = 80.0f;
constexpr float kCrawlerBlockTop = 96.0f;

class cGmk21Test : public cGmkPlayerRoomTest
{
protected:
    void SetUp() override
    {
        cMissingData::forget();
        cGmkPlayerRoomTest::SetUp();
    }

    std::vector<const char*> moreSpriteSets() const override { return {cGmk21::kSpriteSet, "EffCmm.osb"}; }

    /// 30 × 14 chips over a solid floor (top at y 16) with one free-standing chip at column 10, row 5.
    bool blockRoom()
    {
        std::vector<std::string> rows(14, std::string(30, '.'));
        rows.back() = std::string(30, '#');
        rows[13 - 5][10] = '#';
        return room(rows, 240.0f, 112.0f);
    }

    IceTSharedPointer<cGmk21> crawler(const IceVector3& at, uint8_t flags, uint32_t p1 = 0)
    {
        IceTSharedPointer<cGmk21> c(
            static_cast<cGmk21*>(cGmk21::typeRow().create(at, cGmk21::kType, flags, p1, 0, 0, kCrawlerTag)));
        c->attachToLayer(cGmk21::kLayer, nullptr, true);
        return c;
    }

    struct cLap
    {
        int32_t frames = 0;
        int32_t turns = 0;
        int32_t pausedFrames = 0;
        std::vector<int32_t> sides;
    };

    /// Steps until the crawler has come back onto the block's top from its east face `laps` times, noting
    /// each lap's frames, the sides it took and its turns and frames of pause.
    std::vector<cLap> laps(cGmk21& c, int32_t count, int32_t limit)
    {
        std::vector<cLap> out;
        cLap lap;
        int32_t lastSide = c.getSide();
        bool wasTurning = c.isTurning();
        for (int32_t f = 0; f < limit && static_cast<int32_t>(out.size()) < count; ++f)
        {
            step(1);
            ++lap.frames;
            if (c.isTurning())
            {
                ++lap.pausedFrames;
            }
            if (c.isTurning() && !wasTurning)
            {
                ++lap.turns;
            }
            wasTurning = c.isTurning();
            if (c.getSide() != lastSide)
            {
                lap.sides.push_back(c.getSide());
                if (lastSide == cGmk21::kSideWallLeft && c.getSide() == cGmk21::kSideFloor)
                {
                    out.push_back(lap);
                    lap = cLap();
                }
                lastSide = c.getSide();
            }
        }
        return out;
    }
};

TEST_F(cGmk21Test, ACrawlerCirclesAOneChipBlockForEverPausingAtEachCornerInLapsOfEqualLengthAtBothSpeeds)
{
    ASSERT_TRUE(blockRoom());
    for (const uint32_t p1 : {0u, 1u})
    {
        SCOPED_TRACE(p1);
        IceTSharedPointer<cGmk21> c = crawler({168.0f, 104.0f, 0.0f}, 0, p1);
        step(1);
        EXPECT_FLOAT_EQ(c->getSpeed(), p1 != 0 ? cGmk21::kFastSpeed : cGmk21::kSlowSpeed);
        EXPECT_FLOAT_EQ(c->getPos().y, kCrawlerBlockTop) << "it starts on the block's top";
        const std::vector<cLap> done = laps(*c, 3, 2000);
        ASSERT_EQ(done.size(), 3u) << "at " << c->getPos().x << ", " << c->getPos().y << " side " << c->getSide();
        // The first lap starts mid-top; the next two are whole laps.
        for (size_t i = 1; i < done.size(); ++i)
        {
            EXPECT_EQ(done[i].sides, (std::vector<int32_t>{cGmk21::kSideWallRight, cGmk21::kSideCeiling,
                                                           cGmk21::kSideWallLeft, cGmk21::kSideFloor}));
            EXPECT_EQ(done[i].turns, 4);
            EXPECT_NEAR(done[i].pausedFrames, 4 * 15, 4);
            EXPECT_EQ(done[i].frames, done[1].frames) << "lap " << i;
        }
        // Each side is 16 px: four of them at the speed, and the four pauses.
        const float perFrame = c->getSpeed() / 60.0f;
        EXPECT_NEAR(static_cast<float>(done[1].frames - done[1].pausedFrames) * perFrame, 64.0f, 4.0f * perFrame + 1.0f);
        // It hugs the block on every side.
        EXPECT_GE(c->getPos().x, kCrawlerBlockLeft - 1.0f);
        EXPECT_LE(c->getPos().x, kCrawlerBlockRight + 1.0f);
        EXPECT_GE(c->getPos().y, kCrawlerBlockBottom - 1.0f);
        EXPECT_LE(c->getPos().y, kCrawlerBlockTop + 1.0f);
        c->requestEnd();
        step(1);
    }
}

TEST_F(cGmk21Test, ACrawlerTurnsOntoAWallAheadWithoutAGapAndWrapsRoundTheEdgeOfALedge)
{
    // A wall at columns 0-1 (x < 32), a ledge: the floor (top y 32) ends at column 20, a pit below it.
    std::vector<std::string> rows(14, std::string(30, '.'));
    for (std::string& row : rows)
    {
        row[0] = row[1] = '#';
    }
    rows[12] = std::string(21, '#') + std::string(9, '.');
    rows[13] = std::string(30, '#');
    ASSERT_TRUE(room(rows, 240.0f, 112.0f));

    IceTSharedPointer<cGmk21> toWall = crawler({48.0f, 40.0f, 0.0f}, 0, 1);
    ASSERT_TRUE(runUntil([&] { return toWall->getSide() == cGmk21::kSideWallLeft; }, 60));
    EXPECT_EQ(toWall->getCrawlDirection(), cGmk21::kUp);
    EXPECT_NEAR(toWall->getPos().x, 32.0f, 0.01f) << "against the wall's face";
    EXPECT_NEAR(toWall->getPos().y, 32.0f, 0.01f);
    const int32_t turned = frame();
    ASSERT_TRUE(runUntil([&] { return toWall->getPos().y > 48.0f; }, 60));
    EXPECT_GE(frame() - turned, 15) << "it paused at the corner";
    EXPECT_NEAR(toWall->getPos().x, 32.0f, 0.01f) << "and climbs the face";

    IceTSharedPointer<cGmk21> toLedge = crawler({320.0f, 40.0f, 0.0f}, 4, 1);

    ASSERT_TRUE(runUntil([&] { return toLedge->getSide() == cGmk21::kSideWallLeft; }, 60));
    EXPECT_EQ(toLedge->getCrawlDirection(), cGmk21::kDown);
    EXPECT_NEAR(toLedge->getPos().x, 336.0f, 0.01f) << "round the ledge's edge";
    ASSERT_TRUE(runUntil([&] { return toLedge->getPos().y < 24.0f; }, 60));
    EXPECT_NEAR(toLedge->getPos().x, 336.0f, 0.01f) << "down its face";
    EXPECT_FALSE(toLedge->isEndRequested());
}

TEST_F(cGmk21Test, EachFlagsValueStartsOnItsSurfaceWithItsDirectionLookAndFreezeMotion)
{
    // A floor (top y 16) and a ceiling (its underside at y 160).
    std::vector<std::string> rows(14, std::string(30, '.'));
    rows[0] = rows[1] = rows[2] = rows[3] = std::string(30, '#');
    rows[13] = std::string(30, '#');
    ASSERT_TRUE(room(rows, 240.0f, 112.0f));
    struct cCase
    {
        uint8_t flags;
        bool onCeiling;
        int32_t direction;
        const char* motion;
        const char* freeze;
    };
    const cCase cases[] = {
        {0, false, cGmk21::kLeft, "Left", "Left_freeze"},     {1, false, cGmk21::kLeft, "Left_blood", "Left_freeze"},
        {2, true, cGmk21::kLeft, "Right", "Left_freeze"},     {3, true, cGmk21::kLeft, "Right_blood", "Left_freeze"},
        {4, false, cGmk21::kRight, "Right", "Right_freeze"},  {5, false, cGmk21::kRight, "Right_blood", "Right_freeze"},
        {6, true, cGmk21::kRight, "Left", "Right_freeze"},    {7, true, cGmk21::kRight, "Left_blood", "Right_freeze"},
    };
    for (const cCase& k : cases)
    {
        SCOPED_TRACE(static_cast<int>(k.flags));
        const int32_t before = frame();
        IceTSharedPointer<cGmk21> c = crawler({240.0f, 80.0f, 0.0f}, k.flags);
        step(2);
        EXPECT_EQ(c->getSide(), k.onCeiling ? cGmk21::kSideCeiling : cGmk21::kSideFloor);
        EXPECT_EQ(c->getCrawlDirection(), k.direction);
        EXPECT_NEAR(c->getPos().y, k.onCeiling ? 160.0f : 16.0f, 0.01f);
        const std::vector<int32_t> plays = playsOf(IceNameHash(k.motion));
        EXPECT_TRUE(!plays.empty() && plays.back() >= before) << k.motion;
        cHitInjector::hit(*c, kCrawlerFreezingHit, cHitParams::kAttackFreezes);
        step(2);
        EXPECT_TRUE(c->isFrozen());
        const std::vector<int32_t> freezes = playsOf(IceNameHash(k.freeze));
        EXPECT_TRUE(!freezes.empty() && freezes.back() > before) << k.freeze;
        c->requestEnd();
        step(1);
    }
}

TEST_F(cGmk21Test, HitsNeverHurtItUntilItIsFrozenThenItThawsAndCrawlsOnOrANewHitShattersIt)
{
    ASSERT_TRUE(openRoom());
    IceTSharedPointer<cGmk21> c = crawler({240.0f, 24.0f, 0.0f}, 0);
    step(2);
    const size_t sparks = playsOf(IceNameHash("hiteff_spark")).size();
    cHitInjector::hit(*c, kCrawlerOrdinaryHit);
    step(2);
    EXPECT_EQ(c->getVital(), 1) << "no hit lowers its vital";
    EXPECT_FALSE(c->isEndRequested());
    EXPECT_EQ(playsOf(IceNameHash("hiteff_spark")).size(), sparks) << "and none shows";

    cHitInjector::hit(*c, kCrawlerFreezingHit, cHitParams::kAttackFreezes);
    step(1);
    ASSERT_TRUE(c->isFrozen());
    const float x = c->getPos().x;
    const int32_t frozenAt = frame();
    step(440);
    EXPECT_TRUE(c->isFrozen());
    EXPECT_FLOAT_EQ(c->getPos().x, x) << "it stands still while frozen";
    EXPECT_FALSE(playsOf(IceNameHash("Left_freezeOff")).empty()) << "the last 180 frames thaw";
    ASSERT_TRUE(runUntil([&] { return !c->isFrozen(); }, 220));
    EXPECT_NEAR(frame() - frozenAt, 600, 3);
    step(30);
    EXPECT_LT(c->getPos().x, x) << "then it crawls on";
    EXPECT_FALSE(c->isFinished());

    cHitInjector::hit(*c, kCrawlerFreezingHit, cHitParams::kAttackFreezes);
    step(2);
    ASSERT_TRUE(c->isFrozen());
    cHitInjector::hit(*c, kCrawlerOrdinaryHit);
    step(2);
    EXPECT_TRUE(c->isEndRequested()) << "a new hit shatters it";
    EXPECT_TRUE(c->isFinished()) << "and reports it used up";
}

TEST_F(cGmk21Test, OneWayBodiesAreNotSolidAndPlacementsItCannotTakeEndAtOnceUnreported)
{
    // A one-way body at column 4 of row 9; no floor at all under columns 20-29.
    std::vector<std::string> rows(30, std::string(30, '.'));
    rows[20][4] = '~';
    rows[29] = std::string(20, '#') + std::string(10, '.');
    ASSERT_TRUE(room(rows, 240.0f, 112.0f));
    IceTSharedPointer<cGmk21> c = crawler({100.0f, 24.0f, 0.0f}, 0);
    step(1);
    EXPECT_FALSE(c->isSolidAt({72.0f, 8.0f * 16.0f + 8.0f, 0.0f})) << "the one-way body";
    EXPECT_TRUE(c->isSolidAt({72.0f, 8.0f, 0.0f})) << "a solid chip";

    struct cCase
    {
        uint8_t flags;
        float x;
        const char* why;
    };
    for (const cCase& k : {cCase{8, 100.0f, "flags past 7"}, cCase{0, 400.0f, "no floor within reach"},
                           cCase{2, 100.0f, "no ceiling within reach"}})
    {
        SCOPED_TRACE(k.why);
        IceTSharedPointer<cGmk21> bad = crawler({k.x, 300.0f, 0.0f}, k.flags);
        step(1);
        EXPECT_TRUE(bad->isEndRequested());
        EXPECT_FALSE(bad->isFinished());
    }
}
} // namespace

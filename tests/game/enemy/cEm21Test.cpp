// Enemy 21, the leaping ambusher, in rooms with the view pinned: its standing and hidden starts, its trigger
// areas, the leap out of the floor and the fall, the hopper's hops, the lobber's volleys and its shots
// against floors and walls, bad flags, a missing sprite set and its generator.

#include "game/enemy/cEm21.h"

#include "game/enemy/cEmTypes.h"
#include "game/enemy/shot/cEsh21b.h"
#include "tests/game/enemy/cEmRoomFixture.h"
#include "tests/support/IceTestDataSet.h"
#include "tools/datagen/lib/IceDataGen.h"
#include "tools/datagen/lib/ObjSeqWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr float kEm21Ground = 16.0f;
constexpr float kEm21CameraX = 320.0f;
constexpr float kEm21CameraY = 112.0f;
/// Where a hidden enemy waits with the camera pinned: 48 px under the view's bottom edge.
constexpr float kEm21Hidden = kEm21CameraY - 120.0f - 48.0f;

/// A shot's burst: its place in the volley and where it burst.
struct cEm21Burst
{
    uint32_t index = 0;
    IceVector3 at;
};

class cEm21Test : public cEmFamilyRoom
{
protected:
    void SetUp() override
    {
        cEmFamilyRoom::SetUp();
        const std::vector<IceSetObjInfo> rows = {cEm21a::typeRow(), cEm21b::typeRow(), cGnt21a::row()};
        setUpFamily(rows, {cEm21a::kPreload, cEm21b::kPreload}, makeRoom(), kEm21CameraX, kEm21CameraY);
    }

    /// A flat floor, its top at y 16.
    virtual cRoom makeRoom()
    {
        cRoom room;
        room.rows.assign(11, std::string(40, '.'));
        room.rows.push_back(std::string(40, '#'));
        return room;
    }

    template <class T> T* make(float x, float y, uint8_t flags, uint32_t p3 = 0)
    {
        auto* e = makeEnemy<T>(x, y, flags, 0, 0, p3, 0x21);
        return e;
    }

    static bool hittable(cEm21Base* e) { return (e->getHitFlags() & cHitWork::kHitActive) != 0; }

    std::vector<cEsh21b*> shots()
    {
        return live<cEsh21b>(cEshWork::kLayer);
    }

    /// Steps `frames` frames and answers where each shot of the run burst, in the order they burst.
    std::vector<cEm21Burst> burstsOver(int32_t frames)
    {
        std::vector<cEm21Burst> out;
        std::set<uint64_t> seen;
        for (int32_t f = 0; f < frames; ++f)
        {
            step(1);
            for (cEsh21b* s : shots())
            {
                if (s->isDisappearing() && seen.insert(s->getCreationSerial()).second)
                {
                    out.push_back({s->getFlags(), s->getPos()});
                }
            }
        }
        return out;
    }

    /// Steps until `e` has left its hidden wait; false when it has not within `limit` frames.
    bool leapsWithin(cEm21Base* e, int32_t limit)
    {
        return stepUntil([&] { return e->getPos().y > kEm21Hidden + 0.5f; }, limit);
    }
};

TEST_F(cEm21Test, FlagsZeroStandsInSightAtOnceAndTheHiddenStartsStayUnhittableUntilTheApex)
{
    bodyPlayer(600.0f, kEm21Ground);
    std::vector<cEm21a*> es;
    for (uint8_t flags = 0; flags <= 4; ++flags)
    {
        es.push_back(make<cEm21a>(160.0f + 60.0f * flags, kEm21Ground, flags));
    }
    step(2);
    EXPECT_TRUE(es[0]->isVisible());
    EXPECT_TRUE(hittable(es[0]));
    EXPECT_FLOAT_EQ(es[0]->getPos().y, kEm21Ground);
    EXPECT_EQ(motionOf(es[0]), cEm21Names::kStay);
    for (uint8_t flags = 1; flags <= 3; ++flags)
    {
        EXPECT_FALSE(hittable(es[flags])) << int(flags);
        EXPECT_FLOAT_EQ(es[flags]->getPos().y, kEm21Hidden) << int(flags);
    }
    // Flags 4 leaps at once: unhittable while it rises, hittable from the apex, 32 px above its place.
    cEm21a* leaper = es[4];
    float top = leaper->getPos().y;
    while (!hittable(leaper) && frame() < 200)
    {
        EXPECT_LT(leaper->getPos().y, kEm21Ground + 32.0f + 0.01f);
        top = std::max(top, leaper->getPos().y);
        step(1);
    }
    ASSERT_TRUE(hittable(leaper));
    EXPECT_NEAR(std::max(top, leaper->getPos().y), kEm21Ground + 32.0f, 0.5f);
    // It falls back onto its floor and stands.
    ASSERT_TRUE(stepUntil([&] { return motionOf(leaper) == cEm21Names::kStay; }, 60));
    EXPECT_FLOAT_EQ(leaper->getPos().y, kEm21Ground);
    for (uint8_t flags = 1; flags <= 3; ++flags)
    {
        EXPECT_FALSE(hittable(es[flags])) << int(flags);
    }
}

TEST_F(cEm21Test, AHiddenHopperLeapsOnlyForAPlayerInsideTheAreaOfItsFlags)
{
    struct Case
    {
        uint8_t flags;
        /// The player's feet against the home point; it stands far to the right while the enemy starts.
        float dx;
        float dy;
        bool leaps;
    };
    const Case cases[] = {
        {1, 100.0f, 0.0f, true},    {1, 127.0f, 0.0f, true},    {1, 130.0f, 0.0f, false},
        {1, -100.0f, 0.0f, false},  {1, 100.0f, 100.0f, true},  {1, 100.0f, 106.0f, false},
        {1, 100.0f, -130.0f, true}, {1, 100.0f, -140.0f, false}, {3, -100.0f, 0.0f, true},
        {3, -34.0f, 0.0f, true},    {3, -30.0f, 0.0f, false},   {3, -130.0f, 0.0f, false},
        {3, 100.0f, 0.0f, false},   {2, 180.0f, 0.0f, true},    {2, 190.0f, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        const float home = 300.0f;
        bodyPlayer(home + 210.0f, kEm21Ground);
        cEm21a* e = make<cEm21a>(home, kEm21Ground, c.flags);
        step(2);
        ASSERT_EQ(e->getDirection(), 0);
        ASSERT_FLOAT_EQ(e->getPos().y, kEm21Hidden);
        bodyPlayer(home + c.dx, kEm21Ground + c.dy);
        EXPECT_EQ(leapsWithin(e, 4), c.leaps) << int(c.flags) << " " << c.dx << " " << c.dy;
        e->requestEnd();
        step(1);
    }
}

TEST_F(cEm21Test, TheLeapPeaksAboveHomeFallsOntoTheFloorBelowAndTheHopperHopsAtThePlayer)
{
    bodyPlayer(420.0f, kEm21Ground);
    // Placed 64 px over the floor, it peaks 32 px above its place and drops onto the floor.
    cEm21a* e = make<cEm21a>(320.0f, kEm21Ground + 64.0f, 4);
    float top = -1000.0f;
    ASSERT_TRUE(stepUntil(
        [&]
        {
            top = std::max(top, e->getPos().y);
            return motionOf(e) == cEm21Names::kJumpEnd;
        },
        120));
    EXPECT_NEAR(top, kEm21Ground + 96.0f, 0.5f);
    EXPECT_FLOAT_EQ(e->getPos().y, kEm21Ground);
    EXPECT_EQ(soundRequests(cEm21Base::kSoundLand.hash), 1);
    // "jump_end", 30 frames of standing and "jump_start", then a 48 px hop toward the player, 48 px high.
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == cEm21Names::kStay; }, 20));
    const int32_t stood = frame();
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == cEm21Names::kJumpStart; }, 40));
    EXPECT_NEAR(frame() - stood, 30, 1);
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == cEm21Names::kJump; }, 20));
    top = -1000.0f;
    const float x0 = e->getPos().x;
    ASSERT_TRUE(stepUntil(
        [&]
        {
            top = std::max(top, e->getPos().y);
            return motionOf(e) == cEm21Names::kJumpEnd;
        },
        40));
    EXPECT_NEAR(top, kEm21Ground + 48.0f, 1.0f);
    EXPECT_NEAR(e->getPos().x - x0, 48.0f, 2.0f);
    EXPECT_FLOAT_EQ(e->getPos().y, kEm21Ground);
    EXPECT_EQ(soundRequests(cEm21Base::kSoundLand.hash), 2);
}

TEST_F(cEm21Test, AStandingHopperWaitsWithoutAnActivePlayerAndFallsWhereItsFloorIsGone)
{
    cTestActor* p = bodyPlayer(420.0f, kEm21Ground);
    p->setVital(0);
    cEm21a* e = make<cEm21a>(320.0f, kEm21Ground, 0);
    step(80);
    EXPECT_EQ(motionOf(e), cEm21Names::kStay);
    EXPECT_FLOAT_EQ(e->getPos().x, 320.0f);
    // Set over the air, it falls until it lands.
    e->setPos(IceVector3(320.0f, kEm21Ground + 40.0f, 0.0f));
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == cEm21Names::kJump; }, 3));
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == cEm21Names::kJumpEnd; }, 40));
    EXPECT_FLOAT_EQ(e->getPos().y, kEm21Ground);
}

TEST_F(cEm21Test, TheLobberFiresOnlyAtAPlayerInItsBoxInFrontAndAlwaysFiresThree)
{
    struct Case
    {
        float dx;
        float dy;
        bool fires;
    };
    // The player's feet against the lobber's; its body middle is 16 px higher.
    const Case cases[] = {
        {60.0f, 0.0f, true},   {-60.0f, 0.0f, false}, {130.0f, 0.0f, false},
        {60.0f, 60.0f, true},  {60.0f, 66.0f, false}, {60.0f, -130.0f, true}, {60.0f, -140.0f, false},
    };
    for (const Case& c : cases)
    {
        // Out of its box in front while it starts, so that it faces him.
        bodyPlayer(400.0f, kEm21Ground);
        cEm21b* e = make<cEm21b>(200.0f, kEm21Ground, 0);
        step(2);
        ASSERT_EQ(e->getDirection(), 0);
        bodyPlayer(200.0f + c.dx, kEm21Ground + c.dy);
        const bool fired = stepUntil([&] { return motionOf(e) == cEm21Names::kShotStart0; }, 60);
        EXPECT_EQ(fired, c.fires) << c.dx << " " << c.dy;
        e->requestEnd();
        step(1);
    }
    // Once started, the volley is three shots even when the player leaves at once.
    bodyPlayer(260.0f, kEm21Ground);
    cEm21b* e = make<cEm21b>(200.0f, kEm21Ground, 0);
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == cEm21Names::kShotStart0; }, 5));
    bodyPlayer(600.0f, kEm21Ground);
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == cEm21Names::kStay; }, 80));
    EXPECT_EQ(e->getShotsFired(), 3);
    EXPECT_EQ(soundRequests(cEm21b::kSoundShot.hash), 3);
}

TEST_F(cEm21Test, TheLobberStandsFortyFramesAfterEachVolley)
{
    bodyPlayer(260.0f, kEm21Ground);
    cEm21b* e = make<cEm21b>(200.0f, kEm21Ground, 0);
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == cEm21Names::kShot; }, 40));
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == cEm21Names::kStay; }, 60));
    const int32_t stood = frame();
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == cEm21Names::kShotStart0; }, 60));
    EXPECT_NEAR(frame() - stood, 40, 1);
}

TEST_F(cEm21Test, TheThreeShotsLandSixtyFourSeventyTwoAndEightyAheadOnTheFloorThirtyNineBelow)
{
    bodyPlayer(300.0f, kEm21Ground);
    cEm21b* e = make<cEm21b>(200.0f, kEm21Ground, 0);
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == cEm21Names::kShot; }, 40));
    const float muzzle = e->getPos().x + 8.0f;
    // The player steps away so that nothing but the floor stops the shots.
    bodyPlayer(600.0f, kEm21Ground);
    const std::vector<cEm21Burst> bursts = burstsOver(90);
    ASSERT_EQ(bursts.size(), 3u);
    const float reach[] = {64.0f, 72.0f, 80.0f};
    for (const cEm21Burst& b : bursts)
    {
        EXPECT_NEAR(b.at.x - muzzle, reach[b.index], 3.0f) << b.index;
        EXPECT_NEAR(b.at.y, kEm21Ground, 0.01f) << b.index;
    }
    EXPECT_EQ(soundRequests(cEsh21b::kSoundBurst), 3);
}

TEST_F(cEm21Test, AShotFacingLeftFliesLeftAndOneLeavingTheScreenEndsSilently)
{
    cEsh21b* left = new cEsh21b(IceVector3(300.0f, 55.0f, 0.0f), 1, 2, 0x21);
    ASSERT_TRUE(cEshWork::attachToShotLayer(left));
    // Thrown from high over the floor at the right edge, the other flies out of view.
    cEsh21b* out = new cEsh21b(IceVector3(500.0f, 200.0f, 0.0f), 0, 2, 0x21);
    ASSERT_TRUE(cEshWork::attachToShotLayer(out));
    IceTSharedPointer<cEsh21b> keep(out);
    const std::vector<cEm21Burst> bursts = burstsOver(60);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_NEAR(bursts[0].at.x, 220.0f, 3.0f);
    EXPECT_TRUE(out->isEndRequested());
    EXPECT_FALSE(out->isDisappearing());
    EXPECT_EQ(soundRequests(cEsh21b::kSoundBurst), 1);
}

class cEm21WallTest : public cEm21Test
{
protected:
    /// Two walls of one chip from the floor up: x 224-240 and 272-288.
    cRoom makeRoom() override
    {
        cRoom room;
        room.rows.assign(2, std::string(40, '.'));
        std::string wall(40, '.');
        wall[14] = '#';
        wall[17] = '#';
        room.rows.insert(room.rows.end(), 9, wall);
        room.rows.push_back(std::string(40, '#'));
        return room;
    }
};

TEST_F(cEm21WallTest, ShotsPassAWallWhileAboveTheirStartAndBurstOnOneBelowIt)
{
    bodyPlayer(300.0f, kEm21Ground);
    cEm21b* e = make<cEm21b>(192.0f, kEm21Ground, 0);
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == cEm21Names::kShot; }, 40));
    bodyPlayer(600.0f, kEm21Ground);
    const std::vector<cEm21Burst> bursts = burstsOver(90);
    ASSERT_EQ(bursts.size(), 3u);
    for (const cEm21Burst& b : bursts)
    {
        // Every shot came through the first wall and ends at the face of the second.
        EXPECT_NEAR(b.at.x, 264.0f, 3.0f) << b.index;
        if (b.index > 0)
        {
            EXPECT_GT(b.at.y, kEm21Ground + 8.0f) << b.index;
        }
    }
}

TEST_F(cEm21Test, WithoutTheMuzzleNodeTheLobberFiresFromItsCentreAndLogsItOnce)
{
    {
        // The lobber's set with its muzzle node renamed away.
        std::ifstream in(IceTestDataSet::sources() + "Em_21_b.osbdesc");
        ASSERT_TRUE(in);
        std::stringstream text;
        text << in.rdbuf();
        std::string description = text.str();
        const size_t at = description.find("node shell_pos");
        ASSERT_NE(at, std::string::npos);
        description.replace(at, 14, "node shell_gone");
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(datagen::objSeqFromText(description, bytes, error)) << error;
        mSprites.pop_back();
        step(1);
        ASSERT_TRUE(IceDataGen::writeDataFile(dataFolder(), cEm21b::kPreload, bytes, IceDataGen::Body::Deflated));
        betweenFrames([&] { mSprites.push_back(new IceResUpdaterLoadOSB(cEm21b::kPreload, false)); });
        ASSERT_EQ(mSprites.back()->failed(), 0);
    }
    bodyPlayer(400.0f, kEm21Ground);
    cEm21b* e = make<cEm21b>(200.0f, kEm21Ground, 0);
    step(2);
    bodyPlayer(260.0f, kEm21Ground);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(stepUntil([&] { return e->getShotsFired() == 3; }, 80));
    const std::string log = testing::internal::GetCapturedStderr();
    const std::vector<cEsh21b*> volley = shots();
    ASSERT_EQ(volley.size(), 3u);
    for (cEsh21b* s : volley)
    {
        EXPECT_FLOAT_EQ(s->getHomePos().x, 200.0f);
        EXPECT_FLOAT_EQ(s->getHomePos().y, kEm21Ground + 24.0f);
    }
    EXPECT_NE(log.find("cEm21b"), std::string::npos);
    EXPECT_EQ(log.find("cEm21b"), log.rfind("cEm21b"));
}

TEST_F(cEm21Test, FlagsPastTheTablesLogOnceAndStand)
{
    bodyPlayer(260.0f, kEm21Ground);
    testing::internal::CaptureStderr();
    cEm21a* a = make<cEm21a>(200.0f, kEm21Ground, 7);
    cEm21b* b = make<cEm21b>(400.0f, kEm21Ground, 7);
    step(2);
    const std::string log = testing::internal::GetCapturedStderr();
    for (cEm21Base* e : {static_cast<cEm21Base*>(a), static_cast<cEm21Base*>(b)})
    {
        EXPECT_TRUE(hittable(e));
        EXPECT_FLOAT_EQ(e->getPos().y, kEm21Ground);
    }
    EXPECT_NE(log.find("cEm21"), std::string::npos);
    EXPECT_EQ(log.find("cEm21"), log.rfind("cEm21"));
}

TEST_F(cEm21Test, WithoutItsSpriteSetItLogsOnceAndLeavesUndefeated)
{
    mSprites.clear();
    step(1);
    testing::internal::CaptureStderr();
    IceTSharedPointer<cEm21a> a(make<cEm21a>(200.0f, kEm21Ground, 0));
    IceTSharedPointer<cEm21a> b(make<cEm21a>(260.0f, kEm21Ground, 1));
    step(2);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(a->isEndRequested());
    EXPECT_FALSE(a->isFinished());
    EXPECT_TRUE(b->isEndRequested());
    EXPECT_NE(log.find("Em_21_a.osb"), std::string::npos);
    EXPECT_EQ(log.find("Em_21_a.osb"), log.rfind("Em_21_a.osb"));
}

TEST_F(cEm21Test, TheGeneratorRowMakesHoppersThatLeapAtOnceAndLeaveOffScreen)
{
    bool listed = false;
    for (const IceSetObjInfo& row : cEmTypes::generatorRows())
    {
        listed = listed || (row.type == 0xA000Du && std::string(row.preload) == "Em_21_a.osb" && row.layer == 10 &&
                            row.spawnMargin == 2048.0f);
    }
    EXPECT_TRUE(listed);
    auto* e = dynamic_cast<cEm21a*>(
        cGnt21a(IceVector3(), 0, 0, 0, 0, 0x21).spawnEnemy({IceVector3(320.0f, kEm21Ground, 0.0f), 0x21, 65}));
    ASSERT_NE(e, nullptr);
    IceTSharedPointer<cEm21a> keep(e);
    EXPECT_EQ(e->getFlags(), 4u);
    EXPECT_EQ(e->getP3(), 65u);
    EXPECT_EQ(e->getPlacement(), 0x21u);
    EXPECT_EQ(e->getActionCooldown(), cEm21a::kCooldown);
    bodyPlayer(420.0f, kEm21Ground);
    e->attachToLayer(cEm21Base::kLayer, nullptr, true);
    ASSERT_TRUE(stepUntil([&] { return hittable(e); }, 60));
    // Carried out of view, it removes itself.
    e->setPos(IceVector3(1200.0f, kEm21Ground, 0.0f));
    EXPECT_TRUE(stepUntil([&] { return e->isEndRequested(); }, 5));
}
} // namespace

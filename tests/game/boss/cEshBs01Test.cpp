// Boss 1's shots in the boss room, frame by frame, with the boss held before its intro: each kind's flight,
// what ends it (travel, a wall, the ground, time, a hit), what it leaves behind and what it answers a hit.

#include "game/boss/boss01/cEshBs01.h"

#include "engine/core/IceNameHash.h"
#include "tests/game/boss/cBs01RoomFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr const char* kFireOut = "0x134062da";

class cEshBs01Test : public cBs01RoomTest
{
protected:
    /// A wall of four chips at x 256-272 on the ground.
    static constexpr float kWallRight = 272.0f;

    void beforeRoom() override { cBossResponder::current()->introAllowed = false; }
    void editRoom(cRoom& room) override
    {
        for (size_t row = 7; row <= 10; ++row)
        {
            room.rows[row][16] = '#';
        }
    }

    cEshBs01* fire(int32_t kind, float x, float y, int32_t direction = 1, float yTravel = 0.0f, bool hard = false)
    {
        cEshBs01::Desc desc;
        desc.position = IceVector3(x, y, 0.0f);
        desc.kind = kind;
        desc.direction = direction;
        desc.yTravel = yTravel;
        desc.hardFlag = hard ? 1 : 0;
        return cEshBs01::create(desc);
    }

    /// The shots under the shot layer that have not asked to go.
    std::vector<cEshBs01*> shots()
    {
        return live<cEshBs01>(cEshWork::kLayer);
    }

    /// Journal entries of `kind` with `text` from frame `from` on.
    int32_t countSince(const char* kind, const char* text, int32_t from)
    {
        int32_t n = 0;
        for (int32_t f : mJournal.frames(kind, text))
        {
            n += f >= from ? 1 : 0;
        }
        return n;
    }
    int32_t motionsSince(const char* name, int32_t from) { return countSince("motion", name, from); }
};

TEST_F(cEshBs01Test, EachKindFliesByItsOwnLaw)
{
    struct Case
    {
        int32_t kind;
        int32_t direction;
        float firstDx;
        float accelX;
        float firstDy;
        float accelY;
    };
    // The first move carries half a frame of the acceleration.
    const std::vector<Case> cases = {
        {cEshBs01::kQuickShell, 1, -7.0f, 0.0f, 0.0f, 0.0f}, {cEshBs01::kQuickShell, 0, 7.0f, 0.0f, 0.0f, 0.0f},
        {cEshBs01::kShell, 1, -5.0f, 0.0f, 0.0f, 0.0f},      {cEshBs01::kRisingFire, 1, 0.0f, 0.0f, 8.0f, 0.0f},
        {cEshBs01::kFallingFire, 1, 0.0f, 0.0f, -0.49f, -0.18f}, {cEshBs01::kLastFire, 1, -2.9f, -0.2f, NAN, 0.0f},
        {cEshBs01::kLastFire, 0, 2.9f, 0.2f, NAN, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " direction " << c.direction);
        IceWeakLink<cEshBs01> s(fire(c.kind, 600.0f, 120.0f, c.direction, 20.0f));
        ASSERT_NE(s.get(), nullptr);
        std::vector<IceVector3> at;
        for (int32_t i = 0; i < 8; ++i)
        {
            at.push_back(s.get()->getPos());
            step(1);
        }
        // Skip the frames before the first move.
        size_t first = 0;
        while (first + 1 < at.size() && at[first + 1].x == at[first].x && at[first + 1].y == at[first].y)
        {
            ++first;
        }
        ASSERT_LE(first, 1u);
        for (size_t i = first; i + 1 < at.size(); ++i)
        {
            const auto k = static_cast<float>(i - first);
            EXPECT_NEAR(at[i + 1].x - at[i].x, c.firstDx + c.accelX * k, 1e-3f) << "move " << k;
            if (!std::isnan(c.firstDy))
            {
                EXPECT_NEAR(at[i + 1].y - at[i].y, c.firstDy + c.accelY * k, 1e-3f) << "move " << k;
            }
        }
        s.get()->requestEnd();
        step(1);
    }
}

TEST_F(cEshBs01Test, ALastFireRisesByItsTravelOverSixtyFramesAndComesToRest)
{
    for (float travel : {-16.0f, 96.0f})
    {
        SCOPED_TRACE(travel);
        IceWeakLink<cEshBs01> s(fire(cEshBs01::kLastFire, 600.0f, 100.0f, 1, travel));
        // Held in place on x, so it stays on the screen.
        s.get()->getMotion().stopChannel(IceObjMotion::kPosX);
        step(30);
        ASSERT_FALSE(gone(s));
        const float halfway = s.get()->getPos().y - 100.0f;
        // Decelerating: more than half the travel in the first half.
        EXPECT_GT(std::fabs(halfway), std::fabs(travel) / 2.0f);
        EXPECT_LT(std::fabs(halfway), std::fabs(travel));
        step(31);
        ASSERT_FALSE(gone(s));
        EXPECT_NEAR(s.get()->getPos().y, 100.0f + travel, 1e-3f);
        s.get()->requestEnd();
        step(1);
    }
}

TEST_F(cEshBs01Test, TheShortShellEndsAfterNinetySixPixelsInTheOpenTheLongOneAtAWallOrOffScreen)
{
    // The short shell, in open air.
    const int32_t start = frame();
    IceWeakLink<cEshBs01> quick(fire(cEshBs01::kQuickShell, 700.0f, 60.0f));
    ASSERT_TRUE(runUntil([&] { return motionsSince("bazooka_shellend", start) > 0; }, 40));
    EXPECT_NEAR(700.0f - quick.get()->getPos().x, 98.0f, 7.0f);
    EXPECT_EQ(quick.get()->getHitFlags() & cHitWork::kHitActive, 0u);
    ASSERT_TRUE(runUntil([&] { return gone(quick); }, 40));

    // The long shell flies past 96 pixels to the wall and ends there.
    const int32_t second = frame();
    IceWeakLink<cEshBs01> shell(fire(cEshBs01::kShell, 600.0f, 24.0f));
    step(30);
    EXPECT_EQ(motionsSince("bazooka_shellend", second), 0);
    ASSERT_TRUE(runUntil([&] { return motionsSince("bazooka_shellend", second) > 0; }, 120));
    EXPECT_NEAR(shell.get()->getPos().x, kWallRight + 8.0f, 5.0f);
    ASSERT_TRUE(runUntil([&] { return gone(shell); }, 40));

    // Off the screen to the right it is simply removed.
    const int32_t third = frame();
    IceWeakLink<cEshBs01> away(fire(cEshBs01::kShell, 700.0f, 24.0f, 0));
    ASSERT_TRUE(runUntil([&] { return gone(away); }, 120));
    EXPECT_EQ(motionsSince("bazooka_shellend", third), 0);
}

TEST_F(cEshBs01Test, AFallingFireThatLandsGoesOutOrLeavesAGroundFireWhenHard)
{
    for (bool hard : {false, true})
    {
        SCOPED_TRACE(hard);
        const int32_t start = frame();
        IceWeakLink<cEshBs01> s(fire(cEshBs01::kFallingFire, 600.0f, 120.0f, 1, 0.0f, hard));
        ASSERT_TRUE(runUntil([&] { return s.get() == nullptr || s.get()->isTouchedMap(); }, 120));
        step(1);
        std::vector<cEshBs01*> left = shots();
        if (hard)
        {
            // Gone at once, no end motion: a ground fire stands on the ground where it landed.
            EXPECT_TRUE(gone(s));
            EXPECT_EQ(motionsSince("fallfire_end", start), 0);
            ASSERT_EQ(left.size(), 1u);
            EXPECT_EQ(left[0]->getShotKind(), cEshBs01::kGroundFire);
            EXPECT_FLOAT_EQ(left[0]->getPos().x, 600.0f);
            EXPECT_FLOAT_EQ(left[0]->getPos().y, kGroundTop);
            left[0]->requestEnd();
        }
        else
        {
            EXPECT_EQ(motionsSince("fallfire_end", start), 1);
            EXPECT_EQ(mJournal.frames("sound", kFireOut), mJournal.frames("motion", "fallfire_end"));
            EXPECT_FLOAT_EQ(s.get()->getPos().y, kGroundTop);
            EXPECT_EQ(left, (std::vector<cEshBs01*>{s.get()}));
            ASSERT_TRUE(runUntil([&] { return gone(s); }, 40));
        }
        step(1);
    }
}

TEST_F(cEshBs01Test, AGroundFireStandsOnTheGroundAndBurnsSixHundredFrames)
{
    const int32_t start = frame();
    IceWeakLink<cEshBs01> s(fire(cEshBs01::kGroundFire, 600.0f, 70.0f));
    EXPECT_FLOAT_EQ(s.get()->getPos().y, kGroundTop);
    ASSERT_TRUE(runUntil([&] { return motionsSince("groundfire_end", start) > 0; }, 700));
    const int32_t end = mJournal.frames("motion", "groundfire_end").back();
    EXPECT_GE(end - start, 600);
    EXPECT_LE(end - start, 601);
    EXPECT_FALSE(s.get()->isTouchedMap());
    // One piece of debris and the sound of a fire going out.
    EXPECT_EQ(mJournal.frames("made", "debris").size(), 1u);
    EXPECT_EQ(mJournal.frames("sound", kFireOut), (std::vector<int32_t>{end}));
    ASSERT_TRUE(runUntil([&] { return gone(s); }, 40));
}

TEST_F(cEshBs01Test, FiresAreSpentByAHitShellsAndLastFiresFlyOn)
{
    struct Case
    {
        int32_t kind;
        bool spent;
        int32_t damage;
    };
    const std::vector<Case> cases = {{cEshBs01::kQuickShell, false, 2}, {cEshBs01::kRisingFire, true, 2},
                                     {cEshBs01::kFallingFire, true, 2}, {cEshBs01::kGroundFire, true, 2},
                                     {cEshBs01::kShell, false, 4},      {cEshBs01::kLastFire, false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        auto* victim = new cTestActor(cWork::kKindPlayer, 0);
        victim->setVital(12);
        victim->attachToLayer(kPlayerLayer, nullptr, true);
        IceWeakLink<cEshBs01> s(fire(c.kind, 620.0f, 100.0f, 1, 0.0f));
        step(2);
        ASSERT_FALSE(gone(s));
        cHitInjector::touch(*victim, *s.get());
        EXPECT_EQ(victim->getVital(), 12 - c.damage);
        EXPECT_EQ(s.get()->isSpent(), c.spent);
        EXPECT_EQ(s.get()->isKilled(), c.spent);
        step(1);
        ASSERT_NE(s.get(), nullptr);
        EXPECT_EQ((s.get()->getHitFlags() & cHitWork::kHitActive) == 0, c.spent);
        s.get()->requestEnd();
        victim->requestEnd();
        step(1);
    }
}

TEST_F(cEshBs01Test, PlayingOnAShotsOwnSequence)
{
    cEshBs01* s = fire(cEshBs01::kQuickShell, 700.0f, 60.0f);
    const IceVariant label("main");
    EXPECT_EQ(playShotSeq(nullptr, label, cBs01Names::kMotions[cBs01Names::kLastFire]), nullptr);
    EXPECT_EQ(s->playSeq(IceNameHash("no such motion")), nullptr);
    EXPECT_TRUE(isShotSeqEnded(s->getSeq()));
    ASSERT_NE(s->playSeq(cBs01Names::kMotions[cBs01Names::kLastFire]), nullptr);
    EXPECT_EQ(s->getSeq()->getCurrentHash(), cBs01Names::kMotions[cBs01Names::kLastFire]);
    EXPECT_FALSE(isShotSeqEnded(s->getSeq()));
    EXPECT_TRUE(isShotSeqEnded(nullptr));
}

/// The room without "Bs_01.osb": shots have no motions.
class cEshBs01NoSpritesTest : public cEshBs01Test
{
protected:
    cOptions options() override
    {
        cOptions o;
        o.missingFiles.push_back(cBs01::kSpriteFile);
        return o;
    }
};

TEST_F(cEshBs01NoSpritesTest, AShotWithoutItsMotionsIsRemovedAsSoonAsItsFlightEnds)
{
    IceWeakLink<cEshBs01> s(fire(cEshBs01::kQuickShell, 700.0f, 60.0f));
    ASSERT_NE(s.get(), nullptr);
    int32_t frames = 0;
    while (!gone(s) && frames < 60)
    {
        step(1);
        ++frames;
    }
    // Fourteen frames of flight (and one before the first move), no end motion to wait for.
    EXPECT_TRUE(gone(s));
    EXPECT_LE(frames, 16);
}
} // namespace

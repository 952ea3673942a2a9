// Boss 9's satellite sweep and moon fall on the real boss in its room, each started as the boss's state once the
// fight runs: the sweep's turn toward the player's side, its pellets and the frozen pause, the choice between
// the stay and the moon fall by vital, the moon fall's streams, the moon's fall and the fades with the room's
// backdrop animations, a moon gone early, and the attacks without the shots' sprite set.

#include "tests/game/boss/cBs09RoomFixture.h"

#include "engine/world/IceScroll.h"
#include "game/actor/cActWork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{
/// The angle (degrees, 0-360) of a direction.
float bs09FallDegrees(const IceVector3& v)
{
    const float a = std::atan2(v.y, v.x) * 180.0f / 3.14159265f;
    return a < 0.0f ? a + 360.0f : a;
}

/// A beam seen once: the frame it was first seen, where it starts and its angle.
struct cBs09SeenBeam
{
    int32_t frame;
    IceVector3 start;
    float angle;
};
} // namespace

/// The boss in its fight, its attacks started by the test.
class cBs09MoonFallTest : public cBs09RoomTest
{
protected:
    /// Runs to the fight and past the first warp, so that the boss stands at home.
    cBs09* atHome()
    {
        cBs09* b = boss();
        if (b == nullptr || !runToState(cEventBase::kBossFight, 600) ||
            !runUntil([&] { return !motionFrames("warp_in").empty(); }, 80))
        {
            return nullptr;
        }
        step(45);
        return b;
    }
    /// Starts `state` on the boss; the frame after which it began.
    using State = bool (cBs09::*)(IceTask::IceContext&, IceTask::IceContext::Stack&);
    int32_t start(cBs09* b, State state)
    {
        betweenFrames([&] { b->startState(state); });
        return frame();
    }
    /// Records the moon-fall beams as they are made.
    void watchBeams()
    {
        afterEachFrame(
            [this]
            {
                if (IceSceneTaskRoot* layer = context().getLayer(cBs09::kShotLayer))
                {
                    for (const auto& child : layer->getChildren())
                    {
                        auto* beam = dynamic_cast<cEshBs09MoonFallBeam*>(child.get());
                        if (beam != nullptr && mSeenBeams.insert(beam->getCreationSerial()).second)
                        {
                            const cEshBs09Beam::Record& r = beam->getRecord();
                            mBeams.push_back({frame(), r.start, bs09FallDegrees(r.aim - r.start)});
                        }
                    }
                }
            });
    }
    /// The motion frames of `name` from `from` on, less `from`.
    std::vector<int32_t> after(const std::string& name, int32_t from) const
    {
        std::vector<int32_t> out = motionFrames(name, from);
        for (int32_t& f : out)
        {
            f -= from;
        }
        return out;
    }

    /// By creation serial.
    std::set<uint64_t> mSeenBeams;
    std::vector<cBs09SeenBeam> mBeams;
};

TEST_F(cBs09MoonFallTest, TheSweepTurnsSeventyDegreesTowardThePlayersSideAndPausesWhileFrozen)
{
    cBs09* b = atHome();
    ASSERT_NE(b, nullptr);
    struct Case
    {
        float playerDx;
        float first;
        float last;
    };
    // Right of the boss: from 235° up to 305°; left of it: from 305° down to 235°.
    for (const Case& c : {Case{150.0f, 235.0f, 305.0f}, Case{-150.0f, 305.0f, 235.0f}})
    {
        player(b->getPos().x + c.playerDx, kTowerTop);
        const int32_t from = start(b, &cBs09::SatelliteForce);
        ASSERT_TRUE(runUntil([&] { return !after("attack_satellite", from).empty(); }, 200)) << c.playerDx;
        EXPECT_NEAR(after("charge_satellite", from).front(), 60, 1);
        EXPECT_NEAR(after("attack_satellite", from).front(), 150, 2);
        EXPECT_NEAR(bs09FallDegrees(b->getSatelliteAim()), c.first, 0.01f);
        // Pellets start at the boss's centre, one every fourth frame, and leave explosions where they land.
        const size_t before = mJournal.frames("made", "satellite").size();
        step(40);
        const size_t made = mJournal.frames("made", "satellite").size() - before;
        EXPECT_NEAR(static_cast<double>(made), 10.0, 1.0);
        ASSERT_TRUE(runUntil([&] { return !after("back_satellite", from).empty(); }, 300));
        EXPECT_NEAR(bs09FallDegrees(b->getSatelliteAim()), c.last, 0.05f);
        EXPECT_NEAR(after("back_satellite", from).front(), 150 + 60 + 160 + 40, 3);
        EXPECT_FALSE(mJournal.frames("made", "bomb").empty());
        // Full vital: back to the stay, whose warp follows.
        ASSERT_TRUE(runUntil([&] { return !after("warp_out", from).empty(); }, 80));
        EXPECT_FALSE(b->hasFlag(cBs09::kFlagBeamImpact));
        EXPECT_TRUE(after("charge_wingbeam", from).empty());
        ASSERT_TRUE(runUntil([&] { return !after("warp_in", from).empty(); }, 120));
        step(45);
    }

    // Frozen, the sweep fires nothing.
    const int32_t from = start(b, &cBs09::SatelliteForce);
    ASSERT_TRUE(runUntil([&] { return !after("attack_satellite", from).empty(); }, 200));
    step(10);
    cHitInjector::hit(*b, 189, cHitParams::kAttackFreezes, cWork::kKindPlayerShot);
    step(2);
    ASSERT_TRUE(b->isFrozen());
    const size_t frozenAt = mJournal.frames("made", "satellite").size();
    int32_t frozenFrames = 0;
    while (b->isFrozen() && frozenFrames < 40)
    {
        step(1);
        ++frozenFrames;
        EXPECT_EQ(mJournal.frames("made", "satellite").size(), frozenAt) << frozenFrames;
    }
    EXPECT_GE(frozenFrames, 10);
}

TEST_F(cBs09MoonFallTest, TheMoonFallComesOnlyBelowHalfVital)
{
    cBs09* b = atHome();
    ASSERT_NE(b, nullptr);
    const int32_t half = b->getMaxVital() / 2;
    ASSERT_EQ(half * 2, b->getMaxVital());
    struct Case
    {
        int32_t vital;
        const char* next;
    };
    for (const Case& c : {Case{half, "warp_out"}, Case{half - 1, "charge_wingbeam"}})
    {
        betweenFrames([&] { b->setVital(c.vital); });
        const int32_t from = start(b, &cBs09::SatelliteForce);
        ASSERT_TRUE(runUntil([&] { return !after("stay_halfmoon", from).empty(); }, 500)) << c.vital;
        const int32_t back = frame();
        ASSERT_TRUE(runUntil([&] { return !after(c.next, back).empty(); }, 120)) << c.vital;
        EXPECT_TRUE(after(std::string(c.next) == "warp_out" ? "charge_wingbeam" : "warp_out", back).empty());
        if (std::string(c.next) == "warp_out")
        {
            ASSERT_TRUE(runUntil([&] { return !after("warp_in", from).empty(); }, 120));
            step(45);
        }
        else
        {
            // Through the shuffle and the empty moon.
            EXPECT_EQ(b->getMoonPhase(), cBs09::kPhaseNone);
        }
    }
}

TEST_F(cBs09MoonFallTest, TheStreamsTheFallTheFadesAndTheRoomsAnimations)
{
    cBs09* b = atHome();
    ASSERT_NE(b, nullptr);
    watchBeams();
    const IceVector3 home = b->getPos();
    const int32_t from = start(b, &cBs09::Moonfall);
    ASSERT_TRUE(runUntil([&] { return !after("charge_moonfall2", from).empty(); }, 400));
    EXPECT_NEAR(after("charge_wingbeam", from).front(), 1, 1);
    const int32_t streams = after("charge_moonfall1", from).front();
    EXPECT_NEAR(streams, 121, 1);
    EXPECT_NEAR(after("charge_moonfall2", from).front() - streams, 200, 1);
    ASSERT_NE(b->getMoon(), nullptr);
    EXPECT_FLOAT_EQ(b->getMoon()->getRecord().position.y, kCameraY + 128.0f);
    // Six streams, each a beam on its first update and every third after.
    for (size_t row = 0; row < cBs09::kMoonFallRows.size(); ++row)
    {
        const cBs09::MoonFallRow& r = cBs09::kMoonFallRows[row];
        std::vector<cBs09SeenBeam> mine;
        for (const cBs09SeenBeam& seen : mBeams)
        {
            if (std::fabs(seen.start.x - (home.x + r.dx)) < 0.01f && std::fabs(seen.start.y - (home.y + r.dy)) < 0.01f)
            {
                mine.push_back(seen);
            }
        }
        ASSERT_NEAR(static_cast<double>(mine.size()), 67.0, 1.0) << row;
        for (size_t i = 1; i < mine.size(); ++i)
        {
            EXPECT_EQ(mine[i].frame - mine[i - 1].frame, 3) << row << " " << i;
        }
        // Rows 2 and 3 swing out to a1 between frames 90 and 140 and back; the others keep their angle.
        for (const cBs09SeenBeam& seen : mine)
        {
            const int32_t t = seen.frame - mine.front().frame;
            if (t < 90 || t >= 140)
            {
                EXPECT_NEAR(seen.angle, r.a0, 0.05f) << row << " " << t;
            }
            if (t >= 114 && t <= 117)
            {
                EXPECT_NEAR(seen.angle, r.a1, 1.5f) << row << " " << t;
            }
        }
    }
    // The moon is ready long before: the wait, then the fall's signal.
    ASSERT_TRUE(runUntil([&] { return !after("attack_moonfall", from).empty(); }, 100));
    EXPECT_NEAR(after("attack_moonfall", from).front() - after("charge_moonfall2", from).front(), 80, 1);
    EXPECT_TRUE(b->hasFlag(cBs09::kFlagMoonFalling));
    IceScroll* map = scrollMap();
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->isSequencePlaying(IceNameHash(cBs09::kMoonFallIn)));
    ASSERT_TRUE(runUntil([&] { return b->getMoon() != nullptr && b->getMoon()->isBursting(); }, 200));
    const int32_t burst = frame() - from;
    ASSERT_TRUE(runUntil([&] { return !after("attack_moonfall_fade7", from).empty(); }, 60));
    EXPECT_TRUE(map->isSequencePlaying(IceNameHash(cBs09::kMoonFallIn)));
    for (int32_t i = 0; i < 8; ++i)
    {
        const std::vector<int32_t> at = after("attack_moonfall_fade" + std::to_string(i), from);
        ASSERT_EQ(at.size(), 1u) << i;
        EXPECT_NEAR(at[0] - burst, 4 * i, 1) << i;
    }
    // After the burst, back from 7 to 0.
    ASSERT_TRUE(runUntil([&] { return after("attack_moonfall_fade0", from).size() == 2; }, 200));
    EXPECT_TRUE(map->isSequencePlaying(IceNameHash(cBs09::kMoonFallOut)));
    const int32_t over = after("attack_moonfall_fade7", from).back();
    EXPECT_NEAR(over - burst, 130, 2);
    for (int32_t i = 0; i < 8; ++i)
    {
        const std::vector<int32_t> at = after("attack_moonfall_fade" + std::to_string(i), from);
        ASSERT_EQ(at.size(), 2u) << i;
        EXPECT_EQ(at[1] - over, 4 * (7 - i)) << i;
    }
    // The moon plays out and goes; then the boss's closing, the full moon and the stay's warp.
    ASSERT_TRUE(runUntil([&] { return !after("back_moonfall", from).empty(); }, 100));
    EXPECT_EQ(b->getMoon(), nullptr);
    ASSERT_TRUE(runUntil([&] { return !after("warp_out", from).empty(); }, 80));
    EXPECT_FALSE(after("stay_fullmoon", from).empty());
}

TEST_F(cBs09MoonFallTest, AMoonGoneEarlyCountsAsOverAndTheAttackEnds)
{
    cBs09* b = atHome();
    ASSERT_NE(b, nullptr);
    struct Case
    {
        /// The motion after which the moon is removed, and whether the fall's signal still comes.
        const char* removedAfter;
        bool falls;
    };
    for (const Case& c : {Case{"charge_moonfall1", false}, Case{"attack_moonfall", true}})
    {
        const int32_t from = start(b, &cBs09::Moonfall);
        ASSERT_TRUE(runUntil([&] { return !after(c.removedAfter, from).empty(); }, 500)) << c.removedAfter;
        step(10);
        ASSERT_NE(b->getMoon(), nullptr);
        betweenFrames([&] { b->getMoon()->requestEnd(); });
        step(2);
        ASSERT_EQ(b->getMoon(), nullptr);
        ASSERT_TRUE(runUntil([&] { return !after("back_moonfall", from).empty(); }, 320)) << c.removedAfter;
        EXPECT_EQ(after("attack_moonfall", from).empty(), !c.falls) << c.removedAfter;
        EXPECT_TRUE(after("attack_moonfall_fade0", from).empty()) << c.removedAfter;
        if (!c.falls)
        {
            // Straight on from the streams' end.
            EXPECT_NEAR(after("back_moonfall", from).front() - after("charge_moonfall2", from).front(), 0, 1);
        }
        ASSERT_TRUE(runUntil([&] { return !after("warp_in", from).empty(); }, 200));
        step(45);
    }
}

/// Another stage's event: the moon fall runs without the room's animations.
class cBs09MoonFallElsewhereTest : public cBs09MoonFallTest
{
protected:
    bool stageEightEvent() override { return false; }
};

TEST_F(cBs09MoonFallElsewhereTest, NoRoomAnimationsWithoutTheStageEightEventAndTheShorterWaitInGameTypeOne)
{
    cBs09* b = atHome();
    ASSERT_NE(b, nullptr);
    cBossSwitches::setGameType(1);
    const int32_t from = start(b, &cBs09::Moonfall);
    ASSERT_TRUE(runUntil([&] { return !after("attack_moonfall", from).empty(); }, 500));
    EXPECT_NEAR(after("attack_moonfall", from).front() - after("charge_moonfall2", from).front(), 40, 1);
    ASSERT_TRUE(runUntil([&] { return !after("back_moonfall", from).empty(); }, 900));
    cBossSwitches::setGameType(0);
    EXPECT_EQ(after("attack_moonfall_fade3", from).size(), 2u);
    IceScroll* map = scrollMap();
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->isSequencePlaying(IceNameHash(cBs09::kMoonFallIn)));
    EXPECT_FALSE(map->isSequencePlaying(IceNameHash(cBs09::kMoonFallOut)));
}

/// The shots' sprite set is not there.
class cBs09MoonFallUnseenTest : public cBs09MoonFallTest
{
protected:
    cOptions options() override
    {
        cOptions o;
        o.missingFiles = {cBs09::kShotSpriteFile};
        return o;
    }
};

TEST_F(cBs09MoonFallUnseenTest, TheMoonAndBeamsKeepTheirTimingWithoutDrawingAndBothAttacksEnd)
{
    cBs09* b = atHome();
    ASSERT_NE(b, nullptr);
    int32_t from = start(b, &cBs09::Moonfall);
    ASSERT_TRUE(runUntil([&] { return !after("attack_moonfall", from).empty(); }, 500));
    EXPECT_NEAR(after("attack_moonfall", from).front(), 121 + 200 + 80, 2);
    EXPECT_FALSE(mJournal.frames("made", "beam").empty());
    ASSERT_TRUE(runUntil([&] { return !after("back_moonfall", from).empty(); }, 400));
    EXPECT_EQ(after("attack_moonfall_fade0", from).size(), 2u);
    ASSERT_TRUE(runUntil([&] { return !after("warp_in", from).empty(); }, 200));
    step(45);
    from = start(b, &cBs09::SatelliteForce);
    ASSERT_TRUE(runUntil([&] { return !after("warp_out", from).empty(); }, 600));
    EXPECT_FALSE(mJournal.frames("made", "satellite").empty());
}

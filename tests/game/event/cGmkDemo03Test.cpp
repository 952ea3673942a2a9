// The quake of the stage-8 endings, run in a room with a floor, a pit and a ledge: its shakes and their
// pause, the stones and the order of their draws, the three sound loops, the end of shakes and rubble, the
// stones' kinds, their fall through the upper half, their landing and their loss over the pit, and the
// intervals at half time.

#include "engine/core/IceObjMotion.h"
#include "engine/core/IceRand.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/sApplication.h"
#include "tests/game/event/cGmkDemo02RoomFixture.h"
#include "tests/game/support/cRandomScript.h"
#include "tests/game/support/cTestSeams.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace
{
/// One shake the camera was asked for (its horizontal half): frame, amplitude, frames.
struct cGmkDemo03Shake
{
    int32_t frame;
    float amplitude;
    float duration;
    bool operator==(const cGmkDemo03Shake&) const = default;
};

class cGmkDemo03Test : public cGmkDemo02Room
{
protected:
    void SetUp() override
    {
        cGmkDemo02Room::SetUp();
        sRunner = this;
        cTestSeams::setShakeObserver(
            [](int32_t axis, float amplitude, float duration)
            {
                if (axis == 0)
                {
                    sRunner->mShakes.push_back({sRunner->frame(), amplitude, duration});
                }
            });
    }
    void TearDown() override
    {
        cTestSeams::setShakeObserver(nullptr);
        sRunner = nullptr;
        cGmkDemo02Room::TearDown();
    }

    /// A controller at the camera; with `finished` its shakes and rubble end at once (the sound loops
    /// stay).
    cGmkDemo03* quake(bool finished = false)
    {
        cGmkDemo03* q = cGmkDemo03::create({kCameraX, kCameraY, 0.0f});
        EXPECT_NE(q, nullptr);
        if (finished)
        {
            q->raiseFlags(cGmkDemo03::kFlagFinished);
        }
        return q;
    }

    /// Shakes from frame `from` on, frames counted from `from`.
    std::vector<cGmkDemo03Shake> shakesSince(int32_t from) const
    {
        std::vector<cGmkDemo03Shake> out;
        for (const cGmkDemo03Shake& s : mShakes)
        {
            if (s.frame >= from)
            {
                out.push_back({s.frame - from, s.amplitude, s.duration});
            }
        }
        return out;
    }
    /// The frames of sound `hash` on `channel` from frame `from` on, counted from `from`.
    std::vector<int32_t> soundsSince(uint32_t hash, int32_t channel, int32_t from) const
    {
        std::vector<int32_t> out;
        for (const int32_t f : soundFrames(hash, channel))
        {
            if (f >= from)
            {
                out.push_back(f - from);
            }
        }
        return out;
    }

    /// The first frame a run of `frames` starting after now will be recorded under.
    int32_t nextFrame() const { return frame() + 1; }

    /// Follows every stone until it ends: its last position, by creation.
    void trackStones()
    {
        afterEachFrame(
            [this]
            {
                for (cGmkDemo03Rubble* s : stones())
                {
                    mLastSeen[s->getCreationSerial()] = s->getPos();
                }
            });
    }

    static inline cGmkDemo03Test* sRunner = nullptr;
    std::vector<cGmkDemo03Shake> mShakes;
    std::map<uint64_t, IceVector3> mLastSeen;
};

TEST_F(cGmkDemo03Test, ShakesEverySixtyFramesAndDropsOneToThreeStonesEveryThirtyInDrawOrder)
{
    const int32_t start = nextFrame();
    quake();
    std::set<uint64_t> seen;
    std::vector<int32_t> spawns;
    for (int32_t k = 0; k < 200; ++k)
    {
        // What this frame's draws will be: the count, then each stone's kind before its x.
        IceRand draws = sApplication::instance()->getRand();
        step(1);
        std::vector<cGmkDemo03Rubble*> fresh;
        for (cGmkDemo03Rubble* s : stones())
        {
            if (seen.insert(s->getCreationSerial()).second)
            {
                fresh.push_back(s);
            }
        }
        if (fresh.empty())
        {
            continue;
        }
        spawns.push_back(k);
        SCOPED_TRACE(testing::Message() << "frame " << k);
        const uint32_t count = draws.random(3) + 1;
        ASSERT_EQ(fresh.size(), count);
        for (cGmkDemo03Rubble* s : fresh)
        {
            EXPECT_EQ(s->getKind(), draws.random(3));
            EXPECT_FLOAT_EQ(s->getPos().x, kViewLeft + draws.randomFloat() * 400.0f);
            EXPECT_FLOAT_EQ(s->getPos().y, kViewTop) << "from the top edge";
        }
    }
    EXPECT_EQ(spawns, (std::vector<int32_t>{0, 30, 60, 90, 120, 150, 180}));
    EXPECT_EQ(shakesSince(start), (std::vector<cGmkDemo03Shake>{
                                      {0, 4.0f, 60.0f}, {60, 4.0f, 60.0f}, {120, 4.0f, 60.0f}, {180, 4.0f, 60.0f}}));
}

TEST_F(cGmkDemo03Test, PausingStopsTheRunningShakeOnceAndClearingShakesAgainTheNextFrame)
{
    const int32_t start = nextFrame();
    cGmkDemo03* q = quake();
    step(10);
    q->raiseFlags(cGmkDemo03::kFlagShakePaused);
    step(100);
    // The stones kept falling through the pause: spawns at 0, 30, 60 and 90, 19 frames ago.
    EXPECT_FLOAT_EQ(q->getRubbleTimer(), 30.0f - 19.0f);
    q->clearFlags(cGmkDemo03::kFlagShakePaused);
    step(61);
    EXPECT_EQ(shakesSince(start), (std::vector<cGmkDemo03Shake>{
                                      {0, 4.0f, 60.0f}, {10, 0.0f, 0.0f}, {110, 4.0f, 60.0f}, {170, 4.0f, 60.0f}}));
}

TEST_F(cGmkDemo03Test, TheSoundLoopsPlayAtOnceThenEveryIntervalUntilTheirBitOrTheirTimeRunsOut)
{
    struct cCase
    {
        const char* loop;
        uint8_t bit;
        float duration;
        std::vector<std::pair<uint32_t, int32_t>> sounds;
        std::vector<int32_t> frames;
    };
    const cCase cases[] = {
        {"seQuake", cGmkDemo03::kFlagQuake, 120.0f, {{0xA797AA31, 1}}, {0, 28, 56, 84, 112}},
        {"seAura", cGmkDemo03::kFlagAura, 0.0f, {{cGmkDemo02::kSoundCharge, 3}}, {0, 12, 24}},
        {"seBomb", cGmkDemo03::kFlagBomb, 0.0f, {{0x9D14E3F9, 3}, {cGmkDemo02::kSoundBurst, 1}}, {0, 7, 14, 21, 28}},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.loop);
        cGmkDemo03* q = quake(true);
        q->setQuakeTime(c.bit == cGmkDemo03::kFlagQuake ? c.duration : 0.0f);
        q->raiseFlags(c.bit);
        const int32_t start = nextFrame();
        const int32_t run = c.frames.back() + 3;
        for (int32_t k = 0; k < run; ++k)
        {
            step(1);
            EXPECT_EQ(q->getQuakeTime(), 0.0f) << "taken in the first frame";
        }
        if (c.duration > 0.0f)
        {
            // The duration ran out in its 120th frame: the bit cleared itself.
            step(static_cast<int32_t>(c.duration) - run - 1);
            EXPECT_NE(q->getFlags() & c.bit, 0);
            step(1);
            EXPECT_EQ(q->getFlags() & c.bit, 0);
        }
        else
        {
            EXPECT_NE(q->getFlags() & c.bit, 0) << "without a duration it runs until cleared";
            q->clearFlags(c.bit);
        }
        step(40);
        for (const auto& [hash, channel] : c.sounds)
        {
            EXPECT_EQ(soundsSince(hash, channel, start), c.frames) << std::hex << hash;
        }
        // Raised again, it sounds at once.
        const int32_t again = nextFrame();
        q->raiseFlags(c.bit);
        step(1);
        EXPECT_EQ(soundsSince(c.sounds.front().first, c.sounds.front().second, again), (std::vector<int32_t>{0}));
        q->requestEnd();
        step(1);
    }
}

TEST_F(cGmkDemo03Test, FinishingEndsShakesAndRubbleWhileFallingStonesStillLand)
{
    trackStones();
    const int32_t start = nextFrame();
    cGmkDemo03* q = quake();
    step(31);
    const size_t falling = stones().size();
    ASSERT_GE(falling, 2u);
    q->raiseFlags(cGmkDemo03::kFlagFinished);
    step(1);
    const size_t made = mLastSeen.size();
    step(240);
    EXPECT_EQ(shakesSince(start), (std::vector<cGmkDemo03Shake>{{0, 4.0f, 60.0f}, {31, 0.0f, 0.0f}}));
    EXPECT_EQ(mLastSeen.size(), made) << "no stone after the end";
    EXPECT_TRUE(stones().empty());
    for (const auto& [serial, last] : mLastSeen)
    {
        SCOPED_TRACE(testing::Message() << "stone at x " << last.x);
        if (last.x >= kPitLeft && last.x <= kPitRight)
        {
            EXPECT_LT(last.y, kViewBottom - 240.0f + 16.0f);
        }
        else
        {
            EXPECT_NEAR(last.y, kFloorTop, 1.0f / 256.0f);
        }
    }
}

TEST_F(cGmkDemo03Test, StonesTakeTheirKindsLookFallThroughTheUpperHalfAndLandOrAreLostOverThePit)
{
    struct cCase
    {
        const char* what;
        uint32_t kind;
        float x;
        uint32_t weight;
        const char* motion;
        float box;
        bool lands;
    };
    const cCase cases[] = {
        {"kind 0", 0, 300.0f, 0, "stone1", 16.0f, true},
        {"kind 1", 1, 300.0f, 1, "stone2", 8.0f, true},
        {"kind 2 through the ledge", 2, 200.0f, 2, "stone3", 8.0f, true},
        {"over the pit", 0, 416.0f, 2, "stone1", 16.0f, false},
    };
    cGmkDemo03* q = quake(true);
    step(1);
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const size_t plays = motionFrames(c.motion).size();
        cRandomScript draws;
        draws.raw({0, c.kind}).unit({(c.x - kViewLeft) / 400.0f}).raw({c.weight});
        q->spawnRubble();
        std::vector<cGmkDemo03Rubble*> made = stones();
        ASSERT_EQ(made.size(), 1u);
        cGmkDemo03Rubble* s = made.front();
        EXPECT_EQ(s->getKind(), c.kind);
        EXPECT_FLOAT_EQ(s->getMoveBody().width, c.box);
        EXPECT_FLOAT_EQ(s->getMoveBody().height, c.box);
        EXPECT_EQ(s->getMoveBody().ignoreMask, cGmkDemo03Rubble::kBodyIgnoreMask);
        EXPECT_EQ(s->getHitEffectKind(), 1);
        EXPECT_EQ(motionFrames(c.motion).size(), plays + 1);
        step(1);
        EXPECT_EQ(draws.pending(), 0u);
        EXPECT_NEAR(s->getMotionVelocity(IceObjMotion::kPosY), -0.1f * static_cast<float>(c.weight + 1), 1e-5f);
        IceVector3 last = s->getPos();
        for (int32_t k = 0; k < 400 && !stones().empty(); ++k)
        {
            last = s->getPos();
            step(1);
        }
        ASSERT_TRUE(stones().empty()) << "the stone never ended";
        EXPECT_FLOAT_EQ(last.x, c.x);
        if (c.lands)
        {
            EXPECT_NEAR(last.y, kFloorTop, 1.0f / 256.0f);
        }
        else
        {
            // Ended in the frame it fell past a screen height below the view.
            EXPECT_LT(last.y, kViewBottom - 240.0f);
            EXPECT_GT(last.y, kViewBottom - 240.0f - 24.0f);
        }
    }
    // A kind outside the table is the large stone.
    cGmkDemo03Rubble* odd =
        cGmkDemo02Sequencer::makeOnLayer<cGmkDemo03Rubble>(IceVector3(300.0f, kViewTop, 0.0f), 7u);
    ASSERT_NE(odd, nullptr);
    EXPECT_FLOAT_EQ(odd->getMoveBody().width, 16.0f);
    EXPECT_NE(odd->getSeq().getPlayer(), nullptr);
    EXPECT_EQ(motionFrames("stone1").size(), 3u);
}

TEST_F(cGmkDemo03Test, AtHalfTimeEveryIntervalDoubles)
{
    const int32_t start = nextFrame();
    cGmkDemo03* q = quake();
    q->setTimeScale(0.5f);
    q->raiseFlags(cGmkDemo03::kFlagBomb);
    std::set<uint64_t> seen;
    std::vector<int32_t> spawns;
    for (int32_t k = 0; k < 130; ++k)
    {
        step(1);
        bool fresh = false;
        for (cGmkDemo03Rubble* s : stones())
        {
            fresh = seen.insert(s->getCreationSerial()).second || fresh;
        }
        if (fresh)
        {
            spawns.push_back(k);
        }
    }
    EXPECT_EQ(spawns, (std::vector<int32_t>{0, 60, 120}));
    EXPECT_EQ(shakesSince(start), (std::vector<cGmkDemo03Shake>{{0, 4.0f, 60.0f}, {120, 4.0f, 60.0f}}));
    const std::vector<int32_t> bombs = soundsSince(0x9D14E3F9, 3, start);
    ASSERT_GE(bombs.size(), 3u);
    EXPECT_EQ(std::vector<int32_t>(bombs.begin(), bombs.begin() + 3), (std::vector<int32_t>{0, 14, 28}));
}
} // namespace

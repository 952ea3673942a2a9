// The ground pounders in a flat room: their reach and facing by placement flags, the wind-up and the shock
// wave chains (steps, reach, what stops them, the fast chains, sounds and the camera shake), the held strike
// of 17c, freezing, the deaths of each form and the coin form's own end.

#include "game/enemy/cEm17.h"

#include "engine/core/IceNameHash.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/sGameManager.h"
#include "game/enemy/shot/cEshEm17.h"
#include "tests/game/enemy/cBrokenPieceCount.h"
#include "tests/game/enemy/cEmRoomFixture.h"
#include "tests/game/support/cBossTestKit.h"
#include "tests/game/support/cTestSeams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr float kEm17Ground = 16.0f;
constexpr float kEm17X = 160.0f;

struct cEm17Shake
{
    int32_t frame;
    float duration;
};
std::vector<cEm17Shake> gEm17Shakes;
int32_t gEm17Frame = 0;

/// A wave as the test saw it: where it stood and the frames it was made and last seen on.
struct cEm17Wave
{
    float x = 0.0f;
    int32_t made = 0;
    int32_t lastSeen = 0;
    int32_t endMotionFrom = -1;
};

class cEm17Test : public cEmFamilyRoom
{
protected:
    void SetUp() override
    {
        gEm17Shakes.clear();
        gEm17Frame = 0;
        cTestSeams::setShakeObserver(
            [](int32_t axis, float /*amplitude*/, float duration)
            {
                if (axis != 0)
                {
                    gEm17Shakes.push_back({gEm17Frame, duration});
                }
            });
        cEmFamilyRoom::SetUp();
    }

    void TearDown() override
    {
        cTestSeams::setShakeObserver(nullptr);
        mKeep.clear();
        cEmFamilyRoom::TearDown();
    }

    /// A room 40 chips wide and 12 high, its floor's top at y 16; `bottom` replaces the floor row, `above`
    /// the row over it and `higher` the row over that when given.
    void build(const std::string& bottom = std::string(40, '#'),
               const std::string& above = std::string(40, '.'),
               const std::string& higher = std::string(40, '.'))
    {
        cRoom room;
        room.rows.assign(9, std::string(40, '.'));
        room.rows.push_back(higher);
        room.rows.push_back(above);
        room.rows.push_back(bottom);
        const std::vector<IceSetObjInfo> rows = {cEm17a::typeRow(), cEm17b::typeRow(), cEm17c::typeRow(),
                                                 cEm17d::typeRow(), cEm17e::typeRow(), cEm17g::typeRow()};
        setUpFamily(rows,
                    {cEm17a::kSpriteSet, cEm17b::kSpriteSet, cEm17c::kSpriteSet, cEm17d::kSpriteSet,
                     cEm17e::kSpriteSet, cEm17g::kSpriteSet, "EffCmm.osb"},
                    room, 320.0f, 112.0f);
        afterEachFrame([this] { watchWaves(); });
    }

    /// The stand-in player, feet at (x, y), a body 16 x 32 over them; it outlives any number of waves.
    cTestActor* player(float x, float y = kEm17Ground) { return bodyPlayer(x, y, 100000); }

    template <class T> T* make(uint8_t flags, float x = kEm17X, float y = kEm17Ground)
    {
        auto* e = makeEnemy<T>(x, y, flags, 0, 0, 0, 0x17);
        mKeep.emplace_back(e);
        return e;
    }

    static uint32_t motion(const cEm17* e, int32_t index)
    {
        return e->getRow().motions[static_cast<size_t>(index)];
    }

    std::vector<cEshEm17*> liveWaves()
    {
        return live<cEshEm17>(cEshWork::kLayer);
    }

    /// Notes every wave, the frame it was first and last seen and when "shell_end" began.
    void watchWaves()
    {
        ++gEm17Frame;
        for (cEshEm17* w : liveWaves())
        {
            auto [it, fresh] = mWaves.try_emplace(w, cEm17Wave{});
            if (fresh)
            {
                it->second.x = w->getPos().x;
                it->second.made = gEm17Frame;
            }
            it->second.lastSeen = gEm17Frame;
            const IceObjSeq* seq = w->getSeq();
            if (it->second.endMotionFrom < 0 && seq != nullptr &&
                seq->getCurrentHash() == IceNameHash("shell_end"))
            {
                it->second.endMotionFrom = gEm17Frame;
            }
        }
    }

    /// The waves seen so far, in the order they were made.
    std::vector<cEm17Wave> waves() const
    {
        std::vector<cEm17Wave> out;
        for (const auto& [w, seen] : mWaves)
        {
            out.push_back(seen);
        }
        std::sort(out.begin(), out.end(),
                  [](const cEm17Wave& a, const cEm17Wave& b)
                  { return a.made != b.made ? a.made < b.made : a.x < b.x; });
        return out;
    }

    /// Pieces of the bursts under the effect layer playing `name`.
    int32_t piecesPlaying(const char* name)
    {
        int32_t n = 0;
        for (const auto& child : context().getLayer(8)->getChildren())
        {
            if (auto* burst = dynamic_cast<cEffBrokenPiece*>(child.get()))
            {
                for (const auto& piece : burst->getPieces())
                {
                    n += piece.seq != nullptr && piece.seq->getCurrentHash() == IceNameHash(name) ? 1 : 0;
                }
            }
        }
        return n;
    }

    std::map<cEshEm17*, cEm17Wave> mWaves;
    /// The pounders made, kept until the room goes so a test may look at one that has ended.
    std::vector<IceTSharedPointer<cEm17>> mKeep;
};

TEST_F(cEm17Test, FlagsSetTheFacingAndTheReachAndDxZeroIsInFrontOnlyFacingRight)
{
    build();
    struct cCase
    {
        uint8_t flags;
        float playerDx; // where the player stands, from the pounder's x
        int32_t facing;
        float reach;
    };
    const std::vector<cCase> cases = {
        {0, 100.0f, 0, 176.0f},  {0, -100.0f, 1, 176.0f}, {1, 100.0f, 1, 176.0f},  {2, -100.0f, 0, 176.0f},
        {3, -100.0f, 1, 336.0f}, {4, 100.0f, 1, 336.0f},  {5, -100.0f, 0, 336.0f},
    };
    cTestActor* p = player(kEm17X);
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(int(c.flags));
        p->setPos(IceVector3(kEm17X + c.playerDx, kEm17Ground, 0.0f));
        auto* e = make<cEm17a>(c.flags);
        step(2);
        EXPECT_EQ(e->getDirection(), c.facing);
        EXPECT_EQ(e->getReach(), c.reach);
        // In front at the edge of the reach, not a pixel beyond, never behind.
        const float s = c.facing == 0 ? 1.0f : -1.0f;
        p->setPos(IceVector3(kEm17X + s * c.reach, kEm17Ground, 0.0f));
        EXPECT_TRUE(e->isPlayerInReach());
        p->setPos(IceVector3(kEm17X + s * (c.reach + 0.5f), kEm17Ground, 0.0f));
        EXPECT_FALSE(e->isPlayerInReach());
        p->setPos(IceVector3(kEm17X - s * 20.0f, kEm17Ground, 0.0f));
        EXPECT_FALSE(e->isPlayerInReach());
        // Level with it: in front of a right-facing pounder only.
        p->setPos(IceVector3(kEm17X, kEm17Ground, 0.0f));
        EXPECT_EQ(e->isPlayerInReach(), c.facing == 0);
        e->requestEnd();
        step(1);
    }
    // The coin form reaches far whatever its flags and faces the player.
    p->setPos(IceVector3(kEm17X - 300.0f, kEm17Ground, 0.0f));
    auto* g = make<cEm17g>(2);
    step(2);
    EXPECT_EQ(g->getDirection(), 1);
    EXPECT_EQ(g->getReach(), 336.0f);
    EXPECT_TRUE(g->isPlayerInReach());
}

TEST_F(cEm17Test, AfterANinetyFrameWindUpFiveWavesStandThirtyTwoApartTenFramesApartEachShaking)
{
    build();
    player(kEm17X + 150.0f);
    auto* e = make<cEm17a>(2);
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == motion(e, cEm17::kMotionWindUp); }, 5));
    const int32_t windUp = gEm17Frame;
    ASSERT_TRUE(stepUntil([&] { return !liveWaves().empty(); }, 100));
    EXPECT_EQ(gEm17Frame - windUp, 90);
    EXPECT_EQ(motionOf(e), motion(e, cEm17::kMotionStrike));
    step(60);
    const std::vector<cEm17Wave> seen = waves();
    ASSERT_EQ(seen.size(), 5u);
    for (size_t i = 0; i < seen.size(); ++i)
    {
        EXPECT_FLOAT_EQ(seen[i].x - kEm17X, 48.0f + 32.0f * static_cast<float>(i)) << i;
        EXPECT_EQ(seen[i].made - seen[0].made, 10 * static_cast<int32_t>(i)) << i;
    }
    // Each wave shook the camera every frame it lived; the sounds were the first striker's.
    for (const cEm17Wave& w : seen)
    {
        EXPECT_TRUE(std::any_of(gEm17Shakes.begin(), gEm17Shakes.end(),
                                [&](const cEm17Shake& s)
                                { return s.frame + 1 == w.lastSeen && s.duration == 30.0f; }));
    }
    EXPECT_EQ(soundRequests(0x8FBD7D6Bu), 5);
    // The shake outlasts the last wave by 30 frames: its last request came in the last frame that wave lived.
    ASSERT_FALSE(gEm17Shakes.empty());
    EXPECT_EQ(gEm17Shakes.back().frame + 1, seen.back().lastSeen);
    EXPECT_EQ(gEm17Shakes.back().duration, 30.0f);
}

TEST_F(cEm17Test, AWallAStepUpOrAGapStopsTheChain)
{
    struct cCase
    {
        const char* what;
        std::string bottom;
        std::string above;
        std::string higher;
        size_t waves;
    };
    const std::string floor(40, '#');
    const std::string air(40, '.');
    // The pounder stands at x 152 facing right: waves at 200, 232, 264, 296, 328, each one's front edge 15
    // further (chips 12-13, 14-15, 16-17, 18-19, 20).
    constexpr float kX = 152.0f;
    const auto with = [](std::string row, size_t chip, char c)
    {
        row[chip] = c;
        return row;
    };
    const std::vector<cCase> cases = {
        {"a step at the second wave's front edge", floor, with(air, 15, '#'), air, 1},
        {"a step under the second wave", floor, with(air, 14, '#'), air, 1},
        {"a gap under the third wave", with(floor, 16, '.'), air, air, 2},
        {"a wall 16 px over the fourth wave's feet", floor, air, with(air, 18, '#'), 3},
        {"open floor", floor, air, air, 5},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (&c != &cases.front())
        {
            mKeep.clear();
            stopGame();
            mWaves.clear();
            cEmFamilyRoom::SetUp();
        }
        build(c.bottom, c.above, c.higher);
        player(kX + 100.0f);
        auto* e = make<cEm17a>(2, kX);
        ASSERT_TRUE(stepUntil([&] { return motionOf(e) == motion(e, cEm17::kMotionStrike); }, 100));
        step(70);
        EXPECT_EQ(waves().size(), c.waves);
        EXPECT_EQ(cEshEm17::isFloorClear(IceVector3(kX + 80.0f, kEm17Ground, 0.0f), 0), c.waves > 1);
    }
}

TEST_F(cEm17Test, FastChainsStepTwentyEverySixFramesWithoutLimitAndShortWavesEndAfterTwentyOne)
{
    build();
    player(kEm17X + 100.0f);
    auto* e = make<cEm17d>(2);
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == motion(e, cEm17::kMotionStrike); }, 100));
    step(50);
    const std::vector<cEm17Wave> seen = waves();
    ASSERT_GE(seen.size(), 9u);
    for (size_t i = 0; i < seen.size(); ++i)
    {
        EXPECT_FLOAT_EQ(seen[i].x - kEm17X, 48.0f + 20.0f * static_cast<float>(i)) << i;
        EXPECT_EQ(seen[i].made - seen[0].made, 6 * static_cast<int32_t>(i)) << i;
    }
    EXPECT_GT(seen.back().x - kEm17X, 176.0f) << "no reach limit";
    // A short wave goes out ("shell_end") 21 frames after it was made, then vanishes.
    EXPECT_EQ(seen[0].endMotionFrom - seen[0].made, 21);
    EXPECT_GT(seen[0].lastSeen, seen[0].endMotionFrom);
    EXPECT_EQ(soundRequests(0xFD581D11u), static_cast<int32_t>(seen.size()));
    EXPECT_TRUE(gEm17Shakes.empty()) << "17d's waves do not shake";
}

TEST_F(cEm17Test, EachWaveSoundFollowsItsHitIdAndThreeIdsAreSilent)
{
    const std::vector<std::pair<int32_t, uint32_t>> cases = {
        {101, 0x8FBD7D6Bu}, {110, 0x8FBD7D6Bu}, {103, 0xFCA6E398u}, {106, 0xFD581D11u},
        {108, 0x4363161Fu}, {105, 0u},          {107, 0u},          {109, 0u},
    };
    for (const auto& [id, sound] : cases)
    {
        EXPECT_EQ(cEshEm17::soundFor(id), sound) << id;
    }
}

TEST_F(cEm17Test, HeldStrikeLastsWhileThePlayerStaysAndAThawReleasesItAtOnce)
{
    build();
    cTestActor* p = player(kEm17X + 100.0f);
    auto* e = make<cEm17c>(2);
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == motion(e, cEm17::kMotionStrike); }, 100));
    EXPECT_EQ(soundRequests(cEm17c::kSoundHold), 1);
    // Anywhere but more than 56 px behind it keeps the pose, without waves.
    p->setPos(IceVector3(kEm17X - 56.0f, kEm17Ground, 0.0f));
    step(200);
    EXPECT_EQ(motionOf(e), motion(e, cEm17::kMotionStrike));
    EXPECT_TRUE(waves().empty());
    p->setPos(IceVector3(kEm17X - 57.0f, kEm17Ground, 0.0f));
    step(2);
    EXPECT_EQ(motionOf(e), motion(e, cEm17::kMotionRecover));

    // Held again, then frozen: the thaw ends the hold at once, with the player still in front.
    p->setPos(IceVector3(kEm17X + 100.0f, kEm17Ground, 0.0f));
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == motion(e, cEm17::kMotionStrike); }, 300));
    e->setVital(100);
    cHitInjector::hit(*e, 100, cHitParams::kAttackFreezes);
    ASSERT_TRUE(stepUntil([&] { return e->isFrozen(); }, 5));
    ASSERT_TRUE(stepUntil([&] { return !e->isFrozen(); }, 900));
    step(1);
    EXPECT_EQ(motionOf(e), motion(e, cEm17::kMotionRecover));
    EXPECT_FALSE(e->isHoldReleased());
}

TEST_F(cEm17Test, SeventeenBIsNotFrozenAndBreaksLikeIce)
{
    build();
    player(kEm17X - 300.0f);
    auto* e = make<cEm17b>(2);
    step(2);
    EXPECT_FALSE(e->isFreezable());
    cHitInjector::hit(*e, 100, cHitParams::kAttackFreezes);
    step(3);
    EXPECT_FALSE(e->isFrozen());
    e->setVital(1);
    cHitInjector::hit(*e, 100);
    step(2);
    EXPECT_TRUE(e->isEndRequested());
    EXPECT_TRUE(e->isFinished());
    EXPECT_EQ(piecesPlaying("fragment1"), 0) << "it breaks as an ice block, not into its fragments";
}

TEST_F(cEm17Test, KilledItThrowsItsFragmentsButFrozenOnlyTheIceBreaks)
{
    build();
    player(kEm17X - 300.0f);
    const uint32_t score = sGameManager::instance()->getScore();
    auto* e = make<cEm17a>(2);
    step(2);
    e->setVital(1);
    cHitInjector::hit(*e, 100);
    step(2);
    EXPECT_TRUE(e->isEndRequested());
    EXPECT_EQ(piecesPlaying("fragment1") + piecesPlaying("fragment8"), 2);
    EXPECT_EQ(sGameManager::instance()->getScore(), score + 400u);
    step(200);

    auto* f = make<cEm17a>(2, kEm17X + 100.0f);
    step(2);
    f->setVital(50);
    cHitInjector::hit(*f, 100, cHitParams::kAttackFreezes);
    ASSERT_TRUE(stepUntil([&] { return f->isFrozen(); }, 5));
    f->setVital(1);
    cHitInjector::hit(*f, 100);
    step(2);
    EXPECT_TRUE(f->isEndRequested());
    for (int32_t i = 1; i <= 8; ++i)
    {
        EXPECT_EQ(piecesPlaying(("fragment" + std::to_string(i)).c_str()), 0) << i;
    }
}

TEST_F(cEm17Test, ChargingFormsDieWithTheirMotionAndTheirChargeStopsWhenFrozenOrKilled)
{
    build();
    cTestActor* p = player(kEm17X + 100.0f);
    for (const bool frozen : {false, true})
    {
        SCOPED_TRACE(frozen);
        auto* e = make<cEm17e>(2);
        ASSERT_TRUE(stepUntil([&] { return motionOf(e) == motion(e, cEm17::kMotionWindUp); }, 5));
        EXPECT_TRUE(e->isChargeSoundOn());
        EXPECT_EQ(soundRequests(0xFC39B579u), frozen ? 2 : 1);
        e->setVital(50);
        if (frozen)
        {
            cHitInjector::hit(*e, 100, cHitParams::kAttackFreezes);
            ASSERT_TRUE(stepUntil([&] { return e->isFrozen(); }, 5));
            EXPECT_FALSE(e->isChargeSoundOn());
            e->setVital(1);
            cHitInjector::hit(*e, 100);
            step(1);
            EXPECT_TRUE(e->isEndRequested());
            EXPECT_NE(motionOf(e), IceNameHash("dead"));
            continue;
        }
        e->setVital(1);
        cHitInjector::hit(*e, 100);
        EXPECT_FALSE(e->isChargeSoundOn());
        step(2);
        EXPECT_EQ(motionOf(e), IceNameHash("dead"));
        EXPECT_FALSE(e->isEndRequested());
        ASSERT_TRUE(stepUntil([&] { return e->isEndRequested(); }, 40));
        EXPECT_TRUE(e->isFinished());
        EXPECT_EQ(brokenPiecesIn(context()), 0);
        step(1);
    }
    (void)p;
}

TEST_F(cEm17Test, TheCoinFormEndsAfterTwelveHundredFramesIntoSixCoinsWithItsSound)
{
    build();
    player(kEm17X - 300.0f);
    auto* g = make<cEm17g>(0, kEm17X, 80.0f);
    ASSERT_TRUE(stepUntil([&] { return g->getPos().y == kEm17Ground; }, 60)) << "it stands on the floor";
    const uint32_t score = sGameManager::instance()->getScore();
    step(1190 - gEm17Frame);
    EXPECT_FALSE(g->isEndRequested());
    EXPECT_EQ(soundRequests(cEm17g::kSoundBreak), 0);
    ASSERT_TRUE(stepUntil([&] { return g->isEndRequested(); }, 15));
    EXPECT_NEAR(g->getAge(), 1200.0f, 1.0f);
    EXPECT_TRUE(g->isFinished()) << "the common defeat";
    EXPECT_EQ(piecesPlaying("coineff"), 6);
    EXPECT_EQ(soundRequests(cEm17g::kSoundBreak), 1);
    EXPECT_EQ(sGameManager::instance()->getScore(), score) << "its row pays nothing";
}

TEST_F(cEm17Test, WithoutItsSpriteSetItLeavesAtOnceUndefeated)
{
    struct cEm17Bare : cEm17a
    {
        cEm17Bare() : cEm17a(IceVector3(kEm17X, kEm17Ground, 0.0f), 0, 0, 0, 0, 0) {}
        const char* getSpriteFile() override { return "Em_17_missing.osb"; }
    };
    build();
    player(kEm17X + 50.0f);
    IceTSharedPointer<cEm17Bare> e(new cEm17Bare);
    e->attachToLayer(cEm17::kLayer, nullptr, true);
    step(2);
    EXPECT_TRUE(e->isEndRequested());
    EXPECT_FALSE(e->isFinished());
}
} // namespace

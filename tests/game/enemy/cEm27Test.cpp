// The hip-drop jumpers in a flat room with a pit: the sight that wakes them, the jump's wind-up and width,
// the hang and drop over the player with its two shells, a jump that misses, the knock-back of a hit in the
// air, the deaths, 27b's slide, and the bad inputs.

#include "game/enemy/cEm27.h"

#include "engine/core/IceNameHash.h"
#include "game/enemy/shot/cEshEm27.h"
#include "tests/game/enemy/cEmRoomFixture.h"
#include "tests/game/support/cBossTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// The floor row is the bottom chip row, and the enemy's feet rest at this height. The drop test
// expects a fall from above 60 down to this value, so y grows upward.
constexpr float kEm27Ground = 16.0f;
// Spawn x: 240 px left of the pit, so a 100 px jump, or two in a row, still lands on solid floor.
constexpr float kEm27X = 240.0f;
/// The pit over x 480-544.
constexpr float kEm27PitLeft = 480.0f;

// Builds the pit room and records every cEm27 shell through a per-frame hook. Keeps each spawned
// enemy alive in mKeep until tear-down.
class cEm27Test : public cEmFamilyRoom
{
protected:
    void SetUp() override
    {
        cEmFamilyRoom::SetUp();
        cRoom room;
        room.rows.assign(11, std::string(40, '.'));
        // The floor row is 30 solid chips, 4 open and 6 solid. With 16 px chips, columns 30 to 33
        // leave the pit over x 480 to 544.
        room.rows.push_back(std::string(30, '#') + "...." + std::string(6, '#'));
        const std::vector<IceSetObjInfo> rows = {cEm27a::typeRow(), cEm27b::typeRow(), cEm27a::typeRowC()};
        setUpFamily(rows, {"Em_27_a.osb", "Em_27_b.osb", "Em_27_c.osb", "EffCmm.osb"}, room, 320.0f, 112.0f);
        // Hooking watch here makes every step() advance mFrame and log new shells, so the tests
        // never have to poll the shot layer themselves.
        afterEachFrame([this] { watch(); });
    }

    void TearDown() override
    {
        // The held enemies and shells are released before the base tear-down, while the room they
        // belong to still exists.
        mKeep.clear();
        mShells.clear();
        cEmFamilyRoom::TearDown();
    }

    // Places the test player with its feet at y, which is the floor unless given.
    cTestActor* player(float x, float y = kEm27Ground) { return bodyPlayer(x, y, 100000); }

    // Spawns a cEm27 variant on the floor with the given flags. mKeep holds a shared pointer to
    // it, so the test can still read its state after it asks to end, as the death checks of
    // isFinished do.
    template <class T> T* make(uint8_t flags, float x = kEm27X)
    {
        auto* e = makeEnemy<T>(x, kEm27Ground, flags, 0, 0, 0, 0x27);
        mKeep.emplace_back(e);
        return e;
    }

    // Advances mFrame once per frame, then scans the shot layer. An unseen shell is logged with
    // made and last both set to this frame. A known shell moves last forward only while it has not
    // been asked to end. So last minus made counts the frames it lived: a shell made on frame 100
    // and ended after frame 124 gives 24.
    void watch()
    {
        ++mFrame;
        for (const auto& child : context().getLayer(cEshWork::kLayer)->getChildren())
        {
            // The shot layer can hold other shot types; the cast keeps only this enemy's shells.
            if (auto* s = dynamic_cast<cEshEm27*>(child.get()); s != nullptr)
            {
                bool known = false;
                for (auto& seen : mShells)
                {
                    if (seen.shell.get() == s)
                    {
                        known = true;
                        seen.last = s->isEndRequested() ? seen.last : mFrame;
                    }
                }
                if (!known)
                {
                    // The shared pointer keeps the shell readable after it has left the layer.
                    mShells.push_back({IceTSharedPointer<cEshEm27>(s), mFrame, mFrame});
                }
            }
        }
    }

    // True while the kHitActive bit is set, meaning the object still takes part in the hit pass.
    static bool hittable(cHitWork* w) { return (w->getHitFlags() & cHitWork::kHitActive) != 0; }

    /// Steps until `e` plays `name`; the frames it took, or −1 past `limit`.
    int32_t framesUntil(cEm27* e, const char* name, int32_t limit)
    {
        // mFrame is taken before stepping, and watch raises it by one per frame. The answer is the
        // number of frames stepped, or −1 when stepUntil gives up at limit.
        const int32_t from = mFrame;
        return stepUntil([&] { return motionOf(e) == IceNameHash(name); }, limit) ? mFrame - from : -1;
    }

    // One logged shell: the frame it first appeared, and the last frame before its end request.
    struct cSeen
    {
        IceTSharedPointer<cEshEm27> shell;
        int32_t made = 0;
        int32_t last = 0;
    };

    int32_t mFrame = 0;
    std::vector<cSeen> mShells;
    std::vector<IceTSharedPointer<cEm27>> mKeep;
};

TEST_F(cEm27Test, FlagsOneWalksAtOnceOthersWaitForAPlayerWithin144InFront)
{
    struct cCase
    {
        uint8_t flags;
        float dx;      // the player's feet from the enemy's, once it stands
        bool walks;
    };
    // Flags 1 walks even with the player 300 px behind. Flags 0 wakes at exactly 144 px on either
    // side but not at 150. Flags 2 ignores a player 150 px behind.
    const std::vector<cCase> cases = {
        {1, -300.0f, true}, {0, 144.0f, true}, {0, -144.0f, true}, {0, 150.0f, false}, {2, -150.0f, false},
    };
    cTestActor* p = player(kEm27X);
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.flags) + " " + std::to_string(c.dx));
        // The player is placed before the spawn, so the enemy turns toward it as it stands.
        p->setPos(IceVector3(kEm27X + c.dx, kEm27Ground, 0.0f));
        auto* e = make<cEm27a>(c.flags, kEm27X);
        EXPECT_EQ(framesUntil(e, "walk", 30) >= 0, c.walks);
        // Each case's enemy is ended and given a frame, so it cannot react in the next case.
        e->requestEnd();
        step(1);
    }
    // Behind it (it turned to the player when it stood), a near player goes unseen.
    p->setPos(IceVector3(kEm27X + 200.0f, kEm27Ground, 0.0f));
    auto* e = make<cEm27a>(0, kEm27X);
    step(2);
    // Now 40 px behind it, well inside 144, yet it faces the other way.
    p->setPos(IceVector3(kEm27X - 40.0f, kEm27Ground, 0.0f));
    EXPECT_EQ(framesUntil(e, "walk", 60), -1);
}

TEST_F(cEm27Test, TheJumpWaitsTenFramesForAPlayerAheadSixtyAtALedgeAndItsWidthIsClamped)
{
    struct cCase
    {
        float x;
        float player;
        int32_t windUp;
        float width;
    };
    // A player 100 px ahead gives a 100 px jump, and one only 30 ahead still gives 48. A walker
    // stopped at the pit's edge waits 60 frames and jumps 128.
    const std::vector<cCase> cases = {
        {kEm27X, kEm27X + 100.0f, 10, 100.0f},
        {kEm27X, kEm27X + 30.0f, 10, 48.0f},
        // Walking (flags 1) to the pit's edge, the player far beyond it.
        {kEm27PitLeft - 40.0f, 760.0f, 60, 128.0f},
    };
    cTestActor* p = player(kEm27X);
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.player - c.x));
        p->setPos(IceVector3(c.player, kEm27Ground, 0.0f));
        auto* e = make<cEm27a>(1, c.x);
        ASSERT_GE(framesUntil(e, "jump", 60), 0);
        const int32_t from = mFrame;
        // A nonzero take-off x marks the frame it leaves the ground.
        ASSERT_TRUE(stepUntil([&] { return e->getTakeOffX() != 0.0f; }, 80));
        // The recorded take-off frame adds one to the wind-up, allowed to be off by one.
        EXPECT_NEAR(mFrame - from, c.windUp + 1, 1);
        // A jump matched to the player's distance may be 2 px off. The widths held at 48 or 128
        // must be exact.
        EXPECT_NEAR(e->getJumpWidth(), c.width, c.width == 100.0f ? 2.0f : 0.01f);
        EXPECT_TRUE(e->isKnockBackArmed());
        if (c.windUp == 60)
        {
            EXPECT_LE(e->getPos().x, kEm27PitLeft) << "it stopped at the edge";
        }
        e->requestEnd();
        step(1);
    }
}

TEST_F(cEm27Test, OverThePlayerItHangsThreeFramesDropsAndLeavesTwoShellsFacingOut)
{
    player(kEm27X + 100.0f);
    auto* e = make<cEm27a>(0);
    // Waits for take-off, then for the drop motion, which should start above the player's x and
    // well above the floor.
    ASSERT_TRUE(stepUntil([&] { return e->getTakeOffX() != 0.0f; }, 80));
    ASSERT_GE(framesUntil(e, "drop", 60), 0);
    EXPECT_NEAR(e->getPos().x, kEm27X + 100.0f, 8.0f);
    EXPECT_GT(e->getPos().y, 60.0f) << "it drops from high in the jump";
    const IceVector3 hang = e->getPos();
    EXPECT_TRUE(e->isKnockBackArmed());
    // Steps until watch has logged the first shell, which comes with the landing.
    ASSERT_TRUE(stepUntil([&] { return !mShells.empty(); }, 120));
    EXPECT_EQ(e->getPos().x, hang.x) << "a drop straight down";
    EXPECT_EQ(e->getPos().y, kEm27Ground);
    // Knock-back is armed through the jump and hang, and cleared once it lands.
    EXPECT_FALSE(e->isKnockBackArmed());
    ASSERT_EQ(mShells.size(), 2u);
    for (const cSeen& s : mShells)
    {
        // The two shells sit 20 px either side of the landing point. Direction 0 goes to the right
        // one and 1 to the left one, so both face away from it.
        const float dx = s.shell->getPos().x - e->getPos().x;
        EXPECT_NEAR(std::fabs(dx), 20.0f, 0.01f);
        EXPECT_EQ(s.shell->getDirection(), dx > 0.0f ? 0 : 1) << "facing out";
        EXPECT_EQ(s.shell->getPos().y, kEm27Ground);
        EXPECT_EQ(s.shell->getHitParams().paramId, 116);
        EXPECT_FALSE(s.shell->isFreezable());
    }
    EXPECT_EQ(soundRequests(cEm27a::kSoundLanding), 1);
    ASSERT_TRUE(stepUntil([&] { return mShells[0].shell->isEndRequested(); }, 40));
    // The shell lived 24 frames before its end request.
    EXPECT_EQ(mShells[0].last - mShells[0].made, 24) << "the length of \"shell\"";
    // The hip rub, then the hop back.
    ASSERT_GE(framesUntil(e, "backjump", 80), 0);
}

TEST_F(cEm27Test, AJumpThatNeverPassesOverThePlayerEndsWithoutShells)
{
    cTestActor* p = player(kEm27X + 100.0f);
    auto* e = make<cEm27a>(0);
    ASSERT_TRUE(stepUntil([&] { return e->getTakeOffX() != 0.0f; }, 80));
    // Moving the player 360 px ahead after take-off means the jump never passes over it.
    p->setPos(IceVector3(kEm27X + 360.0f, kEm27Ground, 0.0f));
    // It lands (the landing gives way to "jump" at once), pauses and walks on.
    ASSERT_GE(framesUntil(e, "walk", 80), 0);
    // It is back on the floor about 200 px from where it began.
    EXPECT_NEAR(e->getPos().x - kEm27X, 200.0f, 8.0f);
    EXPECT_EQ(e->getPos().y, kEm27Ground);
    EXPECT_TRUE(mShells.empty());
}

TEST_F(cEm27Test, AHitInTheAirKnocksItBackAndAFreezingHitOnlyDisarmsIt)
{
    for (const bool freezing : {false, true})
    {
        SCOPED_TRACE(freezing ? "freezing" : "plain");
        player(kEm27X + 100.0f);
        auto* e = make<cEm27a>(0);
        ASSERT_TRUE(stepUntil([&] { return e->getTakeOffX() != 0.0f; }, 80));
        // Eight frames after take-off it is in the air.
        step(8);
        // A vital of 100 lets it survive the hit of 69.
        e->setVital(100);
        // −1 passes no attack flags, giving a plain hit.
        cHitInjector::hit(*e, 69, freezing ? static_cast<int64_t>(cHitParams::kAttackFreezes) : -1);
        EXPECT_FALSE(e->isKnockBackArmed());
        if (freezing)
        {
            EXPECT_EQ(framesUntil(e, "damage", 20), -1);
            EXPECT_TRUE(e->isFrozen());
        }
        else
        {
            // After the hit's wince.
            ASSERT_GE(framesUntil(e, "damage", 20), 0);
            const float x = e->getPos().x;
            ASSERT_GE(framesUntil(e, "landing", 60), 0);
            // It faced +x toward the player, so a smaller x means it was pushed back.
            EXPECT_LT(e->getPos().x, x) << "knocked back, away from where it faced";
            // The hip-care motion starts 16 frames after the landing, and the next jump 91 frames
            // after that.
            EXPECT_EQ(framesUntil(e, "hipcare", 20), 16);
            // Then it walks on, and with him ahead jumps at once.
            EXPECT_EQ(framesUntil(e, "jump", 100), 91);
            EXPECT_TRUE(mShells.empty());
        }
        e->requestEnd();
        step(2);
    }
}

TEST_F(cEm27Test, DeathsADyingTwentySevenAHurtsNobodyAFrozenKillAndTwentySevenBShowNoDeathMotion)
{
    player(kEm27X + 300.0f);
    // Flags 2 with the player 300 px away keeps it standing still while it is killed.
    auto* a = make<cEm27a>(2);
    step(3);
    a->setVital(1);
    cHitInjector::hit(*a, 69);
    // Leaving the hit pass happens on the killing hit itself, before any frame has run.
    EXPECT_FALSE(hittable(a));
    step(1);
    EXPECT_EQ(motionOf(a), IceNameHash("dead"));
    // Out of the hit pass for the whole death motion: it neither hurts nor is killed again.
    for (int32_t frames = 0; frames < 30 && !a->isEndRequested(); ++frames)
    {
        ASSERT_FALSE(hittable(a));
        ASSERT_EQ(motionOf(a), IceNameHash("dead"));
        step(1);
    }
    EXPECT_TRUE(a->isEndRequested());
    EXPECT_TRUE(a->isFinished());

    auto* frozen = make<cEm27a>(2);
    step(3);
    // A freezing hit first, then a killing hit while frozen: the enemy ends at once, with no dead
    // motion.
    cHitInjector::hit(*frozen, 69, cHitParams::kAttackFreezes);
    ASSERT_TRUE(stepUntil([&] { return frozen->isFrozen(); }, 5));
    frozen->setVital(1);
    cHitInjector::hit(*frozen, 69);
    EXPECT_TRUE(frozen->isEndRequested());
    EXPECT_TRUE(frozen->isFinished());

    auto* b = make<cEm27b>(2);
    step(3);
    b->setVital(1);
    // 27b skips the dead motion and has ended one frame after the killing hit.
    cHitInjector::hit(*b, 69);
    step(1);
    EXPECT_TRUE(b->isEndRequested());
    EXPECT_TRUE(b->isFinished());
}

TEST_F(cEm27Test, TwentySevenBSlidesAboutNinetySixPixelsBack)
{
    player(kEm27X + 100.0f);
    auto* e = make<cEm27b>(0);
    // It slides back about 96 px between the start of "back" and the next "jump", with one landing
    // sound.
    ASSERT_GE(framesUntil(e, "back", 200), 0);
    const float from = e->getPos().x;
    ASSERT_GE(framesUntil(e, "jump", 40), 0);
    EXPECT_NEAR(from - e->getPos().x, 96.0f, 4.0f);
    EXPECT_EQ(soundRequests(cEm27b::kSoundLanding), 1);
}

TEST_F(cEm27Test, AShellWithoutItsMotionOrSpriteSetGoesAtOnce)
{
    player(kEm27X + 300.0f);
    // "EffCmm.osb" lacks the shell's motion and the other set does not exist. In both cases the
    // shell is created but ends, unseen, within two frames.
    for (const char* set : {"EffCmm.osb", "Em_27_missing.osb"})
    {
        SCOPED_TRACE(set);
        cEshEm27::cCreateParam param;
        param.position = IceVector3(kEm27X, kEm27Ground, 0.0f);
        param.spriteFile = set;
        param.hitParamId = 116;
        cEshEm27* s = cEshEm27::create(param);
        ASSERT_NE(s, nullptr);
        step(2);
        EXPECT_TRUE(s->isEndRequested());
        EXPECT_FALSE(s->isVisible());
    }
    // The override points 27b at a sprite set that does not exist.
    struct cEm27Bare : cEm27b
    {
        cEm27Bare() : cEm27b(IceVector3(kEm27X, kEm27Ground, 0.0f), 1, 0, 0, 0, 0) {}
        const char* getSpriteFile() override { return "Em_27_missing.osb"; }
    };
    IceTSharedPointer<cEm27Bare> e(new cEm27Bare);
    e->attachToLayer(cEm27::kLayer, nullptr, true);
    step(2);
    EXPECT_TRUE(e->isEndRequested());
    // It asks to end but is not finished: it leaves undefeated.
    EXPECT_FALSE(e->isFinished());
}
} // namespace

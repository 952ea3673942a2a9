// The shell throwers in a flat room with a ledge: the fall before the first decision, the distance keeping,
// the throw timing, the returning shell's turn, catch, hand-back and regain, the straight shell's end on a
// hit, the debris of a kill, and the bad inputs.

#include "game/enemy/cEm31.h"

#include "engine/core/IceNameHash.h"
#include "game/enemy/shot/cEshEm31.h"
#include "tests/game/enemy/cEmRoomFixture.h"
#include "tests/game/support/cBossTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// The floor is the bottom row of the room built in SetUp; with the 16 px chips implied by the
// ledge constant below (48 − 16 = two chips), its top is at y 16.
constexpr float kEm31Ground = 16.0f;
/// The ledge over columns 4-7: its top two chips over the floor.
constexpr float kEm31LedgeTop = 48.0f;
// The ledge fills columns 4 to 7, which at 16 px per chip span x 64 to 128; 96 is their centre.
constexpr float kEm31LedgeX = 96.0f;
// Column 20 of 40, well clear of the ledge, so throwers made here walk on open floor.
constexpr float kEm31X = 320.0f;

// The room and the shell watcher are shared by every test. Tests call make and player for their
// actors, and compare the first-seen frames and positions that watch records in mShells.
class cEm31Test : public cEmFamilyRoom
{
protected:
    void SetUp() override
    {
        cEmFamilyRoom::SetUp();
        cRoom room;
        // Nine open rows of 40 columns, then two ledge rows, then the solid floor row, so the
        // ledge stands directly on the floor.
        room.rows.assign(9, std::string(40, '.'));
        for (int32_t i = 0; i < 2; ++i)
        {
            // 4 open + 4 solid + 32 open keeps each row exactly 40 columns, the same width as the
            // other rows.
            room.rows.push_back(std::string(4, '.') + std::string(4, '#') + std::string(32, '.'));
        }
        room.rows.push_back(std::string(40, '#'));
        // Both variants are registered, so make can build either cEm31a or cEm31b in the same
        // room.
        const std::vector<IceSetObjInfo> rows = {cEm31a::typeRow(), cEm31b::typeRow()};
        setUpFamily(rows, {"Em_31_a.osb", "Em_31_b.osb", "EffCmm.osb"}, room, kEm31X, 112.0f);
        // Running watch after every frame makes mFrame a count of stepped frames. Each new shell
        // is stamped with the frame, and the position, at the end of the frame in which it first
        // appears.
        afterEachFrame([this] { watch(); });
    }

    void TearDown() override
    {
        // The fixture's own references to the throwers are dropped before the base teardown runs.
        mKeep.clear();
        cEmFamilyRoom::TearDown();
    }

    cTestActor* player(float x, float y = kEm31Ground) { return bodyPlayer(x, y, 100000); }

    // The returned raw pointer stays usable across steps, because mKeep holds a shared reference
    // for the rest of the test, even after the enemy ends.
    template <class T> T* make(float x = kEm31X, float y = kEm31Ground)
    {
        auto* e = makeEnemy<T>(x, y, 0, 0, 0, 0, 0x31);
        mKeep.emplace_back(e);
        return e;
    }

    /// Every shell seen so far, with the frame it was first seen.
    void watch()
    {
        // Tests take differences of this counter to measure timings in frames.
        ++mFrame;
        for (const auto& child : context().getLayer(cEshWork::kLayer)->getChildren())
        {
            // Only cEshEm31 shells are recorded; other shots on the same layer are ignored.
            if (auto* s = dynamic_cast<cEshEm31*>(child.get()); s != nullptr)
            {
                bool known = false;
                for (const auto& seen : mShells)
                {
                    // A linear search compares pointers, so a shell is recorded once however many
                    // frames it stays on the layer.
                    known = known || seen.shell.get() == s;
                }
                if (!known)
                {
                    // The shared reference lets tests still query a shell after it has ended or
                    // left the layer. Entries stay until a test clears mShells.
                    mShells.push_back({IceTSharedPointer<cEshEm31>(s), mFrame, s->getPos()});
                }
            }
        }
    }

    /// Debris pieces of the throwers' own ("fragment1"-"fragment4") under the effect layer.
    int32_t fragments()
    {
        int32_t n = 0;
        for (const auto& child : context().getLayer(8)->getChildren())
        {
            // Only broken-piece bursts are searched. Pieces with no sequence are skipped, and each
            // piece is compared against every debris hash.
            if (auto* burst = dynamic_cast<cEffBrokenPiece*>(child.get()))
            {
                for (const auto& piece : burst->getPieces())
                {
                    for (const uint32_t hash : cEm31Names::kDebris)
                    {
                        n += piece.seq != nullptr && piece.seq->getCurrentHash() == hash ? 1 : 0;
                    }
                }
            }
        }
        return n;
    }

    // One recorded shell: frame is the mFrame value when it was first seen, and at is its position
    // at the end of that frame.
    struct cSeen
    {
        IceTSharedPointer<cEshEm31> shell;
        int32_t frame = 0;
        IceVector3 at;
    };

    int32_t mFrame = 0;
    std::vector<cSeen> mShells;
    std::vector<IceTSharedPointer<cEm31>> mKeep;
};

TEST_F(cEm31Test, PlacedInTheAirItFallsTwiceAsFastAndDecidesOnlyOnTheGround)
{
    player(kEm31X + 300.0f);
    auto* e = make<cEm31a>();
    step(2);
    EXPECT_EQ(e->getPos().y, kEm31Ground) << "app puts it on the ground found under it";
    // Lifted to 120 with the ground flag cleared, it has a 104 px fall. The attack reset leaves
    // being airborne as the only thing that holds back a throw.
    e->setPos(IceVector3(kEm31X, 120.0f, 0.0f));
    e->setOnGroundFlag(0);
    e->resetAttack(0.0f);
    int32_t frames = 0;
    // The cap of 40 frames ends the loop even if it never lands.
    while (e->getPos().y > kEm31Ground && frames < 40)
    {
        step(1);
        ++frames;
        if (e->getPos().y > kEm31Ground)
        {
            EXPECT_TRUE(mShells.empty()) << "no throw in the air, frame " << frames;
            EXPECT_NE(motionOf(e), IceNameHash("attack_standby_upper")) << frames;
            EXPECT_NE(motionOf(e), IceNameHash("attack_standby_lower")) << frames;
        }
    }
    // A fall of 104 px stepped once a frame takes about 21 frames.
    EXPECT_LE(frames, 16);
    EXPECT_EQ(e->getPos().y, kEm31Ground);
    // On the ground it decides at once: its attack is due.
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == IceNameHash("attack_standby_upper") ||
                                       motionOf(e) == IceNameHash("attack_standby_lower"); },
                          3));
}

TEST_F(cEm31Test, ItBacksOffWithin128AndApproachesFrom176FacingThePlayer)
{
    struct cCase
    {
        float dx;
        // The sign of moved × walk × dx is positive exactly when the motion matches walk. For
        // example, dx −100 with walk −1 (away) needs moved > 0: moved × (−1) × (−100) = 100 ×
        // moved > 0.
        int32_t walk; // +1 toward the player, −1 away, 0 either
    };
    // ±128 must still back off and ±176 must already approach, so both boundaries count as inside
    // their ranges.
    const std::vector<cCase> cases = {{-100.0f, -1}, {-128.0f, -1}, {128.0f, -1},
                                      {176.0f, 1},   {-176.0f, 1},  {190.0f, 1}};
    cTestActor* p = player(kEm31X);
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.dx));
        p->setPos(IceVector3(kEm31X + c.dx, kEm31Ground, 0.0f));
        auto* e = make<cEm31a>();
        step(5);
        // Direction 1 faces toward smaller x (the player on the left), and 0 faces toward larger
        // x.
        EXPECT_EQ(e->getDirection(), c.dx < 0.0f ? 1 : 0) << "it faces the player";
        const float moved = e->getPos().x - kEm31X;
        EXPECT_GT(moved * static_cast<float>(c.walk) * c.dx, 0.0f) << moved;
        // 40 px per second at 60 frames per second for three frames is 2 px, allowed ±1.
        EXPECT_NEAR(std::fabs(moved), 40.0f / 60.0f * 3.0f, 1.0f);
        // Each case ends its thrower, so the next case measures a single fresh one.
        e->requestEnd();
        step(1);
    }
}

TEST_F(cEm31Test, TheFirstThrowComesAfterASecondAndLaterOnesAfterTheVariantsInterval)
{
    struct cCase
    {
        bool b;
        float interval;
    };
    for (const cCase c : {cCase{false, 1.5f}, cCase{true, 2.0f}})
    {
        SCOPED_TRACE(c.b ? "b" : "a");
        // Far off: it keeps approaching, and its shells never reach the player.
        player(kEm31X + 600.0f, kEm31Ground);
        mShells.clear();
        const uint32_t sound = c.b ? cEm31b::kSoundThrow : cEm31a::kSoundThrow;
        const int32_t sounds = soundRequests(sound);
        // Frame count at creation, so first counts frames from the thrower's birth.
        const int32_t made = mFrame;
        cEm31* e = c.b ? static_cast<cEm31*>(make<cEm31b>(160.0f)) : static_cast<cEm31*>(make<cEm31a>(160.0f));
        // 31b's shell is destroyed as soon as it is out: its shell is back at once, the interval its own.
        ASSERT_TRUE(stepUntil(
            [&]
            {
                // The end-request guard keeps the first shell from being hit again on later
                // frames.
                if (c.b && mShells.size() == 1 && !mShells[0].shell->isEndRequested())
                {
                    cHitInjector::hit(*mShells[0].shell, 69);
                }
                return mShells.size() >= 2;
            },
            400));
        // The timer runs a second, the wind-up 40 frames.
        const int32_t first = mShells[0].frame - made;
        // At 60 frames per second: 60 for the timer plus 40 for the wind-up, with up to 14 frames
        // of slack.
        EXPECT_GE(first, 60 + 40);
        EXPECT_LE(first, 60 + 40 + 14);
        // After a throw: 10 frames, the interval, then at most a stop of 11 frames, and the wind-up.
        const int32_t gap = mShells[1].frame - mShells[0].frame;
        // 90 frames for a, 120 for b. For a, the gap must lie between 11 + 90 + 40 = 141 and 11 +
        // 90 + 12 + 41 = 154.
        const int32_t interval = static_cast<int32_t>(c.interval * 60.0f);
        EXPECT_GE(gap, 11 + interval + 40);
        EXPECT_LE(gap, 11 + interval + 12 + 41);
        // Exactly one throw sound per shell.
        EXPECT_EQ(soundRequests(sound) - sounds, 2);
        e->requestEnd();
        // Ending the shells as well as the thrower keeps them out of the next case.
        for (auto& s : mShells)
        {
            s.shell->requestEnd();
        }
        step(2);
    }
}

TEST_F(cEm31Test, TheReturningShellTurns192PixelsOutAtAnySpeedAndIsCaughtAtTheThrowHeight)
{
    player(kEm31X + 600.0f);
    auto* e = make<cEm31b>(160.0f);
    ASSERT_TRUE(stepUntil([&] { return !mShells.empty(); }, 200));
    auto* shell = static_cast<cEshEm31b*>(mShells[0].shell.get());
    EXPECT_EQ(shell->getThrower(), e);
    EXPECT_FALSE(e->isHolding());
    EXPECT_FALSE(e->canAttack()) << "no throw while the shell is away";
    const float start = mShells[0].at.x;
    ASSERT_TRUE(stepUntil([&] { return shell->isTurned(); }, 80));
    // The 192 px is measured from where the shell was first seen, not from the thrower.
    EXPECT_NEAR(shell->getPos().x - start, 192.0f, 1.0f);
    EXPECT_EQ(shell->getSeq()->getCurrentHash(), cEshEm31b::kMotionStandby);
    const float turnedAt = shell->getPos().x;
    // Together with the frame on which it turned, these 29 steps make the 30 frames it hangs.
    step(29);
    EXPECT_EQ(shell->getPos().x, turnedAt) << "it hangs 30 frames";
    ASSERT_TRUE(stepUntil([&] { return shell->getSeq()->getCurrentHash() == cEshEm31b::kMotionBack; }, 3));
    EXPECT_EQ(soundRequests(cEshEm31b::kSoundBack), 1);
    ASSERT_TRUE(stepUntil([&] { return shell->isEndRequested(); }, 120));
    EXPECT_TRUE(e->isHolding());
    // A catch sets the current interval to 1.0 s. By contrast, the regain and the give-back on a
    // hit leave it at 2.0 s, as checked further down.
    EXPECT_EQ(e->getAttackIntervalNow(), 1.0f);
    // It is caught at or before the thrower's throw point, never past it.
    EXPECT_LE(shell->getPos().x, e->getPos().x + e->getThrowOffset().x);
    step(1);
    EXPECT_EQ(motionOf(e), IceNameHash(e->isAttackHigh() ? "attack_upper_back" : "attack_lower_back"));

    // At half speed the flight stretches in time but not in distance.
    cEshEm31b::cCreateParamB param;
    param.position = IceVector3(kEm31X, 80.0f, 0.0f);
    param.direction = 1;
    // A free shell with no thrower. Direction 1 flies toward smaller x, hence kEm31X − x below.
    cEshEm31b* slow = cEshEm31b::create(param);
    ASSERT_NE(slow, nullptr);
    slow->setTimeScale(0.5f);
    const int32_t from = mFrame;
    ASSERT_TRUE(stepUntil([&] { return slow->isTurned(); }, 200));
    // Half speed doubles the frames to the turn, to about 120, while the distance stays 192 px.
    EXPECT_NEAR(mFrame - from, 120, 2);
    EXPECT_NEAR(kEm31X - slow->getPos().x, 192.0f, 1.0f);
}

TEST_F(cEm31Test, AThrowerAtAnotherHeightNeverCatchesAndRegainsItsShellSixSecondsAfterTheThrow)
{
    player(kEm31X + 600.0f);
    auto* e = make<cEm31b>(160.0f);
    ASSERT_TRUE(stepUntil([&] { return !mShells.empty(); }, 200));
    const int32_t thrown = mFrame;
    // Put up on the ledge, 32 px above the throw height.
    e->setPos(IceVector3(kEm31LedgeX, kEm31LedgeTop, 0.0f));
    ASSERT_TRUE(stepUntil([&] { return mShells[0].shell->isEndRequested(); }, 300));
    EXPECT_FALSE(e->isHolding()) << "the shell left the screen uncaught";
    ASSERT_TRUE(stepUntil([&] { return e->isHolding(); }, 400));
    // 360 frames is six seconds at 60 frames per second.
    EXPECT_NEAR(mFrame - thrown, 360, 2);
    EXPECT_EQ(e->getAttackIntervalNow(), 2.0f);
    EXPECT_EQ(mShells.size(), 1u);
    ASSERT_TRUE(stepUntil([&] { return mShells.size() == 2; }, 200));
    // The next throw waits for the 360-frame regain, then the 2 s interval (120 frames), then the
    // 40-frame wind-up: 520 frames at least.
    EXPECT_GE(mFrame - thrown, 360 + 120 + 40);
}

TEST_F(cEm31Test, DestroyingOrFreezingTheShellGivesItBackAtOnceAndADeadThrowerNeverCatches)
{
    struct cCase
    {
        const char* what;
        int64_t flags; // the hit's attack flags; −1 the record's
        bool killThrower;
    };
    const std::vector<cCase> cases = {
        {"destroyed", -1, false}, {"frozen", cHitParams::kAttackFreezes, false}, {"thrower dead", -1, true}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        player(kEm31X + 600.0f);
        mShells.clear();
        auto* e = make<cEm31b>(160.0f);
        ASSERT_TRUE(stepUntil([&] { return !mShells.empty(); }, 200));
        auto* shell = static_cast<cEshEm31b*>(mShells[0].shell.get());
        // Twenty frames put the shell well out in flight before the hit or the kill.
        step(20);
        if (c.killThrower)
        {
            // With one point of vital left, the single hit kills.
            e->setVital(1);
            cHitInjector::hit(*e, 69);
            EXPECT_TRUE(e->isDead());
            ASSERT_TRUE(stepUntil([&] { return shell->isEndRequested(); }, 400));
            EXPECT_FALSE(e->isHolding());
            // 144 is the thrower's x of 160 less 16. The shell must fly past it, since a dead
            // thrower does not stop it.
            EXPECT_LT(shell->getPos().x, 160.0f - 16.0f) << "it flew on past the thrower's place";
        }
        else
        {
            // The checks right after, made before any step, show that the give-back happens inside
            // the hit itself.
            cHitInjector::hit(*shell, 69, c.flags);
            EXPECT_TRUE(e->isHolding());
            EXPECT_EQ(e->getAttackTimer(), 0.0f);
            EXPECT_EQ(e->getAttackIntervalNow(), 2.0f);
            step(2);
            EXPECT_TRUE(shell->isEndRequested());
            e->requestEnd();
        }
        step(2);
    }
}

TEST_F(cEm31Test, AStraightShellThatHitsThePlayerVanishesAReturningOneFliesOn)
{
    cTestActor* p = player(kEm31X + 100.0f);
    cEshEm31::cCreateParam straight;
    straight.position = IceVector3(kEm31X, 40.0f, 0.0f);
    cEshEm31a* a = cEshEm31a::create(straight);
    cEshEm31b::cCreateParamB returning;
    returning.position = IceVector3(kEm31X, 40.0f, 0.0f);
    cEshEm31b* b = cEshEm31b::create(returning);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    step(3);
    // 160 px per second over two frames is about 5.3 px, allowed ±1.
    EXPECT_NEAR(a->getPos().x - kEm31X, 160.0f / 60.0f * 2.0f, 1.0f);
    EXPECT_EQ(a->getHitParams().attackValue, 2);
    EXPECT_EQ(b->getHitParams().attackValue, 3);
    const int32_t vital = p->getVital();
    cHitInjector::touch(*p, *a);
    // Touching the straight shell takes exactly its attack value of 2.
    EXPECT_EQ(p->getVital(), vital - 2);
    cHitInjector::touch(*p, *b);
    step(2);
    EXPECT_TRUE(a->isEndRequested());
    EXPECT_FALSE(b->isEndRequested());
    const float x = b->getPos().x;
    step(2);
    // The returning shell is still moving toward larger x after its touch.
    EXPECT_GT(b->getPos().x, x);
}

TEST_F(cEm31Test, AKillBurstsIntoFourPiecesAndAFrozenKillIntoNone)
{
    for (const bool frozen : {false, true})
    {
        SCOPED_TRACE(frozen ? "frozen" : "plain");
        player(kEm31X + 600.0f);
        auto* e = make<cEm31a>();
        step(3);
        const int32_t before = fragments();
        if (frozen)
        {
            cHitInjector::hit(*e, 69, cHitParams::kAttackFreezes);
            // The kill below must land on an already frozen thrower.
            ASSERT_TRUE(stepUntil([&] { return e->isFrozen(); }, 5));
        }
        e->setVital(1);
        cHitInjector::hit(*e, 69);
        EXPECT_TRUE(e->isDead());
        EXPECT_TRUE(e->isFinished());
        // The count is taken relative to before, so pieces left over from the previous case cannot
        // skew it.
        EXPECT_EQ(fragments() - before, frozen ? 0 : 4);
        // Lets the death and any burst play out before the next case.
        step(200);
    }
}

TEST_F(cEm31Test, WithoutShellPosItThrowsFromItsCentreAndWithoutItsSpriteSetItLeavesUndefeated)
{
    struct cEm31Bare : cEm31a
    {
        // Built directly rather than through make, so its sprite-file override is used and it is
        // not held in mKeep.
        cEm31Bare() : cEm31a(IceVector3(kEm31X, kEm31Ground, 0.0f), 0, 0, 0, 0, 0) {}
        const char* getSpriteFile() override { return "Em_31_missing.osb"; }
    };
    player(kEm31X + 600.0f);
    IceTSharedPointer<cEm31Bare> e(new cEm31Bare);
    e->attachToLayer(cEm31::kLayer, nullptr, true);
    step(2);
    // Failing to load its set, it asks to end but is never finished, so it leaves undefeated.
    EXPECT_TRUE(e->isEndRequested());
    EXPECT_FALSE(e->isFinished());

    // A set without the node: the shell leaves from the thrower's centre, and the thrower goes on.
    cEm31a* t = make<cEm31a>();
    step(2);
    // muzzleOrLog is given a node name the set lacks. The shell must then start from the thrower's
    // centre, with x within 1 px and y exact.
    t->throwShell(0, cEmKit::muzzleOrLog(t->getObjSeq(), IceNameHash("No_such_pos"), *t, "cEm31a"), 0);
    step(1);
    ASSERT_EQ(mShells.size(), 1u);
    EXPECT_NEAR(mShells[0].at.x, t->getCenterPos().x, 1.0f);
    EXPECT_EQ(mShells[0].at.y, t->getCenterPos().y);
}
} // namespace
